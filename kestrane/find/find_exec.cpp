// Executing the find plan (see find_exec.h).
#include "kestrane/find/find_exec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/alias_groups.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_levels.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/xapi.h"

FoundSetRecord::~FoundSetRecord() {
    if (sortKey)
        exprDelS(sortKey);
}

bool FoundSetRecord::SetMoreToFetch(bool more) {
    if (!more && !tables.Find(mainTable))
        return true;
    try {
        TableFindState &t = tables[mainTable];
        t.flags = uint16_t(more ? t.flags | kTableMoreToFetch : t.flags & ~kTableMoreToFetch);
    } catch (...) {
        return false;
    }
    return true;
}

namespace {

// Progress messages of the gauge (strings 496-509 of the language module).
enum : int32_t {
    kGaugeFinding = 1,
    kGaugeSorting = 2,
    kGaugeDuplicates = 6,
    kGaugeOneOfEach = 11,
};

const HostServices &Host() { return JoinHooks().services; }

void GaugeMessage(int32_t kind) {
    if (Host().progressMessage)
        Host().progressMessage(kind);
}
// Whether the user cancelled (asked at every record).
bool Cancelled(int32_t done) { return Host().progressStep && Host().progressStep(done) != 0; }

// A composite record of the join that reads one main-table record at a
// time; its other parts are read through the links when a field asks.
class RecordReader {
  public:
    RecordReader(const FindPlanContext &context) : context_(context) {
        record_ = AllocJoinRecord(context.join, kJoinRecordFull);
        if (record_)
            record_->mainTable = context.mainTable;
    }
    ~RecordReader() { FreeIfSet(record_); }
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;
    bool Ok() const { return record_ != nullptr; }
    // 0, or the driver's status.
    int32_t Read(const uint8_t *id) {
        int32_t status = 0;
        if (!ReadRecordIntoPart(record_, id, context_.mainTable, kReadPlain, &status))
            return status ? status : kDbNotAvailable;
        return 0;
    }
    // The key's values for the record read last (valid until the next
    // evaluation): 0 and *value, or a status.
    int32_t Eval(const KeyExpression *key, uint8_t **value) {
        const int32_t size = exprSizeS(key);
        if (size <= 0)
            return kDbNotAvailable;
        try {
            value_.assign(static_cast<size_t>(size), 0);
        } catch (...) {
            return kDbNoMemory;
        }
        EvalKeyOnRecord(const_cast<KeyExpression *>(key), record_, value_.data(), 0);
        *value = value_.data();
        return 0;
    }

