// The label rules of a figure too crowded for all its values (a report
// page of a large frame): a leading value looks round no farther than the
// figure allows and is left out, never drawn over another; with the ends
// kept clear a label keeps half a blank at either end from lines and from
// labels reading the other way.
#include <gtest/gtest.h>

#include <cmath>

#include "pool_test_util.h"
#include "report/figure_labels.h"

namespace {

// World = paper mm (y down) on the 10 px/mm recording page; font 2 mm high,
// 1 mm cells.
void StartFigure(double angle = 0) {
    StartRecording(2);
    SetFontMm(2.0, 1.0, angle, 0);
    BeginFigureLabels();
}

// Where a label anchored BL must stand for its box to start at paper x.
double AnchorXForLeftEdge(const std::string& text, double x, double y) {
    const LabelBox b = FigureLabelBox(TextAnchor::BL, x, y, text);
    return x + (x - std::min({b.x[0], b.x[1], b.x[2], b.x[3]}));
}

}  // namespace

// "12.5" anchored ML at (50, 50) covers the cells x 50-54 mm.
TEST(CrowdedFigureLabels, EndsKeptClearOfLinesAndOfLabelsReadingTheOtherWay) {
    struct Row {
        const char* what;
        bool endsClear;
        bool standsBeside;  // the second label or the line's label stands
    };
    const Row rows[] = {
        {"off: a line 0.1 mm after the last cell leaves the text", false, true},
        {"on: a line 0.1 mm after the last cell reads as a digit", true, false},
    };
    for (const Row& r : rows) {
        StartFigure();
        KeepLabelEndsClear(r.endsClear);
        AddFigureObstacle(54.1, 45, 54.1, 55);
        EXPECT_EQ(G_FigureLabel(TextAnchor::ML, 50, 50, "12.5"), r.standsBeside) << r.what;
        EndFigureLabels();
        // A line along the tops of the digits, 0.2 mm inside the cells.
        StartFigure();
        KeepLabelEndsClear(r.endsClear);
        AddFigureObstacle(45, 49.2, 60, 49.2);
        EXPECT_EQ(G_FigureLabel(TextAnchor::ML, 50, 50, "12.5"), r.standsBeside) << r.what;
        EndFigureLabels();
    }
    for (const Row& r : rows) {
        StartFigure();
        KeepLabelEndsClear(r.endsClear);
        ASSERT_TRUE(G_FigureLabel(TextAnchor::ML, 50, 50, "12.5"));
        // An upright one whose cells start where the first one's end, level
        // with it: "12.5" and "7.0" read as one, in any figure.
        SetFontMm(2.0, 1.0, 90, 0);
        const double x = AnchorXForLeftEdge("7.0", 54.0, 52);
        EXPECT_FALSE(G_FigureLabel(TextAnchor::BL, x, 52, "7.0")) << r.what;
        EndFigureLabels();
    }
    // Two values along one line keep one blank between them either way.
    for (bool on : {false, true}) {
        StartFigure();
        KeepLabelEndsClear(on);
        ASSERT_TRUE(G_FigureLabel(TextAnchor::ML, 50, 50, "12.5"));
        EXPECT_TRUE(G_FigureLabel(TextAnchor::ML, 55.05, 50, "73.5")) << on;
        EXPECT_FALSE(G_FigureLabel(TextAnchor::ML, 59.6, 50, "1.0")) << on;
        EXPECT_TRUE(G_FigureLabel(TextAnchor::ML, 60.1, 50, "2.0")) << on;
        EndFigureLabels();
    }
}

// A place taken all round: a governing value stands over what is there, a
// leading one is left out and counted; a free place 3 mm off is taken by a
// leading value only where the figure lets it look that far.
TEST(CrowdedFigureLabels, ALeadingValueIsLeftOutWhereNothingNearIsFree) {
    struct Row {
        LabelRank rank;
        double limit;  // mm, 0 none
        bool blocked;  // every place within reach taken
        bool drawn;
    };
    const Row rows[] = {
        {LabelRank::Governing, 0, true, true}, {LabelRank::Leading, 0, true, false},
        {LabelRank::Leading, 0, false, true},  {LabelRank::Leading, 1, false, false},
        {LabelRank::Leading, 4, false, true},
    };
    for (const Row& r : rows) {
        StartFigure();
        LimitLeadingLookRound(r.limit);
        // A box round the value's place, 3 mm each way, or the whole sheet.
        const double m = r.blocked ? 100 : 0.5;
        AddFigureObstacleBox(50 - m - 2, 50 - m - 1, 54 + m + 2, 50 + m + 1);
        const bool drawn = G_FigureLabel(TextAnchor::ML, 50, 50, "12.5", 0, 0, 0, 0, r.rank);
        EXPECT_EQ(drawn, r.drawn) << static_cast<int>(r.rank) << " " << r.limit << " " << r.blocked;
        EXPECT_EQ(EndFigureLabels(), r.drawn ? 0 : 1);
    }
}
