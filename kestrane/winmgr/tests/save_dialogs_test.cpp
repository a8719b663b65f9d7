// The save-file dialogs in the running program (headless; the test kit
// answers them): a document's Save As with a name typed without its
// extension and over an existing file, the export and new-table dialogs
// taking names of files still to be made, the design objects' dialogs, and
// the help contexts the save hook answers by title.
#include <cstring>
#include <filesystem>
#include <string>

#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/savefile.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/base/atom.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

using namespace winmgr_test;
namespace fs = std::filesystem;

namespace {

constexpr int kTypeList = 0x0470;
constexpr int kMessageText = 0xFFFF;

class SaveDialogsTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        dir_ = testkit::TempDir();
        const fs::path samples = fs::path(testkit::BuildBinDir()) / "samples";
        for (const char *f : {"customers.dbf", "customers.dbt"})
            fs::copy_file(samples / f, fs::path(dir_) / f, fs::copy_options::overwrite_existing);
    }
    // The untitled document of the sample table, active.
    ADocumentFile *OpenSample() {
        HWND frame = OpenDocumentFile((dir_ + "/customers.dbf").c_str());
        frame_ = frame;
        testkit::PumpUntilIdle();
        if (!frame)
            return nullptr;
        ActivateDocumentWindow(GetDlgItem(frame, kViewWindowId));
        return Doc() ? FindOpenDocument(Doc()->join) : nullptr;
    }
    // The table's dialog after the Save As dialog: the document goes on
    // using its own table.
    static void KeepTheTable() {
        testkit::Respond("the table", [] {
            testkit::PressButton(132);
            testkit::PressButton(IDOK);
        });
    }
    static void SaveAs() {
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_SAVE_AS, 0);
        testkit::PumpUntilIdle();
    }

    std::string dir_;
    HWND frame_; // the sample's document window
};

TEST_F(SaveDialogsTest, SaveAsTakesANameWithoutExtensionAsADocument) {
    ADocumentFile *doc = OpenSample();
    ASSERT_TRUE(doc);
    std::string type, title;
    testkit::Respond("the save dialog", [&] {
        HWND dialog = testkit::ActiveDialog();
        char text[64] = "";
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
        type = testkit::ControlText(kTypeList);
        testkit::ChooseFile(dir_ + "/ledger");
    });
    KeepTheTable();
    SaveAs();
    EXPECT_EQ(type, "Kestrane Documents (*.ksr;*.kst;*.vew)");
    EXPECT_EQ(SaveDialogHelpContext(title.c_str()), 32742u) << title;
    EXPECT_TRUE(fs::exists(dir_ + "/ledger.ksr"));
    EXPECT_EQ(doc->path, dir_ + "/ledger.ksr");
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    // The document window's title names the new name.
    char caption[256] = "";
    GetWindowTextA(frame_, caption, sizeof caption);
    EXPECT_NE(std::string(caption).find("ledger"), std::string::npos) << caption;
}

TEST_F(SaveDialogsTest, SaveAsOverAnExistingFileAsksFirst) {
    ADocumentFile *doc = OpenSample();
    ASSERT_TRUE(doc);
    const std::string taken = dir_ + "/taken.ksr";
    ASSERT_TRUE(testkit::WriteFile(taken, "kept"));
    // No: the dialog stays and the file is left; Cancel ends it.
    std::string question;
    testkit::Respond("the save dialog", [&] {
        testkit::Respond("replace?", [&] {
            question = testkit::ControlText(kMessageText);
            testkit::PressButton(IDNO);
        });
        testkit::ChooseFile(taken);
        testkit::PressButton(IDCANCEL);
    });
    SaveAs();
    EXPECT_NE(question.find("already exists"), std::string::npos) << question;
    EXPECT_EQ(fs::file_size(taken), 4u);
    EXPECT_TRUE(doc->path.empty());
    // Yes: the document replaces it.
    testkit::Respond("the save dialog", [&] { testkit::ChooseFile(taken); });
    testkit::Respond("replace?", [] { testkit::PressButton(IDYES); });
    KeepTheTable();
    SaveAs();
    EXPECT_GT(fs::file_size(taken), 4u);
    EXPECT_EQ(doc->path, taken);
}