  private:
    const FindPlanContext &context_;
    AJoinRecord *record_ = nullptr;
    std::vector<uint8_t> value_;
};

// The key values of key for record id, read through reader.
int32_t KeyOf(RecordReader &reader, const KeyExpression *key, const uint8_t *id, std::vector<uint8_t> *value) {
    if (int32_t rc = reader.Read(id))
        return rc;
    uint8_t *bytes = nullptr;
    if (int32_t rc = reader.Eval(key, &bytes); rc != 0 || !bytes)
        return rc ? rc : kDbNotAvailable;
    try {
        value->assign(bytes, bytes + exprSizeS(key));
    } catch (...) {
        return kDbNoMemory;
    }
    return 0;
}

// Every record of the main table in its natural order.
int32_t LoadAllRecords(const FindPlanContext &context, FoundSetRecord *out) {
    AFoundSet *all = CreateFoundSet(context.join, context.mainTable);
    if (!all)
        return kDbNoMemory;
    int32_t rc = FoundSetLoadAll(all);
    if (rc == 0 && all->range)
        rc = FoundSetCopyIds(all, &out->ids);
    else if (rc == 0)
        out->ids.swap(all->recordIds);
    if (rc == 0)
        out->idSize = all->idSize;
    FreeFoundSet(all);
    return rc;
}

// The records of the current found set (all records when it lists none).
int32_t LoadCurrentRecords(const FindPlanContext &context, FoundSetRecord *out) {
    AFoundSet *set = context.foundSet;
    if (!set || set->mainTable != context.mainTable)
        return LoadAllRecords(context, out);
    if (!set->listed)
        if (int32_t rc = FoundSetLoadAll(set))
            return rc;
    if (int32_t rc = FoundSetCopyIds(set, &out->ids))
        return rc;
    out->idSize = set->idSize;
    return 0;
}

// The records of a sort work area into out (the area closed and freed).
int32_t TakeSortArea(int32_t area, uint32_t idSize, FoundSetRecord *out) {
    int32_t rc = 0;
    const int32_t count = dsortCount(area);
    std::vector<uint8_t> ids, buffer;
    const SortWorkArea *a = GetsortStruct() ? GetsortStruct() + (area - 1) : nullptr;
    const uint32_t recordSize = a ? static_cast<uint32_t>(a->recordSize) : idSize;
    try {
        buffer.resize(std::max(recordSize, idSize));
        ids.reserve(static_cast<size_t>(count) * idSize);
        for (int32_t i = 1; i <= count && rc == 0; ++i) {
            rc = ReadSort(area, i, buffer.data());
            if (rc == 0)
                ids.insert(ids.end(), buffer.begin(), buffer.begin() + idSize);
        }
    } catch (...) {
        rc = kDbNoMemory;
    }
    CloseSort(area);
    dsortFree(area);
    if (rc == 0) {
        out->ids.swap(ids);
        out->idSize = idSize;
    }
    return rc;
}

// Runs a compiled find over the main table into out: the engine hands the
// records it finds at once to FindRecordCallback, and those it still holds
// are fetched a batch at a time (the user may cancel between two batches).
// *resultCount: the records handed over.
int32_t RunFind(const FindPlanContext &context, uint8_t *compiledFind, FoundSetRecord *out, int32_t *resultCount) {
    ATableDescriptor *t = JoinGetTable(context.join, context.mainTable);
    if (!t || !t->handle)
        return kDbNotAvailable;
    uint32_t idSize = 0;
    if (XRecIdSize(t->handle, &idSize) != 0 || idSize == 0 || idSize > kJoinRecordIdRoom)
        return kDbNotAvailable;
    *resultCount = 0;
    FindRecordContext records;
    records.table = context.mainTable;
    records.idSize = idSize;
    records.resultCount = resultCount;
    FindExecution *execution = nullptr;
    int32_t area = 0;
    GaugeMessage(kGaugeFinding);
    int32_t strategy = -1;
    int32_t rc = FndExecStart(&compiledFind, &execution, FindRecordCallback, &records, 1, &area, nullptr, nullptr,
                              nullptr, &strategy, context.mainTable, context.join);
    if (rc == 0)
        out->strategy = strategy;
    out->idSize = idSize;
    if (rc == 0 && execution && FndExecKind(execution) != kFndExecFinished && FndExecKind(execution) != kFndExecMade &&
        !out->SetMoreToFetch(true))
        rc = kFindStatusNoMemory;
    while (rc == 0 && out->MoreToFetch()) {
        int32_t count = 0;
        rc = FndExecMore(execution, FindRecordCallback, &records, &count, 0, nullptr, context.join);
        const bool ended = rc > 0; // the engine holds no more
        if (ended)
            rc = 0;
        // The gauge hears of every batch; a cancel after the last changes
        // nothing.
        if (rc == 0 && Cancelled(records.tableCount) && !ended)
            rc = kFindStatusCancelled;
        if (ended)
            break;
    }
    FndResultFree(execution);
    if (rc != 0) {
        out->SetMoreToFetch(false);
        if (area > 0) {
            CloseSort(area);
            dsortFree(area);
        }
        return rc;
    }
    if (area <= 0) {
        out->SetMoreToFetch(false);
        out->ids.clear();
        return 0;
    }
    return FinishTableResults(out, area);
}

// The sort's record feed: each record of the list with its key.
struct SortFeed {
    const FoundSetRecord *records;
    const KeyExpression *key;
    RecordReader *reader;
    int32_t next = 0;
    int32_t status = 0;
};
int32_t SortFeedCallback(void *data, const uint8_t **key, const uint8_t **record) {
    auto *f = static_cast<SortFeed *>(data);
    if (f->next >= f->records->Count())
        return kDbNoMore;
    const uint8_t *id = f->records->Id(f->next++);
    IncrementSortPassCounter();
    if (Cancelled(f->next))
        return f->status = kFindStatusCancelled;
    if (int32_t rc = f->reader->Read(id))
        return f->status = rc;
    uint8_t *value = nullptr;
    if (int32_t rc = f->reader->Eval(f->key, &value); rc != 0 || !value)
        return f->status = rc ? rc : kDbNotAvailable;
    *key = value;
    *record = id;
    return 0;
}

// The fast feed: the key names only stored fields of the main table, so
// each record's key is taken from its record buffer as the driver hands it
// out, a batch of records a read (records next to one another in the file
// come in one read), with no composite record, record cache or related
// tables between.
constexpr int32_t kSortReadBatch = 256;

struct KeyFieldCheck {
    TableID mainTable;
    bool onlyMain = true;
};
int32_t CheckKeyField(uint8_t *operands, void *data) {
    auto *c = static_cast<KeyFieldCheck *>(data);
    // A field operand: its opcode, then the field's ID.
    if (FieldTable(FieldID(kst::LoadLE32(operands + 1))) != c->mainTable)
        c->onlyMain = false;
    return 0;
}

// Whether key names stored fields of the main table and nothing else.
bool KeyReadsMainTableOnly(const FindPlanContext &context, const KeyExpression *key) {
    KeyFieldCheck check{context.mainTable};
    if (exprFindFldS(const_cast<KeyExpression *>(key), CheckKeyField, &check) != 0)
        return false;
    return check.onlyMain;
}

// Whether out holds every record of the found set's range in its order
// (record numbers 1, 2, ...): the whole table in natural order.
bool IsWholeRange(const FindPlanContext &context, const FoundSetRecord &out) {
    const AFoundSet *set = context.foundSet;
    if (!set || !set->range || set->mainTable != context.mainTable || out.idSize != 4 ||
        out.Count() != FoundSetRecordCount(set))
        return false;
    for (int32_t i = 0; i < out.Count(); ++i)
        if (kst::LoadLE32(out.Id(i)) != static_cast<uint32_t>(i) + 1)
            return false;
    return true;
}

// The whole table sorted by the find engine itself (FndExecStart without a
// find): it reads the records directly, converting only the key's fields,
// or walks an index of the key's field when the table has one; records of
// equal keys stay in their order. Only the record IDs come back.
int32_t EngineSortAll(const FindPlanContext &context, const KeyExpression *key, FoundSetRecord *out) {
    const ATableDescriptor *t = JoinGetTable(context.join, context.mainTable);
    FindExecution *x = nullptr;
    int32_t area = 0, strategy = -1;
    int32_t rc = FndExecStart(nullptr, &x, nullptr, nullptr, 1, &area, key, nullptr, nullptr, &strategy,
                              context.mainTable, context.join);
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(size_t(t->handle->recordSize) * 64);
    } catch (...) {
        rc = rc ? rc : kDbNoMemory;
    }
    while (rc == 0 && x && FndExecKind(x) != kFndExecFinished) {
        int32_t count = 64;
        const int32_t more =
            FndExecMore(x, nullptr, nullptr, &count, static_cast<uint32_t>(buffer.size()), buffer.data(), context.join);
        if (more < 0)
            rc = more;
        if (more != 0)
            break;
        if (Cancelled(0))
            rc = kFindStatusCancelled;
    }
    FndResultFree(x);
    if (rc != 0) {
        if (area > 0) {
            CloseSort(area);
            dsortFree(area);
        }
        return rc;
    }
    if (area <= 0 || dsortCount(area) != out->Count()) {
        if (area > 0) {
            CloseSort(area);
            dsortFree(area);
        }
        return kDbNotAvailable;
    }
    return TakeSortArea(area, out->idSize, out);
}

