// The book's print engine: its start on the book window and its events, the
// report layout files and paper files, the drawing tools every printed page
// is drawn with, the page elements (headers, footers, margins) with their
// cache, and the static frames (filled rectangles, borders, month
// calendars, note lines). The section-type libraries draw their entries
// with the same tools, by name or by ordinal (PRINT_ORDINALS below).
//
// Units: paper lengths in tenths of a millimetre; drawing in device pixels
// of the printer, a line being one hundredth of an inch (the dispatcher's
// cxThinLine and cyThinLine).
//
// Results: 1 success, 0 failure (a pending error of the portability layer
// says why) unless a function says otherwise; engine handlers answer 0
// (stop), 1 (go on) or 2 (end of the chain).
//
// Records hold pointers and handles at their native width and are never
// stored as bytes: the layout and paper files are read and written field by
// field (book/print/report*.cpp, book/print/paper*.cpp).
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/commands.h"
#include "alm32b/container.h"
#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/thread.h"
#include "vyiso32/vyiso32.h"

// ---- Numbers -------------------------------------------------------------------

// Layout file format words: the current one (every write) and the older one
// whose frame positions are whole percent.
#define REPORT_MAGIC 0x1B902809u
#define REPORT_MAGIC_OLD 0x1B902808u
#define REPORT_HEADER_SIZE 44u
#define REPORT_HEADER_KEPT 34u
#define REPORT_MIN_FILE 48u // the header and an end record

// Record types of a layout file; each record starts with a 4-byte head
// (type, length including the head).
#define REPORT_REC_END 1u
#define REPORT_REC_FRAME 2u
#define REPORT_REC_CHILDREN_END 3u
#define REPORT_REC_TEXT 4u
#define REPORT_REC_OPTIONS 5u
#define REPORT_REC_STYLE 6u

// Frame flags (FRAME.dwFlags).
#define FRAME_USED 0x1u    // claimed on the current page
#define FRAME_DYNAMIC 0x2u // made by a frame-event handler; never written

// An object identifier that older layouts used for what is now 1296.
#define REPORT_OLD_OBJECT_ID 1280u
#define REPORT_OBJECT_ID 1296u

// Paper files: the current 44-byte form and the older 1050-byte form.
#define PAPER_MAGIC 0x11AA9F9Au
#define PAPER_MAGIC_OLD 0x2578B7AEu
#define PAPER_FILE_SIZE 44u
#define PAPER_OLD_FILE_SIZE 1050u
#define PAPER_NAME_SIZE 80u
#define PAPER_PATH_SIZE 256u
#define PAPER_FIRST_FILE_NUMBER 1000 // "ALM1000.PLT" upward
#define PAPER_BUILTIN_STRINGS 600u   // built-in size n is string 600 + n

// Static frame kinds (FRAME.dwObjectId of a frame whose nStaticKind is not 0).
#define STATIC_NOTHING 1u
#define STATIC_BLACK 2u
#define STATIC_BORDER 3u
#define STATIC_SHADOW 4u
#define STATIC_CALENDAR 6u
#define STATIC_NOTELINES 7u
#define STATIC_NOTHING2 8u

// Calendar arrangements (FRAME.dwFrameId of a calendar frame).
#define CALENDAR_YEAR_3X4 1u
#define CALENDAR_YEAR_ROW 2u
#define CALENDAR_THREE_MONTHS 3u
#define CALENDAR_ONE_MONTH 4u

// Frame border styles (FRAME.wBorder).
#define BORDER_NONE 0u
#define BORDER_SINGLE 1u
#define BORDER_SHADOW 2u
#define BORDER_THICK 3u

// Elements of object 0 (the sheet and page), sub key 0.
#define ELEMENT_OBJECT_PAGE 0u
#define ELEMENT_PAGE_FRAME 0u
#define ELEMENT_TITLE1 1u
#define ELEMENT_TITLE2 2u
#define ELEMENT_PAGE_FOOTER 3u
#define ELEMENT_SHEET_HEADER 4u
#define ELEMENT_SHEET_FOOTER 5u
#define ELEMENT_SHEET_MARGINS 6u
#define ELEMENT_FRAME_BORDER 8u
// Elements of the static frames, sub key 1.
#define ELEMENT_SUBKEY_STATIC 1
#define ELEMENT_CAL_TITLE 0u    // a month the highlight range does not reach
#define ELEMENT_CAL_TITLE_HI 1u // a month it reaches
#define ELEMENT_CAL_WORKDAY 2u  // weekday names
#define ELEMENT_CAL_WEEKEND 3u
#define ELEMENT_CAL_DAY 4u // day numbers
#define ELEMENT_CAL_DAY_WEEKEND 5u
#define ELEMENT_CAL_DAY_HI 6u
#define ELEMENT_CAL_WEEKLINES 7u
#define ELEMENT_CAL_COUNT 8u
#define ELEMENT_NOTE_TITLE 0u
#define ELEMENT_NOTE_BAR 1u
#define ELEMENT_NOTE_LINES 2u
#define ELEMENT_NOTE_COUNT 3u
// The cache key of the small font of dotted and dashed lines.
#define ELEMENT_LINEFONT_KIND 1u
#define ELEMENT_LINEFONT_OBJECT 8u

// Font style flags of PrintCreateFont.
#define PRINT_FONT_BOLD 1u
#define PRINT_FONT_ITALIC 2u
#define PRINT_FONT_UNDERLINE 4u
#define PRINT_FONT_STRIKEOUT 8u

