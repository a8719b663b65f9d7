// The page view of the book window: the layout of the desk, tool strip,
// binder, rings and the two open pages as objects of the engine's tree, the
// page-open protocol that asks the sections on the pages for headers,
// footers and their content, the fold states, and the paint procedures of
// every piece of the book.
//
// Object ids of the book window's tree are listed below; the layout keeps
// an object's identity across passes and only gives it a new rectangle.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/commands.h"
#include "alm32b/entries.h"
#include "alm32b/section.h"

// ---- Object classes -------------------------------------------------------------------
// (the engine's stock classes are in foundation.h, the containers' in
// container.h, the cut-outs' in cutout.h, the cover details' in covers.h)

#define BOOK_CLASS_STRIP 1u
#define BOOK_CLASS_DESK 2u
#define BOOK_CLASS_TOOLS 3u
#define BOOK_CLASS_CLIPGROUP 4u
#define BOOK_CLASS_LAUNCH 5u
#define BOOK_CLASS_CLOCK 6u
#define BOOK_CLASS_TODAY 7u
#define BOOK_CLASS_BIN 8u
#define BOOK_CLASS_BOOK 10u // the binder, the pages and their parts, the section area
#define BOOK_CLASS_TAB 11u  // a divider tab

// ---- Object ids ---------------------------------------------------------------------

#define BOOK_OBJ_DESK 0x80000200u
#define BOOK_OBJ_TOOLSTRIP 0x80000100u
#define BOOK_OBJ_BINDER 0x800002c0u
#define BOOK_OBJ_SPINE 0x800002c1u
#define BOOK_OBJ_CLIPTOP 0x800002c2u
#define BOOK_OBJ_CLIPMIDDLE 0x800002c3u
#define BOOK_OBJ_CLIPBOTTOM 0x800002c4u
#define BOOK_OBJ_RINGS 0x80000300u
#define BOOK_OBJ_RING0 0x80000301u // + slot 0..6, not 3
#define BOOK_OBJ_HOLE0 0x80000340u // + slot, once on each page
#define BOOK_OBJ_CLEANSCREEN BOOK_CMD_CLEANSCREEN
#define BOOK_OBJ_LEFTTABS 0x80000230u
#define BOOK_OBJ_RIGHTTABS 0x80000280u
#define BOOK_OBJ_LEFTPAGE 0x80000210u
#define BOOK_OBJ_RIGHTPAGE 0x80000220u
#define BOOK_OBJ_LEFTHEADER 0x80000226u
#define BOOK_OBJ_RIGHTHEADER 0x80000228u
#define BOOK_OBJ_LEFTFOOTER 0x80000229u
#define BOOK_OBJ_RIGHTFOOTER 0x8000022au
#define BOOK_OBJ_LEFTDOGEAR 0x80000211u
#define BOOK_OBJ_RIGHTDOGEAR 0x80000221u
#define BOOK_OBJ_LEFTCUTOUTS 0x80000224u
#define BOOK_OBJ_RIGHTCUTOUTS 0x80000225u
// The client containers are BOOK_OBJ_LEFTCLIENT and BOOK_OBJ_RIGHTCLIENT (section.h).

// Tool strip.
#define BOOK_OBJ_TOOLS 0x80000110u
#define BOOK_OBJ_POINTERTOOL 15500u
#define BOOK_OBJ_MAGNETTOOL 15501u
#define BOOK_OBJ_ANCHORTOOL 15502u
#define BOOK_OBJ_AXETOOL 15503u
#define BOOK_OBJ_CLIPGROUP 0x80000120u
#define BOOK_OBJ_CLIPBOARDTOOL 0x80000121u
#define BOOK_OBJ_NEWENTRY BOOK_CMD_NEWENTRY
#define BOOK_OBJ_LAUNCH 0x80000130u
#define BOOK_OBJ_FILEBUTTON 1020u
#define BOOK_OBJ_MAILBUTTON 1017u
#define BOOK_OBJ_DIALBUTTON 6001u
#define BOOK_OBJ_PRINTBUTTON BOOK_CMD_FILEPRINT
#define BOOK_OBJ_CLOCK 0x80000140u
#define BOOK_OBJ_TODAY 0x80000150u
#define BOOK_OBJ_BIN 0x80000170u
#define BOOK_OBJ_SECTIONAREA 0x80000160u

