// The stream over a movable global block: growth, bounded reads, block
// values and handing the block on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kestrane/objects/memstream.h"
#include "kestrane/shell/appstate.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

TEST(MemStream, NewStreamDetachesItsZeroBlock) {
    MemStream *s = MemStreamCreate(0);
    ASSERT_NE(s, nullptr);
    HGLOBAL block = MemStreamDetach(s);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(GlobalSize(block), 200u);
    const auto *p = static_cast<const uint8_t *>(GlobalLock(block));
    ASSERT_NE(p, nullptr);
    size_t nonZero = 0;
    for (size_t i = 0; i < 200; ++i)
        nonZero += p[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    // Detach left the block unlocked: this was the only lock.
    EXPECT_FALSE(GlobalUnlock(block));
    GlobalFree(block);
    EXPECT_EQ(MemStreamDetach(nullptr), nullptr);
}

TEST(MemStream, WriteThatReachesTheCapacityGrowsFirst) {
    MemStream *s = MemStreamCreate(20);
    ASSERT_NE(s, nullptr);
    uint8_t bytes[20];
    for (uint8_t i = 0; i < 20; ++i)
        bytes[i] = uint8_t(i + 1);
    EXPECT_EQ(MemStreamWrite(s, bytes, 19), 0u); // first write: offset 0
    EXPECT_EQ(s->Capacity(), 20u);               // 19 < 20: no growth
    EXPECT_EQ(MemStreamWrite(s, bytes, 1), 19u); // 20 is not below 20
    EXPECT_EQ(s->Capacity(), 20u + 100u);
    EXPECT_EQ(MemStreamWrite(s, bytes + 5, 3), 20u);
    HGLOBAL block = MemStreamDetach(s);
    ASSERT_EQ(GlobalSize(block), 120u);
    const auto *p = static_cast<const uint8_t *>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(p, bytes, 19), 0);
    EXPECT_EQ(p[19], 1);
    EXPECT_EQ(p[20], 6);
    EXPECT_EQ(p[23], 0); // grown bytes are zero
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST(MemStream, ReadsEndStrictlyBeforeTheCapacity) {
    HGLOBAL block = GlobalAlloc(GHND, 20);
    auto *w = static_cast<uint8_t *>(GlobalLock(block));
    for (uint8_t i = 0; i < 20; ++i)
        w[i] = i;
    GlobalUnlock(block);

    MemStream *s = MemStreamOpen(block);
    ASSERT_NE(s, nullptr);
    uint8_t buf[20] = {};
    EXPECT_EQ(MemStreamRead(s, buf, 20), 0u); // would reach the capacity
    EXPECT_EQ(s->Position(), 0u);
    EXPECT_EQ(MemStreamRead(s, buf, 19), 19u);
    EXPECT_EQ(buf[18], 18);
    EXPECT_EQ(MemStreamRead(s, buf, 1), 0u); // nothing moves on a refusal
    EXPECT_EQ(s->Position(), 19u);
    s->Rewind();
    EXPECT_EQ(MemStreamRead(s, nullptr, 4), 4u); // null skips
    // Reserve without growth gives the position only while n bytes fit.
    EXPECT_NE(MemStreamReserve(s, 16, false), nullptr);
    EXPECT_EQ(MemStreamReserve(s, 17, false), nullptr);
    EXPECT_EQ(s->Position(), 4u);
    // The opened block stays the caller's and comes back as it was.
    EXPECT_EQ(MemStreamDetach(s), block);
    EXPECT_EQ(GlobalSize(block), 20u);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MemStream, BlockValuesRoundTrip) {
    HGLOBAL payload = GlobalAlloc(GHND, 5);
    std::memcpy(GlobalLock(payload), "abcde", 5);
    GlobalUnlock(payload);

    MemStream *s = MemStreamCreate(0);
    EXPECT_EQ(MemStreamWriteBlock(s, nullptr, kMemBlockGlobal), 0u);
    EXPECT_EQ(MemStreamWriteBlock(s, payload, kMemBlockGlobal), 8u); // contents after the length
    EXPECT_EQ(MemStreamWriteBlock(s, payload, 7), 13u);              // unknown kind: length 0
    GlobalFree(payload);
    HGLOBAL bytes = MemStreamDetach(s);

    MemStream *r = MemStreamOpen(bytes);
    EXPECT_EQ(MemStreamReadBlock(r, kMemBlockGlobal), nullptr); // length 0: four bytes
    EXPECT_EQ(r->Position(), 4u);
    HGLOBAL back = MemStreamReadBlock(r, kMemBlockGlobal);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GlobalSize(back), 5u);
    EXPECT_EQ(std::memcmp(GlobalLock(back), "abcde", 5), 0);
    EXPECT_FALSE(GlobalUnlock(back)); // handed over unlocked
    GlobalFree(back);
    EXPECT_EQ(MemStreamReadBlock(r, kMemBlockGlobal), nullptr);
    EXPECT_EQ(r->Position(), 17u);
    MemStreamDetach(r);
    GlobalFree(bytes);
}

