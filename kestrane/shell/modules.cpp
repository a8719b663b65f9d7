#include "kestrane/shell/modules.h"

#include <string>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "platform/kernel/file.h"

namespace {

constexpr int kSpellEngineModule = 3;

struct HelperModule {
    const char *name; // module name, "" for none
    int32_t textId;   // text naming the library in the failure message, 0: the module name
};

// Indices the program names; the others have no library.
const HelperModule kHelpers[kHelperModuleCount] = {
    {"zvicno72.dll", 0},              // 0 icon-bar manager
    {"zvsbo61.dll", 0},               // 1 status bar
    {"", 0},                          // 2
    {"zvsplo04.dll", IDS_LIB_SPELL},  // 3 spell engine
    {"ZVUIR21.DLL", IDS_LIB_PALETTE}, // 4 properties palette
    {"ZVTMR11.DLL", IDS_LIB_MAIL},    // 5 team-mail runtime
    {"dialer.dll", IDS_LIB_DIALER},   // 6 phone dialer
    {"", 0},                          // 7
    {"ZVBUBR12.DLL", IDS_LIB_BUBBLE}, // 8 bubble help
    {"", 0},                          // 9 assistant library
    {"", 0},
    {"", 0},            // 10, 11
    {"zvsso31.dll", 0}, // 12 script service manager
    {"zvsrt31.dll", 0}, // 13 script runtime
    {"", 0},
    {"", 0},             // 14, 15
    {"dbmotr01.zsx", 0}, // 16 script database classes
    {"KSTRCOND.DLL", 0}, // 17 condition builder
    {"", 0},             // 18
    {"ZVHLPO11.DLL", 0}, // 19 help
    {"", 0},
    {"", 0},
    {"ZVNETO01.DLL", 0}, // 22 network-file library
    {"", 0},
};

HMODULE TryLoad(const std::string &path) {
    if (path.empty())
        return nullptr;
    return LoadLibraryA(path.c_str());
}

void ReportFailure(int index) {
    std::string name;
    if (index >= 0 && index < kHelperModuleCount) {
        if (kHelpers[index].textId)
            name = LoadTextString(kHelpers[index].textId);
        if (name.empty())
            name = kHelpers[index].name;
    }
    if (name.empty())
        name = "#" + std::to_string(index);
    ShowMessageById(IDS_LIB_LOAD_FAILED, MB_OK | MB_ICONSTOP, name.c_str());
}

} // namespace

const char *HelperDllName(int index) { return index >= 0 && index < kHelperModuleCount ? kHelpers[index].name : ""; }

HMODULE LoadHelperDll(int index) {
    const char *name = HelperDllName(index);
    HMODULE module = nullptr;
    if (*name) {
        UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
        // The spell engine is taken from the program folder only.
        const bool programFolderOnly = index == kSpellEngineModule;
        char dir[261];
        if (!programFolderOnly && GetRgstioPath(index, dir, sizeof dir) > 0) {
            std::string d = dir;
            if (d.back() != '\\' && d.back() != '/')
                d += '\\';
            module = TryLoad(d + name);
        }
        if (!module) {
            char program[261];
            GetProgramDirectory(program, sizeof program);
            if (*program)
                module = TryLoad(std::string(program) + name);
        }
        if (!module && !programFolderOnly)
            module = TryLoad(name);
        SetErrorMode(oldMode);
    }
    if (!module)
        ReportFailure(index);
    return module;
}

FARPROC GetHelperProc(HMODULE module, WORD ordinal) {
    if (!module || ordinal == 0)
        return nullptr;
    return GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
}

FARPROC GetHelperProc(HMODULE module, const char *name) {
    if (!module || !name || !*name)
        return nullptr;
    return GetProcAddress(module, name);
}

int BindOrdinals(HMODULE module, const WORD *ordinals, FARPROC *entries, int count) {
    if (!ordinals || !entries || count <= 0)
        return 0;
    int found = 0;
    for (int i = 0; i < count; ++i) {
        entries[i] = GetHelperProc(module, ordinals[i]);
        if (entries[i])
            ++found;
    }
    return found;
}
