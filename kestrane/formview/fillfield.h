// Filling one field of every record of the found set with a typed value or
// the result of a formula, each record committed through the normal path.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct AFoundSet;
struct CompiledExpressionRecord;
typedef uint32_t FieldID;

// The message of a fill stopped through the gauge: the records changed.
constexpr int32_t kMsgFillStopped = 62540;

// What a fill did: the records changed, and why it stopped early.
struct FillOutcome {
    int32_t filled = 0;     // records written
    int32_t status = 0;     // the refusal's status (0: none)
    bool cancelled = false; // the gauge was cancelled
};

// Writes text (formula null) or the formula's result into field of every
// record of set, committing each; a record without a part in the field's
// table is skipped. A memo field gets its own copy of the text per record.
// 1 when every record was written; 0 when a store or commit was refused
// (the records before it stay written) or the gauge was cancelled.
int32_t FillFoundSetField(AFoundSet *set, FieldID field, const char *text, const CompiledExpressionRecord *formula,
                          FillOutcome *outcome);

// The fill of the current document: the current record is left first, a
// formula is compiled against the field's table (one that does not compile
// fills nothing), the found set filled under the wait cursor and the
// display rebuilt. value holds the text (NUL-ended); the caller keeps it.
// A fill stopped through the gauge says how many records it changed
// (message kMsgFillStopped). 1 when every record was written, else 0.
int32_t FillField(FieldID field, HGLOBAL value, int isExpression, FillOutcome *outcome = nullptr);
