// An independent plane-frame solver for the engine tests, in long double:
// each member's stiffness comes from the flexibility of the cantilever it
// makes, clamped at I, integrated in closed form over its zones (E times
// `zoneFactor`) and the part between them, then carried to the I end by
// equilibrium; so no piece of a huge stiffness ever meets the rest. Held
// nodes drop all three degrees of freedom; loads are nodal.
#pragma once

#include <cmath>
#include <vector>

struct ZonedFrame {
    struct Bar {
        int i, j;             // node indices from 0
        double ea, ei, a, b;  // zones a from I and b from J, m
    };
    std::vector<double> x, y;
    std::vector<bool> fixed;
    std::vector<Bar> bars;
    double zoneFactor = 100;

    // Local stiffness kl (u, v, theta at I, then at J) and rotation t
    // (local = t global) of a bar.
    void Local(const Bar& bar, long double kl[6][6], long double t[6][6]) const {
        const long double dx = x[bar.j] - x[bar.i], dy = y[bar.j] - y[bar.i];
        const long double L = std::sqrt(dx * dx + dy * dy), c = dx / L, s = dy / L;
        // Tip flexibility: F_uu = int 1/EA, F_vv = int (L-s)^2/EI,
        // F_vt = int (L-s)/EI, F_tt = int 1/EI.
        long double fuu = 0, fvv = 0, fvt = 0, ftt = 0;
        const long double cut[4] = {0, bar.a, L - bar.b, L};
        for (int g = 0; g < 3; ++g) {
            const long double f = g == 1 ? 1 : zoneFactor;
            const long double r0 = L - cut[g], r1 = L - cut[g + 1];
            fuu += (r0 - r1) / (f * bar.ea);
            fvv += (r0 * r0 * r0 - r1 * r1 * r1) / 3 / (f * bar.ei);
            fvt += (r0 * r0 - r1 * r1) / 2 / (f * bar.ei);
            ftt += (r0 - r1) / (f * bar.ei);
        }
        const long double det = fvv * ftt - fvt * fvt;
        const long double kj[3][3] = {
            {1 / fuu, 0, 0}, {0, ftt / det, -fvt / det}, {0, -fvt / det, fvv / det}};
        // f_J = kj (d_J - R d_I), f_I = -R^t f_J, R the rigid arm of length L.
        const long double R[3][3] = {{1, 0, 0}, {0, 1, L}, {0, 0, 1}};
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) {
                long double kr = 0, rkr = 0;
                for (int u = 0; u < 3; ++u) kr += kj[p][u] * R[u][q];
                for (int u = 0; u < 3; ++u)
                    for (int v = 0; v < 3; ++v) rkr += R[u][p] * kj[u][v] * R[v][q];
                kl[p][q] = rkr;
                kl[3 + p][q] = -kr;
                kl[q][3 + p] = -kr;
                kl[3 + p][3 + q] = kj[p][q];
            }
        for (int p = 0; p < 6; ++p)
            for (int q = 0; q < 6; ++q) t[p][q] = 0;
        for (int o = 0; o < 6; o += 3) {
            t[o][o] = c, t[o][o + 1] = s;
            t[o + 1][o] = -s, t[o + 1][o + 1] = c;
            t[o + 2][o + 2] = 1;
        }
    }

    static void Dofs(const Bar& bar, int dof[6]) {
        for (int p = 0; p < 3; ++p) dof[p] = 3 * bar.i + p, dof[3 + p] = 3 * bar.j + p;
    }

    // Node displacements (x, y, rotation per node) under nodal loads.
    std::vector<long double> Solve(const std::vector<long double>& load) const {
        const int n = 3 * static_cast<int>(x.size());
        std::vector<std::vector<long double>> k(n, std::vector<long double>(n + 1, 0));
        for (const Bar& bar : bars) {
            long double kl[6][6], t[6][6];
            Local(bar, kl, t);
            int dof[6];
            Dofs(bar, dof);
            for (int p = 0; p < 6; ++p)
                for (int q = 0; q < 6; ++q) {
                    long double sum = 0;
                    for (int u = 0; u < 6; ++u)
                        for (int v = 0; v < 6; ++v) sum += t[u][p] * kl[u][v] * t[v][q];
                    k[dof[p]][dof[q]] += sum;
                }
        }
        for (int d = 0; d < n; ++d) {
            k[d][n] = load[d];
            if (fixed[d / 3]) {
                for (int q = 0; q <= n; ++q) k[d][q] = 0;
                k[d][d] = 1;
            }
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                if (j == i || k[j][i] == 0) continue;
                const long double m = k[j][i] / k[i][i];
                for (int q = 0; q <= n; ++q) k[j][q] -= m * k[i][q];
            }
        std::vector<long double> u(n);
        for (int i = 0; i < n; ++i) u[i] = k[i][n] / k[i][i];
        return u;
    }

    // Local end forces of bar `k` (N, V, M at I, then at J, acting on the
    // bar) under the node displacements u.
    std::vector<long double> EndForces(int k, const std::vector<long double>& u) const {
        long double kl[6][6], t[6][6];
        Local(bars[k], kl, t);
        int dof[6];
        Dofs(bars[k], dof);
        long double d[6];
        for (int p = 0; p < 6; ++p) {
            d[p] = 0;
            for (int q = 0; q < 6; ++q) d[p] += t[p][q] * u[dof[q]];
        }
        std::vector<long double> f(6, 0);
        for (int p = 0; p < 6; ++p)
            for (int q = 0; q < 6; ++q) f[p] += kl[p][q] * d[q];
        return f;
    }
};
