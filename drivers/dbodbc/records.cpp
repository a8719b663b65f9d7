// The record entries: reads in key order and by ID, and changes, each one
// statement with its values bound.
#include <cstring>

#include "dbodbc.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace dbo {

namespace {

// Fills the caller's batch from the browse's open result.
int32_t FillBatch(OdbcTable &t, int32_t *count, uint32_t room, void *buffer) {
    const int32_t wanted = *count;
    *count = 0;
    auto *out = static_cast<uint8_t *>(buffer);
    uint32_t used = 0;
    std::vector<Value> row;
    while (*count < wanted && t.cursorOpen && room - used >= t.head.recordSize) {
        int32_t r = Fetch(t.cursor);
        if (r == 0) {
            t.cursorOpen = false;
            break;
        }
        if (r < 0 || (r = FetchRow(t, t.cursor, &row)) != 0) {
            t.cursorOpen = false;
            return ReadStatus(r);
        }
        ++t.cursorPosition;
        const uint32_t id = t.readOnly ? t.cursorPosition : IdOfRow(t, row);
        RowToBuffer(t, row, id, room - used, out + used);
        used += RecordBufferUsed(out + used);
        t.cursorLast = id;
        ++*count;
    }
    return 0;
}

// Starts the browse's result: every row, or the rows after the key of
// record ID after (0: from the first); backward: in descending key order,
// the rows before it.
int32_t StartBrowse(OdbcTable &t, uint32_t after, bool backward = false) {
    std::string sql = "SELECT " + t.selectList + " FROM " + t.from;
    std::vector<Value> params;
    if (after != 0 && !t.readOnly) {
        if (after > t.keyOfId.size())
            return kDbNoRecord;
        const std::vector<Value> &key = t.keyOfId[after - 1];
        // (k1, k2, ...) > (v1, v2, ...) written out for every server.
        std::string where;
        for (size_t i = 0; i < t.key.size(); ++i) {
            std::string term;
            for (size_t j = 0; j < i; ++j) {
                term += t.columns[static_cast<size_t>(t.key[j])].quoted + " = ? AND ";
                params.push_back(key[j]);
            }
            term += t.columns[static_cast<size_t>(t.key[i])].quoted + (backward ? " < ?" : " > ?");
            params.push_back(key[i]);
            where += (where.empty() ? "(" : " OR (") + term + ")";
        }
        sql += " WHERE " + where;
    }
    if (!t.readOnly) {
        std::string order;
        for (int k : t.key)
            order += (order.empty() ? "" : ", ") + t.columns[static_cast<size_t>(k)].quoted + (backward ? " DESC" : "");
        sql += " ORDER BY " + order;
    } else if (backward) {
        return kDbNotAvailable; // rows without a key have no order to go back in
    }
    FreeStatement(t.cursor);
    t.cursor = nullptr;
    t.cursorOpen = false;
    int32_t r = PrepareOwn(t.login->conn, sql, &t.cursor);
    if (r == 0)
        r = Execute(t.cursor, params);
    if (r != 0)
        return ReadStatus(r);
    t.cursorOpen = true;
    t.cursorBackward = backward;
    t.cursorPosition = 0;
    if (t.readOnly) // positions: the rows before are read past
        for (uint32_t i = 0; i < after; ++i) {
            r = Fetch(t.cursor);
            if (r <= 0) {
                t.cursorOpen = false;
                return r < 0 ? ReadStatus(r) : 0;
            }
            ++t.cursorPosition;
        }
    return 0;
}

} // namespace

// Reads the row of record ID id now; 0, kDbNoRecord, or a read status.
int32_t ReadRow(OdbcTable &t, uint32_t id, std::vector<Value> *row) {
    std::string where;
    std::vector<Value> params;
    if (t.readOnly)
        return kDbNoRecord; // positions name no row for long
    if (int32_t r = KeyWhere(t, id, &where, &params))
        return r;
    Stmt *s = nullptr;
    int32_t r = Prepared(t.login->conn, "SELECT " + t.selectList + " FROM " + t.from + " WHERE " + where, &s);
    if (r == 0)
        r = Execute(s, params);
    if (r == 0)
        r = Fetch(s);
    if (r == 1) {
        r = FetchRow(t, s, row);
        CloseCursor(s);
        return r == 0 ? 0 : ReadStatus(r);
    }
    CloseCursor(s);
    return r == 0 ? kDbNoRecord : ReadStatus(r);
}

