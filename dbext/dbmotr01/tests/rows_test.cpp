// ResultSet row changes, memos and parameters, and the Query and Connection
// classes, through scripts on a dBASE table.
#include "dbext/dbmotr01/tests/dbmotr01_fixture.h"

#include "dbext/dbmotr01/sql_parameters.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"

namespace dbmotr_test {
namespace {

using Texts = std::vector<std::string>;

TEST_F(DbClassesTest, SetValueAnswersWhetherTheValueChanged) {
    const Texts texts = Run(OpenTable() + "MsgBox rs.SetValue(\"NAME\", \"Ada\")\n"
                                          "MsgBox rs.SetValue(\"AMOUNT\", 2.9)\n"
                                          "MsgBox rs.SetValue(\"AMOUNT\", \"lots\")\n"
                                          "MsgBox \"[\" & rs.GetValue(\"AMOUNT\") & \"]\"\n"
                                          "MsgBox rs.UpdateRow()\n");
    EXPECT_EQ(texts, (Texts{"0", "0", "-1", "[]", "-1"}));
    EXPECT_EQ(PythonField(0, "amount"), "None") << "a text that is no number stores no value";
}

TEST_F(DbClassesTest, UpdateRowWritesValuesAndMemos) {
    const Texts texts = Run(OpenTable() + "rs.NextRow\nrs.SetValue \"TOWN\", \"Calder Rise\"\n"
                                          "rs.SetValue \"NOTES\", \"a memo of Bram\"\nMsgBox rs.UpdateRow()\n"
                                          "rs.FirstRow\nrs.NextRow\nMsgBox rs.GetValue(\"NOTES\")\n");
    EXPECT_EQ(texts, (Texts{"-1", "a memo of Bram"}));
    EXPECT_EQ(PythonField(1, "town"), "Calder Rise");
    EXPECT_EQ(PythonField(1, "notes"), "a memo of Bram");
}

// Rows with an empty memo and without one are written like any other, one
// after the other.
TEST_F(DbClassesTest, RowsWithoutAMemoAreWritten) {
    const Texts texts = Run(OpenTable() + "rs.NextRow\nrs.SetValue \"TOWN\", \"Emptynote\"\nMsgBox rs.UpdateRow()\n"
                                          "rs.NextRow\nrs.SetValue \"TOWN\", \"Nonote\"\nMsgBox rs.UpdateRow()\n");
    EXPECT_EQ(texts, (Texts{"-1", "-1"}));
    EXPECT_EQ(PythonField(1, "town"), "Emptynote");
    EXPECT_EQ(PythonField(2, "town"), "Nonote");
}

TEST_F(DbClassesTest, ANewRowIsDroppedByAMoveAndKeptByUpdateRow) {
    Texts texts = Run(OpenTable() + "MsgBox rs.NumRows()\nrs.AddRow\nrs.SetValue \"NAME\", \"Dorin\"\n"
                                    "MsgBox rs.NumRows() & \" \" & rs.CurrentRow & \" \" & rs.IsEndOfData\n"
                                    "rs.PrevRow\nMsgBox rs.NumRows() & \" \" & rs.CurrentRow\n");
    EXPECT_EQ(texts, (Texts{"3", "4 4 -1", "3 2"}));
    texts = Run(OpenTable() + "rs.LastRow\nrs.AddRow\nrs.SetValue \"NAME\", \"Zed\"\n"
                              "rs.SetValue \"NOTES\", \"new memo\"\nMsgBox rs.UpdateRow()\nMsgBox rs.NumRows()\n");
    EXPECT_EQ(texts, (Texts{"-1", "4"}));
    EXPECT_EQ(PythonField(3, "name"), "Zed");
    EXPECT_EQ(PythonField(3, "notes"), "new memo");
}

TEST_F(DbClassesTest, AWriterThatCameFirstMakesTheSecondUpdateFail) {
    const std::string second = "Dim r2 As New ResultSet\nSet r2.Query = q\nr2.Execute\n";
    // The row itself changed under the second result set.
    Texts texts = Run(OpenTable() + second +
                      "rs.SetValue \"TOWN\", \"One\"\nr2.SetValue \"TOWN\", \"Two\"\n"
                      "MsgBox rs.UpdateRow()\nOn Error Resume Next\nr2.UpdateRow\n"
                      "MsgBox Err.Number\n");
    EXPECT_EQ(texts, (Texts{"-1", "13009"}));
    EXPECT_EQ(PythonField(0, "town"), "One");
    // Only the memo changed under it.
    texts = Run(OpenTable() + second +
                "rs.SetValue \"NOTES\", \"changed first\"\n"
                "r2.SetValue \"TOWN\", \"Two\"\nMsgBox rs.UpdateRow()\n"
                "On Error Resume Next\nr2.UpdateRow\nMsgBox Err.Number\n");
    EXPECT_EQ(texts, (Texts{"-1", "13009"}));
    EXPECT_EQ(PythonField(0, "notes"), "changed first");
    EXPECT_EQ(PythonField(0, "town"), "One");
}

TEST_F(DbClassesTest, DeletingTheOnlyRowLeavesNoCurrentRow) {
    const Texts texts = Run(OpenTable() + "rs.DeleteRow\nrs.DeleteRow\n"
                                          "MsgBox rs.NumRows() & \" \" & rs.CurrentRow & \" \" & rs.GetValue(1)\n"
                                          "MsgBox rs.DeleteRow()\nMsgBox rs.NumRows() & \" \" & rs.CurrentRow\n"
                                          "On Error Resume Next\nrs.DeleteRow\nMsgBox Err.Number\n");
    EXPECT_EQ(texts, (Texts{"1 1 Cilla", "-1", "0 0", "13000"}));
}

TEST_F(DbClassesTest, ParametersFillTheStatementText) {
    const Texts texts = Run("q.SQL = \"SELECT * FROM t WHERE a = ?Town? OR b = ?town? OR c = ?x? AND d = 'Why?'\"\n"
                            "MsgBox rs.NumParameters() & \" \" & rs.GetParameterName(1) & \" \" & "
                            "rs.GetParameterName(2)\n"
                            "MsgBox rs.SetParameter(\"?Town?\", 5)\nMsgBox rs.GetParameter(\"TOWN\")\n"
                            "rs.SetParameter 2, True\nMsgBox rs.GetParameter(2)\n"
                            "On Error Resume Next\nrs.GetParameter \"nope\"\nMsgBox Err.Number\nErr.Clear\n"
                            "rs.GetParameter 3\nMsgBox Err.Number\n"
                            "MsgBox \"[\" & q.TableName & \"]\"\n");
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0], "2 Town x");
    EXPECT_EQ(texts[1], "-1");
    EXPECT_EQ(texts[2], "5");
    EXPECT_FALSE(texts[3].empty());
    EXPECT_EQ(texts[4], "13011");
    EXPECT_EQ(texts[5], "13011");
    EXPECT_EQ(texts[6], "[]") << "a query holding SQL has no table name";
}

