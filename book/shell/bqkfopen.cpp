// The groupware database chooser "QKFOPEN_MAIN": a server and a database
// (tab 400, page "QKFOPEN_DBTAB") or the record store's own page (tab 300).
// Books here are platform files: the store offers neither capability 1 nor
// 5, so the dialog shows no tabs and only Cancel ends it; the local
// server's rule for a database text is kept apart (QKFOpen_LocalName).
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "book/common/common.h"
#include "book/shell/dialogkit.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

enum : int { kQkfTabs = 100, kServer = 110, kServerLabel = 111, kDatabase = 112, kDatabaseLabel = 113, kQkfHelp = 99 };
constexpr int32_t kStoreTab = 300, kDatabaseTab = 400;
constexpr UINT kStrLocal = 53100, kStrStoreTab = 53400, kStrDatabaseTab = 53401;
constexpr uint32_t kCapabilityNames = 1, kCapabilityChooser = 5, kQkfHelpFile = 21;
constexpr INT_PTR kQkfHelpTopic = 0;
constexpr int32_t kTextLimit = 259;
constexpr DWORD kComboSorted = 0x100;

struct QkfState {
    HWND dialog{};
    LPSTR name{};
    LPSTR server{};
    LPSTR database{};
    bool initialised = false;
    bool tabs = false;
    DIRCACHE *cache{};
    BOOL okStore = FALSE, okDatabase = FALSE;
};
DialogRecords<QkfState> &QkfStates() {
    static DialogRecords<QkfState> records;
    return records;
}
QkfState *g_startingQkf = nullptr;

std::string Text(HWND dialog, int id) {
    char text[kTextLimit + 1] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void ShowDatabaseControls(HWND dialog, bool show) {
    for (int id : {kServer, kServerLabel, kDatabase, kDatabaseLabel})
        ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
}

bool InitQkf(HWND dialog, QkfState *s) {
    s->dialog = dialog;
    if (RsQueryCapability(kCapabilityNames) && RsQueryCapability(kCapabilityChooser)) {
        // The store's own page would come with these capabilities, which
        // no store here offers.
        s->tabs = true;
        HWND tabs = GetDlgItem(dialog, kQkfTabs);
        if (!PlAddTab(tabs, BookLoadText(kStrStoreTab).c_str(), kStoreTab) ||
            !PlAddTabPage(tabs, BookLoadText(kStrDatabaseTab).c_str(), kDatabaseTab, g.hResources, "QKFOPEN_DBTAB"))
            return false;
        s->okStore = IsWindowEnabled(GetDlgItem(dialog, IDOK));
        s->initialised = true;
    }
    s->okDatabase = FALSE;
    for (int id : {kServer, kDatabase})
        SendDlgItemMessageA(dialog, id, CB_LIMITTEXT, kTextLimit, 0);
    HWND server = GetDlgItem(dialog, kServer);
    SetWindowLongA(server, GWL_STYLE, LONG(GetWindowLongA(server, GWL_STYLE) | kComboSorted));
    const std::string local = BookLoadText(kStrLocal);
    SendMessageA(server, CB_ADDSTRING, 0, LPARAM(local.c_str()));
    SetWindowTextA(server, local.c_str());
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    return true;
}

void QkfOk(QkfState *s) {
    HWND dialog = s->dialog;
    if (!s->initialised || !s->tabs)
        return; // without the store's tabs there is nothing to choose
    if (PlGetCurrentTab(GetDlgItem(dialog, kQkfTabs)) != kDatabaseTab)
        return;
    const std::string server = Text(dialog, kServer), database = Text(dialog, kDatabase);
    s->name[0] = s->name[1] = '\0';
    if (lstrcmpiA(server.c_str(), BookLoadText(kStrLocal).c_str()) == 0) {
        char directory[RS_PATH_SIZE] = "";
        if (!RsGetDataDirectory(directory, sizeof directory))
            PlClearError();
        QKFOpen_LocalName(database.c_str(), directory, s->name, RS_PATH_SIZE);
        s->server[0] = s->database[0] = '\0';
    } else {
        lstrcpynA(s->server, server.c_str(), kTextLimit + 1);
        lstrcpynA(s->database, database.c_str(), kTextLimit + 1);
    }
    EndDialog(dialog, IDOK);
}

void QkfCommand(QkfState *s, int id, int code) {
    HWND dialog = s->dialog;
    switch (id) {
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    case IDOK:
        QkfOk(s);
        break;
    case kServer:
    case kDatabase:
        if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE || code == CBN_EDITUPDATE)
            EnableWindow(GetDlgItem(dialog, IDOK), !Text(dialog, kServer).empty() && !Text(dialog, kDatabase).empty());
        break;
    case kQkfTabs:
        if (code == PL_TN_SELCHANGE && s->tabs) {
            const bool database = PlGetCurrentTab(GetDlgItem(dialog, kQkfTabs)) == kDatabaseTab;
            ShowDatabaseControls(dialog, database);
            HWND ok = GetDlgItem(dialog, IDOK);
            (database ? s->okStore : s->okDatabase) = IsWindowEnabled(ok);
            EnableWindow(ok, database ? s->okDatabase : s->okStore);
        }
        break;
    default:
        break;
    }
}

} // namespace

