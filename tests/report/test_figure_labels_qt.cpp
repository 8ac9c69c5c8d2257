// Labels of one figure that keep clear of each other: a label over another
// one moves along the direction its caller allows, in steps of a quarter
// text height, never past a neighbour; with no free place within its reach
// it is left out, and so is the same text at the same place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pool_test_util.h"
#include "report/figure_labels.h"

namespace {

// World = paper mm (y down) on the 10 px/mm recording page; font 2 mm high,
// 1 mm cells, upright.
void StartFigure() {
    StartRecording(2);
    SetFontMm(2.0, 1.0, 0, 0);
    BeginFigureLabels();
}

// x (mm) of every character `ch` drawn since `mark`.
std::vector<double> XsOf(std::size_t mark, const std::string& ch) {
    std::vector<double> xs;
    for (const std::string& r : RecordsSince(mark))
        if (r.rfind("text ", 0) == 0 && r.substr(r.rfind(' ') + 1) == ch)
            xs.push_back(std::atof(r.c_str() + 5) / 10.0);
    return xs;
}

// Text positions land on odd pixels: a tenth of a millimetre.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], 0.11) << k;
}

}  // namespace

TEST(FigureLabels, OutsideAFigureEveryLabelIsDrawnWhereItIsAsked) {
    StartRecording(2);
    SetFontMm(2.0, 1.0, 0, 0);
    EndFigureLabels();
    const std::size_t mark = RecordCount();
    EXPECT_TRUE(G_FigureLabel(TextAnchor::ML, 50, 50, "12.5"));
    EXPECT_TRUE(G_FigureLabel(TextAnchor::ML, 50, 50, "73.5"));
    ExpectNear(XsOf(mark, "1"), {50});
    ExpectNear(XsOf(mark, "7"), {50});
}

TEST(FigureLabels, AnOverlappingLabelMovesAlongItsDirectionOrIsLeftOut) {
    StartFigure();
    std::size_t mark = RecordCount();
    // "12.5" covers x 50-54 mm. The next one, asked at 52, may move 10 mm
    // either way along x: the nearest free place is ahead, one blank (a
    // 1 mm cell) after it at 55 mm, in quarter-height steps of 0.5 mm. Put
    // right against it, the two would read as one number, "12.573.5".
    EXPECT_TRUE(G_FigureLabel(TextAnchor::ML, 50, 50, "12.5"));
    EXPECT_TRUE(G_FigureLabel(TextAnchor::ML, 52, 50, "73.5", 1, 0, 10, 10));
    ExpectNear(XsOf(mark, "1"), {50});
    ExpectNear(XsOf(mark, "7"), {55});
    // Without reach there is no other place: left out.
    mark = RecordCount();
    EXPECT_FALSE(G_FigureLabel(TextAnchor::ML, 51, 50, "14.5"));
    EXPECT_TRUE(RecordsSince(mark).empty());
    // The same text at the same place says nothing new.
    EXPECT_FALSE(G_FigureLabel(TextAnchor::ML, 50, 50, "12.5", 1, 0, 10, 10));
    // Another line is free.
    EXPECT_TRUE(G_FigureLabel(TextAnchor::ML, 51, 60, "14.5"));
    EndFigureLabels();
}

TEST(FigureLabels, ALabelNeverJumpsOverItsNeighbour) {
    StartFigure();
    // Two labels side by side, a character apart; a third between them
    // would read out of order wherever it went along the line, so it is
    // left out.
    EXPECT_TRUE(G_FigureLabel(TextAnchor::ML, 50, 50, "1.0"));
    EXPECT_TRUE(G_FigureLabel(TextAnchor::ML, 54, 50, "3.0"));
    // One that would end where another begins is left out too: "1.03.0".
    EXPECT_FALSE(G_FigureLabel(TextAnchor::ML, 47, 50, "5.0"));
    const std::size_t mark = RecordCount();
    EXPECT_FALSE(G_FigureLabel(TextAnchor::ML, 51.5, 50, "2.0", 1, 0, 20, 20));
    EXPECT_TRUE(RecordsSince(mark).empty());
    // Across the line (in another lane) it may move past them.
    EXPECT_TRUE(G_FigureLabel(TextAnchor::ML, 51.5, 50, "2.0", 0, 1, 20, 20));
    EndFigureLabels();
}

