// The sources of SQL result tables: the memo cache, the pass-through source
// (a driver's select read row by row) and the local source (a table of the
// library's own query context, read in order or through a find), with the
// CacheSource callbacks a cache table of the work-table driver calls.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "dataobj/sql/sql_open_source.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/find.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/join.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
#include "zvsqry01/xapi.h"

namespace dataobj {

namespace {

constexpr uint32_t kFirstMemoBlock = 16384;
constexpr uint32_t kMemoGrowth = 1024;
constexpr uint32_t kMemoReferenceSize = 256;
constexpr uint8_t kMemoReferenceFlag = 0x80;
constexpr int32_t kChangeRefused = kDbNoAccess; // a change on a source without record IDs
constexpr uint8_t kKeyBlank = 0x80;

bool IsMemoType(uint32_t type) { return type == kFieldMemo || type == kFieldMemo2; }
bool MayInsert(int32_t flags) { return flags == 0 || (flags & 4) != 0; }
bool MayModify(int32_t flags) { return flags == 0 || (flags & 2) != 0; }

// Copies one value between record buffers of two layouts (null: no value).
void CopyValue(const FieldDescriptor &from, const void *source, const FieldDescriptor &to, void *dest, uint32_t room) {
    const void *v = DataBuffGetValuePtr(&from, source);
    DataBuffSetValue(&to, dest, room, v);
}

void CopyRecordId(const void *from, uint32_t fromFields, void *to, uint32_t toFields, uint32_t size) {
    if (size)
        std::memcpy(RecordBufferRecordId(to, toFields), RecordBufferRecordId(const_cast<void *>(from), fromFields),
                    size);
}

// A memo entry's number as a cache row holds it.
void SetMemoValue(const FieldDescriptor &column, void *row, uint32_t room, uint32_t number) {
    if (number == 0) {
        DataBuffSetValue(&column, row, room, nullptr);
        return;
    }
    uint8_t word[4];
    kst::StoreLE32(word, number);
    DataBuffSetValue(&column, row, room, word);
}

// Record IDs deleted batch by batch, as many as a record buffer holds. The
// cache hands its own record IDs (stride bytes each); the source's leads each.
template <class Erase>
int32_t DeleteInBatches(int32_t rows, const void *recordIds, uint32_t stride, uint32_t idSize, uint32_t room,
                        uint8_t *batchBuffer, Erase erase) {
    if (rows <= 0)
        return 0;
    if (stride < idSize)
        return kDbSyntax;
    const int32_t batch = static_cast<int32_t>(std::max<uint32_t>(room / idSize, 1));
    const auto *ids = static_cast<const uint8_t *>(recordIds);
    for (int32_t done = 0; done < rows;) {
        const int32_t n = std::min(batch, rows - done);
        for (int32_t i = 0; i < n; ++i)
            std::memcpy(batchBuffer + static_cast<size_t>(i) * idSize, ids + static_cast<size_t>(done + i) * stride,
                        idSize);
        if (int32_t r = erase(n, batchBuffer))
            return r;
        done += n;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Pass-through source.

struct SelectResult {
    uint8_t *record = nullptr; // the select's record buffer
    uint32_t recordSize = 0;
    TableHandle *select = nullptr;
    TableHandle *cache = nullptr;
    int32_t delivered = 0;
    bool end = false;
    bool closed = false;
    uint32_t recordIdSize = 0; // 0 when read-only
    SqlMemoCache memo;
};

// A long value of the select's current row into the memo cache.
uint32_t ReadSelectMemoValue(SelectResult &s, int32_t field, const void *value) {
    const void *rid = RecordBufferRecordId(s.record, s.select->fieldCount);
    uint32_t reference = value ? kst::LoadLE32(static_cast<const uint8_t *>(value)) : 0;
    uint32_t room = kFirstMemoBlock, length = 0, info = 0;
    std::string block;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            block.assign(room, '\0');
        } catch (...) {
            return 0;
        }
        uint32_t r = room;
        if (XReadSelectMemo(s.select, rid, field, &reference, &r, block.data(), &length, &info) != 0)
            return 0;
        if (length <= room)
            break;
        room = length + kMemoGrowth;
    }
    length = std::min(length, room);
    const bool text = s.select->fields[field].type == kFieldMemo;
    if (text) {
        block.resize(length);
        block.push_back('\0');
        return MemoCacheStore(&s.memo, block.data(), length + 1);
    }
    return MemoCacheStore(&s.memo, block.data(), length);
}

// The select's row into the cache row.
void DeliverSelectRow(SelectResult &s, TableHandle *cache, uint32_t room, void *row) {
    MemoCacheRelease(&s.memo);
    DataBuffInit(static_cast<int32_t>(cache->fieldCount), cache->recordIdSize, row);
    const uint32_t n = std::min(cache->fieldCount, s.select->fieldCount);
    for (uint32_t i = 0; i < n; ++i) {
        const FieldDescriptor &from = s.select->fields[i];
        const void *v = DataBuffGetValuePtr(&from, s.record);
        if (IsMemoType(from.type))
            SetMemoValue(cache->fields[i], row, room, v ? ReadSelectMemoValue(s, static_cast<int32_t>(i), v) : 0);
        else
            DataBuffSetValue(&cache->fields[i], row, room, v);
    }
    CopyRecordId(s.record, s.select->fieldCount, row, cache->fieldCount, s.recordIdSize);
    ++s.delivered;
}

int32_t SelectReadNext(TableHandle *cache, void *context, uint32_t size, void *row) {
    auto &s = *static_cast<SelectResult *>(context);
    if (s.end || !s.select)
        return kDbNoMore;
    int32_t end = 0;
    int32_t r = XReadSelect(s.select, s.recordSize, s.record, &end);
    if (r != 0)
        return r;
    if (end) {
        s.end = true;
        return kDbNoMore;
    }
    DeliverSelectRow(s, cache, size, row);
    return 0;
}

int32_t SelectReadById(TableHandle *cache, void *context, const void *recordId, int32_t lockOption, uint32_t size,
                       void *row) {
    auto &s = *static_cast<SelectResult *>(context);
    if (s.recordIdSize == 0)
        return kChangeRefused;
    int32_t one = 1;
    int32_t r = XReadSelectRecord(s.select, &one, recordId, s.recordSize, s.record, lockOption);
    if (r != 0)
        return r;
    DeliverSelectRow(s, cache, size, row);
    --s.delivered; // a row read again is not a new row
    return 0;
}

int32_t SelectCount(TableHandle *, void *context, int32_t *count, int32_t) {
    auto &s = *static_cast<SelectResult *>(context);
    if (!s.end)
        return kDbNotAvailable;
    *count = s.delivered;
    return 0;
}

// The insertable columns of a cache row into the select's row.
void FillSelectRow(SelectResult &s, TableHandle *cache, const void *row) {
    DataBuffInit(static_cast<int32_t>(s.select->fieldCount), s.recordIdSize, s.record);
    const uint32_t n = std::min(cache->fieldCount, s.select->fieldCount);
    for (uint32_t i = 0; i < n; ++i)
        if (MayInsert(cache->fields[i].flags) && !IsMemoType(cache->fields[i].type))
            CopyValue(cache->fields[i], row, s.select->fields[i], s.record, s.recordSize);
}

int32_t SelectInsert(TableHandle *cache, void *context, void *row) {
    auto &s = *static_cast<SelectResult *>(context);
    if (s.recordIdSize == 0)
        return kChangeRefused;
    FillSelectRow(s, cache, row);
    int32_t r = XInsertSelectRecord(s.select, s.record, 0);
    if (r != 0)
        return r;
    CopyRecordId(s.record, s.select->fieldCount, row, cache->fieldCount, s.recordIdSize);
    // The server may have changed what it stored (defaults, conversions).
    const uint32_t n = std::min(cache->fieldCount, s.select->fieldCount);
    for (uint32_t i = 0; i < n; ++i)
        if (MayInsert(cache->fields[i].flags) && !IsMemoType(cache->fields[i].type))
            CopyValue(s.select->fields[i], s.record, cache->fields[i], row, cache->recordSize);
    return 0;
}

int32_t SelectModify(TableHandle *, void *context, void *row, int32_t option) {
    auto &s = *static_cast<SelectResult *>(context);
    if (s.recordIdSize == 0)
        return kChangeRefused;
    TableHandle *cache = s.cache;
    if (!cache)
        return kChangeRefused;
    // The cache row in the select's layout: its values and the select's
    // record ID, which leads the cache's.
    DataBuffInit(static_cast<int32_t>(s.select->fieldCount), s.recordIdSize, s.record);
    const uint32_t n = std::min(cache->fieldCount, s.select->fieldCount);
    for (uint32_t i = 0; i < n; ++i)
        if (!IsMemoType(cache->fields[i].type))
            CopyValue(cache->fields[i], row, s.select->fields[i], s.record, s.recordSize);
    CopyRecordId(row, cache->fieldCount, s.record, s.select->fieldCount, s.recordIdSize);
    int32_t r = XModifySelectRecord(s.select, s.record, option);
    if (r != 0)
        return r;
    int32_t one = 1;
    r = XReadSelectRecord(s.select, &one, RecordBufferRecordId(row, cache->fieldCount), s.recordSize, s.record, 0);
    if (r != 0)
        return r;
    CopyRecordId(s.record, s.select->fieldCount, row, cache->fieldCount, s.recordIdSize);
    return 0;
}

int32_t SelectDelete(TableHandle *cache, void *context, int32_t rows, const void *recordIds) {
    auto &s = *static_cast<SelectResult *>(context);
    if (s.recordIdSize == 0)
        return kChangeRefused;
    const uint32_t stride = cache ? cache->recordIdSize : s.recordIdSize;
    return DeleteInBatches(rows, recordIds, stride, s.recordIdSize, s.recordSize, s.record,
                           [&](int32_t n, const uint8_t *ids) { return XDeleteSelectRecord(s.select, n, ids); });
}

int32_t SelectWriteMemo(TableHandle *cache, void *context, void *recordId, int32_t column, const void *value,
                        uint32_t length) {
    auto &s = *static_cast<SelectResult *>(context);
    if (s.recordIdSize == 0)
        return kChangeRefused;
    if (!cache || column < 0 || static_cast<uint32_t>(column) >= cache->fieldCount)
        return kDbSyntax;
    const int32_t flags = cache->fields[column].flags;
    if (!MayModify(flags))
        return kChangeRefused;
    alignas(4) uint8_t reference[kMemoReferenceSize] = {};
    reference[0] = kMemoReferenceFlag;
    return XWriteSelectMemo(s.select, recordId, column, reinterpret_cast<uint32_t *>(reference), value, length);
}

int32_t SelectUnlock(void *context) {
    auto &s = *static_cast<SelectResult *>(context);
    if (s.recordIdSize == 0)
        return kChangeRefused;
    return XUnlockRecord(s.select);
}

int32_t SelectClose(int32_t keep, void *context) {
    auto *s = static_cast<SelectResult *>(context);
    if (!s || s->closed)
        return 0;
    s->closed = true;
    MemoCacheFree(&s->memo);
    delete[] s->record;
    s->record = nullptr;
    int32_t r = 0;
    if (s->select)
        r = XCloseSelect(s->select);
    if (!keep && s->cache)
        XCloseTable(s->cache);
    delete s;
    return r;
}

bool StartsWith(const char *p, const char *word) { return std::strncmp(p, word, std::strlen(word)) == 0; }

// ---------------------------------------------------------------------------
// Local source.

struct EvalSource {
    SqlResult *r;
    std::string memoText[2]; // long texts of the evaluation (two operands at most at once)
    int next = 0;
};

// Reads a memo value of the main table's current record.
bool ReadMemoText(SqlResult &r, uint32_t field, const void *value, std::string *out) {
    const void *rid = RecordBufferRecordId(r.record, r.main->fieldCount);
    uint32_t reference = value ? kst::LoadLE32(static_cast<const uint8_t *>(value)) : 0;
    uint32_t room = kFirstMemoBlock, length = 0, info = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            out->assign(room, '\0');
        } catch (...) {
            return false;
        }
        uint32_t have = room;
        if (XReadMemo(r.main, rid, static_cast<int32_t>(field), &reference, &have, out->data(), &length, &info) != 0)
            return false;
        if (length <= room)
            break;
        room = length + kMemoGrowth;
    }
    out->resize(std::min(length, room));
    return true;
}

