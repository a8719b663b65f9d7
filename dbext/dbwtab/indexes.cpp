// Indexes of a work table: the index file ("XXX", opened on demand in a
// handle slot), building an index from a key expression through the sort
// engine, and keeping every active index current through inserts, changes
// and deletes. Keys are the expression library's key buffers (B-tree key
// type 8); the record entry stored with a key is {position, length}.
#include <algorithm>
#include <cstring>

#include "zvsqry01/sort.h"
#include "kstrexpr/code.h"
#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "worktable.h"
#include "zvsqry01/xapi.h"

namespace wtab {

using kst::LoadLE16;
using kst::LoadLE32;
using kst::StoreLE32;

namespace {

constexpr int32_t kMaxKeySize = 1024;

int32_t ComparePositions(const uint8_t *stored, const void *wanted) {
    const uint32_t a = LoadLE32(stored) & kPositionMask;
    const uint32_t b = LoadLE32(static_cast<const uint8_t *>(wanted)) & kPositionMask;
    return a < b ? -1 : a > b ? 1 : 0;
}

// Pages come from the library's allocator, within the 1 GiB limit.
int32_t AllocatePage(BtCursor *cursor, int32_t *page, int32_t kind) {
    const int32_t units = kind == 1 ? 1 : kIndexLeafSize / kIndexNodeSize;
    if (cursor->header->pagesInUse > static_cast<int32_t>(kPositionLimit / kIndexNodeSize) - units)
        return kWtFileLimit;
    return dpageAlloc(cursor, page, kind);
}

void SetUpCursor(WorkTable &t, IndexEntry &ix, int32_t keySize) {
    ix.leaf.assign(kIndexLeafSize, 0);
    ix.node.assign(kIndexNodeSize, 0);
    BtCursor &c = ix.cursor;
    c = BtCursor{};
    c.headerMode = -1;
    c.keySource = -1;
    c.keyType = 8;
    c.keySize = keySize;
    c.recordIdSize = static_cast<int32_t>(kIndexRecordEntry);
    c.root = -1;
    c.header = &t.bt;
    c.keyExpression = ix.expr;
    c.path = &ix.path;
    c.pathCapacity = &ix.pathCapacity;
    c.leaf = ix.leaf.data();
    c.node = ix.node.data();
    c.entry = -1;
    c.compareRecord = ComparePositions;
    c.allocPage = AllocatePage;
    c.releasePage = dpageRelease;
    c.rootChanged = drootNone;
}

// Field values of a stored record image, for key evaluation.
struct ImageSource {
    WorkTable *t;
    const uint8_t *image;
    uint32_t length;
};

int32_t ImageField(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const ImageSource &src = *static_cast<const ImageSource *>(context);
    const WorkTable &t = *src.t;
    const uint32_t field = fieldId & 0xFFFFu;
    if (field >= t.fields.size())
        return EXPR_ERR_FIELD;
    const FieldPlace &p = t.places[field];
    *blank = 1;
    if (!p.stored)
        return 0;
    const uint8_t *img = src.image;
    switch (p.type) {
    case kFieldText: {
        const uint32_t at = LoadLE16(img + kRecordHeader + 2 * p.place);
        *blank = at == 0;
        *value = const_cast<uint8_t *>(at == 0 ? reinterpret_cast<const uint8_t *>("") : img + at);
        break;
    }
    case kFieldNumber:
        if (kst::LoadLE64(img + p.place) != kAbsentNumber) {
            std::memcpy(*value, img + p.place, 8);
            *blank = 0;
        }
        break;
    case kFieldDate:
    case kFieldTime:
        if (LoadLE32(img + p.place) != kAbsentWord) {
            std::memcpy(*value, img + p.place, 4);
            *blank = 0;
        }
        break;
    case kFieldBool:
        if (img[p.place] != kAbsentBool) {
            kst::StoreLE16(static_cast<uint8_t *>(*value), img[p.place] != 0 ? 1 : 0);
            *blank = 0;
        }
        break;
    default:
        break;
    }
    return 0;
}

// Every field a key reads must exist with the type the expression expects,
// and none may be a memo: the evaluator copies values by the expected type.
struct FitCheck {
    const WorkTable *t;
    int32_t result;
};
int32_t CheckFieldReference(uint8_t *operands, void *value) {
    auto &check = *static_cast<FitCheck *>(value);
    const uint32_t type = operands[0];
    const uint32_t field = LoadLE32(operands + 1) & 0xFFFFu;
    if (field >= check.t->fields.size()) {
        check.result = kWtBadField;
        return 1;
    }
    const uint32_t actual = check.t->fields[field].type;
    if (actual == kFieldMemo || actual == kFieldMemo2 || type == kFieldMemo || actual != type) {
        check.result = kWtMemoKey;
        return 1;
    }
    return 0;
}

int32_t CheckKey(const WorkTable &t, const KeyExpression *expr, bool *textFirst) {
    const uint32_t parts = exprPartCountS(expr);
    if (parts == 0)
        return kWtNoIndex;
    FitCheck check{&t, kDbOk};
    for (uint32_t i = 0; i < parts; ++i) {
        const uint8_t *code = nullptr;
        int32_t codeLength = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(expr, i, &code, &codeLength, &type, &size, &direction) != 0)
            return kWtNoIndex;
        if (i == 0)
            *textFirst = type == EXPR_TEXT;
        if (type == EXPR_LONGTEXT || size <= 0 || size > kMaxKeySize)
            return kWtMemoKey;
        if (exprFindFld(const_cast<uint8_t *>(code), CheckFieldReference, &check) != 0)
            return check.result != kDbOk ? check.result : kWtMemoKey;
    }
    const int32_t keySize = exprSizeS(expr);
    return keySize <= 0 || keySize > kMaxKeySize ? kWtMemoKey : kDbOk;
}

int32_t AddKey(IndexEntry &ix, const uint8_t *key, uint32_t pos, uint32_t length) {
    uint8_t entry[kIndexRecordEntry];
    StoreLE32(entry, pos);
    StoreLE32(entry + 4, length);
    if (ix.cursor.root == -1)
        return dadd_first(&ix.cursor, key, entry);
    int32_t leaf = -1;
    int32_t found = dfindLast(&ix.cursor, key, entry, &leaf);
    if (found == kBtNotFound)
        return dadd_first(&ix.cursor, key, entry);
    if (found < 0)
        return found;
    return dadd_index(&ix.cursor, key, entry, found, leaf);
}

// Adds the stored record at pos, read into the table's image, to the sort.
int32_t AddToSort(WorkTable &t, IndexEntry &ix, SortState *sort, uint32_t pos, uint32_t length, uint8_t *key) {
    if (int32_t r = KeyOfImage(t, ix, t.image.data(), length, key))
        return r;
    uint8_t entry[kIndexRecordEntry];
    StoreLE32(entry, pos);
    StoreLE32(entry + 4, length);
    return usortAdd(sort, key, entry);
}

// Builds ix from every stored record (the index file open). Records of
// equal keys stand in the index in the order of their positions, as inserts
// place them and as the reads that go on from a record expect; the sort
// keeps equal keys in the order they are added, so the records go to it in
// chain order while their positions rise, and, once a record stands before
// the one ahead of it in the chain (its place was a freed one), the sort
// starts again with the records in position order.
int32_t BuildInto(WorkTable &t, IndexEntry &ix) {
    int32_t r = OpenIndexFile(t);
    if (r == kDbOk) // the sort writes past the kept pages: none may wait
        r = t.indexFile.KeepPages(false);
    if (r != kDbOk)
        return r;
    const int32_t keySize = exprSizeS(ix.expr);
    ix.state = IndexEntry::kBuilding;
    SetUpCursor(t, ix, keySize);
    SortState *sort = nullptr;
    auto startSort = [&] {
        return usortInit(nullptr, keySize, keySize + static_cast<int32_t>(kIndexRecordEntry),
                         static_cast<int32_t>(t.count > 0 ? t.count : 1), ix.expr, -1, -1, &sort, &t.bt);
    };
    if ((r = startSort()) != kDbOk) {
        ix.state = IndexEntry::kInvalid;
        return r;
    }
    std::vector<uint8_t> key(static_cast<size_t>(keySize));
    std::vector<std::pair<uint32_t, uint32_t>> places; // position, length, in chain order
    bool rising = true;
    uint32_t pos = t.first;
    for (uint32_t guard = t.count + 1; pos != kNone && pos < t.end && guard > 0; --guard) {
        rising = rising && (places.empty() || pos > places.back().first);
        uint32_t length = 0;
        if ((r = ReadStoredRecord(t, pos, 0, !rising, &length)) != kDbOk)
            break;
        places.push_back({pos, length});
        if (rising && (r = AddToSort(t, ix, sort, pos, length, key.data())) != kDbOk)
            break;
        if (pos == t.last)
            break;
        pos = NextOf(t.image.data());
    }
    if (r == kWtNoRecord)
        r = kDbOk;
    if (r == kDbOk && !rising) {
        usortFree(sort);
        sort = nullptr;
        if ((r = startSort()) != kDbOk) {
            ix.state = IndexEntry::kInvalid;
            return r;
        }
        std::sort(places.begin(), places.end());
        for (const auto &[at, length] : places) {
            uint32_t got = 0;
            if ((r = ReadStoredRecord(t, at, length, false, &got)) != kDbOk ||
                (r = AddToSort(t, ix, sort, at, got, key.data())) != kDbOk)
                break;
        }
    }
    if (r == kDbOk)
        r = usort_it(sort);
    if (r == kDbOk) // uvartoindex ends the sort whatever it answers
        r = uvartoindex(sort, &ix.cursor, &t.bt.pagesInUse, &t.bt.freeNodes, &t.bt.freeLeaves);
    else
        usortFree(sort);
    // The sort wrote the index's pages past the page cache.
    t.indexFile.DropPages();
    t.indexFile.KeepPages(true);
    if (r != kDbOk) {
        ix.state = IndexEntry::kInvalid;
        ix.cursor.root = -1;
        return r;
    }
    // uvartoindex describes the keys as it found them; the cursor keeps ours.
    ix.cursor.keyType = 8;
    ix.cursor.keySize = keySize;
    ix.cursor.keyExpression = ix.expr;
    ix.cursor.entry = -1;
    ix.id = ++t.lastId;
    ix.state = IndexEntry::kActive;
    return kDbOk;
}

void DropIndex(IndexEntry &ix) {
    ix.state = IndexEntry::kInvalid;
    ix.cursor.root = -1;
    ix.cursor.entry = -1;
}

// Drops one index and gives its pages to the file's free lists: the nodes
// level by level from the root, then the leaves along their chain (a leaf
// may hold only the continuation of a key, named by no node). A tree whose
// pages do not add up keeps them: they are only lost room, never reused
// while something may still point at them.
void DropIndexFreeingPages(WorkTable &t, IndexEntry &ix) {
    const int32_t root = ix.cursor.root;
    if (root == -1 || OpenIndexFile(t) != kDbOk || ix.cursor.root == -1) {
        DropIndex(ix);
        return;
    }
    BtCursor &c = ix.cursor;
    const int32_t limit = t.bt.pagesInUse;
    const uint32_t keySize = static_cast<uint32_t>(c.keySize);
    std::vector<int32_t> nodes{root}, leaves;
    std::set<int32_t> seen{root};
    int32_t firstLeaf = -1;
    bool sound = root >= 0 && root < limit;
    for (size_t i = 0; sound && i < nodes.size(); ++i) {
        if (direadNode(&c, nodes[i]) != 0) {
            sound = false;
            break;
        }
        const uint32_t n = LoadLE16(c.node);
        const bool leafLevel = LoadLE16(c.node + 2) != 0;
        if (n == 0 || 4 + static_cast<uint64_t>(n) * (keySize + 4) > static_cast<uint64_t>(kIndexNodeSize)) {
            sound = false;
            break;
        }
        for (uint32_t k = 0; k < n; ++k) {
            const auto child = static_cast<int32_t>(LoadLE32(c.node + 4 + k * (keySize + 4) + keySize));
            if (child < 0 || child >= limit) {
                sound = false;
                break;
            }
            if (leafLevel) {
                if (firstLeaf == -1)
                    firstLeaf = child;
            } else if (seen.insert(child).second) {
                nodes.push_back(child);
            } else {
                sound = false;
                break;
            }
        }
    }
    for (int32_t leaf = firstLeaf; sound && leaf != -1;) {
        if (leaf < 0 || leaf >= limit || !seen.insert(leaf).second || direadLeaf(&c, leaf) != 0) {
            sound = false;
            break;
        }
        leaves.push_back(leaf);
        leaf = static_cast<int32_t>(LoadLE32(c.leaf + 8));
    }
    DropIndex(ix);
    if (!sound)
        return;
    // From the highest page down, so that runs at the end shorten the file.
    std::vector<std::pair<int32_t, int32_t>> pages; // page, kind (0 leaf, 1 node)
    for (int32_t p : nodes)
        pages.push_back({p, 1});
    for (int32_t p : leaves)
        pages.push_back({p, 0});
    std::sort(pages.begin(), pages.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[page, kind] : pages)
        if (dpageRelease(&c, page, 1, kind) != 0)
            break;
}

} // namespace

