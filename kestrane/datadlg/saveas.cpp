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
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/textutil.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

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

// What the hooks of the two dialogs share with the run (they run modally,
// one at a time).
struct DialogRun {
    bool disableKeep = false;
    int32_t saveMode = kSaveModeTables;
    bool mappingChosen = false;
};
DialogRun *&CurrentRun() {
    static DialogRun *run = nullptr;
    return run;
}

UINT FileNameOkMessage() {
    static const UINT message = RegisterWindowMessageA(FILEOKSTRINGA);
    return message;
}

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

int32_t CheckedTableRadio(HWND dialog) {
    for (int id = kFirstTableRadio; id <= kLastTableRadio; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
            return id;
    return kSaveModeCopy;
}

UINT_PTR CALLBACK TableCopyDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogRun *run = CurrentRun();
    if (message == WM_INITDIALOG) {
        CheckRadioButton(dialog, kFirstTableRadio, kLastTableRadio, kFirstTableRadio);
        if (run && run->disableKeep)
            EnableWindow(GetDlgItem(dialog, kLastTableRadio), FALSE);
    }
    // Keeping the document's own table needs no file: the dialog ends here.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && run && CheckedTableRadio(dialog) == kSaveModeDocumentOnly) {
        run->saveMode = kSaveModeDocumentOnly;
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (message == FileNameOkMessage() && run)
        run->saveMode = CheckedTableRadio(dialog);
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

// The descriptor now naming path, closed, so that its files can move.
void RenameTable(ATableDescriptor *t, const std::string &path) {
    CloseTableHandle(t);
    std::snprintf(t->path, sizeof t->path, "%s", path.c_str());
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
    DialogRun *outer = CurrentRun();
    CurrentRun() = &run;
    DialogRequest request;
    request.typeFlags = typeFlags;
    const RequestedOwnKinds own(typeFlags & kOpenOwnMappings);
    request.ownKinds = own.List();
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
            RenameTable(JoinGetTable(join_, c.table), c.temp);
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
            RenameTable(JoinGetTable(join_, c.table), c.final);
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
