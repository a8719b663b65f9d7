// Index files of a table: opening, checking against the table, rebuilding,
// and keeping every index up to date through inserts, changes and deletes.
#include <algorithm>
#include <cstring>

#include "indexes.h"
#include "kstrexpr/code.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "zvsqry01/sort.h"

namespace dbx {

int32_t CurrentStamp(TableState &s, TableStamp *out) {
    if (s.readCache.on && s.readCache.stamped && s.readCache.stamp.recordCount == s.header.recordCount) {
        *out = s.readCache.stamp;
        return kDbOk;
    }
    out->recordCount = s.header.recordCount;
    int32_t r = s.dbf.Size(&out->fileSize);
    if (r != kDbOk)
        return r;
    // Through the open handle: a search by name would list the directory at
    // every change of an indexed table.
    FILETIME written{};
    out->writeTime = 0;
    if (GetFileTime(s.dbf.Handle(), nullptr, nullptr, &written))
        out->writeTime = (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    if (s.readCache.on) {
        s.readCache.stamp = *out;
        s.readCache.stamped = true;
    }
    return kDbOk;
}

namespace {

constexpr size_t kChunkBytes = 256 * 1024;
constexpr int32_t kSortKeyExpression = -1; // usortInit: keys are the key expression's buffers

int32_t CompareRid(const uint8_t *stored, const void *wanted) {
    const uint32_t a = kst::LoadLE32(stored), b = kst::LoadLE32(static_cast<const uint8_t *>(wanted));
    return a < b ? -1 : a > b ? 1 : 0;
}

void SetUpCursor(IndexFile &f, OpenIndex &ix, uint32_t keySize, int32_t root) {
    ix.leaf.assign(kIndexLeafSize, 0);
    ix.node.assign(kIndexNodeSize, 0);
    BtCursor &c = ix.cursor;
    c = BtCursor{};
    c.headerMode = -1;
    c.keySource = -1;
    c.keyType = 8;
    c.keySize = static_cast<int32_t>(keySize);
    c.recordIdSize = static_cast<int32_t>(kRecordIdSize);
    c.root = root;
    c.header = &f.bt;
    c.keyExpression = ix.expr;
    c.path = &ix.path;
    c.pathCapacity = &ix.pathCapacity;
    c.leaf = ix.leaf.data();
    c.node = ix.node.data();
    c.entry = -1;
    c.compareRecord = CompareRid;
    c.allocPage = dpageAlloc;
    c.releasePage = dpageRelease;
    c.rootChanged = drootNone;
}

// A private copy of a key expression through its stored bytes (checked).
int32_t CopyExpression(const uint8_t *bytes, uint32_t size, KeyExpression **out) {
    *out = nullptr;
    int32_t r = exprLoadS(bytes, size, out);
    if (r != 0)
        return r == kDbNoMemory ? kDbNoMemory : kDbxBadIndex;
    return kDbOk;
}

const uint8_t *ExpressionBytes(const KeyExpression *expr) { return reinterpret_cast<const uint8_t *>(expr); }

IndexHeaderImage ImageOf(const IndexFile &f) {
    IndexHeaderImage h;
    h.pagesInUse = f.bt.pagesInUse;
    h.freeNodes = f.bt.freeNodes;
    h.freeLeaves = f.bt.freeLeaves;
    h.stamp = f.stamp;
    h.counter = f.counter;
    for (const auto &ix : f.indexes) {
        IndexEntryImage e;
        e.root = ix->cursor.root;
        e.keySize = static_cast<uint32_t>(ix->cursor.keySize);
        e.expression.assign(ExpressionBytes(ix->expr), ExpressionBytes(ix->expr) + exprBlockSizeS(ix->expr));
        h.indexes.push_back(std::move(e));
    }
    return h;
}

// Writes the header with the file's state (the change counter moves on):
// the first copy, and the second one too when both is set.
int32_t WriteIndexHeader(IndexFile &f, bool both = true) {
    ++f.counter;
    std::vector<uint8_t> bytes;
    int32_t r = EncodeIndexHeader(ImageOf(f), &bytes);
    if (r != kDbOk) {
        --f.counter;
        return r;
    }
    const size_t used = kst::LoadLE32(bytes.data() + 60);
    if ((r = f.file.WriteAt(0, bytes.data(), used)) != kDbOk)
        return r;
    f.backupBehind = !both;
    return both ? f.file.WriteAt(kHeaderCopyBytes, bytes.data(), used) : kDbOk;
}

// Whether every field a key expression reads is a field of the table of the
// type the expression expects (memos are not key material).
struct FitCheck {
    const TableState *s;
};
int32_t CheckFieldReference(uint8_t *operands, void *value) {
    const TableState &s = *static_cast<FitCheck *>(value)->s;
    const uint32_t type = operands[0];
    const uint32_t field = kst::LoadLE32(operands + 1) & 0xFFFFu;
    if (field >= s.fields.size() || type == kFieldMemo || type == kFieldMemo2 || s.fields[field].type != type)
        return 1;
    return 0;
}

bool FitsTable(const TableState &s, const KeyExpression *expr) {
    FitCheck check{&s};
    const uint32_t parts = exprPartCountS(expr);
    for (uint32_t i = 0; i < parts; ++i) {
        const uint8_t *code = nullptr;
        int32_t codeLength = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(expr, i, &code, &codeLength, &type, &size, &direction) != 0 ||
            exprFindFld(const_cast<uint8_t *>(code), CheckFieldReference, &check) != 0)
            return false;
    }
    return true;
}

// Takes the header image into the open file: indexes with the same key
// expression keep their handle, others get new ones.
int32_t TakeImage(TableState &s, IndexFile &f, const IndexHeaderImage &h, bool *dropped) {
    *dropped = false;
    std::vector<std::unique_ptr<OpenIndex>> next;
    std::vector<const IndexEntryImage *> kept;
    for (const IndexEntryImage &e : h.indexes) {
        KeyExpression *expr = nullptr;
        int32_t r = CopyExpression(e.expression.data(), static_cast<uint32_t>(e.expression.size()), &expr);
        if (r != kDbOk)
            return r == kDbNoMemory ? r : kDbxDamaged;
        auto ix = std::make_unique<OpenIndex>();
        ix->expr = expr;
        if (IndexKeySize(expr) != e.keySize)
            return kDbxDamaged;
        if (!FitsTable(s, expr)) {
            *dropped = true; // the table's fields changed under it
            continue;
        }
        for (auto &old : f.indexes)
            if (old && exprCmpS(old->expr, expr) == 0) {
                ix->handle = old->handle;
                old.reset();
                break;
            }
        if (ix->handle == 0)
            ix->handle = s.nextIndexHandle++;
        next.push_back(std::move(ix));
        kept.push_back(&e);
    }
    f.bt.pagesInUse = h.pagesInUse;
    f.bt.freeNodes = h.freeNodes;
    f.bt.freeLeaves = h.freeLeaves;
    f.bt.nodeSize = static_cast<int32_t>(kIndexNodeSize);
    f.bt.leafSize = static_cast<int32_t>(kIndexLeafSize);
    f.bt.file = f.file.Handle();
    f.stamp = h.stamp;
    f.counter = h.counter;
    f.indexes = std::move(next);
    for (size_t i = 0; i < f.indexes.size(); ++i)
        SetUpCursor(f, *f.indexes[i], kept[i]->keySize, kept[i]->root);
    return kDbOk;
}

// Reads the header: the primary copy, else the second one.
int32_t ReadIndexHeader(IndexFile &f, IndexHeaderImage *out) {
    uint64_t size = 0;
    int32_t r = f.file.Size(&size);
    if (r != kDbOk)
        return r;
    std::vector<uint8_t> bytes(kHeaderCopyBytes);
    for (uint32_t copy = 0; copy < 2; ++copy) {
        size_t got = 0;
        if ((r = f.file.ReadAt(copy * kHeaderCopyBytes, bytes.data(), bytes.size(), &got)) != kDbOk)
            return r;
        if (ParseIndexHeader(bytes.data(), got, size, out) == kDbOk)
            return kDbOk;
    }
    return kDbxDamaged;
}

// The field-value callback of key evaluation over a decoded record buffer.
struct KeySource {
    const TableState *s;
    const uint8_t *buffer;
};

int32_t KeyField(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const KeySource &src = *static_cast<const KeySource *>(context);
    const uint32_t field = fieldId & 0xFFFFu;
    if (field >= src.s->fields.size())
        return EXPR_ERR_FIELD;
    const FieldDescriptor &d = src.s->fields[field];
    const uint8_t *v = d.type == kFieldMemo || d.type == kFieldMemo2
                           ? nullptr
                           : BufferValue(src.buffer, static_cast<uint32_t>(d.fieldIndex));
    *blank = v == nullptr ? 1 : 0;
    if (!exprPutFieldValue(static_cast<int32_t>(d.type), v, value))
        *blank = 1; // memos are not key material
    return 0;
}

int32_t EvalKey(const TableState &s, const OpenIndex &ix, const uint8_t *buffer, uint8_t *out) {
    KeySource src{&s, buffer};
    uint8_t *key = nullptr;
    int32_t r = exprEvalS(ix.expr, KeyField, &src, &key);
    if (r != 0)
        return r;
    std::memcpy(out, key, static_cast<size_t>(ix.cursor.keySize));
    return kDbOk;
}

int32_t AddKey(OpenIndex &ix, const uint8_t *key, uint32_t number) {
    uint8_t rid[4];
    kst::StoreLE32(rid, number);
    if (ix.cursor.root == -1)
        return dadd_first(&ix.cursor, key, rid);
    // Another program that builds the index again between this program's
    // write of a record and the update of its key (a table opened while an
    // insert is under way finds the index behind the table) has put the
    // entry in already: a record has one entry per index.
    if (int32_t there = dfindExact(&ix.cursor, key, rid); there != kBtNotFound)
        return there == 0 ? kDbOk : there;
    int32_t leafPage = -1;
    int32_t found = dfindLast(&ix.cursor, key, rid, &leafPage);
    if (found < 0)
        return found;
    return dadd_index(&ix.cursor, key, rid, found, leafPage);
}

int32_t RemoveKey(OpenIndex &ix, const uint8_t *key, uint32_t number) {
    uint8_t rid[4];
    kst::StoreLE32(rid, number);
    int32_t r = dfindExact(&ix.cursor, key, rid);
    return r != 0 ? r : ddel_index(&ix.cursor);
}

size_t KeysLength(const IndexFile &f) {
    size_t n = 0;
    for (const auto &ix : f.indexes)
        n += static_cast<size_t>(ix->cursor.keySize);
    return n;
}

std::vector<IndexFile *> AllFiles(TableState &s) {
    std::vector<IndexFile *> out;
    if (s.ownIndex)
        out.push_back(s.ownIndex.get());
    for (auto &f : s.extIndexes)
        out.push_back(f.get());
    return out;
}

// Builds one empty index of the file from every live record in bulk: the
// keys, with their record numbers, go through the library's sort engine and
// come out as full leaves written bottom-up, their nodes above them; pages
// are taken from the file's allocator like any others. Equal keys keep
// record order, as key-by-key inserts leave them.
// The fields a key reads, one byte per field in record-buffer order; false
// when a reference cannot be placed (then every field is decoded).
struct KeyFieldSet {
    const TableState *s;
    std::vector<uint8_t> wanted;
    bool known = true;
};

int32_t NoteKeyField(uint8_t *operands, void *value) {
    auto &set = *static_cast<KeyFieldSet *>(value);
    const uint32_t field = kst::LoadLE32(operands + 1) & 0xFFFFu;
    const uint32_t at = field < set.s->fields.size() ? static_cast<uint32_t>(set.s->fields[field].fieldIndex) : ~0u;
    if (at < set.wanted.size())
        set.wanted[at] = 1;
    else
        set.known = false;
    return 0;
}

bool KeyFields(const TableState &s, const OpenIndex &ix, std::vector<uint8_t> *wanted) {
    KeyFieldSet set{&s, std::vector<uint8_t>(s.fields.size(), 0)};
    for (uint32_t i = 0; set.known && i < exprPartCountS(ix.expr); ++i) {
        const uint8_t *code = nullptr;
        int32_t codeLength = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(ix.expr, i, &code, &codeLength, &type, &size, &direction) != 0 || code == nullptr)
            return false;
        // The walk only reads the code.
        exprFindFld(const_cast<uint8_t *>(code), NoteKeyField, &set);
    }
    *wanted = std::move(set.wanted);
    return set.known;
}

// A key whose every part reads a field of the table as it stands
// (exprFieldPartsS) is made from the stored fields alone: each key field
// converted on its own, no record decoded, no key code run. Empty when a
// part runs code or names no field of its type.
struct StoredKeyPart {
    ExprFieldPart part;
    const DbfField *field;
};

std::vector<StoredKeyPart> StoredKeyParts(const TableState &s, const OpenIndex &ix, size_t *valueRoom) {
    std::vector<ExprFieldPart> parts(exprPartCountS(ix.expr));
    uint32_t count = 0;
    if (parts.empty() || exprFieldPartsS(ix.expr, parts.data(), static_cast<uint32_t>(parts.size()), &count) != 0)
        return {};
    std::vector<StoredKeyPart> out;
    *valueRoom = 8;
    for (const ExprFieldPart &p : parts) {
        const uint32_t field = p.fieldId & 0xFFFFu;
        if (field >= s.fields.size() || static_cast<int32_t>(s.fields[field].type) != p.type)
            return {};
        const auto at = static_cast<size_t>(s.fields[field].fieldIndex);
        if (at >= s.header.fields.size())
            return {};
        out.push_back({p, &s.header.fields[at]});
        *valueRoom = std::max<size_t>(*valueRoom, s.header.fields[at].length + 1u);
    }
    return out;
}

// The key of a stored record through its parts' fields.
void StoredKey(const TableState &s, const std::vector<StoredKeyPart> &parts, const uint8_t *rec, uint8_t *value,
               uint8_t *key) {
    for (const StoredKeyPart &p : parts) {
        const uint32_t size = DecodeField(*p.field, s.cp, rec, value);
        exprStoreFieldPartS(&p.part, size != 0 ? value : nullptr, key);
        key += p.part.size + 1;
    }
}

int32_t BulkLoad(TableState &s, IndexFile &f, OpenIndex &ix) {
    const int32_t keySize = ix.cursor.keySize;
    SortState *sort = nullptr;
    int32_t r = usortInit(nullptr, keySize, keySize + static_cast<int32_t>(kRecordIdSize),
                          static_cast<int32_t>(std::min<uint32_t>(s.header.recordCount, INT32_MAX)), ix.expr,
                          kSortKeyExpression, kSortKeyExpression, &sort, &f.bt);
    if (r != 0)
        return r;
    const uint32_t recLen = s.header.recordLength;
    const uint32_t perChunk = static_cast<uint32_t>(std::max<size_t>(1, kChunkBytes / recLen));
    std::vector<uint8_t> chunk, decoded, key(kMaxKeySize), wanted;
    size_t valueRoom = 0;
    const std::vector<StoredKeyPart> stored = StoredKeyParts(s, ix, &valueRoom);
    // Otherwise the key's code runs over the record decoded, only the
    // fields it reads (numbers and dates cost a parse each).
    const uint8_t *only = nullptr;
    if (stored.empty()) {
        decoded.resize(RecordBufferSize(s.fields));
        only = KeyFields(s, ix, &wanted) ? wanted.data() : nullptr;
    } else {
        decoded.resize(valueRoom);
    }
    uint8_t rid[kRecordIdSize];
    for (uint32_t number = 1; r == kDbOk && number <= s.header.recordCount;) {
        const uint32_t n = std::min(perChunk, s.header.recordCount - number + 1);
        chunk.resize(static_cast<size_t>(n) * recLen);
        if ((r = s.dbf.ReadExact(RecordOffset(s.header, number), chunk.data(), chunk.size())) != kDbOk)
            break;
        for (uint32_t k = 0; r == kDbOk && k < n; ++k) {
            const uint8_t *rec = chunk.data() + static_cast<size_t>(k) * recLen;
            if (rec[0] == kDeletedFlag)
                continue;
            if (!stored.empty()) {
                StoredKey(s, stored, rec, decoded.data(), key.data());
            } else {
                DecodeRecord(s.header, s.cp, s.fields, rec, number + k, decoded.data(), only);
                if ((r = EvalKey(s, ix, decoded.data(), key.data())) != kDbOk)
                    break;
            }
            kst::StoreLE32(rid, number + k);
            r = usortAdd(sort, key.data(), rid);
        }
        number += n;
    }
    if (r == kDbOk)
        r = usort_it(sort);
    if (r != kDbOk) {
        usortFree(sort);
        return r;
    }
    // uvartoindex frees the sort. The pages went to the file past the page
    // cache: what it kept of reused pages is stale.
    r = uvartoindex(sort, &ix.cursor, &f.bt.pagesInUse, &f.bt.freeNodes, &f.bt.freeLeaves);
    dcacheDrop(f.file.Handle());
    ix.cursor.entry = -1;
    ix.cursor.depth = 0;
    return r;
}

// Fills the file's indexes from every live record of the table; the file
// is emptied first.
int32_t Rebuild(TableState &s, IndexFile &f) {
    if (f.file.ReadOnly())
        return kDbNoAccess;
    dcacheDrop(f.file.Handle());
    int32_t r = f.file.Truncate(static_cast<uint64_t>(kHeaderPages) * kIndexNodeSize);
    if (r != kDbOk)
        return r;
    f.bt.pagesInUse = static_cast<int32_t>(kHeaderPages);
    f.bt.freeNodes = f.bt.freeLeaves = -1;
    for (auto &ix : f.indexes) {
        ix->cursor.root = -1;
        ix->cursor.entry = -1;
        ix->cursor.depth = 0;
    }
    if (!f.indexes.empty()) {
        if ((r = RefreshHeader(s)) != kDbOk)
            return r;
        for (auto &ix : f.indexes)
            if ((r = BulkLoad(s, f, *ix)) != kDbOk)
                return r;
    }
    if ((r = CurrentStamp(s, &f.stamp)) != kDbOk)
        return r;
    return WriteIndexHeader(f);
}

// Builds the file's newest index (still empty) and writes the header; the
// other indexes stay as they are when the file matched the table, else the
// whole file is built again.
int32_t AddNewest(TableState &s, IndexFile &f) {
    int32_t r = RefreshHeader(s);
    TableStamp now;
    if (r == kDbOk)
        r = CurrentStamp(s, &now);
    if (r != kDbOk)
        return r;
    if (!(now == f.stamp))
        return Rebuild(s, f);
    if ((r = BulkLoad(s, f, *f.indexes.back())) != kDbOk)
        return r;
    return WriteIndexHeader(f);
}

// Brings the open file up to date with what another program wrote to it.
int32_t Sync(TableState &s, IndexFile &f) {
    if (s.readCache.window != 0 && f.checkedInWindow == s.readCache.window)
        return kDbOk; // found current in this window of the read cache
    uint8_t fixed[kIndexHeaderFixed];
    size_t got = 0;
    int32_t r = f.file.ReadAt(0, fixed, sizeof fixed, &got);
    if (r != kDbOk)
        return r;
    if (got == sizeof fixed && kst::LoadLE32(fixed + 48) == f.counter) {
        f.checkedInWindow = s.readCache.window;
        return kDbOk;
    }
    dcacheDrop(f.file.Handle()); // another program changed the file
    IndexHeaderImage h;
    bool dropped = false;
    if ((r = ReadIndexHeader(f, &h)) == kDbOk)
        r = TakeImage(s, f, h, &dropped);
    if ((r == kDbxDamaged || (r == kDbOk && dropped)) && !f.file.ReadOnly())
        r = Rebuild(s, f);
    return r;
}

// Opens an index file; create makes a new empty one when it is missing.
int32_t OpenIndexFile(TableState &s, const std::string &path, bool create, std::unique_ptr<IndexFile> *out) {
    auto f = std::make_unique<IndexFile>();
    f->path = path;
    int32_t r = f->file.Open(path.c_str(), s.dbf.ReadOnly());
    if (r == kDbxNotFound && create && !s.dbf.ReadOnly()) {
        if ((r = f->file.Create(path.c_str())) != kDbOk)
            return r;
        f->bt.file = f->file.Handle();
        f->KeepPages();
        f->bt.nodeSize = static_cast<int32_t>(kIndexNodeSize);
        f->bt.leafSize = static_cast<int32_t>(kIndexLeafSize);
        if ((r = Rebuild(s, *f)) != kDbOk)
            return r;
        *out = std::move(f);
        return kDbOk;
    }
    if (r != kDbOk)
        return r;
    f->bt.file = f->file.Handle();
    f->KeepPages();
    IndexHeaderImage h;
    bool dropped = false;
    r = ReadIndexHeader(*f, &h);
    if (r == kDbOk)
        r = TakeImage(s, *f, h, &dropped);
    if (r == kDbxDamaged && !f->file.ReadOnly()) {
        // Both header copies lost or unusable: the file starts again empty.
        f->indexes.clear();
        f->bt.nodeSize = static_cast<int32_t>(kIndexNodeSize);
        f->bt.leafSize = static_cast<int32_t>(kIndexLeafSize);
        r = Rebuild(s, *f);
    }
    if (r != kDbOk)
        return r;
    TableStamp now;
    if ((r = CurrentStamp(s, &now)) != kDbOk)
        return r;
    if (!(now == f->stamp) || dropped) {
        if (f->file.ReadOnly())
            f->indexes.clear(); // cannot be trusted, cannot be mended through this handle
        else if ((r = Rebuild(s, *f)) != kDbOk)
            return r;
    }
    *out = std::move(f);
    return kDbOk;
}

} // namespace

