// ZSXStorage, the editor's byte stream: one contiguous memory block (owned
// in whole 4 KB pages, or a view over memory of someone else) under the
// script-dialog library's ZorvaStream, so that dialog and control objects
// save into it and load from it through their persistence methods.
#pragma once

#include <cstdint>
#include <memory>

#include "ide/controls/memory_block.h"
#include "platform/som/som.h"

namespace zsdo {

// Status values of the stream.
enum : int32_t {
    kStorageOk = 1,
    kStorageShortCopy = 4,
    kStorageNoMemory = 5,
    kStorageSeekRefused = 6,
    kStorageBadOrigin = 9,
    kStorageResizeFailed = 11,
};
// Seek origins.
enum : int32_t {
    kSeekFromStart = 1,
    kSeekFromCurrent = 2,
    kSeekFromEnd = 3,
};

class StorageObject : public SOMObject {
  public:
    StorageObject();
    ~StorageObject() override;

    // from_memory: copy: a new owning block of exactly size bytes with a
    // copy of data (last error 5 when it could not be had); else a view
    // over data that never grows. Position 0.
    void fromMemory(const void *data, uint32_t size, bool copy, bool readOnly);

    // The overrides of ZorvaStream (always 1 for a read; the count read may
    // be smaller).
    int32_t read(void *destination, uint32_t length, uint32_t *count);
    int32_t write(const void *source, uint32_t length, uint32_t *count);
    int32_t seek(int32_t offset, int32_t origin, int32_t *position);
    int32_t setSize(int32_t size);
    // Writes length bytes from the position through the destination's Write
    // (cut to what remains: 4 recorded); the position does not move.
    int32_t copyTo(SOMObject *destination, Environment *ev, uint32_t length, uint32_t *read, uint32_t *written);

    // The introduced methods.
    bool bufferExtend(int64_t size);
    int32_t lastError() const { return last_error_; }
    bool readOnly() const { return read_only_; }
    void setReadOnly(bool on) { read_only_ = on; }
    uint32_t position() const { return block_->offset(); }
    int32_t setPosition(int64_t position);
    bool seekBOF() { return setPosition(0) == kStorageOk; }
    bool seekEOF() { return setPosition(block_->size()) == kStorageOk; }
    uint32_t size() const { return block_->size(); }
    uint8_t *buffer() const { return block_->begin(); }
    uint32_t pages() const { return block_->pages(); }

  private:
    std::unique_ptr<MemoryBlock> block_;
    int32_t last_error_ = kStorageOk;
    bool read_only_ = false;
};

// The class, made on the first call under the script-dialog library's
// ZorvaStream when that class exists in the process.
SOMClass *ZSXStorageClass();
// A new empty owning stream (null when the class cannot make one).
StorageObject *newStorage();
// A view over size bytes at data (copy 0, read-only 1), or a copy.
StorageObject *newStorageFrom(const void *data, uint32_t size, bool copy, bool readOnly);
// The live storage object, or null.
StorageObject *asStorage(SOMObject *object);

} // namespace zsdo