// Styled lines.
#define PRINT_LINE_DASHED 1
#define PRINT_LINE_DOTTED 2

// PrintFrameRectSpecial sides.
#define PRINT_SIDE_TOP 1u
#define PRINT_SIDE_BOTTOM 2u
#define PRINT_SIDE_LEFT 4u
#define PRINT_SIDE_RIGHT 8u

// What the selecting tools answer on a metafile page: the object to select
// back later, whatever it was.
#define PRINT_SELECT_ANY HGDIOBJ::FromValue(0xFFFFFFFFu)

// Pattern bitmaps: pattern n is bitmap 300 + n of the language module.
#define PRINT_PATTERN_FIRST 300u
#define PRINT_PATTERN_COUNT 19u

// The text record of a metafile page: an MFCOMMENT escape whose first
// string is this number.
#define PRINT_TEXT_RECORD 1583
#define PRINT_TEXT_RECORD_EXTRA 51u

// Task states of the task table.
#define TASK_WAITING 0
#define TASK_CANCELLED 1
#define TASK_RUNNING 2
#define TASK_DONE 3
#define TASK_FAILED 4
#define TASK_HELD 5

// ---- Records -------------------------------------------------------------------

// The chosen printer: a DEVMODE and a DEVNAMES in movable global blocks;
// both 0 means the system's default printer.
typedef struct _tagPRINTERDATA {
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
} PRINTERDATA, *PPRINTERDATA;

// A paper type: 21 words, lengths in tenths of a millimetre.
typedef struct _tagPAPER {
    uint32_t dwMagic; // PAPER_MAGIC in a loaded or new paper
    int32_t nColumns, nRows;
    int32_t nSheetLeft, nSheetTop, nSheetRight, nSheetBottom; // sheet margins
    int32_t nPageLeft, nPageTop, nPageRight, nPageBottom;     // margins inside each page cell
    int32_t nSheetWidth, nSheetHeight;
    int32_t nCellWidth, nCellHeight;
    int32_t nUnprintLeft, nUnprintTop, nUnprintRight, nUnprintBottom; // the printer's border
    int32_t bMetric;                                                  // 1: the dialog shows metric units
    int32_t nScale;                                                   // percent, 100 by default
} PAPER, *PPAPER;

// The font of a print element.
typedef struct _tagFONTINFO {
    char szFaceName[32];
    int32_t bBold;
    int32_t bStrikeOut;
    int32_t bUnderline;
    int32_t bItalic;
    int32_t nPointSize;
    COLORREF crText;
} FONTINFO, *PFONTINFO;

// A print element: found by (wKind, dwObjectId, dwSubKey), first match wins.
typedef struct _tagELEMENT {
    uint32_t dwObjectId; // 0 sheet and page, 6 calendars, 7 note lines, else a task's object
    COLORREF crBackground;
    FONTINFO font;
    int32_t dwSubKey;  // 0, or 1 for the elements of static frames
    uint16_t wKind;    // the element number within its object
    uint16_t wPattern; // 0 solid background, n: pattern n - 1
    char szText[100];  // for headers and footers a template with & codes
} ELEMENT, *PELEMENT;

typedef struct _tagELEMENTLISTENTRY {
    int32_t nElement;
    LPSTR pszName; // a copy on the local heap
    LPSTR pszCode; // may be null
} ELEMENTLISTENTRY, *PELEMENTLISTENTRY;

// The element names a static frame offers the style dialog.
typedef struct _tagELEMENTLIST {
    int32_t dwFrameId;
    int32_t dwObjectId;
    int32_t nStaticKind;
    int32_t nEntries;
    PELEMENTLISTENTRY pEntries;
} ELEMENTLIST, *PELEMENTLIST;

// One frame of a layout: a rectangle in hundredths of a percent of its parent.
typedef struct _tagFRAME {
    uint32_t dwFrameId;
    uint32_t dwObjectId;
    int16_t nStaticKind; // 0 a task's frame, else a static frame
    uint16_t wBorder;
    uint16_t wLeft, wTop, wWidth, wHeight;
    int32_t nChildren;
    struct _tagFRAME *pChildren;
    int32_t cbText;
    LPSTR pText; // cbText bytes and a zero
    uint32_t dwFlags;
    RECT rcFrame; // stored; empty when computed from the parent
    uint32_t dwKey;
} FRAME, *PFRAME;

// A loaded layout. Zero-filled by its owner; RepUnloadReport empties it.
typedef struct _tagREPORT {
    uint32_t dwMagic;
    uint32_t dwHeaderValue;
    uint8_t abKept[REPORT_HEADER_KEPT];
    uint16_t nTasks;
    uint32_t *pdwTaskIds;
    int32_t nFrames;
    PFRAME pFrames;
    int32_t nStyles;
    HGLOBAL hStyles; // nStyles ELEMENT records
    int32_t nAddedTasks;
    uint32_t *pdwAddedKeys;
    int32_t bLandscape;
    uint32_t dwOption1; // draw pictures
    uint32_t dwOption5; // draw calendar frames
    uint32_t dwOption8; // texts on single lines
    int32_t nChoice;    // 1 to 4
} REPORT, *PREPORT;

