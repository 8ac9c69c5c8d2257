// Members on distributed springs and members cut into pieces, end to end:
// the soil acts the same whatever the member's slope and along rigid zones
// too, a load on a joint of two pieces keeps its own jump, every point of
// interest is found, and a case whose cut loads do not fit is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "model/analysis_driver.h"
#include "model/expansion.h"
#include "model/frame_results.h"
#include "model/numeric.h"
#include "model/progress.h"
#include "model_builder.h"
#include "platform/sjis_literal.h"
#include "zoned_frame.h"

namespace {

// A second record, to compare with (the program's one is ProgramResults()).
FrameResults& Reference() {
    static FrameResults* r = static_cast<FrameResults*>(std::calloc(1, sizeof(FrameResults)));
    return *r;
}

constexpr double kPi = 3.14159265358979323846;

// A member of length L from (x0, y0) at angle a on springs kv, ku (spring
// case 1 of load case 1, which names support case 1).
ModelBuilder SpringBeam(double x0, double y0, double L, double a, double kv, double ku,
                        double e = 2e7, double inertia = 0.01) {
    ModelBuilder b;
    b.Node(1, x0, y0).Node(2, x0 + L * std::cos(a), y0 + L * std::sin(a));
    b.Material(1, e).Section(1, 0.5, inertia).Member(1, 1, 2);
    b.LoadCaseDef(1, 1);
    b.model().loadCases[1].baneCaseNo = 1;
    b.Spring(1, 1, kv, ku);
    return b;
}

void Analyse999(FrameResults& r, FrameModel& m) {
    ASSERT_TRUE(RunFrameAnalysis(r, m, false, false, 999));
}

double Largest(const FrameResults& r, int member, int q) {
    double v = 0;
    for (int k = 1; k <= r.member[member].pointCount; ++k)
        v = std::max(v, std::fabs(Value(r, 1, member, k, q)));
    return v;
}

// Every point's M, S and N of member 1 in both results agree to `tol` of
// their largest values, and so do M-max and M-min.
void ExpectSameForces(const FrameResults& a, const FrameResults& b, double tol,
                      const std::string& what) {
    ASSERT_EQ(a.member[1].pointCount, b.member[1].pointCount) << what;
    for (const int q : {kQtyM, kQtyS, kQtyN}) {
        const double scale = std::max(Largest(b, 1, q), 1.0);
        // The M-max and M-min rows by their moment (equal moments may
        // sit at either of their points).
        const int rows = q == kQtyM ? 2 : 0;
        for (int k = 1; k <= a.member[1].pointCount + rows; ++k)
            ASSERT_NEAR(Value(a, 1, 1, k, q), Value(b, 1, 1, k, q), tol * scale)
                << what << " quantity " << q << " point " << k;
    }
}

}  // namespace

// ---- slope of the member ----------------------------------------------------

TEST(SpringMembers, TurningTheFrameChangesNothing) {
    // Loads along and across the member and a pin at node 1: the frame
    // turned by any angle is the same frame.
    struct Row {
        double kv, ku;
    };
    std::mt19937 rng(20261209);
    std::uniform_real_distribution<double> angle(-kPi, kPi);
    for (const Row row : {Row{2e4, 0}, Row{3e4, 5e3}}) {
        auto build = [&](double a) {
            ModelBuilder b = SpringBeam(1, 2, 8.4, a, row.kv, row.ku);
            b.Support(1, 1, kSupportPin);
            b.Load(1, kLoadConcPerp, 1, -100, 0, 4.2);
            b.Load(1, kLoadDistPerp, 1, -10, -30, 1, 2);
            b.Load(1, kLoadConcAxial, 1, 40, 0, 3);
            return b;
        };
        ModelBuilder level = build(0);
        Analyse999(Reference(), level.model());
        for (int i = 0; i < 6; ++i) {
            const double a = i == 0 ? kPi / 4 : angle(rng);
            const std::string what = "kv " + std::to_string(row.kv) + " ku " +
                                     std::to_string(row.ku) + " angle " + std::to_string(a);
            ModelBuilder turned = build(a);
            Analyse999(ProgramResults(), turned.model());
            ExpectSameForces(ProgramResults(), Reference(), 2e-4, what);
            // The free end moves the same way, turned.
            const NodeResult &d = ProgramResults().block[1].nodes[2],
                             &d0 = Reference().block[1].nodes[2];
            const double c = std::cos(a), s = std::sin(a);
            const double scale = std::hypot(d0.dx, d0.dy);
            EXPECT_NEAR(c * d.dx + s * d.dy, d0.dx, 2e-4 * scale) << what;
            EXPECT_NEAR(-s * d.dx + c * d.dy, d0.dy, 2e-4 * scale) << what;
        }
    }
}

