// The add-field window (see add_field_window.h).
#include "kestrane/chrome/add_field_window.h"

#include <algorithm>
#include <bit>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr UINT kMsgHelpContext = 1997;
constexpr UINT kCmdHelp = 2007;
constexpr int kNoDragFrameAtom = 10; // main-frame property: closing asks nothing
constexpr UINT kShowNoActivate = 4;  // SW_SHOWNOACTIVATE
constexpr UINT kHideFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW;

// The view-mode bits under which the window shows.
bool ShowsIn(uint16_t mode) { return (mode & (kModeDesign | kModeListLayout)) && !(mode & kModePreview); }

AJoin *CurrentJoinOfWindow() {
    DocumentData *d = Doc();
    return d && d->join ? d->join : static_cast<AJoin *>(AppState().currentJoin);
}

AddFieldWindow *ObjectOf(HWND window) {
    return window && IsWindow(window) ? reinterpret_cast<AddFieldWindow *>(GetWindowLongPtrA(window, GWLP_USERDATA))
                                      : nullptr;
}

void RequestIconStates() {
    if (AApplication *app = GetApplication())
        app->RequestIconStateUpdate();
}

void ClearIdleRequest() {
    if (AApplication *app = GetApplication())
        app->ClearAddFieldListRequest();
}

// Entries of the table combo whose data is no table.
bool IsTableData(LRESULT data) { return data >= 0x10000 && data <= 0xFFFFFF; }

TableID SelectedTable(const AddFieldWindow *o) {
    HWND combo = o->Control(AddFieldWindow::kTables);
    const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel < 0)
        return 0;
    const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, WPARAM(sel), 0);
    return IsTableData(data) ? TableID(uint32_t(data) >> 16) : 0;
}

void SelectTable(const AddFieldWindow *o, TableID table) {
    HWND combo = o->Control(AddFieldWindow::kTables);
    const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0) == LRESULT(uint32_t(table) << 16)) {
            SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    SendMessageA(combo, CB_SETCURSEL, WPARAM(-1), 0);
}

void SelectField(AddFieldWindow *o, FieldID field) {
    HWND list = o->Control(AddFieldWindow::kList);
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        SendMessageA(list, LB_SETSEL, SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) == LRESULT(field), i);
}

FieldID FirstSelectedField(const AddFieldWindow *o) {
    HWND list = o->Control(AddFieldWindow::kList);
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageA(list, LB_GETSEL, WPARAM(i), 0) > 0)
            return FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0));
    return 0;
}

void ShowControl(const AddFieldWindow *o, int id, bool on) {
    HWND c = o->Control(id);
    ShowWindow(c, on ? SW_SHOW : SW_HIDE);
    EnableWindow(c, on);
}

// The field's table chosen in the combo, the list refilled and exactly the
// field selected in it.
void SelectAddField(AddFieldWindow *o, FieldID field) {
    SelectTable(o, FieldTable(field));
    FillAddFieldList(o);
    SelectField(o, field);
}

// The list's selection changed: in new-fields mode an emptied list ends
// the mode, else the combo shows the selected field's table.
void AddFieldListSelChanged(AddFieldWindow *o) {
    HWND combo = o->Control(AddFieldWindow::kTables);
    if (SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0))
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    if (!o->newFieldsMode)
        return;
    if (SendMessageA(o->Control(AddFieldWindow::kList), LB_GETCOUNT, 0, 0) <= 0) {
        EndNewFields(o);
        return;
    }
    const FieldID field = FirstSelectedField(o);
    const TableID table = FieldTable(field);
    if (field && table >= 1 && table <= 255)
        SelectTable(o, table);
    else
        SendMessageA(combo, CB_SETCURSEL, WPARAM(-1), 0);
}

void NewField(AddFieldWindow *o) {
    const FieldID selected = FirstSelectedField(o);
    const TableID table = SelectedTable(o);
    if (o->newFieldsMode) {
        SetNewFieldsMode(o, 0);
        LayoutAddFieldWindow(o, 0);
    }
    if (!AddFieldHooks().defineField)
        return;
    const FieldID field = AddFieldHooks().defineField(selected, selected ? 0 : table);
    if (!field || !IsWindow(o->window))
        return;
    // Fields the dialog made new may have put the window back into
    // new-fields mode: the field is then picked among them.
    if (o->newFieldsMode)
        SelectField(o, field);
    else
        SelectAddField(o, field);
}

INT_PTR CALLBACK CloseQuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

