// The welcome dialog in the running program (headless): command 1550 shows
// it unless setting 581 says not to or a document window is active; with no
// recent documents it opens on the new page; OK on a document that cannot
// be opened brings it back with its rectangle; the mapping source lists the
// first template first; mapping names and texts are read within bounds.
#include <gtest/gtest.h>

#include <string>

#include "kestrane/hqform/welcome.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace welcome_test {

class WelcomeTest : public winmgr_test::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("KSTMPLEN.DAT"));
        Start({});
        WriteIniInt(kIdkSkipWelcome, 0);
    }
    void LastDocumentClosed() {
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_LAST_DOCUMENT_CLOSED, 0);
        testkit::PumpUntilIdle();
    }
    // A dBASE table of one field in the test's folder; its path.
    std::string Table(const char *name) {
        std::string bytes(32, '\0');
        bytes[0] = 0x03;
        bytes[8] = char(65);
        bytes[10] = char(11);
        std::string d(32, '\0');
        std::memcpy(&d[0], "NAME", 4);
        d[11] = 'C';
        d[16] = 10;
        bytes += d + "\r" + " Anna      " + "\x1A";
        bytes[4] = 1;
        const std::string path = testkit::TempDir() + "/" + name;
        EXPECT_TRUE(testkit::WriteFile(path, bytes));
        return path;
    }
};

// Setting 581 not 0: command 1550 shows nothing (a modal dialog without an
// answer would fail the test).
TEST_F(WelcomeTest, SettingSkipWelcomeShowsNothing) {
    WriteIniInt(kIdkSkipWelcome, 1);
    LastDocumentClosed();
    EXPECT_EQ(RunningWelcomeDialog(), nullptr);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

TEST_F(WelcomeTest, NoRecentDocumentsOpensTheNewPage) {
    bool shown = false;
    testkit::Respond("the welcome dialog", [&] {
        AWelcomeDialog *d = RunningWelcomeDialog();
        ASSERT_TRUE(d);
        shown = true;
        EXPECT_EQ(d->CurrentPageIndex(), 1);
        char note[300] = "";
        GetDlgItemTextA(d->window, kWelcomeNote, note, sizeof note);
        EXPECT_EQ(std::string(note).find('\\') != std::string::npos, true) << note;
        testkit::PressButton(IDCANCEL);
    });
    LastDocumentClosed();
    EXPECT_TRUE(shown);
    EXPECT_EQ(RunningWelcomeDialog(), nullptr);
}

// A recent document that no longer exists: OK opens nothing, the dialog
// comes back with its rectangle; the next entry opens and ends it.
TEST_F(WelcomeTest, OkOnAnUnopenableEntryBringsTheDialogBack) {
    const std::string good = Table("good.dbf");
    AddRecentFileEntry(good.c_str());
    AddRecentFileEntry((testkit::TempDir() + "/gone.dbf").c_str());
    bool shown = false;
    testkit::Respond("the welcome dialog", [&] {
        AWelcomeDialog *d = RunningWelcomeDialog();
        ASSERT_TRUE(d);
        shown = true;
        EXPECT_EQ(d->CurrentPageIndex(), 0);
        HWND list = d->openPage->List();
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
        RECT before{};
        GetWindowRect(d->window, &before);
        d->OnWelcomeOK(); // the first entry: gone.dbf
        testkit::PumpUntilIdle();
        ASSERT_EQ(RunningWelcomeDialog(), d);
        RECT after{};
        GetWindowRect(d->window, &after);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.right, before.right);
        EXPECT_EQ(after.bottom, before.bottom);
        EXPECT_FALSE(AppState().activeViewWindow);
        EXPECT_FALSE(winmgr_test::Boxes().empty()) << "the missing document is reported";
        // The list is read again: the good document is the entry to take.
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[300] = "";
            SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            if (std::string(text).find("good") != std::string::npos)
                SendMessageA(list, LB_SETCURSEL, WPARAM(i), 0);
        }
        testkit::PressButton(IDOK);
    });
    LastDocumentClosed();
    EXPECT_TRUE(shown);
    EXPECT_EQ(RunningWelcomeDialog(), nullptr);
    EXPECT_TRUE(AppState().activeViewWindow);
}

// With a document window active, 1550 shows nothing.
TEST_F(WelcomeTest, ADocumentWindowKeepsItAway) {
    ASSERT_TRUE(OpenDocumentFile(Table("open.dbf").c_str()));
    testkit::PumpUntilIdle();
    ASSERT_TRUE(AppState().activeViewWindow);
    LastDocumentClosed();
    EXPECT_EQ(RunningWelcomeDialog(), nullptr);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

// The mapping source starts with the first template (item data 1) and the
// template source lists the templates by position.
TEST_F(WelcomeTest, TheMappingSourceListsTheFirstTemplateFirst) {
    testkit::Respond("the welcome dialog", [&] {
        AWelcomeDialog *d = RunningWelcomeDialog();
        ASSERT_TRUE(d && d->newPage);
        d->newPage->FillNewPageList(kIdsSourceMappings);
        HWND list = d->newPage->List();
        ASSERT_GE(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 1);
        d->newPage->FillNewPageList(kIdsSourceTemplates);
        const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i)
            EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0), i + 1);
        testkit::PressButton(IDCANCEL);
    });
    LastDocumentClosed();
}

TEST(MappingNames, OnlyPlainFileNames) {
    struct Case {
        const char *name;
        bool plain;
    } cases[] = {{"orders.mpr", true}, {"..\\x.mpr", false}, {"a/b.mpr", false},
                 {"c:x.mpr", false},   {"", false},          {"..mpr", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsPlainMappingName(c.name), c.plain) << c.name;
}

} // namespace welcome_test
