// The files of a work table: plain reads and writes through the platform's
// file calls, the B-tree library's page cache for the index file, and the
// write-back block cache of the data file.
#include <algorithm>
#include <cstring>

#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "worktable.h"

namespace wtab {

namespace {

// Reads and writes spanning more blocks than this go to the file unless
// every block they touch is kept already.
constexpr uint32_t kBlocksThrough = 2;

} // namespace

int32_t WtFile::Open(const char *path, uint32_t disposition, uint32_t *error) {
    Close();
    // A new file holds rows of another table, often in the shared temporary
    // directory: made by this user for this user alone.
    handle_ =
        disposition == CREATE_NEW
            ? KstCreatePrivateFile(path, GENERIC_READ | GENERIC_WRITE, 0)
            : CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                          disposition == OPEN_EXISTING ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_TEMPORARY, HANDLE());
    if (handle_ == INVALID_HANDLE_VALUE) {
        if (error)
            *error = GetLastError();
        return kWtIo;
    }
    return kDbOk;
}

void WtFile::Close() {
    // A failure has no one to go to here; a file written back is closed
    // only when its slot is wanted (its pages reach it first) or its table
    // goes.
    if (blocks_)
        Flush();
    if (pagesKept_)
        dcacheEnd(handle_);
    pagesKept_ = false;
    Discard();
}

