// The user set-up dialog "ALMSETUP" (File > User Setup, command 1011): how
// the book is saved, the file opened at start and the one new books copy,
// alarms and their tune, the cursor set, the clock, page turns, sounds and
// the four folders, on the tab pages "DEFAULTFILE", "ENVIRONMENT",
// "FOLDERS" and "SAVE". Values reach the book and the profile only on OK;
// Backup Now and the sounds act at once.
#include <algorithm>
#include <cstring>
#include <string>

#include "alm32b/book.h"
#include "alm32b/customize.h"
#include "alm32b/glyphbar.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/reminder.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "alm32b/file.h"
#include "book/common/common.h"
#include "book/shell/shell_private.h"
#include "book/tables/usersetup_private.h"
#include "platform/base/lstr.h"
#include "platform/res/resource.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace usersetup {

enum : int {
    kTabs = 300,
    kSaveAtOnceRadio = 940,
    kSaveMinutesRadio = 941,
    kSaveOnRequestRadio = 942,
    kMinutes = 943,
    kConfirm = 944,
    kBackupCheck = 945,
    kBackupNow = 202,
    kOpenFile = 950,
    kNewFile = 1530,
    kStartNewNo = 960,
    kStartNewYes = 961,
    kMissed = 965,
    kTune = 1510,
    kCursorFirst = 1500,
    kCursorLast = 1501,
    kCursorPreview = 1520,
    kClockDate = 1010,
    kAnimated = 1011,
    kClockFormat = 1030,
    kEvents = 313,
    kMute = 314,
    kPlay = 315,
    kStop = 316,
    kSounds = 317,
    kFolderBooks = 1020,
    kFolderLayouts = 1021,
    kFolderIcons = 1022,
    kFolderBackups = 1023,
    kBrowseOpenFile = 963,
    kBrowseNewFile = 1532,
    kBrowseFolderFirst = 1024,
    kBrowseFolderLast = 1027,
};
// The folder browser's template and its folder text.
constexpr UINT kFolderBrowser = 30975, kStrFolderBrowser = 1350, kFolderText = 0x440;
constexpr UINT kStrBookFilter = 23, kStrBookTitle = 30209, kPrivateCommand = 1161;
constexpr uint32_t kErrBrowse = 53, kFeatureNames = 1, kFeatureChooser = 5;
constexpr DWORD kBrowseFileFlags = 0x84804, kBrowseFolderFlags = 0x64;
constexpr size_t kRootLength = 3;
constexpr UINT kStrDefaultFile = 50530, kStrEnvironment = 50531, kStrFolders = 50532, kStrSave = 50533,
               kStr12Hour = 30161, kStr24Hour = 30162, kMsgDoubledSeparator = 8019;
constexpr uint32_t kErrDialog = 5, kErrNoString = 41, kErrSameFolders = 104;
constexpr UINT kHelpId = 920;
constexpr int32_t kMinMinutes = 1, kMaxMinutes = 1440, kTextLimit = 256;
constexpr UINT kCursorSetStride = 1000, kPreviewCursor = 1;
constexpr char kSettingsKey[] = "Software\\Zorva\\Almerind\\97.1\\Settings";
constexpr char kUserSetupKey[] = "Software\\Zorva\\Almerind\\97.1\\UserSetup";
constexpr char kLabelsKey[] = "AppEvents\\EventLabels\\";
// The folders of the page: edit and the user set-up's folder number.
constexpr struct {
    int edit;
    uint32_t folder;
} kFolders[] = {{kFolderBooks, 0}, {kFolderLayouts, 2}, {kFolderIcons, 5}, {kFolderBackups, 4}};

struct Context {
    HWND dialog{};
    HWND window{};
    PLINTLSETTINGS intl{};
    bool locked = false;
    DIRCACHE *cache{};
};
// The folder browser's buffer, shared with its hook.
char szOS2BrowsePath[MAX_PATH] = "";
Context *g_context = nullptr; // the dialog is modal: one at a time

PBOOKINST Inst(Context *c) { return BookGetInstance(c->window); }

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void ShowCursorPreview(HWND dialog) {
    const UINT id = Checked(dialog, kCursorLast) ? kPreviewCursor + kCursorSetStride : kPreviewCursor;
    HCURSOR cursor = LoadCursorA(g.hResources, MAKEINTRESOURCEA(id));
    SendDlgItemMessageA(dialog, kCursorPreview, STM_SETICON, WPARAM(cursor.Value()), 0);
}