struct BatchSortFeed {
    const FoundSetRecord *records = nullptr;
    KeyExpression *key = nullptr;
    AJoin *join = nullptr;
    TableHandle *handle = nullptr;
    std::vector<uint8_t> buffers; // the batch's record buffers
    std::vector<uint8_t> value;   // the key of the record handed out last
    int32_t next = 0;             // the next record of records to hand out
    int32_t batchEnd = 0;         // records before it are in buffers
    size_t at = 0;                // the next record buffer of the batch
    int32_t status = 0;
};

int32_t BatchSortFeedCallback(void *data, const uint8_t **key, const uint8_t **record) {
    auto *f = static_cast<BatchSortFeed *>(data);
    if (f->next >= f->records->Count())
        return kDbNoMore;
    if (f->next == f->batchEnd) {
        int32_t count = std::min(kSortReadBatch, f->records->Count() - f->next);
        const int32_t wanted = count;
        CountFoundSetDriverReads(uint64_t(count));
        const int32_t rc = XReadRecord(f->handle, &count, f->records->Id(f->next),
                                       static_cast<uint32_t>(f->buffers.size()), f->buffers.data(), 0);
        if (rc != 0)
            return f->status = rc;
        if (count != wanted)
            return f->status = kDbNotAvailable;
        f->batchEnd = f->next + count;
        f->at = 0;
    }
    if (Cancelled(f->next + 1))
        return f->status = kFindStatusCancelled;
    IncrementSortPassCounter();
    uint8_t *buffer = f->buffers.data() + f->at;
    const uint32_t used = f->at + 4 <= f->buffers.size() ? kst::LoadLE32(buffer) : 0;
    if (used < 4 || f->at + used > f->buffers.size())
        return f->status = kDbSyntax;
    f->at += used;
    std::fill(f->value.begin(), f->value.end(), uint8_t(0));
    EvalKeyOnTableRecord(f->key, buffer, 0, f->join, 0, f->value.data(), 0); // fields as the join names them
    *key = f->value.data();
    *record = f->records->Id(f->next++);
    return 0;
}

