// A worksheet's page set-up (File > Page Setup): Cancel changes nothing;
// another paper on the same printer replaces the view's device mode. Its
// print layout: header and footer by the grid's flags, a field box and a
// heading for every column, the document as it was afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/view_print.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/tests/page_setup_answer.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"

namespace {

using namespace grid_view_test;

// Document units of inches.
int32_t Inches(double n) { return int32_t(n * 1440) * kDocUnitsPerPixel; }

short PaperOf(HGLOBAL mode) {
    const short paper = static_cast<DEVMODEA *>(GlobalLock(mode))->dmPaperSize;
    GlobalUnlock(mode);
    return paper;
}

TEST_F(GridViewTest, PageSetupTakesTheChosenPaperAndCancelKeepsTheView) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
    ASSERT_TRUE(LoadLanguageModule());
    // The window's set-up looked for the printer library before it was
    // there: start again with it.
    StopPrinterServices();
    GetPrinterInfoDC();
    const std::string device = GetPrinterDevice();
    ViewData v{};
    v.pageRect = RECT{0, 0, Inches(8.5), Inches(11)};
    v.bodyRect = RECT{Inches(0.5), Inches(0.5), Inches(8), Inches(10.5)};
    v.printerSetup = GetPrinterDevMode(nullptr);
    ASSERT_TRUE(v.printerSetup);
    const short paperBefore = PaperOf(v.printerSetup);
    ASSERT_NE(paperBefore, short(DMPAPER_A4));
    void *savedView = AppState().currentViewData;
    AppState().currentViewData = &v;
    struct Case {
        int button;
        short paper;
    } cases[] = {{IDCANCEL, paperBefore}, {IDOK, short(DMPAPER_A4)}};
    for (const Case &c : cases) {
        std::string shownWidth;
        const HGLOBAL before = v.printerSetup;
        page_setup_test::AnswerWithA4(c.button, &shownWidth);
        EXPECT_EQ(view_->HandleCommand(window_, IDM_PAGE_SETUP, 0, 0), 1);
        EXPECT_EQ(shownWidth, "500") << c.button; // the view's half-inch margin
        ASSERT_TRUE(v.printerSetup) << c.button;
        if (c.button == IDCANCEL) {
            EXPECT_EQ(v.printerSetup, before);
        }
        EXPECT_EQ(PaperOf(v.printerSetup), c.paper) << c.button;
        EXPECT_EQ(GetPrinterDevice(), device);
    }
    AppState().currentViewData = savedView;
    GlobalFree(v.printerSetup);
    FreeViewAreaList(&v);
    StopPrinterServices();
    FreeLanguageModule();
}

std::vector<uint16_t> g_parts;

void ClearPartAssistants() {
    GridViewHooks &h = GridViewServices();
    h.ATitlePartAssistant = nullptr;
    h.ADatePartAssistant = nullptr;
    h.APageNoPartAssistant = nullptr;
}

