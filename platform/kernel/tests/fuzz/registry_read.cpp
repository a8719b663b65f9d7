// Parses any bytes as a registry root's file and checks that what was read
// is written back in a form that reads to the same keys and values.
#include "platform/kernel/registry_store.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace kst::registry;
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::unique_ptr<Key> root = ParseHive(bytes);
    std::string once = SerializeHive(*root);
    std::string twice = SerializeHive(*ParseHive(once));
    if (once != twice)
        abort();
    return 0;
}
