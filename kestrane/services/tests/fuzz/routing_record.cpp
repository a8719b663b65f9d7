// A stored routing record from outside bytes: read it, and when it reads,
// its stored form written again must have the size the record reports and
// read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kestrane/services/routing_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    RoutingRecord *record = nullptr;
    size_t used = 0;
    if (DecodeRoutingRecord(data, size, &record, &used) != kRoutingOk)
        return 0;
    if (used > size)
        __builtin_trap();
    const std::string again = EncodeRoutingRecord(record);
    if (again.size() != RoutingRecordStoredSize(record))
        __builtin_trap();
    RoutingRecord *second = nullptr;
    size_t secondUsed = 0;
    if (DecodeRoutingRecord(reinterpret_cast<const uint8_t *>(again.data()), again.size(), &second, &secondUsed) !=
            kRoutingOk ||
        secondUsed != again.size() || EncodeRoutingRecord(second) != again)
        __builtin_trap();
    FreeRoutingRecord(second);
    FreeRoutingRecord(record);
    return 0;
}