// The scan itself, on texts a script may write.
TEST(SqlParameters, SplitsAndFillsTheText) {
    struct Case {
        const char *text;
        const char *value;
        const char *filled;
        size_t params;
    } cases[] = {
        {"a ?P? b ?p? c", "5", "a 5 b 5 c", 1},
        {"no parameters", "5", "no parameters", 0},
        {"x = ?P? and y = 'what?", "7", "x = 7 and y = 'what?", 1},
        {"?P?", "", "", 1},
        {"unmatched ? mark", "1", "unmatched ? mark", 0},
        {"", "1", "", 0},
    };
    for (const Case &c : cases) {
        dbmotr::SqlParameters p;
        p.Scan(c.text);
        EXPECT_EQ(p.params.size(), c.params) << c.text;
        for (auto &v : p.params)
            v.value = c.value;
        EXPECT_EQ(p.Substitute(c.text), c.filled) << c.text;
    }
    EXPECT_EQ(dbmotr::ParameterNameOf("?Town?"), "Town");
    EXPECT_EQ(dbmotr::ParameterNameOf("Town"), "Town");
    EXPECT_EQ(dbmotr::ParameterNameOf("?a?b?"), "");
}

TEST_F(DbClassesTest, ConnectionsAndQueries) {
    const Texts texts = Run("Dim c2 As New Connection\nOn Error Resume Next\nc2.ConnectTo \"No Such Source\"\n"
                            "MsgBox Err.Number & \" \" & c2.IsConnected\nErr.Clear\n"
                            "c2.Password = \"secret\"\nMsgBox \"[\" & c2.Password & \"]\"\n"
                            "c2.AutoCommit = False\nMsgBox c2.AutoCommit\nc2.ConnectTo \"dbf table\"\n"
                            "MsgBox c2.AutoCommit & \" \" & c2.IsConnected & \" \" & c2.DataSourceName\n"
                            "Dim t\nt = c.ListTables(\"" +
                            dir_ +
                            "\")\nMsgBox t(1) & \" \" & t(2)\nMsgBox t(0)\nMsgBox Err.Number\nErr.Clear\n"
                            "Dim s\ns = c.ListDataSources()\nMsgBox s(0) <> \"\"\n"
                            "q.TableName = \"customers\"\nq.Execute\nMsgBox Err.Number\nErr.Clear\n"
                            "f = c.ListFields(\"" +
                            dir_ + "/customers.dbf\")\nMsgBox f(1) & \" \" & f(4)\n");
    ASSERT_EQ(texts.size(), 9u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "13012 0");
    EXPECT_EQ(texts[1], "[]");
    EXPECT_EQ(texts[2], "0");
    EXPECT_EQ(texts[3], "-1 -1 dbf table");
    EXPECT_EQ(texts[4], "customers.dbf empty.dbf") << "the folder's tables from index 1";
    EXPECT_EQ(texts[5], "9");
    EXPECT_EQ(texts[6], "-1") << "the data sources from index 0";
    EXPECT_EQ(texts[7], "13022");
    EXPECT_EQ(texts[8], "NAME NOTES");
}

} // namespace
} // namespace dbmotr_test

