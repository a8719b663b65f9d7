// VYISO32, the portability layer of the organiser book: everything the book
// module and its section types call below themselves. "VYISO32.DLL" exports
// each call by name and by the ordinal given beside it.
//
// Conventions of the whole layer:
// - A call that fails records a pending error (PlReportError) and answers 0
//   (or null, or -1 where 0 is a valid answer); the caller stops and, at the
//   end of its command, shows the pending error (PlShowPendingError).
// - Every output buffer comes with its size. A text that does not fit is
//   refused with error PL_ERROR_TOO_LONG, never cut in the middle.
// - Text is single-byte code page 1252.
// - The layer keeps its process-wide state in one record of its own.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

#define PL_API KST_API

// ---- Pending errors ------------------------------------------------------------

// Codes the layer reports itself; the book reports others (its own codes
// share the byte). Texts live in the layer's string table under id
// PL_ERROR_TEXT_BASE + code.
#define PL_ERROR_NONE 0
#define PL_ERROR_INTERNAL 1        // an operation failed
#define PL_ERROR_NO_MEMORY 3       // local memory (the size)
#define PL_ERROR_NO_GLOBAL 4       // global memory (the size)
#define PL_ERROR_PLATFORM 5        // a platform call failed
#define PL_ERROR_DEVICE 6          // a drawing object or device call failed
#define PL_ERROR_SESSION 11        // the session ended
#define PL_ERROR_CANCELLED 13      // cancelled by the user
#define PL_ERROR_REGISTRY_KEY 0x18 // a registry key (the key)
#define PL_ERROR_FREE 37           // a free failed
#define PL_ERROR_PROGRAM 38        // a program or library did not start (its name)
#define PL_ERROR_NO_STRING 0x29    // a resource string is missing (its id)
#define PL_ERROR_LIST 0x45         // a list link in the wrong state
#define PL_ERROR_REGISTRY_WRITE 0x4d
#define PL_ERROR_NO_ENTRY 0x56     // an entry is missing (its name)
#define PL_ERROR_TOO_LONG 0x7d     // a text does not fit its buffer (the size)
#define PL_ERROR_NO_TELEPHONY 0x7f // no telephony on this system
#define PL_ERROR_BAD_DATE 0x80     // a text that is no date (the text)
#define PL_ERROR_TEXT_BASE 20000

// Report modes (PlSetReportMode).
#define PL_REPORT_SHOW 0
#define PL_REPORT_QUIET 2

#define PL_ERROR_MESSAGE_SIZE 512
#define PL_ERROR_FILE_SIZE 260
#define PL_ERROR_STATE_SIZE 8

// The record of the last report (#1303). Its first byte is the code, as the
// fatal and window error callbacks expect.
typedef struct _tagPLERRORRECORD {
    uint8_t code;
    uint8_t kind; // 0 the layer's own, 1 a platform call, 2 a book context
    uint16_t reserved;
    int32_t native;                      // GetLastError when the report was made
    char state[PL_ERROR_STATE_SIZE];     // a short state text ("" none)
    char message[PL_ERROR_MESSAGE_SIZE]; // the formatted text
    char file[PL_ERROR_FILE_SIZE];       // the file concerned ("" none)
    const void *virtualFile;             // the record store's VIRTUALFILE concerned, or null
    char context[PL_ERROR_FILE_SIZE];    // the last PlSetErrorContext name
} PLERRORRECORD;

// What PlSetErrorContext receives: the name of the section or book being
// worked on, kept for the next report.
typedef struct _tagPLERRORCONTEXT {
    uint32_t reserved;
    uint32_t kind;
    const char *name;
} PLERRORCONTEXT;

// Called with the record when a report is shown; the fatal callback for an
// error with no window, the window callback for reports shown owned by that
// window. Answers 1 when it showed the report itself, 0 to let the layer.
typedef int32_t(CALLBACK *PLERRORCALLBACK)(HWND window, PLERRORRECORD *record);

