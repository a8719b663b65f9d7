#include "platform/base/handle_table.h"

#include <gtest/gtest.h>

#include <set>

TEST(HandleTable, StaleIdsDoNotReachReusedSlots) {
    kst::HandleTable<int> table;
    uint32_t a = table.Add(std::make_shared<int>(1));
    ASSERT_NE(a, 0u);
    ASSERT_EQ(*table.Get(a), 1);
    ASSERT_TRUE(table.Remove(a));
    uint32_t b = table.Add(std::make_shared<int>(2));
    EXPECT_EQ(a & 0xFFFFFF, b & 0xFFFFFF) << "the slot is reused";
    EXPECT_NE(a, b);
    EXPECT_EQ(table.Get(a), nullptr);
    EXPECT_EQ(table.Remove(a), nullptr);
    EXPECT_EQ(*table.Get(b), 2);
    EXPECT_EQ(table.LiveCount(), 1u);
}

TEST(HandleTable, IdsAreNeverNullOrInvalid) {
    kst::HandleTable<int> table;
    std::set<uint32_t> ids;
    for (int round = 0; round < 600; ++round) {
        uint32_t id = table.Add(std::make_shared<int>(round));
        ASSERT_NE(id, 0u);
        ASSERT_LT(id, 0x80000000u) << "ids stay positive as signed words";
        ids.insert(id);
        table.Remove(id); // cycles one slot through every generation
    }
    EXPECT_EQ(table.Get(0), nullptr);
    EXPECT_EQ(table.Get(0xFFFFFFFF), nullptr);
    EXPECT_EQ(table.Add(nullptr), 0u);
}
