// Document windows in the running program: the frame and its view window,
// scroll bars, zoom, view switching, modes, scrolling and closing.
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewscroll.h"
#include "kestrane/objects/containers.h"
#include "kestrane/viewsvc/native_windows.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_view_ids.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docclose.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "kestrane/winmgr/tests/sales_copy.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/screenshot.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"

using namespace winmgr_test;
namespace fs = std::filesystem;

namespace {

// a.ksr (Sales.ksr without its password and privilege set) in dir.
std::string MakeOpenCopy(const std::string &dir) { return MakeOpenSalesCopy(dir, "a.ksr"); }

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Answers of the program's message box, in turn; every text shown is kept.
std::vector<int> &Answers() {
    static std::vector<int> answers;
    return answers;
}
int AnswerBox(HWND, const char *text, const char *, UINT) {
    Boxes().push_back(text ? text : "");
    if (Answers().empty())
        return IDOK;
    int a = Answers().front();
    Answers().erase(Answers().begin());
    return a;
}

std::vector<UINT> &Posted() {
    static std::vector<UINT> posted;
    return posted;
}

class DocumentWindowTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Answers().clear();
        Posted().clear();
        Start({});
        MessageHooks().messageBox = AnswerBox;
        path_ = MakeOpenCopy(testkit::TempDir());
        ASSERT_FALSE(path_.empty());
        RegisterCommand(IDM_LAST_DOCUMENT_CLOSED, {[](UINT id, LPARAM) { Posted().push_back(id); }, nullptr, nullptr});
        frame_ = OpenDocumentFile(path_.c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
    }
    DocumentData *Doc() {
        ActivateDocumentWindow(view_);
        return ::Doc();
    }
    ViewData *View() {
        ActivateDocumentWindow(view_);
        return ::View();
    }
    AJoin *Join() { return Doc()->join; }
    void Command(UINT id) {
        SendMessageA(AppState().mainFrame, WM_COMMAND, id, 0);
        testkit::PumpUntilIdle();
    }
    bool BarShown(int id) { return IsWindowVisible(GetDlgItem(view_, id)) != 0; }
    // A second form view of the document.
    HGLOBAL AddView(const char *name) {
        ActivateDocumentWindow(view_);
        HGLOBAL v = CreateViewData(Join(), kViewKindForm, nullptr);
        SetViewName(v, name);
        return v;
    }

    std::string path_;
    HWND frame_ = HWND(), view_ = HWND();
};

TEST_F(DocumentWindowTest, TheFrameHoldsTheViewWindowWithItsBarsAndAFirstFormView) {
    EXPECT_EQ(HWND(GetPropA(view_, kViewWindowProperty)), frame_);
    EXPECT_EQ(HWND(GetPropA(frame_, kViewWindowProperty)), view_);
    for (int id : {kViewVerticalBarId, kViewHorizontalBarId, kViewSizeBoxId})
        EXPECT_TRUE(GetDlgItem(view_, id)) << id;
    // A document without views gets a first form view, shown in browse mode.
    ASSERT_EQ(JoinGetViewCount(Join()), 1);
    EXPECT_STREQ(View()->name, "Form 1");
    EXPECT_EQ(Doc()->modeWord, kModeRecordsShown);
    char title[200] = "";
    GetWindowTextA(frame_, title, sizeof title);
    EXPECT_NE(std::string(title).find("Form 1"), std::string::npos) << title;
    // The view window fills the frame's client.
    RECT fc{}, vc{};
    GetClientRect(frame_, &fc);
    GetClientRect(view_, &vc);
    EXPECT_EQ(vc.right, fc.right);
    EXPECT_EQ(vc.bottom, fc.bottom);
}

