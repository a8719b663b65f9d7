// The record store's in-memory objects and what its files share.
//
// Schema of a book file (application id kApplicationId):
//   rs_info(key TEXT PRIMARY KEY, value INTEGER)      "version"
//   rs_tables(id INTEGER PRIMARY KEY, name TEXT UNIQUE COLLATE NOCASE,
//             type INTEGER)
//   rs_fields(table_id, number, name, type, count; PRIMARY KEY(table_id, number))
//   rs_records(id INTEGER PRIMARY KEY, table_id INTEGER)  the 8-byte ids
//   rs_values(record_id, field, value BLOB; PRIMARY KEY(record_id, field))
//             WITHOUT ROWID, indexed by (field, value)
//   rs_access(user TEXT PRIMARY KEY COLLATE NOCASE, level INTEGER)
//   rs_protect(kind INTEGER PRIMARY KEY, verifier TEXT)  password verifiers
//   rs_storage(record_id INTEGER PRIMARY KEY, bytes BLOB)  per-record OLE storage
//   rs_links(id INTEGER PRIMARY KEY, a, b, type, far_path, far_table, far_id)
//             a link of record a: to record b of this book, or (b null) to
//             record far_id of table far_table in the book at far_path, or
//             (b and far_path null) to the attachment of the same id
//   rs_attach(link_id INTEGER PRIMARY KEY, name TEXT, bytes BLOB)  attached files
// rs_info also keeps "option", the file option flag.
// Values are kept as the bytes callers pass, checked against the field's
// type on every read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "vyback32/vyback32.h"

namespace vyback {
// A line of the filter in force, checked and with its value copied.
struct FilterLine {
    int64_t table = 0; // the table it narrows
    int32_t field = 0; // RS_FILTER_ANY_FIELD: some text field
    uint8_t test = 0;
    uint32_t connective = 0;
    uint32_t type = 0; // the field's type word
    uint16_t flags = 0;
    bool hasValue = false;
    std::vector<uint8_t> value;
};
} // namespace vyback

struct _tagMEMFILE {
    sqlite3 *db = nullptr;
    std::string path; // the Linux path
    std::string text; // the descriptor's text form it was opened by
    uint32_t version = 0;
    bool readOnlyFile = false; // the file itself may not be written
    uint32_t level = 5;        // the user's access (RsGetFileLevel)
    bool changed = false;
    bool immediate = false; // each outermost batch end commits
    int32_t batchDepth = 0;
    uint64_t generation = 0; // raised by every change of records, so that walks know they are stale
    std::map<std::string, sqlite3_stmt *> statements; // prepared once, kept while open
    std::vector<std::unique_ptr<_tagMEMTABLE>> tables;
    // Stored records locked for an edit, by record id: the handle that holds
    // the lock (another handle of the same record is refused).
    std::map<int64_t, _tagMEMREC *> editLocks;
    std::vector<std::string> tempFiles;     // attachments copied out, removed at close
    std::vector<vyback::FilterLine> filter; // the filter in force (RsSetFilter)
    bool filterFunction = false;            // its test function is known to the connection
    // A book the store opened to give the far end of a link: closed when
    // the last record given from it is released.
    bool openedForLink = false;
    int32_t linkRecords = 0;
    // Books holding tables this book includes: an owned one was opened for
    // the include and goes with this book; a shared one was open already.
    struct Included {
        _tagMEMFILE *file = nullptr;
        bool owned = false;
    };
    std::vector<Included> included;
    // Opens of a book another open book includes (RsOpenFileInSession):
    // each close or abandon of one of them only counts down.
    int32_t shares = 0;
    // The book's edit locks of whole tables (RsLockTable), by table id.
    std::map<int64_t, int32_t> tableLocks;
};

struct _tagDIRCACHE {
    _tagSESSION *session = nullptr;
    int32_t takes = 0;
};

struct _tagSESSION {
    HWND window{};
    MEMFILE *file = nullptr;
    _tagDIRCACHE cache;
};

struct FieldInfo {
    std::string name;
    uint32_t type = 0;
    uint32_t count = 0;
};

