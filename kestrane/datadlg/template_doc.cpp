// A new document from a template (see template_doc.h).
#include "kestrane/datadlg/template_doc.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/saveas.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr const char *const kTemplateCompanions[] = {".dbt", ".kdx"};
constexpr size_t kShortBaseName = 8; // base name and number together, when cut
constexpr int kConflictNames = 101, kConflictNewNamesButton = 102, kConflictReplaceButton = 103,
              kConflictCancelButton = 104, kConflictNumber = 105, kConflictNote = 106;
constexpr int kMaxTemplateNumber = 9999;
constexpr const char *kTemplateExtension = ".mpr";
constexpr const char *kDocumentExtension = ".ksr";

// The path with its extension replaced by ext (same case as the path's own
// extension is not kept: the companion names are as the rule gives them);
// empty for a path without an extension.
std::string Companion(const std::string &path, const char *ext) {
    const std::string file = FileOfPath(path);
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos)
        return std::string();
    bool lower = false;
    for (size_t i = dot + 1; i < file.size(); ++i)
        lower = lower || std::islower(static_cast<unsigned char>(file[i]));
    std::string out = FolderOfPath(path) + file.substr(0, dot);
    for (const char *c = ext; *c; ++c)
        out += lower ? *c : char(std::toupper(static_cast<unsigned char>(*c)));
    return out;
}

// A table file and its companions that exist beside it.
std::vector<std::string> FilesOfTable(const std::string &path) {
    std::vector<std::string> files{path};
    for (const char *ext : kTemplateCompanions)
        if (std::string c = Companion(path, ext); !c.empty() && PathExists(c))
            files.push_back(std::move(c));
    return files;
}

struct ConflictRun {
    const std::vector<std::string> *names;
    const std::string *number;
    int32_t result = kConflictCancel;
};
ConflictRun *&OpenConflict() {
    static ConflictRun *open = nullptr;
    return open;
}

std::string Formatted(int32_t text, const std::string &argument) {
    const std::string format = LoadTextString(text);
    const MsgArg args[] = {MsgArg(argument.c_str())};
    char out[1024] = {};
    FormatMessageText(format.c_str(), args, 1, out, sizeof out);
    return out;
}

INT_PTR CALLBACK ConflictDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    ConflictRun *run = OpenConflict();
    if (!run)
        return FALSE;
    if (message == WM_INITDIALOG) {
        HWND frame = AppState().mainFrame;
        CenterWindowOver(dialog, frame && IsWindowVisible(frame) ? frame : HWND());
        const bool several = run->names->size() > 1;
        SetDlgItemTextA(
            dialog, kConflictNames,
            Formatted(several ? kTextConflictSeveral : kTextConflictOne, JoinNameList(*run->names, kNameListAnd))
                .c_str());
        SetDlgItemTextA(dialog, kConflictNumber,
                        Formatted(several ? kTextConflictNumberSeveral : kTextConflictNumberOne, *run->number).c_str());
        if (several)
            SetDlgItemTextA(dialog, kConflictNote, LoadTextString(kTextConflictSeveralNote).c_str());
        SetFocus(GetDlgItem(dialog, kConflictNewNamesButton));
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kConflictNewNamesButton:
        run->result = kConflictNewNames;
        break;
    case kConflictReplaceButton:
        run->result = kConflictReplace;
        break;
    case kConflictCancelButton:
    case IDCANCEL:
        run->result = kConflictCancel;
        break;
    default:
        return FALSE;
    }
    EndDialog(dialog, run->result);
    return TRUE;
}

// The table paths of a join, in table order.
std::vector<std::string> TablePaths(AJoin *join) {
    std::vector<std::string> out;
    for (TableID t = 1; t <= JoinGetTableCount(join); ++t)
        if (const ATableDescriptor *d = JoinGetTable(join, t); d && !d->pseudo)
            out.push_back(d->path);
    return out;
}

void SetTablePaths(AJoin *join, const std::vector<std::string> &paths) {
    size_t k = 0;
    for (TableID t = 1; t <= JoinGetTableCount(join) && k < paths.size(); ++t)
        if (ATableDescriptor *d = JoinGetTable(join, t); d && !d->pseudo) {
            std::snprintf(d->path, sizeof d->path, "%s", paths[k++].c_str());
            JoinMakeTableName(join, t);
        }
}

} // namespace

std::string RenamePath(const char *folder, const std::string &path, const char *numberText) {
    std::string dir = folder ? std::string(folder) : FolderOfPath(path);
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    std::string file = FileOfPath(path);
    if (numberText && *numberText) {
        const size_t dot = file.find_last_of('.');
        std::string base = dot == std::string::npos ? file : file.substr(0, dot);
        const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
        const size_t number = std::strlen(numberText);
        if (base.size() > kShortBaseName - 1)
            base.resize(number < kShortBaseName ? kShortBaseName - number : 0);
        file = base + numberText + ext;
    }
    return dir + file;
}

