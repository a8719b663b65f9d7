// Creating and destroying instances (LibCreate, LibDestroy), the first-
// instance set-up and the host-less default instance.
#include <cstring>

#include "chart/host/activation.h"
#include "chart/data/link_dde.h"
#include "chart/data/data_block.h"
#include "chart/core/engine.h"
#include "chart/host/palette_link.h"
#include "chart/host/text_edit.h"
#include "chart/layout/composition_rules.h"
#include "chart/data/data_sheet.h"
#include "chart/data/file_dialog.h"
#include "chart/host/menus.h"
#include "chart/core/unicode.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/user/clipboard.h"

namespace {

constexpr uint32_t kInstanceMemory[] = {CHT_SVC_ALLOC, CHT_SVC_LOCK, CHT_SVC_UNLOCK, CHT_SVC_FREE, 0};
constexpr uint32_t kAbortService[] = {CHT_SVC_ABORT_CHECK, 0};
constexpr int kFormatNameBytes = 64;

// Where an instance's memory came from, and how to give it back.
struct InstanceMemory {
    bool host = false;
    uintptr_t handle = 0;
    ChtHostServiceFn services[4] = {};
    ChtInstance *chart = nullptr;

    void Unlock(uintptr_t host_value, int32_t keep) {
        if (host)
            reinterpret_cast<ChtSvcUnlockFn>(services[2])(host_value, handle, keep);
        else
            GlobalUnlock(HGLOBAL(uint32_t(handle)));
    }
    void Free(uintptr_t host_value) {
        Unlock(host_value, 0);
        if (host)
            reinterpret_cast<ChtSvcFreeFn>(services[3])(host_value, handle);
        else
            GlobalFree(HGLOBAL(uint32_t(handle)));
        chart = nullptr;
    }
};

// The probe stands for the instance that does not exist yet, so that the
// host can be asked before the memory is allocated.
ChtInstance *Probe(uintptr_t host, ChtHostCallback callback) {
    static ChtInstance probe;
    std::memset(static_cast<void *>(&probe), 0, sizeof probe);
    probe.host_value = host;
    probe.host_callback = callback;
    return &probe;
}

bool AllocateOwn(InstanceMemory *memory) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ChtInstance));
    if (!handle)
        return false;
    void *block = GlobalLock(handle);
    if (!block) {
        GlobalFree(handle);
        return false;
    }
    memory->handle = handle.Value();
    memory->chart = static_cast<ChtInstance *>(block);
    return true;
}

bool AllocateFromHost(ChtInstance *probe, InstanceMemory *memory) {
    memory->host = true;
    if (!chRequestServices(probe, kInstanceMemory, memory->services))
        return false;
    const uintptr_t handle =
        reinterpret_cast<ChtSvcAllocFn>(memory->services[0])(probe->host_value, sizeof(ChtInstance));
    if (!handle)
        return false;
    memory->handle = handle;
    void *block = reinterpret_cast<ChtSvcLockFn>(memory->services[1])(probe->host_value, handle);
    if (!block) {
        reinterpret_cast<ChtSvcFreeFn>(memory->services[3])(probe->host_value, handle);
        return false;
    }
    memory->chart = static_cast<ChtInstance *>(block);
    return true;
}

// The one-time set-up of the first instance: the clipboard format names.
bool FirstInstanceSetup() {
    ChtModuleState &m = chModule();
    const int32_t was_shareable = chSetShareableAllocations(1);
    bool ok = true;
    if (!m.first_instance_steps[0]) {
        // The layout's composition rules: a chart cannot be laid out
        // without them, so an instance is refused rather than made.
        if (chBuildRuleTable() == 0) {
            chSetRecipeTable();
            m.first_instance_steps[0] = 1;
        } else {
            ok = false;
        }
    }
    if (!m.first_instance_steps[1]) {
        chLoadResString(CHT_STR_NATIVE_FORMAT, m.native_format_name, kFormatNameBytes);
        chLoadResString(CHT_STR_PICTURE_FORMAT, m.picture_format_name, kFormatNameBytes);
        m.native_clipboard_format = m.native_format_name[0] ? RegisterClipboardFormatA(m.native_format_name) : 0;
        m.transfer_format = {uint16_t(m.native_clipboard_format), nullptr, CHT_ASPECT_CONTENT, -1, CHT_MEDIUM_GLOBAL};
        if (m.native_clipboard_format != 0)
            m.first_instance_steps[1] = 1;
        else
            ok = false;
    }
    chSetShareableAllocations(was_shareable);
    return ok;
}

void UndoFirstInstanceSetup() {
    ChtModuleState &m = chModule();
    if (m.first_instance_steps[0])
        chFreeRuleTable();
    m.first_instance_steps[0] = 0;
    m.first_instance_steps[1] = 0;
    chFreeFontList();
}

