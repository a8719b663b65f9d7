// The shared services: binding the "MEM " and "INFO" interfaces (from the
// host, else from ZVSSO31 and the engine's own palette object), the chart
// heap over "MEM ", and the heap's error report.
#include <cstdio>
#include <cstring>

#include "chart/core/engine.h"
#include "outside/zvsso31/zvsso31.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"

namespace {

constexpr int kSlotMem = 0;
constexpr int kSlotInfo = 1;
constexpr uint32_t kServiceTags[] = {VKE_SERVICE_MEM, VKE_SERVICE_SAM, VKE_SERVICE_FILE, VKE_SERVICE_DLIB};
constexpr const char *kSharedServicesName = "ZVSSO31.DLL";
constexpr const char *kServiceInitName = "VKEServiceInit";
constexpr const char *kServiceInterfaceName = "VKEServiceInterface";
constexpr uint16_t kPaletteFromHost = 4;
constexpr int32_t kNoInterface = int32_t(0x80004002u);
constexpr uint32_t kPaletteVersion = 0x10000;
constexpr uint32_t kDebugSetup[4] = {256, 8, 0x8000, 0x8000};
constexpr size_t kReportBytes = 256;
constexpr UINT kStopIcon = 0x10;
constexpr UINT kOkOnly = 0x00;
constexpr char kHeapErrorFormat[] = "Heap Error: heap %lx, ptr %lx, err %lx\n";
constexpr char kErrorCaption[] = "Internal Chart Error";

VKEInterface *MemInterface() { return static_cast<VKEInterface *>(chModule().services.interfaces[kSlotMem]); }

template <typename Fn> Fn MemSlot(VKEInterface *mem, int slot, VKEInterface **self) {
    const VKEInterfaceEntry &entry = mem->table[slot];
    *self = reinterpret_cast<VKEInterface *>(reinterpret_cast<uint8_t *>(mem) + entry.adjust);
    return reinterpret_cast<Fn>(entry.proc);
}

// The engine's own palette object's entries.
int32_t PaletteQuery(ChtInterface *, const void *, void **out) {
    if (out)
        *out = nullptr;
    return kNoInterface;
}

int32_t PaletteAddRef(ChtInterface *) { return ++chModule().own_palette.references; }
int32_t PaletteRelease(ChtInterface *) { return --chModule().own_palette.references; }

intptr_t PaletteRequest(ChtInterface *, int32_t code, intptr_t argument) { return chUiRequest(code, argument); }

const ChtInterfaceEntry *OwnPaletteTable() {
    static const ChtInterfaceEntry table[] = {
        {nullptr, 0},
        {reinterpret_cast<void (*)(void)>(&PaletteQuery), 0},
        {reinterpret_cast<void (*)(void)>(&PaletteAddRef), 0},
        {reinterpret_cast<void (*)(void)>(&PaletteRelease), 0},
        {reinterpret_cast<void (*)(void)>(&PaletteRequest), 0},
    };
    return table;
}

// The "Debug" value, read once per process.
void ReadDebugSettings() {
    ChtModuleState &m = chModule();
    if (m.debug_read)
        return;
    m.debug_read = 1;
    HKEY key{};
    if (RegOpenKeyA(HKEY_CURRENT_USER, kChtChartDebugKey, &key) != ERROR_SUCCESS)
        return;
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExA(key, "Debug", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) == ERROR_SUCCESS &&
        size == sizeof value) {
        m.debug_value = value;
        m.debug_flag = 1;
    }
    RegCloseKey(key);
}

} // namespace

void *chLoadSharedServices(void) {
    ChtModuleState &m = chModule();
    if (m.service_entry)
        return m.service_entry;
    if (!m.shared_services_module)
        m.shared_services_module = chLoadDLL(m.own_module, kSharedServicesName);
    if (!m.shared_services_module)
        return nullptr;
    auto init = reinterpret_cast<VKEServiceInitFn>(GetProcAddress(m.shared_services_module, kServiceInitName));
    if (!init)
        return nullptr;
    for (uint32_t tag : kServiceTags)
        init(tag);
    m.service_entry = reinterpret_cast<void *>(init);
    return m.service_entry;
}

