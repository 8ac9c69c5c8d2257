// The preview composes the report with its figures left for when their
// pages are first read. Every page must then hold the same records, byte
// for byte, as the report composed with every figure drawn at once,
// whichever page is read first, and a figure drawn late must show the
// model as it was composed, not as it was edited since.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/frame_model.h"
#include "report/contents_pages.h"
#include "report/deferred_drawing.h"
#include "report/graphics.h"
#include "report/page_pool.h"
#include "report/report_cover.h"
#include "report/report_template.h"
#include "report/text_draw.h"
#include "report_body_util.h"
#include "tests/analysed_example.h"
#include "tests/model/model_builder.h"

namespace {

using PoolWords = std::vector<std::vector<std::uint32_t>>;

// Every pool page's records as they stand (pages still owing figures
// included as they are).
PoolWords RawPages() {
    PoolWords pages;
    for (int n = 0; n <= PoolLastPage(); ++n) {
        const PoolPage& p = PagePool.pages[n];
        pages.emplace_back(p.buffer.begin(), p.buffer.begin() + p.used);
    }
    return pages;
}

int ComposeDeferred(FrameModel& model, const FrameResults* results) {
    BeginPreview(1800, 2700);
    PoolDeferring = true;
    const int pages = BuildCalculationReport(model, results, nullptr);
    PoolDeferring = false;
    BuildContentsPages(nullptr);
    return pages;
}

enum class ReadOrder { Forward, Backward, MiddleFirst };

// Reads every page the way the preview, the printer or a test would,
// in the given order.
void ReadPages(ReadOrder order) {
    const int last = PoolLastPage();
    std::vector<int> pages;
    for (int n = 0; n <= last; ++n) pages.push_back(n);
    if (order == ReadOrder::Backward) std::reverse(pages.begin(), pages.end());
    if (order == ReadOrder::MiddleFirst)
        std::rotate(pages.begin(), pages.begin() + last / 2, pages.end());
    for (int n : pages) (void)DumpPoolPage(n);
}

void ExpectSamePages(const PoolWords& eager, const PoolWords& deferred, const std::string& what) {
    ASSERT_EQ(eager.size(), deferred.size()) << what;
    for (std::size_t n = 0; n < eager.size(); ++n)
        EXPECT_TRUE(eager[n] == deferred[n])
            << what << ": pool page " << n << " differs (" << eager[n].size() << " words eager, "
            << deferred[n].size() << " deferred)";
}

struct ExampleRow {
    const char* file;
    ReadOrder order;
};

}  // namespace

TEST(ReportDeferredFigures, EveryPageMatchesTheReportDrawnAtOnce) {
    const ExampleRow rows[] = {{"portal.$O1", ReadOrder::Backward},
                               {"continuous_beam.$O1", ReadOrder::MiddleFirst},
                               {"spring_beam.$O1", ReadOrder::Forward}};
    for (const ExampleRow& row : rows) {
        SCOPED_TRACE(row.file);
        AnalysedExample a = AnalyseExample(row.file, 20);
        const int eagerPages = ComposeReport(*a.model, a.results, nullptr);
        ASSERT_EQ(PoolPendingDrawings(), 0);
        const PoolWords eager = RawPages();

        const int pages = ComposeDeferred(*a.model, a.results);
        EXPECT_EQ(pages, eagerPages);
        // The figures did wait: a load figure and three diagrams at least,
        // each with its note.
        EXPECT_GE(PoolPendingDrawings(), 8);
        ReadPages(row.order);
        EXPECT_EQ(PoolPendingDrawings(), 0);
        ExpectSamePages(eager, RawPages(), row.file);
    }
}

