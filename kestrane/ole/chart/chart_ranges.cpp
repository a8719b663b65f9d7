// Ranges and cursors of a chart's data (chart_ranges.h).
#include "kestrane/ole/chart/chart_ranges.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zvcher22/chart_component.h"

namespace {

constexpr uint32_t kItemMask = 0xFFFF;
constexpr int32_t kQueryDone = 2;
constexpr int32_t kQueryUnknown = 1;
constexpr int32_t kQueryTooSmall = 7;
constexpr char kDataStringText[] = "Data String";
// The data request the engine hands 65521: bit 0 of the status word asks
// for a value (and stays set when one is given); type 1 text, 2 number.
struct ChartValueRequest {
    uint16_t reserved;
    uint16_t status;
    uint16_t type;
    const void *value;
};
constexpr uint16_t kValueWanted = 1;
constexpr uint16_t kValueText = 1;
constexpr uint16_t kValueNumber = 2;
constexpr uint32_t kUnadviseData = 65519;

} // namespace

ChartRanges::ChartRanges() { Reset(); }

bool ChartRanges::Handles(uint32_t code) {
    switch (code & 0xFFFF) {
    case CHT_HOST_DEFINES_RANGE:
    case CHT_HOST_SUB_RANGE:
    case CHT_HOST_RANGE_QUERY:
    case CHT_HOST_HOLDS_RANGE:
    case CHT_HOST_BEGIN_RANGE:
    case CHT_HOST_READ_ONE:
    case CHT_HOST_READ_BATCH:
    case CHT_HOST_END_RANGE:
    case CHT_HOST_DROP_RANGE:
    case CHT_HOST_PREPARE_RANGE:
    case kUnadviseData:
        return true;
    default:
        return false;
    }
}

void ChartRanges::Reset() {
    for (ChartRange &range : ranges_)
        range = ChartRange{};
}

int ChartRanges::Find(int32_t id) const {
    for (int i = 0; i < kChartRangeSlots; ++i)
        if (ranges_[size_t(i)].id == id)
            return i;
    return -1;
}

ChartRange *ChartRanges::Add(int32_t id) {
    const int at = Find(-1);
    if (at < 0)
        return nullptr;
    ranges_[size_t(at)] = ChartRange{};
    ranges_[size_t(at)].id = int16_t(id);
    return &ranges_[size_t(at)];
}

bool ChartRanges::Remove(int32_t id) {
    const int at = Find(id);
    if (at < 0)
        return false;
    ranges_[size_t(at)] = ChartRange{};
    return true;
}

const ChartRange *ChartRanges::Get(int32_t id) const {
    const int at = Find(id);
    return at < 0 ? nullptr : &ranges_[size_t(at)];
}

void ChartRanges::ReportCounts(const ChartGridSource *source, bool warn) {
    rows_ = source ? std::max(0, source->RowCount()) : 0;
    const int32_t columns = source ? std::max(0, source->ColumnCount()) : 0;
    if (!warn) {
        columns_ = std::min(columns, kChartMaxColumns);
        return;
    }
    if (columns > kChartMaxColumns) {
        columns_ = kChartMaxColumns;
        if (!column_warning_given && hooks.warnTooManyColumns)
            hooks.warnTooManyColumns(hooks.context);
        column_warning_given = true;
    } else {
        columns_ = columns;
        column_warning_given = false;
    }
}

bool ChartRanges::Origin(const ChartRange &range, int32_t *row, int32_t *column) const {
    switch (range.header) {
    case ChartHeaderKind::RowHeaders:
        *row = 1;
        *column = 0;
        return true;
    case ChartHeaderKind::ColumnHeaders:
        *row = 0;
        *column = 1;
        return true;
    default:
        break;
    }
    switch (range.orientation) {
    case ChartWalk::Whole:
        *row = *column = 0;
        return true;
    case ChartWalk::DownColumn:
        *row = range.first;
        *column = range.second;
        return true;
    case ChartWalk::AlongRow:
        *row = range.second;
        *column = range.first;
        return true;
    default:
        return false;
    }
}