// Field values of the main table's record for the expression library.
int32_t EvalField(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    auto &e = *static_cast<EvalSource *>(context);
    SqlResult &r = *e.r;
    const uint32_t number = fieldId & 0xFFFF;
    if ((fieldId >> 16) != 1 || number < 1 || number > r.main->fieldCount)
        return EXPR_ERR_FIELD;
    const FieldDescriptor &d = r.main->fields[number - 1];
    const void *v = DataBuffGetValuePtr(&d, r.record);
    *blank = v ? 0 : 1;
    if (exprPutFieldValue(static_cast<int32_t>(d.type), v, value))
        return 0;
    switch (d.type) {
    case kFieldMemo:
    case kFieldMemo2: {
        std::string &text = e.memoText[e.next];
        e.next = (e.next + 1) % 2;
        text.clear();
        if (v && !ReadMemoText(r, number - 1, v, &text))
            return kDbNoMemory;
        auto *lt = static_cast<ExprLongText *>(*value);
        lt->text = text.c_str();
        lt->length = static_cast<uint32_t>(text.size());
        *blank = text.empty() ? 1 : 0;
        break;
    }
    default:
        *blank = 1;
        break;
    }
    return 0;
}

// The select list over the record in r.record into the cache row.
int32_t DeliverLocalRow(SqlResult &r, TableHandle *cache, uint32_t room, void *row) {
    MemoCacheRelease(&r.memo);
    EvalSource e{&r, {}, 0};
    uint8_t *key = nullptr;
    const bool anyPart = exprPartCountS(r.selectList) > 0;
    if (anyPart) {
        if (int32_t rc = exprEvalS(r.selectList, EvalField, &e, &key))
            return rc;
    }
    DataBuffInit(static_cast<int32_t>(cache->fieldCount), cache->recordIdSize, row);
    // Offsets of the parts' values in the key.
    const uint32_t parts = exprPartCountS(r.selectList);
    const int32_t columns = std::min<int32_t>(r.columnCount, static_cast<int32_t>(cache->fieldCount));
    for (int32_t c = 0; c < columns; ++c) {
        const FieldDescriptor &column = cache->fields[c];
        const int32_t part = r.columnPart[c];
        if (part < 0) {
            // Memo and picture fields: read from the record itself.
            const int32_t source = r.columns[c].sourceIndex;
            if (source < 0 || static_cast<uint32_t>(source) >= r.main->fieldCount)
                continue;
            const void *v = DataBuffGetValuePtr(&r.main->fields[source], r.record);
            uint32_t number = 0;
            std::string text;
            if (v && ReadMemoText(r, static_cast<uint32_t>(source), v, &text)) {
                const bool isText = r.main->fields[source].type == kFieldMemo;
                number = MemoCacheStore(&r.memo, text.c_str(), static_cast<uint32_t>(text.size()) + (isText ? 1 : 0));
            }
            SetMemoValue(column, row, room, number);
            continue;
        }
        if (!key || static_cast<uint32_t>(part) >= parts)
            continue;
        uint32_t offset = 0;
        for (int32_t p = 0; p < part; ++p) {
            int32_t type = 0, size = 0, dir = 0, length = 0;
            const uint8_t *code = nullptr;
            exprPartS(r.selectList, static_cast<uint32_t>(p), &code, &length, &type, &size, &dir);
            offset += 1 + static_cast<uint32_t>(size);
        }
        const uint8_t *value = key + offset;
        if (value[0] & kKeyBlank)
            continue;
        DataBuffSetValue(&column, row, room, value + 1);
    }
    CopyRecordId(r.record, r.main->fieldCount, row, cache->fieldCount, r.recordIdSize);
    ++r.delivered;
    return 0;
}

