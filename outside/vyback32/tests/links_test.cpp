// Links between records, file and internet links, attached files, stored
// copies for undo, table drops and record numbers.
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "outside/vyback32/tests/fixture.h"
#include "platform/base/byteio.h"

namespace {

using rstest::Vf;

class Links : public ::testing::Test {
  protected:
    void SetUp() override {
        PlClearError();
        rstest::SetBook(f_, "links.al4");
        rstest::MakeBook(f_, 4);
        Reopen();
    }
    void TearDown() override {
        Release();
        if (book_)
            RsCloseFile(book_);
        book_ = nullptr;
        EXPECT_EQ(rstest::IntegrityCheck(f_.path), "ok");
        PlClearError();
    }
    void Release() {
        for (MEMREC *r : held_)
            RsReleaseRecord(r, 0);
        held_.clear();
    }
    void Reopen() {
        Release();
        if (book_) {
            ASSERT_TRUE(RsCloseFile(book_));
        }
        book_ = rstest::Open(f_);
        ASSERT_TRUE(book_) << rstest::PendingText();
        table_ = rstest::Entries(book_);
        ASSERT_TRUE(table_);
    }
    MEMREC *Entry(int k) {                           // "entry k"
        MEMREC *r = RsFetchRecord(table_, 2, k - 1); // in the order of field 2 (k)
        EXPECT_TRUE(r && r != RS_FAILED_RECORD);
        held_.push_back(r);
        return r;
    }
    // The far records' field-1 texts of the record's links, walked forwards.
    std::multiset<std::string> FarNames(MEMREC *r) {
        std::multiset<std::string> names;
        for (MEMLINK *l = RsFirstLink(r, 1); l; l = RsNextLink(r)) {
            EXPECT_NE(l, RS_FAILED_LINK);
            if (l == RS_FAILED_LINK)
                break;
            MEMREC *far = RsOpenLinkTarget(l, 1);
            if (far && far != RS_FAILED_RECORD) {
                names.insert(static_cast<const char *>(RsGetField(far, 1)));
                RsReleaseRecord(far, 0);
            } else {
                names.insert("?");
            }
            RsReleaseLink(l);
        }
        return names;
    }
    int64_t Count(const char *sql) {
        RsFlushFile(book_);
        sqlite3 *db = nullptr;
        int64_t n = -1;
        // (The book is held exclusively: the count is read after it closes.)
        RsCloseFile(book_);
        book_ = nullptr;
        if (sqlite3_open_v2(f_.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return n;
    }
    Vf f_;
    MEMFILE *book_ = nullptr;
    MEMTABLE *table_ = nullptr;
    std::vector<MEMREC *> held_;
};

TEST_F(Links, LinksSurviveReopenAndAreWalkedBothWays) {
    MEMREC *a = Entry(1), *b = Entry(2), *c = Entry(3);
    ASSERT_TRUE(RsLinkRecords(a, b, RS_LINK_ENTRY, 1)) << rstest::PendingText();
    ASSERT_TRUE(RsLinkRecords(c, a, RS_LINK_ENTRY, 1));
    EXPECT_TRUE(RsLinkRecords(b, a, RS_LINK_ENTRY, 1)); // already there: kept once
    EXPECT_FALSE(RsLinkRecords(a, a, RS_LINK_ENTRY, 1));
    EXPECT_FALSE(RsLinkRecords(a, c, 7, 1)); // no such type
    PlClearError();
    Reopen();
    a = Entry(1);
    b = Entry(2);
    EXPECT_EQ(FarNames(a), (std::multiset<std::string>{"entry 2", "entry 3"}));
    EXPECT_EQ(FarNames(b), (std::multiset<std::string>{"entry 1"}));
    EXPECT_TRUE(RsHasLinks(b, RS_LINK_ENTRY));
    EXPECT_FALSE(RsHasLinks(b, RS_LINK_ALARM));
    EXPECT_FALSE(RsHasLinks(Entry(4), RS_LINK_ENTRY));
    // Reverse order, ids and types.
    MEMLINK *first = RsFirstLink(a, -1);
    ASSERT_TRUE(first && first != RS_FAILED_LINK);
    MEMREC *far = RsOpenLinkTarget(first, 0);
    ASSERT_TRUE(far && far != RS_FAILED_RECORD);
    EXPECT_STREQ(static_cast<const char *>(RsGetField(far, 1)), "entry 3"); // made last
    RsReleaseRecord(far, 0);
    EXPECT_EQ(RsGetLinkType(first), RS_LINK_ENTRY);
    uint8_t id[RS_LINK_ID_SIZE] = {};
    EXPECT_TRUE(RsGetLinkId(first, id));
    EXPECT_NE(kst::LoadLE64(id), 0u);
    EXPECT_TRUE(RsAddLinkRef(first));
    EXPECT_TRUE(RsReleaseLink(first));
    EXPECT_TRUE(RsReleaseLink(first));
    EXPECT_TRUE(RsUnlinkRecords(b, a, RS_LINK_ENTRY)); // either way round
    EXPECT_EQ(FarNames(a), (std::multiset<std::string>{"entry 3"}));
    EXPECT_TRUE(RsUnlinkRecords(b, a, RS_LINK_ENTRY)); // none left: still fine
    EXPECT_EQ(RsFirstLink(b, 1), nullptr);
}

// The far ends of a's links in walk order ("@name" for an attachment).
std::vector<std::string> WalkOrder(MEMREC *a) {
    std::vector<std::string> order;
    for (MEMLINK *l = RsFirstLink(a, 1); l && l != RS_FAILED_LINK; l = RsNextLink(a)) {
        char name[RS_PATH_SIZE] = "";
        if (RsGetLinkType(l) == RS_LINK_ATTACHMENT && RsGetAttachmentName(l, name)) {
            order.push_back(std::string("@") + name);
        } else if (MEMREC *far = RsOpenLinkTarget(l, 1); far && far != RS_FAILED_RECORD) {
            order.push_back(static_cast<const char *>(RsGetField(far, 1)));
            RsReleaseRecord(far, 0);
        }
        RsReleaseLink(l);
    }
    return order;
}

TEST_F(Links, SwappedLinksTradePlacesAndAnAttachmentKeepsItsBytes) {
    std::string source = testkit::TempDir() + "/notes.txt";
    std::ofstream(source, std::ios::binary) << "twelve bytes";
    Vf vf;
    ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, source.c_str()));
    MEMREC *a = Entry(1), *b = Entry(2), *c = Entry(3);
    ASSERT_TRUE(RsLinkRecords(a, b, RS_LINK_ENTRY, 1));
    ASSERT_TRUE(RsAttachFile(a, &vf)) << rstest::PendingText();
    ASSERT_TRUE(RsLinkRecords(c, a, RS_LINK_ENTRY, 1));
    ASSERT_EQ(WalkOrder(a), (std::vector<std::string>{"entry 2", "@notes.txt", "entry 3"}));
    MEMLINK *first = RsFirstLink(a, 1), *second = RsNextLink(a);
    ASSERT_TRUE(first && first != RS_FAILED_LINK && second && second != RS_FAILED_LINK);
    EXPECT_TRUE(RsSwapLinks(first, second)) << rstest::PendingText();
    EXPECT_TRUE(RsSwapLinks(first, first));
    EXPECT_FALSE(RsSwapLinks(first, nullptr));
    PlClearError();
    // The handles follow their links: the attachment's still reads its bytes.
    char path[RS_PATH_SIZE];
    ASSERT_TRUE(RsGetAttachment(nullptr, second, RS_EXTRACT_TEMPORARY, path)) << rstest::PendingText();
    std::stringstream got;
    got << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_EQ(got.str(), "twelve bytes");
    RsReleaseLink(first);
    RsReleaseLink(second);
    Reopen();
    EXPECT_EQ(WalkOrder(Entry(1)), (std::vector<std::string>{"@notes.txt", "entry 2", "entry 3"}));
    EXPECT_EQ(FarNames(Entry(2)), (std::multiset<std::string>{"entry 1"}));
}

TEST_F(Links, DeletingARecordRemovesItsLinksAndUndoGivesItsIdBack) {
    MEMREC *a = Entry(1), *b = Entry(2), *c = Entry(3);
    ASSERT_TRUE(RsLinkRecords(a, b, RS_LINK_ENTRY, 1));
    ASSERT_TRUE(RsLinkRecords(c, b, RS_LINK_ENTRY, 1));
    std::vector<uint8_t> oldId(8);
    memcpy(oldId.data(), RsGetField(b, 0), 8);
    ASSERT_EQ(RsLockRecord(b), 1);
    ASSERT_TRUE(RsDeleteRecord(b));
    EXPECT_EQ(RsFirstLink(a, 1), nullptr);
    EXPECT_EQ(RsFirstLink(c, 1), nullptr);
    // The handle writes the record again under its old id.
    ASSERT_TRUE(RsWriteRecord(b)) << rstest::PendingText();
    EXPECT_EQ(memcmp(RsGetField(b, 0), oldId.data(), 8), 0);
    ASSERT_TRUE(RsLinkRecords(a, b, RS_LINK_ENTRY, 1));
    EXPECT_EQ(FarNames(a), (std::multiset<std::string>{"entry 2"}));
    Release();
    EXPECT_EQ(Count("SELECT count(*) FROM rs_links"), 1);
}

TEST_F(Links, ADeletedRecordWrittenAgainGetsItsFarLinksAndAttachmentsBack) {
    Vf other;
    rstest::SetBook(other, "far.al4");
    rstest::MakeBook(other, 2);
    MEMFILE *farBook = rstest::Open(other);
    ASSERT_TRUE(farBook);
    MEMREC *far = RsFetchRecord(rstest::Entries(farBook), 2, 1);
    ASSERT_TRUE(far && far != RS_FAILED_RECORD);
    MEMREC *a = Entry(1), *b = Entry(2);
    ASSERT_TRUE(RsLinkRecords(a, far, RS_LINK_ENTRY, 1)) << rstest::PendingText();
    RsReleaseRecord(far, 0);
    ASSERT_TRUE(RsCloseFile(farBook));
    std::string source = testkit::TempDir() + "/kept.txt";
    std::ofstream(source, std::ios::binary) << "kept bytes";
    Vf vf;
    ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, source.c_str()));
    ASSERT_TRUE(RsAttachFile(a, &vf));
    ASSERT_TRUE(RsLinkRecords(a, b, RS_LINK_ENTRY, 1));
    ASSERT_EQ(RsLockRecord(a), 1);
    ASSERT_TRUE(RsDeleteRecord(a));
    EXPECT_EQ(FarNames(b), std::multiset<std::string>{});
    ASSERT_TRUE(RsWriteRecord(a)) << rstest::PendingText();
    // The far link and the attachment come back; the entry link is the
    // book's undo's to make.
    std::vector<uint32_t> types;
    for (MEMLINK *l = RsFirstLink(a, 1); l && l != RS_FAILED_LINK; l = RsNextLink(a)) {
        types.push_back(RsGetLinkType(l));
        if (RsGetLinkType(l) == RS_LINK_ATTACHMENT) {
            char path[RS_PATH_SIZE];
            EXPECT_TRUE(RsGetAttachment(nullptr, l, RS_EXTRACT_TEMPORARY, path));
            std::stringstream got;
            got << std::ifstream(path, std::ios::binary).rdbuf();
            EXPECT_EQ(got.str(), "kept bytes");
        } else {
            MEMREC *back = RsOpenLinkTarget(l, 0);
            ASSERT_TRUE(back && back != RS_FAILED_RECORD) << rstest::PendingText();
            EXPECT_STREQ(static_cast<const char *>(RsGetField(back, 1)), "entry 2");
            RsReleaseRecord(back, 0);
        }
        RsReleaseLink(l);
    }
    EXPECT_EQ(types, (std::vector<uint32_t>{RS_LINK_ENTRY, RS_LINK_ATTACHMENT}));
    // Written again later, it makes nothing twice.
    ASSERT_EQ(RsLockRecord(a), 1);
    ASSERT_TRUE(RsSetField(a, 1, "entry one", -1));
    ASSERT_TRUE(RsWriteRecord(a));
    Release();
    EXPECT_EQ(Count("SELECT count(*) FROM rs_links"), 2);
}

