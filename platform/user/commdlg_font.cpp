// ChooseFontA: face, style and size (and with CF_EFFECTS underline,
// strike-out and colour) chosen into the caller's LOGFONT.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include <utility>

#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/user/commdlg_private.h"
#include "platform/user/controls/controls.h"

using namespace kst::user;
using namespace kst::user::cd;

namespace {

const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
const char *const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
const struct {
    const char *name;
    COLORREF rgb;
} kColours[] = {{"Black", RGB(0, 0, 0)},      {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
                {"Olive", RGB(128, 128, 0)},  {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
                {"Teal", RGB(0, 128, 128)},   {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
                {"Red", RGB(255, 0, 0)},      {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
                {"Blue", RGB(0, 0, 255)},     {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
                {"White", RGB(255, 255, 255)}};

struct FontDlg {
    LPCHOOSEFONTA cf = nullptr;
    std::vector<std::string> faces;
    int dpi = 96;
    UINT msg_help = 0;
};
thread_local FontDlg *g_current = nullptr;

int CALLBACK CollectFace(const LOGFONTA *lf, const TEXTMETRICA *, DWORD, LPARAM data) {
    auto *faces = reinterpret_cast<std::set<std::string> *>(data);
    if (lf->lfFaceName[0] && faces->size() < 4096)
        faces->insert(lf->lfFaceName);
    return 1;
}

UINT_PTR CallHook(FontDlg &f, HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if ((f.cf->Flags & CF_ENABLEHOOK) && f.cf->lpfnHook)
        return f.cf->lpfnHook(dlg, msg, wp, lp);
    return 0;
}

// The faces the context offers (the screen's without one), sorted, once each.
std::vector<std::string> CollectFaces(HDC source) {
    HDC dc = source ? source : GetDC(HWND());
    std::set<std::string> faces;
    EnumFontFamiliesA(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&faces));
    if (!source)
        ReleaseDC(HWND(), dc);
    return {faces.begin(), faces.end()};
}

int ScreenDpi() {
    HDC dc = GetDC(HWND());
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(HWND(), dc);
    return dpi > 0 ? dpi : 96;
}

// The size list: the standard sizes inside the limits; the text typed stays.
void FillSizes(HWND dlg, const CHOOSEFONTA &cf) {
    HWND sizes = GetDlgItem(dlg, cmb3);
    if (!sizes)
        return;
    char kept[16] = {};
    GetWindowTextA(sizes, kept, sizeof kept);
    SendMessageA(sizes, CB_RESETCONTENT, 0, 0);
    for (int size : kSizes) {
        if ((cf.Flags & CF_LIMITSIZE) && (size < cf.nSizeMin || size > cf.nSizeMax))
            continue;
        char buf[8];
        wsprintfA(buf, "%d", size);
        SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buf));
    }
    SetWindowTextA(sizes, kept);
}

void Init(HWND dlg, const CHOOSEFONTA &cf, const std::vector<std::string> &faces, int dpi) {
    for (const std::string &s : faces)
        SendDlgItemMessageA(dlg, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    // A caller's template may bring its own names of the styles.
    if (SendDlgItemMessageA(dlg, cmb2, CB_GETCOUNT, 0, 0) <= 0)
        for (const char *s : kStyles)
            SendDlgItemMessageA(dlg, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    FillSizes(dlg, cf);
    for (auto &c : kColours) {
        LRESULT at = SendDlgItemMessageA(dlg, cmb4, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
        SendDlgItemMessageA(dlg, cmb4, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(c.rgb));
        if (c.rgb == cf.rgbColors)
            SendDlgItemMessageA(dlg, cmb4, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    if (SendDlgItemMessageA(dlg, cmb4, CB_GETCURSEL, 0, 0) < 0)
        SendDlgItemMessageA(dlg, cmb4, CB_SETCURSEL, 0, 0);
    int style = 0, points = 0;
    if ((cf.Flags & CF_INITTOLOGFONTSTRUCT) && cf.lpLogFont) {
        const LOGFONTA &lf = *cf.lpLogFont;
        SendDlgItemMessageA(dlg, cmb1, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(lf.lfFaceName));
        SetDlgItemTextA(dlg, cmb1, lf.lfFaceName);
        style = (lf.lfWeight >= FW_BOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0);
        points = lf.lfHeight < 0 ? MulDiv(-lf.lfHeight, 72, dpi) : (lf.lfHeight > 0 ? MulDiv(lf.lfHeight, 72, dpi) : 0);
        CheckDlgButton(dlg, chx1, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, chx2, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    }
    if (cf.iPointSize > 0)
        points = cf.iPointSize / 10;
    SendDlgItemMessageA(dlg, cmb2, CB_SETCURSEL, static_cast<WPARAM>(style), 0);
    if (points > 0)
        SetDlgItemInt(dlg, cmb3, static_cast<UINT>(points), FALSE);
    if (!(cf.Flags & CF_EFFECTS))
        for (int id : {chx1, chx2, cmb4, stc4, grp1})
            if (HWND c = GetDlgItem(dlg, id))
                ShowWindow(c, SW_HIDE);
    if (!(cf.Flags & CF_SHOWHELP))
        if (HWND c = GetDlgItem(dlg, psh15))
            ShowWindow(c, SW_HIDE);
}

bool Accept(HWND dlg, FontDlg &f) {
    CHOOSEFONTA &cf = *f.cf;
    char face[LF_FACESIZE] = {};
    GetDlgItemTextA(dlg, cmb1, face, sizeof face);
    bool known = std::any_of(f.faces.begin(), f.faces.end(),
                             [&](const std::string &s) { return lstrcmpiA(s.c_str(), face) == 0; });
    if (!face[0] || ((cf.Flags & CF_FORCEFONTEXIST) && !known)) {
        MessageBoxA(dlg, "There is no font with that name.\nChoose a font from the list of fonts.", "Font",
                    MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    BOOL ok = FALSE;
    UINT size = GetDlgItemInt(dlg, cmb3, &ok, FALSE);
    int lo = (cf.Flags & CF_LIMITSIZE) ? cf.nSizeMin : 1, hi = (cf.Flags & CF_LIMITSIZE) ? cf.nSizeMax : 1638;
    if (!ok || static_cast<int>(size) < lo || static_cast<int>(size) > hi) {
        char text[96];
        wsprintfA(text, "Size must be between %d and %d points.", lo, hi);
        MessageBoxA(dlg, text, "Font", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    LRESULT style = std::max<LRESULT>(0, SendDlgItemMessageA(dlg, cmb2, CB_GETCURSEL, 0, 0));
    LOGFONTA &lf = *cf.lpLogFont;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = -MulDiv(static_cast<int>(size), f.dpi, 72);
    lf.lfWeight = (style & 2) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & 1) ? 1 : 0;
    if (cf.Flags & CF_EFFECTS) {
        lf.lfStrikeOut = IsDlgButtonChecked(dlg, chx1) ? 1 : 0;
        lf.lfUnderline = IsDlgButtonChecked(dlg, chx2) ? 1 : 0;
        LRESULT c = SendDlgItemMessageA(dlg, cmb4, CB_GETCURSEL, 0, 0);
        if (c >= 0)
            cf.rgbColors =
                static_cast<COLORREF>(SendDlgItemMessageA(dlg, cmb4, CB_GETITEMDATA, static_cast<WPARAM>(c), 0));
    }
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    cf.iPointSize = static_cast<INT>(size) * 10;
    cf.nFontType = static_cast<WORD>(SCREEN_FONTTYPE | ((style & 2) ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                     ((style & 1) ? ITALIC_FONTTYPE : 0));
    if ((cf.Flags & CF_USESTYLE) && cf.lpszStyle)
        lstrcpyA(cf.lpszStyle, kStyles[style & 3]);
    return true;
}

INT_PTR CALLBACK FontProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    FontDlg *fp = g_current;
    if (!fp)
        return FALSE;
    FontDlg &f = *fp;
    if (msg == WM_INITDIALOG) {
        Init(dlg, *f.cf, f.faces, f.dpi);
        if (UINT_PTR r = CallHook(f, dlg, msg, wp, reinterpret_cast<LPARAM>(f.cf)))
            return static_cast<INT_PTR>(r);
        return (f.cf->Flags & CF_ENABLEHOOK) ? FALSE : TRUE;
    }
    if (UINT_PTR r = CallHook(f, dlg, msg, wp, lp))
        return static_cast<INT_PTR>(r);
    if (msg != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wp)) {
    case IDOK:
        if (Accept(dlg, f))
            EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case psh15:
        if (f.cf->hwndOwner)
            SendMessageA(f.cf->hwndOwner, f.msg_help, static_cast<WPARAM>(dlg.Value()), reinterpret_cast<LPARAM>(f.cf));
        return TRUE;
    default:
        return FALSE;
    }
}

DlgTemplate FontTemplate() {
    DlgTemplate t = Frame("Font", 264, 128);
    auto add = [&t](DlgItem it) { t.items.push_back(std::move(it)); };
    add(Item(0x82, "&Font:", stc1, 6, 3, 40, 9, SS_LEFT | WS_GROUP));
    add(Item(0x85, "", cmb1, 6, 13, 94, 54, CBS_SIMPLE | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP));
    add(Item(0x82, "Font st&yle:", stc2, 108, 3, 44, 9, SS_LEFT | WS_GROUP));
    add(Item(0x85, "", cmb2, 108, 13, 64, 54, CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP));
    add(Item(0x82, "&Size:", stc3, 180, 3, 30, 9, SS_LEFT | WS_GROUP));
    add(Item(0x85, "", cmb3, 180, 13, 32, 54, CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP));
    add(Item(0x80, "Effects", grp1, 6, 72, 84, 50, BS_GROUPBOX | WS_GROUP));
    add(Item(0x80, "Stri&keout", chx1, 12, 84, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP));
    add(Item(0x80, "&Underline", chx2, 12, 96, 60, 10, BS_AUTOCHECKBOX));
    add(Item(0x82, "&Color:", stc4, 98, 74, 30, 9, SS_LEFT));
    add(Item(0x85, "", cmb4, 98, 84, 70, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
    add(Item(0x80, "OK", IDOK, 218, 6, 40, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "Cancel", IDCANCEL, 218, 23, 40, 14, WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "&Help", psh15, 218, 40, 40, 14, WS_GROUP | WS_TABSTOP));
    return t;
}

} // namespace

BOOL ChooseFontA(LPCHOOSEFONTA cf) {
    SetError(0);
    if (!cf || !SizeOk(cf->lStructSize, sizeof(CHOOSEFONTA), CHOOSEFONT_SIZE_32))
        return FALSE;
    if (!cf->lpLogFont) {
        SetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
        SetError(CFERR_MAXLESSTHANMIN);
        return FALSE;
    }
    if ((cf->Flags & CF_ENABLEHOOK) && !cf->lpfnHook) {
        SetError(CDERR_NOHOOK);
        return FALSE;
    }
    FontDlg f;
    f.cf = cf;
    f.msg_help = RegisterWindowMessageA(HELPMSGSTRINGA);
    f.dpi = ScreenDpi();
    f.faces = CollectFaces(HDC());
    if (f.faces.empty()) {
        SetError(CFERR_NOFONTS);
        return FALSE;
    }
    DlgTemplate t;
    bool custom = (cf->Flags & (CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE)) != 0;
    if (custom) {
        if (!CallerTemplate(cf->hInstance, cf->lpTemplateName, (cf->Flags & CF_ENABLETEMPLATEHANDLE) != 0, &t))
            return FALSE;
    } else {
        t = FontTemplate();
    }
    FontDlg *outer = g_current;
    g_current = &f;
    HWND dlg = CreateDialogFromTemplate(custom ? cf->hInstance : HINSTANCE(), t, cf->hwndOwner, FontProc, 0, true);
    INT_PTR r = dlg ? RunModalDialog(dlg) : -1;
    g_current = outer;
    if (!dlg) {
        SetError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    return r == IDOK;
}

namespace {

// The record of each page while it exists, by the page's window.
std::vector<std::pair<HWND, LPCHOOSEFONTA>> &FontPages() {
    thread_local std::vector<std::pair<HWND, LPCHOOSEFONTA>> pages;
    return pages;
}

LPCHOOSEFONTA FontPageRecord(HWND page) {
    for (auto &p : FontPages())
        if (p.first == page)
            return p.second;
    return nullptr;
}

} // namespace

INT_PTR CALLBACK FontChooserPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto *cf = reinterpret_cast<LPCHOOSEFONTA>(lParam);
        if (!cf)
            return FALSE;
        auto &pages = FontPages();
        pages.erase(std::remove_if(pages.begin(), pages.end(), [&](const auto &p) { return p.first == page; }),
                    pages.end());
        pages.emplace_back(page, cf);
        const bool fromContext = (cf->Flags & CF_PRINTERFONTS) && cf->hDC;
        Init(page, *cf, CollectFaces(fromContext ? cf->hDC : HDC()), ScreenDpi());
        return TRUE;
    }
    if (message == WM_DESTROY) {
        auto &pages = FontPages();
        pages.erase(std::remove_if(pages.begin(), pages.end(), [&](const auto &p) { return p.first == page; }),
                    pages.end());
        return FALSE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == cmb1 && HIWORD(wParam) == CBN_EDITUPDATE) {
        LPCHOOSEFONTA cf = FontPageRecord(page);
        if (!cf)
            return FALSE;
        FillSizes(page, *cf);
        return TRUE;
    }
    return FALSE;
}
