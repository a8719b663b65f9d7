// A worksheet turned into a crosstab and back (see crosstab_view.h).
#include "kestrane/grid/view/crosstab_view.h"

#include <memory>
#include <new>

#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/cell_range.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_print.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

// Field types that can never head a crosstab's rows or columns.
constexpr uint16_t kTypePicture = 6, kTypeMemo = 4;
// Room of a field's display name.
constexpr int32_t kRefusedNameRoom = 96;
// The first and last summary command.
constexpr uint32_t kSummaryCommandLast = kSummaryCommandBase + 7;
// Add a total level across (4441, else a formula column) and down (4442).
constexpr uint32_t kAddColumnTotal = 4441, kAddRowTotal = 4442;

AGridAxis *CrosstabAxisOf(VAxis *axis) {
    return axis && axis->Kind() == kKindGridAxis ? static_cast<AGridAxis *>(axis) : nullptr;
}

bool IsCrosstabView(mmViewWin *view) { return view && view->HasParts() && view->IsSelectionInComposite(); }

// Whether the item's field may head a crosstab's level; a refusal names
// the field.
bool MayHeadLevel(AJoin *join, FieldID field) {
    const uint16_t type = join ? JoinGetFieldType(join, field) : 0xFFFF;
    if (type != kTypePicture && type != kTypeMemo)
        return true;
    char name[kRefusedNameRoom] = "";
    JoinFieldDisplayName(join, field, name, sizeof name, 0);
    ShowMessageById(type == kTypePicture ? kDropPictureFieldMessage : kDropMemoFieldMessage, MB_ICONSTOP,
                    static_cast<const char *>(name));
    return false;
}

// Every item of list as a crosstab item of role (0: a grouping field,
// kAxisItemSummary) appended to axis; grouping items are checked (and may
// be refused) first. The number appended.
int32_t AppendItems(VAxis *list, AGridAxis *axis, uint16_t role, AJoin *join) {
    int32_t appended = 0;
    std::unique_ptr<VPos> at(list && list->FirstPosition() ? list->FirstPosition()->Clone() : nullptr);
    for (; at && !at->AtEnd(); at->Next()) {
        auto *column = dynamic_cast<VColumn *>(list->ItemAt(at.get()));
        const FieldID field = column ? column->GetFieldId() : 0;
        // An item without a field (a blank column) can neither group nor
        // be summarised.
        if (!field || field == kNoFieldId)
            continue;
        if (role == 0 && !MayHeadLevel(join, field))
            continue;
        // No kind given: a summary item sums a number field and counts any
        // other (a sum of text would show 0 in every cell).
        auto *item = new (std::nothrow) AGridAxisItem(*column, role, -1);
        if (!item)
            continue;
        axis->AppendOutermost(item);
        ++appended;
    }
    return appended;
}

// Loads a worksheet over fields into the view (read from the found set).
void LoadWorksheet(mmViewWin *view, const AFieldIDArray &fields) {
    std::unique_ptr<AGridData> grid(AGridData::FromFieldList(fields));
    if (!grid)
        return;
    LoadGridIntoView(view, grid.get(), nullptr);
    ReloadGridView(view);
    DropGridPrintLayout(view);
    view->renderFlags &= ~(uint32_t(kRenderRecalcPending) | kRenderRebuildPending);
}

// The fields of the horizontal axis's items: with summaries the fields
// they summarise, else only the grouping fields.
AFieldIDArray FieldsAcross(mmViewWin *view, bool summaries) {
    AFieldIDArray fields;
    AGridAxis *across = CrosstabAxisOf(view->xAxis);
    for (int32_t level = across ? across->levelCount - 1 : -1; level >= 0; --level)
        for (VItem *v : across->Level(level)->items) {
            const AGridAxisItem *item = AGridAxis::AsAxisItem(v);
            FieldID field = 0;
            if (item && item->IsFieldItem())
                field = item->fieldId;
            else if (item && item->IsSummary() && summaries)
                field = item->summarisedField;
            if (field && field != kNoFieldId)
                fields.Add(field);
        }
    return fields;
}

void RefreshAfterCommand() {
    const ViewServiceHooks &services = ViewServices();
    mmViewWin::RefreshCommandStates();
    if (services.requestCommandStateUpdate)
        services.requestCommandStateUpdate();
    if (services.markJoinChanged)
        services.markJoinChanged();
}

} // namespace

