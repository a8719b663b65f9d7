// The clipping bracket of one element (element_clip.h).
#include "chart/draw/element_clip.h"

#include "platform/gdi/gdi.h"

namespace {

constexpr INT kLastSaved = -1;

HDC Dc(intptr_t dc) { return HDC(uint32_t(dc)); }

// Keeps the DC's clip. Saving the whole DC state would restore, at the
// end, the font, colours and modes the graphics context selected inside
// the bracket while the context still takes them as selected: its text
// then came out with the DC's earlier font and modes (or not at all).
void Save(intptr_t dc, ChtClipState *state) {
    state->dc = dc;
    state->metafile = GetDeviceCaps(Dc(dc), TECHNOLOGY) == DT_METAFILE;
    state->had_clip = false;
    state->clip = 0;
    if (state->metafile) {
        state->saved = SaveDC(Dc(dc));
        return;
    }
    HRGN kept = CreateRectRgn(0, 0, 0, 0);
    if (kept && GetClipRgn(Dc(dc), kept) == 1) {
        state->had_clip = true;
        state->clip = kept.Value();
    } else if (kept) {
        DeleteObject(kept);
    }
    state->saved = 1;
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
    if (state->metafile) {
        RestoreDC(Dc(state->dc), kLastSaved);
    } else {
        HRGN kept = HRGN::FromValue(state->clip);
        SelectClipRgn(Dc(state->dc), state->had_clip ? kept : HRGN());
        if (state->had_clip)
            DeleteObject(kept);
    }
    state->saved = 0;
    state->had_clip = false;
    state->clip = 0;
}
