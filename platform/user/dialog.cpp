// The dialog manager: creating dialogs from templates, the modal loop, and
// the default dialog procedure.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/base/error.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/res/resource.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog_private.h"
#include "platform/user/user_hooks.h"

namespace kst::user {
namespace {

struct DialogTable {
    std::mutex mu;
    std::unordered_map<uint32_t, std::shared_ptr<DialogInfo>> map;
};

DialogTable &Table() {
    static DialogTable *t = new DialogTable();
    return *t;
}

// The record of a dialog being created, for the first messages its window
// gets before CreateWindowExA has returned its handle.
thread_local std::shared_ptr<DialogInfo> t_pending;

std::shared_ptr<DialogInfo> Adopt(HWND dlg) {
    if (auto info = FindDialog(dlg))
        return info;
    if (!t_pending)
        return nullptr;
    std::shared_ptr<DialogInfo> info = std::move(t_pending);
    std::lock_guard<std::mutex> lock(Table().mu);
    Table().map[dlg.Value()] = info;
    return info;
}

void Forget(HWND dlg) {
    std::shared_ptr<DialogInfo> info;
    {
        std::lock_guard<std::mutex> lock(Table().mu);
        auto it = Table().map.find(dlg.Value());
        if (it == Table().map.end())
            return;
        info = it->second;
        Table().map.erase(it);
    }
    if (info->own_font && info->font)
        DeleteObject(info->font);
}

void RegisterDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = DefDlgProcA;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
        wc.lpszClassName = "#32770";
        KstUserRegisterSystemClass(&wc);
    });
}

