// Save As with table copies (see saveas.h).
#include "kestrane/datadlg/saveas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/savefile.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/textutil.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/time.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "kstrexpr/key.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/find.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi_forward.h"

namespace {

constexpr int kDocumentOnlyBox = 132;
constexpr int kFirstTableRadio = 130;
constexpr int kLastTableRadio = 132;
constexpr uint32_t kTableDialogTypeFlags = 0x14000001u;
constexpr uint32_t kNetworkTableKind = 7; // dBASE-style tables of non-interactive copies
constexpr int32_t kCopyModeCopy = 1, kCopyModeStored = 4, kCopyModeKeep = 6;
constexpr int32_t kDialogFailure = -900;
constexpr DWORD kInvalidFileNameError = 0x3002;
constexpr const char *kTempDirectoryPrefix = "KSR";
constexpr uint32_t kServerCopyTypes = 0x200000u; // type lists: drivers that copy on the server
constexpr uint32_t kServerCopyKind = 10;         // the type code of such a driver
constexpr int kLockedTypeBox = 216;
constexpr int kLockedOptionControls[] = {1037, 132, 133};
constexpr UINT kDefaultNameMessage = 865;
constexpr UINT kRelockMessage = UINT(-9948);
constexpr int32_t kPropertyDefaultName = 19;
constexpr const char *kDefaultNameProperty = "DefaultName";
constexpr const char *kKeepCheckProperty = "KeepTableCheck";

// What the hooks of the two dialogs share with the run (they run modally,
// one at a time).
struct DialogRun {
    bool disableKeep = false;
    int32_t saveMode = kSaveModeTables;
    bool mappingChosen = false;
    // The table dialog: the document, the table and the name it proposed.
    AJoin *join = nullptr;
    TableID table = 0;
    std::string proposed;
};
DialogRun *&CurrentRun() {
    static DialogRun *run = nullptr;
    return run;
}

UINT FileNameOkMessage() {
    static const UINT message = RegisterWindowMessageA(FILEOKSTRINGA);
    return message;
}

const DriverInfo *DriverOf(uint32_t index) {
    const AppStateBlock &app = AppState();
    return app.driverTable && int32_t(index) < app.driverCount ? &app.driverTable[index] : nullptr;
}

// A driver's connection flags (non-zero: it works through a connection).
uint32_t ConnectionFlagsOf(const DriverInfo &driver) { return driver.options; }

// Whether the type selected in the dialog is the import-mapping kind.
bool ReadSaveTypeSelection(HWND dialog) {
    const OpenFileDialogState *state = OpenDialogStateOf(dialog);
    const FileTypeEntry *type = SelectedFileType(state);
    if (!type || type->kind != kTypeOwnKind)
        return false;
    const char *extensions = FileTypeExtensions(*type, state->ownKinds);
    return extensions && lstrcmpiA(extensions, "MPR") == 0;
}

UINT_PTR CALLBACK SaveAsDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogRun *run = CurrentRun();
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && run)
        run->mappingChosen = ReadSaveTypeSelection(dialog);
    if (message == WM_INITDIALOG && run && run->disableKeep)
        EnableWindow(GetDlgItem(dialog, kDocumentOnlyBox), FALSE);
    if (message == FileNameOkMessage() && run)
        run->saveMode =
            IsDlgButtonChecked(dialog, kDocumentOnlyBox) == BST_CHECKED ? kSaveModeDocumentOnly : kSaveModeTables;
    return SaveDialogHook(dialog, message, wParam, lParam);
}

} // namespace

void ShowTableCopyOptions(HWND dialog, bool shown) {
    for (int id : kLockedOptionControls)
        if (HWND control = GetDlgItem(dialog, id))
            ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

namespace {

int32_t CheckedTableRadio(HWND dialog) {
    for (int id = kFirstTableRadio; id <= kLastTableRadio; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
            return id;
    return kSaveModeCopy;
}

// Button 132 keeps its check state, as set last, in a property of its own
// ("KeepTableCheck": the state + 1).
WNDPROC &KeepButtonInner() {
    static WNDPROC inner = nullptr;
    return inner;
}

LRESULT CALLBACK TableOptionButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC inner = KeepButtonInner();
    if (message == BM_SETCHECK)
        SetPropA(button, kKeepCheckProperty, HANDLE::FromValue(uint32_t(wParam) + 1));
    if (message == WM_DESTROY) {
        RemovePropA(button, kKeepCheckProperty);
        SetWindowLongPtrA(button, GWL_WNDPROC, LONG_PTR(inner));
    }
    return inner ? CallWindowProcA(inner, button, message, wParam, lParam)
                 : DefWindowProcA(button, message, wParam, lParam);
}

void SubclassKeepButton(HWND dialog) {
    HWND button = GetDlgItem(dialog, kLastTableRadio);
    if (!button)
        return;
    KeepButtonInner() = WNDPROC(GetWindowLongPtrA(button, GWL_WNDPROC));
    SetWindowLongPtrA(button, GWL_WNDPROC, LONG_PTR(&TableOptionButtonProc));
}

// Path pieces of the directory walk: the drive ("X:", or the separator of
// a rooted path; empty for a relative one) and then one component after
// the other (empty at the end).
std::string TakeDriveOfPath(const char **path) {
    const char *p = *path;
    if (p[0] && p[1] == ':') {
        *path = p + 2;
        return std::string(p, 2);
    }
    if (p[0] == '/' || p[0] == '\\')
        return std::string(1, p[0]);
    return std::string();
}

std::string TakeNextPathComponent(const char **path) {
    const char *p = *path;
    while (*p == '/' || *p == '\\')
        ++p;
    const char *end = p;
    while (*end && *end != '/' && *end != '\\')
        ++end;
    *path = end;
    return std::string(p, size_t(end - p));
}

// Chooses entry of the directory list as a user does, by a double click.
// false when the list does not hold it.
bool ChooseDirectoryEntry(HWND dialog, const std::string &entry) {
    HWND list = GetDlgItem(dialog, lst2);
    const LRESULT at = list ? SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(entry.c_str())) : LB_ERR;
    if (at < 0)
        return false;
    SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(lst2, LBN_DBLCLK), LPARAM(list.Value()));
    return true;
}

