// Found-set record lists: bitmaps, index lists in the find's temporary
// "AIDX" files, and driver batch lists; their union and intersection; the
// temporary index files themselves.
#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_eval.h"
#include "dataobj/find/fnd_tempfiles.h"
#include "dataobj/state/state.h"
#include "zvsqry01/btree.h"
#include "zvsqry01/find_list.h"
#include "zvsqry01/services.h"
#include "zvsqry01/join.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "zvsqry01/xapi.h"

namespace dataobj {

// The live header of one temporary index file, kept while the file is open
// (the FindBlock's words are a copy, written back at trim, mark, release and
// close; the block may move, so no list keeps its address).
struct TempIndexFile {
    BtFileHeader header{};
    std::string name; // deleted with the file
};
struct FndTempFiles {
    std::map<uint32_t, std::shared_ptr<TempIndexFile>> byHandle;
};

namespace {

constexpr const char *kPrefix = "AIDX";
constexpr uint32_t kPage = 1024;

FndTempFiles &Files() {
    auto &p = State().findTempFiles;
    if (!p)
        p = std::make_shared<FndTempFiles>();
    return *p;
}

bool FindBlockOk(const uint8_t *b) { return b && IsCriteriaFind(b); }

std::shared_ptr<TempIndexFile> SlotFile(const uint8_t *b, int32_t slot) {
    if (!FindBlockOk(b) || slot < 0 || slot > 1)
        return nullptr;
    const uint32_t h = Rd32(b, TempHandleAt(static_cast<uint32_t>(slot)));
    auto it = Files().byHandle.find(h);
    return h && it != Files().byHandle.end() ? it->second : nullptr;
}

void WriteSlotHeader(uint8_t *b, int32_t slot, const BtFileHeader &h) {
    KST_ASSERT(slot >= 0 && static_cast<uint32_t>(slot) < kTempFileCount); // callers check the slot
    const uint32_t at = TempHeaderAt(static_cast<uint32_t>(slot));
    Wr32(b, at + kTfPagesInUse, static_cast<uint32_t>(h.pagesInUse));
    Wr32(b, at + kTfFreeNodes, static_cast<uint32_t>(h.freeNodes));
    Wr32(b, at + kTfFreeLeaves, static_cast<uint32_t>(h.freeLeaves));
    Wr32(b, at + kTfNodeSize, static_cast<uint32_t>(h.nodeSize));
    Wr32(b, at + kTfLeafSize, static_cast<uint32_t>(h.leafSize));
    Wr32(b, at + kTfFile, h.file.Value());
    Wr32(b, TempHandleAt(static_cast<uint32_t>(slot)), h.file.Value());
}

bool TempName(UINT unique, char *name) {
    char dir[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof dir, dir);
    if (n == 0 || n >= sizeof dir)
        return false;
    return GetTempFileNameA(dir, kPrefix, unique, name) != 0;
}

} // namespace

void CloseFindTempFiles() {
    auto &p = State().findTempFiles;
    if (!p)
        return;
    for (auto &[handle, file] : p->byHandle) {
        dcacheEnd(HANDLE::FromValue(handle));
        CloseHandle(HANDLE::FromValue(handle));
        if (!file->name.empty())
            DeleteFileA(file->name.c_str());
        file->header.file = HANDLE{};
    }
    p->byHandle.clear();
}

} // namespace dataobj

using namespace dataobj;

struct FoundSetList {
    int32_t kind = kFndListBitmap;
    int16_t tablePosition = 0;
    TableHandle *table = nullptr;
    uint32_t count = 0;
    // Bitmap. While it holds few records it is kept as their sorted numbers
    // (sparse, read from sparsePos): a find of a few records by an index
    // costs what it finds, not a table-sized block to clear and walk. Past
    // SparseLimit records it becomes the bitmap proper (bits, read from
    // byte and bit). bitBytes is the bitmap's size either way.
    std::vector<uint8_t> bits;
    std::vector<uint32_t> sparse;
    bool dense = false;
    size_t bitBytes = 0;
    size_t sparsePos = 0;
    uint32_t bitCount = 0;
    uint32_t byte = 0, bit = 1;
    uint8_t current[4] = {};
    // Index list.
    std::shared_ptr<TempIndexFile> file;
    BtCursor cursor{};
    std::vector<uint8_t> leaf, node;
    int32_t *path = nullptr;
    int32_t pathCapacity = 0;
    bool atFirst = false;
    bool deleted = false;
    bool started = false;
    std::vector<uint8_t> deletedKey; // the key last deleted: the next entry follows it
    const KeyExpression *joinKey = nullptr;
    KeyExpression *ownedKey = nullptr;
    const ATableDescriptor *joinTable = nullptr;
    // Batch list.
    void *search = nullptr;
    int32_t keyMode = 0;
    uint32_t entrySize = 0;
    std::vector<uint8_t> batch;
    uint32_t capacity = 0, entries = 0, position = 0;
    bool end = false;
    bool batchStarted = false;

