// The book instance of a book window and the book's drawing and settings
// services that every part of the book (and the section libraries) use:
// numbered stock drawing objects cached per book window, the font factory,
// the colour table, text and layout metrics, settings that announce their
// writes, the module directory, the search for the book window, the
// user's cursor set and resource strings.
//
// The book instance belongs to window word 4 of the book window (and of any
// window that acts for it). Window words hold 32 bits, so the word holds a
// handle: 1 + the instance's slot in the module's instance table
// (BookAttachInstance); the book window class has 8 extra bytes.
#pragma once

#include <cstdint>

#include "alm32b/pump.h"
#include "platform/gdi/text.h"

#define BOOK_API KST_API

#define BOOK_WINDOW_INSTANCE_OFFSET 4
#define BOOK_WINDOW_EXTRA_BYTES 8

#define BOOK_STOCK_OBJECTS 229
#define BOOK_FONT_FIRST 48
#define BOOK_FONT_LAST 77
#define BOOK_FONT_COUNT (BOOK_FONT_LAST - BOOK_FONT_FIRST + 1)
#define BOOK_COLORS 20
#define BOOK_FACE_SIZE 32

// Layout metrics of the book (BookGetSystemMetrics), by index.
#define BOOK_METRIC_SCROLLWIDTH 2
#define BOOK_METRIC_SCROLLHEIGHT 3
#define BOOK_METRIC_SPINE 5
#define BOOK_METRIC_SPINEINSET 6
#define BOOK_METRIC_PAGEINSET 7
#define BOOK_METRIC_HALFSCROLL 8
#define BOOK_METRIC_TABINSET 9
#define BOOK_METRIC_HEADERGAP 11
#define BOOK_METRIC_RINGGAP 12
#define BOOK_METRIC_CLIENTGAP 13
#define BOOK_METRIC_RINGHEIGHT 15
#define BOOK_METRIC_HOLEWIDTH 16
#define BOOK_METRIC_HOLEHEIGHT 17
#define BOOK_METRIC_RINGWIDTH 19

// Stock objects the book's parts draw with (BookGetStockObject), by index.
// Brushes.
#define BOOK_STOCK_WHITEBRUSH 0
#define BOOK_STOCK_LIGHTGRAYBRUSH 1
#define BOOK_STOCK_GRAYBRUSH 2
#define BOOK_STOCK_BLACKBRUSH 4
#define BOOK_STOCK_NULLBRUSH 5
#define BOOK_STOCK_STRIPBRUSH 20
#define BOOK_STOCK_WINDOWBRUSH 21
#define BOOK_STOCK_COVERBRUSH 24
// Fonts (BOOK_FONT_FIRST to BOOK_FONT_LAST).
#define BOOK_STOCK_FONT_TEXT 48
#define BOOK_STOCK_FONT_BOLD 49
#define BOOK_STOCK_FONT_CLOCK 51
#define BOOK_STOCK_FONT_DAY 53
#define BOOK_STOCK_FONT_TAB 54
#define BOOK_STOCK_FONT_HEADER 56
#define BOOK_STOCK_FONT_FOOTER 57
#define BOOK_STOCK_FONT_WIDETAB 58
#define BOOK_STOCK_FONT_MONTH 63
#define BOOK_STOCK_FONT_DESIGNATOR 64
// Bitmaps.
#define BOOK_STOCK_BITMAP_LEFTDOGEAR 79
#define BOOK_STOCK_BITMAP_RIGHTDOGEAR 80
#define BOOK_STOCK_BITMAP_BIN 82
#define BOOK_STOCK_BITMAP_POINTER 83
#define BOOK_STOCK_BITMAP_TODAY 87
#define BOOK_STOCK_BITMAP_CORNERS 88
#define BOOK_STOCK_BITMAP_CLIPBOARD 89
#define BOOK_STOCK_BITMAP_NEWENTRY 90
#define BOOK_STOCK_BITMAP_FILE 91
#define BOOK_STOCK_BITMAP_MAIL 92
#define BOOK_STOCK_BITMAP_DIAL 93
#define BOOK_STOCK_BITMAP_PRINT 94
#define BOOK_STOCK_BITMAP_TABCORNER 95
#define BOOK_STOCK_BITMAP_TABCORNERMASK 96
#define BOOK_STOCK_BITMAP_CLIP 172
#define BOOK_STOCK_BITMAP_HOLE 173
#define BOOK_STOCK_BITMAP_RING 174
// Masks of bitmaps.
#define BOOK_STOCK_MASK_BIN 189
#define BOOK_STOCK_MASK_RING 191
#define BOOK_STOCK_MASK_HOLE 192
#define BOOK_STOCK_MASK_LEFTDOGEAR 193
#define BOOK_STOCK_MASK_RIGHTDOGEAR 194
#define BOOK_STOCK_MASK_CORNERS 195
#define BOOK_STOCK_MASK_CLIP 196
// Regions.
#define BOOK_STOCK_REGION_PAGE 219
#define BOOK_STOCK_REGION_RING 220
#define BOOK_STOCK_REGION_HOLE 221
#define BOOK_STOCK_REGION_PAGE3 222

