// The number formats of objects (object_formats.h).
#include "chart/store/object_formats.h"

#include "chart/core/object_types.h"
#include "chart/store/number_format.h"
#include "chart/store/pie_set_records.h"
#include "chart/store/stored_objects.h"
#include "zvcher22/chart_component.h"

namespace {

// Number formats kept in the chart's and the series' record bodies.
constexpr uint32_t kTableRowTotals = 22, kTableColumnTotals = 43, kGridRowTotals = 64, kGridColumnTotals = 85;
constexpr uint32_t kSeriesFormat = 32;

bool Scatter(const ChtInstance *chart) { return chart->kind == CHT_KIND_SCATTER; }

bool PieText(uint32_t type) {
    return (type >= ChtObjPieValueLabels && type <= ChtObjPieLabels) ||
           (type >= ChtObjPieSlices && type <= ChtObjPieTitles);
}

bool RadarAxis(uint32_t type) { return type >= ChtObjRadarAxis && type <= CHT_LAST_RADAR_AXIS; }

// Pie labels and titles, and the radar's spokes, show their numbers in the
// value axis's label format: it travels with the chart as the axis's.
bool ValueAxisFormat(const ChtInstance *chart, uint32_t type) {
    return (chart->kind == CHT_KIND_PIE && PieText(type)) || (chart->kind == CHT_KIND_RADAR && RadarAxis(type));
}

uint8_t *FormatBody(ChtInstance *chart, uint32_t type, uint32_t index) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return nullptr;
    if (type == ChtObjTableSeries)
        return index < CHT_SERIES_COUNT ? stored->series[index] + kSeriesFormat : nullptr;
    const bool grid = chart->kind == CHT_KIND_NUMBER_GRID;
    if (index == 1)
        return stored->chart + (grid ? kGridColumnTotals : kTableColumnTotals);
    return stored->chart + (grid ? kGridRowTotals : kTableRowTotals);
}

bool HasNumberFormat(const ChtInstance *chart, uint32_t type, uint32_t index) {
    const bool axis_index = index == 1 || index == 3 || index == CHT_INDEX_NONE;
    switch (type) {
    case ChtObjXAxis:
        return Scatter(chart) && axis_index;
    case ChtObjYAxis:
    case ChtObjSecondYAxis:
        return axis_index;
    case ChtObjTableSeries:
        return index < CHT_SERIES_COUNT;
    case ChtObjGridTotals:
    case ChtObjStackedTotals:
    case ChtObjZAxis:
        return true;
    default:
        if (chart->kind == CHT_KIND_PIE && PieText(type))
            return true;
        return chart->kind == CHT_KIND_RADAR && RadarAxis(type) && axis_index;
    }
}

} // namespace

bool chOwnNumberFormat(ChtInstance *chart, uint32_t type, uint32_t index, ChtNumberFormat *format) {
    if (!HasNumberFormat(chart, type, index))
        return false;
    if (ValueAxisFormat(chart, type)) {
        *format = chart->axes[1].scale.label_format;
        return true;
    }
    switch (type) {
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis:
        *format = chart->axes[type - ChtObjXAxis].scale.label_format;
        return true;
    case ChtObjStackedTotals:
        *format = chart->series_draw.total_format;
        return true;
    case ChtObjZAxis:
        *format = chart->axes[1].scale.label_format;
        return true;
    default: {
        const uint8_t *body = FormatBody(chart, type, index);
        return body && chDecodeNumberFormat(body, CHT_NF_RECORD_BYTES, format);
    }
    }
}

void chOwnStoreNumberFormat(ChtInstance *chart, uint32_t type, uint32_t index, const ChtNumberFormat &format) {
    if (ValueAxisFormat(chart, type)) {
        chart->axes[1].scale.label_format = format;
        // The pie titles' numbers follow the labels'.
        if (auto *set = static_cast<ChtPieSet *>(chart->pie_settings))
            set->number_format = format;
        return;
    }
    switch (type) {
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis:
        chart->axes[type - ChtObjXAxis].scale.label_format = format;
        return;
    case ChtObjStackedTotals:
        chart->series_draw.total_format = format;
        return;
    case ChtObjZAxis:
        chart->axes[1].scale.label_format = format;
        return;
    default:
        if (uint8_t *body = FormatBody(chart, type, index))
            chEncodeNumberFormat(format, body);
        return;
    }
}

ChtNumberFormat *chNumberFormatOf(ChtInstance *chart, uint32_t type) {
    if (type >= ChtObjXAxis && type <= ChtObjSecondYAxis)
        return &chart->axes[type - ChtObjXAxis].scale.label_format;
    if (type == ChtObjStackedTotals)
        return &chart->series_draw.total_format;
    return &chart->axes[ChtObjYAxis - ChtObjXAxis].scale.label_format;
}
