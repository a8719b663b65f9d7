// Tables of a join reached through a server connection: each open driver
// table holds one use of its connection, given back when it is closed; a
// table added while a temporary table set is in force is closed with it.
#include <gtest/gtest.h>

#include "zvsqry01/connect.h"
#include "zvsqry01/join.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kKindMemory = 301;

class HostConnectionsTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbtmem.so"}));
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
        driver_ = FindDriverByType(kKindMemory);
        ASSERT_GE(driver_, 0);
        ASSERT_EQ(MakeConnection(kKindMemory, "memsrv", nullptr, "clerk", 0, "secret", 0, &connection_), 0);
        ASSERT_NE(connection_->login, nullptr);
        OpenOptions o{};
        TableHandle *h = nullptr;
        ASSERT_EQ(XCreateTable(driver_, connection_->login, "orders", 2, fields_, &h, &o), 0);
        XCloseTable(h);
    }
    void TearDown() override {
        JoinHooks() = JoinHostHooks{};
        StopLibrary();
    }

    // The orders table opened through the connection and set up as table id.
    void SetUpOrders(AJoin *join, TableID id) {
        OpenOptions o{};
        TableHandle *h = nullptr;
        ASSERT_EQ(XOpenTable(driver_, connection_->login, "orders", &h, &o), 0);
        ASSERT_EQ(JoinSetupTable(join, id, "orders", h, driver_, connection_, 0, 0, o.word, 0), 1);
    }

    int32_t driver_ = -1;
    ConnectionRecord *connection_ = nullptr;
    FieldDescriptor fields_[2] = {dbcore_test::Field("Id", kFieldNumber), dbcore_test::Field("Total", kFieldNumber)};
};

TEST_F(HostConnectionsTest, OpenTablesHoldOneUseOfTheirConnection) {
    AJoin *join = CreateDocumentJoin("Server", 0);
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(connection_->useCount, 0);

    // A driver table opened by the caller and set up in the join.
    ASSERT_NO_FATAL_FAILURE(SetUpOrders(join, 1));
    EXPECT_EQ(connection_->useCount, 1);

    // A table held as a definition, opened by the join through the login.
    const TableID again = JoinAddTableDefinition(join, "orders", "Again", driver_, kKindMemory, fields_, 2);
    ASSERT_EQ(again, 2);
    JoinGetTable(join, again)->connection = connection_;
    ASSERT_EQ(JoinOpenTable(join, again, 0, nullptr), 0);
    EXPECT_NE(JoinGetTable(join, again)->handle, nullptr);
    EXPECT_EQ(connection_->useCount, 2);
    ASSERT_EQ(JoinOpenTable(join, again, 0, nullptr), 0); // open already: nothing more
    EXPECT_EQ(connection_->useCount, 2);

    EXPECT_EQ(CloseTableDescriptor(JoinGetTable(join, again)), 0);
    EXPECT_EQ(connection_->useCount, 1);
    EXPECT_EQ(CloseTableDescriptor(JoinGetTable(join, again)), 0); // closed: nothing given back twice
    EXPECT_EQ(connection_->useCount, 1);
    EXPECT_NE(connection_->login, nullptr);
    JoinFree(join, 1);
    EXPECT_EQ(connection_->useCount, 0);
}

TEST_F(HostConnectionsTest, TableAddedDuringATemporarySetIsClosedWithIt) {
    AJoin *join = CreateDocumentJoin("Server", 0);
    ASSERT_NE(join, nullptr);
    ASSERT_NO_FATAL_FAILURE(SetUpOrders(join, 1));
    ASSERT_EQ(BeginTemporaryTableSet(join, 1, 0), 0);
    const TableID added = GrowJoinTableArray(join);
    ASSERT_EQ(added, 2);
    ASSERT_NO_FATAL_FAILURE(SetUpOrders(join, added));
    EXPECT_EQ(connection_->useCount, 2);

    ASSERT_EQ(EndTemporaryTableSet(join), 0);
    EXPECT_EQ(JoinGetTableCount(join), 1);
    // The added table closed (its use given back); the borrowed one open.
    EXPECT_EQ(connection_->useCount, 1);
    ASSERT_NE(JoinGetTable(join, 1)->handle, nullptr);
    JoinFree(join, 1);
    EXPECT_EQ(connection_->useCount, 0);
}

} // namespace
