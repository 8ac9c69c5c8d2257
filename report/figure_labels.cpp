#include "report/figure_labels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/sjis_literal.h"
#include "report/graphics.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Boxes closer than this (mm) still count as apart: glyphs do not fill
// their cells to the edge.
constexpr double kTouching = 0.05;
// A label tries at most this many places on either side of its own, a
// quarter of a text height apart.
constexpr int kMaxSteps = 40;
constexpr double kStepHeights = 0.25;
// The same text anchored this close (mm) to a placed one says nothing new.
constexpr double kSamePlace = 0.3;
// Placed labels are found through a grid of square cells on the paper, so
// that a figure with thousands of values stays quick to draw.
constexpr double kCellMm = 8.0;

// The grid cells an upright rectangle touches, first to last each way.
struct CellRange {
    long long cx0, cx1, cy0, cy1;
};
CellRange CellsOf(double x0, double x1, double y0, double y1) {
    auto cell = [](double v) {
        return static_cast<long long>(std::floor(std::clamp(v, -1e9, 1e9) / kCellMm));
    };
    const long long cx0 = cell(x0), cy0 = cell(y0);
    // A box is a few mm; a damaged one spanning many cells is kept to a few.
    return {cx0, std::min(cell(x1), cx0 + 64), cy0, std::min(cell(y1), cy0 + 64)};
}
bool ShareCells(const CellRange& a, const CellRange& b) {
    return std::max(a.cx0, b.cx0) <= std::min(a.cx1, b.cx1) &&
           std::max(a.cy0, b.cy0) <= std::min(a.cy1, b.cy1);
}

// What the overlap test needs of a box, worked out once per box: a figure
// tries each placed label against many places of every new one.
struct BoxShape {
    double x0, x1, y0, y1;  // upright bounds
    CellRange cells;
    // The normals of the box's two edge directions and the box's own
    // extent along each; no axis where the edge has no length. Worked out
    // only when the bounds do not tell the boxes apart.
    bool axesDone = false;
    bool axis[2];
    double len[2], ax[2], ay[2], lo[2], hi[2];
};

struct PlacedLabel {
    LabelBox box;
    std::string text;
    double x, y;         // anchor point, paper mm
    bool fixed = false;  // a mark of the figure, not a value
    unsigned seen = 0;   // the last search that looked at it
    BoxShape shape{};
};

struct Segment {
    double x1, y1, x2, y2;  // paper mm
    // The unit normal, when the segment has a length.
    double length, nx, ny;
    int owner = 0;  // the member whose diagram drew it, 0 for none
};

struct RecentList {
    static constexpr int kSize = 8;
    int item[kSize] = {};
    int count = 0;
    // Puts i first.
    void Note(int i) {
        if (count > 0 && item[0] == i) return;
        int k = 0;
        while (k < count && item[k] != i) ++k;
        if (k == count) k = count < kSize ? count++ : kSize - 1;
        for (; k > 0; --k) item[k] = item[k - 1];
        item[0] = i;
    }
};

struct LabelState {
    bool active = false;
    bool suppressed = false;
    int leftOut = 0;
    double leadingReach = 0;  // mm, LimitLeadingLookRound
    bool endsClear = false;   // KeepLabelEndsClear
    // The part of the paper the reader sees (mm), when set: a label cut by
    // its edge reads as another number ("4.091" for "-14.091").
    bool viewSet = false;
    double viewX0 = 0, viewY0 = 0, viewX1 = 0, viewY1 = 0;
    // Bands out of the view inside it (mm, x0 x1 y0 y1).
    std::vector<std::array<double, 4>> viewHoles;
    std::vector<PlacedLabel> placed;
    std::unordered_map<long long, std::vector<int>> cells;
    unsigned search = 0;
    std::vector<Segment> segments;
    std::unordered_map<long long, std::vector<int>> segmentCells;
    // The cells of each segment, sorted.
    std::vector<std::vector<long long>> segmentKeys;
    // The last search that met each segment.
    std::vector<unsigned> segmentSeen;
    // What kept the last places tried from being free, latest first: the
    // next place, a step away, is most often kept by one of them.
    RecentList recentLabels, recentSegments;
    // The member whose lines are being added and whose values are being
    // placed, and the room (text heights) its values keep from the lines of
    // other members running along them.
    int owner = 0;
    double clearHeights = 0;
    void Clear() {
        owner = 0;
        clearHeights = 0;
        placed.clear();
        cells.clear();
        segments.clear();
        segmentCells.clear();
        segmentKeys.clear();
        segmentSeen.clear();
        recentLabels = recentSegments = RecentList{};
    }
};

// The grid cells (as keys) that the upright rectangle touches.
template <typename F>
void ForCells(double x0, double x1, double y0, double y1, F f) {
    const CellRange r = CellsOf(x0, x1, y0, y1);
    for (long long cy = r.cy0; cy <= r.cy1; ++cy)
        for (long long cx = r.cx0; cx <= r.cx1; ++cx) f(cy * 1000003LL + cx);
}
// The grid cells (as keys) that the box's bounding rectangle touches.
template <typename F>
void ForCells(const LabelBox& b, F f) {
    ForCells(std::min({b.x[0], b.x[1], b.x[2], b.x[3]}), std::max({b.x[0], b.x[1], b.x[2], b.x[3]}),
             std::min({b.y[0], b.y[1], b.y[2], b.y[3]}), std::max({b.y[0], b.y[1], b.y[2], b.y[3]}),
             f);
}
LabelState& Labels() {
    static LabelState state;
    return state;
}

// Each segment listed in grid cell `key` that search `search` has not met
// yet, marked met; f(i) returns false to stop the cell.
template <typename F>
void ForNewSegmentsInCell(LabelState& state, unsigned search, long long key, F f) {
    const auto it = state.segmentCells.find(key);
    if (it == state.segmentCells.end()) return;
    for (int i : it->second) {
        unsigned& seen = state.segmentSeen[static_cast<std::size_t>(i)];
        if (seen == search) continue;
        seen = search;
        if (!f(i)) return;
    }
}

bool IsEmpty(const LabelBox& b) { return b.x[0] == b.x[2] && b.y[0] == b.y[2]; }

