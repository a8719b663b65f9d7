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
    uint32_t idSize = 0, entrySize = 0;
    uint32_t capacity = 0; // entries per batch
    std::vector<uint8_t> batch, last, record;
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

// The next index entry (record ID, first-field value), or null at the end.
int32_t NextEntry(IndexRuns &r, const uint8_t **entry) {
    *entry = nullptr;
    if (r.ended)
        return 0;
    if (r.at >= r.inBatch) {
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
    }
    *entry = r.batch.data() + static_cast<size_t>(r.at++) * r.entrySize;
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
        runs->capacity = 65534 / runs->entrySize - 1;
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
            runs->record.assign(std::max<uint32_t>(DataBuffRecSize(table->handle), table->handle->recordSize), 0);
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
    x->runs = runs;
    return x;
}

int32_t MoreIndexRuns(FindExecution *x, FndRecordCallback callback, void *userData) {
    IndexRuns &r = *x->runs;
    // The run: entries (kept by the filter) whose first-field values equal
    // the first one's.
    struct Member {
        std::vector<uint8_t> key, id;
    };
    std::vector<Member> run;
    std::vector<uint8_t> value;
    for (;;) {
        const uint8_t *e = nullptr;
        if (int32_t rc = NextEntry(r, &e))
            return rc;
        if (!e)
            break;
        if (x->filter && FndListTest(x->filter, Rd32(e, 0)) != 1)
            continue;
        if (!value.empty() && exprCmpValS(value.data(), e + r.idSize, r.indexKey) != 0) {
            --r.at; // the next run starts here
            break;
        }
        if (value.empty())
            value.assign(e + r.idSize, e + r.entrySize);
        Member m;
        m.id.assign(e, e + r.idSize);
        int32_t one = 1;
        int32_t rc =
            XReadRecord(r.table->handle, &one, m.id.data(), static_cast<uint32_t>(r.record.size()), r.record.data(), 0);
        if (rc == 0 && one != 1)
            rc = kDbNotAvailable;
        if (rc == 0)
            rc = FndCompositeSetRecord(r.composite, r.position, r.record.data());
        if (rc == 0 && r.results)
            rc = FndResultsApplySort(r.composite, r.results, r.join);
        if (rc == 0)
            rc = EvalCompositeKey(r.rest, r.composite, nullptr, r.position, r.join, &m.key);
        if (rc != 0)
            return rc;
        run.push_back(std::move(m));
    }
    if (run.empty())
        return kDbNoMore;
    const KeyExpression *rest = r.rest;
    std::stable_sort(run.begin(), run.end(), [rest](const Member &a, const Member &b) {
        return exprCmpValS(a.key.data(), b.key.data(), rest) < 0;
    });
    for (const Member &m : run) {
        const uint8_t *kept = m.id.data();
        if (int32_t rc = callback(m.id.data(), &kept, userData))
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
