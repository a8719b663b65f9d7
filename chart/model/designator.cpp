// Designators resolved to elements and back, and the current selection.
#include "chart/model/designator.h"

#include "chart/host/engine.h"

uint32_t chSelectionDesignator(const ChtInstance *chart) {
    const uint32_t item = chart->selection[1] == 0xFFFF ? CHT_ITEM_NONE : chart->selection[1];
    return chMakeDesignator(chart->selected_kind, chart->selection[0], item);
}

int32_t chResolveDesignator(ChtInstance *, uint32_t, ChtObjectRecord *record) {
    record->kind = 0;
    record->index = 0;
    record->item = 0;
    record->bounds = {};
    return 1;
}
