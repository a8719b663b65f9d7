// Library loading (loadDLL), registry strings, module directories, the chart
// user-interface library and the language library.
#include <cstring>

#include "chart/core/engine.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/user/dialog.h"

namespace {

constexpr const char *kComponentsKey = "SOFTWARE\\Zorva\\Components";
constexpr const char *kInstallValues[] = {"LocalPath", "NetworkPath", "CDPath"};
constexpr const char *kUiLibraryName = "ZVUIR21.DLL";
constexpr uint16_t kUiRequestOrdinal = 50;
constexpr UINT kExclamationIcon = 0x30;
constexpr const char *kLanguagePrefix = "ZCHR22";
constexpr int kMaxLanguages = 64; // a host that never stops answering is cut off here

typedef intptr_t (*ChtUiRequestFn)(uint32_t code, intptr_t argument);

// Appends text to a bounded path; false when it does not fit.
bool Append(char *path, size_t size, const char *text) {
    const size_t used = strnlen(path, size);
    const size_t add = std::strlen(text);
    if (used + add + 1 > size)
        return false;
    std::memcpy(path + used, text, add + 1);
    return true;
}

} // namespace

HMODULE chLoadDLL(HMODULE module, const char *name) {
    if (!name || !*name)
        return HMODULE();
    char given[CHT_NAME_LIMIT + 1];
    std::strncpy(given, name, CHT_NAME_LIMIT);
    given[CHT_NAME_LIMIT] = 0;

    // 1. The bare module name, for the system loader's own search.
    char bare[CHT_NAME_LIMIT + 1];
    std::memcpy(bare, given, sizeof bare);
    if (char *dot = std::strchr(bare, '.'))
        *dot = 0;
    if (HMODULE h = LoadLibraryA(bare))
        return h;

    // 2. The module's directory, with ".dll" when the name has no extension.
    char path[CHT_PATH_BYTES];
    chModuleDirectory(module, path, sizeof path);
    if (path[0] && Append(path, sizeof path, given) && (std::strchr(given, '.') || Append(path, sizeof path, ".dll")))
        if (HMODULE h = LoadLibraryA(path))
            return h;

    // 3. The installation directories of the registry, the name as given.
    for (const char *value : kInstallValues) {
        char dir[CHT_PATH_BYTES];
        if (!chReadRegistryString(HKEY_LOCAL_MACHINE, kComponentsKey, value, dir, CHT_REGISTRY_VALUE_BYTES))
            continue;
        if (Append(dir, sizeof dir, "\\") && Append(dir, sizeof dir, given))
            if (HMODULE h = LoadLibraryA(dir))
                return h;
    }
    return HMODULE();
}

int32_t chReadRegistryString(HKEY root, const char *key, const char *value, char *buffer, uint32_t size) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    HKEY opened{};
    if (RegOpenKeyExA(root, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS)
        return 0;
    DWORD length = size - 1;
    DWORD type = 0;
    const LONG rc = RegQueryValueExA(opened, value, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &length);
    RegCloseKey(opened);
    if (rc != ERROR_SUCCESS || type != REG_SZ) {
        buffer[0] = 0;
        return 0;
    }
    buffer[length < size ? length : size - 1] = 0;
    return 1;
}

void chModuleDirectory(HMODULE module, char *buffer, uint32_t size) {
    if (!buffer || size == 0)
        return;
    buffer[0] = 0;
    const DWORD n = GetModuleFileNameA(module, buffer, size);
    if (n == 0 || n >= size) {
        buffer[0] = 0;
        return;
    }
    char *slash = std::strrchr(buffer, '\\');
    if (slash)
        slash[1] = 0;
    else
        buffer[0] = 0;
}

intptr_t chUiRequest(int32_t code, intptr_t argument) {
    ChtModuleState &m = chModule();
    if (!m.ui_library) {
        m.ui_library = chLoadDLL(m.own_module, kUiLibraryName);
        if (!m.ui_library) {
            chMessageBoxStrings(CHT_STR_NO_UI_LIBRARY, CHT_STR_CAPTION, kExclamationIcon);
            return -1;
        }
        m.ui_request = reinterpret_cast<void *>(GetProcAddress(m.ui_library, MAKEINTRESOURCEA(kUiRequestOrdinal)));
        if (!m.ui_request) {
            chFreeUiLibrary();
            return -1;
        }
    }
    return reinterpret_cast<ChtUiRequestFn>(m.ui_request)(uint32_t(code), argument);
}

void chFreeUiLibrary(void) {
    ChtModuleState &m = chModule();
    if (m.ui_library)
        FreeLibrary(m.ui_library);
    m.ui_library = HMODULE();
    m.ui_request = nullptr;
}

int32_t chFreeLanguageLibrary(void) {
    ChtModuleState &m = chModule();
    if (!m.language_library)
        return 0;
    FreeLibrary(m.language_library);
    m.language_library = HMODULE();
    return 1;
}

bool chLoadLanguageLibrary(ChtInstance *chart) {
    ChtModuleState &m = chModule();
    if (m.language_library)
        return true;
    char previous[2] = {0, 0};
    bool offered = false;
    for (int index = 0; index < kMaxLanguages; ++index) {
        char letters[2] = {0, 0};
        if (!chart->host_callback(chart->host_value, CHT_HOST_LANGUAGE, reinterpret_cast<intptr_t>(letters), index))
            break;
        if (!letters[0] || !letters[1])
            break;
        if (index > 0 && letters[0] == previous[0] && letters[1] == previous[1])
            break;
        offered = true;
        previous[0] = letters[0];
        previous[1] = letters[1];
        m.host_language[0] = letters[0];
        m.host_language[1] = letters[1];
        m.host_language[2] = 0;
        char name[32];
        std::memcpy(name, kLanguagePrefix, 6);
        name[6] = letters[0];
        name[7] = letters[1];
        std::memcpy(name + 8, ".DLL", 5);
        m.language_library = chLoadDLL(m.own_module, name);
        if (m.language_library)
            return true;
    }
    // A host that offers no language at all gets the default one; a host
    // whose languages all fail to load gets none.
    if (!offered)
        m.language_library = chLoadDLL(m.own_module, "ZCHR22EN.DLL");
    return bool(m.language_library);
}
