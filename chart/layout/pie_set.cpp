// The pie set, its records and option lists, the slice iteration, pie texts
// and slice geometry (pie_set.h).
#include "chart/core/data_items.h"
#include "chart/layout/pie_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/data/range_cursor.h"
#include "chart/style/default_styles.h"
#include "chart/core/engine.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/series_records.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kGrowth = 4;

int32_t g_fail_after = -1;

bool HostData(const ChtInstance *chart) { return !(chart->sheet_flags & CHT_SHEET_OWN_DATA); }

// Copies at most size - 1 bytes and ends the text.
void CopyText(char *out, uint32_t size, const char *text) {
    if (!out || size == 0)
        return;
    std::snprintf(out, size, "%s", text ? text : "");
}

// Replaces the first "%d" of a format with the number.
void FillNumber(const char *format, int32_t number, char *out, uint32_t size) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    const char *at = std::strstr(format, "%d");
    if (!at) {
        std::snprintf(out, size, "%s %s", format, digits);
        return;
    }
    std::snprintf(out, size, "%.*s%s%s", int(at - format), format, digits, at + 2);
}

void LoadText(uint32_t id, char *out, int32_t size) {
    out[0] = 0;
    chLoadResString(id, out, size);
    out[size - 1] = 0;
}

// Text of cell `cell` of an item; empty when there is none.
void CellText(ChtInstance *chart, uint32_t item, int32_t cell, char *out, uint32_t size) {
    out[0] = 0;
    if (!HostData(chart)) {
        if (chart->data_sheet)
            chSheetGetCellText(chart->data_sheet, item, uint32_t(cell), out, size, 1);
        out[size - 1] = 0;
        return;
    }
    ChtRangeCursor c = {};
    if (!init_range_cursor(item, 0, 0, &c))
        return;
    uint32_t kind = 0;
    for (int32_t i = 0; i <= cell; ++i) {
        if (!get_next_cell(&c, &kind, CHT_CURSOR_FLAG_DIRECT))
            break;
        if (i == cell && c.text)
            CopyText(out, size, c.text);
    }
    end_range_cursor(&c);
}

// Reads up to `count` numbers of an item; missing ones are the missing value.
int32_t ReadNumbers(uint32_t item, double *out, int32_t count) {
    ChtRangeCursor c = {};
    if (!init_range_cursor(item, 0, 0, &c))
        return 0;
    int32_t n = 0;
    double v = 0;
    const bool series = item >= CHT_ITEM_SERIES_FIRST && item < CHT_ITEM_SERIES_FIRST + CHT_SERIES_COUNT;
    uint32_t kind = 0;
    while (n < count) {
        if (series) {
            if (!chNextSeriesValue(&c, false, &v))
                break;
        } else {
            // Other items are read from their cells' texts.
            if (!get_next_cell(&c, &kind, CHT_CURSOR_FLAG_VALUE))
                break;
            v = kind == CHT_CURSOR_KIND_NUMBER && std::isfinite(c.value) ? c.value : CHT_MISSING_VALUE;
        }
        out[n++] = v;
    }
    end_range_cursor(&c);
    return n;
}

bool ItemText(ChtInstance *chart, uint32_t item, char *out, uint32_t size) {
    out[0] = 0;
    chItemText(chart, item, out, size);
    return out[0] != 0;
}

void FreeRecord(ChtPieRecord &r) {
    chPieFree(r.slice_of_point);
    chPieFree(r.slices);
    chPieFree(r.values);
    chPieFree(r.order);
    r.slice_of_point = nullptr;
    r.slices = nullptr;
    r.values = nullptr;
    r.order = nullptr;
}

void FreeRecords(ChtPieSet *set) {
    for (int32_t i = 0; i < set->record_count; ++i)
        FreeRecord(set->records[i]);
    chPieFree(set->records);
    set->records = nullptr;
    set->record_count = 0;
    set->pie_count = 0;
}

template <class T> bool Matches(const T &e, int16_t pie, int16_t slice) { return e.pie == pie && e.slice == slice; }

bool KeyValid(int16_t pie, int16_t slice) {
    return pie >= CHT_PIE_EVERY && pie < CHT_SERIES_COUNT && slice >= 0 && slice <= CHT_SLICE_EVERY;
}

template <class T> T *FindEntry(const ChtArray &list, int16_t pie, int16_t slice) {
    for (uint32_t i = 0; i < list.count; ++i) {
        T *e = reinterpret_cast<T *>(list.data + i * list.item_size);
        if (Matches(*e, pie, slice))
            return e;
    }
    return nullptr;
}

template <class T> T *FindOrAdd(ChtArray &list, int16_t pie, int16_t slice, bool *added) {
    *added = false;
    if (T *e = FindEntry<T>(list, pie, slice))
        return e;
    T *e = static_cast<T *>(chArrayAppend(&list));
    if (!e)
        return nullptr;
    *e = T{};
    e->pie = pie;
    e->slice = slice;
    *added = true;
    return e;
}

template <class T> int32_t ClearBits(ChtArray &list, int16_t pie, int16_t slice, uint32_t flags) {
    for (uint32_t i = 0; i < list.count; ++i) {
        T *e = reinterpret_cast<T *>(list.data + i * list.item_size);
        if (Matches(*e, pie, slice)) {
            e->flags = decltype(e->flags)(e->flags & ~flags);
            if (e->flags == 0)
                chArrayDelete(&list, i);
            return 0;
        }
    }
    return 0;
}

