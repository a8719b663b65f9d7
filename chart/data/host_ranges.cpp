// Host data ranges and link strings (host_ranges.h). The range cursor reads
// the cells; the host carves sub-ranges (65523) on request.
#include "chart/core/data_items.h"
#include "chart/data/host_ranges.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chart/core/error_report.h"
#include "chart/data/chart_links.h"
#include "chart/data/data_block.h"
#include "chart/data/data_sheet.h"
#include "chart/data/range_cursor.h"
#include "chart/core/engine.h"
#include "chart/store/number_format.h"
#include "chart/core/unicode.h"

namespace {

constexpr uint32_t kOwnSheetLastItem = 60;
constexpr uint32_t kTextRoom = 256;
constexpr uint16_t kLinkStrDone = 2;
constexpr uint16_t kLinkStrUnknown = 1;
constexpr uint16_t kLinkStrNoBuffer = 6;
constexpr uint16_t kLinkStrTooSmall = 7;
constexpr uint32_t kMaxTextUnits = 1024;

bool OwnSheet(const ChtInstance *chart) { return (chart->sheet_flags & CHT_SHEET_OWN_DATA) != 0; }

bool SeriesInColumns(const ChtInstance *chart) {
    return chart->data_sheet && chSheetQuery(chart->data_sheet, CHT_SQ_BIT0) != 0;
}

intptr_t Host(ChtInstance *chart, uint16_t code, intptr_t a, intptr_t b) { return chCallHost(chart, code, a, b); }

bool Define(ChtInstance *chart, intptr_t source, uint32_t target, uint32_t option) {
    return Host(chart, CHT_HOST_DEFINES_RANGE, source, intptr_t(target | option)) != 0;
}

void Drop(ChtInstance *chart, uint32_t item) { Host(chart, CHT_HOST_DROP_RANGE, 0, intptr_t(item)); }
void Prepare(ChtInstance *chart, uint32_t item) {
    Host(chart, CHT_HOST_PREPARE_RANGE, intptr_t(CHT_RANGE_PREPARE_OPTIONS), intptr_t(item));
}

ChtRangeQuery Query(ChtInstance *chart, uint16_t kind, uint32_t item) {
    ChtRangeQuery q = {};
    q.kind = kind;
    Host(chart, CHT_HOST_RANGE_QUERY, reinterpret_cast<intptr_t>(&q), intptr_t(item));
    return q;
}

uint16_t Span(int32_t first, int32_t last) {
    const int64_t n = int64_t(last) - int64_t(first) + 1;
    return uint16_t(n < 0 ? 0 : (n > UINT16_MAX ? UINT16_MAX : n));
}

// The series and point counts of the whole range by the orientation.
void Counts(const ChtInstance *chart, uint32_t *series, uint32_t *points) {
    const uint32_t rows = chart->range_counts[0], columns = chart->range_counts[1];
    if (SeriesInColumns(chart)) {
        *series = columns;
        *points = rows;
    } else {
        *series = rows;
        *points = columns;
    }
}

// Carves along the orientation: a run of n cells of the point direction
// (one series) or of the series direction (one point).
void CarveSeries(const ChtInstance *chart, uint32_t source, uint32_t target, uint16_t series, uint16_t point,
                 uint16_t n) {
    if (SeriesInColumns(chart))
        chDefineSubRange(source, target, point, series, n, 1);
    else
        chDefineSubRange(source, target, series, point, 1, n);
}
void CarveAcross(const ChtInstance *chart, uint32_t source, uint32_t target, uint16_t point, uint16_t series,
                 uint16_t n) {
    if (SeriesInColumns(chart))
        chDefineSubRange(source, target, point, series, 1, n);
    else
        chDefineSubRange(source, target, series, point, n, 1);
}

void FinishOwn(ChtInstance *chart) {
    chart->range_flags = uint16_t((chart->range_flags | CHT_RANGES_CREATED) & ~CHT_RANGES_WANTED);
    chart->needs_layout = 1;
}

} // namespace

