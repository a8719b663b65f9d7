// Fuzz target: stored ExprCode from a document. The bytes are checked,
// decoded and re-encoded, typed and evaluated within their size; none of
// this may read outside them or end the process.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kstrexpr/kstrexpr.h"
#include "misc/exprcode.h"
#include "misc/exprstate.h"

namespace {

// The callback does not know the field's type, so it leaves every value as
// the evaluator prepared it (zero, or the size letters of a text) and only
// chooses blank or failure from the FieldID.
int32_t Values(uint32_t fieldId, void **, int32_t *blank, void *) {
    *blank = (fieldId & 1) != 0;
    return fieldId % 7 == 3 ? -1 : 0;
}

// The value stack and the string pool; the locale stays the built-in US one.
bool Started() {
    static bool ok = kx::InitScratch() == 0;
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!Started())
        return 0;
    std::vector<uint8_t> code(data, data + size); // exactly the stored bytes
    uint32_t len = 0;
    int32_t checked = exprCheckCode(code.data(), static_cast<uint32_t>(code.size()), &len);
    std::vector<kx::Instr> instrs;
    uint32_t dlen = 0;
    if (kx::DecodeCode(code.data(), code.size(), &instrs, &dlen) == 0) {
        std::vector<uint8_t> again;
        kx::EncodeCode(instrs, &again);
        if (again.size() != dlen || std::memcmp(again.data(), code.data(), dlen) != 0)
            __builtin_trap();
    }
    int32_t type = 0, tsize = 0;
    kx::TypeOf(code.data(), code.size(), &type, &tsize);
    ExprResult r{};
    // Summary calls read their accumulator at any 16-bit offset of the area.
    std::vector<uint8_t> summary(65536 + 32, 0);
    int32_t st = kx::Evaluate(code.data(), code.size(), &r, Values, summary.data(), nullptr);
    if (checked == 0 && st == 0 && r.type == EXPR_TEXT && !r.blank)
        (void)std::strlen(static_cast<const char *>(r.value));
    return 0;
}
