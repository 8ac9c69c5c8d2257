// Bar arrangement table of the RC check window.
#include "rccheck/ui/member_grid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/grid_helpers.h"
#include "model/numeric.h"
#include "model/text_helpers.h"
#include "platform/assertions.h"
#include "platform/qt/canvas.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/string_grid.h"
#include "platform/sjis_literal.h"
#include "platform/sysutils.h"
#include "rccheck/rc_data_file.h"
#include "rccheck/rc_prepare.h"
#include "rccheck/rebar_table.h"
#include "rccheck/ui/quiet_grid.h"

namespace {

// Number of table columns; ColAttrs holds one slot more, so the lookups that clamp a column to
// 0..kCols stay inside the array.
constexpr int kCols = 13;
// The member number and the side (「外」/「内」).
constexpr int kFixedCols = 2;
// These colour values keep red in the low byte, as their RGB notes show; kBlue is used for cells
// whose text starts with '#' and kRed for cells whose text starts with '*'.
constexpr std::uint32_t kBlue = 0xFF0000;  // RGB(0, 0, 255)
constexpr std::uint32_t kRed = 0x0000FF;   // RGB(255, 0, 0)

// Column attributes filled by LabelColumns through SetColumnLabel; ReadBack, DrawMemberGridCell,
// MemberGridSelectCell and MemberGridColumnAttribute read them back by column, and ReadBack uses
// the key to tell which field a cell edits.
GridAttribute ColAttrs[kCols + 1];
// Last chosen column and row, kept across refills: Fill restores the row on a fresh layout,
// MemberGridSelectCell uses the column to pick the search direction and the row to know which
// member's rows to repaint.
int LastMemberGridCol = 2;
int LastMemberGridRow = 1;

// Each count goes through CheckedCount against its array limit, so the loops below that run from 1
// up to these counts stay within the member, case and point arrays.
int Members(const RcCheckData& rc) { return CheckedCount(rc.memberCount, kRcMaxMembers); }
int Cases(const RcCheckData& rc) { return CheckedCount(rc.checkCaseCount, kRcMaxCheckCases); }
int Points(const RcMemberChecks& m) { return CheckedCount(m.pointCount, kRcMaxPoints); }

// The section record of a member; the all-zero slot 0 when it has none.
const RcSection& SectionOf(const RcCheckData& rc, const RcMemberChecks& m) {
    return rc.sections[FindRcSection(rc, m.sectionNo)];
}

// The diameter is rounded before FormatBars; for example d 12.6 with n 2.5 passes diameter 13 and
// count 2.5.
std::string Bars(float d, float n) { return FormatBars(static_cast<int>(Round0(d)), n); }

// The shortest decimal text of a cover.
std::string Plain(double v) { return FormatStr("%g", v); }

// Per-member maxima over every point and case: the bending ratio of each face, the shear ratio and
// the largest required stirrup area, plus whether any bending or any shear check was NG.
struct MemberSummary {
    double outerRatio = 0, innerRatio = 0, shearRatio = 0, awaMax = 0;
    bool bendNg = false, shearNg = false;
};

MemberSummary Summarise(const RcCheckData& rc, const RcMemberChecks& m) {
    MemberSummary s;
    double fcMax = 0, negMax = 0, posMax = 0;
    for (int k = 1; k <= Points(m); ++k) {
        for (int q = 1; q <= Cases(rc); ++q) {
            const RcCaseCheck& c = m.points[k].cases[q];
            fcMax = std::max<double>(fcMax, c.fc);
            // A negative moment charges fs/fm to the outer face (negMax), any other moment to the
            // inner face (posMax).
            double& side = c.bend.m < 0 ? negMax : posMax;
            side = std::max<double>({side, c.fs, c.fm});
            s.shearRatio = std::max<double>({s.shearRatio, c.ft, c.fv});
            s.awaMax = std::max<double>(s.awaMax, c.awa);
            s.bendNg |= c.ngFc || c.ngFs || c.ngFm;
            s.shearNg |= c.ngFt || c.ngFv;
        }
    }
    s.outerRatio = std::max(fcMax, negMax);
    s.innerRatio = std::max(fcMax, posMax);
    return s;
}

// Each entry gives the caption, the key by which other code finds the column, a background colour
// (-1 leaves the colour to DrawMemberGridCell's editable rule) and whether the user may edit the
// column.
void LabelColumns(TStringGrid& grid) {
    struct Col {
        const std::string& caption;
        const char* key;
        int back;
        int editable;
    };
    const Col cols[kCols] = {
        {"部材,No"_sj, "(**)", 0xC0C0C0, 0},  {"外側,内側"_sj, "(**)", -1, 0},
        {"純かぶり,(mm)"_sj, "(K1)", -1, 1},  {"鉄筋1,径×本数"_sj, "(D1)", -1, 1},
        {"鉄筋2,径×本数"_sj, "(D2)", -1, 1},  {"鉄筋量,(mm2)"_sj, "(As)", -1, 0},
        {"安全性M,≦1.0"_sj, "(Ra1)", -1, 0},  {"部材名称"_sj, "(Name)", 0xD0D0D0, 1},
        {"補強筋,径×本数"_sj, "(Dw)", -1, 1}, {"ピッチ,(mm)"_sj, "(Pt)", -1, 1},
        {"鉄筋量,Aw(mm2)"_sj, "(Aw)", -1, 0}, {"必要,鉄筋量"_sj, "(Awa)", -1, 0},
        {"安全性S,≦1.0"_sj, "(Ra2)", -1, 0},
    };
    for (int c = 0; c < kCols; ++c)
        SetColumnLabel(grid, c, cols[c].caption.c_str(), nullptr, nullptr, ColAttrs, cols[c].key,
                       cols[c].back, 0, 0, cols[c].editable);
}

// Member i fills two rows, the outer side on row 2i-1 and the inner side on row 2i; member 3 uses
// rows 5 and 6. A leading '*' makes DrawMemberGridCell draw the cell red and bold.
void WriteMember(TStringGrid& grid, const RcCheckData& rc, int i) {
    const RcMemberChecks& m = rc.memberChecks[i];
    const RcSection& s = SectionOf(rc, m);
    const MemberSummary sum = Summarise(rc, m);
    const int ro = 2 * i - 1, ri = 2 * i;
    // One bending-NG mark goes on both faces' ratio cells, because Summarise keeps a single bendNg
    // flag for the member.
    const std::string ng = sum.bendNg ? "*" : "";
    // The provided stirrup area is taken from point 1 only, and is 0 when the member has no
    // points. The required area is marked '*' when it exceeds this value.
    const double aw = Points(m) >= 1 ? m.points[1].aw : 0.0;
    const std::string texts[2][kCols] = {
        {FormatStr("%d", m.memberNo), "外"_sj, Plain(s.k1), Bars(s.outer.d1, s.outer.n1),
         Bars(s.outer.d2, s.outer.n2),
         FormatStr("%0.1f", RebarArea(static_cast<int>(Round0(s.outer.d1)), s.outer.n1) +
                                RebarArea(static_cast<int>(Round0(s.outer.d2)), s.outer.n2)),
         ng + FormatStr("%0.3f", sum.outerRatio), m.name, Bars(s.stirrupD, s.stirrupLegs),
         FormatStr("%0.0f", s.stirrupPitch), FormatStr("%0.1f", aw),
         sum.awaMax > 0 ? (aw < sum.awaMax ? "*" : "") + FormatStr("%0.1f", sum.awaMax) : "・"_sj,
         (sum.shearNg ? "*" : "") + FormatStr("%0.3f", sum.shearRatio)},
        {"", "内"_sj, Plain(s.k2), Bars(s.inner.d1, s.inner.n1), Bars(s.inner.d2, s.inner.n2),
         FormatStr("%0.1f", RebarArea(static_cast<int>(Round0(s.inner.d1)), s.inner.n1) +
                                RebarArea(static_cast<int>(Round0(s.inner.d2)), s.inner.n2)),
         ng + FormatStr("%0.3f", sum.innerRatio),
         // In red when the member has no section to be checked against.
         (UsableRcSection(rc, m.sectionNo) == 0 || !RcMemberInRange(rc, m) ? "*$" : "$") +
             FormatStr("%25s", FormatStr("(%d) %0.3fm", m.sectionNo, m.length).c_str()),
         "", "", "", "", ""},
    };
    // Every column of both rows is written, empty texts included, so text left from an earlier
    // fill is overwritten.
    for (int c = 0; c < kCols; ++c) {
        SetCellIfChanged(grid, ro, c, texts[0][c]);
        SetCellIfChanged(grid, ri, c, texts[1][c]);
    }
}

// One header row plus two per member; 4 members give 9 rows, and no members still give 3 rows, one
// empty pair.
void Fill(TStringGrid& grid, const RcCheckData& rc) {
    const int members = Members(rc);
    const int rows = members > 0 ? 2 * members + 1 : 3;
    // An empty header cell marks a grid that has not been laid out for this table; CkDispAllClick
    // clears it on every mode switch. Sizes, widths and the remembered row (clamped to 1..rows-1)
    // are set only then.
    if (grid.Cells(0, 0).empty()) {
        grid.SetRowCount(rows);
        grid.SetColCount(kCols);
        for (int r = 0; r < rows; ++r) grid.SetRowHeight(r, 22);
        FitGridWidthToColumns(grid, 20, "42:┃42:┃56:┃90:┃90:┃68:┃64:┃180:┃90:┃56:┃68:┃70:┃64:"_sj,
                              false);
        grid.SetRowHeight(0, 36);
        QuietGrid quiet(grid);
        grid.SetRow(std::clamp(LastMemberGridRow, 1, rows - 1));
    }
    LabelColumns(grid);
    // The grid is grown before the members are written so every member's rows exist; the exact
    // count is set afterwards to drop rows left from a larger member count.
    if (grid.RowCount() < rows) grid.SetRowCount(rows);
    for (int i = 1; i <= members; ++i) WriteMember(grid, rc, i);
    grid.SetRowCount(rows);
    grid.Refresh();
}

// ParseBars returns the diameter and writes the count; the window's note reads text 13*2.5 as
// diameter 13 with 2.5 bars. The second flag picks the d2/n2 pair instead of d1/n1.
void SetBars(RcBars& side, bool second, const std::string& text) {
    float count = 0.0f;
    const float d = static_cast<float>(ParseBars(text, count));
    (second ? side.d2 : side.d1) = d;
    (second ? side.n2 : side.n1) = count;
}

// Moves the bar depths of every member using section `no` and copies the
// section's bars and stirrups into their points.
void ApplySectionChange(RcCheckData& rc, int no, const RcSection& s, float dOuter, float dInner) {
    // Members on other sections are skipped. For each matching member, both depth sets of each
    // point shift by dOuter on d1 and dInner on d2, and so do the per-case max/min sets, so the
    // depths follow the edit without a rebuild.
    for (int i = 1; i <= Members(rc); ++i) {
        RcMemberChecks& m = rc.memberChecks[i];
        if (m.sectionNo != no) continue;
        for (int k = 1; k <= Points(m); ++k) {
            RcPointCheck& p = m.points[k];
            p.set1.d1 += dOuter, p.set2.d1 += dOuter;
            p.set1.d2 += dInner, p.set2.d2 += dInner;
            p.outer = s.outer, p.inner = s.inner;
            p.stirrupD = s.stirrupD, p.stirrupLegs = s.stirrupLegs, p.stirrupPitch = s.stirrupPitch;
        }
        for (int q = 1; q <= Cases(rc); ++q) {
            for (RcDepthSet* t : {m.maxSet1, m.minSet1, m.maxSet2, m.minSet2}) {
                t[q].d1 += dOuter;
                t[q].d2 += dInner;
            }
        }
    }
}

// Stores the text of the current cell into the data. The row gives the member as (r-1)/2+1 and the
// side by parity (odd is outer), so row 6 is member 3, inner side.
void ReadBack(TStringGrid& grid, RcCheckData& rc) {
    const int r = grid.Row(), c = grid.Col();
    if (r < 1 || c < 0 || c >= kCols) return;
    const int member = (r - 1) / 2 + 1;
    if (member > Members(rc)) return;
    RcMemberChecks& m = rc.memberChecks[member];
    const bool outer = r % 2 == 1;
    const std::string& key = ColAttrs[c].key;
    const std::string text = Trim(grid.Cells(c, r));
    // A non-empty refusal text means the input is rejected: a warning is shown and nothing is
    // stored. Only the name and bar columns are screened this way.
    const std::string refusal = key == "(Name)" ? RefuseRcName(text)
                                : (key == "(D1)" || key == "(D2)" || key == "(Dw)")
                                    ? RefuseBarText(text)
                                    : std::string();
    if (!refusal.empty()) {
        MessageDlg(refusal, mtWarning, mbOK);
        return;
    }
    // A number beyond the float range is held as the largest float, as the
    // data file keeps it (an infinity would be saved as "inf", read as 0).
    const double v = StoredRcFloat(TextToDouble(text));
    if (key == "(Name)") {
        // Only the outer row's name cell holds the name; the inner row's cell shows the section
        // number and length and is never stored.
        if (outer) SetRcText(m.name, kRcNameSize, FitTextLength(text, 20));
        return;
    }
    const int si = FindRcSection(rc, m.sectionNo);
    if (si <= 0) return;  // no RC section: nothing to write into (slot 0 stays empty)
    RcSection& s = rc.sections[si];
    // The old covers (rounded) and half bar depths are taken before the edit, so the depth shift
    // below is a difference of before and after.
    const double oldK1 = Round0(s.k1), oldK2 = Round0(s.k2);
    const int oldOuter = HalfBarDepth(s.outer.d1, s.outer.d2);
    const int oldInner = HalfBarDepth(s.inner.d1, s.inner.d2);
    if (key == "(K1)")
        (outer ? s.k1 : s.k2) = static_cast<float>(Round0(v));
    else if (key == "(D1)")
        SetBars(outer ? s.outer : s.inner, false, text);
    else if (key == "(D2)")
        SetBars(outer ? s.outer : s.inner, true, text);
    else if (outer && key == "(Dw)") {
        float legs = 0.0f;
        s.stirrupD = static_cast<float>(ParseBars(text, legs));
        s.stirrupLegs = legs;
    } else if (outer && key == "(Pt)")
        s.stirrupPitch = static_cast<float>(Round0(v));
    // Depth shift = change of cover plus change of half bar depth, rounded; a cover edit from 40
    // to 50 with the same bars gives 10.
    const double dOuter =
        std::round(s.k1 - oldK1 + HalfBarDepth(s.outer.d1, s.outer.d2) - oldOuter);
    const double dInner =
        std::round(s.k2 - oldK2 + HalfBarDepth(s.inner.d1, s.inner.d2) - oldInner);
    // Applies to every member sharing this section, not only the edited one. An edit that changes
    // no depth still copies the section's bars and stirrups into the points.
    ApplySectionChange(rc, s.no, s, static_cast<float>(dOuter), static_cast<float>(dInner));
}

}  // namespace

