// File handles: open, read, write, seek, size, delete, copy, and the share
// modes that make a conflicting open fail.
#include "platform/kernel/file.h"

#include "platform/kernel/file_private.h"
#include "platform/kernel/path.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kst::files {

FileObject::~FileObject() {
    if (delete_on_close && !path.empty()) {
        // Only the file this handle opened: the name may have been reused.
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino)
            unlink(path.c_str());
    }
    if (fd >= 0)
        close(fd);
}

std::shared_ptr<FileObject> GetFile(HANDLE h) { return KernelHandleGet<FileObject>(h); }

namespace {

bool TakeShareByte(int fd, ShareByte which) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareLockBase + which;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Publishes the handle's access and share mode, then checks them against the
// other handles. Two opens racing may both see each other and both fail, but
// never both succeed against each other's share modes.
bool ApplyShareMode(int fd, bool read, bool write, DWORD share) {
    bool ok = true;
    if (read)
        ok &= TakeShareByte(fd, kHasRead);
    if (write)
        ok &= TakeShareByte(fd, kHasWrite);
    if (!(share & FILE_SHARE_READ))
        ok &= TakeShareByte(fd, kDenyRead);
    if (!(share & FILE_SHARE_WRITE))
        ok &= TakeShareByte(fd, kDenyWrite);
    if (!(share & FILE_SHARE_DELETE))
        ok &= TakeShareByte(fd, kDenyDelete);
    if (!ok)
        return false; // a conflicting exclusive lock sits on the share bytes
    if (read && ShareByteTaken(fd, kDenyRead))
        return false;
    if (write && ShareByteTaken(fd, kDenyWrite))
        return false;
    if (!(share & FILE_SHARE_READ) && ShareByteTaken(fd, kHasRead))
        return false;
    if (!(share & FILE_SHARE_WRITE) && ShareByteTaken(fd, kHasWrite))
        return false;
    return true;
}

// Opens path read-write when the file allows it (so that byte-range locks
// can be exclusive), else with just the access asked for.
int OpenForAccess(const std::string &path, int extra, bool want_read, bool want_write, bool *readable, bool *writable,
                  mode_t mode) {
    int base = O_CLOEXEC | O_NOCTTY | extra;
    int fd = open(path.c_str(), O_RDWR | base, mode);
    if (fd >= 0) {
        *readable = *writable = true;
        return fd;
    }
    if (errno != EACCES && errno != EROFS && errno != ETXTBSY && errno != EPERM)
        return -1;
    if (want_write && want_read)
        return -1;
    fd = open(path.c_str(), (want_write ? O_WRONLY : O_RDONLY) | base, mode);
    if (fd >= 0) {
        *readable = !want_write;
        *writable = want_write;
    }
    return fd;
}

bool Fail(DWORD error) {
    SetLastError(error);
    return false;
}

} // namespace

bool ShareByteTaken(int fd, ShareByte which) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareLockBase + which;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

} // namespace kst::files

using namespace kst::files;