// BookCreateFont style bits.
#define BOOK_FONT_BOLD 0x1u
#define BOOK_FONT_ITALIC 0x2u
#define BOOK_FONT_UNDERLINE 0x4u
#define BOOK_FONT_STRIKEOUT 0x8u

struct _tagSECTIONINST;
struct _tagSECTIONTYPE;
struct _tagSESSION;
struct _tagMEMFILE;
struct _tagMEMTABLE;

// The system tables of the open book (include/alm32b/tables.h): null while
// no book is open.
struct _tagMEMREC;
struct _tagREPEATSTORE;
typedef struct _tagBOOKTABLES {
    struct _tagMEMTABLE *book;       // "__BOOK"
    struct _tagMEMREC *bookSettings; // its settings record, held unlocked while open
    struct _tagMEMTABLE *userSetup;  // "__USERSETUP"
    struct _tagMEMTABLE *categories; // "__CATEGORIES"
    struct _tagMEMTABLE *costCodes;  // "__COSTCODE"
    struct _tagMEMTABLE *customers;  // "__COSTCOST"
    struct _tagMEMTABLE *filters;    // "__FILTER"
    struct _tagMEMTABLE *showThru;   // "__SHOWTHRU"
    struct _tagREPEATSTORE *repeats; // the repeat store
} BOOKTABLES;

// The user's settings, loaded when a book opens: the book's own from
// "__USERSETUP", the user's from the profile (the "UserSetup" key) and the
// six folders (the "Paths" key).
#define BOOK_USER_FOLDERS 6
#define BOOK_FOLDER_SIZE 260
typedef struct _tagUSERSETTINGS {
    uint8_t openToType;     // start page: 0 Today's page, 1 the page last open, 2 a chosen section
    uint8_t openTo[8];      // the chosen section's id
    uint8_t lastSection[8]; // the section last shown on the right page
    int32_t lastRightPage;  // and its page
    int32_t saveMinutes;    // "SaveMinutes" (a stored 0 reads as 15)
    int32_t confirmSave;    // "ConfirmSave"
    int32_t createBackup;   // "CreateBackup"
    int32_t saveMode;       // "SaveRadioButtons": 0 each change at once, 1 every saveMinutes, 2 on request
    int32_t missedAlarms;   // "MissedAlarms"
    char openFile[BOOK_FOLDER_SIZE];
    char alarmTune[BOOK_FOLDER_SIZE]; // "Favourite Alarm Tune"
    int32_t cursorState;              // "Cursor State"
    int32_t clockTodaysDate;          // "ClockTodaysDate"
    int32_t animatedPageTurn;         // "AnimatedPageTurn"
    int32_t speedGoto;                // "Speed Goto"
    int32_t muteSounds;               // "Mute Almerind Sounds"
    char folders[BOOK_USER_FOLDERS][BOOK_FOLDER_SIZE];
    PPUMPHANDLER saveTimer; // the automatic-save handler while registered
} USERSETTINGS;

