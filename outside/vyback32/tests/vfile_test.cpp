// Descriptors: the text form and its components, damaged blocks, compare;
// sessions and their directory caches.
#include <cstring>
#include <string>

#include "outside/vyback32/tests/fixture.h"
#include "platform/kernel/memory.h"

using namespace rstest;

namespace {

std::string Part(Vf &f, uint32_t part) {
    LPCSTR p = RsGetNamePart(&f, part);
    if (p == RS_PART_ERROR)
        return "<error>";
    return p ? p : "<none>";
}

} // namespace

TEST(Descriptor, TextSplitsIntoComponents) {
    struct Case {
        const char *text, *drive, *dir, *name, *ext;
    } cases[] = {
        {"C:\\books\\home.AL4", "C", "books", "home", "AL4"}, {"/tmp/x/y/z.al4", "<none>", "tmp/x/y", "z", "al4"},
        {"plain", "<none>", "<none>", "plain", "<none>"},     {"d:archive.tar.gz", "d", "<none>", "archive.tar", "gz"},
        {"\\\\top\\.hidden", "<none>", "top", "", "hidden"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Vf f;
        ASSERT_TRUE(RsSetFileNameText(&f, nullptr, c.text));
        EXPECT_EQ(Part(f, RS_PART_PATH), c.text);
        EXPECT_EQ(Part(f, RS_PART_DRIVE), c.drive);
        EXPECT_EQ(Part(f, RS_PART_DIRECTORY), c.dir);
        EXPECT_EQ(Part(f, RS_PART_NAME), std::string(c.name).empty() ? "<none>" : c.name);
        EXPECT_EQ(Part(f, RS_PART_EXTENSION), c.ext);
        EXPECT_EQ(Part(f, RS_PART_SERVER), "<none>");
        EXPECT_EQ(Part(f, RS_PART_TITLE), "<none>");
        EXPECT_EQ(Part(f, RS_PART_LAST + 1), "<error>");
        char text[RS_PATH_SIZE];
        EXPECT_EQ(RsGetFileNameText(&f, text, sizeof text), static_cast<int32_t>(strlen(c.text)));
        EXPECT_EQ(RsGetFileNameText(&f, text, 3), -1); // never cut
        int32_t flag = -1;
        EXPECT_TRUE(RsIsDatabaseFile(&f, &flag));
        EXPECT_EQ(flag, 0);
    }
}

TEST(Descriptor, SettingAPartRebuildsTheText) {
    Vf f;
    ASSERT_TRUE(RsSetFileNameText(&f, nullptr, "C:\\books\\home"));
    ASSERT_TRUE(RsSetNamePart(&f, RS_PART_EXTENSION, "AL4"));
    EXPECT_EQ(Part(f, RS_PART_PATH), "C:\\books\\home.AL4");
    ASSERT_TRUE(RsSetNamePart(&f, RS_PART_NAME, "DEFAULT"));
    ASSERT_TRUE(RsSetNamePart(&f, RS_PART_DIRECTORY, "\\data\\al\\"));
    EXPECT_EQ(Part(f, RS_PART_PATH), "C:\\data\\al\\DEFAULT.AL4");
    ASSERT_TRUE(RsSetNamePart(&f, RS_PART_DRIVE, nullptr));
    EXPECT_EQ(Part(f, RS_PART_PATH), "\\data\\al\\DEFAULT.AL4");
    // The display name and arguments stay with the descriptor.
    ASSERT_TRUE(RsSetNamePart(&f, RS_PART_DISPLAY, "My book"));
    ASSERT_TRUE(RsSetNamePart(&f, RS_PART_ARGUMENTS, "-x 1"));
    ASSERT_TRUE(RsSetNamePart(&f, RS_PART_EXTENSION, nullptr));
    EXPECT_EQ(Part(f, RS_PART_PATH), "\\data\\al\\DEFAULT");
    EXPECT_EQ(Part(f, RS_PART_DISPLAY), "My book");
    EXPECT_EQ(Part(f, RS_PART_ARGUMENTS), "-x 1");
    char full[RS_PATH_SIZE];
    ASSERT_TRUE(RsGetFileFullName(&f, 1, full));
    EXPECT_STREQ(full, "My book");
    ASSERT_TRUE(RsGetFileFullName(&f, 0, full));
    EXPECT_STREQ(full, "\\data\\al\\DEFAULT");

    // Refused: a name part with a separator, a drive of two letters, and a
    // text that would not fit; the descriptor keeps what it had.
    PlClearError();
    EXPECT_FALSE(RsSetNamePart(&f, RS_PART_NAME, "a\\b"));
    EXPECT_FALSE(RsSetNamePart(&f, RS_PART_DRIVE, "CD"));
    EXPECT_FALSE(RsSetNamePart(&f, RS_PART_DIRECTORY, std::string(300, 'd').c_str()));
    EXPECT_FALSE(RsSetFileNameText(&f, nullptr, std::string(RS_PATH_SIZE, 'x').c_str()));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(PL_ERROR_TOO_LONG));
    PlClearError();
    EXPECT_EQ(Part(f, RS_PART_PATH), "\\data\\al\\DEFAULT");
}

