// The data file's layout, the default model and reading of well-formed files.
#include "model/data_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/frame_model.h"
#include "model/text_helpers.h"
#include "platform/sjis_literal.h"
#include "platform/string_list.h"
#include "tests/case_output.h"
#include "tests/model/test_data_file_util.h"

using namespace datafile_test;
using namespace std::string_literals;

namespace {

// Every golden and sample file below is read by appending its file name to this folder.
const std::string kDataDir = std::string(TEST_DATA_DIR) + "/model/";

// ---------------------------------------------------------------------------
// Mantissa-exponent fields

struct MantExpCase {
    // Requested widths of the mantissa and exponent columns; the writer clamps them, so a case may
    // ask for widths outside the allowed range.
    int m, e;
    // The value handed to the writer; the expected text is in field and the value parsed back from
    // it is in readBack.
    double value;
    const char* field;  // the m + e columns written
    double readBack;    // mantissa x 10^exponent of those columns
};

// Each MantExpCase in the list below is one run of WritesColumnsThatReadBack.
class FormatMantExpTest : public ::testing::TestWithParam<MantExpCase> {};

// Writes one field into an empty line at column 0, checks its exact text, then splits the text and
// parses it back the way a reader would.
TEST_P(FormatMantExpTest, WritesColumnsThatReadBack) {
    const MantExpCase& c = GetParam();
    std::string line;
    FormatMantExp(line, 0, c.m, c.e, c.value);
    EXPECT_EQ(std::string(c.field), line);
    // The split point uses the same 4..10 clamp the writer applies to m, so {12, 9} splits after
    // 10 columns and {2, 1} gives "   3" and " 0".
    const std::string mantissa = line.substr(0, static_cast<std::size_t>(std::clamp(c.m, 4, 10)));
    // Whatever follows the mantissa is the exponent, whatever its clamped width.
    const std::string exponent = line.substr(mantissa.size());
    // Rebuilds the number as mantissa times ten to the exponent, e.g. "   1.23456" and "    3"
    // give 1.23456 x 10^3 = 1234.56.
    const double read = TextToDouble(mantissa) * std::pow(10.0, TextToInt(exponent, 0));
    // The tolerance is relative to the expected value, so when readBack is 0 it is 0 too and the
    // parsed value must be exactly zero.
    EXPECT_NEAR(c.readBack, read, std::fabs(c.readBack) * 1e-9);
}

// The mantissa is right-aligned with the sign in its own column and m - 5 decimals: m = 10 keeps
// five ("   2.00000"), m = 7 keeps two ("   1.23"), m = 4 keeps only the digit ("   3"). For 12345
// at m = 7 the cut leaves 1.23 x 10^4, so 12300 reads back.
INSTANTIATE_TEST_SUITE_P(
    Fields, FormatMantExpTest,
    ::testing::Values(MantExpCase{10, 5, 200000.0, "   2.00000    5", 200000.0},
                      MantExpCase{10, 5, 0.0, "   0.00000    0", 0.0},
                      MantExpCase{10, 5, 1e-9, "   1.00000   -9", 1e-9},
                      MantExpCase{10, 5, -2.5e7, "  -2.50000    7", -2.5e7},
                      // 0.1f is 0.0999999985...: the 1.0000001 factor lifts it to 1.00000.
                      MantExpCase{10, 5, 0.1f, "   1.00000   -1", 0.1},
                      MantExpCase{10, 5, 0.01f, "   1.00000   -2", 0.01},
                      // Digits beyond the field are cut, not rounded.
                      MantExpCase{10, 5, 1.234569e3, "   1.23456    3", 1234.56},
                      MantExpCase{7, 3, 12345.0, "   1.23  4", 12300.0},
                      MantExpCase{7, 3, -1.0, "  -1.00  0", -1.0},
                      MantExpCase{10, 3, 1e-9, "   1.00000 -9", 1e-9},
                      // Exponent -10 would fill three columns and glue to the mantissa.
                      MantExpCase{10, 3, 5e-10, "   0.00000  0", 0.0},
                      MantExpCase{7, 3, -9.99e-10, "   0.00  0", 0.0},
                      // Below 1e-10 everything is 0.
                      MantExpCase{10, 5, 5e-11, "   0.00000    0", 0.0},
                      // A value beyond what three columns can carry becomes the largest.
                      MantExpCase{10, 3, 1e120, "   9.99999 99", 9.99999e99},
                      MantExpCase{10, 5, std::nan(""), "   0.00000    0", 0.0},
                      // m and e are clamped to 4..10 and 2..5.
                      MantExpCase{12, 9, 3.0, "   3.00000    0", 3.0},
                      MantExpCase{2, 1, 3.0, "   3 0", 3.0}));

// Checks writing at a column inside an existing line and past the end of a short one.
TEST(FormatMantExp, PlacesFieldsInsideALineBeingBuilt) {
    // Into a longer line: the fields and one blank overwrite, the end stays.
    std::string line(40, 'x');
    // Columns 10..24 take the 15 columns of the field and column 25 turns blank; the last 14 'x'
    // are kept, so the line stays 40 bytes long.
    FormatMantExp(line, 10, 10, 5, 1.0);
    EXPECT_EQ("xxxxxxxxxx   1.00000    0 xxxxxxxxxxxxxx", line);
    // Beyond the end: padded with blanks, the line ends after the exponent.
    std::string shortLine = "ab";
    // "ab" is padded with three blanks up to column 5, then "   2.00" and "  0" follow; no blank
    // is added after the exponent because the line ends there.
    FormatMantExp(shortLine, 5, 7, 3, 2.0);
    EXPECT_EQ("ab      2.00  0", shortLine);
}

// ---------------------------------------------------------------------------
// The default model

TEST(DefaultModel, WritesTheHandMadeGoldenFile) {
    // The assert stops the test when the golden file gives no bytes, before an empty text is
    // compared with the writer's output.
    const std::string golden = FileBytes(kDataDir + "default_model.$O1");
    ASSERT_FALSE(golden.empty());
    // A byte-for-byte match, so every column, blank and line end of the writer is pinned down by
    // the golden file.
    EXPECT_EQ(golden, FrameDataFileText(*DefaultModel()));
}

TEST(DefaultModel, ReadsBackAsTheSameModelWithDerivedValuesSet) {
    auto original = DefaultModel();
    std::string warnings;
    // Passing a warnings string collects the reader's messages; a default model must read without
    // any.
    auto read = ReadText(FrameDataFileText(*original), &warnings);
    EXPECT_EQ("", warnings);
    ExpectSameModel(*original, *read);
    EXPECT_STREQ("FRAME-03", read->header.modelId);
    EXPECT_STREQ("", read->header.title);
    // Length and angle are not stored in the file but worked out from the end nodes while reading;
    // member 1 is one unit long and points along x.
    EXPECT_FLOAT_EQ(1.0f, read->members[1].length);
    EXPECT_FLOAT_EQ(0.0f, read->members[1].angle);
    // The new model starts with 16; reading sets the largest load magnitude.
    EXPECT_FLOAT_EQ(16.0f, original->loadCases[1].maxLoad);
    // The new model holds 16 here, while reading replaces it with the largest load magnitude the
    // case holds, 10.
    EXPECT_FLOAT_EQ(10.0f, read->loadCases[1].maxLoad);
    // Names read back blank-padded: the three double-byte characters give 6 bytes, and 14 blanks
    // fill the name out to 20 bytes.
    EXPECT_EQ("中央点"_sj + std::string(14, ' '), read->view2[1].pointName[1]);
}

TEST(DefaultModel, WithoutDefaultContentIsEmptyButIdentified) {
    auto model = DefaultModel();
    // Passing 0 leaves every table count at zero, while the model identifier is still set.
    NewFrameModel(*model, 0);
    EXPECT_STREQ("FRAME-03", model->header.modelId);
    EXPECT_EQ(0, model->nodeCount);
    EXPECT_EQ(0, model->loadCaseCount);
}

// ---------------------------------------------------------------------------
// A file written by hand for this project

TEST(SampleFile, ReadsTheTablesOfThePortalFrame) {
    std::string warnings;
    // The hand-made portal frame file, read with warnings collected; a well-formed file must give
    // none.
    auto m = ReadText(FileBytes(kDataDir + "sample_portal.$O1"), &warnings);
    EXPECT_EQ("", warnings);
    EXPECT_EQ("門形ラーメン試験モデル"_sj, m->header.title);
    // Four nodes and three members: two columns and a beam joining their tops.
    EXPECT_EQ(4, m->nodeCount);
    EXPECT_EQ(3, m->memberCount);
    EXPECT_EQ(1, m->materialCount);
    EXPECT_EQ(2, m->sectionCount);
    EXPECT_EQ(0, m->springCaseCount);
    EXPECT_EQ(1, m->supportCaseCount);
    EXPECT_EQ(2, m->loadCaseCount);
    EXPECT_EQ(1, m->combinationCount);
    EXPECT_FLOAT_EQ(2.5e7f, m->materials[1].e);
    EXPECT_FLOAT_EQ(1e-5f, m->materials[1].alpha);
    EXPECT_FLOAT_EQ(0.0114330f, m->sections[2].inertia);
    EXPECT_EQ("梁"_sj, m->sections[2].name);
    EXPECT_EQ("右柱"_sj, m->members[3].name);
    EXPECT_EQ("支点ケース1"_sj, m->supportCases[1].name);
    // Support entry 2 has code 1 with ky -1, read from its mantissa and exponent columns.
    EXPECT_EQ(1, m->supportCases[1].entries[2].code);
    EXPECT_FLOAT_EQ(-1.0f, m->supportCases[1].entries[2].ky);
    EXPECT_EQ(51, m->loadCases[2].loads[1].code);
    EXPECT_FLOAT_EQ(30.0f, m->loadCases[2].loads[1].qI);
    // maxLoad is derived while reading, as in the default model, not read from the file.
    EXPECT_FLOAT_EQ(50.0f, m->loadCases[1].maxLoad);
    EXPECT_EQ(2, m->combinations[1].count);
    EXPECT_DOUBLE_EQ(1.0, m->combinations[1].factor);
    EXPECT_FLOAT_EQ(3.0f, m->view2[1].dist[1]);
    // Lengths 4, 6, 4; the columns point up (pi/2), the beam along x.
    EXPECT_FLOAT_EQ(4.0f, m->members[1].length);
    EXPECT_FLOAT_EQ(6.0f, m->members[2].length);
    // The right column rises straight up, so its derived angle is pi/2 as a float.
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI / 2), m->members[3].angle);
    EXPECT_FLOAT_EQ(0.0f, m->members[2].angle);
}

