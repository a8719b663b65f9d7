// The classes on a server source: scripts connect to the private PostgreSQL
// server of the ODBC driver's tests, run statements with parameters, open
// and change a table, and run transactions; psql reads the server between
// the script's steps (a message box "psql:<statement>" shows what psql
// answered).
#include "dbext/dbmotr01/tests/dbmotr01_fixture.h"

#include "drivers/dbodbc/tests/server_fixture.h"
#include "platform/testkit/programs.h"

namespace dbmotr_test {
namespace {

using Texts = std::vector<std::string>;

constexpr char kPsqlPrefix[] = "psql:";

std::string AnswerPsql(const std::string &text) {
    if (text.rfind(kPsqlPrefix, 0) != 0)
        return text;
    int status = 0;
    const std::string out = dbotest::PgCluster::Get().Psql(text.substr(sizeof kPsqlPrefix - 1), &status);
    return status == 0 ? out : "<psql failed: " + out + ">";
}

class ServerClassesTest : public DbClassesTest {
  protected:
    ServerClassesTest() { extraModules_ = {"dbodbc.so"}; }

    void SetUp() override {
        ASSERT_TRUE(testkit::RequireProgram("psql", "postgresql-client"));
        dbotest::PgCluster &pg = dbotest::PgCluster::Get();
        ASSERT_TRUE(pg.ok) << pg.error;
        Psql("DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public;"
             "CREATE TABLE customers (id integer PRIMARY KEY, name varchar(30), town varchar(20), "
             "total numeric(10,2), notes text);"
             "INSERT INTO customers VALUES (1, 'Smith', 'Leeds', 120.5, 'first note');"
             "INSERT INTO customers VALUES (2, 'Jones', 'York', 80, NULL);"
             "INSERT INTO customers VALUES (3, 'Smythe', 'Leeds', 42.25, NULL)");
        DbClassesTest::SetUp();
        BoxAnswerer() = &AnswerPsql;
    }

    static std::string Psql(const std::string &sql) {
        int status = 0;
        const std::string out = dbotest::PgCluster::Get().Psql(sql, &status);
        EXPECT_EQ(status, 0) << sql << "\n" << out;
        return out;
    }

    // The call that connects c to the server as the test's user.
    static std::string ConnectCall(const char *password = dbotest::kPassword) {
        return std::string("c.ConnectTo \"PostgreSQL (ODBC)\", \"") + dbotest::kUser + "\", \"" + password + "\", \"" +
               dbotest::PgCluster::Get().Source() + "\"\n";
    }

