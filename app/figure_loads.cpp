#include "app/figure_loads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/figure_structure.h"
#include "model/frame_model.h"
#include "model/numeric.h"
#include "model/text_helpers.h"
#include "platform/assertions.h"
#include "platform/sjis_literal.h"
#include "report/annotation.h"
#include "report/figure_labels.h"
#include "report/graphics.h"
#include "report/page_pool.h"
#include "report/text_draw.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kBlue = 0xFF0000;

bool NonZero(const LoadRecord& r);

struct Pt {
    double x, y;
};
Pt Along(Pt p, double angle, double d) {
    return {p.x + d * std::cos(angle), p.y + d * std::sin(angle)};
}
double Deg(double rad) { return rad * 180 / kPi; }

// A world rectangle.
struct Box {
    double x0, y0, x1, y1;
};

// What every load drawer needs: scale unit, text size and the pen colour
// the caller chose (restored after the blue arrows), and the arrow rows of
// the case's vertical distributed loads, which a concentrated force's value
// keeps off.
struct LoadPen {
    double u = 0;
    double th = 0, tw = 0;  // text height and width, mm
    double wh = 0, ww = 0;  // text height and width, world
    std::uint32_t colour = 0;
    std::vector<Box> rows;
    // The member (or run) of the load being drawn: its value moves along
    // it only as far as its ends, so that it never reads as a load on the
    // node beyond.
    bool onMember = false;
    double mx0 = 0, my0 = 0, mx1 = 0, my1 = 0;
    // The glyphs (arrows and arcs) of the case's concentrated loads, as
    // world segments: gathered while the case is drawn unseen, then kept
    // by each value nearer its own glyph than any other's.
    std::vector<std::vector<Box>>* collect = nullptr;
    const std::vector<std::vector<Box>>* marks = nullptr;
    // The same glyphs on the paper, worked out once for the figure.
    struct MarksOnPaper* paperMarks = nullptr;
    // The figure's member lines on the paper (mm), by slot from 1, and the
    // members of the load being drawn (those at its node for a nodal
    // load): a value about as near another member's line as its own glyph
    // reads as a load on that member.
    const std::vector<Box>* memberLines = nullptr;
    const struct MarksOnPaper* memberGrid = nullptr;  // the same lines by cells
    std::vector<int> ownMembers;
};

// Forces and moments at a point, on a member or at a node.
bool IsConcentrated(int code) {
    return code == kLoadNodal || (code >= kLoadConcAxial && code <= kLoadConcMoment);
}

// A glyph as world segments (x0, y0) - (x1, y1).
using Mark = std::vector<Box>;

void Font(const LoadPen& p, double angle) { SetFontMm(p.th, p.tw, angle, 0); }

// A label that would cover another label of the figure may move this many
// text heights along its member either way before it is left out: enough
// for a value of seven characters (-50.000) to stand beside another at the
// same place, one blank apart.
constexpr double kLabelReach = 6.0;

// Where its place along the member is taken (the load's own arrows, a
// neighbour's value): anywhere within three text heights of it, nearest
// first, before it is left out.
void NearLabel(TextAnchor anchor, double x, double y, const std::string& t, double wh) {
    G_FigureLabelGroup({{anchor, x, y, t}}, NearbyShifts(wh / 2, wh / 2, 6), LabelRank::Lesser);
}

// NearLabel for a value on a member: the shifts keep its anchor within
// [lo, hi] along the direction (c, s), as the moves along the member do;
// rounded past the member's end it read as a load on the node beyond.
void NearLabelWithin(TextAnchor anchor, double x, double y, const std::string& t, double wh,
                     double c, double s, double lo, double hi) {
    std::vector<std::pair<double, double>> shifts;
    for (const auto& [dx, dy] : NearbyShifts(wh / 2, wh / 2, 6)) {
        const double d = dx * c + dy * s;
        if ((dx == 0 && dy == 0) || (d >= lo - 1e-9 && d <= hi + 1e-9)) shifts.push_back({dx, dy});
    }
    G_FigureLabelGroup({{anchor, x, y, t}}, shifts, LabelRank::Lesser);
}

// A load's value label; it keeps clear of the figure's other labels by
// moving along the direction theta (its member).
void PlainLabel(const LoadPen& p, TextAnchor anchor, Pt at, const std::string& t, double theta) {
    const double reach = kLabelReach * p.wh;
    double ahead = reach, behind = reach;
    const double c = std::cos(theta), s = std::sin(theta);
    if (p.onMember) {
        // How far the anchor lies along the member from either end, less
        // the text's own run along it (a value running along a steep member
        // from its anchor ended past the member's end).
        const double along = (at.x - p.mx0) * c + (at.y - p.my0) * s;
        const double length = (p.mx1 - p.mx0) * c + (p.my1 - p.my0) * s;
        const LabelBox box = FigureLabelBox(anchor, WorldToMmX(at.x), WorldToMmY(at.y), t);
        double before = 0, after = 0;
        for (int k = 0; k < 4; ++k) {
            const double d = (MmToWorldX(box.x[k]) - at.x) * c + (MmToWorldY(box.y[k]) - at.y) * s;
            before = std::max(before, -d), after = std::max(after, d);
        }
        ahead = std::clamp(length - along - after, 0.0, reach);
        behind = std::clamp(along - before, 0.0, reach);
    }
    if (G_FigureLabel(anchor, at.x, at.y, t, c, s, ahead, behind, LabelRank::Attempt)) return;
    if (p.onMember)
        NearLabelWithin(anchor, at.x, at.y, t, p.wh, c, s, -behind, ahead);
    else
        NearLabel(anchor, at.x, at.y, t, p.wh);
}

void Label(const LoadPen& p, TextAnchor anchor, Pt at, const std::string& t, double theta) {
    PlainLabel(p, anchor, at, t, theta);
}

// Shortest distance (mm) between two paper segments, zero where they cross.
double SegmentGap(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy) {
    auto side = [](double ox, double oy, double px, double py, double qx, double qy) {
        return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
    };
    if (side(ax, ay, bx, by, cx, cy) * side(ax, ay, bx, by, dx, dy) < 0 &&
        side(cx, cy, dx, dy, ax, ay) * side(cx, cy, dx, dy, bx, by) < 0)
        return 0;
    auto toSegment = [](double px, double py, double sx, double sy, double ex, double ey) {
        const double vx = ex - sx, vy = ey - sy, l2 = vx * vx + vy * vy;
        const double t = l2 > 0 ? std::clamp(((px - sx) * vx + (py - sy) * vy) / l2, 0.0, 1.0) : 0;
        return std::hypot(px - sx - t * vx, py - sy - t * vy);
    };
    return std::min({toSegment(ax, ay, cx, cy, dx, dy), toSegment(bx, by, cx, cy, dx, dy),
                     toSegment(cx, cy, ax, ay, bx, by), toSegment(dx, dy, ax, ay, bx, by)});
}

// A glyph's segments on the paper (mm).
Mark MarkOnPaper(const Mark& mark) {
    Mark paper;
    paper.reserve(mark.size());
    for (const Box& g : mark)
        paper.push_back({WorldToMmX(g.x0), WorldToMmY(g.y0), WorldToMmX(g.x1), WorldToMmY(g.y1)});
    return paper;
}

// How far (mm) the label's box stands from a glyph given on the paper.
double GapToPaperMark(const LabelBox& box, const Mark& paper) {
    double best = 1e300;
    for (const Box& g : paper)
        for (int e = 0; e < 4; ++e)
            best = std::min(best, SegmentGap(box.x[e], box.y[e], box.x[(e + 1) % 4],
                                             box.y[(e + 1) % 4], g.x0, g.y0, g.x1, g.y1));
    return best;
}

// How far (mm) the label's box stands from a glyph.
double GapToMark(const LabelBox& box, const Mark& mark) {
    return GapToPaperMark(box, MarkOnPaper(mark));
}

