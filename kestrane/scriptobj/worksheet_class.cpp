// The Worksheet's methods (view_classes.h): the columns of its grid named
// by their headings, the current cell and its text. Each call shows the
// worksheet for its length (the view context is restored afterwards).
#include <memory>
#include <string>

#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/objects/containers.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/scriptobj/view_context.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/lstr.h"
#include "platform/kernel/locked_block.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kSheetAddColumn = ZS_METHOD_FLAG | 33001;
constexpr uint32_t kSheetGetText = ZS_METHOD_FLAG | 33002;
constexpr uint32_t kSheetRemoveColumn = ZS_METHOD_FLAG | 33003;
constexpr uint32_t kSheetSetCellFocus = ZS_METHOD_FLAG | 33004;
constexpr uint32_t kSheetSetText = ZS_METHOD_FLAG | 33005;
constexpr int16_t kSheetTrue = -1;
// The object's native side has gone.
constexpr int32_t kMessageObjectGone = 11008;

// The column of the grid whose heading is heading (any case); null when
// none has it.
std::unique_ptr<VPos> SheetColumn(mmViewWin *grid, const std::string &heading) {
    if (heading.empty() || grid->xAxis->IsLevelEmpty(0))
        return nullptr;
    std::unique_ptr<VPos> at(ClonePosition(grid->xAxis->FirstPosition()));
    if (!at || !FindItemByHeading(grid->xAxis, heading.c_str(), at.get()))
        return nullptr;
    return at;
}

// The row of the current cell, else the grid's first row.
std::unique_ptr<VPos> SheetRow(mmViewWin *grid) {
    const VPos *row = grid->selection->anchor.second;
    return std::unique_ptr<VPos>(ClonePosition(row ? row : grid->yAxis->FirstPosition()));
}

// A selection that spans a summary keeps the grid as it is (11028), as
// does anything else the caller names (also).
bool SheetBusy(mmViewWin *grid, bool also = false) {
    if (!grid->IsSelectionInComposite() && !also)
        return false;
    RaiseScriptError(kScriptErrorSheetBusy);
    return true;
}

// The column of heading, when the grid may change (else 11028).
std::unique_ptr<VPos> ChangeableSheetColumn(mmViewWin *grid, const std::string &heading) {
    return SheetBusy(grid) ? nullptr : SheetColumn(grid, heading);
}

void ResyncSheetPosition(VPos *p) {
    if (p)
        p->Resync();
}

// A column went in: every position that walks the columns takes its new
// index.
void ResyncSheetColumns(mmViewWin *grid) {
    ResyncSheetPosition(grid->xAxis->span.start.get());
    ResyncSheetPosition(grid->xAxis->span.end.get());
    VCellCorners &c = grid->selection->corners;
    for (VPos *p : {c.startX, c.endX, grid->selection->anchor.first})
        ResyncSheetPosition(p);
    for (VHeaderPane *header : grid->columnHeaders)
        if (header)
            ResyncSheetPosition(header->firstPosition.get());
}

// Runs read with the cell of column (null: the current one) in the current
// row as the current cell; the current cell is as it was afterwards.
template <class Read> auto WithSheetCell(mmViewWin *grid, const VPos *column, Read read) {
    AGridPane *pane = grid->panes[0];
    if (!column)
        return read(pane);
    VRange kept(grid->selection->anchor.first, grid->selection->anchor.second);
    std::unique_ptr<VPos> row = SheetRow(grid);
    pane->SetCurrentCell(VRange(column, row.get()));
    auto answer = read(pane);
    pane->SetCurrentCell(kept);
    return answer;
}

} // namespace

bool AWorksheetScriptObject::CallMethod(ZsCallRecord *call) {
    const uint32_t method = call->method;
    if (method != kSheetAddColumn && method != kSheetGetText && method != kSheetRemoveColumn &&
        method != kSheetSetCellFocus && method != kSheetSetText)
        return false;
    if (!IsScriptObjectRegistered(this)) {
        ShowMessageById(kMessageObjectGone, 0);
        return true;
    }
    if (!AppState().currentViewDataHandle || !Doc()) {
        RaiseScriptError(kScriptErrorSheetNotShown);
        return true;
    }
    ScriptViewContext context{};
    SaveViewContext(&context);
    MakeCurrent();
    mmViewWin *grid = view_ == AppState().currentViewDataHandle ? CurrentGridView() : nullptr;
    if (!grid || !grid->HasParts() || !grid->panes[0]) {
        RaiseScriptError(kScriptErrorSheetNotShown);
    } else {
        ZsValue *result = ScriptResultCell(call);
        const std::string first = ScriptCellText(ScriptArgument(call, 1));
        const std::string second = ScriptArgumentGiven(call, 2) ? ScriptCellText(ScriptArgument(call, 2)) : "";
        switch (method) {
        case kSheetAddColumn:
            SetScriptInteger(result,
                             AddColumn(grid, first, second,
                                       ScriptArgumentGiven(call, 3) ? ScriptCellText(ScriptArgument(call, 3)) : ""));
            break;
        case kSheetGetText: {
            std::unique_ptr<VPos> column = SheetColumn(grid, first);
            if (!ScriptArgumentGiven(call, 1) || column) {
                std::string text;
                WithSheetCell(grid, column.get(),
                              [&text](AGridPane *pane) { return pane->GetCurrentText(nullptr, &text); });
                SetScriptText(result, text.c_str());
            }
            break;
        }
        case kSheetRemoveColumn:
            SetScriptInteger(result, RemoveColumn(grid, first));
            break;
        case kSheetSetCellFocus:
            SetScriptInteger(result, SetCellFocus(grid, first));
            break;
        default:
            SetScriptInteger(result, SetText(grid, first, ScriptArgumentGiven(call, 2), second));
            break;
        }
    }
    RestoreViewContext(&context);
    return true;
}

