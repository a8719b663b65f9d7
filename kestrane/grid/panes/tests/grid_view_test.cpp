// A worksheet view window over a document of one table: layout, painting,
// the current cell and the keys, hit-testing, scrolling and the record
// window, headless in a window of our own (the view's mapping in twips).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/grid/model/tests/grid_fixture.h"
#include "kestrane/grid/view/view_window.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

using namespace grid_view_test;

TEST_F(GridViewTest, ShowsOneColumnPerFieldAndTheRowsOfTheFoundSet) {
    ASSERT_TRUE(view_->HasParts());
    EXPECT_EQ(view_->xAxis->CellCount(), 5);
    EXPECT_EQ(view_->xAxis->Kind(), kKindListAxis);
    EXPECT_EQ(view_->yAxis->Kind(), kKindRecordAxis);
    EXPECT_EQ(view_->yAxis->CellCount(), 40);
    // The row band is the record axis's 22 units; the column band its
    // header extent and 3 units more.
    const int32_t unit = AppState().twipsPerPixel;
    EXPECT_EQ(Rows()->Geometry().right - Rows()->Geometry().left, 22);
    EXPECT_EQ(Columns()->Geometry().bottom, (view_->xAxis->HeaderSize() + 3 * unit) / unit);
    const RECT &pane = view_->panes[0]->Geometry();
    EXPECT_EQ(pane.left, 22);
    EXPECT_EQ(pane.top, Columns()->Geometry().bottom);
    // Not split: the other panes and headers are empty.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(IsRectEmpty(&view_->panes[i]->Geometry())) << i;
    // The current cell is the first cell.
    EXPECT_EQ(Column(), 0);
    EXPECT_EQ(Row(), 0);
}

TEST_F(GridViewTest, ArrowsTabAndEnterMoveTheCurrentCell) {
    struct Step {
        const char *what;
        UINT key;
        char ch;
        int column, row;
    };
    const Step steps[] = {
        {"Up on the first row", VK_UP, 0, 0, 0},
        {"Left on the first cell", VK_LEFT, 0, 0, 0},
        {"Right", VK_RIGHT, 0, 1, 0},
        {"Down", VK_DOWN, 0, 1, 1},
        {"Tab", 0, '\t', 2, 1},
        {"Left", VK_LEFT, 0, 1, 1},
        {"Up", VK_UP, 0, 1, 0},
        {"Enter on one cell does not move", 0, '\r', 1, 0},
    };
    for (const Step &s : steps) {
        if (s.key)
            Key(s.key);
        else
            Char(s.ch);
        EXPECT_EQ(Column(), s.column) << s.what;
        EXPECT_EQ(Row(), s.row) << s.what;
    }
    // Right at the end of a row wraps to the next row's first column.
    for (int i = 0; i < 3; ++i)
        Key(VK_RIGHT);
    EXPECT_EQ(Column(), 4);
    Key(VK_RIGHT);
    EXPECT_EQ(Column(), 0);
    EXPECT_EQ(Row(), 1);
    // Shift+Tab goes back one cell.
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    testkit::KeyDown(VK_SHIFT);
    testkit::PumpUntilIdle();
    Char('\t');
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Column(), 1);
    EXPECT_EQ(Row(), 1);
}

TEST_F(GridViewTest, DownOnTheLastRowChangesNothingAndTabThereAddsNoStoredRecord) {
    EXPECT_EQ(view_->HandleCommand(window_, IDM_LAST_RECORD, 0, 0), 1);
    EXPECT_EQ(Row(), 39);
    Key(VK_DOWN);
    EXPECT_EQ(Row(), 39);
    for (int i = 0; i < 4; ++i)
        Char('\t');
    EXPECT_EQ(Column(), 4);
    // Past the last cell of a stored record no new record follows (only
    // past a new record's, which the record commands' tests show).
    Char('\t');
    EXPECT_EQ(view_->yAxis->CellCount(), 40);
    EXPECT_FALSE(JoinRecordIsNew(static_cast<AJoinRecord *>(doc_.editState.record)));
    EXPECT_EQ(Column(), 4);
    EXPECT_EQ(Row(), 39);
    // The row header followed the current record to the end.
    EXPECT_GT(Rows()->firstPosition->GetIndex(), 0);
}

TEST_F(GridViewTest, CtrlRightGoesToTheLastShownColumn) {
    // The last column hidden (no width): Ctrl+Right lands before it.
    std::unique_ptr<VPos> last(view_->xAxis->LastPosition()->Clone());
    view_->xAxis->ItemAt(last.get())->SetSize(0);
    testkit::KeyDown(VK_CONTROL);
    testkit::PumpUntilIdle();
    Key(VK_RIGHT);
    testkit::KeyUp(VK_CONTROL);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Column(), 3);
    EXPECT_EQ(Row(), 0);
}