void chDefineSubRange(uint32_t source, uint32_t target, uint16_t row_offset, uint16_t column_offset, uint16_t rows,
                      uint16_t columns) {
    ChtSubRange r = {source, row_offset, column_offset, rows, columns};
    chCallHost(chCurrentChart(), CHT_HOST_SUB_RANGE, reinterpret_cast<intptr_t>(&r), intptr_t(target));
}

int32_t chCellIsText(uint32_t item, uint32_t skip) {
    ChtRangeCursor cursor;
    if (!init_range_cursor(item, 0, 0, &cursor))
        return 0;
    uint32_t kind = 0;
    int32_t text = 0;
    for (uint32_t i = 0; i <= skip; ++i) {
        if (!get_next_cell(&cursor, &kind, 0))
            break;
        if (i == skip)
            text = kind == CHT_CURSOR_KIND_TEXT && cursor.text && cursor.text[0] ? 1 : 0;
    }
    end_range_cursor(&cursor);
    return text;
}

int32_t chFirstCellText(uint32_t item, char *text, uint32_t size) { return chCellText(item, 0, text, size); }

int32_t chCellText(uint32_t item, uint32_t index, char *text, uint32_t size) {
    if (!text || size == 0)
        return 0;
    text[0] = 0;
    ChtRangeCursor cursor;
    if (!init_range_cursor(item, 0, 0, &cursor))
        return 0;
    uint32_t kind = 0;
    int32_t found = 0;
    bool more = true;
    for (uint32_t i = 0; i < index && more; ++i)
        more = get_next_cell(&cursor, &kind, 0) != 0;
    if (more && get_next_cell(&cursor, &kind, CHT_CURSOR_FLAG_VALUE)) {
        if (kind == CHT_CURSOR_KIND_TEXT) {
            std::snprintf(text, size, "%s", cursor.text ? cursor.text : "");
        } else {
            // The general number format, within the formatter's capacity.
            const ChtNumberFormat general = {};
            chFormatNumber(cursor.value, general, text, size < CHT_NF_TEXT_CAPACITY ? size : CHT_NF_TEXT_CAPACITY);
        }
        found = 1;
    }
    end_range_cursor(&cursor);
    return found;
}

void chReadExtent(ChtInstance *chart, bool decide) {
    const ChtRangeQuery q = Query(chart, CHT_RANGE_QUERY_EXTENT, CHT_ITEM_WHOLE_RANGE);
    chart->range_counts[0] = Span(q.first_row, q.last_row);
    chart->range_counts[1] = Span(q.first_column, q.last_column);
    chart->range_counts[2] = Span(q.first_sheet, q.last_sheet);
    if (!decide)
        return;
    // By columns unless the host says by rows, or the range is wider than
    // it is tall.
    const ChtRangeQuery layout = Query(chart, CHT_RANGE_QUERY_LAYOUT, CHT_ITEM_WHOLE_RANGE);
    const bool by_columns = layout.layout != CHT_RANGE_LAYOUT_ROWS && chart->range_counts[0] >= chart->range_counts[1];
    if (chart->data_sheet)
        chSheetSetFlag(chart->data_sheet, CHT_SQ_BIT0, by_columns ? 1 : 0);
}

void chHostLayout(ChtInstance *chart, uint16_t flag) {
    ChtHostLayoutRecord r = {chart->variant, flag, 0, 0};
    Host(chart, CHT_HOST_SERIES_LAYOUT, reinterpret_cast<intptr_t>(&r), 0);
    chart->range_counts[0] = r.rows;
    chart->range_counts[1] = r.columns;
}

