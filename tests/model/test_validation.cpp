// Input validation: exact messages, their order, the 25-line cut and
// tables whose counts exceed their capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "model/data_file.h"
#include "model/frame_model.h"
#include "model/validation.h"
#include "platform/sjis_literal.h"
#include "tests/model/test_data_file_util.h"

using namespace datafile_test;

namespace {

// Counts newline characters, so each message line counts only if it ends in '\n'; empty text
// counts as 0 lines, and a last line without '\n' would not be counted.
int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// An empty string from CheckFrameData means no problem was found; both the built-in default model
// and the sample file read from TEST_DATA_DIR must give it.
TEST(Validation, TheDefaultModelAndTheSampleFilePass) {
    EXPECT_EQ("", CheckFrameData(*DefaultModel()));
    auto sample = ReadText(FileBytes(std::string(TEST_DATA_DIR) + "/model/sample_portal.$O1"));
    EXPECT_EQ("", CheckFrameData(*sample));
}

// Apart from a single node, every table is left as NewFrameModelRecord gives it, so each table
// yields its own line, and the expected text fixes their order: members, nodes, sections,
// materials, loads, combinations.
TEST(Validation, AnAlmostEmptyModelListsEachMissingTableInOrder) {
    auto m = NewFrameModelRecord();
    m->nodeCount = 1;
    m->nodes[1].no = 1;
    EXPECT_EQ("部材：定義がありません.\n"_sj + "格点：定義は２点以上必要です.\n"_sj +
                  "断面：定義がありません.\n"_sj + "材質：定義がありません.\n"_sj +
                  "荷重：データがありません.\n"_sj + "組合せ荷重：データがありません.\n"_sj,
              CheckFrameData(*m));
}

// One change to the default model and the one line it must produce.
struct MessageCase {
    // Becomes the test's suffix through the name lambda given to INSTANTIATE_TEST_SUITE_P, so it
    // must be unique and usable as a gtest name.
    const char* name;
    std::function<void(FrameModel&)> change;
    // Stored without its newline; GivesExactlyThisLine appends one and compares against the whole
    // output, so the change must cause this message and no other.
    std::string expected;
};

// Carries no state of its own; it only lets TEST_P draw MessageCase rows.
class MessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTest, GivesExactlyThisLine) {
    auto m = DefaultModel();
    GetParam().change(*m);
    // Whole-text equality: a change that also set off a second check would fail here even if its
    // own line were right.
    EXPECT_EQ(GetParam().expected + "\n", CheckFrameData(*m));
}

// A second node far away, so that extra members have somewhere to go.
void AddNode(FrameModel& m, int no, float x) { m.nodes[++m.nodeCount] = FramePoint{no, x, 5, {}}; }

// Copies member 1 before renumbering, so the new member keeps its section, material and other
// fields and differs only in number and end nodes; the count is raised first because slots are
// used from index 1.
FrameMember& AddMember(FrameModel& m, int no, int i, int j) {
    FrameMember& r = m.members[++m.memberCount];
    r = m.members[1];
    r.no = no;
    r.nodeI = i;
    r.nodeJ = j;
    return r;
}

// The first load of the first load case, by reference, so cases can edit it in place.
LoadRecord& FirstLoad(FrameModel& m) { return m.loadCases[1].loads[1]; }

// Spring case 1 with the one entry e.
void AddSpringCase(FrameModel& m, BaneEntry e) {
    // The new slot is numbered 1 whatever slot it lands in; the rows using it expect case No.1 in
    // their messages.
    BaneCase& b = m.springCases[++m.springCaseCount];
    b.no = 1;
    b.count = 1;
    b.entries[1] = e;
}

