// The find engine's calls into the expression library. Key expressions,
// walkers, sounds-like keys and the text comparisons are reached through
// weak references, so that the library still loads against an expression
// library that lacks one of them; the comparisons then fall back to plain
// forms of their own.
#include "dataobj/fnd_expr.h"

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/join.h"
#include "kstrexpr_key.h"
#include "kstrexpr_text.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"

extern "C" {
__attribute__((weak)) int32_t exprCreateS(KeyExpression **out);
__attribute__((weak)) int32_t exprAddS(const uint8_t *code, int32_t codeLength, int32_t type, int32_t size,
                                       int32_t direction, KeyExpression **expr);
__attribute__((weak)) int32_t exprDelS(KeyExpression *expr);
__attribute__((weak)) int32_t exprExtractS(const KeyExpression *expr, uint16_t table, KeyExpression **out,
                                           uint8_t **map, void *join);
__attribute__((weak)) int32_t exprFindFld(uint8_t *code, ExprFieldCallback callback, void *value);
__attribute__((weak)) int32_t CmpValues2(const uint8_t *a, int32_t aNull, const uint8_t *b, int32_t bNull,
                                         int32_t type, int32_t caseSensitive);
__attribute__((weak)) int32_t MakeSound(const char *text, char *key);
__attribute__((weak)) int32_t CmpPrefix(char *a, int32_t blankA, char *b, int32_t blankB, int32_t exactCase,
                                        int32_t evalCompare);
__attribute__((weak)) int32_t cmpLike(char *text, char *pattern, int32_t mode, int32_t exactCase);
}

namespace dataobj {

KeyExpression *KeyCopy(const KeyExpression *key) {
    if (!key || !exprExtractS)
        return nullptr;
    KeyExpression *out = nullptr;
    if (exprExtractS(key, 0xAAAA, &out, nullptr, nullptr) != 0)
        return nullptr;
    return out;
}

void KeyDelete(KeyExpression *key) {
    if (key && exprDelS)
        exprDelS(key);
}

KeyExpression *KeyFromCode(const uint8_t *code, uint32_t length) {
    if (!exprCreateS || !exprAddS)
        return nullptr;
    int32_t type = 0, size = 0;
    if (exprType(code, &type, &size) != 0)
        return nullptr;
    KeyExpression *key = nullptr;
    if (exprCreateS(&key) != 0 || !key)
        return nullptr;
    // exprAddS releases the expression itself when it cannot grow it.
    if (exprAddS(code, static_cast<int32_t>(length), type, size, 1, &key) != 0)
        return nullptr;
    return key;
}

int32_t WalkFields(uint8_t *code, ExprFieldCallback callback, void *value) {
    return exprFindFld ? exprFindFld(code, callback, value) : 0;
}

static int32_t Sign(double d) { return d < -1e-10 ? -1 : d > 1e-10 ? 1 : 0; }

int32_t CompareValues(const uint8_t *a, int32_t aBlank, const uint8_t *b, int32_t bBlank, int32_t type,
                      int32_t caseSensitive) {
    if (CmpValues2)
        return CmpValues2(a, aBlank, b, bBlank, type, caseSensitive);
    if (aBlank)
        return bBlank ? 0 : -1;
    if (bBlank)
        return 1;
    switch (type) {
    case 0: return Sign(kst::LoadLEDouble(a) - kst::LoadLEDouble(b));
    case 1: {
        const int r = caseSensitive ? std::strcmp(reinterpret_cast<const char *>(a), reinterpret_cast<const char *>(b))
                                    : lstrcmpiA(reinterpret_cast<const char *>(a), reinterpret_cast<const char *>(b));
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    case 2:
    case 3: {
        const uint32_t x = kst::LoadLE32(a), y = kst::LoadLE32(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 5: {
        const bool x = kst::LoadLE16(a) != 0, y = kst::LoadLE16(b) != 0;
        return x == y ? 0 : x ? 1 : -1;
    }
    default: return 0;
    }
}

bool SoundsAlike(const char *a, const char *b) {
    const size_t la = std::strlen(a), lb = std::strlen(b);
    if (!MakeSound)
        return lstrcmpiA(a, b) == 0;
    std::vector<char> ka(la + 1), kb(lb + 1);
    const int32_t na = MakeSound(a, ka.data()), nb = MakeSound(b, kb.data());
    return na == nb && std::memcmp(ka.data(), kb.data(), static_cast<size_t>(na > 0 ? na : 0)) == 0;
}

bool BeginsWith(const char *prefix, int32_t prefixBlank, const char *text, int32_t textBlank, int32_t exactCase) {
    std::string p = prefix ? prefix : "", t = text ? text : "";
    if (CmpPrefix)
        return CmpPrefix(p.data(), prefixBlank, t.data(), textBlank, exactCase, 0) != 0;
    if (prefixBlank || textBlank)
        return prefixBlank && textBlank;
    if (p.size() > t.size())
        return false;
    std::string head = t.substr(0, p.size());
    return exactCase ? head == p : lstrcmpiA(head.c_str(), p.c_str()) == 0;
}

bool MatchesPattern(const char *text, const char *pattern, int32_t exactCase) {
    std::string t = text ? text : "", p = pattern ? pattern : "";
    if (cmpLike)
        return cmpLike(t.data(), p.data(), 0, exactCase) != 0;
    return exactCase ? t == p : lstrcmpiA(t.c_str(), p.c_str()) == 0;
}

namespace {
struct OtherTableWalk {
    uint16_t table;
    AJoin *join;
    int depth;
};
int32_t CheckField(uint8_t *operands, void *value) {
    auto *w = static_cast<OtherTableWalk *>(value);
    const uint32_t id = kst::LoadLE32(operands + 1);
    const uint16_t t = static_cast<uint16_t>(id >> 16);
    if (t == kTableCalc || t == kTableAlias) {
        const CompiledExpressionRecord *rec = JoinGetCalcFieldInfo(w->join, id);
        if (!rec || !rec->code || (rec->flags & kCalcNoWalk) || w->depth >= 16)
            return 0;
        ++w->depth;
        const int32_t r = exprFindFld(rec->code, CheckField, w);
        --w->depth;
        return r;
    }
    if (t == kTableVars || t == kTableNone || t == 0)
        return 0;
    return t != w->table ? 1 : 0;
}
} // namespace

bool ExprReadsOtherTable(const uint8_t *code, uint16_t table, AJoin *context) {
    if (!code || !exprFindFld || !context)
        return false;
    OtherTableWalk w{table, context, 0};
    return exprFindFld(const_cast<uint8_t *>(code), CheckField, &w) == 1;
}

} // namespace dataobj
