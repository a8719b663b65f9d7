// The crosstab data pane: the selection repeated in every shown group of
// the level outside a header selection, and the selected block written as a
// table of texts.
#include "kestrane/grid/panes/crosstab_pane.h"

#include <memory>
#include <string>

#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/crosstab_header.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/containers.h"
#include "platform/gdi/gdi.h"

namespace {

// The positions of a block along one axis.
struct BlockAlong {
    VPos *&start;
    VPos *&end;
};
BlockAlong AlongAxis(VCellCorners &c, bool columns) {
    return columns ? BlockAlong{c.startX, c.endX} : BlockAlong{c.startY, c.endY};
}

// A cell position (depth 0) at p with its total markers recomputed.
std::unique_ptr<VPos> CrosstabCellAt(const VPos *p) {
    std::unique_ptr<VPos> c(p->Clone());
    c->SetLevel(0);
    if (AGridAxisPos *g = AsGridAxisPos(c.get())) {
        g->FindTotalLevel();
        g->Resync();
    }
    return c;
}

int32_t TotalLevelAt(VPos *p) {
    const AGridAxisPos *g = AsGridAxisPos(p);
    return g ? g->totalLevel : -1;
}

// The label of the header item at depth over the cell p.
std::string HeaderLabelAt(VAxis *axis, const VPos *p, int32_t depth) {
    std::unique_ptr<VPos> at(p->Clone());
    at->SetLevel(depth);
    VItem *item = axis->ItemAt(at.get());
    const char *heading = item ? item->GetHeading() : nullptr;
    return heading ? heading : "";
}

} // namespace

VHeaderPane *MakeHeaderPane(mmViewWin *view, RECT *geometry, int32_t orientation) {
    if (view->IsSelectionInComposite())
        return new VCrosstabHeaderPane(view, geometry, orientation);
    if (orientation)
        return new VColumnHeaderPane(view, geometry);
    return new VRowHeaderPane(view, geometry);
}

AGridPane *MakeDataPane(mmViewWin *view, RECT *geometry, int32_t index) {
    if (view->IsSelectionInComposite())
        return new ACrosstabPane(view, geometry, index);
    return new AGridPane(view, geometry, index);
}

VCrosstabHeaderPane *ACrosstabPane::HeaderOn(VAxis *axis) const {
    VHeaderPane *h = axis && axis == view->xAxis ? columnHeader : rowHeader;
    return h && h->axis == axis ? dynamic_cast<VCrosstabHeaderPane *>(h) : nullptr;
}

VAxis *ACrosstabPane::RepeatingAxis() const {
    VAxis *axis = view->xAxis && view->xAxis->span.start ? view->xAxis : view->yAxis;
    if (!axis || !axis->span.start)
        return nullptr;
    VCrosstabHeaderPane *h = HeaderOn(axis);
    return h && h->SelectionRepeats(axis->span.start->GetLevel()) ? axis : nullptr;
}

void ACrosstabPane::DrawSelection(HDC dc) {
    const RECT &g = Geometry();
    VCellRangeBase *s = view->selection;
    if (!s || g.right <= g.left || g.bottom <= g.top)
        return;
    const bool text = view->renderFlags & kRenderTextOutput;
    const int32_t p = TwipsPerPixel();
    const RECT pane = GetRectInRoot();
    const int saved = SaveDC(dc);
    if (!text)
        IntersectClipRect(dc, pane.left * p, pane.top * p, pane.right * p, pane.bottom * p);
    // Text rendering writes every block, a single cell too, and marks no
    // current cell.
    const bool single = !text && IsSingleCell();
    RECT cell{};
    const bool cellShown = !text && currentPane && s->anchor.first && CurrentCellHostRect(&cell, single ? 1 : 0);
    if (single) {
        if (cellShown)
            DrawCellFrame(dc, cell);
    } else if (s->corners.startX) {
        if (VAxis *axis = RepeatingAxis()) {
            VCrosstabHeaderPane *h = HeaderOn(axis);
            const int32_t depth = axis->span.start->GetLevel();
            if (!h->lastShown)
                h->ComputePage();
            VCellCorners block;
            CopyCorners(&block, s->corners);
            BlockAlong b = AlongAxis(block, axis == view->xAxis);
            h->AlignToFirstGroup(b.start, depth);
            h->AlignToFirstGroup(b.end, depth);
            while (!h->GroupWalkDone(b.start, text)) {
                RenderRange(dc, block);
                h->StepGroup(b.start, depth);
                h->StepGroup(b.end, depth);
            }
        } else {
            RenderRange(dc, s->corners);
        }
        if (cellShown)
            InvertCellMark(dc, cell);
    }
    RestoreDC(dc, saved);
}

