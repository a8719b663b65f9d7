// Crosstab views: a view over two crosstab axes (rows: three names, each
// with one summary cell; columns: three years of four quarters) shown
// headless in a window of our own. The view builds crosstab panes, which
// never edit a cell, lay the column band out in whole years, repeat a
// quarter's selection in every shown year, and write a selected block as a
// table of texts with its labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/grid_axis_item.h"
#include "kestrane/grid/model/tests/grid_fixture.h"
#include "kestrane/grid/panes/tests/crosstab_view_fixture.h"
#include "kestrane/grid/panes/crosstab_header.h"
#include "kestrane/grid/panes/crosstab_pane.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/user.h"

namespace crosstab_pane_test {
namespace {

using grid_test::kBorn;
using grid_test::kName;
using grid_test::kNum;
using grid_test::kOk;
using Table = std::vector<std::vector<std::string>>;

using crosstab_view_test::kQuarterPixels;
using crosstab_view_test::kRowPixels;

class CrosstabPanes : public crosstab_view_test::CrosstabViewTest {
  protected:
    // A position of the axis at cell index, of depth.
    static std::unique_ptr<VPos> At(VAxis *axis, int32_t index, int32_t depth = 0) {
        std::unique_ptr<VPos> p(axis->PositionAt(index)->Clone());
        p->SetLevel(depth);
        return p;
    }
    VCrosstabHeaderPane *Columns() { return dynamic_cast<VCrosstabHeaderPane *>(view_->columnHeaders[0]); }
    ACrosstabPane *Pane() { return dynamic_cast<ACrosstabPane *>(view_->panes[0]); }
    // Column index start..end over every row selected (a header selection
    // of depth when given).
    void SelectColumns(int32_t start, int32_t end, int32_t depth, int32_t firstRow = 0, int32_t lastRow = 2) {
        VAxis *x = view_->xAxis;
        VCellCorners &c = view_->selection->corners;
        for (VPos **p : {&c.startX, &c.endX, &c.startY, &c.endY}) {
            delete *p;
            *p = nullptr;
        }
        c.startX = At(x, start, depth).release();
        c.endX = At(x, end, depth).release();
        c.startY = At(view_->yAxis, firstRow).release();
        c.endY = At(view_->yAxis, lastRow).release();
        x->span.start.reset();
        x->span.end.reset();
        if (depth)
            SetSpan(&x->span, c.startX, c.endX);
    }
    // The lefts (pixels from the pane's left) of the rectangles inverted.
    std::vector<int> InvertedLefts(const testkit::DcJournal &journal, int paneLeft) const {
        std::vector<int> out;
        for (const KstJournalEntry &e : journal.Entries())
            if (e.kind == KstJournalKind::InvertRect && !e.points.empty())
                out.push_back(int(e.points[0].x) / tpp_ - paneLeft + 2);
        return out;
    }
    // The label of the row axis's summary item.
    std::string SummaryHeading() {
        std::unique_ptr<VPos> p = At(view_->yAxis, 0, 1);
        VItem *item = view_->yAxis->ItemAt(p.get());
        return item && item->GetHeading() ? item->GetHeading() : "";
    }
};

Table Dump(const TextTable &t) {
    Table out(size_t(t.RowCount()), std::vector<std::string>(size_t(t.ColumnCount())));
    for (int r = 0; r < t.RowCount(); ++r)
        for (int c = 0; c < t.ColumnCount(); ++c) {
            AString s;
            t.CellText(r, c, &s);
            out[size_t(r)][size_t(c)] = s.c_str();
        }
    return out;
}

TEST_F(CrosstabPanes, ViewBuildsCrosstabPanesThatNeverEditACell) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(dynamic_cast<ACrosstabPane *>(view_->panes[i]), nullptr) << i;
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(dynamic_cast<VCrosstabHeaderPane *>(view_->columnHeaders[i]), nullptr) << i;
        EXPECT_NE(dynamic_cast<VCrosstabHeaderPane *>(view_->rowHeaders[i]), nullptr) << i;
    }
    // A double click on a cell and a typed character open no editor.
    const RECT pane = view_->panes[0]->GetRectInRoot();
    const LPARAM at = LPARAM(uint32_t(pane.left + 60) | uint32_t(pane.top + 20) << 16);
    SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(window_, WM_LBUTTONUP, 0, at);
    SendMessageA(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(window_, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(view_->cellEditor, nullptr);
    SendMessageA(window_, WM_CHAR, WPARAM('7'), 0);
    EXPECT_EQ(view_->cellEditor, nullptr);
    EXPECT_EQ(view_->panes[0]->BeginCellEdit(3), 0);
}

TEST_F(CrosstabPanes, ColumnBandIsLaidOutInWholeYears) {
    VCrosstabHeaderPane *h = Columns();
    ASSERT_NE(h, nullptr);
    struct Case {
        int first, band; // first shown cell, band length in pixels
        int pageEnd;     // the page's last cell, -1: the axis's end
        int partialYear; // the partly shown year, -1: none
        int remaining;   // pixels after the last whole group
    };
    const Case cases[] = {
        {0, 350, 7, 2, 30},   // Y1, Y2 whole; Y3 does not show one quarter
        {0, 400, 8, 2, 40},   // Y3's first quarter fits
        {0, 500, -1, -1, 20}, // every year fits
        {2, 350, 9, 2, 30},   // from Y1's third quarter: Y1's half and Y2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " band " << c.band);
        RECT g = h->Geometry();
        g.right = g.left + c.band;
        h->SetGeometry(g);
        h->firstPosition = At(view_->xAxis, c.first);
        h->ComputePage();
        EXPECT_EQ(h->pageEnd ? h->pageEnd->GetIndex() : -1, c.pageEnd);
        EXPECT_EQ(h->lastShown ? AsGridAxisPos(h->lastShown.get())->entries[1].valueIndex : -1, c.partialYear);
        EXPECT_EQ(h->RemainingExtent(), c.remaining * tpp_);
    }
    // Page by page: the second page starts with the year the first cut.
    RECT g = h->Geometry();
    g.right = g.left + 350;
    h->SetGeometry(g);
    h->firstPosition = At(view_->xAxis, 0);
    h->ComputePage();
    h->ScrollPages(1);
    EXPECT_EQ(h->firstPosition->GetIndex(), 8);
    EXPECT_EQ(h->pageEnd, nullptr);
    // Two pages of 350, less the 190 the second leaves.
    h->firstPosition = At(view_->xAxis, 0);
    EXPECT_EQ(h->MeasurePages(350 * tpp_), 510 * tpp_);
    EXPECT_EQ(h->firstPosition->GetIndex(), 0);
}

// A band narrower than one quarter: each page holds the one quarter it
// starts with, cut at the page's edge, and the next page goes on with the
// quarter after it, so every quarter is on a page of its own.
TEST_F(CrosstabPanes, AQuarterWiderThanThePageHasAPageOfItsOwn) {
    VCrosstabHeaderPane *h = Columns();
    ASSERT_NE(h, nullptr);
    struct Case {
        int first, band; // first shown cell, band length in pixels
        int pageEnd;     // the page's last cell, -1: the axis's end
        int partialYear; // the partly shown year
        int pages;       // pages across the whole band
    };
    const Case cases[] = {
        {0, 30, 0, 0, 12},   // the first quarter
        {5, 30, 5, 1, 12},   // one in the middle of a year
        {11, 30, -1, 2, 12}, // the last: the page ends with the band
        {3, 40, 3, 0, 12},   // as wide as the page: no room to spare
        {7, 39, 7, 1, 12},   // a pixel wider than the page
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " band " << c.band);
        RECT g = h->Geometry();
        g.right = g.left + c.band;
        h->SetGeometry(g);
        h->firstPosition = At(view_->xAxis, c.first);
        h->ComputePage();
        EXPECT_EQ(h->pageEnd ? h->pageEnd->GetIndex() : -1, c.pageEnd);
        ASSERT_NE(h->lastShown, nullptr);
        EXPECT_EQ(AsGridAxisPos(h->lastShown.get())->entries[1].valueIndex, c.partialYear);
        EXPECT_EQ(h->RemainingExtent(), 0);
        // The next page starts with the next quarter.
        if (c.pageEnd >= 0) {
            h->ScrollPages(1);
            EXPECT_EQ(h->firstPosition->GetIndex(), c.first + 1);
        }
        // Every quarter gets a whole page; measuring keeps the first shown.
        h->firstPosition = At(view_->xAxis, c.first);
        EXPECT_EQ(h->MeasurePages(c.band * tpp_), c.pages * c.band * tpp_);
        EXPECT_EQ(h->firstPosition->GetIndex(), c.first);
    }
}

TEST_F(CrosstabPanes, QuarterSelectionIsShownInEveryShownYear) {
    struct Case {
        int first; // first shown column cell
        int start; // selected cell (its group at depth)
        int depth; // 1: a quarter, 2: a year
        bool allLevels;
        std::vector<int> lefts; // pixels from the pane's left
    };
    const Case cases[] = {
        {0, 1, 1, false, {40, 200, 360}}, // Q2 in each year
        {4, 5, 1, false, {40, 200}},      // Y1 scrolled away: Y2 and Y3
        {0, 1, 1, true, {40}},            // kept to Y1
        {0, 4, 2, false, {160}},          // the outermost level once
    };
    const int paneLeft = int(view_->panes[0]->GetRectInRoot().left);
    ASSERT_EQ(view_->columnHeaders[0]->GetRectInRoot().left, paneLeft);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " depth " << c.depth);
        view_->gridFlags = c.allLevels ? kGridFlagAllLevels : 0;
        for (VHeaderPane *h : {view_->columnHeaders[0], view_->columnHeaders[1]})
            h->firstPosition = At(view_->xAxis, c.first);
        Columns()->ComputePage();
        SelectColumns(c.start, c.start, c.depth);
        {
            testkit::DcJournal journal;
            Pane()->DrawSelection(AppState().viewDC);
            EXPECT_EQ(InvertedLefts(journal, paneLeft), c.lefts) << "cells";
        }
        {
            testkit::DcJournal journal;
            Columns()->DrawSelection(AppState().viewDC);
            EXPECT_EQ(InvertedLefts(journal, paneLeft), c.lefts) << "headings";
        }
    }
}

