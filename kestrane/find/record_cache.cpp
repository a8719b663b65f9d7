// Record caches of the found set (see record_cache.h).
#include "kestrane/find/record_cache.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/balanced_tree.h"
#include "platform/kernel/file.h"

namespace {

// A node: one cached record of a table, found by its record ID.
struct CacheNode {
    TreeNode links; // first: the tree's links
    uint8_t id[kJoinRecordIdRoom];
    int32_t slot;     // its buffer's slot; -1 while paged out
    uint32_t filePos; // where its buffer is paged (onFile)
    bool onFile;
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

// The find subsystem's state on a found set: its record caches.
struct FindSortState {
    AFoundSet *set = nullptr;
    std::vector<std::unique_ptr<TableCache>> tables; // table t at t - 1
    RecordCacheCounters counters{};
};

// The caches of every found set that has some (a change written through
// any record of a join reaches all of them).
struct RecordCacheRegistry {
    std::vector<FindSortState *> states;
};
RecordCacheRegistry &Registry() {
    static RecordCacheRegistry registry;
    return registry;
}

constexpr char kPagingPrefix[] = "FSCF";
// A paging file is made for this many buffers at once.
constexpr uint32_t kPagingFileBuffers = 100;
constexpr uint64_t kPagingFileLimit = 0xFFFFFFFFull; // positions are 32-bit

struct IdKey {
    const uint8_t *id;
    uint32_t size;
};
int CompareId(const void *key, const TreeNode *node) {
    const auto *k = static_cast<const IdKey *>(key);
    return std::memcmp(k->id, reinterpret_cast<const CacheNode *>(node)->id, k->size);
}

FindSortState *StateOf(AFoundSet *set, bool make) {
    if (!set)
        return nullptr;
    if (!set->findSortState && make) {
        auto *state = new (std::nothrow) FindSortState;
        if (!state)
            return nullptr;
        try {
            Registry().states.push_back(state);
        } catch (...) {
            delete state;
            return nullptr;
        }
        state->set = set;
        set->findSortState = state;
    }
    return static_cast<FindSortState *>(set->findSortState);
}

void FreeState(AFoundSet *, void *state) {
    auto &states = Registry().states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i] == state) {
            states.erase(states.begin() + long(i));
            break;
        }
    delete static_cast<FindSortState *>(state);
}

