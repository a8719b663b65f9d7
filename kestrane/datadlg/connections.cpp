// The file dialogs' connection commands (see connections.h).
//
// The server box holds the servers a driver reports (item data: their own
// index) and the connections made in the dialog (item data
// kConnectionItemBase + their index in the dialog state), so that no
// pointer is kept in an item's data. The category list shows the server
// first, then the open path's parts in square brackets (their depth in the
// item data's high word), then what the driver lists below the path:
// categories with categories below them in brackets, "[ .. ]" for the way
// up, other categories plain. A bracketed entry opens its path; a plain one
// connects to that category.
#include "kestrane/datadlg/connections.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/filetypes.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dbcore/join_servers.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr LRESULT kConnectionItemBase = 0x10000;
constexpr int32_t kStrPathSeparator = 32701; // the separator of a connection's source text
constexpr int32_t kStrServerSuffix = 38012;  // a server entry is cut before it
constexpr size_t kCategoryRoom = 261;
constexpr char kUpEntry[] = "[ .. ]";

// What the dialog shows: the system dialog's folders, files and drives;
// a server driver's servers, categories and tables; a database-file
// driver's folders (with its data files), the tables of the database and
// the connections; a file-location driver's folders and files with the
// connections in place of the drives.
enum class View { Files, Servers, Database, Location };
constexpr int kFoldersLabel = stc5, kServersLabel = 127;
constexpr int kViewControls[] = {kFoldersLabel, kServersLabel, lst1,           lst2,
                                 stc1,          stc4,          cmb2,           kServerBox,
                                 kCategoryList, kTableList,    kConnectButton, kDisconnectButton,
                                 kLocationText, kConnectionBox};
bool ShownIn(int id, View view) {
    switch (view) {
    case View::Files:
        return id == lst1 || id == lst2 || id == stc1 || id == stc4 || id == cmb2 || id == kFoldersLabel;
    case View::Servers:
        return id == kServerBox || id == kCategoryList || id == kTableList || id == kConnectButton ||
               id == kDisconnectButton || id == kLocationText || id == kServersLabel;
    case View::Database:
        return id == lst2 || id == stc1 || id == kTableList || id == kConnectButton || id == kDisconnectButton ||
               id == kLocationText || id == kConnectionBox || id == kFoldersLabel;
    case View::Location:
        return id == lst1 || id == lst2 || id == stc1 || id == kFoldersLabel || id == kConnectButton ||
               id == kDisconnectButton || id == kConnectionBox;
    }
    return false;
}

HWND Item(const OpenFileDialogState *state, int id) { return GetDlgItem(state->dialog, id); }

DriverInfo *DriverAt(int32_t index) {
    AppStateBlock &app = AppState();
    return app.driverTable && index >= 0 && index < app.driverCount ? &app.driverTable[index] : nullptr;
}

int32_t ChosenDriverIndex(const OpenFileDialogState *state) {
    const FileTypeEntry *type = SelectedFileType(state);
    return type && (type->kind == kTypeDriver || type->kind == kTypeServerCopyDriver) && DriverAt(int32_t(type->data))
               ? int32_t(type->data)
               : -1;
}

// The text of entry `at` of a list box or (combo) a combo box's list; ""
// for none or one longer than a name.
std::string EntryText(HWND control, LRESULT at, bool combo) {
    const LRESULT length = at >= 0 ? SendMessageA(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, WPARAM(at), 0) : -1;
    if (length < 0 || size_t(length) > kSourceNameLength)
        return "";
    std::string text(size_t(length) + 1, '\0');
    SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(at), LPARAM(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}
std::string ListText(HWND list, LRESULT at) { return EntryText(list, at, false); }
std::string ComboText(HWND box, LRESULT at) { return EntryText(box, at, true); }

// The connection of a server-box item, with its driver; null for a server
// and for a connection no longer on the library's list.
ConnectionRecord *ConnectionOfItem(const OpenFileDialogState *state, LRESULT data, int32_t *driver = nullptr) {
    if (data < kConnectionItemBase || size_t(data - kConnectionItemBase) >= state->connectionItems.size())
        return nullptr;
    const auto &item = state->connectionItems[size_t(data - kConnectionItemBase)];
    if (!FindConnection(item.first))
        return nullptr;
    if (driver)
        *driver = item.second;
    return item.first;
}

// The server chosen in the server box: its text, cut before the suffix
// text that some drivers add to a server's name.
std::string ChosenServer(const OpenFileDialogState *state) {
    HWND box = Item(state, kServerBox);
    const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    std::string server = ComboText(box, at);
    // A connection's entry names the connection: its server is the text
    // after its description's last "@", else its source up to the
    // separator.
    if (const ConnectionRecord *c =
            at >= 0 ? ConnectionOfItem(state, SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0)) : nullptr) {
        const std::string description = c->name[0] ? c->name : c->source;
        const std::string separator = LoadTextString(kStrPathSeparator);
        const std::string source = c->source;
        if (const size_t at_sign = description.rfind('@'); at_sign != std::string::npos)
            server = description.substr(at_sign + 1);
        else if (const size_t cut = separator.empty() ? std::string::npos : source.find(separator);
                 cut != std::string::npos)
            server = source.substr(0, cut);
    }
    const std::string suffix = LoadTextString(kStrServerSuffix);
    if (const size_t cut = suffix.empty() ? std::string::npos : server.find(suffix); cut != std::string::npos)
        server.resize(cut);
    return server;
}

// The connection's description as the server box shows it.
std::string Description(const ConnectionRecord *c) { return c->name[0] ? c->name : c->source; }

std::string Unbracketed(const std::string &entry) {
    return entry.size() >= 2 && entry.front() == '[' && entry.back() == ']' ? entry.substr(1, entry.size() - 2) : entry;
}
bool IsBracketed(const std::string &entry) { return entry.size() >= 2 && entry.front() == '[' && entry.back() == ']'; }