// Walks the dialog's directory list to path: its drive, its root, then
// component by component (the first one looked up again a few times while
// the list fills). false when a component is missing on the way.
bool WalkToDirectory(HWND dialog, const std::string &path, bool lockDrive) {
    constexpr int kFirstLookups = 10;
    constexpr DWORD kLookupPause = 50; // milliseconds
    const char *rest = path.c_str();
    const std::string drive = TakeDriveOfPath(&rest);
    if (HWND drives = GetDlgItem(dialog, cmb2)) {
        const LRESULT at = SendMessageA(drives, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(drive.c_str()));
        if (at >= 0)
            SendMessageA(drives, CB_SETCURSEL, WPARAM(at), 0);
        if (lockDrive)
            EnableWindow(drives, FALSE);
    }
    // A rooted path starts at the root: up while the list offers a parent.
    if (!drive.empty())
        for (int guard = 0; guard < int(kSourceNameLength) && ChooseDirectoryEntry(dialog, "[..]"); ++guard) {
        }
    bool first = true;
    for (std::string part = TakeNextPathComponent(&rest); !part.empty(); part = TakeNextPathComponent(&rest)) {
        const std::string entry = "[" + part + "]";
        bool found = ChooseDirectoryEntry(dialog, entry);
        for (int n = 1; first && !found && n < kFirstLookups; ++n) {
            Sleep(kLookupPause);
            found = ChooseDirectoryEntry(dialog, entry);
        }
        if (!found)
            return false;
        first = false;
    }
    return true;
}

// The table dialog in the secondary data directory, when one is set: the
// drive and the directory list walked there and locked, the options of
// going on with the document's own table hidden. true when it is set.
bool GoToSecondaryDataDirectory(HWND dialog) {
    char secondary[kSourceNameLength + 1] = {};
    GetSecondaryDataDirectory(secondary, sizeof secondary);
    if (!secondary[0])
        return false;
    WalkToDirectory(dialog, secondary, true);
    EnableWindow(GetDlgItem(dialog, lst2), FALSE);
    ShowTableCopyOptions(dialog, false);
    return true;
}

