// Fuzz target: the SQL parser over any statement text. Byte 0 picks the
// mode (bit 0) and whether the caller gives tables first (bit 1); the rest,
// up to its first NUL, is the text. An accepted statement without an error
// word must leave well-formed code whose references all resolve.
#include <cstdint>
#include <string>
#include <vector>

#include "zvsqry01/sqlparse.h"
#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"

namespace {

// The code with a case byte in front, as the expression library checks it;
// every field reference names an existing column reference.
bool CodeOk(const uint8_t *code, uint32_t length) {
    std::vector<uint8_t> c(length + 1);
    c[0] = 25;
    std::copy(code, code + length, c.begin() + 1);
    uint32_t used = 0;
    if (exprCheckCode(c.data(), static_cast<uint32_t>(c.size()), &used) != 0)
        return false;
    for (uint32_t at = 0; at + 8 <= length;) {
        if (code[at] == 0)
            break;
        if (code[at] == 21) {
            const SqlColumnRef *ref = SqlColumnRefAt(kst::LoadLE32(code + at + 2));
            if (!ref)
                return false;
            if (ref->table < 0x8000 && ref->table >= SqlTables()->count)
                return false;
            at += 8;
        } else if (code[at] == 15) {
            at += 5;
        } else if (code[at] == 16) {
            at += 9;
        } else if (code[at] == 17) {
            at += code[at + 1] + 3u;
        } else if (code[at] == 27 || code[at] == 28) {
            at += 5;
        } else {
            at += 1;
        }
    }
    return true;
}

bool KeyOk(const KeyExpression *expr) {
    if (!expr)
        return true;
    for (uint32_t i = 0; i < exprPartCountS(expr); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(expr, i, &code, &length, &type, &size, &direction) != 0 || !CodeOk(code, length))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const int32_t mode = (data[0] & 1) ? SQL_MODE_FIND : SQL_MODE_OPEN;
    if (SqlParseBegin(text.c_str(), mode) != 0)
        return 0;
    if (data[0] & 2) {
        SqlAddTable(nullptr, "EMP", nullptr);
        SqlAddTable("O", "DEPT", "D");
    }
    const int32_t result = SqlParse();
    if (result != 0 && result != 1)
        __builtin_trap();
    if (result == 0 && SqlParseError() == 0) {
        const ParsedStatement *st = SqlParsedStatement();
        if (!st->selectList || exprPartCountS(st->selectList) != st->itemCount || !KeyOk(st->selectList) ||
            !KeyOk(st->orderBy) || (st->where && !CodeOk(st->where, st->whereLength)))
            __builtin_trap();
        for (uint32_t i = 0; i < st->itemCount; ++i)
            if (st->itemSpans[i].last < st->itemSpans[i].first || st->itemSpans[i].last >= text.size() + 1)
                __builtin_trap();
    }
    SqlParseEnd();
    return 0;
}
