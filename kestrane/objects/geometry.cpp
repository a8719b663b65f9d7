// Object geometry, shadows and shape tests.
#include "kestrane/objects/geometry.h"

#include <cmath>
#include <cstdlib>

#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int32_t kShadowPixels = 5;
constexpr int kLineSlopeFactor = 3;

// The design-object code's process-wide records.
struct ObjectState {
    bool noArea = false;
    CreateRecord create{{0, 0, 0, 0}, {0, 0}, {0, 0}, 0, {0, 0, 0, 0, 0}, kNoStyleRef};
    ObjectServiceHooks hooks{};
    AreaTrackingRecord tracking{};
};
ObjectState &State() {
    static ObjectState state;
    return state;
}

} // namespace

ObjectServiceHooks &ObjectServices() { return State().hooks; }
CreateRecord &ProcessCreateRecord() { return State().create; }
POINT TrackingOrigin() {
    const CreateRecord &c = State().create;
    return POINT{c.tracking[kTrackingOriginX], c.tracking[kTrackingOriginY]};
}
AreaTrackingRecord &AreaTracking() { return State().tracking; }

const POINT *SetAreaOrigin(const POINT *point) {
    if (!point) {
        State().noArea = true;
        return point;
    }
    *GetAreaOrigin() = *point;
    State().noArea = false;
    return point;
}

bool IsAreaOriginSet() { return !State().noArea; }

DesignObject *SetObjectRect(DesignObject *object, const RECT &r) {
    const POINT &o = *GetAreaOrigin();
    object->rect = RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
    return object;
}

RECT GetObjectRect(DesignObject *object) {
    const POINT &o = *GetAreaOrigin();
    RECT r{object->rect.left + o.x, object->rect.top + o.y, object->rect.right + o.x, object->rect.bottom + o.y};
    const ObjectServiceHooks &h = ObjectServices();
    if (AppState().columnMapping) {
        ObjectResult adjust = SendObjectMessage(object, ObjMsgRectAdjust, 0, 0);
        if (h.mapObjectRectToColumns)
            h.mapObjectRectToColumns(&r, adjust);
    } else if (AppState().pageNumber && h.shiftToViewBody) {
        h.shiftToViewBody(&r);
    }
    return r;
}

bool RectInDocumentRange(const RECT &r) {
    for (int32_t c : {r.left, r.top, r.right, r.bottom})
        if (c < -kDocumentCoordinateLimit || c > kDocumentCoordinateLimit)
            return false;
    return true;
}

const RECT *ClampPointToRect(const RECT *rect, POINT *point) {
    if (!rect || !point)
        return rect;
    if (rect->left < rect->right)
        point->x = point->x < rect->left ? rect->left : point->x > rect->right ? rect->right : point->x;
    if (rect->top < rect->bottom)
        point->y = point->y < rect->top ? rect->top : point->y > rect->bottom ? rect->bottom : point->y;
    return rect;
}

int RectInside(const RECT &o, const RECT &i) {
    return o.left <= i.left && i.right <= o.right && o.top <= i.top && i.bottom <= o.bottom ? 1 : 0;
}

int RectHasExtent(const RECT &r) { return r.right == r.left && r.bottom == r.top ? 0 : 1; }

uint16_t ObjectFlagBit(DesignObject *object, uint32_t flags, uintptr_t data, uint16_t bit) {
    uint16_t old = object->flags & bit;
    if (flags & kMsgSet) {
        if (data)
            object->flags |= bit;
        else
            object->flags &= uint16_t(~bit);
    }
    return old;
}

namespace {

int32_t ShadowOffset() { return int32_t(uint16_t(DrawingCacheWord(kWordPenWidth))) / 2 + kShadowPixels * PixelTwips(); }

} // namespace

void AddObjectShadowToRect(const DesignObject *object, RECT *rect) {
    if (object->style.shadowColour == kColourNone)
        return;
    int32_t d = ShadowOffset();
    rect->right += d;
    rect->bottom += d;
}

