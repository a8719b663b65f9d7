// Metafiles: the recording device, playback (nested into a recording, or
// filtered), the stored bits with their 20-byte header, and metafile
// records from clipboard pictures.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/draw_private.h"
#include "graphics/zgl_state.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_metafile.h"
#include "zglo11/zglo11_pixmap.h"

namespace {

constexpr uint16_t kPaletteSelection = META_SELECTPALETTE;

WGLMetafile *NewRecord() {
    auto *r = static_cast<WGLMetafile *>(zgl::BlkAlloc(sizeof(WGLMetafile), zgl::kMetafileRecordFlags));
    if (r)
        *r = WGLMetafile{WGL_MF_MAP_MODE, 0, 0, nullptr};
    return r;
}

WGLRect MapToDeviceRect(WGLContext *c, const WGLRect &r) {
    WGLRect d = r;
    WGLMapRect(c, &d, WGL_TO_DEVICE_OFFSET);
    return d;
}

// Playback into a metafile being recorded: the picture's window origin and
// extent are rewritten to land in the target; its viewport records dropped.
struct Nested {
    WGLRect target;
    WGLBox frame;
    POINT origin{};
    SIZE extent{};
    bool have_origin = false, have_extent = false;
};

// The platform's enumerator copies each record into a buffer with zero
// words behind it (EnumMetaFile), so the first two parameters can be read
// whatever size a damaged record claims; a later one only inside the record.
constexpr int kPaddedParams = 2;
constexpr DWORD kRecordHeadWords = 3; // rdSize (two words) and rdFunction

int16_t Param(const METARECORD *r, int i) {
    KST_ASSERT(i >= 0 && (i < kPaddedParams || kRecordHeadWords + static_cast<DWORD>(i) < r->rdSize));
    return static_cast<int16_t>(r->rdParm[i]);
}

INT NestedProc(HDC dc, HANDLETABLE *table, METARECORD *record, INT objects, LPARAM data) {
    auto *n = reinterpret_cast<Nested *>(data);
    KST_ASSERT(n != nullptr); // wgpPlayMetafile's own frame
    switch (record->rdFunction) {
    case META_SETWINDOWORG: // parameters: y, x
        n->origin = POINT{Param(record, 1), Param(record, 0)};
        n->have_origin = true;
        break;
    case META_SETWINDOWEXT:
        n->extent = SIZE{Param(record, 1), Param(record, 0)};
        n->have_extent = true;
        break;
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
        return 1;
    default:
        PlayMetaFileRecord(dc, table, record, static_cast<UINT>(objects));
        return 1;
    }
    if (n->have_origin && n->have_extent) {
        POINT o;
        SIZE e;
        if (wgpiSetMetaOrgAndExt(&n->target, &n->frame, &n->origin, &n->extent, &o, &e)) {
            SetWindowOrgEx(dc, o.x, o.y, nullptr);
            SetWindowExtEx(dc, e.cx, e.cy, nullptr);
        } else {
            SetWindowOrgEx(dc, n->origin.x, n->origin.y, nullptr);
            SetWindowExtEx(dc, n->extent.cx, n->extent.cy, nullptr);
        }
    }
    return 1;
}

} // namespace

ZGL_API INT wgpiEnumMetaFileFilt(HDC dc, HANDLETABLE *table, METARECORD *record, INT objects, LPARAM) {
    if (record->rdFunction != kPaletteSelection)
        PlayMetaFileRecord(dc, table, record, static_cast<UINT>(objects));
    return 1;
}

// ---- Recording -------------------------------------------------------------------------

ZGL_API int32_t wgpGetMetafileType(HMETAFILE handle) {
    return handle && GetObjectType(HGDIOBJ::FromValue(handle.Value())) == OBJ_METAFILE ? WGL_MF_STANDARD : WGL_MF_NONE;
}

ZGL_API int32_t wgpCreateMetafile(WGLContext *c, const WGLRect *r) {
    WGLDCData *d = c && c->device ? c->device->slots[WGL_SLOT_METAFILE] : nullptr;
    if (!d || !d->native || !r)
        return 0;
    const int32_t left = std::min(r->left, r->right), top = std::min(r->top, r->bottom);
    const int32_t width = std::abs(r->right - r->left), height = std::abs(r->bottom - r->top);
    SetWindowOrgEx(d->native, left, top, nullptr);
    SetWindowExtEx(d->native, width, height, nullptr);
    IntersectClipRect(d->native, left, top, left + width, top + height);
    zgl::State().metafile_frame = WGLBox{left, top, width, height};
    return 1;
}

