// Ordered reads with a sort of equal runs (FindExecution kind 4): a table
// read in the order of the index on its sort key's first field; each run
// of records whose first-field values are equal is sorted by the rest of
// the key here and handed out in that order, one run per fetch.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_eval.h"
#include "dataobj/find/fnd_exec_record.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/find_list.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/join.h"
#include "kstrexpr/key.h"
#include "zvsqry01/xapi.h"

// Entries of the first batch: as many as fit the classic 64 KB batch. Each
// later batch doubles, up to kMostBatchBytes of record buffers, so that a
// reader that stops early reads little, and one that reads on gets the
// records of a batch with few calls (the driver reads nearby records
// together).
constexpr uint32_t kFirstBatchBytes = 65534;
constexpr size_t kMostBatchBytes = 8u << 20;

struct IndexRuns {
    const ATableDescriptor *table = nullptr;
    uint16_t position = 0;
    AJoin *join = nullptr;
    DrvArg index = 0;
    int32_t mode = kSearchIndexAscending;
    KeyExpression *indexKey = nullptr; // the index's key, to compare first-field values
    KeyExpression *rest = nullptr;     // the sort key without its first part
    FindResults *results = nullptr;    // toward the other tables the rest reads
    FindCompositeRecord *composite = nullptr;
    FoundSetList *filter = nullptr;
    uint32_t idSize = 0, entrySize = 0;
    uint32_t capacity = 0, mostCapacity = 0; // entries in this batch, and in the largest
    std::vector<uint8_t> batch, last;
    // The records of the batch's entries, read when the batch is: where
    // each entry's record buffer starts in records (kNoRecord: the filter
    // drops the entry), or the error reading it gave.
    std::vector<uint8_t> records;
    std::vector<size_t> recordAt;
    std::vector<int32_t> recordError;
    int32_t inBatch = 0, at = 0;
    bool first = true, ended = false;
    ~IndexRuns() {
        if (indexKey)
            exprDelS(indexKey);
        if (rest)
            exprDelS(rest);
        FndResultsFree(results);
        FndCompositeFree(composite);
    }
};

namespace dataobj {
namespace {

constexpr size_t kNoRecord = SIZE_MAX;

// Reads the records of the batch's entries (those the filter keeps) in one
// call.
int32_t ReadBatchRecords(IndexRuns &r) {
    TableHandle *t = r.table->handle;
    const size_t n = static_cast<size_t>(r.inBatch);
    r.recordAt.assign(n, kNoRecord);
    r.recordError.assign(n, 0);
    std::vector<uint8_t> ids;
    std::vector<size_t> whose;
    ids.reserve(n * r.idSize);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *e = r.batch.data() + i * r.entrySize;
        if (r.filter && FndListTest(r.filter, Rd32(e, 0)) != 1)
            continue;
        ids.insert(ids.end(), e, e + r.idSize);
        whose.push_back(i);
    }
    if (whose.empty())
        return 0;
    const uint32_t stride = std::max<uint32_t>(DataBuffRecSize(t), t->recordSize);
    r.records.resize(whose.size() * stride);
    int32_t got = static_cast<int32_t>(whose.size());
    int32_t rc = XReadRecord(t, &got, ids.data(), static_cast<uint32_t>(r.records.size()), r.records.data(), 0);
    if (rc == 0 && got != static_cast<int32_t>(whose.size()))
        rc = kDbNotAvailable;
    got = std::clamp<int32_t>(got, 0, static_cast<int32_t>(whose.size()));
    size_t offset = 0;
    for (int32_t k = 0; k < got; ++k) {
        if (offset + 4 > r.records.size())
            return kDbSyntax;
        const uint32_t used = Rd32(r.records.data(), static_cast<uint32_t>(offset));
        if (used == 0 || used > r.records.size() - offset)
            return kDbSyntax; // the driver's buffers cannot be trusted
        r.recordAt[whose[static_cast<size_t>(k)]] = offset;
        offset += used;
    }
    // The entry that could not be read fails when it is reached, as a read
    // of it alone would have.
    for (size_t k = static_cast<size_t>(got); k < whose.size(); ++k)
        r.recordError[whose[k]] = rc;
    return 0;
}

// The next index entry (record ID, first-field value) with its record
// (null: the filter drops it), or a null entry at the end.
int32_t NextEntry(IndexRuns &r, const uint8_t **entry, uint8_t **record) {
    *entry = nullptr;
    *record = nullptr;
    if (r.ended)
        return 0;
    if (r.at >= r.inBatch) {
        if (!r.first)
            r.capacity = std::min(r.mostCapacity, r.capacity * 2);
        r.batch.resize(static_cast<size_t>(r.capacity) * r.entrySize);
        int32_t n = static_cast<int32_t>(r.capacity);
        const int32_t rc = r.first ? XSearchIdx(r.table->handle, r.index, nullptr, r.mode, &n, r.batch.data())
                                   : XSearchNextIdx(r.table->handle, r.index, nullptr, r.last.data() + r.idSize,
                                                    r.last.data(), r.mode, &n, r.batch.data());
        r.first = false;
        if (rc != 0)
            return rc;
        if (n <= 0) {
            r.ended = true;
            return 0;
        }
        if (static_cast<uint32_t>(n) > r.capacity)
            return kDbSyntax;
        r.inBatch = n;
        r.at = 0;
        const uint8_t *e = r.batch.data() + static_cast<size_t>(n - 1) * r.entrySize;
        r.last.assign(e, e + r.entrySize);
        if (int32_t rc2 = ReadBatchRecords(r))
            return rc2;
    }
    const size_t i = static_cast<size_t>(r.at++);
    if (r.recordError[i] != 0)
        return r.recordError[i];
    *entry = r.batch.data() + i * r.entrySize;
    if (r.recordAt[i] != kNoRecord)
        *record = r.records.data() + r.recordAt[i];
    return 0;
}

} // namespace