TEST_F(CrosstabPanes, AnotherQuarterSelectedIsRedrawnInEveryYear) {
    const int paneLeft = int(view_->panes[0]->GetRectInRoot().left);
    Columns()->ComputePage();
    // From the second quarter to the third: in each year the old one goes
    // and the new one comes, in the cells and in the band.
    SelectColumns(1, 1, 1);
    VCellCorners next;
    next.startX = At(view_->xAxis, 2, 1).release();
    next.endX = At(view_->xAxis, 2, 1).release();
    next.startY = At(view_->yAxis, 0).release();
    next.endY = At(view_->yAxis, 2).release();
    const std::vector<int> lefts{40, 80, 200, 240, 360, 400};
    const auto sorted = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    {
        testkit::DcJournal journal;
        Pane()->OnSelectionChanged(next);
        EXPECT_EQ(sorted(InvertedLefts(journal, paneLeft)), lefts) << "cells";
    }
    {
        testkit::DcJournal journal;
        Columns()->OnSelectionChanged(&next, 2);
        EXPECT_EQ(sorted(InvertedLefts(journal, paneLeft)), lefts) << "headings";
    }
    // The view's block is as it was: the view takes the new one itself.
    EXPECT_EQ(view_->selection->corners.startX->GetIndex(), 1);
    EXPECT_EQ(view_->selection->corners.startX->GetLevel(), 1);
    // From the quarters to one column of cells (Y2's third quarter): the
    // quarters go, the column comes where it is.
    VCellCorners cells;
    cells.startX = At(view_->xAxis, 6).release();
    cells.endX = At(view_->xAxis, 6).release();
    {
        testkit::DcJournal journal;
        Columns()->OnSelectionChanged(&cells, 2);
        EXPECT_EQ(sorted(InvertedLefts(journal, paneLeft)), (std::vector<int>{40, 200, 240, 360}));
    }
}

