// Every value the figure owes the user is drawn, legible and beside what it
// belongs to: each member's largest moment always, the lesser values where
// there is room (and a note saying how many were left out when not), load
// values upright and on their own member, merged loads showing only values
// the user gave, and a load over a run drawn where the analysis puts it.
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "app/figure_diagrams.h"
#include "app/figure_loads.h"
#include "app/figure_structure.h"
#include "app/figure_view.h"
#include "model/text_helpers.h"
#include "platform/encoding.h"
#include "platform/sjis_literal.h"
#include "platform/sysutils.h"
#include "report/figure_labels.h"
#include "test_figure_util.h"
#include "tests/model/model_builder.h"

namespace {

std::string U(const std::string& cp932) { return Cp932ToUtf8(cp932); }

// As the calculate command does it (named so as not to meet the engine
// tests' helper of the same shape).
FrameResults& Solve(FrameModel& model) {
    FrameResults* r = AllocateFrameResults();
    ClearFrameResults(*r);
    auto copy = NewFrameModelRecord();
    *copy = model;
    EXPECT_TRUE(RunFrameAnalysis(*r, *copy, false, false, 20));
    SetResultPoints(*r, model);
    return *r;
}

// Two 6 m bays, two 3.5 m storeys, fixed feet; beams under 20 kN/m (case 1),
// floors pushed by 30 and 15 kN (case 2); combination 1 adds both.
ModelBuilder TwoBayFrame() {
    ModelBuilder b = TwoBayTwoStoreyFrame(2.05e8, 0.16, 0.0021, -20, 30, 15);
    for (int m = 7; m <= 10; ++m) DivideMember(b, m, 6.0, 4);
    PrepareMemberLoads(b.model());
    return b;
}

std::string Value3(double v) { return FormatStr("%.3f", std::round(v * 1000) / 1000 + 0.0); }

// The screen figure of one case painted into a recording.
std::vector<Rec> PaintRecs(FrameModel& model, const FrameResults& r, int loadCase, int combination,
                           FigureSwitchBoxes boxes, int width = 800, int height = 600) {
    TBitmap bitmap(width, height);
    FigureView = FigureViewData{};
    DiagramScale = DiagramScaleState{};
    InvalidateLoadCache(model);
    FigureContext ctx;
    ctx.model = &model;
    ctx.results = &r;
    ctx.selection.supportCase = 1;
    ctx.selection.loadCase = loadCase;
    ctx.selection.combination = combination;
    ctx.switches = ReadDisplaySwitches(boxes);
    PoolRecording = true;
    PoolClear();
    PoolSelectPage(0);
    TextSuppressed = false;
    FigureFitView(ctx, bitmap, width, height);
    PoolRecording = false;
    // FIGURE_SHOTS=dir keeps the pictures for a person to look at.
    static int shot = 0;
    if (const char* dir = std::getenv("FIGURE_SHOTS")) {
        FigurePaint1Paint(ctx, bitmap, width, height);
        bitmap.SaveToFile(std::string(dir) + "/figure-" + std::to_string(++shot) + ".png");
    }
    return Parse();
}

std::vector<std::string> PaintRuns(FrameModel& model, const FrameResults& r, int loadCase,
                                   int combination, FigureSwitchBoxes boxes, int width = 800,
                                   int height = 600) {
    return TextRuns(PaintRecs(model, r, loadCase, combination, boxes, width, height));
}

}  // namespace

// Each member's largest |M| stands in the figure whatever else is shown,
// and a value that found no place is never dropped in silence. Before, the
// two-bay frame's -143.982 at the right end of beam 7 was hidden behind a
// member number and the column's end values, the portal's M-max vanished
// once the loads were shown, and nine of 33 values were gone unannounced.
TEST(FigureValues, LargestMomentOfEveryMemberIsDrawnAndLeftOutValuesAreCounted) {
    ModelBuilder frame = TwoBayFrame();
    FrameModel& fm = frame.model();
    std::unique_ptr<FrameModel> portal = LoadPortal();
    ModelBuilder gable = GableFrame(), storeys = ThreeBayThreeStoreyFrame();
    PrepareMemberLoads(gable.model());
    PrepareMemberLoads(storeys.model());
    FigureSwitchBoxes m;
    m.forceM = true;
    FigureSwitchBoxes mLoads = m;
    mLoads.loads = true;
    struct Row {
        const char* what;
        FrameModel* model;
        int loadCase, combination;
        FigureSwitchBoxes boxes;
        int width, height;
        // A usual member (the beams are cut in four) is shorter in the
        // figure than a value: only the figure's largest must stand, the
        // members' largest where they read; the others come back zoomed in
        // (the same frame at twice the size, the first row).
        bool crowded = false;
        // Members between storeys lower than their values are long (the
        // second floor's beams): their largest may be left out and counted.
        std::set<int> roomless = {};
    } rows[] = {
        {"two-bay combination", &fm, 0, 1, m, 800, 600},
        {"two-bay combination, small", &fm, 0, 1, m, 400, 300, true},
        {"two-bay case 1 with loads", &fm, 1, 0, mLoads, 800, 600},
        {"portal case 1 with loads", portal.get(), 1, 0, mLoads, 800, 600},
        {"gable case 1 with loads", &gable.model(), 1, 0, mLoads, 610, 625},
        {"three storeys, whole screen", &storeys.model(), 0, 1, m, 1100, 800, false, {16, 17, 18}},
    };
    for (const Row& row : rows) {
        const FrameResults& r = Solve(*row.model);
        const std::vector<Rec> recs = PaintRecs(*row.model, r, row.loadCase, row.combination,
                                                row.boxes, row.width, row.height);
        const std::vector<std::string> runs = TextRuns(recs);
        if (row.crowded) {
            // What stands reads: no value over another (before, the
            // members' largest were forced in over each other).
            std::vector<TextBox> values;
            for (const TextBox& b : TextBoxes(recs))
                if (b.y >= 40 && b.text.find('.') != std::string::npos) values.push_back(b);
            for (std::size_t i = 0; i < values.size(); ++i)
                for (std::size_t j = i + 1; j < values.size(); ++j) {
                    double ax[4], ay[4], bx[4], by[4];
                    values[i].Corners(ax, ay, values[i].pitch);
                    values[j].Corners(bx, by, values[j].pitch);
                    EXPECT_FALSE(QuadsMeet(ax, ay, bx, by)) << row.what << ": '" << values[i].text
                                                            << "' meets '" << values[j].text << "'";
                }
        }
        const int block = row.loadCase ? CaseBlockIndex(row.loadCase) : ComboBlockIndex(r, 1);
        std::set<std::string> missing;
        double figureTop = 0;
        for (int k = 1; k <= r.memberCount; ++k) {
            const MemberResult& mr = r.block[block].members[k];
            double top = 0;
            for (int p = 1; p <= r.member[k].pointCount + 2; ++p) {
                const double v = mr.values[kQtyM][p];
                if (std::fabs(v) > std::fabs(top)) top = v;
                const bool labelled =
                    p <= r.member[k].pointCount &&
                    (r.member[k].pointKind[p] == 2 ||
                     !Trim(std::string(r.member[k].pointLabel[p],
                                       strnlen(r.member[k].pointLabel[p], kPointLabelBytes)))
                          .empty());
                if (labelled && !HasRun(runs, Value3(v))) missing.insert(Value3(v));
            }
            if (std::fabs(top) > std::fabs(figureTop)) figureTop = top;
            if (!row.crowded && !row.roomless.count(k))
                EXPECT_TRUE(HasRun(runs, Value3(top)))
                    << row.what << ": member " << k << " largest " << Value3(top);
            else if (!HasRun(runs, Value3(top)))
                missing.insert(Value3(top));
        }
        EXPECT_TRUE(HasRun(runs, Value3(figureTop)))
            << row.what << ": the figure's largest " << Value3(figureTop);
        if (!missing.empty())
            EXPECT_TRUE(HasRun(runs, "重なる数値"_sj))
                << row.what << ": " << missing.size() << " values left out without a note, e.g. "
                << *missing.begin();
    }
}

