// The file handle's object, shared by the file, lock and temporary-name
// sources of this directory.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/kernel/file.h"
#include "platform/kernel/share_locks.h"

namespace kst::files {

class FileObject : public KernelObject {
  public:
    ~FileObject() override;

    int fd = -1;
    bool can_read = false;    // the handle was opened with GENERIC_READ
    bool can_write = false;   // ... with GENERIC_WRITE
    bool fd_writable = false; // the descriptor itself allows writing (exclusive locks)
    bool write_through = false;
    bool delete_on_close = false;
    // The handle's file pointer. It is kept here rather than in the
    // descriptor so that every read and write is one positioned call and a
    // seek costs no system call.
    std::atomic<int64_t> pos{0};
    std::string path; // Linux path it was opened under
    dev_t dev = 0;
    ino_t ino = 0;

    // Ranges locked through this handle: [start, end) pairs, never overlapping.
    std::mutex lock_mu;
    std::vector<std::pair<int64_t, int64_t>> locks;
};

std::shared_ptr<FileObject> GetFile(HANDLE h);

// Whether a lock is held on the share byte by any open file description
// other than fd's.
bool ShareByteTaken(int fd, ShareByte which);

} // namespace kst::files

namespace kst::files {

// Copies text and its terminating zero into a caller's buffer of size bytes
// the way the Win32 calls that return text do: the length without the zero
// when it fits, else the size needed including it (buffer untouched).
inline DWORD CopyOutText(const std::string &text, DWORD size, LPSTR buffer) {
    if (!buffer || static_cast<size_t>(size) < text.size() + 1)
        return static_cast<DWORD>(text.size() + 1);
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return static_cast<DWORD>(text.size());
}

// The Win32 time (100 ns units since 1601-01-01 UTC) of a Unix time.
inline FILETIME ToFileTime(int64_t seconds, int64_t nanoseconds) {
    constexpr int64_t kEpochDelta = 11644473600LL; // seconds from 1601 to 1970
    uint64_t t = static_cast<uint64_t>(seconds + kEpochDelta) * 10000000ULL + static_cast<uint64_t>(nanoseconds / 100);
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(t);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
    return ft;
}

} // namespace kst::files
