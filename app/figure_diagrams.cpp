#include "app/figure_diagrams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/figure_structure.h"
#include "model/frame_model.h"
#include "model/frame_results.h"
#include "model/numeric.h"
#include "model/text_helpers.h"
#include "platform/assertions.h"
#include "platform/sjis_literal.h"
#include "platform/sysutils.h"
#include "report/figure_labels.h"
#include "report/graphics.h"
#include "report/text_draw.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// How far (text heights) a value label may move along its member to keep
// clear of the other labels of the figure.
constexpr double kLabelReach = 4.0;
// How far (text heights) a value keeps from another member's line or curve
// running along it: nearer, it reads as that member's value.
constexpr double kClearHeights = 1.5;

int ResultMembers(const FrameResults& r) {
    return CheckedCount(r.memberCount, kResultMemberSlots - 1);
}
int ResultNodes(const FrameResults& r) { return CheckedCount(r.nodeCount, kResultNodeSlots - 1); }
bool ValidCase(int c) { return c >= 1 && c < kResultCaseSlots; }

int ResultNodeSlot(const FrameResults& r, int no) {
    for (int k = 1; k <= ResultNodes(r); ++k)
        if (r.node[k].no == no) return k;
    return 0;
}

bool MemberEnds(const FrameResults& r, int m, double& xi, double& yi, double& xj, double& yj) {
    const int a = ResultNodeSlot(r, r.member[m].nodeI), b = ResultNodeSlot(r, r.member[m].nodeJ);
    if (a == 0 || b == 0) return false;
    xi = r.node[a].x;
    yi = r.node[a].y;
    xj = r.node[b].x;
    yj = r.node[b].y;
    return true;
}

int PointCount(const ResultMember& m) { return CheckedCount(m.pointCount, kMaxResultPoints); }

std::string Trimmed(const char* label, int size) {
    return Trim(std::string(label, strnlen(label, size)));
}

std::uint32_t PenColour() {
    TCanvas* c = G_GetCanvas();
    return c ? c->PenColor() : 0;
}

double Rounded(double v, double step) { return std::round(v / step) * step + 0.0; }

// One point of a member's diagram before sorting.
struct DiagramPoint {
    double pos = 0, value = 0;
    int kind = 0;
    std::string label;
};

std::vector<DiagramPoint> MemberPoints(const FrameResults& r, int m, int caseIndex, int quantity) {
    const ResultMember& rm = r.member[m];
    const MemberResult& mr = r.block[caseIndex].members[m];
    const int n = PointCount(rm);
    std::vector<DiagramPoint> pts;
    for (int k = 1; k <= n + 2; ++k) {
        DiagramPoint p;
        p.pos = mr.values[kQtyPos][k];
        p.value = mr.values[quantity][k];
        p.kind = rm.pointKind[k];
        if (k <= n) {
            p.label = Trimmed(rm.pointLabel[k], kPointLabelBytes);
        } else {
            p.kind = 0;
            // Extremes at the member ends are the end values already shown.
            if (p.pos > 0.0005 && p.pos < rm.length - 0.0001)
                p.label = k == n + 1 ? "M-max" : "M-min";
        }
        pts.push_back(p);
    }
    std::stable_sort(pts.begin(), pts.end(),
                     [](const DiagramPoint& a, const DiagramPoint& b) { return a.pos < b.pos; });
    return pts;
}

void DiagramFont(double angleDeg) {
    double h, w, wh, ww;
    SetDiagramTextSize(h, w, wh, ww);
    SetFontMm(h, w, std::fmod(angleDeg + 720, 360), 0);
}

