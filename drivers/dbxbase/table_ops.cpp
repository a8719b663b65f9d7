// Opening, creating and closing tables; the header and the locks.
#include <cstring>
#include <new>

#include "zvsqry01/services.h"
#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/time.h"
#include "indexes.h"
#include "table.h"

namespace dbx {

// Header bytes a change of the table writes: 0-11 (version, date, record
// count, lengths) and the two at 28 (production-index flag, language).
constexpr uint32_t kCountBytesEnd = 12;
constexpr uint32_t kFlagBytesOffset = 28;

std::string CompanionPath(const std::string &dbfPath, const char *ext) {
    size_t slash = dbfPath.find_last_of("\\/");
    size_t dot = dbfPath.find_last_of('.');
    std::string base =
        (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? dbfPath.substr(0, dot) : dbfPath;
    // The companion's extension takes the case of the table's, so that other
    // programs that match names exactly find it.
    std::string e = ext;
    if (base.size() < dbfPath.size()) {
        bool lower = false;
        for (size_t i = base.size() + 1; i < dbfPath.size(); ++i)
            lower = lower || (dbfPath[i] >= 'a' && dbfPath[i] <= 'z');
        if (lower)
            for (char &c : e)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
    }
    return base + "." + e;
}

bool SameName(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

namespace {

bool HasExtension(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string TablePath(const char *path) {
    std::string p = path ? path : "";
    if (!p.empty() && !HasExtension(p))
        p += ".DBF";
    return p;
}

std::string BaseName(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Builds the library's view of a table whose header is read.
int32_t MakeHandle(TableState *s, TableHandle **out) {
    auto *t = new (std::nothrow) DbxTable{};
    if (t == nullptr)
        return kDbNoMemory;
    s->cp.Set(CodePageOfLanguage(s->header.language));
    DescribeFields(s->header, &s->fields);
    t->state = s;
    t->head.fieldCount = static_cast<uint32_t>(s->fields.size());
    t->head.fields = s->fields.data();
    t->head.recordSize = RecordBufferSize(s->fields);
    t->head.recordIdSize = kRecordIdSize;
    std::strncpy(t->head.tableName, s->path.c_str(), kTableNameSize - 1);
    *out = &t->head;
    return kDbOk;
}

int32_t ReadHeader(TableState &s) {
    uint64_t size = 0;
    int32_t r = s.dbf.Size(&size);
    if (r != kDbOk)
        return r;
    uint8_t prefix[kHeaderPrefixSize];
    if ((r = s.dbf.ReadExact(0, prefix, sizeof prefix)) != kDbOk)
        return r;
    if ((r = ParseHeaderPrefix(prefix, sizeof prefix, &s.header)) != kDbOk)
        return r;
    if (s.header.headerLength > size)
        return kDbxDamaged;
    std::vector<uint8_t> all(s.header.headerLength);
    if ((r = s.dbf.ReadExact(0, all.data(), all.size())) != kDbOk)
        return r;
    return ParseDescriptors(all.data(), all.size(), size, &s.header);
}

} // namespace

int32_t OpenDbf(const char *path, bool readOnly, TableHandle **out) {
    auto *s = new (std::nothrow) TableState{};
    if (s == nullptr)
        return kDbNoMemory;
    s->path = TablePath(path);
    int32_t r = s->path.empty() ? kDbxNotFound : s->dbf.Open(s->path.c_str(), readOnly);
    if (r == kDbOk)
        r = ReadHeader(*s);
    if (r == kDbOk && s->header.memoForm() != MemoForm::None) {
        bool anyMemo = false;
        for (const DbfField &f : s->header.fields)
            anyMemo = anyMemo || IsMemoField(f.type);
        s->memoPath = CompanionPath(s->path, "DBT");
        // A missing or unreadable memo file leaves the records readable; memo
        // reads then answer with the error.
        if (anyMemo && s->memo.Open(s->memoPath.c_str(), s->header.memoForm(), s->dbf.ReadOnly()) != kDbOk)
            s->memoMissing = true;
    }
    TableHandle *made = nullptr;
    if (r == kDbOk)
        r = MakeHandle(s, &made);
    if (r != kDbOk) {
        delete s;
        return r;
    }
    // A stale index file is rebuilt here: under the index lock.
    const bool lock = !s->dbf.ReadOnly();
    if ((r = lock ? LockRange(*s, kIndexLock, 1) : kDbOk) == kDbOk) {
        r = OpenOwnIndexes(*s);
        if (lock)
            UnlockRange(*s, kIndexLock, 1);
    }
    if (r != kDbOk) {
        FreeTable(made);
        return r;
    }
    *out = made;
    return kDbOk;
}

int32_t BuildHeader(int32_t fieldCount, const FieldDescriptor *fields, uint8_t language, DbfHeader *out) {
    if (fieldCount <= 0 || static_cast<uint32_t>(fieldCount) > kMaxFields || fields == nullptr)
        return kDbxBadField;
    DbfHeader h;
    h.language = language;
    for (int32_t i = 0; i < fieldCount; ++i) {
        const FieldDescriptor &d = fields[i];
        DbfField f;
        f.name.assign(d.name, strnlen(d.name, sizeof d.name));
        switch (d.type) {
        case kFieldText:
            if (d.width < 1 || d.width > 254)
                return kDbxBadField;
            f.type = 'C', f.length = static_cast<uint8_t>(d.width);
            break;
        case kFieldNumber: {
            int32_t width = d.width <= 0 ? 20 : d.width;
            int32_t decimals = d.decimals < 0 ? 0 : d.decimals;
            if (width > 20 || decimals > 15)
                return kDbxBadField;
            f.type = d.driverWord == 'F' ? 'F' : 'N';
            f.length = static_cast<uint8_t>(width), f.decimals = static_cast<uint8_t>(decimals);
            break;
        }
        case kFieldDate:
            f.type = 'D', f.length = 8;
            break;
        case kFieldBool:
            f.type = 'L', f.length = 1;
            break;
        case kFieldMemo:
            f.type = 'M', f.length = 10;
            break;
        case kFieldMemo2:
            f.type = 'B', f.length = 10;
            break;
        default:
            return kDbxBadField;
        }
        for (const DbfField &other : h.fields)
            if (SameName(other.name, f.name))
                return kDbxBadField;
        h.fields.push_back(std::move(f));
    }
    int32_t r = LayOut(&h);
    if (r != kDbOk)
        return r;
    *out = std::move(h);
    return kDbOk;
}

int32_t CreateDbf(const char *path, int32_t fieldCount, const FieldDescriptor *fields, uint32_t codePage,
                  TableHandle **out) {
    DbfHeader h;
    int32_t r = BuildHeader(fieldCount, fields, LanguageOfCodePage(codePage), &h);
    if (r != kDbOk)
        return r;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    h.year = static_cast<uint8_t>(now.wYear - 1900), h.month = static_cast<uint8_t>(now.wMonth),
    h.day = static_cast<uint8_t>(now.wDay);

    const std::string dbfPath = TablePath(path);
    if (dbfPath.empty())
        return kDbxNotFound;
    std::vector<uint8_t> bytes;
    EncodeHeader(h, &bytes);
    bytes.push_back(kEndOfFile);
    {
        DiskFile file;
        if ((r = file.Create(dbfPath.c_str())) != kDbOk)
            return r;
        if ((r = file.WriteAt(0, bytes.data(), bytes.size())) != kDbOk)
            return r;
    }
    if (h.memoForm() != MemoForm::None) {
        MemoFile memo;
        r = memo.Create(CompanionPath(dbfPath, "DBT").c_str(), h.memoForm(), BaseName(dbfPath));
        memo.Close();
        if (r != kDbOk)
            return r;
    }
    // Indexes of an earlier table of that name do not belong to the new one.
    DeleteFileA(CompanionPath(dbfPath, "KDX").c_str());
    return OpenDbf(dbfPath.c_str(), false, out);
}

void FreeTable(TableHandle *table) {
    if (table == nullptr)
        return;
    auto *t = reinterpret_cast<DbxTable *>(table);
    TableState *s = t->state;
    if (s->batch.depth > 0) { // a batch the host did not end: its records are kept
        WritePending(*s);
        s->batch.depth = 0;
        UnlockRange(*s, kLockBase, 1);
    }
    SettleIndexes(*s);
    for (uint32_t n : s->heldLocks)
        fulock(s->dbf.Handle(), kLockBase + n, 1);
    delete s;
    delete t;
}

int32_t RefreshHeader(TableState &s) {
    int32_t r = WritePending(s);
    if (r != kDbOk)
        return r;
    if (s.readCache.on && s.readCache.headerRead)
        return kDbOk;
    uint8_t prefix[kHeaderPrefixSize];
    r = s.dbf.ReadExact(0, prefix, sizeof prefix);
    if (r != kDbOk)
        return r;
    DbfHeader fresh;
    if ((r = ParseHeaderPrefix(prefix, sizeof prefix, &fresh)) != kDbOk)
        return r;
    if (fresh.headerLength != s.header.headerLength || fresh.recordLength != s.header.recordLength)
        return kDbxDamaged; // the layout changed under us: the table must be opened again
    uint64_t size = 0;
    if ((r = s.dbf.Size(&size)) != kDbOk)
        return r;
    if (static_cast<uint64_t>(fresh.headerLength) + static_cast<uint64_t>(fresh.recordCount) * fresh.recordLength >
        size)
        return kDbxDamaged;
    s.header.recordCount = fresh.recordCount;
    s.header.year = fresh.year, s.header.month = fresh.month, s.header.day = fresh.day;
    std::memcpy(s.storedFlagBytes, prefix + kFlagBytesOffset, sizeof s.storedFlagBytes);
    if (fresh.language != s.header.language) {
        s.header.language = fresh.language;
        s.cp.Set(CodePageOfLanguage(fresh.language));
    }
    s.readCache.headerRead = s.readCache.on;
    return kDbOk;
}

int32_t WriteHeaderPrefix(TableState &s, bool refreshed) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    s.header.year = static_cast<uint8_t>(now.wYear - 1900);
    s.header.month = static_cast<uint8_t>(now.wMonth);
    s.header.day = static_cast<uint8_t>(now.wDay);
    // Only bytes 0-11, the production-index flag and the language byte
    // change; the reserved bytes other programs keep between them stay. The
    // flag is cleared because this driver does not keep such an index up to
    // date: other programs then do not trust a stale one.
    uint8_t prefix[kHeaderPrefixSize];
    EncodeHeaderPrefix(s.header, prefix);
    int32_t r = s.dbf.WriteAt(0, prefix, kCountBytesEnd);
    const bool same = refreshed && std::memcmp(s.storedFlagBytes, prefix + kFlagBytesOffset, 2) == 0;
    if (r == kDbOk && !same)
        r = s.dbf.WriteAt(kFlagBytesOffset, prefix + kFlagBytesOffset, 2);
    if (r == kDbOk)
        std::memcpy(s.storedFlagBytes, prefix + kFlagBytesOffset, sizeof s.storedFlagBytes);
    return r;
}

void DropReadTrust(TableState &s) {
    s.readCache.headerRead = false;
    s.readCache.stamped = false;
    s.readCache.window = s.readCache.on ? s.readCache.nextWindow++ : 0;
}

int32_t LockRange(TableState &s, uint32_t offset, uint32_t length) {
    DropReadTrust(s);
    int32_t r = flock(s.dbf.Handle(), offset, length);
    if (r == 0)
        return kDbOk;
    return r == ERROR_LOCK_VIOLATION ? kDbBusy : kDbxLockFailed;
}

int32_t LockTable(TableState &s) {
    // Records this handle holds for an edit are let go first: the table
    // lock covers them, and they are not held after it.
    for (uint32_t n : s.heldLocks)
        UnlockRange(s, kLockBase + n, 1);
    s.heldLocks.clear();
    if (s.batch.depth == 0)
        return LockRange(s, kLockBase, kLockTableLength);
    if (int32_t r = WritePending(s); r != kDbOk)
        return r;
    return LockRange(s, kLockBase + 1, kLockTableLength - 1);
}

void UnlockRange(TableState &s, uint32_t offset, uint32_t length) {
    DropReadTrust(s);
    if (s.batch.depth > 0 && offset == kLockBase) {
        // The declared batch keeps its append lock (the first byte).
        if (length > 1)
            fulock(s.dbf.Handle(), offset + 1, length - 1);
        return;
    }
    fulock(s.dbf.Handle(), offset, length);
}

} // namespace dbx
