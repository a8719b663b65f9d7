// Rubber band, move and resize tracking of design objects, and grid
// snapping.
#include "kestrane/objects/tracking.h"

#include <algorithm>
#include <cstdlib>

#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/messages.h"

namespace {

constexpr uint32_t kMinimumSizeQuery = 10;
constexpr uint32_t kBoundsPlain = 0;

uint16_t g_dragCode = 0;

int32_t SnapAxis(int32_t v, int32_t origin, int32_t g) {
    if (g <= 0)
        return v;
    const int32_t d = v - origin;
    return origin + g * (d / g + 2 * (d % g) / g);
}

void SnapAlways(POINT *p) {
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (!d || !v || !p)
        return;
    p->x = SnapAxis(p->x, v->bodyRect.left, d->gridSpacingX);
    p->y = SnapAxis(p->y, v->bodyRect.top, d->gridSpacingY);
}

bool DesignWithoutData() {
    const DocumentData *d = Doc();
    return d && (d->displayFlags & kDisplayDesignWithoutData);
}

// The row of the repeating container under y (false when none).
bool PanelRowAt(const POINT &p, RECT *out) {
    const ObjectServiceHooks &h = ObjectServices();
    return h.containerBodyRowAt && h.containerBodyRowAt(0, &p, out);
}

POINT DocPoint(const TrackingRequest &request) { return DevicePointToDoc(request.point.x, request.point.y); }

// Drawn with not-XOR on the view DC for the call: twice is nothing.
void DrawInverted(OutlineDrawer draw, DesignObject *object, const RECT &rect) {
    if (!draw)
        return;
    HDC dc = AppState().viewDC;
    const int old = dc ? SetROP2(dc, R2_NOTXORPEN) : 0;
    draw(object, rect);
    if (dc && old)
        SetROP2(dc, old);
}

// Shift or control: a square, or for a line a horizontal, vertical or
// 45-degree line, with the smaller of the two distances.
void ModifierConstraint(const TrackingRequest &request, POINT *p, const POINT &anchor) {
    if (!(request.keys & (MK_SHIFT | MK_CONTROL)))
        return;
    const int32_t dx = std::abs(p->x - anchor.x);
    const int32_t dy = std::abs(p->y - anchor.y);
    const bool line = request.keys & kTrackLineKeys;
    if (line && dy != 0 && dx / dy >= 2) {
        p->y = anchor.y;
    } else if (line && dx != 0 && dy / dx >= 2) {
        p->x = anchor.x;
    } else if (dy > dx) {
        p->y = p->y < anchor.y ? anchor.y - dx : anchor.y + dx;
    } else {
        p->x = p->x < anchor.x ? anchor.x - dy : anchor.x + dy;
    }
}

void Constrain(TrackConstraint constrain, const TrackingRequest &request, POINT *p, const CreateRecord &record,
               DesignObject *object, bool begin) {
    if (constrain)
        constrain(request, p, begin ? nullptr : &record.current, begin ? nullptr : &record.anchor, object);
    else
        SnapPointToGrid(&request.bounds, p);
}

RECT Spanned(const CreateRecord &record, const POINT &p, bool keepRows) {
    RECT r{record.anchor.x, record.anchor.y, p.x, p.y};
    if (keepRows) {
        r.top = record.rect.top;
        r.bottom = record.rect.bottom;
    }
    NormalizeRect(&r);
    return r;
}

void UpdatePanes(const RECT &rect) {
    if (ObjectServices().showTrackedRect)
        ObjectServices().showTrackedRect(rect);
}

// The hooks' forms: message 8 draws lines in their own direction.
ObjectResult RubberBandHook(DesignObject *object, uint32_t phase, uintptr_t data) {
    const auto *request = reinterpret_cast<const TrackingRequest *>(data);
    if (!request)
        return 0;
    OutlineDrawer draw = (request->keys & kTrackLineKeys) ? LineOutlineCallback : OutlineCallback;
    return reinterpret_cast<ObjectResult>(TrackRubberBand(draw, nullptr, object, *request, phase));
}

ObjectResult MoveHook(DesignObject *object, uint32_t phase, uintptr_t data, const RECT &start) {
    const auto *request = reinterpret_cast<const TrackingRequest *>(data);
    return request ? reinterpret_cast<ObjectResult>(TrackMove(OutlineCallback, object, *request, phase, start)) : 0;
}

ObjectResult ResizeHook(DesignObject *object, uint32_t phase, uintptr_t data) {
    const auto *request = reinterpret_cast<const TrackingRequest *>(data);
    return request ? reinterpret_cast<ObjectResult>(TrackResize(object, *request, phase)) : 0;
}

void SnapWithSwitch(POINT *p) {
    const DocumentData *d = Doc();
    if (d && (d->displayFlags & kDisplaySnapToGrid))
        SnapAlways(p);
}

} // namespace

uint16_t &TrackingDragCode() { return g_dragCode; }

