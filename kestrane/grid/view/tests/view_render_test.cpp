// Rendering a worksheet view as text and Edit > Copy: the two text
// dialects, a copy that stops at the selected block's far corner, the
// render-mode properties that ask for the whole grid, the extent's bound
// and the view put back as it was.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kestrane/grid/model/cell_range.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

using namespace grid_view_test;

class ViewRenderTest : public GridCellsTest {
  protected:
    void TearDown() override {
        for (const char *name : {"CopyViewRender", "QuickViewRender", "CellixQuery"})
            RemovePropA(window_, name);
        GridCellsTest::TearDown();
    }
    static std::string Take(HGLOBAL block) {
        if (!block)
            return "<none>";
        const char *p = static_cast<const char *>(GlobalLock(block));
        std::string text = p ? p : "";
        GlobalUnlock(block);
        GlobalFree(block);
        return text;
    }
    static std::string Clipboard(UINT format) {
        std::string text = "<none>";
        if (!OpenClipboard(HWND()))
            return text;
        if (HANDLE h = GetClipboardData(format)) {
            const char *p = static_cast<const char *>(GlobalLock(HGLOBAL(h)));
            text = p ? p : "";
            GlobalUnlock(HGLOBAL(h));
        }
        CloseClipboard();
        return text;
    }
    // The text cut into rows at rowEnd and the rows into cells at cellEnd.
    static std::vector<std::vector<std::string>> Split(const std::string &text, const std::string &rowEnd,
                                                       char cellEnd) {
        std::vector<std::vector<std::string>> rows;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find(rowEnd, at);
            const std::string row = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            std::vector<std::string> cells{""};
            for (char ch : row)
                if (ch == cellEnd)
                    cells.emplace_back();
                else
                    cells.back() += ch;
            rows.push_back(cells);
            if (end == std::string::npos)
                break;
            at = end + rowEnd.size();
        }
        return rows;
    }
    void Copy() { ASSERT_EQ(view_->HandleCommand(window_, IDM_COPY, 0, 0), 1); }
};

// One cell copies as its text and the row end of each dialect ("TV Text"
// keeps a tab inside a cell's text).
TEST_F(ViewRenderTest, OneCellCopiesWithTheRowEndOfEachDialect) {
    struct Case {
        int row;
        std::string tv, plain;
    } cases[] = {{2, "Cy\x0b", "Cy\r\n"}, {4, "Bob\tTab\x0b", "Bob\tTab\r\n"}};
    for (const Case &c : cases) {
        Drag(Cell(1, c.row), Cell(1, c.row));
        ASSERT_EQ(Block(), (std::vector<int>{1, c.row, 1, c.row}));
        Copy();
        EXPECT_EQ(Clipboard(TvTextFormat()), c.tv);
        EXPECT_EQ(Clipboard(CF_TEXT), c.plain);
    }
}

