// Driver-side query and sort-all strategies: a find (or a sort without a
// find) handed to a driver that evaluates queries itself through its
// extended-query entries, read back as a driver selection; and the sort of
// every record of a table, by its index when the sort key's first part has
// one, else by the scan feeding every record into the sort engine.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_eval.h"
#include "dataobj/find/fnd_exec_record.h"
#include "dataobj/find/fnd_expr.h"
#include "dataobj/state/state.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/join.h"
#include "kstrexpr/key.h"
#include "zvsqry01/xapi.h"

namespace dataobj {
namespace {

const HostServices &Host() { return State().host; }

bool Cancelled() {
    const HostServices &h = Host();
    return h.progressStep && h.progressStep(1) != 0;
}

void ProgressStart(int32_t units) {
    if (Host().progressRange)
        Host().progressRange(units);
}

int32_t DefaultCallback(const uint8_t *recordRef, const uint8_t **key, void *) {
    *key = recordRef;
    return 0;
}

// The record feed of the joined sort and of the sort-all strategy: batches
// of record buffers from a driver selection (mode 16) or from the table in
// its own order.
struct BatchRead {
    TableHandle *table = nullptr;
    uint16_t position = 0;
    AJoin *join = nullptr;
    void *selection = nullptr; // null: the table is read with ReadFirst/ReadNext
    FindCompositeRecord *composite = nullptr;
    uint8_t *buffer = nullptr; // the composite's batch for the table
    uint32_t bufferSize = 0;
    int32_t capacity = 0; // records per batch
    int32_t inBatch = 0, at = 0;
    size_t offset = 0;
    std::vector<uint8_t> lastId; // continuation point, outside the batch it asks for
    FndRecordCallback callback = nullptr;
    void *userData = nullptr;
    const KeyExpression *sortKey = nullptr;
    FindResults *results = nullptr;
    bool first = true, ended = false;
    uint32_t found = 0;
    std::vector<uint8_t> key;
};

const uint8_t kNoKey[4] = {};

int32_t ReadBatch(BatchRead &r) {
    int32_t n = r.capacity;
    int32_t rc;
    if (r.selection) {
        rc = r.first ? XSearch(r.table, r.selection, nullptr, kSearchSelection, &n, r.bufferSize, r.buffer)
                     : XSearchNext(r.table, r.selection, nullptr, nullptr, r.lastId.data(), kSearchSelection, &n,
                                   r.bufferSize, r.buffer);
    } else {
        rc = r.first ? XReadFirst(r.table, 0, &n, r.bufferSize, r.buffer)
                     : XReadNext(r.table, 0, nullptr, r.lastId.data(), &n, r.bufferSize, r.buffer);
    }
    r.first = false;
    if (rc != 0)
        return rc;
    if (n <= 0)
        return kDbNoMore;
    if (n > r.capacity)
        return kDbSyntax;
    if (Cancelled())
        return kDbDeclined;
    r.inBatch = n;
    r.at = 0;
    r.offset = 0;
    return 0;
}

int32_t BatchReadNext(void *data, const uint8_t **keyOut, const uint8_t **recordOut) {
    BatchRead &r = *static_cast<BatchRead *>(data);
    if (r.ended)
        return kDbNoMore;
    if (r.at >= r.inBatch) {
        const int32_t rc = ReadBatch(r);
        if (rc != 0) {
            r.ended = rc == kDbNoMore;
            return rc;
        }
    }
    const uint32_t header = RecordBufferHeaderSize(r.table->fieldCount, r.table->recordIdSize);
    if (r.offset + 4 > r.bufferSize)
        return kDbSyntax;
    uint8_t *record = r.buffer + r.offset;
    const uint32_t used = Rd32(record, 0);
    if (used < header || used > r.bufferSize - r.offset)
        return kDbSyntax;
    r.offset += used;
    ++r.at;
    const uint8_t *id = RecordBufferRecordId(record, r.table->fieldCount);
    r.lastId.assign(id, id + r.table->recordIdSize);
    if (int32_t rc = FndCompositeSetRecord(r.composite, r.position, record))
        return rc;
    const uint8_t *kept = id;
    if (int32_t rc = r.callback(id, &kept, r.userData))
        return rc;
    if (r.results)
        if (int32_t rc = FndResultsApplySort(r.composite, r.results, r.join))
            return rc;
    if (keyOut) {
        if (r.sortKey) {
            if (int32_t rc = EvalCompositeKey(r.sortKey, r.composite, nullptr, r.position, r.join, &r.key))
                return rc;
            *keyOut = r.key.data();
        } else {
            *keyOut = kNoKey;
        }
    }
    if (recordOut)
        *recordOut = kept;
    ++r.found;
    return 0;
}

// Builds the composite record of a batch read (records per batch: *capacity,
// which the composite may change) with the find results' tables.
int32_t SetUpBatchRead(BatchRead &r, int32_t capacity) {
    if (FndCompositeNew(&r.composite) != 0)
        return kDbNoMemory;
    int32_t cap = std::max(capacity, 1);
    if (int32_t rc = FndCompositeAdd(&r.composite, r.position, &cap, r.join))
        return rc;
    if (r.results)
        if (int32_t rc = FndResultsPrepare(&r.composite, r.results, r.join))
            return rc;
    r.buffer = FndCompositeBuffer(r.composite, r.position, &r.bufferSize);
    if (!r.buffer || r.bufferSize == 0)
        return kDbNoMemory;
    r.capacity = cap;
    return 0;
}

// Feeds the sort (or registers the records unsorted) from a batch read.
int32_t FeedSort(BatchRead &r, int32_t sortArea, int32_t *sortHandle) {
    const int32_t idSize = static_cast<int32_t>(std::max<uint32_t>(r.table->recordIdSize, 1));
    if (sortArea && sortHandle) {
        if (r.sortKey)
            return Sort(BatchReadNext, &r, 0, exprSizeS(r.sortKey), idSize, sortHandle, r.sortKey);
        return NoSort(BatchReadNext, &r, 0, 0, idSize, sortHandle);
    }
    int32_t rc = 0;
    while ((rc = BatchReadNext(&r, nullptr, nullptr)) == 0) {
    }
    return rc == kDbNoMore ? 0 : rc;
}

// Registers an empty sort for an execution that delivers its records later.
int32_t RegisterEmptySort(const TableHandle *table, int32_t sortArea, int32_t *sortHandle) {
    if (!sortArea || !sortHandle)
        return 0;
    return NoSort(nullptr, nullptr, 0, 0, static_cast<int32_t>(std::max<uint32_t>(table->recordIdSize, 1)), sortHandle);
}

// Whether the driver reports an index on the field (FieldID) among the
// table's; a driver that cannot tell has none to offer.
bool FieldHasIndex(AJoin *join, TableHandle *h, uint32_t field) {
    const AFieldEntry *f = JoinGetField(join, field);
    if (!f || f->driverFieldNumber < 0 || static_cast<uint32_t>(f->driverFieldNumber) >= h->fieldCount)
        return false;
    std::vector<uint8_t> flags(std::max<uint32_t>(h->fieldCount, 1), 0);
    if (XGetIndexes(h, reinterpret_cast<DrvArg>(flags.data())) != 0)
        return false;
    return flags[static_cast<size_t>(f->driverFieldNumber)] != 0;
}

bool PseudoTable(uint16_t position) {
    return position == kTableNone || position == kTableVars || position == kTableCalc || position == kTableAlias;
}

} // namespace

// A copy of a key whose parts keep their value sizes (the entries the
// driver writes are sized by them); null without memory.
KeyExpression *CopyKeyExact(const KeyExpression *source) {
    KeyExpression *out = nullptr;
    if (exprCreateS(&out) != 0 || !out)
        return nullptr;
    for (uint32_t i = 0; i < exprPartCountS(source); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(source, i, &code, &length, &type, &size, &direction) != 0) {
            exprDelS(out);
            return nullptr;
        }
        if (exprAddS(code, length, type, size, direction, &out) != 0)
            return nullptr; // exprAddS released the block
    }
    return out;
}

} // namespace dataobj

