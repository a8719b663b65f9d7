// The find engine's calls into the expression library for key expressions,
// walkers, display and sounds-like keys, and the other-table test of
// criteria expressions.
#pragma once

#include <cstdint>

#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/code.h"

struct KeyExpression;
struct AJoin;

namespace dataobj {

// A whole copy of a key expression (null when none can be made).
KeyExpression *KeyCopy(const KeyExpression *key);
void KeyDelete(KeyExpression *key);
// A one-part key expression over code; null on failure.
KeyExpression *KeyFromCode(const uint8_t *code, uint32_t length);
// exprFindFld over code (0 when the walker is not available).
int32_t WalkFields(uint8_t *code, ExprFieldCallback callback, void *value);
// CmpValues2: -1, 0, 1.
int32_t CompareValues(const uint8_t *a, int32_t aBlank, const uint8_t *b, int32_t bBlank, int32_t type,
                      int32_t caseSensitive);
// 1 when both texts are alike by their sounds-like keys.
bool SoundsAlike(const char *a, const char *b);
bool BeginsWith(const char *prefix, int32_t prefixBlank, const char *text, int32_t textBlank, int32_t exactCase);
bool MatchesPattern(const char *text, const char *pattern, int32_t exactCase);

// Whether code reads a field of a real table other than table, following
// calculated fields and aliases through their definitions.
bool ExprReadsOtherTable(const uint8_t *code, uint16_t table, AJoin *context);

} // namespace dataobj