TEST(MemStream, BlockLengthsBeyondTheDataAreRefused) {
    // Lengths read from another program's block: one that passes the end,
    // and one that would need a block past the 32-bit range.
    for (uint32_t length : {uint32_t(5), uint32_t(0xFFFFFFF0u)}) {
        MemStream m;
        m.WriteValue<uint32_t>(length);
        m.Write("abcd", 4);
        MemStream cut(m.Bytes().data(), m.Bytes().size());
        EXPECT_EQ(MemStreamReadBlock(&cut, kMemBlockGlobal), nullptr) << length;
        EXPECT_EQ(cut.Position(), 4u) << length; // only the length was read
    }
    MemStream s(20);
    uint8_t x = 0;
    EXPECT_FALSE(s.Write(&x, size_t(UINT32_MAX) + 1));
    EXPECT_EQ(s.Capacity(), 20u);
    EXPECT_EQ(s.Position(), 0u);
}

} // namespace

namespace {

// Sub-heap block values: written with their length, read back into the
// current join's heap; none without a join; a length beyond the heap's
// limit is skipped, one past the end refused.
TEST(MemStream, HeapBlockValuesRoundTrip) {
    AJoin join{};
    join.subHeap = AllocSubSeg(1, 0);
    ASSERT_NE(join.subHeap, 0);
    MemStream *s = MemStreamCreate(0);
    EXPECT_EQ(MemStreamWriteHeapBlock(s, "abcde", 5), 4u);
    EXPECT_EQ(MemStreamWriteHeapBlock(s, nullptr, 5), 9u);
    std::vector<uint8_t> big(kMemHeapBlockMax + 1, 7);
    EXPECT_EQ(MemStreamWriteHeapBlock(s, big.data(), uint32_t(big.size())), 13u); // too large: length 0
    s->WriteValue<uint32_t>(uint32_t(big.size()));                                // as another program might store it
    s->Write(big.data(), big.size());
    EXPECT_EQ(MemStreamWriteHeapBlock(s, "xy", 2), 21u + big.size() + 4);
    HGLOBAL bytes = MemStreamDetach(s);

    MemStream *r = MemStreamOpen(bytes);
    uint32_t size = 99;
    EXPECT_EQ(MemStreamReadHeapBlock(r, &size), nullptr); // no join: skipped
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(r->Position(), 9u);
    AppState().currentJoin = &join;
    EXPECT_EQ(MemStreamReadHeapBlock(r, &size), nullptr);
    EXPECT_EQ(MemStreamReadHeapBlock(r, &size), nullptr);
    EXPECT_EQ(MemStreamReadHeapBlock(r, &size), nullptr); // beyond the limit: skipped
    EXPECT_EQ(r->Position(), 17u + big.size() + 4);
    void *back = MemStreamReadHeapBlock(r, &size);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(std::memcmp(back, "xy", 2), 0);
    EXPECT_EQ(SubSeg(back), join.subHeap);
    MemStreamDetach(r);
    GlobalFree(bytes);

    for (uint32_t length : {uint32_t(kMemHeapBlockMax + 1), uint32_t(5)}) { // past the end
        MemStream m;
        m.WriteValue<uint32_t>(length);
        m.Write("abcd", 4);
        MemStream cut(m.Bytes().data(), m.Bytes().size());
        EXPECT_EQ(MemStreamReadHeapBlock(&cut, &size), nullptr) << length;
        EXPECT_EQ(cut.Position(), 4u) << length;
    }
    AppState().currentJoin = nullptr;
    DisposeSubSeg(join.subHeap);
}

} // namespace
