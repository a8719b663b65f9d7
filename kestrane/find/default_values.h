// Default-value (auto-enter) options of fields: the value a field receives
// when a record is created, and for some kinds again whenever a record is
// changed; serial numbers drawn from the sequences table drivers keep.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

struct AJoinRecord;

// Kinds of default values.
enum : uint8_t {
    kDefaultLastValue = 1,     // the field's value in the last record stored into the table
    kDefaultSerial = 2,        // the next number of the table's sequence
    kDefaultDate = 3,          // current date, at creation
    kDefaultTime = 4,          // current time, at creation
    kDefaultText = 5,          // a typed value
    kDefaultFormula = 6,       // a formula, at creation
    kDefaultDateAlways = 7,    // current date, at creation and at every change
    kDefaultTimeAlways = 8,    // current time, at creation and at every change
    kDefaultFormulaAlways = 9, // a formula, at creation and at every change
};

// Results of installing and applying options.
enum : int32_t {
    kDefaultNotStored = -9910,       // the default could not be stored in the field
    kDefaultSerialTooWide = -9913,   // the next serial number does not fit the field
    kDefaultTextNoFit = -9917,       // typed value: does not fit (32976)
    kDefaultTextNotNumber = -9916,   // typed value: not a number (32979)
    kDefaultTextNotDate = -9915,     // typed value: not a date (32980)
    kDefaultTextNotTime = -9914,     // typed value: not a time (32981)
    kDefaultTimeWrongType = -9918,   // time default on a field that is neither time nor text
    kDefaultDateWrongType = -9919,   // date default on a field that is neither date nor text
    kDefaultSerialWrongType = -9920, // serial number on a field that is neither number nor text
    kMsgFormulaOtherType = 33057,    // the formula's result is of another type than the field
    kMsgUnknownDefaultKind = 32769,
};

// AFieldEntry::flagWord: when the default applies (0: both at creation and
// at a change).
enum : uint16_t {
    kDefaultTimingChange = 0x0002,
    kDefaultTimingCreation = 0x0004,
};
// AFieldEntry::flagByte: the structure change writes the field's sequence
// (0x10) or deletes it (0x20).
enum : uint8_t {
    kFieldWriteSequence = 0x10,
    kFieldDeleteSequence = 0x20,
};

struct DefaultValueOption {
    uint8_t kind;
    uint16_t dataLength; // bytes of the kind's data as stored (formula kinds: 4)
    // Serial numbers: the driver's sequence identifier (0: none yet), the
    // next value and the increment.
    uint32_t sequenceId;
    int32_t nextValue;
    int32_t increment;
    char *text;                        // kDefaultText: the value as typed
    CompiledExpressionRecord *formula; // formula kinds
};

// A new option of kind: serial numbers take int32_t[2] {next value,
// increment}, kDefaultText a text, formula kinds a compiled expression
// (copied); the others nothing. Null for kind 0 or without memory.
DefaultValueOption *CreateDefaultOption(uint8_t kind, const void *source);
DefaultValueOption *CopyDefaultOption(const DefaultValueOption *option);
// 1 when both are null or equal (the sequence identifier is not compared).
int32_t DefaultOptionsEqual(const DefaultValueOption *a, const DefaultValueOption *b);
void FreeDefaultOption(DefaultValueOption *option);

DefaultValueOption *GetFieldDefaultOption(AJoin *join, FieldID field);
// Checks option (null: none) against the field and installs it, freeing
// the field's previous one: 0, or one of the codes above (nothing changes
// then and the caller still owns the option). The field's value size is
// recomputed.
int32_t SetFieldDefaultOption(DefaultValueOption *option, AFieldEntry *field);

// The {next value, increment} pair of a serial option, else null.
int32_t *GetSerialValues(DefaultValueOption *option);
// Reads the next value and increment of a serial option from the table's
// driver sequence.
void ReadSerialSequence(ATableDescriptor *table, DefaultValueOption *option);
// After a structure change of the table: the field's driver sequence
// written, deleted or taken into a serial option as the field's flag byte
// asks. 1 when a serial option was made from the driver's sequence.
int32_t SyncSerialSequence(ATableDescriptor *table, AFieldEntry *field);

// Puts the field's default into recordBuffer (the table's record buffer of
// record, or of no record): 0, or kDefaultNotStored. With record, a part of
// the table that is not new asks the timing for a change.
int32_t ApplyDefaultValue(AJoin *join, FieldID field, uint8_t *recordBuffer, AJoinRecord *record);
// Before a changed record is written: the formula, date and time defaults
// that apply at a change (or at creation, for a new record) are computed
// again. With undo (room for the value size + 5 bytes at *undoUsed) the
// value before is kept there: u8 state (0x80 empty), the value bytes. 1 when
// the field's value changed (always 1 without undo).
int32_t ReapplyComputedDefault(AJoin *join, FieldID field, uint8_t *recordBuffer, AJoinRecord *record, uint8_t *undo,
                               uint32_t *undoUsed);
// A record just stored into the table: kept as the table's last record
// (memo and picture values left out) when a field of the table takes its
// default from it.
void KeepLastStoredRecord(AJoin *join, TableID table, const uint8_t *recordBuffer);
// The table's kept last record, or null.
const uint8_t *LastStoredRecord(AJoin *join, TableID table);
// The value field had in the table's kept last record, written as text
// through display format `format` into destination (size bytes with the
// NUL): what a record being made would repeat. Only while the field's
// table part of record is a new record, for a field other than a memo or
// picture, and when the table keeps its last record. 0 when text was made,
// else -1 (destination empty).
int32_t FormatNewRecordFieldValue(AJoin *join, FieldID field, AJoinRecord *record, char *destination, int32_t size,
                                  uint16_t format);

// The template and find dialogs' view of an option: its kind (0 and number
// -1 without one); for kDefaultText the text, for formula kinds a copy of
// the compiled expression's code, in a new block the caller frees with
// FreeTemplateFieldValue; for serial numbers the next value.
void ParseTemplateFieldValue(const DefaultValueOption *option, int32_t *kind, int32_t *number, void **text);
void FreeTemplateFieldValue(void *text);