std::vector<std::string> PathParts(const std::string &path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('\\', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

std::string JoinParts(const std::vector<std::string> &parts, size_t count) {
    std::string path;
    for (size_t i = 0; i < count && i < parts.size(); ++i)
        path += (i ? "\\" : "") + parts[i];
    return path;
}

// The data directory without its trailing separators.
std::string DataDirectoryWithoutSeparator() {
    char data[kSourceNameLength + 1] = {};
    GetDataDirectory(data, sizeof data);
    std::string location = data;
    while (!location.empty() && (location.back() == '\\' || location.back() == '/'))
        location.pop_back();
    return location;
}

// The connection's current category: the special one, else the plain one.
std::string CurrentCategoryOf(const ConnectionRecord *c) {
    if (!c || !c->login)
        return "";
    char text[kCategoryRoom] = {};
    int32_t room = int32_t(sizeof text);
    if (XGetSpecialCurrentCat(c->driver, DrvArg(c->login), DrvArg(&room), DrvArg(text)) != 0) {
        room = int32_t(sizeof text);
        text[0] = 0;
        if (XGetCurrentCat(c->driver, DrvArg(c->login), DrvArg(&room), DrvArg(text)) != 0)
            text[0] = 0;
    }
    text[sizeof text - 1] = 0;
    return text;
}

} // namespace

bool CategoryLongForm(const ConnectionRecord *c, const std::string &name, LRESULT index, std::string *longForm) {
    char text[kCategoryRoom] = {};
    if (!c || !c->login || !longForm || name.size() >= sizeof text ||
        XCategoryShortToLong(c->driver, DrvArg(c->login), DrvArg(name.c_str()), DrvArg(text), DrvArg(index)) != 0)
        return false;
    text[sizeof text - 1] = 0;
    *longForm = text;
    return true;
}

namespace {

// The long form of a category name, or for a driver without long forms
// the name's last backslash-separated part.
std::string LongCategoryName(const ConnectionRecord *c, const std::string &name, LRESULT index) {
    std::string longForm;
    if (CategoryLongForm(c, name, index, &longForm))
        return longForm;
    const size_t cut = name.rfind('\\');
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

void SetLocation(OpenFileDialogState *state, const std::string &text) {
    char shown[kSourceNameLength + 1] = {};
    GetDlgItemTextA(state->dialog, kLocationText, shown, sizeof shown);
    if (text == shown)
        return;
    if (!state->locationSaved) {
        state->savedLocation = shown;
        state->locationSaved = true;
    }
    SetDlgItemTextA(state->dialog, kLocationText, text.c_str());
}

void ShowServerLocation(OpenFileDialogState *state, const std::string &server, const std::string &path) {
    SetLocation(state, server + ":" + path);
}

void RestoreLocationText(OpenFileDialogState *state) {
    if (!state->locationSaved)
        return;
    SetDlgItemTextA(state->dialog, kLocationText, state->savedLocation.c_str());
    state->locationSaved = false;
}

void ResetCategorySelection(OpenFileDialogState *state) {
    state->categoryKey = -1;
    state->serverBoxKey = -1;
    state->currentCategory.clear();
}

void RememberConnectionSelection(OpenFileDialogState *state) {
    state->serverBoxKey = int32_t(SendMessageA(Item(state, kServerBox), CB_GETCURSEL, 0, 0)) + 1;
    state->connectionBoxKey = int32_t(SendMessageA(Item(state, kConnectionBox), CB_GETCURSEL, 0, 0)) + 1;
}

void EmptyList(OpenFileDialogState *state, int id) {
    if (HWND list = Item(state, id))
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
}

DialogItemRequest CategoryRequest(OpenFileDialogState *state, int32_t driver, size_t depth) {
    DialogItemRequest request;
    request.add = AddCategoryItem;
    request.control = Item(state, kCategoryList);
    request.data = uint32_t(depth) << 16;
    request.current = state->currentCategory;
    request.driver = driver;
    request.state = state;
    return request;
}

// The categories below path (the server's root ones for an empty path)
// into list 101, after the server and the path's parts.
void ListCategories(OpenFileDialogState *state, int32_t driver, const std::string &server, const std::string &path) {
    HWND list = Item(state, kCategoryList);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const int32_t accept = state->acceptState;
    state->acceptState = kAcceptListing;
    DialogItemRequest request = CategoryRequest(state, driver, PathParts(path).size() + 1);
    WaitCursorOn();
    const int32_t rc =
        path.empty() ? XGetSpecialCategories(driver, DrvArg(server.c_str()), 0, DrvArg(&request))
                     : XOpenSpecialCategory(driver, DrvArg(server.c_str()), DrvArg(path.c_str()), 0, DrvArg(&request));
    WaitCursorOff();
    state->acceptState = accept;
    if (rc != 0)
        state->categoryKey = -1;
    state->categoryPath = path;
    FillCategoryPath(state, server.c_str(), path.c_str(), nullptr);
    state->categoryKey = -1;
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// The name field's file-name part ("*" when empty).
std::string NamePattern(const OpenFileDialogState *state) {
    char name[kSourceNameLength + 1] = {};
    GetDlgItemTextA(state->dialog, edt1, name, sizeof name);
    std::string text = name;
    const size_t cut = text.find_last_of("\\/:");
    if (cut != std::string::npos)
        text = text.substr(cut + 1);
    return text.empty() ? "*" : text;
}

void PostCommand(const OpenFileDialogState *state, int id, int code) {
    PostMessageA(state->dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(Item(state, id).Value()));
}

// The connection box lists the system dialog's drives (item data 0) at
// its top, then the connections; filled again, it keeps the connections
// still open and drops those closed meanwhile.
void FillConnectionBoxDrives(OpenFileDialogState *state) {
    HWND box = Item(state, kConnectionBox), drives = Item(state, cmb2);
    if (!box || !drives)
        return;
    const std::vector<SavedConnectionEntry> saved = SaveConnectionEntries(box);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    const LRESULT count = SendMessageA(drives, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const std::string drive = ComboText(drives, i);
        const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, LPARAM(drive.c_str()));
        if (at >= 0)
            SendMessageA(box, CB_SETITEMDATA, WPARAM(at), 0);
    }
    RestoreConnectionEntries(state, box, saved);
    state->connectionBoxKey = -1;
}

void ShowView(OpenFileDialogState *state, View view) {
    for (int id : kViewControls)
        if (HWND control = Item(state, id))
            ShowWindow(control, ShownIn(id, view) ? SW_SHOW : SW_HIDE);
    if (view == View::Database || view == View::Location)
        FillConnectionBoxDrives(state);
}

// The box that holds a driver's connections: the server box for server
// drivers, else the connection box.
int ConnectionBoxOf(const DriverInfo *d) {
    return d && (ConnectionFlags(*d) & kConnServerList) ? kServerBox : kConnectionBox;
}

std::string Lower(std::string text) {
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The folder the system dialog shows (the data directory when it shows
// none), with a trailing separator.
std::string ShownFolder(const OpenFileDialogState *state) {
    char folder[kSourceNameLength + 1] = {};
    GetDlgItemTextA(state->dialog, stc1, folder, sizeof folder);
    if (!folder[0])
        GetDataDirectory(folder, sizeof folder);
    std::string text = folder;
    if (!text.empty() && text.back() != '\\' && text.back() != '/')
        text += '\\';
    return text;
}

// The first extension of the driver's list ("" none).
std::string DriverExtension(const DriverInfo &d) {
    const std::string list = d.extensionList ? d.extensionList : "";
    return list.substr(0, list.find(';'));
}

// The data files of a database-file driver into the folder list, each
// marked as such; the file the dialog names is marked open.
void AppendDataFiles(OpenFileDialogState *state) {
    HWND list = Item(state, lst2);
    const DriverInfo *d = DriverAt(ChosenDriverIndex(state));
    if (!list || !d || !(ConnectionFlags(*d) & kConnDatabaseFile))
        return;
    const std::string extension = DriverExtension(*d);
    if (extension.empty())
        return;
    const std::string pattern = ShownFolder(state) + "*." + extension;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE || search.Value() == 0)
        return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(found.cFileName));
        if (at < 0)
            continue;
        const bool open = !state->chosenDatabase.empty() && Lower(found.cFileName) == state->chosenDatabase;
        SendMessageA(list, LB_SETITEMDATA, WPARAM(at), open ? kOpenDatabaseMark : kDataFileMark);
        state->dataFiles.push_back(found.cFileName);
        if (open)
            SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

void RemoveDataFiles(OpenFileDialogState *state) {
    HWND list = Item(state, lst2);
    for (const std::string &name : state->dataFiles) {
        const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
        if (at >= 0 && SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0) != 0)
            SendMessageA(list, LB_DELETESTRING, WPARAM(at), 0);
    }
    state->dataFiles.clear();
}

// The folder list's procedure: filled again by the system dialog, it gets
// the data files back.
LRESULT CALLBACK FolderListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    OpenFileDialogState *state = OpenDialogStateOf(GetParent(list));
    const WNDPROC previous = state ? state->folderListProc : nullptr;
    if (state && message == kMsgDataFiles) {
        if (lParam == 1)
            AppendDataFiles(state);
        else
            RemoveDataFiles(state);
        return 0;
    }
    const LRESULT result = previous ? CallWindowProcA(previous, list, message, wParam, lParam)
                                    : DefWindowProcA(list, message, wParam, lParam);
    if (state && message == LB_RESETCONTENT) {
        state->dataFiles.clear();
        PostMessageA(list, kMsgDataFiles, WPARAM(SendMessageA(Item(state, cmb1), CB_GETCURSEL, 0, 0)), 1);
    }
    return result;
}

// The entry of the database the connection works on: marked open, the
// one marked before a data file again.
void MarkOpenDatabaseEntry(OpenFileDialogState *state, LRESULT at) {
    HWND list = Item(state, lst2);
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i)
        if (SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) == kOpenDatabaseMark)
            SendMessageA(list, LB_SETITEMDATA, WPARAM(i), kDataFileMark);
    if (SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0) == kDataFileMark) {
        SendMessageA(list, LB_SETITEMDATA, WPARAM(at), kOpenDatabaseMark);
        SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
    }
}

void UnmarkOpenDatabaseEntry(OpenFileDialogState *state) {
    HWND list = Item(state, lst2);
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i)
        if (SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) == kOpenDatabaseMark)
            SendMessageA(list, LB_SETITEMDATA, WPARAM(i), kDataFileMark);
}