TEST(SpringMembers, StiffInclinedBeamMovesAsARigidBodyOnItsSoil) {
    // A nearly rigid beam under a vertical uniform load q, held at node 1
    // in x only: with t = (c, s) its direction, the soil takes kv L across
    // and ku L along it and kv L^3 / 12 against rotation, and the support's
    // force Rx, acting at the end, turns it. Equilibrium and the support's
    // condition give Rx (c^2 / ku + 4 s^2 / kv) = q L s c (1 / ku - 1 / kv).
    struct Row {
        double degrees, kv, ku;
    };
    for (const Row row : {Row{30, 3e4, 5e3}, Row{60, 2e4, 8e3}, Row{135, 1e4, 3e4}}) {
        const double a = row.degrees * kPi / 180, L = 10, q = 20;
        ModelBuilder b = SpringBeam(0, 0, L, a, row.kv, row.ku, 2e11, 1.0);
        b.Support(1, 1, kSupportRollerX).Load(1, kLoadDistY, 1, -q, -q);
        Analyse999(ProgramResults(), b.model());
        const double c = std::cos(a), s = std::sin(a);
        const double rx =
            q * L * s * c * (1 / row.ku - 1 / row.kv) / (c * c / row.ku + 4 * s * s / row.kv);
        const ReactionRow* r = ReactionOf(ProgramResults(), 1, 1);
        ASSERT_NE(r, nullptr) << row.degrees;
        EXPECT_NEAR(r->rx, rx, 0.005 * std::fabs(rx) + 0.01) << row.degrees;
    }
}

// ---- joints of pieces --------------------------------------------------------

TEST(SpringMembers, ALoadOnAJointOfPiecesKeepsItsOwnJump) {
    // The load on a joint and 1 mm further along give nearly the same
    // forces everywhere: only a node spring's jump is spread.
    struct Row {
        const char* what;
        bool springs;
        int code;
        double at;
    };
    const Row rows[] = {
        {"force across, end of a rigid zone", false, kLoadConcY, 0.5},
        {"force along, end of a rigid zone", false, kLoadConcX, 0.5},
        {"force across, joint of spring segments", true, kLoadConcY, 3.025},
        {"force along, end of a zone on springs", true, kLoadConcX, 5.5},
    };
    for (const Row& row : rows) {
        auto build = [&](double at) {
            ModelBuilder b = SpringBeam(0, 0, 6, 0, row.springs ? 2e4 : 0, row.springs ? 2e4 : 0);
            if (!row.springs) b.model().springCaseCount = 0;
            b.model().members[1].rigidI = 0.5f;
            b.model().members[1].rigidJ = 0.5f;
            b.Support(1, 1, kSupportFixed).Support(1, 2, kSupportFixed);
            b.Load(1, row.code, 1, -100, 0, at);
            DivideMember(b, 1, 6, 12);
            return b;
        };
        ModelBuilder on = build(row.at), beside = build(row.at + 0.001);
        Analyse999(ProgramResults(), on.model());
        if (!row.springs) ExpectEquilibrium(on.model(), ProgramResults());
        Analyse999(Reference(), beside.model());
        ExpectSameForces(ProgramResults(), Reference(), 0.01, row.what);
    }
}