// Key values of every record of out, in its order.
int32_t EvalAllKeys(const KeyExpression *key, const FoundSetRecord &records, RecordReader &reader,
                    std::vector<std::vector<uint8_t>> *values) {
    try {
        values->resize(static_cast<size_t>(records.Count()));
    } catch (...) {
        return kDbNoMemory;
    }
    for (int32_t i = 0; i < records.Count(); ++i) {
        if (Cancelled(i + 1))
            return kFindStatusCancelled;
        if (int32_t rc = KeyOf(reader, key, records.Id(i), &(*values)[static_cast<size_t>(i)]))
            return rc;
    }
    return 0;
}

// Keeps the records of out whose flags are set, in order (and their key
// values when given).
int32_t KeepRecords(FoundSetRecord *out, const std::vector<bool> &keep,
                    std::vector<std::vector<uint8_t>> *values = nullptr) {
    std::vector<uint8_t> ids;
    std::vector<std::vector<uint8_t>> kept;
    try {
        for (int32_t i = 0; i < out->Count(); ++i)
            if (keep[static_cast<size_t>(i)]) {
                ids.insert(ids.end(), out->Id(i), out->Id(i) + out->idSize);
                if (values)
                    kept.push_back(std::move((*values)[static_cast<size_t>(i)]));
            }
    } catch (...) {
        return kDbNoMemory;
    }
    out->ids.swap(ids);
    if (values)
        values->swap(kept);
    return 0;
}

} // namespace

int32_t FindRecordCallback(const uint8_t *recordRef, const uint8_t **key, void *context) {
    auto *c = static_cast<FindRecordContext *>(context);
    *key = recordRef;
    try {
        c->workRecord.resize(size_t(c->idSize) + 1);
    } catch (...) {
        return kDbNoMemory;
    }
    c->workRecord[0] = 1;
    std::memcpy(c->workRecord.data() + 1, recordRef, c->idSize);
    if (c->resultCount)
        ++*c->resultCount;
    ++c->tableCount;
    return 0;
}

int32_t FinishTableResults(FoundSetRecord *out, int32_t sortArea) {
    out->SetMoreToFetch(false);
    return TakeSortArea(sortArea, out->idSize, out);
}

int32_t AppendFoundRecord(const uint8_t *, uint32_t) {
    // The step context belongs to a record source that hands records to a
    // running step; none installs one yet.
    return -1;
}

int32_t EvalKeyOnFoundRecord(const FindPlanContext &context, const KeyExpression *key, const uint8_t *id,
                             std::vector<uint8_t> *value) {
    RecordReader reader(context);
    return reader.Ok() ? KeyOf(reader, key, id, value) : kDbNoMemory;
}

