// Library start-up, configuration and termination; the module entry.
#include <cstring>

#include "graphics/zgl_hooks.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "platform/pm/module.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_context.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_services.h"
#include "zglo11/zglo11_attrs.h"
#include "zglo11/zglo11_startup.h"

namespace zgl {
struct LibraryConfig {
    WGLConfigRecord record;
};
} // namespace zgl

namespace {

using zgl::State;

constexpr uint32_t kConfigBlockFlags = VKE_BLK_ZERO;

// A private copy of a configuration string; the previous copy is released.
void CopyConfigString(char **slot, const char *value) {
    zgl::BlkFree(*slot);
    *slot = nullptr;
    if (!value)
        return;
    size_t n = std::strlen(value);
    if (n >= VKE_BLK_MAX_SIZE)
        return;
    auto *copy = static_cast<char *>(zgl::BlkAlloc(static_cast<uint32_t>(n + 1), kConfigBlockFlags));
    if (copy)
        std::memcpy(copy, value, n + 1);
    *slot = copy;
}

int32_t OrDefault(int32_t value, int32_t fallback) { return value == -1 ? fallback : value; }

} // namespace

ZGL_API int32_t wgpInit(void) {
    zgl::ZglState &st = State();
    if (st.init_count > 0)
        return 0;
    if (int32_t err = RenderServiceInit())
        return err;
    HDC screen = GetDC(nullptr);
    st.screen_dpi_x = GetDeviceCaps(screen, LOGPIXELSX);
    st.screen_dpi_y = GetDeviceCaps(screen, LOGPIXELSY);
    zgl::Hooks().CreatePalettes();
    zgl::Hooks().InitCaches();
    ReleaseDC(nullptr, screen);
    auto *config = static_cast<zgl::LibraryConfig *>(zgl::BlkAlloc(sizeof(zgl::LibraryConfig), kConfigBlockFlags));
    if (config)
        config->record = WGLConfigRecord{};
    st.config = config;
    return 0;
}

ZGL_API int32_t WGLInit(void) {
    int32_t err = wgpInit();
    if (err == 0)
        ++State().init_count;
    return err;
}

ZGL_API int32_t wgpTerminate(void) {
    zgl::ZglState &st = State();
    if (st.init_count > 0)
        return 0;
    zgl::Hooks().DeletePalettes();
    zgl::Hooks().TermCaches();
    if (zgl::LibraryConfig *config = st.config) {
        WGLConfigRecord &r = config->record;
        for (char *s :
             {r.registry_location, r.filter_directory, r.default_face, r.string1, r.string2, r.extra1, r.extra2})
            zgl::BlkFree(s);
        zgl::BlkFree(config);
        st.config = nullptr;
    }
    RenderServiceTerm();
    return 0;
}

ZGL_API int32_t WGLTerminate(void) {
    zgl::ZglState &st = State();
    if (st.init_count <= 0)
        return 0; // not started: nothing to end
    if (st.init_count == 1)
        zgl::Hooks().DestroySysLayout();
    if (st.init_count == 1 && st.sys_context) {
        WGLDestroyContext(st.sys_context);
        st.sys_context = nullptr;
    }
    --st.init_count;
    return wgpTerminate();
}

ZGL_API int32_t wgpConfigure(const WGLConfig *config) {
    zgl::ZglState &st = State();
    if (!config || !st.config)
        return 0;
    WGLConfigRecord &r = st.config->record;
    r.flags = config->flags;
    if (config->flags & WGL_CFG_REGISTRY)
        CopyConfigString(&r.registry_location, config->registry_location);
    if (config->flags & WGL_CFG_FILTER_DIR)
        CopyConfigString(&r.filter_directory, config->filter_directory);
    if (config->flags & WGL_CFG_FACE) {
        const char *face = config->default_face;
        CopyConfigString(&r.default_face, face && *face ? face : WGL_DEFAULT_FACE);
    }
    if (config->flags & WGL_CFG_STRINGS) {
        CopyConfigString(&r.string1, config->string1);
        CopyConfigString(&r.string2, config->string2);
    }
    if (config->flags & WGL_CFG_SIZE)
        r.default_size = OrDefault(config->default_size, WGL_DEFAULT_SIZE);
    if (config->flags & WGL_CFG_OPTION1)
        r.option1 = OrDefault(config->option1, WGL_DEFAULT_OPTION1);
    if (config->flags & WGL_CFG_OPTION2)
        r.option2 = OrDefault(config->option2, WGL_DEFAULT_OPTION2);
    return 1;
}

ZGL_API int32_t WGLConfigure(const WGLConfig *config) { return wgpConfigure(config); }

ZGL_API const WGLConfigRecord *wgpGetConfig(void) {
    zgl::LibraryConfig *config = State().config;
    return config ? &config->record : nullptr;
}

ZGL_API int32_t wgpDllSetModule(HMODULE module, int32_t set) {
    if (set == 1)
        State().module = module;
    return 1;
}

// The language runtime and the static constructors are the C++ runtime's own
// business here; what stays is holding the runtime module and the Win32
// layer's registration, in their order.
ZGL_API uint32_t wgpDllInitTerm(HMODULE module, uint32_t reason) {
    zgl::ZglState &st = State();
    if (reason == WGL_DLL_LOAD) {
        st.module = module;
        HMODULE runtime = nullptr;
        if (DosLoadModule(nullptr, 0, KST_PM_RUNTIME_MODULE, &runtime) != NO_ERROR)
            return 0;
        st.runtime_module = runtime;
        KstWin32RegisterModule(module, 0);
        return static_cast<uint32_t>(wgpDllSetModule(module, 1));
    }
    if (reason == WGL_DLL_UNLOAD) {
        wgpDllSetModule(module, 0);
        if (st.runtime_module) {
            KstWin32DeregisterModule(module, 0);
            DosFreeModule(st.runtime_module);
            st.runtime_module = nullptr;
        }
        return 1;
    }
    return 0;
}

ZGL_API WGLContext *WGLGetSysContext(WSMStylePool *pool) {
    zgl::ZglState &st = State();
    if (!st.sys_context) {
        WGLRenderPort port;
        wgpGetSysContext(&port);
        WGLDC *record = WGLCreateDC(nullptr, nullptr, WGLDC_WINDOW, nullptr, &port, VKE_LEVEL_OWNED);
        if (!record)
            return nullptr;
        st.sys_context = WGLCreateContext(record, 0, VKE_LEVEL_CALLER);
        if (!st.sys_context) {
            WGLDestroyDC(record);
            return nullptr;
        }
    }
    WGLSetStyleMgr(st.sys_context, pool);
    WGLiInitMapping(st.sys_context);
    return st.sys_context;
}