// Where the dialog stands: the folder (as it is spelt: names of this file
// system keep their case) and the database's name in lower case.
void ShowLocationOfDatabase(OpenFileDialogState *state, const std::string &name) {
    SetLocation(state, ShownFolder(state) + Lower(name));
}

// A double click in the folder list of a database-file driver: a data
// file is connected to; a folder is left to the system dialog.
int32_t FolderOpened(OpenFileDialogState *state) {
    const DriverInfo *d = DriverAt(ChosenDriverIndex(state));
    if (!d || ConnectionFlags(*d) != kConnDatabaseFile)
        return 0;
    HWND list = Item(state, lst2);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const int32_t kind = GetSelectedFolderKind(state);
    if (at < 0)
        return 0;
    if (kind == 0) {
        // A folder: the system dialog goes there, and it becomes the data
        // directory.
        PostMessageA(state->dialog, kMsgTakeLocation, 0, 0);
        return 0;
    }
    if (kind == 1)
        return 1; // the open database already
    const std::string name = Lower(ListText(list, at));
    state->chosenDatabase = name;
    ShowLocationOfDatabase(state, name);
    MarkOpenDatabaseEntry(state, at);
    SetDlgItemTextA(state->dialog, edt1, name.c_str());
    PostCommand(state, kConnectButton, BN_CLICKED);
    return 1;
}

// The server box emptied (its connections forgotten) and the request that
// lists the driver's servers into it.
DialogItemRequest EmptiedServerBox(OpenFileDialogState *state, int32_t driver) {
    HWND box = Item(state, kServerBox);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    state->connectionItems.clear();
    DialogItemRequest request;
    request.add = AddServerItem;
    request.control = box;
    request.driver = driver;
    request.state = state;
    return request;
}

// The driver's line chosen in the type box, as by the user.
void ChooseDriverType(OpenFileDialogState *state, int32_t driver) {
    for (size_t i = 1; i < state->typeTable.size(); ++i) {
        const FileTypeEntry &entry = state->typeTable[i];
        if ((entry.kind != kTypeDriver && entry.kind != kTypeServerCopyDriver) || int32_t(entry.data) != driver)
            continue;
        HWND types = Item(state, cmb1);
        SetDlgItemTextA(state->dialog, edt1, NamePattern(state).c_str());
        SendMessageA(types, CB_SETCURSEL, WPARAM(i - 1), 0);
        SendMessageA(state->dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(types.Value()));
        return;
    }
}

// The driver of the type that lists a name's extension, for a name
// without wildcards (-1 none).
int32_t DriverOfNamedType(const OpenFileDialogState *state, const char *name) {
    if (!name || !*name || std::strpbrk(name, "*?") || std::strlen(name) > kSourceNameLength)
        return -1;
    char copy[kSourceNameLength + 1] = {};
    std::strcpy(copy, name);
    const int32_t i = FileTypeIndexForName(copy, int32_t(state->typeTable.size()), state->ownKinds, state->typeTable);
    const FileTypeEntry *entry = i >= 0 ? &state->typeTable[size_t(i)] : nullptr;
    return entry && entry->kind == kTypeDriver && DriverAt(int32_t(entry->data)) ? int32_t(entry->data) : -1;
}

// A new selection in the connection box: the connection lists its tables.
int32_t ConnectionChosen(OpenFileDialogState *state) {
    HWND box = Item(state, kConnectionBox);
    const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (at < 0 || int32_t(at) + 1 == state->connectionBoxKey)
        return 1;
    EmptyList(state, kTableList);
    state->connectionBoxKey = int32_t(at) + 1;
    int32_t driver = -1;
    const LRESULT data = SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0);
    ConnectionRecord *connection = ConnectionOfItem(state, data, &driver);
    EnableWindow(Item(state, kDisconnectButton), connection && connection->login ? TRUE : FALSE);
    if (data < kConnectionItemBase) {
        // A drive: the system dialog's drive box follows, which shows its
        // folder; that becomes the data directory.
        state->chosenDatabase.clear();
        HWND drives = Item(state, cmb2);
        const std::string drive = ComboText(box, at);
        const LRESULT found = SendMessageA(drives, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(drive.c_str()));
        if (found >= 0) {
            SendMessageA(drives, CB_SETCURSEL, WPARAM(found), 0);
            SendMessageA(state->dialog, WM_COMMAND, MAKEWPARAM(cmb2, CBN_SELCHANGE), LPARAM(drives.Value()));
        }
        PostMessageA(state->dialog, kMsgTakeLocation, 0, 0);
        return 0;
    }
    // A connection of another driver than the type's: its driver's type is
    // chosen (the view follows), the name field keeps its file-name part.
    if (connection && driver != ChosenDriverIndex(state))
        ChooseDriverType(state, driver);
    // The name field names the database file just chosen: every table.
    const std::string pattern = NamePattern(state);
    if (connection && connection->login)
        ListConnectionTables(state, driver, connection,
                             Lower(pattern) == state->chosenDatabase ? "*" : pattern.c_str());
    return 1;
}

// A new selection in the server box: a server lists its categories; a
// connection lists its tables.
int32_t ServerChosen(OpenFileDialogState *state) {
    if (state->acceptState == kAcceptListing)
        return 1;
    HWND box = Item(state, kServerBox);
    const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (at < 0 || int32_t(at) + 1 == state->serverBoxKey)
        return 1;
    EmptyList(state, kTableList);
    const LRESULT data = SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0);
    ResetCategorySelection(state);
    state->serverBoxKey = int32_t(at) + 1;
    int32_t driver = ChosenDriverIndex(state);
    ConnectionRecord *connection = ConnectionOfItem(state, data, &driver);
    const DriverInfo *d = DriverAt(driver);
    if (!connection || !connection->login) {
        EnableWindow(Item(state, kDisconnectButton), FALSE);
        if (!d || !(ConnectionFlags(*d) & kConnServerList))
            return 1;
        const std::string server = ChosenServer(state);
        ShowServerLocation(state, server, "");
        if (ServerKind(*d) & kServerListsCategories)
            ListCategories(state, driver, server, "");
        else
            PostCommand(state, kConnectButton, BN_CLICKED);
        return 1;
    }
    EnableWindow(Item(state, kDisconnectButton), TRUE);
    HWND categories = Item(state, kCategoryList);
    const LRESULT chosen = SendMessageA(categories, LB_GETCURSEL, 0, 0);
    const std::string pattern =
        chosen >= 0 ? "\\" + Unbracketed(ListText(categories, chosen)) + "\\" + NamePattern(state) : NamePattern(state);
    ListConnectionTables(state, driver, connection, pattern.c_str());
    return 1;
}

