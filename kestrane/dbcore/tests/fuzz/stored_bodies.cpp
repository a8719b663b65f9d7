// Fuzz target: the readers of the join's stored bodies (query items, export
// and import specifications, field-ID arrays). The first byte chooses the
// reader; a body read whole is written again and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kestrane/dbcore/stored_bodies.h"

namespace {

template <class T, class R, class W> void RoundTrip(const uint8_t *data, size_t size, R read, W write) {
    size_t used = 0;
    T *value = nullptr;
    if (read(data, size, &used, &value) != kStoredOk)
        return;
    if (used > size)
        std::abort();
    std::vector<uint8_t> again;
    write(value, &again);
    T *back = nullptr;
    size_t used2 = 0;
    if (read(again.data(), again.size(), &used2, &back) != kStoredOk || used2 != again.size())
        std::abort();
    std::vector<uint8_t> third;
    write(back, &third);
    if (third != again)
        std::abort();
    delete value;
    delete back;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t which = data[0] % 4;
    ++data;
    --size;
    switch (which) {
    case 0:
        RoundTrip<AQueryItem>(data, size, ReadQueryItem, WriteQueryItem);
        break;
    case 1:
        RoundTrip<AExportSpec>(data, size, ReadExportSpec, WriteExportSpec);
        break;
    case 2:
        RoundTrip<AImportSpec>(data, size, ReadImportSpec, WriteImportSpec);
        break;
    default: {
        AFieldIDArray a;
        size_t used = 0;
        if (ReadFieldIDArray(data, size, &used, &a) == kStoredOk && used > size)
            std::abort();
        break;
    }
    }
    return 0;
}
