// Validation options of fields: the rules every value entered into a field
// must satisfy (required, unique, a range, a list of allowed values, a
// lookup field whose stored values it must be among, a true/false formula),
// installing them on a field, and checking one value or a whole table part.
//
// A value block (range or list) is a counted array: u16 count, u16 element
// size, u8 range flag, then count slots of element size bytes, each holding
// a NUL-terminated text as the user typed it. The texts are read as the
// field's type at every check; an empty text is an open bound.
//
// Unique and lookup rules are answered by reading the field's table through
// its driver: the answer does not depend on the field having an index.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

struct AJoinRecord;

// Messages of failed rules (the first failed rule decides).
enum : int32_t {
    kMsgValueRequired = 32982,
    kMsgValueNotUnique = 32983,
    kMsgValueOutOfRange = 32984,
    kMsgValueNotInList = 32985,
    kMsgValueNotInLookup = 32986,
    kMsgValueFormulaFalse = 32987,
};
// Results of installing an option.
enum : int32_t {
    kValidationBadRange = -9912,   // a range text does not read as the field's type
    kValidationBadList = -9911,    // a list text does not read as the field's type
    kMsgFormulaNotBoolean = 32888, // the formula's result is not true/false
};

constexpr uint32_t kValueBlockHeader = 5;

struct ValidationOption {
    uint8_t required;
    uint8_t unique;
    uint8_t *range; // value block of two bounds (low, high in either order), or null
    uint8_t *list;  // value block of allowed values, or null
    FieldID lookupField;
    CompiledExpressionRecord *formula; // true/false formula, or null
};

ValidationOption *NewValidationOption();
// A block with count slots of elementSize bytes (all empty texts); null for
// a size of 0 or without memory.
uint8_t *NewValueBlock(uint8_t isRange, uint16_t count, uint16_t elementSize);
// Element n of a counted array (u16 count, u16 element size, u8, elements),
// or null when n is out of range.
uint8_t *GetArrayItem(const uint8_t *array, int32_t n);
uint16_t ValueBlockCount(const uint8_t *block);
// Writes text into element n (cut to the slot). false when n is out of range.
bool SetValueBlockText(uint8_t *block, int32_t n, const char *text);

// Install a block or formula, freeing a previous different one.
void SetOptionRangeValues(ValidationOption *option, uint8_t *block);
void SetOptionListValues(ValidationOption *option, uint8_t *block);
void SetOptionExpression(ValidationOption *option, CompiledExpressionRecord *formula);

// Deep copies; null (nothing left behind) without memory.
ValidationOption *CopyValidationOption(const ValidationOption *option);
uint8_t *CopyValueBlock(const uint8_t *block);
int32_t ValueBlocksEqual(const uint8_t *a, const uint8_t *b);
int32_t ValidationOptionsEqual(const ValidationOption *a, const ValidationOption *b);
void FreeValidationOption(ValidationOption *option);
void FreeValueBlock(uint8_t *block);

// The field's option, or null (none, unknown field).
ValidationOption *GetFieldValidationOption(AJoin *join, FieldID field);
// Checks option against the field and installs it (an option with nothing
// set is freed and the field gets none): 0, kValidationBadRange,
// kValidationBadList or kMsgFormulaNotBoolean (nothing installed then; the
// caller still owns the option).
int32_t SetFieldValidationOption(ValidationOption *option, AFieldEntry *field);

// 0 or the first ParseFieldValue message of any element.
int32_t CheckValueBlockTexts(const uint8_t *block, const AFieldEntry *field);
// 1 when the value (a value block of the field, kValueBlockEmpty: empty)
// passes the range or list block.
int32_t ValueMatchesBlock(const uint8_t *block, const AFieldEntry *field, const uint8_t *valueBlock);

// Checks a value entered into field (a value block of the field's type) of
// join against its option: 0, or the message of the first failed rule. The
// formula rule is checked only with a composite record; record also tells
// which stored record is the value's own (unique) and holds a lookup value
// being entered in the same record.
int32_t ValidateFieldValue(AJoin *join, FieldID field, const uint8_t *valueBlock, AJoinRecord *record);
// 1 when a stored record of the field's table other than record's own
// holds value (the field's stored form; null: empty); 0 otherwise, also on
// a driver failure.
int32_t FindValueInFieldIndex(AJoin *join, FieldID field, const void *value, AJoinRecord *record);

struct FieldValidationError {
    int32_t code;
    int32_t messageId;
    AJoin *join;
    FieldID field;
};
// Checks every field of table that has an option, with its value in
// recordBuffer (a record buffer of the table). 1 when all pass; else 0 and
// *error for the first failing field.
int32_t ValidateRecordFields(const uint8_t *recordBuffer, TableID table, AJoinRecord *record,
                             FieldValidationError *error);
