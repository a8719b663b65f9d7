// Record caches of the found set (see record_cache.h).
#include "kestrane/find/record_cache.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/find_exec.h"
#include "kestrane/find/balanced_tree.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/file.h"

// The cache's own types. A named namespace, not an unnamed one: the
// found set's RecordCaches, declared in findsort_state.h, holds them.
namespace record_cache {

// A node: one cached record of a table, found by its record ID.
struct CacheNode {
    TreeNode links; // first: the tree's links
    uint8_t id[kJoinRecordIdRoom];
    int32_t slot;     // its buffer's slot; -1 while paged out
    uint32_t filePos; // where its buffer is paged (onFile)
    bool onFile;
    bool inUse;   // false while on the free list
    int32_t pins; // a pinned node is kept when the cache is trimmed
};

struct CacheSlot {
    std::vector<uint8_t> buffer;
    CacheNode *owner = nullptr; // null: free
    uint64_t lastUse = 0;
};

struct TableCache {
    uint32_t bufferSize = 0;
    uint32_t idSize = 0;
    TreeNode *root = nullptr;
    std::vector<std::unique_ptr<CacheNode>> nodes;
    std::vector<CacheNode *> freeNodes;
    std::vector<CacheSlot> slots;
    uint64_t clock = 0;
    uint32_t nodeLimit = 0; // 0: as memory allows
    // The node count at which the cache is trimmed next (doubled when a
    // trim frees nothing, so that a walk over pinned records stays linear).
    size_t trimAt = size_t(kCacheSlots);
    // The records of this table related to each cached parent record (the
    // parent's record ID to the related record IDs, in index order).
    std::map<std::vector<uint8_t>, std::vector<uint8_t>> chains;
    uint32_t chainIdSize = 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    char fileName[MAX_PATH] = "";
    uint32_t nextFilePos = 0;

    TableCache() = default;
    TableCache(const TableCache &) = delete;
    TableCache &operator=(const TableCache &) = delete;
    ~TableCache() { ClosePagingFile(); }
    void ClosePagingFile() {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        if (fileName[0])
            DeleteFileA(fileName);
        fileName[0] = 0;
        nextFilePos = 0;
    }
};

} // namespace record_cache

using record_cache::CacheNode;
using record_cache::CacheSlot;
using record_cache::TableCache;

// The record caches of a found set: per table of its join (table t at t - 1).
struct RecordCaches {
    std::vector<std::unique_ptr<TableCache>> tables;
    RecordCacheCounters counters{};
};

void FreeRecordCaches(FindSortState *state) {
    if (!state)
        return;
    delete state->caches;
    state->caches = nullptr;
}

