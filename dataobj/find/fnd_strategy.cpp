// Find execution: the choice of strategy, the FindExecution and its fetch
// protocol, and the sequential scan (read every record of a table and test
// it, with the linked tables' records brought in for multi-table finds).
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "dataobj/drivertable/drivers.h"
#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_eval.h"
#include "dataobj/find/fnd_exec_record.h"
#include "dataobj/state/state.h"
#include "dataobj/index/sort_expecting.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/find_index.h"
#include "zvsqry01/find_list.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/join.h"
#include "kstrexpr/key.h"
#include "zvsqry01/xapi.h"

namespace dataobj {
namespace {

constexpr int32_t kMoreAtOnce = 500;

int32_t DefaultCallback(const uint8_t *recordRef, const uint8_t **key, void *) {
    *key = recordRef;
    return 0;
}

const HostServices &Host() { return State().host; }

bool Cancelled() {
    const HostServices &h = Host();
    return h.progressStep && h.progressStep(1) != 0;
}

void Phase(int32_t kind) {
    if (Host().progressMessage)
        Host().progressMessage(kind);
}

void Steps(int32_t steps) {
    if (Host().progressRange)
        Host().progressRange(steps);
}

void Release(FindExecution *x) {
    if (!x)
        return;
    if (x->kind == kFndExecList) {
        const bool index = FndListKind(x->list) == kFndListIndex;
        FndListFree(x->list);
        x->list = nullptr;
        if (index && x->find && IsCriteriaFind(x->find))
            FndTempIndexClose(x->find, static_cast<int32_t>(Rd32(x->find, kFbTempSlot)),
                              static_cast<int32_t>(Rd32(x->find, kFbTempUnique)), 0);
    } else if (x->kind == kFndExecDriver) {
        x->batch.clear();
        x->batch.shrink_to_fit();
        // A driver selection (read modes 16 and 20) is the execution's own.
        if ((x->readMode == kSearchSelection || x->readMode == kSearchRecordIds) && x->search && x->table)
            XDeleteIndex(x->table, x->search);
        x->search = nullptr;
        FndListFree(x->filter);
        x->filter = nullptr;
        if (x->continuationKey)
            exprDelS(x->continuationKey);
        x->continuationKey = nullptr;
    } else if (x->kind == kFndExecIndexRuns) {
        ReleaseIndexRuns(x);
        FndListFree(x->filter);
        x->filter = nullptr;
    }
    x->kind = kFndExecFinished;
}

// ---------------------------------------------------------------------------
// The sequential scan.

struct Scan {
    uint8_t *find = nullptr;
    const uint8_t *condition = nullptr;
    ConditionParts parts; // the condition split at its ANDs
    const uint8_t *chain = nullptr;
    bool multi = false;
    bool all = false;
    uint16_t table = 0, mainTable = 0;
    AJoin *join = nullptr;
    ATableDescriptor *t = nullptr;
    FindCompositeRecord *composite = nullptr;
    FindResults *results = nullptr;
    FoundSetList *narrow = nullptr; // a list whose failing records are removed
    FoundSetList *fill = nullptr;   // the list that receives found records
    bool toCallback = false;
    FndRecordCallback callback = nullptr;
    void *userData = nullptr;
    const KeyExpression *sortKey = nullptr;
    std::unique_ptr<FieldKeyReader> keyReader; // the sort key read from the fields, when it is only fields
    bool direct = false, directOpen = false;
    DrvDirectIncFn directInc = nullptr;          // the driver's entry, taken once for the scan
    FindCompositeRecord::Entry *entry = nullptr; // the table's entry in the composite, during one call
    uint32_t inBatch = 0, position = 0;
    size_t offset = 0; // the current record's offset in the batch
    bool started = false, ended = false;
    int32_t candidates = 0;
    uint32_t found = 0;
    uint8_t directId[16] = {};
    std::vector<uint8_t> readBuffer; // one record read by ID (narrowing)
    std::vector<uint8_t> key;
    const uint8_t *emptyKey = nullptr;
};

// The next candidate into the composite record: 0, 1000 at the end, or an error.
int32_t NextCandidate(Scan &s, const uint8_t **recordId) {
    TableHandle *h = s.t->handle;
    if (s.narrow) {
        const uint8_t *id = nullptr;
        const int32_t r = FndListNext(s.narrow, &id);
        if (r != 0)
            return r;
        int32_t count = 1;
        const int32_t rc =
            XReadRecord(h, &count, id, static_cast<uint32_t>(s.readBuffer.size()), s.readBuffer.data(), 0);
        if (rc != 0)
            return rc;
        if (count != 1)
            return kDbNotAvailable;
        FndCompositeSetRecord(s.composite, s.table, s.readBuffer.data());
        *recordId = RecordBufferRecordId(s.readBuffer.data(), s.t->fieldCount);
        return 0;
    }
    if (s.direct) {
        const void *rec = nullptr;
        const int32_t r = s.directInc(h, reinterpret_cast<DrvArg>(&rec), reinterpret_cast<DrvArg>(s.directId), 0);
        if (r != 0)
            return r == kDbNoMore ? kDbNoMore : r;
        // The table's entry, found once a call of the scan (as FndCompositeSetDirect).
        if (s.entry || (s.entry = EntryOf(s.composite, s.table)) != nullptr)
            SetDirectRecord(s.entry, static_cast<uint8_t *>(const_cast<void *>(rec)), s.directId,
                            std::min<uint32_t>(h->recordIdSize, sizeof s.directId));
        *recordId = s.directId;
        return 0;
    }
    uint32_t size = 0;
    uint8_t *buf = FndCompositeBuffer(s.composite, s.table, &size);
    if (!buf)
        return kDbSyntax;
    if (s.started && s.position < s.inBatch) {
        // Records follow one another by their used sizes: step from the
        // current one (each checked to lie inside the batch).
        if (s.position > 0) {
            const uint32_t used = kst::LoadLE32(buf + s.offset);
            if (used < 4 || used > size - s.offset)
                return kDbSyntax;
            s.offset += used;
        }
        if (s.offset + 4 > size || kst::LoadLE32(buf + s.offset) > size - s.offset)
            return kDbSyntax;
        FndCompositeSetRecord(s.composite, s.table, buf + s.offset);
        ++s.position;
        *recordId = RecordBufferRecordId(buf + s.offset, s.t->fieldCount);
        return 0;
    }
    int32_t count = static_cast<int32_t>(size / std::max<uint32_t>(s.t->handle->recordSize, 1));
    int32_t rc;
    if (!s.started) {
        rc = XReadFirst(h, 0, &count, size, buf);
    } else {
        // The batch's last record is the continuation point.
        uint8_t last[16] = {};
        std::memcpy(last, RecordBufferRecordId(FndCompositeRecord(s.composite, s.table), s.t->fieldCount),
                    std::min<uint32_t>(h->recordIdSize, sizeof last));
        rc = XReadNext(h, 0, nullptr, last, &count, size, buf);
    }
    s.started = true;
    if (rc != 0)
        return rc;
    if (count <= 0)
        return kDbNoMore;
    s.inBatch = static_cast<uint32_t>(count);
    s.position = 0;
    s.offset = 0;
    return NextCandidate(s, recordId);
}

// 1 when the composite's records satisfy the find, 0 not, or an error.
int32_t TestRecord(Scan &s) {
    if (s.all)
        return 1;
    if (s.condition)
        return ScanConditionHolds(s.condition, s.parts, s.composite, s.find, s.join);
    if (s.chain)
        return ScanChainHolds(s.find, s.composite, s.chain, s.join);
    FndSourceContext src{s.composite, s.find, FndCompositeRecord(s.composite, s.mainTable), s.mainTable};
    int32_t match = 0;
    if (s.results) {
        if (int32_t rc = FndResultsFirst(s.composite, s.results, s.join))
            return rc;
    }
    for (;;) {
        if (int32_t rc = FndEvalAll(s.find, nullptr, &src, &match, kTableNone, s.join))
            return rc;
        if (match || !s.results)
            return match;
        const int32_t next = FndResultsNext(s.composite, s.results, s.join);
        if (next == kDbNoMore)
            return 0;
        if (next != 0)
            return next;
    }
}

// The scan's feed: 0 with one found record, 1000 at the end, or an error.
int32_t ScanNext(void *data, const uint8_t **keyOut, const uint8_t **recordOut) {
    Scan &s = *static_cast<Scan *>(data);
    if (s.ended)
        return kDbNoMore;
    // The host ran between two calls and may have changed the query
    // context: the condition's fields are resolved again.
    if (s.composite)
        s.composite->resolved.clear();
    s.parts.prepared = false;
    s.entry = nullptr;
    if (!s.started && s.narrow) {
        if (int32_t rc = FndListReset(s.narrow))
            return rc;
        s.started = true;
    }
    for (;;) {
        if (++s.candidates % kCancelEvery == 0 && Cancelled())
            return kDbDeclined;
        const uint8_t *id = nullptr;
        const int32_t r = NextCandidate(s, &id);
        if (r == kDbNoMore) {
            s.ended = true;
            if (s.sortKey && Host().progressRange) {
                Steps(static_cast<int32_t>(s.found / 100));
                Phase(2);
            }
            return kDbNoMore;
        }
        if (r != 0)
            return r;
        const int32_t holds = TestRecord(s);
        if (holds < 0)
            return holds;
        if (!holds) {
            if (s.narrow)
                if (int32_t rc = FndListDeleteCurrent(s.narrow))
                    return rc;
            continue;
        }
        const uint8_t *kept = id;
        if (s.toCallback) {
            if (int32_t rc = s.callback(id, &kept, s.userData))
                return rc;
        } else if (s.fill) {
            if (int32_t rc = FndListAdd(s.fill, id, 0, nullptr))
                return rc;
        }
        if (keyOut) {
            if (s.sortKey) {
                if (int32_t rc = FndResultsApplySort(s.composite, s.results, s.join))
                    return rc;
                if (int32_t rc = s.keyReader
                                     ? s.keyReader->Read(s.composite, &s.key)
                                     : EvalCompositeKey(s.sortKey, s.composite, s.find, s.mainTable, s.join, &s.key))
                    return rc;
                *keyOut = s.key.data();
            } else {
                *keyOut = s.emptyKey;
            }
        }
        if (recordOut)
            *recordOut = kept;
        ++s.found;
        return 0;
    }
}

// A part on another real table whose driver cannot query tests for a blank
// value (operators 7 and 8).
bool BlankTestOnPlainTable(const uint8_t *find, uint16_t mainTable, AJoin *join) {
    std::vector<uint16_t> queries;
    for (int32_t p = 0; p < Rd16(find, kFbParts); ++p) {
        const uint8_t *part = PartAt(find, static_cast<uint32_t>(p));
        const uint16_t t = Rd16(part, kFpTable);
        if (t == mainTable || t < 1 || t > 255 || std::find(queries.begin(), queries.end(), t) != queries.end())
            continue;
        const ATableDescriptor *d = JoinGetTable(join, t);
        int32_t offered = 0;
        if (d && d->handle && XGetTableProperty(d->handle, kTablePropDriverQueries, &offered) == 0 && offered) {
            queries.push_back(t);
            continue;
        }
        if ((part[kFpOp] == 7 || part[kFpOp] == 8) && (part[kFpOperand1 + kFoBlank] & kFndBlank))
            return true;
    }
    return false;
}

} // namespace

FindExecution *MakeDriverExecution(int32_t sortArea, TableHandle *table, const ATableDescriptor *tableDesc,
                                   void *search, KeyExpression *continuationKey, uint32_t entrySize, int32_t readMode,
                                   FoundSetList *filter, int32_t count) {
    auto *x = new (std::nothrow) FindExecution;
    if (!x)
        return nullptr;
    x->sortArea = sortArea;
    x->kind = kFndExecDriver;
    x->count = count;
    x->table = table;
    x->tableDesc = tableDesc;
    x->search = search;
    x->continuationKey = continuationKey;
    x->entrySize = entrySize;
    x->readMode = readMode;
    x->filter = filter;
    return x;
}

namespace {

// Hands one fetched record (its record ID) to the caller and the sort area.
int32_t Deliver(FindExecution *x, const uint8_t *recordId, FndRecordCallback callback, void *userData) {
    const uint8_t *kept = recordId;
    if (int32_t rc = callback(recordId, &kept, userData))
        return rc;
    if (!x->sortArea)
        return 0;
    int32_t number = 0;
    return AppendSort(x->sortArea, &number, kept);
}

// The record buffers a driver batch holds, checked: null when one lies
// outside the batch.
const uint8_t *LastRecordOf(const TableHandle *t, const uint8_t *batch, size_t size, int32_t n) {
    const uint32_t header = RecordBufferHeaderSize(t->fieldCount, t->recordIdSize);
    size_t offset = 0;
    const uint8_t *last = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        if (offset + 4 > size)
            return nullptr;
        const uint32_t used = Rd32(batch, static_cast<uint32_t>(offset));
        if (used < header || used > size - offset)
            return nullptr;
        last = batch + offset;
        offset += used;
    }
    return last;
}

// The continuation point after a batch: its last record's ID and key value.
int32_t SetContinuation(FindExecution *x, const uint8_t *last) {
    TableHandle *t = x->table;
    const uint8_t *lastId = RecordBufferRecordId(const_cast<uint8_t *>(last), t->fieldCount);
    x->point.assign(lastId, lastId + t->recordIdSize);
    if (x->continuationKey && x->tableDesc) {
        uint8_t *key = nullptr;
        if (int32_t e = EvalRecordKey(x->continuationKey, *x->tableDesc, last, false, &key))
            return e;
        x->point.insert(x->point.end(), key, key + exprSizeS(x->continuationKey));
    }
    return 0;
}

// Records read ahead in index order: the first batch is what the caller
// asks for; each later one doubles, up to kMostAheadBytes.
constexpr size_t kMostAheadBytes = 8u << 20;

// Kind 3 in index order: the caller's records come from the read-ahead
// batch, which is read again when it is used up.
int32_t MoreDriverRecordsAhead(FindExecution *x, FndRecordCallback callback, void *userData, int32_t wanted,
                               int32_t *count, uint32_t bufferSize, uint8_t *buffer) {
    TableHandle *t = x->table;
    const uint32_t stride = std::max<uint32_t>(t->recordSize, 1);
    const uint32_t fits = std::min<uint32_t>(static_cast<uint32_t>(wanted), bufferSize / stride);
    if (x->aheadLeft == 0) {
        const uint32_t most = std::max<uint32_t>(fits, static_cast<uint32_t>(kMostAheadBytes / stride));
        const uint32_t capacity =
            x->aheadCapacity == 0 ? fits : std::min<uint32_t>(most, std::max(fits, x->aheadCapacity * 2));
        const size_t room = static_cast<size_t>(capacity) * stride;
        if (x->aheadSize < room) {
            x->ahead.reset(new (std::nothrow) uint8_t[room]);
            x->aheadSize = x->ahead ? room : 0;
            if (!x->ahead)
                return kDbNoMemory;
        }
        int32_t n = static_cast<int32_t>(capacity);
        int32_t rc;
        if (x->firstBatch) {
            rc = XSearch(t, x->search, nullptr, x->readMode, &n, static_cast<uint32_t>(room), x->ahead.get());
        } else {
            const uint8_t *key = x->point.size() > t->recordIdSize ? x->point.data() + t->recordIdSize : nullptr;
            rc = XSearchNext(t, x->search, nullptr, key, x->point.data(), x->readMode, &n, static_cast<uint32_t>(room),
                             x->ahead.get());
        }
        if (rc != 0)
            return rc;
        if (n <= 0)
            return kDbNoMore;
        if (static_cast<uint32_t>(n) > capacity)
            return kDbSyntax; // more than asked: the batch cannot be trusted
        const uint8_t *last = LastRecordOf(t, x->ahead.get(), room, n);
        if (!last)
            return kDbSyntax;
        x->firstBatch = false;
        if (int32_t e = SetContinuation(x, last))
            return e;
        x->aheadAt = 0;
        x->aheadLeft = n;
        x->aheadCapacity = capacity;
    }
    // As many as the caller asked for and its buffer holds.
    size_t out = 0;
    int32_t n = 0;
    while (x->aheadLeft > 0 && static_cast<uint32_t>(n) < fits) {
        const uint8_t *record = x->ahead.get() + x->aheadAt;
        const uint32_t used = Rd32(record, 0);
        if (used > bufferSize - out)
            break;
        std::memcpy(buffer + out, record, used);
        if (int32_t e = Deliver(x, RecordBufferRecordId(buffer + out, t->fieldCount), callback, userData))
            return e;
        out += used;
        x->aheadAt += used;
        --x->aheadLeft;
        ++n;
    }
    *count = n;
    return 0;
}

// Kind 3, whole records: the driver fills the caller's buffer with record
// buffers; one batch per call.
int32_t MoreDriverRecords(FindExecution *x, FndRecordCallback callback, void *userData, int32_t wanted, int32_t *count,
                          uint32_t bufferSize, uint8_t *buffer) {
    TableHandle *t = x->table;
    if ((x->readMode == kSearchIndexAscending || x->readMode == kSearchIndexDescending) && wanted > 0 &&
        bufferSize >= t->recordSize)
        return MoreDriverRecordsAhead(x, callback, userData, wanted, count, bufferSize, buffer);
    const uint32_t idSize = t->recordIdSize;
    int32_t n = wanted;
    int32_t rc;
    if (x->firstBatch) {
        rc = XSearch(t, x->search, nullptr, x->readMode, &n, bufferSize, buffer);
    } else {
        const uint8_t *key = x->point.size() > idSize ? x->point.data() + idSize : nullptr;
        rc = XSearchNext(t, x->search, nullptr, key, x->point.data(), x->readMode, &n, bufferSize, buffer);
    }
    if (rc != 0)
        return rc;
    if (n <= 0)
        return kDbNoMore;
    if (n > wanted)
        return kDbSyntax; // more than asked: the batch cannot be trusted
    x->firstBatch = false;
    const uint32_t header = RecordBufferHeaderSize(t->fieldCount, idSize);
    size_t offset = 0;
    const uint8_t *last = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        if (offset + 4 > bufferSize)
            return kDbSyntax;
        const uint32_t used = Rd32(buffer, static_cast<uint32_t>(offset));
        if (used < header || used > bufferSize - offset)
            return kDbSyntax;
        uint8_t *record = buffer + offset;
        if (int32_t e = Deliver(x, RecordBufferRecordId(record, t->fieldCount), callback, userData))
            return e;
        last = record;
        offset += used;
    }
    if (int32_t e = SetContinuation(x, last))
        return e;
    *count = n;
    return 0;
}

