// The find engine's calls into the expression library: key expressions,
// walkers, value comparison, sounds-like keys and the text tests.
#include "dataobj/find/fnd_expr.h"

#include <cstring>
#include <string>
#include <vector>

#include "zvsqry01/join.h"
#include "kstrexpr/key.h"
#include "kstrexpr/text.h"
#include "platform/base/byteio.h"

namespace dataobj {

KeyExpression *KeyCopy(const KeyExpression *key) {
    if (!key)
        return nullptr;
    KeyExpression *out = nullptr;
    if (exprExtractS(key, 0xAAAA, &out, nullptr, nullptr) != 0)
        return nullptr;
    return out;
}

void KeyDelete(KeyExpression *key) {
    if (key)
        exprDelS(key);
}

KeyExpression *KeyFromCode(const uint8_t *code, uint32_t length) {
    int32_t type = 0, size = 0;
    if (exprType(code, &type, &size) != 0)
        return nullptr;
    KeyExpression *key = nullptr;
    if (exprCreateS(&key) != 0 || !key)
        return nullptr;
    // exprAddS leaves the expression as it was when it refuses the part.
    if (exprAddS(code, static_cast<int32_t>(length), type, size, 1, &key) != 0) {
        exprDelS(key);
        return nullptr;
    }
    return key;
}

int32_t WalkFields(uint8_t *code, ExprFieldCallback callback, void *value) {
    return exprFindFld(code, callback, value);
}

int32_t CompareValues(const uint8_t *a, int32_t aBlank, const uint8_t *b, int32_t bBlank, int32_t type,
                      int32_t caseSensitive) {
    return CmpValues2(a, aBlank, b, bBlank, type, caseSensitive);
}

bool SoundsAlike(const char *a, const char *b) {
    const size_t la = std::strlen(a), lb = std::strlen(b);
    std::vector<char> ka(la + 1), kb(lb + 1);
    const int32_t na = MakeSound(a, ka.data()), nb = MakeSound(b, kb.data());
    return na == nb && std::memcmp(ka.data(), kb.data(), static_cast<size_t>(na > 0 ? na : 0)) == 0;
}

bool BeginsWith(const char *prefix, int32_t prefixBlank, const char *text, int32_t textBlank, int32_t exactCase) {
    // CmpPrefix only reads its texts.
    return CmpPrefix(const_cast<char *>(prefix ? prefix : ""), prefixBlank, const_cast<char *>(text ? text : ""),
                     textBlank, exactCase, 0) != 0;
}

bool MatchesPattern(const char *text, const char *pattern, int32_t exactCase) {
    // cmpLike only reads its texts.
    return cmpLike(const_cast<char *>(text ? text : ""), const_cast<char *>(pattern ? pattern : ""), 0, exactCase) != 0;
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
    if (!code || !context)
        return false;
    OtherTableWalk w{table, context, 0};
    return exprFindFld(const_cast<uint8_t *>(code), CheckField, &w) == 1;
}

} // namespace dataobj
