// Stiffness assembly, supports and solution of one load case.
//
// Degrees of freedom: three per node in node-table order; the node in
// table slot k owns x 3(k-1), y 3(k-1)+1 and rotation 3(k-1)+2 (0-based).
// The global matrix is dense (N x N doubles, N = 3 x nodes).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "model/frame_model.h"
#include "model/load_terms.h"
#include "platform/assertions.h"

struct FrameModel;

// Work areas of one analysis, allocated once and cleared per load case.
struct StiffnessWork {
    int dofCount = 0;                     // N
    int keptCount = 0;                    // n, kept degrees of freedom
    std::vector<double> k;                // N x N, row-major
    std::vector<double> p;                // N, assembled loads
    std::vector<int> map;                 // N: i when kept, -1 restrained or dropped
    std::vector<double> a;                // compact n x n (overwritten by the solver)
    std::vector<double> b;                // compact n (overwritten by the solver)
    std::vector<double> x;                // n, solution
    std::vector<MemberEndLoad> endLoads;  // 1..members

    // Allocates for the given node and member counts; without matrices
    // only the vectors, the map and the end loads (the profile solver keeps
    // its own storage). Returns false (and releases everything) when the
    // memory is not available.
    bool Allocate(int nodeCount, int memberCount, bool withMatrices = true);
    // Adds the two N x N matrices to work areas allocated without them.
    bool AllocateMatrices();
    void Release();
    // Clears K, p, x and the end loads and sets the map to -1.
    void Clear();
};

// Test hook: allocations of StiffnessWork above this many bytes fail
// (0 = no limit).
void SetStiffnessAllocationLimit(std::size_t bytes);

// Local 6 x 6 stiffness of the member in table slot memberIndex, order
// (u_i, v_i, theta_i, u_j, v_j, theta_j); pinned ends have zero rows.
void MemberStiffness(const FrameModel& model, int memberIndex, double k[6][6]);

// Direction cosines of a member angle, rounded to 1e-9.
void MemberCosSin(double angle, double& c, double& s);

// Global 6 x 6 matrix T k T^t of the member in table slot m and the
// degree-of-freedom bases of its end nodes (I, J); false (nothing set) when
// an end node is missing. Every assembly adds exactly these numbers.
bool MemberGlobalStiffness(const FrameModel& model, int m, double g[6][6], int base[2]);

// Adds T r (the member end load r turned to global axes) into p at the
// member's end nodes; nothing when an end node is missing.
void AddMemberLoad(const FrameModel& model, int m, const MemberEndLoad& r, double* p);

// Calls add(d, kx, ky, km, kxy) for every spring support (code 5, and the
// expansion's node springs of members) of the support cases numbered
// suptCaseNo, in table order; d is the x degree of freedom of the
// support's node (missing nodes are skipped), kxy the x-y coupling (0 for
// code 5). Both assemblies add the springs through this, so they add the
// same numbers in the same order. A negative constant of a code-5 support
// marks a rigid direction (the grids write -1 there, the report prints it
// as fixed): it adds no spring, ApplyRestraints holds it.
// Every entry of support case number `suptCaseNo` whose node exists, with
// that node's table slot, in the order the assembly walks them.
template <class Visit>
void ForEachSupportEntry(const FrameModel& model, int suptCaseNo, Visit visit) {
    const int caseCount = CheckedCount(model.supportCaseCount, kMaxSupportCases);
    for (int sc = 1; sc <= caseCount; ++sc) {
        const SuptCase& supt = model.supportCases[sc];
        if (supt.no != suptCaseNo) continue;
        const int entries = CheckedCount(supt.count, kMaxSupportEntries);
        for (int e = 1; e <= entries; ++e) {
            const SuptEntry& entry = supt.entries[e];
            const int node = FindNodeIndex(model, entry.nodeNo);
            if (node != 0) visit(entry, node);
        }
    }
}

template <class Add>
void ForEachSpringSupport(const FrameModel& model, int suptCaseNo, Add add) {
    ForEachSupportEntry(model, suptCaseNo, [&](const SuptEntry& entry, int node) {
        if (entry.code != kSupportSpring && entry.code != kSupportMemberSpring) return;
        const bool member = entry.code == kSupportMemberSpring;
        const float kxy = member ? entry.reserved[0] : 0.0f;
        auto spring = [member](float k) { return !member && k < 0 ? 0.0f : k; };
        add(3 * (node - 1), spring(entry.kx), spring(entry.ky), spring(entry.km), kxy);
    });
}

// Adds springs, members (T k T^t and T r) and nodal loads of load case
// `caseIndex` (table slot) into work.k and work.p. Expects work cleared and
// work.endLoads filled by CalcMemberEndLoads.
void AssembleStiffness(const FrameModel& model, int caseIndex, StiffnessWork& work);

// Only the load vector of AssembleStiffness: T r of every member, then the
// nodal loads, added into work.p in the same order.
void AssembleLoads(const FrameModel& model, int caseIndex, StiffnessWork& work);

// Sets map[d] = -1 for every degree of freedom the supports of load case
// `caseIndex` (table slot, checked by the caller) restrain: by code, and
// for a spring support (code 5) each direction whose constant is negative.
void ApplyRestraints(const FrameModel& model, int caseIndex, int* map);