// The options of one print job (the print dialog's).
typedef struct _tagPRINTINFO {
    int32_t bTwoSided;
    int32_t bColour; // 0: colours print as patterns
    int32_t nCopies;
    void *pRangeFrom;
    void *pRangeTo;
    int32_t bCollate;
    int32_t bSelectedOnly;
    uint32_t dwOption605;
    int32_t bAcrossFirst;
    int32_t bAlternatePages;
    int32_t nOption102;
    int32_t nOption603;
    int32_t bAllEntries;
} PRINTINFO, *PPRINTINFO;

struct _tagDISPATCHERINFO;

// The print definition every drawing tool and print handler receives.
typedef struct _tagPRINTDEF {
    uint32_t dwObjectId;
    uint32_t dwFrameId;
    HDC hdcDraw;    // the page being recorded
    HDC hdcPrinter; // the reference device: metrics always come from here
    RECT rcFrame;
    void *pRangeFrom;
    void *pRangeTo;
    uint32_t bAbort; // the user cancelled the job
    uint32_t bNewPage;
    char szCaption1[32]; // &e
    char szCaption2[32]; // &q
    uint32_t bSelectedOnly;
    struct _tagDISPATCHERINFO *pDispatcher;
    uint32_t dwLayoutOption1, dwLayoutOption5, dwLayoutOption8;
    uint32_t dwOption605;
    PFRAME pFrame;
    HGLOBAL hSelf;
    DATETIME dtRangeFrom, dtRangeTo;
    char szCaption3[64]; // &H
    int32_t nLayoutChoice;
    int32_t bAllEntries, nOption603, nOption102;
    void *pSharedData;
    uint32_t dwSharedData;
    uint32_t bNoElements;
} PRINTDEF, *PPRINTDEF;

typedef struct _tagTASKPARAM {
    HWND hwnd;
    PPRINTDEF pPrintDef;
    int32_t nIndex;
} TASKPARAM, *PTASKPARAM;

// One entry per task identifier of the layout.
typedef struct _tagTASKTABLE {
    int32_t hHeap;
    int32_t *pnState;
    HANDLE *phThread;
    PTASKPARAM pParams;
    int32_t nCurrent;
} TASKTABLE, *PTASKTABLE;

// The element cache of a job: a list of nodes from the local heap.
typedef struct _tagELEMENTCACHE {
    struct _tagELEMENTCACHE *prev, *next;
    HBRUSH hBrush;
    HFONT hFont;
    uint32_t nElement;
    uint32_t dwObjectId;
    int32_t dwSubKey;
} ELEMENTCACHE, *PELEMENTCACHE;

// The pattern brushes a job made: a list of nodes from the local heap.
typedef struct _tagPATTERNBRUSH {
    struct _tagPATTERNBRUSH *prev, *next;
    HBRUSH hBrush;
    uint32_t nPattern;
} PATTERNBRUSH, *PPATTERNBRUSH;

// The dispatcher record of one job.
typedef struct _tagDISPATCHERINFO {
    PPRINTINFO pPrintInfo;
    PPRINTERDATA pPrinterData;
    PPRINTDEF pPrintDef;
    PPAPER pPaper;
    PREPORT pReport;
    PTASKTABLE pTasks;
    HWND hwndStatus;
    uint32_t bFirstPass;
    int32_t *pSpoolNumbers;
    uint32_t bMirrored; // a back page: left and right margins exchanged
    int32_t cxDevice, cyDevice;
    int32_t cxLogPixels, cyLogPixels;
    int32_t nScaleX, nScaleY;
    RECT rcPrintable;
    int32_t cxThinLine, cyThinLine, cxThickLine, cyThickLine;
    uint32_t bPatternRect; // the printer takes escape DRAWPATTERNRECT
    int32_t nPages;
    int32_t nSheets;
    RECT rcPage;
    RECT rcPageStart;
    int32_t nFramesOnPage;
    uint32_t nProgressTotal, nProgressDone;
    int32_t nProgressPercent;
    LPSTR pszPaperName, pszReportName;
    int32_t nPrinterSpec;
    char szDevice[80], szPort[80], szDriver[80];
    void *pDevMode;
    int32_t cbDevMode;
    PPATTERNBRUSH hPatternBrush;
    uint32_t bNewPageRequested, bHold;
    int32_t hHeap;
    PELEMENTCACHE pElementCache;
    PSECTIONINST dwSections;
    int32_t nPageSerial;
    uint32_t bDriverDuplex;
    int32_t nCopies;
    CRITICAL_SECTION csTasks;
    uint32_t bThreaded; // csTasks exists
    int32_t nJobId;
    uint32_t bNoPatternQuery;
    RECT rcDevice;
    RECT rcDeviceMetric;
} DISPATCHERINFO, *PDISPATCHERINFO;

// A node of the module's list of running jobs (from a job's printer
// document's start to its end).
typedef struct _tagABORTNODE {
    struct _tagABORTNODE *pNext, *pPrev;
    PDISPATCHERINFO pDispatcher;
} ABORTNODE, *PABORTNODE;

// lParam of event 6036, raised once by the print job: the handlers add the
// job's progress units (the entries they print).
typedef struct _tagPRINTREQUEST {
    uint32_t nUnits;
    PPRINTDEF pPrintDef;
} PRINTREQUEST, *PPRINTREQUEST;