// The table dialog of an import mapping's tables: they go to the secondary
// data directory, as files of a type without a connection. The type list
// gives way to the locked type box (216: those types, item data the type
// code); a connection type chosen before is told (33277) and replaced by
// the dBASE type.
void LockSaveToSecondaryDirectory(HWND dialog) {
    GoToSecondaryDataDirectory(dialog);
    const OpenFileDialogState *state = OpenDialogStateOf(dialog);
    HWND locked = GetDlgItem(dialog, kLockedTypeBox);
    if (!state || !locked)
        return;
    ShowWindow(locked, SW_SHOW);
    SendMessageA(locked, CB_RESETCONTENT, 0, 0);
    const LRESULT lines = SendDlgItemMessageA(dialog, cmb1, CB_GETCOUNT, 0, 0);
    for (LRESULT line = 0; line >= 0 && line < lines && size_t(line) + 1 < state->typeTable.size(); ++line) {
        const FileTypeEntry &type = state->typeTable[size_t(line) + 1];
        const DriverInfo *driver =
            type.kind == kTypeDriver || type.kind == kTypeServerCopyDriver ? DriverOf(type.data) : nullptr;
        if (!driver || ConnectionFlagsOf(*driver) != 0)
            continue;
        char text[kSourceTextRoom] = {};
        if (SendDlgItemMessageA(dialog, cmb1, CB_GETLBTEXTLEN, WPARAM(line), 0) < LRESULT(sizeof text))
            SendDlgItemMessageA(dialog, cmb1, CB_GETLBTEXT, WPARAM(line), LPARAM(text));
        const LRESULT at = SendMessageA(locked, CB_ADDSTRING, 0, LPARAM(text));
        if (at >= 0)
            SendMessageA(locked, CB_SETITEMDATA, WPARAM(at), LPARAM(driver->kind));
    }
    const FileTypeEntry *selected = SelectedFileType(state);
    const DriverInfo *current = selected && (selected->kind == kTypeDriver || selected->kind == kTypeServerCopyDriver)
                                    ? DriverOf(selected->data)
                                    : nullptr;
    uint32_t want = current ? current->kind : kNetworkTableKind;
    if (current && ConnectionFlagsOf(*current) != 0) {
        DbErrorRecord report;
        report.code = kMsgConnectionTypeLocked;
        ReportDbError(&report);
        want = kNetworkTableKind;
    }
    const LRESULT count = SendMessageA(locked, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (uint32_t(SendMessageA(locked, CB_GETITEMDATA, WPARAM(i), 0)) == want) {
            SendMessageA(locked, CB_SETCURSEL, WPARAM(i), 0);
            break;
        }
    ShowWindow(GetDlgItem(dialog, cmb1), SW_HIDE);
}

// The type chosen in the locked type box becomes the dialog's type: the
// type list's entry of the driver with that type code, told to the dialog
// as a user's choice.
void SelectLockedType(HWND dialog) {
    const OpenFileDialogState *state = OpenDialogStateOf(dialog);
    HWND locked = GetDlgItem(dialog, kLockedTypeBox);
    const LRESULT at = SendMessageA(locked, CB_GETCURSEL, 0, 0);
    if (!state || at < 0)
        return;
    const uint32_t code = uint32_t(SendMessageA(locked, CB_GETITEMDATA, WPARAM(at), 0));
    for (size_t i = 1; i < state->typeTable.size(); ++i) {
        const FileTypeEntry &type = state->typeTable[i];
        const DriverInfo *driver =
            type.kind == kTypeDriver || type.kind == kTypeServerCopyDriver ? DriverOf(type.data) : nullptr;
        if (driver && driver->kind == code) {
            HWND types = GetDlgItem(dialog, cmb1);
            SendMessageA(types, CB_SETCURSEL, WPARAM(i - 1), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(types.Value()));
            return;
        }
    }
}

// Keeps name as the dialog's default name (property "DefaultName", a global
// block of the text); a name kept before is freed.
void SetDefaultNameProperty(HWND dialog, const std::string &name) {
    if (HGLOBAL old = HGLOBAL::FromValue(RemovePropA(dialog, kDefaultNameProperty).Value()))
        GlobalFree(old);
    HGLOBAL block = GlobalAlloc(GHND, name.size() + 1);
    if (!block)
        return;
    if (char *text = static_cast<char *>(GlobalLock(block))) {
        std::memcpy(text, name.c_str(), name.size() + 1);
        GlobalUnlock(block);
    }
    if (!SetPropA(dialog, kDefaultNameProperty, HANDLE::FromValue(block.Value())))
        GlobalFree(block);
}

void RemoveDefaultNameProperty(HWND dialog) {
    if (HGLOBAL old = HGLOBAL::FromValue(RemovePropA(dialog, kDefaultNameProperty).Value()))
        GlobalFree(old);
}

// The default name of the table's copy: kept, and its location and name
// put into the dialog (the directory list walked there, the name field).
void TakeDefaultName(HWND dialog, const std::string &name) {
    SetDefaultNameProperty(dialog, name);
    const std::string folder = FolderOfPath(name);
    if (!folder.empty())
        WalkToDirectory(dialog, folder, false);
    SetDlgItemTextA(dialog, edt1, FileOfPath(name).c_str());
}

// A copy made on the server (a driver of type code 10) takes the table's
// found records there: the table must lie on a connection, and the
// document's current find and sort may read this table alone. 0 when it
// may, else the message told.
int32_t CheckServerCopy(const DialogRun &run) {
    const ATableDescriptor *t = run.join ? JoinGetTable(run.join, run.table) : nullptr;
    const DriverInfo *driver = t && t->driverIndex >= 0 ? DriverOf(uint32_t(t->driverIndex)) : nullptr;
    int32_t message = 0;
    if (!driver || ConnectionFlagsOf(*driver) == 0) {
        message = kMsgServerCopyNeedsConnection;
    } else if (int32_t inFind = 0, inSort = 0; FoundSetReferencedTables(run.join, &inFind, &inSort)) {
        const int32_t self = int32_t(run.table);
        if (inFind == -1)
            message = kMsgFindSeveralTables;
        else if (inFind != 0 && inFind != self)
            message = kMsgFindOtherTable;
        else if (inSort == -1)
            message = kMsgSortSeveralTables;
        else if (inSort != 0 && inSort != self)
            message = kMsgSortOtherTable;
    }
    if (message) {
        DbErrorRecord report;
        report.code = message;
        report.fieldName = t ? JoinGetTableName(run.join, run.table) : nullptr;
        ReportDbError(&report);
    }
    return message;
}

// The accept message of the table dialog: 1 keeps the dialog open.
UINT_PTR AcceptTableCopyChoice(HWND dialog, DialogRun *run, WPARAM wParam, LPARAM lParam) {
    const FileTypeEntry *type = SelectedFileType(OpenDialogStateOf(dialog));
    if (run && type && type->kind == kTypeServerCopyDriver && CheckServerCopy(*run) != 0)
        return 1;
    if (run)
        run->saveMode = CheckedTableRadio(dialog);
    return SaveDialogHook(dialog, FileNameOkMessage(), wParam, lParam);
}

UINT_PTR CALLBACK TableCopyDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogRun *run = CurrentRun();
    if (message == WM_INITDIALOG) {
        const UINT_PTR result = SaveDialogHook(dialog, message, wParam, lParam);
        SubclassKeepButton(dialog);
        CheckRadioButton(dialog, kFirstTableRadio, kLastTableRadio, kFirstTableRadio);
        const OpenFileDialogState *state = OpenDialogStateOf(dialog);
        if (state && (state->flags & kOpenOwnMappings))
            LockSaveToSecondaryDirectory(dialog);
        // A driver that proposes a default name gives it once the dialog
        // stands (the explorer style's file field starts elsewhere).
        const ATableDescriptor *t = run && run->join ? JoinGetTable(run->join, run->table) : nullptr;
        int32_t proposes = 0;
        if (UsesExplorerDialogs() && t && t->driverIndex >= 0 &&
            XGetPKProperty(t->driverIndex, 0, kPropertyDefaultName, &proposes) == 0 && proposes)
            PostMessageA(dialog, kDefaultNameMessage, 0, 0);
        if (run && run->disableKeep)
            EnableWindow(GetDlgItem(dialog, kLastTableRadio), FALSE);
        return result;
    }
    if (message == kDefaultNameMessage) {
        if (run)
            TakeDefaultName(dialog, run->proposed);
        return 1;
    }
    if (message == kRelockMessage) {
        LockSaveToSecondaryDirectory(dialog);
        return 1;
    }
    if (message == WM_DESTROY)
        RemoveDefaultNameProperty(dialog);
    if (message == WM_COMMAND && LOWORD(wParam) == kLockedTypeBox) {
        if (HIWORD(wParam) == CBN_SELENDOK)
            SelectLockedType(dialog);
        return 1;
    }
    // Keeping the document's own table needs no file: the dialog ends here.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && run && CheckedTableRadio(dialog) == kSaveModeDocumentOnly) {
        run->saveMode = kSaveModeDocumentOnly;
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (message == FileNameOkMessage())
        return AcceptTableCopyChoice(dialog, run, wParam, lParam);
    return SaveDialogHook(dialog, message, wParam, lParam);
}

