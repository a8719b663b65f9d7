// The table's layout record: series and points counted, texts measured,
// values split at their "." and summed; the number grid placed in the plot.
#include "chart/core/data_items.h"
#include "chart/layout/data_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/data/range_cursor.h"
#include "chart/store/object_formats.h"
#include "chart/style/default_styles.h"
#include "chart/style/text_measure.h"
#include "chart/core/engine.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/core/object_types.h"
#include "chart/store/number_format.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"

namespace {

constexpr uint8_t kHiddenInTable = 0x80;
constexpr int32_t kTextBytes = 256;

ChtTableState g_state;

int32_t Slot(const ChtInstance *chart) { return chart->kind == CHT_KIND_NUMBER_GRID ? 1 : 0; }

ChtTableLayout *&Record(ChtInstance *chart) {
    return reinterpret_cast<ChtTableLayout *&>(chart->table_layouts[Slot(chart)]);
}

template <class T> bool Alloc(T **out, int32_t count) {
    *out = nullptr;
    if (count <= 0)
        return true;
    const uint32_t bytes = uint32_t(count) * uint32_t(sizeof(T));
    *out = static_cast<T *>(chMEM_ALLOC(bytes));
    if (!*out)
        return false;
    std::memset(static_cast<void *>(*out), 0, bytes);
    return true;
}

template <class T> void Free(T **block) {
    if (*block)
        chMEM_FREE(*block);
    *block = nullptr;
}

void FreeArrays(ChtTableLayout *r) {
    Free(&r->label_widths);
    Free(&r->length);
    Free(&r->decimal);
    Free(&r->left);
    Free(&r->right);
    Free(&r->full);
    Free(&r->point_left);
    Free(&r->point_right);
    Free(&r->series_sums);
    Free(&r->point_sums);
    Free(&r->row_heights);
    Free(&r->column_widths);
}

int32_t HeightOfX(uint16_t style) {
    ChtTextMeasure m = {};
    chMeasureText("X", style, &m);
    return m.height;
}

WSMStylePool *Pool(ChtInstance *chart) { return chart->style_pool ? chart->style_pool : chModule().engine.style_pool; }

// Sets the text size of the style in a slot (the slot takes the new id).
void SetSize(ChtInstance *chart, uint16_t *slot, int32_t size) { chSetTextSize(Pool(chart), slot, size); }

// Which totals need sums: per series, per point.
void SumsWanted(ChtInstance *chart, bool *per_series, bool *per_point) {
    const uint16_t flags = chTableFlags(chart);
    const bool rows = chTableSeriesInRows(chart);
    const bool row_totals = chart->kind == CHT_KIND_NUMBER_GRID && (flags & CHT_GF_ROW_TOTALS);
    const bool column_totals = flags & CHT_GF_COLUMN_TOTALS;
    *per_series = (row_totals && rows) || (column_totals && !rows);
    *per_point = (row_totals && !rows) || (column_totals && rows);
}

// The part of a number text from its first "." on (empty without one).
const char *RightPart(const char *text) {
    const char *dot = std::strchr(text, '.');
    return dot ? dot : text + std::strlen(text);
}

} // namespace

ChtTableState &chTableState() { return g_state; }

uint8_t *chTableGrid(ChtInstance *chart) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    return stored ? stored->grids[Slot(chart)] : nullptr;
}

uint16_t chTableFlags(ChtInstance *chart) {
    const uint8_t *grid = chTableGrid(chart);
    return grid ? chGet16(grid + CHT_GRID_FLAGS) : 0;
}

uint16_t chTableSecond(ChtInstance *chart) {
    const uint8_t *grid = chTableGrid(chart);
    return grid ? chGet16(grid + CHT_GRID_SECOND) : 0;
}

uint16_t chTableStyle(ChtInstance *chart, uint32_t offset) {
    const uint8_t *grid = chTableGrid(chart);
    return grid ? chGet16(grid + offset) : 0;
}

bool chTableSeriesInRows(ChtInstance *chart) { return chTableSecond(chart) & CHT_GS_SERIES_IN_ROWS; }

bool chDataTableShown(const ChtInstance *chart) {
    const uint8_t k = chart->kind;
    return (chart->table_flags & CHT_TABLE_UNDER_PLOT) && k != CHT_KIND_NUMBER_GRID && k != CHT_KIND_PIE &&
           k != CHT_KIND_COMBINATION && k != CHT_KIND_SCATTER && k != CHT_KIND_RADAR;
}

bool chTableSizeFixed(const ChtInstance *chart) {
    return chart->table_flags &
           (chart->kind == CHT_KIND_NUMBER_GRID ? CHT_TABLE_SIZE_SET_GRID : CHT_TABLE_SIZE_SET_TABLE);
}