namespace {

// A 6 m beam of loads from (0, 0) to (6 cos a, 6 sin a), and the run of
// three members 1-2-3 of 10 m along x when `run` is set.
ModelBuilder LoadedBeam(double angleDeg, std::initializer_list<LoadRecord> loads) {
    ModelBuilder b;
    const double a = angleDeg * M_PI / 180;
    b.Node(1, 0, 0).Node(2, 6 * std::cos(a), 6 * std::sin(a));
    b.Material(1, 2.05e8).Section(1, 0.01, 0.0002).Member(1, 1, 2);
    b.Support(1, 1, kSupportPin).Support(1, 2, kSupportRollerY);
    for (const LoadRecord& l : loads)
        b.Load(1, l.code, l.memberFrom, l.qI, l.qJ, l.distI, l.distJ, l.memberTo);
    PrepareMemberLoads(b.model());
    return b;
}

// The recorded loads of case 1 drawn at 100 px per m (u = 6 px).
std::vector<Rec> DrawnLoads(FrameModel& model, double x1, double y1, double x2, double y2,
                            const std::string& shot = "") {
    TBitmap bitmap(800, 600);
    StartScreen(bitmap, x1, y1, x2, y2);
    BeginFigureLabels();
    G_SetLineColor(0);
    DrawLoadCase(model, 1, 0, 1.0);
    EndFigureLabels();
    StopRecording();
    if (std::getenv("FIGURE_SHOTS") && !shot.empty()) {
        const std::vector<Rec> recs = Parse();
        FigureSwitchBoxes loads;
        loads.loads = true;
        GraphicsState saved;
        G_SaveState(saved);
        PaintRuns(model, Solve(model), 1, 0, loads);  // the screen figure, kept as a picture
        G_RestoreState(saved);
        return recs;
    }
    return Parse();
}

// A character cell on the device (y down), turned by the font's angle.
struct Cell {
    double x, y, w, h, angle;  // angle in radians, counter-clockwise
    std::string text;
    bool Covers(double px, double py, double margin) const {
        const double ux = std::cos(angle), uy = -std::sin(angle);
        const double a = (px - x) * ux + (py - y) * uy, b = -(px - x) * uy + (py - y) * ux;
        return a > margin && a < w - margin && b > 0.2 * h && b < h - margin;
    }
};

std::vector<Cell> ValueCells(const std::vector<Rec>& recs) {
    std::vector<Cell> out;
    double h = 12, w = 6, angle = 0;
    for (const Rec& r : recs) {
        if (r.kind == "font" && r.v.size() >= 3)
            h = r.v[0], w = r.v[1], angle = r.v[2] / 10 * M_PI / 180;
        if (r.kind == "text" && r.text.size() == 1 && std::strchr("0123456789.-", r.text[0]))
            out.push_back({r.v[0], r.v[1], w, h, angle, r.text});
    }
    return out;
}

}  // namespace

// The merge shows what the user gave: two forces on one member stay two
// (a second one took the first as a range to the member's end and showed
// -55.000 for -40 and -35), and only forces at one point add up.
TEST(FigureValues, MergedLoadsShowOnlyGivenValuesOrSumsAtOnePoint) {
    struct Row {
        std::vector<LoadRecord> loads;
        std::vector<float> shown;  // qI of the merged loads, in order
    } rows[] = {
        {{Load(kLoadConcY, 1, -40, 0, 2), Load(kLoadConcY, 1, -35, 0, 4)}, {-40, -35}},
        {{Load(kLoadConcMoment, 1, 10, 0, 1), Load(kLoadConcMoment, 1, 15, 0, 3)}, {10, 15}},
        {{Load(kLoadConcY, 1, -40, 0, 2), Load(kLoadConcY, 1, -35, 0, 2)}, {-75}},
        {{Load(kLoadConcX, 1, 5, 0, 2), Load(kLoadConcX, 1, -3, 0, 2)}, {5, -3}},
        {{Load(kLoadDistY, 1, -10, -10), Load(kLoadDistY, 1, -10, -10)}, {-20}},
    };
    for (const Row& row : rows) {
        auto model = SimpleBeam(row.loads);
        LoadCase lc = model->loadCases[1];
        MergeOverlappingLoads(*model, lc);
        std::vector<float> got;
        for (int k = 1; k <= lc.count; ++k) got.push_back(lc.loads[k].qI);
        std::vector<float> want = row.shown;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "code " << row.loads[0].code;
    }
}

// A load over members 3 to 1 is the load over 1 to 3, as the analysis and
// the report's table take it: drawn from member 1's i end to member 3's j
// end (10 m), not over the 2 m from member 3's i end back to member 1's.
TEST(FigureValues, RunTypedEitherWayIsDrawnOverTheWholeRun) {
    auto extent = [](int from, int to) {
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, 4, 0).Node(3, 6, 0).Node(4, 10, 0);
        b.Material(1, 2.05e8).Section(1, 0.01, 0.0002);
        b.Member(1, 1, 2).Member(2, 2, 3).Member(3, 3, 4);
        b.Support(1, 1, kSupportPin).Support(1, 4, kSupportRollerY);
        b.Load(1, kLoadDistY, from, -10, -10, 0, 0, to);
        PrepareMemberLoads(b.model());
        double lo = 1e9, hi = -1e9;
        for (const Seg& s : Segments(DrawnLoads(b.model(), -1, -4, 11, 4))) {
            lo = std::min({lo, DevToWorldX(s.x1), DevToWorldX(s.x2)});
            hi = std::max({hi, DevToWorldX(s.x1), DevToWorldX(s.x2)});
        }
        return std::pair{lo, hi};
    };
    for (auto [from, to] : {std::pair{1, 3}, std::pair{3, 1}}) {
        const auto [lo, hi] = extent(from, to);
        EXPECT_NEAR(lo, 0, 0.05) << from << "-" << to;
        EXPECT_NEAR(hi, 10, 0.05) << from << "-" << to;
    }
}

// Every load code on a level, a slanting and a steep member, alone and all
// together: each value reads upright, no line of the figure runs through
// one of its characters (a minus sign merged with the tail line read
// "-6.000" as "6.000"), and each stands beside its own member, never moved
// past its ends where it reads as a load on the node beyond.
TEST(FigureValues, LoadValuesReadUprightOffEveryLineAndBesideTheirMember) {
    // The distributed loads keep a metre from either end, so that every
    // value has its place within the member's length.
    const std::vector<LoadRecord> all = {
        Load(kLoadDistAxial, 1, 3, 3, 1, 1), Load(kLoadDistPerp, 1, -5, -2, 1, 2),
        Load(kLoadDistX, 1, -6, -6, 1, 1),   Load(kLoadDistY, 1, -5, -2, 1, 1),
        Load(kLoadConcAxial, 1, 10, 0, 2),   Load(kLoadConcAxial, 1, -10, 0, 4),
        Load(kLoadConcPerp, 1, -9, 0, 3),    Load(kLoadConcX, 1, 4, 0, 1),
        Load(kLoadConcY, 1, -7, 0, 2.5),     Load(kLoadConcMoment, 1, 12, 0, 5.5),
        Load(kLoadTemperature, 1, 25, 0),
    };
    for (double angle : {0.0, 30.0, 80.0, 150.0}) {
        // Each load alone first: where its values stand uncrowded bounds
        // where they may stand among all the others.
        std::vector<std::vector<LoadRecord>> cases;
        for (const LoadRecord& l : all) cases.push_back({l});
        cases.push_back(all);
        double lowest = 1e9, highest = -1e9;
        for (const auto& loads : cases) {
            ModelBuilder b = LoadedBeam(angle, {});
            LoadCase& lc = b.model().loadCases[1];
            b.model().loadCaseCount = 1;
            lc.no = 1;
            lc.suptCaseNo = 1;
            lc.count = static_cast<int>(loads.size());
            lc.maxLoad = 0;
            for (std::size_t k = 0; k < loads.size(); ++k) {
                lc.loads[k + 1] = loads[k];
                // As the reader and the grids keep it: the largest intensity.
                lc.maxLoad = std::max({lc.maxLoad, std::fabs(loads[k].qI), std::fabs(loads[k].qJ)});
            }
            PrepareMemberLoads(b.model());
            const std::vector<Rec> recs =
                DrawnLoads(b.model(), -7, -3, 8, 8,
                           loads.size() > 1 ? "loads-" + std::to_string(int(angle)) : "");
            const std::string what = "angle " + std::to_string(angle) + " first code " +
                                     std::to_string(loads[0].code) +
                                     (loads.size() > 1 ? " (all)" : "");
            const double a = angle * M_PI / 180;
            const double ix = WorldToDevX(0), iy = WorldToDevY(0);
            const double ux = std::cos(a), uy = -std::sin(a);  // along the member, device
            const double len = 6 * std::fabs(WorldLenToDevX(1));
            for (const Cell& c : ValueCells(recs)) {
                EXPECT_GT(std::cos(c.angle), -0.1) << what << ": upside down " << c.text;
                // Alone, no load's own lines cross its values.
                for (const Seg& s : Segments(loads.size() == 1 ? recs : std::vector<Rec>{}))
                    for (int k = 0; k <= 40; ++k) {
                        const double t = k / 40.0;
                        if (c.Covers(s.x1 + t * (s.x2 - s.x1), s.y1 + t * (s.y2 - s.y1), 1.5)) {
                            ADD_FAILURE() << what << ": a line through '" << c.text << "'";
                            k = 41;
                        }
                    }
                const double along = (c.x - ix) * ux + (c.y - iy) * uy;
                if (loads.size() == 1) {
                    lowest = std::min({lowest, along, 0.0});
                    highest = std::max({highest, along, len});
                    continue;
                }
                EXPECT_GT(along, lowest - c.h) << what << ": " << c.text << " beyond the i end";
                EXPECT_LT(along, highest + c.h) << what << ": " << c.text << " beyond the j end";
            }
        }
    }
}