namespace {

// A batch of records in key order: from the first (or, backward, the last)
// record, or on from the record whose ID is given. An open cursor that last
// handed out that record goes on where it stands.
int32_t BrowseBatch(TableHandle *table, DrvArg index, const void *lastRecordId, bool backward, int32_t *count,
                    uint32_t room, void *buffer) {
    if (index != 0)
        return kDbNotAvailable;
    OdbcTable &t = TableOf(table);
    const uint32_t last = lastRecordId ? kst::LoadLE32(static_cast<const uint8_t *>(lastRecordId)) : 0;
    if (!(lastRecordId && t.cursor && t.cursorOpen && t.cursorBackward == backward && t.cursorLast == last)) {
        if (int32_t r = StartBrowse(t, last, backward)) {
            *count = 0;
            return r;
        }
    }
    return FillBatch(t, count, room, buffer);
}

} // namespace

int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer) {
    if (!table || !count)
        return kDbSyntax;
    return BrowseBatch(table, index, nullptr, false, count, room, buffer);
}

int32_t ReadNext(TableHandle *table, DrvArg index, const void *, const void *lastRecordId, int32_t *count,
                 uint32_t room, void *buffer) {
    if (!table || !count || !lastRecordId)
        return kDbSyntax;
    return BrowseBatch(table, index, lastRecordId, false, count, room, buffer);
}

int32_t ReadLast(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer) {
    if (!table || !count)
        return kDbSyntax;
    return BrowseBatch(table, index, nullptr, true, count, room, buffer);
}

int32_t ReadPrev(TableHandle *table, DrvArg index, const void *, const void *lastRecordId, int32_t *count,
                 uint32_t room, void *buffer) {
    if (!table || !count || !lastRecordId)
        return kDbSyntax;
    return BrowseBatch(table, index, lastRecordId, true, count, room, buffer);
}

int32_t ReadRecord(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room, void *buffer, int32_t) {
    if (!table || !count || !recordIds)
        return kDbSyntax;
    OdbcTable &t = TableOf(table);
    const int32_t wanted = *count;
    *count = 0;
    auto *out = static_cast<uint8_t *>(buffer);
    uint32_t used = 0;
    for (int32_t i = 0; i < wanted; ++i) {
        const uint32_t id = kst::LoadLE32(static_cast<const uint8_t *>(recordIds) + 4 * i);
        std::vector<Value> row;
        if (int32_t r = ReadRow(t, id, &row))
            return r;
        if (room - used < t.head.recordSize)
            return kDbNotAvailable;
        RowToBuffer(t, row, id, room - used, out + used);
        used += RecordBufferUsed(out + used);
        t.held[id] = std::move(row);
        ++*count;
    }
    return 0;
}

int32_t UnlockRecord(TableHandle *table) {
    if (table)
        TableOf(table).held.clear();
    return 0;
}

int32_t ModifyRecord(TableHandle *table, void *buffer, int32_t) {
    if (!table || !buffer)
        return kDbSyntax;
    OdbcTable &t = TableOf(table);
    if (t.readOnly)
        return kOdbcReadOnly;
    const uint32_t id = kst::LoadLE32(RecordBufferRecordId(buffer, t.head.fieldCount));
    auto held = t.held.find(id);
    std::vector<Value> old;
    if (held != t.held.end()) {
        old = held->second;
    } else if (int32_t r = ReadRow(t, id, &old)) {
        return r; // nothing read for an edit: the row as it is now is the base
    }
    std::vector<Value> row;
    BufferToRow(t, buffer, &row);
    std::string set, check;
    std::vector<Value> setParams, checkParams;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (!t.columns[i].writable || SameValue(row[i], old[i]))
            continue;
        // Text the record shows as it was read is unchanged, even where the
        // code page could not show every character of it: writing the shown
        // form back would lose them.
        if (t.columns[i].type == kFieldText && ToServerText(ShownText(t, i, old[i]).c_str()) == row[i].text)
            continue;
        const std::string &c = t.columns[i].quoted;
        set += (set.empty() ? "" : ", ") + c + " = ?";
        setParams.push_back(row[i]);
        if (old[i].null) {
            check += " AND " + c + " IS NULL";
        } else {
            check += " AND " + c + " = ?";
            checkParams.push_back(old[i]);
        }
    }
    if (set.empty())
        return 0;
    std::string where;
    std::vector<Value> params = setParams;
    if (int32_t r = KeyWhere(t, id, &where, &params))
        return r;
    params.insert(params.end(), checkParams.begin(), checkParams.end());
    Stmt *s = nullptr;
    int32_t r = Prepared(t.login->conn, "UPDATE " + t.from + " SET " + set + " WHERE " + where + check, &s);
    if (r == 0)
        r = Execute(s, params);
    int64_t changed = 0;
    if (r == 0)
        r = RowCount(s, &changed);
    if (r != 0)
        return WriteStatus(r);
    if (changed == 0) {
        // Someone else changed these fields (or removed the row) since they
        // were read: the row is read again for the next edit.
        std::vector<Value> now;
        if (ReadRow(t, id, &now) == 0)
            t.held[id] = std::move(now);
        else
            t.held.erase(id);
        return kOdbcChanged;
    }
    // The row as it is now on the server, as far as this edit knows it.
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].writable)
            old[i] = row[i];
    RekeyId(t, id, old);
    t.held[id] = std::move(old);
    return 0;
}

