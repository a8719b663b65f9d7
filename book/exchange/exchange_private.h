// What the import and export sources share: the bound driver-manager
// entries, the module's doubly linked lists, allocations that report their
// failures, the held ODBC report, the usable fields of a section and the
// language module's strings.
#pragma once

#include <cstdint>
#include <string>

#include "alm32b/exchange.h"
#include "alm32b/globals.h"
#include "odbccp/odbccp.h"

namespace exchange {

// Error numbers of the portability layer's report that these sources use
// beyond the layer's own (vyiso32.h).
constexpr uint32_t kErrDialog = 53;         // the file dialog's extended error (the code)
constexpr uint32_t kExchangeErrFailed = 86; // an operation failed (a text)
constexpr uint32_t kErrOdbc = 95;           // an ODBC or table problem, held for the command
constexpr int32_t kAllocContext = -1;       // the allocation context the engines pass around

// Kinds of the held report (error 95).
constexpr uint32_t kReportOdbc = 1;  // the driver's native error, SQLSTATE and message
constexpr uint32_t kReportTable = 2; // a table problem; sub-code 1: the table has no columns
constexpr uint32_t kSubNoColumns = 1;

// The driver manager's and installer's entries as bound into `g`.
struct OdbcEntries {
    SQLERRORPROC Error;
    SQLALLOCENVPROC AllocEnv;
    SQLFREEENVPROC FreeEnv;
    SQLALLOCCONNECTPROC AllocConnect;
    SQLFREECONNECTPROC FreeConnect;
    SQLGETINFOPROC GetInfo;
    SQLCONNECTPROC Connect;
    SQLDISCONNECTPROC Disconnect;
    SQLALLOCSTMTPROC AllocStmt;
    SQLFREESTMTPROC FreeStmt;
    SQLCOLUMNSPROC Columns;
    SQLFETCHPROC Fetch;
    SQLGETTYPEINFOPROC GetTypeInfo;
    SQLBINDCOLPROC BindCol;
    SQLPREPAREPROC Prepare;
    SQLSETPARAMPROC SetParam;
    SQLEXECUTEPROC Execute;
    SQLWRITEPRIVATEPROFILESTRINGPROC WriteProfile;
    SQLGETPRIVATEPROFILESTRINGPROC GetProfile;
};
// Read afresh from `g` at each call: the tests put entries of their own there.
OdbcEntries Odbc();
// Whether the driver manager is bound (BookBindODBC).
bool OdbcBound();

// The environment and connection of an import or export, connected to the
// private data source (BOOK_ODBC_DATA_SOURCE) with an empty user name and
// password. Failures go through HandleSQLError; CloseConnection undoes what
// OpenConnection did.
struct Connection {
    SQLHENV environment = nullptr;
    SQLHDBC connection = nullptr;
    bool connected = false;
};
bool OpenConnection(Connection *link);
void CloseConnection(Connection *link);

// The fields the section type keeps itself: their count (countEvent), then
// a zeroed array of that many entries whose field numbers it fills
// (listEvent). The entries are freed with LocalRelease.
bool AskHandlerFields(HWND window, uint32_t countEvent, uint32_t listEvent, uint32_t *count, PHANDLERFIELD *entries);

// ---- Lists ---------------------------------------------------------------------------

// Every list record starts with its two links.
struct Link {
    Link *previous;
    Link *next;
};
template <typename T> Link *AsLink(T *record) { return reinterpret_cast<Link *>(record); }
// Appends node after `after` (null: at the tail). Error 69 when node is
// linked already or is `after` itself.
bool ListInsertAfter(Link **head, Link *after, Link *node);
// Inserts node before `before` (null: at the tail).
bool ListInsertBefore(Link **head, Link *before, Link *node);
// Error 69 when node is in no list.
bool ListUnlink(Link **head, Link *node);

// ---- Allocations ------------------------------------------------------------------------

// Zero-filled local memory; error 3 with the size on failure.
void *LocalZero(size_t size);
void LocalRelease(void *memory);
// A zero-filled movable global block, locked; error 4 with the size.
struct GlobalBlock {
    HGLOBAL handle;
    void *bytes;
    size_t size;
};
bool GlobalZero(size_t size, GlobalBlock *block);
// Unlocks and frees the block (error 37 when the system refuses); the block
// is emptied.
void GlobalRelease(GlobalBlock *block);
// Frees a mapping block; the pointer is cleared.
void FreeMapping(PMAPPING *mapping);

// ---- The module's state -------------------------------------------------------------------

// The last error 95 reported: what ImportExportHandleError shows.
struct HeldReport {
    bool held;
    uint32_t kind, subCode;
    int32_t rc, native;
    char state[SQL_SQLSTATE_SIZE + 1];
    char text[EXCHANGE_PATH_SIZE];
};
struct ModuleState {
    PIMPORTDIALOG dialogs; // the states of the book windows
    HeldReport report;
    uint32_t tempTables; // names given to temporary export tables
};
ModuleState &M();

// Opens the book's team-mail session again when the dialog's OK closed it
// (IMPORTDIALOG::mailStopped), once.
void ReopenMail(PIMPORTDIALOG state);

// Reports error 95 and keeps its details for ImportExportHandleError.
void HoldReport(uint32_t kind, uint32_t subCode, int32_t rc, int32_t native, const char *state, const char *text);

// The SQLSTATE of the diagnostic HandleSQLError looked at ("" none).
int32_t CheckSQL(void *context, SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLRETURN rc,
                 char state[SQL_SQLSTATE_SIZE + 1]);

// ---- Sections --------------------------------------------------------------------------

// The highest field number of a table (0: none).
uint32_t LastField(MEMTABLE *table);
// Whether field is usable for import and export: the field exists and the
// section type names it (event 5528 to the dialog's event window). The
// reply and the longest text the field takes come back. -1 past the
// table's last field (last from LastField), 0 not usable, 1 usable.
int32_t UsableField(PIMPORTDIALOG dialog, MEMTABLE *table, uint32_t last, uint32_t field,
                    char reply[EXCHANGE_REPLY_SIZE], uint32_t *maxLength);
// The field of the (ordinal + 1)-th usable field counted from field 0; false
// past the last field.
bool NthUsableField(PIMPORTDIALOG dialog, MEMTABLE *table, uint32_t last, uint32_t ordinal, uint32_t *field,
                    char reply[EXCHANGE_REPLY_SIZE], uint32_t *maxLength);

// The groups of a saved mapping, checked against its block: each call gives
// the next group's source, count and targets (a pointer into the block).
class MappingGroups {
  public:
    explicit MappingGroups(const MAPPING *mapping);
    bool Next(uint32_t *source, uint32_t *count, const uint8_t **targets);
    static uint32_t Target(const uint8_t *targets, uint32_t i);

  private:
    const uint8_t *data_ = nullptr;
    uint32_t length_ = 0, at_ = 0, left_ = 0;
};

// ---- Texts -----------------------------------------------------------------------------

// A string of the language module ("" with error 41 when it is missing).
bool LoadText(UINT id, std::string *text);
// An SQL identifier between backquotes, each backquote in it doubled.
std::string QuoteName(const char *name);
// The directory of a path with its last separator ("" when it has none).
std::string DirectoryOf(const char *path);
bool FileExists(const std::string &path);

} // namespace exchange

// The import options dialog ("IMPOPTS") over the import dialog record of
// the book window that owns it: 1 after OK, 2 after Cancel. The second
// argument is not used.
int32_t ShowImportOptions(HWND owner, LPARAM unused);
INT_PTR CALLBACK ImportOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int32_t ImportOptions_OnInitDialog(HWND dialog, WPARAM wParam, LPARAM lParam);
int32_t ImportOptions_OnCommand(HWND dialog, int id, LPARAM lParam, int code);
