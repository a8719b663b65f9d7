// Book files in the book window: making, opening, binding, saving and
// closing books, the file dialogs and the recent-file list, the deferred
// rebuild list and the record-to-section lookups.
//
// The file-open road hands a static data record between its handlers:
// word3 points at the VIRTUALFILE to open, word4 is 1 for a new untitled
// book, word5 points at an open password (at most RS_PASSWORD_SIZE
// characters; a longer one is refused, never cut).
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/commands.h"
#include "alm32b/section.h"
#include "alm32b/tables.h"
#include "vyback32/vyback32.h"

// The recent-file entries of the file menu (commands.h).
#define BOOK_RECENT_COUNT 5

// The user's access levels to a book (RsGetFileLevel, RsGetRecordAccess):
// below BOOK_LEVEL_EDIT read only.
#define BOOK_LEVEL_EDIT 3      // entries may be added and changed
#define BOOK_LEVEL_CUSTOMISE 4 // sections may be changed
#define BOOK_LEVEL_FULL 5      // archive and merge, Save As, the access list

// The open was refused by the record store's check after the open (the
// book is left as it is; handled like a wrong password).
#define BOOK_ERROR_REFUSED 121

// The save record: what the Save dialog fills for the save handler.
typedef struct _tagBOOKSAVERECORD {
    PBOOKINST inst;
    int32_t forSave;                                    // 1 when the dialog ran for Save (1004)
    uint32_t option;                                    // the file option flag the saved book is to get
    char texts[RS_PROTECT_COUNT][RS_PASSWORD_SIZE + 1]; // protection texts
    VIRTUALFILE *target;
} BOOKSAVERECORD;

// ---- File new, open, close and save --------------------------------------------

