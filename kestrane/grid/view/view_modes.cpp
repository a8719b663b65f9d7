// The print-layout mode of a grid view: the document shows the view's
// print layout, a page preview, in place of the grid (see view_render.h).
#include <algorithm>

#include "kestrane/formview/viewdispatch.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/panes/pane.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_print.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/grid/view/view_service_commands.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/native_windows.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

// Render modes with this bit show a layout that takes design edits.
constexpr uint16_t kRenderModeEditsLayout = 0x0001;

// The view window's own scroll-bar controls, hidden with its size box when
// the grid comes back (it makes its own again).
constexpr int kViewScrollBarIds[] = {kViewVerticalBarId, kViewHorizontalBarId};

void Call(void (*f)()) {
    if (f)
        f();
}

// The grid's scroll-bar windows go while the document shows pages.
void DropScrollBarWindows(mmViewWin *view) {
    for (mmControlWin *&bar : view->scrollBars)
        if (bar) {
            view->RemoveChildObject(bar);
            delete bar;
            bar = nullptr;
        }
}

// The grid view whose print layout the document shows: the current view's
// grid when the document is in the print-layout mode (not finding) and the
// grid has a layout.
mmViewWin *ShownLayoutGrid() {
    DocumentData *d = Doc();
    if (!d || !(d->modeWord & kModePreview) || (d->modeWord & kModeFind))
        return nullptr;
    mmViewWin *view = CurrentGridView();
    return view && view->printLayout ? view : nullptr;
}

int32_t Forward(mmViewWin *view, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    MessageRecord record{uint32_t(lParam), uint32_t(wParam), message, window};
    return view->HandleMessage(record);
}

// The view window procedure that hit-tests design objects (the form
// view's), for render modes that show a layout to be edited (bit 0).
int ViewWindowProcedure(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    const auto proc = ViewServices().viewChildProc;
    return proc ? proc(window, message, wParam, lParam, result) : 0;
}

// The pages across of each page down of the layout (1 when its pages fit
// the paper), as its table object's page query counted them; inside the
// render context.
uint16_t LayoutPagesAcross() {
    const ViewData *v = View();
    return v ? std::max<uint16_t>(v->horizontalPageCount, 1) : 1;
}

// The document's handling of a message with the print layout as its view:
// whether it handled the message, its answer in *answer. The page across
// shown is the page word's, as while the pages print.
bool DispatchInContext(mmViewWin *view, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, int32_t *answer) {
    EnterRenderContext(view, false);
    const uint32_t keptPage = AppState().pageNumber;
    const uint16_t across = LayoutPagesAcross();
    AppState().pageNumber = across > 1 ? std::clamp<uint16_t>(view->shownPageAcross, 1, across) : 0;
    LRESULT result = 0;
    const int handled = (view->renderMode & kRenderModeEditsLayout)
                            ? ViewWindowProcedure(window, message, wParam, lParam, &result)
                            : ViewWindowDispatch(window, message, wParam, lParam, &result);
    AppState().pageNumber = keptPage;
    LeaveRenderContext(view, false);
    *answer = int32_t(result);
    return handled != 0;
}

// Command 1037 over the pages: the view written as HTML pages to the file
// the user chooses in the web save dialog, with the print layout as the
// document's view. Nothing while the program has no HTML writer.
void SaveAsHtmlPages(mmViewWin *view, HWND window) {
    if (!NeighbourServices().writeViewHtmlPages || !NeighbourServices().chooseWebPagesFile)
        return;
    PagesOutputFrame frame(view);
    char file[MAX_PATH + 1] = "";
    if (ChooseWebPagesFile(window, file, sizeof file) && file[0])
        WriteViewHtmlPages(window, file);
}

// The page step a message to the document's view window asks of the
// shown pages (a scroll-bar code), -1 for none: the window's own vertical
// bar (not a field's), and Page Down and Page Up without Ctrl.
int PageStepOf(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL) {
        const HWND bar = HWND::FromValue(uint32_t(lParam));
        return !bar || bar == GetDlgItem(window, kViewVerticalBarId) ? int(LOWORD(uint32_t(wParam))) : -1;
    }
    if (message == WM_KEYDOWN && (wParam == VK_NEXT || wParam == VK_PRIOR) && GetKeyState(VK_CONTROL) >= 0)
        return wParam == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP;
    return -1;
}