int32_t ConvertToCrosstab(mmViewWin *view, VHeaderPane *source, VPane *, VAxis *items) {
    if (!view || !view->HasParts() || !LeaveGridRecord(view, 0, 1))
        return 0;
    if (!source)
        source = view->xAxis->Kind() == kKindListAxis ? view->columnHeaders[0] : view->rowHeaders[0];
    // The worksheet's one list of columns is what is spread over the
    // crosstab; records never head it.
    if (!source || !source->axis || source->axis->Kind() != kKindListAxis)
        return 0;
    DocumentData *doc = Doc();
    AJoin *join = doc ? doc->join : nullptr;
    auto down = std::make_unique<AGridAxis>(), across = std::make_unique<AGridAxis>();
    // Dragged columns become rows, dragged rows columns.
    AGridAxis *receiving = source->axis == view->xAxis ? down.get() : across.get();
    AGridAxis *other = receiving == down.get() ? across.get() : down.get();
    if (AppendItems(items, receiving, 0, join) == 0) {
        ShowMessageById(kDropNothingLeftMessage, MB_ICONSTOP);
        return 0;
    }
    // Every grouping field must exist and be sortable (33603 names the
    // first that is not); the worksheet is left as it was.
    for (int32_t level = 0; level < receiving->levelCount; ++level)
        if (!receiving->CheckFieldsUsable(level, 1))
            return 0;
    // The dragged columns leave the worksheet; those left are summarised.
    source->RemoveSelectedItems(0);
    AppendItems(source->axis, other, kAxisItemSummary, join);
    DropGridPrintLayout(view);
    std::unique_ptr<SummaryMatrix> cells(NewSummaryMatrix());
    if (!cells)
        return 0;
    auto *range = new ACrosstabRange(across->FirstPosition(), down->FirstPosition(), cells.get());
    AGridData grid(across.release(), down.release(), range, cells.release(), 1);
    grid.gridFlags = uint16_t(view->gridFlags | kGridFromAxes);
    grid.title = view->title;
    grid.BuildSummaryCells();
    LoadGridIntoView(view, &grid, nullptr);
    // The crosstab reads its records through a table set of its own.
    InstallGridTableSet();
    view->MakeActiveView();
    // The worksheet's row (committed above) is no record of the crosstab:
    // the document has none until a record is read again.
    if (DocumentData *d = Doc())
        d->editState.record = FreeIfSet(d->editState.record);
    ResetGridDisplay(view, 1, 1);
    RecalculateCrosstab(view);
    return 1;
}

bool CrosstabIsEmpty(mmViewWin *view) {
    AGridAxis *across = view ? CrosstabAxisOf(view->xAxis) : nullptr;
    return across && view->yAxis && view->yAxis->IsLevelEmpty(0) && across->FieldLevelCount() == 0;
}

void RevertToWorksheet(mmViewWin *view) {
    if (!IsCrosstabView(view))
        return;
    const AFieldIDArray fields = FieldsAcross(view, true);
    // The worksheet reads the document's own tables again.
    EndGridTableSet();
    if (DocumentData *d = Doc(); d && (d->displayFlags & kDocumentTotalsMode))
        d->stateFlags &= uint16_t(~kStateRecordNumberShown);
    LoadWorksheet(view, fields);
    mmViewWin::RefreshCommandStates();
}

void ShowCrosstabAsWorksheet(mmViewWin *view) {
    if (!IsCrosstabView(view))
        return;
    LoadWorksheet(view, FieldsAcross(view, false));
}

void LoadKeptGrid(mmViewWin *view) {
    if (!view || !view->gridData)
        return;
    LoadGridIntoView(view, view->gridData, nullptr);
    delete view->gridData;
    view->gridData = nullptr;
    // A crosstab back from its find reads through a table set again (the
    // worksheet shown meanwhile may have ended it).
    if (GridKeepsTableSet(view) && !GridTableSetInstalled())
        InstallGridTableSet();
    RecalculateCrosstab(view);
}