namespace {

constexpr char kPagingPrefix[] = "FSCF";
// A paging file is made for this many buffers at once.
constexpr uint32_t kPagingFileBuffers = 100;
constexpr uint64_t kPagingFileLimit = 0xFFFFFFFFull; // positions are 32-bit
// Chains of related records kept per table; beyond, they are forgotten and
// the index is searched again.
constexpr size_t kChainsKept = 1000;

struct IdKey {
    const uint8_t *id;
    uint32_t size;
};
int CompareId(const void *key, const TreeNode *node) {
    const auto *k = static_cast<const IdKey *>(key);
    return std::memcmp(k->id, reinterpret_cast<const CacheNode *>(node)->id, k->size);
}

RecordCaches *CachesOf(AFoundSet *set, bool make) {
    FindSortState *state = FindSortStateOf(set, make);
    if (!state)
        return nullptr;
    if (!state->caches && make)
        state->caches = new (std::nothrow) RecordCaches;
    return state->caches;
}

// The cache of a table for parts of this layout (a cache of another layout,
// left from before a change of the join, is dropped).
TableCache *CacheOf(RecordCaches *s, TableID table, const JoinRecordPartHead *p, bool make) {
    if (!s || !p || table < 1 || p->bufferSize == 0 || p->idSize == 0 || p->idSize > kJoinRecordIdRoom)
        return nullptr;
    if (s->tables.size() < table) {
        if (!make)
            return nullptr;
        try {
            s->tables.resize(table);
        } catch (...) {
            return nullptr;
        }
    }
    std::unique_ptr<TableCache> &c = s->tables[table - 1];
    if (c && (c->bufferSize != p->bufferSize || c->idSize != p->idSize))
        c.reset();
    if (!c && make) {
        c.reset(new (std::nothrow) TableCache);
        if (c) {
            c->bufferSize = p->bufferSize;
            c->idSize = p->idSize;
        }
    }
    return c.get();
}

TableCache *CacheOfTable(AFoundSet *set, TableID table) {
    RecordCaches *s = CachesOf(set, false);
    if (!s || table < 1 || s->tables.size() < table)
        return nullptr;
    return s->tables[table - 1].get();
}

CacheNode *FindNode(TableCache &c, const uint8_t *id) {
    IdKey key{id, c.idSize};
    return reinterpret_cast<CacheNode *>(TreeFind(c.root, CompareId, &key));
}

void Touch(TableCache &c, int32_t slot) { c.slots[size_t(slot)].lastUse = ++c.clock; }

void FreeNode(TableCache &c, CacheNode *node) {
    IdKey key{node->id, c.idSize};
    TreeRemove(&c.root, CompareId, &key);
    if (node->slot >= 0)
        c.slots[size_t(node->slot)].owner = nullptr;
    node->slot = -1;
    node->onFile = false; // its file place is not used again
    node->inUse = false;
    node->pins = 0;
    c.freeNodes.push_back(node);
}

// Frees every node without pins (its record is read again when asked for).
void Trim(TableCache &c) {
    for (const std::unique_ptr<CacheNode> &n : c.nodes)
        if (n->inUse && n->pins == 0)
            FreeNode(c, n.get());
}

bool OpenPagingFile(TableCache &c) {
    if (c.file != INVALID_HANDLE_VALUE)
        return true;
    char dir[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof dir, dir);
    if (n == 0 || n >= sizeof dir || !GetTempFileNameA(dir, kPagingPrefix, 0, c.fileName)) {
        c.fileName[0] = 0;
        return false;
    }
    c.file = CreateFileA(c.fileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (c.file == INVALID_HANDLE_VALUE) {
        c.ClosePagingFile();
        return false;
    }
    // Room for the first buffers at once.
    const uint64_t first = uint64_t(c.bufferSize) * kPagingFileBuffers;
    LONG high = LONG(first >> 32);
    if (first > kPagingFileLimit) {
        c.ClosePagingFile();
        return false;
    }
    const DWORD low = SetFilePointer(c.file, LONG(uint32_t(first)), &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        c.ClosePagingFile();
        return false;
    }
    if (!SetEndOfFile(c.file)) {
        c.ClosePagingFile();
        return false;
    }
    return true;
}

// Writes a node's buffer to its place in the paging file (given on its
// first paging). A file that cannot be made or written, or a place past
// 4 GiB, answers false: the caller frees the node.
bool PageOut(TableCache &c, CacheNode *node, const std::vector<uint8_t> &buffer) {
    if (!OpenPagingFile(c))
        return false;
    if (!node->onFile) {
        if (uint64_t(c.nextFilePos) + c.bufferSize > kPagingFileLimit)
            return false;
        node->filePos = c.nextFilePos;
        c.nextFilePos += c.bufferSize;
        node->onFile = true;
    }
    OVERLAPPED at{};
    at.Offset = node->filePos;
    DWORD written = 0;
    return WriteFile(c.file, buffer.data(), c.bufferSize, &written, &at) && written == c.bufferSize;
}

// A slot for a buffer: a free one, a new one while fewer than kCacheSlots
// exist, else the least recently used one, whose buffer is paged out (its
// node freed when that fails). -1 without memory.
int32_t TakeSlot(TableCache &c, RecordCacheCounters &counters) {
    for (size_t i = 0; i < c.slots.size(); ++i)
        if (!c.slots[i].owner)
            return int32_t(i);
    if (c.slots.size() < size_t(kCacheSlots)) {
        try {
            c.slots.emplace_back();
            c.slots.back().buffer.assign(c.bufferSize, 0);
        } catch (...) {
            if (!c.slots.empty() && c.slots.back().buffer.size() != c.bufferSize)
                c.slots.pop_back();
            return -1;
        }
        return int32_t(c.slots.size() - 1);
    }
    size_t lru = 0;
    for (size_t i = 1; i < c.slots.size(); ++i)
        if (c.slots[i].lastUse < c.slots[lru].lastUse)
            lru = i;
    CacheNode *owner = c.slots[lru].owner;
    if (PageOut(c, owner, c.slots[lru].buffer)) {
        owner->slot = -1;
        ++counters.pagedOut;
    } else {
        ++counters.dropped;
        FreeNode(c, owner);
    }
    c.slots[lru].owner = nullptr;
    return int32_t(lru);
}

// Brings a paged-out node's buffer back into a slot; false (and the node
// freed, to be read from the driver again) when it cannot be read.
bool PageIn(TableCache &c, CacheNode *node, RecordCacheCounters &counters) {
    const int32_t slot = node->onFile ? TakeSlot(c, counters) : -1;
    if (slot < 0) {
        FreeNode(c, node);
        return false;
    }
    OVERLAPPED at{};
    at.Offset = node->filePos;
    DWORD read = 0;
    CacheSlot &s = c.slots[size_t(slot)];
    if (!ReadFile(c.file, s.buffer.data(), c.bufferSize, &read, &at) || read != c.bufferSize) {
        ++counters.dropped;
        FreeNode(c, node);
        return false;
    }
    s.owner = node;
    node->slot = slot;
    Touch(c, slot);
    ++counters.pagedIn;
    return true;
}

// A node for a new record: a free one; without one, once the first nodes
// are made the cache is trimmed first; then a new one. Null when none can
// be had (every node pinned at the limit, or no memory).
CacheNode *NewNode(TableCache &c, const uint8_t *id) {
    if (c.freeNodes.empty() && c.nodes.size() >= c.trimAt) {
        Trim(c);
        if (c.freeNodes.empty())
            c.trimAt = c.nodes.size() * 2;
    }
    if (c.freeNodes.empty() && c.nodeLimit && c.nodes.size() >= c.nodeLimit)
        Trim(c);
    CacheNode *node = nullptr;
    if (!c.freeNodes.empty()) {
        node = c.freeNodes.back();
        c.freeNodes.pop_back();
    } else {
        if (c.nodeLimit && c.nodes.size() >= c.nodeLimit)
            return nullptr;
        auto made = std::unique_ptr<CacheNode>(new (std::nothrow) CacheNode);
        if (!made)
            return nullptr;
        node = made.get();
        try {
            c.nodes.push_back(std::move(made));
        } catch (...) {
            return nullptr;
        }
    }
    std::memset(node, 0, sizeof *node);
    std::memcpy(node->id, id, c.idSize);
    node->slot = -1;
    node->inUse = true;
    IdKey key{node->id, c.idSize};
    TreeInsert(&c.root, &node->links, CompareId, &key);
    return node;
}

// A record of the main table read for a composite record is pinned once
// (not while a find plan runs).
void PinOnRead(AJoinRecord *record, TableID table, CacheNode *node) {
    const FindSortState *state = FindSortStateOf(record->foundSet, false);
    if (table == record->mainTable && node->pins == 0 && !(state && (state->flags & kFindPlanRunning)))
        node->pins = 1;
}

// The record hooks of the document core.

int32_t Lookup(AJoinRecord *record, TableID table, const uint8_t *recordId, int32_t) {
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    RecordCaches *s = CachesOf(record ? record->foundSet : nullptr, false);
    TableCache *c = CacheOf(s, table, p, false);
    uint8_t *buffer = p ? JoinRecordPartBuffer(p) : nullptr;
    if (!c || !buffer || !recordId)
        return 0;
    CacheNode *node = FindNode(*c, recordId);
    if (!node || (node->slot < 0 && !PageIn(*c, node, s->counters)))
        return 0;
    std::memcpy(buffer, c->slots[size_t(node->slot)].buffer.data(), c->bufferSize);
    std::memcpy(p->recordId, node->id, c->idSize);
    p->state = kPartLoaded;
    p->flags = 0;
    std::memset(JoinRecordPartChangedBits(p), 0, (p->fieldCount + 7u) / 8u);
    Touch(*c, node->slot);
    PinOnRead(record, table, node);
    ++s->counters.hits;
    return 1;
}

int32_t Store(AJoinRecord *record, TableID table, const uint8_t *buffer, const uint8_t *recordId) {
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    if (!p || !buffer || !recordId)
        return 0;
    RecordCaches *s = CachesOf(record->foundSet, true);
    TableCache *c = CacheOf(s, table, p, true);
    if (!c)
        return record->foundSet ? kCacheNoMemory : 0; // without a found set nothing is cached
    CacheNode *node = FindNode(*c, recordId);
    if (!node && !(node = NewNode(*c, recordId)))
        return kCacheNoMemory;
    if (node->slot < 0) {
        const int32_t slot = TakeSlot(*c, s->counters);
        if (slot < 0) {
            FreeNode(*c, node);
            return kCacheNoMemory;
        }
        node->slot = slot;
        c->slots[size_t(slot)].owner = node;
    }
    std::memcpy(c->slots[size_t(node->slot)].buffer.data(), buffer, c->bufferSize);
    Touch(*c, node->slot);
    PinOnRead(record, table, node);
    ++s->counters.stored;
    return 0;
}

void Notify(AJoin *join, TableID table, const uint8_t *recordId, RecordCacheEvent event) {
    if (!recordId || table < 1)
        return;
    for (FindSortState *state : AllFindSortStates()) {
        if (!state->set || state->set->join != join)
            continue;
        // A record written or deleted changes the groups: their summaries
        // are computed again when next shown.
        FreeSummaryGroups(state);
        RecordCaches *s = state->caches;
        if (!s)
            continue;
        // Which records belong to which parent may have changed anywhere.
        for (const std::unique_ptr<TableCache> &c : s->tables)
            if (c)
                c->chains.clear();
        if (event == kCacheInserted || s->tables.size() < table || !s->tables[table - 1])
            continue; // a new record is read (and cached) when it is first shown
        TableCache &c = *s->tables[table - 1];
        if (CacheNode *node = FindNode(c, recordId))
            FreeNode(c, node); // read again from the driver next time
    }
}

// The chain of a child table under a parent record: the cache of the
// child table and the parent's ID as the key.
TableCache *ChainOf(AJoinRecord *record, TableID table, const uint8_t *parentId, bool make, std::vector<uint8_t> *key) {
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    JoinRecordPartHead *pp = JoinRecordPart(record, JoinRecordParentTable(record, table));
    if (!p || !pp || !parentId || pp->idSize == 0 || pp->idSize > kJoinRecordIdRoom)
        return nullptr;
    TableCache *c = CacheOf(CachesOf(record->foundSet, make), table, p, make);
    if (!c)
        return nullptr;
    try {
        key->assign(parentId, parentId + pp->idSize);
    } catch (...) {
        return nullptr;
    }
    return c;
}

int32_t ChainLookup(AJoinRecord *record, TableID table, const uint8_t *parentId, std::vector<uint8_t> *ids,
                    uint32_t *idSize) {
    std::vector<uint8_t> key;
    TableCache *c = record && record->foundSet ? ChainOf(record, table, parentId, false, &key) : nullptr;
    if (!c)
        return 0;
    auto it = c->chains.find(key);
    if (it == c->chains.end())
        return 0;
    try {
        *ids = it->second;
    } catch (...) {
        return 0;
    }
    *idSize = c->chainIdSize;
    ++CachesOf(record->foundSet, false)->counters.chainHits;
    return 1;
}

void ChainStore(AJoinRecord *record, TableID table, const uint8_t *parentId, const std::vector<uint8_t> &ids,
                uint32_t idSize) {
    std::vector<uint8_t> key;
    TableCache *c = record && record->foundSet ? ChainOf(record, table, parentId, true, &key) : nullptr;
    if (!c || idSize == 0)
        return;
    if (c->chainIdSize != idSize || c->chains.size() >= kChainsKept)
        c->chains.clear();
    c->chainIdSize = idSize;
    try {
        c->chains[std::move(key)] = ids;
    } catch (...) {
        c->chains.clear(); // short of memory: the index is searched again
        return;
    }
    ++CachesOf(record->foundSet, false)->counters.chainsStored;
}

// The node of the table's record of record (its cache in *cache when
// given); null when that part holds no record or it is not cached.
CacheNode *NodeOf(AJoinRecord *record, TableID table, TableCache **cache = nullptr) {
    JoinRecordPartHead *p = record ? JoinRecordPart(record, table) : nullptr;
    TableCache *c = CacheOf(CachesOf(record ? record->foundSet : nullptr, false), table, p, false);
    if (cache)
        *cache = c;
    return c && p->state == kPartLoaded ? FindNode(*c, p->recordId) : nullptr;
}

// The main table's node of record (its cache in *cache).
CacheNode *MainNode(AJoinRecord *record, TableCache **cache) {
    return NodeOf(record, record ? record->mainTable : 0, cache);
}

// Takes the pins of the main table's nodes at the found set's places from
// up to (not including) to. Each pinned node's place is looked up (the
// found set answers a place at once), so the time goes with the cached
// nodes, not with the places between.
void UnpinPlaces(TableCache *c, AFoundSet *set, int32_t from, int32_t to) {
    if (from >= to)
        return;
    for (const std::unique_ptr<CacheNode> &n : c->nodes)
        if (n->inUse && n->pins != 0) {
            const int32_t place = FoundSetIndexOf(set, n->id);
            if (place >= from && place < to)
                n->pins = 0;
        }
}

// Takes the pins of the main table's nodes that lie before (after) record
// in its found set.
void ReleaseAround(AJoinRecord *record, bool before) {
    TableCache *c = nullptr;
    CacheNode *here = MainNode(record, &c);
    AFoundSet *set = record ? record->foundSet : nullptr;
    const int32_t at = c && here && set && set->listed ? FoundSetIndexOf(set, here->id) : -1;
    if (at >= 0)
        UnpinPlaces(c, set, before ? 0 : at + 1, before ? at : FoundSetRecordCount(set));
}

// The found-set place of a record for a range of pins: a new record stands
// for the record before it (the last one).
int32_t RangePlace(AJoinRecord *record) {
    const int32_t at = RecordCachePosition(record);
    const int32_t count = FoundSetRecordCount(record->foundSet);
    return at >= 0 && count > 0 && at >= count ? count - 1 : at;
}

} // namespace

void InstallRecordCaches() {
    RecordHooks &h = RecordHooksTable();
    h.cacheLookup = Lookup;
    h.cacheStore = Store;
    h.cacheNotify = Notify;
    h.chainLookup = ChainLookup;
    h.chainStore = ChainStore;
    h.orderRelated = OrderRelatedRecords;
    InstallFindSortStateRelease();
}

void ResetRecordCaches(AFoundSet *set) { FreeRecordCaches(FindSortStateOf(set, false)); }

int32_t RecordCacheReload(AJoinRecord *record) {
    if (!record)
        return 0;
    ResetRecordCaches(record->foundSet);
    JoinRecordPartHead *p = JoinRecordPart(record, record->mainTable);
    if (!p || p->state != kPartLoaded)
        return 0;
    uint8_t id[kJoinRecordIdRoom];
    std::memcpy(id, p->recordId, sizeof id);
    return ReadRecordIntoPart(record, id, record->mainTable, kReadPlain, nullptr);
}

int32_t IsRecordCached(AJoinRecord *record, TableID table) { return NodeOf(record, table) ? 1 : 0; }

int32_t RecordCachePosition(AJoinRecord *record) {
    JoinRecordPartHead *p = record ? JoinRecordPart(record, record->mainTable) : nullptr;
    if (p && p->state == kPartNew && record->foundSet && record->foundSet->listed)
        return FoundSetRecordCount(record->foundSet); // a new record comes after the last
    TableCache *c = nullptr;
    CacheNode *node = MainNode(record, &c);
    return node && record->foundSet->listed ? FoundSetIndexOf(record->foundSet, node->id) : -1;
}

int32_t RecordCacheOnChange(AJoinRecord *record, AJoinRecord *old, TableID table, int32_t flags) {
    if (!record || !record->foundSet)
        return 1;
    const DocumentData *d = Doc();
    const FindSortState *state = FindSortStateOf(record->foundSet, false);
    if ((d && (d->modeWord & kModeFind)) ||
        (state && (state->flags & kFindPlanRunning) && !(flags & kCacheChangeWhileRunning)))
        return 1;
    if (table != record->mainTable) {
        // Related records: the two records alone.
        PinRecord(record, table, 0);
        if (old)
            PinRecord(old, table, 0);
        return 1;
    }
    AFoundSet *set = record->foundSet;
    TableCache *c = CacheOfTable(set, table);
    const int32_t from = set->listed ? RangePlace(record) : -1;
    const int32_t to = old ? (set->listed ? RangePlace(old) : -1) : from;
    if (!c || from < 0 || to < 0) {
        PinRecord(record, table, 0);
        if (old)
            PinRecord(old, table, 0);
        return 1;
    }
    const int32_t low = std::min(from, to), high = std::max(from, to);
    // The cached records between the two places are pinned: by place when
    // they are fewer than the nodes, else by each node's place.
    if (static_cast<size_t>(high - low) < c->nodes.size()) {
        for (int32_t i = low; i <= high; ++i)
            if (CacheNode *n = FindNode(*c, FoundSetRecordId(set, i)); n && n->pins == 0)
                n->pins = 1;
    } else {
        for (const std::unique_ptr<CacheNode> &n : c->nodes)
            if (n->inUse && n->pins == 0) {
                const int32_t place = FoundSetIndexOf(set, n->id);
                if (place >= low && place <= high)
                    n->pins = 1;
            }
    }
    if (flags & kCacheChangeRelease) {
        UnpinPlaces(c, set, 0, low);
        UnpinPlaces(c, set, high + 1, FoundSetRecordCount(set));
    }
    return 1;
}

void ReleaseCachedBefore(AJoinRecord *record) { ReleaseAround(record, true); }
void ReleaseCachedAfter(AJoinRecord *record) { ReleaseAround(record, false); }

int32_t PinRecord(AJoinRecord *record, TableID table, int32_t delta) {
    CacheNode *node = NodeOf(record, table);
    if (!node)
        return 0;
    if (delta == 0)
        node->pins = node->pins ? node->pins : 1;
    else
        node->pins = node->pins + delta < 0 ? 0 : node->pins + delta;
    return node->pins;
}

int32_t RecordPinCount(AJoinRecord *record, TableID table) {
    const CacheNode *node = NodeOf(record, table);
    return node ? node->pins : 0;
}

void UnpinTable(AFoundSet *set, TableID table) {
    if (TableCache *c = CacheOfTable(set, table))
        for (const std::unique_ptr<CacheNode> &n : c->nodes)
            n->pins = 0;
}

void SetRecordCacheNodeLimit(AFoundSet *set, TableID table, uint32_t limit) {
    if (TableCache *c = CacheOfTable(set, table))
        c->nodeLimit = limit;
}

RecordCacheCounters GetRecordCacheCounters(AFoundSet *set) {
    RecordCaches *s = CachesOf(set, false);
    return s ? s->counters : RecordCacheCounters{};
}

const char *RecordCachePagingFile(AFoundSet *set, TableID table) {
    TableCache *c = CacheOfTable(set, table);
    return c ? c->fileName : "";
}
