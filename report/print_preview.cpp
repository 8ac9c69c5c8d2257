/*
 * Composes a report into the page pool and shows it as a scrolling view of two pages at a time,
 * with printing of all pages, the current page or a range. FormShow composes with PoolDeferring
 * set, so figures are kept and made as their pages are first read, and a timer then completes one
 * page per tick. RenderView turns the scroll position into a fractional page, renders each visible
 * page into one of two cached slot bitmaps at twice the view size, and downsamples them into the
 * view. The jump list rows carry body page numbers that drive scrolling and row selection. The
 * rendering_ flag keeps RenderView from running again inside itself.
 */
#include "report/print_preview.h"

#include <algorithm>
#include <cmath>

#include "model/text_helpers.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/memo.h"
#include "platform/qt/printer.h"
#include "platform/sjis_literal.h"
#include "report/page_pool.h"
#include "report/report_cover.h"
#include "report/report_template.h"

namespace {

// The recording page of a preview run: 180 x 270 mm at 10 px/mm.
constexpr int kRecordWidth = 1800;
constexpr int kRecordHeight = 2700;
// The largest view: half the recording page.
constexpr int kMaxViewWidth = 900;
// Keeps the 2:3 ratio of the recording page, which ComputeViewSize uses to derive one side of the
// view from the other.
constexpr int kMaxViewHeight = 1350;

// Also the colour PrintPages gives the framed button panel back after printing.
constexpr std::uint32_t kButtonsColour = 0xE0E0E0;
constexpr std::uint32_t kPrintingColour = 0x00FFFF;  // yellow
constexpr std::uint32_t kRowColour = 0xCAE095;
constexpr std::uint32_t kSelectedRowColour = 0xA0FF80;
constexpr std::uint32_t kChapterLineColour = 0x008000;
constexpr std::uint32_t kNoteColour = 0x0000C0;
constexpr int kPanel1Width = 360;
constexpr int kPanelBarWidth = 17;
// Band between two pages of the view, pixels.
constexpr int kPageGap = 6;

// Clamps to ±1e9 before converting, so a huge or NaN value never reaches the cast; NaN gives -1e9.
// Otherwise truncates toward zero: 2.7 gives 2, -0.5 gives 0.
int WholePart(double v) {
    if (!(v > -1e9)) return -1000000000;
    if (!(v < 1e9)) return 1000000000;
    return static_cast<int>(v);
}

}  // namespace

// --- page lists -----------------------------------------------------------

std::vector<int> PrintAllPageList(int contentsPages, int bodyPages) {
    std::vector<int> pages;
    // Page 0 is the cover; -1 marks a blank page. E.g. 2 contents and 3 body pages give 0, -1, 1,
    // 2, 3, 4, 5.
    const int last = std::max(0, contentsPages + bodyPages);
    for (int k = 0; k <= last; ++k) {
        pages.push_back(k);
        // The back of the cover stays empty, so that the contents begin on a
        // front side when printed on both sides.
        if (k == 0 && last > 0) pages.push_back(-1);
    }
    return pages;
}

std::vector<int> PrintRangePageList(int firstBodyPage, int lastBodyPage, int contentsPages,
                                    int bodyPages) {
    // Body page numbers are shifted past the contents pages, and a start below 1 reaches back to
    // the cover. E.g. range 1-999 with 2 contents and 5 body pages gives 3..7; an end before the
    // start prints the start page alone.
    const int start = std::max(0, firstBodyPage + contentsPages);
    std::vector<int> pages;
    // A range that starts after the report's last page holds no page.
    if (start > contentsPages + std::max(bodyPages, 0)) return pages;
    int end = std::min(lastBodyPage, bodyPages) + contentsPages;
    if (end < start) end = start;
    for (int k = start; k <= end; ++k) pages.push_back(k);
    return pages;
}

// --- window ---------------------------------------------------------------

