#include "platform/kernel/file.h"

#include "platform/kernel/tests/file_test_util.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

using filetest::Exists;
using filetest::InChild;
using filetest::Slurp;

namespace {

std::string Tmp(const char *name) { return testkit::TempDir() + "/" + name; }

HANDLE Open(const std::string &path, DWORD access, DWORD share, DWORD disp, DWORD flags = 0) {
    return CreateFileA(path.c_str(), access, share, nullptr, disp, flags, nullptr);
}

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = FILE_SHARE_READ | FILE_SHARE_WRITE;

} // namespace

TEST(File, ReadWriteSeekSizeTruncate) {
    HANDLE h = Open(Tmp("a.dat"), RW, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 11u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buf[16] = {};
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "world");
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)); // at the end: TRUE, nothing
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_END), 5u);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 5u);
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    LONG hi = 1; // 4 GiB + 3: past 32 bits only with the high word
    EXPECT_EQ(SetFilePointer(h, 3, &hi, FILE_BEGIN), 3u);
    EXPECT_EQ(hi, 1);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(Slurp(Tmp("a.dat")), "hello");
}

// A private file is its owner's alone from the moment it exists, whatever
// the umask lets through; a name already taken is never reused.
TEST(File, APrivateFileIsMadeForItsOwnerOnly) {
    std::string path = Tmp("private.dat");
    mode_t old = umask(0);
    HANDLE h = KstCreatePrivateFile(path.c_str(), RW, 0);
    umask(old);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "secret", 6, &n, nullptr));
    EXPECT_TRUE(CloseHandle(h));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(0600));
    EXPECT_EQ(Slurp(path), "secret");
    EXPECT_EQ(KstCreatePrivateFile(path.c_str(), RW, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(Slurp(path), "secret");
}

// An OVERLAPPED names where a transfer happens; the file pointer then ends
// past it, and a read or write without one goes on from there.
TEST(File, PositionedReadsAndWritesMoveThePointer) {
    HANDLE h = Open(Tmp("pos.dat"), RW, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    OVERLAPPED at{};
    at.Offset = 2;
    ASSERT_TRUE(WriteFile(h, "ab", 2, &n, &at));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 4u);
    ASSERT_TRUE(WriteFile(h, "c", 1, &n, nullptr));
    char buf[16] = {};
    at.Offset = 1;
    ASSERT_TRUE(ReadFile(h, buf, 5, &n, &at));
    EXPECT_EQ(std::string(buf, n), "1abc5");
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 6u);
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "6789");
    at.Offset = 20; // past the end: nothing read, the pointer there
    ASSERT_TRUE(ReadFile(h, buf, 4, &n, &at));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 20u);
    at.Offset = 0xFFFFFFFFu; // beyond what the layer addresses
    at.OffsetHigh = 0xFFFFFFFFu;
    EXPECT_FALSE(ReadFile(h, buf, 4, &n, &at));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Truncation happens at the pointer the last transfer left.
    at.Offset = 3;
    at.OffsetHigh = 0;
    ASSERT_TRUE(ReadFile(h, buf, 2, &n, &at));
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(Slurp(Tmp("pos.dat")), "01abc");
}

