// Series records, iteration, has-data flags and value ranges (series_records.h).
#include "chart/layout/series_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/data/range_cursor.h"
#include "chart/style/default_styles.h"
#include "chart/core/engine.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/scatter_points.h"
#include "chart/data/host_ranges.h"

namespace {

// The series of the first pie shown (the legend names its slices), -1 none.
int32_t LegendPie(const ChtInstance *chart) {
    const ChtPieSet *set = chPieSetOf(chart);
    if (!set)
        return -1;
    for (int32_t i = 0; i < set->record_count; ++i)
        if (!(set->records[i].hidden & CHT_PIE_NOT_SHOWN))
            return set->records[i].series;
    return -1;
}

constexpr uint8_t kGroupFlags[4] = {0x20, 0x40, 0x80, 0};
constexpr uint8_t kGroupKinds[3] = {CHT_PLOT_AREA, CHT_PLOT_BAR, CHT_PLOT_LINE};
constexpr uint8_t kKindLegendOwnOrder = 7;
constexpr uint32_t kSecondRanges = 31;
// Values, and the own sheet read by item and point (empty cells: the missing value).
constexpr uint32_t kReadValues = CHT_CURSOR_FLAG_VALUE | CHT_CURSOR_FLAG_DIRECT;

bool HostData(const ChtInstance *chart) { return !(chart->sheet_flags & CHT_SHEET_OWN_DATA); }

bool Shown(const ChtSeriesRecord *s, bool hidden_too) {
    return s && s->has_data && (hidden_too || !(s->flags & CHT_SERIES_HIDDEN));
}

int32_t GroupOf(const ChtInstance *chart, const ChtSeriesRecord *s) {
    const uint8_t k = chSeriesPlotKind(chart, s);
    for (int g = 0; g < 3; ++g)
        if (k == kGroupKinds[g])
            return g;
    return 3;
}

} // namespace

uint8_t chSeriesPlotKind(const ChtInstance *chart, const ChtSeriesRecord *series) {
    if (chart->kind == CHT_KIND_PIE)
        return 0;
    if (chart->kind == CHT_KIND_COMBINATION) {
        const uint16_t first = series->number;
        return first <= 3 ? CHT_PLOT_HIGH_LOW : (first == 4 ? CHT_PLOT_BAR : CHT_PLOT_LINE);
    }
    // A series that was never given a kind plots as bars.
    return series->plot_kind ? series->plot_kind : CHT_PLOT_BAR;
}

ChtSeriesRecord *chSetSeriesPlotType(ChtInstance *chart, int32_t series, uint8_t kind) {
    ChtSeriesRecord *s = chSeriesAt(chart, series);
    if (!s)
        return nullptr;
    s->plot_kind = kind;
    const bool flat = chart->axes[0].attr[0] & 1;
    switch (kind) {
    case CHT_PLOT_LINE:
        s->label_place = 4;
        break;
    case CHT_PLOT_AREA:
        s->label_place = 2;
        break;
    case CHT_PLOT_BAR: {
        const bool inner = s->label_place == 2 || s->label_place == 3;
        s->label_place = flat ? (inner ? 2 : 4) : (inner ? 3 : 1);
        break;
    }
    case CHT_PLOT_HIGH_LOW:
        if (series == 0)
            s->label_place = 4;
        else if (series == 1)
            s->label_place = 2;
        break;
    default:
        break;
    }
    return s;
}

bool chSeriesExists(ChtInstance *chart, int32_t series) {
    const ChtSeriesRecord *s = chSeriesAt(chart, series);
    if (!s || series >= CHT_SERIES_COUNT || !s->has_data)
        return false;
    return HostData(chart) ? chItemAvailable(chart, CHT_ITEM_SERIES_FIRST + uint32_t(series)) != 0 : true;
}