int32_t InsertRecord(TableHandle *table, void *buffer, int32_t) {
    if (!table || !buffer)
        return kDbSyntax;
    OdbcTable &t = TableOf(table);
    if (t.readOnly)
        return kOdbcReadOnly;
    std::vector<Value> row;
    BufferToRow(t, buffer, &row);
    std::string names, marks;
    std::vector<Value> params;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (!t.columns[i].writable || row[i].null)
            continue;
        names += (names.empty() ? "" : ", ") + t.columns[i].quoted;
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(row[i]);
    }
    bool keyGiven = true;
    for (int k : t.key)
        keyGiven = keyGiven && !row[static_cast<size_t>(k)].null;
    // A key the server makes (serial numbers, defaults) is asked back:
    // PostgreSQL returns it, SQLite names the row it inserted last; another
    // server cannot say which row it was, so the key must be typed there.
    if (!keyGiven && t.login->dialect == Dialect::Generic)
        return kOdbcRefused;
    std::string keys;
    for (int k : t.key)
        keys += (keys.empty() ? "" : ", ") + t.columns[static_cast<size_t>(k)].quoted;
    std::string sql = "INSERT INTO " + t.from;
    sql += names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")";
    const bool returning = !keyGiven && t.login->dialect == Dialect::PostgreSQL;
    if (returning)
        sql += " RETURNING " + keys;
    Stmt *s = nullptr;
    int32_t r = Prepared(t.login->conn, sql, &s);
    if (r == 0)
        r = Execute(s, params);
    if (r != 0)
        return WriteStatus(r);
    if (!keyGiven && !returning) {
        CloseCursor(s);
        r = Prepared(t.login->conn, "SELECT " + keys + " FROM " + t.from + " WHERE rowid = last_insert_rowid()", &s);
        if (r == 0)
            r = Execute(s, {});
        if (r != 0)
            return WriteStatus(r);
    }
    if (!keyGiven) {
        r = Fetch(s);
        for (size_t i = 0; i < t.key.size() && r == 1; ++i) {
            const size_t c = static_cast<size_t>(t.key[i]);
            if (GetColumn(s, static_cast<int>(i), t.columns[c].kind, &row[c]) != 0)
                r = kLinkFailed;
        }
        CloseCursor(s);
        if (r != 1)
            return WriteStatus(r < 0 ? r : kLinkFailed);
    }
    const uint32_t id = IdOfRow(t, row);
    kst::StoreLE32(RecordBufferRecordId(buffer, t.head.fieldCount), id);
    t.held.erase(id);
    return 0;
}

int32_t DeleteRecord(TableHandle *table, int32_t count, const void *recordIds) {
    if (!table || !recordIds)
        return kDbSyntax;
    OdbcTable &t = TableOf(table);
    if (t.readOnly)
        return kOdbcReadOnly;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t id = kst::LoadLE32(static_cast<const uint8_t *>(recordIds) + 4 * i);
        std::string where;
        std::vector<Value> params;
        if (int32_t r = KeyWhere(t, id, &where, &params))
            return r;
        Stmt *s = nullptr;
        int32_t r = Prepared(t.login->conn, "DELETE FROM " + t.from + " WHERE " + where, &s);
        if (r == 0)
            r = Execute(s, params);
        int64_t gone = 0;
        if (r == 0)
            r = RowCount(s, &gone);
        if (r != 0)
            return WriteStatus(r);
        t.held.erase(id);
        if (gone == 0)
            return kDbNoRecord;
    }
    return 0;
}

int32_t RecordCount(TableHandle *table, int32_t *count, int32_t) {
    if (!table || !count)
        return kDbSyntax;
    OdbcTable &t = TableOf(table);
    Stmt *s = nullptr;
    int32_t r = Prepared(t.login->conn, "SELECT COUNT(*) FROM " + t.from, &s);
    if (r == 0)
        r = Execute(s, {});
    if (r == 0)
        r = Fetch(s);
    Value v;
    if (r == 1)
        r = GetColumn(s, 0, ValueKind::Number, &v);
    CloseCursor(s);
    if (r != 0)
        return ReadStatus(r);
    *count = static_cast<int32_t>(v.number);
    return 0;
}

} // namespace dbo
