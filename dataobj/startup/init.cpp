// Start and end of the library: XInit finds and registers the drivers (plug-in
// modules "db*.dll" in the program directory, through the driver registry
// file, then the four built-ins), starts the expression library and reads the
// international settings; XExit undoes it.
#include <cstring>
#include <string>
#include <vector>

#include "dataobj/startup/builtins.h"
#include "dataobj/drivertable/drivers.h"
#include "dataobj/state/expr_link.h"
#include "dataobj/find/fnd_tempfiles.h"
#include "dataobj/services/heap_pool.h"
#include "dataobj/settings/intl.h"
#include "dataobj/drivertable/module_dir.h"
#include "dataobj/drivertable/registry.h"
#include "dataobj/settings/settings.h"
#include "dataobj/state/state.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/services.h"
#include "zvsqry01/dbplugin.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/module.h"
#include "zvsqry01/xapi.h"

namespace dataobj {
namespace {

constexpr uint32_t kModuleVersion0 = 0x00610000; // version 97.0: every module is recorded with it
constexpr char kOdbcModule[] = "DBQUILL.DLL";
constexpr char kResourceStem[] = "ZVQR1C";
constexpr char kFallbackResource[] = "zvqr1cen.dll";

HWND NoParentWindow() { return HWND(); }

std::string Upper(const char *text) {
    std::string s(text);
    CharUpperA(s.data());
    return s;
}

bool Findable(const char *name) {
    OFSTRUCT of;
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    HFILE h = OpenFile(name, &of, OF_EXIST);
    SetErrorMode(old);
    return h != HFILE_ERROR;
}

// The ODBC client: odbc.dll and odbccp.dll in the directory the settings
// module gives for directory kind 4.
bool OdbcClientPresent() {
    constexpr INT kOdbcDirectoryKind = 4;
    HRGST h = OpenStartSettings();
    char dir[MAX_PATH] = {};
    DWORD n = h ? RgstQueryDirectory(h, kOdbcDirectoryKind, dir, sizeof dir) : 0;
    if (h)
        RgstClose(h);
    if (n == 0)
        return false;
    std::string base(dir, n);
    if (base.back() != '\\' && base.back() != '/')
        base += '\\';
    if (base.size() + std::strlen("odbccp.dll") >= MAX_PATH)
        return false;
    return Findable((base + "odbc.dll").c_str()) && Findable((base + "odbccp.dll").c_str());
}

// Whether a module's client software is installed (names without case).
bool ClientLibrariesPresent(const std::string &upperName) {
    if (upperName == "DBWIST.DLL")
        return false;
    if (upperName == "DBMARN.DLL")
        return (Findable("ora7win.dll") && Findable("corewin.dll")) || Findable("ora6win.dll");
    if (upperName == "DBTOVY.DLL")
        return Findable("w3dblib.dll");
    if (upperName == "DBKELP.DLL")
        return Findable("pcdrdll.dll");
    if (upperName == kOdbcModule)
        return OdbcClientPresent();
    return true;
}

// Describes a module's drivers through its DBInfo (the module is loaded
// first): 0 when drivers were added.
int32_t AddDriverModule(const WIN32_FIND_DATAA &found, const std::string &upperName) {
    LibraryState &s = State();
    size_t first = s.drivers.size();
    GrowDriverTable(1);
    DriverInfo &d = s.drivers[first];
    std::strncpy(d.moduleName, upperName.c_str(), sizeof d.moduleName - 1);
    d.vectorIndex = kDriverNotLoaded;
    d.version[0] = kModuleVersion0;
    d.version[1] = 0;
    d.writeTime[0] = found.ftLastWriteTime.dwLowDateTime;
    d.writeTime[1] = found.ftLastWriteTime.dwHighDateTime;
    d.fileSize = found.nFileSizeLow;
    if (LoadDriver(static_cast<int32_t>(first)) != 0) {
        DropDriverEntries(first);
        return -1;
    }
    HMODULE module = HMODULE::FromValue(s.drivers[first].module);
    auto dbInfo = reinterpret_cast<DBInfoFn>(GetProcAddress(module, "DBInfo"));
    if (dbInfo == nullptr) {
        FreeLibrary(module);
        DropDriverEntries(first);
        return -1;
    }
    int32_t count = 1;
    for (int32_t i = 0; i < count; ++i) {
        size_t entry = first + static_cast<size_t>(i);
        if (entry >= s.drivers.size())
            GrowDriverTable(entry + 1 - s.drivers.size());
        int32_t r = dbInfo(&s.drivers[entry], s.resourceLibrary, &s.host, 1, &count, s.language);
        if (r != 0 || count < 1 || count > 0xFFFF) {
            DropDriverEntries(entry); // keep the drivers described so far
            break;
        }
        DriverInfo &e = s.drivers[entry];
        // The host reads these as texts: they end inside their fields.
        e.displayName[sizeof e.displayName - 1] = 0;
        e.filter[sizeof e.filter - 1] = 0;
        e.inlineExtension[sizeof e.inlineExtension - 1] = 0;
        e.loadKind = e.kind == kDriverKindOther352 ? kLoadPlugin352 : kLoadPlugin;
        if (i > 0) {
            const DriverInfo &head = s.drivers[first];
            std::memset(e.moduleName, 0, sizeof e.moduleName);
            e.module = static_cast<uint32_t>(first);
            e.vectorIndex = head.vectorIndex;
            e.version[0] = head.version[0];
            e.version[1] = head.version[1];
            std::memcpy(e.capabilities, head.capabilities, sizeof e.capabilities);
        }
        if (e.kind == kDriverKindHostStamped && s.host.hostValue)
            e.hostStamp = static_cast<uint32_t>(*s.host.hostValue);
        AdoptDriverTexts(entry);
    }
    if (s.drivers.size() == first) {
        FreeLibrary(module);
        return -1;
    }
    return 0;
}

// Copies a module's registry records into the driver table without loading
// anything; the number of records used.
size_t ReuseRegistryRecords(const std::vector<RegistryRecord> &records, size_t at) {
    LibraryState &s = State();
    size_t n = 1;
    while (at + n < records.size() && records[at + n].info.moduleName[0] == 0)
        ++n;
    size_t first = s.drivers.size();
    GrowDriverTable(n);
    for (size_t i = 0; i < n; ++i) {
        const RegistryRecord &rec = records[at + i];
        DriverInfo &d = s.drivers[first + i];
        d = rec.info;
        DriverTexts &t = s.driverTexts[first + i];
        t.extensionsInline = std::memchr(d.inlineExtension, 0, 4) && rec.extensions == d.inlineExtension;
        auto copy = [](const std::string &text) {
            std::unique_ptr<char[]> p;
            if (!text.empty()) {
                p = std::make_unique<char[]>(text.size() + 1);
                std::memcpy(p.get(), text.c_str(), text.size() + 1);
            }
            return p;
        };
        if (!t.extensionsInline)
            t.extensions = copy(rec.extensions);
        t.second = copy(rec.second);
        t.third = copy(rec.third);
        d.connection = nullptr;
        if (i == 0) {
            d.module = 0;
            d.vectorIndex = kDriverNotLoaded;
        } else {
            d.module = static_cast<uint32_t>(first);
            d.vectorIndex = kDriverNotLoaded;
        }
    }
    RepointTexts();
    return n;
}

bool SameModuleRecord(const RegistryRecord &rec, const std::string &upperName, const WIN32_FIND_DATAA &found) {
    return rec.info.moduleName[0] != 0 && upperName == rec.info.moduleName &&
           rec.info.writeTime[0] == found.ftLastWriteTime.dwLowDateTime &&
           rec.info.writeTime[1] == found.ftLastWriteTime.dwHighDateTime && rec.info.fileSize == found.nFileSizeLow;
}

// One module found in the program directory: reuse its registry records or
// describe it again. Sets *rewrite when the registry file must be rewritten.
void ProcessModule(const WIN32_FIND_DATAA &found, const RegistryContents &registry, bool forceDescribe, size_t *reused,
                   bool *rewrite) {
    LibraryState &s = State();
    std::string upperName = Upper(found.cFileName);
    // A driver module's name has the 8.3 form: a longer one would not fit the
    // description's 13 bytes (and, cut short, could name another module).
    if (upperName.size() >= sizeof(DriverInfo{}.moduleName))
        return;
    if (!ClientLibrariesPresent(upperName) || upperName.find(s.languagePattern) != std::string::npos)
        return;
    if (!forceDescribe) {
        for (size_t i = 0; i < registry.records.size(); ++i) {
            const RegistryRecord &rec = registry.records[i];
            if (!SameModuleRecord(rec, upperName, found))
                continue;
            if (rec.info.kind == kDriverKindHostStamped && s.host.hostValue &&
                rec.info.hostStamp != static_cast<uint32_t>(*s.host.hostValue))
                break; // described again below
            *reused += ReuseRegistryRecords(registry.records, i);
            return;
        }
    }
    if (AddDriverModule(found, upperName) == 0)
        *rewrite = true;
}

// The registry records for the current plug-in entries of the table.
std::vector<RegistryRecord> CurrentRecords() {
    LibraryState &s = State();
    std::vector<RegistryRecord> records(s.drivers.size());
    for (size_t i = 0; i < s.drivers.size(); ++i) {
        RegistryRecord &r = records[i];
        r.info = s.drivers[i];
        if (r.info.moduleName[0] != 0)
            r.info.module = 0; // a module handle means nothing in another process
        if (s.drivers[i].extensionList)
            r.extensions = s.drivers[i].extensionList;
        if (s.drivers[i].secondText)
            r.second = s.drivers[i].secondText;
        if (s.drivers[i].thirdText)
            r.third = s.drivers[i].thirdText;
    }
    return records;
}

// The "Path" setting of the product: the directory of the language modules
// (with a trailing separator), or empty.
std::string LanguageModuleDirectory() {
    HRGST h = OpenStartSettings();
    if (!h)
        return std::string();
    char dir[MAX_PATH] = {};
    DWORD n = RgstReadString(h, RGST_SCOPE_MACHINE, nullptr, "Path", "", dir, sizeof dir);
    RgstClose(h);
    std::string d(dir, n);
    if (!d.empty() && d.back() != '\\' && d.back() != '/')
        d += '\\';
    return d;
}

// The language resource module, tried in order: the language's module, the
// same in the "Path" directory, the English module, the same in that
// directory. A module in the "Path" directory (a setting, so outside input)
// is loaded by its resource file's name, which the module loader only ever
// reads as resources, never runs as code.
HMODULE LoadResourceLibrary() {
    LibraryState &s = State();
    std::string name = std::string(kResourceStem) + s.language + ".DLL";
    std::string dir = LanguageModuleDirectory();
    auto inDir = [&](const std::string &module) {
        return dir.empty() ? std::string() : dir + KstModuleFileStem(module) + ".res";
    };
    const std::string candidates[] = {name, inDir(name), kFallbackResource, inDir(kFallbackResource)};
    for (const std::string &c : candidates) {
        if (c.empty())
            continue;
        if (HMODULE h = LoadLibraryA(c.c_str()))
            return h;
    }
    return HMODULE();
}

void ClearOutputs(DriverInfo **table, int32_t *count, uint8_t **intl, ExprLocale **locale) {
    if (table)
        *table = nullptr;
    if (count)
        *count = 0;
    if (intl)
        *intl = nullptr;
    if (locale)
        *locale = nullptr;
}

void FreeDriverTable() {
    LibraryState &s = State();
    s.drivers.clear();
    s.driverTexts.clear();
    s.vectors.clear();
}

// Ends every loaded plug-in module (ExitDB once per module, then the module
// is freed) and frees the driver table.
void UnloadDrivers() {
    LibraryState &s = State();
    for (DriverInfo &d : s.drivers) {
        if (d.moduleName[0] == 0 || d.module == 0 || d.loadKind == kLoadBuiltin)
            continue;
        if (const DriverVector *v = VectorAt(d.vectorIndex))
            if (v->ExitDB)
                v->ExitDB(s.resourceLibrary);
        if (d.loadKind == kLoadPlugin || d.loadKind == kLoadPlugin352)
            FreeLibrary(HMODULE::FromValue(d.module));
    }
    FreeDriverTable();
}

} // namespace
} // namespace dataobj