class PrintLayoutTest : public GridViewTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        InstallObjectTableServices();
        InstallViewAreaServices();
        sheet_ = CreateViewData(join_, kViewKindForm, nullptr, ViewListing::Unlisted);
        ASSERT_TRUE(sheet_);
        AppState().currentViewData = GlobalLock(sheet_);
        AppState().currentViewDataHandle = sheet_;
        doc_.currentView = sheet_;
        doc_.modeWord = kModeRecordsShown;
        g_parts.clear();
        GridViewHooks &h = GridViewServices();
        h.ATitlePartAssistant = [](const AreaRef &area, const char *) {
            EXPECT_EQ(area.code, 1);
            g_parts.push_back(0x0001);
        };
        h.ADatePartAssistant = [](const AreaRef &area) {
            EXPECT_EQ(area.code, 2);
            g_parts.push_back(0x0004);
        };
        h.APageNoPartAssistant = [](const AreaRef &area) {
            EXPECT_EQ(area.code, 2);
            g_parts.push_back(0x0008);
        };
    }
    void TearDown() override {
        ClearPartAssistants();
        DropGridPrintLayout(view_);
        AppState().currentViewData = nullptr;
        AppState().currentViewDataHandle = HGLOBAL();
        doc_.currentView = HGLOBAL();
        GlobalUnlock(sheet_);
        DestroyViewData(sheet_);
        GridViewTest::TearDown();
    }
    struct Made {
        int32_t header = 0, footer = 0; // heights
        int fields = 0, headings = 0, unmarked = 0;
    };
    // What the layout made for the grid's flags holds.
    Made Layout(uint16_t flags) {
        view_->gridFlags = flags;
        DropGridPrintLayout(view_);
        view_->printLayout = MakeGridPrintLayout(view_, HGLOBAL());
        return Inspect();
    }
    // What the view's layout holds.
    Made Inspect() {
        Made m;
        if (!view_->printLayout)
            return m;
        const auto *lv = static_cast<const ViewData *>(GlobalLock(view_->printLayout));
        m.header = lv->areaRect[0].bottom - lv->areaRect[0].top;
        m.footer = lv->areaRect[1].bottom - lv->areaRect[1].top;
        auto *table = static_cast<ObjectTableDescriptor *>(lv->objectTable);
        GlobalUnlock(view_->printLayout);
        void *kept = AppState().currentViewData;
        AppState().currentViewData = GlobalLock(view_->printLayout);
        EXPECT_EQ(CurrentObjectTable(), table);
        for (uint16_t i = 1; DesignObject *o = ObjectAt(i); ++i) {
            if (!o->proc)
                continue;
            if (!(o->areaWord & 0x8000))
                ++m.unmarked;
            else if (o->area.code == 1)
                ++m.headings;
            else
                ++m.fields;
        }
        GlobalUnlock(view_->printLayout);
        AppState().currentViewData = kept;
        return m;
    }
    HGLOBAL sheet_ = HGLOBAL();
};

TEST_F(PrintLayoutTest, HeaderAndFooterFollowTheGridFlags) {
    const Made plain = Layout(0);
    EXPECT_GT(plain.header, 0); // the headings' room
    EXPECT_TRUE(g_parts.empty());
    struct Case {
        uint16_t flags;
        int32_t header, footer;
        std::vector<uint16_t> parts;
    } cases[] = {
        {0x0001, 8960 + plain.header, plain.footer, {0x0001}},
        {0x000c, plain.header, 5120, {0x0004, 0x0008}},
        {0x0004, plain.header, 5120, {0x0004}},
        {0x0002, plain.header, plain.footer, {}},
    };
    for (const Case &c : cases) {
        g_parts.clear();
        const Made m = Layout(c.flags);
        EXPECT_EQ(m.header, c.header) << c.flags;
        EXPECT_EQ(m.footer, c.footer) << c.flags;
        EXPECT_EQ(g_parts, c.parts) << c.flags;
    }
}

// Every column gets its field box and heading, also when the columns are
// wider together than the page's body; the document is as it was.
TEST_F(PrintLayoutTest, EveryColumnIsLaidOutAndTheDocumentRestored) {
    for (VItem *item : static_cast<VListAxis *>(view_->xAxis)->items)
        item->SetSize(2000 * AppState().twipsPerPixel);
    join_->changed = 0;
    const uint16_t mode = doc_.modeWord, state = doc_.stateFlags;
    const int32_t zoom = doc_.zoomDivisor;
    const Made m = Layout(0);
    const int columns = int(static_cast<VListAxis *>(view_->xAxis)->items.size());
    EXPECT_EQ(m.fields, columns);
    EXPECT_EQ(m.headings, columns);
    EXPECT_EQ(m.unmarked, 0);
    // The pages run over the worksheet's table, on white.
    const auto *sheet = static_cast<const ViewData *>(AppState().currentViewData);
    const auto *lv = static_cast<const ViewData *>(GlobalLock(view_->printLayout));
    const auto *root = static_cast<const PanelContainer *>(lv->rootContainer);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->tableNumber, static_cast<const PanelContainer *>(sheet->rootContainer)->tableNumber);
    EXPECT_EQ(root->style.fillColour, 0xFFFFFFu);
    GlobalUnlock(view_->printLayout);
    EXPECT_EQ(AppState().currentViewDataHandle, sheet_);
    EXPECT_EQ(doc_.currentView, sheet_);
    EXPECT_EQ(doc_.modeWord, mode);
    EXPECT_EQ(doc_.stateFlags, state);
    EXPECT_EQ(doc_.zoomDivisor, zoom);
    EXPECT_EQ(join_->changed, 0);
}

