// Finds over the dBASE-style driver beside the memory tables: the fixture
// loads DBXBASE and knows its position in the driver list.
#pragma once

#include <cstdint>

#include "dataobj/tests/mem_tables.h"

namespace memtest {

constexpr uint32_t kKindDbase = 7;

class DbaseFindTest : public MemTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("dbxbase.so"));
        MemTest::SetUp();
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == kKindDbase)
                dbase_ = i;
        ASSERT_GE(dbase_, 0);
    }
    int32_t dbase_ = -1;
};

} // namespace memtest
