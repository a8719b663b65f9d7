// DefaultObjectProc: bounds and borders, setting and moving the rectangle,
// placing in an area, alignment, the area reference.
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"

namespace {

constexpr uint32_t kBoundsOuter = 1, kBoundsInner = 2, kBoundsDevice = 0x40;
constexpr uint32_t kBorderWhole = 0x80, kBorderOutside = 0x100, kBorderInside = 0x200;
constexpr int32_t kBevelThickness = 5, kDoubleThickness = 3;
constexpr uint32_t kSetLeft = 0x10, kSetTop = 0x20, kSetRight = 0x40, kSetBottom = 0x80, kSetWidth = 0x200,
                   kSetHeight = 0x400, kSetWhole = 8;
constexpr uint32_t kPlaceWithRect = 0x0900;
constexpr uint16_t kLabelBitsMask = 0x00C0, kLabelBelow = 0x0040;
constexpr uint32_t kBoundsLabel = 4;

RECT Bounds(DesignObject *o, uint32_t flags) {
    RECT r{};
    SendObjectMessage(o, ObjMsgGetBounds, flags, reinterpret_cast<uintptr_t>(&r));
    return r;
}

ObjectResult GetBounds(DesignObject *o, uint32_t flags, RECT *out) {
    if (!out)
        return 0;
    int32_t u = PixelTwips(), z = CurrentZoomDivisor();
    if (flags & (kBorderWhole | kBorderOutside | kBorderInside)) {
        *out = RECT{0, 0, 0, 0};
        int32_t t;
        switch (o->style.lineStyle) {
        case kLineSolid:
            if (flags & kBorderWhole) {
                out->right = out->bottom = o->style.lineWidth;
                return 1;
            }
            t = DocUnitsToDevice(o->style.lineWidth) / u;
            if (t < 1)
                t = 1;
            break;
        case kLineRaised:
        case kLineSunken:
            t = kBevelThickness;
            break;
        case kLineDouble:
            t = kDoubleThickness;
            break;
        default:
            t = 1;
            break;
        }
        if (flags & kBorderOutside) {
            out->left = out->top = u * (t / 2) * z;
            out->right = out->bottom = u * ((t + 1) / 2 - 1) * z;
        } else if (flags & kBorderInside) {
            out->left = out->top = u * ((t + 1) / 2) * z;
            out->right = out->bottom = u * (t / 2 + 1) * z;
        } else {
            out->right = out->bottom = t * u * z;
        }
        return 1;
    }
    RECT r = GetObjectRect(o);
    if (flags & kBoundsOuter) {
        RECT w = Bounds(o, kBorderOutside);
        r = RECT{r.left - w.left, r.top - w.top, r.right + w.right, r.bottom + w.bottom};
    } else if ((flags & kBoundsInner) && (o->flags & kObjBorderBits)) {
        RECT w = Bounds(o, kBorderInside);
        r = RECT{r.left + w.left, r.top + w.top, r.right - w.right, r.bottom - w.bottom};
    }
    if (flags & kBoundsDevice)
        r = DocRectToDevice(r);
    *out = r;
    return 0;
}

ObjectResult SetRect(DesignObject *o, uint32_t flags, const RECT *data) {
    if (!data)
        return 0;
    if ((flags & kSetWhole) || !(flags & (kSetLeft | kSetTop | kSetRight | kSetBottom | kSetWidth | kSetHeight))) {
        SetObjectRect(o, *data);
        return 0;
    }
    RECT r = GetObjectRect(o);
    if (flags & kSetLeft)
        r.left = data->left;
    if (flags & kSetTop)
        r.top = data->top;
    if (flags & kSetRight)
        r.right = data->right;
    if (flags & kSetBottom)
        r.bottom = data->bottom;
    if (flags & kSetWidth)
        r.right = r.left + data->right;
    if (flags & kSetHeight)
        r.bottom = r.top + data->bottom;
    if (ViewData *v = View()) {
        RECT bounds = v->pageRect;
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ClampPointToRect(&bounds, &a);
        ClampPointToRect(&bounds, &b);
        r = RECT{a.x, a.y, b.x, b.y};
    }
    SetObjectRect(o, r);
    return 0;
}

ObjectResult PlaceInArea(DesignObject *o, PlaceRequest *q) {
    const ObjectServiceHooks &h = ObjectServices();
    if (!q)
        return 0;
    RECT r = q->rect ? *q->rect : o->rect;
    if (!h.hitTestViewAreas)
        return 0;
    AreaRef found{};
    POINT probes[3] = {
        {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2}, {r.left, r.top}, {r.right, r.bottom}};
    bool placed = false;
    for (const POINT &p : probes) {
        uint16_t code = h.hitTestViewAreas(p, &found);
        if (code && code != kAreaBody) {
            placed = true;
            break;
        }
    }
    if (!placed)
        return 0;
    q->area = found;
    if (!(h.placeInContainer && h.placeInContainer(r, &q->area)) && h.setAreaOriginFromRef)
        h.setAreaOriginFromRef(q->area);
    SendObjectMessage(o, ObjMsgSetRect, q->rect ? kPlaceWithRect : 0, reinterpret_cast<uintptr_t>(&r));
    return 1;
}

// The six position bits of alignment; exactly one is needed for inner edges.
int PositionBits(uint16_t w) {
    int n = 0;
    for (uint16_t bit : {0x0008, 0x0010, 0x0020, 0x0100, 0x0200, 0x0400})
        n += (w & bit) ? 1 : 0;
    return n;
}

uint16_t LabelBits(DesignObject *o) {
    int32_t bits = 0;
    SendObjectMessage(o, ObjMsgLabelBits, kMsgQuery, reinterpret_cast<uintptr_t>(&bits));
    return uint16_t(bits) & kLabelBitsMask;
}

ObjectResult Align(DesignObject *o, AlignRequest *q) {
    if (!q)
        return 0;
    RECT r = GetObjectRect(o);
    int32_t x = r.left, y = r.top, w = r.right - r.left, hgt = r.bottom - r.top;
    const RECT &ref = q->refRect;
    uint16_t a = q->alignWord;
    const ObjectServiceHooks &h = ObjectServices();
    auto snap = [&h](POINT p) {
        if (h.snapPointToGridAlways)
            h.snapPointToGridAlways(&p);
        return p;
    };
    if (!(a & 0x2000) && !(a & 0x0004)) {
        if (a & 0x0100)
            y = ref.top;
        else if (a & 0x0200)
            y = ref.top + (ref.bottom - ref.top) / 2 - hgt / 2;
        else if (a & 0x0400)
            y = ref.bottom - hgt;
        else if ((a & 0x1800) && q->runIndex != 0)
            y = q->outRect.bottom + q->gapY;
        if (a & 0x0008)
            x = ref.left;
        else if (a & 0x0010)
            x = ref.left + (ref.right - ref.left) / 2 - w / 2;
        else if (a & 0x0020)
            x = ref.right - w;
        else if ((a & 0x00C0) && q->runIndex != 0)
            x = q->outRect.right + q->gapX;
    } else if (!(a & 0x2000)) {
        POINT tl = snap(POINT{r.left, r.top}), br = snap(POINT{r.right, r.bottom});
        POINT c = snap(POINT{r.left + w / 2, r.top + hgt / 2});
        if (a & 0x0100)
            y = tl.y;
        else if (a & 0x0200)
            y = c.y - hgt / 2;
        else if (a & 0x0400)
            y = r.top + br.y - r.bottom;
        if (a & 0x0008)
            x = tl.x;
        else if (a & 0x0010)
            x = c.x - w / 2;
        else if (a & 0x0020)
            x = r.left + br.x - r.right;
    } else if (PositionBits(a & 0x1FF8) == 1) {
        RECT i = Bounds(o, kBoundsInner);
        if (a & 0x0004) {
            if (a & 0x0008)
                x = r.left + snap(POINT{i.left, 0}).x - i.left;
            else if (a & 0x0010)
                x = r.left + snap(POINT{i.left + (i.right - i.left) / 2, 0}).x - (i.right - i.left) / 2 - i.left;
            else if (a & 0x0020)
                x = r.left + snap(POINT{r.right, 0}).x - r.right;
            else if (a & 0x0100)
                y = r.top + snap(POINT{0, i.top}).y - i.top;
            else if (a & 0x0200)
                y = r.top + snap(POINT{0, i.top + (i.bottom - i.top) / 2}).y - (i.bottom - i.top) / 2 - i.top;
            else if (a & 0x0400)
                y = r.top + snap(POINT{0, r.bottom}).y - r.bottom;
        } else {
            RECT out = Bounds(o, kBoundsOuter);
            // The largest border over the selection (walked back from the
            // last object); objects without labels count label bits 0.
            auto largest = [&](auto measure, auto counts) {
                int32_t m = 0;
                if (!h.objectAt)
                    return m;
                for (uint16_t n = 1; DesignObject *s = h.objectAt(n); ++n) {
                    if (!s->proc || !s->selected || !counts(s))
                        continue;
                    int32_t v = measure(Bounds(s, kBoundsInner), Bounds(s, kBoundsOuter));
                    m = v > m ? v : m;
                }
                return m;
            };
            if (a & 0x0008) {
                int32_t m =
                    largest([](RECT si, RECT so) { return si.left - so.left; }, [](DesignObject *) { return true; });
                x = ref.left + m - (i.left - out.left);
            } else if (a & 0x0100) {
                int32_t m =
                    largest([](RECT si, RECT so) { return si.top - so.top; }, [](DesignObject *) { return true; });
                y = ref.top + m - (i.top - out.top);
            } else if (a & 0x0010) {
                x = ref.left + (ref.right - ref.left) / 2 - (i.right - i.left) / 2 - (i.left - out.left);
            } else if (a & 0x0200) {
                y = ref.top + (ref.bottom - ref.top) / 2 - (i.bottom - i.top) / 2 - (i.top - out.top);
            } else if (a & 0x0020) {
                int32_t m = largest([](RECT si, RECT so) { return so.right - si.right; },
                                    [](DesignObject *s) { return LabelBits(s) == kLabelBitsMask; });
                RECT l = Bounds(o, kBoundsLabel);
                x = ref.right - m - (i.right - i.left);
                if (LabelBits(o) != kLabelBitsMask)
                    x -= l.right - l.left;
            } else if (a & 0x0400) {
                int32_t m = largest([](RECT si, RECT so) { return so.bottom - si.bottom; },
                                    [](DesignObject *s) { return (LabelBits(s) & kLabelBelow) != 0; });
                RECT l = Bounds(o, kBoundsLabel);
                y = ref.bottom - m - (i.bottom - i.top);
                if (!(LabelBits(o) & kLabelBelow))
                    y -= l.bottom - l.top;
            }
        }
    }
    q->outRect = RECT{x, y, x + w, y + hgt};
    return 1;
}

ObjectResult AreaRefMessage(DesignObject *o, uint32_t flags, AreaRef *ref) {
    const ObjectServiceHooks &h = ObjectServices();
    if (!ref || (h.inCurrentTable && !h.inCurrentTable(o)))
        return 0;
    if (flags & kMsgQuery) {
        *ref = o->area;
        return 1;
    }
    if ((flags & kMsgSet) && (ref->code != o->area.code || ref->container != o->area.container)) {
        AreaRef old = o->area;
        o->area = *ref;
        if ((old.code != ref->code || old.container != ref->container) && h.moveScriptObjectToArea)
            h.moveScriptObjectToArea(o, old, *ref);
        if (h.areaStyleRef && o->styleRef == h.areaStyleRef(old))
            SendObjectMessage(o, ObjMsgApplyStyle, uint32_t(h.areaStyleRef(*ref)), 0);
    }
    return 1;
}

} // namespace

ObjectResult DefaultGeometryMessage(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data, bool *handled) {
    *handled = true;
    switch (message) {
    case ObjMsgGetBounds:
        return GetBounds(o, flags, reinterpret_cast<RECT *>(data));
    case ObjMsgSetRect:
        return SetRect(o, flags, reinterpret_cast<const RECT *>(data));
    case ObjMsgOffset: {
        const auto *d = reinterpret_cast<const POINT *>(data);
        if (d)
            ConstrainMoveOffset(&o->rect, d->x, d->y, nullptr);
        return 0;
    }
    case ObjMsgPlaceInArea:
        return PlaceInArea(o, reinterpret_cast<PlaceRequest *>(data));
    case ObjMsgAlign:
        return Align(o, reinterpret_cast<AlignRequest *>(data));
    case ObjMsgAreaRef:
        return AreaRefMessage(o, flags, reinterpret_cast<AreaRef *>(data));
    case ObjMsgResolveContainer:
        return 0;
    default:
        *handled = false;
        return 0;
    }
}
