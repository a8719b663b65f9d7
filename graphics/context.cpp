// Drawing contexts, device records and device data: creation, destruction,
// slots, references and the native contexts.
#include <cstring>

#include "graphics/zgl_hooks.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_attrs.h"
#include "zglo11/zglo11_context.h"
#include "zglo11/zglo11_mapping.h"

namespace {

constexpr uint32_t kContextBlockFlags = 0x402;
constexpr uint32_t kRecordBlockFlags = 0x400;
constexpr uint32_t kDataBlockFlags = 0x400;
constexpr int32_t kFrameLevel = VKE_LEVEL_CALLER;

void DestroyDCDataAsset(void *data) { WGLDestroyDCData(static_cast<WGLDCData *>(data)); }
void DestroyDCAsset(void *record) { WGLDestroyDC(static_cast<WGLDC *>(record)); }
void DestroyContextAsset(void *context) { WGLDestroyContext(static_cast<WGLContext *>(context)); }

// A save frame of the shared services around a creation, so that what the
// creation registered is destroyed if it fails midway.
class SaveFrame {
  public:
    SaveFrame() {
        zgl::SharedServices &sam = zgl::State().sam;
        open_ = sam.SaveBegin && sam.SaveBegin(0, &frame_) == VKE_OK;
    }
    ~SaveFrame() {
        if (open_)
            zgl::State().sam.SaveEnd(0, &frame_);
    }
    SaveFrame(const SaveFrame &) = delete;
    SaveFrame &operator=(const SaveFrame &) = delete;

  private:
    VKEFrame frame_{};
    bool open_ = false;
};

bool IsPrinterKind(int32_t kind) { return (kind & 0x200) != 0 || kind == WGLDC_PREVIEW; }

int32_t AutoSlot(uint32_t kind) {
    return kind == WGLDC_PREVIEW || kind == WGLDC_PRINTER || kind == WGLDC_INFO ? WGL_SLOT_PRINTER : WGL_SLOT_WINDOW;
}

HDC ScreenIC() { return wgpiCreateInfoContext(nullptr, 0); }

} // namespace

ZGL_API int32_t wgpiSlotOfKind(int32_t kind) {
    switch (kind) {
    case WGLDC_WINDOW:
    case WGLDC_PREVIEW:
        return WGL_SLOT_WINDOW;
    case WGLDC_PRINTER:
    case WGLDC_INFO:
        return WGL_SLOT_PRINTER;
    case WGLDC_METAFILE:
        return WGL_SLOT_METAFILE;
    case WGLDC_OFFSCREEN:
        return WGL_SLOT_OFFSCREEN;
    case WGLDC_MEMORY:
        return WGL_SLOT_MEMORY;
    default:
        return -1;
    }
}

