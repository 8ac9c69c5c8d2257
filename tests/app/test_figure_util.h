// Shared set-up of the figure tests: the example portal and a simple beam
// as models, their analysis, a recording screen device, and the pool
// records parsed into numbers.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/analysis_driver.h"
#include "model/data_file.h"
#include "model/frame_model.h"
#include "model/frame_results.h"
#include "platform/qt/bitmap.h"
#include "report/graphics.h"
#include "report/page_pool.h"
#include "report/text_draw.h"

inline std::unique_ptr<FrameModel> LoadPortal() {
    auto model = NewFrameModelRecord();
    std::string warnings;
    EXPECT_TRUE(ReadFrameDataFile(std::string(EXAMPLES_DIR) + "/portal.$O1", *model, warnings))
        << warnings;
    PrepareMemberLoads(*model);
    return model;
}

// A 6 m simple beam from (0, 0) to (6, 0): pin at node 1, roller at node 2,
// one load case with the given loads, divided into `divisions` parts.
inline std::unique_ptr<FrameModel> SimpleBeam(std::vector<LoadRecord> loads, int divisions = 4) {
    auto m = NewFrameModelRecord();
    m->nodeCount = 2;
    m->nodes[1] = {1, 0, 0, {}};
    m->nodes[2] = {2, 6, 0, {}};
    m->materialCount = 1;
    m->materials[1] = {1, 2.0e8f, 1e-5f, 0};
    m->sectionCount = 1;
    m->sections[1].no = 1;
    m->sections[1].area = 0.1f;
    m->sections[1].inertia = 0.001f;
    m->memberCount = 1;
    m->members[1].no = 1;
    m->members[1].nodeI = 1;
    m->members[1].nodeJ = 2;
    m->members[1].sectionNo = 1;
    m->members[1].materialNo = 1;
    m->supportCaseCount = 1;
    m->supportCases[1].no = 1;
    m->supportCases[1].count = 2;
    m->supportCases[1].entries[1].nodeNo = 1;
    m->supportCases[1].entries[1].code = 1;
    m->supportCases[1].entries[2].nodeNo = 2;
    m->supportCases[1].entries[2].code = 2;
    m->view1Count = 1;
    m->view1[1] = {1, 0, divisions};
    m->loadCaseCount = 1;
    m->loadCases[1].no = 1;
    m->loadCases[1].suptCaseNo = 1;
    m->loadCases[1].count = static_cast<int>(loads.size());
    for (std::size_t k = 0; k < loads.size(); ++k) {
        m->loadCases[1].loads[k + 1] = loads[k];
        // As the reader and the grids keep it: the largest intensity.
        m->loadCases[1].maxLoad =
            std::max({m->loadCases[1].maxLoad, std::fabs(loads[k].qI), std::fabs(loads[k].qJ)});
    }
    PrepareMemberLoads(*m);
    return m;
}

inline LoadRecord Load(int code, int member, double qI, double qJ, double distI = 0,
                       double distJ = 0) {
    LoadRecord r{};
    r.code = code;
    r.memberFrom = member;
    r.qI = static_cast<float>(qI);
    r.qJ = static_cast<float>(qJ);
    r.distI = static_cast<float>(distI);
    r.distJ = static_cast<float>(distJ);
    return r;
}

// Analyses a copy of the model into ResultData and labels the points.
inline FrameResults& Analyse(FrameModel& model) {
    FrameResults* r = AllocateFrameResults();
    EXPECT_NE(r, nullptr);
    ClearFrameResults(*r);
    auto copy = NewFrameModelRecord();
    std::memcpy(copy.get(), &model, sizeof(FrameModel));
    EXPECT_TRUE(RunFrameAnalysis(*r, *copy, false, false, 20));
    SetResultPoints(*r, model);
    return *r;
}

// A screen device on bitmap whose world window shows x1..x2, y1..y2 m
// (y up) over the whole bitmap, recording into pool page 0.
inline void StartScreen(TBitmap& bitmap, double x1, double y1, double x2, double y2) {
    G_SetDevice(&bitmap, 0, bitmap.Width(), bitmap.Height(), 0);
    const double h = 180.0 * bitmap.Height() / bitmap.Width();
    G_SetWindow(0, 0, 180, h, x1, y2, x2, y1);
    PoolRecording = true;
    PoolClear();
    PoolSelectPage(0);
    TextSuppressed = false;
}

inline void StopRecording() { PoolRecording = false; }

struct Rec {
    std::string kind;
    std::vector<double> v;
    std::string text;
};

