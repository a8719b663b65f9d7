// The program's save-file dialogs and the open dialog of design objects:
// the platform's common file dialog prepared as the open dialog is (a type
// list of the program's own kinds and drivers, a template and a hook of
// the program's own), each asking for a name for one purpose. The save
// dialogs share one hook, which takes a chosen name through
// AcceptChosenName as the open dialog does, with names of files that do
// not exist yet accepted.
#pragma once

#include <cstdint>

#include "kestrane/datadlg/tablesource.h"
#include "kestrane/shell/appstate.h"
#include "platform/base/types.h"

struct ConnectionRecord;
struct DriverInfo;

// Common-dialog flags of the two dialog kinds (the help button added to
// both; the classic save dialog asks before it overwrites a file).
enum : uint32_t {
    kOpenKindFlags = 0x1864u, // file and path must exist, template, hook, no read-only box
    kSaveKindFlags = 0x864u,  // path must exist, template, hook, no read-only box
    kDialogHelpFlag = 0x10u,
    kClassicOverwritePrompt = 0x2u,
    kExplorerDialogFlag = 0x80000u,
};

// Type-list flags the routines add to their callers'.
enum : uint32_t {
    kExportTypeFlags = 0x10000001u,   // creating drivers of the file class
    kNewTableTypeFlags = 0x14800001u, // the same, the source's type preselected
    kSaveDocumentTypeFlags = 0x34000000u,
    kObjectFileTypeFlags = 0x80400000u,
    kObjectSaveTypeFlags = 0x10000000u,
    kExportAddsDbf = 0x40000u, // export: a target without a dot gets ".dbf" (title 232)
};

// Titles, and the help contexts the save hook answers by them.
enum : int32_t {
    kTitleExport = 193,
    kTitleNewTable = 194,
    kTitleObjectSave = 216,
    kTitleObjectOpen = 217,
    kTitleExportTable = 232,
    kTitleSaveCopy = 8043,
    kTitleSaveTemplate = 8044,
    kTitleSaveCompressed = 8080,
};

// Templates: the explorer style's part, the classic dialog.
struct Templates {
    int explorer;
    int classic;
};
// One file dialog of the family.
struct DialogRequest {
    bool save = true;
    uint32_t typeFlags = 0;
    const OwnFileKind *ownKinds = nullptr;
    int32_t defaultDriver = -1;
    int title = 0; // none: the platform's own
    Templates templates{};
    const char *defaultExtension = nullptr;
    // The driver table the types come from (the program's by default).
    const DriverInfo *drivers = AppState().driverTable;
    int32_t driverCount = AppState().driverCount;
    // A hook of the caller's own (null: the family's).
    UINT_PTR(CALLBACK *hook)(HWND, UINT, WPARAM, LPARAM) = nullptr;
};
struct OpenFileDialogState;
// Runs the dialog on name (kSourceNameLength + 1 bytes, in and out) with
// state as the hook's; 1 after OK. A title or type list that cannot be
// made ends it (the low-memory message for the title).
int32_t RunFileDialogOf(const DialogRequest &request, char *name, OpenFileDialogState *state);

// Whether the file dialogs run in the explorer style (the application's
// choice; this program runs the classic dialogs, whose hook sees every
// control of the template).
bool UsesExplorerDialogs();
// The help context a save dialog of this title leads to.
uint32_t SaveDialogHelpContext(const char *title);

// Each returns 1 after OK (RunExportDialog the 16-bit dialog result), 0
// when cancelled or when the dialog could not be made (told).
//
// A design object reading a file: name (kSourceNameLength + 1 bytes) in
// and out; ownKinds the object's kinds (ended by null extensions).
int32_t RunObjectFileDialog(char *name, const OwnFileKind *ownKinds);
// A design object writing a file: the same arguments.
int32_t RunObjectSaveDialog(char *name, const OwnFileKind *ownKinds);
// The export target: flags are the caller's type-list flags (with
// kExportAddsDbf a target without a dot gets ".dbf" and the dialog is
// titled for a table export); source in: the target's name, out: the
// chosen source (the caller closes it); targetName receives the target
// name made from the chosen path (kSourceNameLength + 1 bytes).
int32_t RunExportDialog(int32_t driverCount, const DriverInfo *drivers, uint32_t flags, ATableSource *source,
                        char *targetName, ConnectionRecord **connection);
// A new table: source in its proposed name and (driverIndex) its type, out
// the chosen name (the caller closes the source). The connection comes
// back only after OK.
int32_t RunNewTableDialog(int32_t driverCount, const DriverInfo *drivers, ATableSource *source,
                          ConnectionRecord **connection);
// Save As of a document: document in its proposed full name, out the
// chosen one (the caller closes the source); flags the caller's type-list
// flags (0x10000 adds the scripts, 0x8000 the import mappings).
int32_t RunSaveDocumentDialog(ATableSource *document, uint32_t flags);
// The same with the caller's templates and hook (which passes what it does
// not handle on to SaveDialogHook).
int32_t RunSaveDocumentDialogWith(ATableSource *document, uint32_t flags, Templates templates,
                                  UINT_PTR(CALLBACK *hook)(HWND, UINT, WPARAM, LPARAM));

// Runs the saved import mapping at path into target: refused (reported)
// when the file is missing (33074) or, once its links and ".." are
// resolved, lies outside the secondary data directory (33073). The import
// itself runs through runSavedImport (0 while the mapping files are not
// read). The main window is told (command 1550) in every case.
enum : int32_t { kMsgSavedImportOutside = 33073, kMsgSavedImportMissing = 33074 };
constexpr UINT kSavedImportDone = 1550;
extern int32_t (*runSavedImport)(const char *path, const char *target, HWND mainWindow);
int32_t RunSavedImport(const char *path, const char *target);

// The hook of every save dialog.
UINT_PTR CALLBACK SaveDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
