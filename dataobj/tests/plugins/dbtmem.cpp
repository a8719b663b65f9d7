// Test plug-in "DBTMEM.DLL" (kind 301): tables held in memory, for the find
// strategies' tests. Tables are named by their path and live until the
// module is unloaded (a table created once can be opened again by name).
//
//   Records    4-byte record IDs: the record number, 1 for the first record,
//              in insertion order; deleted records leave their number unused.
//              Batches hold record buffers packed one after the other, each
//              at the previous one plus its used size.
//   Indexes    Index(table, key expression, &handle32): the expression's field
//              references are 0-based field numbers (the low 16 bits); keys
//              are ordered by exprCmpValS, record IDs ascending within a key.
//              Search / SearchNext (whole records) and SearchIdx /
//              SearchNextIdx (entries: record ID, then the key buffer) in the
//              modes 1 2 3 4 5 6 18 of zvsqry01/driver_vector.h and 21 of
//              zvsqry01/find_execution.h (read as 18: the records whose key
//              equals the key); mode 7 answers -2008.
//              GetIndexes marks the fields that have an index of their own.
//              SearchIdx in modes 16 and 17 reads an index as a selection of
//              every record (see Selection below).
//   Memos      a memo field's value is a 32-bit reference (0: none).
//   Properties whatever a test sets with XSetTableProperty is answered by
//              XGetTableProperty; property 6 answers the highest record
//              number once property 5 is set. Two numbers are the test's
//              switches: kMemPropDirect (1000) offers the direct read,
//              kMemPropCase (1001) makes text comparisons case-sensitive,
//              kMemPropNoIndex (1002) makes Index refuse (-3001),
//              kMemPropKeys (1005) marks key fields: IsKeyField answers 1
//              for field n when bit n is set.
//   Direct     DirectInit / DirectInc / DirectConvFld / DirectClose as
//              zvsqry01/driver_vector.h describes them; a direct record is the
//              driver's own row (not a record buffer), so a caller that reads
//              it without DirectConvFld sees nonsense.
//   Kind       DBInfo answers kind 301, or the number in the environment
//              variable DBTMEM_KIND.
//   Types      every type can be made, unless DBTMEM_NO_MEMO is set: then
//              memo and picture fields can neither be made nor a field
//              changed into one (IsFieldTypeModifiable modes 1 and 2).
//   Alter      AlterTable gives a table without rows the described fields;
//              a table with rows answers -3001 (not offered).
//   Counters   the property numbers 2000+slot answer how often the entry of
//              that slot was called (the tests check which way a find went);
//              property 3000 answers the number of live selections.
//   Queries    the extended-query entries as include/zvsqry01/find_execution.h
//              describes them, evaluated here over the rows: conditions,
//              order, grouping (the first record of each group), unions of
//              selections of one table, and restriction by a selection of
//              another table through the joins added with it. Field
//              references of another table are read through a join to it
//              (its first matching row, else blank). Selections are read in
//              the modes 16, 17 and 20; property 1003 makes ExtJoinTrue
//              answer 0 for the table (on either side), property 1004 makes
//              ExtAddExpr fail with -2008. ReadCache / CloseCache only count
//              their calls.
//   Summaries  a grouped selection given a summary key (ExtAddSummary, its
//              parts summary formulas such as SSum(X), SCount(1) or
//              SSum(Pow(X,2))) is read in mode 20 as rows, one per group in
//              the selection's order: the group's first record buffer
//              (zero-filled to the table's record size), the group key's
//              values, then each summary part evaluated over the group's
//              records (flag byte and value). The record in a row is a real
//              record of the group, so a test answers table property 13
//              with 1 (no search for it needed); the driver answers 13 only
//              as a test set it. Set to another value, the caller searches
//              each row's record itself (an index over the group key, mode
//              21), which this driver answers as well.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "zvsqry01/find_execution.h"
#include "zvsqry01/dbplugin.h"
#include "kstrexpr/code.h"
#include "kstrexpr/key.h"
#include "kstrexpr/kstrexpr.h"
#include "marker.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int32_t kMemPropDirect = 1000;
constexpr int32_t kMemPropCase = 1001;
constexpr int32_t kMemPropNoIndex = 1002;
constexpr int32_t kMemPropNoJoin = 1003;
constexpr int32_t kMemPropExtFail = 1004;
constexpr int32_t kMemPropKeys = 1005;
constexpr int32_t kMemPropCalls = 2000;
constexpr int32_t kMemPropSelections = 3000;
constexpr int32_t kNoRecord = -1011;
constexpr int32_t kBadIndex = -1012;
constexpr uint32_t kRid = 4;

struct Row {
    uint32_t rid = 0;
    bool live = false;
    std::vector<uint8_t> buf; // the record buffer as inserted (used size bytes)
};

struct MemIndex {
    uint32_t handle = 0;
    KeyExpression *expr = nullptr;
    uint32_t keySize = 0;
    bool dirty = true;
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> entries; // sorted
};

struct MemTable {
    std::vector<FieldDescriptor> fields;
    uint32_t recordSize = 0;
    std::vector<Row> rows; // rows[rid - 1]
    std::map<int32_t, int32_t> props;
    std::vector<std::unique_ptr<MemIndex>> indexes;
    uint32_t nextHandle = 1;
    std::vector<std::string> memos;
    ~MemTable() {
        for (auto &ix : indexes)
            exprDelS(ix->expr);
    }
};

struct MemHandle {
    TableHandle head;
    std::shared_ptr<MemTable> t;
    size_t directPos = 0;
    bool directOpen = false;
};

std::map<std::string, std::shared_ptr<MemTable>> &Tables() {
    static std::map<std::string, std::shared_ptr<MemTable>> tables;
    return tables;
}
std::map<int32_t, int32_t> g_calls;
std::set<const TableHandle *> g_handles; // the open handles of this driver

MemTable &T(TableHandle *h) { return *reinterpret_cast<MemHandle *>(h)->t; }
void Count(int32_t slot) { ++g_calls[slot]; }

// ---------------------------------------------------------------------------
// Keys.

// A copy part by part, each part keeping its value size.
int32_t CopyKey(const KeyExpression *source, KeyExpression **out) {
    *out = nullptr;
    if (exprCreateS(out) != 0 || !*out)
        return kDbNoMemory;
    for (uint32_t i = 0; i < exprPartCountS(source); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(source, i, &code, &length, &type, &size, &direction) != 0) {
            exprDelS(*out);
            *out = nullptr;
            return kDbSyntax;
        }
        if (exprAddS(code, length, type, size, direction, out) != 0) {
            *out = nullptr; // released by exprAddS
            return kDbNoMemory;
        }
    }
    return 0;
}

struct KeySource {
    const MemTable *t;
    const uint8_t *buf;
};

int32_t KeyField(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const KeySource &s = *static_cast<KeySource *>(context);
    const uint32_t field = fieldId & 0xFFFFu;
    if (field >= s.t->fields.size())
        return EXPR_ERR_FIELD;
    const FieldDescriptor &d = s.t->fields[field];
    const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&d, s.buf));
    *blank = v ? 0 : 1;
    if (!exprPutFieldValue(static_cast<int32_t>(d.type), v, value))
        *blank = 1;
    return 0;
}

int32_t KeyOf(const MemTable &t, const MemIndex &ix, const uint8_t *buf, std::vector<uint8_t> *out) {
    KeySource s{&t, buf};
    uint8_t *key = nullptr;
    const int32_t r = exprEvalS(ix.expr, KeyField, &s, &key);
    if (r != 0)
        return r;
    out->assign(key, key + ix.keySize);
    return 0;
}

