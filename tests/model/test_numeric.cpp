// Numeric helpers checked against hand-worked and closed-form values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "model/numeric.h"
#include "model/text_helpers.h"

namespace {

// acos(-1) gives the double nearest pi without relying on a platform macro.
const double kPi = std::acos(-1.0);

// ------------------------------------------------------------ elementary

TEST(Elementary, SignPowerSqrtAtan) {
    // Zero of either sign counts as positive; only a strictly negative value, however tiny, gives
    // -1.
    EXPECT_EQ(Sign(0.0), 1.0);
    EXPECT_EQ(Sign(-0.0), 1.0);
    EXPECT_EQ(Sign(-1e-300), -1.0);
    // A zero exponent gives 1 even for a negative base, and an integral exponent keeps the base's
    // sign: (-2)^3 = -8.
    EXPECT_EQ(PowerFast(-2.0, 0.0), 1.0);
    EXPECT_EQ(PowerFast(-2.0, 3.0), -8.0);
    EXPECT_NEAR(PowerFast(2.0, 0.5), std::sqrt(2.0), 1e-15);
    // Negative and NaN inputs both come back as 0 instead of NaN.
    EXPECT_EQ(SafeSqrt(-4.0), 0.0);
    EXPECT_EQ(SafeSqrt(std::nan("")), 0.0);
    EXPECT_EQ(SafeSqrt(9.0), 3.0);
    // Arguments are in std::atan2 order (y, x); the undefined (0, 0) gives 0, while (0, -1) gives
    // pi and (1, 0) gives pi/2.
    EXPECT_EQ(SafeAtan2(0.0, 0.0), 0.0);
    EXPECT_NEAR(SafeAtan2(0.0, -1.0), kPi, 1e-15);
    EXPECT_NEAR(SafeAtan2(1.0, 0.0), kPi / 2, 1e-15);
}

TEST(Elementary, SortFloatsBothDirections) {
    // The duplicate -1 and the mix of signs check that equal values and negatives keep their place
    // in the order.
    std::vector<float> v = {3.f, -1.f, 2.5f, 0.f, -1.f};
    // A direction of 1 sorts ascending; -1 sorts descending, as the next expectation shows.
    SortFloats(v.data(), static_cast<int>(v.size()), 1);
    EXPECT_EQ(v, (std::vector<float>{-1.f, -1.f, 0.f, 2.5f, 3.f}));
    SortFloats(v.data(), static_cast<int>(v.size()), -1);
    EXPECT_EQ(v, (std::vector<float>{3.f, 2.5f, 0.f, -1.f, -1.f}));
    // The array still holds the descending order from the call above, so v[0] stays 3.
    SortFloats(v.data(), 0, 1);  // nothing to do, nothing touched
    EXPECT_EQ(v[0], 3.f);
}

// -------------------------------------------------------------- rounding

TEST(Rounding, AddsJustUnderAHalfAndTruncates) {
    // A function pointer lets one table cover every precision of RoundN.
    struct Case {
        double (*round)(double);
        double x, expected;
    };
    // Exact halves go toward zero (2.5 to 2, -2.5 to -2) while anything past a half goes away from
    // zero (2.50001 to 3), matching adding just under 0.5 in magnitude and truncating;
    // Round3(0.0015) gives 0.001 but 0.00151 gives 0.002.
    const std::vector<Case> cases = {
        {Round0, 2.5, 2.0},      {Round0, 2.50001, 3.0},   {Round0, 2.49999, 2.0},
        {Round0, -2.5, -2.0},    {Round0, -2.50001, -3.0}, {Round0, 0.4, 0.0},
        {Round1, -1.25, -1.2},   {Round1, 1.26, 1.3},      {Round2, 1.23456, 1.23},
        {Round3, 0.0015, 0.001}, {Round3, 0.00151, 0.002}, {Round5, 1.234567, 1.23457},
        {Round9, 3.0, 3.0},      {Round9, -7.25, -7.25},   {Round9, 1e-10, 0.0},
    };
    // The tolerance absorbs the binary form of decimal results such as 1.23; the streamed x names
    // the failing case.
    for (const Case& c : cases) EXPECT_NEAR(c.round(c.x), c.expected, 1e-12) << c.x;
}

TEST(Rounding, NeverNegativeZeroNorOverflow) {
    // Every input rounds to zero, and signbit rejects a -0 that would print with a minus sign.
    for (double x : {-0.3, -0.0, -1e-4, -0.50001e-3}) {
        EXPECT_FALSE(std::signbit(Round0(x))) << x;
        // Scaling by 1e-3 keeps each input below Round3's half unit of 0.0005, so the results are
        // zero too: -0.3 becomes -0.0003.
        EXPECT_FALSE(std::signbit(Round3(x * 1e-3))) << x;
    }
    // A rounded -0.0001 must print as "0.000", never "-0.000".
    EXPECT_EQ(FormatStr("%.3f", Round3(-1e-4)), "0.000");
    // 5e9 and 4e18 do not fit an int or a 64-bit integer after scaling.
    EXPECT_DOUBLE_EQ(Round9(5.0), 5.0);
    // Doubles this large have no fractional part, so rounding must return them exactly.
    EXPECT_DOUBLE_EQ(Round3(4e18), 4e18);
}

// -------------------------------------------------------------- matrices

TEST(Matrix, TransposeAndMultiply) {
    // Matrices are flat row-major arrays: A's rows are (1,2,3) and (4,5,6).
    const double A[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3
    double At[6];
    // The arguments are destination, source, rows and columns of the source; the result is the 3 x
    // 2 transpose, still row-major.
    MatTranspose(At, A, 2, 3);
    EXPECT_EQ(std::vector<double>(At, At + 6), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    double R[4];
    // A 2x3 times 3x2 product gives 2x2: 1+4+9 = 14, 4+10+18 = 32, 16+25+36 = 77.
    MatMultiply(R, A, At, 2, 3, 2);  // A A^T
    EXPECT_EQ(std::vector<double>(R, R + 4), (std::vector<double>{14, 32, 32, 77}));
    double C[6];
    MatCopy(C, A, 2, 3);
    EXPECT_EQ(std::vector<double>(C, C + 6), std::vector<double>(A, A + 6));
}

TEST(Matrix, MultiplyClampsHugeAndTiny) {
    // One-element matrices isolate what happens to a single product.
    const double big[1] = {1e50}, tiny[1] = {1e-50}, negBig[1] = {-1e50};
    double r[1];
    // 1e50 squared would be 1e100 but comes back as 1e88; the negative product is capped at -1e88,
    // and 1e-100 is flushed to exactly 0.
    MatMultiply(r, big, big, 1, 1, 1);
    EXPECT_EQ(r[0], 1e88);
    MatMultiply(r, big, negBig, 1, 1, 1);
    EXPECT_EQ(r[0], -1e88);
    MatMultiply(r, tiny, tiny, 1, 1, 1);
    EXPECT_EQ(r[0], 0.0);
}

TEST(Matrix, MinorDropsRowAndColumn) {
    // Rows are (1,2,3), (4,5,6), (7,8,9).
    const double A[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    double m[4];
    // Dropping row 1 and column 0 keeps rows 0 and 2 and columns 1 and 2, giving {2,3,8,9}; this
    // call returns 3, and a zero size returns 0.
    EXPECT_EQ(MatMinor(m, A, 3, 3, 1, 0), 3);
    EXPECT_EQ(std::vector<double>(m, m + 4), (std::vector<double>{2, 3, 8, 9}));
    EXPECT_EQ(MatMinor(m, A, 0, 3, 0, 0), 0);
    // A row or column outside the matrix copies nothing (9 elements would
    // not fit the 4 of the destination).
    double guarded[5] = {-1, -1, -1, -1, 42};
    EXPECT_EQ(MatMinor(guarded, A, 3, 3, 3, 0), 0);
    EXPECT_EQ(MatMinor(guarded, A, 3, 3, 0, -1), 0);
    // The four destination slots and the sentinel 42 after them all keep their values.
    EXPECT_EQ(std::vector<double>(guarded, guarded + 5), (std::vector<double>{-1, -1, -1, -1, 42}));
}

// Tridiagonal (2, -1): determinant n + 1, and K x = 1 has the closed form
// x_i = i (n + 1 - i) / 2 (1-based), the discrete string under uniform load.
std::vector<double> Tridiagonal(int n) {
    // Dense row-major n x n; for n = 3 it holds {2,-1,0,-1,2,-1,0,-1,2}, whose determinant is 4.
    std::vector<double> K(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i) {
        K[static_cast<std::size_t>(i * n + i)] = 2.0;
        // The first and last rows have only one off-diagonal neighbour.
        if (i > 0) K[static_cast<std::size_t>(i * n + i - 1)] = -1.0;
        if (i + 1 < n) K[static_cast<std::size_t>(i * n + i + 1)] = -1.0;
    }
    return K;
}

TEST(Determinant, CofactorExpansion) {
    // Expanding along the first row: 6(-14-40) - 1(28-10) + 1(32+4) = -324 - 18 + 36 = -306.
    const double A3[9] = {6, 1, 1, 4, -2, 5, 2, 8, 7};
    EXPECT_NEAR(Determinant(A3, 3), -306.0, 1e-12);
    EXPECT_NEAR(DeterminantSmall(A3, 3), -306.0, 1e-12);
    const double one[1] = {-4.5};
    // A 1 x 1 determinant is its one element.
    EXPECT_EQ(Determinant(one, 1), -4.5);
    for (int n = 2; n <= 7; ++n) {
        const std::vector<double> K = Tridiagonal(n);
        EXPECT_NEAR(Determinant(K.data(), n), n + 1.0, 1e-9) << n;
        EXPECT_NEAR(DeterminantSmall(K.data(), n), n + 1.0, 1e-9) << n;  // n > 5 handed on
    }
    const double singular[4] = {1, 2, 2, 4};
    // The rows are proportional, so 1*4 - 2*2 is exactly 0 and no tolerance is needed.
    EXPECT_EQ(Determinant(singular, 2), 0.0);
}

TEST(Cramer, SolvesOrLeavesZeros) {
    const double A[9] = {2, 1, -1, -3, -1, 2, -2, 1, 2};
    const double b[3] = {8, -11, -3};  // solution (2, 3, -1)
    // Filled with 9 so that a value the solver leaves unwritten shows up.
    double x[3] = {9, 9, 9};
    // Check: 2*2 + 3 - (-1) = 8, -6 - 3 - 2 = -11, -4 + 3 - 2 = -3.
    SolveCramer(x, A, b, 3);
    EXPECT_NEAR(x[0], 2.0, 1e-12);
    EXPECT_NEAR(x[1], 3.0, 1e-12);
    EXPECT_NEAR(x[2], -1.0, 1e-12);
    const double S[4] = {1, 2, 2, 4};
    const double bs[2] = {1, 1};
    double xs[2] = {9, 9};
    // For a singular system every unknown is set to 0, not left at 9.
    SolveCramer(xs, S, bs, 2);
    EXPECT_EQ(xs[0], 0.0);
    EXPECT_EQ(xs[1], 0.0);
}

// ------------------------------------------------------------ Gauss solver

TEST(SolveGauss, RepairsZeroPivotByAddingRows) {
    // The first pivot is 0; the system is x1 = 1 and x0 + x1 = 2, so x = (1, 1).
    double A[4] = {0, 1, 1, 1};
    double b[2] = {1, 2};
    double x[2];
    // ASSERT stops the test before x is read if the solve failed.
    ASSERT_TRUE(SolveGauss(x, A, b, 2));
    EXPECT_NEAR(x[0], 1.0, 1e-15);
    EXPECT_NEAR(x[1], 1.0, 1e-15);
    // Two additions needed: the anti-diagonal permutation reverses b.
    double P[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    double bp[3] = {1, 2, 3};
    double xp[3];
    // The solution is b reversed: x_k = b_(n-1-k).
    ASSERT_TRUE(SolveGauss(xp, P, bp, 3));
    EXPECT_NEAR(xp[0], 3.0, 1e-15);
    EXPECT_NEAR(xp[1], 2.0, 1e-15);
    EXPECT_NEAR(xp[2], 1.0, 1e-15);
}

TEST(SolveGauss, ReportsSingularSystems) {
    // The first column is all zero, so no pivot can be made nonzero.
    double zeroColumn[9] = {0, 1, 2, 0, 3, 4, 0, 5, 7};
    double b[3] = {1, 2, 3}, x[3];
    EXPECT_FALSE(SolveGauss(x, zeroColumn, b, 3));
    // The second pivot vanishes after eliminating with the first row.
    double equalRows[4] = {1, 1, 1, 1};
    double b2[2] = {1, 2}, x2[2];
    EXPECT_FALSE(SolveGauss(x2, equalRows, b2, 2));
    // Zero unknowns count as solved, while a negative size or a null output counts as a failure.
    EXPECT_TRUE(SolveGauss(x2, equalRows, b2, 0));  // empty system
    EXPECT_FALSE(SolveGauss(x2, equalRows, b2, -1));
    EXPECT_FALSE(SolveGauss(nullptr, equalRows, b2, 2));
}

TEST(SolveGauss, StringUnderUniformLoad) {
    const int n = 50;
    std::vector<double> K = Tridiagonal(n);
    std::vector<double> f(n, 1.0), x(n);
    ASSERT_TRUE(SolveGauss(x.data(), K.data(), f.data(), n));
    // For n = 50 the closed form gives x_1 = 25 and x_25 = 25*26/2 = 325.
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(x[static_cast<std::size_t>(i - 1)], i * (n + 1.0 - i) / 2.0, 1e-9) << i;
}

TEST(SolveGauss, DiagonallyDominantResidual) {
    // Adding n + 1 = 201 to each diagonal outweighs the 199 off-diagonal entries, each below 1 in
    // magnitude, so the matrix is strictly diagonally dominant and nonsingular.
    const int n = 200;
    // A fixed seed makes the matrix the same on every run.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> A(static_cast<std::size_t>(n * n)), b(n), x(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) A[static_cast<std::size_t>(i * n + j)] = u(rng);
        A[static_cast<std::size_t>(i * n + i)] += n + 1.0;
        b[static_cast<std::size_t>(i)] = u(rng);
    }
    // The residual is measured against these copies, because A and b are handed to the solver as
    // writable arrays.
    const std::vector<double> A0 = A, b0 = b;
    ASSERT_TRUE(SolveGauss(x.data(), A.data(), b.data(), n));
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        // r is row i of A0 x - b0; the largest magnitude must stay below 1e-9.
        double r = -b0[static_cast<std::size_t>(i)];
        for (int j = 0; j < n; ++j)
            r += A0[static_cast<std::size_t>(i * n + j)] * x[static_cast<std::size_t>(j)];
        worst = std::max(worst, std::fabs(r));
    }
    EXPECT_LT(worst, 1e-9);
}

// -------------------------------------------------------------- polynomials

void ExpectRoots(double a, double b, double c, double d, std::vector<double> expected,
                 double expectedImag) {
    double r1, r2, r3, i1, i2;
    // The coefficients are for a x^3 + b x^2 + c x + d.
    SolveCubic(r1, r2, r3, i1, i2, a, b, c, d);
    // With all roots real, both lists are sorted, since the order of r1..r3 is not compared.
    if (expectedImag == 0.0) {
        std::vector<double> got = {r1, r2, r3};
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)],
                        1e-6)
                << a << " " << b << " " << c << " " << d;
        // Real roots must carry exactly zero imaginary parts.
        EXPECT_EQ(i1, 0.0);
        EXPECT_EQ(i2, 0.0);
    } else {
        // expected = {real root, real part of the pair}
        EXPECT_NEAR(r1, expected[0], 1e-9);
        // In the complex case r1 is the real root, r2 and r3 hold the pair's shared real part, and
        // i1 and i2 hold +imag and -imag.
        EXPECT_NEAR(r2, expected[1], 1e-9);
        EXPECT_NEAR(r3, expected[1], 1e-9);
        EXPECT_NEAR(i1, expectedImag, 1e-9);
        EXPECT_NEAR(i2, -expectedImag, 1e-9);
    }
}