// The interval a box covers when projected onto the axis (ax, ay).
void Project(const LabelBox& b, double ax, double ay, double& lo, double& hi) {
    lo = hi = b.x[0] * ax + b.y[0] * ay;
    for (int k = 1; k < 4; ++k) {
        const double p = b.x[k] * ax + b.y[k] * ay;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
}

BoxShape BoundsOf(const LabelBox& b) {
    BoxShape g{};
    g.x0 = std::min({b.x[0], b.x[1], b.x[2], b.x[3]});
    g.x1 = std::max({b.x[0], b.x[1], b.x[2], b.x[3]});
    g.y0 = std::min({b.y[0], b.y[1], b.y[2], b.y[3]});
    g.y1 = std::max({b.y[0], b.y[1], b.y[2], b.y[3]});
    g.cells = CellsOf(g.x0, g.x1, g.y0, g.y1);
    return g;
}

void AddAxes(const LabelBox& b, BoxShape& g) {
    if (g.axesDone) return;
    g.axesDone = true;
    for (int e = 0; e < 2; ++e) {
        const double ex = b.x[e + 1] - b.x[e], ey = b.y[e + 1] - b.y[e];
        const double len = std::hypot(ex, ey);
        g.len[e] = len;
        g.axis[e] = !(len <= 0);
        if (!g.axis[e]) continue;
        g.ax[e] = -ey / len, g.ay[e] = ex / len;
        Project(b, g.ax[e], g.ay[e], g.lo[e], g.hi[e]);
    }
}

BoxShape ShapeOf(const LabelBox& b) {
    BoxShape g = BoundsOf(b);
    AddAxes(b, g);
    return g;
}

// How far (mm) half the blank a label keeps at either end of its text
// reaches along the axis (ax, ay): the room another label's side keeps
// from its end.
double HalfBlankOn(const LabelBox& b, double ax, double ay) {
    if (b.along <= 0) return 0;
    const double ux = b.x[1] - b.x[0], uy = b.y[1] - b.y[0], ul = std::hypot(ux, uy);
    return ul > 0 ? 0.5 * b.along * std::fabs(ux * ax + uy * ay) / ul : 0.0;
}

// True when an edge normal of a separates the boxes.
bool SeparatedOnShape(const LabelBox& a, const BoxShape& ga, const LabelBox& b) {
    for (int e = 0; e < 2; ++e) {
        // The box's two edge directions; their normals are the axes. Along
        // a's text (e = 1) its clear space must lie between the boxes;
        // across it, the room b keeps at its ends where b's text runs that
        // way: an upright value whose end met the side of a level one read
        // as one number, "-1.908-11.691". With the glyphs' own margins that
        // leaves a blank between them.
        if (!ga.axis[e]) continue;
        double blo, bhi;
        Project(b, ga.ax[e], ga.ay[e], blo, bhi);
        const double blank = std::max(e == 1 ? a.along : 0.0, HalfBlankOn(b, ga.ax[e], ga.ay[e]));
        const double gap = std::max(blank - kTouching, 0.0);
        if (ga.hi[e] + gap <= blo + kTouching || bhi + gap <= ga.lo[e] + kTouching) return true;
    }
    return false;
}

// LabelBoxesOverlap over the boxes' shapes.
// a's axes are worked out on first need.
bool ShapesOverlap(const LabelBox& a, BoxShape& ga, const LabelBox& b, const BoxShape& gb) {
    if (IsEmpty(a) || IsEmpty(b)) return false;
    const double pad = std::max(a.along, b.along) + kTouching;
    if (ga.x1 + pad < gb.x0 || gb.x1 + pad < ga.x0) return false;
    if (ga.y1 + pad < gb.y0 || gb.y1 + pad < ga.y0) return false;
    AddAxes(a, ga);
    return !SeparatedOnShape(a, ga, b) && !SeparatedOnShape(b, gb, a);
}

void Centre(const LabelBox& b, double& x, double& y) {
    x = (b.x[0] + b.x[2]) * 0.5;
    y = (b.y[0] + b.y[2]) * 0.5;
}

// True when `test` holds for a placed label near the box (in a grid cell
// the box touches; a label may be seen more than once).
template <typename F>
bool AnyNear(double x0, double x1, double y0, double y1, F test) {
    LabelState& state = Labels();
    bool found = false;
    // Each label once, though it lies in several of the cells.
    const unsigned search = ++state.search;
    ForCells(x0, x1, y0, y1, [&](long long key) {
        if (found) return;
        const auto it = state.cells.find(key);
        if (it == state.cells.end()) return;
        for (int i : it->second) {
            PlacedLabel& other = state.placed[static_cast<std::size_t>(i)];
            if (other.seen == search) continue;
            other.seen = search;
            if (test(other)) {
                found = true;
                return;
            }
        }
    });
    return found;
}
template <typename F>
bool AnyNear(const LabelBox& b, F test) {
    return AnyNear(std::min({b.x[0], b.x[1], b.x[2], b.x[3]}),
                   std::max({b.x[0], b.x[1], b.x[2], b.x[3]}),
                   std::min({b.y[0], b.y[1], b.y[2], b.y[3]}),
                   std::max({b.y[0], b.y[1], b.y[2], b.y[3]}), test);
}

// The upright rectangle around two boxes.
LabelBox Around(const LabelBox& a, const LabelBox& b) {
    double x0 = a.x[0], x1 = a.x[0], y0 = a.y[0], y1 = a.y[0];
    for (const LabelBox* p : {&a, &b})
        for (int k = 0; k < 4; ++k) {
            x0 = std::min(x0, p->x[k]), x1 = std::max(x1, p->x[k]);
            y0 = std::min(y0, p->y[k]), y1 = std::max(y1, p->y[k]);
        }
    return LabelBox{{x0, x1, x1, x0}, {y0, y0, y1, y1}};
}

// The box with half a character of room at either end of the text (and a
// little above and below), for the figure's own marks: a value that meets
// the node number "2" end to end reads "30.0002". Between two values the
// blank each label keeps along its text (`along`) does the same.
LabelBox WithRoom(LabelBox box) {
    const double ux = box.x[1] - box.x[0], uy = box.y[1] - box.y[0];
    const double vx = box.x[3] - box.x[0], vy = box.y[3] - box.y[0];
    const double ul = std::hypot(ux, uy), vl = std::hypot(vx, vy);
    if (ul <= 0 || vl <= 0) return box;
    const double du = 0.5 * CurrentFont.width, dv = 0.1 * CurrentFont.height;
    const double su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        box.x[k] += su[k] * du * ux / ul + sv[k] * dv * vx / vl;
        box.y[k] += su[k] * du * uy / ul + sv[k] * dv * vy / vl;
    }
    return box;
}

// The inked part of a label's box and its extent across its two edges,
// worked out once for all the lines near it (SegmentCrossesLabel).
struct InkShape {
    LabelBox ink;
    double ax[2], ay[2], lo[2], hi[2];
};

bool InkOf(const LabelBox& box, InkShape& shape) {
    if (IsEmpty(box)) return false;
    // The inked part: glyphs keep a little of their cell free on every
    // side, so a line along the edge of a text leaves it readable.
    LabelBox& ink = shape.ink;
    ink = box;
    const double ux = box.x[1] - box.x[0], uy = box.y[1] - box.y[0];
    const double vx = box.x[3] - box.x[0], vy = box.y[3] - box.y[0];
    const double ul = std::hypot(ux, uy), vl = std::hypot(vx, vy);
    if (ul <= 0 || vl <= 0) return false;
    // With the ends kept clear a line keeps off the whole cell across the
    // text too: along the tops of the digits it crowds them.
    const double du = std::min(0.2 * CurrentFont.width, 0.25 * ul),
                 dv = Labels().endsClear ? 0.0 : std::min(0.15 * CurrentFont.height, 0.25 * vl);
    const double su[4] = {1, -1, -1, 1}, sv[4] = {1, 1, -1, -1};
    for (int k = 0; k < 4; ++k) {
        ink.x[k] += su[k] * du * ux / ul + sv[k] * dv * vx / vl;
        ink.y[k] += su[k] * du * uy / ul + sv[k] * dv * vy / vl;
    }
    shape.ax[0] = -uy / ul, shape.ay[0] = ux / ul;
    shape.ax[1] = -vy / vl, shape.ay[1] = vx / vl;
    for (int e = 0; e < 2; ++e) Project(ink, shape.ax[e], shape.ay[e], shape.lo[e], shape.hi[e]);
    return true;
}

// Separating axes: the box's two edge normals and the segment's normal.
bool SegmentCrossesInk(const InkShape& shape, const Segment& g) {
    for (int e = 0; e < 2; ++e) {
        const double p = g.x1 * shape.ax[e] + g.y1 * shape.ay[e],
                     q = g.x2 * shape.ax[e] + g.y2 * shape.ay[e];
        if (std::max(p, q) <= shape.lo[e] || std::min(p, q) >= shape.hi[e]) return false;
    }
    if (g.length > 0) {
        double lo, hi;
        Project(shape.ink, g.nx, g.ny, lo, hi);
        const double p = g.x1 * g.nx + g.y1 * g.ny, q = g.x2 * g.nx + g.y2 * g.ny;
        if (std::max(p, q) <= lo || std::min(p, q) >= hi) return false;
    }
    return true;
}

Segment MakeSegment(double x1, double y1, double x2, double y2) {
    Segment g{x1, y1, x2, y2, 0, 0, 0};
    g.length = std::hypot(x2 - x1, y2 - y1);
    if (g.length > 0) g.nx = -(y2 - y1) / g.length, g.ny = (x2 - x1) / g.length;
    return g;
}

// True when a line of the figure runs through the inked part of the box.
bool CrossedByLine(const LabelBox& box, const BoxShape& bounds) {
    LabelState& state = Labels();
    if (state.segments.empty()) return false;
    InkShape shape;
    if (!InkOf(box, shape)) return false;
    // The lines across the last places first, where the search below would
    // meet them: in a cell of the box.
    for (int r = 0; r < state.recentSegments.count; ++r) {
        const int i = state.recentSegments.item[r];
        if (!SegmentCrossesInk(shape, state.segments[static_cast<std::size_t>(i)])) continue;
        const std::vector<long long>& keys = state.segmentKeys[static_cast<std::size_t>(i)];
        bool near = false;
        ForCells(bounds.x0, bounds.x1, bounds.y0, bounds.y1, [&](long long key) {
            near = near || std::binary_search(keys.begin(), keys.end(), key);
        });
        if (near) {
            state.recentSegments.Note(i);
            return true;
        }
    }
    bool found = false;
    ForCells(bounds.x0, bounds.x1, bounds.y0, bounds.y1, [&](long long key) {
        if (found) return;
        const auto it = state.segmentCells.find(key);
        if (it == state.segmentCells.end()) return;
        for (int i : it->second) {
            if (SegmentCrossesInk(shape, state.segments[static_cast<std::size_t>(i)])) {
                state.recentSegments.Note(i);
                found = true;
                return;
            }
        }
    });
    return found;
}

// True when the box, with the blank it keeps, covers a placed label (marks
// are placed with their room).
bool Covers(const LabelBox& box, BoxShape& shape) {
    LabelState& state = Labels();
    // The labels in the way of the last places first; each counts only
    // where the search below would meet it, in a cell both touch.
    for (int r = 0; r < state.recentLabels.count; ++r) {
        const int i = state.recentLabels.item[r];
        const PlacedLabel& other = state.placed[static_cast<std::size_t>(i)];
        if (ShareCells(shape.cells, other.shape.cells) &&
            ShapesOverlap(box, shape, other.box, other.shape)) {
            state.recentLabels.Note(i);
            return true;
        }
    }
    return AnyNear(shape.x0, shape.x1, shape.y0, shape.y1, [&](const PlacedLabel& other) {
        if (!ShapesOverlap(box, shape, other.box, other.shape)) return false;
        state.recentLabels.Note(static_cast<int>(&other - state.placed.data()));
        return true;
    });
}