ZGL_API WGLDCData *WGLCreateDCData(WGLMemDCSize *size, WGLDeviceSpec *spec, int32_t kind, WGLDC *templ,
                                   const WGLRenderPort *port, int32_t level) {
    if (wgpiSlotOfKind(kind) < 0)
        return nullptr;
    auto *data = static_cast<WGLDCData *>(zgl::BlkAlloc(sizeof(WGLDCData), kDataBlockFlags));
    if (!data)
        return nullptr;
    data->kind = static_cast<uint16_t>(kind);
    data->clip_index = WGL_CLIP_STACK_SIZE;
    data->ops = wgpGetScreenOps();
    data->logical_resolution = WGL_LOGICAL_RESOLUTION;
    data->units.x_scale = data->units.y_scale = FXP_ONE;
    WGLRenderPort none = {};
    if (!data->ops->CreateDCData(data, size, spec, kind, templ, port ? port : &none)) {
        WGLDestroyDCData(data);
        return nullptr;
    }
    data->printer_ic = nullptr;
    WGLiDCDataSetMapMode(data, IsPrinterKind(kind) ? WGL_MM_TWIPS : WGL_MM_DEVICE);
    if (data->native) {
        data->device_resolution = 10 * GetDeviceCaps(data->native, LOGPIXELSY);
    } else {
        HDC screen = GetDC(nullptr);
        data->device_resolution = 10 * GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    zgl::AssetSave(data, DestroyDCDataAsset, level);
    return data;
}

ZGL_API void WGLDestroyDCData(WGLDCData *data) {
    if (!data)
        return;
    if (data->clip)
        DeleteObject(data->clip);
    for (HRGN &saved : data->clip_stack) {
        if (saved)
            DeleteObject(saved);
        saved = nullptr;
    }
    if (data->ops)
        data->ops->DestroyDCData(data);
    if (data->printer_ic)
        DeleteDC(data->printer_ic);
    zgl::BlkFree(data);
}

ZGL_API WGLDC *WGLCreateDC(WGLMemDCSize *size, WGLDeviceSpec *spec, int32_t kind, WGLDC *templ,
                           const WGLRenderPort *port, int32_t level) {
    int32_t slot = wgpiSlotOfKind(kind);
    if (slot < 0)
        return nullptr;
    WGLDC *record = nullptr;
    {
        SaveFrame frame;
        record = static_cast<WGLDC *>(zgl::BlkAlloc(sizeof(WGLDC), kRecordBlockFlags));
        if (!record)
            return nullptr;
        WGLDCData *data = WGLCreateDCData(size, spec, kind, templ, port, kFrameLevel);
        if (!data) {
            WGLDestroyDC(record);
            return nullptr;
        }
        WGLSetDCData(record, data, slot);
        record->current = data;
        record->current_slot = static_cast<uint8_t>(slot);
        record->kind = static_cast<uint32_t>(kind);
        record->stamp = 1;
        if (slot == WGL_SLOT_WINDOW)
            record->screen_ic = ScreenIC();
    }
    zgl::AssetSave(record, DestroyDCAsset, level);
    return record;
}

ZGL_API void WGLDestroyDC(WGLDC *record) {
    if (!record)
        return;
    for (WGLDCData *&slot : record->slots)
        WGLReferenceDCData(&slot, nullptr);
    record->current = nullptr;
    wgpiDestroyInfoContext(record->screen_ic);
    record->screen_ic = nullptr;
    record->printer_ic = nullptr; // the printer data owns it
    zgl::BlkFree(record);
}

ZGL_API WGLContext *WGLCreateContext(WGLDC *record, uint16_t flags, int32_t level) {
    if (!record)
        return nullptr;
    WGLContext *context = nullptr;
    {
        SaveFrame frame;
        context = static_cast<WGLContext *>(zgl::BlkAlloc(sizeof(WGLContext), kContextBlockFlags));
        if (!context)
            return nullptr;
        WGLAssociateDC(context, record);
        context->draw_mode = WGL_DEFAULT_DRAW_MODE;
        context->flags = flags;
        WGLiInitMapping(context);
        context->render_data = WGLiDefaultRenderData();
        for (uint16_t &cur : context->render_data->current)
            cur = WSM_ID_NONE;
    }
    zgl::AssetSave(context, DestroyContextAsset, level);
    context->map_stamp = 0;
    context->err_handler = nullptr;
    return context;
}

ZGL_API void WGLDestroyContext(WGLContext *context) {
    if (!context)
        return;
    if (WGLDC *record = context->device) {
        if (--record->context_count <= 0)
            WGLDestroyDC(record);
    }
    zgl::BlkFree(context);
}

ZGL_API void WGLAssociateDC(WGLContext *context, WGLDC *record) {
    if (context->device)
        --context->device->context_count;
    context->device = record;
    if (record)
        ++record->context_count;
}

ZGL_API void WGLReferenceDCData(WGLDCData **slot, WGLDCData *data) {
    if (WGLDCData *old = *slot) {
        *slot = nullptr;
        if (--old->refs <= 0)
            WGLDestroyDCData(old);
    }
    if (data)
        ++data->refs;
    *slot = data;
}

ZGL_API void WGLSetDCData(WGLDC *record, WGLDCData *data, int32_t slot) {
    if (!record || slot < 0 || slot >= WGL_SLOT_COUNT)
        return;
    bool was_current = record->current == record->slots[slot];
    WGLReferenceDCData(&record->slots[slot], data);
    if (was_current && record->current_slot == slot)
        record->current = data;
    if (data && data->kind == WGLDC_PREVIEW && data->flags == 0)
        zgl::Hooks().SetPreviewMap(record, data);
}

ZGL_API WGLDCData *WGLGetDCData(WGLDC *record, int32_t slot) {
    if (!record || slot < 0 || slot >= WGL_SLOT_COUNT)
        return nullptr;
    return record->slots[slot];
}

ZGL_API WGLDC *WGLGetDC(WGLContext *context) { return context ? context->device : nullptr; }

ZGL_API int32_t WGLSetCurrentDC(WGLDC *record, int32_t slot) {
    int32_t previous = record->current_slot;
    if (slot == WGL_SLOT_AUTO)
        slot = AutoSlot(record->kind);
    if (slot < 0 || slot >= WGL_SLOT_COUNT)
        return previous;
    if (slot == WGL_SLOT_PRINTER && record->slots[slot])
        record->printer_ic = record->slots[slot]->printer_ic;
    record->current = record->slots[slot];
    record->current_slot = static_cast<uint8_t>(slot);
    ++record->stamp;
    return previous;
}

ZGL_API void WGLiResetDC(WGLDC *record) {
    if (!record)
        return;
    int32_t slot = wgpiSlotOfKind(static_cast<int32_t>(record->kind));
    if (slot < 0)
        return;
    record->current = record->slots[slot];
    record->current_slot = static_cast<uint8_t>(slot);
}

ZGL_API void WGLResetDC(WGLContext *context) { WGLiResetDC(context->device); }

ZGL_API void WGLSetDC(WGLContext *context, WGLDC *record) {
    WGLSetDCData(record, record->current, WGL_SLOT_PRINTER);
    WGLDC *own = context->device;
    own->current = own->slots[WGL_SLOT_PRINTER];
    own->current_slot = WGL_SLOT_PRINTER;
}

ZGL_API void WGLSetupDCData(WGLContext *context, WGLDCData *data, int32_t slot) {
    WGLSetDCData(context->device, data, slot);
    if (data && slot == WGL_SLOT_PRINTER) {
        WGLiDCDataSetMapMode(data, WGL_MM_TWIPS);
        if (data->native)
            data->device_resolution = 10 * GetDeviceCaps(data->native, LOGPIXELSY);
    }
    WGLInvalidate(context);
}

ZGL_API void WGLInvalidate(WGLContext *context) {
    if (WGLDCData *data = context->device ? context->device->current : nullptr) {
        zgl::Hooks().FlushDC(data);
        data->ops->SetDrawMode(context, context->draw_mode);
    }
    WGLiForceSetup(context);
}

// ---- Native contexts ---------------------------------------------------------

ZGL_API HDC WGLGetNativeContext(WGLContext *context) {
    WGLDCData *data = context && context->device ? context->device->current : nullptr;
    return data ? data->native : nullptr;
}

ZGL_API HDC WGLDCGetNativeContext(WGLDC *record) {
    return record && record->current ? record->current->native : nullptr;
}

ZGL_API void WGLDCSetNativeContext(WGLDC *record, HDC native) {
    if (record && record->current)
        record->current->native = native;
}

ZGL_API HDC WGLDCDataGetNativeContext(WGLDCData *data) { return data ? data->native : nullptr; }

ZGL_API void WGLSetNativeContext(WGLContext *context, HDC native) {
    WGLDC *record = context->device;
    WGLDCData *data = record->current;
    if (!data)
        return;
    if (!native) {
        if (data->kind == WGLDC_PRINTER)
            record->printer_ic = data->printer_ic;
        else if (!record->screen_ic)
            record->screen_ic = ScreenIC();
    }
    data->native = native;
    wgpiInvalidateDCShadow(&data->shadow);
}

ZGL_API HDC WC_SAFE_NATIVECONTEXT(WGLContext *context) {
    WGLDC *record = context->device;
    WGLDCData *data = record->current;
    if (!data)
        return record->screen_ic;
    if (data->kind == WGLDC_METAFILE) {
        WGLDCData *window = record->slots[WGL_SLOT_WINDOW];
        return window && window->native ? window->native : record->screen_ic;
    }
    if (data->native)
        return data->native;
    return data->kind == WGLDC_PRINTER ? record->printer_ic : record->screen_ic;
}

ZGL_API HDC wgpGetSafeIC(WGLContext *context) {
    WGLDC *record = context->device;
    if (record->screen_ic)
        return record->screen_ic;
    WGLDCData *data = record->current;
    if (!data)
        return nullptr;
    if (data->kind == WGLDC_METAFILE) {
        WGLDCData *window = record->slots[WGL_SLOT_WINDOW];
        return window ? window->native : nullptr;
    }
    if (data->native)
        return data->native;
    return data->kind == WGLDC_PRINTER ? record->printer_ic : nullptr;
}

ZGL_API int32_t wgpiTypeOfNativeContext(WGLContext *, HDC native, int32_t *type) {
    int32_t t = WGL_NATIVE_OTHER;
    switch (GetDeviceCaps(native, TECHNOLOGY)) {
    case DT_PLOTTER:
    case DT_RASPRINTER:
        t = WGL_NATIVE_PRINTER;
        break;
    case DT_RASDISPLAY:
        t = WGL_NATIVE_SCREEN;
        break;
    case DT_METAFILE:
        t = WGL_NATIVE_METAFILE;
        break;
    default:
        break;
    }
    if (type)
        *type = t;
    return t;
}

ZGL_API HDC wgpiCreateInfoContext(const WGLDeviceSpec *spec, int32_t which) {
    if (which == 0)
        return CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    if (which == 1 && spec)
        return CreateICA(spec->driver, spec->device, spec->output, nullptr);
    return nullptr;
}

ZGL_API void wgpiDestroyInfoContext(HDC native) {
    if (native)
        DeleteDC(native);
}

// ---- State of a context ------------------------------------------------------

ZGL_API void WGLSetOSR(WGLContext *context, int32_t on) {
    if (on)
        context->flags |= WGL_CTX_OSR_WANTED;
    else
        context->flags &= ~WGL_CTX_OSR_WANTED;
}

ZGL_API void WGLSetWinBounds(WGLContext *context, const WGLRect *rect) {
    if (!rect) {
        if (context->err_handler)
            context->err_handler(WGL_ERR_NO_BOUNDS, 0, 0, 0, 0, 0);
        return;
    }
    context->win_bounds = *rect;
    context->flags |= WGL_CTX_BOUNDS_CHANGED;
}

ZGL_API void WGLGetWinBounds(WGLContext *context, WGLRect *rect) { *rect = context->win_bounds; }

ZGL_API void WGLSetRenderPort(WGLContext *context, uint32_t drawable) {
    if (WGLDCData *data = context->device->current)
        data->port.drawable = drawable;
}

ZGL_API uint32_t WGLGetRenderPort(WGLContext *context) {
    WGLDCData *data = context->device->current;
    return data ? data->port.drawable : 0;
}

ZGL_API uint32_t WGLGetDrawable(WGLContext *context) { return WGLGetRenderPort(context); }

ZGL_API void WGLSetType(WGLContext *context, int32_t kind) {
    if (WGLDCData *data = context->device->current)
        data->kind = static_cast<uint16_t>(kind);
}

ZGL_API int32_t WGLGetType(WGLContext *context) {
    WGLDCData *data = context->device->current;
    return data ? data->kind : 0;
}

ZGL_API WSMStylePool *WGLGetStyleMgr(WGLContext *context) { return context ? context->style_pool : nullptr; }

ZGL_API void WGLSetErrHandler(WGLContext *context, WGLErrHandler handler) { context->err_handler = handler; }

ZGL_API void WGLGetErrHandler(WGLContext *) {}

ZGL_API uint32_t WGLGetContextOptions(WGLContext *context) { return context->options; }

ZGL_API void WGLSetContextOptions(WGLContext *context, uint32_t options) { context->options = options; }

ZGL_API int32_t WGLDCGetDeviceCaps(WGLDC *record, uint16_t count, const int32_t *indexes, int32_t *values) {
    WGLDCData *data = record ? record->current : nullptr;
    return data ? data->ops->GetDeviceCaps(data, count, indexes, values) : 0;
}

ZGL_API int32_t WGLGetDeviceCaps(WGLContext *context, uint16_t count, const int32_t *indexes, int32_t *values) {
    return WGLDCGetDeviceCaps(context->device, count, indexes, values);
}

ZGL_API uint32_t WGLiSAMHandle(uint32_t value) { return value; }

ZGL_API uint32_t WGLiSAMh(uint32_t value) { return value; }