// A block copies its own cells only, row after row, in either dialect.
TEST_F(ViewRenderTest, ACopyStopsAtTheBlocksLastCell) {
    Drag(Cell(2, 3), Cell(1, 2)); // columns 1-2, rows 2-3
    Copy();
    struct Case {
        UINT format;
        std::string rowEnd;
        char cellEnd;
    } cases[] = {{TvTextFormat(), "\x0b", '\x03'}, {CF_TEXT, "\r\n", '\t'}};
    for (const Case &c : cases) {
        const std::string text = Clipboard(c.format);
        ASSERT_EQ(text.substr(text.size() - c.rowEnd.size()), c.rowEnd);
        const auto rows = Split(text.substr(0, text.size() - c.rowEnd.size()), c.rowEnd, c.cellEnd);
        ASSERT_EQ(rows.size(), 2u) << text;
        for (const auto &row : rows)
            EXPECT_EQ(row.size(), 2u) << text;
        EXPECT_EQ(rows[0][0], "Cy");
        EXPECT_EQ(rows[1][0], "Ada");
    }
    // The view is as it was.
    EXPECT_EQ(Block(), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(Column(), 2);
    EXPECT_EQ(Row(), 3);
}

// The selected block's table text, written cell by cell from the cells'
// texts, is the text a copy of the block renders, in either dialect; the
// view's selection and text output are as they were.
TEST_F(ViewRenderTest, TheSelectedTableTextIsTheBlocksCopy) {
    Drag(Cell(2, 3), Cell(1, 2)); // columns 1-2, rows 2-3
    for (const UINT format : {TvTextFormat(), UINT(CF_TEXT)}) {
        SCOPED_TRACE(format);
        SetPropA(window_, "CopyViewRender", HANDLE(uintptr_t(1)));
        const std::string copied = Take(RenderGridText(view_, format));
        RemovePropA(window_, "CopyViewRender");
        BeginTextOutput(view_, format);
        WriteSelectedTableText(view_);
        const std::string written = Take(EndTextOutput(view_));
        EXPECT_EQ(written, copied);
        EXPECT_EQ(written.substr(0, 2), "Cy");
        EXPECT_FALSE(view_->stringTable);
    }
    EXPECT_EQ(Block(), (std::vector<int>{1, 2, 2, 3}));
    // Outside text output nothing is written.
    WriteSelectedTableText(view_);
    EXPECT_EQ(view_->textStream, nullptr);
}

// Without "CopyViewRender", or with it and "QuickViewRender", the whole
// grid is written: every row of the found set, every column.
TEST_F(ViewRenderTest, TheRenderModesThatAskForTheWholeGrid) {
    Drag(Cell(0, 0), Cell(1, 1));
    struct Case {
        std::vector<const char *> set;
        size_t rows, cells;
    } cases[] = {
        {{}, 40, 5},
        {{"CopyViewRender"}, 2, 2},
        {{"CopyViewRender", "QuickViewRender"}, 40, 5},
        {{"CopyViewRender", "CellixQuery"}, 40, 5},
    };
    for (const Case &c : cases) {
        for (const char *name : c.set)
            SetPropA(window_, name, HANDLE(uintptr_t(1)));
        const std::string text = Take(RenderGridText(view_, TvTextFormat()));
        for (const char *name : c.set)
            RemovePropA(window_, name);
        const auto rows = Split(text.substr(0, text.size() - 1), "\x0b", '\x03');
        EXPECT_EQ(rows.size(), c.rows) << c.set.size();
        EXPECT_EQ(rows.empty() ? 0 : rows.back().size(), c.cells) << c.set.size();
    }
    EXPECT_EQ(Block(), (std::vector<int>{0, 0, 1, 1}));
}

// "CellixQuery" counts only with the value 1; the others with any value.
TEST_F(ViewRenderTest, RenderModePropertiesAndTheirValues) {
    struct Case {
        const char *name;
        uintptr_t value;
        bool set;
    } cases[] = {
        {"CellixQuery", 1, true},     {"CellixQuery", 2, false},    {"CopyViewRender", 2, true},
        {"CopyViewRender", 0, false}, {"QuickViewRender", 7, true},
    };
    for (const Case &c : cases) {
        SetPropA(window_, c.name, HANDLE(c.value));
        EXPECT_EQ(RenderModeSet(c.name), c.set) << c.name << " " << c.value;
        RemovePropA(window_, c.name);
    }
}

// The extent of a rendering is bounded per direction; the column header's
// height is added to the height. The layout and the first rows and
// columns shown come back.
TEST_F(ViewRenderTest, TheExtentIsBoundedAndTheViewRestored) {
    const int32_t tpp = AppState().twipsPerPixel;
    const int32_t header = view_->xAxis->HeaderSize();
    const int32_t rows = 40 * kRowPixels * tpp;
    struct Case {
        int32_t columnTwips;
        bool bounded;
    } cases[] = {{1000, false}, {5000, true}};
    HDC dc = GetDC(window_);
    for (const Case &c : cases) {
        for (VItem *item : static_cast<VListAxis *>(view_->xAxis)->items)
            item->SetSize(c.columnTwips);
        view_->splitY = 120;
        LayoutViewWindow(view_);
        view_->rowHeaders[0]->SetAllPositions(view_->yAxis->FirstPosition());
        const RECT before = view_->panes[0]->Geometry();
        SIZE extent{};
        ASSERT_EQ(RenderGridByMode(view_, dc, &extent), 1);
        if (c.bounded) {
            EXPECT_EQ(extent.cx, 16383);
        } else {
            EXPECT_GE(extent.cx, 5 * c.columnTwips);
            EXPECT_LT(extent.cx, 5 * c.columnTwips + 4 * tpp);
        }
        EXPECT_EQ(extent.cy, std::min(rows, 16383) + header);
        EXPECT_EQ(view_->splitY, 120);
        EXPECT_TRUE(EqualRect(&before, &view_->panes[0]->Geometry()));
        EXPECT_GT(view_->panes[2]->Geometry().bottom, view_->panes[2]->Geometry().top);
    }
    ReleaseDC(window_, dc);
}

// The quick view: a METAFILEPICT of the whole grid in HIMETRIC, its
// SetWindowExt records set to the grid's extent; "AllowResize" with the
// in-place extent gives that extent as it stands and is removed;
// "QuickViewRender" keeps the grid's twips. Nothing before the display is
// built; text formats give the grid's text.
TEST_F(ViewRenderTest, TheQuickViewIsAMetafileOfTheWholeGrid) {
    EXPECT_EQ(RenderQuickView(view_, CF_METAFILEPICT), HGLOBAL()) << "the document's display is not built";
    doc_.stateFlags |= kStateRecordNumberShown;
    HDC dc = GetDC(window_);
    SIZE grid{};
    ASSERT_EQ(RenderGridByMode(view_, dc, &grid), 1);
    ReleaseDC(window_, dc);
    struct Case {
        const char *what;
        bool quick, resize, inPlace;
        LONG x, y;                      // the picture's extent
        int32_t logW = 254, logH = 508; // "IPExtentLogW", "IPExtentLogH"
    } cases[] = {
        {"plain", false, false, false, LONG(grid.cx * 254 / 144), LONG(grid.cy * 254 / 144)},
        {"resized", false, true, false, 254, 508},
        {"quick", true, false, false, grid.cx, grid.cy},
        // An embedded document active in place takes the in-place extent
        // as it stands; its metafile keeps the grid's extent.
        {"in place", false, false, true, 254, 508},
        // Extents are given as magnitudes; the lowest height as the highest.
        {"in place, negative", false, false, true, 100, 32767, -100, -32768},
    };
    NeighbourServices().isOleDocumentInPlaceActive = [](AJoin *) { return int32_t(1); };
    // The active view window of an embedded document (a window with
    // document data).
    HWND active = CreateWindowExA(0, kHostClass, "active", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
    SetPropA(active, kDocumentDataProperty, HANDLE::FromValue(1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.quick)
            SetPropA(window_, "QuickViewRender", HANDLE::FromValue(1));
        if (c.inPlace) {
            AppState().activeViewWindow = active;
            join_->optionWord |= 0x1000;
        }
        if (c.resize || c.inPlace) {
            if (c.resize)
                SetPropA(window_, "AllowResize", HANDLE::FromValue(1));
            SetPropA(window_, "IPExtentLogW", HANDLE::FromValue(uint32_t(c.logW)));
            SetPropA(window_, "IPExtentLogH", HANDLE::FromValue(uint32_t(c.logH)));
        }
        HGLOBAL block = RenderQuickView(view_, CF_METAFILEPICT);
        ASSERT_TRUE(block);
        auto *pict = static_cast<METAFILEPICT *>(GlobalLock(block));
        ASSERT_TRUE(pict);
        EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
        EXPECT_EQ(pict->xExt, c.x);
        EXPECT_EQ(pict->yExt, c.y);
        // The window extents the metafile sets (the frame's, rewritten).
        static std::vector<std::pair<int, int>> s_extents;
        s_extents.clear();
        HDC screen = GetDC(window_);
        EnumMetaFile(
            screen, pict->hMF,
            [](HDC, HANDLETABLE *, METARECORD *r, INT, LPARAM) -> INT {
                if (r->rdFunction == 0x020C)
                    s_extents.push_back({int16_t(r->rdParm[1]), int16_t(r->rdParm[0])});
                return 1;
            },
            0);
        ReleaseDC(window_, screen);
        if (c.quick) {
            EXPECT_TRUE(s_extents.empty()) << "the grid's own units: no frame";
        } else {
            ASSERT_FALSE(s_extents.empty());
            const SIZE want = c.resize ? SIZE{144, 288} : grid;
            for (const auto &[w, h] : s_extents) {
                EXPECT_EQ(w, want.cx);
                EXPECT_EQ(h, want.cy);
            }
        }
        EXPECT_FALSE(GetPropA(window_, "AllowResize")) << "used once";
        DeleteMetaFile(pict->hMF);
        GlobalUnlock(block);
        GlobalFree(block);
        for (const char *name : {"QuickViewRender", "IPExtentLogW", "IPExtentLogH"})
            RemovePropA(window_, name);
        AppState().activeViewWindow = HWND();
        join_->optionWord &= uint16_t(~0x1000);
    }
    NeighbourServices().isOleDocumentInPlaceActive = nullptr;
    RemovePropA(active, kDocumentDataProperty);
    DestroyWindow(active);
    EXPECT_EQ(RenderQuickView(view_, CF_BITMAP), HGLOBAL());
    const std::string text = Take(RenderQuickView(view_, CF_TEXT));
    EXPECT_EQ(text.substr(0, 3), "1.5") << text.substr(0, 20);
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    doc_.stateFlags &= uint16_t(~kStateRecordNumberShown);
}

// A range that notes the parts' selected spans each time a cell is drawn
// ({column start, column end, row start, row end}, -1 for none).
class SpanNotingRange : public VCellRange {
  public:
    SpanNotingRange(mmViewWin *view, const VCellRangeBase &from)
        : VCellRange(from.anchor.first, from.anchor.second), view_(view) {
        CopyCorners(&corners, from.corners);
    }
    VDisplayItem *DisplayItemAt(VPos *row, VPos *column) override {
        const auto at = [](const std::unique_ptr<VPos> &p) { return p ? p->GetIndex() : -1; };
        seen.insert({at(view_->xAxis->span.start), at(view_->xAxis->span.end), at(view_->yAxis->span.start),
                     at(view_->yAxis->span.end)});
        return VCellRange::DisplayItemAt(row, column);
    }
    std::set<std::vector<int>> seen;

  private:
    mmViewWin *view_;
};

// While a rendering paints, each part's selected span runs over what is
// rendered: the whole grid, or a copied block. Text rendering of a
// worksheet leaves the spans alone. Afterwards the spans are as they were.
TEST_F(ViewRenderTest, TheSpansFollowTheRenderedRangeWhileItPaints) {
    Drag(Cell(2, 3), Cell(1, 2)); // columns 1-2, rows 2-3
    auto *noting = new SpanNotingRange(view_, *view_->selection);
    delete view_->selection;
    view_->selection = noting;
    const int last = view_->yAxis->CellCount() - 1;
    ASSERT_EQ(last, 39);
    struct Case {
        const char *what;
        bool copy, text, columnBand;
        std::vector<int> spans; // while painting
    } cases[] = {
        {"whole grid", false, false, false, {0, 4, 0, last}},
        {"whole grid over a band", false, false, true, {0, 4, 0, last}},
        {"a copied block", true, false, false, {1, 2, 2, 3}},
        {"text of the grid", false, true, false, {-1, -1, -1, -1}},
        {"text over a band", false, true, true, {1, 2, -1, -1}},
    };
    HDC dc = GetDC(window_);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<VPos> from(view_->xAxis->PositionAt(1)->Clone());
        std::unique_ptr<VPos> to(view_->xAxis->PositionAt(2)->Clone());
        if (c.columnBand)
            SetSpan(&view_->xAxis->span, from.get(), to.get());
        if (c.copy)
            SetPropA(window_, "CopyViewRender", HANDLE(uintptr_t(1)));
        noting->seen.clear();
        if (c.text)
            Take(RenderGridText(view_, CF_TEXT));
        else
            ASSERT_EQ(RenderGridByMode(view_, dc, nullptr), 1);
        RemovePropA(window_, "CopyViewRender");
        EXPECT_EQ(noting->seen, (std::set<std::vector<int>>{c.spans}));
        EXPECT_EQ(view_->xAxis->span.start != nullptr, c.columnBand);
        if (c.columnBand) {
            EXPECT_EQ(view_->xAxis->span.start->GetIndex(), 1);
            EXPECT_EQ(view_->xAxis->span.end->GetIndex(), 2);
        }
        EXPECT_EQ(view_->yAxis->span.start, nullptr);
        SetSpan(&view_->xAxis->span, nullptr, nullptr);
        EXPECT_EQ(Block(), (std::vector<int>{1, 2, 2, 3}));
    }
    ReleaseDC(window_, dc);
}

} // namespace

