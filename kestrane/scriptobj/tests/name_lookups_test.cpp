// The shared name lookups over the fixture document's join (Customers and
// Orders): fields by name in a table, qualified or plain, and names back.
#include <gtest/gtest.h>

#include <string>

#include "kestrane/scriptobj/name_lookups.h"
#include "kestrane/scriptobj/tests/view_fixture.h"

namespace scripthost_test {
namespace {

using NameLookupsTest = ViewClassesTest;

TEST_F(NameLookupsTest, FieldsAndTablesByNameAndBack) {
    const FieldID lastName = MakeFieldID(1, 2), ordersId = MakeFieldID(2, 1);
    JoinFieldDescription described{};
    ASSERT_TRUE(JoinDescribeField(join_, lastName, &described));
    const std::string last = described.name;
    const std::string customers = JoinTableNameString(join_, 1), orders = JoinTableNameString(join_, 2);
    ASSERT_EQ(customers.substr(0, 9), "Customers");
    ASSERT_EQ(orders.substr(0, 6), "Orders");
    struct Case {
        std::string name;
        TableID table;
        FieldID field;
    } cases[] = {
        {last, 0, lastName}, // a plain name
        {last, 1, lastName}, // in its own table
        {last, 2, 0},        // not in another
        {"Id", 2, ordersId},
        {"\"" + orders + "\".Id", 0, ordersId}, // qualified by its table
        {"\"" + orders + "\"." + last, 0, 0},   // a table without it
        {"\"Nowhere\".Id", 0, 0},               // no such table
        {"Nowhere", 0, 0},
        {"", 0, 0},
        {"Id", 9, 0}, // no such table number
    };
    for (const Case &k : cases)
        EXPECT_EQ(JoinFieldIdByName(join_, k.name, k.table), k.field) << k.name << " in " << k.table;
    EXPECT_EQ(JoinFieldIdByName(nullptr, "Id", 2), 0u);

    // Names back: a field of a join of two tables is named with its table.
    EXPECT_NE(JoinFieldNameString(join_, ordersId).find("Id"), std::string::npos);
    EXPECT_NE(JoinFieldNameString(join_, ordersId).find("Orders"), std::string::npos);
    EXPECT_EQ(JoinFieldNameString(join_, MakeFieldID(2, 0)), "");
    EXPECT_EQ(JoinFieldNameString(join_, MakeFieldID(9, 1)), "");
    EXPECT_EQ(JoinTableNameString(join_, 0), "");
    EXPECT_EQ(JoinTableNameString(join_, kTableNone), "");
    EXPECT_EQ(JoinTableNumberByName(orders, join_), 2);
    EXPECT_EQ(JoinTableNumberByName("Nowhere", join_), 0);
    EXPECT_EQ(JoinTableNumberByName("", join_), 0);

    // Through a view of the join, and through no view.
    const HGLOBAL view = ViewAt(1);
    EXPECT_EQ(ViewTableName(view, 2), orders);
    EXPECT_EQ(ViewTableNumberByName(view, customers), 1);
    EXPECT_EQ(ViewFieldIdByName(view, "Id", 2), ordersId);
    // A field's name through the view is its own, found again in its table.
    EXPECT_EQ(ViewFieldName(view, lastName), last);
    EXPECT_EQ(ViewFieldIdByName(view, ViewFieldName(view, ordersId), 2), ordersId);
    EXPECT_EQ(ViewFieldName(view, MakeFieldID(2, 0)), "");
    EXPECT_EQ(ViewTableName(HGLOBAL(), 2), "");
    EXPECT_EQ(ViewFieldIdByName(HGLOBAL(), "Id", 2), 0u);
    EXPECT_EQ(ViewFieldName(HGLOBAL(), ordersId), "");
}

} // namespace
} // namespace scripthost_test
