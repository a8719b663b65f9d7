// The rendering services: binding and starting the shared services, the
// library loader with its retry box, and the style manager's service object.
#include <cstdio>
#include <string>

#include "graphics/zgl_hooks.h"
#include "graphics/zgl_state.h"
#include "outside/zfmo11/zfmo11.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_fonts.h"
#include "zglo11/zglo11_services.h"
#include "zglo11/zglo11_stream.h"

namespace zgl {

ZglState &State() {
    static ZglState state;
    return state;
}

void *BlkAlloc(uint32_t size, uint32_t flags) {
    SharedServices &sam = State().sam;
    return sam.BlkAlloc ? sam.BlkAlloc(0, size, flags) : nullptr;
}

void BlkFree(void *block) {
    SharedServices &sam = State().sam;
    if (block && sam.BlkFree)
        sam.BlkFree(block);
}

void AssetSave(void *object, VKEAssetDestroy destroy, int32_t level) {
    SharedServices &sam = State().sam;
    if (sam.AssetSave)
        sam.AssetSave(object, destroy, level);
}

} // namespace zgl

namespace {

using zgl::State;

constexpr char kServicesLibrary[] = "ZVSSO31.DLL";
constexpr char kBackgroundLibrary[] = "ZVBKGR.DLL";
constexpr char kFontMapLibrary[] = "ZFMO11.DLL";
constexpr char kFontMapDefaultFace[] = "Arial";
constexpr char kLibraryName[] = "ZGLO11.DLL";
constexpr char kStyleHeapName[] = "Style Heap";
constexpr uint32_t kStyleHeapLevel = 16;
constexpr char kLoadFailureTitle[] = "WGL Load Library Failure";
constexpr char kLoadFailureText[] = "The file %s can not be found.";
constexpr uint32_t kServiceCodes[] = {VKE_SERVICE_MEM, VKE_SERVICE_SAM, VKE_SERVICE_CLS};
constexpr uint32_t kRequestedVersionLimit = 2;
constexpr uint32_t kCloseSessionCode = 18;
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);

template <class Fn> bool Bind(HMODULE module, const char *name, Fn *out) {
    *out = reinterpret_cast<Fn>(GetProcAddress(module, name));
    return *out != nullptr;
}

bool BindServices(HMODULE m, zgl::SharedServices *s) {
    bool ok = Bind(m, "VKEServiceInit", &s->ServiceInit) && Bind(m, "VKEServiceTerm", &s->ServiceTerm) &&
              Bind(m, "VKEServiceGetRegistryString", &s->GetRegistryString) &&
              Bind(m, "VKESAMHeapCreate", &s->HeapCreate) && Bind(m, "VKESAMHeapDestroy", &s->HeapDestroy) &&
              Bind(m, "VKESAMBlkAlloc", &s->BlkAlloc) && Bind(m, "VKESAMBlkSize", &s->BlkSize) &&
              Bind(m, "VKESAMBlkResize", &s->BlkResize) && Bind(m, "VKESAMBlkFree", &s->BlkFree) &&
              Bind(m, "VKESAMHandlerBegin", &s->HandlerBegin) && Bind(m, "VKESAMHandlerEnd", &s->HandlerEnd) &&
              Bind(m, "VKESAMSaveBegin", &s->SaveBegin) && Bind(m, "VKESAMSaveEnd", &s->SaveEnd) &&
              Bind(m, "VKESAMAssetSave", &s->AssetSave) && Bind(m, "VKESAMException", &s->Exception);
    if (!ok)
        *s = zgl::SharedServices();
    return ok;
}

// Undoes a start: whatever was started, made and loaded, in reverse.
void ReleaseServices() {
    zgl::ZglState &st = State();
    WSMFreeFontLists(); // no pool is left to hold a font ID
    if (st.heap_initialized && st.sam.HeapDestroy)
        st.sam.HeapDestroy(st.style_heap);
    st.style_heap = 0;
    st.heap_initialized = 0;
    if (st.sam.ServiceTerm) {
        for (uint32_t code : kServiceCodes)
            st.sam.ServiceTerm(code);
    }
    st.sam = zgl::SharedServices();
    if (st.services_module)
        FreeLibrary(st.services_module);
    st.services_module = nullptr;
    if (st.fontmap_module) {
        auto close =
            reinterpret_cast<rcMAICloseMappingSessionFn>(GetProcAddress(st.fontmap_module, "rcMAICloseMappingSession"));
        if (close && st.fontmap_session)
            close(st.fontmap_session, kCloseSessionCode);
        FreeLibrary(st.fontmap_module);
    }
    st.fontmap_module = nullptr;
    st.fontmap_session = nullptr;
    st.fontmap = zgl::FontMapEntries();
    if (st.background_module)
        FreeLibrary(st.background_module);
    st.background_module = nullptr;
}

int32_t FailStart() {
    ReleaseServices();
    State().service_uses = 0;
    return WGL_SERVICES_FAILED;
}

} // namespace

