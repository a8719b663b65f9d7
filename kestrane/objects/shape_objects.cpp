// Rectangles, ellipses, rounded rectangles and lines.
#include "kestrane/objects/shape_objects.h"

#include <algorithm>
#include <cmath>

#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/shapes.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"

namespace {

constexpr uint32_t kShapeHitPoint = 0, kShapeHitTouch = 1;
constexpr uint32_t kShapeBoundsOuter = 1, kShapeBoundsInner = 2, kShapeBoundsDevice = 0x40;
constexpr uint32_t kShapePaintOutput = 0x20;
constexpr uint16_t kShapeDisplayOutlinesAsRects = 0x0080;
constexpr int32_t kShapeLineStyleRaised = 1, kShapeLineStyleSunken = 2, kShapeLineStyleDouble = 7;
constexpr int32_t kShapeLineGrabMargin = 320;
constexpr int32_t kShapeLineHitSlack = 20;
constexpr int32_t kShapeTrackResizePhaseWord = 9;

POINT ShapePointOf(uintptr_t data) { return POINT{int16_t(data & 0xFFFF), int16_t((data >> 16) & 0xFFFF)}; }

RECT ShapeBounds(DesignObject *o, uint32_t flags) {
    RECT r{};
    SendObjectMessage(o, ObjMsgGetBounds, flags, reinterpret_cast<uintptr_t>(&r));
    return r;
}

bool ShapeTransparent(DesignObject *o) { return SendObjectMessage(o, ObjMsgIsTransparent, 0, 0) != 0; }

bool ShapeBrowseMode() {
    const DocumentData *d = Doc();
    return d && (d->modeWord & kModeRecordsShown) && !(d->modeWord & kModeDesign);
}

// The painting and hit-test refusals every shape shares with the default.
bool ShapeSkipPaint(DesignObject *o, uint32_t flags) {
    if ((flags & kShapePaintOutput) && SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0))
        return true;
    return (o->flags2 & kObj2BrowseHidden) && ShapeBrowseMode();
}

bool ShapeRefuseHit(DesignObject *o) {
    if (!IsAreaOriginSet())
        return true;
    if ((o->flags2 & kObj2BrowseHidden) && ShapeBrowseMode())
        return true;
    const DocumentData *d = Doc();
    return d && (d->modeWord & kModePreview) && !(d->modeWord & kModeDesign) && (o->flags & kObjOutputExcluded) &&
           !(o->flags2 & kObj2PreviewShown);
}

// The outline of tracking: a plain rectangle when the view asks for
// rectangles and no tool draws.
bool ShapeOutlineAsRect() {
    const DocumentData *d = Doc();
    const ObjectServiceHooks &h = ObjectServices();
    return d && (d->displayFlags & kShapeDisplayOutlinesAsRects) &&
           (!h.currentToolKind || h.currentToolKind() == ObjSelection);
}

// The shadow of a rounded rectangle (the shadow drawer's form: the corner
// worked out from the rectangle, which has the object's size).
BOOL DrawRoundShadow(HDC dc, int left, int top, int right, int bottom) {
    const int c = RoundRectCorner(RECT{left, top, right, bottom});
    return RoundRect(dc, left, top, right, bottom, c, c);
}

// A shape's paint: its shadow and the shape with its style.
using StyledDrawer = BOOL (*)(HDC dc, int left, int top, int right, int bottom, const ObjectDrawStyle &style);
ObjectResult ShapePaint(DesignObject *o, HDC dc, ShapeDrawer shadow, StyledDrawer draw) {
    const RECT d = DocRectToDevice(GetObjectRect(o));
    SelectDrawStyle(o->style, 0);
    DrawObjectShadow(o, shadow, d);
    draw(dc, d.left, d.top, d.right, d.bottom, o->style);
    return 0;
}

ObjectResult ShapeRectLayer(uint16_t kind, DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgGetKind:
        return kind;
    case ObjMsgFont:
    case ObjMsgCountTypeface:
        return 0; // a shape shows no text
    case ObjMsgApplyStyle: {
        const ObjectResult r = DefaultObjectProc(o, message, flags, data);
        if (IsColourNone(o->style.lineColour) && IsColourNone(o->style.fillColour))
            o->style.lineColour = 0;
        return r;
    }
    default:
        return DefaultObjectProc(o, message, flags, data);
    }
}