namespace {

// CreateFileA's work; a file it creates gets the permissions mode (less the
// process's umask).
HANDLE CreateWithMode(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, DWORD dwCreationDisposition,
                      DWORD dwFlagsAndAttributes, mode_t mode) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool want_read = (dwDesiredAccess & (GENERIC_READ | GENERIC_ALL)) != 0;
    bool want_write = (dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    DWORD disp = dwCreationDisposition;
    if (disp < CREATE_NEW || disp > TRUNCATE_EXISTING || (disp == TRUNCATE_EXISTING && !want_write) ||
        (dwFlagsAndAttributes & FILE_FLAG_OVERLAPPED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = KstMapPath(lpFileName);
    int extra = (dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH) ? O_DSYNC : 0;

    bool readable = false, writable = false, existed = false;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        if (disp == CREATE_NEW) {
            fd = OpenForAccess(path, extra | O_CREAT | O_EXCL, want_read, want_write, &readable, &writable, mode);
            break;
        }
        fd = OpenForAccess(path, extra, want_read, want_write, &readable, &writable, mode);
        if (fd >= 0) {
            existed = true;
            break;
        }
        if (errno != ENOENT || disp == OPEN_EXISTING || disp == TRUNCATE_EXISTING)
            break;
        fd = OpenForAccess(path, extra | O_CREAT | O_EXCL, want_read, want_write, &readable, &writable, mode);
        if (fd < 0 && errno != EEXIST)
            break; // EEXIST: made by someone else meanwhile; open it
    }
    if (fd < 0) {
        SetLastError(KstErrnoToError(errno, path));
        return INVALID_HANDLE_VALUE;
    }

    auto file = std::make_shared<FileObject>();
    file->fd = fd;
    file->path = path;
    file->can_read = want_read;
    file->can_write = want_write;
    file->fd_writable = writable;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    file->dev = st.st_dev;
    file->ino = st.st_ino;
    if (readable && !ApplyShareMode(fd, want_read, want_write, dwShareMode)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    if (existed && (disp == CREATE_ALWAYS || disp == TRUNCATE_EXISTING) && st.st_size != 0) {
        if (!writable || ftruncate(fd, 0) != 0) {
            SetLastError(writable ? KstErrnoToError(errno) : ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
    }
    file->delete_on_close = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    HANDLE h = KernelHandleAdd(file);
    if (!h)
        return INVALID_HANDLE_VALUE; // the object closes (and deletes) as it goes
    SetLastError(existed && (disp == CREATE_ALWAYS || disp == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

} // namespace

KST_API HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                           LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                           DWORD dwFlagsAndAttributes, HANDLE /*hTemplateFile*/) {
    return CreateWithMode(lpFileName, dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes, 0666);
}

KST_API HANDLE KstCreatePrivateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode) {
    return CreateWithMode(lpFileName, dwDesiredAccess, dwShareMode, CREATE_NEW, 0, S_IRUSR | S_IWUSR);
}

namespace {

// Where a transfer starts: the OVERLAPPED's offset, else the file pointer.
// False when the offset is past what the file layer may address.
bool TransferStart(const kst::files::FileObject &f, const OVERLAPPED *ov, int64_t *at) {
    if (!ov) {
        *at = f.pos.load();
        return true;
    }
    const uint64_t offset = (static_cast<uint64_t>(ov->OffsetHigh) << 32) | ov->Offset;
    if (offset >= static_cast<uint64_t>(kShareLockBase))
        return false;
    *at = static_cast<int64_t>(offset);
    return true;
}

} // namespace

KST_API BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                      LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    auto f = GetFile(hFile);
    if (!f)
        return FALSE;
    int64_t at = 0;
    if ((!lpBuffer && nNumberOfBytesToRead) || !TransferStart(*f, lpOverlapped, &at))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!f->can_read)
        return Fail(ERROR_ACCESS_DENIED);
    char *p = static_cast<char *>(lpBuffer);
    DWORD done = 0;
    while (done < nNumberOfBytesToRead) {
        ssize_t n = pread(f->fd, p + done, nNumberOfBytesToRead - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            f->pos = at + done;
            if (lpNumberOfBytesRead)
                *lpNumberOfBytesRead = done;
            return Fail(KstErrnoToError(errno));
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    f->pos = at + done;
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = done;
    return TRUE;
}

KST_API BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                       LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    auto f = GetFile(hFile);
    if (!f)
        return FALSE;
    int64_t at = 0;
    if ((!lpBuffer && nNumberOfBytesToWrite) || !TransferStart(*f, lpOverlapped, &at))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!f->can_write || !f->fd_writable)
        return Fail(ERROR_ACCESS_DENIED);
    const char *p = static_cast<const char *>(lpBuffer);
    DWORD done = 0;
    while (done < nNumberOfBytesToWrite) {
        ssize_t n = pwrite(f->fd, p + done, nNumberOfBytesToWrite - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            f->pos = at + done;
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = done;
            return Fail(n == 0 ? ERROR_HANDLE_DISK_FULL : KstErrnoToError(errno));
        }
        done += static_cast<DWORD>(n);
    }
    f->pos = at + done;
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = done;
    return TRUE;
}

KST_API DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG *lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    auto f = GetFile(hFile);
    if (!f)
        return INVALID_SET_FILE_POINTER;
    int64_t distance =
        lpDistanceToMoveHigh
            ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                   static_cast<uint32_t>(lDistanceToMove))
            : static_cast<int64_t>(lDistanceToMove);
    int64_t base;
    if (dwMoveMethod == FILE_BEGIN) {
        base = 0;
    } else if (dwMoveMethod == FILE_CURRENT) {
        base = f->pos.load();
    } else if (dwMoveMethod == FILE_END) {
        struct stat st;
        base = fstat(f->fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        SetLastError(KstErrnoToError(errno));
        return INVALID_SET_FILE_POINTER;
    }
    int64_t pos;
    if (__builtin_add_overflow(base, distance, &pos) || pos < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if ((!lpDistanceToMoveHigh && pos > 0xFFFFFFFFLL) || pos >= kShareLockBase) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    f->pos = pos;
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(pos);
}

KST_API BOOL SetEndOfFile(HANDLE hFile) {
    auto f = GetFile(hFile);
    if (!f)
        return FALSE;
    if (!f->can_write || !f->fd_writable)
        return Fail(ERROR_ACCESS_DENIED);
    if (ftruncate(f->fd, static_cast<off_t>(f->pos.load())) != 0)
        return Fail(KstErrnoToError(errno));
    return TRUE;
}

KST_API DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    auto f = GetFile(hFile);
    if (!f)
        return INVALID_FILE_SIZE;
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
        SetLastError(KstErrnoToError(errno));
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (lpFileSizeHigh)
        *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

KST_API BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                         LPFILETIME lpLastWriteTime) {
    auto f = GetFile(hFile);
    if (!f)
        return FALSE;
    struct stat st;
    if (fstat(f->fd, &st) != 0)
        return Fail(KstErrnoToError(errno));
    if (lpCreationTime)
        *lpCreationTime = kst::files::ToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    if (lpLastAccessTime)
        *lpLastAccessTime = kst::files::ToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    if (lpLastWriteTime)
        *lpLastWriteTime = kst::files::ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return TRUE;
}

KST_API BOOL FlushFileBuffers(HANDLE hFile) {
    auto f = GetFile(hFile);
    if (!f)
        return FALSE;
    if (fsync(f->fd) != 0)
        return Fail(KstErrnoToError(errno));
    return TRUE;
}

KST_API BOOL DeleteFileA(LPCSTR lpFileName) {
    if (!lpFileName || !*lpFileName)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string path = KstMapPath(lpFileName);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return Fail(KstErrnoToError(errno, path));
    if (S_ISDIR(st.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (S_ISREG(st.st_mode)) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            bool in_use = ShareByteTaken(fd, kDenyDelete);
            close(fd);
            if (in_use)
                return Fail(ERROR_SHARING_VIOLATION);
        }
    }
    if (unlink(path.c_str()) != 0)
        return Fail(KstErrnoToError(errno, path));
    return TRUE;
}

KST_API BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    if (!lpExistingFileName || !*lpExistingFileName || !lpNewFileName || !*lpNewFileName)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string from = KstMapPath(lpExistingFileName);
    std::string to = KstMapPath(lpNewFileName);
    struct stat st;
    if (lstat(from.c_str(), &st) != 0)
        return Fail(KstErrnoToError(errno, from));
    struct stat existing;
    if (lstat(to.c_str(), &existing) == 0)
        return Fail(ERROR_ALREADY_EXISTS);
    if (S_ISREG(st.st_mode)) {
        int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            bool in_use = ShareByteTaken(fd, kDenyDelete);
            close(fd);
            if (in_use)
                return Fail(ERROR_SHARING_VIOLATION);
        }
    }
    // renameat2 with RENAME_NOREPLACE would close the window between the test
    // above and the rename; link + unlink does the same for files everywhere.
    if (S_ISREG(st.st_mode)) {
        if (link(from.c_str(), to.c_str()) == 0) {
            if (unlink(from.c_str()) != 0) {
                DWORD err = KstErrnoToError(errno, from);
                unlink(to.c_str());
                return Fail(err);
            }
            return TRUE;
        }
        if (errno == EEXIST)
            return Fail(ERROR_ALREADY_EXISTS);
        if (errno == EXDEV) {
            if (!CopyFileA(lpExistingFileName, lpNewFileName, TRUE))
                return FALSE;
            return DeleteFileA(lpExistingFileName);
        }
        if (errno != EPERM && errno != EMLINK && errno != ENOTSUP)
            return Fail(KstErrnoToError(errno, to));
    }
    if (rename(from.c_str(), to.c_str()) != 0)
        return Fail(errno == EXDEV ? ERROR_NOT_SAME_DEVICE : KstErrnoToError(errno, to));
    return TRUE;
}

