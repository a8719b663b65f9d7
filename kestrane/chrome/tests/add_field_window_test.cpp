// The add-field window: opened in design at the bottom right of the main
// frame with the current table's fields, switched by the table combo,
// hidden outside design, gone with its document's word; new-fields mode
// lists only the new fields, loses each one dropped into the view and,
// opened by the mode, closes after the last (asking first, as the mode
// began outside design).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/chrome/add_field_window.h"
#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

using namespace records_test;

std::vector<WPARAM> g_viewCodes;

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgFieldDrag) {
        g_viewCodes.push_back(wParam);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(HWND parent, DWORD style, int x, int y, int w, int h) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ViewProc;
        wc.lpszClassName = "AddFieldHost";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "AddFieldHost", "", style | WS_VISIBLE, x, y, w, h, parent, HMENU(), HINSTANCE(),
                           nullptr);
}

class AddFieldWindowTest : public chrome_test::LanguageRecordsTest {
  protected:
    void SetUp() override {
        LanguageRecordsTest::SetUp();
        g_viewCodes.clear();
        doc_ = DocumentData{};
        doc_.join = join_;
        doc_.modeWord = kModeDesign;
        AppState().currentDocumentData = &doc_;
        frame_ = MakeWindow(HWND(), WS_OVERLAPPED, 100, 60, 700, 500);
        view_ = MakeWindow(frame_, WS_CHILD, 0, 0, 300, 300);
        AppState().mainFrame = frame_;
        AppState().activeViewWindow = view_;
    }
    void TearDown() override {
        UpdateAddFieldWindow(0);
        testkit::PumpUntilIdle();
        testkit::ClearResponses();
        AppState().activeViewWindow = HWND();
        AppState().mainFrame = HWND();
        DestroyWindow(frame_);
        AppState().currentDocumentData = nullptr;
        LanguageRecordsTest::TearDown();
    }
    HWND Window() const { return doc_.fieldDragList; }
    HWND Item(int id) const { return GetDlgItem(Window(), id); }
    std::vector<FieldID> Listed() const {
        std::vector<FieldID> out;
        for (LRESULT i = 0; i < SendMessageA(Item(102), LB_GETCOUNT, 0, 0); ++i)
            out.push_back(FieldID(SendMessageA(Item(102), LB_GETITEMDATA, WPARAM(i), 0)));
        return out;
    }
    // Drags entry row of the list into the view and drops it there.
    void DropEntry(int row) {
        HWND list = Item(102);
        const int height = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, row * height + height / 2));
        POINT p{40, 40};
        ClientToScreen(view_, &p);
        ScreenToClient(list, &p);
        SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(int16_t(p.x), int16_t(p.y)));
        SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(int16_t(p.x), int16_t(p.y)));
        testkit::PumpUntilIdle();
    }

    DocumentData doc_{};
    HWND frame_{}, view_{};
};

