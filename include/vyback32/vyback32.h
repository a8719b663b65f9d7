// VYBACK32, the record store that holds every book: books, their tables,
// records and fields. "VYBACK32.DLL" exports each call by name and by its
// ordinal.
//
// A book is one SQLite file. While it is open the book is held
// exclusively; its unsaved changes are one outer transaction that
// RsFlushFile commits and RsAbandonFile drops; update batches are savepoints
// inside it.
//
// Conventions: a handle result of null means "none", (handle)-1 a failure
// already reported; other calls answer non-zero on success. Every failure
// leaves a pending error in the portability layer (VYISO32).
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

#define RS_API KST_API

// Book format versions.
#define RS_VERSION_620 0x66099620u
#define RS_VERSION_622 0x66099622u
#define RS_VERSION_630 0x66099630u
#define RS_VERSION_CURRENT 0x66099640u

// Error codes left in the portability layer.
#define RS_ERROR_FAILED 1
#define RS_ERROR_NO_FILE 18    // the book file is missing
#define RS_ERROR_IN_USE 21     // the book is open elsewhere (sub-code 32)
#define RS_ERROR_NOT_A_BOOK 45 // not a book file, or a version not accepted (the version)
#define RS_ERROR_BAD_VALUE 54  // a stored value does not match its field
#define RS_ERROR_READ_ONLY 44  // access too low for the change
#define RS_SUBCODE_SHARING 32

// Field types (the low byte of a type word).
#define RS_FIELD_BYTE 1
#define RS_FIELD_WORD 2
#define RS_FIELD_DWORD 3
#define RS_FIELD_BOOL 5
#define RS_FIELD_TEXT 6
#define RS_FIELD_DATETIME 8
#define RS_FIELD_COLOUR 13
#define RS_FIELD_LIST 0x400
#define RS_FIELD_ORDERED_KEY 0x4000

// Fetch positions.
#define RS_FETCH_FIRST (-1)
#define RS_FETCH_NEXT (-2)

// Names a book: its path as the system writes it.
#define RS_PATH_SIZE 260
typedef struct _tagVIRTUALFILE {
    char path[RS_PATH_SIZE];
} VIRTUALFILE;

typedef struct _tagMEMFILE MEMFILE;
typedef struct _tagMEMTABLE MEMTABLE;
typedef struct _tagMEMREC MEMREC;
#define RS_FAILED_FILE ((MEMFILE *)-1)
#define RS_FAILED_TABLE ((MEMTABLE *)-1)
#define RS_FAILED_RECORD ((MEMREC *)-1)

// One field definition.
typedef struct _tagFIELDDEF {
    uint32_t number;
    const char *name;
    uint32_t type; // RS_FIELD_* in the low byte, with RS_FIELD_LIST / RS_FIELD_ORDERED_KEY
    uint32_t count;
} FIELDDEF;

// #4300 and kin: the text form of a name.
RS_API BOOL RsSetFileNameText(VIRTUALFILE *file, LPCSTR text);
RS_API int32_t RsGetFileNameText(const VIRTUALFILE *file, LPSTR buffer, uint32_t size);

// Books.
RS_API BOOL RsCreateFile(const VIRTUALFILE *file, uint32_t version);
// Opens a book whose version is one of accepted (count of them; 0 accepts
// the current only).
RS_API MEMFILE *RsOpenFile(HWND window, const VIRTUALFILE *file, const uint32_t *accepted, uint32_t count);
RS_API uint32_t RsGetFileVersion(MEMFILE *file);
RS_API uint32_t RsGetFileLevel(MEMFILE *file); // 0 none, 1-2 read only, 5 everything
RS_API BOOL RsFlushFile(MEMFILE *file);        // commits the unsaved changes
RS_API BOOL RsIsFileChanged(MEMFILE *file);
RS_API BOOL RsAbandonFile(MEMFILE *file); // drops the unsaved changes and closes
RS_API BOOL RsCloseFile(MEMFILE *file);   // commits and closes
RS_API BOOL RsBeginFileUpdate(MEMFILE *file, uint32_t flags);
RS_API BOOL RsEndFileUpdate(MEMFILE *file, BOOL keep);
RS_API int32_t RsGetStorageMode(void); // 2: books are platform files

// Tables.
RS_API BOOL RsCreateTable(MEMFILE *file, LPCSTR name, uint32_t type);
RS_API MEMTABLE *RsOpenTable(MEMFILE *file, LPCSTR name);
RS_API BOOL RsCloseTable(MEMTABLE *table, uint32_t flags);
RS_API int32_t RsDefineFields(MEMTABLE *table, const FIELDDEF *defs, uint32_t count); // the count, -1 failure
RS_API int32_t RsGetFieldType(MEMTABLE *table, uint32_t field);                       // -1 no such field
RS_API MEMFILE *RsGetTableFile(MEMTABLE *table);
RS_API int32_t RsCountRecords(MEMTABLE *table);

// Records.
RS_API MEMREC *RsNewRecord(MEMTABLE *table);
// The record at position (RS_FETCH_FIRST, RS_FETCH_NEXT or k from 0) in the
// order of field orderField (0: the id); null past the end.
RS_API MEMREC *RsFetchRecord(MEMTABLE *table, uint32_t orderField, int32_t position);
// The first record whose field holds exactly value (size bytes).
RS_API MEMREC *RsFindRecord(MEMTABLE *table, uint32_t field, const void *value, uint32_t size);
RS_API int32_t RsLockRecord(MEMREC *record); // 1 locked
RS_API BOOL RsUnlockRecord(MEMREC *record);  // drops the changes
RS_API BOOL RsWriteRecord(MEMREC *record);
RS_API BOOL RsDeleteRecord(MEMREC *record);
RS_API BOOL RsAddRecordRef(MEMREC *record);
RS_API BOOL RsReleaseRecord(MEMREC *record, uint32_t flags); // an unwritten new record is dropped
RS_API MEMTABLE *RsGetRecordTable(MEMREC *record);
RS_API BOOL RsIsRecordStored(MEMREC *record);
// Field 0 is the 8-byte id. The value's bytes (valid while the record is
// held and unchanged), null when it has none.
RS_API const void *RsGetField(MEMREC *record, uint32_t field);
RS_API int32_t RsGetFieldSize(MEMREC *record, uint32_t field);
// size -1: a zero-ended text.
RS_API BOOL RsSetField(MEMREC *record, uint32_t field, const void *value, int32_t size);
RS_API int32_t RsCompareIds(MEMREC *a, MEMREC *b); // 0 equal
