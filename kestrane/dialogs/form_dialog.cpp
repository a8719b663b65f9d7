// The form shown as a dialog (form_dialog.h).
#include "kestrane/dialogs/form_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/app.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

FW_IMPLEMENT_RUNTIME_CLASS(AFormDlg, ASuperDialog, 0xFFFF, FW_NOT_CREATABLE)

namespace {

constexpr int kFormTabBoxId = 1;
constexpr uint16_t kFormTabStyleBits = 0x851;
// A view opens as a dialog with this flag in both its flag words; a join
// with this flag shows none.
constexpr uint16_t kViewOpensAsDialog = 0x0010;
constexpr uint32_t kViewOpensAsDialog2 = 0x0010;
constexpr uint8_t kJoinNoFormDialog = 0x08;
// Around the body's containers (document units).
constexpr int32_t kContainerMargin = 4480;
constexpr LONG kFormMinWidth = 50, kFormMinHeight = 25;
constexpr uint32_t kObjectBoundsDevice = 0x40;
constexpr UINT kFormSetTab = 390;

// The form dialog open now: its view window.
HWND g_formDialogView;
// The pending join record (program heap; null: none).
AJoinRecord *g_pendingJoinRecord;

// A copy of record from the program heap (null for none or without memory).
AJoinRecord *CopyOfRecord(const AJoinRecord *record) {
    AJoinRecord *copy = record ? AllocJoinRecord(record->join, record->kind) : nullptr;
    if (copy && CopyJoinRecordBody(copy, record) == 0)
        copy = static_cast<AJoinRecord *>(FreeIfSet(copy));
    return copy;
}

void HoldPendingRecord(const AJoinRecord *record) {
    AJoinRecord *copy = CopyOfRecord(record);
    FreeIfSet(g_pendingJoinRecord);
    g_pendingJoinRecord = copy;
}

// The current document takes a copy of the pending record, moving through
// the document's own found set. false when there is none to give.
bool GivePendingRecord(DocumentData *d) {
    AJoinRecord *copy = d ? CopyOfRecord(g_pendingJoinRecord) : nullptr;
    if (!copy)
        return false;
    JoinRecordSetFoundSet(copy, static_cast<AFoundSet *>(d->foundSet));
    FreeIfSet(d->editState.record);
    d->editState.record = copy;
    return true;
}

// The table at the root of a view's form (0 without one).
TableID RootTableOf(const ViewData *view) {
    const auto *root = view ? static_cast<const PanelContainer *>(view->rootContainer) : nullptr;
    return root ? root->tableNumber : TableID(0);
}

void UnionInto(RECT *all, const RECT &r) {
    RECT joined{};
    UnionRect(&joined, all, &r);
    *all = joined;
}

// The union of the page's objects (device units; empty at the origin when
// it has none), widened by the page's right and bottom margins.
RECT PageContentRect(ViewData *view) {
    RECT page{};
    ObjectTableDescriptor *table = view->objectTable;
    for (uint16_t i = table ? table->firstObject : 0; i && i < table->records.size();
         i = table->records[i].nextObject) {
        RECT r{};
        SendObjectMessage(&table->records[i], ObjMsgGetBounds, kObjectBoundsDevice, reinterpret_cast<uintptr_t>(&r));
        if (IsRectEmpty(&page))
            page = r;
        else
            UnionInto(&page, r);
    }
    const POINT margin = DocPointToDeviceNoOrigin(
        POINT{view->pageRect.right - view->bodyRect.right, view->pageRect.bottom - view->bodyRect.bottom});
    page.right += margin.x;
    page.bottom += margin.y;
    return page;
}

AFormDlg *FormDialogOf(HWND window) {
    BaseDialog *object = DialogObjectOfWindow(window);
    return object && object->IsKindOf(FW_RUNTIME_CLASS(AFormDlg)) ? static_cast<AFormDlg *>(object) : nullptr;
}

} // namespace

FormDialogHooks &FormDialogServices() {
    static FormDialogHooks hooks{};
    return hooks;
}

HWND FormDialogViewWindow() { return g_formDialogView; }

const AJoinRecord *FormDialogPendingRecord() { return g_pendingJoinRecord; }

// ---- the tab box control

