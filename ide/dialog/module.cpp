// The editor library's load and unload, and ZSDLGConnect: the choice of the
// language library, the stock-controls library, and the editor instance the
// IDE keeps (editor.h).
#include <cstring>
#include <vector>

#include "ide/dialog/control_types.h"
#include "ide/dialog/editor.h"
#include "ide/dialog/metrics.h"
#include "platform/base/api.h"
#include "platform/kernel/module.h"
#include "platform/pm/module.h"
#include "platform/user/clipboard.h"

namespace zsdo {

namespace {

constexpr ULONG kFlagLoad = 0;
constexpr ULONG kFlagUnload = 1;
constexpr char kControlsLibrary[] = "zvscto31.dll";
constexpr char kControlsModule[] = "ZVSCTO31.DLL";
constexpr char kLanguagePrefix[] = "ZSDO31";
constexpr char kFallbackLanguage[] = "en";
constexpr uint16_t kServiceValue = 16;
constexpr char kBlockAlloc[] = "VKEMMBlkAlloc";
constexpr char kBlockFree[] = "VKEMMBlkFree";
constexpr char kClipboardControls[] = "CF_ZSDLGCONTROLS";
constexpr char kClipboardDialog[] = "CF_ZSDLGDIALOG";

// The language libraries loaded by connections: they stay while the
// library is loaded (instances hold handles on them).
std::vector<std::unique_ptr<IDynamicLibrary>> &LanguageLibraries() {
    static std::vector<std::unique_ptr<IDynamicLibrary>> libraries;
    return libraries;
}

// The full name of file_name beside the module whose full name is in path,
// through the IDE's path service; empty without one.
std::string BesideModule(IdeServices *services, std::string path, const char *file_name) {
    IdePathService *p = services ? services->path : nullptr;
    if (!p || !p->ops->prepare || !p->ops->replaceName || path.empty())
        return std::string();
    int32_t flag1 = 0, flag2 = 0;
    p->ops->prepare(p, &path, 0, 0, &flag1, &flag2);
    p->ops->replaceName(p, &path, file_name);
    return path;
}

std::string ExecutableName() {
    std::vector<char> buffer(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(HMODULE(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::string();
        if (n < buffer.size() - 1)
            return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

// The language library of one code, by its name and then beside the
// running program; null when neither loads.
std::unique_ptr<IDynamicLibrary> LoadLanguage(IdeServices *services, const std::string &code) {
    const std::string name = kLanguagePrefix + code;
    try {
        return std::make_unique<IDynamicLibrary>(name.c_str());
    } catch (const IException &) {
    }
    const std::string path = BesideModule(services, ExecutableName(), name.c_str());
    if (path.empty())
        return nullptr;
    try {
        return std::make_unique<IDynamicLibrary>(path.c_str());
    } catch (const IException &) {
    }
    return nullptr;
}

// Makes sure the stock-controls library is loaded (a failure is not
// reported).
void LoadControlsLibrary(IdeServices *services) {
    ModuleState &m = Module();
    if (m.controls_library)
        return;
    std::string plain = kControlsLibrary;
    plain = plain.substr(0, plain.find('.'));
    HMODULE h = LoadLibraryA(plain.c_str());
    if (!h && m.module_object) {
        const std::string path = BesideModule(services, m.module_object->fileName().str(), kControlsLibrary);
        if (!path.empty())
            h = LoadLibraryA(path.c_str());
    }
    m.controls_library = h;
}

} // namespace

ModuleState &Module() {
    static ModuleState state;
    return state;
}

void registerClipboardFormats() {
    ModuleState &m = Module();
    try {
        if (!m.clipboard_controls)
            m.clipboard_controls = IClipboard::registerFormat(kClipboardControls);
        if (!m.clipboard_dialog)
            m.clipboard_dialog = IClipboard::registerFormat(kClipboardDialog);
    } catch (const IException &) {
    }
}

} // namespace zsdo

using namespace zsdo;

// The library's load (0) and unload (1) notifications.
KST_API ULONG _DLL_InitTerm(HMODULE handle, ULONG flag) {
    ModuleState &m = Module();
    if (flag == kFlagLoad) {
        m.module = handle;
        if (DosLoadModule(nullptr, 0, KST_PM_RUNTIME_MODULE, &m.runtime_library) != 0)
            return 0;
        KstWin32RegisterModule(handle, 0);
        m.module_object = std::make_unique<IDynamicLibrary>(handle);
        readDisplayMetrics();
        // Masking the floating-point exceptions: they are masked here already.
        return 1;
    }
    if (flag == kFlagUnload) {
        IApplication &app = IApplication::current();
        for (auto &library : LanguageLibraries()) {
            if (app.userResourceLibrary() == library.get())
                app.setUserResourceLibrary(nullptr);
            if (app.resourceLibrary() == library.get())
                app.setResourceLibrary(nullptr);
        }
        LanguageLibraries().clear();
        clearControlTypes();
        KstWin32DeregisterModule(handle, 0);
        if (m.runtime_library)
            DosFreeModule(m.runtime_library);
        m.runtime_library = HMODULE();
        m.module_object.reset();
        return 1;
    }
    return 0;
}

KST_API int32_t ZSDLGConnect(void *context, IdeHost *host, IdeDocumentSite *site, EditorInstance **result,
                             uint32_t flags) {
    if (!host)
        return IDE_CONNECT_NULL_HOST;
    IdeEngine *engine = host->engine;
    const std::string code = engine ? std::string(engine->language, strnlen(engine->language, 2)) : std::string();
    // The stock-controls library's language, when the library is in the
    // process (the runtime loads it as a script extension).
    if (HMODULE controls = GetModuleHandleA(kControlsModule)) {
        auto set = reinterpret_cast<uint8_t (*)(const char *)>(GetProcAddress(controls, "SetInternational"));
        if (set && !set(code.c_str()))
            return IDE_CONNECT_FAILED;
    }
    registerStockTypes();
    IdeServices *services = engine ? engine->services : nullptr;
    IdeProvider *provider = services ? services->provider : nullptr;
    ModuleState &m = Module();
    m.block_alloc =
        provider && provider->ops->findEntry ? provider->ops->findEntry(provider, kBlockAlloc, kServiceValue) : nullptr;
    m.block_free =
        provider && provider->ops->findEntry ? provider->ops->findEntry(provider, kBlockFree, kServiceValue) : nullptr;
    if (!m.block_alloc || !m.block_free)
        return IDE_CONNECT_FAILED;
    if (flags & IDE_CONNECT_LOAD_CONTROLS)
        LoadControlsLibrary(services);
    std::unique_ptr<IDynamicLibrary> language = LoadLanguage(services, code);
    if (!language && code != kFallbackLanguage)
        language = LoadLanguage(services, kFallbackLanguage);
    if (!language)
        return IDE_CONNECT_NO_LANGUAGE;
    IDynamicLibrary *library = language.get();
    LanguageLibraries().push_back(std::move(language));
    IApplication::current().setUserResourceLibrary(library);
    IApplication::current().setResourceLibrary(library);
    EditorInstance *editor = createInstance(context, library, host, site, flags);
    if (editor && !instanceComplete(editor)) {
        destroyInstance(editor);
        editor = nullptr;
    }
    if (result)
        *result = editor;
    return editor ? IDE_CONNECT_OK : IDE_CONNECT_FAILED;
}

KST_MODULE_ORDINALS({IDE_CONNECT_ORDINAL, "ZSDLGConnect", reinterpret_cast<void *>(&ZSDLGConnect)});
