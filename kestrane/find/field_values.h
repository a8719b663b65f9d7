// Field values for the expression library: the callbacks through which
// compiled formulas, key expressions and find requests read fields while
// they are evaluated, and the entry points that every other part of the
// program calls to evaluate against data.
//
// Two families: one reads a single table's record buffer (the buffer a
// find or an index build holds; in value mode the buffer holds one value
// behind a null-flag byte), the other a composite record of the join.
// Memo texts read during an evaluation are kept in a memo list until the
// outermost evaluation ends, so a text handed outwards stays valid while an
// enclosing evaluation still uses it and a memo read twice is read once.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

struct AJoinRecord;
struct KeyExpression;

// The pseudo-field of the running counter of a sort pass.
constexpr FieldID CounterFieldID = 0x55555555u;

// What the callbacks read (built by each entry point on its stack).
struct FieldValueContext {
    AJoin *join = nullptr;
    uint16_t relativeTable = 0xFFFF; // relative references' table; 0xFFFF or 0xAAAA unused
    uint16_t relativeFlag = 0;       // 1: references hold 0-based field numbers of relativeTable
    AJoinRecord *record = nullptr;   // composite-record family
};

// Walkers (ExprFieldCallback): the referenced FieldID into *(FieldID *)value
// (the last one wins); -1 when the reference is the FieldID *value.
int32_t GetReferencedField(uint8_t *operands, void *value);
int32_t ReferenceIsField(uint8_t *operands, void *value);

// Value callbacks (FieldValueCallback) and their walkers.
int32_t BufferFieldValue(uint32_t fieldId, void **value, int32_t *blank, void *context);
int32_t BufferPrepareCalcField(uint8_t *operands, void *context);
int32_t RecordFieldValue(uint32_t fieldId, void **value, int32_t *blank, void *context);
int32_t RecordPrepareField(uint8_t *operands, void *context);

// The sort pass's counter (CounterFieldID): reset and advanced by the sort.
void ResetSortPassCounter();
void IncrementSortPassCounter();
double GetSortPassCounter();

// ---------------------------------------------------------------------------
// Entry points. Keys are evaluated into destination (length bytes; the
// key's size when length is 0); a formula's result is cut to its
// destination (the last byte a NUL). A memo result goes into a new movable
// block whose handle the destination's first 32-bit word receives (the
// caller frees it).

// A key on one table's record buffer (valueMode: the buffer holds one
// value behind its null-flag byte).
int32_t EvalKeyOnTableRecord(KeyExpression *key, uint8_t *recordBuffer, int32_t valueMode, AJoin *join,
                             uint16_t relativeTable, uint8_t *destination, uint16_t relativeFlag);
// A formula on one table's record buffer: 1 when a value was stored, 0 for
// null (a blocked or group formula gives null).
int32_t EvalFormulaOnTableRecord(const CompiledExpressionRecord *formula, uint8_t *recordBuffer, int32_t valueMode,
                                 AJoin *join, uint8_t *destination, uint32_t destinationLength);
// Adds one record to a summary's work area (nothing for a blocked formula).
int32_t AccumulateSummaryOnTableRecord(const CompiledExpressionRecord *formula, uint8_t *recordBuffer,
                                       int32_t valueMode, AJoin *join, void *workArea);
// Adds a composite record to a summary's work area (nothing for a blocked
// formula).
int32_t AccumulateSummaryOnRecord(const CompiledExpressionRecord *formula, AJoinRecord *record, void *workArea);
// A summary formula's value from its work area, evaluated for record (null:
// other fields of the formula read as blank), into destination (length
// bytes): 1 when a value was stored, 0 for null (a blank result, a memo, a
// blocked formula).
int32_t EvalSummaryResult(const CompiledExpressionRecord *formula, AJoin *join, AJoinRecord *record, void *workArea,
                          uint8_t *destination, uint32_t length);
// A key on a composite record (relative to table: 0-based field numbers).
int32_t EvalKeyOnRecord(KeyExpression *key, AJoinRecord *record, uint8_t *destination, uint32_t length);
int32_t EvalKeyOnRecordForTable(KeyExpression *key, AJoinRecord *record, uint8_t *destination, uint32_t length,
                                uint16_t table);
// A compiled find's verdict on a composite record: 1 accepted, 0 not.
int32_t EvalFindOnRecord(uint8_t *compiledFind, AJoinRecord *record);
// Loads every table part and calculated field the formula reads. 1.
int32_t PrepareFormulaFields(const CompiledExpressionRecord *formula, FieldValueContext *context);
// A calculated field's formula on a composite record: 1 when a value was
// stored (blocked formulas and summaries give 0).
int32_t EvalCalcFormula(const CompiledExpressionRecord *formula, AJoinRecord *record, uint8_t *destination,
                        uint32_t destinationLength);

// The memo list of the evaluation under way.
const char *FindMemoValue(FieldID field, int32_t *length);
int32_t AddMemoValue(FieldID field, const char *text, HGLOBAL handle, int32_t length, int32_t ownerFlag);
// Ends one evaluation: the outermost one frees the list (record: the
// composite record handles were fetched for).
void ReleaseMemoValues(AJoinRecord *record);

// Fills the document core's calculated-value hook (calculated fields are
// then evaluated here, blocked ones answer null).
void InstallFieldValues();
