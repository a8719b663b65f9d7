// Fuzz target: range texts through both parsers and the resolver, with no
// handle and with a handle made for texts only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chart/core/engine.h"
#include "chart/data/data_file.h"
#include "chart/data/error_queue.h"
#include "outside/zvsso31/zvsso31.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096)
        return 0;
    chModule().services.interfaces[0] = VKEServiceInterface(VKE_SERVICE_MEM);
    const std::string text(reinterpret_cast<const char *>(data), size);
    CellRange range{};
    if (chRangeParseA1(nullptr, text.c_str(), &range) || chRangeParseR1C1(text.c_str(), &range)) {
        // Every range comes out ordered.
        if (range.first_column > range.last_column || range.first_row > range.last_row ||
            range.first_sheet > range.last_sheet)
            __builtin_trap();
    }
    DataFileHandle *handle = nullptr;
    if (chDataFileMake("", "data.wk3", &handle) == 0) {
        chDataFileResolveRange(handle, text.c_str(), &range);
        chDataFileClose(handle);
    }
    chDataFileResolveRange(nullptr, text.c_str(), &range);
    chErrorDrop(0);
    return 0;
}
