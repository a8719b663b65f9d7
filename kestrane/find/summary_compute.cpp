// Computing the summaries of a found set (see summary_compute.h).
#include "kestrane/find/summary_compute.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/driver_summaries.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/group_tables.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/find/record_cache.h"
#include "kestrane/find/sort_fields.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/summary_scan.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docclose.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrexpr/code.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
#include "platform/kernel/locked_block.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "zvsqry01/xapi.h"

namespace {

// The summaries went with a cancel: a form, or any view in design, is
// asked to draw again (the redraw command, posted to the view window).
void AskViewRedrawAfterCancel() {
    const ViewData *v = View();
    const DocumentData *d = Doc();
    const HWND window = AppState().currentViewWindow;
    if (window && v && d && ((v->viewFlags & kViewKindForm) || (d->modeWord & kModeDesign)))
        PostMessageA(window, WM_COMMAND, IDM_VIEW_REDRAW, 0);
}

// Suspends the painting of the current view's document while its
// summaries are read under the gauge (whose message pump would otherwise
// draw records, and so read them, in the middle of the reading), unless it
// is suspended already. The window to resume afterwards, or none.
HWND SuspendViewRedraw() {
    const HWND window = AppState().currentViewWindow;
    const HGLOBAL handle = GetWindowDocumentData(window);
    if (!handle)
        return HWND();
    {
        kst::Locked<DocumentData> d(handle);
        if (!d || (d->displayFlags & kDisplayRedrawSuspended))
            return HWND();
    }
    return EnableDocumentRedraw(window, 0) ? window : HWND();
}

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

// A row of a group table: its break key and a group slot.
struct SummaryGroupRow {
    BreakKey key;
    std::vector<uint8_t> slot;
};

// The summary node of one plan entry: its groups at one level. Slot 0 of
// the value buffer is the running slot of the open group, finished groups
// lie behind it; used is the offset of the slot the open group will close
// into (NextGroupSlot). A value buffer or position block that cannot grow
// marks the node failed: its summaries are null from then on.
struct SummaryNode {
    uint16_t entry = 0;
    BreakList *breakList = nullptr; // the plan's: rows by its key
    std::vector<SummaryGroupRow> rows;
    // Per break field, the values the rows hold (the crosstab's headers).
    std::vector<DistinctValues> foundValues;
    // Nested headers: per axis (0 rows, 1 columns) the combinations of the
    // axis's fields the rows hold; made again after a row is added.
    SortedBreakKeys foundKeys[2];
    bool rowsFailed = false; // a row could not be made: the table is incomplete
    uint16_t kind = 0;
    uint32_t key = 0;
    bool open = false;
    bool failed = false;
    uint8_t caseMode = 0; // text keys: 1 with case, 2 without
    // The record being added: it opened the group (kPositionOpens), the
    // group ends with it.
    uint32_t opening = 0;
    bool breaks = false;
    uint32_t counted = 0; // count groups: records in the open group
    uint32_t used = 0;
    std::vector<uint8_t> values;
    std::vector<uint32_t> positions;
};

// The groups of one summary level: the fields of that level accumulated in
// every entry's groups. Level 0 is read lazily; a higher level (summaries
// of summaries: each record adds the values of the lower-level summaries
// it reads) in one pass over the whole found set once the levels below are
// complete.
struct SummaryGroups {
    int32_t level = 0;
    std::vector<SummaryFieldSlot> fields;
    uint32_t slotSize = 0;
    std::vector<SummaryNode> entries;
    int32_t lastPosition = -1; // the last record read
    bool done = false;         // every record read
    bool driverAsked = false;  // level 0: the driver's grouped rows were tried
    uint32_t recordsRead = 0;
    std::unique_ptr<SummaryGroups> upper; // the next level, once asked for
};

namespace {

// While it lives, the records the summary computation reads through the
// record cache are not pinned (the found-set walk would otherwise keep
// every record it passed); the flag is put back as it was.
class UnpinnedReads {
  public:
    explicit UnpinnedReads(FindSortState *state) : state_(state), saved_(state->flags) {
        state_->flags |= kFindPlanRunning;
    }
    ~UnpinnedReads() { state_->flags = uint16_t((state_->flags & ~kFindPlanRunning) | (saved_ & kFindPlanRunning)); }
    UnpinnedReads(const UnpinnedReads &) = delete;
    UnpinnedReads &operator=(const UnpinnedReads &) = delete;

