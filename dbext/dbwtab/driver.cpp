// The DBWTAB plug-in: its description (DBInfo), its vector (GetFuncVec), the
// driver-wide state (open tables, handle slots), and the table-level
// entries: properties, names, counts, hold and flush, and what a cache table
// passes on to its inner table.
#include <cstring>

#include "zvsqry01/dbplugin.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
#include "worktable.h"
#include "zvsqry01/xapi.h"

namespace wtab {

// Entries defined in entries.cpp, navigation.cpp and indexes.cpp.
int32_t CreateTable(void *, const char *, int32_t, const FieldDescriptor *, TableHandle **, OpenOptions *, HMODULE);
int32_t OpenTable(void *, const char *, TableHandle **, OpenOptions *, HMODULE);
int32_t CloseTable(TableHandle *);
int32_t InsertRecord(TableHandle *, void *, int32_t);
int32_t ModifyRecord(TableHandle *, void *, int32_t);
int32_t DeleteRecord(TableHandle *, int32_t, const void *);
int32_t ReadRecord(TableHandle *, int32_t *, const void *, uint32_t, void *, int32_t);
int32_t ReadDirect(TableHandle *, int32_t *, const void *, uint32_t, void *, int32_t);
int32_t WriteMemo(TableHandle *, const void *, int32_t, uint32_t *, const void *, uint32_t);
int32_t ReadMemo(TableHandle *, const void *, int32_t, uint32_t *, uint32_t *, void *, uint32_t *, uint32_t *);
int32_t ReadFirst(TableHandle *, DrvArg, int32_t *, uint32_t, void *);
int32_t ReadLast(TableHandle *, DrvArg, int32_t *, uint32_t, void *);
int32_t ReadNext(TableHandle *, DrvArg, const void *, const void *, int32_t *, uint32_t, void *);
int32_t ReadPrev(TableHandle *, DrvArg, const void *, const void *, int32_t *, uint32_t, void *);
int32_t Search(TableHandle *, void *, const void *, int32_t, int32_t *, uint32_t, void *);
int32_t SearchNext(TableHandle *, void *, const void *, const void *, const void *, int32_t, int32_t *, uint32_t,
                   void *);
int32_t SearchIdx(TableHandle *, DrvArg, const void *, int32_t, int32_t *, void *);
int32_t SearchNextIdx(TableHandle *, DrvArg, const void *, const void *, const void *, int32_t, int32_t *, void *);
int32_t RelativeRead(TableHandle *, DrvArg, DrvArg, DrvArg, DrvArg, int32_t *, DrvArg, DrvArg);
int32_t List(TableHandle *, void *, const void *, int32_t *, void *);
int32_t ListNext(TableHandle *, void *, const void *, const void *, int32_t *, void *);
int32_t Index(TableHandle *, void *, void *, int32_t, int32_t);
int32_t DeleteIndex(TableHandle *, void *);
int32_t GetIndexes(TableHandle *, DrvArg);

DriverState &Driver() {
    static DriverState state;
    return state;
}

// ---------------------------------------------------------------------------
// Open tables and handle slots.

void LinkTable(WorkTable *t) {
    t->next = Driver().tables;
    Driver().tables = t;
}

void UnlinkTable(WorkTable *t) {
    for (WorkTable **p = &Driver().tables; *p; p = &(*p)->next)
        if (*p == t) {
            *p = t->next;
            return;
        }
}

bool IsTable(const WorkTable *t) {
    for (WorkTable *p = Driver().tables; p; p = p->next)
        if (p == t)
            return true;
    return false;
}

namespace {

void SetUpSlots() {
    DriverState &d = Driver();
    d.slots.assign(kHandleSlots, HandleSlot{});
    d.useCounter = 0;
    d.slotsReady = true;
}

} // namespace

void ReleaseSlot(int32_t slot) {
    DriverState &d = Driver();
    if (slot < 0 || static_cast<size_t>(slot) >= d.slots.size())
        return;
    HandleSlot &s = d.slots[static_cast<size_t>(slot)];
    if (s.stamp != 0 && s.owner) {
        if (s.kind == kSlotIndexFile) {
            s.owner->indexFile.Close();
            s.owner->indexSlot = -1;
            s.owner->bt.file = INVALID_HANDLE_VALUE;
        } else if (s.kind == kSlotMemoFile) {
            s.owner->memoFile.Close();
            s.owner->memoSlot = -1;
        }
    }
    s = HandleSlot{};
}

int32_t TakeSlot(WorkTable *owner, int32_t kind, int32_t *slot) {
    DriverState &d = Driver();
    if (!d.slotsReady)
        SetUpSlots();
    int32_t chosen = -1, oldest = -1;
    for (size_t i = 0; i < d.slots.size(); ++i) {
        const HandleSlot &s = d.slots[i];
        if (s.stamp == 0) {
            chosen = static_cast<int32_t>(i);
            break;
        }
        if (!s.pinned && (oldest < 0 || s.stamp <= d.slots[static_cast<size_t>(oldest)].stamp))
            oldest = static_cast<int32_t>(i);
    }
    if (chosen < 0) {
        if (oldest < 0)
            return kWtNoSlot;
        ReleaseSlot(oldest); // the file used longest ago closes
        chosen = oldest;
    }
    HandleSlot &s = d.slots[static_cast<size_t>(chosen)];
    s.stamp = ++d.useCounter;
    s.kind = kind;
    s.pinned = 0;
    s.owner = owner;
    *slot = chosen;
    return kDbOk;
}

void TouchSlot(int32_t slot) {
    DriverState &d = Driver();
    if (slot >= 0 && static_cast<size_t>(slot) < d.slots.size() && d.slots[static_cast<size_t>(slot)].stamp != 0)
        d.slots[static_cast<size_t>(slot)].stamp = ++d.useCounter;
}

void ReleaseSlotsOf(WorkTable *owner) {
    DriverState &d = Driver();
    for (size_t i = 0; i < d.slots.size(); ++i)
        if (d.slots[i].stamp != 0 && d.slots[i].owner == owner)
            ReleaseSlot(static_cast<int32_t>(i));
}

int32_t CloseAllSlots() {
    DriverState &d = Driver();
    for (size_t i = 0; i < d.slots.size(); ++i)
        ReleaseSlot(static_cast<int32_t>(i));
    d.useCounter = 0;
    return kDbOk;
}

namespace {

// ---------------------------------------------------------------------------
// Module entries.

int32_t InitDB() {
    if (Driver().slotsReady)
        CloseAllSlots();
    SetUpSlots();
    return kDbOk;
}

int32_t ExitDB(HMODULE) {
    DriverState &d = Driver();
    if (d.slotsReady) {
        CloseAllSlots();
        d.slots.clear();
    }
    d.slotsReady = false;
    return kDbOk;
}

int32_t IsLocal(TableHandle *) { return 1; }

int32_t GetPKProperty(int32_t, DrvArg, int32_t property, int32_t *value) {
    if (property != 4)
        return kWtNotOffered;
    if (value)
        *value = 1;
    return kDbOk;
}

bool InnerPresent(const WorkTable &t) { return t.cache && t.source.directTable != 0 && t.source.table != nullptr; }

int32_t GetCaseSensitivity(TableHandle *table, int32_t *flag) {
    WorkTable &t = *TableOf(table);
    if (LiveInner(t))
        return XGetCaseSensitivity(t.source.table, flag);
    if (flag)
        *flag = 0;
    return kDbOk;
}

int32_t GetTableProperty(TableHandle *table, int32_t property, int32_t *value) {
    WorkTable &t = *TableOf(table);
    if (value == nullptr)
        return kWtNotOffered;
    switch (property) {
    case kTablePropBaseTable:
        // The handle underneath cannot travel in 32 bits; the inner table
        // answers for itself.
    case kTablePropDriverQueries:
    case kTablePropDriverSummaries:
    case kTablePropServerKind:
        return LiveInner(t) ? XGetTableProperty(t.source.table, property, value) : kWtNotOffered;
    case kTablePropForwardOnly:
        *value = t.cache && t.readOnly ? 1 : 0;
        return kDbOk;
    case kTablePropOemCharset:
        if (!t.cache)
            return kWtNotOffered;
        if (InnerPresent(t))
            return XGetTableProperty(t.source.table, kTablePropOemCharset, value);
        *value = static_cast<int32_t>(t.source.flag);
        return kDbOk;
    case kTablePropKeepsSource:
        *value = InnerPresent(t) ? 1 : 0;
        return kDbOk;
    case kTablePropTypesChangeable:
        if (!t.cache)
            return kWtNotOffered;
        *value = InnerPresent(t) ? 1 : 0;
        return kDbOk;
    case kTablePropDriver18:
    case kTablePropDriver19:
    case kTablePropDriver23:
        return InnerPresent(t) ? XGetTableProperty(t.source.table, property, value) : kWtNotOffered;
    default:
        return kWtNotOffered; // record numbers among them: found sets of work tables are index lists
    }
}

int32_t GetFieldProperty(TableHandle *table, DrvArg field, DrvArg property, DrvArg result) {
    WorkTable &t = *TableOf(table);
    if (LiveInner(t) && property >= 1 && property <= 21)
        return XGetFieldProperty(t.source.table, field, property, result);
    return kWtNotOffered;
}

int32_t GetRecordProperty(TableHandle *table, DrvArg property, DrvArg recordId, DrvArg result) {
    WorkTable &t = *TableOf(table);
    auto *rid = reinterpret_cast<const uint8_t *>(recordId);
    auto *out = reinterpret_cast<uint8_t *>(result);
    if (rid == nullptr || out == nullptr || (property != 1 && property != 2))
        return kWtNotOffered;
    if (property == 2) {
        // 1 for a record of the alternate table.
        const bool alt = (kst::LoadLE32(rid + t.innerIdSize) & kAltMark) != 0 && t.alternate != nullptr;
        kst::StoreLE32(out, alt ? 1 : 0);
        return kDbOk;
    }
    // Property 1: the local record ID of the record that holds the inner
    // record ID given (the result area is cleared first; -1013 when the
    // local copy has no such record).
    const uint32_t size = RecordIdSize(t);
    std::memset(out, 0, size);
    uint32_t pos = kNone;
    if (!t.cache || t.innerIdSize == 0 || !FindByInnerId(t, rid, &pos))
        return kWtNoRecord;
    std::memcpy(out, t.image.data() + t.innerIdPos, t.innerIdSize);
    kst::StoreLE32(out + t.innerIdSize, pos);
    kst::StoreLE32(out + t.innerIdSize + 4, LengthOf(t.image.data()));
    return kDbOk;
}

int32_t IsSameTable(TableHandle *a, TableHandle *b) {
    if (a == b)
        return 1;
    if (a == nullptr || b == nullptr || !IsTable(TableOf(a)) || !IsTable(TableOf(b)))
        return 0;
    WorkTable &ta = *TableOf(a), &tb = *TableOf(b);
    if (InnerPresent(ta) && InnerPresent(tb))
        return XIsSameTable(ta.source.table, tb.source.table);
    return 0;
}

int32_t ChkFldName(int32_t caller, DrvArg, int32_t, char *name, DrvArg kind, DrvArg) {
    if (name == nullptr)
        return kWtEmptyName;
    if ((kind & 0xFFFF) == 0xFFFF)
        return std::strlen(name) > 260 ? static_cast<int32_t>(kWtLongTableName) : static_cast<int32_t>(kDbOk);
    if (*name == 0)
        return kWtEmptyName;
    std::string n = name;
    const size_t q1 = n.find('"');
    if (q1 != std::string::npos) {
        if (n.find_first_not_of(' ') < q1)
            return kWtBadQuotes;
        const size_t q2 = n.find('"', q1 + 1);
        if (q2 != std::string::npos) {
            if (n.find_first_not_of(' ', q2 + 1) != std::string::npos)
                return kWtBadQuotes;
            if (q2 == q1 + 1)
                return kWtEmptyName;
            n = n.substr(q1 + 1, q2 - q1 - 1);
        } else {
            if (q1 + 1 == n.size())
                return kWtEmptyName;
            n = n.substr(q1 + 1);
        }
    }
    if (caller != 10) {
        const size_t a = n.find_first_not_of(' ');
        if (a == std::string::npos)
            return kWtEmptyName;
        n = n.substr(a, n.find_last_not_of(' ') - a + 1);
    }
    if (n.size() > 32)
        return kWtLongName;
    std::memcpy(name, n.c_str(), n.size() + 1);
    return kDbOk;
}

int32_t CmpFldNm(int32_t, DrvArg, const char *a, const char *b) { return a && b && lstrcmpiA(a, b) == 0 ? 1 : 0; }

int32_t RecordCount(TableHandle *table, int32_t *count, int32_t exact) {
    WorkTable &t = *TableOf(table);
    if (count == nullptr)
        return kWtNoRecord;
    if (!t.cache || (InnerPresent(t) && t.detached)) {
        *count = static_cast<int32_t>(t.count);
        return kDbOk;
    }
    if (LiveInner(t))
        return XRecordCount(t.source.table, count, exact);
    if (!t.allLoaded) {
        if (t.source.count) {
            int32_t r = t.source.count(&t.head, t.source.context, count, exact);
            if (r != kWtNotThisWay)
                return r;
        }
        if (!exact)
            return kWtNotThisWay;
        int32_t r = LoadAllRecords(t);
        if (r != kDbOk)
            return r;
    }
    *count = static_cast<int32_t>(t.count);
    return kDbOk;
}

int32_t UnlockRecord(TableHandle *table) {
    WorkTable &t = *TableOf(table);
    if (!t.cache)
        return kDbOk;
    if (LiveInner(t))
        return XUnlockRecord(t.source.table);
    return t.source.unlock ? t.source.unlock(t.source.context) : kDbOk;
}

// Hold and flush on a cache over a live inner table. Hold kind 1 sets the
// local copy aside (the held copy) and starts a fresh one; flush kind 2 goes
// back to the held copy, kind 4 drops it. The inner table is held and
// flushed alike.
void CloseInnerRead(WorkTable &t) {
    if (t.innerStarted && t.innerBySeq && LiveInner(t))
        XSeqClose(t.source.table, t.innerSeq);
    t.innerStarted = false;
}

int32_t Flush(TableHandle *table, int32_t kind);

int32_t Hold(TableHandle *table, int32_t kind) {
    WorkTable &t = *TableOf(table);
    if (!LiveInner(t))
        return kDbOk;
    if (kind == 2) {
        // The alternate table is set aside (an earlier one is dropped).
        Flush(table, 5);
        t.setAside = t.alternate;
        t.alternate = nullptr;
        ClearLocalIndexNumbers(t);
        return kDbOk;
    }
    if (kind != 1)
        return kWtNotThisWay;
    int32_t r = Flush(table, 4);
    if (r != kDbOk)
        return r;
    WorkTable *held = nullptr;
    if ((r = CreateWorkTable(nullptr, static_cast<int32_t>(t.fields.size()), t.fields.data(), &t.source, &held)) !=
        kDbOk)
        return r;
    held->detached = true; // never reaches the inner table itself
    SwapContents(t, *held);
    ClearLocalIndexNumbers(t);
    // The fresh copy keeps the index numbers the caller has: the same keys,
    // built again when a kept one is next used.
    for (const auto &old : held->indexes) {
        auto e = std::make_unique<IndexEntry>();
        if (old->state != IndexEntry::kFree && old->expr &&
            exprLoadS(reinterpret_cast<const uint8_t *>(old->expr), exprBlockSizeS(old->expr), &e->expr) == 0) {
            e->textFirst = old->textFirst;
            e->persistence = old->persistence;
            e->state = IndexEntry::kInvalid;
        }
        t.indexes.push_back(std::move(e));
    }
    if ((r = XHold(t.source.table, 1)) != kDbOk) {
        SwapContents(t, *held);
        FreeWorkTable(held);
        return r;
    }
    t.held = held;
    return kDbOk;
}

int32_t Flush(TableHandle *table, int32_t kind) {
    WorkTable &t = *TableOf(table);
    switch (kind) {
    case 2:
    case 4: {
        if (t.held == nullptr || !LiveInner(t))
            return kDbOk;
        int32_t r = XFlush(t.source.table, kind);
        if (r != kDbOk)
            return r;
        WorkTable *held = t.held;
        t.held = nullptr;
        if (kind == 2) {
            CloseInnerRead(t); // the read of the contents being dropped
            SwapContents(t, *held);
        } else if (held->innerStarted && held->innerBySeq) {
            XSeqClose(t.source.table, held->innerSeq);
        }
        FreeWorkTable(held);
        return kDbOk;
    }
    case 3: {
        // The set-aside table becomes the alternate table again.
        WorkTable *alt = t.alternate;
        t.alternate = t.setAside;
        t.setAside = nullptr;
        FreeWorkTable(alt);
        ClearLocalIndexNumbers(t);
        return kDbOk;
    }
    case 5: {
        WorkTable *aside = t.setAside;
        t.setAside = nullptr;
        FreeWorkTable(aside);
        return kDbOk;
    }
    default:
        return kWtNotThisWay;
    }
}

int32_t DeleteTable(TableHandle *table) {
    WorkTable &t = *TableOf(table);
    if (!LiveInner(t))
        return kWtNotOffered;
    Flush(table, 4);
    Flush(table, 5);
    TableHandle *inner = t.source.table;
    if (t.innerStarted && t.innerBySeq)
        XSeqClose(inner, t.innerSeq);
    t.innerStarted = false;
    CloseSearchSequence(t);
    int32_t r = XDeleteTable(inner);
    t.detached = true;
    int32_t c = XCloseTable(table);
    return r != kDbOk ? r : c;
}

int32_t AlterTable(TableHandle **handle, int32_t count, FieldDescriptor *fields) {
    if (handle == nullptr || *handle == nullptr)
        return kWtNoTable;
    WorkTable &t = *TableOf(*handle);
    if (!LiveInner(t))
        return kWtNotOffered;
    if (t.innerStarted && t.innerBySeq)
        XSeqClose(t.source.table, t.innerSeq);
    t.innerStarted = false;
    CloseSearchSequence(t);
    int32_t r = XAlterTable(&t.source.table, count, fields);
    if (r != kDbOk) {
        // The local copy is read again from the inner table as it stands.
        t.allLoaded = false;
        ResetWorkTable(t);
        return r;
    }
    // A new cache over the altered table takes the old one's place.
    CacheSource source = t.source;
    source.readOnly = 0;
    TableHandle *inner = t.source.table;
    TableHandle *fresh = nullptr;
    r = XCreateCache(static_cast<int32_t>(inner->fieldCount), inner->fields, &source, &fresh, nullptr);
    t.detached = true; // the inner table now belongs to the new cache (or is closed below)
    if (r != kDbOk) {
        XCloseTable(inner);
        XCloseTable(*handle);
        *handle = nullptr;
        return r;
    }
    XCloseTable(*handle);
    *handle = fresh;
    return kDbOk;
}

int32_t IsKeyField(TableHandle *table, int32_t field) {
    WorkTable &t = *TableOf(table);
    return LiveInner(t) ? XIsKeyField(t.source.table, field) : kWtNotOffered;
}

int32_t SearchCount(TableHandle *table, void *search, int32_t *count, int32_t mayCount) {
    WorkTable &t = *TableOf(table);
    return LiveInner(t) ? XSearchCount(t.source.table, search, count, mayCount) : kWtNotOffered;
}

int32_t ExtCreate(TableHandle *table, DrvArg a0, DrvArg a1, DrvArg a2, DrvArg a3) {
    WorkTable &t = *TableOf(table);
    return LiveInner(t) ? XExtCreate(t.source.table, a0, a1, a2, a3) : kWtNotOffered;
}
int32_t ExtAddExpr(TableHandle *table, DrvArg a0, DrvArg a1) {
    WorkTable &t = *TableOf(table);
    return LiveInner(t) ? XExtAddExpr(t.source.table, a0, a1) : kWtNotOffered;
}
int32_t ExtCombine(TableHandle *table, DrvArg a0, DrvArg a1) {
    WorkTable &t = *TableOf(table);
    return LiveInner(t) ? XExtCombine(t.source.table, a0, a1) : kWtNotOffered;
}
int32_t ExtAddGroupBy(TableHandle *table, DrvArg a0, DrvArg a1, DrvArg a2, DrvArg a3) {
    WorkTable &t = *TableOf(table);
    return LiveInner(t) ? XExtAddGroupBy(t.source.table, a0, a1, a2, a3) : kWtNotOffered;
}
int32_t ExtAddSummary(TableHandle *table, DrvArg a0, DrvArg a1, DrvArg a2, DrvArg a3) {
    WorkTable &t = *TableOf(table);
    return LiveInner(t) ? XExtAddSummary(t.source.table, a0, a1, a2, a3) : kWtNotOffered;
}

// A work table handle the driver knows, whose inner table is present.
WorkTable *CacheOf(DrvArg handle) {
    auto *w = reinterpret_cast<WorkTable *>(handle);
    return w && IsTable(w) && InnerPresent(*w) ? w : nullptr;
}

int32_t ExtAddJoin(TableHandle *table, DrvArg x, DrvArg table2, DrvArg y, DrvArg table3, DrvArg) {
    WorkTable &t = *TableOf(table);
    WorkTable *b = CacheOf(table2), *c = CacheOf(table3);
    if (!LiveInner(t) || b == nullptr || c == nullptr)
        return kWtNotOffered;
    return XExtAddJoin(t.source.table, x, reinterpret_cast<DrvArg>(b->source.table), y,
                       reinterpret_cast<DrvArg>(c->source.table), 0);
}

int32_t ExtJoinTrue(TableHandle *table, DrvArg table2) {
    WorkTable &t = *TableOf(table);
    WorkTable *b = CacheOf(table2);
    if (!LiveInner(t) || b == nullptr || !LiveInner(*b))
        return 0;
    return XExtJoinTrue(t.source.table, reinterpret_cast<DrvArg>(b->source.table));
}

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
    v.Search = Search;
    v.SearchNext = SearchNext;
    v.DeleteRecord = DeleteRecord;
    v.ModifyRecord = ModifyRecord;
    v.InsertRecord = InsertRecord;
    v.Index = Index;
    v.ReadMemo = ReadMemo;
    v.WriteMemo = WriteMemo;
    v.UnlockRecord = UnlockRecord;
    v.ChkFldName = ChkFldName;
    v.RecordCount = RecordCount;
    v.GetIndexes = GetIndexes;
    v.SearchIdx = SearchIdx;
    v.SearchNextIdx = SearchNextIdx;
    v.IsLocal = IsLocal;
    v.DeleteIndex = DeleteIndex;
    v.IsKeyField = IsKeyField;
    v.IsSameTable = IsSameTable;
    v.CmpFldNm = CmpFldNm;
    v.List = List;
    v.ListNext = ListNext;
    v.SearchCount = SearchCount;
    v.ExtCreate = ExtCreate;
    v.ExtAddExpr = ExtAddExpr;
    v.ExtAddJoin = ExtAddJoin;
    v.ExtJoinTrue = ExtJoinTrue;
    v.ExtCombine = ExtCombine;
    v.Flush = Flush;
    v.Hold = Hold;
    v.RelativeRead = RelativeRead;
    v.GetCaseSensitivity = GetCaseSensitivity;
    v.GetTableProperty = GetTableProperty;
    v.ExtAddGroupBy = ExtAddGroupBy;
    v.ExtAddSummary = ExtAddSummary;
    v.GetPKProperty = GetPKProperty;
    v.ReadDirect = ReadDirect;
    v.GetFieldProperty = GetFieldProperty;
    v.GetRecordProperty = GetRecordProperty;
    return v;
}

const DriverVector g_vector = MakeVector();

constexpr uint32_t kNoLimit = 0xFFFF;

int32_t DescribeDriver(DriverInfo *info) {
    if (info == nullptr)
        return kDbOk;
    for (DriverTypeLimits &g : info->types) {
        g.maxLength = kNoLimit;
        g.maxDecimals = kNoLimit;
        g.thirdLimit = kNoLimit;
        g.maxNameLength = 32;
        g.one = 1;
        g.supported = 1;
    }
    info->types[kFieldText].maxLength = 256;
    info->types[kFieldDate].maxDecimals = 0;
    info->kind = 16;
    info->options = 0;
    info->textOptionsKind = 0;
    info->hostWords[2] = 32;
    info->driverWords[0] = 0;
    info->driverWords[1] = 1;
    for (int i = 3; i < 8; ++i)
        info->driverWords[i] = 0;
    std::memset(info->cleared, 0, sizeof info->cleared);
    std::strcpy(info->displayName, "ZZZ Data");
    std::strcpy(info->inlineExtension, "ZZZ");
    info->extensionList = info->inlineExtension;
    info->word494 = 256;
    static const char kFilter[] = "Z-Database (*.ZZZ)|*.ZZZ|";
    std::memcpy(info->filter, kFilter, sizeof kFilter);
    return kDbOk;
}

} // namespace

const DriverVector &TheVector() { return g_vector; }

} // namespace wtab

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *, const char *) {
    return wtab::DescribeDriver(info);
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) { return &wtab::g_vector; }
