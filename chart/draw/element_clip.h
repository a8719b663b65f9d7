// The clipping bracket of one element redrawn on its own: the device
// context saved and clipped to the element's rectangle, and restored.
#pragma once

#include <cstdint>

#include "zvcher22/chart_component.h"

struct ChtClipState {
    intptr_t dc;
    int32_t saved; // SaveDC's answer, 0 when nothing was saved
    bool metafile;
};

// Saves the DC and clips it to rect (logical coordinates); 0.
int32_t chBeginElementClip(intptr_t dc, ChtClipState *state, const ChtRect32 &rect);
// Saves the DC and selects rect (turned into device coordinates unless the
// chart maps its own) as its clipping shape; 0.
int32_t chBeginPolygonClip(intptr_t dc, ChtClipState *state, const ChtRect32 &rect, bool own_mapping);
// Restores what the bracket saved (a metafile restores its last state).
void chEndElementClip(ChtClipState *state);
