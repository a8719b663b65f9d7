// The document information dialog in the running program, reached through
// File > Document Information: line breaks typed into a text are stored as
// blanks, a change of the exchanged variable fields alone stores the four
// texts, and the information sheet of a document of 60 tables is printed
// over two pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kestrane/res/kestrane_commands.h"
#include "kestrane/services/document_info.h"
#include "kestrane/services/document_info_dialog.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;

class DocumentInfoDialogTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        // The bars' modules too: a missing one is reported in a box.
        for (const char *f : {"zvsbo61.so", "zvicno72.so", "zvcprr10.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        RunningProgramTest::SetUp();
        dir_ = fs::path(testkit::TempDir()) / "info";
        fs::create_directories(dir_ / "printed");
        fs::copy_file(fs::path(KST_DOCUMENT_CORE_DATA) / "Customers.dbf", dir_ / "Customers.dbf",
                      fs::copy_options::overwrite_existing);
        window_ = OpenDocumentFile((dir_ / "Customers.dbf").string().c_str());
        ASSERT_TRUE(window_);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Doc() && Doc()->join);
        join_ = Doc()->join;
    }
    // File > Document Information, answered by action.
    void RunCommand(const std::string &what, std::function<void()> action) {
        const CommandEntry *entry = FindCommand(IDM_DOCUMENT_INFO);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->enabled(IDM_DOCUMENT_INFO));
        testkit::Respond(what, std::move(action));
        SendMessageA(frame_, WM_COMMAND, IDM_DOCUMENT_INFO, 0);
        testkit::PumpUntilIdle();
    }
    static void Type(int id, const char *text) {
        HWND control = GetDlgItem(testkit::ActiveDialog(), id);
        SetWindowTextA(control, text);
        SendMessageA(control, EM_SETMODIFY, TRUE, 0);
    }

    fs::path dir_;
    HWND window_ = HWND();
    AJoin *join_ = nullptr;
};

TEST_F(DocumentInfoDialogTest, LineBreaksAreStoredAsBlanks) {
    DocumentInfo *info = JoinDocumentInfo(join_);
    ASSERT_NE(info, nullptr);
    info->Subject = "kept";
    join_->changed = 0;
    RunCommand("type two lines", [] {
        EXPECT_EQ(GetDlgItemInt(testkit::ActiveDialog(), kInfoEditCount, nullptr, FALSE), 0u);
        Type(kInfoAuthor, "first\r\nsecond\nthird");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(info->Author, "first second third");
    EXPECT_EQ(info->Subject, "kept");
    EXPECT_EQ(join_->changed, 1);
    // Cancel keeps everything.
    RunCommand("cancel", [] {
        Type(kInfoAuthor, "not kept");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(info->Author, "first second third");
}

TEST_F(DocumentInfoDialogTest, ChangingOnlyTheExchangedFieldsStoresTheTexts) {
    const FieldID field = JoinAddVariableField(join_, "Region", 1);
    ASSERT_NE(field, 0);
    DocumentInfo *info = JoinDocumentInfo(join_);
    info->Author = "Ann";
    info->Categories = std::string(400, 'c');
    join_->changed = 0;
    RunCommand("select the variable field", [] {
        HWND list = GetDlgItem(testkit::ActiveDialog(), kInfoVariableFields);
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendMessageA(list, LB_GETSEL, 0, 0), 0);
        // Without typing, the texts shown go back as they are (cut to 300).
        SetWindowTextA(GetDlgItem(testkit::ActiveDialog(), kInfoCategories), std::string(400, 'c').c_str());
        testkit::ChooseItem(kInfoVariableFields, "Region");
        testkit::PressButton(IDOK);
    });
    VariableFieldInfo fields[4] = {};
    ASSERT_EQ(ListVariableFields(join_, fields, 4), 1);
    EXPECT_EQ(fields[0].exchangeMark, 1u);
    EXPECT_EQ(info->Author, "Ann");
    EXPECT_EQ(info->Categories, std::string(300, 'c'));
    EXPECT_EQ(join_->changed, 1);
}

TEST_F(DocumentInfoDialogTest, SixtyTablesPrintOverTwoPages) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + (dir_ / "printed").string()).c_str()));
    ASSERT_TRUE(
        WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + (dir_ / "printed").string()).c_str()));
    for (int i = 2; i <= 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "T%02d", i);
        ASSERT_NE(JoinAddTableDefinition(join_, (dir_ / (std::string(name) + ".dbf")).string().c_str(), name, 0, 1,
                                         nullptr, 0),
                  0);
    }
    const auto kept = PrintServices().runPrintDialog;
    PrintServices().runPrintDialog = [](PRINTDLGA *) -> BOOL { return TRUE; };
    RunCommand("print", [] {
        EXPECT_EQ(GetDlgItemInt(testkit::ActiveDialog(), kInfoTableCount, nullptr, FALSE), 60u);
        testkit::PressButton(kInfoPrint);
        testkit::PressButton(IDCANCEL);
    });
    PrintServices().runPrintDialog = kept;
    std::string pdf;
    for (const auto &entry : fs::directory_iterator(dir_ / "printed"))
        if (entry.path().extension() == ".pdf")
            pdf = entry.path().string();
    ASSERT_FALSE(pdf.empty());
    int status = 0;
    const std::string pages = testkit::RunCommand("pdfinfo '" + pdf + "' | grep Pages", &status);
    EXPECT_NE(pages.find(" 2"), std::string::npos) << pages;
    const std::string text = testkit::RunCommand("pdftotext -layout '" + pdf + "' -", &status);
    EXPECT_NE(text.find("Customers"), std::string::npos) << text;
    EXPECT_NE(text.find("T60"), std::string::npos) << text;
    // The second page begins again at the first row.
    const size_t pageBreak = text.find('\f');
    ASSERT_NE(pageBreak, std::string::npos);
    EXPECT_NE(text.find("T60", pageBreak), std::string::npos);
    EXPECT_EQ(text.find("Customers", pageBreak), std::string::npos);
}

} // namespace
