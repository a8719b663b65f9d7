// What the book's file sources share: the instance's descriptors, copies
// of descriptors, quiet record-store errors, messages and failure frames,
// and the hooks of the areas that keep system tables.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "alm32b/book.h"
#include "alm32b/file.h"
#include "alm32b/section.h"
#include "vyback32/vyback32.h"

constexpr uint32_t kFileNameSize = RS_PATH_SIZE;

// The record store's descriptors kept in the book instance.
inline VIRTUALFILE *ShellOpenFile(PBOOKINST inst) { return reinterpret_cast<VIRTUALFILE *>(&inst->vfOpen); }
inline VIRTUALFILE *ShellRequestedFile(PBOOKINST inst) { return reinterpret_cast<VIRTUALFILE *>(&inst->vfRequested); }
inline VIRTUALFILE *ShellFileWord(uintptr_t word) { return reinterpret_cast<VIRTUALFILE *>(word); }

inline bool ShellIsCover(PSECTIONINST s) {
    return s->dwSectionType == DBID_FRONTCOVER || s->dwSectionType == DBID_BACKCOVER;
}

// Frees one section instance: raises 5455 with it, deletes its record from
// "__SECTIONS" when asked (false when that fails; the section stays),
// closes its tables (a content section's), releases its records, unlinks it
// from the book's list and frees it.
bool ShellFreeSection(HWND window, PBOOKINST inst, PSECTIONINST s, bool deleteRecord = false);

// A copy of a descriptor with a block of its own (an empty source gives an
// empty copy); the old block of the target is released.
BOOL ShellCopyFileName(VIRTUALFILE *to, const VIRTUALFILE *from);
// The descriptor's text form into a buffer of kFileNameSize; false when it
// has none.
bool ShellFileText(const VIRTUALFILE *file, char *text);
// True when the text after the last "." is "tmp" in any case.
bool ShellIsTemporaryName(const char *text);

// Makes record-store error codes quiet while it lives, then restores them.
class QuietErrors {
  public:
    QuietErrors(std::initializer_list<uint32_t> codes);
    ~QuietErrors();
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;
    void Restore(uint32_t code); // restores one code early

  private:
    static constexpr int kMax = 8;
    uint32_t codes_[kMax]{};
    int32_t modes_[kMax]{};
    int count_ = 0;
};

// A message of the language module with the application's caption.
int32_t ShellMessage(HWND window, UINT id, UINT style, LPCSTR arg);
// Frames the pending error (or, when none is pending, a failed operation)
// with message id, so that whoever shows the pending error shows both; 0.
int32_t ShellFrameFailure(UINT id);

// The last-opened page of the window, for the Save As reopen.
struct ShellPlace {
    uint8_t uniqueId[8];
    int32_t page;
    int32_t side;
    bool known;
};
ShellPlace ShellRememberPlace(PBOOKINST inst);
// Turns to the section with the remembered id when the book still has it.
bool ShellTurnToPlace(HWND window, PBOOKINST inst, const ShellPlace &place);

// The save record of the module (Save and Save As registrations).
BOOKSAVERECORD *ShellSaveRecord();

// Registrations of the open book: the transient ones end at event 5338.
int32_t ShellOpenBookHandlers(HWND window, PBOOKINST inst, PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Hooks of the areas that keep system tables and settings ------------------
int32_t ShellAreaDefaultNew(HWND window, MEMFILE *file);
int32_t ShellAreaFileOpen(HWND window, MEMFILE *file);
void ShellAreaFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, MEMFILE *file);
BOOL ShellCreateSystemTables(PDEFAULTNEWINFO info);
BOOL ShellUserSetupFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOL ShellReminderFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOL ShellUserSetupFileSave(HWND window);
// The user set-up's folders (kFileNameSize) and its backup-on-open choice.
BOOL ShellBookFolder(HWND window, char *folder);
BOOL ShellBackupFolder(HWND window, char *folder);
bool ShellBackupOnOpen(HWND window);

// Event handlers of the book's file life (bevents.cpp).
int32_t CALLBACK Book_OnCheckSave(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnFileChange(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnQueryEndSession(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnEndSession(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnActivateWindow(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnFileOpened(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnRemoteCustomize(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnFileClosed(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnKey(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnFileOpenCacheMenu(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Binds a section to its type: the per-section handlers and the divider
// before it (inside the caller's state change).
int32_t ShellBindSection(HWND window, PSECTIONINST section, PSECTIONTYPE type);
// The file handlers of the deferred initialisation.
bool ShellRegisterFileHandlers(HWND window, PBOOKINST inst);