BOOL QKFOpen_LocalName(LPCSTR database, LPCSTR directory, LPSTR out, uint32_t size) {
    if (!database || !out || !size)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "QKFOpen_LocalName");
    const std::string dir = directory ? directory : "";
    std::string name;
    if (std::strchr(database, ':')) {
        name = database; // a drive: as typed
    } else if (database[0] == '\\' || database[0] == '/') {
        const size_t first = dir.find_first_of("\\/");
        name = (first == std::string::npos ? dir : dir.substr(0, first)) + database;
    } else {
        name = dir + "\\" + database;
    }
    size_t cut = name.find(".qkf");
    if (cut == std::string::npos)
        cut = name.find(".QKF");
    if (cut != std::string::npos)
        name.resize(cut);
    lstrcpynA(out, name.c_str(), int(size));
    return TRUE;
}

INT_PTR CALLBACK QKFOpenDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(dialog);
    if (DialogAnswerHelp(dialog, message, lParam, kQkfHelpFile, kQkfHelpTopic))
        return TRUE;
    QkfState *s = QkfStates().Of(dialog);
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG:
        if (g_startingQkf && !InitQkf(dialog, g_startingQkf))
            EndDialog(dialog, -1);
        result = TRUE;
        break;
    case WM_COMMAND: {
        const int id = LOWORD(DWORD(wParam)), code = HIWORD(DWORD(wParam));
        if (code == 0 && lParam && id != IDOK && id != IDCANCEL)
            SetFocus(GetDlgItem(dialog, id));
        if (id == kQkfHelp && code == 0) {
            PlShowDialogHelp(dialog);
            return 0;
        }
        if (s)
            QkfCommand(s, id, code);
        if ((id == IDOK || id == IDCANCEL) && parent && IsWindow(parent) && !IsWindow(dialog))
            UpdateWindow(parent);
        break;
    }
    default:
        break;
    }
    DialogAfterMessage(dialog, parent, message, wParam);
    return IsWindow(dialog) ? result : 0;
}

int32_t QKFOpen_Open(HWND owner, LPSTR name, LPSTR server, LPSTR database, DIRCACHE *cache) {
    if (!name || !server || !database)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "QKFOpen_Open"), -1;
    QkfState state;
    state.name = name;
    state.server = server;
    state.database = database;
    state.cache = cache;
    QkfStates().Add(&state);
    QkfState *outer = g_startingQkf;
    g_startingQkf = &state;
    const INT_PTR r = DialogBoxParamA(g.hResources, "QKFOPEN_MAIN", owner, QKFOpenDlgProc, 0);
    g_startingQkf = outer;
    QkfStates().Remove(&state);
    return r == -1 ? -1 : int32_t(r);
}
