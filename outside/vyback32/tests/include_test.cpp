// Included tables, table locks, compaction and the merge calls.
#include <cstring>
#include <filesystem>
#include <string>

#include "outside/vyback32/tests/fixture.h"

namespace {

using rstest::Vf;

class Include : public ::testing::Test {
  protected:
    void SetUp() override {
        PlClearError();
        rstest::SetBook(here_, "here.al4");
        rstest::SetBook(there_, "there.al4");
        rstest::MakeBook(here_, 1);
        rstest::MakeBook(there_, 3);
    }
    void TearDown() override { PlClearError(); }
    // Includes "Entries" of there into here; the name it got.
    std::string IncludeEntries(MEMFILE *book) {
        char name[128] = "";
        EXPECT_TRUE(RsIncludeTable(book, &there_, "Entries", name, sizeof name)) << rstest::PendingText();
        return name;
    }
    Vf here_, there_;
};

int64_t Count(const std::string &path, const char *sql) {
    sqlite3 *db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

TEST_F(Include, IncludedTableLivesInTheOtherBookUnderAFreeName) {
    MEMFILE *book = rstest::Open(here_);
    ASSERT_TRUE(book);
    // "Entries" is this book's own table: the include gets a name of its own.
    std::string name = IncludeEntries(book);
    EXPECT_NE(name, "Entries");
    EXPECT_NE(IncludeEntries(book), name); // a second include never clashes either
    MEMTABLE *t = RsOpenTable(book, name.c_str());
    ASSERT_TRUE(t && t != RS_FAILED_TABLE) << rstest::PendingText();
    EXPECT_EQ(RsCountRecords(t), 3);
    MEMFILE *other = RsGetTableFile(t);
    ASSERT_NE(other, book);
    ASSERT_TRUE(rstest::AddEntry(t, "added", 9));
    // The including book's flush commits the other book too: what an
    // abandon drops afterwards is nothing.
    ASSERT_TRUE(RsFlushFile(book));
    ASSERT_TRUE(RsCloseTable(t, 0));
    ASSERT_TRUE(RsAbandonFile(book));
    EXPECT_EQ(Count(there_.path, "SELECT count(*) FROM rs_records"), 4);
    // The book opens again with its include.
    book = rstest::Open(here_);
    ASSERT_TRUE(book);
    t = RsOpenTable(book, name.c_str());
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    EXPECT_EQ(RsCountRecords(t), 4);
    // Removing the include leaves the other book's table whole.
    ASSERT_TRUE(RsDeleteTable(t));
    ASSERT_TRUE(RsCloseTable(t, 0));
    EXPECT_EQ(RsOpenTable(book, name.c_str()), nullptr);
    ASSERT_TRUE(RsCloseFile(book));
    EXPECT_EQ(Count(there_.path, "SELECT count(*) FROM rs_records"), 4);
}

TEST_F(Include, AbandonDropsTheIncludedBooksChangesToo) {
    MEMFILE *book = rstest::Open(here_);
    ASSERT_TRUE(book);
    std::string name = IncludeEntries(book);
    ASSERT_TRUE(RsFlushFile(book));
    MEMTABLE *t = RsOpenTable(book, name.c_str());
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    ASSERT_TRUE(rstest::AddEntry(t, "dropped", 1));
    ASSERT_TRUE(RsAbandonFile(book));
    EXPECT_EQ(Count(there_.path, "SELECT count(*) FROM rs_records"), 3);
}

TEST_F(Include, BookOpenInThisProcessIsSharedOneOpenElsewhereRefused) {
    MEMFILE *book = rstest::Open(here_);
    MEMFILE *other = rstest::Open(there_);
    ASSERT_TRUE(book && other);
    std::string name = IncludeEntries(book);
    MEMTABLE *t = RsOpenTable(book, name.c_str());
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    EXPECT_EQ(RsGetTableFile(t), other);
    ASSERT_TRUE(RsCloseTable(t, 0));
    ASSERT_TRUE(RsFlushFile(book));
    // The shared book stays open when the includer closes.
    ASSERT_TRUE(RsCloseFile(book));
    EXPECT_TRUE(rstest::Entries(other));
    ASSERT_TRUE(RsCloseFile(other));
    // Open elsewhere (another connection holds it): error 21.
    sqlite3 *elsewhere = nullptr;
    ASSERT_EQ(sqlite3_open(there_.path.c_str(), &elsewhere), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(elsewhere, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    book = rstest::Open(here_);
    ASSERT_TRUE(book);
    EXPECT_EQ(RsOpenTable(book, name.c_str()), RS_FAILED_TABLE);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_IN_USE));
    PlClearError();
    sqlite3_close(elsewhere);
    ASSERT_TRUE(RsCloseFile(book));
}

TEST_F(Include, AnOpenerClosingAnIncludedBookHandsItToTheIncluder) {
    MEMFILE *book = rstest::Open(here_);
    ASSERT_TRUE(book);
    // Opened for the include's listing, then included and opened through
    // the include (shared), then closed by its opener: the includer keeps it.
    static const uint32_t kAccepted[] = {RS_VERSION_CURRENT, 0};
    MEMFILE *listing =
        RsOpenFileInSession(HWND(), &there_.vf, kAccepted, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE);
    ASSERT_TRUE(listing) << rstest::PendingText();
    std::string name = IncludeEntries(book);
    MEMTABLE *t = RsOpenTable(book, name.c_str());
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    EXPECT_EQ(RsGetTableFile(t), listing);
    ASSERT_TRUE(RsCloseFile(listing));
    EXPECT_EQ(RsCountRecords(t), 3);
    // A second listing of the included book shares it and only counts down.
    MEMFILE *again = RsOpenFileInSession(HWND(), &there_.vf, kAccepted, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE);
    EXPECT_EQ(again, RsGetTableFile(t));
    ASSERT_TRUE(RsAbandonFile(again));
    ASSERT_TRUE(rstest::AddEntry(t, "kept", 4));
    ASSERT_TRUE(RsCloseTable(t, 0));
    ASSERT_TRUE(RsCloseFile(book));
    EXPECT_EQ(Count(there_.path, "SELECT count(*) FROM rs_records"), 4);
}

TEST_F(Include, AProbeAnswersWhetherTheBookCanBeReached) {
    RSPROBE *probe = RsProbeFile(HWND(), 0, nullptr, nullptr, &there_.vf, 16, 0, 1);
    ASSERT_TRUE(probe);
    EXPECT_TRUE(RsReleaseProbe(probe));
    Vf missing;
    rstest::SetBook(missing, "missing.al4");
    EXPECT_EQ(RsProbeFile(HWND(), 0, nullptr, nullptr, &missing.vf, 16, 0, 1), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_MISSING));
    PlClearError();
}

TEST_F(Include, TableLockAnswersInEditWhileARecordIsHeld) {
    MEMFILE *book = rstest::Open(here_);
    ASSERT_TRUE(book);
    MEMTABLE *t = rstest::Entries(book);
    ASSERT_TRUE(t);
    MEMREC *r = RsFetchRecord(t, 0, 0);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    ASSERT_EQ(RsLockRecord(r), 1);
    EXPECT_EQ(RsLockTable(t), RS_LOCK_IN_EDIT);
    RsUnlockRecord(r);
    RsReleaseRecord(r, 0);
    EXPECT_EQ(RsLockTable(t), 1);
    EXPECT_TRUE(RsUnlockTable(t));
    EXPECT_EQ(RsTakeExclusive(book), 1);
    ASSERT_TRUE(RsCloseFile(book));
}

int32_t CALLBACK GoOn(uint32_t, uint8_t, uint16_t, int32_t, MEMFILE *) { return 1; }
int32_t CALLBACK Stop(uint32_t, uint8_t, uint16_t, int32_t, MEMFILE *) { return 0; }

TEST_F(Include, CompactionShrinksTheFileAndAStopLeavesItAsItWas) {
    MEMFILE *book = rstest::Open(here_);
    ASSERT_TRUE(book);
    MEMTABLE *t = rstest::Entries(book);
    ASSERT_TRUE(t);
    const std::string big(4000, 'x');
    for (int k = 0; k < 200; ++k)
        ASSERT_TRUE(rstest::AddEntry(t, big, static_cast<uint32_t>(k)));
    ASSERT_TRUE(RsFlushFile(book));
    for (int k = 0; k < 200; ++k) {
        MEMREC *r = RsFetchRecord(t, 0, 1);
        ASSERT_TRUE(r && r != RS_FAILED_RECORD);
        ASSERT_EQ(RsLockRecord(r), 1);
        ASSERT_TRUE(RsDeleteRecord(r));
        RsReleaseRecord(r, 0);
    }
    const auto before = std::filesystem::file_size(here_.path);
    EXPECT_FALSE(RsCompactFile(0, book, nullptr, nullptr, Stop, 0));
    EXPECT_EQ(PlGetPendingError(), 13u);
    PlClearError();
    EXPECT_EQ(std::filesystem::file_size(here_.path), before);
    ASSERT_TRUE(RsCompactFile(0, book, nullptr, nullptr, GoOn, 0)) << rstest::PendingText();
    EXPECT_LT(std::filesystem::file_size(here_.path), before / 4);
    EXPECT_EQ(RsCountRecords(t), 1);
    ASSERT_TRUE(rstest::AddEntry(t, "after", 1)); // the book goes on working
    ASSERT_TRUE(RsCloseFile(book));
    EXPECT_EQ(Count(here_.path, "SELECT count(*) FROM rs_records"), 2);
    EXPECT_EQ(rstest::IntegrityCheck(here_.path), "ok");
}

TEST_F(Include, NoTwoBooksAreReplicasAndMergeIsNotAvailable) {
    MEMFILE *a = rstest::Open(here_);
    MEMFILE *b = rstest::Open(there_);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(RsAreReplicas(a, b), RS_NOT_REPLICAS);
    RSDELTA *deltas = reinterpret_cast<RSDELTA *>(1);
    EXPECT_FALSE(RsCompareTable(rstest::Entries(a), rstest::Entries(b), &deltas));
    EXPECT_EQ(deltas, nullptr);
    EXPECT_FALSE(RsHasMergeChanges(a, b));
    EXPECT_FALSE(RsFinishMerge(a, b, TRUE));
    PlClearError();
    RsCloseFile(a);
    RsCloseFile(b);
}

} // namespace
