// Byte-range locks: LockFile and UnlockFile on open-file-description locks.
//
// OFD locks belong to the handle's own open file description, so two handles
// of one process conflict as two processes do, and closing the handle (its
// descriptor) drops its locks. An OFD lock that overlaps the same
// description's lock would merge with it silently, so each handle keeps its
// ranges and refuses an overlap itself, as the Win32 call does.
#include "platform/kernel/file.h"

#include "platform/kernel/file_private.h"
#include "platform/kernel/path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

using namespace kst::files;

namespace {

// The range [start, end) of a request; false when it lies past what the lock
// space can hold below the share bytes.
bool Range(DWORD off_lo, DWORD off_hi, DWORD len_lo, DWORD len_hi, int64_t *start, int64_t *end) {
    uint64_t s = (static_cast<uint64_t>(off_hi) << 32) | off_lo;
    uint64_t n = (static_cast<uint64_t>(len_hi) << 32) | len_lo;
    if (s >= static_cast<uint64_t>(kShareLockBase))
        return false;
    uint64_t e = n > static_cast<uint64_t>(kShareLockBase) - s ? static_cast<uint64_t>(kShareLockBase) : s + n;
    *start = static_cast<int64_t>(s);
    *end = static_cast<int64_t>(e);
    return true;
}

int SetLock(int fd, short type, int64_t start, int64_t end) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = end - start;
    return fcntl(fd, F_OFD_SETLK, &fl);
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

} // namespace

KST_API BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
                      DWORD nNumberOfBytesToLockHigh) {
    auto f = GetFile(hFile);
    if (!f)
        return FALSE;
    if (nNumberOfBytesToLockLow == 0 && nNumberOfBytesToLockHigh == 0)
        return TRUE; // nothing to lock
    int64_t start, end;
    if (!Range(dwFileOffsetLow, dwFileOffsetHigh, nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh, &start, &end))
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(f->lock_mu);
    for (const auto &r : f->locks)
        if (r.first < end && start < r.second)
            return Fail(ERROR_LOCK_VIOLATION);
    if (SetLock(f->fd, f->fd_writable ? F_WRLCK : F_RDLCK, start, end) != 0)
        return Fail(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : KstErrnoToError(errno));
    f->locks.emplace_back(start, end);
    return TRUE;
}

KST_API BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                        DWORD nNumberOfBytesToUnlockHigh) {
    auto f = GetFile(hFile);
    if (!f)
        return FALSE;
    if (nNumberOfBytesToUnlockLow == 0 && nNumberOfBytesToUnlockHigh == 0)
        return TRUE;
    int64_t start, end;
    if (!Range(dwFileOffsetLow, dwFileOffsetHigh, nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh, &start, &end))
        return Fail(ERROR_NOT_LOCKED);
    std::lock_guard<std::mutex> guard(f->lock_mu);
    auto it = std::find(f->locks.begin(), f->locks.end(), std::make_pair(start, end));
    if (it == f->locks.end())
        return Fail(ERROR_NOT_LOCKED);
    if (SetLock(f->fd, F_UNLCK, start, end) != 0)
        return Fail(KstErrnoToError(errno));
    f->locks.erase(it);
    return TRUE;
}
