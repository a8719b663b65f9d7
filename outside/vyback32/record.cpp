// Records: new, fetch by position in a field's order, find by value, lock,
// write, delete, hold and release; field values checked against their types.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "outside/vyback32/store.h"
#include "platform/base/byteio.h"
#include "vyiso32/vyiso32.h"

using namespace vyback;

namespace {

constexpr uint32_t kIdSize = 8;
constexpr int32_t kLockInOtherEdit = 3; // RsLockRecord: another handle holds the record for its edit

// Gives up the record's edit lock (a write, an unlock, a deletion or the
// last release ends it).
// The book may be closed by then: only a book still open is looked at.
void DropLock(MEMREC *record) {
    if (MEMFILE *f = record->lockFile) {
        std::lock_guard<std::recursive_mutex> hold(Global().lock);
        const std::vector<MEMFILE *> &open = Global().open;
        if (std::find(open.begin(), open.end(), f) != open.end())
            for (auto it = f->editLocks.begin(); it != f->editLocks.end(); ++it)
                if (it->second == record) {
                    f->editLocks.erase(it);
                    break;
                }
    }
    record->lockFile = nullptr;
    record->locked = false;
}

MEMREC *Make(MEMTABLE *table, int64_t id) {
    auto *r = new MEMREC;
    r->table = table;
    r->id = id;
    r->idBytes.assign(kIdSize, 0);
    kst::StoreLE64(r->idBytes.data(), static_cast<uint64_t>(id));
    return r;
}

} // namespace

// Reads a stored record's values; each is checked against its field.
MEMREC *vyback::LoadRecord(MEMTABLE *table, int64_t id) {
    sqlite3 *db = table->file->db;
    sqlite3_stmt *st = Statement(table->file, "SELECT field, value FROM rs_values WHERE record_id = ?");
    if (!st)
        return RS_FAILED_RECORD;
    sqlite3_bind_int64(st, 1, id);
    MEMREC *r = Make(table, id);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        int64_t field = sqlite3_column_int64(st, 0);
        const uint8_t *data = static_cast<const uint8_t *>(sqlite3_column_blob(st, 1));
        int size = sqlite3_column_bytes(st, 1);
        auto def = table->fields.find(static_cast<uint32_t>(field));
        if (field <= 0 || def == table->fields.end() || sqlite3_column_type(st, 1) != SQLITE_BLOB || size <= 0 ||
            !ValueFits(def->second.type, data, static_cast<size_t>(size))) {
            sqlite3_reset(st);
            delete r;
            PlReportError(RS_ERROR_BAD_VALUE);
            return RS_FAILED_RECORD;
        }
        // The rows come in the order of their field numbers (the table's
        // key), so each value goes at the end of the map.
        r->values.emplace_hint(r->values.end(), static_cast<uint32_t>(field), std::vector<uint8_t>(data, data + size));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        delete r;
        return Fail(db, rc), RS_FAILED_RECORD;
    }
    return r;
}

namespace {

MEMREC *Load(MEMTABLE *table, int64_t id) { return LoadRecord(table, id); }

bool Writable(MEMREC *r) {
    if (!r || r == RS_FAILED_RECORD || r->refs <= 0)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), false;
    return CanChange(r->table->file, kLevelAddEntries);
}

bool Step(sqlite3 *db, sqlite3_stmt *st) {
    int rc = sqlite3_step(st);
    return rc == SQLITE_DONE || Fail(db, rc);
}

// Runs one kept statement without results.
bool Run(MEMFILE *f, const char *sql) {
    sqlite3_stmt *st = Statement(f, sql);
    if (!st)
        return false;
    bool ok = Step(f->db, st);
    sqlite3_reset(st);
    return ok;
}

// Deletes what a new record's failed write left: its values and its row.
void RemoveRows(MEMFILE *f, int64_t id) {
    for (const char *sql : {"DELETE FROM rs_values WHERE record_id = ?", "DELETE FROM rs_records WHERE id = ?"}) {
        if (sqlite3_stmt *st = Statement(f, sql)) {
            sqlite3_bind_int64(st, 1, id);
            Step(f->db, st);
            sqlite3_reset(st);
        }
    }
}