// True when a kept degree of freedom (map[i] >= 0, n of them) moves along
// x, or along y, and no support or spring of load case `caseIndex` (table
// slot, checked by the caller) holds the frame in that direction: the
// frame can slide away as a whole. Its members' forces cancel exactly
// under the slide, so the elimination leaves a pivot of round-off, which
// next to members whose stiffnesses lie 1e13 apart can pass for
// stiffness (a frame on rollers moved 3.5e9 m and was called solved).
bool SlidesFreely(const FrameModel& model, int caseIndex, const int* map, int n);

// The directions (x, y, rotation) a support entry holds rigidly.
void RestrainedDirections(const SuptEntry& entry, bool held[3]);

// A stiffness diagonal below this (and not zero) belongs to a very soft
// frame (EI of 1e-17, say) rather than to a mechanism: the solvers' zero
// tests of 1e-9 are absolute, so such a system is solved scaled, by the
// dense solver only, whichever solver meets it first. So is any system
// whose unscaled solution misses equilibrium, before it is called
// singular.
constexpr double kSoftDiagonal = 1e-6;

// The power of two near which the scaling puts every diagonal of a very
// soft system: that of a frame of ordinary stiffness, against which the
// absolute tests of 1e-9 are the round-off they stand for. Near 1, a
// multiplier of 1e-9 of its pivot was left out of the elimination, and
// frames whose stiffnesses span eight orders (rigid zones beside soft
// columns) missed equilibrium by a percent.
constexpr int kSoftScaleExponent = 20;

// A solution is taken when the out-of-balance forces it leaves at the
// kept degrees of freedom, K x - p, stay within this share of the largest
// of their loads. A frame that is a mechanism up to the float geometry of
// its members (two pinned columns meant to be parallel, some 1e-8 rad
// apart) has pivots that pass for stiffness; its solution moves nodes by
// 1e10 m and misses equilibrium by a tenth of the loads or more. A sound
// solution misses it by round-off: 1e-12 of the loads, 4e-3 for members
// of EI/L^3 1e15 on springs of 1e3.
constexpr double kBalanceShare = 1e-2;

// A solution whose out-of-balance force at some degree of freedom is
// beyond this share of the forces that meet there (sum |K(i, j) x(j)| and
// |p(i)|) has lost digits to the absolute zero tests of the elimination: a
// frame whose stiffness terms are all small (E of 1e-5 kN/m2, say) is then
// solved again, scaled. Round-off leaves some 1e-14.
constexpr double kRoundOffShare = 1e-9;

enum class Balance {
    kExact,      // within round-off at every degree of freedom
    kLoose,      // within kBalanceShare of the loads, not within round-off
    kUnbalanced  // beyond kBalanceShare of the loads: no solution
};

// How well the solution x (compact, in the order of the kept degrees of
// freedom) balances the loads p (all N) at every kept degree of freedom;
// row(i, f) calls f(j, K(i, j)) for the stored entries of row i in
// increasing j. The sums are the same bits whatever zeros a storage
// leaves out, so every solver takes the same decision.
template <class Row>
Balance SolutionBalance(int n, const int* map, const double* x, const double* p, Row row) {
    std::vector<int> compact(static_cast<std::size_t>(n), -1);
    int kept = 0;
    double largest = 0;
    for (int i = 0; i < n; ++i) {
        if (map[i] < 0) continue;
        compact[static_cast<std::size_t>(i)] = kept++;
        largest = std::max(largest, std::fabs(p[i]));
    }
    const double allowed = kBalanceShare * largest;
    Balance result = Balance::kExact;
    for (int i = 0; i < n; ++i) {
        if (map[i] < 0) continue;
        double sum = 0.0, meeting = std::fabs(p[i]);
        row(i, [&](int j, double k) {
            const int c = compact[static_cast<std::size_t>(j)];
            if (c < 0) return;
            sum += k * x[c];
            meeting += std::fabs(k * x[c]);
        });
        // Numbers beyond the doubles are told as such further on.
        const double miss = std::fabs(sum - p[i]);
        if (!std::isfinite(miss)) continue;
        if (miss > allowed) return Balance::kUnbalanced;
        if (miss > kRoundOffShare * meeting) result = Balance::kLoose;
    }
    return result;
}

// Applies the supports of the case, drops empty unloaded degrees of
// freedom, compacts and solves. Returns the solver's flag, false also for a
// solution that does not balance its loads (false: singular, work.x left
// 0). work.map tells where each kept DOF's value is.
bool SolveLoadCase(const FrameModel& model, int caseIndex, StiffnessWork& work);

// The result points of one member, as BuildMemberPointList gives them:
// positions in m from the I end (rounded to 0.001 m) and labels (CP932, at
// most 20 bytes) in slots 1..count, unsorted. The member's named points of
// interest come first (slots 1..namedCount, in entry order), then the
// divisions.
constexpr int kMemberPointSlots = 134;
struct MemberPointList {
    int count = 0;
    int namedCount = 0;
    double pos[kMemberPointSlots] = {};
    char label[kMemberPointSlots][24] = {};
};

// The result point list of the member in table slot memberIndex (at most
// 131 points; none for a slot outside the member table).
MemberPointList BuildMemberPointList(const FrameModel& model, int memberIndex,
                                     bool viewDivisionMode);