// Connect: a connection for the chosen server (and category), made or
// found again; the dialog shows it.
int32_t Connect(OpenFileDialogState *state) {
    char typedName[kSourceNameLength + 1] = {};
    GetDlgItemTextA(state->dialog, edt1, typedName, sizeof typedName);
    int32_t driver = ChosenDriverIndex(state);
    const FileTypeEntry *type = SelectedFileType(state);
    if (type && type->kind == kTypeAllFiles) {
        // All files: the type that lists the name's extension.
        driver = DriverOfNamedType(state, typedName);
        if (driver < 0) {
            const char *dot = std::strrchr(typedName, '.');
            ShowMessageById(kMsgNoTypeForExtension, MB_OK | MB_ICONEXCLAMATION, typedName, dot ? dot + 1 : "");
            return 1;
        }
    }
    const DriverInfo *d = DriverAt(driver);
    if (!d)
        return 1;
    const uint32_t flags = ConnectionFlags(*d);
    if (!flags) {
        ShowMessageById(kMsgConnectionlessDriver, MB_OK | MB_ICONSTOP);
        return 1;
    }
    ConnectionRecord *connection = nullptr;
    if (IsServerType(d->kind)) {
        const std::string separator = LoadTextString(kStrPathSeparator);
        std::string source;
        if (flags & kConnDatabaseFile) {
            // The database: a typed name of the driver's extension (its
            // folder the location), else the data file chosen in the list.
            char typed[kSourceNameLength + 1] = {};
            GetDlgItemTextA(state->dialog, edt1, typed, sizeof typed);
            std::string name = typed, location;
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos && lstrcmpiA(name.substr(dot + 1).c_str(), DriverExtension(*d).c_str()) == 0) {
                const size_t cut = name.find_last_of("\\/");
                if (cut != std::string::npos) {
                    location = name.substr(0, cut);
                    name = name.substr(cut + 1);
                }
            } else {
                HWND list = Item(state, lst2);
                const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
                name = GetSelectedFolderKind(state) != 0 ? ListText(list, at) : "";
            }
            if (name.empty())
                return 1;
            if (location.empty()) {
                location = ShownFolder(state);
                location.pop_back();
            }
            source = separator + location + "\\" + Lower(name);
        } else if (flags & kConnServerList) {
            source = ChosenServer(state);
            if (d->kind == kTypeCodeServerCategory) {
                HWND list = Item(state, kCategoryList);
                const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
                const std::string category = at >= 0 ? Unbracketed(ListText(list, at)) : "";
                const std::string path =
                    state->categoryPath.empty() || category.empty() ? category : state->categoryPath + "\\" + category;
                source += separator + path;
            }
        } else if (flags & kConnFileLocation) {
            std::string location = DataDirectoryWithoutSeparator();
            // A typed name's folder: one with a drive or a leading
            // separator replaces the data directory, a relative one lies
            // below it.
            char typed[kSourceNameLength + 1] = {};
            GetDlgItemTextA(state->dialog, edt1, typed, sizeof typed);
            const std::string name = typed;
            const size_t cut = name.find_last_of("\\/");
            if (cut != std::string::npos) {
                const std::string folder = name.substr(0, cut);
                const bool absolute = name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':');
                location = absolute ? folder : location + "\\" + folder;
            }
            source = separator + location;
        } else {
            HWND list = Item(state, kCategoryList);
            source = separator + Unbracketed(ListText(list, SendMessageA(list, LB_GETCURSEL, 0, 0)));
        }
        ConnectionRecord model{};
        model.kind = d->kind;
        if (source.size() >= sizeof model.source) {
            ShowMessageById(kMsgNameTooLong, MB_OK | MB_ICONEXCLAMATION, source.c_str());
            return 1;
        }
        std::strcpy(model.source, source.c_str());
        connection = OpenConnection(&model, driver);
    } else {
        connection = OpenConnection(nullptr, driver);
    }
    if (connection) {
        SelectNewConnection(state, connection, driver);
        return 1;
    }
    HWND folders = Item(state, lst2), box = Item(state, kConnectionBox);
    const bool folderList = IsWindowVisible(folders) && IsWindowEnabled(folders);
    if (folderList)
        UnmarkOpenDatabaseEntry(state);
    else
        state->categoryKey = -1; // the category chosen is no longer remembered
    state->chosenDatabase.clear();
    RestoreLocationText(state);
    RememberConnectionSelection(state);
    state->currentCategory.clear();
    // Where the connection box stands in for the drives, it shows the
    // current drive again and acts on it.
    if (folderList && IsWindowVisible(box) && IsWindowEnabled(box)) {
        SyncConnectionWithDrive(state, WPARAM(-1));
        PostCommand(state, kConnectionBox, CBN_SELCHANGE);
    }
    return 1;
}

// Disconnect: the connection chosen in the server box is logged out and
// leaves the box; its password is forgotten.
int32_t DisconnectChosen(OpenFileDialogState *state) {
    const bool connectionBox = IsWindowVisible(Item(state, kConnectionBox)) != FALSE;
    HWND box = Item(state, connectionBox ? kConnectionBox : kServerBox);
    const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    const LRESULT data = at >= 0 ? SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0) : -1;
    int32_t driver = -1;
    ConnectionRecord *connection = ConnectionOfItem(state, data, &driver);
    if (!connection)
        return 1;
    Disconnect(connection);
    if (DriverInfo *d = DriverAt(driver); d && d->connection == connection)
        d->connection = nullptr;
    std::memset(connection->password, 0, sizeof connection->password);
    state->connectionItems[size_t(data - kConnectionItemBase)].first = nullptr;
    SendMessageA(box, CB_DELETESTRING, WPARAM(at), 0);
    state->currentCategory.clear();
    state->categoryPath.clear();
    state->chosenDatabase.clear();
    state->connectionBoxKey = -1;
    ResetCategorySelection(state);
    EnableWindow(Item(state, kDisconnectButton), FALSE);
    if (connectionBox) {
        UnmarkOpenDatabaseEntry(state);
        RestoreLocationText(state);
        EmptyList(state, kTableList);
        // The current drive is shown again and acted on, unless the
        // driver says it stays where it is (property 28).
        SyncConnectionWithDrive(state, WPARAM(-1));
        int32_t stays = 0;
        if (XGetPKProperty(driver, 0, kPropertyNoDriveAfterDisconnect, &stays) != 0 || stays == 0)
            PostCommand(state, kConnectionBox, CBN_SELCHANGE);
        return 1;
    }
    // Back to the connection's server when the box lists it.
    const std::string description = Description(connection);
    const size_t at_sign = description.rfind('@');
    const std::string server = at_sign == std::string::npos ? std::string() : description.substr(at_sign + 1);
    const LRESULT found =
        server.empty() ? CB_ERR : SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(server.c_str()));
    if (found >= 0) {
        SendMessageA(box, CB_SETCURSEL, WPARAM(found), 0);
        PostCommand(state, kServerBox, CBN_SELCHANGE);
    } else {
        EmptyList(state, kCategoryList);
    }
    EmptyList(state, kTableList);
    return 1;
}

// A double click in the category list: a bracketed entry opens its path,
// "[ .. ]" the path above, the server its root; a plain entry connects.
int32_t CategoryOpened(OpenFileDialogState *state) {
    const int32_t driver = ChosenDriverIndex(state);
    const DriverInfo *d = DriverAt(driver);
    if (!d || !(ConnectionFlags(*d) & kConnServerList))
        return 0;
    HWND list = Item(state, kCategoryList);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return 1;
    const std::string entry = ListText(list, at);
    if (!(ServerKind(*d) & kServerListsCategories)) {
        const std::string pattern = "\\" + entry + "\\" + NamePattern(state);
        ListConnectionTables(state, driver, d->connection, pattern.c_str());
        return 1;
    }
    if (entry == state->currentCategory)
        return 1;
    state->currentCategory = entry;
    state->categoryKey = int32_t(at);
    const bool server = at == 0;
    if (!IsBracketed(entry) && !server) {
        const ConnectionRecord *c = d->connection;
        const std::string description = c ? Description(c) : "";
        const size_t at_sign = description.rfind('@');
        const bool same = c && c->login && at_sign != std::string::npos && description.substr(at_sign + 1) == entry &&
                          CurrentCategoryOf(c) == LongCategoryName(c, entry, at);
        if (!same)
            PostCommand(state, kConnectButton, BN_CLICKED);
        return 1;
    }
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0);
    const size_t depth = data > 0xFFFF ? size_t(HIWORD(uint32_t(data))) : 0;
    const std::vector<std::string> parts = PathParts(state->categoryPath);
    std::string path;
    if (entry == kUpEntry)
        path = JoinParts(parts, depth >= 2 ? depth - 2 : 0);
    else if (!server) {
        path = JoinParts(parts, depth >= 1 ? depth - 1 : 0);
        path += (path.empty() ? "" : "\\") + Unbracketed(entry);
    }
    const std::string name = ChosenServer(state);
    ShowServerLocation(state, name, path);
    ListCategories(state, driver, name, path);
    return 1;
}

int32_t TablesItem(const char *name, void *request) {
    auto *r = static_cast<DialogItemRequest *>(request);
    // A table the current document's user is restricted from is not offered.
    if (name && IsRestricted(static_cast<AJoin *>(AppState().currentJoin), kPrivilegeKeyTable, name))
        return 0;
    return name && SendMessageA(r->control, LB_ADDSTRING, 0, LPARAM(name)) >= 0 ? 0 : 1;
}

} // namespace

std::vector<SavedConnectionEntry> SaveConnectionEntries(HWND combo) {
    std::vector<SavedConnectionEntry> saved;
    for (LRESULT i = combo ? SendMessageA(combo, CB_GETCOUNT, 0, 0) - 1 : -1; i >= 0; --i) {
        const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0);
        if (data <= 0xFFFF)
            break;
        saved.insert(saved.begin(), SavedConnectionEntry{ComboText(combo, i), data});
    }
    return saved;
}