// The statement that inserts n values of one record (parameter 1 its id,
// then each value's field and bytes), for 1 <= n <= kValuesPerInsert.
// OR FAIL: a refused row ends the statement without a statement journal
// of its own (which ABORT needs as soon as a statement writes several
// rows); what it left is undone by the write's own recovery.
constexpr size_t kValuesPerInsert = 16;
const char *ValuesInsertSql(size_t n) {
    static const std::array<std::string, kValuesPerInsert + 1> kSql = [] {
        std::array<std::string, kValuesPerInsert + 1> sql;
        for (size_t k = 1; k <= kValuesPerInsert; ++k) {
            sql[k] = sql[k - 1].empty() ? "INSERT OR FAIL INTO rs_values VALUES" : sql[k - 1] + ",";
            sql[k] += "(?1, ?" + std::to_string(2 * k) + ", ?" + std::to_string(2 * k + 1) + ")";
        }
        return sql;
    }();
    return kSql[n].c_str();
}

// Inserts a record's values in the order of their fields, several rows a
// statement: one statement keeps its cursors where the last row went, so
// the rows of a new record (the last of the table's key) are appended
// without a descent each, and a record costs fewer statement runs.
bool InsertValues(MEMFILE *f, const MEMREC *record) {
    auto it = record->values.begin();
    for (size_t left = record->values.size(); left > 0;) {
        const size_t n = std::min(left, kValuesPerInsert);
        sqlite3_stmt *st = Statement(f, ValuesInsertSql(n));
        if (!st)
            return false;
        sqlite3_bind_int64(st, 1, record->id);
        for (size_t k = 1; k <= n; ++k, ++it) {
            sqlite3_bind_int64(st, static_cast<int>(2 * k), it->first);
            sqlite3_bind_blob(st, static_cast<int>(2 * k + 1), it->second.data(), static_cast<int>(it->second.size()),
                              SQLITE_STATIC);
        }
        const bool ok = Step(f->db, st);
        sqlite3_reset(st);
        if (!ok)
            return false;
        left -= n;
    }
    return true;
}

} // namespace

MEMREC *RsNewRecord(MEMTABLE *table) {
    if (!table)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table"), nullptr;
    if (!CanChange(table->file, kLevelAddEntries))
        return nullptr;
    MEMREC *r = Make(table, 0);
    r->locked = true; // a new record is being written
    return r;
}

MEMREC *RsDuplicateRecord(MEMREC *record, MEMTABLE *target, uint32_t) {
    if (!record || record == RS_FAILED_RECORD || record->refs <= 0 || !target)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), nullptr;
    MEMREC *copy = RsNewRecord(target);
    if (!copy || copy == RS_FAILED_RECORD)
        return copy;
    // Only the values whose field the target defines with the same type.
    for (const auto &[field, value] : record->values) {
        auto to = target->fields.find(field);
        auto from = record->table->fields.find(field);
        if (to != target->fields.end() && from != record->table->fields.end() && to->second.type == from->second.type)
            copy->values[field] = value;
    }
    copy->changed = !copy->values.empty();
    return copy;
}

MEMREC *RsFetchRecord(MEMTABLE *table, uint32_t orderField, int32_t position) {
    if (!table || position < RS_FETCH_NEXT)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "position"), RS_FAILED_RECORD;
    int32_t at = position == RS_FETCH_FIRST ? 0 : position == RS_FETCH_NEXT ? table->cursor + 1 : position;
    if (position == RS_FETCH_NEXT && orderField != table->cursorOrder)
        at = 0;
    MEMFILE *f = table->file;
    sqlite3 *db = f->db;
    // The order of a field's stored bytes, records without a value first,
    // ties by id. A walk goes on stepping one statement while nothing has
    // changed since; otherwise it starts again at the position.
    bool resume = position == RS_FETCH_NEXT && table->walk && table->walkGeneration == f->generation &&
                  orderField == table->cursorOrder && at == table->cursor + 1;
    int rc = SQLITE_ROW;
    if (!resume) {
        if (!table->walk) {
            // The filter in force leaves out the records that do not pass.
            // (Parameter 3 is not used: the filter's are numbered from 4.)
            std::string sql = "SELECT r.id FROM rs_records r LEFT JOIN rs_values v ON v.record_id = r.id"
                              " AND v.field = ?1 WHERE r.table_id = ?2" +
                              FilterSql(table, 4) + " ORDER BY v.value, r.id";
            if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &table->walk, nullptr) != SQLITE_OK)
                return Fail(db, sqlite3_errcode(db)), RS_FAILED_RECORD;
        }
        sqlite3_reset(table->walk);
        sqlite3_bind_int64(table->walk, 1, orderField);
        sqlite3_bind_int64(table->walk, 2, table->id);
        if (!BindFilter(table->walk, table, 4))
            return RS_FAILED_RECORD;
        table->walkGeneration = f->generation;
        // The records before the position are stepped over here: a LIMIT or
        // OFFSET in the statement makes SQLite order the rows through a
        // temporary B-tree instead of its sorter, a third slower.
        for (int32_t skip = 0; skip < at && rc == SQLITE_ROW; ++skip)
            rc = sqlite3_step(table->walk);
    }
    if (rc == SQLITE_ROW)
        rc = sqlite3_step(table->walk);
    int64_t id = rc == SQLITE_ROW ? sqlite3_column_int64(table->walk, 0) : 0;
    if (rc != SQLITE_ROW)
        sqlite3_reset(table->walk);
    if (rc == SQLITE_DONE)
        return nullptr;
    if (rc != SQLITE_ROW)
        return Fail(db, rc), RS_FAILED_RECORD;
    table->cursor = at;
    table->cursorOrder = orderField;
    MEMREC *r = Load(table, id);
    if (r && r != RS_FAILED_RECORD)
        r->orderField = orderField;
    return r;
}

