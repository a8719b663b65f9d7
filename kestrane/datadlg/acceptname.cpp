// Accepting the name chosen in a file dialog: which type it belongs to, a
// check of its extension against that type, and the open that hands it to
// the dialog's caller as a table source.
#include <cstring>
#include <string>

#include "kestrane/datadlg/connections.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/textlayout.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/driverinfo.h"

namespace {

constexpr uint32_t kTextOptionsFixed = 1, kTextOptionsDelimited = 2; // DriverInfo::textOptionsKind
// Dialogs with any of these flags make or name a table: a fixed-length
// layout is then asked for the file to be written.
constexpr uint32_t kFlagsLayoutForExport = 0x1D100000u;
constexpr int32_t kMsgOpenCodes = -9995;
constexpr int32_t kCodeNotFound = -1001;
constexpr int32_t kCodeStillLocked = -5006;
constexpr int32_t kCodeWrongVersion = -5000;
constexpr int32_t kCodeNoKey = -3003;
constexpr int32_t kMsgServerError = 55651;
constexpr int32_t kCodeServerError = -1025;
constexpr int32_t kMsgStillLocked = 33308;
constexpr uint32_t kFlagWrongVersionAccepted = 0x80000u;
constexpr uint32_t kFlagCreating = 0x10000000u;
constexpr uint32_t kFlagNaming = 0x08000000u;
constexpr uint32_t kFlagNoWarnings = 0x1000000u;

const DriverInfo *DriverAt(uint32_t index) {
    const AppStateBlock &app = AppState();
    return app.driverTable && index < uint32_t(app.driverCount) ? &app.driverTable[index] : nullptr;
}

// The extension of the name's file-name part ("" when none).
std::string ExtensionOf(const char *name) {
    const char *ext = FindFileExtension(name);
    return ext && ext[0] == '.' ? std::string(ext + 1) : std::string(ext ? ext : "");
}

bool ListHolds(const char *list, const std::string &extension) {
    if (!list || extension.empty())
        return false;
    std::string all = list;
    size_t from = 0;
    while (from <= all.size()) {
        size_t end = all.find(';', from);
        if (end == std::string::npos)
            end = all.size();
        if (lstrcmpiA(all.substr(from, end - from).c_str(), extension.c_str()) == 0)
            return true;
        from = end + 1;
    }
    return false;
}

const OwnFileKind *OwnKind(const OwnFileKind *own, int32_t k) {
    for (int32_t i = 0; own && k >= 0 && own[i].extensions; ++i)
        if (i == k)
            return &own[i];
    return nullptr;
}

// The own kind a kind-3 entry stands for.
const OwnFileKind *OwnKindOfEntry(const FileTypeEntry &e, const OwnFileKind *own) {
    const int32_t sub = e.running;
    return OwnKind(own, (sub == 1 || sub == 2) ? FindOwnKindBySubKind(own, sub) : int32_t(e.data));
}

const char *ExtensionsOfEntry(const FileTypeEntry &e, const OwnFileKind *own) {
    if (e.kind == kTypeDriver || e.kind == kTypeServerCopyDriver) {
        const DriverInfo *d = DriverAt(e.data);
        return d && d->extensionList && *d->extensionList ? d->extensionList : nullptr;
    }
    if (e.kind == kTypeOwnKind)
        if (const OwnFileKind *k = OwnKindOfEntry(e, own))
            return k->extensions;
    return nullptr;
}

// A refusal after the user was told: the dialog stays.
struct Refused {};

// The document window whose document is the same file as name (0: none).
HWND FindOpenDocumentWindow(const char *name) {
    AHandleList *list = AppState().openDocuments;
    auto documentOf = ViewServices().documentFileOf;
    if (!list || !documentOf || !name)
        return HWND();
    for (AHandleList::Node *n = list->Head(); n; n = n->next) {
        HGLOBAL handle = HGLOBAL::FromValue(uint32_t(n->item));
        auto *d = static_cast<DocumentData *>(GlobalLock(handle));
        if (!d)
            continue;
        ADocumentFile *doc = d->join ? documentOf(d->join) : nullptr;
        HWND window = d->window;
        GlobalUnlock(handle);
        if (doc && !doc->path.empty() && IsSameFile(doc->path.c_str(), name))
            return window;
    }
    return HWND();
}

} // namespace