// The minutes and the ask check follow the save mode; locked options stay.
void ApplySaveMode(HWND dialog, Context *c) {
    if (c->locked)
        return;
    const bool minutes = Checked(dialog, kSaveMinutesRadio);
    EnableWindow(GetDlgItem(dialog, kMinutes), minutes);
    EnableWindow(GetDlgItem(dialog, kConfirm), minutes);
    if (minutes || Checked(dialog, kSaveOnRequestRadio)) {
        EnableWindow(GetDlgItem(dialog, kBackupCheck), TRUE);
        EnableWindow(GetDlgItem(dialog, kBackupNow), TRUE);
    }
}

bool AddTabs(HWND dialog) {
    HWND tabs = GetDlgItem(dialog, kTabs);
    const struct {
        UINT text;
        const char *templ;
    } pages[] = {{kStrDefaultFile, "DEFAULTFILE"},
                 {kStrEnvironment, "ENVIRONMENT"},
                 {kStrFolders, "FOLDERS"},
                 {kStrSave, "SAVE"}};
    for (int i = 0; i < 4; ++i) {
        char caption[64] = "";
        LoadStringA(g.hResources, pages[i].text, caption, sizeof caption);
        if (!PlAddTabPage(tabs, caption, i, g.hResources, pages[i].templ))
            return false;
    }
    SetFocus(tabs);
    return true;
}

bool InitDialog(HWND dialog, Context *c) {
    c->dialog = dialog;
    if (!AddTabs(dialog))
        return false;
    UserSetup_ReadProfileSettings(c->window);
    PBOOKINST inst = Inst(c);
    USERSETTINGS &u = inst->user;
    SetDlgItemTextA(dialog, kOpenFile, u.openFile);
    RsAttachNameEdit(GetDlgItem(dialog, kOpenFile), c->cache, 0);
    char text[MAX_PATH] = "";
    BookGetProfileString(kSettingsKey, "DefaultNewFile", "", text, sizeof text, PL_STORE_USER);
    SetDlgItemTextA(dialog, kNewFile, text);
    const int32_t startNew = BookGetProfileInt(kUserSetupKey, "Start With New Almerind", 1, PL_STORE_USER);
    Check(dialog, kStartNewNo, startNew == 0);
    Check(dialog, kStartNewYes, startNew == 1);
    // Environment.
    Check(dialog, kMissed, u.missedAlarms != 0);
    Reminder_TuneFillComboBoxEx(dialog, kTune, FALSE);
    const LRESULT tune = SendDlgItemMessageA(dialog, kTune, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u.alarmTune));
    SendDlgItemMessageA(dialog, kTune, CB_SETCURSEL, WPARAM(tune >= 0 ? tune : 1), 0);
    CheckRadioButton(dialog, kCursorFirst, kCursorLast, kCursorFirst + std::clamp(u.cursorState, 0, 1));
    Check(dialog, kClockDate, u.clockTodaysDate != 0);
    Check(dialog, kAnimated, u.animatedPageTurn != 0);
    for (UINT id : {kStr12Hour, kStr24Hour}) {
        char name[32] = "";
        if (LoadStringA(g.hResources, id, name, sizeof name) <= 0)
            return PlReportError(kErrNoString, id) != 0;
        const LRESULT at = SendDlgItemMessageA(dialog, kClockFormat, CB_ADDSTRING, 0, LPARAM(name));
        SendDlgItemMessageA(dialog, kClockFormat, CB_SETITEMDATA, WPARAM(at), LPARAM(id - kStr12Hour));
    }
    PlGetIntlSettings(&c->intl);
    SendDlgItemMessageA(dialog, kClockFormat, CB_SETCURSEL, c->intl.clockFormat ? 1 : 0, 0);
    // Save.
    Check(dialog, kBackupCheck, u.createBackup != 0);
    BOOKSPINRANGE range{kMinMinutes, kMaxMinutes, u.saveMinutes, 1};
    SendDlgItemMessageA(dialog, kMinutes, BOOK_SPIN_SETRANGE, 0, LPARAM(&range));
    SendDlgItemMessageA(dialog, kMinutes, EM_LIMITTEXT, kTextLimit, 0);
    Check(dialog, kConfirm, u.confirmSave != 0);
    const bool readOnly = inst->hFile && RsIsFileReadOnly(inst->hFile) == 1;
    const int32_t mode = readOnly ? kSaveAtOnce : u.saveMode;
    for (int id = kSaveAtOnceRadio; id <= kSaveOnRequestRadio; ++id)
        Check(dialog, id, id - kSaveAtOnceRadio == mode);
    c->locked = readOnly;
    if (readOnly)
        for (int id = kSaveAtOnceRadio; id <= kConfirm; ++id)
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    ApplySaveMode(dialog, c);
    // Sounds.
    Check(dialog, kMute, u.muteSounds != 0);
    char language[8] = "";
    if (!PlGetLanguageCode(language, sizeof language))
        return false;
    CharUpperA(language);
    for (uint32_t event = 0; event < BOOK_SOUND_EVENTS; ++event) {
        const std::string key = std::string(kLabelsKey) + language + "\\" + BookSoundEventName(event);
        char label[MAX_PATH] = "";
        BookGetProfileString(key.c_str(), "", "", label, sizeof label, PL_STORE_USER);
        if (!label[0])
            continue;
        const LRESULT item = SendDlgItemMessageA(dialog, kEvents, LB_ADDSTRING, 0, LPARAM(label));
        SendDlgItemMessageA(dialog, kEvents, LB_SETITEMDATA, WPARAM(item), LPARAM(event));
    }
    // Folders.
    for (const auto &f : kFolders)
        SetDlgItemTextA(dialog, f.edit, u.folders[f.folder]);
    SendDlgItemMessageA(dialog, kFolderBooks, EM_SETSEL, 0, -1);
    ShowCursorPreview(dialog);
    return true;
}

