// The layer's state record and the helpers every family shares.
#include "outside/vyiso32/state.h"

#include <cstring>

#include "platform/kernel/module.h"

namespace vyiso {

State &G() {
    static State state;
    return state;
}

HMODULE SelfModule() { return GetModuleHandleA("VYISO32.DLL"); }

bool CopyText(const char *text, char *buffer, uint32_t size) {
    size_t len = strlen(text);
    if (!buffer || len >= size)
        return false;
    memcpy(buffer, text, len + 1);
    return true;
}

} // namespace vyiso