int32_t FindOwnKindBySubKind(const OwnFileKind *ownKinds, int32_t subKind) {
    const std::string wanted = LoadTextString(subKind == 2 ? 9584 : subKind == 1 ? 9583 : 162);
    int32_t found = -1;
    for (int32_t i = 0; ownKinds && ownKinds[i].extensions && i < 3; ++i)
        if (ownKinds[i].description && wanted == ownKinds[i].description)
            found = i;
    return found;
}

int32_t FileTypeIndexForName(const char *name, int32_t count, const OwnFileKind *ownKinds,
                             const std::vector<FileTypeEntry> &table) {
    const std::string extension = ExtensionOf(name);
    if (extension.empty())
        return -1;
    for (int32_t i = 0; i < count && size_t(i) < table.size(); ++i)
        if (ListHolds(ExtensionsOfEntry(table[size_t(i)], ownKinds), extension))
            return i;
    return -1;
}

int32_t CheckNameAgainstType(const char *name, const FileTypeEntry &type, const OwnFileKind *ownKinds) {
    const std::string extension = ExtensionOf(name);
    const char *list = ExtensionsOfEntry(type, ownKinds);
    if (extension.empty() || !list || ListHolds(list, extension))
        return 1;
    std::string description;
    const DriverInfo *driver = type.kind == kTypeDriver ? DriverAt(type.data) : nullptr;
    // Text files go by any name (a spreadsheet's ".csv", a log's ".dat"):
    // chosen as text, the name is taken as it stands.
    if (driver && (driver->textOptionsKind == kTextOptionsDelimited || driver->textOptionsKind == kTextOptionsFixed))
        return 1;
    if (type.kind == kTypeOwnKind) {
        const OwnFileKind *k = OwnKindOfEntry(type, ownKinds);
        if (!k || !k->offered)
            return 1;
        description = k->description ? k->description : "";
    } else if (const DriverInfo *d = DriverAt(type.data)) {
        description = d->displayName;
    }
    char *formatted = FormatExtensionList(list);
    if (!formatted) {
        HandleEmergencyMessages(3);
        return 0;
    }
    ShowMessageById(kMsgExtensionNotListed, MB_ICONEXCLAMATION, name, description.c_str(), description.c_str(),
                    formatted);
    FreeHeapBlock(formatted);
    return 0;
}

// The options of a text driver's file, asked with its dialog: the
// delimited options, or the fixed-length layout (for an import unless the
// dialog makes or names tables). false when the user cancelled.
bool AskTextOptions(OpenFileDialogState *state, const FileTypeEntry &type, const char *name, OpenOptions *options) {
    const DriverInfo *driver = type.kind == kTypeDriver ? DriverAt(type.data) : nullptr;
    if (!driver)
        return true;
    if (driver->textOptionsKind == kTextOptionsDelimited) {
        DelimitedTextOptions &d = state->delimitedOptions;
        if (!RunDelimitedOptionsDialog(&d))
            return false;
        SetDelimitedOptions(options, d.separator, int32_t(d.firstChoice), int32_t(d.option));
    } else if (driver->textOptionsKind == kTextOptionsFixed) {
        FixedTextOptions &f = state->fixedOptions;
        f.fileName = name;
        const int32_t forImport = (state->flags & kFlagsLayoutForExport) ? 0 : 1;
        const int32_t ok = RunFixedLayoutDialog(&f, forImport);
        f.fileName = nullptr;
        if (!ok || !f.layout || !f.entries)
            return false;
        SetFixedEntries(options, f.layout, f.entries);
        options->word[2] = f.firstChoice;
        options->word[4] = f.option;
    }
    return true;
}