namespace {

// Every load code on one 6 m member at `angle` degrees, a metre clear of
// its ends.
ModelBuilder EveryLoadCode(double angle) {
    ModelBuilder b = LoadedBeam(angle, {});
    const std::vector<LoadRecord> all = {
        Load(kLoadDistAxial, 1, 3, 3, 1, 1), Load(kLoadDistPerp, 1, -5, -2, 1, 2),
        Load(kLoadDistX, 1, -6, -6, 1, 1),   Load(kLoadDistY, 1, -5, -2, 1, 1),
        Load(kLoadConcAxial, 1, 10, 0, 2),   Load(kLoadConcPerp, 1, -9, 0, 3),
        Load(kLoadConcX, 1, 4, 0, 1),        Load(kLoadConcY, 1, -7, 0, 2.5),
        Load(kLoadConcMoment, 1, 12, 0, 5.5)};
    for (const LoadRecord& l : all) b.Load(1, l.code, 1, l.qI, l.qJ, l.distI, l.distJ);
    b.model().loadCases[1].maxLoad = 12;  // as the grids keep it: the largest intensity
    DivideMember(b, 1, 6.0, 4);
    PrepareMemberLoads(b.model());
    return b;
}

}  // namespace

// The load chosen in the load grid is drawn again over its case (in
// magenta): its value is already there and is not written a second time
// beside it (a horizontal force at a member's end showed "20.000" twice).
TEST(FigureValues, ChosenLoadDrawnAgainAddsNoSecondValue) {
    const auto digits = [](FrameModel& model, int chosen) {
        TBitmap bitmap(800, 600);
        StartScreen(bitmap, -7, -3, 8, 8);
        BeginFigureLabels();
        G_SetLineColor(0);
        DrawLoadCase(model, 1, 0, 1.0);
        if (chosen > 0) DrawLoadCase(model, 1, chosen, 1.0);
        EndFigureLabels();
        StopRecording();
        return ValueCells(Parse()).size();
    };
    for (double angle : {0.0, 30.0, 90.0, 150.0}) {
        ModelBuilder b = EveryLoadCode(angle);
        b.Load(1, kLoadConcX, 1, 20, 0, 6);  // at the member's j end
        PrepareMemberLoads(b.model());
        const std::size_t alone = digits(b.model(), 0);
        ASSERT_GT(alone, 0u);
        for (int k = 1; k <= b.model().loadCases[1].count; ++k)
            EXPECT_EQ(digits(b.model(), k), alone)
                << "angle " << angle << ", load " << k << " (code "
                << b.model().loadCases[1].loads[k].code << ")";
    }
}

namespace {

// The recorded arcs as short segments (device px): each runs
// counter-clockwise on the screen from its start point to its end point
// round the middle of its box.
std::vector<Seg> ArcPieces(const std::vector<Rec>& recs) {
    std::vector<Seg> out;
    for (const Rec& r : recs) {
        if (r.kind != "arc" || r.v.size() < 8) continue;
        const double cx = (r.v[0] + r.v[2]) / 2, cy = (r.v[1] + r.v[3]) / 2,
                     radius = (r.v[2] - r.v[0]) / 2;
        const double a0 = std::atan2(-(r.v[5] - cy), r.v[4] - cx);
        double a1 = std::atan2(-(r.v[7] - cy), r.v[6] - cx);
        if (a1 <= a0) a1 += 2 * M_PI;
        for (int k = 0; k < 12; ++k) {
            const double t0 = a0 + (a1 - a0) * k / 12, t1 = a0 + (a1 - a0) * (k + 1) / 12;
            out.push_back({cx + radius * std::cos(t0), cy - radius * std::sin(t0),
                           cx + radius * std::cos(t1), cy - radius * std::sin(t1), 0});
        }
    }
    return out;
}

}  // namespace