bool ATabBoxControl::Create(DWORD style, const RECT &rect, HWND parent, int id) {
    window = CreateWindowExA(0, kTabBoxClassName, "", style, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent, HMENU(uintptr_t(id)), AppState().programInstance, nullptr);
    if (!window)
        return false;
    if ((font = CreateViewBarFont()))
        SendMessageA(window, WM_SETFONT, WPARAM(font.Value()), 0);
    return true;
}

LRESULT ATabBoxControl::AddTab(const char *text) {
    return SendMessageA(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}
LRESULT ATabBoxControl::InsertTab(int index, const char *text) {
    return SendMessageA(window, LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text));
}
LRESULT ATabBoxControl::SetCurSel(int index) { return SendMessageA(window, LB_SETCURSEL, WPARAM(index), 0); }
LRESULT ATabBoxControl::GetCurSel() { return SendMessageA(window, LB_GETCURSEL, 0, 0); }
LRESULT ATabBoxControl::DeleteAllTabs() { return SendMessageA(window, LB_RESETCONTENT, 0, 0); }

void ATabBoxControl::Destroy() {
    if (window && IsWindow(window))
        DestroyWindow(window);
    window = HWND();
    if (font)
        DeleteObject(font);
    font = HFONT();
}

// ---- measuring the form

RECT MeasureFormDialogContent() {
    ViewData *view = View();
    DocumentData *d = Doc();
    RECT all{0, 0, 0, 0};
    if (!view || !d)
        return all;
    auto *root = static_cast<PanelContainer *>(view->rootContainer);
    const POINT saved = *GetAreaOrigin();
    const bool hadOrigin = IsAreaOriginSet();
    const POINT origin = root ? POINT{root->rect.left, root->rect.top} : POINT{0, 0};
    SetAreaOrigin(&origin);
    const uint16_t shown = d->currentFormPage ? d->currentFormPage : 1;
    for (uint16_t page = 1; page <= view->pageCount && page <= kViewPageMax; ++page) {
        SelectViewPage(view, page);
        UnionInto(&all, PageContentRect(view));
    }
    SelectViewPage(view, shown);
    if (root && root->childCount > 0) {
        RECT children{};
        for (uint16_t i = 0; i < root->childCount && i < kContainerChildMax; ++i)
            if (const PanelContainer *child = root->children[i])
                UnionInto(&children, child->rect);
        children.right += kContainerMargin;
        children.bottom += kContainerMargin;
        UnionInto(&all, DocRectToDevice(children));
    }
    if (hadOrigin)
        SetAreaOrigin(&saved);
    else
        SetAreaOrigin(nullptr);
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&all), 2);
    all.right = std::max(all.right, all.left + kFormMinWidth);
    all.bottom = std::max(all.bottom, all.top + kFormMinHeight);
    return all;
}

// ---- the dialog

AFormDlg::AFormDlg(uint16_t templateId, HWND parentWindow, HGLOBAL formView, int32_t record,
                   const AJoinRecord *joinRecord)
    : ASuperDialog(templateId, AFormDlgProc, parentWindow), view(formView), recordNumber(record) {
    if (joinRecord)
        HoldPendingRecord(joinRecord);
    TableID formTable = 0;
    {
        kst::Locked<ViewData> form(formView);
        formTable = RootTableOf(form.get());
    }
    // A form over other tables moves through a found set of its own: every
    // record of its main table.
    if (formTable != RootTableOf(View())) {
        AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
        foundSet = JoinCreateFoundSetObject(join, nullptr);
        if (foundSet && FoundSetTakeMainTable(foundSet, formTable) == -1) {
            ReleaseFoundSetObject(foundSet, join);
            foundSet = nullptr;
        }
    }
}

AFormDlg::~AFormDlg() {
    if (foundSet)
        ReleaseFoundSetObject(foundSet, foundSet->join); // the join that keeps it, current or not
    foundSet = nullptr;
    if (g_pendingJoinRecord) {
        if (DocumentData *d = Doc(); d && !d->editState.record)
            GivePendingRecord(d);
        g_pendingJoinRecord = static_cast<AJoinRecord *>(FreeIfSet(g_pendingJoinRecord));
    }
    delete tabBox;
    tabBox = nullptr;
    if (font)
        DeleteObject(font);
}