int32_t Sorted(MemTable &t, MemIndex &ix) {
    if (!ix.dirty)
        return 0;
    ix.entries.clear();
    for (const Row &r : t.rows) {
        if (!r.live)
            continue;
        std::vector<uint8_t> key;
        if (int32_t rc = KeyOf(t, ix, r.buf.data(), &key))
            return rc;
        ix.entries.emplace_back(std::move(key), r.rid);
    }
    const KeyExpression *e = ix.expr;
    std::stable_sort(ix.entries.begin(), ix.entries.end(), [e](const auto &a, const auto &b) {
        const int32_t c = exprCmpValS(a.first.data(), b.first.data(), e);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    ix.dirty = false;
    return 0;
}

void Touch(MemTable &t) {
    for (auto &ix : t.indexes)
        ix->dirty = true;
}

MemIndex *IndexOf(MemTable &t, DrvArg handle) {
    for (auto &ix : t.indexes)
        if (ix->handle == static_cast<uint32_t>(handle))
            return ix.get();
    return nullptr;
}

Row *RowOf(MemTable &t, const void *rid) {
    if (!rid)
        return nullptr;
    const uint32_t n = kst::LoadLE32(static_cast<const uint8_t *>(rid));
    if (n == 0 || n > t.rows.size() || !t.rows[n - 1].live)
        return nullptr;
    return &t.rows[n - 1];
}

// Copies a row's record buffer into a batch; false when it does not fit.
bool Put(const Row &r, uint8_t *&out, uint32_t &room) {
    if (r.buf.size() > room)
        return false;
    std::memcpy(out, r.buf.data(), r.buf.size());
    out += r.buf.size();
    room -= static_cast<uint32_t>(r.buf.size());
    return true;
}

// The positions of the index walk of a mode, after the continuation point
// when one is given (lastKey or, when null, the record's key now).
int32_t Walk(MemTable &t, MemIndex &ix, const void *key, int32_t mode, bool continuing, const void *lastKey,
             const void *lastRid, std::vector<size_t> *out) {
    if (mode == kSearchPrefix)
        return kDbNotAvailable;
    if (mode == kSearchGroupRecord)
        mode = kSearchEqual;
    if (mode != 1 && mode != 2 && mode != 3 && mode != 4 && mode != 5 && mode != 6 && mode != 18)
        return kDbNotAvailable;
    if (int32_t rc = Sorted(t, ix))
        return rc;
    const auto *k = static_cast<const uint8_t *>(key);
    if (!k && mode != 5 && mode != 6)
        return kBadIndex;
    std::vector<uint8_t> last;
    uint32_t lastNumber = 0;
    if (continuing) {
        lastNumber = lastRid ? kst::LoadLE32(static_cast<const uint8_t *>(lastRid)) : 0;
        if (lastKey) {
            last.assign(static_cast<const uint8_t *>(lastKey), static_cast<const uint8_t *>(lastKey) + ix.keySize);
        } else if (mode == 18) {
            last.assign(k, k + ix.keySize);
        } else {
            Row *r = RowOf(t, lastRid);
            if (!r)
                return kNoRecord;
            if (int32_t rc = KeyOf(t, ix, r->buf.data(), &last))
                return rc;
        }
    }
    auto after = [&](size_t i) {
        if (!continuing)
            return true;
        const int32_t c = exprCmpValS(ix.entries[i].first.data(), last.data(), ix.expr);
        const int32_t d = c != 0 ? c : (ix.entries[i].second < lastNumber ? -1 : ix.entries[i].second > lastNumber);
        return mode == 6 ? d < 0 : d > 0;
    };
    const size_t n = ix.entries.size();
    if (mode == 18) {
        // Equal keys lie together: only their run is walked.
        const KeyExpression *e = ix.expr;
        auto lo = std::lower_bound(ix.entries.begin(), ix.entries.end(), k, [e](const auto &entry, const uint8_t *key) {
            return exprCmpValS(entry.first.data(), key, e) < 0;
        });
        for (auto it = lo; it != ix.entries.end() && exprCmpValS(it->first.data(), k, e) == 0; ++it)
            if (after(static_cast<size_t>(it - ix.entries.begin())))
                out->push_back(static_cast<size_t>(it - ix.entries.begin()));
        return 0;
    }
    for (size_t j = 0; j < n; ++j) {
        const size_t i = mode == 6 ? n - 1 - j : j;
        const int32_t c = k ? exprCmpValS(ix.entries[i].first.data(), k, ix.expr) : 0;
        bool in = false;
        switch (mode) {
        case 1:
            in = c > 0;
            break;
        case 2:
            in = c >= 0;
            break;
        case 3:
            in = c < 0;
            break;
        case 4:
            in = c <= 0;
            break;
        case 18:
            in = c == 0;
            break;
        default:
            in = true;
            break;
        }
        if (in && after(i))
            out->push_back(i);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Entries.

int32_t InitDB() {
    LeaveLoadMarker("DBTMEM.DLL");
    return 0;
}
int32_t ExitDB(HMODULE) { return 0; }

int32_t NewHandle(const char *path, std::shared_ptr<MemTable> t, TableHandle **out) {
    auto *h = new (std::nothrow) MemHandle{};
    if (!h)
        return kDbNoMemory;
    h->t = std::move(t);
    h->head.fieldCount = static_cast<uint32_t>(h->t->fields.size());
    h->head.fields = h->t->fields.data();
    h->head.recordSize = h->t->recordSize;
    h->head.recordIdSize = kRid;
    std::strncpy(h->head.tableName, path, kTableNameSize - 1);
    *out = &h->head;
    g_handles.insert(*out);
    return 0;
}

int32_t OpenTable(void *, const char *path, TableHandle **out, OpenOptions *, HMODULE) {
    Count(kSlotOpenTable);
    auto it = Tables().find(path ? path : "");
    if (it == Tables().end())
        return kDbNoNames;
    return NewHandle(path, it->second, out);
}

int32_t CreateTable(void *, const char *path, int32_t fieldCount, const FieldDescriptor *fields, TableHandle **out,
                    OpenOptions *, HMODULE) {
    if (!path || fieldCount <= 0 || !fields)
        return kDbSyntax;
    auto t = std::make_shared<MemTable>();
    t->fields.assign(fields, fields + fieldCount);
    uint32_t size = RecordBufferHeaderSize(static_cast<uint32_t>(fieldCount), kRid);
    for (int32_t i = 0; i < fieldCount; ++i) {
        t->fields[static_cast<size_t>(i)].fieldIndex = i;
        t->fields[static_cast<size_t>(i)].column = i;
        size += XFieldSize(&t->fields[static_cast<size_t>(i)]);
    }
    t->recordSize = size;
    Tables()[path] = t;
    return NewHandle(path, t, out);
}

int32_t AlterTable(TableHandle **table, int32_t count, FieldDescriptor *fields) {
    if (!table || !*table || count <= 0 || !fields)
        return kDbSyntax;
    MemTable &t = T(*table);
    if (!t.rows.empty())
        return kDbNotOffered;
    t.fields.assign(fields, fields + count);
    uint32_t size = RecordBufferHeaderSize(static_cast<uint32_t>(count), kRid);
    for (int32_t i = 0; i < count; ++i) {
        t.fields[static_cast<size_t>(i)].fieldIndex = i;
        t.fields[static_cast<size_t>(i)].column = i;
        size += XFieldSize(&t.fields[static_cast<size_t>(i)]);
    }
    t.recordSize = size;
    // Every open handle of the table sees the new fields.
    for (const TableHandle *open : g_handles) {
        auto *h = reinterpret_cast<MemHandle *>(const_cast<TableHandle *>(open));
        if (h->t.get() != &t)
            continue;
        h->head.fieldCount = static_cast<uint32_t>(t.fields.size());
        h->head.fields = t.fields.data();
        h->head.recordSize = t.recordSize;
    }
    return 0;
}

int32_t IsKeyField(TableHandle *table, int32_t field) {
    const MemTable &t = T(table);
    const auto it = t.props.find(kMemPropKeys);
    return (it != t.props.end() && field >= 0 && field < 31 && ((it->second >> field) & 1)) ? 1 : 0;
}

int32_t CloseTable(TableHandle *table) {
    g_handles.erase(table);
    delete reinterpret_cast<MemHandle *>(table);
    return 0;
}

int32_t InsertRecord(TableHandle *table, void *buffer, int32_t) {
    Count(kSlotInsertRecord);
    MemTable &t = T(table);
    auto *b = static_cast<uint8_t *>(buffer);
    const uint32_t used = kst::LoadLE32(b);
    if (used < RecordBufferHeaderSize(table->fieldCount, kRid) || used > t.recordSize)
        return kDbSyntax;
    Row r;
    r.rid = static_cast<uint32_t>(t.rows.size() + 1);
    r.live = true;
    kst::StoreLE32(RecordBufferRecordId(b, table->fieldCount), r.rid);
    r.buf.assign(b, b + used);
    t.rows.push_back(std::move(r));
    Touch(t);
    return 0;
}

int32_t ModifyRecord(TableHandle *table, void *buffer, int32_t) {
    MemTable &t = T(table);
    auto *b = static_cast<uint8_t *>(buffer);
    Row *r = RowOf(t, RecordBufferRecordId(b, table->fieldCount));
    const uint32_t used = kst::LoadLE32(b);
    if (!r)
        return kNoRecord;
    if (used < RecordBufferHeaderSize(table->fieldCount, kRid) || used > t.recordSize)
        return kDbSyntax;
    r->buf.assign(b, b + used);
    Touch(t);
    return 0;
}

int32_t DeleteRecord(TableHandle *table, int32_t count, const void *recordIds) {
    MemTable &t = T(table);
    for (int32_t i = 0; i < count; ++i) {
        Row *r = RowOf(t, static_cast<const uint8_t *>(recordIds) + kRid * static_cast<uint32_t>(i));
        if (!r)
            return kNoRecord;
        r->live = false;
    }
    Touch(t);
    return 0;
}

int32_t RecordCount(TableHandle *table, int32_t *count, int32_t) {
    Count(kSlotRecordCount);
    MemTable &t = T(table);
    *count = static_cast<int32_t>(std::count_if(t.rows.begin(), t.rows.end(), [](const Row &r) { return r.live; }));
    return 0;
}

int32_t ReadRecord(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room, void *buffer, int32_t) {
    Count(kSlotReadRecord);
    MemTable &t = T(table);
    auto *out = static_cast<uint8_t *>(buffer);
    int32_t n = 0;
    for (; n < *count; ++n) {
        Row *r = RowOf(t, static_cast<const uint8_t *>(recordIds) + kRid * static_cast<uint32_t>(n));
        if (!r)
            return kNoRecord;
        if (!Put(*r, out, room))
            break;
    }
    *count = n;
    return 0;
}

// Table order (index 0) or index order from a position.
int32_t ReadFrom(TableHandle *table, DrvArg index, const void *key, const void *lastRid, bool continuing,
                 int32_t *count, uint32_t room, void *buffer) {
    MemTable &t = T(table);
    auto *out = static_cast<uint8_t *>(buffer);
    int32_t n = 0;
    if (index == 0) {
        size_t from = continuing && lastRid ? kst::LoadLE32(static_cast<const uint8_t *>(lastRid)) : 0;
        for (size_t i = from; i < t.rows.size() && n < *count; ++i)
            if (t.rows[i].live) {
                if (!Put(t.rows[i], out, room))
                    break;
                ++n;
            }
        *count = n;
        return 0;
    }
    MemIndex *ix = IndexOf(t, index);
    if (!ix)
        return kBadIndex;
    std::vector<size_t> at;
    if (int32_t rc = Walk(t, *ix, nullptr, 5, continuing, key, lastRid, &at))
        return rc;
    for (size_t i : at) {
        if (n >= *count || !Put(t.rows[ix->entries[i].second - 1], out, room))
            break;
        ++n;
    }
    *count = n;
    return 0;
}

int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer) {
    Count(kSlotReadFirst);
    return ReadFrom(table, index, nullptr, nullptr, false, count, room, buffer);
}
int32_t ReadNext(TableHandle *table, DrvArg index, const void *key, const void *lastRid, int32_t *count, uint32_t room,
                 void *buffer) {
    Count(kSlotReadNext);
    return ReadFrom(table, index, key, lastRid, true, count, room, buffer);
}

int32_t Records(TableHandle *table, DrvArg index, const void *key, int32_t mode, bool continuing, const void *lastKey,
                const void *lastRid, int32_t *count, uint32_t room, void *buffer) {
    MemTable &t = T(table);
    MemIndex *ix = IndexOf(t, index);
    if (!ix)
        return kBadIndex;
    std::vector<size_t> at;
    if (int32_t rc = Walk(t, *ix, key, mode, continuing, lastKey, lastRid, &at))
        return rc;
    auto *out = static_cast<uint8_t *>(buffer);
    int32_t n = 0;
    for (size_t i : at) {
        if (n >= *count || !Put(t.rows[ix->entries[i].second - 1], out, room))
            break;
        ++n;
    }
    *count = n;
    return 0;
}

// ---------------------------------------------------------------------------
// Extended queries.

constexpr uint32_t kFirstSelection = 0x40000000u;

// A join of two tables by a key of each (fields by 0-based number).
struct MemJoin {
    MemTable *a = nullptr, *b = nullptr;
    KeyExpression *ka = nullptr, *kb = nullptr;
};

// The records of another table's selection that restrict this one.
struct Partner {
    MemTable *t = nullptr;
    std::vector<uint32_t> rids;
};

struct MemSelection {
    std::shared_ptr<MemTable> home;
    FndFieldResolver resolver = nullptr;
    void *resolverContext = nullptr;
    std::vector<MemTable *> tables;          // local table number -> table (0: home)
    KeyExpression *key = nullptr;            // the order, references made local
    std::vector<KeyExpression *> conditions; // likewise
    KeyExpression *group = nullptr;
    KeyExpression *summaries = nullptr;                // per group, over its records
    std::map<uint32_t, std::vector<uint32_t>> members; // a group's first record ID -> its record IDs
    bool hasBase = false;
    std::vector<uint32_t> base; // the records a union fixed
    std::vector<Partner> partners;
    std::vector<MemJoin> joins;
    bool ready = false;
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> rows; // key, record ID, in order
    std::map<uint32_t, size_t> positionOf;
    uint32_t keySize = 0;
    ~MemSelection() {
        for (KeyExpression *k : conditions)
            exprDelS(k);
        if (key)
            exprDelS(key);
        if (group)
            exprDelS(group);
        if (summaries)
            exprDelS(summaries);
        for (MemJoin &j : joins) {
            exprDelS(j.ka);
            exprDelS(j.kb);
        }
    }
};

std::map<uint32_t, std::unique_ptr<MemSelection>> g_selections;
// Joins hold for the whole query a driver is asked for: a join added once
// serves every later selection that combines the same two tables.
struct KnownJoin {
    std::weak_ptr<MemTable> a, b;
    KeyExpression *ka = nullptr, *kb = nullptr; // reachable until the module is unloaded
};
std::vector<KnownJoin> g_knownJoins;
uint32_t g_nextSelection = kFirstSelection;

MemSelection *SelectionOf(DrvArg handle) {
    auto it = g_selections.find(static_cast<uint32_t>(handle));
    return it == g_selections.end() ? nullptr : it->second.get();
}

MemTable *TableOf(DrvArg handle) {
    auto *h = reinterpret_cast<const TableHandle *>(handle);
    if (!h || !g_handles.count(h))
        return nullptr;
    return reinterpret_cast<const MemHandle *>(h)->t.get();
}

// Rewrites the field references of a copied expression to local ones
// (table number << 16 | 0-based field) through the caller's resolver.
struct Localize {
    MemSelection *s;
    int32_t error = 0;
};
int32_t LocalizeField(uint8_t *operands, void *value) {
    Localize &l = *static_cast<Localize *>(value);
    const uint32_t id = kst::LoadLE32(operands + 1);
    TableHandle *h = nullptr;
    uint32_t number = 0;
    uint16_t position = 0;
    if (!l.s->resolver || l.s->resolver(id, &h, &number, &position, l.s->resolverContext) != 0)
        return l.error = kDbNotAvailable;
    MemTable *t = TableOf(reinterpret_cast<DrvArg>(h));
    if (!t || number == 0 || number > t->fields.size())
        return l.error = kDbNotAvailable;
    auto it = std::find(l.s->tables.begin(), l.s->tables.end(), t);
    const size_t local = static_cast<size_t>(it - l.s->tables.begin());
    if (it == l.s->tables.end())
        l.s->tables.push_back(t);
    kst::StoreLE32(operands + 1, static_cast<uint32_t>(local << 16) | (number - 1));
    return 0;
}
int32_t LocalCopy(MemSelection &s, const KeyExpression *source, KeyExpression **out) {
    KeyExpression *local = nullptr;
    if (int32_t rc = CopyKey(source, &local))
        return rc;
    Localize l{&s};
    if (exprFindFldS(local, LocalizeField, &l) != 0 || l.error) {
        exprDelS(local);
        return l.error ? l.error : kDbNotAvailable;
    }
    // The walk may resize parts to their fields: the caller's sizes stand,
    // since entries carry key values of the caller's size.
    *out = nullptr;
    int32_t rc = exprCreateS(out) == 0 && *out ? 0 : kDbNoMemory;
    for (uint32_t i = 0; rc == 0 && i < exprPartCountS(source); ++i) {
        const uint8_t *code = nullptr, *unused = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0, n = 0;
        if (exprPartS(local, i, &code, &length, &type, &n, &direction) != 0 ||
            exprPartS(source, i, &unused, &n, &type, &size, &direction) != 0) {
            rc = kDbSyntax;
        } else if (exprAddS(code, length, type, size, direction, out) != 0) {
            *out = nullptr; // released by exprAddS
            rc = kDbNoMemory;
        }
    }
    exprDelS(local);
    if (rc != 0 && *out) {
        exprDelS(*out);
        *out = nullptr;
    }
    return rc;
}

// The value of a one-part key on a row: flag byte and value.
bool KeyValue(const MemTable &t, const KeyExpression *k, const Row &r, std::vector<uint8_t> *out) {
    KeySource src{&t, r.buf.data()};
    uint8_t *key = nullptr;
    if (exprEvalS(k, KeyField, &src, &key) != 0 || !key)
        return false;
    out->assign(key, key + exprSizeS(k));
    return true;
}
int32_t KeyType(const KeyExpression *k) {
    const uint8_t *code = nullptr;
    int32_t length = 0, type = 0, size = 0, direction = 0;
    exprPartS(k, 0, &code, &length, &type, &size, &direction);
    return type;
}
bool Matches(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, int32_t type) {
    if (a.empty() || b.empty() || (a[0] & KEY_BLANK_FLAG) || (b[0] & KEY_BLANK_FLAG))
        return false; // a blank value joins nothing
    return CmpValues(a.data(), b.data(), type, 0) == 0;
}

// Evaluating a local expression on a home row: fields of other tables come
// from the first row joined to it.
struct RowSource {
    MemSelection *s;
    const Row *row;
    std::vector<uint8_t> scratch;
};
int32_t RowField(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    RowSource &rs = *static_cast<RowSource *>(context);
    const size_t local = fieldId >> 16;
    if (local == 0) {
        KeySource src{rs.s->home.get(), rs.row->buf.data()};
        return KeyField(fieldId & 0xFFFFu, value, blank, &src);
    }
    if (local >= rs.s->tables.size())
        return EXPR_ERR_FIELD;
    MemTable *other = rs.s->tables[local];
    MemTable *home = rs.s->home.get();
    for (const MemJoin &j : rs.s->joins) {
        const bool forward = j.a == home && j.b == other, backward = j.b == home && j.a == other;
        if (!forward && !backward)
            continue;
        std::vector<uint8_t> mine, theirs;
        if (!KeyValue(*home, forward ? j.ka : j.kb, *rs.row, &mine))
            return EXPR_ERR_FIELD;
        for (const Row &r : other->rows) {
            if (!r.live || !KeyValue(*other, forward ? j.kb : j.ka, r, &theirs))
                continue;
            if (Matches(mine, theirs, KeyType(j.ka))) {
                KeySource src{other, r.buf.data()};
                rs.scratch = r.buf; // the value must outlive this call
                src.buf = rs.scratch.data();
                return KeyField(fieldId & 0xFFFFu, value, blank, &src);
            }
        }
        break;
    }
    *blank = 1;
    return 0;
}

int32_t Materialize(MemSelection &s) {
    if (s.ready)
        return 0;
    MemTable &t = *s.home;
    std::set<uint32_t> base(s.base.begin(), s.base.end());
    std::vector<const Row *> kept;
    for (const Row &r : t.rows) {
        if (!r.live || (s.hasBase && !base.count(r.rid)))
            continue;
        bool in = true;
        for (KeyExpression *c : s.conditions) {
            RowSource src{&s, &r, {}};
            uint8_t *v = nullptr;
            if (exprEvalS(c, RowField, &src, &v) != 0 || !v)
                return kDbSyntax;
            in = !(v[0] & KEY_BLANK_FLAG) && kst::LoadLE16(v + 1) != 0;
            if (!in)
                break;
        }
        if (in)
            kept.push_back(&r);
    }
    // Restriction by the other tables' selections through the joins.
    for (const Partner &p : s.partners) {
        std::vector<MemJoin> joins = s.joins;
        bool joined = false;
        for (const MemJoin &j : joins)
            joined = joined || (j.a == &t && j.b == p.t) || (j.b == &t && j.a == p.t);
        if (!joined)
            for (const KnownJoin &k : g_knownJoins)
                if (k.a.lock().get() && k.b.lock().get())
                    joins.push_back({k.a.lock().get(), k.b.lock().get(), k.ka, k.kb});
        for (const MemJoin &j : joins) {
            const bool forward = j.a == &t && j.b == p.t, backward = j.b == &t && j.a == p.t;
            if (!forward && !backward)
                continue;
            std::vector<std::vector<uint8_t>> values;
            for (uint32_t rid : p.rids) {
                if (rid == 0 || rid > p.t->rows.size() || !p.t->rows[rid - 1].live)
                    continue;
                std::vector<uint8_t> v;
                if (KeyValue(*p.t, forward ? j.kb : j.ka, p.t->rows[rid - 1], &v))
                    values.push_back(std::move(v));
            }
            const int32_t type = KeyType(j.ka);
            auto less = [type](const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
                return CmpValues(a.data(), b.data(), type, 0) < 0;
            };
            std::sort(values.begin(), values.end(), less);
            std::vector<const Row *> next;
            for (const Row *r : kept) {
                std::vector<uint8_t> mine;
                if (!KeyValue(t, forward ? j.ka : j.kb, *r, &mine))
                    continue;
                auto it = std::lower_bound(values.begin(), values.end(), mine, less);
                if (it != values.end() && Matches(mine, *it, type))
                    next.push_back(r);
            }
            kept.swap(next);
        }
    }
    s.rows.clear();
    s.members.clear();
    std::map<std::vector<uint8_t>, uint32_t> groups; // group values -> the group's first record ID
    for (const Row *r : kept) {
        if (s.group) {
            RowSource src{&s, r, {}};
            uint8_t *g = nullptr;
            if (exprEvalS(s.group, RowField, &src, &g) != 0 || !g)
                return kDbSyntax;
            const auto [at, made] = groups.emplace(std::vector<uint8_t>(g, g + exprSizeS(s.group)), r->rid);
            s.members[at->second].push_back(r->rid);
            if (!made)
                continue;
        }
        std::vector<uint8_t> key;
        if (s.key) {
            RowSource src{&s, r, {}};
            uint8_t *k = nullptr;
            if (exprEvalS(s.key, RowField, &src, &k) != 0 || !k)
                return kDbSyntax;
            key.assign(k, k + s.keySize);
        }
        s.rows.emplace_back(std::move(key), r->rid);
    }
    if (s.key) {
        const KeyExpression *e = s.key;
        std::stable_sort(s.rows.begin(), s.rows.end(), [e](const auto &a, const auto &b) {
            const int32_t c = exprCmpValS(a.first.data(), b.first.data(), e);
            return c != 0 ? c < 0 : a.second < b.second;
        });
    }
    s.positionOf.clear();
    for (size_t i = 0; i < s.rows.size(); ++i)
        s.positionOf[s.rows[i].second] = i;
    s.ready = true;
    return 0;
}

// Where a read continues: after the record given, or from the start.
int32_t StartOf(MemSelection &s, bool continuing, const void *lastRid, size_t *from) {
    *from = 0;
    if (!continuing)
        return 0;
    if (!lastRid)
        return kDbSyntax;
    auto it = s.positionOf.find(kst::LoadLE32(static_cast<const uint8_t *>(lastRid)));
    if (it == s.positionOf.end())
        return kNoRecord;
    *from = it->second + 1;
    return 0;
}

int32_t SelectionRecords(MemSelection &s, bool continuing, const void *lastRid, int32_t mode, int32_t *count,
                         uint32_t room, void *buffer) {
    if (mode != kSearchSelection)
        return kDbNotAvailable;
    if (int32_t rc = Materialize(s))
        return rc;
    size_t from = 0;
    if (int32_t rc = StartOf(s, continuing, lastRid, &from))
        return rc;
    auto *out = static_cast<uint8_t *>(buffer);
    int32_t n = 0;
    for (size_t i = from; i < s.rows.size() && n < *count; ++i, ++n)
        if (!Put(s.home->rows[s.rows[i].second - 1], out, room))
            break;
    *count = n;
    return 0;
}

// Each summary part evaluated over records into out (flag byte and value
// per part, as the key's values stand).
int32_t SummaryValues(MemSelection &s, const std::vector<const Row *> &records, uint8_t *out) {
    for (uint32_t i = 0; i < exprPartCountS(s.summaries); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(s.summaries, i, &code, &length, &type, &size, &direction) != 0 || size < 0)
            return kDbSyntax;
        alignas(8) uint8_t area[256] = {};
        if (exprSumInit(code, area) != 0)
            return kDbSyntax;
        for (const Row *r : records) {
            RowSource src{&s, r, {}};
            if (exprSumInc(code, RowField, area, &src) != 0)
                return kDbSyntax;
        }
        if (records.empty())
            return kNoRecord;
        RowSource first{&s, records.front(), {}};
        ExprResult result{};
        if (exprEval(code, &result, RowField, area, &first) != 0)
            return kDbSyntax;
        std::memset(out, 0, 1 + static_cast<size_t>(size));
        if (result.blank || !result.value)
            out[0] = KEY_BLANK_FLAG;
        else
            std::memcpy(out + 1, result.value, static_cast<size_t>(std::min(size, std::max(result.size, 0))));
        out += 1 + size;
    }
    return 0;
}

// Mode 20 of a grouped selection with summaries: a row per group (see the
// file's head).
int32_t SummaryRows(MemSelection &s, bool continuing, const void *lastRid, int32_t *count, void *buffer) {
    size_t from = 0;
    if (int32_t rc = StartOf(s, continuing, lastRid, &from))
        return rc;
    const uint32_t recordSize = s.home->recordSize;
    const auto groupSize = static_cast<uint32_t>(exprSizeS(s.group));
    auto *out = static_cast<uint8_t *>(buffer);
    int32_t n = 0;
    for (size_t i = from; i < s.rows.size() && n < *count; ++i, ++n) {
        const Row &first = s.home->rows[s.rows[i].second - 1];
        std::memset(out, 0, recordSize);
        std::memcpy(out, first.buf.data(), std::min<size_t>(first.buf.size(), recordSize));
        RowSource src{&s, &first, {}};
        uint8_t *g = nullptr;
        if (exprEvalS(s.group, RowField, &src, &g) != 0 || !g)
            return kDbSyntax;
        std::memcpy(out + recordSize, g, groupSize);
        std::vector<const Row *> records;
        for (uint32_t rid : s.members[first.rid])
            if (rid >= 1 && rid <= s.home->rows.size() && s.home->rows[rid - 1].live)
                records.push_back(&s.home->rows[rid - 1]);
        if (int32_t rc = SummaryValues(s, records, out + recordSize + groupSize))
            return rc;
        out += recordSize + groupSize + static_cast<uint32_t>(exprSizeS(s.summaries));
    }
    *count = n;
    return 0;
}

int32_t SelectionEntries(MemSelection &s, bool continuing, const void *lastKey, const void *lastRid, int32_t mode,
                         int32_t *count, void *buffer) {
    if (mode != kSearchSelection && mode != kSearchSelectionKeys && mode != kSearchRecordIds)
        return kDbNotAvailable;
    if (int32_t rc = Materialize(s))
        return rc;
    if (mode == kSearchRecordIds && s.group && s.summaries)
        return SummaryRows(s, continuing, lastRid, count, buffer);
    auto *out = static_cast<uint8_t *>(buffer);
    int32_t n = 0;
    if (mode == kSearchSelectionKeys) {
        // Each key value once, in key order.
        std::vector<std::vector<uint8_t>> keys;
        for (const auto &r : s.rows)
            if (keys.empty() || exprCmpValS(keys.back().data(), r.first.data(), s.key) != 0)
                keys.push_back(r.first);
        if (!s.key)
            return kDbSyntax;
        size_t from = 0;
        if (continuing) {
            if (!lastKey)
                return kDbSyntax;
            while (from < keys.size() &&
                   exprCmpValS(keys[from].data(), static_cast<const uint8_t *>(lastKey), s.key) <= 0)
                ++from;
        }
        for (size_t i = from; i < keys.size() && n < *count; ++i, ++n) {
            std::memcpy(out, keys[i].data(), s.keySize);
            out += s.keySize;
        }
        *count = n;
        return 0;
    }
    size_t from = 0;
    if (int32_t rc = StartOf(s, continuing, lastRid, &from))
        return rc;
    for (size_t i = from; i < s.rows.size() && n < *count; ++i, ++n) {
        kst::StoreLE32(out, s.rows[i].second);
        out += kRid;
        if (mode == kSearchSelection && s.keySize) {
            std::memcpy(out, s.rows[i].first.data(), s.keySize);
            out += s.keySize;
        }
    }
    *count = n;
    return 0;
}

int32_t ExtCreate(TableHandle *table, DrvArg key, DrvArg selectionOut, DrvArg resolver, DrvArg resolverContext) {
    Count(kSlotExtCreate);
    if (!selectionOut || !g_handles.count(table))
        return kDbSyntax;
    auto s = std::make_unique<MemSelection>();
    s->home = reinterpret_cast<MemHandle *>(table)->t;
    s->tables.push_back(s->home.get());
    s->resolver = reinterpret_cast<FndFieldResolver>(resolver);
    s->resolverContext = reinterpret_cast<void *>(resolverContext);
    if (key) {
        if (int32_t rc = LocalCopy(*s, reinterpret_cast<const KeyExpression *>(key), &s->key))
            return rc;
        s->keySize = static_cast<uint32_t>(exprSizeS(s->key));
    }
    const uint32_t handle = g_nextSelection++;
    g_selections[handle] = std::move(s);
    *reinterpret_cast<void **>(selectionOut) = reinterpret_cast<void *>(static_cast<uintptr_t>(handle));
    return 0;
}

int32_t ExtAddExpr(TableHandle *table, DrvArg selection, DrvArg condition) {
    Count(kSlotExtAddExpr);
    MemSelection *s = SelectionOf(selection);
    if (!s)
        return kBadIndex;
    if (T(table).props.count(kMemPropExtFail) && T(table).props[kMemPropExtFail])
        return kDbNotAvailable;
    if (!condition)
        return 0;
    KeyExpression *c = nullptr;
    if (int32_t rc = LocalCopy(*s, reinterpret_cast<const KeyExpression *>(condition), &c))
        return rc;
    s->conditions.push_back(c);
    s->ready = false;
    return 0;
}

int32_t ExtAddGroupBy(TableHandle *, DrvArg selection, DrvArg group, DrvArg, DrvArg) {
    Count(kSlotExtAddGroupBy);
    MemSelection *s = SelectionOf(selection);
    if (!s || !group || s->group)
        return kDbSyntax;
    s->ready = false;
    return LocalCopy(*s, reinterpret_cast<const KeyExpression *>(group), &s->group);
}

int32_t ExtAddSummary(TableHandle *, DrvArg selection, DrvArg summaries, DrvArg, DrvArg) {
    Count(kSlotExtAddSummary);
    MemSelection *s = SelectionOf(selection);
    if (!s)
        return kBadIndex;
    if (!summaries || s->summaries)
        return kDbSyntax;
    s->ready = false;
    return LocalCopy(*s, reinterpret_cast<const KeyExpression *>(summaries), &s->summaries);
}

bool NoJoin(const MemTable *t) {
    auto it = t->props.find(kMemPropNoJoin);
    return it != t->props.end() && it->second;
}

int32_t ExtJoinTrue(TableHandle *table, DrvArg other) {
    Count(kSlotExtJoinTrue);
    MemTable *o = TableOf(other);
    return o && g_handles.count(table) && !NoJoin(&T(table)) && !NoJoin(o) ? 1 : 0;
}

int32_t ExtCombine(TableHandle *, DrvArg selection, DrvArg other) {
    Count(kSlotExtCombine);
    MemSelection *s = SelectionOf(selection), *o = SelectionOf(other);
    if (!s || !o || s == o)
        return kDbSyntax;
    if (int32_t rc = Materialize(*o))
        return rc;
    if (o->home == s->home) {
        // The union of the two, as records: later conditions narrow it.
        if (int32_t rc = Materialize(*s))
            return rc;
        std::set<uint32_t> all;
        for (const auto &r : s->rows)
            all.insert(r.second);
        for (const auto &r : o->rows)
            all.insert(r.second);
        s->base.assign(all.begin(), all.end());
        s->hasBase = true;
        for (KeyExpression *k : s->conditions)
            exprDelS(k);
        s->conditions.clear();
        s->partners.clear();
        s->ready = false;
        return 0;
    }
    Partner p;
    p.t = o->home.get();
    for (const auto &r : o->rows)
        p.rids.push_back(r.second);
    s->partners.push_back(std::move(p));
    s->ready = false;
    return 0;
}

int32_t ExtAddJoin(TableHandle *, DrvArg selection, DrvArg a, DrvArg keyA, DrvArg b, DrvArg keyB) {
    Count(kSlotExtAddJoin);
    MemSelection *s = SelectionOf(selection);
    MemTable *ta = TableOf(a), *tb = TableOf(b);
    if (!s || !ta || !tb || !keyA || !keyB)
        return kDbSyntax;
    MemJoin j;
    j.a = ta;
    j.b = tb;
    if (CopyKey(reinterpret_cast<const KeyExpression *>(keyA), &j.ka) != 0)
        return kDbNoMemory;
    if (CopyKey(reinterpret_cast<const KeyExpression *>(keyB), &j.kb) != 0) {
        exprDelS(j.ka);
        return kDbNoMemory;
    }
    for (MemTable *t : {ta, tb})
        if (std::find(s->tables.begin(), s->tables.end(), t) == s->tables.end())
            s->tables.push_back(t);
    s->joins.push_back(j);
    s->ready = false;
    KnownJoin k;
    for (const auto &[name, table] : Tables()) {
        if (table.get() == ta)
            k.a = table;
        if (table.get() == tb)
            k.b = table;
    }
    if (CopyKey(j.ka, &k.ka) == 0 && CopyKey(j.kb, &k.kb) == 0)
        g_knownJoins.push_back(k);
    return 0;
}

int32_t SearchCount(TableHandle *table, void *search, int32_t *count, int32_t) {
    Count(kSlotSearchCount);
    if (MemSelection *s = SelectionOf(reinterpret_cast<DrvArg>(search))) {
        if (int32_t rc = Materialize(*s))
            return rc;
        *count = static_cast<int32_t>(s->rows.size());
        return 0;
    }
    MemTable &t = T(table);
    MemIndex *ix = IndexOf(t, reinterpret_cast<DrvArg>(search));
    if (!ix)
        return kBadIndex;
    if (int32_t rc = Sorted(t, *ix))
        return rc;
    *count = static_cast<int32_t>(ix->entries.size());
    return 0;
}

int32_t ReadCache(TableHandle *, DrvArg) {
    Count(kSlotReadCache);
    return 0;
}
int32_t CloseCache(TableHandle *) {
    Count(kSlotCloseCache);
    return 0;
}

// Index handles read as selections (modes 16 and 17): an index handle read in these modes stands for the selection of every
// record in that index's order (16: record ID and key, 17: the keys alone),
// so that the readers of selections can be tested.
int32_t Selection(MemTable &t, MemIndex &ix, int32_t mode, bool continuing, const void *lastKey, const void *lastRid,
                  int32_t *count, void *buffer) {
    if (int32_t rc = Sorted(t, ix))
        return rc;
    size_t from = 0;
    if (continuing) {
        // After the entry given (record ID in mode 16, key in mode 17).
        for (from = 0; from < ix.entries.size(); ++from) {
            const auto &e = ix.entries[from];
            const bool same = mode == 16 ? lastRid && e.second == kst::LoadLE32(static_cast<const uint8_t *>(lastRid))
                                         : lastKey && std::memcmp(e.first.data(), lastKey, ix.keySize) == 0;
            if (same) {
                ++from;
                break;
            }
        }
    }
    auto *out = static_cast<uint8_t *>(buffer);
    int32_t n = 0;
    for (size_t i = from; i < ix.entries.size() && n < *count; ++i, ++n) {
        if (mode == 16) {
            kst::StoreLE32(out, ix.entries[i].second);
            out += kRid;
        }
        std::memcpy(out, ix.entries[i].first.data(), ix.keySize);
        out += ix.keySize;
    }
    *count = n;
    return 0;
}

int32_t Entries(TableHandle *table, DrvArg index, const void *key, int32_t mode, bool continuing, const void *lastKey,
                const void *lastRid, int32_t *count, void *buffer) {
    MemTable &t = T(table);
    MemIndex *ix = IndexOf(t, index);
    if (!ix)
        return kBadIndex;
    if (mode == kSearchSelection || mode == kSearchSelectionKeys)
        return Selection(t, *ix, mode, continuing, lastKey, lastRid, count, buffer);
    std::vector<size_t> at;
    if (int32_t rc = Walk(t, *ix, key, mode, continuing, lastKey, lastRid, &at))
        return rc;
    auto *out = static_cast<uint8_t *>(buffer);
    int32_t n = 0;
    for (size_t i : at) {
        if (n >= *count)
            break;
        kst::StoreLE32(out, ix->entries[i].second);
        std::memcpy(out + kRid, ix->entries[i].first.data(), ix->keySize);
        out += kRid + ix->keySize;
        ++n;
    }
    *count = n;
    return 0;
}

int32_t Search(TableHandle *table, void *search, const void *key, int32_t mode, int32_t *count, uint32_t room,
               void *buffer) {
    Count(kSlotSearch);
    if (MemSelection *s = SelectionOf(reinterpret_cast<DrvArg>(search)))
        return SelectionRecords(*s, false, nullptr, mode, count, room, buffer);
    return Records(table, reinterpret_cast<DrvArg>(search), key, mode, false, nullptr, nullptr, count, room, buffer);
}
int32_t SearchNext(TableHandle *table, void *search, const void *key, const void *lastKey, const void *lastRid,
                   int32_t mode, int32_t *count, uint32_t room, void *buffer) {
    Count(kSlotSearchNext);
    if (MemSelection *s = SelectionOf(reinterpret_cast<DrvArg>(search)))
        return SelectionRecords(*s, true, lastRid, mode, count, room, buffer);
    return Records(table, reinterpret_cast<DrvArg>(search), key, mode, true, lastKey, lastRid, count, room, buffer);
}
int32_t SearchIdx(TableHandle *table, DrvArg index, const void *key, int32_t mode, int32_t *count, void *buffer) {
    Count(kSlotSearchIdx);
    if (MemSelection *s = SelectionOf(index))
        return SelectionEntries(*s, false, nullptr, nullptr, mode, count, buffer);
    return Entries(table, index, key, mode, false, nullptr, nullptr, count, buffer);
}
int32_t SearchNextIdx(TableHandle *table, DrvArg index, const void *key, const void *lastKey, const void *lastRid,
                      int32_t mode, int32_t *count, void *buffer) {
    Count(kSlotSearchNextIdx);
    if (MemSelection *s = SelectionOf(index))
        return SelectionEntries(*s, true, lastKey, lastRid, mode, count, buffer);
    return Entries(table, index, key, mode, true, lastKey, lastRid, count, buffer);
}

int32_t Index(TableHandle *table, void *key, void *indexOut, int32_t, int32_t) {
    Count(kSlotIndex);
    MemTable &t = T(table);
    auto *k = static_cast<KeyExpression *>(key);
    if (!k || !indexOut)
        return kBadIndex;
    if (t.props.count(kMemPropNoIndex) && t.props[kMemPropNoIndex])
        return kDbNotOffered;
    for (auto &ix : t.indexes)
        if (exprCmpS(ix->expr, k) == 0) {
            kst::StoreLE32(static_cast<uint8_t *>(indexOut), ix->handle);
            return 0;
        }
    auto ix = std::make_unique<MemIndex>();
    if (CopyKey(k, &ix->expr) != 0 || !ix->expr)
        return kDbNoMemory;
    ix->keySize = static_cast<uint32_t>(exprSizeS(ix->expr));
    ix->handle = t.nextHandle++;
    if (int32_t rc = Sorted(t, *ix)) {
        exprDelS(ix->expr);
        return rc;
    }
    kst::StoreLE32(static_cast<uint8_t *>(indexOut), ix->handle);
    t.indexes.push_back(std::move(ix));
    return 0;
}

// One byte per field: 1 for a field with an index of its own.
int32_t GetIndexes(TableHandle *table, DrvArg flags) {
    Count(kSlotGetIndexes);
    MemTable &t = T(table);
    auto *bytes = reinterpret_cast<uint8_t *>(flags);
    if (!bytes)
        return kDbSyntax;
    std::memset(bytes, 0, t.fields.size());
    for (auto &ix : t.indexes) {
        uint32_t field = 0;
        if (GetSortField(ix->expr, &field, nullptr, -1) == 0 && (field & 0xFFFFu) < t.fields.size())
            bytes[field & 0xFFFFu] = 1;
    }
    return 0;
}

int32_t DeleteIndex(TableHandle *table, void *index) {
    Count(kSlotDeleteIndex);
    if (g_selections.erase(static_cast<uint32_t>(reinterpret_cast<DrvArg>(index))))
        return 0;
    MemTable &t = T(table);
    for (auto it = t.indexes.begin(); it != t.indexes.end(); ++it)
        if ((*it)->handle == static_cast<uint32_t>(reinterpret_cast<DrvArg>(index))) {
            exprDelS((*it)->expr);
            (*it)->expr = nullptr;
            t.indexes.erase(it);
            return 0;
        }
    return kBadIndex;
}

int32_t ReadMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference, uint32_t *room,
                 void *block, uint32_t *length, uint32_t *info) {
    Count(kSlotReadMemo);
    MemTable &t = T(table);
    uint32_t ref = reference ? *reference : 0;
    if (ref == 0) {
        Row *r = RowOf(t, recordId);
        if (!r || field < 0 || static_cast<size_t>(field) >= t.fields.size())
            return kNoRecord;
        const void *v = DataBuffGetValuePtr(&t.fields[static_cast<size_t>(field)], r->buf.data());
        ref = v ? kst::LoadLE32(static_cast<const uint8_t *>(v)) : 0;
    }
    if (info)
        *info = 0;
    if (ref == 0 || ref > t.memos.size()) {
        *length = 0;
        return 0;
    }
    const std::string &s = t.memos[ref - 1];
    *length = static_cast<uint32_t>(s.size());
    std::memcpy(block, s.data(), std::min<size_t>(s.size(), *room));
    return 0;
}

int32_t WriteMemo(TableHandle *table, const void *, int32_t, uint32_t *reference, const void *data, uint32_t length) {
    MemTable &t = T(table);
    t.memos.emplace_back(static_cast<const char *>(data), length);
    *reference = static_cast<uint32_t>(t.memos.size());
    return 0;
}

int32_t GetTableProperty(TableHandle *table, int32_t property, int32_t *value) {
    MemTable &t = T(table);
    if (property == kMemPropSelections) {
        *value = static_cast<int32_t>(g_selections.size());
        return 0;
    }
    if (property >= kMemPropCalls) {
        *value = g_calls[property - kMemPropCalls];
        return 0;
    }
    if (property == kTablePropHighestRecord && t.props.count(kTablePropRecordNumbers) &&
        !t.props.count(kTablePropHighestRecord)) {
        *value = static_cast<int32_t>(t.rows.size());
        return 0;
    }
    auto it = t.props.find(property);
    if (it == t.props.end())
        return kDbNotOffered;
    *value = it->second;
    return 0;
}

int32_t SetTableProperty(TableHandle *table, int32_t property, int32_t value) {
    if (property >= kMemPropCalls) {
        g_calls.clear();
        return 0;
    }
    T(table).props[property] = value;
    return 0;
}

int32_t GetCaseSensitivity(TableHandle *table, int32_t *flag) {
    auto &p = T(table).props;
    *flag = p.count(kMemPropCase) ? p[kMemPropCase] : 0;
    return 0;
}

// Direct read: the record handed out is the driver's Row.
int32_t DirectInit(TableHandle *table, DrvArg) {
    Count(kSlotDirectInit);
    auto *h = reinterpret_cast<MemHandle *>(table);
    if (!h->t->props.count(kMemPropDirect) || !h->t->props[kMemPropDirect])
        return kDbNotAvailable;
    h->directPos = 0;
    h->directOpen = true;
    return 0;
}
int32_t DirectClose(TableHandle *table, DrvArg) {
    reinterpret_cast<MemHandle *>(table)->directOpen = false;
    return 0;
}
int32_t DirectInc(TableHandle *table, DrvArg recordOut, DrvArg recordIdOut, DrvArg) {
    auto *h = reinterpret_cast<MemHandle *>(table);
    if (!h->directOpen)
        return kDbSyntax;
    while (h->directPos < h->t->rows.size() && !h->t->rows[h->directPos].live)
        ++h->directPos;
    if (h->directPos >= h->t->rows.size())
        return kDbNoMore;
    const Row &r = h->t->rows[h->directPos++];
    *reinterpret_cast<const void **>(recordOut) = &r;
    if (recordIdOut)
        kst::StoreLE32(reinterpret_cast<uint8_t *>(recordIdOut), r.rid);
    return 0;
}
int32_t DirectConvFld(TableHandle *table, DrvArg record, DrvArg field, DrvArg valueOut, DrvArg room, DrvArg blankOut,
                      DrvArg lengthOut, DrvArg) {
    Count(kSlotDirectConvFld);
    MemTable &t = T(table);
    const auto *r = reinterpret_cast<const Row *>(record);
    if (!r || field < 0 || static_cast<size_t>(field) >= t.fields.size())
        return kDbSyntax;
    const FieldDescriptor &d = t.fields[static_cast<size_t>(field)];
    const void *v = DataBuffGetValuePtr(&d, r->buf.data());
    auto *blank = reinterpret_cast<int32_t *>(blankOut);
    auto *length = reinterpret_cast<uint32_t *>(lengthOut);
    *blank = v ? 0 : 1;
    const uint32_t size = v ? DataBuffValueSz(&d, v) : 0;
    if (length)
        *length = size;
    if (!v)
        return 0;
    if (size > static_cast<uint32_t>(room))
        return kDbNotAvailable;
    std::memcpy(reinterpret_cast<void *>(valueOut), v, size);
    return 0;
}

// Logins: the password "secret" or none is accepted, any other refused
// (-5000); the user "cancel" cancels the login prompt (-7002). An empty
// connection name becomes user@source. A connection-ID block has 8 bytes.
struct Login {
    std::string user, source;
};
// What the last login was given (GetPKProperty 4000-4003): a password, a
// source, a connection name; the user text "Standard" (1) or "Exclusive" (2).
struct LastLogin {
    bool password = false, source = false, name = false;
    int32_t user = 0;
} g_lastLogin;
int32_t DBLogin(int32_t, const char *user, const char *password, const char *source, const char *name, void **login,
                DriverInfo *, HMODULE) {
    Count(kSlotDBLogin);
    g_lastLogin = {password != nullptr, source != nullptr, name != nullptr,
                   user && std::strcmp(user, "Standard") == 0    ? 1
                   : user && std::strcmp(user, "Exclusive") == 0 ? 2
                                                                 : 0};
    if (user && std::strcmp(user, "cancel") == 0)
        return -7002;
    if (password && *password && std::strcmp(password, "secret") != 0)
        return -5000;
    if (name && !*name) {
        std::string n = std::string(user ? user : "") + "@" + (source ? source : "");
        std::strncpy(const_cast<char *>(name), n.c_str(), 560); // the name buffer is the record's
    }
    *login = new Login{user ? user : "", source ? source : ""};
    return 0;
}
int32_t DBLogout(void *login) {
    Count(kSlotDBLogout);
    delete static_cast<Login *>(login);
    return 0;
}
int32_t GetPKProperty(int32_t, DrvArg, int32_t property, int32_t *value) {
    if (property >= 4000 && property <= 4003) {
        const int32_t v[] = {g_lastLogin.password, g_lastLogin.source, g_lastLogin.name, g_lastLogin.user};
        *value = v[property - 4000];
        return 0;
    }
    if (property >= kMemPropCalls) {
        *value = g_calls[property - kMemPropCalls];
        return 0;
    }
    if (property == 3) {
        *value = 8;
        return 0;
    }
    return kDbNotOffered;
}
int32_t GetConnectionID(DrvArg login, DrvArg block, DrvArg size) {
    if (!login || !block || size < 8)
        return kDbSyntax;
    std::memcpy(reinterpret_cast<void *>(block), "MEMLOGIN", 8);
    return 0;
}

// DBTMEM_NO_MEMO makes the driver one that cannot create memo-stored fields
// (memo and picture) nor change a field into one, for the callers that fall
// back to other types or refuse the change.
int32_t IsFieldTypeModifiable(DrvArg, DrvArg type, DrvArg mode) {
    const char *noMemo = std::getenv("DBTMEM_NO_MEMO");
    if (noMemo && *noMemo && (mode == 1 || mode == 2) && (type == kFieldMemo || type == kFieldMemo2))
        return 0;
    return 1;
}

DriverVector MakeVector() {
    DriverVector v{};
    v.InitDB = InitDB;
    v.ExitDB = ExitDB;
    v.OpenTable = OpenTable;
    v.CreateTable = CreateTable;
    v.CloseTable = CloseTable;
    v.AlterTable = AlterTable;
    v.IsKeyField = IsKeyField;
    v.ReadRecord = ReadRecord;
    v.ReadFirst = ReadFirst;
    v.ReadNext = ReadNext;
    v.Search = Search;
    v.SearchNext = SearchNext;
    v.DeleteRecord = DeleteRecord;
    v.ModifyRecord = ModifyRecord;
    v.InsertRecord = InsertRecord;
    v.Index = Index;
    v.ReadMemo = ReadMemo;
    v.WriteMemo = WriteMemo;
    v.RecordCount = RecordCount;
    v.SearchIdx = SearchIdx;
    v.SearchNextIdx = SearchNextIdx;
    v.DeleteIndex = DeleteIndex;
    v.GetIndexes = GetIndexes;
    v.GetTableProperty = GetTableProperty;
    v.SetTableProperty = SetTableProperty;
    v.GetCaseSensitivity = GetCaseSensitivity;
    v.DirectInit = DirectInit;
    v.DirectClose = DirectClose;
    v.DirectInc = DirectInc;
    v.DirectConvFld = DirectConvFld;
    v.DBLogin = DBLogin;
    v.DBLogout = DBLogout;
    v.GetPKProperty = GetPKProperty;
    v.GetConnectionID = GetConnectionID;
    v.ExtCreate = ExtCreate;
    v.ExtAddExpr = ExtAddExpr;
    v.ExtAddGroupBy = ExtAddGroupBy;
    v.ExtAddSummary = ExtAddSummary;
    v.ExtJoinTrue = ExtJoinTrue;
    v.ExtCombine = ExtCombine;
    v.ExtAddJoin = ExtAddJoin;
    v.SearchCount = SearchCount;
    v.ReadCache = ReadCache;
    v.CloseCache = CloseCache;
    v.IsFieldTypeModifiable = IsFieldTypeModifiable;
    return v;
}

} // namespace

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *, const char *) {
    if (info == nullptr)
        return 0;
    // DBTMEM_KIND makes the driver stand in for another kind (the tests of
    // per-kind connection defaults).
    const char *kind = std::getenv("DBTMEM_KIND");
    info->kind = kind && *kind ? static_cast<uint32_t>(std::atoi(kind)) : 301;
    std::strcpy(info->displayName, "Memory tables");
    info->extensionList = "mem";
    return 0;
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector v = MakeVector();
    return &v;
}
