// The save-file dialogs (export, new table, a document's Save As, a design
// object's file) and the open dialog of design objects: one preparation of
// the platform's file dialog, told apart by kind, types, title and
// template.
#include "kestrane/datadlg/savefile.h"

#include <cstring>
#include <string>

#include "kestrane/datadlg/openfile.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/atom.h"
#include "platform/kernel/path.h"
#include "platform/user/commdlg.h"
#include "platform/user/user.h"

namespace {

// Help contexts of the save dialogs.
constexpr uint32_t kHelpExport = 32711;
constexpr uint32_t kHelpSaveTemplate = 32739;
constexpr uint32_t kHelpSaveCopy = 32740;
constexpr uint32_t kHelpSaveCompressed = 32743;
constexpr uint32_t kHelpSaveDocument = 32742;

constexpr Templates kObjectOpenTemplates{32473, 32402};
constexpr Templates kExportTemplates{32474, 32711};
constexpr Templates kNewTableTemplates{32475, 32739};
constexpr Templates kSaveDocumentTemplates{32476, 32742};
constexpr Templates kObjectSaveTemplates{32466, 32402};

// While this atom exists an embedding client waits on the dialog: a cancel
// is marked for it.
constexpr const char *kShortcutsAtom = "Cellix SHORTCUTS";
constexpr const char *kTypedDocumentExtension = "ksr"; // a typed name without one is a document's
constexpr const char *kExportTableExtension = ".dbf";

// The caller's name into the dialog's buffer.
void StartName(char *buffer, const char *name) {
    std::strncpy(buffer, name ? name : "", kSourceNameLength);
    buffer[kSourceNameLength] = 0;
}

// A design object's dialogs: the name after its 8-byte head is the
// caller's; the chosen one is written back whole.
int32_t RunObjectDialog(char *name, const OwnFileKind *ownKinds, bool save) {
    if (!name)
        return 0;
    DialogRequest request;
    request.save = save;
    request.typeFlags = save ? kObjectSaveTypeFlags : kObjectFileTypeFlags;
    request.ownKinds = ownKinds && ownKinds[0].extensions ? ownKinds : nullptr;
    request.title = save ? kTitleObjectSave : kTitleObjectOpen;
    request.templates = save ? kObjectSaveTemplates : kObjectOpenTemplates;
    ATableSource chosen{};
    chosen.driverIndex = -1;
    OpenFileDialogState state;
    state.result = &chosen;
    char buffer[kSourceNameLength + 1];
    StartName(buffer, name);
    const int32_t ok = RunFileDialogOf(request, buffer, &state);
    if (ok) {
        StartName(name, chosen.fullName[0] ? chosen.fullName : buffer);
        CloseTableSource(&chosen);
    } else if (!save && GlobalFindAtomA(kShortcutsAtom)) {
        SetDialogCancelMarker();
    }
    return ok;
}

} // namespace

int32_t RunFileDialogOf(const DialogRequest &request, char *name, OpenFileDialogState *state) {
    std::string titleText;
    if (request.title) {
        titleText = LoadTextString(request.title);
        if (titleText.empty()) {
            HandleEmergencyMessages(3);
            return 0;
        }
    }
    const AppStateBlock &app = AppState();
    std::string filter;
    const int32_t index = BuildFileTypeFilter(request.typeFlags, request.ownKinds, request.drivers, request.driverCount,
                                              &filter, &state->typeTable, request.defaultDriver, nullptr);
    if (index < 0)
        return 0;
    state->flags = request.typeFlags;
    state->ownKinds = request.ownKinds;
    state->name = name;
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_32;
    ofn.hwndOwner = GetMessageParentWindow();
    ofn.hInstance = app.languageModule;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = DWORD(index);
    ofn.lpstrFile = name;
    ofn.nMaxFile = kSourceNameLength + 1;
    ofn.lpstrDefExt = request.defaultExtension;
    ofn.lpstrTitle = titleText.empty() ? nullptr : titleText.c_str();
    ofn.Flags = (request.save ? kSaveKindFlags : kOpenKindFlags) | kDialogHelpFlag;
    const bool explorer = UsesExplorerDialogs();
    if (explorer)
        ofn.Flags |= kExplorerDialogFlag;
    else if (request.save)
        ofn.Flags |= kClassicOverwritePrompt;
    // The dialog starts in the data directory, which relative names use.
    char start[kSourceNameLength + 1] = {};
    GetDataDirectory(start, sizeof start);
    ofn.lpstrInitialDir = start;
    ofn.lCustData = reinterpret_cast<LPARAM>(state);
    ofn.lpfnHook = request.hook ? request.hook : request.save ? SaveDialogHook : OpenFileDialogHookProc;
    ofn.lpTemplateName = MAKEINTRESOURCEA(explorer ? request.templates.explorer : request.templates.classic);
    const BOOL ok = request.save ? RunSaveFileDialog(&ofn) : RunOpenFileNameDialog(&ofn);
    if (!ok)
        CommDlgExtendedError(); // fetched and otherwise left alone: a failure is a cancel here
    return ok ? 1 : 0;
}

bool UsesExplorerDialogs() { return false; }