// #1300. Records the pending error code (low byte) with its details, formatted
// into the code's text; further arguments by code: 3, 4, 0x7d a size
// (uint32_t), 0x29 an id (uint32_t), 0x18, 0x56, 38, 86 a text. Answers 0,
// so that a failing routine can end with "return PlReportError(...)".
PL_API int32_t PlReportError(uint32_t code, ...);
// As PlReportError, with the file the error concerns (may be null) and the
// record store's VIRTUALFILE (may be null).
PL_API int32_t PlReportFileError(uint32_t code, LPCSTR file, const void *virtualFile, ...);
PL_API uint32_t PlGetPendingError(void);                     // #1301: 0 none
PL_API BOOL PlIsErrorPending(void);                          // #1315
PL_API void PlClearError(void);                              // #1302
PL_API int32_t PlSetReportMode(uint32_t code, int32_t mode); // #1304: the old mode
PL_API BOOL PlGetErrorRecord(PLERRORRECORD *record);         // #1303
// The formatted details of the pending error into buffer; its length, -1
// when it does not fit (nothing is then changed).
PL_API int32_t PlGetErrorDetail(LPSTR buffer, uint32_t size);
PL_API void PlSetErrorContext(const PLERRORCONTEXT *context);
// Shows the pending error (unless its code is quiet) and clears it. #2103
// owns the box by the window; #2104 by the dialog (1) or its parent (0).
// Answer 1 when an error was pending.
PL_API BOOL PlShowPendingError(HWND window);                   // #2103
PL_API BOOL PlShowDialogError(HWND dialog, BOOL dialogItself); // #2104
// Puts the pending error into the frame of a message of the language module
// (a text with one "%s", for the pending error's text).
PL_API int32_t PlReportErrorWithContext(HMODULE module, UINT id);
PL_API void PlSetFatalErrorCallback(PLERRORCALLBACK callback);
PL_API BOOL PlSetWindowErrorCallback(HWND window, PLERRORCALLBACK callback);

// ---- Messages and the wait cursor -------------------------------------------------

// #1002. Shows string id of the module (a printf-style text; "%s" takes arg)
// with the caption; the button pressed, 0 with error 0x29 for a missing string.
PL_API int32_t PlMessageBox(HWND owner, HMODULE module, LPCSTR caption, UINT id, UINT style, LPCSTR arg);
// #1308. Shows that message as a failed operation (a stop box, no owner).
PL_API int32_t PlReportFailedOperation(HMODULE module, UINT id);
PL_API void PlBeginWait(void);        // #2110: nested
PL_API void PlStepWait(int32_t kind); // #2111: shows the wait cursor again
PL_API void PlEndWait(void);          // #2112
// Shows the layer's cursor again as the user's cursor settings now are (the
// wait cursor while a wait runs); answers 1.
PL_API BOOL PlRefreshCursors(void);

// ---- Settings ----------------------------------------------------------------------

// Stores: 0 the INI file named by the call (always in the settings
// directory; the key's last part is the section), 1 the user's registry
// hive, 2 the machine's.
#define PL_STORE_INI 0
#define PL_STORE_USER 1
#define PL_STORE_MACHINE 2

// #2193. The text of value under key, or the default; a null value lists
// the value names (each ending with a zero, the list with another). Answers
// the length, or -1 with error 0x7d when it does not fit the buffer.
PL_API int32_t PlReadSetting(LPCSTR key, LPCSTR value, LPCSTR defaultText, LPSTR buffer, uint32_t size, LPCSTR ini,
                             uint32_t store);
// The same with an explicit registry root (HKEY_LOCAL_MACHINE ...).
PL_API int32_t PlReadSettingRoot(HKEY root, LPCSTR key, LPCSTR value, LPCSTR defaultText, LPSTR buffer, uint32_t size,
                                 LPCSTR ini, uint32_t store);