IndexEntry::~IndexEntry() {
    if (expr)
        exprDelS(expr);
    if (path)
        dfreeGFixed(path);
}

int32_t KeyOfImage(WorkTable &t, const IndexEntry &ix, const uint8_t *image, uint32_t length, uint8_t *key) {
    ImageSource src{&t, image, length};
    uint8_t *out = nullptr;
    int32_t r = exprEvalS(ix.expr, ImageField, &src, &out);
    if (r != 0)
        return r;
    std::memcpy(key, out, static_cast<size_t>(ix.cursor.keySize));
    return kDbOk;
}

int32_t OpenIndexFile(WorkTable &t) {
    if (t.indexSlot >= 0 && t.indexFile.IsOpen()) {
        TouchSlot(t.indexSlot);
        return kDbOk;
    }
    int32_t slot = -1;
    int32_t r = TakeSlot(&t, kSlotIndexFile, &slot);
    if (r != kDbOk)
        return r;
    const std::string path = ReplaceExtension(t.path, "XXX");
    uint32_t error = ERROR_FILE_NOT_FOUND;
    if (!t.indexFileMade || t.indexFile.Open(path.c_str(), OPEN_EXISTING, &error) != kDbOk) {
        if (error == ERROR_TOO_MANY_OPEN_FILES) {
            ReleaseSlot(slot);
            return kWtTooManyFiles;
        }
        // The file is made anew, by this user for this user alone (the
        // table often lives in the shared temporary directory): a file of
        // its name found there, left over or planted, is removed first, and
        // one that cannot be leaves the table without indexes.
        bool made = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        if (made && t.indexFile.Open(path.c_str(), CREATE_NEW, &error) != kDbOk) {
            made = error == ERROR_FILE_EXISTS && DeleteFileA(path.c_str()) &&
                   t.indexFile.Open(path.c_str(), CREATE_NEW, &error) == kDbOk;
        }
        if (!made) {
            ReleaseSlot(slot);
            return error == ERROR_TOO_MANY_OPEN_FILES ? kWtTooManyFiles : kWtNoIndexFile;
        }
        t.indexFileMade = true;
        // A new file: whatever the indexes held is gone.
        for (auto &ix : t.indexes)
            if (ix->state != IndexEntry::kFree)
                DropIndex(*ix);
        t.bt.pagesInUse = 0;
        t.bt.freeNodes = t.bt.freeLeaves = -1;
    }
    t.bt.nodeSize = kIndexNodeSize;
    t.bt.leafSize = kIndexLeafSize;
    t.bt.file = t.indexFile.Handle();
    // The file is this table's alone and goes when it closes: changed pages
    // wait in memory instead of a write for every key added or removed.
    t.indexFile.KeepPages(true);
    t.indexSlot = slot;
    return kDbOk;
}

