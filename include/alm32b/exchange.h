// Import and export of book sections through ODBC: the File Import (1008)
// and File Export (1009) commands, their file dialogs, the module's private
// data source, the driver's type and column catalogues, the translation of
// imported text between character sets, and the engines that copy a table
// into a section and a section into a new table.
//
// The records below are shared with the section types, which answer the
// events that import and export raise (events.h, 5498 to 5509 and 5528).
// Functions answer 1 for success and 0 for failure (reported through the
// portability layer) unless said otherwise; engine handlers answer 0 (stop),
// 1 (go on) or 2 (end of the chain).
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/section.h"
#include "odbc/odbc.h"
#include "platform/user/commdlg.h"
#include "vyback32/vyback32.h"

// ---- File types --------------------------------------------------------------------

// What a file type is read with (FILETYPE::kind): delimited text of DOS (OEM)
// characters, dBASE and FoxPro tables (the dBASE driver), delimited text of
// Windows characters.
#define EXCHANGE_KIND_TEXT_OEM 1
#define EXCHANGE_KIND_DBASE 2
#define EXCHANGE_KIND_FOXPRO 3
#define EXCHANGE_KIND_TEXT 4
#define EXCHANGE_IS_TEXT_KIND(kind) ((kind) == EXCHANGE_KIND_TEXT_OEM || (kind) == EXCHANGE_KIND_TEXT)

#define EXCHANGE_NAME_SIZE 256
#define EXCHANGE_PATTERN_SIZE 32
#define EXCHANGE_PATH_SIZE 260

typedef struct _tagFILETYPE {
    struct _tagFILETYPE *previous;
    struct _tagFILETYPE *next;
    char name[EXCHANGE_NAME_SIZE];       // shown in the file dialog's type list
    char pattern[EXCHANGE_PATTERN_SIZE]; // the dialog's filter ("*.csv;*.txt")
    int32_t isDefault;                   // non-zero: preselected
    int32_t kind;                        // EXCHANGE_KIND_*
} FILETYPE, *PFILETYPE;

// ---- The driver's catalogues ---------------------------------------------------------

#define EXCHANGE_TYPE_TEXT_SIZE 128
#define EXCHANGE_COLUMN_NAME_SIZE 256

// One row of the driver's type catalogue.
typedef struct _tagDRIVERTYPEINFO {
    struct _tagDRIVERTYPEINFO *previous;
    struct _tagDRIVERTYPEINFO *next;
    int16_t sqlType;    // DATA_TYPE
    uint32_t precision; // PRECISION
    char typeName[EXCHANGE_TYPE_TEXT_SIZE];
    char localTypeName[EXCHANGE_TYPE_TEXT_SIZE];
    char createParams[EXCHANGE_TYPE_TEXT_SIZE];
    int32_t paramCount; // comma-separated items of createParams (0 when empty)
} DRIVERTYPEINFO, *PDRIVERTYPEINFO;

// Limits of the connected driver.
#define EXCHANGE_MAX_COLUMN_NAME 31      // longer column names the driver allows are cut to this
#define EXCHANGE_ODBC1_STATEMENT_MAX 256 // the statement limit of an ODBC 1 driver
typedef struct _tagDRIVERINFO {
    uint16_t maxColumnNameLength; // SQL_MAX_COLUMN_NAME_LEN cut to 31 (0: no limit reported)
    uint32_t maxStatementLength;  // SQL_MAX_STATEMENT_LEN; 256 for ODBC 1 drivers
    uint32_t odbcVersion;         // the major number of SQL_DRIVER_ODBC_VER
} DRIVERINFO, *PDRIVERINFO;

