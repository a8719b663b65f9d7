// Undo records: made, handed to the host, kept track of while the host holds
// them, and freed (undo.h).
//
// Each record's heap block starts with a link of the engine's own, ahead of
// the record the host sees: the live records form a list through these
// links, so that an address given back is recognised by comparing it with
// the live ones, never by reading what it points at.
#include <cstring>
#include <utility>

#include "chart/data/data_block.h"
#include "chart/data/data_sheet.h"
#include "chart/core/engine.h"
#include "chart/model/undo.h"
#include "chart/model/designator.h"
#include "platform/kernel/file.h"

struct ChtUndoLink {
    ChtUndoLink *previous;
    ChtUndoLink *next;
    uint32_t bytes; // the record's, without the link
};

namespace {

constexpr int32_t kActionPosition = 152;
constexpr int32_t kActionSize = 154;

// A kind 4 body: the sheet's copy and its flag word.
struct SheetBody {
    ChtDataSheet *copy;
    uint32_t flags;
};

ChtUndoState &Undo() { return chModule().undo; }

ChtUndoRecord *RecordOf(ChtUndoLink *link) { return reinterpret_cast<ChtUndoRecord *>(link + 1); }
uint8_t *BodyOf(ChtUndoRecord *record) { return reinterpret_cast<uint8_t *>(record) + CHT_UNDO_HEAD_BYTES; }

ChtUndoLink *LiveLink(const void *record) {
    if (!record)
        return nullptr;
    for (ChtUndoLink *link = Undo().live; link; link = link->next)
        if (RecordOf(link) == record)
            return link;
    return nullptr;
}

template <typename T> void Put(uint8_t *record, uint32_t at, T value) {
    std::memcpy(record + at, &value, sizeof value);
}

// The group's action after a kind 1 record of action: a size change is the
// strongest, then a move; any other takes the last record's.
uint16_t GroupAction(uint16_t group, int32_t action) {
    if (group == kActionSize || (group == kActionPosition && action != kActionSize))
        return group;
    return uint16_t(action);
}

// The work of both makers: the block, its head and a copy of body (bytes);
// a kind 1 record's bytes are the whole record's beyond its head.
int32_t MakeRecord(ChtInstance *chart, uint16_t kind, uint32_t bytes, const void *body, int32_t action) {
    const uint64_t total = uint64_t(sizeof(ChtUndoLink)) + CHT_UNDO_HEAD_BYTES + bytes;
    if (total > UINT32_MAX)
        return CHT_UNDO_NO_MEMORY;
    auto *link = static_cast<ChtUndoLink *>(chMEM_ALLOC(uint32_t(total)));
    if (!link)
        return CHT_UNDO_NO_MEMORY;
    ChtUndoState &undo = Undo();
    ChtUndoRecord *record = RecordOf(link);
    link->bytes = CHT_UNDO_HEAD_BYTES + bytes;
    record->tag = CHT_UNDO_TAG;
    record->kind = kind;
    record->context = undo.context;
    chBeginUndoGroup(chart);
    if (bytes && body)
        std::memcpy(BodyOf(record), body, bytes);
    if (kind == CHT_UNDO_PROPERTY)
        undo.action = GroupAction(undo.action, action);
    undo.sequence = uint16_t(undo.sequence + 1);
    record->sequence = undo.sequence;
    link->previous = nullptr;
    link->next = undo.live;
    if (undo.live)
        undo.live->previous = link;
    undo.live = link;
    chCallHost(chart, CHT_HOST_TAKE_UNDO, reinterpret_cast<intptr_t>(record), 0);
    chEndUndoGroup(chart);
    return CHT_UNDO_OK;
}

} // namespace

int32_t chRecordUndo(ChtInstance *chart, uint16_t kind, uint32_t bytes, const void *body) {
    if (!chart)
        return CHT_UNDO_NOT_A_RECORD;
    return MakeRecord(chart, kind, bytes, body, 0);
}

