// ZVOUIO14: the Insert Object dialog and the verb menu (zvouio14.h).
#include "outside/zvouio14/zvouio14.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/lstr.h"
#include "platform/kernel/registry.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

// Room for one registry text (a class's user type, a verb).
constexpr DWORD kRegTextMax = 256;
// A verb that belongs on the container's menu (OLEVERBATTRIB_ONCONTAINERMENU).
constexpr int kVerbOnContainerMenu = 2;

// A dialog template in memory, built word by word (texts as 16-bit
// characters, each item on a 32-bit boundary).
class Template {
  public:
    Template(const char *caption, int16_t cx, int16_t cy) {
        Long(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
        Long(0);
        countAt_ = words_.size();
        words_.insert(words_.end(), {0, 0, 0, static_cast<uint16_t>(cx), static_cast<uint16_t>(cy), 0, 0});
        Text(caption);
    }
    void Item(uint16_t cls, uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy, uint16_t id,
              const char *text) {
        if (words_.size() % 2)
            words_.push_back(0);
        Long(WS_CHILD | WS_VISIBLE | style);
        Long(0);
        words_.insert(words_.end(), {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(cx),
                                     static_cast<uint16_t>(cy), id, 0xFFFF, cls});
        Text(text);
        words_.push_back(0); // no creation data
        ++words_[countAt_];
    }
    LPCDLGTEMPLATEA Get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(words_.data()); }

  private:
    void Long(uint32_t v) {
        words_.push_back(static_cast<uint16_t>(v));
        words_.push_back(static_cast<uint16_t>(v >> 16));
    }
    void Text(const char *text) {
        for (const char *p = text; *p; ++p)
            words_.push_back(static_cast<uint8_t>(*p));
        words_.push_back(0);
    }
    std::vector<uint16_t> words_;
    size_t countAt_ = 0;
};

constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83;

std::string RegText(const std::string &key) {
    char text[kRegTextMax] = "";
    LONG size = sizeof text;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), text, &size) != ERROR_SUCCESS)
        return std::string();
    text[sizeof text - 1] = '\0';
    return text;
}

bool HasKey(const std::string &key) {
    HKEY k{};
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, key.c_str(), &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

std::string Narrow(LPCOLESTR wide) {
    char text[kRegTextMax] = "";
    if (wide)
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    text[sizeof text - 1] = '\0';
    return text;
}

std::u16string Widen(const std::string &text) {
    std::u16string wide;
    for (unsigned char c : text)
        wide.push_back(c);
    return wide;
}

std::string ClassKey(REFCLSID clsid) {
    OLECHAR text[40] = {};
    if (!StringFromGUID2(clsid, text, 40))
        return std::string();
    return "CLSID\\" + Narrow(text);
}

// One class the dialog offers.
struct InsertableClass {
    std::string name;
    CLSID clsid;
};

// The insertable classes: every ProgID with an "Insertable" key (and no
// "NotInsertable") whose class has an in-process server and a user type,
// the excluded ones and repeats left out, by name.
std::vector<InsertableClass> InsertableClasses(UINT excludedCount, const CLSID *excluded) {
    std::vector<InsertableClass> found;
    char key[kRegTextMax];
    for (DWORD i = 0; RegEnumKeyA(HKEY_CLASSES_ROOT, i, key, sizeof key) == ERROR_SUCCESS; ++i) {
        const std::string k = key;
        if (k.empty() || k[0] == '.' || k == "CLSID" || HasKey(k + "\\NotInsertable") || !HasKey(k + "\\Insertable"))
            continue;
        const std::string idText = RegText(k + "\\CLSID");
        const std::u16string wide = Widen(idText);
        CLSID clsid{};
        if (idText.empty() || FAILED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide.c_str()), &clsid)))
            continue;
        const std::string classKey = "CLSID\\" + idText;
        if (!HasKey(classKey + "\\InprocServer32") || HasKey(classKey + "\\NotInsertable"))
            continue;
        std::string name = RegText(classKey);
        if (name.empty())
            continue;
        bool skip = false;
        for (UINT n = 0; excluded && n < excludedCount && !skip; ++n)
            skip = excluded[n] == clsid;
        for (const InsertableClass &c : found)
            skip = skip || c.clsid == clsid;
        if (!skip)
            found.push_back({name, clsid});
    }
    std::sort(found.begin(), found.end(), [](const InsertableClass &a, const InsertableClass &b) {
        return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0;
    });
    return found;
}