TEST_F(DocumentWindowTest, ThePageHasAFrameAndAShadowOnGreySurroundings) {
    // Small enough that the whole page and its surroundings are seen.
    Command(4328);
    Command(4328);
    Command(4328);
    ASSERT_EQ(Doc()->zoomDivisor, 32);
    InvalidateRect(view_, nullptr, TRUE);
    UpdateWindow(view_);
    ActivateDocumentWindow(view_);
    POINT corner[1] = {{View()->pageRect.right, View()->pageRect.bottom}};
    ActivateDocumentWindow(view_);
    corner[0] = DocPointToDevice(corner[0].x, corner[0].y);
    LPtoDP(AppState().viewDC, corner, 1);
    const int x = corner[0].x, y = corner[0].y;
    HDC dc = GetDC(view_); // the view's own DC: read in pixels
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    auto at = [&](int px, int py) { return GetPixel(dc, px, py) & 0xFFFFFF; };
    // The frame's right edge and its shadow one pixel beside it, black.
    EXPECT_EQ(at(x, y / 2), RGB(0, 0, 0));
    EXPECT_EQ(at(x + 1, y / 2), RGB(0, 0, 0));
    EXPECT_EQ(at(x / 2, y + 1), RGB(0, 0, 0));
    // The surroundings, right of and below the page.
    EXPECT_EQ(at(x + 40, y / 2), face);
    EXPECT_EQ(at(x / 2, y + 40), face);
    RestoreDC(dc, saved);
    ReleaseDC(view_, dc);
}

TEST_F(DocumentWindowTest, ZoomStopsAtTwoHundredAndTwentyFivePercentAndBarsFollow) {
    for (int i = 0; i < 8; ++i)
        Command(4326);
    EXPECT_EQ(Doc()->zoomDivisor, 8); // 200 %
    EXPECT_TRUE(BarShown(kViewVerticalBarId));
    EXPECT_TRUE(BarShown(kViewHorizontalBarId));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(view_, kViewSizeBoxId)));
    Command(4327);
    EXPECT_EQ(Doc()->zoomDivisor, 16);
    for (int i = 0; i < 8; ++i)
        Command(4328);
    EXPECT_EQ(Doc()->zoomDivisor, 64); // 25 %
    // The page fits: both bars and the box are hidden, the offsets 0.
    EXPECT_FALSE(BarShown(kViewVerticalBarId));
    EXPECT_FALSE(BarShown(kViewHorizontalBarId));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(view_, kViewSizeBoxId)));
    EXPECT_EQ(Doc()->pageOffsetX, 0);
    EXPECT_EQ(Doc()->pageOffsetY, 0);
    Command(4352); // level 2: 85 %
    EXPECT_EQ(Doc()->zoomDivisor, 19);
}

TEST_F(DocumentWindowTest, ViewCommandsSwitchViewsAndTheMenuMarksTheCurrentOne) {
    HGLOBAL first = Doc()->currentView;
    HGLOBAL second = AddView("Second");
    Command(4702);
    EXPECT_EQ(Doc()->currentView, second);
    EXPECT_EQ(IsCommandChecked(4702), 1);
    EXPECT_EQ(IsCommandEnabled(4703), 0); // no third view
    // 4700 and 4800 are no view commands.
    SendMessageA(view_, WM_COMMAND, 4700, 0);
    SendMessageA(view_, WM_COMMAND, 4800, 0);
    EXPECT_EQ(Doc()->currentView, second);
    // Next view from the last does nothing; previous goes back.
    Command(4625);
    EXPECT_EQ(Doc()->currentView, second);
    Command(4626);
    EXPECT_EQ(Doc()->currentView, first);
    Command(4626);
    EXPECT_EQ(Doc()->currentView, first);
    // A name no view has: 1, nothing switched.
    ActivateDocumentWindow(view_);
    EXPECT_EQ(SwitchToNamedView("Nowhere"), 1);
    EXPECT_EQ(Doc()->currentView, first);
    EXPECT_EQ(SwitchToNamedView("second"), 1);
    EXPECT_EQ(Doc()->currentView, second);
}

// A worksheet-kind view is shown in grid mode (even one without its grid:
// the form handling then answers its window), and leaving it ends the mode.
TEST_F(DocumentWindowTest, ALayoutKindViewIsShownInGridMode) {
    HGLOBAL first = Doc()->currentView;
    HGLOBAL sheet = AddView("Sheet");
    {
        auto *v = static_cast<ViewData *>(GlobalLock(sheet));
        v->viewFlags = 0x0800;
        GlobalUnlock(sheet);
    }
    AddView("Other");
    Command(4703);
    EXPECT_EQ(Doc()->currentView, HGLOBAL::FromValue(uint32_t(JoinGetView(Join(), 3))));
    Boxes().clear();
    Command(4702);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Doc()->currentView, sheet);
    EXPECT_TRUE(Doc()->modeWord & kModeListLayout);
    Command(4701);
    EXPECT_EQ(Doc()->currentView, first);
    EXPECT_FALSE(Doc()->modeWord & kModeListLayout);
}

