// The book as a program: the exported WinMain that the launcher calls, the
// book instance's start and stop, the book window's procedure and message
// loop, the deferred initialisation and the start-up settings.
//
// Every set-up sequence counts its finished stages and, when a stage fails,
// undoes exactly those in reverse. BookSetFailStage names a stage that is to
// fail (tests use it to walk every unwinding path).
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "platform/user/messages.h"

// Private messages of the book window.
#define BOOK_MSG_PING 1550
#define BOOK_MSG_DROPFILES 1552
// lParam of the WM_DROPFILES event raised for BOOK_MSG_DROPFILES: its wParam
// is then a file name as text, not a drop handle.
#define BOOK_DROP_TEXT 1552
#define BOOK_MSG_PRINT 1553
#define BOOK_MSG_RESTORE 1554

// Timers of the book window: the speed search, the clock (a second timer
// until the first full minute, then a minute timer), the refresh, the mail
// check.
#define BOOK_TIMER_SPEEDSEARCH 88
#define BOOK_TIMER_MINUTE 25739
#define BOOK_TIMER_SECOND 25740
#define BOOK_TIMER_REFRESH 25741
#define BOOK_TIMER_MAIL 25742

// Window class of the book window.
#define BOOK_CLASS_STYLE 0x2b
#define BOOK_WINDOW_FLAGS 0x3171u // the engine's creation flags

// The load and unload entries: _DLL_InitTerm (flag 0 load, 1 unload) holds
// the language runtime module "ZVPLR30" while the library is loaded and calls
// DllMain, which always answers 1.
BOOK_API uint32_t _DLL_InitTerm(HMODULE module, uint32_t flag);
BOOK_API BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

BOOK_API int32_t WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int32_t show);
BOOK_API int32_t BookInstanceStart(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int32_t show);
BOOK_API int32_t BookInstanceStop(HINSTANCE instance);
BOOK_API BOOL BookMgrInit(void);
BOOK_API int32_t BookMgrUninit(void);
BOOK_API BOOL OSTest2CharacterLanguageString(LPSTR buffer);
// Binds the ODBC driver manager and installer into `g` (globals.h) unless
// they are bound: both libraries loaded by name, every entry fetched by
// name, under the system error mode 0x8001. A missing library is reported
// (error 38 with its name) when report is set; a missing entry frees both
// libraries without a report. The book manager binds them at its start
// without reports: a book without them starts all the same, without import
// and export. 1 bound, 0 not.
BOOK_API BOOL BookBindODBC(BOOL report);
BOOK_API int32_t SetAdministratorFlag(int32_t flag);
BOOK_API int32_t IsAdministratorMigration(void);

BOOK_API LRESULT CALLBACK BookWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOK_API LRESULT BookHandleMessage(HWND window, MSG *message);
BOOK_API BOOL BookAddModelessDialog(HWND dialog, uint32_t value, uintptr_t object);
BOOK_API BOOL BookRemoveModelessDialog(HWND dialog);
BOOK_API BOOL BookModelessDialogCheck(void);
BOOK_API BOOL Book_FindEditingRecord(HWND window, uintptr_t object);

BOOK_API int32_t CALLBACK Book_OnDeferredInit(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The book window's team-mail session. SendMailStart opens it (the last step
// of the deferred initialisation, and again after each import or export):
// 0 on failure, else 1, also when the book goes on without team mail.
// SendMailStop closes it (when the window goes, and before each import or
// export) and ends the mail commands and checks; 1, also without a session.
BOOK_API BOOL SendMailStart(HWND window);
BOOK_API BOOL SendMailStop(HWND window);
// The credits show (event 5391): wParam 1 tilts the names' page by 70
// degrees (else 330), 2 leaves out the discs. It runs in place of the desk
// until the list has run out or Escape is pressed (held down when it
// starts: after the first frame); 0 with the error pending (6: no font
// of at least 6 points fits the desk's width) when it cannot run, also
// without a desk. Gang_Paint shows the composed frame.
BOOK_API int32_t CALLBACK Gang_Start(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL CALLBACK Gang_Paint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnFileExit(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Startup_CommandHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL Startup_GetSettings(uint32_t *style, int32_t *maximised, int32_t *x, int32_t *y, int32_t *width,
                                  int32_t *height);
BOOK_API BOOL Startup_SaveSettings(HWND window);

// Names the stage that is to fail next ("" or null: none). Stage names are
// listed in book/shell/README.md.
BOOK_API void BookSetFailStage(LPCSTR stage);

// The web browser's command from the classes root ("http\shell\open\command",
// its default value cut before its first '%') into buffer (at least 250
// bytes); 0 with pending error 0x18 when the key is missing. Read only: the
// book never runs it (Book_OnCallInternet opens addresses through the
// desktop opener).
BOOK_API BOOL Book_GetHttpPath(LPSTR buffer);
// Opens an address with the desktop opener, as one argument. http, https,
// ftp and mailto addresses open at once; any other asks the user first. 1.
BOOK_API int32_t Book_OnCallInternet(LPCSTR address);