// The running dialog's request and classes (it is modal: one at a time).
struct InsertRun {
    OLEUIINSERTOBJECTA *request;
    std::vector<InsertableClass> classes;
};
thread_local InsertRun *t_run = nullptr;

void ShowChoice(HWND dialog, bool fromFile) {
    CheckRadioButton(dialog, kInsertIdCreateNew, kInsertIdCreateFromFile,
                     fromFile ? kInsertIdCreateFromFile : kInsertIdCreateNew);
    EnableWindow(GetDlgItem(dialog, kInsertIdClassList), !fromFile);
    EnableWindow(GetDlgItem(dialog, kInsertIdFile), fromFile);
    EnableWindow(GetDlgItem(dialog, kInsertIdLink), fromFile && !(t_run->request->dwFlags & IOF_DISABLELINK));
}

// OK: the choices go into the request; a new object is made here when
// the caller asked for it. The dialog's answer, or 0 to stay open.
INT_PTR Accept(HWND dialog) {
    OLEUIINSERTOBJECTA *io = t_run->request;
    const bool fromFile = IsDlgButtonChecked(dialog, kInsertIdCreateFromFile) == BST_CHECKED;
    io->dwFlags &= ~(IOF_SELECTCREATENEW | IOF_SELECTCREATEFROMFILE | IOF_CHECKLINK | IOF_CHECKDISPLAYASICON);
    io->dwFlags |= fromFile ? IOF_SELECTCREATEFROMFILE : IOF_SELECTCREATENEW;
    if (IsDlgButtonChecked(dialog, kInsertIdAsIcon) == BST_CHECKED)
        io->dwFlags |= IOF_CHECKDISPLAYASICON;
    io->hMetaPict = HGLOBAL();
    if (fromFile) {
        char file[MAX_PATH] = "";
        GetDlgItemTextA(dialog, kInsertIdFile, file, sizeof file);
        if (!file[0] || !io->lpszFile || io->cchFile <= std::strlen(file))
            return 0;
        std::strcpy(io->lpszFile, file);
        if (IsDlgButtonChecked(dialog, kInsertIdLink) == BST_CHECKED)
            io->dwFlags |= IOF_CHECKLINK;
        return OLEUI_OK;
    }
    const LRESULT at = SendDlgItemMessageA(dialog, kInsertIdClassList, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR)
        return 0;
    const LRESULT n = SendDlgItemMessageA(dialog, kInsertIdClassList, LB_GETITEMDATA, WPARAM(at), 0);
    if (n < 0 || size_t(n) >= t_run->classes.size())
        return 0;
    io->clsid = t_run->classes[size_t(n)].clsid;
    if (!(io->dwFlags & IOF_CREATENEWOBJECT))
        return OLEUI_OK;
    io->sc =
        OleCreate(io->clsid, io->iid, io->oleRender, io->lpFormatEtc, io->lpIOleClientSite, io->lpIStorage, io->ppvObj);
    return SUCCEEDED(io->sc) ? OLEUI_OK : OLEUI_IOERR_SCODEHASERROR;
}

INT_PTR CALLBACK InsertObjectProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        HWND list = GetDlgItem(dialog, kInsertIdClassList);
        for (size_t i = 0; i < t_run->classes.size(); ++i) {
            const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(t_run->classes[i].name.c_str()));
            SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
        }
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        const OLEUIINSERTOBJECTA *io = t_run->request;
        if (io->lpszFile)
            SetDlgItemTextA(dialog, kInsertIdFile, io->lpszFile);
        CheckDlgButton(dialog, kInsertIdLink, (io->dwFlags & IOF_CHECKLINK) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kInsertIdAsIcon, (io->dwFlags & IOF_CHECKDISPLAYASICON) ? BST_CHECKED : BST_UNCHECKED);
        ShowChoice(dialog, (io->dwFlags & IOF_SELECTCREATEFROMFILE) != 0);
        SetFocus(list);
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kInsertIdCreateNew:
    case kInsertIdCreateFromFile:
        ShowChoice(dialog, LOWORD(wParam) == kInsertIdCreateFromFile);
        return TRUE;
    case kInsertIdClassList:
        if (HIWORD(wParam) != LBN_DBLCLK)
            return FALSE;
        [[fallthrough]];
    case IDOK:
        if (const INT_PTR answer = Accept(dialog))
            EndDialog(dialog, answer);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, OLEUI_CANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

