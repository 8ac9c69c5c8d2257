// The result chapter of the example frames: every value of a member table
// at a named point (ends, M-max, points of interest) appears as a label of
// its diagram, or the diagram's title line says that values were left out.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "model/analysis_driver.h"
#include "model/member_points.h"
#include "platform/encoding.h"
#include "platform/sjis_literal.h"
#include "report_body_util.h"
#include "tests/analysed_example.h"
#include "tests/model/model_builder.h"

namespace {

enum Quantity { kM, kN, kS };

struct Diagram {
    std::vector<double> labels;
    bool leftOut = false;
};

// The texts of one kind of font drawn as unbroken runs of text records, in
// drawing order: a label, a title line.
struct DrawnText {
    bool figure;  // a figure label's small font, else the body font
    std::string text;
};

std::vector<DrawnText> DrawnTexts(int poolPage) {
    std::vector<DrawnText> out;
    bool figure = false, open = false;
    for (const std::string& rec : DumpPoolPage(poolPage)) {
        const std::vector<std::string> w = Words(rec);
        if (w.size() >= 4 && w[0] == "text") {
            if (!open) out.push_back({figure, ""});
            out.back().text += w[3];
            open = true;
            continue;
        }
        open = false;
        if (w.size() >= 5 && w[0] == "font") figure = std::atof(w[1].c_str()) < 30;
    }
    return out;
}

bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// Combination -> quantity -> what its diagram shows.
using Diagrams = std::map<int, std::map<int, Diagram>>;

Diagrams ReadDiagrams(int pages) {
    Diagrams d;
    int combo = 0, q = -1;
    for (int k = 1; k <= pages; ++k)
        for (const DrawnText& t : DrawnTexts(10 + k)) {
            if (!t.figure) {
                if (Contains(t.text, "組み合わせケース番号"_sj)) ++combo, q = -1;
                if (Contains(t.text, "モーメント図"_sj)) q = kM;
                if (Contains(t.text, "せん断力図"_sj)) q = kS;
                if (Contains(t.text, "軸力図"_sj)) q = kN;
                if (Contains(t.text, "・部材"_sj)) q = -1;
                if (q >= 0 && Contains(t.text, "省略"_sj)) d[combo][q].leftOut = true;
            } else if (q >= 0) {
                char* end = nullptr;
                const double v = std::strtod(t.text.c_str(), &end);
                if (end && *end == '\0' && !t.text.empty()) d[combo][q].labels.push_back(v);
            }
        }
    return d;
}

// Two bays of 6 m, two storeys of 3.5 m, fixed at the base, beams with
// 0.3 m rigid zones under 20 kN/m, 30 and 15 kN sideways at the floors;
// every member's ends and middle named.
AnalysedExample TwoBayFrame() {
    ModelBuilder b;
    b.Material(1, 2.05e7).Section(1, 0.25, 0.005);
    int n = 0;
    for (double y : {0.0, 3.5, 7.0})
        for (double x : {0.0, 6.0, 12.0}) b.Node(++n, x, y);
    int m = 0;
    for (int level = 0; level < 2; ++level)
        for (int col = 1; col <= 3; ++col) {
            b.Member(++m, 3 * level + col, 3 * level + col + 3);
            b.ViewPoints(m, {0, 1.75, 3.5}, "C");
        }
    for (int level = 1; level <= 2; ++level)
        for (int bay = 1; bay <= 2; ++bay) {
            b.Member(++m, 3 * level + bay, 3 * level + bay + 1);
            b.model().members[m].rigidI = b.model().members[m].rigidJ = 0.3f;
            b.Load(1, kLoadDistY, m, -20, -20);
            b.ViewPoints(m, {0, 3, 6}, "B");
        }
    b.model().rigidZoneSwitch = 1;
    for (int col = 1; col <= 3; ++col) b.Support(1, col, kSupportFixed);
    b.NodalLoad(1, 4, 30, 0).NodalLoad(1, 7, 15, 0);
    b.Combination(1, 1.0, {{1, 1.0}});
    AnalysedExample a;
    *a.model = b.model();
    PrepareMemberLoads(*a.model);
    a.results = AllocateFrameResults();
    ClearFrameResults(*a.results);
    std::unique_ptr<FrameModel> copy = NewFrameModelRecord();
    *copy = *a.model;
    EXPECT_TRUE(RunFrameAnalysis(*a.results, *copy, false, false, 20));
    SetResultPoints(*a.results, *a.model);
    return a;
}

}  // namespace

TEST(ReportDiagramValues, NamedPointsOfTheTablesAreLabelledInTheirDiagrams) {
    for (const char* example :
         {"portal.$O1", "continuous_beam.$O1", "spring_beam.$O1", "two-bay frame"}) {
        AnalysedExample a = example[0] == 't' ? TwoBayFrame() : AnalyseExample(example, 20);
        const int pages = ComposeReport(*a.model, a.results, nullptr);
        const Diagrams diagrams = ReadDiagrams(pages);
        int combo = 0, checked = 0;
        bool inTable = false;
        for (const std::string& line : AllBodyLines(pages)) {
            const std::vector<std::string> w = Words(line);
            if (Contains(line, "・組み合わせケース番号"_sj)) ++combo;
            // "・部材  1  梁  部材長 = ..." opens a member's table.
            if (Contains(line, "・"_sj)) inTable = !w.empty() && w[0] == "・部材"_sj;
            // No, point name, x, L - x, M, N, S: a row with a name.
            if (!inTable || w.size() != 7 || !std::isdigit(static_cast<unsigned char>(w[0][0])))
                continue;
            const double value[3] = {std::atof(w[4].c_str()), std::atof(w[5].c_str()),
                                     std::atof(w[6].c_str())};
            for (int q : {kM, kN, kS}) {
                const auto c = diagrams.find(combo);
                ASSERT_NE(c, diagrams.end()) << example << " combination " << combo;
                const auto dq = c->second.find(q);
                ASSERT_NE(dq, c->second.end()) << example << " combination " << combo;
                const Diagram& d = dq->second;
                bool shown = d.leftOut;
                for (double l : d.labels) shown = shown || std::fabs(l - value[q]) < 0.0015;
                ++checked;
                EXPECT_TRUE(shown) << example << " combination " << combo << " quantity " << q
                                   << ": " << Cp932ToUtf8(line);
            }
        }
        EXPECT_GT(checked, 0) << example;
    }
}