// Kind 3 in read mode 20: record IDs straight into the caller's buffer.
int32_t MoreDriverIds(FindExecution *x, int32_t wanted, int32_t *count, uint32_t bufferSize, uint8_t *buffer) {
    TableHandle *t = x->table;
    const uint32_t idSize = t->recordIdSize;
    if (idSize == 0 || x->entrySize < idSize)
        return kDbSyntax;
    int32_t n = std::min<int32_t>(wanted, static_cast<int32_t>(bufferSize / x->entrySize));
    if (n <= 0)
        return kDbNotAvailable; // no room for one record ID
    const int32_t asked = n;
    const int32_t rc = x->firstBatch
                           ? XSearchIdx(t, reinterpret_cast<DrvArg>(x->search), nullptr, x->readMode, &n, buffer)
                           : XSearchNextIdx(t, reinterpret_cast<DrvArg>(x->search), nullptr, nullptr, x->point.data(),
                                            x->readMode, &n, buffer);
    if (rc != 0)
        return rc;
    if (n <= 0)
        return kDbNoMore;
    if (n > asked)
        return kDbSyntax;
    x->firstBatch = false;
    // The next batch continues after the last record ID (in a row, its
    // record buffer's).
    const uint8_t *last = x->summaryRows
                              ? RecordBufferRecordId(buffer + static_cast<size_t>(n - 1) * x->entrySize, t->fieldCount)
                              : buffer + static_cast<size_t>(n - 1) * idSize;
    x->point.assign(last, last + idSize);
    *count = n;
    return 0;
}