int16_t AWorksheetScriptObject::AddColumn(mmViewWin *grid, const std::string &fieldName, const std::string &label,
                                          const std::string &before) {
    if (grid->IsSelectionInComposite())
        return 0;
    TableID table = 1;
    if (kst::Locked<ViewData> v(view_); v && v->rootContainer)
        table = static_cast<PanelContainer *>(v->rootContainer)->tableNumber;
    const FieldID field = FindFieldByNameForScript(join_, fieldName.c_str(), table);
    if (!field) {
        RaiseScriptError(kScriptErrorNoField);
        return 0;
    }
    // Made, named and sized as the columns of a new worksheet are, then
    // headed by the label when one is given.
    AFieldIDArray fields;
    fields.Add(field);
    std::unique_ptr<AGridData> made(AGridData::FromFieldList(fields));
    auto *list = made ? dynamic_cast<VListAxis *>(made->columns) : nullptr;
    if (!list || list->items.empty())
        return 0;
    VItem *column = list->items.front();
    list->items.pop_front();
    if (!label.empty())
        column->SetHeading(label.c_str());
    VAxis *columns = grid->xAxis;
    if (columns->IsLevelEmpty(0)) {
        columns->InsertInnermost(column);
        for (VHeaderPane *header : grid->columnHeaders)
            if (header)
                header->SetAllPositions(columns->FirstPosition());
    } else if (std::unique_ptr<VPos> at = SheetColumn(grid, before)) {
        columns->InsertBefore(at.get(), column);
    } else {
        columns->InsertAfter(columns->LastPosition(), column);
    }
    ResyncSheetColumns(grid);
    if (view_ == AppState().currentViewDataHandle) {
        UpdateScrollBars(grid, 1, 1);
        InvalidateRect(grid->HostWindow(), nullptr, TRUE);
    }
    return kSheetTrue;
}

int16_t AWorksheetScriptObject::RemoveColumn(mmViewWin *grid, const std::string &heading) {
    std::unique_ptr<VPos> at = ChangeableSheetColumn(grid, heading);
    VHeaderPane *header = grid->columnHeaders[0];
    if (!at || !header)
        return 0;
    // An edit in the grid ends first; one that will not end keeps the
    // column.
    if (grid->cellEditor && grid->activePane && !grid->activePane->EndCellEdit(0))
        return 0;
    // The header takes the column out as it takes a selected band.
    SetSpan(&grid->xAxis->span, at.get(), at.get());
    at.reset();
    header->RemoveSelectedItems(0);
    InvalidateRect(grid->HostWindow(), nullptr, TRUE);
    return kSheetTrue;
}

int16_t AWorksheetScriptObject::SetCellFocus(mmViewWin *grid, const std::string &heading) {
    std::unique_ptr<VPos> column = ChangeableSheetColumn(grid, heading);
    if (!column)
        return 0;
    std::unique_ptr<VPos> row = SheetRow(grid);
    if (!grid->SetActivePane(grid->panes[0], VRange(column.get(), row.get()), 0, 0))
        return 0;
    RedrawIfCurrent();
    return kSheetTrue;
}

int16_t AWorksheetScriptObject::SetText(mmViewWin *grid, const std::string &text, bool labelGiven,
                                        const std::string &label) {
    if (SheetBusy(grid, grid->yAxis->IsLevelEmpty(0)))
        return 0;
    // An open editor takes the text when it edits the column named (or no
    // column is named).
    const VPos *current = grid->selection->anchor.first;
    const VItem *edited = grid->cellEditor && current ? grid->xAxis->ItemAt(const_cast<VPos *>(current)) : nullptr;
    if (grid->cellEditor && grid->cellEditor->Window() &&
        (!labelGiven || (edited && edited->GetHeading() && lstrcmpiA(edited->GetHeading(), label.c_str()) == 0))) {
        SetWindowTextA(grid->cellEditor->Window(), text.c_str());
        return kSheetTrue;
    }
    std::unique_ptr<VPos> column = labelGiven ? SheetColumn(grid, label) : nullptr;
    if (labelGiven && !column)
        return 0;
    // No column named and no current cell: no cell to take the text.
    if (!column && SheetBusy(grid, !current))
        return 0;
    // The cell takes the text as an edit of it would (the record's change
    // starts); a cell that refuses it cannot be edited.
    if (!WithSheetCell(grid, column.get(), [&text](AGridPane *pane) { return pane->SetCurrentText(text.c_str()); })) {
        RaiseScriptError(kScriptErrorColumnLocked);
        return 0;
    }
    InvalidateRect(grid->HostWindow(), nullptr, TRUE);
    return kSheetTrue;
}
