// The program's build of the join module: a document's join with its
// document part, tables given by definition, multi-field links, calculated
// and variable fields by formula text, lookups and copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/join.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "platform/testkit/testkit.h"
#include "xapi.h"

namespace {

FieldDescriptor Field(const char *name, uint32_t type, int32_t width = 0) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = type;
    d.width = width;
    d.decimals = type == kFieldNumber ? 2 : -1;
    return d;
}

class HostJoinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
        ASSERT_EQ(XInit(&drivers_, &count_, nullptr, nullptr, &host_, nullptr, nullptr, "EN", user_, pass_), 0);
        join_ = JoinCreate("C:\\docs\\Sales.ksr", 0);
        ASSERT_NE(join_, nullptr);
        const std::vector<FieldDescriptor> customers{Field("Id", kFieldNumber), Field("Name", kFieldText, 20),
                                                     Field("City", kFieldText, 20)};
        const std::vector<FieldDescriptor> orders{Field("Id", kFieldNumber), Field("CustId", kFieldNumber),
                                                  Field("Total", kFieldNumber), Field("City", kFieldText, 20)};
        ASSERT_EQ(JoinAddTableDefinition(join_, "C:\\data\\Customers.dbf", "", 0, 1, customers.data(), 3), 1);
        ASSERT_EQ(JoinAddTableDefinition(join_, "/data/Orders.dbf", "", 0, 1, orders.data(), 4), 2);
    }
    void TearDown() override {
        JoinFree(join_, 1);
        XExit();
    }

    DriverInfo *drivers_ = nullptr;
    int32_t count_ = 0;
    HostServices host_{};
    char user_[64] = "", pass_[64] = "";
    AJoin *join_ = nullptr;
};

TEST_F(HostJoinTest, DocumentJoinHasItsDocumentPart) {
    ASSERT_NE(JoinDocument(join_), nullptr);
    EXPECT_EQ(JoinDocument(join_)->views.Count(), 0);
    EXPECT_STREQ(JoinGetTableName(join_, 1), "Customers.dbf");
    EXPECT_STREQ(JoinGetTableName(join_, 2), "Orders.dbf");
    EXPECT_EQ(JoinGetTableName(join_, 3), nullptr);
    EXPECT_EQ(JoinGetFieldCount(join_, 2), 4);
    EXPECT_EQ(JoinGetFieldCount(join_, 9), 0);
    EXPECT_EQ(JoinGetFieldLength(join_, MakeFieldID(1, 2)), 20);
    EXPECT_EQ(JoinGetFieldDecimals(join_, MakeFieldID(1, 2)), 0xFFFF);
    EXPECT_EQ(JoinGetFieldDecimals(join_, MakeFieldID(1, 1)), 2);
    EXPECT_EQ(JoinGetFieldLength(join_, MakeFieldID(1, 9)), 0xFFFF);
    int32_t x = 0, y = 0;
    ASSERT_EQ(JoinGetTablePosition(join_, 2, &x, &y), 0);
    EXPECT_EQ(x, -1);
    ASSERT_EQ(JoinSetTablePosition(join_, 2, 40, 70), 0);
    ASSERT_EQ(JoinGetTablePosition(join_, 2, &x, &y), 0);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 70);
    EXPECT_EQ(JoinSetTablePosition(join_, 5, 1, 1), -1);
}

} // namespace