using namespace dataobj;

KST_API int32_t FndExtFieldResolve(uint32_t fieldId, TableHandle **table, uint32_t *fieldNumber,
                                   uint16_t *tablePosition, void *context) {
    const uint16_t position = static_cast<uint16_t>(fieldId >> 16);
    const auto *c = static_cast<const FndResolverContext *>(context);
    if (table)
        *table = nullptr;
    if (fieldNumber)
        *fieldNumber = fieldId & 0xFFFFu;
    if (tablePosition)
        *tablePosition = position;
    if (PseudoTable(position) || !c || !table)
        return 0;
    if (c->fixed) {
        *table = c->fixed;
        return 0;
    }
    const ATableDescriptor *t = JoinGetTable(c->join, position);
    *table = t ? t->handle : nullptr;
    return 0;
}

KST_API int32_t FndExtSortJoined(FindExecution **execution, uint16_t table, void *selection,
                                 const KeyExpression *sortKey, FindResults *results, FndRecordCallback recordCallback,
                                 void *userData, int32_t sortArea, int32_t *sortHandle, AJoin *context) {
    const ATableDescriptor *t = JoinGetTable(context, table);
    if (!execution || !t || !t->handle || !selection)
        return kDbSyntax;
    auto *x = new (std::nothrow) FindExecution;
    if (!x)
        return kDbNoMemory;
    x->sortArea = sortArea;
    BatchRead r;
    r.table = t->handle;
    r.position = table;
    r.join = context;
    r.selection = selection;
    r.callback = recordCallback ? recordCallback : DefaultCallback;
    r.userData = userData;
    r.sortKey = sortKey;
    r.results = results;
    const uint32_t recordSize = std::max<uint32_t>(DataBuffRecSize(t->handle), t->handle->recordSize);
    int32_t rc = SetUpBatchRead(r, static_cast<int32_t>(std::max<uint32_t>(kBatchBytes / std::max(recordSize, 1u), 4)));
    if (rc == 0) {
        ProgressStart(100);
        rc = FeedSort(r, sortArea, sortHandle);
    }
    FndCompositeFree(r.composite);
    if (rc != 0) {
        delete x;
        return rc;
    }
    XDeleteIndex(t->handle, selection);
    x->kind = kFndExecFinished;
    x->count = static_cast<int32_t>(r.found);
    *execution = x;
    return 0;
}