// 100 kN exactly at the end of a 0.5 m zone of a fixed-fixed 6 m beam
// with zones at both ends: the zone carries the load's jump of shear, the
// part between the zones only the little shear the far zone's stiffness
// leaves (-0.03 kN, where the load's jump spread along the member gave
// 27.25), and the moment of an independent solution of the same beam as
// two members meeting under the load.
TEST(SpringMembers, ALoadOnAZoneEndGivesTheShearOfAnIndependentSolution) {
    const double E = 2.5e7, A = 0.25, I = 5.2e-3, P = 100;
    ModelBuilder b;
    b.Material(1, E).Section(1, A, I).Node(1, 0, 0).Node(2, 6, 0).Member(1, 1, 2);
    b.model().members[1].rigidI = b.model().members[1].rigidJ = 0.5f;
    b.model().rigidZoneSwitch = 1;
    b.Support(1, 1, kSupportFixed).Support(1, 2, kSupportFixed);
    b.Load(1, kLoadConcY, 1, -P, 0, 0.5);
    PrepareMemberLoads(b.model());
    Analyse999(ProgramResults(), b.model());

    ZonedFrame f;
    f.x = {0, 0.5, 6};
    f.y = {0, 0, 0};
    f.fixed = {true, false, true};
    const double ea = static_cast<float>(E) * static_cast<float>(A);
    const double ei = static_cast<float>(E) * static_cast<float>(I);
    f.bars = {{0, 1, ea, ei, 0.5, 0}, {1, 2, ea, ei, 0, 0.5}};
    std::vector<long double> load(9, 0);
    load[4] = -P;
    const std::vector<long double> u = f.Solve(load);
    const std::vector<long double> zone = f.EndForces(0, u), span = f.EndForces(1, u);
    // Shear and sagging moment at s from the I end of a bar under the end
    // forces on it (V_i up, M_i anticlockwise): V_i and V_i s - M_i, the
    // signs the program writes.
    for (const double near : {0.25, 1.0, 3.0, 5.0, 5.75}) {
        const int k = PointAt(ProgramResults(), 1, near);
        const double at = ProgramResults().member[1].pointPos[k];
        const bool inZone = at < 0.5;
        const std::vector<long double>& e = inZone ? zone : span;
        const double s = inZone ? at : at - 0.5;
        const double shear = static_cast<double>(e[1]);
        const double moment = static_cast<double>(e[1] * s - e[2]);
        EXPECT_NEAR(Value(ProgramResults(), 1, 1, k, kQtyS), shear, 0.01) << at;
        EXPECT_NEAR(Value(ProgramResults(), 1, 1, k, kQtyM), moment, 1e-4 * P) << at;
        EXPECT_NEAR(Value(ProgramResults(), 1, 1, k, kQtyN), 0, 1e-6) << at;
    }
}

// A rigid zone's piece starts at a whole millimetre, the piece before it
// ends at the member's length less the zone: on a member 5.0865 m long with
// a 0.143 m zone, 0.5 mm apart. A concentrated load there was in neither
// piece and lost (reactions 0 for 100 kN); a distributed load lost that
// strip. Every load is carried, and the reactions move smoothly with it.
TEST(SpringMembers, NoLoadFallsBetweenAZoneAndThePieceBeforeIt) {
    auto build = [](int code, double at) {
        ModelBuilder b;
        b.Material(1, 2.05e8).Section(1, 0.01, 1e-4).Node(1, 0, 0).Node(2, 5.0865, 0);
        b.Member(1, 1, 2).Support(1, 1, kSupportFixed).Support(1, 2, kSupportFixed);
        b.model().members[1].rigidJ = 0.143f;
        b.model().rigidZoneSwitch = 1;
        if (code == kLoadDistY)
            b.Load(1, code, 1, -100, -100, 5.0865 - at, 0.0);
        else
            b.Load(1, code, 1, -100, 0, at);
        return b;
    };
    double previous = 0;
    for (const double at : {4.9430, 4.9434, 4.9436, 4.9437, 4.9438, 4.9440, 4.9442}) {
        ModelBuilder b = build(kLoadConcY, at);
        Analyse999(ProgramResults(), b.model());
        ExpectEquilibrium(b.model(), ProgramResults());
        const double ryI = ReactionOf(ProgramResults(), 1, 1)->ry;
        if (at > 4.9430) EXPECT_NEAR(ryI, previous, 2e-5) << "load at " << at;
        previous = ryI;
        // 100 kN/m over the last `5.0865 - at` of the member.
        ModelBuilder d = build(kLoadDistY, 5.0865 - at);
        Analyse999(ProgramResults(), d.model());
        ExpectEquilibrium(d.model(), ProgramResults());
    }
}

