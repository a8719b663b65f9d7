// ResultSet over a dBASE table, through scripts: opening, moving, reading
// and converting values, errors and their messages.
#include "dbext/dbmotr01/tests/dbmotr01_fixture.h"

namespace dbmotr_test {
namespace {

using Texts = std::vector<std::string>;

TEST_F(DbClassesTest, TheClassesAndConstantsAreRegistered) {
    const auto lines = JournalLines();
    int classes = 0, constants = 0;
    for (const std::string &line : lines) {
        if (line.rfind("interpreter class ", 0) == 0 && line.find("DBMOTR01.ZSX") != std::string::npos)
            ++classes;
        if (line.rfind("interpreter constant ", 0) == 0)
            ++constants;
    }
    EXPECT_EQ(classes, 3) << ::testing::PrintToString(lines);
    EXPECT_GE(FindLine(lines, "interpreter constant KSRTRANSACTIONROLLBACK"), 0);
    EXPECT_GE(FindLine(lines, "interpreter constant DBERR_EXECUTE_QUERY"), 0);
    EXPECT_EQ(Run("MsgBox DB_CHAR & \" \" & SQL_VARBINARY & \" \" & DBERR_UPDATE & \" \" & KSRTRANSACTIONCOMMIT\n"),
              Texts{"8 6 13009 1"});
    EXPECT_EQ(constants, 44);
}

TEST_F(DbClassesTest, ErrorsAndTheirMessages) {
    const Texts texts = Run(OpenTable() + "MsgBox rs.GetError()\n"
                                          "MsgBox rs.GetErrorMessage(0)\nMsgBox rs.GetErrorMessage(5)\n"
                                          "MsgBox rs.GetExtendedErrorMessage(13004)\n"
                                          "On Error Resume Next\nrs.GetValue 0\nMsgBox Err.Number\n"
                                          "MsgBox rs.GetError()\nMsgBox rs.GetErrorMessage()\n");
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0], "0");
    EXPECT_EQ(texts[1], "No error.");
    EXPECT_EQ(texts[2], "Unknown error code.");
    EXPECT_EQ(texts[3], "Give a column number from 1 to NumColumns, or the name of a column.");
    EXPECT_EQ(texts[4], "13004");
    EXPECT_EQ(texts[5], "13004");
    EXPECT_EQ(texts[6], "The column does not exist.");
}

TEST_F(DbClassesTest, MovingThroughTheRowsSetsTheFlagsAndTheCount) {
    const Texts texts = Run(OpenTable() + "MsgBox rs.NumColumns() & \" \" & rs.NumRows() & \" \" & rs.CurrentRow\n"
                                          "MsgBox rs.PrevRow() & \" \" & rs.IsBeginOfData\n"
                                          "rs.NextRow\nMsgBox rs.NextRow() & \" \" & rs.CurrentRow\n"
                                          "MsgBox rs.NextRow() & \" \" & rs.IsEndOfData & \" \" & rs.NumRows()\n"
                                          "rs.FirstRow\nMsgBox rs.CurrentRow & \" \" & rs.IsBeginOfData\n"
                                          "rs.LastRow\nMsgBox rs.GetValue(\"name\")\n"
                                          "On Error Resume Next\nrs.CurrentRow = 7\nMsgBox Err.Number & \" \" & "
                                          "rs.CurrentRow\nErr.Clear\nrs.CurrentRow = 1\nMsgBox rs.GetValue(1)\n");
    EXPECT_EQ(texts, (Texts{"4 3 1", "0 -1", "-1 3", "0 -1 3", "1 -1", "Cilla", "173 3", "Ada"}));
}

TEST_F(DbClassesTest, ValuesConvertToTheExpectedType) {
    const Texts texts = Run(OpenTable() + "MsgBox rs.GetValue(\"AMOUNT\")\n"
                                          "rs.FieldExpectedDataType \"amount\", DB_SHORT\nMsgBox rs.GetValue(2)\n"
                                          "rs.NextRow\nMsgBox rs.GetValue(2)\n"
                                          "MsgBox rs.FieldExpectedDataType(2, DB_CHAR) & \"|\" & rs.GetValue(2)\n"
                                          "rs.FieldExpectedDataType 2, DB_UNDEFINED\nMsgBox rs.GetValue(2) * 2\n"
                                          "rs.NextRow\nMsgBox \"[\" & rs.GetValue(2) & \"]\"\n"
                                          "rs.FirstRow\nMsgBox rs.GetValue(\"NOTES\")\n"
                                          "MsgBox rs.FieldNativeDataType(4) & \" \" & rs.FieldSize(1) & \" \" & "
                                          "rs.FieldSize(2) & \" \" & rs.FieldName(3) & \" \" & rs.FieldID(\"town\")\n");
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "2.9");
    EXPECT_EQ(texts[1], "2");
    EXPECT_EQ(texts[2], "-2");
    EXPECT_EQ(texts[3].substr(0, 2), "8|");
    EXPECT_NE(texts[3].find("-2.9"), std::string::npos) << texts[3];
    EXPECT_EQ(texts[4], "-5.8");
    EXPECT_EQ(texts[5], "[]") << "an empty number leaves the result empty";
    EXPECT_EQ(texts[6], "first note");
    EXPECT_EQ(texts[7], "4 20 -1 TOWN 3");
}

TEST_F(DbClassesTest, ColumnsThatNameNoColumnRaise13004) {
    for (const char *column : {"0", "5", "\"nope\""}) {
        const Texts texts = Run(OpenTable() + "On Error Resume Next\nrs.GetValue " + column + "\nMsgBox Err.Number\n");
        EXPECT_EQ(texts, Texts{"13004"}) << column;
    }
}

TEST_F(DbClassesTest, AnEmptyTableSetsBothFlags) {
    const Texts texts = Run(OpenTable("empty") + "MsgBox rs.IsResultSetAvailable & \" \" & rs.IsBeginOfData & \" \" "
                                                 "& rs.IsEndOfData & \" \" & rs.NumRows()\n"
                                                 "On Error Resume Next\nrs.GetValue 1\nMsgBox Err.Number\n");
    EXPECT_EQ(texts, (Texts{"0 -1 -1 0", "13000"}));
}

TEST_F(DbClassesTest, ExecuteWithoutQueryOrConnection) {
    const Texts texts = Run("Dim r2 As New ResultSet\nOn Error Resume Next\nr2.Execute\nMsgBox Err.Number\nErr.Clear\n"
                            "Dim q2 As New Query\nSet r2.Query = q2\nr2.Execute\nMsgBox Err.Number\nErr.Clear\n"
                            "q.TableName = \"" +
                            dir_ + "/missing.dbf\"\nrs.Execute\nMsgBox Err.Number & \" \" & rs.IsResultSetAvailable\n");
    EXPECT_EQ(texts, (Texts{"13001", "13002", "13003 0"}));
}

} // namespace
} // namespace dbmotr_test
