// The DBXBASE plug-in: its description (DBInfo), its vector (GetFuncVec) and
// the table-level entries. Record and memo entries live in records.cpp and
// memos.cpp.
#include <cstring>

#include "zvsqry01/dbplugin.h"
#include "dbxbase.h"
#include "platform/kernel/file.h"
#include "indexes.h"
#include "records.h"

namespace dbx {

namespace {

constexpr uint32_t kKindDbase = 7;
constexpr uint32_t kClassFiles = 1; // the driver's class word: tables in files
constexpr uint32_t kNoLimit = 0xFFFF;
constexpr uint32_t kNoLength = 0xFFFFFFFFu;
constexpr uint32_t kOpenOemText = 0x40; // open flag: new tables keep their text in the OEM page

void SetLimits(DriverTypeLimits *t, uint32_t maxLength, uint32_t maxDecimals) {
    *t = DriverTypeLimits{maxLength, maxDecimals, kNoLimit, static_cast<uint32_t>(kMaxNameLength), 1, 1, 0};
}

int32_t DBInfoImpl(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *driverCount, const char *) {
    if (info == nullptr)
        return kDbOk;
    if (driverCount != nullptr && *driverCount < 1)
        *driverCount = 1;
    for (DriverTypeLimits &t : info->types)
        t = DriverTypeLimits{0, kNoLimit, kNoLimit, static_cast<uint32_t>(kMaxNameLength), 1, 0, 0};
    SetLimits(&info->types[kFieldNumber], 20, 15);
    SetLimits(&info->types[kFieldText], 254, kNoLimit);
    SetLimits(&info->types[kFieldDate], kNoLength, kNoLimit);
    SetLimits(&info->types[kFieldMemo], kNoLimit, kNoLimit);
    SetLimits(&info->types[kFieldMemo2], kNoLimit, kNoLimit);
    SetLimits(&info->types[kFieldBool], kNoLength, kNoLimit);
    info->kind = kKindDbase;
    info->hostWords[0] = kClassFiles; // offered by the file dialogs as a file type
    info->word494 = kNoLimit;
    std::strncpy(info->displayName, "DBF Table", sizeof info->displayName - 1);
    std::memcpy(info->inlineExtension, "DBF", 4);
    info->extensionList = info->inlineExtension;
    static const char kFilter[] = "DBF Tables (*.dbf)|*.dbf|";
    std::memcpy(info->filter, kFilter, sizeof kFilter);
    return kDbOk;
}

int32_t InitDB() { return kDbOk; }
int32_t ExitDB(HMODULE) { return kDbOk; }

int32_t OpenTable(void *, const char *path, TableHandle **table, OpenOptions *options, HMODULE) {
    if (table == nullptr)
        return kDbxBadField;
    bool readOnly = options != nullptr && (options->word[0] & kOpenReadOnly) != 0;
    TableHandle *t = nullptr;
    int32_t r = OpenDbf(path, readOnly, &t);
    if (r != kDbOk)
        return r;
    r = CheckOpenPassword(StateOf(t).path);
    // The user agreed to open the table without its unusable passwords.
    if (r == kDbxPasswordDamaged && !readOnly && options != nullptr &&
        (options->word[0] & kOpenDropDamagedPasswords) != 0 && DropPasswords(StateOf(t).path) == kDbOk)
        r = CheckOpenPassword(StateOf(t).path);
    if (r != kDbOk) {
        FreeTable(t);
        return r;
    }
    *table = t;
    return kDbOk;
}

int32_t CreateTable(void *, const char *path, int32_t fieldCount, const FieldDescriptor *fields, TableHandle **table,
                    OpenOptions *options, HMODULE) {
    if (table == nullptr)
        return kDbxBadField;
    uint32_t page = options != nullptr && (options->word[0] & kOpenOemText) != 0 ? 850 : 1252;
    return CreateDbf(path, fieldCount, fields, page, table);
}

int32_t CloseTable(TableHandle *table) {
    const int32_t r = table != nullptr ? WritePending(StateOf(table)) : kDbOk;
    FreeTable(table);
    return r;
}

int32_t DeleteTable(TableHandle *table) {
    TableState &s = StateOf(table);
    std::string dbf = s.path, dbt = s.memoPath, kpw = CompanionPath(s.path, "KPW"), ksq = CompanionPath(s.path, "KSQ"),
                kdx = CompanionPath(s.path, "KDX");
    FreeTable(table);
    BOOL ok = DeleteFileA(dbf.c_str());
    if (!dbt.empty())
        DeleteFileA(dbt.c_str());
    DeleteFileA(kpw.c_str());
    DeleteFileA(ksq.c_str());
    DeleteFileA(kdx.c_str());
    return ok ? kDbOk : kDbxIoFailed;
}

int32_t GetTableProperty(TableHandle *table, int32_t property, int32_t *value) {
    if (value == nullptr)
        return kDbxBadField;
    TableState &s = StateOf(table);
    switch (property) {
    case kTablePropRecordNumbers:
        *value = 1;
        return kDbOk;
    case kTablePropHighestRecord: {
        int32_t r = RefreshHeader(s);
        if (r != kDbOk)
            return r;
        *value = static_cast<int32_t>(s.header.recordCount > 0x7FFFFFFFu ? 0x7FFFFFFFu : s.header.recordCount);
        return kDbOk;
    }
    case kTablePropForwardOnly:
        *value = 0;
        return kDbOk;
    case kTablePropOemCharset:
        *value = s.cp.page != 1252 ? 1 : 0;
        return kDbOk;
    default:
        return kDbNotOffered;
    }
}

int32_t SetTableProperty(TableHandle *table, int32_t property, int32_t value) {
    if (property != kTablePropOemCharset)
        return kDbNotOffered;
    TableState &s = StateOf(table);
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    const uint32_t page = value != 0 ? 850 : 1252;
    if ((s.cp.page != 1252) == (value != 0))
        return kDbOk;
    int32_t r = LockTable(s);
    if (r != kDbOk)
        return r;
    r = RefreshHeader(s);
    if (r == kDbOk) {
        s.header.language = LanguageOfCodePage(page);
        r = WriteHeaderPrefix(s);
    }
    UnlockRange(s, kLockBase, kLockTableLength);
    s.heldLocks.clear();
    if (r != kDbOk)
        return r;
    // The names are read again through the new page.
    std::vector<uint8_t> all(s.header.headerLength);
    uint64_t size = 0;
    if ((r = s.dbf.Size(&size)) == kDbOk && (r = s.dbf.ReadExact(0, all.data(), all.size())) == kDbOk)
        r = ParseDescriptors(all.data(), all.size(), size, &s.header);
    if (r != kDbOk)
        return r;
    s.cp.Set(page);
    DescribeFields(s.header, &s.fields);
    table->fields = s.fields.data();
    return kDbOk;
}

int32_t FieldList(TableHandle *table, int32_t *count, FieldDescriptor **fields) {
    if (count)
        *count = static_cast<int32_t>(table->fieldCount);
    if (fields)
        *fields = table->fields;
    return kDbOk;
}

int32_t RecIdSz(TableHandle *, uint32_t *size) {
    if (size)
        *size = kRecordIdSize;
    return kDbOk;
}

int32_t RecordSize(TableHandle *table, uint32_t *size) {
    if (size)
        *size = table->recordSize;
    return kDbOk;
}

// Text compares byte for byte in these tables, case included, as the key
// order of other programs' indexes of them does.
int32_t GetCaseSensitivity(TableHandle *, int32_t *flag) {
    if (flag)
        *flag = 1;
    return kDbOk;
}

int32_t IsLocal(TableHandle *) { return 1; }

int32_t IsSameTable(TableHandle *table, TableHandle *other) {
    return table && other && StateOf(table).path == StateOf(other).path ? 1 : 0;
}

int32_t ChkFldName(int32_t, DrvArg, int32_t convert, char *name, DrvArg, DrvArg) {
    if (name == nullptr)
        return kDbxBadField;
    if (IsValidFieldName(name))
        return kDbOk;
    if (convert == 0)
        return kDbxBadField;
    // Made valid in place: other characters become '_', a leading non-letter
    // gets an 'F' before it, and the name is cut to ten characters.
    char fixed[kMaxNameLength + 1] = {};
    size_t n = 0;
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!isLetter(name[0]))
        fixed[n++] = 'F';
    for (const char *p = name; *p && n < kMaxNameLength; ++p)
        fixed[n++] = isLetter(*p) || (*p >= '0' && *p <= '9') ? *p : '_';
    std::memcpy(name, fixed, n + 1);
    return kDbOk;
}

int32_t CmpFldNm(int32_t, DrvArg, const char *a, const char *b) {
    if (a == nullptr || b == nullptr)
        return 0;
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
        if (x != y)
            return 0;
    }
    return *a == *b ? 1 : 0;
}