// Over frames of every kind, with each display a person uses: no two texts
// of the figure cover each other and no member line or support glyph runs
// through a text; a user's names are drawn as typed. Before, displacement
// values stood under the support glyphs and member numbers, section texts
// were centred on their member line, node numbers under rigid zones and
// markers, diagram values ran into the load values, values on a member
// rising to the right read upside down, and a point named "$^2m2" was
// labelled "10^2m2".
TEST(FigureValues, NoTwoTextsMeetAndNoMemberLineCrossesAText) {
    ModelBuilder frame = TwoBayFrame();
    frame.model().loadCases[1].maxLoad = 20;
    ModelBuilder zones = TwoBayFrame();
    FrameModel& zm = zones.model();
    zm.rigidZoneSwitch = 1;
    zm.loadCases[1].maxLoad = 20;
    for (int m = 1; m <= 6; ++m) zm.members[m].rigidJ = 0.4f;
    for (int m = 7; m <= 10; ++m) zm.members[m].rigidI = zm.members[m].rigidJ = 0.3f;
    zones.ViewPoints(7, {1.0}, "$^2m2").ViewPoints(9, {2.0}, "中央"_sj.c_str());
    SetFixedText(zm.combinations[1].name, kNameSize, ("梁【端部】~$#%.%"_sj).c_str());
    PrepareMemberLoads(zm);
    ModelBuilder slant = EveryLoadCode(30), back = EveryLoadCode(150);
    ModelBuilder moments =
        LoadedBeam(0, {Load(kLoadConcY, 1, -40, 0, 2), Load(kLoadConcY, 1, -35, 0, 4),
                       Load(kLoadConcMoment, 1, 10, 0, 1), Load(kLoadConcMoment, 1, 15, 0, 3)});
    moments.model().loadCases[1].maxLoad = 40;
    FigureSwitchBoxes m;
    m.forceM = true;
    FigureSwitchBoxes mLoads = m, sections = m, disp, react;
    mLoads.loads = true;
    sections.sectionText = sections.memberThick = true;
    disp.displacement = true;
    react.reactions = true;
    struct Row {
        const char* what;
        FrameModel* model;
        int loadCase, combination;
        FigureSwitchBoxes boxes;
        std::vector<std::string> verbatim;  // runs the figure must hold as they are
        bool crowdedLoads = false;
    } rows[] = {
        {"two-bay combination M", &frame.model(), 0, 1, m, {}},
        {"two-bay case 1 M with loads", &frame.model(), 1, 0, mLoads, {}},
        {"two-bay displacements", &frame.model(), 1, 0, disp, {}},
        {"two-bay reactions", &frame.model(), 1, 0, react, {}},
        {"rigid zones, named points, sections",
         &zm,
         0,
         1,
         sections,
         {"$^2m2", "1："_sj + "梁【端部】~$#%.%"_sj}},
        {"rigid zones, named points, case 1 M with loads", &zm, 1, 0, mLoads, {}},
        {"two forces and two moments on a beam", &moments.model(), 1, 0, mLoads, {}},
        {"every load code at 30 degrees", &slant.model(), 1, 0, mLoads, {}, true},
        {"every load code at 150 degrees", &back.model(), 1, 0, mLoads, {}, true},
    };
    for (const Row& row : rows) {
        const FrameResults& r = Solve(*row.model);
        const std::vector<Rec> recs =
            PaintRecs(*row.model, r, row.loadCase, row.combination, row.boxes);
        for (const std::string& want : row.verbatim)
            EXPECT_TRUE(HasRun(TextRuns(recs), want)) << row.what << ": no " << U(want);
        // The figure's own texts; the caption, the note and the rulers
        // stand in their bands.
        std::vector<TextBox> boxes;
        for (const TextBox& b : TextBoxes(recs))
            if (b.x >= 44 && b.y >= 40 && b.y <= 580) boxes.push_back(b);
        // The figure's lines, without the rulers' ticks, and its arcs (a
        // moment's arc ran through the member number "[1]") in pieces.
        std::vector<Seg> lines = ArcPieces(recs);
        for (const Seg& s : Segments(recs))
            if (std::min(s.x1, s.x2) >= 44 && std::max(s.y1, s.y2) <= 580) lines.push_back(s);
        const auto glyph = [](const std::string& t) {
            return t == "△"_sj || t == "＿"_sj || t == "▲"_sj || t == "§"_sj;
        };
        int faults = 0;
        for (const TextBox& b : boxes)
            if (std::cos(b.angle) < -0.1 && ++faults <= 5)
                ADD_FAILURE() << row.what << ": '" << U(b.text) << "' upside down";
        for (std::size_t i = 0; i < boxes.size() && faults < 5; ++i) {
            double ax[4], ay[4];
            boxes[i].Corners(ax, ay, boxes[i].pitch);
            for (std::size_t j = i + 1; j < boxes.size() && faults < 5; ++j) {
                double bx[4], by[4];
                boxes[j].Corners(bx, by, boxes[j].pitch);
                // The pieces of one support glyph (a roller's triangle and
                // its line) are drawn over each other on purpose.
                if (glyph(boxes[i].text) && glyph(boxes[j].text)) continue;
                if (QuadsMeet(ax, ay, bx, by)) {
                    ++faults;
                    ADD_FAILURE() << row.what << ": '" << U(boxes[i].text) << "' meets '"
                                  << U(boxes[j].text) << "' at " << boxes[i].x << ", "
                                  << boxes[i].y;
                }
            }
            // The node markers (7 px) and the points' markers (5 px).
            std::vector<std::pair<double, double>> marks;
            for (int k = 1; k <= row.model->nodeCount; ++k)
                marks.push_back({row.model->nodes[k].x, row.model->nodes[k].y});
            for (int v = 1; v <= row.model->view2Count; ++v) {
                const View2Member& vm = row.model->view2[v];
                double xi, yi, xj, yj;
                GetMemberEnds(*row.model, xi, yi, xj, yj, FindMemberIndex(*row.model, vm.memberNo));
                const double len = std::hypot(xj - xi, yj - yi);
                for (int k = 1; k <= vm.count; ++k)
                    marks.push_back(
                        {xi + vm.dist[k] / len * (xj - xi), yi + vm.dist[k] / len * (yj - yi)});
            }
            for (const auto& [mx, my] : marks) {
                const double x = WorldToDevX(mx), y = WorldToDevY(my), r = 3;
                const double qx[4] = {x - r, x + r, x + r, x - r},
                             qy[4] = {y - r, y - r, y + r, y + r};
                if (QuadsMeet(ax, ay, qx, qy) && ++faults <= 5)
                    ADD_FAILURE() << row.what << ": '" << U(boxes[i].text) << "' over a marker";
            }
            // Nor any other line drawn: the diagrams' curves and ticks and
            // the deformed shape (a column's curve struck "-35.985" through
            // at a joint, deformed beams ran over the member numbers); the
            // support glyphs are drawings, not texts. Where every load code
            // crowds one member, the loads' own outlines are left to the
            // load tests.
            const bool drawing = glyph(boxes[i].text);
            for (const Seg& s : drawing || row.crowdedLoads ? std::vector<Seg>{} : lines) {
                const double sx[4] = {s.x1, s.x2, s.x2, s.x1}, sy[4] = {s.y1, s.y2, s.y2, s.y1};
                if (QuadsMeet(ax, ay, sx, sy) && ++faults <= 5)
                    ADD_FAILURE() << row.what << ": a line from " << s.x1 << ", " << s.y1 << " to "
                                  << s.x2 << ", " << s.y2 << " runs through '" << U(boxes[i].text)
                                  << "'";
            }
            for (int k = 1; k <= row.model->memberCount && faults < 5; ++k) {
                double xi, yi, xj, yj;
                GetMemberEnds(*row.model, xi, yi, xj, yj, k);
                const double sx[4] = {WorldToDevX(xi), WorldToDevX(xj), WorldToDevX(xj),
                                      WorldToDevX(xi)},
                             sy[4] = {WorldToDevY(yi), WorldToDevY(yj), WorldToDevY(yj),
                                      WorldToDevY(yi)};
                if (QuadsMeet(ax, ay, sx, sy)) {
                    ++faults;
                    ADD_FAILURE() << row.what << ": member " << k << " runs through '"
                                  << boxes[i].text << "'";
                }
            }
        }
    }
}

// The caption keeps its font's widths and the window: a case name too long
// for the line takes a smaller font and then a second line, whole and as
// typed, and the note of values left out stands below it.
TEST(FigureValues, CaptionShowsTheWholeNameWithinTheWindow) {
    ModelBuilder frame = TwoBayFrame();
    const std::string name = "上下階の梁と柱の長期荷重と水平荷重の組合~$"_sj;
    ASSERT_LT(name.size(), static_cast<std::size_t>(kNameSize));
    SetFixedText(frame.model().combinations[1].name, kNameSize, name.c_str());
    FigureSwitchBoxes m;
    m.forceM = true;
    for (int width : {800, 400, 300}) {
        const FrameResults& r = Solve(frame.model());
        const std::vector<Rec> recs = PaintRecs(frame.model(), r, 0, 1, m, width, 300);
        const std::vector<std::string> runs = TextRuns(recs);
        EXPECT_TRUE(HasRun(runs, "組合わせｹｰｽ"_sj)) << width;
        const bool oneLine = HasRun(runs, "1："_sj + name);
        EXPECT_TRUE(oneLine || (HasRun(runs, "1："_sj) && HasRun(runs, name))) << width;
        double captionBottom = 0, noteTop = 1e9;
        for (const TextBox& b : TextBoxes(recs)) {
            const bool note = b.text.find("重なる"_sj) != std::string::npos;
            const std::string caption = "組合わせｹｰｽ"_sj + "1："_sj + name;
            if (!note && (b.y > 60 || caption.find(b.text) == std::string::npos)) continue;
            if (note)
                noteTop = std::min(noteTop, b.y);
            else
                captionBottom = std::max(captionBottom, b.y + b.height);
            if (!note) EXPECT_LE(b.x + b.length, width) << width << ": " << U(b.text);
        }
        EXPECT_LE(captionBottom, noteTop) << width;
    }
}

// Every load code on one inclined member, in a window with room to spare:
// every value the user gave is drawn, the temperature's too. The rows of
// vertical arrows were kept
// off by their upright bounds, which on an inclined member cover all the
// places beside it, and four of the ten values were left out at any zoom.
TEST(FigureValues, EveryLoadValueOfAnInclinedMemberIsDrawnWhereThereIsRoom) {
    for (double angle : {30.0, 150.0, 0.0}) {
        ModelBuilder b = EveryLoadCode(angle);
        // The temperature's value stood at the member's middle, inside
        // the rows of arrows at any zoom, and was left out.
        b.Load(1, kLoadTemperature, 1, 25, 0);
        PrepareMemberLoads(b.model());
        const FrameResults& r = Solve(b.model());
        FigureSwitchBoxes loads;
        loads.loads = true;
        const std::vector<std::string> runs = PaintRuns(b.model(), r, 1, 0, loads, 1600, 1200);
        EXPECT_TRUE(HasRun(runs, "25.000℃"_sj)) << angle << " degrees: no temperature";
        for (const char* value : {"3.000", "-5.000", "-2.000", "-6.000", "10.000", "-9.000",
                                  "4.000", "-7.000", "12.000"})
            EXPECT_TRUE(HasRun(runs, value)) << angle << " degrees: no " << value;
        // Codes 12 and 14 both end at -2 and start at -5.
        for (const char* twice : {"-5.000", "-2.000"})
            EXPECT_EQ(std::count(runs.begin(), runs.end(), twice), 2) << angle << ": " << twice;
        EXPECT_FALSE(HasRun(runs, "重なる数値"_sj)) << angle;
    }
}