void CloseIndexFile(WorkTable &t) {
    if (t.indexSlot >= 0) {
        ReleaseSlot(t.indexSlot);
        return;
    }
    t.indexFile.Close();
}

bool HasActiveIndexes(const WorkTable &t) {
    for (const auto &ix : t.indexes)
        if (ix->state == IndexEntry::kActive)
            return true;
    return false;
}

void DropAllIndexes(WorkTable &t) {
    for (auto &ix : t.indexes)
        if (ix->state != IndexEntry::kFree)
            DropIndex(*ix);
    t.bt.pagesInUse = 0;
    t.bt.freeNodes = t.bt.freeLeaves = -1;
    if (t.indexFile.IsOpen())
        t.indexFile.Truncate(0);
}

int32_t ActivateIndex(WorkTable &t, int32_t number, IndexEntry **out) {
    if (number < 1 || static_cast<size_t>(number) > t.indexes.size())
        return kWtNoIndex;
    IndexEntry &ix = *t.indexes[static_cast<size_t>(number - 1)];
    if (ix.state == IndexEntry::kFree)
        return kWtNoIndex;
    int32_t r = OpenIndexFile(t); // may find the file gone and drop the index
    if (r != kDbOk)
        return r;
    if (ix.state != IndexEntry::kActive) {
        if (ix.persistence != 1)
            return kWtNoIndex;
        if (t.cache && (r = LoadAllRecords(t)) != kDbOk)
            return r;
        if ((r = BuildInto(t, ix)) != kDbOk)
            return r;
    }
    *out = &ix;
    return kDbOk;
}

