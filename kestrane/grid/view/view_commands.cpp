// The grid view window: commands, and selecting the whole grid.
#include <memory>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/textscan.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_services.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/view_formats.h"
#include "kestrane/grid/view/view_paste.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/grid/view/view_service_commands.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/scrolling.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kAcceleratorCode = 1;
constexpr uint16_t kModePrintLayout = 0x0040;
// lParam of the insert-value commands that steps on to the next cell.
constexpr uint32_t kInsertThenStep = 0x10000;

bool Available(uint32_t id) { return !ViewServices().isCommandAvailable || ViewServices().isCommandAvailable(id); }

// Detach: the editor ends, the scroll-bar windows go, the view is taken
// down until the next attach.
int32_t Detach(mmViewWin *view) {
    if (!view->HasParts())
        return 0;
    if (view->cellEditor && view->activePane)
        view->activePane->EndCellEdit(0);
    for (int i = 0; i < 4; ++i)
        if (mmControlWin *&bar = view->scrollBars[i]) {
            view->RemoveChildObject(bar);
            delete bar;
            bar = nullptr;
        }
    GridViewModeRefresh(view, 0);
    return 1;
}

// The keys go to the grid once it is shown: a focus left on a hidden
// window (a control of the form), on the document window or inside it
// moves to the view. A focus elsewhere that can take keys stays.
void TakeKeyboardFocus(mmViewWin *view) {
    const HWND host = view->HostWindow();
    const HWND frame = host ? GetParent(host) : HWND();
    const HWND focus = GetFocus();
    if (!host || focus == host)
        return;
    if (!focus || !IsWindowVisible(focus) || focus == frame || (frame && IsChild(frame, focus)))
        SetFocus(host);
}

int32_t Attach(mmViewWin *view) {
    if (!view->HasParts() && view->gridData) {
        // A crosstab reads its records through a table set of its own.
        const AGridData *grid = view->gridData;
        const auto crosstabAxis = [](const VAxis *axis) { return axis && axis->Kind() == kKindGridAxis; };
        if (grid->columns && grid->rows && (crosstabAxis(grid->columns) || crosstabAxis(grid->rows)))
            InstallGridTableSet();
        LoadGridIntoView(view, view->gridData, nullptr);
        delete view->gridData;
        view->gridData = nullptr;
    }
    GridViewModeRefresh(view, 1);
    TakeKeyboardFocus(view);
    return 1;
}

// Go to record: the user chooses the number (the found set's count as its
// maximum, -1 when not counted) and the grid goes there. While the pages
// show, the number has no maximum and the document's pages go there.
void GoToChosenRecord(mmViewWin *view) {
    DocumentData *d = Doc();
    if (!d || (d->modeWord & kModeFind))
        return;
    if (d->modeWord & kModePrintLayout) {
        const auto dialog = RecordViewServices().runNumberDialog;
        const uint32_t n = dialog ? dialog(uint32_t(-1), IDD_NUMBER_WITHOUT_MAXIMUM) : 0;
        if (n && n <= 0x7FFFFFFFu) {
            GoToRecordNumber(int32_t(n), 0);
            if (HWND active = AppState().activeViewWindow)
                InvalidateRect(active, nullptr, TRUE);
        }
        return;
    }
    if (view->IsSelectionInComposite())
        return;
    int32_t count = -1;
    if (d->foundSet)
        GetFoundSetCount(static_cast<AFoundSet *>(d->foundSet), &count, 0);
    if (!RecordViewServices().runNumberDialog)
        return;
    const uint32_t n = RecordViewServices().runNumberDialog(uint32_t(count), IDD_NUMBER_WITH_MAXIMUM);
    if (n && n <= 0x7FFFFFFFu)
        GoToGridRecord(view, int32_t(n));
}

// The print-layout mode toggled (the preview button only enters it): the
// grid's pages are shown, or the grid again. A request being edited is
// dropped first, as Escape drops it.
void TogglePrintLayoutMode(mmViewWin *view, uint32_t command) {
    DocumentData *d = Doc();
    if (!d)
        return;
    // The pages read through a table set while they show; a crosstab
    // outside the totals mode keeps its own afterwards.
    if (d->modeWord & kModePrintLayout) {
        if (command != IDM_PREVIEW_MODE)
            LeaveGridPages(view);
        return;
    }
    if ((d->modeWord & kModeFind) && view->HostWindow())
        SendMessageA(view->HostWindow(), WM_CHAR, VK_ESCAPE, 0);
    InstallGridTableSet();
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, TRUE);
    EnterGridViewMode(view, kRenderModeLayout, true);
    // Without pages the grid stays, and with it the tables it read before.
    if (view->renderMode != kRenderModeLayout)
        EndPagesTableSet(view);
}

