// Rectangles, boxes and point pairs.
#include <algorithm>

#include "zglo11/zglo11_fixed.h"

ZGL_API void WGLRectToCSBox(const WGLRect *r, WGLCSBox *b) {
    *b = {r->left, r->top, r->right - r->left, r->bottom - r->top};
}

ZGL_API void WGLRectToBBox(const WGLRect *r, WGLBBox *b) { WGLRectToCSBox(r, b); }

ZGL_API void WGLCSBoxToRect(const WGLCSBox *b, WGLRect *r) { *r = {b->x, b->y, b->x + b->width, b->y + b->height}; }

ZGL_API void WGLBBoxToRect(const WGLBBox *b, WGLRect *r) { WGLCSBoxToRect(b, r); }

ZGL_API void WGLBBoxToCSBox(WGLCSBox *out, const WGLBBox *b) { *out = *b; }

ZGL_API void WGLCSBoxToBBox(WGLBBox *out, const WGLCSBox *b) { *out = *b; }

ZGL_API void WGLiRectToPts(const WGLRect *r, WGLPoint p[2]) {
    p[0] = {r->left, r->top};
    p[1] = {r->right, r->bottom};
}

ZGL_API void WGLRectToFourPts(const WGLRect *r, WGLPoint p[4]) {
    p[0] = {r->left, r->top};
    p[1] = {r->right, r->top};
    p[2] = {r->right, r->bottom};
    p[3] = {r->left, r->bottom};
}

ZGL_API int32_t WGLEmptyRect(const WGLRect *r) { return r->right == r->left && r->bottom == r->top ? 1 : 0; }

ZGL_API void WGLNormalizeRect(const WGLRect *r, WGLRect *out) {
    WGLRect n = {std::min(r->left, r->right), std::min(r->top, r->bottom), std::max(r->left, r->right),
                 std::max(r->top, r->bottom)};
    *out = n;
}

ZGL_API WGLRect *WGLInflateRect(WGLRect *r, int32_t dx, int32_t dy) {
    if (r->right < r->left)
        dx = -dx;
    if (r->bottom < r->top)
        dy = -dy;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return r;
}

ZGL_API WGLRect *WGLOffsetRect(WGLRect *r, int32_t dx, int32_t dy) {
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return r;
}

ZGL_API WGLRect *WGLSetRect(WGLRect *r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    *r = {left, top, right, bottom};
    return r;
}

ZGL_API void WGLUnionRect(const WGLRect *a, const WGLRect *b, WGLRect *out) {
    WGLRect na, nb;
    WGLNormalizeRect(a, &na);
    WGLNormalizeRect(b, &nb);
    *out = {std::min(na.left, nb.left), std::min(na.top, nb.top), std::max(na.right, nb.right),
            std::max(na.bottom, nb.bottom)};
}

ZGL_API int32_t WGLPtInRect(const WGLPoint *p, const WGLRect *r) {
    WGLRect n;
    WGLNormalizeRect(r, &n);
    return p->x >= n.left && p->x < n.right && p->y >= n.top && p->y < n.bottom ? 1 : 0;
}

ZGL_API int32_t WGLIntersectRect(const WGLRect *a, const WGLRect *b, WGLRect *out) {
    WGLRect na, nb;
    WGLNormalizeRect(a, &na);
    WGLNormalizeRect(b, &nb);
    WGLPoint corner = {std::max(na.left, nb.left), std::max(na.top, nb.top)};
    if (WGLPtInRect(&corner, &na) && WGLPtInRect(&corner, &nb)) {
        *out = {corner.x, corner.y, std::min(na.right, nb.right), std::min(na.bottom, nb.bottom)};
        return 1;
    }
    *out = {0, 0, 0, 0};
    return 0;
}