template <typename DrawPlain> ObjectResult ShapeOutline(DesignObject *o, const RECT *rect, DrawPlain drawShape) {
    HDC dc = AppState().viewDC;
    if (!rect || !dc)
        return 0;
    ObjectDrawStyle style = o->style;
    style.lineColour = 0;
    style.fillColour = kColourNone;
    SelectTextStyle(style, 0);
    const RECT r = DocRectToDevice(*rect);
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (ShapeOutlineAsRect())
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    else
        drawShape(dc, r);
    SelectObject(dc, old);
    return 0;
}

RECT ShapeCornersOf(const RECT &r, int i) {
    // Top-left, bottom-right, bottom-left, top-right, as points.
    const POINT p[4] = {{r.left, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.right, r.top}};
    return RECT{p[i].x, p[i].y, p[i].x, p[i].y};
}

} // namespace

ObjectResult RectObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    return ShapeRectLayer(ObjRect, o, message, flags, data);
}

ObjectResult EllipseObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgPaint: {
        HDC dc = AppState().viewDC;
        if (!dc || ShapeSkipPaint(o, flags))
            return 0;
        return ShapePaint(o, dc, &Ellipse, &DrawEllipseWithStyle);
    }
    case ObjMsgHitTest: {
        if (ShapeRefuseHit(o))
            return 0;
        const RECT outer = ShapeBounds(o, kShapeBoundsOuter | kShapeBoundsDevice);
        if (flags == kShapeHitTouch) {
            const auto *r = reinterpret_cast<const RECT *>(data);
            if (!r)
                return 0;
            const RECT dr = DocRectToDevice(*r);
            if (!RectTouchesEllipse(outer, dr))
                return 0;
            if (!ShapeTransparent(o))
                return 1;
            const RECT inner = ShapeBounds(o, kShapeBoundsInner | kShapeBoundsDevice);
            for (int i = 0; i < 4; ++i) {
                const RECT c = ShapeCornersOf(dr, i);
                if (!PointInEllipse(inner, POINT{c.left, c.top}))
                    return 1;
            }
            return 0;
        }
        if (flags == kShapeHitPoint) {
            const POINT p = ShapePointOf(data);
            if (!PointInEllipse(outer, p))
                return 0;
            return !ShapeTransparent(o) || !PointInEllipse(ShapeBounds(o, kShapeBoundsInner | kShapeBoundsDevice), p)
                       ? 1
                       : 0;
        }
        return ShapeRectLayer(ObjEllipse, o, message, flags, data);
    }
    case ObjMsgDrawOutline:
        return ShapeOutline(o, reinterpret_cast<const RECT *>(data),
                            [](HDC dc, const RECT &r) { Ellipse(dc, r.left, r.top, r.right, r.bottom); });
    default:
        return ShapeRectLayer(ObjEllipse, o, message, flags, data);
    }
}

ObjectResult RoundRectObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgPaint: {
        HDC dc = AppState().viewDC;
        if (!dc)
            return 0;
        // Printing keeps a rounded rectangle that asks for it even when it
        // is left out of output passes.
        const bool printed = (o->flags & kLineRising) && AppState().printDC != AppState().referenceDC;
        if ((flags & kShapePaintOutput) && SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0) && !printed)
            return 0;
        if ((o->flags2 & kObj2BrowseHidden) && ShapeBrowseMode())
            return 0;
        return ShapePaint(o, dc, &DrawRoundShadow, &DrawRoundRectWithStyle);
    }
    case ObjMsgHitTest: {
        if (ShapeRefuseHit(o))
            return 0;
        const RECT outer = ShapeBounds(o, kShapeBoundsOuter | kShapeBoundsDevice);
        const int32_t c = RoundRectCorner(outer);
        if (flags == kShapeHitTouch) {
            const auto *r = reinterpret_cast<const RECT *>(data);
            if (!r)
                return 0;
            const RECT dr = DocRectToDevice(*r);
            if (RectInside(dr, outer))
                return 1;
            if (!RectsOverlap(dr, outer))
                return 0;
            if (!ShapeTransparent(o)) {
                const int queries[4] = {2, 4, 3, 1};
                for (int i = 0; i < 4; ++i) {
                    const RECT k = ShapeCornersOf(dr, i);
                    if (!PointInRoundRect(outer, POINT{k.left, k.top}, c, queries[i]))
                        return 1;
                }
                return 0;
            }
            RECT inner = ShapeBounds(o, kShapeBoundsInner | kShapeBoundsDevice);
            const int32_t u = AppState().twipsPerPixel * 2;
            InflateRect(&inner, u, u);
            for (int i = 0; i < 4; ++i) {
                const RECT k = ShapeCornersOf(dr, i);
                if (!PointInRoundRect(inner, POINT{k.left, k.top}, RoundRectCorner(inner), 0))
                    return 1;
            }
            return 0;
        }
        if (flags == kShapeHitPoint) {
            const POINT p = ShapePointOf(data);
            if (PointInRoundRect(outer, p, c, 0) != 1)
                return 0;
            if (!ShapeTransparent(o))
                return 1;
            const RECT inner = ShapeBounds(o, kShapeBoundsInner | kShapeBoundsDevice);
            return PointInRoundRect(inner, p, RoundRectCorner(inner), 0) == 1 ? 0 : 1;
        }
        return ShapeRectLayer(ObjRoundRect, o, message, flags, data);
    }
    case ObjMsgDrawOutline:
        return ShapeOutline(o, reinterpret_cast<const RECT *>(data), [](HDC dc, const RECT &r) {
            const int c = RoundRectCorner(r);
            RoundRect(dc, r.left, r.top, r.right, r.bottom, c, c);
        });
    default:
        return ShapeRectLayer(ObjRoundRect, o, message, flags, data);
    }
}

