// Computing the summaries of a found set (see summary_compute.h).
#include "kestrane/find/summary_compute.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/find/record_cache.h"
#include "kestrane/find/summary_plan.h"
#include "kstrexpr/code.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
#include "zvsqry01/xapi.h"

namespace {

// A summary's accumulators (the expression library keeps every summary
// call's at offset 0 of its area; the largest takes 20 bytes).
constexpr uint32_t kWorkAreaBytes = 32;
// A result's room: at least a number, at most a short text (and its NUL).
constexpr uint32_t kResultRoomMin = 8, kResultRoomMax = 255;
constexpr uint32_t kValueBufferStep = 1024;
constexpr uint32_t kPositionStep = 256;
// Progress messages (kind 12: computing summaries) and gauge steps.
constexpr int32_t kGaugeSummaries = 12;
constexpr int32_t kScanGaugeEvery = 16, kAllGaugeEvery = 64;

} // namespace

// One summary field as every group slot holds it: its work area at offset,
// then the flag byte and resultRoom bytes of value.
struct SummaryFieldSlot {
    FieldID field;
    const CompiledExpressionRecord *formula;
    uint32_t offset;
    uint32_t resultRoom;
};

// The groups of one plan entry: slot 0 is the running slot of the open
// group, finished groups lie behind it; used is the offset of the slot the
// open group will close into. A value buffer or position block that cannot
// grow marks the entry failed: its summaries are null from then on.
struct SummaryEntryGroups {
    uint16_t entry = 0;
    uint16_t kind = 0;
    uint32_t key = 0;
    bool open = false;
    bool failed = false;
    uint8_t caseMode = 0; // text keys: 1 with case, 2 without
    uint32_t counted = 0; // count groups: records in the open group
    uint32_t used = 0;
    std::vector<uint8_t> values;
    std::vector<uint32_t> positions;
};

struct SummaryGroups {
    std::vector<SummaryFieldSlot> fields;
    uint32_t slotSize = 0;
    std::vector<SummaryEntryGroups> entries;
    int32_t lastPosition = -1; // the last record read
    bool done = false;         // every record read
    uint32_t recordsRead = 0;
};