// Each row pairs one change with its one expected line; a failing row is reported under its name,
// e.g. .../GivesExactlyThisLine/ZeroArea.
INSTANTIATE_TEST_SUITE_P(
    Rows, MessageTest,
    ::testing::Values(
        MessageCase{"MissingNodeI", [](FrameModel& m) { m.members[1].nodeI = 7; },
                    "部材：No.1、ｉ端格点 No.7 の定義がありません."_sj},
        MessageCase{"MissingNodeJ", [](FrameModel& m) { m.members[1].nodeJ = 8; },
                    "部材：No.1、ｊ端格点 No.8 の定義がありません."_sj},
        MessageCase{"MissingSection", [](FrameModel& m) { m.members[1].sectionNo = 3; },
                    "部材：No.1、断面 No.3 の定義がありません."_sj},
        MessageCase{"MissingMaterial", [](FrameModel& m) { m.members[1].materialNo = 4; },
                    "部材：No.1、材質 No.4 の定義がありません."_sj},
        MessageCase{"SameEnds",
                    [](FrameModel& m) {
                        // Node 3 comes from AddNode at x 0, y 5, and member 2 runs from that node
                        // to itself.
                        AddNode(m, 3, 0);
                        AddMember(m, 2, 3, 3);
                    },
                    "部材：No.2、I,J 格点が同一です."_sj},
        MessageCase{"MemberNumberTwice",
                    [](FrameModel& m) {
                        // The new member joins different nodes (2 to 3), so only its number
                        // clashes with member 1.
                        AddNode(m, 3, 0);
                        AddMember(m, 1, 2, 3);
                    },
                    "部材：No.1 が重複しています."_sj},
        MessageCase{"SameNodesSameWay", [](FrameModel& m) { AddMember(m, 2, 1, 2); },
                    "部材：No.1 と No.2 が重複しています."_sj},
        MessageCase{"SameNodesReversed", [](FrameModel& m) { AddMember(m, 2, 2, 1); },
                    "部材：No.1 と No.2 が重複しています."_sj},
        MessageCase{"NodesOnEachOther",
                    [](FrameModel& m) {
                        // AddNode puts node 3 at y 5; moving it to y 0 places it on node 1's
                        // coordinates, as the expected message shows.
                        AddNode(m, 3, 0);
                        m.nodes[3].y = 0;
                    },
                    "格点：No.1 と No.3 の座標が重複しています."_sj},
        MessageCase{"NodeNumberTwice", [](FrameModel& m) { AddNode(m, 2, 7); },
                    "格点：No.2 が重複しています."_sj},
        MessageCase{"NegativeArea", [](FrameModel& m) { m.sections[1].area = -0.1f; },
                    "断面：面積が負の定義があります."_sj},
        MessageCase{"ZeroArea", [](FrameModel& m) { m.sections[1].area = 0; },
                    "断面：面積がゼロの定義があります."_sj},
        MessageCase{"ZeroInertia", [](FrameModel& m) { m.sections[1].inertia = 0; },
                    "断面：断面二次モーメントがゼロの定義があります."_sj},
        MessageCase{"SectionTwice",
                    [](FrameModel& m) { m.sections[++m.sectionCount] = m.sections[1]; },
                    "断面：No.1 が重複しています."_sj},
        MessageCase{"ZeroModulus", [](FrameModel& m) { m.materials[1].e = 0; },
                    "材質：ヤング係数がゼロの定義があります."_sj},
        MessageCase{"MaterialTwice",
                    [](FrameModel& m) { m.materials[++m.materialCount] = m.materials[1]; },
                    "材質：No.1 が重複しています."_sj},
        MessageCase{"DivisionStart", [](FrameModel& m) { m.view1[1].firstMember = 9; },
                    "着目点(View1-等分割)：No.1、始点部材 No.9 の定義がありません."_sj},
        MessageCase{"DivisionEnd", [](FrameModel& m) { m.view1[1].lastMember = 6; },
                    "着目点(View1-等分割)：No.1、終点部材 No.6 の定義がありません."_sj},
        MessageCase{"NamedPointsMember", [](FrameModel& m) { m.view2[1].memberNo = 5; },
                    "着目点(View2-任意位置)：No.1、部材 No.5 の定義がありません."_sj},
        MessageCase{
            "NamedPointBeyondItsMember", [](FrameModel& m) { m.view2[1].dist[1] = 99; },
            "着目点(View2-任意位置)：部材 No.1 の 99.000 m は部材長 1.000 m を超えています."_sj},
        MessageCase{"SupportCaseEmpty", [](FrameModel& m) { m.supportCases[1].count = 0; },
                    "支点ｹｰｽ：No.1：支点データがありません."_sj},
        MessageCase{"SupportNode", [](FrameModel& m) { m.supportCases[1].entries[2].nodeNo = 12; },
                    "支点ｹｰｽ No.1、支点 No.2：格点 No.12 の定義がありません."_sj},
        MessageCase{"SupportCode", [](FrameModel& m) { m.supportCases[1].entries[2].code = 6; },
                    "支点ｹｰｽ No.1、支点 No.2：無効な支点コード(6)があります."_sj},
        MessageCase{"SupportNodeTwice", [](FrameModel& m) { m.supportCases[1].entries[2].nodeNo = 1; },
                    "支点ｹｰｽ No.1、支点 No.2：格点 No.1 は支点 No.1 と重複しています."_sj},
        MessageCase{"SupportCaseTwice",
                    [](FrameModel& m) { m.supportCases[++m.supportCaseCount] = m.supportCases[1]; },
                    "支点ｹｰｽ No.1 が重複しています."_sj},
        MessageCase{"SpringCaseEmpty",
                    [](FrameModel& m) { m.springCases[++m.springCaseCount].no = 2; },
                    "分布バネ･ｹｰｽ No.2：ばねデータがありません."_sj},
        MessageCase{"SpringMember",
                    [](FrameModel& m) { AddSpringCase(m, BaneEntry{4, 100, 0}); },
                    "分布バネ･ｹｰｽ No.1：部材 No.4 の定義がありません."_sj},
        MessageCase{"SpringZero",
                    [](FrameModel& m) { AddSpringCase(m, BaneEntry{1, 0, 0}); },
                    "分布バネ･ｹｰｽ No.1：部材 No.1 分布バネ定数がゼロです."_sj},
        MessageCase{"NoSupportNorSpring", [](FrameModel& m) { m.loadCases[1].suptCaseNo = 0; },
                    "荷重ｹｰｽ No.1：支点ｹｰｽNo 又は 分布バネｹｰｽNo が未入力です."_sj},
        MessageCase{"UnknownSupportCase", [](FrameModel& m) { m.loadCases[1].suptCaseNo = 3; },
                    "荷重ｹｰｽ No.1：支点ｹｰｽ No.3 は未定義です."_sj},
        MessageCase{"UnknownSpringCase", [](FrameModel& m) { m.loadCases[1].baneCaseNo = 2; },
                    "荷重ｹｰｽ No.1：分布バネｹｰｽNo.2 は未定義です."_sj},
        MessageCase{"LoadCode", [](FrameModel& m) { FirstLoad(m).code = 17; },
                    "荷重ｹｰｽ No.1：無効な荷重コード(17)があります."_sj},
        MessageCase{"LoadStartMember", [](FrameModel& m) { FirstLoad(m).memberFrom = 9; },
                    "荷重ｹｰｽ No.1：始点部材 No.9 の定義がありません."_sj},
        MessageCase{"LoadEndMember", [](FrameModel& m) { FirstLoad(m).memberTo = 9; },
                    "荷重ｹｰｽ No.1：終点部材 No.9 の定義がありません."_sj},
        MessageCase{"NodalLoadOnMissingNode",
                    [](FrameModel& m) {
                        FirstLoad(m).code = kLoadNodal;
                        FirstLoad(m).memberFrom = 99;
                        // For a nodal load memberFrom holds the node number, so 99 is looked up
                        // among the nodes.
                        FirstLoad(m).memberTo = 98;  // means nothing for a nodal load
                    },
                    "荷重ｹｰｽ No.1：格点 No.99 の定義がありません."_sj},
        MessageCase{"NodalLoadNotAMember",
                    [](FrameModel& m) {
                        // Member 1 exists, node 1 does not: the node is what counts.
                        m.nodes[1].no = 5;
                        // Member 1 and support entry 1 follow node 1 to its new number 5, so that
                        // nothing else dangles; only the load, which names node 1, still refers to
                        // a node that no longer exists.
                        m.members[1].nodeI = 5;
                        m.supportCases[1].entries[1].nodeNo = 5;
                        FirstLoad(m).code = kLoadNodal;
                        FirstLoad(m).memberFrom = 1;
                    },
                    "荷重ｹｰｽ No.1：格点 No.1 の定義がありません."_sj},
        MessageCase{"LoadCaseTwice",
                    [](FrameModel& m) { m.loadCases[++m.loadCaseCount] = m.loadCases[1]; },
                    "荷重ｹｰｽ No.1 が重複しています."_sj},
        MessageCase{"CombinationEmpty", [](FrameModel& m) { m.combinations[1].count = 0; },
                    "組合せ荷重ｹｰｽ No.1：荷重データがありません."_sj},
        MessageCase{"CombinationCase",
                    [](FrameModel& m) { m.combinations[1].entries[1].loadCaseNo = 4; },
                    "組合せ荷重ｹｰｽ No.1：荷重ケース No.4 の定義がありません."_sj},
        MessageCase{"CombinationTwice",
                    [](FrameModel& m) { m.combinations[++m.combinationCount] = m.combinations[1]; },
                    "組合せ荷重ｹｰｽ No.1 が重複しています."_sj},
        // Numbers the engine cannot carry (the batch run's table has the
        // loads and sections), and not numbers at all.
        MessageCase{"HugeCoordinate", [](FrameModel& m) { m.nodes[2].x = 2e15f; },
                    "格点：No.2、座標の値が大きすぎます（計算できるのは絶対値 1.0E+15 まで）."_sj},
        MessageCase{
            "HugeExpansion", [](FrameModel& m) { m.materials[1].alpha = -1e16f; },
            "材質：No.1、ヤング係数又は線膨張係数の値が大きすぎます（計算できるのは絶対値 1.0E+15 まで）."_sj},
        MessageCase{
            "HugeRigidZone", [](FrameModel& m) { m.members[1].rigidJ = 1e20f; },
            "部材：No.1、剛域長の値が大きすぎます（計算できるのは絶対値 1.0E+15 まで）."_sj},
        MessageCase{
            "PointOfInterestNotANumber", [](FrameModel& m) { m.view2[1].dist[1] = std::nanf(""); },
            "着目点(View2-任意位置)：No.1、位置の値が大きすぎます（計算できるのは絶対値 1.0E+15 まで）."_sj},
        MessageCase{
            "HugeSupportSpring", [](FrameModel& m) { m.supportCases[1].entries[2].km = 1e30f; },
            "支点ｹｰｽ No.1、支点 No.2：ばね定数の値が大きすぎます（計算できるのは絶対値 1.0E+15 まで）."_sj},
        MessageCase{
            "InfiniteSpring",
            [](FrameModel& m) { AddSpringCase(m, BaneEntry{1, HUGE_VALF, 0}); },
            "分布バネ･ｹｰｽ No.1：部材 No.1 分布バネ定数の値が大きすぎます（計算できるのは絶対値 1.0E+15 まで）."_sj},
        MessageCase{
            "HugeFactor", [](FrameModel& m) { m.combinations[1].factor = 1e300; },
            "組合せ荷重ｹｰｽ No.1：割増係数の値が大きすぎます（計算できるのは絶対値 1.0E+15 まで）."_sj},
        MessageCase{"NegativeModulus", [](FrameModel& m) { m.materials[1].e = -1.0f; },
                    "材質：No.1、ヤング係数が負の値です."_sj},
        // Loads outside the 1 m member of the default model.
        MessageCase{"DistributedFromBeforeTheIEnd",
                    [](FrameModel& m) { FirstLoad(m).distI = -0.2f; },
                    "荷重ｹｰｽ No.1、荷重 No.1：部材 No.1 の範囲外に荷重があります."_sj},
        MessageCase{"DistributedPastTheJEnd", [](FrameModel& m) { FirstLoad(m).distJ = -0.01f; },
                    "荷重ｹｰｽ No.1、荷重 No.1：部材 No.1 の範囲外に荷重があります."_sj},
        MessageCase{"CoupleJustPastTheJEnd",
                    [](FrameModel& m) {
                        // A couple at 1.0002 m is 0.2 mm past the 1 m member and fails, while
                        // 1.00005 m in ChangesThatMustPass passes, so the allowed overshoot lies
                        // between the two.
                        FirstLoad(m).code = kLoadConcMoment;
                        FirstLoad(m).distI = 1.0002f;
                    },
                    "荷重ｹｰｽ No.1、荷重 No.1：部材 No.1 の範囲外に荷重があります."_sj},
        MessageCase{"PointLoadPastTheEndOfARun",
                    [](FrameModel& m) {
                        // Over members 1 to 2 the run is 1 + 5 = 6 m long, so a point at 6.1 m
                        // lies beyond it while 6.0 m in ChangesThatMustPass does not.
                        AddNode(m, 3, 1);
                        AddMember(m, 2, 2, 3);  // 5 m long
                        FirstLoad(m).code = kLoadConcY;
                        FirstLoad(m).memberTo = 2;
                        FirstLoad(m).distI = 6.1f;
                    },
                    "荷重ｹｰｽ No.1、荷重 No.1：部材 No.1～No.2 の範囲外に荷重があります."_sj}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Validation, ChangesThatMustPass) {
    auto m = DefaultModel();
    FirstLoad(*m).memberTo = 0;       // 0: the same as memberFrom
    FirstLoad(*m).code = kLoadNodal;  // on node 2, which exists, though
    FirstLoad(*m).memberFrom = 2;     // no member 2 does
    // A last member of 0 in a division row is accepted, unlike the undefined 6 in DivisionEnd.
    m->view1[1].lastMember = 0;
    // Exactly the 1.0E+15 named in the Huge* messages passes, so that bound is inclusive.
    m->materials[1].e = 1e15f;  // as large as the engine takes
    EXPECT_EQ("", CheckFrameData(*m));
    // Loads on their member (1 m long) or run, at its ends or a hair
    // beyond (the analysis puts those at the end).
    AddNode(*m, 3, 1);
    AddMember(*m, 2, 2, 3);  // 5 m long
    // Assigning count = 1 keeps only the first slot and overwrites it, so whatever loads the
    // default case held are dropped.
    LoadCase& lc = m->loadCases[1];
    lc.loads[lc.count = 1] = LoadRecord{kLoadDistPerp, 1, 0, 5, 5, 0.25f, 0.75f, 0, 0, 0, {}};
    // 1.00005 m is 0.05 mm past the j end and -0.00005 m the same distance before the i end; both
    // count as at the end.
    lc.loads[++lc.count] = LoadRecord{kLoadConcMoment, 1, 0, 5, 0, 1.00005f, 0, 0, 0, 0, {}};
    lc.loads[++lc.count] = LoadRecord{kLoadConcPerp, 1, 0, 5, 0, -0.00005f, 0, 0, 0, 0, {}};
    // Over the 6 m run of members 1 and 2, 6.0 m is exactly its end.
    lc.loads[++lc.count] = LoadRecord{kLoadConcY, 1, 2, 5, 0, 6.0f, 0, 0, 0, 0, {}};
    // This record gives member 2 before member 1; with 2.0 m to 3.5 m inside the 6 m run it is
    // still accepted.
    lc.loads[++lc.count] = LoadRecord{kLoadDistY, 2, 1, 5, 5, 2.0f, 3.5f, 0, 0, 0, {}};
    lc.loads[++lc.count] = LoadRecord{kLoadTemperature, 1, 0, 20, 0, 99.0f, 0, 0, 0, 0, {}};
    // Fields a code does not use may hold anything.
    lc.loads[++lc.count] = LoadRecord{kLoadTemperature, 1, 0, 20, 1e30f, 1e30f, 1e30f, 0, 0, 0, {}};
    // A concentrated load checks only its one position (0.5 m); 1e30 in the other fields is not
    // even held to the 1.0E+15 limit.
    lc.loads[++lc.count] = LoadRecord{kLoadConcPerp, 1, 0, 5, 1e30f, 0.5f, 1e30f, 0, 0, 0, {}};
    EXPECT_EQ("", CheckFrameData(*m));
}

// Both members break the same two checks; the expected text groups the messages by check (both
// i-end messages, then both section messages), not by member.
TEST(Validation, EachCheckRunsOverAllItsSlotsBeforeTheNext) {
    auto m = DefaultModel();
    AddNode(*m, 3, 0);
    AddMember(*m, 2, 2, 3);
    m->members[1].nodeI = 8;
    m->members[1].sectionNo = 5;
    m->members[2].nodeI = 9;
    m->members[2].sectionNo = 6;
    EXPECT_EQ("部材：No.1、ｉ端格点 No.8 の定義がありません.\n"_sj +
                  "部材：No.2、ｉ端格点 No.9 の定義がありません.\n"_sj +
                  "部材：No.1、断面 No.5 の定義がありません.\n"_sj +
                  "部材：No.2、断面 No.6 の定義がありません.\n"_sj,
              CheckFrameData(*m));
}

TEST(Validation, ANumberThreeTimesGivesAMessagePerPair) {
    auto m = DefaultModel();
    // Three materials all numbered 1 make three pairs (1–2, 1–3, 2–3), hence three lines.
    for (int k = 0; k < 2; ++k) m->materials[++m->materialCount] = m->materials[1];
    EXPECT_EQ(3, LineCount(CheckFrameData(*m)));
}

// The first 25 lines, and a last one that says more were left out.
TEST(Validation, KeepsOnlyTheFirstTwentyFiveLinesAndSaysMoreExist) {
    auto m = DefaultModel();
    // Forty members whose i-end nodes do not exist.
    for (int k = 2; k <= 41; ++k) AddMember(*m, k, 100 + k, 2);
    const std::string text = CheckFrameData(*m);
    // kMaxValidationLines messages plus the closing notice that more problems exist; the notice
    // also ends in '\n', which the back() check below confirms and LineCount needs.
    EXPECT_EQ(kMaxValidationLines + 1, LineCount(text));
    EXPECT_NE(text.find("ほかにも問題があります"_sj), std::string::npos);
    EXPECT_EQ('\n', text.back());
    // A few problems: all shown, nothing said to be left out.
    auto few = DefaultModel();
    // Three bad members give three lines, under the limit, so no closing notice may appear.
    for (int k = 2; k <= 4; ++k) AddMember(*few, k, 100 + k, 2);
    EXPECT_EQ(CheckFrameData(*few).find("ほかにも問題があります"_sj), std::string::npos);
    // The kept lines are the earliest ones: the text begins with member 2's message, the first of
    // the forty.
    EXPECT_EQ(0u, text.find("部材：No.2、ｉ端格点 No.102 の定義がありません.\n"_sj));
}

// Every count here exceeds its table's capacity (803, 800, 65, 1599 by the expected text), so a
// check must compare the count with the capacity before reading any slot.
TEST(Validation, CountsBeyondCapacityAreReportedAndNeverOverrun) {
    auto m = DefaultModel();
    m->nodeCount = 900;
    m->memberCount = 5000;
    m->sectionCount = 2000000000;
    m->loadCases[1].count = 4000;
    m->supportCases[1].count = 3000;
    m->combinations[1].count = 70;
    m->view2Count = 801;
    m->loadCaseCount = 66;
    // The over-capacity lines come first, in the order nodes, members, sections, points of
    // interest, load cases, loads; the support and combination counts are only covered by the
    // no-overrun part.
    const std::string text = CheckFrameData(*m);
    EXPECT_EQ(
        0u,
        text.find("格点数オーバー 803 < 900\n"_sj + "部材数オーバー 803 < 5000\n"_sj +
                  "断面数オーバー 803 < 2000000000\n"_sj + "着目点部材数オーバー 800 < 801\n"_sj +
                  "荷重ケース数オーバー 65 < 66\n"_sj + "荷重データ数オーバー 1599 < 4000\n"_sj))
        << text;
    // The 25-line cut holds for these messages too.
    EXPECT_LE(LineCount(text), kMaxValidationLines + 1);
    // Negative counts are read as no entries: member count -4 gives the same line as an empty
    // member table.
    m->memberCount = -4;
    m->nodeCount = -1;
    EXPECT_NE(std::string::npos, CheckFrameData(*m).find("部材：定義がありません.\n"_sj));
}

}  // namespace