ZGL_API int32_t WGLCreateMetafile(WGLContext *c, const char *file, const WGLRect *rect) {
    if (!c || !c->device || !rect)
        return 0;
    const WGLRect device = MapToDeviceRect(c, *rect);
    WGLDCData *current = zgl::CurrentData(c);
    int32_t dpi = current && current->native ? GetDeviceCaps(current->native, LOGPIXELSY) : 0;
    if (dpi <= 0)
        dpi = zgl::State().screen_dpi_y;
    WGLDeviceSpec spec{};
    if (file) {
        const size_t n = strnlen(file, sizeof spec.driver);
        if (n >= sizeof spec.driver)
            return 0; // a name the device data could not carry whole
        std::memcpy(spec.driver, file, n);
    }
    WGLDCData *data =
        WGLCreateDCData(nullptr, file ? &spec : nullptr, WGLDC_METAFILE, c->device, nullptr, VKE_LEVEL_OWNED);
    if (!data)
        return 0;
    data->device_resolution = 10 * dpi;
    WGLSetDCData(c->device, data, WGL_SLOT_METAFILE);
    WGLSetCurrentDC(c->device, WGL_SLOT_METAFILE);
    return wgpCreateMetafile(c, &device) ? 1 : 0;
}

ZGL_API WGLMetafile *WGLCloseMetafile(WGLContext *c) {
    WGLDCData *d = c && c->device ? c->device->slots[WGL_SLOT_METAFILE] : nullptr;
    if (!d)
        return nullptr;
    WGLMetafile *record = NewRecord();
    HMETAFILE handle = d->native ? CloseMetaFile(d->native) : nullptr;
    d->native = nullptr;
    zgl::State().metafile_frame.width = zgl::State().metafile_frame.height = 0;
    const bool current = c->device->current_slot == WGL_SLOT_METAFILE;
    WGLSetDCData(c->device, nullptr, WGL_SLOT_METAFILE);
    if (current)
        WGLiResetDC(c->device);
    if (!record) {
        if (handle)
            DeleteMetaFile(handle);
        return nullptr;
    }
    record->handle = handle;
    return record;
}

// ---- Playback --------------------------------------------------------------------------

ZGL_API bool wgpiSetMetaOrgAndExt(const WGLRect *t, const WGLBox *f, const POINT *o, const SIZE *e, POINT *new_origin,
                                  SIZE *new_extent) {
    const int64_t w = static_cast<int64_t>(t->right) - t->left, h = static_cast<int64_t>(t->bottom) - t->top;
    if (w == 0 || h == 0)
        return false;
    const int64_t e1 = (static_cast<int64_t>(t->right) - f->width - f->x) * e->cx / w;
    const int64_t f1 = static_cast<int64_t>(e->cx) * (static_cast<int64_t>(t->left) - f->x) / w;
    const int64_t e2 = (static_cast<int64_t>(t->bottom) - f->height - f->y) * e->cy / h;
    const int64_t f2 = static_cast<int64_t>(e->cy) * (static_cast<int64_t>(t->top) - f->y) / h;
    *new_origin = POINT{static_cast<LONG>(o->x - f1), static_cast<LONG>(o->y - f2)};
    *new_extent = SIZE{static_cast<LONG>(e->cx + f1 - e1), static_cast<LONG>(e->cy + f2 - e2)};
    return true;
}

