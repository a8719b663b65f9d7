// The points of a scatter chart's series (scatter_points.h).
#include "chart/core/data_items.h"
#include "chart/layout/scatter_points.h"

#include <algorithm>
#include <cmath>

#include "chart/style/default_styles.h"
#include "chart/layout/series_records.h"

namespace {

constexpr uint32_t kReadValues = CHT_CURSOR_FLAG_VALUE | CHT_CURSOR_FLAG_DIRECT;
constexpr uint32_t kNotNumber = 0xE6; // cell kinds that are no number
constexpr int32_t kPointLimit = 32767;

double CellValue(const ChtRangeCursor &c, uint32_t kind) {
    const double v = c.value;
    return (kind & kNotNumber) || !std::isfinite(v) ? CHT_MISSING_VALUE : v;
}

// Whether an item holds a number in any of its cells.
bool HoldsNumber(uint32_t item) {
    ChtRangeCursor c = {};
    if (!init_range_cursor(item, 0, 0, &c))
        return false;
    uint32_t kind = 0;
    bool found = false;
    for (int32_t n = 0; !found && n < kPointLimit && get_next_cell(&c, &kind, kReadValues); ++n)
        found = CellValue(c, kind) != CHT_MISSING_VALUE;
    end_range_cursor(&c);
    return found;
}

bool Hidden(ChtInstance *chart, int32_t record) {
    const ChtSeriesRecord *r = chSeriesAt(chart, record);
    return r && (r->flags & CHT_SERIES_HIDDEN);
}

void Widen(bool *any, double *low, double *high, double v) {
    *low = *any ? std::min(*low, v) : v;
    *high = *any ? std::max(*high, v) : v;
    *any = true;
}

} // namespace

bool chScatterPaired(const ChtInstance *chart) { return chart->stacking & CHT_STACK_SEPARATE_X; }

bool chScatterExtraX(const ChtInstance *chart) { return chart->host_data_handle != 0; }

int32_t chScatterSeriesCount(const ChtInstance *chart) {
    return chScatterPaired(chart) ? (CHT_SERIES_COUNT + 1) / 2 : CHT_SERIES_COUNT;
}

ChtScatterRecords chScatterRecords(const ChtInstance *chart, int32_t s) {
    if (!chScatterPaired(chart))
        return {s, CHT_SCATTER_X_RECORD};
    if (chScatterExtraX(chart))
        return {2 * s + 1, 2 * s};
    return {2 * s, s > 0 ? 2 * s - 1 : CHT_SCATTER_X_RECORD};
}

uint32_t chScatterXItem(int32_t x_record) {
    return x_record == CHT_SCATTER_X_RECORD ? CHT_ITEM_CATEGORIES : CHT_ITEM_SERIES_FIRST + uint32_t(x_record);
}

bool chOpenScatterReader(const ChtScatterRecords &records, ChtScatterReader *r) {
    *r = ChtScatterReader{};
    if (records.y < 0 || records.y >= CHT_SERIES_COUNT)
        return false;
    r->has_y = init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(records.y), 0, 0, &r->y) != 0;
    if (!r->has_y)
        return false;
    const uint32_t x_item = chScatterXItem(records.x);
    if (records.x == CHT_SCATTER_X_RECORD && !HoldsNumber(x_item)) {
        r->numbered = true;
        return true;
    }
    r->has_x = init_range_cursor(x_item, 0, 0, &r->x) != 0;
    return true;
}

bool chNextScatterPoint(ChtScatterReader *r, double *x, double *y) {
    uint32_t kind = 0;
    if (!r->has_y || r->point >= kPointLimit || !get_next_cell(&r->y, &kind, kReadValues))
        return false;
    *y = CellValue(r->y, kind);
    *x = CHT_MISSING_VALUE;
    if (r->numbered) {
        *x = double(r->point + 1);
    } else if (r->has_x) {
        if (get_next_cell(&r->x, &kind, kReadValues))
            *x = CellValue(r->x, kind);
        else {
            end_range_cursor(&r->x);
            r->has_x = false;
        }
    }
    ++r->point;
    return true;
}

void chCloseScatterReader(ChtScatterReader *r) {
    if (r->has_y)
        end_range_cursor(&r->y);
    if (r->has_x)
        end_range_cursor(&r->x);
    r->has_x = r->has_y = false;
}

int32_t chScatterPointCount(int32_t y_record) {
    if (y_record < 0 || y_record >= CHT_SERIES_COUNT)
        return 0;
    ChtRangeCursor c = {};
    if (!init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(y_record), 0, 0, &c))
        return 0;
    uint32_t kind = 0;
    int32_t n = 0;
    while (n < kPointLimit && get_next_cell(&c, &kind, kReadValues))
        ++n;
    end_range_cursor(&c);
    return n;
}

void chScatterValueRanges(ChtInstance *chart, double minimum[CHT_AXIS_COUNT], double maximum[CHT_AXIS_COUNT]) {
    bool any[CHT_AXIS_COUNT] = {};
    double low[CHT_AXIS_COUNT] = {}, high[CHT_AXIS_COUNT] = {};
    const bool x_log = chart->axes[0].scale.scale_kind & 0x04;
    for (int32_t s = 0; s < chScatterSeriesCount(chart); ++s) {
        const ChtScatterRecords records = chScatterRecords(chart, s);
        const ChtSeriesRecord *r = chSeriesAt(chart, records.y);
        if (!r || !r->has_data || (r->flags & CHT_SERIES_HIDDEN))
            continue;
        if (records.x != CHT_SCATTER_X_RECORD && Hidden(chart, records.x))
            continue;
        const int32_t axis = (r->attrs[0] & 1) ? 2 : 1;
        const bool y_log = chart->axes[axis].scale.scale_kind & 0x04;
        ChtScatterReader reader;
        if (!chOpenScatterReader(records, &reader))
            continue;
        double x = 0, y = 0;
        while (chNextScatterPoint(&reader, &x, &y)) {
            if (x != CHT_MISSING_VALUE && (!x_log || x > 0.0))
                Widen(&any[0], &low[0], &high[0], x);
            if (y != CHT_MISSING_VALUE && (!y_log || y > 0.0))
                Widen(&any[axis], &low[axis], &high[axis], y);
        }
        chCloseScatterReader(&reader);
    }
    for (int a = 0; a < CHT_AXIS_COUNT; ++a)
        if (any[a]) {
            minimum[a] = low[a];
            maximum[a] = high[a];
        }
}
