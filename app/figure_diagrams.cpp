#include "app/figure_diagrams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>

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
// How far (text heights) a value keeps from another member's line that
// runs along it: nearer, it reads as that member's value.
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

void DrawDiagramCurve(const DiagramPoints& pts, double factor, bool closeStart, bool closeEnd) {
    const std::size_t n = std::min({pts.pos.size(), pts.value.size()});
    if (n == 0) return;
    const std::uint32_t colour = PenColour();
    const double a = SafeAtan2(pts.yj - pts.yi, pts.xj - pts.xi);
    const double ca = std::cos(a), sa = std::sin(a);
    auto base = [&](std::size_t k, double& x, double& y) {
        x = pts.xi + pts.pos[k] * ca;
        y = pts.yi + pts.pos[k] * sa;
    };
    auto curve = [&](std::size_t k, double& x, double& y) {
        base(k, x, y);
        x += -pts.value[k] * factor * sa;
        y += pts.value[k] * factor * ca;
    };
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
    const std::size_t n = std::min({pts.pos.size(), pts.value.size()});
    if (n == 0) return;
    const double a = SafeAtan2(pts.yj - pts.yi, pts.xj - pts.xi);
    const double ca = std::cos(a), sa = std::sin(a);
    auto base = [&](std::size_t k, double& x, double& y) {
        x = pts.xi + pts.pos[k] * ca;
        y = pts.yi + pts.pos[k] * sa;
    };
    auto curve = [&](std::size_t k, double& x, double& y) {
        base(k, x, y);
        x += -pts.value[k] * factor * sa;
        y += pts.value[k] * factor * ca;
    };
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

// One member's diagram on the paper (mm): the member's line and the
// triangles between it and its curve, with the box round them all.
struct DiagramShape {
    std::vector<std::array<double, 4>> lines;  // the member's, then its curve's
    std::vector<std::array<double, 6>> triangles;
    double x0 = 1e300, y0 = 1e300, xm = -1e300, ym = -1e300;
    void Grow(double x, double y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), xm = std::max(xm, x), ym = std::max(ym, y);
    }
};

DiagramShape ShapeOf(const DiagramPoints& pts, double factor) {
    DiagramShape s;
    s.lines.push_back(
        {WorldToMmX(pts.xi), WorldToMmY(pts.yi), WorldToMmX(pts.xj), WorldToMmY(pts.yj)});
    s.Grow(s.lines[0][0], s.lines[0][1]);
    s.Grow(s.lines[0][2], s.lines[0][3]);
    const double a = SafeAtan2(pts.yj - pts.yi, pts.xj - pts.xi);
    const double ca = std::cos(a), sa = std::sin(a);
    const std::size_t n = std::min(pts.pos.size(), pts.value.size());
    double pbx = 0, pby = 0, pcx = 0, pcy = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double wx = pts.xi + pts.pos[k] * ca, wy = pts.yi + pts.pos[k] * sa;
        const double bx = WorldToMmX(wx), by = WorldToMmY(wy);
        const double cx = WorldToMmX(wx - pts.value[k] * factor * sa),
                     cy = WorldToMmY(wy + pts.value[k] * factor * ca);
        s.Grow(cx, cy);
        if (k > 0) {
            s.lines.push_back({pcx, pcy, cx, cy});
            s.triangles.push_back({pbx, pby, bx, by, cx, cy});
            s.triangles.push_back({pbx, pby, cx, cy, pcx, pcy});
        }
        pbx = bx, pby = by, pcx = cx, pcy = cy;
    }
    return s;
}

// True when the convex polygons (px, py) and (qx, qy) overlap by more than
// a touch.
bool ConvexMeet(const double* px, const double* py, int pn, const double* qx, const double* qy,
                int qn) {
    auto apart = [](const double* ax, const double* ay, int an, const double* bx, const double* by,
                    int bn) {
        for (int e = 0; e < an; ++e) {
            const double nx = -(ay[(e + 1) % an] - ay[e]), ny = ax[(e + 1) % an] - ax[e];
            const double l = std::hypot(nx, ny);
            if (l < 1e-9) continue;
            double alo = 1e300, ahi = -1e300, blo = 1e300, bhi = -1e300;
            for (int k = 0; k < an; ++k) {
                const double v = (ax[k] * nx + ay[k] * ny) / l;
                alo = std::min(alo, v), ahi = std::max(ahi, v);
            }
            for (int k = 0; k < bn; ++k) {
                const double v = (bx[k] * nx + by[k] * ny) / l;
                blo = std::min(blo, v), bhi = std::max(bhi, v);
            }
            if (ahi <= blo + 0.05 || bhi <= alo + 0.05) return true;
        }
        return false;
    };
    return !apart(px, py, pn, qx, qy, qn) && !apart(qx, qy, qn, px, py, pn);
}

