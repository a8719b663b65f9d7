// The field picker (see field_picker.h).
#include "kestrane/chrome/field_picker.h"

#include <map>
#include <vector>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

enum : int { kPickerTables = 101, kPickerList = 102 };
constexpr UINT kMsgPickerHelpContext = 1997;
constexpr UINT kPickerHelpCommand = 2007;
constexpr int kPickerFrameAtom = 14;     // on the main frame while a picker runs
constexpr uint32_t kPickerFilter = 0x40; // no picture fields

std::map<uint32_t, FieldPickerDialog *> &OpenPickers() {
    static std::map<uint32_t, FieldPickerDialog *> open;
    return open;
}

void EnableOkBySelection(FieldPickerDialog *p) { EnableWindow(p->ok, SendMessageA(p->list, LB_GETSELCOUNT, 0, 0) > 0); }

void PickerHelp() {
    if (HWND frame = AppState().mainFrame)
        SendMessageA(frame, WM_COMMAND, kPickerHelpCommand, LPARAM(GetDlgItem(frame, kPickerHelpCommand).Value()));
}

INT_PTR CALLBACK FieldPickerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto *p = reinterpret_cast<FieldPickerDialog *>(lParam);
        OpenPickers()[dialog.Value()] = p;
        p->window = dialog;
        p->Initialize();
        p->Collect(0);
        return 1;
    }
    auto it = OpenPickers().find(dialog.Value());
    FieldPickerDialog *p = it == OpenPickers().end() ? nullptr : it->second;
    if (!p)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
    case kMsgProgramCommand:
        switch (LOWORD(wParam)) {
        case IDOK:
            p->Collect(1);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 2);
            return TRUE;
        case 11:
            PickerHelp();
            return 1;
        case kPickerTables:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                const LRESULT sel = SendMessageA(p->tables, CB_GETCURSEL, 0, 0);
                const LRESULT data = sel >= 0 ? SendMessageA(p->tables, CB_GETITEMDATA, WPARAM(sel), 0) : 0;
                FillJoinFieldList(static_cast<AJoin *>(AppState().currentJoin), TableID(uint32_t(data) >> 16), dialog,
                                  kPickerList, kPickerFilter);
                EnableOkBySelection(p);
            }
            return TRUE;
        case kPickerList:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                EnableOkBySelection(p);
            else if (HIWORD(wParam) == LBN_DBLCLK && IsWindowEnabled(p->ok))
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        PickerHelp();
        return 1;
    case WM_DRAWITEM:
        if (wParam != kPickerList)
            return FALSE;
        DrawOwnerDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        if (wParam != kPickerList)
            return FALSE;
        MeasureOwnerDrawItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case kMsgPickerHelpContext:
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, p->templateId);
        return TRUE;
    case WM_DESTROY:
        OpenPickers().erase(dialog.Value());
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

FieldPickerDialog::FieldPickerDialog(HWND parentWindow, int32_t id) : parent(parentWindow), templateId(id) {
    if (HWND frame = AppState().mainFrame)
        SetPropA(frame, MAKEINTATOM(kPickerFrameAtom), HANDLE::FromValue(1));
}

FieldPickerDialog::~FieldPickerDialog() {
    if (result)
        GlobalFree(result);
    if (HWND frame = AppState().mainFrame)
        RemovePropA(frame, MAKEINTATOM(kPickerFrameAtom));
}

INT_PTR FieldPickerDialog::Run() {
    return RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(templateId), parent,
                                  FieldPickerDialogProc, LPARAM(this));
}

void FieldPickerDialog::Initialize() {
    list = GetDlgItem(window, kPickerList);
    tables = GetDlgItem(window, kPickerTables);
    ok = GetDlgItem(window, IDOK);
    FillTableList(static_cast<AJoin *>(AppState().currentJoin), tables, 0);
    SendMessageA(tables, CB_SETCURSEL, 0, 0);
    PostMessageA(window, WM_COMMAND, MAKELONG(kPickerTables, CBN_SELCHANGE), LPARAM(tables.Value()));
    EnableWindow(ok, FALSE);
}

void FieldPickerDialog::Collect(int keep) {
    if (result) {
        GlobalFree(result);
        result = HGLOBAL();
    }
    if (!keep)
        return;
    const int n = int(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    if (n <= 0)
        return;
    std::vector<int> indices(static_cast<size_t>(n));
    const int got = int(SendMessageA(list, LB_GETSELITEMS, WPARAM(n), reinterpret_cast<LPARAM>(indices.data())));
    if (got <= 0)
        return;
    result = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(got + 1) * sizeof(uint32_t));
    if (!result)
        return;
    auto *ids = static_cast<uint32_t *>(GlobalLock(result));
    if (!ids) {
        GlobalFree(result);
        result = HGLOBAL();
        return;
    }
    for (int i = 0; i < got; ++i)
        ids[i] = uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(indices[size_t(i)]), 0));
    ids[got] = 0;
    GlobalUnlock(result);
}

HGLOBAL FieldPickerDialog::TakeResult() {
    HGLOBAL out = result;
    result = HGLOBAL();
    return out;
}

HGLOBAL PickFields() {
    FieldPickerDialog picker(GetMessageParentWindow(), IDD_FIELD_PICKER);
    return picker.Run() == 1 ? picker.TakeResult() : HGLOBAL();
}
