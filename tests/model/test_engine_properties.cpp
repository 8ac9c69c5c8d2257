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
#include <vector>

#include "model/analysis_driver.h"
#include "model/expansion.h"
#include "model/frame_model.h"
#include "model/frame_results.h"
#include "model_builder.h"
#include "random_frame.h"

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
    std::unique_ptr<FrameModel> m = CopyOf(base);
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

namespace {

// The places along user member slot t where its pieces meet (zone ends and
// spring-segment joints), as the expansion of the model cuts it.
std::vector<double> PieceJoints(const FrameModel& model, int t) {
    std::unique_ptr<FrameModel> user = CopyOf(model);
    std::unique_ptr<FrameModel> copy = NewFrameModelRecord();
    ExpandFrameModel(*copy, *user, true, false);
    std::vector<double> joints;
    const FrameMember& um = user->members[t];
    for (int b = um.segFirst + 1; b <= um.segLast; ++b)
        if (b >= 1) joints.push_back(copy->members[b].segStart);
    return joints;
}

// Compares member quantity q of block 1 of two results point by point at
// the places both have, leaving out `skip` (m) around `at` on slot `loaded`.
double MemberMiss(const FrameResults& a, const FrameResults& b, int q, int loaded, double at,
                  double skip) {
    double miss = 0;
    for (int t = 1; t <= a.memberCount; ++t)
        for (int p = 1; p <= a.member[t].pointCount; ++p) {
            const double pos = a.member[t].pointPos[p];
            if (t == loaded && std::fabs(pos - at) < skip) continue;
            for (int r = 1; r <= b.member[t].pointCount; ++r) {
                if (std::fabs(b.member[t].pointPos[r] - pos) > 1e-5) continue;
                miss = std::max(miss,
                                std::fabs(static_cast<double>(a.block[1].members[t].values[q][p]) -
                                          b.block[1].members[t].values[q][r]));
                break;
            }
        }
    return miss;
}

}  // namespace

