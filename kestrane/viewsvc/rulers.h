// The rulers of a document frame: a vertical ruler (child 20), a
// horizontal ruler (21) and the corner piece (22) along the view's top and
// left, shown in design mode when the document's display flag asks for
// them. They show a scale of inches (centimetres in views measuring in
// centimetres) at the current zoom and two pairs of tracking lines.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/messages.h"

constexpr uint16_t kVerticalRulerId = 20, kHorizontalRulerId = 21, kRulerCornerId = 22;
constexpr int32_t kRulerWidth = 24, kRulerHeight = 37;
constexpr char kRulerClass[] = "FFruler";

// The scale: a unit's length in pixels and its subdivisions (1: none).
struct RulerScale {
    int32_t unitPixels;
    int32_t subdivisions;
    bool centimetres;
};
// dpi: the screen's pixels per inch along the ruler; zoomDivisor 16 is
// 100 %.
RulerScale ComputeRulerScale(int32_t dpi, int32_t zoomDivisor, bool centimetres);
// The tick of subdivision k (1 .. subdivisions-1) in pixels.
int32_t RulerTickLength(const RulerScale &scale, int32_t k);
// Whether unit number n gets its boundary tick and label.
bool RulerLabelsUnit(const RulerScale &scale, int32_t n);

// The three windows of a frame (hidden); false when they cannot be made.
bool CreateRulers(HWND frame);
// Places the rulers of the frame below its view bar (barHeight pixels) and
// shows them or hides them.
void PositionRulers(HWND frame, int32_t barHeight, bool show);
// Shows (nonzero) or hides the rulers of the current document's frame and
// lays its view out beside them; the frame keeps them only while the
// document's display flags ask for them in design mode, so callers change
// the flag first.
void ToggleViewRulers(int32_t show);
// Tracking lines of the current document (ruler pixels; 0 none), drawn by
// inverting: drawing a line again removes it.
void SetRulerTrackLines(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void EraseRulerTrackLines();
void DrawRulerTrackLines(int32_t x, int32_t y);

// The horizontal ruler of the current frame follows an editor's paragraph
// indents and tab stops (null: the markers go); true when it repaints.
bool UpdateHorizontalRuler(HWND editor);

LRESULT CALLBACK RulerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