void IndexInsert(WorkTable &t, const uint8_t *image, uint32_t length, uint32_t pos, uint32_t storedLength) {
    if (!HasActiveIndexes(t))
        return;
    std::vector<uint8_t> copy(image, image + length); // key evaluation may reuse t.image
    for (auto &p : t.indexes) {
        IndexEntry &ix = *p;
        if (ix.state != IndexEntry::kActive || OpenIndexFile(t) != kDbOk || ix.state != IndexEntry::kActive)
            continue;
        std::vector<uint8_t> key(static_cast<size_t>(ix.cursor.keySize));
        if (KeyOfImage(t, ix, copy.data(), length, key.data()) != kDbOk ||
            AddKey(ix, key.data(), pos, storedLength) != kDbOk)
            DropIndex(ix);
    }
}

void IndexRemove(WorkTable &t, const uint8_t *image, uint32_t length, uint32_t pos) {
    if (!HasActiveIndexes(t))
        return;
    std::vector<uint8_t> copy(image, image + length);
    for (auto &p : t.indexes) {
        IndexEntry &ix = *p;
        if (ix.state != IndexEntry::kActive || OpenIndexFile(t) != kDbOk || ix.state != IndexEntry::kActive)
            continue;
        std::vector<uint8_t> key(static_cast<size_t>(ix.cursor.keySize));
        uint8_t entry[kIndexRecordEntry];
        StoreLE32(entry, pos);
        StoreLE32(entry + 4, 0);
        if (KeyOfImage(t, ix, copy.data(), length, key.data()) != kDbOk) {
            DropIndex(ix);
            continue;
        }
        int32_t r = dfindExact(&ix.cursor, key.data(), entry);
        if (r == kBtNotFound) {
            // The index no longer describes the table: none can be trusted.
            DropAllIndexes(t);
            return;
        }
        if (r != kDbOk || ddel_index(&ix.cursor) != kDbOk)
            DropIndex(ix);
    }
}