// Printing asked of the grid itself (and the pages written as HTML): the
// view shows its pages for the main frame's command, and the grid again
// afterwards. The frame's command then finds the pages shown and prints
// those.
void PrintThroughPages(mmViewWin *view, uint32_t command, uint32_t lParam) {
    const HWND host = view->HostWindow();
    if (!host)
        return;
    SendMessageA(host, WM_COMMAND, IDM_TOGGLE_PREVIEW, 0);
    if (DocumentData *d = Doc(); d && (d->modeWord & kModePrintLayout))
        if (HWND main = AppState().mainFrame)
            SendMessageA(main, WM_COMMAND, command, LPARAM(lParam));
    SendMessageA(host, WM_COMMAND, IDM_TOGGLE_PREVIEW, 0);
}

void SendToMainFrame(uint32_t command) {
    if (HWND main = AppState().mainFrame)
        SendMessageA(main, WM_COMMAND, command, 0);
}

} // namespace

int32_t SwitchViewWindowMode(mmViewWin *view, uint32_t command, uint16_t findNumber) {
    if (!view)
        return 0;
    if (view->renderMode & kRenderModeLayout) {
        // The find runs over the grid, which reads what it read before the
        // pages showed.
        LeaveGridPages(view);
    }
    return GridFindCommand(view, command, findNumber);
}

int32_t SwitchDocumentMode(mmViewWin *view, uint16_t mode) {
    DocumentData *d = Doc();
    if (!view || !d)
        return 0;
    if (view->cellEditor && view->activePane && !view->activePane->EndCellEdit(0))
        return 0;
    const ViewServiceHooks &h = ViewServices();
    if (mode == kModeDesign && h.checkDataReady && !h.checkDataReady(AppState().currentViewDataHandle, 1))
        return 0;
    d = Doc();
    if (!d)
        return 0;
    // The grid stays: every mode set from a grid keeps the list layout. A
    // crosstab in its totals mode shows its layout without the records.
    const bool crosstabTotals = view->IsSelectionInComposite() && (d->displayFlags & kDocumentTotalsMode);
    d->modeWord = uint16_t(mode | kModeListLayout);
    if (mode == kModeDesign) {
        if (!crosstabTotals)
            d->modeWord |= kModeRecordsShown;
        SetDocumentWindowOffset(0, 0);
    } else if (mode == kModeRecordsShown && !view->IsSelectionInComposite() && GridTableSetInstalled()) {
        // Browsing a worksheet reads the document's own tables.
        EndGridTableSet();
    }
    if (h.requestViewBarUpdate)
        h.requestViewBarUpdate();
    const HWND host = view->HostWindow();
    if (host)
        InvalidateRect(host, nullptr, FALSE);
    if (h.requestMenuBarRebuild)
        h.requestMenuBarRebuild();
    if (h.selectIconSet)
        h.selectIconSet(d->modeWord);
    ReleaseCurrentDocument();
    if (host)
        ActivateDocumentWindow(host);
    mmViewWin::RefreshCommandStates();
    if ((d = Doc()) != nullptr)
        d->stateFlags &= uint16_t(~kStateRecordNumberShown);
    // Without its records the crosstab has nothing to read again.
    if (mode != kModeDesign || !crosstabTotals)
        ReloadGridView(view);
    LayoutViewWindow(view);
    UpdateScrollBars(view, 1, 1);
    return 1;
}

