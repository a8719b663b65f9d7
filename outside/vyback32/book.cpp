// Books: create, open (held exclusively), flush, discard, abandon, close,
// update and read batches, immediate write.
#include <cstring>
#include <string>

#include "outside/vyback32/store.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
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
                           " PRIMARY KEY(record_id, field)) WITHOUT ROWID;"
                           "CREATE INDEX rs_values_field ON rs_values(field, value);"
                           "CREATE TABLE rs_access(user TEXT PRIMARY KEY COLLATE NOCASE, level INTEGER NOT NULL);"
                           "CREATE TABLE rs_protect(kind INTEGER PRIMARY KEY, verifier TEXT NOT NULL);"
                           "CREATE TABLE rs_storage(record_id INTEGER PRIMARY KEY, bytes BLOB NOT NULL);";
constexpr const char *kTables[] = {"rs_info",   "rs_tables", "rs_fields",  "rs_records",
                                   "rs_values", "rs_access", "rs_protect", "rs_storage"};
// Tables a book made before links existed lacks: made when such a book is
// opened writable (a book open read only has no links).
constexpr char kLinkSchema[] = "CREATE TABLE IF NOT EXISTS rs_links(id INTEGER PRIMARY KEY, a INTEGER NOT NULL,"
                               " b INTEGER, type INTEGER NOT NULL, far_path TEXT, far_table TEXT, far_id INTEGER);"
                               "CREATE INDEX IF NOT EXISTS rs_links_a ON rs_links(a);"
                               "CREATE INDEX IF NOT EXISTS rs_links_b ON rs_links(b);"
                               "CREATE TABLE IF NOT EXISTS rs_attach(link_id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                               " bytes BLOB NOT NULL);"
                               // The tables of file-link and internet-link records.
                               "INSERT OR IGNORE INTO rs_tables(name, type) VALUES('__FILELINKS', 4278190049);"
                               "INSERT OR IGNORE INTO rs_tables(name, type) VALUES('__NETLINKS', 4278190050);"
                               "INSERT OR IGNORE INTO rs_fields SELECT id, 1, 'Alternate Link Description', 6, 1"
                               " FROM rs_tables WHERE name = '__FILELINKS';"
                               "INSERT OR IGNORE INTO rs_fields SELECT id, 2, 'Path', 6, 1 FROM rs_tables"
                               " WHERE name = '__FILELINKS';"
                               "INSERT OR IGNORE INTO rs_fields SELECT id, 4, 'Arguments', 6, 1 FROM rs_tables"
                               " WHERE name = '__FILELINKS';"
                               "INSERT OR IGNORE INTO rs_fields SELECT id, 1, 'Alternate Link Description', 6, 1"
                               " FROM rs_tables WHERE name = '__NETLINKS';"
                               "INSERT OR IGNORE INTO rs_fields SELECT id, 3, 'Address', 6, 1 FROM rs_tables"
                               " WHERE name = '__NETLINKS';";
constexpr int kBusyTimeoutMs = 0;
constexpr char kCachePragma[] = "PRAGMA cache_size=-32768"; // KiB of page cache for an open book

bool ExecDb(sqlite3 *db, const char *sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || Fail(db, rc);
}

void CloseDb(MEMFILE *f) {
    RemoveTempFiles(f);
    f->tables.clear();
    for (auto &[sql, st] : f->statements)
        sqlite3_finalize(st);
    f->statements.clear();
    if (f->db)
        sqlite3_close_v2(f->db);
    f->db = nullptr;
}

// Takes a book out of the list of open books and out of every session.
void Forget(MEMFILE *f) {
    State &s = Global();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    for (auto it = s.open.begin(); it != s.open.end(); ++it) {
        if (*it == f) {
            s.open.erase(it);
            break;
        }
    }
    for (auto &session : s.sessions)
        if (session->file == f)
            session->file = nullptr;
    ForgetIncluded(f);
}

const char *BeginSql(const MEMFILE *f) { return f->readOnlyFile ? "BEGIN" : "BEGIN EXCLUSIVE"; }

// Why a book cannot be opened at a path that SQLite refused: 102 nothing
// there, 18 something that is not a readable file.
uint32_t MissingCode(const VIRTUALFILE *file) {
    char text[RS_PATH_SIZE];
    if (RsGetFileNameText(file, text, sizeof text) < 0)
        return RS_ERROR_NO_FILE;
    DWORD attributes = GetFileAttributesA(text);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? RS_ERROR_MISSING : RS_ERROR_NO_FILE;
    }
    return RS_ERROR_NO_FILE;
}

MEMFILE *Refuse(std::unique_ptr<MEMFILE> &f, uint32_t code) {
    CloseDb(f.get());
    PlReportError(code);
    return nullptr;
}

} // namespace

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

int64_t QueryInt(sqlite3 *db, const char *sql, int64_t fallback) {
    sqlite3_stmt *st = nullptr;
    int64_t v = fallback;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_type(st, 0) == SQLITE_INTEGER)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