TEST(SampleFile, WritesBackByteIdentical) {
    const std::string bytes = FileBytes(kDataDir + "sample_portal.$O1");
    auto m = ReadText(bytes);
    // Reading followed by writing must reproduce every byte, so no field may be reformatted
    // differently from the hand-made file.
    EXPECT_EQ(bytes, FrameDataFileText(*m));
}

TEST(SampleFile, LfOnlyLinesReadLikeCrLf) {
    std::string bytes = FileBytes(kDataDir + "sample_portal.$O1");
    std::string lf;
    // Dropping every '\r' leaves lines that end with a bare LF.
    for (char c : bytes)
        if (c != '\r') lf += c;
    auto m = ReadText(lf);
    // The model read from the LF-only text must still write the original CRLF bytes.
    EXPECT_EQ(bytes, FrameDataFileText(*m));
}

// ---------------------------------------------------------------------------
// Reading rules

// A count announcing more entries than follow stops at the next keyword
// line, with a warning, instead of reading it as an entry (a node 0, a load
// of code 0) that a save would then write; the keyword is still read.
TEST(Reader, ACountBeyondItsEntriesStopsAtTheNextKeywordWithAWarning) {
    // One damaged case: the count line as it appears in the sample, the same line with a larger
    // count, how to fetch the count, and the count expected after reading.
    struct Row {
        const char* from;
        const char* to;
        int (*count)(const FrameModel&);
        int expected;
    };
    // E.g. "POINT 4" made "POINT 6": only four node lines come before the next keyword, so
    // nodeCount stays 4.
    const Row rows[] = {
        {"LOAD-CASE     2    2", "LOAD-CASE     2    3",
         [](const FrameModel& m) { return m.loadCases[2].count; }, 2},
        {"POINT         4", "POINT         6", [](const FrameModel& m) { return m.nodeCount; }, 4},
        {"MEMBER        3", "MEMBER        9", [](const FrameModel& m) { return m.memberCount; },
         3},
    };
    const std::string sample = FileBytes(kDataDir + "sample_portal.$O1");
    for (const Row& row : rows) {
        std::string text = sample;
        // Without this the replace below would get npos as its position and throw instead of
        // failing the test.
        ASSERT_NE(std::string::npos, text.find(row.from)) << row.from;
        text.replace(text.find(row.from), std::strlen(row.from), row.to);
        std::string warnings;
        auto m = ReadText(text, &warnings);
        EXPECT_EQ(row.expected, row.count(*m)) << row.to;
        // The warning must name the section; the first five characters of the new line ("LOAD-",
        // "POINT", "MEMBE") are enough to find it.
        EXPECT_NE(std::string::npos, warnings.find(std::string(row.to).substr(0, 5))) << warnings;
        // Every section after it still reads, and a save writes the file
        // as it was.
        EXPECT_EQ(1, m->combinationCount);
        EXPECT_EQ(2, m->combinations[1].count);
        // The writer's text is compared with the sample cut after its second END.
        EXPECT_EQ(UpToSecondEnd(sample), FrameDataFileText(*m)) << row.to;
    }
}