    ~FoundSetList() {
        if (path)
            dfreeGFixed(path);
        if (ownedKey)
            exprDelS(ownedKey);
    }
};

namespace {

// Entries hold their key alone: every record ID is alike.
int32_t NoRecordOrder(const uint8_t *, const void *) { return 0; }

int32_t SetUpIndex(FoundSetList *l, const std::shared_ptr<TempIndexFile> &file, int32_t keyType, int32_t keySize) {
    try {
        l->leaf.assign(kPage, 0);
        l->node.assign(kPage, 0);
    } catch (...) {
        return kDbNoMemory;
    }
    l->kind = kFndListIndex;
    l->file = file;
    BtCursor &c = l->cursor;
    c = BtCursor{};
    c.headerMode = -1;
    c.keySource = keyType == 8 ? -1 : -2;
    c.keyType = keyType;
    c.keySize = keySize;
    c.recordIdSize = 0;
    c.root = -1;
    c.header = &file->header;
    c.keyExpression = l->joinKey;
    c.path = &l->path;
    c.pathCapacity = &l->pathCapacity;
    c.leaf = l->leaf.data();
    c.node = l->node.data();
    c.entry = -1;
    c.compareRecord = NoRecordOrder;
    c.allocPage = dpageAlloc;
    c.releasePage = dpageRelease;
    c.rootChanged = drootNone;
    return 0;
}

// The pointer next hands out for the cursor's current entry.
const uint8_t *CurrentKey(FoundSetList *l) { return dgetCurKeyPtr(&l->cursor); }

// Records a sparse bitmap holds at most: their numbers take an eighth of
// the bitmap's bytes.
size_t SparseLimit(const FoundSetList *l) { return std::max<size_t>(64, l->bitBytes / 32); }

// The bitmap proper from the sorted numbers; the reading position stays
// after the record last handed out.
int32_t Densify(FoundSetList *l) {
    if (l->dense)
        return 0;
    try {
        l->bits.assign(l->bitBytes, 0);
    } catch (...) {
        return kDbNoMemory;
    }
    for (uint32_t n : l->sparse)
        l->bits[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    if (l->sparsePos == 0) {
        l->byte = 0, l->bit = 1;
    } else {
        const uint32_t last = l->sparse[l->sparsePos - 1];
        l->byte = last / 8, l->bit = last % 8 + 1;
        if (l->bit == 8)
            l->bit = 0, ++l->byte;
    }
    l->sparse.clear();
    l->sparse.shrink_to_fit();
    l->sparsePos = 0;
    l->dense = true;
    return 0;
}

// Back to the empty sparse form.
void Sparsen(FoundSetList *l) {
    l->bits.clear();
    l->bits.shrink_to_fit();
    l->dense = false;
    l->sparse.clear();
    l->sparsePos = 0;
    l->count = 0;
}

uint32_t CountNumbers(const std::vector<uint32_t> &numbers) {
    return static_cast<uint32_t>(numbers.size()) - (!numbers.empty() && numbers.front() == 0 ? 1u : 0u);
}

int32_t NextBitmap(FoundSetList *l, const uint8_t **out) {
    if (!l->dense) {
        while (l->sparsePos < l->sparse.size()) {
            const uint32_t number = l->sparse[l->sparsePos++];
            if (number == 0)
                continue; // record number 0 is never handed out
            kst::StoreLE32(l->current, number);
            *out = l->current;
            return 0;
        }
        return kDbNoMore;
    }
    const uint32_t n = static_cast<uint32_t>(l->bits.size());
    while (l->byte < n) {
        const uint8_t b = l->bits[l->byte];
        if (b >> l->bit) {
            while (!((b >> l->bit) & 1))
                ++l->bit;
            const uint32_t number = 8 * l->byte + l->bit;
            if (++l->bit == 8) {
                l->bit = 0;
                ++l->byte;
            }
            if (number == 0)
                continue; // record number 0 is never handed out
            kst::StoreLE32(l->current, number);
            *out = l->current;
            return 0;
        }
        l->bit = 0;
        ++l->byte;
    }
    return kDbNoMore;
}

int32_t NextIndex(FoundSetList *l, const uint8_t **out) {
    uint8_t *rid = nullptr;
    if (l->deleted) {
        // The entry that followed the deleted one: the first key above it.
        l->deleted = false;
        l->atFirst = false;
        const int32_t r = dseek(&l->cursor, l->deletedKey.data(), &rid);
        if (r == kBtNotFound || r == 2)
            return kDbNoMore;
        if (r < 0)
            return r;
        if (r == 0) {
            const int32_t n = dnext_index(&l->cursor, &rid);
            if (n == kBtNotFound)
                return kDbNoMore;
            if (n < 0)
                return n;
        }
    } else if (l->atFirst) {
        l->atFirst = false;
        if (l->cursor.root == -1 || l->cursor.entry < 0)
            return kDbNoMore;
    } else {
        if (!l->started || l->cursor.root == -1)
            return kDbNoMore;
        const int32_t r = dnext_index(&l->cursor, &rid);
        if (r == kBtNotFound)
            return kDbNoMore;
        if (r < 0)
            return r;
    }
    *out = CurrentKey(l);
    return *out ? 0 : kBtIo;
}

int32_t FillBatch(FoundSetList *l, bool first) {
    const int32_t mode = l->keyMode ? kSearchSelectionKeys : kSearchSelection;
    int32_t count = static_cast<int32_t>(l->capacity);
    int32_t rc;
    if (first) {
        rc = XSearchIdx(l->table, reinterpret_cast<DrvArg>(l->search), nullptr, mode, &count, l->batch.data());
    } else {
        const uint8_t *last = l->batch.data() + static_cast<size_t>(l->entries - 1) * l->entrySize;
        const uint32_t idSize = l->table ? l->table->recordIdSize : 0;
        const uint8_t *lastKey = l->keyMode ? last : (l->entrySize > idSize ? last + idSize : nullptr);
        const uint8_t *lastId = l->keyMode ? nullptr : last;
        // The continuation point must not be overwritten by the batch it asks for.
        std::vector<uint8_t> point(last, last + l->entrySize);
        const uint8_t *pk = lastKey ? point.data() + (lastKey - last) : nullptr;
        const uint8_t *pi = lastId ? point.data() : nullptr;
        rc = XSearchNextIdx(l->table, reinterpret_cast<DrvArg>(l->search), nullptr, pk, pi, mode, &count,
                            l->batch.data());
    }
    if (rc != 0)
        return rc;
    if (count < 0 || static_cast<uint32_t>(count) > l->capacity)
        return kDbSyntax; // the driver delivered more than asked
    l->entries = static_cast<uint32_t>(count);
    l->position = 0;
    return 0;
}

int32_t ResetBatch(FoundSetList *l) {
    if (l->entrySize == 0)
        return kDbSyntax;
    if (l->batch.empty()) {
        for (uint32_t cap = 16384 / l->entrySize; cap; cap /= 2) {
            try {
                l->batch.assign(static_cast<size_t>(cap) * l->entrySize, 0);
                l->capacity = cap;
                break;
            } catch (...) {
            }
        }
        if (l->batch.empty())
            return kDbNoMemory;
    }
    if (int32_t rc = FillBatch(l, true))
        return rc;
    l->end = l->entries == 0;
    l->batchStarted = true;
    if (l->end) {
        l->batch.clear();
        l->batch.shrink_to_fit();
        l->capacity = 0;
    }
    return 0;
}

int32_t NextBatch(FoundSetList *l, const uint8_t **out) {
    if (l->end || !l->batchStarted)
        return kDbNoMore;
    if (l->position >= l->entries) {
        if (int32_t rc = FillBatch(l, false))
            return rc;
        if (l->entries == 0) {
            l->batch.clear();
            l->batch.shrink_to_fit();
            l->capacity = 0;
            l->end = true;
            return kDbNoMore;
        }
    }
    *out = l->batch.data() + static_cast<size_t>(l->position++) * l->entrySize;
    return 0;
}

uint32_t CountBits(const std::vector<uint8_t> &bits) {
    uint32_t n = 0;
    for (size_t i = 0; i < bits.size(); ++i)
        n += static_cast<uint32_t>(std::popcount(static_cast<unsigned>(i == 0 ? bits[i] & 0xFE : bits[i])));
    return n;
}

} // namespace

// ---------------------------------------------------------------------------
// Temporary index files.

KST_API int32_t FndTempIndexOpen(uint8_t *findBlock, int32_t *managerSlot, int32_t *uniqueNumber, int32_t slot) {
    if (!FindBlockOk(findBlock) || slot < 0 || slot > 1 || !managerSlot || !uniqueNumber)
        return kDbSyntax;
    const int32_t m = FMGetFree(nullptr, nullptr, 1);
    if (m < 0)
        return m;
    char dir[MAX_PATH], name[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof dir, dir);
    const UINT unique = n && n < sizeof dir ? GetTempFileNameA(dir, kPrefix, 0, name) : 0;
    HANDLE h = unique ? CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, HANDLE{})
                      : INVALID_HANDLE_VALUE;
    auto file = h != INVALID_HANDLE_VALUE ? std::make_shared<TempIndexFile>() : nullptr;
    if (!file) {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        FMFree(m);
        if (unique)
            DeleteFileA(name);
        return -1;
    }
    // The file is this find's alone, changed only through the B-tree
    // calls: its pages stay in memory while it is open (written back), so
    // the lists' inserts and walks neither read nor write a page per key.
    dcacheBegin(h, 1);
    file->header = BtFileHeader{0, -1, -1, static_cast<int32_t>(kPage), static_cast<int32_t>(kPage), h};
    file->name = name;
    Files().byHandle[h.Value()] = file;
    WriteSlotHeader(findBlock, slot, file->header);
    if (slot == 0) {
        Wr32(findBlock, kFbTempSlot, static_cast<uint32_t>(m));
        Wr32(findBlock, kFbTempUnique, unique);
    }
    *managerSlot = m;
    *uniqueNumber = static_cast<int32_t>(unique);
    return 0;
}