namespace {

using namespace grid_view_test;

// Nested enters put the document's view aside once; only the last leave
// brings it back. Checked calls count only with a print layout in a render
// mode.
TEST_F(GridViewTest, TheRenderContextNestsAndRestoresAtTheLastLeave) {
    HGLOBAL layout = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewData));
    ASSERT_TRUE(layout);
    void *own = AppState().currentViewData;
    HGLOBAL ownHandle = doc_.currentView;
    doc_.modeWord = 0x0102;
    doc_.stateFlags = 0x10;
    doc_.editState.editObjectIndex = 3;
    EnterRenderContext(view_, true); // no print layout: nothing, not counted
    EXPECT_EQ(view_->renderNesting, 0);
    view_->printLayout = layout;
    view_->renderMode = 64;
    for (int i = 0; i < 3; ++i) {
        EnterRenderContext(view_, i != 1);
        EXPECT_EQ(AppState().currentViewDataHandle, layout);
        EXPECT_EQ(doc_.currentView, layout);
        EXPECT_EQ(doc_.modeWord, 0x0100 | 0x42);
        EXPECT_EQ(doc_.editState.editObjectIndex, 0) << "nothing of the layout is edited";
    }
    doc_.stateFlags = 0x30;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc_.currentView, layout) << i;
        LeaveRenderContext(view_, false);
    }
    EXPECT_EQ(AppState().currentViewData, own);
    EXPECT_EQ(doc_.currentView, ownHandle);
    EXPECT_EQ(doc_.modeWord, 0x0102);
    EXPECT_EQ(doc_.stateFlags, 0x10);
    EXPECT_EQ(doc_.editState.editObjectIndex, 3);
    EXPECT_EQ(view_->renderNesting, 0);
    LeaveRenderContext(view_, false); // one leave too many changes nothing
    EXPECT_EQ(doc_.modeWord, 0x0102);
    view_->printLayout = HGLOBAL();
    view_->renderMode = 0;
    GlobalFree(layout);
}