TEST_F(AddFieldWindowTest, OpensInDesignWithTheTablesFieldsAndHidesOutsideIt) {
    UpdateAddFieldWindow(1);
    ASSERT_TRUE(Window());
    EXPECT_TRUE(IsAddFieldListVisible());
    ASSERT_TRUE(CurrentAddFieldWindow());
    EXPECT_EQ(CurrentAddFieldWindow()->templateId, IDD_ADD_FIELD);

    RECT frame{}, own{};
    GetWindowRect(frame_, &frame);
    GetWindowRect(Window(), &own);
    EXPECT_EQ(own.right, frame.right - 8 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_LT(own.bottom, frame.bottom - 10 - GetSystemMetrics(SM_CYHSCROLL) + 1);

    EXPECT_EQ(SendMessageA(Item(101), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(Listed(), (std::vector<FieldID>{kCustId, kCustName, kCustNotes}));
    SendMessageA(Item(101), CB_SETCURSEL, 1, 0);
    SendMessageA(Window(), WM_COMMAND, MAKELONG(101, CBN_SELCHANGE), LPARAM(Item(101).Value()));
    EXPECT_EQ(Listed(), (std::vector<FieldID>{kOrderId, kOrderCust, kOrderItem}));
    EXPECT_FALSE(IsWindowVisible(Item(104))) << "the normal mode hides the new-fields buttons";
    EXPECT_TRUE(IsWindowVisible(Item(103)));

    // Help sits 3 pixels below the new-field button.
    RECT ref{}, help{};
    GetWindowRect(Item(103), &ref);
    GetWindowRect(Item(11), &help);
    EXPECT_EQ(help.top, ref.bottom + 3);

    HideAddFieldList();
    EXPECT_FALSE(IsAddFieldListVisible());
    UpdateAddFieldWindow(0);
    EXPECT_FALSE(Window());

    struct Case {
        uint16_t mode;
        bool shown;
    } cases[] = {
        {kModeRecordsShown, false}, {kModeDesign, true}, {kModeListLayout, true}, {kModeDesign | kModePreview, false}};
    for (const Case &c : cases) {
        doc_.modeWord = c.mode;
        UpdateAddFieldWindow(1);
        EXPECT_TRUE(Window()) << c.mode;
        EXPECT_EQ(IsAddFieldListVisible(), c.shown) << c.mode;
        UpdateAddFieldWindow(0);
    }
}

// The message loop's walk from a control up its parents gives the window
// its keys: Tab leaves the list for the next control and back.
TEST_F(AddFieldWindowTest, TabMovesBetweenTheWindowsControls) {
    UpdateAddFieldWindow(1);
    ASSERT_TRUE(Window());
    SetActiveWindow(Window());
    SetFocus(Item(102));
    ASSERT_EQ(GetFocus(), Item(102));
    MSG tab{};
    tab.hwnd = Item(102);
    tab.message = WM_KEYDOWN;
    tab.wParam = VK_TAB;
    EXPECT_TRUE(FwWnd::WalkPreTranslateTree(HWND(), &tab));
    const HWND next = GetFocus();
    EXPECT_NE(next, Item(102));
    EXPECT_EQ(GetParent(next), Window()) << "the focus stays in the window";
    const HWND window = Window();
    ASSERT_TRUE(FwWnd::FromHandlePermanent(window));
    UpdateAddFieldWindow(0);
    EXPECT_FALSE(FwWnd::FromHandlePermanent(window)) << "the closed window leaves no bound object";
}

TEST_F(AddFieldWindowTest, TheIdleRequestOpensTheWindowAndRefreshWaitsForOne) {
    GetApplication()->ClearAddFieldListRequest();
    RefreshAddFieldList();
    EXPECT_FALSE(GetApplication()->PendingIdleRequests() & kIdleAddFieldList) << "nothing open to refresh";
    UpdateAddFieldList(1);
    EXPECT_TRUE(GetApplication()->PendingIdleRequests() & kIdleAddFieldList);
    InstallAddFieldWindow();
    for (LONG i = 0; i < 100 && GetApplication()->IdleStep(i); ++i) {
    }
    EXPECT_TRUE(IsAddFieldListVisible());
    EXPECT_FALSE(GetApplication()->PendingIdleRequests() & kIdleAddFieldList);
}

// The view command: a closed window opens at idle time; a visible one, or
// a hidden one given a non-zero obj, goes at once; a hidden one with obj 0
// waits for the idle request (which shows it in design).
TEST_F(AddFieldWindowTest, TheViewCommandOpensClosesOrRefreshesTheWindow) {
    InstallAddFieldWindow();
    struct Case {
        bool open, visible;
        LPARAM obj;
        bool openAfter, requested;
    } cases[] = {{false, false, 0, false, true},
                 {true, true, 0, false, false},
                 {true, false, 1, false, false},
                 {true, false, 0, true, true}};
    for (const Case &c : cases) {
        GetApplication()->ClearAddFieldListRequest();
        if (c.open) {
            UpdateAddFieldWindow(1);
            if (!c.visible)
                HideAddFieldList();
        }
        ASSERT_EQ(IsAddFieldListVisible(), c.visible);
        AddFieldListCommand(c.obj);
        EXPECT_EQ(bool(Window()), c.openAfter) << c.open << c.visible << c.obj;
        EXPECT_EQ(bool(GetApplication()->PendingIdleRequests() & kIdleAddFieldList), c.requested)
            << c.open << c.visible << c.obj;
        for (LONG i = 0; i < 100 && GetApplication()->IdleStep(i); ++i) {
        }
        EXPECT_EQ(IsAddFieldListVisible(), c.requested) << "the idle request shows it in design";
        UpdateAddFieldWindow(0);
    }
}

// Opened by the mode (from browse), each dropped field leaves the list;
// after the last the window asks whether to go back, and closes.
TEST_F(AddFieldWindowTest, NewFieldsLeaveTheListAndTheLastClosesTheWindow) {
    AFieldIDArray fresh;
    fresh.Add(kCustNotes);
    fresh.Add(kOrderItem);
    auto *o = new AddFieldWindow;
    doc_.fieldDragList = CreateAddFieldWindow(o, frame_, IDD_ADD_FIELD, &fresh);
    ASSERT_TRUE(Window());
    SetAddFieldWindowShown(o, 1);
    EXPECT_EQ(o->newFieldsMode, 1);
    EXPECT_EQ(Listed(), (std::vector<FieldID>{kCustNotes, kOrderItem}));
    EXPECT_TRUE(IsWindowVisible(Item(104)));
    EXPECT_FALSE(IsWindowVisible(Item(105)));
    EXPECT_FALSE(IsWindowEnabled(Item(101)));

    DropEntry(0);
    EXPECT_EQ(Listed(), std::vector<FieldID>{kOrderItem});
    ASSERT_TRUE(Window()) << "one left";
    bool asked = false;
    testkit::Respond("the question: no", [&] {
        HWND d = testkit::ActiveDialog();
        asked = d && GetParent(d) != Window();
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    DropEntry(0);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Window()) << "the last dropped closes the window the mode opened";
    EXPECT_EQ(doc_.modeWord, kModeDesign);
    EXPECT_EQ(g_viewCodes, (std::vector<WPARAM>{kFieldDragQuery, kFieldDragDrop, kFieldDragEnd, kFieldDragQuery,
                                                kFieldDragDrop, kFieldDragEnd}));
}

// Button 104 turns the fields still listed into the new fields and shows
// every field; 105 brings the new ones back; with the window open before
// the mode, ending it keeps the window.
TEST_F(AddFieldWindowTest, TheModeButtonsSwitchBetweenTheLists) {
    AFieldIDArray fresh;
    fresh.Add(kCustName);
    fresh.Add(kCustNotes);
    auto *o = new AddFieldWindow;
    doc_.fieldDragList = CreateAddFieldWindow(o, frame_, IDD_ADD_FIELD, &fresh);
    ASSERT_TRUE(Window());
    SetAddFieldWindowShown(o, 1);
    o->openedEarlier = 1;
    SendMessageA(Window(), WM_COMMAND, 104, 0);
    EXPECT_EQ(o->newFieldsMode, 0);
    EXPECT_EQ(Listed(), (std::vector<FieldID>{kCustId, kCustName, kCustNotes}));
    EXPECT_TRUE(IsWindowVisible(Item(105)));
    SendMessageA(Window(), WM_COMMAND, 105, 0);
    EXPECT_EQ(Listed(), (std::vector<FieldID>{kCustName, kCustNotes}));
    EndNewFields(o);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Window()) << "open before the mode: stays";
    EXPECT_EQ(o->newFieldsMode, 0);
    EXPECT_EQ(Listed(), (std::vector<FieldID>{kCustId, kCustName, kCustNotes}));
}

// The fields of the window's list that are selected.
std::vector<FieldID> SelectedIn(HWND list) {
    std::vector<FieldID> out;
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i)
        if (SendMessageA(list, LB_GETSEL, WPARAM(i), 0) > 0)
            out.push_back(FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)));
    return out;
}