MEMREC *RsFindRecord(MEMTABLE *table, uint32_t field, const void *value, uint32_t size) {
    if (!table || !value)
        return PlReportError(RS_ERROR_FAILED), RS_FAILED_RECORD;
    sqlite3 *db = table->file->db;
    if (field == 0) { // by the 8-byte id
        if (size != kIdSize)
            return PlReportError(RS_ERROR_BAD_ARGUMENT, "id"), RS_FAILED_RECORD;
        auto id = static_cast<int64_t>(kst::LoadLE64(static_cast<const uint8_t *>(value)));
        sqlite3_stmt *st = Statement(table->file, "SELECT 1 FROM rs_records WHERE id = ? AND table_id = ?");
        if (!st)
            return RS_FAILED_RECORD;
        sqlite3_bind_int64(st, 1, id);
        sqlite3_bind_int64(st, 2, table->id);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc == SQLITE_DONE)
            return nullptr;
        if (rc != SQLITE_ROW)
            return Fail(db, rc), RS_FAILED_RECORD;
        return Load(table, id);
    }
    // The value index finds the candidates; the lowest id wins. (An ORDER BY
    // on the id would lead the planner to walk every record instead.)
    sqlite3_stmt *st = Statement(table->file, "SELECT min(v.record_id) FROM rs_values v JOIN rs_records r"
                                              " ON r.id = v.record_id WHERE v.field = ? AND v.value = ?"
                                              " AND r.table_id = ?");
    if (!st)
        return RS_FAILED_RECORD;
    sqlite3_bind_int64(st, 1, field);
    sqlite3_bind_blob(st, 2, value, static_cast<int>(size), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 3, table->id);
    int rc = sqlite3_step(st);
    int64_t id = rc == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER ? sqlite3_column_int64(st, 0) : 0;
    if (rc == SQLITE_ROW && id == 0)
        rc = SQLITE_DONE; // no record holds the value
    sqlite3_reset(st);
    if (rc == SQLITE_DONE)
        return nullptr;
    if (rc != SQLITE_ROW)
        return Fail(db, rc), RS_FAILED_RECORD;
    return Load(table, id);
}

int32_t RsGetRecordPosition(MEMREC *record, uint32_t orderField) {
    if (!record || record == RS_FAILED_RECORD || !record->id)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), 0;
    MEMFILE *f = record->table->file;
    // The records before it in the walk's order: no value first, then by
    // the value's bytes, ties by id.
    std::string sql =
        "SELECT count(*) FROM rs_records r LEFT JOIN rs_values v ON v.record_id = r.id AND v.field = ?1"
        " WHERE r.table_id = ?2 AND CASE WHEN (SELECT value FROM rs_values WHERE record_id = ?3 AND field = ?1)"
        " IS NULL THEN v.value IS NULL AND r.id < ?3 ELSE v.value IS NULL OR v.value <"
        " (SELECT value FROM rs_values WHERE record_id = ?3 AND field = ?1) OR (v.value ="
        " (SELECT value FROM rs_values WHERE record_id = ?3 AND field = ?1) AND r.id < ?3) END" +
        FilterSql(record->table, 4);
    sqlite3_stmt *st = Statement(f, sql.c_str());
    if (!st)
        return 0;
    sqlite3_bind_int64(st, 1, orderField);
    sqlite3_bind_int64(st, 2, record->table->id);
    sqlite3_bind_int64(st, 3, record->id);
    if (!BindFilter(st, record->table, 4))
        return 0;
    int rc = sqlite3_step(st);
    int64_t before = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        return Fail(f->db, rc), 0;
    if (before >= INT32_MAX)
        return PlReportError(RS_ERROR_FAILED), 0;
    return static_cast<int32_t>(before + 1);
}

