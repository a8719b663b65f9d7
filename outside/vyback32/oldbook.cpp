// Older-generation books, read for their conversion: the container (an
// SQLite file of application id RS_OLD_APPLICATION_ID), opened read only
// with the defensive settings, its tables and their raw records.
//
// Schema of an older book:
//   old_tables(name TEXT, table_id INTEGER, kind INTEGER)   the binder: name ''
//   old_records(table_id, position, key, reference, bytes BLOB)
//   old_passwords(kind INTEGER, text TEXT)                  0 read, 1 write, 2 edit
// Nothing of the container is trusted: a record is handed out only as
// bytes, at most RS_OLD_RECORD_MAX of them.
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include "outside/vyback32/store.h"
#include "vyiso32/vyiso32.h"

struct _tagOLDFILE {
    sqlite3 *db = nullptr;
    std::vector<std::unique_ptr<_tagOLDTABLE>> tables;
};

struct _tagOLDTABLE {
    OLDFILE *file = nullptr;
    int64_t id = 0;
    // Where RS_OLD_NEXT goes on from: the last record read by key, first or
    // next (its position and row), none before the first read.
    bool walking = false;
    int64_t position = 0, row = 0;
};

namespace {

constexpr const char *kTables[] = {"old_tables", "old_records", "old_passwords"};

bool Sound(sqlite3 *db) {
    if (vyback::QueryInt(db, "PRAGMA application_id", -1) != RS_OLD_APPLICATION_ID)
        return false;
    for (const char *t : kTables) {
        std::string q = std::string("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='") + t + "'";
        if (vyback::QueryInt(db, q.c_str(), 0) != 1)
            return false;
    }
    return true;
}

// Opens the container at the descriptor; null with the error pending.
sqlite3 *OpenContainer(const VIRTUALFILE *file) {
    std::string path;
    if (!vyback::VfPath(file, &path))
        return nullptr;
    sqlite3 *db = vyback::Connect(path, SQLITE_OPEN_READONLY);
    if (!db)
        return PlReportError(RS_ERROR_NO_FILE), nullptr;
    if (sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr) != SQLITE_OK || !Sound(db)) {
        sqlite3_close_v2(db);
        return PlReportError(RS_ERROR_NOT_A_BOOK, 0u), nullptr;
    }
    return db;
}

bool Known(OLDFILE *file) { return file && file->db; }

bool Known(OLDTABLE *table) { return table && Known(table->file); }

// The row a statement stands on as a read block; null with the error
// pending for bytes that are no record.
READBLOCK *MakeBlock(sqlite3_stmt *st) {
    // Columns: position, rowid, key, reference, bytes.
    if (sqlite3_column_type(st, 4) != SQLITE_BLOB && sqlite3_column_type(st, 4) != SQLITE_NULL)
        return PlReportError(RS_ERROR_BAD_VALUE), nullptr;
    int n = sqlite3_column_bytes(st, 4);
    if (n < 0 || static_cast<uint32_t>(n) > RS_OLD_RECORD_MAX)
        return PlReportError(RS_ERROR_BAD_VALUE), nullptr;
    // One allocation: the block, then its bytes.
    const auto *data = static_cast<const uint8_t *>(sqlite3_column_blob(st, 4));
    size_t size = data ? static_cast<size_t>(n) : 0;
    auto *raw = static_cast<uint8_t *>(std::malloc(sizeof(READBLOCK) + size + 1));
    if (!raw)
        return PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(sizeof(READBLOCK) + size)), nullptr;
    auto *block = new (raw) READBLOCK{};
    uint8_t *bytes = raw + sizeof(READBLOCK);
    if (size)
        std::memcpy(bytes, data, size);
    bytes[size] = 0;
    block->data = bytes;
    block->size = static_cast<uint32_t>(size);
    block->key = static_cast<uint32_t>(sqlite3_column_int64(st, 2));
    block->reference = static_cast<uint32_t>(sqlite3_column_int64(st, 3));
    return block;
}

} // namespace

BOOL RsOpenOldFile(HWND, SESSION *, DIRCACHE *, const VIRTUALFILE *file, uint32_t, uint32_t *, OLDFILE **handle,
                   uint32_t magic) {
    if (!handle || magic != RS_OLD_MAGIC)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "older book");
    *handle = nullptr;
    sqlite3 *db = OpenContainer(file);
    if (!db)
        return FALSE;
    auto *f = new OLDFILE;
    f->db = db;
    *handle = f;
    return TRUE;
}

BOOL RsCloseOldFile(OLDFILE *file) {
    if (!Known(file))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "older book");
    file->tables.clear();
    sqlite3_close_v2(file->db);
    file->db = nullptr;
    delete file;
    return TRUE;
}

BOOL RsIsConvertibleFile(const VIRTUALFILE *file, uint32_t) {
    sqlite3 *db = OpenContainer(file);
    if (!db)
        return FALSE;
    sqlite3_close_v2(db);
    return TRUE;
}

OLDTABLE *RsOpenOldTable(OLDFILE *file, LPCSTR name) {
    if (!Known(file))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "older book"), nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(file->db, "SELECT table_id FROM old_tables WHERE name = ?1 COLLATE NOCASE LIMIT 1", -1, &st,
                           nullptr) != SQLITE_OK) {
        vyback::Fail(file->db, sqlite3_errcode(file->db));
        return nullptr;
    }
    sqlite3_bind_text(st, 1, name ? name : "", -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW || sqlite3_column_type(st, 0) != SQLITE_INTEGER) {
        sqlite3_finalize(st);
        return PlReportError(RS_ERROR_FAILED, name ? name : ""), nullptr;
    }
    auto t = std::make_unique<OLDTABLE>();
    t->file = file;
    t->id = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    file->tables.push_back(std::move(t));
    return file->tables.back().get();
}