intptr_t ChartRanges::Select(const ChartGridSource *source, uint32_t target, uint32_t option) {
    // Only the host's own grid: a range text names nothing here.
    if ((option & CHT_RANGE_FROM_TEXT) || !source)
        return 0;
    ChartHeaderKind header = ChartHeaderKind::Data;
    if (option & CHT_RANGE_FIRST_COLUMN)
        header = ChartHeaderKind::RowHeaders;
    else if (option & CHT_RANGE_FIRST_ROW)
        header = ChartHeaderKind::ColumnHeaders;
    if (header == ChartHeaderKind::Data)
        Reset();
    else
        Remove(int32_t(target));
    ReportCounts(source, false);
    if (ChartRange *range = Add(int32_t(target))) {
        range->orientation = ChartWalk::Whole;
        range->header = header;
    }
    return 1;
}

intptr_t ChartRanges::SubRange(intptr_t first, uint32_t target) {
    const auto *sub = reinterpret_cast<const ChtSubRange *>(first);
    const ChartRange *parent = sub ? Get(int32_t(sub->source & kItemMask)) : nullptr;
    int32_t row = 0, column = 0;
    if (!parent || !Origin(*parent, &row, &column))
        return 0;
    Remove(int32_t(target));
    ChartRange *range = Add(int32_t(target));
    if (!range)
        return 1;
    const int32_t start_row = row + sub->row_offset, start_column = column + sub->column_offset;
    if (sub->rows == 0 || sub->columns == 0)
        return 1;
    if (sub->columns == 1) {
        range->orientation = ChartWalk::DownColumn;
        range->first = start_row;
        range->end = start_row + sub->rows - 1;
        range->second = start_column;
    } else if (sub->rows == 1) {
        range->orientation = ChartWalk::AlongRow;
        range->first = start_column;
        range->end = start_column + sub->columns - 1;
        range->second = start_row;
    }
    return 1;
}

intptr_t ChartRanges::Query(const ChartGridSource *source, intptr_t first, uint32_t item) {
    auto *q = reinterpret_cast<ChtRangeQuery *>(first);
    if (!q)
        return 0;
    const ChartRange *range = Get(int32_t(item));
    if (!range) {
        q->result = kQueryUnknown;
        return 1;
    }
    switch (q->kind) {
    case CHT_RANGE_QUERY_EXTENT: {
        ReportCounts(source, true);
        q->first_sheet = q->last_sheet = 1;
        int32_t row = 0, column = 0;
        if (range->orientation == ChartWalk::Whole && range->header == ChartHeaderKind::Data) {
            q->first_row = q->first_column = 0;
            q->last_row = rows_;
            q->last_column = columns_;
        } else if (Origin(*range, &row, &column)) {
            const int32_t length = range->header == ChartHeaderKind::RowHeaders      ? rows_
                                   : range->header == ChartHeaderKind::ColumnHeaders ? columns_
                                                                                     : range->end - range->first + 1;
            const bool down = range->header == ChartHeaderKind::RowHeaders ||
                              (range->header == ChartHeaderKind::Data && range->orientation == ChartWalk::DownColumn);
            q->first_row = q->last_row = row;
            q->first_column = q->last_column = column;
            (down ? q->last_row : q->last_column) += length - 1;
        } else {
            // An empty range.
            q->first_row = q->first_column = 1;
            q->last_row = q->last_column = 0;
        }
        q->result = kQueryDone;
        return 1;
    }
    case CHT_RANGE_QUERY_LAYOUT:
        // No preference: the engine decides the series layout.
        q->layout = 0;
        q->result = kQueryDone;
        return 1;
    case CHT_RANGE_QUERY_TEXT: {
        const uint16_t need = uint16_t(sizeof kDataStringText * 2);
        if (!q->buffer || q->size < need) {
            q->size = need;
            q->result = kQueryTooSmall;
            return 1;
        }
        for (size_t i = 0; i < sizeof kDataStringText; ++i)
            q->buffer[i] = uint8_t(kDataStringText[i]);
        q->result = kQueryDone;
        return 1;
    }
    default:
        q->result = kQueryUnknown;
        return 1;
    }
}