// The case's glyphs on the paper with their upright bounds, so that a value
// trying its places measures its gap only to the glyphs that could come as
// near as its own: a case with a thousand loads tries every place of every
// value against every glyph otherwise.
struct MarksOnPaper {
    struct Glyph {
        Mark paper;
        double x0, y0, x1, y1;  // bounds, mm
        double size;            // the largest coordinate, for the rounding
    };
    GraphicsWindow window;  // the mapping they were worked out for
    std::vector<Glyph> glyphs;
    // The glyphs by square cells of the paper that their bounds touch; a
    // glyph spanning many cells (or far off the paper) is kept apart and
    // looked at always.
    static constexpr double kCell = 10.0;
    static constexpr long long kMaxSpan = 16;
    std::unordered_map<long long, std::vector<int>> cells;
    std::vector<int> wide;
    mutable std::vector<unsigned> seen;
    mutable unsigned search = 0;

    static bool CellRange(double x0, double y0, double x1, double y1, long long& cx0,
                          long long& cy0, long long& cx1, long long& cy1) {
        if (!(std::fabs(x0) < 1e9 && std::fabs(x1) < 1e9 && std::fabs(y0) < 1e9 &&
              std::fabs(y1) < 1e9))
            return false;
        cx0 = static_cast<long long>(std::floor(x0 / kCell));
        cx1 = static_cast<long long>(std::floor(x1 / kCell));
        cy0 = static_cast<long long>(std::floor(y0 / kCell));
        cy1 = static_cast<long long>(std::floor(y1 / kCell));
        return cx1 - cx0 < kMaxSpan && cy1 - cy0 < kMaxSpan;
    }
    static long long Key(long long cx, long long cy) { return cy * 1000003LL + cx; }

    void Build(const std::vector<Mark>& marks) {
        window = CurrentGraphics.window;
        glyphs.clear();
        cells.clear();
        wide.clear();
        glyphs.reserve(marks.size());
        for (const Mark& m : marks) {
            Glyph g{MarkOnPaper(m), 1e300, 1e300, -1e300, -1e300, 0};
            for (const Box& b : g.paper) {
                g.x0 = std::min({g.x0, b.x0, b.x1}), g.x1 = std::max({g.x1, b.x0, b.x1});
                g.y0 = std::min({g.y0, b.y0, b.y1}), g.y1 = std::max({g.y1, b.y0, b.y1});
            }
            g.size = std::max({std::fabs(g.x0), std::fabs(g.x1), std::fabs(g.y0), std::fabs(g.y1)});
            const int index = static_cast<int>(glyphs.size());
            long long cx0, cy0, cx1, cy1;
            if (g.paper.empty()) {
                // Nothing to come near.
            } else if (CellRange(g.x0, g.y0, g.x1, g.y1, cx0, cy0, cx1, cy1)) {
                for (long long cy = cy0; cy <= cy1; ++cy)
                    for (long long cx = cx0; cx <= cx1; ++cx) cells[Key(cx, cy)].push_back(index);
            } else {
                wide.push_back(index);
            }
            glyphs.push_back(std::move(g));
        }
        seen.assign(glyphs.size(), 0);
        search = 0;
    }
    bool Current() const {
        const GraphicsWindow& w = CurrentGraphics.window;
        return w.mmPerUnitX == window.mmPerUnitX && w.mmPerUnitY == window.mmPerUnitY &&
               w.paperOriginX == window.paperOriginX && w.paperOriginY == window.paperOriginY &&
               w.worldOriginX == window.worldOriginX && w.worldOriginY == window.worldOriginY;
    }
    // Calls f(index) for every glyph whose bounds may lie within `reach` of
    // the rectangle (each at most once), until f returns true; returns
    // whether one did.
    template <typename F>
    bool AnyWithin(double x0, double y0, double x1, double y1, double reach, F f) const {
        long long cx0, cy0, cx1, cy1;
        if (!CellRange(x0 - reach, y0 - reach, x1 + reach, y1 + reach, cx0, cy0, cx1, cy1)) {
            for (std::size_t k = 0; k < glyphs.size(); ++k)
                if (f(static_cast<int>(k))) return true;
            return false;
        }
        for (int k : wide)
            if (f(k)) return true;
        if (++search == 0) {
            std::fill(seen.begin(), seen.end(), 0);
            search = 1;
        }
        for (long long cy = cy0; cy <= cy1; ++cy)
            for (long long cx = cx0; cx <= cx1; ++cx) {
                const auto it = cells.find(Key(cx, cy));
                if (it == cells.end()) continue;
                for (int k : it->second) {
                    if (seen[static_cast<std::size_t>(k)] == search) continue;
                    seen[static_cast<std::size_t>(k)] = search;
                    if (f(k)) return true;
                }
            }
        return false;
    }
};

bool SameMark(const Mark& a, const Mark& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::fabs(a[k].x0 - b[k].x0) + std::fabs(a[k].y0 - b[k].y0) +
                std::fabs(a[k].x1 - b[k].x1) + std::fabs(a[k].y1 - b[k].y1) >
            1e-9)
            return false;
    return true;
}

// Upright bounds on the paper (mm) and the largest coordinate among them.
struct PaperBounds {
    double x0, y0, x1, y1, size;
};
PaperBounds BoundsOfLabel(const LabelBox& box) {
    PaperBounds b{box.x[0], box.y[0], box.x[0], box.y[0], 0};
    for (int k = 1; k < 4; ++k) {
        b.x0 = std::min(b.x0, box.x[k]), b.x1 = std::max(b.x1, box.x[k]);
        b.y0 = std::min(b.y0, box.y[k]), b.y1 = std::max(b.y1, box.y[k]);
    }
    b.size = std::max({std::fabs(b.x0), std::fabs(b.x1), std::fabs(b.y0), std::fabs(b.y1)});
    return b;
}
// True when no point within a stands within `gap` of a point within b, with
// room for the rounding of a gap measured between the points: a segment
// whose bounds stand farther than a gap cannot be measured nearer.
bool FartherThan(const PaperBounds& a, double bx0, double by0, double bx1, double by1, double bsize,
                 double gap) {
    const double dx = std::max({0.0, bx0 - a.x1, a.x0 - bx1}),
                 dy = std::max({0.0, by0 - a.y1, a.y0 - by1});
    const double most = gap + 1e-6 + 1e-12 * std::max(a.size, bsize);
    return dx > most || dy > most || dx * dx + dy * dy > most * most;
}
bool FartherThan(const PaperBounds& a, const Box& g, double gap) {
    return FartherThan(
        a, std::min(g.x0, g.x1), std::min(g.y0, g.y1), std::max(g.x0, g.x1), std::max(g.y0, g.y1),
        std::max({std::fabs(g.x0), std::fabs(g.x1), std::fabs(g.y0), std::fabs(g.y1)}), gap);
}

// How far apart (mm) the bounds of a box and a segment stand, at least.
double BoundsGap(const PaperBounds& a, const Box& g) {
    const double dx = std::max({0.0, std::min(g.x0, g.x1) - a.x1, a.x0 - std::max(g.x0, g.x1)}),
                 dy = std::max({0.0, std::min(g.y0, g.y1) - a.y1, a.y0 - std::max(g.y0, g.y1)});
    return std::sqrt(dx * dx + dy * dy);
}

// GapToPaperMark, measuring the segments nearest by their bounds first and
// none whose bounds stand farther than the nearest measured so far (an
// arc's value is measured against its arc at every place it tries).
double NearestGap(const LabelBox& box, const PaperBounds& bounds, const Mark& paper) {
    thread_local std::vector<std::pair<double, const Box*>> order;
    order.clear();
    for (const Box& g : paper) order.push_back({BoundsGap(bounds, g), &g});
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    double best = 1e300;
    for (const auto& [low, g] : order) {
        if (best < 1e300 && FartherThan(bounds, *g, best)) continue;
        for (int e = 0; e < 4; ++e)
            best = std::min(best, SegmentGap(box.x[e], box.y[e], box.x[(e + 1) % 4],
                                             box.y[(e + 1) % 4], g->x0, g->y0, g->x1, g->y1));
    }
    return best;
}
// GapToPaperMark(box, paper) <= gap, measuring only the segments that could.
bool ComesWithin(const LabelBox& box, const PaperBounds& bounds, const Mark& paper, double gap) {
    for (const Box& g : paper) {
        if (FartherThan(bounds, g, gap)) continue;
        for (int e = 0; e < 4; ++e)
            if (SegmentGap(box.x[e], box.y[e], box.x[(e + 1) % 4], box.y[(e + 1) % 4], g.x0, g.y0,
                           g.x1, g.y1) <= gap)
                return true;
    }
    return false;
}

