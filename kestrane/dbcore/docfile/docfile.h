// Opening and saving a document file, without windows: the compound file to
// a join and its document settings, and back.
//
// The layout of the file is described in FORMAT.md beside this header. In
// short: "VERSION" holds the format version, "SAVE" the save-option word and
// format byte, "CurrentView" the current view, one "TABLE_%d" stream per real
// table, "DOCUMENT" the record sequence (the join's own records first, then
// every other subsystem's records in the order of the writer registry), and
// the storage "USERS" with the stream "PRIVILEGES" when the document has a
// privilege set.
//
// Other subsystems take part through two registries filled at start:
//   - writers, called in ascending order while "DOCUMENT" is written (the
//     join's own records are written before every registered writer);
//   - record readers, one per tag, called for each record of that tag while
//     "DOCUMENT" is read. A record whose tag has no reader is kept as it
//     was read and written back after every writer's records, so a save
//     never drops what this program does not read.
// and through DocumentFileHooks for what runs at fixed points (document
// information last, scripts after the other streams).
//
// Saving never damages the existing file: the new file is written completely
// beside it and only then renamed over it; a failure leaves the old file as
// it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "zvsqry01/join.h"
#include "platform/gdi/metafile.h"
#include "platform/ole/storage.h"

struct ConnectionRecord;

// Record tags of the main stream.
enum : uint16_t {
    kTagJoinHeader = 1, // the join's header: settings, counts, document password
    kTagLink = 2,       // one link
    kTagView = 3,
    kTagPage = 4,
    kTagPanelContainer = 5,
    kTagCalcFields = 6,    // every calculated field, in order
    kTagVariableField = 7, // one variable field
    kTagSharedObject = 8,
    kTagDisplayFormat = 9,
    kTagStoredFind = 10,
    kTagTypefaceMap = 11,
    kTagMacroOld12 = 12,
    kTagSharedObject13 = 13,
    kTagMacroOld14 = 14,
    kTagMacro = 15,
    kTagAlias = 16, // one alias
    kTagMenuList = 17,
    kTagDocumentInfo = 18,
    kTagStyles = 20,
    kTagNamedText = 21,
    kTagTableDescriptor = 1, // inside a "TABLE_%d" stream
    kTagPrivilegeSet = 1,    // inside "PRIVILEGES"
    kTagPrivilegeEntry = 2,
};

// Status codes of opening and saving, beside the stream statuses.
enum : int32_t {
    kDocFileNotFound = -4,         // no such file, or not a compound file
    kDocFileNotDocument = -5,      // a compound file without a readable "VERSION"
    kDocFileTooNew = -6,           // written by a later format than this program reads
    kDocFileCannotWrite = -7,      // the new file could not be written (the old one is unchanged)
    kDocFileTableMissing = -8,     // a table of the document could not be opened
    kDocFileInUse = -9,            // the file is open (in this program or another)
    kDocFileDeleteFailed = -10,    // the file could not be deleted
    kDocFileIncomplete = -11,      // parts of the document could not be read: saving it would lose them
    kDocFilePasswordDamaged = -12, // a stored password is no hash this program made (or asks another cost)
    kDocFileCancelled = -999,      // the user declined
    kDocFileNoMemory = -1000,
};

// The layout revision of this description (second word of "VERSION").
constexpr uint32_t kDocLayoutRevision = 6;

// Settings of a document that live in its own streams ("VERSION", "SAVE",
// "CurrentView"); the join header's words live in the join.
struct DocumentSettings {
    uint32_t formatVersion = kDocFormatCurrent; // word 15 as read (written: kDocFormatCurrent)
    uint32_t layoutRevision = kDocLayoutRevision;
    bool converted = false;      // word 16: read from an older version
    uint32_t saveOptionWord = 0; // "SAVE"
    uint16_t currentView = 0;    // "CurrentView": index of the current view
};

// The join flag word's bit of a document whose records are all read when it
// opens (an embedded document): nothing is left for later reading.
constexpr uint16_t kJoinFlagNoDeferredLoading = 0x1000;

// A record no reader took, kept for the save.
struct KeptDocumentRecord {
    uint16_t tag;
    std::vector<uint8_t> body;
};

// An open document without windows.
struct ADocumentFile {
    AJoin *join = nullptr;
    std::string path; // empty: untitled
    DocumentSettings settings;
    DocStream *main = nullptr; // "DOCUMENT" while it is read (freed when the load ends)
    // The document's file, kept open (read-only, others may still replace
    // it) from the load until the document is freed, so that records can be
    // read later by their place; both null when everything was read at once.
    IStorage *storage = nullptr;
    IStream *dataStream = nullptr;               // "DOCUMENT" of storage
    std::vector<KeptDocumentRecord> keptRecords; // in the order they were read
};

