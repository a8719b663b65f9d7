// The icon bars over the stand-in manager: the icon set of the view, the
// bars wanted, the docked space, the button states and tool groups, clicks
// and double clicks, the definitions, the context bar and the notifications
// the program answers.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrane/chrome/drag_src_list.h"
#include "kestrane/chrome/icon_bars.h"
#include "kestrane/chrome/icon_bars_private.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/chrome/status_panes.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "outside/zvicno72/zvicno72.h"
#include "platform/kernel/module.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

using namespace zvicno72;

namespace {

typedef int32_t (*DescribeFn)(HWND, char *, int32_t);
typedef int32_t (*PressFn)(HWND, int32_t, int32_t, int32_t);

std::vector<std::string> &Messages() {
    static std::vector<std::string> messages;
    return messages;
}

class IconBarsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvicno72.so"));
        std::filesystem::copy(KST_ICON_BAR_FILES, testkit::ProgramDir(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(LoadLanguageModule());
        // The settings are opened again in this test's own program folder,
        // not read from one an earlier test left open (and removed).
        CloseSettings();
        ASSERT_TRUE(StartShellFoundation());
        Messages().clear();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            Messages().push_back(text);
            return IDOK;
        };
        frame_ = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
        ASSERT_TRUE(frame_);
        ShowWindow(frame_, SW_SHOW);
        AppState().mainFrame = frame_;
        AllowIconBarManagerAgain();
    }
    void TearDown() override {
        DestroyIconBarManager(0);
        AppState().currentDocumentData = nullptr;
        AppState().currentViewData = nullptr;
        AppState().currentJoin = nullptr;
        AppState().mainFrame = HWND();
        DestroyWindow(frame_);
        MessageHooks().messageBox = nullptr;
        for (UINT command : {IDM_NEXT_RECORD, IDM_PREVIOUS_RECORD, IDM_FIND})
            UnregisterCommand(command);
        // What the bars asked of the idle loop goes with them.
        AApplication *app = GetApplication();
        app->ClearIconStateRequest();
        app->ClearDrawingBarStateRequest();
        app->SetToolBarUpdatePending(false);
        app->ClearToolBarRestoreRequest();
        StopShellFoundation();
        FreeLanguageModule();
    }