TEST(Descriptor, EmptyOrDamagedBlocksAreErrors) {
    Vf empty;
    EXPECT_EQ(Part(empty, RS_PART_NAME), "<error>");
    char text[RS_PATH_SIZE];
    EXPECT_EQ(RsGetFileNameText(&empty, text, sizeof text), -1);

    Vf f;
    ASSERT_TRUE(RsSetFileNameText(&f, nullptr, "C:\\x\\y.AL4"));
    auto *bytes = static_cast<uint8_t *>(GlobalLock(f.vf.data));
    GlobalUnlock(f.vf.data);
    const uint32_t size = f.vf.size;
    struct Damage {
        const char *what;
        size_t at;
        uint8_t value;
        uint32_t size;
    } damages[] = {
        {"magic", 0, 0x00, size},
        {"flags", 1, 0x80, size},
        {"last text unterminated", size - 1, 'z', size},
        {"size beyond the block", 0, 0x56, size + 1},
        {"size too small", 0, 0x56, 4},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.what);
        uint8_t saved = bytes[d.at];
        bytes[d.at] = d.value;
        f.vf.size = d.size;
        PlClearError();
        EXPECT_EQ(Part(f, RS_PART_NAME), "<error>");
        EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT));
        bytes[d.at] = saved;
        f.vf.size = size;
        EXPECT_EQ(Part(f, RS_PART_NAME), "y");
    }
    PlClearError();
}

TEST(Descriptor, CompareFindsOneBookUnderTwoSpellings) {
    Vf a, b, c;
    SetBook(a, "Same.AL4");
    ASSERT_TRUE(testkit::WriteFile(a.path.c_str(), "x"));
    std::string lower = testkit::TempDir() + "/x/../same.al4";
    ASSERT_TRUE(RsSetFileNameText(&b, nullptr, lower.c_str()));
    SetBook(c, "other.AL4");
    int32_t result = -1;
    ASSERT_TRUE(RsCompareFiles(&a, nullptr, &b, &result));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(RsCompareFiles(&a, nullptr, &c, &result));
    EXPECT_EQ(result, 1);
    Vf empty;
    EXPECT_FALSE(RsCompareFiles(&a, nullptr, &empty, &result));
    PlClearError();
}

TEST(Session, MadeOnceCachesNestAndAreReleasedInPairs) {
    SESSION *session = nullptr;
    ASSERT_TRUE(RsMakeSureSession(HWND{}, &session));
    ASSERT_NE(session, nullptr);
    SESSION *kept = session;
    ASSERT_TRUE(RsMakeSureSession(HWND{}, &session));
    EXPECT_EQ(session, kept);
    EXPECT_TRUE(RsIsSessionUsable(session));

    DIRCACHE *outer = RsNewSessionObject(session);
    DIRCACHE *inner = RsNewSessionObject(session);
    ASSERT_TRUE(outer && inner);
    setenv("KESTRANE_USER", "Ada Example", 1);
    char user[80];
    EXPECT_EQ(RsGetUserName(inner, user, sizeof user), 11);
    EXPECT_STREQ(user, "Ada Example");
    EXPECT_EQ(RsGetUserName(inner, user, 4), -1);
    EXPECT_TRUE(RsReleaseSessionObject(inner));
    EXPECT_TRUE(RsReleaseSessionObject(outer));
    PlClearError();
    EXPECT_FALSE(RsReleaseSessionObject(outer)); // one release too many
    EXPECT_EQ(RsGetUserName(outer, user, sizeof user), -1);
    PlClearError();
    unsetenv("KESTRANE_USER");

    // The session knows its book until the book closes.
    Vf f;
    SetBook(f, "session.al4");
    MakeBook(f, 1);
    MEMFILE *book = Open(f);
    ASSERT_TRUE(book);
    ASSERT_TRUE(RsSetSessionFile(session, book));
    EXPECT_EQ(RsGetSessionFile(session), book);
    ASSERT_TRUE(RsCloseFile(book));
    EXPECT_EQ(RsGetSessionFile(session), nullptr);

    EXPECT_TRUE(RsFreeSession(session));
    EXPECT_FALSE(RsIsSessionUsable(session));
    SESSION *stale = session;
    EXPECT_FALSE(RsMakeSureSession(HWND{}, &stale)); // a freed session is not taken for a live one
    EXPECT_EQ(RsNewSessionObject(stale), nullptr);
    PlClearError();
    // Nothing here is a groupware store.
    EXPECT_EQ(RsGetStorageMode(), RS_STORAGE_PLATFORM);
    for (uint32_t capability : {1u, 5u, 6u, 7u})
        EXPECT_FALSE(RsQueryCapability(capability));
}