struct _tagMEMTABLE {
    MEMFILE *file = nullptr;
    int64_t id = 0;
    uint32_t type = 0; // the type number it was created with
    std::string name;
    std::map<uint32_t, FieldInfo> fields;
    int32_t cursor = -1; // the position RS_FETCH_NEXT goes on from
    uint32_t cursorOrder = 0;
    int32_t readDepth = 0;
    sqlite3_stmt *walk = nullptr; // the walk RS_FETCH_NEXT steps on, while walkGeneration is current
    uint64_t walkGeneration = 0;
    ~_tagMEMTABLE() { sqlite3_finalize(walk); }
    RSCHANGECALLBACK callback = nullptr; // changes made through other handles of the table
    HWND callbackWindow{};
    // A table of another book opened through an include: the including
    // book and the name it knows the table by.
    MEMFILE *includedBy = nullptr;
    std::string includedAs;
};

struct ILockBytes;

namespace vyback {
// A link the book's own undo cannot give back (to a record of another book,
// or an attached file), kept by a record's delete until it is written again.
struct KeptLink {
    uint32_t type = 0;
    std::string farPath, farTable; // another book's record
    int64_t farId = 0;
    std::string name; // an attached file: its name and bytes
    std::vector<uint8_t> bytes;
};
// Days counted from 1 March of year 0 (proleptic Gregorian), for comparing
// and stepping the days of repeat patterns; and back into a date (its
// time kept).
int64_t RepeatDayNumber(int64_t y, int64_t m, int64_t d);
int64_t RepeatDayNumber(const DATETIME &date);
void SetRepeatDay(int64_t z, DATETIME *date);
} // namespace vyback

struct _tagMEMREC {
    MEMTABLE *table = nullptr;
    int64_t id = 0;              // 0 until a new record is written
    bool locked = false;         // changes allowed
    bool changed = false;        // a value was set since the record was read or written
    MEMFILE *lockFile = nullptr; // the book whose edit lock the record holds
    int32_t refs = 1;
    uint32_t orderField = 0; // the field whose order a fetch reached it in (0: the id, or not fetched)
    std::map<uint32_t, std::vector<uint8_t>> values; // field 0 is never kept here
    std::vector<uint8_t> idBytes;                    // field 0, little-endian
    IStorage *storage = nullptr;                     // the record's OLE storage while open
    ILockBytes *lockBytes = nullptr;
    int64_t formerId = 0;                            // a deleted record's id, given back when it is written again
    bool hasBefore = false;                          // RsGetRecordBefore took a copy
    std::map<uint32_t, std::vector<uint8_t>> before; // its values
    std::vector<int64_t> linkWalk;                   // the links RsFirstLink found
    size_t linkAt = 0;                               // the next one RsNextLink gives
    MEMFILE *linkFile = nullptr;                     // a book opened for a link (openedForLink)
    std::vector<vyback::KeptLink> keptLinks;         // what its delete took that a write gives back
};

struct _tagMEMLINK {
    MEMFILE *file = nullptr; // the book of the record it was walked from
    int64_t id = 0;
    int64_t nearId = 0; // the record it was walked from
    int64_t a = 0, b = 0;
    uint32_t type = 0;
    std::string farPath, farTable; // a record of another book
    int64_t farId = 0;
    int32_t refs = 1;
};

