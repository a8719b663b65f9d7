// The program's file-open dialog: the platform's common open dialog with a
// template and a hook of the program's own. Its type list offers the
// program's own file kinds (documents, scripts, import mappings), all files
// and the file drivers; a chosen name is checked against the chosen type
// and opened as a table source (AcceptChosenName), which comes back to the
// caller. A server driver's type shows its servers, categories and tables
// instead of the folders and files (connections.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/datadlg/filetypes.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/datadlg/textlayout.h"
#include "platform/base/types.h"
#include "platform/user/messages.h"

struct ConnectionRecord;
struct DriverInfo;

// Request flags of RunOpenFileDialog (besides those of filetypes.h).
enum : uint32_t {
    kOpenOwnDocuments = 0x20000000u, // KSR, KST and VEW
    kOpenPreselectSource = 0x4000000u,
    kOpenChooseTable = 0x8000000u, // title 192
    kOpenImport = 0x2000000u,      // title 191
    kOpenAddTable = 0x1000000u,    // title 189
    kOpenAnyFile = 0x400000u,      // no type checks
    kOpenShareAware = 0x80000u,
    kOpenOwnScripts = 0x10000u, // KSA; title 8048 alone
    kOpenOwnMappings = 0x8000u, // MPR
    kOpenMultiple = 0x1000u,
    kOpenKeepDirectory = 0x800u,
    kOpenFileClass = 0x1,   // drivers of class 1, the file drivers
    kOpenServerClass = 0x2, // drivers of class 2, tables on servers
};
// What File > Open asks for: documents, all files, the file drivers and the
// server drivers, with the documents preselected (a user opens documents
// first; a typed name of a table is taken by its extension all the same; a
// server driver's type shows its servers, and a table chosen there opens
// as a new document).
constexpr uint32_t kFileOpenRequest =
    uint32_t(kTypesAllFiles) | uint32_t(kOpenOwnDocuments) | uint32_t(kOpenFileClass) | uint32_t(kOpenServerClass);

// Messages.
enum : int32_t {
    kMsgNoTypeForExtension = 32928,
    kMsgSourceNotFound = 32930,
    kMsgNameWithoutExtension = 32944,
    kMsgDocumentAlreadyOpen = 32945,
    kMsgDocumentAlreadyOpenNaming = 32953,
    kMsgNameTooLong = 32936,
};

// Accept states of a file dialog: the next accept taken without checks
// (and then taken), a category listing under way, the next accept
// refused with the last accepted name put back.
enum : int32_t {
    kAcceptTakeNext = 1,
    kAcceptTaken = 2,
    kAcceptListing = 10,
    kAcceptRefuseOnce = 99,
};

// The cancel marker on the main frame: property atom value 34.
constexpr int kCancelMarkerAtom = 34;
// The help contexts of the dialog by its title.
uint32_t OpenDialogHelpContext(const char *title);

// The state of one file dialog, reached from the hook through the dialog.
struct OpenFileDialogState {
    HWND dialog;
    ATableSource *result = nullptr; // the caller's source: in the name, out the opened source
    uint32_t flags = 0;
    ConnectionRecord *currentConnection = nullptr;
    const OwnFileKind *ownKinds = nullptr;
    char *name = nullptr; // the dialog's file-name buffer (kSourceNameLength + 1)
    int32_t readOnlyRequest = 0;
    std::vector<FileTypeEntry> typeTable;
    int32_t acceptState = 0;
    std::string lastAccepted; // put back by accept state 99
    // The text options asked when a text file's name is taken; the layout
    // is the state's (freed with it).
    DelimitedTextOptions delimitedOptions;
    FixedTextOptions fixedOptions;
    // The server view (connections.h): the connections put into the server
    // box (their item data kConnectionItemBase + index here), what the
    // boxes last acted on (selection + 1, -1 none), the dialog's current
    // category, a location text put aside while another shows.
    std::vector<std::pair<ConnectionRecord *, int32_t>> connectionItems;
    int32_t serverBoxKey = -1, categoryKey = -1;
    std::string currentCategory;
    std::string categoryPath; // the category path list 101 shows
    std::string savedLocation;
    bool locationSaved = false;
    // A database-file driver's files in the folder list (marked by their
    // item data), the one marked open, the one chosen.
    std::vector<std::string> dataFiles;
    int32_t connectionBoxKey = -1;
    std::string chosenDatabase;
    WNDPROC folderListProc = nullptr; // the folder list's own procedure
    // The empty file named in the name field so that the system dialog
    // closes after a table of a connection was taken (removed afterwards).
    std::string placeholder;
    // The classic template the dialog was made from (0 another).
    int templateId = 0;
    // The table options hidden while the import-mapping kind is chosen.
    bool tableOptionsHidden = false;
    // The type line last acted on + 1 (-1 none).
    int32_t typeBoxKey = -1;

    OpenFileDialogState() = default;
    OpenFileDialogState(const OpenFileDialogState &) = delete;
    OpenFileDialogState &operator=(const OpenFileDialogState &) = delete;
    ~OpenFileDialogState() { FreeFixedLayout(fixedOptions.layout); }
};

// The program's own kinds a request asks for (documents, scripts, import
// mappings), in the type list's order and ended by an empty entry; List()
// is null when none was asked for.
class RequestedOwnKinds {
  public:
    explicit RequestedOwnKinds(uint32_t flags);
    const OwnFileKind *List() const { return count_ ? kinds_ : nullptr; }