void DrawObjectShadow(const DesignObject *object, ShapeDrawer draw, const RECT &r) {
    (void)object;
    uintptr_t brushWord = DrawingCacheWord(kWordShadowBrush);
    HDC dc = AppState().viewDC;
    if (!brushWord || !dc || !draw)
        return;
    HGDIOBJ oldBrush = SelectObject(dc, HBRUSH::FromValue(uint32_t(brushWord)));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    int32_t d = ShadowOffset();
    draw(dc, r.left + d, r.top + d, r.right + d, r.bottom + d);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

int PointInEllipse(const RECT &r, POINT p) {
    if (!PointInRectInclusive(r, p.x, p.y))
        return 0;
    int32_t a = (r.right - r.left + 1) / 2, b = (r.bottom - r.top + 1) / 2;
    if (a == 0 || b == 0)
        return 0;
    double ex = double(p.x - (r.left + a)), ey = double(p.y - (r.top + b));
    return ex * ex / (double(a) * a) + ey * ey / (double(b) * b) < 1.0 ? 1 : 0;
}

int RectTouchesEllipse(const RECT &e, const RECT &r) {
    RECT common;
    if (!IntersectRects(&common, e, r))
        return 0;
    int32_t cx = e.left + (e.right - e.left) / 2, cy = e.top + (e.bottom - e.top) / 2;
    const struct {
        POINT p;
        int sx, sy; // the side of the centre that counts as "away from the rest"
    } corners[] = {
        {{r.left, r.top}, 1, 1}, {{r.right, r.top}, -1, 1}, {{r.right, r.bottom}, -1, -1}, {{r.left, r.bottom}, 1, -1}};
    for (const auto &c : corners) {
        bool beyond = (c.sx > 0 ? c.p.x > cx : c.p.x < cx) && (c.sy > 0 ? c.p.y > cy : c.p.y < cy);
        if (PointInRectInclusive(e, c.p.x, c.p.y) && !PointInEllipse(e, c.p) && beyond)
            return 0;
    }
    return 1;
}

int PointInRoundRect(const RECT &r, POINT p, int32_t corner, int query) {
    if (!PointInRectInclusive(r, p.x, p.y))
        return 0;
    int32_t e = (corner + 1) / 2;
    const struct {
        int number;
        bool near;
        RECT square;
    } corners[] = {
        {2, p.x <= r.left + e && p.y <= r.top + e, RECT{r.left, r.top, r.left + corner, r.top + corner}},
        {3, p.x <= r.left + e && p.y >= r.bottom - e, RECT{r.left, r.bottom - corner, r.left + corner, r.bottom}},
        {4, p.x >= r.right - e && p.y >= r.bottom - e, RECT{r.right - corner, r.bottom - corner, r.right, r.bottom}},
        {1, p.x >= r.right - e && p.y <= r.top + e, RECT{r.right - corner, r.top, r.right, r.top + corner}},
    };
    for (const auto &c : corners) {
        if (query != 0 && query != c.number)
            continue;
        if (c.near && !PointInEllipse(c.square, p))
            return query ? c.number : 0;
    }
    return query ? 0 : 1;
}

int PointNearLine(const RECT &r, int32_t t, int rising, POINT p, int side) {
    if (t < 1)
        t = 1;
    RECT q{r.left - t, r.top - t, r.right + t, r.bottom + t};
    if (r.top == r.bottom || r.left == r.right) {
        if (side == 0)
            return PointInRectInclusive(q, p.x, p.y);
        return side == 1 ? (p.y < q.top ? 1 : 0) : (p.y > q.bottom ? 1 : 0);
    }
    if (side == 0 && !PointInRectInclusive(q, p.x, p.y))
        return 0;
    int64_t x0 = r.left - t, x1 = r.right + t;
    int64_t y0 = rising ? r.bottom - t : r.top - t;
    int64_t y1 = rising ? r.top + t : r.bottom + t;
    int64_t dx = x1 - x0, dy = y1 - y0;
    if (dx == 0)
        dx = 1;
    if (dy == 0)
        dy = 1;
    if (std::llabs(dx) <= kLineSlopeFactor * int64_t(t)) {
        if (side == 0)
            return 1;
        return side == 1 ? (p.y <= y0 ? 1 : 0) : (p.y >= y1 ? 1 : 0);
    }
    int64_t v = (dy * (p.x - x0) + dx / 2) / dx - (p.y - y0);
    int64_t h = (dx * (p.y - y0) + dy / 2) / dy;
    if (std::llabs(v) <= t || std::llabs(h - (p.x - x0)) <= t)
        return side == 0 ? 1 : 0;
    if (side == 0)
        return 0;
    return side == 1 ? (v > t ? 1 : 0) : (v <= t ? 1 : 0);
}

int SelectionAllTextOrField(uint16_t first, uint16_t selectionCount) {
    if (selectionCount == 0)
        return 0;
    if (first == 0)
        return 1;
    const ObjectServiceHooks &h = ObjectServices();
    if (!h.objectAt)
        return 0;
    uint16_t seen = 0;
    for (uint16_t i = first; i && seen < selectionCount;) {
        DesignObject *o = h.objectAt(i);
        if (!o)
            break;
        if (o->selected) {
            ++seen;
            ObjectResult kind = SendObjectMessage(o, ObjMsgGetKind, 0, 0);
            bool ok = kind == ObjText || kind == ObjField;
            if (kind == ObjGroup)
                ok = SelectionAllTextOrField(uint16_t(o->kindData & 0xFFFF), 1) == 1;
            if (!ok)
                return 0;
        }
        i = o->nextObject;
    }
    return 1;
}

void DrawFrameBars(HDC dc, int x, int y, int width, int height, DWORD opA, DWORD opB) {
    int u = PixelTwips();
    PatBlt(dc, x, y, width - u, u, opA);
    PatBlt(dc, x, y, u, height - u, opA);
    PatBlt(dc, x + width, y, -u, height, opB);
    PatBlt(dc, x, y + height, width, -u, opB);
}

void DirectionAngle(double slope, double *angle) {
    if (angle)
        *angle = std::atan(slope);
}