int32_t mmViewWin::HandleCommand(HWND, uint32_t id, uint32_t lParam, uint32_t code) {
    // Undo, Copy and Paste reach a worksheet through the Edit menu, which
    // asks the grid itself whether they can run.
    const bool editCommand = id == IDM_UNDO || id == IDM_CUT || id == IDM_COPY || id == IDM_PASTE || id == IDM_CLEAR;
    if (!editCommand && !Available(id)) {
        // A refused drill-down still owns the name block it carries.
        if (id == kCmdSwitchToNamedView && lParam)
            GlobalFree(HGLOBAL::FromValue(lParam));
        return 0;
    }
    if (int32_t answer = 0; GridServiceCommand(this, id, lParam, &answer))
        return answer;
    switch (id) {
    case IDM_SHOW_MESSAGE:
        ShowMessageById(int32_t(lParam & 0xFFFF), MB_ICONSTOP);
        return 1;
    case IDM_VIEWS:
        return lParam ? Attach(this) : Detach(this);
    case IDM_SELECT_ALL:
        SelectAll(this);
        RefreshCommandStates();
        return 1;
    case IDM_NEW_RECORD:
    case IDM_DUPLICATE_RECORD:
    case IDM_NEW_RECORD_2:
        InsertGridRecords(this, id == IDM_DUPLICATE_RECORD);
        RefreshCommandStates();
        return 1;
    case IDM_DELETE_RECORD:
    case IDM_DELETE_RECORD_DONE:
    case IDM_DELETE_RECORD_2:
        DeleteGridRecords(this, id == IDM_DELETE_RECORD_DONE, int32_t(lParam));
        RefreshCommandStates();
        return 1;
    case IDM_DELETE_FOUND_RECORDS:
        DeleteFoundRecordsFromGrid(this, int32_t(lParam));
        RefreshCommandStates();
        return 1;
    case IDM_FIND_SELECTED_VALUES: {
        const int32_t done = FindSelectedValues(this);
        RefreshCommandStates();
        return done;
    }
    case IDM_IMPORT_RECORDS:
    case IDM_EXPORT_RECORDS: {
        const int32_t taken = GridExchangeCommand(this, id);
        RefreshCommandStates();
        return taken;
    }
    case IDM_FIND_REPLACE:
        if (FormViewServices().runTextScanDialog)
            FormViewServices().runTextScanDialog(kScanBound);
        RefreshCommandStates();
        return 1;
    case IDM_REFRESH_DATA:
        RefreshGridData(this);
        // The crosstab counted again keeps its layout; a worksheet is not
        // recalculated, so it leaves no property behind for the next
        // crosstab to skip its layout by.
        if (const HWND frame = AppState().mainFrame; frame && IsSelectionInComposite())
            SetPropA(frame, kStopResizeProperty, HANDLE::FromValue(1));
        RefreshCommandStates();
        return 1;
    case IDM_SORT_ASCENDING:
    case IDM_SORT_DESCENDING:
    case IDM_SORT_DIALOG:
        GridSortCommand(this, id);
        RefreshCommandStates();
        return 1;
    case IDM_ENTER_RECORD:
    case IDM_SHOW_ALL_RECORDS:
    case IDM_SHOW_ALL_RECORDS_2:
    case IDM_FIND_SORTED:
    case IDM_FIND_SORTED_2:
    case IDM_LEAVE_VIEW_FIND:
    case IDM_FIND:
    case IDM_FIND_STORED:
    case IDM_FIND_NEW:
        SwitchViewWindowMode(this, id, 0);
        RefreshCommandStates();
        return 1;
    case IDM_NEXT_RECORD:
    case IDM_PREVIOUS_RECORD:
        if (code == kAcceleratorCode) {
            if (VHeaderPane *h = GetGridPartFor(this, yAxis)) {
                MessageRecord page{0, id == IDM_NEXT_RECORD ? kScrollPageForward : kScrollPageBack, WM_VSCROLL,
                                   HostWindow()};
                h->OnScroll(page);
                UpdateScrollBars(this, 0, 1);
            }
            return 1;
        }
        return GridRecordMove(this, id);
    case IDM_FIRST_RECORD:
    case IDM_LAST_RECORD:
        return GridRecordMove(this, id);
    case IDM_DESIGN_MODE:
    case IDM_DESIGN_MODE_2:
        if (DocumentData *d = Doc(); d && (d->modeWord & kModeFind))
            CancelGridEdit(this);
        SwitchDocumentMode(this, kModeDesign);
        return 1;
    case IDM_BROWSE_MODE:
    case IDM_BROWSE_MODE_2:
        if (DocumentData *d = Doc(); d && (d->modeWord & kModeFind))
            SendToMainFrame(IDM_ENTER_RECORD);
        else if (d && (d->modeWord & kModePrintLayout))
            SendToMainFrame(IDM_TOGGLE_PREVIEW);
        else
            SwitchDocumentMode(this, kModeRecordsShown);
        return 1;
    case IDM_GO_TO_RECORD:
        GoToChosenRecord(this);
        RefreshCommandStates();
        return 1;
    case IDM_CUT:
    case IDM_COPY:
    case IDM_PASTE:
    case IDM_CLEAR:
        // An open editor cuts, copies, pastes or clears its own text; else
        // the current record is left first and the grid's cells are taken.
        if (cellEditor && cellEditor->Window()) {
            const UINT message = id == IDM_CUT     ? WM_CUT
                                 : id == IDM_COPY  ? WM_COPY
                                 : id == IDM_PASTE ? WM_PASTE
                                                   : WM_CLEAR;
            SendMessageA(cellEditor->Window(), message, 0, 0);
            return 1;
        }
        if (id != IDM_CLEAR && GetRecordAxis() && !LeaveGridRecord(this, 0, 1))
            return 1;
        if (id == IDM_CUT || id == IDM_COPY)
            CopyGridToClipboard(this);
        if (id == IDM_CUT || id == IDM_CLEAR)
            DeleteSelectedItems();
        else if (id == IDM_PASTE)
            RenderCopyView(this, 0, nullptr);
        RefreshCommandStates();
        return 1;
    case IDM_INSERT_DATE:
    case IDM_INSERT_TIME:
    case IDM_INSERT_VALUE:
        // Asked with kInsertThenStep, the current cell moves on as with Tab
        // once the value is in.
        if (InsertFieldValue(this, id) && lParam == kInsertThenStep)
            StepActiveCellForward(this);
        RefreshCommandStates();
        return 1;
    case IDM_VIEW_REDRAW:
    case IDM_VIEW_REDRAW_2:
        ToggleTotalsMode(this);
        return 1;
    case IDM_TOGGLE_PREVIEW:
    case IDM_PREVIEW_FROM_DESIGN:
    case IDM_PREVIEW_MODE:
        TogglePrintLayoutMode(this, id);
        RefreshCommandStates();
        return 1;
    case IDM_FILE_PRINT:
    case IDM_FILE_PRINT_2:
    case IDM_FILE_PRINT_3:
    case kCmdSaveAsHtmlPages:
        PrintThroughPages(this, id, lParam);
        return 1;
    case IDM_PAGE_SETUP:
        // The view's page set-up operation, SetUpGridViewPage.
        SetUpPage(0, HGLOBAL());
        RefreshCommandStates();
        return 1;
    case IDM_UNDO:
        UndoGridChange(this);
        RefreshCommandStates();
        return 1;
    case IDM_REDRAW_BANDS:
        if (selection && selection->corners.startX)
            RedrawHeaderBands();
        RefreshCommandStates();
        return 1;
    case IDM_STYLE_DIALOG:
        // In a grid the command toggles the held copy of the selection's
        // formats (the format painter of worksheets).
        ToggleHeldSelectionFormats(this);
        return 1;
    case IDM_END_FIELD_DRAG:
        DropHeldSelectionFormats(this);
        return 1;
    default:
        // The crosstab commands, then the macros of the default step; the
        // chart commands wait for their parts.
        if (const int32_t done = CrosstabCommand(this, id); done >= 0)
            return done;
        return DefaultGridCommand(this, id);
    }
}