KST_API BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    HANDLE src = CreateFileA(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (src == INVALID_HANDLE_VALUE)
        return FALSE;
    HANDLE dst =
        CreateFileA(lpNewFileName, GENERIC_WRITE, 0, nullptr, bFailIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
    if (dst == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        CloseHandle(src);
        return Fail(err);
    }
    auto in = GetFile(src);
    auto out = GetFile(dst);
    DWORD err = ERROR_SUCCESS;
    char buf[65536];
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(src, buf, sizeof buf, &got, nullptr)) {
            err = GetLastError();
            break;
        }
        if (got == 0)
            break;
        if (!WriteFile(dst, buf, got, &put, nullptr)) {
            err = GetLastError();
            break;
        }
    }
    struct stat st;
    if (err == ERROR_SUCCESS && fstat(in->fd, &st) == 0) {
        fchmod(out->fd, st.st_mode & 07777);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out->fd, times);
    }
    std::string dst_path = out->path;
    in.reset();
    out.reset();
    CloseHandle(src);
    CloseHandle(dst);
    if (err != ERROR_SUCCESS) {
        unlink(dst_path.c_str());
        return Fail(err);
    }
    return TRUE;
}

KST_API HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle) {
    if (!lpReOpenBuff) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    std::string name =
        (uStyle & OF_REOPEN)
            ? std::string(lpReOpenBuff->szPathName, strnlen(lpReOpenBuff->szPathName, sizeof lpReOpenBuff->szPathName))
            : std::string(lpFileName ? lpFileName : "");
    lpReOpenBuff->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
    lpReOpenBuff->fFixedDisk = 1;
    lpReOpenBuff->nErrCode = 0;
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        full[0] = '\0';
    // A path too long for the record is not kept at all: a cut one would
    // make OF_REOPEN open some other file.
    std::memset(lpReOpenBuff->szPathName, 0, sizeof lpReOpenBuff->szPathName);
    size_t kept = std::strlen(full);
    if (kept < sizeof lpReOpenBuff->szPathName)
        std::memcpy(lpReOpenBuff->szPathName, full, kept);

    auto fail = [&](DWORD err) {
        lpReOpenBuff->nErrCode = static_cast<WORD>(err);
        SetLastError(err);
        return HFILE_ERROR;
    };
    if (uStyle & OF_PARSE)
        return 0;
    if (name.empty())
        return fail(ERROR_PATH_NOT_FOUND);
    if (uStyle & OF_DELETE)
        return DeleteFileA(name.c_str()) ? 1 : fail(GetLastError());

    DWORD access = GENERIC_READ;
    switch (uStyle & 3) {
    case OF_WRITE:
        access = GENERIC_WRITE;
        break;
    case OF_READWRITE:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        break;
    }
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    switch (uStyle & 0x70) {
    case OF_SHARE_EXCLUSIVE:
        share = 0;
        break;
    case OF_SHARE_DENY_WRITE:
        share = FILE_SHARE_READ;
        break;
    case OF_SHARE_DENY_READ:
        share = FILE_SHARE_WRITE;
        break;
    default:
        break; // compatibility mode and deny-none share both
    }
    if (uStyle & OF_EXIST) {
        access = GENERIC_READ;
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
    HANDLE h = CreateFileA(name.c_str(), access, share, nullptr, (uStyle & OF_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return fail(GetLastError());
    SetLastError(ERROR_SUCCESS);
    if (uStyle & OF_EXIST) {
        CloseHandle(h);
        return 1;
    }
    return static_cast<HFILE>(h.Value());
}