int32_t chEnableSeries(ChtInstance *chart, int32_t series, bool named, const char *name) {
    ChtSeriesRecord *s = chSeriesAt(chart, series);
    if (!s || series >= CHT_SERIES_COUNT)
        return CHT_OK;
    chEnsureDefaultStyles(chart);
    s->number = uint16_t(series);
    s->next = uint16_t(series + 1);
    s->has_data = 1;
    s->flags = 0;
    s->show_labels = 0;
    if (named && chart->data_sheet &&
        !chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES + uint32_t(series), 0, name ? name : "", 1))
        return CHT_ERR_NO_MEMORY;
    return CHT_OK;
}

int32_t chDeleteSeries(ChtInstance *chart, int32_t series) {
    if (!chSeriesExists(chart, series))
        return CHT_OK;
    chEnsureDefaultStyles(chart);
    if (ChtDataSheet *sheet = chart->data_sheet) {
        chSheetSetCellText(sheet, CHT_ITEM_SERIES_NAMES + uint32_t(series), 0, "", 1);
        chSheetClearSeriesCells(sheet, CHT_ITEM_SERIES_FIRST + uint32_t(series));
        chSheetClearSeriesCells(sheet, kSecondRanges + uint32_t(series));
    }
    chSeriesAt(chart, series)->has_data = 0;
    return CHT_OK;
}

void chSetAxisNumberFormat(ChtInstance *chart, int32_t axis, const ChtNumberFormat &f) {
    if (!chart || axis < 0 || axis >= CHT_AXIS_COUNT)
        return;
    const bool general = f.kind == CHT_NF_GENERAL;
    const bool fixed_set =
        f.kind == CHT_NF_NUMBER && (f.sub || f.thousands || f.parentheses || f.scientific || f.percent || f.decimals);
    if (general || fixed_set)
        chart->axes[axis].scale.label_format = f;
}

int32_t chCountSeriesData(ChtInstance *chart) {
    int32_t n = 0;
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i)
        if (const ChtSeriesRecord *s = chSeriesAt(chart, i); s && s->has_data)
            ++n;
    return n;
}

namespace {

// The texts a user or the host types in (the title's and the note's lines,
// the axes' titles and subtitles): with host data they live in the data
// sheet unless the host gives a range of its own for them.
bool TypedText(uint32_t item) {
    if (item >= CHT_ITEM_TITLE_LINES && item < CHT_ITEM_NOTE_LINES + 3)
        return true;
    constexpr uint32_t kAxisTitles = 231, kAxisStride = 4, kAxes = 3;
    return item >= kAxisTitles && item < kAxisTitles + kAxisStride * kAxes && (item - kAxisTitles) % kAxisStride < 2;
}

} // namespace

int32_t chItemText(ChtInstance *chart, uint32_t item, char *buffer, uint32_t size) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    if (HostData(chart))
        chFirstCellText(item, buffer, size);
    if (chart->data_sheet && !buffer[0] && (!HostData(chart) || TypedText(item)))
        chSheetGetCellText(chart->data_sheet, item, 0, buffer, size, 1);
    buffer[size - 1] = 0;
    return int32_t(std::strlen(buffer));
}

bool chLegendHasText(ChtInstance *chart) {
    if (chart->kind == CHT_KIND_PIE) {
        ChtSeriesIter it;
        const char *name = nullptr;
        bool any = false;
        if (chIterBegin(chart, &it, CHT_ITER_LEGEND))
            while (!any && chIterNext(&it, &name, nullptr))
                any = name && *name;
        chIterEnd(&it);
        return any;
    }
    char text[CHT_ITEM_TEXT_BYTES];
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i)
        if (Shown(chSeriesAt(chart, i), false) &&
            chItemText(chart, CHT_ITEM_SERIES_NAMES + uint32_t(i), text, sizeof text) > 0)
            return true;
    return false;
}

int32_t chBuildLegendOrder(ChtInstance *chart, int32_t order[CHT_SERIES_COUNT]) {
    const bool flat = chart->axes[0].attr[0] & 1;
    const uint16_t reverse = (!flat && chart->kind != CHT_KIND_RADAR) ? 0 : chart->style_flags;
    int32_t n = 0;
    const int32_t total = chCountSeriesData(chart);
    for (int g = 0; g < 4 && n < total; ++g) {
        const bool backwards = kGroupFlags[g] && (reverse & kGroupFlags[g]);
        for (int32_t k = 0; k < CHT_SERIES_COUNT && n < total; ++k) {
            const int32_t i = backwards ? CHT_SERIES_COUNT - 1 - k : k;
            const ChtSeriesRecord *s = chSeriesAt(chart, i);
            if (s && s->has_data && GroupOf(chart, s) == g)
                order[n++] = i;
        }
    }
    return n;
}