TEST(ReportDeferredFigures, ACutReportMatchesAndDropsFiguresPastThePool) {
    // Load cases of many loads print 41 pages each: the report runs past
    // the pool's last page, and figures past it are never kept. All but
    // one load of a case are nil, so that its figure is quick to draw.
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 6, 0).Material(1, 2.05e8).Section(1, 0.01, 0.0002).Member(1, 1, 2);
    b.Support(1, 1, kSupportPin).Support(1, 2, kSupportRollerY);
    for (int c = 1; c <= 30; ++c) {
        b.Load(c, kLoadDistY, 1, 0, 0);
        LoadCase& lc = b.model().loadCases[c];
        for (int k = 2; k <= kMaxLoads; ++k) lc.loads[k] = lc.loads[1];
        lc.loads[1].qI = lc.loads[1].qJ = -1.0f - c;
        lc.count = kMaxLoads;
    }
    for (int c = 1; c <= 30; ++c) b.model().loadCases[c].maxLoad = 0;
    ComposeReport(b.model(), nullptr, nullptr);
    ASSERT_TRUE(PoolOverflowed());
    const PoolWords eager = RawPages();
    // Cases past the cut are not composed, yet each keeps the scale of its
    // figure, its largest load, as the cases composed do.
    for (int c = 1; c <= 30; ++c) EXPECT_EQ(b.model().loadCases[c].maxLoad, 1.0f + c) << c;
    ComposeDeferred(b.model(), nullptr);
    ASSERT_TRUE(PoolOverflowed());
    EXPECT_GT(PoolPendingDrawings(), 0);
    EXPECT_LT(PoolPendingDrawings(), 2 * 30);
    ReadPages(ReadOrder::Backward);
    ExpectSamePages(eager, RawPages(), "cut report");
}

TEST(ReportDeferredFigures, AFigureDrawnLateShowsTheModelAsComposed) {
    AnalysedExample a = AnalyseExample("portal.$O1", 20);
    ComposeReport(*a.model, a.results, nullptr);
    const PoolWords eager = RawPages();

    ComposeDeferred(*a.model, a.results);
    ASSERT_GT(PoolPendingDrawings(), 0);
    // Edited while the preview is open: every load doubled, every node
    // moved, a member dropped.
    FrameModel& m = *a.model;
    for (int c = 1; c <= m.loadCaseCount; ++c)
        for (int k = 1; k <= m.loadCases[c].count; ++k) {
            m.loadCases[c].loads[k].qI *= 2;
            m.loadCases[c].loads[k].qJ *= 2;
        }
    for (int i = 1; i <= m.nodeCount; ++i) m.nodes[i].x += 3;
    m.memberCount -= 1;
    ReadPages(ReadOrder::Forward);
    ExpectSamePages(eager, RawPages(), "edited after composing");
}

TEST(ReportDeferredFigures, ANewReportDropsTheFiguresOfTheLastOne) {
    AnalysedExample a = AnalyseExample("portal.$O1", 20);
    ComposeDeferred(*a.model, a.results);
    ASSERT_GT(PoolPendingDrawings(), 0);
    BeginPreview(1800, 2700);
    EXPECT_EQ(PoolPendingDrawings(), 0);
    PoolRecording = false;
}

TEST(ReportDeferredFigures, ADrawingLeavesTheDrawingStateAsItFoundIt) {
    // Drawn at once or later, what comes after a figure starts from the
    // state before it: the pen, brush and font of the canvas included.
    BeginPreview(1800, 2700);
    PoolSelectPage(12);
    SetFontMm(3.6, 0, 0, 1);
    G_SetLineWidth(1);
    G_SetLineColor(0x000000);
    G_SetFillColor(0x808080);
    const DrawingState before = CaptureDrawingState();
    const std::size_t start = DumpPoolPage(12).size();
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        PoolDeferring = deferred;
        G_DrawDeferrable([] {
            SetFontMm(2.5, 0, 90, 0);
            G_SetLineWidth(4);
            G_SetLineColor(0x0000FF);
            G_SetFillColor(0x00FF00);
            G_SetFillStyle(bsSolid);
            Gmm_Line(10, 10, 50, 50, 0, 1);
            Gmm_Text(20, 20, 0, 0, "12.345");
        });
        PoolDeferring = false;
        const DrawingState after = CaptureDrawingState();
        EXPECT_EQ(after.font.heightPx, before.font.heightPx);
        EXPECT_EQ(after.font.angleTenths, before.font.angleTenths);
        EXPECT_EQ(after.penWidth, before.penWidth);
        EXPECT_EQ(after.penColor, before.penColor);
        EXPECT_EQ(after.brushColor, before.brushColor);
        EXPECT_EQ(after.brushStyle, before.brushStyle);
        EXPECT_EQ(after.canvasFont.height, before.canvasFont.height);
        EXPECT_EQ(after.canvasFont.escapement, before.canvasFont.escapement);
    }
    // The deferred copy, drawn on reading, records what the first did.
    const std::vector<std::string> page = DumpPoolPage(12);
    const std::size_t half = (page.size() - start) / 2;
    ASSERT_GT(half, 2u);
    ASSERT_EQ(page.size(), start + 2 * half);
    EXPECT_EQ(std::vector<std::string>(page.begin() + start, page.begin() + start + half),
              std::vector<std::string>(page.begin() + start + half, page.end()));
    PoolRecording = false;
}
