// The language module's script-constant records walked over outside bytes,
// in each of the three record formats.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kestrane/macro/scripthost/script_constants.h"

namespace {

void Touch(const ScriptConstantRecord &record, void *context) {
    *static_cast<size_t *>(context) += std::strlen(record.name) + static_cast<uint8_t>(record.value[0]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    size_t total = 0;
    for (const ScriptConstantFormat &format : kScriptConstantFormats)
        WalkScriptConstants(data, size, format, &Touch, &total);
    return 0;
}