// One column of a table, in catalogue order.
#define EXCHANGE_COLUMN_BUFFER_MAX 32768 // the largest buffer length of a character column
typedef struct _tagODBC_COLUMNDESC {
    struct _tagODBC_COLUMNDESC *previous;
    struct _tagODBC_COLUMNDESC *next;
    uint16_t columnNumber; // 1-based, as SQLBindCol takes it
    char columnName[EXCHANGE_COLUMN_NAME_SIZE];
    int16_t sqlType;
    uint32_t precision;
    int32_t bufferLength; // LENGTH; character columns one more, at most EXCHANGE_COLUMN_BUFFER_MAX
    int16_t scale;
} ODBC_COLUMNDESC, *PODBC_COLUMNDESC;

// ---- Mappings ------------------------------------------------------------------------------

// A saved field mapping: one movable global block, the header below and
// then dataLength bytes of groups. A group is a source index, a count n and
// n target indexes (32-bit each); on import the sources are the file's
// columns and the targets the section's usable fields, on export the other
// way round.
#define EXCHANGE_MAPPING_NAME_SIZE 32
typedef struct _tagMAPPING {
    HGLOBAL handle; // the block itself
    char name[EXCHANGE_MAPPING_NAME_SIZE];
    int32_t listIndex; // its place in the name box that shows it (-1 none)
    uint32_t groupCount;
    uint32_t dataLength;
    int32_t direction; // 1 import, 0 export
    // the groups follow
} MAPPING, *PMAPPING;

// ---- The state of a book window's import and export --------------------------------

#define EXCHANGE_DIRECTION_EXPORT 0
#define EXCHANGE_DIRECTION_IMPORT 1

// The three code-page converters of a running import (IMPORTDIALOG::converters).
#define EXCHANGE_CONVERTER_INTERMEDIATE 0
#define EXCHANGE_CONVERTER_BOOK 1
#define EXCHANGE_CONVERTER_FILE 2
#define EXCHANGE_CONVERTERS 3

// What a line break becomes in an export (EXPORTOPTIONS::lineBreakReplacement).
#define EXCHANGE_BREAK_CR 1
#define EXCHANGE_BREAK_LF 2
#define EXCHANGE_BREAK_LFCR 3
#define EXCHANGE_BREAK_SPACE 4
#define EXCHANGE_BREAK_TAB 5

// The export options, handed to the export engine as one block.
typedef struct _tagEXPORTOPTIONS {
    int32_t removeAfterExport; // the exported entries leave the book
    int32_t replaceLineBreaks;
    int32_t lineBreakReplacement; // EXCHANGE_BREAK_*
    int32_t firstLineNames;       // a text file's first line names the columns
} EXPORTOPTIONS, *PEXPORTOPTIONS;

struct _tagIMPORTDIALOG;
// The running file dialog's handler of its own buttons: the dialog's
// window and the button; its answer is the hook's.
typedef UINT_PTR (*EXCHANGECOMMANDPROC)(HWND dialog, int id);

// One per book window with an open book file.
typedef struct _tagIMPORTDIALOG {
    struct _tagIMPORTDIALOG *previous;
    struct _tagIMPORTDIALOG *next;
    HWND window;            // the book window: the key
    MEMTABLE *mappingTable; // "Import_Export" while a file dialog runs
    PFILETYPE fileTypes;    // the types of the running (or last) dialog
    PFILETYPE fileType;     // the type chosen
    EXCHANGECOMMANDPROC commandProc;
    OPENFILENAMEA *fileRequest; // while the file dialog runs
    PSECTIONINST section;       // to import into or export from
    char path[EXCHANGE_PATH_SIZE];
    char tableName[EXCHANGE_PATH_SIZE]; // the ODBC table
    HWND eventWindow;                   // where field queries and the engines' events go
    PMAPPING previousMapping;
    PMAPPING currentMapping; // none: columns and fields are paired in order
    uint8_t mappingRecordId[8];
    uint8_t fileVersion; // EXCHANGE_VERSION_* of the open book
    int32_t direction;   // EXCHANGE_DIRECTION_*
    int32_t firstImportOption;
    int32_t firstLineNamesImport;
    int32_t characterSetIndex; // -1 none
    uint16_t characterSet;     // the file's character set (ZVSCMO10's identifier); 0: no translation
    uint32_t converters[EXCHANGE_CONVERTERS];
    EXPORTOPTIONS exportOptions;
    // The export's outcome for its command: the target file may be replaced
    // (the user said so before anything was written), and how many moved
    // entries stayed in the book because a value of theirs was cut.
    int32_t replaceTarget;
    uint32_t entriesKept;
    // The dialog's OK closed the book's team-mail session: whoever ends the
    // command (the work handler, or the dialog when no work follows) opens
    // it again.
    int32_t mailStopped;
} IMPORTDIALOG, *PIMPORTDIALOG;