namespace {

// Shortest distance (px) between two segments, zero where they cross.
double SegmentDistance(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                       double dy) {
    auto cross = [](double ox, double oy, double px, double py, double qx, double qy) {
        return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
    };
    const double d1 = cross(ax, ay, bx, by, cx, cy), d2 = cross(ax, ay, bx, by, dx, dy),
                 d3 = cross(cx, cy, dx, dy, ax, ay), d4 = cross(cx, cy, dx, dy, bx, by);
    if (d1 * d2 < 0 && d3 * d4 < 0) return 0;
    auto toSegment = [](double px, double py, double sx, double sy, double ex, double ey) {
        const double vx = ex - sx, vy = ey - sy, l2 = vx * vx + vy * vy;
        const double t = l2 > 0 ? std::clamp(((px - sx) * vx + (py - sy) * vy) / l2, 0.0, 1.0) : 0;
        return std::hypot(px - sx - t * vx, py - sy - t * vy);
    };
    return std::min({toSegment(ax, ay, cx, cy, dx, dy), toSegment(bx, by, cx, cy, dx, dy),
                     toSegment(cx, cy, ax, ay, bx, by), toSegment(dx, dy, ax, ay, bx, by)});
}

// A concentrated load's glyph on the screen (device px, u = 6 px), as a
// person sees it: a force's arrow from its point to its tail, a moment's
// arc below its point. An upright or level force's value may stand on the
// line of its shaft beyond a row of arrows: that line is its own (`own`),
// though not a glyph to the others.
std::vector<Seg> GlyphAt(const LoadRecord& l, double px, double py, double a, bool own) {
    const double u = 6;
    auto arrow = [&](double phi, double length) {
        return std::vector<Seg>{
            {px, py, px + length * u * std::cos(phi), py - length * u * std::sin(phi), 0}};
    };
    switch (l.code) {
        case kLoadConcY:
            return arrow(l.qI >= 0 ? 1.5 * M_PI : 0.5 * M_PI, own ? 60 : 7);
        case kLoadConcX:
            return arrow(l.qI >= 0 ? M_PI : 0.0, 7);
        case kLoadConcPerp:
            return arrow(a + M_PI / 2 + (l.qI >= 0 ? M_PI : 0), 5);
        case kLoadConcAxial:
            return arrow(a + M_PI + (l.qI < 0 ? M_PI : 0), 5);
        case kLoadConcMoment: {
            std::vector<Seg> arc;
            for (int k = 0; k < 8; ++k) {
                const double t0 = (-120 + 10 * k) * M_PI / 180, t1 = t0 + 10 * M_PI / 180;
                arc.push_back({px + 2.4 * u * std::cos(t0), py - 2.4 * u * std::sin(t0),
                               px + 2.4 * u * std::cos(t1), py - 2.4 * u * std::sin(t1), 0});
            }
            return arc;
        }
        default:
            return {};
    }
}

std::vector<Seg> LoadMark(const LoadRecord& l, double angleDeg, bool own) {
    const double a = angleDeg * M_PI / 180;
    return GlyphAt(l, WorldToDevX(l.distI * std::cos(a)), WorldToDevY(l.distI * std::sin(a)), a,
                   own);
}

double BoxToMark(const TextBox& b, const std::vector<Seg>& mark) {
    double x[4], y[4];
    b.Corners(x, y, b.pitch);
    double best = 1e300;
    for (const Seg& s : mark)
        for (int e = 0; e < 4; ++e)
            best = std::min(best, SegmentDistance(x[e], y[e], x[(e + 1) % 4], y[(e + 1) % 4], s.x1,
                                                  s.y1, s.x2, s.y2));
    const double qx[4] = {x[0], x[1], x[2], x[3]}, qy[4] = {y[0], y[1], y[2], y[3]};
    for (const Seg& s : mark) {
        const double sx[4] = {s.x1, s.x2, s.x2, s.x1}, sy[4] = {s.y1, s.y2, s.y2, s.y1};
        if (QuadsMeet(qx, qy, sx, sy)) return 0;
    }
    return best;
}

}  // namespace

// A concentrated load's value stands nearer its own arrow or arc than any
// other load's: with two forces and two moments on one beam, the moment's
// 15.000 stood under the -40 force's arrow, farther from its own arc.
TEST(FigureValues, ConcentratedLoadValueStandsNearestItsOwnMark) {
    struct Row {
        const char* what;
        double angle;
        std::vector<LoadRecord> loads;
    };
    const std::vector<LoadRecord> four = {
        Load(kLoadConcY, 1, -40, 0, 2), Load(kLoadConcY, 1, -35, 0, 4),
        Load(kLoadConcMoment, 1, 10, 0, 1), Load(kLoadConcMoment, 1, 15, 0, 3)};
    std::vector<Row> rows = {{"two forces, two moments", 0, four}};
    for (double angle : {0.0, 30.0, 80.0, 150.0}) {
        ModelBuilder every = EveryLoadCode(angle);
        const LoadCase& lc = every.model().loadCases[1];
        rows.push_back({"every load code", angle, {lc.loads + 1, lc.loads + 1 + lc.count}});
    }
    // Zoomed out, as fitted, and zoomed in (the screen's marks and texts
    // keep their size in pixels).
    const double windows[][4] = {{-7, -3, 8, 8}, {-16, -10, 17, 14}, {-1, -2.5, 7, 3.5}};
    for (const Row& row : rows) {
        ModelBuilder b = LoadedBeam(row.angle, {});
        LoadCase& lc = b.model().loadCases[1];
        b.model().loadCaseCount = 1;
        lc.no = lc.suptCaseNo = 1;
        lc.count = static_cast<int>(row.loads.size());
        lc.maxLoad = 0;
        for (std::size_t k = 0; k < row.loads.size(); ++k) {
            lc.loads[k + 1] = row.loads[k];
            lc.maxLoad =
                std::max({lc.maxLoad, std::fabs(row.loads[k].qI), std::fabs(row.loads[k].qJ)});
        }
        PrepareMemberLoads(b.model());
        for (const auto& w : windows) {
            const std::vector<Rec> recs =
                DrawnLoads(b.model(), w[0], w[1], w[2], w[3], &w == &windows[0] ? "own" : "");
            const std::string what = std::string(row.what) + " at " + std::to_string(row.angle) +
                                     " degrees, window " + std::to_string(w[2] - w[0]) + " m";
            std::vector<std::pair<std::string, std::vector<Seg>>> marks, lines;
            for (const LoadRecord& l : row.loads)
                if (!LoadMark(l, row.angle, false).empty()) {
                    marks.push_back({Value3(l.qI), LoadMark(l, row.angle, false)});
                    lines.push_back({Value3(l.qI), LoadMark(l, row.angle, true)});
                }
            for (const TextBox& box : TextBoxes(recs)) {
                double own = -1, nearestOther = 1e300;
                std::string other;
                for (std::size_t k = 0; k < marks.size(); ++k) {
                    const std::string& value = marks[k].first;
                    const double d = BoxToMark(box, marks[k].second);
                    if (value == box.text) {
                        own = BoxToMark(box, lines[k].second);
                    } else if (d < nearestOther) {
                        nearestOther = d;
                        other = value;
                    }
                }
                if (own < 0) continue;  // not a concentrated load's value
                // Half a character clear of the others, less a pixel for
                // the glyphs' ink against their cells.
                EXPECT_LT(own + box.pitch / 2, nearestOther + 1)
                    << what << ": " << box.text << " stands " << own << " px from its own mark, "
                    << nearestOther << " px from the mark of " << other;
            }
        }
    }
}

namespace {

// Three 6 m bays, storeys of 4, 3.5 and 3.5 m on fixed feet: columns 1-12
// storey by storey, beams 13-21 floor by floor. Case 1: -30 kN/m over the
// run of beams 13 to 21 and -80 kN at the middle of each floor's left beam.
ModelBuilder LoadedThreeStoreyFrame() {
    ModelBuilder b;
    const double ys[] = {0, 4, 7.5, 11};
    for (int f = 0; f < 4; ++f)
        for (int c = 0; c < 4; ++c) b.Node(4 * f + c + 1, 6.0 * c, ys[f]);
    b.Material(1, 2.5e7).Section(1, 0.36, 0.0108).Section(2, 0.24, 0.0072);
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 4; ++c) b.Member(4 * f + c + 1, 4 * f + c + 1, 4 * f + c + 5);
    for (int f = 1; f <= 3; ++f)
        for (int c = 0; c < 3; ++c) b.Member(10 + 3 * f + c, 4 * f + c + 1, 4 * f + c + 2, 0, 0, 2);
    for (int c = 1; c <= 4; ++c) b.Support(1, c, kSupportFixed);
    b.Load(1, kLoadDistY, 13, -30, -30, 0, 0, 21);
    for (int m : {13, 16, 19}) b.Load(1, kLoadConcY, m, -80, 0, 3);
    b.ViewPoints(13, {3.0}, "中央"_sj.c_str()).ViewPoints(16, {3.0}, "中央"_sj.c_str());
    b.model().loadCases[1].maxLoad = 80;
    PrepareMemberLoads(b.model());
    return b;
}