void DistanceText(double px, double py, double x, double len, double a, double value) {
    const bool nearI = x + 0.0001 <= len - x;
    const double d = nearI ? x : len - x;
    const bool turned = std::cos(a) <= -0.01;
    DiagramFont(a * 180 / kPi + (turned ? 180 : 0));
    const bool pos = value >= 0;
    const std::string left = FormatStr("←%0.3f"_sj.c_str(), d),
                      right = FormatStr("%0.3f→"_sj.c_str(), d);
    // Through the figure's placement like every other text: left out (and
    // counted) where it would cover a value or cross a line.
    using A = TextAnchor;
    if (!turned) {
        if (!nearI)
            G_FigureLabel(pos ? A::BL : A::TL, px, py, left);
        else
            G_FigureLabel(pos ? A::BR : A::TR, px, py, right);
    } else {
        if (!nearI)
            G_FigureLabel(pos ? A::TR : A::BR, px, py, right);
        else
            G_FigureLabel(pos ? A::TL : A::BL, px, py, left);
    }
}

// The three values of a node (displacements or reactions) as one block,
// stacked above the node from `first` lines up, or below it from -first
// lines down. The block moves to the nearest place where it covers no
// other text and no member or support glyph crosses it; it is never left
// out, as the node's values stand nowhere else in the figure.
void NodeValues(double x, double y, const std::string (&t)[3], int first, double wh) {
    std::vector<LabelLine> block;
    for (int r = 0; r < 3; ++r) {
        if (first > 0)
            block.push_back({TextAnchor::BC, x, y + (first - r) * wh, t[r]});
        else
            block.push_back({TextAnchor::TC, x, y + (first - r) * wh, t[r]});
    }
    G_FigureLabelGroup(block, NearbyShifts(wh / 2, wh / 2, 12), LabelRank::Governing);
}

}  // namespace

void SetDiagramTextSize(double& heightMm, double& widthMm, double& worldHeight,
                        double& worldWidth) {
    SetFigureTextSize(heightMm, widthMm, worldHeight, worldWidth);
}

namespace {

// Wm and Hm: the largest width and height of a single member.
double ScaleLengthOf(double wm, double hm) {
    return std::max({std::min(wm, hm) / 3, wm / 4, hm / 4});
}

}  // namespace

double DiagramScaleLength(const FrameResults& results) {
    double wm = 0, hm = 0;
    for (int m = 1; m <= ResultMembers(results); ++m) {
        double xi, yi, xj, yj;
        if (!MemberEnds(results, m, xi, yi, xj, yj)) continue;
        wm = std::max(wm, std::fabs(xj - xi));
        hm = std::max(hm, std::fabs(yj - yi));
    }
    return ScaleLengthOf(wm, hm);
}

double DiagramScaleLength(const FrameModel& model) {
    double wm = 0, hm = 0;
    for (int m = 1; m <= CheckedCount(model.memberCount, kMaxMembers); ++m) {
        double xi, yi, xj, yj;
        GetMemberEnds(model, xi, yi, xj, yj, m);
        wm = std::max(wm, std::fabs(xj - xi));
        hm = std::max(hm, std::fabs(yj - yi));
    }
    return ScaleLengthOf(wm, hm);
}

namespace {

// The points of a diagram's curve: point k's place on the member and the
// curve's point over it, `factor` world units per unit of value, drawn to
// the member's left (+90 degrees).
struct CurveWalk {
    const DiagramPoints& pts;
    double factor;
    double ca, sa;
    std::size_t n;
    CurveWalk(const DiagramPoints& p, double f)
        : pts(p), factor(f), n(std::min({p.pos.size(), p.value.size()})) {
        const double a = SafeAtan2(p.yj - p.yi, p.xj - p.xi);
        ca = std::cos(a), sa = std::sin(a);
    }
    void base(std::size_t k, double& x, double& y) const {
        x = pts.xi + pts.pos[k] * ca;
        y = pts.yi + pts.pos[k] * sa;
    }
    void curve(std::size_t k, double& x, double& y) const {
        base(k, x, y);
        x += -pts.value[k] * factor * sa;
        y += pts.value[k] * factor * ca;
    }
};

}  // namespace

