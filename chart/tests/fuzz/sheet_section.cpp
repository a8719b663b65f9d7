// Fuzz target: the data sheet's stream section reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "chart/data/data_sheet.h"
#include "chart/data/sheet_stream.h"
#include "chart/core/engine.h"
#include "chart/tests/fuzz/byte_stream.h"
#include "outside/zvsso31/zvsso31.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The chart heap over the shared services compiled in.
    chModule().services.interfaces[0] = VKEServiceInterface(VKE_SERVICE_MEM);
    ChtDataSheet *sheet = nullptr;
    if (!chSheetCreate(&sheet))
        return 0;
    chartfuzz::ByteInput in{data, size, 0};
    ChtStream stream = {&chartfuzz::ReadBytes, nullptr, nullptr, reinterpret_cast<intptr_t>(&in), 0};
    uint16_t header = 0;
    chCellStoreLoad(&stream, sheet->series, sheet->extras, &header);
    chSheetQuery(sheet, CHT_SQ_SERIES);
    chSheetRelease(sheet);
    return 0;
}