int32_t mmViewWin::DeleteSelectedItems() {
    if (!HasParts())
        return 0;
    if (!IsStandaloneView())
        RememberGridState(nullptr);
    if (IsSelectionInComposite() || IsStandaloneView()) {
        for (VAxis *axis : {xAxis, yAxis})
            if (VHeaderPane *h = GetGridPartFor(this, axis))
                h->RemoveSelectedItems(0);
        return 1;
    }
    VAxis *records = GetRecordAxis();
    if (records && records->span.start && !DeleteGridRecords(this, 0, 0))
        return 0;
    if (VHeaderPane *h = GetGridPartFor(this, GetOtherAxis()))
        h->RemoveSelectedItems(0);
    return 1;
}

bool CanSelectAll(mmViewWin *view) {
    if (!view || !view->xAxis || !view->yAxis || !view->selection)
        return false;
    if (VAxis *other = view->GetOtherAxis(); other && other->IsLevelEmpty(0))
        return false;
    return view->xAxis->FirstPosition() && view->yAxis->FirstPosition();
}

void SelectAll(mmViewWin *view) {
    if (!CanSelectAll(view))
        return;
    VCellRangeBase *s = view->selection;
    if (view->xAxis->IsInSelection(nullptr, 0) && view->yAxis->IsInSelection(nullptr, 0) && s->corners.startX) {
        bool taken = false;
        HDC dc = view->TakeViewDC(&taken);
        for (AGridPane *p : view->panes)
            if (p)
                p->DrawSelection(dc);
        view->GiveViewDC(dc, taken);
        SetCornersToCell(&s->corners, nullptr, nullptr);
        mmViewWin::RefreshCommandStates();
        return;
    }
    std::unique_ptr<VPos> firstX(view->xAxis->FirstPosition()->Clone());
    std::unique_ptr<VPos> firstY(view->yAxis->FirstPosition()->Clone());
    view->SetActivePane(view->panes[0], VRange(firstX.get(), firstY.get()), 0, 0);
    std::unique_ptr<VPos> lastX(view->xAxis->LastPosition()->Clone());
    std::unique_ptr<VPos> lastY(view->yAxis->LastPosition()->Clone());
    VCellCorners all;
    all.startX = firstX->Clone();
    all.startY = firstY->Clone();
    all.endX = lastX->Clone();
    all.endY = lastY->Clone();
    for (VPos *p : {all.startX, all.startY, all.endX, all.endY})
        p->SetLevel(0);
    view->BroadcastSelectionChange(all, 3);
    VCellCorners &c = s->corners;
    SetCornersToCell(&c, nullptr, nullptr);
    c.startX = firstX->Clone();
    c.startY = firstY->Clone();
    c.endX = lastX->Clone();
    c.endY = lastY->Clone();
    SetSpan(&view->xAxis->span, firstX.get(), lastX.get());
    SetSpan(&view->yAxis->span, firstY.get(), lastY.get());
    mmViewWin::RefreshCommandStates();
}