TEST_F(Links, StoredCopyRestoresTheValuesBeforeAChange) {
    MEMREC *a = Entry(1);
    ASSERT_EQ(RsLockRecord(a), 1);
    ASSERT_TRUE(RsSetField(a, 1, "changed", -1));
    MEMREC *before = RsGetRecordBefore(a);
    ASSERT_TRUE(before);
    EXPECT_STREQ(static_cast<const char *>(RsGetField(before, 1)), "entry 1");
    EXPECT_EQ(RsCompareIds(a, before), 0);
    RsReleaseRecord(before, 0);
    ASSERT_TRUE(RsWriteRecord(a));
    ASSERT_TRUE(RsRestoreRecord(a));
    EXPECT_TRUE(RsIsRecordChanged(a));
    ASSERT_EQ(RsLockRecord(a), 1);
    ASSERT_TRUE(RsWriteRecord(a));
    Reopen();
    EXPECT_STREQ(static_cast<const char *>(RsGetField(Entry(1), 1)), "entry 1");
    // Nothing to restore without a copy; a new record has none.
    EXPECT_FALSE(RsRestoreRecord(Entry(2)));
    MEMREC *fresh = RsNewRecord(table_);
    EXPECT_EQ(RsGetRecordBefore(fresh), nullptr);
    RsReleaseRecord(fresh, 0);
}

