// The test host's range table (range_table.h).
#include "chart/tests/host/range_table.h"

#include "chart/data/range_requests.h"
#include <cstdlib>
#include <cstring>

#include "zvcher22/chart_component.h"

namespace charttest {

namespace {

constexpr uint32_t kWhole = 255;
constexpr uint32_t kItemMask = 0xFFFF;
constexpr int kBatch = 8;

using chrange::BatchEntry;
using chrange::BatchRequest;
using chrange::SingleRequest;

std::string Narrow(const uint16_t *text) {
    std::string s;
    for (; text && *text; ++text)
        s += char(*text < 256 ? *text : '?');
    return s;
}

} // namespace

HostGrid MakeGrid(const std::vector<std::vector<std::string>> &rows) {
    HostGrid grid;
    for (const auto &row : rows) {
        std::vector<HostCell> cells;
        for (const std::string &t : row) {
            HostCell c;
            char *end = nullptr;
            const double v = std::strtod(t.c_str(), &end);
            if (!t.empty() && end && *end == 0) {
                c.number = v;
            } else {
                c.text = true;
                c.str = t;
            }
            cells.push_back(c);
        }
        grid.push_back(cells);
    }
    return grid;
}

bool RangeTable::Handles(uint16_t code) {
    switch (code) {
    case CHT_HOST_HOLDS_RANGE:
    case CHT_HOST_DROP_RANGE:
    case CHT_HOST_BEGIN_RANGE:
    case CHT_HOST_READ_BATCH:
    case CHT_HOST_READ_ONE:
    case CHT_HOST_END_RANGE:
    case CHT_HOST_PREPARE_RANGE:
    case CHT_HOST_SUB_RANGE:
    case CHT_HOST_RANGE_QUERY:
    case CHT_HOST_DEFINES_RANGE:
    case CHT_HOST_SERIES_LAYOUT:
        return true;
    default:
        return false;
    }
}

const HostGrid *RangeTable::Find(uint32_t item) {
    if (item == kWhole && !whole.empty())
        return &whole;
    auto it = items.find(item);
    return it == items.end() ? nullptr : &it->second;
}

intptr_t RangeTable::Answer(uint16_t code, intptr_t a, intptr_t b) {
    counts[code] += 1;
    const uint32_t item = uint32_t(b) & kItemMask;
    switch (code) {
    case CHT_HOST_HOLDS_RANGE:
        return Find(item) ? 1 : 0;
    case CHT_HOST_DROP_RANGE:
        if (item == kWhole)
            whole.clear();
        items.erase(item);
        prepared.erase(item);
        return 1;
    case CHT_HOST_PREPARE_RANGE:
        prepared.insert(item);
        return 1;
    case CHT_HOST_SUB_RANGE: {
        const auto *r = reinterpret_cast<const ChtSubRange *>(a);
        const HostGrid *source = r ? Find(r->source) : nullptr;
        if (!source)
            return 0;
        HostGrid cut;
        for (uint32_t row = r->row_offset; row < size_t(r->row_offset) + r->rows && row < source->size(); ++row) {
            std::vector<HostCell> cells;
            const auto &src = (*source)[row];
            for (uint32_t c = r->column_offset; c < size_t(r->column_offset) + r->columns && c < src.size(); ++c)
                cells.push_back(src[c]);
            cut.push_back(cells);
        }
        items[item] = cut;
        return 1;
    }
    case CHT_HOST_DEFINES_RANGE: {
        const uint32_t option = uint32_t(b) & ~kItemMask;
        if (option & CHT_RANGE_FROM_TEXT) {
            auto it = texts.find(Narrow(reinterpret_cast<const uint16_t *>(a)));
            if (it == texts.end())
                return 0;
            if (item == kWhole)
                whole = it->second;
            else
                items[item] = it->second;
            item_texts[item] = it->first;
            return 1;
        }
        // The first row or column of the whole range: this host leaves the
        // carving to the engine.
        return 0;
    }
    case CHT_HOST_RANGE_QUERY: {
        auto *q = reinterpret_cast<ChtRangeQuery *>(a);
        if (!q)
            return 0;
        if (q->kind == CHT_RANGE_QUERY_EXTENT) {
            const HostGrid *g = Find(item);
            q->first_row = q->first_column = q->first_sheet = q->last_sheet = 1;
            q->last_row = g ? int32_t(g->size()) : 0;
            q->last_column = g && !g->empty() ? int32_t((*g)[0].size()) : 0;
            q->result = g ? 2 : 1;
        } else if (q->kind == CHT_RANGE_QUERY_LAYOUT) {
            q->layout = layout_code;
            q->result = 2;
        } else if (q->kind == CHT_RANGE_QUERY_TEXT) {
            auto it = item_texts.find(item);
            if (it == item_texts.end()) {
                q->result = 1;
                return 1;
            }
            const uint16_t need = uint16_t((it->second.size() + 1) * 2);
            if (!q->buffer || q->size < need) {
                q->size = need;
                q->result = 7;
                return 1;
            }
            for (size_t i = 0; i <= it->second.size(); ++i)
                q->buffer[i] = i < it->second.size() ? uint8_t(it->second[i]) : 0;
            q->result = 2;
        }
        return 1;
    }
    case CHT_HOST_SERIES_LAYOUT: {
        auto *r = reinterpret_cast<ChtHostLayoutRecord *>(a);
        if (r) {
            r->rows = layout_rows;
            r->columns = layout_columns;
        }
        return 1;
    }
    case CHT_HOST_BEGIN_RANGE: {
        const HostGrid *g = Find(item);
        if (!g)
            return 0;
        Reader reader{item, 0, {}};
        for (const auto &row : *g)
            for (const HostCell &c : row)
                reader.cells.push_back(c);
        const intptr_t handle = next_handle_++;
        readers_[handle] = reader;
        return handle;
    }
    case CHT_HOST_READ_BATCH: {
        auto it = readers_.find(b);
        auto *r = reinterpret_cast<BatchRequest *>(a);
        if (it == readers_.end() || !r)
            return 0;
        uint32_t n = 0;
        while (n < r->capacity && n < uint32_t(kBatch) && it->second.next < it->second.cells.size()) {
            const HostCell &c = it->second.cells[it->second.next++];
            values_[n] = c.text ? 0.0 : c.number;
            r->entries[n].type = 2;
            r->entries[n].value = &values_[n];
            ++n;
        }
        r->count = n;
        return n > 0 ? 1 : 0;
    }
    case CHT_HOST_READ_ONE: {
        auto it = readers_.find(b);
        auto *r = reinterpret_cast<SingleRequest *>(a);
        if (it == readers_.end() || !r || it->second.next >= it->second.cells.size())
            return 0;
        const HostCell &c = it->second.cells[it->second.next++];
        r->status |= 1;
        if (c.text) {
            r->type = 1;
            r->value = c.str.c_str();
        } else {
            values_[0] = c.number;
            r->type = 2;
            r->value = &values_[0];
        }
        return 1;
    }
    case CHT_HOST_END_RANGE:
        readers_.erase(b);
        return 1;
    default:
        return 0;
    }
}

void HoldTwoSeries(RangeTable *table) {
    table->whole = MakeGrid({{"", "East", "West"}, {"Jan", "7", "9"}, {"Feb", "8", "11"}});
    table->items[1] = MakeGrid({{"7"}, {"8"}});
    table->items[2] = MakeGrid({{"9"}, {"11"}});
    table->items[121] = MakeGrid({{"East"}});
    table->items[122] = MakeGrid({{"West"}});
    table->items[233] = MakeGrid({{"Jan"}, {"Feb"}});
}

} // namespace charttest