void RestoreConnectionEntries(OpenFileDialogState *state, HWND combo, const std::vector<SavedConnectionEntry> &saved) {
    if (!state || !combo || (state->flags & kOpenNoConnectionEntries))
        return;
    SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
    for (const SavedConnectionEntry &entry : saved)
        if (ConnectionOfItem(state, entry.data)) {
            const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(entry.text.c_str()));
            if (at >= 0)
                SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), entry.data);
        }
    SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
}

bool FindConnection(const ConnectionRecord *connection) {
    for (const ConnectionRecord *c = GetConnectionList(); c && connection; c = c->next)
        if (c == connection)
            return true;
    return false;
}

ConnectionRecord *ChosenBoxConnection(const OpenFileDialogState *state, int32_t *driver) {
    HWND box = state ? Item(state, kConnectionBox) : HWND();
    if (!box || !IsWindowVisible(box))
        box = state ? Item(state, kServerBox) : HWND();
    const LRESULT at = box ? SendMessageA(box, CB_GETCURSEL, 0, 0) : CB_ERR;
    return at >= 0 ? ConnectionOfItem(state, SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0), driver) : nullptr;
}

bool CloseDroppedConnectionBox(OpenFileDialogState *state) {
    int id = kConnectionBox;
    HWND box = Item(state, id);
    if (!box || !IsWindowVisible(box)) {
        id = kServerBox;
        box = Item(state, id);
    }
    if (!box || !IsWindowVisible(box) || !SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0))
        return false;
    if (id == kConnectionBox && !ChosenBoxConnection(state, nullptr))
        return false;
    SendMessageA(state->dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), LPARAM(box.Value()));
    SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
    return true;
}

void SetNameFields(OpenFileDialogState *state, const char *name) {
    for (const int id : {int(edt1), int(kAltNameField)})
        if (HWND field = Item(state, id)) {
            SetWindowTextA(field, name);
            SendMessageA(field, EM_SETSEL, 0, -1);
        }
}

bool TakeListEntryAsName(OpenFileDialogState *state, HWND list) {
    const int32_t driver = ChosenDriverIndex(state);
    const DriverInfo *d = DriverAt(driver);
    const ConnectionRecord *c = d ? d->connection : nullptr;
    if (!c || !c->login || !(ConnectionFlags(*d) & (kConnServerList | kConnDatabaseFile | kConnSplitNames)))
        return false;
    const std::string entry = GetSelectedDirectoryEntry(list);
    if (entry.empty())
        return false;
    if (entry.size() > kSourceNameLength)
        return true; // never cut into another name
    char name[kSourceNameLength + 1] = {};
    std::memcpy(name, entry.c_str(), entry.size());
    XFldNmConvert(driver, DrvArg(c->login), name);
    SetNameFields(state, name);
    return true;
}

void InstallDataFileList(OpenFileDialogState *state) {
    HWND list = state ? Item(state, lst2) : HWND();
    if (list && !state->folderListProc)
        state->folderListProc = WNDPROC(SetWindowLongPtrA(list, GWLP_WNDPROC, LONG_PTR(&FolderListProc)));
}

void UninstallDataFileList(OpenFileDialogState *state) {
    HWND list = state ? Item(state, lst2) : HWND();
    if (list && state->folderListProc)
        SetWindowLongPtrA(list, GWLP_WNDPROC, LONG_PTR(state->folderListProc));
    if (state)
        state->folderListProc = nullptr;
}

int32_t GetSelectedFolderKind(const OpenFileDialogState *state) {
    HWND list = Item(state, lst2);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT mark = at >= 0 ? SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0) : 0;
    return mark == kDataFileMark ? 2 : mark == kOpenDatabaseMark ? 1 : 0;
}

uint32_t ConnectionFlags(const DriverInfo &driver) { return driver.options; }
uint32_t ServerKind(const DriverInfo &driver) { return driver.hostWords[2]; }
bool IsServerType(uint32_t typeCode) { return typeCode == 17 || typeCode == 18 || typeCode == 19 || typeCode >= 100; }

int32_t AddCategoryItem(const char *name, void *request) {
    auto *r = static_cast<DialogItemRequest *>(request);
    if (!r || !name || !r->control)
        return 1;
    const LRESULT at = SendMessageA(r->control, LB_INSERTSTRING, WPARAM(r->index), LPARAM(name));
    if (at < 0)
        return 1;
    if (r->data > 0xFFFF)
        SendMessageA(r->control, LB_SETITEMDATA, WPARAM(at), LPARAM(r->data));
    if (r->index >= 0)
        ++r->index;
    if (r->state && !r->current.empty() && r->current == name) {
        r->state->currentCategory = name;
        r->state->categoryKey = int32_t(at);
    }
    return 0;
}

int32_t AddServerItem(const char *name, void *request) {
    auto *r = static_cast<DialogItemRequest *>(request);
    if (!r || !name || !r->control)
        return 1;
    if (!r->filter.empty() && std::strncmp(name, r->filter.c_str(), r->filter.size()) != 0)
        return 0;
    char className[32] = {};
    GetClassNameA(r->control, className, sizeof className);
    if (lstrcmpiA(className, "Edit") == 0)
        return SetWindowTextA(r->control, name) ? 0 : 1;
    const bool combo = lstrcmpiA(className, "ComboBox") == 0;
    const DriverInfo *d = DriverAt(r->driver);
    const bool top = d && d->kind == kDriverKindGroupware;
    // On a connection the driver's long form of the name is shown.
    std::string shown = name;
    if (r->connection) {
        const LRESULT count = SendMessageA(r->control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        CategoryLongForm(r->connection, name, top ? 0 : count, &shown);
    }
    const LRESULT at = combo ? SendMessageA(r->control, top ? CB_INSERTSTRING : CB_ADDSTRING, 0, LPARAM(shown.c_str()))
                             : SendMessageA(r->control, top ? LB_INSERTSTRING : LB_ADDSTRING, 0, LPARAM(shown.c_str()));
    if (at < 0)
        return 1;
    SendMessageA(r->control, combo ? CB_SETITEMDATA : LB_SETITEMDATA, WPARAM(at), at);
    if ((r->flags & 1) && r->state && r->current == shown)
        r->state->currentCategory = shown;
    return 0;
}

void FillCategoryPath(OpenFileDialogState *state, const char *first, const char *path, const char *last) {
    HWND list = Item(state, kCategoryList);
    if (!list)
        return;
    LRESULT at = 0, added = -1;
    auto insert = [&](const std::string &text, uint32_t depth) {
        if (text.empty())
            return;
        const LRESULT i = SendMessageA(list, LB_INSERTSTRING, WPARAM(at), LPARAM(text.c_str()));
        if (i < 0)
            return;
        SendMessageA(list, LB_SETITEMDATA, WPARAM(i), LPARAM(depth << 16));
        added = i;
        ++at;
    };
    insert(first ? first : "", 0);
    uint32_t depth = 0;
    for (const std::string &part : PathParts(path ? path : ""))
        insert("[" + part + "]", ++depth);
    insert(last ? last : "", 0);
    if (added >= 0)
        SendMessageA(list, LB_SETCURSEL, WPARAM(added), 0);
}

bool ListConnectionTables(OpenFileDialogState *state, int32_t driver, ConnectionRecord *connection,
                          const char *pattern) {
    HWND list = Item(state, kTableList);
    if (!list || !connection || !connection->login)
        return false;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    DialogItemRequest request;
    request.add = TablesItem;
    request.control = list;
    request.driver = driver;
    request.state = state;
    WaitCursorOn();
    const int32_t rc = XGetTables(driver, DrvArg(connection->login), DrvArg(pattern ? pattern : "*"), DrvArg(&request));
    WaitCursorOff();
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    return rc == 0;
}

void SelectNewConnection(OpenFileDialogState *state, ConnectionRecord *connection, int32_t driver) {
    DriverInfo *d = DriverAt(driver);
    const int boxId = ConnectionBoxOf(d);
    HWND box = Item(state, boxId);
    if (!d || !connection || !box)
        return;
    d->connection = connection;
    const std::string description = Description(connection);
    LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(description.c_str()));
    if (at >= 0 && ConnectionOfItem(state, SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0)) != connection) {
        SendMessageA(box, CB_DELETESTRING, WPARAM(at), 0); // a stale entry of the same name
        at = CB_ERR;
    }
    if (at < 0) {
        at = SendMessageA(box, CB_ADDSTRING, 0, LPARAM(description.c_str()));
        if (at < 0)
            return;
        SendMessageA(box, CB_SETITEMDATA, WPARAM(at), kConnectionItemBase + LPARAM(state->connectionItems.size()));
        state->connectionItems.emplace_back(connection, driver);
    }
    EmptyList(state, kTableList);
    (boxId == kServerBox ? state->serverBoxKey : state->connectionBoxKey) = 0;
    SendMessageA(box, CB_SETCURSEL, WPARAM(at), 0);
    SendMessageA(state->dialog, WM_COMMAND, MAKEWPARAM(boxId, CBN_SELCHANGE), LPARAM(box.Value()));
}

