// Books on SQLite: create, open, records round trips, flush, abandon, the
// exclusive hold and refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <sqlite3.h>

#include "platform/testkit/testkit.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

VIRTUALFILE Book(const char *name) {
    VIRTUALFILE f{};
    std::string path = testkit::TempDir() + "/" + name;
    EXPECT_TRUE(RsSetFileNameText(&f, path.c_str()));
    return f;
}

std::string IntegrityCheck(const VIRTUALFILE &f) {
    sqlite3 *db = nullptr;
    std::string result;
    if (sqlite3_open_v2(f.path, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

const FIELDDEF kFields[] = {
    {1, "Name", RS_FIELD_TEXT, 1}, {2, "Count", RS_FIELD_DWORD, 1}, {3, "When", RS_FIELD_DATETIME, 1}};

// A book with table "Entries" holding n records (field 1 "entry k", field 2 k).
void MakeBook(const VIRTUALFILE &f, int n) {
    ASSERT_TRUE(RsCreateFile(&f, RS_VERSION_CURRENT));
    MEMFILE *book = RsOpenFile(HWND{}, &f, nullptr, 0);
    ASSERT_TRUE(book);
    ASSERT_TRUE(RsCreateTable(book, "Entries", 0x100));
    MEMTABLE *t = RsOpenTable(book, "Entries");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    ASSERT_EQ(RsDefineFields(t, kFields, 3), 3);
    for (int k = n; k >= 1; --k) {
        MEMREC *r = RsNewRecord(t);
        ASSERT_TRUE(r);
        std::string name = "entry " + std::to_string(k);
        uint32_t count = static_cast<uint32_t>(k);
        ASSERT_TRUE(RsSetField(r, 1, name.c_str(), -1));
        ASSERT_TRUE(RsSetField(r, 2, &count, 4));
        ASSERT_TRUE(RsWriteRecord(r));
        RsReleaseRecord(r, 0);
    }
    ASSERT_TRUE(RsCloseFile(book));
}

} // namespace

TEST(Book, RecordsWrittenFlushedAndReopenedReadBackEqual) {
    VIRTUALFILE f = Book("home.al4");
    MakeBook(f, 3);
    EXPECT_EQ(IntegrityCheck(f), "ok");
    MEMFILE *book = RsOpenFile(HWND{}, &f, nullptr, 0);
    ASSERT_TRUE(book);
    EXPECT_EQ(RsGetFileVersion(book), RS_VERSION_CURRENT);
    EXPECT_EQ(RsGetFileLevel(book), 5u);
    MEMTABLE *t = RsOpenTable(book, "entries"); // names without regard to case
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    EXPECT_EQ(RsOpenTable(book, "Nothing"), nullptr);
    EXPECT_EQ(RsCountRecords(t), 3);
    EXPECT_EQ(RsGetFieldType(t, 3), RS_FIELD_DATETIME);

    // Walked in the order of field 2 (stored little-endian, so k < 256 sorts).
    std::vector<std::string> names;
    for (MEMREC *r = RsFetchRecord(t, 2, RS_FETCH_FIRST); r && r != RS_FAILED_RECORD;
         r = RsFetchRecord(t, 2, RS_FETCH_NEXT)) {
        names.emplace_back(static_cast<const char *>(RsGetField(r, 1)));
        EXPECT_EQ(RsGetFieldSize(r, 0), 8);
        RsReleaseRecord(r, 0);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"entry 1", "entry 2", "entry 3"}));

    uint32_t two = 2;
    MEMREC *r = RsFindRecord(t, 2, &two, 4);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    EXPECT_STREQ(static_cast<const char *>(RsGetField(r, 1)), "entry 2");
    EXPECT_EQ(RsGetField(r, 3), nullptr);

    // A value of the wrong size is refused; the record keeps its value.
    ASSERT_EQ(RsLockRecord(r), 1);
    uint16_t small = 1;
    PlClearError();
    EXPECT_FALSE(RsSetField(r, 2, &small, 2));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_VALUE));
    PlClearError();
    const char bad[] = {'a', 0, 'b'};
    EXPECT_FALSE(RsSetField(r, 1, bad, 3)); // a text must end at its size
    PlClearError();
    uint8_t when[8] = {0xea, 0x07, 1, 5, 9, 0, 0, 0};
    ASSERT_TRUE(RsSetField(r, 3, when, 8));
    ASSERT_TRUE(RsWriteRecord(r));
    EXPECT_TRUE(RsIsFileChanged(book));
    RsReleaseRecord(r, 0);
    ASSERT_TRUE(RsFlushFile(book));
    EXPECT_FALSE(RsIsFileChanged(book));
    ASSERT_TRUE(RsCloseFile(book));

    book = RsOpenFile(HWND{}, &f, nullptr, 0);
    t = RsOpenTable(book, "Entries");
    r = RsFindRecord(t, 2, &two, 4);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    EXPECT_EQ(memcmp(RsGetField(r, 3), when, 8), 0);
    RsReleaseRecord(r, 0);
    ASSERT_TRUE(RsCloseFile(book));
    EXPECT_EQ(IntegrityCheck(f), "ok");
}

