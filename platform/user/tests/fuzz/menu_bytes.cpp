// Reads arbitrary bytes as a compiled menu. Nothing may read outside the
// input; a menu made is walked and destroyed.
#include <cstdint>
#include <vector>

#include "platform/user/user.h"

namespace {
void Walk(HMENU m, int depth) {
    int n = GetMenuItemCount(m);
    char buf[32];
    for (int i = 0; i < n; ++i) {
        GetMenuStringA(m, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
        if (HMENU sub = GetSubMenu(m, i); sub && depth < 64)
            Walk(sub, depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> copy(data, data + size); // exactly size bytes
    if (HMENU m = KstUserMenuFromBytes(copy.data(), copy.size())) {
        Walk(m, 0);
        DestroyMenu(m);
    }
    return 0;
}