inline std::vector<Rec> Parse(int page = 0) {
    std::vector<Rec> out;
    for (const std::string& line : DumpPoolPage(page)) {
        Rec r;
        std::istringstream in(line);
        in >> r.kind;
        if (r.kind == "text") {
            double x, y;
            in >> x >> y;
            r.v = {x, y};
            std::getline(in, r.text);
            if (!r.text.empty() && r.text[0] == ' ') r.text.erase(0, 1);
        } else if (r.kind == "pen-colour" || r.kind == "font-colour" || r.kind == "brush-colour") {
            std::string hex;
            in >> hex;
            r.v = {static_cast<double>(std::strtoul(hex.c_str(), nullptr, 16))};
        } else {
            double d;
            while (in >> d) r.v.push_back(d);
        }
        out.push_back(r);
    }
    return out;
}

// A drawn line segment in device pixels with the pen colour it was drawn in.
struct Seg {
    double x1, y1, x2, y2;
    unsigned colour;
};

inline std::vector<Seg> Segments(const std::vector<Rec>& recs) {
    std::vector<Seg> out;
    double cx = 0, cy = 0;
    unsigned colour = 0;
    for (const Rec& r : recs) {
        if (r.kind == "pen-colour") colour = static_cast<unsigned>(r.v[0]);
        if (r.kind == "move" && r.v.size() >= 2) cx = r.v[0], cy = r.v[1];
        if (r.kind == "line" && r.v.size() >= 2) {
            out.push_back({cx, cy, r.v[0], r.v[1], colour});
            cx = r.v[0];
            cy = r.v[1];
        }
    }
    return out;
}

inline std::vector<Rec> Texts(const std::vector<Rec>& recs, const std::string& text) {
    std::vector<Rec> out;
    for (const Rec& r : recs)
        if (r.kind == "text" && r.text == text) out.push_back(r);
    return out;
}

// The texts as a reader sees them. Characters are recorded one by one;
// consecutive ones a cell apart along the font's angle join into one run,
// and a blank (which is not recorded) or a jump starts a new one. Only
// texts in a font below maxHeightPx count.
inline std::vector<std::string> TextRuns(const std::vector<Rec>& recs, double maxHeightPx = 1e9,
                                         double yLo = -1e18, double yHi = 1e18) {
    std::vector<std::string> out;
    double height = 0, pitch = 1, angle = 0, ex = -1e9, ey = -1e9;
    bool open = false;
    for (const Rec& r : recs) {
        if (r.kind == "font" && r.v.size() >= 3) {
            height = r.v[0], pitch = std::max(r.v[1], 1.0), angle = r.v[2] / 10 * M_PI / 180;
            continue;
        }
        if (r.kind != "text" || r.v.size() < 2 || r.text.empty()) continue;
        if (height >= maxHeightPx || r.v[1] < yLo || r.v[1] > yHi) {
            open = false;
            continue;
        }
        const bool joins = open && std::hypot(r.v[0] - ex, r.v[1] - ey) < 0.45 * pitch;
        if (!joins) out.emplace_back();
        out.back() += r.text;
        open = true;
        const double n = static_cast<double>(r.text.size());
        ex = r.v[0] + n * pitch * std::cos(angle);
        ey = r.v[1] - n * pitch * std::sin(angle);
    }
    return out;
}

inline bool HasRun(const std::vector<std::string>& runs, const std::string& text) {
    return std::find(runs.begin(), runs.end(), text) != runs.end();
}

// A run of text as a reader sees it (see TextRuns) with the cells it
// covers on the device: from corner (x, y) `length` px along the font's
// angle and `height` px across it.
struct TextBox {
    std::string text;
    double x, y, length, height, angle;  // angle counter-clockwise, radians
    // The inked part: glyphs leave part of their cells free.
    void Corners(double (&cx)[4], double (&cy)[4], double pitch) const {
        const double ux = std::cos(angle), uy = -std::sin(angle);
        const double vx = std::sin(angle), vy = std::cos(angle);
        const double a0 = 0.2 * pitch, a1 = length - 0.2 * pitch, b0 = 0.2 * height,
                     b1 = 0.85 * height;
        const double a[4] = {a0, a1, a1, a0}, b[4] = {b0, b0, b1, b1};
        for (int k = 0; k < 4; ++k)
            cx[k] = x + a[k] * ux + b[k] * vx, cy[k] = y + a[k] * uy + b[k] * vy;
    }
    double pitch = 6;
};

