// Zoom steps and coordinate conversion.
#include "kestrane/viewsvc/zoom.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int32_t kPercentBase = 1600;
constexpr int32_t kDivisor85 = 19;
constexpr int32_t kDivisor75 = 21;
constexpr int32_t kCoordinateLimit = 32767;
constexpr int32_t kBorderBandFactor = 8;
constexpr int32_t kAreaPushLimit = 4800;
constexpr int32_t kDefaultPixelHeight = 12;
constexpr int kTrackingModeMove = 6;
constexpr int kTrackingModeFrame = 1004;

struct ZoomState {
    POINT areaOrigin{0, 0};
};
ZoomState &State() {
    static ZoomState state;
    return state;
}

int32_t Z() {
    DocumentData *d = Doc();
    return d && d->zoomDivisor > 0 ? d->zoomDivisor : kZoomHundredPercent;
}
int32_t OriginX() { return Doc() ? Doc()->scrollOriginX : 0; }
int32_t OriginY() { return Doc() ? Doc()->scrollOriginY : 0; }

// (n + z/2 - origin) / z, saturating at the largest 32-bit value.
int32_t ToDevice(int32_t n, int32_t origin, int32_t z) {
    int64_t v = (int64_t(n) + z / 2 - origin) / z;
    return v > kSaturated ? kSaturated : v < -kSaturated ? -kSaturated : int32_t(v);
}

void MapColumns(RECT *rect) {
    if (AppState().columnMapping && ViewServices().mapDocRectToColumns)
        ViewServices().mapDocRectToColumns(rect);
}

} // namespace

int32_t GetZoomDivisor(int step) { return kZoomDivisors[step]; }

int ZoomStepOf(int32_t divisor) {
    for (int i = 0; i < kZoomStepCount; ++i)
        if (kZoomDivisors[i] == divisor)
            return i;
    return kZoomStepHundred;
}

int32_t NextZoomOutDivisor(int32_t divisor) {
    int step = ZoomStepOf(divisor);
    return kZoomDivisors[step + 1 < kZoomStepCount ? step + 1 : step];
}

int32_t NextZoomInDivisor(int32_t divisor) {
    int step = ZoomStepOf(divisor);
    return kZoomDivisors[step > 0 ? step - 1 : 0];
}

int IsSmallestZoom(int32_t divisor) { return divisor == kZoomDivisors[kZoomStepCount - 1] ? 1 : 0; }
int IsLargestZoom(int32_t divisor) { return divisor == kZoomDivisors[0] ? 1 : 0; }

int ZoomPercent(int32_t divisor) {
    if (divisor == kDivisor85)
        return 85;
    if (divisor == kDivisor75)
        return 75;
    return divisor > 0 ? kPercentBase / divisor : 0;
}

void FormatZoomPercent(int32_t divisor, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    char format[kZoomPercentTextMax + 1];
    if (!LoadTextQuiet(IDS_ZOOM_FORMAT, format, sizeof format))
        std::snprintf(format, sizeof format, "%%d%%%%");
    MsgArg arg(ZoomPercent(divisor));
    FormatMessageText(format, &arg, 1, buffer, size < size_t(kZoomPercentTextMax + 1) ? size : kZoomPercentTextMax + 1);
}

void AdjustOriginForZoom(POINT *origin, int32_t a, int32_t b, int32_t w, int32_t h) {
    if (!origin || a == b || a <= 0 || b <= 0)
        return;
    int32_t r = a > b ? a / b : b / a;
    int32_t W = w * (r - 1), H = h * (r - 1);
    if (a < b) {
        origin->x -= W / 2;
        origin->y -= H / 2;
    } else {
        if (origin->x != 0)
            origin->x += W / (2 * r);
        if (origin->y != 0)
            origin->y += H / (2 * r);
    }
}

int32_t CurrentZoomDivisor() { return Z(); }

int32_t PixelsToDocUnits(int32_t n) { return n * kDocUnitsPerPixel; }
int32_t DocUnitsToPixels(int32_t n) { return (n + kDocUnitsPerPixel / 2) / kDocUnitsPerPixel; }
int32_t ScaleToZoom(int32_t n) { return int32_t((int64_t(n) * kDocUnitsPerPixel + Z() / 2) / Z()); }

int32_t DocUnitsToDevice(int32_t n) {
    if (n == kSaturated)
        return n;
    return int32_t((int64_t(n) + Z() / 2) / Z());
}