namespace {

// The path of a library beside the given module.
std::string BesideModule(HMODULE module, const char *name) {
    char file[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(module, file, sizeof file);
    std::string path = n > 0 && n < sizeof file ? std::string(file, n) : std::string();
    size_t cut = path.rfind('\\');
    return (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + name;
}

// Loads an optional library by name or from beside the module; null, without
// asking anyone, when it is not there.
HMODULE LoadOptional(HMODULE module, const char *name) {
    if (HMODULE h = LoadLibraryA(name))
        return h;
    return LoadLibraryA(BesideModule(module, name).c_str());
}

} // namespace

ZGL_API HMODULE doLoadLibrary(HMODULE module, const char *name) {
    for (;;) {
        if (HMODULE h = LoadLibraryA(name))
            return h;
        const std::string path = BesideModule(module, name);
        if (HMODULE h = LoadLibraryA(path.c_str()))
            return h;
        std::string text(sizeof kLoadFailureText + path.size(), '\0');
        int len = std::snprintf(text.data(), text.size(), kLoadFailureText, path.c_str());
        text.resize(len > 0 ? static_cast<size_t>(len) : 0);
        if (MessageBoxA(nullptr, text.c_str(), kLoadFailureTitle, MB_ABORTRETRYIGNORE) != IDRETRY)
            return nullptr;
    }
}

ZGL_API int32_t RenderServiceInit(void) {
    zgl::ZglState &st = State();
    if (st.service_uses != 0) {
        ++st.service_uses;
        return WGL_SERVICES_OK;
    }
    st.service_uses = 1;
    st.fontmap_state = zgl::kFontMapNotTried;
    HMODULE self = GetModuleHandleA(kLibraryName);
    st.services_module = doLoadLibrary(self, kServicesLibrary);
    st.background_module = doLoadLibrary(self, kBackgroundLibrary);
    // Nothing can be allocated or framed without the shared services.
    if (!st.background_module || !st.services_module)
        return FailStart();
    if (!BindServices(st.services_module, &st.sam))
        return FailStart();
    for (uint32_t code : kServiceCodes)
        st.sam.ServiceInit(code);
    st.style_heap = st.sam.HeapCreate(0, kStyleHeapName, kStyleHeapLevel);
    if (!st.style_heap)
        return FailStart();
    st.heap_initialized = 1;
    return WGL_SERVICES_OK;
}

ZGL_API void RenderServiceTerm(void) {
    zgl::ZglState &st = State();
    if (st.service_uses <= 0)
        return;
    if (--st.service_uses == 0)
        ReleaseServices();
}

// ---- The service object ------------------------------------------------------

void *SRVroot::operator new(size_t size, ZSSMEMMGR *manager) noexcept {
    if (!manager || size > UINT32_MAX - sizeof(ZSSMEMMGR *))
        return nullptr;
    auto *block = static_cast<ZSSMEMMGR **>(manager->Alloc(static_cast<uint32_t>(sizeof(ZSSMEMMGR *) + size)));
    if (!block)
        return nullptr;
    block[0] = manager;
    return block + 1;
}

void SRVroot::operator delete(void *object) noexcept {
    if (!object)
        return;
    auto *block = static_cast<ZSSMEMMGR **>(object) - 1;
    block[0]->Free(block);
}

void SRVroot::operator delete(void *object, ZSSMEMMGR *) noexcept { SRVroot::operator delete(object); }

uint32_t ZSSiWSM::AddRef() { return ++refs_; }

uint32_t ZSSiWSM::Release() {
    if (refs_ > 0)
        --refs_;
    if (refs_ == 0) {
        delete this;
        return 0;
    }
    return refs_;
}

// The style operations, called directly (no exception frame).
int32_t ZSSiWSM::WSMSInit(WSMStylePool **pool) { return ::WSMSInit(pool); }
int32_t ZSSiWSM::WSMSTerm(WSMStylePool *pool) {
    WSMTerm(pool ? pool : ::WSMSGetGlobalPool());
    return 0;
}
int32_t ZSSiWSM::WSMSApply(WSMStylePool *pool, uint16_t id, WSMsStyleData *data) { return ::WSMSApply(pool, id, data); }
int32_t ZSSiWSM::WSMSCopy(uint16_t id, WSMStylePool *src, WSMStylePool *dst, uint16_t *out, int16_t count,
                          int32_t mode) {
    WSMCopy(id, src, dst, out, count, mode);
    return 1;
}
int32_t ZSSiWSM::WSMSElemQuery(WSMStylePool *pool, uint16_t id, int16_t element, uintptr_t *out) {
    WSMStylePool *p = pool ? pool : ::WSMSGetGlobalPool();
    return p ? WSMElemQuery(p, id, element, out) : WSM_ERR_ELEMENT;
}
int32_t ZSSiWSM::WSMSElemSet(WSMStylePool *pool, uint16_t *id, int16_t element, uintptr_t value, uint32_t count) {
    WSMStylePool *p = pool ? pool : ::WSMSGetGlobalPool();
    return p ? WSMElemSet(p, id, element, value, count) : WSM_ERR_ELEMENT;
}
int32_t ZSSiWSM::WSMSSubscribe(WSMStylePool *pool, uint16_t id, int16_t count) {
    return ::WSMSSubscribe(pool, id, count);
}
int32_t ZSSiWSM::WSMSUnsubscribe(WSMStylePool *pool, uint16_t id, int16_t count) {
    return ::WSMSUnsubscribe(pool, id, count);
}
WSMStylePool *ZSSiWSM::WSMSSGetGlobalPool() { return ::WSMSSGetGlobalPool(); }
int32_t ZSSiWSM::WSMSWriteIt(WSMStylePool *pool, int32_t channel, WSMWriteCallback write, void *user) {
    return ::WSMSWrite(pool, channel, write, user);
}
int32_t ZSSiWSM::WSMSWriteItByRevision(WSMStylePool *pool, int32_t channel, WSMWriteCallback write, void *user,
                                       uint32_t index) {
    return ::WSMSWriteByRevision(pool, channel, write, user, index);
}
int32_t ZSSiWSM::WSMSReadIt(WSMStylePool *pool, int32_t channel, WSMReadCallback read, void *user) {
    return ::WSMSRead(pool, channel, read, user);
}
int32_t ZSSiWSM::WSMSUsing(uint16_t id) { return ::WSMSUsing(id); }
int32_t ZSSiWSM::WSMSClear(WSMStylePool *pool) { return ::WSMSClear(pool); }
int32_t ZSSiWSM::WSMSFinishResubscribe() { return ::WSMSFinishResubscribe(); }
int32_t ZSSiWSM::WSMSElemSetMulti(WSMStylePool *pool, uint16_t *id, WSMMultiAttr *attrs) {
    WSMStylePool *p = pool ? pool : ::WSMSGetGlobalPool();
    if (p)
        WSMElemSetMulti(p, id, attrs);
    return 0;
}

int32_t ZSSiWSM::GetInterface(const void *, void **out) {
    if (out)
        *out = nullptr;
    return kNoInterface;
}

ZGL_API ZSSServiceRecord *WSMCreateInstance(ZSSServiceRecord *record) {
    if (record) {
        record->version = WSM_SERVICE_VERSION;
        record->proc = &WSM_MessageProc;
    }
    return record;
}

ZGL_API intptr_t WSM_MessageProc(uint32_t message, intptr_t parameter) {
    switch (message) {
    case WSM_MSG_QUERY_VERSION:
        return parameter > static_cast<intptr_t>(kRequestedVersionLimit) ? 1 : 0;
    case WSM_MSG_FILL_RECORD:
        if (auto *record = reinterpret_cast<ZSSServiceRecord *>(parameter))
            record->version = WSM_SERVICE_VERSION;
        return 0;
    case WSM_MSG_CREATE: {
        auto *manager = reinterpret_cast<ZSSMEMMGR *>(parameter);
        return reinterpret_cast<intptr_t>(new (manager) ZSSiWSM(manager));
    }
    default:
        return -1;
    }
}

namespace zgl {

LibraryHooks &Hooks() {
    static LibraryHooks hooks;
    return hooks;
}

} // namespace zgl

// ---- The font-mapping library ------------------------------------------------

ZGL_API int32_t RenderPanoseInit(void) {
    zgl::ZglState &st = State();
    if (st.fontmap_state != zgl::kFontMapNotTried)
        return st.fontmap_state == zgl::kFontMapReady ? 1 : 0;
    st.fontmap_state = zgl::kFontMapFailed;
    // Font selection asks for the mapping library in the middle of drawing,
    // and every lookup works without it: a missing one is not asked about.
    st.fontmap_module = LoadOptional(GetModuleHandleA(kLibraryName), kFontMapLibrary);
    if (!st.fontmap_module)
        return 0;
    rcMAIOpenMappingSessionFn open = nullptr;
    rcMAICloseMappingSessionFn close = nullptr;
    zgl::FontMapEntries e;
    const bool bound = Bind(st.fontmap_module, "rcMAIOpenMappingSession", &open) &&
                       Bind(st.fontmap_module, "rcMAICloseMappingSession", &close) &&
                       Bind(st.fontmap_module, "hMAIMapRequest", &e.MapRequest) &&
                       Bind(st.fontmap_module, "rcMAIPackList", &e.PackList) &&
                       Bind(st.fontmap_module, "wMAIUnpackList", &e.UnpackList) &&
                       Bind(st.fontmap_module, "rcMAIFreeList", &e.FreeList);
    if (!bound)
        return 0;
    void *session = nullptr;
    if (open(&session, 0, 0, kFontMapDefaultFace, 0, 0) == ZFM_ERR_NO_TABLES)
        return 0;
    st.fontmap_session = session;
    st.fontmap = e;
    st.fontmap_state = zgl::kFontMapReady;
    return 1;
}
