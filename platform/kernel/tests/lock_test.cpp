#include "platform/kernel/file.h"

#include "platform/kernel/tests/file_test_util.h"

#include <gtest/gtest.h>

using filetest::InChild;

namespace {

HANDLE OpenShared(const std::string &path, DWORD access = GENERIC_READ | GENERIC_WRITE) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
}

} // namespace

TEST(LockFile, TwoHandlesOfOneProcess) {
    const std::string path = testkit::TempDir() + "/locks.dat";
    HANDLE a = OpenShared(path), b = OpenShared(path);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(LockFile(a, 100, 0, 10, 0));

    struct Case {
        HANDLE h;
        DWORD offset, length;
        bool ok;
    } cases[] = {
        {b, 100, 10, false}, {b, 109, 5, false}, {b, 90, 11, false}, // overlaps
        {b, 110, 10, true},  {b, 90, 10, true},                      // next to it
        {a, 105, 1, false},                                          // the same handle overlapping itself
        {a, 0, 0, true},                                             // nothing to lock
    };
    for (const Case &c : cases) {
        SetLastError(0);
        EXPECT_EQ(LockFile(c.h, c.offset, 0, c.length, 0) != FALSE, c.ok) << c.offset << "+" << c.length;
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
        }
    }
    // Unlocking needs the very range that was locked.
    EXPECT_FALSE(UnlockFile(a, 100, 0, 5, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    EXPECT_TRUE(UnlockFile(a, 100, 0, 10, 0));
    EXPECT_TRUE(LockFile(b, 100, 0, 10, 0));
    // Closing a handle drops its locks.
    EXPECT_FALSE(LockFile(a, 100, 0, 1, 0));
    CloseHandle(b);
    EXPECT_TRUE(LockFile(a, 100, 0, 1, 0));
    // High offsets, beyond 4 GiB.
    EXPECT_TRUE(LockFile(a, 0, 1, 0x1000, 0));
    HANDLE c = OpenShared(path);
    EXPECT_FALSE(LockFile(c, 0x800, 1, 1, 0));
    EXPECT_TRUE(LockFile(c, 0x1000, 1, 1, 0));
    CloseHandle(c);
    CloseHandle(a);
}

TEST(LockFile, TwoProcesses) {
    const std::string path = testkit::TempDir() + "/locks.dat";
    HANDLE a = OpenShared(path);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(LockFile(a, 0, 0, 512, 0));
    auto try_lock = [&](DWORD offset) {
        return InChild([&] {
            HANDLE h = OpenShared(path);
            if (h == INVALID_HANDLE_VALUE)
                return 2;
            if (LockFile(h, offset, 0, 16, 0))
                return 0;
            return GetLastError() == ERROR_LOCK_VIOLATION ? 33 : 3;
        });
    };
    EXPECT_EQ(try_lock(256), 33);
    EXPECT_EQ(try_lock(512), 0);
    CloseHandle(a);
    EXPECT_EQ(try_lock(256), 0); // gone with the handle
}

TEST(LockFile, ReadOnlyHandlesStillConflictWithWriters) {
    const std::string path = testkit::TempDir() + "/ro.dat";
    ASSERT_TRUE(testkit::WriteFile(path, "x"));
    HANDLE r = OpenShared(path, GENERIC_READ);
    HANDLE w = OpenShared(path);
    ASSERT_TRUE(LockFile(r, 0, 0, 4, 0));
    EXPECT_FALSE(LockFile(w, 0, 0, 4, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    CloseHandle(r);
    CloseHandle(w);
}