int32_t RsCountRecords(MEMTABLE *table) {
    if (!table)
        return PlReportError(RS_ERROR_FAILED), -1;
    sqlite3_stmt *st = nullptr;
    sqlite3 *db = table->file->db;
    std::string sql = "SELECT count(*) FROM rs_records r WHERE r.table_id = ?1" + FilterSql(table, 2);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return Fail(db, sqlite3_errcode(db)), -1;
    sqlite3_bind_int64(st, 1, table->id);
    if (!BindFilter(st, table, 2)) {
        sqlite3_finalize(st);
        return -1;
    }
    int32_t n = sqlite3_step(st) == SQLITE_ROW ? static_cast<int32_t>(sqlite3_column_int64(st, 0)) : -1;
    sqlite3_finalize(st);
    return n;
}

int32_t RsLockRecord(MEMREC *record) {
    if (!Writable(record))
        return 0;
    if (record->id) {
        MEMFILE *f = record->table->file;
        MEMREC *&holder = f->editLocks[record->id];
        if (holder && holder != record)
            return kLockInOtherEdit;
        holder = record;
        record->lockFile = f;
    }
    record->locked = true;
    return 1;
}

BOOL RsUnlockRecord(MEMREC *record) {
    if (!record || !record->locked)
        return PlReportError(RS_ERROR_FAILED);
    if (record->id) { // a stored record gets its stored values back
        MEMREC *fresh = Load(record->table, record->id);
        if (fresh == RS_FAILED_RECORD)
            return FALSE;
        record->values = std::move(fresh->values);
        delete fresh;
    }
    record->changed = false;
    DropLock(record);
    return TRUE;
}

BOOL RsWriteRecord(MEMREC *record) {
    if (!Writable(record))
        return FALSE;
    if (!record->locked)
        return PlReportError(RS_ERROR_FAILED);
    MEMFILE *f = record->table->file;
    sqlite3 *db = f->db;
    bool ok = true, wasNew = record->id == 0;
    // Every row a new record writes carries its new id, so a write that
    // fails part way is undone by deleting those rows. A savepoint would
    // copy each page the record touches into the statement journal first,
    // which made writing many records in one update six times slower.
    // Rewriting a stored record, or bringing back the links a deleted one
    // kept, still takes the savepoint.
    const bool guarded = !wasNew || !record->keptLinks.empty();
    if (guarded && !Run(f, "SAVEPOINT rs_write"))
        return FALSE;
    ++f->generation;
    sqlite3_stmt *st = nullptr;
    if (wasNew) {
        // A deleted record written again (an undo) takes its old id back
        // when it is still free, so that what named it finds it again.
        ok = (st = Statement(f, "INSERT INTO rs_records(id, table_id) VALUES(CASE WHEN ?2 <> 0 AND NOT EXISTS"
                                " (SELECT 1 FROM rs_records WHERE id = ?2) THEN ?2 END, ?1)")) != nullptr;
        if (ok) {
            sqlite3_bind_int64(st, 1, record->table->id);
            sqlite3_bind_int64(st, 2, record->formerId);
            ok = Step(db, st);
            sqlite3_reset(st);
        }
        if (ok) {
            record->id = sqlite3_last_insert_rowid(db);
            kst::StoreLE64(record->idBytes.data(), static_cast<uint64_t>(record->id));
        }
    } else {
        ok = (st = Statement(f, "DELETE FROM rs_values WHERE record_id = ?")) != nullptr;
        if (ok) {
            sqlite3_bind_int64(st, 1, record->id);
            ok = Step(db, st);
            sqlite3_reset(st);
        }
    }
    if (ok && wasNew)
        ok = RestoreKeptLinks(f, record->id, record->keptLinks);
    if (ok)
        ok = InsertValues(f, record);
    if (!ok) {
        if (guarded)
            sqlite3_exec(db, "ROLLBACK TO rs_write; RELEASE rs_write", nullptr, nullptr, nullptr);
        else if (record->id)
            RemoveRows(f, record->id);
        if (wasNew) { // the id given went with the rollback
            record->id = 0;
            kst::StoreLE64(record->idBytes.data(), 0);
        }
        if (!PlIsErrorPending())
            PlReportError(RS_ERROR_FAILED);
        return FALSE;
    }
    if (guarded && !Run(f, "RELEASE rs_write"))
        return FALSE;
    if (wasNew)
        record->keptLinks.clear();
    f->changed = true;
    record->changed = false;
    DropLock(record);
    NotifyChange(record->table);
    return TRUE;
}