int32_t RecalculateCrosstab(mmViewWin *view) {
    if (!IsCrosstabView(view))
        return 1;
    // The counting reads as through a table set: without one installed the
    // document's flag says so for the count's duration.
    struct CountingMark {
        bool marked = false;
        CountingMark() {
            if (DocumentData *d = Doc(); d && !(d->displayFlags & kDisplayTemporaryTables)) {
                d->displayFlags |= kDisplayTemporaryTables;
                marked = true;
            }
        }
        ~CountingMark() {
            if (DocumentData *d = Doc(); d && marked)
                d->displayFlags &= uint16_t(~kDisplayTemporaryTables);
        }
    } mark;
    RebindViewSummaryCells(view);
    int32_t fits = MeasureCrosstabAxes(view, true);
    // Too many cells: the document goes to its totals mode, in which every
    // item counts once, says why once the command in hand is done, and the
    // axes are measured again (once: outside the list layout the totals
    // mode does not shrink the crosstab).
    if (DocumentData *d = Doc(); !fits && d) {
        d->displayFlags |= kDocumentTotalsMode;
        if (HWND host = view->HostWindow())
            PostMessageA(host, WM_COMMAND, IDM_SHOW_MESSAGE, IDS_GRID_TOO_LARGE);
        fits = MeasureCrosstabAxes(view, true);
    }
    for (VHeaderPane *h : view->columnHeaders)
        if (h)
            h->SetAllPositions(view->xAxis->FirstPosition());
    for (VHeaderPane *h : view->rowHeaders)
        if (h)
            h->SetAllPositions(view->yAxis->FirstPosition());
    view->renderFlags &= ~(uint32_t(kRenderRecalcPending) | kRenderRebuildPending);
    // A refresh of the data asked the next recalculation to keep the
    // layout as it is (once); the print layout has its own.
    const DocumentData *d = Doc();
    if (d && (d->modeWord & kModePreview))
        return fits;
    const HWND frame = AppState().mainFrame;
    if (frame && GetPropA(frame, kStopResizeProperty))
        RemovePropA(frame, kStopResizeProperty);
    else
        LayoutViewWindow(view);
    return fits;
}

void ToggleTotalsMode(mmViewWin *view) {
    if (!view || !Doc())
        return;
    if (view->cellEditor && view->activePane)
        view->activePane->EndCellEdit(0);
    DocumentData *d = Doc();
    if (!d)
        return;
    d->displayFlags ^= kDocumentTotalsMode;
    if (d->modeWord & kModeDesign)
        d->modeWord ^= kModeRecordsShown;
    if (IsCrosstabView(view)) {
        // The totals read no records: the crosstab's table set goes with
        // them, and comes back when the records are counted again.
        if (d->displayFlags & kDocumentTotalsMode)
            EndGridTableSet();
        else
            InstallGridTableSet();
        ResetGridDisplay(view, 1, 1);
    }
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, FALSE);
    mmViewWin::RefreshCommandStates();
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
}

int32_t SetAxisSummaryLevel(mmViewWin *view, VAxis *axis, int32_t kind, int32_t query) {
    AGridAxis *crosstabAxis = IsCrosstabView(view) ? CrosstabAxisOf(axis) : nullptr;
    VHeaderPane *header = crosstabAxis ? GetGridPartFor(view, axis) : nullptr;
    if (!header || (crosstabAxis->levelCount == 1 && crosstabAxis->hasSummaryLevel))
        return 0;
    if (query)
        return crosstabAxis->hasSummaryLevel ? 1 : 2;
    // The total goes to the level of the header's current place, else to
    // the outermost field level; a level that has its total keeps it.
    int32_t level = crosstabAxis->levelCount - 1;
    if (header->hotPosition && header->hotPosition->GetLevel() > 0)
        level = header->hotPosition->GetLevel() - 1;
    if (!crosstabAxis->FirstFieldItem(level) || crosstabAxis->FindItemInLevel(level, kAxisItemTotal))
        return 1;
    const int32_t savedKind = crosstabAxis->defaultSummaryKind;
    crosstabAxis->defaultSummaryKind = kind;
    crosstabAxis->Level(level)->AppendOutermost(crosstabAxis->MakeTotalItem(nullptr));
    crosstabAxis->defaultSummaryKind = savedKind;
    crosstabAxis->axisFlags |= kAxisLevelsChanged;
    crosstabAxis->FirstPosition();
    // The new total asks for summary cells of its own.
    if (std::unique_ptr<AGridData> shared{ShareViewParts(view)})
        shared->BuildSummaryCells();
    ResetGridDisplay(view, 1, 1);
    RecalculateCrosstab(view);
    return 1;
}

int32_t CrosstabCommand(mmViewWin *view, uint32_t id) {
    if (!IsCrosstabView(view))
        return -1;
    if (id >= kSummaryCommandBase && id <= kSummaryCommandLast) {
        const auto kind = int32_t(id - kSummaryCommandBase);
        for (VAxis *axis : {view->xAxis, view->yAxis})
            SpanApplyItemValue(axis, view, kind, 0);
        ResetGridDisplay(view, 1, 0);
        RecalculateCrosstab(view);
        RefreshAfterCommand();
        return 1;
    }
    if (id == kAddColumnTotal || id == kAddRowTotal) {
        view->RememberGridState(nullptr);
        SetAxisSummaryLevel(view, id == kAddRowTotal ? view->yAxis : view->xAxis, kDefaultSummaryKind, 0);
        RefreshAfterCommand();
        return 1;
    }
    return -1;
}
