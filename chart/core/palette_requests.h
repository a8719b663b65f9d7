// Requests to the properties palette through the "INFO" interface of the
// shared services: one request, and the refresh and change notices every
// part that changes a chart sends. The registration, the palette's own
// requests and the close timer: chart/host/palette_link.h.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// A chart is registered with the palette while its registration is not -1.
constexpr int16_t CHT_PALETTE_NOT_REGISTERED = -1;
bool chPaletteRegistered(const ChtInstance *chart);

// One request to the palette service; -1 when there is no service.
intptr_t chPaletteRequest(int32_t code, intptr_t argument);
// The host's view of the properties refreshed (code 65526); a registered
// properties palette asked to refresh (request 2 with the flag or id),
// unless the change came from one of its own requests; the chart menu made
// again with the palette-refreshed mark. chNotifyChanged answers what the
// host answered to 65526 (0 without a chart).
int32_t chNotifyChanged(ChtInstance *chart, uint16_t flag);
void chPaletteRefresh(ChtInstance *chart, uint16_t id = 0);
// A registered properties palette told that one property changed (so it
// reads a refused or adjusted value again), unless the change came from one
// of its own requests.
void chPaletteNotify(ChtInstance *chart, uint16_t id);
