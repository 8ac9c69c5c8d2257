// The result chapter of the example frames: every value of a member table
// at a named point (ends, M-max, points of interest) appears as a label of
// its diagram, or the diagram's title line says that values were left out.
// On a crowded frame's page every value drawn reads: apart from the others,
// at a printable size, no line through it, the figure's largest among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "model/analysis_driver.h"
#include "model/member_points.h"
#include "platform/encoding.h"
#include "platform/sjis_literal.h"
#include "report_body_util.h"
#include "tests/analysed_example.h"
#include "tests/app/test_figure_util.h"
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

AnalysedExample Analysed(const FrameModel& model);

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
    return Analysed(b.model());
}

// A frame of many bays and storeys whose report diagrams are too small for
// all its values: 6 m bays, 3.5 m storeys, fixed feet, 20 kN/m on every
// beam and 10 kN sideways at every floor; each beam's middle named.
AnalysedExample CrowdedFrame(int bays, int storeys) {
    ModelBuilder b;
    b.Material(1, 2.05e7).Section(1, 0.25, 0.005);
    auto node = [&](int x, int s) { return 1 + s * (bays + 1) + x; };
    for (int s = 0; s <= storeys; ++s)
        for (int x = 0; x <= bays; ++x) b.Node(node(x, s), 6.0 * x, 3.5 * s);
    int m = 0;
    for (int s = 1; s <= storeys; ++s) {
        for (int x = 0; x <= bays; ++x) b.Member(++m, node(x, s - 1), node(x, s));
        for (int x = 0; x < bays; ++x) {
            b.Member(++m, node(x, s), node(x + 1, s));
            b.Load(1, kLoadDistY, m, -20, -20);
            b.ViewPoints(m, {3}, "MID");
        }
        b.NodalLoad(1, node(0, s), 10, 0);
    }
    for (int x = 0; x <= bays; ++x) b.Support(1, node(x, 0), kSupportFixed);
    b.Combination(1, 1.0, {{1, 1.0}});
    return Analysed(b.model());
}

