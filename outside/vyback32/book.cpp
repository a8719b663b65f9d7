// Books and tables: create, open (held exclusively), flush, abandon, close,
// update batches; tables and their field definitions.
#include <cstring>
#include <string>

#include "outside/vyback32/store.h"
#include "platform/base/error.h"
#include "platform/kernel/path.h"
#include "vyiso32/vyiso32.h"

namespace vyback {
namespace {

constexpr char kSchema[] = "CREATE TABLE rs_info(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                           "CREATE TABLE rs_tables(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                           " type INTEGER NOT NULL);"
                           "CREATE TABLE rs_fields(table_id INTEGER NOT NULL, number INTEGER NOT NULL,"
                           " name TEXT NOT NULL, type INTEGER NOT NULL, count INTEGER NOT NULL,"
                           " PRIMARY KEY(table_id, number));"
                           "CREATE TABLE rs_records(id INTEGER PRIMARY KEY, table_id INTEGER NOT NULL);"
                           "CREATE INDEX rs_records_table ON rs_records(table_id);"
                           "CREATE TABLE rs_values(record_id INTEGER NOT NULL, field INTEGER NOT NULL, value BLOB,"
                           " PRIMARY KEY(record_id, field));";
constexpr const char *kTables[] = {"rs_info", "rs_tables", "rs_fields", "rs_records", "rs_values"};
constexpr int kBusyTimeoutMs = 0;

// Opens a connection with the defensive settings a file from outside needs.
sqlite3 *Connect(const std::string &path, int flags) {
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

bool ExecDb(sqlite3 *db, const char *sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || Fail(db, rc);
}

int64_t QueryInt(sqlite3 *db, const char *sql, int64_t fallback) {
    sqlite3_stmt *st = nullptr;
    int64_t v = fallback;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_type(st, 0) == SQLITE_INTEGER)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

std::string LinuxPath(const VIRTUALFILE *file) { return KstMapPath(file->path); }

void CloseDb(MEMFILE *f) {
    if (f->db)
        sqlite3_close_v2(f->db);
    f->db = nullptr;
}

} // namespace

bool Fail(sqlite3 *db, int rc) {
    int code = rc & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        SetLastError(RS_SUBCODE_SHARING); // the record's native code carries the sub-code
        PlReportError(RS_ERROR_IN_USE);
    } else if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
        PlReportError(RS_ERROR_NOT_A_BOOK, 0u);
    } else
        PlReportError(86, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return false;
}

bool Exec(MEMFILE *file, const char *sql) { return ExecDb(file->db, sql); }

uint32_t FixedSize(uint32_t type) {
    switch (type & 0xff) {
    case RS_FIELD_BYTE:
        return 1;
    case RS_FIELD_WORD:
    case RS_FIELD_BOOL:
        return 2;
    case RS_FIELD_DWORD:
    case RS_FIELD_COLOUR:
        return 4;
    case RS_FIELD_DATETIME:
        return 8;
    default:
        return 0;
    }
}

bool ValueFits(uint32_t type, const uint8_t *data, size_t size) {
    if (type & RS_FIELD_LIST) // items of zero-ended texts, the last one closed
        return size == 0 || data[size - 1] == 0;
    if ((type & 0xff) == RS_FIELD_TEXT)
        return size > 0 && memchr(data, 0, size) == data + size - 1;
    uint32_t fixed = FixedSize(type);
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
        int64_t number = sqlite3_column_int64(st, 0), type = sqlite3_column_int64(st, 2);
        if (number <= 0 || number > UINT16_MAX || type < 0 || type > UINT16_MAX || !name) {
            sqlite3_finalize(st);
            PlReportError(RS_ERROR_NOT_A_BOOK, 0u);
            return false;
        }
        t->fields[static_cast<uint32_t>(number)] =
            FieldInfo{reinterpret_cast<const char *>(name), static_cast<uint32_t>(type),
                      static_cast<uint32_t>(sqlite3_column_int64(st, 3))};
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || Fail(t->file->db, rc);
}

} // namespace vyback

using namespace vyback;

BOOL RsSetFileNameText(VIRTUALFILE *file, LPCSTR text) {
    if (!file || !text || strlen(text) >= sizeof file->path)
        return PlReportError(RS_ERROR_FAILED);
    strcpy(file->path, text);
    return TRUE;
}

int32_t RsGetFileNameText(const VIRTUALFILE *file, LPSTR buffer, uint32_t size) {
    if (!file)
        return PlReportError(RS_ERROR_FAILED), -1;
    size_t n = strnlen(file->path, sizeof file->path);
    if (n == sizeof file->path || !buffer || n >= size)
        return PlReportError(PL_ERROR_TOO_LONG, size), -1;
    memcpy(buffer, file->path, n + 1);
    return static_cast<int32_t>(n);
}

BOOL RsCreateFile(const VIRTUALFILE *file, uint32_t version) {
    if (!file || !file->path[0])
        return PlReportError(RS_ERROR_FAILED);
    std::string path = LinuxPath(file);
    sqlite3 *db = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE);
    if (!db)
        return PlReportError(RS_ERROR_FAILED);
    // A book that exists already is never overwritten.
    if (QueryInt(db, "SELECT count(*) FROM sqlite_master", 0) != 0 || QueryInt(db, "PRAGMA application_id", 0) != 0) {
        sqlite3_close_v2(db);
        return PlReportError(RS_ERROR_IN_USE);
    }
    std::string sql =
        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA application_id=" + std::to_string(kApplicationId) +
        "; BEGIN; " + kSchema + " INSERT INTO rs_info VALUES('version', " + std::to_string(version) + "); COMMIT;";
    bool ok = ExecDb(db, sql.c_str());
    sqlite3_close_v2(db);
    return ok;
}

