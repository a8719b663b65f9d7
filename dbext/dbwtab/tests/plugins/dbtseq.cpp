// Test plug-in "DBTSEQ.DLL" (kind 311): tables held in memory that offer the
// sequential reads and searches a cache table uses on its inner table.
//
//   Records    4-byte record IDs: the record number, 1 for the first record.
//              Batches hold record buffers packed one after the other.
//   Index      Index answers 1 for every key: the one index over field 0
//              (a text field). A key is a flag byte (0x80: none) and the text.
//   Searches   SeqSearchStart(index, key, type, count, room, buffers, handle)
//              delivers the records whose field 0 equals the key's text
//              (types 0, 18, 19, 21; ignoring case), or every record (other types); count
//              -1 or 0 means as many as fit. SeqReadMore continues it,
//              SeqClose ends it. SeqReadStart reads every record.
//              SeqSearchIdx(index, count, area, cursor, entry size) writes
//              one entry per record (record number, then zeros) and
//              SeqMoreIdx continues; the cursor is the next record number.
//   List       List / ListNext give the distinct texts of field 0 (32 bytes
//              each, zero-padded).
//   Memos      ReadMemo answers "memo <record number>" for every memo field.
//   Properties whatever a test sets with XSetTableProperty is answered by
//              XGetTableProperty; 3000+slot answers how often the entry of
//              that slot was called, and setting any of those clears the
//              counters.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "zvsqry01/dbplugin.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int32_t kPropCalls = 3000;
constexpr int32_t kNoRecord = -1013;
constexpr uint32_t kRid = 4;
constexpr uint32_t kListItem = 32;

struct Row {
    bool live = false;
    std::vector<uint8_t> buf;
};

struct SeqTable {
    std::vector<FieldDescriptor> fields;
    uint32_t recordSize = 0;
    std::vector<Row> rows; // rows[rid - 1]
    std::map<int32_t, int32_t> props;
};

struct SeqHandle {
    TableHandle head;
    std::shared_ptr<SeqTable> t;
};

struct Sequence {
    std::vector<uint32_t> rids;
    size_t next = 0;
};

std::map<int32_t, int32_t> g_calls;
std::map<std::string, std::shared_ptr<SeqTable>> &Tables() {
    static std::map<std::string, std::shared_ptr<SeqTable>> tables;
    return tables;
}

SeqTable &T(TableHandle *h) { return *reinterpret_cast<SeqHandle *>(h)->t; }
void Count(int32_t slot) { ++g_calls[slot]; }

std::string TextOf(const SeqTable &t, const Row &r) {
    const void *v = DataBuffGetValuePtr(&t.fields[0], r.buf.data());
    return v ? std::string(static_cast<const char *>(v)) : std::string();
}

Row *RowOf(SeqTable &t, const void *rid) {
    const uint32_t n = kst::LoadLE32(static_cast<const uint8_t *>(rid));
    if (n == 0 || n > t.rows.size() || !t.rows[n - 1].live)
        return nullptr;
    return &t.rows[n - 1];
}

// Copies the rows of seq into the buffers within room; count in: wanted (<= 0:
// as many as fit), out: delivered.
int32_t Deliver(SeqTable &t, Sequence &seq, int32_t *count, uint32_t room, void *buffers) {
    const int32_t wanted = *count;
    auto *out = static_cast<uint8_t *>(buffers);
    uint32_t used = 0;
    int32_t n = 0;
    while (seq.next < seq.rids.size() && (wanted <= 0 || n < wanted)) {
        const Row &r = t.rows[seq.rids[seq.next] - 1];
        if (used + r.buf.size() > room)
            break;
        std::memcpy(out + used, r.buf.data(), r.buf.size());
        used += static_cast<uint32_t>(r.buf.size());
        ++seq.next;
        ++n;
    }
    *count = n;
    return 0;
}

std::vector<uint32_t> Matching(SeqTable &t, const uint8_t *key, int32_t type) {
    std::vector<uint32_t> out;
    const bool equal = type == 0 || type == 18 || type == 19 || type == 21;
    const std::string want = key && !(key[0] & 0x80) ? std::string(reinterpret_cast<const char *>(key + 1)) : "";
    for (size_t i = 0; i < t.rows.size(); ++i)
        if (t.rows[i].live && (!equal || strcasecmp(TextOf(t, t.rows[i]).c_str(), want.c_str()) == 0))
            out.push_back(static_cast<uint32_t>(i + 1));
    return out;
}

