// The open dialog's runner, its hook and the file-name services of the
// file dialogs.
#include "kestrane/datadlg/openfile.h"

#include <strings.h>

#include <cstring>
#include <map>

#include "kestrane/datadlg/connections.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/help.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/helpers.h"
#include "kestrane/formview/record_view_hooks.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/file.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/driverinfo.h"

namespace {

constexpr int kTitleDocuments = 217;
constexpr int kTitleAddTable = 189;
constexpr int kTitleImport = 191;
constexpr int kTitleChooseTable = 192;
constexpr int kTitleScripts = 8048;
constexpr int kSettingLastFolder = 38104;
constexpr int kTemplateExplorer = 32478;
constexpr int kTemplateMultiple = 26386;
constexpr int kTemplateClassic = 32738;
constexpr int kTemplateScripts = 32468;
constexpr int kTemplateImport = 32470;
constexpr int kTemplateChooseTable = 32471;
constexpr int kTitleMax = 64;
constexpr DWORD kInvalidFileName = 0x3002;
constexpr int64_t kDayOfEpoch = 719163;
constexpr int32_t kSecondsPerDay = 86400;
constexpr uint32_t kNoExtensionFlags = 0x1 | 0x4 | 0x8; // drivers whose names take no extension

// The program's own kinds by request flag: extensions, description text,
// filter text.
struct OwnKindText {
    uint32_t flag;
    const char *extensions;
    int description;
    int filter;
};
constexpr OwnKindText kOwnKinds[] = {
    {kOpenOwnDocuments, "KSR;KST;VEW", 162, 257},
    {kOpenOwnScripts, "KSA", 9583, 253},
    {kOpenOwnMappings, "MPR", 9584, 252},
};
constexpr size_t kOwnKindMax = sizeof kOwnKinds / sizeof kOwnKinds[0];

std::map<uint32_t, OpenFileDialogState *> &States() {
    static std::map<uint32_t, OpenFileDialogState *> states;
    return states;
}

const DriverInfo *DriverAt(uint32_t index) {
    const AppStateBlock &app = AppState();
    return app.driverTable && index < uint32_t(app.driverCount) ? &app.driverTable[index] : nullptr;
}

// The extension list of a type entry (null: none).
const char *TypeExtensions(const FileTypeEntry &type, int32_t ownSelector, const OwnFileKind *ownKinds) {
    if (type.kind == kTypeDriver || type.kind == kTypeServerCopyDriver) {
        const DriverInfo *d = DriverAt(type.data);
        return d && d->extensionList && *d->extensionList ? d->extensionList : nullptr;
    }
    if (type.kind == kTypeOwnKind && ownKinds) {
        int32_t k =
            (ownSelector == 1 || ownSelector == 2) ? FindOwnKindBySubKind(ownKinds, ownSelector) : int32_t(type.data);
        for (int32_t i = 0; k >= 0 && ownKinds[i].extensions; ++i)
            if (i == k)
                return ownKinds[i].extensions;
    }
    return nullptr;
}

bool ListHolds(const char *list, const char *extension) {
    if (!list || !extension || !*extension)
        return false;
    const size_t n = std::strlen(extension);
    for (const char *p = list; *p;) {
        const char *end = std::strchr(p, ';');
        const size_t len = end ? size_t(end - p) : std::strlen(p);
        if (len == n && strncasecmp(p, extension, n) == 0)
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

std::string FirstExtension(const char *list) {
    std::string s = list ? list : "";
    const size_t cut = s.find(';');
    return cut == std::string::npos ? s : s.substr(0, cut);
}

} // namespace

uint32_t OpenDialogHelpContext(const char *title) {
    static const struct {
        int text;
        uint32_t context;
    } kContexts[] = {{kTitleDocuments, 32402}, {kTitleChooseTable, 32471}, {10121, 333336}, {10120, 333341},
                     {kTitleImport, 32470},    {kTitleAddTable, 32469},    {10122, 32403}};
    for (const auto &c : kContexts) {
        const std::string text = LoadTextString(c.text);
        if (title && !text.empty() && text == title)
            return c.context;
    }
    return 0;
}

void ApplyTypeExtension(char *name, const FileTypeEntry &type, int32_t ownSelector, const OwnFileKind *ownKinds) {
    if (!name)
        return;
    std::string s = name;
    const size_t start = s.find_last_of("\\/:");
    s = start == std::string::npos ? s : s.substr(start + 1);
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos) {
        std::memmove(name, s.c_str(), s.size() + 1);
        return;
    }
    // Only the last extension is the type's: "sales.2024.dbf" stays itself.
    const std::string base = s.substr(0, dot);
    const std::string extension = s.substr(dot + 1);
    const char *list = TypeExtensions(type, ownSelector, ownKinds);
    if (type.kind == kTypeAllFiles) {
        s = base + ".*";
    } else if (type.kind == kTypeDriver) {
        const DriverInfo *d = DriverAt(type.data);
        if (d && (d->options & kNoExtensionFlags))
            s = base;
        else if (list && !ListHolds(list, extension.c_str()))
            s = base + "." + FirstExtension(list);
    } else if (list && !ListHolds(list, extension.c_str())) {
        s = base + "." + FirstExtension(list);
    }
    if (s.size() > kSourceNameLength)
        s.resize(kSourceNameLength);
    std::memcpy(name, s.c_str(), s.size() + 1);
}

void EnsureTypeExtension(char *name, const FileTypeEntry &type, int32_t ownSelector, const OwnFileKind *ownKinds) {
    if (!name)
        return;
    if (type.kind == kTypeDriver)
        if (const DriverInfo *d = DriverAt(type.data); d && (d->options & 0x1))
            return;
    const char *slash = std::strrchr(name, '\\');
    const char *from = slash ? slash + 1 : name;
    if (const char *s2 = std::strrchr(from, '/'))
        from = s2 + 1;
    if (!std::strchr(from, '.')) {
        if (std::strlen(name) + 2 > kSourceNameLength)
            return; // no room: the name stays as typed
        std::strcat(name, ".*");
    }
    ApplyTypeExtension(name, type, ownSelector, ownKinds);
}

void GetLastFileDialogDirectory(char *buffer) {
    if (buffer)
        ReadIniString(kSettingLastFolder, "", buffer, kSourceNameLength + 1);
}

const char *FileNamePartInPlace(const char *path) {
    if (!path)
        return nullptr;
    // The file-name part of the resolved name, found again in the given
    // one by its distance from the end.
    const size_t length = std::strlen(path);
    char full[kSourceNameLength + 1] = {};
    char *part = nullptr;
    const DWORD n = GetFullPathNameA(path, sizeof full, full, &part);
    if (n == 0 || n >= sizeof full)
        return path + length;
    const size_t distance = part ? std::strlen(part) : 0;
    return distance <= length ? path + length - distance : path;
}

int32_t FileTimeToDayNumber(int64_t seconds) {
    const int64_t local = seconds + KstClock().LocalOffsetSeconds(seconds * 1000);
    int64_t days = local / kSecondsPerDay;
    if (local % kSecondsPerDay < 0)
        --days;
    return int32_t(days + kDayOfEpoch);
}

int32_t FileTimeToTimeOfDay(int64_t seconds) {
    const int64_t local = seconds + KstClock().LocalOffsetSeconds(seconds * 1000);
    int64_t r = local % kSecondsPerDay;
    if (r < 0)
        r += kSecondsPerDay;
    return int32_t(r * 100);
}

OpenFileDialogState *OpenDialogStateOf(HWND dialog) {
    auto it = States().find(dialog.Value());
    return it == States().end() ? nullptr : it->second;
}

const FileTypeEntry *SelectedFileType(const OpenFileDialogState *state) {
    if (!state)
        return nullptr;
    const LRESULT line = SendDlgItemMessageA(state->dialog, cmb1, CB_GETCURSEL, 0, 0);
    if (line < 0 || size_t(line) + 1 >= state->typeTable.size())
        return nullptr;
    return &state->typeTable[size_t(line) + 1];
}

int32_t AnswerShareViolation(OpenFileDialogState *state) {
    if (!state)
        return 2;
    const FileTypeEntry *type = SelectedFileType(state);
    if ((state->flags & (kOpenShareAware | 0x4000)) || (type && type->kind == kTypeDriver)) {
        PostMessageA(state->dialog, RegisterWindowMessageA(FILEOKSTRINGA), 0, 0);
        return 2;
    }
    return 0;
}

RequestedOwnKinds::RequestedOwnKinds(uint32_t flags) {
    for (size_t i = 0; i < kOwnKindMax && count_ < kMax; ++i) {
        if (!(flags & kOwnKinds[i].flag))
            continue;
        descriptions_[count_] = LoadTextString(kOwnKinds[i].description).substr(0, 64);
        filters_[count_] = LoadTextString(kOwnKinds[i].filter).substr(0, 128);
        // The first kind asked for is the one preselected.
        kinds_[count_] = OwnFileKind{kOwnKinds[i].extensions, descriptions_[count_].c_str(), 1,
                                     filters_[count_].c_str(), count_ == 0 ? 1 : 0};
        ++count_;
    }
}

void SetDialogCancelMarker() {
    if (CommDlgExtendedError() != 0)
        return;
    if (HWND frame = AppState().mainFrame)
        if (ATOM marker = PropertyAtomByValue(kCancelMarkerAtom))
            SetPropA(frame, MAKEINTATOM(marker), HANDLE::FromValue(1));
}

UINT_PTR FileDialogHookCommon(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                              uint32_t (*helpContext)(const char *title)) {
    static const UINT fileNameOK = RegisterWindowMessageA(FILEOKSTRINGA);
    static const UINT shareViolation = RegisterWindowMessageA(SHAREVISTRINGA);
    if (message == WM_INITDIALOG) {
        const auto *ofn = reinterpret_cast<const OPENFILENAMEA *>(lParam);
        auto *state = ofn ? reinterpret_cast<OpenFileDialogState *>(ofn->lCustData) : nullptr;
        if (!state)
            return TRUE;
        state->dialog = dialog;
        state->acceptState = 0;
        state->templateId = IS_INTRESOURCE(ofn->lpTemplateName) ? int(uintptr_t(ofn->lpTemplateName)) : 0;
        States()[dialog.Value()] = state;
        HWND frame = AppState().mainFrame;
        CenterWindowOver(dialog, frame && IsWindowVisible(frame) ? frame : HWND());
        SendDlgItemMessageA(dialog, edt1, EM_LIMITTEXT, kSourceNameLength, 0);
        EnableConfigure(state);
        ShowNetworkButton(state);
        InstallDataFileList(state);
        return TRUE;
    }
    OpenFileDialogState *state = OpenDialogStateOf(dialog);
    if (message == fileNameOK)
        return UINT_PTR(AcceptChosenName(state));
    if (message == shareViolation)
        return UINT_PTR(AnswerShareViolation(state));
    switch (message) {
    case WM_DESTROY:
        UninstallDataFileList(state);
        States().erase(dialog.Value());
        return 0;
    case kMsgHelpContextQuery: {
        // A dialog's answer to a sent message is its result word.
        char title[kTitleMax + 1] = {};
        GetWindowTextA(dialog, title, sizeof title);
        const uint32_t context = helpContext ? helpContext(title) : 0;
        SetWindowLongA(dialog, DWL_MSGRESULT, LONG(context));
        return context;
    }
    case WM_HELP:
        // Help on the dialog: its context by its title.
        ShowContextHelp(uint32_t(SendMessageA(dialog, kMsgHelpContextQuery, 0, 0)));
        return 1;
    case WM_COMMAND:
    case kMsgProgramCommand:
        return UINT_PTR(FileDialogCommand(state, LOWORD(wParam), HWND::FromValue(uintptr_t(lParam)), HIWORD(wParam)));
    case kMsgTakeLocation:
        TakeLocationAsDataDirectory(state);
        return 1;
    case kMsgSyncDrive:
        SyncConnectionWithDrive(state, wParam);
        return 1;
    default:
        return 0;
    }
}

UINT_PTR CALLBACK OpenFileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FileDialogHookCommon(dialog, message, wParam, lParam, OpenDialogHelpContext);
}