std::string ItemText(HWND dialog, int id) {
    char text[BOOK_FOLDER_SIZE] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// A folder with a doubled separator is refused (message 8019), and so are
// book-files and backup folders that differ at most in letter case (104).
bool FoldersAcceptable(HWND dialog) {
    for (const auto &f : kFolders) {
        const std::string folder = ItemText(dialog, f.edit);
        if (folder.find("\\\\") != std::string::npos || folder.find("//") != std::string::npos) {
            PlMessageBox(dialog, g.hResources, g.pszAppName, kMsgDoubledSeparator, MB_OK | MB_ICONEXCLAMATION,
                         folder.c_str());
            return false;
        }
    }
    const std::string books = ItemText(dialog, kFolderBooks), backups = ItemText(dialog, kFolderBackups);
    if (lstrcmpiA(books.c_str(), backups.c_str()) == 0) {
        PlClearError();
        PlReportError(kErrSameFolders, backups.c_str());
        return false;
    }
    return true;
}

bool Ok(HWND dialog, Context *c) {
    PBOOKINST inst = Inst(c);
    USERSETTINGS &u = inst->user;
    if (!FoldersAcceptable(dialog)) {
        if (PlIsErrorPending())
            PlShowPendingError(dialog);
        return false;
    }
    GetDlgItemTextA(dialog, kOpenFile, u.openFile, sizeof u.openFile);
    BookWriteProfileInt(c->window, kUserSetupKey, "Start With New Almerind", Checked(dialog, kStartNewYes) ? 1 : 0,
                        PL_STORE_USER);
    BookWriteProfileString(c->window, kSettingsKey, "DefaultNewFile", ItemText(dialog, kNewFile).c_str(),
                           PL_STORE_USER);
    u.missedAlarms = Checked(dialog, kMissed);
    GetDlgItemTextA(dialog, kTune, u.alarmTune, sizeof u.alarmTune);
    u.cursorState = Checked(dialog, kCursorLast) ? 1 : 0;
    u.muteSounds = Checked(dialog, kMute);
    u.clockTodaysDate = Checked(dialog, kClockDate);
    u.animatedPageTurn = Checked(dialog, kAnimated);
    const LRESULT format = SendDlgItemMessageA(dialog, kClockFormat, CB_GETCURSEL, 0, 0);
    if (format >= 0) {
        c->intl.clockFormat = uint8_t(SendDlgItemMessageA(dialog, kClockFormat, CB_GETITEMDATA, WPARAM(format), 0));
        PlSetIntlSettings(&c->intl);
    }
    BookReconstructWindow(c->window);
    if (!c->locked) {
        u.saveMinutes = int32_t(GetDlgItemInt(dialog, kMinutes, nullptr, FALSE));
        u.confirmSave = Checked(dialog, kConfirm);
        for (int id = kSaveAtOnceRadio; id <= kSaveOnRequestRadio; ++id)
            if (Checked(dialog, id))
                u.saveMode = id - kSaveAtOnceRadio;
    }
    u.createBackup = Checked(dialog, kBackupCheck);
    for (const auto &f : kFolders)
        GetDlgItemTextA(dialog, f.edit, u.folders[f.folder], BOOK_FOLDER_SIZE);
    UserSetup_WritePathSettings(c->window);
    UserSetup_WriteProfileSettings(c->window);
    UserSetup_ApplyEnvironment(c->window);
    return true;
}

void BackupNow(HWND dialog, Context *c) {
    PBOOKINST inst = Inst(c);
    char folder[MAX_PATH] = "", name[MAX_PATH] = "";
    VIRTUALFILE source{};
    if (!inst->hFile || !UserSetup_GetBackupPath(dialog, folder) || !RsGetFileName(inst->hFile, &source) ||
        RsGetFileNameText(&source, name, sizeof name) <= 0)
        return;
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    const char *base = std::max(std::strrchr(name, '\\'), std::strrchr(name, '/'));
    path += base ? base + 1 : name;
    VIRTUALFILE target{};
    if (RsSetFileNameText(&target, nullptr, path.c_str()) && RsCopyFile(inst->hFile, &target))
        return;
    if (PlGetPendingError() == 90)
        PlClearError();
    else
        PlShowPendingError(dialog);
}

// Browse for a book file into the edit: the open-file dialog in the
// book-files folder; a failure reports code 53.
void BrowseFile(HWND dialog, Context *c, int edit) {
    std::string filter = BookLoadText(kStrBookFilter);
    const std::string title = BookLoadText(kStrBookTitle);
    if (!filter.empty()) {
        const char separator = filter.back();
        for (char &ch : filter)
            if (ch == separator)
                ch = '\0';
    }
    filter.push_back('\0');
    char folder[MAX_PATH + 2] = "", file[MAX_PATH] = "";
    UserSetup_GetAlmFilesPath(c->window, folder);
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = dialog;
    open.hInstance = g.hResources;
    open.lpstrFilter = filter.c_str();
    open.nFilterIndex = 1;
    open.lpstrFile = file;
    open.nMaxFile = sizeof file;
    open.lpstrInitialDir = folder;
    open.lpstrTitle = title.c_str();
    open.Flags = kBrowseFileFlags;
    if (RsHasFeature(kFeatureNames) && RsHasFeature(kFeatureChooser)) {
        open.lpfnHook = CommonFileOpenHookProc;
        open.lpTemplateName = MAKEINTRESOURCEA(1536);
        open.Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
        open.lCustData = LPARAM(c->cache);
    } else {
        open.lpfnHook = CommonFileOpenHookProcNoNames;
        open.Flags |= OFN_ENABLEHOOK;
    }
    if (GetOpenFileNameA(&open)) {
        SetDlgItemTextA(dialog, edit, file);
    } else if (DWORD error = CommDlgExtendedError()) {
        PlReportError(kErrBrowse, uint32_t(error));
        PlShowPendingError(dialog);
    }
}

// Browse for a folder into the edit (the open-file dialog as a folder
// browser): the chosen folder goes into the edit, all of it selected.
void BrowseFolder(HWND dialog, int edit) {
    if (BookLoadText(kStrFolderBrowser).empty()) {
        PlReportError(PL_ERROR_NO_STRING, kStrFolderBrowser);
        PlShowPendingError(dialog);
        return;
    }
    szOS2BrowsePath[0] = '\0';
    char file[MAX_PATH] = "";
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = GetParent(dialog);
    open.hInstance = g.hResources;
    open.lpstrFile = file;
    open.nMaxFile = sizeof file;
    open.Flags = kBrowseFolderFlags;
    open.lpfnHook = OS2FolderHookProc;
    open.lpTemplateName = MAKEINTRESOURCEA(kFolderBrowser);
    GetOpenFileNameA(&open);
    if (!szOS2BrowsePath[0])
        return;
    HWND field = GetDlgItem(dialog, edit);
    SetWindowTextA(field, szOS2BrowsePath);
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
}

void Command(HWND dialog, Context *c, int id, int code) {
    if (id >= kBrowseFolderFirst && id <= kBrowseFolderLast) {
        BrowseFolder(dialog, kFolderBooks + (id - kBrowseFolderFirst));
        return;
    }
    switch (id) {
    case kSaveAtOnceRadio:
    case kSaveMinutesRadio:
    case kSaveOnRequestRadio:
        ApplySaveMode(dialog, c);
        break;
    case kTabs:
        if (code == PL_TN_SELCHANGE) {
            ShowCursorPreview(dialog);
            ApplySaveMode(dialog, c);
        }
        break;
    case kCursorFirst:
    case kCursorLast:
        ShowCursorPreview(dialog);
        break;
    case kPlay: {
        const LRESULT at = SendDlgItemMessageA(dialog, kEvents, LB_GETCURSEL, 0, 0);
        if (at >= 0)
            Bookmgr_PlaySound(c->window, uint32_t(SendDlgItemMessageA(dialog, kEvents, LB_GETITEMDATA, WPARAM(at), 0)),
                              TRUE);
        break;
    }
    case kStop:
        Bookmgr_StopSound(c->window);
        break;
    case kSounds:
        DialogBoxParamA(g.hResources, "OS2SOUND", dialog, OS2Sound_MessageDlgProc, 0);
        break;
    case kBackupNow:
        BackupNow(dialog, c);
        break;
    case kBrowseOpenFile:
    case kBrowseNewFile:
        BrowseFile(dialog, c, id == kBrowseOpenFile ? kOpenFile : kNewFile);
        break;
    case IDOK:
        if (Ok(dialog, c)) {
            SendDlgItemMessageA(dialog, kCursorPreview, STM_SETICON, 0, 0);
            EndDialog(dialog, 1);
        }
        break;
    case IDCANCEL:
        SendDlgItemMessageA(dialog, kCursorPreview, STM_SETICON, 0, 0);
        EndDialog(dialog, 2);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK UserSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g.helpMessage) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, kHelpId);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        if (!InitDialog(dialog, reinterpret_cast<Context *>(lParam)))
            EndDialog(dialog, -1);
        return FALSE;
    case WM_COMMAND:
        if (g_context && g_context->dialog == dialog)
            Command(dialog, g_context, LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)));
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace usersetup