TEST_F(CrosstabPanes, SelectedBlockIsWrittenAsTextsWithItsLabels) {
    const std::string s = SummaryHeading();
    ASSERT_FALSE(s.empty());
    TextTable table;
    view_->stringTable = &table;
    view_->renderFlags |= kRenderTextOutput;
    // Y1's second quarter to Y2's first, Bob and Cy.
    SelectColumns(1, 4, 0, 1, 2);
    Pane()->DrawSelection(AppState().viewDC);
    EXPECT_EQ(Dump(table), (Table{{"", "", "Y1", "Y1", "Y1", "Y2"},
                                  {"", "", "Q2", "Q3", "Q4", "Q1"},
                                  {"Bob", s, "1/0/1", "1/0/2", "1/0/3", "1/1/0"},
                                  {"Cy", s, "2/0/1", "2/0/2", "2/0/3", "2/1/0"}}));
    // The second quarter as a header selection: one block per year, side
    // by side, each with its labels.
    TextTable repeated;
    view_->stringTable = &repeated;
    SelectColumns(1, 1, 1, 0, 0);
    Pane()->DrawSelection(AppState().viewDC);
    EXPECT_EQ(Dump(repeated), (Table{{"", "", "Y1", "", "", "Y2", "", "", "Y3"},
                                     {"", "", "Q2", "", "", "Q2", "", "", "Q2"},
                                     {"Ann", s, "0/0/1", "Ann", s, "0/1/1", "Ann", s, "0/2/1"}}));
    view_->stringTable = nullptr;
    view_->renderFlags &= ~kRenderTextOutput;
}

