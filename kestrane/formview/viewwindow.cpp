// The view frame's and the view child window's procedures.
#include "kestrane/formview/viewwindow.h"

#include <algorithm>

#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/frameops.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/ole_render.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewdispatch.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/formview/viewscroll.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docclose.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/dropfiles.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kViewFlags2Fill = 0x01;
// The zoom a view window had when its document went into preview, put
// back when preview is left.
constexpr const char *kZoomBeforePreviewProperty = "KstZoomBeforePreview";

void NoteZoomBeforePreview(HWND window, const DocumentData *d) {
    if (window && d->zoomDivisor > 0)
        SetPropA(window, kZoomBeforePreviewProperty, HANDLE::FromValue(uint32_t(d->zoomDivisor)));
}

// The zoom noted on entering preview (100% when none was), forgotten.
int32_t ZoomAfterPreview(HWND window) {
    const uint32_t kept = window ? RemovePropA(window, kZoomBeforePreviewProperty).Value() : 0;
    return kept ? int32_t(kept) : kZoomHundredPercent;
}
constexpr int kButtonFace = 15;

bool Available(UINT id) { return !ViewServices().isCommandAvailable || ViewServices().isCommandAvailable(id); }

// The window active at entry becomes current again on the way out, when it
// still has document data.
class KeepActive {
  public:
    KeepActive() : entry_(AppState().currentViewWindow) {}
    ~KeepActive() {
        if (entry_ && entry_ != AppState().currentViewWindow && IsWindow(entry_) && GetWindowDocumentData(entry_))
            ActivateDocumentWindow(entry_);
    }
    KeepActive(const KeepActive &) = delete;
    KeepActive &operator=(const KeepActive &) = delete;

  private:
    HWND entry_;
};

// The mode's dispatch: design to the design view, the rest to the common
// handling of form views. Non-zero when it handled the message.
int ModeDispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    DocumentData *d = Doc();
    if (!d || !View() || AppState().currentViewWindow != window)
        return 0;
    if (d->modeWord & kModeListLayout)
        return ViewLifeServices().gridViewDispatch
                   ? ViewLifeServices().gridViewDispatch(window, message, wParam, lParam, result)
                   : 0;
    if (d->modeWord & kModeDesign)
        return ViewLifeServices().designViewDispatch
                   ? ViewLifeServices().designViewDispatch(window, message, wParam, lParam, result)
                   : 0;
    return ViewWindowDispatch(window, message, wParam, lParam, result);
}

} // namespace

int PrepareViewSwitch(int mode, int a, int b) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (d && (d->modeWord & kModeDesign) && !(v && (v->viewFlags & kViewKindWorksheet))) {
        // The tab order's display ends with the view (printing keeps it).
        if (mode != 1)
            HideTabOrder();
        if (ViewServices().refreshObjectWindowsForMode)
            ViewServices().refreshObjectWindowsForMode();
        EndActiveObjectEdit();
        if (ViewServices().clearUndoState)
            ViewServices().clearUndoState();
        ApplySelectionScrollRatio(v);
    }
    if (mode == 1)
        return ViewServices().commitCurrentRecord ? ViewServices().commitCurrentRecord(a, b) : 1;
    if (ViewServices().leaveCurrentRecord && !ViewServices().leaveCurrentRecord())
        return 0;
    // A grid view gives its grid back until it is shown again, and the
    // table set its crosstab read through ends (its pages, mode 0x40, end
    // their own).
    if (d && (d->modeWord & kModeListLayout)) {
        if (HWND w = AppState().currentViewWindow)
            SendMessageA(w, WM_COMMAND, IDM_VIEWS, 0);
        if ((d = Doc()) != nullptr && !(d->modeWord & kModePreview) && (d->displayFlags & kDisplayTemporaryTables)) {
            if (d->join)
                EndTemporaryTableSet(d->join);
            d->displayFlags &= uint16_t(~kDisplayTemporaryTables);
        }
    }
    return 1;
}

int EraseViewBackground(HWND window, HDC dc) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || AppState().currentViewWindow != window || !(v->viewFlags & kViewKindForm) || !v->rootContainer ||
        !(v->viewFlags2 & kViewFlags2Fill) || (d->modeWord & (kModeDesign | kModePreview)))
        return 0;
    const auto *root = static_cast<const PanelContainer *>(v->rootContainer);
    // The view's own DC is mapped: the client is filled in pixels.
    RECT client{};
    GetClientRect(window, &client);
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    const uint32_t fill =
        IsColourNone(root->style.fillColour) ? GetSysColor(kButtonFace) : (root->style.fillColour & kColourMask);
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &client, brush);
    RestoreDC(dc, saved);
    DeleteObject(brush);
    return 1;
}