// True when the box lies wholly in the part of the figure the reader sees
// (or no such part is set).
bool InView(const LabelBox& box) {
    const LabelState& state = Labels();
    if (!state.viewSet) return true;
    for (int k = 0; k < 4; ++k)
        if (box.x[k] < state.viewX0 || box.x[k] > state.viewX1 || box.y[k] < state.viewY0 ||
            box.y[k] > state.viewY1)
            return false;
    if (state.viewHoles.empty()) return true;
    const BoxShape b = BoundsOf(box);
    for (const auto& h : state.viewHoles)
        if (b.x1 > h[0] && b.x0 < h[1] && b.y1 > h[2] && b.y0 < h[3]) return false;
    return true;
}

// True when no part of the box can be seen: such a label is off the view,
// not left out (the reader pans to it), and is not looked for a place.
bool OutOfView(const LabelBox& box) {
    const LabelState& state = Labels();
    if (!state.viewSet) return false;
    const BoxShape b = BoundsOf(box);
    return b.x1 < state.viewX0 || b.x0 > state.viewX1 || b.y1 < state.viewY0 || b.y0 > state.viewY1;
}

// The paper move (mm) that brings the box wholly into view; false when it
// is larger than the view.
bool IntoView(const LabelBox& box, double& dx, double& dy) {
    const LabelState& state = Labels();
    dx = dy = 0;
    if (!state.viewSet) return true;
    const BoxShape b = BoundsOf(box);
    if (b.x1 - b.x0 > state.viewX1 - state.viewX0 || b.y1 - b.y0 > state.viewY1 - state.viewY0)
        return false;
    if (b.x0 < state.viewX0) dx = state.viewX0 - b.x0;
    if (b.x1 > state.viewX1) dx = state.viewX1 - b.x1;
    if (b.y0 < state.viewY0) dy = state.viewY0 - b.y0;
    if (b.y1 > state.viewY1) dy = state.viewY1 - b.y1;
    // Below a band out of the view that it would stand in.
    for (const auto& h : state.viewHoles)
        if (b.x1 + dx > h[0] && b.x0 + dx < h[1] && b.y1 + dy > h[2] && b.y0 + dy < h[3])
            dy = h[3] - b.y0;
    return b.y1 + dy <= state.viewY1;
}

// True when a line of another member runs along the text (within 30
// degrees of it) beside it, nearer than the owner's room: there the value
// reads as that member's. Only the lines in the cells round the box are
// looked at.
bool AlongOtherMember(const LabelBox& box, const BoxShape& bounds) {
    LabelState& state = Labels();
    if (state.owner == 0 || state.clearHeights <= 0 || state.segments.empty()) return false;
    const double clear = state.clearHeights * CurrentFont.height;
    const double ux = box.x[1] - box.x[0], uy = box.y[1] - box.y[0];
    const double vx = box.x[3] - box.x[0], vy = box.y[3] - box.y[0];
    const double ul = std::hypot(ux, uy), vl = std::hypot(vx, vy);
    if (!(ul > 0) || !(vl > 0)) return false;
    state.segmentSeen.resize(state.segments.size(), 0);
    const unsigned search = ++state.search;
    bool found = false;
    ForCells(bounds.x0 - clear, bounds.x1 + clear, bounds.y0 - clear, bounds.y1 + clear,
             [&](long long key) {
                 if (found) return;
                 ForNewSegmentsInCell(state, search, key, [&](int i) {
                     const Segment& g = state.segments[static_cast<std::size_t>(i)];
                     if (g.owner == 0 || g.owner == state.owner || !(g.length > 0)) return true;
                     // The normal against the text's direction: the sine of
                     // the angle between them.
                     if (std::fabs(g.nx * ux + g.ny * uy) / ul >= 0.5) return true;
                     // The segment in the text's frame: u along, v across.
                     double au = ((g.x1 - box.x[0]) * ux + (g.y1 - box.y[0]) * uy) / ul,
                            av = ((g.x1 - box.x[0]) * vx + (g.y1 - box.y[0]) * vy) / vl,
                            bu = ((g.x2 - box.x[0]) * ux + (g.y2 - box.y[0]) * uy) / ul,
                            bv = ((g.x2 - box.x[0]) * vx + (g.y2 - box.y[0]) * vy) / vl;
                     if (au > bu) std::swap(au, bu), std::swap(av, bv);
                     const double lo = std::max(au, 0.0), hi = std::min(bu, ul);
                     if (!(hi > lo)) return true;
                     auto vAt = [&](double u) {
                         return bu > au ? av + (bv - av) * (u - au) / (bu - au) : av;
                     };
                     const double v0 = vAt(lo), v1 = vAt(hi);
                     if (std::max(v0, v1) > -clear && std::min(v0, v1) < vl + clear) {
                         found = true;
                         return false;
                     }
                     return true;
                 });
             });
    return found;
}

// The distance (mm) between the box and the segment; 0 where they meet.
double BoxToSegment(const LabelBox& box, const Segment& g) {
    auto toSegment = [](double px, double py, double x1, double y1, double x2, double y2) {
        const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / l2, 0.0, 1.0) : 0;
        return std::hypot(px - x1 - t * dx, py - y1 - t * dy);
    };
    // Inside: the segment's first point on the inner side of every edge.
    bool inside = true;
    double turn = 0;
    for (int k = 0; k < 4 && inside; ++k) {
        const int n = (k + 1) % 4;
        const double c =
            (box.x[n] - box.x[k]) * (g.y1 - box.y[k]) - (box.y[n] - box.y[k]) * (g.x1 - box.x[k]);
        if (turn == 0) turn = c;
        inside = c * turn >= 0;
    }
    if (inside) return 0;
    double d = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        // Edges that cross the segment.
        const double ex = box.x[n] - box.x[k], ey = box.y[n] - box.y[k];
        const double gx = g.x2 - g.x1, gy = g.y2 - g.y1;
        const double den = ex * gy - ey * gx;
        if (den != 0) {
            const double s = ((g.x1 - box.x[k]) * gy - (g.y1 - box.y[k]) * gx) / den,
                         t = ((g.x1 - box.x[k]) * ey - (g.y1 - box.y[k]) * ex) / den;
            if (s >= 0 && s <= 1 && t >= 0 && t <= 1) return 0;
        }
        d = std::min({d, toSegment(box.x[k], box.y[k], g.x1, g.y1, g.x2, g.y2),
                      toSegment(g.x1, g.y1, box.x[k], box.y[k], box.x[n], box.y[n]),
                      toSegment(g.x2, g.y2, box.x[k], box.y[k], box.x[n], box.y[n])});
    }
    return d;
}

// True when a line of another member's diagram (its member line, curve or
// ticks) lies nearer the box than every line of the owner's own: there the
// value reads as that member's (a floor beam's end value looking round its
// taken place stood over the roof, beside the roof beam's own values). The
// cells are looked at ring by ring round the box until the nearest line is
// known; nothing within a few cells either way leaves the place as it is,
// another member's line there with none of the owner's refuses it.
bool NearerOtherMember(const LabelBox& box, const BoxShape& bounds) {
    LabelState& state = Labels();
    if (state.owner == 0 || state.clearHeights <= 0 || state.segments.empty()) return false;
    constexpr int kRings = 6;
    state.segmentSeen.resize(state.segments.size(), 0);
    const unsigned search = ++state.search;
    const double inf = std::numeric_limits<double>::infinity();
    double own = inf, other = inf;
    const CellRange c = bounds.cells;
    auto visit = [&](long long cx, long long cy) {
        ForNewSegmentsInCell(state, search, cy * 1000003LL + cx, [&](int i) {
            const Segment& g = state.segments[static_cast<std::size_t>(i)];
            if (g.owner == 0) return true;
            double& best = g.owner == state.owner ? own : other;
            best = std::min(best, BoxToSegment(box, g));
            return true;
        });
    };
    for (int r = 0; r <= kRings; ++r) {
        for (long long cy = c.cy0 - r; cy <= c.cy1 + r; ++cy) {
            const bool edgeRow = cy == c.cy0 - r || cy == c.cy1 + r;
            for (long long cx = c.cx0 - r; cx <= c.cx1 + r;
                 cx += edgeRow || r == 0 ? 1 : c.cx1 - c.cx0 + 2 * r)
                visit(cx, cy);
        }
        // A line not met yet lies at least r cells away.
        if (std::min(own, other) <= kCellMm * r) break;
    }
    // A hair's difference is the joint both members meet at.
    return other + kTouching < own;
}

// A place is free when it lies wholly in view, covers no placed label, no
// line runs through it and no other member's line runs along it close by
// or lies nearer it than its own member's; `besideOther` tells a place
// refused for another member's lines alone.
bool Free(const LabelBox& box, bool* besideOther = nullptr) {
    if (!InView(box)) return false;
    BoxShape shape = BoundsOf(box);
    if (Covers(box, shape) || CrossedByLine(box, shape)) return false;
    if (!AlongOtherMember(box, shape) && !NearerOtherMember(box, shape)) return true;
    if (besideOther) *besideOther = true;
    return false;
}