namespace vyback {

constexpr int32_t kApplicationId = 0x4b535442; // "KSTB"
constexpr uint32_t kLevelFull = 5;
constexpr uint32_t kLevelAddEntries = 3;
constexpr uint32_t kLevelCustomise = 4;
constexpr uint32_t kLevelReadOnly = 2;

struct ThreadSlot;
constexpr size_t kMaxThreads = 64; // threads admitted at once

// The library's process-wide state.
struct State {
    State();
    ~State();
    std::recursive_mutex lock;
    std::vector<std::unique_ptr<_tagSESSION>> sessions;
    std::vector<MEMFILE *> open;                      // the books open in this process
    std::vector<std::unique_ptr<ThreadSlot>> threads; // token k is threads[k - 1]
};
State &Global();

// A descriptor's kept texts, in slot order (path, drive, directory, name,
// extension, arguments, display name), and where each starts in the block.
struct VfParts {
    std::string text[7];
    size_t offset[7] = {};
    bool rooted = false;
};
// Reads a descriptor's block, checked; false when empty or damaged.
bool ReadVf(const VIRTUALFILE *file, VfParts *parts);
// Replaces a descriptor's block; false with the pending error left.
bool WriteVf(VIRTUALFILE *file, const VfParts &parts);
// The Linux path a descriptor names; false with error 86 left.
bool VfPath(const VIRTUALFILE *file, std::string *linuxPath);
// The book open in this process at a Linux path, or null.
MEMFILE *OpenBookAt(const std::string &linuxPath);
// Opens a connection with the defensive settings a file from outside needs.
sqlite3 *Connect(const std::string &path, int flags);
// A table another book holds that file includes under name: null when it
// includes none by that name, RS_FAILED_TABLE with the error pending.
MEMTABLE *OpenIncluded(MEMFILE *file, const char *name);
// Commits, drops or closes the books file holds included tables of
// (before its own commit); false with the error pending.
bool CommitIncluded(MEMFILE *file);
void DropIncluded(MEMFILE *file, bool keep);
// A book that closes is taken out of every includer's list.
void ForgetIncluded(MEMFILE *file);
// A book that an open book includes as shared, closed by its opener: the
// includer takes it over (it goes with the includer); false when no open
// book includes it.
bool HandOverIncluded(MEMFILE *file);
// Removes the include of a table opened through one.
bool RemoveInclude(MEMTABLE *table);
// The name of the user of this process.
std::string CurrentUser();

// A prepared statement of the book, reset and unbound; null with the
// pending error left.
sqlite3_stmt *Statement(MEMFILE *file, const char *sql);
// Runs a one-off change whose first parameter is text and second a number,
// and marks the book changed; false with the pending error left.
bool RunChange(MEMFILE *file, const char *sql, const char *text, int64_t number);
// Runs SQL without results; false with the pending error left.
bool Exec(MEMFILE *file, const char *sql);
// The first column of the first row as an integer, or fallback.
int64_t QueryInt(sqlite3 *db, const char *sql, int64_t fallback);
// Whether the user's access allows a change needing level; error 44 if not.
bool CanChange(MEMFILE *file, uint32_t level);
// Ends the walks of every table (their next step starts afresh).
void StopWalks(MEMFILE *file);
// Commits the unsaved changes and begins again.
bool Commit(MEMFILE *file);
// Checks the open password and sets the user's access level. False with
// *refusal the error code to report (0: the pending error is left).
bool OpenAccess(MEMFILE *file, const char *password, uint32_t *refusal);
// Calls the change callbacks of the other handles of a table after a change
// through this one.
void NotifyChange(MEMTABLE *table);
// Reports a failure of SQLite as error 1 (or 21/32 when the book is busy).
bool Fail(sqlite3 *db, int rc);
// The size a value of this type must have (0: any, text checked apart).
uint32_t FixedSize(uint32_t type);
// Whether a type word is one the store knows.
bool TypeSound(uint64_t type);
// Whether bytes are a sound value of the type.
bool ValueFits(uint32_t type, const uint8_t *data, size_t size);
// Loads a table's field definitions.
bool LoadFields(MEMTABLE *table);
// Reads a stored record; RS_FAILED_RECORD with the error left.
MEMREC *LoadRecord(MEMTABLE *table, int64_t id);
// Removes the links of a record (and their attachments); inside the
// caller's savepoint.
bool DeleteLinksOf(MEMFILE *file, int64_t record);
// The record's links to other books and its attached files (what a delete
// keeps for a later write); false on an error.
bool KeepLinksOf(MEMFILE *file, int64_t record, std::vector<KeptLink> *kept);
// Makes kept links again from the record; inside the caller's savepoint.
bool RestoreKeptLinks(MEMFILE *file, int64_t record, const std::vector<KeptLink> &kept);
// An open handle of the book's table with that id (made when none is open).
MEMTABLE *TableById(MEMFILE *file, int64_t id);
// Removes the attachments copied out of the book.
void RemoveTempFiles(MEMFILE *file);
// The filter's condition on the table's records (alias r): "" when the
// filter in force does not narrow it, else " AND (...)" with parameters
// numbered from first, bound by BindFilter.
std::string FilterSql(MEMTABLE *table, int first);
bool BindFilter(sqlite3_stmt *statement, MEMTABLE *table, int first);

} // namespace vyback
