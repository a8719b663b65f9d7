// GetOpenFileNameA and GetSaveFileNameA: the classic file dialog with its
// standard controls, hooks, custom templates (whole dialogs, or child
// dialogs in the explorer style), and the checks before a name is taken.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/user/commdlg_private.h"
#include "platform/user/controls/controls.h"

using namespace kst::user;
using namespace kst::user::cd;

namespace {

struct Filter {
    std::string description, pattern;
    DWORD index; // the value of nFilterIndex that names it
};

struct FileDlg {
    LPOPENFILENAMEA ofn = nullptr;
    bool save = false;
    bool explorer = false;
    std::string dir;
    std::string start_dir; // the process's directory before the dialog
    std::vector<Filter> filters;
    std::string pattern;
    HWND child; // the explorer style's custom child dialog
    UINT msg_fileok = 0, msg_lbselch = 0, msg_help = 0;
};

std::mutex g_mu;
std::unordered_map<uint32_t, FileDlg *> g_dialogs;

FileDlg *Find(HWND dlg) {
    std::lock_guard<std::mutex> lock(g_mu);
    auto it = g_dialogs.find(dlg.Value());
    return it == g_dialogs.end() ? nullptr : it->second;
}

char Sep(const std::string &dir) { return dir.find('\\') != std::string::npos ? '\\' : '/'; }

bool IsSep(char c) { return c == '/' || c == '\\'; }

bool IsAbsolute(const std::string &p) { return (!p.empty() && IsSep(p[0])) || (p.size() >= 2 && p[1] == ':'); }

std::string Join(const std::string &dir, const std::string &name) {
    if (dir.empty())
        return name;
    return IsSep(dir.back()) ? dir + name : dir + Sep(dir) + name;
}

std::string Parent(const std::string &dir) {
    size_t end = dir.size();
    while (end > 1 && IsSep(dir[end - 1]))
        --end;
    size_t cut = dir.find_last_of("/\\", end - 1);
    if (cut == std::string::npos)
        return dir;
    return cut == 0 ? dir.substr(0, 1) : dir.substr(0, cut);
}

bool IsDir(const std::string &p) {
    DWORD a = GetFileAttributesA(p.c_str());
    return a != 0xFFFFFFFFu && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string &p) {
    DWORD a = GetFileAttributesA(p.c_str());
    return a != 0xFFFFFFFFu && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

UINT_PTR CallHook(FileDlg &f, HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (f.explorer || !(f.ofn->Flags & OFN_ENABLEHOOK) || !f.ofn->lpfnHook)
        return 0;
    return f.ofn->lpfnHook(dlg, msg, wp, lp);
}

// Explorer style: the custom child dialog's procedure runs the caller's
// hook, called through its own type (a hook is not a dialog procedure).
INT_PTR CALLBACK ExplorerChildProc(HWND child, UINT msg, WPARAM wp, LPARAM lp) {
    FileDlg *f = Find(GetParent(child));
    if (!f || !(f->ofn->Flags & OFN_ENABLEHOOK) || !f->ofn->lpfnHook)
        return FALSE;
    return static_cast<INT_PTR>(f->ofn->lpfnHook(child, msg, wp, lp));
}

// Explorer style: a WM_NOTIFY to the child dialog; its DWL_MSGRESULT.
LRESULT NotifyChild(FileDlg &f, HWND dlg, UINT code) {
    if (!f.explorer || !f.child)
        return 0;
    OFNOTIFYA n{};
    n.hdr.hwndFrom = dlg;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lpOFN = f.ofn;
    n.pszFile = f.ofn->lpstrFile;
    return SendMessageA(f.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

std::vector<Filter> ReadFilters(const OPENFILENAMEA &o) {
    std::vector<Filter> out;
    // Pairs of strings, ended by an empty one; at most a sane number.
    auto pairs = [&](const char *p, DWORD first_index, size_t max_pairs) {
        DWORD idx = first_index;
        for (size_t n = 0; p && *p && n < max_pairs; ++n) {
            std::string d = p;
            p += d.size() + 1;
            std::string pat = p;
            p += pat.size() + 1;
            out.push_back(Filter{d, pat, idx++});
            if (pat.empty())
                break;
        }
    };
    if (o.lpstrCustomFilter && o.nMaxCustFilter >= 40) {
        const char *p = o.lpstrCustomFilter;
        std::string d = p;
        std::string pat = p + d.size() + 1;
        if (!pat.empty())
            out.push_back(Filter{d, pat, 0});
    }
    pairs(o.lpstrFilter, 1, 256);
    return out;
}

void FillLists(HWND dlg, FileDlg &f) {
    HWND files = GetDlgItem(dlg, lst1), dirs = GetDlgItem(dlg, lst2);
    if (files) {
        SendMessageA(files, WM_SETREDRAW, FALSE, 0);
        SendMessageA(files, LB_RESETCONTENT, 0, 0);
        size_t start = 0;
        std::string pats = f.pattern.empty() ? std::string("*.*") : f.pattern;
        while (start <= pats.size()) {
            size_t end = pats.find(';', start);
            if (end == std::string::npos)
                end = pats.size();
            std::string one = pats.substr(start, end - start);
            if (!one.empty()) {
                if (one == "*.*")
                    one = "*";
                WIN32_FIND_DATAA fd;
                HANDLE h = FindFirstFileA(Join(f.dir, one).c_str(), &fd);
                if (h != INVALID_HANDLE_VALUE && h.Value() != 0) {
                    do {
                        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                            SendMessageA(files, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(fd.cFileName)) < 0)
                            SendMessageA(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fd.cFileName));
                    } while (FindNextFileA(h, &fd));
                    FindClose(h);
                }
            }
            start = end + 1;
        }
        SendMessageA(files, WM_SETREDRAW, TRUE, 0);
    }
    if (dirs) {
        SendMessageA(dirs, WM_SETREDRAW, FALSE, 0);
        SendMessageA(dirs, LB_RESETCONTENT, 0, 0);
        if (Parent(f.dir) != f.dir)
            SendMessageA(dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(Join(f.dir, "*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE && h.Value() != 0) {
            do {
                if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::strcmp(fd.cFileName, ".") != 0 &&
                    std::strcmp(fd.cFileName, "..") != 0) {
                    std::string s = "[" + std::string(fd.cFileName) + "]";
                    SendMessageA(dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
                }
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        SendMessageA(dirs, WM_SETREDRAW, TRUE, 0);
    }
    SetDlgItemTextA(dlg, stc1, f.dir.c_str());
}

void ChangeDir(HWND dlg, FileDlg &f, const std::string &dir) {
    f.dir = dir;
    SetCurrentDirectoryA(dir.c_str());
    FillLists(dlg, f);
    NotifyChild(f, dlg, CDN_FOLDERCHANGE);
}

void Complain(HWND dlg, const std::string &text) {
    char title[128];
    GetWindowTextA(dlg, title, sizeof title);
    MessageBoxA(dlg, text.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
}

// The names selected in the file list (several only with
// OFN_ALLOWMULTISELECT).
std::vector<std::string> SelectedFiles(HWND dlg) {
    std::vector<std::string> out;
    HWND files = GetDlgItem(dlg, lst1);
    int items[256];
    int n = static_cast<int>(SendMessageA(files, LB_GETSELITEMS, 256, reinterpret_cast<LPARAM>(items)));
    for (int i = 0; i < n; ++i) {
        char name[MAX_PATH + 1] = {};
        if (SendMessageA(files, LB_GETTEXTLEN, static_cast<WPARAM>(items[i]), 0) < MAX_PATH)
            SendMessageA(files, LB_GETTEXT, static_cast<WPARAM>(items[i]), reinterpret_cast<LPARAM>(name));
        out.push_back(name);
    }
    return out;
}

// Several files chosen: the directory and the names, separated by blanks
// (by NULs and ended by two in the explorer style).
bool AcceptMany(HWND dlg, FileDlg &f, const std::vector<std::string> &names) {
    OPENFILENAMEA &o = *f.ofn;
    for (const std::string &n : names)
        if ((o.Flags & OFN_FILEMUSTEXIST) && !IsFile(Join(f.dir, n))) {
            Complain(dlg, n + "\nFile not found.\nCheck the file name and try again.");
            return false;
        }
    char sep = f.explorer ? '\0' : ' ';
    std::string out = f.dir;
    for (const std::string &n : names)
        out += sep + n;
    out += '\0';
    if (f.explorer)
        out += '\0';
    if (o.nMaxFile < out.size()) {
        if (o.lpstrFile && o.nMaxFile >= 2) {
            WORD need = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
            std::memcpy(o.lpstrFile, &need, sizeof need);
        }
        SetError(FNERR_BUFFERTOOSMALL);
        EndDialog(dlg, -1);
        return true;
    }
    std::memcpy(o.lpstrFile, out.data(), out.size());
    o.nFileOffset = static_cast<WORD>(f.dir.size() + 1);
    o.nFileExtension = 0;
    if (f.msg_fileok && CallHook(f, dlg, f.msg_fileok, 0, reinterpret_cast<LPARAM>(&o)))
        return false;
    if (NotifyChild(f, dlg, CDN_FILEOK))
        return false;
    EndDialog(dlg, IDOK);
    return true;
}

// What the name box shows when no name is typed: the open dialog the
// type's pattern (it filters the list as typed); the save dialog nothing,
// so that the name typed is the file's and not the pattern's.
std::string EmptyNameText(const FileDlg &f) { return f.save ? std::string() : f.pattern; }

// OK: a pattern, a directory, or a file name to check and hand back.
void Accept(HWND dlg, FileDlg &f) {
    OPENFILENAMEA &o = *f.ofn;
    char buf[1024];
    GetDlgItemTextA(dlg, edt1, buf, sizeof buf);
    std::string text = buf;
    if (o.Flags & OFN_ALLOWMULTISELECT) {
        std::vector<std::string> names = SelectedFiles(dlg);
        std::string joined;
        for (const std::string &n : names)
            joined += (joined.empty() ? "" : " ") + n;
        if (names.size() > 1 && text == joined) {
            AcceptMany(dlg, f, names);
            return;
        }
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    if (text.empty())
        return;
    std::string full = IsAbsolute(text) ? text : Join(f.dir, text);
    if (text.find_first_of("*?") != std::string::npos) {
        size_t cut = full.find_last_of("/\\");
        std::string d = cut == std::string::npos ? f.dir : (cut == 0 ? full.substr(0, 1) : full.substr(0, cut));
        f.pattern = cut == std::string::npos ? full : full.substr(cut + 1);
        if (IsDir(d))
            ChangeDir(dlg, f, d);
        else
            FillLists(dlg, f);
        return;
    }
    if (IsDir(full)) {
        ChangeDir(dlg, f, full);
        SetDlgItemTextA(dlg, edt1, EmptyNameText(f).c_str());
        return;
    }
    size_t cut = full.find_last_of("/\\");
    std::string d = cut == std::string::npos ? f.dir : (cut == 0 ? full.substr(0, 1) : full.substr(0, cut));
    std::string name = cut == std::string::npos ? full : full.substr(cut + 1);
    if (name.find('.') == std::string::npos && o.lpstrDefExt && *o.lpstrDefExt) {
        // The default extension is added unless the name without it exists.
        if (!IsFile(full)) {
            name += std::string(".") + o.lpstrDefExt;
            full += std::string(".") + o.lpstrDefExt;
        }
    }
    if (!(o.Flags & OFN_NOVALIDATE)) {
        if ((o.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsDir(d)) {
            Complain(dlg, d + "\nPath does not exist.\nCheck the path and try again.");
            return;
        }
        bool exists = IsFile(full);
        if ((o.Flags & OFN_FILEMUSTEXIST) && !exists) {
            Complain(dlg, name + "\nFile not found.\nCheck the file name and try again.");
            return;
        }
        if (f.save && exists && (o.Flags & OFN_OVERWRITEPROMPT)) {
            char title[128];
            GetWindowTextA(dlg, title, sizeof title);
            if (MessageBoxA(dlg, (full + " already exists.\nDo you want to replace it?").c_str(), title,
                            MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return;
        }
        if (!exists && (o.Flags & OFN_CREATEPROMPT)) {
            char title[128];
            GetWindowTextA(dlg, title, sizeof title);
            if (MessageBoxA(dlg, (full + "\nThis file does not exist.\nCreate the file?").c_str(), title,
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
        }
    }
    if (o.nMaxFile < full.size() + 1) {
        // The size needed goes into the first two bytes of the buffer.
        if (o.lpstrFile && o.nMaxFile >= 2) {
            WORD need = static_cast<WORD>(std::min<size_t>(full.size() + 1, 0xFFFF));
            std::memcpy(o.lpstrFile, &need, sizeof need);
        }
        SetError(FNERR_BUFFERTOOSMALL);
        EndDialog(dlg, -1);
        return;
    }
    std::memcpy(o.lpstrFile, full.c_str(), full.size() + 1);
    size_t name_at = full.size() - name.size();
    o.nFileOffset = static_cast<WORD>(name_at);
    size_t dot = name.find_last_of('.');
    o.nFileExtension = static_cast<WORD>(dot == std::string::npos ? full.size() : name_at + dot + 1);
    if (o.lpstrFileTitle && o.nMaxFileTitle > 0) {
        size_t n = std::min<size_t>(name.size(), o.nMaxFileTitle - 1);
        std::memcpy(o.lpstrFileTitle, name.data(), n);
        o.lpstrFileTitle[n] = 0;
    }
    LRESULT sel = SendDlgItemMessageA(dlg, cmb1, CB_GETCURSEL, 0, 0);
    if (sel >= 0 && static_cast<size_t>(sel) < f.filters.size())
        o.nFilterIndex = f.filters[static_cast<size_t>(sel)].index;
    o.Flags &= ~static_cast<DWORD>(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (IsDlgButtonChecked(dlg, chx1))
        o.Flags |= OFN_READONLY;
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (o.lpstrDefExt && lstrcmpiA(ext.c_str(), o.lpstrDefExt) != 0)
        o.Flags |= OFN_EXTENSIONDIFFERENT;
    // The hook may refuse the name: the dialog stays.
    if (f.msg_fileok && CallHook(f, dlg, f.msg_fileok, 0, reinterpret_cast<LPARAM>(&o)))
        return;
    if (NotifyChild(f, dlg, CDN_FILEOK))
        return;
    EndDialog(dlg, IDOK);
}

void Init(HWND dlg, FileDlg &f) {
    OPENFILENAMEA &o = *f.ofn;
    f.filters = ReadFilters(o);
    HWND types = GetDlgItem(dlg, cmb1);
    int chosen = 0;
    for (size_t i = 0; i < f.filters.size(); ++i) {
        if (types)
            SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.filters[i].description.c_str()));
        if (f.filters[i].index == o.nFilterIndex)
            chosen = static_cast<int>(i);
    }
    if (!f.filters.empty()) {
        if (types)
            SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
        f.pattern = f.filters[static_cast<size_t>(chosen)].pattern;
    }
    HWND drives = GetDlgItem(dlg, cmb2);
    if (drives) {
        std::string root = f.dir.size() >= 2 && f.dir[1] == ':' ? f.dir.substr(0, 2) : std::string(1, Sep(f.dir));
        SendMessageA(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root.c_str()));
        SendMessageA(drives, CB_SETCURSEL, 0, 0);
    }
    std::string initial = o.lpstrFile ? std::string(o.lpstrFile, strnlen(o.lpstrFile, o.nMaxFile)) : std::string();
    // An initial name with a directory starts there.
    size_t cut = initial.find_last_of("/\\");
    if (cut != std::string::npos) {
        std::string d = cut == 0 ? initial.substr(0, 1) : initial.substr(0, cut);
        if (IsDir(IsAbsolute(d) ? d : Join(f.dir, d))) {
            f.dir = IsAbsolute(d) ? d : Join(f.dir, d);
            initial = initial.substr(cut + 1);
        }
    }
    SetCurrentDirectoryA(f.dir.c_str());
    if (o.Flags & OFN_ALLOWMULTISELECT)
        if (HWND files = GetDlgItem(dlg, lst1))
            SetWindowLongA(files, GWL_STYLE, GetWindowLongA(files, GWL_STYLE) | LBS_EXTENDEDSEL);
    SendDlgItemMessageA(dlg, edt1, EM_LIMITTEXT, (o.Flags & OFN_ALLOWMULTISELECT) ? 1023 : 259, 0);
    SetDlgItemTextA(dlg, edt1, initial.empty() ? EmptyNameText(f).c_str() : initial.c_str());
    if (o.Flags & OFN_READONLY)
        CheckDlgButton(dlg, chx1, BST_CHECKED);
    if (o.Flags & OFN_HIDEREADONLY)
        if (HWND c = GetDlgItem(dlg, chx1))
            ShowWindow(c, SW_HIDE);
    if (!(o.Flags & OFN_SHOWHELP))
        if (HWND c = GetDlgItem(dlg, psh15))
            ShowWindow(c, SW_HIDE);
    if (o.lpstrTitle)
        SetWindowTextA(dlg, o.lpstrTitle);
    FillLists(dlg, f);
}

INT_PTR CALLBACK FileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    FileDlg *fp = Find(dlg);
    if (msg == WM_INITDIALOG) {
        fp = reinterpret_cast<FileDlg *>(lp);
        {
            std::lock_guard<std::mutex> lock(g_mu);
            g_dialogs[dlg.Value()] = fp;
        }
        Init(dlg, *fp);
        if (fp->explorer && fp->child)
            NotifyChild(*fp, dlg, CDN_INITDONE);
        // The hook's WM_INITDIALOG gets the caller's record.
        if (fp->ofn->Flags & OFN_ENABLEHOOK && !fp->explorer)
            return static_cast<INT_PTR>(CallHook(*fp, dlg, msg, wp, reinterpret_cast<LPARAM>(fp->ofn)));
        return TRUE;
    }
    if (!fp)
        return FALSE;
    FileDlg &f = *fp;
    if (msg == WM_NCDESTROY) {
        CallHook(f, dlg, msg, wp, lp);
        std::lock_guard<std::mutex> lock(g_mu);
        g_dialogs.erase(dlg.Value());
        return FALSE;
    }
    if (UINT_PTR r = CallHook(f, dlg, msg, wp, lp))
        return static_cast<INT_PTR>(r);
    if (msg != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wp), code = HIWORD(wp);
    switch (id) {
    case IDOK:
        Accept(dlg, f);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case psh15:
        if (f.ofn->hwndOwner)
            SendMessageA(f.ofn->hwndOwner, f.msg_help, static_cast<WPARAM>(dlg.Value()),
                         reinterpret_cast<LPARAM>(f.ofn));
        NotifyChild(f, dlg, CDN_HELP);
        return TRUE;
    case lst1:
    case lst2: {
        LRESULT i = SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0);
        char item[MAX_PATH + 4] = {};
        if (i >= 0)
            SendDlgItemMessageA(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        if (code == LBN_SELCHANGE) {
            if (id == lst1 && (f.ofn->Flags & OFN_ALLOWMULTISELECT)) {
                std::string joined;
                for (const std::string &n : SelectedFiles(dlg))
                    joined += (joined.empty() ? "" : " ") + n;
                SetDlgItemTextA(dlg, edt1, joined.c_str());
                NotifyChild(f, dlg, CDN_SELCHANGE);
            } else if (id == lst1 && i >= 0) {
                SetDlgItemTextA(dlg, edt1, item);
                NotifyChild(f, dlg, CDN_SELCHANGE);
            }
            CallHook(f, dlg, f.msg_lbselch, static_cast<WPARAM>(id),
                     MAKELPARAM(i >= 0 ? i : 0, i >= 0 ? CD_LBSELCHANGE : CD_LBSELNOITEMS));
        } else if (code == LBN_DBLCLK && i >= 0) {
            if (id == lst1) {
                Accept(dlg, f);
            } else {
                std::string s = item;
                if (s.size() > 2 && s.front() == '[' && s.back() == ']')
                    s = s.substr(1, s.size() - 2);
                ChangeDir(dlg, f, s == ".." ? Parent(f.dir) : Join(f.dir, s));
            }
        }
        return TRUE;
    }
    case cmb1:
        if (code == CBN_SELCHANGE) {
            LRESULT i = SendDlgItemMessageA(dlg, cmb1, CB_GETCURSEL, 0, 0);
            if (i >= 0 && static_cast<size_t>(i) < f.filters.size()) {
                f.pattern = f.filters[static_cast<size_t>(i)].pattern;
                FillLists(dlg, f);
                char now[300];
                GetDlgItemTextA(dlg, edt1, now, sizeof now);
                if (std::strpbrk(now, "*?") || !*now)
                    SetDlgItemTextA(dlg, edt1, EmptyNameText(f).c_str());
                f.ofn->nFilterIndex = f.filters[static_cast<size_t>(i)].index;
                NotifyChild(f, dlg, CDN_TYPECHANGE);
            }
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// The standard dialog, in dialog units.
DlgTemplate StandardTemplate(bool save, DWORD flags) {
    DlgTemplate t = Frame(save ? "Save As" : "Open", 264, 134);
    auto add = [&t](DlgItem it) { t.items.push_back(std::move(it)); };
    add(Item(0x82, "File &name:", stc3, 6, 6, 76, 9, SS_LEFT | WS_GROUP));
    add(Item(0x81, "", edt1, 6, 16, 90, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP));
    add(Item(0x83, "", lst1, 6, 32, 90, 68,
             LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT));
    add(Item(0x82, "&Folders:", 0xFFFF, 110, 6, 92, 9, SS_LEFT | WS_GROUP));
    add(Item(0x82, "", stc1, 110, 18, 92, 9, SS_LEFT | SS_NOPREFIX));
    add(Item(0x83, "", lst2, 110, 32, 92, 68,
             LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT));
    add(Item(0x82, "List files of &type:", stc2, 6, 104, 90, 9, SS_LEFT | WS_GROUP));
    add(Item(0x85, "", cmb1, 6, 114, 90, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP));
    add(Item(0x82, "Dri&ves:", stc4, 110, 104, 92, 9, SS_LEFT | WS_GROUP));
    add(Item(0x85, "", cmb2, 110, 114, 92, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP));
    add(Item(0x80, "OK", IDOK, 208, 6, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "Cancel", IDCANCEL, 208, 24, 50, 14, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "&Help", psh15, 208, 46, 50, 14, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP));
    add(Item(0x80, "&Read only", chx1, 208, 68, 50, 12, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP));
    (void)flags;
    return t;
}

BOOL Run(LPOPENFILENAMEA o, bool save) {
    SetError(0);
    if (!o || !SizeOk(o->lStructSize, sizeof(OPENFILENAMEA), OPENFILENAME_SIZE_32))
        return FALSE;
    if (!o->lpstrFile || o->nMaxFile == 0) {
        SetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if ((o->Flags & OFN_ENABLEHOOK) && !o->lpfnHook) {
        SetError(CDERR_NOHOOK);
        return FALSE;
    }
    // An initial name no file can have: the dialog is not shown (the
    // caller empties the name and asks again).
    for (const char *c = o->lpstrFile; c < o->lpstrFile + o->nMaxFile && *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || std::strchr("<>\"|", *c)) {
            SetError(FNERR_INVALIDFILENAME);
            return FALSE;
        }
    FileDlg f;
    f.ofn = o;
    f.save = save;
    f.explorer = (o->Flags & OFN_EXPLORER) != 0;
    f.msg_fileok = RegisterWindowMessageA(FILEOKSTRINGA);
    f.msg_lbselch = RegisterWindowMessageA(LBSELCHSTRINGA);
    f.msg_help = RegisterWindowMessageA(HELPMSGSTRINGA);
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof cwd, cwd);
    f.start_dir = cwd;
    f.dir = o->lpstrInitialDir && *o->lpstrInitialDir && IsDir(o->lpstrInitialDir) ? o->lpstrInitialDir : cwd;

    DlgTemplate t;
    bool custom = (o->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) != 0;
    DlgTemplate custom_t;
    if (custom &&
        !CallerTemplate(o->hInstance, o->lpTemplateName, (o->Flags & OFN_ENABLETEMPLATEHANDLE) != 0, &custom_t))
        return FALSE;
    if (custom && !f.explorer) {
        t = custom_t; // the whole dialog, with the standard ids
        t.style &= ~static_cast<uint32_t>(WS_CHILD);
        t.style |= WS_POPUP;
    } else {
        t = StandardTemplate(save, o->Flags);
    }
    HINSTANCE inst = custom && !(o->Flags & OFN_ENABLETEMPLATEHANDLE) ? o->hInstance : HINSTANCE();
    HWND dlg = CreateDialogFromTemplate(inst, t, o->hwndOwner, FileDlgProc, reinterpret_cast<LPARAM>(&f), true);
    if (!dlg) {
        SetError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    if (f.explorer && ((o->Flags & OFN_ENABLEHOOK) || custom)) {
        // The caller's part: a child dialog run by the hook, below ours.
        DlgTemplate c = custom ? custom_t : DlgTemplate();
        c.style = (c.style & ~static_cast<uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)) | WS_CHILD |
                  DS_CONTROL | WS_VISIBLE;
        c.x = 0;
        c.y = 134;
        if (!custom)
            c.cx = c.cy = 0;
        DLGPROC proc = (o->Flags & OFN_ENABLEHOOK) ? ExplorerChildProc : nullptr;
        f.child = CreateDialogFromTemplate(inst, c, dlg, proc, reinterpret_cast<LPARAM>(o), false);
        if (f.child) {
            RECT cr, wr;
            GetWindowRect(f.child, &cr);
            GetWindowRect(dlg, &wr);
            SetWindowPos(dlg, HWND(), 0, 0, wr.right - wr.left, wr.bottom - wr.top + (cr.bottom - cr.top),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            NotifyChild(f, dlg, CDN_INITDONE);
        }
    }
    INT_PTR r = RunModalDialog(dlg);
    if (r == IDOK) {
        if (o->Flags & OFN_NOCHANGEDIR)
            SetCurrentDirectoryA(f.start_dir.c_str());
        return TRUE;
    }
    return FALSE;
}

} // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA o) { return Run(o, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA o) { return Run(o, true); }

short GetFileTitleA(LPCSTR file, LPSTR buf, WORD size) {
    if (!file)
        return -1;
    std::string s = file;
    size_t cut = s.find_last_of("/\\:");
    std::string name = cut == std::string::npos ? s : s.substr(cut + 1);
    if (name.empty() || name.find_first_of("*?") != std::string::npos)
        return -1;
    if (!buf || size < name.size() + 1)
        return static_cast<short>(name.size() + 1);
    std::memcpy(buf, name.c_str(), name.size() + 1);
    return 0;
}