// Shortest distance (mm) from a box to a paper segment, zero where it
// crosses the box's edge.
double BoxGap(const LabelBox& box, const std::array<double, 4>& g) {
    auto toSegment = [](double px, double py, double sx, double sy, double ex, double ey) {
        const double vx = ex - sx, vy = ey - sy, l2 = vx * vx + vy * vy;
        const double t = l2 > 0 ? std::clamp(((px - sx) * vx + (py - sy) * vy) / l2, 0.0, 1.0) : 0;
        return std::hypot(px - sx - t * vx, py - sy - t * vy);
    };
    auto side = [](double ox, double oy, double px, double py, double qx, double qy) {
        return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
    };
    double best = 1e300;
    for (int e = 0; e < 4; ++e) {
        const double ax = box.x[e], ay = box.y[e], bx = box.x[(e + 1) % 4],
                     by = box.y[(e + 1) % 4];
        if (side(ax, ay, bx, by, g[0], g[1]) * side(ax, ay, bx, by, g[2], g[3]) < 0 &&
            side(g[0], g[1], g[2], g[3], ax, ay) * side(g[0], g[1], g[2], g[3], bx, by) < 0)
            return 0;
        best = std::min({best, toSegment(ax, ay, g[0], g[1], g[2], g[3]),
                         toSegment(g[0], g[1], ax, ay, bx, by),
                         toSegment(g[2], g[3], ax, ay, bx, by)});
    }
    return best;
}

double ShapeGap(const LabelBox& box, const DiagramShape& s) {
    double best = 1e300;
    for (const auto& g : s.lines) best = std::min(best, BoxGap(box, g));
    return best;
}