TEST(SpringMembers, ZonesOnSpringsCarryTheirSoil) {
    // A foundation beam with column zones at its ends is the same as the
    // beam made of three spring members, the zones stiff.
    const double L = 8, r = 0.6, E = 2e7, kv = 3e4;
    ModelBuilder zoned = SpringBeam(0, 0, L, 0, kv, 0, E);
    zoned.model().members[1].rigidI = static_cast<float>(r);
    zoned.model().members[1].rigidJ = static_cast<float>(r);
    ModelBuilder parts;
    parts.Node(1, 0, 0).Node(2, L, 0).Node(3, r, 0).Node(4, L - r, 0);
    parts.Material(1, E).Material(2, 100 * E).Section(1, 0.5, 0.01);
    parts.Member(1, 1, 3, 0, 0, 1, 2).Member(2, 3, 4).Member(3, 4, 2, 0, 0, 1, 2);
    parts.LoadCaseDef(1, 1);
    parts.model().loadCases[1].baneCaseNo = 1;
    for (int k = 1; k <= 3; ++k) parts.Spring(1, k, kv, 0);
    for (ModelBuilder* b : {&zoned, &parts}) {
        b->NodalLoad(1, 1, 0, -500).NodalLoad(1, 2, 0, -300);
        b->Support(1, 1, kSupportRollerX);
    }
    Analyse999(ProgramResults(), zoned.model());
    Analyse999(Reference(), parts.model());
    for (const int node : {1, 2}) {
        const double dy = Reference().block[1].nodes[node].dy;
        EXPECT_NEAR(ProgramResults().block[1].nodes[node].dy, dy, 0.01 * std::fabs(dy)) << node;
    }
    // The end shear is the column load's, the soil under the zone counted
    // with the member.
    const double s0 = Value(Reference(), 1, 1, 1, kQtyS);
    EXPECT_NEAR(Value(ProgramResults(), 1, 1, 1, kQtyS), s0, 0.01 * std::fabs(s0));
}

// A foundation beam stiff enough to stay straight (EI 2e9 kN m2 over 8 m
// of soil kv 3e4 kN/m2 bends by some 2e-3 mm), with 0.6 m zones at both
// ends, under 500 kN at its left end and 300 kN at its right: by statics
// alone the soil's pressure is linear along the whole length, zones
// included, kv L w0 = 800 and kv theta L^3 / 12 = 500 x 4 - 300 x 4, so
// the ends settle by w0 -/+ 4 theta: 5.833 and 0.833 mm. Soil lumped at
// the zones' inner ends would leave 6 % of the soil's resistance to
// turning out and the ends 0.15 mm further apart.
TEST(SpringMembers, AStiffBeamWithZonesSettlesAsStaticsSays) {
    const double L = 8, kv = 3e4;
    ModelBuilder b = SpringBeam(0, 0, L, 0, kv, 0, 2e7, 100);
    b.model().members[1].rigidI = b.model().members[1].rigidJ = 0.6f;
    b.model().rigidZoneSwitch = 1;
    b.NodalLoad(1, 1, 0, -500).NodalLoad(1, 2, 0, -300).Support(1, 1, kSupportRollerX);
    PrepareMemberLoads(b.model());
    Analyse999(ProgramResults(), b.model());
    const double w0 = -800 / (kv * L), theta = (500 * 4 - 300 * 4) * 12 / (kv * L * L * L);
    EXPECT_NEAR(ProgramResults().block[1].nodes[1].dy, (w0 - 4 * theta) * 1000, 0.01);
    EXPECT_NEAR(ProgramResults().block[1].nodes[2].dy, (w0 + 4 * theta) * 1000, 0.01);
}