namespace {

const HostServices &SummaryHost() { return JoinHooks().services; }

FindSortState *StateOf(AFoundSet *set) { return set ? FindSortStateOf(set, false) : nullptr; }

// Whether the computation can serve the entry: a group over the main
// table's records.
bool EntryComputable(const SummaryEntry &e, TableID main) {
    if (!e.use || e.table != main)
        return false;
    switch (e.kind) {
    case kGroupByTable:
        return uint16_t(e.key) == 0;
    case kGroupByField:
        return true;
    case kGroupEveryN:
        return uint16_t(e.key) > 0;
    default:
        return false;
    }
}

bool Grow(std::vector<uint8_t> &buffer, uint64_t needed) {
    if (needed > kPositionOffsetMask)
        return false;
    if (buffer.size() >= needed)
        return true;
    const uint64_t size = (needed + kValueBufferStep - 1) / kValueBufferStep * kValueBufferStep;
    try {
        buffer.resize(size_t(size), 0);
    } catch (...) {
        return false;
    }
    return true;
}

// The plan's level-0 summary fields, each with its slot layout. False when
// a slot would pass the offsets a position word holds.
bool LayOutFields(SummaryGroups &g, AJoin *join, const SummaryPlan &plan) {
    uint64_t offset = 0;
    for (const SummaryPlanField &f : plan.summaryFields) {
        if (f.level != 0)
            continue;
        const CompiledExpressionRecord *formula = JoinGetCalcFieldInfo(join, f.field);
        if (!formula || !formula->code)
            continue;
        const uint32_t room =
            std::clamp<uint32_t>(uint32_t(std::max(formula->resultSize, 0)), kResultRoomMin, kResultRoomMax) + 1;
        g.fields.push_back(SummaryFieldSlot{f.field, formula, uint32_t(offset), room});
        offset += kWorkAreaBytes + 1 + room;
        if (offset > kPositionOffsetMask / 4)
            return false;
    }
    g.slotSize = std::max<uint32_t>(uint32_t(offset), 1);
    return true;
}

SummaryGroups *GroupsOf(FindSortState *state) {
    if (!state || state->plan.Empty() || !state->set)
        return nullptr;
    if (state->summaryGroups)
        return state->summaryGroups;
    auto *g = new (std::nothrow) SummaryGroups;
    if (!g)
        return nullptr;
    try {
        if (!LayOutFields(*g, state->set->join, state->plan)) {
            delete g;
            return nullptr;
        }
        const SummaryPlan &plan = state->plan;
        for (size_t i = 1; i < plan.entries.size(); ++i)
            if (EntryComputable(plan.entries[i], state->set->mainTable)) {
                SummaryEntryGroups e;
                e.entry = uint16_t(i);
                e.kind = plan.entries[i].kind;
                e.key = plan.entries[i].key;
                e.used = g->slotSize;
                g->entries.push_back(std::move(e));
            }
    } catch (...) {
        delete g;
        return nullptr;
    }
    state->summaryGroups = g;
    return g;
}

SummaryEntryGroups *EntryOf(SummaryGroups *g, uint16_t entry) {
    if (!g)
        return nullptr;
    for (SummaryEntryGroups &e : g->entries)
        if (e.entry == entry)
            return &e;
    return nullptr;
}

// The position word of place position; null when the block cannot grow.
uint32_t *PositionWord(SummaryEntryGroups &e, int32_t position) {
    if (position < 0)
        return nullptr;
    const auto index = size_t(position);
    if (index >= e.positions.size()) {
        try {
            e.positions.resize((index / kPositionStep + 1) * kPositionStep, 0);
        } catch (...) {
            return nullptr;
        }
    }
    return &e.positions[index];
}

// Case mode of a text break field: the driver's for a table field, the
// formula's for a calculated one, else without case.
uint8_t CaseModeOf(AJoin *join, FieldID field) {
    const TableID table = FieldTable(field);
    if (table >= 1 && table <= kJoinMaxTables) {
        ATableDescriptor *t = JoinGetTable(join, table);
        int32_t flag = 0;
        if (t && t->handle && XGetCaseSensitivity(t->handle, &flag) == 0)
            return flag ? 1 : 2;
        return 2;
    }
    if (const CompiledExpressionRecord *calc = JoinGetCalcFieldInfo(join, field); calc && calc->code)
        return exprIsCaseSens(calc->code) == 1 ? 1 : 2;
    return 2;
}

FieldID RealField(AJoin *join, FieldID field) {
    if (FieldTable(field) == kTableAlias)
        if (const JoinAliasEntry *a = JoinGetAliasEntry(join, field))
            return a->realField;
    return field;
}

// A break field's value as bytes to compare (empty: null).
bool FieldBytes(AJoinRecord *record, FieldID field, bool text, uint32_t size, std::string *out) {
    const auto *v = static_cast<const char *>(GetRecordFieldValue(field, record));
    if (!v)
        return false;
    if (text)
        out->assign(v, strnlen(v, size ? size : kResultRoomMax));
    else
        out->assign(v, size);
    return true;
}

// Whether the field group of e ends between a and b: a null and a value
// differ, two nulls do not; texts compare in the entry's case mode, other
// values byte by byte over the field's size.
bool FieldGroupBreaks(SummaryEntryGroups &e, AJoinRecord *a, AJoinRecord *b) {
    AJoin *join = a->join;
    const FieldID field = RealField(join, FieldID(e.key));
    const uint16_t type = JoinGetFieldType(join, field);
    const bool text = type == kFieldText;
    uint32_t size = 0;
    if (FieldTable(field) == kTableCalc) {
        const CompiledExpressionRecord *calc = JoinGetCalcFieldInfo(join, field);
        size = calc ? uint32_t(std::max(calc->resultSize, 0)) : 0;
    } else if (const AFieldEntry *entry = JoinGetField(join, field)) {
        size = entry->valueSize;
    }
    std::string va, vb;
    const bool hasA = FieldBytes(a, field, text, size, &va);
    const bool hasB = FieldBytes(b, field, text, size, &vb);
    if (hasA != hasB)
        return true;
    if (!hasA)
        return false;
    if (!text)
        return va != vb;
    if (!e.caseMode)
        e.caseMode = CaseModeOf(join, field);
    return e.caseMode == 1 ? va != vb : lstrcmpiA(va.c_str(), vb.c_str()) != 0;
}

bool GroupBreaks(SummaryEntryGroups &e, AJoinRecord *a, AJoinRecord *b) {
    if (!b)
        return true;
    switch (e.kind) {
    case kGroupByField:
        return FieldGroupBreaks(e, a, b);
    case kGroupEveryN:
        return e.counted >= uint16_t(e.key);
    default:
        return false;
    }
}

uint8_t *WorkArea(SummaryEntryGroups &e, const SummaryFieldSlot &f) { return e.values.data() + f.offset; }

void OpenGroup(SummaryGroups &g, SummaryEntryGroups &e) {
    e.open = true;
    e.counted = 0;
    if (e.failed)
        return;
    for (const SummaryFieldSlot &f : g.fields) {
        std::memset(WorkArea(e, f), 0, kWorkAreaBytes);
        exprSumInit(f.formula->code, WorkArea(e, f));
    }
}

// Moves the open group's accumulators into its slot (its results not
// computed yet) and makes the next slot the one to close into.
void CloseGroup(SummaryGroups &g, SummaryEntryGroups &e) {
    e.open = false;
    if (e.failed)
        return;
    uint8_t *slot = e.values.data() + e.used;
    for (const SummaryFieldSlot &f : g.fields) {
        std::memcpy(slot + f.offset, WorkArea(e, f), kWorkAreaBytes);
        slot[f.offset + kWorkAreaBytes] = kSummaryResultNull;
    }
    e.used += g.slotSize;
}

// One record of the found set into every entry's group; next is the record
// after it (null at the end).
void AccumulateRecord(SummaryGroups &g, AJoinRecord *record, AJoinRecord *next) {
    for (SummaryEntryGroups &e : g.entries) {
        uint32_t flags = 0;
        if (!e.failed && !Grow(e.values, uint64_t(e.used) + 2ull * g.slotSize))
            e.failed = true;
        if (!e.open) {
            OpenGroup(g, e);
            flags |= kPositionOpens;
        }
        if (!e.failed)
            for (const SummaryFieldSlot &f : g.fields)
                AccumulateSummaryOnRecord(f.formula, record, WorkArea(e, f));
        ++e.counted;
        const bool breaks = GroupBreaks(e, record, next);
        if (breaks)
            flags |= kPositionCloses;
        if (uint32_t *word = PositionWord(e, record->position))
            *word = flags | (e.failed ? 0 : e.used);
        else
            e.failed = true;
        if (breaks)
            CloseGroup(g, e);
    }
}

// Whether the record at position still lies in an open group.
bool InOpenGroup(SummaryGroups &g, int32_t position) {
    for (SummaryEntryGroups &e : g.entries) {
        if (!e.open)
            continue;
        const uint32_t *word = PositionWord(e, position);
        if (word && (*word & kPositionOffsetMask) == e.used)
            return true;
    }
    return false;
}

// A work record placed on the found set's record at position; false when
// there is none (or it cannot be read).
bool PlaceAt(AJoinRecord *work, AFoundSet *set, int32_t position) {
    if (InitJoinRecord(work, set->join, kJoinRecordFull) != 0)
        return false;
    JoinRecordSetFoundSet(work, set);
    work->position = position;
    if (!FoundSetRecordId(set, position) || !FetchTablePart(work, set->mainTable))
        return false;
    const JoinRecordPartHead *p = JoinRecordPart(work, set->mainTable);
    return p && p->state == kPartLoaded;
}

// Reads the found set forward from the last record read. until: read while
// the place is not passed or lies in an open group (-1: to the end).
// gaugeEvery: step the progress gauge (0 none); skipChanged: leave out
// records added or changed since the find. 0, or kSummaryCancelled.
int32_t ReadForward(FindSortState *state, SummaryGroups &g, int32_t until, int32_t gaugeEvery, bool skipChanged) {
    AFoundSet *set = state->set;
    AJoinRecord *a = AllocJoinRecordFor(set->join, kJoinRecordFull);
    AJoinRecord *b = AllocJoinRecordFor(set->join, kJoinRecordFull);
    if (!a || !b) {
        FreeIfSet(a);
        FreeIfSet(b);
        return 0;
    }
    const uint16_t savedFlags = state->flags;
    state->flags |= kFindPlanRunning; // the records read are not pinned
    int32_t rc = 0;
    int32_t position = g.lastPosition + 1;
    bool haveA = PlaceAt(a, set, position);
    if (!haveA) {
        // Nothing (more) to read: every open group ends here.
        for (SummaryEntryGroups &e : g.entries)
            if (e.open)
                CloseGroup(g, e);
        g.done = true;
    }
    int32_t read = 0;
    while (haveA) {
        const bool haveB = PlaceAt(b, set, position + 1);
        const bool skip = skipChanged && GetChangedRecordKind(a, set->mainTable) != 0;
        if (!skip)
            AccumulateRecord(g, a, haveB ? b : nullptr);
        else if (!haveB)
            for (SummaryEntryGroups &e : g.entries)
                if (e.open)
                    CloseGroup(g, e);
        ++g.recordsRead;
        g.lastPosition = position;
        if (!haveB) {
            g.done = true;
            break;
        }
        ++read;
        if (gaugeEvery && read % gaugeEvery == 0 && SummaryHost().progressStep &&
            SummaryHost().progressStep(read) != 0) {
            rc = kSummaryCancelled;
            break;
        }
        std::swap(a, b);
        ++position;
        if (until >= 0 && position > until && !InOpenGroup(g, until))
            break;
    }
    state->flags = uint16_t((state->flags & ~kFindPlanRunning) | (savedFlags & kFindPlanRunning));
    FreeIfSet(a);
    FreeIfSet(b);
    return rc;
}

// The whole found set under the gauge; a cancel drops every summary.
int32_t ComputeWhole(AFoundSet *set, int32_t gaugeEvery, bool skipChanged) {
    FindSortState *state = StateOf(set);
    SummaryGroups *g = GroupsOf(state);
    if (!g || g->done)
        return 0;
    const HostServices &h = SummaryHost();
    if (h.progressBegin)
        h.progressBegin();
    if (h.progressMessage)
        h.progressMessage(kGaugeSummaries);
    int32_t count = FoundSetRecordCount(set);
    if (h.progressRange && count > 0)
        h.progressRange(count / gaugeEvery + 1);
    const int32_t rc = ReadForward(state, *g, -1, gaugeEvery, skipChanged);
    if (h.progressEnd)
        h.progressEnd();
    if (rc == kSummaryCancelled) {
        FreeSummaryGroups(state);
        ResetRecordCaches(set);
        return rc;
    }
    if (g->done)
        state->plan.levelsDone = state->plan.levelCount;
    return 0;
}

} // namespace

