// The merge command's state and the pieces of it its tests reach: the
// review dialog, the callback of the record store's compare and apply, and
// the recent merge files.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "platform/user/menu.h"
#include "vyback32/vyback32.h"

// Delta kinds (the low byte of the flags) and the flags the book reads.
#define MERGE_CHANGED 1u
#define MERGE_ADDED 2u
#define MERGE_DELETED 3u
#define MERGE_SETTLED 0x100u   // handled, or declined in the review: not applied
#define MERGE_BOTH 0x400u      // both versions of a changed entry chosen
#define MERGE_NOREVIEW 0x1800u // the store asks that the user not review it
#define MERGE_RECENT_COUNT 5

inline uint32_t MergeDeltaKind(const RSDELTA *d) { return d->flags & 0xffu; }

// One running merge, found by its book window.
typedef struct _tagMERGE {
    HWND window;
    int32_t review[3]; // changed, added, deleted entries applied without review
    MEMFILE *other;
    int32_t pool; // -1: the default
    char otherName[RS_PATH_SIZE];
    char bookName[RS_PATH_SIZE];
    RSDELTA *deltas;
    int32_t addedSections; // the merge added sections to the book
    char *recent;          // the recent merge files, one after the other, or null
} MERGESTATE;

// "MERGING": 1 OK, 2 Cancel, 0 when the dialog did not run (error 5).
BOOK_API int32_t ShowMergingDialogBox(HWND window, MERGESTATE *merge);
// The store's call for each delta it compares or applies: 1 go on, 2 the
// delta's section is not (or not yet) in the book, 0 stop. The merge
// state must be registered for window (MergeRegister).
BOOK_API int32_t CALLBACK MergeCallback(HWND window, RSDELTA *delta);
BOOK_API int32_t Merge_AddSection(HWND window, MERGESTATE *merge, RSDELTA *delta);
BOOK_API void MergeRegister(MERGESTATE *merge, BOOL on);
BOOK_API int32_t MergeMRU_Load(MERGESTATE *merge);
BOOK_API void MergeMRU_FillList(HWND combo, MERGESTATE *merge);
BOOK_API int32_t MergeMRU_Save(HWND window, MERGESTATE *merge);
BOOK_API void MergeMRU_Close(MERGESTATE *merge);
// Owner drawing of the review lists: rows as high as the list's text or
// bitmap 118 and 2 pixels, each the delta's record (the other book's in the
// lists of its changes and additions, the book's in the others) with its
// section type's picture and description.
BOOK_API BOOL Merging_OnMeasureItem(HWND dialog, MEASUREITEMSTRUCT *measure);
BOOK_API BOOL Merging_OnDrawItem(HWND dialog, DRAWITEMSTRUCT *draw);