TEST_F(GridViewTest, KeysAreIgnoredWhileAButtonIsDown) {
    testkit::KeyDown(VK_LBUTTON);
    testkit::PumpUntilIdle();
    Key(VK_RIGHT);
    Char('\t');
    testkit::KeyUp(VK_LBUTTON);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Column(), 0);
    Key(VK_RIGHT);
    EXPECT_EQ(Column(), 1);
}

TEST_F(GridViewTest, HitTestsCellsAndHeaders) {
    AGridPane *pane = view_->panes[0];
    const int32_t p = AppState().twipsPerPixel;
    const int32_t w0 = view_->xAxis->FirstItem()->GetDrawSize();
    const int32_t h = view_->yAxis->RowItemSize();
    struct Case {
        POINT at;
        int32_t found, column, row;
    } cases[] = {
        {{1, 1}, 1, 0, 0},
        {{w0, h}, 1, 0, 0},         // a boundary belongs to the cell before it
        {{w0 + 1, h + 1}, 1, 1, 1}, //
        {{0, 0}, 0, -1, -1},        // the pane's edge hits nothing
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pane->HitTest(c.at, 0), c.found) << c.at.x << "," << c.at.y;
        if (c.found) {
            EXPECT_EQ(pane->hotCell.first->GetIndex(), c.column);
            EXPECT_EQ(pane->hotCell.second->GetIndex(), c.row);
        }
    }
    // The column header finds the second column by its x (below the outer
    // third of the band); within 5 pixels of the first column's far edge
    // it hits that boundary.
    const int32_t y = Columns()->axis->LevelSize(0) - p;
    ASSERT_EQ(Columns()->HitTest(POINT{w0 + 10 * p, y}, 0, 0), kHitInside);
    EXPECT_EQ(Columns()->hotPosition->GetIndex(), 1);
    EXPECT_EQ(Columns()->HitTest(POINT{w0 + 4 * p, y}, 0, 0), kHitBoundary);
    EXPECT_EQ(Columns()->hotPosition->GetIndex(), 0);
    EXPECT_EQ(Columns()->HitTest(POINT{w0 + 5 * p, y}, 0, 0), kHitInside);
    EXPECT_EQ(Columns()->HitTest(POINT{w0 + 4 * p, p}, 0, 0), kHitBoundary | kHitOuterThird);
    EXPECT_EQ(Columns()->HitTest(POINT{100000, p}, 0, 0), 0);
}

TEST_F(GridViewTest, LinePageAndThumbScrollingMoveTheFirstRow) {
    VHeaderPane *rows = Rows();
    Scroll(rows, kScrollLineBack);
    EXPECT_EQ(rows->firstPosition->GetIndex(), 0);
    Scroll(rows, kScrollLineForward);
    EXPECT_EQ(rows->firstPosition->GetIndex(), 1);
    const int32_t visible = rows->LengthTwips() / view_->yAxis->RowItemSize();
    Scroll(rows, kScrollPageForward);
    const int32_t afterPage = rows->firstPosition->GetIndex();
    EXPECT_GE(afterPage, visible - 1);
    EXPECT_LE(afterPage, visible + 1);
    Scroll(rows, kScrollPageBack);
    EXPECT_LE(rows->firstPosition->GetIndex(), 1);
    Scroll(rows, kScrollThumbReleased, 50);
    EXPECT_EQ(rows->firstPosition->GetIndex(), 20);
    // The thumb shows the first row's place in percent.
    UpdateScrollBars(view_, 1, 0);
    EXPECT_EQ(GetScrollPos(view_->scrollBars[2]->ControlWindow(), SB_CTL), 50);
    // The record window keeps about twice the visible rows around them.
    EXPECT_EQ(rows->cacheCount, std::max(2 * (visible + 1), 10));
    EXPECT_LE(rows->cacheStart, 20);
}

// Page Down and Page Up page the rows as the bar's track does; with Ctrl
// they are not the worksheet's.
TEST_F(GridViewTest, PageDownAndPageUpPageTheRows) {
    VHeaderPane *rows = Rows();
    const int32_t visible = rows->LengthTwips() / view_->yAxis->RowItemSize();
    Key(VK_NEXT);
    const int32_t afterPage = rows->firstPosition->GetIndex();
    EXPECT_GE(afterPage, visible - 1);
    EXPECT_LE(afterPage, visible + 1);
    Key(VK_NEXT);
    EXPECT_GT(rows->firstPosition->GetIndex(), afterPage);
    Key(VK_PRIOR);
    EXPECT_EQ(rows->firstPosition->GetIndex(), afterPage);
    Key(VK_PRIOR);
    EXPECT_EQ(rows->firstPosition->GetIndex(), 0);
    testkit::KeyDown(VK_CONTROL);
    testkit::PumpUntilIdle();
    Key(VK_NEXT);
    testkit::KeyUp(VK_CONTROL);
    testkit::PumpUntilIdle();
    EXPECT_EQ(rows->firstPosition->GetIndex(), 0);
}