TEST_F(CrosstabPanes, BandHitsCursorsAndDrops) {
    VCrosstabHeaderPane *h = Columns();
    ASSERT_NE(h, nullptr);
    const int32_t p = tpp_;
    // Years in the band's first 18 pixels (below its top pixel), quarters
    // in the next 18.
    const int32_t quarters = (1 + 18 + 9) * p;
    SelectColumns(1, 1, 1);
    struct Case {
        int x, y;        // twips in the band
        uint32_t cursor; // of the hit
    };
    const Case cases[] = {
        {60 * p, quarters, kCursorDrag},            // Y1's second quarter, selected
        {220 * p, quarters, kCursorArrow},          // Y2's second quarter
        {40 * p, quarters, kCursorColumnBoundary},  // after Y1's first quarter
        {20 * p, (1 + 36) * p, kCursorRowBoundary}, // the band's far edge
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x / p << "," << c.y / p);
        const int32_t code = h->HitTest(POINT{c.x, c.y}, 0, 1);
        uint32_t cursor = 0, second = 0;
        h->GetCursorForHit(code, &cursor, &second);
        EXPECT_EQ(cursor, c.cursor);
    }
    // A field dragged over the band: a line along the band; none once the
    // band holds five levels.
    RECT mark{};
    h->GetDropMarkRect(POINT{60 * p, quarters}, &mark);
    EXPECT_EQ(mark.left, 0);
    EXPECT_EQ(mark.right, h->LengthTwips());
    EXPECT_EQ(mark.top, mark.bottom);
    // No mark while a band of several items or a refused drag is dragged.
    for (const uint16_t state : {kDragSeveralItems, kDragRefused}) {
        view_->dragState = state;
        h->GetDropMarkRect(POINT{60 * p, quarters}, &mark);
        EXPECT_EQ(mark.right, 0) << state; // no line along the band
    }
    view_->dragState = 0;
    // Selected quarters dropped onto their own band's quarters stay.
    const POINT o = h->GetOriginInRoot();
    EXPECT_EQ(h->InsertItemsAt(POINT{o.x + 60, o.y + 28}, nullptr, h, 0), 0);
    EXPECT_EQ(view_->xAxis->LevelCount(), 2);
    auto *axis = static_cast<AGridAxis *>(view_->xAxis);
    // A field of a worksheet dropped onto the quarters joins their level.
    VListAxis dropped;
    dropped.AppendOutermost(new VColumn(kOk, "Ok", 600));
    EXPECT_EQ(h->InsertItemsAt(POINT{o.x + 60, o.y + 28}, &dropped, nullptr, 0), 1);
    ASSERT_EQ(axis->LevelCount(), 2);
    ASSERT_EQ(axis->Level(0)->items.size(), 2u);
    EXPECT_EQ(axis->Level(0)->items.back()->GetFieldId(), kOk);
    // The levels of a crosstab's list dropped there: each item once.
    AGridAxis levels;
    for (FieldID f : {kName, kNum}) {
        VColumn column(f, "", 600);
        levels.AppendOutermost(new AGridAxisItem(column, 0, -1));
    }
    ASSERT_EQ(levels.LevelCount(), 2);
    EXPECT_EQ(h->InsertItemsAt(POINT{o.x + 60, o.y + 28}, &levels, nullptr, 0), 1);
    std::vector<FieldID> fields;
    for (VItem *item : axis->Level(0)->items)
        fields.push_back(item->GetFieldId());
    std::sort(fields.begin(), fields.end());
    std::vector<FieldID> expected{kBorn, kOk, kName, kNum};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fields, expected);
    // A total after the years: the total heading, as long as a year's
    // first value.
    h->hotPosition = At(axis, 0, 2);
    h->hitCode = 0;
    ASSERT_EQ(h->InsertItems(nullptr), 1);
    ASSERT_EQ(axis->Level(1)->items.size(), 2u);
    auto *total = AGridAxis::AsAxisItem(axis->Level(1)->items.back());
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->IsPureTotal());
    EXPECT_EQ(std::string(total->GetHeading()), LoadTextString(kTotalHeadingText));
    EXPECT_FALSE(std::string(total->GetHeading()).empty());
    for (FieldID f : {kName, kOk, kNum}) {
        VColumn column(f, "", 600);
        axis->InsertInnermost(new AGridAxisItem(column, 0, -1));
    }
    ASSERT_EQ(axis->LevelCount(), 5);
    h->GetDropMarkRect(POINT{60 * p, quarters}, &mark);
    EXPECT_TRUE(IsRectEmpty(&mark));
}