// A dialog that failed (not cancelled) is reported with its extended error.
void ReportDialogFailure(DWORD error) {
    DbErrorRecord report;
    report.code = kDialogFailure;
    report.messageId = kMsgSaveDialogFailed;
    report.count = int32_t(error);
    ReportDbError(&report);
}

void Report(int32_t code, const char *name, const char *table = nullptr) { ReportNamedError(code, name, table); }
std::string FolderOf(const std::string &path) { return FolderOfPath(path); }
std::string FilePartOf(const std::string &path) { return FileOfPath(path); }
bool Exists(const std::string &path) { return PathExists(path); }

// The table file and its companions.
std::vector<std::string> TableFiles(const std::string &path) {
    std::vector<std::string> files = TableFileCompanions(path);
    files.insert(files.begin(), path);
    return files;
}

// A name beside final that no file of the table's kind uses yet, nor one
// of taken, with final's extension: the copy is made there first.
std::string SiblingName(const std::string &final, const char *tag, const std::vector<std::string> &taken = {}) {
    const std::string folder = FolderOf(final), file = FilePartOf(final);
    const size_t dot = file.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    for (unsigned n = 1; n < 100000; ++n) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "%s%05u", tag, n);
        const std::string candidate = folder + stem + ext;
        bool free = std::find(taken.begin(), taken.end(), candidate) == taken.end();
        for (const std::string &f : TableFiles(candidate))
            free = free && !Exists(f);
        if (free)
            return candidate;
    }
    return std::string();
}

// A directory of the run's own, removed with what it holds.
class TempDirectory {
  public:
    ~TempDirectory() { Remove(); }
    bool Make() {
        char buffer[MAX_PATH + 1] = {};
        if (!KstCreateTempDirectory(kTempDirectoryPrefix, buffer, sizeof buffer))
            return false;
        path_ = buffer;
        return true;
    }
    const std::string &Path() const { return path_; }
    void Remove() {
        if (path_.empty())
            return;
        WIN32_FIND_DATAA found{};
        HANDLE find = FindFirstFileA((path_ + "/*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, ".."))
                    DeleteFileA((path_ + "/" + found.cFileName).c_str());
            } while (FindNextFileA(find, &found));
            FindClose(find);
        }
        RemoveDirectoryA(path_.c_str());
        path_.clear();
    }

  private:
    std::string path_;
};

// One table's copy: made at temp, to be moved to final.
struct PlannedCopy {
    TableID table = 0;
    std::string final;
    std::string temp;
    std::vector<std::pair<std::string, std::string>> backups; // replaced file, where it waits
    bool placed = false;
};