// A column narrower on the screen than its values (the dates, the names)
// prints in a box as wide as its widest value in the box's own font: the
// columns after it move right, and each heading spans its box.
TEST_F(PrintLayoutTest, ANarrowColumnPrintsWideEnoughForItsValues) {
    constexpr int32_t kNarrowPixels = 4;
    for (VItem *item : static_cast<VListAxis *>(view_->xAxis)->items)
        item->SetSize(kNarrowPixels * AppState().twipsPerPixel);
    const int32_t narrow = kNarrowPixels * AppState().twipsPerPixel * 16;
    ASSERT_EQ(Layout(0).unmarked, 0);
    std::vector<RECT> boxes, headings;
    void *kept = AppState().currentViewData;
    AppState().currentViewData = GlobalLock(view_->printLayout);
    for (uint16_t i = 1; DesignObject *o = ObjectAt(i); ++i)
        if (o->proc)
            (o->area.code == 1 ? headings : boxes).push_back(GetObjectRect(o));
    GlobalUnlock(view_->printLayout);
    AppState().currentViewData = kept;
    const auto byLeft = [](const RECT &a, const RECT &b) { return a.left < b.left; };
    std::sort(boxes.begin(), boxes.end(), byLeft);
    std::sort(headings.begin(), headings.end(), byLeft);
    ASSERT_EQ(boxes.size(), static_cast<VListAxis *>(view_->xAxis)->items.size());
    ASSERT_EQ(headings.size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(boxes[i].right - boxes[i].left, narrow);
        if (i > 0)
            EXPECT_GE(boxes[i].left, boxes[i - 1].right);
        EXPECT_EQ(headings[i].left, boxes[i].left);
        EXPECT_EQ(headings[i].right, boxes[i].right);
    }
}

// What a page shows is inside the page's body: the header (headings, the
// title) at its top, the footer at its bottom, the rows' field boxes between
// them below the headings; the pages lay the records' rows out there.
TEST_F(PrintLayoutTest, TheHeadingsAndPartsStandOnThePageAboveTheRows) {
    for (uint16_t flags : {uint16_t(0), uint16_t(0x000d)}) {
        Layout(flags);
        ASSERT_TRUE(view_->printLayout) << flags;
        void *kept = AppState().currentViewData;
        const auto *lv = static_cast<const ViewData *>(GlobalLock(view_->printLayout));
        AppState().currentViewData = const_cast<ViewData *>(lv);
        const RECT page = lv->pageRect, body = lv->bodyRect, header = lv->areaRect[0], footer = lv->areaRect[1];
        EXPECT_GE(body.top, page.top) << flags;
        EXPECT_LE(body.bottom, page.bottom) << flags;
        EXPECT_EQ(header.top, body.top) << flags;
        EXPECT_EQ(footer.bottom, body.bottom) << flags;
        EXPECT_LE(header.bottom, footer.top) << flags;
        int32_t headingsBottom = INT32_MIN, fieldsTop = INT32_MAX;
        for (uint16_t i = 1; DesignObject *o = ObjectAt(i); ++i) {
            if (!o->proc)
                continue;
            SetAreaOriginFromRef(o->area);
            const RECT r = GetObjectRect(o);
            const RECT &area = o->area.code == 1 ? header : o->area.code == 2 ? footer : body;
            EXPECT_GE(r.top, area.top) << flags << " object " << i;
            EXPECT_LE(r.bottom, area.bottom) << flags << " object " << i;
            if (o->area.code == 1 && (o->areaWord & kGeneratedObjectMark))
                headingsBottom = std::max<int32_t>(headingsBottom, r.bottom);
            else if (o->area.code != 1 && o->area.code != 2)
                fieldsTop = std::min<int32_t>(fieldsTop, r.top);
        }
        EXPECT_NE(headingsBottom, INT32_MIN) << flags;
        EXPECT_LE(headingsBottom, fieldsTop) << flags;
        EXPECT_GE(fieldsTop, header.bottom) << flags;
        AppState().currentViewData = kept;
        GlobalUnlock(view_->printLayout);
        // The pages (shown and printed) put the rows between the strips.
        EnterRenderContext(view_, false);
        RECT content{};
        GetViewContentRect(0, &content);
        LeaveRenderContext(view_, false);
        EXPECT_EQ(content.top, header.bottom) << flags;
        EXPECT_EQ(content.bottom, footer.top) << flags;
    }
}