void SnapPointToGrid(const RECT *bounds, POINT *point) {
    if (!point)
        return;
    SnapWithSwitch(point);
    if (bounds)
        ClampPointToRect(bounds, point);
}

void SnapPointToGridAlways(POINT *point) { SnapAlways(point); }

CreateRecord *TrackRubberBand(OutlineDrawer draw, TrackConstraint constrain, DesignObject *object,
                              const TrackingRequest &request, uint32_t flags) {
    CreateRecord &record = ProcessCreateRecord();
    const uint32_t phase = flags & kTrackPhaseMask;
    const bool rows = g_dragCode == kDragPanelRowCreate;
    POINT p = DocPoint(request);
    switch (phase) {
    case kTrackBegin: {
        Constrain(constrain, request, &p, record, object, true);
        record.anchor = record.current = p;
        record.phase = kTrackBegin;
        RECT row{};
        if (rows && request.area.code == kAreaContainerBody && !DesignWithoutData() && PanelRowAt(p, &row))
            record.rect = row;
        return nullptr;
    }
    case kTrackMove:
        ModifierConstraint(request, &p, record.anchor);
        Constrain(constrain, request, &p, record, object, false);
        if (record.phase == kTrackMove)
            DrawInverted(draw, object, record.rect);
        record.phase = kTrackMove;
        record.rect = Spanned(record, p, rows);
        record.current = p;
        DrawInverted(draw, object, record.rect);
        UpdatePanes(record.rect);
        return nullptr;
    case kTrackEnd: {
        if (ObjectServices().areaStyleRef)
            record.styleRef = ObjectServices().areaStyleRef(request.area);
        ModifierConstraint(request, &p, record.anchor);
        Constrain(constrain, request, &p, record, object, false);
        if (record.phase != kTrackMove) {
            // A click without a drag: no extent, so nothing is made or
            // moved, and no outline is left behind.
            record.rect.left = record.rect.right = record.anchor.x;
            if (!rows)
                record.rect.top = record.rect.bottom = record.anchor.y;
            record.phase = kTrackEnd;
            UpdatePanes(record.rect);
            return &record;
        }
        DrawInverted(draw, object, record.rect);
        UpdatePanes(record.rect);
        record.phase = kTrackEnd;
        record.rect = Spanned(record, p, rows);
        record.current = p;
        return &record;
    }
    default:
        return nullptr;
    }
}

CreateRecord *TrackFromCorners(OutlineDrawer draw, TrackConstraint constrain, DesignObject *object,
                               const TrackingRequest &request, uint32_t flags, POINT fixed, POINT start) {
    if ((flags & kTrackPhaseMask) != kTrackBegin)
        return TrackRubberBand(draw, constrain, object, request, flags);
    CreateRecord &record = ProcessCreateRecord();
    record.anchor = fixed;
    record.current = start;
    record.phase = kTrackBegin;
    if (g_dragCode == kDragPanelRowCreate) {
        RECT row{};
        if (DesignWithoutData() || request.area.code != kAreaContainerBody) {
            record.rect.top = std::min(fixed.y, start.y);
            record.rect.bottom = std::max(fixed.y, start.y);
        } else if (PanelRowAt(fixed, &row)) {
            record.rect = row;
        }
    }
    return TrackRubberBand(draw, constrain, object, request, (flags & ~kTrackPhaseMask) | kTrackMove);
}

CreateRecord *TrackMove(OutlineDrawer draw, DesignObject *object, const TrackingRequest &request, uint32_t flags,
                        const RECT &objectRect) {
    CreateRecord &record = ProcessCreateRecord();
    const uint32_t phase = flags & kTrackPhaseMask;
    const bool rowMove = g_dragCode == kDragPanelRowMove;
    const POINT p = DocPoint(request);
    if (phase == kTrackBegin) {
        record.anchor = p;
        record.phase = kTrackBegin;
        RECT row{};
        if (!rowMove)
            return nullptr;
        if (DesignWithoutData() || request.area.code != kAreaContainerBody)
            record.rect = objectRect;
        else if (PanelRowAt(p, &row))
            record.rect = row;
        return nullptr;
    }
    if (phase != kTrackMove && phase != kTrackEnd)
        return nullptr;
    if (phase == kTrackEnd && record.phase != kTrackMove) {
        record.phase = kTrackEnd;
        return nullptr; // a click does not move
    }
    const RECT previous = record.rect;
    const bool drawn = record.phase == kTrackMove;
    record.phase = int32_t(phase);
    int32_t dx = p.x - record.anchor.x;
    int32_t dy = p.y - record.anchor.y;
    RECT moved = objectRect;
    if (rowMove) {
        moved.top = previous.top;
        moved.bottom = previous.bottom;
        dy = 0;
    }
    const RECT before = moved;
    ConstrainMoveOffset(&moved, dx, dy, &request.bounds);
    if (drawn)
        DrawInverted(draw, object, previous);
    record.rect = moved;
    UpdatePanes(moved);
    if (phase == kTrackMove) {
        DrawInverted(draw, object, moved);
        return nullptr;
    }
    return moved.left != before.left || moved.top != before.top ? &record : nullptr;
}