void ShowServerView(OpenFileDialogState *state, bool on) { ShowView(state, on ? View::Servers : View::Files); }

void FollowChosenType(OpenFileDialogState *state, int32_t driver) {
    const DriverInfo *d = DriverAt(driver);
    const bool server = d && (ConnectionFlags(*d) & kConnServerList);
    const bool database = d && !server && (ConnectionFlags(*d) & kConnDatabaseFile);
    const bool location = d && !server && !database && (ConnectionFlags(*d) & kConnFileLocation);
    if (HWND list = Item(state, lst2))
        SendMessageA(list, kMsgDataFiles, WPARAM(SendMessageA(Item(state, cmb1), CB_GETCURSEL, 0, 0)), 2);
    if (!Item(state, kServerBox))
        return;
    // A connection of another driver chosen in the connection box gives
    // way to the drive the system dialog shows.
    HWND box = Item(state, kConnectionBox);
    int32_t boxDriver = -1;
    if (ConnectionOfItem(state, SendMessageA(box, CB_GETITEMDATA, WPARAM(SendMessageA(box, CB_GETCURSEL, 0, 0)), 0),
                         &boxDriver) &&
        boxDriver != driver) {
        SyncConnectionWithDrive(state, WPARAM(-1));
        state->connectionBoxKey = int32_t(SendMessageA(box, CB_GETCURSEL, 0, 0)) + 1;
    }
    ShowView(state, server ? View::Servers : database ? View::Database : location ? View::Location : View::Files);
    EmptyList(state, kTableList);
    EmptyList(state, kCategoryList);
    ResetCategorySelection(state);
    state->categoryPath.clear();
    if (database || location) {
        EnableWindow(Item(state, kDisconnectButton), FALSE);
        if (d->connection && d->connection->login)
            SelectNewConnection(state, d->connection, driver);
        return;
    }
    if (!server)
        return;
    DialogItemRequest request = EmptiedServerBox(state, driver);
    XGetServers(driver, DrvArg(&AddServerItem), DrvArg(&request));
    EnableWindow(Item(state, kDisconnectButton), FALSE);
    // The driver's connection made earlier is offered again.
    if (d->connection && d->connection->login)
        SelectNewConnection(state, d->connection, driver);
}

void ConfigureServers(OpenFileDialogState *state, int32_t driver) {
    HWND box = Item(state, kServerBox);
    if (!box || !DriverAt(driver))
        return;
    const std::string previous = ChosenServer(state);
    DialogItemRequest request = EmptiedServerBox(state, driver);
    WaitCursorOn();
    XConfigure(driver, 0, DrvArg(&request));
    WaitCursorOff();
    const LRESULT found =
        previous.empty() ? CB_ERR : SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(previous.c_str()));
    if (found < 0) {
        if (IsWindowVisible(box)) {
            EmptyList(state, kCategoryList);
            EmptyList(state, kTableList);
        }
        return;
    }
    SendMessageA(box, CB_SETCURSEL, WPARAM(found), 0);
    state->serverBoxKey = -1;
    SendMessageA(state->dialog, WM_COMMAND, MAKEWPARAM(kServerBox, CBN_SELENDOK), LPARAM(box.Value()));
}

namespace {

// A choice in a combo box is settled by the list's end (selection-end-OK)
// or by a selection change while the list is closed.
bool ComboChoiceSettled(HWND box, int code) {
    return code == CBN_SELENDOK || (code == CBN_SELCHANGE && !SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0));
}

} // namespace

int32_t ConnectionCommand(OpenFileDialogState *state, int id, HWND, int code) {
    switch (id) {
    case kServerBox:
        if (code == CBN_SELENDCANCEL) {
            state->serverBoxKey = int32_t(SendMessageA(Item(state, kServerBox), CB_GETCURSEL, 0, 0)) + 1;
            return 1;
        }
        return ComboChoiceSettled(Item(state, kServerBox), code) ? ServerChosen(state) : 1;
    case kConnectionBox: {
        HWND box = Item(state, kConnectionBox);
        const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
        if (code == CBN_SELENDCANCEL) {
            state->connectionBoxKey = int32_t(at) + 1;
            return 1;
        }
        // The list closed over an entry not acted on yet: it is acted on.
        const bool closedOverNew =
            code == CBN_CLOSEUP && state->connectionBoxKey != -1 && state->connectionBoxKey != int32_t(at) + 1;
        if (closedOverNew || ComboChoiceSettled(box, code))
            ConnectionChosen(state);
        return ConnectionOfItem(state,
                                SendMessageA(box, CB_GETITEMDATA, WPARAM(SendMessageA(box, CB_GETCURSEL, 0, 0)), 0))
                   ? 1
                   : 0;
    }
    case lst2:
        return code == LBN_DBLCLK ? FolderOpened(state) : -1;
    case kConnectButton:
        return code == BN_CLICKED ? Connect(state) : 1;
    case kDisconnectButton:
        return code == BN_CLICKED ? DisconnectChosen(state) : 1;
    case kCategoryList:
        if (code == LBN_SELCHANGE) {
            const DriverInfo *d = DriverAt(ChosenDriverIndex(state));
            if (d && d->kind >= 100) {
                ShowWindow(Item(state, kConnectButton), SW_SHOW);
                EnableWindow(Item(state, kConnectButton), TRUE);
            }
            return 1;
        }
        return code == LBN_DBLCLK ? CategoryOpened(state) : 1;
    case kTableList:
        if (code == LBN_SELCHANGE && !TakeListEntryAsName(state, Item(state, kTableList))) {
            HWND list = Item(state, kTableList);
            const std::string table = ListText(list, SendMessageA(list, LB_GETCURSEL, 0, 0));
            if (!table.empty())
                SetNameFields(state, table.c_str());
        }
        // With several names a double click only chooses; OK takes them.
        if (code == LBN_DBLCLK && !(state->flags & kOpenMultiple))
            PostCommand(state, IDOK, BN_CLICKED);
        return 1;
    default:
        return -1;
    }
}