TEST_F(GridViewTest, TheThumbNearTheEndOfAnUnknownCountAsksForTheLastRecord) {
    auto *records = static_cast<VRecordAxis *>(view_->yAxis);
    records->countKnown = 0;
    records->recordCount = kRecordCountEstimate;
    Scroll(Rows(), kScrollThumbReleased, 98);
    // Command 4412 made the last record current instead of scrolling past
    // what was read.
    EXPECT_TRUE(view_->selection->anchor.second->IsLast());
    EXPECT_EQ(Row(), 39);
}

// The record window is read into the record caches: from the window's
// first row each record of it is kept, then the window as a whole, the rest
// of the found set let go (the first row header is the primary one); the
// window stops at the last record and the rows shown do not move.
TEST_F(GridViewTest, TheRecordWindowIsReadIntoTheCaches) {
    struct Kept {
        int32_t first, last;
        bool release;
        bool operator==(const Kept &) const = default;
    };
    static std::vector<Kept> *kept;
    std::vector<Kept> calls;
    kept = &calls;
    const RecordViewHooks saved = RecordViewServices();
    RecordViewServices().cacheKeepRecords = [](AJoinRecord *record, AJoinRecord *last, uint16_t, bool release) {
        kept->push_back({GetCurrentRecordNumber(record), GetCurrentRecordNumber(last), release});
    };
    VHeaderPane *rows = Rows();
    for (int pages : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << pages << " pages down");
        for (int k = 0; k < pages; ++k)
            Key(VK_NEXT);
        const int32_t shown = rows->firstPosition->GetIndex();
        calls.clear();
        rows->PrefetchRecords(1);
        const int32_t start = rows->cacheStart;
        EXPECT_LE(start, shown);
        const int32_t end = std::min<int32_t>(start + rows->cacheCount, 40);
        std::vector<Kept> expected;
        for (int32_t n = start + 1; n <= end; ++n)
            expected.push_back({n, n, false});
        expected.push_back({start + 1, end, true});
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(rows->firstPosition->GetIndex(), shown);
        auto *first = static_cast<VRecordPos *>(rows->firstPosition.get());
        EXPECT_EQ(GetCurrentRecordNumber(first->GetViewRecordBuffer()), shown + 1);
    }
    RecordViewServices() = saved;
}

TEST_F(GridViewTest, RecordWindowOfSmallPanes) {
    const int32_t row = view_->yAxis->RowItemSize() / AppState().twipsPerPixel;
    const int32_t top = Rows()->Geometry().top;
    for (auto [rowsShown, expected] : {std::pair{5, 12}, std::pair{2, 10}}) {
        Rows()->SetGeometry(RECT{0, top, 22, top + rowsShown * row});
        Rows()->PrefetchRecords(1);
        EXPECT_EQ(Rows()->cacheCount, expected) << rowsShown;
    }
}

TEST_F(GridViewTest, SelectAllAndHeaderSpans) {
    SelectAll(view_);
    ASSERT_TRUE(view_->xAxis->span.start);
    EXPECT_EQ(view_->xAxis->span.end->GetIndex(), 4);
    EXPECT_EQ(view_->selection->corners.endY->GetIndex(), 39);
    // A second select-all clears the block.
    SelectAll(view_);
    EXPECT_EQ(view_->selection->corners.startX, nullptr);
}

// While the document's redraw is suspended (its display flag 0x20) a pane
// paints no cell; the cell-drawing caches are reset all the same.
TEST_F(GridViewTest, ASuspendedRedrawPaintsNoCells) {
    for (const bool suspended : {false, true}) {
        doc_.displayFlags = suspended ? kDisplayRedrawSuspended : 0;
        view_->drawState.drawFlags = 0x0004;
        testkit::DcJournal journal;
        HDC dc = GetDC(window_);
        view_->panes[0]->DrawCells(dc);
        ReleaseDC(window_, dc);
        EXPECT_EQ(journal.Texts().empty(), suspended) << suspended;
        EXPECT_EQ(view_->drawState.drawFlags, 0) << "the drawing caches are reset either way";
    }
    doc_.displayFlags = 0;
}