void ApplyZoomScroll(POINT origin) {
    DocumentData *d = Doc();
    ViewData *v = View();
    HWND window = AppState().currentViewWindow;
    if (!d || !v)
        return;
    UpdateViewScrollBars(1);
    d = Doc();
    if (d->modeWord & kModeRecordsShown) {
        if (v->pageRect.right < d->clientWidth)
            origin.x = 0;
        origin.x = std::clamp<int32_t>(origin.x, 0, std::max(d->scrollLimitX, 0));
        ScrollViewTo(Placement{d->currentPage, d->pagePositionWord, origin.x, origin.y}, -1);
    } else {
        origin.x = std::clamp<int32_t>(origin.x, 0, std::max(d->scrollLimitX, 0));
        origin.y = std::clamp<int32_t>(origin.y, 0, std::max(d->scrollLimitY, 0));
        SetViewScrollOffset(&origin, 1);
    }
    if (window)
        InvalidateRect(window, nullptr, TRUE);
}

void ZoomCommand(UINT id) {
    DocumentData *d = Doc();
    if (!d)
        return;
    if ((d->modeWord & (kModeDesign | kModeRecordsShown)) == kModeRecordsShown && ViewServices().commitCurrentRecord &&
        !ViewServices().commitCurrentRecord(1, 0))
        return;
    if (HWND active = AppState().activeViewWindow; active && IsWindow(active))
        ActivateDocumentWindow(active);
    d = Doc();
    if (!d)
        return;
    const int32_t old = d->zoomDivisor;
    int32_t next;
    if (id == IDM_ZOOM_OUT) {
        if (IsSmallestZoom(old))
            return;
        next = NextZoomOutDivisor(old);
    } else if (id == IDM_ZOOM_IN) {
        if (IsLargestZoom(old))
            return;
        next = NextZoomInDivisor(old);
    } else {
        const int level = id == IDM_ZOOM_HUNDRED ? kZoomStepHundred : int(id - IDM_ZOOM_LEVEL_FIRST);
        next = GetZoomDivisor(level);
        if (next == old)
            return;
    }
    POINT origin{d->pageOffsetX, d->pageOffsetY};
    AdjustOriginForZoom(&origin, old, next, d->clientWidth, d->clientHeight);
    d->zoomDivisor = next;
    UpdateScrollOrigin();
    ApplyZoomScroll(origin);
}

namespace {

// The records shown again at the zoom they had before preview (the display
// rebuilt on leaving preview shows them at 100%).
void ApplyZoomAfterPreview(int32_t zoom) {
    DocumentData *d = Doc();
    if (!d || zoom <= 0 || zoom == d->zoomDivisor || (d->modeWord & kModePreview))
        return;
    POINT origin{d->pageOffsetX, d->pageOffsetY};
    AdjustOriginForZoom(&origin, d->zoomDivisor, zoom, d->clientWidth, d->clientHeight);
    d->zoomDivisor = zoom;
    UpdateScrollOrigin();
    ApplyZoomScroll(origin);
}

} // namespace

namespace {

// The view kind a New View command makes; 0 for other ids.
uint16_t NewViewKind(UINT id) {
    switch (id) {
    case IDM_NEW_FORM:
        return kViewKindForm;
    case IDM_NEW_REPORT:
        return kViewKindReport;
    case IDM_NEW_COLUMNS:
        return kViewKindColumns;
    case IDM_NEW_LETTER:
        return kViewKindMultiPage;
    case IDM_NEW_WORKSHEET:
        return kViewKindWorksheet;
    case IDM_NEW_TABLE_VIEW:
        return kViewGridKinds;
    case IDM_NEW_CHART:
        return kViewKindChart;
    case IDM_NEW_ENVELOPE:
        return kViewKindLabelSheet;
    default:
        return 0;
    }
}

// A new view of a kind, made by its assistant over the current data.
void NewViewCommand(HWND window, UINT id) {
    if (ViewServices().checkDataReady && !ViewServices().checkDataReady(AppState().currentViewDataHandle, 1))
        return;
    if (!PrepareViewSwitch(1, 0, 0))
        return;
    DocumentData *d = Doc();
    const bool made =
        ViewLifeServices().openViewOfKind && ViewLifeServices().openViewOfKind(d ? d->join : nullptr, NewViewKind(id));
    ViewData *v = View();
    if (!made && v && (v->viewFlags & kViewKindWorksheet))
        InvalidateRect(window, nullptr, TRUE);
}

} // namespace