int32_t chDecideRanges(ChtInstance *chart) {
    if (!chart)
        return 1;
    if ((chart->range_flags & CHT_RANGES_WHOLE_HELD) || Define(chart, 0, CHT_ITEM_WHOLE_RANGE, 0)) {
        chReadExtent(chart, true);
        chart->range_flags |= CHT_RANGES_WANTED | CHT_RANGES_HOST_DECIDES | CHT_RANGES_WHOLE_HELD;
        chart->sheet_flags &= uint8_t(~CHT_SHEET_OWN_DATA);
        return 1;
    }
    if (!(chart->sheet_flags & CHT_SHEET_LAYOUT_DECIDED))
        chPrepareDataCoupling(chart, chart->second_window);
    chart->sheet_flags |= CHT_SHEET_OWN_DATA;
    return 1;
}

int32_t chCreateRanges(ChtInstance *chart) {
    if (!chart)
        return 1;
    ChtChartScope scope(chart);
    if (OwnSheet(chart)) {
        FinishOwn(chart);
        if (chart->data_sheet)
            chart->data_sheet->stale = 1;
        return 1;
    }
    if (Query(chart, CHT_RANGE_QUERY_LAYOUT, CHT_ITEM_WHOLE_RANGE).layout == CHT_RANGE_LAYOUT_HOST) {
        chHostLayout(chart, 2);
        chart->range_flags =
            uint16_t((chart->range_flags | CHT_RANGES_CREATED) & ~(CHT_RANGES_WANTED | CHT_RANGES_HOST_DECIDES));
        chart->needs_layout = 1;
        return 1;
    }
    if (!(chart->range_flags & CHT_RANGES_WANTED))
        return 1;
    if (chart->range_flags & CHT_RANGES_CREATED)
        chDestroyRanges(chart);

    chReadExtent(chart, false);
    uint32_t series = 0, points = 0;
    Counts(chart, &series, &points);
    if (chart->kind != CHT_KIND_PIE && series > CHT_SERIES_COUNT)
        chReportError(chart, CHT_REPORT_TOO_MANY_SERIES);
    if (chart->kind == CHT_KIND_RADAR && points > CHT_MAX_RADAR_CATEGORIES)
        chReportError(chart, CHT_REPORT_TOO_MANY_SPOKES);

    const bool columns = SeriesInColumns(chart);
    uint16_t series_start = 0, points_start = 0;
    // Category labels: the first column (series in columns) or first row.
    bool labels = Define(chart, CHT_ITEM_WHOLE_RANGE, CHT_ITEM_CATEGORIES,
                         columns ? CHT_RANGE_FIRST_COLUMN : CHT_RANGE_FIRST_ROW);
    bool labels_by_hand = false;
    if (labels) {
        series -= series > 0 ? 1 : 0;
        series_start = 1;
    } else if (series >= 2) {
        CarveSeries(chart, CHT_ITEM_WHOLE_RANGE, CHT_ITEM_CATEGORIES, 0, 0, uint16_t(points));
        if (chCellIsText(CHT_ITEM_CATEGORIES, 1)) {
            labels = labels_by_hand = true;
            series -= 1;
            series_start = 1;
        } else {
            Drop(chart, CHT_ITEM_CATEGORIES);
        }
    }
    if (labels)
        Prepare(chart, CHT_ITEM_CATEGORIES);

    // Series names: the first row (series in columns) or first column.
    bool names = Define(chart, CHT_ITEM_WHOLE_RANGE, CHT_ITEM_TRIAL_RANGE,
                        columns ? CHT_RANGE_FIRST_ROW : CHT_RANGE_FIRST_COLUMN);
    if (names) {
        points_start = 1;
    } else if (points >= 2) {
        CarveAcross(chart, CHT_ITEM_WHOLE_RANGE, CHT_ITEM_TRIAL_RANGE, 0, series_start, uint16_t(series));
        if (chCellIsText(CHT_ITEM_TRIAL_RANGE, 0)) {
            names = true;
            points_start = 1;
            if (labels_by_hand) {
                CarveSeries(chart, CHT_ITEM_WHOLE_RANGE, CHT_ITEM_CATEGORIES, 0, 1, uint16_t(points - 1));
                Prepare(chart, CHT_ITEM_CATEGORIES);
            }
        } else {
            Drop(chart, CHT_ITEM_TRIAL_RANGE);
        }
    }
    if (series > CHT_SERIES_COUNT)
        series = CHT_SERIES_COUNT;
    if (names) {
        for (uint32_t i = 0; i < series; ++i)
            CarveAcross(chart, CHT_ITEM_TRIAL_RANGE, CHT_ITEM_SERIES_NAMES + i, 0, uint16_t(i), 1);
        Drop(chart, CHT_ITEM_TRIAL_RANGE);
    }
    const uint16_t run = uint16_t(points > points_start ? points - points_start : 0);
    for (uint32_t i = 0; i < series; ++i) {
        CarveSeries(chart, CHT_ITEM_WHOLE_RANGE, 1 + i, uint16_t(series_start + i), points_start, run);
        if (names) {
            char name[kTextRoom];
            chFirstCellText(CHT_ITEM_SERIES_NAMES + i, name, sizeof name);
            chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES + i, 0, name, 1);
        }
    }
    if (!labels && chart->data_sheet) {
        // Generated labels: the category numbers from 1.
        for (uint32_t p = 0; p < run; ++p) {
            char text[16];
            std::snprintf(text, sizeof text, "%u", p + 1);
            chSheetSetCellText(chart->data_sheet, CHT_ITEM_CATEGORIES, p + 1, text, 1);
        }
    }
    FinishOwn(chart);
    return 1;
}

