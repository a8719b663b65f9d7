// MessageBoxA: a modal dialog built from a template made here, with the
// message, an icon and the buttons the type asks for.
#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog_private.h"

using namespace kst::user;

namespace {

constexpr uint32_t kTextId = 0xFFFF;
constexpr uint32_t kIconId = 20;
const char kFace[] = "MS Sans Serif";
constexpr uint16_t kPoints = 8;

struct MsgBox {
    UINT type = 0;
    std::vector<int> buttons;
    int def = 0;
    HWND owner;
};

const char *Label(int id) {
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "&Abort";
    case IDRETRY:
        return "&Retry";
    case IDIGNORE:
        return "&Ignore";
    case IDYES:
        return "&Yes";
    case IDNO:
        return "&No";
    case IDHELP:
        return "Help";
    default:
        return "";
    }
}

std::vector<int> Buttons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

INT_PTR CALLBACK MsgBoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto *b = reinterpret_cast<MsgBox *>(lp);
        SetPropA(dlg, "KstMsgBoxType", HANDLE::FromValue(b->type | 0x80000000u));
        HWND def = GetDlgItem(dlg, b->def);
        if (def) {
            SendMessageA(dlg, DM_SETDEFID, static_cast<WPARAM>(b->def), 0);
            SetFocus(def);
        }
        return FALSE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        UINT type = GetPropA(dlg, "KstMsgBoxType").Value() & 0x7FFFFFFFu;
        if (id == IDHELP) {
            HELPINFO hi{};
            hi.cbSize = sizeof hi;
            hi.iContextType = HELPINFO_WINDOW;
            hi.iCtrlId = IDHELP;
            hi.hItemHandle = HANDLE::FromValue(dlg.Value());
            HWND owner = GetWindow(dlg, GW_OWNER);
            if (owner)
                SendMessageA(owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
            return TRUE;
        }
        if (id == IDCANCEL && !GetDlgItem(dlg, IDCANCEL)) {
            // Escape or the close box: a lone OK answers OK, others nothing.
            if ((type & MB_TYPEMASK) == MB_OK)
                EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (id >= IDOK && id <= IDNO && GetDlgItem(dlg, id))
            EndDialog(dlg, id);
        return TRUE;
    }
    case WM_NCDESTROY:
        RemovePropA(dlg, "KstMsgBoxType");
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MsgBox box;
    box.type = type;
    box.buttons = Buttons(type);
    if (type & MB_HELP)
        box.buttons.push_back(IDHELP);
    size_t def = (type & MB_DEFMASK) >> 8;
    box.def = box.buttons[std::min(def, box.buttons.size() - 1)];
    box.owner = owner;
    if (type & MB_ICONMASK)
        MessageBeep(type & MB_ICONMASK);

    // Sizes in pixels first, from the dialog font; the template takes them
    // in dialog units.
    int pt_height = -MulDiv(kPoints, 96, 72);
    HFONT font = CreateFontA(pt_height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kFace);
    int bx, by;
    FontBaseUnits(font, &bx, &by);
    HDC dc = GetDC(HWND());
    HGDIOBJ old = SelectObject(dc, font);
    std::string message = text ? text : "";
    RECT tr{0, 0, 400, 0};
    DrawTextA(dc, message.c_str(), static_cast<int>(message.size()), &tr,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    DeleteObject(font);
    auto dux = [bx](int px) { return static_cast<int16_t>((px * 4 + bx - 1) / bx); };
    auto duy = [by](int px) { return static_cast<int16_t>((px * 8 + by - 1) / by); };

    const int margin = 12, icon = (type & MB_ICONMASK) ? 32 : 0, gap = icon ? 12 : 0;
    const int bw = 75, bh = 23, bgap = 6;
    int text_w = std::max<int>(tr.right - tr.left, 1), text_h = std::max<int>(tr.bottom - tr.top, by);
    int buttons_w = static_cast<int>(box.buttons.size()) * bw + (static_cast<int>(box.buttons.size()) - 1) * bgap;
    int content_w = std::max(icon + gap + text_w, buttons_w);
    int width = content_w + 2 * margin;
    int top_h = std::max(icon, text_h);
    int height = margin + top_h + margin + bh + margin;

    DlgTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
    if (type & (MB_SYSTEMMODAL | MB_TOPMOST))
        t.ex_style |= WS_EX_TOPMOST;
    t.cx = dux(width);
    t.cy = duy(height);
    t.title = caption ? caption : "Error";
    t.has_font = true;
    t.point_size = kPoints;
    t.face = kFace;
    if (icon) {
        DlgItem it;
        it.style = WS_CHILD | WS_VISIBLE | SS_ICON;
        it.id = kIconId;
        it.x = dux(margin);
        it.y = duy(margin);
        it.cx = dux(32);
        it.cy = duy(32);
        it.cls.is_name = false;
        it.cls.ordinal = 0x82;
        UINT which = type & MB_ICONMASK;
        it.title.is_name = false;
        it.title.ordinal = which == MB_ICONHAND          ? 32513
                           : which == MB_ICONQUESTION    ? 32514
                           : which == MB_ICONEXCLAMATION ? 32515
                                                         : 32516;
        t.items.push_back(it);
    }
    DlgItem msg;
    msg.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | WS_GROUP;
    msg.id = kTextId;
    msg.x = dux(margin + icon + gap);
    msg.y = duy(margin + (top_h - text_h) / 2);
    msg.cx = static_cast<int16_t>(dux(text_w) + 1);
    msg.cy = duy(text_h);
    msg.cls.is_name = false;
    msg.cls.ordinal = 0x82;
    msg.title.name = message;
    t.items.push_back(msg);
    int x = (width - buttons_w) / 2;
    for (int id : box.buttons) {
        DlgItem b;
        b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == box.def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (id == box.buttons.front())
            b.style |= WS_GROUP;
        b.id = static_cast<uint32_t>(id);
        b.x = dux(x);
        b.y = duy(margin + top_h + margin);
        b.cx = dux(bw);
        b.cy = duy(bh);
        b.cls.is_name = false;
        b.cls.ordinal = 0x80;
        b.title.name = Label(id);
        t.items.push_back(b);
        x += bw + bgap;
    }
    HWND dlg = CreateDialogFromTemplate(HINSTANCE(), t, owner, MsgBoxProc, reinterpret_cast<LPARAM>(&box), true);
    if (!dlg)
        return 0;
    INT_PTR r = RunModalDialog(dlg);
    return r > 0 ? static_cast<int>(r) : 0;
}