namespace {

// Opens the name in the dialog's name buffer as the chosen type's and
// makes it the result: 0 accepted, 1 refused (the user was told). A
// result opened before is closed when replaced.
int32_t AcceptOneName(OpenFileDialogState *state, bool replaceResult) {
    const bool anyFile = state->flags & kOpenAnyFile;
    const FileTypeEntry *selected = SelectedFileType(state);
    if (!selected)
        return 1;
    ATableSource work{};
    work.file = HANDLE();
    GetDlgItemTextA(state->dialog, cmb1, work.typeName, sizeof work.typeName);
    char name[kSourceNameLength + 1] = {};
    if (!state->name || std::strlen(state->name) > kSourceNameLength) {
        ShowMessageById(kMsgNameTooLong, MB_ICONEXCLAMATION, "");
        return 1;
    }
    std::strcpy(name, state->name);
    int waitDepth = 0;
    try {
        WaitCursorOn();
        ++waitDepth;
        FileTypeEntry type = *selected;
        if (type.kind == kTypeAllFiles) {
            const std::string extension = ExtensionOf(name);
            if (extension.empty() && !anyFile) {
                ShowMessageById(kMsgNameWithoutExtension, MB_ICONEXCLAMATION, name);
                throw Refused{};
            }
            const int32_t i =
                FileTypeIndexForName(name, int32_t(state->typeTable.size()), state->ownKinds, state->typeTable);
            if (i < 0 && !anyFile) {
                ShowMessageById(kMsgNoTypeForExtension, MB_ICONEXCLAMATION, name, extension.c_str());
                throw Refused{};
            }
            if (i >= 0)
                type = state->typeTable[size_t(i)];
        } else if (const std::string extension = ExtensionOf(name);
                   !extension.empty() && !ListHolds(ExtensionsOfEntry(type, state->ownKinds), extension)) {
            // A typed name of another type the dialog offers (mydoc.ksr
            // while the tables are listed) is taken as that type's: the
            // extension says what the user means.
            const int32_t i =
                FileTypeIndexForName(name, int32_t(state->typeTable.size()), state->ownKinds, state->typeTable);
            if (i >= 0)
                type = state->typeTable[size_t(i)];
        } else if (extension.empty() && ExtensionsOfEntry(type, state->ownKinds)) {
            EnsureTypeExtension(name, type, type.kind == kTypeOwnKind ? type.running : 0, state->ownKinds);
            // Back to the full name the dialog chose.
            std::string full = state->name;
            const size_t cut = full.find_last_of("\\/");
            full = (cut == std::string::npos ? std::string() : full.substr(0, cut + 1)) + name;
            if (full.size() > kSourceNameLength) {
                ShowMessageById(kMsgNameTooLong, MB_ICONEXCLAMATION, full.c_str());
                throw Refused{};
            }
            std::strcpy(name, full.c_str());
        }
        if (!anyFile && !CheckNameAgainstType(name, type, state->ownKinds))
            throw Refused{};
        int32_t driverNumber = 0;
        if (type.kind == kTypeDriver || (type.kind == kTypeServerCopyDriver && !(state->flags & kFlagNaming)))
            driverNumber = int32_t(type.data) + 1;
        else if (type.kind == kTypeOwnKind && !anyFile)
            driverNumber = -(int32_t(type.data) + 1);
        const int32_t readOnly = IsDlgButtonChecked(state->dialog, chx1) ? 1 : 0;
        // The table opens on the connection chosen in the dialog's box when
        // it is one of the type's driver (else on the driver's current
        // connection, or the one its driver makes).
        int32_t boxDriver = -1;
        ConnectionRecord *connection = ChosenBoxConnection(state, &boxDriver);
        if (!connection || !connection->login || boxDriver + 1 != driverNumber)
            connection = nullptr;
        OpenOptions options{};
        // A text file's options are asked now; they open it.
        if (!AskTextOptions(state, type, name, &options))
            throw Refused{};
        int32_t rc = OpenTableSource(name, driverNumber, &connection, &options, &work, readOnly);
        if (rc == kSourceReported)
            throw Refused{};
        if (rc == kCodeWrongVersion && !(state->flags & kFlagWrongVersionAccepted)) {
            ShowMessageById(kMsgOpenCodes, MB_ICONEXCLAMATION, name, rc);
            throw Refused{};
        }
        if (rc == kCodeServerError) {
            ShowMessageById(kMsgServerError, MB_ICONEXCLAMATION);
            throw Refused{};
        }
        if (rc == kCodeNoKey && (state->flags & kFlagCreating))
            rc = 0;
        if (rc == kSourceNotFound) {
            if (!(state->flags & kFlagCreating)) {
                DbErrorRecord report;
                report.code = kCodeNotFound;
                report.texts[0] = name;
                ReportDbError(&report);
                state->lastAccepted = name;
                state->acceptState = kAcceptRefuseOnce;
                throw Refused{};
            }
            rc = 0;
        }
        if (rc == kCodeStillLocked) {
            ShowMessageById(kMsgStillLocked, MB_ICONEXCLAMATION, name);
            throw Refused{};
        }
        if (rc != 0)
            throw Refused{};
        if (work.driverIndex < 0 && (state->flags & kOpenOwnDocuments) &&
            !(state->flags & (kFlagNoWarnings | kFlagCreating)) && FindOpenDocumentWindow(work.fullName)) {
            ShowMessageById((state->flags & kFlagNaming) ? kMsgDocumentAlreadyOpenNaming : kMsgDocumentAlreadyOpen,
                            MB_ICONEXCLAMATION, name);
            CloseTableSource(&work);
            throw Refused{};
        }
        // Table passwords are never kept by the program: nothing to store.
        state->currentConnection = connection;
        if (state->result) {
            ATableSource *out = state->result;
            if (replaceResult)
                CloseTableSource(out);
            *out = work;
        }
        WaitCursorOff();
        return 0;
    } catch (const Refused &) {
        while (waitDepth-- > 0)
            WaitCursorOff();
        return 1;
    }
}

} // namespace

