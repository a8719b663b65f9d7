// Reference-counted record pools: fonts, paragraph formats and pictures are
// interned process-wide in blocks of fixed-size records sorted by id.
//
// Record: 16-bit id (1 and up), 16-bit reference count, then the data. A new
// record takes the smallest free id, and ids are never renumbered, so an id
// stored in runs and saved formats stays valid while one reference holds it.
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kIdOffset = 0;
constexpr int kCountOffset = 2;
[[maybe_unused]] constexpr int kDataOffset = 4;

uint16_t Get16(const uint8_t *p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void Put16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, 2); }

} // namespace

int TxPoolIndex(const uint8_t *records, uint16_t recordSize, uint16_t count, uint16_t id) {
    if (count == 0)
        return 0;
    for (int i = 0; i < count; i++)
        if (Get16(records + static_cast<size_t>(i) * recordSize + kIdOffset) == id)
            return i;
    return count - 1;
}

uint8_t *TxPoolFind(uint8_t *records, uint16_t recordSize, uint16_t count, uint16_t id) {
    if (!records || count == 0)
        return nullptr;
    uint8_t *r = records + static_cast<size_t>(TxPoolIndex(records, recordSize, count, id)) * recordSize;
    return Get16(r + kIdOffset) == id ? r : nullptr;
}

uint32_t TxPoolAdd(HGLOBAL *pool, uint16_t recordSize, uint16_t *count, const void *data, uint16_t dataSize,
                   uint16_t id) {
    const size_t keyAt = recordSize - dataSize;
    if (!*pool) {
        if (!data)
            return Result(0, kErrPoolNoData);
        HGLOBAL h = TxGlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, recordSize);
        if (!h)
            return Result(0, kErrPoolAlloc);
        auto *r = static_cast<uint8_t *>(GlobalLock(h));
        if (!r) {
            GlobalFree(h);
            return Result(0, kErrPoolLockNew);
        }
        Put16(r + kIdOffset, 1);
        Put16(r + kCountOffset, 1);
        std::memcpy(r + keyAt, data, dataSize);
        GlobalUnlock(h);
        *pool = h;
        *count = 1;
        return Result(1, 1);
    }
    auto *records = static_cast<uint8_t *>(GlobalLock(*pool));
    if (!records)
        return Result(0, kErrPoolLock);
    // An existing record: by id, or by equal data.
    for (int i = 0; i < *count; i++) {
        uint8_t *r = records + static_cast<size_t>(i) * recordSize;
        bool match = id ? Get16(r + kIdOffset) == id : (data && std::memcmp(r + keyAt, data, dataSize) == 0);
        if (match) {
            Put16(r + kCountOffset, static_cast<uint16_t>(Get16(r + kCountOffset) + 1));
            uint16_t found = Get16(r + kIdOffset);
            GlobalUnlock(*pool);
            return Result(*count, found);
        }
    }
    GlobalUnlock(*pool);
    if (!data)
        return Result(0, kErrPoolNoData);
    // Ids are 16 bits: the pool stops at 65,535 records.
    if (*count >= kMaxPoolRecords)
        return Result(0, kErrPoolGrow);
    if (!TxGlobalReAlloc(*pool, static_cast<size_t>(*count + 1) * recordSize, GMEM_MOVEABLE | GMEM_ZEROINIT))
        return Result(0, kErrPoolGrow);
    records = static_cast<uint8_t *>(GlobalLock(*pool));
    if (!records)
        return Result(0, kErrPoolLockGrown);
    // The first gap in the sorted ids.
    int place = 0;
    uint16_t newId = 1;
    while (place < *count && Get16(records + static_cast<size_t>(place) * recordSize) == newId) {
        place++;
        newId++;
    }
    uint8_t *at = records + static_cast<size_t>(place) * recordSize;
    std::memmove(at + recordSize, at, static_cast<size_t>(*count - place) * recordSize);
    std::memset(at, 0, recordSize);
    Put16(at + kIdOffset, newId);
    Put16(at + kCountOffset, 1);
    std::memcpy(at + keyAt, data, dataSize);
    GlobalUnlock(*pool);
    *count = static_cast<uint16_t>(*count + 1);
    return Result(*count, newId);
}

uint32_t TxPoolRelease(HGLOBAL *pool, uint16_t recordSize, uint16_t *count, uint16_t id) {
    if (id == 0)
        return Result(*count, kErrPoolNoId);
    if (!*pool)
        return Result(*count, kErrPoolMissing);
    auto *records = static_cast<uint8_t *>(GlobalLock(*pool));
    if (!records)
        return Result(*count, kErrPoolReleaseLock);
    uint8_t *r = TxPoolFind(records, recordSize, *count, id);
    if (!r) {
        GlobalUnlock(*pool);
        return *count;
    }
    uint16_t refs = Get16(r + kCountOffset);
    if (refs > 1) {
        Put16(r + kCountOffset, static_cast<uint16_t>(refs - 1));
        GlobalUnlock(*pool);
        return *count;
    }
    size_t index = static_cast<size_t>(r - records) / recordSize;
    std::memmove(r, r + recordSize, (*count - index - 1) * recordSize);
    GlobalUnlock(*pool);
    *count = static_cast<uint16_t>(*count - 1);
    if (*count == 0) {
        GlobalFree(*pool);
        *pool = nullptr;
    } else {
        // Shrinking never fails in a way that matters: the block stays larger.
        GlobalReAlloc(*pool, static_cast<size_t>(*count) * recordSize, GMEM_MOVEABLE);
    }
    return *count;
}

uint16_t TxPoolRefCount(HGLOBAL pool, uint16_t recordSize, uint16_t count, uint16_t id) {
    if (!pool)
        return 0;
    auto *records = static_cast<uint8_t *>(GlobalLock(pool));
    uint8_t *r = TxPoolFind(records, recordSize, count, id);
    uint16_t refs = r ? Get16(r + kCountOffset) : 0;
    GlobalUnlock(pool);
    return refs;
}

} // namespace tx