TEST(Reader, FieldsMaySitInOtherColumnsAndBeSeparatedByCommas) {
    // Node 1 uses commas; node 2 has full-width digits for 3.5 and odd spacing; the member line
    // carries nine free-format fields, the last two being the rigid zones.
    const std::string text = "FRAME     X\r\nPOINT 2\r\n1,0.5,2\r\n  2   "s + "３．５"_sj +
                             "   -1\r\nMEMBER 1\r\n7 1 2 1 1 1 0 0.25 0.5\r\nEND\r\n";
    auto m = ReadText(text);
    ASSERT_EQ(2, m->nodeCount);
    EXPECT_FLOAT_EQ(0.5f, m->nodes[1].x);
    EXPECT_FLOAT_EQ(2.0f, m->nodes[1].y);
    EXPECT_FLOAT_EQ(3.5f, m->nodes[2].x);  // full-width digits
    EXPECT_FLOAT_EQ(-1.0f, m->nodes[2].y);
    EXPECT_EQ(7, m->members[1].no);
    EXPECT_EQ(1, m->members[1].endI);
    EXPECT_FLOAT_EQ(0.25f, m->members[1].rigidI);
    EXPECT_FLOAT_EQ(0.5f, m->members[1].rigidJ);
    // The length's projection on x must equal node 2's x minus node 1's, 3.5 - 0.5 = 3.0, showing
    // the full-width value also fed the derived geometry.
    EXPECT_FLOAT_EQ(3.5f - 0.5f, m->members[1].length * std::cos(m->members[1].angle));
}