// A crosstab whose axes have no summary level has nothing to show: its
// pane paints no cell, only the lines closing the empty grid.
TEST_F(CrosstabPanes, WithoutASummaryLevelThePaneShowsNoCells) {
    auto *rows = dynamic_cast<AGridAxis *>(view_->yAxis);
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(rows->hasSummaryLevel);
    GetClientRect(window_, &view_->paintRect);
    const auto paint = [this] {
        testkit::DcJournal journal;
        HDC dc = AppState().viewDC;
        const POINT o = Pane()->GetOriginInRoot();
        POINT kept{};
        OffsetWindowOrgEx(dc, -o.x * tpp_, -o.y * tpp_, &kept);
        Pane()->DrawCells(dc);
        SetWindowOrgEx(dc, kept.x, kept.y, nullptr);
        int cells = 0, blits = 0;
        for (const KstJournalEntry &e : journal.Entries()) {
            cells += e.kind == KstJournalKind::Text && e.text.find('/') != std::string::npos;
            blits += e.kind == KstJournalKind::PatBlt;
        }
        return std::pair{cells, blits};
    };
    const auto [cellsShown, linesShown] = paint();
    EXPECT_GT(cellsShown, 0) << "the summary cells";
    EXPECT_GT(linesShown, 0);
    rows->hasSummaryLevel = 0;
    const auto [cellsLeft, linesLeft] = paint();
    rows->hasSummaryLevel = 1;
    EXPECT_EQ(cellsLeft, 0);
    EXPECT_GT(linesLeft, 0) << "the closing lines";
}

// Laid out without scroll bars (a printed or previewed page), a crosstab's
// cells stop at its bands' page ends: the last whole year across and the
// last whole row down, though the pane shows part of the next. With scroll
// bars the same pane shows the cut cells up to its edges.
TEST_F(CrosstabPanes, WithoutScrollBarsCellsStopAtThePageEnds) {
    view_->showScrollBars = 0;
    LayoutViewWindow(view_);
    // A pane 350 pixels wide (Y1, Y2 and part of Y3's first quarter) and
    // 40 high (Ann, Bob and half of Cy).
    const RECT pane = Pane()->GetRectInRoot();
    RECT frame{};
    GetWindowRect(window_, &frame);
    SetWindowPos(window_, HWND(), 0, 0, frame.right - frame.left - (pane.right - pane.left) + 350,
                 frame.bottom - frame.top - (pane.bottom - pane.top) + 2 * kRowPixels + 8,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOREDRAW);
    LayoutViewWindow(view_);
    const RECT sized = Pane()->GetRectInRoot();
    ASSERT_EQ(sized.right - sized.left, 350);
    ASSERT_EQ(sized.bottom - sized.top, 2 * kRowPixels + 8);
    view_->paintRect = RECT{-32768, -32768, 32767, 32767};
    const auto cells = [this] {
        testkit::DcJournal journal;
        HDC dc = AppState().viewDC;
        const POINT o = Pane()->GetOriginInRoot();
        POINT kept{};
        OffsetWindowOrgEx(dc, -o.x * tpp_, -o.y * tpp_, &kept);
        Pane()->DrawCells(dc);
        SetWindowOrgEx(dc, kept.x, kept.y, nullptr);
        std::vector<std::string> out;
        for (const std::string &t : journal.Texts())
            if (t.find('/') != std::string::npos)
                out.push_back(t);
        return out;
    };
    const auto has = [](const std::vector<std::string> &texts, const char *t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    struct Case {
        int32_t scrollBars;
        bool cutShown; // Y3's first quarter and Cy's row drawn
    };
    for (const Case &c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.scrollBars);
        view_->showScrollBars = c.scrollBars;
        const std::vector<std::string> texts = cells();
        EXPECT_TRUE(has(texts, "0/0/0")) << "the page's first cell";
        EXPECT_TRUE(has(texts, "1/1/3")) << "Bob's last quarter of Y2";
        EXPECT_EQ(has(texts, "0/2/0"), c.cutShown) << "Y3's first quarter";
        EXPECT_EQ(has(texts, "2/0/0"), c.cutShown) << "Cy's first cell";
        EXPECT_FALSE(has(texts, "0/2/1")) << "beyond the pane";
    }
    view_->showScrollBars = 1;
}