    // Makes the record and lets the first idle refresh make the bars.
    AIconBarManager *Start() {
        EnsureIconBarManager(0);
        AIconBarManager *r = IconBarManager();
        if (!r)
            return r;
        describe_ = reinterpret_cast<DescribeFn>(GetProcAddress(r->managerModule, "IconBarTestDescribe"));
        press_ = reinterpret_cast<PressFn>(GetProcAddress(r->managerModule, "IconBarTestPress"));
        ServeIconStatesRequest();
        return r;
    }
    std::string Describe(HWND window) {
        char text[8192] = {};
        if (describe_)
            describe_(window, text, sizeof text);
        return text;
    }
    // The line of a bar ("bar <id> ...") or of a button of a bar.
    std::string Line(HWND window, const std::string &start) {
        const std::string all = Describe(window);
        size_t at = all.find(start);
        if (at == std::string::npos)
            return "";
        return all.substr(at, all.find('\n', at) - at);
    }
    std::string ButtonLine(HWND window, int32_t bar, int command) {
        return Line(window, "button " + std::to_string(bar) + " " + std::to_string(command) + " ");
    }
    // The commands posted to the frame, in order.
    std::vector<WPARAM> PostedCommands() {
        std::vector<WPARAM> commands;
        MSG msg;
        while (PeekMessageA(&msg, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            commands.push_back(msg.wParam);
        return commands;
    }

    HWND frame_;
    DescribeFn describe_ = nullptr;
    PressFn press_ = nullptr;
};

TEST_F(IconBarsTest, KindFollowsTheModeAndTheViewAndMapsToItsContext) {
    struct Case {
        uint16_t mode;
        bool view;
        uint16_t viewFlags;
        int32_t kind;
        int32_t context;
    };
    const Case cases[] = {
        {0, true, 0x1000, 2, 0},      {0x01, false, 0, 12, 7},      {0x01, true, 0x1000, 22, 3},
        {0x01, true, 0x0800, 20, 14}, {0x01, true, 0x0100, 25, 8},  {0x01, true, 0x8000, 24, 5},
        {0x01, true, 0x0040, 26, 10}, {0x01, true, 0x4020, 28, 2},  {0x01, true, 0x0020, 18, 12},
        {0x01, true, 0, 12, 7},       {0x05, true, 0x1000, 14, 6},  {0x40, true, 0, 16, 11},
        {0x02, true, 0x1000, 22, 3},  {0x02, true, 0x0800, 20, 14}, {0x02, true, 0, 10, 1},
        {0x08, true, 0, 1, 0},
    };
    ViewData view{};
    for (const Case &c : cases) {
        view.viewFlags = c.viewFlags;
        AppState().currentViewData = c.view ? &view : nullptr;
        EXPECT_EQ(ComputeIconSetKind(c.mode), c.kind) << "mode " << c.mode << " flags " << c.viewFlags;
        EXPECT_EQ(ContextNumberOfKind(c.kind), c.context) << "kind " << c.kind;
    }
    // A container's own area makes the design of a container kind 27.
    IconBarServices().selectionInContainerArea = [] { return true; };
    view.viewFlags = 0x0020;
    AppState().currentViewData = &view;
    EXPECT_EQ(ComputeIconSetKind(0x01), 27);
    EXPECT_EQ(ContextNumberOfKind(27), 13);
    IconBarServices().selectionInContainerArea = nullptr;
    for (int32_t kind = 0; kind < 40; ++kind) {
        EXPECT_NE(ContextNumberOfKind(kind), 4);
        EXPECT_NE(ContextNumberOfKind(kind), 9);
    }
}

TEST_F(IconBarsTest, FirstIdleRefreshMakesTheMainBarWithTheContextOfTheView) {
    DocumentData doc{};
    doc.modeWord = 0x02;
    AppState().currentDocumentData = &doc;
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->mainBarsWindow && r->drawingWindow && r->scriptWindow);
    EXPECT_NE(r->mainBarId, 0);
    EXPECT_EQ(r->iconSetKind, 10);
    // The table's initially latched commands.
    EXPECT_EQ(GetLatchedCommand(1), IDM_TOOL_POINTER);
    EXPECT_EQ(GetLatchedCommand(4), 0);
    const std::string bar = Line(r->mainBarsWindow, "bar " + std::to_string(r->mainBarId));
    EXPECT_NE(bar.find("\"Standard\" visible 1 dock 2"), std::string::npos) << bar;
    EXPECT_NE(Describe(r->mainBarsWindow).find("context 1\n"), std::string::npos);
    // The bar reported itself: it is listed and shown.
    ASSERT_TRUE(r->listedBars);
    EXPECT_EQ(r->listedBars->barId, r->mainBarId);
    EXPECT_EQ(IsIconBarShown(0), 1);
    // The drawing bar starts hidden.
    EXPECT_EQ(IsIconBarShown(1), 0);
}

TEST_F(IconBarsTest, BarsWantedFollowTheSettingOrTheOpenDatabaseAndAHiddenFrame) {
    struct Case {
        int setting;  // -1: not written
        int joinOpts; // -1: no database open
        bool frameVisible;
        bool shown;
    };
    const Case cases[] = {
        {-1, -1, true, true},  {0, -1, true, false}, {1, -1, true, true},
        {0, 0x80, true, true}, {1, 0, true, false},  {1, -1, false, false},
    };
    for (const Case &c : cases) {
        if (c.setting >= 0)
            WriteIniInt(590, c.setting);
        AJoin join{};
        if (c.joinOpts >= 0) {
            join.optionWord = uint16_t(c.joinOpts);
            AppState().currentJoin = &join;
        }
        ShowWindow(frame_, c.frameVisible ? SW_SHOW : SW_HIDE);
        AIconBarManager *r = Start();
        ASSERT_TRUE(r);
        const bool wanted = c.joinOpts >= 0 ? (c.joinOpts & 0x80) != 0 : c.setting != 0;
        EXPECT_EQ(IconBarsWanted(), wanted) << c.setting << " " << c.joinOpts;
        const std::string bar = Line(r->mainBarsWindow, "bar " + std::to_string(r->mainBarId));
        EXPECT_NE(bar.find(c.shown ? "visible 1" : "visible 0"), std::string::npos)
            << c.setting << " " << c.joinOpts << " " << c.frameVisible << ": " << bar;
        AppState().currentJoin = nullptr;
        DestroyIconBarManager(0);
    }
}

TEST_F(IconBarsTest, InsetsCountVisibleDockedListedBarsOnly) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    RECT bar{};
    SendMessageA(r->mainBarsWindow, kIbmBarRect, WPARAM(r->mainBarId), reinterpret_cast<LPARAM>(&bar));
    EXPECT_GT(bar.bottom, bar.top);
    RECT rect{0, 0, 640, 400};
    GetIconBarInsets(&rect);
    EXPECT_EQ(rect.top, bar.bottom);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 400);
    // Floating: no room taken.
    SendMessageA(r->mainBarsWindow, kIbmSetDocking, WPARAM(r->mainBarId), kDockFloating);
    rect = RECT{0, 0, 640, 400};
    GetIconBarInsets(&rect);
    EXPECT_EQ(rect.top, 0);
    // Docked at the left: the left side moves.
    SendMessageA(r->mainBarsWindow, kIbmSetDocking, WPARAM(r->mainBarId), kDockLeft);
    SendMessageA(r->mainBarsWindow, kIbmBarRect, WPARAM(r->mainBarId), reinterpret_cast<LPARAM>(&bar));
    rect = RECT{0, 0, 640, 400};
    GetIconBarInsets(&rect);
    EXPECT_EQ(rect.left, bar.right);
    EXPECT_EQ(rect.top, 0);
    // A node that says hidden is skipped even while the manager shows it.
    r->listedBars->visible = 0;
    rect = RECT{0, 0, 640, 400};
    GetIconBarInsets(&rect);
    EXPECT_EQ(rect.left, 0);
}