TEST(Reader, OptionWordsAndRigidZoneSwitchAreTruncatedTowardZero) {
    const std::string text =
        "FRAME     X\r\nCONTROL2\r\n 1 1 0 0 1.9 0\r\nCONTROL3\r\n 1 2.7 -3.9 4 5\r\nEND\r\n";
    auto m = ReadText(text);
    EXPECT_EQ(1, m->rigidZoneSwitch);
    EXPECT_EQ(1, m->header.optRenumber);
    // Truncation, not rounding or flooring: 2.7 gives 2 and -3.9 gives -3, where flooring would
    // give -4.
    EXPECT_EQ(2, m->header.optMmax);
    EXPECT_EQ(-3, m->header.optViewPoint);
    EXPECT_EQ(5, m->header.optPrestress);
}

TEST(Reader, ALineBeforeTheIdentifierAndAfterTheEndIsIgnored) {
    const std::string text =
        "POINT 1\r\n 9 9 9\r\nFRAME     ABC\r\nTITLE     t\r\nEND\r\nPOINT 1\r\n 8 8 8\r\n";
    auto m = ReadText(text);
    EXPECT_STREQ("ABC", m->header.modelId);
    EXPECT_STREQ("t", m->header.title);
    // Both POINT sections lie outside the frame data, one before the FRAME line and one after END,
    // so no node is read.
    EXPECT_EQ(0, m->nodeCount);
}

