// Fuzz target: a key expression read back from a document. The first byte
// chooses the layout (even: current, odd: the older 16-bit one); the rest are
// the stored bytes. A block that is accepted is evaluated, compared, written
// in the older layout and read again; none of this may read outside the
// bytes or end the process.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/key.h"
#include "misc/exprstate.h"

namespace {

int32_t Values(uint32_t fieldId, void **, int32_t *blank, void *) {
    *blank = (fieldId & 1) != 0;
    return fieldId % 7 == 3 ? -1 : 0;
}

bool Started() {
    static bool ok = kx::InitScratch() == 0;
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!Started() || size < 1)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size); // exactly the stored bytes
    KeyExpression *k = nullptr;
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    int32_t st = (data[0] & 1) ? exprLoadS302(bytes.data(), n, &k) : exprLoadS(bytes.data(), n, &k);
    if (st != 0) {
        if (k)
            __builtin_trap();
        return 0;
    }
    uint8_t *key = nullptr;
    if (exprEvalS(k, Values, nullptr, &key) == 0) {
        std::vector<uint8_t> copy(key, key + exprSizeS(k));
        if (exprCmpValS(copy.data(), key, k) != 0)
            __builtin_trap();
        exprIsBlankS(k, copy.data());
        exprConvertValS(copy.data(), key, k, k);
    }
    if (exprCmpS(k, k) != 0)
        __builtin_trap();
    if (void *old = SortExprToSortExpr3(k)) {
        KeyExpression *again = nullptr;
        const uint32_t oldSize = kst::LoadLE16(static_cast<uint8_t *>(old) + 2);
        if (exprLoadS302(static_cast<uint8_t *>(old), oldSize, &again) != 0)
            __builtin_trap();
        exprDelS(again);
        dfreeGFixed(old);
    }
    exprDelS(k);
    return 0;
}