// The model builder's gable with a load of every code (the ridge node's
// force and moment among them), loads prepared.
ModelBuilder GableWithEveryLoadCode() {
    ModelBuilder b = GableFrame();
    PrepareMemberLoads(b.model());
    return b;
}

// Members of 0.05 and 0.1 m at the ends of a 20 m beam on two 5 m columns
// (x negative), and a 0.2 m post under its middle; -20 kN/m over the beam's
// run and forces of -50 and -30 kN on the short members beside nodes 2
// and 5.
ModelBuilder ShortMembersBesideLongOnes() {
    ModelBuilder b;
    b.Node(1, -20, -5).Node(2, -20, 0).Node(3, -19.9, 0).Node(4, -0.05, 0).Node(5, 0, 0);
    b.Node(6, 0, -5).Node(7, -10, 0).Node(8, -10, -0.2);
    b.Material(1, 2.5e7).Section(1, 0.36, 0.0108).Section(2, 0.24, 0.0072);
    b.Member(1, 1, 2).Member(2, 2, 3, 0, 0, 2).Member(3, 3, 7, 0, 0, 2).Member(4, 7, 4, 0, 0, 2);
    b.Member(5, 4, 5, 0, 0, 2).Member(6, 6, 5).Member(7, 8, 7);
    b.Support(1, 1, kSupportFixed).Support(1, 6, kSupportFixed).Support(1, 8, kSupportPin);
    b.Load(1, kLoadDistY, 2, -20, -20, 0, 0, 5);
    b.Load(1, kLoadConcY, 5, -30, 0, 0.02).Load(1, kLoadConcY, 2, -50, 0, 0.05);
    b.model().loadCases[1].maxLoad = 50;
    PrepareMemberLoads(b.model());
    return b;
}

// The concentrated loads of a case one by one (a nodal load's force along
// x, force along y and moment each as its own), with the member or node
// they stand on and their glyph on the screen.
struct Glyph {
    std::string value;
    int code;
    std::vector<int> members;  // the member lines that are its own
    std::vector<Seg> mark;
};
std::vector<Glyph> ConcentratedGlyphs(const FrameModel& m, const LoadCase& lc) {
    std::vector<Glyph> out;
    for (int k = 1; k <= lc.count; ++k) {
        const LoadRecord& l = lc.loads[k];
        if (l.code == kLoadNodal) {
            double x, y;
            if (GetNodeXYByNo(m, x, y, l.memberFrom) == 0) continue;
            std::vector<int> at;
            for (int i = 1; i <= m.memberCount; ++i)
                if (m.members[i].nodeI == l.memberFrom || m.members[i].nodeJ == l.memberFrom)
                    at.push_back(i);
            const double px = WorldToDevX(x), py = WorldToDevY(y);
            if (l.qI != 0)
                out.push_back({Value3(l.qI), kLoadConcX, at,
                               GlyphAt(Load(kLoadConcX, 0, l.qI, 0), px, py, 0, false)});
            if (l.qJ != 0)
                out.push_back({Value3(l.qJ), kLoadConcY, at,
                               GlyphAt(Load(kLoadConcY, 0, l.qJ, 0), px, py, 0, false)});
            if (l.distI != 0)
                out.push_back({Value3(l.distI), kLoadConcMoment, at,
                               GlyphAt(Load(kLoadConcMoment, 0, l.distI, 0), px, py, 0, false)});
            continue;
        }
        if (l.code < kLoadConcAxial || l.code > kLoadConcMoment) continue;
        const int i = FindMemberIndex(m, l.memberFrom);
        double xi, yi, xj, yj;
        GetMemberEnds(m, xi, yi, xj, yj, i);
        const double a = std::atan2(yj - yi, xj - xi), len = std::hypot(xj - xi, yj - yi);
        const double x = xi + l.distI / len * (xj - xi), y = yi + l.distI / len * (yj - yi);
        out.push_back(
            {Value3(l.qI), l.code, {i}, GlyphAt(l, WorldToDevX(x), WorldToDevY(y), a, false)});
    }
    return out;
}

// Whether the segments p-q and r-s cross at a point inside both.
bool Cross(double px, double py, double qx, double qy, double rx, double ry, double sx, double sy) {
    auto side = [](double ox, double oy, double ax, double ay, double bx, double by) {
        return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
    };
    return side(px, py, qx, qy, rx, ry) * side(px, py, qx, qy, sx, sy) < 0 &&
           side(rx, ry, sx, sy, px, py) * side(rx, ry, sx, sy, qx, qy) < 0;
}

}  // namespace

