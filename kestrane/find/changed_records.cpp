// The changed-record lookup of a found set (see changed_records.h).
#include "kestrane/find/changed_records.h"

#include <cstring>
#include <new>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/find/balanced_tree.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/stored_finds.h"
#include "platform/base/byteio.h"

// One remembered record: its kind, its place in the adding order (kind 2)
// and a copy of its part of the composite record.
struct ChangedEntry {
    TreeNode node; // first: the tree links
    uint8_t kind = 0;
    ChangedEntry *previousAdded = nullptr;
    ChangedEntry *nextAdded = nullptr;
    int32_t slot = -1; // the record's place in the composite record it came from
    std::vector<uint8_t> part;

    const JoinRecordPartHead *Head() const { return reinterpret_cast<const JoinRecordPartHead *>(part.data()); }
};

struct ChangedRecordLookup {
    uint16_t changedCount = 0;
    TreeNode *root = nullptr;
    ChangedEntry *firstAdded = nullptr;
    ChangedEntry *lastAdded = nullptr;
};

namespace {

// A record's key: its identifier bytes. The first four are its record
// number where positions are counted, compared as a signed number; the rest
// byte by byte.
struct RecordKey {
    const uint8_t *id;
    uint32_t size;
};

int CompareKeys(const RecordKey &a, const RecordKey &b) {
    if (a.size >= 4 && b.size >= 4) {
        const int32_t x = int32_t(kst::LoadLE32(a.id)), y = int32_t(kst::LoadLE32(b.id));
        if (x != y)
            return x < y ? -1 : 1;
    }
    const uint32_t n = a.size < b.size ? a.size : b.size;
    if (const int c = std::memcmp(a.id, b.id, n))
        return c < 0 ? -1 : 1;
    return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
}

RecordKey KeyOf(const JoinRecordPartHead *head) {
    const uint32_t size = head->idSize < kJoinRecordIdRoom ? head->idSize : kJoinRecordIdRoom;
    return RecordKey{head->recordId, size};
}

int CompareWithEntry(const void *key, const TreeNode *node) {
    const auto *entry = reinterpret_cast<const ChangedEntry *>(node);
    return CompareKeys(*static_cast<const RecordKey *>(key), KeyOf(entry->Head()));
}

ChangedEntry *EntryOf(TreeNode *node) { return reinterpret_cast<ChangedEntry *>(node); }

// The bytes of a part: its head, changed bits and record buffer.
uint32_t PartSize(JoinRecordPartHead *part) {
    const uint8_t *buffer = JoinRecordPartBuffer(part);
    if (!buffer)
        return sizeof(JoinRecordPartHead);
    return uint32_t(buffer - reinterpret_cast<const uint8_t *>(part)) + part->bufferSize;
}

FindSortState *StateOf(AJoinRecord *record, bool make) {
    return record ? FindSortStateOf(record->foundSet, make) : nullptr;
}

ChangedRecordLookup *LookupOf(AJoinRecord *record, bool make) {
    FindSortState *state = StateOf(record, make);
    if (!state)
        return nullptr;
    if (!state->changedRecords && make)
        state->changedRecords = new (std::nothrow) ChangedRecordLookup;
    return state->changedRecords;
}

ChangedEntry *FindEntry(ChangedRecordLookup *lookup, const JoinRecordPartHead *head) {
    if (!lookup || !head)
        return nullptr;
    const RecordKey key = KeyOf(head);
    return EntryOf(TreeFind(lookup->root, CompareWithEntry, &key));
}

void Unlink(ChangedRecordLookup *lookup, ChangedEntry *e) {
    if (e->previousAdded)
        e->previousAdded->nextAdded = e->nextAdded;
    else if (lookup->firstAdded == e)
        lookup->firstAdded = e->nextAdded;
    if (e->nextAdded)
        e->nextAdded->previousAdded = e->previousAdded;
    else if (lookup->lastAdded == e)
        lookup->lastAdded = e->previousAdded;
    e->previousAdded = e->nextAdded = nullptr;
}

void Append(ChangedRecordLookup *lookup, ChangedEntry *e) {
    e->previousAdded = lookup->lastAdded;
    e->nextAdded = nullptr;
    if (lookup->lastAdded)
        lookup->lastAdded->nextAdded = e;
    else
        lookup->firstAdded = e;
    lookup->lastAdded = e;
}

int DeleteEntry(TreeNode *node, void *) {
    delete EntryOf(node);
    return 0;
}

void FreeLookup(ChangedRecordLookup *lookup) {
    if (!lookup)
        return;
    TreeWalkPostOrder(lookup->root, DeleteEntry, nullptr);
    delete lookup;
}

// Removes an entry from the tree and the adding order and frees it.
void DropEntry(ChangedRecordLookup *lookup, ChangedEntry *e) {
    const RecordKey key = KeyOf(e->Head());
    Unlink(lookup, e);
    if (e->kind == kRecordChanged && lookup->changedCount)
        --lookup->changedCount;
    TreeRemove(&lookup->root, CompareWithEntry, &key);
    delete e;
}

// A found set filtered by duplicates counts one record less for each record
// noted: only a count that is known goes down, and never below 0.
void LowerDuplicatesCount(AJoinRecord *record) {
    AFoundSet *set = record->foundSet;
    const StoredFindHooks &h = StoredFindServices();
    uint16_t find = 0;
    const KeyExpression *sortKey = nullptr;
    TableID mainTable = 0;
    if (!set || !h.foundSet || !h.foundSet(record->join, &find, &sortKey, &mainTable))
        return;
    const StoredFind *f = JoinStoredFind(record->join, find);
    if (f && f->duplicatesKind != kDuplicatesNone && set->largestCount > 0)
        --set->largestCount;
}

} // namespace