// Fills the values of a pie's cells.
void ReadCells(ChtInstance *chart, ChtPieSet *set, ChtPieRecord &r, const double *values, const double *colours,
               int32_t colour_count) {
    for (int32_t i = 0; i < r.point_count; ++i) {
        ChtSliceValue &v = r.values[i];
        v = ChtSliceValue{};
        v.index = int16_t(i);
        v.sorted = -1;
        v.colour = v.pattern = -1;
        double x = values[i];
        if (x == CHT_MISSING_VALUE || !std::isfinite(x)) {
            v.flags |= CHT_SV_MISSING;
            x = 0.0;
        } else if (x < 0.0) {
            v.flags |= CHT_SV_NEGATIVE;
        } else if (x == 0.0) {
            v.flags |= CHT_SV_ZERO;
        }
        v.value = x;
        if (i < colour_count && colours[i] != CHT_MISSING_VALUE)
            v.colour = chSliceColourNumber(colours[i], &v.flags);
        if (chMergedSliceLabel(set, r.series, int16_t(i)).flags & CHT_SLICE_LBL_HIDDEN)
            v.flags |= CHT_SV_HIDDEN;
    }
    (void)chart;
}

// Orders the shown values of a pie: data order, or by value (largest first).
void OrderValues(ChtPieRecord &r, bool sorted, const ChtPieRecord *reference) {
    r.order_count = 0;
    for (int32_t i = 0; i < r.point_count; ++i)
        if (!(r.values[i].flags & CHT_SV_EXCLUDED))
            r.order[r.order_count++] = int16_t(i);
    if (sorted && reference && reference != &r) {
        // Data indexes in the order of the reference pie first, the rest after.
        int32_t n = 0;
        int16_t *tmp = r.order;
        auto place = [&](int16_t index) {
            for (int32_t k = n; k < r.order_count; ++k)
                if (tmp[k] == index) {
                    std::swap(tmp[k], tmp[n]);
                    ++n;
                    return;
                }
        };
        for (int32_t k = 0; k < reference->order_count; ++k)
            place(reference->order[k]);
    } else if (sorted) {
        std::stable_sort(r.order, r.order + r.order_count,
                         [&](int16_t a, int16_t b) { return r.values[a].value > r.values[b].value; });
    }
    for (int32_t k = 0; k < r.order_count; ++k)
        r.values[r.order[k]].sorted = int16_t(k);
}

// Rebuilds one record from its data; without memory the record keeps its
// old arrays and 333 is answered.
int32_t BuildRecord(ChtInstance *chart, ChtPieSet *set, ChtPieRecord &r) {
    const ChtPieOption option = chMergedPieOption(set, r.series);
    double *values = static_cast<double *>(chPieAlloc(sizeof(double) * 2 * CHT_PIE_MAX_CELLS));
    if (!values)
        return CHT_PIE_NO_MEMORY;
    double *colours = values + CHT_PIE_MAX_CELLS;
    const int32_t count = ReadNumbers(CHT_ITEM_SERIES_FIRST + uint32_t(r.series), values, CHT_PIE_MAX_CELLS);
    const int32_t colour_count =
        ReadNumbers(CHT_ITEM_SERIES_FIRST + 60 + uint32_t(r.series), colours, CHT_PIE_MAX_CELLS);
    ChtPieRecord t = r;
    t.flags = t.hidden = t.marks = 0;
    t.slices = nullptr;
    if (option.flags & CHT_PIE_OPT_HIDDEN)
        t.flags |= CHT_PIE_REC_HIDDEN;
    t.limit = (option.flags & CHT_PIE_OPT_LIMIT) ? std::clamp(option.value, 1, CHT_PIE_SLICE_LIMIT)
                                                 : std::clamp(set->slice_limit, 1, CHT_PIE_SLICE_LIMIT);
    t.point_count = count;
    const uint32_t n = uint32_t(std::max(count, 1));
    t.values = static_cast<ChtSliceValue *>(chPieAlloc(sizeof(ChtSliceValue) * n));
    t.order = static_cast<int16_t *>(chPieAlloc(sizeof(int16_t) * n));
    t.slice_of_point = static_cast<int8_t *>(chPieAlloc(n));
    if (t.values && t.order && t.slice_of_point) {
        ReadCells(chart, set, t, values, colours, colour_count);
        t.total = 0.0;
        t.data_count = 0;
        for (int32_t i = 0; i < count; ++i)
            if (!(t.values[i].flags & CHT_SV_EXCLUDED)) {
                ++t.data_count;
                t.total += t.values[i].value;
            }
        if (t.data_count == 0)
            t.flags |= CHT_PIE_REC_EMPTY;
        else if (t.data_count == 1)
            t.flags |= CHT_PIE_REC_SINGLE;
        if (t.limit < t.data_count)
            t.flags |= CHT_PIE_REC_OTHER;
        t.slice_count = std::min(t.data_count, t.limit + 1);
        const uint32_t bytes = sizeof(ChtSliceRecord) * uint32_t(std::max(t.slice_count, 1));
        t.slices = static_cast<ChtSliceRecord *>(chPieAlloc(bytes));
        if (t.slices)
            std::memset(static_cast<void *>(t.slices), 0, bytes);
    }
    chPieFree(values);
    if (!t.slices) {
        FreeRecord(t);
        return CHT_PIE_NO_MEMORY;
    }
    t.hidden = t.flags & CHT_PIE_NOT_SHOWN;
    FreeRecord(r);
    r = t;
    return 0;
}

} // namespace

