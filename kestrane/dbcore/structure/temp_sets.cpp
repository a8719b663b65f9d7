// Temporary table sets: a second array of the join's tables, with record
// buffers of its own, switched in while a form is previewed.
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "zvsqry01/join_support.h"
#include "kestrane/dbcore/structure/structure.h"
#include "zvsqry01/xapi.h"

using namespace joincore;

namespace {

// The sets in force, by join (a join has at most one).
struct TemporarySetState {
    std::mutex lock;
    std::unordered_map<AJoin *, TemporaryTableSet *> sets;
};
TemporarySetState &State() {
    static TemporarySetState state;
    return state;
}

// A descriptor of the set: the table's definition and fields with buffers
// of its own over the same driver table (borrowed, never closed here).
ATableDescriptor *MakeSetTable(AJoin *join, const ATableDescriptor *src) {
    auto *t = static_cast<ATableDescriptor *>(HeapAlloc(join->subHeap, sizeof(ATableDescriptor)));
    if (!t)
        return nullptr;
    std::memcpy(t->path, src->path, sizeof t->path);
    std::memcpy(t->name, src->name, sizeof t->name);
    t->id = src->id;
    t->documentHooks = src->documentHooks;
    t->handle = src->handle;
    t->driverIndex = src->driverIndex;
    t->driverKind = src->driverKind;
    t->connection = src->connection;
    t->connection2 = src->connection2;
    t->value1 = src->value1;
    t->value2 = src->value2;
    t->tableKind = src->tableKind;
    t->readOnly = src->readOnly;
    t->flagByte = src->flagByte;
    t->recordCount = src->recordCount;
    t->canvasX = src->canvasX;
    t->canvasY = src->canvasY;
    t->accessWord = src->accessWord;
    t->aliasWord = src->aliasWord;
    bool ok = ReserveFields(t, src->fieldCount);
    for (uint16_t i = 0; ok && i < src->fieldCount; ++i) {
        AFieldEntry &d = t->fields[i];
        d.desc = src->fields[i].desc;
        d.valueSize = src->fields[i].valueSize;
        d.driverFieldNumber = src->fields[i].driverFieldNumber;
        d.options = src->fields[i].options;
        d.flagWord = src->fields[i].flagWord;
        d.flagByte = src->fields[i].flagByte;
    }
    if (ok)
        t->fieldCount = src->fieldCount;
    // Record sizes come from the driver table (or the field list).
    if (!ok || !JoinAllocRecordBuffers(t)) {
        t->handle = nullptr;
        CloseTableDescriptor(t);
        HeapFree(t);
        return nullptr;
    }
    return t;
}

// Frees a set's descriptors. Those made from the join's own tables borrow
// their driver tables (the same handle as the own descriptor at that place,
// own[0..ownCount)); a table added to the join while the set was in force
// has its own, which is closed with it.
void FreeSetTables(ATableDescriptor **tables, uint16_t count, ATableDescriptor *const *own, uint16_t ownCount) {
    for (uint16_t i = 0; tables && i < count; ++i) {
        if (!tables[i])
            continue;
        if (i < ownCount && own && own[i] && own[i]->handle == tables[i]->handle)
            tables[i]->handle = nullptr; // borrowed
        CloseTableDescriptor(tables[i]);
        HeapFree(tables[i]);
    }
    HeapFree(tables);
}

// The array in force and the one in the save block change places, each
// with its count and room.
void SwapArrays(AJoin *join, TemporaryTableSet *set) {
    std::swap(join->tables, set->tables);
    std::swap(join->tableCount, set->tableCount);
    std::swap(join->tableRoom, set->tableRoom);
}

void LayoutRecord(AJoin *join) {
    if (StructureHooksTable().layoutRecord)
        StructureHooksTable().layoutRecord(join);
}

} // namespace

TemporaryTableSet *JoinTemporaryTableSet(AJoin *join) {
    std::lock_guard<std::mutex> g(State().lock);
    auto it = State().sets.find(join);
    return it == State().sets.end() ? nullptr : it->second;
}

int32_t BeginTemporaryTableSet(AJoin *join, TableID mainTable, uint16_t kind) {
    if (!join || !JoinGetTable(join, mainTable) || IsPseudoTable(mainTable) || JoinTemporaryTableSet(join))
        return -1;
    auto *set = static_cast<TemporaryTableSet *>(HeapAlloc(join->subHeap, sizeof(TemporaryTableSet)));
    auto **tables = static_cast<ATableDescriptor **>(
        HeapAlloc(join->subHeap, (join->tableRoom ? join->tableRoom : 1u) * sizeof(ATableDescriptor *)));
    bool ok = set && tables;
    for (uint16_t i = 0; ok && i < join->tableCount; ++i)
        ok = (tables[i] = MakeSetTable(join, join->tables[i])) != nullptr;
    if (!ok) {
        FreeSetTables(tables, join->tableCount, join->tables, join->tableCount);
        HeapFree(set);
        return kDbNoMemory;
    }
    set->table = mainTable;
    set->kind = static_cast<uint16_t>(kind & 3);
    // The set's array goes in force; the join's own waits in the save block.
    set->tables = join->tables;
    set->tableCount = join->tableCount;
    set->tableRoom = join->tableRoom;
    join->tables = tables;
    {
        std::lock_guard<std::mutex> g(State().lock);
        State().sets[join] = set;
    }
    LayoutRecord(join);
    return 0;
}

int32_t SwapTemporaryTableSet(AJoin *join, int32_t mode) {
    TemporaryTableSet *set = JoinTemporaryTableSet(join);
    if (!set || (mode != 1 && mode != 2) || (mode == 1) == set->swappedOut)
        return -1;
    SwapArrays(join, set);
    set->swappedOut = mode == 1;
    LayoutRecord(join);
    return 0;
}

int32_t EndTemporaryTableSet(AJoin *join) {
    TemporaryTableSet *set = JoinTemporaryTableSet(join);
    if (!set)
        return -1;
    {
        std::lock_guard<std::mutex> g(State().lock);
        State().sets.erase(join);
    }
    if (!set->swappedOut)
        SwapArrays(join, set);
    FreeSetTables(set->tables, set->tableCount, join->tables, join->tableCount);
    if (set->changedRecords && StructureHooksTable().freeChangedRecords)
        StructureHooksTable().freeChangedRecords(join, set->changedRecords);
    HeapFree(set);
    LayoutRecord(join);
    return 0;
}
