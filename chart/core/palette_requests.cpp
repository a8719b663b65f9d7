// Requests to the properties palette (palette_requests.h).
#include "chart/core/palette_requests.h"

#include "chart/core/engine.h"
#include "chart/core/upper_hooks.h"
#include "zvcher22/chart_palette.h"

namespace {

// The "INFO" interface's slot in the service table.
constexpr int kSlotInfo = 1;

} // namespace

bool chPaletteRegistered(const ChtInstance *chart) { return chart->palette_registration != CHT_PALETTE_NOT_REGISTERED; }

intptr_t chPaletteRequest(int32_t code, intptr_t argument) {
    auto *info = static_cast<ChtInterface *>(chModule().services.interfaces[kSlotInfo]);
    if (!info || !info->table)
        return -1;
    const ChtInterfaceEntry &entry = info->table[CHT_PALETTE_SLOT_REQUEST];
    if (!entry.proc)
        return -1;
    auto *self = reinterpret_cast<ChtInterface *>(reinterpret_cast<char *>(info) + entry.adjust);
    return int32_t(reinterpret_cast<ChtPaletteRequestFn>(entry.proc)(self, code, argument));
}

int32_t chNotifyChanged(ChtInstance *chart, uint16_t flag) {
    if (!chart)
        return 0;
    const intptr_t answer = chCallHost(chart, CHT_HOST_REFRESH, 0, 0);
    if (chPaletteRegistered(chart) && !chart->palette_in_progress)
        chPaletteRequest(CHT_PALETTE_REFRESH, flag);
    chart->menu_state |= CHT_MENU_PALETTE_REFRESHED;
    if (const auto update = chUpperHooks().update_chart_menu)
        update(chart);
    return int32_t(answer);
}

void chPaletteRefresh(ChtInstance *chart, uint16_t id) { chNotifyChanged(chart, id); }

void chPaletteNotify(ChtInstance *chart, uint16_t id) {
    if (chart && chPaletteRegistered(chart) && !chart->palette_in_progress)
        chPaletteRequest(CHT_PALETTE_CHANGED, id);
}