POINT DeviceSizeToDoc(int32_t width, int32_t height) { return POINT{width * Z(), height * Z()}; }
POINT MakeDocPoint(int32_t x, int32_t y) { return POINT{x * kDocUnitsPerPixel, y * kDocUnitsPerPixel}; }
POINT MakePixelPoint(int32_t x, int32_t y) { return POINT{x / kDocUnitsPerPixel, y / kDocUnitsPerPixel}; }

POINT DevicePointToDoc(int32_t x, int32_t y) {
    RECT r{x * Z() + OriginX(), y * Z() + OriginY(), 0, 0};
    r.right = r.left;
    r.bottom = r.top;
    MapColumns(&r);
    return POINT{r.left, r.top};
}

RECT DeviceRectToDoc(const RECT &rect) {
    RECT r{rect.left * Z() + OriginX(), rect.top * Z() + OriginY(), rect.right * Z() + OriginX(),
           rect.bottom * Z() + OriginY()};
    MapColumns(&r);
    return r;
}

POINT DocPointToDevice(int32_t x, int32_t y) { return POINT{ToDevice(x, OriginX(), Z()), ToDevice(y, OriginY(), Z())}; }

RECT DocRectToDevice(const RECT &rect) {
    return RECT{ToDevice(rect.left, OriginX(), Z()), ToDevice(rect.top, OriginY(), Z()),
                ToDevice(rect.right, OriginX(), Z()), ToDevice(rect.bottom, OriginY(), Z())};
}

RECT DocRectToDeviceAt100(const RECT &rect) {
    auto at100 = [](int32_t edge, int32_t origin) {
        return int32_t((int64_t(edge) - origin + kDocUnitsPerPixel / 2) / kDocUnitsPerPixel);
    };
    return RECT{at100(rect.left, OriginX()), at100(rect.top, OriginY()), at100(rect.right, OriginX()),
                at100(rect.bottom, OriginY())};
}

RECT DocRectToDeviceSize(const RECT &rect) {
    return RECT{0, 0, ToDevice(rect.right - rect.left, 0, Z()), ToDevice(rect.bottom - rect.top, 0, Z())};
}

POINT DocPointToDeviceNoOrigin(const POINT &point) {
    return POINT{ToDevice(point.x, 0, Z()), ToDevice(point.y, 0, Z())};
}

RECT PixelRectToDoc(const RECT &rect) {
    return RECT{rect.left * kDocUnitsPerPixel, rect.top * kDocUnitsPerPixel, rect.right * kDocUnitsPerPixel,
                rect.bottom * kDocUnitsPerPixel};
}

SIZE AlignToDevicePixel(POINT *point) {
    POINT pixel[2] = {{0, 0}, {1, 1}};
    if (HDC dc = AppState().referenceDC)
        DPtoLP(dc, pixel, 2);
    SIZE size{pixel[1].x - pixel[0].x, pixel[1].y - pixel[0].y};
    if (size.cx <= 0)
        size.cx = 1;
    if (size.cy == 0)
        size.cy = kDefaultPixelHeight;
    if (point) {
        int32_t ux = size.cx * Z(), uy = size.cy * Z();
        auto round = [](int32_t v, int32_t unit) {
            int32_t half = unit / 2;
            return v >= 0 ? (v + half) / unit * unit : -((-v + half) / unit * unit);
        };
        point->x = round(point->x, ux);
        point->y = round(point->y, uy > 0 ? uy : 1);
    }
    return size;
}

void UpdateScrollOrigin() {
    DocumentData *d = Doc();
    if (!d)
        return;
    d->scrollOriginX = d->zoomDivisor * d->windowOffsetX + d->pageOffsetX;
    d->scrollOriginY = d->zoomDivisor * d->windowOffsetY + d->pageOffsetY;
}

int PointInRectInclusive(const RECT &r, int32_t x, int32_t y) {
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom ? 1 : 0;
}

int IntersectRects(RECT *out, const RECT &a, const RECT &b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
           a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.left > r.right || r.top > r.bottom)
        return 0;
    if (out)
        *out = r;
    return 1;
}

int RectsOverlap(const RECT &a, const RECT &b) {
    auto axis = [](int32_t alo, int32_t ahi, int32_t blo, int32_t bhi) {
        return (blo <= alo && alo <= bhi) || (blo <= ahi && ahi <= bhi) || (alo <= blo && bhi <= ahi);
    };
    return axis(a.left, a.right, b.left, b.right) && axis(a.top, a.bottom, b.top, b.bottom) ? 1 : 0;
}

