// PrintDlgA: the print dialog and the print set-up dialog, the default
// printer without a dialog (PD_RETURNDEFAULT), and the device mode and
// device names handed back in movable blocks; PageSetupDlgA: paper,
// orientation and margins of the same printer.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/user/commdlg_private.h"
#include "platform/user/controls/controls.h"

using namespace kst::user;
using namespace kst::user::cd;

namespace {

struct Printer {
    std::string device, driver, port;
};

// The papers the dialogs offer, upright, in hundredths of a millimetre.
struct PaperSize {
    short id;
    LONG w, h;
};
constexpr PaperSize kPaperSizes[] = {{DMPAPER_LETTER, 21590, 27940}, {DMPAPER_LEGAL, 21590, 35560},
                                     {DMPAPER_A4, 21000, 29700},     {DMPAPER_A3, 29700, 42000},
                                     {DMPAPER_A5, 14800, 21000},     {DMPAPER_EXECUTIVE, 18415, 26670}};

// The paper chosen in a dialog: its code, and its width and length in
// place of those of the paper before (a device mode's width and length
// override its paper code).
void ChoosePaper(DEVMODEA *dm, short paper) {
    dm->dmPaperSize = paper;
    dm->dmFields |= DM_PAPERSIZE;
    for (const PaperSize &k : kPaperSizes)
        if (k.id == paper) {
            dm->dmPaperWidth = static_cast<SHORT>(k.w / 10);
            dm->dmPaperLength = static_cast<SHORT>(k.h / 10);
            dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        }
}

// "device,driver,port" as WIN.INI's [windows] device= gives it.
bool DefaultPrinter(Printer *p) {
    char buf[256] = {};
    GetProfileStringA("windows", "device", "", buf, sizeof buf);
    std::string s = buf;
    size_t a = s.find(','), b = a == std::string::npos ? a : s.find(',', a + 1);
    if (s.empty() || a == std::string::npos)
        return false;
    p->device = s.substr(0, a);
    p->driver = s.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    p->port = b == std::string::npos ? std::string() : s.substr(b + 1);
    return true;
}

// The printers of WIN.INI's [devices].
std::vector<Printer> AllPrinters() {
    std::vector<Printer> out;
    std::vector<char> keys(4096);
    DWORD n = GetProfileStringA("devices", nullptr, "", keys.data(), static_cast<DWORD>(keys.size()));
    for (DWORD i = 0; i < n && keys[i];) {
        std::string name = keys.data() + i;
        i += static_cast<DWORD>(name.size()) + 1;
        char val[256] = {};
        GetProfileStringA("devices", name.c_str(), "", val, sizeof val);
        std::string v = val;
        size_t c = v.find(',');
        out.push_back(Printer{name, v.substr(0, c), c == std::string::npos ? std::string() : v.substr(c + 1)});
    }
    return out;
}

bool ReadDevNames(HGLOBAL g, Printer *p) {
    size_t size = GlobalSize(g);
    const char *base = static_cast<const char *>(GlobalLock(g));
    if (!base)
        return false;
    DEVNAMES dn;
    bool ok = size >= sizeof dn;
    if (ok) {
        std::memcpy(&dn, base, sizeof dn);
        auto text = [&](WORD off, std::string *out) {
            if (off >= size)
                return false;
            *out = std::string(base + off, strnlen(base + off, size - off));
            return true;
        };
        ok = text(dn.wDriverOffset, &p->driver) && text(dn.wDeviceOffset, &p->device) &&
             text(dn.wOutputOffset, &p->port);
    }
    GlobalUnlock(g);
    return ok;
}

// "device on port" as the dialogs name a printer; the device alone when
// its port is not known.
std::string PrinterLabel(const Printer &p) { return p.port.empty() ? p.device : p.device + " on " + p.port; }

// Whether a printer is the system's default one (its device names say so).
bool IsDefaultPrinter(const Printer &p) {
    Printer def;
    return DefaultPrinter(&def) && lstrcmpiA(def.device.c_str(), p.device.c_str()) == 0;
}

// The printer a dialog starts with: the caller's device names, else the
// default printer, with its settings; the caller's device mode is laid over
// them for the fields asked (only when it names this printer or none, if
// sameDeviceOnly). False with the dialog's error set.
bool StartingPrinter(HGLOBAL devNames, HGLOBAL devMode, DWORD fields, bool sameDeviceOnly, Printer *printer,
                     DEVMODEA *dm) {
    Printer def;
    bool have_default = DefaultPrinter(&def);
    if (devNames) {
        if (!ReadDevNames(devNames, printer)) {
            SetError(PDERR_INITFAILURE);
            return false;
        }
        // Device names without an output: the printer's own port from
        // [devices] (or the default printer's line), as the dialog shows it.
        if (printer->port.empty()) {
            if (have_default && lstrcmpiA(def.device.c_str(), printer->device.c_str()) == 0)
                printer->port = def.port;
            for (const Printer &known : AllPrinters())
                if (printer->port.empty() && lstrcmpiA(known.device.c_str(), printer->device.c_str()) == 0)
                    printer->port = known.port;
        }
    } else if (have_default) {
        *printer = def;
    } else {
        SetError(PDERR_NODEFAULTPRN);
        return false;
    }
    if (!KstPrinterDefaults(printer->device.c_str(), dm)) {
        SetError(PDERR_PRINTERNOTFOUND);
        return false;
    }
    if (!devMode)
        return true;
    const void *p = GlobalLock(devMode);
    if (p && GlobalSize(devMode) >= offsetof(DEVMODEA, dmFormName)) {
        DEVMODEA given{};
        std::memcpy(&given, p, std::min(sizeof given, static_cast<size_t>(GlobalSize(devMode))));
        if (!sameDeviceOnly || !given.dmDeviceName[0] ||
            lstrcmpiA(reinterpret_cast<const char *>(given.dmDeviceName), printer->device.c_str()) == 0) {
            DWORD f = given.dmFields & fields;
            if (f & DM_ORIENTATION)
                dm->dmOrientation = given.dmOrientation;
            // The paper is its code with that paper's size, or the size the
            // given mode sets itself: the defaults' width and length would
            // otherwise override the code given.
            if (f & DM_PAPERSIZE)
                ChoosePaper(dm, given.dmPaperSize);
            constexpr DWORD kPaperExtent = DM_PAPERWIDTH | DM_PAPERLENGTH;
            if ((fields & DM_PAPERSIZE) && (given.dmFields & kPaperExtent) == kPaperExtent) {
                dm->dmPaperWidth = given.dmPaperWidth;
                dm->dmPaperLength = given.dmPaperLength;
                dm->dmFields |= kPaperExtent;
            }
            if (f & DM_COPIES)
                dm->dmCopies = given.dmCopies;
            dm->dmFields |= f;
        }
    }
    if (p)
        GlobalUnlock(devMode);
    return true;
}

// Writes the names into the caller's block (grown as needed) or a new one.
HGLOBAL WriteDevNames(HGLOBAL g, const Printer &p, bool is_default) {
    size_t size = sizeof(DEVNAMES) + p.driver.size() + p.device.size() + p.port.size() + 3;
    if (g)
        g = GlobalSize(g) >= size ? g : GlobalReAlloc(g, size, GMEM_MOVEABLE);
    else
        g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    char *base = g ? static_cast<char *>(GlobalLock(g)) : nullptr;
    if (!base)
        return HGLOBAL();
    DEVNAMES dn;
    dn.wDriverOffset = sizeof(DEVNAMES);
    dn.wDeviceOffset = static_cast<WORD>(dn.wDriverOffset + p.driver.size() + 1);
    dn.wOutputOffset = static_cast<WORD>(dn.wDeviceOffset + p.device.size() + 1);
    dn.wDefault = is_default ? DN_DEFAULTPRN : 0;
    std::memcpy(base, &dn, sizeof dn);
    std::memcpy(base + dn.wDriverOffset, p.driver.c_str(), p.driver.size() + 1);
    std::memcpy(base + dn.wDeviceOffset, p.device.c_str(), p.device.size() + 1);
    std::memcpy(base + dn.wOutputOffset, p.port.c_str(), p.port.size() + 1);
    GlobalUnlock(g);
    return g;
}

HGLOBAL WriteDevMode(HGLOBAL g, const DEVMODEA &dm) {
    if (g)
        g = GlobalSize(g) >= sizeof dm ? g : GlobalReAlloc(g, sizeof dm, GMEM_MOVEABLE);
    else
        g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof dm);
    void *p = g ? GlobalLock(g) : nullptr;
    if (!p)
        return HGLOBAL();
    std::memcpy(p, &dm, sizeof dm);
    GlobalUnlock(g);
    return g;
}