// The quick view's text of a crosstab: plain text only ("TV Text" is
// refused); the whole table with its headings, or, with a band of columns
// selected with its block, that block's table with its labels (the band
// repeated in every year).
TEST_F(CrosstabPanes, TheQuickViewTextOfACrosstab) {
    doc_.stateFlags |= kStateRecordNumberShown;
    const auto take = [](HGLOBAL block) {
        std::string text = "<none>";
        if (!block)
            return text;
        text = static_cast<const char *>(GlobalLock(block));
        GlobalUnlock(block);
        GlobalFree(block);
        return text;
    };
    EXPECT_EQ(take(RenderQuickView(view_, TvTextFormat())), "<none>");
    const std::string whole = take(RenderQuickView(view_, CF_TEXT));
    EXPECT_NE(whole.find("Y3"), std::string::npos) << whole;
    EXPECT_NE(whole.find("2/2/3"), std::string::npos) << whole;
    // The first quarter of every year over the three names.
    SelectColumns(0, 0, 1);
    ASSERT_EQ(GetGridSelectionShape(view_), 0x21u);
    const std::string s = SummaryHeading();
    const Table expected{{"", "", "Y1", "", "", "Y2", "", "", "Y3"},
                         {"", "", "Q1", "", "", "Q1", "", "", "Q1"},
                         {"Ann", s, "0/0/0", "Ann", s, "0/1/0", "Ann", s, "0/2/0"},
                         {"Bob", s, "1/0/0", "Bob", s, "1/1/0", "Bob", s, "1/2/0"},
                         {"Cy", s, "2/0/0", "Cy", s, "2/1/0", "Cy", s, "2/2/0"}};
    std::string text;
    for (const auto &row : expected) {
        for (size_t i = 0; i < row.size(); ++i)
            text += (i ? "\t" : "") + row[i];
        text += "\r\n";
    }
    EXPECT_EQ(take(RenderQuickView(view_, CF_TEXT)), text);
    EXPECT_EQ(view_->stringTable, nullptr) << "the table goes with the text";
}

// A band of one column item: a total item is told apart in the selection's
// shape (0x40), a field item is not.
TEST_F(CrosstabPanes, ABandOnATotalItemHasItsOwnShape) {
    VAxis *x = view_->xAxis;
    // A total after the years.
    auto *columns = dynamic_cast<AGridAxis *>(x);
    ASSERT_NE(columns, nullptr);
    columns->Level(1)->AppendOutermost(columns->MakeTotalItem(nullptr));
    columns->axisFlags |= kAxisLevelsChanged;
    columns->FirstPosition();
    int total = -1, totalDepth = 0;
    for (int i = 0; i < x->CellCount() && total < 0; ++i)
        for (int depth = 0; depth <= 2 && total < 0; ++depth) {
            std::unique_ptr<VPos> p = At(x, i, depth);
            const AGridAxisItem *item = AGridAxis::AsAxisItem(x->ItemAt(p.get()));
            if (item && item->IsTotal()) {
                total = i;
                totalDepth = depth;
            }
        }
    ASSERT_GE(total, 0) << "the total column";
    SelectColumns(total, total, totalDepth);
    SetSpan(&x->span, view_->selection->corners.startX, view_->selection->corners.endX);
    EXPECT_EQ(GetGridSelectionShape(view_), 0x41u);
    SelectColumns(0, 0, 1);
    EXPECT_EQ(GetGridSelectionShape(view_), 0x21u) << "a band on a header level: no total bit";
}