BOOL RsDeleteRecord(MEMREC *record) {
    if (!Writable(record))
        return FALSE;
    if (!record->id)
        return TRUE;
    sqlite3 *db = record->table->file->db;
    ++record->table->file->generation;
    std::string sql = "DELETE FROM rs_values WHERE record_id = " + std::to_string(record->id) +
                      "; DELETE FROM rs_storage WHERE record_id = " + std::to_string(record->id) +
                      "; DELETE FROM rs_records WHERE id = " + std::to_string(record->id) + ";";
    // The record's links go in the same savepoint; those to other books and
    // its attached files are kept for a write that brings it back (an undo).
    std::vector<KeptLink> kept;
    if (!KeepLinksOf(record->table->file, record->id, &kept))
        return FALSE;
    if (!Exec(record->table->file, ("SAVEPOINT rs_delete; " + sql).c_str()) ||
        !DeleteLinksOf(record->table->file, record->id) || !Exec(record->table->file, "RELEASE rs_delete")) {
        sqlite3_exec(db, "ROLLBACK TO rs_delete; RELEASE rs_delete", nullptr, nullptr, nullptr);
        return FALSE;
    }
    record->table->file->changed = true;
    DropLock(record);
    // The handle now stands for a new record that may be written again.
    record->formerId = record->id;
    record->keptLinks = std::move(kept);
    record->id = 0;
    kst::StoreLE64(record->idBytes.data(), 0);
    record->locked = true;
    NotifyChange(record->table);
    return TRUE;
}

BOOL RsAddRecordRef(MEMREC *record) {
    if (!record || record->refs <= 0)
        return PlReportError(RS_ERROR_FAILED);
    ++record->refs;
    return TRUE;
}

BOOL RsReleaseRecord(MEMREC *record, uint32_t) {
    if (!record || record == RS_FAILED_RECORD || record->refs <= 0)
        return PlReportError(RS_ERROR_FAILED);
    if (--record->refs == 0) {
        if (record->storage) // a storage left open is closed without its changes
            RsCloseRecordStorage(record, FALSE);
        DropLock(record);
        MEMFILE *far = record->linkFile;
        delete record;
        if (far && --far->linkRecords == 0)
            RsCloseFile(far);
    }
    return TRUE;
}

MEMTABLE *RsGetRecordTable(MEMREC *record) { return record ? record->table : nullptr; }
BOOL RsIsRecordStored(MEMREC *record) { return record && record->id != 0; }

const void *RsGetField(MEMREC *record, uint32_t field) {
    if (!record)
        return PlReportError(RS_ERROR_FAILED), nullptr;
    if (field == 0)
        return record->id ? record->idBytes.data() : nullptr;
    auto it = record->values.find(field);
    return it == record->values.end() ? nullptr : it->second.data();
}

int32_t RsGetFieldSize(MEMREC *record, uint32_t field) {
    if (!record)
        return PlReportError(RS_ERROR_FAILED), -1;
    if (field == 0)
        return record->id ? static_cast<int32_t>(kIdSize) : 0;
    auto it = record->values.find(field);
    return it == record->values.end() ? 0 : static_cast<int32_t>(it->second.size());
}

LPCSTR RsGetListItem(MEMREC *record, uint32_t field, uint32_t item) {
    if (!record)
        return PlReportError(RS_ERROR_FAILED), nullptr;
    auto it = field ? record->values.find(field) : record->values.end();
    if (it == record->values.end())
        return nullptr;
    const auto *bytes = reinterpret_cast<const char *>(it->second.data());
    size_t size = it->second.size(), at = 0;
    // Items end at their zero byte; an empty item or the value's end ends
    // the list, and an item without its zero is not one.
    for (uint32_t k = 0; at < size && bytes[at]; ++k) {
        size_t length = strnlen(bytes + at, size - at);
        if (at + length == size)
            return nullptr;
        if (k == item)
            return bytes + at;
        at += length + 1;
    }
    return nullptr;
}

