// Fuzz target: the data sheet's stream section reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "chart/data/data_sheet.h"
#include "chart/data/sheet_stream.h"
#include "chart/host/engine.h"
#include "outside/zvsso31/zvsso31.h"

namespace {

struct Input {
    const uint8_t *data;
    size_t size;
    size_t position;
};

int32_t ReadInput(intptr_t user, intptr_t, void *buffer, int32_t count) {
    auto *in = reinterpret_cast<Input *>(user);
    const size_t n = std::min(size_t(count), in->size - in->position);
    std::memcpy(buffer, in->data + in->position, n);
    in->position += n;
    return int32_t(n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The chart heap over the shared services compiled in.
    chModule().services.interfaces[0] = VKEServiceInterface(VKE_SERVICE_MEM);
    ChtDataSheet *sheet = nullptr;
    if (!chSheetCreate(&sheet))
        return 0;
    Input in{data, size, 0};
    ChtStream stream = {&ReadInput, nullptr, nullptr, reinterpret_cast<intptr_t>(&in), 0};
    uint16_t header = 0;
    chCellStoreLoad(&stream, sheet->series, sheet->extras, &header);
    chSheetQuery(sheet, CHT_SQ_SERIES);
    chSheetRelease(sheet);
    return 0;
}