int32_t SortFoundRecords(const FindPlanContext &context, const KeyExpression *key, FoundSetRecord *out) {
    if (!key || out->Count() == 0)
        return 0;
    const ATableDescriptor *main = JoinGetTable(context.join, context.mainTable);
    if (main && main->handle && main->handle->recordIdSize == out->idSize && exprSizeS(key) > 0 &&
        KeyReadsMainTableOnly(context, key)) {
        if (IsWholeRange(context, *out)) {
            GaugeMessage(kGaugeSorting);
            ResetSortPassCounter();
            const int32_t rc = EngineSortAll(context, key, out);
            if (rc != kDbNotAvailable)
                return rc;
            // The engine would not: the records are read as below.
        }
        BatchSortFeed feed;
        feed.records = out;
        feed.key = const_cast<KeyExpression *>(key);
        feed.join = context.join;
        feed.handle = main->handle;
        try {
            feed.buffers.resize(size_t(main->handle->recordSize) * kSortReadBatch);
            feed.value.assign(size_t(exprSizeS(key)), 0);
        } catch (...) {
            return kDbNoMemory;
        }
        GaugeMessage(kGaugeSorting);
        ResetSortPassCounter();
        int32_t area = 0;
        int32_t rc =
            Sort(BatchSortFeedCallback, &feed, 0, exprSizeS(key), static_cast<int32_t>(out->idSize), &area, key);
        if (feed.status != 0 && feed.status != kDbNoMore)
            rc = feed.status;
        if (rc != 0)
            return rc;
        return TakeSortArea(area, out->idSize, out);
    }
    RecordReader reader(context);
    if (!reader.Ok())
        return kDbNoMemory;
    GaugeMessage(kGaugeSorting);
    ResetSortPassCounter();
    SortFeed feed{out, key, &reader};
    int32_t area = 0;
    int32_t rc = Sort(SortFeedCallback, &feed, 0, exprSizeS(key), static_cast<int32_t>(out->idSize), &area, key);
    if (feed.status != 0 && feed.status != kDbNoMore)
        rc = feed.status; // the feed's own status, not the engine's reading of it
    if (rc != 0)
        return rc;
    return TakeSortArea(area, out->idSize, out);
}

int32_t ExecuteFindStep(const FindPlanContext &context, FindPlanStep *step, bool continuing, FoundSetRecord *out) {
    int32_t rc = 0;
    if (step->table != context.mainTable) {
        // A sort of a related table's rows: the found set keeps its key
        // and orders the rows as they are read.
        if (!continuing)
            rc = (step->flags & kStepFromCurrent) ? LoadCurrentRecords(context, out) : LoadAllRecords(context, out);
        if (rc == 0 && step->key) {
            KeyExpression *&slot = out->tables[step->table].key;
            if (slot)
                exprDelS(slot);
            slot = std::exchange(step->key, nullptr);
        }
        step->status = rc;
        step->resultCount = rc == 0 ? out->Count() : 0;
        return rc;
    }
    if (step->flags & kStepSummary) {
        // Over the summaries of the records found so far.
        if (!continuing)
            rc = LoadCurrentRecords(context, out);
        if (rc == 0 && step->compiledFind)
            rc = FilterBySummaryLevel(context, step->compiledFind, step->summaryField, out);
        else if (rc == 0 && step->key)
            rc = SortGroupsBySummaries(context, step->key, out);
        step->status = rc;
        step->resultCount = rc == 0 ? out->Count() : 0;
        return rc;
    }
    if (continuing) {
        // the records of the steps before
    } else if (step->flags & kStepFromCurrent) {
        rc = LoadCurrentRecords(context, out);
    } else if (step->compiledFind) {
        rc = RunFind(context, step->compiledFind, out, &step->resultCount);
    } else {
        rc = LoadAllRecords(context, out);
    }
    if (rc == 0 && continuing && step->compiledFind) {
        // A later level's find narrows the records found so far.
        FoundSetRecord found;
        int32_t foundCount = 0;
        rc = RunFind(context, step->compiledFind, &found, &foundCount);
        if (rc == 0) {
            // One look-up per record kept so far, not a pass over the
            // records found for each of them.
            const auto idOf = [](const FoundSetRecord &set, int32_t i) {
                return std::string(reinterpret_cast<const char *>(set.Id(i)), set.idSize);
            };
            std::unordered_set<std::string> foundIds;
            foundIds.reserve(static_cast<size_t>(found.Count()));
            for (int32_t j = 0; j < found.Count(); ++j)
                foundIds.insert(idOf(found, j));
            std::vector<bool> keep(static_cast<size_t>(out->Count()));
            for (int32_t i = 0; i < out->Count(); ++i)
                keep[size_t(i)] = foundIds.count(idOf(*out, i)) != 0;
            rc = KeepRecords(out, keep);
        }
    }
    if (rc == 0 && step->key)
        rc = SortFoundRecords(context, step->key, out);
    step->status = rc;
    step->resultCount = rc == 0 ? out->Count() : 0;
    return rc;
}

