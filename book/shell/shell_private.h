// What the book shell's sources share and nothing outside them needs.
#pragma once

#include <vector>

#include "alm32b/pump.h"
#include "platform/base/types.h"
#include "vyiso32/vyiso32.h"

// String "Almerind could not start.", reported when a start stage fails.
constexpr UINT kStrFailedStart = 13997;
// The ordinal of an add-in library's start entry.
constexpr uint32_t kAddinEntryOrdinal = 10;

// The command line WinMain was given (the "/L" language test reads it).
LPCSTR ShellCommandLine();
void ShellSetCommandLine(LPCSTR line);

// True when the stage is the one BookSetFailStage named; it then records
// pending error 6 with the stage's name, as a failing platform call would.
bool ShellStageFails(const char *stage);

// Services other parts of the book bring answer 1 here until they exist.
BOOL ShellSlot(const char *name);

// The book window as an OLE container (btessaly.cpp).
BOOL Tessaly_Setup(unsigned long, unsigned long);
BOOL Tessaly_Shutdown();
BOOL Tessaly_InstallHandlers(HWND window);
BOOK_API BOOL Tessaly_UnInstallHandlers(HWND window);

// Pictures of owner-drawn rows: the colour of a bitmap's top-left pixel
// (read on the book's compatible device context; cyan without one), and a
// module's bitmap (with its mask at id + BOOK_MASK_OFFSET when there is one)
// drawn clear in that colour 2 units inside the row's left edge; answers
// where the row's text starts, or -1 when drawing failed.
COLORREF ShellTopLeftColour(HWND window, HBITMAP bitmap);
int32_t ShellDrawRowPicture(HWND window, HDC dc, const RECT &row, HINSTANCE module, UINT id);
// An owner-drawn row's background: the selection colour, or the brush the
// list's parent gives for it, else the entry fields' colour (the system's
// window colour). False with an error pending when no brush could be made.
bool ShellFillRow(HDC dc, HWND control, const RECT &row, bool selected);
// The row's text and background colours while it lives (the selection's
// when selected), the DC's own again after.
struct ShellRowColours {
    HDC dc;
    COLORREF text, back;
    ShellRowColours(HDC d, bool selected);
    ~ShellRowColours();
    ShellRowColours(const ShellRowColours &) = delete;
    ShellRowColours &operator=(const ShellRowColours &) = delete;
};

// Announces the clipboard formats of the records (opened and emptied by the
// caller) and registers their renderers until the clipboard changes hands;
// parameter is the text style of CF_TEXT.
bool ShellAnnounceSelection(HWND window, const std::vector<MEMREC *> &records, uint32_t type, uint32_t kind,
                            uintptr_t parameter);

// The selected entries' records from the selection's last entry to its
// first, each with a reference the caller releases (ShellReleaseRecords).
std::vector<MEMREC *> ShellSelectionFromLast(HWND window);
void ShellReleaseRecords(std::vector<MEMREC *> &records);

// The book window of the running start (null when none).
HWND ShellBookWindow();
bool ShellLoopRunning();

// Whether the start-up command (event 5353) ran since the start began.
void ShellResetStartupCommand();
void ShellNoteStartupCommand();
bool ShellStartupCommandRan();
// The loop is about to wait: once the start-up command ran and nothing is
// waiting in the queue (input, posted messages, paints, timers due), the
// idle file named by KESTRANE_IDLE_FILE gets a rising count.
void ShellNoteIdle();

// The keyboard hooks of the UI thread.
struct KeyboardHookNode;
KeyboardHookNode *ShellAddKeyboardHookNode();
void ShellFreeKeyboardHookNode(KeyboardHookNode *node);
BOOL ShellInstallKeyboardHook(KeyboardHookNode *node, HINSTANCE instance);
void ShellRemoveKeyboardHook(KeyboardHookNode *node);

// The window's handlers and callbacks.
LRESULT CALLBACK Book_KeyboardHookProc(int code, WPARAM key, LPARAM data);
int32_t CALLBACK Book_OnFatalError(HWND window, PLERRORRECORD *record);
int32_t CALLBACK Book_OnError(HWND window, PLERRORRECORD *record);
// Fills the client area with the desktop's work-space colour until the
// book's layout paints it.
BOOL CALLBACK Book_MainWndPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);

// The registered messages of the OLE container dialogs (entry, exit, help).
UINT ShellOleDialogEntry();
UINT ShellOleDialogExit();
UINT ShellOleHelp();

// Handlers of the clock, refresh and help (bclock.cpp).
int32_t CALLBACK Book_OnWinIniChange(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_MinuteSync(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_ClockRepaint(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_RefreshTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_PerformRefresh(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_CheckForConflicts(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnHelpMessage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnHelpTopics(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnOpenTessalyDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnCloseTessalyDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Help asked for by an OLE container dialog (wParam the context, lParam the
// help file): shown through the help runtime; 0 without a help file.
int32_t CALLBACK Book_OnTessalyHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnSplashClear(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOL CALLBACK Bubble_FreeLibrary(HWND window, PSTATICEVENTDATA data);

// Bubble help (bbubble.cpp): the library loaded and the menu handlers
// registered at the deferred initialisation, switched on when the setting
// "BubbleHelp" says so (error 38 when the library is missing); let go when
// the book window is destroyed.
BOOL Book_BubbleInit(HWND window);
BOOL Book_BubbleUninit(HWND window);

// The go-to dialog (bgoto.cpp): command 2015 while a book is open, and its
// dialogs closed with the book.
BOOL Goto_OnFileOpen(HWND window);

// The About box, Today and dropped files (btools.cpp).
int32_t CALLBACK Book_OnHelpAbout(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnToolsToday(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnWM_DROPFILES(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// The Help menu's web pages (bweb.cpp): commands 9005, 9006, 9007, 9009, 9010.
int32_t CALLBACK Book_OnHelpInternetHome(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnHelpInternetSupport(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnHelpInternetFTPSite(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnHelpAlmanacPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Book_OnHelpInternetAlmPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Whether a link target may go to the desktop opener: a target with a
// scheme other than http, https, ftp or mailto ("steam:", "file:") asks the
// user first, as an internet address does; a file name (no scheme) is
// allowed as it stands (bweb.cpp).
bool ShellTargetAllowed(HWND owner, LPCSTR target);

// The help runtime's WinHelpX, bound by name ("ZVHLPO11.DLL"); 0 when it is
// missing. Released by BookInstanceStop.
int32_t ShellWinHelp(HWND window, const char *file, uint32_t command, uint32_t data);
void ShellReleaseHelp();