bool quickGlyphSearch = true;

// True when a member line other than the load's own comes as near the
// label as `gap` (mm), its distance to its own glyph; one running along
// the text, within a text height more: there the value reads as a load on
// that member (a floor's force value under the beam above it).
bool NearOtherMember(const LoadPen& p, const LabelBox& box, const PaperBounds& bounds, double gap) {
    if (!p.memberLines) return false;
    const std::vector<Box>& lines = *p.memberLines;
    const double tx = box.x[1] - box.x[0], ty = box.y[1] - box.y[0];
    auto near = [&](std::size_t k) {
        const Box& g = lines[k];
        if (FartherThan(bounds, g, gap + p.th)) return false;
        if (std::find(p.ownMembers.begin(), p.ownMembers.end(), static_cast<int>(k)) !=
            p.ownMembers.end())
            return false;
        const double gx = g.x1 - g.x0, gy = g.y1 - g.y0;
        const double lengths = std::hypot(tx, ty) * std::hypot(gx, gy);
        const bool along = lengths > 0 && std::fabs(tx * gy - ty * gx) < 0.5 * lengths;
        const double within = along ? gap + p.th : gap;
        for (int e = 0; e < 4; ++e)
            if (SegmentGap(box.x[e], box.y[e], box.x[(e + 1) % 4], box.y[(e + 1) % 4], g.x0, g.y0,
                           g.x1, g.y1) <= within)
                return true;
        return false;
    };
    if (quickGlyphSearch && p.memberGrid && p.memberGrid->Current())
        return p.memberGrid->AnyWithin(
            bounds.x0, bounds.y0, bounds.x1, bounds.y1, gap + p.th + 1.0 + 1e-9 * bounds.size,
            [&](int k) { return near(static_cast<std::size_t>(k) + 1); });
    for (std::size_t k = 1; k < lines.size(); ++k)
        if (near(k)) return true;
    return false;
}

// A value's own glyph and the line beyond it, on the paper once its case's
// glyphs are.
struct OwnGlyph {
    const Mark& mine;
    const Mark& line;
    bool onPaper = false;
    Mark minePaper, linePaper;
};

// True when the label at (x, y) stands nearer its own glyph than any other
// load's, by half a character more: a value nearer another arrow reads as
// that load's, and one on its own arrow's line but against the next arrow
// (the report's row of forces, each value's last digit on the next shaft)
// reads as neither.
bool NearestOwn(const LoadPen& p, OwnGlyph& own, TextAnchor anchor, double x, double y,
                const std::string& t) {
    const Mark& mine = own.mine;
    const LabelBox box = FigureLabelBox(anchor, WorldToMmX(x), WorldToMmY(y), t);
    const MarksOnPaper* paper = quickGlyphSearch ? p.paperMarks : nullptr;
    if (!paper || !paper->Current() || paper->glyphs.size() != p.marks->size()) {
        const double gap = std::min(GapToMark(box, mine), GapToMark(box, own.line));
        if (NearOtherMember(p, box, BoundsOfLabel(box), gap)) return false;
        for (const Mark& other : *p.marks)
            if (!SameMark(other, mine) && GapToMark(box, other) <= gap + p.tw / 2) return false;
        return true;
    }
    if (!own.onPaper) {
        own.minePaper = MarkOnPaper(mine);
        own.linePaper = MarkOnPaper(own.line);
        own.onPaper = true;
    }
    const PaperBounds bounds = BoundsOfLabel(box);
    const double gap =
        std::min(NearestGap(box, bounds, own.minePaper), NearestGap(box, bounds, own.linePaper));
    if (NearOtherMember(p, box, bounds, gap)) return false;
    // A glyph in a cell the box's bounds do not reach, widened by the gap
    // and more than the rounding, stands farther than the gap.
    const double clear = gap + p.tw / 2;
    const double reach = clear + 1.0 + 1e-9 * bounds.size;
    return !paper->AnyWithin(bounds.x0, bounds.y0, bounds.x1, bounds.y1, reach, [&](int k) {
        const MarksOnPaper::Glyph& g = paper->glyphs[static_cast<std::size_t>(k)];
        if (FartherThan(bounds, g.x0, g.y0, g.x1, g.y1, g.size, clear)) return false;
        return !SameMark((*p.marks)[static_cast<std::size_t>(k)], mine) &&
               ComesWithin(box, bounds, g.paper, clear);
    });
}

// A concentrated load's value, tried at `places` in turn: at each, along
// its member as far as it stays nearer its own glyph than any other load's,
// then round it among the places that do. `line` is the value's own too (a
// force's value on its shaft's line beyond a row of arrows), but not a
// glyph the other values keep from. While the case is drawn unseen the
// glyph is only gathered.
struct Place {
    TextAnchor anchor;
    Pt at;
};
void OwnLabel(const LoadPen& p, const std::vector<Place>& places, const std::string& t,
              double theta, const Mark& mine, const Mark& line = {}) {
    if (p.collect) p.collect->push_back(mine);
    if (!p.marks || p.marks->size() < 2 || places.empty() || !FigureLabelsActive()) {
        if (!places.empty()) PlainLabel(p, places[0].anchor, places[0].at, t, theta);
        return;
    }
    OwnGlyph own{mine, line};
    const double c = std::cos(theta), s = std::sin(theta);
    const double reach = kLabelReach * p.wh;
    // The steps the figure's placement takes along the member.
    const double step = 0.25 * std::fabs(MmLenToWorldX(p.th));
    for (const Place& place : places) {
        if (!NearestOwn(p, own, place.anchor, place.at.x, place.at.y, t)) continue;
        double ahead = reach, behind = reach;
        if (p.onMember) {
            const double along = (place.at.x - p.mx0) * c + (place.at.y - p.my0) * s;
            const double length = (p.mx1 - p.mx0) * c + (p.my1 - p.my0) * s;
            ahead = std::clamp(length - along, 0.0, reach);
            behind = std::clamp(along, 0.0, reach);
        }
        // Cut each way where the value would come nearer another glyph.
        auto cut = [&](double limit, double sign) {
            if (step <= 0) return 0.0;
            double ok = 0;
            for (double d = step; d <= limit + 1e-12; d += step) {
                if (!NearestOwn(p, own, place.anchor, place.at.x + sign * d * c,
                                place.at.y + sign * d * s, t))
                    break;
                ok = d;
            }
            return ok;
        };
        ahead = cut(ahead, 1);
        behind = cut(behind, -1);
        if (G_FigureLabel(place.anchor, place.at.x, place.at.y, t, c, s, ahead, behind,
                          LabelRank::Attempt))
            return;
    }
    // Round each place, among the spots still nearer its own glyph.
    for (const Place& place : places)
        for (const auto& [dx, dy] : NearbyShifts(p.wh / 2, p.wh / 2, 6))
            if (NearestOwn(p, own, place.anchor, place.at.x + dx, place.at.y + dy, t) &&
                G_FigureLabel(place.anchor, place.at.x + dx, place.at.y + dy, t, 0, 0, 0, 0,
                              LabelRank::Attempt))
                return;
    // Left out, and counted.
    G_FigureLabelGroup({{places[0].anchor, places[0].at.x, places[0].at.y, t}}, {},
                       LabelRank::Lesser);
}

void BlueArrow(const LoadPen& p, Pt at, double angle) {
    // The arrow is a filled shape, not lines the figure watches: while the
    // case is drawn unseen its shaft and head become obstacles, so that no
    // number or value (a member number, a column's end text) stands under
    // it.
    if (p.collect) {
        // Its outline as the device draws it: a shaft a pen width either
        // side of its line, a head two pen widths either side and six long
        // (the pen of width 2 is doubled on the preview's pages).
        const double w =
            std::fabs(DevLenToWorldX(CurrentGraphics.deviceKind == kDevicePreview ? 4 : 2));
        const double length = 7 * p.u, head = std::min(6 * w, length);
        const Pt tail = Along(at, angle, length), base = Along(at, angle, head);
        const double across = angle + kPi / 2;
        const Pt l0 = Along(tail, across, w), r0 = Along(tail, across, -w);
        const Pt l1 = Along(base, across, w), r1 = Along(base, across, -w);
        const Pt l2 = Along(base, across, 2 * w), r2 = Along(base, across, -2 * w);
        AddFigureObstacle(at.x, at.y, tail.x, tail.y);
        AddFigureObstacle(l0.x, l0.y, l1.x, l1.y);
        AddFigureObstacle(r0.x, r0.y, r1.x, r1.y);
        AddFigureObstacle(l0.x, l0.y, r0.x, r0.y);
        AddFigureObstacle(at.x, at.y, l2.x, l2.y);
        AddFigureObstacle(at.x, at.y, r2.x, r2.y);
        AddFigureObstacle(l2.x, l2.y, r2.x, r2.y);
    }
    G_SetLineColor(kBlue);
    G_SetFillColor(kBlue);
    G_SetLineWidth(2);
    G_PolyArrow(at.x, at.y, angle, 7 * p.u);
    G_SetLineColor(p.colour);
    G_SetLineWidth(1);
}