bool IsEndOfRows(int32_t rc) { return rc == kDbNoRecord || rc == kDbNoMore; }

// The next record of the main table into r.record: 0, 1000 at the end, or
// an error.
int32_t NextLocalRecord(SqlResult &r) {
    if (!r.execution && !r.hasSort) {
        int32_t count = 1;
        int32_t rc = r.delivered == 0 ? XReadFirst(r.main, 0, &count, r.recordRoom, r.record)
                                      : XReadNext(r.main, 0, nullptr, r.lastId, &count, r.recordRoom, r.record);
        if (IsEndOfRows(rc) || (rc == 0 && count < 1)) {
            r.finished = true;
            return kDbNoMore;
        }
        if (rc != 0)
            return rc;
        if (r.recordIdSize)
            std::memcpy(r.lastId, RecordBufferRecordId(r.record, r.main->fieldCount), r.recordIdSize);
        return 0;
    }
    bool got = false;
    if (r.delivered >= (r.hasSort ? dsortCount(r.sortHandle) : 0)) {
        if (r.finished || !r.execution)
            return kDbNoMore;
        int32_t count = 0;
        int32_t rc = FndExecMore(r.execution, nullptr, nullptr, &count, r.recordRoom, r.record, r.context);
        if (rc < 0)
            return rc;
        if (rc > 0)
            r.finished = true;
        got = count > 0;
    }
    if (!got) {
        if (!r.hasSort)
            return kDbNoMore;
        std::string id(std::max<uint32_t>(r.recordIdSize, 1), '\0');
        int32_t rc = ReadSort(r.sortHandle, r.delivered + 1, id.data());
        if (IsEndOfRows(rc))
            return kDbNoMore;
        if (rc != 0)
            return rc;
        int32_t count = 1;
        rc = XReadRecord(r.main, &count, id.data(), r.recordRoom, r.record, 0);
        if (IsEndOfRows(rc) || (rc == 0 && count < 1))
            return kDbNoMore;
        if (rc != 0)
            return rc;
    }
    return 0;
}

