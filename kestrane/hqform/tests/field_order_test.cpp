#include "kestrane/hqform/field_order.h"

#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/hooks.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

FieldDescriptor Field(const char *name, uint32_t type) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, sizeof d.name - 1);
    d.type = type;
    d.decimals = -1;
    return d;
}

// A join with table 1 of seven fields, one of each type, defined in an order
// that is neither by name nor by type.
class FieldOrderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        join = JoinCreate("order", 0);
        ASSERT_NE(join, nullptr);
        // A new join starts with its first table.
        ASSERT_NE(JoinGetTable(join, 1), nullptr);
        const FieldDescriptor fields[] = {
            Field("Photo", kFieldMemo2), Field("Zip", kFieldText),      Field("Paid", kFieldBool),
            Field("Born", kFieldDate),   Field("Amount", kFieldNumber), Field("Notes", kFieldMemo),
            Field("At", kFieldTime),
        };
        ASSERT_EQ(JoinSetTableFields(JoinGetTable(join, 1), fields, 7), 1);
    }
    void TearDown() override { JoinFree(join, 1); }
    void SetMode(uint16_t mode) { join->flags = static_cast<uint16_t>((join->flags & ~kJoinFlagFieldOrder) | mode); }
    // The ordered list as field numbers within table 1 (0 for an empty entry).
    std::vector<int> Numbers() {
        std::vector<int> out;
        for (FieldID id : OrderedTableFields(join, 1))
            out.push_back(id ? static_cast<int>(id & 0xFFFF) : 0);
        return out;
    }
    AJoin *join = nullptr;
};

TEST_F(FieldOrderTest, ModesOrderTheFields) {
    struct Case {
        uint16_t mode;
        std::vector<int> numbers;
    } cases[] = {
        // Amount, Zip, Born, At, Notes, Paid, Photo: field types 0 to 6.
        {kFieldOrderByType, {5, 2, 4, 7, 6, 3, 1}},
        // Amount, At, Born, Notes, Paid, Photo, Zip.
        {kFieldOrderByName, {5, 7, 4, 6, 3, 1, 2}},
        {kFieldOrderDefined, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        SetMode(c.mode);
        EXPECT_EQ(OrderTableFields(nullptr, join, 1, 0), 0);
        EXPECT_EQ(Numbers(), c.numbers);
    }
}

TEST_F(FieldOrderTest, UpToDateListIsLeftAlone) {
    SetMode(kFieldOrderByName);
    ASSERT_EQ(OrderTableFields(nullptr, join, 1, 0), 0);
    // A name changed behind the list's back shows only when asked to rebuild.
    std::strcpy(JoinGetTable(join, 1)->fields[1].desc.name, "Aaa");
    EXPECT_EQ(OrderTableFields(nullptr, join, 1, 0), 0);
    EXPECT_EQ(Numbers().front(), 5);
    EXPECT_EQ(OrderTableFields(nullptr, join, 1, kOrderForce), 0);
    EXPECT_EQ(Numbers().front(), 2);
}

TEST_F(FieldOrderTest, CustomOrderFromRows) {
    SetMode(kFieldOrderCustom);
    // Rows of another table are passed over; fewer rows than fields leave 0s.
    const std::vector<FieldID> rows = {MakeFieldID(1, 3), MakeFieldID(2, 1), MakeFieldID(1, 1), MakeFieldID(1, 7)};
    ASSERT_EQ(OrderTableFields(&rows, join, 1, kOrderRebuild), 0);
    EXPECT_EQ(Numbers(), (std::vector<int>{3, 1, 7, 0, 0, 0, 0}));
    // The arranged order stays when nothing asks for the rows.
    ASSERT_EQ(OrderTableFields(nullptr, join, 1, kOrderForce), 0);
    EXPECT_EQ(Numbers(), (std::vector<int>{3, 1, 7, 0, 0, 0, 0}));
    // Forgetting it starts the next arranged list from the defined order.
    ASSERT_EQ(OrderTableFields(nullptr, join, 1, kOrderForgetCustom), 0);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(FieldOrderTest, TableWithoutFieldsIsUntouched) {
    const TableID empty = GrowJoinTableArray(join);
    ASSERT_GT(empty, 1);
    SetMode(kFieldOrderByName);
    EXPECT_EQ(OrderTableFields(nullptr, join, empty, kOrderForce), 0);
    EXPECT_TRUE(OrderedTableFields(join, empty).empty());
}

} // namespace

namespace {

// The dialogs' field lists take the order through their hook.
TEST_F(FieldOrderTest, FieldListsFollowTheOrder) {
    HWND dialog = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 200, 200, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(dialog);
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 100, 100, dialog, HMENU(uintptr_t(102)), HINSTANCE{},
                                nullptr);
    ASSERT_TRUE(list);
    DialogHooksTable().fieldDisplayOrder = FieldDisplayOrder;
    SetMode(kFieldOrderByName);
    EXPECT_EQ(FillJoinFieldList(join, 1, dialog, 102, kFieldListNoCalculated | kFieldListNoVariables), 7);
    char first[40] = {};
    SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, "Amount");
    DialogHooksTable().fieldDisplayOrder = nullptr;
    DestroyWindow(dialog);
}

} // namespace
