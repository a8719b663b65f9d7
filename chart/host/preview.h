// Charts drawn into a bitmap or a device context of a given size: the
// previews of the chart dialogs and option lists, drawn by the default
// instance in a chart style, and any chart painted into a context outside
// the host's paint.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "platform/gdi/gdi.h"

// A width x height bitmap compatible with the screen showing the default
// instance in the chart style (with the style file when a path is given,
// and then the host's colours when host_colours is set), drawn with the
// current chart's host link. The caller owns the bitmap; null when no
// bitmap could be made. The language library is not used.
HBITMAP chRenderPreview(uintptr_t language_library, int32_t width, int32_t height, int32_t style,
                        const char *style_path, int32_t host_colours);
// The chart laid out and painted into dc over (0, 0, width, height) at the
// horizontal resolution (10 * width + 2) / 4 and the vertical one keeping
// the context's pixel proportions.
void chRenderToDevice(ChtInstance *chart, HDC dc, int32_t width, int32_t height);
// The chart painted into dc over the rectangle at the resolutions, in the
// context's text mapping mode; what the chart keeps of its host's device
// (rectangles, metrics, scales) is put back afterwards. Nothing for an
// empty rectangle.
void chPaintIntoContext(ChtInstance *chart, HDC dc, const ChtRect32 &rect, int32_t resolution_x, int32_t resolution_y);
// The horizontal resolution a width is drawn at, and the vertical one for
// a context of px by py logical pixels per inch.
int32_t chPreviewResolutionX(int32_t width);
int32_t chPreviewResolutionY(int32_t resolution_x, int32_t px, int32_t py);