bool Fail(sqlite3 *db, int rc) {
    int code = rc & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        SetLastError(RS_SUBCODE_SHARING); // the record's native code carries the sub-code
        PlReportError(RS_ERROR_IN_USE);
    } else if (code == SQLITE_NOTADB) {
        PlReportError(RS_ERROR_NOT_A_BOOK, 0u);
    } else if (code == SQLITE_CORRUPT) {
        PlReportError(RS_ERROR_DAMAGED);
    } else if (code == SQLITE_FULL || code == SQLITE_IOERR) {
        PlReportError(RS_ERROR_WRITE);
    } else if (code == SQLITE_READONLY) {
        PlReportError(RS_ERROR_READ_ONLY);
    } else
        PlReportError(RS_ERROR_BAD_ARGUMENT, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return false;
}

bool Exec(MEMFILE *file, const char *sql) { return ExecDb(file->db, sql); }

sqlite3_stmt *Statement(MEMFILE *file, const char *sql) {
    auto it = file->statements.find(sql);
    if (it != file->statements.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v3(file->db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        Fail(file->db, sqlite3_errcode(file->db));
        return nullptr;
    }
    file->statements.emplace(sql, st);
    return st;
}

bool RunChange(MEMFILE *file, const char *sql, const char *text, int64_t number) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(file->db, sql, -1, &st, nullptr) != SQLITE_OK)
        return Fail(file->db, sqlite3_errcode(file->db));
    sqlite3_bind_text(st, 1, text, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, number);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return Fail(file->db, rc);
    file->changed = true;
    return true;
}

bool CanChange(MEMFILE *file, uint32_t level) {
    if (!file)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book"), false;
    if (file->level < level)
        return PlReportError(RS_ERROR_READ_ONLY), false;
    return true;
}

void StopWalks(MEMFILE *file) {
    ++file->generation;
    for (auto &t : file->tables)
        if (t->walk)
            sqlite3_reset(t->walk);
}

bool Commit(MEMFILE *file) {
    StopWalks(file);
    if (!Exec(file, "COMMIT") || !Exec(file, BeginSql(file)))
        return false;
    file->changed = false;
    return true;
}

} // namespace vyback

using namespace vyback;

BOOL RsCreateFile(const VIRTUALFILE *file, uint32_t version, SESSION *, DIRCACHE *) {
    std::string path;
    if (!VfPath(file, &path))
        return FALSE;
    if (OpenBookAt(path)) {
        SetLastError(RS_SUBCODE_SHARING);
        return PlReportError(RS_ERROR_IN_USE);
    }
    sqlite3 *db = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db)
        return PlReportError(MissingCode(file));
    // A book or file that exists already is never overwritten.
    if (!ExecDb(db, "PRAGMA synchronous=FULL") || !ExecDb(db, "BEGIN EXCLUSIVE")) {
        sqlite3_close_v2(db);
        return FALSE;
    }
    // (A new or empty file has at most the one page the lock just made.)
    if (QueryInt(db, "PRAGMA page_count", -1) > 1 || QueryInt(db, "SELECT count(*) FROM sqlite_master", -1) != 0 ||
        QueryInt(db, "PRAGMA application_id", -1) != 0) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        SetLastError(ERROR_ALREADY_EXISTS);
        return PlReportError(RS_ERROR_FAILED);
    }
    std::string sql = "PRAGMA application_id=" + std::to_string(kApplicationId) + "; " + kSchema + kLinkSchema +
                      " INSERT INTO rs_info VALUES('version', " + std::to_string(version) +
                      "); INSERT INTO rs_info VALUES('option', 0); COMMIT;";
    bool ok = ExecDb(db, sql.c_str());
    if (!ok)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return ok;
}

