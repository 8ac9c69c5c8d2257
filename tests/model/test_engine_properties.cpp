// Properties of the analysis over many random frames, each checked against
// mechanics rather than against earlier output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "model/analysis_driver.h"
#include "model/frame_model.h"
#include "model/frame_results.h"
#include "model_builder.h"
#include "random_frame.h"

namespace {

struct Solved {
    bool ok = false;
    std::string warnings;
    FrameResults* r = nullptr;
};

// Analyses the model through the whole driver into results record `slot`
// (0 or 1, so that two analyses can be compared).
Solved AnalyseAll(FrameModel& model, int slot) {
    static FrameResults* records[2] = {
        static_cast<FrameResults*>(std::calloc(1, sizeof(FrameResults))),
        static_cast<FrameResults*>(std::calloc(1, sizeof(FrameResults)))};
    Solved run;
    run.r = records[slot];
    AnalysisReport report;
    run.ok = RunFrameAnalysis(*run.r, model, false, false, 999, &report);
    run.warnings = report.caseWarnings;
    return run;
}

}  // namespace

// Every stiffness and every load times 2^-20 .. 2^-80 (E of 24 kN/m2 down
// to 1e-17 kN/m2): a frame is as stable as before and moves as before, to
// round-off; a very soft frame is neither refused nor solved less exactly,
// and its soil is not taken for none.
TEST(EngineProperties, SofterFramesMoveTheSame) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const RandomFrame frame(seed);
        std::unique_ptr<FrameModel> a = frame.Copy();
        const Solved base = AnalyseAll(*a, 0);
        for (int k : {20, 40, 60, 80}) {
            std::unique_ptr<FrameModel> b = frame.Copy();
            ScaleStiffnessAndLoads(*b, std::ldexp(1.0, -k));
            const Solved soft = AnalyseAll(*b, 1);
            const std::string what = "frame " + std::to_string(seed) + ", 2^-" + std::to_string(k);
            EXPECT_EQ(base.warnings.empty(), soft.warnings.empty()) << what;
            if (!base.warnings.empty() || !soft.warnings.empty()) continue;
            for (int c = 1; c <= base.r->caseCount; ++c) {
                double big = 0, miss = 0;
                for (int n = 1; n <= base.r->nodeCount; ++n) {
                    const NodeResult& x = base.r->block[c].nodes[n];
                    const NodeResult& y = soft.r->block[c].nodes[n];
                    big = std::max({big, std::fabs(x.dx), std::fabs(x.dy)});
                    miss = std::max({miss, std::fabs(x.dx - y.dx), std::fabs(x.dy - y.dy)});
                }
                // Round-off differs with the scaling; rigid zones beside
                // soft springs leave some 1e-5 of it.
                EXPECT_LE(miss, 1e-4 * big) << what << ", case " << c;
            }
        }
    }
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Turned, the float coordinates move a member's length by some 1e-7, and
// a spring member's pieces, cut at whole millimetres, may move by one.
constexpr double kTurnShare = 1e-3;

// The frame's supports and loads made such that turning the frame turns
// them along: rollers become pins, a code-5 support holds or springs the
// same in x and y (rigid -1 kept), global loads are split by the caller.
void MakeTurnable(FrameModel& m) {
    for (int c = 1; c <= m.supportCaseCount; ++c)
        for (int e = 1; e <= m.supportCases[c].count; ++e) {
            SuptEntry& en = m.supportCases[c].entries[e];
            if (en.code == kSupportRollerX || en.code == kSupportRollerY) en.code = kSupportPin;
            if (en.code == kSupportSpring) en.ky = en.kx;
        }
}

// The frame turned by a about the origin: node coordinates, nodal loads and
// loads in global directions (each split into an x and a y part).
std::unique_ptr<FrameModel> Turned(const FrameModel& base, double a) {
    std::unique_ptr<FrameModel> m = NewFrameModelRecord();
    std::memcpy(m.get(), &base, sizeof(FrameModel));
    const double c = std::cos(a), s = std::sin(a);
    for (int n = 1; n <= m->nodeCount; ++n) {
        const double x = base.nodes[n].x, y = base.nodes[n].y;
        m->nodes[n].x = static_cast<float>(c * x - s * y);
        m->nodes[n].y = static_cast<float>(s * x + c * y);
    }
    for (int k = 1; k <= m->loadCaseCount; ++k) {
        LoadCase& lc = m->loadCases[k];
        const int count = lc.count;
        for (int l = 1; l <= count; ++l) {
            LoadRecord& r = lc.loads[l];
            if (r.code == kLoadNodal) {
                const double fx = r.qI, fy = r.qJ;
                r.qI = static_cast<float>(c * fx - s * fy);
                r.qJ = static_cast<float>(s * fx + c * fy);
                continue;
            }
            const bool isX = r.code == kLoadDistX || r.code == kLoadConcX;
            const bool isY = r.code == kLoadDistY || r.code == kLoadConcY;
            if (!isX && !isY) continue;
            // q along x turns into q cos a along x and q sin a along y; q
            // along y into -q sin a along x and q cos a along y.
            const int xCode = r.code < 20 ? kLoadDistX : kLoadConcX;
            const int yCode = r.code < 20 ? kLoadDistY : kLoadConcY;
            LoadRecord other = r;
            const double fx = isX ? c : -s, fy = isX ? s : c;
            r.code = xCode;
            r.qI = static_cast<float>(r.qI * fx);
            r.qJ = static_cast<float>(r.qJ * fx);
            other.code = yCode;
            other.qI = static_cast<float>(other.qI * fy);
            other.qJ = static_cast<float>(other.qJ * fy);
            lc.loads[++lc.count] = other;
        }
    }
    PrepareMemberLoads(*m);
    return m;
}

