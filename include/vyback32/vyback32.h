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
#define RS_ERROR_NO_FILE 18    // the book file cannot be opened (not a file, no permission)
#define RS_ERROR_IN_USE 21     // the book is open elsewhere (sub-code 32)
#define RS_ERROR_READ_ONLY 44  // access too low for the change
#define RS_ERROR_NOT_A_BOOK 45 // not a book file, or a version not accepted (the version)
#define RS_ERROR_BAD_VALUE 54  // a stored value does not match its field
#define RS_ERROR_BAD_ARGUMENT 86
#define RS_ERROR_WRITE 89      // the disk refused a write (full, or an input/output error)
#define RS_ERROR_DAMAGED 99    // the book file is damaged
#define RS_ERROR_MISSING 102   // there is no book at that place, or the post-open check refused it
#define RS_ERROR_NO_ACCESS 118 // the user has no access to the book
#define RS_ERROR_PASSWORD 120  // the password does not open the book
#define RS_SUBCODE_SHARING 32

// Field types (the low byte of a type word).
#define RS_FIELD_BYTE 1
#define RS_FIELD_WORD 2
#define RS_FIELD_DWORD 3
#define RS_FIELD_BOOL 5
#define RS_FIELD_TEXT 6
#define RS_FIELD_DATETIME 8
#define RS_FIELD_BITMAP 9
#define RS_FIELD_METAFILE 10
#define RS_FIELD_RICHTEXT 12 // RTF beginning "{\rtf", or plain text
#define RS_FIELD_COLOUR 13
#define RS_FIELD_ID 14 // an 8-byte record id
// A list: texts each ended by a zero; of a fixed-size type, its values one
// after the other.
#define RS_FIELD_LIST 0x400
#define RS_FIELD_ORDERED_KEY 0x4000

// Fetch positions.
#define RS_FETCH_FIRST (-1)
#define RS_FETCH_NEXT (-2)

// Names a book. Three words: the kind (RS_VF_KIND once constructed), a
// movable global block holding the descriptor's bytes (kept locked while it
// is set; releasing the descriptor unlocks and frees it) and that block's
// size. The bytes are the store's own; callers read them through the calls
// below only.
#define RS_VF_KIND 255
typedef struct _tagVIRTUALFILE {
    uint32_t kind;
    HGLOBAL data;
    uint32_t size;
} VIRTUALFILE;
#define RS_PATH_SIZE 260

// Components of a descriptor (RsGetNamePart / RsSetNamePart).
#define RS_PART_PATH 0       // the text form: the whole path
#define RS_PART_DRIVE 7      // the drive letter, without ":"
#define RS_PART_DIRECTORY 8  // the folders between the drive and the name
#define RS_PART_NAME 9       // the name without its extension
#define RS_PART_EXTENSION 10 // the extension, without "."
#define RS_PART_SERVER 12    // the groupware server (books here are platform files: none)
#define RS_PART_ARGUMENTS 13 // arguments that go with a linked file
#define RS_PART_DISPLAY 15   // the name shown to the user
#define RS_PART_TITLE 16     // the groupware title (none)
#define RS_PART_LAST 16
#define RS_PART_ERROR ((LPCSTR)-1)

typedef struct _tagSESSION SESSION;
typedef struct _tagDIRCACHE DIRCACHE;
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

// ---- Descriptors (VIRTUALFILE) ------------------------------------------------

// #4300. Sets the descriptor from a text form (a path; the cache may be
// null). The old block is released first.
RS_API BOOL RsSetFileNameText(VIRTUALFILE *file, DIRCACHE *cache, LPCSTR text);
// The text form into buffer (size bytes with the zero); its length, -1 when
// the descriptor is empty or damaged or the text does not fit.
RS_API int32_t RsGetFileNameText(const VIRTUALFILE *file, LPSTR buffer, uint32_t size);
// #4301. Index 0: the full path; 1: the display name (the path when there
// is none). Into a buffer of RS_PATH_SIZE bytes; FALSE with an error.
RS_API BOOL RsGetFileFullName(const VIRTUALFILE *file, uint32_t index, LPSTR buffer);
// #4305. A component: its text (valid until the descriptor changes), null
// when the descriptor has none, RS_PART_ERROR for an error.
RS_API LPCSTR RsGetNamePart(const VIRTUALFILE *file, uint32_t part);
// #4307. Replaces a component (null or "" clears it); the text form follows.
RS_API BOOL RsSetNamePart(VIRTUALFILE *file, uint32_t part, LPCSTR text);
// Whether two descriptors name one book: *result 0 the same, 1 different.
RS_API BOOL RsCompareFiles(const VIRTUALFILE *a, DIRCACHE *cache, const VIRTUALFILE *b, int32_t *result);
// Whether the descriptor names a groupware database: *flag 0 (books here are
// always platform files).
RS_API BOOL RsIsDatabaseFile(const VIRTUALFILE *file, int32_t *flag);
// Releases a descriptor the store filled (unlocks and frees its block).
RS_API void RsReleaseFileName(VIRTUALFILE *file);

// ---- Sessions and directory caches -----------------------------------------------

// Makes sure a window has a session: creates one into *slot when it holds
// none. The session belongs to the window until RsFreeSession.
RS_API BOOL RsMakeSureSession(HWND window, SESSION **slot);
RS_API BOOL RsFreeSession(SESSION *session);
// Log-on of a window (always granted for platform files) and log-off.
RS_API BOOL RsLogOn(HWND window, uint32_t flags);
RS_API BOOL RsLogOff(HWND window);
// The session's directory cache, taken and released around each operation
// (also called the session object). Takes nest: each take needs a release.
RS_API DIRCACHE *RsNewSessionObject(SESSION *session);
RS_API BOOL RsReleaseSessionObject(DIRCACHE *cache);
// The current user's name from the cache into buffer; its length, -1 when
// it does not fit.
RS_API int32_t RsGetUserName(DIRCACHE *cache, LPSTR buffer, uint32_t size);
// The session's lock test: 1 the session may go on (always, for platform
// files).
RS_API BOOL RsIsSessionUsable(SESSION *session);
// Tells the session which book its window has open (null: none).
RS_API BOOL RsSetSessionFile(SESSION *session, MEMFILE *file);
RS_API MEMFILE *RsGetSessionFile(SESSION *session);

