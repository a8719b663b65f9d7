// Fuzz target: the table and memo readers of the DBXBASE driver over any
// bytes. The input is a 4-byte length n, then n bytes of ".DBF" file, then
// the ".DBT" file. The table is opened, every record read forward, backward
// and by ID, and every memo it names read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drivers/dbxbase/records.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"

namespace {

bool WriteFileBytes(const std::string &path, const uint8_t *data, size_t size) {
    dbx::DiskFile f;
    return f.Create(path.c_str()) == kDbOk && f.WriteAt(0, data, size) == kDbOk;
}

void ReadEverything(TableHandle *t) {
    const uint32_t stride = t->recordSize;
    std::vector<uint8_t> area(static_cast<size_t>(stride) * 4);
    int32_t count = 4;
    int32_t r = dbx::ReadFirst(t, 0, &count, static_cast<uint32_t>(area.size()), area.data());
    for (int rounds = 0; r == kDbOk && count > 0 && rounds < 64; ++rounds) {
        // Record buffers follow one another by their used sizes.
        size_t at = 0;
        const uint8_t *lastRec = area.data();
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t *rec = area.data() + at;
            const uint32_t used = kst::LoadLE32(rec);
            if (dbx::BufferRecordId(rec) == 0 || used > stride || used == 0 || at + used > area.size())
                __builtin_trap(); // every record has its number and fits the area
            lastRec = rec;
            at += used;
            for (uint32_t f = 0; f < t->fieldCount; ++f) {
                if (t->fields[f].type != kFieldMemo)
                    continue;
                const uint8_t *v = dbx::BufferValue(rec, f);
                uint32_t ref = v ? kst::LoadLE32(v) : 0, room = 64, length = 0, info = 0;
                char block[64];
                dbx::ReadMemo(t, rec + 9 + 4 * t->fieldCount, static_cast<int32_t>(f), &ref, &room, block, &length,
                              &info);
            }
        }
        uint8_t last[4];
        kst::StoreLE32(last, dbx::BufferRecordId(lastRec));
        count = 4;
        r = dbx::ReadNext(t, 0, nullptr, last, &count, static_cast<uint32_t>(area.size()), area.data());
    }
    count = 2;
    dbx::ReadLast(t, 0, &count, static_cast<uint32_t>(area.size()), area.data());
    uint8_t ids[8];
    kst::StoreLE32(ids, 1);
    kst::StoreLE32(ids + 4, 0xFFFFFFFFu);
    count = 2;
    dbx::ReadRecord(t, &count, ids, static_cast<uint32_t>(area.size()), area.data(), 0);
    int32_t live = 0;
    dbx::RecordCount(t, &live, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    size_t split = kst::LoadLE32(data);
    if (split > size - 4)
        split = size - 4;
    static std::string dir;
    if (dir.empty()) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        dir = temp;
    }
    const std::string dbf = dir + "/dbxfuzz.dbf", dbt = dir + "/dbxfuzz.dbt";
    if (!WriteFileBytes(dbf, data + 4, split) || !WriteFileBytes(dbt, data + 4 + split, size - 4 - split))
        return 0;
    TableHandle *t = nullptr;
    if (dbx::OpenDbf(dbf.c_str(), true, &t) == kDbOk) {
        ReadEverything(t);
        dbx::FreeTable(t);
    }
    return 0;
}
