// A generator of random frames for the engine tests: a jittered grid of
// nodes stored in shuffled table order (so profiles are wide and uneven),
// numbers with gaps, columns, beams and some braces, pins, rigid zones, all
// support codes, node springs, distributed springs, loads of every code,
// points of interest and combinations. Many are stable, some are not.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "model/data_file.h"
#include "model/frame_model.h"
#include "model/load_case_loop.h"
#include "model/text_helpers.h"
#include "model_builder.h"

// Every random choice in the model is drawn from rng_, which the constructor seeds once, so a seed
// fixes the whole frame for a given standard library. The model is built once in the constructor
// and is then only read or copied.
class RandomFrame {
  public:
    // rng_ is declared before model_, so it is initialised first, and Build runs only after both
    // exist.
    explicit RandomFrame(unsigned seed) : rng_(seed), model_(NewFrameModelRecord()) { Build(); }
    const FrameModel& model() const { return *model_; }
    // A copy of the model to change.
    std::unique_ptr<FrameModel> Copy() const { return CopyOf(*model_); }

  private:
    double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    int I(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    bool Chance(double p) { return U(0, 1) < p; }

    void Build() {
        FrameModel& m = *model_;
        NewFrameModel(m, 0);
        m.rigidZoneSwitch = 1;
        // w is the number of bays and h the number of storeys, giving (w + 1)(h + 1) grid nodes: w
        // = 2, h = 1 gives 6.
        const int w = I(1, 5), h = I(1, 4);
        // Nodes: grid positions, table order shuffled, numbers with gaps.
        std::vector<int> order;
        for (int k = 0; k < (w + 1) * (h + 1); ++k) order.push_back(k);
        std::shuffle(order.begin(), order.end(), rng_);
        std::vector<int> numberAt((w + 1) * (h + 1));
        for (int k : order) {
            // Counts are raised before they are used as indices, so every table starts at index 1.
            FramePoint& p = m.nodes[++m.nodeCount];
            // The number is 3 × table index plus 0 to 2. Index 1 gets 3..5 and index 2 gets 6..8,
            // so numbers rise with the table index, never repeat and leave gaps.
            p.no = 3 * m.nodeCount + I(0, 2);
            p.x = static_cast<float>((k % (w + 1)) * 5.0 + U(-0.4, 0.4));
            // The base row (k / (w + 1) == 0) keeps y exactly 0, so all supports lie level. Upper
            // rows are spaced 3.5 m apart with jitter.
            p.y = static_cast<float>((k / (w + 1)) * 3.5 + (k / (w + 1) == 0 ? 0 : U(-0.3, 0.3)));
            // numberAt maps a grid position to its node number; members and supports refer to
            // nodes only through it.
            numberAt[k] = p.no;
        }
        for (int k = 1; k <= 2; ++k) {
            FrameMaterial& mat = m.materials[++m.materialCount];
            mat.no = k;
            mat.e = static_cast<float>(k == 1 ? 2.5e7 : 2.05e8);
            mat.alpha = static_cast<float>(1e-5 * k);
            FrameSection& s = m.sections[++m.sectionCount];
            s.no = k;
            s.area = static_cast<float>(U(0.05, 0.5));
            s.inertia = static_cast<float>(U(0.0005, 0.02));
        }
        // Takes two grid positions. Member numbers are odd: 3, 5, 7, …
        auto member = [&](int a, int b) {
            FrameMember& mb = m.members[++m.memberCount];
            mb.no = 2 * m.memberCount + 1;
            mb.nodeI = numberAt[a];
            mb.nodeJ = numberAt[b];
            mb.sectionNo = I(1, 2);
            mb.materialNo = I(1, 2);
            mb.endI = Chance(0.12) ? 1 : 0;
            mb.endJ = Chance(0.12) ? 1 : 0;
            if (Chance(0.2)) mb.rigidI = static_cast<float>(U(0.1, 0.4));
            if (Chance(0.2)) mb.rigidJ = static_cast<float>(U(0.1, 0.4));
        };
        // Columns join each node of row y - 1 to the node directly above it.
        for (int y = 1; y <= h; ++y)
            for (int x = 0; x <= w; ++x) member((y - 1) * (w + 1) + x, y * (w + 1) + x);
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x < w; ++x)
                if (y > 0 || Chance(0.5)) member(y * (w + 1) + x, y * (w + 1) + x + 1);
        // Position w + 2 is column 1 of row 1, so the brace is the diagonal of the first bay.
        if (w >= 1 && h >= 1 && Chance(0.5)) member(0, w + 2);  // a brace
        // Supports: two support cases over the base nodes.
        for (int sc = 1; sc <= 2; ++sc) {
            SuptCase& s = m.supportCases[++m.supportCaseCount];
            s.no = sc;
            for (int x = 0; x <= w; ++x) {
                SuptEntry& e = s.entries[++s.count];
                e.nodeNo = numberAt[x];
                // Any support code from 1 to 5 can be drawn, but only spring supports get
                // stiffnesses. Half of those have no rotational stiffness (km 0).
                e.code = I(1, 5);
                if (e.code == kSupportSpring) {
                    e.kx = static_cast<float>(U(1e3, 1e6));
                    e.ky = static_cast<float>(U(1e3, 1e6));
                    e.km = static_cast<float>(Chance(0.5) ? U(1e3, 1e5) : 0.0);
                }
            }
        }
        // Distributed springs on the base beams (if any).
        BaneCase& bc = m.springCases[++m.springCaseCount];
        bc.no = 1;
        for (int t = 1; t <= m.memberCount; ++t) {
            const FrameMember& mb = m.members[t];
            // Members starting at the base node of grid position 0 are skipped. Any other member
            // gets a spring with chance 0.15, up to three in all.
            if (mb.nodeI == numberAt[0] || (mb.nodeI < 0)) continue;
            if (Chance(0.15) && bc.count < 3) {
                BaneEntry& e = bc.entries[++bc.count];
                e.memberNo = mb.no;
                e.kv = static_cast<float>(U(1e3, 5e4));
                e.ku = static_cast<float>(Chance(0.5) ? U(1e3, 1e4) : 0.0);
            }
        }
        const int cases = I(1, 5);
        const int codes[] = {11, 12, 13, 14, 21, 22, 23, 24, 27, 31, 51};
        for (int c = 1; c <= cases; ++c) {
            LoadCase& lc = m.loadCases[++m.loadCaseCount];
            lc.no = 10 + c;
            // Most cases use support case 1, and about 40 % use the spring case.
            lc.suptCaseNo = Chance(0.7) ? 1 : 2;
            lc.baneCaseNo = Chance(0.4) ? 1 : 0;
            const int loads = I(1, 12);
            for (int l = 0; l < loads; ++l) {
                LoadRecord& r = lc.loads[++lc.count];
                r.code = codes[I(0, 10)];
                // A member is drawn even for nodal loads, which keeps the number of draws per load
                // the same.
                const FrameMember& mb = m.members[I(1, m.memberCount)];
                // A nodal load refers to a node number, while every other code refers to a member
                // number.
                r.memberFrom = r.code == kLoadNodal ? m.nodes[I(1, m.nodeCount)].no : mb.no;
                r.qI = static_cast<float>(U(-40, 40));
                r.qJ =
                    static_cast<float>(r.code < 20 ? U(-40, 40) : (r.code == 51 ? U(-40, 40) : 0));
                r.distI = static_cast<float>(r.code == 51 ? U(-20, 20) : U(0, 1.5));
                r.distJ = static_cast<float>(r.code < 20 ? U(0, 1.0) : 0.0);
            }
        }
        const int combos = I(1, 3);
        for (int k = 1; k <= combos; ++k) {
            KumiCase& kc = m.combinations[++m.combinationCount];
            kc.no = k;
            kc.factor = U(0.8, 1.6);
            for (int e = 0; e < I(1, 3); ++e) {
                KumiEntry& en = kc.entries[++kc.count];
                // Any load case may be picked, including one already in this combination.
                en.loadCaseNo = m.loadCases[I(1, m.loadCaseCount)].no;
                en.factor = static_cast<float>(U(0.5, 1.5));
            }
        }
        // At most five points of interest are added, each with one point named P1.
        for (int t = 1; t <= m.memberCount && m.view2Count < 5; ++t) {
            if (!Chance(0.3)) continue;
            View2Member& v = m.view2[++m.view2Count];
            v.memberNo = m.members[t].no;
            v.count = 1;
            v.dist[1] = static_cast<float>(U(0.5, 2.5));
            SetFixedText(v.pointName[1], kPointNameSize, "P1");
        }
        // Runs after the tables are complete; ScaleStiffnessAndLoads calls it again after it
        // changes loads.
        PrepareMemberLoads(m);
    }