BOOL AFormDlg::OnInitDialog() {
    AppStateBlock &st = AppState();
    savedViewWindow = st.currentViewWindow;
    savedActiveViewWindow = st.activeViewWindow;
    HGLOBAL source = savedViewWindow ? GetWindowDocumentData(savedViewWindow) : HGLOBAL();
    viewWindow = CreateWindowExA(0, kViewWindowClass, "", WS_CHILD | WS_TABSTOP, 0, 0, 10, 10, window,
                                 HMENU(uintptr_t(kViewWindowId)), st.programInstance, nullptr);
    HGLOBAL data = viewWindow && source ? CopyDocumentDataToWindow(source, viewWindow) : HGLOBAL();
    if (!data) {
        if (viewWindow)
            ::DestroyWindow(viewWindow);
        viewWindow = HWND();
        EndDialog(0);
        return TRUE;
    }
    {
        kst::Locked<DocumentData> from(source);
        BindDocumentData(from ? from->join : static_cast<AJoin *>(st.currentJoin), viewWindow, view, data);
    }
    SetPropA(viewWindow, kViewWindowProperty, HANDLE::FromValue(uint32_t(window.Value())));
    ActivateDocumentWindow(viewWindow);
    st.activeViewWindow = window;
    // A form over other tables shows its own found set, from the pending
    // record when there is one; the others start where the document is.
    int keepRecord = 0;
    if (DocumentData *d = Doc(); d && foundSet) {
        d->foundSet = foundSet;
        keepRecord = GivePendingRecord(d) ? 1 : 0;
    }
    SwitchToView(0, view, keepRecord);
    if (savedViewWindow && FormDialogServices().standInForWindow)
        FormDialogServices().standInForWindow(savedViewWindow, viewWindow);
    ViewData *form = View();
    const uint16_t pages = form ? form->pageCount : 1;

    const RECT content = MeasureFormDialogContent();
    const int tabHeight = pages > 1 ? GetViewTabListExtent() : 0;
    const int width = content.right + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    int height = content.bottom;
    if (pages > 1)
        height += int(unsigned(tabHeight) * 8u / HIWORD(GetDialogBaseUnits()));
    height += -GetSystemMetrics(SM_CYBORDER) + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    SetWindowPos(window, HWND(), (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER);
    RECT client{};
    GetClientRect(window, &client);
    if (pages > 1) {
        tabBox = new ATabBoxControl;
        if (tabBox->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, client.right, tabHeight}, window, kFormTabBoxId)) {
            const LRESULT style = SendMessageA(tabBox->window, kTabGetStyle, 0, 0);
            SendMessageA(tabBox->window, kTabSetStyle, 0, LPARAM(style | kFormTabStyleBits));
            const std::string unnamed = LoadTextString(IDS_FORM_PAGE_TAB);
            for (uint16_t page = 1; page <= pages && page <= kViewPageMax; ++page) {
                const ObjectTableDescriptor *table = form->pageTables[page - 1];
                char text[kTabTextLimit] = {};
                if (table && table->pageName && *table->pageName)
                    std::snprintf(text, sizeof text, "%s", table->pageName);
                else
                    std::snprintf(text, sizeof text, unnamed.c_str(), int(page));
                tabBox->AddTab(text);
            }
            tabBox->SetCurSel(Doc() ? Doc()->currentFormPage - 1 : 0);
        }
    }
    const int top = pages > 1 ? tabHeight : 0;
    SetWindowPos(viewWindow, HWND(), 0, top, client.right, client.bottom - top, SWP_NOZORDER | SWP_SHOWWINDOW);
    if (!foundSet && recordNumber != 0 && recordNumber != -1)
        MoveToRecordNumber(recordNumber);
    g_formDialogView = viewWindow;
    return TRUE;
}

bool AFormDlg::PreTranslateMessage(MSG *msg) {
    if (msg->message != WM_CHAR)
        return false;
    if (msg->wParam <= 31 && (GetKeyState(VK_CONTROL) & 0x8000))
        return true;
    if (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) {
        if (viewWindow)
            SendMessageA(viewWindow, msg->message, msg->wParam, msg->lParam);
        return true;
    }
    return false;
}

