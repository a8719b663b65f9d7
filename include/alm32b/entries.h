// The requests through which the book asks a section type about its
// entries and its sections: creating a section (event 5343), the entry
// dialog (5439), deleting an entry (5442), turning to an entry (5452),
// describing an entry (5453) and storing one (5474). Each is the lParam of
// its event, zero-filled by the raiser; words are named members of native
// width (pointers travel as pointers).
#pragma once

#include <cstdint>

#include "alm32b/section.h"
#include "vyback32/vyback32.h"

// Event 5343: make a section of sectionType in the open book. The type that
// owns the number writes the divider's record (named name) and the content
// section's record (named tableName) into "__SECTIONS" with the order number
// given, and creates the table tableName; it answers 2 when done, 0 on
// failure. The raiser holds an update of the file around the event.
typedef struct _tagSECTIONCREATEREQUEST {
    MEMFILE *file;
    MEMTABLE *sections; // the file's open "__SECTIONS"
    int32_t sequence;   // the order number of the new records
    uint32_t sectionType;
    LPCSTR name;     // the divider's name (what the tab shows)
    LPCSTR userName; // the session's user name, or null
    VIRTUALFILE *vf;
    LPCSTR displayName; // the file's display name, or null
    DIRCACHE *session;  // the session object the raiser made for the add
    uintptr_t reserved;
    LPCSTR tableName; // a name no table of the file has yet
} SECTIONCREATEREQUEST, *PSECTIONCREATEREQUEST;

// Event 5439: show the new-entry dialog (record null) or the edit dialog of
// record. A type that takes an edit keeps the caller's lock and reference
// on the record (it answers 1) and gives them back when the dialog ends; 2
// means a dialog of that section is already shown.
typedef struct _tagENTRYREQUEST {
    PSECTIONINST section;
    MEMREC *record;
    uintptr_t reserved[2];
    LPCSTR caption;  // a caption the dialog takes instead of its own, or null
    void *selection; // the selection stack the caller keeps, or null
} ENTRYREQUEST, *PENTRYREQUEST;

// Event 5442: delete record from section (2: the section keeps it).
typedef struct _tagRECORDDELETEREQUEST {
    PSECTIONINST section;
    MEMREC *record;
    uint32_t several; // 1: one of several entries, or the second half of a cut
    uint32_t noUndo;  // nonzero: no undo step
} RECORDDELETEREQUEST, *PRECORDDELETEREQUEST;

// Event 5452: turn to an entry of section (a record, or its number when
// flags say so).
typedef struct _tagSHOWENTRYREQUEST {
    PSECTIONINST section;
    uintptr_t record;
    uint32_t flags;
} SHOWENTRYREQUEST, *PSHOWENTRYREQUEST;

// Kinds of a description (event 5453).
#define DESCRIBE_OBJECT 1  // a one-line description of the entry
#define DESCRIBE_LINK 2    // the description a link shows
#define DESCRIBE_RENDER 3  // the entry rendered into a clipboard format
#define DESCRIBE_CONVERT 4 // the entry's data for a conversion into another table

// Event 5453: describe record into buffer (size bytes), or render it.
typedef struct _tagDESCRIBEREQUEST {
    PSECTIONINST section;
    MEMREC *record;
    LPSTR buffer;
    uint32_t size; // kinds 3 and 4: out, the size of the data
    uint16_t kind; // DESCRIBE_*
    HGLOBAL data;  // kinds 3 and 4: out, the rendered data
    uintptr_t renderParameter;
    uint32_t format;
} DESCRIBEREQUEST, *PDESCRIBEREQUEST;

// Event 5474: store record (new or changed, locked by the caller) through
// the section whose table holds it. The words after the record differ by
// caller; focused is 1 when the record is the focused entry of the current
// section.
typedef struct _tagRECORDADDREQUEST {
    MEMREC *record;
    uintptr_t converted[2]; // what a conversion gave back
    uintptr_t word4;
    uintptr_t focused;
    uintptr_t word6, word7, word8, word9;
} RECORDADDREQUEST, *PRECORDADDREQUEST;

// Event 5515: the field a transfer of the section's records walks them in
// (0: the record ids' order).
typedef struct _tagCOPYKEYREQUEST {
    PSECTIONINST section; // in
    uint32_t keyField;    // out
} COPYKEYREQUEST, *PCOPYKEYREQUEST;

// Event 5516: whether a transfer takes record. The criterion is null when
// every record is wanted; a dated section's criterion is a DATETIME, the
// last day whose entries are taken.
typedef struct _tagCOPYSELECTREQUEST {
    PSECTIONINST section; // the source section
    uint32_t keyField;    // as event 5515 answered
    MEMREC *record;
    const void *criterion;
    uint32_t selected; // out: nonzero takes the record
} COPYSELECTREQUEST, *PCOPYSELECTREQUEST;

// Events 5467 (an edit of the entry on its page begins: 0 or 2 vetoes it)
// and 5468 (the edit ends; wParam 1 when it is saved). section is null at
// the end.
typedef struct _tagRECORDEDITREQUEST {
    PSECTIONINST section;
    MEMREC *record;
    uintptr_t reserved[4];
} RECORDEDITREQUEST, *PRECORDEDITREQUEST;

// Book_ConvertRecordToTable (the lParam of events 5510 and 5511 too): the
// entry record made into a record of the target section's main table. The
// three texts are the source section's descriptions of the record (event
// 5453, kind 4, parts 0 to 2), valid during 5510 and 5511 only; the target's
// type fills the new record from them.
typedef struct _tagCONVERTREQUEST {
    PSECTIONINST target;  // in
    PSECTIONINST source;  // out: the record's section
    MEMREC *record;       // in
    MEMREC *converted;    // out: a new record the caller releases; null on failure
    LPCSTR text1;         // the description, part 0
    uintptr_t results[2]; // the events' own words, handed to event 5474 with the new record
    LPCSTR text2, text3;  // parts 1 and 2
    uint32_t flags;       // in: passed to the store's copy (RsDuplicateRecord)
} CONVERTREQUEST, *PCONVERTREQUEST;