// A mark keeps its room from the labels; lines may pass by that room.
bool FreeMark(const LabelBox& box) {
    if (!InView(box)) return false;
    const LabelBox room = WithRoom(box);
    BoxShape roomShape = BoundsOf(room);
    return !Covers(room, roomShape) && !CrossedByLine(box, BoundsOf(box));
}

// The figure's labels are values and names: drawn byte for byte.
void Draw(TextAnchor anchor, double x, double y, const std::string& text) {
    G_TextAnchoredLiteral(anchor, x, y, text);
}

void Remember(const PlacedLabel& label) {
    LabelState& state = Labels();
    const int index = static_cast<int>(state.placed.size());
    state.placed.push_back(label);
    PlacedLabel& placed = state.placed.back();
    placed.shape = ShapeOf(placed.box);
    ForCells(placed.shape.x0, placed.shape.x1, placed.shape.y0, placed.shape.y1,
             [&](long long key) { state.cells[key].push_back(index); });
}

// True when moving a label from `from` to `to` (paper direction (ax, ay))
// would carry it past a placed label standing in its way: the values would
// then read in the wrong order along the member.
bool JumpsOver(const LabelBox& from, const LabelBox& to, double ax, double ay) {
    double fx, fy, tx, ty;
    Centre(from, fx, fy);
    Centre(to, tx, ty);
    const double a0 = fx * ax + fy * ay, a1 = tx * ax + ty * ay;
    double lo, hi;
    Project(from, -ay, ax, lo, hi);  // the lane the label moves in
    return AnyNear(Around(from, to), [&](const PlacedLabel& other) {
        if (other.fixed) return false;  // values keep their order among values only
        double cx, cy;
        Centre(other.box, cx, cy);
        const double c = cx * ax + cy * ay;
        if ((c - a0) * (c - a1) >= 0) return false;  // not between
        double olo, ohi;
        Project(other.box, -ay, ax, olo, ohi);
        return ohi > lo + kTouching && hi > olo + kTouching;
    });
}

// --- The look round ---------------------------------------------------------
//
// A governing label that finds no free place along its member looks round
// its place (a grid of places, then places along its own text), and in a
// crowded figure nearly all of them are taken. Each place tried is the
// label's box at home moved by some t, and the places come in rows along
// which t moves in one direction: t = b + u d, u a number of the place.
// Whether a placed label or a line takes a place then comes down to the
// extents of the two along a few axes, each moved by t: along a row, an
// interval of u. The places that one of them takes by more than the
// coordinates' rounding could change are marked, and only the others are
// tried one by one, exactly as before.

bool useMarks = true;
long long passedOver = 0;

// Narrows (uLo, uHi) to the u where lo < a * u + b < hi holds with m to
// spare, for |u| up to `reach`; false when no u is left.
bool Narrow(double a, double b, double lo, double hi, double m, double reach, double& uLo,
            double& uHi) {
    const double l = lo + m - b, h = hi - m - b;  // l < a u < h
    if (!(l < h)) return false;
    if (std::fabs(a) < 1e-9) {
        const double most = std::fabs(a) * reach;
        return l + most < 0 && 0 < h - most;
    }
    double u0 = l / a, u1 = h / a;
    if (a < 0) std::swap(u0, u1);
    // The division rounds too.
    u0 += 1e-9 * (1 + std::fabs(u0));
    u1 -= 1e-9 * (1 + std::fabs(u1));
    uLo = std::max(uLo, u0);
    uHi = std::min(uHi, u1);
    return uLo < uHi;
}

double Largest(double a, double b, double c, double d) {
    return std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
}

// The places looked at: place (r, c), index r * cols + c, is the box at
// home moved by (bx[r] + u[c] dx, by[r] + u[c] dy), to within `slack` mm
// each way.
struct PlaceRows {
    int rows = 0, cols = 0;
    const double* u = nullptr;
    const double* bx = nullptr;
    const double* by = nullptr;
    double dx = 0, dy = 0;
    double slack = 0;
};