int32_t LocalReadNext(TableHandle *cache, void *context, uint32_t size, void *row) {
    auto &r = *static_cast<SqlResult *>(context);
    int32_t rc = NextLocalRecord(r);
    if (rc != 0)
        return rc;
    return DeliverLocalRow(r, cache, size, row);
}

int32_t LocalReadById(TableHandle *cache, void *context, const void *recordId, int32_t lockOption, uint32_t size,
                      void *row) {
    auto &r = *static_cast<SqlResult *>(context);
    int32_t count = 1;
    int32_t rc = XReadRecord(r.main, &count, recordId, r.recordRoom, r.record, lockOption);
    if (rc != 0)
        return rc;
    if (count < 1)
        return kDbNoRecord;
    const int32_t before = r.delivered;
    rc = DeliverLocalRow(r, cache, size, row);
    r.delivered = before;
    return rc;
}

int32_t LocalCount(TableHandle *, void *context, int32_t *count, int32_t mayCount) {
    auto &r = *static_cast<SqlResult *>(context);
    if (!r.execution && !r.hasSort)
        return XRecordCount(r.main, count, mayCount);
    if (r.finished || !r.execution) {
        *count = r.hasSort ? dsortCount(r.sortHandle) : 0;
        return 0;
    }
    int32_t known = -1;
    FndExecCount(nullptr, r.execution, &known);
    if (known != -1) {
        *count = known;
        return 0;
    }
    if (!mayCount)
        return kDbNotAvailable;
    for (;;) {
        int32_t got = 0;
        int32_t rc = FndExecMore(r.execution, nullptr, nullptr, &got, 0, nullptr, r.context);
        if (rc < 0)
            return rc;
        if (rc > 0)
            break;
    }
    r.finished = true;
    *count = r.hasSort ? dsortCount(r.sortHandle) : 0;
    return 0;
}