void CloseAddFieldWindow(AddFieldWindow *o) {
    SetAddFieldWindowShown(o, 0);
    HWND frame = AppState().mainFrame;
    DocumentData *d = Doc();
    const bool ask = !(frame && GetPropA(frame, MAKEINTATOM(kNoDragFrameAtom))) && d && o->newFieldsMode &&
                     !(o->savedViewMode & kModeDesign) && !(d->modeWord & kModeListLayout);
    if (!ask) {
        UpdateAddFieldList(0);
        return;
    }
    const uint16_t saved = o->savedViewMode;
    const int32_t openedEarlier = o->openedEarlier;
    HWND window = o->window;
    SetNewFieldsMode(o, 0);
    LayoutAddFieldWindow(o, 0);
    const INT_PTR answer =
        RunModalDialogBox(AppState().languageModule, MAKEINTRESOURCEA(IDD_ADD_FIELD_CLOSE), frame, CloseQuestionProc);
    // The dialog's loop may have made another document current: the
    // window's own document is the one changed.
    void *current = AppState().currentDocumentData;
    AppState().currentDocumentData = d;
    if (answer == 1)
        SetDocumentViewMode((saved & kModeListLayout) ? 2 : saved, 0);
    if (!openedEarlier && d->fieldDragList == window)
        UpdateAddFieldWindow(0);
    AppState().currentDocumentData = current;
}

INT_PTR CALLBACK AddFieldWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AddFieldWindow *o = message == WM_INITDIALOG ? reinterpret_cast<AddFieldWindow *>(lParam) : ObjectOf(window);
    if (!o)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(o));
        o->window = window;
        o->Initialize();
        return TRUE;
    case WM_COMMAND:
    case kMsgProgramCommand:
        switch (LOWORD(wParam)) {
        case AddFieldWindow::kTables:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                FillAddFieldList(o);
            break;
        case AddFieldWindow::kList:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                AddFieldListSelChanged(o);
            break;
        case AddFieldWindow::kNewField:
            NewField(o);
            break;
        case AddFieldWindow::kShowAll: {
            AFieldIDArray left;
            HWND list = o->Control(AddFieldWindow::kList);
            for (int i = 0; i < int(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i)
                left.Add(FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)));
            o->newFields = left;
            SetNewFieldsMode(o, 0);
            break;
        }
        case AddFieldWindow::kShowNew:
            SetNewFieldsMode(o, 1);
            break;
        case AddFieldWindow::kHelp:
            if (HWND frame = AppState().mainFrame)
                SendMessageA(frame, WM_COMMAND, kCmdHelp, LPARAM(GetDlgItem(frame, kCmdHelp).Value()));
            break;
        case IDOK:
            o->OnOK();
            break;
        case IDCANCEL:
            o->OnCancel();
            break;
        default:
            return FALSE;
        }
        return TRUE;
    case WM_DRAWITEM:
        if (wParam != AddFieldWindow::kList)
            return FALSE;
        DrawOwnerDrawItem(window, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        if (wParam != AddFieldWindow::kList)
            return FALSE;
        MeasureOwnerDrawItem(window, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_CLOSE:
        CloseAddFieldWindow(o);
        return TRUE;
    case WM_SHOWWINDOW:
        if (!wParam)
            SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        return FALSE;
    case WM_HELP:
        if (HWND frame = AppState().mainFrame)
            SendMessageA(frame, WM_COMMAND, kCmdHelp, LPARAM(GetDlgItem(frame, kCmdHelp).Value()));
        return TRUE;
    case kMsgHelpContext:
        SetWindowLongPtrA(window, DWLP_MSGRESULT, o->templateId);
        return TRUE;
    case WM_NCDESTROY: {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (o->keys.GetSafeHwnd())
            o->keys.Detach();
        o->list.CancelDrag();
        if (o->list.GetSafeHwnd())
            o->list.UnsubclassWindow();
        DocumentData *d = Doc();
        if (d && d->fieldDragList == window)
            d->fieldDragList = HWND();
        delete o;
        RequestIconStates();
        return FALSE;
    }
    default:
        return FALSE;
    }
}

void ServeIdleRequest() { UpdateAddFieldWindow(1); }

} // namespace

AddFieldWindowHooks &AddFieldHooks() {
    static AddFieldWindowHooks hooks{};
    return hooks;
}

HWND AddFieldWindow::Control(int id) const {
    for (int i = 0; i < 8; ++i)
        if (kControlIds[i] == id)
            return controls[i];
    return HWND();
}

