// Data panes: construction, messages and the current-cell services.
#include "kestrane/grid/panes/grid_pane.h"

#include <cstring>
#include <string>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kAlignSetFlag = 0x10;
constexpr uint32_t kAlignBits = 0x70;

// The current cell's display item and its row and column items.
struct CellParts {
    VDisplayBase *cell = nullptr;
    VItem *row = nullptr;
    VItem *column = nullptr;
};

CellParts CurrentCellParts(mmViewWin *view) {
    CellParts parts;
    if (!view->HasParts() || !view->selection->anchor.first || !view->selection->anchor.second)
        return parts;
    VRange &a = view->selection->anchor;
    parts.cell = view->selection->DisplayItemAt(a.second, a.first);
    parts.column = view->xAxis->ItemAt(a.first);
    parts.row = view->yAxis->ItemAt(a.second);
    return parts;
}

} // namespace

void SetCornersToCell(VCellCorners *c, const VPos *x, const VPos *y) {
    for (VPos **p : {&c->startX, &c->startY, &c->endX, &c->endY}) {
        delete *p;
        *p = nullptr;
    }
    if (!x)
        return;
    c->startX = x->Clone();
    c->endX = x->Clone();
    c->startY = y ? y->Clone() : nullptr;
    c->endY = y ? y->Clone() : nullptr;
}

void CopyCorners(VCellCorners *to, const VCellCorners &from) {
    VPos **slots[] = {&to->startX, &to->startY, &to->endX, &to->endY};
    const VPos *values[] = {from.startX, from.startY, from.endX, from.endY};
    for (int i = 0; i < 4; ++i) {
        delete *slots[i];
        *slots[i] = ClonePosition(values[i]);
    }
}

bool SamePosition(VPos *a, VPos *b) {
    if (!a || !b)
        return a == b;
    return a->IsEqual(*b) != 0;
}

AGridPane::AGridPane(mmViewWin *owner, RECT *geometry, int32_t index) : VPane(owner, geometry), paneIndex(index) {
    AttachHeaders(index);
}

void AGridPane::AttachHeaders(int32_t index) {
    columnHeader = view->columnHeaders[index % 2];
    rowHeader = view->rowHeaders[index / 2];
}

bool AGridPane::CanEditCells() const {
    const RECT &g = Geometry();
    return currentPane && view->HasCurrentCell() && g.right > g.left && g.bottom > g.top;
}

int32_t AGridPane::OnMessage(MessageRecord &record) {
    if (record.message == kGridMsgSelectionChanged) {
        if (const VCellCorners *range = view->changingRange)
            OnSelectionChanged(*range);
        return 0;
    }
    return VPane::OnMessage(record);
}

int32_t AGridPane::ForwardToEditor(int32_t dx, int32_t dy) {
    // The pane scrolled by (dx, dy) twips: the editor follows its cell.
    if (currentPane && view->cellEditor)
        view->cellEditor->Move(dx, dy);
    return 0;
}

int32_t AGridPane::EditSiteIsFormula() {
    CellParts parts = CurrentCellParts(view);
    if (!parts.column || !parts.row)
        return 0;
    const DocumentData *d = Doc();
    if (d && (d->modeWord & kModeFind))
        return 0;
    VItem *column = parts.column;
    if (column->GetFieldId() == kNoFieldId && (column->flags & kItemNoField))
        return 1;
    const FieldID field = column->GetFieldId() ? column->GetFieldId() : parts.row->GetFieldId();
    const int32_t table = int32_t(field >> 16);
    return table == kFieldTableCalculated || table == kFieldTableAlias ? 1 : 0;
}

AJoin *AGridPane::EditSiteJoin(TableID *table) {
    CellParts parts = CurrentCellParts(view);
    AJoinRecord *record = parts.row ? parts.row->GetRecordBuffer() : nullptr;
    if (table)
        *table = record ? FocusTable(record) : TableID(1);
    return CurrentJoin();
}

int32_t AGridPane::EditSiteStoreFormula(const char *text) {
    CellParts parts = CurrentCellParts(view);
    TableID table = 1;
    AJoin *join = EditSiteJoin(&table);
    VItem *column = parts.column;
    if (!column || !join || !text)
        return 0;
    CompiledExpressionRecord *compiled = nullptr;
    bool changed = false;
    if (JoinCompileExpression(join, text, table, 0, &compiled) == 0 && compiled) {
        const FieldID field = column->GetFieldId();
        if (field == kNoFieldId || !field) {
            char name[kCalcFieldNameRoom] = {};
            MakeGridCalcFieldName(join, name, sizeof name);
            const FieldID added = JoinAddCalculatedField(join, name, compiled, 1, 1);
            if (added) {
                column->SetFieldId(added);
                changed = true;
            } else {
                FreeCompiledExpression(compiled);
            }
        } else {
            // The same formula again changes nothing.
            std::string now(kCellTextBufferSize, '\0');
            if (JoinCalcFieldText(join, field, now.data(), int32_t(now.size())) == 0 &&
                std::strcmp(now.c_str(), text) == 0) {
                FreeCompiledExpression(compiled);
            } else if (JoinReplaceCalcExpression(join, field, compiled)) {
                column->SetFieldId(field);
                changed = true;
            } else {
                FreeCompiledExpression(compiled);
            }
        }
        if (column->GetText()) {
            column->SetText(nullptr);
            changed = true;
        }
    } else if (!column->GetText() || std::strcmp(column->GetText(), text) != 0) {
        // A formula that does not compile stays as the column's text: its
        // cells show the error marker.
        const size_t n = std::strlen(text);
        char *copy = new char[n + 1];
        std::memcpy(copy, text, n + 1);
        column->SetText(copy);
        changed = true;
    }
    if (changed) {
        if (view->IsSelectionInComposite())
            ResetGridDisplay(view, 1, 0);
        InvalidateRect(view->HostWindow(), nullptr, TRUE);
        mmViewWin::RefreshCommandStates();
    }
    return 1;
}

