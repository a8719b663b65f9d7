// The formula dialog's entry, for callers that need nothing else of the
// formula page (see formula_page.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "zvsqry01/join.h"

// Runs the formula dialog over *formula (null or the caller's formula,
// compiled against join). True on OK: *formula then holds the new compiled
// formula (the old one freed). reserved: 0.
bool RunFormulaDialog(HWND parent, AJoin *join, CompiledExpressionRecord **formula, int32_t reserved);
// Compiles text against join (options of JoinCompileExpression besides
// 1): 1 and *compiled (the caller's), or 0 after message 32865 (empty) or
// 32866 (does not compile).
int32_t CheckFormula(AJoin *join, const char *text, CompiledExpressionRecord **compiled, int32_t options = 0);