void DrawDiagramCurve(const DiagramPoints& pts, double factor, bool closeStart, bool closeEnd) {
    const CurveWalk walk(pts, factor);
    const std::size_t n = walk.n;
    if (n == 0) return;
    const std::uint32_t colour = PenColour();
    auto base = [&](std::size_t k, double& x, double& y) { walk.base(k, x, y); };
    auto curve = [&](std::size_t k, double& x, double& y) { walk.curve(k, x, y); };
    const bool screen = G_IsScreen();
    for (std::size_t k = 0; k < n; ++k) {
        double px, py, qx, qy;
        base(k, px, py);
        curve(k, qx, qy);
        if (k < pts.text.size() && !pts.text[k].empty()) {
            G_SetLineColor(screen ? 0x808080 : 0);
            G_SetLineWidth(screen ? 1 : 0);
            G_Line(px, py, qx, qy, 0, 1);
            G_SetLineColor(colour);
        }
        G_SetLineWidth(1);
        if ((k == 0 && closeStart) || (k == n - 1 && closeEnd)) G_Line(px, py, qx, qy, 0, 1);
        if (k + 1 < n) {
            double rx, ry;
            curve(k + 1, rx, ry);
            G_Line(qx, qy, rx, ry, 0, 1);
        }
    }
    G_SetLineColor(colour);
}

