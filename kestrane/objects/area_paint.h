// Painting the areas of the current view: backgrounds, fills and frames of
// the strips, container bodies, row blocks and panels (before the design
// objects), the layout guides of design mode, the marks around the
// selected area, the tracking outline, and the name tags of the areas.
//
// Everything draws on the view's drawing DC (AppState().viewDC) in its
// logical units; u is one screen pixel in those units (AppState().
// twipsPerPixel) and the handle size is 4u.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

// Marks modes of DrawAreaMarks.
enum : int { kMarksDraw = 1, kMarksErase = 2, kMarksTrackOutline = 3 };
constexpr uint32_t kNameTagFill = 0x0080FFFF; // pale yellow
constexpr int32_t kNameTagFontUnits = 1920;   // divided by the zoom divisor
constexpr int32_t kGuideMargin = 320;
constexpr int32_t kGuideFarReach = 320;
constexpr const char *kNameTagFace = "MS Sans Serif";

void PaintViewAreas();
void DrawAreaOutlines();
// rect: device units, or null for the selected entry's rectangle.
void DrawAreaMarks(const RECT *rect, int mode);
void DrawSelectionMarks();
// 0, or the edge of the selected area under the device point (1 top, 2
// bottom, 4 left, 8 right).
int HitTestAreaEdge(int32_t x, int32_t y);
// Without point: draws every area's tag. With point (device units): 1 and
// the area under it in out when it lies on a tag, else 0.
int DrawAreaNameTags(HDC dc, const POINT *point, AreaRef *out);
void DrawNameTag(HDC dc, const RECT &rect, const char *text);
// The last edge HitTestAreaEdge found (0 none).
int TrackedAreaEdge();
