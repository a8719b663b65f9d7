// Books as files (exists, delete, move, copy), passwords and protection
// texts, access levels, the option flag, the post-open check, change
// callbacks, immediate write and discard.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "outside/vyback32/tests/fixture.h"

using namespace rstest;

namespace {

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Pending() {
    uint32_t e = PlGetPendingError();
    PlClearError();
    return e;
}

int32_t Count(Vf &f, const char *password = nullptr) {
    MEMFILE *book = Open(f, nullptr, password);
    if (!book)
        return -1;
    int32_t n = RsCountRecords(Entries(book));
    RsCloseFile(book);
    return n;
}

} // namespace

TEST(Files, CopyDeleteAndMove) {
    Vf f, copy, moved, missing;
    SetBook(f, "files.al4");
    SetBook(copy, "copy.al4");
    SetBook(moved, "moved.al4");
    SetBook(missing, "missing.al4");
    MakeBook(f, 2);
    EXPECT_TRUE(RsPlatformFileExists(&f));
    EXPECT_FALSE(RsPlatformFileExists(&missing));

    // A copy of an open book holds its unsaved changes; the book keeps them
    // unsaved.
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    ASSERT_TRUE(AddEntry(Entries(book), "unsaved", 9));
    ASSERT_TRUE(RsCopyFile(book, &copy));
    EXPECT_TRUE(RsIsFileChanged(book));
    EXPECT_FALSE(RsCopyFile(book, &copy)); // never over a file
    Pending();
    // An open book is neither deleted nor moved.
    EXPECT_FALSE(RsDeletePlatformFile(&f));
    EXPECT_EQ(Pending(), static_cast<uint32_t>(RS_ERROR_IN_USE));
    EXPECT_FALSE(RsMovePlatformFile(&f, &moved));
    EXPECT_EQ(Pending(), static_cast<uint32_t>(RS_ERROR_IN_USE));
    ASSERT_TRUE(RsAbandonFile(book));
    EXPECT_EQ(Count(copy), 3);
    EXPECT_EQ(Count(f), 2);
    EXPECT_EQ(IntegrityCheck(copy.path), "ok");

    // A closed book copies as it was saved; move refuses a target that exists.
    Vf second;
    SetBook(second, "second.al4");
    ASSERT_TRUE(RsCopyPlatformFile(&f, &second));
    EXPECT_EQ(Count(second), 2);
    EXPECT_FALSE(RsMovePlatformFile(&f, &second));
    Pending();
    ASSERT_TRUE(RsMovePlatformFile(&f, &moved));
    EXPECT_FALSE(RsPlatformFileExists(&f));
    EXPECT_EQ(Count(moved), 2);

    // Delete takes a journal left beside the book with it.
    ASSERT_TRUE(testkit::WriteFile((second.path + "-journal").c_str(), ""));
    ASSERT_TRUE(RsDeletePlatformFile(&second));
    EXPECT_FALSE(RsPlatformFileExists(&second));
    EXPECT_NE(access((second.path + "-journal").c_str(), F_OK), 0);
    EXPECT_FALSE(RsDeletePlatformFile(&missing));
    EXPECT_EQ(Pending(), static_cast<uint32_t>(RS_ERROR_MISSING));
}

// Files that are not books: made empty with the usual permissions (a name
// taken is refused), opened for reading or for writing, closed; the copy of
// the portability layer writes one over another, shorter than it was.
TEST(Files, PlatformFilesAreMadeOpenedAndCopiedOver) {
    std::string from = testkit::TempDir() + "/from.txt", to = testkit::TempDir() + "/to.txt";
    std::ofstream(from, std::ios::binary) << "new";
    Vf a, b;
    ASSERT_TRUE(RsSetFileNameText(&a.vf, nullptr, from.c_str()));
    ASSERT_TRUE(RsSetFileNameText(&b.vf, nullptr, to.c_str()));
    mode_t old = umask(022);
    EXPECT_TRUE(RsCreatePlatformFile(&b.vf)) << PendingText();
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat(to.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, static_cast<mode_t>(0644));
    EXPECT_EQ(st.st_size, 0);
    EXPECT_FALSE(RsCreatePlatformFile(&b.vf));
    EXPECT_EQ(Pending(), static_cast<uint32_t>(RS_ERROR_WRITE));
    std::ofstream(to, std::ios::binary) << "older and longer";
    HANDLE in = RsOpenPlatformFile(&a.vf, RS_PF_READ);
    HANDLE out = RsOpenPlatformFile(&b.vf, RS_PF_WRITE);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(PlCopyFileContents(out, to.c_str(), in, from.c_str(), -1));
    EXPECT_TRUE(RsClosePlatformFile(out));
    EXPECT_EQ(FileBytes(to), "new");
    // A count copies no more than it says.
    out = RsOpenPlatformFile(&b.vf, RS_PF_WRITE);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(PlCopyFileContents(out, to.c_str(), in, from.c_str(), 2));
    EXPECT_TRUE(RsClosePlatformFile(out));
    EXPECT_EQ(FileBytes(to), "ne");
    EXPECT_TRUE(RsClosePlatformFile(in));
    EXPECT_FALSE(RsClosePlatformFile(INVALID_HANDLE_VALUE));
    EXPECT_EQ(Pending(), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT));
    std::string missing = testkit::TempDir() + "/missing.txt";
    Vf m;
    ASSERT_TRUE(RsSetFileNameText(&m.vf, nullptr, missing.c_str()));
    EXPECT_EQ(RsOpenPlatformFile(&m.vf, RS_PF_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Pending(), static_cast<uint32_t>(RS_ERROR_NO_FILE));
    EXPECT_EQ(RsOpenPlatformFile(&a.vf, 7), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Pending(), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT));
}