// What the installation offers. Books are platform files (StorageKind 2):
// capabilities 1, 5, 6 and 7 are not offered and no two books are replicas.
#define RS_STORAGE_PLATFORM 2
RS_API BOOL RsQueryCapability(uint32_t capability);
// Whether the back end offers a feature: features 1 (names from the
// groupware directory) and 5 (its own database chooser) are the groupware
// store's, never offered here (FALSE, no error).
RS_API BOOL RsHasFeature(uint32_t feature);
// Attaches the back end's file-name handling (completion from the groupware
// directory) to an edit control: nothing to attach for platform files
// (TRUE for an edit, error 86 for none).
RS_API BOOL RsAttachNameEdit(HWND edit, DIRCACHE *cache, uint32_t flags);
// The back end's own database chooser over the edit control id of dialog:
// not available (FALSE, error 1).
RS_API BOOL RsChooseDatabase(DIRCACHE *cache, HWND dialog, int32_t control);
// The groupware data directory ("DIRECTORY"): not available (FALSE,
// error 1, buffer emptied).
RS_API BOOL RsGetDataDirectory(LPSTR buffer, uint32_t size);
RS_API int32_t RsAreReplicas(MEMFILE *a, MEMFILE *b);
// Whether the file is an older-generation book the converter reads (see
// "Older-generation books" below); the version is not used.
RS_API BOOL RsIsConvertibleFile(const VIRTUALFILE *file, uint32_t version);
// Importing into a groupware database: not available (FALSE, error 1).
RS_API BOOL RsImportIntoDatabase(MEMFILE *file, const VIRTUALFILE *target);
// Bringing an older groupware database up to date in place (the include
// dialog's upgrade): its preparation, its end and the database's
// information record (RS_FILE_INFO_SIZE bytes). Not available here (FALSE,
// error 1): books are platform files, which File Open upgrades itself.
#define RS_FILE_INFO_SIZE 962
RS_API BOOL RsPrepareConversion(const VIRTUALFILE *file, SESSION *session, DIRCACHE *cache);
RS_API BOOL RsFinishConversion(const VIRTUALFILE *file, SESSION *session, DIRCACHE *cache);
RS_API BOOL RsReadFileInfo(MEMFILE *file, void *buffer, uint32_t size);

// ---- Books -------------------------------------------------------------------------

// Creates a book (refusing to overwrite anything); session and cache may be null.
RS_API BOOL RsCreateFile(const VIRTUALFILE *file, uint32_t version, SESSION *session, DIRCACHE *cache);
// Opens a book whose version is in accepted (a zero-ended list; null
// accepts the current only). Mode RS_OPEN_MODE and share RS_OPEN_SHARE are
// the ones used; password is the open password (up to RS_PASSWORD_SIZE
// characters; null or "" for none).
#define RS_OPEN_MODE 5
#define RS_OPEN_SHARE 2
#define RS_PASSWORD_SIZE 32
RS_API MEMFILE *RsOpenFile(HWND window, const VIRTUALFILE *file, const uint32_t *accepted, SESSION *session,
                           DIRCACHE *cache, uint32_t mode, uint32_t share, LPCSTR password);
// Opens another book for the session as RsOpenFile without a password;
// a book that an open book includes already is shared with it: closing or
// abandoning such an open only counts it down. Closing or abandoning a
// book that an open book includes without having opened it (it was shared
// when the include opened it) hands it to that book instead.
RS_API MEMFILE *RsOpenFileInSession(HWND window, const VIRTUALFILE *file, const uint32_t *accepted, SESSION *session,
                                    DIRCACHE *cache, uint32_t mode, uint32_t share);
// The check after an open: TRUE with *refusal 0 when the book is sound, a
// non-zero refusal code otherwise (RS_REFUSE_*); FALSE when the check could
// not run.
#define RS_REFUSE_DAMAGED 1     // the database's own check failed
#define RS_REFUSE_DEFINITIONS 2 // a table or field definition is not sound
RS_API BOOL RsCheckOpenFile(MEMFILE *file, int32_t *refusal);
RS_API uint32_t RsGetFileVersion(MEMFILE *file);
// #1246. The user's access: 0 none, 1-2 read only, 3 entries may be added,
// 4 customisation, 5 archive and merge.
RS_API uint32_t RsGetFileLevel(MEMFILE *file);
RS_API BOOL RsIsFileReadOnly(MEMFILE *file);
RS_API BOOL RsFlushFile(MEMFILE *file); // commits the unsaved changes
RS_API BOOL RsIsFileChanged(MEMFILE *file);
RS_API BOOL RsDiscardChanges(MEMFILE *file); // drops the unsaved changes, stays open
RS_API BOOL RsAbandonFile(MEMFILE *file);    // drops the unsaved changes and closes
RS_API BOOL RsCloseFile(MEMFILE *file);      // commits and closes
// With immediate write on, the end of each outermost update batch commits.
RS_API BOOL RsSetImmediateWrite(MEMFILE *file, BOOL on);
RS_API BOOL RsBeginFileUpdate(MEMFILE *file, uint32_t flags);
RS_API BOOL RsEndFileUpdate(MEMFILE *file, BOOL keep);
// An update batch of the table's book.
RS_API BOOL RsBeginTableUpdate(MEMTABLE *table, uint32_t flags);
RS_API BOOL RsEndTableUpdate(MEMTABLE *table, BOOL keep);
RS_API BOOL RsBeginTableRead(MEMTABLE *table);
RS_API BOOL RsEndTableRead(MEMTABLE *table);
RS_API int32_t RsGetStorageMode(void); // 2: books are platform files

// The per-user access levels a book keeps (level 5 needed to change them).
// A user the book does not list has level 5.
RS_API BOOL RsSetUserAccess(MEMFILE *file, LPCSTR user, uint32_t level);

// The file option flag and the three protection texts (read, write, edit
// dialog; each up to RS_PASSWORD_SIZE characters). A book keeps only
// verifiers of the texts, never the texts: reading answers "" for a text
// that is not set and RS_PROTECTION_KEPT for one that is, and setting
// RS_PROTECTION_KEPT leaves that text as it stands.
#define RS_PROTECT_READ 0
#define RS_PROTECT_WRITE 1
#define RS_PROTECT_EDIT 2
#define RS_PROTECT_COUNT 3
#define RS_PROTECTION_KEPT "\x01"
RS_API BOOL RsGetFileOption(MEMFILE *file, uint32_t *flag);
RS_API BOOL RsSetFileOption(MEMFILE *file, uint32_t flag);
// texts: RS_PROTECT_COUNT buffers of RS_PASSWORD_SIZE + 1 bytes.
RS_API BOOL RsGetProtectionTexts(MEMFILE *file, char texts[][RS_PASSWORD_SIZE + 1]);
RS_API BOOL RsSetProtectionTexts(MEMFILE *file, const char *const texts[]);
// Whether text is the protection text of kind (an empty text matches a
// kind that is not set).
RS_API BOOL RsCheckProtectionText(MEMFILE *file, uint32_t kind, LPCSTR text);
// The dialog in which the user edits the three texts (buffers as for
// RsGetProtectionTexts; a text set as RS_PROTECTION_KEPT stays so unless the
// user types over it). IDOK with the texts changed, IDCANCEL with them as
// they were, -1 when the dialog could not run.
RS_API INT_PTR RsProtectionTextsDialog(HWND owner, char texts[][RS_PASSWORD_SIZE + 1]);

// Platform files of books: #4204 exists, #4203 delete, #4205 move, and a
// copy. A book open in this process, or held by another, is neither
// deleted nor moved (21, sub-code 32). A copy of an open book holds its
// unsaved changes; the target must not exist.
// Whether the book a descriptor names can be reached (a readable platform
// file there): a probe handle, released at once with RsReleaseProbe; null
// with error 102 (nothing there) or 18 (not a file).
typedef struct _tagRSPROBE {
    uint32_t reached;
} RSPROBE;
RS_API RSPROBE *RsProbeFile(HWND window, uint32_t flags, SESSION *session, DIRCACHE *cache, const VIRTUALFILE *file,
                            uint32_t kind, uint32_t reserved, uint32_t mode);
