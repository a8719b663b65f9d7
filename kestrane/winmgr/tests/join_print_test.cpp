// File > Join's Print in the running program (headless): the join canvas
// prints itself to the PDF printer, both tables' captions on the page.
#include <filesystem>
#include <string>

#include "kestrane/datadlg/joindlg.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/user_kit.h"

using namespace winmgr_test;
namespace fs = std::filesystem;

namespace join_print_test {

class JoinPrintTest : public ProgramTest {};

TEST_F(JoinPrintTest, TheCanvasPrintsBothTablesCaptions) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    Start({});
    const std::string dir = testkit::TempDir(), out = dir + "/printed";
    fs::create_directories(out);
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    const fs::path samples = fs::path(testkit::BuildBinDir()) / "samples";
    for (const char *f : {"customers.dbf", "customers.dbt"})
        fs::copy_file(samples / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
    // The same table once more under another file name: a second table.
    fs::copy_file(samples / "customers.dbf", fs::path(dir) / "regulars.dbf");
    fs::copy_file(samples / "customers.dbt", fs::path(dir) / "regulars.dbt");
    ASSERT_TRUE(OpenDocumentFile((dir + "/customers.dbf").c_str()));
    testkit::PumpUntilIdle();
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    ASSERT_NE(join, nullptr);
    const ATableDescriptor *first = JoinGetTable(join, 1);
    ASSERT_NE(first, nullptr);
    const TableID second = JoinAddTableDefinition(join, (dir + "/regulars.dbf").c_str(), "", first->driverIndex,
                                                  first->driverKind, nullptr, 0);
    ASSERT_EQ(second, 2);
    ASSERT_EQ(JoinOpenTable(join, second, 0, nullptr), 0);
    testkit::Respond("the join dialog: print", [] {
        testkit::Respond("the print dialog", [] { testkit::PressButton(IDOK); });
        testkit::PressButton(kJoinPrint);
        testkit::PumpUntilIdle();
        testkit::PressButton(IDCANCEL);
    });
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_JOIN_TABLES, 0);
    testkit::PumpUntilIdle();
    std::string pdf;
    for (const auto &e : fs::directory_iterator(out))
        pdf = e.path().string();
    ASSERT_FALSE(pdf.empty());
    int status = 0;
    const std::string text = testkit::RunCommand("pdftotext '" + pdf + "' -", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("customers"), std::string::npos) << text;
    EXPECT_NE(text.find("regulars"), std::string::npos) << text;
    EXPECT_NE(text.find("NAME"), std::string::npos) << text;
}

} // namespace join_print_test