// A concentrated load moved by 1 mm changes the results by little: at the
// ends of rigid zones and at the joints of spring segments (where a load's
// own jump of S and N must stay where the load is), just inside them and
// anywhere else; perpendicular, along the member and vertical.
TEST(EngineProperties, ALoadMovedOneMillimetreChangesResultsByLittle) {
    std::mt19937 rng(77);
    int moved = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const RandomFrame frame(seed);
        std::unique_ptr<FrameModel> base = frame.Copy();
        LoadCase& lc = base->loadCases[1];
        lc.count = 0;
        lc.baneCaseNo = base->springCases[1].count > 0 ? 1 : 0;
        base->loadCaseCount = 1;
        base->combinationCount = 0;
        const int t = std::uniform_int_distribution<int>(1, base->memberCount)(rng);
        PrepareMemberLoads(*base);
        const double L = base->members[t].length;
        std::vector<double> places = PieceJoints(*base, t);
        places.push_back(std::uniform_real_distribution<double>(0.01, L - 0.01)(rng));
        for (const double at : places) {
            for (const int code : {kLoadConcPerp, kLoadConcAxial, kLoadConcY}) {
                auto run = [&](double pos, int slot) {
                    std::unique_ptr<FrameModel> m = CopyOf(*base);
                    LoadRecord& r = m->loadCases[1].loads[++m->loadCases[1].count];
                    r = LoadRecord{};
                    r.code = code;
                    r.memberFrom = m->members[t].no;
                    r.qI = -50;
                    r.distI = static_cast<float>(pos);
                    PrepareMemberLoads(*m);
                    return AnalyseAll(*m, slot);
                };
                for (const double step : {0.001, -0.001}) {
                    if (at + step <= 0.002 || at + step >= L - 0.002) continue;
                    const Solved a = run(at, 0);
                    if (!a.warnings.empty()) break;
                    const Solved b = run(at + step, 1);
                    ASSERT_EQ("", b.warnings);
                    ++moved;
                    const std::string what = "frame " + std::to_string(seed) + ", load " +
                                             std::to_string(code) + " at " + std::to_string(at) +
                                             " moved by " + std::to_string(step) + " on slot " +
                                             std::to_string(t);
                    // A load a from a held end moves what it does by some
                    // 1 mm / a; a load taken straight into a support may
                    // move nodes by little more than round-off (1e-4 mm).
                    const double share = 2e-3 + 2 * std::fabs(step) / std::min(at, L - at);
                    const ResultCase& x = a.r->block[1];
                    const ResultCase& y = b.r->block[1];
                    double dBig = 0, dMiss = 0;
                    for (int n = 1; n <= a.r->nodeCount; ++n) {
                        dBig = std::max({dBig, std::fabs(x.nodes[n].dx), std::fabs(x.nodes[n].dy)});
                        dMiss = std::max({dMiss, std::fabs(x.nodes[n].dx - y.nodes[n].dx),
                                          std::fabs(x.nodes[n].dy - y.nodes[n].dy)});
                    }
                    EXPECT_LE(dMiss, share * dBig + 1e-4) << what << ": displacements";
                    double rMiss = 0;
                    for (int e = 1; e <= x.reactionCount; ++e)
                        rMiss = std::max(
                            {rMiss, std::fabs(double{x.reactions[e].rx} - y.reactions[e].rx),
                             std::fabs(double{x.reactions[e].ry} - y.reactions[e].ry),
                             std::fabs(double{x.reactions[e].rm} - y.reactions[e].rm)});
                    EXPECT_LE(rMiss, share * 50) << what << ": reactions";
                    // M is continuous under the load; S and N jump there, and
                    // are compared away from both places.
                    EXPECT_LE(MemberMiss(*a.r, *b.r, kQtyM, 0, 0, 0), share * 50 * std::max(L, 1.0))
                        << what << ": M";
                    for (const int q : {kQtyS, kQtyN})
                        EXPECT_LE(MemberMiss(*a.r, *b.r, q, t, at + step / 2, 0.002), share * 50)
                            << what << ": quantity " << q;
                }
            }
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(moved, 60);
}

// Over random frames with rigid zones, pins, every support code and loads
// of every code, the reactions balance the loads of every load case and
// every combination.
TEST(EngineProperties, ReactionsBalanceEveryCaseAndCombination) {
    int balanced = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::unique_ptr<FrameModel> m = RandomFrame(seed).Copy();
        for (int c = 1; c <= m->loadCaseCount; ++c) m->loadCases[c].baneCaseNo = 0;
        const Solved run = AnalyseAll(*m, 0);
        if (!run.warnings.empty()) continue;
        ++balanced;
        SCOPED_TRACE("frame " + std::to_string(seed));
        ExpectEquilibrium(*m, *run.r);
        ExpectCombinationEquilibrium(*m, *run.r);
        if (HasFailure()) break;
    }
    EXPECT_GT(balanced, 25);
}

namespace {

// A frame of w bays and h storeys on jittered grid lines: columns, beams
// and, with `brace`, a diagonal in the first bay. Stiffness of every
// member drawn over `orders` decades either side of an ordinary RC member
// (E A and E I), bays and storeys from 0.3 m to 40 m.
ModelBuilder GridFrame(std::mt19937& rng, int w, int h, double orders, bool pins, bool brace) {
    auto U = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    ModelBuilder b;
    b.Material(1, 2.5e7);
    std::vector<double> xs(w + 1), ys(h + 1);
    for (int i = 1; i <= w; ++i) xs[i] = xs[i - 1] + std::pow(10, U(-0.5, 1.6));
    for (int j = 1; j <= h; ++j) ys[j] = ys[j - 1] + std::pow(10, U(-0.5, 1.6));
    auto node = [&](int i, int j) { return j * (w + 1) + i + 1; };
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i)
            b.Node(node(i, j), xs[i] + (j ? U(-0.1, 0.1) : 0), ys[j] + (i ? U(-0.1, 0.1) : 0));
    int m = 0;
    auto member = [&](int a, int c) {
        ++m;
        b.Section(m, 0.2 * std::pow(10, U(-orders, orders)),
                  2e-3 * std::pow(10, U(-orders, orders)));
        b.Member(m, a, c, pins ? 1 : 0, pins ? 1 : 0, m);
    };
    for (int j = 1; j <= h; ++j)
        for (int i = 0; i <= w; ++i) member(node(i, j - 1), node(i, j));
    for (int j = 1; j <= h; ++j)
        for (int i = 0; i < w; ++i) member(node(i, j), node(i + 1, j));
    if (brace) member(node(0, 0), node(1, 1));
    for (int j = 1; j <= h; ++j) b.NodalLoad(1, node(0, j), 10, -5);
    for (int i = 0; i <= w; ++i) b.Load(1, kLoadDistY, m - w + std::min(i, w - 1), -8, -8);
    return b;
}

}  // namespace