TEST(FigureLabels, TurnedBoxesOverlapOnlyWhereTheyReallyDo) {
    StartRecording(2);
    SetFontMm(2.0, 1.0, 90, 0);  // text running up the page
    const LabelBox up = FigureLabelBox(TextAnchor::ML, 50, 50, "1234");
    // 4 mm long upwards from the anchor, 2 mm wide about it.
    double minY = 1e9, maxY = -1e9, minX = 1e9, maxX = -1e9;
    for (int k = 0; k < 4; ++k) {
        minX = std::min(minX, up.x[k]), maxX = std::max(maxX, up.x[k]);
        minY = std::min(minY, up.y[k]), maxY = std::max(maxY, up.y[k]);
    }
    EXPECT_NEAR(maxY, 50, 1e-9);
    EXPECT_NEAR(minY, 46, 1e-9);
    EXPECT_NEAR(maxX - minX, 1.9, 1e-9);
    // Two boxes at 45 degrees whose upright bounding boxes overlap but that
    // pass each other.
    SetFontMm(2.0, 1.0, 45, 0);
    const LabelBox a = FigureLabelBox(TextAnchor::ML, 50, 50, "123456");
    const LabelBox b = FigureLabelBox(TextAnchor::ML, 53, 50, "123456");
    const LabelBox c = FigureLabelBox(TextAnchor::ML, 51, 49, "123456");
    EXPECT_FALSE(LabelBoxesOverlap(a, b));
    EXPECT_TRUE(LabelBoxesOverlap(a, c));
    // A level value ending d mm from the side of the upright one, and one
    // whose side lies d mm below the upright one's end: half a cell (0.5
    // mm) keeps a blank between the glyphs; nearer, "-1.908-11.691" read as
    // one number.
    SetFontMm(2.0, 1.0, 0, 0);
    // Where a level box's top stands below its top-centre anchor.
    const LabelBox probe = FigureLabelBox(TextAnchor::TC, 0, 0, "1234");
    const double top = std::min({probe.y[0], probe.y[1], probe.y[2], probe.y[3]});
    struct Row {
        TextAnchor anchor;
        double x, y;
        bool overlap;
    } rows[] = {
        {TextAnchor::MR, minX - 0.2, 48, true},       {TextAnchor::MR, minX - 0.6, 48, false},
        {TextAnchor::ML, maxX + 0.2, 48, true},       {TextAnchor::ML, maxX + 0.6, 48, false},
        {TextAnchor::TC, 50, maxY - top + 0.2, true}, {TextAnchor::TC, 50, maxY - top + 0.6, false},
    };
    for (const Row& row : rows) {
        const LabelBox level = FigureLabelBox(row.anchor, row.x, row.y, "1234");
        EXPECT_EQ(LabelBoxesOverlap(level, up), row.overlap) << row.x << ", " << row.y;
        EXPECT_EQ(LabelBoxesOverlap(up, level), row.overlap) << row.x << ", " << row.y;
    }
}

namespace {

// A crowded figure drawn from the seed: member lines, load rows, marks and
// values at every angle, most of them governing so that they look round
// their places; the world is stretched unequally, so that a move along a
// text does not keep its world direction on the paper. Returns the page's
// records and what each label call said.
std::vector<std::string> CrowdedFigure(unsigned seed) {
    StartRecording(2);
    G_SetWindow(10, 10, 170, 120, -3.0, -1.0, 13.0 + seed % 5, 9.0);
    BeginFigureLabels();
    std::srand(seed);
    auto uniform = [](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(std::rand()) / RAND_MAX;
    };
    std::vector<std::string> out;
    for (int k = 0; k < 40; ++k) {
        const double x = uniform(-3, 13), y = uniform(-1, 9), a = uniform(0, 6.3),
                     l = uniform(0.5, 6);
        AddFigureObstacle(x, y, x + l * std::cos(a), y + l * std::sin(a));
    }
    for (int k = 0; k < 6; ++k) {
        const double x = uniform(-3, 13), y = uniform(-1, 9);
        AddFigureObstacleBox(x, y, x + uniform(0.2, 2), y + uniform(0.1, 0.5));
    }
    static const double kAngles[] = {0, 90, -90, 30, 180, 47.3, 270};
    for (int k = 0; k < 400; ++k) {
        const double angle = kAngles[std::rand() % 7];
        SetFontMm(uniform(1.5, 3), uniform(0.8, 1.5), angle, 0);
        const double x = uniform(-3, 13), y = uniform(-1, 9);
        const std::string text = " " + std::to_string(std::rand() % 100000) + " ";
        const TextAnchor anchor = static_cast<TextAnchor>(std::rand() % 9);
        const int kind = std::rand() % 10;
        if (kind == 0) {
            G_FixedFigureLabel(anchor, x, y, text);
            continue;
        }
        const LabelRank rank = kind < 8 ? LabelRank::Governing : LabelRank::Lesser;
        const double a = uniform(0, 6.3);
        out.push_back(G_FigureLabel(anchor, x, y, text, std::cos(a), std::sin(a), uniform(0, 1),
                                    uniform(0, 1), rank)
                          ? "placed"
                          : "left out");
    }
    out.push_back("left out " + std::to_string(EndFigureLabels()));
    for (const std::string& r : DumpPoolPage(0)) out.push_back(r);
    return out;
}

}  // namespace