// With readBack the current cell is stored into the data; without it the table is redrawn from the
// data. Neither happens while memberChecks is null.
void FillMemberGrid(TStringGrid& grid, RcCheckData& rc, bool readBack) {
    if (rc.memberChecks == nullptr) return;
    if (readBack)
        ReadBack(grid, rc);
    else
        Fill(grid, rc);
}

// The background follows header, fixed-column, column-colour and editable rules, and the current
// member's two rows get their own highlight. Leading '#'/'*' marks are stripped and turn the font
// blue or red and bold, unless the text contains "**".
void DrawMemberGridCell(TStringGrid& grid, int col, int row, TCanvas& canvas, const TRect& rect) {
    const GridAttribute& a = ColAttrs[std::clamp(col, 0, kCols)];
    std::string text = Trim(grid.Cells(col, row));
    std::uint32_t back;
    if (row == 0)
        back = 0xC0C0FF;
    else if (col < kFixedCols)
        back = 0xE0E0E0;
    else if (a.backColor != -1)
        back = static_cast<std::uint32_t>(a.backColor);
    else
        back = a.editable ? 0xD0E0E0 : 0xB0D0D0;
    const int current = grid.Row();
    // (row-1)/2 is the member pair index, so both rows of the current member match; the header row
    // is excluded.
    if (row > 0 && (row - 1) / 2 == (current - 1) / 2 && current > 0) back = 0xA0E0E0;
    std::uint32_t font = static_cast<std::uint32_t>(a.fontColor);
    bool bold = a.bold != 0;
    // For example, "*0.512" is drawn as "0.512" in red bold, while a text holding "**" keeps its
    // marks as typed.
    if (text.find("**") == std::string::npos) {
        while (!text.empty() && (text[0] == '#' || text[0] == '*')) {
            font = text[0] == '#' ? kBlue : kRed;
            bold = true;
            text.erase(0, 1);
        }
    }
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(back);
    canvas.FillRect(rect);
    canvas.SetFontColor(font);
    TFontSpec f = canvas.Font();
    f.weight = bold ? 700 : 400;
    canvas.SetFont(f);
    canvas.SetBrushStyle(bsClear);
    // The member's name, on its outer row, is one line along the bottom.
    if (a.key == "(Name)" && row % 2 == 1) {
        const int h = std::abs(f.height);
        DrawCellText(canvas, rect.left + 6, rect.bottom - 1 - h, rect.Width() - 6, text);
    } else {
        DrawCellLines(canvas, rect, text);
    }
    // Column 0 gets a grey right edge and every other column a black one. Bottom edges are black
    // under the header and under the inner rows, and grey between a member's two rows, so each
    // member reads as one block.
    canvas.SetPenColor(col < kFixedCols - 1 ? 0xC0C0C0 : 0x000000);
    canvas.MoveTo(rect.right - 1, rect.top);
    canvas.LineTo(rect.right - 1, rect.bottom + 1);
    canvas.SetPenColor(row == 0 || row % 2 == 0 ? 0x000000 : 0xC0C0C0);
    canvas.MoveTo(rect.left, rect.bottom - 1);
    canvas.LineTo(rect.right, rect.bottom - 1);
}