KST_API int32_t FndExtQueryStart(const uint8_t *condition, uint32_t conditionLength, uint8_t *find,
                                 const uint8_t *firstPart, uint16_t table, FindExecution **execution,
                                 FndRecordCallback recordCallback, void *userData, int32_t sortArea,
                                 int32_t *sortHandle, const KeyExpression *sortKey, FindResults *results,
                                 const KeyExpression *grouping, const KeyExpression *summaries, AJoin *context) {
    const ATableDescriptor *t = JoinGetTable(context, table);
    if (!execution || !t || !t->handle)
        return -1;
    TableHandle *h = t->handle;
    int32_t offered = 0;
    if (XGetTableProperty(h, kTablePropDriverQueries, &offered) != 0 || offered == 0)
        return -1;
    // The condition: the compiled one, or the criteria's.
    uint8_t *built = nullptr;
    if (!condition && find) {
        built = FndCriteriaToExpr(find, firstPart, table, 0, &conditionLength, context);
        if (!built)
            return kDbNoMemory;
        condition = built;
    }
    KeyExpression *conditionKey = nullptr;
    if (condition) {
        conditionKey = KeyFromCode(condition, conditionLength);
        if (built)
            dfreeGFixed(built);
        if (!conditionKey)
            return -1;
    }
    struct KeyGuard {
        KeyExpression *k;
        ~KeyGuard() {
            if (k)
                exprDelS(k);
        }
    } keyGuard{conditionKey};

    // The joins toward the tables the find results reach: on the driver when
    // it can join every one of them, else the selection is sorted here.
    const uint32_t steps = results ? FndResultsCount(results) : 0;
    bool joinedHere = false;
    for (uint32_t i = 0; i < steps && !joinedHere; ++i) {
        uint16_t from = 0, to = 0, flags = 0;
        FndResultsStep(results, i, &from, &to, &flags);
        const ATableDescriptor *other = JoinGetTable(context, to);
        joinedHere = !other || !other->handle || XExtJoinTrue(h, reinterpret_cast<DrvArg>(other->handle)) <= 0;
    }
    FndResolverContext resolver{nullptr, context};
    void *selection = nullptr;
    int32_t rc =
        XExtCreate(h, reinterpret_cast<DrvArg>(joinedHere ? nullptr : sortKey), reinterpret_cast<DrvArg>(&selection),
                   reinterpret_cast<DrvArg>(&FndExtFieldResolve), reinterpret_cast<DrvArg>(&resolver));
    if (rc != 0)
        return rc;
    if (!selection)
        return kDbSyntax;
    if (conditionKey)
        rc = XExtAddExpr(h, reinterpret_cast<DrvArg>(selection), reinterpret_cast<DrvArg>(conditionKey));
    if (rc == 0 && grouping)
        rc = XExtAddGroupBy(h, reinterpret_cast<DrvArg>(selection), reinterpret_cast<DrvArg>(grouping),
                            reinterpret_cast<DrvArg>(&FndExtFieldResolve), reinterpret_cast<DrvArg>(&resolver));
    if (rc == 0 && summaries)
        rc = XExtAddSummary(h, reinterpret_cast<DrvArg>(selection), reinterpret_cast<DrvArg>(summaries),
                            reinterpret_cast<DrvArg>(&FndExtFieldResolve), reinterpret_cast<DrvArg>(&resolver));
    for (uint32_t i = 0; rc == 0 && !joinedHere && i < steps; ++i) {
        uint16_t from = 0, to = 0, flags = 0;
        FndResultsStep(results, i, &from, &to, &flags);
        JoinLink *link = JoinGetLinkBetween(context, from, to);
        if (!link) {
            rc = kDbSyntax;
            break;
        }
        const ATableDescriptor *a = JoinGetTable(context, link->ends[0].table);
        const ATableDescriptor *b = JoinGetTable(context, link->ends[1].table);
        bool ownA = false, ownB = false;
        KeyExpression *ka = FieldLinkKey(context, link->ends[0].field, &ownA);
        KeyExpression *kb = FieldLinkKey(context, link->ends[1].field, &ownB);
        if (!a || !b || !a->handle || !b->handle || !ka || !kb)
            rc = kDbSyntax;
        else
            rc = XExtAddJoin(h, reinterpret_cast<DrvArg>(selection), reinterpret_cast<DrvArg>(a->handle),
                             reinterpret_cast<DrvArg>(ka), reinterpret_cast<DrvArg>(b->handle),
                             reinterpret_cast<DrvArg>(kb));
        if (ownA && ka)
            exprDelS(ka);
        if (ownB && kb)
            exprDelS(kb);
    }
    if (rc == 0 && joinedHere) {
        rc = FndExtSortJoined(execution, table, selection, sortKey, results, recordCallback, userData, sortArea,
                              sortHandle, context);
        if (rc == 0)
            return 0; // the sort released the selection
    }
    if (rc == 0) {
        int32_t count = -1;
        if (!grouping && !summaries && XSearchCount(h, selection, &count, 0) != 0)
            count = -1;
        // Summaries come as rows: the group's record, the grouping's values
        // and the summaries' values.
        const uint32_t entrySize = summaries
                                       ? h->recordSize + (grouping ? static_cast<uint32_t>(exprSizeS(grouping)) : 0) +
                                             static_cast<uint32_t>(exprSizeS(summaries))
                                       : h->recordIdSize + (sortKey ? static_cast<uint32_t>(exprSizeS(sortKey)) : 0);
        const int32_t mode = grouping || summaries ? kSearchRecordIds : kSearchSelection;
        rc = RegisterEmptySort(h, sortArea, sortHandle);
        if (rc == 0) {
            FindExecution *x = MakeDriverExecution(sortArea && sortHandle ? *sortHandle : 0, h, t, selection, nullptr,
                                                   entrySize, mode, nullptr, count);
            if (!x) {
                rc = kDbNoMemory;
            } else {
                x->summaryRows = summaries != nullptr;
                *execution = x;
                return 0;
            }
        }
    }
    XDeleteIndex(h, selection);
    return rc;
}

