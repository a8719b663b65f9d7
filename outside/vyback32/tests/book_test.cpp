// Books on SQLite: create, open, records round trips, flush, abandon, the
// exclusive hold and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// One handle at a time holds a stored record for its edit: another handle
// of the record is answered 3 until the holder writes, unlocks, deletes or
// lets the record go, or the book closes.
TEST(Book, AnEditLockIsHeldByOneHandle) {
    Vf f;
    SetBook(f, "locks.al4");
    MakeBook(f, 2);
    MEMFILE *book = Open(f);
    MEMTABLE *t = RsOpenTable(book, "Entries");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    uint32_t one = 1, two = 2;
    auto fetch = [&](uint32_t *key) { return RsFindRecord(t, 2, key, 4); };
    struct Case {
        const char *what;
        void (*end)(MEMREC *holder);
        bool letGo; // end released the holder
    };
    const Case cases[] = {
        {"written", [](MEMREC *r) { ASSERT_TRUE(RsWriteRecord(r)); }, false},
        {"unlocked", [](MEMREC *r) { ASSERT_TRUE(RsUnlockRecord(r)); }, false},
        {"let go", [](MEMREC *r) { ASSERT_TRUE(RsReleaseRecord(r, 0)); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MEMREC *a = fetch(&one), *b = fetch(&one), *other = fetch(&two);
        ASSERT_TRUE(a && b && other && a != b);
        ASSERT_EQ(RsLockRecord(a), 1);
        EXPECT_EQ(RsLockRecord(a), 1); // the holder locks again
        EXPECT_EQ(RsLockRecord(b), 3);
        EXPECT_TRUE(RsIsRecordLocked(a));
        EXPECT_FALSE(RsIsRecordLocked(b));
        EXPECT_FALSE(RsSetField(b, 1, "changed", -1)); // b is not locked
        PlClearError();
        EXPECT_EQ(RsLockRecord(other), 1); // another record is free
        ASSERT_TRUE(RsUnlockRecord(other));
        c.end(a);
        if (!c.letGo) {
            EXPECT_FALSE(RsIsRecordLocked(a));
        }
        EXPECT_EQ(RsLockRecord(b), 1);
        ASSERT_TRUE(RsUnlockRecord(b));
        if (!c.letGo)
            RsReleaseRecord(a, 0);
        RsReleaseRecord(b, 0);
        RsReleaseRecord(other, 0);
    }
    // A deleted record's lock goes with it; a handle held past the book's
    // close is let go without it.
    MEMREC *a = fetch(&one), *b = fetch(&one);
    ASSERT_EQ(RsLockRecord(a), 1);
    ASSERT_TRUE(RsDeleteRecord(a));
    RsReleaseRecord(a, 0);
    MEMREC *kept = fetch(&two);
    ASSERT_EQ(RsLockRecord(kept), 1);
    RsReleaseRecord(b, 0);
    ASSERT_TRUE(RsAbandonFile(book));
    EXPECT_TRUE(RsReleaseRecord(kept, 0));
}

// A record tells whether it holds a change not yet written: a value set to
// something else or removed; setting a value to what it is changes nothing.
TEST(Book, ARecordKnowsItsUnwrittenChange) {
    Vf f;
    SetBook(f, "changed.al4");
    MakeBook(f, 1);
    MEMFILE *book = Open(f);
    MEMTABLE *t = RsOpenTable(book, "Entries");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    MEMREC *r = RsFetchRecord(t, 0, RS_FETCH_FIRST);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    ASSERT_EQ(RsLockRecord(r), 1);
    EXPECT_FALSE(RsIsRecordChanged(r));
    ASSERT_TRUE(RsSetField(r, 1, "entry 1", -1)); // the same text
    EXPECT_FALSE(RsIsRecordChanged(r));
    ASSERT_TRUE(RsSetField(r, 1, "entry one", -1));
    EXPECT_TRUE(RsIsRecordChanged(r));
    ASSERT_TRUE(RsUnlockRecord(r)); // back to the stored values
    EXPECT_FALSE(RsIsRecordChanged(r));
    EXPECT_STREQ(static_cast<const char *>(RsGetField(r, 1)), "entry 1");
    ASSERT_EQ(RsLockRecord(r), 1);
    ASSERT_TRUE(RsSetField(r, 1, nullptr, 0)); // a removed value
    EXPECT_TRUE(RsIsRecordChanged(r));
    ASSERT_TRUE(RsWriteRecord(r));
    EXPECT_FALSE(RsIsRecordChanged(r));
    MEMREC *fresh = RsNewRecord(t);
    ASSERT_TRUE(fresh && fresh != RS_FAILED_RECORD);
    EXPECT_FALSE(RsIsRecordChanged(fresh));
    ASSERT_TRUE(RsSetField(fresh, 1, "new", -1));
    EXPECT_TRUE(RsIsRecordChanged(fresh));
    RsReleaseRecord(fresh, 0);
    RsReleaseRecord(r, 0);
    EXPECT_FALSE(RsIsRecordChanged(nullptr));
    ASSERT_TRUE(RsAbandonFile(book));
}

// The items of a list of texts one at a time: each up to its zero byte; an
// empty item or the value's end ends the list.
TEST(Book, ListItemsAreReadOneAtATime) {
    Vf f;
    SetBook(f, "lists.al4");
    MakeBook(f, 0);
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    ASSERT_TRUE(RsCreateTable(book, "Lists", 0x100));
    MEMTABLE *t = RsOpenTable(book, "Lists");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    const FIELDDEF defs[] = {{1, "Items", RS_FIELD_TEXT | RS_FIELD_LIST, 1}, {2, "Other", RS_FIELD_TEXT, 1}};
    ASSERT_EQ(RsDefineFields(t, defs, 2), 2);
    const struct {
        std::string value;
        std::vector<const char *> items; // then null
    } cases[] = {
        {std::string("a\0bb\0", 5), {"a", "bb"}},
        {std::string("a\0\0c\0", 5), {"a"}},
        {std::string("\0", 1), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.size());
        MEMREC *r = RsNewRecord(t);
        ASSERT_TRUE(r && r != RS_FAILED_RECORD);
        ASSERT_TRUE(RsSetField(r, 1, c.value.data(), static_cast<int32_t>(c.value.size())));
        for (uint32_t k = 0; k <= c.items.size(); ++k) {
            LPCSTR item = RsGetListItem(r, 1, k);
            if (k < c.items.size()) {
                ASSERT_TRUE(item) << k;
                EXPECT_STREQ(item, c.items[k]);
            } else {
                EXPECT_EQ(item, nullptr) << k;
            }
        }
        EXPECT_EQ(RsGetListItem(r, 2, 0), nullptr); // no value
        RsReleaseRecord(r, 0);
    }
    EXPECT_EQ(RsGetListItem(nullptr, 1, 0), nullptr);
    PlClearError();
    ASSERT_TRUE(RsAbandonFile(book));
}

// A record copied into another table keeps the values of the fields that
// table defines with the same type; the copy is new and unwritten.
TEST(Book, ADuplicateKeepsTheFieldsTheTargetShares) {
    Vf f;
    SetBook(f, "duplicate.al4");
    MakeBook(f, 1);
    MEMFILE *book = Open(f);
    MEMTABLE *t = RsOpenTable(book, "Entries");
    ASSERT_TRUE(RsCreateTable(book, "Other", 0x100));
    MEMTABLE *other = RsOpenTable(book, "Other");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE && other && other != RS_FAILED_TABLE);
    const FIELDDEF defs[] = {{1, "Name", RS_FIELD_TEXT, 1}, {2, "Count", RS_FIELD_WORD, 1}};
    ASSERT_EQ(RsDefineFields(other, defs, 2), 2);
    MEMREC *r = RsFetchRecord(t, 0, RS_FETCH_FIRST);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    MEMREC *copy = RsDuplicateRecord(r, other, 1);
    ASSERT_TRUE(copy && copy != RS_FAILED_RECORD);
    EXPECT_FALSE(RsIsRecordStored(copy));
    EXPECT_TRUE(RsIsRecordChanged(copy));
    EXPECT_STREQ(static_cast<const char *>(RsGetField(copy, 1)), "entry 1");
    EXPECT_EQ(RsGetField(copy, 2), nullptr); // a word there, a double word here
    ASSERT_TRUE(RsWriteRecord(copy));
    EXPECT_EQ(RsCountRecords(other), 1);
    EXPECT_EQ(RsCountRecords(t), 1);
    RsReleaseRecord(copy, 0);
    RsReleaseRecord(r, 0);
    PlClearError();
    EXPECT_EQ(RsDuplicateRecord(nullptr, other, 0), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT));
    PlClearError();
    ASSERT_TRUE(RsAbandonFile(book));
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

namespace {
// Gives every record of the table the name prefix + its former name, each
// record a write of its own; the number of writes that succeeded.
int RenameAll(MEMTABLE *t, const std::string &prefix) {
    int written = 0;
    const int32_t n = RsCountRecords(t);
    for (int32_t k = 0; k < n; ++k) {
        MEMREC *r = RsFetchRecord(t, 0, k);
        if (!r || r == RS_FAILED_RECORD)
            return written;
        const std::string name = prefix + static_cast<const char *>(RsGetField(r, 1));
        if (RsLockRecord(r) == 1 && RsSetField(r, 1, name.c_str(), -1) && RsWriteRecord(r))
            ++written;
        RsReleaseRecord(r, 0);
    }
    return written;
}
} // namespace

// A batch that rewrites every stored record, inside another: its journal
// holds every page it changed, and a dropped batch still gives back every
// value while one kept keeps them.
TEST(Book, ALargeBatchDropsOrKeepsWhole) {
    constexpr int kRecords = 600;
    const std::string stored(120, 's'), batch(120, 'b'); // long names: many pages
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "dropped");
        Vf f;
        SetBook(f, keep ? "large-kept.al4" : "large-dropped.al4");
        MakeBook(f, kRecords);
        MEMFILE *book = Open(f);
        ASSERT_TRUE(book);
        MEMTABLE *t = Entries(book);
        ASSERT_EQ(RenameAll(t, stored), kRecords);
        ASSERT_TRUE(RsFlushFile(book));
        ASSERT_TRUE(RsBeginFileUpdate(book, 1));
        ASSERT_TRUE(RsBeginFileUpdate(book, 1)); // batches nest
        EXPECT_EQ(RenameAll(t, batch), kRecords);
        ASSERT_TRUE(RsEndFileUpdate(book, keep ? TRUE : FALSE));
        ASSERT_TRUE(RsEndFileUpdate(book, TRUE));
        ASSERT_TRUE(RsCloseFile(book));

        book = Open(f);
        t = Entries(book);
        EXPECT_EQ(RsCountRecords(t), kRecords);
        for (uint32_t k : {1u, 300u, 600u}) {
            MEMREC *r = RsFindRecord(t, 2, &k, 4);
            ASSERT_TRUE(r && r != RS_FAILED_RECORD);
            EXPECT_EQ(static_cast<const char *>(RsGetField(r, 1)),
                      (keep ? batch : std::string()) + stored + "entry " + std::to_string(k));
            RsReleaseRecord(r, 0);
        }
        ASSERT_TRUE(RsCloseFile(book));
        EXPECT_EQ(IntegrityCheck(f.path), "ok");
    }
}