// The running Paste Special dialog: its request and the entries listed.
struct PasteRun {
    OLEUIPASTESPECIALA *request;
    std::vector<int> offered; // indexes into arrPasteEntries
};
thread_local PasteRun *t_paste = nullptr;

void ShowPasteResult(HWND dialog) {
    const LRESULT at = SendDlgItemMessageA(dialog, kPasteIdList, LB_GETCURSEL, 0, 0);
    const char *result = "";
    if (at != LB_ERR && size_t(at) < t_paste->offered.size())
        if (const char *text = t_paste->request->arrPasteEntries[t_paste->offered[size_t(at)]].lpstrResultText)
            result = text;
    SetDlgItemTextA(dialog, kPasteIdResult, result);
    EnableWindow(GetDlgItem(dialog, IDOK), at != LB_ERR);
}

INT_PTR CALLBACK PasteSpecialProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        const OLEUIPASTESPECIALA *ps = t_paste->request;
        for (int n : t_paste->offered) {
            const char *name = ps->arrPasteEntries[n].lpstrFormatName;
            SendDlgItemMessageA(dialog, kPasteIdList, LB_ADDSTRING, 0, LPARAM(name ? name : ""));
        }
        if (!t_paste->offered.empty())
            SendDlgItemMessageA(dialog, kPasteIdList, LB_SETCURSEL, 0, 0);
        CheckRadioButton(dialog, kPasteIdPaste, kPasteIdPasteLink, kPasteIdPaste);
        EnableWindow(GetDlgItem(dialog, kPasteIdPasteLink), FALSE);
        ShowPasteResult(dialog);
        SetFocus(GetDlgItem(dialog, kPasteIdList));
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kPasteIdList:
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            ShowPasteResult(dialog);
            return TRUE;
        }
        if (HIWORD(wParam) != LBN_DBLCLK)
            return FALSE;
        [[fallthrough]];
    case IDOK: {
        const LRESULT at = SendDlgItemMessageA(dialog, kPasteIdList, LB_GETCURSEL, 0, 0);
        if (at == LB_ERR || size_t(at) >= t_paste->offered.size())
            return TRUE;
        OLEUIPASTESPECIALA *ps = t_paste->request;
        ps->nSelectedIndex = t_paste->offered[size_t(at)];
        ps->fLink = FALSE;
        ps->dwFlags = (ps->dwFlags & ~(PSF_SELECTPASTELINK | PSF_CHECKDISPLAYASICON)) | PSF_SELECTPASTE;
        EndDialog(dialog, OLEUI_OK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, OLEUI_CANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

// The running Edit Links dialog: its request and the links listed.
struct LinksRun {
    OLEUIEDITLINKSA *request;
    std::vector<DWORD> links;
};
thread_local LinksRun *t_links = nullptr;

// The list again from the container: "<source>  (<type>, Automatic|Manual)".
void FillLinks(HWND dialog, int select) {
    IOleUILinkContainerA *c = t_links->request->lpOleUILinkContainer;
    t_links->links.clear();
    SendDlgItemMessageA(dialog, kLinksIdList, LB_RESETCONTENT, 0, 0);
    for (DWORD link = c->GetNextLink(0); link && t_links->links.size() < 1000; link = c->GetNextLink(link)) {
        LPSTR name = nullptr, full = nullptr, shortType = nullptr;
        ULONG fileLength = 0;
        BOOL available = FALSE, selected = FALSE;
        c->GetLinkSource(link, &name, &fileLength, &full, &shortType, &available, &selected);
        DWORD option = 0;
        c->GetLinkUpdateOptions(link, &option);
        std::string line = name ? name : "";
        line += "  (";
        line += shortType ? shortType : (full ? full : "");
        line += option == OLEUPDATE_ALWAYS ? ", Automatic)" : ", Manual)";
        for (LPSTR p : {name, full, shortType})
            if (p)
                CoTaskMemFree(p);
        t_links->links.push_back(link);
        SendDlgItemMessageA(dialog, kLinksIdList, LB_ADDSTRING, 0, LPARAM(line.c_str()));
    }
    if (!t_links->links.empty())
        SendDlgItemMessageA(dialog, kLinksIdList, LB_SETCURSEL,
                            WPARAM(std::min<size_t>(size_t(std::max(select, 0)), t_links->links.size() - 1)), 0);
    const bool any = !t_links->links.empty();
    for (int id : {kLinksIdUpdateNow, kLinksIdOpenSource, kLinksIdBreakLink, kLinksIdAutomatic, kLinksIdManual})
        EnableWindow(GetDlgItem(dialog, id), any);
}

INT_PTR CALLBACK EditLinksProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        FillLinks(dialog, 0);
        SetFocus(GetDlgItem(dialog, kLinksIdList));
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, OLEUI_OK);
        return TRUE;
    }
    const LRESULT at = SendDlgItemMessageA(dialog, kLinksIdList, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR || size_t(at) >= t_links->links.size())
        return FALSE;
    IOleUILinkContainerA *c = t_links->request->lpOleUILinkContainer;
    const DWORD link = t_links->links[size_t(at)];
    switch (id) {
    case kLinksIdUpdateNow:
        c->UpdateLink(link, TRUE, FALSE);
        break;
    case kLinksIdOpenSource:
        c->OpenLinkSource(link);
        break;
    case kLinksIdBreakLink:
        c->CancelLink(link);
        break;
    case kLinksIdAutomatic:
    case kLinksIdManual:
        c->SetLinkUpdateOptions(link, id == kLinksIdAutomatic ? OLEUPDATE_ALWAYS : OLEUPDATE_ONCALL);
        break;
    default:
        return FALSE;
    }
    FillLinks(dialog, int(at));
    return TRUE;
}