void *chPieAlloc(uint32_t bytes) {
    if (g_fail_after == 0) {
        g_fail_after = -1;
        chModule().engine.last_alloc_error = CHT_ERR_NO_MEMORY;
        return nullptr;
    }
    if (g_fail_after > 0)
        --g_fail_after;
    return chMEM_ALLOC(bytes);
}

void chPieFree(void *block) { chMEM_FREE(block); }

void chFailPieAllocAfter(int32_t successes) { g_fail_after = successes; }

int16_t chSliceColourNumber(double cell, uint8_t *flags) {
    int32_t n = chPieInt(cell);
    if (n > 99) {
        *flags |= CHT_SV_EXPLODED;
        n -= 100;
    }
    if (n < 0)
        return -1;
    n %= 15;
    if (n == 0)
        *flags |= CHT_SV_NO_COLOUR;
    return int16_t(n);
}

int32_t chPieInt(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 4294967295.0)
        return 0;
    return int32_t(uint32_t(int64_t(value)));
}

int32_t chGetPieSet(ChtInstance *chart) {
    if (!chart)
        return CHT_PIE_NO_SUCH;
    if (chart->pie_settings)
        return 0;
    auto *set = static_cast<ChtPieSet *>(chPieAlloc(sizeof(ChtPieSet)));
    if (!set)
        return CHT_PIE_NO_MEMORY;
    std::memset(static_cast<void *>(set), 0, sizeof *set);
    LoadText(CHT_STR_PIE_TITLE, set->title_format[0], sizeof set->title_format[0]);
    LoadText(CHT_STR_DOUGHNUT_TITLE, set->title_format[1], sizeof set->title_format[1]);
    LoadText(CHT_STR_PIE_LABEL, set->label_format, sizeof set->label_format);
    LoadText(CHT_STR_PIE_PATTERN, set->pattern, sizeof set->pattern);
    LoadText(CHT_STR_PIE_MARKER, set->marker, sizeof set->marker);
    if (chIsMultiplePie(chart))
        set->flags |= CHT_PIE_TITLES;
    set->slice_limit = CHT_PIE_SLICE_LIMIT;
    set->layout_setting = 1;
    set->depth = 25;
    set->elevation = 30;
    set->shadow_placement = 1;
    set->shadow_size = 1;
    set->edge_style = CHT_STYLE_EDGE;
    set->fill_style = CHT_STYLE_FILL;
    set->percent_decimals = 1;
    set->label_distance = 25;
    set->state = CHT_PIE_STALE_ALL;
    // The titles' numbers take the format of the labels' (the value axis's).
    set->number_format = chart->axes[1].scale.label_format;
    if (chArrayInit(&set->pie_options, sizeof(ChtPieOption), -1, kGrowth, kGrowth) != CHT_OK ||
        chArrayInit(&set->slice_labels, sizeof(ChtSliceLabelOption), -1, kGrowth, kGrowth) != CHT_OK ||
        chArrayInit(&set->slice_options, sizeof(ChtSliceOption), -1, kGrowth, kGrowth) != CHT_OK) {
        chArrayFree(&set->pie_options);
        chArrayFree(&set->slice_labels);
        chArrayFree(&set->slice_options);
        chPieFree(set);
        return CHT_PIE_NO_MEMORY;
    }
    chPieSetTextStyles(chart, set);
    chart->pie_label_flags &= uint8_t(~CHT_PIE_LABEL_STYLES_SET);
    chart->pie_settings = set;
    // The default templates of the subtitle and the other slice, unless the
    // chart already holds its own.
    if (!HostData(chart) && chart->data_sheet) {
        char text[CHT_PIE_TEXT_MAX + 2];
        if (!ItemText(chart, CHT_ITEM_PIE_TOTAL_TEMPLATE, text, sizeof text)) {
            LoadText(CHT_STR_PIE_TOTAL, text, sizeof text);
            chSheetSetCellText(chart->data_sheet, CHT_ITEM_PIE_TOTAL_TEMPLATE, 0, text, 1);
        }
        if (!ItemText(chart, CHT_ITEM_PIE_OTHER_TEMPLATE, text, sizeof text)) {
            LoadText(CHT_STR_PIE_OTHER, text, sizeof text);
            chSheetSetCellText(chart->data_sheet, CHT_ITEM_PIE_OTHER_TEMPLATE, 0, text, 1);
        }
    }
    return 0;
}

void chFreePieSet(ChtInstance *chart) {
    ChtPieSet *set = chPieSetOf(chart);
    if (!set)
        return;
    FreeRecords(set);
    chArrayFree(&set->pie_options);
    chArrayFree(&set->slice_labels);
    chArrayFree(&set->slice_options);
    chPieFree(set);
    chart->pie_settings = nullptr;
}

void chMarkPiesStale(ChtInstance *chart, uint8_t bits) {
    if (ChtPieSet *set = chPieSetOf(chart))
        set->state |= uint8_t(bits & CHT_PIE_STALE_ALL);
}