MEMFILE *RsOpenFile(HWND, const VIRTUALFILE *file, const uint32_t *accepted, SESSION *, DIRCACHE *, uint32_t, uint32_t,
                    LPCSTR password) {
    auto f = std::make_unique<MEMFILE>();
    if (!VfPath(file, &f->path))
        return nullptr;
    char text[RS_PATH_SIZE];
    if (RsGetFileNameText(file, text, sizeof text) < 0)
        return nullptr;
    f->text = text;
    if (OpenBookAt(f->path)) {
        SetLastError(RS_SUBCODE_SHARING);
        return Refuse(f, RS_ERROR_IN_USE);
    }
    f->db = Connect(f->path, SQLITE_OPEN_READWRITE);
    if (!f->db) {
        f->db = Connect(f->path, SQLITE_OPEN_READONLY);
        f->readOnlyFile = f->db != nullptr;
    }
    if (!f->db)
        return Refuse(f, MissingCode(file));
    // Held exclusively while open: a second opener finds the book busy.
    if (!Exec(f.get(), "PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=FULL;") || !Exec(f.get(), kCachePragma) ||
        !Exec(f.get(), BeginSql(f.get()))) {
        CloseDb(f.get());
        return nullptr;
    }
    // Not ours, or damaged: refused before anything else is read.
    int64_t appId = QueryInt(f->db, "PRAGMA application_id", -1);
    int err = sqlite3_errcode(f->db);
    if (appId == -1 && err != SQLITE_OK && err != SQLITE_ROW && err != SQLITE_DONE) {
        Fail(f->db, err);
        CloseDb(f.get());
        return nullptr;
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
    bool ok = false;
    if (!accepted)
        ok = version == RS_VERSION_CURRENT;
    for (const uint32_t *v = accepted; v && *v; ++v)
        ok = ok || *v == version;
    if (!ok) {
        CloseDb(f.get());
        return PlReportError(RS_ERROR_NOT_A_BOOK, static_cast<uint32_t>(version)), nullptr;
    }
    f->version = static_cast<uint32_t>(version);
    if (!f->readOnlyFile && !Exec(f.get(), kLinkSchema)) {
        CloseDb(f.get());
        return nullptr;
    }
    uint32_t refusal = 0;
    if (!OpenAccess(f.get(), password, &refusal)) {
        if (refusal)
            return Refuse(f, refusal);
        CloseDb(f.get());
        return nullptr;
    }
    State &s = Global();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    s.open.push_back(f.get());
    return f.release();
}

uint32_t RsGetFileVersion(MEMFILE *file) { return file ? file->version : 0; }
uint32_t RsGetFileLevel(MEMFILE *file) { return file ? file->level : 0; }
BOOL RsIsFileReadOnly(MEMFILE *file) { return !file || file->level < kLevelAddEntries; }
BOOL RsIsFileChanged(MEMFILE *file) { return file && file->changed; }

BOOL RsFlushFile(MEMFILE *file) {
    if (!file || file->batchDepth > 0)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    // The included books first: the including book never names entries
    // another book has not kept.
    return CommitIncluded(file) && Commit(file);
}

BOOL RsDiscardChanges(MEMFILE *file) {
    if (!file || file->batchDepth > 0)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    StopWalks(file);
    if (!Exec(file, "ROLLBACK") || !Exec(file, BeginSql(file)))
        return FALSE;
    file->changed = false;
    // Field definitions made since the last flush are gone with the rest.
    for (auto &t : file->tables)
        if (!LoadFields(t.get()))
            return FALSE;
    return TRUE;
}

BOOL RsAbandonFile(MEMFILE *file) {
    if (!file)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    // A book an open book includes stays open with that book's changes.
    if (file->shares > 0) {
        --file->shares;
        return TRUE;
    }
    if (HandOverIncluded(file))
        return TRUE;
    DropIncluded(file, false);
    Forget(file);
    sqlite3_exec(file->db, "ROLLBACK", nullptr, nullptr, nullptr);
    CloseDb(file);
    delete file;
    return TRUE;
}

BOOL RsCloseFile(MEMFILE *file) {
    if (!file)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    // A book an open book includes is committed and closed with that book.
    if (file->shares > 0) {
        --file->shares;
        return TRUE;
    }
    if (HandOverIncluded(file))
        return TRUE;
    DropIncluded(file, true);
    Forget(file);
    StopWalks(file);
    BOOL ok = file->batchDepth == 0 && Exec(file, "COMMIT");
    if (!ok)
        sqlite3_exec(file->db, "ROLLBACK", nullptr, nullptr, nullptr);
    CloseDb(file);
    delete file;
    return ok;
}

BOOL RsSetImmediateWrite(MEMFILE *file, BOOL on) {
    if (!file)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    file->immediate = on != FALSE;
    return TRUE;
}

BOOL RsBeginFileUpdate(MEMFILE *file, uint32_t) {
    if (!CanChange(file, kLevelAddEntries))
        return FALSE;
    if (!Exec(file, "SAVEPOINT rs_batch"))
        return FALSE;
    ++file->batchDepth;
    return TRUE;
}

BOOL RsEndFileUpdate(MEMFILE *file, BOOL keep) {
    if (!file || file->batchDepth == 0)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    --file->batchDepth;
    if (!keep) {
        StopWalks(file);
        if (!Exec(file, "ROLLBACK TO rs_batch") || !Exec(file, "RELEASE rs_batch"))
            return FALSE;
        for (auto &t : file->tables)
            if (!LoadFields(t.get()))
                return FALSE;
        return TRUE;
    }
    if (!Exec(file, "RELEASE rs_batch"))
        return FALSE;
    return file->batchDepth > 0 || !file->immediate || Commit(file);
}

BOOL RsBeginTableUpdate(MEMTABLE *table, uint32_t flags) {
    if (!table)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table");
    return RsBeginFileUpdate(table->file, flags);
}

BOOL RsEndTableUpdate(MEMTABLE *table, BOOL keep) {
    if (!table)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table");
    return RsEndFileUpdate(table->file, keep);
}

BOOL RsBeginTableRead(MEMTABLE *table) {
    if (!table)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table");
    ++table->readDepth; // reads see one consistent state already: the book is held
    return TRUE;
}

BOOL RsEndTableRead(MEMTABLE *table) {
    if (!table || table->readDepth == 0)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table");
    --table->readDepth;
    return TRUE;
}

BOOL RsGetFileName(MEMFILE *file, VIRTUALFILE *descriptor) {
    if (!file || file == RS_FAILED_FILE || !descriptor)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    return RsSetFileNameText(descriptor, nullptr, file->text.c_str());
}