void ComputeSummaries(AJoinRecord *record) {
    if (!record || record->position < 0)
        return;
    FindSortState *state = StateOf(record->foundSet);
    SummaryGroups *g = GroupsOf(state);
    if (!g || g->entries.empty())
        return;
    const int32_t position = record->position;
    if (g->done || (position <= g->lastPosition && !InOpenGroup(*g, position)))
        return;
    ReadForward(state, *g, position, 0, false);
    if (g->done)
        state->plan.levelsDone = state->plan.levelCount;
}

int32_t ComputeAllSummaries(AFoundSet *set) { return ComputeWhole(set, kAllGaugeEvery, false); }

bool CanPrecomputeSummaries(AFoundSet *set) {
    FindSortState *state = StateOf(set);
    if (!state || state->plan.Empty() || (state->flags & kFindDriverSummaries))
        return false;
    AJoin *join = set->join;
    const TableID main = set->mainTable;
    // A field read by the pass must lie on the main table (a calculated
    // field or an alias counts by the tables its formula reads).
    auto onMain = [&](FieldID field) {
        field = RealField(join, field);
        if (FieldTable(field) != kTableCalc)
            return FieldTable(field) == main;
        const CompiledExpressionRecord *calc = JoinGetCalcFieldInfo(join, field);
        if (!calc || !calc->code)
            return false;
        bool only = true;
        auto visit = [](uint8_t *operands, void *context) -> int32_t {
            auto &c = *static_cast<std::pair<TableID, bool *> *>(context);
            const TableID t = FieldTable(FieldID(kst::LoadLE32(operands + 1)));
            if (t != c.first)
                *c.second = false;
            return 0;
        };
        std::pair<TableID, bool *> c{main, &only};
        exprFindFld(calc->code, visit, &c);
        return only;
    };
    for (size_t i = 1; i < state->plan.entries.size(); ++i) {
        const SummaryEntry &e = state->plan.entries[i];
        if (!EntryComputable(e, main))
            return false;
        if (e.kind == kGroupByField && !onMain(FieldID(e.key)))
            return false;
    }
    for (const SummaryPlanField &f : state->plan.summaryFields)
        if (f.level != 0 || !onMain(f.field))
            return false;
    return true;
}