// Kind 3, entries into the execution's own batch: every entry that passes
// the filter goes to the caller; batches are read until one has passed.
int32_t MoreDriverEntries(FindExecution *x, FndRecordCallback callback, void *userData) {
    TableHandle *t = x->table;
    const uint32_t idSize = t->recordIdSize;
    if (x->entrySize < idSize || x->entrySize == 0 || x->entrySize > 65534)
        return kDbSyntax;
    if (x->batch.empty()) {
        for (uint32_t cap = 65534 / x->entrySize; cap; cap /= 2) {
            try {
                x->batch.assign(static_cast<size_t>(cap) * x->entrySize, 0);
                x->capacity = cap;
                break;
            } catch (...) {
            }
        }
        if (x->batch.empty())
            return kDbNoMemory;
    }
    for (;;) {
        int32_t n = static_cast<int32_t>(x->capacity);
        int32_t rc;
        if (x->firstBatch) {
            rc = XSearchIdx(t, reinterpret_cast<DrvArg>(x->search), nullptr, x->readMode, &n, x->batch.data());
        } else {
            const uint8_t *key = x->entrySize > idSize ? x->point.data() + idSize : nullptr;
            rc = XSearchNextIdx(t, reinterpret_cast<DrvArg>(x->search), nullptr, key, x->point.data(), x->readMode, &n,
                                x->batch.data());
        }
        if (rc != 0)
            return rc;
        if (n <= 0)
            return kDbNoMore;
        if (static_cast<uint32_t>(n) > x->capacity)
            return kDbSyntax;
        x->firstBatch = false;
        int32_t passed = 0;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t *entry = x->batch.data() + static_cast<size_t>(i) * x->entrySize;
            if (x->filter && FndListTest(x->filter, Rd32(entry, 0)) != 1)
                continue;
            if (int32_t e = Deliver(x, entry, callback, userData))
                return e;
            ++passed;
        }
        const uint8_t *last = x->batch.data() + static_cast<size_t>(n - 1) * x->entrySize;
        x->point.assign(last, last + x->entrySize);
        if (passed)
            return 0;
    }
}