namespace {

// A diagram's curve, its end lines and its ticks are lines of the figure
// that no text may cross: a column's curve ran through the beams' end
// values at a joint ("-35.985" struck through) and over member numbers.
// The curve is left free for a text height either side of a labelled
// point, where that point's own value starts.
void AddCurveObstacles(const DiagramPoints& pts, double factor, double keep) {
    const CurveWalk walk(pts, factor);
    const std::size_t n = walk.n;
    if (n == 0) return;
    auto base = [&](std::size_t k, double& x, double& y) { walk.base(k, x, y); };
    auto curve = [&](std::size_t k, double& x, double& y) { walk.curve(k, x, y); };
    auto labelled = [&](std::size_t k) { return k < pts.text.size() && !pts.text[k].empty(); };
    for (std::size_t k = 0; k < n; ++k) {
        double px, py, qx, qy;
        base(k, px, py);
        curve(k, qx, qy);
        if (labelled(k) || k == 0 || k + 1 == n) AddFigureObstacle(px, py, qx, qy);
        if (k + 1 == n) break;
        double rx, ry;
        curve(k + 1, rx, ry);
        const double len = std::hypot(rx - qx, ry - qy);
        const double from = labelled(k) ? keep : 0.0, to = len - (labelled(k + 1) ? keep : 0.0);
        if (len <= 0 || to <= from) continue;
        const double ux = (rx - qx) / len, uy = (ry - qy) / len;
        AddFigureObstacle(qx + from * ux, qy + from * uy, qx + to * ux, qy + to * uy);
    }
}

void MSNDiagram(const FrameResults& results, int caseIndex, int quantity, double maximum,
                double scale, int flags, bool obstaclesOnly) {
    if (!ValidCase(caseIndex) || quantity < kQtyM || quantity > kQtyN) return;
    const double len = DiagramScaleLength(results);
    // 1. Largest value and the drawing factor; M and N are drawn negated so
    // that a positive moment lies on the tension side below a beam.
    double vmax = maximum;
    if (vmax == 0) {
        for (int m = 1; m <= ResultMembers(results); ++m) {
            if (results.member[m].length < 0.001) continue;
            const int n = PointCount(results.member[m]);
            for (int k = 1; k <= n; ++k)
                vmax =
                    std::max(vmax, std::fabs(static_cast<double>(
                                       results.block[caseIndex].members[m].values[quantity][k])));
        }
    }
    const double sign = quantity == kQtyS ? 1.0 : -1.0;
    const double f = sign * scale * len / std::max(std::fabs(vmax), 0.001);
    const bool labels = (flags & 3) != 0;
    const bool thinAlways = (flags & kDiagramThinLabels) != 0;
    const bool measure = thinAlways || (flags & kDiagramThinWhenCrowded) != 0;
    const bool screen = G_IsScreen();
    std::vector<double> paperLengths;
    double th, tw, wh, ww;
    SetDiagramTextSize(th, tw, wh, ww);
    // Every member's curve first; its labels wait so that each member's
    // largest value can be placed before any lesser one takes its room.
    struct PendingLabel {
        double xi, yi, xj, yj, len, pos, value;
        std::string text, label;
        int rank;  // 0 the member's largest, 1 an end or named point, 2 others
        bool first, last;
        int member;
        bool figureTop = false;  // the figure's largest value
    };
    std::vector<PendingLabel> pending;
    for (int m = 1; m <= ResultMembers(results); ++m) {
        double xi, yi, xj, yj;
        if (!MemberEnds(results, m, xi, yi, xj, yj)) continue;
        const double memberLen = Distance(xi, yi, xj, yj);
        if (memberLen - 0.0001 < 0.0002) continue;  // 2.
        if (measure)
            paperLengths.push_back(std::hypot(WorldLenToMmX(xj - xi), WorldLenToMmY(yj - yi)));
        const std::vector<DiagramPoint> pts = MemberPoints(results, m, caseIndex, quantity);  // 3.
        DiagramPoints dp;
        dp.xi = xi, dp.yi = yi, dp.xj = xj, dp.yj = yj;
        std::vector<std::string> labelText(pts.size());
        for (std::size_t k = 0; k < pts.size(); ++k) {  // 4.
            dp.pos.push_back(pts[k].pos);
            dp.value.push_back(pts[k].value);
            std::string t;
            if (labels && (pts[k].kind == 2 || !pts[k].label.empty())) {
                t = FormatStr(" %.3f ", Rounded(pts[k].value, 0.001));
                if (screen && !pts[k].label.empty()) labelText[k] = " " + pts[k].label + " ";
            }
            dp.text.push_back(t);
        }
        if (!obstaclesOnly) DrawDiagramCurve(dp, f, true, true);  // 5.
        // The member's line and its diagram's are its own: another member's
        // values keep off them where they run along.
        SetFigureLabelOwner(m);
        AddFigureObstacle(xi, yi, xj, yj);
        AddCurveObstacles(dp, f, wh);
        SetFigureLabelOwner(0);
        if (obstaclesOnly) continue;
        std::size_t top = pts.size();
        for (std::size_t k = 0; k < pts.size(); ++k)
            if (!dp.text[k].empty() &&
                (top == pts.size() || std::fabs(pts[k].value) > std::fabs(pts[top].value)))
                top = k;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            if (dp.text[k].empty()) continue;
            const bool end = k == 0 || k + 1 == pts.size() || pts[k].pos <= 1e-9 ||
                             pts[k].pos >= memberLen - 1e-9;
            pending.push_back({xi, yi, xj, yj, memberLen, pts[k].pos, pts[k].value, dp.text[k],
                               labelText[k],
                               k == top                         ? 0
                               : (end || !pts[k].label.empty()) ? 1
                                                                : 2,
                               k == 0, pts[k].pos >= memberLen - 1e-9 || k + 1 == pts.size(), m});
        }
    }
    // On a page, which cannot be zoomed, no value is drawn over another:
    // a member's largest that finds no legible place near its member is
    // left out (and counted) like a lesser one; only the figure's largest
    // is drawn come what may.
    bool crowded = false, thin = false;
    // The figure's largest value always stands. A member's other largest
    // value that finds no place nearer its own member than any other is
    // left out and counted: drawn over the lines and values round its
    // place, or beside another member, it would read as that member's.
    std::size_t figureTop = 0;
    for (std::size_t k = 0; k < pending.size(); ++k)
        if (std::fabs(pending[k].value) > std::fabs(pending[figureTop].value)) figureTop = k;
    if (!pending.empty()) pending[figureTop].figureTop = true;
    if (measure && !pending.empty()) {
        double widest = 0;
        for (std::size_t k = 0; k < pending.size(); ++k)
            widest = std::max(widest, static_cast<double>(pending[k].text.size()) * tw);
        const std::size_t mid = paperLengths.size() / 2;
        std::nth_element(paperLengths.begin(),
                         paperLengths.begin() + static_cast<std::ptrdiff_t>(mid),
                         paperLengths.end());
        const double usual = paperLengths.empty() ? 0.0 : paperLengths[mid];
        // Where a usual member is shorter than a value, the values cannot
        // all stand: the figure's largest goes first, where nothing can
        // have taken its place, then the members' largest, largest first,
        // so that what the page leaves out is the lesser.
        crowded = usual < widest;
        thin = thinAlways || crowded;
        if (thin) {
            // A member's largest that looks round its place goes no farther
            // than half a usual member's length: farther, it would stand
            // beside another member and read as that member's value.
            LimitLeadingLookRound(0.5 * usual);
            KeepLabelEndsClear(crowded);
        }
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [crowded](const PendingLabel& a, const PendingLabel& b) {
                         if (crowded && a.figureTop != b.figureTop) return a.figureTop;
                         if (a.rank != b.rank) return a.rank < b.rank;
                         return crowded && a.rank == 0 && std::fabs(a.value) > std::fabs(b.value);
                     });
    // 6. Labels, on the side the diagram is drawn.
    for (const PendingLabel& p : pending) {
        const double xi = p.xi, yi = p.yi, xj = p.xj, yj = p.yj, memberLen = p.len;
        const double a = SafeAtan2(yj - yi, xj - xi);
        // The values stand across the member and read upright: turned by
        // 180 degrees where the member's normal points left (a member
        // rising to the right had its values at 120 degrees, upside down).
        const bool forward = std::fabs(std::sin(a)) < 0.01 ? xj >= xi : std::sin(a) < 0;
        const double v = p.value, x = p.pos;
        double px = xi + x * std::cos(a), py = yi + x * std::sin(a);
        double lx = px, ly = py;
        if (v * sign >= 0) {
            lx -= v * f * std::sin(a);
            ly += v * f * std::cos(a);
        }
        const bool first = p.first, last = p.last;
        // A label over another one (where members meet, or at points
        // close together) moves along its member, never past its ends.
        const double reach = kLabelReach * wh;
        const double ahead = std::clamp(memberLen - x, 0.0, reach),
                     behind = std::clamp(x, 0.0, reach);
        const LabelRank rank = p.figureTop   ? LabelRank::Governing
                               : p.rank == 0 ? LabelRank::Leading
                                             : LabelRank::Lesser;
        // A value whose curve lies on the other side of the member stands
        // beside the member; where that side is taken (a row of load arrows
        // over a beam) it stands beyond the curve's end instead, on the
        // curve's side, reading the same way. A value at its curve's end
        // whose place is taken (another member's diagram running along it,
        // where it would read as that member's) stands beside its member on
        // the other side.
        const bool across = v * sign < 0 && std::fabs(v * f) > 1e-12;
        const double cx = px - v * f * std::sin(a), cy = py + v * f * std::cos(a);
        const double ox = across ? cx : px, oy = across ? cy : py;
        auto put = [&](TextAnchor home, TextAnchor beyond, const std::string& text) {
            const double ca = std::cos(a), sa = std::sin(a);
            if (G_FigureLabel(home, lx, ly, text, ca, sa, ahead, behind, LabelRank::Attempt))
                return;
            if (across || rank == LabelRank::Lesser || (rank == LabelRank::Leading && thin)) {
                G_FigureLabel(beyond, ox, oy, text, ca, sa, ahead, behind, rank);
                return;
            }
            // The largest value looks round its own place when neither side
            // has room along the member; a member's largest then round the
            // other side as well (a floor beam's end value, too long for the
            // storey over the beam, fits in the higher one under it).
            if (G_FigureLabel(beyond, ox, oy, text, ca, sa, ahead, behind, LabelRank::Attempt) ||
                FigureLabelSaid(text, ox, oy))
                return;
            if (rank == LabelRank::Governing) {
                G_FigureLabel(home, lx, ly, text, ca, sa, ahead, behind, rank);
                return;
            }
            if (!G_FigureLabel(home, lx, ly, text, ca, sa, ahead, behind,
                               LabelRank::LeadingAttempt))
                G_FigureLabel(beyond, ox, oy, text, ca, sa, ahead, behind, rank);
        };
        SetFigureLabelOwner(p.member, kClearHeights);
        if (forward) {
            DiagramFont(a * 180 / kPi + 90);
            if (first)
                put(TextAnchor::TL, TextAnchor::TR, p.text + p.label);
            else if (last)
                put(TextAnchor::BL, TextAnchor::BR, p.text + p.label);
            else
                put(TextAnchor::ML, TextAnchor::MR, p.text + p.label);
        } else {
            DiagramFont(a * 180 / kPi - 90);
            if (first)
                put(TextAnchor::BR, TextAnchor::BL, p.label + p.text);
            else if (last)
                put(TextAnchor::TR, TextAnchor::TL, p.label + p.text);
            else
                put(TextAnchor::MR, TextAnchor::ML, p.label + p.text);
        }
        // 7. Distance of a named point from the nearer end, on screen.
        if (screen && !p.label.empty() && 200 * wh < memberLen && x >= 0.001 &&
            x <= memberLen - 0.001)
            DistanceText(px, py, x, memberLen, a, v);
    }
    SetFigureLabelOwner(0);
}

}  // namespace

