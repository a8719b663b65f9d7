// Code walkers: questions answered by stepping through ExprCode instruction
// by instruction (each by its real length: calls 5 or 7, numbers 9, texts and
// pictures length + 3, fields 8, date and time constants 5, the summary skip
// only its own 3 bytes so that a summary's argument is walked too), and the
// preparation of stored format pictures.
#include <cstring>
#include <string>

#include "kstrexpr/code.h"
#include "misc/exprcode.h"
#include "misc/funcs.h"

namespace kx {

namespace {

constexpr size_t kUnbounded = static_cast<size_t>(-1) / 2;

// Length of the instruction at pos; 0 ends a walk (damaged code).
uint32_t Step(const uint8_t *code, size_t pos) { return InstrLength(code, kUnbounded, pos); }

template <typename F> void Walk(const uint8_t *code, F visit) {
    if (!code)
        return;
    for (size_t pos = 0;;) {
        const uint32_t len = Step(code, pos);
        if (len == 0 || code[pos] == kOpEnd)
            return;
        if (!visit(pos))
            return;
        pos += len;
    }
}

bool DependsOnMore(uint32_t fn) { return fn == 42 || fn == 54 || (fn >= 61 && fn <= 68) || fn == 78 || fn == 85; }

} // namespace

} // namespace kx

using namespace kx;

KSTREXPR_API int32_t exprFindFld(uint8_t *code, ExprFieldCallback callback, void *value) {
    int32_t result = 0;
    Walk(code, [&](size_t pos) {
        if (code[pos] == kOpField && callback)
            result = callback(code + pos + 1, value);
        return result == 0;
    });
    return result;
}

KSTREXPR_API int32_t exprUsesFld(const uint8_t *code, uint32_t fieldId) {
    bool found = false;
    Walk(code, [&](size_t pos) {
        found = code[pos] == kOpField && LoadLE32(code + pos + 2) == fieldId;
        return !found;
    });
    return found ? 1 : 0;
}

KSTREXPR_API int32_t GetExprField(const uint8_t *code, uint32_t *fieldId) {
    if (!code)
        return EXPR_ERR_NOTOFFERED;
    for (size_t at = 0; at < 2; ++at) {
        if (code[at] == kOpField && code[at + 8] == kOpEnd) {
            if (fieldId)
                *fieldId = LoadLE32(code + at + 2);
            return 0;
        }
        if (code[at] != kCaseSensitive && code[at] != kCaseInsensitive)
            break;
    }
    return EXPR_ERR_NOTOFFERED;
}

KSTREXPR_API int32_t exprIsCaseSens(const uint8_t *code) {
    if (!code)
        return -1;
    return code[0] == kCaseSensitive ? 1 : code[0] == kCaseInsensitive ? 0 : -1;
}

KSTREXPR_API int32_t exprSetCase(uint8_t *code, ExprCaseCallback callback, void *value) {
    if (exprIsCaseSens(code) < 0)
        return -1;
    int32_t flag = 0;
    Walk(code, [&](size_t pos) {
        if (code[pos] == kOpField && callback)
            callback(LoadLE32(code + pos + 2), &flag, value);
        return flag == 0;
    });
    code[0] = flag ? kCaseSensitive : kCaseInsensitive;
    return 0;
}

KSTREXPR_API int32_t exprGetSummaryFunction(const uint8_t *code) {
    int32_t fn = 0;
    Walk(code, [&](size_t pos) {
        if (code[pos] == kOpCall && IsSummaryFunction(LoadLE16(code + pos + 1)))
            fn = LoadLE16(code + pos + 1);
        return fn == 0;
    });
    return fn;
}

KSTREXPR_API int32_t exprFindFldSpecial(uint8_t *code, ExprFieldCallback callback, void *value) {
    int32_t result = 0;
    Walk(code, [&](size_t pos) {
        if (code[pos] == kOpField && callback)
            result = callback(code + pos + 1, value);
        else if (code[pos] == kOpCall && DependsOnMore(LoadLE16(code + pos + 1)))
            result = LoadLE16(code + pos + 1);
        return result == 0;
    });
    return result;
}

KSTREXPR_API int32_t exprFmtCvt(uint8_t *code, int32_t oldPictures) {
    const ExprLocale &l = Loc();
    // Number pictures stored with "." and "," take the locale's separators
    // before they are compiled again; a picture that does not compile is
    // blanked out.
    auto numberPicture = [&l](uint8_t *at) {
        at[0] = kOpNumPicture;
        uint8_t *t = at + 2;
        const size_t n = at[1];
        for (size_t i = 0; i < n; ++i) {
            if (t[i] == '.')
                t[i] = static_cast<uint8_t>(l.decimalSeparator);
            else if (t[i] == ',')
                t[i] = static_cast<uint8_t>(l.thousandsSeparator);
        }
        if (CompileNumberPicture(t, n) != 0)
            std::memset(t, ' ', n);
    };
    Walk(code, [&](size_t pos) {
        uint8_t *at = code + pos;
        if (at[0] == kOpText) {
            const size_t next = pos + at[1] + 3u;
            if (code[next] == kOpArgSep && code[next + 1] == kOpCall) {
                const uint16_t fn = LoadLE16(code + next + 2);
                if (fn == 84) {
                    numberPicture(at);
                } else if (fn == 17) {
                    char letters[19] = {'M', 'D', 'Y', '4', '3', '2', '"'};
                    letters[7] = l.pictureLetters ? l.pictureLetters[7] : 0;
                    at[0] = kOpDatePicture;
                    CompileDatePicture(at + 2, at[1], letters);
                }
            }
        } else if (at[0] == kOpNumPicture && oldPictures == 0) {
            numberPicture(at);
        }
        return true;
    });
    return 0;
}