PL_API int32_t PlReadSettingInt(LPCSTR key, LPCSTR value, int32_t defaultValue, LPCSTR ini, uint32_t store);
// #2195. A null text deletes the value. 1 success, 0 with error 0x4d.
PL_API BOOL PlWriteSetting(LPCSTR key, LPCSTR value, LPCSTR text, LPCSTR ini, uint32_t store);
PL_API BOOL PlWriteSettingInt(LPCSTR key, LPCSTR value, int32_t number, LPCSTR ini, uint32_t store);
// #7211. A profile string of an INI file (a path or a name in the settings
// directory); the length, -1 when it does not fit.
PL_API int32_t PlReadProfileString(LPCSTR ini, LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                   uint32_t size);
// #7212. The path of "ODBC.INI" in the settings directory.
PL_API int32_t PlGetOdbcIniPath(LPSTR buffer, uint32_t size);
PL_API BOOL PlDeleteFile(LPCSTR path); // #2115
// Copies count bytes (-1: all) from the start of from over to, which then
// ends where the copy ends; a file's name goes into the details of a failed
// read (fromName) or write (toName). 0 with error 5 on failure.
PL_API BOOL PlCopyFileContents(HANDLE to, LPCSTR toName, HANDLE from, LPCSTR fromName, int32_t count);

// ---- Locale ------------------------------------------------------------------------

// The locale record (#2207).
typedef struct _tagPLINTLSETTINGS {
    uint8_t firstWeekday; // 0 Monday ... 6 Sunday
    uint8_t clockFormat;  // 0 12-hour, 1 24-hour
    uint8_t dateOrder;    // 0 month-day-year, 1 day-month-year, 2 year-month-day
    uint8_t measure;      // 0 metric, 1 U.S.
    uint8_t negativeFormat;
    uint8_t centuryDigits; // 1 four-digit years in short dates
    char listSeparator[4];
    char decimal[4];
    char thousand[4];
    char dateSeparator[4];
    char timeSeparator[4];
    char am[8];
    char pm[8];
    char language[4]; // two letters, upper case
} PLINTLSETTINGS;

PL_API char PlGetListSeparator(void);                    // #2197
PL_API char PlGetDecimalSeparator(void);                 // #2225
PL_API char PlGetThousandSeparator(void);                // #2226
PL_API int32_t PlGetNegativeFormat(void);                // #2227: 0-4
PL_API int32_t PlGetMeasureSystem(void);                 // #2200, #2220: 1 U.S.
PL_API uint32_t PlGetCodePage(BOOL oem);                 // #2202: 1252, or the OEM page
PL_API BOOL PlGetIntlSettings(PLINTLSETTINGS *settings); // #2207
PL_API BOOL PlSetIntlSettings(const PLINTLSETTINGS *settings);
// #2198. A locale text by the WIN.INI [intl] key ("sShortDate" ...).
PL_API int32_t PlGetLocaleText(LPCSTR key, LPSTR buffer, uint32_t size);
// #2221. Two letters and a zero; 0 when the buffer is under 3 bytes.
PL_API BOOL PlGetLanguageCode(LPSTR buffer, uint32_t size);
// Reads the locale again (after WM_WININICHANGE); what 0 reloads all.
PL_API void PlReloadSettings(uint32_t what);

// ---- Dates ---------------------------------------------------------------------------

// 8 bytes: the year, then month, day, hour, minute, second and hundredths.
// Two values stand for "no date": every component 1, and every component 2.
typedef struct _tagDATETIME {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t hundredths;
} DATETIME;

#define PL_FORMAT_SHORT_DATE 0
#define PL_FORMAT_LONG_DATE 1
#define PL_FORMAT_TIME 2
#define PL_FORMAT_SHORT_DATE_TIME 3
#define PL_FORMAT_MONTH_YEAR 4
#define PL_PARSE_DATE_ONLY 1
#define PL_ZODIAC_NONE 12

PL_API BOOL PlIsDateValid(const DATETIME *date); // #2155
// #2156. Adds each amount (negative ones go back). Months keep the day
// where the month has it, else its last day. A result before year 1 or
// after 65535 is refused (the date unchanged).
PL_API BOOL PlAddToDate(DATETIME *date, int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes,
                        int32_t seconds, int32_t hundredths);
