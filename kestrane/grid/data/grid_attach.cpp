// Attaching grid data to a grid view window.
#include "kestrane/grid/data/grid_attach.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/crosstab_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

void DeleteSelection(mmViewWin *view) {
    if (auto *r = dynamic_cast<VCellRange *>(view->selection))
        r->FreeCellItems();
    delete view->selection;
    view->selection = nullptr;
}

// Replaces a child of the view by a new one at the same place of the list.
template <class Pane> void Replace(mmViewWin *view, Pane **slot, Pane *made) {
    if (*slot) {
        view->RemoveChildObject(*slot);
        view->RetirePane(*slot);
    }
    *slot = made;
}

} // namespace

void ReleaseViewParts(mmViewWin *view) {
    // An undo record belongs to the grid it was made on.
    view->undoRecord.reset();
    delete view->xAxis;
    view->xAxis = nullptr;
    delete view->yAxis;
    view->yAxis = nullptr;
    DeleteSelection(view);
    for (auto &cell : view->levelCells)
        cell.reset();
}

void LoadGridIntoView(mmViewWin *view, const AGridData *grid, AJoinRecord *sourceRecord) {
    if (!view || !grid)
        return;
    // The panes hold positions on the old axes: they go first.
    for (AGridPane *&p : view->panes)
        if (p)
            p->hotCell.Set(nullptr, nullptr);
    for (VHeaderPane *h : view->columnHeaders)
        if (h)
            h->SetAllPositions(nullptr);
    for (VHeaderPane *h : view->rowHeaders)
        if (h)
            h->SetAllPositions(nullptr);
    const bool wasCrosstab = view->IsSelectionInComposite();
    ReleaseViewParts(view);
    view->xAxis = grid->columns ? grid->columns->Clone() : nullptr;
    view->yAxis = grid->rows ? grid->rows->Clone() : nullptr;
    // A crosstab's range reads the view's own level table.
    if (auto *x = dynamic_cast<const ACrosstabRange *>(grid->range))
        view->selection = x->CopyOnto(view->xAxis, view->yAxis, &view->levelCells);
    else if (auto *r = dynamic_cast<const VCellRange *>(grid->range))
        view->selection = r->CopyOnto(view->xAxis, view->yAxis);
    else if (view->xAxis && view->yAxis)
        view->selection = new VCellRange(view->xAxis->FirstPosition(), view->yAxis->FirstPosition());
    if (view->selection) {
        VRange &a = view->selection->anchor;
        if (!a.first && view->xAxis && view->xAxis->FirstPosition())
            a.first = view->xAxis->FirstPosition()->Clone();
        if (!a.second && view->yAxis && view->yAxis->FirstPosition())
            a.second = view->yAxis->FirstPosition()->Clone();
    }
    auto *doc = static_cast<DocumentData *>(Doc());
    if (auto *records = dynamic_cast<VRecordAxis *>(view->yAxis); records && doc)
        records->Reset();
    if (grid->matrix)
        for (int i = 0; i < kSummaryMatrixCells && i < int(grid->matrix->size()); ++i)
            if (const auto &cell = (*grid->matrix)[size_t(i)])
                view->levelCells[size_t(i)] = std::make_unique<AGridSummaryCell>(*cell);
    view->cellBinding = 0;
    view->cellBreakCount = 0;
    if (const auto &first = view->levelCells[0]) {
        if (!view->cellBreakFields)
            view->cellBreakFields.reset(new FieldID[kMaxBreakFields]{});
        view->cellBinding = first->binding;
        view->cellBreakCount = uint16_t(std::min<size_t>(first->breakFields.size(), kMaxBreakFields));
        std::copy_n(first->breakFields.begin(), view->cellBreakCount, view->cellBreakFields.get());
    }
    view->gridCounter = grid->changeCounter;
    view->gridFlags = grid->gridFlags;
    view->title = grid->title;
    RebuildGridPanes(view);
    // The view data is marked a crosstab view; a crosstab that gives way to
    // a worksheet takes the mark away (a table view of another grid keeps
    // its kind).
    ViewData *data = View();
    auto *crosstab = dynamic_cast<ACrosstabRange *>(view->selection);
    if (!crosstab || !view->IsSelectionInComposite()) {
        if (data && wasCrosstab)
            data->viewFlags &= uint16_t(~kViewCrosstabBit);
        return;
    }
    if (data)
        data->viewFlags |= kViewCrosstabBit;
    // Without a record to show its values for, the crosstab is counted when
    // it is next painted.
    view->renderFlags |= kRenderRecalcPending;
    if (sourceRecord) {
        crosstab->sourceRecord = sourceRecord;
        if (MeasureCrosstabAxes(view, true))
            view->renderFlags &= ~uint32_t(kRenderRecalcPending);
    } else if (doc && (doc->stateFlags & kStateRecordNumberShown) && doc->join) {
        // Without a record of its own the crosstab reads a record block
        // standing on the first record of the view.
        FreeIfSet(crosstab->recordBlock);
        crosstab->recordBlock = AllocJoinRecord(doc->join, kJoinRecordFull);
        if (crosstab->recordBlock) {
            crosstab->recordBlock->foundSet = static_cast<AFoundSet *>(doc->foundSet);
            ReadFirstRecordForObject(crosstab->recordBlock, ViewMainTable());
        }
    }
}