// A concentrated force: the blue arrow with its tip at the point and its
// shaft 7u long in direction `angle` (world, radians), and its value
// written upright where it cannot lie on the arrow: centred beyond the
// tail of an upright shaft, above the middle of a level one.
void ForceArrow(const LoadPen& p, Pt at, double angle, const std::string& t, double theta) {
    BlueArrow(p, at, angle);
    Font(p, 0);
    const double gap = 0.8 * p.u;
    if (std::fabs(std::cos(angle)) < 0.5) {
        const Pt tail = Along(at, angle, 7 * p.u);
        const bool up = std::sin(angle) > 0;
        // A distributed load's row where the value would stand would strike
        // it through: the value moves on along the shaft's line past it.
        const double half = TextWidthMm(t) / 2;
        double y = up ? tail.y + gap : tail.y - gap;
        for (std::size_t pass = 0; pass <= p.rows.size(); ++pass) {
            bool moved = false;
            for (const Box& b : p.rows) {
                const double lo = up ? y : y - p.wh, hi = up ? y + p.wh : y;
                if (b.x1 < tail.x - half || b.x0 > tail.x + half || b.y1 <= lo || b.y0 >= hi)
                    continue;
                y = up ? b.y1 + gap : b.y0 - gap;
                moved = true;
            }
            if (!moved) break;
        }
        // The value stands on the shaft's line: the glyph it keeps nearest
        // runs on to it.
        OwnLabel(p, {{up ? TextAnchor::BC : TextAnchor::TC, {tail.x, y}}}, t, theta,
                 {{at.x, at.y, tail.x, tail.y}}, {{tail.x, tail.y, tail.x, y}});
    } else {
        const Pt mid = Along(at, angle, 3.5 * p.u);
        const Pt tail = Along(at, angle, 7 * p.u);
        OwnLabel(p, {{TextAnchor::BC, {mid.x, mid.y + gap}}}, t, theta,
                 {{at.x, at.y, tail.x, tail.y}});
    }
}

// Arc below the point and one tick at the end that shows the turning sense.
void MomentGlyph(const LoadPen& p, Pt at, double m, const std::string& t, double labelY,
                 double theta) {
    const double u = p.u;
    G_SetLineWidth(2);
    G_Arc(at.x, at.y, 2.4 * u, -120 * kPi / 180, -40 * kPi / 180);
    Mark arc;
    for (int k = 0; k < 8; ++k) {
        const double a0 = (-120 + 10 * k) * kPi / 180, a1 = a0 + 10 * kPi / 180;
        arc.push_back({at.x + 2.4 * u * std::cos(a0), at.y + 2.4 * u * std::sin(a0),
                       at.x + 2.4 * u * std::cos(a1), at.y + 2.4 * u * std::sin(a1)});
    }
    // The arc is a line of the figure as the arrows are, though it is not
    // drawn as lines: no text (a member number) stands across it.
    for (const Box& g : arc) AddFigureObstacle(g.x0, g.y0, g.x1, g.y1);
    if (m <= 0)
        G_Line(at.x + u, at.y - 1.6 * u, at.x + 2.8 * u, at.y - 0.5 * u, 0, 1);
    else
        G_Line(at.x - 1.5 * u, at.y - 1.6 * u, at.x - 3.4 * u, at.y - 0.5 * u, 0, 1);
    G_SetLineWidth(1);
    Font(p, 0);
    // Beside the arc on the side of its tick, else under the arc, else on
    // its other side: a value moved along the member from beside the arc
    // stood under the next load's arrow.
    const Place left{TextAnchor::MR, {at.x - 4.9 * u, labelY}},
        right{TextAnchor::ML, {at.x + 4.9 * u, labelY}},
        under{TextAnchor::TC, {at.x, at.y - 2.4 * u - 0.5 * u}};
    if (m < 0)
        OwnLabel(p, {right, under, left}, t, theta, arc);
    else
        OwnLabel(p, {left, under, right}, t, theta, arc);
}

void DrawNodal(const FrameModel& model, const LoadRecord& r, const LoadPen& pen) {
    double x, y;
    if (GetNodeXYByNo(model, x, y, r.memberFrom) == 0) return;  // no such node: nothing to draw
    LoadPen p = pen;
    for (int i = 1; i <= CheckedCount(model.memberCount, kMaxMembers); ++i)
        if (model.members[i].nodeI == r.memberFrom || model.members[i].nodeJ == r.memberFrom)
            p.ownMembers.push_back(i);
    const Pt at{x, y};
    // A node has no member to move along: its labels move sideways.
    if (r.qI != 0) ForceArrow(p, at, r.qI > 0 ? kPi : 0.0, FormatStr("%.3f", r.qI), 0.0);
    if (r.qJ != 0)
        ForceArrow(p, at, r.qJ > 0 ? 1.5 * kPi : 0.5 * kPi, FormatStr("%.3f", r.qJ), 0.0);
    if (r.distI != 0) MomentGlyph(p, at, r.distI, FormatStr("%.3f", r.distI), y + 3 * p.u, 0.0);
}

// Arrow of a concentrated load along or across the member: tail 5u away
// in direction phi, head at S; label 6u out, never upside down.
void SlantArrow(const LoadPen& p, Pt s, double phi, const std::string& t, bool labelAtTail,
                double theta) {
    G_SetLineWidth(2);
    G_SetArrowSize(3);
    const Pt tail = Along(s, phi, 5 * p.u);
    G_ArrowLine(tail.x, tail.y, s.x, s.y, kArrowShaft | kArrowHeadSecond);
    G_SetLineWidth(1);
    const Mark shaft{{s.x, s.y, tail.x, tail.y}};
    if (labelAtTail) {
        // Beyond the tail along the arrow, on the same side of it, but
        // turned to read upright ("000.01" for a leftward 10.000).
        if (std::cos(phi) > -0.1) {
            Font(p, std::fmod(Deg(phi) + 720, 360));
            OwnLabel(p, {{TextAnchor::BL, tail}}, t, theta, shaft);
        } else {
            Font(p, std::fmod(Deg(phi) + 180 + 720, 360));
            OwnLabel(p, {{TextAnchor::TR, tail}}, t, theta, shaft);
        }
        return;
    }
    const Pt l = Along(s, phi, 6 * p.u);
    if (std::cos(phi) > -0.1) {
        Font(p, std::fmod(Deg(phi) + 720, 360));
        OwnLabel(p, {{TextAnchor::ML, l}}, t, theta, shaft);
    } else {
        Font(p, std::fmod(Deg(phi) + 180 + 720, 360));
        OwnLabel(p, {{TextAnchor::MR, l}}, t, theta, shaft);
    }
}

// Sign rule of the distributed loads 11 and 12: the larger end decides on
// which side the load is drawn; s = -1 when that end is negative.
int FlipToPositive(double& hI, double& hJ) {
    const bool negative = std::fabs(hI) >= std::fabs(hJ) ? hI < 0 : hJ < 0;
    if (!negative) return 1;
    hI = -hI;
    hJ = -hJ;
    return -1;
}