MEMFILE *RsOpenFile(HWND, const VIRTUALFILE *file, const uint32_t *accepted, uint32_t count) {
    if (!file || !file->path[0])
        return PlReportError(RS_ERROR_FAILED), nullptr;
    std::string path = LinuxPath(file);
    auto f = std::make_unique<MEMFILE>();
    f->path = path;
    f->db = Connect(path, SQLITE_OPEN_READWRITE);
    if (!f->db) {
        f->db = Connect(path, SQLITE_OPEN_READONLY);
        f->readOnly = f->db != nullptr;
    }
    if (!f->db)
        return PlReportError(RS_ERROR_NO_FILE), nullptr;
    // Held exclusively while open: a second opener finds the book busy.
    if (!Exec(f.get(), "PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=FULL;") ||
        !Exec(f.get(), f->readOnly ? "BEGIN" : "BEGIN EXCLUSIVE")) {
        CloseDb(f.get());
        return nullptr;
    }
    // Not ours, or damaged: refused before anything else is read.
    int64_t appId = QueryInt(f->db, "PRAGMA application_id", -1);
    if (appId == -1 && sqlite3_errcode(f->db) == SQLITE_BUSY) {
        CloseDb(f.get());
        return PlReportError(RS_ERROR_IN_USE), nullptr;
    }
    bool sound = appId == kApplicationId;
    for (const char *t : kTables) {
        std::string q = std::string("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='") + t + "'";
        sound = sound && QueryInt(f->db, q.c_str(), 0) == 1;
    }
    int64_t version = sound ? QueryInt(f->db, "SELECT value FROM rs_info WHERE key='version'", -1) : -1;
    if (!sound || version < 0 || version > UINT32_MAX) {
        CloseDb(f.get());
        return PlReportError(RS_ERROR_NOT_A_BOOK, 0u), nullptr;
    }
    bool ok = count == 0 ? version == RS_VERSION_CURRENT : false;
    for (uint32_t i = 0; accepted && i < count; ++i)
        ok = ok || accepted[i] == version;
    if (!ok) {
        CloseDb(f.get());
        return PlReportError(RS_ERROR_NOT_A_BOOK, static_cast<uint32_t>(version)), nullptr;
    }
    f->version = static_cast<uint32_t>(version);
    return f.release();
}

