/*
 * Maps drawing calls given in world units, paper millimetres or device pixels onto the page pool.
 * All mapping and current-point state is kept in the single global CurrentGraphics. G_SetDevice
 * fixes the canvas and the pixels per mm. G_SetWindow, G_FitWindow or G_CentreWindow then fix the
 * world-to-paper window, and only after both do the G_ and Gmm_ calls land where expected. Each
 * world call converts to mm, then to device pixels, and every pen, brush and shape call ends in a
 * Pool function, so the same call either records into the current page or draws at once. On
 * preview bitmaps colours turn grey, pens double and points snap to the pixels the replay uses.
 */
#include "report/graphics.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "model/numeric.h"
#include "report/page_pool.h"

GraphicsState CurrentGraphics;

namespace {

// Every function here reads and writes the state through this accessor, so saving and restoring
// CurrentGraphics covers the device, the window and the current points.
GraphicsState& S() { return CurrentGraphics; }

constexpr double kMaxDevice = 1.0e6;

// Clamped device value as a double, for coordinates handed to the pool.
double DevClamp(double v) {
    // Non-finite values give 0 rather than a clamp bound, so a failed conversion draws at the
    // origin instead of at the far edge.
    if (!std::isfinite(v)) return 0.0;
    return std::clamp(v, -kMaxDevice, kMaxDevice);
}

// Width in pixels of the live pen, or 1 without a canvas, so Snap treats a device without a canvas
// as having a thin pen.
int CurrentPenWidth() { return S().canvas ? S().canvas->PenWidth() : 1; }

// Preview snapping: whole, even, and one more for thin pens, so that thin
// lines fall on the odd pixels where the replay puts them.
double Snap(double v) {
    int i = DevToInt(Round0(DevClamp(v)));
    // Example: 14 stays 14 and 13 drops to 12. With a pen 2 px wide or less, they then become the
    // odd pixels 15 and 13, the same parity that ReplayMap forces on replayed points.
    i = (i >> 1) * 2;
    if (CurrentPenWidth() <= 2) i += 1;
    return i;
}

// Replaces any value smaller in magnitude than floor by +floor, losing its sign, to guard
// divisions: NonTiny(-1e-15, 1e-9) is 1e-9, while NonTiny(-2, 1e-9) stays -2.
double NonTiny(double v, double floor) { return std::fabs(v) < floor ? floor : v; }

}  // namespace

// Truncates toward zero after the clamp, so 2.9 gives 2 and -2.9 gives -2. Callers that want
// rounding call Round0 first, as G_Marker does.
int DevToInt(double v) { return static_cast<int>(DevClamp(v)); }

// ---------------------------------------------------------------------------
// Device and window

void G_SetDevice(TBitmap* target, int top, int width, int height, int previewFlag) {
    // A null bitmap passes a null canvas; the Pool calls then still record, but nothing is drawn
    // live.
    G_SetDevice(target ? &target->Canvas() : nullptr, top, width, height, previewFlag);
}