void DrawMSNDiagram(const FrameResults& results, const FrameModel& model, int caseIndex,
                    int quantity, double maximum, double scale, int flags) {
    (void)model;
    MSNDiagram(results, caseIndex, quantity, maximum, scale, flags, false);
}

void AddMSNDiagramObstacles(const FrameResults& results, int caseIndex, int quantity,
                            double maximum, double scale, int flags) {
    if (FigureLabelsActive()) MSNDiagram(results, caseIndex, quantity, maximum, scale, flags, true);
}

namespace {

// The deformed shape; with obstaclesOnly its lines are only registered with
// the figure's labels (member numbers stood under the deformed beams).
void Displacements(const FrameResults& results, int caseIndex, double scale, bool obstaclesOnly) {
    if (!ValidCase(caseIndex)) return;
    const ResultCase& rc = results.block[caseIndex];
    const double len = DiagramScaleLength(results);
    // 1. One factor for the node moves and the member deflections.
    double dmax = 0, wmax = 0;
    for (int k = 1; k <= ResultNodes(results); ++k)
        dmax = std::max({dmax, std::fabs(rc.nodes[k].dx), std::fabs(rc.nodes[k].dy)});
    for (int m = 1; m <= ResultMembers(results); ++m)
        for (int k = 1; k <= PointCount(results.member[m]); ++k)
            wmax =
                std::max(wmax, std::fabs(static_cast<double>(rc.members[m].values[kQtyDisp][k])));
    const double s = std::min(len * 0.5 * scale / std::max(dmax, 0.001),
                              len * 0.5 * scale / std::max(wmax, 0.001));
    const std::uint32_t colour = PenColour();
    double th, tw, wh, ww;
    SetDiagramTextSize(th, tw, wh, ww);
    // 2. Members.
    for (int m = 1; m <= ResultMembers(results); ++m) {
        const ResultMember& rm = results.member[m];
        const int a = ResultNodeSlot(results, rm.nodeI), b = ResultNodeSlot(results, rm.nodeJ);
        if (a == 0 || b == 0) continue;
        const double xi = results.node[a].x, yi = results.node[a].y, xj = results.node[b].x,
                     yj = results.node[b].y;
        const double l0 = Distance(xi, yi, xj, yj);
        if (l0 < 0.0002) continue;
        const double ix = xi + s * rc.nodes[a].dx, iy = yi + s * rc.nodes[a].dy;
        const double jx = xj + s * rc.nodes[b].dx, jy = yj + s * rc.nodes[b].dy;
        const double ang = SafeAtan2(yj - yi, xj - xi);
        const double nx = std::sin(ang), ny = -std::cos(ang);  // turned -90 degrees
        if (obstaclesOnly) {
            AddFigureObstacle(ix, iy, jx, jy);
        } else {
            G_SetLineColor(0xFF0000);
            G_Line(ix, iy, jx, jy, 0, 1);
            G_SetLineColor(colour);
        }
        double chord = SafeAtan2(jy - iy, jx - ix) * 180 / kPi;
        chord = std::round(chord / 30) * 30;
        const int n = PointCount(rm);
        double px = 0, py = 0;
        for (int k = 1; k <= n; ++k) {
            const double x = rc.members[m].values[kQtyPos][k],
                         w = rc.members[m].values[kQtyDisp][k];
            const double qx = ix + x * (jx - ix) / l0 + s * w * nx,
                         qy = iy + x * (jy - iy) / l0 + s * w * ny;
            if (k > 1 && obstaclesOnly) {
                // Free for a text height next to a value's own point.
                const double len = std::hypot(qx - px, qy - py);
                const double from = rm.pointKind[k - 1] == 2 && k - 1 > 1 ? wh : 0.0,
                             to = len - (rm.pointKind[k] == 2 && k < n ? wh : 0.0);
                if (len > 0 && to > from)
                    AddFigureObstacle(px + from * (qx - px) / len, py + from * (qy - py) / len,
                                      px + to * (qx - px) / len, py + to * (qy - py) / len);
            } else if (k > 1) {
                G_Line(px, py, qx, qy, 0, 1);
            }
            px = qx;
            py = qy;
            if (!obstaclesOnly && rm.pointKind[k] == 2 && k > 1 && k < n) {
                const std::string t = FormatStr(" %0.5f ", Rounded(w, 0.00001));
                const double reach = 2 * wh;
                if (std::cos((chord + 90) * kPi / 180 - 0.01) > 0) {
                    DiagramFont(chord + 90);
                    G_FigureLabel(TextAnchor::ML, qx, qy, t, jx - ix, jy - iy, reach, reach);
                } else {
                    DiagramFont(chord - 90);
                    G_FigureLabel(TextAnchor::MR, qx, qy, t, jx - ix, jy - iy, reach, reach);
                }
            }
        }
    }
    if (obstaclesOnly) return;
    // 3. Node values, stacked above the node or below a node at the base.
    DiagramFont(0);
    for (int k = 1; k <= ResultNodes(results); ++k) {
        const double x = results.node[k].x, y = results.node[k].y;
        const std::string t[3] = {FormatStr("%8.5fx", Rounded(rc.nodes[k].dx, 0.00001)),
                                  FormatStr("%8.5fy", Rounded(rc.nodes[k].dy, 0.00001)),
                                  FormatStr("%8.5fa", Rounded(rc.nodes[k].dt, 0.00001))};
        NodeValues(x, y, t, y > 0.1 ? 4 : -2, wh);
    }
}

}  // namespace

