#include "kestrane/dialogs/worksheet_scan.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"

namespace {

// The walk's current cell and what it stands on.
struct ScannedCell {
    VItem *row = nullptr;
    VItem *column = nullptr;
    VDisplayItem *item = nullptr;
    AJoinRecord *record = nullptr;
    FieldID field = 0;
};

bool CurrentCell(WorksheetScanObject *c, ScannedCell *p) {
    mmViewWin *v = c->view;
    if (!v || !v->HasParts() || !c->cellWalk.column || !c->cellWalk.row)
        return false;
    p->column = v->xAxis->ItemAt(c->cellWalk.column.get());
    p->row = v->yAxis->ItemAt(c->cellWalk.row.get());
    p->item = v->selection->DisplayItemAt(c->cellWalk.row.get(), c->cellWalk.column.get());
    p->record = p->row ? p->row->GetRecordBuffer() : nullptr;
    p->field = p->column ? p->column->GetFieldId() : 0;
    return p->column && p->row && p->item && p->record && p->record->join && p->field;
}

// A text field (unless memo fields only) or a memo field of a table, that
// the row's record lets change.
bool IsScanned(const TextScanState *s, const ScannedCell &p) {
    if (IsPseudoTable(FieldTable(p.field)))
        return false;
    const uint16_t type = JoinGetFieldType(p.record->join, p.field);
    const bool memo = type == kFieldMemo || type == kFieldMemo2;
    if (!memo && (type != kFieldText || (s->flags & kScanFlagMemoOnly)))
        return false;
    int32_t message = 0;
    return CheckFieldEditable(p.field, p.record, 0, &message) != 0;
}

// The value as stored (no display format): the offsets of a found text are
// those of the value a replacement changes.
std::string StoredText(const ScannedCell &p) {
    std::string text;
    uint32_t size = 0;
    if (HGLOBAL block = GetFieldValueHandle(p.field, p.record, &size)) {
        if (const char *t = static_cast<const char *>(GlobalLock(block))) {
            text.assign(t, strnlen(t, size));
            GlobalUnlock(block);
        }
        ReleaseFieldValueHandle(block, p.field, p.record);
    }
    return text;
}

int32_t LoadCellText(WorksheetScanObject *c, TextScanState *s) {
    ScannedCell p;
    if (!CurrentCell(c, &p) || !IsScanned(s, p))
        return 0;
    const std::string text = StoredText(p);
    s->textBlock = CopyToBlock(text.data(), text.size());
    s->selectionStart = s->selectionEnd = s->selectionLength = 0;
    return s->textBlock ? 1 : 0;
}

// The row's record becomes the document's, the cell takes the changed text
// and the row is written; a refusal drops the row's change.
int32_t ReplaceCellText(WorksheetScanObject *c, TextScanState *s) {
    CloseWorksheetScanEditor(c);
    ScannedCell p;
    // The row's own record when it is the document's already (it may hold
    // more than the walk's copy of it).
    if (!CurrentCell(c, &p) || p.record != CurrentRecord()) {
        SetDocumentRecordFrom(c->cellWalk.row.get());
        p = ScannedCell{};
        if (!CurrentCell(c, &p))
            return 0;
    }
    if (!IsScanned(s, p))
        return 0;
    std::string text = StoredText(p);
    ReplaceTextRange(&text, s->replaceStart, s->replaceEnd,
                     std::string(s->replacement, strnlen(s->replacement, sizeof s->replacement)));
    const bool stored = p.item->GetEditText(p.row, p.column, nullptr, 0, 0, nullptr) &&
                        p.item->SetCellText(p.row, p.column, text.c_str()) && LeaveGridRecord(c->view, 0, 0);
    if (!stored) {
        int32_t reverted = 0;
        if (AJoinRecord *record = CurrentRecord())
            RevertRecord(record, &reverted);
        return 0;
    }
    // The walk's row and the view's positions on that record hold copies of
    // it as it was read: they take the record as written (the walk reads
    // the next text there, the view paints it).
    if (AJoinRecord *written = CurrentRecord(); written && c->cellWalk.row->AxisKind() == kKindRecordAxis) {
        auto *row = static_cast<VRecordPos *>(c->cellWalk.row.get());
        if (row->record)
            UpdateRecordPositions(c->view, row->record, written);
        row->SetRecord(written);
    }
    if (HWND host = c->view->HostWindow())
        InvalidateRect(host, nullptr, FALSE);
    return 1;
}

int32_t ShowCellText(WorksheetScanObject *c, TextScanState *s) {
    // The pane the user works in (of a split view) shows the text.
    AGridPane *pane = GetBoundObject(c->view);
    if (!pane || !c->cellWalk.column || !c->cellWalk.row)
        return 0;
    GridTextMatch match;
    match.flags = 1;
    match.pane = pane;
    match.column = c->cellWalk.column.get();
    match.row = c->cellWalk.row.get();
    match.start = s->foundStart;
    match.end = s->foundEnd;
    if (!ShowTextMatchInCell(c->view, match))
        return 0;
    c->shownIn = pane;
    return 1;
}

int32_t CellMessage(TextScanBoundObject *self, uint16_t message, uint32_t flags, TextScanState *state) {
    auto *c = static_cast<WorksheetScanObject *>(self);
    if (!state)
        return 0;
    switch (message) {
    case ObjMsgGetText:
        return LoadCellText(c, state);
    case ObjMsgSetText:
        return ReplaceCellText(c, state);
    case ObjMsgEdit:
        if (flags == kScanEditBegin)
            return ShowCellText(c, state);
        CloseWorksheetScanEditor(c);
        return 0;
    default:
        return 0;
    }
}

// Whether the walk's cell lies in the block kept when the walk began.
bool InBlock(const WorksheetScanObject *c) {
    const int32_t column = c->cellWalk.column->GetIndex(), row = c->cellWalk.row->GetIndex();
    return column >= c->block[0] && column <= c->block[2] && row >= c->block[1] && row <= c->block[3];
}

// The selected block's first and last column and row (false without one).
bool SelectedBlock(mmViewWin *v, int32_t block[4]) {
    const VCellCorners &k = v->selection->corners;
    if (!k.startX || !k.startY)
        return false;
    const VPos *endX = k.endX ? k.endX : k.startX, *endY = k.endY ? k.endY : k.startY;
    block[0] = std::min(k.startX->GetIndex(), endX->GetIndex());
    block[2] = std::max(k.startX->GetIndex(), endX->GetIndex());
    block[1] = std::min(k.startY->GetIndex(), endY->GetIndex());
    block[3] = std::max(k.startY->GetIndex(), endY->GetIndex());
    return true;
}

// Row by row over every cell; for the selection, the cells of the block
// selected when the walk began (showing a found text moves the selection).
int32_t WalkCells(TextScanBoundObject *self, TextScanState *state, int32_t first, int32_t end) {
    auto *c = static_cast<WorksheetScanObject *>(self);
    if (end || !c->view)
        return VisitNextCell(c->view, &c->cellWalk, 0, 1);
    const bool selected = state && state->scope == kScanScopeCurrent;
    if (first) {
        c->cellWalk.flags = 0;
        c->blockOnly = selected && SelectedBlock(c->view, c->block);
    }
    for (int32_t answer = VisitNextCell(c->view, &c->cellWalk, first, 0); answer == 0;
         answer = VisitNextCell(c->view, &c->cellWalk, 0, 0))
        if (!c->blockOnly || InBlock(c))
            return 0;
    return 1;
}

} // namespace

void CloseWorksheetScanEditor(WorksheetScanObject *cells) {
    if (cells && cells->shownIn) {
        cells->shownIn->EndCellEdit(1);
        cells->shownIn = nullptr;
    }
}

bool OpenWorksheetScan(WorksheetScanObject *cells, mmViewWin *view) {
    const DocumentData *d = Doc();
    if (!cells || !view || !view->HasParts() || !view->GetRecordAxis() || !d || (d->modeWord & kModeFind))
        return false;
    // A cell being typed in is stored and its row written first: the scan
    // reads the records and writes its replacements there.
    if (view->cellEditor && view->activePane && !view->activePane->EndCellEdit(0))
        return false;
    if (!LeaveGridRecord(view, 0, 0))
        return false;
    cells->view = view;
    cells->message = CellMessage;
    cells->walk = WalkCells;
    int32_t block[4] = {};
    cells->selection = SelectedBlock(view, block) ? 1 : 0;
    return true;
}

void CloseWorksheetScan(WorksheetScanObject *cells) {
    if (!cells)
        return;
    CloseWorksheetScanEditor(cells);
    if (cells->view)
        VisitNextCell(cells->view, &cells->cellWalk, 0, 1);
}
