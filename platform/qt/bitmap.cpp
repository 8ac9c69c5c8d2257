/*
 * Backs TBitmap with an RGB32 QImage and a TCanvas attached to it lazily, so the canvas opens a
 * painter on the image only when something is drawn. Methods that read, copy, resize, load or save
 * pixels first call the canvas's Flush, which draws any waiting text and ends that painter, so the
 * image holds everything drawn and is not being painted while it is replaced. Loading refuses BMP
 * files shorter than their header promises and pictures with a side over the cap.
 */
#include "platform/qt/bitmap.h"

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/qt/qt_bridge.h"
#include "platform/sysutils.h"

namespace {
// Larger pictures are refused by the raster engine anyway; the cap keeps a
// damaged size from asking for gigabytes.
constexpr int kMaxSide = 32767;

// Little-endian read of `bytes` bytes at `at`: the bytes 36 00 00 00 give 54. Callers check head's
// length first.
std::uint32_t Le(const QByteArray& b, int at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
    return v;
}

// A BMP file shorter than the pixels its header announces: the reader
// would fill the missing rows with whatever memory held, so such a file
// counts as damaged. Other files pass.
bool TruncatedBmp(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    const QByteArray head = file.read(54);
    if (head.size() < 2 || head[0] != 'B' || head[1] != 'M') return false;
    // A BMP signature without room for the size fields counts as damaged.
    if (head.size() < 26) return true;
    const std::uint64_t offBits = Le(head, 10, 4);
    const std::uint32_t infoSize = Le(head, 14, 4);
    std::uint64_t width, height, bits, compression = 0, imageSize = 0;
    if (infoSize == 12) {  // the old core header
        width = Le(head, 18, 2);
        height = Le(head, 20, 2);
        bits = Le(head, 24, 2);
    } else {
        if (head.size() < 38) return true;
        // A negative height marks top-down rows; widening to 64 bits before abs keeps INT32_MIN
        // from overflowing.
        width = static_cast<std::uint64_t>(
            std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(Le(head, 18, 4)))));
        height = static_cast<std::uint64_t>(
            std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(Le(head, 22, 4)))));
        bits = Le(head, 28, 2);
        compression = Le(head, 30, 4);
        imageSize = Le(head, 34, 4);
    }
    const auto fileSize = static_cast<std::uint64_t>(size);
    // Run-length data has no fixed size per row, so only the header's image size and the offset
    // are checked against the file.
    if (compression == 1 || compression == 2)  // run-length coded
        return offBits + imageSize > fileSize || offBits >= fileSize;
    if (compression != 0 && compression != 3 && compression != 6) return false;
    // Rows are padded to four bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes a row.
    const std::uint64_t stride = (width * bits + 31) / 32 * 4;
    return offBits + stride * height > fileSize;
}
}  // namespace

struct TBitmap::Impl {
    QImage image;
    TCanvas canvas;
};

TBitmap::TBitmap() : impl_(std::make_unique<Impl>()) {
    // Lazy: the painter opens on the first drawing, and Flush ends it.
    CanvasAttachDevice(impl_->canvas, &impl_->image, true);
}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() { impl_->canvas.Flush(); }

void TBitmap::SetSize(int width, int height) {
    width = std::clamp(width, 0, kMaxSide);
    height = std::clamp(height, 0, kMaxSide);
    QImage& img = impl_->image;
    if (img.width() == width && img.height() == height && !img.isNull()) return;
    impl_->canvas.Flush();
    QImage next(width, height, QImage::Format_RGB32);
    // A zero side gives a null image, which is kept; only a failed allocation with both sides
    // positive keeps the old picture.
    if (next.isNull() && (width > 0 && height > 0)) return;  // out of memory: keep the old one
    // New area is white; the overlap is copied row by row, so 100x50 resized to 80x60 copies 50
    // rows of 80 pixels.
    next.fill(0xFFFFFFFFu);
    const int w = std::min(width, img.width()), h = std::min(height, img.height());
    for (int y = 0; y < h; ++y)
        std::memcpy(next.scanLine(y), img.constScanLine(y), static_cast<std::size_t>(w) * 4);
    img = std::move(next);
}

int TBitmap::Width() const { return impl_->image.width(); }
int TBitmap::Height() const { return impl_->image.height(); }
TCanvas& TBitmap::Canvas() { return impl_->canvas; }

std::uint32_t* TBitmap::ScanLine(int y) {
    if (y < 0 || y >= Height()) return nullptr;
    // The pointer is the image's own row, valid until the next resize, Assign or load.
    impl_->canvas.Flush();
    return reinterpret_cast<std::uint32_t*>(impl_->image.scanLine(y));
}

std::uint32_t TBitmap::Pixel(int x, int y) {
    if (x < 0 || x >= Width()) return 0;
    const std::uint32_t* row = ScanLine(y);
    return row ? PixelToWinColor(row[x]) : 0;
}

void TBitmap::SetPixel(int x, int y, std::uint32_t colour) {
    if (x < 0 || x >= Width()) return;
    if (std::uint32_t* row = ScanLine(y)) row[x] = WinColorToPixel(colour);
}

void TBitmap::Assign(TBitmap& other) {
    if (&other == this) return;
    other.Canvas().Flush();
    impl_->canvas.Flush();
    // copy() gives this bitmap pixels of its own, not shared with other's.
    impl_->image = other.impl_->image.copy();
}

bool TBitmap::LoadFromFile(const std::string& fileName) {
    QImage loaded;
    const QString path = QString::fromStdString(OsFileName(fileName));
    if (TruncatedBmp(path) || !loaded.load(path)) return false;
    // RGB32 keeps every pixel 32 bits, as ScanLine hands it out.
    loaded = loaded.convertToFormat(QImage::Format_RGB32);
    if (loaded.isNull() || loaded.width() > kMaxSide || loaded.height() > kMaxSide) return false;
    impl_->canvas.Flush();
    impl_->image = std::move(loaded);
    return true;
}

bool TBitmap::SaveToFile(const std::string& fileName) {
    impl_->canvas.Flush();
    return impl_->image.save(QString::fromStdString(OsFileName(fileName)));
}

QImage& BitmapImage(TBitmap& bitmap) {
    bitmap.Canvas().Flush();
    return bitmap.impl().image;
}