// Moves the files a copy replaces aside and the copy's files to their
// names. false (everything put back) when a file cannot be moved.
bool PlaceCopy(PlannedCopy *copy) {
    const std::vector<std::string> finals = TableFiles(copy->final), temps = TableFiles(copy->temp);
    const std::string aside = SiblingName(copy->final, "KSB");
    if (aside.empty())
        return false;
    const std::vector<std::string> asides = TableFiles(aside);
    std::vector<std::pair<std::string, std::string>> moved;
    auto undo = [&] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            MoveFileA(it->second.c_str(), it->first.c_str());
        copy->backups.clear();
    };
    for (size_t k = 0; k < finals.size(); ++k) {
        if (!Exists(finals[k]))
            continue;
        if (!MoveFileA(finals[k].c_str(), asides[k].c_str())) {
            undo();
            return false;
        }
        moved.emplace_back(finals[k], asides[k]);
        copy->backups.emplace_back(finals[k], asides[k]);
    }
    for (size_t k = 0; k < temps.size(); ++k) {
        if (!Exists(temps[k]))
            continue;
        if (!MoveFileA(temps[k].c_str(), finals[k].c_str())) {
            undo();
            return false;
        }
        moved.emplace_back(temps[k], finals[k]);
    }
    copy->placed = true;
    return true;
}

// Takes a placed copy back to its temporary name and the replaced files
// back to theirs.
void UnplaceCopy(PlannedCopy *copy) {
    if (!copy->placed)
        return;
    const std::vector<std::string> finals = TableFiles(copy->final), temps = TableFiles(copy->temp);
    for (size_t k = 0; k < finals.size(); ++k)
        if (Exists(finals[k]))
            MoveFileA(finals[k].c_str(), temps[k].c_str());
    for (const auto &[original, aside] : copy->backups)
        MoveFileA(aside.c_str(), original.c_str());
    copy->backups.clear();
    copy->placed = false;
}

void DropBackups(PlannedCopy *copy) {
    for (const auto &[original, aside] : copy->backups)
        DeleteFileA(aside.c_str());
    copy->backups.clear();
}

// The table now naming path, closed, so that its files can move. Its name
// follows the path: a copy made under a passing name ("KSC00001.dbf") is
// shown by the name it is kept under.
void RenameTable(AJoin *join, TableID table, const std::string &path) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t)
        return;
    CloseTableHandle(t);
    std::snprintf(t->path, sizeof t->path, "%s", path.c_str());
    JoinMakeTableName(join, table);
}

// The file part a non-interactive copy of a table gets (before ".dbf").
std::string NetworkCopyStem(const ATableDescriptor *t) {
    std::string name = t->name[0] ? t->name : FilePartOf(t->path);
    if (t->connection) {
        const size_t dot = name.find('.');
        if (dot != std::string::npos)
            name.resize(dot);
    } else {
        name = FilePartOf(t->path);
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name.resize(dot);
        const size_t colon = name.find_last_of(':');
        if (colon != std::string::npos)
            name = name.substr(colon + 1);
    }
    return name;
}

// The table dialog for table: its target or the choice of keeping it.
// 1 chosen, 0 cancelled, -1 failed.
int32_t RunTableCopyDialog(AJoin *join, TableID table, uint32_t typeFlags, bool disableKeep, std::string *target,
                           int32_t *driver, void **connection, int32_t *saveMode) {
    ATableDescriptor *t = JoinGetTable(join, table);
    DialogRun run;
    run.disableKeep = disableKeep;
    run.join = join;
    run.table = table;
    run.proposed = t->path;
    DialogRun *outer = CurrentRun();
    CurrentRun() = &run;
    DialogRequest request;
    // A table on a connection, or one copied on the server, may be copied
    // on the server again: the server-copy types are offered then.
    const DriverInfo *own = t->driverIndex >= 0 ? DriverOf(uint32_t(t->driverIndex)) : nullptr;
    const bool serverCopies = own && (ConnectionFlagsOf(*own) != 0 || own->kind == kServerCopyKind);
    request.typeFlags = serverCopies ? typeFlags | kServerCopyTypes : typeFlags & ~kServerCopyTypes;
    const RequestedOwnKinds ownKinds(typeFlags & kOpenOwnMappings);
    request.ownKinds = ownKinds.List();
    request.defaultDriver = t->driverIndex;
    request.templates = {kTableCopyDialogTemplate, kTableCopyDialogTemplate};
    request.hook = TableCopyDialogHook;
    // The table's own file name to start with; after an invalid name the
    // field stays empty.
    char name[kSourceNameLength + 1] = {};
    std::snprintf(name, sizeof name, "%s", FilePartOf(t->path).c_str());
    int32_t result = 0;
    for (;;) {
        ATableSource chosen{};
        chosen.driverIndex = -1;
        OpenFileDialogState state;
        state.result = &chosen;
        if (RunFileDialogOf(request, name, &state)) {
            *saveMode = run.saveMode;
            *target = chosen.fullName[0] ? chosen.fullName : name;
            *driver = chosen.driverIndex >= 0 ? chosen.driverIndex : t->driverIndex;
            *connection = chosen.connection ? static_cast<void *>(chosen.connection) : t->connection;
            CloseTableSource(&chosen);
            result = 1;
            break;
        }
        CloseTableSource(&chosen);
        const DWORD error = CommDlgExtendedError();
        if (error == kInvalidFileNameError) {
            name[0] = 0;
            continue;
        }
        if (error != 0) {
            ReportDialogFailure(error);
            result = -1;
        }
        break;
    }
    CurrentRun() = outer;
    return result;
}

