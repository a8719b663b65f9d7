// The registry cache reader over arbitrary bytes: a cache is either taken
// whole or refused with the class list left empty.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_registry.h"
#include "kestrane/ole/afid/afid_session.h"

namespace {

intptr_t Host(AfidSession *, AfidInstance *, uint32_t, intptr_t, intptr_t) { return 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = "/tmp/afid_registry_cache_fuzz." + std::to_string(getpid());
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    AfidGuarded([&] {
        AfidSession session(&Host, "Kestrane", 0);
        AfidProfile profile(&session);
        const bool taken = AfidGuarded([&] { AfidReadRegistryCache(&session, &profile, path.c_str()); });
        if (!taken && session.NextClass(nullptr))
            __builtin_trap();
    });
    std::remove(path.c_str());
    return 0;
}
