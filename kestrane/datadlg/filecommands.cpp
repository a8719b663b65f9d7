// The command handler the file dialogs share (see openfile.h): the name
// field, OK on a drive, Cancel, Read-only, the type box and the details
// line of the file chosen in the list.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/connections.h"
#include "kestrane/datadlg/driveropts.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/saveas.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/datadlg/textlayout.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/file.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/text.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int kDetailsText = 121;
constexpr int kFolderText = 1088; // the folder the system dialog shows
constexpr int32_t kStrSizeUnit = 32704;
constexpr int32_t kDateFourDigitYear = 128;
constexpr int32_t kTimeParts = 3;
constexpr int64_t kFileTimeOf1970 = 116444736000000000LL; // 100 ns steps since 1601
constexpr int64_t kFileTimeSecond = 10000000LL;

constexpr int kListCaption = 119;
constexpr int kConfigureButton = 123;
constexpr uint32_t kFlagsNaming = 0x08000000u, kFlagsImportOrAdd = 0x03000000u;
constexpr uint32_t kFlagsNoNetwork = 0x400u | 0x01000000u;
constexpr int kTemplateClassicOpen = 32738, kTemplateClassicSaveAs = 32742;
constexpr int32_t kStrTitleChooseTable = 192; // the dialog that chooses a table has no Network button
constexpr size_t kInfoFirstLine = 260, kInfoOtherLine = 255;
constexpr int kPasswordCheck = 135, kPasswordEdit = 136;
// An import or a dialog of flag 0x100000 forgets the text options asked
// for a name when another type is chosen.
constexpr uint32_t kFlagsDropTextOptions = 0x2100000u;
constexpr uint32_t kTextOptionsFixed = 1, kTextOptionsDelimited = 2; // DriverInfo::textOptionsKind
constexpr uint32_t kTypeCodeCategoryFiles = 17;  // a file-location driver that describes its categories
constexpr int32_t kSubKindMapping = 2;           // FileTypeEntry::running of the import-mapping kind
constexpr uint32_t kFlagsCreating = 0x10000000u; // the dialog creates: an empty name stays empty

// The driver of the type chosen, or null.
const DriverInfo *ChosenDriver(const OpenFileDialogState *state) {
    const FileTypeEntry *type = SelectedFileType(state);
    const AppStateBlock &app = AppState();
    return type && type->kind == kTypeDriver && app.driverTable && type->data < uint32_t(app.driverCount)
               ? &app.driverTable[type->data]
               : nullptr;
}

// The caption of the file list for a driver's type: by what it lists
// (files, servers, databases, tables) and what the dialog is for.
int32_t ListCaption(const OpenFileDialogState &state, const DriverInfo *driver) {
    // 16-bit forms of the strings -9868/-9864/-9876 (files), -9870/-9866/
    // -9878 (servers), -9869/-9865/-9877 (databases), -9867/-9863/-9875.
    static const int32_t kCaptions[4][3] = {
        {55668, 55672, 55660}, {55666, 55670, 55658}, {55667, 55671, 55659}, {55669, 55673, 55661}};
    const uint32_t kinds = driver ? driver->options : 0; // its connection flags
    const int row = (kinds == 0 || (kinds & 0x2)) ? 0 : (kinds & 0x1) ? 1 : (kinds & 0x4) ? 2 : 3;
    const int column = (state.flags & kFlagsNaming) ? 0 : (state.flags & kFlagsImportOrAdd) ? 1 : 2;
    return kCaptions[row][column];
}

// The file list's caption (119) for the type chosen.
void ShowListCaption(OpenFileDialogState *state) {
    if (HWND caption = GetDlgItem(state->dialog, kListCaption)) {
        char text[64] = {};
        LoadResString(ListCaption(*state, ChosenDriver(state)), text, sizeof text);
        SetWindowTextA(caption, text);
    }
}