// Labels of the distributed loads 13 and 14, beside the arrows' tails and
// away from the member: above (outwardPositive) or below the tails when the
// arrows are vertical, right (outwardPositive) or left of them when they
// are level. Texts across the arrows are turned by 90 degrees, so that they
// never lie over the arrow row; the horizontal loads' values (`upright`)
// always stand upright, which keeps them clear of the row as well.
void TailLabels(const LoadPen& p, Pt a, Pt b, const std::string& ta, const std::string& tb,
                bool vertical, bool outwardPositive, double theta, bool upright) {
    const double angle = vertical ? 90 : 0;
    // A row whose tails lie on a slanting line would strike a value beside
    // it through (its minus sign merged with the line): the value goes to
    // the side of its anchor that the line does not pass.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double sigma = outwardPositive ? 1 : -1;
    const bool slanting = std::fabs(dx) > 1e-9 && std::fabs(dy) > 1e-9;
    const bool lineAhead = sigma * dx * dy > 0;  // the line crosses the text's side above/right
    auto put = [&](Pt at, const std::string& t) {
        Font(p, angle);
        TextAnchor anchor = outwardPositive ? TextAnchor::ML : TextAnchor::MR;
        if (slanting) {
            const bool top = vertical ? !lineAhead : lineAhead;
            anchor = outwardPositive ? (top ? TextAnchor::TL : TextAnchor::BL)
                                     : (top ? TextAnchor::TR : TextAnchor::BR);
        }
        Label(p, anchor, at, t, theta);
    };
    if (ta != tb) {
        put(a, ta);
        put(b, tb);
        return;
    }
    const Pt m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double len = Distance(a.x, a.y, b.x, b.y);
    Font(p, 0);
    if (len > TextWidthMm(ta) && (vertical || !upright)) {
        // Long enough: the value runs along the load line, outside it.
        if (vertical) {
            // Along the line of the tails, however it slants.
            Font(p, std::fmod(Deg(SafeAtan2(dy, dx)) + 720, 360));
            if (outwardPositive)
                Label(p, TextAnchor::BC, {m.x, m.y + 0.5 * p.u}, ta, theta);
            else
                Label(p, TextAnchor::TC, {m.x, m.y - 0.5 * p.u}, ta, theta);
        } else {
            // Turned upwards, the text's top lies on its right.
            Font(p, 90);
            if (outwardPositive)
                Label(p, TextAnchor::TC, {m.x + 0.5 * p.u, m.y}, ta, theta);
            else
                Label(p, TextAnchor::BC, {m.x - 0.5 * p.u, m.y}, ta, theta);
        }
    } else {
        put(m, ta);
    }
}

// A vertical distributed load on a member that is not vertical stands its
// arrow row this far (world y) off the member, on the side of its tails.
double RowShift(const LoadPen& p, double hI, double hJ) {
    return hI + hJ >= 0 ? -4 * p.u : 4 * p.u;
}

// What such a row covers: from its base line to the farthest of its tails
// and arrowheads.
Box VerticalRowBox(const LoadPen& p, Pt s, Pt e, double hI, double hJ) {
    const double shift = RowShift(p, hI, hJ);
    const double ys[4] = {s.y + shift, e.y + shift, s.y + shift - LoadArrowsReach(hI),
                          e.y + shift - LoadArrowsReach(hJ)};
    return {std::min(s.x, e.x), *std::min_element(ys, ys + 4), std::max(s.x, e.x),
            *std::max_element(ys, ys + 4)};
}

void AddRowObstacle(const LoadPen& p, Pt s, Pt e, double hI, double hJ) {
    const double shift = RowShift(p, hI, hJ);
    const double lo = std::min({0.0, -LoadArrowsReach(hI), -LoadArrowsReach(hJ)}),
                 hi = std::max({0.0, -LoadArrowsReach(hI), -LoadArrowsReach(hJ)});
    const double x[4] = {s.x, e.x, e.x, s.x};
    const double y[4] = {s.y + shift + lo, e.y + shift + lo, e.y + shift + hi, s.y + shift + hi};
    AddFigureObstacleQuad(x, y);
}

void DrawVerticalDistributed(const LoadRecord& r, const LoadPen& p, double theta, Pt s, Pt e,
                             double hI, double hJ) {
    const std::string tI = FormatStr("%.3f", r.qI), tJ = FormatStr("%.3f", r.qJ);
    std::string a = tI, b = tJ;
    if (std::fabs(std::cos(theta)) > 0.01) {
        if (s.x > e.x) {
            std::swap(s, e);
            std::swap(hI, hJ);
            std::swap(a, b);
        }
        // The arrow row stands 4u off the member, on the side of its tails.
        const double shift = RowShift(p, hI, hJ);
        s.y += shift;
        e.y += shift;
        G_LoadArrowsV(s.x, s.y, hI, e.x, e.y, hJ, p.ww);
        const bool up = hI + hJ < 0;  // tails above the member
        const double gap = (up ? 1 : -1) * 0.5 * p.u;
        // Beyond the tails, or the arrowheads where they reach farther.
        TailLabels(p, {s.x, s.y - LoadArrowsReach(hI) + gap},
                   {e.x, e.y - LoadArrowsReach(hJ) + gap}, a, b, true, up, theta, false);
        return;
    }
    // Vertical member: the load acts along it.
    const double side = s.y > e.y ? 1 : -1;
    G_MemberLoad(s.x + side * p.u, s.y, hI, e.x + side * p.u, e.y, hJ, p.ww, 0x11);
    const double out = side * (p.u + std::max(std::fabs(hI), std::fabs(hJ)) + 0.5 * p.u);
    TailLabels(p, {s.x + out, s.y}, {e.x + out, e.y}, a, b, false, side > 0, theta, false);
}

void DrawHorizontalDistributed(const LoadRecord& r, const LoadPen& p, double theta, Pt s, Pt e,
                               double hI, double hJ) {
    std::string a = FormatStr("%.3f", r.qI), b = FormatStr("%.3f", r.qJ);
    if (std::fabs(std::sin(theta)) > 0.01) {
        if (s.y > e.y) {
            std::swap(s, e);
            std::swap(hI, hJ);
            std::swap(a, b);
        }
        const double shift = hI + hJ >= 0 ? -4 * p.u : 4 * p.u;
        s.x += shift;
        e.x += shift;
        G_LoadArrowsH(s.x, s.y, hI, e.x, e.y, hJ, p.ww);
        const bool right = hI + hJ < 0;  // tails right of the member
        const double gap = (right ? 1 : -1) * 0.5 * p.u;
        TailLabels(p, {s.x - LoadArrowsReach(hI) + gap, s.y},
                   {e.x - LoadArrowsReach(hJ) + gap, e.y}, a, b, false, right, theta, true);
        return;
    }
    // Horizontal member: the load acts along it, drawn above or below.
    const double side = s.x < e.x ? 1 : -1;
    G_MemberLoad(s.x, s.y + side * p.u, hI, e.x, e.y + side * p.u, hJ, p.ww, 0x11);
    const double out = side * (p.u + std::max(std::fabs(hI), std::fabs(hJ)) + 0.5 * p.u);
    TailLabels(p, {s.x, s.y + out}, {e.x, e.y + out}, a, b, true, side > 0, theta, true);
}

// Where a member load stands: its start and end points, the middle of its
// span, its member's angle and its drawn heights at the two ends.
struct LoadPlace {
    Pt s, e, mid;
    Pt i, j;  // the ends of the member or run
    double theta = 0, hI = 0, hJ = 0;
};

// False for a load that is not drawn: on a missing member, or on a span
// shorter than 1 mm.
bool PlaceLoad(const FrameModel& model, const LoadRecord& r, double fullHeight, double maxLoad,
               LoadPlace& at) {
    int mi = FindMemberIndex(model, r.memberFrom);
    int mj = mi;
    if (r.memberTo != 0 && r.memberTo != r.memberFrom) {
        // A run goes from its lowest member number to its highest, whichever
        // way round it was typed, as the analysis takes it.
        const std::vector<int> run =
            RunSlots(model, std::min(r.memberFrom, r.memberTo), std::max(r.memberFrom, r.memberTo));
        if (run.empty()) return false;
        mi = run.front();
        mj = run.back();
    }
    if (mi <= 0 || mj <= 0) return false;
    double xi, yi, xj, yj, x2, y2, x3, y3;
    GetMemberEnds(model, xi, yi, xj, yj, mi);
    GetMemberEnds(model, x2, y2, x3, y3, mj);
    at.theta = SafeAtan2(yj - yi, xj - xi);
    const double span = Distance(xi, yi, x3, y3);
    if (span < 0.001) return false;
    at.s = {xi + (x3 - xi) * r.distI / span, yi + (y3 - yi) * r.distI / span};
    at.e = {x3 + (xi - x3) * r.distJ / span, y3 + (yi - y3) * r.distJ / span};
    at.mid = {(xi + x3) / 2, (yi + y3) / 2};
    at.i = {xi, yi};
    at.j = {x3, y3};
    at.hI = r.qI / maxLoad * fullHeight;
    at.hJ = r.qJ / maxLoad * fullHeight;
    return true;
}

