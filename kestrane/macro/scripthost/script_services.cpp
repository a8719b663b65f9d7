// The scripting runtime's modules, services, interpreter and engine entries
// (script_services.h).
#include "kestrane/macro/scripthost/script_services.h"

#include <cstring>
#include <string>

#include "kestrane/shell/modules.h"
#include "platform/kernel/file.h"
#include "platform/kernel/registry.h"

const uint32_t kScriptServiceIds[kScriptServiceCount + 1] = {
    VKE_SERVICE_MEM, VKE_SERVICE_SAM,  VKE_SERVICE_DLIB, VKE_SERVICE_CLS,  VKE_SERVICE_ESTR,
    VKE_SERVICE_IPC, VKE_SERVICE_PLAT, VKE_SERVICE_FILE, VKE_SERVICE_INFO, 0,
};

namespace {

constexpr char kServicesFile[] = "zvsso31.dll";
constexpr char kInterpreterFile[] = "zvsio31.dll";
constexpr char kAdapterFile[] = "zvlro31.dll";
constexpr char kComponentsKey[] = "Software\\Zorva\\Components\\";
constexpr char kInterpreterEntry[] = "ZSI";
constexpr char kInterpreterComponent[] = "ZSI";
constexpr uint32_t kLoaderFlags = 16;
constexpr uint32_t kPathMax = 260;
constexpr uint32_t kPathBuffer = kPathMax + 1;

// Where the modules are looked for when the plain name fails, in order.
const char *const kComponentValues[] = {"LocalPath", "NetworkPath", "CDPath", "Common Directory",
                                        "Net Common Directory"};

// The services the start needs besides MEM (which is stored, not required).
const uint32_t kRequiredServices[] = {VKE_SERVICE_SAM, VKE_SERVICE_DLIB, VKE_SERVICE_CLS, VKE_SERVICE_ESTR,
                                      VKE_SERVICE_IPC, VKE_SERVICE_PLAT, VKE_SERVICE_FILE};
// The order in which the services are ended.
const uint32_t kTermOrder[] = {VKE_SERVICE_IPC,  VKE_SERVICE_ESTR, VKE_SERVICE_CLS, VKE_SERVICE_FILE,
                               VKE_SERVICE_PLAT, VKE_SERVICE_DLIB, VKE_SERVICE_SAM, VKE_SERVICE_MEM};

struct ServicesState {
    // The service manager's module, its uses and its root object's entry.
    HMODULE managerModule;
    uint32_t managerUses;
    VKESrvMgrInitFn managerInit;
    char path[kPathBuffer];
    // The root of the last created interpreter (ReleaseScriptInterpreter).
    VKEInterface *root;
    // Optional module 12 and its entries; the services by table position.
    HMODULE servicesModule;
    VKEServiceInitFn serviceInit;
    VKEServiceTermFn serviceTerm;
    VKEZSXGetMsgProcFn extensionProc;
    VKEInterface *services[kScriptServiceCount];
    VKEInterface *dlib;
    // Optional module 13 and the engine table.
    HMODULE runtimeModule;
    FARPROC engine[ZSRT_ENTRY_COUNT];
    const FARPROC *engineTable;
};

ServicesState &S() {
    static ServicesState state;
    return state;
}

int ServiceIndex(uint32_t id) {
    for (int i = 0; i < kScriptServiceCount; ++i) {
        if (kScriptServiceIds[i] == id)
            return i;
    }
    return -1;
}

// directory + separator (unless it ends in one) + file into out (kPathBuffer
// bytes); false when that passes kPathMax characters.
bool JoinPath(const char *directory, const char *file, char *out) {
    std::string path = directory;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += file;
    if (path.size() > kPathMax)
        return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

HMODULE LoadManagerModule() {
    ServicesState &s = S();
    std::memcpy(s.path, kServicesFile, sizeof kServicesFile);
    if (HMODULE module = LoadLibraryA(s.path))
        return module;
    for (const char *value : kComponentValues) {
        char directory[kPathBuffer];
        if (ReadComponentPath("", value, "", directory, kPathMax) == 0)
            continue;
        if (!JoinPath(directory, kServicesFile, s.path))
            continue;
        if (HMODULE module = LoadLibraryA(s.path))
            return module;
    }
    return nullptr;
}

bool LoadWith(VKEInterface *loader, const char *path, HMODULE *module) {
    return ZsSlot<ZsLoaderLoadFn>(loader, ZS_LOADER_LOAD)(loader, path, kInterpreterComponent, module, 0,
                                                          kLoaderFlags) != 0;
}

// The interpreter module's file: as given, beside the program, then in the
// component directories.
HMODULE FindInterpreterModule(ZsServiceManager *manager, const char *fileName) {
    VKEInterface *loader = manager->module_loader;
    VKEInterface *paths = manager->path_helper;
    VKEInterface *root = manager->root;
    HMODULE module = nullptr;
    if (LoadWith(loader, fileName, &module))
        return module;
    char path[kPathBuffer] = {};
    if (GetModuleFileNameA(HMODULE(), path, kPathMax) > 0) {
        ZsSlot<ZsPathCutFn>(paths, ZS_PATH_CUT_FILE_NAME)(paths, path);
        if (ZsSlot<ZsPathEnsureFn>(paths, ZS_PATH_ENSURE_SEPARATOR)(paths, path, kPathBuffer) &&
            ZsSlot<ZsPathAppendFn>(paths, ZS_PATH_APPEND_FILE_NAME)(paths, path, kPathBuffer, fileName) &&
            LoadWith(loader, path, &module))
            return module;
    }
    auto readPath = ZsSlot<ZsRootReadPathFn>(root, ZS_ROOT_READ_COMPONENT_PATH);
    for (const char *value : kComponentValues) {
        std::memset(path, 0, sizeof path);
        if (readPath(root, "", value, "", path, kPathMax) <= 0)
            continue;
        if (ZsSlot<ZsPathEnsureFn>(paths, ZS_PATH_ENSURE_SEPARATOR)(paths, path, kPathBuffer) &&
            ZsSlot<ZsPathAppendFn>(paths, ZS_PATH_APPEND_FILE_NAME)(paths, path, kPathBuffer, fileName) &&
            LoadWith(loader, path, &module))
            return module;
    }
    return nullptr;
}

int16_t CreateInterpreter(const char *interpreterFile, const char *application, const char *documentClass,
                          ZsiHostCallback callback, const char *language, uint32_t flags, uint16_t options,
                          uint16_t word, ZsInstance **out, ZsServiceManager *manager, uint32_t flags2) {
    if (!out)
        return kScriptNoInterpreter;
    *out = nullptr;
    if (!manager) {
        VKEInterface *root = LoadServiceManager();
        if (!root)
            return kScriptNoServiceManager;
        manager = ZsSlot<ZsRootCreateSmFn>(root, ZS_ROOT_CREATE_SM)(root);
        if (!manager) {
            ReleaseServiceManager(root);
            return kScriptNoServiceManager;
        }
        auto registerFile = ZsSlot<ZsRootRegisterFileFn>(root, ZS_ROOT_REGISTER_FILE);
        registerFile(root, ZS_KEY_INTERPRETER, kInterpreterFile);
        registerFile(root, ZS_KEY_ADAPTER, kAdapterFile);
    } else {
        ZsSlot<ZsRootRefFn>(manager->root, ZS_ROOT_ADD_REF)(manager->root);
    }
    VKEInterface *root = manager->root;
    S().root = root;
    VKEInterface *interpreter = nullptr;
    if (interpreterFile)
        interpreter = LoadInterpreterModule(manager, interpreterFile);
    if (!interpreter)
        interpreter = ZsSlot<ZsRootFindInterpreterFn>(root, ZS_ROOT_FIND_INTERPRETER)(root, ZS_KEY_INTERPRETER);
    if (!interpreter)
        interpreter = LoadInterpreterModule(manager, kInterpreterFile);
    int16_t status = kScriptNoInterpreter;
    if (interpreter)
        status = ZsSlot<ZsiCreateInstanceFn>(interpreter, ZSI_OBJ_CREATE_INSTANCE)(
            interpreter, application, documentClass, callback, language, flags, options, word, out, manager, flags2);
    // Without an instance nobody will release the interpreter: the service
    // manager is let go now, so that a failed start leaves nothing loaded.
    if (!*out)
        ReleaseScriptInterpreter(nullptr);
    return status;
}

} // namespace

int32_t ReadComponentPath(const char *subkey, const char *valueName, const char *defaultText, char *buffer,
                          uint32_t length) {
    if (!buffer || length == 0)
        return 0;
    std::memset(buffer, 0, length);
    std::string key = std::string(kComponentsKey) + (subkey ? subkey : "");
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, size = length;
    LONG r = RegQueryValueExA(h, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(h);
    if (r == ERROR_SUCCESS) {
        // A value that fills the buffer to its last byte has no room for
        // its terminator: it does not fit.
        if (std::memchr(buffer, '\0', length) == nullptr) {
            std::memset(buffer, 0, length);
            return 0;
        }
        return static_cast<int32_t>(std::strlen(buffer));
    }
    std::memset(buffer, 0, length);
    if (r == ERROR_MORE_DATA || r == ERROR_FILE_NOT_FOUND)
        return 0;
    size_t n = defaultText ? std::strlen(defaultText) : 0;
    if (n >= length)
        n = length - 1;
    std::memcpy(buffer, defaultText ? defaultText : "", n);
    return static_cast<int32_t>(n);
}

VKEInterface *LoadServiceManager() {
    ServicesState &s = S();
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    if (!s.managerModule)
        s.managerModule = LoadManagerModule();
    SetErrorMode(oldMode);
    if (!s.managerModule)
        return nullptr;
    ++s.managerUses;
    s.managerInit = reinterpret_cast<VKESrvMgrInitFn>(GetProcAddress(s.managerModule, "VKESrvMgrInit"));
    if (!s.managerInit) {
        // The use just taken is given back, so that the module is freed.
        ReleaseServiceManager(nullptr);
        return nullptr;
    }
    return s.managerInit();
}

void ReleaseServiceManager(VKEInterface *root) {
    ServicesState &s = S();
    if (root)
        ZsSlot<ZsRootRefFn>(root, ZS_ROOT_RELEASE)(root);
    if (s.managerUses == 0)
        return;
    if (--s.managerUses == 0 && s.managerModule) {
        FreeLibrary(s.managerModule);
        s.managerModule = nullptr;
        s.managerInit = nullptr;
    }
}

const char *ScriptServicesPath() { return S().path; }

VKEInterface *LoadInterpreterModule(ZsServiceManager *manager, const char *fileName) {
    if (!manager || !fileName)
        return nullptr;
    HMODULE module = FindInterpreterModule(manager, fileName);
    if (!module)
        return nullptr;
    VKEInterface *root = manager->root;
    auto entry = reinterpret_cast<ZsiEntryFn>(
        ZsSlot<ZsRootFindEntryFn>(root, ZS_ROOT_FIND_ENTRY)(root, module, kInterpreterEntry));
    VKEInterface *object = entry ? entry(ZSI_ENTRY_INTERPRETER, manager->interpreter_value, 0) : nullptr;
    if (!object) {
        ZsSlot<ZsLoaderUnloadFn>(manager->module_loader, ZS_LOADER_UNLOAD)(manager->module_loader, module);
        return nullptr;
    }
    ZsSlot<ZsiRefFn>(object, ZSI_OBJ_ADD_REF)(object);
    ZsSlot<ZsRootRegisterInterpreterFn>(root, ZS_ROOT_REGISTER_INTERPRETER)(root, ZS_KEY_INTERPRETER, object, module);
    return object;
}

int16_t CreateScriptInterpreter(const char *application, const char *documentClass, ZsiHostCallback callback,
                                const char *language, uint32_t flags, uint16_t options, uint16_t word, ZsInstance **out,
                                ZsServiceManager *manager, uint32_t flags2) {
    return CreateInterpreter(nullptr, application, documentClass, callback, language, flags, options, word, out,
                             manager, flags2);
}

int16_t CreateScriptInterpreterFromModule(const char *interpreterFile, const char *application,
                                          const char *documentClass, ZsiHostCallback callback, const char *language,
                                          uint32_t flags, uint16_t options, uint16_t word, ZsInstance **out,
                                          ZsServiceManager *manager, uint32_t flags2) {
    return CreateInterpreter(interpreterFile, application, documentClass, callback, language, flags, options, word, out,
                             manager, flags2);
}

int16_t ReleaseScriptInterpreter(ZsInstance *instance) {
    ServicesState &s = S();
    int16_t status = 0;
    if (instance)
        status = ZsSlot<ZsiEndInstanceFn>(&instance->ops, ZSI_END_INSTANCE)(instance);
    if (VKEInterface *root = s.root) {
        s.root = nullptr;
        ZsSlot<ZsRootDropKeyFn>(root, ZS_ROOT_DROP_KEY)(root, ZS_KEY_INTERPRETER);
        ReleaseServiceManager(root);
    }
    return status;
}

int32_t BindScriptServices() {
    ServicesState &s = S();
    if (!s.servicesModule)
        s.servicesModule = LoadHelperDll(kServicesModuleIndex);
    if (!s.servicesModule)
        return 0;
    s.serviceInit = reinterpret_cast<VKEServiceInitFn>(GetHelperProc(s.servicesModule, "VKEServiceInit"));
    s.serviceTerm = reinterpret_cast<VKEServiceTermFn>(GetHelperProc(s.servicesModule, "VKEServiceTerm"));
    s.extensionProc = reinterpret_cast<VKEZSXGetMsgProcFn>(GetHelperProc(s.servicesModule, "VKEZSXGetMsgProc"));
    if (!s.serviceInit || !s.serviceTerm || !s.extensionProc)
        return 0;
    for (int i = 0; i < kScriptServiceCount; ++i) {
        uint32_t id = kScriptServiceIds[i];
        if (id == VKE_SERVICE_INFO)
            continue;
        s.services[i] = s.serviceInit(id);
        if (id == VKE_SERVICE_DLIB)
            s.dlib = s.services[i];
        if (id == VKE_SERVICE_CLS && s.services[i])
            ZsSlot<ZsClsInitialiseFn>(s.services[i], ZS_CLS_INITIALISE)(s.services[i], 0);
    }
    for (uint32_t id : kRequiredServices) {
        if (!s.services[ServiceIndex(id)])
            return 0;
    }
    return 1;
}

void UnbindScriptServices() {
    ServicesState &s = S();
    if (s.serviceTerm) {
        for (uint32_t id : kTermOrder)
            s.serviceTerm(id);
    }
    if (s.servicesModule)
        FreeLibrary(s.servicesModule);
    s.servicesModule = nullptr;
    s.serviceInit = nullptr;
    s.serviceTerm = nullptr;
    s.extensionProc = nullptr;
    std::memset(s.services, 0, sizeof s.services);
    s.dlib = nullptr;
}

void GetScriptServices(const uint32_t *ids, VKEInterface **out) {
    if (!ids || !out)
        return;
    for (int i = 0; ids[i] != 0; ++i) {
        int index = ServiceIndex(ids[i]);
        if (index >= 0)
            out[i] = S().services[index];
    }
}

VKEInterface *ScriptDlibService() { return S().dlib; }

VKEZSXGetMsgProcFn ScriptExtensionProcLookup() { return S().extensionProc; }

int32_t BindScriptEngineEntries() {
    ServicesState &s = S();
    if (!s.runtimeModule)
        s.runtimeModule = LoadHelperDll(kRuntimeModuleIndex);
    if (!s.runtimeModule)
        return 0;
    s.engineTable = s.engine;
    for (int slot = 0; slot < ZSRT_ENTRY_COUNT; ++slot) {
        s.engine[slot] = GetHelperProc(s.runtimeModule, ZSRT_ORDINALS[slot]);
        if (!s.engine[slot])
            return 0;
    }
    return 1;
}

void UnbindScriptEngineEntries() {
    ServicesState &s = S();
    if (s.runtimeModule)
        FreeLibrary(s.runtimeModule);
    s.runtimeModule = nullptr;
    s.engineTable = nullptr;
    std::memset(s.engine, 0, sizeof s.engine);
}

const FARPROC *ScriptEngineTable() { return S().engineTable; }

FARPROC ScriptEngineEntry(uint16_t ordinal) {
    const FARPROC *table = S().engineTable;
    if (!table)
        return nullptr;
    for (int slot = 0; slot < ZSRT_ENTRY_COUNT; ++slot) {
        if (ZSRT_ORDINALS[slot] == ordinal)
            return table[slot];
    }
    return nullptr;
}
