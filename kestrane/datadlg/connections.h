// The file dialogs' way to data that is not a plain file: the server box
// (124) with Connect (120) and Disconnect (125), the category list of a
// server (101) and the table list of a connection (103). These controls
// take the place of the file and folder lists while the chosen type is a
// server driver (connection flag bit 0); the location text (270) then says
// where the dialog stands. A database-file driver (bit 2) keeps the folder
// list, where its data files stand, with the connection box (100) and the
// table list in place of the drives and the files.
//
// The drivers list servers, categories and tables through an item request:
// its first member is the callback the driver calls with each name
// (answering 1 stops the listing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct ATableSource;
struct ConnectionRecord;
struct DriverInfo;
struct FileTypeEntry;
struct OpenFileDialogState;

// Controls of the server view.
enum : int {
    kConnectionBox = 100,
    kCategoryList = 101,
    kTableList = 103,
    kConnectButton = 120,
    kServerBox = 124,
    kDisconnectButton = 125,
    kLocationText = 270,
    kAltNameField = 126, // the name field of some templates, kept equal to the system dialog's
};

// Dialog messages of the connection commands.
enum : UINT {
    kMsgDataFiles = 1924,    // to the folder list: wParam the type line, lParam 1 add the data files, else remove
    kMsgTakeLocation = 1929, // the folder shown becomes the data directory
    kMsgSyncDrive = 1930,    // wParam -1: the connection box shows the drive box's drive; else that entry is chosen
};
// Posted by OK for a file-location driver (connection flag bit 1), its
// lParam the item data of the connection chosen in the connection box (0
// none): unless the name is empty or "*", Connect is posted when there is
// no connection or its source does not hold the data directory.
constexpr int kCmdCheckLocation = 900;
int32_t CheckLocationConnection(OpenFileDialogState *state, LPARAM item);

// Messages.
enum : int32_t {
    kMsgConnectionlessDriver = 32769,
    kMsgNoServerChosen = 33606,
    kMsgNoCategoryChosen = 33607,
    kMsgNoDatabaseChosen = 33604,
    kMsgBadTableName = 32955,
};

// The driver's connection flags: bit 0 a server driver with a server list,
// bit 1 a file-location driver, bit 2 a database-file driver, bit 3 names
// split into location and table.
enum : uint32_t {
    kConnServerList = 0x1,
    kConnFileLocation = 0x2,
    kConnDatabaseFile = 0x4,
    kConnSplitNames = 0x8,
};
// Driver properties the dialogs ask: Configure is offered when 11 is 1,
// Connect when 12 and 14 are both 1; with 28 set a Disconnect in the connection box leaves the
// drive box's drive chosen without acting on it.
enum : int32_t {
    kPropertyConfigurable = 11, // Configure offered
    kPropertyConnectOffered = 12,
    kPropertyConnectByButton = 14,
    kPropertyNoDriveAfterDisconnect = 28,
};
uint32_t ConnectionFlags(const DriverInfo &driver);
// The server-kind word: bit 3, the driver lists its categories itself.
uint32_t ServerKind(const DriverInfo &driver);
constexpr uint32_t kServerListsCategories = 0x8;
// Type codes 17, 18, 19 and 100 and above are server types; 18 connects
// to a category of its server.
bool IsServerType(uint32_t typeCode);
constexpr uint32_t kTypeCodeServerCategory = 18;
constexpr uint32_t kTypeCodeDatabaseFile = 19;

// What a listing adds its names to.
struct DialogItemRequest {
    int32_t (*add)(const char *name, void *request) = nullptr; // first: the drivers call it
    HWND control;
    int32_t index = -1;  // where the next name goes (-1 appends)
    uint32_t data = 0;   // item data when above 0xFFFF (its high word: a category's depth)
    std::string current; // the name to remember as the current one
    std::string filter;  // a server listing: only names starting so ("" all)
    uint32_t flags = 0;  // bit 0: remember the current name (servers)
    int32_t driver = -1;
    OpenFileDialogState *state = nullptr;
    const ConnectionRecord *connection = nullptr; // servers: their long forms on this connection
};
// The item callbacks: a category into the request's list; a server into
// its box or edit field. 1 stops the listing (the name could not be added).
int32_t AddCategoryItem(const char *name, void *request);
int32_t AddServerItem(const char *name, void *request);
// The driver's long form of a category name (index: the short name's row);
// false when the driver knows none.
bool CategoryLongForm(const ConnectionRecord *c, const std::string &name, LRESULT index, std::string *longForm);