BOOL RsSetField(MEMREC *record, uint32_t field, const void *value, int32_t size) {
    if (!record || !record->locked || field == 0)
        return PlReportError(RS_ERROR_FAILED);
    auto def = record->table->fields.find(field);
    if (def == record->table->fields.end())
        return PlReportError(RS_ERROR_FAILED);
    if (!value) { // no value
        record->changed = record->values.erase(field) != 0 || record->changed;
        return TRUE;
    }
    size_t n = size == -1 ? strlen(static_cast<const char *>(value)) + 1 : static_cast<size_t>(size);
    uint32_t fixed = FixedSize(def->second.type);
    if (size == 1 && fixed > 1 && !(def->second.type & RS_FIELD_LIST)) // one value of the field's type
        n = fixed;
    if (size < -1 || n == 0)
        return PlReportError(RS_ERROR_FAILED);
    const uint8_t *bytes = static_cast<const uint8_t *>(value);
    if (!ValueFits(def->second.type, bytes, n))
        return PlReportError(RS_ERROR_BAD_VALUE);
    std::vector<uint8_t> &stored = record->values[field];
    if (stored.size() != n || !std::equal(bytes, bytes + n, stored.begin())) {
        stored.assign(bytes, bytes + n);
        record->changed = true;
    }
    return TRUE;
}

BOOL RsIsRecordChanged(MEMREC *record) { return record && record != RS_FAILED_RECORD && record->changed; }
BOOL RsIsDeletedElsewhere(MEMREC *) { return FALSE; }
BOOL RsIsChangedElsewhere(MEMREC *) { return FALSE; }
BOOL RsIsRecordLocked(MEMREC *record) { return record && record != RS_FAILED_RECORD && record->id && record->locked; }

int32_t RsCompareIds(MEMREC *a, MEMREC *b) {
    if (!a || !b)
        return 1;
    return a->id == b->id ? 0 : a->id < b->id ? -1 : 1;
}

uint32_t RsGetRecordAccess(MEMREC *record) {
    return record && record != RS_FAILED_RECORD ? record->table->file->level : 0;
}

MEMREC *RsGetRecordBefore(MEMREC *record) {
    if (!record || record == RS_FAILED_RECORD || record->refs <= 0 || !record->id)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), nullptr;
    MEMREC *copy = Load(record->table, record->id);
    if (copy == RS_FAILED_RECORD)
        return nullptr;
    record->before = copy->values;
    record->hasBefore = true;
    return copy;
}

BOOL RsRestoreRecord(MEMREC *record) {
    if (!record || record == RS_FAILED_RECORD || record->refs <= 0 || !record->hasBefore)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record");
    if (record->values != record->before) {
        record->values = record->before;
        record->changed = true;
    }
    return TRUE;
}

BOOL RsAdoptRestoredRecord(MEMREC *record) { return record && record != RS_FAILED_RECORD && record->id != 0; }

int32_t RsGetRecordNumber(MEMREC *record) {
    if (!record || record == RS_FAILED_RECORD || !record->id)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), 0;
    MEMFILE *f = record->table->file;
    sqlite3_stmt *st = Statement(f, "SELECT count(*) FROM rs_records WHERE table_id = ? AND id <= ?");
    if (!st)
        return 0;
    sqlite3_bind_int64(st, 1, record->table->id);
    sqlite3_bind_int64(st, 2, record->id);
    int rc = sqlite3_step(st);
    int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        return Fail(f->db, rc), 0;
    if (n <= 0 || n > INT32_MAX)
        return PlReportError(RS_ERROR_FAILED), 0;
    return static_cast<int32_t>(n);
}

MEMREC *RsFetchRecordByNumber(MEMTABLE *table, int32_t number) {
    if (!table || table == RS_FAILED_TABLE || number < 1)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "number"), RS_FAILED_RECORD;
    MEMFILE *f = table->file;
    // Every record counts, as for the record's number: no filter applies.
    sqlite3_stmt *st = Statement(f, "SELECT id FROM rs_records WHERE table_id = ? ORDER BY id LIMIT 1 OFFSET ?");
    if (!st)
        return RS_FAILED_RECORD;
    sqlite3_bind_int64(st, 1, table->id);
    sqlite3_bind_int64(st, 2, int64_t{number} - 1);
    int rc = sqlite3_step(st);
    int64_t id = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    if (rc == SQLITE_DONE)
        return nullptr;
    if (rc != SQLITE_ROW)
        return Fail(f->db, rc), RS_FAILED_RECORD;
    return Load(table, id);
}

uint32_t RsGetRecordOrderField(MEMREC *record) { return record && record != RS_FAILED_RECORD ? record->orderField : 0; }
