// Sections of other book files in the open book, and entries moved between
// books: included sections, the record transfer, the archive and merge
// commands.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/customize.h"
#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "vyback32/vyback32.h"

// Criterion kinds of a transfer (Book_CopyRecords) and of the archive
// dialog's radio buttons.
#define BOOK_COPY_ALL 102u   // every record
#define BOOK_COPY_UP_TO 103u // the records up to a date (the criterion)

// Copies (or with move set moves) the records of source that its section
// type selects into target, one by one through the target's insertion
// (and the source's deletion). The number copied, or -1 on failure.
BOOK_API int32_t Book_CopyRecords(HWND window, PSECTIONINST target, PSECTIONINST source, uint32_t kind,
                                  const void *criterion, BOOL move);
// The included section of the open book that stands for the divider named
// name with associated type in other (made there first with create set);
// null on failure.
BOOK_API PSECTIONINST GetSectionFromFile(HWND window, PBOOKINST inst, MEMFILE *other, PSECTIONINST current,
                                         VIRTUALFILE *vf, LPCSTR name, uint32_t type, BOOL create);
BOOK_API int32_t Archive_CreateSectionInFile(HWND window, PBOOKINST inst, MEMFILE *other, VIRTUALFILE *vf,
                                             MEMTABLE *sections, LPCSTR name, uint32_t type, int32_t sequence);
// The section type of a divider row's content: its "Associated Type", or
// for an older divider without one the type of the content row after it in
// table's order; 0 when neither says.
BOOK_API uint32_t TransferAssociatedType(MEMTABLE *table, MEMREC *divider);
// Makes a new book file with every system table and both covers; 1 or 0
// (a half-made file is removed).
BOOK_API int32_t Book_CreateEmptyFile(HWND window, PBOOKINST inst, VIRTUALFILE *vf);

// Makes the records of an included section in this book's sections table
// from a divider record of another book (and the content records after
// it), with order number *sequence, Heuristics flag 8 (and 0x204 for a
// calendar added to a group), the new name when given. With rebuild the
// list is read again and the new section, found by its order number
// lookup, goes to *result. 1 or 0.
BOOK_API int32_t CreateIncludedSection(HWND window, MEMTABLE *sections, MEMREC *divider, VIRTUALFILE *vf,
                                       int32_t lookup, PSECTIONINST position, int32_t *sequence, LPCSTR name,
                                       PSECTIONINST *result, BOOL rebuild);
// The same with grouped added to each made row's flags unless its source
// row is grouped already (the include dialog's calendar variant adds
// BOOK_SECTION_GROUPED | BOOK_SECTION_JOINED).
BOOK_API int32_t CreateIncludedSectionFlags(HWND window, MEMTABLE *sections, MEMREC *divider, VIRTUALFILE *vf,
                                            int32_t lookup, PSECTIONINST position, int32_t *sequence, LPCSTR name,
                                            PSECTIONINST *result, BOOL rebuild, uint32_t grouped);
// The include dialog "INCLUDE" (or "ADDCALENDAR" with the request's calendar
// flag) after the selection's section: 1 included, 2 cancelled or refused,
// 0 failure.
BOOK_API int32_t ShowIncludeDialogBox(const SECTIONREQUEST *request, PSECTIONSELECTION selection);
BOOK_API INT_PTR CALLBACK IncludeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOK_API INT_PTR CALLBACK AddCalendarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Brings an older book (a groupware database) up to the current format for
// the include dialog: prepared, converted, given its system tables through
// event 5331, finished. 1 done, 0 failure (11046 shown for a database
// without information); the store's conversion calls are not available here.
BOOK_API int32_t Include_UpgradeFile(HWND window, PBOOKINST inst, DIRCACHE *cache, VIRTUALFILE *vf);

// Command 1010 (File > Archive): 2 ran to its end, 1 cancelled, 0 failure.
BOOK_API int32_t CALLBACK Book_OnArchive(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t Archive_CompactBookFile(HWND window, SESSION *session, DIRCACHE *cache, MEMFILE *file);
BOOK_API int32_t CALLBACK Archive_RepairCallback(uint32_t progress, uint8_t kind, uint16_t unused, int32_t value,
                                                 MEMFILE *file);
// Command 1007 (File > Merge): 1 ended or refused with a message, 2
// cancelled, 0 failure.
BOOK_API int32_t CALLBACK Book_ShowFileMergeDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Registers File > Archive and File > Merge for the open book where its
// level allows them; 0 on failure.
BOOK_API int32_t Transfer_OnFileOpen(HWND window, MEMFILE *file);

#define BOOK_CMD_ARCHIVE 1010
#define BOOK_CMD_MERGE 1007