RS_API BOOL RsReleaseProbe(RSPROBE *probe);
RS_API BOOL RsPlatformFileExists(const VIRTUALFILE *file);
RS_API BOOL RsDeletePlatformFile(const VIRTUALFILE *file);
RS_API BOOL RsMovePlatformFile(const VIRTUALFILE *from, const VIRTUALFILE *to);
RS_API BOOL RsCopyFile(MEMFILE *file, const VIRTUALFILE *target);
RS_API BOOL RsCopyPlatformFile(const VIRTUALFILE *from, const VIRTUALFILE *to);
// Platform files that are not books (the save of an attached file): create
// an empty one (refused when the name is taken); open one for reading (mode
// RS_PF_READ; others may read) or for reading and writing from its start
// (RS_PF_WRITE; others may read and write), answering a handle or
// INVALID_HANDLE_VALUE with the error reported; close the handle.
#define RS_PF_READ 0u
#define RS_PF_WRITE 0x42u
RS_API BOOL RsCreatePlatformFile(const VIRTUALFILE *file);
RS_API HANDLE RsOpenPlatformFile(const VIRTUALFILE *file, uint32_t mode);
RS_API BOOL RsClosePlatformFile(HANDLE file);

// Tables.
RS_API BOOL RsCreateTable(MEMFILE *file, LPCSTR name, uint32_t type);
RS_API MEMTABLE *RsOpenTable(MEMFILE *file, LPCSTR name);
RS_API BOOL RsCloseTable(MEMTABLE *table, uint32_t flags);
RS_API int32_t RsDefineFields(MEMTABLE *table, const FIELDDEF *defs, uint32_t count); // the count, -1 failure
RS_API int32_t RsGetFieldType(MEMTABLE *table, uint32_t field);                       // -1 no such field
// The number of the table's field of that name (case-insensitive); 0 with
// error 86 when the table has none.
RS_API uint32_t RsFindField(MEMTABLE *table, LPCSTR name);
// The name of field number field into buffer (size bytes with the zero),
// for a walk over a table's fields from 0: 1 while field is at most the
// highest number the table defines (a number it does not define, and the
// id, field 0, give an empty name), 0 past the end or when the name does
// not fit.
RS_API int32_t RsGetFieldName(MEMTABLE *table, uint32_t field, LPSTR buffer, uint32_t size);
// Whether the store keeps a field out of the user's choice of fields:
// pictures and record ids (no filter line can compare them).
RS_API BOOL RsIsFieldHidden(MEMTABLE *table, uint32_t field);
RS_API MEMFILE *RsGetTableFile(MEMTABLE *table);
RS_API int32_t RsCountRecords(MEMTABLE *table);
RS_API uint32_t RsGetTableAccess(MEMTABLE *table); // the user's access level (RsGetFileLevel)
RS_API uint32_t RsGetTableType(MEMTABLE *table);   // the type number it was created with
// Called after a record of the table was written or deleted through another
// handle of the same table (never for changes through this handle); answers 0.
typedef int32_t(CALLBACK *RSCHANGECALLBACK)(HWND window, MEMTABLE *changed);
// Sets (null: removes) the handle's change callback; -1 on failure.
RS_API int32_t RsSetTableChangeCallback(MEMTABLE *table, HWND window, RSCHANGECALLBACK callback);

// Records.
RS_API MEMREC *RsNewRecord(MEMTABLE *table);
// A new, unwritten record of target holding the record's values of every
// field that target defines with the same type (flags: 0 or 1, a copy either
// way). Null with an error when target may not take entries.
RS_API MEMREC *RsDuplicateRecord(MEMREC *record, MEMTABLE *target, uint32_t flags);
// The record at position (RS_FETCH_FIRST, RS_FETCH_NEXT or k from 0) in the
// order of field orderField (0: the id); null past the end.
RS_API MEMREC *RsFetchRecord(MEMTABLE *table, uint32_t orderField, int32_t position);
// The field in whose order RsFetchRecord reached the record's handle (0:
// the id's order, or a handle not fetched so: new, found, duplicated).
RS_API uint32_t RsGetRecordOrderField(MEMREC *record);
// The first record whose field holds exactly value (size bytes); field 0
// finds the record by its 8-byte id.
RS_API MEMREC *RsFindRecord(MEMTABLE *table, uint32_t field, const void *value, uint32_t size);
// The stored record's position in the order of field orderField (as
// RsFetchRecord walks it), counted from 1; 0 on failure.
RS_API int32_t RsGetRecordPosition(MEMREC *record, uint32_t orderField);
// Locks a record for its edit: 1 locked (again by the handle that holds
// it), 3 another handle of the same stored record holds it, 0 refused. A
// write, an unlock, a deletion or the handle's last release ends the lock.
RS_API int32_t RsLockRecord(MEMREC *record);
RS_API BOOL RsUnlockRecord(MEMREC *record); // drops the changes
RS_API BOOL RsWriteRecord(MEMREC *record);
RS_API BOOL RsDeleteRecord(MEMREC *record);
RS_API BOOL RsAddRecordRef(MEMREC *record);
RS_API BOOL RsReleaseRecord(MEMREC *record, uint32_t flags); // an unwritten new record is dropped
RS_API MEMTABLE *RsGetRecordTable(MEMREC *record);
RS_API BOOL RsIsRecordStored(MEMREC *record);
// Whether a value of the record was set to something else (or removed)
// since it was read, written or unlocked: a change waiting to be written.
RS_API BOOL RsIsRecordChanged(MEMREC *record);
// Whether another user deleted or changed the record since it was read:
// never, the book is held exclusively while it is open.
RS_API BOOL RsIsDeletedElsewhere(MEMREC *record);
RS_API BOOL RsIsChangedElsewhere(MEMREC *record);
// Whether this handle holds the stored record's edit lock.
RS_API BOOL RsIsRecordLocked(MEMREC *record);
// Field 0 is the 8-byte id. The value's bytes (valid while the record is
// held and unchanged), null when it has none.
RS_API const void *RsGetField(MEMREC *record, uint32_t field);
RS_API int32_t RsGetFieldSize(MEMREC *record, uint32_t field);
// Item number item (from 0) of a list of texts: its zero-ended text inside
// the value (valid as RsGetField's), null when the list has no such item.
RS_API LPCSTR RsGetListItem(MEMREC *record, uint32_t field, uint32_t item);
// size -1: a zero-ended text; for a field of a fixed-size type other than
// a byte, 1 means one value (4 bytes for RS_FIELD_DWORD); otherwise the
// size in bytes. A null value removes the field's value.
RS_API BOOL RsSetField(MEMREC *record, uint32_t field, const void *value, int32_t size);
RS_API int32_t RsCompareIds(MEMREC *a, MEMREC *b); // 0 equal
RS_API uint32_t RsGetRecordAccess(MEMREC *record); // the user's access level

// ---- Records kept before a change, restored by an undo ---------------------------------

