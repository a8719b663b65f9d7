// Atomic whole-file replacement and whole-file reads.
#include "platform/kernel/atomicfile.h"

#include "platform/kernel/file_private.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<KstAtomicWriteHook> g_hook{nullptr};
std::atomic<unsigned> g_serial{0};

int WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? ENOSPC : errno;
        done += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

void KstSetAtomicWriteHook(KstAtomicWriteHook hook) { g_hook.store(hook); }

namespace kst {

int WriteFileAtomically(const std::string &linux_path, std::string_view bytes) {
    size_t slash = linux_path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : linux_path.substr(0, slash));
    std::string base = slash == std::string::npos ? linux_path : linux_path.substr(slash + 1);
    std::string temp = (dir == "/" ? "" : dir) + "/." + base + ".~" + std::to_string(getpid()) + "-" +
                       std::to_string(g_serial.fetch_add(1));

    mode_t mode = 0666;
    struct stat st;
    bool replacing = stat(linux_path.c_str(), &st) == 0;
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return errno;
    int err = WriteAll(fd, bytes);
    if (!err && replacing && fchmod(fd, st.st_mode & 07777) != 0)
        err = errno;
    if (!err && fsync(fd) != 0)
        err = errno;
    if (close(fd) != 0 && !err)
        err = errno;
    if (!err) {
        if (KstAtomicWriteHook hook = g_hook.load())
            hook(temp.c_str(), linux_path.c_str());
        if (rename(temp.c_str(), linux_path.c_str()) != 0)
            err = errno;
    }
    if (err) {
        unlink(temp.c_str());
        return err;
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd); // makes the rename itself durable
        close(dfd);
    }
    return 0;
}

int UpdateFileAtomically(const std::string &linux_path,
                         const std::function<bool(const std::string *old_bytes, std::string *out)> &change) {
    // The lock sits on a byte of the file beyond what LockFile and the share
    // modes use, so that handles open on the file never block an update. The
    // file may be replaced between open and lock; then the lock guards a file
    // nobody reads any more, and the round starts again.
    for (int round = 0; round < 1000; ++round) {
        bool created = false;
        int fd = open(linux_path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno == ENOENT) {
            fd = open(linux_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            created = fd >= 0;
            if (fd < 0 && errno == EEXIST)
                continue;
        }
        if (fd < 0)
            return errno;
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = kst::files::kShareLockBase + kst::files::kUpdateByte;
        fl.l_len = 1;
        int rc;
        do
            rc = fcntl(fd, F_OFD_SETLKW, &fl);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            int err = errno;
            close(fd);
            return err;
        }
        struct stat held, now;
        if (fstat(fd, &held) != 0 || stat(linux_path.c_str(), &now) != 0 || held.st_dev != now.st_dev ||
            held.st_ino != now.st_ino) {
            close(fd);
            continue;
        }
        std::string old;
        int err = 0;
        char buf[16384];
        for (off_t at = 0;;) {
            ssize_t n = pread(fd, buf, sizeof buf, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0)
                break;
            old.append(buf, static_cast<size_t>(n));
            at += n;
        }
        if (!err) {
            std::string out;
            if (change(created ? nullptr : &old, &out))
                err = WriteFileAtomically(linux_path, out);
            else if (created)
                unlink(linux_path.c_str()); // leave no empty file behind
        }
        close(fd);
        return err;
    }
    return EAGAIN;
}

int ReadWholeFile(const std::string &linux_path, std::string *bytes) {
    bytes->clear();
    int fd = open(linux_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno;
    char buf[16384];
    int err = 0;
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0)
            break;
        bytes->append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return err;
}

} // namespace kst
