// The button bar: layouts and their strip, item geometry, presses and the
// commands they send, and the hover prompts with their bubbles.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/button_bar.h"
#include "kestrane/chrome/command_prompt.h"
#include "kestrane/chrome/hover_prompts.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/fw/frame.h"
#include "platform/kernel/module.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kBrowseItems = 16; // records of the browse layout

// A frame that records the commands it is sent, answers them with answer,
// and disables the commands in disabled.
class RecordingFrame : public FwFrameWnd {
  public:
    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override {
        if (message == WM_COMMAND) {
            commands.push_back(int(LOWORD(wParam)));
            record->handled = TRUE;
            record->result = answer;
            return answer;
        }
        return FwFrameWnd::OnMessage(message, wParam, record);
    }
    BOOL OnCmdMsg(UINT id, int code, void *extra) override {
        if (code == FW_CN_UPDATE_COMMAND_UI) {
            static_cast<FwCmdUI *>(extra)->Enable(!disabled.count(int(id)));
            return TRUE;
        }
        return FwFrameWnd::OnCmdMsg(id, code, extra);
    }
    std::vector<int> commands;
    std::set<int> disabled;
    LRESULT answer = 0;
};

class ButtonBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        ASSERT_TRUE(LoadLanguageModule());
        // The settings are opened again in this test's own program folder,
        // not read from one an earlier test left open (and removed).
        CloseSettings();
        ASSERT_TRUE(StartShellFoundation());
        frame_ = new RecordingFrame;
        ASSERT_TRUE(frame_->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 640, 300}));
        AppState().mainFrame = frame_->GetSafeHwnd();
        bar_ = new AGlyphButtBar;
        ASSERT_TRUE(bar_->Create(frame_, WS_VISIBLE, FW_CBRS_ALIGN_TOP, 13));
        bar_->SetAutoDelete(true);
        bar_->style = 0x50000123;
        frame_->RecalcLayout();
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        AppState().mainFrame = HWND();
        DestroyWindow(frame_->GetSafeHwnd());
        testkit::PumpUntilIdle();
        StopShellFoundation();
        FreeLanguageModule();
    }
    void LoadBrowse() {
        ASSERT_EQ(bar_->LoadGlyphBitmap(IDB_ACTION_BROWSE), 1);
        ASSERT_EQ(bar_->LoadLayout(IDR_ACTION_BROWSE), 1);
        bar_->SendMessage(WM_SIZE);
    }
    // The centre of item i, client coordinates.
    POINT Centre(int i) {
        RECT r;
        bar_->GetItemRect(i, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Send(UINT message, POINT p) { bar_->SendMessage(message, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    int Children(int id) {
        int n = 0;
        for (HWND c = GetWindow(bar_->GetSafeHwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            n += GetDlgCtrlID(c) == id;
        return n;
    }

    RecordingFrame *frame_ = nullptr;
    AGlyphButtBar *bar_ = nullptr;
};

TEST_F(ButtonBarTest, EmptyBarHasOnlyItsBorders) {
    EXPECT_EQ(bar_->HitTest(POINT{20, 10}), -1);
    const SIZE size = bar_->CalcFixedSize();
    EXPECT_EQ(size.cx, 6 + 6 + 4 + 1);
    EXPECT_EQ(size.cy, 3 + 3 + 4 + 22);
}

TEST_F(ButtonBarTest, LayoutFillsButtonsStripAndControl) {
    LoadBrowse();
    ASSERT_EQ(bar_->ButtonCount(), kBrowseItems);
    EXPECT_EQ(bar_->GetButtonInfo(0).command, IDM_FIRST_RECORD);
    EXPECT_EQ(bar_->GetButtonInfo(0).sizeOrImage, 0);
    EXPECT_TRUE(bar_->IsSeparator(4));
    EXPECT_EQ(bar_->GetButtonInfo(4).sizeOrImage, 2 * 1 + 6);
    EXPECT_EQ(bar_->GetButtonInfo(9).flags, kGlyphControl);
    EXPECT_EQ(bar_->GetButtonInfo(9).sizeOrImage, 150);
    // The labels ("Design" beside its image) widen every cell of the strip.
    EXPECT_GT(bar_->imageWidth, 16);
    EXPECT_EQ(bar_->buttonWidth, bar_->imageWidth + 4);
    EXPECT_EQ(bar_->buttonHeight, 15 + 6);
    // Separators and the control slot hit nothing; buttons hit themselves.
    EXPECT_EQ(bar_->HitTest(Centre(4)), -1);
    EXPECT_EQ(bar_->HitTest(Centre(9)), -1);
    EXPECT_EQ(bar_->HitTest(Centre(2)), 2);
    EXPECT_EQ(bar_->CommandAtPoint(Centre(8)), IDM_FIND);
    ASSERT_NE(bar_->combo, nullptr);
    EXPECT_EQ(Children(kNamedFindControl), 1);
    // The same layout again builds nothing; after a colour change the next
    // load builds again, moving the existing box instead of making one.
    const HBITMAP strip = bar_->strip;
    EXPECT_EQ(bar_->LoadLayout(IDR_ACTION_BROWSE), 1);
    EXPECT_EQ(bar_->strip, strip);
    ASSERT_EQ(bar_->RebuildLayout(IDR_ACTION_BROWSE), 1);
    EXPECT_EQ(bar_->currentLayout, kNoLayout);
    EXPECT_EQ(bar_->LoadLayout(IDR_ACTION_BROWSE), 1);
    EXPECT_EQ(bar_->currentLayout, IDR_ACTION_BROWSE);
    EXPECT_EQ(Children(kNamedFindControl), 1);
}

TEST_F(ButtonBarTest, PressSendsOnlyWhenReleasedOnTheButton) {
    LoadBrowse();
    const POINT next = Centre(2), elsewhere = Centre(0);
    // Dragged off and released: nothing, and no pressed look left.
    Send(WM_LBUTTONDOWN, next);
    EXPECT_TRUE(bar_->GetButtonInfo(2).flags & kGlyphPressed);
    Send(WM_MOUSEMOVE, elsewhere);
    EXPECT_FALSE(bar_->GetButtonInfo(2).flags & kGlyphPressed);
    Send(WM_LBUTTONUP, elsewhere);
    EXPECT_TRUE(frame_->commands.empty());
    EXPECT_EQ(bar_->pressed, -1);
    // Dragged off and back: the command goes.
    Send(WM_LBUTTONDOWN, next);
    Send(WM_MOUSEMOVE, elsewhere);
    Send(WM_MOUSEMOVE, next);
    EXPECT_TRUE(bar_->GetButtonInfo(2).flags & kGlyphPressed);
    Send(WM_LBUTTONUP, next);
    EXPECT_EQ(frame_->commands, std::vector<int>{IDM_NEXT_RECORD});
    EXPECT_FALSE(bar_->GetButtonInfo(2).flags & kGlyphPressed);
    // A disabled command does not press.
    frame_->commands.clear();
    frame_->disabled.insert(IDM_NEXT_RECORD);
    Send(WM_LBUTTONDOWN, next);
    EXPECT_EQ(bar_->pressed, -1);
    EXPECT_TRUE(bar_->GetButtonInfo(2).flags & kGlyphDisabled);
    Send(WM_LBUTTONUP, next);
    EXPECT_TRUE(frame_->commands.empty());
    // A click on a separator leaves nothing pressed.
    Send(WM_LBUTTONDOWN, Centre(4));
    EXPECT_EQ(bar_->pressed, -1);
}

// 4445 asks the frame; unless it answers 2, 3408 follows. 4435 goes as
// 4401.
TEST_F(ButtonBarTest, ReleaseFollowUpsAndSharedCommand) {
    ASSERT_EQ(bar_->LoadGlyphBitmap(IDB_ACTION_BROWSE), 1);
    ASSERT_TRUE(bar_->AllocButtons(2));
    bar_->SetButton(0, GlyphButton{4445, 0, 0});
    bar_->SetButton(1, GlyphButton{4435, 0, 1});
    struct Case {
        int index;
        LRESULT answer;
        std::vector<int> sent;
    };
    const Case cases[] = {{0, 2, {4445}}, {0, 0, {4445, 3408}}, {1, 0, {4401}}};
    for (const Case &c : cases) {
        frame_->commands.clear();
        frame_->answer = c.answer;
        Send(WM_LBUTTONDOWN, Centre(c.index));
        Send(WM_LBUTTONUP, Centre(c.index));
        EXPECT_EQ(frame_->commands, c.sent) << c.index << " " << c.answer;
    }
}

class HoverTest : public ButtonBarTest {
  protected:
    void SetUp() override {
        ButtonBarTest::SetUp();
        // The hover state is the process's: a pointer position kept from an
        // earlier test's bar would make the first move here look like none.
        SetLastPromptPosition(POINT{-30000, -30000});
        LoadBrowse();
        SetActiveWindow(frame_->GetSafeHwnd());
        SetFocus(frame_->GetSafeHwnd());
        module_ = LoadLibraryA("ZVBUBR12.DLL");
        ASSERT_TRUE(module_);
        shown_ = reinterpret_cast<const char *(*)(HWND)>(GetProcAddress(module_, "BubbleTestShownText"));
        ASSERT_TRUE(shown_);
    }
    void TearDown() override {
        FreeLibrary(module_);
        ButtonBarTest::TearDown();
    }
    // The pointer moves to item i of the bar, as the bar's filter sees it.
    POINT MoveTo(int i) {
        POINT p = Centre(i);
        ClientToScreen(bar_->GetSafeHwnd(), &p);
        testkit::MouseMove(p.x, p.y);
        testkit::PumpUntilIdle();
        FilterPromptMessage(bar_, WM_MOUSEMOVE, p);
        return p;
    }
    std::string Bubble() { return shown_(bar_->GetSafeHwnd()); }

    testkit::VirtualClock clock_;
    HMODULE module_;
    const char *(*shown_)(HWND) = nullptr;
};

TEST_F(HoverTest, RestShowsTheBubbleAndTheNextButtonFollowsQuickly) {
    MoveTo(2);
    testkit::AdvanceAndPump(clock_, 590);
    EXPECT_EQ(Bubble(), "");
    testkit::AdvanceAndPump(clock_, 20);
    EXPECT_EQ(Bubble(), LoadTextString(IDM_NEXT_RECORD));
    EXPECT_EQ(HoverCommand(), IDM_NEXT_RECORD);
    // The next button: its prompt 50 ms after the move.
    MoveTo(3);
    testkit::AdvanceAndPump(clock_, 60);
    EXPECT_EQ(Bubble(), LoadTextString(IDM_LAST_RECORD));
    // Leaving the bar ends the bubble and the quick mode.
    POINT away{600, 250};
    ClientToScreen(frame_->GetSafeHwnd(), &away);
    testkit::MouseMove(away.x, away.y);
    testkit::PumpUntilIdle();
    testkit::AdvanceAndPump(clock_, 250);
    EXPECT_EQ(Bubble(), "");
    EXPECT_EQ(HoverPromptMode(), 0);
    EXPECT_EQ(HoverCommand(), -1);
}

TEST_F(HoverTest, ConstantMovementShowsNothing) {
    for (int step = 0; step < 10; ++step) {
        POINT p = Centre(2);
        p.x += step % 3 - 1;
        p.y += step % 2;
        ClientToScreen(bar_->GetSafeHwnd(), &p);
        testkit::MouseMove(p.x, p.y);
        testkit::PumpUntilIdle();
        FilterPromptMessage(bar_, WM_MOUSEMOVE, p);
        testkit::AdvanceAndPump(clock_, 300);
    }
    EXPECT_EQ(Bubble(), "");
    EXPECT_EQ(HoverCommand(), -1);
}

// Without the bubble module the first rest turns bubbles off for the run:
// the hover prompts go on without bubbles, and the module's return does
// not bring them back. Bubbles off is process-wide: the test runs alone.
TEST_F(ButtonBarTest, MissingBubbleModuleTurnsBubblesOffForTheRun) {
    if (testkit::RanInFreshProcess())
        return;
    LoadBrowse();
    SetActiveWindow(frame_->GetSafeHwnd());
    SetFocus(frame_->GetSafeHwnd());
    ASSERT_TRUE(std::filesystem::remove(testkit::ProgramDir() + "/zvbubr12.so"));
    ASSERT_FALSE(BubblesUnavailable());
    testkit::VirtualClock clock;
    auto restOn = [&](int item) {
        POINT p = Centre(item);
        ClientToScreen(bar_->GetSafeHwnd(), &p);
        testkit::MouseMove(p.x, p.y);
        testkit::PumpUntilIdle();
        FilterPromptMessage(bar_, WM_MOUSEMOVE, p);
        testkit::AdvanceAndPump(clock, 700);
    };
    restOn(2);
    EXPECT_EQ(HoverCommand(), IDM_NEXT_RECORD);
    EXPECT_TRUE(BubblesUnavailable());
    EXPECT_EQ(bar_->bubble, nullptr);
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    restOn(3);
    EXPECT_EQ(HoverCommand(), IDM_LAST_RECORD);
    EXPECT_TRUE(BubblesUnavailable());
    EXPECT_EQ(bar_->bubble, nullptr);
}

TEST_F(HoverTest, ComboCountsAsOutsideAndSettingOffKeepsBubblesAway) {
    // Over the named-find box: elsewhere.
    RECT slot;
    bar_->GetItemRect(9, &slot);
    POINT p{slot.left + 4, slot.top + 4};
    ClientToScreen(bar_->GetSafeHwnd(), &p);
    EXPECT_EQ(ClassifyPointer(bar_, p, nullptr), kPointerElsewhere);
    // Bubbles off by setting: the rest shows no bubble.
    ASSERT_TRUE(WriteIniInt(IDK_BUBBLE_HELP, 0));
    MoveTo(2);
    testkit::AdvanceAndPump(clock_, 700);
    EXPECT_EQ(HoverCommand(), IDM_NEXT_RECORD);
    EXPECT_EQ(Bubble(), "");
    EXPECT_EQ(bar_->bubble, nullptr);
}

} // namespace

namespace {

// The frame's action bar as the program makes it.
class ActionBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        ASSERT_TRUE(StartShellFoundation());
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ActionBarWndClass";
        RegisterClassA(&wc);
        frame_ = new RecordingFrame;
        ASSERT_TRUE(frame_->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 640, 300}));
        AppState().mainFrame = frame_->GetSafeHwnd();
    }
    void TearDown() override {
        StopActionBar();
        AppState().currentJoin = nullptr;
        AppState().mainFrame = HWND();
        DestroyWindow(frame_->GetSafeHwnd());
        testkit::PumpUntilIdle();
        StopShellFoundation();
        FreeLanguageModule();
    }
    std::string Setting() {
        char value[16] = "";
        ReadIniString(IDS_KEY_ACTION_BAR, "", value, sizeof value);
        return value;
    }
    RecordingFrame *frame_ = nullptr;
};

TEST_F(ActionBarTest, StoredSettingHidesAtStartAndToggleStoresIt) {
    ASSERT_TRUE(WriteIniString(IDS_KEY_ACTION_BAR, "0"));
    ASSERT_TRUE(StartActionBar(frame_));
    AGlyphButtBar *bar = MainActionBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsVisible());
    // Without a document the toggle does nothing.
    ToggleActionBar();
    EXPECT_FALSE(bar->IsVisible());
    AJoin join{};
    AppState().currentJoin = &join;
    bar->SendMessage(WM_COMMAND, kToggleActionBarCommand);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(Setting(), "1");
    EXPECT_TRUE(join.optionByte & 0x02);
    // The documents' area starts below the bar.
    RECT r;
    bar->GetWindowRect(&r);
    EXPECT_EQ(r.bottom - r.top, bar->CalcFixedSize().cy);
    ToggleActionBar();
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(Setting(), "0");
}