int IsRectNonEmpty(const RECT &r) { return r.right != r.left && r.bottom != r.top ? 1 : 0; }

void NormalizeRect(RECT *r) {
    if (r->left > r->right)
        std::swap(r->left, r->right);
    if (r->top > r->bottom)
        std::swap(r->top, r->bottom);
}

void InflateRectCentered(RECT *r, int32_t dx, int32_t dy) {
    auto axis = [](LONG *lo, LONG *hi, int32_t d) {
        if (d < 0 && -d > (*hi - *lo) / 2) {
            int32_t centre = (*lo + *hi + 1) / 2;
            *lo = *hi = centre;
        } else {
            *lo -= d;
            *hi += d;
        }
    };
    axis(&r->left, &r->right, dx);
    axis(&r->top, &r->bottom, dy);
}

void InflateRectClamped(RECT *r, int32_t dx, int32_t dy) {
    auto grow = [](LONG *v, int32_t d) {
        int64_t n = int64_t(*v) + d;
        if (n >= -kCoordinateLimit && n <= kCoordinateLimit)
            *v = LONG(n);
    };
    grow(&r->left, -dx);
    grow(&r->right, dx);
    grow(&r->top, -dy);
    grow(&r->bottom, dy);
}

int PointNearRectBorder(const RECT &rect, int32_t x, int32_t y) {
    int32_t h = AppState().twipsPerPixel * kBorderBandFactor * Z();
    RECT outer{rect.left - h, rect.top - h, rect.right + h, rect.bottom + h};
    RECT inner{rect.left + h, rect.top + h, rect.right - h, rect.bottom - h};
    return PointInRectInclusive(outer, x, y) && !PointInRectInclusive(inner, x, y) ? 1 : 0;
}

void ConstrainMoveOffset(RECT *rect, int32_t dx, int32_t dy, const RECT *bounds) {
    auto move = [rect](int32_t mx, int32_t my) {
        rect->left += mx;
        rect->right += mx;
        rect->top += my;
        rect->bottom += my;
    };
    if (!bounds) {
        move(dx, dy);
        return;
    }
    const ViewServiceHooks &h = ViewServices();
    if (h.snapPointToGrid) {
        POINT p{rect->left + dx, rect->top + dy};
        h.snapPointToGrid(&p);
        bool touchingX = (dx > 0 && rect->right == bounds->right) || (dx < 0 && rect->left == bounds->left);
        bool touchingY = (dy > 0 && rect->bottom == bounds->bottom) || (dy < 0 && rect->top == bounds->top);
        if (!touchingX)
            dx = p.x - rect->left;
        if (!touchingY)
            dy = p.y - rect->top;
    }
    if (bounds->right - bounds->left > 0) {
        if (dx > bounds->right - rect->right)
            dx = bounds->right - rect->right;
        if (dx < bounds->left - rect->left)
            dx = bounds->left - rect->left;
    }
    if (bounds->bottom - bounds->top > 0) {
        if (dy > bounds->bottom - rect->bottom)
            dy = bounds->bottom - rect->bottom;
        if (dy < bounds->top - rect->top)
            dy = bounds->top - rect->top;
    }
    move(dx, dy);
    int mode = h.trackingMode ? h.trackingMode() : 0;
    if ((mode != kTrackingModeMove && mode != kTrackingModeFrame) || !h.hitTestViewAreas)
        return;
    RECT area{};
    POINT centre{rect->left + (rect->right - rect->left) / 2, rect->top + (rect->bottom - rect->top) / 2};
    if (!h.hitTestViewAreas(centre, &area))
        return;
    auto limit = [](int32_t v) { return v > kAreaPushLimit ? kAreaPushLimit : v; };
    if (area.bottom < rect->bottom)
        move(0, -limit(rect->bottom - area.bottom));
    if (rect->top < area.top)
        move(0, limit(area.top - rect->top));
    if (area.right < rect->right)
        move(-limit(rect->right - area.right), 0);
    if (rect->left < area.left)
        move(limit(area.left - rect->left), 0);
}

int GridSpacingIndex(int32_t spacing) {
    for (int i = 0; i < kGridSpacingCount; ++i)
        if (kGridSpacings[i] == spacing)
            return i;
    return -1;
}

POINT *GetAreaOrigin() { return &State().areaOrigin; }
