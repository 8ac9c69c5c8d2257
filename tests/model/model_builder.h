// Builds small frame models in code for the engine tests: a FrameModel on
// the heap and short calls that add nodes, materials, sections, members,
// supports, loads, combinations and points of interest.
//
// Defaults: material 1 and section 1 are used by members unless told; a
// support entry gets -1 in the spring constants of the directions its code
// restrains (as the grids write them); load cases name support case 1.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "model/analysis_driver.h"
#include "model/data_file.h"
#include "model/frame_model.h"
#include "model/frame_results.h"
#include "model/load_case_loop.h"
#include "platform/sjis_literal.h"

// The program's new model (one beam with a load case, a combination and a
// point of interest), to be changed by a test.
inline std::unique_ptr<FrameModel> DefaultModel() {
    auto model = NewFrameModelRecord();
    NewFrameModel(*model, 1);
    return model;
}

// A copy of a model on the heap, to be changed or analysed (an analysis
// writes derived values into its model).
inline std::unique_ptr<FrameModel> CopyOf(const FrameModel& model) {
    std::unique_ptr<FrameModel> copy = NewFrameModelRecord();
    std::memcpy(static_cast<void*>(copy.get()), &model, sizeof(FrameModel));
    return copy;
}

class ModelBuilder {
  public:
    ModelBuilder() : model_(NewFrameModelRecord()) {}

    FrameModel& model() { return *model_; }
    const FrameModel& model() const { return *model_; }

    ModelBuilder& Node(int no, double x, double y) {
        FramePoint& p = model_->nodes[++model_->nodeCount];
        p.no = no;
        p.x = static_cast<float>(x);
        p.y = static_cast<float>(y);
        return *this;
    }

    ModelBuilder& Material(int no, double e, double alpha = 0) {
        FrameMaterial& m = model_->materials[++model_->materialCount];
        m.no = no;
        m.e = static_cast<float>(e);
        m.alpha = static_cast<float>(alpha);
        return *this;
    }

    ModelBuilder& Section(int no, double area, double inertia) {
        FrameSection& s = model_->sections[++model_->sectionCount];
        s.no = no;
        s.area = static_cast<float>(area);
        s.inertia = static_cast<float>(inertia);
        return *this;
    }

    // endI / endJ: 0 rigid, 1 pin.
    ModelBuilder& Member(int no, int nodeI, int nodeJ, int endI = 0, int endJ = 0,
                         int sectionNo = 1, int materialNo = 1) {
        FrameMember& m = model_->members[++model_->memberCount];
        m.no = no;
        m.nodeI = nodeI;
        m.nodeJ = nodeJ;
        m.endI = endI;
        m.endJ = endJ;
        m.sectionNo = sectionNo;
        m.materialNo = materialNo;
        return *this;
    }

    // Adds an entry to support case caseNo (created when missing).
    ModelBuilder& Support(int caseNo, int nodeNo, int code, double kx = 0, double ky = 0,
                          double km = 0) {
        SuptCase& sc = SupportCase(caseNo);
        SuptEntry& e = sc.entries[++sc.count];
        e.nodeNo = nodeNo;
        e.code = code;
        const bool fx = code == kSupportPin || code == kSupportRollerX || code == kSupportFixed;
        const bool fy = code == kSupportPin || code == kSupportRollerY || code == kSupportFixed;
        const bool fm = code == kSupportFixed;
        e.kx = static_cast<float>(code == kSupportSpring ? kx : (fx ? -1.0 : 0.0));
        e.ky = static_cast<float>(code == kSupportSpring ? ky : (fy ? -1.0 : 0.0));
        e.km = static_cast<float>(code == kSupportSpring ? km : (fm ? -1.0 : 0.0));
        return *this;
    }