// lParam of event 6045, raised by the print dialog once for each section
// the layout prints: the handlers prepare the section's printing and may
// leave a shared-data block (local heap) and a value for the job.
typedef struct _tagPRINTQUERY {
    uint32_t dwSectionType; // the frame's object identifier
    uint32_t dwFrameId;
    void *pRangeFrom, *pRangeTo;
    int32_t bSelectedOnly;
    PSECTIONINST pSection; // the section to print
    int32_t bAllEntries;
    void *pSharedData; // answers, handed to RepPrint
    uint32_t dwSharedData;
} PRINTQUERY, *PPRINTQUERY;

// lParam of event 6047: the section's print range for the print dialog.
typedef struct _tagPRINTRANGE {
    PSECTIONINST pSection;
    uint32_t dwFrameId;
    int32_t nKind; // answer: 1 dates, 2 texts, 3 a range without values
    char szFrom[32], szTo[32];
    DATETIME dtFrom, dtTo;
    int32_t bProposed; // answer: the section proposes a range
} PRINTRANGE, *PPRINTRANGE;

// lParam of event 6049: the frame just read (or a new page's) and the pair
// of object and frame identifiers.
typedef struct _tagFRAMEEVENT {
    PFRAME pFrame;
    uint32_t *pdwIds; // [0] object identifier, [1] frame identifier
} FRAMEEVENT, *PFRAMEEVENT;

// lParam of event 6054.
typedef struct _tagTEXTENABLE {
    int32_t nElement;
    int32_t nFrameType;
    int32_t nStaticKind;
    int32_t bAnswer;
} TEXTENABLE, *PTEXTENABLE;

// lParam of event 6051: the layout dialog asks a section type for a
// preview of a report (the handler puts a new bitmap into hBitmap, which
// the dialog then owns).
typedef struct _tagLAYOUTPREVIEW {
    HBITMAP hBitmap;
    uint32_t dwSectionType;
    uint32_t dwFrameId;   // the report's first frame of the type, 0 when none
    uint32_t dwHeaderLow; // the low 16 bits of the report's dwHeaderValue
    int32_t bLandscape;
} LAYOUTPREVIEW, *PLAYOUTPREVIEW;

// The block of the paper page in the tabbed print set-up.
typedef struct _tagPAPERPAGE {
    void *pReserved; // 0
    HWND hwndBook;
    void *pInstance;    // written by ShowPaperDialogBoxInit
    LPSTR pszPaperName; // at least PAPER_NAME_SIZE bytes
} PAPERPAGE, *PPAPERPAGE;

// ---- The engine on the book window -----------------------------------------------

