// Records given back by the host applied (undo_apply.h).
#include <cstring>
#include <vector>

#include "chart/host/mouse.h"
#include "chart/core/engine.h"
#include "chart/host/paint.h"
#include "chart/model/undo.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "chart/host/undo_apply.h"
#include "chart/stream/chart_copies.h"

namespace {

template <typename T> T Get(const uint8_t *record, uint32_t at) {
    T value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

ChtUndoState &Undo() { return chModule().undo; }

// A kind 1 record set back on the chart; false when drawing onto the host
// window cannot begin.
bool ApplyProperty(ChtInstance *chart, ChtUndoRecord *record) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(record);
    const bool on_selection = Get<uint32_t>(bytes, CHT_UNDO_AT_ON_SELECTION) != 0;
    const uint32_t designator = Get<uint32_t>(bytes, CHT_UNDO_AT_DESIGNATOR);
    const uint16_t size = Get<uint16_t>(bytes, CHT_UNDO_AT_SIZE);
    const uint16_t sequence = record->sequence;
    const uint32_t context = record->context;

    // The recorded object becomes the selection again, drawn as such.
    ChtDeviceInfo device = {};
    if (!chBeginFeedback(chart, &device))
        return false;
    if (on_selection && !chIsCurrentSelection(designator))
        chSelectObject(chart, designator, 0);
    chEndFeedback(chart, &device);

    // The old value's bytes are handed over from an aligned copy: the record
    // keeps them at an odd offset.
    std::vector<double> value((size + sizeof(double) - 1) / sizeof(double));
    if (size)
        std::memcpy(value.data(), bytes + CHT_UNDO_PROPERTY_BYTES, size);
    ChtPropertyRecord list[2] = {};
    list[0].id = Get<uint16_t>(bytes, CHT_UNDO_AT_ID);
    list[0].size = size;
    list[0].value =
        size ? reinterpret_cast<intptr_t>(value.data()) : intptr_t(Get<int32_t>(bytes, CHT_UNDO_AT_OLD_VALUE));

    ChtUndoState &undo = Undo();
    undo.context = context == 0 ? 1 : 0;
    const bool redo = chart->undo_setting >= 2;
    if (redo && chart->undo_group_depth == 0)
        chBeginUndoGroup(chart);
    const uint32_t unicode = chart->text_in_unicode;
    chart->text_in_unicode = Get<uint32_t>(bytes, CHT_UNDO_AT_UNICODE);
    chSetProperties(on_selection ? CHT_DESIGNATOR_SELECTION : designator, list, redo ? 1 : 0);
    chart->text_in_unicode = unicode;
    // The host applies a group's records newest first: the first record
    // of the group ends the reverse group.
    if (sequence == 1 && redo) {
        chEndUndoGroup(chart);
        undo.context = 0;
    }
    return true;
}

} // namespace

int32_t chApplyUndo(ChtInstance *chart, void *record) {
    if (!chart || !chUndoIsLive(record))
        return CHT_UNDO_NOT_A_RECORD;
    auto *r = static_cast<ChtUndoRecord *>(record);
    if (r->tag != CHT_UNDO_TAG)
        return CHT_UNDO_NOT_A_RECORD;
    uint8_t *body = reinterpret_cast<uint8_t *>(r) + CHT_UNDO_HEAD_BYTES;
    switch (r->kind) {
    case CHT_UNDO_PROPERTY:
        if (!ApplyProperty(chart, r))
            return CHT_UNDO_NOT_A_RECORD;
        break;
    case CHT_UNDO_ARRAY_ITEM:
        chArrayRestoreItem(body, chUndoBodyBytes(r));
        break;
    case CHT_UNDO_CHART_COPY: {
        char name[CHT_UNDO_FILE_BYTES];
        std::memcpy(name, body, sizeof name);
        name[sizeof name - 1] = 0;
        chLoadChartCopy(chart, name);
        chInvalidateAndRelayout(chart, 0);
        break;
    }
    case CHT_UNDO_SHEET_COPY:
        chRestoreSheetCopy(chart, body);
        chInvalidateAndRelayout(chart, 0);
        break;
    default:
        break;
    }
    chFreeUndo(record);
    chPaletteRefresh(chart);
    return CHT_UNDO_OK;
}
