// Every number of a report table keeps to its cell: values of five to nine
// digits in the input, load, result and RC tables stand clear of their
// cell's rules and read back as the value to the decimals kept (or as all
// '*' when not even the whole number fits), and the load sums do not run
// over their "=".
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>

#include "model/analysis_driver.h"
#include "model/member_points.h"
#include "platform/encoding.h"
#include "rc_fixture.h"
#include "report/page_pool.h"
#include "report_body_util.h"
#include "report_marks.h"
#include "tests/case_output.h"

namespace {

// A 10 m cantilever from node 1 (fixed) to node 123456 under 12345.678 kN
// down at its tip (case 1, combinations of factor 1 and 1000); case 2 holds
// loads of five to seven digits that only the load chapter shows.
struct Cantilever {
    ModelBuilder b;
    FrameResults* results = AllocateFrameResults();
    Cantilever() {
        b.Node(1, 0, 0).Node(123456, 10, 0).Material(1, 2.05e8).Section(1, 0.01, 0.0002);
        b.Member(1, 1, 123456).Support(1, 1, kSupportFixed);
        b.NodalLoad(1, 123456, 0, -12345.678);
        b.Load(2, kLoadDistY, 1, -1200, -1200);
        b.Load(2, kLoadDistY, 1, -12345.678, -23456.789);
        b.Load(2, kLoadDistY, 1, -162, -162);
        b.Load(2, 24, 1, -123456.789, 0, 5);
        b.Load(2, 31, 1, 30);
        b.NodalLoad(2, 1, 1234567.8, 0).NodalLoad(2, 123456, -12345.678, 0);
        b.Combination(1, 1.0, {{1, 1.0}}).Combination(2, 1000.0, {{1, 1.0}});
        PrepareMemberLoads(b.model());
        ClearFrameResults(*results);
        std::unique_ptr<FrameModel> copy = NewFrameModelRecord();
        *copy = b.model();
        EXPECT_TRUE(RunFrameAnalysis(*results, *copy, false, false, kMaxResultPoints));
        SetResultPoints(*results, b.model());
    }
};

// The number a run of glyphs shows ("-12345.68", "(+1167.0)"), and its
// decimals; false when it shows none.
bool ReadNumber(const std::string& text, double& value, int& decimals) {
    static const std::regex number(R"(\(?([+-]?[0-9]+)(\.([0-9]+))?\)?)");
    std::smatch m;
    if (!std::regex_match(text, m, number)) return false;
    value = std::atof((m[1].str() + (m[2].matched ? m[2].str() : "")).c_str());
    decimals = m[3].matched ? static_cast<int>(m[3].length()) : 0;
    return true;
}

bool ReadsBackAs(const std::string& text, double expected) {
    if (expected != expected)  // no whole number fits: stars
        return !text.empty() && text.find_first_not_of('*') == std::string::npos;
    double v;
    int d;
    if (!ReadNumber(text, v, d)) return false;
    // Single-precision model values carry about seven digits.
    return std::fabs(v - expected) <= 0.5 * std::pow(10.0, -d) + 1e-6 * std::fabs(expected);
}

void SavePage(int poolPage, const std::string& name) {
    TBitmap bmp(1800, 2700);
    PlayPoolPage(bmp, poolPage, 1800, 2700, 0xFFFFFF);
    bmp.SaveToFile(CaseOutputDir() + "/" + name + std::to_string(poolPage - 10) + ".png");
}

}  // namespace

TEST(ReportCells, WideNumbersKeepToTheirCellsInEveryTable) {
    const double stars = std::nan("");
    struct Row {
        const char* table;
        int report;  // 0 the cantilever's, 1 the RC record's
        double value;
    } rows[] = {
        {"member table, node number of six digits", 0, stars},
        {"node table, node number", 0, 123456},
        {"distributed load qI", 0, -12345.678},
        {"distributed load qJ", 0, -23456.789},
        {"distributed resultant wL", 0, -12000.0},
        {"distributed resultant of four digits, -162 kN/m over 10 m", 0, -1620.0},
        {"distributed resultant (qI + qJ) L / 2", 0, -179012.335},
        {"concentrated load and its resultant", 0, -123456.789},
        {"nodal load, seven digits", 0, 1234567.8},
        {"vertical sum of the distributed loads (its size after \" - \")", 0,
         12000.0 + 179012.335 + 1620.0},
        {"horizontal sums of the nodal loads, 23 characters", 0, 1234567.75},
        {"reaction P", 0, 12345.678},
        {"reaction moment P L", 0, 123456.78},
        {"member moment of combination 2, 1000 P L", 0, -123456780.0},
        {"RC positive moment", 1, 1166.98},
        {"RC axial force", 1, -123456.78},
    };
    Cantilever c;
    RcFixture rc(3);
    rc.Point(1).cases[1].bend.m = 1166.98f;
    rc.Point(1).cases[1].bend.n = -123456.78f;
    std::vector<PageMarks> pages[2];
    for (int report = 0; report < 2; ++report) {
        const int count = report == 0 ? ComposeReport(c.b.model(), c.results, nullptr)
                                      : ComposeReport(rc.b.model(), nullptr, rc.rc);
        for (int k = 1; k <= count; ++k) {
            pages[report].push_back(ReadPageMarks(10 + k));
            SavePage(10 + k, report == 0 ? "cantilever" : "rc");
            // No glyph of the tables and lines written over another.
            EXPECT_EQ(OverprintedGlyphs(pages[report].back()), "")
                << "report " << report << " page " << k;
        }
    }
    for (const Row& row : rows) {
        int found = 0;
        for (const PageMarks& m : pages[row.report])
            for (const GlyphRun& r : GlyphRuns(m)) {
                if (!ReadsBackAs(r.text, row.value)) continue;
                ++found;
                EXPECT_FALSE(RunOnARule(r, m)) << row.table << ": " << r.text;
            }
        EXPECT_GE(found, 1) << row.table << " not shown legibly";
    }
}
