// The compiled form of a module as it is stored (".o" streams, ".zso"
// files): the source and the procedure table it compiles to
// (zscript/runtime.h has the layout). It is never executed: a reader checks
// it field by field and the runtime compiles its source again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zscript/engine.h"

namespace zvsrt31 {

struct ZsoProcedure {
    std::string name;
    bool is_function = false;
    bool is_private = false;
    uint16_t params = 0;
    uint32_t line = 0;
};

struct ZsoImage {
    std::string source;
    std::vector<ZsoProcedure> procedures;
};

// The bytes of an image of a compiled module.
std::vector<uint8_t> ZsoEncode(const std::string &source, const ZsModule *module);
// Reads an image; false for anything but a whole, well-formed one of this
// version (the image is then empty).
bool ZsoDecode(const uint8_t *data, size_t size, ZsoImage *out);
// Whether a module compiled from the image's source has the image's table.
bool ZsoMatches(const ZsoImage &image, const ZsModule *module);

} // namespace zvsrt31