using namespace dataobj;

KST_API void SetLaunchState(int32_t state) { State().launchState = state; }

KST_API int32_t XInit(DriverInfo **driverTable, int32_t *driverCount, RecordTestHook recordTest,
                      TableLinkHook tableLink, const HostServices *host, uint8_t **driverIntl, ExprLocale **exprLocale,
                      const char *language, char *userName, char *password) {
    LibraryState &s = State();
    if (language && language[0] && std::strlen(language) <= 2) {
        std::strncpy(s.language, language, 2);
        s.language[2] = 0;
    } else {
        std::strcpy(s.language, "EN");
    }
    s.languagePattern = Upper(s.language) + ".DLL";
    if (s.started) {
        if (driverTable)
            *driverTable = s.drivers.data();
        if (driverCount)
            *driverCount = static_cast<int32_t>(s.drivers.size());
        return 0;
    }
    ClearOutputs(driverTable, driverCount, driverIntl, exprLocale);

    if (!s.resourceLibrary) {
        s.resourceLibrary = LoadResourceLibrary();
        if (!s.resourceLibrary)
            return kDbNoResource;
    }
    if (s.pool == nullptr) {
        HeapRegister();
        s.pool = PoolCreate(kPoolFlagsDefault);
        if (s.pool == nullptr) {
            HeapUnregister();
            return kDbNoMemory;
        }
    }
    s.ownModule = GetModuleHandleA("ZVSQRY01.DLL");
    s.host = host ? *host : HostServices{};
    if (s.host.parentWindow == nullptr)
        s.host.parentWindow = NoParentWindow;
    s.userName = userName;
    s.password = password;
    SetHandleCount(255);
    s.programDir = ProgramDirectory();

    int32_t result = 0;
    {
        ProgramDirScope inProgramDir;
        RegistryContents registry = ReadDriverRegistry(s.language);
        size_t reused = 0;
        bool rewrite = false;
        bool odbcSeen = false;
        WIN32_FIND_DATAA odbc{};
        WIN32_FIND_DATAA found;
        std::string pattern = s.programDir + "db*.dll";
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (Upper(found.cFileName) == kOdbcModule) {
                    odbcSeen = true;
                    odbc = found;
                    continue;
                }
                ProcessModule(found, registry, false, &reused, &rewrite);
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        if (odbcSeen) {
            // The configuration snapshots record nothing in this system, so the
            // second ones always compare equal.
            bool describe = !registry.read && s.launchState == 0;
            ProcessModule(odbc, registry, describe, &reused, &rewrite);
        }
        if (rewrite || reused != registry.records.size())
            WriteDriverRegistry(CurrentRecords(), s.language, registry.snapshots);
        RegisterBuiltinDrivers();
    }

    result = StartExpressionLibrary(s.resourceLibrary, s.language, &s.locale, &s.hooks);
    if (result != 0) {
        UnloadDrivers();
        s.locale = nullptr;
        s.hooks = nullptr;
        return result;
    }
    s.exprStarted = true;
    if (s.hooks) {
        s.hooks->recordTest = recordTest;
        s.hooks->tableLink = tableLink;
    }
    if (ReadIntlSettings(s.resourceLibrary) < 0) {
        EndExpressionLibrary();
        s.exprStarted = false;
        s.locale = nullptr;
        s.hooks = nullptr;
        UnloadDrivers();
        return -1;
    }
    s.started = true;
    if (driverIntl)
        *driverIntl = s.intlBlock;
    if (exprLocale)
        *exprLocale = s.locale;
    if (driverTable)
        *driverTable = s.drivers.data();
    if (driverCount)
        *driverCount = static_cast<int32_t>(s.drivers.size());
    return 0;
}

KST_API int32_t XExit(void) {
    LibraryState &s = State();
    if (s.pool != nullptr) {
        PoolDestroy(s.pool);
        s.pool = nullptr;
        HeapUnregister();
    }
    if (s.exprStarted) {
        EndExpressionLibrary();
        s.exprStarted = false;
        s.locale = nullptr;
        s.hooks = nullptr;
    }
    FreeIntlSettings();
    s.started = false;
    if (s.drivers.empty())
        return 0;
    FreeConnections(); // logs out while the drivers are still loaded
    CloseFindTempFiles();
    UnloadDrivers();
    FMExit();
    CloseSettings();
    return 0;
}
