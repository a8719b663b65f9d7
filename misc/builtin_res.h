// Built-in resource modules: the fallback that serves the language texts
// while the platform's resource modules are not part of the build. A module
// is a set of numbered strings and numbered data resources; handles are
// small ids of their own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kx {

struct BuiltinData {
    uint32_t type;
    uint32_t id;
    std::vector<uint8_t> bytes;
};

// Adds (or replaces) a module under a file name such as "EXPRESEN.DLL".
void BuiltinModuleRegister(const std::string &name, std::vector<std::pair<uint32_t, std::string>> strings,
                           std::vector<BuiltinData> data);
// The module's handle, 0 when none has that name (case and any directory
// prefix are ignored).
uint32_t BuiltinModuleOpen(const char *name);
const char *BuiltinModuleString(uint32_t module, uint32_t id);
const uint8_t *BuiltinModuleData(uint32_t module, uint32_t type, uint32_t id, uint32_t *size);

} // namespace kx