// The book instance of a book window: made at the window's creation, freed
// at its destruction. Fields keep the order the section libraries know;
// groups that later parts of the book fill are reserved where they stand.
typedef struct _tagBOOKINST {
    HGDIOBJ stockObjects[BOOK_STOCK_OBJECTS]; // 0: not created
    TEXTMETRICA textMetrics[BOOK_FONT_COUNT]; // one per stock font; tmHeight 0: empty
    HDC compatibleDC;                         // made on first use
    HWND hwndNextViewer;                      // next window of the clipboard-viewer chain
    int32_t fLayerAttached;                   // the portability layer's services are attached
    struct _tagMEMFILE *hFile;                // the open book; null when none
    struct _tagMEMTABLE *hSectionsTable;
    struct {
        uint32_t kind;
        HGLOBAL data;
        uint32_t size;
    } vfOpen, vfRequested; // laid out as the record store's VIRTUALFILE
    int32_t fUntitled;
    HANDLE hServiceThread;
    struct _tagSESSION *pSession;
    struct _tagSECTIONTYPE *pSectionTypes; // registration order
    struct _tagSECTIONINST *pFirstSection;
    struct _tagSECTIONINST *pLeftSection;
    int32_t nLeftPage;
    struct _tagSECTIONINST *pRightSection;
    int32_t nRightPage;
    struct _tagSECTIONINST *frontCover;
    struct _tagSECTIONINST *backCover;
    void *pLeftPageObject, *pLeftClient, *pRightPageObject, *pRightClient;
    int32_t hPool; // the nominal pool: -1
    COLORREF colors[BOOK_COLORS];
    int32_t fMinuteTimer;    // the clock runs on the minute timer
    int32_t fontSizeSetting; // 0 small, 1 medium, 2 large
    int32_t scaleFonts;      // non-zero: text fonts grow with the window
    int32_t fObjectMenu;
    HMENU hObjectMenu;
    int32_t fTextMenu;
    HMENU hTextMenu;
    int32_t fSpeedSearchTimer; // timer 88 runs
    char *pszSpeedSearch;      // the characters typed for the speed search (256 bytes), or null
    int32_t fMenuBar;          // the book's own menu bar and tool strip are in use
    int32_t nFoldState;        // 0 both pages, 1 left alone, 2 right alone
    int32_t fAddInMode;
    uintptr_t hSessionOpen; // the session's handle opened at start
    int32_t fLoggedOn;
    int32_t nFindScope;    // the find dialog's scope button, 2000 or 2001
    int32_t undoFlags[3];  // one per undo list, and undoing added links
    int32_t nRefreshTicks; // one-second ticks since the last refresh
    int32_t nRefreshDue;
    int32_t fStarted;  // the deferred initialisation is complete
    HACCEL hEditAccel; // used instead of the main table while set
    int32_t fLocked;
    BOOKTABLES tables;
    USERSETTINGS user;
    int32_t fIgnoreTableChanges; // the record store's change callbacks return at once
    // The page view: layout, pages and tool strip.
    int32_t fRebuildPending; // a window rebuild was posted; cleared by a completed layout pass
    int32_t fCleanScreen;    // clean-screen mode: the clean-screen button is shown
    int32_t fFolding;        // a fold command runs; cleared at the end of a layout pass
    int32_t fCanFoldLeft;    // the open left page's section offers the fold commands
    int32_t fCanFoldRight;
    int32_t fMailWaiting; // new mail waits: the get-mail button runs its film
    HBITMAP hTabMaster;   // divider-tab master and mask bitmaps, made on the first tab paint
    HBITMAP hTabMask;
    int32_t nTabMasterHeight;
    int32_t nTabCornerHeight;
    POBJECTTREE pBinder;
    POBJECTTREE pLeftHeader, pRightHeader;
    POBJECTTREE pLeftFooter, pRightFooter;
    POBJECTTREE pLeftDogEar, pRightDogEar;
    POBJECTTREE pLeftCutouts, pRightCutouts;
    POBJECTTREE pNewThing; // the new-entry button of the tool strip
    // Page turning: the back-track list (alm32b/turn.h), newest first.
    struct _tagBACKTRAK *pBackTrak;
    int32_t nBackTrak;
    // Editing on the page: the field being edited (between a press and its
    // release, the field about to be), the registration of its purge
    // handler, the window of the active edit control (the clipboard
    // commands act on it) and the plain edit control while one exists.
    POBJECTTREE pEditObject;
    PPUMPOBJHANDLER pEditPurge;
    HWND hwndFocusEdit;
    HWND hwndPlainEdit;
    int32_t fRichEditorMade;
    class CTsyRichEdit *pRichEditor; // the shared rich editor of plain fields in rich mode
    int32_t fActivateForwarder;      // the edit control's WM_ACTIVATEAPP forwarder is registered
    // Clicks on the book and the clean screen.
    int32_t fFoldByClick;       // the last fold came from a fold widget
    int32_t fToolbarVisible;    // the icon toolbar is shown
    int32_t fToolbarWasVisible; // it was shown when the clean screen began
    // The icon toolbar (glyphbar.h): its library, the manager window, the bar
    // the manager last named, the icon size (2 small, 3 large), the bar
    // place (1-5) and the last docked one, the start's state, the icons folder.
    HMODULE hGlyphLibrary;
    HWND hwndGlyphManager;
    int32_t nGlyphBar;
    uint8_t glyphSize, glyphPlace, glyphLastDocked;
    int32_t fGlyphReady, fGlyphInitialising;
    char szGlyphFolder[MAX_PATH];
    int32_t fNormalFrame; // the window keeps its normal frame
    RECT rcSavedWindow;   // the window's rectangle before the clean screen
    // The menus that follow the open sections: the entries this book put at
    // the top of the View menu.
    int32_t nViewMenuItems;
    HWND hwndLastEdit;      // the edit control inside the book that last had the focus
    uintptr_t hMailSession; // the team-mail session (0 none)
} BOOKINST, *PBOOKINST;