int32_t chDestroyRanges(ChtInstance *chart) {
    if (!chart)
        return 1;
    if (!OwnSheet(chart) && (chart->range_flags & CHT_RANGES_CREATED)) {
        if (chart->range_counts[0] == 0 || chart->range_counts[1] == 0)
            chReadExtent(chart, false);
        uint32_t series = 0, points = 0;
        Counts(chart, &series, &points);
        if (series > CHT_SERIES_COUNT)
            series = CHT_SERIES_COUNT;
        for (uint32_t i = 0; i < series; ++i)
            Drop(chart, 1 + i);
        for (uint32_t i = 0; i < series; ++i)
            Drop(chart, CHT_ITEM_SERIES_NAMES + i);
        Drop(chart, CHT_ITEM_CATEGORIES);
    }
    chart->range_flags = uint16_t(chart->range_flags & ~CHT_RANGES_CREATED);
    return 1;
}

uint32_t chItemAvailable(ChtInstance *chart, uint32_t item) {
    if (!chart)
        return 0;
    if (item == CHT_ITEM_CATEGORIES && (!chart->data_sheet || chSheetQuery(chart->data_sheet, CHT_SQ_POINTS) == 0))
        return 0;
    if (!OwnSheet(chart))
        return Host(chart, CHT_HOST_HOLDS_RANGE, 0, intptr_t(item)) ? item : 0;
    return item > kOwnSheetLastItem ? 0 : item;
}

int32_t chHostRangeFromText(ChtInstance *chart, uint32_t item, const uint16_t *text, ChtLinkList *links) {
    const intptr_t t = reinterpret_cast<intptr_t>(text);
    if (!Define(chart, t, CHT_ITEM_TRIAL_RANGE, CHT_RANGE_FROM_TEXT))
        return CHT_HOST_TEXT_NO_RANGE;
    const ChtRangeQuery q = Query(chart, CHT_RANGE_QUERY_EXTENT, CHT_ITEM_TRIAL_RANGE);
    Drop(chart, CHT_ITEM_TRIAL_RANGE);
    if (Span(q.first_row, q.last_row) == 0 || Span(q.first_column, q.last_column) == 0)
        return CHT_HOST_TEXT_EMPTY_RANGE;
    if (item == CHT_ITEM_WHOLE_RANGE)
        chDestroyRanges(chart);
    if (Host(chart, CHT_HOST_HOLDS_RANGE, 0, intptr_t(item)))
        Drop(chart, item);
    if (links)
        chLinkRemove(links, item);
    const int32_t answer = Define(chart, t, item, CHT_RANGE_FROM_TEXT) ? 1 : 0;
    if (item == CHT_ITEM_WHOLE_RANGE) {
        chart->range_flags |= CHT_RANGES_WANTED;
        chCreateRanges(chart);
    }
    return answer;
}

