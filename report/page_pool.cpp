/*
 * Records drawing calls into per-page word buffers while PoolRecording is set; otherwise it draws
 * them straight onto the canvas given. A recorded page can be replayed at any size onto a bitmap
 * or printer. Each record is an opcode word, then a size word counting the whole record, then
 * payload words holding float bits or integers. PagePool.current picks the page that records go
 * to; numbers past the pool drop records and flag overflow. Drawings deferred with
 * PoolDeferRecords are spliced in at their recorded offset before any replay, dump, text read or
 * size query, since each of these completes pending drawings first.
 */
#include "report/page_pool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "model/numeric.h"
#include "platform/qt/picture_file.h"
#include "platform/sjis_literal.h"
#include "platform/sysutils.h"

PagePoolData PagePool;
// While true, drawing calls add records to the current page. Moves, lines, text and polygons then
// skip the live canvas, while pens, brushes, fonts, ellipses and arcs still reach it.
bool PoolRecording = false;
// Cleared while deferred drawings run in PoolCompletePage, then restored.
bool PoolDeferring = false;

namespace {

// Device coordinates beyond a million pixels are off any page; the clamp
// keeps far zooms and damaged records from overflowing an int.
constexpr double kMaxDevice = 1.0e6;
// 256 MB of records on one page is far beyond any report page (a full page
// of text is about 50,000 words).
constexpr long kMaxPageWords = 64L * 1024 * 1024;

// Truncates toward zero after the clamp. Callers add 0.1 first, so a float just under a whole
// pixel, such as 4.95, still lands on 5.
int ToDevInt(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -kMaxDevice, kMaxDevice));
}

