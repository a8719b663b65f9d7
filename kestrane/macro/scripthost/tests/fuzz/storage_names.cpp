// Object names from outside escaped into storage element names: the result
// holds none of the characters an element name cannot hold, and the count
// and the length rule agree with what was replaced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kestrane/macro/scripthost/script_storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name(reinterpret_cast<const char *>(data), size);
    const size_t before = name.size();
    size_t specials = 0;
    for (char c : name)
        specials += std::string(":\\'()!@#$%^/").find(c) != std::string::npos;
    const int32_t count = EscapeStorageName(&name);
    if (name.find_first_of(":\\'()!@#$%^/") != std::string::npos)
        std::abort();
    if (count == -1 ? !(before <= kStorageKeyMax && name.size() > kStorageKeyMax) : size_t(count) != specials)
        std::abort();
    return 0;
}
