// The found set (see found_set.h).
#include "kestrane/dbcore/found_set.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "zvsqry01/xapi.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"

namespace {

// Record IDs of a range: 32-bit record numbers.
constexpr uint32_t kRangeIdSize = 4;

uint64_t &DriverReads() {
    static uint64_t reads = 0;
    return reads;
}

// Every record of the table as a range, when the driver numbers its records
// and none between the first and the highest is deleted (the live count
// equals the highest number). 1 when the set became a range, 0 when the
// table needs a list.
int32_t TryRange(AFoundSet *set, TableHandle *handle) {
    int32_t numbered = 0, highest = -1, live = -1;
    if (handle->recordIdSize != kRangeIdSize || XGetTableProperty(handle, kTablePropRecordNumbers, &numbered) != 0 ||
        !numbered || XGetTableProperty(handle, kTablePropHighestRecord, &highest) != 0 || highest < 0 ||
        XRecordCount(handle, &live, 1) != 0 || live != highest)
        return 0;
    std::vector<uint8_t>().swap(set->recordIds);
    FoundSetListChanged(set);
    set->idSize = kRangeIdSize;
    set->range = true;
    set->rangeCount = highest;
    set->listed = true;
    set->largestCount = highest;
    set->exact = true;
    return 1;
}

uint64_t HashId(const uint8_t *id, uint32_t size) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
    for (uint32_t i = 0; i < size; ++i)
        h = (h ^ id[i]) * 0x100000001B3ull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

// The place index of a list (see AFoundSet::placeIndex), made again when
// the list's storage or size is not the one it was made from. False
// without memory (the caller searches the list).
bool MakePlaceIndex(const AFoundSet *set) {
    const std::vector<uint8_t> &ids = set->recordIds;
    if (!set->placeIndex.empty() && set->placeIndexOf == ids.data() && set->placeIndexBytes == ids.size())
        return true;
    const uint32_t size = set->idSize;
    const size_t count = ids.size() / size;
    size_t slots = 16;
    while (slots < count + count / 2 + 1)
        slots *= 2;
    try {
        set->placeIndex.assign(slots, 0);
    } catch (...) {
        std::vector<int32_t>().swap(set->placeIndex);
        set->placeIndexOf = nullptr;
        return false;
    }
    std::vector<int32_t> &table = set->placeIndex;
    const size_t mask = slots - 1;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *id = ids.data() + i * size;
        for (size_t slot = HashId(id, size) & mask;; slot = (slot + 1) & mask) {
            const int32_t place = table[slot];
            if (place == 0) {
                table[slot] = static_cast<int32_t>(i + 1);
                break;
            }
            // The same ID twice: its first place answers.
            if (std::memcmp(ids.data() + static_cast<size_t>(place - 1) * size, id, size) == 0)
                break;
        }
    }
    set->placeIndexOf = ids.data();
    set->placeIndexBytes = ids.size();
    return true;
}

} // namespace

uint64_t FoundSetDriverReads() { return DriverReads(); }
void CountFoundSetDriverReads(uint64_t n) { DriverReads() += n; }

FoundSetHooks &FoundSetHooksTable() {
    static FoundSetHooks hooks{};
    return hooks;
}

AFoundSet *CreateFoundSet(AJoin *join, TableID mainTable) {
    if (!join || !JoinGetTable(join, mainTable))
        return nullptr;
    auto *set = new (std::nothrow) AFoundSet;
    if (!set)
        return nullptr;
    set->join = join;
    set->mainTable = mainTable;
    return set;
}

void FreeFoundSet(AFoundSet *set) {
    if (!set)
        return;
    if (set->findSortState && FoundSetHooksTable().freeState)
        FoundSetHooksTable().freeState(set, set->findSortState);
    delete set;
}

AFoundSet *DocumentFoundSet(AJoin *join, TableID mainTable) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return nullptr;
    if (!doc->foundSet) {
        doc->foundSet = CreateFoundSet(join, mainTable);
        if (doc->foundSet)
            FoundSetLoadAll(doc->foundSet); // a failed listing is tried again on the first move
    }
    return doc->foundSet;
}