AnalysedExample Analysed(const FrameModel& model) {
    AnalysedExample a;
    *a.model = model;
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

namespace {

// The diagram bands of the body pages: each diagram's title text and the
// page's records.
struct DiagramBand {
    int page;
    double top, bottom;  // px of the 10 px/mm page
    std::string title;
};

std::vector<DiagramBand> DiagramBands(int pages) {
    std::vector<DiagramBand> bands;
    for (int k = 1; k <= pages; ++k) {
        const std::vector<Rec> recs = Parse(10 + k);
        for (const Rec& t : recs) {
            if (t.kind != "text" || t.text != "・"_sj) continue;
            for (const std::string& title : TextRuns(recs, 1e9, t.v[1] - 5, t.v[1] + 5))
                if (title == "・モーメント図"_sj || title == "・せん断力図"_sj ||
                    title == "・軸力図"_sj)
                    bands.push_back({10 + k, t.v[1], t.v[1] + 1150, title});
        }
    }
    return bands;
}

}  // namespace

// A frame of twelve bays and twelve storeys: its diagrams have room for a
// fraction of their values. The members' largest were drawn over each other
// wherever they found no free place ("-245.795" and the values round it
// piled into a blot), and the figure's largest could be among them.
TEST(ReportDiagramValues, ACrowdedDiagramDrawsOnlyValuesThatReadAndItsLargestFirst) {
    AnalysedExample a = CrowdedFrame(12, 12);
    const int pages = ComposeReport(*a.model, a.results, nullptr);
    const Diagrams diagrams = ReadDiagrams(pages);
    ASSERT_EQ(diagrams.size(), 1u);
    const std::vector<DiagramBand> bands = DiagramBands(pages);
    ASSERT_EQ(bands.size(), 3u);
    // The largest |value| at a named point of each quantity, from the
    // results themselves: ends, the middles, M-max/M-min.
    double largest[3] = {0, 0, 0};
    const ResultCase& block = a.results->block[a.results->combosIndex + 1];
    for (int m = 1; m <= a.results->memberCount; ++m) {
        const int n = a.results->member[m].pointCount;
        for (int k = 1; k <= n + 2; ++k)
            for (int q : {kM, kN, kS}) {
                const int column = q == kM ? kQtyM : q == kN ? kQtyN : kQtyS;
                const double v = block.members[m].values[column][k];
                largest[q] = std::max(largest[q], std::fabs(std::round(v * 1000) / 1000));
            }
    }
    int faults = 0;
    for (const DiagramBand& band : bands) {
        const int q = band.title == "・モーメント図"_sj ? kM
                      : band.title == "・せん断力図"_sj ? kS
                                                        : kN;
        const std::string title = Cp932ToUtf8(band.title);
        const Diagram& d = diagrams.at(1).at(q);
        const std::vector<Rec> recs = Parse(band.page);
        std::vector<TextBox> values;
        for (const TextBox& b : TextBoxes(recs))
            if (b.y > band.top + 50 && b.y < band.bottom && b.height < 30) values.push_back(b);
        std::vector<Seg> lines;
        for (const Seg& s : Segments(recs))
            if (std::min(s.y1, s.y2) > band.top + 50 && std::max(s.y1, s.y2) < band.bottom)
                lines.push_back(s);
        ASSERT_GT(values.size(), 10u) << title;
        // The frame takes its band, not the small frames' 110 x 50 mm box
        // a third of it (its 72 m span was 86 mm wide).
        double left = 1e9, right = -1e9;
        for (const Seg& s : lines)
            left = std::min({left, s.x1, s.x2}), right = std::max({right, s.x1, s.x2});
        EXPECT_GT(right - left, 1200) << title;
        // Some values are left out, and the title line says so.
        EXPECT_TRUE(d.leftOut) << title;
        // The figure's largest stands.
        bool top = false;
        for (double v : d.labels) top = top || std::fabs(std::fabs(v) - largest[q]) < 0.0015;
        EXPECT_TRUE(top) << title << ": " << largest[q] << " not drawn";
        for (std::size_t i = 0; i < values.size(); ++i) {
            const TextBox& b = values[i];
            // Glyphs at a printable size: 1.8 mm.
            EXPECT_GE(b.height, 18) << title << " '" << b.text << "'";
            double ax[4], ay[4];
            b.Corners(ax, ay, b.pitch);
            for (std::size_t j = i + 1; j < values.size(); ++j) {
                double bx[4], by[4];
                values[j].Corners(bx, by, values[j].pitch);
                if (QuadsMeet(ax, ay, bx, by) && ++faults <= 40)
                    ADD_FAILURE() << title << ": '" << b.text << "' and '" << values[j].text
                                  << "' overlap at " << b.x << ", " << b.y;
            }
            // Printed characters stand on odd pixels, lines on whole ones:
            // up to 0.3 mm apart from where they were placed. A line that
            // close to the ink's edge does not strike it.
            const double cx = (ax[0] + ax[2]) / 2, cy = (ay[0] + ay[2]) / 2;
            for (int c = 0; c < 4; ++c) {
                ax[c] += ax[c] < cx ? 3 : -3;
                ay[c] += ay[c] < cy ? 3 : -3;
            }
            for (const Seg& s : lines) {
                const double sx[4] = {s.x1, s.x2, s.x2, s.x1}, sy[4] = {s.y1, s.y2, s.y2, s.y1};
                if (QuadsMeet(ax, ay, sx, sy) && ++faults <= 40)
                    ADD_FAILURE() << title << ": a line runs through '" << b.text << "' at " << b.x
                                  << ", " << b.y << " from " << s.x1 << ", " << s.y1 << " to "
                                  << s.x2 << ", " << s.y2;
            }
        }
    }
}
