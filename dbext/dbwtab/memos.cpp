// The memo file of a work table ("MMM"): 32-byte blocks, each value a run of
// blocks starting with a 10-byte header, and a list of free runs. The list
// always ends at a block at or beyond the end of the file, which stands for
// the free space there.
#include <algorithm>
#include <cstring>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "worktable.h"

namespace wtab {

using kst::LoadLE16;
using kst::LoadLE32;
using kst::StoreLE16;
using kst::StoreLE32;

namespace {

constexpr uint32_t kMaxBlocks = kPositionLimit / kMemoBlock; // 1 GiB of blocks

uint32_t BlocksFor(uint32_t stored) { return stored == 0 ? 0 : (stored + kMemoHeader + kMemoBlock - 1) / kMemoBlock; }

int32_t OpenMemoFile(WorkTable &t) {
    if (t.memoSlot >= 0 && t.memoFile.IsOpen()) {
        TouchSlot(t.memoSlot);
        return kDbOk;
    }
    int32_t slot = -1;
    int32_t r = TakeSlot(&t, kSlotMemoFile, &slot);
    if (r != kDbOk)
        return r;
    uint32_t error = 0;
    if (t.memoFile.Open(ReplaceExtension(t.path, "MMM").c_str(), OPEN_EXISTING, &error) != kDbOk) {
        ReleaseSlot(slot);
        return kWtMemoOpen;
    }
    t.memoSlot = slot;
    return kDbOk;
}

int32_t WriteWordAt(WorkTable &t, uint32_t block, uint32_t value) {
    uint8_t b[4];
    StoreLE32(b, value);
    return t.memoFile.WriteAt(block * kMemoBlock, b, 4) == kDbOk ? kDbOk : kWtMemoWrite;
}

int32_t FreeMemoBlocks(WorkTable &t, uint32_t block, uint32_t count) {
    if (count == 0)
        return kDbOk;
    uint8_t h[12];
    StoreLE32(h, t.memoHead);
    StoreLE32(h + 4, count);
    StoreLE32(h + 8, kMemoFreeMarker);
    if (t.memoFile.WriteAt(block * kMemoBlock, h, 12) != kDbOk)
        return kWtMemoWrite;
    t.memoHead = block;
    return kDbOk;
}

// Takes n blocks; *block receives the first.
int32_t AllocateMemoBlocks(WorkTable &t, uint32_t n, uint32_t *block) {
    if (!t.memoUsed) {
        // Nothing handed out yet: whatever the file held is stale.
        if (t.memoFile.Truncate(0) != kDbOk)
            return kWtMemoRead;
        t.memoHead = 0;
        t.memoUsed = true;
    }
    uint32_t fileSize = 0;
    if (t.memoFile.Size(&fileSize) != kDbOk)
        return kWtMemoRead;
    uint32_t prevRun = kAbsentWord, b = t.memoHead;
    for (uint32_t guard = fileSize / kMemoBlock + 2; guard > 0; --guard) {
        if (b >= kMaxBlocks)
            break;
        uint8_t h[12];
        uint32_t got = 0;
        if (t.memoFile.ReadAt(b * kMemoBlock, h, 12, &got) != kDbOk)
            return kWtMemoRead;
        uint32_t start = b;
        if (got == 12) {
            const uint32_t next = LoadLE32(h), c = LoadLE32(h + 4);
            if (LoadLE32(h + 8) == kMemoFreeMarker && next != b && c > 0 && c < kMaxBlocks) {
                if (c == n) {
                    if (prevRun == kAbsentWord)
                        t.memoHead = next;
                    else if (WriteWordAt(t, prevRun, next) != kDbOk)
                        return kWtMemoWrite;
                    *block = b;
                    return kDbOk;
                }
                if (c > n) {
                    uint8_t w[4];
                    StoreLE32(w, c - n);
                    if (t.memoFile.WriteAt(b * kMemoBlock + 4, w, 4) != kDbOk)
                        return kWtMemoWrite;
                    *block = b + c - n;
                    return kDbOk;
                }
                prevRun = b;
                b = next;
                continue;
            }
            // Not a free run: the new run goes to the end of the file.
            start = fileSize == 0 ? 0 : (fileSize - 1) / kMemoBlock + 1;
        }
        if (start >= kMaxBlocks || n > kMaxBlocks - start)
            return kWtFileLimit;
        if (prevRun == kAbsentWord)
            t.memoHead = start + n;
        else if (WriteWordAt(t, prevRun, start + n) != kDbOk)
            return kWtMemoWrite;
        *block = start;
        return kDbOk;
    }
    // A list that runs out of the file or loops: start again at the end.
    const uint32_t start = fileSize == 0 ? 0 : (fileSize - 1) / kMemoBlock + 1;
    if (start >= kMaxBlocks || n > kMaxBlocks - start)
        return kWtFileLimit;
    t.memoHead = start + n;
    *block = start;
    return kDbOk;
}

uint32_t CheckWord(const uint8_t *data, uint32_t n) {
    if (n < 4) {
        uint8_t b[4] = {};
        std::memcpy(b, data, n);
        return LoadLE32(b);
    }
    uint32_t sum = 0;
    for (uint32_t i = 0; i < std::min<uint32_t>(n / 4, 250); ++i)
        sum += LoadLE32(data + 4 * i);
    return sum;
}

// The stored length (value + header) of the value at block, checked against
// the file.
int32_t ReadMemoHeader(WorkTable &t, uint32_t block, uint32_t *stored, uint32_t *check) {
    if (block >= kMaxBlocks)
        return kWtMemoRead;
    uint8_t h[kMemoHeader];
    uint32_t got = 0, fileSize = 0;
    if (t.memoFile.ReadAt(block * kMemoBlock, h, kMemoHeader, &got) != kDbOk || got != kMemoHeader ||
        LoadLE16(h + 8) != 0xFFFF || t.memoFile.Size(&fileSize) != kDbOk)
        return kWtMemoRead;
    const uint32_t length = LoadLE32(h);
    if (length < kMemoHeader || length > fileSize || block * kMemoBlock > fileSize - length)
        return kWtMemoRead;
    *stored = length;
    if (check)
        *check = LoadLE32(h + 4);
    return kDbOk;
}

} // namespace

int32_t CreateMemoFile(WorkTable &t) {
    WtFile f;
    uint32_t error = 0;
    if (f.Open(ReplaceExtension(t.path, "MMM").c_str(), CREATE_NEW, &error) != kDbOk)
        return kWtMemoExists;
    f.Close();
    t.memoHead = 0;
    t.memoUsed = false;
    return kDbOk;
}

void CloseMemoFile(WorkTable &t) {
    if (t.memoSlot >= 0) {
        ReleaseSlot(t.memoSlot); // closes the file
        return;
    }
    t.memoFile.Close();
}

int32_t FreeMemoValue(WorkTable &t, uint32_t block) {
    int32_t r = OpenMemoFile(t);
    if (r != kDbOk)
        return r;
    uint32_t stored = 0;
    if ((r = ReadMemoHeader(t, block, &stored, nullptr)) != kDbOk)
        return r;
    return FreeMemoBlocks(t, block, BlocksFor(stored - kMemoHeader));
}

int32_t WriteMemoBlocks(WorkTable &t, uint32_t oldBlock, const uint8_t *data, uint32_t length, bool text,
                        uint32_t *newBlock) {
    int32_t r = OpenMemoFile(t);
    if (r != kDbOk)
        return r;
    uint32_t m = length;
    if (text && m > 0 && data[m - 1] == 0)
        --m;
    if (m > kPositionLimit - kMemoHeader)
        return kWtFileLimit;
    const uint32_t blocks = BlocksFor(m);
    uint32_t oldBlocks = 0;
    const bool hasOld = oldBlock != kAbsentWord && oldBlock != kMemoInInner;
    if (hasOld) {
        uint32_t stored = 0;
        if ((r = ReadMemoHeader(t, oldBlock, &stored, nullptr)) != kDbOk)
            return r;
        oldBlocks = BlocksFor(stored - kMemoHeader);
    }
    uint32_t target = kAbsentWord;
    if (blocks == 0) {
        if (hasOld && (r = FreeMemoBlocks(t, oldBlock, oldBlocks)) != kDbOk)
            return r;
        *newBlock = kAbsentWord;
        return kDbOk;
    }
    if (hasOld && blocks <= oldBlocks) {
        target = oldBlock;
        if ((r = FreeMemoBlocks(t, oldBlock + blocks, oldBlocks - blocks)) != kDbOk)
            return r;
    } else {
        if ((r = AllocateMemoBlocks(t, blocks, &target)) != kDbOk)
            return r;
        if (hasOld && (r = FreeMemoBlocks(t, oldBlock, oldBlocks)) != kDbOk) {
            FreeMemoBlocks(t, target, blocks);
            return r;
        }
    }
    std::vector<uint8_t> bytes(kMemoHeader + static_cast<size_t>(m));
    StoreLE32(bytes.data(), m + kMemoHeader);
    StoreLE32(bytes.data() + 4, CheckWord(data, m));
    StoreLE16(bytes.data() + 8, 0xFFFF);
    if (m)
        std::memcpy(bytes.data() + kMemoHeader, data, m);
    if ((r = t.memoFile.WriteAt(target * kMemoBlock, bytes.data(), static_cast<uint32_t>(bytes.size()))) != kDbOk)
        return r == kWtFileLimit ? r : kWtMemoWrite;
    *newBlock = target;
    return kDbOk;
}

int32_t ReadMemoBlocks(WorkTable &t, uint32_t block, bool text, uint32_t *room, uint8_t *data, uint32_t *length,
                       uint32_t *info) {
    if (block == kAbsentWord) {
        *length = 0;
        if (room)
            *room = 0;
        return kDbOk;
    }
    int32_t r = OpenMemoFile(t);
    if (r != kDbOk)
        return r;
    uint32_t stored = 0, check = 0;
    if ((r = ReadMemoHeader(t, block, &stored, &check)) != kDbOk)
        return r;
    if (info) {
        std::memset(info, 0, 16);
        StoreLE32(reinterpret_cast<uint8_t *>(info), check);
    }
    const uint32_t m = stored - kMemoHeader;
    const uint32_t need = m + (text ? 1 : 0);
    *length = need;
    if (room == nullptr || data == nullptr || *room < need) {
        if (room)
            *room = 0;
        return kDbOk;
    }
    uint32_t got = 0;
    if (m && (t.memoFile.ReadAt(block * kMemoBlock + kMemoHeader, data, m, &got) != kDbOk || got != m))
        return kWtMemoRead;
    if (text)
        data[m] = 0;
    return kDbOk;
}

} // namespace wtab