bool chIsDoughnutStyle(int32_t style) { return style >= 41 && style <= 44; }
bool chIsDoughnutChart(const ChtInstance *chart) { return chIsDoughnutStyle(chart->variant); }
bool chIsMultiplePie(const ChtInstance *chart) {
    return chart->variant == 14 || chart->variant == 19 || chart->variant == 42 || chart->variant == 44 ||
           (chart->pie_label_flags & CHT_PIE_LABEL_SEVERAL);
}
bool chPieNamesPerPie(const ChtInstance *chart) {
    const ChtPieSet *set = chPieSetOf(chart);
    return set && (set->flags & CHT_PIE_NAMES_PER_PIE);
}
bool chPieThreeD(const ChtInstance *chart) { return chThreeD(chart); }

int32_t chPieCount(ChtInstance *chart) {
    if (!chart || chart->kind != CHT_KIND_PIE)
        return 0;
    if (!chIsMultiplePie(chart))
        return chDrawnSeries(chart, 0) ? 1 : 0;
    int32_t n = 0;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s)
        if (chDrawnSeries(chart, s))
            ++n;
    return n;
}

int32_t chRebuildPies(ChtInstance *chart) {
    int32_t result = chGetPieSet(chart);
    if (result != 0)
        return result;
    ChtPieSet *set = chPieSetOf(chart);
    const int32_t count = chPieCount(chart);
    int16_t series[CHT_SERIES_COUNT] = {};
    for (int32_t i = 0, s = 0; i < count && i < CHT_SERIES_COUNT; ++i) {
        while (s < CHT_SERIES_COUNT && !chDrawnSeries(chart, s))
            ++s;
        series[i] = int16_t(s++);
    }
    // The same pies keep their records (and, without memory, their arrays).
    bool same = count == set->record_count;
    for (int32_t i = 0; same && i < count; ++i)
        same = set->records[i].series == series[i];
    if (!same) {
        FreeRecords(set);
        if (count > 0) {
            set->records = static_cast<ChtPieRecord *>(chPieAlloc(sizeof(ChtPieRecord) * uint32_t(count)));
            if (!set->records)
                return CHT_PIE_NO_MEMORY;
            std::memset(static_cast<void *>(set->records), 0, sizeof(ChtPieRecord) * uint32_t(count));
            for (int32_t i = 0; i < count; ++i)
                set->records[i].series = series[i];
            set->record_count = count;
        }
    }
    set->largest_slices = 0;
    set->pie_count = 0;
    for (int32_t i = 0; i < set->record_count; ++i) {
        result = BuildRecord(chart, set, set->records[i]);
        if (result != 0)
            return result;
    }
    const uint32_t mode = set->flags & CHT_PIE_SORT_MASK;
    const int32_t reference = chReferencePie(set);
    const ChtPieRecord *ref = (mode == 1 || mode == 2) && reference >= 0 ? &set->records[reference] : nullptr;
    if (ref)
        OrderValues(set->records[reference], true, nullptr);
    for (int32_t i = 0; i < set->record_count; ++i) {
        ChtPieRecord &r = set->records[i];
        if (&r != ref)
            OrderValues(r, mode != 0, ref);
        for (int32_t k = 0; k < r.point_count; ++k)
            r.slice_of_point[k] = -1;
        for (int32_t k = 0; k < r.slice_count; ++k) {
            const int16_t index = r.order[k];
            r.slices[k].point = index;
            r.slice_of_point[index] = int8_t(k);
        }
        // Merged values point at the other slice.
        for (int32_t k = r.slice_count; k < r.order_count; ++k)
            r.slice_of_point[r.order[k]] = int8_t(r.slice_count - 1);
        set->largest_slices = std::max(set->largest_slices, r.slice_count);
        if (!(r.hidden & CHT_PIE_NOT_SHOWN))
            ++set->pie_count;
    }
    set->state &= uint8_t(~CHT_PIE_STALE_RECORDS);
    return 0;
}

ChtPieRecord *chFindPie(ChtPieSet *set, int32_t series) {
    if (!set)
        return nullptr;
    for (int32_t i = 0; i < set->record_count; ++i)
        if (set->records[i].series == series)
            return &set->records[i];
    return nullptr;
}

int32_t chReferencePie(const ChtPieSet *set) {
    const uint32_t mode = set->flags & CHT_PIE_SORT_MASK;
    if (mode != 1 && mode != 2)
        return -1;
    int32_t found = -1;
    for (int32_t i = 0; i < set->record_count; ++i)
        if (!(set->records[i].hidden & CHT_PIE_NOT_SHOWN)) {
            found = i;
            if (mode == 1)
                break;
        }
    return found;
}

int32_t chPieColumns(const ChtPieSet *set, int32_t wanted) {
    const int32_t n = std::max(set->pie_count, 1);
    int32_t c = wanted > 0 ? wanted : std::max(set->columns, 1);
    c = std::clamp(c, 1, n);
    while (c > 1) {
        const int32_t rows = (n + c - 2) / (c - 1);
        if (rows > c - 1)
            break;
        --c;
    }
    return c;
}

// Option lists.

int32_t chSetPieOption(ChtPieSet *set, int16_t pie, uint32_t flags, int32_t value, int32_t value2) {
    if (!set || !KeyValid(pie, 0))
        return 2;
    for (uint32_t i = 0; i < set->pie_options.count; ++i) {
        auto *e = static_cast<ChtPieOption *>(chArrayAt(&set->pie_options, i));
        if (e->pie == pie) {
            e->flags |= flags;
            e->value = value;
            e->value2 = value2;
            return 0;
        }
    }
    auto *e = static_cast<ChtPieOption *>(chArrayAppend(&set->pie_options));
    if (!e)
        return CHT_PIE_NO_MEMORY;
    *e = ChtPieOption{pie, flags, value, value2};
    return 0;
}