  private:
    FindSortState *state_;
    uint16_t saved_;
};

void AccumulateRecordIntoGroups(SummaryGroups &g, SummaryNode &e, AJoinRecord *record);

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

bool EnsureValueBuffer(std::vector<uint8_t> &buffer, uint64_t needed) {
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

// The plan's summary fields of g's level, each with its slot layout. False
// when a slot would pass the offsets a position word holds.
bool AttachSummaryFields(SummaryGroups &g, AJoin *join, const SummaryPlan &plan) {
    uint64_t offset = 0;
    for (const SummaryPlanField &f : plan.summaryFields) {
        if (f.level != g.level)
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
    g.slotSize = uint32_t(offset);
    return true;
}

// Every node's record size: the fields' room rounded up to a power of two
// (at least 1), the running slot and two finished groups' room reserved
// in its value buffer. False short of memory.
bool SizeSummaryBuffers(SummaryGroups &g) {
    uint32_t size = 1;
    while (size < g.slotSize)
        size <<= 1;
    g.slotSize = size;
    for (SummaryNode &e : g.entries) {
        e.used = size;
        if (!EnsureValueBuffer(e.values, 3ull * size))
            return false;
    }
    return true;
}

// New groups of a level for every entry the computation serves; null
// short of memory or when a slot would not fit.
SummaryGroups *BuildSummaryNodes(FindSortState *state, int32_t level) {
    auto *g = new (std::nothrow) SummaryGroups;
    if (!g)
        return nullptr;
    g->level = level;
    try {
        if (!AttachSummaryFields(*g, state->set->join, state->plan)) {
            delete g;
            return nullptr;
        }
        const SummaryPlan &plan = state->plan;
        for (size_t i = 1; i < plan.entries.size(); ++i)
            if (EntryComputable(plan.entries[i], state->set->mainTable)) {
                SummaryNode e;
                e.entry = uint16_t(i);
                e.kind = plan.entries[i].kind;
                e.breakList = level == 0 ? plan.entries[i].breakList : nullptr;
                if (e.breakList)
                    e.foundValues.resize(e.breakList->fields.size());
                e.key = plan.entries[i].key;
                g->entries.push_back(std::move(e));
            }
    } catch (...) {
        delete g;
        return nullptr;
    }
    if (!SizeSummaryBuffers(*g)) {
        delete g;
        return nullptr;
    }
    return g;
}

SummaryGroups *GroupsOf(FindSortState *state) {
    if (!state || state->plan.Empty() || !state->set)
        return nullptr;
    if (!state->summaryGroups)
        state->summaryGroups = BuildSummaryNodes(state, 0);
    return state->summaryGroups;
}

SummaryNode *EntryOf(SummaryGroups *g, uint16_t entry) {
    if (!g)
        return nullptr;
    for (SummaryNode &e : g->entries)
        if (e.entry == entry)
            return &e;
    return nullptr;
}

// Grows e's position block (a step of words at a time) to hold needed
// words; false when it cannot grow.
bool GrowPositionBlock(SummaryNode &e, size_t needed) {
    if (needed <= e.positions.size())
        return true;
    try {
        e.positions.resize(((needed - 1) / kPositionStep + 1) * kPositionStep, 0);
    } catch (...) {
        return false;
    }
    return true;
}

// Writes the position word of place position; false when the block cannot
// grow to hold it.
bool SetPositionWord(SummaryNode &e, int32_t position, uint32_t word) {
    if (position < 0 || !GrowPositionBlock(e, size_t(position) + 1))
        return false;
    e.positions[size_t(position)] = word;
    return true;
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

// ---------------------------------------------------------------------------
// Break values.

// The bytes of a field's value: a calculated field's result size, else
// the size its entry gives.
uint32_t FieldValueBytes(AJoin *join, FieldID field) {
    if (FieldTable(field) == kTableCalc) {
        const CompiledExpressionRecord *calc = JoinGetCalcFieldInfo(join, field);
        return calc ? uint32_t(std::max(calc->resultSize, 0)) : 0;
    }
    const AFieldEntry *entry = JoinGetField(join, field);
    return entry ? entry->valueSize : 0;
}

// A field's value in record as a break value (a text without its NUL).
BreakValue BreakValueOf(AJoinRecord *record, FieldID field, uint16_t type) {
    BreakValue v;
    const auto *data = static_cast<const char *>(GetRecordFieldValue(field, record));
    if (!data)
        return v;
    v.null = false;
    if (type == kFieldText)
        v.bytes.assign(data, strnlen(data, kResultRoomMax));
    else
        v.bytes.assign(data, FieldValueBytes(record->join, RealField(record->join, field)));
    return v;
}

BreakKey BreakKeyOf(const BreakList &list, AJoinRecord *record) {
    BreakKey key;
    key.reserve(list.fields.size());
    for (size_t i = 0; i < list.fields.size(); ++i)
        key.push_back(BreakValueOf(record, list.fields[i], list.types[i]));
    return key;
}

// A date, time or true/false value as a signed number.
int64_t Signed(const BreakValue &v) {
    const auto *p = reinterpret_cast<const uint8_t *>(v.bytes.data());
    if (v.bytes.size() >= 4)
        return int32_t(kst::LoadLE32(p));
    return v.bytes.size() >= 2 ? int16_t(kst::LoadLE16(p)) : 0;
}

int CompareBreakValue(uint16_t type, uint8_t caseMode, const BreakValue &a, const BreakValue &b) {
    if (a.null || b.null)
        return int(b.null) - int(a.null);
    switch (type) {
    case kFieldNumber: {
        double x = 0, y = 0;
        std::memcpy(&x, a.bytes.data(), std::min(a.bytes.size(), sizeof x));
        std::memcpy(&y, b.bytes.data(), std::min(b.bytes.size(), sizeof y));
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case kFieldDate:
    case kFieldTime:
    case kFieldBool: {
        const int64_t x = Signed(a), y = Signed(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case kFieldText:
        return caseMode == 1 ? a.bytes.compare(b.bytes) : lstrcmpiA(a.bytes.c_str(), b.bytes.c_str());
    default:
        return a.bytes.compare(b.bytes);
    }
}

// Whether the field group of e ends between a and b: a null and a value
// differ, two nulls do not; texts compare in the entry's case mode, other
// values by their type.
bool FieldGroupBreaks(SummaryNode &e, AJoinRecord *a, AJoinRecord *b) {
    AJoin *join = a->join;
    const FieldID field = RealField(join, FieldID(e.key));
    const uint16_t type = JoinGetFieldType(join, field);
    if (!e.caseMode)
        e.caseMode = CaseModeOf(join, field);
    return CompareBreakValue(type, e.caseMode, BreakValueOf(a, field, type), BreakValueOf(b, field, type)) != 0;
}

bool IsGroupBreak(SummaryNode &e, AJoinRecord *a, AJoinRecord *b) {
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

uint8_t *WorkArea(SummaryNode &e, const SummaryFieldSlot &f) { return e.values.data() + f.offset; }

void OpenGroup(SummaryGroups &g, SummaryNode &e) {
    e.open = true;
    e.counted = 0;
    if (e.failed)
        return;
    for (const SummaryFieldSlot &f : g.fields) {
        std::memset(WorkArea(e, f), 0, kWorkAreaBytes);
        exprSumInit(f.formula->code, WorkArea(e, f));
    }
}

// The slot the open group closes into (at the used offset), the used
// offset moved on to the next one; null for a failed node.
uint8_t *NextGroupSlot(SummaryGroups &g, SummaryNode &e) {
    if (e.failed)
        return nullptr;
    uint8_t *slot = e.values.data() + e.used;
    e.used += g.slotSize;
    return slot;
}

// Moves the open group's accumulators into its slot (its results not
// computed yet).
void CloseGroup(SummaryGroups &g, SummaryNode &e) {
    e.open = false;
    uint8_t *slot = NextGroupSlot(g, e);
    if (!slot)
        return;
    for (const SummaryFieldSlot &f : g.fields) {
        std::memcpy(slot + f.offset, WorkArea(e, f), kWorkAreaBytes);
        slot[f.offset + kWorkAreaBytes] = kSummaryResultNull;
    }
}

// Adds the record to each summary field's accumulators of the entry's open
// group.
void AccumulateFields(SummaryGroups &g, SummaryNode &e, AJoinRecord *record) {
    for (const SummaryFieldSlot &f : g.fields)
        AccumulateSummaryOnRecord(f.formula, record, WorkArea(e, f));
}

// Opens the entry's group unless it is open and adds the record to it. The
// position word's opening flag when it opened the group.
uint32_t StartGroupRecord(SummaryGroups &g, SummaryNode &e, AJoinRecord *record) {
    uint32_t flags = 0;
    if (!e.failed && !EnsureValueBuffer(e.values, uint64_t(e.used) + 2ull * g.slotSize))
        e.failed = true;
    if (!e.open) {
        OpenGroup(g, e);
        flags |= kPositionOpens;
    }
    if (!e.failed)
        AccumulateFields(g, e, record);
    if (e.breakList && !e.rowsFailed)
        AccumulateRecordIntoGroups(g, e, record);
    ++e.counted;
    return flags;
}

// Writes the record's position words (each entry's opening flag as
// StartGroupRecord left it) and closes the groups that end with it: those
// whose key breaks before next, and every field group nested in a field
// group that breaks (a group by year inside a group by town ends with its
// town).
void CloseGroups(SummaryGroups &g, AJoinRecord *record, AJoinRecord *next) {
    for (SummaryNode &e : g.entries)
        e.breaks = IsGroupBreak(e, record, next);
    const FindSortState *state = StateOf(record->foundSet);
    for (const SummaryNode &outer : g.entries)
        if (outer.breaks && outer.kind == kGroupByField && state)
            for (SummaryNode &e : g.entries)
                if (e.kind == kGroupByField &&
                    CompareGroups(record->join, state->plan, state->plan.entries[outer.entry],
                                  state->plan.entries[e.entry]) > 0)
                    e.breaks = true;
    for (SummaryNode &e : g.entries) {
        const uint32_t word = e.opening | (e.breaks ? uint32_t(kPositionCloses) : 0u);
        if (!SetPositionWord(e, record->position, word | (e.failed ? 0 : e.used)))
            e.failed = true;
        if (e.breaks)
            CloseGroup(g, e);
    }
}

// One record of the found set into every entry's group; next is the record
// after it (null at the end).
void AccumulateRecord(SummaryGroups &g, AJoinRecord *record, AJoinRecord *next) {
    for (SummaryNode &e : g.entries)
        e.opening = StartGroupRecord(g, e, record);
    CloseGroups(g, record, next);
}

// ---------------------------------------------------------------------------
// Group tables.

// The row of key in e's table (its place for a new one when missing).
size_t SearchGroupRows(const BreakList &list, const SummaryNode &e, const BreakKey &key, bool *found) {
    size_t low = 0, high = e.rows.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (CompareBreakKeys(list, e.rows[mid].key, key) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    *found = low < e.rows.size() && CompareBreakKeys(list, e.rows[low].key, key) == 0;
    return low;
}

// The place of value among the table's values: true when it is there;
// *position its place, or where it would go.
bool SearchDistinctValues(const BreakList &list, uint16_t index, const BreakValue &value, const DistinctValues &table,
                          size_t *position) {
    const auto at = std::lower_bound(table.values.begin(), table.values.end(), value,
                                     [&](const BreakValue &a, const BreakValue &b) {
                                         return CompareBreakValue(list.types[index], list.caseModes[index], a, b) < 0;
                                     });
    *position = size_t(at - table.values.begin());
    return at != table.values.end() && CompareBreakValue(list.types[index], list.caseModes[index], *at, value) == 0;
}

// Puts value at position of the table. False short of memory (the table
// as it was).
bool InsertDistinctValue(DistinctValues &table, size_t position, const BreakValue &value) {
    try {
        table.values.insert(table.values.begin() + long(position), value);
    } catch (...) {
        return false;
    }
    return true;
}

// Enters a value of break field index unless the table holds it already.
// False short of memory.
bool AppendDistinctValue(const BreakList &list, uint16_t index, DistinctValues &table, const BreakValue &value) {
    size_t position = 0;
    return SearchDistinctValues(list, index, value, table, &position) || InsertDistinctValue(table, position, value);
}

// The node's table emptied: no row and no value found.
void ClearGroupRows(SummaryNode &e) {
    e.rows.clear();
    for (DistinctValues &values : e.foundValues)
        values.values.clear();
    for (SortedBreakKeys &keys : e.foundKeys)
        keys = SortedBreakKeys{};
}

// The row of key, made (its break values entered among the values found,
// its accumulators initialised) when missing; null when it cannot be made.
SummaryGroupRow *InsertGroupRow(SummaryGroups &g, SummaryNode &e, BreakKey key) {
    bool found = false;
    const size_t place = SearchGroupRows(*e.breakList, e, key, &found);
    if (found)
        return &e.rows[place];
    for (size_t i = 0; i < key.size() && i < e.foundValues.size(); ++i)
        if (!AppendDistinctValue(*e.breakList, uint16_t(i), e.foundValues[i], key[i]))
            return nullptr;
    for (SortedBreakKeys &keys : e.foundKeys)
        keys.built = false;
    try {
        SummaryGroupRow row{std::move(key), std::vector<uint8_t>(g.slotSize, 0)};
        for (const SummaryFieldSlot &f : g.fields) {
            exprSumInit(f.formula->code, row.slot.data() + f.offset);
            row.slot[f.offset + kWorkAreaBytes] = kSummaryResultNull;
        }
        return &*e.rows.insert(e.rows.begin() + long(place), std::move(row));
    } catch (...) {
        return nullptr;
    }
}

void AccumulateRecordIntoGroups(SummaryGroups &g, SummaryNode &e, AJoinRecord *record) {
    BreakKey key;
    try {
        key = BreakKeyOf(*e.breakList, record);
    } catch (...) {
        e.rowsFailed = true;
        return;
    }
    SummaryGroupRow *row = InsertGroupRow(g, e, std::move(key));
    if (!row) {
        e.rowsFailed = true;
        ClearGroupRows(e);
        return;
    }
    for (const SummaryFieldSlot &f : g.fields)
        AccumulateSummaryOnRecord(f.formula, record, row->slot.data() + f.offset);
}

// A summary field's result in a group slot, evaluated from its
// accumulators (on record; null for a group row) on the first request and
// kept from then on: the flag byte, then the value.
const uint8_t *GroupFieldValue(AJoin *join, AJoinRecord *record, uint8_t *slot, const SummaryFieldSlot &f) {
    uint8_t *result = slot + f.offset + kWorkAreaBytes;
    if (!(result[0] & kSummaryResultComputed)) {
        const bool value = EvalSummaryResult(f.formula, join, record, slot + f.offset, result + 1, f.resultRoom) != 0;
        result[0] = uint8_t(kSummaryResultComputed | (value ? 0 : kSummaryResultNull));
    }
    return result;
}

// Adds the accumulator src of summary function fn into dst (the layouts of
// the expression library). False for a summary that keeps none to add.
bool CombineAccumulators(int32_t fn, uint8_t *dst, const uint8_t *src) {
    constexpr uint32_t kMarks = EXPR_SUM_DATE_MARK | EXPR_SUM_TIME_MARK; // an average of dates or times
    switch (fn) {
    case EXPR_SUM_AVERAGE: {
        const uint32_t cs = kst::LoadLE32(src + EXPR_SUM_COUNT_AT), cd = kst::LoadLE32(dst + EXPR_SUM_COUNT_AT);
        if ((cs & ~kMarks) == 0)
            return true;
        if ((cd & ~kMarks) == 0) {
            std::memcpy(dst, src, EXPR_SUM_COUNT_AT + 4);
            return true;
        }
        if (cs & kMarks)
            kst::StoreLE64(dst, kst::LoadLE64(dst) + kst::LoadLE64(src));
        else
            kst::StoreLEDouble(dst, kst::LoadLEDouble(dst) + kst::LoadLEDouble(src));
        kst::StoreLE32(dst + EXPR_SUM_COUNT_AT, (cd & kMarks) | (((cd & ~kMarks) + (cs & ~kMarks)) & ~kMarks));
        return true;
    }
    case EXPR_SUM_COUNT:
    case EXPR_SUM_TOTAL:
        kst::StoreLEDouble(dst, kst::LoadLEDouble(dst) + kst::LoadLEDouble(src));
        return true;
    case EXPR_SUM_MINIMUM:
    case EXPR_SUM_MAXIMUM: {
        const uint32_t ks = kst::LoadLE32(src), kd = kst::LoadLE32(dst);
        if (ks == 0)
            return true;
        bool take = kd == 0;
        if (!take && ks == kd) {
            const bool below = ks == 1 ? kst::LoadLEDouble(src + EXPR_SUM_EXTREME_VALUE_AT) <
                                             kst::LoadLEDouble(dst + EXPR_SUM_EXTREME_VALUE_AT)
                                       : int32_t(kst::LoadLE32(src + EXPR_SUM_EXTREME_VALUE_AT)) <
                                             int32_t(kst::LoadLE32(dst + EXPR_SUM_EXTREME_VALUE_AT));
            const bool above = ks == 1 ? kst::LoadLEDouble(dst + EXPR_SUM_EXTREME_VALUE_AT) <
                                             kst::LoadLEDouble(src + EXPR_SUM_EXTREME_VALUE_AT)
                                       : int32_t(kst::LoadLE32(dst + EXPR_SUM_EXTREME_VALUE_AT)) <
                                             int32_t(kst::LoadLE32(src + EXPR_SUM_EXTREME_VALUE_AT));
            take = fn == EXPR_SUM_MINIMUM ? below : above;
        }
        if (take)
            std::memcpy(dst, src, EXPR_SUM_EXTREME_VALUE_AT + 8);
        return true;
    }
    case EXPR_SUM_STDDEV:
    case EXPR_SUM_VARIANCE:
        kst::StoreLEDouble(dst, kst::LoadLEDouble(dst) + kst::LoadLEDouble(src));
        kst::StoreLEDouble(dst + EXPR_SUM_SQUARES_AT,
                           kst::LoadLEDouble(dst + EXPR_SUM_SQUARES_AT) + kst::LoadLEDouble(src + EXPR_SUM_SQUARES_AT));
        kst::StoreLE32(dst + EXPR_SUM_SPREAD_COUNT_AT,
                       kst::LoadLE32(dst + EXPR_SUM_SPREAD_COUNT_AT) + kst::LoadLE32(src + EXPR_SUM_SPREAD_COUNT_AT));
        return true;
    default:
        return false;
    }
}

// Whether the record at position still lies in an open group.
bool InOpenGroup(SummaryGroups &g, int32_t position) {
    for (SummaryNode &e : g.entries) {
        if (!e.open)
            continue;
        // A word not written yet reads 0.
        const size_t index = size_t(position);
        const uint32_t word = index < e.positions.size() ? e.positions[index] : 0;
        if (position >= 0 && (word & kPositionOffsetMask) == e.used)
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

// ---------------------------------------------------------------------------
// Level 0 from the driver's grouped rows.

// The accumulator of summary function fn made from a group's columns (the
// expression library's layouts).
void WriteDriverAccumulator(int32_t fn, const DriverGroup &group, size_t i, uint8_t *area) {
    std::memset(area, 0, kWorkAreaBytes);
    const std::vector<double> &c = group.columns[i];
    const std::vector<bool> &have = group.present[i];
    const auto count = [&](size_t column) { return have[column] ? uint32_t(std::max(c[column], 0.0)) : 0u; };
    switch (fn) {
    case EXPR_SUM_AVERAGE: // sum, count
        kst::StoreLEDouble(area, c[0]);
        kst::StoreLE32(area + EXPR_SUM_COUNT_AT, count(1));
        break;
    case EXPR_SUM_MINIMUM:
    case EXPR_SUM_MAXIMUM: // kind (1 a number), value
        if (have[0]) {
            kst::StoreLE32(area, 1);
            kst::StoreLEDouble(area + EXPR_SUM_EXTREME_VALUE_AT, c[0]);
        }
        break;
    case EXPR_SUM_STDDEV:
    case EXPR_SUM_VARIANCE: // sum, sum of squares, count
        kst::StoreLEDouble(area, c[0]);
        kst::StoreLEDouble(area + EXPR_SUM_SQUARES_AT, c[2]);
        kst::StoreLE32(area + EXPR_SUM_SPREAD_COUNT_AT, count(1));
        break;
    default: // one running number
        kst::StoreLEDouble(area, c[0]);
        break;
    }
}

// Every entry back to no group computed.
void ResetEntries(SummaryGroups &g) {
    for (SummaryNode &e : g.entries) {
        e.values.clear();
        e.positions.clear();
        e.used = g.slotSize;
        e.open = false;
        e.failed = false;
        ClearGroupRows(e);
        e.rowsFailed = false;
    }
}

// Whether the found set's record at each innermost group's first place
// has that group's key: the driver's groups then lie on the found set's
// places in its order.
bool DriverGroupsMatchPlaces(FindSortState *state, const DriverSummaryKeys &keys, const DriverRowState &rows) {
    AFoundSet *set = state->set;
    const auto innermost = uint32_t(keys.breakFields.size());
    const auto size = uint32_t(exprSizeS(keys.groupKey));
    AJoinRecord *work = AllocJoinRecordFor(set->join, kJoinRecordFull);
    std::vector<uint8_t> value(size);
    bool match = work != nullptr;
    {
        const UnpinnedReads unpinned(state);
        double place = 0;
        for (const DriverGroup &group : rows.closed) {
            if (!match)
                break;
            if (group.depth != innermost)
                continue;
            match = group.records >= 1 && group.key.size() == size && PlaceAt(work, set, int32_t(place)) &&
                    EvalKeyOnRecord(keys.groupKey, work, value.data(), size) &&
                    exprCmpValS(value.data(), group.key.data(), keys.groupKey) == 0;
            place += group.records;
        }
    }
    FreeIfSet(work);
    return match;
}

// The index of field among the keys' summary fields; -1 when the driver
// computes none for it.
int32_t DriverFieldIndex(const DriverSummaryKeys &keys, FieldID field) {
    for (size_t i = 0; i < keys.fields.size(); ++i)
        if (keys.fields[i].field == field)
            return int32_t(i);
    return -1;
}

// The group table of a break list's entry from the driver's finest groups
// (by every break field of the request, the list's among them): each one's
// accumulators are added into the row of its list key, that key read from
// the found set's record at the group's first place (the places were
// matched with the groups already). False when a list field is not a
// break field of the request, a record cannot be read or memory runs out.
bool FillGroupRowsFromRows(FindSortState *state, SummaryGroups &g, SummaryNode &e, const DriverSummaryKeys &keys,
                           const DriverRowState &rows) {
    for (FieldID f : e.breakList->fields)
        if (std::find(keys.breakFields.begin(), keys.breakFields.end(), f) == keys.breakFields.end())
            return false;
    AFoundSet *set = state->set;
    AJoinRecord *work = AllocJoinRecordFor(set->join, kJoinRecordFull);
    const auto finest = uint32_t(keys.breakFields.size());
    uint8_t area[kWorkAreaBytes];
    bool ok = work != nullptr;
    {
        const UnpinnedReads unpinned(state);
        int32_t place = 0;
        for (const DriverGroup &group : rows.closed) {
            if (!ok)
                break;
            if (group.depth != finest)
                continue;
            SummaryGroupRow *row = nullptr;
            if (PlaceAt(work, set, place)) {
                try {
                    row = InsertGroupRow(g, e, BreakKeyOf(*e.breakList, work));
                } catch (...) {
                    row = nullptr;
                }
            }
            ok = row != nullptr;
            for (const SummaryFieldSlot &f : g.fields) {
                const int32_t i = ok ? DriverFieldIndex(keys, f.field) : -1;
                ok = i >= 0;
                if (!ok)
                    break;
                const int32_t fn = keys.fields[size_t(i)].function;
                WriteDriverAccumulator(fn, group, size_t(i), area);
                ok = CombineAccumulators(fn, row->slot.data() + f.offset, area);
            }
            place += int32_t(group.records);
        }
    }
    FreeIfSet(work);
    return ok;
}

// The groups of every entry from the rows: a group's slot gets its
// accumulators, its records' position words lead to it (the driver's
// count of each group's records gives its places); a break list's entry
// gets its group table as well. False when an entry or a field has no rows
// to take.
bool FillGroupsFromRows(FindSortState *state, SummaryGroups &g, const DriverSummaryKeys &keys,
                        const DriverRowState &rows) {
    for (SummaryNode &e : g.entries) {
        if (e.breakList && !FillGroupRowsFromRows(state, g, e, keys, rows))
            return false;
        uint32_t depth = 0;
        if (e.kind == kGroupByField) {
            const auto at = std::find(keys.breakFields.begin(), keys.breakFields.end(), FieldID(e.key));
            if (at == keys.breakFields.end())
                return false;
            depth = uint32_t(at - keys.breakFields.begin()) + 1;
        }
        int32_t place = 0;
        for (const DriverGroup &group : rows.closed) {
            if (group.depth != depth)
                continue;
            if (!EnsureValueBuffer(e.values, uint64_t(e.used) + 2ull * g.slotSize))
                return false;
            uint8_t *slot = e.values.data() + e.used;
            for (const SummaryFieldSlot &f : g.fields) {
                size_t i = 0;
                while (i < keys.fields.size() && keys.fields[i].field != f.field)
                    ++i;
                if (i == keys.fields.size())
                    return false;
                WriteDriverAccumulator(keys.fields[i].function, group, i, slot + f.offset);
                slot[f.offset + kWorkAreaBytes] = kSummaryResultNull; // not computed yet
            }
            const auto n = int32_t(group.records);
            for (int32_t k = 0; k < n; ++k) {
                const uint32_t word =
                    e.used | (k == 0 ? uint32_t(kPositionOpens) : 0u) | (k == n - 1 ? uint32_t(kPositionCloses) : 0u);
                if (!SetPositionWord(e, place + k, word))
                    return false;
            }
            place += n;
            e.used += g.slotSize;
        }
    }
    return true;
}

// Level 0 computed by the driver when the found set allows it (see
// driver_summaries.h): true when every group was filled; otherwise nothing
// is kept and the records are read.
bool ComputeFromDriver(FindSortState *state, SummaryGroups &g) {
    AFoundSet *set = state->set;
    for (const SummaryNode &e : g.entries)
        if (e.kind != kGroupByField && e.kind != kGroupByTable)
            return false;
    DriverSummaryKeys keys;
    if (!MakeSummaryKeys(state, set->join, set->mainTable, state->sortKey, &keys))
        return false;
    DriverRowState rows;
    if (RunDriverSummaries(set->join, set->mainTable, state->foundFind, keys, &rows,
                           reinterpret_cast<uint8_t *>(GetScratchBuffer()), uint32_t(GetScratchBufferSize())) != 0 ||
        !rows.done)
        return false;
    const int32_t count = FoundSetRecordCount(set);
    if (rows.totalRecords < 1 || (count >= 0 && double(count) != rows.totalRecords) ||
        !DriverGroupsMatchPlaces(state, keys, rows))
        return false;
    if (!FillGroupsFromRows(state, g, keys, rows)) {
        ResetEntries(g);
        return false;
    }
    g.lastPosition = int32_t(rows.totalRecords) - 1;
    g.done = true;
    return true;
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
    // Before any record is read the driver may deliver level 0 whole.
    if (g.level == 0 && g.lastPosition < 0 && !g.driverAsked && (state->flags & kFindDriverSummaries)) {
        g.driverAsked = true;
        if (ComputeFromDriver(state, g)) {
            FreeIfSet(a);
            FreeIfSet(b);
            return 0;
        }
    }
    int32_t rc = 0;
    {
        const UnpinnedReads unpinned(state);
        int32_t position = g.lastPosition + 1;
        bool haveA = PlaceAt(a, set, position);
        if (!haveA) {
            // Nothing (more) to read: every open group ends here. A found set
            // without records still gets each plain group once, over no record
            // (a count of 0); a group table gets no row.
            for (SummaryNode &e : g.entries) {
                if (position == 0 && !e.open && !e.breakList && e.used == g.slotSize && !e.failed)
                    OpenGroup(g, e);
                if (e.open)
                    CloseGroup(g, e);
            }
            g.done = true;
        }
        int32_t read = 0;
        while (haveA) {
            const bool haveB = PlaceAt(b, set, position + 1);
            const bool skip = skipChanged && GetChangedRecordKind(a, set->mainTable) != 0;
            if (!skip)
                AccumulateRecord(g, a, haveB ? b : nullptr);
            else if (!haveB)
                for (SummaryNode &e : g.entries)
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
    }
    FreeIfSet(a);
    FreeIfSet(b);
    return rc;
}

// Reads the found set forward into g (as ReadForward) under the wait
// cursor and the progress gauge, its range from the found set's count when
// known. A cancel drops every summary (g with them) and the record caches.
int32_t ReadForwardUnderGauge(FindSortState *state, SummaryGroups &g, int32_t until, int32_t gaugeEvery,
                              bool skipChanged) {
    const HostServices &h = SummaryHost();
    if (h.waitCursorOn)
        h.waitCursorOn();
    if (h.progressBegin)
        h.progressBegin();
    if (h.progressMessage)
        h.progressMessage(kGaugeSummaries);
    const int32_t count = FoundSetRecordCount(state->set);
    const HWND suspended = count > 0 ? SuspendViewRedraw() : HWND();
    if (h.progressRange && count > 0)
        h.progressRange(count / gaugeEvery + 1);
    const int32_t rc = ReadForward(state, g, until, gaugeEvery, skipChanged);
    if (h.progressEnd)
        h.progressEnd();
    if (suspended)
        EnableDocumentRedraw(suspended, 1);
    if (h.waitCursorOff)
        h.waitCursorOff();
    if (rc == kSummaryCancelled) {
        FreeFoundSetCaches(state);
        AskViewRedrawAfterCancel();
    }
    return rc;
}

// Reads on until the group of position is closed (nothing when it is
// already), under the gauge when gaugeEvery is not 0. 0, or
// kSummaryCancelled: the summaries were dropped, g with them.
int32_t ReadUpTo(FindSortState *state, SummaryGroups &g, int32_t position, int32_t gaugeEvery) {
    if (g.done || (position <= g.lastPosition && !InOpenGroup(g, position)))
        return 0;
    const int32_t rc = gaugeEvery ? ReadForwardUnderGauge(state, g, position, gaugeEvery, false)
                                  : ReadForward(state, g, position, 0, false);
    if (rc == 0 && g.done)
        state->plan.levelsDone = state->plan.levelCount;
    return rc;
}

// Every record of the found set into g under the gauge; a cancel drops
// every summary (g with them).
int32_t ComputeGroups(FindSortState *state, SummaryGroups *g, int32_t gaugeEvery, bool skipChanged) {
    if (!g || g->done)
        return 0;
    if (g->level == 0)
        ResetLevelEntries(state->set->join, state->plan);
    if (const int32_t rc = ReadForwardUnderGauge(state, *g, -1, gaugeEvery, skipChanged))
        return rc;
    if (g->done && g->level == 0)
        state->plan.levelsDone = state->plan.levelCount;
    return 0;
}

// The whole found set at level 0.
int32_t ComputeWhole(AFoundSet *set, int32_t gaugeEvery, bool skipChanged) {
    FindSortState *state = StateOf(set);
    return ComputeGroups(state, GroupsOf(state), gaugeEvery, skipChanged);
}

// The groups of level, it and every level below computed over the whole
// found set; null when they cannot be made or the user cancelled.
SummaryGroups *GroupsAtLevel(FindSortState *state, int32_t level) {
    SummaryGroups *g = GroupsOf(state);
    while (g) {
        if (ComputeGroups(state, g, kAllGaugeEvery, false) != 0 || !g->done)
            return nullptr;
        if (g->level >= level)
            return g;
        if (!g->upper)
            g->upper.reset(BuildSummaryNodes(state, g->level + 1));
        g = g->upper.get();
    }
    return nullptr;
}

// The plan level of a summary field (0 when the plan does not list it).
int32_t PlanFieldLevel(const FindSortState *state, FieldID field) {
    for (const SummaryPlanField &f : state->plan.summaryFields)
        if (f.field == field)
            return f.level;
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
    ReadUpTo(state, *g, record->position, 0);
}

int32_t ComputeAllSummaries(AFoundSet *set) { return ComputeWhole(set, kAllGaugeEvery, false); }

bool CanPrecomputeSummaries(AFoundSet *set) {
    FindSortState *state = StateOf(set);
    if (!state || state->plan.Empty() || (state->flags & kFindDriverSummaries))
        return false;
    // With the document's option 0x40 a form, or any view in design, leaves
    // its summaries to the records as they are shown.
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (d && (d->optionWord & kOptionChartPlaceholders) &&
        ((v && (v->viewFlags & kViewKindForm)) || (d->modeWord & kModeDesign)))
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
        if (e.breakList)
            for (FieldID field : e.breakList->fields)
                if (!onMain(field))
                    return false;
    }
    for (const SummaryPlanField &f : state->plan.summaryFields)
        if (f.level != 0 || !onMain(f.field))
            return false;
    return true;
}

int32_t ScanFoundSetForSummaries(AFoundSet *set) {
    FindSortState *state = StateOf(set);
    if (!state || state->plan.Empty())
        return 0;
    // A set without its list yet (every record of the table, none read so
    // far) is listed on the way, in the driver's order; a driver that
    // fails leaves it as it was, with nothing computed.
    if (!set->listed && FoundSetLoadAll(set) != 0)
        return 0;
    return ComputeWhole(set, kScanGaugeEvery, true);
}

uint32_t GetPositionWord(AFoundSet *set, uint16_t entry, int32_t position) {
    SummaryNode *e = EntryOf(GroupsOf(StateOf(set)), entry);
    if (!e || position < 0 || size_t(position) >= e->positions.size())
        return 0;
    return e->positions[size_t(position)];
}

namespace {

// A level-0 summary field of an entry whose groups lie below the main
// table: each chain row the record may stand on has its own group, read
// from the row the record stands on.
const uint8_t *ChainEntryValue(AFoundSet *set, uint16_t entry, FieldID field, AJoinRecord *record) {
    FindSortState *state = StateOf(set);
    if (!state || entry == 0 || entry >= state->plan.entries.size())
        return nullptr;
    const SummaryEntry &e = state->plan.entries[entry];
    if (!e.use || e.breakList || e.table == set->mainTable || !JoinRecordParentTable(record, e.table))
        return nullptr;
    const auto &fields = state->plan.summaryFields;
    const bool planned = std::any_of(fields.begin(), fields.end(),
                                     [&](const SummaryPlanField &f) { return f.field == field && f.level == 0; });
    return planned ? SummaryOverChainGroup(field, record, e.table, e.kind, e.key) : nullptr;
}

} // namespace

const uint8_t *SummaryValueForEntry(AFoundSet *set, uint16_t entry, FieldID field, AJoinRecord *record) {
    if (!record)
        return nullptr;
    ComputeSummaries(record);
    FindSortState *state = StateOf(set);
    const int32_t level = state ? PlanFieldLevel(state, field) : 0;
    SummaryGroups *g = level > 0 ? GroupsAtLevel(state, level) : GroupsOf(state);
    SummaryNode *e = EntryOf(g, entry);
    if (!e)
        return level > 0 ? nullptr : ChainEntryValue(set, entry, field, record);
    if (e->failed)
        return nullptr;
    const SummaryFieldSlot *f = nullptr;
    for (const SummaryFieldSlot &s : g->fields)
        if (s.field == field)
            f = &s;
    const int32_t position = record->position;
    const uint32_t word = position >= 0 && size_t(position) < e->positions.size() ? e->positions[size_t(position)] : 0;
    const uint32_t offset = word & kPositionOffsetMask;
    if (!f || offset == 0 || offset >= e->used)
        return nullptr; // not computed, or its group is still open
    return GroupFieldValue(record->join, record, e->values.data() + offset, *f);
}

const uint8_t *SummaryValueForRecord(FieldID field, AJoinRecord *record) {
    const uint16_t entry = SummaryNodeForRecord(field, record);
    return entry ? SummaryValueForEntry(record->foundSet, entry, field, record) : nullptr;
}

namespace {

// Whether the record's part of table stands on the record id (size bytes).
bool StandsOn(AJoinRecord *record, TableID table, const uint8_t *id, uint32_t size) {
    const JoinRecordPartHead *p = JoinRecordPart(record, table);
    return p && p->state == kPartLoaded && size <= kJoinRecordIdRoom && std::memcmp(p->recordId, id, size) == 0;
}

// Moves the record along the related records of table (at most limit
// steps) until it stands on id; false when it does not get there.
bool StepToRecord(AJoinRecord *record, TableID table, const uint8_t *id, uint32_t size, size_t limit) {
    for (size_t n = 0; !StandsOn(record, table, id, size); ++n)
        if (n >= limit || !ReadNextRecordForObject(record, table))
            return false;
    return true;
}

// NextGroupRecord for an entry below the main table, which keeps no
// position words: its groups are the runs of related records that
// ChainGroupRecordIds gives for the chain row the record stands on (the
// groups of one parent row). The record moves on a work copy and stays as
// it was when there is nothing to move to.
int32_t NextChainGroupRecord(AJoinRecord *record, const SummaryEntry &e) {
    const TableID table = e.table;
    if (!e.use || e.breakList || table == record->foundSet->mainTable || !JoinRecordParentTable(record, table))
        return 0;
    AJoinRecord *work = AllocJoinRecordFor(record->join, record->kind);
    if (!work || CopyJoinRecordBody(work, record) == 0) {
        FreeIfSet(work);
        return 0;
    }
    std::vector<uint8_t> ids;
    uint32_t size = 0;
    // The group the work record stands in; false when it stands in none.
    auto group = [&] {
        return FetchTablePart(work, table) && ChainGroupRecordIds(work, table, e.kind, e.key, &ids, &size) == 0 &&
               size > 0 && ids.size() >= size;
    };
    auto last = [&] { return ids.data() + ids.size() - size; };
    bool moved = false;
    if (group()) {
        // As for the main table's entries: to the next closing record when
        // trailing parts show the entry (unless leading ones do too and the
        // record closes its group), else to the next opening one.
        const bool closes = StandsOn(work, table, last(), size);
        const bool closing = (e.use & kSummaryUseTrailing) && !((e.use & kSummaryUseLeading) && closes);
        if (closing && !closes)
            moved = StepToRecord(work, table, last(), size, ids.size() / size);
        else if (StepToRecord(work, table, last(), size, ids.size() / size) && ReadNextRecordForObject(work, table))
            moved = !closing || (group() && StepToRecord(work, table, last(), size, ids.size() / size));
    }
    if (moved)
        moved = CopyJoinRecordBody(record, work) != 0;
    FreeIfSet(work);
    return moved ? 1 : 0;
}

} // namespace

int32_t NextGroupRecord(AJoinRecord *record, uint16_t entry) {
    AFoundSet *set = record ? record->foundSet : nullptr;
    FindSortState *state = StateOf(set);
    SummaryGroups *g = GroupsOf(state);
    if (!g || record->position < 0 || entry == 0 || entry >= state->plan.entries.size())
        return 0;
    if (!EntryOf(g, entry))
        return NextChainGroupRecord(record, state->plan.entries[entry]);
    // The records not read yet are read under the gauge; a cancel drops the
    // summaries (g with them) and moves nothing.
    if (ReadUpTo(state, *g, record->position, kScanGaugeEvery) != 0)
        return 0;
    const uint16_t use = state->plan.entries[entry].use;
    const uint32_t word = GetPositionWord(set, entry, record->position);
    // Trailing parts are drawn at a group's closing record, leading ones at
    // its opening record.
    const bool closing = (use & kSummaryUseTrailing) && !((use & kSummaryUseLeading) && (word & kPositionCloses));
    const uint32_t wanted = closing ? kPositionCloses : kPositionOpens;
    for (int32_t place = record->position + 1; FoundSetRecordId(set, place); ++place) {
        if (place > g->lastPosition &&
            (g->done || ReadUpTo(state, *g, place, kScanGaugeEvery) != 0 || place > g->lastPosition))
            return 0;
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
}

void FreeFoundSetCaches(FindSortState *state) {
    FreeRecordCaches(state);
    FreeSummaryGroups(state);
}

uint32_t SummaryRecordsRead(AFoundSet *set) {
    FindSortState *state = StateOf(set);
    return state && state->summaryGroups ? state->summaryGroups->recordsRead : 0;
}

// ---------------------------------------------------------------------------
// Break lists and crosstabs.

BreakList *NewBreakList(AJoin *join, const FieldID *fields, size_t count) {
    auto *list = new (std::nothrow) BreakList;
    if (!list)
        return nullptr;
    try {
        for (size_t i = 0; i < count; ++i) {
            const FieldID real = RealField(join, fields[i]);
            if (fields[i] == kSummaryKeyUnknown || !JoinGetField(join, real))
                continue;
            list->fields.push_back(fields[i]);
            list->types.push_back(JoinGetFieldType(join, real));
            list->caseModes.push_back(CaseModeOf(join, real));
        }
    } catch (...) {
        list->fields.clear();
    }
    if (list->fields.empty()) {
        delete list;
        return nullptr;
    }
    return list;
}

void FreeBreakList(BreakList *list) { delete list; }

BreakKey RecordBreakKey(const BreakList &list, AJoinRecord *record) { return BreakKeyOf(list, record); }

bool BreakListsEqual(const BreakList *a, const BreakList *b) { return a && b && a->fields == b->fields; }

int CompareBreakKeys(const BreakList &list, const BreakKey &a, const BreakKey &b) {
    for (size_t i = 0; i < list.fields.size() && i < a.size() && i < b.size(); ++i)
        if (const int c = CompareBreakValue(list.types[i], list.caseModes[i], a[i], b[i]))
            return c;
    return 0;
}

uint16_t FindEntryForBreaks(AFoundSet *set, const BreakList *list) {
    FindSortState *state = StateOf(set);
    if (!state || !list)
        return 0;
    for (size_t i = 1; i < state->plan.entries.size(); ++i)
        if (BreakListsEqual(state->plan.entries[i].breakList, list))
            return uint16_t(i);
    return 0;
}

uint16_t SetRowBreakCount(AFoundSet *set, const BreakList *list, uint16_t rows, uint16_t flags) {
    const uint16_t entry = FindEntryForBreaks(set, list);
    if (entry) {
        BreakList *own = StateOf(set)->plan.entries[entry].breakList;
        own->rowBreakCount = std::min<uint16_t>(rows, uint16_t(own->fields.size()));
        own->flags = flags;
    }
    return entry;
}

namespace {

// The group table of list's entry, computed over the whole found set; null
// when there is none (or the computation was cancelled).
SummaryNode *GroupTableOf(AFoundSet *set, const BreakList *list, SummaryGroups **groups) {
    const uint16_t entry = FindEntryForBreaks(set, list);
    if (!entry || ComputeWhole(set, kAllGaugeEvery, false) != 0)
        return nullptr;
    *groups = GroupsOf(StateOf(set));
    SummaryNode *e = EntryOf(*groups, entry);
    return e && e->breakList && !e->rowsFailed ? e : nullptr;
}

// The group table of list's entry and the slot record of field in it:
// true when the plan's group list has a node with an equal break list
// that computes the field.
bool FindGroupField(AFoundSet *set, const BreakList *list, FieldID field, SummaryGroups **groups, SummaryNode **node,
                    const SummaryFieldSlot **fieldRecord) {
    *node = GroupTableOf(set, list, groups);
    *fieldRecord = nullptr;
    if (!*node)
        return false;
    for (const SummaryFieldSlot &f : (*groups)->fields)
        if (f.field == field)
            *fieldRecord = &f;
    return *fieldRecord != nullptr;
}

// Every value of break field index in the main table, sorted and each once
// (read once into the list). False when the table cannot be read.
bool BuildIndexValues(AFoundSet *set, BreakList &list, uint16_t index) {
    if (index < list.indexValues.size() && list.indexValues[index].built)
        return true;
    AFoundSet *every = CreateFoundSet(set->join, set->mainTable);
    AJoinRecord *work = every ? AllocJoinRecordFor(set->join, kJoinRecordFull) : nullptr;
    bool ok = every && work && FoundSetLoadAll(every) == 0;
    try {
        list.indexValues.resize(list.fields.size());
        DistinctValues table;
        for (int32_t n = 0; ok && PlaceAt(work, every, n); ++n)
            table.values.push_back(BreakValueOf(work, list.fields[index], list.types[index]));
        const auto less = [&](const BreakValue &a, const BreakValue &b) {
            return CompareBreakValue(list.types[index], list.caseModes[index], a, b) < 0;
        };
        std::sort(table.values.begin(), table.values.end(), less);
        table.values.erase(std::unique(table.values.begin(), table.values.end(),
                                       [&](const BreakValue &a, const BreakValue &b) { return !less(a, b); }),
                           table.values.end());
        table.built = true;
        if (ok)
            list.indexValues[index] = std::move(table);
    } catch (...) {
        ok = false;
    }
    FreeIfSet(work);
    FreeFoundSet(every);
    return ok;
}

// The break fields of the axis that field index lies on: [*first, *end)
// (the row fields, or the column fields behind them).
void AxisRange(const BreakList &list, uint16_t index, uint16_t *first, uint16_t *end) {
    const auto rows = std::min<uint16_t>(list.rowBreakCount, uint16_t(list.fields.size()));
    *first = index < rows ? 0 : rows;
    *end = index < rows ? rows : uint16_t(list.fields.size());
}

// The values of break fields [first, end) of a key of the list.
BreakKey BuildBreakKey(const BreakKey &key, uint16_t first, uint16_t end) {
    BreakKey part;
    for (uint16_t i = first; i < end && i < key.size(); ++i)
        part.push_back(key[i]);
    return part;
}

// Orders two keys over break fields first, first + 1, ... by their first
// count values.
int CompareRangeKeys(const BreakList &list, uint16_t first, const BreakKey &a, const BreakKey &b, size_t count) {
    for (size_t i = 0; i < count && i < a.size() && i < b.size(); ++i)
        if (const int c = CompareBreakValue(list.types[first + i], list.caseModes[first + i], a[i], b[i]))
            return c;
    return 0;
}

// The first of the sorted keys (over fields from first on) whose first
// count values are those of probe, or where it would stand.
std::vector<BreakKey>::const_iterator LowerKey(const BreakList &list, uint16_t first, const std::vector<BreakKey> &keys,
                                               const BreakKey &probe, size_t count) {
    return std::lower_bound(keys.begin(), keys.end(), probe, [&](const BreakKey &a, const BreakKey &b) {
        return CompareRangeKeys(list, first, a, b, count) < 0;
    });
}

// Puts key (over fields from first on) in its place among the sorted keys
// unless they hold it already. False short of memory (the keys as they
// were).
bool InsertSortedKey(const BreakList &list, uint16_t first, std::vector<BreakKey> &keys, BreakKey key) {
    const auto at = LowerKey(list, first, keys, key, key.size());
    if (at != keys.end() && CompareRangeKeys(list, first, *at, key, key.size()) == 0)
        return true;
    try {
        keys.insert(at, std::move(key));
    } catch (...) {
        return false;
    }
    return true;
}

// The sorted distinct combinations of break fields [first, end): those the
// node's rows hold, or (all) those of every record of the main table.
// False when the table cannot be read or memory runs out.
bool CollectBreakValues(AFoundSet *set, const BreakList &list, const SummaryNode &e, uint16_t first, uint16_t end,
                        bool all, std::vector<BreakKey> *keys) {
    keys->clear();
    try {
        if (!all) {
            for (const SummaryGroupRow &row : e.rows)
                if (!InsertSortedKey(list, first, *keys, BuildBreakKey(row.key, first, end)))
                    return false;
            return true;
        }
    } catch (...) {
        return false;
    }
    AFoundSet *every = CreateFoundSet(set->join, set->mainTable);
    AJoinRecord *work = every ? AllocJoinRecordFor(set->join, kJoinRecordFull) : nullptr;
    bool ok = every && work && FoundSetLoadAll(every) == 0;
    try {
        for (int32_t n = 0; ok && PlaceAt(work, every, n); ++n) {
            BreakKey key;
            for (uint16_t i = first; i < end; ++i)
                key.push_back(BreakValueOf(work, list.fields[i], list.types[i]));
            ok = InsertSortedKey(list, first, *keys, std::move(key));
        }
    } catch (...) {
        ok = false;
    }
    FreeIfSet(work);
    FreeFoundSet(every);
    return ok;
}

// The sorted combinations of the axis whose fields are [first, end), made
// on first need (again when the row break count has changed); null when
// they cannot be made.
const std::vector<BreakKey> *AxisKeys(AFoundSet *set, SummaryNode &e, uint16_t first, uint16_t end, bool all) {
    BreakList &list = *e.breakList;
    SortedBreakKeys &cache = (all ? list.indexKeys : e.foundKeys)[first == 0 ? 0 : 1];
    if (cache.built && cache.rowBreakCount == list.rowBreakCount)
        return &cache.keys;
    cache.built = CollectBreakValues(set, list, e, first, end, all, &cache.keys);
    cache.rowBreakCount = list.rowBreakCount;
    return cache.built ? &cache.keys : nullptr;
}

// GetBreakValue's flag: the number of values rather than one of them.
constexpr uint16_t kBreakValueCount = 0x01;

// The value of break field index at its header position positions[index]:
// of the values the node's rows hold, or (all) of every value of the
// table. Independent headers take the field's own sorted values; nested
// ones (the list's kBreakNestedHeaders, a field after the first of its
// axis) the values met together with the values of the axis's fields before
// it at their own positions. 1 when the value was placed in *value (may be
// null) and, in key (may be null; the list's full key), with the values of
// the fields before it on its axis; with kBreakValueCount the number of
// values instead. 0 when there is none (or the values cannot be read).
int32_t GetBreakValue(BreakValue *value, BreakKey *key, AFoundSet *set, SummaryNode &e, uint16_t index,
                      const int32_t *positions, bool all, uint16_t flags) {
    BreakList &list = *e.breakList;
    if (index >= list.fields.size())
        return 0;
    uint16_t first = 0, end = 0;
    AxisRange(list, index, &first, &end);
    const bool count = flags & kBreakValueCount;
    try {
        if (!(list.flags & kBreakNestedHeaders) || index == first || !positions) {
            const DistinctValues *table = nullptr;
            if (!all)
                table = index < e.foundValues.size() ? &e.foundValues[index] : nullptr;
            else if (BuildIndexValues(set, list, index))
                table = &list.indexValues[index];
            if (!table)
                return 0;
            if (count)
                return int32_t(table->values.size());
            if (!positions || positions[index] < 0 || size_t(positions[index]) >= table->values.size())
                return 0;
            if (key) {
                if (index > first && !GetBreakValue(nullptr, key, set, e, uint16_t(index - 1), positions, all, 0))
                    return 0;
                (*key)[index] = table->values[size_t(positions[index])];
            }
            if (value)
                *value = table->values[size_t(positions[index])];
            return 1;
        }
        const std::vector<BreakKey> *keys = AxisKeys(set, e, first, end, all);
        BreakKey placed(list.fields.size());
        if (!keys || !GetBreakValue(nullptr, &placed, set, e, uint16_t(index - 1), positions, all, 0))
            return 0;
        // Under the values before it, each change of the field's value in
        // the sorted combinations is one more of its values.
        const BreakKey probe = BuildBreakKey(placed, first, index);
        const size_t part = index - first;
        const BreakValue *last = nullptr;
        int32_t n = 0;
        for (auto at = LowerKey(list, first, *keys, probe, part);
             at != keys->end() && CompareRangeKeys(list, first, *at, probe, part) == 0; ++at) {
            const BreakValue &v = (*at)[part];
            if (last && CompareBreakValue(list.types[index], list.caseModes[index], *last, v) == 0)
                continue;
            if (!count && n == positions[index]) {
                if (key) {
                    for (uint16_t i = first; i < index; ++i)
                        (*key)[i] = placed[i];
                    (*key)[index] = v;
                }
                if (value)
                    *value = v;
                return 1;
            }
            last = &v;
            ++n;
        }
        return count ? n : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace

int32_t GetCrosstabHeaderCount(AFoundSet *set, const BreakList *list, uint16_t index, const int32_t *positions,
                               bool allValues) {
    SummaryGroups *g = nullptr;
    SummaryNode *e = GroupTableOf(set, list, &g);
    return e ? GetBreakValue(nullptr, nullptr, set, *e, index, positions, allValues, kBreakValueCount) : 1;
}

int32_t GetCrosstabHeaderText(char *destination, int32_t size, AFoundSet *set, const BreakList *list, uint16_t index,
                              const int32_t *positions, bool allValues) {
    if (!destination || size <= 0)
        return 0;
    *destination = 0;
    SummaryGroups *g = nullptr;
    SummaryNode *e = GroupTableOf(set, list, &g);
    BreakValue v;
    if (!e || !GetBreakValue(&v, nullptr, set, *e, index, positions, allValues, 0))
        return 0;
    const FieldID field = RealField(set->join, e->breakList->fields[index]);
    if (const CompiledExpressionRecord *calc =
            FieldTable(field) == kTableCalc ? JoinGetCalcFieldInfo(set->join, field) : nullptr;
        calc && (calc->flags & kFormulaNoPart)) {
        LoadTextQuiet(kWholeFoundSetHeaderText, destination, size_t(size));
        return int32_t(strnlen(destination, size_t(size)));
    }
    if (v.null)
        return 0;
    std::string value = v.bytes;
    value.push_back('\0');
    FormatFieldValue(destination, size, value.data(), JoinGetField(set->join, field), 0);
    return int32_t(strnlen(destination, size_t(size)));
}

double EmptyCellNumber() { return std::numeric_limits<double>::quiet_NaN(); }

namespace {

// A cell's destination made empty: no text, or the empty number. False
// when it has no room for what is asked.
bool ClearCell(void *destination, int32_t size, uint16_t displayFormat) {
    const bool asNumber = displayFormat == kCellAsNumber;
    if (!destination || size < (asNumber ? int32_t(sizeof(double)) : 1))
        return false;
    const double empty = EmptyCellNumber();
    if (asNumber)
        std::memcpy(destination, &empty, sizeof empty);
    else
        *static_cast<char *>(destination) = 0;
    return true;
}

// A summary result (flag byte, then the value) written as the cell: its
// text in the display format, or the 8-byte number. 1 when it has a value.
int32_t WriteCell(void *destination, int32_t size, AFoundSet *set, FieldID field, uint16_t displayFormat,
                  const SummaryFieldSlot &f, const uint8_t *result) {
    if (result[0] & kSummaryResultNull)
        return 0;
    if (displayFormat == kCellAsNumber) {
        // Another type is converted (a date to its day number, a text read
        // as a number); a value that does not convert is empty.
        double number = 0;
        if (f.formula->resultType == EXPR_NUMBER) {
            std::memcpy(&number, result + 1, sizeof number);
        } else {
            const ValueDesc from{f.formula->resultType, int32_t(f.resultRoom - 1), -1};
            const ValueDesc to{EXPR_NUMBER, 0, -1};
            int32_t error = 0;
            ConvertVal(&from, 0, result + 1, &to, &error, &number);
            if (error)
                return 0;
        }
        std::memcpy(destination, &number, sizeof number);
        return 1;
    }
    FormatFieldValue(static_cast<char *>(destination), size, result + 1, JoinGetField(set->join, field), displayFormat);
    return 1;
}

} // namespace

uint16_t WholeFoundSetEntry(AFoundSet *set) {
    const FindSortState *state = StateOf(set);
    if (!state)
        return 0;
    const std::vector<SummaryEntry> &entries = state->plan.entries;
    for (size_t i = 1; i < entries.size(); ++i)
        if (!entries[i].breakList && entries[i].table == set->mainTable &&
            EntryMatches(entries[i], nullptr, kGroupByTable, 0))
            return uint16_t(i);
    return 0;
}

int32_t GetWholeSetCell(void *destination, int32_t size, AFoundSet *set, FieldID field, uint16_t displayFormat) {
    if (!ClearCell(destination, size, displayFormat))
        return 0;
    FindSortState *state = StateOf(set);
    const uint16_t entry = WholeFoundSetEntry(set);
    if (!entry)
        return 0;
    // The one group of the entry closes with the found set's last record.
    const int32_t level = PlanFieldLevel(state, field);
    SummaryGroups *g = nullptr;
    if (level > 0)
        g = GroupsAtLevel(state, level);
    else if (ComputeWhole(set, kAllGaugeEvery, false) == 0)
        g = GroupsOf(state);
    SummaryNode *e = EntryOf(g, entry);
    if (!e || e->failed)
        return 0;
    // Without records the one group lies in the first finished slot.
    const uint32_t offset = !e->positions.empty()                      ? e->positions[0] & kPositionOffsetMask
                            : g->done && FoundSetRecordCount(set) == 0 ? g->slotSize
                                                                       : 0;
    for (const SummaryFieldSlot &f : g->fields)
        if (f.field == field && offset != 0 && offset < e->used)
            return WriteCell(destination, size, set, field, displayFormat, f,
                             GroupFieldValue(set->join, nullptr, e->values.data() + offset, f));
    return 0;
}

int32_t GetCrosstabCell(void *destination, int32_t size, AFoundSet *set, FieldID field, uint16_t displayFormat,
                        const BreakList *list, const int32_t *positions) {
    if (!ClearCell(destination, size, displayFormat))
        return 0;
    SummaryGroups *g = nullptr;
    SummaryNode *e = nullptr;
    const SummaryFieldSlot *f = nullptr;
    if (!positions || !FindGroupField(set, list, field, &g, &e, &f))
        return 0;
    // The last row field and the last column field place the values of
    // the fields before them on their axes.
    const bool all = e->breakList->flags & kBreakAllValues;
    const auto fieldCount = uint16_t(e->breakList->fields.size());
    const auto rows = std::min<uint16_t>(e->breakList->rowBreakCount, fieldCount);
    BreakKey key;
    try {
        key.resize(fieldCount);
    } catch (...) {
        return 0;
    }
    if ((rows > 0 && !GetBreakValue(nullptr, &key, set, *e, uint16_t(rows - 1), positions, all, 0)) ||
        (rows < fieldCount && !GetBreakValue(nullptr, &key, set, *e, uint16_t(fieldCount - 1), positions, all, 0)))
        return 0;
    bool found = false;
    const size_t place = SearchGroupRows(*e->breakList, *e, key, &found);
    if (!found)
        return 0;
    return WriteCell(destination, size, set, field, displayFormat, *f,
                     GroupFieldValue(set->join, nullptr, e->rows[place].slot.data(), *f));
}

int32_t RollUpGroups(AFoundSet *set, const BreakList *source, const BreakList *target) {
    SummaryGroups *g = nullptr;
    SummaryNode *from = GroupTableOf(set, source, &g);
    SummaryNode *to = from ? GroupTableOf(set, target, &g) : nullptr;
    if (!from || !to || from == to)
        return 0;
    // Where each of the target's fields lies in the source's keys.
    std::vector<size_t> parts;
    for (FieldID field : to->breakList->fields) {
        const auto at = std::find(from->breakList->fields.begin(), from->breakList->fields.end(), field);
        if (at == from->breakList->fields.end())
            return 0;
        parts.push_back(size_t(at - from->breakList->fields.begin()));
    }
    ClearGroupRows(*to);
    for (const SummaryGroupRow &row : from->rows) {
        BreakKey key;
        try {
            for (size_t part : parts)
                key.push_back(row.key[part]);
        } catch (...) {
            ClearGroupRows(*to);
            return 0;
        }
        SummaryGroupRow *into = InsertGroupRow(*g, *to, std::move(key));
        if (!into) {
            ClearGroupRows(*to);
            return 0;
        }
        for (const SummaryFieldSlot &f : g->fields) {
            if (!CombineAccumulators(exprGetSummaryFunction(f.formula->code), into->slot.data() + f.offset,
                                     row.slot.data() + f.offset)) {
                ClearGroupRows(*to);
                return 0;
            }
            into->slot[f.offset + kWorkAreaBytes] = kSummaryResultNull; // computed again on request
        }
    }
    return 1;
}