// The command handler's connection half: -1 when the control is none of
// its own, else 1 when handled (the system dialog must not act) or 0.
int32_t ConnectionCommand(OpenFileDialogState *state, int id, HWND control, int code);
// OK in the server view (before the system dialog sees it): -1 when the
// chosen type is no connection driver, else as ConnectionCommand; a
// driver whose connections are none of the kinds the dialog reaches is
// told (32931), one that splits names into location and table gives 0.
int32_t ConnectionOk(OpenFileDialogState *state, const char *name);
// A source name split into category, location and table, at the
// connection separator (string 32701): the category before the first one
// (the whole name without one); a file driver's, and a category or
// database-file driver's (type codes 18, 19), location and table are the
// folder and file-name parts of the text up to the second separator, the
// table only when its extension is the driver's; a driver that lists its
// categories has the location up to the second separator, the table after
// it.
struct CategoryNameParts {
    std::string category, location, table;
};
CategoryNameParts SplitCategoryName(const ATableSource &source);
// The tables of the source's connection (its current category) into list
// 103, for the all-files type or the source driver's own: every table for
// a server driver (type codes 17, 18, 100 and above), else those matching
// the pattern in upper case; the list shown from its top. False when
// nothing was listed.
bool FillCategoryTableList(OpenFileDialogState *state, const FileTypeEntry &type, const ATableSource &source,
                           const char *pattern);
// List 101 with the categories of the driver of the source (else of the
// chosen type), for the all-files type or that driver's own, and only for
// a driver with connection flags other than a file-location driver's. A
// driver that lists its categories itself: with a category in the
// source's name, what lies below path with the name's parts above it
// (category, location, table; the location chosen before when the name
// gives none), else the server's root categories with the location's line
// chosen; the table part becomes the current category and is chosen when
// nothing is. Other drivers: the categories of the source's connection.
// -1 when a server driver has no server chosen, 0 when the type or driver
// is not served, else 1.
int32_t FillCategoryList(OpenFileDialogState *state, const FileTypeEntry &type, const ATableSource *source,
                         const char *path);
// A typed data-source name split by the driver's kind into a connection
// part, a path and a file part: a server driver's name (type codes 17, 18,
// 19, 100 and above, and the groupware kind) may start with a connection's
// name and a colon ("alpha:\Sales\orders"); the rest, after an optional
// leading backslash, is the path up to the last backslash and the file
// after it. A file driver's name has no connection part.
void SplitDataSourceName(int32_t driver, const char *name, std::string *connection, std::string *path,
                         std::string *file);
// Goes where a typed name leads: its connection (by the connection's name,
// or the source text of one without a name, as the boxes show them;
// without a connection part, the connection chosen in the box connections), its category
// path opened for a driver with categories (else the connection's current
// category), the place shown (location text 270, or for a database-file
// driver the data directory), the connection chosen in its box, the
// categories below the path into list 101 and the tables into list 103.
// name (kSourceNameLength + 1 bytes) keeps its file part, "*" unless it
// holds a wildcard. 1 when the name led to a connection; 0 otherwise: a
// connection or category not found is told (32930) and the name field
// emptied; without a logged-in connection a driver that lists categories
// shows its root ones.
int32_t GoToDataSource(OpenFileDialogState *state, int32_t driver, HWND connections, char *name,
                       const FileTypeEntry &type);
// Message 1930: with -1 the connection box selects the drive the system
// dialog's drive box shows; with an index that entry is chosen and acted
// on (as a selection ended by the user).
void SyncConnectionWithDrive(OpenFileDialogState *state, WPARAM index);
// Whether the dialog takes the driver (see DriverAcceptedForFlags), the
// dialog's own source's driver being the result source's.
bool DriverAcceptedByDialog(const OpenFileDialogState *state, int32_t driver);
// Message 1929: the folder the dialog shows becomes the data directory
// (never the process's current directory).
void TakeLocationAsDataDirectory(OpenFileDialogState *state);