// The default instance: made once per module, activated with sample data. A
// failure leaves it missing.
void CreateDefaultInstance(uintptr_t host_value) {
    ChtModuleState &m = chModule();
    if (m.default_instance_flag)
        return;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof(ChtInstance));
    if (!handle)
        return;
    auto *chart = static_cast<ChtInstance *>(GlobalLock(handle));
    if (!chart) {
        GlobalFree(handle);
        return;
    }
    chInitInstanceFields(chart, host_value);
    chart->host_callback = &chNullHostCallback;
    chart->memory_handle = handle.Value();
    chSetHostKind(chart);
    if (chSheetCreate(&chart->data_sheet))
        chart->data_block = chCreateDataBlock(chart);
    if (!chart->data_sheet || chActivateDefaultInstance(chart) != CHT_OK) {
        ChtChartScope scope(chart);
        if (chart->activated)
            LibTerminate(chart);
        chFreeDataBlock(chart->data_block, chart);
        chart->data_block = nullptr;
        chSheetDiscard(chart->data_sheet);
        GlobalUnlock(handle);
        GlobalFree(handle);
        return;
    }
    m.default_instance = chart;
    m.default_instance_memory = handle;
    m.default_instance_flag = 1;
}

void DestroyDefaultInstance() {
    ChtModuleState &m = chModule();
    ChtInstance *chart = m.default_instance;
    if (!chart)
        return;
    {
        ChtChartScope scope(chart);
        chFreeDataBlock(chart->data_block, chart);
        chart->data_block = nullptr;
        chSheetDiscard(chart->data_sheet);
        chart->data_sheet = nullptr;
        LibTerminate(chart);
    }
    GlobalUnlock(m.default_instance_memory);
    GlobalFree(m.default_instance_memory);
    m.default_instance = nullptr;
    m.default_instance_memory = HGLOBAL();
    m.default_instance_flag = 0;
}

// Gives back what a failed LibCreate made of the module state.
void UndoModuleSetup(bool loaded_language) {
    if (chModule().instance_count == 0 && loaded_language)
        chFreeLanguageLibrary();
}

} // namespace

KST_API uintptr_t LibCreate(uintptr_t, uintptr_t host, ChtHostCallback callback) {
    ChtModuleState &m = chModule();
    if (!callback)
        return 0;
    ChtInstance *probe = Probe(host, callback);
    const bool loaded_language = !m.language_library;
    if (!chLoadLanguageLibrary(probe))
        return 0;
    if (!chBindSharedServices(host, callback)) {
        chFreeLanguageLibrary();
        return 0;
    }
    if (m.instance_count == 0 && !FirstInstanceSetup()) {
        UndoModuleSetup(loaded_language);
        return 0;
    }

    char name[CHT_HOST_NAME_BYTES];
    chHostName(probe, name);
    InstanceMemory memory;
    const bool own = name[0] == 0 || std::strcmp(name, "Cellix") == 0;
    if (!(own ? AllocateOwn(&memory) : AllocateFromHost(probe, &memory))) {
        UndoModuleSetup(loaded_language);
        return 0;
    }
    ChtInstance *chart = memory.chart;
    std::memset(static_cast<void *>(chart), 0, sizeof *chart);
    if (memory.host) {
        ChtHostServiceFn abort[1] = {};
        if (chRequestServices(probe, kAbortService, abort))
            chart->abort_check = reinterpret_cast<ChtSvcAbortFn>(abort[0]);
    }

    if (!UNIInitCodePages()) {
        // The state is made again by the next LibCreate; the string helpers
        // pass handle 0 meanwhile.
    }
    chart->drawing_context = nullptr;
    chInitInstanceFields(chart, host);

    {
        ChtChartScope scope(chart);
        chart->host_callback = callback;
        chart->memory_handle = memory.handle;
        chart->instance_flags |= m.palette_from_host;
        chart->host_storage = chCallHost(chart, CHT_HOST_STORAGE, 0, 0);
        chSetHostKind(chart);
        if (!chSheetCreate(&chart->data_sheet)) {
            memory.Free(host);
            if (m.instance_count == 0)
                UNITermCodePages();
            UndoModuleSetup(loaded_language);
            return 0;
        }
        // Without a block the chart keeps its own sheet; the coupling then
        // does nothing.
        chart->data_block = chCreateDataBlock(chart);
        m.instance_count += 1;
        memory.Unlock(host, 1);
        CreateDefaultInstance(host);
    }
    return memory.handle;
}

KST_API int32_t LibDestroy(ChtInstance *chart) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE_DESTROY;
    ChtModuleState &m = chModule();
    {
        ChtChartScope scope(chart);
        chFreeDataBlock(chart->data_block, chart);
        chart->data_block = nullptr;
        chSheetDiscard(chart->data_sheet);
        chart->data_sheet = nullptr;
        chCancelTextEdit(chart);
        if (chart->activated)
            LibTerminate(chart);
        if (!(chart->instance_flags & CHT_IFLAG_PALETTE_FROM_HOST))
            chPaletteUnregister(chart, 0);
        if (m.instance_count > 0)
            m.instance_count -= 1;
        if (m.instance_count == 0 && chart->host_storage == 0)
            chCloseHelp(chart, chart->host_window, m.host_language);
        if (m.instance_count == 0) {
            // The data-file dialog's state holds texts of the language
            // library and sheets of the shared memory: it goes first.
            fv_release();
            chFreeLanguageLibrary();
            UNITermCodePages();
            if (m.unicode_edit_library)
                FreeLibrary(m.unicode_edit_library);
            m.unicode_edit_library = HMODULE();
            // The palette's library, loaded by the first request a chart
            // sent it, goes with the last chart.
            chFreeUiLibrary();
            DestroyDefaultInstance();
        }
    }
    if (m.instance_count == 0)
        UndoFirstInstanceSetup();
    // The links' DDE client goes once no conversation is open.
    chLinkDdeRelease();
    return CHT_LIB_OK;
}