// A copy of the stored record as the book holds it now (before the change
// the handle is making): a handle of its own, released by the caller. The
// record's handle also keeps the copy's values for RsRestoreRecord. Null
// with an error for a record that is not stored.
RS_API MEMREC *RsGetRecordBefore(MEMREC *record);
// Puts the values of the copy RsGetRecordBefore last took back into the
// record (a change waiting to be written, as RsSetField makes one).
RS_API BOOL RsRestoreRecord(MEMREC *record);
// After a deleted record was written again: nothing to do for platform files.
RS_API BOOL RsAdoptRestoredRecord(MEMREC *record);
// A deleted record's handle may be written again (it is then like a new
// record); it gets its old id back when no record took that id since.

// The record's number: its position in the table's order of ids, from 1,
// counting every record whatever filter is in force; 0 with an error.
RS_API int32_t RsGetRecordNumber(MEMREC *record);
// The record whose number (as RsGetRecordNumber counts) is number; null past
// the end.
RS_API MEMREC *RsFetchRecordByNumber(MEMTABLE *table, int32_t number);
// The table's name into buffer (size bytes with the zero); its length, -1
// when it does not fit.
RS_API int32_t RsGetTableName(MEMTABLE *table, LPSTR buffer, uint32_t size);
// Deletes a table from the book with its records, their values and links;
// the handle stays open (empty) until it is closed. Level 4 needed.
RS_API BOOL RsDeleteTable(MEMTABLE *table);
// The descriptor of the book file that holds an open book (released by the
// caller with RsReleaseFileName).
RS_API BOOL RsGetFileName(MEMFILE *file, VIRTUALFILE *descriptor);

// ---- Links --------------------------------------------------------------------------------

// Link types. A conflict link joins a main record to one of its conflict
// copies (what replication keeps when two replicas changed the same entry).
#define RS_LINK_ENTRY 1u
#define RS_LINK_ALARM 32u
#define RS_LINK_REPEAT 512u
#define RS_LINK_CHAIN 256u
#define RS_LINK_ATTACHMENT 0x10001u
#define RS_LINK_CONFLICT 0x1000000u // a main record (a) to its conflict copy (b)
typedef struct _tagMEMLINK MEMLINK;
#define RS_FAILED_LINK ((MEMLINK *)-1)
#define RS_LINK_ID_SIZE 8

// Links two stored records (type 1, 32, 256 or 512; flags unused). Type
// RS_LINK_CHAIN joins an entry of a repeating chain to the one before it. b may be a
// record of another book open in this process: the link then names that
// book by its full path, b's table by name and b by its id. A link that
// exists already is kept as it is (TRUE). Level 3 needed.
RS_API BOOL RsLinkRecords(MEMREC *a, MEMREC *b, uint32_t type, uint32_t flags);
// Removes the links of that type between a and b (either way round); TRUE
// also when there was none.
RS_API BOOL RsUnlinkRecords(MEMREC *a, MEMREC *b, uint32_t type);
// Removes one link (an attachment with its bytes).
RS_API BOOL RsRemoveLink(MEMLINK *link);
// Whether the record has a link of the type (FALSE also for a record not stored).
RS_API BOOL RsHasLinks(MEMREC *record, uint32_t type);
// The record's links, walked in the order they were made (direction 1) or
// the reverse (-1): a link handle, null past the last, RS_FAILED_LINK on an
// error. The walk sees the links as they were at RsFirstLink. Every handle
// is released with RsReleaseLink.
// Direction RS_LINK_CONFLICT walks the record's conflict links alone (in
// the order they were made); the other walks pass conflict links over.
RS_API MEMLINK *RsFirstLink(MEMREC *record, int32_t direction);
RS_API MEMLINK *RsNextLink(MEMREC *record);
RS_API BOOL RsReleaseLink(MEMLINK *link);
RS_API BOOL RsAddLinkRef(MEMLINK *link);
// Exchanges the places of two links of one book in the order walks see them.
RS_API BOOL RsSwapLinks(MEMLINK *a, MEMLINK *b);
RS_API uint32_t RsGetLinkType(MEMLINK *link); // 0 on error
// The link's 8-byte id into id (RS_LINK_ID_SIZE bytes).
RS_API BOOL RsGetLinkId(MEMLINK *link, uint8_t *id);
// The record at the far end of a link from the record it was walked from.
// Null when it cannot be opened, with the pending error: 99 for a record of
// another book while listing (mode 1; following, mode 0, opens that book,
// which stays open while the record is held), 102 when that book is not
// there, 86 for an attachment (no record). RS_FAILED_RECORD on an error.
RS_API MEMREC *RsOpenLinkTarget(MEMLINK *link, uint32_t mode);

// File links and internet links: records of the store's own tables.
// A file link's record: field 1 its description, field 2 the path (text),
// field 4 the arguments (text, may be missing). An internet link's record:
// field 1 its description, field 3 the address (text).
#define RS_FILELINK_DESCRIPTION 1
#define RS_FILELINK_PATH 2
#define RS_FILELINK_ARGUMENTS 4
#define RS_NETLINK_DESCRIPTION 1
#define RS_NETLINK_ADDRESS 3
// New stored records in book; the caller links them and releases them.
// Texts up to RS_PATH_SIZE - 1 characters (description and address up to
// RS_LINK_TEXT_SIZE - 1); arguments may be null.
#define RS_LINK_TEXT_SIZE 1024
RS_API MEMREC *RsCreateFileLink(MEMFILE *file, LPCSTR description, LPCSTR path, LPCSTR arguments);
RS_API MEMREC *RsCreateInternetLink(MEMFILE *file, LPCSTR description, LPCSTR address);
// Delete the record with its links (FALSE for a record of another kind).
RS_API BOOL RsDeleteFileLink(MEMREC *record);
RS_API BOOL RsDeleteInternetLink(MEMREC *record);
RS_API BOOL RsIsFileLink(MEMREC *record);
RS_API BOOL RsIsInternetLink(MEMREC *record);

// Attached files: the bytes of a platform file kept in the book, linked to
// a record (type RS_LINK_ATTACHMENT). Attach copies the file whole.
RS_API BOOL RsAttachFile(MEMREC *record, const VIRTUALFILE *source);
// The attachment's file name (without folders) into buffer (RS_PATH_SIZE bytes).
RS_API BOOL RsGetAttachmentName(MEMLINK *link, LPSTR buffer);
// Copies an attachment out (record may be null; mode 1: into a temporary
// file of a fresh name, removed when the book closes) and gives that file's
// path in path (RS_PATH_SIZE bytes).
#define RS_EXTRACT_TEMPORARY 1
RS_API BOOL RsGetAttachment(MEMREC *record, MEMLINK *link, uint32_t mode, LPSTR path);
// An attached file kept apart from the book, its name and bytes, so that it
// can be attached again after its link was removed (undo). Keep: null on
// failure, the error pending. RsAttachKept makes a new attachment link of
// record from it and gives that link's id (RS_LINK_ID_SIZE bytes; id may be
// null). Free takes null too.
typedef struct _tagMEMATTACHMENT MEMATTACHMENT;
RS_API MEMATTACHMENT *RsKeepAttachment(MEMLINK *link);
RS_API BOOL RsAttachKept(MEMREC *record, const MEMATTACHMENT *kept, uint8_t *id);
RS_API void RsFreeKeptAttachment(MEMATTACHMENT *kept);

