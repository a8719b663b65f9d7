// Presentation-space and rectangle utilities (afid_draw.h).
#include "kestrane/ole/afid/afid_draw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_stream.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/paint.h"

namespace {

constexpr int32_t kProbeFar = 100; // the second probe point of the orientation test
constexpr COLORREF kPlaceholderInk = RGB(0, 0, 0);
constexpr COLORREF kPlaceholderPaper = RGB(255, 255, 255);

HDC Dc(uint32_t ps) { return HDC(ps); }

// The two probe points in world units (null DC: the identity).
void Probe(uint32_t ps, POINT points[2]) {
    points[0] = {0, 0};
    points[1] = {kProbeFar, kProbeFar};
    if (ps)
        DPtoLP(Dc(ps), points, 2);
}

bool Between(int32_t value, int32_t low, int32_t high) { return low <= value && value <= high; }

} // namespace

AfidFrameRect AfidFrameFromRect(const AfidRect &rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

AfidRect AfidRectFromFrame(const AfidFrameRect &frame) { return {frame.left, frame.bottom, frame.right, frame.top}; }

// ---- Presentation spaces ---------------------------------------------------------------------

int32_t AfidSavePs(uint32_t ps) {
    const int32_t saved = SaveDC(Dc(ps));
    if (!saved)
        AfidRaise(AFID_ERR_NO_MEMORY);
    return saved;
}

void AfidRestorePs(uint32_t ps, int32_t saved) { RestoreDC(Dc(ps), saved); }

void AfidClipToRect(uint32_t ps, const AfidFrameRect &rect) {
    const AfidFrameRect n = AfidNormalized(rect);
    // The platform's clipping already leaves out the right and bottom edges.
    IntersectClipRect(Dc(ps), n.left, n.top, n.right, n.bottom);
}

void AfidDeviceToWorld(uint32_t ps, int32_t *x, int32_t *y) {
    POINT p = {*x, *y};
    DPtoLP(Dc(ps), &p, 1);
    *x = p.x;
    *y = p.y;
}

void AfidWorldToDevice(uint32_t ps, int32_t *x, int32_t *y) {
    POINT p = {*x, *y};
    LPtoDP(Dc(ps), &p, 1);
    *x = p.x;
    *y = p.y;
}

AfidFrameRect AfidRectDeviceToWorld(uint32_t ps, const AfidFrameRect &rect) {
    AfidFrameRect out = rect;
    AfidDeviceToWorld(ps, &out.left, &out.top);
    AfidDeviceToWorld(ps, &out.right, &out.bottom);
    return out;
}

AfidFrameRect AfidRectWorldToDevice(uint32_t ps, const AfidFrameRect &rect) {
    AfidFrameRect out = rect;
    AfidWorldToDevice(ps, &out.left, &out.top);
    AfidWorldToDevice(ps, &out.right, &out.bottom);
    return out;
}

bool AfidXForward(uint32_t ps) {
    POINT p[2];
    Probe(ps, p);
    return p[0].x < p[1].x;
}

bool AfidYDownward(uint32_t ps) {
    POINT p[2];
    Probe(ps, p);
    return p[0].y < p[1].y;
}

// ---- Rectangles ------------------------------------------------------------------------------

AfidFrameRect AfidNormalized(const AfidFrameRect &rect) {
    return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
            std::max(rect.top, rect.bottom)};
}

int32_t AfidWidth(const AfidFrameRect &rect) { return std::abs(rect.left - rect.right); }

int32_t AfidHeight(const AfidFrameRect &rect) { return std::abs(rect.top - rect.bottom); }

AfidFrameRect AfidOffset(const AfidFrameRect &rect, int32_t x, int32_t y) {
    return {rect.left + x, rect.top + y, rect.right + x, rect.bottom + y};
}

bool AfidXWithin(uint32_t ps, const AfidFrameRect &rect, int32_t x) {
    return AfidXForward(ps) ? Between(x, rect.left, rect.right) : Between(x, rect.right, rect.left);
}

bool AfidYWithin(uint32_t ps, const AfidFrameRect &rect, int32_t y) {
    return AfidYDownward(ps) ? Between(y, rect.top, rect.bottom) : Between(y, rect.bottom, rect.top);
}

