// The frames the benchmarks run on, built in memory: a plane building frame
// of bays x stories (optionally on a ground beam with distributed springs)
// and a long viaduct, with load cases that use every load code,
// combinations of two to four cases and a named point on every beam.
#pragma once
#include <cstdio>
#include <vector>

#include "model/data_file.h"
#include "model/frame_model.h"

namespace bench {

class Builder {
  public:
    explicit Builder(FrameModel& m) : m_(m) { NewFrameModel(m_, 0); }

    int Node(double x, double y) {
        FramePoint& p = m_.nodes[++m_.nodeCount];
        p.no = m_.nodeCount;
        p.x = static_cast<float>(x);
        p.y = static_cast<float>(y);
        return p.no;
    }
    void Material(double e, double alpha) {
        FrameMaterial& mat = m_.materials[++m_.materialCount];
        mat.no = m_.materialCount;
        mat.e = static_cast<float>(e);
        mat.alpha = static_cast<float>(alpha);
    }
    void Section(double a, double i, const char* name) {
        FrameSection& s = m_.sections[++m_.sectionCount];
        s.no = m_.sectionCount;
        s.area = static_cast<float>(a);
        s.inertia = static_cast<float>(i);
        SetFixedText(s.name, kNameSize, name);
    }
    int Member(int ni, int nj, int section, int endI = 0, int endJ = 0) {
        FrameMember& mb = m_.members[++m_.memberCount];
        mb.no = m_.memberCount;
        mb.nodeI = ni;
        mb.nodeJ = nj;
        mb.sectionNo = section;
        mb.materialNo = 1;
        mb.endI = endI;
        mb.endJ = endJ;
        return mb.no;
    }
    void Support(int node, int code, double kx = 0, double ky = 0, double km = 0) {
        if (m_.supportCaseCount == 0) {
            m_.supportCaseCount = 1;
            m_.supportCases[1].no = 1;
            SetFixedText(m_.supportCases[1].name, kNameSize, "SUPPORTS");
        }
        SuptCase& sc = m_.supportCases[1];
        SuptEntry& e = sc.entries[++sc.count];
        e.nodeNo = node;
        e.code = code;
        const bool fx = code == kSupportPin || code == kSupportRollerX || code == kSupportFixed;
        const bool fy = code == kSupportPin || code == kSupportRollerY || code == kSupportFixed;
        e.kx = static_cast<float>(code == kSupportSpring ? kx : (fx ? -1 : 0));
        e.ky = static_cast<float>(code == kSupportSpring ? ky : (fy ? -1 : 0));
        e.km = static_cast<float>(code == kSupportSpring ? km : (code == kSupportFixed ? -1 : 0));
    }
    LoadCase& Case(int springCase = 0) {
        LoadCase& lc = m_.loadCases[++m_.loadCaseCount];
        lc.no = m_.loadCaseCount;
        lc.suptCaseNo = 1;
        lc.baneCaseNo = springCase;
        std::snprintf(lc.name, kNameSize, "CASE %d", lc.no);
        return lc;
    }
    static void Load(LoadCase& lc, int code, int member, double qI, double qJ, double dI,
                     double dJ) {
        if (lc.count >= kMaxLoads) return;
        LoadRecord& l = lc.loads[++lc.count];
        l.code = code;
        l.memberFrom = member;
        l.qI = static_cast<float>(qI);
        l.qJ = static_cast<float>(qJ);
        l.distI = static_cast<float>(dI);
        l.distJ = static_cast<float>(dJ);
    }
    // 65 combinations of two to four load cases with factors.
    void Combinations(int count) {
        const int cases = m_.loadCaseCount;
        for (int k = 1; k <= count && k <= kMaxCombinations; ++k) {
            KumiCase& c = m_.combinations[++m_.combinationCount];
            c.no = k;
            c.factor = k % 3 == 0 ? 1.5 : 1.0;
            std::snprintf(c.name, kNameSize, "COMBO %d", k);
            const int entries = 2 + k % 3;
            for (int e = 1; e <= entries; ++e) {
                c.entries[++c.count].loadCaseNo = 1 + (k * 7 + e * 11) % cases;
                c.entries[c.count].factor = static_cast<float>(e == 1 ? 1.2 : 0.8 + 0.1 * e);
            }
        }
    }
    // A named point at mid-length of every member in the list.
    void MidPoints(const std::vector<int>& members, double length) {
        for (int mb : members) {
            if (m_.view2Count >= kMaxView2) return;
            View2Member& v = m_.view2[++m_.view2Count];
            v.memberNo = mb;
            v.count = 1;
            v.dist[1] = static_cast<float>(length / 2);
            SetFixedText(v.pointName[1], kPointNameSize, "MID");
        }
    }