TEST(SpringMembers, AMemberOfOnePieceCarriesItsSoil) {
    // Among eleven members on springs, a 0.5 m beam is too short to be cut
    // into segments (the others are 10 m). A nearly rigid beam on soil kv
    // under P at mid-length settles by P / (kv L) as a whole, the soil's
    // even pressure P / L leaves M = P L / 8 under the load and nothing at
    // the free ends.
    const double L = 0.5, P = 40, kv = 2e4;
    ModelBuilder b = SpringBeam(0, 0, L, 0, kv, 1e4);
    for (int k = 2; k <= 11; ++k) {
        b.Node(2 * k - 1, 0, 5.0 * k).Node(2 * k, 10, 5.0 * k).Member(k, 2 * k - 1, 2 * k);
        b.Spring(1, k, kv, 1e4);
    }
    b.Load(1, kLoadConcY, 1, -P, 0, L / 2);
    Analyse999(ProgramResults(), b.model());
    ASSERT_EQ(b.model().members[1].segFirst, b.model().members[1].segLast) << "one piece";
    const double settlement = -P / (static_cast<float>(kv) * L) * 1000;
    for (const int node : {1, 2})
        EXPECT_NEAR(ProgramResults().block[1].nodes[node].dy, settlement, 1e-3 * -settlement)
            << node;
    const int n = ProgramResults().member[1].pointCount;
    EXPECT_NEAR(Value(ProgramResults(), 1, 1, PointAt(ProgramResults(), 1, L / 2), kQtyM),
                P * L / 8, 1e-3 * P);
    for (const int k : {1, n}) {
        EXPECT_NEAR(Value(ProgramResults(), 1, 1, k, kQtyM), 0, 1e-3 * P) << k;
        EXPECT_NEAR(Value(ProgramResults(), 1, 1, k, kQtyS), 0, 1e-3 * P) << k;
    }
}

// ---- points -------------------------------------------------------------------

TEST(SpringMembers, EveryPointOfInterestIsFoundOnSpringMembers) {
    for (const double L : {5.0, 6.0, 6.2, 6.3, 7.5, 8.25, 9.1, 12.345}) {
        ModelBuilder b = SpringBeam(0, 0, L, 0, 2e4, 0);
        b.Support(1, 1, kSupportRollerX).Load(1, kLoadConcY, 1, -50, 0, 2.5);
        b.ViewPoints(1, {2.5}, "ﾊﾞｲﾝﾄ"_sj.c_str());
        Analyse999(ProgramResults(), b.model());
        const ResultMember& rm = ProgramResults().member[1];
        // Both ends, the 99 divisions and the named point (unless a
        // division lies there too).
        bool onDivision = false;
        for (int f = 1; f < 100; ++f) onDivision = onDivision || Round3(f * L / 100) == 2.5;
        EXPECT_EQ(rm.pointCount, onDivision ? 101 : 102) << L;
        const int k = PointAt(ProgramResults(), 1, 2.5);
        EXPECT_FLOAT_EQ(rm.pointPos[k], 2.5f) << L;
        EXPECT_STREQ(rm.pointLabel[k], "ﾊﾞｲﾝﾄ"_sj.c_str()) << L;
        EXPECT_EQ(rm.pointKind[k], 2) << L;
        // The point under the load shows the side before it, as on a
        // member of one piece: S = the shear just left of 2.5 m.
        const double before = Value(ProgramResults(), 1, 1, k - 1, kQtyS);
        EXPECT_NEAR(Value(ProgramResults(), 1, 1, k, kQtyS), before, 5) << L;
    }
}

// ---- loads that do not fit ----------------------------------------------------

TEST(SpringMembers, ACaseWhoseCutLoadsDoNotFitIsRefused) {
    std::string shown;
    SetEngineMessageSink([&](const std::string& text) { shown += text; });
    struct Row {
        const char* what;
        int loads;
        bool springs;
    };
    for (const Row row : {Row{"14 loads on a beam of 3 x 41 pieces", 14, true},
                          Row{"loads over a run of two members", kMaxLoads, false}}) {
        shown.clear();
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, 6, 0).Node(3, 12, 0).Node(4, 18, 0);
        b.Material(1, 2e7).Section(1, 0.5, 0.01);
        b.Member(1, 1, 2).Member(2, 2, 3).Member(3, 3, 4).Support(1, 1, kSupportPin);
        for (int k = 0; k < row.loads; ++k) b.Load(7, kLoadDistY, 1, -1, -1, 0, 0, 3);
        if (row.springs) {
            b.model().loadCases[1].baneCaseNo = 1;
            for (int k = 1; k <= 3; ++k) b.Spring(1, k, 2e4, 0);
        }
        EXPECT_FALSE(RunFrameAnalysis(ProgramResults(), b.model(), false, false, 999)) << row.what;
        EXPECT_EQ(ProgramResults().memberCount, 0) << row.what;
        EXPECT_NE(shown.find("荷重ｹｰｽ No.7："_sj), std::string::npos) << row.what << shown;
    }
    SetEngineMessageSink({});
}

