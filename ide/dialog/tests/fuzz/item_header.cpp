// Fuzz target: item headers and reference sets of the stored form, read
// from arbitrary stored bytes until a reader fails.
#include <cstddef>
#include <cstdint>

#include "ide/dialog/records.h"
#include "ide/dialog/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zsdo::StorageObject *s = zsdo::newStorageFrom(data, static_cast<uint32_t>(size), false, true);
    if (!s)
        return 0;
    int32_t status = zsdo::kRecordOk;
    for (int round = 0; round < 16 && status == zsdo::kRecordOk; ++round) {
        uint32_t id = 0;
        std::u16string name;
        ZsClassId guid{};
        status = zsdo::readItemHeader(s, &id, &name, &guid);
        zsdo::ReferenceSet set;
        if (status == zsdo::kRecordOk)
            status = set.read(s);
    }
    somFree(s);
    return 0;
}