int32_t chClearPieOption(ChtPieSet *set, int16_t pie, uint32_t flags) {
    if (!set)
        return 2;
    for (uint32_t i = 0; i < set->pie_options.count; ++i) {
        auto *e = static_cast<ChtPieOption *>(chArrayAt(&set->pie_options, i));
        if (e->pie == pie) {
            e->flags &= ~flags;
            if (!e->flags)
                chArrayDelete(&set->pie_options, i);
            break;
        }
    }
    return 0;
}

const ChtPieOption *chPieOptionOf(const ChtPieSet *set, int16_t pie) {
    if (!set)
        return nullptr;
    for (uint32_t i = 0; i < set->pie_options.count; ++i) {
        auto *e = reinterpret_cast<const ChtPieOption *>(set->pie_options.data + i * set->pie_options.item_size);
        if (e->pie == pie)
            return e;
    }
    return nullptr;
}

int32_t chSetSliceLabelOption(ChtPieSet *set, int16_t pie, int16_t slice, uint16_t flags, int32_t second,
                              uint8_t value) {
    if (!set || !KeyValid(pie, slice))
        return 2;
    bool added = false;
    auto *e = FindOrAdd<ChtSliceLabelOption>(set->slice_labels, pie, slice, &added);
    if (!e)
        return CHT_PIE_NO_MEMORY;
    if (added)
        e->second = -1;
    e->flags = uint16_t(e->flags | flags);
    if (second != -2)
        e->second = second;
    if (flags & CHT_SLICE_LBL_DISTANCE)
        e->value = value;
    return 0;
}

int32_t chClearSliceLabelOption(ChtPieSet *set, int16_t pie, int16_t slice, uint16_t flags) {
    return set ? ClearBits<ChtSliceLabelOption>(set->slice_labels, pie, slice, flags) : 2;
}

int32_t chSetSliceOption(ChtPieSet *set, int16_t pie, int16_t slice, uint16_t flags, const uint16_t values[3]) {
    if (!set || !KeyValid(pie, slice))
        return 2;
    bool added = false;
    auto *e = FindOrAdd<ChtSliceOption>(set->slice_options, pie, slice, &added);
    if (!e)
        return CHT_PIE_NO_MEMORY;
    e->flags = uint16_t(e->flags | flags);
    for (int k = 0; k < 3; ++k)
        if (values && (flags & (1u << k)))
            e->values[k] = values[k];
    return 0;
}

int32_t chClearSliceOption(ChtPieSet *set, int16_t pie, int16_t slice, uint16_t flags) {
    return set ? ClearBits<ChtSliceOption>(set->slice_options, pie, slice, flags) : 2;
}

ChtPieOption chMergedPieOption(const ChtPieSet *set, int16_t pie) {
    ChtPieOption merged = {pie, 0, 0, 0};
    const ChtPieOption *found[2] = {chPieOptionOf(set, CHT_PIE_EVERY),
                                    pie == CHT_PIE_EVERY ? nullptr : chPieOptionOf(set, pie)};
    for (const ChtPieOption *e : found) {
        if (!e)
            continue;
        merged.flags |= e->flags;
        if (e->flags & CHT_PIE_OPT_LIMIT)
            merged.value = e->value;
        merged.value2 = e->value2;
    }
    return merged;
}

ChtSliceLabelOption chMergedSliceLabel(const ChtPieSet *set, int16_t pie, int16_t slice) {
    ChtSliceLabelOption merged = {pie, slice, 0, -1, 0};
    if (!set)
        return merged;
    const ChtSliceLabelOption *found[4] = {
        FindEntry<const ChtSliceLabelOption>(set->slice_labels, CHT_PIE_EVERY, CHT_SLICE_EVERY),
        FindEntry<const ChtSliceLabelOption>(set->slice_labels, pie, CHT_SLICE_EVERY),
        FindEntry<const ChtSliceLabelOption>(set->slice_labels, CHT_PIE_EVERY, slice),
        FindEntry<const ChtSliceLabelOption>(set->slice_labels, pie, slice)};
    for (const ChtSliceLabelOption *e : found) {
        if (!e)
            continue;
        merged.flags = uint16_t(merged.flags | e->flags);
        if (e->second != -1)
            merged.second = e->second;
        if (e->flags & CHT_SLICE_LBL_DISTANCE)
            merged.value = e->value;
    }
    return merged;
}

ChtSliceOption chMergedSliceOption(const ChtPieSet *set, int16_t pie, int16_t slice) {
    ChtSliceOption merged = {pie, slice, 0, {0, 0, 0}};
    if (!set)
        return merged;
    const ChtSliceOption *found[4] = {
        FindEntry<const ChtSliceOption>(set->slice_options, CHT_PIE_EVERY, CHT_SLICE_EVERY),
        FindEntry<const ChtSliceOption>(set->slice_options, pie, CHT_SLICE_EVERY),
        FindEntry<const ChtSliceOption>(set->slice_options, CHT_PIE_EVERY, slice),
        FindEntry<const ChtSliceOption>(set->slice_options, pie, slice)};
    for (const ChtSliceOption *e : found) {
        if (!e)
            continue;
        merged.flags = uint16_t(merged.flags | e->flags);
        for (int k = 0; k < 3; ++k)
            if (e->flags & (1u << k))
                merged.values[k] = e->values[k];
    }
    return merged;
}