namespace {

// The sectors of a double line: the two strokes' pixel offsets by the
// line's aspect-corrected angle.
struct ShapeDoubleLineSector {
    double high; // upper bound of the angle, radians
    POINT first, second;
};
constexpr double kShapePi = 3.14159265358979323846;
const ShapeDoubleLineSector kShapeSectors[] = {
    {-3 * kShapePi / 8, {-1, 0}, {1, 0}},   {-7 * kShapePi / 24, {-1, 0}, {1, -1}},
    {-5 * kShapePi / 24, {-1, 1}, {1, -1}}, {-kShapePi / 8, {-1, 1}, {0, -1}},
    {kShapePi / 8, {0, 1}, {0, -1}},        {5 * kShapePi / 24, {0, 1}, {-1, -1}},
    {7 * kShapePi / 24, {1, 1}, {-1, -1}},  {3 * kShapePi / 8, {1, 1}, {-1, 0}},
    {kShapePi / 2 + 1, {-1, 0}, {1, 0}},
};

// The sector entry of a line's vector (the width and height of its device
// rectangle, the height negated for a rising line).
const ShapeDoubleLineSector &DoubleLineOffsets(HDC dc, int32_t width, int32_t height) {
    const int64_t ppx = GetDeviceCaps(dc, LOGPIXELSX), ppy = GetDeviceCaps(dc, LOGPIXELSY);
    if (int64_t(width) * ppy == 0)
        return kShapeSectors[0];
    double angle = 0;
    DirectionAngle(-double(int64_t(height) * ppx) / double(int64_t(width) * ppy), &angle);
    for (const ShapeDoubleLineSector &s : kShapeSectors)
        if (angle <= s.high)
            return s;
    return kShapeSectors[0];
}

void ShapeStroke(HDC dc, const RECT &r, bool rising, POINT offset) {
    if (rising) {
        MoveToEx(dc, r.right + offset.x, r.top + offset.y, nullptr);
        LineTo(dc, r.left + offset.x, r.bottom + offset.y);
    } else {
        MoveToEx(dc, r.left + offset.x, r.top + offset.y, nullptr);
        LineTo(dc, r.right + offset.x, r.bottom + offset.y);
    }
}

bool ShapeRisingFromAnchor(const RECT &r, const POINT &anchor) {
    return (anchor.x == r.right && anchor.y == r.top) || (anchor.x == r.left && anchor.y == r.bottom);
}

int32_t ShapeNoBevel(int32_t style) {
    return style == kShapeLineStyleRaised || style == kShapeLineStyleSunken ? 0 : style;
}

// The line's two handle squares at its end points (no pixel offset).
void ShapeEndSquares(DesignObject *o, RECT out[2], POINT ends[2]) {
    const RECT r = DocRectToDevice(GetObjectRect(o));
    const bool rising = o->flags & kLineRising;
    ends[0] = rising ? POINT{r.right, r.top} : POINT{r.left, r.top};
    ends[1] = rising ? POINT{r.left, r.bottom} : POINT{r.right, r.bottom};
    const RECT &sq = AppState().selectionHandle;
    for (int i = 0; i < 2; ++i)
        out[i] = RECT{sq.left + ends[i].x, sq.top + ends[i].y, sq.right + ends[i].x, sq.bottom + ends[i].y};
}

} // namespace