// A temperature has no glyph: its value stands above the member's middle,
// or near it; where the loads' rows cover all of that (every load code on
// one member, at any zoom), near the member further along, nearest the
// middle first, short of its ends.
void TemperatureLabel(const LoadPen& p, const LoadPlace& at, const std::string& t) {
    const double reach = kLabelReach * p.wh;
    const double c = std::cos(at.theta), s = std::sin(at.theta);
    const double length = (at.j.x - at.i.x) * c + (at.j.y - at.i.y) * s;
    const double half = std::clamp(length / 2, 0.0, reach);
    if (G_FigureLabel(TextAnchor::BC, at.mid.x, at.mid.y, t, c, s, half, half, LabelRank::Attempt))
        return;
    for (const auto& [dx, dy] : NearbyShifts(p.wh / 2, p.wh / 2, 6))
        if (G_FigureLabel(TextAnchor::BC, at.mid.x + dx, at.mid.y + dy, t, 0, 0, 0, 0,
                          LabelRank::Attempt))
            return;
    const int steps = 20;
    const std::vector<std::pair<double, double>> round = NearbyShifts(p.wh / 2, p.wh / 2, 3);
    for (int k = 1; k < steps / 2; ++k)
        for (const double side : {-1.0, 1.0})
            for (const auto& [dx, dy] : round) {
                const double d = side * k * length / steps;
                const double x = at.mid.x + d * c + dx, y = at.mid.y + d * s + dy;
                if (G_FigureLabel(TextAnchor::BC, x, y, t, 0, 0, 0, 0, LabelRank::Attempt)) return;
            }
    G_FigureLabelGroup({{TextAnchor::BC, at.mid.x, at.mid.y, t}}, {}, LabelRank::Lesser);
}

void DrawOneLoad(FrameModel& model, const LoadRecord& r, const LoadPen& pen, double fullHeight,
                 double maxLoad) {
    if (r.code == kLoadNodal) {
        DrawNodal(model, r, pen);
        return;
    }
    LoadPlace at;
    if (!PlaceLoad(model, r, fullHeight, maxLoad, at)) return;
    LoadPen p = pen;
    p.onMember = true;
    p.ownMembers = r.memberTo != 0 && r.memberTo != r.memberFrom
                       ? RunSlots(model, std::min(r.memberFrom, r.memberTo),
                                  std::max(r.memberFrom, r.memberTo))
                       : std::vector<int>{FindMemberIndex(model, r.memberFrom)};
    p.mx0 = at.i.x, p.my0 = at.i.y, p.mx1 = at.j.x, p.my1 = at.j.y;
    const Pt s = at.s, e = at.e;
    const double theta = at.theta;
    double hI = at.hI, hJ = at.hJ;
    const std::string tI = FormatStr("%.3f", r.qI);
    const double u = p.u;
    switch (r.code) {
        case kLoadTemperature:
            Font(p, 0);
            TemperatureLabel(p, at, tI + "℃"_sj);
            break;
        case kLoadConcMoment:
            MomentGlyph(p, s, r.qI, tI, s.y, theta);
            break;
        case kLoadConcY:
            ForceArrow(p, s, r.qI >= 0 ? 1.5 * kPi : 0.5 * kPi, tI, theta);
            break;
        case kLoadConcX:
            ForceArrow(p, s, r.qI >= 0 ? kPi : 0.0, tI, theta);
            break;
        case kLoadConcPerp:
            SlantArrow(p, s, theta + kPi / 2 + (r.qI >= 0 ? kPi : 0), tI, false, theta);
            break;
        case kLoadConcAxial:
            SlantArrow(p, s, theta + kPi + (r.qI < 0 ? kPi : 0), tI, true, theta);
            break;
        case kLoadDistAxial: {
            const Pt a = Along(s, theta + kPi / 2, 2.2 * u), b = Along(e, theta + kPi / 2, 2.2 * u);
            const int sg = FlipToPositive(hI, hJ);
            G_SetArrowSize(0);
            G_LoadTrapezoid(a.x, a.y, hI, b.x, b.y, hJ, p.ww, 0x11);
            G_SetLineWidth(2);
            G_SetArrowSize(3);
            if (sg > 0)
                G_ArrowLine(a.x, a.y, b.x, b.y, kArrowShaft | kArrowHeadSecond);
            else
                G_ArrowLine(a.x, a.y, b.x, b.y, kArrowShaft | kArrowHeadFirst);
            G_SetLineWidth(1);
            PlaceLoadValueLabels(u, p.th, p.tw, theta, a.x, a.y, -std::fabs(hI), tI, b.x, b.y,
                                 -std::fabs(hJ), FormatStr("%.3f", r.qJ));
            break;
        }
        case kLoadDistPerp: {
            const int sg = FlipToPositive(hI, hJ);
            const Pt a = Along(s, theta - sg * kPi / 2, 2.2 * u),
                     b = Along(e, theta - sg * kPi / 2, 2.2 * u);
            G_SetArrowSize(1);
            // The row stands on the side the load comes from and its arrows
            // point the way it acts: +v for a positive load, the member's
            // local axis turned +90 degrees as the engine takes it.
            if (sg > 0)
                G_LoadTrapezoid(b.x, b.y, hJ, a.x, a.y, hI, p.ww, 0x11);
            else
                G_LoadTrapezoid(a.x, a.y, hI, b.x, b.y, hJ, p.ww, 0x11);
            PlaceLoadValueLabels(u, p.th, p.tw, theta, a.x, a.y, sg * hI, tI, b.x, b.y, sg * hJ,
                                 FormatStr("%.3f", r.qJ));
            break;
        }
        case kLoadDistY:
            DrawVerticalDistributed(r, p, theta, s, e, hI, hJ);
            break;
        case kLoadDistX:
            DrawHorizontalDistributed(r, p, theta, s, e, hI, hJ);
            break;
        default:
            break;  // other codes leave no mark
    }
}

// True when each member of the run goes on from the previous one's j end in
// the first one's direction: the run is then one straight span.
bool StraightRun(const FrameModel& model, const std::vector<int>& run) {
    double xi, yi, xj, yj;
    GetMemberEnds(model, xi, yi, xj, yj, run.front());
    const double theta = SafeAtan2(yj - yi, xj - xi);
    for (std::size_t k = 1; k < run.size(); ++k) {
        double ai, bi, aj, bj;
        GetMemberEnds(model, ai, bi, aj, bj, run[k]);
        const double t = SafeAtan2(bj - bi, aj - ai);
        if (Distance(xj, yj, ai, bi) > 0.001 || std::fabs(std::sin(t - theta)) > 1e-3 ||
            std::cos(t - theta) < 0)
            return false;
        xj = aj;
        yj = bj;
    }
    return true;
}

