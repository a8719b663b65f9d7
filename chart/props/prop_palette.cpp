// The host's and the properties palette's view of the chart's properties
// brought up to date after a change.
#include "chart/host/engine.h"
#include "chart/props/prop_dispatch.h"

void chPaletteRefresh(ChtInstance *chart, uint16_t) {
    if (!chart)
        return;
    chCallHost(chart, CHT_HOST_REFRESH, 0, 0);
    // The palette's refresh request goes to a registered palette only; the
    // registration comes with the palette link.
}

void chPaletteNotify(ChtInstance *, uint16_t) {
    // Told to a registered properties palette only; the registration comes
    // with the palette link.
}

void chRefreshSelection(ChtInstance *, uint32_t) {}