// The 8-bit format version of a book file: the place of its record-store
// version in the line of versions (RS_VERSION_620 is 1, ..., the current
// one 4). Files of version 2 and below have no import and no mappings.
#define EXCHANGE_VERSION_MAPPINGS 3
BOOK_API uint8_t ExchangeFormatVersion(uint32_t storeVersion);

// Built on the stack of the command, handed to the section type (events
// 5498 and 5504) and then to the engine.
#define EXCHANGE_FLAG_EXPORT_CHECK 0x01  // export: ask 5503 about each entry (in the removal pass too)
#define EXCHANGE_FLAG_EXPORT_FIELDS 0x02 // export: the section type supplies fields of its own (5500-5502)
#define EXCHANGE_FLAG_IMPORT_CHECK 0x10  // import: ask 5509 before each new entry is written
#define EXCHANGE_FLAG_IMPORT_FIELDS 0x20 // import: the section type takes fields of its own (5506-5508)
typedef struct _tagIMPORTEXPORTFLAGS {
    uint16_t flags;
    PSECTIONINST section;
} IMPORTEXPORTFLAGS, *PIMPORTEXPORTFLAGS;

// ---- What the section types are asked ---------------------------------------------------------

// A field the section type fills (import: 5508) or supplies (export: 5502).
typedef struct _tagHANDLERFIELD {
    MEMREC *record;
    int32_t result;    // 0 before the event; export: non-zero when a value was written
    uint32_t field;    // filled by the section type (5501, 5507)
    uint32_t capacity; // export: bytes of value
    char *value;       // import: the converted text; export: the buffer to write into
} HANDLERFIELD, *PHANDLERFIELD;

// Event 5528: a field's name for import and export. The reply is emptied
// before each event; a non-empty one makes the field usable under that
// name. maxLength: the longest text the field takes (0: no limit).
#define EXCHANGE_REPLY_SIZE 32
typedef struct _tagFIELDQUERY {
    uint32_t field;
    PSECTIONINST section;
    char reply[EXCHANGE_REPLY_SIZE];
    uint32_t maxLength;
} FIELDQUERY, *PFIELDQUERY;

// Event 5509: may a new entry be written (accept 0 before the event).
typedef struct _tagIMPORTCHECK {
    int32_t accept;
    int32_t firstImportOption;
    uint32_t unused;
    MEMREC *record;
} IMPORTCHECK, *PIMPORTCHECK;

// Event 5503: export (first pass) or remove (removal pass) the entry.
typedef struct _tagEXPORTCHECK {
    int32_t include;
    uint32_t unused[2];
    MEMREC *record;
} EXPORTCHECK, *PEXPORTCHECK;

// ---- Commands and state ---------------------------------------------------------------------