TFmPriPrev::TFmPriPrev() : printer_(std::make_unique<TPrinter>()) {
    Form.SetCaption("印刷プレビュー"_sj);
    const int screenHeight = ScreenHeight();
    // Width is the screen width capped at 1280 but at least 640; height leaves 44 px of the
    // screen, at least 400.
    Form.SetBounds(0, 0, std::max(640, std::min(ScreenWidth(), 1280)),
                   std::max(400, screenHeight - 44));
    // One-pixel bitmaps never match a real view size, so RenderView renders every slot on first
    // use.
    for (CacheSlot& s : slots_) s.bitmap = std::make_unique<TBitmap>(1, 1);

    Panel1 = Form.MakeControl<TPanel>(&Form);
    Panel1->SetWidth(kPanel1Width);
    Panel1->SetAlign(alLeft);
    BuildButtons();
    LblNote = Form.MakeControl<TLabel>(Panel1, "");
    LblNote->SetFontColor(kNoteColour);
    LblNote->SetHeight(36);
    LblNote->SetAlign(alBottom);
    LblNote->SetVisible(false);
    ListJump = Form.MakeControl<TListBox>(Panel1);
    TFontSpec listFont;
    listFont.face = "ＭＳ ゴシック"_sj;
    listFont.height = 12;
    ListJump->SetFont(listFont);
    ListJump->SetItemHeight(14);
    ListJump->SetAlign(alClient);
    ListJump->OnClick = [this] { ListJumpClick(); };
    ListJump->OnDrawItem = [this](int i, TCanvas& c, const TRect& r, bool sel) {
        ListJumpDrawItem(i, c, r, sel);
    };

    Panel2 = Form.MakeControl<TPanel>(&Form);
    Panel2->SetColor(kPreviewBackground);
    Panel2->SetAlign(alClient);
    PanelBar = Form.MakeControl<TPanel>(Panel2);
    PanelBar->SetWidth(kPanelBarWidth);
    PanelBar->SetAlign(alRight);
    ScrollBar1 = Form.MakeControl<TScrollBar>(PanelBar);
    ScrollBar1->SetAlign(alClient);
    // RenderView relies on this step being one page to snap page-down clicks to a page top.
    ScrollBar1->SetLargeChange(kPreviewUnitsPerPage);
    ScrollBar1->SetSmallChange(1);
    ScrollBar1->SetPosition(0);
    // Nothing to show until a report has been composed.
    ScrollBar1->SetEnabled(false);
    ScrollBar1->OnChange = [this] { ScrollBar1Change(); };
    Image1 = Form.MakeControl<TImage>(Panel2);
    Image1->SetBounds(0, 0, kMaxViewWidth, kMaxViewHeight);
    Image1->Picture().SetSize(kMaxViewWidth, kMaxViewHeight);

    // A tick draws one page's figures (tens of ms): the window stays
    // responsive between them.
    figureTimer_.SetInterval(20);
    figureTimer_.OnTimer = [this] { FigureTimerTick(); };
    SetResizeHandler(*Panel2, [this] { Panel2Resize(); });
    SetWheelHandler(*Panel2, [this](int delta) { FormMouseWheel(delta); });
    // OnShow passes a non-null sender, so reshowing only redraws; ShowPrintPreview passes null to
    // compose.
    Form.OnShow = [this] { FormShow(this); };
}

TFmPriPrev::~TFmPriPrev() {
    // The controls' events call back into this object: silence them first.
    figureTimer_.SetEnabled(false);
    figureTimer_.OnTimer = nullptr;
    ScrollBar1->OnChange = nullptr;
    ListJump->OnClick = nullptr;
    ListJump->OnDrawItem = nullptr;
    Form.OnShow = nullptr;
}

