// The program's side of the scripting runtime's modules (module_host.h).
#include "outside/zscript/tools/module_host.h"

#include <cstring>

#include "platform/kernel/module.h"

namespace zshost {

namespace {

constexpr char kServicesFile[] = "zvsso31.dll";
constexpr char kInterpreterFile[] = "zvsio31.dll";
constexpr char kAdapterFile[] = "zvlro31.dll";
constexpr char kInterpreterEntry[] = "ZSI";
constexpr char kComponentName[] = "ZSI";
constexpr char kApplication[] = "Kestrane";
constexpr char kDocumentClass[] = "KestraneDoc";
constexpr char kLanguage[] = "EN";
constexpr uint16_t kOptions = 0x300;
constexpr uint32_t kLoaderFlags = 16;

std::string InDir(const Modules &m, const char *file) { return m.dir.empty() ? file : m.dir + "/" + file; }

// The interpreter module through the service manager's loader; its entry
// gives the interpreter object, which the root then keeps under "ZSI ".
VKEInterface *LoadInterpreterModule(Modules &m, const std::string &file) {
    VKEInterface *loader = m.manager->module_loader;
    HMODULE module = nullptr;
    if (!ZsSlot<ZsLoaderLoadFn>(loader, ZS_LOADER_LOAD)(loader, file.c_str(), kComponentName, &module, 0, kLoaderFlags))
        return nullptr;
    auto entry = reinterpret_cast<ZsiEntryFn>(
        ZsSlot<ZsRootFindEntryFn>(m.root, ZS_ROOT_FIND_ENTRY)(m.root, module, kInterpreterEntry));
    VKEInterface *object = entry ? entry(ZSI_ENTRY_INTERPRETER, m.manager->interpreter_value, 0) : nullptr;
    if (!object) {
        ZsSlot<ZsLoaderUnloadFn>(loader, ZS_LOADER_UNLOAD)(loader, module);
        return nullptr;
    }
    ZsSlot<ZsiRefFn>(object, ZSI_OBJ_ADD_REF)(object);
    ZsSlot<ZsRootRegisterInterpreterFn>(m.root, ZS_ROOT_REGISTER_INTERPRETER)(m.root, ZS_KEY_INTERPRETER, object,
                                                                              module);
    return object;
}

void ReleaseServiceManager(Modules &m) {
    if (m.root)
        ZsSlot<ZsRootRefFn>(m.root, ZS_ROOT_RELEASE)(m.root);
    m.root = nullptr;
    m.manager = nullptr;
    if (m.services_uses > 0 && --m.services_uses == 0 && m.services_module) {
        FreeLibrary(m.services_module);
        m.services_module = nullptr;
    }
}

} // namespace

VKEInterface *LoadServiceManager(Modules &m) {
    if (!m.services_module)
        m.services_module = LoadLibraryA(InDir(m, kServicesFile).c_str());
    if (!m.services_module)
        return nullptr;
    ++m.services_uses;
    auto init = reinterpret_cast<VKESrvMgrInitFn>(GetProcAddress(m.services_module, "VKESrvMgrInit"));
    if (!init) {
        if (--m.services_uses == 0) {
            FreeLibrary(m.services_module);
            m.services_module = nullptr;
        }
        return nullptr;
    }
    return init();
}

int16_t CreateScriptInterpreter(Modules &m, ZsiHostCallback callback, ZsInstance **out) {
    *out = nullptr;
    m.root = LoadServiceManager(m);
    if (!m.root)
        return kNoServiceManager;
    m.manager = ZsSlot<ZsRootCreateSmFn>(m.root, ZS_ROOT_CREATE_SM)(m.root);
    if (!m.manager)
        return kNoServiceManager;
    auto register_file = ZsSlot<ZsRootRegisterFileFn>(m.root, ZS_ROOT_REGISTER_FILE);
    register_file(m.root, ZS_KEY_INTERPRETER, kInterpreterFile);
    register_file(m.root, ZS_KEY_ADAPTER, kAdapterFile);
    m.interpreter = ZsSlot<ZsRootFindInterpreterFn>(m.root, ZS_ROOT_FIND_INTERPRETER)(m.root, ZS_KEY_INTERPRETER);
    if (!m.interpreter)
        m.interpreter = LoadInterpreterModule(m, InDir(m, kInterpreterFile));
    if (!m.interpreter)
        return kNoInterpreter;
    int16_t status = ZsSlot<ZsiCreateInstanceFn>(m.interpreter, ZSI_OBJ_CREATE_INSTANCE)(
        m.interpreter, kApplication, kDocumentClass, callback, kLanguage, 1, kOptions, 0, out, m.manager, 1);
    m.instance = *out;
    return status;
}

int16_t ReleaseScriptInterpreter(Modules &m) {
    int16_t status = 0;
    if (m.instance)
        status = ZsSlot<ZsiEndInstanceFn>(&m.instance->ops, ZSI_END_INSTANCE)(m.instance);
    m.instance = nullptr;
    if (m.root)
        ZsSlot<ZsRootDropKeyFn>(m.root, ZS_ROOT_DROP_KEY)(m.root, ZS_KEY_INTERPRETER);
    m.interpreter = nullptr;
    ReleaseServiceManager(m);
    return status;
}

bool BindScriptEngineEntries(Modules &m, const char *module_name) {
    if (!m.runtime_module)
        m.runtime_module = LoadLibraryA(InDir(m, module_name).c_str());
    if (!m.runtime_module)
        return false;
    for (int slot = 0; slot < ZSRT_ENTRY_COUNT; ++slot) {
        m.entries[slot] = GetProcAddress(m.runtime_module, MAKEINTRESOURCEA(ZSRT_ORDINALS[slot]));
        if (!m.entries[slot])
            return false;
    }
    return true;
}

void UnbindScriptEngineEntries(Modules &m) {
    if (m.runtime_module)
        FreeLibrary(m.runtime_module);
    m.runtime_module = nullptr;
    std::memset(m.entries, 0, sizeof m.entries);
}

FARPROC Entry(const Modules &m, uint16_t ordinal) {
    for (int slot = 0; slot < ZSRT_ENTRY_COUNT; ++slot) {
        if (ZSRT_ORDINALS[slot] == ordinal)
            return m.entries[slot];
    }
    return nullptr;
}

} // namespace zshost
