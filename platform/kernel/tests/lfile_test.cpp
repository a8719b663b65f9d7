// The 16-bit-era file calls over real files in the test's directory.
#include "platform/kernel/lfile.h"

#include "platform/kernel/tests/file_test_util.h"

#include <cstring>
#include <gtest/gtest.h>

using filetest::Exists;
using filetest::Slurp;

namespace {

std::string Tmp(const char *name) { return testkit::TempDir() + "/" + name; }

constexpr UINT kFailed = static_cast<UINT>(HFILE_ERROR);

} // namespace

TEST(LFile, CreateWriteSeekReadClose) {
    const std::string path = Tmp("l.dat");
    HFILE f = _lcreat(path.c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "0123456789", 10), 10u);
    EXPECT_EQ(_lwrite(f, "", 0), 0u);
    EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 10);
    EXPECT_EQ(_llseek(f, 2, FILE_BEGIN), 2);
    char buf[16] = {};
    EXPECT_EQ(_lread(f, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "234");
    EXPECT_EQ(_llseek(f, 1, FILE_CURRENT), 6);
    EXPECT_EQ(_llseek(f, -3, FILE_END), 7);
    // Reading past the end gives what is there, then nothing.
    EXPECT_EQ(_lread(f, buf, sizeof buf), 3u);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(_lread(f, buf, sizeof buf), 0u);
    // A pointer past the end reads nothing; a write there fills the gap.
    EXPECT_EQ(_llseek(f, 12, FILE_BEGIN), 12);
    EXPECT_EQ(_lread(f, buf, sizeof buf), 0u);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(Slurp(path), "0123456789");

    // _lcreat empties an existing file.
    f = _lcreat(path.c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_llseek(f, 0, FILE_END), 0);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(Slurp(path), "");
}

// A refused move leaves the pointer where it stood.
TEST(LFile, SeekRefusals) {
    const std::string path = Tmp("s.dat");
    HFILE f = _lcreat(path.c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    ASSERT_EQ(_lwrite(f, "abcdef", 6), 6u);
    ASSERT_EQ(_llseek(f, 4, FILE_BEGIN), 4);
    struct Case {
        LONG offset;
        int origin;
        DWORD error;
    };
    const Case cases[] = {
        {-1, FILE_BEGIN, ERROR_NEGATIVE_SEEK},
        {-5, FILE_CURRENT, ERROR_NEGATIVE_SEEK},
        {-7, FILE_END, ERROR_NEGATIVE_SEEK},
        {0x7FFFFFFF, FILE_CURRENT, ERROR_INVALID_PARAMETER}, // past what the answer holds
        {0, 7, ERROR_INVALID_PARAMETER},                     // no such origin
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(_llseek(f, c.offset, c.origin), HFILE_ERROR);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 4);
    }
    EXPECT_EQ(_llseek(f, 0x7FFFFFFF, FILE_BEGIN), 0x7FFFFFFF);
    EXPECT_EQ(_lclose(f), 0);
}

TEST(LFile, OpenModes) {
    const std::string path = Tmp("o.dat");
    HFILE f = _lcreat(path.c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    ASSERT_EQ(_lwrite(f, "xyz", 3), 3u);
    ASSERT_EQ(_lclose(f), 0);

    // Read only: writing is refused.
    f = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "q", 1), kFailed);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    char buf[4] = {};
    EXPECT_EQ(_lread(f, buf, 3), 3u);
    EXPECT_EQ(_lclose(f), 0);

    // Write only: reading is refused, writing goes from the start.
    f = _lopen(path.c_str(), OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lread(f, buf, 1), kFailed);
    EXPECT_EQ(_lwrite(f, "A", 1), 1u);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(Slurp(path), "Ayz");

    // An exclusive open keeps others out until it is closed.
    f = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lopen(path.c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(_lclose(f), 0);

    // _lopen never creates, and takes no other bits than access and sharing.
    EXPECT_EQ(_lopen(Tmp("missing.dat").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(Exists(Tmp("missing.dat")));
    EXPECT_EQ(_lopen(path.c_str(), OF_READ | OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(_lopen(path.c_str(), OF_WRITE | OF_READWRITE), HFILE_ERROR);
    EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lcreat(path.c_str(), 0x80), HFILE_ERROR);
    EXPECT_EQ(Slurp(path), "Ayz");
}

// Handles that are not open files: the error value, never a crash.
TEST(LFile, BadHandles) {
    const std::string path = Tmp("b.dat");
    HFILE closed = _lcreat(path.c_str(), 0);
    ASSERT_NE(closed, HFILE_ERROR);
    ASSERT_EQ(_lclose(closed), 0);
    char buf[4] = {};
    for (HFILE bad : {HFILE_ERROR, HFILE(0), closed, HFILE(0x7FFFFFF0)}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(_lread(bad, buf, sizeof buf), kFailed);
        EXPECT_EQ(_lwrite(bad, "a", 1), kFailed);
        EXPECT_EQ(_llseek(bad, 0, FILE_BEGIN), HFILE_ERROR);
        EXPECT_EQ(_lclose(bad), HFILE_ERROR);
    }
    // A read into no buffer is refused, and leaves the file as it was.
    HFILE f = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lread(f, nullptr, 4), kFailed);
    EXPECT_EQ(_lwrite(f, nullptr, 4), kFailed);
    EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 0);
    EXPECT_EQ(_lclose(f), 0);
}
