// Program entry: WinMain's staged set-up of the module record `g` and its
// unwinding, the book manager (registry key names, clipboard formats,
// registered messages, accelerators, refresh constants, multimedia
// libraries) and the "/L" language test.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/shell/cmdline.h"
#include "book/shell/shell_private.h"
#include "platform/base/check.h"
#include "platform/pm/errormode.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"
#include "platform/base/lstr.h"
#include "platform/res/resource.h"
#include "platform/user/accel.h"
#include "platform/user/clipboard.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr ULONG kErrorMode = 0x8001;

constexpr uint32_t kKeyBuffer = 255;

// Resource strings.
constexpr UINT kStrAppName = 1, kStrIniFile = 9, kStrOdbc = 1302, kStrStartupText = 29900;
constexpr UINT kStrConversionCount1 = 30999, kStrConversionCount2 = 31999;
constexpr UINT kAccelMain = 2, kAccelEdit = 3;
constexpr UINT kSizeBitmaps[BOOK_BITMAP_SIZES] = {1002, 1001, 1000};
constexpr int kBitmapExtraWidth = 4, kBitmapExtraHeight = 2;
constexpr int32_t kRefreshBase = 120, kRefreshSpreadDefault = 1200;

constexpr char kRoot[] = "Software\\Zorva\\Almerind\\97.1\\";
constexpr char kLanguagesKey[] = "Software\\Zorva\\Almerind\\97.1\\Languages";

// Where each start-up string of `g` lives (BOOK_STARTUP_STRINGS slots).
int StartupSlot(UINT id) {
    int slot = id <= 76 ? static_cast<int>(id - 70) : static_cast<int>(id - 1677 + 7);
    KST_ASSERT(slot >= 0 && slot < BOOK_STARTUP_STRINGS);
    return slot;
}

struct MainState {
    char paths[kKeyBuffer], paperTypes[kKeyBuffer], favouredReports[kKeyBuffer], tunes[kKeyBuffer];
    HMODULE mciapi{}, mmpm{};
    int32_t administrator = 0;
    char commandLine[1024] = "";
};

MainState &M() {
    static MainState s;
    return s;
}

// Loads a start-up string into its slot of `g`.
bool LoadStartup(UINT id) {
    LPSTR text = BookLoadString(g.hResources, id);
    if (!text)
        return false;
    g.startupStrings[StartupSlot(id)] = text;
    return true;
}

void FreeStartup(UINT id) {
    LPSTR &slot = g.startupStrings[StartupSlot(id)];
    BookFreeString(slot);
    slot = nullptr;
}

// Strings 1 and 9 stay for the life of the process; a second start in one
// process frees the first copies.
bool LoadKept(LPSTR *slot, UINT id) {
    BookFreeString(*slot);
    *slot = BookLoadString(g.hResources, id);
    return *slot != nullptr;
}

bool LoadCount(UINT id, int32_t *count) {
    LPSTR text = BookLoadString(g.hResources, id);
    if (!text)
        return false;
    int32_t n = 0;
    PlTextToLong(text, &n);
    *count = n;
    BookFreeString(text);
    return true;
}

// The sizes of bitmaps 1002, 1001 and 1000, plus their margins.
bool LoadBitmapSizes() {
    for (int i = 0; i < BOOK_BITMAP_SIZES; ++i) {
        HBITMAP bitmap = PlLoadBitmap(g.hResources, kSizeBitmaps[i]);
        if (!bitmap)
            return false;
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        g.bitmapSizes[i].cx = info.bmWidth + kBitmapExtraWidth;
        g.bitmapSizes[i].cy = info.bmHeight + kBitmapExtraHeight;
        DeleteObject(bitmap);
    }
    return true;
}

char g_keyScheduling[] = "Software\\Zorva\\Almerind\\97.1\\Scheduling";
char g_keyAutoDialler[] = "Software\\Zorva\\Almerind\\97.1\\AutoDialler";
char g_keySections[] = "Software\\Zorva\\Almerind\\97.1\\Sections";
char g_keyIconPalette[] = "Software\\Zorva\\Icon Palette";
char g_keyMaker[] = "Software\\Zorva";
char g_keyUserSetup[] = "Software\\Zorva\\Almerind\\97.1\\UserSetup";
char g_keySettings[] = "Software\\Zorva\\Almerind\\97.1\\Settings";
char g_keySettings2[] = "Software\\Zorva\\Almerind\\97.1\\Settings";
char g_keyMultiMedia[] = "Software\\Zorva\\MultiMedia";
char g_keyFreeTime[] = "Software\\Zorva\\Almerind\\97.1\\FreeTime";
char g_importExport[] = "Import_Export";
char g_linkDescription[] = "Alternate Link Description";
char g_addressOptions[] = "Address Options";
char g_windowClass[] = "VoDoza";
char g_tableNames[BOOK_SYSTEM_TABLE_NAMES][16] = {"__SECTIONS", "__CATEGORIES", "Links",
                                                  "PhoneLog",   "Options",      "__REPEAT"};