void ACrosstabPane::OnSelectionChanged(const VCellCorners &next) {
    const RECT &g = Geometry();
    VCellRangeBase *s = view->selection;
    if (!s || g.right <= g.left || g.bottom <= g.top)
        return;
    const bool anySelection = (view->xAxis && view->xAxis->span.start) || (view->yAxis && view->yAxis->span.start);
    if (VAxis *axis = RepeatingAxis()) {
        // Group by group: the view's block and the new one both moved into
        // each shown group, the difference inverted there.
        VCrosstabHeaderPane *h = HeaderOn(axis);
        const int32_t depth = axis->span.start->GetLevel();
        if (!h->lastShown)
            h->ComputePage();
        const bool columns = axis == view->xAxis;
        VCellCorners kept, fresh;
        CopyCorners(&kept, s->corners);
        CopyCorners(&fresh, next);
        BlockAlong was = AlongAxis(s->corners, columns);
        BlockAlong now = AlongAxis(fresh, columns);
        for (VPos *p : {was.start, was.end, now.start, now.end})
            h->AlignToFirstGroup(p, depth);
        while (!h->GroupWalkDone(now.start ? now.start : was.start, false)) {
            AGridPane::OnSelectionChanged(fresh);
            for (VPos *p : {was.start, was.end, now.start, now.end})
                h->StepGroup(p, depth);
        }
        CopyCorners(&s->corners, kept);
        return;
    }
    const auto gesture = [](VHeaderPane *h) {
        return h && (h->mouseMode == kHeaderExtend || h->mouseMode == kHeaderPressed);
    };
    const bool columnGesture = gesture(columnHeader), rowGesture = gesture(rowHeader);
    if (anySelection || (!columnGesture && !rowGesture)) {
        AGridPane::OnSelectionChanged(next);
        return;
    }
    // Items of a header being selected: the new block is drawn as that
    // header's selection (repeated when it is one) while it is the axis's
    // header selection for the drawing.
    if (columnGesture)
        SetSpan(&view->xAxis->span, next.startX, next.startX ? next.endX : nullptr);
    if (rowGesture)
        SetSpan(&view->yAxis->span, next.startY, next.startY ? next.endY : nullptr);
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    RECT cell{};
    if (currentPane && view->HasCurrentCell() && CurrentCellHostRect(&cell, 0)) {
        const int32_t p = TwipsPerPixel();
        const RECT pane = GetRectInRoot();
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, pane.left * p, pane.top * p, pane.right * p, pane.bottom * p);
        DrawCellFrame(dc, cell);
        RestoreDC(dc, saved);
    }
    VCellCorners kept;
    CopyCorners(&kept, s->corners);
    CopyCorners(&s->corners, next);
    DrawSelection(dc);
    CopyCorners(&s->corners, kept);
    view->GiveViewDC(dc, taken);
    for (VAxis *axis : {columnGesture ? view->xAxis : nullptr, rowGesture ? view->yAxis : nullptr})
        if (axis) {
            axis->span.start.reset();
            axis->span.end.reset();
        }
}

void ACrosstabPane::RenderRange(HDC dc, const VCellCorners &range) {
    if ((view->renderFlags & kRenderTextOutput) && view->stringTable)
        WriteRangeText(range, view->stringTable);
    else
        InvertRange(dc, range);
}

void ACrosstabPane::WriteRangeText(const VCellCorners &range, TextTable *table) {
    VAxis *columns = view->xAxis, *rows = view->yAxis;
    VCellRangeBase *s = view->selection;
    if (!range.startX || !range.startY || !columns || !rows || !s)
        return;
    const int32_t labelRows = columns->LevelCount(), labelColumns = rows->LevelCount();
    // A repeated column selection puts its blocks side by side, any other
    // block goes below what the table holds.
    const bool columnSelection = columns->span.start != nullptr;
    int32_t t = columnSelection ? 0 : table->RowCount();
    const int32_t firstColumn = columnSelection ? table->ColumnCount() : 0;
    VPos *lastColumn = range.endX ? range.endX : range.startX;
    VPos *lastRow = range.endY ? range.endY : range.startY;
    std::unique_ptr<VPos> row = CrosstabCellAt(range.startY);
    std::unique_ptr<VPos> column = CrosstabCellAt(range.startX);
    const auto put = [&](int32_t r, int32_t c, const std::string &text) {
        return SetTableText(table, r, c, text.c_str()) != 0;
    };
    while (!row->AtEnd() && !row->IsGreater(*lastRow)) {
        int32_t tc = firstColumn;
        if (t < labelRows) {
            // A row of column labels: the labels of level labelRows - t.
            for (int32_t i = 0; i < labelColumns; ++i)
                if (!put(t, tc++, ""))
                    return;
            const int32_t depth = labelRows - t;
            for (; !column->AtEnd() && !column->IsGreater(*lastColumn); column->Next(), ++tc) {
                const int32_t total = TotalLevelAt(column.get());
                if ((total < 0 || total == depth - 1 || depth == 1) &&
                    !put(t, tc, HeaderLabelAt(columns, column.get(), depth)))
                    return;
            }
        } else {
            for (int32_t i = 0; i < labelColumns; ++i) {
                const int32_t depth = labelColumns - i;
                const int32_t total = TotalLevelAt(row.get());
                if ((total < 0 || total == depth - 1) && !put(t, tc + i, HeaderLabelAt(rows, row.get(), depth)))
                    return;
            }
            tc += labelColumns;
            VItem *rowItem = rows->ItemAt(row.get());
            for (; !column->AtEnd() && !column->IsGreater(*lastColumn); column->Next(), ++tc) {
                VItem *columnItem = columns->ItemAt(column.get());
                VDisplayItem *cell = s->DisplayItemAt(row.get(), column.get());
                std::string text;
                if (cell && rowItem && columnItem && cell->GetCellText(rowItem, columnItem, nullptr))
                    text = CellTextBuffer();
                if (!put(t, tc, text))
                    return;
            }
        }
        column = CrosstabCellAt(range.startX);
        if (t >= labelRows)
            row->Next();
        ++t;
    }
}