int ViewWindowCommand(HWND window, UINT id, LPARAM obj, LRESULT *result) {
    *result = 0;
    DocumentData *d = Doc();
    switch (id) {
    case IDM_DELETE_VIEW:
        ConfirmDeleteView();
        return 1;
    case IDM_COPY:
        // Outside design, with no field being edited: a copy of the view
        // for other programs.
        if (d && !(d->modeWord & kModeDesign) && !d->focusObject && ViewRenderServices().copyViewForOle) {
            *result = ViewRenderServices().copyViewForOle(d->join);
            return 1;
        }
        return 0;
    case IDM_BROWSE_MODE:
    case IDM_BROWSE_MODE_2:
        if (d && (d->modeWord & kModeFind)) {
            if (HWND main = AppState().mainFrame)
                SendMessageA(main, WM_COMMAND, IDM_ENTER_RECORD, 0);
        } else {
            // Out of preview too: on the same side of design as browse, so
            // the change is forced, and the records show at full size.
            const bool preview = d && (d->modeWord & kModePreview);
            const int32_t zoom = preview ? ZoomAfterPreview(window) : 0;
            if (preview)
                d->zoomDivisor = kZoomHundredPercent;
            SetDocumentViewMode(kModeRecordsShown, preview ? 1 : 0);
            ApplyZoomAfterPreview(zoom);
        }
        return 1;
    case IDM_TOGGLE_PREVIEW:
    case IDM_PREVIEW_MODE:
        // A form's pages as printed, and (Print Preview again) its records.
        // Browse and preview are on the same side of design, so the change
        // is forced, with the record written first as any mode change does.
        if (!d || (d->modeWord & kModeFind))
            return 1;
        // The zoom of the records comes back when preview is left.
        if (d->modeWord & kModePreview) {
            if (id == IDM_TOGGLE_PREVIEW) {
                const int32_t zoom = ZoomAfterPreview(window);
                d->zoomDivisor = kZoomHundredPercent;
                SetDocumentViewMode(kModeRecordsShown, 1);
                ApplyZoomAfterPreview(zoom);
            }
        } else if (d->modeWord & kModeDesign) {
            NoteZoomBeforePreview(window, d);
            SetDocumentViewMode(kModeRecordsShown | kModePreview, 0);
        } else if (!ViewServices().commitCurrentRecord || ViewServices().commitCurrentRecord(1, 2)) {
            NoteZoomBeforePreview(window, d);
            SetDocumentViewMode(kModeRecordsShown | kModePreview, 1);
        }
        return 1;
    case IDM_DESIGN_MODE:
    case IDM_DESIGN_MODE_2:
        // A find request is dropped first, as leaving find mode by Escape:
        // a design never starts over a half-typed request.
        if (d && (d->modeWord & kModeFind))
            SendMessageA(window, WM_CHAR, VK_ESCAPE, 0);
        SetDocumentViewMode(kModeDesign, 0);
        return 1;
    case IDM_FIELD_LIST:
    case IDM_FIELD_LIST_2:
        if (AddFieldViewHooks().command)
            AddFieldViewHooks().command(obj);
        return 1;
    case IDM_ZOOM_IN:
    case IDM_ZOOM_HUNDRED:
    case IDM_ZOOM_OUT:
        ZoomCommand(id);
        return 1;
    case IDM_NEXT_FORM_PAGE:
        *result = GoToNextFormPage();
        return 1;
    case IDM_PREVIOUS_FORM_PAGE:
        *result = GoToPreviousFormPage();
        return 1;
    case IDM_COUNT_PAGE_OBJECTS:
        *result = CountPageObjects();
        return 1;
    case IDM_NTH_OBJECT:
        *result = SendToNthObject(reinterpret_cast<NthObjectRequest *>(obj));
        return 1;
    default:
        break;
    }
    if (id >= IDM_ZOOM_LEVEL_FIRST && id <= IDM_ZOOM_LEVEL_LAST) {
        ZoomCommand(id);
        return 1;
    }
    if ((id >= IDM_NEW_FORM && id <= IDM_NEW_FORM + 2) || id == IDM_NEW_LETTER ||
        (id >= IDM_NEW_WORKSHEET && id <= IDM_NEW_ENVELOPE)) {
        NewViewCommand(window, id);
        return 1;
    }
    if (id > IDM_VIEW_BASE && id <= IDM_VIEW_LAST) {
        *result = SwitchToView(int32_t(id - IDM_VIEW_BASE), HGLOBAL(), 1);
        return 1;
    }
    (void)window;
    // Design mode and preview come with the design view and the previews:
    // they are refused here.
    return 0;
}

int ViewChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    *result = 0;
    KeepActive keep;
    if (GetWindowDocumentData(window))
        ActivateDocumentWindow(window);
    if (message == WM_CTLCOLOREDIT) {
        // A cell editor's control shows its cell's fill colour.
        const HBRUSH fill = FieldEditFillBrush(HWND::FromValue(uint32_t(lParam)), HDC::FromValue(uint32_t(wParam)));
        *result = LRESULT(fill.Value());
        return fill ? 1 : 0;
    }
    if (ModeDispatch(window, message, wParam, lParam, result))
        return 1;
    switch (message) {
    case WM_ERASEBKGND:
        if (EraseViewBackground(window, HDC::FromValue(uint32_t(wParam)))) {
            *result = 1;
            return 1;
        }
        return 0;
    case WM_SETCURSOR:
        if (HWND::FromValue(uint32_t(wParam)) == window && ShouldShowWaitCursor()) {
            SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
            *result = 1;
            return 1;
        }
        return 0;
    case WM_CHAR:
        if (wParam == VK_ESCAPE && Doc()) {
            if (HWND main = AppState().mainFrame)
                SendMessageA(main, WM_COMMAND, IDM_END_FIELD_DRAG,
                             LPARAM(GetDlgItem(main, int(IDM_END_FIELD_DRAG)).Value()));
            if (ViewServices().requestCommandStateUpdate)
                ViewServices().requestCommandStateUpdate();
            return 1;
        }
        return 0;
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        if (!Available(id))
            return 1;
        return ViewWindowCommand(window, id, lParam, result);
    }
    case WM_DROPFILES:
        // Files dropped in a mode that takes none: the drop handle is freed.
        DragFinish(HDROP::FromValue(uint32_t(wParam)));
        return 1;
    case kMsgShowView:
        if (wParam == 1 && lParam == 1)
            ShowWindow(window, SW_SHOW);
        return 0;
    case kMsgFinishRendering:
        // A rendering for another program (the OLE server's request).
        *result = LRESULT(RenderViewForOle(UINT(wParam)).Value());
        return *result ? 1 : 0;
    case kMsgOleDrop:
        if (HWND main = AppState().mainFrame)
            *result = SendMessageA(main, message, wParam, lParam);
        return 1;
    default:
        return 0;
    }
}

namespace {

// Whether the document shows a grid view's pages: a grid view (list
// layout) in its print layout, not in find mode.
bool GridPagesShown() {
    const DocumentData *d = Doc();
    return d && (d->modeWord & kModeListLayout) && (d->modeWord & kModePreview) && !(d->modeWord & kModeFind);
}

} // namespace

int ChildFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    (void)lParam;
    *result = 0;
    if (message == kMsgPostedChar)
        message = WM_CHAR;
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK)
        return 1;
    KeepActive keep;
    HWND view = GetDlgItem(frame, kViewWindowId);
    if (view && GetWindowDocumentData(view))
        ActivateDocumentWindow(view);
    switch (message) {
    case WM_KEYDOWN:
        // Page Down and Page Up turn a report's pages (no field holds the
        // keys in a report), and the pages of a grid view's print layout:
        // the frame keeps the focus after a dialog or a menu, and the view
        // window steps those pages.
        if (!view || (wParam != VK_NEXT && wParam != VK_PRIOR) || !(ReportPagesShown() || GridPagesShown()))
            return 0;
        *result = SendMessageA(view, message, wParam, lParam);
        return 1;
    case WM_CHAR:
    case kNextDialogControl:
        // The keys a field's edit window hands up (Tab, Enter, Escape) act
        // on the frame's view.
        if (!view)
            return 0;
        *result = SendMessageA(view, message, wParam, lParam);
        return 1;
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        if (id == IDM_PREVIEW_FROM_DESIGN || id == IDM_TOGGLE_PREVIEW) {
            // A grid view shows its pages itself.
            if (DocumentData *d = Doc(); d && (d->modeWord & kModeListLayout))
                return 0;
            BrowseFromDesignCommand();
            return 1;
        }
        if (id == IDM_NEXT_VIEW || id == IDM_PREVIOUS_VIEW) {
            StepView(id);
            return 1;
        }
        if (id >= IDM_FLOW_FIRST && id <= IDM_FLOW_LAST) {
            SetPropA(frame, kFlowProperty, HANDLE::FromValue(id - IDM_FLOW_FIRST));
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}