void MakeKey(char *out, const char *language, const char *leaf) {
    std::snprintf(out, kKeyBuffer, "%s%s%s%s", kRoot, language, *language ? "\\" : "", leaf);
}

// Strings 1 and 9 live to the end of the process or until the module is
// unloaded, whichever comes first.
struct KeptStrings {
    ~KeptStrings() {
        BookFreeString(g.pszAppName);
        BookFreeString(g.pszIniFile);
        g.pszAppName = g.pszIniFile = nullptr;
    }
} g_keptStrings;

} // namespace

LPCSTR ShellCommandLine() { return M().commandLine; }
void ShellSetCommandLine(LPCSTR line) {
    std::snprintf(M().commandLine, sizeof M().commandLine, "%s", line ? line : "");
}

int32_t SetAdministratorFlag(int32_t flag) {
    M().administrator = flag;
    g.fAdministratorMigration = flag;
    return 0;
}

int32_t IsAdministratorMigration(void) { return M().administrator; }

BOOL OSTest2CharacterLanguageString(LPSTR) {
    char installed[4] = "";
    PlReadSettingRoot(HKEY_LOCAL_MACHINE, kLanguagesKey, "Default", "", installed, sizeof installed, "ZORVA.INI",
                      PL_STORE_USER);
    CharUpperA(installed);
    // The command line as the launcher gave it to WinMain; without "/L" the
    // language is the installed one.
    char given[3] = "";
    if (!BookCommandLineLanguage(ShellCommandLine(), given))
        std::memcpy(given, installed, sizeof given - 1);
    CharUpperA(given);
    return lstrcmpiA(given, installed) != 0;
}

BOOL BookBindODBC(BOOL report) {
    static const struct {
        int library;
        const char *name;
    } kEntries[] = {
        {BOOK_ODBC_MANAGER, "SQLError"},
        {BOOK_ODBC_MANAGER, "SQLAllocEnv"},
        {BOOK_ODBC_MANAGER, "SQLFreeEnv"},
        {BOOK_ODBC_MANAGER, "SQLAllocConnect"},
        {BOOK_ODBC_MANAGER, "SQLFreeConnect"},
        {BOOK_ODBC_MANAGER, "SQLGetInfo"},
        {BOOK_ODBC_MANAGER, "SQLConnect"},
        {BOOK_ODBC_MANAGER, "SQLDisconnect"},
        {BOOK_ODBC_MANAGER, "SQLDataSources"},
        {BOOK_ODBC_MANAGER, "SQLAllocStmt"},
        {BOOK_ODBC_MANAGER, "SQLFreeStmt"},
        {BOOK_ODBC_MANAGER, "SQLColumns"},
        {BOOK_ODBC_MANAGER, "SQLFetch"},
        {BOOK_ODBC_MANAGER, "SQLGetTypeInfo"},
        {BOOK_ODBC_MANAGER, "SQLBindCol"},
        {BOOK_ODBC_MANAGER, "SQLPrepare"},
        {BOOK_ODBC_MANAGER, "SQLSetParam"},
        {BOOK_ODBC_MANAGER, "SQLExecute"},
        {BOOK_ODBC_INSTALLER, "SQLConfigDataSource"},
        {BOOK_ODBC_INSTALLER, "SQLWritePrivateProfileString"},
        {BOOK_ODBC_INSTALLER, "SQLGetPrivateProfileString"},
        {BOOK_ODBC_MANAGER, "SQLTables"},
        {BOOK_ODBC_MANAGER, "SQLDriverConnect"},
    };
    constexpr size_t kFirstTable = BOOK_ODBC_GET_PROFILE + 1;
    HMODULE *libraries = g.odbcLibraries;
    if (libraries[BOOK_ODBC_MANAGER] && libraries[BOOK_ODBC_INSTALLER])
        return TRUE;
    const UINT mode = SetErrorMode(kErrorMode);
    static const char *const kNames[BOOK_ODBC_LIBRARIES] = {"ODBC.DLL", "ODBCCP.DLL"};
    BOOL bound = TRUE;
    for (int i = 0; bound && i < BOOK_ODBC_LIBRARIES; ++i) {
        libraries[i] = LoadLibraryA(kNames[i]);
        if (!libraries[i]) {
            if (report)
                PlReportError(PL_ERROR_PROGRAM, kNames[i]);
            bound = FALSE;
        }
    }
    for (size_t i = 0; bound && i < sizeof kEntries / sizeof kEntries[0]; ++i) {
        void *entry = reinterpret_cast<void *>(GetProcAddress(libraries[kEntries[i].library], kEntries[i].name));
        (i < kFirstTable ? g.odbcEntries[i] : g.odbcSetupEntries[i - kFirstTable]) = entry;
        bound = entry != nullptr;
    }
    if (!bound)
        for (HMODULE &library : g.odbcLibraries)
            if (library) {
                FreeLibrary(library);
                library = HMODULE();
            }
    SetErrorMode(mode);
    return bound;
}