int32_t chSliceExplosionOf(const ChtPieSet *set, int16_t pie, int16_t slice) {
    return chMergedSliceLabel(set, pie, slice).second;
}

int32_t chSetSliceExplosion(ChtPieSet *set, int16_t pie, int16_t slice, int32_t percent) {
    return chSetSliceLabelOption(set, pie, slice, 0, std::clamp(percent, 0, 100), 0);
}

void chClearSliceExplosions(ChtPieSet *set) {
    if (!set)
        return;
    for (uint32_t i = set->slice_labels.count; i-- > 0;) {
        auto *e = static_cast<ChtSliceLabelOption *>(chArrayAt(&set->slice_labels, i));
        e->second = -1;
        if (e->flags == 0)
            chArrayDelete(&set->slice_labels, i);
    }
}

// Iteration.

int32_t chOpenPieIteration(ChtInstance *chart, int32_t pie, ChtPieIteration *iteration, uint32_t mode) {
    *iteration = ChtPieIteration{};
    ChtPieSet *set = chPieSetOf(chart);
    ChtPieRecord *r = chFindPie(set, pie);
    if (!r || !r->values)
        return CHT_PIE_NO_SUCH;
    iteration->chart = chart;
    iteration->set = set;
    iteration->pie = r;
    iteration->mode = mode;
    iteration->next = 0;
    return 0;
}

namespace {

// The data index of the next cell in the set's order over every cell, -1
// past the end: data order, or the sorted cells followed by those left out
// of the order (excluded ones) in data order.
int32_t NextCell(ChtPieIteration *it) {
    const ChtPieRecord &r = *it->pie;
    const bool data_order = (it->set->flags & CHT_PIE_SORT_MASK) == 0;
    while (it->next < (data_order ? r.point_count : r.order_count + r.point_count)) {
        const int32_t at = it->next++;
        if (data_order)
            return at;
        if (at < r.order_count)
            return r.order[at];
        if (r.values[at - r.order_count].sorted < 0)
            return at - r.order_count;
    }
    return -1;
}

} // namespace

int32_t chNextPieSlice(ChtPieIteration *it, ChtPieSlice *out) {
    if (!it->pie)
        return 0;
    ChtPieRecord &r = *it->pie;
    int32_t index = -1, k = -1;
    for (int32_t cell; index < 0 && (cell = NextCell(it)) >= 0;) {
        const uint8_t flags = r.values[cell].flags;
        if (flags & CHT_SV_EXCLUDED) {
            if (it->mode & CHT_PIE_ITER_EXCLUDED)
                index = cell;
            continue;
        }
        // A slice with a record; those past the other slice are merged.
        if (it->shown >= r.slice_count)
            continue;
        const int32_t ordinal = it->shown++;
        if ((flags & CHT_SV_HIDDEN) && !(it->mode & CHT_PIE_ITER_HIDDEN))
            continue;
        index = cell;
        k = ordinal;
    }
    if (index < 0)
        return 0;
    const ChtSliceValue &v = r.values[index];
    out->point = v.index;
    out->ordinal = k;
    out->flags = v.flags;
    out->value = v.value;
    out->colour = v.colour;
    out->pattern = v.pattern;
    out->name[0] = 0;
    if (k >= 0 && (r.flags & CHT_PIE_REC_OTHER) && k == r.slice_count - 1) {
        out->flags |= CHT_SV_OTHER;
        for (int32_t m = k + 1; m < r.order_count; ++m)
            out->value += r.values[r.order[m]].value;
    }
    const int32_t own = chSliceExplosionOf(it->set, r.series, v.index);
    out->explosion = own >= 0 ? own : (v.flags & CHT_SV_EXPLODED) ? it->set->explosion : 0;
    out->fill_style = it->set->fill_style;
    if (it->mode & CHT_PIE_ITER_STYLE)
        chSliceFillStyle(it->chart, r.series, v.index, v.colour, v.pattern, &out->fill_style);
    out->distance = (it->mode & CHT_PIE_ITER_DISTANCE) ? chSliceLabelDistance(it->set, r.series, v.index, false) : 0;
    if (it->mode & CHT_PIE_ITER_NAME) {
        if (out->flags & CHT_SV_OTHER) {
            chOtherSliceText(it->chart, it->set, &r, out->name, sizeof out->name);
        } else {
            const bool per_pie = it->set->flags & CHT_PIE_NAMES_PER_PIE;
            const uint32_t item = per_pie ? CHT_ITEM_SERIES_FIRST + 30 + uint32_t(r.series) : CHT_ITEM_CATEGORIES;
            // The own sheet numbers its cells from 1.
            CellText(it->chart, item, v.index + (HostData(it->chart) ? 0 : 1), out->name, sizeof out->name);
            chTrimText(out->name);
            if (!out->name[0])
                FillNumber(it->set->label_format, v.index + 1, out->name, sizeof out->name);
        }
    }
    return 1;
}

void chClosePieIteration(ChtPieIteration *iteration) { *iteration = ChtPieIteration{}; }

int32_t chNextLabelText(ChtPieIteration *iteration, int32_t *number, char *out, uint32_t size) {
    ChtPieSlice slice;
    if (!chNextPieSlice(iteration, &slice))
        return 0;
    if (number)
        *number = slice.point;
    CopyText(out, size, slice.name);
    chTrimText(out);
    if (!out[0] && size > 0)
        FillNumber(iteration->set->label_format, slice.point + 1, out, size);
    return 1;
}