// The refusal of a solution that misses equilibrium never fires on a sound
// frame, however its members' stiffnesses differ (twelve decades, stiff
// beams on soft columns, long thin members, rigid zones, node springs from
// 1e-3 to 1e9, soil from 0.1 to 1e6), and always fires on a mechanism.
TEST(EngineProperties, SoundFramesSolveAndMechanismsAreRefused) {
    std::mt19937 rng(4242);
    auto U = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto I = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    for (int trial = 0; trial < 150; ++trial) {
        const int w = I(1, 4), h = I(1, 4);
        const std::string what = "frame " + std::to_string(trial);
        // Sound: rigid joints, the first base fixed, the others on any
        // support, springs of any stiffness among them.
        {
            ModelBuilder b = GridFrame(rng, w, h, 3, false, false);
            FrameModel& m = b.model();
            // Rigid zones from 1 mm to a fifth of a member at either end,
            // evenly over the decades, and soil of any stiffness under
            // some members, across and along them.
            PrepareMemberLoads(m);
            m.rigidZoneSwitch = 1;
            auto zone = [&](double length) {
                return static_cast<float>(
                    std::pow(10, U(-3, std::log10(std::max(0.002, 0.2 * length)))));
            };
            for (int t = 1; t <= m.memberCount; ++t) {
                if (I(0, 3) == 0) m.members[t].rigidI = zone(m.members[t].length);
                if (I(0, 3) == 0) m.members[t].rigidJ = zone(m.members[t].length);
                if (I(0, 5) == 0 && m.springCaseCount < 2)
                    b.Spring(1, m.members[t].no, std::pow(10, U(-1, 6)),
                             I(0, 1) ? 0 : std::pow(10, U(-1, 5)));
            }
            m.loadCases[1].baneCaseNo = m.springCaseCount > 0 ? 1 : 0;
            b.Support(1, 1, kSupportFixed);
            for (int i = 1; i <= w; ++i) {
                const int code = I(0, 5);
                if (code == kSupportSpring)
                    b.Support(1, i + 1, code, std::pow(10, U(-3, 9)), std::pow(10, U(-3, 9)),
                              I(0, 1) ? -1.0 : std::pow(10, U(-3, 9)));
                else if (code != 0)
                    b.Support(1, i + 1, code);
            }
            PrepareMemberLoads(b.model());
            const Solved run = AnalyseAll(b.model(), 0);
            EXPECT_EQ("", run.warnings) << what << " (sound)";
            // Float reactions 40 m and more from the origin, and the float
            // ends of rigid zones, keep some 1e-5.
            if (run.warnings.empty() && m.springCaseCount == 0) {
                SCOPED_TRACE(what);
                ExpectEquilibrium(b.model(), *run.r, 1e-4);
            }
        }
        // Mechanisms: pinned bars without a brace on pinned bases; a frame
        // on one pin; a frame on rollers that all let it slide, its
        // members' stiffnesses a decade either way apart, and again with
        // three decades as the sound frames have: its sliding pivot can
        // then be 4e-13 of its diagonal, where a stiff member on a soft one
        // of a sound frame leaves 4e-12, and no test on the pivots alone
        // tells them apart.
        std::mt19937 slide(static_cast<unsigned>(trial));
        for (int kind = 0; kind < 4; ++kind) {
            ModelBuilder b = kind < 3 ? GridFrame(rng, w, h, 1, kind == 0, false)
                                      : GridFrame(slide, w, h, 3, false, false);
            if (kind == 0) {
                for (int i = 0; i <= w; ++i) b.Support(1, i + 1, kSupportPin);
            } else if (kind == 1) {
                b.Support(1, 1, kSupportPin);
            } else {
                for (int i = 0; i <= w; ++i) b.Support(1, i + 1, kSupportRollerY);
            }
            PrepareMemberLoads(b.model());
            const Solved run = AnalyseAll(b.model(), 0);
            EXPECT_NE("", run.warnings) << what << " (mechanism " << kind << ")";
        }
        if (HasFailure()) break;
    }
}

