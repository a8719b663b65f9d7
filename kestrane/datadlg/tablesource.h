// Table sources: the program's handle on one data source opened by name,
// either a table reached through a database driver or a plain or compound
// file, and the rules that tie file names to drivers (which driver a name
// belongs to, which names are valid table file names, how a document file
// name is made from a source name, spreadsheet range names).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "zvsqry01/types.h"

struct ConnectionRecord;
struct DriverInfo;
struct IStorage;

constexpr size_t kSourceNameLength = 260; // characters of a full name
constexpr size_t kSourceTextRoom = 200;   // type name and source text, with the NUL

struct ATableSource {
    int32_t driverIndex; // -1: a file source
    int32_t readOnly;    // 1 when opened read-only
    char fullName[kSourceNameLength + 1];
    TableHandle *table;           // an open table of a table source
    HANDLE file;                  // an open plain file of a file source; 0 when none
    IStorage *storage;            // an open compound file of a file source
    ConnectionRecord *connection; // the connection a table was opened on, or null
    char *sqlText;                // set and freed by the query and join code
    void *queryItem;              // likewise
    OpenOptions openInfo;         // as the open left it
    char typeName[kSourceTextRoom];
    char sourceText[kSourceTextRoom];
};

// Results of OpenTableSource beyond 0 and the passed-back library codes.
enum : int32_t {
    kSourceNotFound = 2,     // the table or file does not exist
    kSourcePathNotFound = 3, // the location (category) or path cannot be opened
    kSourceReported = -1,    // failure already reported, or cancelled
    kSourceCompoundFailed = 55538,
};

// Codes of CheckTableFileName.
enum : int32_t {
    kNameValid = 0,
    kNameTooLong = -5500,
    kNameExtensionTooLong = -5501,
    kNameExtensionDot = -5502,
    kNameExtensionNotListed = -5503,
    kNameReservedDevice = -5505,
    kNameBadCharacter = -5506,
    kNameEmpty = -5507,
};

// Messages of this file.
enum : int32_t {
    kMsgNoConnection = 32931,
    kMsgAskKeyTable = 62533,
    kMsgExtensionNotListed = 32929,
    kMsgExtensionTooLong = 32936,
    kMsgExtensionDot = 32937,
    kMsgReservedDevice = 32939,
};

// One of the program's own file kinds (documents, templates); a list of them
// ends with an entry whose extensions are null.
struct OwnFileKind {
    const char *extensions; // ";"-separated
    const char *description;
    int32_t offered;
    const char *filter;
    int32_t isDefault;
};

// driverNumber: the driver index + 1; below 1 opens a file source.
// connection may be null; openInfo is the caller's open-options record (may
// be null); bit 0 of readOnlyRequest asks for a read-only open.
int32_t OpenTableSource(const char *name, int32_t driverNumber, ConnectionRecord **connection, OpenOptions *openInfo,
                        ATableSource *source, int32_t readOnlyRequest);
int32_t CloseTableSource(ATableSource *source);
int32_t DeleteTableSource(ATableSource *source);
// Opens the file of source->fullName with OpenFile-style sharing flags; 1
// when a compound storage was opened, else 0 (source->file is
// INVALID_HANDLE_VALUE on failure, *error the system's code or 55538).
int32_t OpenSourceFile(ATableSource *source, int32_t *error, uint32_t flags);
const char *StripLocationPrefix(const char *fullName, int32_t driverIndex, const char *location);

// 1-based driver number, -(k+1) for own kind k, or 0.
int32_t DriverForFileName(const char *name, int32_t driverCount, const DriverInfo *drivers, const OwnFileKind *ownKinds,
                          uint32_t kindMask);
// A heap text (FreeHeapBlock) of the list's items in quotes, or null.
char *FormatExtensionList(const char *list);
// fileOut and rangeOut hold kSourceNameLength + 1 bytes each.
int32_t ParseSpreadsheetRangeName(const char *name, char *fileOut, char *rangeOut);
// tokens: literal texts and "?*" slots (each slot a writable buffer of
// kSourceNameLength + 1 bytes that receives its part of the text).
int32_t MatchWildcardTokens(int32_t count, char **tokens, const char *text);
// Trims name in place (it holds at least kSourceNameLength + 1 bytes or its
// own length + 1); driverIndex above 0 checks that driver's extension list.
int32_t CheckTableFileName(char *name, int32_t ignored, int32_t driverIndex);
// Writes a full document file name (".KSR") into path (kSourceNameLength +
// 1 bytes); derive makes it from a table name. 0, or -1 when the name
// cannot be made into a path.
int32_t MakeDocumentFileName(char *path, const char *name, int32_t derive, int32_t driverIndex);
char *FindLastDot(char *text);
void TemplateNameToDocumentName(const char *name, char *out, size_t size);
void GetDataDirectory(char *buffer, size_t size);
void SetDataDirectory(const char *path);

// What table sources and the file dialogs ask of the layers above them;
// empty slots answer "no": no registered names, no information lines, no
// network files.
struct TableSourceHooks {
    bool (*isNameRegistered)(const char *name); // filled by nobody yet
    // The information text of a closed document file of the program's
    // own (lines ended by "\r\n"); false when it has none.
    bool (*readDocumentInfo)(const char *path, std::string *text); // filled in program/program.cpp
    // The network-file commands of the file dialogs' Network button: 0
    // when the user cancelled (the dialog is cancelled too). The button is
    // shown only while the slot of its dialog is filled.
    int32_t (*openNetworkFile)(HWND dialog);       // filled in services/net_files.cpp
    int32_t (*saveDocumentToNetwork)(HWND dialog); // filled in services/net_files.cpp
};
TableSourceHooks &TableSourceServices();