TEST_F(IconBarsTest, ButtonStatesFollowTheCommandsAndTheModeGroups) {
    RegisterCommand(IDM_NEXT_RECORD, CommandEntry{[](UINT, LPARAM) {}, [](UINT) { return false; }, nullptr});
    RegisterCommand(IDM_PREVIOUS_RECORD, CommandEntry{[](UINT, LPARAM) {}, nullptr, nullptr});
    DocumentData doc{};
    doc.modeWord = 0x04; // find
    AppState().currentDocumentData = &doc;
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->iconSetKind, 14);
    EXPECT_EQ(GetLatchedCommand(4), IDM_FIND);
    EXPECT_EQ(GetLatchedCommand(3), IDM_BROWSE_MODE);
    const int32_t id = r->mainBarId;
    EXPECT_NE(ButtonLine(r->mainBarsWindow, id, IDM_NEXT_RECORD).find("enabled 0"), std::string::npos)
        << Describe(r->mainBarsWindow);
    EXPECT_NE(ButtonLine(r->mainBarsWindow, id, IDM_PREVIOUS_RECORD).find("enabled 1"), std::string::npos);
    EXPECT_NE(ButtonLine(r->mainBarsWindow, id, IDM_FIND).find("pressed 1"), std::string::npos);
    // A command that becomes available is enabled at the next refresh.
    RegisterCommand(IDM_NEXT_RECORD, CommandEntry{[](UINT, LPARAM) {}, nullptr, nullptr});
    UpdateIconBarButtonStates();
    EXPECT_NE(ButtonLine(r->mainBarsWindow, id, IDM_NEXT_RECORD).find("enabled 1"), std::string::npos);
    // Other kinds clear group 4.
    for (uint16_t mode : {uint16_t(0), uint16_t(0x02), uint16_t(0x01)}) {
        doc.modeWord = mode;
        SelectIconSet(mode);
        SetLatchedCommand(4, IDM_FIND);
        ServeIconStatesRequest();
        EXPECT_EQ(GetLatchedCommand(4), 0) << "mode " << mode;
        EXPECT_NE(ButtonLine(r->mainBarsWindow, id, IDM_FIND).find("pressed 0"), std::string::npos);
    }
    EXPECT_EQ(GetLatchedCommand(3), IDM_DESIGN_MODE);
}