TEST_F(Links, FileAndInternetLinkRecords) {
    MEMREC *a = Entry(1);
    MEMREC *file = RsCreateFileLink(book_, "Notes", "/tmp/x y/a.txt", "-v");
    MEMREC *net = RsCreateInternetLink(book_, "Home", "http://example.org/");
    ASSERT_TRUE(file && net) << rstest::PendingText();
    held_.push_back(file);
    held_.push_back(net);
    EXPECT_TRUE(RsIsFileLink(file));
    EXPECT_FALSE(RsIsFileLink(net));
    EXPECT_TRUE(RsIsInternetLink(net));
    EXPECT_FALSE(RsIsInternetLink(a));
    ASSERT_TRUE(RsLinkRecords(a, file, RS_LINK_ENTRY, 1));
    ASSERT_TRUE(RsLinkRecords(a, net, RS_LINK_ENTRY, 1));
    // Texts too long, or none, are refused.
    std::string longPath(RS_PATH_SIZE, 'p');
    EXPECT_EQ(RsCreateFileLink(book_, "x", longPath.c_str(), nullptr), nullptr);
    EXPECT_EQ(RsCreateFileLink(book_, "x", "", nullptr), nullptr);
    PlClearError();
    Reopen();
    a = Entry(1);
    int files = 0, nets = 0;
    for (MEMLINK *l = RsFirstLink(a, 1); l && l != RS_FAILED_LINK; l = RsNextLink(a)) {
        MEMREC *far = RsOpenLinkTarget(l, 1);
        ASSERT_TRUE(far && far != RS_FAILED_RECORD);
        if (RsIsFileLink(far)) {
            ++files;
            EXPECT_STREQ(static_cast<const char *>(RsGetField(far, RS_FILELINK_PATH)), "/tmp/x y/a.txt");
            EXPECT_STREQ(static_cast<const char *>(RsGetField(far, RS_FILELINK_ARGUMENTS)), "-v");
            EXPECT_TRUE(RsDeleteFileLink(far));
        } else if (RsIsInternetLink(far)) {
            ++nets;
            EXPECT_STREQ(static_cast<const char *>(RsGetField(far, RS_NETLINK_ADDRESS)), "http://example.org/");
            EXPECT_FALSE(RsDeleteFileLink(far)); // not a file link
            PlClearError();
        }
        RsReleaseRecord(far, 0);
        RsReleaseLink(l);
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(nets, 1);
    EXPECT_EQ(FarNames(a).size(), 1u); // the file link went with its record
}

TEST_F(Links, AttachmentRoundTripsAndItsTemporaryFileGoesAtClose) {
    std::string source = testkit::TempDir() + "/report.bin";
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    std::ofstream(source, std::ios::binary) << bytes;
    Vf vf;
    ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, source.c_str()));
    ASSERT_TRUE(RsAttachFile(Entry(1), &vf)) << rstest::PendingText();
    Reopen();
    MEMREC *a = Entry(1);
    MEMLINK *l = RsFirstLink(a, 1);
    ASSERT_TRUE(l && l != RS_FAILED_LINK);
    EXPECT_EQ(RsGetLinkType(l), RS_LINK_ATTACHMENT);
    EXPECT_EQ(RsOpenLinkTarget(l, 1), nullptr); // no record at the far end
    PlClearError();
    char name[RS_PATH_SIZE], path[RS_PATH_SIZE];
    ASSERT_TRUE(RsGetAttachmentName(l, name));
    EXPECT_STREQ(name, "report.bin");
    mode_t umaskBefore = umask(0); // the copy is private whatever the umask allows
    ASSERT_TRUE(RsGetAttachment(nullptr, l, RS_EXTRACT_TEMPORARY, path)) << rstest::PendingText();
    umask(umaskBefore);
    EXPECT_NE(std::string(path), source);
    struct stat st {};
    ASSERT_EQ(stat(path, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(0600));
    std::ifstream in(path, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), bytes);
    // A second copy gets a fresh name.
    char second[RS_PATH_SIZE];
    ASSERT_TRUE(RsGetAttachment(nullptr, l, RS_EXTRACT_TEMPORARY, second));
    EXPECT_STRNE(path, second);
    RsReleaseLink(l);
    Release();
    ASSERT_TRUE(RsCloseFile(book_));
    book_ = nullptr;
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_FALSE(std::ifstream(second).good());
    // Deleting the record takes the attachment's bytes with it.
    Reopen();
    a = Entry(1);
    ASSERT_EQ(RsLockRecord(a), 1);
    ASSERT_TRUE(RsDeleteRecord(a));
    Release();
    EXPECT_EQ(Count("SELECT count(*) FROM rs_attach"), 0);
}