int32_t NoteChangedRecord(AJoinRecord *record, TableID table, uint8_t kind) {
    JoinRecordPartHead *head = JoinRecordPart(record, table);
    if (!head || (kind != kRecordChanged && kind != kRecordAdded))
        return 0;
    ChangedRecordLookup *lookup = LookupOf(record, true);
    if (!lookup)
        return 0;
    ChangedEntry *e = FindEntry(lookup, head);
    if (!e) {
        e = new (std::nothrow) ChangedEntry;
        if (!e)
            return 0;
        try {
            const auto *bytes = reinterpret_cast<const uint8_t *>(head);
            e->part.assign(bytes, bytes + PartSize(head));
        } catch (...) {
            delete e;
            return 0;
        }
        e->kind = kind;
        e->node = TreeNode{};
        const RecordKey key = KeyOf(e->Head());
        TreeInsert(&lookup->root, &e->node, CompareWithEntry, &key);
        if (kind == kRecordAdded) {
            e->slot = record->position;
            Append(lookup, e);
        } else {
            ++lookup->changedCount;
        }
    } else if (e->kind == kRecordAdded && kind == kRecordChanged) {
        Unlink(lookup, e);
        e->kind = kRecordChanged;
        ++lookup->changedCount;
    }
    LowerDuplicatesCount(record);
    return 1;
}

void UpdateChangedRecordKey(AJoin *join, const uint8_t *oldPart, TableID, const uint8_t *newPart) {
    (void)join;
    if (!oldPart || !newPart)
        return;
    const auto *oldHead = reinterpret_cast<const JoinRecordPartHead *>(oldPart);
    const auto *newHead = reinterpret_cast<const JoinRecordPartHead *>(newPart);
    for (FindSortState *state : AllFindSortStates()) {
        ChangedRecordLookup *lookup = state->changedRecords;
        ChangedEntry *e = FindEntry(lookup, oldHead);
        if (!e || FindEntry(lookup, newHead))
            continue;
        const RecordKey oldKey = KeyOf(e->Head());
        TreeRemove(&lookup->root, CompareWithEntry, &oldKey);
        auto *head = reinterpret_cast<JoinRecordPartHead *>(e->part.data());
        head->idSize = newHead->idSize;
        std::memcpy(head->recordId, newHead->recordId, kJoinRecordIdRoom);
        e->node = TreeNode{};
        const RecordKey newKey = KeyOf(e->Head());
        TreeInsert(&lookup->root, &e->node, CompareWithEntry, &newKey);
    }
}

void RemoveChangedRecord(AJoinRecord *record, TableID table) {
    ChangedRecordLookup *lookup = LookupOf(record, false);
    if (ChangedEntry *e = FindEntry(lookup, JoinRecordPart(record, table)))
        DropEntry(lookup, e);
}

int32_t GetChangedRecordKind(AJoinRecord *record, TableID table) {
    const ChangedEntry *e = FindEntry(LookupOf(record, false), JoinRecordPart(record, table));
    return e ? e->kind : 0;
}