TEST(Files, ProtectionTextsAreKeptOnlyAsVerifiers) {
    Vf f;
    SetBook(f, "secret.al4");
    MakeBook(f, 1);
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    const char *texts[] = {"open sesame", "scribe", "editor"};
    ASSERT_TRUE(RsSetProtectionTexts(book, texts));
    ASSERT_TRUE(RsSetFileOption(book, 1));
    ASSERT_TRUE(RsCloseFile(book));
    std::string bytes = FileBytes(f.path);
    for (const char *t : texts)
        EXPECT_EQ(bytes.find(t), std::string::npos) << t << " is in the file";

    struct Case {
        const char *password;
        uint32_t error, level;
    } cases[] = {
        {nullptr, RS_ERROR_PASSWORD, 0},
        {"wrong", RS_ERROR_PASSWORD, 0},
        {"open sesame", 0, 2}, // the read text opens, without changes
        {"scribe", 0, 5},      // the write text opens for everything
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password ? c.password : "(none)");
        book = Open(f, nullptr, c.password);
        EXPECT_EQ(Pending(), c.error);
        EXPECT_EQ(book != nullptr, c.error == 0);
        if (!book)
            continue;
        EXPECT_EQ(RsGetFileLevel(book), c.level);
        EXPECT_EQ(RsIsFileReadOnly(book), c.level < 3);
        if (c.level < 3) {
            EXPECT_EQ(RsNewRecord(Entries(book)), nullptr);
            EXPECT_EQ(Pending(), static_cast<uint32_t>(RS_ERROR_READ_ONLY));
        }
        RsCloseFile(book);
    }

    // Read back as "kept"; kept texts stay, an empty one clears.
    book = Open(f, nullptr, "scribe");
    ASSERT_TRUE(book);
    char read[RS_PROTECT_COUNT][RS_PASSWORD_SIZE + 1];
    ASSERT_TRUE(RsGetProtectionTexts(book, read));
    for (auto &t : read)
        EXPECT_STREQ(t, RS_PROTECTION_KEPT);
    uint32_t option = 0;
    ASSERT_TRUE(RsGetFileOption(book, &option));
    EXPECT_EQ(option, 1u);
    EXPECT_TRUE(RsCheckProtectionText(book, RS_PROTECT_EDIT, "editor"));
    const char *change[] = {"", RS_PROTECTION_KEPT, RS_PROTECTION_KEPT};
    ASSERT_TRUE(RsSetProtectionTexts(book, change));
    ASSERT_TRUE(RsCloseFile(book));
    book = Open(f); // no read text now; the write text still rules changes
    ASSERT_TRUE(book);
    EXPECT_EQ(RsGetFileLevel(book), 2u);
    EXPECT_FALSE(RsCheckProtectionText(book, RS_PROTECT_EDIT, "Editor"));
    RsCloseFile(book);
    EXPECT_EQ(IntegrityCheck(f.path), "ok");
}