// A load's value stands beside its own load, as the user sees the loads
// over a diagram: a concentrated load's value nearer its own arrow or arc
// than any other load's glyph or another member's line, and never across a
// member from its arrow; no line of the figure runs through a load's value
// and no load's arrow through any text; in a window with room, every
// concentrated load's value is drawn. Before, the three-storey frame's
// first-floor -80.000 stood under the second floor's beam, 2.5 m from its
// arrow, the second floor's was struck by its own shaft and a column's
// "下端" by the first floor's arrow, and force arrows covered member and
// node numbers.
TEST(FigureValues, LoadValueStandsBesideItsOwnLoadOffEveryLine) {
    ModelBuilder storeys = LoadedThreeStoreyFrame(), gable = GableWithEveryLoadCode(),
                 shorts = ShortMembersBesideLongOnes();
    FigureSwitchBoxes loads, mLoads, merged;
    loads.loads = mLoads.loads = merged.loads = merged.loadsMerged = true;
    mLoads.forceM = true;
    struct Row {
        const char* what;
        FrameModel* model;
        FigureSwitchBoxes boxes;
        int width, height;
    } rows[] = {
        {"three storeys, case 1 M with loads", &storeys.model(), mLoads, 800, 600},
        {"three storeys, case 1 M with loads, large", &storeys.model(), mLoads, 1200, 900},
        {"three storeys, case 1 loads", &storeys.model(), loads, 800, 600},
        {"gable, every code", &gable.model(), loads, 1200, 900},
        {"gable, every code merged", &gable.model(), merged, 1200, 900},
        {"gable, every code with M", &gable.model(), mLoads, 1200, 900},
        {"gable, every code merged, small", &gable.model(), merged, 800, 600},
        {"gable, every code, small", &gable.model(), loads, 640, 480},
        {"short members beside long ones, loads", &shorts.model(), loads, 800, 600},
        {"short members beside long ones, M with loads", &shorts.model(), mLoads, 800, 600},
    };
    for (const Row& row : rows) {
        FrameModel& fm = *row.model;
        const FrameResults& r = Solve(fm);
        const std::vector<Rec> recs = PaintRecs(fm, r, 1, 0, row.boxes, row.width, row.height);
        const LoadCase& lc = fm.loadCases[1];
        const std::vector<Glyph> glyphs = ConcentratedGlyphs(fm, lc);
        std::set<std::string> loadValues, distributedValues;
        for (int k = 1; k <= lc.count; ++k) {
            const LoadRecord& l = lc.loads[k];
            loadValues.insert(Value3(l.qI));
            if (l.code == kLoadNodal || (l.code >= kLoadDistAxial && l.code <= kLoadDistY))
                loadValues.insert(Value3(l.qJ));
            if (l.code == kLoadNodal) loadValues.insert(Value3(l.distI));
            if (l.code >= kLoadDistAxial && l.code <= kLoadDistY)
                distributedValues.insert({Value3(l.qI), Value3(l.qJ)});
        }
        std::vector<TextBox> boxes;
        for (const TextBox& b : TextBoxes(recs))
            if (b.x >= 44 && b.y >= 40 && b.y <= row.height - 20) boxes.push_back(b);
        std::vector<Seg> lines = ArcPieces(recs);
        for (const Seg& s : Segments(recs))
            if (std::min(s.x1, s.x2) >= 44 && std::max(s.y1, s.y2) <= row.height - 20)
                lines.push_back(s);
        std::vector<Seg> members;
        for (int k = 1; k <= fm.memberCount; ++k) {
            double xi, yi, xj, yj;
            GetMemberEnds(fm, xi, yi, xj, yj, k);
            members.push_back(
                {WorldToDevX(xi), WorldToDevY(yi), WorldToDevX(xj), WorldToDevY(yj), 0});
        }
        int faults = 0;
        auto fault = [&](const std::string& message) {
            if (++faults <= 8) ADD_FAILURE() << row.what << ": " << message;
        };
        std::map<std::string, int> drawn;
        for (const TextBox& b : boxes) {
            double ax[4], ay[4];
            b.Corners(ax, ay, b.pitch);
            const std::string where =
                " at " + std::to_string(int(b.x)) + ", " + std::to_string(int(b.y));
            // No line through a load's value, no load's glyph through any
            // text.
            auto meets = [&](const Seg& s) {
                const double sx[4] = {s.x1, s.x2, s.x2, s.x1}, sy[4] = {s.y1, s.y2, s.y2, s.y1};
                return QuadsMeet(ax, ay, sx, sy);
            };
            for (const Seg& s : loadValues.count(b.text) ? lines : std::vector<Seg>{})
                if (meets(s))
                    fault("a line from " + std::to_string(int(s.x1)) + ", " +
                          std::to_string(int(s.y1)) + " to " + std::to_string(int(s.x2)) + ", " +
                          std::to_string(int(s.y2)) + " runs through '" + U(b.text) + "'" + where);
            for (const Glyph& g : glyphs)
                for (const Seg& s : g.mark)
                    if (meets(s)) {
                        fault("the glyph of " + g.value + " runs through '" + U(b.text) + "'" +
                              where);
                        break;
                    }
            ++drawn[b.text];
            // Which of the concentrated loads of this value it can be (a
            // distributed load's value of the same text may stand anywhere
            // along its row).
            bool any = false, beside = false;
            if (distributedValues.count(b.text)) continue;
            std::string nearest;
            for (std::size_t k = 0; k < glyphs.size(); ++k) {
                if (glyphs[k].value != b.text) continue;
                any = true;
                const double own = BoxToMark(b, glyphs[k].mark);
                double other = 1e300;
                std::string what;
                for (std::size_t j = 0; j < glyphs.size(); ++j)
                    if (j != k && BoxToMark(b, glyphs[j].mark) < other)
                        other = BoxToMark(b, glyphs[j].mark),
                        what = "the glyph of " + glyphs[j].value;
                // A member running along the text (within 30 degrees) as
                // near as half a text height more than its own glyph: the
                // value reads as a load on that member.
                for (int i = 1; i <= fm.memberCount; ++i) {
                    const auto& mine = glyphs[k].members;
                    if (std::find(mine.begin(), mine.end(), i) != mine.end()) continue;
                    const Seg& s = members[static_cast<std::size_t>(i - 1)];
                    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
                    const bool along = std::fabs(dx * std::sin(b.angle) + dy * std::cos(b.angle)) <
                                       0.5 * std::hypot(dx, dy);
                    const double d = BoxToMark(b, {s}) - (along ? b.height / 2 : 0);
                    if (d < other) other = d, what = "member " + std::to_string(i);
                }
                // A force's value on the far side of a member from its
                // arrow reads as a load on that member.
                bool across = false;
                const Seg& g = glyphs[k].mark.front();
                if (glyphs[k].code != kLoadConcMoment && glyphs[k].code != kLoadConcAxial) {
                    const double cx = (ax[0] + ax[2]) / 2, cy = (ay[0] + ay[2]) / 2;
                    for (const Seg& s : members)
                        across = across || Cross(cx, cy, (g.x1 + g.x2) / 2, (g.y1 + g.y2) / 2, s.x1,
                                                 s.y1, s.x2, s.y2);
                }
                if (own < other + 1 && !across) beside = true;
                nearest = std::to_string(int(own)) + " px from its glyph, " +
                          std::to_string(int(other)) + " px from " + what +
                          (across ? ", across a member" : "");
            }
            if (any && !beside) fault("'" + b.text + "'" + where + " stands " + nearest);
        }
        // With room, each load's value is there; without, the figure says
        // how many it left out.
        const std::vector<TextBox> all = TextBoxes(recs);
        const bool said = std::any_of(all.begin(), all.end(), [](const TextBox& b) {
            return b.text.rfind("重なる数値"_sj, 0) == 0;
        });
        if (row.width >= 1200 || !said) {
            std::map<std::string, int> owed;
            for (const Glyph& g : glyphs) ++owed[g.value];
            // A distributed load over a run that bends is drawn on each
            // member of it, over a straight one as one load.
            for (int k = 1; k <= lc.count; ++k) {
                const LoadRecord& l = lc.loads[k];
                if (l.code < kLoadDistAxial || l.code > kLoadDistY) continue;
                int parts = 1;
                if (l.memberTo > 0) {
                    const int lo = std::min(l.memberFrom, l.memberTo),
                              hi = std::max(l.memberFrom, l.memberTo);
                    bool straight = true;
                    for (int i = lo + 1; i <= hi; ++i) {
                        const Seg& a = members[static_cast<std::size_t>(i - 2)];
                        const Seg& b = members[static_cast<std::size_t>(i - 1)];
                        straight = straight && std::fabs((a.x2 - a.x1) * (b.y2 - b.y1) -
                                                         (a.y2 - a.y1) * (b.x2 - b.x1)) < 1e-6;
                    }
                    parts = straight ? 1 : hi - lo + 1;
                }
                owed[Value3(l.qI)] += parts;
                if (l.qJ != l.qI) owed[Value3(l.qJ)] += parts;
            }
            for (const auto& [text, n] : owed)
                if (drawn[text] < n)
                    fault(text + " drawn " + std::to_string(drawn[text]) + " times of " +
                          std::to_string(n));
        }
    }
}

// The caption and the note of values left out are read first: no value
// stands over them (a value stood over the note in a crowded figure, and
// over the caption where the frame reached the window's top).
TEST(FigureValues, NoValueStandsOverTheCaptionOrTheNote) {
    ModelBuilder frame = TwoBayFrame();
    FrameModel& fm = frame.model();
    fm.loadCases[1].maxLoad = 20;
    FigureSwitchBoxes m;
    m.forceM = true;
    FigureSwitchBoxes mLoads = m;
    mLoads.loads = true;
    struct Row {
        const char* what;
        int loadCase, combination;
        FigureSwitchBoxes boxes;
        int width, height;
    } rows[] = {
        {"combination M, 300 x 220", 0, 1, m, 300, 220},
        {"combination M, 240 x 180", 0, 1, m, 240, 180},
        {"combination M, 800 x 160", 0, 1, m, 800, 160},
        {"case 1 M with loads, 300 x 220", 1, 0, mLoads, 300, 220},
        {"case 1 M with loads, 800 x 200", 1, 0, mLoads, 800, 200},
    };
    int notes = 0;
    for (const Row& row : rows) {
        const FrameResults& r = Solve(fm);
        const std::vector<Rec> recs =
            PaintRecs(fm, r, row.loadCase, row.combination, row.boxes, row.width, row.height);
        std::vector<TextBox> heads, values;
        for (const TextBox& b : TextBoxes(recs)) {
            const bool head = b.text.rfind("重なる数値"_sj, 0) == 0 ||
                              b.text.find("ｹｰｽ"_sj) != std::string::npos ||
                              b.text.rfind("1："_sj, 0) == 0;
            (head ? heads : values).push_back(b);
            if (b.text.rfind("重なる数値"_sj, 0) == 0) ++notes;
        }
        EXPECT_GE(heads.size(), 2u) << row.what;
        for (const TextBox& h : heads) {
            double ax[4], ay[4];
            h.Corners(ax, ay, h.pitch);
            for (const TextBox& v : values) {
                double bx[4], by[4];
                v.Corners(bx, by, v.pitch);
                EXPECT_FALSE(QuadsMeet(ax, ay, bx, by))
                    << row.what << ": '" << U(v.text) << "' over '" << U(h.text) << "'";
            }
        }
    }
    EXPECT_GE(notes, 1) << "no row crowded enough to leave a value out";
}