int32_t InitDB() { return 0; }
int32_t ExitDB(HMODULE) { return 0; }

int32_t CreateTable(void *, const char *path, int32_t fieldCount, const FieldDescriptor *fields, TableHandle **out,
                    OpenOptions *, HMODULE) {
    if (!path || fieldCount <= 0 || !fields)
        return kDbSyntax;
    auto t = std::make_shared<SeqTable>();
    t->fields.assign(fields, fields + fieldCount);
    uint32_t size = RecordBufferHeaderSize(static_cast<uint32_t>(fieldCount), kRid);
    for (int32_t i = 0; i < fieldCount; ++i) {
        t->fields[static_cast<size_t>(i)].fieldIndex = i;
        t->fields[static_cast<size_t>(i)].column = i;
        size += XFieldSize(&t->fields[static_cast<size_t>(i)]);
    }
    t->recordSize = size;
    Tables()[path] = t;
    auto *h = new (std::nothrow) SeqHandle{};
    if (!h)
        return kDbNoMemory;
    h->t = t;
    h->head.fieldCount = static_cast<uint32_t>(t->fields.size());
    h->head.fields = t->fields.data();
    h->head.recordSize = t->recordSize;
    h->head.recordIdSize = kRid;
    std::strncpy(h->head.tableName, path, kTableNameSize - 1);
    *out = &h->head;
    return 0;
}

int32_t CloseTable(TableHandle *table) {
    delete reinterpret_cast<SeqHandle *>(table);
    return 0;
}

int32_t InsertRecord(TableHandle *table, void *buffer, int32_t) {
    Count(kSlotInsertRecord);
    SeqTable &t = T(table);
    auto *b = static_cast<uint8_t *>(buffer);
    const uint32_t used = kst::LoadLE32(b);
    if (used < RecordBufferHeaderSize(table->fieldCount, kRid) || used > t.recordSize)
        return kDbSyntax;
    kst::StoreLE32(RecordBufferRecordId(b, table->fieldCount), static_cast<uint32_t>(t.rows.size() + 1));
    Row r;
    r.live = true;
    r.buf.assign(b, b + used);
    t.rows.push_back(std::move(r));
    return 0;
}

int32_t ModifyRecord(TableHandle *table, void *buffer, int32_t) {
    Count(kSlotModifyRecord);
    SeqTable &t = T(table);
    auto *b = static_cast<uint8_t *>(buffer);
    Row *r = RowOf(t, RecordBufferRecordId(b, table->fieldCount));
    if (!r)
        return kNoRecord;
    const uint32_t used = kst::LoadLE32(b);
    if (used < RecordBufferHeaderSize(table->fieldCount, kRid) || used > t.recordSize)
        return kDbSyntax;
    r->buf.assign(b, b + used);
    return 0;
}

int32_t DeleteRecord(TableHandle *table, int32_t count, const void *recordIds) {
    Count(kSlotDeleteRecord);
    SeqTable &t = T(table);
    for (int32_t i = 0; i < count; ++i) {
        Row *r = RowOf(t, static_cast<const uint8_t *>(recordIds) + kRid * static_cast<uint32_t>(i));
        if (!r)
            return kNoRecord;
        r->live = false;
    }
    return 0;
}

int32_t RecordCount(TableHandle *table, int32_t *count, int32_t) {
    SeqTable &t = T(table);
    *count = static_cast<int32_t>(std::count_if(t.rows.begin(), t.rows.end(), [](const Row &r) { return r.live; }));
    return 0;
}

int32_t ReadRecord(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room, void *buffer, int32_t) {
    Count(kSlotReadRecord);
    SeqTable &t = T(table);
    Sequence seq;
    for (int32_t i = 0; i < *count; ++i) {
        const auto *rid = static_cast<const uint8_t *>(recordIds) + kRid * static_cast<uint32_t>(i);
        if (!RowOf(t, rid))
            return kNoRecord;
        seq.rids.push_back(kst::LoadLE32(rid));
    }
    return Deliver(t, seq, count, room, buffer);
}

