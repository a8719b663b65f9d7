// Older-generation books read for their conversion (containers the test
// writes with SQLite), and the upgrade of an older-line book.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outside/vyback32/tests/fixture.h"

namespace {

using rstest::Vf;

// A container: the binder and a section "Diary" (id 11) whose records are
// (position, key, reference, bytes); an "Oversized" table with a record
// past the reader's bound; the read password "secret".
void WriteOldBook(const std::string &path) {
    std::filesystem::remove(path);
    std::string sql = "PRAGMA application_id=" + std::to_string(RS_OLD_APPLICATION_ID) +
                      ";"
                      "CREATE TABLE old_tables(name TEXT, table_id INTEGER, kind INTEGER);"
                      "CREATE TABLE old_records(table_id, position, key, reference, bytes BLOB);"
                      "CREATE TABLE old_passwords(kind INTEGER PRIMARY KEY, text TEXT);"
                      "INSERT INTO old_tables VALUES('', 1, 0), ('Diary', 11, 1), ('Oversized', 12, 1);"
                      "INSERT INTO old_records VALUES(1, 0, 0, 0, x'00');"
                      // Stored out of position order; two records share key 7.
                      "INSERT INTO old_records VALUES(11, 2, 7, 30, x'0303');"
                      "INSERT INTO old_records VALUES(11, 0, 5, 10, x'01');"
                      "INSERT INTO old_records VALUES(11, 1, 7, 20, x'0202');"
                      "INSERT INTO old_records VALUES(12, 0, 1, 1, zeroblob(" +
                      std::to_string(RS_OLD_RECORD_MAX + 1) +
                      "));"
                      "INSERT INTO old_passwords VALUES(0, 'secret');";
    ASSERT_TRUE(rstest::Sql(path, sql.c_str()));
}

std::string Bytes(READBLOCK *b) {
    return b && b != RS_FAILED_READ ? std::string(reinterpret_cast<const char *>(b->data), b->size) : "<none>";
}

std::string Read(OLDTABLE *t, uint32_t mode, uint32_t value) {
    READBLOCK *b = RsReadOldRecord(t, mode, value);
    std::string s = Bytes(b);
    RsFreeReadBlock(b);
    return s;
}

class OldBook : public ::testing::Test {
  protected:
    void SetUp() override {
        PlClearError();
        rstest::SetBook(f_, "old.ALM");
        WriteOldBook(f_.path);
    }
    void TearDown() override {
        if (old_)
            RsCloseOldFile(old_);
        PlClearError();
    }
    bool OpenOld() {
        uint32_t word = 3;
        return RsOpenOldFile(HWND{}, nullptr, nullptr, &f_, 1, &word, &old_, RS_OLD_MAGIC) != 0;
    }
    Vf f_;
    OLDFILE *old_ = nullptr;
};

TEST_F(OldBook, ReadsRecordsInEveryMode) {
    ASSERT_TRUE(OpenOld());
    EXPECT_TRUE(RsIsConvertibleFile(&f_, 0));
    OLDTABLE *t = RsOpenOldTable(old_, "diary"); // names match in any case
    ASSERT_TRUE(t);
    EXPECT_EQ(RsCountOldRecords(t), 3);
    EXPECT_EQ(RsGetOldSectionId(t), 11u);
    // Next before any first: the end.
    EXPECT_EQ(RsReadOldRecord(t, RS_OLD_NEXT, 0), nullptr);
    EXPECT_EQ(Read(t, RS_OLD_FIRST, 0), "\x01");
    EXPECT_EQ(Read(t, RS_OLD_NEXT, 0), "\x02\x02");
    // By reference: the walk stays where it was.
    EXPECT_EQ(Read(t, RS_OLD_BY_REFERENCE, 10), "\x01");
    EXPECT_EQ(Read(t, RS_OLD_NEXT, 0), "\x03\x03");
    EXPECT_EQ(RsReadOldRecord(t, RS_OLD_NEXT, 0), nullptr);
    // By key: the first in position order, then next goes on from it.
    EXPECT_EQ(Read(t, RS_OLD_BY_KEY, 7), "\x02\x02");
    EXPECT_EQ(Read(t, RS_OLD_NEXT, 0), "\x03\x03");
    EXPECT_EQ(Read(t, RS_OLD_BY_POSITION, 2), "\x03\x03");
    EXPECT_EQ(RsReadOldRecord(t, RS_OLD_BY_POSITION, 3), nullptr);
    EXPECT_EQ(RsReadOldRecord(t, RS_OLD_BY_KEY, 99), nullptr);
    EXPECT_EQ(RsReadOldRecord(t, 2, 0), RS_FAILED_READ);
    PlClearError();
    // The binder has the empty name; a record past the bound is error 54.
    OLDTABLE *binder = RsOpenOldTable(old_, nullptr);
    ASSERT_TRUE(binder);
    EXPECT_EQ(Read(binder, RS_OLD_FIRST, 0), std::string(1, '\0'));
    OLDTABLE *big = RsOpenOldTable(old_, "Oversized");
    ASSERT_TRUE(big);
    EXPECT_EQ(RsReadOldRecord(big, RS_OLD_FIRST, 0), RS_FAILED_READ);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_VALUE));
    PlClearError();
    EXPECT_EQ(RsOpenOldTable(old_, "Missing"), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_FAILED));
}