TEST_F(ActionBarTest, ContentsFollowTheViewMode) {
    ASSERT_TRUE(StartActionBar(frame_));
    AGlyphButtBar *bar = MainActionBar();
    const auto commands = [bar] {
        std::vector<int> ids;
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (!bar->IsSeparator(i))
                ids.push_back(bar->GetButtonInfo(i).command);
        return ids;
    };
    EXPECT_EQ(bar->currentLayout, IDR_ACTION_BROWSE);
    const std::vector<int> browse = commands();
    ASSERT_EQ(SetActionBarMode(bar, kModeFind), 1);
    EXPECT_EQ(commands(), (std::vector<int>{IDM_ENTER_RECORD, IDM_SHOW_ALL_RECORDS, IDM_BROWSE_MODE}));
    ASSERT_EQ(SetActionBarMode(bar, kModeFind | kModeNoMacroRecording), 1);
    EXPECT_EQ(commands(), (std::vector<int>{IDM_ENTER_RECORD, IDM_BROWSE_MODE}));
    ASSERT_EQ(SetActionBarMode(bar, kModeRecordsShown), 1);
    EXPECT_EQ(commands(), browse);
    // Without a document the named-find box shows only its first entry.
    ASSERT_NE(bar->combo, nullptr);
    char text[64] = "";
    GetWindowTextA(bar->combo->GetSafeHwnd(), text, sizeof text);
    EXPECT_EQ(std::string(text), LoadTextString(9686));
}

TEST_F(ActionBarTest, DockingMenuOnlyBetweenButtons) {
    ASSERT_TRUE(StartActionBar(frame_));
    AGlyphButtBar *bar = MainActionBar();
    RECT button, separator;
    bar->GetItemRect(0, &button);
    bar->GetItemRect(4, &separator);
    // On a button: no menu (a menu's loop would wait for an answer).
    bar->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(button.left + 3, button.top + 3));
    EXPECT_FALSE(IsCommandPromptShown());
    testkit::Respond("close the docking menu", [] { testkit::KeyPress(VK_ESCAPE); });
    bar->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(separator.left + 2, separator.top + 3));
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(std::string(CommandPromptText()), "Action Bar Docking Menu");
    ClearCommandPrompt();
}

} // namespace