    std::mt19937 rng_;
    std::unique_ptr<FrameModel> model_;
};

// Every stiffness and every load times s (a power of two, so the floats
// scale exactly): the same displacements, forces times s.
inline void ScaleStiffnessAndLoads(FrameModel& m, double s) {
    // The product is formed in double and rounded to float. With s = 2, E = 2.5e7 becomes 5e7
    // exactly.
    auto sc = [s](float& v) { v = static_cast<float>(v * s); };
    for (int i = 1; i <= m.materialCount; ++i) sc(m.materials[i].e);
    for (int c = 1; c <= m.supportCaseCount; ++c)
        for (int e = 1; e <= m.supportCases[c].count; ++e) {
            SuptEntry& en = m.supportCases[c].entries[e];
            if (en.code != kSupportSpring) continue;
            for (float* k : {&en.kx, &en.ky, &en.km})
                if (*k > 0) sc(*k);
        }
    for (int c = 1; c <= m.springCaseCount; ++c)
        for (int e = 1; e <= m.springCases[c].count; ++e) {
            sc(m.springCases[c].entries[e].kv);
            sc(m.springCases[c].entries[e].ku);
        }
    for (int c = 1; c <= m.loadCaseCount; ++c)
        for (int l = 1; l <= m.loadCases[c].count; ++l) {
            LoadRecord& r = m.loadCases[c].loads[l];
            // A temperature load fixes a strain, and its forces already scale through E.
            if (r.code == kLoadTemperature) continue;
            sc(r.qI);
            sc(r.qJ);
            // For member loads distI is a distance along the member (0 to 1.5 in the generator),
            // so it stays unscaled.
            if (r.code == kLoadNodal) sc(r.distI);
        }
    PrepareMemberLoads(m);
}