// The reactions of a frame on distributed springs do not add up to its
// loads: the figure says what the soil takes. A 10 m beam on the soil
// (kv 5000 kN/m2), held only along x at node 1, under 10 kN/m down and
// 5 kN along x at node 2: by statics the soil takes all 100 kN and nothing
// along x. The portal on its supports alone says nothing of the kind.
TEST(FigureValues, ReactionsNameTheirComponentsAndTheSoilsShare) {
    ModelBuilder soil = BeamOnSoil();
    PrepareMemberLoads(soil.model());
    std::unique_ptr<FrameModel> portal = LoadPortal();
    FigureSwitchBoxes react;
    react.reactions = true;
    for (FrameModel* model : {&soil.model(), portal.get()}) {
        const FrameResults& r = Solve(*model);
        const std::vector<std::string> runs = PaintRuns(*model, r, 1, 0, react);
        // Each support's three values name their components: bare numbers
        // stacked at a support left the reader to guess which was which.
        const ResultCase& block = r.block[CaseBlockIndex(1)];
        for (int k = 1; k <= block.reactionCount; ++k) {
            const ReactionRow& row = block.reactions[k];
            const std::string want[6] = {"H", Value3(row.rx), "V", Value3(row.ry),
                                         "M", Value3(row.rm)};
            bool found = false;
            for (std::size_t i = 0; i + 6 <= runs.size() && !found; ++i)
                found = std::equal(want, want + 6, runs.begin() + static_cast<std::ptrdiff_t>(i));
            EXPECT_TRUE(found) << "node " << row.nodeNo << ": H " << want[1] << " V " << want[3]
                               << " M " << want[5];
        }
        const auto at = std::find(runs.begin(), runs.end(), "分布バネ(地盤)の負担"_sj);
        if (model == portal.get()) {
            EXPECT_TRUE(at == runs.end());
            continue;
        }
        ASSERT_TRUE(at != runs.end());
        ASSERT_GE(runs.end() - at, 5);
        EXPECT_EQ(at[1], "水平"_sj);
        EXPECT_EQ(at[2], "0.000");
        EXPECT_EQ(at[3], "鉛直"_sj);
        EXPECT_EQ(at[4], "100.000");
    }
}

// The largest |M| of the case or combination over every member's points.
double FigureLargest(const FrameResults& r, int loadCase, int combination) {
    const int block = loadCase ? CaseBlockIndex(loadCase) : ComboBlockIndex(r, combination);
    double top = 0;
    for (int k = 1; k <= r.memberCount; ++k)
        for (int p = 1; p <= r.member[k].pointCount + 2; ++p) {
            const double v = r.block[block].members[k].values[kQtyM][p];
            if (std::fabs(v) > std::fabs(top)) top = v;
        }
    return top;
}

// Whose each value of the figure's diagram (quantity `qty`) is: the members
// holding it at one of their points, and each member's line with the ticks
// standing on it (grey on the screen) and its curve through their ends.
ValueOwners OwnersOf(const FrameResults& r, int block, int qty, const std::vector<Rec>& recs,
                     const std::vector<Seg>& members) {
    ValueOwners owners;
    owners.lines.resize(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
        owners.lines[k].push_back(members[k]);
        const int m = static_cast<int>(k) + 1;
        for (int p = 1; p <= r.member[m].pointCount + 2; ++p)
            owners.of[Value3(r.block[block].members[m].values[qty][p])].insert(k);
    }
    for (const Seg& t : Segments(recs)) {
        if (t.colour != 0x808080) continue;
        for (std::size_t k = 0; k < members.size(); ++k) {
            const Seg& g = members[k];
            const double len = std::hypot(g.x2 - g.x1, g.y2 - g.y1);
            if (len > 0 &&
                std::fabs((t.x1 - g.x1) * (g.y2 - g.y1) - (t.y1 - g.y1) * (g.x2 - g.x1)) / len <
                    1 &&
                std::min(g.x1, g.x2) - 1 <= t.x1 && t.x1 <= std::max(g.x1, g.x2) + 1 &&
                std::min(g.y1, g.y2) - 1 <= t.y1 && t.y1 <= std::max(g.y1, g.y2) + 1)
                owners.lines[k].push_back(t);
        }
    }
    // The curve through the ticks' ends, in order along the member.
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Seg& g = members[k];
        std::vector<std::pair<double, std::pair<double, double>>> ends;
        for (std::size_t i = 1; i < owners.lines[k].size(); ++i) {
            const Seg& t = owners.lines[k][i];
            ends.push_back(
                {(t.x1 - g.x1) * (g.x2 - g.x1) + (t.y1 - g.y1) * (g.y2 - g.y1), {t.x2, t.y2}});
        }
        std::sort(ends.begin(), ends.end());
        for (std::size_t i = 1; i < ends.size(); ++i)
            owners.lines[k].push_back({ends[i - 1].second.first, ends[i - 1].second.second,
                                       ends[i].second.first, ends[i].second.second, 0});
    }
    return owners;
}

// A diagram value stands beside its own member's diagram and reads as one
// number, over frames turned every way and at each zoom: no member line
// runs along a value close beside it and no two values meet without a
// blank between them. The column of an L-shaped frame laid its bottom
// value "下端 -72.000" level on the beam between 2.3 and 3.7 m, where it read
// as the beam's, and the beam's end value stood upright inside the
// column's diagram, along the column; on the three-storey frame in the
// window as it opens, floor beams' end values (-167.729, -101.790 ...)
// looked round their taken places up over the roof, beside the roof beam.
TEST(FigureValues, DiagramValuesStandBesideTheirOwnMemberApartFromEachOther) {
    ModelBuilder frames[] = {LFrame(),    LFrame(90),    LFrame(180),
                             LFrame(230), TwoBayFrame(), ThreeBayThreeStoreyFrame()};
    for (ModelBuilder& f : frames) PrepareMemberLoads(f.model());
    std::unique_ptr<FrameModel> portal = LoadPortal();
    FigureSwitchBoxes m;
    m.forceM = true;
    FigureSwitchBoxes mLoads = m, s = m;
    mLoads.loads = true;
    s.forceM = false;
    s.forceS = true;
    struct Row {
        const char* what;
        FrameModel* model;
        int loadCase, combination, width, height;
        FigureSwitchBoxes boxes;
    } rows[] = {
        {"L frame", &frames[0].model(), 0, 1, 800, 600, m},
        {"L frame with loads", &frames[0].model(), 0, 1, 500, 530, mLoads},
        {"L frame, small", &frames[0].model(), 0, 1, 400, 300, m},
        {"L frame turned 90", &frames[1].model(), 0, 1, 800, 600, m},
        {"L frame turned 180", &frames[2].model(), 0, 1, 800, 600, m},
        {"L frame turned 230", &frames[3].model(), 0, 1, 800, 600, m},
        {"two-bay combination", &frames[4].model(), 0, 1, 800, 600, m},
        {"two-bay combination, small", &frames[4].model(), 0, 1, 400, 300, m},
        {"two-bay combination S", &frames[4].model(), 0, 1, 800, 600, s},
        {"portal case 1 with loads", portal.get(), 1, 0, 800, 600, mLoads},
        {"three storeys, window as it opens", &frames[5].model(), 0, 1, 610, 625, m},
        {"three storeys, whole screen", &frames[5].model(), 0, 1, 1100, 800, m},
        {"three storeys, window as it opens, combination 2", &frames[5].model(), 0, 2, 610, 625, m},
    };
    for (const Row& row : rows) {
        const FrameResults& r = Solve(*row.model);
        const std::vector<Rec> recs = PaintRecs(*row.model, r, row.loadCase, row.combination,
                                                row.boxes, row.width, row.height);
        std::vector<TextBox> boxes;
        for (const TextBox& b : TextBoxes(recs))
            if (b.y >= 40) boxes.push_back(b);  // below the caption and the note
        std::vector<Seg> members;
        for (int k = 1; k <= row.model->memberCount; ++k) {
            double xi, yi, xj, yj;
            GetMemberEnds(*row.model, xi, yi, xj, yj, k);
            members.push_back(
                {WorldToDevX(xi), WorldToDevY(yi), WorldToDevX(xj), WorldToDevY(yj), 0});
        }
        // Where the view is too small for the figure's largest value (a
        // storey lower than a beam's value is long), it stands at its own
        // point even beside a line rather than be hidden; every other value
        // must read, beside its own member.
        const std::string top = "'" + Value3(FigureLargest(r, row.loadCase, row.combination)) + "'";
        const bool small = row.width < 700;
        int shown = 0;
        const int block =
            row.loadCase ? CaseBlockIndex(row.loadCase) : ComboBlockIndex(r, row.combination);
        const ValueOwners owners =
            OwnersOf(r, block, row.boxes.forceS ? kQtyS : kQtyM, recs, members);
        for (const std::string& fault : ValuePlacementFaults(boxes, members, 0.6, 1.3, &owners)) {
            if (small && fault.rfind(top, 0) == 0 && fault.find("runs into") == std::string::npos)
                continue;
            if (++shown <= 6) ADD_FAILURE() << row.what << ": " << U(fault);
        }
    }
}