void TFmPriPrev::BuildButtons() {
    PnlButtons = Form.MakeControl<TPanel>(Panel1);
    PnlButtons->SetHeight(176);
    PnlButtons->SetAlign(alTop);
    PnlButtons->SetColor(kButtonsColour);
    const int w = kPanel1Width - 12;

    PnlPrintAll = Form.MakeControl<TPanel>(PnlButtons);
    PnlPrintAll->SetBounds(6, 6, w, 34);
    BtnPrintAll = Form.MakeControl<TButton>(PnlPrintAll, "全てのページを印刷"_sj);
    BtnPrintAll->SetBounds(4, 4, 200, 26);
    BtnPrintAll->OnClick = [this] { BtnPrintAllClick(); };

    PnlPrintCurrent = Form.MakeControl<TPanel>(PnlButtons);
    PnlPrintCurrent->SetBounds(6, 44, w, 34);
    BtnPrintCurrent = Form.MakeControl<TButton>(PnlPrintCurrent, "現在ページの印刷"_sj);
    BtnPrintCurrent->SetBounds(4, 4, 200, 26);
    BtnPrintCurrent->OnClick = [this] { BtnPrintCurrentClick(); };

    PnlPrintHanni = Form.MakeControl<TPanel>(PnlButtons);
    PnlPrintHanni->SetBounds(6, 82, w, 62);
    BtnPrintHanni = Form.MakeControl<TButton>(PnlPrintHanni, "指定の範囲を印刷"_sj);
    BtnPrintHanni->SetBounds(4, 4, 200, 26);
    BtnPrintHanni->OnClick = [this] { BtnPrintHanniClick(); };
    Label1 = Form.MakeControl<TLabel>(PnlPrintHanni, "開始ページ"_sj);
    Label1->SetBounds(212, 8, 70, 20);
    Label2 = Form.MakeControl<TLabel>(PnlPrintHanni, "終了ページ"_sj);
    Label2->SetBounds(212, 36, 70, 20);
    EdPrintTop = Form.MakeControl<TEdit>(PnlPrintHanni, "   1");
    EdPrintTop->SetBounds(284, 6, 52, 24);
    EdPrintEnd = Form.MakeControl<TEdit>(PnlPrintHanni, " 999");
    EdPrintEnd->SetBounds(284, 34, 52, 24);
    for (TEdit* e : {EdPrintTop, EdPrintEnd}) {
        e->Tag = 40;  // four digits, no decimals
        // Enter is routed through EditKeyPress; the cleared key is discarded here.
        e->OnEnterKey = [this, e] {
            char key = '\r';
            EditKeyPress(*e, key);
        };
        e->OnExit = [this, e] { EditExit(*e); };
    }

    // Checked fits a whole page to the panel's height; unchecked fits the page's width.
    ckPageDisp = Form.MakeControl<TCheckBox>(PnlButtons, "ページ単位の表示"_sj, true);
    ckPageDisp->SetBounds(10, 150, 200, 22);
    ckPageDisp->OnClick = [this] { ckPageDispClick(); };
}

void TFmPriPrev::FormShow(const void* sender) {
    // Redraw only: the pool still holds the report composed last time.
    if (sender) {
        InvalidateSlots(kSlotInvalid);
        RenderView();
        return;
    }
    {
        TWaitCursor wait;
        BeginPreview(kRecordWidth, kRecordHeight);
        // The figures are drawn as their pages are first shown or printed:
        // the first page shows without waiting for every figure's values.
        // Off again however the composing ends, an exception included.
        struct Deferring {
            Deferring() { PoolDeferring = true; }
            ~Deferring() { PoolDeferring = false; }
        };
        {
            const Deferring deferring;
            // Uses Compose when set, else the default report; a negative count becomes 0. The
            // deferring scope closes before the contents pages are built, so those are drawn at
            // once.
            bodyPages_ = std::max(0, Compose ? Compose() : BuildCalculationReport());
        }
        contentsPages_ = BuildContentsPages(this);
    }
    // The timer runs only while drawings are kept, to make them between user actions.
    figureTimer_.SetEnabled(PoolPendingDrawings() > 0);
    ShowNotes();
    // The pool now holds another report: nothing cached may be shown again.
    InvalidateSlots(kSlotInvalid);
    ScrollBar1->SetEnabled(true);
    // Lets the last page scroll up to 0.7 page past its top; e.g. 7 pages at 20 units per page
    // give 154. A position kept from a longer report is pulled back without rendering.
    const int maximum = WholePart((contentsPages_ + bodyPages_ + 0.7) * kPreviewUnitsPerPage);
    if (ScrollBar1->Position() > maximum) SetScrollPosition(maximum);
    const bool wasVisible = Form.Visible();
    Form.Show();
    // An already visible window is redrawn and focused through Panel2Resize; otherwise it is
    // rendered here.
    if (wasVisible)
        Panel2Resize();
    else
        RenderView();
}

void TFmPriPrev::FigureTimerTick() {
    // A closed preview composes afresh when it opens again.
    if (!Form.Visible() || !PoolCompleteNextPage()) figureTimer_.SetEnabled(false);
}

void TFmPriPrev::ShowNotes() {
    std::string note = PreviewNoteText[0];
    // The second note goes on its own line only when both are set; with both empty the label is
    // hidden.
    if (!PreviewNoteText[1].empty()) note += (note.empty() ? "" : "\n") + PreviewNoteText[1];
    LblNote->SetCaption(note);
    LblNote->SetVisible(!note.empty());
}