namespace {

// OK for a database-file driver without a connection: a name of the
// driver's extension connects to that file; a data file chosen in the
// folder list is opened as by a double click.
int32_t DatabaseFileOk(OpenFileDialogState *state, const DriverInfo &d, const std::string &name) {
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find("..") == std::string::npos) {
        if (lstrcmpiA(name.substr(dot + 1).c_str(), DriverExtension(d).c_str()) != 0)
            return 0;
        const size_t cut = name.find_last_of("\\/");
        state->chosenDatabase = Lower(cut == std::string::npos ? name : name.substr(cut + 1));
        PostCommand(state, kConnectButton, BN_CLICKED);
        return 1;
    }
    if (SendMessageA(Item(state, lst2), LB_GETCURSEL, 0, 0) < 0) {
        ShowMessageById(kMsgNoDatabaseChosen, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return GetSelectedFolderKind(state) != 0 ? FolderOpened(state) : 0;
}

} // namespace

int32_t ConnectionOk(OpenFileDialogState *state, const char *name) {
    const FileTypeEntry *type = SelectedFileType(state);
    const int32_t driver =
        type && type->kind == kTypeAllFiles ? DriverOfNamedType(state, name) : ChosenDriverIndex(state);
    const DriverInfo *d = DriverAt(driver);
    const uint32_t flags = d ? ConnectionFlags(*d) : 0;
    if (flags & kConnFileLocation) {
        // The connection is checked against the data directory once the
        // system dialog has taken the name.
        HWND box = Item(state, kConnectionBox);
        const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
        const LRESULT data = at >= 0 ? SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0) : 0;
        PostMessageA(state->dialog, WM_COMMAND, MAKEWPARAM(kCmdCheckLocation, 0),
                     ConnectionOfItem(state, data) ? LPARAM(data) : 0);
        return 0;
    }
    if (!(flags & (kConnServerList | kConnDatabaseFile))) {
        // Names split into location and table go to the system dialog;
        // a connection of another kind cannot be reached from here.
        if (flags == 0 || (flags & kConnSplitNames))
            return flags == 0 ? -1 : 0;
        ShowMessageById(kMsgNoConnection, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    const bool server = (flags & kConnServerList) != 0;
    HWND box = Item(state, server ? kServerBox : kConnectionBox);
    const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (server && at < 0) {
        ShowMessageById(kMsgNoServerChosen, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    ConnectionRecord *connection =
        at >= 0 ? ConnectionOfItem(state, SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0)) : nullptr;
    if (!server && (!connection || !connection->login))
        return DatabaseFileOk(state, *d, name ? name : "");
    // On a database, another data file chosen in the folder list is
    // opened in its place (as by a double click).
    if (!server && GetSelectedFolderKind(state) == 2)
        return FolderOpened(state);
    if (!connection || !connection->login) {
        // Without a connection: a chosen category is opened, else the
        // user is asked to choose one.
        if (SendMessageA(Item(state, kCategoryList), LB_GETCURSEL, 0, 0) >= 0)
            return CategoryOpened(state);
        ShowMessageById(kMsgNoCategoryChosen, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    // A category chosen in the list other than the connection's own is
    // opened first (as by a double click); the tables are the next OK's.
    if (server) {
        HWND categories = Item(state, kCategoryList);
        const LRESULT chosen = SendMessageA(categories, LB_GETCURSEL, 0, 0);
        if (chosen >= 0 &&
            LongCategoryName(connection, ListText(categories, chosen), chosen) != CurrentCategoryOf(connection))
            return CategoryOpened(state);
    }
    const std::string text = name ? name : "";
    if (text.empty() || text.find('*') != std::string::npos) {
        if (!ListConnectionTables(state, driver, connection, text.empty() ? "*" : text.c_str()) || text.empty())
            SetDlgItemTextA(state->dialog, edt1, "*");
        return 1;
    }
    char table[kSourceNameLength + 1] = {};
    std::strncpy(table, text.c_str(), kSourceNameLength);
    const int32_t caseFlag = 0;
    int32_t rc = XChkFldName(driver, DrvArg(connection->login), caseFlag, table, 0xFFFF, 0);
    if (rc != 0) {
        XFldNmConvert(driver, DrvArg(connection->login), table);
        rc = XChkFldName(driver, DrvArg(connection->login), caseFlag, table, 0xFFFF, 0);
    }
    if (rc != 0) {
        ShowMessageById(kMsgBadTableName, MB_OK | MB_ICONEXCLAMATION, table, d->displayName, rc);
        return 1;
    }
    // Taking the table: its name goes to the dialog's name buffer and is
    // opened on the connection; the name field then holds an empty
    // temporary file (removed when the dialog ends), so that the system
    // dialog closes with the next OK, which the accept state takes without
    // checks.
    if (!state->name)
        return 1;
    char folder[kSourceNameLength + 1] = {}, placeholder[kSourceNameLength + 1] = {};
    if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "kst", 0, placeholder))
        return 1;
    state->placeholder = placeholder;
    std::strcpy(state->name, table);
    if (AcceptChosenName(state) != 0)
        return 1;
    if (state->acceptState != kAcceptRefuseOnce)
        state->acceptState = kAcceptTakeNext;
    state->lastAccepted = table;
    SetDlgItemTextA(state->dialog, edt1, placeholder);
    PostCommand(state, IDOK, BN_CLICKED);
    return 1;
}

CategoryNameParts SplitCategoryName(const ATableSource &source) {
    CategoryNameParts parts;
    const std::string name = source.fullName;
    const std::string separator = LoadTextString(kStrPathSeparator).substr(0, 2);
    const size_t first = separator.empty() ? std::string::npos : name.find(separator);
    parts.category = name.substr(0, first);
    if (first == std::string::npos)
        return parts;
    const size_t from = first + separator.size();
    const size_t second = name.find(separator, from);
    const std::string candidate = name.substr(from, second == std::string::npos ? std::string::npos : second - from);
    const DriverInfo *d = DriverAt(source.driverIndex);
    const bool categories = d && (ServerKind(*d) & kServerListsCategories);
    if (!categories || d->kind == kTypeCodeServerCategory || d->kind == kTypeCodeDatabaseFile) {
        const size_t cut = candidate.find_last_of("\\/");
        const std::string file = cut == std::string::npos ? candidate : candidate.substr(cut + 1);
        parts.location = cut == std::string::npos ? std::string() : candidate.substr(0, cut);
        const size_t dot = file.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
        const std::string expected = d ? DriverExtension(*d).substr(0, 3) : std::string();
        if (lstrcmpiA(extension.c_str(), expected.c_str()) == 0)
            parts.table = file;
        return parts;
    }
    parts.location = candidate;
    if (second != std::string::npos)
        parts.table = name.substr(second + separator.size());
    return parts;
}

bool FillCategoryTableList(OpenFileDialogState *state, const FileTypeEntry &type, const ATableSource &source,
                           const char *pattern) {
    const DriverInfo *d = DriverAt(source.driverIndex);
    if (!state || !d ||
        !(type.kind == kTypeAllFiles || (type.kind == kTypeDriver && int32_t(type.data) == source.driverIndex)))
        return false;
    // Server drivers list every table of the category; the others the
    // names matching the pattern, in upper case.
    std::string match = pattern ? pattern : "*";
    if (d->kind == 17 || d->kind == kTypeCodeServerCategory || d->kind > 99)
        match = "*";
    else
        for (char &c : match)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    XRefreshPKState(source.driverIndex);
    const bool listed = ListConnectionTables(state, source.driverIndex, source.connection, match.c_str());
    SendMessageA(Item(state, kTableList), LB_SETTOPINDEX, 0, 0);
    return listed;
}

int32_t SelectListText(HWND list, const char *text) {
    LRESULT at = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (list && at < 0 && text && *text) {
        at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text));
        if (at >= 0)
            SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
    }
    return at < 0 ? -1 : int32_t(at);
}

std::string GetSelectedDirectoryEntry(HWND list) {
    const LRESULT at = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    std::string entry = at >= 0 ? ListText(list, at) : std::string();
    // A drive as the system lists it: "[-c-]".
    if (entry.size() == 5 && entry[0] == '[' && entry[1] == '-' && entry[3] == '-' && entry[4] == ']' &&
        std::isalpha(static_cast<unsigned char>(entry[2])))
        return std::string(1, entry[2]) + ":";
    if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']')
        return entry.substr(1, entry.size() - 2) + "\\";
    if (!entry.empty() && entry.back() == '.')
        entry.pop_back();
    return entry;
}

