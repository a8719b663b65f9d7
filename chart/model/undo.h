// Undo: the records of undoable changes that the engine hands to the host,
// the groups that bracket one user action, and a record given back applied.
//
// The engine keeps no undo history. Each undoable change makes one record
// (a chart heap block) handed to the host (code 65516); the host keeps it in
// its own list until it gives it back to LibUndo (applied, then freed) or to
// LibFreeUndo or class request 2006 (freed). The engine remembers which
// records it handed out and not yet freed: any other address given back is
// refused without being read.
//
// Every user action is bracketed by a group: the host hears when the
// outermost group begins (65510, with the undo context) and when it ends
// (65509, with the action's description block).
#pragma once

#include <cstdint>

#include "chart/core/module_state.h"

// Record kinds.
constexpr uint16_t CHT_UNDO_PROPERTY = 1;   // a property's old value
constexpr uint16_t CHT_UNDO_ARRAY_ITEM = 2; // an item removed from a chart heap array
constexpr uint16_t CHT_UNDO_CHART_COPY = 3; // the whole chart as it was, in a temporary file
constexpr uint16_t CHT_UNDO_SHEET_COPY = 4; // the data sheet as it was

// Answers of the record makers and of freeing.
constexpr int32_t CHT_UNDO_OK = 0;
constexpr int32_t CHT_UNDO_NOT_A_RECORD = 2; // no record, freed already, or not the engine's
constexpr int32_t CHT_UNDO_NO_MEMORY = 3;

// The record as the host holds it (one heap block). Little-endian fields at
// fixed offsets: tag "Undo" (0, cleared when freed), kind (4), sequence
// number within its group (6), undo context at its making (8), the kind's
// body from offset 12.
//
// Kind 1 body (offsets from the record's start): action code 12 (16 bits,
// the string id of the action's name), made on the current selection 14
// (32), the text-in-Unicode flag 18 (32), the designator 22 (32; for the
// selection, the selection's own designator), property id 26 (16), size 28
// (16), the property record's state and reserved words 30 (32), the old
// value 34 (32), then, when the size is not 0, the old value's size bytes.
// Kind 2 body: an array-item snapshot (chart/host/containers.h). Kind 3
// body: the temporary file's name (260 bytes). Kind 4 body: the address of
// the data sheet's copy and the sheet's flag word at the time.
constexpr uint32_t CHT_UNDO_TAG = 0x6F646E55u; // "Undo" in memory order
constexpr uint32_t CHT_UNDO_HEAD_BYTES = 12;
constexpr uint32_t CHT_UNDO_PROPERTY_BYTES = 38; // a kind 1 record without the old value's bytes
constexpr uint32_t CHT_UNDO_FILE_BYTES = 260;

// Offsets of a kind 1 record's fields.
constexpr uint32_t CHT_UNDO_AT_ACTION = 12;
constexpr uint32_t CHT_UNDO_AT_ON_SELECTION = 14;
constexpr uint32_t CHT_UNDO_AT_UNICODE = 18;
constexpr uint32_t CHT_UNDO_AT_DESIGNATOR = 22;
constexpr uint32_t CHT_UNDO_AT_ID = 26;
constexpr uint32_t CHT_UNDO_AT_SIZE = 28;
constexpr uint32_t CHT_UNDO_AT_STATE = 30;
constexpr uint32_t CHT_UNDO_AT_OLD_VALUE = 34;

struct ChtUndoRecord {
    uint32_t tag;
    uint16_t kind;
    uint16_t sequence;
    uint32_t context;
    // the body follows
};
static_assert(sizeof(ChtUndoRecord) == CHT_UNDO_HEAD_BYTES, "the body starts at offset 12");

// ---- Records (undo_records.cpp) -----------------------------------------------

// Makes a record of the kind with a copy of the body (kinds 2, 3, 4), inside
// a group of its own unless one is open, and hands it to the host: 0, or 3
// when there is no memory (nothing is handed over).
int32_t chRecordUndo(ChtInstance *chart, uint16_t kind, uint32_t bytes, const void *body);
// A kind 1 record of a property's old value: the request's id, size, state,
// value (a number when size is 0) or the size bytes it points at.
// designator 255 records the current selection's designator and marks the
// record as made on the selection. The action becomes the group's action
// unless the group already has the size action, or the position action and
// this is not the size action. 0 or 3.
int32_t chRecordPropertyUndo(ChtInstance *chart, int32_t action, uint32_t designator, const ChtPropertyRecord *old);
// A copy of the chart's data sheet recorded as kind 4: 0 or 3.
int32_t chUndoSheetCopy(ChtInstance *chart);
// Frees a live record: a chart copy's file is deleted, a sheet copy freed.
// 0, or 2 for anything that is not a live record (nothing is read).
int32_t chFreeUndo(void *record);
// A kind 4 body's sheet put back as the chart's data: the chart's current
// cells are freed, the copy's installed (the body no longer holds it), the
// sheet's derived data marked stale and its change announced.
void chRestoreSheetCopy(ChtInstance *chart, uint8_t *body);
// Whether the address is a record handed out and not yet freed.
bool chUndoIsLive(const void *record);
// A record given back to be freed (LibFreeUndo, class request 2006): as
// chFreeUndo.
int32_t chFreeUndoRecord(ChtInstance *chart, void *record);
// The size of a live record's body; 0 for anything else.
uint32_t chUndoBodyBytes(const void *record);

// ---- Groups (undo_groups.cpp) ------------------------------------------------------

// Only while the instance's undo setting is not 0: the group depth raised;
// the outermost begin tells the host (65510 with the undo context) and
// starts the group's sequence and action at 0.
void chBeginUndoGroup(ChtInstance *chart);
// Only while the undo setting is not 0: the depth lowered; the outermost end
// fills the description block and hands it to the host (65509). An end
// without a begin changes nothing.
void chEndUndoGroup(ChtInstance *chart);
// The description block of an action code in the undo context: the undo
// (context 0) or redo (context 1) text, then the redo text, each ended by a
// zero, from the language library; all zeros for action 0.
void chUndoDescription(uint16_t action, uint32_t context, char block[CHT_UNDO_DESCRIPTION_BYTES]);

// Applying a record given back: chart/host/undo_apply.h. The chart copies
// of kind 3: chart/stream/chart_copies.h. A property's current value
// recorded: chart/props/prop_dispatch.h.