// Puts the instance's handle into window word 4 (a window acting for the
// book window gets the book window's handle the same way); false when the
// window has no room for it.
BOOK_API BOOL BookAttachInstance(HWND window, PBOOKINST inst);
// Frees the instance's slot and clears the window word.
BOOK_API void BookDetachInstance(HWND window);
// The instance whose handle window word 4 holds, or null.
BOOK_API PBOOKINST BookGetInstance(HWND window);
// The face of the book's text fonts (process-wide).
BOOK_API void BookSetBookFont(LPCSTR face);
BOOK_API LPCSTR BookGetBookFont(void);

BOOK_API HGDIOBJ BookGetStockObject(HWND window, uint32_t index);
BOOK_API int32_t BookPurgeStockObject(HWND window, uint32_t index);
BOOK_API void BookFlushStockObjects(HWND window, BOOL all);
BOOK_API void BookFlushStockFonts(HWND window);
// Fonts are made on the UI thread only (the font description being built is
// process-wide): from any other thread the answer is null with error 86.
BOOK_API HFONT BookCreateFont(HDC dc, LPCSTR face, int32_t size, uint32_t style, BOOL rotated);
BOOK_API COLORREF BookGetColor(HWND window, uint32_t index);
BOOK_API BOOL BookFillColor(HWND window);
BOOK_API const TEXTMETRICA *BookGetTextMetrics(HWND window, uint32_t index);
BOOK_API int32_t BookGetSystemMetrics(uint32_t index);
BOOK_API HDC BookGetCompatibleDC(HWND window);
BOOK_API int32_t BookGetProfileString(LPCSTR key, LPCSTR value, LPCSTR defaultText, LPSTR buffer, uint32_t size,
                                      uint32_t where);
BOOK_API int32_t BookGetProfileInt(LPCSTR key, LPCSTR value, int32_t defaultValue, uint32_t where);
BOOK_API int32_t BookWriteProfileString(HWND window, LPCSTR key, LPCSTR value, LPCSTR text, uint32_t where);
BOOK_API int32_t BookWriteProfileInt(HWND window, LPCSTR key, LPCSTR value, int32_t number, uint32_t where);
BOOK_API uint32_t BookGetDirectory(LPSTR buffer, uint32_t size);
BOOK_API uint32_t BookGetSystemDirectory(LPSTR buffer, uint32_t size);
BOOK_API HWND BookGetBookWindow(HWND window);