// The edge marks a cell object leaves in the view's drawing state turn a
// cell's left or top grid line into a band two pixels wide in the view's
// edge-band brush; after the paint the brushes are gone and the state is
// reset (colours none).
TEST_F(GridViewTest, EdgeBandsFollowTheCellEdgeMarks) {
    constexpr COLORREF kLeft = RGB(200, 0, 0), kTop = RGB(0, 0, 200);
    struct Case {
        uint16_t marks;
        bool left, top;
    } cases[] = {
        {0, false, false}, {0x0004, true, false}, {0x0001, false, true}, {0x000C, true, false}, {0x0005, true, true}};
    AGridPane *pane = view_->panes[0];
    const int32_t p = TwipsPerPixel();
    size_t plainLines = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.marks);
        view_->drawState.drawFlags = c.marks;
        view_->drawState.firstBrush = CreateSolidBrush(kLeft);
        view_->drawState.secondBrush = CreateSolidBrush(kTop);
        testkit::DcJournal journal;
        HDC dc = GetDC(window_);
        pane->DrawCells(dc);
        ReleaseDC(window_, dc);
        size_t left = 0, top = 0, grid = 0;
        for (const KstJournalEntry &e : journal.Entries()) {
            if (e.kind != KstJournalKind::PatBlt || e.points.size() < 2)
                continue;
            const LONG w = e.points[1].x - e.points[0].x, h = e.points[1].y - e.points[0].y;
            if (e.color == kLeft) {
                ++left;
                EXPECT_TRUE(w == 2 || w == 2 * p) << w;
            } else if (e.color == kTop) {
                ++top;
                EXPECT_TRUE(h == 2 || h == 2 * p) << h;
            } else {
                ++grid;
            }
        }
        EXPECT_EQ(left > 0, c.left);
        EXPECT_EQ(top > 0, c.top);
        if (c.marks == 0)
            plainLines = grid;
        else
            EXPECT_LT(grid, plainLines) << "a band stands in for a grid line";
        EXPECT_FALSE(view_->drawState.firstBrush);
        EXPECT_FALSE(view_->drawState.secondBrush);
        EXPECT_EQ(view_->drawState.drawFlags, 0);
        EXPECT_EQ(view_->drawState.first.colour, 0xFF000000u);
    }
}

// Both headers draw over the painted cells, the column header first, in
// the rectangle the cells took; not with render flag 0x20 nor in text
// rendering.
TEST_F(GridViewTest, TheHeadersDrawTheirOverlayOverTheCells) {
    static std::vector<std::pair<int, RECT>> s_calls;
    class OverlayHeader : public VHeaderPane {
      public:
        OverlayHeader(mmViewWin *owner, int32_t orientation) : VHeaderPane(owner, nullptr, orientation) {}
        void DrawOverlay(HDC, const RECT &r) override { s_calls.push_back({orientation, r}); }
    };
    AGridPane *pane = view_->panes[0];
    VHeaderPane *columns = pane->columnHeader, *rows = pane->rowHeader;
    OverlayHeader columnOverlay(view_, 1), rowOverlay(view_, 0);
    columnOverlay.firstPosition.reset(columns->firstPosition->Clone());
    rowOverlay.firstPosition.reset(rows->firstPosition->Clone());
    pane->columnHeader = &columnOverlay;
    pane->rowHeader = &rowOverlay;
    for (const uint32_t render : {0u, uint32_t(kRenderNoChrome), uint32_t(kRenderTextOutput)}) {
        SCOPED_TRACE(render);
        s_calls.clear();
        view_->renderFlags = render;
        HDC dc = GetDC(window_);
        pane->DrawCells(dc);
        ReleaseDC(window_, dc);
        if (render) {
            EXPECT_TRUE(s_calls.empty());
            continue;
        }
        ASSERT_EQ(s_calls.size(), 2u);
        EXPECT_EQ(s_calls[0].first, 1) << "the column header first";
        EXPECT_EQ(s_calls[1].first, 0);
        const RECT &r = s_calls[0].second;
        const RECT pr = PaneRectTwips(*pane);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_GT(r.right, 0);
        EXPECT_LE(r.right, pr.right);
        EXPECT_LE(r.bottom, pr.bottom);
        EXPECT_GT(r.bottom, 0);
    }
    view_->renderFlags = 0;
    pane->columnHeader = columns;
    pane->rowHeader = rows;
    view_->RemoveChildObject(&columnOverlay);
    view_->RemoveChildObject(&rowOverlay);
}