// A database-file driver (connection flag bit 2) keeps its tables inside
// one file of its extension. Its data files stand in the folder list,
// marked by their item data: kDataFileMark, or kOpenDatabaseMark for the
// one the connection works on; a double click connects to one.
enum : uint32_t { kDataFileMark = 0xFF, kOpenDatabaseMark = 0xFE };
// The folder list's own procedure is replaced so that its data files come
// back whenever the system dialog fills it again.
void InstallDataFileList(OpenFileDialogState *state);
void UninstallDataFileList(OpenFileDialogState *state);
// The kind of the folder list's selected entry: 2 a data file, 1 the open
// database, 0 a folder.
int32_t GetSelectedFolderKind(const OpenFileDialogState *state);

// Chooses the text in a list that has no selection; the chosen line (-1
// none) for the caller to keep.
int32_t SelectListText(HWND list, const char *text);
// The selected entry of a file, folder or table list as a name: a drive
// ("[-c-]") as "c:", a folder ("[name]") as "name\\", else the entry without
// a trailing dot; "" without a selection.
std::string GetSelectedDirectoryEntry(HWND list);
// The connection entries at the end of a box (item data above 0xFFFF),
// kept while the box is filled again, and put back at its end for the
// connections still open, unless the dialog's flags have 0x800000.
struct SavedConnectionEntry {
    std::string text;
    LRESULT data;
};
std::vector<SavedConnectionEntry> SaveConnectionEntries(HWND combo);
void RestoreConnectionEntries(OpenFileDialogState *state, HWND combo, const std::vector<SavedConnectionEntry> &saved);
constexpr uint32_t kOpenNoConnectionEntries = 0x800000u;
// Whether the connection is still on the library's list.
bool FindConnection(const ConnectionRecord *connection);
// The connection chosen in the connection box (the server box while the
// connection box is hidden), with its driver; null when a drive, a server
// or nothing is chosen there.
ConnectionRecord *ChosenBoxConnection(const OpenFileDialogState *state, int32_t *driver);
// OK while the server box's list, or the connection box's with a
// connection chosen, is dropped down: the entry chosen there is acted on
// and the list closed (true), the dialog stays.
bool CloseDroppedConnectionBox(OpenFileDialogState *state);
// The name fields (the system dialog's and 126) get the name, all of it
// selected.
void SetNameFields(OpenFileDialogState *state, const char *name);
// A list entry chosen while the chosen type's driver (connection flags
// bit 0, 2 or 3) has a logged-in connection: the entry, made a valid name
// by the driver, into the name fields. false when the type has no such
// connection.
bool TakeListEntryAsName(OpenFileDialogState *state, HWND list);

// The server view in place of the file and folder lists (on), or back.
void ShowServerView(OpenFileDialogState *state, bool on);
// A type change: the server view for a server driver, with its servers
// listed into the server box; the file view otherwise.
void FollowChosenType(OpenFileDialogState *state, int32_t driver);

// Configure of a server driver: the server box listed again by the
// driver's configuration; the server chosen before is chosen again when
// still there.
void ConfigureServers(OpenFileDialogState *state, int32_t driver);
// The connection becomes the driver's current one, is put into the server
// box (once) and selected there, and the box is told of the change.
void SelectNewConnection(OpenFileDialogState *state, ConnectionRecord *connection, int32_t driver);
// List 101 from index 0: first, each backslash-separated part of path in
// square brackets (the depth in the item data's high word), last; empty
// texts skipped; the last one added is selected.
void FillCategoryPath(OpenFileDialogState *state, const char *first, const char *path, const char *last);
// The tables of the connection matching the pattern into list 103; false
// when the driver could not list them.
bool ListConnectionTables(OpenFileDialogState *state, int32_t driver, ConnectionRecord *connection,
                          const char *pattern);