int32_t ChangedRecordKindOfId(AFoundSet *set, const uint8_t *id, uint32_t idSize) {
    FindSortState *state = set ? FindSortStateOf(set, false) : nullptr;
    if (!state || !state->changedRecords || !id)
        return 0;
    const RecordKey key{id, idSize < kJoinRecordIdRoom ? idSize : kJoinRecordIdRoom};
    const ChangedEntry *e = EntryOf(TreeFind(state->changedRecords->root, CompareWithEntry, &key));
    return e ? e->kind : 0;
}

int32_t GetAddedRecord(AJoinRecord *record, TableID table, int32_t which) {
    ChangedRecordLookup *lookup = LookupOf(record, false);
    JoinRecordPartHead *head = JoinRecordPart(record, table);
    if (!lookup || !head)
        return 0;
    const ChangedEntry *e = nullptr;
    switch (which) {
    case kAddedFirst:
        e = lookup->firstAdded;
        break;
    case kAddedLast:
        e = lookup->lastAdded;
        break;
    case kAddedNext:
    case kAddedPrevious: {
        const ChangedEntry *own = FindEntry(lookup, head);
        if (own && own->kind == kRecordAdded)
            e = which == kAddedNext ? own->nextAdded : own->previousAdded;
        break;
    }
    default:
        break;
    }
    // The copy goes back only into a part of the same layout.
    if (!e || e->part.size() != PartSize(head))
        return 0;
    std::memcpy(head, e->part.data(), e->part.size());
    if (table == record->mainTable)
        record->position = e->slot;
    return 1;
}

int32_t CountAddedBetween(AJoinRecord *a, AJoinRecord *b, TableID table) {
    ChangedRecordLookup *lookup = LookupOf(a, false);
    const JoinRecordPartHead *ha = JoinRecordPart(a, table), *hb = JoinRecordPart(b, table);
    if (!lookup || !ha || !hb)
        return 0;
    struct Bounds {
        RecordKey low, high;
        int32_t count;
    } bounds{KeyOf(ha), KeyOf(hb), 0};
    TreeWalkPostOrder(
        lookup->root,
        [](TreeNode *node, void *context) {
            auto &c = *static_cast<Bounds *>(context);
            const RecordKey key = KeyOf(EntryOf(node)->Head());
            if (CompareKeys(key, c.low) > 0 && CompareKeys(key, c.high) < 0)
                ++c.count;
            return 0;
        },
        &bounds);
    return bounds.count;
}

void ResetChangedRecords(AFoundSet *set, int32_t mode) {
    FindSortState *state = FindSortStateOf(set, false);
    if (!state)
        return;
    if (mode == 1) {
        FreeFoundSetLookups(state);
        return;
    }
    ChangedRecordLookup *lookup = state->changedRecords;
    if (mode != 2 || !lookup)
        return;
    while (ChangedEntry *e = lookup->firstAdded)
        DropEntry(lookup, e);
}

void FreeFoundSetLookups(FindSortState *state) {
    if (!state)
        return;
    FreeLookup(state->changedRecords);
    FreeLookup(state->savedChangedRecords);
    state->changedRecords = nullptr;
    state->savedChangedRecords = nullptr;
}

int32_t ChangedRecordCount(AFoundSet *set) {
    const FindSortState *state = FindSortStateOf(set, false);
    return state && state->changedRecords ? state->changedRecords->changedCount : 0;
}

int32_t AddedRecordCount(AFoundSet *set) {
    const FindSortState *state = FindSortStateOf(set, false);
    int32_t n = 0;
    for (const ChangedEntry *e = state && state->changedRecords ? state->changedRecords->firstAdded : nullptr; e;
         e = e->nextAdded)
        ++n;
    return n;
}

void NoteRecordWritten(AJoinRecord *record, TableID table, bool isNew) {
    if (!isNew || !record || !record->foundSet || table != record->mainTable)
        return;
    if (FindSortState *state = FindSortStateOf(record->foundSet, false))
        state->flags |= kFindHoldsAdded;
}

void InstallChangedRecords() {
    // A temporary table set that ends still holding the lookup it kept
    // aside frees it here.
    StructureHooksTable().freeChangedRecords = [](AJoin *, void *lookup) {
        FreeLookup(static_cast<ChangedRecordLookup *>(lookup));
    };
}