uint32_t SaveDialogHelpContext(const char *title) {
    if (!title)
        return kHelpSaveDocument;
    const auto is = [title](int text) {
        const std::string s = LoadTextString(text);
        return !s.empty() && s == title;
    };
    if (is(kTitleNewTable) || is(kTitleExport) || is(kTitleExportTable))
        return kHelpExport;
    if (is(kTitleSaveTemplate))
        return kHelpSaveTemplate;
    if (is(kTitleSaveCopy))
        return kHelpSaveCopy;
    if (is(kTitleSaveCompressed))
        return kHelpSaveCompressed;
    return kHelpSaveDocument;
}

UINT_PTR CALLBACK SaveDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FileDialogHookCommon(dialog, message, wParam, lParam, SaveDialogHelpContext);
}

int32_t RunObjectFileDialog(char *name, const OwnFileKind *ownKinds) { return RunObjectDialog(name, ownKinds, false); }

int32_t RunObjectSaveDialog(char *name, const OwnFileKind *ownKinds) { return RunObjectDialog(name, ownKinds, true); }

int32_t RunExportDialog(int32_t driverCount, const DriverInfo *drivers, uint32_t flags, ATableSource *source,
                        char *targetName, ConnectionRecord **connection) {
    if (!source)
        return 0;
    const RequestedOwnKinds own(flags & kOpenOwnMappings);
    DialogRequest request;
    request.drivers = drivers;
    request.driverCount = driverCount;
    request.typeFlags = flags | kExportTypeFlags;
    request.ownKinds = own.List();
    request.title = (flags & kExportAddsDbf) ? kTitleExportTable : kTitleExport;
    request.templates = kExportTemplates;
    char name[kSourceNameLength + 1];
    StartName(name, source->fullName);
    if ((flags & kExportAddsDbf) && !std::strchr(name, '.') && std::strlen(name) + 4 <= kSourceNameLength)
        std::strcat(name, kExportTableExtension);
    OpenFileDialogState state;
    state.result = source;
    if (!RunFileDialogOf(request, name, &state))
        return 0;
    if (connection)
        *connection = state.currentConnection;
    if (targetName)
        StartName(targetName, source->fullName[0] ? source->fullName : name);
    return 1;
}

int32_t RunNewTableDialog(int32_t driverCount, const DriverInfo *drivers, ATableSource *source,
                          ConnectionRecord **connection) {
    if (!source)
        return 0;
    DialogRequest request;
    request.drivers = drivers;
    request.driverCount = driverCount;
    request.typeFlags = kNewTableTypeFlags;
    request.defaultDriver = source->driverIndex;
    request.title = kTitleNewTable;
    request.templates = kNewTableTemplates;
    char name[kSourceNameLength + 1];
    StartName(name, source->fullName);
    OpenFileDialogState state;
    state.result = source;
    if (!RunFileDialogOf(request, name, &state))
        return 0;
    if (connection)
        *connection = state.currentConnection;
    return 1;
}

int32_t RunSaveDocumentDialog(ATableSource *document, uint32_t flags) {
    return RunSaveDocumentDialogWith(document, flags, kSaveDocumentTemplates, nullptr);
}

int32_t RunSaveDocumentDialogWith(ATableSource *document, uint32_t flags, Templates templates,
                                  UINT_PTR(CALLBACK *hook)(HWND, UINT, WPARAM, LPARAM)) {
    if (!document)
        return 0;
    const RequestedOwnKinds own(kOpenOwnDocuments | (flags & (kOpenOwnScripts | kOpenOwnMappings)));
    DialogRequest request;
    request.typeFlags = flags | kSaveDocumentTypeFlags;
    request.ownKinds = own.List();
    request.defaultDriver = document->driverIndex;
    request.templates = templates;
    request.defaultExtension = kTypedDocumentExtension;
    request.hook = hook;
    char name[kSourceNameLength + 1];
    StartName(name, document->fullName);
    OpenFileDialogState state;
    state.result = document;
    return RunFileDialogOf(request, name, &state);
}

int32_t (*runSavedImport)(const char *path, const char *target, HWND mainWindow) = nullptr;

int32_t RunSavedImport(const char *path, const char *target) {
    HWND main = AppState().mainFrame;
    int32_t result = 0;
    const std::string file = KstCanonicalPath(path);
    char secondary[kSourceNameLength + 1] = {};
    GetSecondaryDataDirectory(secondary, sizeof secondary);
    std::string inside = secondary[0] ? KstCanonicalPath(secondary) : std::string();
    if (!inside.empty() && inside.back() != '/')
        inside += '/';
    DbErrorRecord report;
    if (file.empty()) {
        report.code = kMsgSavedImportMissing;
        report.fieldName = path ? path : "";
        ReportDbError(&report);
    } else if (inside.empty() || file.rfind(inside, 0) != 0) { // both as the disk spells them
        report.code = kMsgSavedImportOutside;
        report.fieldName = path;
        ReportDbError(&report);
    } else if (runSavedImport) {
        result = runSavedImport(path, target, main);
    }
    if (main)
        PostMessageA(main, WM_COMMAND, kSavedImportDone, 0);
    return result;
}