// The state of a window (null for none or a null window).
BOOK_API PIMPORTDIALOG Book_GetImportDialog(HWND window);
// From the file-open handler: the state, and the commands 1008 (files above
// version 2) and 1009 until event 5338.
BOOK_API int32_t Book_EnableImportExportMenuItems(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// From the file-close handler: frees the state; 1.
BOOK_API int32_t Book_DisableImportExportMenuItems(HWND window);
// The work handlers of commands 1008 and 1009, after their file dialogs.
BOOK_API int32_t CALLBACK Book_OnFileImport(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnFileExport(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t ODBC_Import(HWND window, PIMPORTEXPORTFLAGS flags, PBOOKINST inst, PIMPORTDIALOG dialog);
BOOK_API int32_t ODBC_Export(HWND window, PIMPORTEXPORTFLAGS flags, PBOOKINST inst, PIMPORTDIALOG dialog);
// Shows the held import or export error under the caption (string id) and
// clears it; 0.
BOOK_API int32_t ImportExportHandleError(HWND window, UINT caption);

// ---- The file dialogs ----------------------------------------------------------------------------

// 1: the work handler runs; 2: cancelled or declined; 0: failure.
BOOK_API int32_t CALLBACK Book_ShowImportDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_ShowExportDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API UINT_PTR CALLBACK CommonImpExpHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- ODBC services -------------------------------------------------------------------------------

// Whether the operation may go on after a call answered rc (non-zero): 1 for
// the states that are ignored, 0 after the error was reported (error 95,
// held for the command) or handled.
BOOK_API int32_t HandleSQLError(void *context, SQLHENV environment, SQLHDBC connection, SQLHSTMT statement,
                                SQLRETURN rc);
BOOK_API int32_t GetDriverTypeInfo(SQLHENV environment, SQLHDBC connection, int32_t context, PDRIVERTYPEINFO *list,
                                   PDRIVERINFO info);
BOOK_API int32_t CloseDriverTypeInfo(PDRIVERTYPEINFO *list);
BOOK_API PDRIVERTYPEINFO GetSQLDriverTypeInfo(PDRIVERTYPEINFO list, int16_t sqlType);
// The driver type to make a column for a field of the record store's type
// with, or none when the driver knows not even SQL_CHAR.
BOOK_API PDRIVERTYPEINFO GetSupportedTypeInfo(int32_t context, PDRIVERTYPEINFO list, uint32_t fieldType);
BOOK_API int16_t GetfCType(uint32_t fieldType);
// The buffer length of a column as the catalogue describes it.
BOOK_API int32_t ColumnBufferLength(int16_t sqlType, int32_t length);
BOOK_API int32_t GetColumnInfo(SQLHENV environment, SQLHDBC connection, LPCSTR table, int32_t context,
                               PODBC_COLUMNDESC *list);
BOOK_API int32_t CloseColumnInfo(PODBC_COLUMNDESC *list);
BOOK_API PFILETYPE LoadFileTypeList(int32_t context, BOOL import);
BOOK_API int32_t CloseFileTypeList(PFILETYPE *list);
// The private data source (BOOK_ODBC_DATA_SOURCE, globals.h) for the
// dialog's file; DeleteDataSource answers 0.
BOOK_API int32_t CreateDataSource(PIMPORTDIALOG dialog);
BOOK_API int32_t DeleteDataSource(PIMPORTDIALOG dialog);

// ---- Character sets --------------------------------------------------------------------------------

// Creates the dialog's three converters (its character set must not be 0);
// 0 with error 1 when the conversion library refuses. ReleaseConverters
// releases those that exist.
BOOK_API int32_t CreateConverters(PIMPORTDIALOG dialog);
BOOK_API void ReleaseConverters(PIMPORTDIALOG dialog);
// The text translated from the file's set into the book's, into a new
// buffer (*out, freed by the caller with std::free). 1 translated, 0 not
// (an empty text; a failure with error 1 or 4 reported).
BOOK_API int32_t CodePageTranslate(LPCSTR text, const uint32_t converters[EXCHANGE_CONVERTERS], LPSTR *out);

// ---- The engines -------------------------------------------------------------------------------------

// Every row of the dialog's table into new entries of its section: 1 when
// every row was imported.
BOOK_API int32_t ImportIntoSection(HWND window, PIMPORTEXPORTFLAGS flags, PIMPORTDIALOG dialog);
// Every entry of the section into a new table of the dialog's file: 1 when
// every entry was exported (and placed under the dialog's path).
BOOK_API int32_t ExportSection(HWND window, PIMPORTEXPORTFLAGS flags, PIMPORTDIALOG dialog);