    // Runs Main with body after the opening: c (AutoCommit set first when
    // autoCommit is "True" or "False") connected to the server, q on c, rs
    // on q. The texts of the message boxes it showed.
    Texts RunOnServer(const std::string &body, const std::string &autoCommit = "") {
        Shown().clear();
        EXPECT_EQ(RunFile("Sub Main\n"
                          "Dim c As New Connection\nDim q As New Query\nDim rs As New ResultSet\n" +
                          (autoCommit.empty() ? std::string() : "c.AutoCommit = " + autoCommit + "\n") + ConnectCall() +
                          "Set q.Connection = c\nSet rs.Query = q\n" + body + "End Sub\n"),
                  0);
        return Shown();
    }
};

TEST_F(ServerClassesTest, AConnectionLogsInAndListsTablesAndFields) {
    const Texts texts =
        RunOnServer("MsgBox c.IsConnected & \" \" & c.UserId & \" [\" & c.Password & \"] \" & c.DataSourceName\n"
                    "Dim t\nt = c.ListTables()\nMsgBox t(1)\n"
                    "Dim f\nf = c.ListFields(\"customers\")\nMsgBox f(1) & \" \" & f(5)\n"
                    "MsgBox c.Disconnect() & \" \" & c.IsConnected\n"
                    "On Error Resume Next\nc.Disconnect\nMsgBox Err.Number\n");
    EXPECT_EQ(texts, (Texts{"-1 clerk [] PostgreSQL (ODBC)", "customers", "id notes", "-1 0", "13016"}));
}

TEST_F(ServerClassesTest, ARefusedLoginLeavesTheConnectionEmpty) {
    Shown().clear();
    ASSERT_EQ(RunFile("Sub Main\nDim c As New Connection\nOn Error Resume Next\n" + ConnectCall("wrong") +
                      "MsgBox Err.Number & \" \" & c.IsConnected & \" [\" & c.UserId & \"] [\" & c.DataSourceName & "
                      "\"]\"\nEnd Sub\n"),
              0);
    EXPECT_EQ(Shown(), Texts{"13013 0 [] []"});
}

// A statement with a parameter runs on the server; its rows are read.
TEST_F(ServerClassesTest, AStatementWithAParameterRunsOnTheServer) {
    const Texts texts =
        RunOnServer("q.SQL = \"SELECT name, total FROM customers WHERE total > ?Least? ORDER BY name\"\n"
                    "rs.SetParameter \"least\", 50\nMsgBox rs.Execute()\n"
                    "MsgBox rs.NumColumns() & \" \" & rs.GetValue(\"NAME\") & \" \" & rs.GetValue(2)\n"
                    "MsgBox rs.NextRow() & \" \" & rs.GetValue(1) & \" \" & rs.NextRow() & \" \" & rs.IsEndOfData & "
                    "\" \" & rs.NumRows()\n"
                    "rs.SetParameter 1, 100\nrs.Execute\nMsgBox rs.NumRows() & \" \" & rs.GetValue(1)\n"
                    "On Error Resume Next\nrs.SetParameter 1, \"(\"\nrs.Execute\nMsgBox Err.Number & \" \" & "
                    "rs.IsResultSetAvailable\n");
    EXPECT_EQ(texts, (Texts{"-1", "2 Jones 80", "-1 Smith 0 -1 2", "1 Smith", "13003 0"}));
    EXPECT_NE(dbotest::PgCluster::Get().Log().find("WHERE total > 100 ORDER BY name"), std::string::npos);
}

// Query.Execute runs a statement without rows: it reports success, and
// a statement the server refuses raises 13022.
TEST_F(ServerClassesTest, QueryExecuteRunsAStatementWithoutRows) {
    const Texts texts =
        RunOnServer("q.SQL = \"UPDATE customers SET town = 'Harrow' WHERE id = 2\"\nMsgBox q.Execute()\n"
                    "MsgBox \"psql:SELECT town FROM customers WHERE id = 2\"\n"
                    "q.SQL = \"SELECT count(*) FROM customers\"\nMsgBox q.Execute()\n"
                    "On Error Resume Next\nq.SQL = \"UPDATE no_such_table SET a = 1\"\nq.Execute\n"
                    "MsgBox Err.Number\n");
    EXPECT_EQ(texts, (Texts{"-1", "Harrow", "-1", "13022"}));
}

// A table opened by its name: values written, a row added and one deleted
// reach the server; a second result set on a changed row fails with 13009.
TEST_F(ServerClassesTest, ATableByNameIsChangedOnTheServer) {
    Texts texts = RunOnServer("q.TableName = \"customers\"\nrs.Execute\n"
                              "MsgBox rs.NumRows() & \" \" & rs.GetValue(\"name\") & \" \" & rs.GetValue(\"NOTES\")\n"
                              "rs.SetValue \"TOWN\", \"Calder Rise\"\nrs.SetValue \"NOTES\", \"a longer note\"\n"
                              "MsgBox rs.UpdateRow()\n"
                              "rs.LastRow\nrs.AddRow\nrs.SetValue \"ID\", 9\nrs.SetValue \"NAME\", \"Zed\"\n"
                              "MsgBox rs.UpdateRow() & \" \" & rs.NumRows()\n"
                              "rs.FirstRow\nrs.NextRow\nMsgBox rs.GetValue(\"NAME\") & \" \" & rs.DeleteRow()\n"
                              "MsgBox rs.NumRows()\n");
    EXPECT_EQ(texts, (Texts{"3 Smith first note", "-1", "-1 4", "Jones -1", "3"}));
    EXPECT_EQ(Psql("SELECT id, name, town, notes FROM customers ORDER BY id"),
              "1|Smith|Calder Rise|a longer note\n3|Smythe|Leeds|\n9|Zed||");

    texts = RunOnServer("q.TableName = \"customers\"\nrs.Execute\n"
                        "Dim r2 As New ResultSet\nSet r2.Query = q\nr2.Execute\n"
                        "rs.SetValue \"TOWN\", \"One\"\nr2.SetValue \"TOWN\", \"Two\"\n"
                        "MsgBox rs.UpdateRow()\nOn Error Resume Next\nr2.UpdateRow\nMsgBox Err.Number\n");
    EXPECT_EQ(texts, (Texts{"-1", "13009"}));
    EXPECT_EQ(Psql("SELECT town FROM customers WHERE id = 1"), "One");
}

// With AutoCommit off, changes wait on the server until Transactions
// commits them or rolls them back; other sessions (psql) see them only
// after the commit.
TEST_F(ServerClassesTest, TransactionsCommitAndRollBack) {
    const Texts texts = RunOnServer(
        "MsgBox c.AutoCommit\n"
        "q.TableName = \"customers\"\nrs.Execute\nrs.SetValue \"TOWN\", \"Rolled\"\nrs.UpdateRow\n"
        "q2 = \"INSERT INTO customers (id, name) VALUES (7, 'Temp')\"\n"
        "Dim x As New Query\nSet x.Connection = c\nx.SQL = q2\nx.Execute\n"
        "MsgBox \"psql:SELECT town FROM customers WHERE id = 1\"\n"
        "MsgBox c.Transactions(KSRTRANSACTIONROLLBACK)\n"
        "MsgBox \"psql:SELECT town || ' ' || (SELECT count(*) FROM customers) FROM customers WHERE id = 1\"\n"
        "rs.NextRow\nrs.PrevRow\nMsgBox rs.GetValue(\"TOWN\")\n"
        "rs.SetValue \"TOWN\", \"Kept\"\nrs.UpdateRow\n"
        "MsgBox c.Transactions(KSRTRANSACTIONCOMMIT)\n"
        "MsgBox \"psql:SELECT town FROM customers WHERE id = 1\"\n"
        "On Error Resume Next\nc.Transactions 3\nMsgBox Err.Number\nErr.Clear\n"
        "c.AutoCommit = True\nMsgBox c.AutoCommit & \" \" & Err.Number\n"
        "MsgBox rs.NextRow() & \" \" & rs.GetValue(\"NAME\") & \" \" & Err.Number\n"
        "rs.SetValue \"TOWN\", \"Straight\"\nMsgBox rs.UpdateRow() & \" \" & Err.Number\n"
        "MsgBox \"psql:SELECT town FROM customers WHERE id = 2\"\n",
        "False");
    EXPECT_EQ(texts, (Texts{"0", "Leeds", "-1", "Leeds 3", "Leeds", "-1", "Kept", "13021", "-1 0", "-1 Jones 0", "-1 0",
                            "Straight"}));
}

// A connection that ends with AutoCommit off rolls back what was not
// committed; with AutoCommit on, what was written stays.
TEST_F(ServerClassesTest, AConnectionThatEndsRollsBackUnlessAutoCommit) {
    const std::string body = "q.SQL = \"UPDATE customers SET town = 'Lost' WHERE id = 3\"\nq.Execute\n"
                             "MsgBox \"psql:SELECT town FROM customers WHERE id = 3\"\n";
    EXPECT_EQ(RunOnServer(body, "False"), Texts{"Leeds"});
    EXPECT_EQ(Psql("SELECT town FROM customers WHERE id = 3"), "Leeds");
    EXPECT_EQ(RunOnServer(body), Texts{"Lost"});
    EXPECT_EQ(Psql("SELECT town FROM customers WHERE id = 3"), "Lost");
}

// A source without a connection record (the dBASE driver) has no
// transactions.
TEST_F(ServerClassesTest, AFileSourceHasNoTransactions) {
    const Texts texts = Run("On Error Resume Next\nc.Transactions KSRTRANSACTIONCOMMIT\nMsgBox Err.Number\n"
                            "Err.Clear\nc.AutoCommit = False\nMsgBox Err.Number & \" \" & c.AutoCommit\n");
    EXPECT_EQ(texts, (Texts{"13021", "13021 -1"}));
}

} // namespace
} // namespace dbmotr_test