int32_t MoreDriver(FindExecution *x, FndRecordCallback callback, void *userData, int32_t wanted, int32_t *count,
                   uint32_t bufferSize, void *buffer) {
    if (!x->table || !x->search)
        return kDbSyntax;
    auto *out = static_cast<uint8_t *>(buffer);
    if (x->readMode == kSearchRecordIds && wanted > 0 && out)
        return MoreDriverIds(x, wanted, count, bufferSize, out);
    if (wanted > 0 && out && bufferSize && !x->filter && x->readMode != kSearchRecordIds)
        return MoreDriverRecords(x, callback, userData, wanted, count, bufferSize, out);
    return MoreDriverEntries(x, callback, userData);
}

} // namespace

FindExecution *MakeListExecution(FoundSetList *list, uint8_t *find, int32_t sortArea, int32_t count) {
    auto *x = new (std::nothrow) FindExecution;
    if (!x)
        return nullptr;
    x->kind = list ? kFndExecList : kFndExecFinished;
    x->list = list;
    x->find = find;
    x->sortArea = sortArea;
    x->count = count;
    return x;
}

} // namespace dataobj

using namespace dataobj;

KST_API int32_t FndScanStart(uint8_t *find, const uint8_t *condition, const uint8_t *chain, FindExecution **execution,
                             FndRecordCallback recordCallback, void *userData, int32_t sortArea, int32_t *sortHandle,
                             const KeyExpression *sortKey, FindResults *findResults, FoundSetList *listToFill,
                             FoundSetList **list, int32_t, int32_t multiTable, uint16_t table, AJoin *context) {
    Scan s;
    s.find = find;
    s.condition = condition;
    SplitCondition(condition, &s.parts);
    s.chain = condition ? nullptr : chain;
    s.multi = multiTable != 0;
    s.mainTable = table;
    s.join = context;
    s.results = s.multi || sortKey ? findResults : nullptr;
    s.sortKey = sortKey;
    s.keyReader = FieldKeyReader::For(sortKey, table, context);
    s.userData = userData;
    if (s.chain) {
        if (!IsCriteriaFind(find))
            return -1;
        const int32_t part = PartNumber(find, chain);
        if (part < 0)
            return kDbSyntax;
        s.table = Rd16(PartAt(find, static_cast<uint32_t>(part)), kFpTable);
    } else {
        s.table = table;
    }
    // Without a condition, chain or whole-find test every record is found
    // (a sort of the table, or a found set that needs no second test).
    s.all = !condition && !s.chain && (!find || !s.multi);
    if (s.multi && !s.all && !IsCriteriaFind(find))
        return kDbSyntax;
    s.t = JoinGetTable(context, s.table);
    if (!s.t || !s.t->handle)
        return kDbSyntax;
    // Where the found records go.
    FindExecution *x = nullptr;
    FoundSetList *own = nullptr;
    if (list && *list)
        s.narrow = *list;
    if (execution) {
        x = new (std::nothrow) FindExecution;
        if (!x)
            return -1;
        x->sortArea = sortArea;
        s.toCallback = true;
        s.callback = recordCallback ? recordCallback : DefaultCallback;
    } else if (listToFill) {
        s.fill = listToFill;
        s.toCallback = recordCallback != nullptr;
        s.callback = recordCallback;
    } else if (s.narrow) {
    } else if (list) {
        const int32_t rc = FndListCreate(find, static_cast<int16_t>(s.table), kFndListModeRecords, 0, &own, context);
        if (rc != 0) {
            *list = nullptr;
            return rc;
        }
        s.fill = own;
    } else {
        return kDbSyntax;
    }
    auto fail = [&](int32_t rc) {
        delete x;
        if (own) {
            FndListFree(own);
            *list = nullptr;
        }
        return rc;
    };
    // The composite record: the table read, and the linked tables' entries.
    if (FndCompositeNew(&s.composite) != 0)
        return fail(kDbNoMemory);
    struct CompositeGuard {
        Scan &s;
        ~CompositeGuard() {
            if (s.directOpen)
                XDirectClose(s.t->handle, 0);
            FndCompositeFree(s.composite);
            if (s.find && IsCriteriaFind(s.find))
                FndMemoCacheEmpty(s.find);
        }
    } guard{s};
    const uint32_t recordSize = std::max<uint32_t>(DataBuffRecSize(s.t->handle), s.t->handle->recordSize);
    int32_t capacity = static_cast<int32_t>(std::max<uint32_t>(kBatchBytes / std::max<uint32_t>(recordSize, 1), 1));
    if (int32_t rc = FndCompositeAdd(&s.composite, s.table, &capacity, context))
        return fail(rc);
    if (s.table != s.mainTable && JoinGetTable(context, s.mainTable)) {
        int32_t one = 1;
        if (int32_t rc = FndCompositeAdd(&s.composite, s.mainTable, &one, context))
            return fail(rc);
    }
    if (s.results)
        if (int32_t rc = FndResultsPrepare(&s.composite, s.results, context))
            return fail(rc);
    if (s.narrow) {
        try {
            s.readBuffer.assign(recordSize, 0);
        } catch (...) {
            return fail(kDbNoMemory);
        }
    }
    // Direct reading when no list is narrowed and the driver offers it.
    const int32_t driver = XGetType(s.t->handle);
    const DriverVector *vector = VectorAt(s.t->handle->vectorIndex);
    if (!s.narrow && s.table >= 1 && s.table <= 255 && driver >= 0 && XIsSupported(driver, kSlotDirectInit) && vector &&
        vector->DirectInc && XDirectInit(s.t->handle, 0) == 0) {
        s.direct = s.directOpen = true;
        s.directInc = vector->DirectInc;
    }
    // Progress: a step per 50 records examined, at least two.
    int32_t examine = 50;
    if (s.narrow) {
        uint32_t n = 0;
        FndListCount(s.narrow, &n);
        examine = static_cast<int32_t>(n);
    } else if (XRecordCount(s.t->handle, &examine, 1) != 0) {
        examine = -1;
    }
    const int32_t counted = examine;
    examine = std::max(examine, 50);
    Steps(std::max(examine / kCancelEvery, 2));

    int32_t rc = 0;
    const int32_t keySize = sortKey ? exprSizeS(sortKey) : 0;
    static const uint8_t kNoKey[4] = {};
    s.emptyKey = kNoKey;
    uint32_t idSize = 0;
    XRecIdSize(s.t->handle, &idSize);
    if (sortArea && sortHandle) {
        // The sort engine sizes its run for the records examined (at most
        // that many are found), so that a sort of a whole table runs in
        // memory instead of merging runs sized for the default count.
        constexpr int32_t kFewest = 1000, kUnknown = 50000;
        const int32_t expected = counted >= 0 ? std::max(counted, kFewest) : kUnknown;
        if (sortKey)
            rc = SortExpecting(ScanNext, &s, expected, keySize, static_cast<int32_t>(std::max<uint32_t>(idSize, 1)),
                               sortHandle, sortKey);
        else
            rc = NoSort(ScanNext, &s, 0, 0, static_cast<int32_t>(std::max<uint32_t>(idSize, 1)), sortHandle);
    } else {
        for (;;) {
            rc = ScanNext(&s, nullptr, nullptr);
            if (rc != 0)
                break;
        }
        if (rc == kDbNoMore)
            rc = 0;
    }
    if (rc != 0)
        return fail(rc);
    if (x) {
        x->kind = kFndExecFinished;
        x->count = static_cast<int32_t>(s.found);
        *execution = x;
    }
    if (own)
        *list = own;
    return 0;
}

