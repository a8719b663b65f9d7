// A font property of the selection and of what belongs with it: the lines
// of a title or note, the legend with the table's headers and totals and the
// series it names, or the three kinds of pie labels.
#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/layout/data_table.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/own_props.h"
#include "chart/props/prop_handlers.h"
#include "chart/props/style_props.h"
#include "chart/store/record_io.h"

namespace {

constexpr uint32_t kTextLines = 3;
// The data table block's second word: the table is shown.
constexpr uint16_t kDataTableShown = 0x8000;
constexpr uint32_t kGridSecond = 4;

// The table's texts that go with the legend, in order: column headers, row
// headers, column totals, row totals (index 1, then 0, of each).
constexpr uint32_t kLegendTableParts[][2] = {
    {ChtObjTableHeaders, 1}, {ChtObjTableHeaders, 0}, {ChtObjGridTotals, 1}, {ChtObjGridTotals, 0}};

// The chart shows a table: it is a number grid, or its data table is shown.
bool TableShown(ChtInstance *chart) {
    if (chart->kind == CHT_KIND_NUMBER_GRID)
        return true;
    const uint8_t *grid = chOwnGridBody(chart);
    return grid && (chGet16(grid + kGridSecond) & kDataTableShown);
}

bool TablePart(uint32_t type) {
    return type == ChtObjTableSeries || type == ChtObjTableHeaders || type == ChtObjTable || type == ChtObjGridTotals;
}

struct Applier {
    ChtInstance *chart;
    ChtPropRequest *request;
    int32_t undo;
    int32_t redraw = 0;
    int32_t refresh = 0;
    ChtPropStatus Apply(uint32_t designator) {
        redraw = 0;
        return chSetStyleProperty(chart, designator, request, undo, &redraw, &refresh);
    }
};

} // namespace

ChtPropStatus chSetSelectionFont(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                 ChtSetFlags *flags) {
    const uint16_t id = request->id == CHT_PROP_FONT_SIZE_ALIAS ? CHT_PROP_FONT_SIZE : request->id;
    if (id == CHT_PROP_FONT_SIZE) {
        const int32_t size = chPropShort(request);
        if (size < CHT_FONT_SIZE_MIN || size > CHT_FONT_SIZE_MAX) {
            // Refused: nothing changes; the user interface reads the kept
            // size again.
            chPaletteNotify(chart, CHT_PROP_FONT_SIZE);
            chPropQuiet(flags);
            return CHT_PROP_DONE;
        }
    }
    const uint32_t d = chPropDesignated(chart, designator);
    const uint32_t type = chDesignatorType(d);
    Applier a{chart, request, undo};
    bool table_size = false;
    if ((type == ChtObjTitle || type == ChtObjNote) && chDesignatorIndex(d) == 0) {
        // The box and its three lines share the font: each line in turn.
        for (uint32_t line = 1; line <= kTextLines; ++line) {
            const ChtPropStatus s = a.Apply(chMakeDesignator(type, line, CHT_ITEM_NONE));
            if (s != CHT_PROP_DONE)
                return s;
        }
    } else if (type == ChtObjPieLabels || (type == ChtObjSeriesLabels && chart->kind == CHT_KIND_PIE)) {
        // The labels of the slices: the text, value and percent labels each
        // (a pie's data labels: those of every slice).
        const bool every = type == ChtObjSeriesLabels;
        const uint32_t index = every ? CHT_INDEX_NONE : chDesignatorIndex(d);
        const uint32_t item = every ? CHT_ITEM_NONE : chDesignatorItem(d);
        for (uint32_t kind = ChtObjPieTextLabels; kind <= ChtObjPiePercentLabels; ++kind) {
            const ChtPropStatus s = a.Apply(chMakeDesignator(kind, index, item));
            if (s != CHT_PROP_DONE)
                return s;
        }
    } else if (type == ChtObjLegend && chDesignatorIndex(d) == 0) {
        // The legend, the table's headers and totals when a table is shown,
        // then every series with data that it names.
        const ChtPropStatus s = a.Apply(designator);
        if (s != CHT_PROP_DONE)
            return s;
        if (TableShown(chart)) {
            for (const auto &part : kLegendTableParts)
                a.Apply(chMakeDesignator(part[0], part[1], CHT_ITEM_NONE));
            table_size = true;
        }
        for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
            const ChtSeriesRecord *series = chSeriesAt(chart, i);
            if (series && series->has_data)
                a.Apply(chMakeDesignator(ChtObjSeries, uint32_t(i), CHT_ITEM_NONE));
        }
    }
    const ChtPropStatus status = a.Apply(designator);
    // A text size the user gives the table's texts is no longer fitted to
    // the table's cells.
    if (id == CHT_PROP_FONT_SIZE && status == CHT_PROP_DONE && (table_size || TablePart(type)))
        chart->table_flags |= chart->kind == CHT_KIND_NUMBER_GRID ? CHT_TABLE_SIZE_SET_GRID : CHT_TABLE_SIZE_SET_TABLE;
    flags->element_redraw = a.redraw;
    if (a.redraw && flags->refresh < 2)
        flags->refresh = 2;
    return status;
}