// When the field-definition dialog ends, the fields it made new open the
// window (closed before) in new-fields mode listing only them, and lose
// their marks; a later end without new fields gives a window that was open
// before the mode every field again, with the dialog's field selected in
// its table; in the normal mode the window keeps the field selected.
TEST_F(AddFieldWindowTest, FieldsMadeNewOpenTheWindowInNewFieldsMode) {
    for (FieldID f : {kCustNotes, kOrderItem})
        JoinGetField(join_, f)->flagByte |= kFieldNewMark;
    ShowNewFields(join_, kOrderItem);
    ASSERT_TRUE(Window());
    AddFieldWindow *o = CurrentAddFieldWindow();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->newFieldsMode, 1);
    EXPECT_EQ(o->openedEarlier, 0);
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_EQ(Listed(), (std::vector<FieldID>{kCustNotes, kOrderItem}));
    for (FieldID f : {kCustNotes, kOrderItem})
        EXPECT_FALSE(JoinGetField(join_, f)->flagByte & kFieldNewMark) << f;

    o->openedEarlier = 1; // as though the window had been open before
    ShowNewFields(join_, kOrderItem);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Window());
    EXPECT_EQ(o->newFieldsMode, 0);
    EXPECT_EQ(Listed(), (std::vector<FieldID>{kOrderId, kOrderCust, kOrderItem}));
    EXPECT_EQ(SelectedIn(Item(102)), std::vector<FieldID>{kOrderItem});

    SendMessageA(Item(102), LB_SETSEL, FALSE, -1);
    SendMessageA(Item(102), LB_SETSEL, TRUE, 1);
    ShowNewFields(join_, 0);
    EXPECT_EQ(SelectedIn(Item(102)), std::vector<FieldID>{kOrderCust}) << "the selection stays";
}

} // namespace