const char *AGridPane::EditSiteHeading() {
    CellParts parts = CurrentCellParts(view);
    const char *heading = parts.column ? parts.column->GetHeading() : nullptr;
    return heading ? heading : "";
}

int32_t AGridPane::EditSiteTextBlock() {
    CellParts parts = CurrentCellParts(view);
    return view->GetRecordAxis() && parts.column && (parts.column->flags & kItemTypeClassMask) == kItemTypeTextBlock;
}

VCellFormat *AGridPane::GetCellAlignment(int32_t *code, VCellFormat *defaults) {
    CellParts parts = CurrentCellParts(view);
    if (!parts.cell)
        return nullptr;
    VCellFormat scratch;
    const VCellFormat *f = parts.cell->GetEffectiveFormat(view, parts.row, parts.column, &scratch);
    if (!f)
        f = defaults;
    uint32_t bits = parts.cell->DefaultAlignment(parts.column) & kAlignBits;
    if (f && (f->flags & kAlignSetFlag))
        bits = f->style.font.fontFlags & kAlignBits;
    if (code)
        *code = bits == 0x10 ? 0 : bits == 0x20 ? 1 : 2;
    if (defaults && f && f != defaults)
        defaults->Assign(*f);
    return defaults;
}

int32_t AGridPane::GetCurrentText(char *buffer, std::string *text) {
    CellParts parts = CurrentCellParts(view);
    if (!parts.cell)
        return 0;
    if (!buffer && !text)
        return parts.cell->GetEditText(parts.row, parts.column, nullptr, 0, 0, nullptr);
    std::string holder;
    parts.cell->GetEditText(parts.row, parts.column, nullptr, 0, 0, &holder);
    if (text)
        *text = holder;
    if (buffer)
        std::strcpy(buffer, holder.c_str());
    return 0;
}

int32_t AGridPane::SetCurrentText(const char *text) {
    CellParts parts = CurrentCellParts(view);
    return parts.cell ? parts.cell->SetCellText(parts.row, parts.column, text) : 0;
}

const char *AGridPane::CurrentCellText() {
    CellParts parts = CurrentCellParts(view);
    if (!parts.cell)
        return nullptr;
    VCellFormat scratch;
    parts.cell->GetCellText(parts.row, parts.column, &scratch);
    return CellTextBuffer();
}

int32_t AGridPane::CellCommand(int32_t value) {
    CellParts parts = CurrentCellParts(view);
    return parts.cell ? parts.cell->SetCellData(parts.row, parts.column, uint32_t(value)) : 0;
}

void AGridPane::SetCurrentCell(const VRange &cell) {
    if (!view->selection)
        return;
    view->selection->anchor.Set(cell.first, cell.second);
    SetCornersToCell(&view->selection->corners, cell.first, cell.second);
}

int32_t AGridPane::BeginCellEdit(int32_t key) {
    if (!CanEditCells() || !view->HasParts() || view->xAxis->IsLevelEmpty(0) || view->yAxis->IsLevelEmpty(0))
        return 0;
    CellParts parts = CurrentCellParts(view);
    if (!parts.cell || !parts.row || !parts.column)
        return 0;
    // Nothing to edit in the cell: no editor.
    if (!parts.cell->GetEditText(parts.row, parts.column, nullptr, 0, key, nullptr))
        return 0;
    PrepareGridRecordEdit(view, 0);
    VCellEditor *editor = parts.cell->CreateEditor(view, this, parts.row, parts.column, uint32_t(key));
    if (!editor)
        return 0;
    if (view->cellEditor && view->cellEditor != editor)
        delete view->cellEditor;
    view->cellEditor = editor;
    editor->Open();
    // An editor without a control (the formula dialog's) may have ended
    // the edit, and gone, while it opened.
    if (view->cellEditor != editor)
        return 1;
    HWND focus = editor->Window() ? editor->Window() : view->HostWindow();
    if (focus && editor->active)
        SetFocus(focus);
    return 1;
}

int32_t AGridPane::EndCellEdit(int32_t cancel) {
    if (!CanEditCells() || !view->cellEditor)
        return 1;
    // The cell's value before the edit becomes the document's undo once
    // the edit changed it (Edit > Undo puts it back while the record is
    // still being changed).
    const CellParts parts = CurrentCellParts(view);
    AJoinRecord *record = !cancel && parts.row ? parts.row->GetRecordBuffer() : nullptr;
    const FieldID field = parts.column ? parts.column->GetFieldId() : FieldID(0);
    const bool changedBefore = record && field && IsFieldChanged(record, field);
    HGLOBAL undo = record && field ? MakeFieldUndoBlock(record, field) : HGLOBAL();
    const int32_t answer = view->cellEditor->Commit(cancel);
    if (undo && answer && (changedBefore || IsFieldChanged(record, field))) {
        SetUndoState(undo, kUndoFieldValue);
        NoteFieldUndoRecord(view, record, field);
    } else if (undo)
        GlobalFree(undo);
    if (answer) {
        VCellEditor *editor = view->cellEditor;
        view->cellEditor = nullptr;
        delete editor;
        if (HWND host = view->HostWindow())
            SetFocus(host);
        if (!cancel)
            PrepareGridRecordEdit(view, 1);
    }
    if (HWND host = view->HostWindow())
        UpdateWindow(host);
    return answer;
}