int32_t RunOpenFileDialog(int32_t driverCount, const DriverInfo *drivers, uint32_t flags, ATableSource *source,
                          ConnectionRecord **connection) {
    if (!source)
        return 0;
    OpenFileDialogState state;
    state.result = source;
    state.flags = flags;
    const RequestedOwnKinds own(flags);
    state.ownKinds = own.List();
    std::string filter;
    const int32_t preselect = (flags & kOpenPreselectSource) ? source->driverIndex : -1;
    int32_t index =
        BuildFileTypeFilter(flags, state.ownKinds, drivers, driverCount, &filter, &state.typeTable, preselect, nullptr);
    if (index < 0)
        return 0;
    if (connection && (flags & kOpenPreselectSource) && source->connection)
        *connection = source->connection;

    char name[kSourceNameLength + 1] = {};
    std::strncpy(name, source->fullName, kSourceNameLength);
    state.name = name;
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_32;
    ofn.hwndOwner = GetMessageParentWindow();
    ofn.hInstance = AppState().languageModule;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = DWORD(index);
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.Flags = OFN_SHOWHELP | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (source->readOnly)
        ofn.Flags |= OFN_READONLY;
    if (flags & (kOpenChooseTable | kOpenImport | kOpenAddTable | kOpenOwnScripts))
        ofn.Flags |= OFN_HIDEREADONLY;
    if (flags & kOpenMultiple)
        ofn.Flags |= OFN_ALLOWMULTISELECT;
    if (flags & kOpenShareAware)
        ofn.Flags |= OFN_SHAREAWARE;
    ofn.lCustData = reinterpret_cast<LPARAM>(&state);
    ofn.lpfnHook = OpenFileDialogHookProc;
    // The classic dialog starts in the data directory, which relative
    // names use (a registered start directory is replaced only in the
    // explorer style).
    char start[kSourceNameLength + 1] = {};
    GetDataDirectory(start, sizeof start);
    ofn.lpstrInitialDir = start;

    int title = 0, row = kTemplateExplorer;
    if (flags & kOpenChooseTable) {
        title = kTitleChooseTable;
        row = kTemplateChooseTable;
    } else if (flags & kOpenImport) {
        title = kTitleImport;
        row = kTemplateImport;
    } else if (flags & kOpenAddTable) {
        title = kTitleAddTable;
    } else if (flags & kOpenOwnScripts) {
        title = kTitleScripts;
        row = kTemplateScripts;
    } else if (flags & kOpenOwnDocuments) {
        title = kTitleDocuments;
    }
    std::string titleText;
    if (title) {
        titleText = LoadTextString(title);
        if (titleText.empty()) {
            HandleEmergencyMessages(3);
            return 0;
        }
        ofn.lpstrTitle = titleText.c_str();
    }
    // The hook works on the whole classic dialog; the explorer style's
    // child templates are for the application that asks for that style.
    const bool explorer = false;
    int templateId = kTemplateClassic;
    if (explorer)
        templateId = row;
    else if ((flags & kOpenMultiple) && !(flags & kOpenAddTable))
        templateId = kTemplateMultiple;
    ofn.lpTemplateName = MAKEINTRESOURCEA(templateId);

    BOOL ok = RunOpenFileNameDialog(&ofn);
    if (!ok && CommDlgExtendedError() == kInvalidFileName) {
        name[0] = 0;
        ok = RunOpenFileNameDialog(&ofn);
    }
    if (!state.placeholder.empty())
        DeleteFileA(state.placeholder.c_str());
    if (!ok) {
        SetDialogCancelMarker();
        return 0;
    }
    if (connection)
        *connection = state.currentConnection;
    return 1;
}

void FileOpenCommand() {
    ATableSource source{};
    source.driverIndex = -1;
    source.file = HANDLE();
    const AppStateBlock &app = AppState();
    if (!RunOpenFileDialog(app.driverCount, app.driverTable, kFileOpenRequest, &source, nullptr))
        return;
    // A table the dialog opened on a connection (a server's) has no file
    // to open again: it becomes a new document as it stands, which owns it
    // from then on.
    if (source.table && source.connection) {
        TableOpenSpec spec{};
        spec.driverIndex = source.driverIndex;
        std::strncpy(spec.name, source.fullName, sizeof spec.name - 1);
        spec.query = source.table;
        spec.connection = source.connection;
        spec.openOptions = source.openInfo;
        OpenSpecDocument(&spec);
        if (spec.query)
            CloseTableSource(&source); // refused before the document took it
        return;
    }
    // The dialog proved the name; the document (or the table as a new
    // document) is opened by the program's open sequence.
    const std::string path = source.fullName;
    CloseTableSource(&source);
    if (OpenDocumentFile(path.c_str()) != HWND())
        ReportMacroData(kMacroEventOpen, reinterpret_cast<uintptr_t>(path.c_str()));
}
