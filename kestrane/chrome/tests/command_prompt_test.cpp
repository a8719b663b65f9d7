// Command prompts over the main frame's title: which text a menu item
// gives, the band painted over the caption and its clearing.
#include <string>

#include <gtest/gtest.h>

#include "kestrane/chrome/command_prompt.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr UINT kHilite = 0x80;

class CommandPromptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        // The settings are opened again in this test's own program folder,
        // not read from one an earlier test left open (and removed).
        CloseSettings();
        ASSERT_TRUE(StartShellFoundation());
        bar_ = CreateMenu();
        for (int i = 0; i < 4; ++i)
            AppendMenuA(bar_, MF_POPUP, CreatePopupMenu().Value(), "Popup");
        frame_ = CreateWindowExA(0, "STATIC", "Frame title", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, HWND(),
                                 bar_, HINSTANCE(), nullptr);
        ASSERT_TRUE(frame_);
        AppState().mainFrame = frame_;
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        ClearCommandPrompt();
        AppState().mainFrame = HWND();
        DestroyWindow(frame_);
        StopShellFoundation();
        FreeLanguageModule();
    }
    HWND frame_;
    HMENU bar_;
};

TEST_F(CommandPromptTest, PromptIdsOfMenuItems) {
    struct Case {
        UINT item, flags;
        bool inBar;
        uint16_t id;
    };
    const Case cases[] = {
        {2, MF_POPUP | kHilite, true, 8012},     // third popup of the bar
        {IDM_NEXT_RECORD, kHilite, false, 4409}, // a command: its own id
        {3, MF_POPUP | kHilite, false, 0},       // a popup inside a menu
        {0, MF_SEPARATOR | kHilite, false, 0},   // a separator
        {SC_CLOSE, MF_SYSMENU | kHilite, false, 8005},
        {SC_MOVE, MF_SYSMENU | kHilite, false, 8001},
        {32810, MF_SYSMENU | kHilite, false, 8031},
    };
    HMENU inner = CreatePopupMenu();
    for (const Case &c : cases)
        EXPECT_EQ(MenuPromptId(c.item, c.flags, c.inBar ? bar_ : inner), c.id) << c.item;
    DestroyMenu(inner);
}

// A maximised document puts its system menu as a bitmap at position 0:
// the bar's popups move one place and their prompts do not.
TEST_F(CommandPromptTest, MaximisedDocumentMenuKeepsBarPrompts) {
    HMENU system = CreatePopupMenu();
    AppendMenuA(system, MF_STRING, SC_CLOSE, "Close");
    InsertMenuA(bar_, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, system.Value(), nullptr);
    EXPECT_EQ(MenuPromptId(2, MF_POPUP | kHilite, bar_), 8011);
    // Close in the document's own menu is not the frame's.
    EXPECT_EQ(MenuPromptId(SC_CLOSE, kHilite, system), 1014);
}

TEST_F(CommandPromptTest, BandIsPaintedAndClearedOverTheCaption) {
    testkit::DcJournal journal;
    CommandPromptMenuSelect(IDM_NEXT_RECORD, kHilite, HMENU());
    EXPECT_TRUE(IsCommandPromptShown());
    EXPECT_EQ(journal.Texts(), std::vector<std::string>{LoadTextString(IDM_NEXT_RECORD)});
    // A command without a prompt text paints one blank.
    journal.Clear();
    EXPECT_EQ(ShowCommandPrompt(39999, nullptr), 1);
    EXPECT_EQ(journal.Texts(), std::vector<std::string>{" "});
    // The menu closes: the caption is drawn again with the frame's title.
    journal.Clear();
    CommandPromptMenuSelect(0, 0xFFFF, HMENU());
    EXPECT_FALSE(IsCommandPromptShown());
    ASSERT_FALSE(journal.Texts().empty());
    EXPECT_EQ(journal.Texts().front(), "Frame title");
}

// With the program's prompt switch off nothing is painted; on again, the
// prompt shows. A new run starts from setting 591.
TEST_F(CommandPromptTest, TheSwitchOffPaintsNoPrompt) {
    testkit::DcJournal journal;
    SetCommandPromptSwitch(0);
    EXPECT_EQ(ShowCommandPrompt(IDM_NEXT_RECORD, nullptr), 0);
    CommandPromptMenuSelect(IDM_NEXT_RECORD, kHilite, HMENU());
    EXPECT_FALSE(IsCommandPromptShown());
    EXPECT_TRUE(journal.Texts().empty());
    SetCommandPromptSwitch(1);
    EXPECT_EQ(ShowCommandPrompt(IDM_NEXT_RECORD, nullptr), 1);
    EXPECT_EQ(journal.Texts(), std::vector<std::string>{LoadTextString(IDM_NEXT_RECORD)});
    ClearCommandPrompt();
    WriteIniInt(591, 0);
    GetApplication()->commandPromptSwitch = -1; // as at the start of a run
    EXPECT_EQ(GetCommandPromptSwitch(), 0);
    WriteIniInt(591, 1);
    GetApplication()->commandPromptSwitch = -1;
    EXPECT_EQ(GetCommandPromptSwitch(), 1);
}

// The recent file's prompt reads its path from the setting of its place;
// a path longer than the band is cut with an ellipsis, and a path with
// format characters is shown as it stands.
TEST_F(CommandPromptTest, RecentFilePromptReadsItsSetting) {
    ASSERT_TRUE(WriteIniString(450, "/data/a%sb.ksr"));
    testkit::DcJournal journal;
    ASSERT_EQ(ShowCommandPrompt(1053, nullptr), 1);
    EXPECT_EQ(std::string(CommandPromptText()), "Opens /data/a%sb.ksr");
    const std::string longPath = "/" + std::string(400, 'x');
    ASSERT_TRUE(WriteIniString(451, longPath.c_str()));
    journal.Clear();
    ASSERT_EQ(ShowCommandPrompt(1054, nullptr), 1);
    const std::vector<std::string> drawn = journal.Texts();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_LT(drawn[0].size(), 200u);
    EXPECT_EQ(drawn[0].substr(drawn[0].size() - 3), "...");
}

TEST_F(CommandPromptTest, ButtonPromptRestartsItsTimer) {
    testkit::DcJournal journal;
    EXPECT_NE(ShowButtonPrompt(IDM_FIND, nullptr), 0u);
    EXPECT_NE(ShowButtonPrompt(IDM_FIND, nullptr), 0u);
    // The same button again paints nothing more.
    EXPECT_EQ(journal.Texts().size(), 1u);
}

// In the running program a button's prompt is cleared by the frame's
// timer five seconds after the pointer last came to the button.
class FramePromptTest : public winmgr_test::RunningProgramTest {};

TEST_F(FramePromptTest, ButtonPromptClearsAfterFiveSeconds) {
    testkit::VirtualClock clock;
    ASSERT_NE(ShowButtonPrompt(IDM_FIND, nullptr), 0u);
    testkit::AdvanceAndPump(clock, 3000);
    EXPECT_TRUE(IsCommandPromptShown());
    // Pointing at it again starts the five seconds anew.
    ShowButtonPrompt(IDM_FIND, nullptr);
    testkit::AdvanceAndPump(clock, 4900);
    EXPECT_TRUE(IsCommandPromptShown());
    testkit::AdvanceAndPump(clock, 200);
    EXPECT_FALSE(IsCommandPromptShown());
}

} // namespace
