// The scripting runtime's shared services (zscript/services.h): the root
// object and its registrations, the service-manager record with its module
// loader and path helper, the services by code, the class-module service
// DLIB, and the entries VKESrvMgrInit and VKEZSXGetMsgProc.
#include "outside/zvsso31/script_services.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "outside/zvsso31/zvsso31.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "zscript/services.h"

namespace {

constexpr char kComponentsKey[] = "Software\\Zorva\\Components\\";

struct Registration {
    VKEInterface *object = nullptr;
    HMODULE module = nullptr;
    std::string file;
};

// A module the class-module service knows: the running program (token and
// class message) or a module it loaded.
struct ClassModule {
    bool in_process = false;
    uint32_t token = 0;
    uint32_t message = 0;
    HMODULE module = nullptr;
};

// The services' process-wide state.
struct ScriptState {
    std::mutex mu;
    uint32_t root_refs = 0;
    std::map<uint32_t, Registration> registrations;
    ZsModuleHookFn module_hook = nullptr;
    ZsUnloadHookFn unload_hook = nullptr;
    ZsClassHookFn class_hook = nullptr;
    std::map<std::string, ClassModule> class_modules; // upper-cased names
    std::string resolving;                            // the module the module hook is asked about
};

ScriptState &Script() {
    static ScriptState state;
    return state;
}

std::string Upper(const char *s) {
    std::string u = s ? s : "";
    if (!u.empty())
        CharUpperBuffA(u.data(), static_cast<DWORD>(u.size()));
    return u;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// ---- The root object ----------------------------------------------------------------

VKEInterface *RootObject();
ZsServiceManager *ManagerRecord();
VKEInterface *ServiceObject(uint32_t code);

uint32_t RootAddRef(VKEInterface *) {
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    return ++s.root_refs;
}

uint32_t RootRelease(VKEInterface *) {
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.root_refs > 0)
        --s.root_refs;
    return s.root_refs;
}

ZsServiceManager *RootCreateSm(VKEInterface *) { return ManagerRecord(); }

VKEInterface *RootFindInterpreter(VKEInterface *, uint32_t key) {
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.registrations.find(key);
    return it == s.registrations.end() ? nullptr : it->second.object;
}

void RootDropKey(VKEInterface *, uint32_t key) {
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    s.registrations.erase(key);
}

// The directory of a component value: its length; 0 when the key or the value
// is missing or the value does not fit; the default text on another failure.
int32_t RootReadPath(VKEInterface *, const char *subkey, const char *value_name, const char *default_text, char *buffer,
                     uint32_t length) {
    if (!buffer || length == 0)
        return 0;
    std::memset(buffer, 0, length);
    std::string key = std::string(kComponentsKey) + (subkey ? subkey : "");
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, size = length;
    LONG r = RegQueryValueExA(h, value_name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(h);
    if (r == ERROR_SUCCESS) {
        buffer[length - 1] = '\0';
        return static_cast<int32_t>(std::strlen(buffer));
    }
    std::memset(buffer, 0, length);
    if (r == ERROR_MORE_DATA)
        return 0;
    if (r == ERROR_FILE_NOT_FOUND)
        return 0;
    size_t n = default_text ? std::strlen(default_text) : 0;
    if (n >= length)
        n = length - 1;
    if (n)
        std::memcpy(buffer, default_text, n);
    return static_cast<int32_t>(n);
}

FARPROC RootFindEntry(VKEInterface *, HMODULE module, const char *name) {
    return module && name ? GetProcAddress(module, name) : nullptr;
}

int32_t RootRegisterInterpreter(VKEInterface *, uint32_t key, VKEInterface *object, HMODULE module) {
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    Registration &r = s.registrations[key];
    r.object = object;
    r.module = module;
    return 1;
}

int32_t RootRegisterFile(VKEInterface *, uint32_t key, const char *file_name) {
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    s.registrations[key].file = file_name ? file_name : "";
    return 1;
}

VKEInterface *RootObject() {
    static const VKEInterfaceEntry table[ZS_ROOT_SLOTS] = {
        {},
        ZsEntry(&RootAddRef),
        ZsEntry(&RootRelease),
        ZsEntry(&RootCreateSm),
        ZsEntry(&RootFindInterpreter),
        {},
        {},
        {},
        ZsEntry(&RootDropKey),
        {},
        {},
        {},
        ZsEntry(&RootReadPath),
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        ZsEntry(&RootFindEntry),
        {},
        ZsEntry(&RootRegisterInterpreter),
        {},
        {},
        {},
        {},
        {},
        ZsEntry(&RootRegisterFile),
        {},
    };
    static VKEInterface root{table};
    return &root;
}

// ---- Module loader and path helper ------------------------------------------------------

int32_t LoaderLoad(VKEInterface *, const char *path, const char *, HMODULE *out, uint32_t, uint32_t) {
    if (!out)
        return 0;
    *out = path ? LoadLibraryA(path) : nullptr;
    return *out ? 1 : 0;
}

int32_t LoaderUnload(VKEInterface *, HMODULE module) { return module && FreeLibrary(module) ? 1 : 0; }

int32_t PathCut(VKEInterface *, char *path) {
    if (!path)
        return 0;
    size_t n = std::strlen(path);
    while (n > 0 && !IsSeparator(path[n - 1]))
        --n;
    path[n] = '\0';
    return 1;
}

int32_t PathEnsure(VKEInterface *, char *path, uint32_t size) {
    if (!path)
        return 0;
    size_t n = std::strlen(path);
    if (n > 0 && IsSeparator(path[n - 1]))
        return 1;
    if (n + 2 > size)
        return 0;
    path[n] = '\\';
    path[n + 1] = '\0';
    return 1;
}

int32_t PathAppend(VKEInterface *, char *path, uint32_t size, const char *file_name) {
    if (!path || !file_name)
        return 0;
    size_t n = std::strlen(path), m = std::strlen(file_name);
    if (n + m + 1 > size)
        return 0;
    std::memcpy(path + n, file_name, m + 1);
    return 1;
}

VKEInterface *ModuleLoader() {
    static const VKEInterfaceEntry table[ZS_LOADER_SLOTS] = {
        {}, {}, {}, {}, ZsEntry(&LoaderLoad), {}, {}, ZsEntry(&LoaderUnload),
    };
    static VKEInterface loader{table};
    return &loader;
}

struct PathTable {
    VKEInterfaceEntry entries[ZS_PATH_SLOTS] = {};
    PathTable() {
        entries[ZS_PATH_CUT_FILE_NAME] = ZsEntry(&PathCut);
        entries[ZS_PATH_APPEND_FILE_NAME] = ZsEntry(&PathAppend);
        entries[ZS_PATH_ENSURE_SEPARATOR] = ZsEntry(&PathEnsure);
    }
};

VKEInterface *PathHelper() {
    static const PathTable table;
    static VKEInterface helper{table.entries};
    return &helper;
}

ZsServiceManager *ManagerRecord() {
    static ZsServiceLink link{RootObject(), &ServiceObject};
    static ZsServiceManager manager{RootObject(), &link, nullptr, ModuleLoader(), PathHelper()};
    return &manager;
}

// ---- DLIB, the class-module service ------------------------------------------------------

int32_t DlibLoadModule(VKEInterface *, const char *module_name, uint32_t, uint32_t, uint32_t, uint16_t) {
    HMODULE m = module_name ? LoadLibraryA(module_name) : nullptr;
    if (!m)
        return 0;
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    ClassModule &cm = s.class_modules[Upper(module_name)];
    if (cm.module)
        FreeLibrary(m); // already loaded once: keep one use
    else
        cm.module = m;
    return 1;
}

int32_t DlibInProcess(VKEInterface *, uint32_t, uint32_t token, uint32_t message, uint32_t, uint16_t) {
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.resolving.empty())
        return 0;
    ClassModule &cm = s.class_modules[s.resolving];
    cm.in_process = true;
    cm.token = token;
    cm.message = message;
    return 1;
}

void DlibSetModuleHook(VKEInterface *, ZsModuleHookFn hook) {
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    s.module_hook = hook;
}

void DlibSetUnloadHook(VKEInterface *, ZsUnloadHookFn hook) {
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    s.unload_hook = hook;
}

void DlibSetClassHook(VKEInterface *, ZsClassHookFn hook) {
    ScriptState &s = Script();
    std::lock_guard<std::mutex> lock(s.mu);
    s.class_hook = hook;
}

VKEInterface *DlibObject();

// Asks the module hook how a module is reached the first time; an in-process
// module's classes come from the class-procedure hook.
ZsClassProc DlibClassProcedure(VKEInterface *self, const char *module_name, uint16_t class_number) {
    std::string name = Upper(module_name);
    ScriptState &s = Script();
    ZsModuleHookFn hook = nullptr;
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(s.mu);
        known = s.class_modules.count(name) != 0;
        hook = s.module_hook;
        if (!known)
            s.resolving = name;
    }
    if (!known) {
        if (hook)
            hook(module_name, 0, 0, self, 0);
        else
            DlibLoadModule(self, module_name, 0, 0, 1, 0);
        std::lock_guard<std::mutex> lock(s.mu);
        s.resolving.clear();
    }
    ClassModule cm;
    ZsClassHookFn class_hook = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mu);
        auto it = s.class_modules.find(name);
        if (it == s.class_modules.end())
            return nullptr;
        cm = it->second;
        class_hook = s.class_hook;
    }
    if (cm.in_process && class_hook)
        return class_hook(0, cm.message, 0, class_number);
    return nullptr;
}

