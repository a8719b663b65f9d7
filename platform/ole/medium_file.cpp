// A compound file in a file of its own.
//
// Saving writes a complete new file beside the old one (same directory, so
// the rename is atomic), flushes it to disk and renames it over the old file:
// a failed or interrupted save leaves the old file whole.
//
// Share modes are kept as the file layer keeps them (platform/kernel/file.h),
// on the same bytes at the far end of the lock space, so that a compound file
// and a file handle see each other's modes: each opener holds a shared
// open-file-description lock on "has read", "has write", "denies read",
// "denies write" as its mode says, and "denies delete" always; it is refused
// when another opener holds the opposite byte. The locks are placed on a new
// file before it is renamed into place, so they move with the content.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/share_locks.h"
#include "platform/ole/docfile.h"

namespace kst::ole {
namespace {

using files::kShareLockBase;
using LockByte = files::ShareByte;
using files::kDenyDelete;
using files::kDenyRead;
using files::kDenyWrite;
constexpr LockByte kAccessRead = files::kHasRead;
constexpr LockByte kAccessWrite = files::kHasWrite;

HRESULT FromErrno(int err) {
    switch (err) {
    case ENOENT:
        return STG_E_FILENOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return STG_E_ACCESSDENIED;
    case EROFS:
        return STG_E_DISKISWRITEPROTECTED;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return STG_E_MEDIUMFULL;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    case EEXIST:
        return STG_E_FILEALREADYEXISTS;
    default:
        return STG_E_WRITEFAULT;
    }
}

bool LockByteHeld(int fd, LockByte which) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareLockBase + which;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

void HoldLockByte(int fd, LockByte which) {
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareLockBase + which;
    fl.l_len = 1;
    fcntl(fd, F_OFD_SETLK, &fl); // file systems without locks: no sharing rules
}

struct Share {
    bool read, write, deny_read, deny_write;
};

Share ShareOf(DWORD mode) {
    DWORD access = mode & 3;
    DWORD share = mode & 0x70;
    return {true, access != STGM_READ, share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ,
            share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_WRITE};
}

void HoldLocks(int fd, const Share &s) {
    if (s.read)
        HoldLockByte(fd, kAccessRead);
    if (s.write)
        HoldLockByte(fd, kAccessWrite);
    if (s.deny_read)
        HoldLockByte(fd, kDenyRead);
    if (s.deny_write)
        HoldLockByte(fd, kDenyWrite);
    HoldLockByte(fd, kDenyDelete);
}

bool Conflicts(int fd, const Share &s) {
    return (s.read && LockByteHeld(fd, kDenyRead)) || (s.write && LockByteHeld(fd, kDenyWrite)) ||
           (s.deny_read && LockByteHeld(fd, kAccessRead)) || (s.deny_write && LockByteHeld(fd, kAccessWrite));
}

class FdSink : public Sink {
  public:
    explicit FdSink(int fd) : fd_(fd) {}
    HRESULT Write(uint64_t offset, const void *data, size_t size) override {
        auto *p = static_cast<const uint8_t *>(data);
        while (size > 0) {
            ssize_t n = pwrite(fd_, p, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? FromErrno(errno) : STG_E_WRITEFAULT;
            p += n;
            offset += static_cast<uint64_t>(n);
            size -= static_cast<size_t>(n);
        }
        return S_OK;
    }

  private:
    int fd_;
};

std::u16string Utf8ToU16(const std::string &s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        uint32_t c = static_cast<uint8_t>(s[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c = extra == 3 ? c & 7 : extra == 2 ? c & 15 : extra == 1 ? c & 31 : c;
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            c = (c << 6) | (static_cast<uint8_t>(s[i]) & 63);
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

class FileMedium : public Medium {
  public:
    FileMedium(int fd, std::string path, DWORD mode, bool replace_pending, bool delete_on_release)
        : fd_(fd), path_(std::move(path)), share_(ShareOf(mode)), replace_pending_(replace_pending),
          delete_on_release_(delete_on_release) {
        struct stat st {};
        if (!replace_pending_ && fstat(fd_, &st) == 0)
            size_ = static_cast<uint64_t>(st.st_size);
    }
    ~FileMedium() override { Close(); }

    uint64_t Size() const override { return size_; }

    HRESULT ReadAt(uint64_t offset, void *buffer, size_t size) override {
        auto *out = static_cast<uint8_t *>(buffer);
        size_t done = 0;
        while (done < size && !replace_pending_) {
            ssize_t n = pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return STG_E_READFAULT;
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        std::memset(out + done, 0, size - done);
        return S_OK;
    }

    HRESULT Replace(uint64_t size, const Emitter &emit) override {
        if (fd_ < 0)
            return STG_E_REVERTED;
        size_t slash = path_.rfind('/');
        std::string dir = slash == std::string::npos ? "." : path_.substr(0, slash == 0 ? 1 : slash);
        std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
        std::string tmp = dir + "/." + base + ".XXXXXX";
        int tfd = mkostemp(tmp.data(), O_CLOEXEC);
        if (tfd < 0)
            return FromErrno(errno);
        struct stat st {};
        if (fstat(fd_, &st) == 0)
            fchmod(tfd, st.st_mode & 07777);
        HoldLocks(tfd, share_);
        HRESULT hr = S_OK;
        int err = posix_fallocate(tfd, 0, static_cast<off_t>(size));
        if (err == ENOSPC || err == EFBIG || err == EDQUOT)
            hr = STG_E_MEDIUMFULL;
        else if (ftruncate(tfd, static_cast<off_t>(size)) != 0)
            hr = FromErrno(errno);
        if (SUCCEEDED(hr)) {
            FdSink sink(tfd);
            hr = emit(sink);
        }
        if (SUCCEEDED(hr) && !delete_on_release_ && fsync(tfd) != 0)
            hr = FromErrno(errno);
        if (SUCCEEDED(hr) && rename(tmp.c_str(), path_.c_str()) != 0)
            hr = FromErrno(errno);
        if (FAILED(hr)) {
            close(tfd);
            unlink(tmp.c_str());
            return hr;
        }
        if (!delete_on_release_) {
            int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd >= 0) {
                fsync(dfd);
                close(dfd);
            }
        }
        close(fd_);
        fd_ = tfd;
        size_ = size;
        replace_pending_ = false;
        return S_OK;
    }

    std::u16string Name() const override { return Utf8ToU16(path_); }

    void Close() override {
        if (fd_ < 0)
            return;
        close(fd_);
        fd_ = -1;
        if (delete_on_release_)
            unlink(path_.c_str());
    }

  private:
    int fd_;
    std::string path_;
    Share share_;
    bool replace_pending_;
    bool delete_on_release_;
    uint64_t size_ = 0;
};

} // namespace

HRESULT OpenFileMedium(const std::string &path, DWORD mode, bool create, bool delete_on_release,
                       std::unique_ptr<Medium> *out, bool *existed) {
    bool writable = (mode & 3) != STGM_READ;
    int fd = -1;
    bool replace = false;
    *existed = false;
    if (create) {
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            *existed = true;
            if (!(mode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
            replace = true;
        }
    } else {
        fd = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        *existed = fd >= 0;
    }
    if (fd < 0)
        return FromErrno(errno);
    struct stat st {};
    if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        close(fd);
        return STG_E_ACCESSDENIED;
    }
    Share share = ShareOf(mode);
    HoldLocks(fd, share);
    if (Conflicts(fd, share)) {
        close(fd);
        return STG_E_SHAREVIOLATION;
    }
    *out = std::make_unique<FileMedium>(fd, path, mode, replace, delete_on_release);
    return S_OK;
}

} // namespace kst::ole