// A stored attachment name is only ever the copy's last name component,
// inside a folder of its own: a crafted book cannot place the copy
// anywhere else or hand the desktop a name read as an option.
TEST_F(Links, AStoredAttachmentNameCannotLeaveItsPrivateFolder) {
    std::string source = testkit::TempDir() + "/plain.txt";
    std::ofstream(source, std::ios::binary) << "payload";
    Vf vf;
    ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, source.c_str()));
    ASSERT_TRUE(RsAttachFile(Entry(1), &vf)) << rstest::PendingText();
    const std::string victim = testkit::TempDir() + "/victim";
    ASSERT_EQ(mkdir(victim.c_str(), 0700), 0);
    const struct {
        const char *stored;
        const char *written; // null: refused
    } cases[] = {
        {"x/../../victim/a.desktop", "a.desktop"},
        {"..\\..\\victim\\b.txt", "b.txt"},
        {"", nullptr},
        {"x/..", nullptr},
        {"x/.", nullptr},
        {"victim/", nullptr},
        {"-rf", nullptr},
        {"a\nb.txt", nullptr},
    };
    for (const auto &c : cases) {
        Release();
        RsCloseFile(book_);
        book_ = nullptr;
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(f_.path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE rs_attach SET name = ?", -1, &st, nullptr), SQLITE_OK);
        sqlite3_bind_text(st, 1, c.stored, -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
        Reopen();
        MEMLINK *l = RsFirstLink(Entry(1), 1);
        ASSERT_TRUE(l && l != RS_FAILED_LINK);
        char path[RS_PATH_SIZE];
        BOOL got = RsGetAttachment(nullptr, l, RS_EXTRACT_TEMPORARY, path);
        RsReleaseLink(l);
        if (!c.written) {
            EXPECT_FALSE(got) << c.stored;
            EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_DAMAGED)) << c.stored;
            PlClearError();
            continue;
        }
        ASSERT_TRUE(got) << c.stored << ": " << rstest::PendingText();
        const std::string written(path);
        const std::string folder = written.substr(0, written.rfind('/'));
        EXPECT_EQ(written.substr(folder.size() + 1), c.written);
        EXPECT_EQ(folder.rfind(testkit::TempDir() + "/ATT", 0), 0u) << folder;
        struct stat st2 {};
        ASSERT_EQ(stat(folder.c_str(), &st2), 0);
        EXPECT_EQ(st2.st_mode & 0777, 0700u);
        std::stringstream bytes;
        bytes << std::ifstream(written, std::ios::binary).rdbuf();
        EXPECT_EQ(bytes.str(), "payload");
        // Closing the book takes the copy and its folder away.
        Release();
        ASSERT_TRUE(RsCloseFile(book_));
        book_ = nullptr;
        EXPECT_NE(stat(folder.c_str(), &st2), 0) << folder;
        Reopen();
    }
    EXPECT_EQ(rmdir(victim.c_str()), 0) << "something was written into " << victim;
}