// The largest magnitude of a member quantity over a block.
double LargestOf(const FrameResults& r, int b, int q) {
    double v = 0;
    for (int t = 1; t <= r.memberCount; ++t)
        for (int p = 1; p <= r.member[t].pointCount; ++p)
            v = std::max(v, std::fabs(static_cast<double>(r.block[b].members[t].values[q][p])));
    return v;
}

}  // namespace

// A frame turned by any angle (rigid zones, pins, inclined members on
// distributed springs, fixed, pinned and code-5 supports, rigid or
// springy) carries its loads the same way: the same member forces and
// deflections at the same points, its node displacements and reactions
// turned by the same angle.
TEST(EngineProperties, ATurnedFrameGivesTheSameForcesAndTurnedDisplacements) {
    std::mt19937 rng(2026);
    int compared = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::unique_ptr<FrameModel> base = RandomFrame(seed).Copy();
        MakeTurnable(*base);
        // Every spring case on for the first load case.
        base->loadCases[1].baneCaseNo = base->springCases[1].count > 0 ? 1 : 0;
        PrepareMemberLoads(*base);
        std::unique_ptr<FrameModel> level = Turned(*base, 0);
        const Solved a = AnalyseAll(*level, 0);
        if (!a.warnings.empty()) continue;
        const double angle = std::uniform_real_distribution<double>(0, 2 * kPi)(rng);
        std::unique_ptr<FrameModel> turned = Turned(*base, angle);
        const Solved b = AnalyseAll(*turned, 1);
        const std::string what = "frame " + std::to_string(seed) + " turned " +
                                 std::to_string(angle * 180 / kPi) + " deg";
        ASSERT_EQ("", b.warnings) << what;
        ++compared;
        const double c = std::cos(angle), s = std::sin(angle);
        const int blocks = a.r->caseCount + 1 + a.r->comboCount;
        for (int k = 1; k <= blocks; ++k) {
            if (k == a.r->caseCount + 1) continue;
            const ResultCase& x = a.r->block[k];
            const ResultCase& y = b.r->block[k];
            double dBig = 0, dMiss = 0, rBig = 0, rMiss = 0;
            for (int n = 1; n <= a.r->nodeCount; ++n) {
                const NodeResult& p = x.nodes[n];
                const NodeResult& q = y.nodes[n];
                dBig = std::max({dBig, std::fabs(p.dx), std::fabs(p.dy)});
                dMiss = std::max({dMiss, std::fabs(c * p.dx - s * p.dy - q.dx),
                                  std::fabs(s * p.dx + c * p.dy - q.dy)});
            }
            ASSERT_EQ(x.reactionCount, y.reactionCount) << what;
            for (int e = 1; e <= x.reactionCount; ++e) {
                const ReactionRow& p = x.reactions[e];
                const ReactionRow& q = y.reactions[e];
                const double rx = p.rx, ry = p.ry, rm = p.rm;
                rBig = std::max({rBig, std::fabs(rx), std::fabs(ry), std::fabs(rm)});
                rMiss = std::max({rMiss, std::fabs(c * rx - s * ry - q.rx),
                                  std::fabs(s * rx + c * ry - q.ry), std::fabs(rm - q.rm)});
            }
            EXPECT_LE(dMiss, kTurnShare * dBig + 1e-9)
                << what << ", block " << k << " displacements";
            EXPECT_LE(rMiss, kTurnShare * rBig + 1e-9) << what << ", block " << k << " reactions";
            for (int q = kQtyM; q <= kQtyDisp; ++q) {
                const double big = LargestOf(*a.r, k, q);
                double miss = 0;
                int at = 0, on = 0;
                for (int t = 1; t <= a.r->memberCount; ++t) {
                    ASSERT_EQ(a.r->member[t].pointCount, b.r->member[t].pointCount) << what;
                    for (int p = 1; p <= a.r->member[t].pointCount; ++p) {
                        const double d =
                            std::fabs(x.members[t].values[q][p] - y.members[t].values[q][p]);
                        if (d > miss) miss = d, at = p, on = t;
                    }
                }
                // A deflection from the chord is measured from nodes of
                // pieces whose float coordinates lie up to 5e-7 m off it
                // (some 1e-3 mm in a case, more in a combination); so are
                // the pieces' angles, up to 1e-6 rad off the member's in a
                // rigid zone, which turns as much of N into S.
                const double noise = q == kQtyDisp ? 1e-2 : 1e-9 + 2e-6 * LargestOf(*a.r, k, kQtyN);
                EXPECT_LE(miss, kTurnShare * big + noise)
                    << what << ", block " << k << ", quantity " << q << ", member slot " << on
                    << " point " << at;
            }
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(compared, 25);
}
