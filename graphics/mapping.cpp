// Mapping: map modes, unit and global scales, offsets, the mapping factors
// and point conversion.
#include <cmath>

#include "graphics/draw_private.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_mapping.h"

namespace {

enum Factor { kCombDivAX, kCombDivBY, kFwdX, kFwdY, kInvAX, kInvBY, kZoomFwdX, kZoomFwdY, kGruX, kGruY, kLogX, kLogY };

// 0.8 as the ratio that shrinks a small global scale.
constexpr int64_t kShrinkNum = 4;
constexpr int64_t kShrinkDen = 5;
constexpr FXP kSmallScale = 0x8000;
constexpr uint32_t kApplySelectX = 0x10;
constexpr uint32_t kApplySelectY = 0x20;
constexpr uint32_t kApplyShrink = 0x100;
constexpr uint32_t kGruToLogical = 0x01;
constexpr uint32_t kAxisX = 0x04;

WGLDCData *Data(WGLContext *c) { return c->device ? c->device->current : nullptr; }

FXP DataScaleX(WGLContext *c) {
    WGLDCData *d = Data(c);
    return d ? d->units.x_scale : FXP_ONE;
}
FXP DataScaleY(WGLContext *c) {
    WGLDCData *d = Data(c);
    return d ? d->units.y_scale : FXP_ONE;
}

void SetupIfNeeded(WGLContext *c) {
    if ((c->map_flags & WGL_MAP_SETUP) || !c->device || c->map_stamp != c->device->stamp)
        WGLiSetupMap(c);
}

// The screen's dots per inch, as recorded at start-up (read now when the
// library was not started).
void ScreenDpi(int32_t *x, int32_t *y) {
    zgl::ZglState &st = zgl::State();
    if (st.screen_dpi_x > 0 && st.screen_dpi_y > 0) {
        *x = st.screen_dpi_x;
        *y = st.screen_dpi_y;
        return;
    }
    HDC screen = GetDC(nullptr);
    *x = GetDeviceCaps(screen, LOGPIXELSX);
    *y = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
}

void PrinterDpi(WGLDCData *d, int32_t *x, int32_t *y) {
    const int32_t indexes[2] = {LOGPIXELSX, LOGPIXELSY};
    int32_t values[2] = {0, 0};
    d->ops->GetDeviceCaps(d, 2, indexes, values);
    *x = values[0];
    *y = values[1];
}

int32_t RoundHalfAway(double v) {
    double r = std::round(v);
    if (r > INT32_MAX)
        return INT32_MAX;
    if (r < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

} // namespace

ZGL_API void WGLiForceSetup(WGLContext *c) {
    --c->map_stamp;
    c->map_flags |= WGL_MAP_SETUP;
}

ZGL_API void WGLiInitMapping(WGLContext *c) {
    c->map_flags = 0;
    for (FXP &f : c->factors)
        f = FXP_ONE;
    c->scale1_x = c->scale1_y = c->scale2_x = c->scale2_y = FXP_ONE;
    c->comb_x = c->comb_y = FXP_ONE;
    c->text_scale = FXP_ONE;
    c->global_scale_active = 0;
    c->units = WGLMapUnits{WGL_MM_DEVICE, WGL_UNITS_DEVICE, FXP_ONE, FXP_ONE};
    c->matrix_depth = 0;
}

ZGL_API void WGLiSetupMap(WGLContext *c) {
    const FXP a = fxp_mul(c->units.x_scale, DataScaleX(c));
    const FXP b = fxp_mul(c->units.y_scale, DataScaleY(c));
    FXP *f = c->factors;
    f[kCombDivAX] = fxp_div(c->comb_x, a);
    f[kCombDivBY] = fxp_div(c->comb_y, b);
    f[kFwdX] = fxp_div(a, c->comb_x);
    f[kFwdY] = fxp_div(b, c->comb_y);
    f[kInvAX] = fxp_div(FXP_ONE, a);
    f[kInvBY] = fxp_div(FXP_ONE, b);
    f[kZoomFwdX] = a;
    f[kZoomFwdY] = b;
    f[kGruX] = fxp_div(c->comb_x, c->units.x_scale);
    f[kGruY] = fxp_div(c->comb_y, c->units.y_scale);
    f[kLogX] = fxp_mul(c->units.x_scale, c->comb_x);
    f[kLogY] = fxp_mul(c->units.y_scale, c->comb_y);
    uint16_t flags = c->map_flags & WGL_MAP_ZOOM;
    if (f[kFwdX] != FXP_ONE)
        flags |= WGL_MAP_X_SCALED;
    if (f[kFwdY] != FXP_ONE)
        flags |= WGL_MAP_Y_SCALED;
    if (c->offset_x || c->offset_y)
        flags |= WGL_MAP_OFFSET;
    if (c->log_org_x || c->log_org_y)
        flags |= WGL_MAP_ORIGIN;
    c->map_flags = flags;
    c->map_stamp = c->device ? c->device->stamp : 0;
}

ZGL_API void WGLGetDCUnits(WGLContext *c, int32_t *x, int32_t *y) {
    WGLDCData *d = Data(c);
    if (d && d->kind == WGLDC_PRINTER)
        PrinterDpi(d, x, y);
    else
        ScreenDpi(x, y);
    if (d && d->units.map_mode != WGL_MM_DEVICE) {
        *x = fxp_scale_long(*x, d->units.x_scale);
        *y = fxp_scale_long(*y, d->units.y_scale);
    }
}

ZGL_API void WGLSetMapMode(WGLContext *c, int32_t mode) {
    int32_t ux = 0, uy = 0;
    WGLGetDCUnits(c, &ux, &uy);
    int32_t lx = ux, ly = uy;
    uint8_t code = WGL_UNITS_DEVICE;
    switch (mode) {
    case WGL_MM_TWIPS:
        lx = ly = WGL_TWIPS_PER_INCH;
        code = WGL_UNITS_TWIPS;
        break;
    case WGL_MM_GRU:
        lx = ly = WGL_GRU_PER_INCH;
        code = WGL_UNITS_GRU;
        break;
    case WGL_MM_TMM:
        lx = ly = WGL_TMM_PER_INCH;
        code = WGL_UNITS_TMM;
        break;
    default:
        mode = WGL_MM_DEVICE;
        break;
    }
    if (ux <= 0 || uy <= 0)
        return; // no device units to scale by
    c->units.x_scale = fxp_long_scale(lx, ux);
    c->units.y_scale = fxp_long_scale(ly, uy);
    c->units.unit_code = code;
    c->log_org_x = c->log_org_y = c->dev_org_x = c->dev_org_y = 0;
    c->log_ext_x = lx;
    c->log_ext_y = ly;
    c->dev_ext_x = ux;
    c->dev_ext_y = uy;
    WGLiForceSetup(c);
    c->units.map_mode = static_cast<uint8_t>(mode);
}

ZGL_API int32_t WGLGetMapMode(WGLContext *c) { return c->units.map_mode; }

ZGL_API int32_t WGLDCGetMapMode(WGLDC *record) {
    return record && record->current ? record->current->units.map_mode : 0;
}

ZGL_API void WGLiDCDataSetMapMode(WGLDCData *d, int32_t mode) {
    if (mode == WGL_MM_TWIPS) {
        int32_t x = 0, y = 0;
        if (d->kind == WGLDC_PRINTER) {
            PrinterDpi(d, &x, &y);
            d->units.unit_code = WGL_UNITS_PRINTER_TWIPS;
        } else {
            ScreenDpi(&x, &y);
            d->units.unit_code = WGL_UNITS_TWIPS;
        }
        if (x > 0 && y > 0) {
            d->units.x_scale = fxp_long_scale(WGL_TWIPS_PER_INCH, x);
            d->units.y_scale = fxp_long_scale(WGL_TWIPS_PER_INCH, y);
        }
    } else {
        mode = WGL_MM_DEVICE;
        d->units.x_scale = d->units.y_scale = FXP_ONE;
        d->units.unit_code = WGL_UNITS_DEVICE;
    }
    d->units.map_mode = static_cast<uint8_t>(mode);
}

ZGL_API int32_t WGLiSetMapping(WGLMapUnits *units, const WGLRect *logical, const WGLRect *device, int32_t which) {
    // Rectangles are origin and extent: right and bottom hold the extents.
    if (!(which & 2))
        return 1;
    if (device->right == 0 || device->bottom == 0)
        return 0;
    units->x_scale = fxp_long_scale(logical->right, device->right);
    units->y_scale = fxp_long_scale(logical->bottom, device->bottom);
    return 1;
}

ZGL_API int32_t WGLSetMapping(WGLContext *c, const WGLRect *logical, const WGLRect *device, int32_t which) {
    if (!WGLiSetMapping(&c->units, logical, device, which))
        return 0;
    if (which == 3) {
        c->log_org_x = logical->left;
        c->log_org_y = logical->top;
        c->dev_org_x = device->left;
        c->dev_org_y = device->top;
    }
    if (which & 2) {
        c->log_ext_x = logical->right;
        c->log_ext_y = logical->bottom;
        c->dev_ext_x = device->right;
        c->dev_ext_y = device->bottom;
    } else {
        c->log_org_x = logical->left;
        c->log_org_y = logical->top;
    }
    c->map_flags &= WGL_MAP_ZOOM;
    if (c->log_org_x || c->log_org_y)
        c->map_flags |= WGL_MAP_ORIGIN;
    WGLiForceSetup(c);
    c->units.unit_code = WGL_UNITS_RECTS;
    return 1;
}

ZGL_API int32_t WGLGetMapping(WGLContext *c, WGLRect *logical, WGLRect *device) {
    if (logical)
        *logical = {c->log_org_x, c->log_org_y, c->log_ext_x, c->log_ext_y};
    if (device)
        *device = {c->dev_org_x, c->dev_org_y, c->dev_ext_x, c->dev_ext_y};
    return c->units.map_mode;
}

ZGL_API void WGLSetGlobalOffset(WGLContext *c, int32_t x, int32_t y) {
    c->offset_x = x;
    c->offset_y = y;
    if (x || y)
        c->map_flags |= WGL_MAP_OFFSET;
    else
        c->map_flags &= ~WGL_MAP_OFFSET;
}

ZGL_API void WGLGetGlobalOffset(WGLContext *c, int32_t *x, int32_t *y) {
    *x = c->offset_x;
    *y = c->offset_y;
}

ZGL_API void WGLSetGlobalScale(WGLContext *c, FXP x, FXP y, FXP *out_x, FXP *out_y, int32_t which) {
    if (which == WGL_SCALE_1) {
        c->scale1_x = x;
        c->scale1_y = y;
    } else if (which == WGL_SCALE_2) {
        c->scale2_x = x;
        c->scale2_y = y;
    } else if (which == WGL_SCALE_TEXT) {
        c->text_scale = x;
    }
    c->comb_x = fxp_mul(c->scale1_x, c->scale2_x);
    c->comb_y = fxp_mul(c->scale1_y, c->scale2_y);
    if (out_x)
        *out_x = c->comb_x;
    if (out_y)
        *out_y = c->comb_y;
    c->global_scale_active = c->comb_x != FXP_ONE || c->comb_y != FXP_ONE;
    c->map_flags &= WGL_MAP_ZOOM;
    WGLiForceSetup(c);
}

ZGL_API void WGLGetGlobalScale(WGLContext *c, FXP *x, FXP *y, int32_t which) {
    switch (which) {
    case WGL_SCALE_1:
        *x = c->scale1_x;
        *y = c->scale1_y;
        break;
    case WGL_SCALE_2:
        *x = c->scale2_x;
        *y = c->scale2_y;
        break;
    case WGL_SCALE_COMBINED:
        *x = c->comb_x;
        *y = c->comb_y;
        break;
    case WGL_SCALE_TEXT:
        *x = *y = c->text_scale;
        break;
    default:
        break;
    }
}

ZGL_API void WGLApplyGlobalScale(WGLContext *c, int32_t *value, uint32_t flags) {
    if (!c->global_scale_active)
        return;
    const uint32_t which = flags & ~(kApplySelectX | kApplySelectY | kApplyShrink);
    FXP factor = FXP_ONE;
    if (flags & kApplySelectX)
        factor = which == WGL_SCALE_1          ? c->scale1_x
                 : which == WGL_SCALE_2        ? c->scale2_x
                 : which == WGL_SCALE_COMBINED ? c->comb_x
                                               : FXP_ONE;
    if (flags & kApplySelectY)
        factor = which == WGL_SCALE_1          ? c->scale1_y
                 : which == WGL_SCALE_2        ? c->scale2_y
                 : which == WGL_SCALE_COMBINED ? c->comb_y
                                               : factor;
    if ((flags & kApplyShrink) && factor < kSmallScale)
        factor = static_cast<FXP>(int64_t(factor) * kShrinkNum / kShrinkDen);
    *value = fxp_scale_long(*value, factor);
}

ZGL_API int32_t WGLGetZoomMode(WGLContext *c) { return (c->map_flags & WGL_MAP_ZOOM) ? 1 : 0; }

ZGL_API int32_t WGLSetZoomMode(WGLContext *c, int32_t on) {
    int32_t previous = WGLGetZoomMode(c);
    if (on)
        c->map_flags |= WGL_MAP_ZOOM;
    else
        c->map_flags &= ~WGL_MAP_ZOOM;
    WGLiForceSetup(c);
    return previous;
}

ZGL_API void WGLiInheritMapping(WGLContext *from, WGLContext *to, uint32_t flags) {
    if (flags & 0x01) {
        to->scale2_x = to->comb_x = from->comb_x;
        to->scale2_y = to->comb_y = from->comb_y;
        to->global_scale_active = to->comb_x != FXP_ONE || to->comb_y != FXP_ONE;
    }
    if (flags & 0x02) {
        to->units = from->units;
        to->log_org_x = from->log_org_x;
        to->log_org_y = from->log_org_y;
        to->log_ext_x = from->log_ext_x;
        to->log_ext_y = from->log_ext_y;
        to->dev_org_x = from->dev_org_x;
        to->dev_org_y = from->dev_org_y;
        to->dev_ext_x = from->dev_ext_x;
        to->dev_ext_y = from->dev_ext_y;
    }
    to->map_flags &= WGL_MAP_ZOOM;
    WGLiForceSetup(to);
}

// ---- Scale primitives and point conversion -----------------------------------

ZGL_API int32_t WGPiScaleXBack(WGLContext *c, int32_t v) {
    v = fxp_scale_frac(v, FXP_ONE, c->units.x_scale);
    v = fxp_scale_frac(v, FXP_ONE, DataScaleX(c));
    if (!(c->map_flags & WGL_MAP_ZOOM))
        v = fxp_scale_frac(v, c->comb_x, FXP_ONE);
    return v;
}

ZGL_API int32_t WGPiScaleYBack(WGLContext *c, int32_t v) {
    v = fxp_scale_frac(v, FXP_ONE, c->units.y_scale);
    v = fxp_scale_frac(v, FXP_ONE, DataScaleY(c));
    if (!(c->map_flags & WGL_MAP_ZOOM))
        v = fxp_scale_frac(v, c->comb_y, FXP_ONE);
    return v;
}

ZGL_API int32_t WGPiScaleXForward(WGLContext *c, int32_t v) {
    return fxp_scale_long(v, c->factors[(c->map_flags & WGL_MAP_ZOOM) ? kZoomFwdX : kFwdX]);
}

ZGL_API int32_t WGPiScaleYForward(WGLContext *c, int32_t v) {
    return fxp_scale_long(v, c->factors[(c->map_flags & WGL_MAP_ZOOM) ? kZoomFwdY : kFwdY]);
}

ZGL_API void WGLMapPts(WGLContext *c, const WGLPoint *src, WGLPoint *dst, int16_t count, uint32_t direction) {
    const uint16_t n = static_cast<uint16_t>(count);
    if (src != dst) {
        for (uint16_t i = 0; i < n; ++i)
            dst[i] = src[i];
    }
    SetupIfNeeded(c);
    uint16_t flags = c->map_flags & ~WGL_MAP_SETUP;
    if (!(direction & WGL_WITH_OFFSET))
        flags &= ~WGL_MAP_OFFSET;
    const uint16_t work = flags & (WGL_MAP_X_SCALED | WGL_MAP_Y_SCALED | WGL_MAP_OFFSET | WGL_MAP_ORIGIN);
    if (c->matrix_depth == 0 && work == 0)
        return;
    const bool scaled = (work & (WGL_MAP_X_SCALED | WGL_MAP_Y_SCALED)) != 0;
    for (uint16_t i = 0; i < n; ++i) {
        WGLPoint &p = dst[i];
        if (!(direction & WGL_TO_LOGICAL)) {
            if (c->matrix_depth != 0)
                matApply(&p, c->matrix);
            if (scaled) {
                p.x = WGPiScaleXBack(c, p.x);
                p.y = WGPiScaleYBack(c, p.y);
            }
            if (work & WGL_MAP_ORIGIN) {
                p.x -= WGPiScaleXBack(c, c->log_org_x);
                p.y -= WGPiScaleYBack(c, c->log_org_y);
            }
            if (work & WGL_MAP_OFFSET) {
                p.x += c->offset_x;
                p.y += c->offset_y;
            }
        } else {
            if (work & WGL_MAP_OFFSET) {
                p.x -= c->offset_x;
                p.y -= c->offset_y;
            }
            if (work & WGL_MAP_ORIGIN) {
                p.x += WGPiScaleXBack(c, c->log_org_x);
                p.y += WGPiScaleYBack(c, c->log_org_y);
            }
            if (scaled) {
                p.x = WGPiScaleXForward(c, p.x);
                p.y = WGPiScaleYForward(c, p.y);
            }
        }
    }
}

ZGL_API void WGLMapPoint(WGLContext *c, WGLPoint *point, uint32_t direction) {
    WGLMapPts(c, point, point, 1, direction);
}

ZGL_API void WGLMapRect(WGLContext *c, WGLRect *rect, uint32_t direction) {
    WGLPoint p[2];
    WGLiRectToPts(rect, p);
    WGLMapPts(c, p, p, 2, direction);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
}

ZGL_API void WGLMapRelPts(WGLContext *c, const WGLPoint *src, WGLPoint *dst, int16_t count, uint32_t direction) {
    const uint16_t n = static_cast<uint16_t>(count);
    if (src != dst) {
        for (uint16_t i = 0; i < n; ++i)
            dst[i] = src[i];
    }
    SetupIfNeeded(c);
    if (!(c->map_flags & (WGL_MAP_X_SCALED | WGL_MAP_Y_SCALED)))
        return;
    for (uint16_t i = 0; i < n; ++i) {
        WGLPoint &p = dst[i];
        if (direction & WGL_TO_LOGICAL) {
            p.x = WGPiScaleXForward(c, p.x);
            p.y = WGPiScaleYForward(c, p.y);
        } else {
            p.x = WGPiScaleXBack(c, p.x);
            p.y = WGPiScaleYBack(c, p.y);
        }
    }
}

ZGL_API int32_t WGLMapGRULogRel(WGLContext *c, int32_t value, uint32_t flags) {
    if (c->units.map_mode == WGL_MM_GRU)
        return value;
    const bool x_axis = (flags & kAxisX) != 0;
    int32_t units_per_inch;
    if (c->options & WGL_OPT_UNITS_PER_INCH) {
        units_per_inch = static_cast<int32_t>(c->options >> 16);
    } else {
        int32_t ux = 0, uy = 0;
        WGLGetDCUnits(c, &ux, &uy);
        units_per_inch = x_axis ? ux : uy;
    }
    SetupIfNeeded(c);
    const bool to_logical = (flags & kGruToLogical) != 0;
    FXP f;
    if (c->map_flags & WGL_MAP_ZOOM)
        f = c->factors[x_axis ? (to_logical ? kLogX : kGruX) : (to_logical ? kLogY : kGruY)];
    else
        f = x_axis ? c->units.x_scale : c->units.y_scale;
    if (units_per_inch <= 0)
        return value;
    if (to_logical) {
        int32_t r = RoundHalfAway(double(value) * units_per_inch / WGL_GRU_PER_INCH);
        return f == FXP_ONE ? r : fxp_scale_long(r, f);
    }
    int32_t r = RoundHalfAway(double(value) * WGL_GRU_PER_INCH / units_per_inch);
    return f == FXP_ONE ? r : fxp_scale_long(r, fxp_div(FXP_ONE, f));
}

// ---- Arcs ----------------------------------------------------------------------

ZGL_API void WGLiComputeAnglePt(const WGLRect *r, int16_t angle, WGLPoint *point) {
    const int32_t hx = (r->right - r->left - 1) / 2;
    const int32_t hy = (r->bottom - r->top - 1) / 2;
    const int32_t cx = r->left + hx, cy = r->top + hy;
    const int32_t radius = hx > hy ? hx : hy;
    const int16_t a = static_cast<int16_t>(angle % zgl::kFullCircle);
    switch (a) {
    case 0:
        *point = {r->right, cy};
        break;
    case 900:
        *point = {cx, r->top};
        break;
    case 1800:
        *point = {r->left, cy};
        break;
    case 2700:
        *point = {cx, r->bottom};
        break;
    default:
        *point = {cx + fxp_scale_int(radius, fxp_cos(a)), cy + fxp_scale_int(radius, fxp_sin(a))};
        break;
    }
}

ZGL_API void WGLiAdjustAngles(int16_t *start, int16_t *sweep) {
    if (*sweep >= 0) {
        *start = static_cast<int16_t>((4500 - *start - *sweep) % zgl::kFullCircle);
    } else {
        *start = static_cast<int16_t>((4500 - *start) % zgl::kFullCircle);
        *sweep = static_cast<int16_t>(-*sweep);
    }
}