bool AfidPointWithin(uint32_t ps, const AfidFrameRect &rect, int32_t x, int32_t y) {
    return AfidXWithin(ps, rect, x) && AfidYWithin(ps, rect, y);
}

bool AfidRectWithin(uint32_t ps, const AfidFrameRect &outer, const AfidFrameRect &inner) {
    return AfidPointWithin(ps, outer, inner.left, inner.top) && AfidPointWithin(ps, outer, inner.right, inner.bottom);
}

AfidFrameRect AfidIntersect(uint32_t ps, const AfidFrameRect &first, const AfidFrameRect &second) {
    AfidFrameRect out = first;
    if (AfidXWithin(ps, first, second.left))
        out.left = second.left;
    if (AfidXWithin(ps, first, second.right))
        out.right = second.right;
    if (AfidYWithin(ps, first, second.top))
        out.top = second.top;
    if (AfidYWithin(ps, first, second.bottom))
        out.bottom = second.bottom;
    return out;
}

AfidFrameRect AfidReadFrameRect(AfidStream *stream) {
    AfidFrameRect rect;
    rect.left = int16_t(AfidReadU16(stream));
    rect.top = int16_t(AfidReadU16(stream));
    rect.right = int16_t(AfidReadU16(stream));
    rect.bottom = int16_t(AfidReadU16(stream));
    return rect;
}

void AfidWriteFrameRect(AfidStream *stream, const AfidFrameRect &rect) {
    AfidWriteU16(stream, uint16_t(rect.left));
    AfidWriteU16(stream, uint16_t(rect.top));
    AfidWriteU16(stream, uint16_t(rect.right));
    AfidWriteU16(stream, uint16_t(rect.bottom));
}

// ---- Drawing ---------------------------------------------------------------------------------

void AfidLine(uint32_t ps, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(Dc(ps), x1, y1, nullptr);
    LineTo(Dc(ps), x2, y2);
}

void AfidDrawPlaceholder(AfidInstance *instance, const AfidFrameRect &box, const char *text,
                         const AfidFrameRect &text_rect) {
    const uint32_t ps = instance->drawing_ps;
    const int32_t saved = SaveDC(Dc(ps));
    if (!saved)
        return;
    SetTextColor(Dc(ps), kPlaceholderInk);
    SetBkColor(Dc(ps), kPlaceholderPaper);
    SetBkMode(Dc(ps), OPAQUE);
    SelectObject(Dc(ps), GetStockObject(BLACK_PEN));
    // The right and bottom edges one device unit inside, as clipping leaves
    // them out.
    AfidFrameRect d = AfidRectWorldToDevice(ps, AfidNormalized(box));
    d.right -= 1;
    d.bottom -= 1;
    const AfidFrameRect r = AfidRectDeviceToWorld(ps, d);
    // Both diagonals, then the four edges.
    AfidLine(ps, r.left, r.top, r.right, r.bottom);
    AfidLine(ps, r.right, r.top, r.left, r.bottom);
    AfidLine(ps, r.left, r.top, r.right, r.top);
    AfidLine(ps, r.right, r.top, r.right, r.bottom);
    AfidLine(ps, r.right, r.bottom, r.left, r.bottom);
    AfidLine(ps, r.left, r.bottom, r.left, r.top);
    if (text && *text) {
        const AfidFrameRect t = AfidNormalized(text_rect);
        RECT area = {t.left, t.top, t.right, t.bottom};
        DrawTextA(Dc(ps), text, int(std::strlen(text)), &area, DT_WORDBREAK);
    }
    RestoreDC(Dc(ps), saved);
}

int32_t AfidInvalidate(AfidInstance *instance, const AfidFrameRect &rect) {
    AfidFrameRect d = instance->target_ps ? AfidRectWorldToDevice(instance->target_ps, rect) : rect;
    d = AfidNormalized(d);
    const RECT area = {d.left, d.top, d.right, d.bottom};
    return RedrawWindow(HWND(instance->window), &area, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN) ? 1 : 0;
}