TEST(SolveCubic, RealAndComplexRoots) {
    // (x-1)(x-2)(x-3).
    ExpectRoots(1, -6, 11, -6, {1, 2, 3}, 0.0);
    ExpectRoots(1, 0, -3, 2, {-2, 1, 1}, 0.0);                // double root, negative Q
    ExpectRoots(1, -6, 12, -8, {2, 2, 2}, 0.0);               // triple root
    // This is 2(x-1)(x+3)(x-4): the roots sum to 4/2 = 2 and multiply to -24/2 = -12.
    ExpectRoots(2, -4, -22, 24, {1, -3, 4}, 0.0);             // leading factor 2
    // x^3 - 1 has the real root 1 and the pair -1/2 +/- i sqrt(3)/2.
    ExpectRoots(1, 0, 0, -1, {1, -0.5}, std::sqrt(3.0) / 2);  // cube roots of 1
    ExpectRoots(1, 0, 1, 0, {0, 0}, 1.0);                     // real root 0, pair +/- i
}

TEST(SolveCubic, LeadingZeroFallsBackToQuadratic) {
    double r1, r2, r3, i1, i2;
    // With a = 0 the quadratic's roots land in r2 and r3, and r1 repeats r2.
    SolveCubic(r1, r2, r3, i1, i2, 0, 1, -3, 2);  // x^2 - 3x + 2
    EXPECT_NEAR(std::min(r2, r3), 1.0, 1e-12);
    EXPECT_NEAR(std::max(r2, r3), 2.0, 1e-12);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(i1, 0.0);
    // For x^2 + 4 the pair's real part 0 is in r2.
    SolveCubic(r1, r2, r3, i1, i2, 0, 1, 0, 4);  // x^2 + 4: +/- 2i
    EXPECT_NEAR(r2, 0.0, 1e-12);
    EXPECT_NEAR(i1, 2.0, 1e-12);
    EXPECT_NEAR(i2, -2.0, 1e-12);
    // With a = b = 0, 2x - 3 = 0 gives 1.5 in r1; r2 and r3 need only be finite.
    SolveCubic(r1, r2, r3, i1, i2, 0, 0, 2, -3);  // linear
    EXPECT_NEAR(r1, 1.5, 1e-12);
    EXPECT_TRUE(std::isfinite(r2) && std::isfinite(r3));
}