BOOL BookMgrInit(void) {
    MainState &m = M();
    g.registryKeys[BOOK_KEY_SCHEDULING] = g_keyScheduling;
    g.registryKeys[BOOK_KEY_ICON_PALETTE] = g_keyIconPalette;
    g.registryKeys[BOOK_KEY_AUTODIALLER] = g_keyAutoDialler;
    g.registryKeys[BOOK_KEY_SECTIONS] = g_keySections;
    g.registryKeys[BOOK_KEY_MAKER] = g_keyMaker;
    g.registryKeys[BOOK_KEY_USERSETUP] = g_keyUserSetup;
    g.pszSettingsKey = g_keySettings;
    char language[4] = "";
    if (OSTest2CharacterLanguageString(nullptr)) {
        if (!PlGetLanguageCode(language, sizeof language))
            return FALSE;
        CharUpperA(language);
    }
    MakeKey(m.paths, language, "Paths");
    MakeKey(m.paperTypes, language, "PaperTypes");
    MakeKey(m.favouredReports, language, "Favoured Reports");
    MakeKey(m.tunes, language, "Tunes");
    g.registryKeys[BOOK_KEY_PATHS] = m.paths;
    g.registryKeys[BOOK_KEY_PAPER_TYPES] = m.paperTypes;
    g.registryKeys[BOOK_KEY_FAVOURED_REPORTS] = m.favouredReports;
    g.registryKeys[BOOK_KEY_TUNES] = m.tunes;
    g.registryKeys[BOOK_KEY_SETTINGS2] = g_keySettings2;
    g.registryKeys[BOOK_KEY_MULTIMEDIA] = g_keyMultiMedia;
    g.registryKeys[BOOK_KEY_FREETIME] = g_keyFreeTime;
    g.pszImportExport = g_importExport;
    g.fAnimatedPageTurn = 1;
    g.pszLinkDescription = g_linkDescription;
    g.pszWindowClass = g_windowClass;
    if (ShellStageFails("BookMgrInit") || !LoadKept(&g.pszOdbcText, kStrOdbc))
        return FALSE;

    static const char *const kFormats[BOOK_CLIPBOARD_FORMATS - 1] = {"Csv",
                                                                     "Rich Text Format",
                                                                     "Wk1",
                                                                     "Link",
                                                                     "Native",
                                                                     "OwnerLink",
                                                                     "ObjectLink",
                                                                     "+//ISBN 1-887687-00-9::versit::PDI//vCard",
                                                                     "+//ISBN 1-887687-00-9::versit::PDI//vCalendar"};
    g.clipboardFormats[0] = RegisterClipboardFormatA(g.pszAppName);
    for (int i = 0; i < BOOK_CLIPBOARD_FORMATS - 1; ++i)
        g.clipboardFormats[i + 1] = RegisterClipboardFormatA(kFormats[i]);
    static const char *const kMore[BOOK_MORE_CLIPBOARD_FORMATS] = {
        "Rich Text Format Without Objects", "RichEdit Text and Objects", "Embedded Object", "Link Source"};
    for (int i = 0; i < BOOK_MORE_CLIPBOARD_FORMATS; ++i)
        g.moreClipboardFormats[i] = RegisterClipboardFormatA(kMore[i]);
    g.helpMessage = RegisterWindowMessageA("WM_ALM_HELP");
    g.dialogHelpMessage = RegisterWindowMessageA("commdlg_help");

    g.hMainAccel = LoadAcceleratorsA(g.hResources, MAKEINTRESOURCEA(kAccelMain));
    g.hEditAccel = LoadAcceleratorsA(g.hResources, MAKEINTRESOURCEA(kAccelEdit));
    if (!g.hMainAccel || !g.hEditAccel)
        return PlReportError(PL_ERROR_PLATFORM, "accelerators");

    g.refreshBase = kRefreshBase;
    g.refreshSpread = BookGetProfileInt(g.pszSettingsKey, "FileRefresh", kRefreshSpreadDefault, PL_STORE_INI);

    // The multimedia libraries only bring the tunes: missing ones are no error.
    m.mciapi = LoadLibraryA("MCIAPI.DLL");
    m.mmpm = LoadLibraryA("MMPM.DLL");
    if (m.mciapi && m.mmpm) {
        g.mciPlayFile = reinterpret_cast<BOOKMCIPLAYFILE>(GetProcAddress(m.mciapi, "mciPlayFile"));
        g.mciSendString = reinterpret_cast<BOOKMCISENDSTRING>(GetProcAddress(m.mmpm, "mciSendString"));
    }
    // Import and export are there when the ODBC modules are.
    BookBindODBC(FALSE);
    return TRUE;
}