int32_t MeasureCrosstabAxes(mmViewWin *view, bool texts) {
    auto *columns = view ? dynamic_cast<AGridAxis *>(view->xAxis) : nullptr;
    auto *rows = view ? dynamic_cast<AGridAxis *>(view->yAxis) : nullptr;
    const AGridSummaryCell *cell = view ? view->levelCells[0].get() : nullptr;
    // Without cell (0, 0) there are no break fields to count over: the
    // axes keep what they know.
    if (!columns || !rows || !cell)
        return 1;
    const FieldID *breaks = cell->breakFields.data();
    const auto count = int32_t(cell->breakFields.size());
    const auto sourceOf = GridDataServices().crosstabValueSource;
    const void *source = sourceOf ? sourceOf(breaks, count) : nullptr;
    const int32_t across = columns->MeasureItems(breaks, count, source, texts, true, view->gridFlags);
    const int32_t down = rows->MeasureItems(breaks, count, source, texts, false, view->gridFlags);
    return across && down ? 1 : 0;
}

void RebindViewSummaryCells(mmViewWin *view) {
    if (std::unique_ptr<AGridData> shared{ShareViewParts(view)}) {
        shared->BindSummaryCells();
        if (const auto &first = view->levelCells[0])
            view->cellBinding = first->binding;
    }
}

void ReplaceViewSourceGrid(mmViewWin *view) {
    if (!view)
        return;
    AGridData *made = MakeGridDataFromView(view);
    delete view->gridData;
    view->gridData = made;
}

AGridPane *RebuildGridPanes(mmViewWin *view) {
    for (int i = 0; i < 2; ++i) {
        RECT *c = new RECT{};
        Replace<VHeaderPane>(view, &view->columnHeaders[i], MakeHeaderPane(view, c, 1));
        view->columnHeaders[i]->SetAllPositions(view->xAxis ? view->xAxis->FirstPosition() : nullptr);
        RECT *r = new RECT{};
        Replace<VHeaderPane>(view, &view->rowHeaders[i], MakeHeaderPane(view, r, 0));
        view->rowHeaders[i]->SetAllPositions(view->yAxis ? view->yAxis->FirstPosition() : nullptr);
    }
    for (int i = 0; i < 4; ++i)
        Replace<AGridPane>(view, &view->panes[i], MakeDataPane(view, new RECT{}, i));
    LinkGridPanes(view);
    return view->panes[0];
}

void LinkGridPanes(mmViewWin *view) {
    for (int i = 0; i < 2; ++i) {
        view->columnHeaders[i]->dataPanes[0] = view->panes[i];
        view->columnHeaders[i]->dataPanes[1] = view->panes[i + 2];
        view->rowHeaders[i]->dataPanes[0] = view->panes[2 * i];
        view->rowHeaders[i]->dataPanes[1] = view->panes[2 * i + 1];
    }
    for (int i = 0; i < 4; ++i) {
        view->panes[i]->AttachHeaders(i);
        view->panes[i]->SetCurrentPane(i == 0);
    }
    view->activePane = view->panes[0];
}

void ClearGridSelection(mmViewWin *view, int32_t throughView) {
    if (!view)
        return;
    if (throughView) {
        view->SetActivePane(nullptr, VRange(), 0, 0);
        return;
    }
    if (view->xAxis && view->yAxis) {
        for (VAxis *a : {view->xAxis, view->yAxis}) {
            a->span.start.reset();
            a->span.end.reset();
        }
        if (VPane *p = view->activePane) {
            if (p->IsDataPane())
                static_cast<AGridPane *>(p)->SetCurrentPane(0);
            else
                static_cast<VHeaderPane *>(p)->active = 0;
        }
        view->activePane = nullptr;
    }
    if (VCellRangeBase *s = view->selection) {
        VCellCorners &c = s->corners;
        for (VPos **p : {&c.startX, &c.startY, &c.endX, &c.endY}) {
            delete *p;
            *p = nullptr;
        }
        s->anchor.Set(nullptr, nullptr);
    }
}

AGridData *ShareViewParts(mmViewWin *view) {
    if (!view || !view->HasParts())
        return nullptr;
    auto *grid = new AGridData(view->xAxis, view->yAxis, view->selection, &view->levelCells, 0);
    grid->changeCounter = view->gridCounter;
    grid->gridFlags = view->gridFlags;
    grid->title = view->title;
    return grid;
}

AGridData *MakeGridDataFromView(mmViewWin *view) {
    if (!view)
        return nullptr;
    if (std::unique_ptr<AGridData> shared{ShareViewParts(view)})
        return AGridData::Clone(*shared);
    return view->gridData ? AGridData::Clone(*view->gridData) : nullptr;
}