void G_SetDevice(TCanvas* target, int top, int width, int height, int previewFlag) {
    GraphicsState& s = S();
    s.deviceKind = previewFlag ? kDevicePreview : kDeviceScreen;
    s.canvas = target;
    // A zero width or height takes both values from the canvas's clip rectangle. Without a canvas
    // they stay as given, and the scale then falls to its 0.1 floor.
    if ((width == 0 || height == 0) && target) {
        const TRect r = target->ClipRect();
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    // The page is always 180 mm wide.
    const double ppm = std::max(width / 180.0, 0.1);
    // Example: 900 px wide gives 5 px/mm on both axes, so a 1350 px height makes paperBottom 270
    // mm. The 0.1 floor keeps later divisions by the scale finite when the width is 0.
    s.pxPerMmX = s.pxPerMmY = ppm;
    s.paperLeft = 0;
    s.paperRight = 180;
    // A negative top selects 5 mm. Paper y 0 then sits that far below the device top, because
    // MmToDevY adds paperTop.
    s.paperTop = top < 0 ? 5 : top;
    s.paperBottom = height / ppm;
    // A device change resets the window scales to 1 mm per unit but leaves the origins as they
    // were, so a window has to be set again after it.
    s.window.mmPerUnitX = 1.0;
    s.window.mmPerUnitY = 1.0;
}

TCanvas* G_GetCanvas() { return S().canvas; }
bool G_IsScreen() { return S().deviceKind == kDeviceScreen; }

// Maps the world rectangle (X1,Y1)-(X2,Y2) onto the paper rectangle (x1,y1)-(x2,y2) with a
// separate signed scale per axis, so the figure may stretch. For example, paper 0..180 over world
// 0..12 gives 15 mm per unit, and an extent under 1e-9 counts as 1. savedWindow is left alone, so
// a zoom reset returns to the last centred or fitted window.
void G_SetWindow(double x1, double y1, double x2, double y2, double X1, double Y1, double X2,
                 double Y2) {
    GraphicsWindow& w = S().window;
    auto extent = [](double d) { return std::fabs(d) < 1e-9 ? 1.0 : d; };
    w.mmPerUnitX = extent(x2 - x1) / extent(X2 - X1);
    w.mmPerUnitY = extent(y2 - y1) / extent(Y2 - Y1);
    w.paperOriginX = x1;
    w.paperOriginY = y1;
    w.worldOriginX = X1;
    w.worldOriginY = Y1;
    w.x1 = x1;
    w.y1 = y1;
    w.x2 = x2;
    w.y2 = y2;
}

void G_FitWindow(double x1, double y1, double x2, double y2, double X1, double Y1, double X2,
                 double Y2) {
    // 1. Extents; the paper's never below 1e-9 in magnitude.
    const double pw = NonTiny(x2 - x1, 1e-9), ph = NonTiny(y2 - y1, 1e-9);
    const double ww = X2 - X1, wh = Y2 - Y1;
    // 2.-3. One scale for both axes: the larger one at which the drawing
    // still fits both ways. A drawing without width or height (the members
    // of a continuous beam or of a single column on one line) is fitted by
    // its other extent alone; a single point draws at 1 mm per unit. Taking
    // the empty extent as 1e-9 instead would shrink the whole figure into a
    // line of that height.
    const bool flatX = std::fabs(ww) < 1e-9, flatY = std::fabs(wh) < 1e-9;
    double scale = 1.0;
    if (!flatX && !flatY)
        scale = std::min(std::fabs(pw / ww), std::fabs(ph / wh));
    else if (!flatX)
        scale = std::fabs(pw / ww);
    else if (!flatY)
        scale = std::fabs(ph / wh);
    // Paper and world axes point the same way or opposite ways (world y up
    // on paper y down); an empty world extent counts as pointing forward.
    const double mx = (pw >= 0) == (ww >= 0) ? scale : -scale;
    const double my = (ph >= 0) == (wh >= 0) ? scale : -scale;
    // Example: paper 0..180 by 10..100 mm and world 0..12 by 3..0 m give scales 15 and 30, so 15
    // is used. The y scale comes out -15 because the world y runs the other way, and the figure is
    // centred on (90, 55) mm, spanning 32.5 to 77.5 mm in y.
    G_CentreWindow((x1 + x2) * 0.5, (y1 + y2) * 0.5, mx, my, X1, Y1, X2, Y2);
}

void G_CentreWindow(double cx, double cy, double mmPerUnitX, double mmPerUnitY, double X1,
                    double Y1, double X2, double Y2) {
    const double ww = X2 - X1, wh = Y2 - Y1;
    GraphicsWindow& w = S().window;
    w.mmPerUnitX = mmPerUnitX;
    w.mmPerUnitY = mmPerUnitY;
    // The paper rectangle is the drawing's own, centred on (cx, cy).
    w.x1 = w.paperOriginX = cx - mmPerUnitX * ww * 0.5;
    w.y1 = w.paperOriginY = cy - mmPerUnitY * wh * 0.5;
    w.x2 = cx + mmPerUnitX * ww * 0.5;
    w.y2 = cy + mmPerUnitY * wh * 0.5;
    w.worldOriginX = X1;
    w.worldOriginY = Y1;
    // Kept for the zoom reset.
    S().savedWindow = w;
}

// Zooms about the device point so that the world point under it stays put. The world origin's
// distance from that point shrinks by factor while the scales grow by it, so factor 2 halves the
// distance and doubles mm per unit. Factor 0 instead restores the window of the last
// G_CentreWindow or G_FitWindow. The paper origin never changes in a zoom.
void G_ZoomAt(double devX, double devY, double factor) {
    GraphicsWindow& w = S().window;
    if (factor == 0) {
        w = S().savedWindow;
        return;
    }
    const double wx = DevToWorldX(devX), wy = DevToWorldY(devY);
    w.worldOriginX = wx + (w.worldOriginX - wx) / factor;
    w.worldOriginY = wy + (w.worldOriginY - wy) / factor;
    w.mmPerUnitX *= factor;
    w.mmPerUnitY *= factor;
}

// Shifts the drawing by (dx, dy) device pixels by moving the world origin back by those pixels in
// world units; after WorldToDev this adds exactly dx and dy, whatever the signs of the scales.
// Example: at 5 px/mm and 15 mm per unit, dx 75 moves the origin by 1 unit.
void G_PanBy(double dx, double dy) {
    GraphicsWindow& w = S().window;
    w.worldOriginX -= dx / NonTiny(S().pxPerMmX * w.mmPerUnitX, 1e-12);
    w.worldOriginY -= dy / NonTiny(S().pxPerMmY * w.mmPerUnitY, 1e-12);
}

// Copies the whole struct, canvas pointer included, so a nested drawing can change device and
// window and then hand everything back. The canvas's own pen and brush are not part of the copy.
void G_SaveState(GraphicsState& block) { block = S(); }
void G_RestoreState(const GraphicsState& block) { S() = block; }

// ---------------------------------------------------------------------------
// Conversions. Scales are signed: a y length in world units turns negative
// in mm when the window's y scale is negative.

double MmToDevX(double v) { return (v + S().paperLeft) * S().pxPerMmX; }
double MmToDevY(double v) { return (v + S().paperTop) * S().pxPerMmY; }
// The guard keeps a fresh all-zero state from dividing by zero; after G_SetDevice the scale is
// already at least 0.1.
double DevToMmX(double v) { return v / NonTiny(S().pxPerMmX, 0.001) - S().paperLeft; }
double DevToMmY(double v) { return v / NonTiny(S().pxPerMmY, 0.001) - S().paperTop; }
double MmToWorldX(double v) {
    const GraphicsWindow& w = S().window;
    // Inverse of WorldToMmX: the paper distance from the paper origin, divided by the signed
    // scale, added to the world origin.
    return (v - w.paperOriginX) / NonTiny(w.mmPerUnitX, 1e-300) + w.worldOriginX;
}
double MmToWorldY(double v) {
    const GraphicsWindow& w = S().window;
    return (v - w.paperOriginY) / NonTiny(w.mmPerUnitY, 1e-300) + w.worldOriginY;
}
double WorldToMmX(double v) {
    const GraphicsWindow& w = S().window;
    return (v - w.worldOriginX) * w.mmPerUnitX + w.paperOriginX;
}
double WorldToMmY(double v) {
    const GraphicsWindow& w = S().window;
    // Example: world origin 3 m at paper 32.5 mm with -15 mm per unit puts world y 0 at 32.5 + 45
    // = 77.5 mm.
    return (v - w.worldOriginY) * w.mmPerUnitY + w.paperOriginY;
}
double WorldToDevX(double v) { return MmToDevX(WorldToMmX(v)); }
double WorldToDevY(double v) { return MmToDevY(WorldToMmY(v)); }
double DevToWorldX(double v) { return MmToWorldX(DevToMmX(v)); }
double DevToWorldY(double v) { return MmToWorldY(DevToMmY(v)); }
// Lengths skip the offsets and origins and are only scaled, keeping their sign; a world length
// under a negative y scale comes out negative.
double DevLenToMmX(double v) { return v / std::max(S().pxPerMmX, 0.001); }
double DevLenToMmY(double v) { return v / std::max(S().pxPerMmY, 0.001); }
double MmLenToDevX(double v) { return v * S().pxPerMmX; }
double MmLenToDevY(double v) { return v * S().pxPerMmY; }
double DevLenToWorldX(double v) { return MmLenToWorldX(DevLenToMmX(v)); }
double DevLenToWorldY(double v) { return MmLenToWorldY(DevLenToMmY(v)); }
// Pixels per world unit are the product of the two scales: 5 px/mm times 15 mm per unit makes a 2
// m length 150 px.
double WorldLenToDevX(double v) { return v * S().pxPerMmX * S().window.mmPerUnitX; }
double WorldLenToDevY(double v) { return v * S().pxPerMmY * S().window.mmPerUnitY; }
double MmLenToWorldX(double v) { return v / NonTiny(S().window.mmPerUnitX, 1e-300); }
double MmLenToWorldY(double v) { return v / NonTiny(S().window.mmPerUnitY, 1e-300); }
double WorldLenToMmX(double v) { return v * S().window.mmPerUnitX; }
double WorldLenToMmY(double v) { return v * S().window.mmPerUnitY; }

// ---------------------------------------------------------------------------
// Colours, pens, brushes

std::uint32_t ColorToGray(std::uint32_t c) {
    // Channels are read from 0x00BBGGRR, with red in the low byte.
    const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    // Weights green 9, blue 5 and red 2 out of 16, so white stays 0xFFFFFF. Pure red 0x0000FF
    // gives (2 * 255) >> 4 = 31, which is copied into all three channels as 0x1F1F1F.
    const std::uint32_t grey = (9 * g + 5 * b + 2 * r) >> 4;
    return grey * 0x010101u;
}

void G_SetLineColor(std::uint32_t colour) {
    // Every device kind except the screen gets the grey pen.
    PoolSetPenColor(S().canvas, G_IsScreen() ? colour : ColorToGray(colour));
}

void G_SetLineStyle(int style) {
    // Styles reach the pen only on screen; elsewhere the current style stays, and Gmm_LineTo sets
    // it solid anyway.
    if (G_IsScreen()) PoolSetPenStyle(S().canvas, style);
}

void G_SetFillColor(std::uint32_t colour) {
    // Only previews grey the fill, and the screen background colour passes unchanged.
    if (S().deviceKind == kDevicePreview && colour != kScreenBackground)
        colour = ColorToGray(colour);
    PoolSetBrushColor(S().canvas, colour);
}

void G_SetFillStyle(int style) { PoolSetBrushStyle(S().canvas, style); }

void G_SetLineWidthMm(double mm) {
    // Example: 0.5 mm at 5 px/mm is 2.5 px before Round0, and never less than one pixel. Unlike
    // G_SetLineWidth, the preview does not double this width.
    const double w = std::max(Round0(DevClamp(MmLenToDevX(mm))), 1.0);
    PoolSetPenWidth(S().canvas, static_cast<float>(w));
}

void G_SetLineWidth(double units) {
    // Units are pen units, not mm: 1 becomes 1.1, doubled to 2.2 on a preview, then kept within 1
    // to 10000. The canvas gets the truncated int, while a recording keeps the float.
    double w = units + 0.1;
    if (S().deviceKind == kDevicePreview) w *= 2;
    w = std::clamp(w, 1.0, 10000.0);
    PoolSetPenWidth(S().canvas, static_cast<float>(w));
}

void G_ClearPage(std::uint32_t colour) {
    // Other device kinds keep their contents. The fill reaches only the live canvas, since
    // PoolFillRect records nothing, while the brush changes around it are recorded. The brush ends
    // clear so later shapes are outlined only.
    if (S().deviceKind != kDeviceScreen && S().deviceKind != kDevicePreview) return;
    TCanvas* c = S().canvas;
    PoolSetBrushStyle(c, bsSolid);
    PoolSetBrushColor(c, colour);
    if (c) PoolFillRect(c, c->ClipRect());
    PoolSetBrushStyle(c, bsClear);
}

// ---------------------------------------------------------------------------
// Moves and lines

void DevMoveTo(double x, double y) {
    // The unsnapped point is kept so that DashedLineTo interpolates from the true position; only
    // the coordinates passed to the pool are snapped.
    S().devX = x;
    S().devY = y;
    if (S().deviceKind == kDevicePreview) {
        x = Snap(x);
        y = Snap(y);
    }
    PoolMoveTo(S().canvas, static_cast<float>(DevClamp(x)), static_cast<float>(DevClamp(y)));
}

void DevLineTo(double x, double y) {
    S().devX = x;
    S().devY = y;
    if (S().deviceKind == kDevicePreview) {
        x = Snap(x);
        y = Snap(y);
    }
    PoolLineTo(S().canvas, static_cast<float>(DevClamp(x)), static_cast<float>(DevClamp(y)));
}

void Gmm_MoveTo(double x, double y) {
    // Paper and device current points move together; the world current point is left as it was.
    S().mmX = x;
    S().mmY = y;
    DevMoveTo(MmToDevX(x), MmToDevY(y));
}

void G_MoveTo(double x, double y) {
    S().worldX = x;
    S().worldY = y;
    Gmm_MoveTo(WorldToMmX(x), WorldToMmY(y));
}

namespace {

// A dashed line from the current device point to E, one pattern bit per
// step of three pen widths; the piece after the last step is not drawn.
void DashedLineTo(double ex, double ey, int lineType) {
    // A set bit draws the step ending at that point and a clear bit leaves a gap; the 32-bit
    // pattern repeats along the line.
    const std::uint32_t pattern = lineType == 3 ? 0xF5F5F5F5u : 0xAAAAAAAAu;
    const double sx = DevClamp(S().devX), sy = DevClamp(S().devY);
    ex = DevClamp(ex);
    ey = DevClamp(ey);
    // n is the length in whole pixels, at least 1, so that a zero-length line still divides
    // safely.
    int n = static_cast<int>(SafeSqrt((ex - sx) * (ex - sx) + (ey - sy) * (ey - sy)));
    if (n < 1) n = 1;
    // Example: 30 px with a 1 px pen gives step 3 and points at w = 0, 3, ..., 27. The first step
    // draws nothing visible, and the last 3 px stay undrawn.
    const int step = std::max(1, 3 * CurrentPenWidth());
    std::uint32_t mask = 0x80000000u;
    for (long w = 0; w < n; w += step) {
        const double px = ((n - w) * sx + w * ex) / n;
        const double py = ((n - w) * sy + w * ey) / n;
        // DevLineTo and DevMoveTo move devX along, so the current device point ends at the last
        // step, not at E.
        if (pattern & mask) DevLineTo(px, py);
        DevMoveTo(px, py);
        mask >>= 1;
        if (mask == 0) mask = 0x80000000u;
    }
}

}  // namespace

// Null by default. When set, Gmm_LineTo calls it for every G_ and Gmm_ line, dashed ones included;
// DevLineTo alone does not call it.
void (*G_LineWatcher)(double x1, double y1, double x2, double y2) = nullptr;

void Gmm_LineTo(double x, double y, int lineType, std::uint32_t colour) {
    // The watcher needs the previous paper point, so it must run before mmX and mmY move on.
    if (G_LineWatcher) G_LineWatcher(S().mmX, S().mmY, x, y);
    S().mmX = x;
    S().mmY = y;
    // Colour 1 keeps the pen colour. The style is forced solid because dashes are built here from
    // short solid segments rather than by the pen.
    if (colour != 1) PoolSetPenColor(S().canvas, colour);
    PoolSetPenStyle(S().canvas, psSolid);
    if (lineType == 0)
        DevLineTo(MmToDevX(x), MmToDevY(y));
    else
        DashedLineTo(MmToDevX(x), MmToDevY(y), lineType);
}

void G_LineTo(double x, double y, int lineType, std::uint32_t colour) {
    Gmm_LineTo(WorldToMmX(x), WorldToMmY(y), lineType, colour);
}

void Gmm_Line(double x1, double y1, double x2, double y2, int lineType, std::uint32_t colour) {
    Gmm_MoveTo(x1, y1);
    Gmm_LineTo(x2, y2, lineType, colour);
}

void G_Line(double x1, double y1, double x2, double y2, int lineType, std::uint32_t colour) {
    // Sets the world current point too, which G_LineTo by itself leaves at the start.
    G_MoveTo(x1, y1);
    G_LineTo(x2, y2, lineType, colour);
}

// ---------------------------------------------------------------------------
// Shapes

void G_Ellipse(double cx, double cy, double radius, double aspect) {
    // The centre is truncated to whole pixels. The radius uses the X scale for both axes, so a
    // circle stays round whatever the y scale. aspect then sets the vertical radius: rx 40 with
    // aspect 0.5 gives ry 20.
    const int x = DevToInt(WorldToDevX(cx)), y = DevToInt(WorldToDevY(cy));
    const int rx = DevToInt(WorldLenToDevX(radius));
    const int ry = DevToInt(rx * aspect);
    PoolEllipse(S().canvas, static_cast<float>(x - rx), static_cast<float>(y - ry),
                static_cast<float>(x + rx), static_cast<float>(y + ry));
}

// Angles are radians from the +x axis. sin is subtracted because device y grows downward, so
// angles turn counter-clockwise on the page. The start and end points lie on the circle, so angle
// 0 gives (x + r, y).
void G_Arc(double cx, double cy, double radius, double angle1, double angle2) {
    const int x = DevToInt(WorldToDevX(cx)), y = DevToInt(WorldToDevY(cy));
    const int r = DevToInt(WorldLenToDevX(radius));
    const int x3 = DevToInt(x + r * std::cos(angle1)), y3 = DevToInt(y - r * std::sin(angle1));
    const int x4 = DevToInt(x + r * std::cos(angle2)), y4 = DevToInt(y - r * std::sin(angle2));
    PoolArc(S().canvas, static_cast<float>(x - r), static_cast<float>(y - r),
            static_cast<float>(x + r), static_cast<float>(y + r), static_cast<float>(x3),
            static_cast<float>(y3), static_cast<float>(x4), static_cast<float>(y4));
}

void DevPolygon(const TPoint* points, int count, int fillStyle, std::uint32_t backColour,
                std::uint32_t fillColour, std::uint32_t lineColour) {
    // count is the number of points; the Pool calls take the last index, hence count - 1.
    if (!points || count <= 0) return;
    TCanvas* c = S().canvas;
    PoolSetPenColor(c, lineColour);
    if (fillStyle != bsSolid && backColour != kNoColor) {
        // A hatch has a transparent background: lay the background first.
        G_SetFillColor(backColour);
        PoolSetBrushStyle(c, bsSolid);
        PoolPolygon(c, points, count - 1);
    }
    G_SetFillColor(fillColour);
    PoolSetBrushStyle(c, fillStyle);
    PoolPolygon(c, points, count - 1);
    // The brush is left clear so that later shapes are outlined only.
    PoolSetBrushStyle(c, bsClear);
}

void G_Polygon(const double* points, int count, int fillStyle, std::uint32_t backColour,
               std::uint32_t fillColour, std::uint32_t lineColour) {
    // Only the first 256 points are converted; a longer list is cut without notice.
    if (!points || count <= 0) return;
    TPoint device[256];
    count = std::min(count, 256);
    for (int i = 0; i < count; ++i)
        device[i] = {DevToInt(WorldToDevX(points[2 * i])),
                     DevToInt(WorldToDevY(points[2 * i + 1]))};
    DevPolygon(device, count, fillStyle, backColour, fillColour, lineColour);
}

void G_Quad(double x1, double y1, double x2, double y2, int fillStyle, std::uint32_t backColour,
            std::uint32_t fillColour, std::uint32_t lineColour) {
    // The corners run in order round the rectangle, so any two opposite corners give the same
    // axis-aligned box.
    const double pts[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
    G_Polygon(pts, 4, fillStyle, backColour, fillColour, lineColour);
}

void G_FillQuad(double x1, double y1, double x2, double y2) {
    TCanvas* c = S().canvas;
    if (!c) return;
    // Uses the canvas's current brush style and colour for the fill and its pen colour for the
    // outline, with no background under a hatch; without a canvas nothing is drawn or recorded.
    G_Quad(x1, y1, x2, y2, c->BrushStyle(), kNoColor, c->BrushColor(), c->PenColor());
}

void G_Marker(double x, double y, int size, std::uint32_t fillColour, std::uint32_t frameColour) {
    TCanvas* c = S().canvas;
    // Markers are drawn only live on the screen. The square is size pixels wide, starting size/2
    // before the rounded centre, so size 5 starts 2 px left and above.
    if (G_IsScreen() && c) {
        const int left = DevToInt(Round0(DevClamp(WorldToDevX(x))) - size / 2);
        const int top = DevToInt(Round0(DevClamp(WorldToDevY(y))) - size / 2);
        const TRect r{left, top, left + size, top + size};
        PoolSetPenWidth(c, 1);
        PoolSetPenStyle(c, psSolid);
        PoolSetPenColor(c, fillColour);
        PoolSetBrushColor(c, fillColour);
        PoolSetBrushStyle(c, bsSolid);
        PoolFillRect(c, r);
        // Frame colour 1 means no frame. The frame takes the brush colour, hence the brush change.
        if (frameColour != 1) {
            PoolSetBrushColor(c, frameColour);
            PoolFrameRect(c, r);
        }
    }
    // Runs whatever the device, so a recording page gets the clear brush even when no marker was
    // drawn.
    PoolSetBrushStyle(c, bsClear);
}

void PolyArrowPx(int x, int y, double angle, int maxLength) {
    // Offsets in pen widths: a head 5 widths long and 4 wide, a shaft 2 wide.
    static const int table[][2] = {{1, 0},       {6, 2},  {6, 1},  {999999, 1},
                                   {999999, -1}, {6, -1}, {6, -2}, {1, 0}};
    TCanvas* c = S().canvas;
    const int w = CurrentPenWidth();
    // Each table row is a point (along, across) in pen widths, rotated by angle with device y
    // down. Rows longer than maxLength are cut to it, and the last row repeats the first to close
    // the outline. Example: width 2, angle 0 and maxLength 40 give (x+2,y), (x+12,y+4),
    // (x+12,y+2), (x+40,y+2), then the mirrored points.
    const double ca = std::cos(angle), sa = std::sin(angle);
    TPoint arrow[std::size(table)];
    int count = 0;
    for (const auto& e : table) {
        const double u = std::min(static_cast<double>(e[0]) * w, static_cast<double>(maxLength));
        const double v = static_cast<double>(e[1]) * w;
        arrow[count++] = {DevToInt(x + Round0(u * ca + v * sa)),
                          DevToInt(y + Round0(-u * sa + v * ca))};
    }
    // The outline is drawn at width 1 (1.1, or 2.2 on a preview) so the head keeps its shape. The
    // fill uses the current brush colour.
    G_SetLineWidth(1);
    if (G_IsScreen()) PoolSetPenStyle(c, psSolid);
    PoolSetBrushStyle(c, bsSolid);
    PoolPolygon(c, arrow, count - 1);
    // Back to the caller's width without the preview's doubling; through the
    // pool, so that a replayed page gets it back as well.
    PoolSetPenWidth(c, static_cast<float>(w));
}

void G_PolyArrow(double x, double y, double angle, double length) {
    // Point, angle and length are in world terms, with the length on the X scale only; the head
    // size comes from the pen width, not the window.
    PolyArrowPx(DevToInt(WorldToDevX(x)), DevToInt(WorldToDevY(y)), angle,
                DevToInt(WorldLenToDevX(length)));
}
