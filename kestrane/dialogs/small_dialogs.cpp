// Small dialogs, help forwarding and the line-width button.
#include "kestrane/dialogs/small_dialogs.h"

#include <cctype>
#include <cstring>
#include <string>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/app_services.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/user.h"

namespace {

constexpr int kRecordAtom = 1; // the property atom of the run state
constexpr int32_t kWidthTable[kLineWidthCount] = {76, 160, 320, 640, 960, 1920, 3840, 3840, 3840, 3840};
constexpr int kWidthUnitsPerInch = 23040;
constexpr int kDefaultScale = 96;
constexpr int kLabelRoom = 20;
constexpr int kMacroTabStop = 83;
constexpr int kMacroList = 101;
constexpr uint32_t kNoMaximum = 0xFFFFFFFFu;
constexpr INT_PTR kNoMacro = -1;

LPCSTR RecordKey() {
    ATOM atom = PropertyAtomByValue(kRecordAtom);
    return atom ? MAKEINTATOM(atom) : nullptr;
}

struct NumberRecord {
    HWND window;
    uint32_t maximum;
    uint32_t result;
};

// The record of a running number dialog; kept beside the property, which
// holds 32 bits only.
NumberRecord *g_numberRecord = nullptr;

INT_PTR CALLBACK NumberDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardHelpRequest(window, message, wParam))
        return 1;
    switch (message) {
    case WM_INITDIALOG: {
        auto *record = reinterpret_cast<NumberRecord *>(lParam);
        record->window = window;
        g_numberRecord = record;
        if (LPCSTR key = RecordKey())
            SetPropA(window, key, HANDLE::FromValue(1));
        CenterWindowOver(window, AppState().mainFrame);
        return 1;
    }
    case WM_DESTROY:
        if (LPCSTR key = RecordKey())
            RemovePropA(window, key);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0)
            break;
        if (LOWORD(wParam) == IDOK && g_numberRecord) {
            NumberRecord &r = *g_numberRecord;
            uint32_t value = 0;
            if (GetDlgItemInteger(window, IDC_NUMBER_EDIT, &value) && value != 0 &&
                (r.maximum == kNoMaximum || value <= r.maximum)) {
                r.result = value;
                EndDialog(window, 1);
                return 1;
            }
            DbErrorRecord error;
            if (r.maximum == kNoMaximum) {
                error.code = IDS_NUMBER_NO_MAXIMUM;
            } else {
                error.code = IDS_NUMBER_ABOVE_MAXIMUM;
                error.count = int32_t(r.maximum);
            }
            ReportDbError(&error);
            HWND edit = GetDlgItem(window, IDC_NUMBER_EDIT);
            SendMessageA(edit, EM_SETSEL, 0, -1);
            PostMessageA(window, WM_NEXTDLGCTL, WPARAM(edit.Value()), 1);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, 0);
            return 1;
        }
        break;
    default:
        break;
    }
    return ReturnFalseHook(window, message, wParam);
}

INT_PTR CALLBACK MacroListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static INT_PTR *selectValue = nullptr;
    HWND list = GetDlgItem(window, kMacroList);
    switch (message) {
    case WM_INITDIALOG: {
        selectValue = reinterpret_cast<INT_PTR *>(lParam);
        CenterWindowOver(window, AppState().mainFrame);
        int stop = kMacroTabStop;
        SendMessageA(list, LB_SETTABSTOPS, 1, LPARAM(&stop));
        SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | LBS_SORT);
        auto fill = Dialogs().hooks.fillMacroList;
        if (!fill || fill(list) == -1) {
            HandleEmergencyMessages(3);
            EndDialog(window, kNoMacro);
            return 1;
        }
        int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; selectValue && i < count; ++i)
            if (SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) == *selectValue)
                SendMessageA(list, LB_SETCURSEL, WPARAM(i), 0);
        EnableWindow(GetDlgItem(window, IDOK), SendMessageA(list, LB_GETCURSEL, 0, 0) >= 0);
        return 1;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
            LRESULT data = sel >= 0 ? SendMessageA(list, LB_GETITEMDATA, WPARAM(sel), 0) : kNoMacro;
            EndDialog(window, data < 0 ? kNoMacro : data);
            return 1;
        }
        case IDCANCEL:
            EndDialog(window, kNoMacro);
            return 1;
        case kHelpButtonId:
            PostMessageA(AppState().mainFrame, WM_COMMAND, IDM_HELP_COMMAND, 0);
            return 1;
        case kMacroList:
            if (HIWORD(wParam) == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(window, IDOK)))
                PostMessageA(window, WM_COMMAND, IDOK, LPARAM(GetDlgItem(window, IDOK).Value()));
            else if (HIWORD(wParam) == LBN_SELCHANGE)
                EnableWindow(GetDlgItem(window, IDOK), SendMessageA(list, LB_GETCURSEL, 0, 0) >= 0);
            return 1;
        default:
            break;
        }
        break;
    case kMsgHelpContextQuery:
        return kMacroListDialog;
    default:
        break;
    }
    return ReturnFalseHook(window, message, wParam);
}

} // namespace

INT_PTR ReturnFalseHook(HWND, UINT, WPARAM) { return 0; }