// A record of many fields is written in several statements: every value
// comes back under its own field, and a write refused by a value of a late
// field (a unique index added beside the store's own) leaves nothing of a
// new record and the former values of a stored one.
TEST(Book, ARecordOfManyFieldsIsWrittenWholeOrNotAtAll) {
    constexpr uint32_t kCount = 40;
    std::vector<std::string> names;
    std::vector<FIELDDEF> defs;
    for (uint32_t k = 1; k <= kCount; ++k)
        names.push_back("F" + std::to_string(k));
    for (uint32_t k = 1; k <= kCount; ++k)
        defs.push_back({k, names[k - 1].c_str(), RS_FIELD_DWORD, 1});
    // Record `base`'s value of field k is base * 100 + k; fields in skip
    // have none.
    auto write = [](MEMREC *r, uint32_t base, const std::vector<uint32_t> &skip) {
        bool ok = true;
        for (uint32_t k = 1; k <= kCount; ++k) {
            const uint32_t value = base * 100 + k;
            if (std::find(skip.begin(), skip.end(), k) == skip.end())
                ok = RsSetField(r, k, &value, 4) && ok;
        }
        return ok && RsWriteRecord(r);
    };
    auto check = [](MEMREC *r, uint32_t base, const std::vector<uint32_t> &skip) {
        for (uint32_t k = 1; k <= kCount; ++k) {
            SCOPED_TRACE("field " + std::to_string(k));
            const void *v = RsGetField(r, k);
            if (std::find(skip.begin(), skip.end(), k) != skip.end()) {
                EXPECT_EQ(v, nullptr);
                continue;
            }
            uint32_t value = 0;
            ASSERT_NE(v, nullptr);
            std::memcpy(&value, v, 4);
            EXPECT_EQ(value, base * 100 + k);
        }
    };
    Vf f;
    SetBook(f, "wide.al4");
    ASSERT_TRUE(RsCreateFile(&f.vf, RS_VERSION_CURRENT, nullptr, nullptr)) << PendingText();
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    ASSERT_TRUE(RsCreateTable(book, "Wide", 0x100));
    MEMTABLE *t = RsOpenTable(book, "Wide");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    ASSERT_EQ(RsDefineFields(t, defs.data(), kCount), static_cast<int32_t>(kCount));
    // Whole records, and records missing fields at a statement's edges.
    const struct {
        uint32_t base;
        std::vector<uint32_t> skip;
    } kRecords[] = {{1, {}}, {2, {1, 16, 17, 32, 33, 40}}, {3, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}};
    for (const auto &rec : kRecords) {
        MEMREC *r = RsNewRecord(t);
        EXPECT_TRUE(write(r, rec.base, rec.skip)) << PendingText();
        RsReleaseRecord(r, 0);
    }
    ASSERT_TRUE(RsCloseFile(book));
    ASSERT_TRUE(Sql(f.path, "CREATE UNIQUE INDEX refuse ON rs_values(value) WHERE field = 37"));

    book = Open(f);
    t = RsOpenTable(book, "Wide");
    for (const auto &rec : kRecords) {
        SCOPED_TRACE("record " + std::to_string(rec.base));
        const uint32_t one = rec.base * 100 + (rec.base == 2 ? 2 : 1);
        MEMREC *r = RsFindRecord(t, rec.base == 2 ? 2 : 1, &one, 4);
        ASSERT_TRUE(r && r != RS_FAILED_RECORD);
        check(r, rec.base, rec.skip);
        RsReleaseRecord(r, 0);
    }
    // Field 37 of a new record takes record 1's value: refused.
    PlClearError();
    MEMREC *r = RsNewRecord(t);
    ASSERT_TRUE(r);
    for (uint32_t k = 1; k <= kCount; ++k) {
        const uint32_t value = k == 37 ? 137 : 400 + k;
        ASSERT_TRUE(RsSetField(r, k, &value, 4));
    }
    EXPECT_FALSE(RsWriteRecord(r));
    PlClearError();
    RsReleaseRecord(r, 0);
    // Record 3 rewritten with record 1's value in field 37: refused, kept.
    const uint32_t three = 301;
    r = RsFindRecord(t, 1, &three, 4);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    ASSERT_EQ(RsLockRecord(r), 1);
    EXPECT_TRUE(write(r, 1, {}) == FALSE);
    PlClearError();
    ASSERT_TRUE(RsUnlockRecord(r));
    RsReleaseRecord(r, 0);
    EXPECT_EQ(RsCountRecords(t), 3);
    r = RsFindRecord(t, 1, &three, 4);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    check(r, 3, kRecords[2].skip);
    RsReleaseRecord(r, 0);
    ASSERT_TRUE(RsCloseFile(book));
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_open_v2(f.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM rs_values", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(st, 0), 3 * kCount - 6 - 14); // no row of the refused writes
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(IntegrityCheck(f.path), "ok");
}

// A walk in a field's order: records without a value first (by id), then
// by the value's bytes (a shorter value before a longer one it begins),
// ties by id; only the table's own records, though another table has
// values of the same field; a position gives the same record as the walk.
TEST(Book, AWalkOrdersByTheValueBytesThenIdWithoutValuesFirst) {
    Vf f;
    SetBook(f, "order.al4");
    MakeBook(f, 0);
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    MEMTABLE *t = Entries(book);
    ASSERT_TRUE(RsCreateTable(book, "Other", 0x100));
    MEMTABLE *other = RsOpenTable(book, "Other");
    ASSERT_TRUE(other && other != RS_FAILED_TABLE);
    ASSERT_EQ(RsDefineFields(other, kFields, 3), 3);
    // Field 1 of each record in the order written (ids ascending); null:
    // no value.
    const char *const kNames[] = {"b", nullptr, "ab", "a", "b", "a b", nullptr, "B", "ab", "\xc3\xa9", "a"};
    std::vector<std::pair<std::vector<uint8_t>, int>> expected; // value bytes (empty: none), record
    for (int k = 0; k < static_cast<int>(std::size(kNames)); ++k) {
        for (MEMTABLE *table : {t, other}) {
            MEMREC *r = RsNewRecord(table);
            const uint32_t number = static_cast<uint32_t>(k);
            ASSERT_TRUE(RsSetField(r, 2, &number, 4));
            // The other table's values are the same names reversed.
            const char *name = kNames[table == t ? k : std::size(kNames) - 1 - static_cast<size_t>(k)];
            if (name) {
                ASSERT_TRUE(RsSetField(r, 1, name, -1));
            }
            ASSERT_TRUE(RsWriteRecord(r));
            RsReleaseRecord(r, 0);
        }
        std::vector<uint8_t> bytes;
        if (kNames[k])
            bytes.assign(kNames[k], kNames[k] + std::strlen(kNames[k]) + 1);
        expected.emplace_back(bytes, k);
    }
    // Empty sorts first, then by bytes, ties by the order of writing.
    std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<int> want;
    for (const auto &e : expected)
        want.push_back(e.second);
    auto numberOf = [](MEMREC *r) {
        uint32_t n = 0;
        std::memcpy(&n, RsGetField(r, 2), 4);
        return static_cast<int>(n);
    };
    for (bool flushed : {false, true}) {
        SCOPED_TRACE(flushed ? "flushed" : "unsaved");
        std::vector<int> walked;
        for (MEMREC *r = RsFetchRecord(t, 1, RS_FETCH_FIRST); r && r != RS_FAILED_RECORD;
             r = RsFetchRecord(t, 1, RS_FETCH_NEXT)) {
            walked.push_back(numberOf(r));
            RsReleaseRecord(r, 0);
        }
        EXPECT_EQ(walked, want);
        for (int32_t at : {0, 4, 10}) {
            MEMREC *r = RsFetchRecord(t, 1, at);
            ASSERT_TRUE(r && r != RS_FAILED_RECORD);
            EXPECT_EQ(numberOf(r), want[static_cast<size_t>(at)]);
            EXPECT_EQ(RsGetRecordPosition(r, 1), at + 1);
            RsReleaseRecord(r, 0);
        }
        EXPECT_EQ(RsFetchRecord(t, 1, 11), nullptr);
        ASSERT_TRUE(RsFlushFile(book));
    }
    ASSERT_TRUE(RsCloseFile(book));
}

// A write refused part way (here by a unique index on the second field,
// added beside the store's own) leaves nothing of a new record and the old values of a stored one, alone
// or inside an update, and later writes go on.
TEST(Book, AWriteRefusedPartWayLeavesNoTrace) {
    auto count = [](const std::string &path, const char *sql) {
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        int64_t n = -1;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    };
    // A stored text as a blob literal: its bytes and the closing zero.
    auto text = [](const std::string &value) {
        std::string hex = "x'";
        for (unsigned char c : value + '\0') {
            const char digits[] = "0123456789abcdef";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        return hex + "'";
    };
    for (bool inUpdate : {false, true}) {
        SCOPED_TRACE(inUpdate ? "inside an update" : "alone");
        Vf f;
        SetBook(f, inUpdate ? "refused-batch.al4" : "refused.al4");
        MakeBook(f, 2);
        ASSERT_TRUE(Sql(f.path, "CREATE UNIQUE INDEX refuse ON rs_values(value) WHERE field = 2"));
        MEMFILE *book = Open(f);
        ASSERT_TRUE(book);
        MEMTABLE *t = Entries(book);
        if (inUpdate) {
            ASSERT_TRUE(RsBeginFileUpdate(book, 1));
        }
        ASSERT_TRUE(AddEntry(t, "before", 3));
        PlClearError();
        EXPECT_FALSE(AddEntry(t, "refused", 2)); // "entry 2" counts 2
        PlClearError();
        MEMREC *stored = RsFetchRecord(t, 0, RS_FETCH_FIRST);
        ASSERT_TRUE(stored && stored != RS_FAILED_RECORD);
        const std::string name = static_cast<const char *>(RsGetField(stored, 1));
        ASSERT_EQ(RsLockRecord(stored), 1);
        const uint32_t taken = 3; // "before" counts 3
        ASSERT_TRUE(RsSetField(stored, 1, "renamed", -1));
        ASSERT_TRUE(RsSetField(stored, 2, &taken, 4));
        EXPECT_FALSE(RsWriteRecord(stored));
        PlClearError();
        ASSERT_TRUE(RsUnlockRecord(stored));
        RsReleaseRecord(stored, 0);
        ASSERT_TRUE(AddEntry(t, "after", 4));
        if (inUpdate) {
            ASSERT_TRUE(RsEndFileUpdate(book, TRUE));
        }
        EXPECT_EQ(RsCountRecords(t), 4);
        ASSERT_TRUE(RsCloseFile(book));

        EXPECT_EQ(count(f.path, "SELECT count(*) FROM rs_records r JOIN rs_tables t ON t.id = r.table_id"
                                " WHERE t.name = 'Entries'"),
                  4);
        EXPECT_EQ(count(f.path, "SELECT count(*) FROM rs_values WHERE record_id NOT IN (SELECT id FROM rs_records)"),
                  0);
        const std::string gone =
            "SELECT count(*) FROM rs_values WHERE value IN (" + text("refused") + ", " + text("renamed") + ")";
        EXPECT_EQ(count(f.path, gone.c_str()), 0);
        const std::string kept = "SELECT count(*) FROM rs_values WHERE field = 1 AND value = " + text(name);
        EXPECT_EQ(count(f.path, kept.c_str()), 1);
        EXPECT_EQ(count(f.path, ("SELECT count(*) FROM rs_values WHERE value = " + text("after")).c_str()), 1);
        EXPECT_EQ(IntegrityCheck(f.path), "ok");
    }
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

TEST(Book, SectionsTableKeepsItsNineteenDefinitions) {
    // The definitions every book's sections table gets.
    const FIELDDEF defs[] = {
        {2, "Table Name", 6, 1},         {3, "Page Color", 13, 1},     {4, "Section Type", 3, 1},
        {5, "Sequence", 0x4003, 1},      {6, "User Name", 6, 1},       {7, "Header Color", 13, 1},
        {8, "Footer Color", 13, 1},      {9, "Secondary Table", 6, 1}, {10, "Associated Type", 3, 1},
        {11, "Heuristics", 3, 1},        {12, "Front Bitmap", 9, 1},   {13, "Back Bitmap", 9, 1},
        {14, "Front metafile", 10, 1},   {15, "Back metafile", 10, 1}, {16, "Front details", 3, 1},
        {17, "Back details", 3, 1},      {18, "Divider Text", 6, 1},   {19, "Import Record ID", 14, 1},
        {20, "Export Record ID", 14, 1},
    };
    const uint32_t kSectionsType = 0xfeffffffu;
    Vf f;
    SetBook(f, "sections.al4");
    ASSERT_TRUE(RsCreateFile(&f, RS_VERSION_CURRENT, nullptr, nullptr));
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    EXPECT_EQ(RsGetFileVersion(book), RS_VERSION_CURRENT);
    ASSERT_TRUE(RsCreateTable(book, "__SECTIONS", kSectionsType));
    MEMTABLE *t = RsOpenTable(book, "__SECTIONS");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    ASSERT_EQ(RsDefineFields(t, defs, 19), 19);
    // Three sections written out of sequence order, each with a picture.
    for (uint32_t sequence : {3u, 1u, 2u}) {
        MEMREC *r = RsNewRecord(t);
        ASSERT_TRUE(r);
        std::string name = "Table " + std::to_string(sequence);
        uint32_t colour = 0x00c0c0c0, type = 256;
        const uint8_t picture[5] = {'B', 'M', 1, 2, static_cast<uint8_t>(sequence)};
        ASSERT_TRUE(RsSetField(r, 2, name.c_str(), -1));
        ASSERT_TRUE(RsSetField(r, 3, &colour, 4));
        ASSERT_TRUE(RsSetField(r, 4, &type, 4));
        ASSERT_TRUE(RsSetField(r, 5, &sequence, 4));
        ASSERT_TRUE(RsSetField(r, 12, picture, sizeof picture));
        ASSERT_TRUE(RsWriteRecord(r));
        RsReleaseRecord(r, 0);
    }
    ASSERT_TRUE(RsCloseTable(t, 0));
    ASSERT_TRUE(RsCloseFile(book));

    book = Open(f);
    t = RsOpenTable(book, "__sections");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    for (const FIELDDEF &d : defs)
        EXPECT_EQ(RsGetFieldType(t, d.number), static_cast<int32_t>(d.type)) << d.name;
    EXPECT_EQ(RsGetFieldType(t, 21), -1);
    std::vector<std::string> order;
    for (MEMREC *r = RsFetchRecord(t, 5, RS_FETCH_FIRST); r && r != RS_FAILED_RECORD;
         r = RsFetchRecord(t, 5, RS_FETCH_NEXT)) {
        order.emplace_back(static_cast<const char *>(RsGetField(r, 2)));
        EXPECT_EQ(RsGetFieldSize(r, 12), 5);
        RsReleaseRecord(r, 0);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Table 1", "Table 2", "Table 3"}));
    // Each record's position, in the sequence's order and in the ids'.
    for (int32_t k = 0; k < 3; ++k) {
        MEMREC *r = RsFetchRecord(t, 5, k);
        ASSERT_TRUE(r && r != RS_FAILED_RECORD);
        EXPECT_EQ(RsGetRecordPosition(r, 5), k + 1);
        RsReleaseRecord(r, 0);
        r = RsFetchRecord(t, 0, k);
        EXPECT_EQ(RsGetRecordPosition(r, 0), k + 1);
        EXPECT_EQ(RsGetRecordPosition(r, 6), k + 1); // no values: by id
        RsReleaseRecord(r, 0);
    }
    // Positions count in the order as it stands: a walk that meets a change
    // goes on at the next position of the changed order.
    MEMREC *first = RsFetchRecord(t, 5, RS_FETCH_FIRST);
    ASSERT_TRUE(first && first != RS_FAILED_RECORD);
    MEMREC *gone = RsFindRecord(t, 2, "Table 2", 8);
    ASSERT_TRUE(gone && gone != RS_FAILED_RECORD);
    ASSERT_TRUE(RsDeleteRecord(gone));
    RsReleaseRecord(gone, 0);
    MEMREC *next = RsFetchRecord(t, 5, RS_FETCH_NEXT);
    ASSERT_TRUE(next && next != RS_FAILED_RECORD);
    EXPECT_STREQ(static_cast<const char *>(RsGetField(next, 2)), "Table 3");
    EXPECT_EQ(RsFetchRecord(t, 5, RS_FETCH_NEXT), nullptr);
    RsReleaseRecord(next, 0);
    RsReleaseRecord(first, 0);
    ASSERT_TRUE(RsAbandonFile(book));
    EXPECT_EQ(IntegrityCheck(f.path), "ok");
}