// A file whose name could not be copied out again is refused when it is
// attached, with a message that says why and names the file; nothing is
// stored.
TEST_F(Links, AFileWhoseNameCannotBeCopiedOutIsNotAttached) {
    const std::string folder = testkit::TempDir() + "/odd";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    MEMREC *a = Entry(1);
    for (const std::string &name : {std::string("-rf.txt"), std::string("tab\there.txt"), std::string("bell\x7f")}) {
        const std::string source = folder + "/" + name;
        std::ofstream(source, std::ios::binary) << "bytes";
        Vf vf;
        ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, source.c_str()));
        EXPECT_FALSE(RsAttachFile(a, &vf)) << name;
        PLERRORRECORD r{};
        ASSERT_TRUE(PlGetErrorRecord(&r)) << name;
        EXPECT_EQ(static_cast<uint32_t>(r.code), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT));
        EXPECT_NE(std::string(r.message).find("cannot be attached"), std::string::npos) << r.message;
        EXPECT_NE(std::string(r.file).find(name), std::string::npos) << r.file;
        PlClearError();
    }
    EXPECT_EQ(RsFirstLink(a, 1), nullptr);
    // A name that is only unusual is attached.
    const std::string fine = folder + "/a - b.txt";
    std::ofstream(fine, std::ios::binary) << "bytes";
    Vf vf;
    ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, fine.c_str()));
    EXPECT_TRUE(RsAttachFile(a, &vf)) << rstest::PendingText();
}

