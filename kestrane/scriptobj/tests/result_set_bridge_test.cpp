// A Table's result set: with the script database classes' module in the
// program directory, CreateResultSet gives a ResultSet over the table that
// the script reads and moves through like any other.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "platform/testkit/user_kit.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

class ResultSetBridgeTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        for (const char *f : {"dbmotr01.zsx.so", "zvedr31.so", "qmtxt1en.res"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        dir_ = testkit::TempDir() + "/sheet";
        fs::create_directories(dir_);
        for (const char *f : {"sheet.ksr", "Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / "sheet" / f, fs::path(dir_) / f,
                          fs::copy_options::overwrite_existing);
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
        const std::string path = dir_ + "/sheet.ksr";
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        ASSERT_TRUE(SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request)));
        testkit::PumpUntilIdle();
    }
    std::vector<std::string> Run(const std::string &body, int boxes) {
        texts_.clear();
        AnswerBoxes(boxes);
        const std::string path = testkit::TempDir() + "/main.zss";
        EXPECT_TRUE(testkit::WriteFile(path, "Sub Main\nSet d = CurrentApplication.ActiveDocument\n"
                                             "Set t = d.GetTableByName(\"Customers\")\n" +
                                                 body + "End Sub\n"));
        EXPECT_TRUE(RunScriptFileMain(path.c_str()));
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        testkit::ClearResponses();
        return texts_;
    }

    std::string dir_;
};

TEST_F(ResultSetBridgeTest, CreateResultSetOpensTheTableForTheScript) {
    const auto texts = Run("Set rs = t.CreateResultSet()\nMsgBox rs.NumRows()\nMsgBox t.NumRecords\n"
                           "rs.LastRow\nMsgBox rs.CurrentRow\nMsgBox rs.IsEndOfData\n"
                           "On Error Resume Next\nSet r = d.VarTable.CreateResultSet()\nMsgBox Err.Number\n",
                           5);
    ASSERT_EQ(texts.size(), 5u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[0], texts[1]) << "the result set's rows are the table's records";
    EXPECT_EQ(texts[2], texts[1]);
    EXPECT_EQ(texts[3], "-1");
    EXPECT_EQ(texts[4], "11049");
}

// ReplaceWithResultSet checks its FieldPairs before it replaces anything:
// a list that is not two columns of strings (11044), a target named twice
// (11016); pairs that map rebind the table (True).
TEST_F(ResultSetBridgeTest, ReplaceWithResultSetChecksItsPairs) {
    const auto texts = Run("Set rs = t.CreateResultSet()\nf1 = rs.FieldName(1)\nf2 = rs.FieldName(2)\n"
                           "Dim twice(0 To 1, 0 To 1) As String\ntwice(0, 0) = f1\ntwice(0, 1) = f1\n"
                           "twice(1, 0) = f1\ntwice(1, 1) = f2\n"
                           "Dim flat(0 To 1) As String\nflat(0) = f1\nflat(1) = f1\n"
                           "Dim good(0 To 0, 0 To 1) As String\ngood(0, 0) = f1\ngood(0, 1) = f1\n"
                           "On Error Resume Next\nx = t.ReplaceWithResultSet(rs, twice)\nMsgBox Err.Number\nErr.Clear\n"
                           "x = t.ReplaceWithResultSet(rs, flat)\nMsgBox Err.Number\nErr.Clear\n"
                           "x = t.ReplaceWithResultSet(5, good)\nMsgBox Err.Number\nErr.Clear\n"
                           "MsgBox t.ReplaceWithResultSet(rs, good)\nMsgBox Err.Number\n",
                           5);
    EXPECT_EQ(texts, (std::vector<std::string>{"11016", "11044", "11047", "-1", "0"}));
}

// NEW Document with a ResultSet opens a new untitled document on it.
TEST_F(ResultSetBridgeTest, NewDocumentOpensOnAResultSet) {
    const auto texts =
        Run("Set rs = t.CreateResultSet()\nSet n = NEW Document(rs)\nMsgBox n.NumTables\n"
            "MsgBox CurrentApplication.ActiveDocument.GetTableByName(\"Customers\").NumRecords = rs.NumRows()\n",
            2);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "-1"}));
}

} // namespace
} // namespace scripthost_test