  private:
    FrameModel& m_;
};

// Loads of every code on the members of one case, by the case number:
// dead and live loads (global Y), partial perpendicular loads, wind
// (global X) on the columns, temperature, point loads, moments, nodal loads.
inline void FillCase(Builder& b, LoadCase& lc, int c, const std::vector<int>& beams,
                     const std::vector<int>& columns, const std::vector<int>& topNodes, double span,
                     double height) {
    const int kind = c % 5;
    for (std::size_t k = 0; k < beams.size(); ++k) {
        const int mb = beams[k];
        switch (kind) {
            case 1:  // dead load on every beam
                b.Load(lc, kLoadDistY, mb, -20 - c % 7, -20 - c % 7, 0, 0);
                break;
            case 2:  // partial live loads and point loads on every third beam
                if ((k + static_cast<std::size_t>(c)) % 3 == 0) {
                    b.Load(lc, kLoadDistPerp, mb, -5, -12, 0.1 * span, 0.2 * span);
                    b.Load(lc, kLoadConcPerp, mb, -30, 0, 0.4 * span, 0);
                }
                break;
            case 3:  // temperature and axial loads on every other beam
                if (k % 2 == 0) b.Load(lc, kLoadTemperature, mb, 15 + c % 4, 0, 0, 0);
                if (k % 4 == 1) b.Load(lc, kLoadDistAxial, mb, 2, 2, 0, 0);
                break;
            case 4:  // moments and inclined point loads on every fifth beam
                if ((k + static_cast<std::size_t>(c)) % 5 == 0) {
                    b.Load(lc, kLoadConcMoment, mb, 12, 0, 0.3 * span, 0);
                    b.Load(lc, kLoadConcY, mb, -25, 0, 0.5 * span, 0);
                    b.Load(lc, kLoadConcAxial, mb, 4, 0, 0.25 * span, 0);
                }
                break;
            default:
                break;
        }
    }
    if (kind == 0 || kind == 3) {  // wind on the columns
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k % 4 != static_cast<std::size_t>(c % 4)) continue;
            b.Load(lc, kLoadDistX, columns[k], 3 + c % 3, 3 + c % 3, 0, 0);
            if (k % 8 == 0) b.Load(lc, kLoadConcX, columns[k], 10, 0, 0.5 * height, 0);
        }
    }
    if (kind == 0) {
        for (std::size_t k = 0; k < topNodes.size(); k += 2) {
            b.Load(lc, kLoadNodal, topNodes[k], 15, -10, 2 * (k % 3), 0);
        }
    }
}