int32_t chBindSharedServices(uintptr_t host, ChtHostCallback callback) {
    ChtModuleState &m = chModule();
    ChtServiceTable &t = m.services;
    t.tags[kSlotMem] = CHT_TAG_MEM;
    t.tags[kSlotInfo] = CHT_TAG_INFO;
    t.tags[CHT_SERVICE_SLOTS] = 0;
    void *const info_before = t.interfaces[kSlotInfo];
    if (callback)
        callback(host, CHT_HOST_INTERFACES, reinterpret_cast<intptr_t>(t.tags),
                 reinterpret_cast<intptr_t>(t.interfaces));

    if (!chLoadSharedServices()) {
        chMessageBoxStrings(CHT_STR_NO_SERVICES, CHT_STR_CAPTION, kOkOnly);
        return 0;
    }
    if (t.interfaces[kSlotInfo] && t.interfaces[kSlotInfo] != info_before)
        m.palette_from_host = kPaletteFromHost;
    if (!t.interfaces[kSlotInfo])
        t.interfaces[kSlotInfo] = reinterpret_cast<void *>(chPaletteServiceEntry(2, 0));
    if (!t.interfaces[kSlotMem]) {
        auto lookup =
            reinterpret_cast<VKEServiceInterfaceFn>(GetProcAddress(m.shared_services_module, kServiceInterfaceName));
        if (lookup)
            t.interfaces[kSlotMem] = lookup(VKE_SERVICE_MEM);
    }
    if (VKEInterface *mem = MemInterface()) {
        ReadDebugSettings();
        if (m.debug_flag) {
            VKEInterface *self = nullptr;
            auto debug = MemSlot<VKEMemDebugFn>(mem, VKE_MEM_SLOT_DEBUG, &self);
            if (debug)
                debug(self, 0, m.debug_value & 0xFFFF, kDebugSetup[0], kDebugSetup[1], kDebugSetup[2], kDebugSetup[3]);
            auto handler = MemSlot<VKEMemErrorHandlerFn>(mem, VKE_MEM_SLOT_ERROR_HANDLER, &self);
            if (handler)
                handler(self, &chHeapErrorReport, nullptr);
        }
    }
    return 1;
}

void chFreeSharedServices(void) {
    ChtModuleState &m = chModule();
    if (VKEInterface *mem = MemInterface(); mem && m.debug_flag) {
        VKEInterface *self = nullptr;
        auto handler = MemSlot<VKEMemErrorHandlerFn>(mem, VKE_MEM_SLOT_ERROR_HANDLER, &self);
        if (handler)
            handler(self, nullptr, nullptr);
        auto debug = MemSlot<VKEMemDebugFn>(mem, VKE_MEM_SLOT_DEBUG, &self);
        if (debug)
            debug(self, 0, 0, kDebugSetup[0], kDebugSetup[1], kDebugSetup[2], kDebugSetup[3]);
    }
    if (m.shared_services_module)
        FreeLibrary(m.shared_services_module);
    m.shared_services_module = HMODULE();
    m.service_entry = nullptr;
    m.services = ChtServiceTable{};
}

int32_t chHeapErrorReport(uint32_t heap, const void *block, int32_t error) {
    ChtModuleState &m = chModule();
    // The caption is one of the engine's own strings.
    char caption[kReportBytes] = "";
    if (LoadStringA(m.own_module, CHT_OWN_STR_ERROR_CAPTION, caption, sizeof caption) == 0)
        std::strcpy(caption, kErrorCaption);
    char text[kReportBytes];
    std::snprintf(text, sizeof text, kHeapErrorFormat, static_cast<unsigned long>(heap),
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)),
                  static_cast<unsigned long>(uint32_t(error)));
    OutputDebugStringA(text);
    if (m.heap_error_reports < CHT_HEAP_REPORTS_SHOWN) {
        m.heap_error_reports += 1;
        MessageBoxA(HWND(), text, caption, kStopIcon);
    }
    return -1;
}

intptr_t chPaletteServiceEntry(int32_t request, intptr_t target) {
    ChtModuleState &m = chModule();
    switch (request) {
    case 0:
        return target > 2 ? 1 : 0;
    case 1:
        if (target)
            reinterpret_cast<uint32_t *>(target)[1] = kPaletteVersion;
        return 0;
    case 2:
        m.own_palette.table = OwnPaletteTable();
        m.own_palette.references = 0;
        return reinterpret_cast<intptr_t>(&m.own_palette);
    default:
        return -1;
    }
}

void *chMEM_ALLOC(uint32_t bytes) {
    VKEInterface *mem = MemInterface();
    ChtEngineState &e = chModule().engine;
    void *block = nullptr;
    if (mem) {
        VKEInterface *self = nullptr;
        auto alloc = MemSlot<VKEMemAllocFn>(mem, VKE_MEM_SLOT_ALLOC, &self);
        block = alloc ? alloc(self, 0, bytes, CHT_HEAP_FLAGS) : nullptr;
    }
    e.last_alloc_error = block ? 0 : CHT_ERR_NO_MEMORY;
    return block;
}

void chMEM_FREE(void *block) {
    VKEInterface *mem = MemInterface();
    if (!mem || !block)
        return;
    VKEInterface *self = nullptr;
    auto release = MemSlot<VKEMemFreeFn>(mem, VKE_MEM_SLOT_FREE, &self);
    if (release)
        release(self, block);
}

void *chMemRealloc(void *block, uint32_t bytes) {
    VKEInterface *mem = MemInterface();
    if (!mem)
        return nullptr;
    VKEInterface *self = nullptr;
    auto realloc = MemSlot<VKEMemReallocFn>(mem, VKE_MEM_SLOT_REALLOC, &self);
    return realloc ? realloc(self, block, bytes, CHT_HEAP_FLAGS) : nullptr;
}

uint32_t chMemSize(const void *block) {
    VKEInterface *mem = MemInterface();
    if (!mem || !block)
        return 0;
    VKEInterface *self = nullptr;
    auto size = MemSlot<VKEMemSizeFn>(mem, VKE_MEM_SLOT_SIZE, &self);
    return size ? size(self, block) : 0;
}