void DlibReleaseModules(VKEInterface *) {
    ScriptState &s = Script();
    std::map<std::string, ClassModule> modules;
    ZsUnloadHookFn unload = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mu);
        modules.swap(s.class_modules);
        unload = s.unload_hook;
    }
    if (unload)
        unload();
    for (auto &m : modules) {
        if (m.second.module)
            FreeLibrary(m.second.module);
    }
}

VKEInterface *DlibObject() {
    static const VKEInterfaceEntry table[ZS_DLIB_SLOTS] = {
        {},
        {},
        {},
        {},
        ZsEntry(&DlibLoadModule),
        {},
        ZsEntry(&DlibInProcess),
        {},
        {},
        {},
        {},
        ZsEntry(&DlibSetModuleHook),
        ZsEntry(&DlibSetUnloadHook),
        ZsEntry(&DlibSetClassHook),
        ZsEntry(&DlibClassProcedure),
        ZsEntry(&DlibReleaseModules),
    };
    static VKEInterface dlib{table};
    return &dlib;
}

// ---- The other services -----------------------------------------------------------------

int32_t ClsInitialise(VKEInterface *, uint32_t) { return 0; }

VKEInterface *ClsObject() {
    static const VKEInterfaceEntry table[4] = {{}, {}, {}, ZsEntry(&ClsInitialise)};
    static VKEInterface cls{table};
    return &cls;
}