ZGL_API void wgpPlayMetafile(WGLContext *c, const WGLMetafile *record, const WGLRect *r) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !record || !r || wgpGetMetafileType(record->handle) != WGL_MF_STANDARD)
        return;
    HDC dc = d->native;
    const INT saved = SaveDC(dc);
    SetMapMode(dc, record->map_mode);
    const bool metafile = d->kind == WGLDC_METAFILE;
    if (!metafile) {
        SetViewportOrgEx(dc, r->left, r->top, nullptr);
        SetViewportExtEx(dc, std::abs(r->right - r->left), std::abs(r->bottom - r->top), nullptr);
    }
    const WGLBox &frame = zgl::State().metafile_frame;
    if (metafile && frame.width && frame.height) {
        Nested nested{*r, frame};
        EnumMetaFile(dc, record->handle, NestedProc, reinterpret_cast<LPARAM>(&nested));
    } else {
        EnumMetaFile(dc, record->handle, wgpiEnumMetaFileFilt, 0);
    }
    // Back to the level saved above, whatever saves of its own the picture
    // left open. A recording is restored relatively: its levels mean nothing
    // where it is played later.
    RestoreDC(dc, metafile || saved <= 0 ? -1 : saved);
}

ZGL_API void WGLPlayMetafile(WGLContext *c, const WGLMetafile *record, const WGLRect *rect) {
    if (!c || !record || !rect)
        return;
    const WGLRect device = MapToDeviceRect(c, *rect);
    wgpPlayMetafile(c, record, &device);
}

// ---- Bits ------------------------------------------------------------------------------

// A record from stored bits. Bits of no more than the header are an empty
// picture: a record without a handle, which plays as nothing. Bits that are
// not a standard metafile (the platform has no enhanced ones) or whose
// metafile the platform refuses give null, as does a missing argument, so
// that damaged bits are never taken for a picture.
ZGL_API WGLMetafile *WGLSetMetafileBits(uint32_t *size, const uint8_t *bits) {
    if (!size || !bits)
        return nullptr;
    if (*size <= WGL_MF_HEADER_SIZE)
        return NewRecord();
    if (kst::LoadLE32(bits) != WGL_MF_STANDARD)
        return nullptr;
    HMETAFILE handle = SetMetaFileBitsEx(*size - WGL_MF_HEADER_SIZE, bits + WGL_MF_HEADER_SIZE);
    if (!handle)
        return nullptr;
    WGLMetafile *record = NewRecord();
    if (!record) {
        DeleteMetaFile(handle);
        return nullptr;
    }
    record->map_mode = static_cast<int32_t>(kst::LoadLE32(bits + 4));
    record->width = static_cast<int32_t>(kst::LoadLE32(bits + 8));
    record->height = static_cast<int32_t>(kst::LoadLE32(bits + 12));
    record->handle = handle;
    return record;
}

ZGL_API int32_t WGLGetMetafileBits(const WGLMetafile *record, int32_t *size, uint8_t *buffer) {
    if (!record || !size)
        return 0;
    const UINT platform = record->handle ? GetMetaFileBitsEx(record->handle, 0, nullptr) : 0;
    const int64_t needed = static_cast<int64_t>(platform) + WGL_MF_HEADER_SIZE;
    if (needed > INT32_MAX)
        return 0;
    if (buffer && *size >= needed) {
        kst::StoreLE32(buffer, static_cast<uint32_t>(wgpGetMetafileType(record->handle)));
        kst::StoreLE32(buffer + 4, static_cast<uint32_t>(record->map_mode));
        kst::StoreLE32(buffer + 8, static_cast<uint32_t>(record->width));
        kst::StoreLE32(buffer + 12, static_cast<uint32_t>(record->height));
        kst::StoreLE32(buffer + 16, record->handle.Value());
        if (platform && GetMetaFileBitsEx(record->handle, platform, buffer + WGL_MF_HEADER_SIZE) != platform)
            return 0;
    }
    *size = static_cast<int32_t>(needed);
    return *size;
}

ZGL_API int32_t WGLGetMetafileType(const WGLMetafile *record) {
    return record ? wgpGetMetafileType(record->handle) : WGL_MF_NONE;
}

ZGL_API void WGLDestroyMetafile(WGLMetafile *record) {
    if (!record)
        return;
    if (wgpGetMetafileType(record->handle) == WGL_MF_STANDARD)
        DeleteMetaFile(record->handle);
    zgl::BlkFree(record);
}

// ---- Clipboard pictures ----------------------------------------------------------------