ChtTableLayout *chTableLayoutOf(ChtInstance *chart) { return chart ? Record(chart) : nullptr; }

void chSetTableTextSize(ChtInstance *chart, int32_t size) {
    if (uint8_t *grid = chTableGrid(chart)) {
        for (uint32_t offset :
             {CHT_GRID_ROW_HEADERS, CHT_GRID_COLUMN_HEADERS, CHT_GRID_ROW_TOTALS, CHT_GRID_COLUMN_TOTALS}) {
            uint16_t id = chGet16(grid + offset);
            SetSize(chart, &id, size);
            chPut16(grid + offset, id);
        }
    }
    if (const ChtTableLayout *r = Record(chart))
        for (int32_t j = 0; j < r->series_count; ++j)
            if (ChtSeriesRecord *series = chSeriesAt(chart, r->series[j]))
                SetSize(chart, &series->styles.text, size);
}

void chTableSeriesName(ChtInstance *chart, int32_t series, char *out, uint32_t size) {
    chItemText(chart, CHT_ITEM_SERIES_NAMES + uint32_t(series), out, size);
}

std::vector<std::string> chTableCategoryLabels(ChtInstance *chart, int32_t count) {
    (void)chart;
    std::vector<std::string> labels(size_t(std::max(count, 0)));
    ChtRangeCursor c = {};
    if (count <= 0 || !init_range_cursor(CHT_ITEM_CATEGORIES, 0, 0, &c))
        return labels;
    uint32_t kind = 0;
    for (int32_t k = 0; k < count && get_next_cell(&c, &kind, CHT_CURSOR_FLAG_DIRECT); ++k)
        if (c.text)
            labels[size_t(k)] = c.text;
    end_range_cursor(&c);
    return labels;
}

void chTableValueText(ChtInstance *chart, int32_t series, double value, char *out, uint32_t size) {
    ChtNumberFormat format = {};
    if (!chOwnNumberFormat(chart, ChtObjTableSeries, uint32_t(series), &format))
        format = chart->axes[1].scale.label_format;
    char text[CHT_NF_TEXT_CAPACITY] = "";
    chFormatNumber(value, format, text, sizeof text);
    std::snprintf(out, size, "%s", text);
}

void chTableTotalText(ChtInstance *chart, bool column, double value, char *out, uint32_t size) {
    ChtNumberFormat format = {};
    if (!chOwnNumberFormat(chart, ChtObjGridTotals, column ? 1 : 0, &format))
        format = chart->axes[1].scale.label_format;
    char text[CHT_NF_TEXT_CAPACITY] = "";
    chFormatNumber(value, format, text, sizeof text);
    std::snprintf(out, size, "%s", text);
}

int32_t chAllocTableLayout(ChtInstance *chart, ChtTableLayout **record, bool series_sums, bool point_sums) {
    ChtTableLayout *r = *record;
    if (r) {
        FreeArrays(r);
    } else {
        r = static_cast<ChtTableLayout *>(chMEM_ALLOC(sizeof(ChtTableLayout)));
        if (!r)
            return CHT_ERR_NO_MEMORY;
        *record = r;
    }
    std::memset(static_cast<void *>(r), 0, sizeof *r);
    for (int32_t s = 0; s < CHT_SERIES_COUNT && r->series_count < CHT_TABLE_SERIES_LIMIT; ++s) {
        const ChtSeriesRecord *series = chSeriesAt(chart, s);
        if (series && chSeriesExists(chart, s) && !(series->flags & kHiddenInTable))
            r->series[r->series_count++] = s;
    }
    r->point_count = std::max(chart->category_count, 0);
    if (r->point_count == 0)
        return CHT_OK;
    const int32_t cells = std::max(r->series_count, 1) * r->point_count;
    const bool ok = Alloc(&r->label_widths, r->point_count) && Alloc(&r->length, cells) && Alloc(&r->decimal, cells) &&
                    Alloc(&r->left, cells) && Alloc(&r->right, cells) && Alloc(&r->full, cells) &&
                    Alloc(&r->point_left, r->point_count) && Alloc(&r->point_right, r->point_count) &&
                    (!series_sums || Alloc(&r->series_sums, CHT_TABLE_SERIES_LIMIT)) &&
                    (!point_sums || Alloc(&r->point_sums, r->point_count));
    if (!ok) {
        FreeArrays(r);
        r->point_count = 0;
        return CHT_ERR_NO_MEMORY;
    }
    return CHT_OK;
}

