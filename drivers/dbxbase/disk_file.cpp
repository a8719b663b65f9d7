// Positioned file access over the platform's file calls.
#include "disk_file.h"

#include "dbf_file.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"

namespace dbx {

int32_t LastFileError() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return kDbxNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return kDbNoAccess;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return kDbBusy;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return kDbDiskFull;
    case ERROR_TOO_MANY_OPEN_FILES:
        return kDbTooManyFiles;
    default:
        return kDbxIoFailed;
    }
}

int32_t DiskFile::Open(const char *path, bool readOnly) {
    Close();
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (!readOnly) {
        handle_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              HANDLE());
        if (handle_ != INVALID_HANDLE_VALUE) {
            readOnly_ = false;
            return kDbOk;
        }
        int32_t r = LastFileError();
        if (r != kDbNoAccess)
            return r;
    }
    handle_ = CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (handle_ == INVALID_HANDLE_VALUE)
        return LastFileError();
    readOnly_ = true;
    return kDbOk;
}

int32_t DiskFile::Create(const char *path) {
    Close();
    handle_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (handle_ == INVALID_HANDLE_VALUE)
        return LastFileError();
    readOnly_ = false;
    return kDbOk;
}

void DiskFile::Close() {
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

int32_t DiskFile::Seek(uint64_t offset) {
    LONG high = static_cast<LONG>(offset >> 32);
    SetLastError(0);
    DWORD low = SetFilePointer(handle_, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != 0)
        return kDbxIoFailed;
    return kDbOk;
}

namespace {

// A transfer at offset: one positioned call, no seek before it.
OVERLAPPED At(uint64_t offset) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return o;
}

} // namespace

int32_t DiskFile::ReadAt(uint64_t offset, void *data, size_t size, size_t *got) {
    *got = 0;
    auto *p = static_cast<uint8_t *>(data);
    while (*got < size) {
        DWORD chunk = static_cast<DWORD>(size - *got > 0x40000000u ? 0x40000000u : size - *got);
        DWORD n = 0;
        OVERLAPPED at = At(offset + *got);
        if (!ReadFile(handle_, p + *got, chunk, &n, &at))
            return kDbxIoFailed;
        if (n == 0)
            break;
        *got += n;
    }
    return kDbOk;
}

int32_t DiskFile::ReadExact(uint64_t offset, void *data, size_t size) {
    size_t got = 0;
    int32_t r = ReadAt(offset, data, size, &got);
    if (r != kDbOk)
        return r;
    return got == size ? kDbOk : kDbxDamaged;
}

int32_t DiskFile::WriteAt(uint64_t offset, const void *data, size_t size) {
    if (readOnly_)
        return kDbNoAccess;
    ++writes_;
    const auto *p = static_cast<const uint8_t *>(data);
    size_t done = 0;
    while (done < size) {
        DWORD chunk = static_cast<DWORD>(size - done > 0x40000000u ? 0x40000000u : size - done);
        DWORD n = 0;
        OVERLAPPED at = At(offset + done);
        if (!WriteFile(handle_, p + done, chunk, &n, &at) || n == 0)
            return LastFileError();
        done += n;
    }
    return kDbOk;
}

int32_t DiskFile::Size(uint64_t *size) {
    DWORD high = 0;
    SetLastError(0);
    DWORD low = GetFileSize(handle_, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != 0)
        return kDbxIoFailed;
    *size = (static_cast<uint64_t>(high) << 32) | low;
    return kDbOk;
}

int32_t DiskFile::Truncate(uint64_t size) {
    ++writes_;
    int32_t r = Seek(size);
    if (r != kDbOk)
        return r;
    return SetEndOfFile(handle_) ? kDbOk : LastFileError();
}

int32_t DiskFile::Flush() { return readOnly_ || FlushFileBuffers(handle_) ? kDbOk : LastFileError(); }

} // namespace dbx
