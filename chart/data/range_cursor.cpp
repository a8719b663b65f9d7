// The range cursor (range_cursor.h).
//
// A host reply with a nonzero result whose status bit 0 is clear delivers no
// value: the cursor takes it as the end of the range, so a host that keeps
// answering without values can never hold a reader in a loop.
#include "chart/core/data_items.h"
#include "chart/data/range_cursor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/data/data_sheet.h"
#include "chart/data/range_requests.h"
#include "chart/core/engine.h"

namespace {

constexpr uint16_t kRequestStatus = 5;
constexpr uint16_t kStatusValue = 0x1;
constexpr double kTinyMagnitude = 2.24e-308;
constexpr double kHugeMagnitude = 1.78e308;

using chrange::BatchEntry;
using chrange::BatchRequest;
using chrange::SingleRequest;

char g_text[CHT_CURSOR_TEXT_BYTES];

bool HostData(ChtInstance *chart) { return chart && !(chart->sheet_flags & CHT_SHEET_OWN_DATA); }

double Checked(double v) {
    const double m = std::fabs(v);
    if (std::isnan(v) || (m != 0.0 && m < kTinyMagnitude) || m > kHugeMagnitude)
        return 0.0;
    return v;
}

double FromType(uint16_t type, const void *p) {
    if (!p)
        return 0.0;
    switch (type) {
    case 2:
    case 7: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return Checked(d);
    }
    case 3: {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case 4:
    case 5: {
        int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case 6: {
        int16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default:
        return 0.0;
    }
}

void SetText(ChtRangeCursor *c, const char *text) {
    std::strncpy(g_text, text ? text : "", CHT_CURSOR_TEXT_BYTES - 1);
    g_text[CHT_CURSOR_TEXT_BYTES - 1] = 0;
    c->text = g_text;
    c->value = 0.0;
}

int32_t OwnDirect(ChtRangeCursor *c, ChtInstance *chart, uint32_t *kind, uint32_t flags) {
    ChtDataSheet *sheet = chart ? chart->data_sheet : nullptr;
    const uint32_t point = uint32_t(c->position & 0xFFFF);
    const uint32_t item = uint32_t(c->position >> 16);
    if (!sheet || point >= uint32_t(chSheetQuery(sheet, CHT_SQ_POINTS))) {
        c->ended = 1;
        return 0;
    }
    const bool number = (item >= 1 && item <= 30) || (item == CHT_ITEM_CATEGORIES && chart->kind == CHT_KIND_SCATTER);
    if (number) {
        if (flags & CHT_CURSOR_FLAG_VALUE)
            c->value = chSheetGetCellNumber(sheet, item, point + 1);
        c->text = nullptr;
        if (kind)
            *kind = CHT_CURSOR_KIND_NUMBER;
    } else {
        chSheetGetCellText(sheet, item, point + 1, g_text, CHT_CURSOR_TEXT_BYTES, 1);
        c->text = g_text;
        if (kind)
            *kind = CHT_CURSOR_KIND_TEXT;
    }
    c->batch_index = c->batch_count = 0;
    c->started = 1;
    c->position += 1;
    return 1;
}

bool FillBatch(ChtRangeCursor *c, ChtInstance *chart) {
    BatchEntry entries[CHT_CURSOR_BATCH] = {};
    BatchRequest request = {1, kRequestStatus, CHT_CURSOR_BATCH, 0, entries};
    c->batch_index = c->batch_count = 0;
    if (chCallHost(chart, CHT_HOST_READ_BATCH, reinterpret_cast<intptr_t>(&request), intptr_t(c->position)) != 1)
        return false;
    const uint32_t n = request.count < CHT_CURSOR_BATCH ? request.count : CHT_CURSOR_BATCH;
    for (uint32_t i = 0; i < n; ++i)
        c->batch[i] = FromType(entries[i].type, entries[i].value);
    c->batch_count = int16_t(n);
    return n > 0;
}

} // namespace

int32_t init_range_cursor(uint32_t item, int32_t, int32_t, ChtRangeCursor *cursor) {
    if (!cursor)
        return 0;
    std::memset(cursor, 0, sizeof *cursor);
    item &= 0xFF;
    cursor->mode = item >= 1 && item <= 30 ? 2 : 0;
    ChtInstance *chart = chCurrentChart();
    cursor->host = HostData(chart);
    if (cursor->host)
        cursor->position = uintptr_t(chCallHost(chart, CHT_HOST_BEGIN_RANGE, 0, intptr_t(item)));
    else
        cursor->position = uintptr_t(item) << 16;
    cursor->ended = cursor->position == 0 ? 1 : 0;
    cursor->spare = 1;
    return cursor->ended ? 0 : 1;
}

int32_t get_next_cell(ChtRangeCursor *c, uint32_t *kind, uint32_t flags) {
    if (!c || c->ended)
        return 0;
    ChtInstance *chart = chCurrentChart();
    if (!c->host && (flags & CHT_CURSOR_FLAG_DIRECT))
        return OwnDirect(c, chart, kind, flags);
    if (!c->host) {
        // The own sheet read by item and point, numbers from the start of
        // each cell's text.
        ChtDataSheet *sheet = chart ? chart->data_sheet : nullptr;
        const uint32_t point = uint32_t(c->position & 0xFFFF);
        const uint32_t item = uint32_t(c->position >> 16);
        if (!sheet || point >= chSheetItemCount(sheet, item)) {
            c->ended = 1;
            return 0;
        }
        char text[CHT_CURSOR_TEXT_BYTES];
        chSheetGetCellText(sheet, item, point + 1, text, sizeof text, 1);
        c->position += 1;
        if (text[0]) {
            c->value = std::strtod(text, nullptr);
            c->text = nullptr;
            if (kind)
                *kind = CHT_CURSOR_KIND_NUMBER;
        } else {
            SetText(c, "");
            if (kind)
                *kind = CHT_CURSOR_KIND_TEXT;
        }
        c->started = 1;
        return 1;
    }
    if (c->mode == 2) {
        if ((!c->started || c->batch_index >= c->batch_count) && !FillBatch(c, chart))
            c->batch_count = 0;
        if (c->batch_index < c->batch_count) {
            c->value = c->batch[c->batch_index++];
            c->text = nullptr;
            if (kind)
                *kind = CHT_CURSOR_KIND_NUMBER;
            c->started = 1;
            return 1;
        }
    }
    SingleRequest request = {1, kRequestStatus, uint16_t(c->mode == 2 ? 2 : 1), nullptr};
    if (!chCallHost(chart, CHT_HOST_READ_ONE, reinterpret_cast<intptr_t>(&request), intptr_t(c->position)) ||
        !(request.status & kStatusValue)) {
        c->ended = 1;
        return 0;
    }
    if (request.type == 1) {
        if ((flags & CHT_CURSOR_FLAG_VALUE) && flags == CHT_CURSOR_NUMERIC) {
            c->value = 0.0;
            c->text = nullptr;
        } else {
            SetText(c, static_cast<const char *>(request.value));
        }
        if (kind)
            *kind = CHT_CURSOR_KIND_TEXT;
    } else {
        c->value = request.type == 5 ? FromType(5, request.value) : FromType(7, request.value);
        c->text = nullptr;
        if (kind)
            *kind = CHT_CURSOR_KIND_NUMBER;
    }
    c->started = 1;
    return 1;
}

intptr_t end_range_cursor(ChtRangeCursor *cursor) {
    if (!cursor || cursor->ended)
        return 0;
    intptr_t result = 0;
    if (cursor->host) {
        result = chCallHost(chCurrentChart(), CHT_HOST_END_RANGE, 0, intptr_t(cursor->position));
        cursor->ended = 1;
    }
    return result;
}