void AFormDlg::CleanUp() {
    g_formDialogView = HWND();
    AppStateBlock &st = AppState();
    if (viewWindow && FormDialogServices().endInPlaceActivation)
        FormDialogServices().endInPlaceActivation(viewWindow);
    if (savedViewWindow) {
        // The window gets its own script object back before the dialog's
        // goes with the dialog's document data.
        if (FormDialogServices().standInForWindow)
            FormDialogServices().standInForWindow(savedViewWindow, HWND());
        HGLOBAL data = viewWindow ? GetWindowDocumentData(viewWindow) : HGLOBAL();
        if (st.currentViewWindow == viewWindow)
            ReleaseCurrentDocument();
        if (viewWindow && IsWindow(viewWindow)) {
            RemovePropA(viewWindow, kViewWindowProperty);
            ::DestroyWindow(viewWindow);
        }
        if (data)
            FreeDocumentData(data);
        if (IsWindow(savedViewWindow)) {
            ActivateDocumentWindow(savedViewWindow);
            InvalidateRect(savedViewWindow, nullptr, TRUE);
        }
        savedViewWindow = HWND();
    }
    viewWindow = HWND();
    st.activeViewWindow = savedActiveViewWindow;
    if (tabBox)
        tabBox->Destroy();
}

void AFormDlg::Close() {
    if (FormDialogServices().raiseCloseEvent)
        FormDialogServices().raiseCloseEvent(view);
    if (HWND frame = AppState().mainFrame)
        EnableWindow(frame, TRUE);
    // The record the dialog ends on goes back with the pending record.
    if (DocumentData *d = Doc(); d && d->editState.record)
        HoldPendingRecord(static_cast<const AJoinRecord *>(d->editState.record));
    CleanUp();
    EndDialog(0);
}

INT_PTR CALLBACK AFormDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AFormDlg *dialog = message == WM_INITDIALOG ? nullptr : FormDialogOf(window);
    if (dialog) {
        switch (message) {
        case WM_DESTROY:
            dialog->CleanUp();
            return 1;
        case WM_CLOSE:
            dialog->Close();
            return 1;
        case WM_ERASEBKGND:
            return 1;
        case WM_GETDLGCODE:
            SetWindowLongA(window, DWL_MSGRESULT, DLGC_WANTTAB);
            return 1;
        case WM_COMMAND:
            if (LOWORD(wParam) == kFormTabBoxId && HIWORD(wParam) == kTabSelected && dialog->tabBox) {
                GoToFormPage(uint16_t(dialog->tabBox->GetCurSel() + 1));
                return 1;
            }
            break;
        case kFormSetTab:
            if (dialog->tabBox)
                dialog->tabBox->SetCurSel(int(wParam));
            return 1;
        default:
            break;
        }
    }
    return DefaultDialogProc(window, message, wParam, lParam);
}

int RunFormAsDialog(HWND parent, HGLOBAL view, int32_t record, const AJoinRecord *joinRecord) {
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join || (join->flagByte & kJoinNoFormDialog) || !view)
        return 0;
    {
        kst::Locked<ViewData> form(view);
        if (!form || !(form->viewFlags & kViewOpensAsDialog) || !(form->viewFlags2 & kViewOpensAsDialog2))
            return 0;
    }
    if (FormDialogServices().inPlaceActive && FormDialogServices().inPlaceActive())
        return 0;
    if (FormDialogServices().endInPlaceActivation && AppState().currentViewWindow)
        FormDialogServices().endInPlaceActivation(AppState().currentViewWindow);
    HWND frame = AppState().mainFrame;
    if (frame)
        EnableWindow(frame, TRUE);
    {
        AFormDlg dialog(IDD_FORM_DIALOG, parent, view, record, joinRecord);
        if (frame)
            PostMessageA(frame, WM_NULL, 0, 0);
        dialog.DoModal();
    }
    // The dialog may have changed records: the document's window shows its
    // view again from a rebuilt display.
    if (DocumentData *d = Doc(); d && d->window) {
        d->stateFlags |= kStateRecordNumberShown;
        SwitchToView(0, d->currentView, 1);
    }
    return 1;
}

bool IsFormDialogKeyBlocked(const DocumentData *document, const MSG *msg) {
    if (!document || !msg || msg->message < WM_KEYDOWN || msg->message > WM_CHAR)
        return false;
    if (!(GetKeyState(VK_CONTROL) & 0x8000))
        return false;
    const AApplication *app = ExistingApplication();
    if (app && (app->lookFlags & kLookDirectoryListing))
        return false;
    return g_formDialogView && document->window == g_formDialogView;
}