void AddFieldWindow::Initialize() {
    for (int i = 0; i < 8; ++i)
        controls[i] = GetDlgItem(window, kControlIds[i]);
    keys.Attach(window);
    if (parent && IsWindow(parent)) {
        RECT frame{}, own{};
        GetWindowRect(parent, &frame);
        GetWindowRect(window, &own);
        const int right = frame.right - (8 + GetSystemMetrics(SM_CXVSCROLL));
        const int bottom = frame.bottom - (10 + GetSystemMetrics(SM_CYHSCROLL) + GetStatusBarHeight());
        SetWindowPos(window, HWND(), right - (own.right - own.left), bottom - (own.bottom - own.top), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    list.SubclassWindow(Control(kList));
    HWND combo = Control(kTables);
    FillTableList(CurrentJoinOfWindow(), combo, 0);
    const ViewData *v = View();
    const auto *root = v ? static_cast<const PanelContainer *>(v->rootContainer) : nullptr;
    const TableID table = root ? TableID(root->tableNumber) : 0;
    if (table >= 1 && table <= 255)
        SelectTable(this, table);
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0)
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
    FillAddFieldList(this);
}

AddFieldWindow *CurrentAddFieldWindow() {
    DocumentData *d = Doc();
    return d ? ObjectOf(d->fieldDragList) : nullptr;
}

HWND CreateAddFieldWindow(AddFieldWindow *o, HWND parent, int32_t templateId, const AFieldIDArray *fields) {
    o->openedEarlier = 0;
    o->newFieldsMode = 0;
    o->shown = 0;
    o->newFields.RemoveAll();
    o->parent = parent;
    o->templateId = templateId;
    HWND window = CreateDialogFromResource(AppState().languageModule, MAKEINTRESOURCEA(templateId), parent,
                                           AddFieldWindowProc, LPARAM(o));
    if (!window)
        return HWND();
    if (fields) {
        o->newFields = *fields;
        LayoutAddFieldWindow(o, 1);
        SetNewFieldsMode(o, 1);
    } else {
        SetNewFieldsMode(o, 0);
        LayoutAddFieldWindow(o, 0);
    }
    return window;
}

void SetAddFieldWindowShown(AddFieldWindow *o, int32_t shown) {
    if (!o || o->shown == shown)
        return;
    if (shown)
        ShowWindow(o->window, kShowNoActivate);
    else
        SetWindowPos(o->window, HWND(), 0, 0, 0, 0, kHideFlags);
    o->shown = shown;
    RequestIconStates();
}

void FillAddFieldList(AddFieldWindow *o) {
    if (o->newFieldsMode)
        return;
    const TableID table = SelectedTable(o);
    if (!table)
        return;
    FillJoinFieldList(CurrentJoinOfWindow(), table, o->window, AddFieldWindow::kList, 0);
}

void SetNewFieldsMode(AddFieldWindow *o, int32_t on) {
    if (o->newFields.GetSize() == 0)
        on = 0;
    o->newFieldsMode = on;
    ShowControl(o, AddFieldWindow::kShowAll, on);
    ShowControl(o, AddFieldWindow::kNewHint, on);
    ShowControl(o, AddFieldWindow::kShowNew, !on);
    ShowControl(o, AddFieldWindow::kHint, !on);
    HWND combo = o->Control(AddFieldWindow::kTables);
    HWND list = o->Control(AddFieldWindow::kList);
    EnableWindow(combo, !on);
    if (on) {
        SendMessageA(combo, CB_SETCURSEL, WPARAM(-1), 0);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        AJoin *join = CurrentJoinOfWindow();
        for (int32_t i = 0; i < o->newFields.GetSize(); ++i) {
            char name[80] = {};
            const FieldID field = o->newFields.GetAt(i);
            JoinFieldDisplayName(join, field, name, int32_t(sizeof name), 0);
            const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(name));
            if (at >= 0)
                SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(field));
        }
    } else {
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        FillAddFieldList(o);
    }
    o->list.removeDropped = on;
}