// What writers and readers get.
struct DocSaveContext {
    ADocumentFile *doc;
    DocStream *main; // "DOCUMENT"
    IStorage *root;  // null when only the record stream is written
};
struct DocLoadContext {
    ADocumentFile *doc;
    DocStream *main;
    IStorage *root;
    uint32_t version; // word 15
    bool converted;   // word 16
};

// Writes the subsystem's records into ctx->main. 0 or a status (ends the save).
using DocumentWriter = int32_t (*)(DocSaveContext *ctx, void *context);
// Reads one record (its header read; bodyLength bytes follow). 0 or a
// status, which ends the load.
using DocumentRecordReader = int32_t (*)(DocLoadContext *ctx, uint16_t tag, uint32_t bodyLength, void *context);

// Writer orders of the subsystems (ascending; equal orders keep their
// registration order).
enum : int32_t {
    kWriteOrderDisplayFormats = 100, // tag 9
    kWriteOrderStoredFinds = 200,    // tag 10, after the join's own records
    kWriteOrderTypefaceMap = 300,    // tag 11
    kWriteOrderViews = 400,          // tags 3, 4, 5
    kWriteOrderStyles = 500,         // tag 20
    kWriteOrderMenus = 600,          // tag 17
    kWriteOrderSharedObjects = 700,  // tags 8, 13
    kWriteOrderMacros = 800,         // tag 15, after the core records
    kWriteOrderNamedTexts = 900,     // tag 21, after the macros
};

// 0; -1 for a null writer or a writer registered already.
int32_t RegisterDocumentWriter(int32_t order, DocumentWriter writer, void *context);
void UnregisterDocumentWriter(DocumentWriter writer);
// 0; -1 for a tag of the join's own records or one that has a reader already.
int32_t RegisterDocumentReader(uint16_t tag, DocumentRecordReader reader, void *context);
void UnregisterDocumentReader(uint16_t tag);

// Calls at fixed points of saving and loading; each may be null.
struct DocumentFileHooks {
    // Last step of a save into a compound storage; its result is the save's.
    int32_t (*saveDocumentInfo)(IStorage *root, ADocumentFile *doc); // filled in services/document_info.cpp
    // The "SCRIPT" storage (always written) and other streams of the root.
    int32_t (*saveScriptStorage)(IStorage *root, ADocumentFile *doc); // filled in macro/scripthost/script_document.cpp
    int32_t (*loadScriptStorage)(ADocumentFile *doc, IStorage *root); // filled in macro/scripthost/script_document.cpp
    // The quick-view picture ("QUICKVIEW", see WriteStoragePreview).
    int32_t (*writeQuickView)(IStorage *root, ADocumentFile *doc); // filled by nobody yet
    // After the records: the typeface map is applied after the views.
    int32_t (*afterLoad)(ADocumentFile *doc); // filled by nobody yet
    // A table of the document is protected by a password, which a document
    // never stores: the user types it (at most 16 characters into text,
    // room bytes). false: cancelled (the table is missing).
    bool (*tablePassword)(const char *tablePath, bool wrongBefore, char *text,
                          int32_t room); // filled in program/program.cpp
    // DeleteDocumentFile asks before deleting: true to go on.
    bool (*confirmDelete)(const char *path); // filled by nobody yet
    // SaveDocumentFile wrote doc to its (new) path.
    void (*documentSaved)(ADocumentFile *doc); // filled in macro/scripthost/script_document.cpp
    // A stored table path lies outside the folder of the document being
    // opened and no table of that name is beside it: true to open it. Null
    // (a caller with no user to ask): it is opened.
    bool (*allowOutsideTable)(const char *documentPath,
                              const char *tablePath); // filled in macro/scripthost/script_document.cpp
};
// The status a table driver answers for a table opened without its password.
constexpr int32_t kTablePasswordStatus = -5000;
void SetDocumentFileHooks(const DocumentFileHooks *hooks);
const DocumentFileHooks &DocumentHooks();

// ---------------------------------------------------------------------------
// Documents.

// A new, untitled document with an empty join (table 1 preallocated).
ADocumentFile *NewDocumentFile();
// Frees the document and its join (closing its tables).
void FreeDocumentFile(ADocumentFile *doc);

// Opens the document at path: tables through their drivers, the join's
// records, every registered reader. 0 and *out, or a status (*out null).
// *hr receives the compound-file result when the file could not be opened.
int32_t LoadDocumentFile(const char *path, ADocumentFile **out, HRESULT *hr = nullptr);
// Reads a document from an open root storage (an embedding, a test).
int32_t LoadFromStorage(IStorage *root, const char *path, ADocumentFile **out);