// A refresh makes the generated columns again in the same block: a new
// column gets its field box and heading, nothing is doubled and the header
// keeps its height.
TEST_F(PrintLayoutTest, ARefreshLaysOutTheColumnsAgainInTheSameBlock) {
    const Made before = Layout(0);
    const HGLOBAL layout = view_->printLayout;
    ASSERT_TRUE(layout);
    auto *columns = static_cast<VListAxis *>(view_->xAxis);
    columns->items.push_back(new VColumn(grid_test::kName, "NAME", 600));
    join_->changed = 0;
    EXPECT_EQ(RefreshGridPrintLayout(view_), 1);
    EXPECT_EQ(view_->printLayout, layout);
    const Made after = Inspect();
    EXPECT_EQ(after.fields, before.fields + 1);
    EXPECT_EQ(after.headings, before.headings + 1);
    EXPECT_EQ(after.header, before.header);
    EXPECT_EQ(after.footer, before.footer);
    EXPECT_EQ(join_->changed, 0);
    EXPECT_EQ(AppState().currentViewDataHandle, sheet_);
    DropGridPrintLayout(view_);
    EXPECT_EQ(RefreshGridPrintLayout(view_), 0) << "no layout";
}

// The print-layout mode: the pages' layout made, the grid's scroll bars
// gone and the document in the mode; entering again changes nothing; leaving
// with restore brings the grid back in browse and drops the layout.
TEST_F(PrintLayoutTest, ThePrintLayoutModeIsEnteredOnceAndLeftForBrowse) {
    ASSERT_TRUE(view_->scrollBars[0]);
    static std::vector<uint16_t> s_modes;
    s_modes.clear();
    NeighbourServices().notifyViewModeChange = [](uint16_t mode, HWND) {
        s_modes.push_back(mode);
        return int32_t(0);
    };
    EnterGridViewMode(view_, kRenderModeLayout, true);
    EXPECT_EQ(view_->renderMode, kRenderModeLayout);
    const HGLOBAL layout = view_->printLayout;
    ASSERT_TRUE(layout);
    EXPECT_TRUE(doc_.modeWord & kModePreview);
    for (mmControlWin *bar : view_->scrollBars)
        EXPECT_FALSE(bar);
    EXPECT_EQ(doc_.currentView, sheet_);
    EXPECT_EQ(AppState().currentViewDataHandle, sheet_);
    EXPECT_EQ(view_->renderNesting, 0);
    EXPECT_EQ(GetGridSelectionShape(view_), 0u) << "no selection while the pages show";
    EnterGridViewMode(view_, kRenderModeLayout, true);
    EXPECT_EQ(view_->printLayout, layout);
    LeaveGridViewMode(view_, true);
    EXPECT_EQ(view_->renderMode, 0);
    EXPECT_FALSE(view_->printLayout);
    EXPECT_EQ(doc_.modeWord & (kModePreview | kModeDesign | kModeRecordsShown), kModeRecordsShown);
    EXPECT_EQ(doc_.zoomDivisor, kZoomHundredPercent);
    EXPECT_TRUE(view_->scrollBars[0]);
    EXPECT_EQ(view_->renderNesting, 0);
    // The mode change was announced once each way, with the new mode word.
    ASSERT_EQ(s_modes.size(), 2u);
    EXPECT_TRUE(s_modes[0] & kModePreview);
    EXPECT_EQ(s_modes[1] & (kModePreview | kModeRecordsShown), kModeRecordsShown);
    NeighbourServices().notifyViewModeChange = nullptr;
}