// A pane's cells are clipped to the pane and the paint rectangle on the
// screen: a cell cut by the paint rectangle's right edge leaves the part
// beyond it alone, unless "RUVSmartRender" is 1 on the current view window
// or the view renders a copy; the caller's clipping is kept.
TEST_F(GridViewTest, CellsAreClippedToThePaintRectangle) {
    UpdateWindow(window_);
    AGridPane *pane = view_->panes[0];
    const POINT origin = pane->GetOriginInRoot();
    const RECT g = pane->Geometry();
    constexpr LONG kCut = 16; // pixels into the first column
    constexpr COLORREF kMagenta = RGB(255, 0, 255);
    struct Case {
        uintptr_t smart;
        uint32_t renderFlags;
        bool beyondKept;
    } cases[] = {{0, 0, true}, {2, 0, true}, {1, 0, false}, {0, kRenderCopy, false}};
    ASSERT_EQ(AppState().currentViewWindow, window_);
    const VItem *first = view_->xAxis->ItemAt(pane->columnHeader->firstPosition.get());
    ASSERT_TRUE(first);
    ASSERT_GT(first->GetDrawSize() / TwipsPerPixel(), kCut + 8);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.smart << " " << c.renderFlags);
        if (c.smart)
            SetPropA(window_, "RUVSmartRender", HANDLE::FromValue(c.smart));
        view_->renderFlags = c.renderFlags;
        view_->paintRect = RECT{origin.x, origin.y, origin.x + kCut, origin.y + (g.bottom - g.top)};
        HDC dc = GetDC(window_);
        const int oldMode = SetMapMode(dc, MM_TEXT);
        HBRUSH magenta = CreateSolidBrush(kMagenta);
        const RECT all{0, 0, g.right - g.left, g.bottom - g.top};
        FillRect(dc, &all, magenta);
        DeleteObject(magenta);
        SetMapMode(dc, oldMode);
        SetWindowExtEx(dc, 1440, 1440, nullptr);
        SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
        const int p = int(1440 / GetDeviceCaps(dc, LOGPIXELSX));
        IntersectClipRect(dc, 0, 0, 200 * p, 100 * p);
        testkit::DcJournal journal;
        pane->DrawCells(dc);
        EXPECT_FALSE(journal.Texts().empty());
        RECT box{};
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box.right, 200 * p);
        EXPECT_EQ(box.bottom, 100 * p);
        SelectClipRgn(dc, HRGN());
        SetMapMode(dc, MM_TEXT);
        EXPECT_NE(GetPixel(dc, kCut - 4, 5), kMagenta);
        EXPECT_EQ(GetPixel(dc, kCut + 6, 5) == kMagenta, c.beyondKept);
        SetMapMode(dc, oldMode);
        SetWindowExtEx(dc, 1440, 1440, nullptr);
        SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
        ReleaseDC(window_, dc);
        RemovePropA(window_, "RUVSmartRender");
    }
    view_->renderFlags = 0;
    view_->paintRect = RECT{-32768, -32768, 32767, 32767};
}