// The loads the figure draws for one load: the load itself on one member or
// on a straight run; on a run that bends or breaks off (the beams of two
// floors given as one range) the part the analysis puts on each member,
// each drawn on its own member. Drawn as one span from the first member's
// i end to the last one's j end, such a run's load would cross the frame.
std::vector<LoadRecord> LoadPartsToDraw(const FrameModel& model, const LoadRecord& r) {
    if (r.code == kLoadNodal || r.memberTo == 0 || r.memberTo == r.memberFrom) return {r};
    const std::vector<int> run =
        RunSlots(model, std::min(r.memberFrom, r.memberTo), std::max(r.memberFrom, r.memberTo));
    if (run.size() <= 1 || StraightRun(model, run)) return {r};
    double total = 0;
    for (const int t : run) total += model.members[t].length;
    const bool distributed = r.code >= kLoadDistAxial && r.code <= kLoadDistY;
    const bool concentrated = r.code >= kLoadConcAxial && r.code <= kLoadConcMoment;
    std::vector<LoadRecord> parts;
    double s = 0;  // where the member starts along the run (m)
    for (const int t : run) {
        const double len = model.members[t].length;
        LoadRecord part = r;
        part.memberFrom = model.members[t].no;
        part.memberTo = 0;
        if (distributed) {
            const double x2 = total - r.distJ;
            const double a = std::clamp(r.distI - s, 0.0, len);
            const double b = std::clamp(x2 - s, 0.0, len);
            if (b - a > 0.0001) {
                part.qI = static_cast<float>(Interpolate(r.distI, r.qI, x2, r.qJ, s + a));
                part.qJ = static_cast<float>(Interpolate(r.distI, r.qI, x2, r.qJ, s + b));
                part.distI = static_cast<float>(a);
                part.distJ = static_cast<float>(len - b);
                parts.push_back(part);
            }
        } else if (concentrated) {
            const double c = r.distI - s;
            if (c > -0.0001 && c < len + 0.0001) {
                part.distI = static_cast<float>(std::clamp(c, 0.0, len));
                parts.push_back(part);
                break;  // taken once, at its place along the run
            }
        } else {
            parts.push_back(part);
        }
        s += len;
    }
    return parts;
}

}  // namespace

namespace {

void LoadCaseFigure(FrameModel& model, int loadCaseIndex, int filter, double scale,
                    bool obstaclesOnly) {
    if (loadCaseIndex < 0 || loadCaseIndex > std::min(model.loadCaseCount, kMaxLoadCases)) return;
    LoadCase& lc = model.loadCases[loadCaseIndex];
    LoadPen p;
    p.u = G_IsScreen() ? DevLenToWorldX(6) : MmLenToWorldX(1);
    const double fullHeight = 5 * p.u * scale;
    lc.maxLoad = std::max(0.1f, lc.maxLoad);
    SetFigureTextSize(p.th, p.tw, p.wh, p.ww);
    TCanvas* c = G_GetCanvas();
    p.colour = c ? c->PenColor() : 0;
    const int count = CheckedCount(lc.count, kMaxLoads);
    // The rows of the whole case, also when only one load is drawn: the
    // chosen load is drawn over the case and its value stands where the
    // case put it.
    for (int k = 1; k <= count; ++k) {
        if (lc.loads[k].code != kLoadDistY || !NonZero(lc.loads[k])) continue;
        for (const LoadRecord& r : LoadPartsToDraw(model, lc.loads[k])) {
            LoadPlace at;
            if (!PlaceLoad(model, r, fullHeight, lc.maxLoad, at)) continue;
            if (std::fabs(std::cos(at.theta)) <= 0.01) continue;
            p.rows.push_back(VerticalRowBox(p, at.s, at.e, at.hI, at.hJ));
            // No value stands inside a row (between its arrows it read as
            // part of the load), whichever load it belongs to. The row is
            // kept as its own parallelogram: its upright bounds on an
            // inclined member covered every place beside the member, and
            // the other loads' values were left out.
            if (filter == 0) AddRowObstacle(p, at.s, at.e, at.hI, at.hJ);
        }
    }
    std::vector<Mark> marks;
    MarksOnPaper paperMarks;
    std::vector<Box> memberLines;
    MarksOnPaper memberGrid;
    // The concentrated loads first: their values have one place beside
    // their arrow or arc, where a distributed load's value may stand
    // anywhere along its row (a floor's -30.000 took the place above its
    // row, and the force's value at the middle of the beam went on up to
    // the beam above).
    auto drawAll = [&] {
        for (const bool concentrated : {true, false})
            for (int k = 1; k <= count; ++k) {
                if (filter != 0 && k != filter) continue;
                if (!NonZero(lc.loads[k])) continue;
                if (IsConcentrated(lc.loads[k].code) != concentrated) continue;
                for (const LoadRecord& r : LoadPartsToDraw(model, lc.loads[k])) {
                    if (!NonZero(r)) continue;
                    G_SetLineWidth(1);
                    G_SetArrowSize(0.5);
                    DrawOneLoad(model, r, p, fullHeight, lc.maxLoad);
                }
            }
    };
    if (filter == 0 && FigureLabelsActive()) {
        // Every load's lines are obstacles to every value: first drawn
        // unseen, without values, so that no value placed next crosses a
        // row or an arrow, whichever load it belongs to (a diagram value in
        // a row of arrows read as part of the load, "-20.000中央").
        p.collect = &marks;
        TCanvas* canvas = CurrentGraphics.canvas;
        const bool recording = PoolRecording;
        CurrentGraphics.canvas = nullptr;
        PoolRecording = false;
        SuppressFigureLabels(true);
        WatchFigureLines(true);
        drawAll();
        WatchFigureLines(false);
        SuppressFigureLabels(false);
        PoolRecording = recording;
        CurrentGraphics.canvas = canvas;
        p.collect = nullptr;
        p.marks = &marks;
        paperMarks.Build(marks);
        p.paperMarks = &paperMarks;
        memberLines.assign(1, Box{});
        std::vector<Mark> members;
        for (int i = 1; i <= CheckedCount(model.memberCount, kMaxMembers); ++i) {
            double xi, yi, xj, yj;
            GetMemberEnds(model, xi, yi, xj, yj, i);
            memberLines.push_back({WorldToMmX(xi), WorldToMmY(yi), WorldToMmX(xj), WorldToMmY(yj)});
            members.push_back({{xi, yi, xj, yj}});
        }
        p.memberLines = &memberLines;
        memberGrid.Build(members);
        p.memberGrid = &memberGrid;
    }
    if (obstaclesOnly) return;
    // The chosen load drawn again over its case: its values stand already,
    // and a second copy placed beside them would read as another load.
    const bool chosenAgain = filter != 0 && FigureLabelsActive();
    if (chosenAgain) SuppressFigureLabels(true);
    drawAll();
    if (chosenAgain) SuppressFigureLabels(false);
    G_SetLineColor(p.colour);
    G_SetLineWidth(1);
}

}  // namespace

bool LoadGlyphSearchQuick(bool on) {
    const bool was = quickGlyphSearch;
    quickGlyphSearch = on;
    return was;
}

void DrawLoadCase(FrameModel& model, int loadCaseIndex, int filter, double scale) {
    LoadCaseFigure(model, loadCaseIndex, filter, scale, false);
}

void AddLoadCaseObstacles(FrameModel& model, int loadCaseIndex, double scale) {
    if (FigureLabelsActive()) LoadCaseFigure(model, loadCaseIndex, 0, scale, true);
}

void PlaceLoadValueLabels(double u, double fontHeight, double fontWidth, double angle, double sx,
                          double sy, double startOffset, const std::string& startText, double ex,
                          double ey, double endOffset, const std::string& endText) {
    double deg = Deg(angle);
    if (deg < 0) deg += 360;
    const double half = u / 2;
    // Along the load, clear of the figure's other labels.
    // Along the load, within its own length: moved past its ends a value
    // reads as belonging to the next load or node.
    const double c = std::cos(angle), s = std::sin(angle);
    const double endAlong = (ex - sx) * c + (ey - sy) * s;
    const double lo = std::min(0.0, endAlong), hi = std::max(0.0, endAlong);
    auto label = [&](TextAnchor anchor, double x, double y, const std::string& t) {
        const double reach = kLabelReach * std::fabs(MmLenToWorldX(fontHeight));
        const double along = (x - sx) * c + (y - sy) * s;
        const double ahead = std::clamp(hi - along, 0.0, reach),
                     behind = std::clamp(along - lo, 0.0, reach);
        if (!G_FigureLabel(anchor, x, y, t, c, s, ahead, behind, LabelRank::Attempt))
            NearLabelWithin(anchor, x, y, t, std::fabs(MmLenToWorldY(fontHeight)), c, s, -behind,
                            ahead);
    };
    auto turned = [&](double x, double y, double offset, const std::string& t) {
        const double phi = deg + 90 + (offset >= 0 ? 180 : 0);
        const double r = phi * kPi / 180;
        const double px = x + (half + std::fabs(offset)) * std::cos(r);
        const double py = y + (half + std::fabs(offset)) * std::sin(r);
        if (std::cos(r) > -0.1) {
            SetFontMm(fontHeight, fontWidth, std::fmod(phi, 360), 0);
            label(TextAnchor::ML, px, py, t);
        } else {
            SetFontMm(fontHeight, fontWidth, std::fmod(phi + 180, 360), 0);
            label(TextAnchor::MR, px, py, t);
        }
    };
    if (startText != endText) {
        turned(sx, sy, startOffset, startText);
        turned(ex, ey, endOffset, endText);
        return;
    }
    const double mx = (sx + ex) / 2, my = (sy + ey) / 2;
    SetFontMm(fontHeight, fontWidth, 0, 0);
    if (TextWidthMm(startText) >= Distance(sx, sy, ex, ey)) {
        turned(mx, my, startOffset, startText);
        return;
    }
    const double phi = (deg + 90 + (startOffset >= 0 ? 180 : 0)) * kPi / 180;
    const double e = startOffset >= 0 ? u * fontHeight : 0.0;
    const double d = half + std::fabs(startOffset) + e;
    const double px = mx + d * std::cos(phi), py = my + d * std::sin(phi);
    if (std::cos(angle) <= -0.1) {
        SetFontMm(fontHeight, fontWidth, std::fmod(deg + 180, 360), 0);
        label(TextAnchor::TC, px, py, startText);
    } else {
        SetFontMm(fontHeight, fontWidth, deg, 0);
        label(TextAnchor::BC, px, py, startText);
    }
}