int32_t TopNPass(const FindPlanContext &context, FindPlanStep *step, FoundSetRecord *out,
                 std::vector<std::vector<uint8_t>> *values) {
    const int32_t count = out->Count();
    int32_t n = step->topNValue;
    if (step->topNKind == kTopPercent)
        n = std::max<int32_t>(1, static_cast<int32_t>(int64_t(count) * step->topNValue / 100));
    const bool changed = context.foundSet && ChangedRecordCount(context.foundSet) > 0;
    if ((n >= count && !changed) || !step->key)
        return 0;
    RecordReader reader(context);
    if (!reader.Ok())
        return kDbNoMemory;
    std::vector<bool> keep(static_cast<size_t>(count));
    std::vector<uint8_t> last, group, previousGroup;
    int32_t taken = 0;
    // Per group (the records come in their groups' order): the count starts
    // again where a group starts; a group whose n records and their ties
    // are taken is full until the next one.
    const KeyExpression *groups = values ? nullptr : step->groupKey;
    bool full = false;
    for (int32_t i = 0; i < count; ++i) {
        if (Cancelled(i + 1))
            return kFindStatusCancelled;
        if (groups) {
            if (int32_t rc = KeyOf(reader, groups, out->Id(i), &group))
                return rc;
            if (i == 0 || exprCmpValS(group.data(), previousGroup.data(), groups) != 0) {
                taken = 0;
                full = false;
                previousGroup.swap(group);
            }
        }
        if (full)
            continue;
        // A record changed since the found set was made was filtered when it
        // was changed: counted here it would count twice.
        if (context.foundSet && ChangedRecordKindOfId(context.foundSet, out->Id(i), out->idSize) == kRecordChanged)
            continue;
        auto valueOf = [&](std::vector<uint8_t> *value) {
            if (values) {
                *value = (*values)[size_t(i)];
                return 0;
            }
            return KeyOf(reader, step->key, out->Id(i), value);
        };
        if (taken < n) {
            keep[size_t(i)] = true;
            if (++taken == n) {
                if (int32_t rc = valueOf(&last))
                    return rc;
            }
            continue;
        }
        // Records that tie with the n-th record are taken as well.
        std::vector<uint8_t> value;
        if (int32_t rc = valueOf(&value))
            return rc;
        if (n == 0 || exprCmpValS(value.data(), last.data(), step->key) != 0) {
            if (!groups)
                break;
            full = true;
            continue;
        }
        keep[size_t(i)] = true;
    }
    if (int32_t rc = KeepRecords(out, keep, values))
        return rc;
    step->resultCount = out->Count();
    return 0;
}

int32_t DuplicatesPass(const FindPlanContext &context, FindPlanStep *step, FoundSetRecord *out) {
    if (!step->key)
        return 0;
    GaugeMessage(step->duplicatesKind == kDuplicatesFirstOnly ? kGaugeOneOfEach : kGaugeDuplicates);
    RecordReader reader(context);
    if (!reader.Ok())
        return kDbNoMemory;
    std::vector<std::vector<uint8_t>> values;
    if (int32_t rc = EvalAllKeys(step->key, *out, reader, &values))
        return rc;
    const int32_t count = out->Count();
    std::vector<bool> keep(static_cast<size_t>(count));
    auto equal = [&](int32_t a, int32_t b) {
        return exprCmpValS(values[size_t(a)].data(), values[size_t(b)].data(), step->key) == 0;
    };
    for (int32_t i = 0; i < count; ++i) {
        const bool sameAsPrevious = i > 0 && equal(i, i - 1);
        switch (step->duplicatesKind) {
        case kDuplicatesFirstOnly:
            keep[size_t(i)] = !sameAsPrevious;
            break;
        case kDuplicatesAllButFirst:
            keep[size_t(i)] = sameAsPrevious;
            break;
        default: // every record of a value that occurs more than once
            keep[size_t(i)] = sameAsPrevious || (i + 1 < count && equal(i, i + 1));
            break;
        }
    }
    if (int32_t rc = KeepRecords(out, keep))
        return rc;
    step->resultCount = out->Count();
    return 0;
}