int32_t chIterCount(ChtInstance *chart, uint32_t mode) {
    int32_t n = 0;
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i)
        if (Shown(chSeriesAt(chart, i), mode & CHT_ITER_HIDDEN))
            ++n;
    if (chart->kind == CHT_KIND_SCATTER && (chart->layout_word & 0x4) && !(mode & CHT_ITER_UNPAIRED))
        n = n / 2 + 1;
    return n;
}

bool chIterBegin(ChtInstance *chart, ChtSeriesIter *it, uint32_t mode) {
    std::memset(it, 0, sizeof *it);
    it->chart = chart;
    if (!chart)
        return false;
    // A pie's legend runs over the slices of its first shown pie; a chart
    // without a pie yet has no entry to visit (an empty legend, not a
    // failed walk).
    if (chart->kind == CHT_KIND_PIE) {
        it->position = CHT_SERIES_COUNT;
        const int32_t pie = LegendPie(chart);
        if (pie >= 0) {
            const uint32_t slices = CHT_PIE_ITER_STYLE | CHT_PIE_ITER_NAME;
            it->count = chPieSliceCount(chart, pie, slices);
            it->by_slice = chOpenPieIteration(chart, pie, &it->slices, slices) == 0;
        }
        return true;
    }
    it->mode = mode;
    it->count = chIterCount(chart, mode);
    if (chart->kind == CHT_KIND_SCATTER && !(mode & CHT_ITER_UNPAIRED)) {
        it->mode |= CHT_ITER_BY_INDEX;
        if (chart->layout_word & 0x4)
            it->mode |= CHT_ITER_PAIRS;
    } else if (chart->kind == CHT_KIND_COMBINATION && !(mode & CHT_ITER_HIDDEN)) {
        const ChtSeriesRecord *a = chSeriesAt(chart, 0), *b = chSeriesAt(chart, 1);
        if ((a && (a->flags & CHT_SERIES_HIDDEN)) || (b && (b->flags & CHT_SERIES_HIDDEN)))
            it->mode |= CHT_ITER_SKIP_FIRST_TWO;
    } else {
        const bool legend_order = !(chart->legend_order & 1) || chart->kind == kKindLegendOwnOrder ||
                                  chart->kind == CHT_KIND_RADAR || (mode & CHT_ITER_LEGEND);
        const bool three_d = chart->option_word & 0x3;
        if (legend_order && !three_d) {
            chBuildLegendOrder(chart, it->order);
            it->mode |= CHT_ITER_ORDERED;
        }
    }
    return true;
}

bool chIterNext(ChtSeriesIter *it, const char **text, int32_t *series) {
    ChtInstance *chart = it->chart;
    if (!chart)
        return false;
    if (it->by_slice) {
        ChtPieSlice slice;
        if (!chNextPieSlice(&it->slices, &slice))
            return false;
        std::strncpy(it->text, slice.name, sizeof it->text - 1);
        it->text[sizeof it->text - 1] = 0;
        chTrimText(it->text);
        it->fill = slice.fill_style;
        if (text)
            *text = it->text;
        if (series)
            *series = slice.point;
        return true;
    }
    const int32_t step = (it->mode & CHT_ITER_PAIRS) ? 2 : 1;
    while (it->position < CHT_SERIES_COUNT) {
        int32_t s;
        if (it->mode & CHT_ITER_ORDERED) {
            if (it->position >= chCountSeriesData(chart))
                return false;
            s = it->order[it->position];
            it->position += 1;
        } else {
            s = std::min(it->position, CHT_SERIES_COUNT - 1);
            it->position += step;
        }
        const ChtSeriesRecord *r = chSeriesAt(chart, s);
        if (!Shown(r, it->mode & CHT_ITER_HIDDEN))
            continue;
        if ((it->mode & CHT_ITER_SKIP_FIRST_TWO) && s < 2)
            continue;
        chItemText(chart, CHT_ITEM_SERIES_NAMES + uint32_t(s), it->text, sizeof it->text);
        if (text)
            *text = it->text;
        if (series)
            *series = s;
        return true;
    }
    return false;
}

