// The book's Find dialog and the search it runs over the sections' records.
// The find code raises 5466 (passes 0 and 2) and 5469 with a FINDSEARCH;
// the section types (and the alarm code) walk their records and hand each
// to Find_SearchRecord (or Find_SearchReminderRecord), which compare the
// record's text fields with the text and report a match to the dialog.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "vyback32/vyback32.h"

// The text searched for: at most this many characters.
#define BOOK_FIND_TEXT_MAX 255

// The state of a search (FINDSEARCH::state).
#define FIND_STATE_NEXT 101u      // find next: stop at each match
#define FIND_STATE_ALL 203u       // find all: collect every match
#define FIND_STATE_CANCEL 2u      // cancelled
#define FIND_STATE_WAITING 25000u // shown at a match, waiting for the user

// FINDSEARCH::scope: every section, or a new start at the next search.
#define FIND_SCOPE_ALL ((PSECTIONINST)(intptr_t)-1)
#define FIND_SCOPE_RESTART ((PSECTIONINST)(intptr_t)-2)

typedef struct _tagFINDSEARCH {
    uint32_t pass;                // 0 the first pass of 5466, 2 the second
    PSECTIONINST leftSection;     // the left page's section when the search started
    HWND dialog;                  // the find dialog
    uint32_t caseSensitive;       // 1: letters' case counts
    uint32_t wholeWord;           // 1: a match is a whole word
    PSECTIONINST scope;           // FIND_SCOPE_ALL, FIND_SCOPE_RESTART or the one section searched
    int32_t leftPage;             // the left page when the search started
    const uint32_t *fields;       // the fields to search in the record (zero-ended), set by the caller
    const uint32_t *secondFields; // the fields to search in the second record (zero-ended), or null
    uint32_t found;               // 1 once a match was reported in this run
    uintptr_t position;           // the section types' own position; 0 for a new search
    uint32_t state;               // FIND_STATE_*
    uint32_t newList;             // 1: the result list is emptied before each search (and match)
    int32_t rightPage;
    PSECTIONINST rightSection;
} FINDSEARCH, *PFINDSEARCH;

// Command BOOK_CMD_FIND: opens the modeless Find dialog; 1 shown, 0 failure.
BOOK_API int32_t CALLBACK ShowFindDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Searches record (and second, when given) for the text. The caller hands
// over one reference of each: a matched record is kept by the result list,
// the others are released. *more is 0 afterwards when the user cancelled at
// a match: the caller stops its walk and answers its event with result 1.
// 1 done, 0 failure.
BOOK_API int32_t Find_SearchRecord(PFINDSEARCH search, uint32_t *more, MEMREC *record, MEMREC *second);
// The same over the text fields of record, reporting report on a match (an
// alarm searched, its entry reported); record is released either way.
BOOK_API int32_t Find_SearchReminderRecord(PFINDSEARCH search, uint32_t *more, MEMREC *record, MEMREC *report);
// Registers the Find command (until a find dialog opens, event 5483).
BOOK_API BOOL Find_RegisterCommand(HWND window);
// The find code's registrations of an open book: the command, and the
// close that takes the find dialogs and the command with it.
BOOK_API BOOL Find_OnFileOpen(HWND window);
BOOK_API int32_t CALLBACK Find_OnFileClosed(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Event 5469: the alarm code's part of a search (the alarms' messages).
BOOK_API int32_t CALLBACK Reminder_SearchReminderText(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