int32_t Index(TableHandle *, void *, void *indexOut, int32_t, int32_t) {
    Count(kSlotIndex);
    if (indexOut)
        kst::StoreLE32(static_cast<uint8_t *>(indexOut), 1);
    return 0;
}

int32_t DeleteIndex(TableHandle *, void *) {
    Count(kSlotDeleteIndex);
    return 0;
}

int32_t GetIndexes(TableHandle *table, DrvArg flags) {
    Count(kSlotGetIndexes);
    auto *f = reinterpret_cast<uint8_t *>(flags);
    std::memset(f, 0, table->fieldCount);
    f[0] = 1;
    return 0;
}

int32_t ListFrom(TableHandle *table, const char *after, int32_t *count, void *items) {
    SeqTable &t = T(table);
    std::set<std::string> texts;
    for (const Row &r : t.rows)
        if (r.live)
            texts.insert(TextOf(t, r));
    auto *out = static_cast<uint8_t *>(items);
    int32_t n = 0;
    for (const std::string &s : texts) {
        if (n >= *count)
            break;
        if (after && s <= after)
            continue;
        std::memset(out + kListItem * static_cast<uint32_t>(n), 0, kListItem);
        std::memcpy(out + kListItem * static_cast<uint32_t>(n), s.data(), std::min<size_t>(s.size(), kListItem - 1));
        ++n;
    }
    *count = n;
    return 0;
}

int32_t List(TableHandle *table, void *, const void *, int32_t *count, void *items) {
    Count(kSlotList);
    return ListFrom(table, nullptr, count, items);
}

int32_t ListNext(TableHandle *table, void *, const void *, const void *last, int32_t *count, void *items) {
    Count(kSlotListNext);
    return ListFrom(table, static_cast<const char *>(last), count, items);
}

int32_t SeqSearchStart(TableHandle *table, DrvArg, DrvArg key, DrvArg type, DrvArg count, DrvArg room, DrvArg buffers,
                       DrvArg handle) {
    Count(kSlotSeqSearchStart);
    SeqTable &t = T(table);
    auto *seq = new (std::nothrow) Sequence{};
    if (!seq)
        return kDbNoMemory;
    seq->rids = Matching(t, reinterpret_cast<const uint8_t *>(key), static_cast<int32_t>(type));
    *reinterpret_cast<Sequence **>(handle) = seq;
    return Deliver(t, *seq, reinterpret_cast<int32_t *>(count), static_cast<uint32_t>(room),
                   reinterpret_cast<void *>(buffers));
}

int32_t SeqReadStart(TableHandle *table, DrvArg, DrvArg count, DrvArg room, DrvArg buffers, DrvArg handle) {
    Count(kSlotSeqReadStart);
    SeqTable &t = T(table);
    auto *seq = new (std::nothrow) Sequence{};
    if (!seq)
        return kDbNoMemory;
    seq->rids = Matching(t, nullptr, 5);
    *reinterpret_cast<Sequence **>(handle) = seq;
    return Deliver(t, *seq, reinterpret_cast<int32_t *>(count), static_cast<uint32_t>(room),
                   reinterpret_cast<void *>(buffers));
}

int32_t SeqReadMore(TableHandle *table, DrvArg handle, DrvArg count, DrvArg room, DrvArg buffers) {
    Count(kSlotSeqReadMore);
    auto *seq = reinterpret_cast<Sequence *>(handle);
    if (!seq)
        return kDbSyntax;
    return Deliver(T(table), *seq, reinterpret_cast<int32_t *>(count), static_cast<uint32_t>(room),
                   reinterpret_cast<void *>(buffers));
}

int32_t SeqClose(TableHandle *, DrvArg handle) {
    Count(kSlotSeqClose);
    delete reinterpret_cast<Sequence *>(handle);
    return 0;
}

// Entries of entrySize bytes: the record number, then zeros.
int32_t IdxFrom(SeqTable &t, uint32_t from, int32_t *count, uint8_t *area, uint32_t entrySize, uint32_t *next) {
    int32_t n = 0;
    uint32_t i = from;
    for (; i <= t.rows.size() && n < *count; ++i) {
        if (!t.rows[i - 1].live)
            continue;
        uint8_t *e = area + static_cast<size_t>(n) * entrySize;
        std::memset(e, 0, entrySize);
        kst::StoreLE32(e, i);
        ++n;
    }
    *count = n;
    *next = i;
    return 0;
}