int32_t AcceptChosenName(OpenFileDialogState *state) {
    if (!state)
        return 0;
    if (state->acceptState == kAcceptRefuseOnce) {
        state->acceptState = 0;
        SetDlgItemTextA(state->dialog, edt1, state->lastAccepted.c_str());
        return 1;
    }
    if (state->acceptState == kAcceptTakeNext) {
        state->acceptState = kAcceptTaken;
        return 0;
    }
    // Several names: each selected table of a connection's list is opened
    // in turn into the same result, the last one remaining. The system
    // dialog's own file list gives its several names itself.
    HWND tables = GetDlgItem(state->dialog, kTableList);
    if (!(state->flags & kOpenMultiple) || !tables || !IsWindowVisible(tables))
        return AcceptOneName(state, false);
    if (!state->name)
        return 1;
    const LRESULT count = SendMessageA(tables, LB_GETCOUNT, 0, 0);
    bool opened = false;
    for (LRESULT i = 0; i < count; ++i) {
        if (SendMessageA(tables, LB_GETSEL, WPARAM(i), 0) <= 0)
            continue;
        const LRESULT length = SendMessageA(tables, LB_GETTEXTLEN, WPARAM(i), 0);
        if (length < 0 || size_t(length) > kSourceNameLength) {
            ShowMessageById(kMsgNameTooLong, MB_ICONEXCLAMATION, "");
            return 1;
        }
        SendMessageA(tables, LB_GETTEXT, WPARAM(i), LPARAM(state->name));
        if (AcceptOneName(state, opened) != 0)
            return 1;
        opened = true;
    }
    return 0;
}

const char *FileTypeExtensions(const FileTypeEntry &type, const OwnFileKind *ownKinds) {
    return ExtensionsOfEntry(type, ownKinds);
}