BOOL RsCloseOldTable(OLDTABLE *table) {
    if (!Known(table))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "older table");
    auto &list = table->file->tables;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == table) {
            list.erase(it);
            return TRUE;
        }
    return PlReportError(RS_ERROR_BAD_ARGUMENT, "older table");
}

READBLOCK *RsReadOldRecord(OLDTABLE *table, uint32_t mode, uint32_t value) {
    if (!Known(table))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "older table"), RS_FAILED_READ;
    const char *where = nullptr;
    switch (mode) {
    case RS_OLD_BY_KEY:
        where = " AND key = ?2 ORDER BY position, rowid LIMIT 1";
        break;
    case RS_OLD_FIRST:
        where = " ORDER BY position, rowid LIMIT 1";
        break;
    case RS_OLD_NEXT:
        if (!table->walking)
            return nullptr;
        where = " AND (position > ?2 OR (position = ?2 AND rowid > ?3)) ORDER BY position, rowid LIMIT 1";
        break;
    case RS_OLD_BY_POSITION:
        where = " ORDER BY position, rowid LIMIT 1 OFFSET ?2";
        break;
    case RS_OLD_BY_REFERENCE:
        where = " AND reference = ?2 ORDER BY position, rowid LIMIT 1";
        break;
    default:
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "read mode"), RS_FAILED_READ;
    }
    std::string sql =
        std::string("SELECT position, rowid, key, reference, bytes FROM old_records WHERE table_id = ?1") + where;
    sqlite3 *db = table->file->db;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        vyback::Fail(db, sqlite3_errcode(db));
        return RS_FAILED_READ;
    }
    sqlite3_bind_int64(st, 1, table->id);
    if (mode == RS_OLD_NEXT) {
        sqlite3_bind_int64(st, 2, table->position);
        sqlite3_bind_int64(st, 3, table->row);
    } else if (mode != RS_OLD_FIRST) {
        sqlite3_bind_int64(st, 2, static_cast<int64_t>(value));
    }
    int rc = sqlite3_step(st);
    READBLOCK *block = nullptr;
    if (rc == SQLITE_ROW) {
        block = MakeBlock(st);
        if (!block)
            block = RS_FAILED_READ;
        else if (mode == RS_OLD_BY_KEY || mode == RS_OLD_FIRST || mode == RS_OLD_NEXT) {
            table->walking = true;
            table->position = sqlite3_column_int64(st, 0);
            table->row = sqlite3_column_int64(st, 1);
        }
    } else if (rc != SQLITE_DONE) {
        vyback::Fail(db, rc);
        block = RS_FAILED_READ;
    }
    sqlite3_finalize(st);
    return block;
}

BOOL RsFreeReadBlock(READBLOCK *block) {
    if (!block || block == RS_FAILED_READ)
        return FALSE;
    block->~READBLOCK();
    std::free(block);
    return TRUE;
}

int32_t RsCountOldRecords(OLDTABLE *table) {
    if (!Known(table))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "older table"), -1;
    std::string q = "SELECT count(*) FROM old_records WHERE table_id = " + std::to_string(table->id);
    int64_t n = vyback::QueryInt(table->file->db, q.c_str(), -1);
    if (n < 0 || n > INT32_MAX)
        return PlReportError(RS_ERROR_FAILED), -1;
    return static_cast<int32_t>(n);
}

uint32_t RsGetOldSectionId(OLDTABLE *table) { return Known(table) ? static_cast<uint32_t>(table->id) : 0; }
uint32_t RsGetOldTableId(OLDTABLE *table) { return Known(table) ? static_cast<uint32_t>(table->id) : 0; }

BOOL RsGetOldFilePasswords(OLDFILE *file, LPSTR read, uint32_t *readSize, LPSTR write, uint32_t *writeSize, LPSTR edit,
                           uint32_t *editSize) {
    if (!Known(file) || !read || !readSize || !write || !writeSize || !edit || !editSize)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "older book");
    LPSTR buffers[3] = {read, write, edit};
    uint32_t *sizes[3] = {readSize, writeSize, editSize};
    for (int kind = 0; kind < 3; ++kind) {
        if (*sizes[kind] == 0)
            return PlReportError(PL_ERROR_TOO_LONG, 0u);
        buffers[kind][0] = 0;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(file->db, "SELECT text FROM old_passwords WHERE kind = ?1", -1, &st, nullptr) !=
            SQLITE_OK)
            return vyback::Fail(file->db, sqlite3_errcode(file->db));
        sqlite3_bind_int(st, 1, kind);
        std::string text;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT)
            text.assign(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        sqlite3_finalize(st);
        text = text.substr(0, text.find('\0'));
        if (text.size() + 1 > *sizes[kind])
            return PlReportError(PL_ERROR_TOO_LONG, *sizes[kind]);
        std::memcpy(buffers[kind], text.c_str(), text.size() + 1);
        *sizes[kind] = static_cast<uint32_t>(text.size());
    }
    return TRUE;
}