TEST_F(DocumentWindowTest, GridSpacingFollowsTheMeasureUnit) {
    HGLOBAL data = GetWindowDocumentData(view_);
    struct Case {
        uint16_t measure;
        int32_t spacing;
    } cases[] = {{0x1000 | 4, 5760}, {0, 9071}, {0x1000, 23040}, {2, 4535}};
    for (const Case &c : cases) {
        View()->measureFlags = c.measure;
        ApplyViewGridSpacing(data, 0);
        EXPECT_EQ(Doc()->gridSpacingX, c.spacing) << c.measure;
        EXPECT_EQ(Doc()->gridSpacingY, c.spacing);
    }
    const uint16_t snap = Doc()->displayFlags & kDisplaySnapToGrid;
    ApplyViewGridSpacing(data, 1);
    EXPECT_EQ(Doc()->displayFlags & kDisplaySnapToGrid, snap ^ kDisplaySnapToGrid);
}

TEST_F(DocumentWindowTest, ModeChangesOnOneSideOnlyRefreshTheIcons) {
    static std::vector<uint32_t> icons;
    icons.clear();
    ViewServices().selectIconSet = [](uint32_t m) { icons.push_back(m); };
    ActivateDocumentWindow(view_);
    EXPECT_EQ(SetDocumentViewMode(kModeRecordsShown, 0), 1);
    EXPECT_EQ(icons.size(), 1u);
    // Preview: zoom 85 %.
    EXPECT_EQ(SetDocumentViewMode(kModeRecordsShown | kModePreview, 1), 1);
    EXPECT_EQ(Doc()->zoomDivisor, 19);
    // A refused commit refuses the change into design.
    ViewServices().commitCurrentRecord = [](int, int) { return 0; };
    ActivateDocumentWindow(view_);
    EXPECT_EQ(SetDocumentViewMode(kModeDesign, 0), 0);
    EXPECT_EQ(Doc()->modeWord & kModeDesign, 0);
    ViewServices().commitCurrentRecord = nullptr;
    ActivateDocumentWindow(view_);
    EXPECT_EQ(SetDocumentViewMode(kModeDesign, 0), 1);
    EXPECT_EQ(Doc()->modeWord, kModeDesign | kModeRecordsShown); // design with data
    ViewServices().selectIconSet = nullptr;
}

TEST_F(DocumentWindowTest, DesignWithRulersMovesTheViewWindow) {
    Doc()->modeWord = kModeDesign | kModeRecordsShown;
    Doc()->displayFlags |= kDisplayRulers;
    RECT fc{};
    GetClientRect(frame_, &fc);
    SendMessageA(frame_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(fc.right, fc.bottom));
    RECT r{};
    GetWindowRect(view_, &r);
    MapWindowPoints(HWND(), frame_, reinterpret_cast<POINT *>(&r), 2);
    EXPECT_EQ(r.left, kRulerLeft);
    // Below the view bar's tabs.
    RECT tabs{};
    HWND bar = GetDlgItem(frame_, kTabBarId);
    ASSERT_TRUE(bar && IsWindowVisible(bar));
    GetWindowRect(bar, &tabs);
    EXPECT_GT(tabs.bottom, tabs.top);
    EXPECT_EQ(r.top, kRulerTop + (tabs.bottom - tabs.top));
}

// A bar that records the packed pairs it is sent.
std::vector<uint32_t> &Pairs() {
    static std::vector<uint32_t> pairs;
    return pairs;
}
WNDPROC g_barProc;
LRESULT CALLBACK PairRecorder(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == kPackedPairMessage)
        Pairs().push_back(uint32_t(wp));
    return CallWindowProcA(g_barProc, w, m, wp, lp);
}