TEST(FitPolynomial, CubicThroughFourPoints) {
    // y = 1 + 2x - x^2 + 0.5x^3
    const double xs[4] = {0, 1, 2, 3};
    double ys[4];
    // This gives y = 1, 2.5, 5, 11.5 at x = 0, 1, 2, 3.
    for (int k = 0; k < 4; ++k) ys[k] = 1 + 2 * xs[k] - xs[k] * xs[k] + 0.5 * xs[k] * xs[k] * xs[k];
    double c[4];
    // Four points fix a cubic exactly; the coefficients come back in ascending powers.
    FitPolynomial(c, 3, xs, ys, 4);
    EXPECT_NEAR(c[0], 1.0, 1e-9);
    EXPECT_NEAR(c[1], 2.0, 1e-9);
    EXPECT_NEAR(c[2], -1.0, 1e-9);
    EXPECT_NEAR(c[3], 0.5, 1e-9);
    // All points at one x: no fit, the constant is the second point's y.
    const double same[4] = {2, 2, 2, 2}, ys2[4] = {5, 6, 7, 8};
    FitPolynomial(c, 3, same, ys2, 4);
    EXPECT_EQ(c[0], 6.0);
    EXPECT_EQ(c[1], 0.0);
    EXPECT_EQ(c[2], 0.0);
    EXPECT_EQ(c[3], 0.0);
}

