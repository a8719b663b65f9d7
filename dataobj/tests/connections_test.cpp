// Server connections through the memory-table plug-in's logins: sharing,
// passwords, numbering of repeated names, logging out idle connections, the
// host's login with its retry, data-source names, and refused inputs.
#include "dataobj/tests/mem_tables.h"
#include "zvsqry01/connect.h"

using namespace memtest;

namespace {

class ConnectTest : public MemTest {
  protected:
    int32_t Logins() { return Count(kSlotDBLogin); }
    int32_t Logouts() { return Count(kSlotDBLogout); }
    int32_t Count(int32_t slot) {
        int32_t n = -1;
        EXPECT_EQ(XGetPKProperty(driver_, 0, kPropCalls + slot, &n), 0);
        return n;
    }
    ConnectionRecord *Make(const char *source, const char *user, const char *password = "") {
        ConnectionRecord *r = nullptr;
        EXPECT_EQ(MakeConnection(kKindMemory, source, nullptr, user, 0, password, 0, &r), 0) << source;
        return r;
    }
    int LoggedIn() {
        int n = 0;
        for (ConnectionRecord *r = GetConnectionList(); r; r = r->next)
            n += r->login != nullptr;
        return n;
    }
};

TEST_F(ConnectTest, SharedByLoginIgnoringCase) {
    ConnectionRecord *a = Make("Sales", "Ann", "secret");
    ConnectionRecord *b = Make("SALES", "ann", "secret");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Logins(), 1);
    EXPECT_NE(a->login, nullptr);
    EXPECT_EQ(std::memcmp(a->idBlock, "MEMLOGIN", 8), 0);
    EXPECT_STREQ(a->name, "Ann@Sales");
    EXPECT_EQ(drivers_[driver_].connection, a);
    // Another password is another login, never the same connection.
    ConnectionRecord *c = Make("Sales", "Ann", "");
    EXPECT_NE(c, a);
    EXPECT_EQ(Logins(), 2);
    EXPECT_STREQ(c->name, "1.Ann@Sales");
    // A refused password makes nothing.
    ConnectionRecord *d = reinterpret_cast<ConnectionRecord *>(1);
    EXPECT_EQ(MakeConnection(kKindMemory, "Sales", nullptr, "Ann", 0, "wrong", 0, &d), kMemBadPassword);
    EXPECT_EQ(d, nullptr);
    // Fields that would be cut are refused.
    const std::string longPassword(40, 'x');
    EXPECT_EQ(MakeConnection(kKindMemory, "Sales", nullptr, "Bob", 0, longPassword.c_str(), 0, &d), kConnTooLong);
    EXPECT_EQ(MakeConnection(kKindMemory, std::string(300, 's').c_str(), nullptr, "Bob", 0, "", 0, &d), kConnTooLong);
    EXPECT_EQ(d, nullptr);
    // No driver of the kind.
    EXPECT_EQ(MakeConnection(999, "Sales", nullptr, "Bob", 0, "", 0, &d), kConnNoDriver);
}

TEST_F(ConnectTest, RepeatedNamesAreNumbered) {
    ConnectionRecord *r[3] = {Make("a", "u"), Make("b", "u"), Make("c", "u")};
    const char *want[3] = {"Sales", "1.Sales", "2.Sales"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(r[i], nullptr);
        std::strcpy(r[i]->name, "Sales");
        UseConnection(r[i]);
        EXPECT_STREQ(r[i]->name, want[i]);
    }
    EXPECT_EQ(FindConnectionDrive("1.SALES"), r[1]);
    EXPECT_EQ(GetConnectionList(), r[2]); // the latest in use first
}