// ---- The alarm table and the repeat store ---------------------------------------------

// The alarm table: a table of the store's own layout (the fields below),
// created under the caller's name and type, opened (null none, -1 a failure
// already reported) and closed like a table.
#define RS_ALARM_ENTRY 1   // text: the entry's field 1
#define RS_ALARM_TIME 2    // date and time
#define RS_ALARM_OFF 3     // 32-bit: 1 rung and dismissed, or switched off
#define RS_ALARM_LEAD 4    // 16-bit: lead time in minutes
#define RS_ALARM_BEFORE 5  // 32-bit: 1 the lead is before the time
#define RS_ALARM_TUNE 6    // text
#define RS_ALARM_MESSAGE 7 // text
#define RS_ALARM_PROGRAM 8 // text
#define RS_ALARM_SHOW 9    // 32-bit: 1 show the message
RS_API BOOL RsCreateAlarmTable(MEMFILE *file, LPCSTR name, uint32_t type);
RS_API MEMTABLE *RsOpenAlarmTable(MEMFILE *file, LPCSTR name);
RS_API BOOL RsCloseAlarmTable(MEMTABLE *table, uint32_t flags);

// Alarm walks answer a zero-ended array of record handles, null when there
// is none, RS_FAILED_RECORD_ARRAY on a failure already reported. An element
// RS_FAILED_RECORD (one taken out) is skipped. RsFreeRecordArray releases
// every handle still in the array and the array.
#define RS_FAILED_RECORD_ARRAY ((MEMREC **)-1)
typedef struct _tagDATETIME DATETIME; // the portability layer's date and time
// The alarms due at now's minute (RS_DUE_AT) or at any minute up to it
// (RS_DUE_UP_TO): an alarm rings at its time (field 2) less its lead
// (field 4) when field 5 is 1, plus the lead when it is 0, seconds dropped;
// one without a date never. Alarms switched off (field 3) are included.
#define RS_DUE_AT 0u
#define RS_DUE_UP_TO 1u
RS_API MEMREC **RsGetDueAlarms(MEMTABLE *table, const DATETIME *now, uint32_t flag);
RS_API MEMREC **RsGetAllAlarms(MEMTABLE *table);
RS_API BOOL RsFreeRecordArray(MEMREC **array);
// Releases the record and leaves RS_FAILED_RECORD in its place.
RS_API BOOL RsRemoveFromArray(MEMREC **array, MEMREC *record);

// Replication conflicts. The record's state: RS_CONFLICT_COPY (a conflict
// copy; *main, when asked for, gets its main record), RS_CONFLICT_MAIN (a
// main record with copies; *main gets the record itself with a reference
// added), RS_CONFLICT_NONE; -1 on an error. A handle given back is released
// by the caller.
#define RS_CONFLICT_NONE 0
#define RS_CONFLICT_COPY 1
#define RS_CONFLICT_MAIN 2
RS_API int32_t RsGetConflictState(MEMREC *record, MEMREC **main);
// The book's main records that have conflict copies (at most most of them),
// as a record array; null when there are none.
RS_API MEMREC **RsGetConflictRecords(MEMFILE *file, uint32_t most);
// The first record linked to record with a link of the type (an entry's
// alarm, an alarm's entry: RS_LINK_ALARM): a handle the caller releases,
// null when there is none (always for a record not yet stored),
// RS_FAILED_RECORD on an error.
RS_API MEMREC *RsGetFirstLinked(MEMREC *record, uint32_t type);
// A new alarm for entry, not yet in the book: no date (every component 1),
// on, showing its message. The caller writes it and links it.
RS_API MEMREC *RsNewAlarm(MEMTABLE *table, MEMREC *entry);
// A new unwritten alarm of table with the values of alarm, for entry.
RS_API MEMREC *RsCopyAlarm(MEMTABLE *table, MEMREC *alarm, uint32_t flags, MEMREC *entry);
// Deletes a locked alarm with its links.
RS_API BOOL RsDeleteAlarm(MEMREC *alarm);
// Drops the changes of an alarm being edited (nothing when it is not locked).
RS_API BOOL RsDropAlarmChanges(MEMREC *alarm);
// Whether the alarm rings at its time itself (no lead).
RS_API BOOL RsIsAlarmAtTime(MEMREC *alarm);
// Whether the alarm table has a field of that number.
RS_API BOOL RsHasAlarmField(MEMTABLE *table, uint32_t field);

// The repeat store of a book: one repeat record per repeating entry (fields
// 2 kind, 3 detail, 4 chosen items (16-bit list), 5 start, 6 end, 7 end
// rule, 8 duration, 9 its unit, 10 choice, 11 custom dates (date list)).
// Open answers the store, null when the book has none, RS_FAILED_REPEATS
// for a failure already reported.
typedef struct _tagREPEATSTORE REPEATSTORE;
#define RS_FAILED_REPEATS ((REPEATSTORE *)-1)
RS_API BOOL RsCreateRepeatStore(MEMFILE *file);
RS_API REPEATSTORE *RsOpenRepeatStore(MEMFILE *file);
RS_API BOOL RsCloseRepeatStore(REPEATSTORE *store);
// The table holding the repeat records (null for no store).
RS_API MEMTABLE *RsGetRepeatTable(REPEATSTORE *store);

// The patterns, by kind (field 2), repeating every detail + 1 periods
// (field 3) counted from the start (field 5), which also gives the time
// of day of every instance:
// 0 daily (detail 0-30);
// 1 weekly (detail 0-7) on the weekdays chosen (items 0 Sunday to 6);
// 2 monthly (detail 0-11) on the days chosen: items 0-30 the days 1-31
//   (a month without the day: its last day), items 31-54 the last day and
//   the days counted back from it (32 the day before the last);
// 3 monthly (detail 0-11) on the n-th weekday: item = 7 x week + weekday,
//   week 0-3 the first to the fourth, 4 the last;
// 4 yearly (detail 0-9) on the start's day (29 February: 28 February in
//   other years);
// 5 the custom dates (field 11).
// End rule (field 7): 0 up to the end date (field 6; none: never ends),
// 1 for the duration field 8 in the unit of field 9 (0 days, 1 weeks,
// 2 months, 3 years), the end being the start plus the duration less one
// day. A kind, detail, item or unit out of range is error 1.
#define RS_REPEAT_MAX_INSTANCES 1000u // instances one expansion gives at most
// The end date of a duration from start (see above) into end.
RS_API BOOL RsGetRepeatEnd(const DATETIME *start, uint32_t count, uint32_t unit, DATETIME *end);
// Adds date at the end of a block of custom dates (a movable global block
// of *size bytes, 8 a date, in the order added; *block null: a new one),
// setting *block and *size. flags 0. A date not valid, a block whose size
// does not match, or flags other than 0 are error 86; a block already
// holding RS_REPEAT_MAX_INSTANCES dates is error 1; memory is error 3.
// Nothing changes on a failure.
RS_API BOOL RsAddRepeatDate(const DATETIME *date, uint32_t flags, HGLOBAL *block, uint32_t *size);
// The instances of the repeat record from day first to day last (dates
// compared by day) in ascending order, no day twice, into dates (capacity
// values, also capped at RS_REPEAT_MAX_INSTANCES): their count, -1 on an
// error (pending).
RS_API int32_t RsExpandRepeat(MEMREC *repeat, const DATETIME *first, const DATETIME *last, DATETIME *dates,
                              uint32_t capacity);

