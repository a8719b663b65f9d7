// Formulas of field options: copying and comparing compiled expressions,
// evaluating one against a composite record, and the two built-in formulas
// (the current date and the current time) that date and time defaults use.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

struct AJoinRecord;
struct ExprResult;

// Texts of the built-in formulas (the language module's strings).
enum : int32_t {
    kTextCurrentDateFormula = 116,
    kTextCurrentTimeFormula = 117,
};

// A deep copy (record and code), or null without memory. Freed with
// FreeCompiledExpression.
CompiledExpressionRecord *CopyCompiledExpression(const CompiledExpressionRecord *source);
// 1 when both are null, or have the same result type and size and the same
// code bytes; else 0.
int32_t CompiledExpressionsEqual(const CompiledExpressionRecord *a, const CompiledExpressionRecord *b);
// The result type of a formula (its code typed again), or -1.
int32_t FormulaResultType(const CompiledExpressionRecord *formula);

// Evaluates formula against record. 0 and *result, or a status.
int32_t EvalFieldFormula(const CompiledExpressionRecord *formula, AJoinRecord *record, ExprResult *result);

// The built-in formulas, compiled from strings 116 and 117 on first use
// (null when the text is missing or does not compile).
const CompiledExpressionRecord *CurrentDateFormula();
const CompiledExpressionRecord *CurrentTimeFormula();
// Compiles the built-in formulas from the texts given (null: the language
// module's strings) in place of the ones held. 1 when both compiled.
int32_t SetBuiltInFormulas(const char *dateText, const char *timeText);
// Start-up and the end of the program: the built-in formulas from the
// language module's strings (1 when both compiled), and their release.
int32_t LoadBuiltinFormulas();
void FreeBuiltinFormulas();