TEST(Reader, SeparatesTheRcBlockAfterTheSecondEnd) {
    const std::string frame = FrameDataFileText(*DefaultModel());
    TStringList list = ListOf(frame + "RC-DATA 1\r\nEND\r\n");
    // Index of the first line after the frame data's second END, where the appended block begins.
    const int start = FindRcBlockStart(list);
    ASSERT_LT(start, list.Count());
    EXPECT_EQ("RC-DATA 1", list[start]);
    // Without an appended block the start is the list's count, one past its last line.
    EXPECT_EQ(ListOf(frame).Count(), FindRcBlockStart(ListOf(frame)));
    auto m = NewFrameModelRecord();
    std::string warnings;
    ReadFrameDataFile(*m, list, warnings);
    // Reading the list with the block appended still writes just the frame text; the block is not
    // part of the model.
    EXPECT_EQ(frame, FrameDataFileText(*m));
}

TEST(Reader, GetLineOrBlankGivesNinetyNineCommasOutsideTheList) {
    TStringList list = ListOf("a\r\nb\r\n");
    EXPECT_EQ("b", GetLineOrBlank(list, 1));
    // Indices outside the list, past its end or negative, give 99 commas instead of failing.
    EXPECT_EQ(std::string(99, ','), GetLineOrBlank(list, 2));
    EXPECT_EQ(std::string(99, ','), GetLineOrBlank(list, -1));
}

TEST(DataFile, WritesAndReadsThroughTheFileSystem) {
    const std::string path = CaseOutputDir() + "/data_file_default.$O1";
    TStringList rc = ListOf("RC-BLOCK\r\n");
    // The rc list is written after the frame text, as the next check on the file's bytes shows.
    ASSERT_TRUE(WriteFrameDataFile(path, *DefaultModel(), &rc));
    EXPECT_EQ(FrameDataFileText(*DefaultModel()) + "RC-BLOCK\r\n", FileBytes(path));
    auto m = NewFrameModelRecord();
    std::string warnings;
    EXPECT_TRUE(ReadFrameDataFile(path, *m, warnings));
    EXPECT_EQ("", warnings);
    EXPECT_EQ(2, m->nodeCount);

    // Sets a count first so the failed read below can be seen clearing the record.
    m->nodeCount = 5;
    EXPECT_FALSE(ReadFrameDataFile(path + ".missing", *m, warnings));
    EXPECT_EQ(0, m->nodeCount);
    // The warning holds the path that could not be opened, which ends in ".missing".
    EXPECT_NE(std::string::npos, warnings.find("missing"));
    // Writing into a folder that does not exist must report failure.
    EXPECT_FALSE(WriteFrameDataFile(CaseOutputDir() + "/no/such/dir/x.$O1", *m));
}

// ---------------------------------------------------------------------------
// Values at the edges of their columns

TEST(Writer, CoordinatesOfAnySizeKeepTheirColumnsAndReadBack) {
    // Values on both sides of the widths where fewer decimals fit, and magnitudes far beyond them,
    // up to near the float maximum.
    const float values[] = {0.0f,      9999.9999f, 10000.0f, -999.9999f, -1000.0f,
                            12345.68f, -123456.7f, 1.0e9f,   -3.0e12f,   3.0e38f};
    auto model = DefaultModel();
    // Drops the default nodes so the loop appends every value as a new node from index 1.
    model->nodeCount = 0;
    for (float v : values) {
        // Tables are 1-based: the pre-increment makes the first node index 1, and nodeCount always
        // equals the last filled index.
        FramePoint& p = model->nodes[++model->nodeCount];
        p.no = 100 + model->nodeCount;
        p.x = v;
        p.y = -v;
    }
    const std::string text = FrameDataFileText(*model);
    auto read = ReadText(text);
    ASSERT_EQ(model->nodeCount, read->nodeCount);
    for (int k = 1; k <= model->nodeCount; ++k) {
        const double v = model->nodes[k].x;
        // Decimals dropped for room: at worst 7 significant digits remain.
        const double tolerance = std::max(5e-5, std::fabs(v) * 1e-6);
        EXPECT_EQ(100 + k, read->nodes[k].no);
        EXPECT_NEAR(v, read->nodes[k].x, tolerance) << k;
        EXPECT_NEAR(-v, read->nodes[k].y, tolerance) << k;
    }
    // The reduced precision is stable: writing what was read gives the same text again.
    EXPECT_EQ(text, FrameDataFileText(*read));
    // Every node line is exactly three fields of ten columns.
    TStringList list = ListOf(text);
    // In the text this model writes, list index 9 is the first node line, and each node takes one
    // line.
    for (int i = 9; i < 9 + model->nodeCount; ++i) EXPECT_EQ(30u, list[i].size()) << list[i];
}

