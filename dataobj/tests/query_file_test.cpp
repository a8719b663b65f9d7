// Saved query files: the header's errors, the forms of an entry, a
// statement spread over lines, opening a file as a table (also through
// XOpenTable on the saved-query driver), and CopyQuery. The file's driver is
// DBTSQL's "Statement Server", which runs the statement itself and tells
// the test the text it was given.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dataobj/tests/library_fixture.h"
#include "zvsqry01/sql.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

class QueryFileTest : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        StartLibrary({"dbtsql.so", "dbwtab.so"});
        queryDriver_ = DriverOfKind(10);
        ASSERT_GE(queryDriver_, 0);
    }

    std::string Path(const std::string &name) { return testkit::TempDir() + "/" + name; }
    void Write(const std::string &name, const std::string &text) { ASSERT_TRUE(testkit::WriteFile(Path(name), text)); }
    static std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string LastText() {
        auto f = reinterpret_cast<const char *(*)()>(GetProcAddress(GetModuleHandleA("DBTSQL.DLL"), "TestLastText"));
        return f ? f() : "<no plug-in>";
    }

    int32_t queryDriver_ = -1;
};

TEST_F(QueryFileTest, HeaderErrors) {
    struct Case {
        const char *text;
        int32_t status;
    } cases[] = {
        {"TYPE Statement Server\nSERVER here\n", kQryNoStatement}, // no SELECT line
        {"", kQryNoStatement},
        {"SERVER here\nSELECT * FROM emp\n", kQryNoType},
        {"TYPE nosuch\nSELECT * FROM emp\n", kQryUnknownType},
        {"TYPE paradox\nSELECT * FROM emp\n", kQryUnknownType},     // no driver of that kind here
        {"SELECT * FROM emp\nTYPE Statement Server\n", kQryNoType}, // entries after SELECT are the statement
        {"TYPE Saved Query\nSELECT * FROM bad\n", kQryUnknownType}, // it would open itself without end
    };
    for (const Case &c : cases) {
        Write("bad.QRY", c.text);
        TableHandle *t = nullptr;
        OpenOptions info{};
        EXPECT_EQ(OpenQueryFile(Path("bad").c_str(), &t, &info), c.status) << c.text;
        EXPECT_EQ(t, nullptr);
    }
    TableHandle *t = nullptr;
    EXPECT_EQ(OpenQueryFile(Path("missing").c_str(), &t, nullptr), kSqlNoFile);
}

TEST_F(QueryFileTest, EntryFormsAndStatementLines) {
    struct Case {
        std::string text;
        const char *statement;
    } cases[] = {
        {"TYPE Statement Server\nSELECT a FROM t\n", "SELECT a FROM t "},
        {"type = Statement Server\r\nSelect a,\r\n\tb FROM t", "Select a,  \tb FROM t"},
        {"  ; TYPE: \"Statement Server\" and the rest\n\nPWD pw\nPASSWORD other\nSELECT *\nFROM t", "SELECT * FROM t"},
        {"TYPEXXXXXXXXXXXXXXXXXXXX Other\nTYPE Statement Server\nUSER " + std::string(40, 'u') + "\nSELECT 1 FROM t",
         "SELECT 1 FROM t"},
    };
    for (const Case &c : cases) {
        Write("q.QRY", c.text);
        TableHandle *t = nullptr;
        OpenOptions info{};
        ASSERT_EQ(OpenQueryFile(Path("q.txt").c_str(), &t, &info), 0) << c.text;
        std::string expected = c.statement;
        for (char &ch : expected)
            if (static_cast<unsigned char>(ch) < 32)
                ch = ' ';
        EXPECT_EQ(LastText(), expected);
        EXPECT_EQ(info.word[1], 10u);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(XCloseTable(t), 0);
    }
}

// The statement's rows, through XOpenTable on the saved-query driver.
TEST_F(QueryFileTest, OpensAsATable) {
    Write("staff.QRY", "TYPE Statement Server\nSERVER somewhere\nSELECT Name, Age FROM staff\n");
    TableHandle *t = nullptr;
    OpenOptions info{};
    ASSERT_EQ(XOpenTable(queryDriver_, nullptr, Path("staff").c_str(), &t, &info), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(info.word[1], 10u);
    ASSERT_EQ(t->fieldCount, 2u);
    EXPECT_STREQ(t->fields[0].name, "Name");
    int32_t n = 0;
    ASSERT_EQ(XRecordCount(t, &n, 1), 0);
    EXPECT_EQ(n, 3);
    std::vector<uint8_t> batch(8 * t->recordSize);
    int32_t count = 8;
    ASSERT_EQ(XReadFirst(t, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(static_cast<const char *>(DataBuffGetValuePtr(&t->fields[0], batch.data())), "Ada");
    EXPECT_EQ(XCloseTable(t), 0);
}

// The driver works through a server: the file's server and user reach the
// login, its password never does (the login path asks with the host's), and
// a second open reuses the connection.
TEST_F(QueryFileTest, ConnectsWithoutTheFilesPassword) {
    Write("srv.QRY", "TYPE Statement Server\nNETTYPE tcp\nSERVER db1\nUSER filer\nPWD filesecret\n"
                     "DATABASE sales\nSELECT a FROM t\n");
    for (int pass = 0; pass < 2; ++pass) {
        TableHandle *t = nullptr;
        ASSERT_EQ(OpenQueryFile(Path("srv").c_str(), &t, nullptr), 0);
        EXPECT_EQ(XCloseTable(t), 0);
    }
    HMODULE plugin = GetModuleHandleA("DBTSQL.DLL");
    auto login = reinterpret_cast<const char *(*)(int32_t)>(GetProcAddress(plugin, "TestLogin"));
    auto logins = reinterpret_cast<int32_t (*)()>(GetProcAddress(plugin, "TestLogins"));
    ASSERT_TRUE(login && logins);
    EXPECT_STREQ(login(0), "filer");
    EXPECT_STREQ(login(1), "");
    EXPECT_STREQ(login(2), "t:db1");
    EXPECT_STREQ(login(3), "sales");
    EXPECT_EQ(logins(), 1);
}

TEST_F(QueryFileTest, CopyQuery) {
    const std::string body = "TYPE Statement Server\nSELECT a FROM t\n" + std::string(9000, 'x');
    Write("src.QRY", body);
    EXPECT_EQ(CopyQuery(Path("src").c_str(), Path("dest").c_str()), 0);
    EXPECT_EQ(Read(Path("dest.QRY")), body);
    EXPECT_EQ(CopyQuery(Path("src.QRY").c_str(), Path("other.txt").c_str()), 0);
    EXPECT_EQ(Read(Path("other.QRY")), body);
    EXPECT_EQ(CopyQuery(Path("nothere").c_str(), Path("dest2").c_str()), kSqlNoFile);
    EXPECT_EQ(Read(Path("dest2.QRY")), "");
    // A copy onto itself is refused rather than truncating the file.
    EXPECT_EQ(CopyQuery(Path("src").c_str(), Path("src.QRY").c_str()), kDbNoNames);
    EXPECT_EQ(Read(Path("src.QRY")), body);
}

} // namespace