// Two more fields of the repeat record, the store's own: 12 the days taken
// out of the pattern (a date list: occurrences deleted, or changed on their
// own), 13 the first day of the pattern's part this record keeps (a date;
// none: its start). Field 10 chooses what an instance on a Saturday or a
// Sunday does for kinds 0, 2 and 4 (RS_REPEAT_WEEKEND_*): it stays, it is
// left out, it moves to the Friday before or the Monday after, or to the
// nearer of the two (Saturday: Friday, Sunday: Monday).
#define RS_REPEAT_EXCLUDED 12
#define RS_REPEAT_FROM 13
#define RS_REPEAT_WEEKEND_KEEP 0
#define RS_REPEAT_WEEKEND_SKIP 1
#define RS_REPEAT_WEEKEND_FRIDAY 2
#define RS_REPEAT_WEEKEND_MONDAY 3
#define RS_REPEAT_WEEKEND_NEARER 4

// Entries that repeat: an entry linked to a repeat record (RS_LINK_REPEAT)
// shows on the days of the pattern's instances (its own date is the first
// of them). An occurrence changed on its own is a new entry standing for
// that day (an exception): its field 9 (32-bit) is RS_REPEAT_EXCEPTION and
// its field 4 (text) "3"; the pattern leaves its day out.
#define RS_REPEAT_EXCEPTION 1u
#define RS_ENTRY_REPEAT_KIND 4u // text: "1" the entry repeats, "3" an exception
#define RS_ENTRY_DATE 6u
#define RS_ENTRY_REPEAT_OF 9u

// A new repeat record, not yet stored, into *repeat: weekly (every week)
// on the weekday of start, from start, without an end (rule 0, no end
// date; a duration of one week kept for the dialog), weekends as they fall.
RS_API BOOL RsCreateRepeat(REPEATSTORE *store, const DATETIME *start, MEMREC **repeat);
// The entry's repeat record into *repeat for an edit: one the caller holds
// already stays; else the record linked to entry, locked for its edit;
// else, with RS_PREPARE_CREATE, a new one (RsCreateRepeat from start);
// else *repeat stays null. FALSE with the error pending.
#define RS_PREPARE_CREATE 1u
RS_API BOOL RsPrepareRepeat(REPEATSTORE *store, MEMREC *entry, MEMREC **repeat, uint32_t flags, const DATETIME *start);
// Drops a prepared repeat record: its changes and the caller's handle
// (*repeat cleared). The other two values are 0.
RS_API BOOL RsDiscardRepeat(MEMREC **repeat, uintptr_t reserved1, uintptr_t reserved2);

// The question which occurrences a change (variant 0) or a delete (1)
// takes; the answers are those of the book's "CHANGEREP": 101 this one,
// 102 this and the later ones, 103 this and the earlier ones, 104 all, 105
// those from the date it puts into *date; 2 cancel, -1 not asked.
typedef int32_t(CALLBACK *RSREPEATQUESTION)(HWND owner, BOOL variant, DATETIME *date, LPCSTR captionArg);
#define RS_REPEAT_THIS 101
#define RS_REPEAT_LATER 102
#define RS_REPEAT_EARLIER 103
#define RS_REPEAT_ALL 104
#define RS_REPEAT_FROM_DATE 105
// Results of a commit and a delete.
#define RS_REPEAT_FAILED 0
#define RS_REPEAT_DONE 1
#define RS_REPEAT_CANCELLED 2
#define RS_REPEAT_KEEP_ENTRY 3 // delete: only occurrences went, the entry stays

// Commits a change of a stored entry, locked for its edit, with its new
// values set (not yet written):
// - repeat: the address of a prepared repeat record (null, or *repeat
//   null: the pattern stays). It is written, linked to the entry, released
//   and *repeat cleared; the entry's field 4 becomes "1" and its date the
//   pattern's first instance.
// - occurrence: the day the change was made on, for an entry that repeats
//   (null: the change is the whole series'). ask is then asked (variant 0,
//   captionArg) which occurrences the change takes: this one makes an
//   exception (a new entry, into *exception when that is given, released
//   otherwise) and the entry keeps its stored values; all moves the series
//   by the days the entry's date moved from the occurrence; this and the
//   later ones (or those from a date) end the series the day before and
//   start a copy of it with the new values; this and the earlier ones end
//   the series with the new values on that day and continue it from the
//   next day with the stored ones. Cancel (or not asked) drops the change.
// RS_REPEAT_DONE written (the entry's lock is given back), RS_REPEAT_CANCELLED
// dropped (the lock too), RS_REPEAT_FAILED with the error pending (the
// entry still locked with its changes).
RS_API int32_t RsCommitRepeat(HWND window, REPEATSTORE *store, MEMREC *entry, MEMREC **repeat,
                              const DATETIME *occurrence, MEMREC **exception, RSREPEATQUESTION ask, LPCSTR captionArg,
                              uintptr_t reserved1, uintptr_t reserved2, uint32_t flags);
// Before a stored entry is deleted: occurrence null, or all of them, deletes
// its repeat record (RS_REPEAT_DONE: the caller deletes the entry); this one
// leaves its day out, this and the later ones (from a date) end the series
// the day before, this and the earlier ones let it begin the day after
// (RS_REPEAT_KEEP_ENTRY: the entry stays, its date the first instance left;
// nothing left: RS_REPEAT_DONE). An entry without a repeat: RS_REPEAT_DONE.
// repeat and exception are unused (null).
RS_API int32_t RsDeleteRepeat(HWND window, REPEATSTORE *store, MEMREC *entry, MEMREC **repeat,
                              const DATETIME *occurrence, MEMREC **exception, RSREPEATQUESTION ask, LPCSTR captionArg,
                              uintptr_t reserved1, uintptr_t reserved2, uint32_t flags);

// Before a stored entry is copied or dropped: for an entry that repeats,
// ask (the rove form of the question: captionFormat, prompt, captionArg)
// which occurrences go with it, the answer into *answer, and let select
// take the entry (with tag, the caller's word for the entry's section).
// An entry without a repeat: *answer RS_REPEAT_ALL and 1. Cancelled: 2;
// not asked: 0; else select's result.
typedef int32_t(CALLBACK *RSREPEATROVE)(HWND owner, LPCSTR captionFormat, int32_t value, LPCSTR prompt, DATETIME *date,
                                        LPCSTR captionArg);
typedef int32_t(CALLBACK *RSREPEATSELECT)(HWND window, MEMREC *entry, uintptr_t tag);
RS_API int32_t RsSelectRepeat(HWND window, REPEATSTORE *store, MEMREC *entry, uintptr_t tag, int32_t *answer,
                              LPCSTR captionFormat, LPCSTR prompt, LPCSTR captionArg, RSREPEATSELECT select,
                              RSREPEATROVE ask);