// Over the pages: the preview command changes nothing (answering 0); a page
// set-up shows the pages again from a layout made with the new page (in
// the resting mode, the document still showing pages); browse leaves them
// for the grid.
TEST_F(PrintLayoutTest, TheCommandsOverThePages) {
    auto *sheet = static_cast<ViewData *>(AppState().currentViewData);
    sheet->viewFlags = kViewKindWorksheet;
    sheet->gridObject = view_;
    EnterGridViewMode(view_, kRenderModeLayout, true);
    ASSERT_TRUE(view_->printLayout);
    auto layoutPaper = [this] {
        const auto *lv = static_cast<const ViewData *>(GlobalLock(view_->printLayout));
        const short paper = lv->printerSetup ? PaperOf(lv->printerSetup) : short(0);
        GlobalUnlock(view_->printLayout);
        return paper;
    };
    EXPECT_EQ(layoutPaper(), 0) << "no page set up yet";
    intptr_t out = -1;
    EXPECT_EQ(GridViewModeMessage(window_, WM_COMMAND, IDM_PREVIEW_MODE, 0, &out), 1);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(view_->renderMode, kRenderModeLayout);
    // Go to record over the pages asks a number without a maximum.
    static std::vector<std::pair<uint32_t, uint16_t>> s_asked;
    s_asked.clear();
    RecordViewServices().runNumberDialog = [](uint32_t maximum, uint16_t templateId) {
        s_asked.push_back({maximum, templateId});
        return uint32_t(0);
    };
    EXPECT_EQ(view_->HandleCommand(window_, IDM_GO_TO_RECORD, 0, 0), 1);
    RecordViewServices().runNumberDialog = nullptr;
    ASSERT_EQ(s_asked.size(), 1u);
    EXPECT_EQ(s_asked[0].first, 0xFFFFFFFFu);
    EXPECT_EQ(s_asked[0].second, IDD_NUMBER_WITHOUT_MAXIMUM);

    HGLOBAL mode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    static_cast<DEVMODEA *>(GlobalLock(mode))->dmPaperSize = DMPAPER_A4;
    GlobalUnlock(mode);
    EXPECT_EQ(SetUpGridViewPage(view_, 0, mode), 1);
    EXPECT_EQ(sheet->printerSetup, mode);
    EXPECT_EQ(view_->renderMode, kRenderModeLayout);
    ASSERT_TRUE(view_->printLayout);
    EXPECT_EQ(layoutPaper(), short(DMPAPER_A4));
    EXPECT_TRUE(doc_.modeWord & kModePreview);
    EXPECT_EQ(AppState().currentViewDataHandle, sheet_);
    EXPECT_EQ(view_->renderNesting, 0);

    out = -1;
    EXPECT_EQ(GridViewModeMessage(window_, WM_COMMAND, IDM_BROWSE_MODE, 0, &out), 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(view_->renderMode, 0);
    EXPECT_FALSE(view_->printLayout);
    EXPECT_EQ(doc_.modeWord & (kModePreview | kModeRecordsShown), kModeRecordsShown);
    EXPECT_EQ(GridViewModeMessage(window_, WM_COMMAND, IDM_BROWSE_MODE, 0, &out), 0) << "no pages shown";
    sheet->printerSetup = HGLOBAL();
    GlobalFree(mode);
    sheet->gridObject = nullptr;
}

// A find asked of the document's window over the pages: the grid comes
// back (the layout dropped, the document out of the mode) before the find
// runs.
TEST_F(PrintLayoutTest, AFindOverThePagesShowsTheGridFirst) {
    auto *sheet = static_cast<ViewData *>(AppState().currentViewData);
    sheet->viewFlags = kViewKindWorksheet;
    sheet->gridObject = view_;
    static int s_renderModeAtFind = -1;
    RecordViewServices().addFindRequest = [] {
        s_renderModeAtFind = g_view ? g_view->renderMode : -1;
        return int32_t(0);
    };
    struct Case {
        uint32_t command;
        bool findAsked;
    };
    for (const Case c : {Case{IDM_FIND_NEW, true}, Case{IDM_FIND, true}, Case{IDM_ENTER_RECORD, false}}) {
        s_renderModeAtFind = -1;
        EnterGridViewMode(view_, kRenderModeLayout, true);
        ASSERT_TRUE(view_->printLayout);
        ASSERT_TRUE(doc_.modeWord & kModePreview);
        intptr_t out = -1;
        EXPECT_EQ(GridViewModeMessage(window_, WM_COMMAND, c.command, 0, &out), 1) << c.command;
        EXPECT_EQ(out, 1) << c.command;
        EXPECT_EQ(s_renderModeAtFind, c.findAsked ? 0 : -1) << c.command;
        EXPECT_EQ(view_->renderMode, 0) << c.command;
        EXPECT_FALSE(view_->printLayout) << c.command;
        EXPECT_FALSE(doc_.modeWord & kModePreview) << c.command;
        EXPECT_EQ(AppState().currentViewDataHandle, sheet_) << c.command;
    }
    RecordViewServices().addFindRequest = nullptr;
    sheet->gridObject = nullptr;
}

// Escape over the pages is not the print layout's: the grid takes it
// itself (dropping an edit), and the pages stay.
TEST_F(PrintLayoutTest, EscapeOverThePagesIsTheGridsOwn) {
    auto *sheet = static_cast<ViewData *>(AppState().currentViewData);
    sheet->viewFlags = kViewKindWorksheet;
    sheet->gridObject = view_;
    EnterGridViewMode(view_, kRenderModeLayout, true);
    ASSERT_TRUE(view_->printLayout);
    intptr_t out = -1;
    EXPECT_EQ(RouteGridViewMessage(window_, WM_CHAR, VK_ESCAPE, 0, &out), 1);
    EXPECT_EQ(out, 1) << "the grid's answer";
    EXPECT_EQ(view_->renderMode, kRenderModeLayout);
    EXPECT_EQ(AppState().currentViewDataHandle, sheet_);
    // Another character over the pages is the layout's (the document's
    // handling, which leaves it to the window).
    out = -1;
    EXPECT_EQ(RouteGridViewMessage(window_, WM_CHAR, 'a', 0, &out), 0);
    EXPECT_EQ(view_->renderNesting, 0);
    LeaveGridViewMode(view_, true);
    sheet->gridObject = nullptr;
}

// The totals command over the pages toggles the totals mode once, whatever
// the document's own handling of it does, and inside the layout's context.
TEST_F(PrintLayoutTest, TheTotalsCommandOverThePagesTogglesOnce) {
    auto *sheet = static_cast<ViewData *>(AppState().currentViewData);
    sheet->viewFlags = kViewKindWorksheet;
    sheet->gridObject = view_;
    EnterGridViewMode(view_, kRenderModeLayout, true);
    ASSERT_TRUE(view_->printLayout);
    const uint16_t before = doc_.displayFlags;
    for (int i = 1; i <= 2; ++i) {
        intptr_t out = -1;
        EXPECT_EQ(GridViewModeMessage(window_, WM_COMMAND, IDM_VIEW_REDRAW, 0, &out), 1);
        EXPECT_EQ((doc_.displayFlags ^ before) & kDocumentTotalsMode, i == 1 ? kDocumentTotalsMode : 0) << i;
        EXPECT_EQ(view_->renderMode, kRenderModeLayout) << "the pages stay";
        EXPECT_EQ(AppState().currentViewDataHandle, sheet_) << "the context is left again";
        EXPECT_EQ(view_->renderNesting, 0);
    }
    LeaveGridViewMode(view_, true);
    sheet->gridObject = nullptr;
}

// A print command given to the grid itself: the grid shows its pages, the
// main frame gets the command (its mode kept) while they show, and the
// grid comes back afterwards.
struct FramePrint {
    uint32_t id = 0;
    LPARAM mode = 0;
    uint16_t renderMode = 0;
    bool layout = false;
};
std::vector<FramePrint> g_framePrints;
mmViewWin *g_printedView = nullptr;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && g_printedView)
        g_framePrints.push_back(FramePrint{uint32_t(LOWORD(uint32_t(wParam))), lParam, g_printedView->renderMode,
                                           g_printedView->printLayout != HGLOBAL()});
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PrintLayoutTest, APrintCommandOfTheGridPrintsItsPagesThroughTheFrame) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "PrintLayoutTestFrame";
    RegisterClassA(&wc);
    HWND frame = CreateWindowExA(0, wc.lpszClassName, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    ASSERT_TRUE(frame);
    const HWND keptFrame = AppState().mainFrame;
    AppState().mainFrame = frame;
    g_printedView = view_;
    g_framePrints.clear();
    EXPECT_EQ(view_->HandleCommand(window_, IDM_FILE_PRINT_2, 5, 0), 1);
    ASSERT_EQ(g_framePrints.size(), 1u);
    EXPECT_EQ(g_framePrints[0].id, uint32_t(IDM_FILE_PRINT_2));
    EXPECT_EQ(g_framePrints[0].mode, 5);
    EXPECT_EQ(g_framePrints[0].renderMode, kRenderModeLayout);
    EXPECT_TRUE(g_framePrints[0].layout);
    EXPECT_EQ(view_->renderMode, 0);
    EXPECT_FALSE(view_->printLayout);
    EXPECT_EQ(doc_.modeWord & (kModePreview | kModeRecordsShown), kModeRecordsShown);
    g_printedView = nullptr;
    AppState().mainFrame = keptFrame;
    DestroyWindow(frame);
}