TEST_F(IconBarsTest, ClicksPostTheirCommandsAndToggleRowsReleaseTheirGroup) {
    for (UINT command : {IDM_NEXT_RECORD, IDM_FIND})
        RegisterCommand(command, CommandEntry{[](UINT, LPARAM) {}, nullptr, nullptr});
    AIconBarManager *r = Start();
    ASSERT_TRUE(r && press_);
    PostedCommands();
    ASSERT_EQ(press_(r->mainBarsWindow, r->mainBarId, IDM_NEXT_RECORD, 1), 1);
    EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{WPARAM(IDM_NEXT_RECORD) | 0xFFFF0000u});
    // The find tool is a toggle: the first press latches it, the second
    // releases the group; both post the command.
    ASSERT_EQ(press_(r->mainBarsWindow, r->mainBarId, IDM_FIND, 1), 1);
    EXPECT_EQ(GetLatchedCommand(4), IDM_FIND);
    ASSERT_EQ(press_(r->mainBarsWindow, r->mainBarId, IDM_FIND, 1), 1);
    EXPECT_EQ(GetLatchedCommand(4), 0);
    EXPECT_EQ(PostedCommands().size(), 2u);
    // A button that is not on the bar is not pressed.
    EXPECT_EQ(press_(r->mainBarsWindow, r->mainBarId, IDM_TOOL_ELLIPSE, 1), 0);
}

// A row of the button table naming a tool group the program does not know
// takes no part in latching (nothing is written beyond the groups), while
// its press still posts the command; the states refresh passes it by.
TEST_F(IconBarsTest, ARowOfAnUnknownToolGroupIsSkipped) {
    RegisterCommand(IDM_FIND, CommandEntry{[](UINT, LPARAM) {}, nullptr, nullptr});
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    uint8_t *row = LookupButtonRow(IDM_FIND);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(iconbars::RowGroup(row), 4);
    std::vector<uint32_t> before(r->latched, r->latched + kToolGroupCount);
    for (uint16_t group : {uint16_t(kToolGroupCount), uint16_t(0xFFFF)}) {
        SCOPED_TRACE(group);
        row[24] = uint8_t(group & 0xFF);
        row[25] = uint8_t(group >> 8);
        PostedCommands();
        OnBarButtonClick(IDM_FIND, 0xFFFF);
        OnBarButtonDoubleClick(IDM_FIND, 0xFFFF);
        EXPECT_EQ(SetLatchedCommand(group, IDM_FIND), 0);
        EXPECT_EQ(GetLatchedCommand(group), 0);
        ServeIconStatesRequest();
        EXPECT_EQ(std::vector<uint32_t>(r->latched, r->latched + kToolGroupCount), before);
        EXPECT_FALSE(PostedCommands().empty());
    }
}

TEST_F(IconBarsTest, DoubleClickOnALatchedToolLocksItFirstAndPostsTheSecondTime) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    ShowDrawingBar();
    ASSERT_EQ(IsIconBarShown(1), 1);
    PostedCommands();
    SelectToolButton(IDM_TOOL_RECTANGLE, 0);
    EXPECT_EQ(GetLatchedCommand(1), IDM_TOOL_RECTANGLE);
    EXPECT_TRUE(PostedCommands().empty());
    OnBarButtonDoubleClick(IDM_TOOL_RECTANGLE, 0xFFFF);
    EXPECT_TRUE(PostedCommands().empty());
    UpdateDrawingBarStates(0);
    // The locked tool shows under id + 30, pressed.
    EXPECT_NE(ButtonLine(r->drawingWindow, r->drawingBarId, IDM_TOOL_RECTANGLE + 30).find("pressed 1"),
              std::string::npos)
        << Describe(r->drawingWindow);
    OnBarButtonDoubleClick(IDM_TOOL_RECTANGLE + 30, 0xFFFF);
    EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{WPARAM(IDM_TOOL_RECTANGLE) | 0xFFFF0000u});
    // Another tool takes the group and the lock goes.
    OnBarButtonClick(IDM_TOOL_ELLIPSE, 0xFFFF);
    EXPECT_EQ(GetLatchedCommand(1), IDM_TOOL_ELLIPSE);
    UpdateDrawingBarStates(0);
    EXPECT_NE(ButtonLine(r->drawingWindow, r->drawingBarId, IDM_TOOL_RECTANGLE).find("pressed 0"), std::string::npos);
    EXPECT_NE(ButtonLine(r->drawingWindow, r->drawingBarId, IDM_TOOL_ELLIPSE).find("pressed 1"), std::string::npos);
    // A double click on a tool that is not latched does nothing.
    PostedCommands();
    OnBarButtonDoubleClick(IDM_TOOL_LINE, 0xFFFF);
    EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(IconBarsTest, ToggleShowsOrHidesTheListedBarsAndNeverCountsTheContextBar) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    ASSERT_EQ(IsIconBarShown(0), 1);
    EXPECT_EQ(ToggleIconBars(nullptr), 1);
    EXPECT_EQ(IsIconBarShown(0), 0);
    EXPECT_NE(Line(r->mainBarsWindow, "bar " + std::to_string(r->mainBarId)).find("visible 0"), std::string::npos);
    EXPECT_EQ(ToggleIconBars(nullptr), 1);
    EXPECT_EQ(IsIconBarShown(0), 1);
    // The context bar: shown alone, the bars count as hidden.
    const int32_t context = CreateContextBar();
    ASSERT_GT(context, 1);
    EXPECT_EQ(FindContextBar(), context);
    EXPECT_EQ(IsContextBarShown(), 1);
    SendMessageA(r->mainBarsWindow, kIbmHideBar, WPARAM(r->mainBarId), 0);
    EXPECT_EQ(IsIconBarShown(0), 0);
    // A named definition is shown in the main bar; an unknown name changes
    // nothing.
    EXPECT_EQ(ToggleIconBars("records"), 1);
    EXPECT_NE(Line(r->mainBarsWindow, "bar " + std::to_string(r->mainBarId)).find("\"Records\" visible 1"),
              std::string::npos);
    EXPECT_EQ(ToggleIconBars("no such bar"), 0);
    EXPECT_NE(Line(r->mainBarsWindow, "bar " + std::to_string(r->mainBarId)).find("\"Records\""), std::string::npos);
}