// The description of a pattern (kind, detail, chosen items, start and end
// as texts) into buffer (capacity bytes with the zero), led by the
// section's name: FALSE for a kind or detail out of range (error 1) or a
// description that does not fit (error 86).
RS_API BOOL RsDescribeRepeat(LPSTR buffer, uint32_t capacity, LPCSTR section, uint32_t kind, uint32_t detail,
                             const uint16_t *items, uint32_t count, LPCSTR startText, LPCSTR endText);

// ---- Serialised records ------------------------------------------------------------

// A record as bytes: "KRS1", the 8-byte id, a 16-bit count of values, then
// per value its 16-bit field number (ascending) and 32-bit size and the
// bytes; little-endian throughout.
//
// The record's bytes into buffer; the size they take (buffer null: only
// the size), -1 when they do not fit or on error.
RS_API int32_t RsSerializeRecord(MEMREC *record, void *buffer, uint32_t size);
// A new, unwritten record of table holding the values of serialised bytes
// (a new id is given when it is written); null with error 54 when the bytes
// are not sound for the table.
RS_API MEMREC *RsDeserializeRecord(MEMTABLE *table, const void *bytes, uint32_t size);

// ---- Per-record OLE storage ------------------------------------------------------------

struct IStorage;
// #5005. The compound-file storage kept with a stored record; with create
// set, a new empty one when the record has none (null otherwise). The
// record owns it until RsCloseRecordStorage.
RS_API IStorage *RsGetRecordStorage(MEMREC *record, BOOL create);
// #5006. Closes the record's storage; keep writes its changes into the book
// (an unsaved change, like a record write).
RS_API BOOL RsCloseRecordStorage(MEMREC *record, BOOL keep);
class CTsyControl;
// #5000. The OLE-container control object of the calling module (one for
// the process, made on the first request), its support started.
RS_API CTsyControl *RsGetTsyControl(HINSTANCE module);
// #4310. Ends the OLE-container support (how: 0): no container object sets
// up on the control until #5000 starts it again; the object stays, for
// what still holds it.
RS_API BOOL RsEndTsyControl(uint32_t how);

// ---- Filters ---------------------------------------------------------------------

// Tests a filter line makes of a field's value against the line's value.
// Each test from 5 up is the negation of another: 5 of 0, 4 of 1, 3 of 2,
// 9 of 6, 10 of 7, 11 of 8. Texts compare without regard to ASCII case;
// dates by their parts (only the day's with RS_FILTER_DATE_ONLY).
#define RS_TEST_EQUAL 0
#define RS_TEST_LESS 1
#define RS_TEST_GREATER 2
#define RS_TEST_NOT_GREATER 3
#define RS_TEST_NOT_LESS 4
#define RS_TEST_NOT_EQUAL 5
#define RS_TEST_CONTAINS 6
#define RS_TEST_STARTS 7
#define RS_TEST_ENDS 8
#define RS_TEST_NOT_CONTAINS 9
#define RS_TEST_NOT_STARTS 10
#define RS_TEST_NOT_ENDS 11
// How a line joins the next line of the same section's table (and binds
// before or, as in arithmetic).
#define RS_FILTER_AND 1u
#define RS_FILTER_OR 2u
#define RS_FILTER_DATE_ONLY 1u
#define RS_FILTER_ANY_FIELD (-1)
// One line of a filter: a field of the entries' table (RS_FILTER_ANY_FIELD:
// some text field of the entry), a test, the connective to the next line,
// the value in the field's form (a zero-ended text for a text field or any
// field; null: the line holds for every entry) and flags.
typedef struct _tagRSFILTERLINE {
    int32_t field;
    uint8_t test;
    uint8_t reserved[3];
    uint32_t connective;
    const void *value;
    uint16_t flags;
    uint16_t reserved2;
} RSFILTERLINE;
// A filter: its lines and the names of their sections' tables, one item a
// line in the list form (items each ended by a zero, then an empty item).
typedef struct _tagRSFILTER {
    const RSFILTERLINE *lines;
    uint32_t count;
    LPCSTR sections;
} RSFILTER;
// Puts a filter in force on the book (null: none): walks, positions and
// counts of a table that a line names see only the records that pass its
// lines; other tables are not narrowed. The values are copied. A bad line
// (no such table or field, an unknown test or connective) is error 86 and
// the filter in force stays.
RS_API BOOL RsSetFilter(HWND window, MEMFILE *file, const RSFILTER *filter);
RS_API BOOL RsClearFilter(MEMFILE *file);
// Whether the filter in force narrows the table.
RS_API BOOL RsIsFiltered(MEMTABLE *table);
// Whether a record reached by its number is to be passed over by a range
// of records the user marks (shift-click): 1 when the filter in force does
// not keep it or it is not a stored record (new, or deleted), 0 when it may
// be selected, -1 on an error (left pending).
RS_API int32_t RsIsRecordSkipped(MEMREC *record);

// ---- Included tables, table locks, exclusive use, compaction -------------------

// Notes in file that table of the other book lives there, under a name of
// its own here (never one of this book's tables or includes) written into
// name (size bytes). Opening that name (RsOpenTable) opens the other book,
// held exclusively; a book this process has open already is shared, one
// open elsewhere is error 21. RsGetTableFile answers the other book;
// RsFlushFile of this book commits its included books first, RsAbandonFile
// drops them too; RsDeleteTable of an included table removes the include only.
RS_API BOOL RsIncludeTable(MEMFILE *file, const VIRTUALFILE *other, LPCSTR table, LPSTR name, uint32_t size);
// 1 when the table's records may be changed by this caller: another handle
// holding one of its records for an edit answers 3 (RS_LOCK_IN_EDIT); -1 on
// an error.
#define RS_LOCK_IN_EDIT 3
RS_API int32_t RsLockTable(MEMTABLE *table);
RS_API BOOL RsUnlockTable(MEMTABLE *table);
// Books are held exclusively while open: exclusive use is always had (1).
RS_API int32_t RsTakeExclusive(MEMFILE *file);
RS_API BOOL RsReleaseExclusive(MEMFILE *file);
// The progress callback of a compaction: kind 0 reports value (0 to 100);
// 0 stops the compaction.
typedef int32_t(CALLBACK *RSPROGRESSPROC)(uint32_t progress, uint8_t kind, uint16_t unused, int32_t value,
                                          MEMFILE *file);
// Compacts the book (its unsaved changes committed first): the file is
// rebuilt without free pages. A stop from the callback is error 13 (the
// callback's) and leaves the file as it was.
RS_API BOOL RsCompactFile(uint32_t progress, MEMFILE *file, SESSION *session, DIRCACHE *cache, RSPROGRESSPROC callback,
                          uint32_t flags);

// ---- Merging replicas ------------------------------------------------------------