AFoundSet *JoinCreateFoundSetObject(AJoin *join, const AFoundSet *from) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return nullptr;
    auto *set = new (std::nothrow) AFoundSet;
    if (!set)
        return nullptr;
    set->join = join;
    set->mainTable = kFoundSetNoTable;
    try {
        if (from) {
            set->mainTable = from->mainTable;
            set->largestCount = from->largestCount;
            set->exact = from->exact;
            set->currentRecord = from->currentRecord;
            set->recordIds = from->recordIds;
            set->idSize = from->idSize;
            set->listed = from->listed;
            set->range = from->range;
            set->rangeCount = from->rangeCount;
        }
        doc->ownFoundSets.insert(set);
    } catch (...) {
        delete set;
        return nullptr;
    }
    return set;
}

int32_t ReleaseFoundSetObject(AFoundSet *set, AJoin *join) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc || !set || doc->ownFoundSets.erase(set) == 0)
        return 0;
    if (FoundSetHooksTable().forget)
        FoundSetHooksTable().forget(set);
    FreeFoundSet(set);
    return 1;
}

void FreeJoinFoundSets(JoinDocumentPart *doc) {
    while (doc && !doc->ownFoundSets.empty()) {
        AFoundSet *set = *doc->ownFoundSets.begin();
        doc->ownFoundSets.erase(doc->ownFoundSets.begin());
        if (FoundSetHooksTable().forget)
            FoundSetHooksTable().forget(set);
        FreeFoundSet(set);
    }
}

int32_t FoundSetTakeMainTable(AFoundSet *set, TableID main) {
    if (!set || set->mainTable != kFoundSetNoTable)
        return 0;
    if (!JoinGetTable(set->join, main))
        return -1;
    set->mainTable = main;
    set->largestCount = -1;
    set->exact = false;
    set->currentRecord = -1;
    return FoundSetLoadAll(set);
}

int32_t GetFoundSetCount(AFoundSet *set, int32_t *out, int32_t flag) {
    if (out)
        *out = -1;
    if (!set)
        return 0;
    if (FoundSetHooksTable().count && (flag || !set->exact)) {
        const int32_t n = FoundSetHooksTable().count(set, flag);
        if (n >= 0) {
            set->largestCount = n;
            set->exact = true;
        }
    } else if (!FoundSetHooksTable().count && set->listed) {
        set->largestCount = FoundSetRecordCount(set);
        set->exact = true;
    } else if (!FoundSetHooksTable().count && (flag || set->largestCount < 0)) {
        // Without a find in force the found set is the whole table.
        int32_t n = -1;
        if (GetTableRecordCount(set, &n, flag) && n > set->largestCount) {
            set->largestCount = n;
            set->exact = true;
        }
    }
    if (out)
        *out = set->largestCount;
    return set->exact ? 1 : 0;
}