int32_t ExecuteFindPlan(const FindPlanContext &context, FindPlanStep *plan, FoundSetRecord *out) {
    // Key parts cut for one table ask which fields this plan can order.
    const ScopedReachableContext reachable(context);
    out->mainTable = context.mainTable;
    const HostServices &h = Host();
    if (h.progressBegin)
        h.progressBegin();
    int32_t rc = 0;
    bool continuing = false;
    for (FindPlanStep *step = plan; step && rc == 0; step = step->next) {
        rc = ExecuteFindStep(context, step, continuing, out);
        if (rc == 0 && out->Count() > 0) {
            // A key over a summary's alias is read in the alias's groups.
            std::vector<std::vector<uint8_t>> grouped;
            if (step->topNKind)
                rc = OrderByAliasGroups(context, step->key, out, &grouped);
            if (rc == 0 && step->topNKind)
                rc = TopNPass(context, step, out, grouped.empty() ? nullptr : &grouped);
            if (rc == 0 && step->duplicatesKind)
                rc = DuplicatesPass(context, step, out);
        }
        if (rc == 0 && out->Count() == 0)
            rc = kFindStatusNothingFound;
        continuing = true;
    }
    if (h.progressEnd)
        h.progressEnd();
    return rc;
}

int32_t OrderRelatedRecords(AJoinRecord *record, TableID table, std::vector<uint8_t> *ids, uint32_t idSize) {
    const FindSortState *state = record ? FindSortStateOf(record->foundSet, false) : nullptr;
    const TableFindState *t = state ? state->tables.Find(table) : nullptr;
    KeyExpression *key = t ? t->key : nullptr;
    const size_t count = idSize ? ids->size() / idSize : 0;
    if (!key || count < 2)
        return 0;
    // A work copy of the record reads each related record in turn (its
    // rows above stay where they are for the parts reading them).
    AJoinRecord *work = AllocJoinRecord(record->join, kJoinRecordFull);
    if (!work)
        return kDbNoMemory;
    work->foundSet = nullptr;
    CopyJoinRecordBody(work, record);
    const auto size = size_t(exprSizeS(key));
    std::vector<std::vector<uint8_t>> values;
    std::vector<size_t> order;
    int32_t rc = 0;
    try {
        values.assign(count, std::vector<uint8_t>(size));
        order.resize(count);
    } catch (...) {
        rc = kDbNoMemory;
    }
    for (size_t i = 0; rc == 0 && i < count; ++i) {
        order[i] = i;
        int32_t status = 0;
        if (!ReadRecordIntoPart(work, ids->data() + i * idSize, table, kReadPlain, &status))
            rc = status ? status : kDbNotAvailable;
        else
            EvalKeyOnRecord(key, work, values[i].data(), 0);
    }
    FreeIfSet(work);
    if (rc != 0)
        return rc;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return exprCmpValS(values[a].data(), values[b].data(), key) < 0; });
    std::vector<uint8_t> sorted(ids->size());
    for (size_t i = 0; i < count; ++i)
        std::memcpy(sorted.data() + i * idSize, ids->data() + order[i] * idSize, idSize);
    ids->swap(sorted);
    return 0;
}

void SetFoundSetRelatedKeys(AFoundSet *set, TableFindStates *keys) {
    FindSortState *state = FindSortStateOf(set, keys != nullptr);
    if (!state)
        return;
    TableFindStates none;
    try {
        state->tables.TakeKeys(keys ? *keys : none);
    } catch (...) {
        // No room for the new tables' states: the rows keep their index order.
        for (TableFindState &t : state->tables.tables)
            if (t.key) {
                exprDelS(t.key);
                t.key = nullptr;
            }
    }
}