int32_t chRecordPropertyUndo(ChtInstance *chart, int32_t action, uint32_t designator, const ChtPropertyRecord *old) {
    if (!chart || !old)
        return CHT_UNDO_NOT_A_RECORD;
    const uint16_t size = old->size;
    const bool on_selection = designator == CHT_DESIGNATOR_SELECTION;
    // The record is assembled at its own offsets and copied behind the head.
    const uint32_t bytes = CHT_UNDO_PROPERTY_BYTES - CHT_UNDO_HEAD_BYTES + size;
    uint8_t stack[CHT_UNDO_PROPERTY_BYTES + 512] = {};
    uint8_t *whole = stack;
    if (CHT_UNDO_PROPERTY_BYTES + size > sizeof stack) {
        whole = static_cast<uint8_t *>(chMEM_ALLOC(CHT_UNDO_PROPERTY_BYTES + size));
        if (!whole)
            return CHT_UNDO_NO_MEMORY;
    }
    Put<uint16_t>(whole, CHT_UNDO_AT_ACTION, uint16_t(action));
    Put<uint32_t>(whole, CHT_UNDO_AT_ON_SELECTION, on_selection ? 1 : 0);
    Put<uint32_t>(whole, CHT_UNDO_AT_UNICODE, chart->text_in_unicode);
    Put<uint32_t>(whole, CHT_UNDO_AT_DESIGNATOR, on_selection ? chSelectionDesignator(chart) : designator);
    Put<uint16_t>(whole, CHT_UNDO_AT_ID, old->id);
    Put<uint16_t>(whole, CHT_UNDO_AT_SIZE, size);
    Put<uint32_t>(whole, CHT_UNDO_AT_STATE, uint32_t(old->state) | uint32_t(old->reserved) << 16);
    // A sized old value lies in the buffer the value points at; without a
    // size the value is the number itself.
    Put<int32_t>(whole, CHT_UNDO_AT_OLD_VALUE, size ? 0 : int32_t(old->value));
    if (size && old->value)
        std::memcpy(whole + CHT_UNDO_PROPERTY_BYTES, reinterpret_cast<const void *>(old->value), size);
    const int32_t status = MakeRecord(chart, CHT_UNDO_PROPERTY, bytes, whole + CHT_UNDO_HEAD_BYTES, action);
    if (whole != stack)
        chMEM_FREE(whole);
    return status;
}

int32_t chUndoSheetCopy(ChtInstance *chart) {
    if (!chart || !chart->data_sheet)
        return CHT_UNDO_NOT_A_RECORD;
    ChtDataSheet *copy = nullptr;
    if (chSheetCreate(&copy) != 1)
        return CHT_UNDO_NO_MEMORY;
    if (!chSheetCopy(chart->data_sheet, copy)) {
        chSheetRelease(copy);
        return CHT_UNDO_NO_MEMORY;
    }
    copy->holders = 0; // the record's alone
    const SheetBody body = {copy, chart->data_sheet->flags};
    const int32_t status = chRecordUndo(chart, CHT_UNDO_SHEET_COPY, sizeof body, &body);
    if (status != CHT_UNDO_OK)
        chSheetRelease(copy);
    return status;
}

int32_t chFreeUndo(void *record) {
    ChtUndoLink *link = LiveLink(record);
    if (!link)
        return CHT_UNDO_NOT_A_RECORD;
    ChtUndoRecord *r = RecordOf(link);
    if (r->tag != CHT_UNDO_TAG)
        return CHT_UNDO_NOT_A_RECORD;
    ChtUndoState &undo = Undo();
    if (link->previous)
        link->previous->next = link->next;
    else
        undo.live = link->next;
    if (link->next)
        link->next->previous = link->previous;
    r->tag = 0;
    uint8_t *body = BodyOf(r);
    if (r->kind == CHT_UNDO_CHART_COPY && link->bytes >= CHT_UNDO_HEAD_BYTES + CHT_UNDO_FILE_BYTES) {
        char name[CHT_UNDO_FILE_BYTES];
        std::memcpy(name, body, sizeof name);
        name[sizeof name - 1] = 0;
        if (name[0])
            DeleteFileA(name);
    } else if (r->kind == CHT_UNDO_SHEET_COPY && link->bytes >= CHT_UNDO_HEAD_BYTES + sizeof(SheetBody)) {
        SheetBody sheet;
        std::memcpy(&sheet, body, sizeof sheet);
        if (sheet.copy)
            chSheetRelease(sheet.copy);
    }
    chMEM_FREE(link);
    return CHT_UNDO_OK;
}

void chRestoreSheetCopy(ChtInstance *chart, uint8_t *body) {
    SheetBody saved;
    std::memcpy(&saved, body, sizeof saved);
    if (!chart || !saved.copy)
        return;
    ChtDataSheet *copy = saved.copy;
    saved.copy = nullptr;
    std::memcpy(body, &saved, sizeof saved);
    ChtDataSheet *sheet = chart->data_sheet;
    if (!sheet) {
        chart->data_sheet = copy;
    } else {
        // The sheet itself stays (the data-sheet block holds it): its cells
        // and what they decide are exchanged with the copy's, and the copy,
        // now holding the cells that were current, is freed.
        std::swap(sheet->series, copy->series);
        std::swap(sheet->extras, copy->extras);
        sheet->flags = uint16_t(saved.flags);
        sheet->high_row = copy->high_row;
        sheet->high_column = copy->high_column;
        sheet->series_count = copy->series_count;
        sheet->points = copy->points;
        chSheetRelease(copy);
    }
    chart->data_sheet->stale = 1;
    chSheetNotify(chart, 1, nullptr);
}

bool chUndoIsLive(const void *record) { return LiveLink(record) != nullptr; }

uint32_t chUndoBodyBytes(const void *record) {
    const ChtUndoLink *link = LiveLink(record);
    return link ? link->bytes - CHT_UNDO_HEAD_BYTES : 0;
}

int32_t chFreeUndoRecord(ChtInstance *, void *record) { return chFreeUndo(record); }
