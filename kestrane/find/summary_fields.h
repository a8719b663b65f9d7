// Calculated fields for summaries: the summary commands (Total, Average ...
// of a field) show their value through a calculated field of the join whose
// formula applies the command's summary function to the field. An equal
// summary field is reused; a new one gets a name no calculated field has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zvsqry01/join.h"

// The summary commands: kinds 0 to 7 (command - kSummaryCommandFirst),
// the expression library's summary functions 61 to 68 (command - 4364).
constexpr uint32_t kSummaryCommandFirst = 4425, kSummaryCommandLast = 4432;
// Texts: the plain name of a calculated field, and the name pattern of
// each summary kind (printf-style, receiving the field's name).
constexpr int32_t kPlainCalcNameText = 9961, kSummaryNamePatternFirst = 9962;
// A calculated field's name: at most this many characters.
constexpr size_t kCalcNameMax = 31;
// The field entry's flag word: a calculated field made as a plain one,
// which a summary command never reuses.
constexpr uint16_t kCalcNotReused = 0x0400;

// The summary field of command over field: an equal summary field of the
// join (variant 0, not flagged kCalcNotReused), else a new one (variant
// non-zero: the plain name, flagged kCalcNotReused). 0 when the formula
// does not compile or the field cannot be added.
FieldID FindOrMakeSummaryField(AJoin *join, uint32_t command, FieldID field, int32_t variant);
// A name no calculated field of the join has (compared without case): the
// plain name (kind -1) or the kind's pattern with the field's name, below
// 32 characters, numbered "_2", "_3" ... when taken (the number never cut:
// the suffix moves left instead).
// Each plain name counts one more unnamed calculated field of the join.
void MakeCalcFieldName(AJoin *join, int32_t kind, FieldID field, char *out, size_t size);
// The summary functions of the expression library a summary kind names:
// kind k is function kSummaryFunctionFirst + k.
constexpr int32_t kSummaryFunctionFirst = 61, kSummaryFunctionKinds = 16;
// A calculated field applying the summary function of kind to field: one
// this call made before with the same formula, else a new one under a new
// plain name (a field the summary commands never reuse); 0 when the kind is
// out of range, the formula does not compile or the field cannot be added.
FieldID AddSummaryCalcField(AJoin *join, int32_t kind, FieldID field);
// How many plain-named calculated fields the join has made.
uint16_t UnnamedCalcFieldCount(AJoin *join);
