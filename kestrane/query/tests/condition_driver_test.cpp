// The condition pages' questions to an SQL driver, asked through the X
// calls of a driver that answers them (tests/plugins/dbtcond.cpp): the
// quote text and the dotted path of names, the driver's field names and
// rewrites, and the capabilities that decide the operators offered.
#include <gtest/gtest.h>

#include "kestrane/query/tests/condition_sheet.h"
#include "platform/kernel/module.h"

namespace condition_driver_test {

constexpr uint16_t kServerKind = 303, kLocalKind = 250;

class ConditionDriverTest : public condition_sheet::ConditionSheetTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("dbtcond.so"));
        ASSERT_NO_FATAL_FAILURE(ConditionSheetTest::SetUp());
        plugin_ = GetModuleHandleA("DBTCOND.DLL");
        ASSERT_TRUE(plugin_);
        setProperty1_ = reinterpret_cast<void (*)(int32_t)>(GetProcAddress(plugin_, "TestSetProperty1"));
        setQuote_ = reinterpret_cast<void (*)(const char *)>(GetProcAddress(plugin_, "TestSetQuote"));
        setNumber_ = reinterpret_cast<void (*)(int32_t, int32_t)>(GetProcAddress(plugin_, "TestSetFieldNumber"));
        ASSERT_TRUE(setProperty1_ && setQuote_ && setNumber_);
        setProperty1_(1);
        setQuote_("`");
        work_ = std::make_unique<AWorkJoin>();
        // A server table (its name with the server's part) and a local one.
        table_ = Open(kServerKind, "SALES:OWNER.CUSTOMERS");
        local_ = Open(kLocalKind, "CUSTOMERS");
        ASSERT_TRUE(table_ && local_);
    }
    ATableDescriptor *Open(uint16_t kind, const char *name) {
        const int32_t driver = FindDriverByType(kind);
        EXPECT_GE(driver, 0);
        const TableID id =
            JoinAddTableDefinition(work_->join, Path("CUSTOMERS.cnd").c_str(), name, driver, kind, nullptr, 0);
        EXPECT_EQ(JoinOpenTable(work_->join, id, 0, nullptr), 0);
        ATableDescriptor *table = JoinGetTable(work_->join, id);
        if (table)
            work_->AddTableEntry(table);
        return table;
    }
    void TearDown() override {
        setQuote_(nullptr);
        for (int32_t p : {11, 12, 13, 14, 17, 18, 19, 20})
            setNumber_(p, -1);
        ConditionSheetTest::TearDown();
    }

    HMODULE plugin_;
    void (*setProperty1_)(int32_t) = nullptr;
    void (*setQuote_)(const char *) = nullptr;
    void (*setNumber_)(int32_t, int32_t) = nullptr;
    ATableDescriptor *table_ = nullptr, *local_ = nullptr;
};

TEST_F(ConditionDriverTest, NamesFollowTheDriversQuoteAndPath) {
    // The server table goes by its short name; the local one by the dotted
    // path its driver gives (table property 23) while it has property 1.
    EXPECT_TRUE(DriverHasProperty1(table_));
    EXPECT_EQ(SqlName(table_, nullptr), "CUSTOMERS");
    EXPECT_EQ(SqlName(table_, "POST CODE"), "CUSTOMERS.`POST CODE`");
    EXPECT_EQ(SqlName(local_, nullptr), "OWNER.CUSTOMERS.cnd");
    EXPECT_EQ(SqlName(local_, "POST CODE"), "OWNER.CUSTOMERS.cnd.`POST CODE`");
    EXPECT_EQ(SqlName(table_, "NAME"), "CUSTOMERS.NAME");
    EXPECT_EQ(SqlName(table_, "A`B C"), "CUSTOMERS.`A``B C`");
    setQuote_("");
    EXPECT_EQ(SqlName(table_, "POST CODE"), "CUSTOMERS.POST CODE");
    setQuote_(nullptr); // not answered: double quotes
    EXPECT_EQ(SqlName(table_, "POST CODE"), "CUSTOMERS.\"POST CODE\"");
    setProperty1_(0); // no query extensions: the local table's own name
    EXPECT_FALSE(DriverHasProperty1(local_));
    EXPECT_EQ(SqlName(local_, "POST CODE"), "CUSTOMERS.\"POST CODE\"");
}

TEST_F(ConditionDriverTest, AQueryPageAsksTheDriverThroughTheXCalls) {
    auto *page = Add<AFirstConditionPage>(work_.get());
    HWND w = page->window;
    ChooseField(w, "POST CODE");
    // With the query extensions the empty tests are offered.
    HWND ops = GetDlgItem(w, kConditionOperator);
    EXPECT_EQ(GetItemText(ops, int32_t(SendMessageA(ops, LB_GETCOUNT, 0, 0)) - 1), "is not empty");
    Type(page, 0, 0, "A'B");
    // The driver's name of the field, quoted by its quote text.
    EXPECT_EQ(condition_sheet::ConditionSheetTest::Text(page, kConditionSql), "(CUSTOMERS.`DRV_POST CODE` = 'A''B')");
    ChooseOperator(w, kOpIsEmpty);
    EXPECT_EQ(condition_sheet::ConditionSheetTest::Text(page, kConditionSql), "(CUSTOMERS.`DRV_POST CODE` IS NULL)");
}

TEST_F(ConditionDriverTest, CapabilitiesAndRewritesComeFromTheFieldProperties) {
    std::unique_ptr<ConditionDriver> driver = MakeTableDriver(table_);
    EXPECT_EQ(ReadCapabilities(driver.get()).nextMonth, 0); // not answered: the default
    setNumber_(12, 0);
    setNumber_(17, 1);
    setNumber_(19, 1);
    const ConditionCapabilities caps = ReadCapabilities(driver.get());
    EXPECT_EQ(caps.monthOperator, 0);
    EXPECT_EQ(caps.nextMonth, 1);
    EXPECT_EQ(caps.memoOperators, 1u);
    EXPECT_EQ(caps.relative, 1);
    std::string text = "CUSTOMERS.DUE";
    EXPECT_TRUE(driver->RewriteText(8, 0, text));
    EXPECT_EQ(text, "MON(CUSTOMERS.DUE)");
    text = "NAME";
    EXPECT_FALSE(driver->RewriteText(5, 0, text));
    EXPECT_EQ(text, "NAME");
    // Without the query extensions nothing is asked.
    setProperty1_(0);
    EXPECT_EQ(ReadCapabilities(driver.get()).monthOperator, 1);
}

} // namespace condition_driver_test