int32_t GetTableRecordCount(AFoundSet *set, int32_t *out, int32_t flag) {
    if (out)
        *out = -1;
    ATableDescriptor *t = set ? JoinGetTable(set->join, set->mainTable) : nullptr;
    if (!t)
        return 0;
    if ((flag || t->recordCount < 0) && t->handle) {
        const HostServices &h = JoinHooks().services;
        if (h.waitCursorOn)
            h.waitCursorOn();
        int32_t n = -1;
        if (XRecordCount(t->handle, &n, 1) != 0)
            n = -1;
        if (h.waitCursorOff)
            h.waitCursorOff();
        t->recordCount = n;
    }
    if (out)
        *out = t->recordCount;
    return t->recordCount >= 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The records of the set.

int32_t FoundSetLoadAll(AFoundSet *set) {
    ATableDescriptor *t = set ? JoinGetTable(set->join, set->mainTable) : nullptr;
    if (!t || !t->handle || t->handle->recordSize == 0)
        return kDbNotAvailable;
    const uint32_t idSize = t->handle->recordIdSize;
    const uint32_t n = t->handle->fieldCount;
    const uint32_t recordSize = t->handle->recordSize;
    if (idSize == 0 || RecordBufferHeaderSize(n, idSize) > recordSize)
        return kDbNotAvailable;
    if (TryRange(set, t->handle))
        return 0;
    // Batches of records; each continues after the last record of the one
    // before, whose ID is copied out first (the next batch overwrites it).
    constexpr int32_t kBatch = 64;
    std::vector<uint8_t> batch, ids, last(idSize);
    try {
        batch.resize(static_cast<size_t>(recordSize) * kBatch);
    } catch (...) {
        return kDbNoMemory;
    }
    const HostServices &h = JoinHooks().services;
    if (h.waitCursorOn)
        h.waitCursorOn();
    int32_t rc = 0;
    for (bool first = true;; first = false) {
        int32_t count = kBatch;
        const uint32_t room = static_cast<uint32_t>(batch.size());
        rc = first ? XReadFirst(t->handle, 0, &count, room, batch.data())
                   : XReadNext(t->handle, 0, nullptr, last.data(), &count, room, batch.data());
        if (rc == kDbNoMore) {
            rc = 0;
            break;
        }
        if (rc != 0 || count <= 0)
            break;
        // The records follow one another by their used-size words.
        size_t at = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (at + 4 > batch.size())
                break;
            uint32_t used = 0;
            std::memcpy(&used, batch.data() + at, 4);
            if (used < RecordBufferHeaderSize(n, idSize) || at + used > batch.size()) {
                rc = kDbSyntax;
                break;
            }
            const uint8_t *id = RecordBufferRecordId(batch.data() + at, n);
            CountFoundSetDriverReads(1);
            try {
                ids.insert(ids.end(), id, id + idSize);
            } catch (...) {
                rc = kDbNoMemory;
                break;
            }
            std::memcpy(last.data(), id, idSize);
            at += used;
        }
        if (rc != 0)
            break;
    }
    if (h.waitCursorOff)
        h.waitCursorOff();
    if (rc != 0)
        return rc;
    set->recordIds.swap(ids);
    FoundSetListChanged(set);
    set->idSize = idSize;
    set->listed = true;
    set->range = false;
    set->largestCount = FoundSetRecordCount(set);
    set->exact = true;
    return 0;
}

int32_t FoundSetAssign(AFoundSet *set, const uint8_t *ids, int32_t count, uint32_t idSize) {
    if (!set || count < 0 || idSize == 0 || idSize > kJoinRecordIdRoom || (count && !ids))
        return -1;
    try {
        set->recordIds.assign(ids, ids + static_cast<size_t>(count) * idSize);
    } catch (...) {
        return kDbNoMemory;
    }
    FoundSetListChanged(set);
    set->idSize = idSize;
    set->listed = true;
    set->range = false;
    set->largestCount = count;
    set->exact = true;
    return 0;
}

int32_t FoundSetRecordCount(const AFoundSet *set) {
    if (!set || !set->listed || set->idSize == 0)
        return 0;
    if (set->range)
        return set->rangeCount;
    // The list only ever takes whole record IDs.
    KST_ASSERT(set->recordIds.size() % set->idSize == 0);
    return static_cast<int32_t>(set->recordIds.size() / set->idSize);
}

const uint8_t *FoundSetRecordId(const AFoundSet *set, int32_t n) {
    if (n < 0 || n >= FoundSetRecordCount(set))
        return nullptr;
    if (set->range) {
        const int32_t count = set->rangeCount;
        for (int k = 0; k < 2; ++k) {
            const int32_t start = set->rangeWindowStart[k], end = set->rangeWindowEnd[k];
            if (start >= 0 && n >= start && n < end && (end >= count || n + AFoundSet::kRangeRun <= end))
                return set->rangeWindows[k].data() + static_cast<size_t>(n - start) * kRangeIdSize;
        }
        const uint32_t k = set->nextRangeWindow++ % 2;
        std::vector<uint8_t> &w = set->rangeWindows[k];
        const int32_t end = std::min(n + AFoundSet::kRangeWindow, count);
        try {
            w.resize(static_cast<size_t>(AFoundSet::kRangeWindow) * kRangeIdSize);
        } catch (...) {
            set->rangeWindowStart[k] = -1;
            return nullptr;
        }
        for (int32_t i = n; i < end; ++i)
            kst::StoreLE32(w.data() + static_cast<size_t>(i - n) * kRangeIdSize, static_cast<uint32_t>(i) + 1);
        set->rangeWindowStart[k] = n;
        set->rangeWindowEnd[k] = end;
        return w.data();
    }
    return set->recordIds.data() + static_cast<size_t>(n) * set->idSize;
}