// True when a value's box stands on another member's diagram: inside the
// area between that member and its curve, or beside that member's line
// running along the text within `clear` mm, or nearer to that member's
// line or curve than to its own, where it reads as that member's value (a
// column's level end value lay on a beam, a beam's upright end value along
// a column's diagram).
bool OnOtherMember(const std::vector<DiagramShape>& shapes, const std::vector<std::size_t>& near,
                   std::size_t owner, const LabelBox& box, double clear, bool nearest = true) {
    const double bx0 = std::min({box.x[0], box.x[1], box.x[2], box.x[3]}) - clear,
                 bx1 = std::max({box.x[0], box.x[1], box.x[2], box.x[3]}) + clear,
                 by0 = std::min({box.y[0], box.y[1], box.y[2], box.y[3]}) - clear,
                 by1 = std::max({box.y[0], box.y[1], box.y[2], box.y[3]}) + clear;
    const double ux = box.x[1] - box.x[0], uy = box.y[1] - box.y[0];
    const double vx = box.x[3] - box.x[0], vy = box.y[3] - box.y[0];
    const double ul = std::hypot(ux, uy), vl = std::hypot(vx, vy);
    if (ul <= 0 || vl <= 0) return false;
    double own = -1;
    for (const std::size_t m : near) {
        if (m == owner) continue;
        const DiagramShape& s = shapes[m];
        // Nearer another member's diagram than its own (the box round the
        // other diagram tells most at once).
        if (nearest && owner < shapes.size()) {
            if (own < 0) own = ShapeGap(box, shapes[owner]);
            const double gx = std::max({s.x0 - bx1, bx0 - s.xm, 0.0}) ,
                         gy = std::max({s.y0 - by1, by0 - s.ym, 0.0});
            if (std::hypot(gx, gy) < own + clear && ShapeGap(box, s) < own) return true;
        }
        if (s.xm < bx0 || s.x0 > bx1 || s.ym < by0 || s.y0 > by1) continue;
        // The member's line and its curve, where they run along the text.
        for (const auto& g : s.lines) {
            const double dx = g[2] - g[0], dy = g[3] - g[1], dl = std::hypot(dx, dy);
            if (dl <= 0 || std::fabs(dx * uy - dy * ux) / (dl * ul) >= 0.5) continue;
            auto uv = [&](double x, double y, double& u, double& v) {
                u = ((x - box.x[0]) * ux + (y - box.y[0]) * uy) / ul;
                v = ((x - box.x[0]) * vx + (y - box.y[0]) * vy) / vl;
            };
            double au, av, bu, bv;
            uv(g[0], g[1], au, av);
            uv(g[2], g[3], bu, bv);
            if (au > bu) std::swap(au, bu), std::swap(av, bv);
            const double lo = std::max(au, 0.0), hi = std::min(bu, ul);
            if (hi <= lo) continue;
            auto vAt = [&](double u) {
                return bu > au ? av + (bv - av) * (u - au) / (bu - au) : av;
            };
            const double v0 = vAt(lo), v1 = vAt(hi);
            if (std::max(v0, v1) > -clear && std::min(v0, v1) < vl + clear) return true;
        }
        for (const auto& t : s.triangles) {
            const double tx[3] = {t[0], t[2], t[4]}, ty[3] = {t[1], t[3], t[5]};
            if (std::fabs((tx[1] - tx[0]) * (ty[2] - ty[0]) - (ty[1] - ty[0]) * (tx[2] - tx[0])) <
                1e-6)
                continue;
            if (ConvexMeet(box.x, box.y, 4, tx, ty, 3)) return true;
        }
    }
    return false;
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
    const bool screen = G_IsScreen();
    double th, tw, wh, ww;
    SetDiagramTextSize(th, tw, wh, ww);
    // Every member's curve first; its labels wait so that each member's
    // largest value can be placed before any lesser one takes its room.
    struct PendingLabel {
        double xi, yi, xj, yj, len, pos, value;
        std::string text, label;
        int rank;  // 0 the member's largest, 1 an end or named point, 2 others
        bool first, last;
        std::size_t shape;
    };
    std::vector<PendingLabel> pending;
    std::vector<DiagramShape> shapes;
    for (int m = 1; m <= ResultMembers(results); ++m) {
        double xi, yi, xj, yj;
        if (!MemberEnds(results, m, xi, yi, xj, yj)) continue;
        const double memberLen = Distance(xi, yi, xj, yj);
        if (memberLen - 0.0001 < 0.0002) continue;                                            // 2.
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
        AddCurveObstacles(dp, f, wh);
        if (obstaclesOnly) continue;
        shapes.push_back(ShapeOf(dp, f));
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
                               k == 0, pts[k].pos >= memberLen - 1e-9 || k + 1 == pts.size(),
                               shapes.size() - 1});
        }
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const PendingLabel& a, const PendingLabel& b) { return a.rank < b.rank; });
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
        const LabelRank rank = p.rank == 0 ? LabelRank::Governing : LabelRank::Lesser;
        // A value whose curve lies on the other side of the member stands
        // beside the member; where that side is taken (a row of load arrows
        // over a beam) it stands beyond the curve's end instead, on the
        // curve's side, reading the same way.
        const bool across = v * sign < 0 && std::fabs(v * f) > 1e-12;
        const double cx = px - v * f * std::sin(a), cy = py + v * f * std::cos(a);
        // A place that stands on another member's diagram is not taken: the
        // value moves along its member only within the stretch clear of
        // them, and a lesser value with no such stretch is left out.
        // The diagrams a place of this value may come near: those within
        // its reach, its length and the room it keeps.
        std::vector<std::size_t> near;
        {
            const double px0 = WorldToMmX(px), py0 = WorldToMmY(py);
            const double span = WorldLenToMmX(std::fabs(v * f)) + WorldLenToMmX(reach) +
                                (static_cast<double>(p.text.size() + p.label.size()) * CurrentFont.width +
                                 (6 + kClearHeights) * CurrentFont.height) * 2;
            for (std::size_t m = 0; m < shapes.size(); ++m) {
                const DiagramShape& s = shapes[m];
                if (s.x0 - span < px0 && px0 < s.xm + span && s.y0 - span < py0 &&
                    py0 < s.ym + span)
                    near.push_back(m);
            }
        }
        // A value with no free place along its member that stands on no
        // other member's diagram: near its point, nearest first, where it
        // does not either; a governing value, only when there is none, as
        // the figure's placement puts it.
        auto Nearby = [&](TextAnchor an, double x0, double y0, const std::string& text,
                          LabelRank r) {
            const double hx = std::fabs(MmLenToWorldX(0.5 * CurrentFont.height)),
                         hy = std::fabs(MmLenToWorldY(0.5 * CurrentFont.height));
            const double clear = kClearHeights * CurrentFont.height;
            // A lesser value looks round within two text heights only; a
            // governing one, where no place stands nearer its own diagram
            // than another's, at least off the others' lines.
            for (const bool nearest : {true, false}) {
                if (!nearest && r != LabelRank::Governing) break;
                for (const auto& [dx, dy] :
                     NearbyShifts(hx, hy, r == LabelRank::Governing ? 12 : 4))
                    if (!OnOtherMember(shapes, near, p.shape,
                                       FigureLabelBox(an, WorldToMmX(x0 + dx), WorldToMmY(y0 + dy),
                                                      text),
                                       clear, nearest) &&
                        G_FigureLabel(an, x0 + dx, y0 + dy, text, 0, 0, 0, 0, LabelRank::Attempt))
                        return true;
            }
            if (r == LabelRank::Attempt) return false;
            if (r == LabelRank::Lesser) {
                G_FigureLabelGroup({{an, x0, y0, text}}, {}, r);
                return false;
            }
            return G_FigureLabel(an, x0, y0, text, std::cos(a), std::sin(a), ahead, behind,
                                 LabelRank::Governing);
        };
        auto place = [&](TextAnchor an, double x0, double y0, const std::string& text,
                         LabelRank r) {
            const double ca = std::cos(a), sa = std::sin(a);
            const double clear = kClearHeights * CurrentFont.height;
            auto clean = [&](double d) {
                return !OnOtherMember(shapes, near, p.shape,
                                      FigureLabelBox(an, WorldToMmX(x0 + d * ca),
                                                     WorldToMmY(y0 + d * sa), text),
                                      clear);
            };
            // The steps the figure's placement takes along the member.
            const double step = 0.25 * std::fabs(MmLenToWorldX(CurrentFont.height));
            double start = 0;
            bool found = clean(0);
            for (int k = 1; !found && step > 0 && (k * step <= ahead || k * step <= behind); ++k)
                for (double d : {k * step, -k * step})
                    if (!found && (d > 0 ? d <= ahead : -d <= behind) && clean(d)) {
                        start = d;
                        found = true;
                    }
            if (!found) return Nearby(an, x0, y0, text, r);
            double hi = start, lo = start;
            while (step > 0 && hi + step <= ahead + 1e-12 && clean(hi + step)) hi += step;
            while (step > 0 && lo - step >= -behind - 1e-12 && clean(lo - step)) lo -= step;
            if (start == 0 && hi + step > ahead && lo - step < -behind) hi = ahead, lo = -behind;
            if (G_FigureLabel(an, x0 + start * ca, y0 + start * sa, text, ca, sa, hi - start,
                              start - lo, LabelRank::Attempt))
                return true;
            // Where the whole stretch was clean the figure's placement saw
            // every place along the member: a lesser value is left out as
            // before.
            if (start == 0 && hi == ahead && lo == -behind && r == LabelRank::Lesser) {
                G_FigureLabelGroup({{an, x0, y0, text}}, {}, r);
                return false;
            }
            return Nearby(an, x0, y0, text, r);
        };
        auto put = [&](TextAnchor home, TextAnchor beyond, const std::string& text) {
            if (!across) {
                place(home, lx, ly, text, rank);
                return;
            }
            if (place(home, lx, ly, text, LabelRank::Attempt)) return;
            place(beyond, cx, cy, text, rank);
        };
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
        const std::string t[3] = {FormatStr("%8.3f", Rounded(row.rx, 0.001)),
                                  FormatStr("%8.3f", Rounded(row.ry, 0.001)),
                                  FormatStr("%8.3f", Rounded(row.rm, 0.001))};
        NodeValues(x, y, t, y > 0.1 ? 4 : -3, wh);
    }
}