// Messages whose answer is the dialog procedure's return value itself
// rather than DWL_MSGRESULT.
bool AnswersDirectly(UINT msg) {
    return msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_INITDIALOG ||
           msg == WM_QUERYDRAGICON || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

void SaveFocus(HWND dlg, DialogInfo &info) {
    HWND f = GetFocus();
    if (f && IsChild(dlg, f))
        info.focus = f;
}

void RestoreFocus(HWND dlg, DialogInfo &info) {
    HWND f = info.focus;
    if (!f || !IsWindow(f) || !IsChild(dlg, f))
        f = GetNextDlgTabItem(dlg, HWND(), FALSE);
    if (f)
        DialogSetFocus(dlg, f);
    else
        SetFocus(dlg);
}

HWND ButtonWithId(HWND dlg, UINT id) {
    HWND b = GetDlgItem(dlg, static_cast<int>(id));
    if (!b)
        return b;
    LRESULT code = SendMessageA(b, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? b : HWND();
}

// Makes button b look default (or not), as the focus and DM_SETDEFID move.
void SetButtonDefault(HWND b, bool on) {
    if (!b)
        return;
    LRESULT code = SendMessageA(b, WM_GETDLGCODE, 0, 0);
    if (on && (code & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    else if (!on && (code & DLGC_DEFPUSHBUTTON))
        SendMessageA(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

LRESULT DefaultDialog(HWND dlg, UINT msg, WPARAM wp, LPARAM lp, DialogInfo &info) {
    switch (msg) {
    case WM_ERASEBKGND: {
        HDC dc = HDC::FromValue(static_cast<uint32_t>(wp));
        HBRUSH br = HBRUSH::FromValue(
            static_cast<uint32_t>(SendMessageA(dlg, WM_CTLCOLORDLG, wp, static_cast<LPARAM>(dlg.Value()))));
        if (!br)
            br = GetSysColorBrush(COLOR_BTNFACE);
        RECT rc;
        GetClientRect(dlg, &rc);
        FillRect(dc, &rc, br);
        return 1;
    }
    case WM_SHOWWINDOW:
        if (!wp)
            SaveFocus(dlg, info);
        return DefWindowProcA(dlg, msg, wp, lp);
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE)
            SaveFocus(dlg, info);
        else
            RestoreFocus(dlg, info);
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(dlg, info);
        return 0;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            MessageBeep(0);
        else
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel.Value()));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND to;
        if (LOWORD(lp))
            to = HWND::FromValue(static_cast<uint32_t>(wp));
        else
            to = GetNextDlgTabItem(dlg, GetFocus(), wp != 0);
        if (to && IsChild(dlg, to))
            DialogSetFocus(dlg, to);
        return 0;
    }
    case DM_GETDEFID:
        return info.def_id ? MAKELRESULT(info.def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID: {
        SetButtonDefault(ButtonWithId(dlg, info.def_id), false);
        info.def_id = static_cast<UINT>(wp);
        SetButtonDefault(ButtonWithId(dlg, info.def_id), true);
        return TRUE;
    }
    case DM_REPOSITION: {
        // A top-level dialog is moved back onto the screen where it can be.
        if (GetWindowLongA(dlg, GWL_STYLE) & WS_CHILD)
            return 0;
        RECT wr, area{};
        GetWindowRect(dlg, &wr);
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        int w = wr.right - wr.left, h = wr.bottom - wr.top;
        int x = std::max<int>(area.left, std::min<int>(wr.left, area.right - w));
        int y = std::max<int>(area.top, std::min<int>(wr.top, area.bottom - h));
        if (x != wr.left || y != wr.top)
            SetWindowPos(dlg, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_GETFONT:
        return static_cast<LRESULT>(info.font.Value());
    case WM_SETFONT:
        info.font = HFONT::FromValue(static_cast<uint32_t>(wp));
        return 0;
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProcA(dlg, msg, wp, lp);
        Forget(dlg);
        return r;
    }
    default:
        return DefWindowProcA(dlg, msg, wp, lp);
    }
}

std::string ItemClass(const DlgNameOrOrdinal &cls) {
    if (!cls.is_name) {
        const char *n = DialogClassName(cls.ordinal);
        return n ? n : "#" + std::to_string(cls.ordinal);
    }
    return cls.name;
}

std::string ItemTitle(const DlgNameOrOrdinal &title) {
    if (!title.is_name)
        return "#" + std::to_string(title.ordinal);
    return title.name;
}

} // namespace

std::shared_ptr<DialogInfo> FindDialog(HWND dlg) {
    std::lock_guard<std::mutex> lock(Table().mu);
    auto it = Table().map.find(dlg.Value());
    return it == Table().map.end() ? nullptr : it->second;
}

void FontBaseUnits(HFONT font, int *x, int *y) {
    HDC dc = GetDC(HWND());
    HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE sz{};
    GetTextExtentPoint32A(dc, kLetters, 52, &sz);
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    *x = (sz.cx / 26 + 1) / 2;
    *y = tm.tmHeight;
    if (*x <= 0)
        *x = 1;
    if (*y <= 0)
        *y = 1;
}

void DialogSetFocus(HWND dlg, HWND ctl) {
    auto info = FindDialog(dlg);
    LRESULT code = SendMessageA(ctl, WM_GETDLGCODE, 0, 0);
    if (info) {
        // The default push button follows the focus: a focused push button
        // is the default, and the dialog's default id is again when the focus
        // leaves the buttons.
        HWND old = GetFocus();
        LRESULT old_code = old && IsChild(dlg, old) ? SendMessageA(old, WM_GETDLGCODE, 0, 0) : 0;
        HWND def = ButtonWithId(dlg, info->def_id);
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            if (old_code & DLGC_DEFPUSHBUTTON && old != ctl)
                SetButtonDefault(old, false);
            else if (def != ctl)
                SetButtonDefault(def, false);
            SetButtonDefault(ctl, true);
        } else {
            if ((old_code & DLGC_DEFPUSHBUTTON) && old != def)
                SetButtonDefault(old, false);
            SetButtonDefault(def, true);
        }
        info->focus = ctl;
    }
    SetFocus(ctl);
    if (code & DLGC_HASSETSEL)
        SendMessageA(ctl, EM_SETSEL, 0, -1);
}

HWND CreateDialogFromTemplate(HINSTANCE inst, const DlgTemplate &t, HWND owner, DLGPROC proc, LPARAM param,
                              bool modal) {
    RegisterDialogClass();
    auto info = std::make_shared<DialogInfo>();
    info->proc = proc;
    info->modal = modal;
    if (t.has_font) {
        HDC dc = GetDC(HWND());
        int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(HWND(), dc);
        int height = -MulDiv(t.point_size ? t.point_size : 8, dpi > 0 ? dpi : 96, 72);
        info->font = CreateFontA(height, 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, 0, 0, t.charset, 0, 0, 0,
                                 0, t.face.c_str());
        info->own_font = bool(info->font);
    }
    FontBaseUnits(info->font, &info->base_x, &info->base_y);

    DWORD style = t.style;
    bool child = (style & WS_CHILD) != 0;
    if (!child && owner)
        for (HWND up = owner; up; up = GetParent(up)) // the owner is a top-level window
            if (!(GetWindowLongA(up, GWL_STYLE) & WS_CHILD)) {
                owner = up;
                break;
            }
    RECT rc{0, 0, MulDiv(t.cx, info->base_x, 4), MulDiv(t.cy, info->base_y, 8)};
    HMENU menu;
    if (!t.menu.empty() && !child) {
        menu =
            t.menu.is_name ? LoadMenuA(inst, t.menu.name.c_str()) : LoadMenuA(inst, MAKEINTRESOURCEA(t.menu.ordinal));
    }
    AdjustWindowRectEx(&rc, style, bool(menu), t.ex_style);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    POINT pos{MulDiv(t.x, info->base_x, 4), MulDiv(t.y, info->base_y, 8)};
    if (style & (DS_CENTER | DS_CENTERMOUSE)) {
        RECT area{};
        if (owner && !child)
            GetWindowRect(owner, &area);
        else
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        if (style & DS_CENTERMOUSE) {
            POINT m;
            GetCursorPos(&m);
            pos = POINT{m.x - w / 2, m.y - h / 2};
        } else {
            pos = POINT{area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2};
        }
    } else if (!child) {
        if (owner && !(style & DS_ABSALIGN))
            ClientToScreen(owner, &pos);
        pos.x += rc.left;
        pos.y += rc.top;
    }
    if (!child) {
        // Kept on the screen where it can be.
        RECT area{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        if (pos.x + w > area.right)
            pos.x = area.right - w;
        if (pos.y + h > area.bottom)
            pos.y = area.bottom - h;
        if (pos.x < area.left)
            pos.x = area.left;
        if (pos.y < area.top)
            pos.y = area.top;
    }

    std::string cls = t.cls.empty() ? std::string("#32770") : ItemClass(t.cls);
    DWORD ex = t.ex_style;
    if (style & DS_MODALFRAME)
        ex |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL)
        ex |= WS_EX_CONTROLPARENT;
    t_pending = info;
    HWND dlg = CreateWindowExA(ex, cls.c_str(), t.title.c_str(), style & ~WS_VISIBLE, pos.x, pos.y, w, h, owner,
                               child ? HMENU() : menu, inst, reinterpret_cast<LPVOID>(param));
    t_pending.reset();
    if (!dlg) {
        if (info->own_font)
            DeleteObject(info->font);
        return dlg;
    }
    Adopt(dlg);
    if (t.help_id)
        SetWindowContextHelpId(dlg, t.help_id);
    if (info->font)
        SendMessageA(dlg, WM_SETFONT, static_cast<WPARAM>(info->font.Value()), FALSE);
    // The dialog's procedure may have changed the font it answers.
    HFONT font = info->font;

    HWND prev;
    for (const DlgItem &it : t.items) {
        std::string icls = ItemClass(it.cls), title = ItemTitle(it.title);
        RECT r{it.x, it.y, it.x + it.cx, it.y + it.cy};
        r.left = MulDiv(r.left, info->base_x, 4);
        r.right = MulDiv(r.right, info->base_x, 4);
        r.top = MulDiv(r.top, info->base_y, 8);
        r.bottom = MulDiv(r.bottom, info->base_y, 8);
        HWND c = CreateWindowExA(it.ex_style | WS_EX_NOPARENTNOTIFY, icls.c_str(), title.c_str(), it.style, r.left,
                                 r.top, r.right - r.left, r.bottom - r.top, dlg, HMENU::FromValue(it.id & 0xFFFF), inst,
                                 it.data.empty() ? nullptr : const_cast<uint8_t *>(it.data.data()));
        if (!c) {
            if (t.style & DS_NOFAILCREATE)
                continue;
            DestroyWindow(dlg);
            return HWND();
        }
        if (it.help_id)
            SetWindowContextHelpId(c, it.help_id);
        // The tab order is the template's: each control below the one before.
        SetWindowPos(c, prev ? prev : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        prev = c;
        if (font)
            SendMessageA(c, WM_SETFONT, static_cast<WPARAM>(font.Value()), FALSE);
        if ((it.style & WS_CHILD) && it.cls.ordinal == 0x80 && !it.cls.is_name &&
            (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            info->def_id = it.id & 0xFFFF;
    }

    HWND first = GetNextDlgTabItem(dlg, HWND(), FALSE);
    info->focus = first;
    LRESULT r = SendMessageA(dlg, WM_INITDIALOG, static_cast<WPARAM>(first.Value()), param);
    if (!IsWindow(dlg))
        return HWND();
    if (r) {
        // TRUE: the dialog manager gives the focus to the control named in
        // wParam; FALSE: the procedure has set it itself.
        HWND f = GetNextDlgTabItem(dlg, HWND(), FALSE);
        if (f)
            DialogSetFocus(dlg, f);
    } else if (HWND f = GetFocus(); f && IsChild(dlg, f)) {
        info->focus = f;
    }
    if ((style & WS_VISIBLE) && !info->ended && !modal) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
    }
    return dlg;
}

INT_PTR RunModalDialog(HWND dlg) {
    auto info = FindDialog(dlg);
    if (!info)
        return -1;
    HWND owner = GetWindow(dlg, GW_OWNER);
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        info->owner = owner;
        info->owner_disabled = true;
    }
    if (!info->ended) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
    }
    bool idle_messages = !(GetWindowLongA(dlg, GWL_STYLE) & DS_NOIDLEMSG);
    MSG m;
    while (!info->ended && IsWindow(dlg)) {
        if (idle_messages && owner && !PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE))
            SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(dlg.Value()));
        BOOL got = GetMessageA(&m, HWND(), 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (got == -1)
            break;
        if (!CallMsgFilterA(&m, MSGF_DIALOGBOX) && !IsDialogMessageA(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    if (info->owner_disabled) {
        info->owner_disabled = false;
        EnableWindow(info->owner, TRUE);
    }
    INT_PTR result = info->result;
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    if (owner && IsWindow(owner) && !GetActiveWindow())
        SetActiveWindow(owner);
    return result;
}

} // namespace kst::user

using namespace kst::user;

namespace {

// The template of a dialog resource: found, loaded and read. Null when any
// step fails (the last error says why).
bool LoadTemplate(HINSTANCE inst, LPCSTR name, DlgTemplate *t) {
    HRSRC rs = FindResourceA(inst, name, RT_DIALOG);
    if (!rs) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    HGLOBAL g = LoadResource(inst, rs);
    const void *p = g ? LockResource(g) : nullptr;
    DWORD size = SizeofResource(inst, rs);
    if (!p || ReadDialogTemplate(static_cast<const uint8_t *>(p), size, t) != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

// A template in memory carries no size; it is read up to what its own
// counts and strings say, never more than this.
constexpr size_t kMaxMemoryTemplate = 1u << 20;

bool ReadMemoryTemplate(LPCDLGTEMPLATEA p, DlgTemplate *t) {
    if (!p || ReadDialogTemplate(reinterpret_cast<const uint8_t *>(p), kMaxMemoryTemplate, t) != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

} // namespace

INT_PTR DialogBoxParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    DlgTemplate t;
    if (!LoadTemplate(inst, name, &t))
        return -1;
    HWND dlg = CreateDialogFromTemplate(inst, t, parent, proc, param, true);
    return dlg ? RunModalDialog(dlg) : -1;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATEA tpl, HWND parent, DLGPROC proc, LPARAM param) {
    DlgTemplate t;
    if (!ReadMemoryTemplate(tpl, &t))
        return -1;
    HWND dlg = CreateDialogFromTemplate(inst, t, parent, proc, param, true);
    return dlg ? RunModalDialog(dlg) : -1;
}

HWND CreateDialogParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    DlgTemplate t;
    if (!LoadTemplate(inst, name, &t))
        return HWND();
    return CreateDialogFromTemplate(inst, t, parent, proc, param, false);
}

HWND CreateDialogIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATEA tpl, HWND parent, DLGPROC proc, LPARAM param) {
    DlgTemplate t;
    if (!ReadMemoryTemplate(tpl, &t))
        return HWND();
    return CreateDialogFromTemplate(inst, t, parent, proc, param, false);
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
    auto info = FindDialog(dlg);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    info->ended = true;
    info->result = result;
    // The owner comes back before the dialog goes, so that it is the one
    // activated.
    if (info->owner_disabled) {
        info->owner_disabled = false;
        EnableWindow(info->owner, TRUE);
    }
    ShowWindow(dlg, SW_HIDE);
    if (info->modal)
        PostMessageA(dlg, WM_NULL, 0, 0); // wakes the loop
    return TRUE;
}

LRESULT DefDlgProcA(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto info = Adopt(dlg);
    if (!info)
        return DefWindowProcA(dlg, msg, wp, lp);
    if (info->proc) {
        SetWindowLongA(dlg, DWL_MSGRESULT, 0);
        INT_PTR r = info->proc(dlg, msg, wp, lp);
        if (r || !IsWindow(dlg))
            return AnswersDirectly(msg) ? r : (IsWindow(dlg) ? GetWindowLongA(dlg, DWL_MSGRESULT) : 0);
    }
    return DefaultDialog(dlg, msg, wp, lp, *info);
}

LONG GetDialogBaseUnits(void) {
    static int x = 0, y = 0;
    static std::once_flag once;
    std::call_once(once, [] { FontBaseUnits(HFONT(), &x, &y); });
    return MAKELONG(x, y);
}

BOOL MapDialogRect(HWND dlg, LPRECT rc) {
    auto info = FindDialog(dlg);
    if (!info || !rc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    rc->left = MulDiv(rc->left, info->base_x, 4);
    rc->right = MulDiv(rc->right, info->base_x, 4);
    rc->top = MulDiv(rc->top, info->base_y, 8);
    rc->bottom = MulDiv(rc->bottom, info->base_y, 8);
    return TRUE;
}
