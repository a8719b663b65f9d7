// Frames the layer draws around controls: style 5 is the sunken frame of a
// preview, the others a plain black line.
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "vyiso32/vyiso32.h"

namespace {
constexpr uint32_t kSunken = 5;
}

BOOL PlDrawFrame(HDC dc, const RECT *rect, uint32_t style) {
    if (!dc || !rect)
        return FALSE;
    RECT r = *rect;
    if (style == kSunken)
        return DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    return FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH))) != 0;
}