TEST_F(GridViewTest, PaintsTheBandsAndTheAreaBeyondTheLastRow) {
    // Scrolled to its end, the view fills the pane below the last row with
    // button face; the row band is button face too.
    Scroll(Rows(), kScrollThumbReleased, 100);
    UpdateWindow(window_);
    const RECT band = Rows()->GetRectInRoot();
    const RECT pane = view_->panes[0]->GetRectInRoot();
    HDC dc = GetDC(window_);
    SetMapMode(dc, MM_TEXT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(GetPixel(dc, band.left + 2, band.bottom - 2), face);
    EXPECT_EQ(GetPixel(dc, pane.right - 3, pane.bottom - 3), face);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
    ReleaseDC(window_, dc);
}

// The split boxes drag the split bars: released in the middle, the panes
// split there and the new panes start where the first ones show; a bar
// dropped against the header band removes the split again.
TEST_F(GridViewTest, DraggingTheSplitBoxesSplitsThePanes) {
    auto Mouse = [this](UINT message, POINT p) {
        SendMessageA(window_, message, 0, LPARAM(uint32_t(uint16_t(p.x)) | uint32_t(uint16_t(p.y)) << 16));
    };
    auto Drag = [&](POINT from, POINT to) {
        Mouse(WM_LBUTTONDOWN, from);
        Mouse(WM_MOUSEMOVE, to);
        Mouse(WM_LBUTTONUP, to);
    };
    auto Centre = [](const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    Scroll(Rows(), kScrollLineForward);
    Scroll(Rows(), kScrollLineForward);
    ASSERT_EQ(HitTestSplit(view_, Centre(GetSplitRect(view_, 1, 0))), 1);
    Drag(Centre(GetSplitRect(view_, 1, 0)), POINT{200, 100});
    EXPECT_EQ(view_->splitX, 200);
    EXPECT_EQ(view_->dragMode, 0);
    EXPECT_EQ(CaptureObject(), nullptr);
    EXPECT_GT(view_->panes[1]->Geometry().right, view_->panes[1]->Geometry().left);
    EXPECT_EQ(view_->panes[0]->Geometry().right, 200);
    Drag(Centre(GetSplitRect(view_, 0, 0)), POINT{100, 150});
    EXPECT_EQ(view_->splitY, 150);
    EXPECT_EQ(view_->rowHeaders[1]->firstPosition->GetIndex(), Rows()->firstPosition->GetIndex());
    EXPECT_GT(view_->panes[3]->Geometry().bottom, view_->panes[3]->Geometry().top);
    // Dropped against the row band: no split across any more.
    Drag(Centre(GetSplitRect(view_, 1, 1)), POINT{Rows()->Geometry().right + 1, 100});
    EXPECT_EQ(view_->splitX, 0);
    EXPECT_LE(view_->panes[1]->Geometry().right, view_->panes[1]->Geometry().left);
    EXPECT_EQ(view_->splitY, 150);
}

// A bar dropped within two pixels of the band before it, or of the scroll
// bar after it (less the split box), removes the split; a pixel further in
// it stays where it was dropped.
TEST_F(GridViewTest, ASplitBarDroppedNearItsEdgesIsRemoved) {
    auto Drag = [this](POINT from, POINT to) {
        for (UINT message : {UINT(WM_LBUTTONDOWN), UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONUP)}) {
            const POINT p = message == WM_LBUTTONDOWN ? from : to;
            SendMessageA(window_, message, 0, LPARAM(uint32_t(uint16_t(p.x)) | uint32_t(uint16_t(p.y)) << 16));
        }
    };
    auto Centre = [](const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    const int32_t box = view_->showScrollBars ? view_->splitBoxSize : 0;
    const int32_t rowBandRight = Rows()->Geometry().right;
    const int32_t columnBandBottom = view_->columnHeaders[0]->Geometry().bottom;
    const int32_t upperScrollLeft = view_->scrollBars[2]->Geometry().left;
    const int32_t leftScrollTop = view_->scrollBars[0]->Geometry().top;
    const struct Case {
        const char *name;
        int32_t vertical; // 1: the bar across (splitX), 0: the bar down (splitY)
        int32_t at;
        int32_t split; // what remains
    } cases[] = {
        {"2 past the row band", 1, rowBandRight + 2, 0},
        {"3 past the row band", 1, rowBandRight + 3, rowBandRight + 3},
        {"at the scroll bar's reach", 1, upperScrollLeft - box - 2, 0},
        {"a pixel short of it", 1, upperScrollLeft - box - 3, upperScrollLeft - box - 3},
        {"2 below the column band", 0, columnBandBottom + 2, 0},
        {"3 below the column band", 0, columnBandBottom + 3, columnBandBottom + 3},
        {"at the scroll bar's reach, down", 0, leftScrollTop - box - 2, leftScrollTop - box - 2},
        {"a pixel past it, down", 0, leftScrollTop - box - 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view_->splitX = view_->splitY = 0;
        LayoutViewWindow(view_);
        const RECT r = GetSplitRect(view_, c.vertical, 0);
        Drag(Centre(r), c.vertical ? POINT{c.at, 100} : POINT{100, c.at});
        EXPECT_EQ(c.vertical ? view_->splitX : view_->splitY, c.split);
        EXPECT_EQ(view_->dragMode, 0);
        EXPECT_EQ(CaptureObject(), nullptr);
    }
    view_->splitX = view_->splitY = 0;
    LayoutViewWindow(view_);
}

// The pointer back over the view (here its split box) clears the command
// prompt a menu or a button left in the frame's title bar.
TEST_F(GridViewTest, AMoveOverTheViewClearsTheCommandPrompt) {
    static int s_cleared = 0;
    s_cleared = 0;
    FrameHooks().clearCommandPrompt = [] { ++s_cleared; };
    const RECT box = GetSplitRect(view_, 1, 0);
    SendMessageA(window_, WM_MOUSEMOVE, 0,
                 LPARAM(uint32_t(uint16_t((box.left + box.right) / 2)) | uint32_t(uint16_t(box.top + 1)) << 16));
    FrameHooks().clearCommandPrompt = nullptr;
    EXPECT_EQ(s_cleared, 1);
}

// The right button outside the panes (here on a split box) clicks there and
// shows the view's context menu, which splits nothing; during a drag it
// does nothing.
TEST_F(GridViewTest, ARightClickOutsideThePanesShowsTheViewsMenu) {
    static int s_menus = 0;
    GridViewServices().showContextMenu = [] { ++s_menus; };
    const RECT box = GetSplitRect(view_, 1, 0);
    const POINT at{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    const struct Case {
        uint16_t dragMode;
        int menus;
    } cases[] = {{0, 1}, {1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dragMode);
        s_menus = 0;
        view_->dragMode = c.dragMode;
        SendMessageA(window_, WM_RBUTTONDOWN, 0, LPARAM(uint32_t(uint16_t(at.x)) | uint32_t(uint16_t(at.y)) << 16));
        EXPECT_EQ(s_menus, c.menus);
        EXPECT_EQ(view_->splitX, 0);
        EXPECT_EQ(view_->dragMode, c.dragMode);
    }
    view_->dragMode = 0;
    EXPECT_EQ(CaptureObject(), nullptr);
    GridViewServices().showContextMenu = nullptr;
}

// The drag feedback inverts a checkered bar; drawn twice, the picture is
// as it was.
TEST_F(GridViewTest, SplitFeedbackDrawnTwiceRestoresThePicture) {
    UpdateWindow(window_);
    HDC dc = GetDC(window_);
    const POINT at{150, 60};
    auto Pixels = [&] {
        SetMapMode(dc, MM_TEXT);
        std::vector<COLORREF> out;
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                out.push_back(GetPixel(dc, at.x + dx, at.y + dy));
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1440, 1440, nullptr);
        SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
        return out;
    };
    const std::vector<COLORREF> before = Pixels();
    DrawSplitFeedback(view_, dc, at, 1);
    EXPECT_NE(Pixels(), before);
    DrawSplitFeedback(view_, dc, at, 1);
    EXPECT_EQ(Pixels(), before);
    ReleaseDC(window_, dc);
}

// A selection change in a header inverts only what changed: the columns
// selected before and after stay highlighted, the added one is inverted,
// the others are untouched; flag 0 takes the whole highlight away.
TEST_F(GridViewTest, AHeaderSelectionChangeInvertsOnlyTheDifference) {
    const int32_t tpp = AppState().twipsPerPixel;
    // Columns of 60 pixels, whatever widths the headless reference font gives.
    for (VItem *item : static_cast<VListAxis *>(view_->xAxis)->items)
        item->SetSize(60 * tpp);
    LayoutViewWindow(view_);
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    VHeaderPane *h = Columns();
    const RECT band = h->GetRectInRoot();
    const int32_t y = (band.top + band.bottom) / 2;
    // The middle of each of the first four columns, in pixels.
    std::vector<int32_t> middles;
    int32_t left = band.left;
    for (VItem *item : static_cast<VListAxis *>(view_->xAxis)->items) {
        const int32_t width = item->GetDrawSize() / tpp;
        middles.push_back(left + width / 2);
        left += width;
        if (middles.size() == 4)
            break;
    }
    ASSERT_EQ(middles.size(), 4u);
    ASSERT_LT(middles[3], band.right);
    HDC dc = GetDC(window_);
    auto Band = [&] {
        SetMapMode(dc, MM_TEXT);
        std::vector<COLORREF> out;
        for (int32_t x : middles)
            out.push_back(GetPixel(dc, x, y));
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1440, 1440, nullptr);
        SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
        return out;
    };
    auto Select = [&](int32_t last) {
        VCellCorners range;
        range.startX = view_->xAxis->FirstPosition()->Clone();
        range.endX = view_->xAxis->FirstPosition()->Clone();
        for (int32_t i = 0; i < last; ++i)
            range.endX->Next();
        h->OnSelectionChanged(&range, 1);
        SetSpan(&view_->xAxis->span, range.startX, range.endX);
    };
    const std::vector<COLORREF> plain = Band();
    Select(1);
    const std::vector<COLORREF> two = Band();
    EXPECT_NE(two[0], plain[0]);
    EXPECT_NE(two[1], plain[1]);
    EXPECT_EQ(two[2], plain[2]);
    Select(2);
    const std::vector<COLORREF> three = Band();
    EXPECT_EQ(three[0], two[0]);
    EXPECT_EQ(three[1], two[1]);
    EXPECT_NE(three[2], two[2]);
    EXPECT_EQ(three[3], plain[3]);
    // The same span again draws nothing.
    Select(2);
    EXPECT_EQ(Band(), three);
    h->OnSelectionChanged(nullptr, 0);
    EXPECT_EQ(Band(), plain);
    ReleaseDC(window_, dc);
}

// The document's record number moved without the grid: the current row
// and the first shown row take indexes that agree with it (a row at the
// axis's start keeps its own); without a current row nothing is adjusted.
TEST_F(GridViewTest, RecordNumbersFollowTheDocument) {
    for (int i = 0; i < 5; ++i)
        Key(VK_DOWN);
    Scroll(Rows(), kScrollLineForward);
    ASSERT_EQ(Row(), 5);
    const int32_t firstShown = Rows()->firstPosition->GetIndex();
    ASSERT_GT(firstShown, 0);
    doc_.shownRecordNumber = 9;
    EXPECT_EQ(SyncRecordNumbers(view_), 0);
    EXPECT_EQ(Row(), 8);
    EXPECT_EQ(Rows()->firstPosition->GetIndex(), firstShown + 3);
    SetGridRecordCount(view_, 12);
    EXPECT_TRUE(view_->yAxis->CountIsKnown());
    EXPECT_EQ(static_cast<VRecordAxis *>(view_->yAxis)->recordCount, 12);
    delete view_->selection->anchor.second;
    view_->selection->anchor.second = nullptr;
    EXPECT_EQ(SyncRecordNumbers(view_), 1);
}

// A record re-read or replaced: the positions standing on it are seated on
// the new one (also when the old record is a position's own buffer); a
// record no position stands on moves nothing.
TEST_F(GridViewTest, RecordPositionsMoveToTheReplacedRecord) {
    Key(VK_DOWN);
    Key(VK_DOWN);
    auto *row = static_cast<VRecordPos *>(view_->selection->anchor.second);
    AJoinRecord *old = row->GetViewRecordBuffer();
    ASSERT_TRUE(old);
    AJoinRecord *other = AllocJoinRecord(old->join, old->kind);
    ASSERT_TRUE(other);
    std::unique_ptr<VPos> first(view_->yAxis->FirstPosition()->Clone());
    std::memcpy(other, static_cast<VRecordPos *>(first.get())->GetViewRecordBuffer(), old->size);
    UpdateRecordPositions(view_, other, old);
    EXPECT_EQ(row->GetViewRecordBuffer(), old); // not on the first record
    AJoinRecord *replacement = AllocJoinRecord(old->join, old->kind);
    ASSERT_TRUE(replacement);
    std::memcpy(replacement, old, old->size);
    // The new record differs in its last byte (the seating copies it whole).
    reinterpret_cast<uint8_t *>(replacement)[replacement->size - 1] ^= 0xFF;
    UpdateRecordPositions(view_, old, replacement);
    EXPECT_EQ(std::memcmp(row->GetViewRecordBuffer(), replacement, replacement->size), 0);
    FreeIfSet(other);
    FreeIfSet(replacement);
}

TEST_F(GridViewTest, CommandsAttachAndDetachTheGridData) {
    // A view over a field list waits for command 799.
    std::unique_ptr<AGridData> later(AGridData::FromViewFields());
    mmViewWin waiting(window_, later.release());
    EXPECT_FALSE(waiting.HasParts());
    EXPECT_EQ(waiting.HandleCommand(window_, IDM_VIEWS, 1, 0), 1);
    EXPECT_TRUE(waiting.HasParts());
    EXPECT_EQ(waiting.gridData, nullptr);
    EXPECT_EQ(waiting.HandleCommand(window_, IDM_VIEWS, 0, 0), 1);
    EXPECT_EQ(waiting.scrollBars[0], nullptr);
    // An unknown command, and a macro while the program has no macros,
    // are left to the default handling.
    for (uint32_t id : {10000u, 5700u})
        EXPECT_EQ(view_->HandleCommand(window_, id, 0, 0), 0) << id;
}

} // namespace

namespace {
struct StreamFree {
    void operator()(DocStream *ds) const { DocStreamFree(ds); }
};
TEST_F(GridViewTest, TheViewsGridReadsBack) {
    for (const ATypedObject *part :
         {static_cast<const ATypedObject *>(view_->xAxis), static_cast<const ATypedObject *>(view_->yAxis),
          static_cast<const ATypedObject *>(view_->selection)}) {
        ATypedArchive ar;
        ASSERT_EQ(ar.WriteValue(part), 0);
        const std::vector<uint8_t> bytes = ar.Buffer();
        std::unique_ptr<DocStream, StreamFree> ds(DocStreamOpenMemory(bytes.data(), bytes.size()));
        ATypedArchive in(ds.get());
        ATypedObject *object = nullptr;
        EXPECT_EQ(in.ReadValue(&object), 0) << part->TypedTag();
        delete object;
    }
    std::unique_ptr<AGridData> shared(ShareViewParts(view_));
    ATypedArchive ar;
    ASSERT_EQ(ar.WriteValue(shared.get()), 0);
    const std::vector<uint8_t> bytes = ar.Buffer();
    std::unique_ptr<DocStream, StreamFree> ds(DocStreamOpenMemory(bytes.data(), bytes.size()));
    ATypedArchive in(ds.get());
    ATypedObject *object = nullptr;
    EXPECT_EQ(in.ReadValue(&object), 0);
    delete object;
}
} // namespace

namespace {

// An owning copy of a view's grid: its own parts (a change to the view's
// columns leaves it alone), then, without parts, a copy of the grid the
// view was made from; nothing without either.
TEST_F(GridViewTest, AGridMadeFromTheViewOwnsItsOwnCopy) {
    std::unique_ptr<AGridData> copy(MakeGridDataFromView(view_));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->owns);
    EXPECT_TRUE(copy->IsTableGrid());
    EXPECT_NE(copy->columns, view_->xAxis);
    const int32_t columns = view_->xAxis->CellCount();
    ASSERT_EQ(copy->columns->CellCount(), columns);
    std::unique_ptr<VPos> first(view_->xAxis->FirstPosition()->Clone());
    delete view_->xAxis->RemoveAt(first.get());
    EXPECT_EQ(copy->columns->CellCount(), columns);
    EXPECT_EQ(MakeGridDataFromView(nullptr), nullptr);
}

} // namespace