int32_t ScanFoundSetForSummaries(AFoundSet *set) { return ComputeWhole(set, kScanGaugeEvery, true); }

uint32_t GetPositionWord(AFoundSet *set, uint16_t entry, int32_t position) {
    SummaryEntryGroups *e = EntryOf(GroupsOf(StateOf(set)), entry);
    if (!e || position < 0 || size_t(position) >= e->positions.size())
        return 0;
    return e->positions[size_t(position)];
}

const uint8_t *SummaryValueForEntry(AFoundSet *set, uint16_t entry, FieldID field, AJoinRecord *record) {
    if (!record)
        return nullptr;
    ComputeSummaries(record);
    SummaryGroups *g = GroupsOf(StateOf(set));
    SummaryEntryGroups *e = EntryOf(g, entry);
    if (!e || e->failed)
        return nullptr;
    const SummaryFieldSlot *f = nullptr;
    for (const SummaryFieldSlot &s : g->fields)
        if (s.field == field)
            f = &s;
    const uint32_t word = GetPositionWord(set, entry, record->position);
    const uint32_t offset = word & kPositionOffsetMask;
    if (!f || offset == 0 || offset >= e->used)
        return nullptr; // not computed, or its group is still open
    uint8_t *result = e->values.data() + offset + f->offset + kWorkAreaBytes;
    if (result[0] & kSummaryResultComputed)
        return result;
    uint8_t *area = e->values.data() + offset + f->offset;
    if (EvalSummaryResult(f->formula, record, area, result + 1, f->resultRoom))
        result[0] = kSummaryResultComputed;
    else
        result[0] = kSummaryResultNull | kSummaryResultComputed;
    return result;
}