// Records read later (deferred reading). A reader of "DOCUMENT" may note a
// record's place (StreamRecordPosition before its header is read) and body
// length, skip it, and read it when it is needed, as long as
// JoinCanDeferRecords answers true while the document loads: the document
// was opened from its file (LoadDocumentFile), was written by the current
// format version, and its join's flag word has no kJoinFlagNoDeferredLoading
// (then its file and its "DOCUMENT" stream stay open until the document is
// freed). A document read from a caller's storage (LoadFromStorage, an
// embedding) reads everything at once. Places stay those of the file the
// document was opened from, also after it is saved elsewhere or over it.
bool JoinCanDeferRecords(AJoin *join);
// A reader over one record of the join's document stream (its header at
// position, bodyLength bytes of body after it), read into memory. Until
// CloseStoredRecordImage the application state's format version is the
// current one. Null when the document keeps no stream, the place holds no
// record of that length, or memory is short.
DocStream *OpenStoredRecordImage(AJoin *join, uint64_t position, uint32_t bodyLength);
void CloseStoredRecordImage(DocStream *image);

// Deletes the document file at path and its companion files (FORMAT.md:
// what an interrupted save of it left beside it; never its tables), asking
// first (hook confirmDelete; without the hook the answer is no) unless
// quiet. Only a document of this program is deleted: a compound file with a
// readable "VERSION". 0; kDocFileNotFound, kDocFileInUse,
// kDocFileNotDocument, kDocFileCancelled, kDocFileDeleteFailed.
int32_t DeleteDocumentFile(const char *path, bool quiet);

// Writes the document into root (a storage of the caller, not committed).
// A document with unread parts (JoinDocumentPart::unreadParts) is refused:
// kDocFileIncomplete, nothing written.
int32_t SaveDocumentData(ADocumentFile *doc, IStorage *root);
// Writes the document to path (null: its own path): the whole new file first,
// then it replaces the old one. On success the document's path is path.
int32_t SaveDocumentFile(ADocumentFile *doc, const char *path);

// Compiled expressions in a record: u16 flags, u16 result type, u32 result
// size, u32 code length, the code (length 0: none). The code read is checked
// (exprCheckCode) and typed again; damaged code is kDocFormatError. The
// record read is new (FreeCompiledExpression); null when none was stored.
int32_t StreamWriteCompiledExpression(DocStream *ds, const CompiledExpressionRecord *record);
int32_t StreamReadCompiledExpression(DocStream *ds, CompiledExpressionRecord **out);
uint32_t CompiledExpressionStoredSize(const CompiledExpressionRecord *record);

// Shared objects of a document: the records of tags 8 and 13, kept in the
// join in the order they are read and written back in that order (so their
// 1-based positions, which other records refer to, stay the same). A
// subsystem claims a tag with handlers; the bodies of a tag nobody claims
// are kept as they were read and written back byte for byte. Each object
// keeps the handlers it was read or added with.
struct SharedObjectHandlers {
    // Reads a record's body (bodyLength bytes of ctx->main) into a new
    // object (not null). 0 or a status, which ends the load.
    int32_t (*read)(DocLoadContext *ctx, uint16_t tag, uint32_t bodyLength, void **object, void *context);
    // Writes the object's whole record (StreamBeginRecord with tag, then
    // its body) into ctx->main. 0 or a status, which ends the save.
    int32_t (*write)(DocSaveContext *ctx, uint16_t tag, void *object, void *context);
    void (*release)(void *object, void *context);
    void *context;
};
// 0; -1 for another tag, a tag claimed already or handlers without read,
// write or release.
int32_t RegisterSharedObjectHandlers(uint16_t tag, const SharedObjectHandlers *handlers);
void UnregisterSharedObjectHandlers(uint16_t tag);
// The number of the join's shared objects.
int32_t SharedObjectCount(AJoin *join);
// Object n (1-based) and its tag; null for an unclaimed body or a number
// outside 1..count (*tag 0 then).
void *GetSharedObject(AJoin *join, int32_t n, uint16_t *tag = nullptr);
// Appends an object of a claimed tag (the join releases it through the
// tag's handlers): its 1-based number, or 0 (unclaimed tag, null object,
// no document part, memory short; the object stays the caller's).
int32_t AddSharedObject(AJoin *join, uint16_t tag, void *object);

// The quick-view picture ("QUICKVIEW"): what the save hook renders is
// stored with WriteStoragePreview; ReadStoragePreview gives a new metafile
// (the caller deletes it) and its extent and mapping mode, or null when the
// document has none or it is damaged.
int32_t WriteStoragePreview(IStorage *root, HMETAFILE picture, int32_t width, int32_t height, int32_t mapMode);
HMETAFILE ReadStoragePreview(IStorage *root, int32_t *width, int32_t *height, int32_t *mapMode = nullptr);

// The join's own records (join_records.cpp), used by the two above and the
// fuzz target: reading "DOCUMENT" into a document whose tables are set up.
int32_t ReadDocumentRecords(DocLoadContext *ctx);