// ---------------------------------------------------------------- geometry

TEST(Geometry, DistancesToPointsAndSegments) {
    // A 3-4-5 triangle: the points differ by (3, 4).
    EXPECT_DOUBLE_EQ(Distance(1, 1, 4, 5), 5.0);
    struct Case {
        double px, py, ax, ay, bx, by, expected;
    };
    // A foot inside the segment gives the perpendicular distance, and otherwise the nearer end
    // counts: (13,4) to b = (10,0) is sqrt(9+16) = 5, and (0,2) to the diagonal's foot (1,1) is
    // sqrt(2).
    const std::vector<Case> cases = {
        {5, 3, 0, 0, 10, 0, 3},  // beside the segment
        {5, -3, 0, 0, 10, 0, 3},
        {13, 4, 0, 0, 10, 0, 5},             // beyond b
        {-3, -4, 0, 0, 10, 0, 5},            // before a
        {0, 2, 0, 0, 2, 2, std::sqrt(2.0)},  // across a diagonal
        {3, 3, 1, 1, 1, 1, std::sqrt(8.0)},  // zero-length segment
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DistanceToSegment(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.expected, 1e-12)
            << c.px << "," << c.py;
}

// The high nibble places the crossing on a-b and the low nibble places it on c-d: 1 before the
// first end, 2 between the ends, 3 beyond the second end; the crossing of the extended lines is
// still returned.
TEST(Geometry, IntersectSegmentsCodes) {
    struct Case {
        double cx, cy, dx, dy;
        int code;
        double x, y;
    };
    // a-b is (0,0)-(10,0) throughout.
    const std::vector<Case> cases = {
        {5, -1, 5, 1, 0x22, 5, 0},     // crosses between a and b
        {12, -1, 12, 1, 0x32, 12, 0},  // beyond b
        {-2, -1, -2, 3, 0x12, -2, 0},  // before a
        {5, 1, 5, 3, 0x21, 5, 0},      // c nearer, both above
        {5, -3, 5, -1, 0x23, 5, 0},    // d nearer, both below
        {0, 1, 2, -1, 0x22, 1, 0},     // slanted
        {2, 0, 5, 0, 0x22, 2, 0},      // on the line, overlapping
    };
    for (const Case& c : cases) {
        // The -99 presets reveal outputs the call does not write.
        double x = -99, y = -99;
        EXPECT_EQ(IntersectSegments(0, 0, 10, 0, c.cx, c.cy, c.dx, c.dy, x, y), c.code)
            << c.cx << "," << c.cy;
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
    }
    // Along a vertical a-b the crossing is found in the turned frame too.
    double x = 0, y = 0;
    // a-b runs along x = 0 and c-d along y = 4, so they cross at (0, 4) inside both.
    EXPECT_EQ(IntersectSegments(0, 0, 0, 10, -1, 4, 1, 4, x, y), 0x22);
    EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_NEAR(y, 4.0, 1e-9);
    // Parallel off the line, and on the line but outside: no crossing.
    for (const Case& c : std::vector<Case>{{0, 1, 10, 1, 0, 0, 0}, {11, 0, 14, 0, 0, 0, 0}}) {
        x = -99, y = -99;
        EXPECT_EQ(IntersectSegments(0, 0, 10, 0, c.cx, c.cy, c.dx, c.dy, x, y), 0);
        // When the code is 0 neither output is written.
        EXPECT_EQ(x, -99.0);
        EXPECT_EQ(y, -99.0);
    }
}

TEST(Geometry, Interpolate) {
    // The arguments are (x1, y1, x2, y2, x); equal x values give the mean (3+5)/2, and the slope
    // 20/4 = 5 gives 15 at x = 1 and 40 at x = 6.
    EXPECT_DOUBLE_EQ(Interpolate(1, 3, 1, 5, 1), 4.0);  // coincident x: mean
    EXPECT_DOUBLE_EQ(Interpolate(0, 10, 4, 30, 1), 15.0);
    EXPECT_DOUBLE_EQ(Interpolate(0, 10, 4, 30, 6), 40.0);  // extrapolates
}

// ---------------------------------------------------------------- dump

TEST(DumpMatrix, ListsRowsWithRightHandSide) {
    // tmpfile gives an unnamed file that is removed when closed.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // The 1e-12 entry prints as the same bare 0 as an exact zero.
    const double A[4] = {1, 0, 1e-12, -2};
    const double b[2] = {0.5, 0};
    DumpMatrix(f, A, b, 2, "K");
    DumpMatrix(nullptr, A, b, 2, "K");  // no file: nothing happens
    // Writing left the position at the end, so it must be rewound before reading back.
    std::rewind(f);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) text += buf;
    std::fclose(f);
    EXPECT_EQ(text,
              "\n>> K\n"
              "  1.0000e+00,      0      |     0.50000 |\n"
              "      0       -2.0000e+00,|      0      |\n");
}

