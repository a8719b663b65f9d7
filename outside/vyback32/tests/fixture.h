// Shared helpers of the record store's tests: books in the test's temporary
// directory, the database's own check, and a small book to work on.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <sqlite3.h>

#include "platform/testkit/testkit.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace rstest {

// A descriptor that releases its block.
struct Vf {
    VIRTUALFILE vf{RS_VF_KIND, HGLOBAL{}, 0};
    std::string path; // the Linux path
    Vf() = default;
    Vf(const Vf &) = delete;
    Vf &operator=(const Vf &) = delete;
    ~Vf() { RsReleaseFileName(&vf); }
    VIRTUALFILE *operator&() { return &vf; }
};

inline void SetBook(Vf &f, const char *name) {
    f.path = testkit::TempDir() + "/" + name;
    ASSERT_TRUE(RsSetFileNameText(&f.vf, nullptr, f.path.c_str()));
}

inline MEMFILE *Open(Vf &f, const uint32_t *accepted = nullptr, const char *password = nullptr) {
    return RsOpenFile(HWND{}, &f.vf, accepted, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, password);
}

inline std::string IntegrityCheck(const std::string &path) {
    sqlite3 *db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

inline bool Sql(const std::string &path, const char *sql) {
    sqlite3 *db = nullptr;
    bool ok =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

inline const FIELDDEF kFields[] = {
    {1, "Name", RS_FIELD_TEXT, 1}, {2, "Count", RS_FIELD_DWORD, 1}, {3, "When", RS_FIELD_DATETIME, 1}};

inline MEMTABLE *Entries(MEMFILE *book) {
    MEMTABLE *t = RsOpenTable(book, "Entries");
    return t == RS_FAILED_TABLE ? nullptr : t;
}

inline bool AddEntry(MEMTABLE *t, const std::string &name, uint32_t count) {
    MEMREC *r = RsNewRecord(t);
    bool ok = r && RsSetField(r, 1, name.c_str(), -1) && RsSetField(r, 2, &count, 4) && RsWriteRecord(r);
    if (r)
        RsReleaseRecord(r, 0);
    return ok;
}

// A book with table "Entries" holding n records (field 1 "entry k", field 2 k).
inline std::string PendingText() {
    char detail[PL_ERROR_MESSAGE_SIZE] = "";
    PlGetErrorDetail(detail, sizeof detail);
    return std::to_string(PlGetPendingError()) + ": " + detail;
}

inline void MakeBook(Vf &f, int n) {
    ASSERT_TRUE(RsCreateFile(&f.vf, RS_VERSION_CURRENT, nullptr, nullptr)) << PendingText();
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    ASSERT_TRUE(RsCreateTable(book, "Entries", 0x100));
    MEMTABLE *t = Entries(book);
    ASSERT_TRUE(t);
    ASSERT_EQ(RsDefineFields(t, kFields, 3), 3);
    for (int k = n; k >= 1; --k)
        ASSERT_TRUE(AddEntry(t, "entry " + std::to_string(k), static_cast<uint32_t>(k)));
    ASSERT_TRUE(RsCloseFile(book));
}

} // namespace rstest