using namespace usersetup;

UINT_PTR CALLBACK OS2FolderHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if ((message != WM_COMMAND && message != usersetup::kPrivateCommand) || LOWORD(DWORD(wParam)) != IDOK)
        return 0;
    // The folder the browser shows; the platform's folder text has no
    // trailing separator, so a folder is taken whole (a root included).
    GetDlgItemTextA(dialog, usersetup::kFolderText, szOS2BrowsePath, sizeof szOS2BrowsePath);
    const size_t n = std::strlen(szOS2BrowsePath);
    if (n > 1 && n != usersetup::kRootLength && (szOS2BrowsePath[n - 1] == '\\' || szOS2BrowsePath[n - 1] == '/'))
        szOS2BrowsePath[n - 1] = '\0';
    EndDialog(dialog, 1);
    return 1;
}

int32_t CALLBACK Book_OnToolsUserSetup(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    usersetup::Context c;
    c.window = block->hwnd;
    if (!BookGetInstance(c.window) || g_context)
        return PUMP_FAILED;
    if (!PlRegisterTabControl() || !BookRegisterSpinField())
        return PlReportError(kErrDialog, "ALMSETUP");
    PBOOKINST inst = BookGetInstance(c.window);
    c.cache = inst->pSession ? RsNewSessionObject(inst->pSession) : nullptr;
    g_context = &c;
    const INT_PTR r = DialogBoxParamA(g.hResources, "ALMSETUP", c.window, UserSetupDlgProc, LPARAM(&c));
    g_context = nullptr;
    if (c.cache)
        RsReleaseSessionObject(c.cache);
    if (r == -1)
        return PlReportError(kErrDialog, "ALMSETUP");
    return r == 2 ? PUMP_HANDLED : PUMP_CONTINUE;
}