TEST_F(IconBarsTest, NameListGivesEveryDefinitionAndTheOneShown) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    IconBarNameList *list = GetIconBarNameList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count, 3);
    EXPECT_STREQ(list->names[0], "Standard");
    EXPECT_STREQ(list->names[2], "Context");
    EXPECT_EQ(list->current, 0);
    std::free(list);
    NextMainBarDefinition(0);
    list = GetIconBarNameList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->current, 1);
    std::free(list);
    SendMessageA(r->mainBarsWindow, kIbmHideBar, WPARAM(r->mainBarId), 0);
    list = GetIconBarNameList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->current, -1);
    std::free(list);
}

TEST_F(IconBarsTest, StatusPaneListsTheBarsAndChoosesOne) {
    const StatusPaneAnswers saved = StatusPanes();
    InstallStatusPanes();
    DocumentData doc{};
    ViewData view{};
    AppState().currentDocumentData = &doc;
    AppState().currentViewData = &view;
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    constexpr int kIconBarsPane = 14;
    auto items = [&](int32_t *current) {
        std::vector<std::string> texts;
        const int n = StatusPanes().listInfo(kIconBarsPane, current);
        for (int i = 0; i < n; ++i) {
            char text[64] = {};
            StatusPanes().itemText(kIconBarsPane, i, text, sizeof text);
            texts.push_back(text);
        }
        return texts;
    };
    int32_t current = -2;
    EXPECT_EQ(items(&current), (std::vector<std::string>{"Standard", "Records", "Context", "Hide Icon Bars"}));
    EXPECT_EQ(current, 0);
    // A name shows that definition; the last item switches the bars off.
    StatusPanes().chosen(kIconBarsPane, 1, "Records");
    EXPECT_NE(Line(r->mainBarsWindow, "bar " + std::to_string(r->mainBarId)).find("\"Records\" visible 1"),
              std::string::npos);
    StatusPanes().chosen(kIconBarsPane, 3, "Hide Icon Bars");
    EXPECT_EQ(IsIconBarShown(0), 0);
    EXPECT_EQ(items(&current).back(), "Show Icon Bars");
    EXPECT_EQ(current, -1);
    StatusPanes() = saved;
}

