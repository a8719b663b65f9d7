// Fuzz target: splitting data-source paths (opsav_ParsePath) for every kind
// of split, over any text. The first byte chooses the driver kind, the rest
// is the path; a category name may follow a NUL.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "dataobj/drivertable/drivers.h"
#include "dataobj/state/state.h"
#include "zvsqry01/services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const uint32_t kKinds[] = {4, 14, 17, 18, 19, 299};
    if (size == 0)
        return 0;
    dataobj::LibraryState &s = dataobj::State();
    if (s.drivers.empty())
        dataobj::GrowDriverTable(1);
    s.drivers[0].kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    std::string path = rest.substr(0, rest.find('\0'));
    std::string category = rest.find('\0') == std::string::npos ? "" : rest.substr(rest.find('\0') + 1);
    char spare[MAX_PATH], location[MAX_PATH], table[MAX_PATH];
    std::strncpy(location, category.c_str(), MAX_PATH - 1);
    location[MAX_PATH - 1] = 0;
    opsav_ParsePath(0, path.c_str(), spare, location, table, MAX_PATH);
    if (std::strlen(location) >= MAX_PATH || std::strlen(table) >= MAX_PATH)
        __builtin_trap();
    return 0;
}