void LayoutAddFieldWindow(AddFieldWindow *o, int32_t newFields) {
    ShowControl(o, AddFieldWindow::kHint, !newFields);
    ShowControl(o, AddFieldWindow::kNewHint, newFields);
    if (!newFields) {
        ShowControl(o, AddFieldWindow::kShowAll, false);
        ShowControl(o, AddFieldWindow::kShowNew, false);
    }
    HWND reference = o->Control(newFields ? AddFieldWindow::kShowAll : AddFieldWindow::kNewField);
    HWND help = o->Control(AddFieldWindow::kHelp);
    if (!reference || !help)
        return;
    RECT ref{}, helpRect{};
    GetWindowRect(reference, &ref);
    GetWindowRect(help, &helpRect);
    POINT at{helpRect.left, ref.bottom + 3};
    ScreenToClient(o->window, &at);
    SetWindowPos(help, HWND(), at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT own{};
    GetWindowRect(o->window, &own);
    GetWindowRect(help, &helpRect);
    const int baseHeight = HIWORD(GetDialogBaseUnits());
    const int bottom = helpRect.bottom + (4 * baseHeight + 4) / 8;
    SetWindowPos(o->window, HWND(), 0, 0, own.right - own.left, bottom - own.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void EndNewFields(AddFieldWindow *o) {
    o->newFields.RemoveAll();
    if (!o->openedEarlier) {
        PostMessageA(o->window, WM_CLOSE, 0, 0);
        return;
    }
    o->openedEarlier = 0;
    SetNewFieldsMode(o, 0);
    LayoutAddFieldWindow(o, 0);
}

void UpdateAddFieldList(int delay) {
    if (!Doc())
        return;
    if (delay) {
        if (AApplication *app = GetApplication())
            app->RequestAddFieldListRefresh();
        return;
    }
    UpdateAddFieldWindow(0);
}

void UpdateAddFieldWindow(int show) {
    ClearIdleRequest();
    DocumentData *d = Doc();
    if (!AppState().activeViewWindow || !d)
        return;
    if (!show) {
        if (HWND window = d->fieldDragList) {
            if (IsWindow(window)) {
                ShowWindow(window, SW_HIDE);
                DestroyWindow(window);
            }
            d->fieldDragList = HWND();
        }
        return;
    }
    if (!CurrentAddFieldWindow()) {
        auto *o = new AddFieldWindow;
        HWND window = CreateAddFieldWindow(o, AppState().mainFrame, IDD_ADD_FIELD, nullptr);
        if (!window) {
            delete o;
            return;
        }
        d->fieldDragList = window;
    }
    if (ShowsIn(d->modeWord))
        SetAddFieldWindowShown(CurrentAddFieldWindow(), 1);
    else if (HWND frame = AppState().mainFrame)
        SetFocus(frame);
}

void RefreshAddFieldList() {
    if (CurrentAddFieldWindow())
        if (AApplication *app = GetApplication())
            app->RequestAddFieldListRefresh();
}

void HideAddFieldList() {
    ClearIdleRequest();
    if (AddFieldWindow *o = CurrentAddFieldWindow()) {
        ShowWindow(o->window, SW_HIDE);
        SetAddFieldWindowShown(o, 0);
    }
}

void RefreshFieldDragList() {
    ClearIdleRequest();
    if (AddFieldWindow *o = CurrentAddFieldWindow())
        SetAddFieldWindowShown(o, 0);
}

void AddFieldListCommand(LPARAM obj) {
    AddFieldWindow *o = CurrentAddFieldWindow();
    if (o && (IsWindowVisible(o->window) || obj))
        UpdateAddFieldList(0);
    else if (o)
        RefreshAddFieldList();
    else
        UpdateAddFieldList(1);
}

bool IsAddFieldListVisible() {
    AddFieldWindow *o = CurrentAddFieldWindow();
    return o && IsWindowVisible(o->window);
}

void ShowNewFields(AJoin *join, FieldID field) {
    DocumentData *d = Doc();
    if (!d)
        return;
    AFieldIDArray marked;
    CollectMarkedFields(join, &marked);
    AddFieldWindow *o = CurrentAddFieldWindow();
    if (marked.GetSize() > 0) {
        const uint16_t before = d->modeWord;
        const bool inDesign = (before & kModeListLayout) || SetDocumentViewMode(kModeDesign, 0) == 1;
        if (inDesign) {
            const int32_t wasOpen = o != nullptr;
            if (!o) {
                UpdateAddFieldWindow(1);
                o = CurrentAddFieldWindow();
            }
            if (o) {
                o->newFields = marked;
                o->savedViewMode = before;
                LayoutAddFieldWindow(o, 1);
                SetNewFieldsMode(o, 1);
                o->openedEarlier = wasOpen;
                SetAddFieldWindowShown(o, 1);
            }
        }
        ClearJoinFieldMarks(join);
        return;
    }
    if (!o)
        return;
    if (o->newFieldsMode) {
        // A window the mode opened closes; one open before shows the field
        // the dialog ended on among all the fields.
        const bool stays = o->openedEarlier != 0;
        EndNewFields(o);
        if (!stays)
            return;
    } else if (!field) {
        field = FirstSelectedField(o);
    }
    if (field)
        SelectAddField(o, field);
}

void InstallAddFieldWindow() {
    IdleHooks().serve[std::countr_zero(uint32_t(kIdleAddFieldList))] = ServeIdleRequest;
    DialogHooksTable().updateAddFieldList = [](int shown) { UpdateAddFieldWindow(shown); };
    AddFieldViewHookTable &views = AddFieldViewHooks();
    views.command = AddFieldListCommand;
    views.refresh = RefreshAddFieldList;
    views.hide = HideAddFieldList;
}
