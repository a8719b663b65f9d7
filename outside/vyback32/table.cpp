// Tables: create, open, close, field definitions and types, access, and the
// change callbacks of other handles of a table.
#include <cstring>
#include <strings.h>
#include <string>

#include "outside/vyback32/store.h"
#include "vyiso32/vyiso32.h"

namespace vyback {

uint32_t FixedSize(uint32_t type) {
    switch (type & 0xff) {
    case RS_FIELD_BYTE:
        return 1;
    case RS_FIELD_WORD:
        return 2;
    case RS_FIELD_DWORD:
    case RS_FIELD_BOOL:
    case RS_FIELD_COLOUR:
        return 4;
    case RS_FIELD_DATETIME:
    case RS_FIELD_ID:
        return 8;
    default:
        return 0;
    }
}

bool TypeSound(uint64_t type) {
    return (type & 0xff) != 0 && (type & ~static_cast<uint64_t>(0xff | RS_FIELD_LIST | RS_FIELD_ORDERED_KEY)) == 0;
}

bool ValueFits(uint32_t type, const uint8_t *data, size_t size) {
    uint32_t fixed = FixedSize(type);
    if (type & RS_FIELD_LIST) // values of a fixed size one after the other, or zero-ended items
        return fixed ? size % fixed == 0 : size == 0 || data[size - 1] == 0;
    if ((type & 0xff) == RS_FIELD_TEXT)
        return size > 0 && memchr(data, 0, size) == data + size - 1;
    return fixed == 0 || size == fixed;
}

bool LoadFields(MEMTABLE *t) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(t->file->db, "SELECT number, name, type, count FROM rs_fields WHERE table_id = ?", -1, &st,
                           nullptr) != SQLITE_OK)
        return Fail(t->file->db, sqlite3_errcode(t->file->db));
    sqlite3_bind_int64(st, 1, t->id);
    t->fields.clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char *name = sqlite3_column_text(st, 1);
        int64_t number = sqlite3_column_int64(st, 0), type = sqlite3_column_int64(st, 2),
                count = sqlite3_column_int64(st, 3);
        if (number <= 0 || number > UINT16_MAX || type < 0 || !TypeSound(static_cast<uint64_t>(type)) || !name ||
            count < 0 || count > UINT16_MAX) {
            sqlite3_finalize(st);
            PlReportError(RS_ERROR_NOT_A_BOOK, 0u);
            return false;
        }
        t->fields[static_cast<uint32_t>(number)] =
            FieldInfo{reinterpret_cast<const char *>(name), static_cast<uint32_t>(type), static_cast<uint32_t>(count)};
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || Fail(t->file->db, rc);
}

void NotifyChange(MEMTABLE *table) {
    MEMFILE *f = table->file;
    std::vector<MEMTABLE *> others;
    for (auto &t : f->tables)
        if (t.get() != table && t->id == table->id && t->callback)
            others.push_back(t.get());
    for (MEMTABLE *t : others) {
        // A callback may close tables: call only handles still open.
        bool open = false;
        for (auto &k : f->tables)
            open = open || k.get() == t;
        if (open && t->callback)
            t->callback(t->callbackWindow, t);
    }
}

} // namespace vyback

using namespace vyback;

BOOL RsCreateTable(MEMFILE *file, LPCSTR name, uint32_t type) {
    if (!name || !*name)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table");
    if (!CanChange(file, kLevelCustomise))
        return FALSE;
    return RunChange(file, "INSERT INTO rs_tables(name, type) VALUES(?, ?)", name, type) ? TRUE : FALSE;
}

MEMTABLE *RsOpenTable(MEMFILE *file, LPCSTR name) {
    if (!file || !name)
        return PlReportError(RS_ERROR_FAILED), RS_FAILED_TABLE;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(file->db, "SELECT id, type FROM rs_tables WHERE name = ?", -1, &st, nullptr) != SQLITE_OK)
        return Fail(file->db, sqlite3_errcode(file->db)), RS_FAILED_TABLE;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    int64_t id = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    auto type = static_cast<uint32_t>(rc == SQLITE_ROW ? sqlite3_column_int64(st, 1) : 0);
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE)
        return OpenIncluded(file, name);
    if (rc != SQLITE_ROW)
        return Fail(file->db, rc), RS_FAILED_TABLE;
    auto t = std::make_unique<MEMTABLE>();
    t->file = file;
    t->id = id;
    t->type = type;
    t->name = name;
    if (!LoadFields(t.get()))
        return RS_FAILED_TABLE;
    file->tables.push_back(std::move(t));
    return file->tables.back().get();
}

BOOL RsCloseTable(MEMTABLE *table, uint32_t) {
    if (!table)
        return PlReportError(RS_ERROR_FAILED);
    auto &list = table->file->tables;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == table) {
            list.erase(it);
            return TRUE;
        }
    }
    return PlReportError(RS_ERROR_FAILED);
}

int32_t RsDefineFields(MEMTABLE *table, const FIELDDEF *defs, uint32_t count) {
    if (!table || (!defs && count))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "fields"), -1;
    if (!CanChange(table->file, kLevelCustomise))
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        const FIELDDEF &d = defs[i];
        if (d.number == 0 || d.number > UINT16_MAX || !d.name || !TypeSound(d.type))
            return PlReportError(RS_ERROR_BAD_ARGUMENT, "fields"), -1;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(table->file->db, "INSERT OR REPLACE INTO rs_fields VALUES(?, ?, ?, ?, ?)", -1, &st,
                           nullptr) != SQLITE_OK)
        return Fail(table->file->db, sqlite3_errcode(table->file->db)), -1;
    for (uint32_t i = 0; i < count; ++i) {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, table->id);
        sqlite3_bind_int64(st, 2, defs[i].number);
        sqlite3_bind_text(st, 3, defs[i].name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 4, defs[i].type);
        sqlite3_bind_int64(st, 5, defs[i].count);
        int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(st);
            return Fail(table->file->db, rc), -1;
        }
    }
    sqlite3_finalize(st);
    table->file->changed = true;
    if (!LoadFields(table))
        return -1;
    return static_cast<int32_t>(count);
}