KST_API int32_t FndSortAllStart(FindExecution **execution, FndRecordCallback recordCallback, void *userData,
                                int32_t sortArea, int32_t *sortHandle, const KeyExpression *sortKey,
                                FindResults *results, uint16_t table, AJoin *context) {
    const ATableDescriptor *t = JoinGetTable(context, table);
    if (!execution || !t || !t->handle)
        return kDbSyntax;
    TableHandle *h = t->handle;
    // A key whose first part is an indexed field of this table: the table
    // is read in the order of that field's index later, nothing read now
    // (runs of equal first values sorted by the rest of the key).
    uint32_t field = 0;
    int32_t direction = 1;
    if (sortKey && GetSortField(sortKey, &field, &direction, 0) == 0 && (field >> 16) == table &&
        FieldHasIndex(context, h, field)) {
        bool owned = false;
        KeyExpression *k = FieldLinkKey(context, field, &owned);
        if (k) {
            JoinKeyRecord kr{k, exprSizeS(k), 0};
            const int32_t rc = JoinCreateIndex(context, table, &kr, field, 3, 0);
            KeyExpression *continuation = nullptr;
            if (rc == 0 && kr.indexOut != 0)
                continuation = CopyKeyExact(k);
            const uint32_t entrySize = h->recordIdSize + static_cast<uint32_t>(exprSizeS(k));
            if (owned)
                exprDelS(k);
            if (rc == kDbDeclined) {
                if (continuation)
                    exprDelS(continuation);
                return rc;
            }
            if (continuation) {
                int32_t count = -1;
                if (XRecordCount(h, &count, 1) != 0)
                    count = -1;
                int32_t e = RegisterEmptySort(h, sortArea, sortHandle);
                const int32_t mode = direction == 0 ? kSearchIndexDescending : kSearchIndexAscending;
                FindExecution *x = nullptr;
                if (e == 0 && exprPartCountS(sortKey) > 1) {
                    // Runs of equal first-field values are sorted by the rest.
                    x = MakeIndexRunsExecution(sortArea && sortHandle ? *sortHandle : 0, t, table, context, kr.indexOut,
                                               continuation, mode, sortKey, nullptr, count);
                    exprDelS(continuation);
                    continuation = nullptr;
                    if (!x)
                        return kDbNoMemory;
                    *execution = x;
                    return 0;
                }
                if (e == 0) {
                    x = MakeDriverExecution(sortArea && sortHandle ? *sortHandle : 0, h, t,
                                            reinterpret_cast<void *>(static_cast<uintptr_t>(kr.indexOut)), continuation,
                                            entrySize, direction == 0 ? kSearchIndexDescending : kSearchIndexAscending,
                                            nullptr, count);
                    e = x ? 0 : kDbNoMemory;
                }
                if (e != 0) {
                    exprDelS(continuation);
                    return e;
                }
                *execution = x;
                return 0;
            }
        }
    }
    // Otherwise the sort engine takes every record of the table with its
    // key: no index is made for a sort that can do without one. The scan
    // reads the records directly when the driver offers it (only the key's
    // fields are converted), else in batches, the driver's read cache on
    // meanwhile.
    const bool cacheOn = XReadCache(h, 65534) == 0;
    const int32_t rc = FndScanStart(nullptr, nullptr, nullptr, execution, recordCallback, userData, sortArea,
                                    sortHandle, sortKey, results, nullptr, nullptr, 0, 0, table, context);
    if (cacheOn)
        XCloseCache(h);
    return rc;
}
