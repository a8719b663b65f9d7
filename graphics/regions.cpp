// Regions and clipping: the front end in logical and device coordinates,
// and the back end's region slots on the platform's regions.
#include <cstdint>
#include <vector>

#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_regions.h"

namespace {

WGLDCData *Current(WGLContext *c) { return c && c->device ? c->device->current : nullptr; }

const WGLScreenOps *Ops(WGLContext *c) {
    WGLDCData *d = Current(c);
    return d ? d->ops : wgpGetScreenOps();
}

void DestroyRegionAsset(void *handle) {
    wgpiDestroyRgn(HRGN::FromValue(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle))));
}

HRGN Register(HRGN region, int32_t temporary) {
    if (region)
        zgl::AssetSave(reinterpret_cast<void *>(static_cast<uintptr_t>(region.Value())), DestroyRegionAsset,
                       temporary ? VKE_LEVEL_TEMPORARY : VKE_LEVEL_CALLER);
    return region;
}

// A save frame of the shared services for scratch regions.
class ScratchFrame {
  public:
    ScratchFrame() {
        zgl::SharedServices &sam = zgl::State().sam;
        open_ = sam.SaveBegin && sam.SaveBegin(0, &frame_) == VKE_OK;
    }
    ~ScratchFrame() {
        if (open_)
            zgl::State().sam.SaveEnd(0, &frame_);
    }
    ScratchFrame(const ScratchFrame &) = delete;
    ScratchFrame &operator=(const ScratchFrame &) = delete;
    bool open() const { return open_; }

  private:
    VKEFrame frame_{};
    bool open_ = false;
};

WGLRect ToDevice(WGLContext *c, const WGLRect *r) {
    WGLRect d = *r;
    WGLMapRect(c, &d, WGL_TO_DEVICE_OFFSET);
    return d;
}

} // namespace

// ---- Back end ----------------------------------------------------------------

ZGL_API HRGN wgpCreateRgn(WGLContext *, const WGLRect *r) {
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : CreateRectRgn(0, 0, 0, 0);
}

ZGL_API void wgpResetRgn(WGLContext *, HRGN region, const WGLRect *r) {
    if (r)
        SetRectRgn(region, r->left, r->top, r->right, r->bottom);
    else
        SetRectRgn(region, 0, 0, 0, 0);
}

ZGL_API int32_t wgpCombineRgn(WGLContext *, HRGN a, HRGN b, int16_t mode, HRGN dst) {
    return CombineRgn(dst, a, b, mode);
}

ZGL_API void wgpOffsetRgn(WGLContext *, HRGN region, int32_t dx, int32_t dy) { OffsetRgn(region, dx, dy); }

ZGL_API void wgpGetRgnBounds(WGLContext *, HRGN region, WGLRect *r) {
    RECT box = {0, 0, 0, 0};
    GetRgnBox(region, &box);
    *r = {box.left, box.top, box.right, box.bottom};
}

ZGL_API int32_t wgpEqualRgn(WGLContext *, HRGN a, HRGN b) { return EqualRgn(a, b) ? 1 : 0; }

ZGL_API int32_t wgpEmptyRgn(WGLContext *, HRGN region) {
    RECT box;
    return GetRgnBox(region, &box) == NULLREGION ? 1 : 0;
}

ZGL_API int32_t wgpPtInRgn(WGLContext *, HRGN region, const WGLPoint *p) {
    return PtInRegion(region, p->x, p->y) ? 1 : 0;
}

namespace {

bool ClipsToBounds(WGLContext *c) { return (c->options & WGL_OPT_CLIP_TO_BOUNDS) != 0; }

// Copies (or, clipping to the bounds, intersects) a region into the data's
// clip region and selects the result into the native context.
int32_t SetClip(WGLContext *c, HRGN region, bool intersect_bounds) {
    WGLDCData *d = Current(c);
    if (!d)
        return 0;
    HRGN selected = nullptr;
    const bool bounds = ClipsToBounds(c);
    if (region) {
        if (!d->clip)
            d->clip = CreateRectRgn(0, 0, 0, 0);
        if (bounds && intersect_bounds) {
            ScratchFrame frame;
            HRGN box = WGLCreateRgnRaw(c, &c->win_bounds, 1);
            CombineRgn(d->clip, region, box, WGL_RGN_AND);
            if (!frame.open())
                wgpiDestroyRgn(box);
        } else {
            CombineRgn(d->clip, region, nullptr, WGL_RGN_COPY);
        }
        selected = d->clip;
    } else if (bounds) {
        if (d->clip)
            SetRectRgn(d->clip, c->win_bounds.left, c->win_bounds.top, c->win_bounds.right, c->win_bounds.bottom);
        else
            d->clip = CreateRectRgn(c->win_bounds.left, c->win_bounds.top, c->win_bounds.right, c->win_bounds.bottom);
        selected = d->clip;
    }
    if (d->kind != WGLDC_METAFILE && d->native)
        SelectClipRgn(d->native, selected);
    return 1;
}

} // namespace