inline std::vector<TextBox> TextBoxes(const std::vector<Rec>& recs) {
    std::vector<TextBox> out;
    double height = 0, pitch = 1, angle = 0, ex = -1e9, ey = -1e9;
    bool open = false;
    for (const Rec& r : recs) {
        if (r.kind == "font" && r.v.size() >= 3) {
            height = r.v[0], pitch = std::max(r.v[1], 1.0), angle = r.v[2] / 10 * M_PI / 180;
            open = false;
            continue;
        }
        if (r.kind != "text" || r.v.size() < 2 || r.text.empty()) continue;
        const bool joins = open && std::hypot(r.v[0] - ex, r.v[1] - ey) < 0.45 * pitch;
        if (!joins) out.push_back({"", r.v[0], r.v[1], 0, height, angle});
        out.back().text += r.text;
        out.back().pitch = pitch;
        out.back().length += static_cast<double>(r.text.size()) * pitch;
        open = true;
        const double n = static_cast<double>(r.text.size());
        ex = r.v[0] + n * pitch * std::cos(angle);
        ey = r.v[1] - n * pitch * std::sin(angle);
    }
    return out;
}

// Separating axes of two convex quadrilaterals (or a segment, given as a
// quadrilateral with repeated corners).
inline bool QuadsMeet(const double (&ax)[4], const double (&ay)[4], const double (&bx)[4],
                      const double (&by)[4]) {
    auto apart = [](const double(&px)[4], const double(&py)[4], const double(&qx)[4],
                    const double(&qy)[4]) {
        for (int e = 0; e < 4; ++e) {
            const double nx = -(py[(e + 1) % 4] - py[e]), ny = px[(e + 1) % 4] - px[e];
            if (nx == 0 && ny == 0) continue;
            double plo = 1e300, phi = -1e300, qlo = 1e300, qhi = -1e300;
            for (int k = 0; k < 4; ++k) {
                plo = std::min(plo, px[k] * nx + py[k] * ny),
                phi = std::max(phi, px[k] * nx + py[k] * ny);
                qlo = std::min(qlo, qx[k] * nx + qy[k] * ny),
                qhi = std::max(qhi, qx[k] * nx + qy[k] * ny);
            }
            if (phi <= qlo || qhi <= plo) return true;
        }
        return false;
    };
    return !apart(ax, ay, bx, by) && !apart(bx, by, ax, ay);
}

// The distance (px) between a quadrilateral and a segment; 0 where they meet.
inline double QuadToSegment(const double (&qx)[4], const double (&qy)[4], const Seg& s) {
    const double sx[4] = {s.x1, s.x2, s.x2, s.x1}, sy[4] = {s.y1, s.y2, s.y2, s.y1};
    if (QuadsMeet(qx, qy, sx, sy)) return 0;
    auto toSegment = [](double px, double py, double x1, double y1, double x2, double y2) {
        const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / l2, 0.0, 1.0) : 0;
        return std::hypot(px - x1 - t * dx, py - y1 - t * dy);
    };
    double d = 1e300;
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        d = std::min({d, toSegment(qx[k], qy[k], s.x1, s.y1, s.x2, s.y2),
                      toSegment(s.x1, s.y1, qx[k], qy[k], qx[n], qy[n]),
                      toSegment(s.x2, s.y2, qx[k], qy[k], qx[n], qy[n])});
    }
    return d;
}

// Whose a diagram value is: the members (indices into the member lines)
// whose diagrams hold the value, and each member's own lines (its member
// line and the ticks of its labelled points, where its values start).
struct ValueOwners {
    std::map<std::string, std::set<std::size_t>> of;
    std::vector<std::vector<Seg>> lines;
};