    // Adds a load to load case caseNo (created, naming support case 1 unless
    // told otherwise by LoadCase()).
    ModelBuilder& Load(int caseNo, int code, int memberFrom, double qI, double qJ = 0,
                       double distI = 0, double distJ = 0, int memberTo = 0) {
        LoadCase& lc = Case(caseNo);
        LoadRecord& l = lc.loads[++lc.count];
        l.code = code;
        l.memberFrom = memberFrom;
        l.memberTo = memberTo;
        l.qI = static_cast<float>(qI);
        l.qJ = static_cast<float>(qJ);
        l.distI = static_cast<float>(distI);
        l.distJ = static_cast<float>(distJ);
        return *this;
    }

    ModelBuilder& NodalLoad(int caseNo, int nodeNo, double fx, double fy, double m = 0) {
        return Load(caseNo, kLoadNodal, nodeNo, fx, fy, m);
    }

    // A distributed spring under member memberNo in spring case caseNo:
    // kv across the member, ku along it (kN/m2).
    ModelBuilder& Spring(int caseNo, int memberNo, double kv, double ku) {
        BaneCase& bc = SpringCase(caseNo);
        bc.entries[++bc.count] = {memberNo, static_cast<float>(kv), static_cast<float>(ku)};
        return *this;
    }

    ModelBuilder& LoadCaseDef(int caseNo, int suptCaseNo) {
        Case(caseNo).suptCaseNo = suptCaseNo;
        return *this;
    }

    ModelBuilder& Combination(int no, double factor,
                              std::initializer_list<std::pair<int, double>> entries) {
        KumiCase& k = model_->combinations[++model_->combinationCount];
        k.no = no;
        k.factor = factor;
        for (const auto& [caseNo, f] : entries) {
            KumiEntry& e = k.entries[++k.count];
            e.loadCaseNo = caseNo;
            e.factor = static_cast<float>(f);
        }
        return *this;
    }

    ModelBuilder& ViewPoints(int memberNo, std::initializer_list<double> dists,
                             const char* name = nullptr) {
        View2Member& v = model_->view2[++model_->view2Count];
        v.memberNo = memberNo;
        for (double d : dists) {
            ++v.count;
            v.dist[v.count] = static_cast<float>(d);
            if (name) SetFixedText(v.pointName[v.count], kPointNameSize, name);
        }
        return *this;
    }

  private:
    SuptCase& SupportCase(int no) {
        for (int i = 1; i <= model_->supportCaseCount; ++i)
            if (model_->supportCases[i].no == no) return model_->supportCases[i];
        SuptCase& sc = model_->supportCases[++model_->supportCaseCount];
        sc.no = no;
        return sc;
    }

    BaneCase& SpringCase(int no) {
        for (int i = 1; i <= model_->springCaseCount; ++i)
            if (model_->springCases[i].no == no) return model_->springCases[i];
        BaneCase& bc = model_->springCases[++model_->springCaseCount];
        bc.no = no;
        return bc;
    }

    LoadCase& Case(int no) {
        for (int i = 1; i <= model_->loadCaseCount; ++i)
            if (model_->loadCases[i].no == no) return model_->loadCases[i];
        LoadCase& lc = model_->loadCases[++model_->loadCaseCount];
        lc.no = no;
        lc.suptCaseNo = 1;
        return lc;
    }

    std::unique_ptr<FrameModel> model_;
};

// ---------------------------------------------------------------------------
// Analysis and statics helpers for the engine tests.

// Adds n - 1 equally spaced points of interest to a member of length L,
// so that the member gets n + 1 result points in all.
inline void DivideMember(ModelBuilder& b, int memberNo, double length, int n) {
    View2Member& v = b.model().view2[++b.model().view2Count];
    v.memberNo = memberNo;
    for (int k = 1; k < n && v.count < kMaxViewPoints; ++k) {
        v.dist[++v.count] = static_cast<float>(length * k / n);
    }
}

