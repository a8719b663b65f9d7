// Books on SQLite: create, open, records round trips, flush, abandon, the
// exclusive hold and refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <sqlite3.h>

#include "outside/vyback32/tests/fixture.h"

using namespace rstest;

TEST(Book, RecordsWrittenFlushedAndReopenedReadBackEqual) {
    Vf f;
    SetBook(f, "home.al4");
    MakeBook(f, 3);
    EXPECT_EQ(IntegrityCheck(f.path), "ok");
    MEMFILE *book = Open(f);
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

    book = Open(f);
    t = RsOpenTable(book, "Entries");
    r = RsFindRecord(t, 2, &two, 4);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    EXPECT_EQ(memcmp(RsGetField(r, 3), when, 8), 0);
    RsReleaseRecord(r, 0);
    ASSERT_TRUE(RsCloseFile(book));
    EXPECT_EQ(IntegrityCheck(f.path), "ok");
}

TEST(Book, AbandonAndBatchesDropOnlyUnsavedChanges) {
    Vf f;
    SetBook(f, "drop.al4");
    MakeBook(f, 2);
    MEMFILE *book = Open(f);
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

    book = Open(f);
    t = RsOpenTable(book, "Entries");
    EXPECT_EQ(RsCountRecords(t), 3);
    r = RsFindRecord(t, 1, "unsaved", 8);
    EXPECT_EQ(r, nullptr);
    ASSERT_TRUE(RsCloseFile(book));
    EXPECT_EQ(IntegrityCheck(f.path), "ok");
}

TEST(Book, HeldExclusivelyAndRefusals) {
    Vf f;
    SetBook(f, "held.al4");
    MakeBook(f, 1);
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    PlClearError();
    EXPECT_EQ(Open(f), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_IN_USE));
    PLERRORRECORD record;
    ASSERT_TRUE(PlGetErrorRecord(&record));
    EXPECT_EQ(record.native, RS_SUBCODE_SHARING);
    PlClearError();
    EXPECT_FALSE(RsCreateFile(&f, RS_VERSION_CURRENT, nullptr, nullptr)); // never over a book
    PlClearError();
    ASSERT_TRUE(RsCloseFile(book));

    // A version not accepted: 45 with the version in the details.
    Vf old;
    SetBook(old, "old.al4");
    ASSERT_TRUE(RsCreateFile(&old, RS_VERSION_630, nullptr, nullptr));
    EXPECT_EQ(Open(old), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_NOT_A_BOOK));
    char detail[128];
    ASSERT_GT(PlGetErrorDetail(detail, sizeof detail), 0);
    EXPECT_NE(std::string(detail).find(std::to_string(RS_VERSION_630)), std::string::npos) << detail;
    PlClearError();
    const uint32_t accepted[] = {RS_VERSION_CURRENT, RS_VERSION_630, 0};
    book = Open(old, accepted);
    ASSERT_TRUE(book);
    EXPECT_EQ(RsGetFileVersion(book), RS_VERSION_630);
    RsCloseFile(book);

    // Not a book: another SQLite file, and not SQLite at all.
    Vf other;
    SetBook(other, "other.db");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(other.path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(Open(other), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_NOT_A_BOOK));
    PlClearError();
    Vf text;
    SetBook(text, "text.al4");
    ASSERT_TRUE(testkit::WriteFile(text.path.c_str(), "just some text, not a database at all......"));
    EXPECT_EQ(Open(text), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_NOT_A_BOOK));
    PlClearError();
    Vf missing;
    SetBook(missing, "missing.al4");
    EXPECT_EQ(Open(missing), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_MISSING));
    PlClearError();
}

TEST(Book, StoredValuesOfTheWrongSizeAreRefusedOnRead) {
    Vf f;
    SetBook(f, "bad.al4");
    MakeBook(f, 1);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(f.path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE rs_values SET value = x'0102' WHERE field = 2", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    MEMTABLE *t = RsOpenTable(book, "Entries");
    PlClearError();
    EXPECT_EQ(RsFetchRecord(t, 0, RS_FETCH_FIRST), RS_FAILED_RECORD);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_VALUE));
    PlClearError();
    RsCloseFile(book);
}