bool CopyTemplateTables(AJoin *join, const std::string &folder, const char *numberText, std::string *failed) {
    std::vector<std::string> made;
    for (const std::string &path : TablePaths(join)) {
        for (const std::string &source : FilesOfTable(path)) {
            const std::string target = RenamePath(folder.c_str(), source, numberText);
            if (!IsPlainFileName(FileOfPath(target)) || !CopyFileA(source.c_str(), target.c_str(), FALSE)) {
                if (failed)
                    *failed = FileOfPath(source);
                // Every copy made goes, and a half-written target with it.
                DeleteFileA(target.c_str());
                for (const std::string &m : made)
                    DeleteFileA(m.c_str());
                return false;
            }
            const DWORD attributes = GetFileAttributesA(target.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
                SetFileAttributesA(target.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
            made.push_back(target);
        }
    }
    return true;
}

std::string MoveJoinPaths(const std::string &folder, AJoin *join, const char *numberText) {
    const std::string name = RenamePath(folder.c_str(), join->name, numberText);
    std::snprintf(join->name, sizeof join->name, "%s", name.c_str());
    std::vector<std::string> paths = TablePaths(join);
    for (std::string &p : paths)
        p = RenamePath(folder.c_str(), p, numberText);
    SetTablePaths(join, paths);
    return FileOfPath(name);
}

bool ListExistingJoinFiles(AJoin *join, std::vector<std::string> *names, const char *folder, const char *numberText) {
    std::vector<std::string> paths{join->name};
    for (const std::string &p : TablePaths(join))
        paths.push_back(p);
    bool any = false;
    for (const std::string &p : paths) {
        const std::string at = folder ? RenamePath(folder, p, numberText) : p;
        if (PathExists(at)) {
            if (names)
                names->push_back(FileOfPath(at));
            any = true;
        }
    }
    return any;
}

std::string JoinNameList(const std::vector<std::string> &names, uint32_t options) {
    std::string separator(1, IntlListSeparator());
    separator += ' ';
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            if (i + 1 == names.size() && !(options & kNameListPlain))
                out += " " + LoadTextString((options & kNameListAnd) ? kTextNameListAnd : kTextNameListOr) + " ";
            else
                out += separator;
        }
        out += (options & kNameListQuoted) ? "\"" + names[i] + "\"" : names[i];
    }
    return out;
}

int32_t RunTemplateConflictDialog(const std::vector<std::string> &names, const std::string &numberText) {
    ConflictRun run{&names, &numberText};
    ConflictRun *outer = OpenConflict();
    OpenConflict() = &run;
    RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kTemplateConflictDialog),
                           GetMessageParentWindow(), ConflictDialogProc, 0);
    OpenConflict() = outer;
    return run.result;
}

int32_t CreateDocumentFromTemplate(const char *templatePath, const char *newPath, std::string *created) {
    if (!templatePath || !*templatePath)
        return 0;
    const bool named = newPath && *newPath;
    std::string newName;
    if (named) {
        newName = newPath;
    } else {
        newName = templatePath;
        for (char &c : newName)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const size_t at = newName.rfind(kTemplateExtension);
        if (at != std::string::npos && at + std::strlen(kTemplateExtension) == newName.size())
            newName.resize(at);
        newName += kDocumentExtension;
    }
    if (!IsPlainFileName(FileOfPath(newName)))
        return 0;
    ADocumentFile *doc = nullptr;
    if (LoadDocumentFile(templatePath, &doc) != 0 || !doc)
        return 0;
    AJoin *join = doc->join;
    // The template's tables are only copied: closed, their files are free
    // to be read whole.
    for (TableID t = 1; t <= JoinGetTableCount(join); ++t)
        if (ATableDescriptor *d = JoinGetTable(join, t); d && !d->pseudo)
            CloseTableHandle(d);
    std::string target = named ? FolderOfPath(newName) : std::string();
    if (target.empty()) {
        char work[MAX_PATH + 1] = {};
        GetWorkDirectory(work, sizeof work);
        target = work;
    }
    const std::vector<std::string> templatePaths = TablePaths(join);
    std::snprintf(join->name, sizeof join->name, "%s", newName.c_str());
    MoveJoinPaths(target, join, nullptr);
    int32_t answer = kConflictReplace;
    std::string number;
    if (!named) {
        std::vector<std::string> existing;
        if (ListExistingJoinFiles(join, &existing)) {
            for (int n = 1; n <= kMaxTemplateNumber && number.empty(); ++n)
                if (!ListExistingJoinFiles(join, nullptr, target.c_str(), std::to_string(n).c_str()))
                    number = std::to_string(n);
            answer = number.empty() ? kConflictCancel : RunTemplateConflictDialog(existing, number);
        }
    }
    int32_t result = 0;
    if (answer != kConflictCancel) {
        const char *numberText = answer == kConflictNewNames ? number.c_str() : nullptr;
        // The copies are made from the template's own tables.
        SetTablePaths(join, templatePaths);
        std::string failed;
        if (CopyTemplateTables(join, target, numberText, &failed)) {
            const std::string documentName = RenamePath(target.c_str(), newName, numberText);
            MoveJoinPaths(target, join, numberText);
            std::snprintf(join->name, sizeof join->name, "%s", documentName.c_str());
            join->changed |= 0x04;
            if (SaveDocumentFile(doc, documentName.c_str()) == 0) {
                if (created)
                    *created = documentName;
                result = 1;
            } else {
                // Not written: the copies go again.
                for (const std::string &p : templatePaths)
                    for (const std::string &f : FilesOfTable(p))
                        DeleteFileA(RenamePath(target.c_str(), f, numberText).c_str());
                ReportNamedError(kErrCannotReplace, documentName.c_str());
            }
        } else {
            ReportNamedError(kErrTemplateCopyFailed, failed.c_str());
        }
    }
    // The template's tables close with it; they were never written to.
    SetTablePaths(join, templatePaths);
    FreeDocumentFile(doc);
    return result;
}

void FileNewFromTemplateCommand() {
    ATableSource source{};
    source.driverIndex = -1;
    source.file = HANDLE();
    const AppStateBlock &app = AppState();
    if (!RunOpenFileDialog(app.driverCount, app.driverTable, kOpenOwnMappings, &source, nullptr))
        return;
    const std::string path = source.fullName;
    CloseTableSource(&source);
    std::string created;
    if (CreateDocumentFromTemplate(path.c_str(), nullptr, &created))
        OpenDocumentFile(created.c_str());
}