TEST_F(ConnectTest, IdleConnectionsBeyondThreeAreLoggedOut) {
    ConnectionRecord *r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = Make(("s" + std::to_string(i)).c_str(), "u");
    EXPECT_EQ(LoggedIn(), 4); // made idle: nothing closed yet
    // After a use and its release only the first three keep their logins:
    // the released one first, then the latest made.
    UseConnection(r[0]);
    EXPECT_EQ(Disconnect(r[0]), 0); // in use: left alone
    UnuseConnection(r[0]);
    EXPECT_EQ(GetConnectionList(), r[0]);
    EXPECT_EQ(LoggedIn(), 3);
    EXPECT_EQ(r[1]->login, nullptr);
    EXPECT_EQ(Logouts(), 1);

    // Three in use and a fourth released: the fourth is logged out at once.
    ConnectionRecord *busy[3] = {Make("b0", "u"), Make("b1", "u"), Make("b2", "u")};
    for (ConnectionRecord *b : busy)
        UseConnection(b);
    ConnectionRecord *extra = Make("e", "u");
    UseConnection(extra);
    EXPECT_NE(extra->login, nullptr);
    UnuseConnection(extra);
    EXPECT_EQ(extra->login, nullptr);
    for (ConnectionRecord *b : busy)
        EXPECT_NE(b->login, nullptr);
    EXPECT_EQ(CloseExtraConnections(10), 10); // nobody beyond place 10
    EXPECT_EQ(RemoveConnect(extra), 1);
    EXPECT_EQ(FindConnectionDrive(extra->name), nullptr);
    FreeConnectionRecord(extra);
}

TEST_F(ConnectTest, DataSourceNameFollowsTheLogin) {
    ConnectionRecord *r = Make("UID=a;DSN=Sales;", "u");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "u@Sales");
    EXPECT_STREQ(r->source, "UID=a;DSN=!Sales!DSN=Sales;");
}

class HostLoginTest : public ConnectTest {
  protected:
    void SetUp() override {
        std::strcpy(user_, "Host");
        std::strcpy(pass_, "stale");
        ConnectTest::SetUp();
    }
};

TEST_F(HostLoginTest, RefusedPasswordIsTriedOnceEmpty) {
    ConnectionRecord seed{};
    std::strcpy(seed.source, "Sales");
    std::strcpy(seed.password, "never used");
    ConnectionRecord *r = &seed;
    ASSERT_EQ(DoConnectDlg(&r, driver_), 0);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r, &seed);
    EXPECT_STREQ(r->user, "Host");
    EXPECT_STREQ(r->password, "");
    EXPECT_EQ(Logins(), 2);
    // A cancelled login prompt.
    std::strcpy(user_, "cancel");
    ConnectionRecord *none = nullptr;
    EXPECT_EQ(DoConnectDlg(&none, driver_), 2);
}

} // namespace

namespace {

// The memory-table plug-in standing in for a driver of kind 7, whose
// connection defaults are a login with a login text and no password.
class ConnectDefaultsTest : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        setenv("DBTMEM_KIND", "7", 1);
        StartLibrary({"dbtmem.so"});
        for (int32_t i = 0; i < count_; ++i)
            if (std::strcmp(drivers_[i].displayName, "Memory tables") == 0)
                driver_ = i;
        ASSERT_GE(driver_, 0);
        ASSERT_EQ(drivers_[driver_].kind, 7u);
    }
    void TearDown() override {
        StopLibrary();
        unsetenv("DBTMEM_KIND");
    }
    int32_t Property(int32_t p) {
        int32_t v = -1;
        EXPECT_EQ(XGetPKProperty(driver_, 0, p, &v), 0);
        return v;
    }
    int32_t driver_ = -1;
};

TEST_F(ConnectDefaultsTest, OnceAndWithoutAPassword) {
    EXPECT_EQ(ConnectDefaults(driver_), 0);
    EXPECT_EQ(Property(kPropCalls + kSlotDBLogin), 1);
    EXPECT_EQ(Property(4000), 0); // no password
    EXPECT_EQ(Property(4001), 0); // no source
    EXPECT_EQ(Property(4002), 0); // no connection name
    EXPECT_EQ(Property(4003), 1); // the default login text, "Standard"
    // The handle the login gave is given back: defaults are no connection.
    EXPECT_EQ(Property(kPropCalls + kSlotDBLogout), 1);
    EXPECT_EQ(GetConnectionList(), nullptr);
    // Once per run for kinds 1 and 7.
    EXPECT_EQ(ConnectDefaults(driver_), 0);
    EXPECT_EQ(Property(kPropCalls + kSlotDBLogin), 1);
    EXPECT_EQ(ConnectDefaults(-1), kConnNoDriver);
    EXPECT_EQ(ConnectDefaults(count_), kConnNoDriver);
}

} // namespace