// A page step over pages down too wide for the paper: the pages across
// of a page down are shown one after the other, left to right, before the
// next page down (the order they print in). Past a page down's last page
// across (or before its first) the document turns its pages down, and the
// page down it comes to shows its first page across (its last going
// back); without a page there, the page shown stays.
void StepPageAcross(mmViewWin *view, HWND window, int code, uint32_t message, WPARAM wParam, LPARAM lParam,
                    int32_t *answer) {
    EnterRenderContext(view, false);
    const uint16_t across = LayoutPagesAcross();
    LeaveRenderContext(view, false);
    uint16_t &at = view->shownPageAcross;
    at = std::clamp<uint16_t>(at, 1, across);
    const bool down = code == SB_LINEDOWN || code == SB_PAGEDOWN;
    const bool up = code == SB_LINEUP || code == SB_PAGEUP;
    if ((down && at < across) || (up && at > 1)) {
        at = uint16_t(down ? at + 1 : at - 1);
        InvalidateRect(window, nullptr, TRUE);
        *answer = message == WM_KEYDOWN ? 1 : 0;
        return;
    }
    const DocumentData *d = Doc();
    const uint16_t pageBefore = d ? d->currentPage : 0;
    const uint16_t kept = at;
    if (down || code == SB_TOP || code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
        at = 1;
    else if (up || code == SB_BOTTOM)
        at = across;
    if (!DispatchInContext(view, window, message, wParam, lParam, answer))
        *answer = 0;
    // No page down before or after the one shown: it stays, as it was.
    if ((down || up) && (d = Doc()) != nullptr && d->currentPage == pageBefore) {
        at = kept;
        InvalidateRect(window, nullptr, TRUE);
    }
}

bool ForwardedCommand(uint32_t id) {
    return id == IDM_VIEWS || id == IDM_PREVIEW_FROM_DESIGN || id == IDM_TOGGLE_PREVIEW || id == IDM_REFRESH_DATA ||
           (id >= 5700 && id <= 5955) || (id >= 5958 && id <= 5969);
}

} // namespace

// The view kind of the join's view word (its low two bits) under which a
// display rebuild for the grid's pages still brings the found set to the
// view.
constexpr uint16_t kViewKindSyncsFoundSet = 2;

FoundSetKept::FoundSetKept(bool wanted) {
    DocumentData *d = Doc();
    if (!wanted || !d || (d->displayFlags & kDocumentKeepsFoundSet) ||
        (d->join && (d->join->viewWord & 3) == kViewKindSyncsFoundSet))
        return;
    d->displayFlags |= kDocumentKeepsFoundSet;
    set_ = true;
}

FoundSetKept::~FoundSetKept() {
    if (DocumentData *d = Doc(); d && set_)
        d->displayFlags &= uint16_t(~kDocumentKeepsFoundSet);
}

void LeaveGridPages(mmViewWin *view) {
    EndPagesTableSet(view);
    LeaveGridViewMode(view, true);
}

void EnterGridViewMode(mmViewWin *view, uint16_t mode, bool update) {
    DocumentData *d = Doc();
    if (!view || !view->HasParts() || !d || mode == view->renderMode)
        return;
    if (view->renderMode)
        LeaveGridViewMode(view, false);
    // With update, the display rebuilt for the pages keeps a crosstab's
    // found set, however this ends.
    FoundSetKept keep(update && view->IsSelectionInComposite());
    // A palette that design mode hid for reopening stays away from the pages.
    if (d->displayFlags & kDisplayPaletteReopen)
        Call(ViewServices().hidePropertiesPalette);
    if (view->cellEditor && view->activePane)
        view->activePane->EndCellEdit(0);
    // Made first: without pages the grid stays as it is.
    const HGLOBAL layout = MakeGridPrintLayout(view, HGLOBAL());
    if (!layout)
        return;
    DropScrollBarWindows(view);
    DropGridPrintLayout(view);
    view->printLayout = layout;
    view->renderMode = mode;
    view->shownPageAcross = 1;
    EnterRenderContext(view, false);
    if ((d = Doc()) != nullptr && (d->modeWord & kModeRecordsShown))
        Call(ViewServices().refreshViewDisplay);
    UpdateViewScrollBars(1);
    LeaveRenderContext(view, false);
    if ((d = Doc()) == nullptr)
        return;
    d->stateFlags |= kStateRecordNumberShown;
    if (update) {
        d->modeWord |= mode;
        d->zoomDivisor = kPreviewZoom;
        if (ViewServices().selectIconSet)
            ViewServices().selectIconSet(d->modeWord);
        Call(ViewServices().requestMenuBarRebuild);
        NotifyViewModeChange(d->modeWord, view->HostWindow());
    }
    SetDocumentWindowOffset(0, 0);
}