// Two 6 m bays, two 3.5 m storeys, fixed feet: columns 1-6, beams 7-10.
// Case 1 loads the beams with q kN/m, case 2 pushes floors 4 and 7 by
// push4 and push7 kN; combination 1 adds both. Materials and loads come
// from the caller; points of interest and rigid zones are the caller's too.
inline ModelBuilder TwoBayTwoStoreyFrame(double e, double area, double inertia, double q,
                                         double push4, double push7) {
    ModelBuilder b;
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 3; ++c) b.Node(1 + 3 * s + c, 6.0 * c, 3.5 * s);
    b.Material(1, e).Section(1, area, inertia);
    for (int c = 0; c < 6; ++c) b.Member(c + 1, c + 1, c + 4);
    b.Member(7, 4, 5).Member(8, 5, 6).Member(9, 7, 8).Member(10, 8, 9);
    for (int n = 1; n <= 3; ++n) b.Support(1, n, kSupportFixed);
    for (int m = 7; m <= 10; ++m) b.Load(1, kLoadDistY, m, q, q);
    b.NodalLoad(2, 4, push4, 0).NodalLoad(2, 7, push7, 0);
    b.Combination(1, 1.0, {{1, 1.0}, {2, 1.0}});
    return b;
}

// The program's one results record, as the analysis and the windows share it.
inline FrameResults& ProgramResults() { return *AllocateFrameResults(); }

// An analysis through the whole driver: whether it ran, the cases it
// refused, and the record that holds its results.
struct Solved {
    bool ok = false;
    std::string warnings;
    FrameResults* r = nullptr;
};

// Analyses the model through the whole driver (expansion, every case,
// mapping back) into a results record of the test's own, `slot` 0 or 1 so
// that two analyses can be compared; the program's record stays as it was.
inline Solved AnalyseAll(FrameModel& model, int slot = 0) {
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

// A 10 m beam on the soil (kv 5000 kN/m2, case 1's springs), held only
// along x at node 1, under 10 kN/m down and 5 kN along x at node 2: by
// statics the soil takes all 100 kN and nothing along x.
inline ModelBuilder BeamOnSoil() {
    ModelBuilder soil;
    soil.Node(1, 0, 0).Node(2, 10, 0).Material(1, 2.05e8).Section(1, 0.01, 0.0002);
    soil.Member(1, 1, 2).Support(1, 1, kSupportRollerX);
    soil.Load(1, kLoadDistY, 1, -10, -10).NodalLoad(1, 2, 5, 0);
    soil.model().loadCases[1].baneCaseNo = 1;
    soil.Spring(1, 1, 5000, 0);
    return soil;
}

// An L-shaped frame: node 1 at the origin pinned, a 5 m beam (member 1,
// cut in two for its points) to node 2 on a roller and a 3 m column
// (member 2) on from node 2, turned `turn` degrees about node 1. Unturned,
// the beam carries -10 kN/m downwards and the column a 20 kN push at its
// top; turned, the same loads across the members and node 2 pinned.
// Combination 1 takes 1.2 times case 1. Loads still to be prepared.
inline ModelBuilder LFrame(double turn = 0) {
    ModelBuilder b;
    const double c = std::cos(turn * M_PI / 180), s = std::sin(turn * M_PI / 180);
    b.Node(1, 0, 0).Node(2, 5 * c, 5 * s).Node(3, 5 * c - 3 * s, 5 * s + 3 * c);
    b.Material(1, 2.05e8).Section(1, 0.16, 0.0021);
    b.Member(1, 1, 2).Member(2, 2, 3);
    b.Support(1, 1, kSupportPin);
    if (turn == 0) {
        b.Support(1, 2, kSupportRollerY);
        b.Load(1, kLoadDistY, 1, -10, -10).Load(1, kLoadConcX, 2, 20, 0, 3.0);
    } else {
        b.Support(1, 2, kSupportPin);
        b.Load(1, kLoadDistPerp, 1, -10, -10).Load(1, kLoadConcPerp, 2, 20, 0, 3.0);
    }
    b.Combination(1, 1.0, {{1, 1.2}});
    DivideMember(b, 1, 5.0, 2);
    return b;
}

// Three 6 m bays and three storeys (4, 3.5, 3.5 m), fixed feet: columns
// 1-12 storey by storey from the left, beams 13-21 floor by floor, rigid
// zones (columns 0.35 m at their ends above the first storey, beams 0.3
// m), the roof's left beam pinned at i and the second floor's right one at
// j. Case 1: -30 kN/m on every beam and -80 kN at 3 m on the left beams;
// case 2 pushes the left nodes of the floors by 60, 90 and 120 kN;
// combinations 1 (case 1), 2 (1 + 2) and 3 (1 - 2). Every member cut in
// ten, the left beams of floors 1 and 2 named "中央" at 3 m. Loads still to
// be prepared.
inline ModelBuilder ThreeBayThreeStoreyFrame() {
    ModelBuilder b;
    const double ys[] = {0, 4, 7.5, 11};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) b.Node(j * 4 + i + 1, 6.0 * i, ys[j]);
    b.Material(1, 2.5e7).Section(1, 0.36, 0.0108).Section(2, 0.24, 0.0072);
    FrameModel& m = b.model();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            b.Member(m.memberCount + 1, j * 4 + i + 1, j * 4 + i + 5);
            m.members[m.memberCount].rigidI = j == 0 ? 0.0f : 0.35f;
            m.members[m.memberCount].rigidJ = 0.35f;
        }
    for (int j = 1; j < 4; ++j)
        for (int i = 0; i < 3; ++i) {
            b.Member(m.memberCount + 1, j * 4 + i + 1, j * 4 + i + 2, j == 3 && i == 0 ? 1 : 0,
                     j == 2 && i == 2 ? 1 : 0, 2);
            m.members[m.memberCount].rigidI = m.members[m.memberCount].rigidJ = 0.3f;
        }
    m.rigidZoneSwitch = 1;
    for (int i = 1; i <= 4; ++i) b.Support(1, i, kSupportFixed);
    b.Load(1, kLoadDistY, 13, -30, -30, 0, 0, 21);
    for (int beam : {13, 16, 19}) b.Load(1, kLoadConcY, beam, -80, 0, 3.0);
    b.NodalLoad(2, 5, 60, 0).NodalLoad(2, 9, 90, 0).NodalLoad(2, 13, 120, 0);
    m.loadCases[1].maxLoad = 80;
    m.loadCases[2].maxLoad = 120;
    b.Combination(1, 1.0, {{1, 1.0}})
        .Combination(2, 1.0, {{1, 1.0}, {2, 1.0}})
        .Combination(3, 1.0, {{1, 1.0}, {2, -1.0}});
    m.view1Count = 1;
    m.view1[1] = {1, 21, 10};
    b.ViewPoints(13, {3.0}, "中央"_sj.c_str()).ViewPoints(16, {3.0}, "中央"_sj.c_str());
    return b;
}