  private:
    static constexpr size_t kMax = 3;
    std::string descriptions_[kMax], filters_[kMax];
    OwnFileKind kinds_[kMax + 1] = {};
    size_t count_ = 0;
};
// What the hooks of the open and the save dialogs share: the state kept
// by the dialog, names accepted through AcceptChosenName, share
// violations; helpContext answers the help query by the dialog's title.
UINT_PTR FileDialogHookCommon(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                              uint32_t (*helpContext)(const char *title));
// The command handler of the file dialogs (their hooks pass WM_COMMAND and
// the palette controls' 1058 here): 1 when the command was handled and the
// system dialog must not act on it (also without a state, a dialog or a
// control window), else 0; with accept state 1 always 0. OK on a drive
// name makes it the data directory and shows it without opening
// anything; Cancel frees a layout read for a text file; another type
// captions the file list (119) by what its driver lists and gives the
// name of one file the type's extension; the name field
// enables OK while it holds text; Read-only sets bit 0 of the read-only
// request; a file chosen in the list shows its details line (control 121,
// where the template has one).
int32_t FileDialogCommand(OpenFileDialogState *state, int id, HWND control, int code);
// Configure (123) is enabled for a driver with an option dialog of the
// program's own or one that answers property 11 with 1, and runs it.
void EnableConfigure(OpenFileDialogState *state);
// The Network button (222) of the classic open and Save As dialogs: shown
// while the network-file slot of its dialog is filled, unless the dialog
// chooses a table, adds one or asks for flag 0x400.
constexpr int kNetworkButton = 222;
void ShowNetworkButton(OpenFileDialogState *state);
// The details of a document of the program's own kinds for a dialog that
// offers them (flag 0x20000000): with its information text, the first
// line, the date, time and size into 121 and the second and third lines
// into 119; without, the details line or "<path> not found".
void ShowOwnDocumentDetails(OpenFileDialogState *state, const char *path);
// "X:" alone or followed by a path ending in a backslash.
bool IsDriveName(const char *name);
// The date and time of a file's last change and its size with the size
// unit (string 32704): "%s  %s\t%llu %s", or without the unit; empty
// when the file cannot be read.
std::string FileDetailsLine(const char *path, bool withUnit = true);
// A dialog cancelled without an error leaves the cancel marker on the main
// frame (read by the embedding server).
void SetDialogCancelMarker();

// Runs the dialog. source: in the name and (with kOpenPreselectSource) the
// type to preselect; out the opened source. 1 after OK (the caller closes
// the source), else 0; Cancel sets the cancel marker on the main frame.
int32_t RunOpenFileDialog(int32_t driverCount, const DriverInfo *drivers, uint32_t flags, ATableSource *source,
                          ConnectionRecord **connection);

// File > Open: the dialog with kFileOpenRequest, then the chosen document
// (or table, as a new document) opened into a window; a table the dialog
// opened on a connection (a server's) becomes a new document as it stands.
void FileOpenCommand();

// The hook and what it calls.
UINT_PTR CALLBACK OpenFileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
OpenFileDialogState *OpenDialogStateOf(HWND dialog);
// 0 the name is taken, 1 the dialog stays open (the user was told why).
int32_t AcceptChosenName(OpenFileDialogState *state);
int32_t AnswerShareViolation(OpenFileDialogState *state);
// The selected line's entry of the type table (null when none).
const FileTypeEntry *SelectedFileType(const OpenFileDialogState *state);
// The ";"-separated extension list of a type entry (null: none).
const char *FileTypeExtensions(const FileTypeEntry &type, const OwnFileKind *ownKinds);

// Own kinds and names. The selector picks the own kind by description:
// 1 the scripts (text 9583), 2 the mappings (9584), other values the
// entry's own number.
int32_t FindOwnKindBySubKind(const OwnFileKind *ownKinds, int32_t subKind);
// 1 when the name's extension fits the type (or it has none), else 0 after
// message 32929.
int32_t CheckNameAgainstType(const char *name, const FileTypeEntry &type, const OwnFileKind *ownKinds);
// The index of the first of the count table entries whose extension list
// holds the name's extension, or -1.
int32_t FileTypeIndexForName(const char *name, int32_t count, const OwnFileKind *ownKinds,
                             const std::vector<FileTypeEntry> &table);

// The name (buffer of kSourceNameLength + 1) cut to its file-name part
// with the type's extension in place of its last one: all files "*", a
// driver (or an own kind) the first extension of its list; drivers of
// connection flags 1, 4 or 8 take none. A name whose last extension is one
// of the type's keeps it. EnsureTypeExtension gives a name without one
// the type's first.
void ApplyTypeExtension(char *name, const FileTypeEntry &type, int32_t ownSelector, const OwnFileKind *ownKinds);
void EnsureTypeExtension(char *name, const FileTypeEntry &type, int32_t ownSelector, const OwnFileKind *ownKinds);

// The last folder of the file dialogs (setting 38104), into a buffer of
// kSourceNameLength + 1 bytes.
void GetLastFileDialogDirectory(char *buffer);
// The file-name part inside path (its end when the name has none), as the
// resolved name ("." and ".." taken away) has it.
const char *FileNamePartInPlace(const char *path);
// File times (seconds since 1970, universal time) as the program's day
// number and hundredths of a second since midnight, local time.
int32_t FileTimeToDayNumber(int64_t seconds);
int32_t FileTimeToTimeOfDay(int64_t seconds);