bool HasIndexes(const TableState &s) {
    if (s.ownIndex && !s.ownIndex->indexes.empty())
        return true;
    for (const auto &f : s.extIndexes)
        if (!f->indexes.empty())
            return true;
    return false;
}

int32_t OpenOwnIndexes(TableState &s) {
    const std::string path = CompanionPath(s.path, "KDX");
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return kDbOk;
    return OpenIndexFile(s, path, false, &s.ownIndex);
}

namespace {

// A look for a file that another handle or program may make at any time
// costs a directory listing when the name is missing (names match without
// regard to case). It is saved while the directory's write time stays what
// it was before the last look that found nothing. That time is trusted only
// when it lies further behind the table's own write time (the same file
// system's clock, read before the look) than the coarsest time step of a
// file system: a file made after the look then gives the directory a later
// time, whatever the clock's granularity.
constexpr uint64_t kDirectoryTimeMargin = 3 * 10000000ull; // 3 s in 100 ns units

uint64_t TimeOf(const FILETIME &t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// The directory part of a path ("." for a bare name).
std::string DirectoryOf(const std::string &path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// True when the table has no ".KDX" companion.
bool NoIndexFile(TableState &s) {
    const std::string path = CompanionPath(s.path, "KDX");
    WIN32_FILE_ATTRIBUTE_DATA dir{};
    const bool dated = GetFileAttributesExA(DirectoryOf(path).c_str(), GetFileExInfoStandard, &dir) != FALSE;
    const uint64_t dirTime = dated ? TimeOf(dir.ftLastWriteTime) : 0;
    if (dated && s.noIndexSeen.valid && s.noIndexSeen.directoryTime == dirTime)
        return true;
    s.noIndexSeen.valid = false;
    FILETIME written{};
    const bool settled = dated && GetFileTime(s.dbf.Handle(), nullptr, nullptr, &written) &&
                         TimeOf(written) > dirTime + kDirectoryTimeMargin;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    s.noIndexSeen.valid = settled;
    s.noIndexSeen.directoryTime = dirTime;
    return true;
}

} // namespace

int32_t PrepareIndexes(TableState &s) {
    if (s.dbf.ReadOnly())
        return kDbOk;
    if (int32_t r = WritePending(s); r != kDbOk)
        return r;
    if (!s.ownIndex && s.extIndexes.empty() && NoIndexFile(s))
        return kDbOk; // no indexes: nothing to take in
    // Opening or syncing may rebuild a file: under the index lock.
    int32_t r = LockRange(s, kIndexLock, 1);
    if (r != kDbOk)
        return r;
    if (!s.ownIndex)
        r = OpenOwnIndexes(s); // another program may have made the first index since
    for (IndexFile *f : AllFiles(s))
        if (r == kDbOk)
            r = Sync(s, *f);
    UnlockRange(s, kIndexLock, 1);
    return r;
}

IndexLayout LayoutOf(TableState &s) {
    IndexLayout out;
    for (IndexFile *f : AllFiles(s))
        out.emplace_back(f, f->indexes.size());
    return out;
}

int32_t RecordKeys(TableState &s, const uint8_t *record, uint32_t number, std::vector<uint8_t> *keys) {
    keys->clear();
    if (!HasIndexes(s))
        return kDbOk;
    std::vector<uint8_t> decoded(RecordBufferSize(s.fields));
    DecodeRecord(s.header, s.cp, s.fields, record, number, decoded.data());
    for (IndexFile *f : AllFiles(s)) {
        const size_t at = keys->size();
        keys->resize(at + KeysLength(*f));
        size_t pos = at;
        for (auto &ix : f->indexes) {
            int32_t r = EvalKey(s, *ix, decoded.data(), keys->data() + pos);
            if (r != kDbOk)
                return r;
            pos += static_cast<size_t>(ix->cursor.keySize);
        }
    }
    return kDbOk;
}

int32_t UpdateIndexes(TableState &s, uint32_t number, const std::vector<uint8_t> *oldKeys,
                      const std::vector<uint8_t> *newKeys) {
    const KeyChange change{number, oldKeys ? oldKeys->data() : nullptr, newKeys ? newKeys->data() : nullptr};
    return UpdateIndexesFor(s, &change, 1);
}

int32_t UpdateIndexesFor(TableState &s, const KeyChange *changes, size_t count) {
    if (!HasIndexes(s) || count == 0)
        return kDbOk;
    int32_t r = LockRange(s, kIndexLock, 1);
    if (r != kDbOk)
        return r;
    size_t pos = 0;
    int32_t first = kDbOk;
    for (IndexFile *f : AllFiles(s)) {
        const size_t length = KeysLength(*f);
        // The keys were evaluated for the file's indexes as they were then.
        const size_t before = f->indexes.size();
        r = Sync(s, *f);
        if (r == kDbOk && f->indexes.size() != before)
            r = kBtIo; // another program changed the indexes meanwhile: build them again
        // Many changes keep the pages they change in memory until all are
        // made, so that a leaf is written once however many of them it takes.
        const bool heldBack = r == kDbOk && count > 1;
        if (heldBack)
            dcacheBegin(f->file.Handle(), 1);
        for (size_t c = 0; r == kDbOk && c < count; ++c) {
            size_t at = pos;
            for (size_t i = 0; r == kDbOk && i < f->indexes.size(); ++i) {
                OpenIndex &ix = *f->indexes[i];
                const uint8_t *oldKey = changes[c].oldKeys ? changes[c].oldKeys + at : nullptr;
                const uint8_t *newKey = changes[c].newKeys ? changes[c].newKeys + at : nullptr;
                const size_t size = static_cast<size_t>(ix.cursor.keySize);
                at += size;
                if (oldKey && newKey && std::memcmp(oldKey, newKey, size) == 0)
                    continue;
                if (oldKey)
                    r = RemoveKey(ix, oldKey, changes[c].number);
                if (r == kDbOk && newKey)
                    r = AddKey(ix, newKey, changes[c].number);
            }
        }
        if (heldBack && dcacheEnd(f->file.Handle()) != 0 && r == kDbOk)
            r = kBtIo;
        if (r == kDbOk)
            r = CurrentStamp(s, &f->stamp);
        if (r == kDbOk)
            r = WriteIndexHeader(*f, false);
        // An index found inconsistent or damaged is built again from the table.
        if (r != kDbOk && r != kDbNoAccess && r != kDbBusy)
            r = Rebuild(s, *f);
        if (r != kDbOk && first == kDbOk)
            first = r;
        pos += length;
    }
    UnlockRange(s, kIndexLock, 1);
    return first;
}

int32_t SettleIndexes(TableState &s) {
    int32_t first = kDbOk;
    for (IndexFile *f : AllFiles(s)) {
        if (!f->backupBehind || f->file.ReadOnly())
            continue;
        // Written under the lock and only when no other program wrote since.
        int32_t r = LockRange(s, kIndexLock, 1);
        if (r == kDbOk) {
            uint8_t fixed[kIndexHeaderFixed];
            size_t got = 0;
            r = f->file.ReadAt(0, fixed, sizeof fixed, &got);
            if (r == kDbOk && got == sizeof fixed && kst::LoadLE32(fixed + 48) == f->counter) {
                std::vector<uint8_t> bytes;
                if ((r = EncodeIndexHeader(ImageOf(*f), &bytes)) == kDbOk)
                    r = f->file.WriteAt(kHeaderCopyBytes, bytes.data(), kst::LoadLE32(bytes.data() + 60));
            }
            f->backupBehind = false;
            UnlockRange(s, kIndexLock, 1);
        }
        if (r == kDbOk)
            r = f->file.Flush();
        if (r != kDbOk && first == kDbOk)
            first = r;
    }
    return first;
}

int32_t RebuildAllIndexes(TableState &s) {
    int32_t first = kDbOk;
    for (IndexFile *f : AllFiles(s)) {
        int32_t r = Rebuild(s, *f);
        if (r != kDbOk && first == kDbOk)
            first = r;
    }
    return first;
}

// ---------------------------------------------------------------------------
// Entries that create, drop and list indexes, and attach external files.

namespace {

OpenIndex *FindHandle(TableState &s, uint32_t handle, IndexFile **file) {
    for (IndexFile *f : AllFiles(s))
        for (auto &ix : f->indexes)
            if (ix->handle == handle) {
                if (file)
                    *file = f;
                return ix.get();
            }
    return nullptr;
}

} // namespace

OpenIndex *IndexOfHandle(TableState &s, uint32_t handle, IndexFile **file) { return FindHandle(s, handle, file); }

int32_t SyncIndexFile(TableState &s, IndexFile &f) { return Sync(s, f); }

int32_t RebuildIndexFile(TableState &s, IndexFile &f) {
    int32_t r = LockRange(s, kIndexLock, 1);
    if (r != kDbOk)
        return r;
    r = Rebuild(s, f);
    UnlockRange(s, kIndexLock, 1);
    return r;
}

int32_t EvalIndexKey(const TableState &s, const OpenIndex &ix, const uint8_t *buffer, uint8_t *out) {
    return EvalKey(s, ix, buffer, out);
}

int32_t Index(TableHandle *table, void *key, void *indexOut, int32_t, int32_t) {
    TableState &s = StateOf(table);
    auto *expr = static_cast<KeyExpression *>(key);
    if (expr == nullptr || indexOut == nullptr)
        return kDbxBadIndex;
    const uint32_t keySize = IndexKeySize(expr);
    if (keySize == 0 || !FitsTable(s, expr))
        return kDbxBadIndex;
    // What waits was keyed for the indexes as they are: written before they change.
    if (int32_t r = WritePending(s); r != kDbOk)
        return r;
    for (IndexFile *f : AllFiles(s)) {
        int32_t r = Sync(s, *f);
        if (r != kDbOk)
            return r;
        for (auto &ix : f->indexes)
            if (exprCmpS(ix->expr, expr) == 0) {
                kst::StoreLE32(static_cast<uint8_t *>(indexOut), ix->handle);
                return kDbOk;
            }
    }
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    KeyExpression *copy = nullptr;
    int32_t r = CopyExpression(ExpressionBytes(expr), exprBlockSizeS(expr), &copy);
    if (r != kDbOk)
        return r;
    auto ix = std::make_unique<OpenIndex>();
    ix->expr = copy;
    if ((r = LockRange(s, kIndexLock, 1)) != kDbOk)
        return r;
    if (!s.ownIndex)
        r = OpenIndexFile(s, CompanionPath(s.path, "KDX"), true, &s.ownIndex);
    if (r == kDbOk)
        r = Sync(s, *s.ownIndex);
    if (r == kDbOk && s.ownIndex->indexes.size() >= kMaxIndexes)
        r = kDbxIndexFull;
    if (r == kDbOk) {
        IndexFile &f = *s.ownIndex;
        ix->handle = s.nextIndexHandle++;
        SetUpCursor(f, *ix, keySize, -1);
        const uint32_t handle = ix->handle;
        f.indexes.push_back(std::move(ix));
        // The header must hold the new expression before any page is spent.
        std::vector<uint8_t> probe;
        r = EncodeIndexHeader(ImageOf(f), &probe);
        if (r == kDbOk)
            r = AddNewest(s, f);
        if (r != kDbOk) {
            f.indexes.pop_back();
            Rebuild(s, f);
        } else {
            kst::StoreLE32(static_cast<uint8_t *>(indexOut), handle);
        }
    }
    UnlockRange(s, kIndexLock, 1);
    return r;
}

int32_t DeleteIndex(TableHandle *table, void *index) {
    TableState &s = StateOf(table);
    IndexFile *f = nullptr;
    const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(index));
    if (FindHandle(s, handle, &f) == nullptr)
        return kDbxBadIndex;
    if (f->file.ReadOnly())
        return kDbNoAccess;
    int32_t r = WritePending(s); // keyed for the indexes as they are
    if (r != kDbOk || (r = LockRange(s, kIndexLock, 1)) != kDbOk)
        return r;
    if ((r = Sync(s, *f)) == kDbOk) {
        auto it = std::find_if(f->indexes.begin(), f->indexes.end(),
                               [&](const std::unique_ptr<OpenIndex> &ix) { return ix->handle == handle; });
        if (it == f->indexes.end()) {
            r = kDbxBadIndex;
        } else {
            f->indexes.erase(it);
            r = Rebuild(s, *f); // the dropped index's pages go with the rebuild
        }
    }
    UnlockRange(s, kIndexLock, 1);
    return r;
}

int32_t GetIndexes(TableHandle *table, DrvArg flags) {
    TableState &s = StateOf(table);
    auto *bytes = reinterpret_cast<uint8_t *>(flags);
    if (bytes == nullptr)
        return kDbxBadField;
    std::memset(bytes, 0, s.fields.size());
    for (IndexFile *f : AllFiles(s)) {
        if (int32_t r = Sync(s, *f); r != kDbOk)
            return r;
        for (auto &ix : f->indexes) {
            uint32_t fieldId = 0;
            int32_t direction = 0;
            if (GetSortField(ix->expr, &fieldId, &direction, -1) == 0 && (fieldId & 0xFFFFu) < s.fields.size())
                bytes[fieldId & 0xFFFFu] = 1; // every index of these tables is kept
        }
    }
    return kDbOk;
}

int32_t GetExtIdx(TableHandle *table, DrvArg sizeOut, DrvArg countOut, DrvArg buffer) {
    TableState &s = StateOf(table);
    uint32_t size = 1;
    for (const std::string &n : s.extNames)
        size += static_cast<uint32_t>(n.size()) + 1;
    if (sizeOut)
        kst::StoreLE32(reinterpret_cast<uint8_t *>(sizeOut), size);
    if (countOut)
        kst::StoreLE32(reinterpret_cast<uint8_t *>(countOut), static_cast<uint32_t>(s.extNames.size()));
    if (buffer) {
        auto *p = reinterpret_cast<char *>(buffer);
        for (const std::string &n : s.extNames) {
            std::memcpy(p, n.c_str(), n.size() + 1);
            p += n.size() + 1;
        }
        *p = 0;
    }
    return kDbOk;
}

int32_t SetExtIdx(TableHandle *table, DrvArg names) {
    TableState &s = StateOf(table);
    if (int32_t r = WritePending(s); r != kDbOk) // keyed for the files attached now
        return r;
    s.extIndexes.clear();
    s.extNames.clear();
    const char *p = reinterpret_cast<const char *>(names);
    int32_t first = kDbOk;
    for (; p && *p; p += std::strlen(p) + 1) {
        std::string name = p;
        std::string path = name;
        const size_t slash = path.find_last_of("\\/");
        const size_t dot = path.find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            path += ".KDX";
        if (slash == std::string::npos) { // beside the table
            const size_t tableSlash = s.path.find_last_of("\\/");
            if (tableSlash != std::string::npos)
                path = s.path.substr(0, tableSlash + 1) + path;
        }
        if (SameName(path, CompanionPath(s.path, "KDX")))
            continue; // the table's own indexes are always kept
        std::unique_ptr<IndexFile> f;
        int32_t r = OpenIndexFile(s, path, false, &f);
        if (r != kDbOk) {
            if (first == kDbOk)
                first = r;
            continue;
        }
        s.extIndexes.push_back(std::move(f));
        s.extNames.push_back(name);
    }
    return first;
}

} // namespace dbx