void chIterEnd(ChtSeriesIter *it) {
    if (it->by_slice)
        chClosePieIteration(&it->slices);
    it->by_slice = false;
    it->chart = nullptr;
}

int32_t chRefreshSeriesHasData(ChtInstance *chart) {
    char text[CHT_ITEM_TEXT_BYTES];
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
        ChtSeriesRecord *s = chSeriesAt(chart, i);
        if (!s)
            return CHT_OK;
        bool has = chart->kind != CHT_KIND_PIE &&
                   chItemText(chart, CHT_ITEM_SERIES_NAMES + uint32_t(i), text, sizeof text) > 0;
        if (!has) {
            ChtRangeCursor c;
            if (init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(i), 0, 0, &c)) {
                uint32_t kind = 0;
                for (int32_t n = 0; !has && n < CHT_SERIES_POINT_LIMIT && get_next_cell(&c, &kind, kReadValues); ++n)
                    has = kind == CHT_CURSOR_KIND_NUMBER && c.value != CHT_MISSING_VALUE;
                end_range_cursor(&c);
            }
        }
        s->has_data = has ? 1 : 0;
    }
    return CHT_OK;
}

bool chStackRange(ChtInstance *chart, int32_t axis, uint8_t kind, bool stacked, bool logarithmic, double *low,
                  double *high, int32_t *points) {
    std::vector<double> up, down; // per-category sums, grown as categories are read
    bool any = false;
    double lo = 0.0, hi = 0.0;
    int32_t most = 0;
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
        const ChtSeriesRecord *s = chSeriesAt(chart, i);
        if (!Shown(s, false) || s->value_axis != axis || chSeriesPlotKind(chart, s) != kind)
            continue;
        ChtRangeCursor c;
        if (!init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(i), 0, 0, &c))
            continue;
        uint32_t cell = 0;
        int32_t n = 0;
        for (; n < CHT_SERIES_POINT_LIMIT && get_next_cell(&c, &cell, kReadValues); ++n) {
            const double v = c.value;
            if (cell != CHT_CURSOR_KIND_NUMBER || v == CHT_MISSING_VALUE || (logarithmic && v <= 0.0))
                continue;
            if (!stacked) {
                lo = any ? std::min(lo, v) : v;
                hi = any ? std::max(hi, v) : v;
                any = true;
                continue;
            }
            if (size_t(n) >= up.size()) {
                up.resize(size_t(n) + 1, 0.0);
                down.resize(size_t(n) + 1, 0.0);
            }
            (v >= 0.0 ? up : down)[size_t(n)] += v;
            any = true;
        }
        end_range_cursor(&c);
        most = std::max(most, n);
    }
    if (stacked && any) {
        lo = hi = 0.0;
        for (size_t k = 0; k < up.size(); ++k) {
            hi = std::max(hi, up[k]);
            lo = std::min(lo, down[k]);
        }
    }
    if (points)
        *points = most;
    if (any) {
        *low = lo;
        *high = hi;
    }
    return any;
}