// The changeable columns of a cache row into r.record (main table layout).
void CopyColumnsIn(SqlResult &r, TableHandle *cache, const void *row, bool insert) {
    const int32_t columns = std::min<int32_t>(r.columnCount, static_cast<int32_t>(cache->fieldCount));
    for (int32_t c = 0; c < columns; ++c) {
        const FieldDescriptor &column = cache->fields[c];
        const int32_t source = r.columns[c].sourceIndex;
        if (source < 0 || static_cast<uint32_t>(source) >= r.main->fieldCount || IsMemoType(column.type))
            continue;
        if (insert ? !MayInsert(r.columns[c].flags) : !MayModify(r.columns[c].flags))
            continue;
        CopyValue(column, row, r.main->fields[source], r.record, r.recordRoom);
    }
}

int32_t LocalInsert(TableHandle *cache, void *context, void *row) {
    auto &r = *static_cast<SqlResult *>(context);
    if (r.recordIdSize == 0)
        return kChangeRefused;
    DataBuffInit(static_cast<int32_t>(r.main->fieldCount), r.recordIdSize, r.record);
    CopyColumnsIn(r, cache, row, true);
    int32_t rc = XInsertRecord(r.main, r.record, 0);
    if (rc != 0)
        return rc;
    CopyRecordId(r.record, r.main->fieldCount, row, cache->fieldCount, r.recordIdSize);
    return 0;
}