// Book_GetClientRect flags.
#define BOOK_CLIENT_RIGHT 0x1u
#define BOOK_CLIENT_HEADER 0x4u
#define BOOK_CLIENT_FOOTER 0x8u
#define BOOK_CLIENT_CUTOUTS 0x10u

// Object words the page view keeps in an object's data: a page's colour, the
// binder's cached cover and the bin's picture (owner word 18); a divider
// tab's and the new-entry button's section (owner word 17).
inline COLORREF BookPageColor(const OBJECTDATA *d) { return static_cast<COLORREF>(d->owner18); }
inline void BookSetPageColor(OBJECTDATA *d, COLORREF c) { d->owner18 = c; }
// The clipboard tool: the help text of what it shows (0: none yet) and the
// module whose string it is.
inline uint32_t BookClipboardHelp(const OBJECTDATA *d) { return static_cast<uint32_t>(d->owner18 & 0xFFFFFFFFu); }
inline HMODULE BookClipboardHelpModule(const OBJECTDATA *d) {
    return HMODULE::FromValue(static_cast<uint32_t>(static_cast<uint64_t>(d->owner18) >> 32));
}
inline void BookSetClipboardHelp(OBJECTDATA *d, HMODULE module, uint32_t text) {
    d->owner18 = static_cast<uintptr_t>((static_cast<uint64_t>(module.Value()) << 32) | text);
}
inline HGDIOBJ BookPaintData(const OBJECTDATA *d) { return HGDIOBJ::FromValue(static_cast<uint32_t>(d->owner18)); }
inline void BookSetPaintData(OBJECTDATA *d, HGDIOBJ object) { d->owner18 = object.Value(); }
inline PSECTIONINST BookObjectSection(const OBJECTDATA *d) { return reinterpret_cast<PSECTIONINST>(d->owner17); }

// ---- Layout (event 13725 and the exported services) ----------------------------------