int32_t chSetItemText(ChtInstance *chart, uint32_t item, const void *text, int32_t unicode) {
    if (!chart)
        return 0;
    std::vector<uint16_t> wide(kMaxTextUnits, 0);
    if (text) {
        if (unicode)
            chUniCopy(wide.data(), uint32_t(wide.size() * 2), static_cast<const uint16_t *>(text));
        else
            chAnsiToUni(wide.data(), uint32_t(wide.size() * 2), static_cast<const char *>(text));
    }
    const bool held = Host(chart, CHT_HOST_HOLDS_RANGE, 0, intptr_t(item)) != 0;
    ChtLinkList *links = chChartLinks(chart, false);
    if (wide[0] == 0) {
        if (held)
            Drop(chart, item);
        chLinkRemove(links, item);
        return 1;
    }
    const int32_t made = chHostRangeFromText(chart, item, wide.data(), links);
    if (made == CHT_HOST_TEXT_EMPTY_RANGE)
        return 0;
    if (made != CHT_HOST_TEXT_NO_RANGE) {
        if (item != CHT_ITEM_WHOLE_RANGE)
            Prepare(chart, item);
        return made;
    }
    // A text the host does not take as a range becomes the item's external
    // link, connected at once.
    if (item == CHT_ITEM_WHOLE_RANGE)
        return 0;
    chLinkRemove(links, item);
    if (!chCreateLinkFromText(chart, item, wide.data()))
        return 0;
    if (held)
        Drop(chart, item);
    return 1;
}

int32_t chGetLinkStr(ChtInstance *chart, uint32_t item, void *buffer, uint16_t *size, int32_t unicode) {
    if (!chart || !size)
        return kLinkStrNoBuffer;
    if (!buffer && *size)
        return kLinkStrNoBuffer;
    ChtRangeQuery q = {};
    q.kind = CHT_RANGE_QUERY_TEXT;
    q.size = *size;
    q.buffer = static_cast<uint16_t *>(buffer);
    Host(chart, CHT_HOST_RANGE_QUERY, reinterpret_cast<intptr_t>(&q), intptr_t(item));
    if (q.result == kLinkStrTooSmall) {
        *size = q.size;
        return kLinkStrTooSmall;
    }
    if (q.result == kLinkStrUnknown) {
        // Not the host's: the text of the item's external link.
        if (ChtLink *link = chLinkFind(chChartLinks(chart, false), item)) {
            char text[kTextRoom] = "";
            LMQueryString(link, 1, text, sizeof text);
            std::vector<uint16_t> wide(kTextRoom, 0);
            chAnsiToUni(wide.data(), uint32_t(wide.size() * 2), text);
            const uint32_t needed = 2 * (uint32_t(std::strlen(text)) + 1);
            if (!buffer || *size < needed) {
                *size = uint16_t(needed);
                return kLinkStrTooSmall;
            }
            std::memcpy(buffer, wide.data(), needed);
            q.result = kLinkStrDone;
        }
    }
    if (q.result != kLinkStrDone) {
        // No link either: an empty text.
        if (*size > 1 && buffer) {
            std::memset(buffer, 0, 2);
            return kLinkStrDone;
        }
        *size = 2;
        return kLinkStrTooSmall;
    }
    if (!unicode && buffer && *size > 0) {
        const uint32_t units = *size / 2;
        std::vector<uint16_t> copy(units + 1, 0);
        std::memcpy(copy.data(), buffer, size_t(units) * 2);
        chUniToAnsi(static_cast<char *>(buffer), *size, copy.data());
    }
    return kLinkStrDone;
}
