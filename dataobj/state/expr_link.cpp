// Calls into the expression library.
#include "dataobj/state/expr_link.h"

#include <cstring>
#include <string>

namespace dataobj {

double ConvertNumberText(const char *text, int32_t size, int32_t decimals, int32_t *error) {
    std::string copy(text);
    return atodouble(copy.data(), size, decimals, error);
}

int32_t StartExpressionLibrary(HMODULE resourceLibrary, const char *language, ExprLocale **locale,
                               ExprHostHooks **hooks) {
    return ExprInit(resourceLibrary, locale, hooks, 1, language);
}

void EndExpressionLibrary() { ExprExit(); }

void *AllocGlobalFixed(uint32_t size) { return dallocGFixed(size); }
int32_t FreeGlobalFixed(void *block) { return dfreeGFixed(block); }
void *AllocFixed(uint32_t size) { return dallocFixed(size); }
int32_t FreeFixed(void *block) { return dfreeFixed(block); }

} // namespace dataobj