// The found sets of join forget the records they hold from the tables the
// document had before: their caches and changed-record lookups are dropped
// (made again on the next read).
void DropFoundSetCaches(AJoin *join) {
    for (FindSortState *state : AllFindSortStates())
        if (state && state->set && state->set->join == join) {
            FreeFoundSetLookups(state);
            FreeRecordCaches(state);
        }
}

// The desktop-shell worker learns the document's new name.
void NotifyShellWorker(ADocumentFile *doc, const std::string &oldName, const char *newName) {
    const SaveAsShellHooks &hooks = SaveAsShellHooksTable();
    HWND object = hooks.shellObject ? hooks.shellObject(doc) : nullptr;
    if (!object)
        return;
    if (hooks.notifyClose)
        hooks.notifyClose(object, oldName.c_str());
    if (hooks.notifyOpen)
        hooks.notifyOpen(object, newName);
}

// The run of one Save As with tables.
class TableCopyRun {
  public:
    TableCopyRun(ADocumentFile *doc, const char *target, IStorage *storage, uint16_t mode, bool interactive,
                 const SaveAsOptions &options, uint32_t chosenFlags)
        : doc_(doc), join_(doc->join), target_(target ? target : ""), storage_(storage), mode_(mode),
          interactive_(interactive), options_(options),
          tableTypeFlags_(kTableDialogTypeFlags | ((chosenFlags & kSaveAsMappingKindChosen) ? kOpenOwnMappings : 0u)) {}
    ~TableCopyRun() { Finish(); }

    int32_t Run();

  private:
    bool PlanTables();
    bool PlanOne(TableID i);
    bool PlanTarget(TableID i, const std::string &target, int32_t driver, void *connection, int32_t copyMode);
    bool WriteDocument();
    void RemoveCopies();
    void Finish();

    ADocumentFile *doc_;
    AJoin *join_;
    std::string target_;
    IStorage *storage_;
    uint16_t mode_;
    bool interactive_;
    SaveAsOptions options_;
    uint32_t tableTypeFlags_;
    AJoin *clone_ = nullptr;
    bool swappedSet_ = false;
    bool copied_ = false;
    TempDirectory temp_;
    std::string folder_; // non-interactive copies go here
    std::vector<PlannedCopy> copies_;
};

bool TableCopyRun::PlanTarget(TableID i, const std::string &target, int32_t driver, void *connection,
                              int32_t copyMode) {
    const ATableDescriptor *t = JoinGetTable(join_, i);
    if (CopyFlagsForMode(uint32_t(copyMode)) == kCopyKeep)
        return MarkTableCopy(join_, clone_, i, t->path, t->driverIndex, t->connection, uint32_t(copyMode)) == 0;
    PlannedCopy copy;
    copy.table = i;
    copy.final = target;
    std::vector<std::string> taken;
    for (const PlannedCopy &c : copies_)
        taken.push_back(c.temp);
    copy.temp = SiblingName(target, "KSC", taken);
    if (copy.temp.empty() ||
        MarkTableCopy(join_, clone_, i, copy.temp.c_str(), driver, connection, uint32_t(copyMode)) != 0) {
        Report(kErrCannotReplace, target.c_str());
        return false;
    }
    copies_.push_back(std::move(copy));
    return true;
}

// The table i's target: asked (interactive) or made from its name.
bool TableCopyRun::PlanOne(TableID i) {
    const ATableDescriptor *t = JoinGetTable(join_, i);
    if (!interactive_) {
        const int32_t driver = FindDriverByType(kNetworkTableKind);
        const std::string stem = NetworkCopyStem(t);
        if (driver < 0 || !IsPlainFileName(stem)) {
            Report(kErrCannotReplace, t->path);
            return false;
        }
        const std::string target = folder_ + stem + ".dbf";
        if (IsSameFile(target.c_str(), t->path)) {
            Report(kErrTableOntoItself, target.c_str());
            return false;
        }
        for (const PlannedCopy &c : copies_)
            if (IsSameFile(c.final.c_str(), target.c_str()) || lstrcmpiA(c.final.c_str(), target.c_str()) == 0) {
                Report(kErrTableCopyTwice, target.c_str(), JoinGetTableName(join_, c.table));
                return false;
            }
        return PlanTarget(i, target, driver, nullptr, mode_);
    }
    const bool disableKeep = options_.saveACopy || IsCurrentDocumentTemplate();
    for (;;) {
        std::string target;
        int32_t driver = -1, saveMode = kSaveModeCopy;
        void *connection = nullptr;
        const int32_t chosen =
            RunTableCopyDialog(join_, i, tableTypeFlags_, disableKeep, &target, &driver, &connection, &saveMode);
        if (chosen <= 0)
            return false;
        if (saveMode == kSaveModeDocumentOnly)
            return PlanTarget(i, t->path, t->driverIndex, t->connection, kCopyModeKeep);
        if (!IsPlainFileName(FilePartOf(target)) || FolderOf(target).empty()) {
            Report(kErrCannotReplace, target.c_str());
            continue;
        }
        if (IsSameFile(target.c_str(), t->path)) {
            Report(kErrTableOntoItself, target.c_str());
            return false;
        }
        bool twice = false;
        for (const PlannedCopy &c : copies_)
            if (!twice &&
                (IsSameFile(c.final.c_str(), target.c_str()) || lstrcmpiA(c.final.c_str(), target.c_str()) == 0)) {
                Report(kErrTableCopyTwice, target.c_str(), JoinGetTableName(join_, c.table));
                twice = true;
            }
        if (twice)
            continue;
        return PlanTarget(i, target, driver, connection,
                          saveMode == kSaveModeCopyStored ? kCopyModeStored : kCopyModeCopy);
    }
}