// No two books are replicas here (RsAreReplicas answers RS_NOT_REPLICAS);
// the merge calls answer "not available" (FALSE, error 1).
#define RS_NOT_REPLICAS 2
// One change between two replicas.
typedef struct _tagRSDELTA {
    struct _tagRSDELTA *next;
    uint32_t flags;
    MEMREC *other;  // the record in the other book
    MEMREC *record; // the record in this book
} RSDELTA;
RS_API BOOL RsHasMergeChanges(MEMFILE *file, MEMFILE *other);
RS_API BOOL RsCompareTable(MEMTABLE *table, MEMTABLE *other, RSDELTA **deltas);
RS_API BOOL RsApplyDelta(MEMTABLE *table, RSDELTA *delta);
RS_API void RsFreeDeltaList(RSDELTA *deltas);
RS_API BOOL RsResequenceTable(MEMTABLE *table, uint32_t field);
RS_API BOOL RsAddTableFromOther(MEMFILE *file, MEMFILE *other, LPCSTR table);
RS_API BOOL RsFinishMerge(MEMFILE *file, MEMFILE *other, BOOL keep);

// ---- Threads ---------------------------------------------------------------------

// #2116. Admits the calling thread to the store: a non-zero token, 0 when
// it may not use the store (all places taken). A thread admitted again gets
// its token back; each admission is released (#2117) by the same thread.
RS_API uint32_t RsAdmitThread(void);
RS_API BOOL RsReleaseThread(uint32_t token);
// #8351. Posts message (wParam the token, lParam) to window and suspends the
// calling thread until #8350 resumes it; FALSE at once when the window is
// gone or goes before the thread is resumed. Handles of the store are used
// by one thread at a time: this hand-over is how a worker lets the window's
// thread do the work.
RS_API BOOL RsPostAndSuspend(uint32_t token, HWND window, UINT message, LPARAM lParam);
// #8350. Resumes the thread suspended with token.
RS_API BOOL RsResumeThread(uint32_t token);

// ---- Older-generation books (read for their conversion) ------------------------

// An older-generation book is read only, one raw record at a time: a
// container of the store's own (an SQLite file with application id
// RS_OLD_APPLICATION_ID) holding a list of tables (a name, the table's id,
// its kind; the binder has the empty name) and their records (the table, a
// position, a key, a reference and the record's bytes), and the book's three
// passwords. The record layouts inside the bytes are the converter's.
#define RS_OLD_APPLICATION_ID 0x4b53544f // "KSTO"
#define RS_OLD_MAGIC 0x43454EDEu         // what every open of an older book names
#define RS_OLD_RECORD_MAX (1u << 20)     // bytes of one older record at most (more: error 54)
#define RS_OLD_BY_KEY 0u                 // the first record (in position order) with that key
#define RS_OLD_FIRST 1u
#define RS_OLD_NEXT 3u          // the record after the last one read by key, first or next
#define RS_OLD_BY_POSITION 5u   // the record at that index (from 0) of the position order
#define RS_OLD_BY_REFERENCE 32u // the record with that reference (the walk stays where it was)
typedef struct _tagOLDFILE OLDFILE;
typedef struct _tagOLDTABLE OLDTABLE;
// One older record as read: its bytes (valid until the block is freed).
typedef struct _tagREADBLOCK {
    const uint8_t *data;
    uint32_t size;
    uint32_t key;
    uint32_t reference;
} READBLOCK;
#define RS_FAILED_READ ((READBLOCK *)-1)
// Opens an older book (read only) into *handle; magic must be RS_OLD_MAGIC.
// *modeWord is left as it is. 18 for a file that cannot be read, 45 for one
// that is not an older book.
RS_API BOOL RsOpenOldFile(HWND window, SESSION *session, DIRCACHE *cache, const VIRTUALFILE *file, uint32_t mode,
                          uint32_t *modeWord, OLDFILE **handle, uint32_t magic);
RS_API BOOL RsCloseOldFile(OLDFILE *file);
// A table by name (case ignored; null or "" the binder): null with error 1
// when the book has none.
RS_API OLDTABLE *RsOpenOldTable(OLDFILE *file, LPCSTR name);
RS_API BOOL RsCloseOldTable(OLDTABLE *table);
// A record by mode (RS_OLD_*; value the key, index or reference): null at
// the end or when there is none, RS_FAILED_READ on an error (pending).
RS_API READBLOCK *RsReadOldRecord(OLDTABLE *table, uint32_t mode, uint32_t value);
RS_API BOOL RsFreeReadBlock(READBLOCK *block);
// The table's record count (-1 on an error), its section identifier and
// its table identifier (both the table's id here).
RS_API int32_t RsCountOldRecords(OLDTABLE *table);
RS_API uint32_t RsGetOldSectionId(OLDTABLE *table);
RS_API uint32_t RsGetOldTableId(OLDTABLE *table);
// The book's three passwords (read, write, edit dialog): each into its
// buffer of *size bytes, *size then its length. One that does not fit is
// error 0x7d.
RS_API BOOL RsGetOldFilePasswords(OLDFILE *file, LPSTR read, uint32_t *readSize, LPSTR write, uint32_t *writeSize,
                                  LPSTR edit, uint32_t *editSize);

// ---- Upgrade of older-line books ---------------------------------------------------

// The upgrade's callback: request, value, count and pointer by request (the
// book's side); 1 goes on, 0 stops the upgrade.
#define RS_UPGRADE_PROGRESS 0u // count: per cent done; pointer: the new book (MEMFILE)
#define RS_UPGRADE_BEGIN 6u    // pointer: the new book
#define RS_UPGRADE_SECTION 7u  // value: the section tables, count: this one's number from 1; pointer: its table
#define RS_UPGRADE_FORMAT 8u   // pointer: the version word the new book gets (uint32_t)
#define RS_UPGRADE_NEWFILE 10u // pointer: the new book's descriptor (VIRTUALFILE)
#define RS_UPGRADE_RECORD 12u  // pointer: a record of a section table, locked; written after the answer
typedef int32_t(CALLBACK *RSUPGRADEPROC)(HWND progress, uint32_t request, int32_t value, int32_t count, void *pointer);
// Copies the older-line book from (a book of this store of version 620, 622
// or 630, not open) into a new book beside it (from's name with the
// extension "AL~", replacing a left-over one), calls back for it and gives
// the new book the version the callback chose. from is never changed; after
// a stop or a failure the new book is deleted (a stop is error 13 unless
// the callback left another). to, mode and argument are unused here.
RS_API BOOL RsUpgradeFile(HWND progress, uint32_t flags, const VIRTUALFILE *from, const VIRTUALFILE *to,
                          SESSION *session, DIRCACHE *cache, RSUPGRADEPROC callback, uintptr_t reserved, uint32_t mode,
                          uintptr_t argument);
// The number of section tables of a book (tables whose type is no system
// table's); -1 on an error.
RS_API int32_t RsGetSectionCount(MEMFILE *file);
// The section type of a record: its table's type.
RS_API uint32_t RsGetRecordSectionType(MEMREC *record);

// The import into a groupware database: none here. Each answers "not
// available" (FALSE or null, error 1).
RS_API MEMFILE *RsOpenForImport(HWND window, DIRCACHE *cache, const VIRTUALFILE *file, uint32_t mode, uint32_t share);
RS_API BOOL RsAdoptImportedFile(HWND window, DIRCACHE *cache, const VIRTUALFILE *file);
RS_API void *RsGetControl(void);

// A field of an alarm record (RS_ALARM_*), as RsSetField.
RS_API BOOL RsSetAlarmField(MEMREC *alarm, uint32_t field, const void *value, int32_t size);