// A plane building frame: bays x stories, floor-by-floor node numbers,
// fixed column bases; optionally a ground beam on distributed springs.
inline void BuildFrame(FrameModel& m, int bays, int stories, int cases, bool groundSprings) {
    Builder b(m);
    SetFixedText(m.header.title, kNameSize, "BENCH FRAME");
    b.Material(2.5e7, 1e-5);
    b.Section(0.36, 0.0108, "COLUMN");
    b.Section(0.24, 0.0072, "BEAM");
    const double span = 6.0, height = 3.5;
    std::vector<int> beams, columns, top;
    std::vector<std::vector<int>> node(static_cast<std::size_t>(stories) + 1);
    for (int s = 0; s <= stories; ++s)
        for (int x = 0; x <= bays; ++x) node[s].push_back(b.Node(x * span, s * height));
    std::vector<int> ground;
    for (int s = 1; s <= stories; ++s) {
        for (int x = 0; x <= bays; ++x) columns.push_back(b.Member(node[s - 1][x], node[s][x], 1));
        for (int x = 0; x < bays; ++x) {
            // Every seventh beam is pinned at one end.
            const int pin = (s * bays + x) % 7 == 0 ? 1 : 0;
            beams.push_back(b.Member(node[s][x], node[s][x + 1], 2, pin, 0));
        }
    }
    if (groundSprings) {
        for (int x = 0; x < bays; ++x) ground.push_back(b.Member(node[0][x], node[0][x + 1], 2));
        m.springCaseCount = 1;
        BaneCase& bc = m.springCases[1];
        bc.no = 1;
        SetFixedText(bc.name, kNameSize, "SOIL");
        for (int mb : ground) {
            BaneEntry& e = bc.entries[++bc.count];
            e.memberNo = mb;
            e.kv = 40000;
            e.ku = 8000;
        }
        for (int x = 0; x <= bays; x += bays) b.Support(node[0][x], kSupportPin);
    } else {
        for (int x = 0; x <= bays; ++x) b.Support(node[0][x], kSupportFixed);
    }
    for (int x = 0; x <= bays; ++x) top.push_back(node[stories][x]);
    for (int c = 1; c <= cases; ++c) {
        LoadCase& lc = b.Case(groundSprings ? 1 : 0);
        FillCase(b, lc, c, beams, columns, top, span, height);
        if (groundSprings && c % 2 == 1) {
            for (int mb : ground) b.Load(lc, kLoadDistY, mb, -15, -15, 0, 0);
        }
    }
    b.Combinations(cases);
    b.MidPoints(beams, span);
    PrepareMemberLoads(m);
}

// A long viaduct: a continuous girder of `spans` x 10 members of 2 m on
// piers of 10 members of 1 m each; girder nodes first, then pier nodes
// pier by pier (a wide profile, as users number such models).
inline void BuildViaduct(FrameModel& m, int spans, int cases) {
    Builder b(m);
    SetFixedText(m.header.title, kNameSize, "BENCH VIADUCT");
    b.Material(3.0e7, 1e-5);
    b.Section(4.5, 2.1, "GIRDER");
    b.Section(3.2, 1.4, "PIER");
    const int perSpan = 10;
    const double seg = 2.0;
    std::vector<int> girder, piers, deck, girderMembers;
    for (int k = 0; k <= spans * perSpan; ++k) girder.push_back(b.Node(k * seg, 10.0));
    for (int k = 0; k < spans * perSpan; ++k)
        girderMembers.push_back(b.Member(girder[k], girder[k + 1], 1));
    for (int p = 1; p < spans; ++p) {
        std::vector<int> pn;
        for (int h = 0; h < 10; ++h) pn.push_back(b.Node(p * perSpan * seg, 9.0 - h));
        piers.push_back(b.Member(pn[0], girder[p * perSpan], 2));
        for (int h = 1; h < 10; ++h) piers.push_back(b.Member(pn[h], pn[h - 1], 2));
        b.Support(pn[9], kSupportFixed);
    }
    b.Support(girder.front(), kSupportRollerY);
    b.Support(girder.back(), kSupportRollerY);
    for (int k = 0; k <= spans * perSpan; k += 5) deck.push_back(girder[k]);
    for (int c = 1; c <= cases; ++c) {
        LoadCase& lc = b.Case();
        FillCase(b, lc, c, girderMembers, piers, deck, seg, 1.0);
    }
    b.Combinations(cases);
    b.MidPoints(girderMembers, seg);
    PrepareMemberLoads(m);
}

// The 400-node frame the window and file benchmarks use: 19 bays x 19
// stories (400 nodes, 741 members), 65 load cases and 65 combinations.
inline void BuildLargeFrame(FrameModel& m) { BuildFrame(m, 19, 19, 65, false); }

}  // namespace bench