TEST_F(DocumentWindowTest, BarPositionsAndThumbShares) {
    ActivateDocumentWindow(view_);
    DocumentData *d = Doc();
    ViewData *v = View();
    // A view whose records are paged: page 3 at offset 0 of 46080-unit pages.
    const uint16_t flags = v->viewFlags;
    v->viewFlags = 0;
    v->pageHeight = 46080;
    d->scrollPages = 5;
    d->scrollLimitY = 1000000;
    HWND vbar = GetDlgItem(view_, kViewVerticalBarId);
    SetBarRange(vbar, 500, FALSE);
    const PagePosition page3{3, 0, 0, 0};
    ScrollViewToPage(&page3, 1, 0);
    EXPECT_EQ(GetScrollPos(vbar, SB_CTL), 58);
    // The end of the bar's range is reported.
    POINT p{};
    EXPECT_EQ(ScrollPosToPagePosition(&p, nullptr, 500, 0), 1);
    EXPECT_EQ(ScrollPosToPagePosition(&p, nullptr, 10, 0), 0);
    // A list-like view whose content is smaller than the window: share 30.
    v->viewFlags = 0x0020;
    v->pageRect = RECT{0, 0, 1000, 1000};
    v->pageHeight = 1000;
    d->modeWord = kModeRecordsShown | kModePreview;
    Pairs().clear();
    g_barProc = WNDPROC(SetWindowLongPtrA(vbar, GWLP_WNDPROC, LONG_PTR(PairRecorder)));
    UpdateViewScrollBars(0);
    SetWindowLongPtrA(vbar, GWLP_WNDPROC, LONG_PTR(g_barProc));
    ASSERT_FALSE(Pairs().empty());
    EXPECT_EQ(Pairs().back(), (1000u << 16) | 30u);
    EXPECT_FALSE(IsWindowVisible(vbar));
    v->viewFlags = flags;
}

TEST_F(DocumentWindowTest, AnUnchangedDocumentClosesWithoutAskingAndTheLastCloseTellsTheFrame) {
    SetWindowTextA(AppState().mainFrame, "Something else");
    Command(IDM_FILE_CLOSE);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_EQ(OpenDocumentCount(), 0);
    char title[100] = "";
    GetWindowTextA(AppState().mainFrame, title, sizeof title);
    EXPECT_STREQ(title, "Kestrane");
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0], IDM_LAST_DOCUMENT_CLOSED);
}

TEST_F(DocumentWindowTest, AChangedDocumentAsksCancelKeepsNoLeavesTheFileYesSaves) {
    const std::string before = Bytes(path_);
    Join()->changed = 1;
    Answers() = {IDCANCEL};
    Command(IDM_FILE_CLOSE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("save the changes"), std::string::npos);
    EXPECT_TRUE(IsWindow(frame_));
    EXPECT_TRUE(Posted().empty());

    // Yes saves (beside the file, then over it) and closes.
    const auto stamp = fs::last_write_time(path_);
    Answers() = {IDYES};
    Command(IDM_FILE_CLOSE);
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_NE(fs::last_write_time(path_), stamp);
    ADocumentFile *again = nullptr;
    ASSERT_EQ(LoadDocumentFile(path_.c_str(), &again), 0);
    FreeDocumentFile(again);

    // No closes and leaves the file as it was.
    const std::string saved = Bytes(path_);
    frame_ = OpenDocumentFile(path_.c_str());
    ASSERT_TRUE(frame_);
    view_ = GetDlgItem(frame_, kViewWindowId);
    Join()->changed = 1;
    Boxes().clear();
    Answers() = {IDNO};
    Command(IDM_FILE_CLOSE);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_EQ(Bytes(path_), saved);
    (void)before;
}

TEST_F(DocumentWindowTest, SuspendedPaintingCollectsAndPaintsOnceWhenResumed) {
    EXPECT_EQ(EnableDocumentRedraw(view_, 0), 1);
    EXPECT_EQ(EnableDocumentRedraw(view_, 0), 1);
    InvalidateRect(view_, nullptr, TRUE);
    UpdateWindow(view_);
    EXPECT_TRUE(Doc()->pendingUpdateRgn);
    EXPECT_EQ(EnableDocumentRedraw(view_, 1), 1);
    EXPECT_FALSE(Doc()->pendingUpdateRgn);
    EXPECT_EQ(Doc()->displayFlags & kDisplayRedrawSuspended, 0);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(view_, &update, FALSE));
    EXPECT_EQ(EnableDocumentRedraw(HWND(), 1), 0);
}

} // namespace