// The cache of a table for parts of this layout (a cache of another layout,
// left from before a change of the join, is dropped).
TableCache *CacheOf(FindSortState *s, TableID table, const JoinRecordPartHead *p, bool make) {
    if (!s || !p || table < 1 || p->bufferSize == 0 || p->idSize == 0 || p->idSize > kJoinRecordIdRoom)
        return nullptr;
    if (s->tables.size() < table) {
        if (!make)
            return nullptr;
        s->tables.resize(table);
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

void Touch(TableCache &c, int32_t slot) { c.slots[size_t(slot)].lastUse = ++c.clock; }

void FreeNode(TableCache &c, CacheNode *node) {
    IdKey key{node->id, c.idSize};
    TreeRemove(&c.root, CompareId, &key);
    if (node->slot >= 0)
        c.slots[size_t(node->slot)].owner = nullptr;
    node->slot = -1;
    node->onFile = false; // its file place is not used again
    c.freeNodes.push_back(node);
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

CacheNode *NewNode(TableCache &c, const uint8_t *id) {
    CacheNode *node = nullptr;
    if (!c.freeNodes.empty()) {
        node = c.freeNodes.back();
        c.freeNodes.pop_back();
    } else {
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
    IdKey key{node->id, c.idSize};
    TreeInsert(&c.root, &node->links, CompareId, &key);
    return node;
}

// The record hooks of the document core.

int32_t Lookup(AJoinRecord *record, TableID table, const uint8_t *recordId, int32_t) {
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    FindSortState *s = StateOf(record ? record->foundSet : nullptr, false);
    TableCache *c = CacheOf(s, table, p, false);
    uint8_t *buffer = p ? JoinRecordPartBuffer(p) : nullptr;
    if (!c || !buffer || !recordId)
        return 0;
    IdKey key{recordId, c->idSize};
    auto *node = reinterpret_cast<CacheNode *>(TreeFind(c->root, CompareId, &key));
    if (!node || (node->slot < 0 && !PageIn(*c, node, s->counters)))
        return 0;
    std::memcpy(buffer, c->slots[size_t(node->slot)].buffer.data(), c->bufferSize);
    std::memcpy(p->recordId, node->id, c->idSize);
    p->state = kPartLoaded;
    p->flags = 0;
    std::memset(JoinRecordPartChangedBits(p), 0, (p->fieldCount + 7u) / 8u);
    Touch(*c, node->slot);
    ++s->counters.hits;
    return 1;
}

void Store(AJoinRecord *record, TableID table) {
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    if (!p || p->state != kPartLoaded || (p->flags & kPartChanged))
        return;
    FindSortState *s = StateOf(record->foundSet, true);
    TableCache *c = CacheOf(s, table, p, true);
    const uint8_t *buffer = JoinRecordPartBuffer(p);
    if (!c || !buffer)
        return;
    IdKey key{p->recordId, c->idSize};
    auto *node = reinterpret_cast<CacheNode *>(TreeFind(c->root, CompareId, &key));
    if (!node && !(node = NewNode(*c, p->recordId)))
        return;
    if (node->slot < 0) {
        const int32_t slot = TakeSlot(*c, s->counters);
        if (slot < 0) {
            FreeNode(*c, node);
            return;
        }
        node->slot = slot;
        c->slots[size_t(slot)].owner = node;
    }
    std::memcpy(c->slots[size_t(node->slot)].buffer.data(), buffer, c->bufferSize);
    Touch(*c, node->slot);
    ++s->counters.stored;
}

void Notify(AJoin *join, TableID table, const uint8_t *recordId, RecordCacheEvent event) {
    if (!recordId || table < 1 || event == kCacheInserted)
        return; // a new record is read (and cached) when it is first shown
    for (FindSortState *s : Registry().states) {
        if (!s->set || s->set->join != join || s->tables.size() < table || !s->tables[table - 1])
            continue;
        TableCache &c = *s->tables[table - 1];
        IdKey key{recordId, c.idSize};
        if (auto *node = reinterpret_cast<CacheNode *>(TreeFind(c.root, CompareId, &key)))
            FreeNode(c, node); // read again from the driver next time
    }
}

} // namespace

void InstallRecordCaches() {
    RecordHooks &h = RecordHooksTable();
    h.cacheLookup = Lookup;
    h.cacheStore = Store;
    h.cacheNotify = Notify;
    FoundSetHooksTable().freeState = FreeState;
}

void ResetRecordCaches(AFoundSet *set) {
    if (!set || !set->findSortState)
        return;
    FreeState(set, set->findSortState);
    set->findSortState = nullptr;
}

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

int32_t IsRecordCached(AJoinRecord *record, TableID table) {
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    FindSortState *s = StateOf(record ? record->foundSet : nullptr, false);
    TableCache *c = CacheOf(s, table, p, false);
    if (!c)
        return 0;
    IdKey key{p->recordId, c->idSize};
    return TreeFind(c->root, CompareId, &key) ? 1 : 0;
}

RecordCacheCounters GetRecordCacheCounters(AFoundSet *set) {
    FindSortState *s = StateOf(set, false);
    return s ? s->counters : RecordCacheCounters{};
}

const char *RecordCachePagingFile(AFoundSet *set, TableID table) {
    FindSortState *s = StateOf(set, false);
    if (!s || table < 1 || s->tables.size() < table || !s->tables[table - 1])
        return "";
    return s->tables[table - 1]->fileName;
}
