/*
 * Saves and restores the drawing state around a drawing, so the drawing starts from the state of
 * its call and leaves the state as it found it. This holds whether G_DrawDeferrable draws at once
 * or the page pool keeps the drawing for later.
 */
#include "report/deferred_drawing.h"

#include <utility>

#include "report/page_pool.h"

DrawingState CaptureDrawingState() {
    DrawingState s;
    s.graphics = CurrentGraphics;
    s.font = CurrentFont;
    s.textSuppressed = TextSuppressed;
    s.lineWatcher = G_LineWatcher;
    if (const TCanvas* c = CurrentGraphics.canvas) {
        s.hasCanvas = true;
        s.penColor = c->PenColor();
        s.penWidth = c->PenWidth();
        s.penStyle = c->PenStyle();
        s.brushColor = c->BrushColor();
        s.brushStyle = c->BrushStyle();
        s.canvasFont = c->Font();
        s.fontColor = c->FontColor();
    }
    return s;
}

void RestoreDrawingState(const DrawingState& s) {
    CurrentGraphics = s.graphics;
    CurrentFont = s.font;
    TextSuppressed = s.textSuppressed;
    G_LineWatcher = s.lineWatcher;
    TCanvas* c = CurrentGraphics.canvas;
    // Without a canvas now or at capture, only the globals come back.
    if (!c || !s.hasCanvas) return;
    c->SetPenColor(s.penColor);
    c->SetPenWidth(s.penWidth);
    c->SetPenStyle(s.penStyle);
    c->SetBrushColor(s.brushColor);
    c->SetBrushStyle(s.brushStyle);
    c->SetFont(s.canvasFont);
    c->SetFontColor(s.fontColor);
}

void G_DrawDeferrable(std::function<void()> draw) {
    const DrawingState now = CaptureDrawingState();
    if (!PoolDeferring || !PoolRecording) {
        draw();
        // Restored at once, so nothing draw set reaches the caller.
        RestoreDrawingState(now);
        return;
    }
    PoolDeferRecords([now, draw = std::move(draw)] {
        // Whatever was drawn since on this canvas is put back afterwards,
        // and so is the state of the caller that asked for the page.
        const DrawingState caller = CaptureDrawingState();
        DrawingState canvasThen = caller;
        // The caller's page is on another canvas: the drawing's canvas state as it stands now is
        // captured, so it can be put back after draw.
        if (now.graphics.canvas != caller.graphics.canvas) {
            CurrentGraphics.canvas = now.graphics.canvas;
            canvasThen = CaptureDrawingState();
        }
        RestoreDrawingState(now);
        draw();
        // The drawing's canvas is restored first and the caller's state last, so the globals end
        // as the caller had them.
        RestoreDrawingState(canvasThen);
        RestoreDrawingState(caller);
    });
}