namespace {

// Adds to s the force of the soil under every spring member of block `blk`
// (load case c of the model): kv times the member's displacement across
// it, by the trapezoid rule over its result points (the chord's
// displacement from the end nodes plus the deflection from the chord). Its
// 101 points and the engine's lumping differ by some 1e-4 of the loads.
void AddSoil(StaticSum& s, const FrameModel& model, const FrameResults& r, int blk, int c) {
    const int bc = FindSpringCaseIndex(model, model.loadCases[c].baneCaseNo);
    if (bc == 0) return;
    for (int e = 1; e <= model.springCases[bc].count; ++e) {
        const BaneEntry& be = model.springCases[bc].entries[e];
        const int t = FindMemberIndex(model, be.memberNo);
        const FrameMember& mb = model.members[t];
        double xi, yi, xj, yj;
        GetMemberEnds(model, xi, yi, xj, yj, t);
        const double L = std::hypot(xj - xi, yj - yi), ux = (xj - xi) / L, uy = (yj - yi) / L;
        const int ni = FindNodeIndex(model, mb.nodeI), nj = FindNodeIndex(model, mb.nodeJ);
        const NodeResult& di = r.block[blk].nodes[ni];
        const NodeResult& dj = r.block[blk].nodes[nj];
        const double vi = (-uy * di.dx + ux * di.dy) / 1000, vj = (-uy * dj.dx + ux * dj.dy) / 1000;
        const ResultMember& rm = r.member[t];
        auto force = [&](int p) {
            const double x = rm.pointPos[p];
            // The deflection is written positive to the member's right.
            const double v =
                vi + (vj - vi) * x / L - r.block[blk].members[t].values[kQtyDisp][p] / 1000;
            return -be.kv * v;  // across the member, along (-uy, ux)
        };
        for (int p = 1; p < rm.pointCount; ++p) {
            const double x0 = rm.pointPos[p], x1 = rm.pointPos[p + 1];
            const double f = (force(p) + force(p + 1)) / 2 * (x1 - x0);
            const double xm = (x0 + x1) / 2;
            s.Add(xi + ux * xm, yi + uy * xm, f, -uy, ux);
        }
    }
}

}  // namespace

// With distributed springs (across the members, on columns, beams and
// rigid zones), the reactions and the soil's forces together balance the
// loads of every case.
TEST(EngineProperties, ReactionsAndSoilBalanceEveryCase) {
    int balanced = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::unique_ptr<FrameModel> m = RandomFrame(seed).Copy();
        if (m->springCases[1].count == 0) continue;
        for (int e = 1; e <= m->springCases[1].count; ++e) m->springCases[1].entries[e].ku = 0;
        for (int c = 1; c <= m->loadCaseCount; ++c) m->loadCases[c].baneCaseNo = 1;
        const Solved run = AnalyseAll(*m, 0);
        if (!run.warnings.empty()) continue;
        ++balanced;
        for (int c = 1; c <= run.r->caseCount; ++c) {
            StaticSum s = AppliedLoads(*m, c);
            AddReactions(s, *m, run.r->block[c], true);
            AddSoil(s, *m, *run.r, c, c);
            ExpectBalanced(s, "frame " + std::to_string(seed) + " case " + std::to_string(c), 1e-3);
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(balanced, 5);
}
