// Fuzz target: the icon-bar manager's readers of a button table and of an
// icon-set file. The first byte chooses the reader; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "outside/zvicno72/zvicno72.h"

using namespace zvicno72;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const char *text = reinterpret_cast<const char *>(data + 1);
    if (data[0] & 1) {
        std::vector<ButtonLine> lines(kMaxButtons);
        ReadButtonTable(text, size - 1, lines.data(), int32_t(lines.size()));
    } else {
        std::vector<DefinitionLine> lines(kMaxDefinitions);
        ReadIconSet(text, size - 1, lines.data(), int32_t(lines.size()));
    }
    return 0;
}