// Services the runtime only needs to exist: objects without operations.
VKEInterface *PlainService(uint32_t code) {
    static const VKEInterfaceEntry none[1] = {{}};
    static VKEInterface sam{none}, estr{none}, ipc{none}, plat{none}, file{none};
    if (code == VKE_SERVICE_SAM)
        return &sam;
    if (code == VKE_SERVICE_ESTR)
        return &estr;
    if (code == VKE_SERVICE_IPC)
        return &ipc;
    if (code == VKE_SERVICE_PLAT)
        return &plat;
    if (code == VKE_SERVICE_FILE)
        return &file;
    return nullptr;
}

VKEInterface *ServiceObject(uint32_t code) {
    if (code == VKE_SERVICE_MEM)
        return VKEServiceInterface(VKE_SERVICE_MEM);
    if (code == VKE_SERVICE_DLIB)
        return DlibObject();
    if (code == VKE_SERVICE_CLS)
        return ClsObject();
    return PlainService(code);
}

// Loading the scripting services makes VKEServiceInit answer their objects.
const bool kInstalled = (zvsso31::InstallServiceObjects(&ServiceObject), true);

} // namespace

KST_API VKEInterface *VKESrvMgrInit(void) {
    VKEInterface *root = RootObject();
    RootAddRef(root);
    return root;
}

KST_API ZsxMsgProc VKEZSXGetMsgProc(const ZsxHandle *extension) {
    if (!extension || extension->magic != ZSX_HANDLE_MAGIC || extension->version != ZSX_VERSION_1)
        return nullptr;
    return extension->msg_proc;
}