KST_API int32_t FndExecStart(uint8_t **findRef, FindExecution **execution, FndRecordCallback recordCallback,
                             void *userData, int32_t sortArea, int32_t *sortHandle, const KeyExpression *sortKey,
                             const KeyExpression *grouping, const KeyExpression *summaries, int32_t *strategy,
                             uint16_t table, AJoin *context) {
    int32_t localStrategy = 0;
    if (!strategy)
        strategy = &localStrategy;
    if (!recordCallback)
        recordCallback = DefaultCallback;
    ++dataobj::State().findNumber; // a new find: see FieldIndex (fndidx.cpp)
    if (execution)
        *execution = nullptr;
    uint8_t *find = findRef ? *findRef : nullptr;
    // Grouping and summaries are only ever done by the driver-side query: when
    // it fails, no other strategy may stand in for it.
    const bool driverOnly = grouping || summaries;
    if (find && IsCriteriaFind(find))
        Wr16(find, kFbMemo + kMcFilled, 0);
    Phase(sortKey ? 2 : 1);
    if (find && IsCriteriaFind(find)) {
        // Variable operands take the variables' current values.
        for (int32_t p = 0; p < Rd16(*findRef, kFbParts); ++p)
            for (int32_t which : {1, 2})
                if (int32_t rc = FndResolveVariables(findRef, p, which, context))
                    return rc;
        find = *findRef;
    }
    KeyExpression *tableKey = nullptr;
    FindResults *results = nullptr;
    struct Cleanup {
        KeyExpression *&k;
        FindResults *&r;
        ~Cleanup() {
            if (k)
                exprDelS(k);
            FndResultsFree(r);
        }
    } cleanup{tableKey, results};
    auto sortSteps = [&](uint16_t t) -> int32_t {
        if (!sortKey)
            return 0;
        return FndSortResults(sortKey, t, &tableKey, &results, t, context);
    };

    // A sort without a find: the driver sorts, else every record is sorted.
    auto sortAll = [&]() -> int32_t {
        if (!sortKey)
            return 0;
        *strategy = kFndStrategySortAll;
        if (int32_t rc = sortSteps(table))
            return rc;
        const int32_t rc = FndExtQueryStart(nullptr, 0, nullptr, nullptr, table, execution, recordCallback, userData,
                                            sortArea, sortHandle, sortKey, results, grouping, summaries, context);
        if (rc == 0 || rc == kDbDeclined || driverOnly)
            return rc;
        return FndSortAllStart(execution, recordCallback, userData, sortArea, sortHandle, sortKey, results, table,
                               context);
    };
    if (!find)
        return sortAll();
    if (IsExpressionFind(find)) {
        const KeyExpression *key = sortKey ? sortKey : FndGetSortKey(find);
        uint32_t length = 0;
        const uint8_t *code = FndGetCondition(find, &length);
        sortKey = key;
        if (!code)
            return sortAll();
        if (key)
            if (int32_t rc = sortSteps(table))
                return rc;
        const int32_t rc = FndExtQueryStart(code, length, nullptr, nullptr, table, execution, recordCallback, userData,
                                            sortArea, sortHandle, key, results, grouping, summaries, context);
        if (rc == 0 || rc == kDbDeclined) {
            *strategy = kFndStrategyDriver;
            return rc;
        }
        if (driverOnly)
            return rc;
        *strategy = kFndStrategyScan;
        return FndScanStart(find, code, nullptr, execution, recordCallback, userData, sortArea, sortHandle, key,
                            results, nullptr, nullptr, 0, 0, table, context);
    }
    if (!IsCriteriaFind(find))
        return kDbSyntax;
    // The used tables of the grid.
    const uint16_t requests = Rd16(find, kFbRequests), rows = Rd16(find, kFbRows);
    uint16_t first = kTableNone;
    int used = 0;
    for (uint16_t r = 0; r < rows; ++r) {
        const uint16_t t = GridTable(find, GridRowAt(find, r));
        if (t == kTableNone)
            continue;
        ++used;
        if (first == kTableNone)
            first = t;
    }
    if (used == 0)
        return -1;
    const bool oneTable =
        used == 1 && Rd16(find, kFbTables) <= 1 && !(Rd16(find, kFbFlags) & kFbFlagOtherTable) && first == table;
    if (oneTable) {
        uint8_t *chain = FndGetExpr(find, 0, first);
        if (!chain)
            return -1;
        // A request without criteria on the table matches every record: the
        // whole find is tested then instead of the table's chains.
        bool everyRequest = true;
        for (int32_t q = 1; q < requests; ++q)
            everyRequest = everyRequest && FndGetExpr(find, q, first) != nullptr;
        if (int32_t rc = sortSteps(first))
            return rc;
        // The driver evaluates the find when it can. A request without
        // criteria on the table matches every record, which the criteria's
        // condition cannot say: such finds stay here.
        if (everyRequest) {
            const int32_t rc = FndExtQueryStart(nullptr, 0, find, chain, first, execution, recordCallback, userData,
                                                sortArea, sortHandle, sortKey, results, grouping, summaries, context);
            if (rc == 0 || rc == kDbDeclined) {
                *strategy = kFndStrategyDriver;
                return rc;
            }
            if (driverOnly)
                return rc;
        } else if (driverOnly) {
            return -1;
        }
        if (everyRequest) {
            const int32_t rc = FndIdxBitmapStart(find, chain, execution, recordCallback, userData, sortArea, sortHandle,
                                                 sortKey, results, nullptr, 0, first, context);
            if (rc == 0) {
                *strategy = kFndStrategyBitmap;
                return 0;
            }
            if (rc == kFndIdxOtherTable || rc == kDbDeclined)
                return rc;
            const int32_t direct = FndIdxScanStart(find, chain, execution, recordCallback, userData, sortArea,
                                                   sortHandle, sortKey, results, nullptr, 0, first, context);
            if (direct == 0) {
                *strategy = kFndStrategyIndexScan;
                return 0;
            }
            if (direct == kDbDeclined)
                return direct;
            // Parts the index marked are tested again by the scan.
            for (int32_t p = 0; p < Rd16(find, kFbParts); ++p)
                PartAt(find, static_cast<uint32_t>(p))[kFpOperand1 + kFoMark] = 0;
        }
        *strategy = kFndStrategyScan;
        return FndScanStart(find, nullptr, everyRequest ? chain : nullptr, execution, recordCallback, userData,
                            sortArea, sortHandle, sortKey, results, nullptr, nullptr, 0, everyRequest ? 0 : 1, first,
                            context);
    }
    // Several tables: the tables' found sets joined through the join tree,
    // unless the find needs every record tested whole: calculated fields or
    // aliases, or a blank test on a table whose driver cannot query (a
    // record without a linked record passes it, which no found set shows).
    if (driverOnly)
        return -1;
    if (int32_t rc = sortSteps(table))
        return rc;
    if (!(Rd16(find, kFbFlags) & (kFbFlagOtherTable | kFbFlagPseudoPart)) &&
        !BlankTestOnPlainTable(find, table, context)) {
        const int32_t rc = FndJoinStart(find, execution, recordCallback, userData, sortArea, sortHandle, sortKey,
                                        results, table, context);
        if (rc != kFndListKeyTooLong && rc != -1) {
            *strategy = kFndStrategyMultiTable;
            return rc;
        }
        for (int32_t p = 0; p < Rd16(find, kFbParts); ++p)
            PartAt(find, static_cast<uint32_t>(p))[kFpOperand1 + kFoMark] = 0;
    }
    if (int32_t rc = FndCriteriaResults(find, table, &results, table, context))
        return rc;
    *strategy = kFndStrategyScan;
    return FndScanStart(find, nullptr, nullptr, execution, recordCallback, userData, sortArea, sortHandle, sortKey,
                        results, nullptr, nullptr, 0, 1, table, context);
}

