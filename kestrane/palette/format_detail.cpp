// The format detail dialog.
#include "kestrane/palette/format_detail.h"

#include <map>
#include <string>

#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/format_controls.h"
#include "kestrane/palette/list_answers.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace format_detail {

using namespace format_controls;
constexpr int kHelp = 11;

constexpr int kCodeLimit = 49;
constexpr int kTextRoom = 256;
constexpr int kAmSuffixText = 800, kPmSuffixText = 801, kSuffix24Text = 802;
constexpr UINT kHelpCommand = 2007;
constexpr UINT kMsgHelpContext = 1997;
constexpr LRESULT kKindHelpBase = 1000; // + the kind radio: contexts 1101-1106

// What the dialog opened on, put back by Cancel.
struct Saved {
    bool initialised = false, centred = false;
    int kind = 0;         // the hidden dialog's kind radio
    bool time = false;    // a time format: the texts below, else the code
    bool clock24 = false; // the 24-hour clock was set
    std::string first, second, separator, code;
};

HWND Hidden() {
    PaletteState *s = PaletteStateBlock();
    return s && s->formatDialog && IsWindow(s->formatDialog) ? s->formatDialog : HWND();
}

// What each open detail dialog saved (one at a time in practice).
std::map<uint32_t, Saved> &SavedTable() {
    static std::map<uint32_t, Saved> table;
    return table;
}

Saved *SavedOf(HWND dialog) {
    auto found = SavedTable().find(dialog.Value());
    return found == SavedTable().end() ? nullptr : &found->second;
}

void Forget(HWND dialog) { SavedTable().erase(dialog.Value()); }

// The procedure each detail dialog had before FormatDetailSubclassProc was
// put on it; dropped when the window goes.
std::map<uint32_t, WNDPROC> &PreviousProcs() {
    static std::map<uint32_t, WNDPROC> procs;
    return procs;
}

// The help context of the format kind checked in the hidden dialog.
LRESULT KindHelpContext() { return kKindHelpBase + FirstCheckedControl(Hidden(), kKindFirst, kKindLast); }

std::string TextOf(HWND dialog, int id) {
    char text[kTextRoom] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Show(HWND dialog, int id, bool shown) {
    if (HWND w = GetDlgItem(dialog, id))
        ShowWindow(w, shown ? SW_SHOW : SW_HIDE);
}

std::string Label(int id, const char *fallback) {
    const std::string text = LoadTextString(id);
    return text.empty() ? fallback : text;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Command(HWND dialog, int id, int code = 0) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(dialog, id).Value()));
}

void CopySample(HWND dialog, HWND hidden) { SetDlgItemTextA(dialog, kSample, TextOf(hidden, kSample).c_str()); }

void CheckClock(HWND hidden, bool clock24) {
    CheckRadioButton(hidden, kClock24, kClock12, clock24 ? kClock24 : kClock12);
    Command(hidden, clock24 ? kClock24 : kClock12);
}

void CheckKind(HWND hidden, int kind) {
    if (kind < kKindFirst || kind > kKindLast)
        return;
    CheckRadioButton(hidden, kKindFirst, kKindLast, kind);
    Command(hidden, kind);
}

void Refresh() { RefreshPropertiesPalette(); }

// An edit's text copied into the same control of the hidden dialog, which
// then applies it.
void CopyEditToHidden(HWND dialog, HWND hidden, int id) {
    HWND edit = GetDlgItem(dialog, id);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    SetDlgItemTextA(hidden, id, TextOf(dialog, id).c_str());
    SendMessageA(edit, EM_SETSEL, start, LPARAM(end));
    Command(hidden, kApply);
    Command(hidden, id, EN_CHANGE);
    ApplyPaletteFormatToSelection(0);
    Refresh();
    CopySample(dialog, hidden);
}

void PutBack(HWND hidden, const Saved &saved) {
    CheckKind(hidden, saved.kind);
    if (saved.time) {
        CheckClock(hidden, saved.clock24);
        SetDlgItemTextA(hidden, kSuffixFirst, saved.first.c_str());
        if (!saved.clock24)
            SetDlgItemTextA(hidden, kSuffixSecond, saved.second.c_str());
        SetDlgItemTextA(hidden, kSeparator, saved.separator.c_str());
    } else if (!saved.code.empty()) {
        SetDlgItemTextA(hidden, kCode, saved.code.c_str());
    }
    Command(hidden, kApply);
}

void EndDetail(HWND dialog, INT_PTR result) {
    Forget(dialog);
    EndDialog(dialog, result);
}