intptr_t ChartRanges::Locate(const ChartGridSource *source, uint32_t item) {
    const ChartRange *range = Get(int32_t(item));
    int32_t row = 0, column = 0;
    if (!range || !source || !Origin(*range, &row, &column))
        return 0;
    if (rows_ == 0 && columns_ == 0)
        ReportCounts(source, false);
    auto cursor = std::make_unique<ChartCursor>();
    cursor->row = row;
    cursor->column = column;
    if (range->header == ChartHeaderKind::RowHeaders) {
        // A header range ends after the last row or column.
        cursor->walk = ChartWalk::DownColumn;
        cursor->remaining = rows_;
    } else if (range->header == ChartHeaderKind::ColumnHeaders) {
        cursor->walk = ChartWalk::AlongRow;
        cursor->remaining = columns_;
    } else if (range->orientation == ChartWalk::Whole) {
        cursor->walk = ChartWalk::Whole;
        cursor->remaining = (rows_ + 1) * (columns_ + 1);
    } else {
        cursor->walk = range->orientation;
        cursor->remaining = std::max(0, range->end - range->first + 1);
    }
    cursor->headers_as_numbers = item == kChartXValuesRange && separate_x_values;
    const intptr_t handle = next_cursor_++;
    cursors_[handle] = std::move(cursor);
    return handle;
}

intptr_t ChartRanges::Read(const ChartGridSource *source, intptr_t request, intptr_t handle) {
    auto it = cursors_.find(handle);
    auto *r = reinterpret_cast<ChartValueRequest *>(request);
    if (it == cursors_.end() || !r)
        return 0;
    if (!(r->status & kValueWanted))
        return 1;
    ChartCursor &c = *it->second;
    const bool inside =
        source && c.remaining > 0 && c.row >= 0 && c.column >= 0 && c.row <= rows_ && c.column <= columns_;
    if (!inside) {
        cursors_.erase(it);
        return 0;
    }
    std::string text;
    bool is_text = true;
    if (c.row == 0 && c.column == 0) {
        text.clear();
    } else if (c.row == 0) {
        text = source->ColumnHeader(c.column - 1);
    } else if (c.column == 0) {
        text = source->RowHeader(c.row - 1);
    } else {
        is_text = false;
        number_ = source->Value(c.row - 1, c.column - 1);
    }
    if (is_text && c.headers_as_numbers) {
        is_text = false;
        number_ = std::strtod(text.c_str(), nullptr);
    }
    if (is_text) {
        std::snprintf(text_, sizeof text_, "%s", text.c_str());
        r->type = kValueText;
        r->value = text_;
    } else {
        r->type = kValueNumber;
        r->value = &number_;
    }
    r->status |= kValueWanted;
    // The next cell.
    c.remaining -= 1;
    if (c.walk == ChartWalk::DownColumn) {
        c.row += 1;
    } else if (c.walk == ChartWalk::AlongRow) {
        c.column += 1;
    } else if (++c.column > columns_) {
        c.column = 0;
        c.row += 1;
    }
    return 1;
}

intptr_t ChartRanges::Answer(const ChartGridSource *source, uint32_t code, intptr_t first, intptr_t second) {
    const uint32_t item = uint32_t(second) & kItemMask;
    switch (code & 0xFFFF) {
    case CHT_HOST_DEFINES_RANGE:
        return Select(source, item, uint32_t(second) & ~kItemMask);
    case CHT_HOST_SUB_RANGE:
        return SubRange(first, item);
    case CHT_HOST_RANGE_QUERY:
        return Query(source, first, item);
    case CHT_HOST_HOLDS_RANGE:
        if (Get(int32_t(item)))
            return 1;
        return item == kChartWholeRange ? Select(source, item, 0) : 0;
    case CHT_HOST_BEGIN_RANGE:
        return Locate(source, item);
    case CHT_HOST_READ_ONE:
        return Read(source, first, second);
    case CHT_HOST_READ_BATCH:
        // The engine then reads value by value.
        return 0;
    case CHT_HOST_END_RANGE:
        cursors_.erase(second);
        return 0;
    case CHT_HOST_DROP_RANGE:
        return Remove(int32_t(item)) ? 1 : 0;
    case CHT_HOST_PREPARE_RANGE:
    case kUnadviseData: {
        const int at = Find(int32_t(item));
        if (at >= 0)
            ranges_[size_t(at)].advised = (code & 0xFFFF) == CHT_HOST_PREPARE_RANGE;
        return 0;
    }
    default:
        return 0;
    }
}
