// Positions travel in 30 bits of a record ID, so a work table's files stay
// below 1 GiB: a write that would pass the limit is refused and leaves the
// table as it was. These tests reach the driver's file layer directly, with
// the table's end of data and memo list moved next to the limit.
#include <gtest/gtest.h>

#include "../worktable.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

using namespace wtab;

class WtabLimits : public ::testing::Test {
  protected:
    void SetUp() override {
        FieldDescriptor f[2] = {};
        f[0].type = kFieldText;
        f[0].width = 40;
        std::strcpy(f[0].name, "T");
        f[1].type = kFieldMemo;
        std::strcpy(f[1].name, "M");
        ASSERT_EQ(CreateWorkTable((testkit::TempDir() + "/limit").c_str(), 2, f, nullptr, &t_), kDbOk);
        buffer_.assign(t_->head.recordSize, 0);
        DataBuffInit(2, t_->head.recordIdSize, buffer_.data());
        ASSERT_EQ(DataBuffSetValue(&t_->fields[0], buffer_.data(), t_->head.recordSize, "some text"), 0u);
    }
    void TearDown() override { FreeWorkTable(t_); }
    WorkTable *t_ = nullptr;
    std::vector<uint8_t> buffer_;
};

TEST_F(WtabLimits, RecordsStopAtOneGibibyte) {
    uint32_t pos = 0;
    ASSERT_EQ(StoreNewRecord(*t_, EncodeRecordImage(*t_, buffer_.data(), nullptr), &pos), kDbOk);
    const uint32_t length = LengthOf(t_->image.data());
    // The next record would end past the limit.
    t_->end = kPositionLimit - length + 1;
    t_->lastNext = t_->end;
    EXPECT_EQ(StoreNewRecord(*t_, EncodeRecordImage(*t_, buffer_.data(), nullptr), &pos), kWtFileLimit);
    EXPECT_EQ(t_->count, 1u);
    EXPECT_EQ(t_->end, kPositionLimit - length + 1);
    EXPECT_EQ(t_->last, 0u);
    // One that fits exactly is stored (a sparse file).
    t_->end = kPositionLimit - length;
    t_->lastNext = t_->end;
    ASSERT_EQ(StoreNewRecord(*t_, EncodeRecordImage(*t_, buffer_.data(), nullptr), &pos), kDbOk);
    EXPECT_EQ(pos, kPositionLimit - length);
    uint32_t got = 0;
    ASSERT_EQ(ReadStoredRecord(*t_, pos, 0, false, &got), kDbOk);
    EXPECT_EQ(got, length);
}

TEST_F(WtabLimits, MemoBlocksStopAtOneGibibyte) {
    const uint8_t value[100] = {1, 2, 3};
    uint32_t block = 0;
    ASSERT_EQ(WriteMemoBlocks(*t_, kAbsentWord, value, sizeof value, false, &block), kDbOk);
    EXPECT_EQ(block, 0u);
    // The free space at the end of the file starts just below the limit.
    t_->memoHead = kPositionLimit / kMemoBlock - 2;
    EXPECT_EQ(WriteMemoBlocks(*t_, kAbsentWord, value, sizeof value, false, &block), kWtFileLimit);
    uint32_t room = sizeof value, length = 0;
    uint8_t out[sizeof value];
    ASSERT_EQ(ReadMemoBlocks(*t_, 0, false, &room, out, &length, nullptr), kDbOk);
    EXPECT_EQ(length, sizeof value);
}

} // namespace