int32_t FillCategoryList(OpenFileDialogState *state, const FileTypeEntry &type, const ATableSource *source,
                         const char *path) {
    const int32_t driver = source ? source->driverIndex : state ? ChosenDriverIndex(state) : -1;
    const DriverInfo *d = DriverAt(driver);
    HWND list = state ? Item(state, kCategoryList) : HWND();
    if (!list || !d || !(type.kind == kTypeAllFiles || (type.kind == kTypeDriver && int32_t(type.data) == driver)))
        return 0;
    const uint32_t connection = ConnectionFlags(*d);
    if (connection == 0 || (connection & kConnFileLocation))
        return 0;
    if (!(ServerKind(*d) & kServerListsCategories)) {
        // The categories of the source's connection, from the top.
        state->currentCategory.clear();
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        state->categoryKey = -1;
        ConnectionRecord *c = source ? source->connection : nullptr;
        if (c && c->login) {
            DialogItemRequest request = CategoryRequest(state, driver, 0);
            XGetCategories(driver, DrvArg(c->login), 0, DrvArg(&request));
        }
        SendMessageA(list, LB_SETTOPINDEX, 0, 0);
        return 1;
    }
    std::string server;
    if (connection & kConnServerList) {
        if (SendMessageA(Item(state, kServerBox), CB_GETCURSEL, 0, 0) < 0)
            return -1;
        server = ChosenServer(state);
    }
    CategoryNameParts parts = source ? SplitCategoryName(*source) : CategoryNameParts{};
    const std::string below = path ? path : "";
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    DialogItemRequest request = CategoryRequest(state, driver, PathParts(below).size() + 1);
    WaitCursorOn();
    if (!parts.category.empty()) {
        if (parts.location.empty())
            parts.location = ListText(list, SendMessageA(list, LB_GETCURSEL, 0, 0));
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        XOpenSpecialCategory(driver, DrvArg(server.c_str()), DrvArg(below.c_str()), 0, DrvArg(&request));
        FillCategoryPath(state, parts.category.c_str(), parts.location.c_str(), parts.table.c_str());
        SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    } else {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        XGetSpecialCategories(driver, DrvArg(server.c_str()), 0, DrvArg(&request));
        const LRESULT at = parts.location.empty()
                               ? -1
                               : SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(parts.location.c_str()));
        SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
    }
    WaitCursorOff();
    state->categoryPath = below;
    state->currentCategory = parts.table;
    state->categoryKey = SelectListText(list, parts.table.c_str());
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    return 1;
}

int32_t CheckLocationConnection(OpenFileDialogState *state, LPARAM item) {
    if (!state)
        return 1;
    char name[kSourceNameLength + 1] = {};
    GetDlgItemTextA(state->dialog, edt1, name, sizeof name);
    if (!name[0] || std::strcmp(name, "*") == 0)
        return 1;
    const std::string location = DataDirectoryWithoutSeparator();
    const ConnectionRecord *connection = ConnectionOfItem(state, item);
    if (!connection || std::strstr(connection->source, location.c_str()) == nullptr)
        PostCommand(state, kConnectButton, BN_CLICKED);
    return 1;
}

void SyncConnectionWithDrive(OpenFileDialogState *state, WPARAM index) {
    HWND box = state ? Item(state, kConnectionBox) : HWND();
    if (!box)
        return;
    if (int32_t(index) == -1) {
        const std::string drive = ComboText(Item(state, cmb2), SendMessageA(Item(state, cmb2), CB_GETCURSEL, 0, 0));
        const LRESULT found = SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(drive.c_str()));
        if (found >= 0)
            SendMessageA(box, CB_SETCURSEL, WPARAM(found), 0);
        return;
    }
    state->connectionBoxKey = 0;
    SendMessageA(box, CB_SETCURSEL, index, 0);
    SendMessageA(state->dialog, kMsgProgramCommand, MAKEWPARAM(kConnectionBox, CBN_SELENDOK), LPARAM(box.Value()));
}

bool DriverAcceptedByDialog(const OpenFileDialogState *state, int32_t driver) {
    const DriverInfo *d = DriverAt(driver);
    const int32_t own = state && state->result ? state->result->driverIndex : -1;
    return state && d && DriverAcceptedForFlags(*d, driver, state->flags, own);
}

void TakeLocationAsDataDirectory(OpenFileDialogState *state) {
    if (!state)
        return;
    char folder[kSourceNameLength + 1] = {};
    GetDlgItemTextA(state->dialog, stc1, folder, sizeof folder);
    if (folder[0])
        SetDataDirectory(folder);
}

void SplitDataSourceName(int32_t driver, const char *name, std::string *connection, std::string *path,
                         std::string *file) {
    if (!connection || !path || !file)
        return;
    connection->clear();
    path->clear();
    file->clear();
    std::string text = name ? name : "";
    // A server's name: the connection's name before the first colon.
    const DriverInfo *d = DriverAt(driver);
    if (d && (IsServerType(d->kind) || d->kind == kDriverKindGroupware))
        if (const size_t colon = text.find(':'); colon != std::string::npos) {
            *connection = text.substr(0, colon);
            text.erase(0, colon + 1);
        }
    if (!text.empty() && (text[0] == '\\' || text[0] == '/'))
        text.erase(0, 1);
    const size_t cut = text.find_last_of("\\/");
    if (cut != std::string::npos) {
        *path = text.substr(0, cut);
        *file = text.substr(cut + 1);
    } else {
        *file = text;
    }
}

namespace {

// A connection or category the name led to that is not there: the user is
// told, the name field emptied.
int32_t SourceNotFound(OpenFileDialogState *state, const std::string &path) {
    ShowMessageById(kMsgSourceNotFound, MB_OK | MB_ICONINFORMATION, path.c_str());
    SetDlgItemTextA(state->dialog, edt1, "");
    return 0;
}

// The connection a typed name names: by its name, else (a connection
// without a name is shown by its source text) a connection of the driver
// by its source text.
ConnectionRecord *FindConnectionByText(const std::string &text, int32_t driver) {
    if (ConnectionRecord *c = FindConnectionDrive(text.c_str()))
        return c;
    for (ConnectionRecord *c = GetConnectionList(); c; c = c->next)
        if (c->driver == driver && !c->name[0] && lstrcmpiA(c->source, text.c_str()) == 0)
            return c;
    return nullptr;
}

} // namespace

int32_t GoToDataSource(OpenFileDialogState *state, int32_t driver, HWND connections, char *name,
                       const FileTypeEntry &type) {
    DriverInfo *d = DriverAt(driver);
    if (!state || !d || !name)
        return 0;
    std::string part, path, file;
    SplitDataSourceName(driver, name, &part, &path, &file);
    if (file.find_first_of("*?;") == std::string::npos)
        file = "*";
    std::strncpy(name, file.c_str(), kSourceNameLength);
    name[kSourceNameLength] = 0;
    ConnectionRecord *c = nullptr;
    if (!part.empty()) {
        c = FindConnectionByText(part, driver);
        if (!c)
            return SourceNotFound(state, path);
    } else if (connections) {
        const LRESULT at = SendMessageA(connections, CB_GETCURSEL, 0, 0);
        c = at >= 0 ? ConnectionOfItem(state, SendMessageA(connections, CB_GETITEMDATA, WPARAM(at), 0)) : nullptr;
    }
    if (!c || !c->login) {
        // Not connected: the driver's root categories to choose from.
        if (ServerKind(*d) & kServerListsCategories)
            FillCategoryList(state, type, nullptr, nullptr);
        return 0;
    }
    c = OpenConnection(c, driver);
    if (!c)
        return 0;
    const uint32_t flags = ConnectionFlags(*d);
    const bool categoryStep = !(flags & (kConnDatabaseFile | kConnFileLocation));
    if (!categoryStep || path.empty())
        path = CurrentCategoryOf(c);
    else if (XOpenCategory(driver, c->login, 0, path.c_str()) != 0)
        return SourceNotFound(state, path);
    // Where the dialog stands.
    const std::string location = Description(c);
    if (flags == 0 || (flags & (kConnServerList | 0x8))) {
        std::string shown = location + ":\\" + path;
        for (char &ch : shown)
            ch = ch == ' ' ? '_' : ch;
        SetLocation(state, shown);
    } else if (flags & kConnDatabaseFile) {
        if (!path.empty()) {
            // The folder becomes the data directory (never the process's
            // current directory) and the driver's type is chosen.
            SetDataDirectory(path.c_str());
            if (ChosenDriverIndex(state) != driver)
                ChooseDriverType(state, driver);
        } else {
            SetLocation(state, Lower(location));
        }
    }
    if (type.kind == kTypeDriver)
        d->connection = c;
    if (!(flags & kConnDatabaseFile))
        SelectNewConnection(state, c, driver);
    if (categoryStep) {
        ATableSource source{};
        source.driverIndex = driver;
        source.connection = c;
        const std::string full = ChosenServer(state) + LoadTextString(kStrPathSeparator) + path;
        std::strncpy(source.fullName, full.c_str(), kSourceNameLength);
        FillCategoryList(state, type, &source, path.c_str());
    }
    if (!(flags & kConnFileLocation)) {
        ATableSource source{};
        source.driverIndex = driver;
        source.connection = c;
        FillCategoryTableList(state, type, source, name);
    }
    return 1;
}
