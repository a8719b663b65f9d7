// Fuzz target: pasting arbitrary text into a data sheet.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chart/data/data_sheet.h"
#include "chart/data/number_text.h"
#include "chart/core/engine.h"
#include "outside/zvsso31/zvsso31.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 16384)
        return 0;
    chModule().services.interfaces[0] = VKEServiceInterface(VKE_SERVICE_MEM);
    const std::string text(reinterpret_cast<const char *>(data), size);
    ChtSheetRange range = {};
    if (chTextToSheet(text.c_str(), &range) == 0 && range.sheet) {
        chSheetQuery(range.sheet, CHT_SQ_SERIES);
        chSheetRelease(range.sheet);
    }
    return 0;
}
