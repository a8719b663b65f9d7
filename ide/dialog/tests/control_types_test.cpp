// The control-type table.
#include <gtest/gtest.h>

#include "ide/dialog/control_types.h"
#include "ide/dialog/guid_text.h"

using namespace zsdo;

namespace {

ZsClassId Stock(uint32_t data1) {
    return ZsClassId{data1, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};
}

class ControlTypes : public ::testing::Test {
  protected:
    void SetUp() override {
        clearControlTypes();
        registerStockTypes();
    }
    void TearDown() override { clearControlTypes(); }
};

TEST_F(ControlTypes, StockRowsHaveTheirDefaultSizes) {
    struct Row {
        uint32_t data1;
        const char *short_name;
        int32_t width, height;
    };
    const Row rows[] = {
        {0x291338C3, "Combo", 1215, 315},   {0x291338D7, "Spinner", 240, 375}, {0x291338B9, "Label", 1215, 375},
        {0x291338A0, "Command", 1215, 375}, {0x291338B4, "Frame", 1215, 495},  {0x291338D2, "Slider", 1215, 495},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.short_name);
        ControlTypeHandle e = findControlType(Stock(r.data1));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->short_name, r.short_name);
        EXPECT_EQ(e->width, r.width);
        EXPECT_EQ(e->height, r.height);
        EXPECT_TRUE(e->stock);
    }
    ControlTypeHandle wrapper = findControlType(ZsClassId{});
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->class_name, "ZorvaWrapper");
    EXPECT_EQ(wrapper->width, 1200);
    EXPECT_EQ(wrapper->height, 1200);
    // Key order: the null GUID first, then by the low 16 bits.
    std::vector<ControlTypeHandle> all = controlTypes();
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all.front()->short_name, "Wrapper");
    EXPECT_EQ(all[1]->short_name, "Command");
    EXPECT_EQ(all.back()->short_name, "Spinner");
}

TEST_F(ControlTypes, AGuidKnownByItsKeyAnswersOneWithoutASecondEntry) {
    EXPECT_EQ(registerTypeByGuid(Stock(0x291338B9)), 1);
    // Another GUID whose first field agrees in its low 16 bits.
    ZsClassId twin{0x777738B9, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(registerTypeByGuid(twin), 1);
    EXPECT_EQ(controlTypes().size(), 13u);
    EXPECT_EQ(findControlType(twin)->short_name, "Label");
    // A GUID no class of the runtime carries.
    ZsClassId unknown{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(registerTypeByGuid(unknown), 0);
    EXPECT_EQ(controlTypes().size(), 13u);
    EXPECT_EQ(findControlType(unknown), nullptr);
}

TEST_F(ControlTypes, AnEntryLivesWhileAHandleHoldsIt) {
    ControlTypeHandle held = findControlType(Stock(0x291338C8));
    clearControlTypes();
    EXPECT_EQ(findControlType(Stock(0x291338C8)), nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->class_name, "ZorvaTextBox");
    EXPECT_EQ(held.use_count(), 1);
}

} // namespace