// What a reader of a diagram misreads, one line per fault: two values
// nearer each other than `blankPitches` character cells along either one's
// text (they read as one number: "-1.908-11.691"), and a member line
// running along a value (within 30 degrees) beside it, nearer than
// `clearHeights` text heights: there the value reads as that member's (a
// column's end value lying level on the beam it meets). Values are the
// runs holding a decimal point; `members` are the member lines alone.
// Given `owners`, also a value standing nearer another member's line than
// any line of its own (a floor beam's end value beside the roof beam).
inline std::vector<std::string> ValuePlacementFaults(const std::vector<TextBox>& boxes,
                                                     const std::vector<Seg>& members,
                                                     double blankPitches = 0.6,
                                                     double clearHeights = 1.3,
                                                     const ValueOwners* owners = nullptr) {
    std::vector<const TextBox*> values;
    for (const TextBox& b : boxes)
        if (b.text.find('.') != std::string::npos) values.push_back(&b);
    std::vector<std::string> faults;
    auto where = [](const TextBox& b) {
        return "'" + b.text + "' at " + std::to_string(static_cast<int>(b.x)) + ", " +
               std::to_string(static_cast<int>(b.y));
    };
    for (const TextBox* a : values) {
        const double ux = std::cos(a->angle), uy = -std::sin(a->angle);
        const double vx = std::sin(a->angle), vy = std::cos(a->angle);
        double ax[4], ay[4];
        a->Corners(ax, ay, a->pitch);
        // The value with a blank's room before and after it.
        const double room = blankPitches * a->pitch;
        double gx[4] = {ax[0] - room * ux, ax[1] + room * ux, ax[2] + room * ux, ax[3] - room * ux},
               gy[4] = {ay[0] - room * uy, ay[1] + room * uy, ay[2] + room * uy, ay[3] - room * uy};
        for (const TextBox* b : values) {
            if (b == a) continue;
            double bx[4], by[4];
            b->Corners(bx, by, b->pitch);
            if (QuadsMeet(gx, gy, bx, by)) faults.push_back(where(*a) + " runs into " + where(*b));
        }
        for (const Seg& s : members) {
            const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, dl = std::hypot(dx, dy);
            if (dl <= 0 || std::fabs(dx * uy - dy * ux) / dl >= 0.5) continue;
            // The line in the text's frame: u along it, v across.
            double au = (s.x1 - a->x) * ux + (s.y1 - a->y) * uy,
                   av = (s.x1 - a->x) * vx + (s.y1 - a->y) * vy;
            double bu = (s.x2 - a->x) * ux + (s.y2 - a->y) * uy,
                   bv = (s.x2 - a->x) * vx + (s.y2 - a->y) * vy;
            if (au > bu) std::swap(au, bu), std::swap(av, bv);
            const double lo = std::max(au, 0.2 * a->pitch),
                         hi = std::min(bu, a->length - 0.2 * a->pitch);
            if (hi <= lo) continue;
            auto vAt = [&](double u) {
                return bu > au ? av + (bv - av) * (u - au) / (bu - au) : av;
            };
            const double clear = clearHeights * a->height;
            const double v0 = std::min(vAt(lo), vAt(hi)), v1 = std::max(vAt(lo), vAt(hi));
            if (v1 > 0.2 * a->height - clear && v0 < 0.85 * a->height + clear)
                faults.push_back(where(*a) + " lies along the member line from " +
                                 std::to_string(static_cast<int>(s.x1)) + ", " +
                                 std::to_string(static_cast<int>(s.y1)));
        }
        if (!owners) continue;
        const auto own = owners->of.find(a->text);
        if (own == owners->of.end()) continue;
        // Its own member is looked for from the value with its point's name
        // ("上端 16.791") where one stands in line with it, as the two read
        // as one text; another member from the number alone.
        double nx[4], ny[4];
        std::copy(ax, ax + 4, nx), std::copy(ay, ay + 4, ny);
        for (const TextBox& b : boxes) {
            if (b.text.find('.') != std::string::npos || std::fabs(b.angle - a->angle) > 1e-3)
                continue;
            const double bu = (b.x - a->x) * ux + (b.y - a->y) * uy,
                         bv = (b.x - a->x) * vx + (b.y - a->y) * vy;
            if (std::fabs(bv) > 0.3 * a->height || bu > a->length + 3 * a->pitch ||
                bu + b.length < -3 * a->pitch)
                continue;
            double bx[4], by[4];
            b.Corners(bx, by, b.pitch);
            double lo = 0, hi = 0;
            for (int k = 0; k < 4; ++k) {
                lo = std::min({lo, (bx[k] - ax[0]) * ux + (by[k] - ay[0]) * uy});
                hi = std::max({hi, (bx[k] - ax[1]) * ux + (by[k] - ay[1]) * uy});
            }
            for (int k : {0, 3}) ax[k] += lo * ux, ay[k] += lo * uy;
            for (int k : {1, 2}) ax[k] += hi * ux, ay[k] += hi * uy;
        }
        double dOwn = 1e300, dOther = 1e300;
        std::size_t nearest = 0;
        for (std::size_t k = 0; k < members.size(); ++k) {
            if (own->second.count(k)) {
                for (const Seg& s : owners->lines[k])
                    dOwn = std::min(dOwn, QuadToSegment(ax, ay, s));
            } else if (const double d = QuadToSegment(nx, ny, members[k]); d < dOther) {
                dOther = d, nearest = k;
            }
        }
        if (dOther + 0.5 < dOwn)
            faults.push_back(where(*a) + " stands nearer the member line from " +
                             std::to_string(static_cast<int>(members[nearest].x1)) + ", " +
                             std::to_string(static_cast<int>(members[nearest].y1)) + " (" +
                             std::to_string(static_cast<int>(dOther)) + " px) than its own (" +
                             std::to_string(static_cast<int>(dOwn)) + " px)");
    }
    return faults;
}