TEST(Book, AbandonAndBatchesDropOnlyUnsavedChanges) {
    VIRTUALFILE f = Book("drop.al4");
    MakeBook(f, 2);
    MEMFILE *book = RsOpenFile(HWND{}, &f, nullptr, 0);
    MEMTABLE *t = RsOpenTable(book, "Entries");
    // A batch dropped takes back only its own changes.
    ASSERT_TRUE(RsBeginFileUpdate(book, 1));
    MEMREC *r = RsFetchRecord(t, 0, RS_FETCH_FIRST);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    ASSERT_TRUE(RsDeleteRecord(r));
    RsReleaseRecord(r, 0);
    EXPECT_EQ(RsCountRecords(t), 1);
    ASSERT_TRUE(RsEndFileUpdate(book, FALSE));
    EXPECT_EQ(RsCountRecords(t), 2);

    // Unsaved changes: kept by a flush, dropped by abandoning.
    r = RsNewRecord(t);
    ASSERT_TRUE(RsSetField(r, 1, "saved", -1));
    ASSERT_TRUE(RsWriteRecord(r));
    RsReleaseRecord(r, 0);
    ASSERT_TRUE(RsFlushFile(book));
    r = RsNewRecord(t);
    ASSERT_TRUE(RsSetField(r, 1, "unsaved", -1));
    ASSERT_TRUE(RsWriteRecord(r));
    RsReleaseRecord(r, 0);
    r = RsNewRecord(t); // never written: dropped at its release
    RsReleaseRecord(r, 0);
    EXPECT_EQ(RsCountRecords(t), 4);
    ASSERT_TRUE(RsAbandonFile(book));

    book = RsOpenFile(HWND{}, &f, nullptr, 0);
    t = RsOpenTable(book, "Entries");
    EXPECT_EQ(RsCountRecords(t), 3);
    r = RsFindRecord(t, 1, "unsaved", 8);
    EXPECT_EQ(r, nullptr);
    ASSERT_TRUE(RsCloseFile(book));
    EXPECT_EQ(IntegrityCheck(f), "ok");
}

TEST(Book, HeldExclusivelyAndRefusals) {
    VIRTUALFILE f = Book("held.al4");
    MakeBook(f, 1);
    MEMFILE *book = RsOpenFile(HWND{}, &f, nullptr, 0);
    ASSERT_TRUE(book);
    PlClearError();
    EXPECT_EQ(RsOpenFile(HWND{}, &f, nullptr, 0), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_IN_USE));
    PLERRORRECORD record;
    ASSERT_TRUE(PlGetErrorRecord(&record));
    EXPECT_EQ(record.native, RS_SUBCODE_SHARING);
    PlClearError();
    EXPECT_FALSE(RsCreateFile(&f, RS_VERSION_CURRENT)); // never over a book
    PlClearError();
    ASSERT_TRUE(RsCloseFile(book));

    // A version not accepted: 45 with the version in the details.
    VIRTUALFILE old = Book("old.al4");
    ASSERT_TRUE(RsCreateFile(&old, RS_VERSION_630));
    EXPECT_EQ(RsOpenFile(HWND{}, &old, nullptr, 0), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_NOT_A_BOOK));
    char detail[128];
    ASSERT_GT(PlGetErrorDetail(detail, sizeof detail), 0);
    EXPECT_NE(std::string(detail).find(std::to_string(RS_VERSION_630)), std::string::npos) << detail;
    PlClearError();
    const uint32_t accepted[] = {RS_VERSION_CURRENT, RS_VERSION_630};
    book = RsOpenFile(HWND{}, &old, accepted, 2);
    ASSERT_TRUE(book);
    EXPECT_EQ(RsGetFileVersion(book), RS_VERSION_630);
    RsCloseFile(book);

    // Not a book: another SQLite file, and not SQLite at all.
    VIRTUALFILE other = Book("other.db");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(other.path, &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(RsOpenFile(HWND{}, &other, nullptr, 0), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_NOT_A_BOOK));
    PlClearError();
    VIRTUALFILE text = Book("text.al4");
    ASSERT_TRUE(testkit::WriteFile(text.path, "just some text, not a database at all......"));
    EXPECT_EQ(RsOpenFile(HWND{}, &text, nullptr, 0), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_NOT_A_BOOK));
    PlClearError();
    VIRTUALFILE missing = Book("missing.al4");
    EXPECT_EQ(RsOpenFile(HWND{}, &missing, nullptr, 0), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_NO_FILE));
    PlClearError();
}

TEST(Book, StoredValuesOfTheWrongSizeAreRefusedOnRead) {
    VIRTUALFILE f = Book("bad.al4");
    MakeBook(f, 1);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(f.path, &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE rs_values SET value = x'0102' WHERE field = 2", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    MEMFILE *book = RsOpenFile(HWND{}, &f, nullptr, 0);
    ASSERT_TRUE(book);
    MEMTABLE *t = RsOpenTable(book, "Entries");
    PlClearError();
    EXPECT_EQ(RsFetchRecord(t, 0, RS_FETCH_FIRST), RS_FAILED_RECORD);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_VALUE));
    PlClearError();
    RsCloseFile(book);
}