namespace {

TEST_F(DocumentWindowTest, ExitAsksForAChangedDocumentAndCancelKeepsTheProgram) {
    HWND main = AppState().mainFrame;
    Join()->changed = 1;
    Answers() = {IDCANCEL};
    SendMessageA(main, WM_CLOSE, 0, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(IsWindow(frame_));
    Answers() = {IDNO};
    SendMessageA(main, WM_CLOSE, 0, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_FALSE(IsWindow(main));
}

} // namespace

namespace {

TEST_F(DocumentWindowTest, ScrollingKeepsAMarginAboveAPlacementAndMovesBySixths) {
    Command(4326); // 200 %: the page is taller than the window
    ActivateDocumentWindow(view_);
    ASSERT_GT(Doc()->scrollLimitY, 2000);
    EXPECT_EQ(ScrollViewToPlacement(Placement{1, 0, 0, 500}, nullptr, 0, 1), 1);
    EXPECT_EQ(Doc()->pageOffsetY, 0);
    ScrollViewToPlacement(Placement{1, 0, 0, 2000}, nullptr, 0, 1);
    EXPECT_NEAR(Doc()->pageOffsetY, 1040, AppState().twipsPerPixel * 8); // whole device pixels
    // A line down moves by a sixth of the visible height (less the margin).
    ScrollViewToPlacement(Placement{1, 0, 0, 0}, nullptr, 0, 1);
    const int32_t sixth = Doc()->clientHeight / 6;
    SendMessageA(view_, WM_VSCROLL, SB_LINEDOWN, LPARAM(GetDlgItem(view_, kViewVerticalBarId).Value()));
    ActivateDocumentWindow(view_);
    EXPECT_NEAR(Doc()->pageOffsetY, sixth - kScrollMargin, AppState().twipsPerPixel * 8);
    EXPECT_GT(GetScrollPos(GetDlgItem(view_, kViewVerticalBarId), SB_CTL), 0);
}

TEST_F(DocumentWindowTest, EscapeGoesToTheMainFrameAndAClosingWindowClosesItsHiddenOne) {
    static std::vector<UINT> escapes;
    escapes.clear();
    RegisterCommand(5550, {[](UINT id, LPARAM) { escapes.push_back(id); }, nullptr, nullptr});
    SendMessageA(view_, WM_CHAR, VK_ESCAPE, 0);
    EXPECT_EQ(escapes.size(), 1u);
    HWND hidden = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    SetPropA(frame_, kHiddenWindowProperty, HANDLE(hidden.Value()));
    Command(IDM_FILE_CLOSE);
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_FALSE(IsWindow(hidden));
}

} // namespace

namespace {

TEST_F(DocumentWindowTest, ZoomAtAPointAndPagingToAnX) {
    ActivateDocumentWindow(view_);
    ZoomAtPoint(8, POINT{0, 0}); // 200 % about the top-left corner
    ActivateDocumentWindow(view_);
    EXPECT_EQ(Doc()->zoomDivisor, 8);
    EXPECT_EQ(Doc()->pageOffsetX, 0); // clamped at the page's start
    EXPECT_EQ(Doc()->pageOffsetY, 0);
    EXPECT_TRUE(BarShown(kViewHorizontalBarId));
    // An x beyond the window pages right until it is seen.
    const int32_t far = Doc()->clientWidth + Doc()->clientWidth / 2;
    EXPECT_EQ(EnsureXVisible(far), 1);
    ActivateDocumentWindow(view_);
    EXPECT_GT(Doc()->pageOffsetX, 0);
    EXPECT_EQ(EnsureXVisible(0), 1);
    ActivateDocumentWindow(view_);
    EXPECT_EQ(Doc()->pageOffsetX, 0);
}

} // namespace

// The program stores its views: a document saved with two form views reopens
// with both, on the view that was current.
TEST_F(DocumentWindowTest, TwoViewsAreSavedAndReopenWithTheCurrentOne) {
    HGLOBAL second = AddView("Second");
    Command(4702);
    ASSERT_EQ(Doc()->currentView, second);
    Join()->changed = 1;
    Answers() = {IDYES};
    Command(IDM_FILE_CLOSE);
    ASSERT_FALSE(IsWindow(frame_));
    frame_ = OpenDocumentFile(path_.c_str());
    ASSERT_TRUE(frame_);
    view_ = GetDlgItem(frame_, kViewWindowId);
    ASSERT_EQ(JoinGetViewCount(Join()), 2);
    EXPECT_STREQ(View()->name, "Second");
    Command(4701);
    EXPECT_STREQ(View()->name, "Form 1");
}

// Writes the end-to-end fixture two.ksr: a.ksr with a second form view
// "Second", saved on its first view, into the folder named by
// KST_WINMGR_WRITE_FIXTURE; skipped otherwise (see data/README.md).
TEST_F(DocumentWindowTest, WritesTheTwoViewFixture) {
    const char *dir = std::getenv("KST_WINMGR_WRITE_FIXTURE");
    if (!dir)
        GTEST_SKIP() << "KST_WINMGR_WRITE_FIXTURE not set";
    AddView("Second");
    ADocumentFile *doc = FindOpenDocument(Join());
    ASSERT_NE(doc, nullptr);
    doc->settings.currentView = 0;
    const std::string path = testkit::TempDir() + "/two.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
    fs::copy_file(path, fs::path(dir) / "two.ksr", fs::copy_options::overwrite_existing);
}

// A view the logged-in user may not see is not switched to by name; once
// allowed, it is.
TEST_F(DocumentWindowTest, AViewTheUserMayNotSeeIsNotSwitchedTo) {
    HGLOBAL second = AddView("Second");
    PrivilegeSet *set = JoinPrivilegeSet(Join(), true);
    ASSERT_NE(set, nullptr);
    ASSERT_GE(AddPrivilegeEntry(set, "Clerk"), 0);
    set->entries[0]->restrictedViews.push_back("SECOND");
    set->user = new PrivilegeEntry(*set->entries[0]);
    const HGLOBAL first = Doc()->currentView;
    EXPECT_EQ(SwitchToView(0, second, 0), 0);
    EXPECT_EQ(SwitchToNamedView("Second"), 0);
    EXPECT_EQ(Doc()->currentView, first);
    set->user->restrictedViews.clear();
    EXPECT_EQ(SwitchToView(0, second, 0), 1);
    EXPECT_EQ(Doc()->currentView, second);
}

// A document holding parts this build could not read is not saved: the
// close's Yes says why (33061, naming the document), the window stays and
// the file keeps its bytes.
TEST_F(DocumentWindowTest, ADocumentWithUnreadPartsSaysWhyItIsNotSaved) {
    const std::string before = Bytes(path_);
    JoinDocument(Join())->unreadParts = 1;
    Join()->changed = 1;
    Answers() = {IDYES};
    Command(IDM_FILE_CLOSE);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[1].find("cannot be saved without losing them"), std::string::npos) << Boxes()[1];
    EXPECT_NE(Boxes()[1].find("a.ksr"), std::string::npos) << Boxes()[1];
    EXPECT_TRUE(IsWindow(frame_));
    EXPECT_EQ(Bytes(path_), before);
    JoinDocument(Join())->unreadParts = 0;
    Join()->changed = 0;
}

// The add-field window follows the field-list command and the modes: the
// command opens it in design (checked while it shows), browse hides it and
// design shows it again, the command closes it; outside design the command
// is refused.
TEST_F(DocumentWindowTest, TheFieldListCommandAndTheModesDriveTheAddFieldWindow) {
    // The add-field window's idle request served as the idle step serves it.
    auto idle = [] {
        testkit::PumpUntilIdle();
        if (GetApplication()->PendingIdleRequests() & kIdleAddFieldList)
            IdleHooks().serve[std::countr_zero(uint32_t(kIdleAddFieldList))]();
        testkit::PumpUntilIdle();
    };
    auto shown = [this] { return Doc()->fieldDragList && IsWindowVisible(Doc()->fieldDragList); };
    ActivateDocumentWindow(view_);
    EXPECT_FALSE(IsCommandEnabled(IDM_FIELD_LIST)) << "browse";
    Command(IDM_DESIGN_MODE);
    idle();
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    EXPECT_FALSE(Doc()->fieldDragList) << "design alone opens nothing";
    EXPECT_TRUE(IsCommandEnabled(IDM_FIELD_LIST));
    EXPECT_FALSE(IsCommandChecked(IDM_FIELD_LIST));

    Command(IDM_FIELD_LIST);
    idle();
    ASSERT_TRUE(Doc()->fieldDragList);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(IsCommandChecked(IDM_FIELD_LIST));

    struct Step {
        UINT command;
        bool open, visible;
    } steps[] = {{IDM_BROWSE_MODE, true, false},
                 {IDM_DESIGN_MODE, true, true},
                 {IDM_FIELD_LIST, false, false},
                 {IDM_FIELD_LIST_2, true, true}};
    for (const Step &s : steps) {
        Command(s.command);
        idle();
        EXPECT_EQ(bool(Doc()->fieldDragList), s.open) << s.command;
        EXPECT_EQ(shown(), s.visible) << s.command;
        EXPECT_EQ(bool(IsCommandChecked(IDM_FIELD_LIST)), s.visible) << s.command;
    }
    Command(IDM_BROWSE_MODE);
    idle();
    EXPECT_FALSE(shown());
    Command(IDM_FIELD_LIST);
    idle();
    EXPECT_FALSE(shown()) << "refused outside design";
}

// The design view's own commands are offered in design by what each needs
// and nowhere else; the tool keys latch their tools whether they come
// through the frame or straight to the view.
TEST_F(DocumentWindowTest, DesignCommandsAreOfferedByWhatTheyNeed) {
    struct Case {
        UINT id;
        bool none, one, two;
    } cases[] = {
        {4240, true, true, true},
        {4249, true, true, true},
        {3405, true, true, true},
        {IDM_TOOL_ELLIPSE, true, true, true},
        {3419, true, true, true},
        {4545, true, true, true},
        {5539, true, true, true},
        {IDM_CLEAR, true, true, true},
        {IDM_SELECT_ALL, true, true, true},
        {IDM_CUT, false, true, true},
        {IDM_COPY, false, true, true},
        {4618, false, true, false},
        {IDM_SORT_ASCENDING, false, false, false},
    };
    ActivateDocumentWindow(view_);
    for (const Case &c : cases)
        if (c.id != IDM_SELECT_ALL && c.id != IDM_SORT_ASCENDING && c.id != IDM_COPY) { // record commands in browse
            EXPECT_FALSE(IsCommandEnabled(c.id)) << c.id << " in browse";
        }
    // Copy in browse, with no field being edited, copies the view for
    // other programs.
    EXPECT_TRUE(IsCommandEnabled(IDM_COPY));
    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    std::vector<uint16_t> objects;
    for (uint16_t i = 1; i < 64 && objects.size() < 2; ++i)
        if (SelectDesignObject(i, 0) == 1)
            objects.push_back(i);
    ASSERT_EQ(objects.size(), 2u);
    for (const Case &c : cases) {
        DeselectAllObjects();
        EXPECT_EQ(bool(IsCommandEnabled(c.id)), c.none) << c.id << " none selected";
        SelectDesignObject(objects[0], 0);
        EXPECT_EQ(bool(IsCommandEnabled(c.id)), c.one) << c.id << " one selected";
        SelectDesignObject(objects[1], kSelectAdd);
        EXPECT_EQ(bool(IsCommandEnabled(c.id)), c.two) << c.id << " two selected";
    }
    EXPECT_FALSE(IsCommandEnabled(IDM_NEXT_RECORD)) << "a record command design does not take";

    Command(4240);
    EXPECT_EQ(DesignTracking().tool, 3415);
    SendMessageA(view_, WM_COMMAND, 4249, 0);
    EXPECT_EQ(DesignTracking().tool, 3418);
    // Two selected: 4618 is not offered and the tab order stays; one
    // selected, it runs.
    const bool inOrder = IsInTabOrder(objects[0]);
    SendMessageA(view_, WM_COMMAND, 4618, 0);
    EXPECT_EQ(IsInTabOrder(objects[0]), inOrder);
    DeselectAllObjects();
    SelectDesignObject(objects[0], 0);
    SendMessageA(view_, WM_COMMAND, 4618, 0);
    EXPECT_NE(IsInTabOrder(objects[0]), inOrder);
    LatchDesignTool(IDM_TOOL_POINTER);
}

// A hook that closes the document while the switch leaves the old view
// (its record could not be kept, the window went): the switch stops with
// no document to change instead of writing through a null one.
TEST_F(DocumentWindowTest, ASwitchWhoseDocumentGoesStopsCleanly) {
    HGLOBAL second = AddView("Second");
    const auto saved = ViewServices().prepareViewSwitch;
    ViewServices().prepareViewSwitch = [](int, int, int) {
        ReleaseCurrentDocument();
        return 1;
    };
    EXPECT_EQ(SwitchToView(0, second, 0), 0);
    ViewServices().prepareViewSwitch = saved;
    ActivateDocumentWindow(view_);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_NE(Doc()->currentView, second);
}