// The places that a placed label or a line surely takes; empty when the
// places are too odd to tell (every place is then tried).
std::vector<char> SurelyTaken(const LabelBox& home, const PlaceRows& p) {
    LabelState& state = Labels();
    const int rows = p.rows, cols = p.cols;
    std::vector<char> taken;
    if (!useMarks || IsEmpty(home) || rows <= 0 || cols <= 0) return taken;
    const BoxShape h = ShapeOf(home);
    InkShape ink;
    if (!h.axis[0] || !h.axis[1] || !InkOf(home, ink)) return taken;
    const double minEdge = std::min(h.len[0], h.len[1]);
    double uMin = p.u[0], uMax = p.u[0];
    for (int c = 0; c < cols; ++c) uMin = std::min(uMin, p.u[c]), uMax = std::max(uMax, p.u[c]);
    const double reach = std::max(std::fabs(uMin), std::fabs(uMax));
    // Each row's range of t, and all rows'.
    std::vector<double> rowY0(static_cast<std::size_t>(rows)), rowY1(rowY0.size());
    double txLo = 1e300, txHi = -1e300, tyLo = 1e300, tyHi = -1e300;
    for (int r = 0; r < rows; ++r) {
        const double x0 = p.bx[r] + std::min(uMin * p.dx, uMax * p.dx) - p.slack,
                     x1 = p.bx[r] + std::max(uMin * p.dx, uMax * p.dx) + p.slack;
        rowY0[static_cast<std::size_t>(r)] = p.by[r] + std::min(uMin * p.dy, uMax * p.dy) - p.slack;
        rowY1[static_cast<std::size_t>(r)] = p.by[r] + std::max(uMin * p.dy, uMax * p.dy) + p.slack;
        txLo = std::min(txLo, x0), txHi = std::max(txHi, x1);
        tyLo = std::min(tyLo, rowY0[static_cast<std::size_t>(r)]);
        tyHi = std::max(tyHi, rowY1[static_cast<std::size_t>(r)]);
    }
    const double rx0 = h.x0 + txLo, rx1 = h.x1 + txHi, ry0 = h.y0 + tyLo, ry1 = h.y1 + tyHi;
    const double scale = Largest(rx0, rx1, ry0, ry1);
    // Boxes the size of cells or coordinates far off the paper: no marks
    // (the cells of a place then need their own count).
    if (!(scale < 1e6) || !(minEdge > 1e-6) || !(h.x1 - h.x0 < 400) || !(h.y1 - h.y0 < 400) ||
        !(p.slack < 1e-3))
        return taken;
    taken.assign(static_cast<std::size_t>(rows * cols), 0);
    const double inf = std::numeric_limits<double>::infinity();
    // A row's places in order of u.
    std::vector<int> order(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c) order[static_cast<std::size_t>(c)] = c;
    bool rising = true, falling = true;
    for (int c = 1; c < cols; ++c) {
        rising = rising && p.u[c - 1] <= p.u[c];
        falling = falling && p.u[c - 1] >= p.u[c];
    }
    if (falling && !rising) std::reverse(order.begin(), order.end());
    if (!rising && !falling)
        std::sort(order.begin(), order.end(), [&](int a, int b) { return p.u[a] < p.u[b]; });
    std::vector<double> sortedU(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) sortedU[k] = p.u[order[k]];
    // Places marked in each row and in all; a full row (or set) needs no
    // more work.
    std::vector<int> inRow(static_cast<std::size_t>(rows), 0);
    int marked = 0;
    // The marks of each row, one bit for each place in order of u.
    const int words = (cols + 63) / 64;
    std::vector<std::uint64_t> bits(static_cast<std::size_t>(rows * words), 0);
    // The words of a row's marks that the places with u in (uLo, uHi)
    // fall in, each with the bits of those places: f(w, range) returns
    // false to stop.
    auto eachWord = [&](double uLo, double uHi, auto&& f) {
        const auto first = std::upper_bound(sortedU.begin(), sortedU.end(), uLo);
        const int k0 = static_cast<int>(first - sortedU.begin());
        const int k1 =
            static_cast<int>(std::lower_bound(first, sortedU.end(), uHi) - sortedU.begin());
        for (int w = k0 / 64; w < words && w * 64 < k1; ++w) {
            const int a = std::max(k0 - w * 64, 0), b = std::min(k1 - w * 64, 64);
            if (a >= b) continue;
            const std::uint64_t range =
                (b == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << b) - 1) &
                ~((std::uint64_t{1} << a) - 1);
            if (!f(w, range)) return false;
        }
        return true;
    };
    auto mark = [&](int r, double uLo, double uHi) {
        eachWord(uLo, uHi, [&](int w, std::uint64_t range) {
            std::uint64_t& word = bits[static_cast<std::size_t>(r * words + w)];
            const int added = std::popcount(range & ~word);
            word |= range;
            inRow[static_cast<std::size_t>(r)] += added;
            marked += added;
            return true;
        });
    };
    // True when every place of row r that mark(r, uLo, uHi) would mark is
    // marked already.
    auto allMarked = [&](int r, double uLo, double uHi) {
        return eachWord(uLo, uHi, [&](int w, std::uint64_t range) {
            return (range & ~bits[static_cast<std::size_t>(r * words + w)]) == 0;
        });
    };
    // The marks as places.
    auto finish = [&]() {
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k)
                if (bits[static_cast<std::size_t>(r * words + k / 64)] >> (k % 64) & 1) {
                    taken[static_cast<std::size_t>(r * cols + order[static_cast<std::size_t>(k)])] =
                        1;
                    ++passedOver;
                }
        return taken;
    };
    auto full = [&](int r) { return inRow[static_cast<std::size_t>(r)] == cols; };
    // t . (nx, ny) = b . n + u (d . n), off by the slack on either part.
    const double slackOn = 2 * p.slack;
    const double gapA = std::max(home.along - kTouching, 0.0);

    bool sameBx = true;
    for (int r = 1; r < rows; ++r) sameBx = sameBx && p.bx[r] == p.bx[0];
    // The rows whose by may lie between lo and hi (all where by does not
    // run one way): an item is looked at in the rows it can reach.
    bool byRising = true, byFalling = true;
    for (int r = 1; r < rows; ++r) {
        byRising = byRising && p.by[r - 1] <= p.by[r];
        byFalling = byFalling && p.by[r - 1] >= p.by[r];
    }
    auto rowsWhere = [&](double lo, double hi, int& r0, int& r1) {
        r0 = 0, r1 = rows;
        if (byRising) {
            r0 = static_cast<int>(
                std::partition_point(p.by, p.by + rows, [&](double v) { return v <= lo; }) - p.by);
            r1 = static_cast<int>(
                std::partition_point(p.by, p.by + rows, [&](double v) { return v < hi; }) - p.by);
        } else if (byFalling) {
            r0 = static_cast<int>(
                std::partition_point(p.by, p.by + rows, [&](double v) { return v >= hi; }) - p.by);
            r1 = static_cast<int>(
                std::partition_point(p.by, p.by + rows, [&](double v) { return v > lo; }) - p.by);
        }
    };
    // A label marks only places whose boxes reach into its grid cells. In a
    // crowded figure many labels share their cells, and once every place
    // reaching into those cells is marked none of them can mark more: the
    // cells' answer is kept (and asked again only after new marks).
    struct CellsAnswer {
        bool allMarked;
        int markedThen;
    };
    struct CellsKey {
        long long cx0, cx1, cy0, cy1;
        bool operator==(const CellsKey&) const = default;
    };
    struct CellsHash {
        std::size_t operator()(const CellsKey& k) const {
            return std::hash<long long>()(
                ((k.cx0 * 1000003LL + k.cy0) * 131 + (k.cx1 - k.cx0)) * 131 + (k.cy1 - k.cy0));
        }
    };
    std::unordered_map<CellsKey, CellsAnswer, CellsHash> cellsAnswers;
    auto cellsAllMarked = [&](const CellRange& c) {
        if (p.dy != 0 || p.dx == 0) return false;
        CellsAnswer& answer = cellsAnswers[CellsKey{c.cx0, c.cx1, c.cy0, c.cy1}];
        if (answer.allMarked) return true;
        if (answer.markedThen == marked && marked > 0) return false;
        answer.markedThen = marked;
        // The places whose boxes reach into the cells, with a millimetre
        // to spare: a row's by and a place's u within these bounds.
        const double x0 = kCellMm * static_cast<double>(c.cx0) - h.x1 - 1,
                     x1 = kCellMm * static_cast<double>(c.cx1 + 1) - h.x0 + 1,
                     y0 = kCellMm * static_cast<double>(c.cy0) - h.y1 - 1,
                     y1 = kCellMm * static_cast<double>(c.cy1 + 1) - h.y0 + 1;
        for (int r = 0; r < rows; ++r) {
            if (!(y0 < p.by[r] && p.by[r] < y1) || full(r)) continue;
            double uLo = (x0 - p.bx[r]) / p.dx, uHi = (x1 - p.bx[r]) / p.dx;
            if (p.dx < 0) std::swap(uLo, uHi);
            if (!std::isfinite(uLo) || !std::isfinite(uHi) || !allMarked(r, uLo - 1, uHi + 1))
                return false;
        }
        answer.allMarked = true;
        return true;
    };
    // Placed labels, each taken as it is found, until every place is marked.
    auto takeLabel = [&](const PlacedLabel* other) {
        const LabelBox& b = other->box;
        const BoxShape& g = other->shape;
        if (IsEmpty(b) || !g.axesDone) return;
        if (cellsAllMarked(g.cells)) return;
        const double s = std::max(scale, Largest(g.x0, g.x1, g.y0, g.y1));
        double edge = minEdge;
        for (int e = 0; e < 2; ++e)
            if (g.axis[e]) edge = std::min(edge, g.len[e]);
        if (!(s < 1e6) || !(edge > 1e-6)) return;
        const double m = 1e-9 * (1 + s) * (1 + s / edge) + slackOn;
        const double pad = std::max(home.along, b.along) + kTouching;
        // Where the places do not move up or down along a row, the rows
        // the placed label can take are told by their own move alone.
        double rowLo = -inf, rowHi = inf;
        if (p.dy == 0 &&
            !(Narrow(1, 0, g.y0 - pad - h.y1, g.y1 + pad - h.y0, m, reach, rowLo, rowHi) &&
              Narrow(1, 0, kCellMm * static_cast<double>(g.cells.cy0) - h.y1,
                     kCellMm * static_cast<double>(g.cells.cy1 + 1) - h.y0, m, reach, rowLo,
                     rowHi)))
            return;
        // The upright bounds and the cells across the rows, once where the
        // rows do not move that way.
        auto acrossX = [&](double bx, double& lo, double& hi) {
            return Narrow(p.dx, bx, g.x0 - pad - h.x1, g.x1 + pad - h.x0, m, reach, lo, hi) &&
                   Narrow(p.dx, bx, kCellMm * static_cast<double>(g.cells.cx0) - h.x1,
                          kCellMm * static_cast<double>(g.cells.cx1 + 1) - h.x0, m, reach, lo, hi);
        };
        double xLo = -inf, xHi = inf;
        if (sameBx && !acrossX(p.bx[0], xLo, xHi)) return;
        int r0 = 0, r1 = rows;
        if (p.dy == 0) rowsWhere(rowLo, rowHi, r0, r1);
        // In a crowded figure most labels fall where every place they could
        // take is marked already.
        bool anyNew = false;
        for (int r = r0; r < r1 && !anyNew; ++r)
            anyNew = !full(r) && rowLo < p.by[r] && p.by[r] < rowHi && !allMarked(r, xLo, xHi);
        if (!anyNew) return;
        double pLo[2], pHi[2], qLo[2] = {}, qHi[2] = {};
        for (int e = 0; e < 2; ++e) {
            Project(b, h.ax[e], h.ay[e], pLo[e], pHi[e]);
            if (g.axis[e]) Project(home, g.ax[e], g.ay[e], qLo[e], qHi[e]);
        }
        for (int r = r0; r < r1; ++r) {
            if (full(r) || !(rowLo < p.by[r] && p.by[r] < rowHi)) continue;
            const double bx = p.bx[r], by = p.by[r];
            double lo = xLo, hi = xHi;
            // The upright bounds and the cells, each way (up and down told
            // by the row alone already where the rows do not move that way).
            bool sure =
                (p.dy == 0 ||
                 (Narrow(p.dy, by, g.y0 - pad - h.y1, g.y1 + pad - h.y0, m, reach, lo, hi) &&
                  Narrow(p.dy, by, kCellMm * static_cast<double>(g.cells.cy0) - h.y1,
                         kCellMm * static_cast<double>(g.cells.cy1 + 1) - h.y0, m, reach, lo,
                         hi))) &&
                (sameBx || acrossX(bx, lo, hi));
            // Not apart across either edge of the label being placed...
            for (int e = 0; e < 2 && sure; ++e) {
                const double gap = e == 1 ? gapA : 0.0;
                sure = Narrow(p.dx * h.ax[e] + p.dy * h.ay[e], bx * h.ax[e] + by * h.ay[e],
                              pLo[e] + kTouching - gap - h.hi[e],
                              pHi[e] + gap - kTouching - h.lo[e], m, reach, lo, hi);
            }
            // ...nor across either edge of the placed one.
            for (int e = 0; e < 2 && sure; ++e) {
                if (!g.axis[e]) continue;
                const double gap = e == 1 ? std::max(b.along - kTouching, 0.0) : 0.0;
                sure = Narrow(p.dx * g.ax[e] + p.dy * g.ay[e], bx * g.ax[e] + by * g.ay[e],
                              g.lo[e] + kTouching - gap - qHi[e],
                              g.hi[e] + gap - kTouching - qLo[e], m, reach, lo, hi);
            }
            if (sure) mark(r, lo, hi);
        }
    };
    AnyNear(rx0 - 1, rx1 + 1, ry0 - 1, ry1 + 1, [&](const PlacedLabel& other) {
        if (marked == rows * cols) return true;
        takeLabel(&other);
        return false;
    });
    if (marked == rows * cols) return finish();

    // Lines. A line through a place's inked part runs through a cell of the
    // place: it is kept in every cell within half a cell of its points.
    if (state.segments.empty()) return finish();
    // Each line taken as it is found, until every place is marked.
    auto takeLine = [&](int index) {
        const Segment& g = state.segments[static_cast<std::size_t>(index)];
        // A line that passes by every place is passed over (to mark
        // nothing is always safe).
        const double gx0 = std::min(g.x1, g.x2), gx1 = std::max(g.x1, g.x2),
                     gy0 = std::min(g.y1, g.y2), gy1 = std::max(g.y1, g.y2);
        if (gx1 < rx0 || gx0 > rx1 || gy1 < ry0 || gy0 > ry1) return;
        const double s = std::max(scale, Largest(g.x1, g.y1, g.x2, g.y2));
        if (!(s < 1e6) || !(g.length < 15000)) return;
        const double m = 1e-9 * (1 + s) * (1 + s / minEdge) + slackOn;
        double sLo = 0, sHi = 0;
        if (g.length > 0) Project(ink.ink, g.nx, g.ny, sLo, sHi);
        double pq[3][2] = {};
        for (int e = 0; e < 2; ++e) {
            const double a = g.x1 * ink.ax[e] + g.y1 * ink.ay[e],
                         b = g.x2 * ink.ax[e] + g.y2 * ink.ay[e];
            pq[e][0] = std::min(a, b), pq[e][1] = std::max(a, b);
        }
        if (g.length > 0) {
            const double a = g.x1 * g.nx + g.y1 * g.ny, b = g.x2 * g.nx + g.y2 * g.ny;
            pq[2][0] = std::min(a, b), pq[2][1] = std::max(a, b);
        }
        int r0 = 0, r1 = rows;
        if (p.dy == 0) rowsWhere(gy0 - h.y1 - 1, gy1 - h.y0 + 1, r0, r1);
        for (int r = r0; r < r1; ++r) {
            const std::size_t rr = static_cast<std::size_t>(r);
            if (full(r) || gy1 < h.y0 + rowY0[rr] || gy0 > h.y1 + rowY1[rr]) continue;
            const double bx = p.bx[r], by = p.by[r];
            double lo = -inf, hi = inf;
            bool sure = true;
            // Not apart across either edge of the inked part (moved by t:
            // min < hi + w and max > lo + w)...
            for (int e = 0; e < 2 && sure; ++e)
                sure = Narrow(p.dx * ink.ax[e] + p.dy * ink.ay[e], bx * ink.ax[e] + by * ink.ay[e],
                              pq[e][0] - ink.hi[e], pq[e][1] - ink.lo[e], m, reach, lo, hi);
            // ...nor across the line.
            if (sure && g.length > 0)
                sure = Narrow(p.dx * g.nx + p.dy * g.ny, bx * g.nx + by * g.ny, pq[2][0] - sHi,
                              pq[2][1] - sLo, m, reach, lo, hi);
            if (sure) mark(r, lo, hi);
        }
    };
    state.segmentSeen.resize(state.segments.size(), 0);
    const unsigned search = ++state.search;
    bool done = false;
    ForCells(rx0 - 1, rx1 + 1, ry0 - 1, ry1 + 1, [&](long long key) {
        if (done) return;
        ForNewSegmentsInCell(state, search, key, [&](int i) {
            if (marked == rows * cols) {
                done = true;
                return false;
            }
            takeLine(i);
            return true;
        });
    });
    return finish();
}