// An attachment kept apart before its link goes is attached again (to
// another record here) with its name and bytes, as a link of its own.
TEST_F(Links, AKeptAttachmentIsAttachedAgainWithItsNameAndBytes) {
    std::string source = testkit::TempDir() + "/kept.txt";
    std::ofstream(source, std::ios::binary) << std::string("kept\0bytes", 10);
    Vf vf;
    ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, source.c_str()));
    MEMREC *a = Entry(1), *b = Entry(2);
    ASSERT_TRUE(RsAttachFile(a, &vf)) << rstest::PendingText();
    MEMLINK *l = RsFirstLink(a, 1);
    ASSERT_TRUE(l && l != RS_FAILED_LINK);
    MEMATTACHMENT *kept = RsKeepAttachment(l);
    ASSERT_TRUE(kept) << rstest::PendingText();
    ASSERT_TRUE(RsRemoveLink(l));
    RsReleaseLink(l);
    uint8_t id[RS_LINK_ID_SIZE] = {};
    ASSERT_TRUE(RsAttachKept(b, kept, id)) << rstest::PendingText();
    RsFreeKeptAttachment(kept);
    RsFreeKeptAttachment(nullptr);
    EXPECT_EQ(RsFirstLink(a, 1), nullptr);
    l = RsFirstLink(b, 1);
    ASSERT_TRUE(l && l != RS_FAILED_LINK);
    uint8_t walked[RS_LINK_ID_SIZE] = {};
    ASSERT_TRUE(RsGetLinkId(l, walked));
    EXPECT_EQ(memcmp(id, walked, sizeof id), 0);
    char name[RS_PATH_SIZE], path[RS_PATH_SIZE];
    ASSERT_TRUE(RsGetAttachmentName(l, name));
    EXPECT_STREQ(name, "kept.txt");
    ASSERT_TRUE(RsGetAttachment(nullptr, l, RS_EXTRACT_TEMPORARY, path));
    std::stringstream got;
    got << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_EQ(got.str(), std::string("kept\0bytes", 10));
    RsReleaseLink(l);
    // Nothing kept from a link that holds no file.
    ASSERT_TRUE(RsLinkRecords(a, b, RS_LINK_ENTRY, 1));
    l = RsFirstLink(a, 1);
    ASSERT_TRUE(l && l != RS_FAILED_LINK);
    EXPECT_EQ(RsKeepAttachment(l), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT));
    PlClearError();
    RsReleaseLink(l);
}