// The shadow of a line, with the style selected: the line drawn again,
// moved right and down by the shadow offset, with a pen of the shadow
// colour in the line's pattern, one pixel wide (a plain line keeps its
// pen's width).
void DrawLineShadow(DesignObject *o, const RECT &deviceRect) {
    HDC dc = AppState().viewDC;
    if (!dc || IsColourNone(o->style.shadowColour) || !DrawingCacheWord(kWordShadowBrush))
        return;
    const auto lineStyle = int32_t(DrawingCacheWord(kWordLineStyle));
    const int width = lineStyle == kLineSolid ? std::max(int(DrawingCacheWord(kWordPenWidth)), 1) : 1;
    HPEN pen = CreatePen(PenStyleOf(lineStyle), width, o->style.shadowColour & kColourMask);
    HGDIOBJ old = SelectObject(dc, pen);
    RECT moved = deviceRect;
    AddObjectShadowToRect(o, &moved);
    OffsetRect(&moved, moved.right - deviceRect.right, moved.bottom - deviceRect.bottom);
    DrawLineInRect(dc, moved, o->flags & kLineRising, 0);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawLineInRect(HDC dc, const RECT &r, bool rising, int32_t lineStyle) {
    if (!dc)
        return;
    if (lineStyle != kShapeLineStyleDouble) {
        ShapeStroke(dc, r, rising, POINT{0, 0});
        return;
    }
    const int32_t u = PixelTwips();
    const ShapeDoubleLineSector &s =
        DoubleLineOffsets(dc, r.right - r.left, rising ? -(r.bottom - r.top) : r.bottom - r.top);
    ShapeStroke(dc, r, rising, POINT{s.first.x * u, s.first.y * u});
    ShapeStroke(dc, r, rising, POINT{s.second.x * u, s.second.y * u});
}

ObjectResult LineObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    const bool rising = o->flags & kLineRising;
    switch (message) {
    case ObjMsgCreate: {
        if (!ShapeRectLayer(ObjLine, o, message, flags, data))
            return 0;
        const auto *record = reinterpret_cast<const CreateRecord *>(data);
        o->flags = record && ShapeRisingFromAnchor(record->rect, record->anchor) ? kLineRising : 0;
        o->flags2 = 0;
        return 1;
    }
    case ObjMsgPaint: {
        HDC dc = AppState().viewDC;
        if (!dc || ShapeSkipPaint(o, flags))
            return 0;
        SelectDrawStyle(o->style, 0);
        const int oldMode = GetBkMode(dc);
        if (oldMode == OPAQUE)
            SetBkMode(dc, TRANSPARENT);
        const RECT d = DocRectToDevice(GetObjectRect(o));
        DrawLineShadow(o, d);
        DrawLineInRect(dc, d, rising, o->style.lineStyle);
        if (oldMode == OPAQUE)
            SetBkMode(dc, OPAQUE);
        return 0;
    }
    case ObjMsgHitTest: {
        if (ShapeRefuseHit(o))
            return 0;
        const RECT d = DocRectToDevice(ShapeBounds(o, 0));
        const int32_t t = DocUnitsToDevice(o->style.lineWidth / 2) + kShapeLineHitSlack;
        if (flags == kShapeHitPoint)
            return PointNearLine(d, t, rising, ShapePointOf(data), 0);
        if (flags == kShapeHitTouch) {
            if (!ShapeRectLayer(ObjLine, o, message, flags, data))
                return 0;
            const RECT r = DocRectToDevice(*reinterpret_cast<const RECT *>(data));
            const POINT below = rising ? POINT{r.right, r.bottom} : POINT{r.left, r.bottom};
            if (PointNearLine(d, t, rising, below, 1))
                return 0;
            const POINT above = rising ? POINT{r.left, r.top} : POINT{r.right, r.top};
            return PointNearLine(d, t, rising, above, -1) ? 0 : 1;
        }
        return ShapeRectLayer(ObjLine, o, message, flags, data);
    }
    case ObjMsgGetBounds:
        if (flags & kShapeBoundsOuter) {
            auto *out = reinterpret_cast<RECT *>(data);
            if (!out)
                return 0;
            RECT r = GetObjectRect(o);
            const int32_t m = o->style.lineWidth / 2 + kShapeLineGrabMargin;
            InflateRect(&r, m, m);
            *out = (flags & kShapeBoundsDevice) ? DocRectToDevice(r) : r;
            return 1;
        }
        return ShapeRectLayer(ObjLine, o, message, flags, data);
    case ObjMsgTrackMove: {
        const auto *request = reinterpret_cast<const TrackingRequest *>(data);
        return request ? reinterpret_cast<ObjectResult>(
                             TrackMove(LineOutlineCallback, o, *request, flags, GetObjectRect(o)))
                       : 0;
    }
    case ObjMsgTrackCreate:
    case ObjMsgTrackResize: {
        const auto *request = reinterpret_cast<const TrackingRequest *>(data);
        if (!request)
            return 0;
        TrackingRequest lined = *request;
        lined.keys |= kTrackLineKeys;
        return ShapeRectLayer(ObjLine, o, message, flags, reinterpret_cast<uintptr_t>(&lined));
    }
    case ObjMsgDrawStyle: {
        auto *style = reinterpret_cast<ObjectDrawStyle *>(data);
        if (style && (flags & kMsgSet))
            style->lineStyle = ShapeNoBevel(style->lineStyle);
        const ObjectResult r = ShapeRectLayer(ObjLine, o, message, flags, data);
        if (style && !(flags & kMsgSet))
            style->lineStyle = ShapeNoBevel(style->lineStyle);
        o->style.lineStyle = ShapeNoBevel(o->style.lineStyle);
        return r;
    }
    case ObjMsgDrawHandles: {
        HDC dc = AppState().viewDC;
        if ((o->flags2 & kObj2NoHandles) || !dc)
            return 0;
        RECT squares[2];
        POINT ends[2];
        ShapeEndSquares(o, squares, ends);
        for (const RECT &s : squares)
            InvertRect(dc, &s);
        return 0;
    }
    case ObjMsgHitHandle: {
        RECT squares[2];
        POINT ends[2];
        ShapeEndSquares(o, squares, ends);
        const POINT p = ShapePointOf(data);
        for (int i = 0; i < 2; ++i)
            if (PointInRectInclusive(squares[i], p.x, p.y))
                return rising ? (i == 0 ? 2 : 3) : (i == 0 ? 1 : 4);
        return 0;
    }
    case ObjMsgDrawOutline: {
        const auto *rect = reinterpret_cast<const RECT *>(data);
        HDC dc = AppState().viewDC;
        if (!rect || !dc)
            return 0;
        ObjectDrawStyle style = o->style;
        style.lineColour = 0;
        SelectTextStyle(style, 0);
        const RECT r = DocRectToDevice(*rect);
        if (ShapeOutlineAsRect()) {
            HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
            SelectObject(dc, old);
        } else {
            DrawLineInRect(dc, r, ShapeRisingFromAnchor(*rect, ProcessCreateRecord().anchor), 0);
        }
        return 0;
    }
    case ObjMsgSetRect: {
        const ObjectResult r = ShapeRectLayer(ObjLine, o, message, flags, data);
        const CreateRecord &record = ProcessCreateRecord();
        if ((flags & 0x08) && data && record.phase == kShapeTrackResizePhaseWord) {
            if (ShapeRisingFromAnchor(*reinterpret_cast<const RECT *>(data), record.anchor))
                o->flags |= kLineRising;
            else
                o->flags &= uint16_t(~kLineRising);
        }
        return r;
    }
    case ObjMsgLine: {
        // A line has no raised or sunken look: read and written as plain.
        auto *style = reinterpret_cast<ObjectDrawStyle *>(data);
        if (style && (flags & kMsgSet))
            style->lineStyle = ShapeNoBevel(style->lineStyle);
        const ObjectResult r = ShapeRectLayer(ObjLine, o, message, flags, data);
        if (style && !(flags & kMsgSet))
            style->lineStyle = ShapeNoBevel(style->lineStyle);
        return r;
    }
    case ObjMsgLoad: {
        const ObjectResult r = ShapeRectLayer(ObjLine, o, message, flags, data);
        o->style.lineStyle = ShapeNoBevel(o->style.lineStyle);
        return r;
    }
    default:
        return ShapeRectLayer(ObjLine, o, message, flags, data);
    }
}