int32_t LocalModify(TableHandle *, void *context, void *row, int32_t option) {
    auto &r = *static_cast<SqlResult *>(context);
    if (r.recordIdSize == 0 || !r.cache)
        return kChangeRefused;
    TableHandle *cache = r.cache;
    int32_t count = 1;
    int32_t rc = XReadRecord(r.main, &count, RecordBufferRecordId(row, cache->fieldCount), r.recordRoom, r.record, 0);
    if (rc != 0)
        return rc;
    if (count < 1)
        return kDbNoRecord;
    CopyColumnsIn(r, cache, row, false);
    rc = XModifyRecord(r.main, r.record, option);
    if (rc != 0)
        return rc;
    CopyRecordId(r.record, r.main->fieldCount, row, cache->fieldCount, r.recordIdSize);
    return 0;
}

int32_t LocalDelete(TableHandle *cache, void *context, int32_t rows, const void *recordIds) {
    auto &r = *static_cast<SqlResult *>(context);
    if (r.recordIdSize == 0)
        return kChangeRefused;
    const uint32_t stride = cache ? cache->recordIdSize : r.recordIdSize;
    return DeleteInBatches(rows, recordIds, stride, r.recordIdSize, r.recordRoom, r.record,
                           [&](int32_t n, const uint8_t *ids) { return XDeleteRecord(r.main, n, ids); });
}

int32_t LocalWriteMemo(TableHandle *cache, void *context, void *recordId, int32_t column, const void *value,
                       uint32_t length) {
    auto &r = *static_cast<SqlResult *>(context);
    if (r.recordIdSize == 0)
        return kChangeRefused;
    if (!cache || column < 0 || column >= r.columnCount)
        return kDbSyntax;
    if (!MayModify(r.columns[column].flags) || r.columns[column].sourceIndex < 0)
        return kChangeRefused;
    uint32_t reference = kMemoReferenceFlag;
    return XWriteMemo(r.main, recordId, r.columns[column].sourceIndex, &reference, value, length);
}

int32_t LocalUnlock(void *context) {
    auto &r = *static_cast<SqlResult *>(context);
    if (r.recordIdSize == 0)
        return kChangeRefused;
    return XUnlockRecord(r.main);
}

} // namespace

// ---------------------------------------------------------------------------
// Memo cache.

uint32_t MemoCacheStore(SqlMemoCache *cache, const void *value, uint32_t length) {
    if (!cache->entries) {
        cache->entries = static_cast<SqlMemoEntry *>(std::calloc(kMemoCacheFirst, sizeof(SqlMemoEntry)));
        if (!cache->entries)
            return 0;
        cache->capacity = kMemoCacheFirst;
        cache->count = 0;
    }
    SqlMemoEntry *use = nullptr;
    for (uint16_t i = 0; i < cache->count; ++i) {
        SqlMemoEntry &e = cache->entries[i];
        if (e.inUse && e.buffer == value && e.length == length)
            return i + 1u;
    }
    // The free entry with the smallest buffer that holds the value.
    for (uint16_t i = 0; i < cache->count; ++i) {
        SqlMemoEntry &e = cache->entries[i];
        if (!e.inUse && e.capacity >= length && (!use || e.capacity < use->capacity))
            use = &e;
    }
    if (!use) {
        for (uint16_t i = 0; i < cache->count && !use; ++i) {
            SqlMemoEntry &e = cache->entries[i];
            if (e.inUse)
                continue;
            void *grown = std::realloc(e.buffer, std::max<uint32_t>(length, 1));
            if (grown) {
                e.buffer = static_cast<uint8_t *>(grown);
                e.capacity = length;
                use = &e;
            }
        }
    }
    if (!use) {
        if (cache->count == 0xFFFF)
            return 0;
        if (cache->count == cache->capacity) {
            void *grown = std::realloc(cache->entries, (cache->capacity + 1u) * sizeof(SqlMemoEntry));
            if (!grown)
                return 0;
            cache->entries = static_cast<SqlMemoEntry *>(grown);
            ++cache->capacity;
        }
        SqlMemoEntry &e = cache->entries[cache->count];
        e = SqlMemoEntry{};
        e.buffer = static_cast<uint8_t *>(std::malloc(std::max<uint32_t>(length, 1)));
        if (!e.buffer)
            return 0;
        e.capacity = length;
        ++cache->count;
        use = &e;
    }
    use->inUse = 0xFFFF;
    use->length = length;
    if (length)
        std::memcpy(use->buffer, value, length);
    return static_cast<uint32_t>(use - cache->entries) + 1;
}