TEST(Files, AccessLevelsPerUser) {
    Vf f;
    SetBook(f, "access.al4");
    MakeBook(f, 1);
    setenv("KESTRANE_USER", "owner", 1);
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    ASSERT_TRUE(RsSetUserAccess(book, "reader", 1));
    ASSERT_TRUE(RsSetUserAccess(book, "nobody", 0));
    ASSERT_TRUE(RsSetUserAccess(book, "clerk", 3));
    EXPECT_FALSE(RsSetUserAccess(book, "clerk", 6));
    Pending();
    ASSERT_TRUE(RsCloseFile(book));

    struct Case {
        const char *user;
        uint32_t error, level;
        bool tables; // may create tables
    } cases[] = {
        {"owner", 0, 5, true},
        {"Reader", 0, 1, false}, // names without regard to case
        {"clerk", 0, 3, false},
        {"nobody", RS_ERROR_NO_ACCESS, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        setenv("KESTRANE_USER", c.user, 1);
        book = Open(f);
        EXPECT_EQ(Pending(), c.error);
        if (!book)
            continue;
        EXPECT_EQ(RsGetFileLevel(book), c.level);
        MEMTABLE *t = Entries(book);
        EXPECT_EQ(RsGetTableAccess(t), c.level);
        EXPECT_EQ(AddEntry(t, "by " + std::string(c.user), 1), c.level >= 3);
        EXPECT_EQ(RsCreateTable(book, "More", 0x100) != FALSE, c.tables);
        EXPECT_EQ(RsSetUserAccess(book, "nobody", 5) != FALSE, c.level == 5);
        Pending();
        RsAbandonFile(book);
    }
    unsetenv("KESTRANE_USER");
}

TEST(Files, AReadOnlyFileOpensReadOnly) {
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    Vf f;
    SetBook(f, "readonly.al4");
    MakeBook(f, 1);
    ASSERT_EQ(chmod(f.path.c_str(), 0444), 0);
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    EXPECT_LE(RsGetFileLevel(book), 2u);
    EXPECT_FALSE(AddEntry(Entries(book), "no", 1));
    Pending();
    RsCloseFile(book);
}

TEST(Files, PostOpenCheckRefusesUnsoundDefinitions) {
    struct Case {
        const char *what, *sql;
        int32_t refusal;
    } cases[] = {
        {"sound", "", 0},
        {"a type word with unknown bits", "UPDATE rs_fields SET type = 0x10006 WHERE number = 1", 2},
        {"a field of no table", "INSERT INTO rs_fields VALUES(99, 1, 'x', 6, 1)", 2},
        {"a table without a name", "UPDATE rs_tables SET name = '' WHERE name = 'Entries'", 2},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Vf f;
        SetBook(f, ("check" + std::to_string(n++) + ".al4").c_str());
        MakeBook(f, 1);
        ASSERT_TRUE(Sql(f.path, c.sql));
        MEMFILE *book = Open(f);
        ASSERT_TRUE(book);
        int32_t refusal = -1;
        ASSERT_TRUE(RsCheckOpenFile(book, &refusal));
        EXPECT_EQ(refusal, c.refusal);
        RsCloseFile(book);
    }
}

namespace {
int gCalls = 0;
MEMTABLE *gChanged = nullptr;
int32_t CALLBACK Changed(HWND, MEMTABLE *t) {
    ++gCalls;
    gChanged = t;
    return 0;
}
} // namespace

TEST(Files, ChangeCallbacksFireForOtherHandlesOnly) {
    Vf f;
    SetBook(f, "callback.al4");
    MakeBook(f, 1);
    MEMFILE *book = Open(f);
    MEMTABLE *watched = Entries(book), *other = Entries(book);
    ASSERT_TRUE(watched && other && watched != other);
    ASSERT_EQ(RsSetTableChangeCallback(watched, HWND{}, Changed), 1);
    gCalls = 0;
    ASSERT_TRUE(AddEntry(watched, "own", 1)); // the handle's own change
    EXPECT_EQ(gCalls, 0);
    ASSERT_TRUE(AddEntry(other, "theirs", 2));
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gChanged, watched);
    MEMREC *r = RsFetchRecord(other, 0, RS_FETCH_FIRST);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    ASSERT_TRUE(RsDeleteRecord(r));
    RsReleaseRecord(r, 0);
    EXPECT_EQ(gCalls, 2);
    ASSERT_EQ(RsSetTableChangeCallback(watched, HWND{}, nullptr), 1);
    ASSERT_TRUE(AddEntry(other, "unwatched", 3));
    EXPECT_EQ(gCalls, 2);
    RsCloseFile(book);
}

TEST(Files, ImmediateWriteAndDiscard) {
    Vf f;
    SetBook(f, "immediate.al4");
    MakeBook(f, 1);
    MEMFILE *book = Open(f);
    MEMTABLE *t = Entries(book);
    // Discard drops the unsaved changes and the book stays open.
    ASSERT_TRUE(AddEntry(t, "dropped", 2));
    ASSERT_TRUE(RsDiscardChanges(book));
    EXPECT_FALSE(RsIsFileChanged(book));
    EXPECT_EQ(RsCountRecords(t), 1);

    ASSERT_TRUE(RsSetImmediateWrite(book, TRUE));
    ASSERT_TRUE(RsBeginFileUpdate(book, 1));
    ASSERT_TRUE(RsBeginTableUpdate(t, 1)); // a table's batch is its book's
    ASSERT_TRUE(AddEntry(t, "kept", 3));
    ASSERT_TRUE(RsEndTableUpdate(t, TRUE));
    EXPECT_TRUE(RsIsFileChanged(book)); // an inner batch end does not commit
    ASSERT_TRUE(RsEndFileUpdate(book, TRUE));
    EXPECT_FALSE(RsIsFileChanged(book));
    ASSERT_TRUE(RsAbandonFile(book)); // nothing left to lose
    EXPECT_EQ(Count(f), 2);
    EXPECT_EQ(IntegrityCheck(f.path), "ok");
}