int32_t chGatherSeriesData(ChtInstance *chart, double minimum[CHT_AXIS_COUNT], double maximum[CHT_AXIS_COUNT]) {
    chart->category_count = 0;
    chart->overlap_counter = 0;
    chart->bar_count = 0;
    std::memset(chart->axis_shown, 0, sizeof chart->axis_shown);
    const uint16_t st = chart->style_flags;
    const uint8_t stacked_kinds = uint8_t(((st & 0x20) ? CHT_PLOT_AREA : 0) | ((st & 0x40) ? CHT_PLOT_BAR : 0) |
                                          ((st & 0x80) ? CHT_PLOT_LINE : 0));
    bool some = false;
    uint8_t stacked_bar_axes = 0;
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
        ChtSeriesRecord *s = chSeriesAt(chart, i);
        if (!s || !s->has_data)
            continue;
        some = true;
        const uint8_t k = chSeriesPlotKind(chart, s);
        int32_t axis = (s->attrs[0] & 1) ? 2 : 1;
        if (chart->kind == CHT_KIND_RADAR)
            axis = 1;
        else if (chart->kind == CHT_KIND_COMBINATION)
            axis = i == 4 ? 2 : 1;
        s->value_axis = uint8_t(axis);
        chart->axis_shown[0] |= k;
        chart->axis_shown[axis] |= k;
        if (k == CHT_PLOT_BAR && !(stacked_kinds & CHT_PLOT_BAR)) {
            if (!(s->flags & CHT_SERIES_HIDDEN))
                ++chart->bar_count;
        } else if (k == CHT_PLOT_BAR) {
            stacked_bar_axes |= uint8_t(1 << axis);
        } else if (!(stacked_kinds & k)) {
            ++chart->overlap_counter;
        }
    }
    if (stacked_bar_axes)
        chart->bar_count = uint16_t(chart->bar_count + ((stacked_bar_axes & 0x6) == 0x6 ? 2 : 1));
    ChtRangeCursor c;
    if (init_range_cursor(CHT_ITEM_CATEGORIES, 0, 0, &c)) {
        chart->axis_shown[0] |= 1;
        end_range_cursor(&c);
    }
    if (!some) {
        chart->axis_shown[0] |= 1;
        chart->axis_shown[1] |= 1;
    }
    for (int a = 0; a < CHT_AXIS_COUNT; ++a)
        minimum[a] = maximum[a] = 0.0;
    int32_t categories = 0;
    for (int32_t axis = 1; axis <= 2; ++axis) {
        const bool log = chart->axes[axis].scale.scale_kind & 0x04;
        bool first = true;
        for (uint8_t k : {CHT_PLOT_LINE, CHT_PLOT_BAR, CHT_PLOT_AREA, CHT_PLOT_HIGH_LOW}) {
            if (!(chart->axis_shown[axis] & k))
                continue;
            double lo = 0.0, hi = 0.0;
            int32_t n = 0;
            if (chStackRange(chart, axis, k, stacked_kinds & k, log, &lo, &hi, &n)) {
                minimum[axis] = first ? lo : std::min(minimum[axis], lo);
                maximum[axis] = first ? hi : std::max(maximum[axis], hi);
                first = false;
            }
            categories = std::max(categories, n);
        }
    }
    chart->category_count = categories;
    minimum[0] = categories ? 1.0 : 0.0;
    maximum[0] = double(categories);
    // A scatter chart's X axis shows its X values, and in pairs only the Y
    // series count on the value axes.
    if (chart->kind == CHT_KIND_SCATTER)
        chScatterValueRanges(chart, minimum, maximum);
    return CHT_OK;
}

ChtSeriesRecord *chDrawnSeries(ChtInstance *chart, int32_t series) {
    ChtSeriesRecord *r = chSeriesAt(chart, series);
    if (!r || series >= CHT_SERIES_COUNT || !r->has_data || (r->flags & CHT_SERIES_HIDDEN))
        return nullptr;
    return r;
}

bool chThreeD(const ChtInstance *chart) { return chart->option_word & CHT_OPTION_3D; }

bool chShowsMarkers(const ChtInstance *chart, const ChtSeriesRecord *series) {
    return (series->attrs[0] & CHT_SERIES_MARKERS) &&
           (!chThreeD(chart) || (chart->option_word & CHT_OPTION_3D_MARKERS));
}

bool chNextSeriesValue(ChtRangeCursor *cursor, bool logarithmic, double *value) {
    uint32_t kind = 0;
    if (!get_next_cell(cursor, &kind, kReadValues))
        return false;
    double v = cursor->value;
    if ((kind & CHT_CELL_NOT_NUMBER) || !std::isfinite(v) || v == CHT_MISSING_VALUE || (logarithmic && v <= 0.0))
        v = CHT_MISSING_VALUE;
    *value = v;
    return true;
}
