// ALMAPI32: the extension API library. Its instances and file handles are
// numbers of its own tables, handed to the extensions the book loads.
#include <cstdint>
#include <map>

#include "platform/base/api.h"
#include "platform/base/types.h"

namespace {

struct State {
    uint32_t nextInstance = 1, nextFile = 1;
    std::map<uint32_t, HWND> instances;
    std::map<uint32_t, uint32_t> files; // file handle -> its instance
};

State &S() {
    static State s;
    return s;
}

} // namespace

extern "C" {

KST_API uint32_t AlmAPIInitFromHost(HWND window, uint32_t, void *, uintptr_t) {
    if (!window)
        return 0;
    const uint32_t id = S().nextInstance++;
    S().instances[id] = window;
    return id;
}

KST_API int32_t AlmAPITermFromHost(uint32_t instance) {
    if (!S().instances.erase(instance))
        return 0;
    for (auto it = S().files.begin(); it != S().files.end();)
        it = it->second == instance ? S().files.erase(it) : std::next(it);
    return 1;
}

KST_API uint32_t AlmAPIFileOpenedByHost(uint32_t instance, void *file) {
    if (!file || !S().instances.count(instance))
        return 0;
    const uint32_t handle = S().nextFile++;
    S().files[handle] = instance;
    return handle;
}

KST_API int32_t AlmAPIFileClosingByHost(uint32_t handle) { return S().files.erase(handle) ? 1 : 0; }
}