// ---------------------------------------------------------------------------
// Merge and pack

namespace {

int Mm(double metres) { return static_cast<int>(metres * 1000 + 0.1); }

struct MmLoad {
    int from, to;  // mm from the i end
};

MmLoad Range(const LoadRecord& r, int lengthMm) {
    return {Mm(r.distI), static_cast<int>(lengthMm - r.distJ * 1000 + 0.1)};
}

void SetRange(LoadRecord& r, int from, int to, int lengthMm) {
    r.distI = static_cast<float>(from * 0.001);
    r.distJ = static_cast<float>((lengthMm - to) * 0.001);
}

double ValueAt(const LoadRecord& r, MmLoad m, int at) {
    return Interpolate(m.from, r.qI, m.to, r.qJ, at);
}

// A nodal load may be a moment alone (held in distI).
bool NonZero(const LoadRecord& r) {
    return r.qI != 0 || r.qJ != 0 || (r.code == kLoadNodal && r.distI != 0);
}

// One merge step of loads i and j; true when something changed.
bool IsDistributed(int code) { return code >= kLoadDistAxial && code <= kLoadDistY; }

// Concentrated loads (forces and moments) act at a point and add up only
// with one of the same code at the same point: taken as a range to the
// member's end, a second force showed the sum of both, a value nobody gave.
bool MergeAtOnePoint(LoadCase& lc, int i, int j) {
    LoadRecord& a = lc.loads[i];
    LoadRecord& b = lc.loads[j];
    if (a.code < kLoadConcAxial || a.code > kLoadConcMoment) return false;
    if (!NonZero(a) || !NonZero(b) || Mm(a.distI) != Mm(b.distI)) return false;
    if (static_cast<double>(a.qI) * b.qI < 0) return false;
    a.qI += b.qI;
    b.qI = b.qJ = 0;
    return true;
}

bool MergePair(LoadCase& lc, int i, int j, int lengthMm) {
    LoadRecord& a = lc.loads[i];
    LoadRecord& b = lc.loads[j];
    if ((static_cast<double>(a.qI) + a.qJ) * (static_cast<double>(b.qI) + b.qJ) < 0) return false;
    if (!NonZero(a) || !NonZero(b)) return false;
    const MmLoad ra = Range(a, lengthMm), rb = Range(b, lengthMm);
    const int f = ra.from, g = ra.to, m = rb.from, o = rb.to;
    if (f >= g) {
        a.qI = a.qJ = 0;
        return false;
    }
    if (m >= o) {
        b.qI = b.qJ = 0;
        return false;
    }
    const bool room = lc.count < kMaxLoads;
    if (f == m && g == o) {
        a.qI += b.qI;
        a.qJ += b.qJ;
        b.qI = b.qJ = 0;
        return true;
    }
    if (f < m && o < g) {
        if (!room) return false;  // the cut needs one more load than the case holds
        const double am = ValueAt(a, ra, m), ao = ValueAt(a, ra, o);
        LoadRecord tail = a;
        SetRange(tail, o, g, lengthMm);
        tail.qI = static_cast<float>(ao);
        SetRange(a, f, m, lengthMm);
        a.qJ = static_cast<float>(am);
        b.qI = static_cast<float>(b.qI + am);
        b.qJ = static_cast<float>(b.qJ + ao);
        lc.loads[++lc.count] = tail;
        return true;
    }
    if (f == m && o < g) {
        const double ao = ValueAt(a, ra, o);
        const float oldEnd = a.qJ;
        SetRange(a, f, o, lengthMm);
        a.qI = a.qI + b.qI;
        a.qJ = static_cast<float>(b.qJ + ao);
        SetRange(b, o, g, lengthMm);
        b.qI = static_cast<float>(ao);
        b.qJ = oldEnd;
        return true;
    }
    if (f < m && g == o) {
        const double am = ValueAt(a, ra, m);
        const float oldEnd = a.qJ;
        SetRange(a, f, m, lengthMm);
        a.qJ = static_cast<float>(am);
        b.qI = static_cast<float>(b.qI + am);
        b.qJ = b.qJ + oldEnd;
        return true;
    }
    if (f < m && m < g && g < o) {
        if (!room) return false;
        const double am = ValueAt(a, ra, m), bg = ValueAt(b, rb, g);
        LoadRecord mid = a;
        SetRange(mid, m, g, lengthMm);
        mid.qI = static_cast<float>(b.qI + am);
        mid.qJ = static_cast<float>(a.qJ + bg);
        SetRange(a, f, m, lengthMm);
        a.qJ = static_cast<float>(am);
        SetRange(b, g, o, lengthMm);
        b.qI = static_cast<float>(bg);
        lc.loads[++lc.count] = mid;
        return true;
    }
    return false;  // the other arrangements are met in the other order
}

}  // namespace

void MergeOverlappingLoads(const FrameModel& model, LoadCase& lc) {
    lc.count = CheckedCount(lc.count, kMaxLoads);
    // Every change removes an overlap, so the passes end; the bound only
    // guards against a pathological case.
    for (int pass = 0; pass < 100000; ++pass) {
        bool changed = false;
        for (int i = 1; i <= lc.count; ++i) {
            if (lc.loads[i].memberTo != 0) continue;
            const int a = FindMemberIndex(model, lc.loads[i].memberFrom);
            if (a <= 0) continue;
            double xi, yi, xj, yj;
            GetMemberEnds(model, xi, yi, xj, yj, a);
            const double len =
                model.members[a].length > 0 ? model.members[a].length : Distance(xi, yi, xj, yj);
            const int lengthMm = Mm(len);
            for (int j = 1; j <= lc.count; ++j) {
                if (j == i) continue;
                const LoadRecord& b = lc.loads[j];
                if (b.memberTo != 0 || b.code != lc.loads[i].code ||
                    b.memberFrom != lc.loads[i].memberFrom)
                    continue;
                if (IsDistributed(b.code)) {
                    if (MergePair(lc, i, j, lengthMm)) changed = true;
                } else if (MergeAtOnePoint(lc, i, j)) {
                    changed = true;
                }
            }
        }
        if (!changed) break;
    }
    PackLoads(lc);
}

void PackLoads(LoadCase& lc) {
    const int count = CheckedCount(lc.count, kMaxLoads);
    int kept = 0;
    for (int k = 1; k <= count; ++k)
        if (NonZero(lc.loads[k])) lc.loads[++kept] = lc.loads[k];
    ZeroRowsBeyond(lc.loads, kept, count);
    lc.count = kept;
    auto key = [](const LoadRecord& r) {
        const double m = r.memberTo != 0 ? r.memberFrom * 1000.0 + r.memberTo : r.memberFrom;
        return m * 1000 + r.distI;
    };
    std::stable_sort(lc.loads + 1, lc.loads + 1 + kept,
                     [&](const LoadRecord& a, const LoadRecord& b) { return key(a) < key(b); });
}
