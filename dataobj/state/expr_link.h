// The data-access library's calls into the expression library KSTREXPR,
// gathered behind one small interface.
#pragma once

#include <cstdint>

#include "kstrexpr/kstrexpr.h"

namespace dataobj {

// atodouble: the value of a number text by the locale, with decimals digits
// kept; *error receives the conversion's status.
double ConvertNumberText(const char *text, int32_t size, int32_t decimals, int32_t *error);

// ExprInit with the resource library, the language and flag 1; ExprExit.
int32_t StartExpressionLibrary(HMODULE resourceLibrary, const char *language, ExprLocale **locale,
                               ExprHostHooks **hooks);
void EndExpressionLibrary();

// Blocks of the expression library's allocator (dallocGFixed / dallocFixed
// and their frees).
void *AllocGlobalFixed(uint32_t size);
int32_t FreeGlobalFixed(void *block);
void *AllocFixed(uint32_t size);
int32_t FreeFixed(void *block);

} // namespace dataobj