// Floats travel in records as their raw 32-bit pattern, copied rather than converted, so BitsFloat
// gives back the same float.
std::uint32_t FloatBits(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

float BitsFloat(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// Null when the page number is outside the pool, which is how pages past the end record nothing.
PoolPage* CurrentPage() {
    const int n = PagePool.current;
    if (n < 0 || n >= kPoolPageCount) return nullptr;
    return &PagePool.pages[n];
}

// Adds a record with the given opcode and payload words; nothing when the
// pool is not recording into a valid page.
void Record(std::uint32_t op, const std::uint32_t* payload, int words) {
    // PoolAddRecord supplies the zeroed header words and the size, so only the opcode is set here.
    // A null result (no page, or overflow) drops the record.
    std::uint32_t* r = PoolAddRecord(words * 4);
    if (!r) return;
    r[0] = kPoolOpcodeBase | op;
    std::memcpy(r + 2, payload, static_cast<std::size_t>(words) * 4);
}

void RecordFloats(std::uint32_t op, std::initializer_list<float> values) {
    // At most 8 values fit; every caller here passes 8 or fewer.
    std::uint32_t words[8];
    int n = 0;
    for (float v : values) words[n++] = FloatBits(v);
    Record(op, words, n);
}

void RecordInts(std::uint32_t op, std::initializer_list<std::int32_t> values) {
    std::uint32_t words[8];
    int n = 0;
    for (std::int32_t v : values) words[n++] = static_cast<std::uint32_t>(v);
    Record(op, words, n);
}

// A lone blank, in either of the two forms tested, is neither recorded nor drawn.
bool IsLoneBlank(const std::string& text) { return text == " " || text == "　"_sj; }

// A drawing kept for its page: the word at which its records go.
struct PendingDrawing {
    // Word index in the page at the time of deferral; the drawing's records are inserted there,
    // ahead of anything recorded after it.
    std::size_t offset = 0;
    std::function<void()> draw;
};

// One list per page in deferral order; pendingCount is their total, so the completing loops can
// stop early.
std::vector<PendingDrawing> pending[kPoolPageCount];
int pendingCount = 0;

void DropPending(int n) {
    // Forgets a page's deferred drawings without running them.
    pendingCount -= static_cast<int>(pending[n].size());
    pending[n].clear();
}

// Appends words to the current page as they are (records already made).
void AppendWords(const std::uint32_t* words, std::size_t count) {
    PoolPage* page = CurrentPage();
    if (!page || count == 0) return;
    // Grows the buffer first, then copies words that already form whole records and advances used.
    PoolReserve(static_cast<int>(count));
    std::memcpy(page->buffer.data() + page->used, words, count * 4);
    page->used += static_cast<std::int32_t>(count);
}

}  // namespace

// ---------------------------------------------------------------------------
// Deferred drawings

void PoolDeferRecords(std::function<void()> draw) {
    // The current used count becomes the insertion point. With no valid page or an empty function,
    // nothing is kept and the drawing never runs.
    PoolPage* page = CurrentPage();
    if (!page || !draw) return;
    pending[PagePool.current].push_back({static_cast<std::size_t>(page->used), std::move(draw)});
    ++pendingCount;
}

// Rebuilds the page: the words laid so far are copied aside, used is reset, and each drawing
// records its output at its offset between the copied spans. Example: 100 words with a drawing
// deferred at word 40 become words 0-39, then the drawing's records, then words 40-99.
void PoolCompletePage(int n) {
    if (n < 0 || n >= kPoolPageCount || pending[n].empty()) return;
    std::vector<PendingDrawing> items;
    // The list is swapped out first, so drawings that defer again while running go into a fresh
    // list rather than this loop.
    items.swap(pending[n]);
    pendingCount -= static_cast<int>(items.size());
    PoolPage& page = PagePool.pages[n];
    const std::vector<std::uint32_t> laid(page.buffer.begin(), page.buffer.begin() + page.used);
    const std::int32_t current = PagePool.current;
    // Page, recording and deferring are forced for the run and restored at the end, so pages can
    // be completed while recording is off or another page is current.
    const bool recording = PoolRecording, deferring = PoolDeferring;
    PagePool.current = n;
    PoolRecording = true;
    PoolDeferring = false;
    page.used = 0;
    std::size_t from = 0;
    for (PendingDrawing& item : items) {
        AppendWords(laid.data() + from, item.offset - from);
        from = item.offset;
        item.draw();
        // A drawing may change the current page; it is put back before the next span is copied.
        PagePool.current = n;
    }
    AppendWords(laid.data() + from, laid.size() - from);
    PagePool.current = current;
    PoolRecording = recording;
    PoolDeferring = deferring;
}

void PoolCompleteAll() {
    // Stops as soon as no drawing remains on any page.
    for (int n = 0; n < kPoolPageCount && pendingCount > 0; ++n) PoolCompletePage(n);
}

// Completes only the lowest page with pending drawings and reports whether there was one, so a
// caller can spread the work over several calls.
bool PoolCompleteNextPage() {
    for (int n = 0; n < kPoolPageCount && pendingCount > 0; ++n)
        if (!pending[n].empty()) {
            PoolCompletePage(n);
            return true;
        }
    return false;
}

int PoolPendingDrawings() { return pendingCount; }

void PoolDropDeferred() {
    for (int n = 0; n < kPoolPageCount; ++n) DropPending(n);
}

// ---------------------------------------------------------------------------
// Pool management

void PoolReserve(int words) {
    PoolPage* page = CurrentPage();
    if (!page || words <= 0) return;
    // Grows only when used + words passes capacity, and then by that need plus 1024 spare words:
    // 5000 used of 5000 and a 3-word request make capacity 6027.
    if (static_cast<long>(page->used) + words > page->capacity) {
        page->capacity = page->capacity + words + 1024;
        page->buffer.resize(static_cast<std::size_t>(page->capacity));
    }
}

std::uint32_t* PoolAddRecord(int bytes) {
    PoolPage* page = CurrentPage();
    // Negative sizes, sizes above 16 MB and calls without a valid page are refused.
    if (!page || bytes < 0 || bytes > (1 << 24)) return nullptr;
    // Bytes round up to whole words, plus two header words: 3 bytes take 3 words and 36 bytes take
    // 11.
    const int words = (bytes + 3) / 4 + 2;
    if (static_cast<long>(page->used) + words > kMaxPageWords) {
        // A runaway drawing: the page keeps what it has and the pool says it
        // was cut, like a report that ran past its last page.
        PagePool.overflowed = true;
        return nullptr;
    }
    PoolReserve(words);
    std::uint32_t* r = page->buffer.data() + page->used;
    // The zero-fill leaves unset payload words zero and ends text and file names with a NUL.
    std::fill(r, r + words, 0u);
    // Word 1 holds the record's full length, header included, so ReadRecord can step from record
    // to record.
    r[1] = static_cast<std::uint32_t>(words);
    page->used += words;
    return r;
}

// Empties every page but keeps its buffer and capacity. A current page number outside the pool
// goes back to 0; any other stays selected.
void PoolClear() {
    PoolDropDeferred();
    PagePool.highest = 0;
    for (PoolPage& p : PagePool.pages) p.used = 0;
    PagePool.overflowed = false;
    if (PagePool.current >= kPoolPageCount) PagePool.current = 0;
}

// Selecting a page starts it empty and drops its deferred drawings. A number past the pool flags
// overflow and is capped at INT_MAX / 2, so PoolNextPage's + 1 cannot overflow; records then go
// nowhere.
void PoolSelectPage(int n) {
    if (n < 0) return;
    if (n >= kPoolPageCount) {
        PagePool.current = std::min(n, INT_MAX / 2);
        PagePool.overflowed = true;
        return;
    }
    PagePool.current = n;
    PagePool.pages[n].used = 0;
    DropPending(n);
    if (PagePool.highest < n) PagePool.highest = n;
}

// Unlike PoolSelectPage, this keeps the page's records and deferred drawings, so further records
// append to them.
void PoolReturnToPage(int n) {
    if (n < 0 || n >= kPoolPageCount) return;
    PagePool.current = n;
    if (PagePool.highest < n) PagePool.highest = n;
}

int PoolNextPage() {
    // Returns the new number even when it lies past the pool.
    PoolSelectPage(PagePool.current + 1);
    return PagePool.current;
}

int PoolLastPage() { return PagePool.highest; }
int PoolCurrentPage() { return PagePool.current; }

long PoolSize() {
    // Deferred drawings are completed first so the size includes them. The result is in bytes over
    // pages 0 to highest.
    PoolCompleteAll();
    long total = 0;
    for (int i = 0; i <= PagePool.highest && i < kPoolPageCount; ++i)
        total += 4L * PagePool.pages[i].used;
    return total;
}

bool PoolOverflowed() { return PagePool.overflowed; }

// ---------------------------------------------------------------------------
// Drawing operations

void PoolSetFont(TCanvas* canvas, int heightPx, int widthPx, int angleTenths, int style) {
    // Sets the live font and records it too. The record keeps pixel sizes from recording time,
    // which replay rescales.
    if (canvas) CreateFontByFace(canvas, heightPx, widthPx, angleTenths, style);
    if (PoolRecording) RecordInts(kOpFont, {heightPx, widthPx, angleTenths, style});
}

void PoolSetFontColor(TCanvas* canvas, std::uint32_t colour) {
    if (canvas) canvas->SetFontColor(colour);
    if (PoolRecording) RecordInts(kOpFontColor, {static_cast<std::int32_t>(colour)});
}

void PoolTextOut(TCanvas* canvas, float x, float y, const std::string& text) {
    // Only the first two bytes are recorded, and the zero rest of the third word ends them. Live
    // drawing passes the whole string.
    if (text.empty() || IsLoneBlank(text)) return;
    if (PoolRecording) {
        // One character: one or two bytes, then a NUL.
        std::uint32_t words[3] = {FloatBits(x), FloatBits(y), 0};
        std::memcpy(&words[2], text.data(), std::min<std::size_t>(text.size(), 2));
        Record(kOpText, words, 3);
    } else if (canvas) {
        canvas->TextOut(ToDevInt(x + 0.1), ToDevInt(y + 0.1), text);
    }
}

void PoolSetPenColor(TCanvas* canvas, std::uint32_t colour) {
    if (canvas) canvas->SetPenColor(colour);
    if (PoolRecording) RecordInts(kOpPenColor, {static_cast<std::int32_t>(colour)});
}

void PoolSetPenWidth(TCanvas* canvas, float width) {
    // The canvas gets whole pixels while the record keeps the float, so replay can scale
    // fractional widths.
    if (canvas) canvas->SetPenWidth(ToDevInt(width));
    if (PoolRecording) RecordFloats(kOpPenWidth, {width});
}

void PoolSetPenStyle(TCanvas* canvas, int style) {
    // Only the low byte of a style is used, live and recorded alike.
    if (canvas) canvas->SetPenStyle(style & 0xFF);
    if (PoolRecording) RecordInts(kOpPenStyle, {style & 0xFF});
}

void PoolSetBrushColor(TCanvas* canvas, std::uint32_t colour) {
    if (canvas) canvas->SetBrushColor(colour);
    if (PoolRecording) RecordInts(kOpBrushColor, {static_cast<std::int32_t>(colour)});
}

void PoolSetBrushStyle(TCanvas* canvas, int style) {
    if (canvas) canvas->SetBrushStyle(style & 0xFF);
    if (PoolRecording) RecordInts(kOpBrushStyle, {style & 0xFF});
}

void PoolMoveTo(TCanvas* canvas, float x, float y) {
    // Records or draws, never both, so a recorded move leaves the live canvas's current point
    // alone.
    if (PoolRecording)
        RecordFloats(kOpMoveTo, {x, y});
    else if (canvas)
        canvas->MoveTo(ToDevInt(x + 0.1), ToDevInt(y + 0.1));
}

void PoolLineTo(TCanvas* canvas, float x, float y) {
    if (PoolRecording)
        RecordFloats(kOpLineTo, {x, y});
    else if (canvas)
        canvas->LineTo(ToDevInt(x + 0.1), ToDevInt(y + 0.1));
}

void PoolEllipse(TCanvas* canvas, float x1, float y1, float x2, float y2) {
    // Ellipses and arcs are drawn live and recorded at once.
    if (canvas)
        canvas->Ellipse(ToDevInt(x1 + 0.1), ToDevInt(y1 + 0.1), ToDevInt(x2 + 0.1),
                        ToDevInt(y2 + 0.1));
    if (PoolRecording) RecordFloats(kOpEllipse, {x1, y1, x2, y2});
}

void PoolArc(TCanvas* canvas, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
             float y4) {
    if (canvas)
        canvas->Arc(ToDevInt(x1), ToDevInt(y1), ToDevInt(x2), ToDevInt(y2), ToDevInt(x3),
                    ToDevInt(y3), ToDevInt(x4), ToDevInt(y4));
    if (PoolRecording) RecordFloats(kOpArc, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void PoolPolygon(TCanvas* canvas, const TPoint* points, int lastIndex) {
    // The last index is stored as a float in the first payload word, followed by x, y float pairs.
    // Example: four points take 4 + 32 bytes, 11 words in all.
    if (!points || lastIndex < 0) return;
    if (!PoolRecording) {
        if (canvas) canvas->Polygon(points, lastIndex + 1);
        return;
    }
    const int count = lastIndex + 1;
    std::uint32_t* r = PoolAddRecord(4 + 8 * count);
    if (!r) return;
    r[0] = kPoolOpcodeBase | kOpPolygon;
    r[2] = FloatBits(static_cast<float>(lastIndex));
    for (int i = 0; i < count; ++i) {
        r[3 + 2 * i] = FloatBits(static_cast<float>(points[i].x));
        r[4 + 2 * i] = FloatBits(static_cast<float>(points[i].y));
    }
}

void PoolFrameRect(TCanvas* canvas, const TRect& rect) {
    // Frames and fills reach only the live canvas; no record is made for them.
    if (canvas) canvas->FrameRect(rect);
}

void PoolFillRect(TCanvas* canvas, const TRect& rect) {
    if (canvas) canvas->FillRect(rect);
}

// ---------------------------------------------------------------------------
// Fonts and pictures

TFontSpec FontSpecByFace(int height, int width, int angle, int style) {
    // Angles in tenths of a degree are brought into 0 to 3600: 4500 becomes 900 and -900 becomes
    // 2700, while 3600 itself is kept.
    if (angle > 3600) angle %= 3600;
    if (angle < 0) angle = angle % 3600 + 3600;
    TFontSpec f;
    f.height = height;
    f.width = width;
    f.escapement = angle;
    // Bit 0x10 makes the weight bold and bit 0x20 italic. The face comes from the full style
    // value: 1 to 4 name one face each, and any other value gets the default.
    f.weight = (style & 0x10) ? 700 : 400;
    f.italic = (style & 0x20) != 0;
    switch (style) {
        case 1:
            f.face = "ＭＳ 明朝"_sj;
            break;
        case 2:
            f.face = "ＭＳ Ｐゴシック"_sj;
            break;
        case 3:
            f.face = "ＭＳ Ｐ明朝"_sj;
            break;
        case 4:
            f.face = "メイリオ"_sj;
            break;
        default:
            f.face = "ＭＳ ゴシック"_sj;
            break;
    }
    return f;
}

void CreateFontByFace(TCanvas* canvas, int height, int width, int angle, int style) {
    if (canvas) canvas->SetFont(FontSpecByFace(height, width, angle, style));
}

bool LoadPictureFile(TBitmap& bitmap, const std::string& path) {
    // A missing file fails. JPEG and BMP are loaded by extension, whatever its case; any other
    // extension counts as loaded and leaves the bitmap as it was.
    if (!FileExists(path)) return false;
    const std::string ext = UpperCase(ExtractFileExt(path));
    if (ext == ".JPG" || ext == ".JPEG") return DecodeJpegFile(path, bitmap);
    if (ext == ".BMP") return bitmap.LoadFromFile(path);
    return true;
}

bool DrawPictureFile(TCanvas* canvas, const TRect& rect, const std::string& path) {
    if (PoolRecording) {
        // The path is cut to 4000 bytes. The record holds the rectangle as four floats, then the
        // name, ended by the zero-fill.
        const std::size_t nameBytes = std::min<std::size_t>(path.size(), 4000);
        std::uint32_t* r = PoolAddRecord(static_cast<int>(16 + nameBytes + 1));
        if (r) {
            r[0] = kPoolOpcodeBase | kOpPicture;
            r[2] = FloatBits(static_cast<float>(rect.left));
            r[3] = FloatBits(static_cast<float>(rect.top));
            r[4] = FloatBits(static_cast<float>(rect.right));
            r[5] = FloatBits(static_cast<float>(rect.bottom));
            std::memcpy(r + 6, path.data(), nameBytes);
        }
        // A damaged picture is told apart from a good one now, so that the
        // caller can show its missing-file notice in the page.
        TBitmap probe;
        return LoadPictureFile(probe, path);
    }
    TBitmap picture;
    const bool ok = LoadPictureFile(picture, path);
    if (canvas) canvas->StretchDraw(rect, picture);
    return ok;
}

// ---------------------------------------------------------------------------
// Replay

namespace {

// One record of a page, checked against the page's bounds.
struct RecordView {
    std::uint32_t op = 0;
    const std::uint32_t* payload = nullptr;
    int words = 0;  // payload words
};

// Reads the record at pos; false at the end of the page or for a damaged
// record (wrong opcode prefix, size below 2 or past the used words).
bool ReadRecord(const PoolPage& page, int& pos, RecordView& rec) {
    // A page whose used count exceeds its buffer is not read at all.
    if (pos < 0 || pos + 2 > page.used || page.used > static_cast<int>(page.buffer.size()))
        return false;
    const std::uint32_t head = page.buffer[static_cast<std::size_t>(pos)];
    const std::uint32_t size = page.buffer[static_cast<std::size_t>(pos) + 1];
    if ((head & 0xFFFFFF00u) != kPoolOpcodeBase) return false;
    // The size must cover its own header and stay within the used words; pos then moves past the
    // whole record.
    if (size < 2 || size > static_cast<std::uint32_t>(page.used - pos)) return false;
    rec.op = head & 0xFF;
    rec.payload = page.buffer.data() + pos + 2;
    rec.words = static_cast<int>(size) - 2;
    pos += static_cast<int>(size);
    return true;
}

// Payload words an opcode needs at least; -1 for opcodes we do not know.
int MinimumWords(std::uint32_t op) {
    // Replay, dump and text extraction all stop at an unknown opcode or at a record shorter than
    // this.
    switch (op) {
        case kOpFont:
            return 4;
        case kOpFontColor:
        case kOpPenColor:
        case kOpPenWidth:
        case kOpPenStyle:
        case kOpBrushColor:
        case kOpBrushStyle:
            return 1;
        case kOpText:
            return 3;
        case kOpMoveTo:
        case kOpLineTo:
            return 2;
        case kOpEllipse:
            return 4;
        case kOpArc:
            return 8;
        case kOpPolygon:
            return 1;
        case kOpPicture:
            return 5;
        default:
            return -1;
    }
}

// Points of a polygon record; -1 when the stored count does not fit it.
int PolygonPoints(const RecordView& rec) {
    // The stored float is the last index. It must be finite and within 0 to 1e6, and 1 + 2 * count
    // words must be present: 3.0 with 9 payload words gives 4 points.
    const float n = BitsFloat(rec.payload[0]);
    if (!std::isfinite(n) || n < 0.0f || n > 1.0e6f) return -1;
    const int count = static_cast<int>(n) + 1;
    if (1 + 2 * count > rec.words) return -1;
    return count;
}

std::string TextOfRecord(const RecordView& rec) {
    // Five bytes with the last one zero, so strnlen stops within the four bytes of payload word 2.
    char bytes[5] = {};
    std::memcpy(bytes, &rec.payload[2], 4);
    return std::string(bytes, strnlen(bytes, 4));
}

std::string NameOfRecord(const RecordView& rec) {
    // The name starts after the four rectangle words, and strnlen bounds it to the remaining
    // words. This needs at least five payload words, which MinimumWords requires before any caller
    // gets here.
    const char* p = reinterpret_cast<const char*>(rec.payload + 4);
    return std::string(p, strnlen(p, static_cast<std::size_t>(rec.words - 4) * 4));
}

struct ReplayMap {
    // Maps recorded device pixels to target pixels by scales sx, sy and offsets ox, oy. Pen widths
    // map through (width + penAdd) * penScale.
    double sx, sy, ox, oy, penAdd, penScale;
    // Replayed points land on odd pixels.
    int X(float v) const { return ToDevInt(v * sx + ox + 0.1) | 1; }
    int Y(float v) const { return ToDevInt(v * sy + oy + 0.1) | 1; }
};

// One bitmap, path and flag are shared by all replays, so consecutive records of the same picture
// load it once; the out-pointers expose the function's statics.
TBitmap& PictureCache(std::string*& cachedPath, bool*& cachedOk) {
    static TBitmap* bitmap = new TBitmap;
    static std::string path;
    static bool ok = false;
    cachedPath = &path;
    cachedOk = &ok;
    return *bitmap;
}

void ReplayPicture(TCanvas& canvas, const RecordView& rec, const ReplayMap& m) {
    const std::string name = NameOfRecord(rec);
    std::string* cachedPath;
    bool* cachedOk;
    TBitmap& picture = PictureCache(cachedPath, cachedOk);
    // An empty name is reloaded every time rather than matched against the cache.
    if (*cachedPath != name || name.empty()) {
        picture.SetSize(0, 0);
        *cachedOk = LoadPictureFile(picture, name);
        *cachedPath = name;
    }
    // Pictures that fail to load are skipped, and the rest of the page still replays.
    if (!*cachedOk) return;
    const std::uint32_t* p = rec.payload;
    const TRect r{m.X(BitsFloat(p[0])), m.Y(BitsFloat(p[1])), m.X(BitsFloat(p[2])),
                  m.Y(BitsFloat(p[3]))};
    canvas.StretchDraw(r, picture);
}

// Draws one record; false ends the page.
bool ReplayRecord(TCanvas& c, const RecordView& rec, const ReplayMap& m) {
    const int need = MinimumWords(rec.op);
    if (need < 0 || rec.words < need) return false;
    const std::uint32_t* p = rec.payload;
    auto F = [&](int i) { return BitsFloat(p[i]); };
    auto I = [&](int i) { return static_cast<std::int32_t>(p[i]); };
    switch (rec.op) {
        case kOpFont:
            // Font height scales by sy and width by sx, each at least 1 px; angle and style pass
            // unchanged.
            CreateFontByFace(&c, std::max(1, ToDevInt(I(0) * m.sy)),
                             std::max(1, ToDevInt(I(1) * m.sx)), I(2), I(3));
            break;
        case kOpFontColor:
            c.SetFontColor(p[0]);
            break;
        case kOpPenColor:
            c.SetPenColor(p[0]);
            break;
        case kOpPenStyle:
            c.SetPenStyle(static_cast<int>(p[0] & 0xFF));
            break;
        case kOpBrushColor:
            c.SetBrushColor(p[0]);
            break;
        case kOpBrushStyle:
            c.SetBrushStyle(static_cast<int>(p[0] & 0xFF));
            break;
        case kOpPenWidth:
            // Widths grow with the square root of the scale and are rounded. A 2.2 width at sx 2
            // gives 2.2 * 1.414 + 0.5 = 3.6, so 3 px; the printer's penAdd of 1 first makes it
            // 3.2.
            c.SetPenWidth(ToDevInt((F(0) + m.penAdd) * m.penScale + 0.5));
            break;
        case kOpText:
            // Text is placed without the odd-pixel forcing or the 0.1 nudge.
            c.TextOut(ToDevInt(F(0) * m.sx + m.ox), ToDevInt(F(1) * m.sy + m.oy),
                      TextOfRecord(rec));
            break;
        case kOpMoveTo:
            c.MoveTo(m.X(F(0)), m.Y(F(1)));
            break;
        case kOpLineTo:
            c.LineTo(m.X(F(0)), m.Y(F(1)));
            break;
        case kOpEllipse:
            c.Ellipse(m.X(F(0)), m.Y(F(1)), m.X(F(2)), m.Y(F(3)));
            break;
        case kOpArc:
            c.Arc(m.X(F(0)), m.Y(F(1)), m.X(F(2)), m.Y(F(3)), m.X(F(4)), m.Y(F(5)), m.X(F(6)),
                  m.Y(F(7)));
            break;
        case kOpPolygon: {
            const int count = PolygonPoints(rec);
            // A polygon whose count does not fit its record ends the page.
            if (count < 0) return false;
            std::vector<TPoint> points(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                points[static_cast<std::size_t>(i)] = {m.X(F(1 + 2 * i)), m.Y(F(2 + 2 * i))};
            c.Polygon(points.data(), count);
            break;
        }
        case kOpPicture:
            ReplayPicture(c, rec, m);
            break;
        default:
            return false;
    }
    return true;
}

void ReplayPage(TCanvas& canvas, int page, const ReplayMap& m) {
    // Every page starts from the same pen, brush and font colour, whatever
    // the page replayed before left behind.
    canvas.SetPenColor(0);
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(psSolid);
    canvas.SetBrushStyle(bsClear);
    canvas.SetFontColor(0);
    // The reset comes before the range check, so even an out-of-range page leaves the canvas in
    // the start state.
    if (page < 0 || page > PagePool.highest || page >= kPoolPageCount) return;
    const PoolPage& pg = PagePool.pages[page];
    int pos = 0;
    RecordView rec;
    // Stops at the first damaged or unknown record; what came before stays drawn.
    while (ReadRecord(pg, pos, rec))
        if (!ReplayRecord(canvas, rec, m)) break;
}

}  // namespace

void PlayPoolPage(TBitmap& target, int page, int recordedWidth, int recordedHeight,
                  std::uint32_t background) {
    // The page's deferred drawings are spliced in first so they appear in the replay.
    PoolCompletePage(page);
    ReplayMap m{};
    // Recorded sizes under 99 px count as 99. Example: recorded 900 px wide onto an 1800 px bitmap
    // gives sx 2 and a pen scale of about 1.41. The offsets stay 0 from the zero-initialised map.
    m.sx = target.Width() / static_cast<double>(std::max(recordedWidth, 99));
    m.sy = target.Height() / static_cast<double>(std::max(recordedHeight, 99));
    m.penScale = SafeSqrt(m.sx);
    TCanvas& c = target.Canvas();
    c.SetBrushStyle(bsSolid);
    c.SetBrushColor(background);
    c.FillRect(c.ClipRect());
    ReplayPage(c, page, m);
}

void PlayPoolPage(TPrinter& target, int page, int recordedWidth, int recordedHeight,
                  std::uint32_t) {
    PoolCompletePage(page);
    // Pixels per inch times 1/25.4 give pixels per mm, so 600 dpi is about 23.6 px/mm. The
    // physical offsets are then turned into mm.
    const double ppmX = target.PixelsPerInchX() * 0.0393700787;
    const double ppmY = target.PixelsPerInchY() * 0.0393700787;
    const double offX = target.PhysicalOffsetX() / std::max(ppmX, 1e-9);
    const double offY = target.PhysicalOffsetY() / std::max(ppmY, 1e-9);
    ReplayMap m{};
    // The page origin sits 15 mm from the paper edge, less the printer's physical offset.
    m.ox = (15.0 - offX) * ppmX;
    m.oy = (15.0 - offY) * ppmY;
    // The recorded width spans 180 mm and the recorded height 270 mm: 900 px wide at 600 dpi gives
    // an sx of about 4.72.
    m.sx = ppmX * 180.0 / std::max(recordedWidth, 99);
    m.sy = ppmY * 270.0 / std::max(recordedHeight, 99);
    m.penAdd = 1.0;
    m.penScale = SafeSqrt(m.sx);
    ReplayPage(target.Canvas(), page, m);
}

// ---------------------------------------------------------------------------
// Dump

namespace {

std::string Num(double v) {
    char buf[40];
    // Six significant digits, so large coordinates may show in exponent form.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string Hex(std::uint32_t v) {
    char buf[16];
    // At least six hex digits, matching the 0x00BBGGRR colour layout.
    std::snprintf(buf, sizeof buf, "0x%06X", v);
    return buf;
}

// One line per record: a keyword, then the payload in recording order. Polygons give the last
// index and then the points, and a polygon that does not fit its record gives bad.
std::string DumpRecord(const RecordView& rec) {
    const std::uint32_t* p = rec.payload;
    auto F = [&](int i) { return Num(BitsFloat(p[i])); };
    auto I = [&](int i) { return std::to_string(static_cast<std::int32_t>(p[i])); };
    switch (rec.op) {
        case kOpFont:
            return "font " + I(0) + " " + I(1) + " " + I(2) + " " + I(3);
        case kOpFontColor:
            return "font-colour " + Hex(p[0]);
        case kOpText:
            return "text " + F(0) + " " + F(1) + " " + TextOfRecord(rec);
        case kOpPenColor:
            return "pen-colour " + Hex(p[0]);
        case kOpPenWidth:
            return "pen-width " + F(0);
        case kOpPenStyle:
            return "pen-style " + std::to_string(p[0] & 0xFF);
        case kOpBrushColor:
            return "brush-colour " + Hex(p[0]);
        case kOpBrushStyle:
            return "brush-style " + std::to_string(p[0] & 0xFF);
        case kOpMoveTo:
            return "move " + F(0) + " " + F(1);
        case kOpLineTo:
            return "line " + F(0) + " " + F(1);
        case kOpEllipse:
            return "ellipse " + F(0) + " " + F(1) + " " + F(2) + " " + F(3);
        case kOpArc: {
            std::string s = "arc";
            for (int i = 0; i < 8; ++i) s += " " + F(i);
            return s;
        }
        case kOpPolygon: {
            const int count = PolygonPoints(rec);
            if (count < 0) return "bad";
            std::string s = "polygon " + std::to_string(count - 1);
            for (int i = 0; i < count; ++i) s += " " + F(1 + 2 * i) + " " + F(2 + 2 * i);
            return s;
        }
        case kOpPicture:
            return "picture " + F(0) + " " + F(1) + " " + F(2) + " " + F(3) + " " +
                   NameOfRecord(rec);
        default:
            return "bad";
    }
}

}  // namespace

std::vector<std::string> DumpPoolPage(int page) {
    // Completes the page's deferred drawings first. Out-of-range pages give an empty list; a
    // damaged or too-short record adds one bad line and ends it.
    PoolCompletePage(page);
    std::vector<std::string> lines;
    if (page < 0 || page >= kPoolPageCount || page > PagePool.highest) return lines;
    const PoolPage& pg = PagePool.pages[page];
    int pos = 0;
    RecordView rec;
    while (pos < pg.used) {
        if (!ReadRecord(pg, pos, rec) || MinimumWords(rec.op) < 0 ||
            rec.words < MinimumWords(rec.op)) {
            lines.push_back("bad");
            break;
        }
        lines.push_back(DumpRecord(rec));
        if (lines.back() == "bad") break;
    }
    return lines;
}

namespace {

struct PlacedChar {
    float x, y;
    float cell;  // half-width cell in pixels
    std::string text;
};

}  // namespace

// Rebuilds lines of text from the text records. Characters are sorted top to bottom and left to
// right, each distinct y forms one line, and gaps become spaces measured in cells.
std::vector<std::string> PoolPageText(int page) {
    PoolCompletePage(page);
    std::vector<std::string> lines;
    if (page < 0 || page >= kPoolPageCount || page > PagePool.highest) return lines;
    std::vector<PlacedChar> chars;
    // The cell width in pixels is the width of the latest font record, or 18 until one appears.
    float cell = 18;
    const PoolPage& pg = PagePool.pages[page];
    int pos = 0;
    RecordView rec;
    while (ReadRecord(pg, pos, rec)) {
        if (MinimumWords(rec.op) < 0 || rec.words < MinimumWords(rec.op)) break;
        if (rec.op == kOpFont)
            cell = static_cast<float>(
                std::max<std::int32_t>(1, static_cast<std::int32_t>(rec.payload[1])));
        if (rec.op == kOpText)
            chars.push_back(
                {BitsFloat(rec.payload[0]), BitsFloat(rec.payload[1]), cell, TextOfRecord(rec)});
    }
    // Sorted by y, then by x; characters at equal positions keep their recording order.
    std::stable_sort(chars.begin(), chars.end(), [](const PlacedChar& a, const PlacedChar& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    std::size_t i = 0;
    while (i < chars.size()) {
        std::string line;
        const float y = chars[i].y;
        float end = chars[i].x;
        const PlacedChar* prev = nullptr;
        // Only exactly equal y values share a line, so characters off by a fraction of a pixel
        // start a new one.
        for (; i < chars.size() && chars[i].y == y; ++i) {
            const PlacedChar& c = chars[i];
            // A repeat of the previous kept character closer than 0.6 cells per byte is skipped.
            // With cell 10, a one-byte character redrawn 5 px on is dropped, while one 6 px on is
            // kept.
            if (prev && prev->text == c.text && c.x - prev->x < c.cell * 0.6f * c.text.size())
                continue;
            // Gap in cells from the end of the previous kept character, rounded to a count of
            // spaces and capped at 200. Cell 10, end 50 and x 80 give 3 spaces; the line's first
            // character gets none.
            const float gap = (c.x - end) / c.cell;
            if (prev && gap > 0.5f)
                line.append(static_cast<std::size_t>(std::min(gap + 0.5f, 200.0f)), ' ');
            line += c.text;
            // The end advances one cell per byte, so a two-byte character spans two cells.
            end = c.x + c.cell * static_cast<float>(c.text.size());
            prev = &c;
        }
        lines.push_back(line);
    }
    return lines;
}
