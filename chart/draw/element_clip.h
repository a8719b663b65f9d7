// The clipping bracket of one element redrawn on its own: the device
// context's clip saved and narrowed to the element's rectangle, and
// restored. Only the clip: the graphics context drawing on that DC keeps
// its own record of the font, colours and modes it selected there.
#pragma once

#include <cstdint>

#include "zvcher22/chart_component.h"

struct ChtClipState {
    intptr_t dc;
    int32_t saved; // SaveDC's answer (a metafile), else 1; 0 when nothing was saved
    bool metafile;
    bool had_clip; // the DC had a clip region, kept in `clip`
    uint32_t clip; // the kept clip region (a region handle's value), 0 for none
};

// Keeps the DC's clip and narrows it to rect (logical coordinates); 0.
int32_t chBeginElementClip(intptr_t dc, ChtClipState *state, const ChtRect32 &rect);
// Keeps the DC's clip and selects rect (turned into device coordinates unless the
// chart maps its own) as its clipping shape; 0.
int32_t chBeginPolygonClip(intptr_t dc, ChtClipState *state, const ChtRect32 &rect, bool own_mapping);
// Restores the clip the bracket saved (a metafile restores its last
// saved state: its clip cannot be read back).
void chEndElementClip(ChtClipState *state);