ZGL_API int32_t wgpSetClipRgn(WGLContext *c, HRGN region) { return SetClip(c, region, true); }

ZGL_API void wgpSetClipRgnRaw(WGLContext *c, HRGN region) { SetClip(c, region, false); }

ZGL_API HRGN wgpCreatePolyRgn(WGLContext *c, const WGLPolyline *line) {
    // The polyline's points: the start, then each running sum of the steps,
    // mapped to device units.
    std::vector<POINT> pts;
    pts.reserve(static_cast<size_t>(line->count) + 1);
    WGLPoint at = {line->x, line->y};
    for (uint32_t i = 0;; ++i) {
        WGLPoint dev = at;
        WGLMapPoint(c, &dev, WGL_TO_DEVICE_OFFSET);
        pts.push_back({dev.x, dev.y});
        if (i == line->count)
            break;
        at.x += line->steps[i].x;
        at.y += line->steps[i].y;
    }
    return CreatePolygonRgn(pts.data(), static_cast<INT>(pts.size()), WGL_POLY_ALTERNATE);
}

ZGL_API HRGN wgpCreateFastPolyRgn(WGLContext *c, const WGLPointList *list) {
    std::vector<POINT> pts;
    pts.reserve(list->count);
    for (uint32_t i = 0; i < list->count; ++i) {
        WGLPoint dev = list->points[i];
        WGLMapPoint(c, &dev, WGL_TO_DEVICE_OFFSET);
        pts.push_back({dev.x, dev.y});
    }
    return CreatePolygonRgn(pts.data(), static_cast<INT>(pts.size()), WGL_POLY_ALTERNATE);
}

ZGL_API void wgpiDestroyRgn(HRGN region) {
    if (region)
        DeleteObject(region);
}

// ---- Front end -------------------------------------------------------------------

ZGL_API HRGN WGLCreateRgnRaw(WGLContext *c, const WGLRect *r, int32_t temporary) {
    return Register(Ops(c)->CreateRgn(c, r), temporary);
}

ZGL_API HRGN WGLCreateRgn(WGLContext *c, const WGLRect *r, int32_t temporary) {
    if (!r)
        return WGLCreateRgnRaw(c, nullptr, temporary);
    WGLRect d = ToDevice(c, r);
    return WGLCreateRgnRaw(c, &d, temporary);
}

ZGL_API HRGN WGLCreatePolyRgn(WGLContext *c, const WGLPolyline *line, int32_t temporary) {
    if (!line)
        return WGLCreateRgnRaw(c, nullptr, temporary);
    return Register(Ops(c)->CreatePolyRgn(c, line), temporary);
}

ZGL_API HRGN WGLCreateFastPolyRgn(WGLContext *c, const WGLPointList *list, int32_t temporary) {
    if (!list)
        return WGLCreateRgnRaw(c, nullptr, temporary);
    return Register(Ops(c)->CreateFastPolyRgn(c, list), temporary);
}

ZGL_API void WGLDestroyRgn(WGLContext *, HRGN region) { wgpiDestroyRgn(region); }

ZGL_API void WGLResetRgnRaw(WGLContext *c, HRGN region, const WGLRect *r) { Ops(c)->ResetRgn(c, region, r); }

ZGL_API void WGLResetRgn(WGLContext *c, HRGN region, const WGLRect *r, uint32_t edges) {
    if (!r) {
        WGLResetRgnRaw(c, region, nullptr);
        return;
    }
    WGLRect d = ToDevice(c, r);
    if (!WGLEmptyRect(&d)) {
        if (edges & WGL_EDGE_TOP)
            ++d.top;
        if (edges & WGL_EDGE_LEFT)
            ++d.left;
        if (edges & WGL_EDGE_BOTTOM)
            ++d.bottom;
        if (edges & WGL_EDGE_RIGHT)
            ++d.right;
    }
    WGLResetRgnRaw(c, region, &d);
}

ZGL_API int32_t WGLCombineRgn(WGLContext *c, HRGN a, HRGN b, int16_t mode, HRGN dst) {
    return Ops(c)->CombineRgn(c, a, b, mode, dst);
}

ZGL_API int32_t WGLEqualRgn(WGLContext *c, HRGN a, HRGN b) { return Ops(c)->EqualRgn(c, a, b); }

ZGL_API int32_t WGLEmptyRgn(WGLContext *c, HRGN region) { return Ops(c)->EmptyRgn(c, region); }

ZGL_API void WGLOffsetRgnRaw(WGLContext *c, HRGN region, int32_t dx, int32_t dy) {
    Ops(c)->OffsetRgn(c, region, dx, dy);
}