int32_t Flush(TableHandle *table, int32_t) {
    TableState &s = StateOf(table);
    int32_t r = WritePending(s);
    if (r == kDbOk)
        r = s.dbf.Flush();
    if (r == kDbOk && s.memo.IsOpen())
        r = s.memo.File().Flush();
    if (r == kDbOk)
        r = SettleIndexes(s);
    return r;
}

// The read cache of a find's run: 0 when this call turned it on (the
// caller turns it off with CloseCache), kDbNotAvailable when it was on.
int32_t ReadCache(TableHandle *table, DrvArg) {
    TableState &s = StateOf(table);
    if (s.readCache.on)
        return kDbNotAvailable;
    s.readCache.on = true;
    DropReadTrust(s); // a window of its own, nothing trusted yet
    return kDbOk;
}

int32_t CloseCache(TableHandle *table) {
    TableState &s = StateOf(table);
    s.readCache.on = false;
    DropReadTrust(s);
    return kDbOk;
}

// Nothing is cached between calls, so holding a table keeps nothing extra.
int32_t Hold(TableHandle *, int32_t) { return kDbOk; }

DriverVector MakeVector() {
    DriverVector v{};
    v.InitDB = InitDB;
    v.ExitDB = ExitDB;
    v.OpenTable = OpenTable;
    v.CreateTable = CreateTable;
    v.CloseTable = CloseTable;
    v.DeleteTable = DeleteTable;
    v.AlterTable = AlterTable;
    v.ReadRecord = ReadRecord;
    v.ReadFirst = ReadFirst;
    v.ReadLast = ReadLast;
    v.ReadNext = ReadNext;
    v.ReadPrev = ReadPrev;
    v.DeleteRecord = DeleteRecord;
    v.ModifyRecord = ModifyRecord;
    v.InsertRecord = InsertRecord;
    v.BeginInsert = BeginInsert;
    v.EndInsert = EndInsert;
    v.ReadMemo = ReadMemo;
    v.WriteMemo = WriteMemo;
    v.DBLogin = DBLogin;
    v.DBLogout = DBLogout;
    v.UnlockRecord = UnlockRecord;
    v.ChkFldName = ChkFldName;
    v.RecordCount = RecordCount;
    v.WriteSequence = WriteSequence;
    v.ReadSequence = ReadSequence;
    v.GetSequence = GetSequence;
    v.DeleteSequence = DeleteSequence;
    v.FieldSequence = FieldSequence;
    v.CompactTable = CompactTable;
    v.IsLocal = IsLocal;
    v.IsSameTable = IsSameTable;
    v.CmpFldNm = CmpFldNm;
    v.SetTableProperty = SetTableProperty;
    v.SetPassword = SetPassword;
    v.GetPassword = GetPassword;
    v.Flush = Flush;
    v.Hold = Hold;
    v.ReadCache = ReadCache;
    v.DirectInit = DirectInit;
    v.DirectClose = DirectClose;
    v.DirectInc = DirectInc;
    v.DirectConvFld = DirectConvFld;
    v.CloseCache = CloseCache;
    v.RecIdSz = RecIdSz;
    v.RecordSize = RecordSize;
    v.FieldList = FieldList;
    v.GetCaseSensitivity = GetCaseSensitivity;
    v.GetTableProperty = GetTableProperty;
    v.Index = Index;
    v.DeleteIndex = DeleteIndex;
    v.GetIndexes = GetIndexes;
    v.Search = Search;
    v.SearchNext = SearchNext;
    v.SearchIdx = SearchIdx;
    v.SearchNextIdx = SearchNextIdx;
    v.List = List;
    v.ListNext = ListNext;
    v.GetExtIdx = GetExtIdx;
    v.SetExtIdx = SetExtIdx;
    return v;
}

} // namespace

} // namespace dbx

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE resources, const HostServices *host, int32_t flag,
                                 int32_t *driverCount, const char *language) {
    return dbx::DBInfoImpl(info, resources, host, flag, driverCount, language);
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector vector = dbx::MakeVector();
    return &vector;
}