// Moves from the clicked column to the nearest editable column: rightward when the click is at or
// right of the last chosen column, else leftward but not into the fixed columns; if none is
// editable, the last column is kept.
bool MemberGridSelectCell(TStringGrid& grid) {
    const int clicked = grid.Col();
    const bool right = clicked >= LastMemberGridCol;
    int found = -1;
    for (int c = clicked; right ? c < kCols : c >= kFixedCols; c += right ? 1 : -1)
        if (ColAttrs[c].editable) {
            found = c;
            break;
        }
    if (found < 0) found = LastMemberGridCol;
    const int row = grid.Row();
    {
        QuietGrid quiet(grid);
        if (found != clicked) grid.SetCol(found);
        LastMemberGridCol = found;
        // Repaint both members' rows so the highlight follows the current row.
        if ((row - 1) / 2 != (LastMemberGridRow - 1) / 2) {
            for (int r : {row, LastMemberGridRow}) {
                // First row of the pair holding row r; rows 5 and 6 both give 5.
                const int first = 2 * ((r - 1) / 2) + 1;
                for (int rr = first; rr <= first + 1 && rr < grid.RowCount(); ++rr)
                    for (int c = 2; c < grid.ColCount(); ++c) {
                        const std::string keep = grid.Cells(c, rr);
                        grid.SetCell(c, rr, keep + " ");
                        grid.SetCell(c, rr, keep);
                    }
            }
        }
    }
    // Updated only after the repaint above, which needs the previous row.
    LastMemberGridRow = row;
    // True when the chosen column's caption contains 名, which among these captions only the name
    // column's does.
    return grid.Cells(found, 0).find("名"_sj) != std::string::npos;
}

const GridAttribute& MemberGridColumnAttribute(int col) {
    // Any column outside 0..kCols is clamped into the array.
    return ColAttrs[std::clamp(col, 0, kCols)];
}