TEST_F(IconBarsTest, ContextTableHasThirteenNamesWithoutFourAndNine) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    int32_t count = 0;
    EXPECT_EQ(
        MainBarNotify(frame_, r->mainBarsWindow, 0, kNotifyContextCount, reinterpret_cast<intptr_t>(&count), nullptr),
        1);
    EXPECT_EQ(count, 13);
    const ContextName *table = nullptr;
    EXPECT_EQ(MainBarNotify(frame_, r->mainBarsWindow, 0, kNotifyContextNames, 0, &table), 1);
    ASSERT_TRUE(table);
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(table[i].number);
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14}));
    EXPECT_STREQ(table[0].name, "Standard");
}

// The drawing bar the user keeps shown (the frame's property 1) shows with
// the design kinds 12, 18, 25, 26 and 27 and stays between them; another
// kind hides it and notes -1, so that it comes back (shown: 1 again) with
// the next design kind. Closed by the user (0), no kind brings it.
TEST_F(IconBarsTest, TheDrawingBarComesAndGoesWithTheDesignKinds) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    iconbars::SetDrawingBarProperty(1);
    ViewData view{};
    AppState().currentViewData = &view;
    AApplication *app = GetApplication();
    struct Step {
        uint16_t mode, viewFlags;
        int32_t kind;
        bool shown;
        int32_t property;
    } const steps[] = {
        {0x01, 0, 12, true, 1},        {0x01, 0x0020, 18, true, 1}, {0x01, 0x0100, 25, true, 1},
        {0x01, 0x0040, 26, true, 1},   {0x02, 0, 10, false, -1},    {0x01, 0, 12, true, 1},
        {0x05, 0x1000, 14, false, -1}, {0x01, 0x0020, 18, true, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.kind);
        view.viewFlags = s.viewFlags;
        ASSERT_EQ(ComputeIconSetKind(s.mode), s.kind);
        SelectIconSet(s.mode);
        if (app->PendingIdleRequests() & kIdleShowDrawingBar)
            ShowDrawingBar();
        EXPECT_EQ(IsIconBarShown(1), s.shown ? 1 : 0);
        EXPECT_EQ(iconbars::DrawingBarProperty(), s.property);
    }
    // Closed by the user: design brings nothing.
    SelectIconSet(0x02);
    iconbars::SetDrawingBarProperty(0);
    view.viewFlags = 0;
    SelectIconSet(0x01);
    EXPECT_EQ(app->PendingIdleRequests() & kIdleShowDrawingBar, 0u);
    EXPECT_EQ(IsIconBarShown(1), 0);
}

TEST_F(IconBarsTest, DrawingBarFloatsWhereTheSettingSaysWhenItIsSound) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    RECT frame{};
    GetWindowRect(frame_, &frame);
    SIZE button{};
    SendMessageA(r->mainBarsWindow, kIbmFirstButton, 0, 0);
    SendMessageA(r->mainBarsWindow, kIbmNextButton, 0, 0);
    SendMessageA(r->mainBarsWindow, kIbmButtonSize, 0, reinterpret_cast<LPARAM>(&button));
    ASSERT_GT(button.cx, 0);
    struct Case {
        const char *saved;
        int left, top; // relative to the frame
    };
    const Case cases[] = {
        {"10,20,100,200", 10, 20}, {"100,20,10,200", 0, 0}, {"10,20,100", 0, 0},
        {"-5,20,100,200", 0, 0},   {"a,b,c,d", 0, 0},       {"", 0, 0},
    };
    for (const Case &c : cases) {
        WriteSettingStringById(376, 841, c.saved);
        RECT place{};
        EXPECT_EQ(DrawingBarNotify(frame_, r->drawingWindow, 0, kNotifyFloatPlace, reinterpret_cast<intptr_t>(&place),
                                   nullptr),
                  1);
        EXPECT_EQ(place.left, frame.left + c.left) << c.saved;
        EXPECT_EQ(place.top, frame.top + c.top) << c.saved;
        EXPECT_EQ(place.right - place.left, 3 * button.cx) << c.saved;
        EXPECT_EQ(place.bottom - place.top, 7 * button.cy) << c.saved;
    }
}