bool SaidAlready(const std::string& text, double x, double y) {
    // A box starts within a fraction of a text height of its anchor.
    const double r = kSamePlace + 1.0;
    const LabelBox spot{{x - r, x + r, x + r, x - r}, {y - r, y - r, y + r, y + r}};
    return AnyNear(spot, [&](const PlacedLabel& other) {
        return !other.fixed && other.text == text &&
               std::hypot(other.x - x, other.y - y) < kSamePlace;
    });
}

}  // namespace

bool FigureLabelSaid(const std::string& text, double x, double y) {
    return Labels().active && SaidAlready(text, WorldToMmX(x), WorldToMmY(y));
}

void BeginFigureLabels() {
    Labels().Clear();
    Labels().active = true;
    Labels().leftOut = 0;
    Labels().leadingReach = 0;
    Labels().endsClear = false;
    Labels().viewSet = false;
    Labels().viewHoles.clear();
}

void KeepFigureLabelsOff(double devX0, double devY0, double devX1, double devY1) {
    LabelState& state = Labels();
    if (!state.active) return;
    state.viewHoles.push_back(
        {std::min(DevToMmX(devX0), DevToMmX(devX1)), std::max(DevToMmX(devX0), DevToMmX(devX1)),
         std::min(DevToMmY(devY0), DevToMmY(devY1)), std::max(DevToMmY(devY0), DevToMmY(devY1))});
}

void KeepFigureLabelsWithin(double devX0, double devY0, double devX1, double devY1) {
    LabelState& state = Labels();
    if (!state.active) return;
    state.viewSet = true;
    state.viewX0 = std::min(DevToMmX(devX0), DevToMmX(devX1));
    state.viewX1 = std::max(DevToMmX(devX0), DevToMmX(devX1));
    state.viewY0 = std::min(DevToMmY(devY0), DevToMmY(devY1));
    state.viewY1 = std::max(DevToMmY(devY0), DevToMmY(devY1));
}

bool FigureLabelViewSpan(double x, double y, double ux, double uy, double reachMm, double& tLo,
                         double& tHi) {
    const LabelState& state = Labels();
    if (!state.active || !state.viewSet) return false;
    // The world-to-paper map is affine: the point runs a + t b on the paper.
    const double ax = WorldToMmX(x), ay = WorldToMmY(y);
    const double bx = WorldToMmX(x + ux) - ax, by = WorldToMmY(y + uy) - ay;
    tLo = -std::numeric_limits<double>::infinity();
    tHi = std::numeric_limits<double>::infinity();
    auto clip = [&](double a, double b, double lo, double hi) {
        if (!std::isfinite(a) || !std::isfinite(b)) return;  // told nothing: every t
        if (b == 0) {
            if (a < lo || a > hi) tLo = 1, tHi = 0;
            return;
        }
        double t0 = (lo - a) / b, t1 = (hi - a) / b;
        if (t0 > t1) std::swap(t0, t1);
        tLo = std::max(tLo, t0);
        tHi = std::min(tHi, t1);
    };
    const double m = reachMm + 1.0;
    clip(ax, bx, state.viewX0 - m, state.viewX1 + m);
    clip(ay, by, state.viewY0 - m, state.viewY1 + m);
    if (!(tLo <= tHi)) {
        tLo = 1, tHi = 0;
        return true;
    }
    // Rounding of the paper coordinates: a millionth of the span's ends.
    const double spare = 1e-6 * (1 + std::max(std::fabs(tLo), std::fabs(tHi)));
    tLo -= spare;
    tHi += spare;
    return true;
}

int EndFigureLabels() {
    G_LineWatcher = nullptr;
    Labels().suppressed = false;
    const int n = Labels().leftOut;
    Labels().Clear();
    Labels().active = false;
    Labels().leftOut = 0;
    Labels().leadingReach = 0;
    Labels().endsClear = false;
    return n;
}

int FigureLabelsLeftOut() { return Labels().leftOut; }

void LimitLeadingLookRound(double mm) { Labels().leadingReach = mm > 0 ? mm : 0; }

void KeepLabelEndsClear(bool on) { Labels().endsClear = on && Labels().active; }

std::string LeftOutNote(int count) {
    if (count <= 0) return std::string();
    return "重なる数値 "_sj + std::to_string(count) + " 個を省略"_sj;
}

bool FigureLabelsActive() { return Labels().active; }

namespace {

// The grid's points in steps, nearest first, worked out once for each
// size: a figure asks for them for every label that has to look round.
const std::vector<std::pair<int, int>>& ShiftGrid(int rings) {
    rings = std::clamp(rings, 0, 40);
    static std::vector<std::vector<std::pair<int, int>>> sorted(41);
    std::vector<std::pair<int, int>>& grid = sorted[static_cast<std::size_t>(rings)];
    if (grid.empty()) {
        for (int i = -rings; i <= rings; ++i)
            for (int j = -rings; j <= rings; ++j) grid.push_back({i, j});
        std::stable_sort(grid.begin(), grid.end(), [](const auto& a, const auto& b) {
            return a.first * a.first + a.second * a.second <
                   b.first * b.first + b.second * b.second;
        });
    }
    return grid;
}

}  // namespace

namespace {

// The box of one text in the current font, less its place: a label tries
// many places with the same text.
struct LabelFrame {
    bool blank = true;
    // The corners' offsets, as the products FigureLabelBox adds to the
    // place: x = place + uc - vs, y = place + us + vc.
    double uc[4], vs[4], us[4], vc[4];
    double along = 0;