void LeaveGridViewMode(mmViewWin *view, bool restore) {
    DocumentData *d = Doc();
    if (!view || !d)
        return;
    EnterRenderContext(view, false);
    LeaveCurrentRecord();
    LeaveRenderContext(view, false);
    if (restore && (d = Doc()) != nullptr) {
        d->modeWord = uint16_t((d->modeWord & ~(kModeDesign | kModePreview)) | kModeRecordsShown);
        d->zoomDivisor = kZoomHundredPercent;
        view->renderMode = 0;
        DropGridPrintLayout(view);
        {
            FoundSetKept keep;
            Call(ViewServices().refreshViewDisplay);
        }
        if ((d = Doc()) != nullptr)
            d->zoomDivisor = kZoomHundredPercent;
        if ((d = Doc()) != nullptr && (d->displayFlags & kDisplayPaletteReopen))
            Call(ViewServices().showPropertiesPalette);
        if (HWND current = AppState().currentViewWindow) {
            for (int id : kViewScrollBarIds)
                if (HWND bar = GetDlgItem(current, id))
                    ShowScrollBar(bar, SB_CTL, FALSE);
            if (HWND box = GetDlgItem(current, kViewSizeBoxId))
                ShowWindow(box, SW_HIDE);
        }
        LayoutViewWindow(view);
        UpdateScrollBars(view, 1, 1);
        // The pages moved the document's record: the grid's current row is
        // its record again.
        if (view->selection->anchor.second)
            SetDocumentRecordFrom(view->selection->anchor.second);
        if (HWND current = AppState().currentViewWindow)
            InvalidateRect(current, nullptr, TRUE);
        if ((d = Doc()) != nullptr && ViewServices().selectIconSet)
            ViewServices().selectIconSet(d->modeWord);
        Call(ViewServices().requestMenuBarRebuild);
        if ((d = Doc()) != nullptr)
            NotifyViewModeChange(d->modeWord, view->HostWindow());
        if (HWND host = view->HostWindow())
            ActivateDocumentWindow(host);
        // The palette follows the grid that is shown again.
        if (HWND main = AppState().mainFrame)
            PostMessageA(main, kMsgProgramCommand, WPARAM(1u << 16 | IDM_PALETTE),
                         LPARAM(GetDlgItem(main, IDM_PALETTE).Value()));
        mmViewWin::RefreshCommandStates();
    }
    SetDocumentWindowOffset(0, 0);
    view->renderMode = 0;
}

int32_t GridViewModeMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, intptr_t *out) {
    mmViewWin *view = ShownLayoutGrid();
    if (!view)
        return 0;
    int32_t answer = 0;
    if (message == WM_CLOSE) {
        LeaveGridViewMode(view, true);
        UpdateWindow(window);
        answer = Forward(view, window, message, wParam, lParam);
    } else if (message == kGridMsgSelectionText) {
        answer = Forward(view, window, message, wParam, lParam);
    } else if (message == WM_COMMAND) {
        const uint32_t id = LOWORD(uint32_t(wParam));
        switch (id) {
        case IDM_FILE_PRINT:
        case IDM_FILE_PRINT_2:
        case IDM_FILE_PRINT_3:
            PrintGridView(view, uint16_t(lParam));
            answer = 1;
            break;
        case kCmdSaveAsHtmlPages:
            SaveAsHtmlPages(view, window);
            answer = 1;
            break;
        case IDM_PAGE_SETUP:
            // The pages come back from a layout made for the new page.
            SetUpGridViewPage(view, 0, HGLOBAL());
            InvalidateRect(window, nullptr, TRUE);
            answer = 1;
            break;
        case IDM_DESIGN_MODE:
        case IDM_DESIGN_MODE_2:
            // Back to the grid first, which then goes on to design.
            LeaveGridPages(view);
            answer = Forward(view, window, message, wParam, lParam);
            break;
        case IDM_BROWSE_MODE:
        case IDM_BROWSE_MODE_2:
            // Leaving the pages is the way back to browse.
            LeaveGridPages(view);
            mmViewWin::RefreshCommandStates();
            answer = 1;
            break;
        case IDM_PREVIEW_MODE:
            answer = 0; // already there
            break;
        case IDM_ENTER_RECORD:
        case IDM_FIND:
        case IDM_FIND_STORED:
        case IDM_FIND_NEW:
            // A find over the pages: the grid comes back and runs it.
            SwitchViewWindowMode(view, id, 0);
            answer = 1;
            break;
        case IDM_VIEW_REDRAW: {
            // The document handles the totals command over the layout; the
            // totals mode then toggles, and the pages show the records again
            // at once when it went off.
            const DocumentData *before = Doc();
            const bool totals = before && (before->displayFlags & kDocumentTotalsMode);
            // The records come back: the pages read them through a table
            // set of their own.
            if (totals)
                InstallGridTableSet();
            DispatchInContext(view, window, message, wParam, lParam, &answer);
            // Toggled once from what it was, whatever the document's
            // handling did with it.
            if (DocumentData *d = Doc()) {
                d->displayFlags =
                    uint16_t(totals ? d->displayFlags & ~kDocumentTotalsMode : d->displayFlags | kDocumentTotalsMode);
                if (totals)
                    UpdateWindow(window);
            }
            break;
        }
        default:
            if (ForwardedCommand(id))
                answer = Forward(view, window, message, wParam, lParam);
            else if (!DispatchInContext(view, window, message, wParam, lParam, &answer))
                return 0;
            break;
        }
    } else if (const int step = PageStepOf(window, message, wParam, lParam); step >= 0) {
        StepPageAcross(view, window, step, message, wParam, lParam, &answer);
    } else if (!DispatchInContext(view, window, message, wParam, lParam, &answer)) {
        // Not the document's either (a menu key): the window's default.
        return 0;
    }
    if (out)
        *out = answer;
    return 1;
}