TEST_F(IconBarsTest, ReloadingIconsGivesAFloatingBarOneMoreColumnAndRow) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    const WPARAM id = WPARAM(r->mainBarId);
    SIZE button{};
    SendMessageA(r->mainBarsWindow, kIbmFirstButton, 0, 0);
    SendMessageA(r->mainBarsWindow, kIbmNextButton, 0, 0);
    SendMessageA(r->mainBarsWindow, kIbmButtonSize, 0, reinterpret_cast<LPARAM>(&button));
    SendMessageA(r->mainBarsWindow, kIbmSetDocking, id, kDockFloating);
    RECT size{0, 0, 4 * button.cx + 5, 2 * button.cy + 3}; // 4 x 2 buttons
    SendMessageA(r->mainBarsWindow, kIbmSetFloatRect, id, reinterpret_cast<LPARAM>(&size));
    MainBarNotify(frame_, r->mainBarsWindow, 0, kNotifyReloadIcons, 3, nullptr);
    RECT after{};
    SendMessageA(r->mainBarsWindow, kIbmBarRect, id, reinterpret_cast<LPARAM>(&after));
    EXPECT_EQ(after.right - after.left, 5 * button.cx);
    EXPECT_EQ(after.bottom - after.top, 3 * button.cy);
    EXPECT_EQ(r->iconType, 3);
    // A docked bar keeps its size.
    SendMessageA(r->mainBarsWindow, kIbmSetDocking, id, kDockTop);
    RECT docked{};
    SendMessageA(r->mainBarsWindow, kIbmBarRect, id, reinterpret_cast<LPARAM>(&docked));
    MainBarNotify(frame_, r->mainBarsWindow, 0, kNotifyReloadIcons, 2, nullptr);
    SendMessageA(r->mainBarsWindow, kIbmBarRect, id, reinterpret_cast<LPARAM>(&after));
    EXPECT_EQ(after.bottom - after.top, docked.bottom - docked.top);
}