    LabelBox At(double xMm, double yMm) const {
        LabelBox box{};
        if (blank) {
            for (int k = 0; k < 4; ++k) box.x[k] = xMm, box.y[k] = yMm;
            return box;
        }
        for (int k = 0; k < 4; ++k) {
            box.x[k] = xMm + uc[k] - vs[k];
            box.y[k] = yMm + us[k] + vc[k];
        }
        box.along = along;
        return box;
    }
};

LabelFrame FrameOf(TextAnchor anchor, const std::string& text) {
    LabelFrame f;
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return f;
    f.blank = false;
    const std::size_t last = text.find_last_not_of(' ') + 1;
    double dx = 0, dy = 0;
    AnchorOffset(anchor, static_cast<int>(text.size()), dx, dy);
    const double w = CurrentFont.width, h = CurrentFont.height;
    // The inked cells in the text's own frame: u along the text, v down
    // across it, as the cell layout places them.
    double u0 = dx + static_cast<double>(first) * w, u1 = dx + static_cast<double>(last) * w;
    // Half a blank at either end, of every label: two values then keep a
    // blank between them whichever way each reads, and a line keeps off
    // the first and last glyph (a column's line beside "4.923" read
    // "14.923", a minus sign on it was lost).
    const bool endsClear = Labels().endsClear;
    if (endsClear) u0 -= 0.5 * w, u1 += 0.5 * w;
    const double v0 = dy + 0.05 * h, v1 = dy + h;
    const double a = -CurrentFont.angle * kPi / 180.0;
    // A figure sets few angles and asks for many boxes at each.
    static std::uint64_t lastAngle = std::bit_cast<std::uint64_t>(0.0);
    static double c = 1.0, s = 0.0;
    if (std::bit_cast<std::uint64_t>(a) != lastAngle) {
        c = std::cos(a), s = std::sin(a);
        lastAngle = std::bit_cast<std::uint64_t>(a);
    }
    const double u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
    for (int k = 0; k < 4; ++k) {
        f.uc[k] = u[k] * c, f.vs[k] = v[k] * s;
        f.us[k] = u[k] * s, f.vc[k] = v[k] * c;
    }
    f.along = endsClear ? 0.0 : w;
    return f;
}

}  // namespace

LabelBox FigureLabelBox(TextAnchor anchor, double xMm, double yMm, const std::string& text) {
    return FrameOf(anchor, text).At(xMm, yMm);
}

long long LookRoundPassesOver(bool on) {
    useMarks = on;
    return passedOver;
}

bool LabelBoxesOverlap(const LabelBox& a, const LabelBox& b) {
    // Boxes far apart are told at once by their upright bounds (widened by
    // the blank a label keeps).
    BoxShape ga = BoundsOf(a);
    return ShapesOverlap(a, ga, b, ShapeOf(b));
}

void G_FixedFigureLabel(TextAnchor anchor, double x, double y, const std::string& text,
                        bool drawing) {
    if (Labels().suppressed) return;
    if (!Labels().active) {
        Draw(anchor, x, y, text);
        return;
    }
    const double x0 = WorldToMmX(x), y0 = WorldToMmY(y);
    // A mark cut by the view's edge ("[40" of "[402]") is not drawn.
    if (!drawing && !InView(FigureLabelBox(anchor, x0, y0, text))) return;
    Draw(anchor, x, y, text);
    const LabelBox box = WithRoom(FigureLabelBox(anchor, x0, y0, text));
    if (IsEmpty(box)) return;
    PlacedLabel label{box, text, x0, y0};
    label.fixed = true;
    Remember(label);
}

bool G_FigureLabel(TextAnchor anchor, double x, double y, const std::string& text, double alongX,
                   double alongY, double forward, double backward, LabelRank rank) {
    LabelState& state = Labels();
    if (state.suppressed) return true;
    if (!state.active) {
        Draw(anchor, x, y, text);
        return true;
    }
    const double x0 = WorldToMmX(x), y0 = WorldToMmY(y);
    if (SaidAlready(text, x0, y0)) return false;
    const LabelFrame frame = FrameOf(anchor, text);
    const LabelBox home = frame.At(x0, y0);
    if (OutOfView(home)) return false;
    const double len = std::hypot(alongX, alongY);
    const double ux = len > 0 ? alongX / len : 0.0, uy = len > 0 ? alongY / len : 0.0;
    // The direction on the paper, for the order test.
    const double pdx = WorldLenToMmX(ux), pdy = WorldLenToMmY(uy);
    const double plen = std::hypot(pdx, pdy);
    const double ax = plen > 0 ? pdx / plen : 0.0, ay = plen > 0 ? pdy / plen : 0.0;
    const double step = kStepHeights * std::fabs(MmLenToWorldX(CurrentFont.height));
    // The first place in the search refused only for another member's
    // line along it: better than standing over a line or a text.
    bool besideOther = false;
    LabelBox besideBox{};
    double besideX = 0, besideY = 0;
    auto free = [&](const LabelBox& box, double px, double py) {
        bool beside = false;
        if (Free(box, besideOther ? nullptr : &beside)) return true;
        if (beside) besideOther = true, besideBox = box, besideX = px, besideY = py;
        return false;
    };
    // The nearest free place, first ahead and then behind at each distance;
    // a side is given up once the label would pass another one.
    bool open[2] = {forward > 0 && len > 0 && step > 0, backward > 0 && len > 0 && step > 0};
    for (int k = 0; k <= kMaxSteps; ++k) {
        for (int side = 0; side < 2; ++side) {
            if (k == 0 && side == 1) continue;
            if (k > 0 && !open[side]) continue;
            const double shift = (side == 0 ? 1 : -1) * k * step;
            if (k > 0 && std::fabs(shift) > (side == 0 ? forward : backward)) {
                open[side] = false;
                continue;
            }
            const double px = x + shift * ux, py = y + shift * uy;
            const LabelBox box = frame.At(WorldToMmX(px), WorldToMmY(py));
            const bool hadBeside = besideOther;
            if (!free(box, px, py)) {
                // Not a place beyond another label either.
                if (!hadBeside && besideOther && k > 0 && JumpsOver(home, box, ax, ay))
                    besideOther = false;
                continue;
            }
            if (k > 0 && JumpsOver(home, box, ax, ay)) {
                open[side] = false;
                continue;
            }
            Remember({box, text, x0, y0});
            Draw(anchor, px, py, text);
            return true;
        }
        if (k > 0 && !open[0] && !open[1]) break;
    }
    if (rank == LabelRank::Attempt) return false;
    // A label whose own place is cut by the view's edge is off the view
    // where it finds no place in it: not drawn in part, not counted.
    const bool homeInView = InView(home);
    if (rank == LabelRank::Lesser) {
        if (homeInView) ++state.leftOut;
        return false;
    }
    // Then anywhere near its place, nearest first, up to six text heights
    // each way (a leading label no farther than the figure allows).
    const bool leading = rank == LabelRank::Leading || rank == LabelRank::LeadingAttempt;
    const double limit = leading && state.leadingReach > 0 ? state.leadingReach : 1e300;
    const double hx = std::fabs(MmLenToWorldX(0.5 * CurrentFont.height)),
                 hy = std::fabs(MmLenToWorldY(0.5 * CurrentFont.height));
    constexpr int kRings = 12;
    double shiftX[2 * kRings + 1], shiftY[2 * kRings + 1];
    for (int k = -kRings; k <= kRings; ++k) {
        shiftX[k + kRings] = WorldToMmX(x + k * hx) - x0;
        shiftY[k + kRings] = WorldToMmY(y + k * hy) - y0;
    }
    const double none[2 * kRings + 1] = {};
    PlaceRows grid;
    grid.rows = grid.cols = 2 * kRings + 1;
    grid.u = shiftX, grid.bx = none, grid.by = shiftY, grid.dx = 1;
    const std::vector<char> taken = SurelyTaken(home, grid);
    for (const auto& [i, j] : ShiftGrid(kRings)) {
        if (!taken.empty() &&
            taken[static_cast<std::size_t>((j + kRings) * (2 * kRings + 1) + (i + kRings))])
            continue;
        if (0.5 * CurrentFont.height * std::hypot(i, j) > limit) continue;
        const double dx = i * hx, dy = j * hy;
        const LabelBox box = frame.At(WorldToMmX(x + dx), WorldToMmY(y + dy));
        if (!free(box, x + dx, y + dy)) continue;
        Remember({box, text, x0, y0});
        Draw(anchor, x + dx, y + dy, text);
        return true;
    }
    // A governing value moves along its own text (on its tick's line for a
    // diagram value), nearest place first, up to three text lengths.
    const double ta = CurrentFont.angle * kPi / 180.0;
    const double tx = MmLenToWorldX(std::cos(ta)), ty = MmLenToWorldX(std::sin(ta));
    const double reachText =
        std::min(3.0 * static_cast<double>(text.size()) * CurrentFont.width, limit);
    const double stepMm = kStepHeights * CurrentFont.height;
    // The places in order, each as the distance along the text (signed)
    // and its move on the paper, which runs in one direction.
    std::vector<double> along, moveX, moveY;
    for (double d = stepMm; stepMm > 0 && d <= reachText; d += stepMm)
        for (int side : {1, -1}) {
            along.push_back(side * d);
            moveX.push_back(WorldToMmX(x + side * d * tx) - x0);
            moveY.push_back(WorldToMmY(y + side * d * ty) - y0);
        }
    std::vector<char> passed;
    if (!along.empty()) {
        // The direction from the farthest place, and how far the others
        // stray from it.
        std::size_t far = 0;
        for (std::size_t k = 0; k < along.size(); ++k)
            if (std::fabs(along[k]) > std::fabs(along[far])) far = k;
        const double dirX = moveX[far] / along[far], dirY = moveY[far] / along[far];
        double slack = 0;
        for (std::size_t k = 0; k < along.size(); ++k)
            slack = std::max({slack, std::fabs(moveX[k] - along[k] * dirX),
                              std::fabs(moveY[k] - along[k] * dirY)});
        const double zero = 0;
        PlaceRows line;
        line.rows = 1, line.cols = static_cast<int>(along.size());
        line.u = along.data(), line.bx = &zero, line.by = &zero;
        line.dx = dirX, line.dy = dirY, line.slack = 2 * slack + 1e-12;
        passed = SurelyTaken(home, line);
    }
    std::size_t place = 0;
    for (double d = stepMm; stepMm > 0 && d <= reachText; d += stepMm)
        for (int side : {1, -1}) {
            if (!passed.empty() && passed[place++]) continue;
            const double px = x + side * d * tx, py = y + side * d * ty;
            const LabelBox box = frame.At(WorldToMmX(px), WorldToMmY(py));
            if (!free(box, px, py)) continue;
            Remember({box, text, x0, y0});
            Draw(anchor, px, py, text);
            return true;
        }
    if (rank == LabelRank::LeadingAttempt) return false;
    if (rank == LabelRank::Leading) {
        if (homeInView) ++state.leftOut;
        return false;
    }
    if (besideOther) {
        Remember({besideBox, text, x0, y0});
        Draw(anchor, besideX, besideY, text);
        return true;
    }
    // No free place at all: it stands where it belongs, over what is there,
    // moved wholly into the view where its place is cut by the edge.
    if (!homeInView) {
        double dx = 0, dy = 0;
        if (!IntoView(home, dx, dy)) return false;
        const double px = MmToWorldX(x0 + dx), py = MmToWorldY(y0 + dy);
        Remember({frame.At(x0 + dx, y0 + dy), text, x0, y0});
        Draw(anchor, x + (px - MmToWorldX(x0)), y + (py - MmToWorldY(y0)), text);
        return true;
    }
    Remember({home, text, x0, y0});
    Draw(anchor, x, y, text);
    return true;
}

