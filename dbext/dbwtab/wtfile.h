// A file of a work table over the platform's file calls, with an optional
// write-back cache of its blocks for the data file.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/types.h"

namespace wtab {

class WtFile {
  public:
    // Blocks kept by default with KeepBlocks: 16 MiB of 4 KiB blocks.
    static constexpr uint32_t kBlockSize = 4096;
    static constexpr uint32_t kDefaultBlocks = 4096;

    WtFile() = default;
    WtFile(const WtFile &) = delete;
    WtFile &operator=(const WtFile &) = delete;
    ~WtFile() { Close(); }
    // disposition: the platform's CREATE_NEW, CREATE_ALWAYS or OPEN_EXISTING.
    int32_t Open(const char *path, uint32_t disposition, uint32_t *error);
    // Writes the kept blocks that changed, then closes.
    void Close();
    // Closes without writing what is kept (blocks or pages): the file is
    // about to be deleted.
    void Discard();
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return handle_; }
    int32_t ReadAt(uint32_t offset, void *data, uint32_t size, uint32_t *got);
    int32_t WriteAt(uint32_t offset, const void *data, uint32_t size);
    int32_t Size(uint32_t *size);
    int32_t Truncate(uint32_t size);
    void Swap(WtFile &other) {
        std::swap(handle_, other.handle_);
        std::swap(pagesKept_, other.pagesKept_);
        std::swap(pagesWrittenBack_, other.pagesWrittenBack_);
        std::swap(blocks_, other.blocks_);
    }
    // Keeps the pages the B-tree library reads and writes in memory while
    // the file is open: written back (whole pages changed reach the file
    // when they must leave, at DropPages, Close, or a change to written
    // through, which writes them and answers how that went), or written
    // through (the file is always current). Only this handle may change the
    // file (it is opened for no one else); what goes to it past the library
    // (WriteAt, Truncate, DropPages after a bulk build written through)
    // drops the kept pages, writing back the changed ones first (a
    // truncation to nothing drops them unwritten).
    int32_t KeepPages(bool writeBack);
    void DropPages();
    // Keeps up to `budget` blocks of the file in memory, written back when
    // one must leave for another, by Flush, or by Close. Reads and writes
    // of a few blocks go through them; longer ones go to the file (the kept
    // blocks laid over what is read, patched by what is written). Only
    // this handle may read or change the file while they are kept, and only
    // through ReadAt and WriteAt: a work table's data file, which no one
    // else opens and which goes when the table closes. Not for a file the
    // B-tree library reads by its handle.
    void KeepBlocks(uint32_t budget = kDefaultBlocks);
    // Writes the kept blocks that changed.
    int32_t Flush();

  private:
    struct Block {
        uint32_t number = 0;
        bool dirty = false, used = false;
        std::unique_ptr<uint8_t[]> bytes;
    };
    struct Blocks {
        uint32_t budget = 0;
        uint32_t size = 0;     // the file's length as its readers see it
        uint32_t fileSize = 0; // the bytes the file itself holds
        std::vector<Block> slots;
        std::vector<uint32_t> freeSlots;
        std::unordered_map<uint32_t, uint32_t> where; // block number -> slot
        uint32_t hand = 0;                            // the clock's place among the slots
    };
    Block *Kept(uint32_t number);
    int32_t Take(uint32_t number, bool overwritten, Block **out);
    int32_t WriteBlock(Block &b);
    bool AllKept(uint32_t offset, uint32_t size);
    int32_t PlainRead(uint32_t offset, void *data, uint32_t size, uint32_t *got);
    int32_t PlainWrite(uint32_t offset, const void *data, uint32_t size);

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool pagesKept_ = false, pagesWrittenBack_ = false;
    std::unique_ptr<Blocks> blocks_;
};

} // namespace wtab