// Joins the book window's engine once, from its deferred start.
BOOK_API int32_t PrintEngineStart(HWND window);
BOOK_API int32_t CALLBACK PE_OnFileOpened(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK PE_OnMenuPrinterSetup(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL CALLBACK PE_OnPurge(HWND window, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK PE_OnLoadElementList(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK PE_OnFlushElementList(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK PE_OnTextEnable(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The handlers a print job registers for its own duration.
BOOK_API int32_t CALLBACK Rep_OnNewPageEventEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Rep_OnHoldTaskEventEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Rep_OnTaskDoneEventEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Print_OnAddTask(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The task table of a job: made for the layout's tasks (1 at once when it
// exists); 0 with error 3 when memory runs out.
BOOK_API int32_t RepSetupDispatcherInternals(PDISPATCHERINFO dispatcher);
// The task run of a job: every task's print code in turn until each has
// ended; 1 when all ended done. The print job calls it with bFirstPass set.
BOOK_API int32_t RepStartPrintThreads(HWND window, PPRINTDEF print);
// The body of a task: raises 6033 for it and records the answer.
BOOK_API int32_t RepStartThreadedTask(PTASKPARAM param);
// Handler of 6059, registered by the print job: lets the next task run.
BOOK_API int32_t CALLBACK Rep_OnStartNextTask(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Called by a task's print code when its frame is full: 1 when it may draw
// on (in another frame, or after the other tasks had their turn), 0 when
// the job failed and its print code must stop.
BOOK_API BOOL RepYield(HWND window, PPRINTDEF print);
// For the section handlers: replaces the job's shared-data block with a
// zero-filled one of size bytes and the value; 0 with error 3.
BOOK_API int32_t Rep_AllocateSharedData(PPRINTDEF print, uint32_t size, uint32_t value);

// ---- The print job ---------------------------------------------------------------------

// Prints one layout of a section type on the chosen printer: 1 when printed
// or cancelled by the user, 0 on failure (126 while another job runs). The
// job owns the shared-data block (local heap, or null) and frees it.
BOOK_API int32_t RepPrint(HWND window, LPCSTR sectionType, LPCSTR layout, PPRINTINFO info, PPRINTERDATA printer,
                          PSECTIONINST section, void *sharedData, uint32_t sharedValue);
// The abort procedure of a job's printer DC: lets the thread's waiting
// messages through; 0 when the job of that DC was cancelled.
BOOK_API BOOL RepAbortProc(HDC printer, INT code);
// The status dialog "PSTATUS"; its creation parameter is the dispatcher.
BOOK_API INT_PTR CALLBACK RepAbortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The list of running jobs: append after a node (null: at the end); unlink.
// 0 with error 69 for a node appended after itself or not in the list.
BOOK_API int32_t RepAppendJobNode(PABORTNODE *head, PABORTNODE after, PABORTNODE node);
BOOK_API int32_t RepUnlinkJobNode(PABORTNODE *head, PABORTNODE node);
// The printer's names into szDevice, szDriver and szPort (only pPrinterData
// is read); always 1.
BOOK_API int32_t RepGetDefaultPrinterStrings(PDISPATCHERINFO dispatcher);
// The names and the job's device mode (paper, orientation, colour, copies,
// duplex); 1 when the device mode is ready.
BOOK_API int32_t RepGetDefaultPrinterSpec(PDISPATCHERINFO dispatcher);
// Turns a paper record to landscape; answers 0.
BOOK_API int32_t RepSwapOrientVars(PPAPER paper);
// The job's printer DC (owner: the window for the device-mode calls); null
// with error 6 (or the device mode's error).
BOOK_API HDC RepCreatePrinterDC(HWND window, PDISPATCHERINFO dispatcher);
// Plays a recorded page onto the printer and reports the progress; 1 when
// played or the job was cancelled.
BOOK_API int32_t RepSpoolPage(PDISPATCHERINFO dispatcher, LPCSTR name, int32_t counter, BOOL firstPass);
BOOK_API int32_t CALLBACK RepSpoolMetaFileEnumProc(HDC printer, HANDLETABLE *table, METARECORD *record, INT objects,
                                                   LPARAM data);
// The continuation mark (a small triangle pointing down) at (x, y): its size,
// width low and height high; 1 when the job is cancelled.
BOOK_API int32_t Print_DrawContinuationMark(HDC dc, PPRINTDEF print, int32_t x, int32_t y, BOOL measureOnly);
// count zero-filled dynamic frames, each with a zero-filled text buffer of
// textSize bytes (0: none); null with error 3.
BOOK_API PFRAME Print_AllocateFrame(int32_t count, int32_t textSize);

// ---- The print dialog ------------------------------------------------------------------

// Commands 1018 and 1022: the print page "PRINTTOT" as a dialog; 1 when a
// job went to RepPrint, 2 when cancelled, 0 otherwise.
BOOK_API int32_t CALLBACK ShowPrintDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK ShowQuickPrintDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API INT_PTR CALLBACK PrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the chosen section for its range; 0 on failure.
BOOK_API int32_t Print_UpdateRangeControls(HWND page);
// The system's default printer into the selection; 0 when there is none.
BOOK_API int32_t Print_GetDefaultPrinter(HWND window, PPRINTERDATA printer);
// Help for the dialog owning the window: its topic when it (or the window
// of the last print command, or one of its parents) names one, else the
// help contents; 1 when shown, 0 with error 5.
BOOK_API int32_t PrintHelp(HWND window);

// Runs the printer set-up dialog for the selection; 1 when confirmed.
BOOK_API int32_t PrinterSetup(HWND owner, PPRINTERDATA printer);

// ---- Layout files --------------------------------------------------------------------

// The settings section of a section type's layouts (a pattern with one %s);
// a copy the caller frees with BookFreeString, null when missing.
BOOK_API LPSTR GetReportTypeString(void);
BOOK_API int32_t RepGetReportFileAndPaperName(HWND window, LPCSTR sectionType, LPCSTR layout, LPSTR path,
                                              LPSTR paperName);
BOOK_API int32_t RepLoadReport(HWND window, PREPORT report, LPCSTR sectionType, LPCSTR layout, PPRINTDEF print);
BOOK_API int32_t RepReadReportFile(HWND window, HANDLE file, PREPORT report, PPRINTDEF print);
// Parses a file image of size bytes into the report.
BOOK_API int32_t RepParseReport(HWND window, const uint8_t *image, uint32_t size, PREPORT report, PPRINTDEF print);
BOOK_API int32_t RepUpdateFrameList(PREPORT report, PFRAME frames, int32_t count);
BOOK_API int32_t RepUnloadReport(PREPORT report);
BOOK_API int32_t RepSaveReport(HWND window, PREPORT report, LPCSTR sectionType, LPCSTR layout);

// ---- Paper types ---------------------------------------------------------------------

BOOK_API int32_t RepUnloadPaper(PPAPER paper);
// path: PAPER_PATH_SIZE bytes.
BOOK_API int32_t RepGetPaperFileName(HWND window, LPCSTR name, LPSTR path);
BOOK_API int32_t RepLoadPaperDefaults(PPAPER paper);
BOOK_API int32_t RepLoadPaper(HWND window, PPAPER paper, LPCSTR name);
BOOK_API int32_t Paper_FillPaperBox(HWND list, BOOL combo, LPCSTR name);
BOOK_API int32_t ShowPaperDialogBox(HWND owner, LPSTR name);
// The layout dialog ("LAYOUT"): command 2012 (handler context word 3 the
// printer), from the print page with a section and layout preset (on OK the
// saved layout's name goes into name, 264 bytes), or as a page of the
// tabbed set-up. 1 OK, 2 Cancel, 0 when it cannot run.
BOOK_API int32_t CALLBACK ShowLayoutDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t ShowLayoutDialogBoxFromPrintDialog(HWND owner, PSECTIONINST section, LPSTR name, PPRINTERDATA printer);
BOOK_API int32_t Layout_FillReportBox(HWND dialog);
BOOK_API INT_PTR CALLBACK LayoutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The style dialog ("STYLES") over a copy of a report's element styles; OK
// hands the copy to the report. 1 OK, 2 Cancel, 0 when it cannot run.
BOOK_API int32_t ShowStyleDialogBox(HWND owner, PREPORT report, PPRINTERDATA printer, LPCSTR name);
BOOK_API INT_PTR CALLBACK StyleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOK_API int32_t ShowPaperDialogBoxInit(PPAPERPAGE page);
BOOK_API int32_t ShowPaperDialogBoxTerm(PPAPERPAGE page);
BOOK_API INT_PTR CALLBACK PaperDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOK_API int32_t PaperRemovePaper(HWND dialog);
BOOK_API int32_t RepGetDriverPrintingSpace(HDC dc, PPAPER paper, PPRINTINFO info, PDISPATCHERINFO dispatcher);
BOOK_API int32_t RepGetPrinterScalingFactor(HDC dc, PDISPATCHERINFO dispatcher);

// ---- Drawing tools ------------------------------------------------------------------

BOOK_API HFONT PrintCreateFont(HDC dc, LPCSTR face, int32_t pointSize, uint32_t style, BOOL rotated, PPRINTDEF print);
BOOK_API int32_t Print_SetDefaultFont(PFONTINFO font);
BOOK_API int32_t PrintGetFontSpacing(HFONT font, PPRINTDEF print);
BOOK_API int32_t PrintGetFontSpacingEx(HFONT font, PPRINTDEF print);
BOOK_API int32_t PrintGetFontPointSize(HFONT font, PPRINTDEF print);
BOOK_API int32_t PrintGetFontMaxCharWidth(HFONT font, PPRINTDEF print);
BOOK_API BOOL PrintDeleteFont(HFONT font, PPRINTDEF print);
BOOK_API BOOL PrintDeleteObject(HGDIOBJ object);
BOOK_API HGDIOBJ PrintSelectFont(HDC dc, HGDIOBJ font, PPRINTDEF print);
BOOK_API HGDIOBJ PrintSelectPen(HDC dc, HGDIOBJ pen, PPRINTDEF print);
BOOK_API HGDIOBJ PrintSelectBrush(HDC dc, HGDIOBJ brush, PPRINTDEF print);
BOOK_API HGDIOBJ PrintSelectBitmap(HDC dc, HGDIOBJ bitmap, PPRINTDEF print);
BOOK_API COLORREF PrintGetTextColor(HDC dc, PPRINTDEF print);
BOOK_API COLORREF PrintGetBkColor(HDC dc, PPRINTDEF print);
BOOK_API COLORREF PrintSetTextColor(HDC dc, COLORREF colour, PPRINTDEF print);
BOOK_API COLORREF PrintSetBkColor(HDC dc, COLORREF colour, PPRINTDEF print);
BOOK_API HBRUSH PrintCreateSolidBrush(COLORREF colour, PPRINTDEF print);
BOOK_API HBRUSH PrintCreatePatternBrush(uint32_t pattern, PPRINTDEF print);
BOOK_API int32_t PrintDeleteBrush(HBRUSH brush, PPRINTDEF print);
BOOK_API int32_t PrintGetLineWidth(PPRINTDEF print);
BOOK_API int32_t PrintGetLineHeight(PPRINTDEF print);
BOOK_API int32_t PrintDrawHLine(HDC dc, int32_t x1, int32_t x2, int32_t y, HBRUSH brush, PPRINTDEF print);
BOOK_API int32_t PrintDrawVLine(HDC dc, int32_t y1, int32_t y2, int32_t x, HBRUSH brush, PPRINTDEF print);
BOOK_API int32_t PrintDrawStyledHLine(HDC dc, int32_t x1, int32_t x2, int32_t y, HBRUSH brush, PPRINTDEF print,
                                      int32_t style);
BOOK_API int32_t PrintDrawStyledVLine(HDC dc, int32_t y1, int32_t y2, int32_t x, HBRUSH brush, PPRINTDEF print,
                                      int32_t style);
BOOK_API int32_t PrintFillRect(HDC dc, const RECT *rect, HBRUSH brush, PPRINTDEF print);
BOOK_API int32_t PrintFrameRect(HDC dc, const RECT *rect, HBRUSH brush, PPRINTDEF print);
BOOK_API int32_t PrintFrameRectSpecial(HDC dc, const RECT *rect, HBRUSH brush, PPRINTDEF print, uint32_t sides);
BOOK_API int32_t PrintThickFrameRect(HDC dc, const RECT *rect, HBRUSH brush, PPRINTDEF print);
BOOK_API int32_t PrintDrawText(HDC dc, LPCSTR text, int32_t count, RECT *rect, UINT format, PPRINTDEF print);
BOOK_API int32_t PrintDrawTextX(HDC dc, LPCSTR text, int32_t count, RECT *rect, UINT format, PPRINTDEF print);
// The scaled size packed (width low, height high); 0 when a picture step
// failed or pictures are off; -1 when a device object could not be had.
BOOK_API int32_t PrintBlt(HDC dc, const RECT *rect, HBITMAP bitmap, COLORREF transparent, PPRINTDEF print,
                          BOOL measureOnly);
// A frame border of a type (BORDER_*) in element 8's brush; always 1.
BOOK_API int32_t RepDrawFrameBorder(HDC dc, const RECT *rect, uint32_t type, PPRINTDEF print);

// ---- Elements and their cache ------------------------------------------------------

BOOK_API HFONT PrintCreateElementFont(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print);
BOOK_API HBRUSH PrintCreateElementBrush(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print);
BOOK_API COLORREF PrintGetElementTextColor(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print);
BOOK_API COLORREF PrintGetElementBkColor(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print);
BOOK_API int32_t PrintGetElementTextLen(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print);
// buffer: at least 100 bytes.
BOOK_API int32_t PrintGetElementText(uint32_t element, uint32_t object, int32_t subKey, LPSTR buffer, PPRINTDEF print);
BOOK_API HFONT PrintGetCachedElementFont(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print);
BOOK_API HBRUSH PrintGetCachedElementBrush(uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print);
BOOK_API int32_t PrintCacheElementFont(HFONT font, uint32_t element, uint32_t object, int32_t subKey, PPRINTDEF print);
BOOK_API int32_t PrintCacheElementBrush(HBRUSH brush, uint32_t element, uint32_t object, int32_t subKey,
                                        PPRINTDEF print);
BOOK_API int32_t PrintIsElementFontCached(HFONT font, PPRINTDEF print);
BOOK_API int32_t PrintIsElementBrushCached(HBRUSH brush, PPRINTDEF print);
BOOK_API int32_t PrintClearElementCacheList(PDISPATCHERINFO dispatcher);
// left, centre, right: 256 bytes each.
BOOK_API int32_t RepExpandHeaderString(HWND window, LPCSTR text, PPRINTDEF print, LPSTR left, LPSTR centre,
                                       LPSTR right);
BOOK_API int32_t ElementDoWhichStrings(PPRINTDEF print, const RECT *rect, LPCSTR left, LPCSTR right, LPCSTR centre,
                                       HFONT font, int32_t *leftCount, int32_t *rightCount, int32_t *centreCount);
// gutters: the widths of the page cells' gutters (left, top, right, bottom).
BOOK_API int32_t RepPrintSheetSpecificElements(HWND window, PDISPATCHERINFO dispatcher, const RECT *gutters,
                                               BOOL finishing);
BOOK_API int32_t RepPrintPageSpecificElements(HWND window, PDISPATCHERINFO dispatcher, RECT *page, BOOL finishing);
BOOK_API int32_t PrintFrameLayout(RECT *rect, PPRINTDEF print);

// ---- Print containers -----------------------------------------------------------------

// An entry on a printed page: a container of class 15 whose element list
// (CONTAINERCREATE, ending with field -1) becomes print objects of class 16.
// Element words as printed: font is the print element's number, textFlags
// the DrawText format, param1 the line count (texts), the date format,
// or for rectangles and lines the generic element (and the line style),
// param2 the number or date picture or the fixed text (a number below
// 0x10000 is a string of the language module), paintData the element's own
// print procedure (PRINTOBJPROC), or the one chosen for it when it is made.
#define BOOK_CLASS_PRINTCONTAINER 15u
#define BOOK_CLASS_PRINTOBJECT 16u
#define CK_CONTINUATIONMARK 11
typedef int32_t(CALLBACK *PRINTOBJPROC)(HWND window, PPRINTDEF print, POBJECTDATA data);
// The job's print definition (its movable block, PRINTDEF.hSelf) of a print
// container and its objects.
inline HGLOBAL PrintObjectHandle(const OBJECTDATA *d) { return HGLOBAL::FromValue(static_cast<uint32_t>(d->owner13)); }
inline void PrintSetObjectHandle(OBJECTDATA *d, HGLOBAL print) { d->owner13 = print.Value(); }

BOOK_API int32_t CALLBACK Book_OnPrintContainerCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnPrintContainerDestroy(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// Draws every print object below the container; 0 when one failed.
BOOK_API int32_t BookPrintContainer(HWND window, POBJECTTREE container);
BOOK_API int32_t BookObjectPrintCallback(HWND window, POBJECTTREE node);
BOOK_API PRINTOBJPROC Book_GetPrintProc(PCONTAINERCREATE element);
BOOK_API int32_t CALLBACK Book_OnFieldStringPrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnFieldDateTimePrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnFieldBytePrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnFieldWordPrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnFieldDWordPrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnFieldBoolPrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnStaticBitmapPrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnStaticRectPrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnStaticLinePrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnStaticContinuationMarkPrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnStaticRecordNumberPrint(HWND window, PPRINTDEF print, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnStaticTextPrint(HWND window, PPRINTDEF print, POBJECTDATA data);
// Fills the object's rectangle with an element's brush (generic: of object 0).
BOOK_API int32_t Book_FillContainerRect(PPRINTDEF print, POBJECTDATA data, uint32_t element, uint32_t generic);
// The element's text and background colours on the page DC; saved: three
// words, the old colours in the second and third.
BOOK_API int32_t PrintContainerSetupDC(PPRINTDEF print, PCONTAINERCREATE element, uint32_t *saved, POBJECTDATA data);
BOOK_API int32_t PrintContainerResetDC(PPRINTDEF print, PCONTAINERCREATE element, uint32_t *saved);
// A text whose first line starts at (x, y) and the rest below at the full
// width; the line spacings used (0 on failure).
BOOK_API int32_t PrintDrawTextWithIndent(HDC dc, LPCSTR text, int32_t length, RECT *rect, UINT format, int32_t x,
                                         int32_t y, BOOL measureEmpty, PPRINTDEF print);

// ---- Quick print of rich text ----------------------------------------------------------

// Prints a field's rich text (length bytes of RTF or plain text; the
// field object gives the control's id, the record and the rectangle) into
// area of the job's page, going on in new frames (event 6032) when it does
// not fit; with flags 0x400 only counts: area becomes the job's frame after
// a break. The counter goes up by one per break and once more at the end.
// 1 when printed or counted to the end (and for an empty text), else 0.
BOOK_API int32_t QuickPrintRTF(uintptr_t unused1, LPCSTR text, int32_t length, LPRECT area, uint32_t flags,
                               PPRINTDEF print, HWND window, uintptr_t unused8, int32_t *counter, uintptr_t unused10,
                               uintptr_t unused11, uintptr_t unused12, POBJECTDATA object);

// ---- Static frames -------------------------------------------------------------------

BOOK_API int32_t RepDrawStaticFrame(HWND window, PDISPATCHERINFO dispatcher, PFRAME frame, const RECT *rect);
BOOK_API int32_t GetStaticCalendarHeight(PPRINTDEF print, PFRAME frame);
BOOK_API int32_t GetStaticCalendarWidth(PPRINTDEF print, PFRAME frame);
BOOK_API int32_t PE_LoadMonthCalendarElementList(PELEMENTLIST list);
BOOK_API int32_t PE_FlushMonthCalendarElementList(PELEMENTLIST list);
BOOK_API int32_t PE_LoadVelumElementList(PELEMENTLIST list);
BOOK_API int32_t PE_FlushVelumElementList(PELEMENTLIST list);

// The print tools' entries of the module's ordinal table (the section-type
// libraries bind them by number).
#define PRINT_ORDINAL(n, name)                                                                                         \
    { n, #name, reinterpret_cast<void *>(&name) }
#define PRINT_ORDINALS                                                                                                 \
    PRINT_ORDINAL(1, PrintDrawStyledVLine), PRINT_ORDINAL(19, GetStaticCalendarWidth),                                 \
        PRINT_ORDINAL(57, PrintIsElementFontCached), PRINT_ORDINAL(58, PrintSelectPen),                                \
        PRINT_ORDINAL(59, PrintGetCachedElementFont), PRINT_ORDINAL(60, PrintCreatePatternBrush),                      \
        PRINT_ORDINAL(66, PrintDrawTextX), PRINT_ORDINAL(73, PrintIsElementBrushCached),                               \
        PRINT_ORDINAL(89, PrintGetBkColor), PRINT_ORDINAL(104, PrintDeleteObject),                                     \
        PRINT_ORDINAL(110, PrintSelectBrush), PRINT_ORDINAL(111, PrintFrameLayout),                                    \
        PRINT_ORDINAL(123, PrintSelectBitmap), PRINT_ORDINAL(124, PrintGetTextColor),                                  \
        PRINT_ORDINAL(161, PrintThickFrameRect), PRINT_ORDINAL(172, PrintCacheElementFont),                            \
        PRINT_ORDINAL(1204, GetStaticCalendarHeight), PRINT_ORDINAL(1216, Print_AllocateFrame),                        \
        PRINT_ORDINAL(1217, Print_DrawContinuationMark), PRINT_ORDINAL(1218, PrintBlt),                                \
        PRINT_ORDINAL(1219, PrintCacheElementBrush), PRINT_ORDINAL(1222, PrintCreateElementBrush),                     \
        PRINT_ORDINAL(1223, PrintCreateElementFont), PRINT_ORDINAL(1224, PrintCreateFont),                             \
        PRINT_ORDINAL(1225, PrintCreateSolidBrush), PRINT_ORDINAL(1226, PrintDeleteBrush),                             \
        PRINT_ORDINAL(1227, PrintDeleteFont), PRINT_ORDINAL(1228, PrintDrawHLine),                                     \
        PRINT_ORDINAL(1229, PrintDrawStyledHLine), PRINT_ORDINAL(1230, PrintDrawText),                                 \
        PRINT_ORDINAL(1231, PrintDrawVLine), PRINT_ORDINAL(1232, PrintFillRect), PRINT_ORDINAL(1233, PrintFrameRect),  \
        PRINT_ORDINAL(1234, PrintFrameRectSpecial), PRINT_ORDINAL(1235, PrintGetCachedElementBrush),                   \
        PRINT_ORDINAL(1236, PrintGetElementBkColor), PRINT_ORDINAL(1237, PrintGetElementText),                         \
        PRINT_ORDINAL(1238, PrintGetElementTextColor), PRINT_ORDINAL(1239, PrintGetElementTextLen),                    \
        PRINT_ORDINAL(1240, PrintGetFontMaxCharWidth), PRINT_ORDINAL(1241, PrintGetFontPointSize),                     \
        PRINT_ORDINAL(1242, PrintGetFontSpacing), PRINT_ORDINAL(1243, PrintGetLineHeight),                             \
        PRINT_ORDINAL(1244, PrintGetLineWidth), PRINT_ORDINAL(1245, PrintSelectFont),                                  \
        PRINT_ORDINAL(1246, PrintSetBkColor), PRINT_ORDINAL(1247, PrintSetTextColor),                                  \
        PRINT_ORDINAL(1394, RepExpandHeaderString), PRINT_ORDINAL(1160, BookPrintContainer),                           \
        PRINT_ORDINAL(1220, PrintContainerResetDC), PRINT_ORDINAL(1221, PrintContainerSetupDC),                        \
        PRINT_ORDINAL(1395, PrintDrawTextWithIndent), PRINT_ORDINAL(1406, QuickPrintRTF),                              \
        PRINT_ORDINAL(1402, ElementDoWhichStrings)