PL_API int32_t PlCompareDates(const DATETIME *a, const DATETIME *b); // #2178: -1, 0, 1
PL_API int32_t PlCompareDays(const DATETIME *a, const DATETIME *b);  // the day only
// #2157. Formats by the picture (d dd ddd dddd M MM MMM MMMM yy yyyy h hh H
// HH m mm s ss tt; text in single quotes as it stands) or, when it is null,
// by the style; a no-date value gives "". With a null buffer the text goes
// into a buffer of the layer's (valid until the next call of the thread).
// Answers the text, null on failure.
PL_API LPSTR PlFormatDate(const DATETIME *date, LPSTR buffer, LPCSTR picture, uint32_t style, uint32_t size);
// #2211. Reads a date in the locale's order, then an optional time
// ("9:05", "21:05:30", "9:05 PM"); two-digit years by the Y2K range.
PL_API BOOL PlParseDate(LPCSTR text, DATETIME *date, uint32_t flags);
PL_API BOOL PlGetNow(DATETIME *date);              // #2160
PL_API int32_t PlGetWeekday(const DATETIME *date); // #2164: 0 Sunday, -1 invalid
PL_API int32_t PlGetWeekdayName(int32_t weekday, BOOL abbreviated, LPSTR buffer, uint32_t size); // #2167
PL_API int32_t PlGetMonthName(int32_t month, BOOL abbreviated, LPSTR buffer, uint32_t size);
PL_API int32_t PlGetDaysInMonth(uint32_t year, uint32_t month); // #2168: 0 for a bad month
PL_API BOOL PlIsWeekend(const DATETIME *date);                  // #2171
PL_API void PlGetLatestDate(DATETIME *date);                    // #2173
PL_API void PlGetEarliestDate(DATETIME *date);                  // #2174
// #2180. Calls back for each day of date's month with its column (0-6,
// counted from firstWeekday, 0 Sunday) and row; a callback answering 0
// stops the walk (answer 0).
typedef BOOL(CALLBACK *PLMONTHGRIDPROC)(uint32_t day, uint32_t column, uint32_t row, void *data);
PL_API BOOL PlWalkMonthGrid(const DATETIME *date, uint32_t firstWeekday, PLMONTHGRIDPROC callback, void *data);
PL_API int32_t PlGetZodiacSign(const DATETIME *date); // 0 Aries ... 11 Pisces, 12 none
// The due date a converted to-do item keeps: the date as it is (1), 0 for
// a date that is not valid.
PL_API BOOL PlAdjustDueDate(DATETIME *date);
// Sorts count elements of size bytes in place by compare (<0, 0, >0), equal
// ones kept in their order; FALSE with error 3 when memory runs out.
typedef int32_t (*PLCOMPAREPROC)(const void *a, const void *b);
PL_API BOOL PlSortArray(void *base, uint32_t count, uint32_t size, PLCOMPAREPROC compare);
// The date comparison in PlSortArray's form.
PL_API int32_t PlCompareDateItems(const void *a, const void *b);
// A migration tool's start: nothing to prepare here (1).
PL_API BOOL PlMigrationInit(void);

// ---- Text -----------------------------------------------------------------------------

// #2218 / #2219. printf into buffer; the length, or -1 with error 0x7d (and
// an empty buffer) when the text does not fit.
PL_API int32_t PlFormatText(LPSTR buffer, uint32_t size, LPCSTR format, ...);
PL_API int32_t PlFormatTextN(LPSTR buffer, uint32_t size, LPCSTR format, va_list args);
// #7000. Reads text from *position by format: a blank matches any run of
// blanks (or none), "%s" a word (up to a blank or the next literal) into a
// buffer given as (char *, uint32_t size), "%fd" / "%d" a signed 32-bit
// number (int32_t *), "%u" an unsigned one; a width ("%5s") limits the
// characters read. Any other character must match. Answers the number of
// conversions made (stopping at the first mismatch) and moves *position;
// -1 with error 0x7d when a text does not fit its buffer.
PL_API int32_t PlScanText(LPCSTR text, uint32_t *position, LPCSTR format, ...);
// #3226 / #3229 / #3310 and their kin: a number from text (leading blanks,
// sign, decimal digits). 0 when there are no digits or it overflows.
PL_API BOOL PlTextToLong(LPCSTR text, int32_t *value);
PL_API BOOL PlTextToUnsigned(LPCSTR text, uint32_t *value);
PL_API BOOL PlTextToByte(LPCSTR text, uint8_t *value);
PL_API BOOL PlParseNumber(LPCSTR text, int16_t *value);
PL_API int32_t PlNumberToText(int32_t number, LPSTR buffer, uint32_t size);
// #3232. Tidies a text for a text field in place: control characters become
// blanks, leading and trailing blanks go. Answers the new length.
PL_API int32_t PlTidyText(LPSTR text);
PL_API int32_t PlMatchText(LPCSTR a, LPCSTR b, uint32_t n);     // #2229: 0 equal, ignoring case
PL_API int32_t PlComparePrefix(LPCSTR a, LPCSTR b, uint32_t n); // #2230: 0 equal, exact
PL_API LPCSTR PlSkipBlanks(LPCSTR text);
PL_API int32_t PlTrimRight(LPSTR text);                              // the new length
PL_API void PlCopyBytes(void *to, const void *from, uint32_t count); // #1000