// ---------------------------------------------------------------------------
// Entries.

int32_t Index(TableHandle *table, void *key, void *indexOut, int32_t persistence, int32_t option) {
    WorkTable &t = *TableOf(table);
    int32_t passed = kDbOk;
    if (CacheIndex(t, key, indexOut, persistence, option, &passed))
        return passed;
    auto *expr = static_cast<KeyExpression *>(key);
    if (expr == nullptr || indexOut == nullptr)
        return kWtNoIndex;
    bool textFirst = false;
    int32_t r = CheckKey(t, expr, &textFirst);
    if (r != kDbOk)
        return r;
    for (size_t i = 0; i < t.indexes.size(); ++i) {
        IndexEntry &ix = *t.indexes[i];
        if (ix.state == IndexEntry::kFree || exprCmpS(ix.expr, expr) != 0)
            continue;
        if (persistence == 1)
            ix.persistence = 1;
        if (ix.state != IndexEntry::kActive) {
            if (t.cache && (r = LoadAllRecords(t)) != kDbOk)
                return r;
            if ((r = OpenIndexFile(t)) != kDbOk || (r = BuildInto(t, ix)) != kDbOk)
                return r;
        }
        StoreLE32(static_cast<uint8_t *>(indexOut), static_cast<uint32_t>(i + 1));
        return kDbOk;
    }
    if (t.cache && (r = LoadAllRecords(t)) != kDbOk)
        return r;
    KeyExpression *copy = nullptr;
    if (exprLoadS(reinterpret_cast<const uint8_t *>(expr), exprBlockSizeS(expr), &copy) != 0)
        return kDbNoMemory;
    size_t slot = t.indexes.size();
    for (size_t i = 0; i < t.indexes.size(); ++i)
        if (t.indexes[i]->state == IndexEntry::kFree) {
            slot = i;
            break;
        }
    if (slot == t.indexes.size())
        t.indexes.push_back(std::make_unique<IndexEntry>());
    else
        t.indexes[slot] = std::make_unique<IndexEntry>();
    IndexEntry &ix = *t.indexes[slot];
    ix.expr = copy;
    ix.textFirst = textFirst;
    ix.persistence = persistence == 1 ? 1 : 3;
    if ((r = BuildInto(t, ix)) != kDbOk) {
        ix.state = IndexEntry::kFree;
        return r;
    }
    StoreLE32(static_cast<uint8_t *>(indexOut), static_cast<uint32_t>(slot + 1));
    return kDbOk;
}

