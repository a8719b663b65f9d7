// Buffered streams and file streams (temporary ones included).
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_stream.h"
#include "platform/kernel/dirs.h"

// ---- Buffered stream -------------------------------------------------------------------

AfidBufferedStream::AfidBufferedStream(AfidSession *session)
    : AfidStream(session), buffer_(static_cast<uint8_t *>(AfidHeapAlloc(AFID_STREAM_BUFFER_BYTES))) {}

AfidBufferedStream::~AfidBufferedStream() { AfidHeapFree(buffer_); }

void AfidBufferedStream::Open(int32_t mode) {
    valid_ = position_ = 0;
    reading_ = mode == AFID_OPEN_READ;
    RawOpen(mode);
}

void AfidBufferedStream::Seek(int32_t offset, int32_t method) {
    if (reading_ && method == AFID_SEEK_CURRENT)
        offset -= valid_ - position_;
    valid_ = position_ = 0;
    RawSeek(offset, method);
}

int32_t AfidBufferedStream::Tell() { return RawTell() - (reading_ ? valid_ - position_ : 0); }

int32_t AfidBufferedStream::Read(void *buffer, int32_t count) {
    if (!reading_)
        return RawRead(buffer, count);
    auto *out = static_cast<uint8_t *>(buffer);
    int32_t delivered = 0;
    while (delivered < count) {
        if (position_ >= valid_) {
            valid_ = position_ = 0;
            valid_ = RawRead(buffer_, int32_t(AFID_STREAM_BUFFER_BYTES));
            if (valid_ <= 0) {
                valid_ = 0;
                break;
            }
        }
        const int32_t take = std::min(valid_ - position_, count - delivered);
        std::memcpy(out + delivered, buffer_ + position_, size_t(take));
        position_ += take;
        delivered += take;
    }
    return delivered;
}

// ---- File stream -------------------------------------------------------------------------

AfidFileStream::AfidFileStream(AfidSession *session, const char *file_name, AfidTempFileName *temp)
    : AfidBufferedStream(session), temp_(temp) {
    const size_t length = file_name ? std::strlen(file_name) : 0;
    if (length >= AFID_FILE_NAME_BYTES)
        AfidRaise(AFID_ERR_GENERAL);
    std::memcpy(name_, file_name ? file_name : "", length);
}

AfidFileStream::AfidFileStream(AfidSession *session, const char *file_name)
    : AfidFileStream(session, file_name, nullptr) {}

AfidFileStream::AfidFileStream(AfidSession *session) : AfidBufferedStream(session) {
    // The name is taken by creating the file exclusively, so no other
    // process can have it; the record is made first, so a failure leaves
    // no file behind.
    temp_ = new (AfidHeapAlloc(sizeof(AfidTempFileName))) AfidTempFileName();
    const std::string pattern = KstTempDir() + "/tlsXXXXXX";
    if (pattern.size() >= AFID_FILE_NAME_BYTES) {
        AfidHeapFree(temp_);
        temp_ = nullptr;
        AfidRaise(AFID_ERR_NO_MEMORY);
    }
    std::memcpy(name_, pattern.c_str(), pattern.size() + 1);
    const int fd = mkstemp(name_);
    if (fd < 0) {
        AfidHeapFree(temp_);
        temp_ = nullptr;
        AfidRaise(AFID_ERR_NO_MEMORY);
    }
    ::close(fd);
}

AfidFileStream::~AfidFileStream() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (temp_ && --temp_->count == 0) {
        ::unlink(name_);
        AfidHeapFree(temp_);
    }
}

void AfidFileStream::RawOpen(int32_t mode) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = mode == AFID_OPEN_WRITE ? ::open(name_, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                                  : ::open(name_, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        AfidRaise(AFID_ERR_OPEN);
}

void AfidFileStream::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void AfidFileStream::RawSeek(int32_t offset, int32_t method) {
    const int whence = method == AFID_SEEK_SET ? SEEK_SET : method == AFID_SEEK_CURRENT ? SEEK_CUR : SEEK_END;
    if (fd_ < 0 || ::lseek(fd_, offset, whence) < 0)
        AfidRaise(AFID_ERR_SEEK);
}

int32_t AfidFileStream::RawTell() {
    const off_t at = fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0 || at > INT32_MAX)
        AfidRaise(AFID_ERR_SEEK);
    return int32_t(at);
}

int32_t AfidFileStream::RawRead(void *buffer, int32_t count) {
    if (count <= 0)
        return 0;
    ssize_t got;
    do
        got = fd_ < 0 ? -1 : ::read(fd_, buffer, size_t(count));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        AfidRaise(AFID_ERR_BAD_DATA);
    return int32_t(got);
}

void AfidFileStream::Write(const void *buffer, int32_t count) {
    if (count <= 0)
        return;
    const ssize_t put = fd_ < 0 ? -1 : ::write(fd_, buffer, size_t(count));
    if (put != ssize_t(count))
        AfidRaise(AFID_ERR_WRITE);
}

void AfidFileStream::Remove() {
    Close();
    ::unlink(name_);
}

AfidStream *AfidFileStream::Clone() {
    AfidOwnedObjectGuard<AfidFileStream> copy(new AfidFileStream(session_, name_, temp_));
    if (temp_)
        temp_->count += 1;
    copy->format().Assign(format());
    return copy.Release();
}
