// The edit snapshot of the current record, read from the document core's
// pending change.
#include "kestrane/find/edit_snapshot.h"

#include <cstring>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/shell/appstate.h"
#include "zvsqry01/xapi.h"

namespace {

AJoin *AppJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

AJoin *JoinOfState(FindSortState *state) { return state && state->set ? state->set->join : nullptr; }

bool CurrentSnapshot(RecordSnapshot *out) { return GetRecordSnapshot(AppJoin(), out); }

// The flag byte of table (1..n, or kTableVars), or null.
uint8_t *FlagOf(const RecordSnapshot &s, TableID table) {
    if (table == kTableVars)
        return &s.flags[s.tableCount];
    if (table >= 1 && table <= s.tableCount)
        return &s.flags[table - 1u];
    return nullptr;
}

void ClearEntry(AJoin *join, const RecordSnapshot &s, TableID table) {
    if (uint8_t *flag = FlagOf(s, table))
        *flag = 0;
    uint32_t size = 0;
    if (uint8_t *b = RecordSnapshotBuffer(join, table, &size)) {
        std::memset(b, 0, size);
        if (table != kTableVars)
            if (const JoinRecordPartHead *p = JoinRecordPart(s.original, table))
                DataBuffInit(p->fieldCount, p->idSize, b);
    }
}

// Saved values of table when its original is held and is the same row as
// the part of record; else null.
const uint8_t *HeldValuesFor(const RecordSnapshot &s, TableID held, AJoinRecord *record, TableID table) {
    const uint8_t *flag = FlagOf(s, held);
    if (!flag || !(*flag & kSnapshotValuesHeld))
        return nullptr;
    JoinRecordPartHead *saved = JoinRecordPart(s.original, held);
    JoinRecordPartHead *part = JoinRecordPart(record, table);
    if (!saved || !part || !JoinPartsEqual(saved, part, table))
        return nullptr;
    return JoinRecordPartBuffer(saved);
}

} // namespace

AJoinRecord *GetEditSnapshotRecord() {
    RecordSnapshot s{};
    return CurrentSnapshot(&s) ? s.original : nullptr;
}

void RestoreFromSnapshot(AJoinRecord *record) {
    RecordSnapshot s{};
    if (record && CurrentSnapshot(&s) && record->join == s.original->join)
        CopyJoinRecordBody(record, s.original);
}

int32_t CreateEditSnapshot(AJoinRecord *record) { return BeginRecordSnapshot(record, nullptr); }

int32_t GetSnapshotTablePart(AJoinRecord *record, TableID table, JoinRecordPartHead **part, uint8_t **savedValues,
                             uint8_t **flag) {
    if (part)
        *part = nullptr;
    if (savedValues)
        *savedValues = nullptr;
    if (flag)
        *flag = nullptr;
    AJoin *join = AppJoin();
    RecordSnapshot s{};
    if (!GetRecordSnapshot(join, &s) &&
        (!record || record->join != join || !CreateEditSnapshot(record) || !GetRecordSnapshot(join, &s)))
        return 0;
    uint8_t *f = FlagOf(s, table);
    if (!f)
        return 0;
    if (table == kTableVars) {
        if (savedValues)
            *savedValues = RecordSnapshotBuffer(join, kTableVars, nullptr);
    } else {
        JoinRecordPartHead *p = JoinRecordPart(s.original, table);
        if (part)
            *part = p;
        if (savedValues)
            *savedValues = p ? JoinRecordPartBuffer(p) : nullptr;
    }
    if (flag)
        *flag = f;
    return 1;
}

void FreeEditSnapshot(FindSortState *state) {
    AJoin *join = JoinOfState(state);
    RecordSnapshot s{};
    if (GetRecordSnapshot(join, &s))
        RevertRecord(s.record, nullptr);
}

void ClearSnapshotTables(FindSortState *state) {
    AJoin *join = JoinOfState(state);
    RecordSnapshot s{};
    if (!GetRecordSnapshot(join, &s))
        return;
    for (TableID t = 1; t <= s.tableCount; ++t)
        ClearEntry(join, s, t);
    ClearEntry(join, s, kTableVars);
}

void ClearSnapshotTable(FindSortState *state, TableID table) {
    AJoin *join = JoinOfState(state);
    RecordSnapshot s{};
    if (GetRecordSnapshot(join, &s))
        ClearEntry(join, s, table);
}

const uint8_t *GetOriginalFieldValues(TableID table, AJoinRecord *record) {
    JoinRecordPartHead *part = JoinRecordPart(record, table);
    if (!part)
        return nullptr;
    if (part->state == kPartNotLoaded)
        FetchTablePart(record, table);
    RecordSnapshot s{};
    if (!GetRecordSnapshot(record->join, &s))
        return nullptr;
    if (const uint8_t *values = HeldValuesFor(s, table, record, table)) {
        // A row without a stored record (none, or a new one) is the same
        // row only while the rows above it are.
        const TableID parent = JoinRecordParentTable(record, table);
        if (part->state == kPartLoaded || !parent || JoinRecordsEqual(record, s.original, parent))
            return values;
        return nullptr;
    }
    // Tables that stand for the same stored table: the first of the group
    // holding this row's original.
    ATableDescriptor *t = JoinGetTable(record->join, table);
    const TableID first = t ? static_cast<TableID>(t->aliasWord >> 8) : 0;
    if (first == 0)
        return nullptr;
    for (TableID u = first; u <= s.tableCount; ++u) {
        if (u == table)
            continue;
        const ATableDescriptor *d = JoinGetTable(record->join, u);
        if (!d || (u != first && (d->aliasWord >> 8) != first))
            continue;
        if (const uint8_t *values = HeldValuesFor(s, u, record, table))
            return values;
    }
    return nullptr;
}

uint8_t *GetSnapshotTableBuffer(TableID table) {
    AJoin *join = AppJoin();
    RecordSnapshot s{};
    if (!GetRecordSnapshot(join, &s))
        return nullptr;
    if (table == kTableVars) {
        ATableDescriptor *vars = JoinGetTable(join, kTableVars);
        return vars ? vars->buffer : nullptr;
    }
    return RecordSnapshotBuffer(join, table, nullptr);
}

uint8_t GetSnapshotState() {
    RecordSnapshot s{};
    return CurrentSnapshot(&s) ? s.flags[s.tableCount + 1u] : 0;
}

uint8_t SetSnapshotState(uint8_t value) {
    RecordSnapshot s{};
    if (CurrentSnapshot(&s))
        s.flags[s.tableCount + 1u] = value;
    return value;
}

uint8_t *GetSnapshotTableFlags() {
    RecordSnapshot s{};
    return CurrentSnapshot(&s) ? s.flags : nullptr;
}

int32_t SnapshotHasPendingTable() {
    RecordSnapshot s{};
    if (!CurrentSnapshot(&s))
        return 0;
    constexpr uint8_t both = kSnapshotValuesHeld | kSnapshotTableChanged;
    for (uint32_t i = 0; i <= s.tableCount; ++i)
        if ((s.flags[i] & both) == both)
            return 1;
    return 0;
}