FindExecution *MakeIndexRunsExecution(int32_t sortArea, const ATableDescriptor *table, uint16_t position, AJoin *join,
                                      uint32_t index, const KeyExpression *indexKey, int32_t mode,
                                      const KeyExpression *sortKey, FoundSetList *filter, int32_t count) {
    if (!table || !table->handle || !indexKey || !sortKey || exprPartCountS(sortKey) < 2)
        return nullptr;
    auto *runs = new (std::nothrow) IndexRuns;
    auto *x = new (std::nothrow) FindExecution;
    if (!runs || !x) {
        delete runs;
        delete x;
        return nullptr;
    }
    runs->table = table;
    runs->position = position;
    runs->join = join;
    runs->index = static_cast<DrvArg>(index);
    runs->mode = mode;
    runs->idSize = table->handle->recordIdSize;
    runs->indexKey = CopyKeyExact(indexKey);
    runs->rest = CopyKeyExact(sortKey);
    bool ok = runs->indexKey && runs->rest && runs->idSize > 0 && exprDelPartS(runs->rest, 0) == 0;
    if (ok) {
        runs->entrySize = runs->idSize + static_cast<uint32_t>(exprSizeS(runs->indexKey));
        runs->capacity = kFirstBatchBytes / runs->entrySize - 1;
        const uint32_t recordBytes =
            std::max<uint32_t>({DataBuffRecSize(table->handle), table->handle->recordSize, 1u});
        runs->mostCapacity = std::max<uint32_t>(runs->capacity, static_cast<uint32_t>(kMostBatchBytes / recordBytes));
        KeyExpression *tableKey = nullptr;
        ok = runs->capacity > 0 && FndSortResults(runs->rest, position, &tableKey, &runs->results, position, join) == 0;
        if (tableKey)
            exprDelS(tableKey);
    }
    int32_t one = 1;
    ok = ok && FndCompositeNew(&runs->composite) == 0 && FndCompositeAdd(&runs->composite, position, &one, join) == 0 &&
         (!runs->results || FndResultsPrepare(&runs->composite, runs->results, join) == 0);
    if (ok) {
        try {
            runs->batch.assign(static_cast<size_t>(runs->capacity) * runs->entrySize, 0);
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) {
        delete runs;
        delete x;
        return nullptr;
    }
    x->sortArea = sortArea;
    x->kind = kFndExecIndexRuns;
    x->count = count;
    x->table = table->handle;
    x->tableDesc = table;
    x->search = reinterpret_cast<void *>(static_cast<uintptr_t>(index));
    x->readMode = mode;
    x->filter = filter;
    runs->filter = filter;
    x->runs = runs;
    return x;
}

int32_t MoreIndexRuns(FindExecution *x, FndRecordCallback callback, void *userData) {
    IndexRuns &r = *x->runs;
    // The run: entries (kept by the filter) whose first-field values equal
    // the first one's, their record IDs and rest-of-key values side by side.
    std::vector<uint8_t> ids, keys, key, value;
    const size_t valueSize = r.entrySize - r.idSize;
    size_t members = 0;
    for (;;) {
        const uint8_t *e = nullptr;
        uint8_t *record = nullptr;
        if (int32_t rc = NextEntry(r, &e, &record))
            return rc;
        if (!e)
            break;
        if (!record)
            continue; // dropped by the filter
        // The same bytes are the same value; others are compared.
        if (!value.empty() && std::memcmp(value.data(), e + r.idSize, valueSize) != 0 &&
            exprCmpValS(value.data(), e + r.idSize, r.indexKey) != 0) {
            --r.at; // the next run starts here
            break;
        }
        if (value.empty())
            value.assign(e + r.idSize, e + r.entrySize);
        int32_t rc = FndCompositeSetRecord(r.composite, r.position, record);
        if (rc == 0 && r.results)
            rc = FndResultsApplySort(r.composite, r.results, r.join);
        if (rc == 0)
            rc = EvalCompositeKey(r.rest, r.composite, nullptr, r.position, r.join, &key);
        if (rc != 0)
            return rc;
        ids.insert(ids.end(), e, e + r.idSize);
        keys.insert(keys.end(), key.begin(), key.end());
        ++members;
    }
    if (members == 0)
        return kDbNoMore;
    const KeyExpression *rest = r.rest;
    const size_t keySize = key.size(); // the rest's size, alike for every member
    std::vector<uint32_t> order(members);
    for (size_t i = 0; i < members; ++i)
        order[i] = static_cast<uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return exprCmpValS(keys.data() + a * keySize, keys.data() + b * keySize, rest) < 0;
    });
    for (const uint32_t m : order) {
        const uint8_t *id = ids.data() + static_cast<size_t>(m) * r.idSize;
        const uint8_t *kept = id;
        if (int32_t rc = callback(id, &kept, userData))
            return rc;
        if (x->sortArea) {
            int32_t number = 0;
            if (int32_t rc = AppendSort(x->sortArea, &number, kept))
                return rc;
        }
    }
    return 0;
}

void ReleaseIndexRuns(FindExecution *x) {
    delete x->runs;
    x->runs = nullptr;
}

} // namespace dataobj
