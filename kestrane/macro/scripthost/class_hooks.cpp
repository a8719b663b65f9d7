// The class-module hooks and the class adapters (class_hooks.h).
#include "kestrane/macro/scripthost/class_hooks.h"

#include <array>
#include <utility>

#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "platform/base/lstr.h"

namespace {

constexpr char kProgramModule[] = "KESTRANE.EXE";
constexpr uint32_t kModuleLoadFlag = 1;

// The control procedure of class n from the class table; null when the
// class is not in it (yet).
ZsClassProc ClassProcedure(uint16_t number) {
    const ScriptHostHooks &h = ScriptHooks();
    for (int i = 0; h.classes && i < h.classCount; ++i) {
        if (h.classes[i].number == number)
            return h.classes[i].proc;
    }
    return nullptr;
}

template <uint16_t N> int16_t Adapter(void *instance, uint16_t message, ZsValue *cell, void *record) {
    ZsClassProc proc = ClassProcedure(N);
    return proc ? proc(instance, message, cell, record) : 0;
}

template <size_t... I> constexpr auto MakeAdapters(std::index_sequence<I...>) {
    return std::array<ZsClassProc, sizeof...(I)>{&Adapter<uint16_t(I + 1)>...};
}
// Entry n - 1 is the adapter of class n.
constexpr auto kAdapters = MakeAdapters(std::make_index_sequence<kScriptClassCount>());

} // namespace

void InstallScriptClassHooks() {
    VKEInterface *dlib = ScriptDlibService();
    if (!dlib)
        return;
    ZsSlot<ZsDlibSetModuleHookFn>(dlib, ZS_DLIB_SET_MODULE_HOOK)(dlib, &ScriptModuleHook);
    ZsSlot<ZsDlibSetUnloadHookFn>(dlib, ZS_DLIB_SET_UNLOAD_HOOK)(dlib, &ScriptUnloadHook);
    ZsSlot<ZsDlibSetClassHookFn>(dlib, ZS_DLIB_SET_CLASS_HOOK)(dlib, &GetScriptClassProcedure);
}

int32_t ScriptModuleHook(const char *moduleName, uint32_t value1, uint32_t value2, VKEInterface *service,
                         uint16_t value3) {
    if (!service || !moduleName)
        return 0;
    if (lstrcmpiA(moduleName, kProgramModule) == 0)
        return ZsSlot<ZsDlibInProcessFn>(service, ZS_DLIB_REGISTER_IN_PROCESS)(
            service, 0, kScriptInProcessToken, kScriptClassMessage, kModuleLoadFlag, value3);
    return ZsSlot<ZsDlibLoadModuleFn>(service, ZS_DLIB_LOAD_MODULE)(service, moduleName, value1, value2,
                                                                    kModuleLoadFlag, value3);
}

void ScriptUnloadHook() {}

ZsClassProc GetScriptClassProcedure(uint32_t, uint32_t message, uint32_t, uint16_t classNumber) {
    if (message != kScriptClassMessage || classNumber < 1 || classNumber > kScriptClassCount)
        return nullptr;
    return kAdapters[classNumber - 1];
}