TEST_F(Links, LinkToAnotherBookOpensItOnlyWhenFollowed) {
    Vf other;
    rstest::SetBook(other, "far.al4");
    rstest::MakeBook(other, 2);
    MEMFILE *farBook = rstest::Open(other);
    ASSERT_TRUE(farBook);
    MEMTABLE *farTable = rstest::Entries(farBook);
    MEMREC *b = RsFetchRecord(farTable, 2, 1);
    ASSERT_TRUE(b && b != RS_FAILED_RECORD);
    ASSERT_TRUE(RsLinkRecords(Entry(1), b, RS_LINK_ENTRY, 1)) << rstest::PendingText();
    RsReleaseRecord(b, 0);
    ASSERT_TRUE(RsCloseFile(farBook));
    Reopen();
    MEMREC *a = Entry(1);
    MEMLINK *l = RsFirstLink(a, 1);
    ASSERT_TRUE(l && l != RS_FAILED_LINK);
    EXPECT_EQ(RsOpenLinkTarget(l, 1), nullptr); // listing: later
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_DAMAGED));
    PlClearError();
    MEMREC *far = RsOpenLinkTarget(l, 0);
    ASSERT_TRUE(far && far != RS_FAILED_RECORD) << rstest::PendingText();
    EXPECT_STREQ(static_cast<const char *>(RsGetField(far, 1)), "entry 2");
    char table[64];
    EXPECT_EQ(RsGetTableName(RsGetRecordTable(far), table, sizeof table), 7);
    EXPECT_STREQ(table, "Entries");
    Vf named;
    ASSERT_TRUE(RsGetFileName(RsGetTableFile(RsGetRecordTable(far)), &named));
    int32_t same = 1;
    EXPECT_TRUE(RsCompareFiles(&named, nullptr, &other, &same));
    EXPECT_EQ(same, 0);
    // Held open by the store while the record lives; then let go.
    EXPECT_EQ(rstest::Open(other), nullptr);
    PlClearError();
    RsReleaseRecord(far, 0);
    farBook = rstest::Open(other);
    ASSERT_TRUE(farBook) << rstest::PendingText();
    RsCloseFile(farBook);
    // A far book that is gone: 102.
    ASSERT_EQ(remove(other.path.c_str()), 0);
    EXPECT_EQ(RsOpenLinkTarget(l, 0), nullptr);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_MISSING));
    PlClearError();
    RsReleaseLink(l);
}

TEST_F(Links, DroppedTableLeavesNothingBehindAndRecordNumbersCount) {
    MEMREC *a = Entry(1), *c = Entry(3);
    EXPECT_EQ(RsGetRecordNumber(a), 4); // the entries were written from 4 down to 1
    EXPECT_EQ(RsGetRecordNumber(c), 2);
    ASSERT_TRUE(RsCreateTable(book_, "Other", 0x100));
    MEMTABLE *other = RsOpenTable(book_, "Other");
    ASSERT_EQ(RsDefineFields(other, rstest::kFields, 3), 3);
    ASSERT_TRUE(rstest::AddEntry(other, "x", 1));
    MEMREC *x = RsFetchRecord(other, 0, 0);
    ASSERT_TRUE(x && x != RS_FAILED_RECORD);
    ASSERT_TRUE(RsLinkRecords(a, x, RS_LINK_ENTRY, 1));
    RsReleaseRecord(x, 0);
    ASSERT_TRUE(RsDeleteTable(table_)) << rstest::PendingText();
    ASSERT_TRUE(RsCloseTable(table_, 0));
    table_ = nullptr;
    Release();
    EXPECT_EQ(RsOpenTable(book_, "Entries"), nullptr);
    EXPECT_EQ(Count("SELECT (SELECT count(*) FROM rs_links) + (SELECT count(*) FROM rs_tables WHERE name ="
                    " 'Entries') + (SELECT count(*) FROM rs_records r JOIN rs_tables t ON t.id = r.table_id"
                    " WHERE t.name = 'Other') * 100"),
              100);
}

} // namespace

