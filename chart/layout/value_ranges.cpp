// Series value ranges (value_ranges.h).
#include "chart/layout/value_ranges.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/style/default_styles.h"
#include "chart/layout/series_records.h"

namespace {

constexpr uint32_t kReadValues = CHT_CURSOR_FLAG_VALUE | CHT_CURSOR_FLAG_DIRECT;
constexpr uint32_t kNotNumber = 0xE6;
constexpr uint32_t kSkippedKind = 16;
constexpr uint32_t kSkippedFlags = 64;
constexpr uint8_t kCombinationSecond = 4;
constexpr uint8_t kCombinationLast = 5;

uint8_t KeyOf(uint8_t plot_kind) {
    switch (plot_kind) {
    case CHT_PLOT_BAR:
        return 8;
    case CHT_PLOT_AREA:
        return 4;
    case CHT_PLOT_HIGH_LOW:
        return 16;
    default:
        return 1;
    }
}

bool OpenSeries(int32_t s, ChtRangeCursor *cursor) {
    return init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(s), 0, 0, cursor) != 0;
}

} // namespace

void chBuildRangeScan(ChtInstance *chart, ChtRangeScan *scan) {
    std::memset(static_cast<void *>(scan), 0, sizeof *scan);
    scan->chart = chart;
    for (int a = 0; a < CHT_AXIS_COUNT; ++a) {
        const ChtAxisRecord &r = chart->axes[a];
        scan->axes[a].log = r.scale.scale_kind & 0x04;
        scan->axes[a].scale_flag = r.scale.scale_kind & 0x02;
        scan->axes[a].option = (r.scale.axis_flags & 0x03) ? 0 : 255;
    }
    scan->kind = chart->kind;
    const uint16_t st = chart->style_flags;
    scan->chart_flags = uint8_t(((st & 0x20) ? 0x04 : 0) | ((st & 0x40) ? 0x08 : 0) | ((st & 0x80) ? 0x01 : 0));
    scan->key_mask = scan->chart_flags;
    scan->cross_value = chart->axes[0].cross_value;
    scan->keep_cross = (chart->axes[0].attr[1] & 0x20) || (chart->option_byte2 & 0x01);
    scan->three_d = chart->option_word & 0x03;
    scan->state = CHT_SCAN_NOTHING_FINISHED;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        const ChtSeriesRecord *r = chSeriesAt(chart, s);
        if (!r)
            break;
        ChtRangeScanSeries &x = scan->series[s];
        x.axis = (r->attrs[0] & 1) ? 2 : 1;
        if (chart->kind == CHT_KIND_COMBINATION)
            x.axis = r->number == kCombinationSecond ? 2 : 1;
        if (chart->kind == CHT_KIND_RADAR)
            x.axis = 1;
        if (chart->kind == CHT_KIND_COMBINATION && r->number > kCombinationLast)
            x.axis = 1;
        x.key = KeyOf(chSeriesPlotKind(chart, r));
        x.flags = r->attrs[2] & 0x04;
        x.hidden = r->flags & CHT_SERIES_HIDDEN;
        x.active = r->has_data && !x.hidden && OpenSeries(s, &x.cursor);
    }
}

void chCloseRangeScan(ChtRangeScan *scan) {
    for (ChtRangeScanSeries &x : scan->series)
        if (x.active) {
            end_range_cursor(&x.cursor);
            x.active = false;
        }
}

bool chNextSeriesValue(ChtRangeScan *scan, int32_t s, double *value, uint32_t *cell) {
    ChtRangeScanSeries &x = scan->series[s];
    uint32_t kind = 0;
    while (get_next_cell(&x.cursor, &kind, kReadValues)) {
        if (kind == kSkippedKind || kind >= kSkippedFlags)
            continue;
        double v = (kind & kNotNumber) ? CHT_MISSING_VALUE : x.cursor.value;
        if (v != CHT_MISSING_VALUE && (scan->key_mask & x.key) && !scan->keep_cross)
            v -= scan->cross_value;
        if (scan->three_d && (x.flags & 0x05) && v < 0.0 && v != CHT_MISSING_VALUE)
            v = 0.0;
        *value = v;
        *cell = kind;
        return true;
    }
    return false;
}

int32_t chCountSeriesUse(ChtRangeScan *scan, int32_t s) {
    uint16_t &uses = scan->series[s].uses;
    if (uses < CHT_SCAN_USE_LIMIT)
        ++uses;
    return 1;
}

int32_t chCategoryExtremes(ChtInstance *chart, int32_t n, double *low, double *high) {
    if (n <= 0)
        return 0;
    std::fill(low, low + n, 0.0);
    std::fill(high, high + n, 0.0);
    std::vector<ChtRangeCursor> cursors;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        const ChtSeriesRecord *r = chSeriesAt(chart, s);
        if (!r || !r->has_data || (r->flags & CHT_SERIES_HIDDEN))
            continue;
        ChtRangeCursor c;
        if (OpenSeries(s, &c))
            cursors.push_back(c);
    }
    const bool stacked = chart->variant == CHT_STACKED_STYLE;
    for (int32_t k = 0; k < n; ++k) {
        if (!stacked) {
            high[k] = 0.0;
            low[k] = CHT_NO_LOW;
        }
        for (ChtRangeCursor &c : cursors) {
            uint32_t kind = 0;
            if (!get_next_cell(&c, &kind, kReadValues) || (kind & kNotNumber) || c.value == CHT_MISSING_VALUE)
                continue;
            const double v = c.value;
            if (stacked)
                (v > 0.0 ? high[k] : low[k]) += v;
            else {
                high[k] = std::max(high[k], v);
                low[k] = std::min(low[k], v);
            }
        }
    }
    int32_t result = 0;
    for (ChtRangeCursor &c : cursors)
        result = int32_t(end_range_cursor(&c));
    return result;
}