int32_t FoundSetIndexOf(const AFoundSet *set, const uint8_t *id) {
    const int32_t count = FoundSetRecordCount(set);
    if (!id)
        return -1;
    if (set->range) {
        const uint32_t number = kst::LoadLE32(id);
        return number >= 1 && number <= static_cast<uint32_t>(count) ? static_cast<int32_t>(number - 1) : -1;
    }
    const uint32_t size = set->idSize;
    const uint8_t *ids = set->recordIds.data();
    const bool indexed = count > AFoundSet::kPlaceIndexMinimum &&
                         set->placesSearched >= 2 * static_cast<uint64_t>(count) && MakePlaceIndex(set);
    if (indexed) {
        const std::vector<int32_t> &table = set->placeIndex;
        const size_t mask = table.size() - 1;
        for (size_t slot = HashId(id, size) & mask;; slot = (slot + 1) & mask) {
            const int32_t place = table[slot];
            if (place == 0)
                return -1;
            if (std::memcmp(ids + static_cast<size_t>(place - 1) * size, id, size) == 0)
                return place - 1;
        }
    }
    for (int32_t i = 0; i < count; ++i)
        if (std::memcmp(ids + static_cast<size_t>(i) * size, id, size) == 0) {
            set->placesSearched += static_cast<uint64_t>(i) + 1;
            return i;
        }
    set->placesSearched += static_cast<uint64_t>(count);
    return -1;
}

void FoundSetListChanged(AFoundSet *set) {
    if (!set)
        return;
    std::vector<int32_t>().swap(set->placeIndex);
    set->placeIndexOf = nullptr;
    set->placeIndexBytes = 0;
    set->placesSearched = 0;
}

int32_t FoundSetMakeList(AFoundSet *set) {
    if (!set || !set->range)
        return 0;
    std::vector<uint8_t> ids;
    if (int32_t rc = FoundSetCopyIds(set, &ids))
        return rc;
    set->recordIds.swap(ids);
    FoundSetListChanged(set);
    set->range = false;
    set->rangeCount = 0;
    return 0;
}

int32_t FoundSetCopyIds(const AFoundSet *set, std::vector<uint8_t> *ids) {
    if (!ids)
        return -1;
    try {
        if (set && set->range) {
            ids->resize(static_cast<size_t>(set->rangeCount) * kRangeIdSize);
            for (int32_t i = 0; i < set->rangeCount; ++i)
                kst::StoreLE32(ids->data() + static_cast<size_t>(i) * kRangeIdSize, static_cast<uint32_t>(i) + 1);
        } else if (set) {
            *ids = set->recordIds;
        } else {
            ids->clear();
        }
    } catch (...) {
        return kDbNoMemory;
    }
    return 0;
}

bool FoundSetRemoveAt(AFoundSet *set, int32_t n) {
    if (n < 0 || n >= FoundSetRecordCount(set))
        return false;
    if (set->range && n == set->rangeCount - 1) {
        set->largestCount = --set->rangeCount;
        return true;
    }
    if (FoundSetMakeList(set) != 0)
        return false;
    auto at = set->recordIds.begin() + static_cast<ptrdiff_t>(n) * set->idSize;
    set->recordIds.erase(at, at + set->idSize);
    FoundSetListChanged(set);
    set->largestCount = FoundSetRecordCount(set);
    return true;
}

bool FoundSetAppend(AFoundSet *set, const uint8_t *id, uint32_t idSize) {
    if (!set || !set->listed || !id || idSize != set->idSize)
        return false;
    if (set->range && kst::LoadLE32(id) == static_cast<uint32_t>(set->rangeCount) + 1 && set->rangeCount < INT32_MAX) {
        set->largestCount = ++set->rangeCount;
        return true;
    }
    if (FoundSetMakeList(set) != 0)
        return false;
    try {
        set->recordIds.insert(set->recordIds.end(), id, id + idSize);
    } catch (...) {
        return false;
    }
    FoundSetListChanged(set);
    set->largestCount = FoundSetRecordCount(set);
    return true;
}