TEST_F(OldBook, PasswordsAndRefusals) {
    ASSERT_TRUE(OpenOld());
    char read[RS_PASSWORD_SIZE + 1], write[RS_PASSWORD_SIZE + 1], edit[4];
    uint32_t sizes[3] = {sizeof read, sizeof write, sizeof edit};
    ASSERT_TRUE(RsGetOldFilePasswords(old_, read, &sizes[0], write, &sizes[1], edit, &sizes[2]));
    EXPECT_STREQ(read, "secret");
    EXPECT_EQ(sizes[0], 6u);
    EXPECT_STREQ(write, "");
    // One that does not fit its buffer is refused, never cut.
    char small[4];
    uint32_t tight[3] = {sizeof small, sizeof write, sizeof edit};
    EXPECT_FALSE(RsGetOldFilePasswords(old_, small, &tight[0], write, &tight[1], edit, &tight[2]));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(PL_ERROR_TOO_LONG));
    PlClearError();
    // The wrong word, a book of this store and a file of nothing.
    OLDFILE *other = nullptr;
    uint32_t word = 3;
    EXPECT_FALSE(RsOpenOldFile(HWND{}, nullptr, nullptr, &f_, 1, &word, &other, 1));
    PlClearError();
    Vf current;
    rstest::SetBook(current, "current.al4");
    ASSERT_TRUE(RsCreateFile(&current, RS_VERSION_CURRENT, nullptr, nullptr));
    EXPECT_FALSE(RsOpenOldFile(HWND{}, nullptr, nullptr, &current, 1, &word, &other, RS_OLD_MAGIC));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_NOT_A_BOOK));
    EXPECT_FALSE(RsIsConvertibleFile(&current, 0));
    PlClearError();
}

// The upgrade's callback: counts the requests and stops at one of them.
struct Upgrade {
    std::vector<uint32_t> requests;
    uint32_t stopAt = 0xFF; // none
    std::string made;
};
Upgrade *gUpgrade = nullptr;

int32_t CALLBACK UpgradeCallback(HWND, uint32_t request, int32_t, int32_t, void *pointer) {
    gUpgrade->requests.push_back(request);
    if (request == gUpgrade->stopAt)
        return 0;
    if (request == RS_UPGRADE_FORMAT)
        *static_cast<uint32_t *>(pointer) = RS_VERSION_CURRENT;
    if (request == RS_UPGRADE_NEWFILE) {
        char text[RS_PATH_SIZE];
        RsGetFileNameText(static_cast<VIRTUALFILE *>(pointer), text, sizeof text);
        gUpgrade->made = text;
    }
    return 1;
}

TEST(OlderLine, UpgradeCopiesAndStopsCleanly) {
    PlClearError();
    Vf line;
    rstest::SetBook(line, "line.AL2");
    ASSERT_TRUE(RsCreateFile(&line, RS_VERSION_620, nullptr, nullptr));
    const uint32_t old[] = {RS_VERSION_620, 0};
    MEMFILE *f = rstest::Open(line, old);
    ASSERT_TRUE(f);
    ASSERT_TRUE(RsCreateTable(f, "Entries", 1024));
    ASSERT_TRUE(RsCloseFile(f));
    std::ifstream in(line.path, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), {});
    const std::string work = testkit::TempDir() + "/line.AL~";
    // A stop in the middle: error 13, no new book, the older one unchanged.
    Upgrade stopped;
    stopped.stopAt = RS_UPGRADE_SECTION;
    gUpgrade = &stopped;
    EXPECT_FALSE(RsUpgradeFile(HWND{}, 0, &line, nullptr, nullptr, nullptr, UpgradeCallback, 0, 1, 0));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(PL_ERROR_CANCELLED));
    PlClearError();
    EXPECT_FALSE(std::filesystem::exists(work));
    // Through: the new book beside it, of the chosen version.
    Upgrade through;
    gUpgrade = &through;
    ASSERT_TRUE(RsUpgradeFile(HWND{}, 0, &line, nullptr, nullptr, nullptr, UpgradeCallback, 0, 1, 0));
    EXPECT_EQ(through.requests.front(), RS_UPGRADE_PROGRESS);
    EXPECT_NE(std::find(through.requests.begin(), through.requests.end(), RS_UPGRADE_SECTION), through.requests.end());
    EXPECT_NE(through.made.find("line.AL~"), std::string::npos);
    std::ifstream again(line.path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
    Vf made;
    rstest::SetBook(made, "line.AL~");
    MEMFILE *m = rstest::Open(made);
    ASSERT_TRUE(m);
    EXPECT_EQ(RsGetFileVersion(m), RS_VERSION_CURRENT);
    EXPECT_EQ(RsGetSectionCount(m), 1);
    RsCloseFile(m);
    gUpgrade = nullptr;
}

} // namespace
