// Fuzz target: the driver registry file reader, over any bytes.
#include <cstddef>
#include <cstdint>

#include "dataobj/drivertable/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    dataobj::RegistryContents contents;
    if (dataobj::ParseDriverRegistry(data, size, "EN", &contents)) {
        // What was read must encode again to a file of the right size.
        auto bytes = dataobj::BuildDriverRegistry(contents.records, "EN", contents.snapshots);
        if (bytes.size() != dataobj::kRegistryHeaderSize + contents.records.size() * dataobj::kRegistryRecordSize +
                                2 * dataobj::kSnapshotSize)
            __builtin_trap();
    }
    return 0;
}