int32_t SeqSearchIdx(TableHandle *table, DrvArg, DrvArg count, DrvArg area, DrvArg cursor, DrvArg entrySize) {
    Count(kSlotSeqSearchIdx);
    uint32_t next = 0;
    int32_t r = IdxFrom(T(table), 1, reinterpret_cast<int32_t *>(count), reinterpret_cast<uint8_t *>(area),
                        static_cast<uint32_t>(entrySize), &next);
    *reinterpret_cast<DrvArg *>(cursor) = next;
    return r;
}

int32_t SeqMoreIdx(TableHandle *table, DrvArg cursor, DrvArg count, DrvArg area, DrvArg entrySize) {
    Count(kSlotSeqMoreIdx);
    uint32_t next = 0;
    return IdxFrom(T(table), static_cast<uint32_t>(cursor), reinterpret_cast<int32_t *>(count),
                   reinterpret_cast<uint8_t *>(area), static_cast<uint32_t>(entrySize), &next);
}

int32_t ReadMemo(TableHandle *table, const void *recordId, int32_t, uint32_t *, uint32_t *room, void *block,
                 uint32_t *length, uint32_t *) {
    Count(kSlotReadMemo);
    if (!RowOf(T(table), recordId))
        return kNoRecord;
    const std::string text = "memo " + std::to_string(kst::LoadLE32(static_cast<const uint8_t *>(recordId)));
    *length = static_cast<uint32_t>(text.size() + 1);
    if (room == nullptr || *room < *length) {
        if (room)
            *room = 0;
        return 0;
    }
    std::memcpy(block, text.c_str(), *length);
    return 0;
}

int32_t GetTableProperty(TableHandle *table, int32_t property, int32_t *value) {
    if (property >= kPropCalls) {
        *value = g_calls[property - kPropCalls];
        return 0;
    }
    auto it = T(table).props.find(property);
    if (it == T(table).props.end())
        return kDbNotOffered;
    *value = it->second;
    return 0;
}

int32_t SetTableProperty(TableHandle *table, int32_t property, int32_t value) {
    if (property >= kPropCalls) {
        g_calls.clear();
        return 0;
    }
    T(table).props[property] = value;
    return 0;
}

int32_t IsSameTable(TableHandle *a, TableHandle *b) { return a && b && &T(a) == &T(b) ? 1 : 0; }
int32_t HoldOrFlush(TableHandle *, int32_t) { return 0; }

DriverVector MakeVector() {
    DriverVector v{};
    v.InitDB = InitDB;
    v.ExitDB = ExitDB;
    v.CreateTable = CreateTable;
    v.CloseTable = CloseTable;
    v.ReadRecord = ReadRecord;
    v.DeleteRecord = DeleteRecord;
    v.ModifyRecord = ModifyRecord;
    v.InsertRecord = InsertRecord;
    v.Index = Index;
    v.DeleteIndex = DeleteIndex;
    v.GetIndexes = GetIndexes;
    v.List = List;
    v.ListNext = ListNext;
    v.RecordCount = RecordCount;
    v.GetTableProperty = GetTableProperty;
    v.SetTableProperty = SetTableProperty;
    v.IsSameTable = IsSameTable;
    v.ReadMemo = ReadMemo;
    v.Hold = HoldOrFlush;
    v.Flush = HoldOrFlush;
    v.SeqSearchStart = SeqSearchStart;
    v.SeqReadStart = SeqReadStart;
    v.SeqReadMore = SeqReadMore;
    v.SeqClose = SeqClose;
    v.SeqSearchIdx = SeqSearchIdx;
    v.SeqMoreIdx = SeqMoreIdx;
    return v;
}

} // namespace

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *, const char *) {
    if (info == nullptr)
        return 0;
    info->kind = 311;
    std::strcpy(info->displayName, "Sequential memory tables");
    info->extensionList = "seq";
    return 0;
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector v = MakeVector();
    return &v;
}