uint32_t RsGetFileVersion(MEMFILE *file) { return file ? file->version : 0; }
uint32_t RsGetFileLevel(MEMFILE *file) { return !file ? 0 : file->readOnly ? 2 : 5; }
BOOL RsIsFileChanged(MEMFILE *file) { return file && file->changed; }
int32_t RsGetStorageMode(void) { return 2; }

BOOL RsFlushFile(MEMFILE *file) {
    if (!file)
        return PlReportError(RS_ERROR_FAILED);
    if (file->batchDepth > 0)
        return PlReportError(RS_ERROR_FAILED);
    if (!Exec(file, "COMMIT") || !Exec(file, file->readOnly ? "BEGIN" : "BEGIN EXCLUSIVE"))
        return FALSE;
    file->changed = false;
    return TRUE;
}

BOOL RsAbandonFile(MEMFILE *file) {
    if (!file)
        return PlReportError(RS_ERROR_FAILED);
    sqlite3_exec(file->db, "ROLLBACK", nullptr, nullptr, nullptr);
    CloseDb(file);
    delete file;
    return TRUE;
}

BOOL RsCloseFile(MEMFILE *file) {
    if (!file)
        return PlReportError(RS_ERROR_FAILED);
    BOOL ok = file->batchDepth == 0 && Exec(file, "COMMIT");
    if (!ok)
        sqlite3_exec(file->db, "ROLLBACK", nullptr, nullptr, nullptr);
    CloseDb(file);
    delete file;
    return ok;
}

BOOL RsBeginFileUpdate(MEMFILE *file, uint32_t) {
    if (!file || file->readOnly)
        return PlReportError(file ? RS_ERROR_READ_ONLY : RS_ERROR_FAILED);
    if (!Exec(file, "SAVEPOINT rs_batch"))
        return FALSE;
    ++file->batchDepth;
    return TRUE;
}

BOOL RsEndFileUpdate(MEMFILE *file, BOOL keep) {
    if (!file || file->batchDepth == 0)
        return PlReportError(RS_ERROR_FAILED);
    --file->batchDepth;
    if (keep)
        return Exec(file, "RELEASE rs_batch");
    return Exec(file, "ROLLBACK TO rs_batch") && Exec(file, "RELEASE rs_batch");
}

BOOL RsCreateTable(MEMFILE *file, LPCSTR name, uint32_t type) {
    if (!file || !name || !*name)
        return PlReportError(RS_ERROR_FAILED);
    if (file->readOnly)
        return PlReportError(RS_ERROR_READ_ONLY);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(file->db, "INSERT INTO rs_tables(name, type) VALUES(?, ?)", -1, &st, nullptr) != SQLITE_OK)
        return Fail(file->db, sqlite3_errcode(file->db));
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, type);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return Fail(file->db, rc);
    file->changed = true;
    return TRUE;
}

MEMTABLE *RsOpenTable(MEMFILE *file, LPCSTR name) {
    if (!file || !name)
        return PlReportError(RS_ERROR_FAILED), RS_FAILED_TABLE;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(file->db, "SELECT id FROM rs_tables WHERE name = ?", -1, &st, nullptr) != SQLITE_OK)
        return Fail(file->db, sqlite3_errcode(file->db)), RS_FAILED_TABLE;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    int64_t id = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE)
        return nullptr;
    if (rc != SQLITE_ROW)
        return Fail(file->db, rc), RS_FAILED_TABLE;
    auto t = std::make_unique<MEMTABLE>();
    t->file = file;
    t->id = id;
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
        return PlReportError(RS_ERROR_FAILED), -1;
    if (table->file->readOnly)
        return PlReportError(RS_ERROR_READ_ONLY), -1;
    for (uint32_t i = 0; i < count; ++i) {
        const FIELDDEF &d = defs[i];
        if (d.number == 0 || d.number > UINT16_MAX || !d.name || (d.type & 0xff) == 0 || d.type > UINT16_MAX)
            return PlReportError(RS_ERROR_FAILED), -1;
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