ZGL_API void WGLOffsetRgn(WGLContext *c, HRGN region, int32_t dx, int32_t dy) {
    WGLPoint v = {dx, dy};
    WGLMapRelPts(c, &v, &v, 1, 0);
    WGLOffsetRgnRaw(c, region, v.x, v.y);
}

ZGL_API void WGLGetRgnBoundsRaw(WGLContext *c, HRGN region, WGLRect *r) { Ops(c)->GetRgnBounds(c, region, r); }

ZGL_API void WGLGetRgnBounds(WGLContext *c, HRGN region, WGLRect *r) {
    WGLGetRgnBoundsRaw(c, region, r);
    WGLMapRect(c, r, WGL_TO_LOGICAL_OFFSET);
}

ZGL_API int32_t WGLPtInRgnRaw(WGLContext *c, HRGN region, const WGLPoint *p) { return Ops(c)->PtInRgn(c, region, p); }

ZGL_API int32_t WGLPtInRgn(WGLContext *c, HRGN region, const WGLPoint *p) {
    WGLPoint d = *p;
    WGLMapPoint(c, &d, WGL_TO_DEVICE_OFFSET);
    return WGLPtInRgnRaw(c, region, &d);
}

ZGL_API int32_t WGLRectInRgnRaw(WGLContext *c, HRGN region, const WGLRect *r) {
    ScratchFrame frame;
    HRGN rect = WGLCreateRgnRaw(c, r, 1);
    HRGN work = WGLCreateRgnRaw(c, nullptr, 1);
    int32_t result = WGL_RECT_OUTSIDE;
    if (rect && work) {
        WGLCombineRgn(c, region, rect, WGL_RGN_AND, work);
        if (!WGLEmptyRgn(c, work)) {
            WGLCombineRgn(c, rect, region, WGL_RGN_DIFF, work);
            result = WGLEmptyRgn(c, work) ? WGL_RECT_INSIDE : WGL_RECT_PARTLY;
        }
    }
    if (!frame.open()) { // no frame to end them with
        wgpiDestroyRgn(rect);
        wgpiDestroyRgn(work);
    }
    return result;
}

ZGL_API int32_t WGLRectInRgn(WGLContext *c, HRGN region, const WGLRect *r) {
    WGLRect d = ToDevice(c, r);
    return WGLRectInRgnRaw(c, region, &d);
}

ZGL_API void WGLSetClipRgn(WGLContext *c, HRGN region) { Ops(c)->SetClipRgn(c, region); }

ZGL_API void WGLSetClipRect(WGLContext *c, const WGLRect *r) {
    WGLDCData *d = Current(c);
    if (!d)
        return;
    if (!r) {
        WGLSetClipRgn(c, nullptr);
        return;
    }
    WGLRect dev = ToDevice(c, r);
    if (d->clip)
        WGLResetRgnRaw(c, d->clip, &dev);
    else
        d->clip = Ops(c)->CreateRgn(c, &dev);
    WGLSetClipRgn(c, d->clip);
}

ZGL_API HRGN WGLGetClipRgn(WGLContext *c, int32_t temporary) {
    WGLDCData *d = Current(c);
    if (!d || !d->clip)
        return nullptr;
    HRGN copy = WGLCreateRgnRaw(c, nullptr, temporary);
    if (copy)
        WGLCombineRgn(c, d->clip, nullptr, WGL_RGN_COPY, copy);
    return copy;
}

ZGL_API void WGLGetClipRect(WGLContext *c, WGLRect *r) {
    WGLDCData *d = Current(c);
    if (d && d->clip) {
        WGLGetRgnBounds(c, d->clip, r);
        return;
    }
    *r = c->win_bounds;
    WGLMapRect(c, r, WGL_TO_LOGICAL_OFFSET);
}

namespace {

// Moves the clip region (made from the bounds when there is none) by a
// device offset and selects it again.
void OffsetClip(WGLContext *c, int32_t dx, int32_t dy) {
    WGLDCData *d = Current(c);
    if (!d)
        return;
    if (!d->clip)
        d->clip = Ops(c)->CreateRgn(c, &c->win_bounds);
    if (!d->clip)
        return;
    Ops(c)->OffsetRgn(c, d->clip, dx, dy);
    Ops(c)->SetClipRgn(c, d->clip);
}

} // namespace

ZGL_API void WGLOffsetClipRgnRaw(WGLContext *c, int32_t dx, int32_t dy) { OffsetClip(c, dx, dy); }

ZGL_API void WGLOffsetClipRgn(WGLContext *c, int32_t dx, int32_t dy) {
    WGLPoint v = {dx, dy};
    WGLMapRelPts(c, &v, &v, 1, 0);
    OffsetClip(c, v.x, v.y);
}