// A band selected on a header level of a part with two levels (the
// columns: years and quarters; the rows: names and their summary) has the
// header-level bit 0x20; a span of whole cells has not. Cut and Clear take
// away only spans of whole cells, and never spans across both parts.
TEST_F(CrosstabPanes, ABandOnAHeaderLevelHasItsOwnShape) {
    struct Case {
        bool columns;
        int32_t start, end, depth;
        bool withRange;
        uint32_t shape;
        bool clears;
    };
    const Case cases[] = {
        {true, 0, 0, 1, true, 0x21, false},  // one quarter
        {true, 0, 1, 1, true, 0x31, false},  // two quarters
        {true, 0, 4, 2, true, 0x31, false},  // two years
        {true, 0, 4, 2, false, 0x39, false}, // two years, no range start
        {true, 1, 1, 0, true, 0x01, true},   // a span of cells
        {true, 1, 2, 0, true, 0x11, true},   // a span of two cells
        {false, 0, 0, 2, true, 0x22, false}, // one name
        {false, 0, 1, 0, true, 0x12, true},  // a span of two rows of cells
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.columns ? "columns " : "rows ") << c.start << ".." << c.end << " depth "
                                        << c.depth << (c.withRange ? "" : " no range"));
        VAxis *banded = c.columns ? view_->xAxis : view_->yAxis;
        VAxis *other = c.columns ? view_->yAxis : view_->xAxis;
        ASSERT_EQ(banded->LevelCount(), 2);
        std::unique_ptr<VPos> from = At(banded, c.start, c.depth), to = At(banded, c.end, c.depth);
        SetSpan(&banded->span, from.get(), to.get());
        SetSpan(&other->span, nullptr, nullptr);
        VCellCorners &corners = view_->selection->corners;
        for (VPos **p : {&corners.startX, &corners.endX, &corners.startY, &corners.endY}) {
            delete *p;
            *p = nullptr;
        }
        if (c.withRange) {
            corners.startX = At(view_->xAxis, 0).release();
            corners.startY = At(view_->yAxis, 0).release();
        }
        EXPECT_EQ(GetGridSelectionShape(view_), c.shape);
        EXPECT_EQ(GridCommandEnabled(view_, IDM_CLEAR), c.clears ? 1 : 0);
        EXPECT_EQ(GridCommandEnabled(view_, IDM_CUT), c.clears ? 1 : 0);
    }
    // Spans of whole cells on both parts.
    std::unique_ptr<VPos> column = At(view_->xAxis, 1), row = At(view_->yAxis, 0);
    SetSpan(&view_->xAxis->span, column.get(), column.get());
    SetSpan(&view_->yAxis->span, row.get(), row.get());
    EXPECT_EQ(GridCommandEnabled(view_, IDM_CLEAR), 0);
    SetSpan(&view_->xAxis->span, nullptr, nullptr);
    SetSpan(&view_->yAxis->span, nullptr, nullptr);
}

TEST_F(CrosstabPanes, ScrolledBandStillLabelsTheYearItCuts) {
    VHeaderPane *h = view_->columnHeaders[0];
    const auto count = [](const std::vector<std::string> &texts, const char *t) {
        return std::count(texts.begin(), texts.end(), t);
    };
    // Two quarters forward: the band starts inside Y1, whose label the
    // scroll paints again.
    testkit::DcJournal journal;
    for (int i = 0; i < 2; ++i) {
        MessageRecord r{0, kScrollLineForward, WM_HSCROLL, window_};
        h->OnScroll(r);
    }
    ASSERT_EQ(h->firstPosition->GetIndex(), 2);
    EXPECT_GE(count(journal.Texts(), "Y1"), 1);
    // The band painted from there: Y1 with its last two quarters, then
    // Y2 and Y3 whole.
    journal.Clear();
    GetClientRect(window_, &view_->paintRect);
    // As the window tree paints a pane: the origin at its corner.
    HDC dc = AppState().viewDC;
    const POINT o = h->GetOriginInRoot();
    POINT kept{};
    OffsetWindowOrgEx(dc, -o.x * tpp_, -o.y * tpp_, &kept);
    h->DrawContents(dc);
    SetWindowOrgEx(dc, kept.x, kept.y, nullptr);
    const std::vector<std::string> texts = journal.Texts();
    EXPECT_EQ(count(texts, "Y1"), 1);
    EXPECT_EQ(count(texts, "Y3"), 1);
    EXPECT_EQ(count(texts, "Q1"), 2);
    EXPECT_EQ(count(texts, "Q3"), 3);
}

} // namespace
} // namespace crosstab_pane_test