// Without a maker of its own the layout puts the parts in as text objects:
// the title across the header's middle, the date marker at the footer's
// left and the page number at its right; none is marked generated, so a
// refresh keeps them.
TEST_F(PrintLayoutTest, TheTitleDateAndPageNumberAreTextsOfTheirAreas) {
    ClearPartAssistants();
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    view_->title = "Customers";
    const Made made = Layout(0x000d);
    EXPECT_EQ(made.unmarked, 3);
    struct Part {
        std::string text;
        uint16_t area;
        RECT rect;
    };
    auto parts = [this] {
        std::vector<Part> out;
        void *kept = AppState().currentViewData;
        AppState().currentViewData = GlobalLock(view_->printLayout);
        for (uint16_t i = 1; DesignObject *o = ObjectAt(i); ++i)
            if (o->proc && !(o->areaWord & kGeneratedObjectMark))
                out.push_back(Part{TextBlockText(TextBlockOf(o)), o->area.code, GetObjectRect(o)});
        GlobalUnlock(view_->printLayout);
        AppState().currentViewData = kept;
        return out;
    };
    const std::vector<Part> before = parts();
    ASSERT_EQ(before.size(), 3u);
    const auto *lv = static_cast<const ViewData *>(GlobalLock(view_->printLayout));
    const RECT header = lv->areaRect[0], footer = lv->areaRect[1];
    GlobalUnlock(view_->printLayout);
    EXPECT_EQ(before[0].text, "Customers");
    EXPECT_EQ(before[0].area, 1);
    const int32_t middle = (header.left + header.right) / 2;
    EXPECT_LE(std::abs((before[0].rect.left + before[0].rect.right) / 2 - middle), 16);
    EXPECT_EQ(before[1].text, StoredMarkerText(DateMarkerId, 1, 0));
    EXPECT_EQ(before[1].area, 2);
    EXPECT_EQ(before[1].rect.left, footer.left);
    EXPECT_EQ(before[2].text, "Page <<#>>");
    EXPECT_EQ(before[2].area, 2);
    EXPECT_EQ(before[2].rect.right, footer.right);
    EXPECT_GT(before[2].rect.left, before[1].rect.right - 1);
    EXPECT_EQ(RefreshGridPrintLayout(view_), 1);
    EXPECT_EQ(parts().size(), 3u);
    FreeLanguageModule();
}

} // namespace