namespace {

// An independent solution of a straight beam on Winkler springs: the beam
// cut into n Euler-Bernoulli elements with the soil lumped on their nodes
// (kv across the beam, ku along it, coupled in x and y when it slopes),
// solved by banded Gauss elimination. Node 0 is held in the directions of
// `held` (x, y, rotation); q acts vertically per metre of beam.
struct WinklerBeam {
    std::vector<double> u;        // x, y, rotation per node (m, rad)
    std::vector<double> moments;  // at the nodes, sagging positive (kN m)
    double rx = 0, ry = 0;        // reaction at node 0 (kN)
};
WinklerBeam SolveWinklerBeam(double L, double angle, double ea, double ei, double kv, double ku,
                             double q, const bool held[3], int n = 400) {
    const int dofs = 3 * (n + 1), band = 5;
    const double h = L / n, c = std::cos(angle), s = std::sin(angle);
    // K stored by rows over columns i-band..i+band.
    std::vector<double> k(static_cast<std::size_t>(dofs) * (2 * band + 1), 0.0), f(dofs, 0.0);
    auto K = [&](int i, int j) -> double& {
        return k[static_cast<std::size_t>(i) * (2 * band + 1) + (j - i + band)];
    };
    // Local element stiffness (u1 v1 r1 u2 v2 r2) and its turning to global.
    double kl[6][6] = {};
    const double a = ea / h, b = 12 * ei / (h * h * h), d = 6 * ei / (h * h), e = 4 * ei / h;
    const int ax[2] = {0, 3};
    for (int p : ax)
        for (int r : ax) kl[p][r] = p == r ? a : -a;
    const double bend[4][4] = {
        {b, d, -b, d}, {d, e, -d, e / 2}, {-b, -d, b, -d}, {d, e / 2, -d, e}};
    const int bi[4] = {1, 2, 4, 5};
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 4; ++r) kl[bi[p]][bi[r]] = bend[p][r];
    double t[6][6] = {};  // global = t * local
    for (int o : {0, 3}) {
        t[o][o] = c, t[o][o + 1] = -s, t[o + 1][o] = s, t[o + 1][o + 1] = c, t[o + 2][o + 2] = 1;
    }
    double kg[6][6];
    for (int p = 0; p < 6; ++p)
        for (int r = 0; r < 6; ++r) {
            double sum = 0;
            for (int x = 0; x < 6; ++x)
                for (int y = 0; y < 6; ++y) sum += t[p][x] * kl[x][y] * t[r][y];
            kg[p][r] = sum;
        }
    for (int el = 0; el < n; ++el)
        for (int p = 0; p < 6; ++p)
            for (int r = 0; r < 6; ++r) K(3 * el + p, 3 * el + r) += kg[p][r];
    for (int i = 0; i <= n; ++i) {
        const double trib = (i == 0 || i == n) ? h / 2 : h;
        const double nx = -s, ny = c;  // across
        K(3 * i, 3 * i) += trib * (kv * nx * nx + ku * c * c);
        K(3 * i, 3 * i + 1) += trib * (kv * nx * ny + ku * c * s);
        K(3 * i + 1, 3 * i) += trib * (kv * nx * ny + ku * c * s);
        K(3 * i + 1, 3 * i + 1) += trib * (kv * ny * ny + ku * s * s);
        f[3 * i + 1] += q * trib;
    }
    const std::vector<double> kFull = k;
    for (int r = 0; r < 3; ++r)
        if (held[r]) {
            for (int j = std::max(0, r - band); j <= r + band; ++j) K(r, j) = 0;
            for (int i = std::max(0, r - band); i <= r + band; ++i) K(i, r) = 0;
            K(r, r) = 1;
            f[r] = 0;
        }
    std::vector<double> x = f;
    for (int i = 0; i < dofs; ++i)
        for (int j = i + 1; j <= std::min(dofs - 1, i + band); ++j) {
            const double m = K(j, i) / K(i, i);
            if (m == 0) continue;
            for (int col = i; col <= std::min(dofs - 1, i + band); ++col)
                K(j, col) -= m * K(i, col);
            x[j] -= m * x[i];
        }
    for (int i = dofs - 1; i >= 0; --i) {
        double sum = x[i];
        for (int j = i + 1; j <= std::min(dofs - 1, i + band); ++j) sum -= K(i, j) * x[j];
        x[i] = sum / K(i, i);
    }
    WinklerBeam out;
    out.u = x;
    // Reaction: what node 0's rows of the whole stiffness ask beyond the load.
    auto row = [&](int r) {
        double sum = -f[r];
        for (int j = 0; j <= band; ++j)
            sum += kFull[static_cast<std::size_t>(r) * (2 * band + 1) + (j - r + band)] * x[j];
        return sum;
    };
    out.rx = row(0);
    out.ry = held[1] ? row(1) : 0;
    // Node moments from each element's local end forces (the I end's of
    // the element after the node; the last node's from the last element).
    for (int el = 0; el < n; ++el) {
        double dl[6], fl[6];
        for (int p = 0; p < 6; ++p) {
            double sum = 0;
            for (int r = 0; r < 6; ++r) sum += t[r][p] * x[3 * el + r];
            dl[p] = sum;
        }
        for (int p = 0; p < 6; ++p) {
            double sum = 0;
            for (int r = 0; r < 6; ++r) sum += kl[p][r] * dl[r];
            fl[p] = sum;
        }
        out.moments.push_back(-fl[2]);
        if (el == n - 1) out.moments.push_back(fl[5]);
    }
    return out;
}

}  // namespace