struct Verb {
    LONG number;
    std::string name;
    UINT flags;
};

// The class's registered verbs for the container's menu, by number.
std::vector<Verb> RegisteredVerbs(IOleObject *object) {
    std::vector<Verb> verbs;
    CLSID clsid{};
    if (FAILED(object->GetUserClassID(&clsid)))
        return verbs;
    const std::string key = ClassKey(clsid) + "\\Verb";
    HKEY k{};
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, key.c_str(), &k) != ERROR_SUCCESS)
        return verbs;
    char number[32];
    for (DWORD i = 0; RegEnumKeyA(k, i, number, sizeof number) == ERROR_SUCCESS; ++i) {
        char *end = nullptr;
        const long n = std::strtol(number, &end, 10);
        if (end == number || *end || n < 0)
            continue;
        const std::string text = RegText(key + "\\" + number);
        // "name,menu flags,attributes"
        const size_t c1 = text.find(','), c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
        if (c1 == 0 || c2 == std::string::npos)
            continue;
        const int attributes = std::atoi(text.c_str() + c2 + 1);
        if (!(attributes & kVerbOnContainerMenu))
            continue;
        verbs.push_back({LONG(n), text.substr(0, c1), UINT(std::atoi(text.c_str() + c1 + 1))});
    }
    RegCloseKey(k);
    std::sort(verbs.begin(), verbs.end(), [](const Verb &a, const Verb &b) { return a.number < b.number; });
    return verbs;
}

std::string ShortType(IOleObject *object, LPCSTR given) {
    if (given && *given)
        return given;
    LPOLESTR type = nullptr;
    CLSID clsid{};
    std::string text;
    if (object->GetUserType(USERCLASSTYPE_SHORT, &type) == S_OK && type)
        text = Narrow(type);
    else if (SUCCEEDED(object->GetUserClassID(&clsid)) &&
             SUCCEEDED(OleRegGetUserType(clsid, USERCLASSTYPE_SHORT, &type)))
        text = Narrow(type);
    CoTaskMemFree(type);
    return text;
}

} // namespace