bool TableCopyRun::PlanTables() {
    const TableID count = JoinGetTableCount(clone_);
    for (TableID i = 1; i <= count; ++i) {
        const ATableDescriptor *t = JoinGetTable(join_, i);
        if (!t || t->pseudo)
            continue;
        // An alias of another table's file goes with that table.
        const unsigned shares = t->aliasWord >> 8;
        if (shares != 0 && shares != i)
            continue;
        if (!PlanOne(i))
            return false;
    }
    return true;
}

bool TableCopyRun::WriteDocument() {
    const uint16_t flags = join_->flags;
    join_->flags = uint16_t(join_->flags & ~(kJoinFlagSavedWithKeptName | kJoinFlagSavedMarked));
    if (mode_ & kSaveAsKeepOpenName)
        join_->flags |= kJoinFlagSavedWithKeptName;
    if (mode_ & kSaveAsMarkWritten)
        join_->flags |= kJoinFlagSavedMarked;
    const uint8_t optionByte = join_->optionByte, stateByte = join_->stateByte;
    AppState().documentWriting = 1;
    int32_t rc = 0;
    if (storage_) {
        rc = SaveDocumentData(doc_, storage_);
    } else {
        const std::string oldPath = doc_->path;
        rc = SaveDocumentFile(doc_, target_.c_str());
        if (rc != 0)
            doc_->path = oldPath;
    }
    AppState().documentWriting = 0;
    join_->flags = flags;
    join_->optionByte = optionByte;
    join_->stateByte = stateByte;
    if (rc == kDocFileInUse)
        ShowMessageById(kMsgFileInUse, MB_OK | MB_ICONHAND, target_.c_str());
    else if (rc != 0)
        Report(kErrCannotReplace, storage_ ? doc_->path.c_str() : target_.c_str());
    return rc == 0;
}

// The join back on its own tables, the copies deleted.
void TableCopyRun::RemoveCopies() {
    if (copied_) {
        for (PlannedCopy &c : copies_) {
            UnplaceCopy(&c);
            RenameTable(join_, c.table, c.temp);
        }
        for (TableID n = JoinGetTableCount(clone_); n >= 1; --n)
            SwapTableDescriptors(JoinGetTable(clone_, n), JoinGetTable(join_, n));
        copied_ = false;
        RebuildJoinPaths(join_);
        RevalidateJoinTables(join_);
    }
    // Only what this run copied: an unmarked table of the clone is the
    // document's own file.
    for (TableID n = JoinGetTableCount(clone_); n >= 1; --n)
        if (ATableDescriptor *ct = JoinGetTable(clone_, n); ct && (ct->copyFlags & kCopyDone))
            DeleteTableOfDescriptor(ct);
}

void TableCopyRun::Finish() {
    if (clone_) {
        JoinFree(clone_, 0);
        clone_ = nullptr;
    }
    if (swappedSet_) {
        SwapTemporaryTableSet(join_, 2);
        swappedSet_ = false;
    }
    temp_.Remove();
}

int32_t TableCopyRun::Run() {
    clone_ = JoinClone(join_, 1, 0);
    if (!clone_) {
        HandleEmergencyMessages(3);
        return 0;
    }
    swappedSet_ = SwapTemporaryTableSet(join_, 1) == 0;
    if (!interactive_) {
        if (!target_.empty() && !storage_) {
            folder_ = FolderOf(target_);
        } else {
            if (!temp_.Make()) {
                Report(kErrCannotReplace, doc_->path.c_str());
                return 0;
            }
            folder_ = temp_.Path() + "/";
            // The copies go with the directory: the open document keeps
            // its own tables.
            mode_ |= kSaveAsKeepOpenName;
        }
    }
    const std::string oldName = join_->name;
    const std::string oldPath = doc_->path;
    bool written = false;
    const bool planned = PlanTables();
    if (planned && CopyMarkedTables(join_, clone_)) {
        copied_ = true;
        bool placed = true;
        for (PlannedCopy &c : copies_) {
            RenameTable(join_, c.table, c.final);
            placed = placed && PlaceCopy(&c);
        }
        if (placed) {
            RebuildJoinPaths(join_);
            written = WriteDocument();
        } else {
            Report(kErrCannotReplace, target_.c_str());
        }
    }
    const bool keepOpen = options_.saveACopy || (mode_ & kSaveAsKeepOpenName);
    if (!written || keepOpen) {
        if (written && options_.saveACopy) {
            // The copies stay; the document goes back to its own tables.
            for (PlannedCopy &c : copies_)
                DropBackups(&c);
            for (TableID n = JoinGetTableCount(clone_); n >= 1; --n)
                SwapTableDescriptors(JoinGetTable(clone_, n), JoinGetTable(join_, n));
            copied_ = false;
            RebuildJoinPaths(join_);
            RevalidateJoinTables(join_);
        } else {
            RemoveCopies();
        }
        std::snprintf(join_->name, sizeof join_->name, "%s", oldName.c_str());
        doc_->path = oldPath;
    } else {
        for (PlannedCopy &c : copies_)
            DropBackups(&c);
        RevalidateJoinTables(join_);
        DropFoundSetCaches(join_);
    }
    if (planned)
        NotifyShellWorker(doc_, oldName, join_->name);
    Finish();
    return written ? 1 : 0;
}

} // namespace