int32_t DeleteIndex(TableHandle *table, void *index) {
    WorkTable &t = *TableOf(table);
    int32_t passed = kDbOk;
    if (CacheDeleteIndex(t, index, &passed))
        return passed;
    const auto n = static_cast<int64_t>(reinterpret_cast<intptr_t>(index));
    if (n == 0) {
        DropAllIndexes(t);
        return kDbOk;
    }
    if (n < 1 || static_cast<size_t>(n) > t.indexes.size() ||
        t.indexes[static_cast<size_t>(n - 1)]->state == IndexEntry::kFree)
        return kWtNoIndex;
    IndexEntry &ix = *t.indexes[static_cast<size_t>(n - 1)];
    if (ix.state == IndexEntry::kActive)
        DropIndexFreeingPages(t, ix);
    return kDbOk;
}

int32_t GetIndexes(TableHandle *table, DrvArg flags) {
    WorkTable &t = *TableOf(table);
    if (LiveInner(t))
        return XGetIndexes(t.source.table, flags);
    auto *bytes = reinterpret_cast<uint8_t *>(flags);
    if (bytes == nullptr)
        return kWtBadField;
    std::memset(bytes, 0, t.fields.size());
    for (const auto &ix : t.indexes) {
        if (ix->state != IndexEntry::kActive || exprPartCountS(ix->expr) != 1)
            continue;
        uint32_t fieldId = 0;
        int32_t direction = 0;
        if (GetSortField(ix->expr, &fieldId, &direction, -1) == 0 && direction != 0 &&
            (fieldId & 0xFFFFu) < t.fields.size())
            bytes[fieldId & 0xFFFFu] = static_cast<uint8_t>(ix->persistence);
    }
    return kDbOk;
}

} // namespace wtab