INT_PTR ForwardHelpRequest(HWND, UINT message, WPARAM wParam) {
    bool request = message == GetDialogHelperMessages().help || message == WM_HELP ||
                   (message == WM_COMMAND && LOWORD(wParam) == kHelpButtonId);
    if (!request)
        return 0;
    HWND frame = AppState().mainFrame;
    if (frame && IsWindow(frame))
        SendMessageA(frame, WM_COMMAND, IDM_HELP_COMMAND, LPARAM(GetDlgItem(frame, IDM_HELP_COMMAND).Value()));
    return 1;
}

void RunAttachedMacro() {
    // Without a macro list of the document there is nothing to choose from.
    if (!Dialogs().hooks.fillMacroList)
        return;
    INT_PTR select = kNoMacro;
    INT_PTR chosen = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kMacroListDialog),
                                            GetMessageParentWindow(), MacroListProc, LPARAM(&select));
    if (int16_t(chosen) != -1 && Dialogs().hooks.runMacro)
        Dialogs().hooks.runMacro(int(chosen));
}

bool GetDlgItemInteger(HWND dialog, int id, uint32_t *value) {
    char text[kMaxNumberDigits + 2] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    std::string s(text);
    size_t first = s.find_first_not_of(' ');
    size_t last = s.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    s = s.substr(first, last - first + 1);
    if (s.size() > size_t(kMaxNumberDigits))
        return false;
    uint64_t n = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        n = n * 10 + uint64_t(c - '0');
    }
    // Twelve digits reach past 32 bits: refused, never wrapped.
    if (n > 0xFFFFFFFFull)
        return false;
    *value = uint32_t(n);
    return true;
}

uint32_t RunFieldChoiceDialog(uint32_t maximum, uint16_t templateId) {
    if (maximum == 0)
        return 0;
    NumberRecord record{HWND(), maximum, 0};
    NumberRecord *outer = g_numberRecord;
    INT_PTR ended = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(templateId),
                                           GetMessageParentWindow(), NumberDialogProc, LPARAM(&record));
    g_numberRecord = outer;
    return ended > 0 ? record.result : 0;
}

int32_t LineWidthEntry(int index) { return index >= 0 && index < kLineWidthCount ? kWidthTable[index] : -1; }

void DrawLineWidthButton(void *, const DRAWITEMSTRUCT *item) {
    if (!item)
        return;
    HDC dc = item->hDC;
    const RECT &rc = item->rcItem;
    int saved = SaveDC(dc);
    bool entire = item->itemAction & ODA_DRAWENTIRE;
    bool disabled = item->itemState & ODS_DISABLED;
    if (entire) {
        HPEN dotted = disabled ? CreatePen(PS_DOT, 1, RGB(0, 0, 0)) : HPEN();
        SelectObject(dc, disabled ? HGDIOBJ(dotted) : GetStockObject(BLACK_PEN));
        Rectangle(dc, rc.left, rc.top, rc.right - 2, rc.bottom - 2);
        MoveToEx(dc, rc.right - 1, rc.top + 1, nullptr);
        LineTo(dc, rc.right - 1, rc.bottom - 2);
        LineTo(dc, rc.left + 1, rc.bottom - 2);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        if (dotted)
            DeleteObject(dotted);
        if (disabled) {
            RestoreDC(dc, saved);
            return;
        }
    }
    if (!entire && !(item->itemAction & ODA_FOCUS)) {
        RestoreDC(dc, saved);
        return;
    }
    bool marked = item->itemState & (ODS_SELECTED | ODS_FOCUS);
    COLORREF background = GetSysColor(marked ? COLOR_HIGHLIGHT : COLOR_MENU);
    COLORREF textColor = GetSysColor(marked ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    HBRUSH brush = CreateSolidBrush(background);
    SelectObject(dc, brush);
    PatBlt(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATCOPY);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);

    int index = -1;
    if (LPCSTR key = RecordKey())
        index = int(int32_t(GetPropA(item->hwndItem, key).Value()));
    int middle = (rc.left + rc.right) / 2;
    if (index >= 0 && index < kLineWidthCount) {
        std::string label = LoadTextString(IDS_LINE_WIDTH_FIRST + index);
        if (label.size() > size_t(kLabelRoom - 1))
            label.resize(kLabelRoom - 1);
        RECT right{middle, rc.top, rc.right, rc.bottom};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, textColor);
        DrawTextA(dc, label.c_str(), int(label.size()), &right, DT_VCENTER | DT_SINGLELINE);
    }
    // An index outside the table draws no sample.
    int32_t entry = LineWidthEntry(index);
    if (entry > 0) {
        auto scaleHook = Dialogs().hooks.currentViewScale;
        int32_t scale = scaleHook ? scaleHook() : kDefaultScale;
        HPEN pen = CreatePen(PS_SOLID, MulDiv(entry, scale, kWidthUnitsPerInch), textColor);
        SelectObject(dc, pen);
        IntersectClipRect(dc, rc.left, rc.top, middle, rc.bottom);
        int y = (rc.top + rc.bottom) / 2;
        MoveToEx(dc, rc.left, y, nullptr);
        LineTo(dc, middle - 1, y);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
    RestoreDC(dc, saved);
}
