// The clipping bracket of one element (element_clip.h).
#include "chart/draw/element_clip.h"

#include "platform/gdi/gdi.h"

namespace {

constexpr INT kLastSaved = -1;

HDC Dc(intptr_t dc) { return HDC(uint32_t(dc)); }

void Save(intptr_t dc, ChtClipState *state) {
    state->dc = dc;
    state->metafile = GetDeviceCaps(Dc(dc), TECHNOLOGY) == DT_METAFILE;
    state->saved = SaveDC(Dc(dc));
}

} // namespace

int32_t chBeginElementClip(intptr_t dc, ChtClipState *state, const ChtRect32 &rect) {
    Save(dc, state);
    IntersectClipRect(Dc(dc), rect.left, rect.top, rect.right, rect.bottom);
    return 0;
}

int32_t chBeginPolygonClip(intptr_t dc, ChtClipState *state, const ChtRect32 &rect, bool own_mapping) {
    Save(dc, state);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    if (!own_mapping)
        LPtoDP(Dc(dc), corners, 2);
    const RECT device = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    HRGN shape = CreateRectRgnIndirect(&device);
    if (shape) {
        ExtSelectClipRgn(Dc(dc), shape, RGN_COPY);
        DeleteObject(shape);
    }
    return 0;
}

void chEndElementClip(ChtClipState *state) {
    if (!state->saved)
        return;
    RestoreDC(Dc(state->dc), state->metafile ? kLastSaved : state->saved);
    state->saved = 0;
}