void chFreePieLabelTexts(char **texts, int32_t count) {
    for (int32_t i = 0; texts && i < count; ++i) {
        chPieFree(texts[i]);
        texts[i] = nullptr;
    }
}

int32_t chPieLabelTexts(ChtInstance *chart, int32_t pie, int32_t count, char **out) {
    ChtPieIteration it;
    // Hidden slices too: text i belongs to slice record i.
    const int32_t result = chOpenPieIteration(chart, pie, &it, CHT_PIE_ITER_NAME | CHT_PIE_ITER_HIDDEN);
    if (result != 0)
        return result;
    for (int32_t i = 0; i < count; ++i)
        out[i] = nullptr;
    char text[CHT_PIE_TEXT_MAX + 2];
    int32_t number = 0;
    for (int32_t i = 0; i < count && chNextLabelText(&it, &number, text, sizeof text); ++i) {
        const size_t n = std::strlen(text) + 1;
        out[i] = static_cast<char *>(chPieAlloc(uint32_t(n)));
        if (!out[i]) {
            chFreePieLabelTexts(out, i);
            chClosePieIteration(&it);
            return CHT_PIE_NO_MEMORY;
        }
        std::memcpy(out[i], text, n);
    }
    chClosePieIteration(&it);
    return 0;
}

int32_t chPieSliceCount(ChtInstance *chart, int32_t pie, uint32_t mode) {
    ChtPieIteration it;
    if (chOpenPieIteration(chart, pie, &it, mode & (CHT_PIE_ITER_HIDDEN | CHT_PIE_ITER_EXCLUDED)) != 0)
        return 0;
    int32_t n = 0;
    ChtPieSlice slice;
    while (chNextPieSlice(&it, &slice))
        ++n;
    chClosePieIteration(&it);
    return n;
}

// Texts.

int32_t chSubstituteTemplate(const ChtPieSet *set, const char *templ, double number, char *out, uint32_t size) {
    if (!out || size == 0)
        return 0;
    CopyText(out, std::min<uint32_t>(size, CHT_PIE_TEXT_MAX + 1), templ);
    if (!templ || !set || !set->pattern[0])
        return 0;
    const char *at = std::strstr(templ, set->pattern);
    if (!at)
        return 0;
    double shown = number;
    int32_t e = 0;
    if (std::isfinite(number) && std::fabs(number) >= 1000.0) {
        e = int32_t(std::floor(std::log10(std::fabs(number))));
        e = std::min(e - e % 3, 12);
        shown = number / std::pow(10.0, e);
    }
    char digits[CHT_NF_TEXT_CAPACITY + 16];
    chFormatNumber(shown, set->number_format, digits, CHT_NF_TEXT_CAPACITY);
    digits[CHT_NF_TEXT_CAPACITY - 1] = 0;
    if (e >= 3) {
        char word[8] = {};
        chLoadResString(uint32_t(e / 3) * 100, word, sizeof word);
        word[4] = 0; // at most four characters
        if (word[0]) {
            std::strcat(digits, " ");
            std::strcat(digits, word);
        }
    }
    const size_t head = size_t(at - templ), pattern = std::strlen(set->pattern);
    const size_t total = head + std::strlen(digits) + std::strlen(at + pattern);
    if (total > CHT_PIE_TEXT_MAX || total + 1 > size)
        return 0;
    std::snprintf(out, size, "%.*s%s%s", int(head), templ, digits, at + pattern);
    return 1;
}

int32_t chOtherSliceText(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, char *out, uint32_t size) {
    out[0] = 0;
    char templ[CHT_ITEM_TEXT_BYTES];
    const ChtPieOption option = chMergedPieOption(set, pie->series);
    const uint32_t item = (option.flags & CHT_PIE_OPT_OWN_OTHER) ? CHT_ITEM_PIE_OWN_OTHER + uint32_t(pie->series)
                                                                 : CHT_ITEM_PIE_OTHER_TEMPLATE;
    if (!ItemText(chart, item, templ, sizeof templ) || !set->pattern[0])
        return 0;
    const int32_t merged = std::max(pie->data_count - pie->limit, 0);
    chSubstituteTemplate(set, templ, double(merged), out, size);
    return out[0] != 0;
}

int32_t chPieSubtitleText(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, char *out, uint32_t size) {
    out[0] = 0;
    char templ[CHT_ITEM_TEXT_BYTES];
    if (!ItemText(chart, CHT_ITEM_PIE_TOTAL_TEMPLATE, templ, sizeof templ) || !set->pattern[0])
        return 0;
    chSubstituteTemplate(set, templ, pie->total, out, size);
    return out[0] != 0;
}

int32_t chPieTitleText(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, char *out, uint32_t size) {
    out[0] = 0;
    chItemText(chart, CHT_ITEM_SERIES_NAMES + uint32_t(pie->series), out, size);
    const bool doughnut = chIsDoughnutChart(chart);
    if (!doughnut)
        chTrimText(out);
    if (!out[0]) {
        int32_t index = 0;
        for (int32_t i = 0; i < set->record_count; ++i)
            if (&set->records[i] == pie)
                index = i;
        FillNumber(set->title_format[doughnut ? 1 : 0], index + 1, out, size);
    }
    return 1;
}

