// Field values of composite records, and changing, writing, reverting and
// deleting records.
//
// A change of a record is pending from its first field change until
// CommitRecord writes it or RevertRecord drops it; a document has at most
// one. While it is pending the record layer keeps the record as it was
// before (for RevertRecord), memo values not written yet (global blocks it
// owns) and the driver's lock on each changed stored record.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/dbcore/records/join_record.h"
#include "platform/base/types.h"

struct AFoundSet;
struct ExprResult;

// Statuses of the record layer.
enum : int32_t {
    kRecordNotChangeable = -9904, // the table is read-only, or the field may not be changed
    kRecordDeleteRefused = -9937, // nothing to delete, or the driver refused
    kRecordValueNoConvert = -902, // the text does not convert to the field's type
};

// A pointer to the field's value in the record (reading the table's part
// when needed, computing a calculated field): the value as a record buffer
// keeps it. Null when blank or unknown. A computed value stays valid until
// the next few calls.
const void *GetRecordFieldValue(FieldID field, AJoinRecord *record);
// The field's value in a new movable global block (memo and text fields:
// the text and a NUL; *size the bytes with the NUL), or null when blank.
// A memo value given and not written yet is the record's own block: pass
// every block back to ReleaseFieldValueHandle, which frees only the others.
HGLOBAL GetFieldValueHandle(FieldID field, AJoinRecord *record, uint32_t *size);
void ReleaseFieldValueHandle(HGLOBAL block, FieldID field, AJoinRecord *record);
// The field's value as display text (at most size - 1 characters and a
// NUL): option 0 is the field's own format (other options go to the
// formatting hook). In find mode the condition text. The length, or -1.
int32_t GetFieldText(char *buffer, int32_t size, FieldID field, int32_t option, AJoinRecord *record);

// Evaluates formula against record: its fields read from the record's
// parts (calculated ones computed); without a record a field fails it. 0 and *result (its value valid until
// the next evaluation), or the formula library's status.
int32_t EvalRecordFormula(const CompiledExpressionRecord *formula, AJoinRecord *record, ExprResult *result);
// The text of an evaluated value as a field stores it (a text as it is,
// others converted to at most 255 characters; blank: empty); false when the
// value has no text form.
bool ExprResultText(const ExprResult &result, std::string *out);

// Nonzero when the field may be changed in the record; else the refusal's
// message (RecordRefusal, record_hooks.h) in *messageId and, with show,
// shown through the hooks.
int32_t CheckFieldEditable(FieldID field, AJoinRecord *record, int32_t show, int32_t *messageId);
// Whether a table takes no changes: none, not open, marked read-only, or
// its records cannot be told apart.
bool TableIsReadOnly(const ATableDescriptor *t);
// Before a field of record is changed: the pending change of another record
// of the document is written first; then as EditFieldOfRecord. Nonzero to
// go on; else *status (when given) says why.
int32_t PrepareFieldChange(AJoinRecord *record, FieldID field, void *container, void *otherContainer, int32_t *status);
// Starts the change of the field's table part of record: the pending change
// begins, a stored record is locked (another user's lock gives the host's
// busy retry, then *status kDbDeclined or kDbBusy), an empty part becomes a
// new record carrying the link values of the row above. Nonzero to go on;
// flag is unused.
int32_t EditFieldOfRecord(AJoinRecord *record, FieldID field, int32_t flag, int32_t *status);

// A conversion record: the status of the last conversion.
struct FieldConversion {
    int32_t status;
};
// Stores text (null or empty: blank) into the field of record, converted
// to the field's type; in find mode as the condition text. 0, or a status
// (kRecordNotChangeable, kRecordValueNoConvert, a lock's status).
int32_t SetRecordFieldValue(AJoinRecord *record, FieldID field, const char *text, FieldConversion *conversion,
                            int32_t flags);
// Stores a text given in a movable global block (size bytes, a NUL among
// them or after them) into a memo or text field. Nonzero when stored: the
// record layer then owns the block (and frees it). 0 when not stored: the
// block stays the caller's. With flags kFieldValueBytes the size bytes are
// the value as they stand, NULs and all (a picture), memo fields only; a
// value read back then has a NUL after its bytes, counted in its size.
constexpr int32_t kFieldValueBytes = 0x0001;
int32_t SetRecordFieldFromHandle(FieldID field, AJoinRecord *record, HGLOBAL block, uint32_t size, int32_t flags);

// Nonzero when the field has a pending change in the record.
int32_t IsFieldChanged(AJoinRecord *record, FieldID field);
// 1 outside find mode when the record's part of table is being changed.
int32_t IsTableRecordChanged(TableID table, AJoinRecord *record);

// Puts a field's old value back into the record being changed from an undo
// block: u16 kind, u32 FieldID at byte 2, then for memo fields a u32 global
// handle of the old text (the undo block keeps it: a copy is taken), else
// the old value as a record buffer keeps it (nothing: blank). 1, or 0.
int32_t ApplyFieldUndo(const uint8_t *undoBlock, uint32_t size);
// The undo block of a field's value as the record holds it now (before a
// change): the layout ApplyFieldUndo reads, in a movable global block the
// caller owns; a memo's old text in a block of its own, whose handle
// follows the head (freed with the undo state). None for pictures and
// calculated fields and in find mode.
constexpr uint32_t kFieldUndoHead = 6;
HGLOBAL MakeFieldUndoBlock(AJoinRecord *record, FieldID field);

// Writes the pending change of the document's record table by table (new
// records inserted, others modified under their lock, memos first), and
// refreshes record when it is a copy of the record being changed. 1 on
// success (also without a pending change and in find mode); *wroteNew is 1
// when a new record was written. 0 on failure: the change stays pending,
// nothing is lost, *status (when given) says why.
int32_t CommitRecord(AJoinRecord *record, int32_t *wroteNew, int32_t *status = nullptr);
// Drops the pending change of the document of record (null: of the current
// join): old values back, locks released, changed parts read again. In find
// mode without a record, drops the request being edited. *reverted 1 when
// there was a change. 1, or 0.
int32_t RevertRecord(AJoinRecord *record, int32_t *reverted);
// Ends every pending change of join without writing it (when the document
// closes).
void ReleaseJoinRecordEdits(AJoin *join);

// Deletes the table's record of record. Nonzero when deleted; else with
// report the status (kRecordNotChangeable, kRecordDeleteRefused, the
// driver's) goes to the error hook.
int32_t DeleteJoinRecordPart(AJoinRecord *record, TableID table, int32_t reserved, int32_t report);
// Deletes the main-table record of every record of the found set under a
// cancellable gauge (the join's progress services), then runs the find
// again. A pending change of the document is written first. The number deleted; kDbDeclined when cancelled (those deleted
// before stay deleted and leave the set); another negative status on failure.
int32_t DeleteFoundRecords(AFoundSet *set);

// 0 when every link field between tables a and b has the same value in
// record (table a's side) and in recordBuffer (a record buffer of table b);
// else the first comparison's nonzero result.
int32_t LinkFieldsDiffer(AJoin *join, TableID a, TableID b, AJoinRecord *record, const uint8_t *recordBuffer);
