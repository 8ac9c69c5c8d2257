// Figures of a report page drawn when the page is first needed. Composing
// a long report draws hundreds of figures whose values look round for room;
// the preview needs only the pages it shows, and the contents need only
// the headings and page numbers, which no figure moves (a figure fills a
// box of fixed height that its chapter has already made room for).
//
// G_DrawDeferrable runs a drawing from the drawing state of the moment it
// is called and leaves that state as it was behind it, whether it draws at
// once or, while the pool defers drawings (PoolDeferring), when its page is
// first read: then the pool splices its records in at the place they would
// have had, so the page's records are the same either way.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/qt/canvas.h"
#include "report/graphics.h"
#include "report/text_draw.h"

// Everything a drawing reads of the device layer: the graphics state, the
// font, the canvas's pen, brush and font, the text switch and the line
// watcher.
struct DrawingState {
    GraphicsState graphics;
    FontState font;
    bool textSuppressed = false;
    void (*lineWatcher)(double, double, double, double) = nullptr;
    bool hasCanvas = false;
    std::uint32_t penColor = 0, brushColor = 0, fontColor = 0;
    int penWidth = 0, penStyle = 0, brushStyle = 0;
    TFontSpec canvasFont;
};

DrawingState CaptureDrawingState();
// Puts the state back without recording anything.
void RestoreDrawingState(const DrawingState& state);

// Draws `draw` on the current page now, or keeps it for when the page is
// first read while the pool defers drawings. `draw` must record only onto
// the page (it may set any drawing state: that is undone) and must reach
// its data through what it captured; data that may change before the page
// is read must be captured as a copy.
void G_DrawDeferrable(std::function<void()> draw);