const SqlMemoEntry *MemoCacheEntry(const SqlMemoCache *cache, uint32_t number) {
    if (number < 1 || number > cache->count)
        return nullptr;
    return &cache->entries[number - 1];
}

void MemoCacheRelease(SqlMemoCache *cache) {
    for (uint16_t i = 0; i < cache->count; ++i)
        cache->entries[i].inUse = 0;
}

void MemoCacheFree(SqlMemoCache *cache) {
    for (uint16_t i = 0; i < cache->count; ++i)
        std::free(cache->entries[i].buffer);
    std::free(cache->entries);
    *cache = SqlMemoCache{};
}

// ---------------------------------------------------------------------------
// Pass-through.

int32_t ClassifySelectText(const char *text, int32_t *complex) {
    *complex = 1;
    std::string s;
    try {
        s = text;
    } catch (...) {
        return kDbNoMemory;
    }
    for (char &c : s)
        if (static_cast<uint8_t>(c) < 32)
            c = ' ';
    CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
    const size_t select = s.find("SELECT");
    const size_t from = s.find(" FROM ");
    if (select == std::string::npos || from == std::string::npos)
        return 0;
    if (s.find(" ALL ") != std::string::npos || s.find(" DISTINCT ") != std::string::npos)
        return 0;
    // Aggregates in the select list, with their parentheses and commas blank.
    std::string head = s.substr(0, from + 6);
    for (size_t i = select + 6; i < head.size(); ++i)
        if (head[i] == '(' || head[i] == ',')
            head[i] = ' ';
    for (const char *aggregate : {" MIN ", " MAX ", " AVG ", " COUNT ", " SUM "})
        if (head.find(aggregate) != std::string::npos)
            return 0;
    const std::string tail = s.substr(from + 6);
    if (tail.find("LEFT") != std::string::npos && tail.find(" OUTER ") != std::string::npos &&
        tail.find(" JOIN ") != std::string::npos)
        return 0;
    for (size_t g = tail.find(" GROUP "); g != std::string::npos; g = tail.find(" GROUP ", g + 1)) {
        size_t b = g + 7;
        while (b < tail.size() && tail[b] == ' ')
            ++b;
        if (tail.compare(b, 3, "BY ") == 0)
            return 0;
    }
    // The FROM list: one table (with an alias perhaps), then a clause or the end.
    const char *p = tail.c_str();
    for (;;) {
        while (*p == ' ')
            ++p;
        while (*p && *p != ' ' && *p != ',')
            ++p;
        if (*p == 0) {
            *complex = 0;
            return 0;
        }
        for (const char *clause : {" WHERE ", " ORDER ", " GROUP ", " HAVING ", " UNION ", " FOR "})
            if (StartsWith(p, clause)) {
                *complex = 0;
                return 0;
            }
        while (*p == ' ')
            ++p;
        if (*p == ',')
            return 0;
        if (*p == 0) {
            *complex = 0;
            return 0;
        }
    }
}

int32_t OpenPassThrough(void *login, int32_t driver, const char *text, TableHandle **table, OpenOptions *openInfo) {
    auto *s = new (std::nothrow) SelectResult{};
    if (!s)
        return kDbNoMemory;
    int32_t complex = 1;
    int32_t r = ClassifySelectText(text, &complex);
    if (r != 0) {
        SelectClose(0, s);
        return r;
    }
    OpenOptions selectInfo{};
    r = XOpenSelect(driver, login, text, &s->select, &selectInfo, nullptr, complex);
    if (r != 0 || !s->select) {
        s->select = nullptr;
        SelectClose(0, s);
        return r != 0 ? r : kDbSyntax;
    }
    s->recordSize = std::max<uint32_t>(s->select->recordSize, DataBuffRecSize(s->select));
    s->record = new (std::nothrow) uint8_t[s->recordSize];
    if (!s->record) {
        SelectClose(0, s);
        return kDbNoMemory;
    }
    CacheSource source{};
    source.context = s;
    source.readNext = SelectReadNext;
    source.count = SelectCount;
    source.close = SelectClose;
    if (complex || (selectInfo.word[0] & 1) || s->select->recordIdSize == 0) {
        source.recordIdSize = 0;
        source.readOnly = 1;
    } else {
        source.recordIdSize = s->select->recordIdSize;
        source.readById = SelectReadById;
        source.insert = SelectInsert;
        source.modify = SelectModify;
        source.erase = SelectDelete;
        source.writeMemo = SelectWriteMemo;
        source.unlock = SelectUnlock;
    }
    source.flag = 1;
    s->recordIdSize = source.recordIdSize;
    r = XCreateCache(static_cast<int32_t>(s->select->fieldCount), s->select->fields, &source, table, openInfo);
    if (r != 0) {
        SelectClose(0, s);
        *table = nullptr;
        return r;
    }
    s->cache = *table;
    return 0;
}