TEST(File, AttributesWithTimesAndSize) {
    const std::string path = Tmp("attrex.dat");
    HANDLE h = Open(path, RW, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "abcdef", 6, &n, nullptr));
    FILETIME written{};
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
    WIN32_FILE_ATTRIBUTE_DATA d{};
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d));
    EXPECT_EQ(d.dwFileAttributes, GetFileAttributesA(path.c_str()));
    EXPECT_EQ(d.nFileSizeLow, 6u);
    EXPECT_EQ(d.nFileSizeHigh, 0u);
    EXPECT_EQ(d.ftLastWriteTime.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(d.ftLastWriteTime.dwHighDateTime, written.dwHighDateTime);
    EXPECT_TRUE(CloseHandle(h));
    ASSERT_TRUE(GetFileAttributesExA(testkit::TempDir().c_str(), GetFileExInfoStandard, &d));
    EXPECT_NE(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_FALSE(GetFileAttributesExA(Tmp("missing.dat").c_str(), GetFileExInfoStandard, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(GetFileAttributesExA(path.c_str(), GetFileExMaxInfoLevel, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(File, Dispositions) {
    struct Case {
        DWORD disposition;
        bool exists;
        bool ok;
        DWORD error;      // last error after the call
        const char *left; // file contents afterwards (null: no file)
    } cases[] = {
        {CREATE_NEW, false, true, 0, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, 0, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, 0, "old"},
        {OPEN_ALWAYS, false, true, 0, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, 0, ""},
    };
    int i = 0;
    for (const Case &c : cases) {
        std::string path = Tmp(("d" + std::to_string(i++)).c_str());
        if (c.exists) {
            ASSERT_TRUE(testkit::WriteFile(path, "old"));
        }
        HANDLE h = Open(path, RW, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << "case " << i;
        EXPECT_EQ(GetLastError(), c.error) << "case " << i;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        if (c.left) {
            EXPECT_EQ(Slurp(path), c.left) << "case " << i;
        } else {
            EXPECT_FALSE(Exists(path)) << "case " << i;
        }
    }
    struct Bad {
        std::string path;
        DWORD disposition, error;
    } bad[] = {
        {Tmp("no/such/dir/f"), OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {Tmp("no/such/dir/f"), CREATE_NEW, ERROR_PATH_NOT_FOUND},
        {testkit::TempDir(), OPEN_EXISTING, ERROR_ACCESS_DENIED}, // a directory
        {Tmp("x"), 0, ERROR_INVALID_PARAMETER},
    };
    for (const Bad &b : bad) {
        EXPECT_EQ(Open(b.path, R, SRW, b.disposition), INVALID_HANDLE_VALUE) << b.path;
        EXPECT_EQ(GetLastError(), b.error) << b.path;
    }
}

TEST(File, ShareModesConflictWith32) {
    struct Case {
        DWORD access1, share1, access2, share2;
        bool second_opens;
    } cases[] = {
        {R, SR, R, SR, true},   {R, SRW, R, SRW, true}, {R, SR, W, SRW, false}, // the first refuses writers
        {RW, 0, R, SRW, false},                                                 // exclusive
        {R, SRW, RW, SR, true}, // the second refuses writers; the first reads only
        {W, SRW, R, SR, false}, // the second refuses writers; the first writes
        {R, SRW, R, SW, false}, // the second refuses readers
        {W, SW, W, SW, true},
    };
    const std::string path = Tmp("shared.dat");
    ASSERT_TRUE(testkit::WriteFile(path, "data"));
    int i = 0;
    for (const Case &c : cases) {
        ++i;
        HANDLE a = Open(path, c.access1, c.share1, OPEN_EXISTING);
        ASSERT_NE(a, INVALID_HANDLE_VALUE) << "case " << i;
        HANDLE b = Open(path, c.access2, c.share2, OPEN_EXISTING);
        EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.second_opens) << "case " << i;
        if (b != INVALID_HANDLE_VALUE) {
            CloseHandle(b);
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "case " << i;
            // Another process meets the same refusal.
            EXPECT_EQ(InChild([&] {
                          return Open(path, c.access2, c.share2, OPEN_EXISTING) == INVALID_HANDLE_VALUE &&
                                         GetLastError() == ERROR_SHARING_VIOLATION
                                     ? 0
                                     : 1;
                      }),
                      0)
                << "case " << i;
        }
        CloseHandle(a);
        // Closing the first handle ends its claim.
        b = Open(path, c.access2, c.share2, OPEN_EXISTING);
        EXPECT_NE(b, INVALID_HANDLE_VALUE) << "case " << i;
        CloseHandle(b);
    }
    // A refused CREATE_ALWAYS does not empty the file first.
    HANDLE a = Open(path, R, SR, OPEN_EXISTING);
    EXPECT_EQ(Open(path, RW, SRW, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    CloseHandle(a);
    EXPECT_EQ(Slurp(path), "data");
}

TEST(File, DeleteOnCloseTemporaryAndDelete) {
    const std::string path = Tmp("temp.dat");
    HANDLE h = Open(path, RW, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Exists(path));
    CloseHandle(h);
    EXPECT_FALSE(Exists(path));

    ASSERT_TRUE(testkit::WriteFile(path, "x"));
    h = Open(path, R, SR, OPEN_EXISTING);
    EXPECT_FALSE(DeleteFileA(path.c_str())); // held open without FILE_SHARE_DELETE
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(h);
    h = Open(path, R, SR | FILE_SHARE_DELETE, OPEN_EXISTING);
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    CloseHandle(h);
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFileA(Tmp("no/dir/x").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(DeleteFileA(testkit::TempDir().c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(File, CopyFile) {
    const std::string src = Tmp("src.txt"), dst = Tmp("dst.txt");
    ASSERT_TRUE(testkit::WriteFile(src, std::string(100000, 'q')));
    EXPECT_TRUE(CopyFileA(src.c_str(), dst.c_str(), TRUE));
    EXPECT_EQ(Slurp(dst), Slurp(src));
    EXPECT_FALSE(CopyFileA(src.c_str(), dst.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    ASSERT_TRUE(testkit::WriteFile(src, "short"));
    EXPECT_TRUE(CopyFileA(src.c_str(), dst.c_str(), FALSE));
    EXPECT_EQ(Slurp(dst), "short");
    EXPECT_FALSE(CopyFileA(Tmp("none").c_str(), dst.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(CopyFileA(src.c_str(), src.c_str(), FALSE)); // onto itself: refused, not emptied
    EXPECT_EQ(Slurp(src), "short");
}

TEST(File, MoveFile) {
    const std::string src = Tmp("book.al4"), dst = Tmp("moved.al4"), other = Tmp("other.al4");
    ASSERT_TRUE(testkit::WriteFile(src, "pages"));
    ASSERT_TRUE(testkit::WriteFile(other, "keep"));
    EXPECT_FALSE(MoveFileA(src.c_str(), other.c_str())); // never over an existing file
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Slurp(other), "keep");
    HANDLE h = Open(src, R, SR, OPEN_EXISTING);
    EXPECT_FALSE(MoveFileA(src.c_str(), dst.c_str())); // held open without FILE_SHARE_DELETE
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(h);
    EXPECT_TRUE(MoveFileA(src.c_str(), dst.c_str()));
    EXPECT_FALSE(Exists(src));
    EXPECT_EQ(Slurp(dst), "pages");
    EXPECT_FALSE(MoveFileA(src.c_str(), Tmp("again").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Directories move too, and names are mapped as everywhere.
    ASSERT_TRUE(testkit::WriteFile(Tmp("dir/a.txt"), "a"));
    EXPECT_TRUE(MoveFileA(Tmp("DIR").c_str(), Tmp("dir2").c_str()));
    EXPECT_EQ(Slurp(Tmp("dir2/a.txt")), "a");
}

TEST(File, OpenFileStyles) {
    const std::string path = Tmp("Q.QRY");
    OFSTRUCT of;
    std::memset(&of, 0x55, sizeof of);
    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
    EXPECT_EQ(std::string(of.szPathName), path);

    HFILE hf = OpenFile(path.c_str(), &of, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(hf, HFILE_ERROR);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile((HANDLE)hf, "abc", 3, &n, nullptr));
    OFSTRUCT of2;
    EXPECT_EQ(OpenFile(path.c_str(), &of2, OF_READ | OF_SHARE_DENY_NONE), HFILE_ERROR);
    EXPECT_EQ(of2.nErrCode, ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(CloseHandle((HANDLE)hf));

    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_EXIST), 1);
    hf = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);
    ASSERT_NE(hf, HFILE_ERROR);
    char buf[8] = {};
    EXPECT_TRUE(ReadFile((HANDLE)hf, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "abc");
    EXPECT_FALSE(WriteFile((HANDLE)hf, "x", 1, &n, nullptr)); // opened for reading
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle((HANDLE)hf);

    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_DELETE), 1);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
}

// The record keeps OFS_MAXPATHNAME characters. A longer path still opens,
// but the record keeps no cut name that OF_REOPEN would open instead: here
// the cut name is another file that exists.
TEST(File, OpenFileKeepsNoCutPath) {
    const std::string dir = Tmp(std::string(150, 'd').c_str());
    const std::string path = dir + "/long.dat";
    ASSERT_TRUE(testkit::WriteFile(path, "long"));
    const std::string cut = path.substr(0, OFS_MAXPATHNAME - 1);
    ASSERT_TRUE(testkit::WriteFile(cut, "cut"));

    OFSTRUCT of;
    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_EXIST), 1);
    EXPECT_EQ(of.szPathName[0], '\0');
    EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_READ), HFILE_ERROR);
}

TEST(File, BadHandlesGive6) {
    HANDLE closed = Open(Tmp("c"), RW, 0, CREATE_NEW);
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    CloseHandle(closed);
    WIN32_FIND_DATAA fd;
    HANDLE search = FindFirstFileA((testkit::TempDir() + "/*").c_str(), &fd);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    char buf[4];
    DWORD n;
    for (HANDLE h : {HANDLE(), INVALID_HANDLE_VALUE, closed, search}) {
        SetLastError(0);
        EXPECT_FALSE(ReadFile(h, buf, 4, &n, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(WriteFile(h, buf, 4, &n, nullptr));
        EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
        EXPECT_FALSE(SetEndOfFile(h));
        EXPECT_FALSE(LockFile(h, 0, 0, 1, 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    EXPECT_FALSE(CloseHandle(closed));
    EXPECT_FALSE(FindNextFileA(closed, &fd));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
}