namespace dbmotr_test {
namespace {

// A source whose name holds "DB2" gets "!!" before the server text; others
// get the text as it is.
TEST_F(DbClassesTest, ADb2SourceGetsItsServerTextMarked) {
    HMODULE driver = LoadLibraryA("dbtdb2");
    ASSERT_TRUE(driver);
    auto lastSource = reinterpret_cast<const char *(*)()>(GetProcAddress(driver, "TestLastSource"));
    ASSERT_NE(lastSource, nullptr);
    const Texts texts =
        Run("Dim s As New Connection\ns.ConnectTo \"DB2 Test Server\", \"ann\", \"pw\", \"hostA\"\n"
            "MsgBox s.IsConnected & \" \" & s.UserId & \" [\" & s.Password & \"]\"\nMsgBox s.Disconnect()\n"
            "MsgBox s.IsConnected\n");
    EXPECT_EQ(texts, (Texts{"-1 ann []", "-1", "0"}));
    EXPECT_STREQ(lastSource(), "!!hostA");
    FreeLibrary(driver);
}

} // namespace
} // namespace dbmotr_test

namespace dbmotr_test {
namespace {

// An SQL statement with a parameter runs on the dBASE source: the value goes
// into the text where the parameter stands.
TEST_F(DbClassesTest, AStatementWithAParameterRuns) {
    ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
    const Texts texts = Run("q.SQL = \"SELECT NAME, AMOUNT FROM customers WHERE AMOUNT > ?Least? ORDER BY NAME\"\n"
                            "rs.SetParameter \"least\", -1\nMsgBox rs.Execute()\n"
                            "MsgBox rs.NumRows() & \" \" & rs.NumColumns() & \" \" & rs.GetValue(\"name\")\n"
                            "rs.SetParameter 1, -5\nrs.Execute\nMsgBox rs.NumRows()\n"
                            "On Error Resume Next\nrs.SetParameter 1, \"(\"\nrs.Execute\nMsgBox Err.Number\n");
    EXPECT_EQ(texts, (Texts{"-1", "1 2 Ada", "2", "13003"}));
}

} // namespace
} // namespace dbmotr_test