ZGL_API WGLMetafile *WGLMetafileFromClipboard(HGLOBAL picture) {
    constexpr SIZE_T kPictureSize = 16; // map mode, width, height, handle: 32 bits each
    if (!picture || GlobalSize(picture) < kPictureSize)
        return nullptr;
    const auto *p = static_cast<const uint8_t *>(GlobalLock(picture));
    if (!p)
        return nullptr;
    const int32_t mode = static_cast<int32_t>(kst::LoadLE32(p));
    const int32_t width = static_cast<int32_t>(kst::LoadLE32(p + 4));
    const int32_t height = static_cast<int32_t>(kst::LoadLE32(p + 8));
    const HMETAFILE source = HMETAFILE::FromValue(kst::LoadLE32(p + 12));
    GlobalUnlock(picture);
    if (wgpGetMetafileType(source) != WGL_MF_STANDARD)
        return nullptr;
    WGLMetafile *record = NewRecord();
    if (!record)
        return nullptr;
    record->map_mode = mode;
    record->width = width;
    record->height = height;
    record->handle = CopyMetaFileA(source, nullptr);
    return record;
}

// ---- Metafiles as pixmaps --------------------------------------------------------------

namespace {

constexpr int64_t kGruPerInch = 18432;
constexpr uint32_t kGruToLogicalX = 5, kGruToLogicalY = 9;

} // namespace

ZGL_API HBITMAP wgpMetafileToPixmap(WGLContext *c, const WGLMetafile *record, WGLRect *rect, uint32_t *flags) {
    if (flags)
        *flags = 0;
    if (!c || !c->device || !record || !rect)
        return nullptr;
    if (rect->right == 0) {
        // The picture's own size: hundredths of a millimetre to GRU, to
        // logical units, to a device size at the origin, back to logical.
        const int32_t gx =
            static_cast<int32_t>(static_cast<int64_t>(record->width) * kGruPerInch / WGL_HUNDREDTHS_MM_PER_INCH);
        const int32_t gy =
            static_cast<int32_t>(static_cast<int64_t>(record->height) * kGruPerInch / WGL_HUNDREDTHS_MM_PER_INCH);
        WGLRect r = {0, 0, WGLMapGRULogRel(c, gx, kGruToLogicalX), WGLMapGRULogRel(c, gy, kGruToLogicalY)};
        WGLMapRect(c, &r, WGL_TO_DEVICE_OFFSET);
        WGLRect size = {0, 0, std::abs(r.right - r.left), std::abs(r.bottom - r.top)};
        WGLMapRect(c, &size, WGL_TO_LOGICAL_OFFSET);
        *rect = size;
    }
    WGLRect device = *rect;
    WGLMapRect(c, &device, WGL_TO_DEVICE_OFFSET);
    const int32_t width = std::abs(device.right - device.left), height = std::abs(device.bottom - device.top);
    const WGLBox box = {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    HBITMAP pixmap = WGLCreatePixmap(c, &box, 0) ? WGLClosePixmap(c) : nullptr;
    if (!pixmap) {
        if (flags)
            *flags = WGL_MEM_BITMAP_FAILED;
        return nullptr;
    }
    WGLDCData *d = zgl::CurrentData(c);
    HDC reference = d && d->kind == WGLDC_METAFILE ? nullptr : (d ? d->native : nullptr);
    HDC mem = CreateCompatibleDC(reference);
    if (mem) {
        HGDIOBJ old = SelectObject(mem, pixmap);
        SetMapMode(mem, MM_ANISOTROPIC);
        SetViewportOrgEx(mem, 0, 0, nullptr);
        SetViewportExtEx(mem, width, height, nullptr);
        if (wgpGetMetafileType(record->handle) == WGL_MF_STANDARD)
            PlayMetaFile(mem, record->handle);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    return pixmap;
}

ZGL_API uint32_t WGLMetafileToPixmap(WGLContext *c, const WGLMetafile *record, WGLRect *rect, int32_t make_dib,
                                     uint32_t *flags) {
    HBITMAP pixmap = wgpMetafileToPixmap(c, record, rect, flags);
    if (!pixmap)
        return 0;
    if (!make_dib)
        return pixmap.Value();
    HGLOBAL dib = WGLDIBFromPixmap(c, pixmap);
    if (!dib)
        DeleteObject(pixmap);
    return dib.Value();
}
