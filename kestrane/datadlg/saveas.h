// Save As with table copies: a document written under a new name, each of
// its tables either copied to a file the user chooses (one save dialog per
// table) or kept as it is.
//
// The copies never touch a file the user already has until the whole save
// has succeeded: each table is copied to a name of its own beside its
// target, the document is written, and only then do the copies take their
// chosen names (a file of that name, with its companions, is replaced). A
// cancel or failure at any step removes every copy made and leaves the
// user's files, the open document's name and its tables as they were.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct ADocumentFile;
struct IStorage;

// The mode word of SaveDocumentAs.
enum : uint16_t {
    kSaveAsInteractive = 0,       // low 16 bits 0: the dialogs are shown
    kSaveAsDocumentOnly = 5,      // low four bits 5: no table copies
    kSaveAsKeepOpenName = 0x4000, // the open document keeps its name and tables; the copies are removed
    kSaveAsMarkWritten = 0x8000,  // the written document carries join flag 0x0800
};

// Save modes: the Save As dialog's "document only" box and the radio
// buttons of a table's dialog.
enum : int32_t {
    kSaveModeTables = 0,         // tables decided one by one
    kSaveModeCopy = 130,         // copy the table (copy mode 1)
    kSaveModeCopyStored = 131,   // copy the table as it is stored (copy mode 4)
    kSaveModeDocumentOnly = 132, // Save As: the document alone; a table: keep the document's own table
};

// Messages and report codes.
enum : int32_t {
    kMsgSaveDialogFailed = 33104, // with code -900 and the extended error
    kErrSaveOverReadOnly = -9899,
    kErrTableOntoItself = -9944,
    kErrTableCopyTwice = -9938, // the file chosen for an earlier table
    kErrCannotReplace = -9975,
    kMsgFileInUse = 32940,
    // A copy on the server (a driver of type code 10): the table lies on no
    // connection; the current find or sort reads several tables, or another.
    kMsgServerCopyNeedsConnection = 32956,
    kMsgFindSeveralTables = 32970,
    kMsgFindOtherTable = 32971,
    kMsgSortSeveralTables = 32972,
    kMsgSortOtherTable = 32973,
    // An import mapping's tables: a connection type chosen is replaced.
    kMsgConnectionTypeLocked = 33277,
};

// Templates of the two dialogs (the classic style this program runs).
constexpr int kSaveAsDialogTemplate = 32477;
constexpr int kTableCopyDialogTemplate = 32475;

// Join flag bits written into the saved document (and only there).
constexpr uint16_t kJoinFlagSavedWithKeptName = 0x0200;
constexpr uint16_t kJoinFlagSavedMarked = 0x0800;

struct SaveAsOptions {
    // Interactive only: the Save As dialog's answer when it was run by the
    // caller already (kSaveModeTables or kSaveModeDocumentOnly); -1: run it.
    int32_t saveMode = -1;
    // Write a copy: the open document keeps its name and tables, the table
    // copies stay.
    bool saveACopy = false;
};

// Writes doc under a new name. target (kSourceNameLength + 1 bytes, may be
// null): the path to write; when given it receives the name written.
// storage: write into the caller's storage instead of a file. mode: the
// mode word above; interactive (0) only without target and storage.
// Non-interactive saves with tables copy each as a ".dbf" file into the
// target's folder, or into a new private temporary directory that is
// removed again, with everything in it, before the call returns (the open
// document then keeps its own tables). 1 when the document was written,
// 0 when cancelled or failed (failures are reported).
int32_t SaveDocumentAs(ADocumentFile *doc, char *target, IStorage *storage, uint16_t mode, uint32_t typeFlags,
                       const SaveAsOptions &options = {});

// The desktop-shell worker's part in a Save As: when the document has a
// desktop-shell object, the worker is told that the old name was closed and
// the new one opened. Nothing here depends on its answers. Empty slots: no
// worker.
struct SaveAsShellHooks {
    HWND (*shellObject)(ADocumentFile *doc) = nullptr;
    void (*notifyClose)(HWND object, const char *name) = nullptr;
    void (*notifyOpen)(HWND object, const char *name) = nullptr;
};
SaveAsShellHooks &SaveAsShellHooksTable();

// The type flags' mark of the import-mapping kind ("MPR") chosen in the
// Save As dialog: the table dialogs then offer that kind too.
constexpr uint32_t kSaveAsMappingKindChosen = 0x2000u;

// The Save As dialog alone (it offers the import-mapping kind): name
// (kSourceNameLength + 1 bytes) in and out, *saveMode kSaveModeTables or
// kSaveModeDocumentOnly, *chosenFlags (may be null) typeFlags with
// kSaveAsMappingKindChosen when that kind was selected. 1 after OK.
int32_t RunSaveAsDialog(char *name, uint32_t typeFlags, bool disableDocumentOnly, int32_t *saveMode,
                        uint32_t *chosenFlags = nullptr);

// Whether the current document is a template ("kst" after the last dot of
// its join's name).
bool IsCurrentDocumentTemplate();
// The options of a table dialog (1037, 132, 133) shown or hidden: a
// document's own table kept or copied.
void ShowTableCopyOptions(HWND dialog, bool shown);

// Path pieces shared by the file routines of this directory: the folder
// with its separator ("" for none), the file name, whether anything of
// that name exists.
std::string FolderOfPath(const std::string &path);
std::string FileOfPath(const std::string &path);
bool PathExists(const std::string &path);
// Reports code with name (and table) through ReportDbError.
void ReportNamedError(int32_t code, const char *name, const char *table = nullptr);

// Whether name is usable as the file part of a path: not empty, no
// separator, not "." or "..".
bool IsPlainFileName(const std::string &name);