// ---- Lists ---------------------------------------------------------------------------------

// The links every list item starts with.
typedef struct _tagPLLISTLINK {
    struct _tagPLLISTLINK *next;
    struct _tagPLLISTLINK *prev;
    struct _tagPLLISTLINK *child;
    struct _tagPLLISTLINK *parent;
} PLLISTLINK;
// A callback answering 0 stops the walk.
typedef BOOL(CALLBACK *PLLISTWALKPROC)(PLLISTLINK *item, void *data);
// Inserts item after `after` (null: at the head of *root). Error 69 when the
// item is already linked or `after` is not in the list.
PL_API BOOL PlListInsertAfter(PLLISTLINK **root, PLLISTLINK *after, PLLISTLINK *item);
// Adds child at the end of parent's children (after: null) or after a child.
PL_API BOOL PlListAddChild(PLLISTLINK *parent, PLLISTLINK *after, PLLISTLINK *child);
PL_API BOOL PlListDetach(PLLISTLINK **root, PLLISTLINK *item);
// Walks the list and, with flags 1, the children too (depth first).
PL_API BOOL PlListWalk(PLLISTLINK *root, uint32_t flags, PLLISTWALKPROC callback, void *data);

// ---- Dialog services -------------------------------------------------------------------

typedef uint32_t HPLPROGRESS;
// #3218. A modeless progress box owned by the window, range min..max, with
// Cancel when cancel is set; 0 on failure.
PL_API HPLPROGRESS PlOpenProgress(HWND owner, LPCSTR title, int32_t min, int32_t max, BOOL cancel);
PL_API BOOL PlSetProgress(HPLPROGRESS progress, int32_t position); // #3220
// Runs the box's waiting messages, then answers whether Cancel was pressed.
PL_API BOOL PlIsProgressCancelled(HPLPROGRESS progress);
PL_API BOOL PlCloseProgress(HPLPROGRESS progress); // #3219
PL_API BOOL PlStartTimer(HWND window, UINT id, UINT milliseconds);
PL_API BOOL PlStopTimer(HWND window, UINT id);
// #3268. A length typed into a control, in 1/10 mm: centimetres when
// metric, else inches. -1 for a text that is no length.
PL_API int32_t PlGetMetricField(HWND dialog, int32_t control, BOOL metric);
PL_API BOOL PlSetMetricField(HWND dialog, int32_t control, int32_t tenthsMm, BOOL metric); // #3269
PL_API int32_t PlGetCheckedRadio(HWND dialog, int32_t first, int32_t last);                // #3270: 0 none
// Help is inert here: each call is remembered (PlGetLastHelpRequest) and
// answers 1.
#define PL_HELP_CONTEXT 1
#define PL_HELP_CONTENTS 3
typedef struct _tagPLHELPREQUEST {
    HWND window;
    uint32_t command;
    uint32_t context;
    uint32_t count;
} PLHELPREQUEST;
PL_API BOOL PlShowDialogHelp(HWND dialog);                                    // #2208
PL_API BOOL PlShowHelpTopic(HWND window, uint32_t command, uint32_t context); // #7101
PL_API BOOL PlShowContextHelp(HWND window);                                   // #7102
PL_API BOOL PlGetLastHelpRequest(PLHELPREQUEST *request);

// Telephony (vyiso32_telephony.h): absent here unless the tests' fake line
// device is on.
PL_API BOOL PlHasTelephony(void);
PL_API BOOL PlStartTelephony(HWND window);

// ---- The date control -----------------------------------------------------------------