void WtFile::Discard() {
    blocks_.reset();
    if (pagesKept_) {
        dcacheDrop(handle_);
        dcacheEnd(handle_); // nothing waits to be written now
    }
    pagesKept_ = pagesWrittenBack_ = false;
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

int32_t WtFile::KeepPages(bool writeBack) {
    if (!IsOpen() || (pagesKept_ && pagesWrittenBack_ == writeBack))
        return kDbOk;
    // A scope of the other kind ends first (written back: its pages go to
    // the file).
    const int32_t r = pagesKept_ && dcacheEnd(handle_) != 0 ? kWtIo : kDbOk;
    dcacheBegin(handle_, writeBack ? 1 : 0);
    pagesKept_ = true;
    pagesWrittenBack_ = writeBack;
    return r;
}

void WtFile::DropPages() {
    if (!pagesKept_)
        return;
    if (pagesWrittenBack_) {
        dcacheEnd(handle_); // writes the changed pages, forgets them all
        dcacheBegin(handle_, 1);
        return;
    }
    dcacheDrop(handle_);
}

int32_t WtFile::PlainRead(uint32_t offset, void *data, uint32_t size, uint32_t *got) {
    *got = 0;
    if (SetFilePointer(handle_, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return kWtSeek;
    DWORD n = 0;
    if (!ReadFile(handle_, data, size, &n, nullptr))
        return kWtIo;
    *got = n;
    return kDbOk;
}

int32_t WtFile::PlainWrite(uint32_t offset, const void *data, uint32_t size) {
    if (SetFilePointer(handle_, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return kWtSeek;
    DWORD n = 0;
    if (!WriteFile(handle_, data, size, &n, nullptr) || n != size)
        return kWtIo;
    return kDbOk;
}

// ---------------------------------------------------------------------------
// Kept blocks.

void WtFile::KeepBlocks(uint32_t budget) {
    if (blocks_ || !IsOpen())
        return;
    uint32_t size = 0;
    if (Size(&size) != kDbOk)
        return;
    blocks_ = std::make_unique<Blocks>();
    blocks_->budget = std::max<uint32_t>(budget, 1);
    blocks_->size = blocks_->fileSize = size;
}

WtFile::Block *WtFile::Kept(uint32_t number) {
    auto it = blocks_->where.find(number);
    if (it == blocks_->where.end())
        return nullptr;
    Block &b = blocks_->slots[it->second];
    b.used = true;
    return &b;
}

int32_t WtFile::WriteBlock(Block &b) {
    Blocks &k = *blocks_;
    const uint32_t start = b.number * kBlockSize;
    if (!b.dirty || start >= k.size) {
        b.dirty = false;
        return kDbOk;
    }
    const uint32_t n = std::min(kBlockSize, k.size - start);
    if (int32_t r = PlainWrite(start, b.bytes.get(), n); r != kDbOk)
        return r;
    k.fileSize = std::max(k.fileSize, start + n);
    b.dirty = false;
    return kDbOk;
}

// The kept block `number`, taken in now when missing (read from the file
// unless the caller overwrites all of it). When the budget is spent, a
// block not used since the clock last passed leaves (written back first).
int32_t WtFile::Take(uint32_t number, bool overwritten, Block **out) {
    if ((*out = Kept(number)) != nullptr)
        return kDbOk;
    Blocks &k = *blocks_;
    uint32_t slot = 0;
    if (!k.freeSlots.empty()) {
        slot = k.freeSlots.back();
        k.freeSlots.pop_back();
    } else if (k.slots.size() < k.budget) {
        slot = static_cast<uint32_t>(k.slots.size());
        k.slots.emplace_back();
        k.slots.back().bytes = std::make_unique<uint8_t[]>(kBlockSize);
    } else {
        for (;; k.hand = (k.hand + 1) % static_cast<uint32_t>(k.slots.size())) {
            Block &b = k.slots[k.hand];
            if (!b.used)
                break;
            b.used = false;
        }
        slot = k.hand;
        k.hand = (k.hand + 1) % static_cast<uint32_t>(k.slots.size());
        Block &leaving = k.slots[slot];
        if (int32_t r = WriteBlock(leaving); r != kDbOk) {
            leaving.used = true;
            return r;
        }
        k.where.erase(leaving.number);
    }
    Block &b = k.slots[slot];
    b.number = number;
    b.dirty = false;
    b.used = true;
    uint8_t *bytes = b.bytes.get();
    const uint32_t start = number * kBlockSize;
    uint32_t got = 0;
    if (!overwritten && start < k.fileSize) {
        if (int32_t r = PlainRead(start, bytes, std::min(kBlockSize, k.fileSize - start), &got); r != kDbOk) {
            k.freeSlots.push_back(slot);
            return r;
        }
    }
    std::memset(bytes + got, 0, kBlockSize - got);
    k.where.emplace(number, slot);
    *out = &b;
    return kDbOk;
}

bool WtFile::AllKept(uint32_t offset, uint32_t size) {
    const uint32_t first = offset / kBlockSize, last = (offset + size - 1) / kBlockSize;
    if (last - first + 1 > blocks_->where.size())
        return false;
    for (uint32_t n = first; n <= last; ++n)
        if (blocks_->where.find(n) == blocks_->where.end())
            return false;
    return true;
}

int32_t WtFile::Flush() {
    if (!blocks_)
        return kDbOk;
    int32_t first = kDbOk;
    for (Block &b : blocks_->slots)
        if (b.dirty)
            if (int32_t r = WriteBlock(b); r != kDbOk && first == kDbOk)
                first = r;
    return first;
}

int32_t WtFile::ReadAt(uint32_t offset, void *data, uint32_t size, uint32_t *got) {
    if (!blocks_)
        return PlainRead(offset, data, size, got);
    *got = 0;
    Blocks &k = *blocks_;
    const uint32_t n = offset >= k.size ? 0 : std::min(size, k.size - offset);
    if (n == 0)
        return kDbOk;
    auto *out = static_cast<uint8_t *>(data);
    const uint32_t first = offset / kBlockSize, last = (offset + n - 1) / kBlockSize;
    if (last - first + 1 <= kBlocksThrough || AllKept(offset, n)) {
        for (uint32_t at = offset; at < offset + n;) {
            Block *b = nullptr;
            if (int32_t r = Take(at / kBlockSize, false, &b); r != kDbOk)
                return r;
            const uint32_t within = at % kBlockSize, part = std::min(kBlockSize - within, offset + n - at);
            std::memcpy(out + (at - offset), b->bytes.get() + within, part);
            at += part;
        }
        *got = n;
        return kDbOk;
    }
    // From the file, with the changed blocks laid over it; what lies past
    // the file's own end and in no block reads as zeros.
    uint32_t read = 0;
    if (offset < k.fileSize) {
        if (int32_t r = PlainRead(offset, out, std::min(n, k.fileSize - offset), &read); r != kDbOk)
            return r;
    }
    std::memset(out + read, 0, n - read);
    for (uint32_t number = first; number <= last; ++number) {
        auto it = k.where.find(number);
        if (it == k.where.end() || !k.slots[it->second].dirty)
            continue;
        const uint32_t start = number * kBlockSize;
        const uint32_t from = std::max(start, offset), to = std::min(start + kBlockSize, offset + n);
        std::memcpy(out + (from - offset), k.slots[it->second].bytes.get() + (from - start), to - from);
    }
    *got = n;
    return kDbOk;
}

int32_t WtFile::WriteAt(uint32_t offset, const void *data, uint32_t size) {
    if (static_cast<uint64_t>(offset) + size > kPositionLimit)
        return kWtFileLimit;
    DropPages();
    if (!blocks_)
        return PlainWrite(offset, data, size);
    if (size == 0)
        return kDbOk;
    Blocks &k = *blocks_;
    const auto *in = static_cast<const uint8_t *>(data);
    const uint32_t first = offset / kBlockSize, last = (offset + size - 1) / kBlockSize;
    if (last - first + 1 <= kBlocksThrough || AllKept(offset, size)) {
        // The new length first: a block of this write that leaves for the
        // next one is written back with all of its bytes.
        k.size = std::max(k.size, offset + size);
        for (uint32_t at = offset; at < offset + size;) {
            const uint32_t within = at % kBlockSize, part = std::min(kBlockSize - within, offset + size - at);
            Block *b = nullptr;
            if (int32_t r = Take(at / kBlockSize, part == kBlockSize, &b); r != kDbOk)
                return r;
            std::memcpy(b->bytes.get() + within, in + (at - offset), part);
            b->dirty = true;
            at += part;
        }
        return kDbOk;
    }
    // To the file, and into the blocks kept of the same bytes.
    if (int32_t r = PlainWrite(offset, data, size); r != kDbOk)
        return r;
    k.fileSize = std::max(k.fileSize, offset + size);
    k.size = std::max(k.size, offset + size);
    for (uint32_t number = first; number <= last; ++number) {
        auto it = k.where.find(number);
        if (it == k.where.end())
            continue;
        const uint32_t start = number * kBlockSize;
        const uint32_t from = std::max(start, offset), to = std::min(start + kBlockSize, offset + size);
        std::memcpy(k.slots[it->second].bytes.get() + (from - start), in + (from - offset), to - from);
    }
    return kDbOk;
}

int32_t WtFile::Size(uint32_t *size) {
    if (blocks_) {
        *size = blocks_->size;
        return kDbOk;
    }
    DWORD high = 0;
    DWORD low = GetFileSize(handle_, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != 0)
        return kWtIo;
    *size = high != 0 ? 0xFFFFFFFFu : low;
    return kDbOk;
}

int32_t WtFile::Truncate(uint32_t size) {
    if (size == 0 && pagesKept_)
        dcacheDrop(handle_); // nothing of them stays
    DropPages();
    if (blocks_) {
        // Blocks past the new end leave unwritten; the one it cuts keeps
        // zeros after it, as the file would read once it grows again.
        Blocks &k = *blocks_;
        for (auto it = k.where.begin(); it != k.where.end();) {
            Block &b = k.slots[it->second];
            const uint32_t start = b.number * kBlockSize;
            if (start >= size) {
                b.dirty = b.used = false;
                k.freeSlots.push_back(it->second);
                it = k.where.erase(it);
                continue;
            }
            if (size - start < kBlockSize)
                std::memset(b.bytes.get() + (size - start), 0, kBlockSize - (size - start));
            ++it;
        }
        k.size = size;
        k.fileSize = std::min(k.fileSize, size);
    }
    if (SetFilePointer(handle_, static_cast<LONG>(size), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return kWtSeek;
    return SetEndOfFile(handle_) ? kDbOk : kWtIo;
}

} // namespace wtab