// A gable frame: 5 m columns (members 1 and 4, pinned feet) and rafters
// (2 and 3) up to a 7.5 m ridge over a 15 m span, every member cut in
// eight. Case 1 holds one load of every code (member and nodal), case 2
// -6 kN/m of snow on both rafters; combination 1 adds both. Loads still to
// be prepared.
inline ModelBuilder GableFrame() {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, 5).Node(3, 7.5, 7.5).Node(4, 15, 5).Node(5, 15, 0);
    b.Material(1, 2.05e8, 1.2e-5).Section(1, 0.012, 4.0e-4).Section(2, 0.008, 2.0e-4);
    b.Member(1, 1, 2).Member(2, 2, 3, 0, 0, 2).Member(3, 3, 4, 0, 0, 2).Member(4, 5, 4);
    b.Support(1, 1, kSupportPin).Support(1, 5, kSupportPin);
    b.Load(1, kLoadDistAxial, 2, -3, -3).Load(1, kLoadDistPerp, 3, -6, -4, 1, 1);
    b.Load(1, kLoadDistX, 1, 5, 8).Load(1, kLoadDistY, 2, -10, -10, 0, 0, 3);
    b.Load(1, kLoadConcAxial, 2, -10, 0, 2).Load(1, kLoadConcPerp, 3, -25, 0, 3);
    b.Load(1, kLoadConcX, 4, 15, 0, 2.5).Load(1, kLoadConcY, 2, -40, 0, 4);
    b.Load(1, kLoadConcMoment, 3, 12, 0, 2).Load(1, kLoadTemperature, 2, 20);
    b.NodalLoad(1, 3, 10, -30, 5);
    b.Load(2, kLoadDistY, 2, -6, -6, 0, 0, 3);
    // As the reader and the grids keep it: each case's largest intensity.
    b.model().loadCases[1].maxLoad = 40;
    b.model().loadCases[2].maxLoad = 6;
    b.Combination(1, 1.0, {{1, 1.0}, {2, 1.0}});
    b.model().view1Count = 1;
    b.model().view1[1] = {1, 4, 8};
    b.ViewPoints(2, {3.9}, "棟側"_sj.c_str());
    return b;
}