TEST(Writer, TinySpringsBecomeZeroWithoutShiftingTheLine) {
    auto model = DefaultModel();
    // 5e-10 needs exponent -10, which becomes zero as in the FormatMantExp cases above; ky and the
    // code after it must still land in their own columns.
    model->supportCases[1].entries[1].kx = 5e-10f;
    model->supportCases[1].entries[1].ky = 123.0f;
    model->springCaseCount = 1;
    BaneCase& bc = model->springCases[1];
    bc.no = 1;
    bc.count = 1;
    // Node 1 with kv 7e-10, which reads back as zero, and ku 2500, which must stay unchanged after
    // it.
    bc.entries[1] = BaneEntry{1, 7e-10f, 2500.0f};
    auto read = ReadText(FrameDataFileText(*model));
    EXPECT_FLOAT_EQ(0.0f, read->supportCases[1].entries[1].kx);
    EXPECT_FLOAT_EQ(123.0f, read->supportCases[1].entries[1].ky);
    EXPECT_EQ(4, read->supportCases[1].entries[1].code);
    EXPECT_FLOAT_EQ(0.0f, read->springCases[1].entries[1].kv);
    EXPECT_FLOAT_EQ(2500.0f, read->springCases[1].entries[1].ku);
}

TEST(Writer, LongTextsAreCutAtCharacterBoundariesAndReadBackAsWritten) {
    auto model = DefaultModel();
    // 43 bytes: "a" and 21 double-byte characters.
    const std::string title = "a" + RepeatText("漢"_sj, 21);
    SetFixedText(model->header.title, kNameSize, title.c_str());
    // The two leading blanks are not kept, and twenty characters (40 bytes) of the name survive.
    SetFixedText(model->members[1].name, kNameSize, ("  " + RepeatText("梁"_sj, 21)).c_str());
    SetFixedText(model->view2[1].pointName[1], kPointNameSize,
                 ("b" + RepeatText("点"_sj, 11)).c_str());
    const std::string text = FrameDataFileText(*model);
    auto read = ReadText(text);
    EXPECT_EQ("a" + RepeatText("漢"_sj, 19), read->header.title);  // 39 bytes
    EXPECT_EQ(RepeatText("梁"_sj, 20), read->members[1].name);
    // 19 bytes of whole characters and one blank of padding.
    EXPECT_EQ("b" + RepeatText("点"_sj, 9) + " ", read->view2[1].pointName[1]);
    EXPECT_EQ(text, FrameDataFileText(*read));
}

TEST(Reader, APointNameCutInsideACharacterLeavesTheNextNameWhole) {
    // The first name's 20 bytes end with the lead byte of a character the
    // 20-byte cut split; the second name begins right after it.
    const std::string first = "x" + RepeatText("名"_sj, 9) + "名"_sj.substr(0, 1);
    const std::string second = "ab" + std::string(18, ' ');
    const std::string text =
        "FRAME     F\r\nVIEW-2 1\r\n 1 2\r\n 1.0 2.0\r\nEND\r\nV2-NAME 1\r\n   1    2 " + first +
        second + "\r\nEND\r\n";
    auto m = ReadText(text);
    // The lone lead byte is read as a blank, so it cannot take the first byte of the next name as
    // its second half.
    EXPECT_EQ("x" + RepeatText("名"_sj, 9) + " ", m->view2[1].pointName[1]);
    EXPECT_EQ(second, m->view2[1].pointName[2]);
}

// ---------------------------------------------------------------------------
// Points of interest