int32_t chStackedRange(ChtRangeScan *scan, int32_t axis, uint8_t key, bool single, double *high, double *low) {
    const ChtRangeScanAxis &ax = scan->axes[axis % CHT_AXIS_COUNT];
    for (;;) {
        scan->state |= CHT_SCAN_NO_POSITIVE | CHT_SCAN_NO_NEGATIVE | CHT_SCAN_NO_VALUE;
        scan->n = scan->ns = scan->p = scan->ps = 0.0;
        bool counted = false;
        for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
            ChtRangeScanSeries &x = scan->series[s];
            if (!x.active || x.hidden || x.axis != axis || !(x.key & key))
                continue;
            double v = 0.0;
            uint32_t cell = 0;
            if (!chNextSeriesValue(scan, s, &v, &cell))
                continue;
            counted = true;
            if (!ax.own_counter)
                chCountSeriesUse(scan, s);
            if ((cell & kNotNumber) || v == CHT_MISSING_VALUE)
                continue;
            if (!(v >= 0.0)) { // below 0, or not comparable
                if (ax.mode == 1)
                    continue;
                if ((scan->state & (CHT_SCAN_NO_NEGATIVE | CHT_SCAN_NO_VALUE)) ==
                    (CHT_SCAN_NO_NEGATIVE | CHT_SCAN_NO_VALUE))
                    scan->n = v;
                scan->state &= uint8_t(~(CHT_SCAN_NO_NEGATIVE | CHT_SCAN_NO_VALUE));
                scan->ns += v;
            } else {
                if (ax.mode == 1 && v == 0.0)
                    continue;
                if ((scan->state & (CHT_SCAN_NO_POSITIVE | CHT_SCAN_NO_VALUE)) ==
                    (CHT_SCAN_NO_POSITIVE | CHT_SCAN_NO_VALUE))
                    scan->p = v;
                if (scan->state & CHT_SCAN_NO_POSITIVE)
                    scan->state &= uint8_t(~(CHT_SCAN_NO_POSITIVE | CHT_SCAN_NO_VALUE));
                scan->ps += v;
            }
        }
        if (counted && (!(scan->state & CHT_SCAN_NO_VALUE) || single)) {
            // The category's low in n, its high in ns.
            if (scan->state & CHT_SCAN_NO_NEGATIVE) {
                scan->ns = scan->ps;
                scan->n = scan->p;
            } else if (scan->state & CHT_SCAN_NO_POSITIVE) {
                std::swap(scan->n, scan->ns);
            } else {
                scan->n = scan->ns;
                scan->ns = scan->ps;
            }
            if (scan->state & CHT_SCAN_NOTHING_FINISHED) {
                scan->state &= uint8_t(~CHT_SCAN_NOTHING_FINISHED);
                scan->low = scan->n;
                scan->high = scan->ns;
            } else {
                scan->low = std::min(scan->low, scan->n);
                scan->high = std::max(scan->high, scan->ns);
            }
        }
        if (!counted || single)
            break;
    }
    if (!single && (scan->state & CHT_SCAN_NOTHING_FINISHED))
        return 0;
    *high = scan->high;
    *low = scan->low;
    if ((scan->key_mask & key) && !scan->keep_cross) {
        *high += scan->cross_value;
        *low += scan->cross_value;
    }
    return 1;
}

void chRestartRangeCursor(ChtSeriesPlotTable *t, int32_t slot, bool reset) {
    if (slot < 0 || slot >= CHT_PLOT_TABLE_SLOTS)
        return;
    if (reset)
        t->points[slot] = 0;
    if (!t->items[slot])
        return;
    if (t->open[slot])
        end_range_cursor(&t->cursors[slot]);
    t->open[slot] = init_range_cursor(t->items[slot], 0, 0, &t->cursors[slot]) != 0;
}

void chRestartAllRangeCursors(ChtSeriesPlotTable *t, bool reset) {
    for (int32_t slot = 0; slot < CHT_PLOT_TABLE_SLOTS; ++slot)
        chRestartRangeCursor(t, slot, reset);
}

void chCloseRangeCursors(ChtSeriesPlotTable *t) {
    for (int32_t slot = 0; slot < CHT_PLOT_TABLE_SLOTS; ++slot)
        if (t->open[slot]) {
            end_range_cursor(&t->cursors[slot]);
            t->open[slot] = false;
        }
}

bool chCountPoint(ChtSeriesPlotTable *t, int32_t slot) {
    if (slot < 0 || slot >= CHT_PLOT_TABLE_SLOTS || t->points[slot] >= CHT_POINT_COUNT_LIMIT)
        return false;
    ++t->points[slot];
    return true;
}