void TFmPriPrev::InvalidateSlots(int mark) {
    // RenderView re-renders a slot whose page differs from the one it needs, so writing a mark
    // over every slot forces fresh renderings.
    for (CacheSlot& s : slots_) s.page = mark;
}

void TFmPriPrev::SetScrollPosition(int position) {
    // The position changes with rendering_ held, so the OnChange call to RenderView returns at
    // once; the old value is restored so an outer guard stays in force.
    const bool was = rendering_;
    rendering_ = true;
    ScrollBar1->SetPosition(position);
    rendering_ = was;
}

void TFmPriPrev::ScrollBar1Change() { RenderView(); }

void TFmPriPrev::Panel2Resize() {
    InvalidateSlots(kSlotInvalid);
    RenderView();
    if (Form.Visible()) ScrollBar1->SetFocus();
}

void TFmPriPrev::ckPageDispClick() {
    InvalidateSlots(kSlotModeChanged);
    RenderView();
    if (Form.Visible()) ScrollBar1->SetFocus();
}

void TFmPriPrev::DispPageRefresh() {
    InvalidateSlots(kSlotModeChanged);
    RenderView();
}

void TFmPriPrev::FormMouseWheel(int wheelDelta) {
    // One unit per wheel event whatever the delta; a zero or negative delta scrolls toward later
    // pages.
    ScrollBar1->SetPosition(ScrollBar1->Position() + (wheelDelta <= 0 ? 1 : -1));
}

void TFmPriPrev::ComputeViewSize(int& viewWidth, int& viewHeight) const {
    if (ckPageDisp->Checked()) {
        // E.g. a 1000-px panel gives a 999-px height and a width of (1000*900-900)/1350 = 666.
        const int h = std::min(Panel2->Height(), kMaxViewHeight);
        viewHeight = h - 1;
        viewWidth = (h * kMaxViewWidth - kMaxViewWidth) / kMaxViewHeight;
    } else {
        const int w = std::min(Panel2->Width(), kMaxViewWidth);
        viewWidth = w;
        // E.g. a 600-px width gives a height of 900.
        viewHeight = w * kMaxViewHeight / kMaxViewWidth;
    }
    const int available = Panel2->Width() - PanelBar->Width();
    // Leaves 8 px beside the scroll bar; in a narrow window this overrides the ratio set above.
    viewWidth = std::min(viewWidth, available - 8);
    // A window shrunk to nothing still gets a view of a few pixels.
    viewWidth = std::max(viewWidth, 2);
    viewHeight = std::max(viewHeight, 2);
}

void TFmPriPrev::RenderSlot(int slot, int page, int width, int height) {
    CacheSlot& s = slots_[slot];
    s.page = page;
    s.bitmap->SetSize(width, height);
    RenderPreviewPage(*s.bitmap, page, kRecordWidth, kRecordHeight, kPreviewBackground);
    TCanvas& c = s.bitmap->Canvas();
    c.SetBrushStyle(bsSolid);
    c.SetBrushColor(0x000000);
    // The frame's top sits 2/270 of the height down: 7 px on a 998-px rendering.
    c.FrameRect(TRect{0, height * 2 / 270, width - 1, height - 1});
    c.Flush();
    ++renderCount_;
}

