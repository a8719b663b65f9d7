// Memory blocks: page commitment, cursor moves, cut writes, wrapping blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ide/controls/memory_block.h"

namespace {

TEST(MemoryBlockTest, ResizeCommitsWholePagesAndNeverGivesThemBack) {
    MemoryBlock b;
    EXPECT_EQ(b.pages(), 0u);
    ASSERT_EQ(b.resize(1), 1);
    EXPECT_EQ(b.pages(), 1u);
    ASSERT_EQ(b.resize(4097), 1);
    EXPECT_EQ(b.pages(), 2u);
    ASSERT_EQ(b.seek(0, 4000), 1);
    ASSERT_EQ(b.resize(10), 1);
    EXPECT_EQ(b.pages(), 2u);
    EXPECT_EQ(b.size(), 10u);
    EXPECT_EQ(b.offset(), 10u);
}

TEST(MemoryBlockTest, GrowingKeepsBytesAndCursor) {
    MemoryBlock b(4096);
    ASSERT_EQ(b.write("abc", 3), 3u);
    ASSERT_EQ(b.seek(0, 5000), 1);
    EXPECT_EQ(b.size(), 5000u);
    EXPECT_EQ(b.pages(), 2u);
    EXPECT_EQ(b.offset(), 5000u);
    EXPECT_EQ(std::memcmp(b.begin(), "abc", 3), 0);
    MemoryBlock copy(b);
    EXPECT_EQ(copy.size(), 5000u);
    EXPECT_TRUE(copy.owns());
    EXPECT_EQ(std::memcmp(copy.begin(), "abc", 3), 0);
}

TEST(MemoryBlockTest, WritesAndReadsAreCutToWhatIsLeft) {
    MemoryBlock b(100);
    ASSERT_EQ(b.seek(MemoryBlock::kFromEnd, -40), 1);
    std::vector<char> bytes(100, 'x');
    EXPECT_EQ(b.write(bytes.data(), 100), 40u);
    EXPECT_EQ(b.offset(), 100u);
    ASSERT_EQ(b.seek(MemoryBlock::kFromCursor, -10), 1);
    char out[20] = {};
    EXPECT_EQ(b.read(out, 20), 10u);
    EXPECT_EQ(out[9], 'x');
}

TEST(MemoryBlockTest, BadSizesAndTargetsChangeNothing) {
    MemoryBlock b(10);
    ASSERT_EQ(b.seek(0, 5), 1);
    EXPECT_EQ(b.resize(-1), 0);
    EXPECT_EQ(b.resize(int64_t{1} << 33), 0);
    EXPECT_EQ(b.seek(MemoryBlock::kFromCursor, -6), 0);
    EXPECT_EQ(b.seek(0, int64_t{1} << 33), 0);
    EXPECT_EQ(b.write("x", -3), 0u);
    EXPECT_EQ(b.size(), 10u);
    EXPECT_EQ(b.offset(), 5u);
}

TEST(MemoryBlockTest, AWrappingBlockNeverGrows) {
    char memory[100] = {};
    {
        MemoryBlock b(memory, sizeof memory);
        EXPECT_FALSE(b.owns());
        EXPECT_EQ(b.pages(), 1u);
        EXPECT_EQ(b.resize(101), 0);
        EXPECT_EQ(b.resize(5000), 0);
        EXPECT_EQ(b.seek(0, 200), 0);
        ASSERT_EQ(b.resize(50), 1);
        EXPECT_EQ(b.resize(60), 0);
        EXPECT_EQ(b.write("hi", 2), 2u);
    }
    EXPECT_EQ(memory[0], 'h');
}

} // namespace
