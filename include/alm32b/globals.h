// The book module's process-wide record `g`, exported by name. Program
// start-up fills it and every part of the book reads it; fields keep the
// order the section-type libraries expect. Handles and pointers have their
// native width.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

#define BOOK_LAYOUT_METRICS 20
#define BOOK_CLIPBOARD_FORMATS 10
#define BOOK_ODBC_LIBRARIES 2
#define BOOK_ODBC_ENTRIES 22
#define BOOK_SYSTEM_TABLE_NAMES 6
#define BOOK_STARTUP_STRINGS 10
#define BOOK_BITMAP_SIZES 3
#define BOOK_REGISTRY_KEYS 13
#define BOOK_MORE_CLIPBOARD_FORMATS 4
#define BOOK_ODBC_SETUP_ENTRIES 2
#define BOOK_DEFAULT_PAINT_MODE 2

// registryKeys, in the order the section libraries read them.
#define BOOK_KEY_SCHEDULING 0
#define BOOK_KEY_ICON_PALETTE 1
#define BOOK_KEY_AUTODIALLER 2
#define BOOK_KEY_PAPER_TYPES 3
#define BOOK_KEY_SECTIONS 4
#define BOOK_KEY_MAKER 5
#define BOOK_KEY_USERSETUP 6
#define BOOK_KEY_PATHS 7
#define BOOK_KEY_SETTINGS2 8
#define BOOK_KEY_FAVOURED_REPORTS 9
#define BOOK_KEY_TUNES 10
#define BOOK_KEY_MULTIMEDIA 11
#define BOOK_KEY_FREETIME 12

// g.odbcLibraries: the ODBC driver manager "ODBC.DLL" and the installer
// "ODBCCP.DLL", bound by BookBindODBC (include/alm32b/shell.h).
#define BOOK_ODBC_MANAGER 0
#define BOOK_ODBC_INSTALLER 1
// Their entries in the order they are bound: the first 21 in g.odbcEntries,
// the two bound last in g.odbcSetupEntries. Each slot holds the entry's
// pointer type of include/odbc/odbc.h or include/odbccp/odbccp.h.
#define BOOK_ODBC_ERROR 0 // SQLError
#define BOOK_ODBC_ALLOC_ENV 1
#define BOOK_ODBC_FREE_ENV 2
#define BOOK_ODBC_ALLOC_CONNECT 3
#define BOOK_ODBC_FREE_CONNECT 4
#define BOOK_ODBC_GET_INFO 5
#define BOOK_ODBC_CONNECT 6
#define BOOK_ODBC_DISCONNECT 7
#define BOOK_ODBC_DATA_SOURCES 8
#define BOOK_ODBC_ALLOC_STMT 9
#define BOOK_ODBC_FREE_STMT 10
#define BOOK_ODBC_COLUMNS 11
#define BOOK_ODBC_FETCH 12
#define BOOK_ODBC_GET_TYPE_INFO 13
#define BOOK_ODBC_BIND_COL 14
#define BOOK_ODBC_PREPARE 15
#define BOOK_ODBC_SET_PARAM 16
#define BOOK_ODBC_EXECUTE 17
#define BOOK_ODBC_CONFIG_DATA_SOURCE 18  // the installer's
#define BOOK_ODBC_WRITE_PROFILE 19       // SQLWritePrivateProfileString
#define BOOK_ODBC_GET_PROFILE 20         // SQLGetPrivateProfileString
#define BOOK_ODBC_SETUP_TABLES 0         // in g.odbcSetupEntries: SQLTables
#define BOOK_ODBC_SETUP_DRIVER_CONNECT 1 // SQLDriverConnect
// The private data source that import and export write into "ODBC.INI".
#define BOOK_ODBC_DATA_SOURCE "Almerind Import Export"

struct _tagPUMPWINDOW;

// The multimedia entry points, null when their libraries are missing.
typedef uint32_t(CALLBACK *BOOKMCIPLAYFILE)(HWND window, LPCSTR file, uint32_t flags);
typedef uint32_t(CALLBACK *BOOKMCISENDSTRING)(LPCSTR command, LPSTR answer, uint32_t size, HWND callback,
                                              uint32_t user);

// clipboardFormats: the book's own entry format, vCard and vCalendar.
#define BOOK_CF_PRIVATE 0
#define BOOK_CF_VCARD 8
#define BOOK_CF_VCALENDAR 9

// Where books are kept (the record store's storage mode, g.StorageKind).
#define BOOK_STORAGE_GROUPWARE 1 // groupware databases
#define BOOK_STORAGE_FILES 2     // platform files

// What a window's answer to the book's help query ("WM_ALM_HELP") fills:
// the language module, the help file's string number, and which help call
// shows it (0: the topic or contents call, else the window's context help).
struct BookHelpRequest {
    HINSTANCE module;
    uint32_t number;
    uint32_t flag;
};

typedef struct _tagBOOKGLOBALS {
    HINSTANCE hInstance;   // the book module's instance
    HINSTANCE hResources;  // the language resource module
    LPSTR pszIniFile;      // the settings INI file of the portability layer
    LPSTR pszAppName;      // captions, the private clipboard format
    LPSTR pszSettingsKey;  // the registry key of the settings
    LPSTR pszImportExport; // "Import_Export"
    LPSTR pszOdbcText;     // the ODBC text
    char szEmpty[1];       // the empty text passed as a default
    int32_t layoutMetrics[BOOK_LAYOUT_METRICS];
    int32_t layoutComputed[BOOK_LAYOUT_METRICS];
    HACCEL hMainAccel; // accelerator table 2
    int32_t fAnimatedPageTurn;
    LPSTR pszLinkDescription; // "Alternate Link Description"
    uint32_t clipboardFormats[BOOK_CLIPBOARD_FORMATS];
    LPSTR pszWindowClass; // "VoDoza"
    uint32_t helpMessage; // registered "WM_ALM_HELP"
    HMODULE odbcLibraries[BOOK_ODBC_LIBRARIES];
    uint32_t dialogHelpMessage; // registered "commdlg_help"
    int32_t refreshBase, refreshSpread;
    void *odbcEntries[BOOK_ODBC_ENTRIES];
    uint8_t paintMode;                     // "PaintMode": how the object tree is painted
    struct _tagPUMPWINDOW *windowRegistry; // head of the event engine's window registry
    // Start-up texts.
    LPSTR pszStartupText;
    LPSTR systemTableNames[BOOK_SYSTEM_TABLE_NAMES];
    int32_t conversionWords[2];
    int32_t conversionNameCounts[2];
    // Start-up resources.
    LPSTR startupStrings[BOOK_STARTUP_STRINGS];
    uint32_t addAttendeeMessage; // registered "WM_ALM_ADDATTENDEE"
    LPSTR pszAddressOptions;     // "Address Options"
    SIZE bitmapSizes[BOOK_BITMAP_SIZES];
    HACCEL hEditAccel; // accelerator table 3
    LPSTR registryKeys[BOOK_REGISTRY_KEYS];
    uint32_t moreClipboardFormats[BOOK_MORE_CLIPBOARD_FORMATS];
    void *odbcSetupEntries[BOOK_ODBC_SETUP_ENTRIES];
    HMODULE hExtraLibrary;
    int32_t fAdministratorMigration;
    int32_t StorageKind; // BOOK_STORAGE_*
    BOOKMCIPLAYFILE mciPlayFile;
    BOOKMCISENDSTRING mciSendString;
} BOOKGLOBALS;

extern "C" KST_EXPORT BOOKGLOBALS g;