TEST(SortViewPoints, OrdersPositionsDropsNonPositiveOnesAndOrdersMembers) {
    auto model = DefaultModel();
    // Member 5 has points at 0.4, 0 and 0.2; member 2 has only -1 and 0; member 3 has none.
    model->view2Count = 3;
    View2Member& a = model->view2[1];
    a.memberNo = 5;
    a.count = 3;
    const float dists[] = {0.4f, 0.0f, 0.2f};
    const char* names[] = {"A", "B", "C"};
    for (int k = 1; k <= 3; ++k) {
        a.dist[k] = dists[k - 1];
        SetFixedText(a.pointName[k], kPointNameSize, names[k - 1]);
    }
    // Value-initialised so none of the default model's points remain in these rows.
    model->view2[2] = View2Member{};
    model->view2[2].memberNo = 2;
    model->view2[2].count = 2;
    model->view2[2].dist[1] = -1.0f;
    model->view2[2].dist[2] = 0.0f;
    model->view2[3] = View2Member{};
    model->view2[3].memberNo = 3;
    // Members come out ordered by number (2, 3, 5), positions ascending within each, and points at
    // zero or below dropped with their names.
    SortViewPoints(*model);
    EXPECT_EQ(2, model->view2[1].memberNo);
    EXPECT_EQ(0, model->view2[1].count);
    EXPECT_EQ(3, model->view2[2].memberNo);
    const View2Member& sorted = model->view2[3];
    EXPECT_EQ(5, sorted.memberNo);
    ASSERT_EQ(2, sorted.count);
    EXPECT_FLOAT_EQ(0.2f, sorted.dist[1]);
    EXPECT_STREQ("C", sorted.pointName[1]);
    EXPECT_FLOAT_EQ(0.4f, sorted.dist[2]);
    EXPECT_STREQ("A", sorted.pointName[2]);
    // Nothing stays beyond the count: the point at 0 goes with its name.
    EXPECT_FLOAT_EQ(0.0f, sorted.dist[3]);
    EXPECT_STREQ("", sorted.pointName[3]);
    // The rows freed by dropped points must be zeroed, which the record comparison in the
    // damaged-file tests depends on.
    EXPECT_TRUE(RowsBeyondCountsAreZero(*model));
}

TEST(SortViewPoints, AMemberWithoutPositivePointsIsWrittenEmptyAndReadsBackEmpty) {
    auto model = DefaultModel();
    model->view2[1].count = 2;
    model->view2[1].dist[1] = 0.0f;
    model->view2[1].dist[2] = 0.0f;
    SortViewPoints(*model);
    ASSERT_EQ(0, model->view2[1].count);
    const std::string text = FrameDataFileText(*model);
    // A member with no points is still written: its line reads member 1 with count 0, followed by
    // an empty values line.
    EXPECT_NE(std::string::npos, text.find("VIEW-2        1\r\n         1    0\r\n\r\nLOAD-CASE"));
    auto read = ReadText(text);
    EXPECT_EQ(1, read->view2Count);
    EXPECT_EQ(0, read->view2[1].count);
    EXPECT_EQ(text, FrameDataFileText(*read));
}

TEST(Reader, PointPositionsBeyondTheValuesLineReadAsZero) {
    const std::string text =
        "FRAME     F\r\nVIEW-2 2\r\n 4 3\r\n 1.5 2.5\r\n 6 1\r\n 7.25\r\nEND\r\n";
    auto m = ReadText(text);
    ASSERT_EQ(2, m->view2Count);
    EXPECT_EQ(3, m->view2[1].count);
    EXPECT_FLOAT_EQ(2.5f, m->view2[1].dist[2]);
    // The missing third position reads as zero instead of taking a value from the next line.
    EXPECT_FLOAT_EQ(0.0f, m->view2[1].dist[3]);
    EXPECT_EQ(6, m->view2[2].memberNo);
    EXPECT_FLOAT_EQ(7.25f, m->view2[2].dist[1]);
}

}  // namespace