TEST_F(SaveDialogsTest, ExportOffersATableNameAndTakesANewFile) {
    ATableSource source{};
    source.driverIndex = -1;
    std::strcpy(source.fullName, (dir_ + "/people").c_str());
    char target[kSourceNameLength + 1] = {};
    std::string proposed, title;
    testkit::Respond("the export dialog", [&] {
        char text[64] = "";
        GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
        title = text;
        proposed = testkit::ControlText(edt1);
        testkit::ChooseFile(dir_ + "/out.dbf");
    });
    const AppStateBlock &app = AppState();
    EXPECT_EQ(RunExportDialog(app.driverCount, app.driverTable, kExportAddsDbf, &source, target, nullptr), 1);
    EXPECT_NE(proposed.find("people.dbf"), std::string::npos) << proposed;
    EXPECT_EQ(title, "Export Table");
    EXPECT_EQ(SaveDialogHelpContext(title.c_str()), 32711u);
    EXPECT_NE(std::string(target).find("out.dbf"), std::string::npos) << target;
    EXPECT_FALSE(fs::exists(dir_ + "/out.dbf")) << "the dialog only names the target";
    CloseTableSource(&source);
    // A name with an extension keeps it; Cancel gives 0 and leaves the name.
    std::strcpy(source.fullName, (dir_ + "/people.txt").c_str());
    testkit::Respond("the export dialog", [&] {
        proposed = testkit::ControlText(edt1);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExportDialog(app.driverCount, app.driverTable, kExportAddsDbf, &source, target, nullptr), 0);
    EXPECT_NE(proposed.find("people.txt"), std::string::npos) << proposed;
}

TEST_F(SaveDialogsTest, NewTableStartsOnItsTypeAndTakesANameStillToBeMade) {
    const AppStateBlock &app = AppState();
    ASSERT_GT(app.driverCount, 0);
    ATableSource source{};
    source.driverIndex = 0; // the dBASE-style driver
    std::string type;
    testkit::Respond("the new-table dialog", [&] {
        type = testkit::ControlText(kTypeList);
        testkit::ChooseFile(dir_ + "/fresh");
    });
    EXPECT_EQ(RunNewTableDialog(app.driverCount, app.driverTable, &source, nullptr), 1);
    EXPECT_NE(type.find("*.dbf"), std::string::npos) << type;
    EXPECT_EQ(source.driverIndex, 0);
    EXPECT_NE(std::string(source.fullName).find("fresh"), std::string::npos) << source.fullName;
    EXPECT_FALSE(fs::exists(dir_ + "/fresh.dbf"));
    CloseTableSource(&source);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

TEST_F(SaveDialogsTest, ObjectDialogsNameFilesOfTheObjectsKinds) {
    const OwnFileKind kinds[] = {{"BMP", "Pictures", 1, "Pictures (*.bmp)|*.bmp|", 1},
                                 {nullptr, nullptr, 0, nullptr, 0}};
    ASSERT_TRUE(testkit::WriteFile(dir_ + "/logo.bmp", "BM"));
    char name[kSourceNameLength + 1] = {};
    testkit::Respond("the object's open dialog", [&] { testkit::ChooseFile(dir_ + "/logo.bmp"); });
    EXPECT_EQ(RunObjectFileDialog(name, kinds), 1);
    EXPECT_NE(std::string(name).find("logo.bmp"), std::string::npos) << name;
    // The save dialog takes a new name; the open dialog refuses a missing
    // file (the platform says so) and its cancel is marked while an
    // embedding client waits.
    testkit::Respond("the object's save dialog", [&] { testkit::ChooseFile(dir_ + "/copy.bmp"); });
    EXPECT_EQ(RunObjectSaveDialog(name, kinds), 1);
    EXPECT_NE(std::string(name).find("copy.bmp"), std::string::npos) << name;
    const ATOM waiting = GlobalAddAtomA("Cellix SHORTCUTS");
    HWND frame = AppState().mainFrame;
    const ATOM marker = PropertyAtomByValue(kCancelMarkerAtom);
    ASSERT_TRUE(marker);
    RemovePropA(frame, MAKEINTATOM(marker));
    testkit::Respond("the object's open dialog", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(RunObjectFileDialog(name, kinds), 0);
    EXPECT_EQ(GetPropA(frame, MAKEINTATOM(marker)).Value(), 1u);
    GlobalDeleteAtom(waiting);
}

TEST_F(SaveDialogsTest, TheSaveHooksHelpContextFollowsTheTitle) {
    const struct {
        const char *title;
        uint32_t context;
    } cases[] = {{"New Table", 32711},        {"Export", 32711},      {"Export Table", 32711},
                 {"Save as Template", 32739}, {"Save a Copy", 32740}, {"Save Compressed", 32743},
                 {"Something else", 32742}};
    for (const auto &c : cases)
        EXPECT_EQ(SaveDialogHelpContext(c.title), c.context) << c.title;
    EXPECT_FALSE(UsesExplorerDialogs());
}

// File > New from Template: the template (a document with its table beside
// it) chosen in the open dialog; the new document and a copy of its table
// are made in the work folder and open.
TEST_F(SaveDialogsTest, NewFromTemplateMakesTheDocumentInTheWorkFolder) {
    ADocumentFile *doc = OpenSample();
    ASSERT_TRUE(doc);
    const std::string templatePath = dir_ + "/Orders.mpr";
    ASSERT_EQ(SaveDocumentFile(doc, templatePath.c_str()), 0);
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_CLOSE, 0);
    testkit::PumpUntilIdle();
    const std::string work = dir_ + "/work";
    fs::create_directory(work);
    SetWorkDirectory((work + "/").c_str());
    testkit::Respond("the template", [&] { testkit::ChooseFile(templatePath); });
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_NEW_FROM_TEMPLATE, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(fs::exists(work + "/orders.ksr"));
    EXPECT_TRUE(fs::exists(work + "/customers.dbf"));
    EXPECT_TRUE(fs::exists(work + "/customers.dbt"));
    ASSERT_TRUE(Doc());
    ADocumentFile *made = FindOpenDocument(Doc()->join);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->path, work + "/orders.ksr");
    EXPECT_EQ(std::string(JoinGetTable(made->join, 1)->path), work + "/customers.dbf");
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

} // namespace

// A change made outside the editors (a script's panel change goes through
// the view services) marks the open document for saving.
TEST_F(SaveDialogsTest, AChangeThroughTheViewServicesMarksTheDocument) {
    ASSERT_TRUE(OpenSample());
    Doc()->join->changed = 0;
    ASSERT_TRUE(ViewServices().markJoinChanged);
    ViewServices().markJoinChanged();
    EXPECT_EQ(Doc()->join->changed, 1);
}