TEST(RunningSum, JumpsLandOnTheBitsOfStepByStep) {
    // Steps of every size against targets up to millions of steps away,
    // starting below and across binade tops; the jumps must stop on a value
    // the step-by-step loop passes, the last one below the target.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < 60; ++k) {
        // The step is 1 to 2 times a power of two between 2^-20 and 2^19, scaled by 0.95 for most
        // k.
        const double step = std::ldexp(1.0 + unit(rng), static_cast<int>(unit(rng) * 40) - 20) *
                            (k % 7 == 0 ? 1.0 : 0.95);
        // Every third trial starts at one step; the others start up to about 1000 steps higher.
        const double start = k % 3 == 0 ? step : step * (1 + 1000 * unit(rng));
        // The target lies up to about three million steps ahead.
        const double target = start + step * std::floor(unit(rng) * 3e6);
        double slow = start;
        while (slow + step < target) slow += step;
        const double fast = RunningSumBelow(start, step, target);
        // Equality is exact: the result must hold the very bits that repeated addition reaches.
        EXPECT_EQ(fast, slow) << k << ": step " << step << " target " << target;
    }
    // Nothing to skip: the start comes back.
    EXPECT_EQ(RunningSumBelow(5.0, 1.0, 5.5), 5.0);
    // A target below the start also returns the start unchanged.
    EXPECT_EQ(RunningSumBelow(5.0, 1.0, 2.0), 5.0);
}

}  // namespace