bool SegmentCrossesLabel(const LabelBox& box, double x1, double y1, double x2, double y2) {
    InkShape shape;
    return InkOf(box, shape) && SegmentCrossesInk(shape, MakeSegment(x1, y1, x2, y2));
}

namespace {

// The segment cut to the part that can meet a label: a long member seen
// close up runs far beyond the paper.
bool ClipToPaper(double& x1, double& y1, double& x2, double& y2) {
    const double m = 40;
    const double left = std::min(CurrentGraphics.paperLeft, 0.0) - m,
                 right = std::max(CurrentGraphics.paperRight, 300.0) + m,
                 top = std::min(CurrentGraphics.paperTop, 0.0) - m,
                 bottom = std::max(CurrentGraphics.paperBottom, 300.0) + m;
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (!(t0 <= t1)) return false;
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx, y2 = y1 + t1 * dy;
    x1 = ax, y1 = ay;
    return true;
}

void RememberSegment(double x1, double y1, double x2, double y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    if (!ClipToPaper(x1, y1, x2, y2)) return;
    LabelState& state = Labels();
    const int index = static_cast<int>(state.segments.size());
    state.segments.push_back(MakeSegment(x1, y1, x2, y2));
    state.segments.back().owner = state.owner;
    std::vector<long long>& keys = state.segmentKeys.emplace_back();
    // The cells along the segment, each once: samples half a cell apart,
    // each with the cells of the square around it.
    const double len = std::hypot(x2 - x1, y2 - y1);
    const int n = static_cast<int>(std::min(len / (0.5 * kCellMm), 4000.0)) + 1;
    long long last[4] = {-1, -1, -1, -1};
    for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        const double x = x1 + t * (x2 - x1), y = y1 + t * (y2 - y1);
        const double r = 0.5 * kCellMm;
        const LabelBox around{{x - r, x + r, x + r, x - r}, {y - r, y - r, y + r, y + r}};
        ForCells(around, [&](long long key) {
            for (long long seen : last)
                if (seen == key) return;
            std::vector<int>& list = state.segmentCells[key];
            if (list.empty() || list.back() != index) {
                list.push_back(index);
                keys.push_back(key);
            }
        });
        int j = 0;
        ForCells(around, [&](long long key) {
            if (j < 4) last[j++] = key;
        });
    }
    std::sort(keys.begin(), keys.end());
}

}  // namespace

void AddFigureObstacle(double x1, double y1, double x2, double y2) {
    if (!Labels().active) return;
    RememberSegment(WorldToMmX(x1), WorldToMmY(y1), WorldToMmX(x2), WorldToMmY(y2));
}

void AddFigureObstacleBox(double x0, double y0, double x1, double y1) {
    if (!Labels().active) return;
    const double a = WorldToMmX(x0), b = WorldToMmY(y0), c = WorldToMmX(x1), d = WorldToMmY(y1);
    PlacedLabel mark{LabelBox{{a, c, c, a}, {b, b, d, d}}, std::string(), a, b};
    mark.fixed = true;
    if (IsEmpty(mark.box)) return;
    Remember(mark);
}

void AddFigureObstacleQuad(const double (&x)[4], const double (&y)[4]) {
    if (!Labels().active) return;
    PlacedLabel mark{};
    for (int k = 0; k < 4; ++k) mark.box.x[k] = WorldToMmX(x[k]), mark.box.y[k] = WorldToMmY(y[k]);
    mark.x = mark.box.x[0];
    mark.y = mark.box.y[0];
    mark.fixed = true;
    if (IsEmpty(mark.box)) return;
    Remember(mark);
}

namespace {

void WatchedLine(double x1, double y1, double x2, double y2) {
    if (x1 != x2 || y1 != y2) RememberSegment(x1, y1, x2, y2);
}

}  // namespace

void SuppressFigureLabels(bool on) { Labels().suppressed = on; }

void SetFigureLabelOwner(int owner, double clearHeights) {
    Labels().owner = owner;
    Labels().clearHeights = clearHeights;
}

void WatchFigureLines(bool on) { G_LineWatcher = on && Labels().active ? WatchedLine : nullptr; }

std::vector<std::pair<double, double>> NearbyShifts(double stepX, double stepY, int rings) {
    const std::vector<std::pair<int, int>>& grid = ShiftGrid(rings);
    std::vector<std::pair<double, double>> out;
    out.reserve(grid.size());
    for (const auto& [i, j] : grid) out.push_back({i * stepX, j * stepY});
    return out;
}

int G_FigureLabelGroup(const std::vector<LabelLine>& lines,
                       const std::vector<std::pair<double, double>>& shifts, LabelRank rank) {
    if (lines.empty()) return -1;
    LabelState& state = Labels();
    if (state.suppressed) return 0;
    auto draw = [&](std::size_t s, bool remember) {
        const double dx = s < shifts.size() ? shifts[s].first : 0.0,
                     dy = s < shifts.size() ? shifts[s].second : 0.0;
        for (const LabelLine& l : lines) {
            Draw(l.anchor, l.x + dx, l.y + dy, l.text);
            if (!remember) continue;
            const double x0 = WorldToMmX(l.x + dx), y0 = WorldToMmY(l.y + dy);
            LabelBox box = FigureLabelBox(l.anchor, x0, y0, l.text);
            if (rank == LabelRank::Mark) box = WithRoom(box);
            if (IsEmpty(box)) continue;
            PlacedLabel placed{box, l.text, x0, y0};
            placed.fixed = rank == LabelRank::Mark;
            Remember(placed);
        }
    };
    if (!state.active) {
        draw(0, false);
        return 0;
    }
    std::vector<LabelFrame> frames;
    for (const LabelLine& l : lines) frames.push_back(FrameOf(l.anchor, l.text));
    for (std::size_t s = 0; s < shifts.size(); ++s) {
        bool fits = true;
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const LabelLine& l = lines[n];
            const LabelBox box =
                frames[n].At(WorldToMmX(l.x + shifts[s].first), WorldToMmY(l.y + shifts[s].second));
            const bool free = rank == LabelRank::Mark ? FreeMark(box) : Free(box);
            if (!free) {
                fits = false;
                break;
            }
        }
        if (!fits) continue;
        draw(s, true);
        return static_cast<int>(s);
    }
    // The group's own place cut by the view's edge: off the view, neither
    // drawn in part nor counted.
    bool homeInView = true;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const LabelLine& l = lines[n];
        const double dx = shifts.empty() ? 0.0 : shifts[0].first,
                     dy = shifts.empty() ? 0.0 : shifts[0].second;
        if (!InView(frames[n].At(WorldToMmX(l.x + dx), WorldToMmY(l.y + dy)))) homeInView = false;
    }
    if (!homeInView) return -1;
    if (rank == LabelRank::Lesser) {
        ++state.leftOut;
        return -1;
    }
    draw(0, true);
    return 0;
}