int32_t chPieTextLines(const char *text, char lines[][CHT_PIE_TEXT_MAX + 2], int32_t count) {
    int32_t n = 0;
    if (!text || !text[0] || count <= 0)
        return 0;
    const char *at = text;
    while (n < count) {
        size_t len = std::strcspn(at, "\r\n");
        std::snprintf(lines[n++], CHT_PIE_TEXT_MAX + 2, "%.*s", int(std::min<size_t>(len, CHT_PIE_TEXT_MAX)), at);
        at += len;
        if (!*at)
            break;
        at += (at[0] == '\r' && at[1] == '\n') ? 2 : 1;
    }
    return n;
}

void chParenthesise(char *text, uint32_t size) {
    if (!text || size < 3)
        return;
    char inner[256];
    CopyText(inner, sizeof inner, text);
    inner[std::min<size_t>(252, size - 3)] = 0;
    std::snprintf(text, size, "(%s)", inner);
}

void chTrimText(char *text) {
    if (!text)
        return;
    auto blank = [](char c) { return c == ' ' || (c >= 8 && c <= 13); };
    size_t n = std::strlen(text), from = 0;
    while (from < n && blank(text[from]))
        ++from;
    while (n > from && blank(text[n - 1]))
        --n;
    std::memmove(text, text + from, n - from);
    text[n - from] = 0;
}

int32_t chSliceLabelDistance(const ChtPieSet *set, int16_t pie, int16_t slice, bool flag) {
    int32_t d = flag ? 25 : set->label_distance;
    const ChtSliceLabelOption e = chMergedSliceLabel(set, pie, slice);
    if (e.flags & CHT_SLICE_LBL_DISTANCE)
        d = e.value;
    return std::max(d, 0);
}

// Geometry.

ChtPoint32 chPolarPoint(int32_t angle, int32_t rx, int32_t ry) {
    const double t = angle * kPi / 1800.0;
    return {chPieInt(rx * std::sin(t)), chPieInt(-ry * std::cos(t))};
}

ChtSliceArc chSliceArc(int32_t from, int32_t to, bool reversed) {
    ChtSliceArc a;
    a.sweep = to - from;
    int32_t s = reversed ? (7200 - a.sweep - from) % 3600 : from % 3600;
    if (s < 0)
        s += 3600;
    a.start = s;
    a.middle = (s + a.sweep / 2) % 3600;
    return a;
}

bool chAngleInSweep(int32_t a, int32_t from, int32_t to) {
    auto norm = [](int32_t v) { return ((v % 3600) + 3600) % 3600; };
    a = norm(a);
    from = norm(from);
    to = norm(to);
    if (from == to)
        return true;
    return from < to ? (a >= from && a <= to) : (a >= from || a <= to);
}

ChtPoint32 chShadowOffset(int32_t kind, int32_t depth, int32_t angle_code) {
    const double degrees = angle_code == 0 ? 60.0 : angle_code == 2 ? 30.0 : 45.0;
    const int32_t g = chPieInt(double((depth + 1) / 2) / std::tan(degrees * kPi / 180.0));
    switch (kind) {
    case 2:
        return {0, g};
    case 3:
        return {g / 2, g};
    case 4:
        return {-g / 2, g};
    default:
        return {0, 0};
    }
}

ChtPoint32 chLabelAnchor(int32_t angle, int32_t radius, int32_t height, bool rotated) {
    int32_t r = radius;
    if (rotated)
        r += chPieInt(std::fabs(std::sin((900 - angle) * kPi / 1800.0)) * 2.0 * height / 5.0);
    return chPolarPoint(angle, r, r);
}

ChtRect32 chSliceEdgeBox(const ChtSliceRecord *slice, int32_t rx, int32_t ry) {
    const ChtPoint32 a = chPolarPoint(slice->start, rx, ry);
    const ChtPoint32 b = chPolarPoint(slice->start + slice->sweep, rx, ry);
    ChtRect32 box = {std::min({0, a.x, b.x}), std::min({0, a.y, b.y}), std::max({0, a.x, b.x}),
                     std::max({0, a.y, b.y})};
    const int32_t end = slice->start + slice->sweep;
    if (slice->sweep >= 3600 || chAngleInSweep(0, slice->start, end))
        box.top = -ry;
    if (slice->sweep >= 3600 || chAngleInSweep(900, slice->start, end))
        box.right = rx;
    if (slice->sweep >= 3600 || chAngleInSweep(1800, slice->start, end))
        box.bottom = ry;
    if (slice->sweep >= 3600 || chAngleInSweep(2700, slice->start, end))
        box.left = -rx;
    return box;
}

void chSliceOffsets(const ChtPieRecord *pie, const ChtSliceRecord *slice, ChtPoint32 *offset, ChtPoint32 *start,
                    ChtPoint32 *end) {
    const int32_t e = std::max<int32_t>(slice->explosion, 0);
    const ChtPoint32 o = chPolarPoint(slice->middle, pie->radius_x * e / 100, pie->radius_y * e / 100);
    if (offset)
        *offset = o;
    if (start) {
        const ChtPoint32 p = chPolarPoint(slice->start, pie->radius_x, pie->radius_y);
        *start = {p.x + o.x, p.y + o.y};
    }
    if (end) {
        const ChtPoint32 p = chPolarPoint(slice->start + slice->sweep, pie->radius_x, pie->radius_y);
        *end = {p.x + o.x, p.y + o.y};
    }
}