KST_API int32_t FndExecMore(FindExecution *x, FndRecordCallback recordCallback, void *userData, int32_t *count,
                            uint32_t bufferSize, void *buffer, AJoin *) {
    const int32_t wanted = count ? *count : 0;
    if (count)
        *count = 0;
    if (!x)
        return kDbSyntax;
    if (!recordCallback)
        recordCallback = DefaultCallback;
    switch (x->kind) {
    case kFndExecFinished:
        return kDbNoMore;
    case kFndExecMade:
        return 0;
    case kFndExecList: {
        for (int32_t n = 0; n < kMoreAtOnce; ++n) {
            const uint8_t *id = nullptr;
            int32_t r = FndListNext(x->list, &id);
            if (r == kDbNoMore) {
                Release(x);
                return kDbNoMore;
            }
            if (r == 0 && x->sortArea) {
                const uint8_t *kept = id;
                r = recordCallback(id, &kept, userData);
                int32_t number = 0;
                if (r == 0)
                    r = AppendSort(x->sortArea, &number, kept);
            }
            if (r != 0) {
                Release(x);
                return r;
            }
        }
        return 0;
    }
    case kFndExecIndexRuns: {
        const int32_t rc = MoreIndexRuns(x, recordCallback, userData);
        if (rc != 0)
            Release(x);
        return rc;
    }
    case kFndExecDriver: {
        const int32_t rc = MoreDriver(x, recordCallback, userData, wanted, count, bufferSize, buffer);
        if (rc != 0)
            Release(x);
        return rc;
    }
    default:
        Release(x);
        return kDbSyntax;
    }
}

KST_API int32_t FndExecCount(void *, FindExecution *x, int32_t *count) {
    if (!count)
        return kDbSyntax;
    *count = -1;
    if (!x)
        return 0;
    // Grouped records (read mode 20) have no count: the table's record count
    // would not be theirs.
    if (x->count < 0 && x->table && (x->kind == kFndExecDriver || x->kind == kFndExecIndexRuns) &&
        x->readMode != kSearchRecordIds) {
        int32_t n = -1;
        const int32_t rc = x->kind == kFndExecDriver && x->readMode == kSearchSelection
                               ? XSearchCount(x->table, x->search, &n, 1)
                               : XRecordCount(x->table, &n, 1);
        if (rc != 0)
            return rc;
        x->count = n;
    }
    *count = x->count;
    return 0;
}

KST_API void FndResultFree(FindExecution *x) {
    if (!x)
        return;
    Release(x);
    delete x;
}

KST_API int32_t FndExecKind(const FindExecution *x) { return x ? x->kind : -1; }