// Loads cursor id of the user's cursor set from a module: resource
// id + 1000 x the setting "Cursor State" (user set-up, default 1), as a
// 16-bit id. Null when the module cannot give it.
BOOK_API HCURSOR AlmeronLoadCursor(HINSTANCE module, uint32_t id);

// Plays sound event index of the book's sound-event table (0 "Almerind Turn
// To Front Cover" ... 18 "Almerind Drop Down Link Menu"): the event's wave
// file from the user's sound scheme opens on the alias "wav1" and plays with
// its completion notice sent to window. Nothing plays when the sounds are
// muted (unless force is set) or the alias is still held. Each request that
// passes the mute switch is also kept in a journal (the last 64) that
// BookTakeSounds empties. 0 when the multimedia commands are missing, else 1.
BOOK_API BOOL Bookmgr_PlaySound(HWND window, uint32_t index, BOOL force);
// Closes the alias "wav1", stopping what plays. Answers 1.
BOOK_API BOOL Bookmgr_StopSound(HWND window);
// Moves up to max journal entries, oldest first, into out; their count.
BOOK_API uint32_t BookTakeSounds(uint32_t *out, uint32_t max);
// The procedure of the sound-scheme dialog "OS2SOUND" (run with the user
// set-up dialog as its owner): each labelled event's wave file chosen,
// tried (Test, Stop) and stored (Apply, OK).
BOOK_API INT_PTR CALLBACK OS2Sound_MessageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The hook of the user set-up's folder browser: OK takes the folder shown
// into the browse buffer and ends the browser.
BOOK_API UINT_PTR CALLBACK OS2FolderHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A resource string as an exact-size heap copy the caller frees with
// BookFreeString; null with error 0x29 when the module lacks it.
BOOK_API LPSTR BookLoadString(HINSTANCE module, UINT id);
BOOK_API void BookFreeString(LPSTR text);

// The book's spin field (class BOOK_SPIN_CLASS): a number edit box that
// message BOOK_SPIN_SETRANGE (lParam a BOOKSPINRANGE *) gives a range, a
// value (clamped into the range) and a step; answers 1, 0 for no record or
// a range whose minimum lies above its maximum. The up and down keys step
// the value within the range; a text outside the range (or no number) is
// put back into it when the field is left. It notifies its parent like an
// edit box. BookRegisterSpinField registers the class once (FALSE when it
// cannot).
#define BOOK_SPIN_CLASS "AlmSpinField"
#define BOOK_SPIN_SETRANGE 1025
typedef struct _tagBOOKSPINRANGE {
    int32_t minimum, maximum, value, step;
} BOOKSPINRANGE;
BOOK_API BOOL BookRegisterSpinField(void);

// The colour control (class BOOK_COLOR_CLASS): a swatch button. Message
// BOOK_COLOR_SET (lParam the RGB value) sets its colour, BOOK_COLOR_GET
// answers it; a click runs ShowChooseColorDialog and, when a colour was
// chosen, sends the parent WM_COMMAND with the control's id.
// BookRegisterColorControl registers the class once (FALSE when it cannot).
#define BOOK_COLOR_CLASS "AlmColorControl"
#define BOOK_COLOR_SET 1025
#define BOOK_COLOR_GET 1026
BOOK_API BOOL BookRegisterColorControl(void);
// What the colour dialog is asked: its owner, two words of the caller's,
// and the colour to start with, which receives the one chosen.
typedef struct _tagBOOKCOLORREQUEST {
    HWND owner;
    uintptr_t word2, word3;
    COLORREF color;
} BOOKCOLORREQUEST, *PBOOKCOLORREQUEST;
// The platform's colour dialog (the 16 custom colours kept for the
// process): 1 chosen (into request->color), 2 cancelled, 0 failed (code 53
// with the dialog's extended error).
BOOK_API int32_t ShowChooseColorDialog(PBOOKCOLORREQUEST request);