extern "C" {

KST_API UINT OleUIInsertObject(OLEUIINSERTOBJECTA *io) {
    if (!io)
        return OLEUI_ERR_STANDARDMIN;
    if (io->cbStruct != kOleUIInsertObjectSize)
        return OLEUI_ERR_STRUCTURESIZE;
    if ((io->dwFlags & IOF_CREATENEWOBJECT) && (!io->ppvObj || !io->lpIStorage))
        return OLEUI_ERR_STANDARDMIN;
    InsertRun run{io, InsertableClasses(io->lpClsidExclude ? io->cClsidExclude : 0, io->lpClsidExclude)};
    io->sc = S_OK;
    Template t(io->lpszCaption ? io->lpszCaption : "Insert Object", 250, 150);
    t.Item(kButton, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 10, 80, 10, kInsertIdCreateNew, "Create &New");
    t.Item(kButton, BS_AUTORADIOBUTTON, 8, 24, 80, 10, kInsertIdCreateFromFile, "Create from &File");
    t.Item(kStatic, SS_LEFT, 96, 8, 90, 9, 0xFFFF, "Object &Type:");
    t.Item(kListBox, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 96, 18, 90, 74, kInsertIdClassList,
           "");
    t.Item(kStatic, SS_LEFT, 8, 98, 60, 9, 0xFFFF, "Fi&le:");
    t.Item(kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 108, 178, 12, kInsertIdFile, "");
    t.Item(kButton, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 126, 60, 10, kInsertIdLink, "&Link");
    t.Item(kButton, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 138, 90, 10, kInsertIdAsIcon, "Display As &Icon");
    t.Item(kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 194, 8, 50, 14, IDOK, "OK");
    t.Item(kButton, BS_PUSHBUTTON | WS_TABSTOP, 194, 26, 50, 14, IDCANCEL, "Cancel");
    InsertRun *saved = t_run;
    t_run = &run;
    const INT_PTR answer = DialogBoxIndirectParamA(HINSTANCE(), t.Get(), io->hWndOwner, InsertObjectProc, 0);
    t_run = saved;
    return answer < 0 ? UINT(OLEUI_CANCEL) : UINT(answer);
}

KST_API UINT OleUIPasteSpecial(OLEUIPASTESPECIALA *ps) {
    if (!ps)
        return OLEUI_ERR_STANDARDMIN;
    if (ps->cbStruct != kOleUIPasteSpecialSize)
        return OLEUI_ERR_STRUCTURESIZE;
    if (!ps->lpSrcDataObj || ps->cPasteEntries < 0 || (ps->cPasteEntries && !ps->arrPasteEntries))
        return OLEUI_ERR_STANDARDMIN;
    PasteRun run{ps, {}};
    for (int n = 0; n < ps->cPasteEntries; ++n) {
        FORMATETC format = ps->arrPasteEntries[n].fmtetc;
        format.tymed &= TYMED_HGLOBAL;
        if (format.tymed && ps->lpSrcDataObj->QueryGetData(&format) == S_OK)
            run.offered.push_back(n);
    }
    ps->nSelectedIndex = -1;
    ps->fLink = FALSE;
    ps->hMetaPict = HGLOBAL();
    Template t(ps->lpszCaption ? ps->lpszCaption : "Paste Special", 250, 120);
    t.Item(kButton, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 18, 70, 10, kPasteIdPaste, "&Paste");
    t.Item(kButton, BS_AUTORADIOBUTTON, 8, 32, 70, 10, kPasteIdPasteLink, "Paste &Link");
    t.Item(kStatic, SS_LEFT, 86, 8, 100, 9, 0xFFFF, "&As:");
    t.Item(kListBox, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 86, 18, 100, 60, kPasteIdList, "");
    t.Item(kStatic, SS_LEFT, 8, 86, 236, 26, kPasteIdResult, "");
    t.Item(kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 194, 8, 50, 14, IDOK, "OK");
    t.Item(kButton, BS_PUSHBUTTON | WS_TABSTOP, 194, 26, 50, 14, IDCANCEL, "Cancel");
    PasteRun *saved = t_paste;
    t_paste = &run;
    const INT_PTR answer = DialogBoxIndirectParamA(HINSTANCE(), t.Get(), ps->hWndOwner, PasteSpecialProc, 0);
    t_paste = saved;
    return answer < 0 ? UINT(OLEUI_CANCEL) : UINT(answer);
}

KST_API UINT OleUIEditLinks(OLEUIEDITLINKSA *el) {
    if (!el)
        return OLEUI_ERR_STANDARDMIN;
    if (el->cbStruct != kOleUIEditLinksSize)
        return OLEUI_ERR_STRUCTURESIZE;
    if (!el->lpOleUILinkContainer)
        return OLEUI_ERR_STANDARDMIN;
    LinksRun run{el, {}};
    Template t(el->lpszCaption ? el->lpszCaption : "Links", 300, 130);
    t.Item(kStatic, SS_LEFT, 8, 8, 200, 9, 0xFFFF, "&Links:");
    t.Item(kListBox, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 18, 226, 80, kLinksIdList, "");
    t.Item(kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 242, 8, 50, 14, IDOK, "Close");
    t.Item(kButton, BS_PUSHBUTTON | WS_TABSTOP, 242, 26, 50, 14, kLinksIdUpdateNow, "&Update Now");
    t.Item(kButton, BS_PUSHBUTTON | WS_TABSTOP, 242, 44, 50, 14, kLinksIdOpenSource, "&Open Source");
    t.Item(kButton, BS_PUSHBUTTON | WS_TABSTOP, 242, 62, 50, 14, kLinksIdBreakLink, "&Break Link");
    t.Item(kButton, BS_PUSHBUTTON | WS_TABSTOP, 8, 106, 60, 14, kLinksIdAutomatic, "&Automatic");
    t.Item(kButton, BS_PUSHBUTTON | WS_TABSTOP, 74, 106, 60, 14, kLinksIdManual, "&Manual");
    LinksRun *saved = t_links;
    t_links = &run;
    const INT_PTR answer = DialogBoxIndirectParamA(HINSTANCE(), t.Get(), el->hWndOwner, EditLinksProc, 0);
    t_links = saved;
    return answer < 0 ? UINT(OLEUI_CANCEL) : UINT(answer);
}

KST_API BOOL OleUIAddVerbMenu(IOleObject *object, LPCSTR shortType, HMENU menu, UINT position, UINT idMin, UINT idMax,
                              BOOL, UINT, HMENU *popupOut) {
    if (popupOut)
        *popupOut = HMENU();
    if (!object || !menu)
        return FALSE;
    const std::vector<Verb> verbs = RegisteredVerbs(object);
    std::string type = ShortType(object, shortType);
    const std::string objectText = type.empty() ? std::string("&Object") : type + " &Object";
    const UINT byPosition = MF_BYPOSITION | MF_STRING;
    if (verbs.size() <= 1) {
        std::string text = objectText;
        UINT id = idMin, flags = 0;
        if (!verbs.empty()) {
            text = verbs[0].name + " " + objectText;
            id = idMin + UINT(verbs[0].number);
            flags = verbs[0].flags & MF_GRAYED;
        }
        return ModifyMenuA(menu, position, byPosition | flags, id, text.c_str());
    }
    HMENU popup = CreatePopupMenu();
    if (!popup)
        return FALSE;
    for (const Verb &v : verbs)
        if (idMin + UINT(v.number) <= idMax)
            AppendMenuA(popup, MF_STRING | (v.flags & MF_GRAYED), idMin + UINT(v.number), v.name.c_str());
    if (!ModifyMenuA(menu, position, byPosition | MF_POPUP, UINT_PTR(popup.Value()), objectText.c_str())) {
        DestroyMenu(popup);
        return FALSE;
    }
    if (popupOut)
        *popupOut = popup;
    return TRUE;
}

} // extern "C"
