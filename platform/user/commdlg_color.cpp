// ChooseColorA: a colour from the basic colours, the caller's sixteen
// custom colours, or typed as red, green and blue.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/commdlg_private.h"
#include "platform/user/controls/controls.h"

using namespace kst::user;
using namespace kst::user::cd;

namespace {

// Control ids of the colour swatches (owner-drawn buttons) and the rest.
constexpr int kBasic = 0x2D0;  // 16 basic colours
constexpr int kCustom = 0x2E0; // 16 custom colours
constexpr int kSample = 709;
constexpr int kAdd = 712;

const COLORREF kBasicColours[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
                                    RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

struct ColorDlg {
    LPCHOOSECOLORA cc = nullptr;
    int next_custom = 0;
    UINT msg_ok = 0, msg_help = 0;
};
thread_local ColorDlg *g_current = nullptr;

UINT_PTR CallHook(ColorDlg &c, HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if ((c.cc->Flags & CC_ENABLEHOOK) && c.cc->lpfnHook)
        return c.cc->lpfnHook(dlg, msg, wp, lp);
    return 0;
}

void Show(HWND dlg, COLORREF rgb) {
    SetDlgItemInt(dlg, COLOR_RED, GetRValue(rgb), FALSE);
    SetDlgItemInt(dlg, COLOR_GREEN, GetGValue(rgb), FALSE);
    SetDlgItemInt(dlg, COLOR_BLUE, GetBValue(rgb), FALSE);
    InvalidateRect(GetDlgItem(dlg, kSample), nullptr, TRUE);
}

// The colour in the three fields; false when one is no number 0..255 (that
// field gets the focus when point_out is set).
bool Typed(HWND dlg, COLORREF *out, bool point_out = true) {
    UINT v[3];
    const int ids[3] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
    for (int i = 0; i < 3; ++i) {
        BOOL ok = FALSE;
        v[i] = GetDlgItemInt(dlg, ids[i], &ok, FALSE);
        if (!ok || v[i] > 255) {
            if (!point_out)
                return false;
            SetFocus(GetDlgItem(dlg, ids[i]));
            SendDlgItemMessageA(dlg, ids[i], EM_SETSEL, 0, -1);
            return false;
        }
    }
    *out = RGB(v[0], v[1], v[2]);
    return true;
}

INT_PTR CALLBACK ColorProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    ColorDlg *cp = g_current;
    if (!cp)
        return FALSE;
    ColorDlg &c = *cp;
    CHOOSECOLORA &cc = *c.cc;
    if (msg == WM_INITDIALOG) {
        Show(dlg, (cc.Flags & CC_RGBINIT) ? cc.rgbResult : RGB(0, 0, 0));
        if (!(cc.Flags & CC_SHOWHELP))
            if (HWND h = GetDlgItem(dlg, psh15))
                ShowWindow(h, SW_HIDE);
        if (UINT_PTR r = CallHook(c, dlg, msg, wp, reinterpret_cast<LPARAM>(c.cc)))
            return static_cast<INT_PTR>(r);
        return (cc.Flags & CC_ENABLEHOOK) ? FALSE : TRUE;
    }
    if (UINT_PTR r = CallHook(c, dlg, msg, wp, lp))
        return static_cast<INT_PTR>(r);
    if (msg == WM_DRAWITEM) {
        auto *di = reinterpret_cast<DRAWITEMSTRUCT *>(lp);
        int id = static_cast<int>(di->CtlID);
        COLORREF rgb = RGB(255, 255, 255);
        if (id >= kBasic && id < kBasic + 16)
            rgb = kBasicColours[id - kBasic];
        else if (id >= kCustom && id < kCustom + 16)
            rgb = cc.lpCustColors[id - kCustom];
        else if (id == kSample && !Typed(dlg, &rgb, false))
            rgb = RGB(255, 255, 255);
        RECT r = di->rcItem;
        FrameRect(di->hDC, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
        HBRUSH br = CreateSolidBrush(rgb);
        FillRect(di->hDC, &r, br);
        DeleteObject(br);
        if (di->itemState & ODS_FOCUS) {
            InflateRect(&r, 1, 1);
            DrawFocusRect(di->hDC, &r);
        }
        SetWindowLongA(dlg, DWL_MSGRESULT, TRUE);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wp);
    if (id >= kBasic && id < kBasic + 16) {
        Show(dlg, kBasicColours[id - kBasic]);
        return TRUE;
    }
    if (id >= kCustom && id < kCustom + 16) {
        Show(dlg, cc.lpCustColors[id - kCustom]);
        return TRUE;
    }
    switch (id) {
    case COLOR_RED:
    case COLOR_GREEN:
    case COLOR_BLUE:
        if (HIWORD(wp) == EN_CHANGE)
            InvalidateRect(GetDlgItem(dlg, kSample), nullptr, TRUE);
        return TRUE;
    case kAdd: {
        COLORREF rgb;
        if (Typed(dlg, &rgb)) {
            cc.lpCustColors[c.next_custom] = rgb;
            InvalidateRect(GetDlgItem(dlg, kCustom + c.next_custom), nullptr, TRUE);
            c.next_custom = (c.next_custom + 1) % 16;
        }
        return TRUE;
    }
    case IDOK: {
        COLORREF rgb;
        if (!Typed(dlg, &rgb)) {
            MessageBeep(0);
            return TRUE;
        }
        COLORREF before = cc.rgbResult;
        cc.rgbResult = rgb;
        // The hook may refuse the colour: the dialog stays.
        if (CallHook(c, dlg, c.msg_ok, 0, reinterpret_cast<LPARAM>(c.cc))) {
            cc.rgbResult = before;
            return TRUE;
        }
        EndDialog(dlg, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case psh15:
        if (cc.hwndOwner)
            SendMessageA(cc.hwndOwner, c.msg_help, static_cast<WPARAM>(dlg.Value()), reinterpret_cast<LPARAM>(c.cc));
        return TRUE;
    default:
        return FALSE;
    }
}

DlgTemplate ColorTemplate() {
    DlgTemplate t = Frame("Color", 210, 120);
    auto add = [&t](DlgItem it) { t.items.push_back(std::move(it)); };
    add(Item(0x82, "&Basic colors:", 0xFFFF, 6, 4, 100, 9, SS_LEFT));
    for (int i = 0; i < 16; ++i)
        add(Item(0x80, "", static_cast<uint32_t>(kBasic + i), 6 + (i % 8) * 14, 14 + (i / 8) * 12, 12, 10,
                 BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0)));
    add(Item(0x82, "&Custom colors:", 0xFFFF, 6, 42, 100, 9, SS_LEFT | WS_GROUP));
    for (int i = 0; i < 16; ++i)
        add(Item(0x80, "", static_cast<uint32_t>(kCustom + i), 6 + (i % 8) * 14, 52 + (i / 8) * 12, 12, 10,
                 BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0)));
    add(Item(0x80, "", static_cast<uint32_t>(kSample), 124, 14, 40, 24, BS_OWNERDRAW | WS_GROUP));
    add(Item(0x82, "&Red:", 0xFFFF, 124, 44, 24, 9, SS_RIGHT));
    add(Item(0x81, "", COLOR_RED, 150, 42, 22, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP));
    add(Item(0x82, "&Green:", 0xFFFF, 124, 58, 24, 9, SS_RIGHT));
    add(Item(0x81, "", COLOR_GREEN, 150, 56, 22, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP));
    add(Item(0x82, "Bl&ue:", 0xFFFF, 124, 72, 24, 9, SS_RIGHT));
    add(Item(0x81, "", COLOR_BLUE, 150, 70, 22, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP));
    add(Item(0x80, "&Add to Custom Colors", static_cast<uint32_t>(kAdd), 6, 80, 110, 14, WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "OK", IDOK, 6, 100, 44, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "Cancel", IDCANCEL, 54, 100, 44, 14, WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "&Help", psh15, 102, 100, 44, 14, WS_GROUP | WS_TABSTOP));
    return t;
}

} // namespace

BOOL ChooseColorA(LPCHOOSECOLORA cc) {
    SetError(0);
    if (!cc || !SizeOk(cc->lStructSize, sizeof(CHOOSECOLORA), CHOOSECOLOR_SIZE_32))
        return FALSE;
    if (!cc->lpCustColors) {
        SetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if ((cc->Flags & CC_ENABLEHOOK) && !cc->lpfnHook) {
        SetError(CDERR_NOHOOK);
        return FALSE;
    }
    ColorDlg c;
    c.cc = cc;
    c.msg_ok = RegisterWindowMessageA(COLOROKSTRINGA);
    c.msg_help = RegisterWindowMessageA(HELPMSGSTRINGA);
    DlgTemplate t;
    bool custom = (cc->Flags & (CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE)) != 0;
    // The template's module comes in hInstance (a window handle's slot, as
    // the record has it).
    HINSTANCE inst = HINSTANCE::FromValue(cc->hInstance.Value());
    if (custom) {
        if (!CallerTemplate(inst, cc->lpTemplateName, (cc->Flags & CC_ENABLETEMPLATEHANDLE) != 0, &t))
            return FALSE;
    } else {
        t = ColorTemplate();
    }
    ColorDlg *outer = g_current;
    g_current = &c;
    HWND dlg = CreateDialogFromTemplate(custom ? inst : HINSTANCE(), t, cc->hwndOwner, ColorProc, 0, true);
    INT_PTR r = dlg ? RunModalDialog(dlg) : -1;
    g_current = outer;
    if (!dlg) {
        SetError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    return r == IDOK;
}