int32_t chMeasureTable(ChtInstance *chart, ChtTableLayout *r, bool reset) {
    if (!r)
        return CHT_OK;
    const bool automatic = !chTableSizeFixed(chart);
    if (automatic && reset) {
        // Every table text starts again from the reset size (the headers'
        // and totals' with the series'), so that each layout fits from the
        // same sizes and a chart paints the same after a relayout.
        chSetTableTextSize(chart, CHT_TABLE_RESET_SIZE);
        g_state.size10 = CHT_TABLE_RESET_SIZE10;
    }
    const bool rows = chTableSeriesInRows(chart);
    const uint16_t name_style = chTableStyle(chart, rows ? CHT_GRID_ROW_HEADERS : CHT_GRID_COLUMN_HEADERS);
    const uint16_t label_style = chTableStyle(chart, rows ? CHT_GRID_COLUMN_HEADERS : CHT_GRID_ROW_HEADERS);
    char text[kTextBytes];
    // 1. Series names.
    r->name_height = HeightOfX(name_style);
    r->name_max = 0;
    for (int32_t j = 0; j < r->series_count; ++j) {
        chTableSeriesName(chart, r->series[j], text, sizeof text);
        r->name_widths[j] = chTextWidth(text, name_style);
        r->name_max = std::max(r->name_max, r->name_widths[j]);
    }
    // 2. Category labels.
    r->label_height = HeightOfX(label_style);
    r->label_max = 0;
    if (r->label_widths) {
        const std::vector<std::string> labels = chTableCategoryLabels(chart, r->point_count);
        for (int32_t k = 0; k < r->point_count; ++k) {
            r->label_widths[k] = chTextWidth(labels[size_t(k)].c_str(), label_style);
            r->label_max = std::max(r->label_max, r->label_widths[k]);
        }
    }
    // 4. Per-point maxima and the grand total start afresh.
    for (int32_t k = 0; k < r->point_count; ++k) {
        r->point_left[k] = r->point_right[k] = 0;
        if (r->point_sums)
            r->point_sums[k] = 0.0;
    }
    r->grand_total = 0.0;
    r->text_max = 0;
    // 3, 5. Each series' values through a cursor on its data.
    for (int32_t j = 0; j < r->series_count; ++j) {
        const int32_t s = r->series[j];
        r->series_left[j] = r->series_right[j] = 0;
        if (r->series_sums)
            r->series_sums[j] = 0.0;
        ChtSeriesRecord *series = chSeriesAt(chart, s);
        const uint16_t style = series ? series->styles.text : 0;
        r->text_heights[j] = HeightOfX(style);
        r->text_max = std::max(r->text_max, r->text_heights[j]);
        ChtRangeCursor c = {};
        const bool open = init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(s), 0, 0, &c);
        for (int32_t k = 0; k < r->point_count; ++k) {
            const int32_t at = j * r->point_count + k;
            r->length[at] = r->decimal[at] = r->left[at] = r->right[at] = r->full[at] = 0;
            uint32_t kind = 0;
            if (!open || !get_next_cell(&c, &kind, CHT_CURSOR_FLAG_VALUE))
                continue;
            const double v = c.value;
            if ((kind & CHT_CELL_NOT_NUMBER) || !std::isfinite(v) || v == CHT_MISSING_VALUE)
                continue;
            if (r->series_sums)
                r->series_sums[j] += v;
            if (r->point_sums)
                r->point_sums[k] += v;
            chTableValueText(chart, s, v, text, sizeof text);
            const char *right = RightPart(text);
            r->full[at] = chTextWidth(text, style);
            r->length[at] = int32_t(std::strlen(text));
            r->decimal[at] = int32_t(right - text);
            r->right[at] = chTextWidth(right, style);
            r->left[at] = r->full[at] - r->right[at];
            r->series_left[j] = std::max(r->series_left[j], r->left[at]);
            r->series_right[j] = std::max(r->series_right[j], r->right[at]);
            r->point_left[k] = std::max(r->point_left[k], r->left[at]);
            r->point_right[k] = std::max(r->point_right[k], r->right[at]);
        }
        if (open)
            end_range_cursor(&c);
    }
    // 6. Both kinds of sums: the grand total of the series sums.
    if (r->series_sums && r->point_sums)
        for (int32_t j = 0; j < r->series_count; ++j)
            r->grand_total += r->series_sums[j];
    return CHT_OK;
}