// Each icon type has its library in the program's folder: type 2 the small
// icons, type 3 the shaded ones (the same cells, in other colours); a
// missing library is asked for once more by its fallback name.
TEST_F(IconBarsTest, EachIconTypeLoadsItsOwnLibrary) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    static std::vector<std::pair<std::string, LRESULT>> asked;
    static WNDPROC original;
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(r->mainBarsWindow, GWLP_WNDPROC));
    SetWindowLongPtrA(r->mainBarsWindow, GWLP_WNDPROC, LONG_PTR(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                          const LRESULT answer = CallWindowProcA(original, w, m, wp, lp);
                          if (m == kIbmLoadIcons) {
                              const std::string path = reinterpret_cast<const char *>(lp);
                              asked.emplace_back(path.substr(path.find_last_of("/\\") + 1), answer);
                          }
                          return answer;
                      }));
    struct Case {
        int type;
        bool copied;
        std::vector<std::pair<std::string, LRESULT>> asked;
    };
    const Case cases[] = {
        {3, false, {{"KSPIC8EN.DLL", 0}, {"kspicn8.dll", 0}}},
        {2, true, {{"KSPICVEN.DLL", 1}}},
        {3, true, {{"KSPIC8EN.DLL", 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        if (c.copied) {
            ASSERT_TRUE(testkit::CopyFromBuild("kspicven.res"));
            ASSERT_TRUE(testkit::CopyFromBuild("kspic8en.res"));
        }
        asked.clear();
        EXPECT_EQ(LoadIconLibrary(c.type, 1), 1);
        EXPECT_EQ(r->iconType, c.type);
        EXPECT_EQ(asked, c.asked);
    }
    SetWindowLongPtrA(r->mainBarsWindow, GWLP_WNDPROC, LONG_PTR(original));
    // Both strips hold 31 cells of 16 x 15 (16 for the main and drawing
    // bars, 15 for the script editor's); their faces differ.
    COLORREF face[2] = {};
    int i = 0;
    for (const char *name : {"KSPICVEN.DLL", "KSPIC8EN.DLL"}) {
        HMODULE library = LoadLibraryA((testkit::ProgramDir() + "/" + name).c_str());
        ASSERT_TRUE(library) << name;
        HBITMAP strip = LoadBitmapA(HINSTANCE::FromValue(library.Value()), MAKEINTRESOURCEA(1));
        ASSERT_TRUE(strip) << name;
        BITMAP info{};
        GetObjectA(strip, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 31 * 16) << name;
        EXPECT_EQ(info.bmHeight, 15) << name;
        HDC dc = CreateCompatibleDC(HDC());
        HGDIOBJ old = SelectObject(dc, strip);
        face[i++] = GetPixel(dc, 0, 0) & 0xFFFFFF;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(strip);
        FreeLibrary(library);
    }
    EXPECT_NE(face[0], face[1]);
}

TEST_F(IconBarsTest, ABarFolderLongerThanAPathIsRefusedNeverCut) {
    WriteRegistryString(IDS_SECTION_LANGUAGE, LanguageCode(),
                        (testkit::ProgramDir() + "/" + std::string(250, 'x')).c_str());
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    // No button table reached the manager; the message once.
    EXPECT_EQ(SendMessageA(r->mainBarsWindow, kIbmFirstButton, 0, 0), 1);
    EXPECT_EQ(SendMessageA(r->mainBarsWindow, kIbmNextButton, 0, 0), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("too long"), std::string::npos);
    char buffer[260];
    EXPECT_EQ(BuildBarFileDirectory(r->mainBarsWindow, 0, buffer), 0);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(IconBarsTest, ModalDialogsDisableTheBarsAndGiveThePreviousState) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    EXPECT_EQ(EnableIconBars(0, 0), 1);
    EXPECT_NE(Line(r->mainBarsWindow, "bar " + std::to_string(r->mainBarId)).find("enabled 0"), std::string::npos);
    EXPECT_EQ(EnableIconBars(0, 1), 0);
    EXPECT_NE(Line(r->mainBarsWindow, "bar " + std::to_string(r->mainBarId)).find("enabled 1"), std::string::npos);
    // No drawing bar yet.
    EXPECT_EQ(EnableIconBars(1, 0), 0);
}

// While a dialog has the bars disabled their buttons show their icons
// greyed, never the icons' numbers in their place.
TEST_F(IconBarsTest, DisabledButtonsShowTheirIconsGreyedNotNumbers) {
    ASSERT_TRUE(testkit::CopyFromBuild("kspicven.res"));
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    ASSERT_EQ(LoadIconLibrary(2, 1), 1);
    const auto numbers = [](const std::vector<std::string> &texts) {
        return std::count_if(texts.begin(), texts.end(), [](const std::string &t) {
            return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
        });
    };
    for (const int enabled : {1, 0}) {
        SCOPED_TRACE(enabled);
        EnableIconBars(0, enabled);
        testkit::DcJournal journal;
        RedrawWindow(frame_, nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_EQ(numbers(journal.Texts()), 0) << ::testing::PrintToString(journal.Texts());
        // The icons are drawn: as copies of their cells, or greyed pixel by
        // pixel.
        EXPECT_GT(journal.Count(KstJournalKind::BitBlt) + journal.Count(KstJournalKind::SetPixel), 0u);
    }
    EnableIconBars(0, 1);
}

TEST_F(IconBarsTest, WithoutTheManagerModuleThereIsNoRecordAndNoSecondTry) {
    std::filesystem::remove(testkit::ProgramDir() + "/zvicno72.so");
    EnsureIconBarManager(0);
    EXPECT_FALSE(IconBarManager());
    ASSERT_TRUE(testkit::CopyFromBuild("zvicno72.so"));
    EnsureIconBarManager(0);
    EXPECT_FALSE(IconBarManager());
    EXPECT_EQ(ToggleIconBars(nullptr), 0);
    EXPECT_EQ(GetLatchedCommand(1), IDM_TOOL_POINTER);
    RECT rect{0, 0, 10, 10};
    GetIconBarInsets(&rect);
    EXPECT_EQ(rect.top, 0);
}

// The main bars' window and its direct children take no field drops;
// deeper windows, the frame and no window do.
TEST_F(IconBarsTest, TheMainBarsAndTheirChildrenTakeNoDrops) {
    AIconBarManager *r = Start();
    ASSERT_TRUE(r);
    HWND bar = GetMainBarWindow();
    ASSERT_TRUE(bar);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, bar, HMENU(), HINSTANCE(), nullptr);
    HWND grandchild = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, child, HMENU(), HINSTANCE(), nullptr);
    struct Case {
        const char *name;
        HWND window;
        bool noDrop;
    };
    const Case cases[] = {{"the bars", bar, true},
                          {"a child", child, true},
                          {"a grandchild", grandchild, false},
                          {"the frame", GetParent(bar), false},
                          {"none", HWND(), false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsNoDropWindow(c.window), c.noDrop) << c.name;
    DestroyWindow(child);
}

} // namespace
