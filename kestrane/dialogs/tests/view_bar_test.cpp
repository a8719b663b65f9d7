// The view bar in the running program: one tab per listed view, the bar's
// height with the view tabs off, a click that switches views, a dropped tab
// that moves its view to the end, and renames (a clash is refused).
#include <algorithm>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/dialogs/tests/two_view_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

using namespace winmgr_test;

namespace {

std::string &TypedName() {
    static std::string name;
    return name;
}

class ViewBarTest : public dialogs_test::TwoViewDocumentTest {
  protected:
    void SetUp() override {
        TwoViewDocumentTest::SetUp();
        bar_ = GetDlgItem(frame_, kViewBarId);
        ASSERT_TRUE(bar_);
        box_ = GetDlgItem(bar_, kViewTabBoxId);
        ASSERT_TRUE(box_);
        // The refill finds the bar hidden and has the frame laid out again.
        Refresh();
        testkit::PumpUntilIdle();
        saved_ = ViewBarServices();
        ViewBarServices().editText = [](HWND, const RECT &, char *text, int size, const LOGFONTA *) {
            std::snprintf(text, size_t(size), "%s", TypedName().c_str());
            return true;
        };
    }
    void TearDown() override {
        ViewBarServices() = saved_;
        ProgramTest::TearDown();
    }
    DocumentData *Doc() {
        ActivateDocumentWindow(view_);
        return ::Doc();
    }
    AJoin *Join() { return Doc()->join; }
    std::vector<std::string> Tabs() {
        std::vector<std::string> tabs;
        const LRESULT n = SendMessageA(box_, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[100] = {};
            SendMessageA(box_, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            tabs.push_back(text);
        }
        return tabs;
    }
    std::string CurrentName() {
        ActivateDocumentWindow(view_);
        return ::View() ? ::View()->name : "";
    }
    void Refresh() {
        ActivateDocumentWindow(view_);
        RefreshViewTabList();
    }
    // The second view shown through its tab, then taken from the user under
    // the name given.
    void ShowTheSecondViewThenRestrictIt(const char *name) {
        SendMessageA(box_, LB_SETCURSEL, 1, 0);
        SendMessageA(bar_, WM_COMMAND, MAKEWPARAM(kViewTabBoxId, kTabSelected), LPARAM(box_.Value()));
        testkit::PumpUntilIdle();
        ASSERT_EQ(CurrentName(), "Second");
        restricted_ = JoinPrivilegeSet(Join(), true);
        ASSERT_NE(restricted_, nullptr);
        restricted_->user = new PrivilegeEntry;
        restricted_->user->restrictedViews = {name};
    }
    void LiftTheRestriction() {
        delete restricted_->user;
        restricted_->user = nullptr;
    }

    HWND bar_, box_;
    ViewBarHooks saved_{};
    PrivilegeSet *restricted_ = nullptr;
};

TEST_F(ViewBarTest, ListsTheShownViewsAndGoesWithTheViewTabs) {
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Form 1", "Second"}));
    EXPECT_EQ(SendMessageA(box_, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(GetWindowLongA(bar_, GWL_STYLE) & WS_VISIBLE);
    ActivateDocumentWindow(view_);
    EXPECT_GT(GetViewTabListExtent(), 0);
    // A hidden view never shows.
    HGLOBAL second = HGLOBAL::FromValue(uint32_t(JoinGetView(Join(), 2)));
    static_cast<ViewData *>(GlobalLock(second))->viewFlags |= kViewHiddenFlag;
    GlobalUnlock(second);
    Refresh();
    EXPECT_EQ(Tabs(), std::vector<std::string>{"Form 1"});
    static_cast<ViewData *>(GlobalLock(second))->viewFlags &= uint16_t(~kViewHiddenFlag);
    GlobalUnlock(second);
    // View tabs off: no height, the bar hidden.
    Join()->optionWord |= 0x100;
    ActivateDocumentWindow(view_);
    EXPECT_EQ(GetViewTabListExtent(), 0);
    ShowOrHideViewBar();
    EXPECT_FALSE(GetWindowLongA(bar_, GWL_STYLE) & WS_VISIBLE);
    Join()->optionWord &= uint16_t(~0x100);
    ActivateDocumentWindow(view_);
    ShowOrHideViewBar();
    EXPECT_TRUE(GetWindowLongA(bar_, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(ViewBarTest, AClickSwitchesAndADropMovesTheViewToTheEnd) {
    SendMessageA(box_, LB_SETCURSEL, 1, 0);
    SendMessageA(bar_, WM_COMMAND, MAKEWPARAM(kViewTabBoxId, kTabSelected), LPARAM(box_.Value()));
    testkit::PumpUntilIdle();
    EXPECT_EQ(CurrentName(), "Second");
    // The first view dragged beyond the last tab goes to the end.
    SendMessageA(box_, LB_SETCURSEL, 0, 0);
    RECT last{}, client{};
    SendMessageA(box_, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
    GetClientRect(box_, &client);
    ASSERT_LT(last.right + 5, client.right);
    SendMessageA(bar_, WM_COMMAND, MAKEWPARAM(kViewTabBoxId, kTabDroppedCode), MAKELPARAM(last.right + 5, 0));
    ActivateDocumentWindow(view_);
    HGLOBAL first = HGLOBAL::FromValue(uint32_t(JoinGetView(Join(), 1)));
    EXPECT_STREQ(static_cast<ViewData *>(GlobalLock(first))->name, "Second");
    GlobalUnlock(first);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Second", "Form 1"}));
    EXPECT_EQ(Join()->changed, 1);
    // A tab dropped on itself changes nothing.
    SendMessageA(box_, LB_SETCURSEL, 0, 0);
    RECT self{};
    SendMessageA(box_, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&self));
    SendMessageA(bar_, WM_COMMAND, MAKEWPARAM(kViewTabBoxId, kTabDroppedCode), MAKELPARAM(self.left + 2, 0));
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Second", "Form 1"}));
}

// The current view, once the user may no longer see it, gives way to the
// first listed view at the next refill; it keeps no tab.
TEST_F(ViewBarTest, ARestrictedCurrentViewGivesWayToTheFirstListed) {
    ASSERT_NO_FATAL_FAILURE(ShowTheSecondViewThenRestrictIt("SECOND")); // names compare without case
    Refresh();
    testkit::PumpUntilIdle();
    EXPECT_EQ(CurrentName(), "Form 1");
    EXPECT_EQ(Tabs(), std::vector<std::string>{"Form 1"});
    EXPECT_EQ(SendMessageA(box_, LB_GETCURSEL, 0, 0), 0);
    LiftTheRestriction();
    Refresh();
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Form 1", "Second"}));
    EXPECT_EQ(CurrentName(), "Form 1");
}

// A refused switch away from a restricted current view leaves the tab box
// painting again: the refill turns its redraw back on whatever the switch
// answers.
TEST_F(ViewBarTest, ARefusedSwitchLeavesTheTabBoxRedrawing) {
    ASSERT_NO_FATAL_FAILURE(ShowTheSecondViewThenRestrictIt("Second"));
    const ViewServiceHooks kept = ViewServices();
    ViewServices().prepareViewSwitch = [](int, int, int) { return 0; };
    Refresh();
    ViewServices() = kept;
    EXPECT_EQ(CurrentName(), "Second");
    EXPECT_EQ(SendMessageA(box_, kTabGetStyle, 0, 0) & kTabNoRedraw, 0);
    LiftTheRestriction();
    Refresh();
}

// A refill keeps the row scrolled as it was (the first tab shown and the
// pixels of it scrolled out) while the selected tab stays in sight; it
// would otherwise scroll only as far as the selected tab needs.
TEST_F(ViewBarTest, ARefillKeepsTheRowWhereItWasScrolled) {
    ActivateDocumentWindow(view_);
    ASSERT_TRUE(CreateViewData(Join(), kViewKindForm, nullptr));
    Refresh();
    ASSERT_EQ(Tabs().size(), 3u);
    SendMessageA(box_, LB_SETCURSEL, 1, 0);
    SendMessageA(bar_, WM_COMMAND, MAKEWPARAM(kViewTabBoxId, kTabSelected), LPARAM(box_.Value()));
    testkit::PumpUntilIdle();
    ASSERT_EQ(CurrentName(), "Second");
    SendMessageA(box_, kTabScroll, WPARAM(-10000), 0);
    const auto width = [this](int i) {
        RECT r{};
        SendMessageA(box_, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
        return int(r.right - r.left);
    };
    const int w0 = width(0), w1 = width(1), margin = w0 / 2;
    ASSERT_GT(margin, 4);
    // Room for the selected tab and half the first one.
    const bool arrows = SendMessageA(box_, kTabGetStyle, 0, 0) & (kTabAlwaysArrows | kTabArrowsWhenWide);
    RECT at{};
    GetWindowRect(box_, &at);
    MapWindowPoints(HWND(), bar_, reinterpret_cast<POINT *>(&at), 2);
    MoveWindow(box_, at.left, at.top, w1 + margin + (arrows ? GetSystemMetrics(SM_CXVSCROLL) : 0), at.bottom - at.top,
               TRUE);
    SendMessageA(box_, kTabScroll, WPARAM(w0 - margin / 2), 0);
    const LRESULT top = SendMessageA(box_, LB_GETTOPINDEX, 0, 0);
    const LRESULT offset = SendMessageA(box_, kTabGetScrollOffset, 0, 0);
    ASSERT_GT(offset, 0);
    Refresh();
    EXPECT_EQ(SendMessageA(box_, LB_GETTOPINDEX, 0, 0), top);
    EXPECT_EQ(SendMessageA(box_, kTabGetScrollOffset, 0, 0), offset);
    EXPECT_EQ(SendMessageA(box_, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ViewBarTest, RenamingToAnotherViewsNameIsRefused) {
    struct Case {
        const char *typed;
        int result;
        const char *second; // the second view's name afterwards
        bool message;
    };
    const Case cases[] = {
        {"form 1", 0, "Second", true},  // another view's name, in any case
        {"   ", 0, "Second", false},    // nothing but blanks
        {"Second", 1, "Second", false}, // its own name
        {"  Orders  ", 1, "Orders", false},
    };
    for (const Case &c : cases) {
        Boxes().clear();
        TypedName() = c.typed;
        ActivateDocumentWindow(view_);
        EXPECT_EQ(RenameViewTab(box_, 1), c.result) << c.typed;
        ActivateDocumentWindow(view_);
        HGLOBAL second = HGLOBAL::FromValue(uint32_t(JoinGetView(Join(), 2)));
        EXPECT_STREQ(static_cast<ViewData *>(GlobalLock(second))->name, c.second) << c.typed;
        GlobalUnlock(second);
        EXPECT_EQ(!Boxes().empty(), c.message) << c.typed;
        if (c.message) {
            EXPECT_NE(Boxes()[0].find("form 1"), std::string::npos) << Boxes()[0];
        }
    }
    Refresh();
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Form 1", "Orders"}));
}

// The name is typed over the tab, inside its edges: half an edge piece
// (bitmap 27743) in from the left, 6 pixels down, a whole piece in from the
// right; the first tab's box 3 pixels further right.
TEST_F(ViewBarTest, RenamingEditsInsideTheTabsEdges) {
    static RECT edited;
    ViewBarServices().editText = [](HWND, const RECT &r, char *, int, const LOGFONTA *) {
        edited = r;
        return false;
    };
    HBITMAP piece = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(27743));
    ASSERT_TRUE(piece);
    BITMAP info{};
    GetObjectA(piece, sizeof info, &info);
    DeleteObject(piece);
    const LONG edge = info.bmWidth;
    ASSERT_GT(edge, 0);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        edited = RECT{};
        ActivateDocumentWindow(view_);
        EXPECT_EQ(RenameViewTab(box_, index), 0);
        // The tab is widened for the edit, and keeps its width after it.
        const LRESULT width = SendMessageA(box_, LB_GETITEMHEIGHT, WPARAM(index), 0);
        SendMessageA(box_, LB_SETITEMHEIGHT, WPARAM(index), 200);
        RECT tab{};
        SendMessageA(box_, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&tab));
        SendMessageA(box_, LB_SETITEMHEIGHT, WPARAM(index), width);
        if (index == 0)
            OffsetRect(&tab, 3, 0);
        RECT client{};
        GetClientRect(box_, &client);
        EXPECT_EQ(edited.left, tab.left + edge / 2);
        EXPECT_EQ(edited.top, tab.top + 6);
        EXPECT_EQ(edited.right, std::min(tab.right - edge, client.right - 1));
        EXPECT_EQ(edited.bottom, tab.bottom);
    }
}

} // namespace