// Class PL_DATE_CLASS: an edit box holding one date in the locale's short
// form. It is its own inner control and notifies its parent of edit
// changes like an edit box. PlRegisterDateControl registers the class once
// (FALSE when it cannot).
#define PL_DATE_CLASS "PlDateControl"
#define PL_DM_SETKIND 1025   // wParam: the kind (non-zero); answers 1, 0 for kind 0
#define PL_DM_SETDATE 1026   // lParam: the date (a no-date value empties it); 1, -1 without a date
#define PL_DM_GETINNER 1027  // the inner control; with lParam a DATETIME * it is read too (-1: no date)
#define PL_DM_SETWIDTH 1031  // wParam: the width in pixels; 1
#define PL_DM_GETLENGTH 1032 // the length of its text
#define PL_DM_REFRESH 1041   // repaints it; 1
#define PL_DM_SETTEXT 1065   // lParam: the text (null: empty); 1
// Notification: it lost the focus holding a text that is no date (error
// PL_ERROR_BAD_DATE pending with the text).
#define PL_DN_INVALID 100
PL_API BOOL PlRegisterDateControl(void);

// ---- Tab pages --------------------------------------------------------------------------

// Class PL_TAB_CLASS: a row of tabs over an area that shows one page of
// controls at a time. PlAddTabPage makes the controls of a dialog template
// of module children of the dialog that holds the tab control (found by
// their ids as the dialog's own), placed in the area below the tabs; the
// first page added shows. A tab the user selects (click, or the arrow keys)
// shows its page and sends the dialog WM_COMMAND (the control's id,
// PL_TN_SELCHANGE). Pages are known by the number they were added with.
// PlRegisterTabControl registers the class once (FALSE when it cannot).
#define PL_TAB_CLASS "PlTabControl"
#define PL_TN_SELCHANGE 200
PL_API BOOL PlRegisterTabControl(void);
PL_API BOOL PlAddTabPage(HWND tab, LPCSTR caption, int32_t page, HINSTANCE module, LPCSTR templateName);
// A tab without controls of its own.
PL_API BOOL PlAddTab(HWND tab, LPCSTR caption, int32_t page);
// Removes the tab and destroys its page's controls.
PL_API BOOL PlRemoveTab(HWND tab, int32_t page);
// Shows that page (no notification); FALSE for an unknown page.
PL_API BOOL PlSelectTab(HWND tab, int32_t page);
// The page shown, -1 when none.
PL_API int32_t PlGetCurrentTab(HWND tab);

// Draws a frame on rect: style 5 sunken, any other a black line.
PL_API BOOL PlDrawFrame(HDC dc, const RECT *rect, uint32_t style);

// ---- Random numbers --------------------------------------------------------------------

// A number from 0 to bound - 1 (0 for a bound below 1); PlRandomize seeds
// the generator from the clock.
PL_API int32_t PlRandom(int32_t bound);
PL_API void PlRandomize(void);

// ---- The text-and-value control -------------------------------------------------------

// Class PL_TEXTVALUE_CLASS: a field with a drop-down list whose items pair a
// text (CB_ADDSTRING) with a value (CB_SETITEMDATA); the user picks an item
// or types a text. Its inner control is that combo box, which notifies the
// control's parent as the control. PlRegisterTextValueControl registers the
// class once (FALSE when it cannot).
#define PL_TEXTVALUE_CLASS "PlTextValueControl"
#define PL_TV_SETKIND 1025   // wParam: the kind; 1, -1 for a kind the layer does not know
#define PL_TV_GETINNER 1027  // the inner control (the combo box)
#define PL_TV_GETEDIT 1028   // the inner control's edit part
#define PL_TV_GETLENGTH 1032 // the length of the field's text
#define PL_TV_GETTEXT 1034   // wParam the buffer's size, lParam the buffer: the text's length
// The layer's control kinds (0x500 onwards).
#define PL_TV_KIND_FIRST 0x500u
#define PL_TV_KIND_LAST 0x5FFu
PL_API BOOL PlRegisterTextValueControl(void);
// The value of a text-and-value control's inner control: the item whose
// text is the field's (case ignored), else the selected item's; 0 when
// neither exists.
PL_API uintptr_t PlGetControlValue(HWND inner);