void TFmPriPrev::RenderView() {
    // Nothing to show before a report is composed, and no nesting through SetPosition's OnChange.
    if (!ScrollBar1->Enabled() || rendering_) return;
    rendering_ = true;
    int vw = 0, vh = 0;
    ComputeViewSize(vw, vh);
    TBitmap& view = Image1->Picture();
    view.SetSize(vw, vh);
    const int available = Panel2->Width() - PanelBar->Width();
    Image1->SetBounds(std::max(0, (available - vw) / 2), 0, vw, vh);

    // A page-down click lands on the top of a page.
    int position = ScrollBar1->Position();
    const int large = ScrollBar1->LargeChange();
    // Only an exact one-step jump from the last position is snapped: previous 35, large 20,
    // position 55 becomes 40.
    if (position == previousPosition_ + large) {
        position -= position % large;
        ScrollBar1->SetPosition(position);
    }
    // Twenty scroll units per page: position 50 gives 2.5, so page 2 is at the top.
    const double pages = position * 0.05;
    const int first = WholePart(pages);
    previousPosition_ = position;

    // A page moved by one keeps its rendering.
    if (std::abs(first - slots_[0].page) == 1) std::swap(slots_[0], slots_[1]);

    const int rw = 2 * vw;
    const int rh = 2 * vh - 2;
    view.Canvas().SetBrushStyle(bsSolid);
    view.Canvas().SetBrushColor(kPreviewBackground);
    view.Canvas().FillRect(TRect{0, 0, vw, vh});
    view.Canvas().Flush();
    int secondOffset = vh;
    for (int i = 0; i < 2; ++i) {
        CacheSlot& s = slots_[i];
        // A slot is reused only when its size and page both match; otherwise it is rendered again.
        if (s.bitmap->Width() != rw || s.bitmap->Height() != rh || s.page != first + i)
            RenderSlot(i, first + i, rw, rh);
        // E.g. pages 2.5 with a 1000-px view put page 2 at -500 and page 3 at 500.
        const int offset = WholePart((first + i - pages) * vh);
        if (i == 1) secondOffset = offset;
        DownsampleBitmap2x(view, *s.bitmap, offset);
    }
    const bool fraction = pages != first;
    // The gap is drawn where the second page begins, or at the top when a page fills the view
    // exactly.
    const int bandTop = fraction ? secondOffset : 0;
    view.Canvas().SetBrushColor(kPreviewBackground);
    view.Canvas().FillRect(TRect{0, bandTop, vw, bandTop + kPageGap});
    view.Canvas().Flush();
    Image1->Repaint();

    const int lastPage = contentsPages_ + bodyPages_;
    ScrollBar1->SetMax(WholePart((lastPage + 0.7) * kPreviewUnitsPerPage));
    // The second page counts as current once its top is above the middle of the panel; the result
    // is capped at the last page.
    const int second = secondOffset < Panel2->Height() / 2 ? 1 : 0;
    currentPage_ = WholePart(std::min(pages + second, static_cast<double>(lastPage)));
    BtnPrintCurrent->SetCaption(
        FormatStr("現在ページ(%d)の印刷"_sj.c_str(), currentPage_ - contentsPages_));
    SelectJumpRow(position);
    rendering_ = false;
}

// Selects the last row whose page starts at or before the position, 0.45 page early: a row at body
// page 3 after 2 contents pages selects from WholePart(4.55*20) = 91.
void TFmPriPrev::SelectJumpRow(int position) {
    int row = -1;
    for (int i = 0; i < ListJump->Count(); ++i)
        if (WholePart((ListJump->ItemData(i) + contentsPages_ - 0.45) * kPreviewUnitsPerPage) <=
            position)
            row = i;
    ListJump->SetItemIndex(row);
    ListJump->RepaintItems();
}

void TFmPriPrev::ListJumpClick() {
    const int row = ListJump->ItemIndex();
    if (row < 0) return;
    // The row's value is kept beside its text: a heading longer than its
    // columns cannot shift it.
    const int units = WholePart((ListJump->ItemData(row) + contentsPages_) * kPreviewUnitsPerPage);
    // Clearing the lowest bit rounds the position down to an even unit: 101 becomes 100.
    ScrollBar1->SetPosition(std::max(0, units & ~1));
    if (Form.Visible()) ScrollBar1->SetFocus();
}

void TFmPriPrev::ListJumpDrawItem(int index, TCanvas& canvas, const TRect& rect, bool selected) {
    const std::string& text = ListJump->Item(index);
    // Chapter rows begin with a whole number ("2. ...").
    const int tenths = WholePart(TextToDouble(text) * 10 + 0.1);
    const bool chapter = tenths != 0 && tenths % 10 == 0;
    const std::uint32_t back = selected ? kSelectedRowColour : kRowColour;
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(back);
    canvas.FillRect(rect);
    canvas.SetPenStyle(psSolid);
    canvas.SetPenWidth(1);
    // Other rows draw the line in their own background colour, so only chapters show a dividing
    // line.
    canvas.SetPenColor(chapter ? kChapterLineColour : back);
    canvas.MoveTo(rect.left, rect.top);
    canvas.LineTo(rect.right, rect.top);
    TFontSpec font = ListJump->Font();
    font.weight = chapter ? 700 : 400;
    canvas.SetFont(font);
    canvas.SetFontColor(0x000000);
    canvas.SetBrushStyle(bsClear);
    canvas.TextOut(rect.left + 1, rect.top + 2, text);
}