int32_t BookMgrUninit(void) {
    MainState &m = M();
    for (HMODULE &library : g.odbcLibraries)
        if (library) {
            FreeLibrary(library);
            library = HMODULE();
        }
    if (m.mmpm)
        FreeLibrary(m.mmpm);
    if (m.mciapi)
        FreeLibrary(m.mciapi);
    m.mmpm = m.mciapi = HMODULE();
    g.mciPlayFile = nullptr;
    g.mciSendString = nullptr;
    if (g.hExtraLibrary) {
        FreeLibrary(g.hExtraLibrary);
        g.hExtraLibrary = HMODULE();
    }
    BookFreeString(g.pszOdbcText);
    g.pszOdbcText = nullptr;
    return 0;
}

int32_t WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int32_t show) {
    ShellSetCommandLine(commandLine);
    int counter = 0;
    int32_t success = 0;
    // Each step either raises the counter or jumps to the unwinding.
    auto run = [&]() -> void {
        if (ShellStageFails("WinMain.process") || !PlStartProcess(instance, nullptr))
            return;
        counter = 1;
        g.hInstance = instance;
        g.hResources = PlGetLanguageModule();
        if (!g.hResources)
            return;
        if (!LoadKept(&g.pszAppName, kStrAppName) || !LoadKept(&g.pszIniFile, kStrIniFile))
            return;
        g.pszLinkDescription = g_linkDescription;
        g.paintMode =
            static_cast<uint8_t>(GetPrivateProfileIntA("Settings", "PaintMode", BOOK_DEFAULT_PAINT_MODE, g.pszIniFile));
        g.StorageKind = RsGetStorageMode();
        if (!BookMgrInit())
            return;
        counter = 2;
        // Hard errors and exceptions come back as codes, never as pop-ups.
        DosError(kErrorMode);
        if (!LoadStartup(71))
            return;
        counter = 3;
        g.pszAddressOptions = g_addressOptions;
        for (UINT id : {1679u, 1678u, 1677u, 72u, 75u}) {
            if (!LoadStartup(id))
                return;
            ++counter;
        }
        if (ShellStageFails("WinMain.bitmaps") || !LoadBitmapSizes())
            return;
        for (UINT id : {76u, 73u, 74u, 70u}) {
            if (!LoadStartup(id))
                return;
            ++counter;
        }
        g.addAttendeeMessage = RegisterWindowMessageA("WM_ALM_ADDATTENDEE");
        BookFreeString(g.pszStartupText);
        g.pszStartupText = BookLoadString(g.hResources, kStrStartupText);
        if (!g.pszStartupText)
            return;
        counter = 13;
        if (ShellStageFails("WinMain.counts") || !LoadCount(kStrConversionCount1, &g.conversionNameCounts[0]) ||
            !LoadCount(kStrConversionCount2, &g.conversionNameCounts[1]))
            return;
        for (int i = 0; i < BOOK_SYSTEM_TABLE_NAMES; ++i)
            g.systemTableNames[i] = g_tableNames[i];
        g.conversionWords[0] = 1;
        SetAdministratorFlag(0);
        if (!BookInstanceStart(instance, previous, commandLine, show))
            return;
        counter = 14;
        success = 1;
    };
    run();

    // Unwinding: each counter value undoes its stage and falls through.
    static const UINT kCounterStrings[] = {0, 0, 0, 71, 1679, 1678, 1677, 72, 75, 76, 73, 74, 70};
    for (int c = counter; c >= 1; --c) {
        if (c == 14)
            BookInstanceStop(instance);
        else if (c == 13) {
            BookFreeString(g.pszStartupText);
            g.pszStartupText = nullptr;
        } else if (c >= 3)
            FreeStartup(kCounterStrings[c]);
        else if (c == 2)
            BookMgrUninit();
    }
    if (!success) {
        PlReportFailedOperation(g.hResources, kStrFailedStart);
        PlShowPendingError(HWND());
    }
    if (counter >= 1)
        PlEndProcess();
    g.hResources = HINSTANCE();
    return success;
}