// A 10 m beam at 30 degrees on springs across (3e4) and along (5e3) it,
// held at its lower end in x only, under 20 kN/m vertical: the horizontal
// reaction, the moments and the free end's displacement of an independent
// beam-on-springs solution. (The soil as uncoupled x and y springs gave a
// reaction of -0.004 kN.)
TEST(SpringMembers, AnInclinedBeamOnSpringsMatchesAnIndependentSolution) {
    const double L = 10, a = 30 * kPi / 180, E = 2.5e7, A = 0.25, I = 5.2e-3;
    ModelBuilder b = SpringBeam(0, 0, L, a, 3e4, 5e3, E, I);
    b.model().sections[1].area = static_cast<float>(A);
    b.Support(1, 1, kSupportRollerX).Load(1, kLoadDistY, 1, -20, -20);
    DivideMember(b, 1, L, 20);
    Analyse999(ProgramResults(), b.model());
    const FrameModel& m = b.model();
    const double len = m.members[1].length, ang = m.members[1].angle;
    const bool held[3] = {true, false, false};
    const WinklerBeam ref =
        SolveWinklerBeam(len, ang, E * A, static_cast<float>(E) * static_cast<float>(I),
                         static_cast<float>(3e4), static_cast<float>(5e3), -20, held);
    const ReactionRow* r = ReactionOf(ProgramResults(), 1, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_GT(ref.rx, 10);
    EXPECT_NEAR(r->rx, ref.rx, 1e-3 * ref.rx) << "horizontal reaction";
    double mMin = 0, mMax = 0, rMin = 0, rMax = 0;
    for (int p = 1; p <= ProgramResults().member[1].pointCount; ++p) {
        mMin = std::min(mMin, Value(ProgramResults(), 1, 1, p, kQtyM));
        mMax = std::max(mMax, Value(ProgramResults(), 1, 1, p, kQtyM));
    }
    for (double v : ref.moments) rMin = std::min(rMin, v), rMax = std::max(rMax, v);
    // The result points lie 0.5 m apart, the reference's nodes 25 mm.
    EXPECT_NEAR(mMin, rMin, 0.01 * std::fabs(rMin)) << "M-min";
    EXPECT_NEAR(mMax, rMax, 0.05) << "M-max";
    const NodeResult& tip = ProgramResults().block[1].nodes[2];
    EXPECT_NEAR(tip.dx, ref.u[3 * 400] * 1000, 1e-3 * std::fabs(tip.dx)) << "free end x (mm)";
    EXPECT_NEAR(tip.dy, ref.u[3 * 400 + 1] * 1000, 1e-3 * std::fabs(tip.dy)) << "free end y (mm)";
}