SaveAsShellHooks &SaveAsShellHooksTable() {
    static SaveAsShellHooks hooks;
    return hooks;
}

void ReportNamedError(int32_t code, const char *name, const char *table) {
    DbErrorRecord report;
    report.code = code;
    report.fieldName = name;
    report.tableName = table;
    ReportDbError(&report);
}

std::string FolderOfPath(const std::string &path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileOfPath(const std::string &path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool PathExists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsPlainFileName(const std::string &name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("\\/") == std::string::npos;
}

bool IsCurrentDocumentTemplate() {
    const auto *join = static_cast<const AJoin *>(AppState().currentJoin);
    if (!join || !join->name[0])
        return false;
    const char *dot = std::strrchr(join->name, '.');
    return dot && lstrcmpiA(dot + 1, "kst") == 0;
}

int32_t RunSaveAsDialog(char *name, uint32_t typeFlags, bool disableDocumentOnly, int32_t *saveMode,
                        uint32_t *chosenFlags) {
    if (!name)
        return 0;
    DialogRun run;
    run.disableKeep = disableDocumentOnly;
    DialogRun *outer = CurrentRun();
    CurrentRun() = &run;
    ATableSource document{};
    document.driverIndex = -1;
    std::snprintf(document.fullName, sizeof document.fullName, "%s", name);
    const int32_t ok = RunSaveDocumentDialogWith(&document, typeFlags | kOpenOwnMappings,
                                                 {kSaveAsDialogTemplate, kSaveAsDialogTemplate}, SaveAsDialogHook);
    CurrentRun() = outer;
    if (!ok) {
        if (const DWORD error = CommDlgExtendedError())
            ReportDialogFailure(error);
        return 0;
    }
    if (document.fullName[0])
        std::snprintf(name, kSourceNameLength + 1, "%s", document.fullName);
    CloseTableSource(&document);
    if (saveMode)
        *saveMode = run.saveMode;
    if (chosenFlags)
        *chosenFlags = run.mappingChosen ? typeFlags | kSaveAsMappingKindChosen : typeFlags;
    return 1;
}

int32_t SaveDocumentAs(ADocumentFile *doc, char *target, IStorage *storage, uint16_t mode, uint32_t typeFlags,
                       const SaveAsOptions &options) {
    if (!doc || !doc->join)
        return 0;
    AJoin *join = doc->join;
    // Interactive: no target and no storage, or a name the caller's Save As
    // dialog chose.
    const bool interactive = !storage && mode == kSaveAsInteractive && (options.saveMode >= 0 || !target || !target[0]);
    char chosen[kSourceNameLength + 1] = {};
    int32_t saveMode = options.saveMode;
    if (interactive && saveMode < 0) {
        std::snprintf(chosen, sizeof chosen, "%s", options.saveACopy ? "" : doc->path.c_str());
        const bool disable = (join->flags & kJoinFlagSavedWithKeptName) || IsCurrentDocumentTemplate();
        if (!RunSaveAsDialog(chosen, typeFlags, disable, &saveMode, &typeFlags))
            return 0;
    } else if (target) {
        std::snprintf(chosen, sizeof chosen, "%s", target);
    }
    if (!interactive)
        saveMode = (mode & 0xF) == kSaveAsDocumentOnly ? kSaveModeDocumentOnly : kSaveModeCopy;
    // A document opened read-only is never saved over itself.
    if (join->renameFlag && !storage && lstrcmpiA(chosen, doc->path.c_str()) == 0) {
        Report(kErrSaveOverReadOnly, chosen);
        return 0;
    }
    if (!storage && !chosen[0])
        return 0;
    int32_t written = 0;
    if (saveMode == kSaveModeDocumentOnly) {
        const std::string oldPath = doc->path;
        const int32_t rc = storage ? SaveDocumentData(doc, storage) : SaveDocumentFile(doc, chosen);
        written = rc == 0 ? 1 : 0;
        if (!written) {
            doc->path = oldPath;
            Report(kErrCannotReplace, chosen);
        } else if (options.saveACopy || (mode & kSaveAsKeepOpenName)) {
            doc->path = oldPath;
        }
    } else {
        TableCopyRun run(doc, chosen, storage, mode, interactive, options, typeFlags);
        written = run.Run();
    }
    if (written && target && !storage)
        std::snprintf(target, kSourceNameLength + 1, "%s", chosen);
    return written;
}
