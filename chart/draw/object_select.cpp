// The selection list's life and an object's element record (object_select.h).
#include "chart/draw/object_select.h"

#include "chart/core/element_kinds.h"
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/core/object_types.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/pie_draw.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/radar_layout.h"

namespace {

constexpr uint32_t kListGrowth = 8;
constexpr uint16_t kSelectionWhole = 0xFFFF;

// The item an element of a kind is recorded with: the caller's, or what
// the kind always keeps.
int32_t ItemOf(const ChtInstance *chart, uint8_t k, int32_t item) {
    const bool own_scales = chIsRadarIndependentScale(chart) != 0;
    if (k >= CHT_KIND_LEGEND_NAME && k <= CHT_KIND_SLICE_LABELS)
        return item;
    if (k >= CHT_KIND_LEFT_WALL && k <= CHT_KIND_PLATFORM_TOP)
        return 0;
    switch (k) {
    case CHT_KIND_MINOR_GRID:
    case CHT_KIND_MINOR_GRID + 1:
    case CHT_KIND_MINOR_GRID + 2:
    case CHT_KIND_MINOR_TICKS:
    case CHT_KIND_MINOR_TICKS + 2:
    case CHT_KIND_MAJOR_TICKS:
    case CHT_KIND_MAJOR_TICKS + 2:
    case CHT_KIND_TICK_LABELS + 2:
        return CHT_ITEM_WHOLE;
    case CHT_KIND_MAJOR_GRID:
    case CHT_KIND_MAJOR_GRID + 1:
    case CHT_KIND_MAJOR_GRID + 2:
    case CHT_KIND_TICK_LABELS:
    case CHT_KIND_PIE_ELEMENT:
    case CHT_KIND_SLICE_TEXT:
    case CHT_KIND_SLICE_VALUE:
    case CHT_KIND_SLICE_PERCENT:
    case CHT_KIND_PIE_TITLE:
    case CHT_KIND_PIE_SUBTITLE:
        return item;
    case CHT_KIND_AXIS_LINE + 1:
        return own_scales ? item : 1;
    case CHT_KIND_MINOR_TICKS + 1:
    case CHT_KIND_MAJOR_TICKS + 1:
    case CHT_KIND_TICK_LABELS + 1:
        return own_scales ? item : CHT_ITEM_WHOLE;
    case CHT_KIND_TABLE_BOX:
        return 0;
    default:
        break;
    }
    if (k >= CHT_KIND_TABLE_ROW_HEADERS && k <= CHT_KIND_TABLE_DATA)
        return CHT_ITEM_WHOLE;
    return 1;
}

// The device rectangle the chart keeps for an element of a kind; empty
// when it keeps none.
ChtRect32 BoundsOf(ChtInstance *chart, uint8_t k, int32_t object) {
    switch (k) {
    case CHT_KIND_TITLE:
        return chUnitRectToDevice(chart, chart->title_rect);
    case CHT_KIND_NOTE:
        return chUnitRectToDevice(chart, chart->note_rect);
    case CHT_KIND_LEGEND:
        return chUnitRectToDevice(chart, chart->legend_rect);
    case CHT_KIND_AXIS_TITLE:
    case CHT_KIND_AXIS_TITLE + 1:
    case CHT_KIND_AXIS_TITLE + 2:
        return chUnitRectToDevice(chart, chart->axes[k - CHT_KIND_AXIS_TITLE].layout.title_rect);
    case CHT_KIND_TABLE_BOX:
        return chart->kind == CHT_KIND_NUMBER_GRID ? chUnitRectToDevice(chart, chart->table_rect) : ChtRect32{};
    case CHT_KIND_PIE_ELEMENT:
    case CHT_KIND_PIE_TITLE:
    case CHT_KIND_PIE_SUBTITLE: {
        // The pie's own rectangles, already on the device.
        const int32_t part_kind = k == CHT_KIND_PIE_ELEMENT ? CHT_PART_RECT_INNER
                                  : k == CHT_KIND_PIE_TITLE ? CHT_PART_RECT_TITLE
                                                            : CHT_PART_RECT_SUBTITLE;
        ChtRect32 r = {};
        return chGetPartRect(chart, object, 0, part_kind, &r) ? r : ChtRect32{};
    }
    default:
        return {};
    }
}

} // namespace

void chResetSelectionList(void) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return;
    chArrayFree(&chart->element_list.elements);
    chart->element_list.count = 0;
    chart->element_list.current = 0;
    chart->selected_kind = ChtObjChart;
    chart->selection[0] = uint16_t(CHT_INDEX_NONE);
    chart->selection[1] = kSelectionWhole;
}

int32_t chInitSelectionList(void) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return CHT_OK;
    ChtArray fresh = {};
    if (chArrayInit(&fresh, sizeof(ChtElementRecord), -1, kListGrowth, kListGrowth) != CHT_OK)
        return CHT_ERR_NO_MEMORY;
    chArrayFree(&chart->element_list.elements);
    chart->element_list.elements = fresh;
    chart->element_list.count = 0;
    return CHT_OK;
}

void chObjectElementRecord(uint8_t kind, int32_t object, int32_t item, ChtObjectRecord *record) {
    *record = {};
    record->kind = kind;
    record->index = object;
    record->item = 1;
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return;
    ChtChartScope scope(chart);
    record->item = int16_t(ItemOf(chart, kind, item));
    record->bounds = BoundsOf(chart, kind, object);
}