int32_t RsGetFieldType(MEMTABLE *table, uint32_t field) {
    if (!table)
        return -1;
    if (field == 0)
        return 0;
    auto it = table->fields.find(field);
    return it == table->fields.end() ? -1 : static_cast<int32_t>(it->second.type);
}

MEMFILE *RsGetTableFile(MEMTABLE *table) { return table ? table->file : nullptr; }

uint32_t RsGetTableAccess(MEMTABLE *table) { return table ? table->file->level : 0; }

uint32_t RsGetTableType(MEMTABLE *table) { return table && table != RS_FAILED_TABLE ? table->type : 0; }

int32_t RsSetTableChangeCallback(MEMTABLE *table, HWND window, RSCHANGECALLBACK callback) {
    if (!table)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table"), -1;
    table->callback = callback;
    table->callbackWindow = window;
    return 1;
}

int32_t RsGetTableName(MEMTABLE *table, LPSTR buffer, uint32_t size) {
    if (!table || table == RS_FAILED_TABLE || !buffer)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table"), -1;
    if (table->name.size() >= size)
        return PlReportError(PL_ERROR_TOO_LONG, size), -1;
    memcpy(buffer, table->name.c_str(), table->name.size() + 1);
    return static_cast<int32_t>(table->name.size());
}

BOOL RsDeleteTable(MEMTABLE *table) {
    if (!table || table == RS_FAILED_TABLE)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table");
    // An included table stays in its book: only the include goes.
    if (table->includedBy)
        return RemoveInclude(table) ? TRUE : FALSE;
    MEMFILE *f = table->file;
    if (!CanChange(f, kLevelCustomise))
        return FALSE;
    std::string id = std::to_string(table->id);
    std::string records = "(SELECT id FROM rs_records WHERE table_id = " + id + ")";
    std::string sql =
        "SAVEPOINT rs_drop; DELETE FROM rs_attach WHERE link_id IN (SELECT id FROM rs_links WHERE a IN " + records +
        " OR b IN " + records + "); DELETE FROM rs_links WHERE a IN " + records + " OR b IN " + records +
        "; DELETE FROM rs_values WHERE record_id IN " + records + "; DELETE FROM rs_storage WHERE record_id IN " +
        records + "; DELETE FROM rs_records WHERE table_id = " + id + "; DELETE FROM rs_fields WHERE table_id = " + id +
        "; DELETE FROM rs_tables WHERE id = " + id + "; RELEASE rs_drop;";
    ++f->generation;
    if (!Exec(f, sql.c_str())) {
        sqlite3_exec(f->db, "ROLLBACK TO rs_drop; RELEASE rs_drop", nullptr, nullptr, nullptr);
        return FALSE;
    }
    f->changed = true;
    table->fields.clear();
    return TRUE;
}

MEMTABLE *vyback::TableById(MEMFILE *file, int64_t id) {
    for (auto &t : file->tables)
        if (t->id == id)
            return t.get();
    sqlite3_stmt *st = Statement(file, "SELECT name FROM rs_tables WHERE id = ?");
    if (!st)
        return nullptr;
    sqlite3_bind_int64(st, 1, id);
    int rc = sqlite3_step(st);
    std::string name = rc == SQLITE_ROW ? reinterpret_cast<const char *>(sqlite3_column_text(st, 0)) : "";
    sqlite3_reset(st);
    if (rc != SQLITE_ROW) {
        if (rc == SQLITE_DONE)
            PlReportError(RS_ERROR_DAMAGED);
        else
            Fail(file->db, rc);
        return nullptr;
    }
    MEMTABLE *t = RsOpenTable(file, name.c_str());
    return t == RS_FAILED_TABLE ? nullptr : t;
}

uint32_t RsFindField(MEMTABLE *table, LPCSTR name) {
    if (table && table != RS_FAILED_TABLE && name)
        for (const auto &[number, info] : table->fields)
            if (strcasecmp(info.name.c_str(), name) == 0)
                return number;
    PlReportError(RS_ERROR_BAD_ARGUMENT, name ? name : "field");
    return 0;
}

int32_t RsGetFieldName(MEMTABLE *table, uint32_t field, LPSTR buffer, uint32_t size) {
    if (!table || table == RS_FAILED_TABLE || !buffer || !size)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table"), 0;
    buffer[0] = '\0';
    if (table->fields.empty() || field > table->fields.rbegin()->first)
        return 0;
    auto it = table->fields.find(field);
    if (it == table->fields.end())
        return 1;
    if (it->second.name.size() >= size)
        return PlReportError(PL_ERROR_TOO_LONG, size), 0;
    memcpy(buffer, it->second.name.c_str(), it->second.name.size() + 1);
    return 1;
}

BOOL RsIsFieldHidden(MEMTABLE *table, uint32_t field) {
    const int32_t type = RsGetFieldType(table, field);
    if (type < 0)
        return FALSE;
    const int32_t kind = type & 0xff;
    return field == 0 || kind == RS_FIELD_BITMAP || kind == RS_FIELD_METAFILE || kind == RS_FIELD_ID;
}