BOOK_API int32_t CALLBACK Book_OnFileNew(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL CallAllOnDefaultNewExceptSections(void *unused, PDEFAULTNEWINFO info);
// 1 the template was copied, 2 there is no usable template, 0 failure.
BOOK_API int32_t Book_CopyDefaultNewFile(HWND window, VIRTUALFILE *target);

BOOK_API int32_t CALLBACK Book_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t Book_Open(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t Book_OnSubFileOpen(HWND window, MEMTABLE *sections, BOOL check);
BOOK_API PSECTIONINST Book_AddNewSection(HWND window, MEMREC *record, PSECTIONINST before);
BOOK_API int32_t CALLBACK Book_SectionTableChangeCallback(HWND window, MEMTABLE *changed);

BOOK_API int32_t CALLBACK Book_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t Book_Close(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnFileSave(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL Book_StoreFrontCoverText(HWND window);
BOOK_API BOOL Book_OnFileAccess(HWND window);
BOOK_API int32_t CALLBACK Book_OnMenuFileAccess(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnCompacting(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Dialogs and the recent-file list ---------------------------------------------

BOOK_API int32_t CALLBACK Book_ShowFileOpenDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_ShowFileSaveDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API UINT_PTR CALLBACK CommonFileOpenHookProcNoNames(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOK_API UINT_PTR CALLBACK CommonFileOpenHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The groupware database chooser "QKFOPEN_MAIN": 1 chosen (name holds the
// database's text, or server and database the choice), 2 cancelled, -1 when
// it could not run. Without the store's capabilities 1 and 5 (never offered
// here) it has no tabs and only Cancel ends it.
BOOK_API int32_t QKFOpen_Open(HWND owner, LPSTR name, LPSTR server, LPSTR database, DIRCACHE *cache);
BOOK_API INT_PTR CALLBACK QKFOpenDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The local server's database name: a text with a drive stays, one starting
// with a separator goes behind directory's first part (up to its first
// separator), any other behind directory and "\"; cut at the first ".qkf",
// else ".QKF". Into out (size bytes).
BOOK_API BOOL QKFOpen_LocalName(LPCSTR database, LPCSTR directory, LPSTR out, uint32_t size);
BOOK_API UINT_PTR CALLBACK CommonFileSaveHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Puts name (none: only rebuilds) at the head of the list; always 1.
BOOK_API int32_t Book_UpdateFileOpenCacheMenu(HWND window, PBOOKINST inst, LPCSTR name);
BOOK_API BOOL Book_CachedPlatformFileToVirtualFile(HWND window, DIRCACHE *cache, LPCSTR name, VIRTUALFILE *file,
                                                   int32_t *cached);
BOOK_API BOOL Book_CachedVirtualFileCompare(DIRCACHE *cache, const VIRTUALFILE *a, const VIRTUALFILE *b,
                                            int32_t *result);

// ---- Deferred rebuilds and record lookups ---------------------------------------

BOOK_API BOOL Book_AddPageToDeferredRebuildList(HWND window, PSECTIONINST section, int32_t page);
BOOK_API BOOL Book_AddPageToDeferredRebuildListEx(HWND window, PSECTIONINST section, int32_t page, uint16_t flags);
BOOK_API BOOL Book_AddSectionToDeferredRebuildList(HWND window, PSECTIONINST section);
BOOK_API BOOL Book_AddSectionToDeferredRebuildListEx(HWND window, PSECTIONINST section, uint16_t flags);
BOOK_API BOOL Book_PurgeRebuildList(HWND window, PSECTIONINST section);
BOOK_API int32_t CALLBACK Book_OnRebuildSections(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnContentsChanged(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API PSECTIONINST Book_GetSectionFromRecord(HWND window, MEMREC *record);
// The section showing records of the record's table type (also for a record
// of another book of the same kind).
BOOK_API PSECTIONINST Book_GetSectionHandlerFromRecord(HWND window, MEMREC *record);
// Events 5346 and 5347, one handler per registered section type: the types
// into a list or combo box.
BOOK_API int32_t CALLBACK Book_OnFillTypeListBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnFillTypeComboBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Entries ---------------------------------------------------------------------

// Command 2013 (edit the focused entry) and 4001 (insert an entry into the
// section in the static data's word5): both raise event 5439.
BOOK_API int32_t CALLBACK Book_OnEditEdit(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnEditInsert(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Page turns -----------------------------------------------------------------------

// Turns the book to a page (kinds and bits: alm32b/turn.h): 1 when the book
// shows the target (also when there was nothing to do or a mode vetoed the
// turn), 0 when the turn failed and the book went back to where it was.
BOOK_API BOOL Book_TurnTo(HWND window, uint32_t kind, PSECTIONINST section, int32_t page, int32_t side);
// The turn requests made through Book_TurnTo (the book's diary of turns,
// which the tests read): kind, section (or none), page and side as asked.
typedef struct _tagBOOKTURN {
    uint32_t kind;
    PSECTIONINST section;
    int32_t page;
    int32_t side;
} BOOKTURN;
// Turns to a section: event 5456 ({section, page 0}) may choose another
// section and page; the page's side is the left one for an even page.
BOOK_API BOOL Book_TurnToSection(HWND window, uint32_t kind, PSECTIONINST section);
// The requests since the last call (oldest first, at most max); their
// count. Forgets them.
BOOK_API uint32_t Book_TakeTurns(BOOKTURN *turns, uint32_t max);

// ---- Older books: conversion and upgrade ---------------------------------------

// Converts the older-generation book source into a new book at target
// (written beside it and put in its place only when complete); FALSE with
// the cause pending (1 back end, 3 or 4 memory, 13 cancelled, 0x29 a string).
BOOK_API BOOL AlmerindFileConversion(HWND window, SESSION *session, DIRCACHE *cache, const VIRTUALFILE *target,
                                     const VIRTUALFILE *source, BOOL named);
// File Open's hand-over of a file it cannot open as a current book: 0
// failure, 1 converted (file names the book to open now), 3 a new book is
// open instead, 4 cancelled or already reported.
BOOK_API int32_t Book_ConvertFile(HWND window, SESSION *session, DIRCACHE *cache, PEVENTPARMBLOCK block,
                                  VIRTUALFILE *file, uint32_t status, LPCSTR name, BOOL named, BOOL nameCheck);
BOOK_API BOOL PromptForInitialStartupFile(HWND window, DIRCACHE *cache, const VIRTUALFILE *file);
BOOK_API int32_t ShowConvChoiceDialogBox(HWND window, LPCSTR name);
BOOK_API BOOL Migration_InstallHandlers(HWND window);
BOOK_API BOOL Migration_UninstallHandlers(HWND window);
BOOK_API int32_t CALLBACK Migration_OnInitialize(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Migration_OnShutdown(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Migration_OnMigrateFile(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Upgrades the older-line book the caller's file names, in its place (the
// original is kept aside until the new book stands there); 1 done, 0 not
// (the cause pending; both books as they were).
BOOK_API BOOL Book_UpgradePyrrowToVulcora(HWND window, SESSION *session, DIRCACHE *cache, VIRTUALFILE *file,
                                          uintptr_t argument);
BOOK_API int32_t CALLBACK Vulcora_UpgradeCallback(HWND progress, uint32_t request, int32_t value, int32_t count,
                                                  void *pointer);
// The import of a book into the groupware database, and its callback.
BOOK_API BOOL Book_UpgradeALToQKF(HWND window, LPCSTR source, LPCSTR target, uint32_t *flags, LPSTR message);
BOOK_API int32_t CALLBACK ALToQKF_UpgradeCallback(HWND window, uint32_t request, int32_t value, uint32_t flags,
                                                  void *pointer1, void *pointer2, void *pointer3);
// The import's result flags.
#define BOOK_IMPORT_NO_CONVERTER 0x1u
#define BOOK_IMPORT_NOTHING 0x10u
#define BOOK_IMPORT_REPORTED 0x80u
#define BOOK_IMPORT_MESSAGE 0x400000u