void TFmPriPrev::EditKeyPress(TEdit& edit, char& key) {
    if (key != '\r') return;
    key = 0;
    // The start page's next control is the end page; after the end page
    // the view takes the keys.
    if (&edit == EdPrintTop)
        EdPrintEnd->SetFocus();
    else
        ScrollBar1->SetFocus();
}

// Reformats the text by the edit's Tag when focus leaves it.
void TFmPriPrev::EditExit(TEdit& edit) { edit.SetText(FormatTextByTag(edit.Text(), edit.Tag)); }

// --- jump list interface --------------------------------------------------

int TFmPriPrev::TopIndex() const { return ListJump->TopIndex(); }
void TFmPriPrev::SetTopIndex(int index) { ListJump->SetTopIndex(index); }
void TFmPriPrev::Clear() { ListJump->Clear(); }
// The value is stored beside the row's text as its item data, which SelectJumpRow and
// ListJumpClick read.
void TFmPriPrev::AddRow(const std::string& row, double value) { ListJump->AddItem(row, value); }

// --- printing -------------------------------------------------------------

void TFmPriPrev::PrintPages(TPanel& framed, const std::vector<int>& pages) {
    // The panel stays highlighted until the end, whether the dialog is cancelled, the list is
    // empty or printing fails.
    framed.SetColor(kPrintingColour);
    framed.Repaint();
    // Afterwards holds the pages actually sent, blanks included as -1; it stays empty when nothing
    // was printed.
    lastPrinted_.clear();
    if (!pages.empty() && PrintDialogExecute(*printer_)) {
        TWaitCursor wait;
        if (!printer_->BeginDoc(ReportCoverLines.title)) {
            ShowMessage(printer_->ErrorText().empty()
                            ? "プリンタを開けませんでした。"_sj
                            : "印刷できません.\n"_sj + printer_->ErrorText());
        } else {
            for (std::size_t i = 0; i < pages.size(); ++i) {
                // A blank (negative) entry still starts its own sheet but draws nothing on it.
                if (i > 0) printer_->NewPage();
                if (pages[i] >= 0)
                    RenderPreviewPage(*printer_, pages[i], kRecordWidth, kRecordHeight, 0xFFFFFF);
                lastPrinted_.push_back(pages[i]);
            }
            // A document that could not be ended is said so: a PDF file
            // then keeps what it held before.
            if (!printer_->EndDoc()) ShowMessage("印刷できません.\n"_sj + printer_->ErrorText());
        }
    }
    framed.SetColor(kButtonsColour);
}

void TFmPriPrev::BtnPrintAllClick() {
    PrintPages(*PnlPrintAll, PrintAllPageList(contentsPages_, bodyPages_));
}

// Prints the page RenderView last judged current.
void TFmPriPrev::BtnPrintCurrentClick() { PrintPages(*PnlPrintCurrent, {currentPage_}); }

void TFmPriPrev::BtnPrintHanniClick() {
    // The edits hold body page numbers; PrintRangePageList shifts them past the contents pages.
    const int first = TextToInt(EdPrintTop->Text()), last = TextToInt(EdPrintEnd->Text());
    const std::vector<int> pages = PrintRangePageList(first, last, contentsPages_, bodyPages_);
    if (pages.empty()) {
        const std::string& text =
            "指定の範囲 (%d - %d ページ) は計算書にありません.\n計算書は %d ページまでです."_sj;
        ShowMessage(FormatStr(text.c_str(), first, last, bodyPages_));
        return;
    }
    PrintPages(*PnlPrintHanni, pages);
}

// --- entry points ---------------------------------------------------------

namespace {
TFmPriPrev* previewWindow = nullptr;
}

TFmPriPrev& FmPriPrev() {
    // Created on first use and never deleted.
    if (!previewWindow) previewWindow = new TFmPriPrev;  // lives for the run
    return *previewWindow;
}

void ShowPrintPreview() { FmPriPrev().FormShow(nullptr); }

// Nothing to do once every kept drawing has been made or dropped.
void FinishPreviewFigures() {
    if (PoolPendingDrawings() == 0) return;
    // A closed preview composes its report afresh when it opens again: the
    // figures it never showed are not drawn for nothing.
    if (previewWindow && previewWindow->Form.Visible())
        PoolCompleteAll();
    else
        PoolDropDeferred();
}

void HidePrintPreview() {
    // Only a window that exists and is showing is hidden.
    if (previewWindow && previewWindow->Form.Visible()) HideForm(previewWindow->Form);
}