// ---------------------------------------------------------------------------
// Local source.

SqlResult *NewSqlResult() { return new (std::nothrow) SqlResult{}; }

void FillLocalSource(SqlResult *r, CacheSource *source) {
    *source = CacheSource{};
    source->context = r;
    source->recordIdSize = r->recordIdSize;
    source->readOnly = r->recordIdSize == 0 ? 1 : 0;
    source->readNext = LocalReadNext;
    source->readById = LocalReadById;
    source->unlock = LocalUnlock;
    source->close = CloseLocalSource;
    source->count = LocalCount;
    source->insert = LocalInsert;
    source->modify = LocalModify;
    source->erase = LocalDelete;
    source->writeMemo = LocalWriteMemo;
    int32_t value = 1;
    source->flag = XGetTableProperty(r->main, kTablePropOemCharset, &value) == 0 && value == 0 ? 0 : 1;
    XSetTableProperty(r->main, kTablePropInUse, 1);
}

int32_t CloseLocalSource(int32_t keep, void *context) {
    auto *r = static_cast<SqlResult *>(context);
    if (!r || r->closed)
        return 0;
    r->closed = true;
    MemoCacheFree(&r->memo);
    FndResultFree(r->execution);
    r->execution = nullptr;
    delete[] r->record;
    delete[] r->lastId;
    if (r->hasSort)
        CloseSort(r->sortHandle);
    if (r->find)
        FndFree(r->find);
    if (r->context)
        JoinFree(r->context, 1); // closes the main table
    if (r->selectList)
        exprDelS(r->selectList);
    delete[] r->columns;
    delete[] r->columnPart;
    if (!keep && r->cache)
        XCloseTable(r->cache);
    delete r;
    return 0;
}

// ---------------------------------------------------------------------------
// Result-column names.

void ColumnNameFromText(const char *text, uint32_t first, uint32_t last, char *name) {
    uint32_t n = 0;
    const size_t length = std::strlen(text);
    bool blank = false;
    for (uint32_t i = first; i <= last && i < length && n < kFieldNameChars; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = true;
            continue;
        }
        if (blank && n > 0 && n < kFieldNameChars)
            name[n++] = ' ';
        blank = false;
        if (n < kFieldNameChars)
            name[n++] = c;
    }
    while (n > 0 && name[n - 1] == ' ')
        --n;
    name[n] = 0;
}

void MakeColumnNamesUnique(FieldDescriptor *columns, int32_t count) {
    auto taken = [&](const char *name, int32_t except) {
        for (int32_t j = 0; j < count; ++j)
            if (j != except && lstrcmpiA(columns[j].name, name) == 0)
                return true;
        return false;
    };
    for (int32_t k = 1; k < count; ++k) {
        bool duplicate = false;
        for (int32_t j = 0; j < k && !duplicate; ++j)
            duplicate = lstrcmpiA(columns[j].name, columns[k].name) == 0;
        if (!duplicate)
            continue;
        const std::string base = columns[k].name;
        for (unsigned long counter = 2;; ++counter) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, "_%lu", counter);
            const size_t s = std::strlen(suffix);
            std::string candidate = base.size() < s ? base + suffix : base.substr(0, base.size() - s) + suffix;
            if (candidate.size() > kFieldNameChars)
                candidate.resize(kFieldNameChars);
            if (!taken(candidate.c_str(), k) || counter > 100000) {
                std::memcpy(columns[k].name, candidate.c_str(), candidate.size() + 1);
                break;
            }
        }
    }
}

} // namespace dataobj