CreateRecord *TrackResize(DesignObject *object, const TrackingRequest &request, uint32_t flags) {
    CreateRecord &record = ProcessCreateRecord();
    POINT fixed{}, start{};
    if ((flags & kTrackPhaseMask) == kTrackBegin && object) {
        SelectDrawStyle(object->style, 0);
        const DocumentData *d = Doc();
        const bool recordData = d && (d->modeWord & kModeDesign) && !(d->displayFlags & kDisplayDesignWithoutData);
        const ObjectServiceHooks &h = ObjectServices();
        const RECT r = recordData && (object->flags & kObjAltOriginBits) && h.recordDataObjectRect
                           ? h.recordDataObjectRect(object)
                           : GetObjectRect(object);
        switch (record.phase) {
        case 2:
        case 5:
            fixed = {r.left, r.bottom};
            start = {r.right, r.top};
            break;
        case 3:
            fixed = {r.right, r.top};
            start = {r.left, r.bottom};
            break;
        case 4:
            fixed = {r.left, r.top};
            start = {r.right, r.bottom};
            break;
        default:
            fixed = {r.right, r.bottom};
            start = {r.left, r.top};
            break;
        }
        record.phase = 0;
    }
    return TrackFromCorners(OutlineCallback, ResizeConstraint, object, request, flags, fixed, start);
}

void ResizeConstraint(const TrackingRequest &request, POINT *point, const POINT *current, const POINT *anchor,
                      DesignObject *object) {
    (void)current;
    if (!point)
        return;
    int32_t h = 0, n = 0, w = 0;
    uint16_t kind = 0;
    if (object) {
        SelectDrawStyle(object->style, kSelectFont);
        h = std::max(ReferenceFontMetrics().tmHeight, OtherFontMetrics().tmHeight) * CurrentZoomDivisor();
        kind = uint16_t(SendObjectMessage(object, ObjMsgGetKind, 0, 0));
        RECT m{};
        if (SendObjectMessage(object, ObjMsgMinimumSize, kMinimumSizeQuery, reinterpret_cast<uintptr_t>(&m))) {
            n = m.bottom - m.top;
            if (kind == ObjText)
                w = (m.right - m.left) * CurrentZoomDivisor();
        } else {
            h = 0;
        }
    }
    SnapPointToGrid(&request.bounds, point);
    if (h != 0 && anchor) {
        const bool vertical = SendObjectMessage(object, ObjMsgObjectOption2, kMsgQuery, 0) != 0;
        int32_t &mainP = vertical ? point->x : point->y;
        int32_t &otherP = vertical ? point->y : point->x;
        const int32_t mainA = vertical ? anchor->x : anchor->y;
        const int32_t otherA = vertical ? anchor->y : anchor->x;
        int32_t s = mainP - mainA;
        const int32_t o = otherP - otherA;
        const bool negative = s < 0;
        if (negative)
            n = -n;
        if (std::abs(s) < std::abs(n))
            s = 0;
        else
            s -= n;
        if (std::abs(o) < w)
            otherP += (o < 0 ? -1 : 1) * (w - std::abs(o));
        int32_t lines = s >= 0 ? (s + h / 2) / h : (s - h / 2) / h;
        if (n == 0 && lines == 0)
            lines = negative ? -1 : 1;
        if (n < 0 && lines > 0)
            lines = 0;
        mainP = mainA + h * lines + n;
        ClampPointToRect(&request.bounds, point);
    }
    if (kind == ObjChart && anchor) {
        auto hold = [](int32_t &v, int32_t a) {
            if (v >= a && v - a < kChartMinimumSize)
                v = a + kChartMinimumSize;
            else if (v < a && a - v < kChartMinimumSize)
                v = a - kChartMinimumSize;
        };
        hold(point->x, anchor->x);
        hold(point->y, anchor->y);
    }
}

void OutlineCallback(DesignObject *object, const RECT &rect) {
    SendObjectMessage(object, ObjMsgDrawOutline, 0, reinterpret_cast<uintptr_t>(&rect));
}

void LineOutlineCallback(DesignObject *object, const RECT &rect) {
    CreateRecord &record = ProcessCreateRecord();
    const POINT saved = record.anchor;
    const bool rising = (record.anchor.x == rect.left) != (record.anchor.y == rect.top);
    record.anchor = rising ? POINT{rect.right, rect.top} : POINT{rect.left, rect.top};
    OutlineCallback(object, rect);
    record.anchor = saved;
}

void InstallTrackingServices() {
    ObjectServiceHooks &h = ObjectServices();
    h.trackRubberBand = RubberBandHook;
    h.trackMove = MoveHook;
    h.trackResize = ResizeHook;
    h.snapPointToGridAlways = SnapPointToGridAlways;
    ViewServices().snapPointToGrid = SnapWithSwitch;
}