struct PrintDlgState {
    LPPRINTDLGA pd = nullptr;
    bool setup = false;
    Printer printer;
    DEVMODEA dm{};
    std::vector<Printer> printers;
    UINT msg_help = 0;
};

thread_local PrintDlgState *g_current = nullptr; // the dialog running on this thread (modal, one at a time)

UINT_PTR CallHook(PrintDlgState &s, HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    const PRINTDLGA &pd = *s.pd;
    if (s.setup && (pd.Flags & PD_ENABLESETUPHOOK) && pd.lpfnSetupHook)
        return pd.lpfnSetupHook(dlg, msg, wp, lp);
    if (!s.setup && (pd.Flags & PD_ENABLEPRINTHOOK) && pd.lpfnPrintHook)
        return pd.lpfnPrintHook(dlg, msg, wp, lp);
    return 0;
}

void InitPrint(HWND dlg, PrintDlgState &s) {
    PRINTDLGA &pd = *s.pd;
    SetDlgItemTextA(dlg, stc1, PrinterLabel(s.printer).c_str());
    int which = (pd.Flags & PD_PAGENUMS) ? rad3 : (pd.Flags & PD_SELECTION) ? rad2 : rad1;
    CheckRadioButton(dlg, rad1, rad3, which);
    if (pd.Flags & PD_NOSELECTION)
        EnableWindow(GetDlgItem(dlg, rad2), FALSE);
    if (pd.Flags & PD_NOPAGENUMS) {
        for (int id : {rad3, edt1, edt2})
            EnableWindow(GetDlgItem(dlg, id), FALSE);
    } else {
        SetDlgItemInt(dlg, edt1, pd.nFromPage, FALSE);
        SetDlgItemInt(dlg, edt2, pd.nToPage, FALSE);
    }
    WORD copies = (pd.Flags & PD_USEDEVMODECOPIES) ? static_cast<WORD>(std::max<int>(1, s.dm.dmCopies))
                                                   : std::max<WORD>(1, pd.nCopies);
    SetDlgItemInt(dlg, edt3, copies, FALSE);
    CheckDlgButton(dlg, chx1, (pd.Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, chx2, (pd.Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
    if (pd.Flags & PD_DISABLEPRINTTOFILE)
        EnableWindow(GetDlgItem(dlg, chx1), FALSE);
    if (pd.Flags & PD_HIDEPRINTTOFILE)
        if (HWND c = GetDlgItem(dlg, chx1))
            ShowWindow(c, SW_HIDE);
}

void InitSetup(HWND dlg, PrintDlgState &s) {
    s.printers = AllPrinters();
    HWND list = GetDlgItem(dlg, cmb1);
    int sel = 0;
    for (size_t i = 0; i < s.printers.size(); ++i) {
        std::string t = PrinterLabel(s.printers[i]);
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
        if (lstrcmpiA(s.printers[i].device.c_str(), s.printer.device.c_str()) == 0)
            sel = static_cast<int>(i);
    }
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
    CheckRadioButton(dlg, rad1, rad2, s.dm.dmOrientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
    HWND paper = GetDlgItem(dlg, cmb2);
    struct {
        const char *name;
        short id;
    } papers[] = {{"Letter", DMPAPER_LETTER}, {"A4", DMPAPER_A4}};
    for (auto &p : papers) {
        LRESULT at = SendMessageA(paper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
        SendMessageA(paper, CB_SETITEMDATA, static_cast<WPARAM>(at), p.id);
        if (p.id == s.dm.dmPaperSize)
            SendMessageA(paper, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

bool AcceptPrint(HWND dlg, PrintDlgState &s) {
    PRINTDLGA &pd = *s.pd;
    pd.Flags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS | PD_PRINTTOFILE | PD_COLLATE);
    if (IsDlgButtonChecked(dlg, rad2))
        pd.Flags |= PD_SELECTION;
    if (IsDlgButtonChecked(dlg, rad3)) {
        BOOL ok1 = FALSE, ok2 = FALSE;
        UINT from = GetDlgItemInt(dlg, edt1, &ok1, FALSE), to = GetDlgItemInt(dlg, edt2, &ok2, FALSE);
        if (!ok1 || !ok2 || from < pd.nMinPage || to > pd.nMaxPage || from > to) {
            char text[96];
            wsprintfA(text, "The page range must lie between %u and %u.", pd.nMinPage, pd.nMaxPage);
            MessageBoxA(dlg, text, "Print", MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dlg, edt1));
            return false;
        }
        pd.Flags |= PD_PAGENUMS;
        pd.nFromPage = static_cast<WORD>(from);
        pd.nToPage = static_cast<WORD>(to);
    }
    BOOL ok = FALSE;
    UINT copies = GetDlgItemInt(dlg, edt3, &ok, FALSE);
    if (!ok || copies < 1 || copies > 9999) {
        MessageBoxA(dlg, "The number of copies must lie between 1 and 9999.", "Print", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (pd.Flags & PD_USEDEVMODECOPIES) {
        s.dm.dmCopies = static_cast<SHORT>(copies);
        s.dm.dmFields |= DM_COPIES;
        pd.nCopies = 1;
    } else {
        pd.nCopies = static_cast<WORD>(copies);
    }
    if (IsDlgButtonChecked(dlg, chx1))
        pd.Flags |= PD_PRINTTOFILE;
    if (IsDlgButtonChecked(dlg, chx2))
        pd.Flags |= PD_COLLATE;
    return true;
}

void AcceptSetup(HWND dlg, PrintDlgState &s) {
    LRESULT i = SendDlgItemMessageA(dlg, cmb1, CB_GETCURSEL, 0, 0);
    if (i >= 0 && static_cast<size_t>(i) < s.printers.size() &&
        lstrcmpiA(s.printers[static_cast<size_t>(i)].device.c_str(), s.printer.device.c_str()) != 0) {
        s.printer = s.printers[static_cast<size_t>(i)];
        DEVMODEA dm{};
        if (KstPrinterDefaults(s.printer.device.c_str(), &dm))
            s.dm = dm;
    }
    s.dm.dmOrientation = IsDlgButtonChecked(dlg, rad2) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    s.dm.dmFields |= DM_ORIENTATION;
    LRESULT p = SendDlgItemMessageA(dlg, cmb2, CB_GETCURSEL, 0, 0);
    if (p >= 0)
        ChoosePaper(&s.dm,
                    static_cast<SHORT>(SendDlgItemMessageA(dlg, cmb2, CB_GETITEMDATA, static_cast<WPARAM>(p), 0)));
}

DlgTemplate SetupTemplate();

INT_PTR CALLBACK PrintProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    PrintDlgState *sp = g_current;
    if (!sp)
        return FALSE;
    PrintDlgState &s = *sp;
    if (msg == WM_INITDIALOG) {
        if (s.setup)
            InitSetup(dlg, s);
        else
            InitPrint(dlg, s);
        if (!(s.pd->Flags & PD_SHOWHELP))
            if (HWND c = GetDlgItem(dlg, psh15))
                ShowWindow(c, SW_HIDE);
        if (UINT_PTR r = CallHook(s, dlg, msg, wp, reinterpret_cast<LPARAM>(s.pd)))
            return static_cast<INT_PTR>(r);
        return (s.pd->Flags & (PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK)) ? FALSE : TRUE;
    }
    if (UINT_PTR r = CallHook(s, dlg, msg, wp, lp))
        return static_cast<INT_PTR>(r);
    if (msg != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wp)) {
    case IDOK:
        if (s.setup)
            AcceptSetup(dlg, s);
        else if (!AcceptPrint(dlg, s))
            return TRUE;
        EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case psh15:
        if (s.pd->hwndOwner)
            SendMessageA(s.pd->hwndOwner, s.msg_help, static_cast<WPARAM>(dlg.Value()), reinterpret_cast<LPARAM>(s.pd));
        return TRUE;
    case psh1: {
        // Set-up from the print dialog: its own dialog over this one; what
        // it chooses is this dialog's printer from then on.
        if (s.setup)
            return FALSE;
        PrintDlgState inner = s;
        inner.setup = true;
        PrintDlgState *outer = g_current;
        g_current = &inner;
        HWND setup = CreateDialogFromTemplate(HINSTANCE(), SetupTemplate(), dlg, PrintProc, 0, true);
        INT_PTR r = setup ? RunModalDialog(setup) : -1;
        g_current = outer;
        if (r == IDOK) {
            s.printer = inner.printer;
            s.dm = inner.dm;
            SetDlgItemTextA(dlg, stc1, PrinterLabel(s.printer).c_str());
        }
        return TRUE;
    }
    case rad1:
    case rad2:
        if (!s.setup && HIWORD(wp) == BN_CLICKED)
            CheckRadioButton(dlg, rad1, rad3, LOWORD(wp));
        return TRUE;
    case edt1:
    case edt2:
        // Typing a page number chooses the page range.
        if (!s.setup && HIWORD(wp) == EN_CHANGE && GetFocus() == GetDlgItem(dlg, LOWORD(wp)))
            CheckRadioButton(dlg, rad1, rad3, rad3);
        return TRUE;
    default:
        return FALSE;
    }
}

DlgTemplate PrintTemplate() {
    DlgTemplate t = Frame("Print", 232, 112);
    auto add = [&t](DlgItem it) { t.items.push_back(std::move(it)); };
    add(Item(0x82, "Printer:", 0xFFFF, 6, 6, 36, 9, SS_LEFT));
    add(Item(0x82, "", stc1, 44, 6, 130, 9, SS_LEFT | SS_NOPREFIX));
    add(Item(0x80, "Print range", grp1, 6, 20, 168, 62, BS_GROUPBOX));
    add(Item(0x80, "&All", rad1, 12, 32, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "S&election", rad2, 12, 44, 80, 10, BS_AUTORADIOBUTTON));
    add(Item(0x80, "&Pages", rad3, 12, 56, 40, 10, BS_AUTORADIOBUTTON));
    add(Item(0x82, "&From:", stc2, 24, 68, 20, 9, SS_RIGHT | WS_GROUP));
    add(Item(0x81, "", edt1, 46, 66, 26, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP));
    add(Item(0x82, "&To:", stc3, 78, 68, 16, 9, SS_RIGHT));
    add(Item(0x81, "", edt2, 96, 66, 26, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP));
    add(Item(0x82, "&Copies:", stc5, 6, 92, 30, 9, SS_LEFT | WS_GROUP));
    add(Item(0x81, "", edt3, 38, 90, 26, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP));
    add(Item(0x80, "Print to fi&le", chx1, 76, 90, 56, 12, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "C&ollate", chx2, 134, 90, 40, 12, BS_AUTOCHECKBOX | WS_TABSTOP));
    add(Item(0x80, "OK", IDOK, 180, 6, 46, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "Cancel", IDCANCEL, 180, 24, 46, 14, WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "&Help", psh15, 180, 42, 46, 14, WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "&Setup...", psh1, 180, 60, 46, 14, WS_GROUP | WS_TABSTOP));
    return t;
}

DlgTemplate SetupTemplate() {
    DlgTemplate t = Frame("Print Setup", 232, 104);
    auto add = [&t](DlgItem it) { t.items.push_back(std::move(it)); };
    add(Item(0x82, "&Printer:", stc1, 6, 6, 60, 9, SS_LEFT));
    add(Item(0x85, "", cmb1, 6, 16, 168, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP));
    add(Item(0x80, "Orientation", grp1, 6, 36, 80, 40, BS_GROUPBOX));
    add(Item(0x80, "Po&rtrait", rad1, 12, 48, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "&Landscape", rad2, 12, 60, 60, 10, BS_AUTORADIOBUTTON));
    add(Item(0x82, "Si&ze:", stc2, 94, 38, 40, 9, SS_LEFT | WS_GROUP));
    add(Item(0x85, "", cmb2, 94, 48, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
    add(Item(0x80, "OK", IDOK, 180, 6, 46, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "Cancel", IDCANCEL, 180, 24, 46, 14, WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "&Help", psh15, 180, 42, 46, 14, WS_GROUP | WS_TABSTOP));
    return t;
}

} // namespace

BOOL PrintDlgA(LPPRINTDLGA pd) {
    SetError(0);
    if (!pd || !SizeOk(pd->lStructSize, sizeof(PRINTDLGA), PRINTDLG_SIZE_32))
        return FALSE;
    PrintDlgState s;
    s.pd = pd;
    s.setup = (pd->Flags & PD_PRINTSETUP) != 0;
    s.msg_help = RegisterWindowMessageA(HELPMSGSTRINGA);
    if (pd->Flags & PD_RETURNDEFAULT) {
        if (pd->hDevMode || pd->hDevNames) {
            SetError(PDERR_RETDEFFAILURE);
            return FALSE;
        }
    }
    if (!StartingPrinter(pd->hDevNames, pd->hDevMode, DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES, true, &s.printer,
                         &s.dm))
        return FALSE;

    if (!(pd->Flags & PD_RETURNDEFAULT)) {
        DlgTemplate t;
        bool custom = s.setup ? (pd->Flags & (PD_ENABLESETUPTEMPLATE | PD_ENABLESETUPTEMPLATEHANDLE)) != 0
                              : (pd->Flags & (PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTTEMPLATEHANDLE)) != 0;
        if (custom) {
            bool by_handle = (pd->Flags & (s.setup ? PD_ENABLESETUPTEMPLATEHANDLE : PD_ENABLEPRINTTEMPLATEHANDLE)) != 0;
            HINSTANCE from = by_handle
                                 ? HINSTANCE::FromValue((s.setup ? pd->hSetupTemplate : pd->hPrintTemplate).Value())
                                 : pd->hInstance;
            if (!CallerTemplate(from, s.setup ? pd->lpSetupTemplateName : pd->lpPrintTemplateName, by_handle, &t))
                return FALSE;
        } else {
            t = s.setup ? SetupTemplate() : PrintTemplate();
        }
        if (((pd->Flags & PD_ENABLEPRINTHOOK) && !s.setup && !pd->lpfnPrintHook) ||
            ((pd->Flags & PD_ENABLESETUPHOOK) && s.setup && !pd->lpfnSetupHook)) {
            SetError(CDERR_NOHOOK);
            return FALSE;
        }
        PrintDlgState *outer = g_current;
        g_current = &s;
        HWND dlg = CreateDialogFromTemplate(custom ? pd->hInstance : HINSTANCE(), t, pd->hwndOwner, PrintProc, 0, true);
        INT_PTR r = dlg ? RunModalDialog(dlg) : -1;
        g_current = outer;
        if (r == -1 && !dlg) {
            SetError(CDERR_DIALOGFAILURE);
            return FALSE;
        }
        if (r != IDOK)
            return FALSE;
    }

    std::memset(s.dm.dmDeviceName, 0, sizeof s.dm.dmDeviceName);
    std::memcpy(s.dm.dmDeviceName, s.printer.device.c_str(),
                std::min<size_t>(s.printer.device.size(), CCHDEVICENAME - 1));
    HGLOBAL dm = WriteDevMode(pd->hDevMode, s.dm);
    HGLOBAL dn = WriteDevNames(pd->hDevNames, s.printer, IsDefaultPrinter(s.printer));
    if (!dm || !dn) {
        SetError(CDERR_MEMALLOCFAILURE);
        return FALSE;
    }
    pd->hDevMode = dm;
    pd->hDevNames = dn;
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        pd->hDC = (pd->Flags & PD_RETURNDC)
                      ? CreateDCA(s.printer.driver.c_str(), s.printer.device.c_str(), s.printer.port.c_str(), &s.dm)
                      : CreateICA(s.printer.driver.c_str(), s.printer.device.c_str(), s.printer.port.c_str(), &s.dm);
        if (!pd->hDC) {
            SetError(PDERR_CREATEICFAILURE);
            return FALSE;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------- page set-up

namespace {

// Paper size in hundredths of a millimetre from a device mode.
POINT PaperMm100(const DEVMODEA &dm) {
    POINT p{21590, 27940};
    bool found = false;
    for (const PaperSize &k : kPaperSizes)
        if (k.id == dm.dmPaperSize) {
            p = POINT{k.w, k.h};
            found = true;
        }
    if (!found && dm.dmPaperWidth > 0 && dm.dmPaperLength > 0)
        p = POINT{dm.dmPaperWidth * 10, dm.dmPaperLength * 10};
    if (dm.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(p.x, p.y);
    return p;
}

struct PageSetupState {
    LPPAGESETUPDLGA psd = nullptr;
    Printer printer;
    DEVMODEA dm{};
    bool inches = true;
};

thread_local PageSetupState *g_page = nullptr;

LONG ToUnit(LONG mm100, bool inches) { return inches ? (mm100 * 50 + 63) / 127 : mm100; }

UINT_PTR CallPageHook(PageSetupState &s, HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if ((s.psd->Flags & PSD_ENABLEPAGESETUPHOOK) && s.psd->lpfnPageSetupHook)
        return s.psd->lpfnPageSetupHook(dlg, msg, wp, lp);
    return 0;
}

const int kMarginIds[4] = {edt4, edt5, edt6, edt7}; // left, top, right, bottom

bool AcceptPage(HWND dlg, PageSetupState &s) {
    PAGESETUPDLGA &psd = *s.psd;
    LRESULT p = SendDlgItemMessageA(dlg, cmb2, CB_GETCURSEL, 0, 0);
    if (p >= 0)
        ChoosePaper(&s.dm,
                    static_cast<SHORT>(SendDlgItemMessageA(dlg, cmb2, CB_GETITEMDATA, static_cast<WPARAM>(p), 0)));
    s.dm.dmOrientation = IsDlgButtonChecked(dlg, rad2) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    s.dm.dmFields |= DM_ORIENTATION;
    POINT paper = PaperMm100(s.dm);
    paper.x = ToUnit(paper.x, s.inches);
    paper.y = ToUnit(paper.y, s.inches);
    RECT m = psd.rtMargin;
    if (!(psd.Flags & PSD_DISABLEMARGINS)) {
        LONG v[4];
        for (int i = 0; i < 4; ++i) {
            BOOL ok = FALSE;
            v[i] = static_cast<LONG>(GetDlgItemInt(dlg, kMarginIds[i], &ok, FALSE));
            if (!ok) {
                MessageBoxA(dlg, "Margins must be whole numbers.", "Page Setup", MB_OK | MB_ICONEXCLAMATION);
                SetFocus(GetDlgItem(dlg, kMarginIds[i]));
                return false;
            }
        }
        m = RECT{v[0], v[1], v[2], v[3]};
        const RECT &mn = psd.rtMinMargin;
        bool below_min = (psd.Flags & PSD_MINMARGINS) &&
                         (m.left < mn.left || m.top < mn.top || m.right < mn.right || m.bottom < mn.bottom);
        if (below_min || m.left + m.right >= paper.x || m.top + m.bottom >= paper.y) {
            MessageBoxA(dlg, "The margins do not fit the page.", "Page Setup", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    psd.rtMargin = m;
    psd.ptPaperSize = paper;
    return true;
}

INT_PTR CALLBACK PageProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    PageSetupState *sp = g_page;
    if (!sp)
        return FALSE;
    PageSetupState &s = *sp;
    PAGESETUPDLGA &psd = *s.psd;
    if (msg == WM_INITDIALOG) {
        SetDlgItemTextA(dlg, stc1, PrinterLabel(s.printer).c_str());
        HWND paper = GetDlgItem(dlg, cmb2);
        struct {
            const char *name;
            short id;
        } papers[] = {{"Letter", DMPAPER_LETTER},
                      {"Legal", DMPAPER_LEGAL},
                      {"A4", DMPAPER_A4},
                      {"A3", DMPAPER_A3},
                      {"A5", DMPAPER_A5}};
        for (auto &p : papers) {
            LRESULT at = SendMessageA(paper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
            SendMessageA(paper, CB_SETITEMDATA, static_cast<WPARAM>(at), p.id);
            if (p.id == s.dm.dmPaperSize)
                SendMessageA(paper, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        }
        CheckRadioButton(dlg, rad1, rad2, s.dm.dmOrientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
        SetDlgItemTextA(dlg, stc2, s.inches ? "Margins (thousandths of an inch)" : "Margins (hundredths of a mm)");
        const LONG m[4] = {psd.rtMargin.left, psd.rtMargin.top, psd.rtMargin.right, psd.rtMargin.bottom};
        for (int i = 0; i < 4; ++i) {
            SetDlgItemInt(dlg, kMarginIds[i], static_cast<UINT>(m[i]), FALSE);
            if (psd.Flags & PSD_DISABLEMARGINS)
                EnableWindow(GetDlgItem(dlg, kMarginIds[i]), FALSE);
        }
        if (psd.Flags & PSD_DISABLEPAPER)
            EnableWindow(paper, FALSE);
        if (psd.Flags & PSD_DISABLEORIENTATION)
            for (int id : {rad1, rad2})
                EnableWindow(GetDlgItem(dlg, id), FALSE);
        if (!(psd.Flags & PSD_SHOWHELP))
            if (HWND c = GetDlgItem(dlg, psh15))
                ShowWindow(c, SW_HIDE);
        if (UINT_PTR r = CallPageHook(s, dlg, msg, wp, reinterpret_cast<LPARAM>(s.psd)))
            return static_cast<INT_PTR>(r);
        return (psd.Flags & PSD_ENABLEPAGESETUPHOOK) ? FALSE : TRUE;
    }
    if (UINT_PTR r = CallPageHook(s, dlg, msg, wp, lp))
        return static_cast<INT_PTR>(r);
    if (msg != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wp)) {
    case IDOK:
        if (AcceptPage(dlg, s))
            EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

DlgTemplate PageTemplate() {
    DlgTemplate t = Frame("Page Setup", 232, 132);
    auto add = [&t](DlgItem it) { t.items.push_back(std::move(it)); };
    add(Item(0x82, "Printer:", 0xFFFF, 6, 6, 36, 9, SS_LEFT));
    add(Item(0x82, "", stc1, 44, 6, 130, 9, SS_LEFT | SS_NOPREFIX));
    add(Item(0x82, "Si&ze:", 0xFFFF, 6, 20, 40, 9, SS_LEFT));
    add(Item(0x85, "", cmb2, 6, 30, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP));
    add(Item(0x80, "Orientation", grp1, 94, 18, 80, 40, BS_GROUPBOX));
    add(Item(0x80, "Po&rtrait", rad1, 100, 30, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "&Landscape", rad2, 100, 42, 60, 10, BS_AUTORADIOBUTTON));
    add(Item(0x82, "", stc2, 6, 62, 168, 9, SS_LEFT));
    const char *names[4] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
    for (int i = 0; i < 4; ++i) {
        int x = 6 + (i % 2) * 84, y = 74 + (i / 2) * 16;
        add(Item(0x82, names[i], 0xFFFF, x, y + 2, 30, 9, SS_LEFT | WS_GROUP));
        add(Item(0x81, "", static_cast<uint32_t>(kMarginIds[i]), x + 32, y, 44, 12,
                 ES_NUMBER | WS_BORDER | WS_TABSTOP));
    }
    add(Item(0x82, "", rct1, 180, 80, 40, 46, SS_GRAYRECT));
    add(Item(0x80, "OK", IDOK, 180, 6, 46, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "Cancel", IDCANCEL, 180, 24, 46, 14, WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "&Help", psh15, 180, 42, 46, 14, WS_GROUP | WS_TABSTOP));
    return t;
}

} // namespace

BOOL PageSetupDlgA(LPPAGESETUPDLGA psd) {
    SetError(0);
    if (!psd || !SizeOk(psd->lStructSize, sizeof(PAGESETUPDLGA), PAGESETUPDLG_SIZE_32))
        return FALSE;
    if ((psd->Flags & PSD_RETURNDEFAULT) && (psd->hDevMode || psd->hDevNames)) {
        SetError(PDERR_RETDEFFAILURE);
        return FALSE;
    }
    if ((psd->Flags & PSD_ENABLEPAGESETUPHOOK) && !psd->lpfnPageSetupHook) {
        SetError(CDERR_NOHOOK);
        return FALSE;
    }
    PageSetupState s;
    s.psd = psd;
    s.inches = !(psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS);
    if (!StartingPrinter(psd->hDevNames, psd->hDevMode, DM_ORIENTATION | DM_PAPERSIZE, false, &s.printer, &s.dm))
        return FALSE;
    // The dialog shows the request's unit and margins; a cancelled or failed
    // dialog leaves the caller's record as it was.
    const DWORD saved_flags = psd->Flags;
    const RECT saved_margin = psd->rtMargin, saved_min = psd->rtMinMargin;
    auto restore = [&] {
        psd->Flags = saved_flags;
        psd->rtMargin = saved_margin;
        psd->rtMinMargin = saved_min;
    };
    psd->Flags &= ~static_cast<DWORD>(PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS);
    psd->Flags |= s.inches ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS;
    if (!(psd->Flags & PSD_MINMARGINS))
        psd->rtMinMargin = RECT{0, 0, 0, 0};
    if (!(psd->Flags & PSD_MARGINS)) {
        LONG m = s.inches ? 1000 : 2500; // an inch, or 25 mm
        psd->rtMargin = RECT{m, m, m, m};
    }

    if (psd->Flags & PSD_RETURNDEFAULT) {
        POINT paper = PaperMm100(s.dm);
        psd->ptPaperSize = POINT{ToUnit(paper.x, s.inches), ToUnit(paper.y, s.inches)};
    } else {
        DlgTemplate t;
        bool custom = (psd->Flags & (PSD_ENABLEPAGESETUPTEMPLATE | PSD_ENABLEPAGESETUPTEMPLATEHANDLE)) != 0;
        if (custom) {
            bool by_handle = (psd->Flags & PSD_ENABLEPAGESETUPTEMPLATEHANDLE) != 0;
            HINSTANCE from = by_handle ? HINSTANCE::FromValue(psd->hPageSetupTemplate.Value()) : psd->hInstance;
            if (!CallerTemplate(from, psd->lpPageSetupTemplateName, by_handle, &t)) {
                restore();
                return FALSE;
            }
        } else {
            t = PageTemplate();
        }
        PageSetupState *outer = g_page;
        g_page = &s;
        HWND dlg =
            CreateDialogFromTemplate(custom ? psd->hInstance : HINSTANCE(), t, psd->hwndOwner, PageProc, 0, true);
        INT_PTR r = dlg ? RunModalDialog(dlg) : -1;
        g_page = outer;
        if (r == -1 && !dlg) {
            SetError(CDERR_DIALOGFAILURE);
            restore();
            return FALSE;
        }
        if (r != IDOK) {
            restore();
            return FALSE;
        }
    }

    std::memset(s.dm.dmDeviceName, 0, sizeof s.dm.dmDeviceName);
    std::memcpy(s.dm.dmDeviceName, s.printer.device.c_str(),
                std::min<size_t>(s.printer.device.size(), CCHDEVICENAME - 1));
    HGLOBAL dm = WriteDevMode(psd->hDevMode, s.dm);
    HGLOBAL dn = WriteDevNames(psd->hDevNames, s.printer, IsDefaultPrinter(s.printer));
    if (!dm || !dn) {
        SetError(CDERR_MEMALLOCFAILURE);
        restore();
        return FALSE;
    }
    psd->hDevMode = dm;
    psd->hDevNames = dn;
    return TRUE;
}