const uint8_t *SummaryValueForRecord(FieldID field, AJoinRecord *record) {
    const uint16_t entry = FindFieldNodeForRecord(record);
    return entry ? SummaryValueForEntry(record->foundSet, entry, field, record) : nullptr;
}

int32_t NextGroupRecord(AJoinRecord *record, uint16_t entry) {
    AFoundSet *set = record ? record->foundSet : nullptr;
    FindSortState *state = StateOf(set);
    SummaryGroups *g = GroupsOf(state);
    if (!EntryOf(g, entry) || record->position < 0 || entry >= state->plan.entries.size())
        return 0;
    ComputeSummaries(record);
    const uint16_t use = state->plan.entries[entry].use;
    const uint32_t word = GetPositionWord(set, entry, record->position);
    // Trailing parts are drawn at a group's closing record, leading ones at
    // its opening record.
    const bool closing = (use & kSummaryUseTrailing) && !((use & kSummaryUseLeading) && (word & kPositionCloses));
    const uint32_t wanted = closing ? kPositionCloses : kPositionOpens;
    for (int32_t place = record->position + 1; FoundSetRecordId(set, place); ++place) {
        if (place > g->lastPosition) {
            if (g->done || ReadForward(state, *g, place, 0, false) != 0 || place > g->lastPosition)
                return 0;
        }
        if (GetPositionWord(set, entry, place) & wanted) {
            const int32_t distance = place - record->position;
            return MoveRecords(record, set->mainTable, distance) == distance ? 1 : 0;
        }
    }
    return 0;
}

bool NeedsSummaryPass(AFoundSet *set, int32_t rowIndex) {
    FindSortState *state = StateOf(set);
    if (!state || state->plan.Empty())
        return false;
    if (rowIndex >= 0)
        return true;
    for (size_t i = 1; i < state->plan.entries.size(); ++i) {
        const SummaryEntry &e = state->plan.entries[i];
        if (e.kind != kGroupByTable || uint16_t(e.key) == 0)
            return true;
    }
    return false;
}

void FreeSummaryGroups(FindSortState *state) {
    if (!state)
        return;
    delete state->summaryGroups;
    state->summaryGroups = nullptr;
    state->plan.levelsDone = 0;
    for (SummaryLevel &l : state->plan.levels) {
        l.lastPosition = -1;
        l.groupOpen = 0;
    }
}

uint32_t SummaryRecordsRead(AFoundSet *set) {
    FindSortState *state = StateOf(set);
    return state && state->summaryGroups ? state->summaryGroups->recordsRead : 0;
}