namespace {

// Every table at its capacity: the largest file the program can write reads
// back whole, without a warning, and writes back to the same bytes.
TEST(Capacity, AModelWithEveryTableFullReadsBackWhole) {
    auto m = DefaultModel();
    m->nodeCount = kMaxNodes;
    m->materialCount = kMaxMaterials;
    m->sectionCount = kMaxSections;
    m->memberCount = kMaxMembers;
    for (int k = 1; k <= kMaxNodes; ++k) {
        // Coordinates grow with k so no two nodes share a position.
        m->nodes[k] = FramePoint{k, 0.5f * k, -0.25f * k, {}};
        m->materials[k] = FrameMaterial{k, 2.05e8f, 1.2e-5f, 0};
        // Sections and members repeat the default model's first row; only their numbers change.
        m->sections[k] = m->sections[1];
        m->sections[k].no = k;
        m->members[k] = m->members[1];
        m->members[k].no = k;
    }
    m->springCaseCount = kMaxSpringCases;
    for (int c = 1; c <= kMaxSpringCases; ++c) {
        m->springCases[c].no = c;
        m->springCases[c].count = kMaxSpringEntries;
        for (int k = 1; k <= kMaxSpringEntries; ++k)
            m->springCases[c].entries[k] = BaneEntry{k, 1000.0f * c, 10.0f * k};
    }
    m->supportCaseCount = kMaxSupportCases;
    m->view1Count = kMaxView1;
    m->view2Count = kMaxView2;
    for (int k = 1; k <= kMaxView2; ++k) {
        m->view1[k] = View1Range{k, 0, 4};
        View2Member& v = m->view2[k];
        v.memberNo = k;
        v.count = kMaxViewPoints;
        for (int p = 1; p <= kMaxViewPoints; ++p) {
            v.dist[p] = 0.125f * p;
            // Every point gets the same double-byte name.
            SetFixedText(v.pointName[p], kPointNameSize, "点"_sj.c_str());
        }
    }
    m->loadCaseCount = kMaxLoadCases;
    m->combinationCount = kMaxCombinations;
    for (int c = 1; c <= kMaxLoadCases; ++c) {
        SuptCase& s = m->supportCases[c];
        s = m->supportCases[1];
        s.no = c;
        s.count = kMaxSupportEntries;
        for (int k = 1; k <= kMaxSupportEntries; ++k) s.entries[k] = s.entries[1 + k % 2];
        LoadCase& l = m->loadCases[c];
        l = m->loadCases[1];
        l.no = c;
        l.count = kMaxLoads;
        // Every load repeats the default model's first load of that case.
        for (int k = 1; k <= kMaxLoads; ++k) l.loads[k] = l.loads[1];
        KumiCase& kc = m->combinations[c];
        kc = m->combinations[1];
        kc.no = c;
        kc.count = kMaxCombinationEntries;
        // Each combination entry names load case k with factor 1.5.
        for (int k = 1; k <= kMaxCombinationEntries; ++k) kc.entries[k] = KumiEntry{k, 1.5f};
    }
    const std::string text = FrameDataFileText(*m);
    std::string warnings;
    auto read = ReadText(text, &warnings);
    EXPECT_EQ("", warnings);
    // Every table, filled to its capacity, must come back whole and without a warning.
    ExpectSameModel(*m, *read);
    EXPECT_EQ(text, FrameDataFileText(*read));
}

}  // namespace

namespace {

// Numbers wider than their columns push the rest of the line along; the
// texts after them are still found, so such a model reads back unchanged.
TEST(Writer, NumbersWiderThanTheirColumnsKeepTheTextsAfterThem) {
    auto m = DefaultModel();
    // Each value below is wider than its column; the names further along the same lines are
    // checked after reading.
    m->nodes[2].no = 123456;
    m->members[1].nodeJ = 123456;
    m->members[1].rigidJ = 123456.5f;
    // One above the smallest int, so its text has the most characters an int can give.
    m->sections[1].no = -2147483647;
    m->supportCases[1].entries[1].nodeNo = -1999999999;
    m->materials[1].no = -1000000000;
    m->supportCases[1].no = 99999;
    m->supportCases[1].count = 2;
    m->loadCases[1].no = -12345;
    m->loadCases[1].suptCaseNo = 99999;
    m->combinations[1].no = 77777;
    // A factor whose digits overrun its field, on the same line as the combination name checked
    // below.
    m->combinations[1].factor = 1234567.0;
    m->view2[1].memberNo = 1234567;
    const std::string text = FrameDataFileText(*m);
    auto read = ReadText(text);
    ExpectSameModel(*m, *read);
    // The member and combination names follow the widened numbers on their lines, yet read back
    // whole.
    EXPECT_EQ("単純梁.1"_sj, read->members[1].name);
    EXPECT_EQ("組合せ1"_sj, read->combinations[1].name);
    EXPECT_EQ("中央点"_sj + std::string(14, ' '), read->view2[1].pointName[1]);
    EXPECT_EQ(text, FrameDataFileText(*read));
}

}  // namespace
