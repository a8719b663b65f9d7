// Dialing: telephone numbers found in text, calls through the portability
// layer's telephony, the dialing dialog "DIAL" and the records it shares
// with the section types (events 5482, 5514, 6334, 6338, 6339). The records
// pass only between the book and its section types, in memory: members of
// native width in their documented order.
#pragma once

#include <cstdint>

#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "platform/base/api.h"

#define BOOK_API KST_API

// The number list of Dial_BuildNumberList: numbers, each with its zero
// byte, then an empty string. A number is a run of at least this many
// number characters ("0123456789 ,-()+") after trimming blanks.
#define DIAL_MIN_NUMBER 5
#define DIAL_MAX_RUN 80

// Outcomes of Book_DialNumber.
#define DIAL_TAKEN 100
#define DIAL_HUNGUP 101
#define DIAL_BUTTON110 102
#define DIAL_BUTTON111 103
#define DIAL_BUTTON112 104
#define DIAL_SETUPFAILED 106

// Modes of ShowDialDialogBox.
#define DIAL_MODE_MENU 0
#define DIAL_MODE_ENTRY 2

// Where a list of field ids holds its country field.
#define DIAL_FIELDS 257
#define DIAL_COUNTRY_SLOT 256

// Number information of a DIAL dialog (events 5514 and 6338).
typedef struct _tagDIALNUMBERS {
    HWND dialog;
    MEMREC *record;
    uint16_t listA[DIAL_FIELDS]; // phone fields first; DIAL_COUNTRY_SLOT their country field
    uint16_t listB[DIAL_FIELDS];
    uint32_t countB;    // phone fields in listB
    uint32_t countA;    // phone fields in listA
    uintptr_t typeWord; // the section type's own word, passed back with event 6339
} DIALNUMBERS, *PDIALNUMBERS;

// Controls of "DIAL" a section type may fill (event 5514).
#define DIAL_CTL_NUMBER 101
#define DIAL_CTL_TEXT 106
#define DIAL_CTL_NAME 107
#define DIAL_CTL_COMPANY 109
#define DIAL_CTL_NUMBERLIST 209
#define DIAL_CTL_AREA 213
#define DIAL_CTL_COUNTRY 216
#define DIAL_CTL_USECOUNTRY 222
#define DIAL_CTL_RELATED 227

// Event 5514: fill the dialog from an entry.
typedef struct _tagDIALFILLINFO {
    PSECTIONINST section;
    HWND controls[8]; // 106, 107, 109, 216, 213, 101, 222, 227
    DIALNUMBERS numbers;
    HWND numberList; // 209
} DIALFILLINFO, *PDIALFILLINFO;

// The call details of a DIAL dialog (read by Dial_PlaceCall, passed with
// event 5482).
typedef struct _tagDIALCALL {
    char number[64];
    char text106[128];
    char text107[128];
    char text109[128];
    char country[256];
    char area[64];
    char location[256];
    uint32_t device;
    uint32_t useCountryCode;
    char related[64];
} DIALCALL, *PDIALCALL;

// The data of the name controls 107 and 109 (their message 1027): the combo
// box a section type adds names to, and the kind it was set up with.
typedef struct _tagDIALENTRYDATA {
    HWND combo;
    uint32_t kind;
} DIALENTRYDATA, *PDIALENTRYDATA;
#define DIAL_ENTRY_SETUP 1025u   // wParam the kind, lParam 4: 1, or -1
#define DIAL_ENTRY_GETDATA 1027u // the control's DIALENTRYDATA
#define DIAL_ENTRY_GETEDIT 1028u // its edit part
#define DIAL_ENTRY_GETTEXT 1034u // copies its text: wParam size, lParam buffer
#define DIAL_KIND_NAME 1287u
#define DIAL_KIND_COMPANY 1543u

// Event 6334: the names offered in the DIAL dialog.
typedef struct _tagDIALQUERY {
    HWND dialog;
    PDIALENTRYDATA names;     // control 107
    PDIALENTRYDATA companies; // control 109
    HWND text;                // control 106
    uintptr_t reserved[4];
} DIALQUERY, *PDIALQUERY;

// Copies the number characters of text (at most size - 1 of them) into out,
// always terminated when size > 0. Answers 1.
BOOK_API int32_t Dial_ExtractNumber(LPCSTR text, LPSTR out, int32_t size);
// The number list of text into list (size bytes; 3 are reserved); with
// append, after the first string already in list. Answers 1.
BOOK_API int32_t Dial_BuildNumberList(LPCSTR text, LPSTR list, int32_t size, BOOL append);
// Splits "+country (area) local" into its three parts, each into a buffer
// of its own size (what does not fit is dropped).
BOOK_API void Dial_SplitNumber(LPCSTR number, LPSTR country, uint32_t countrySize, LPSTR area, uint32_t areaSize,
                               LPSTR local, uint32_t localSize);
// The telephony layer's translation of canonical on device, in a block the
// caller frees with Dial_FreeTranslation; null when it failed.
void *Dial_TranslateAddress(HWND window, uint32_t device, LPCSTR canonical);
void Dial_FreeTranslation(void *translation);
BOOK_API int32_t Book_DialNumber(HWND window, uint32_t device, LPCSTR dialable, LPCSTR displayable, LPCSTR caption1,
                                 LPCSTR caption2, LPCSTR caption3);
// The canonical number of a DIAL dialog's call details: "+code (area) "
// before the number as typed while the check box is set; refused (empty,
// *refused set) when the country text has no "(" followed by ")".
BOOK_API void Dial_CanonicalNumber(const DIALCALL *call, LPSTR out, uint32_t size, BOOL *refused);
// The current dialing location's "Country ID" (0: not set).
int32_t VerifyCountryCode(void);
// Places the call of a DIAL dialog's details: the outcome of Book_DialNumber,
// or -1 when the number could not be translated.
int32_t Dial_PlaceCall(HWND dialog, const DIALCALL *call);
// Opens "DIAL" (block: word 0 the window; mode DIAL_MODE_*): 2 cancelled,
// 1 a call was made and reported, 0 otherwise.
BOOK_API int32_t ShowDialDialogBox(HWND window, uint32_t mode);
// Command 6001 and 6003.
int32_t CALLBACK Book_OnToolsMakeCall(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK ShowAutoDialDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