// The depth is the document's: a second grid view of the same document
// entering inside the first only counts, whichever leaves first, and the
// document's own view comes back at the last leave of either.
TEST_F(GridViewTest, TheRenderContextCountsPerDocumentOverItsViews) {
    HGLOBAL layouts[2] = {GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewData)),
                          GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewData))};
    ASSERT_TRUE(layouts[0] && layouts[1]);
    HWND otherWindow = CreateWindowExA(0, kHostClass, "other", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, HWND(),
                                       HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(otherWindow);
    std::unique_ptr<AGridData> otherGrid(AGridData::FromViewFields());
    ASSERT_TRUE(otherGrid);
    auto *other = new mmViewWin(otherWindow, otherGrid.get(), 0);
    void *own = AppState().currentViewData;
    const HGLOBAL ownHandle = doc_.currentView;
    doc_.modeWord = 0x0002;
    view_->printLayout = layouts[0];
    other->printLayout = layouts[1];
    // Each order of leaving: the first view's, then the other's; and the
    // other way round.
    for (const bool firstLeavesFirst : {true, false}) {
        EnterRenderContext(view_, false);
        EnterRenderContext(other, false);
        EXPECT_EQ(doc_.currentView, layouts[0]) << "the inner enter only counts";
        EXPECT_EQ(AppState().currentViewDataHandle, layouts[0]);
        LeaveRenderContext(firstLeavesFirst ? view_ : other, false);
        EXPECT_EQ(doc_.currentView, layouts[0]) << "still entered once";
        EXPECT_EQ(doc_.modeWord, 0x42);
        LeaveRenderContext(firstLeavesFirst ? other : view_, false);
        EXPECT_EQ(doc_.currentView, ownHandle);
        EXPECT_EQ(AppState().currentViewData, own);
        EXPECT_EQ(doc_.modeWord, 0x0002);
        EXPECT_EQ(view_->renderNesting, 0);
        EXPECT_EQ(other->renderNesting, 0);
        EXPECT_EQ(doc_.renderWord, 0u) << "the document holds no context after its last leave";
    }
    // A view with no enter open leaves nothing of another view's context.
    EnterRenderContext(view_, false);
    LeaveRenderContext(other, false);
    EXPECT_EQ(doc_.currentView, layouts[0]);
    LeaveRenderContext(view_, false);
    EXPECT_EQ(doc_.currentView, ownHandle);
    view_->printLayout = other->printLayout = HGLOBAL();
    delete other;
    DestroyWindow(otherWindow);
    for (HGLOBAL layout : layouts)
        GlobalFree(layout);
}

} // namespace