void Centre(HWND dialog) {
    HWND palette = Bridge().paletteWindow;
    if (!palette || !IsWindow(palette))
        return;
    RECT p{}, d{};
    GetWindowRect(palette, &p);
    GetWindowRect(dialog, &d);
    const int width = d.right - d.left, height = d.bottom - d.top;
    const int x = MulDiv(p.left + p.right - width, 1, 2), y = MulDiv(p.top + p.bottom - height, 1, 2);
    SetWindowPos(dialog, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace format_detail

LRESULT CALLBACK FormatDetailSubclassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace format_detail;
    const auto found = PreviousProcs().find(dialog.Value());
    const WNDPROC previous = found == PreviousProcs().end() ? nullptr : found->second;
    if (message == WM_NCACTIVATE && wParam)
        BringWindowToTop(dialog);
    if (message == kMsgHelpContext)
        return KindHelpContext();
    if (message == WM_NCDESTROY)
        PreviousProcs().erase(dialog.Value());
    return previous ? CallWindowProcA(previous, dialog, message, wParam, lParam)
                    : DefWindowProcA(dialog, message, wParam, lParam);
}

int InitFormatDetailDialog(HWND dialog) {
    using namespace format_detail;
    if (!PreviousProcs().count(dialog.Value())) {
        const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(dialog, GWLP_WNDPROC));
        if (previous && previous != FormatDetailSubclassProc) {
            PreviousProcs()[dialog.Value()] = previous;
            SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FormatDetailSubclassProc));
        }
    }
    HWND hidden = Hidden();
    Saved *saved = &SavedTable()[dialog.Value()];
    if (!hidden)
        return 1;
    const bool time = Checked(hidden, kKindTime);
    if (!saved->initialised) {
        saved->initialised = true;
        saved->kind = FirstCheckedControl(hidden, kKindFirst, kKindLast);
        saved->time = time;
        if (time) {
            saved->clock24 = Checked(hidden, kClock24);
            saved->first = TextOf(hidden, kSuffixFirst);
            saved->second = TextOf(hidden, kSuffixSecond);
            saved->separator = TextOf(hidden, kSeparator).substr(0, 4);
        } else {
            saved->code = TextOf(hidden, kCode);
        }
    }
    if (time) {
        for (int id : {kCode, kCodeDescription, kCodeLabel, kDescriptionLabel, kSuffixSecond})
            Show(dialog, id, false);
        const bool clock24 = Checked(hidden, kClock24);
        CheckRadioButton(dialog, kClock24, kClock12, clock24 ? kClock24 : kClock12);
        for (int id : {kClock24, kClock12, kTimeLabel})
            Show(dialog, id, true);
        Show(dialog, kSeparator, true);
        SetDlgItemTextA(dialog, kSeparator, TextOf(hidden, kSeparator).c_str());
        Show(dialog, kSuffixFirst, true);
        SetDlgItemTextA(dialog, kSuffixFirst, TextOf(hidden, kSuffixFirst).c_str());
        Show(dialog, kSuffixFirstLabel, true);
        if (!clock24) {
            SetDlgItemTextA(dialog, kSuffixFirstLabel, Label(kAmSuffixText, "AM Suffix").c_str());
            Show(dialog, kSuffixSecond, true);
            SetDlgItemTextA(dialog, kSuffixSecond, TextOf(hidden, kSuffixSecond).c_str());
            Show(dialog, kSuffixSecondLabel, true);
            SetDlgItemTextA(dialog, kSuffixSecondLabel, Label(kPmSuffixText, "PM Suffix").c_str());
        } else {
            SetDlgItemTextA(dialog, kSuffixFirstLabel, Label(kSuffix24Text, "24H Suffix").c_str());
            Show(dialog, kSuffixSecond, false);
            Show(dialog, kSuffixSecondLabel, false);
        }
    } else {
        for (int id : {kClock24, kClock12, kSuffixSecondLabel, kSuffixFirstLabel, kSeparator, kTimeLabel, kSuffixFirst,
                       kSuffixSecond})
            Show(dialog, id, false);
        SetDlgItemTextA(dialog, kCode, TextOf(hidden, kCode).c_str());
        SetDlgItemTextA(dialog, kCodeDescription, TextOf(hidden, kCodeDescription).c_str());
    }
    CopySample(dialog, hidden);
    if (!saved->centred) {
        Centre(dialog);
        saved->centred = true;
    }
    SendDlgItemMessageA(dialog, kCode, EM_LIMITTEXT, kCodeLimit, 0);
    return 1;
}

int FormatDetailCommand(HWND dialog, int id, HWND, int code) {
    using namespace format_detail;
    HWND hidden = Hidden();
    Saved *saved = SavedOf(dialog);
    switch (id) {
    case IDOK:
        if (code != 0)
            return 0;
        if (hidden)
            ShowWindow(hidden, SW_HIDE);
        EndDetail(dialog, 1);
        return 1;
    case IDCANCEL:
        if (code != 0)
            return 0;
        if (hidden && saved && saved->initialised)
            PutBack(hidden, *saved);
        Refresh();
        EndDetail(dialog, 1);
        return 1;
    case kHelp: {
        HWND frame = AppState().mainFrame;
        PostMessageA(frame, WM_COMMAND, kHelpCommand, LPARAM(GetDlgItem(frame, int(kHelpCommand)).Value()));
        return 0;
    }
    case kClock24:
    case kClock12:
        if (code != 0 || !hidden)
            return 0;
        CheckClock(hidden, id == kClock24);
        Command(hidden, kApply);
        Refresh();
        InitFormatDetailDialog(dialog);
        return 0;
    case kSuffixFirst:
    case kSuffixSecond:
    case kSeparator:
        if (code == EN_CHANGE && hidden)
            CopyEditToHidden(dialog, hidden, id);
        return 0;
    case kCode:
        if (code == EN_CHANGE && hidden) {
            SetDlgItemTextA(hidden, kCode, TextOf(dialog, kCode).c_str());
            CopySample(dialog, hidden);
            Refresh();
        }
        return 0;
    default:
        return 0;
    }
}

INT_PTR CALLBACK FormatDetailDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitFormatDetailDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        FormatDetailCommand(dialog, LOWORD(wParam), HWND::FromValue(uint32_t(lParam)), HIWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        format_detail::Forget(dialog);
        return FALSE;
    case format_detail::kMsgHelpContext:
        SetWindowLongA(dialog, DWL_MSGRESULT, LONG(format_detail::KindHelpContext()));
        return TRUE;
    default:
        return FALSE;
    }
}

void RunFormatDetailDialog() {
    if (!format_detail::Hidden())
        return;
    DialogBoxParamA(HINSTANCE::FromValue(AppState().languageModule.Value()), MAKEINTRESOURCEA(kFormatDetailDialog),
                    AppState().mainFrame, FormatDetailDialogProc, 0);
}