// Conflict links: walked on their own, passed over by the other walks; the
// state of a copy (its main record given back), of a main record and of an
// entry in no conflict; the book's main records with copies.
TEST_F(Links, ConflictLinksJoinAMainRecordToItsCopies) {
    MEMREC *main = Entry(1), *copy1 = Entry(2), *copy2 = Entry(3), *other = Entry(4);
    EXPECT_EQ(RsGetConflictRecords(book_, 1024), nullptr);
    ASSERT_TRUE(RsLinkRecords(main, copy1, RS_LINK_CONFLICT, 0)) << rstest::PendingText();
    ASSERT_TRUE(RsLinkRecords(main, copy2, RS_LINK_CONFLICT, 0));
    ASSERT_TRUE(RsLinkRecords(main, other, RS_LINK_ENTRY, 1));
    EXPECT_TRUE(RsHasLinks(main, RS_LINK_CONFLICT));
    EXPECT_FALSE(RsHasLinks(other, RS_LINK_CONFLICT));
    EXPECT_EQ(FarNames(main), (std::multiset<std::string>{"entry 4"}));
    std::vector<std::string> copies;
    for (MEMLINK *l = RsFirstLink(main, static_cast<int32_t>(RS_LINK_CONFLICT)); l && l != RS_FAILED_LINK;
         l = RsNextLink(main)) {
        EXPECT_EQ(RsGetLinkType(l), RS_LINK_CONFLICT);
        MEMREC *far = RsOpenLinkTarget(l, 1);
        ASSERT_TRUE(far && far != RS_FAILED_RECORD);
        copies.push_back(static_cast<const char *>(RsGetField(far, 1)));
        RsReleaseRecord(far, 0);
        RsReleaseLink(l);
    }
    EXPECT_EQ(copies, (std::vector<std::string>{"entry 2", "entry 3"}));
    MEMREC *given = nullptr;
    EXPECT_EQ(RsGetConflictState(copy2, &given), RS_CONFLICT_COPY);
    ASSERT_TRUE(given);
    EXPECT_EQ(RsCompareIds(given, main), 0);
    RsReleaseRecord(given, 0);
    EXPECT_EQ(RsGetConflictState(main, &given), RS_CONFLICT_MAIN);
    EXPECT_EQ(given, main);
    RsReleaseRecord(given, 0);
    EXPECT_EQ(RsGetConflictState(other, &given), RS_CONFLICT_NONE);
    EXPECT_EQ(given, nullptr);
    MEMREC **mains = RsGetConflictRecords(book_, 1024);
    ASSERT_TRUE(mains && mains != RS_FAILED_RECORD_ARRAY);
    ASSERT_TRUE(mains[0]);
    EXPECT_EQ(RsCompareIds(mains[0], main), 0);
    EXPECT_EQ(mains[1], nullptr);
    RsFreeRecordArray(mains);
    // Kept: the links go both ways round; the records stay.
    EXPECT_TRUE(RsUnlinkRecords(copy1, main, RS_LINK_CONFLICT));
    EXPECT_EQ(RsGetConflictState(copy1, nullptr), RS_CONFLICT_NONE);
    EXPECT_EQ(RsGetConflictState(main, nullptr), RS_CONFLICT_MAIN);
    EXPECT_EQ(FarNames(main), (std::multiset<std::string>{"entry 4"}));
}