BOOK_API int32_t CALLBACK _PumpEvent_Book_OnSize(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API void Book_LayoutWindow(HWND window, int32_t sizeType, int32_t width, int32_t height);
BOOK_API BOOL Book_GetClientRect(HWND window, PSECTIONINST section, RECT *rect, uint32_t flags);
BOOK_API BOOL Book_FoldPage(HWND window, int32_t state);
BOOK_API int32_t CALLBACK Binder_OnObjectDestroy(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// A click on the binder's cover: left of the spine the front cover, right of
// it the back cover.
BOOK_API int32_t CALLBACK Binder_OnClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnClearPurge(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);

// ---- Pages and the page-open protocol -------------------------------------------------

BOOK_API BOOL Book_AddNormalLeftPage(HWND window, POBJECTTREE desk, POBJECTTREE binder, int32_t ringsLeft);
BOOK_API BOOL Book_AddNormalRightPage(HWND window, POBJECTTREE desk, POBJECTTREE binder, int32_t ringsRight);
BOOK_API BOOL Book_RequestLeftPageOpen(HWND window, BOOL resize);
BOOK_API BOOL Book_RequestRightPageOpen(HWND window, BOOL resize);
BOOK_API int32_t CALLBACK Book_OnFoldPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t Book_GetTabWidth(HWND window);
BOOK_API BOOL Tab_CreateMasterBitmaps(HWND window);

// The book's own answers when no section takes a page (registered by the
// deferred initialisation): the page is hidden until its close event. The
// dog-ears turn the page.
BOOK_API int32_t CALLBACK Book_OnOpenLeftPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnOpenRightPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnCloseLeftPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnCloseRightPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK LeftPage_DogEar_OnQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK RightPage_DogEar_OnQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK LeftPage_DogEar_OnClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK RightPage_DogEar_OnClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// Registers the page view's window handlers: the size event, the
// open-page answers and the divider tabs' class handlers (purge, hand cursor,
// hit test, click). 1 when all are registered.
BOOK_API BOOL PageView_InstallHandlers(HWND window);
// The window rebuild: removes the whole tree and lays the window out anew.
BOOK_API BOOL Book_ReconstructWindow(HWND window);

// ---- Tool strip ---------------------------------------------------------------------------

BOOK_API BOOL Book_LayoutToolbar(HWND window, POBJECTTREE strip, RECT *rect);
BOOK_API BOOL Book_SetNewThingState(HWND window, BOOL disable);
BOOK_API int32_t CALLBACK NewThingKill(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Default_OnQueryDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Printer_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Printer_OnDropCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK SectionStuff_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// The mail and dial buttons' drops (entries; the mail button also the
// clipboard tool).
BOOK_API int32_t CALLBACK Mail_OnQueryDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Mail_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Mail_OnQueryDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Mail_OnDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Phone_OnQueryDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Phone_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Phone_OnQueryDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Phone_OnDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);

// ---- Paint procedures ---------------------------------------------------------------------

BOOK_API BOOL CALLBACK Book_ToolbarPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_ToolbarClockPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_ToolbarTodayPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_ToolbarBinPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Binder_Paint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK BinderClipTop_Paint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK BinderClipMiddle_Paint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK BinderClipBottom_Paint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Ring_Paint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Hole_Paint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API uintptr_t CALLBACK Ring_Exclude(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data, uint32_t what);
BOOK_API uintptr_t CALLBACK Hole_Exclude(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data, uint32_t what);
BOOK_API BOOL CALLBACK LeftPage_Paint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK RightPage_Paint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Page_DogEarPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_DefaultHeaderPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_DefaultFooterPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Tab_PaintLeftTab(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Tab_PaintRightTab(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Tab_OnPurgeObject(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);

// ---- Divider tabs ---------------------------------------------------------------------------

// Events 5340 and 5341 (registered per divider with its menus): the
// divider's tab in the left strip (wParam the next tab's top, lParam the
// tab's number: both advanced) and, level with it, in the right strip.
BOOK_API int32_t CALLBACK Tab_OnFillLeftTabContainer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Tab_OnFillRightTabContainer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Destroy handlers of the tabs: clear the divider data's word.
BOOK_API int32_t CALLBACK LeftTabKill(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK RightTabKill(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// Event 5351, registered per section ahead of the others: a divider's tab
// stands on the left for the left page's section and those before it, on
// the right for the others.
BOOK_API int32_t CALLBACK Tab_OnSetTabStates(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// A click on a tab turns to its section (Shift: its last page; Ctrl: the
// page last seen there).
BOOK_API int32_t CALLBACK Tab_OnClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// Removes a divider's two tabs (before its data goes).
BOOK_API BOOL Tab_RemoveTabs(HWND window, PSECTIONINST divider);
BOOK_API BOOL CALLBACK NewThingHandlerPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);

// ---- Drops on the pages and tabs, focus across pages ---------------------------------

// Client containers: a selection dropped moves (Ctrl: copies) its entries
// into the page's section; the clipboard and new-entry tools paste and make
// an entry; OLE objects are not taken yet.
BOOK_API int32_t CALLBACK Page_OnQueryDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Page_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Page_OnQueryDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Page_OnDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Page_OnOleDragOver(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Page_OnOleObjectDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// Event 5932: the client container answers only where no entry did.
BOOK_API int32_t CALLBACK BookClientContainer_OnQueryContainer(PEVENTPARMBLOCK block, POBJECTTREE node,
                                                               POBJECTDATA data);
BOOK_API int32_t CALLBACK HeaderFooter_OnClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// The focus keys off the edge of a page turn the page and go on there.
BOOK_API int32_t CALLBACK Page_OnFindNextFocusObject(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// Divider tabs (class 11): entries and tools dropped go into the tab's
// section.
BOOK_API int32_t CALLBACK Tab_OnQueryDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Tab_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Tab_OnQueryDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Tab_OnDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Tab_OnOleDragOver(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Tab_OnOleObjectDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);

// ---- Clicks and drags on the book ------------------------------------------------------

BOOK_API int32_t CALLBACK _PumpObjEvent_Today_OnRButtonDown(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK _PumpObjEvent_Today_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK _PumpObjEvent_Clock_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Today_OnDblClk(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// Fold widgets (class 23): the state id in the parameter word (owner10),
// the picture in the second context word (owner13).
#define BOOK_FOLD_LEFT_FOLDED 0x80000198u
#define BOOK_FOLD_RIGHT_FOLDED 0x80000199u
#define BOOK_FOLD_LEFT_OPEN 0x8000019au
#define BOOK_FOLD_RIGHT_OPEN 0x8000019bu
BOOK_API int32_t CALLBACK FoldWidget_OnCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK FoldWidget_OnSize(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK FoldWidget_OnDestroy(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK FoldWidget_OnClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK FoldWidget_OnHelp(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// Entries: a double click edits the entry in its dialog; a drag shows the
// section type's cursor for what is selected.
BOOK_API int32_t CALLBACK BookContainer_OnDoubleClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK BookContainer_OnDragStart(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// A double click on empty page space makes an entry through the divider's
// Create command.
BOOK_API int32_t CALLBACK BookClientContainer_OnClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// The cursor of a drag of the selection into a section of the type (what: 1
// one entry, 2 several of one type, 3 mixed, the book's own cursors): the
// type's move or copy cursor for one or several entries; null for anything
// else.
HCURSOR Book_SelectionCursor(PSECTIONTYPE type, int32_t what, BOOL copy);
BOOK_API int32_t CALLBACK NewThing_OnDragStart(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Clipboard_OnDraggerDragStart(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Clipboard_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Bin_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Bin_OnDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// The bin's sound and film (after something went into it).
BOOK_API BOOL Book_PlayBinFilm(HWND window, POBJECTTREE bin);
// Command 3005: the clean screen on or off.
BOOK_API int32_t CALLBACK Book_OnCleanScreen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Help on objects --------------------------------------------------------------------

// lParam of event 5495.
typedef struct _tagHELPREQUEST {
    uint32_t show;   // the answering object wants a bubble
    HMODULE module;  // the module whose string table holds the text
    uint32_t string; // its id
    uint32_t length; // else the size of a text event 5496 builds
} HELPREQUEST, *PHELPREQUEST;
// Bubble help: command 9002 switches it on and off (the hover handlers
// until 5494); the handlers of the menus' bubbles (until 5374) and of the
// help context of a highlighted menu item ("WM_ALM_HELP", until 5382).
BOOK_API int32_t CALLBACK Book_OnBubbleHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnBubbleButtonDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnBubbleCancelMode(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnBubbleMouseMove(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL CALLBACK Book_OnBubbleMoveKill(HWND window, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnBubbleMoveTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnBubbleMenuSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL CALLBACK Book_OnBubbleMenuSelectKill(HWND window, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnFlushBubbleHelpMenuHandlers(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnBubbleTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnBubbleSubsequentMenuSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnMenuSelectHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnHelp(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// Pages, tabs and containers show no bubble of their own.
BOOK_API int32_t CALLBACK Page_OnHelp(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Tab_OnHelp(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnContainerHelp(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Cutout_OnHelp(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// Bubble texts (object event 5496: wParam the room less one, lParam the
// buffer): a page names its section (string 15215), an object 3050-3053
// its item of the section's list (section string 8), a container asks its
// children under the pointer, else names its section (15260 stored, 15261
// new); the result word is set when a text was written.
BOOK_API int32_t CALLBACK Page_OnGetBubbleHelpText(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnGetBubbleHelpText(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnContainerGetBubbleHelpText(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_CheckChildrenForBubbliness(HWND window, POBJECTTREE child, void *user);
// "WM_ALM_HELP" during a common dialog (static word 4 the help file, word 5
// the context) and "commdlg_help" in the file-open dialog.
BOOK_API int32_t CALLBACK Book_HelpHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnCDHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Event 5518 for one menu item (static data word 4 the item, word 5 its
// help string): the help string in the result word when wParam is the item.
BOOK_API int32_t CALLBACK Book_OnMenuHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Moving entries between sections -----------------------------------------------

// Makes request->record into a new record of the target section's table
// (request->converted, which the caller releases). 1 on success; 0 with the
// converted record null.
BOOK_API BOOL Book_ConvertRecordToTable(HWND window, PCONVERTREQUEST request);

// ---- Editing on the page -------------------------------------------------------------

// The edit control's child id, and the longest text the plain control takes
// (a longer field is edited in the entry dialog instead, message 10007).
#define ONPAGE_EDIT_ID 0x4002u
#define ONPAGE_TEXT_LIMIT 29999
// Moves the in-place edit from field (or from the entry itself when field is
// the entry) to the next field of the same entry that holds text (the
// previous one when forward is 0), wrapping round: 0 failure (nothing
// started), 1 nothing to move to, 2 the edit runs in another field now.
BOOK_API int32_t OnPage_TabToNextField(HWND window, POBJECTTREE field, BOOL forward);
// The shared rich editor of a book window (made only where rich text is
// available: not yet, so both answer 1 and make nothing).
BOOK_API BOOL OnPage_Create(HWND window);
BOOK_API BOOL OnPage_Destroy(HWND window);
// Registered by the containers on the editable text fields of an entry the
// user may change: the I-beam over a field of the focused entry, and the
// press (event 5372) that starts an edit there.
BOOK_API int32_t CALLBACK FieldString_OnQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK FieldString_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