TEST(FigureLabels, LookingRoundLandsWhereTryingEveryPlaceLands) {
    // A label looking round passes over the places some label or line
    // surely takes; every other place is tried as before, so the figure
    // must come out record for record as when every place is tried.
    const long long before = LookRoundPassesOver(true);
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const std::vector<std::string> quick = CrowdedFigure(seed);
        LookRoundPassesOver(false);
        const std::vector<std::string> every = CrowdedFigure(seed);
        LookRoundPassesOver(true);
        ASSERT_EQ(quick.size(), every.size()) << "seed " << seed;
        for (std::size_t k = 0; k < quick.size(); ++k)
            ASSERT_EQ(quick[k], every[k]) << "seed " << seed << ", line " << k;
    }
    // The figures are crowded enough that places were passed over.
    EXPECT_GT(LookRoundPassesOver(true) - before, 10000);
}

TEST(FigureLabels, TheViewSpanHoldsEveryPointNearTheView) {
    // Places left out of a list for lying beyond the span must really be
    // out of the view: every point of a line within the reach of the view
    // on the paper has its t inside the span, and points far off do not.
    std::srand(7);
    auto uniform = [](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(std::rand()) / RAND_MAX;
    };
    int near = 0, far = 0;
    for (int k = 0; k < 200; ++k) {
        StartRecording(2);
        // Worlds from metres to thousands of kilometres across.
        const double w = std::pow(10.0, uniform(0, 7));
        G_SetWindow(10, 10, 170, 120, -w * uniform(0, 1), -w * uniform(0, 1), w, 0.7 * w);
        BeginFigureLabels();
        const double vx0 = uniform(100, 800), vy0 = uniform(100, 600);
        const double vx1 = vx0 + uniform(50, 900), vy1 = vy0 + uniform(50, 600);
        KeepFigureLabelsWithin(vx0, vy0, vx1, vy1);
        // Most lines through or near the view, some anywhere.
        const bool anywhere = k % 4 == 0;
        const double x = anywhere ? uniform(-3 * w, 3 * w)
                                  : MmToWorldX(DevToMmX(uniform(vx0 - 100, vx1 + 100))),
                     y = anywhere ? uniform(-3 * w, 3 * w)
                                  : MmToWorldY(DevToMmY(uniform(vy0 - 100, vy1 + 100)));
        const double a = k % 5 == 0 ? 0.0 : uniform(0, 6.3);
        const double ux = std::cos(a), uy = k % 10 == 0 ? 0.0 : std::sin(a);
        const double reach = uniform(1, 10);
        double tLo = 0, tHi = 0;
        ASSERT_TRUE(FigureLabelViewSpan(x, y, ux, uy, reach, tLo, tHi));
        // The view on the paper, widened by the reach.
        const double mx0 = std::min(DevToMmX(vx0), DevToMmX(vx1)) - reach,
                     mx1 = std::max(DevToMmX(vx0), DevToMmX(vx1)) + reach,
                     my0 = std::min(DevToMmY(vy0), DevToMmY(vy1)) - reach,
                     my1 = std::max(DevToMmY(vy0), DevToMmY(vy1)) + reach;
        for (int s = 0; s < 2000; ++s) {
            // Most points spread over the world, some packed near the span's
            // ends where a tight span would cut them off.
            const double t = s % 4 == 0   ? uniform(-8 * w, 8 * w)
                             : s % 4 == 1 ? tLo + uniform(-1e-3, 1e-3) * w
                             : s % 4 == 2 ? tHi + uniform(-1e-3, 1e-3) * w
                                          : uniform(-8 * w, 8 * w) * 1e-3;
            const double px = WorldToMmX(x + t * ux), py = WorldToMmY(y + t * uy);
            const bool inSpan = t >= tLo && t <= tHi;
            if (px >= mx0 && px <= mx1 && py >= my0 && py <= my1) {
                ++near;
                EXPECT_TRUE(inSpan) << k << " t " << t << " span " << tLo << " " << tHi;
            } else if (!inSpan) {
                ++far;
            }
        }
        EndFigureLabels();
    }
    EXPECT_GT(near, 1000);
    EXPECT_GT(far, 100000);
}