int32_t chBuildTableLayout(ChtInstance *chart) {
    if (!chart || !chTableGrid(chart))
        return chart ? CHT_ERR_NO_MEMORY : CHT_OK;
    bool per_series = false, per_point = false;
    SumsWanted(chart, &per_series, &per_point);
    ChtTableLayout *&record = Record(chart);
    if (const int32_t rc = chAllocTableLayout(chart, &record, per_series, per_point))
        return rc;
    if (record->point_count == 0)
        return CHT_OK;
    const int32_t rc = chMeasureTable(chart, record, true);
    g_state.measured = true;
    return rc;
}

void chFreeTableLayouts(ChtInstance *chart) {
    if (!chart)
        return;
    for (void *&slot : chart->table_layouts) {
        auto *r = static_cast<ChtTableLayout *>(slot);
        if (r) {
            FreeArrays(r);
            chMEM_FREE(r);
        }
        slot = nullptr;
    }
}

int32_t chGridRowHeights(ChtInstance *chart, int32_t available) {
    ChtTableLayout *r = Record(chart);
    if (!r)
        return 0;
    // The rows the drawing makes: the header row, a row per series (series
    // in rows) or per point, and the column totals' row.
    const bool rows = chTableSeriesInRows(chart);
    const bool totals = chTableFlags(chart) & CHT_GF_COLUMN_TOTALS;
    const int32_t entries = 2 + (rows ? r->series_count : r->point_count);
    Free(&r->row_heights);
    if (!Alloc(&r->row_heights, entries))
        return 0;
    int32_t total = 0, n = 0;
    const auto add = [&](int32_t h) {
        r->row_heights[n++] = h;
        total += h;
    };
    add(std::max(r->name_height, r->label_height));
    if (rows) {
        for (int32_t j = 0; j < r->series_count && total < available; ++j)
            add(std::max(r->name_height, r->text_heights[j]));
    } else {
        for (int32_t k = 0; k < r->point_count && total < available; ++k)
            add(std::max(r->label_height, r->text_max));
    }
    if (totals && total < available)
        add(std::max(rows ? r->name_height : r->label_height, r->text_max));
    r->row_count = n;
    r->total_height = std::min(total, available);
    return r->total_height;
}

int32_t chGridColumnWidths(ChtInstance *chart, int32_t available) {
    ChtTableLayout *r = Record(chart);
    if (!r)
        return 0;
    // The columns the drawing makes: the header column, then a column per
    // point (series in rows) or per series.
    const bool rows = chTableSeriesInRows(chart);
    const int32_t entries = 1 + (rows ? r->point_count : r->series_count);
    Free(&r->column_widths);
    if (!Alloc(&r->column_widths, entries))
        return 0;
    int32_t total = 0, n = 0;
    const auto add = [&](int32_t w) {
        r->column_widths[n++] = w;
        total += w;
    };
    if (rows) {
        add(std::max(r->name_max, r->name_height));
        for (int32_t k = 0; k < r->point_count && total <= available; ++k)
            add(std::max(r->point_left[k] + r->point_right[k], r->label_widths[k]));
    } else {
        add(std::max(r->label_height, r->label_max));
        for (int32_t j = 0; j < r->series_count && total <= available; ++j)
            add(std::max(r->series_left[j] + r->series_right[j], r->name_widths[j]));
    }
    r->column_count = n;
    r->total_width = std::min(total, available);
    return r->total_width;
}

int32_t chLayoutNumberGrid(ChtInstance *chart) {
    bool any = false;
    for (int32_t s = 0; s < CHT_SERIES_COUNT && !any; ++s)
        any = chSeriesExists(chart, s);
    if (!any || chart->category_count <= 0)
        return CHT_OK;
    if (const int32_t rc = chBuildTableLayout(chart))
        return rc;
    const ChtRect32 &frame = chart->element_list.frame;
    const ChtRect32 plot = chUnitRectToDevice(chart, chart->plot_rect);
    chGridColumnWidths(chart, frame.right - frame.left - 1);
    const int32_t total = chGridRowHeights(chart, frame.bottom - frame.top - 1);
    const int32_t margin = (plot.bottom - plot.top - total) / 2;
    ChtRect32 inner = plot;
    inner.top = plot.top + margin + 1;
    inner.bottom = plot.bottom - margin;
    ChtUnitPoint origin = {}, extent = {};
    chRectToUnits(inner, frame, &origin, &extent);
    chart->data_rect = {origin.x, origin.y, extent.x, extent.y};
    if (uint8_t *grid = chTableGrid(chart)) {
        const int32_t values[4] = {origin.x, origin.y, extent.x, extent.y};
        for (int i = 0; i < 4; ++i)
            chPut16(grid + CHT_GRID_RECT + 2 * uint32_t(i), uint16_t(int16_t(std::clamp(values[i], -32768, 32767))));
    }
    return CHT_OK;
}