void DrawDisplacements(const FrameResults& results, const FrameModel& model, int caseIndex,
                       double scale, int flags) {
    (void)model;
    (void)flags;
    Displacements(results, caseIndex, scale, false);
}

void AddDisplacementObstacles(const FrameResults& results, int caseIndex, double scale) {
    if (FigureLabelsActive()) Displacements(results, caseIndex, scale, true);
}

void DrawReactions(const FrameResults& results, const FrameModel& model, int caseIndex) {
    (void)model;
    if (!ValidCase(caseIndex)) return;
    const ResultCase& rc = results.block[caseIndex];
    double th, tw, wh, ww;
    SetDiagramTextSize(th, tw, wh, ww);
    DiagramFont(0);
    const int rows = CheckedCount(rc.reactionCount, kReactionRowSlots - 1);
    for (int r = 1; r <= rows; ++r) {
        const ReactionRow& row = rc.reactions[r];
        const int k = ResultNodeSlot(results, row.nodeNo);
        if (k == 0) continue;
        const double x = results.node[k].x, y = results.node[k].y;
        // Each value names its component: three bare numbers stacked at a
        // support left the reader to guess which was the moment.
        const std::string t[3] = {"H" + FormatStr("%8.3f", Rounded(row.rx, 0.001)),
                                  "V" + FormatStr("%8.3f", Rounded(row.ry, 0.001)),
                                  "M" + FormatStr("%8.3f", Rounded(row.rm, 0.001))};
        NodeValues(x, y, t, y > 0.1 ? 4 : -3, wh);
    }
}
