// The edit command state and the chart text walk.
#include "chart/host/edit_state.h"

#include <cstring>
#include <vector>

#include "chart/core/property_ids.h"
#include "chart/data/data_sheet.h"
#include "chart/host/mouse.h"
#include "chart/core/engine.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "platform/user/clipboard.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kTextBytes = 1024;
constexpr uint32_t kTooSmallSize = 256;
constexpr uint32_t kGetSel = 176;
constexpr uint32_t kClipboardText = 1;

// Whether the open in-place edit has a selection.
bool EditHasSelection() {
    const uint32_t window = chModule().text_edit.window;
    if (!window)
        return false;
    const uint32_t selection = uint32_t(SendMessageA(HWND::FromValue(window), kGetSel, 0, 0));
    return (selection & 0xFFFF) < (selection >> 16);
}

// The objects of the walk, in order.
struct WalkObject {
    uint32_t type, index, item;
};

std::vector<WalkObject> WalkObjects(ChtInstance *chart) {
    std::vector<WalkObject> list;
    for (uint32_t line = 1; line <= 3; ++line)
        list.push_back({ChtObjTitle, line, CHT_ITEM_NONE});
    for (uint32_t line = 1; line <= 3; ++line)
        list.push_back({ChtObjNote, line, CHT_ITEM_NONE});
    for (uint32_t axis : {3u, 4u, 5u})
        for (uint32_t part = 0; part <= 2; ++part)
            list.push_back({axis, part, CHT_ITEM_NONE});
    ChtPropertyRecord table = {CHT_PROP_TABLE_VISIBLE, 0, 0, 0, 0};
    chPropertyGet(chart, &table, chMakeDesignator(ChtObjTable, 0, CHT_ITEM_NONE));
    const bool table_shown = table.state == CHT_STATE_DONE && table.value != 0;
    if (chart->kind == CHT_KIND_NUMBER_GRID || table_shown) {
        list.push_back({ChtObjGridTotals, 3, CHT_ITEM_NONE});
        list.push_back({ChtObjGridTotals, 2, CHT_ITEM_NONE});
    }
    const bool pie = chart->kind == CHT_KIND_PIE;
    const int32_t series = chSheetQuery(chart->data_sheet, CHT_SQ_SERIES);
    for (int32_t i = 0; i < series; ++i)
        list.push_back(pie ? WalkObject{25, 0, uint32_t(i)} : WalkObject{2, 1, uint32_t(i)});
    const int32_t points = chSheetQuery(chart->data_sheet, CHT_SQ_POINTS);
    for (int32_t j = 0; j <= points; ++j)
        list.push_back(pie ? WalkObject{2, 1, uint32_t(j)} : WalkObject{3, 3, uint32_t(j)});
    return list;
}

} // namespace

int32_t chEditCommandState(ChtInstance *chart, ChtParamPropertyRecord *record) {
    const uint32_t command = uint32_t(record->parameter2);
    const uint16_t *ids = chart->edit_commands; // cut, copy, paste, clear
    const bool open = chModule().text_edit.window != 0;
    bool available = false;
    if (command && (command == ids[0] || command == ids[1] || command == ids[3])) {
        record->state = CHT_STATE_DONE;
        available = open && EditHasSelection();
        if (command == ids[3] && !available)
            available = chSelectionHasVisibility(chart) != 0;
    } else if (command && command == ids[2]) {
        record->state = CHT_STATE_DONE;
        available = open && IsClipboardFormatAvailable(kClipboardText);
    } else {
        record->state = CHT_STATE_UNKNOWN;
    }
    record->value = available ? 1 : 0;
    return 0;
}

int32_t chChartTextOf(ChtInstance *chart, uint16_t id, char *buffer, uint32_t size, uint32_t type, uint32_t index,
                      uint32_t item) {
    if (!buffer || !size)
        return 0;
    buffer[0] = 0;
    const uint32_t unicode = chart->text_in_unicode;
    chart->text_in_unicode = 0;
    ChtPropertyRecord record = {id, uint16_t(size > 0xFFFF ? 0xFFFF : size), 0, 0, reinterpret_cast<intptr_t>(buffer)};
    chPropertyGet(chart, &record, chMakeDesignator(type, index, item & CHT_ITEM_NONE));
    chart->text_in_unicode = unicode;
    if (record.state != CHT_STATE_DONE) {
        buffer[0] = 0;
        return 0;
    }
    buffer[size - 1] = 0;
    const bool blank_is_empty = (type == 2 && index == 1) || (type == 3 && index == 3);
    if (blank_is_empty && std::strcmp(buffer, " ") == 0)
        buffer[0] = 0;
    return int32_t(std::strlen(buffer));
}

int32_t chDeliverChartText(ChtInstance *chart, uint32_t number, uint32_t count, uint32_t length, const char *text,
                           uint16_t id, uint32_t designator, ChtParamPropertyRecord *record) {
    if (number <= count)
        return 1;
    if (!record->value || record->size < length + 1) {
        record->state = CHT_STATE_TOO_SMALL;
        record->size = kTooSmallSize;
        return 0;
    }
    std::memcpy(reinterpret_cast<char *>(record->value), text, length + 1);
    record->parameter = 1;
    chart->deferred_id = id;
    chart->deferred_designator = designator;
    chModule().text_delivered = 1;
    return 0;
}

int32_t chNextChartText(ChtInstance *chart, ChtParamPropertyRecord *record) {
    record->state = CHT_STATE_DONE;
    if (chart->text_walk_done)
        return 0;
    char text[kTextBytes];
    uint32_t number = 0;
    for (const WalkObject &o : WalkObjects(chart)) {
        const int32_t length = chChartTextOf(chart, CHT_PROP_TEXT, text, sizeof text, o.type, o.index, o.item);
        if (length <= 0)
            continue;
        ++number;
        const uint32_t designator = chMakeDesignator(o.type, o.index, o.item & CHT_ITEM_NONE);
        if (chDeliverChartText(chart, number, chart->deferred_count, uint32_t(length), text, CHT_PROP_TEXT, designator,
                               record) == 0) {
            if (record->state != CHT_STATE_TOO_SMALL)
                chart->deferred_count = uint16_t(chart->deferred_count + 1);
            return 0;
        }
    }
    chart->text_walk_done = 1;
    record->value = 0;
    return 0;
}

int32_t chChartTextRequest(ChtInstance *chart, ChtParamPropertyRecord *record) {
    if (record->parameter == 1) {
        chart->deferred_count = 0;
        chart->text_walk_done = 0;
    } else if (record->parameter != 0) {
        record->state = CHT_STATE_UNKNOWN;
        return 0;
    }
    return chNextChartText(chart, record);
}
