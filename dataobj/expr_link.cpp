// Calls into the expression library. Built against KSTREXPR when the build
// has it (DATAOBJ_HAVE_KSTREXPR); otherwise a minimal local stand-in keeps
// the library usable: plain numbers convert, the expression library counts
// as started, and blocks come from the C heap.
#include "dataobj/expr_link.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace dataobj {

#ifdef DATAOBJ_HAVE_KSTREXPR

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

#else

namespace {
struct LocalExpr {
    ExprLocale locale{};
    ExprHostHooks hooks{};
};
LocalExpr *g_expr = nullptr;
} // namespace

double ConvertNumberText(const char *text, int32_t size, int32_t decimals, int32_t *error) {
    (void)size;
    (void)decimals;
    char thousands = g_expr ? g_expr->locale.thousandsSeparator : ',';
    char decimal = g_expr ? g_expr->locale.decimalSeparator : '.';
    std::string plain;
    bool negative = false;
    for (const char *p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            plain += *p;
        else if (*p == decimal)
            plain += '.';
        else if (*p == '-' || *p == '(')
            negative = true;
        else if (*p == thousands)
            continue;
    }
    *error = 0;
    double v = plain.empty() ? 0.0 : std::strtod(plain.c_str(), nullptr);
    return negative ? -v : v;
}

int32_t StartExpressionLibrary(HMODULE resourceLibrary, const char *language, ExprLocale **locale,
                               ExprHostHooks **hooks) {
    (void)language;
    if (g_expr == nullptr)
        g_expr = new LocalExpr;
    g_expr->locale.thousandsSeparator = ',';
    g_expr->locale.decimalSeparator = '.';
    g_expr->locale.listSeparator = ',';
    g_expr->locale.resourceLibrary = resourceLibrary;
    *locale = &g_expr->locale;
    *hooks = &g_expr->hooks;
    return 0;
}

void EndExpressionLibrary() {
    delete g_expr;
    g_expr = nullptr;
}

void *AllocGlobalFixed(uint32_t size) { return std::calloc(1, size ? size : 1); }
int32_t FreeGlobalFixed(void *block) {
    std::free(block);
    return 0;
}
void *AllocFixed(uint32_t size) { return std::calloc(1, size ? size : 1); }
int32_t FreeFixed(void *block) {
    std::free(block);
    return 0;
}

#endif

} // namespace dataobj