KST_API int32_t FndTempIndexClose(uint8_t *findBlock, int32_t managerSlot, int32_t uniqueNumber, int32_t slot) {
    if (!FindBlockOk(findBlock) || slot < 0 || slot > 1)
        return 0;
    const uint32_t hv = Rd32(findBlock, TempHandleAt(static_cast<uint32_t>(slot)));
    if (hv) {
        dcacheEnd(HANDLE::FromValue(hv));
        CloseHandle(HANDLE::FromValue(hv));
        Files().byHandle.erase(hv);
    }
    char name[MAX_PATH];
    if (uniqueNumber && TempName(static_cast<UINT>(uniqueNumber), name)) {
        OFSTRUCT of{};
        OpenFile(name, &of, OF_DELETE);
    }
    if (managerSlot >= 0)
        FMFree(managerSlot);
    WriteSlotHeader(findBlock, slot, BtFileHeader{});
    if (slot == 0) {
        Wr32(findBlock, kFbTempSlot, 0);
        Wr32(findBlock, kFbTempUnique, 0);
    }
    return 0;
}

KST_API int32_t FndTempIndexTrim(uint8_t *findBlock) {
    if (!FindBlockOk(findBlock))
        return -1;
    const int32_t slot = Rd32(findBlock, kFbTempCurrent) == 1 ? 1 : 0;
    auto file = SlotFile(findBlock, slot);
    if (!file)
        return -1;
    WriteSlotHeader(findBlock, slot, file->header);
    // The pages kept back reach the file before it is cut (their writes
    // move the file pointer), and none of them stays to be written past
    // the cut later.
    const HANDLE h = file->header.file;
    const int32_t flushed = dcacheEnd(h);
    dcacheBegin(h, 1);
    if (flushed != 0)
        return -1;
    const uint64_t size = static_cast<uint64_t>(std::max(file->header.pagesInUse, 0)) * kPage;
    LONG high = static_cast<LONG>(size >> 32);
    if (SetFilePointer(h, static_cast<LONG>(size & 0xFFFFFFFFu), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != 0)
        return -1;
    return SetEndOfFile(h) ? 0 : -1;
}

KST_API int32_t FndTempIndexMark(uint8_t *findBlock, int32_t slot, int32_t saved[3]) {
    auto file = SlotFile(findBlock, slot);
    if (!file || !saved)
        return kDbSyntax;
    saved[0] = file->header.pagesInUse;
    saved[1] = file->header.freeNodes;
    saved[2] = file->header.freeLeaves;
    WriteSlotHeader(findBlock, slot, file->header);
    return 0;
}

KST_API int32_t FndTempIndexRelease(uint8_t *findBlock, int32_t slot, const int32_t saved[3]) {
    auto file = SlotFile(findBlock, slot);
    if (!file || !saved)
        return kDbSyntax;
    file->header.pagesInUse = saved[0];
    file->header.freeNodes = saved[1];
    file->header.freeLeaves = saved[2];
    WriteSlotHeader(findBlock, slot, file->header);
    return 0;
}

// ---------------------------------------------------------------------------
// Lists.

KST_API int32_t FndListAllocBitmap(FoundSetList **list, uint32_t highestRecordNumber) {
    if (!list)
        return kDbSyntax;
    *list = nullptr;
    auto *l = new (std::nothrow) FoundSetList;
    if (!l)
        return kDbNoMemory;
    l->bitBytes = static_cast<size_t>(highestRecordNumber / 8) + 1; // sparse until it fills
    l->kind = kFndListBitmap;
    l->bitCount = highestRecordNumber;
    *list = l;
    return 0;
}

KST_API int32_t FndListCreate(uint8_t *findBlock, int16_t tablePosition, int32_t mode, uint32_t joinField,
                              FoundSetList **list, AJoin *context) {
    if (!list)
        return kDbSyntax;
    *list = nullptr;
    const ATableDescriptor *t = JoinGetTable(context, static_cast<uint16_t>(tablePosition));
    if (!t || !t->handle)
        return kDbSyntax;
    if (mode == kFndListModeBatch) {
        auto *l = new (std::nothrow) FoundSetList;
        if (!l)
            return kDbNoMemory;
        l->kind = kFndListBatch;
        l->table = t->handle;
        l->tablePosition = tablePosition;
        *list = l;
        return 0;
    }
    if (mode == kFndListModeRecords) {
        int32_t numbered = 0, highest = 0;
        if (XGetTableProperty(t->handle, kTablePropRecordNumbers, &numbered) == 0 && numbered &&
            XGetTableProperty(t->handle, kTablePropHighestRecord, &highest) == 0 && highest >= 0) {
            const int32_t rc = FndListAllocBitmap(list, static_cast<uint32_t>(highest));
            if (rc == 0) {
                (*list)->table = t->handle;
                (*list)->tablePosition = tablePosition;
            }
            return rc;
        }
    } else if (mode != kFndListModeJoinKey) {
        return kDbSyntax;
    }
    // An index list in the find's current temporary file (opened on demand).
    if (!FindBlockOk(findBlock))
        return kDbSyntax;
    const int32_t slot = Rd32(findBlock, kFbTempCurrent) == 1 ? 1 : 0;
    auto file = SlotFile(findBlock, slot);
    if (!file) {
        int32_t m = 0, u = 0;
        if (int32_t rc = FndTempIndexOpen(findBlock, &m, &u, slot))
            return rc;
        file = SlotFile(findBlock, slot);
        if (!file)
            return -1;
    }
    auto *l = new (std::nothrow) FoundSetList;
    if (!l)
        return kDbNoMemory;
    l->table = t->handle;
    l->tablePosition = tablePosition;
    int32_t keyType = 0, keySize = 0;
    if (mode == kFndListModeRecords) {
        uint32_t idSize = 0;
        if (XRecIdSize(t->handle, &idSize) != 0 || idSize == 0 || idSize > 255) {
            delete l;
            return kDbNotAvailable; // records without identity cannot be listed
        }
        keyType = 9 + static_cast<int32_t>(idSize);
        keySize = static_cast<int32_t>(idSize);
    } else {
        bool owned = false;
        KeyExpression *k = FieldLinkKey(context, joinField, &owned);
        if (!k) {
            delete l;
            return kDbNotAvailable;
        }
        if (owned)
            l->ownedKey = k;
        l->joinKey = k;
        l->joinTable = t;
        keyType = 8;
        keySize = exprSizeS(k);
        // An entry must fit the 1024-byte pages twice in a node and once in a leaf.
        if (keySize <= 0 || 2 * keySize + 8 > static_cast<int32_t>(kPage) - 10 ||
            keySize + 4 > static_cast<int32_t>(kPage) - 12) {
            delete l;
            return kFndListKeyTooLong;
        }
    }
    if (int32_t rc = SetUpIndex(l, file, keyType, keySize)) {
        delete l;
        return rc;
    }
    *list = l;
    return 0;
}

KST_API int32_t FndListSetBatch(FoundSetList *list, void *search, int32_t keyMode, uint32_t entrySize) {
    if (!list || list->kind != kFndListBatch || entrySize == 0 || entrySize > 16384)
        return kDbSyntax;
    list->search = search;
    list->keyMode = keyMode;
    list->entrySize = entrySize;
    return 0;
}

KST_API void *FndListSearch(const FoundSetList *list) {
    return list && list->kind == kFndListBatch ? list->search : nullptr;
}

KST_API void *FndListTakeSearch(FoundSetList *list) {
    if (!list || list->kind != kFndListBatch)
        return nullptr;
    void *search = list->search;
    list->search = nullptr;
    return search;
}

KST_API void FndListFree(FoundSetList *list) {
    if (!list)
        return;
    if (list->kind == kFndListBatch && list->search && list->table)
        XDeleteIndex(list->table, list->search);
    delete list;
}

KST_API void FndListClear(FoundSetList *list) {
    if (!list)
        return;
    if (list->kind == kFndListBitmap) {
        Sparsen(list);
    } else if (list->kind == kFndListIndex) {
        list->cursor.root = -1; // the pages stay in the file until it is rewound
        list->cursor.entry = -1;
        list->count = 0;
        list->started = false;
    }
}

KST_API int32_t FndListReset(FoundSetList *list) {
    if (!list)
        return kDbSyntax;
    switch (list->kind) {
    case kFndListBitmap:
        list->byte = 0;
        list->bit = 1;
        list->sparsePos = 0;
        return 0;
    case kFndListIndex: {
        list->deleted = false;
        list->atFirst = true;
        list->started = true;
        list->cursor.entry = -1;
        if (list->cursor.root == -1)
            return 0;
        uint8_t *rid = nullptr;
        const int32_t r = dtop_index(&list->cursor, &rid);
        return r == kBtNotFound ? 0 : r;
    }
    case kFndListBatch:
        return ResetBatch(list);
    default:
        return kDbSyntax; // a damaged list: an error, never the end of the process
    }
}

KST_API int32_t FndListNext(FoundSetList *list, const uint8_t **recordId) {
    if (!list || !recordId)
        return kDbSyntax;
    *recordId = nullptr;
    switch (list->kind) {
    case kFndListBitmap:
        return NextBitmap(list, recordId);
    case kFndListIndex:
        return NextIndex(list, recordId);
    case kFndListBatch:
        return NextBatch(list, recordId);
    default:
        return kDbSyntax;
    }
}

KST_API int32_t FndListInsertKey(FoundSetList *list, const uint8_t *key) {
    if (!list || list->kind != kFndListIndex || !key)
        return kDbSyntax;
    BtCursor &c = list->cursor;
    static const uint8_t kNoId[1] = {0};
    if (c.root == -1) {
        const int32_t rc = dadd_first(&c, key, kNoId);
        if (rc == 0)
            ++list->count;
        return rc;
    }
    int32_t leafPage = -1;
    const int32_t r = dfindLast(&c, key, kNoId, &leafPage);
    if (r == kBtNotFound) {
        const int32_t rc = dadd_first(&c, key, kNoId);
        if (rc == 0)
            ++list->count;
        return rc;
    }
    if (r < 0 || r == 0)
        return r < 0 ? r : 0; // a key is held once
    const int32_t rc = dadd_index(&c, key, kNoId, r, leafPage);
    if (rc == 0)
        ++list->count;
    return rc;
}

KST_API int32_t FndListAdd(FoundSetList *list, const uint8_t *item, int32_t evaluate, const uint8_t *directRecord) {
    if (!list || (!item && !directRecord))
        return kDbSyntax;
    if (list->kind == kFndListBitmap) {
        if (!item)
            return kDbSyntax;
        const uint32_t n = kst::LoadLE32(item);
        if (n / 8 >= list->bitBytes)
            return kDbSyntax; // beyond the highest record number the table named
        if (!list->dense) {
            std::vector<uint32_t> &v = list->sparse;
            if (v.empty() || n > v.back()) {
                v.push_back(n); // an index's equal keys come in record order
            } else {
                auto at = std::lower_bound(v.begin(), v.end(), n);
                if (*at == n)
                    return 0;
                if (static_cast<size_t>(at - v.begin()) < list->sparsePos)
                    ++list->sparsePos; // the reading position stays on its record
                v.insert(at, n);
            }
            ++list->count;
            return v.size() > SparseLimit(list) ? Densify(list) : 0;
        }
        uint8_t &b = list->bits[n / 8];
        const uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
        if (!(b & mask)) {
            b |= mask;
            ++list->count;
        }
        return 0;
    }
    if (list->kind != kFndListIndex)
        return kDbSyntax;
    if (!evaluate)
        return FndListInsertKey(list, item);
    if (!list->joinKey || !list->joinTable)
        return kDbSyntax;
    uint8_t *key = nullptr;
    const int32_t rc = EvalRecordKey(list->joinKey, *list->joinTable, directRecord ? directRecord : item,
                                     directRecord != nullptr, &key);
    if (rc != 0)
        return rc;
    std::vector<uint8_t> copy(key, key + list->cursor.keySize); // the key buffer is the library's
    return FndListInsertKey(list, copy.data());
}

KST_API int32_t FndListDeleteCurrent(FoundSetList *list) {
    if (!list)
        return kDbSyntax;
    if (list->kind == kFndListBitmap && !list->dense) {
        if (list->sparsePos == 0)
            return 0;
        --list->sparsePos;
        --list->count;
        list->sparse.erase(list->sparse.begin() + static_cast<ptrdiff_t>(list->sparsePos));
        return 0;
    }
    if (list->kind == kFndListBitmap) {
        if (list->bit == 0) {
            if (list->byte == 0)
                return 0;
            --list->byte;
            list->bit = 7;
        } else {
            --list->bit;
        }
        uint8_t &b = list->bits[list->byte];
        const uint8_t mask = static_cast<uint8_t>(1u << list->bit);
        if (b & mask) {
            b &= static_cast<uint8_t>(~mask);
            --list->count;
        }
        return 0;
    }
    if (list->kind != kFndListIndex)
        return kDbSyntax;
    const uint8_t *key = CurrentKey(list);
    if (!key || list->cursor.entry < 0)
        return kBtNotFound;
    list->deletedKey.assign(key, key + list->cursor.keySize);
    static const uint8_t kNoId[1] = {0};
    int32_t rc = dfindExact(&list->cursor, list->deletedKey.data(), kNoId);
    if (rc == 0)
        rc = ddel_index(&list->cursor);
    if (rc != 0)
        return rc;
    --list->count;
    list->deleted = true;
    list->atFirst = false;
    return 0;
}

KST_API int32_t FndListCount(const FoundSetList *list, uint32_t *count) {
    if (count)
        *count = list ? list->count : 0;
    return 0;
}

KST_API int32_t FndListTest(const FoundSetList *list, uint32_t recordNumber) {
    if (!list || list->kind != kFndListBitmap || recordNumber / 8 >= list->bitBytes)
        return 0;
    if (!list->dense)
        return std::binary_search(list->sparse.begin(), list->sparse.end(), recordNumber) ? 1 : 0;
    return (list->bits[recordNumber / 8] >> (recordNumber % 8)) & 1;
}

KST_API int32_t FndListKind(const FoundSetList *list) { return list ? list->kind : -1; }

KST_API int32_t FndListUnion(FoundSetList *target, FoundSetList *other) {
    if (!target || !other)
        return kDbSyntax;
    if (target->kind == kFndListBitmap && other->kind == kFndListBitmap && !target->dense && !other->dense) {
        std::vector<uint32_t> both;
        try {
            both.reserve(target->sparse.size() + other->sparse.size());
        } catch (...) {
            return kDbNoMemory;
        }
        for (uint32_t n : other->sparse)
            if (n / 8 < target->bitBytes)
                both.push_back(n);
        const size_t mid = both.size();
        both.insert(both.end(), target->sparse.begin(), target->sparse.end());
        std::inplace_merge(both.begin(), both.begin() + static_cast<ptrdiff_t>(mid), both.end());
        both.erase(std::unique(both.begin(), both.end()), both.end());
        target->sparse.swap(both);
        target->sparsePos = 0;
        target->count = CountNumbers(target->sparse);
        return target->sparse.size() > SparseLimit(target) ? Densify(target) : 0;
    }
    if (target->kind == kFndListBitmap && other->kind == kFndListBitmap) {
        if (int32_t rc = Densify(target))
            return rc;
        if (int32_t rc = Densify(other))
            return rc;
        const size_t n = std::min(target->bits.size(), other->bits.size());
        for (size_t i = 0; i < n; ++i)
            target->bits[i] |= other->bits[i];
        target->count = CountBits(target->bits);
        return 0;
    }
    // Any other list's record IDs go into an index list or a bitmap one by one.
    if (target->kind != kFndListIndex && target->kind != kFndListBitmap)
        return kDbSyntax;
    if (int32_t rc = FndListReset(other))
        return rc;
    for (;;) {
        const uint8_t *id = nullptr;
        const int32_t r = FndListNext(other, &id);
        if (r == kDbNoMore)
            return 0;
        if (r != 0)
            return r;
        if (int32_t rc = FndListAdd(target, id, 0, nullptr))
            return rc;
    }
}

KST_API int32_t FndListIntersect(FoundSetList *target, FoundSetList *other) {
    if (!target || !other)
        return kDbSyntax;
    if (target->kind == kFndListBitmap && other->kind == kFndListBitmap && (!target->dense || !other->dense)) {
        // The sparse side's numbers that the other side holds: few, so sparse.
        const FoundSetList *few = target->dense ? other : target;
        const FoundSetList *test = target->dense ? target : other;
        std::vector<uint32_t> kept;
        for (uint32_t n : few->sparse)
            if (FndListTest(test, n))
                kept.push_back(n);
        Sparsen(target);
        target->sparse.swap(kept);
        target->count = CountNumbers(target->sparse);
        return 0;
    }
    if (target->kind == kFndListBitmap && other->kind == kFndListBitmap) {
        for (size_t i = 0; i < target->bits.size(); ++i)
            target->bits[i] = i < other->bits.size() ? target->bits[i] & other->bits[i] : 0;
        target->count = CountBits(target->bits);
        return 0;
    }
    if (target->kind != kFndListIndex)
        return kDbSyntax;
    // A merge of two lists in the same key order.
    int32_t rc = FndListReset(target);
    if (rc == 0)
        rc = FndListReset(other);
    if (rc != 0)
        return rc;
    const uint8_t *a = nullptr, *b = nullptr;
    int32_t ra = FndListNext(target, &a), rb = FndListNext(other, &b);
    std::vector<uint8_t> held;
    while (ra == 0 && rb == 0) {
        held.assign(b, b + target->cursor.keySize); // b may be overwritten by target's reads
        const int32_t c = dcmpIdxVal(&target->cursor, a, held.data());
        if (c == 0) {
            ra = FndListNext(target, &a);
            rb = FndListNext(other, &b);
        } else if (c < 0) {
            if ((rc = FndListDeleteCurrent(target)) != 0)
                return rc;
            ra = FndListNext(target, &a);
        } else {
            rb = FndListNext(other, &b);
        }
    }
    if (rb < 0 && rb != kDbNoMore)
        return rb;
    if (ra < 0)
        return ra;
    while (ra == 0) {
        if ((rc = FndListDeleteCurrent(target)) != 0)
            return rc;
        ra = FndListNext(target, &a);
    }
    return ra == kDbNoMore ? 0 : ra;
}