// Runs the engine on the model as the driver does for a model without
// rigid zones or springs: every load case, combinations, reactions.
inline FrameResults& Analyse(FrameModel& model, std::string* warnings = nullptr) {
    FrameResults* r = AllocateFrameResults();
    std::string w;
    const bool ok = AnalyseLoadCases(*r, model, w);
    EXPECT_TRUE(ok);
    CalcSupportReactions(*r, model);
    CombineReactions(*r, model);
    if (warnings) *warnings = w;
    return *r;
}

// Expects actual within rel x |expected| of expected (a relative
// tolerance; an expected 0 must come out as 0 to 1e-9 x rel).
inline void Rel(double actual, double expected, double rel, const std::string& what) {
    EXPECT_NEAR(actual, expected, rel * std::max(std::fabs(expected), 1e-9)) << what;
}

// 2D cross product a x b.
inline double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Applied loads of one load case by plain statics (resultant forces and the
// moment about the origin), and the sum of their magnitudes as a scale.
struct StaticSum {
    double fx = 0, fy = 0, m = 0, scale = 0;
    void Add(double px, double py, double f, double dx, double dy) {
        fx += f * dx;
        fy += f * dy;
        m += Cross(px, py, f * dx, f * dy);
        scale += std::fabs(f) * (1 + std::hypot(px, py));
    }
};

inline StaticSum AppliedLoads(const FrameModel& model, int caseIndex) {
    StaticSum s;
    const LoadCase& lc = model.loadCases[caseIndex];
    for (int l = 1; l <= lc.count; ++l) {
        const LoadRecord& load = lc.loads[l];
        if (load.code == kLoadNodal) {
            double x, y;
            GetNodeXYByNo(model, x, y, load.memberFrom);
            s.Add(x, y, load.qI, 1, 0);
            s.Add(x, y, load.qJ, 0, 1);
            s.m += load.distI;
            s.scale += std::fabs(load.distI);
            continue;
        }
        int from = load.memberFrom, to = load.memberTo == 0 ? from : load.memberTo;
        if (to < from) std::swap(from, to);
        // A run of members is one line: a distributed load runs from distI
        // to distJ before the run's end, a concentrated one acts once, at
        // distI along the run; a temperature load warms every member.
        double run = 0;
        int members = 0;
        for (int no = from; no <= to; ++no) {
            double xi, yi, xj, yj;
            if (FindMemberIndex(model, no) == 0) continue;
            GetMemberEndsByNo(model, xi, yi, xj, yj, no);
            run += std::hypot(xj - xi, yj - yi);
            ++members;
        }
        double passed = 0;
        bool placed = false;
        for (int no = from; no <= to; ++no) {
            double xi, yi, xj, yj;
            if (FindMemberIndex(model, no) == 0) continue;
            GetMemberEndsByNo(model, xi, yi, xj, yj, no);
            const double L = std::hypot(xj - xi, yj - yi);
            const double start = passed;
            passed += L;
            LoadRecord piece = load;
            if (members > 1 && load.code >= 11 && load.code <= 14) {
                const double a = load.distI, b = run - load.distJ;
                const double w = std::clamp(a - start, 0.0, L), x = std::clamp(b - start, 0.0, L);
                if (x - w < 1e-9) continue;
                piece.qI =
                    static_cast<float>(load.qI + (load.qJ - load.qI) * (start + w - a) / (b - a));
                piece.qJ =
                    static_cast<float>(load.qI + (load.qJ - load.qI) * (start + x - a) / (b - a));
                piece.distI = static_cast<float>(w);
                piece.distJ = static_cast<float>(L - x);
            } else if (members > 1 && load.code >= 21 && load.code <= 27) {
                const double c = load.distI - start;
                if (placed || c < -1e-4 || c > L + 1e-4) continue;
                placed = true;
                piece.distI = static_cast<float>(std::clamp(c, 0.0, L));
            }
            const double ux = (xj - xi) / L, uy = (yj - yi) / L;
            double dx = 0, dy = 0;
            switch (piece.code % 10) {
                case 1:
                    dx = ux;
                    dy = uy;
                    break;
                case 2:
                    dx = -uy;
                    dy = ux;
                    break;
                case 3:
                    dx = 1;
                    break;
                case 4:
                    dy = 1;
                    break;
            }
            if (piece.code == kLoadTemperature) {
                // No resultant: the restrained force alpha dT EA sets the
                // scale, with its lever about the origin (the float
                // coordinates of a rigid zone's end turn 1e-6 of it across
                // the member); a rigid zone, 100 times as stiff, restrains
                // its part of the member 100 times as much, and its float
                // end forces round that.
                const FrameMember& fm = model.members[FindMemberIndex(model, no)];
                double e, a, i;
                GetMemberEAI(model, e, a, i, fm.materialNo, fm.sectionNo);
                const int mat = FindMaterialIndex(model, fm.materialNo);
                const double alpha = mat ? model.materials[mat].alpha : 0.0;
                const double zone = fm.rigidI != 0 || fm.rigidJ != 0 ? 100 : 1;
                s.scale += zone * std::fabs(piece.qI * alpha * e * a) * (1 + std::hypot(xi, yi));
            } else if (piece.code == kLoadConcMoment) {
                s.m += piece.qI;
                s.scale += std::fabs(piece.qI);
            } else if (piece.code >= 21 && piece.code <= 24) {
                s.Add(xi + piece.distI * ux, yi + piece.distI * uy, piece.qI, dx, dy);
            } else if (piece.code >= 11 && piece.code <= 14) {
                const double x1 = piece.distI, x2 = L - piece.distJ, q1 = piece.qI, q2 = piece.qJ;
                const double f = (x2 - x1) * (q1 + q2) / 2;
                const double fx1 = (x2 - x1) / 6 * (q1 * (2 * x1 + x2) + q2 * (x1 + 2 * x2));
                // Force at the I end plus the moment of its distribution
                // along the member.
                s.Add(xi, yi, f, dx, dy);
                s.m += Cross(ux, uy, dx, dy) * fx1;
                s.scale += std::fabs(fx1);
            }
        }
    }
    return s;
}

// Adds the reactions of a result block to s: their forces, and their
// moments about the origin; with withScale also their magnitude to the
// scale (what a self-balanced case, temperature, is measured by).
inline void AddReactions(StaticSum& s, const FrameModel& model, const ResultCase& block,
                         bool withScale) {
    for (int k = 1; k <= block.reactionCount; ++k) {
        const ReactionRow& row = block.reactions[k];
        double x, y;
        GetNodeXYByNo(model, x, y, row.nodeNo);
        s.fx += row.rx;
        s.fy += row.ry;
        s.m += row.rm + Cross(x, y, row.rx, row.ry);
        if (withScale)
            s.scale += (std::fabs(row.rx) + std::fabs(row.ry)) * (1 + std::hypot(x, y)) +
                       std::fabs(row.rm);
    }
}

// Expects sum Fx, sum Fy and the sum of moments to vanish to 1e-6 of s.scale.
inline void ExpectBalanced(const StaticSum& s, const std::string& what, double share = 1e-6) {
    const double tol = share * std::max(s.scale, 1e-9);
    EXPECT_NEAR(s.fx, 0, tol) << what << " sum Fx";
    EXPECT_NEAR(s.fy, 0, tol) << what << " sum Fy";
    EXPECT_NEAR(s.m, 0, tol) << what << " sum M";
}

// Expects the reactions of every load case to balance its applied loads:
// sum Fx, sum Fy and the sum of moments about the origin vanish to 1e-6 of
// the loads' and reactions' magnitude.
inline void ExpectEquilibrium(const FrameModel& model, const FrameResults& r, double share = 1e-6) {
    for (int c = 1; c <= r.caseCount; ++c) {
        StaticSum s = AppliedLoads(model, c);
        AddReactions(s, model, r.block[c], true);
        ExpectBalanced(s, "case " + std::to_string(model.loadCases[c].no), share);
    }
}

// Expects the reactions of every combination to balance the factored
// loads of its cases.
inline void ExpectCombinationEquilibrium(const FrameModel& model, const FrameResults& r) {
    for (int k = 1; k <= r.comboCount; ++k) {
        const KumiCase& combo = model.combinations[k];
        StaticSum s;
        for (int e = 1; e <= combo.count; ++e) {
            const int c = FindLoadCaseIndex(model, combo.entries[e].loadCaseNo);
            const double w = static_cast<double>(combo.entries[e].factor) * combo.factor;
            const StaticSum one = AppliedLoads(model, c);
            s.fx += w * one.fx;
            s.fy += w * one.fy;
            s.m += w * one.m;
            s.scale += std::fabs(w) * one.scale;
        }
        AddReactions(s, model, r.block[ComboBlockIndex(r, k)], false);
        ExpectBalanced(s, "combination " + std::to_string(combo.no));
    }
}

// Result values of member slot m, point p, in block b.
inline double Value(const FrameResults& r, int b, int m, int p, int q) {
    return r.block[b].members[m].values[q][p];
}

// Point index of member slot m nearest to position x.
inline int PointAt(const FrameResults& r, int m, double x) {
    int best = 1;
    for (int p = 1; p <= r.member[m].pointCount; ++p) {
        if (std::fabs(r.member[m].pointPos[p] - x) < std::fabs(r.member[m].pointPos[best] - x))
            best = p;
    }
    return best;
}

// Reaction row of a node number in block b (nullptr when none).
inline const ReactionRow* ReactionOf(const FrameResults& r, int b, int nodeNo) {
    for (int k = 1; k <= r.block[b].reactionCount; ++k) {
        if (r.block[b].reactions[k].nodeNo == nodeNo) return &r.block[b].reactions[k];
    }
    return nullptr;
}

// Symmetric portal (columns h, beam L, axially rigid) on two equal bases of
// rotational stiffness kTheta (negative: fixed), lateral load H at the left
// knee, by slope-deflection: knee rotation t, base rotation f, chord
// rotation psi of the columns. Clockwise end moments positive.
struct PortalSway {
    double sway, baseMoment;
};
inline PortalSway SlopeDeflection(double h, double L, double eic, double eib, double kTheta,
                                  double H) {
    const double c = 2 * eic / h;
    // Unknowns (t, f, psi); rows: knee joint, base joint, storey shear.
    double a[3][4] = {
        {2 * c + 6 * eib / L, c, -3 * c, 0},
        {c, 2 * c + std::max(kTheta, 0.0), -3 * c, 0},
        {3 * c / h, 3 * c / h, -6 * c / h, -H / 2},
    };
    if (kTheta < 0) a[1][0] = 0, a[1][1] = 1, a[1][2] = 0;  // fixed: f = 0
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            const double m = a[j][i] / a[i][i];
            for (int k = i; k < 4; ++k) a[j][k] -= m * a[i][k];
        }
    double x[3];
    for (int i = 2; i >= 0; --i) {
        double s = a[i][3];
        for (int k = i + 1; k < 3; ++k) s -= a[i][k] * x[k];
        x[i] = s / a[i][i];
    }
    const double f = x[1], t = x[0], psi = x[2];
    return {psi * h, c * (2 * f + t - 3 * psi)};
}
