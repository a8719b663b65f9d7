// Positioned reads and writes over a platform file handle, for the table and
// memo files of the DBXBASE driver.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

namespace dbx {

class DiskFile {
  public:
    DiskFile() = default;
    DiskFile(const DiskFile &) = delete;
    DiskFile &operator=(const DiskFile &) = delete;
    ~DiskFile() { Close(); }

    // Opens an existing file for reading and writing, shared with other
    // programs; readOnly (or a file we may not write) opens it for reading.
    // Returns 0, kDbxNotFound, kDbNoAccess or kDbxIoFailed.
    int32_t Open(const char *path, bool readOnly);
    // Creates (or empties) a file for reading and writing, shared.
    int32_t Create(const char *path);
    void Close();

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool ReadOnly() const { return readOnly_; }
    HANDLE Handle() const { return handle_; }

    // Reads up to size bytes at offset; *got receives the count (short at the end).
    int32_t ReadAt(uint64_t offset, void *data, size_t size, size_t *got);
    // Reads exactly size bytes or fails with kDbxDamaged (file too short).
    int32_t ReadExact(uint64_t offset, void *data, size_t size);
    int32_t WriteAt(uint64_t offset, const void *data, size_t size);
    int32_t Size(uint64_t *size);
    int32_t Truncate(uint64_t size);
    int32_t Flush();
    // Counts this handle's writes and truncations: what was read and kept
    // is stale when it moved.
    uint64_t Writes() const { return writes_; }

  private:
    int32_t Seek(uint64_t offset);
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool readOnly_ = false;
    uint64_t writes_ = 0;
};

// Translates the platform's last error after a failed file call.
int32_t LastFileError();

} // namespace dbx