std::string ItemText(HWND dialog, int id) {
    char text[kSourceNameLength + 1] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The name fields (the system dialog's and 126) with or without the edit
// style that converts to the system's character set.
void SetNameFieldsOemStyle(HWND dialog, bool on) {
    for (const int id : {int(edt1), int(kAltNameField)})
        if (HWND field = GetDlgItem(dialog, id)) {
            const LONG style = GetWindowLongA(field, GWL_STYLE);
            SetWindowLongA(field, GWL_STYLE, on ? style | ES_OEMCONVERT : style & ~LONG(ES_OEMCONVERT));
        }
}

// The text options kept for the result source's driver are dropped: the
// delimited options zeroed, a fixed-length layout freed.
void DropTextOptions(OpenFileDialogState *state) {
    ATableSource *result = state->result;
    const AppStateBlock &app = AppState();
    if (!result || !app.driverTable || result->driverIndex < 0 || result->driverIndex >= app.driverCount)
        return;
    OpenOptions &info = result->openInfo;
    switch (app.driverTable[result->driverIndex].textOptionsKind) {
    case kTextOptionsDelimited:
        state->delimitedOptions = DelimitedTextOptions{0, 0, 0};
        SetDelimitedOptions(&info, 0, 0, 0);
        break;
    case kTextOptionsFixed:
        if (info.word[0] && info.word[1]) {
            if (reinterpret_cast<uint8_t *>(info.cacheSource) == state->fixedOptions.layout)
                info.cacheSource = nullptr;
            FreeFixedLayout(state->fixedOptions.layout);
            state->fixedOptions.layout = nullptr;
            state->fixedOptions.entries = 0;
            info = OpenOptions{};
        }
        break;
    default:
        break;
    }
}

// Connect is offered for a driver that answers properties 12 and 14 with
// 1; without a driver neither Connect nor Configure is.
void EnableConnect(OpenFileDialogState *state, int32_t driver) {
    int32_t offered = 0, byButton = 0;
    const bool on = driver >= 0 && XGetPKProperty(driver, 0, kPropertyConnectOffered, &offered) == 0 && offered == 1 &&
                    XGetPKProperty(driver, 0, kPropertyConnectByButton, &byButton) == 0 && byButton == 1;
    EnableWindow(GetDlgItem(state->dialog, kConnectButton), on ? TRUE : FALSE);
}

// A category of a file-location driver described by its driver into the
// details line, one name a line.
int32_t AddDetailsLine(const char *name, void *request) {
    auto *r = static_cast<DialogItemRequest *>(request);
    if (!r || !name || !r->control)
        return 1;
    const int length = GetWindowTextLengthA(r->control);
    std::string text(size_t(length) + 1, '\0');
    GetWindowTextA(r->control, text.data(), length + 1);
    text.resize(size_t(length));
    if (!text.empty())
        text += "\r\n";
    return SetWindowTextA(r->control, (text + name).c_str()) ? 0 : 1;
}

void ShowCategoryInfo(OpenFileDialogState *state, int32_t driver, const std::string &path) {
    HWND details = GetDlgItem(state->dialog, kDetailsText);
    const DriverInfo *d = &AppState().driverTable[driver];
    if (!details)
        return;
    DialogItemRequest request;
    request.add = AddDetailsLine;
    request.control = details;
    request.driver = driver;
    request.state = state;
    SendMessageA(details, WM_SETREDRAW, FALSE, 0);
    XGetCategoryInfo(driver, 1, DrvArg(uintptr_t(d->kind)), 0, DrvArg(path.c_str()), 0, DrvArg(&request));
    SendMessageA(details, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(details, nullptr, TRUE);
}

// The file list's selected entry with the folder the dialog shows (the
// data directory when it shows none); empty without a selection.
std::string SelectedFilePath(HWND dialog) {
    const LRESULT at = SendDlgItemMessageA(dialog, lst1, LB_GETCURSEL, 0, 0);
    const LRESULT length = at >= 0 ? SendDlgItemMessageA(dialog, lst1, LB_GETTEXTLEN, WPARAM(at), 0) : -1;
    if (at < 0 || length < 0 || size_t(length) > kSourceNameLength)
        return "";
    char entry[kSourceNameLength + 1] = {};
    SendDlgItemMessageA(dialog, lst1, LB_GETTEXT, WPARAM(at), LPARAM(entry));
    std::string folder = ItemText(dialog, kFolderText);
    if (folder.empty()) {
        char data[kSourceNameLength + 1] = {};
        GetDataDirectory(data, sizeof data);
        folder = data;
    }
    if (!folder.empty() && !IsSeparator(folder.back()))
        folder += '\\';
    return folder + entry;
}

// OK on a name that is a drive ("C:", or "C:\folder\"): that place
// becomes the data directory, and the system dialog goes there without
// opening anything.
bool TakeDrive(HWND dialog, const std::string &name) {
    char full[kSourceNameLength + 1] = {};
    const DWORD n = GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return false;
    SetDataDirectory(full);
    SetDlgItemTextA(dialog, edt1, full);
    return true;
}

// The network-file command of the dialog's template (null: none).
int32_t (*NetworkCommandOf(const OpenFileDialogState &state))(HWND) {
    const TableSourceHooks &hooks = TableSourceServices();
    return state.templateId == kTemplateClassicOpen     ? hooks.openNetworkFile
           : state.templateId == kTemplateClassicSaveAs ? hooks.saveDocumentToNetwork
                                                        : nullptr;
}

// The first three lines of an information text (split at "\r\n"), the
// first cut to 260 characters, the others to 255.
std::vector<std::string> InfoLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (lines.size() < 3 && from <= text.size()) {
        const size_t end = text.find("\r\n", from);
        const std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        lines.push_back(line.substr(0, lines.empty() ? kInfoFirstLine : kInfoOtherLine));
        if (end == std::string::npos)
            break;
        from = end + 2;
    }
    lines.resize(3);
    return lines;
}

} // namespace

namespace {

// A file chosen in the file list: on a connection its name as the
// driver's; else the details line (control 121) of the file, a file-
// location driver's category described by its driver, a document's
// information lines.
int32_t FileChosen(OpenFileDialogState *state) {
    const HWND dialog = state->dialog;
    if (TakeListEntryAsName(state, GetDlgItem(dialog, lst1)))
        return 1;
    if (!GetDlgItem(dialog, kDetailsText))
        return 0;
    // The caption comes back in place of a document's information lines
    // shown before.
    ShowListCaption(state);
    SetDlgItemTextA(dialog, kDetailsText, "");
    const std::string path = SelectedFilePath(dialog);
    const FileTypeEntry *type = SelectedFileType(state);
    if (path.empty() || !type)
        return 0;
    const DriverInfo *driver = ChosenDriver(state);
    const uint32_t connectionFlags = driver ? ConnectionFlags(*driver) : 0;
    if (connectionFlags & kConnFileLocation) {
        if (driver->kind == kTypeCodeCategoryFiles)
            ShowCategoryInfo(state, int32_t(driver - AppState().driverTable), path);
        else
            SetDlgItemTextA(dialog, kDetailsText, FileDetailsLine(path.c_str()).c_str());
        return 0;
    }
    const bool ownKind = type->kind == kTypeOwnKind;
    if (ownKind && (state->flags & kOpenOwnDocuments))
        ShowOwnDocumentDetails(state, path.c_str());
    else
        // A type of a connection driver shows the line without its unit.
        SetDlgItemTextA(dialog, kDetailsText,
                        FileDetailsLine(path.c_str(), ownKind || !driver || connectionFlags == 0).c_str());
    return 0;
}

} // namespace

void ShowNetworkButton(OpenFileDialogState *state) {
    HWND button = state ? GetDlgItem(state->dialog, kNetworkButton) : HWND();
    if (!button)
        return;
    char title[128] = {};
    GetWindowTextA(state->dialog, title, sizeof title);
    const bool shown =
        NetworkCommandOf(*state) && !(state->flags & kFlagsNoNetwork) && LoadTextString(kStrTitleChooseTable) != title;
    ShowWindow(button, shown ? SW_SHOW : SW_HIDE);
}

void ShowOwnDocumentDetails(OpenFileDialogState *state, const char *path) {
    if (!state || !path)
        return;
    const HWND dialog = state->dialog;
    std::string info;
    const TableSourceHooks &hooks = TableSourceServices();
    const bool hasInfo = hooks.readDocumentInfo && hooks.readDocumentInfo(path, &info);
    const std::string details = FileDetailsLine(path);
    if (!hasInfo) {
        SetDlgItemTextA(dialog, kDetailsText,
                        details.empty() ? (std::string(path) + " not found").c_str() : details.c_str());
        return;
    }
    const std::vector<std::string> lines = InfoLines(info);
    SetDlgItemTextA(dialog, kDetailsText, (lines[0] + "  " + details + "\r\n").c_str());
    SetDlgItemTextA(dialog, kListCaption, (lines[1] + "\r\n" + lines[2]).c_str());
}

bool IsDriveName(const char *name) {
    if (!name || !std::isalpha(static_cast<unsigned char>(name[0])) || name[1] != ':')
        return false;
    const size_t length = std::strlen(name);
    return length == 2 || (IsSeparator(name[2]) && IsSeparator(name[length - 1]));
}

std::string FileDetailsLine(const char *path, bool withUnit) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return "";
    const int64_t stamp =
        int64_t((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime);
    int64_t seconds = (stamp - kFileTimeOf1970) / kFileTimeSecond;
    if (stamp < kFileTimeOf1970 && (stamp - kFileTimeOf1970) % kFileTimeSecond != 0)
        --seconds;
    char date[32] = {}, time[32] = {};
    int32_t error = 0;
    datetoa(uint32_t(FileTimeToDayNumber(seconds)), int32_t(sizeof date) - 1, date, &error, kDateFourDigitYear);
    timetoa(uint32_t(FileTimeToTimeOfDay(seconds)), int32_t(sizeof time) - 1, kTimeParts, time, &error);
    char unit[64] = {};
    LoadResString(kStrSizeUnit, unit, sizeof unit);
    const uint64_t size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    char line[160] = {};
    if (withUnit && unit[0])
        std::snprintf(line, sizeof line, "%s  %s\t%llu %s", date, time, static_cast<unsigned long long>(size), unit);
    else
        std::snprintf(line, sizeof line, "%s  %s\t%llu", date, time, static_cast<unsigned long long>(size));
    return line;
}

void EnableConfigure(OpenFileDialogState *state) {
    HWND button = state ? GetDlgItem(state->dialog, kConfigureButton) : HWND();
    if (!button)
        return;
    // A driver says it has something to configure by property 11; the
    // dBASE drivers answer no properties and have the options dialog of
    // the program's own.
    const DriverInfo *driver = ChosenDriver(state);
    bool on = driver && DriverHasOptionsDialog(driver->kind);
    if (driver && !on) {
        int32_t configurable = 0;
        const int32_t index = int32_t(driver - AppState().driverTable);
        on = XGetPKProperty(index, 0, kPropertyConfigurable, &configurable) == 0 && configurable == 1;
    }
    EnableWindow(button, on ? TRUE : FALSE);
}

int32_t FileDialogCommand(OpenFileDialogState *state, int id, HWND control, int code) {
    // The check carries a connection's item data (or none) in place of a
    // control.
    if (id == kCmdCheckLocation && state && state->dialog && state->acceptState != kAcceptTakeNext)
        return CheckLocationConnection(state, LPARAM(control.Value()));
    // A dialog that runs without the family's state (another caller's
    // dialog passing its messages on) keeps its own commands.
    if (!state)
        return 0;
    if (!state->dialog || !control)
        return 1;
    if (state->acceptState == kAcceptTakeNext)
        return 0;
    const HWND dialog = state->dialog;
    if (const int32_t handled = ConnectionCommand(state, id, control, code); handled >= 0)
        return handled;
    switch (id) {
    case IDOK: {
        if (code != BN_CLICKED || !IsWindowEnabled(control))
            return 0;
        if (CloseDroppedConnectionBox(state))
            return 1;
        const std::string name = Trimmed(ItemText(dialog, edt1));
        if (const int32_t handled = ConnectionOk(state, name.c_str()); handled >= 0)
            return handled;
        if (IsDriveName(name.c_str()))
            TakeDrive(dialog, name);
        return 0;
    }
    case IDCANCEL:
        if (code == BN_CLICKED) {
            // A layout read for a text file goes with the dialog, and so do
            // the idle connections beyond the few kept.
            FreeFixedLayout(state->fixedOptions.layout);
            state->fixedOptions.layout = nullptr;
            state->fixedOptions.entries = 0;
            CloseExtraConnections(kConnKeep);
        }
        return 0;
    case edt1:
        // The other name field follows the system dialog's.
        if (code == EN_CHANGE) {
            EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(control) > 0 ? TRUE : FALSE);
            if (HWND other = GetDlgItem(dialog, kAltNameField))
                SetWindowTextA(other, ItemText(dialog, edt1).c_str());
        }
        return 0;
    case kAltNameField:
        if (code == EN_CHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(control) > 0 ? TRUE : FALSE);
        return 1;
    case kPasswordEdit:
        // A password typed means one is to be used.
        if (code == EN_CHANGE)
            CheckDlgButton(dialog, kPasswordCheck, BST_CHECKED);
        return 1;
    case kConfigureButton:
        // The chosen driver's options; a driver without any has nothing
        // to configure.
        if (code == BN_CLICKED)
            if (const DriverInfo *driver = ChosenDriver(state)) {
                const int32_t index = int32_t(driver - AppState().driverTable);
                if (IsServerType(driver->kind))
                    ConfigureServers(state, index);
                else if (driver->kind == 2)
                    RunType2OptionsDialog(index);
                else if (DriverHasOptionsDialog(driver->kind))
                    RunDbaseOptionsDialog(index);
            }
        return 1;
    case chx1:
        if (code == BN_CLICKED)
            state->readOnlyRequest =
                (state->readOnlyRequest & ~1) | (IsDlgButtonChecked(dialog, chx1) == BST_CHECKED ? 1 : 0);
        return 0;
    case cmb1:
        // Another type: the file list's caption follows it, and a name of
        // one file takes the type's extension ("out.dbf" becomes
        // "out.txt"), in lower case. A type is acted on once, when its
        // choice is settled (the list closed); the list closed again
        // without a choice keeps the one acted on.
        if (code == CBN_SELENDCANCEL) {
            state->typeBoxKey = int32_t(SendMessageA(control, CB_GETCURSEL, 0, 0)) + 1;
            return 0;
        }
        if (code == CBN_CLOSEUP) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(control.Value()));
            return 0;
        }
        if ((code == CBN_SELCHANGE && !SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0)) || code == CBN_SELENDOK) {
            const int32_t key = int32_t(SendMessageA(control, CB_GETCURSEL, 0, 0)) + 1;
            if (key == state->typeBoxKey)
                return 0;
            state->typeBoxKey = key;
            const FileTypeEntry *type = SelectedFileType(state);
            // An import mapping has no table to keep or copy: the table
            // options give way while its kind is chosen.
            const bool mappingKind = type && type->kind == kTypeOwnKind && type->running == kSubKindMapping;
            if (state->tableOptionsHidden && !mappingKind) {
                ShowTableCopyOptions(dialog, true);
                state->tableOptionsHidden = false;
            }
            if (state->flags & kFlagsDropTextOptions)
                DropTextOptions(state);
            EnableConfigure(state);
            const DriverInfo *chosen = ChosenDriver(state);
            const int32_t chosenIndex = chosen ? int32_t(chosen - AppState().driverTable) : -1;
            EnableConnect(state, chosenIndex);
            int32_t boxDriver = -1;
            const bool otherConnection = IsWindowVisible(GetDlgItem(dialog, kConnectionBox)) &&
                                         ChosenBoxConnection(state, &boxDriver) && boxDriver != chosenIndex;
            FollowChosenType(state, chosenIndex);
            ShowListCaption(state);
            char name[kSourceNameLength + 1] = {};
            GetDlgItemTextA(dialog, edt1, name, sizeof name);
            if (type && name[0] && !std::strpbrk(name, "*?")) {
                ApplyTypeExtension(name, *type, type->kind == kTypeOwnKind ? type->running : 0, state->ownKinds);
                for (char *c = name; *c; ++c)
                    *c = char(std::tolower(static_cast<unsigned char>(*c)));
                SetDlgItemTextA(dialog, edt1, name);
            }
            // Names of a connection driver are table names, kept as typed;
            // file names are in the system's character set.
            if (chosen && ConnectionFlags(*chosen)) {
                SetNameFieldsOemStyle(dialog, false);
                std::string part = FileNamePartInPlace(name);
                if (part.empty() && !(state->flags & kFlagsCreating))
                    part = "*";
                SetNameFields(state, part.c_str());
            } else if (otherConnection) {
                SetNameFieldsOemStyle(dialog, true);
            }
            if (mappingKind) {
                ShowTableCopyOptions(dialog, false);
                state->tableOptionsHidden = true;
            }
        }
        return 0;
    case lst1:
        // With several names a double click only chooses; OK takes them.
        if (code == LBN_DBLCLK && (state->flags & kOpenMultiple))
            return 1;
        if (code == LBN_SELCHANGE)
            return FileChosen(state);
        return 0;
    case kNetworkButton:
        // A network file opened or the document saved there; cancelled,
        // the dialog is cancelled too. Without the network-file command
        // (the button is hidden then) nothing happens.
        if (code == BN_CLICKED)
            if (int32_t(*command)(HWND) = NetworkCommandOf(*state); command && command(dialog) == 0)
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             LPARAM(GetDlgItem(dialog, IDCANCEL).Value()));
        return 1;
    case pshHelp:
        // Help on the dialog (its hook answers WM_HELP).
        if (code == BN_CLICKED)
            SendMessageA(dialog, WM_HELP, 0, 0);
        return 1;
    default:
        return 0;
    }
}
