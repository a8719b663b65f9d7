#include "platform/fw/tracker.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace {

bool Inside(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT Normalized(RECT r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

} // namespace

RECT FwRectTracker::HandleRect(int hit) const {
    RECT r = Normalized(rect);
    int s = handleSize;
    // Handles outside sit beyond the edge; inside ones within it.
    int out = (style & resizeOutside) ? s : 0;
    int left = r.left - out, top = r.top - out;
    int right = r.right + out - s, bottom = r.bottom + out - s;
    int midX = (r.left + r.right - s) / 2, midY = (r.top + r.bottom - s) / 2;
    POINT at{};
    switch (hit) {
    case hitTopLeft:
        at = {left, top};
        break;
    case hitTopRight:
        at = {right, top};
        break;
    case hitBottomRight:
        at = {right, bottom};
        break;
    case hitBottomLeft:
        at = {left, bottom};
        break;
    case hitTop:
        at = {midX, top};
        break;
    case hitRight:
        at = {right, midY};
        break;
    case hitBottom:
        at = {midX, bottom};
        break;
    case hitLeft:
        at = {left, midY};
        break;
    default:
        return RECT{};
    }
    return RECT{at.x, at.y, at.x + s, at.y + s};
}

void FwRectTracker::GetTrueRect(RECT *out) const {
    RECT r = Normalized(rect);
    int grow = 0;
    if (style & (resizeOutside | hatchedBorder))
        grow = handleSize;
    *out = RECT{r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
}

int FwRectTracker::HitTest(POINT point) const {
    if (HasHandles()) {
        for (int hit = hitTopLeft; hit <= hitLeft; ++hit) {
            if (Inside(HandleRect(hit), point))
                return hit;
        }
    }
    return Inside(Normalized(rect), point) ? hitMiddle : hitNothing;
}

BOOL FwRectTracker::SetCursor(FwWnd *window, UINT hitCode) const {
    if (!window || hitCode != HTCLIENT)
        return FALSE;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(window->GetSafeHwnd(), &p);
    LPCSTR shape = nullptr;
    switch (HitTest(p)) {
    case hitTopLeft:
    case hitBottomRight:
        shape = IDC_SIZENWSE;
        break;
    case hitTopRight:
    case hitBottomLeft:
        shape = IDC_SIZENESW;
        break;
    case hitTop:
    case hitBottom:
        shape = IDC_SIZENS;
        break;
    case hitLeft:
    case hitRight:
        shape = IDC_SIZEWE;
        break;
    case hitMiddle:
        shape = IDC_SIZEALL;
        break;
    default:
        return FALSE;
    }
    ::SetCursor(LoadCursorA(HINSTANCE(), shape));
    return TRUE;
}

void FwRectTracker::AdjustRect(int, RECT *) {}

BOOL FwRectTracker::Track(FwWnd *window, POINT start, BOOL allowInvert, FwWnd *clipTo) {
    if (!window || !window->GetSafeHwnd())
        return FALSE;
    HWND h = window->GetSafeHwnd();
    int hit = HitTest(start);
    if (hit == hitNothing)
        return FALSE;
    const RECT original = rect;
    RECT clip{};
    bool clipping = false;
    if (clipTo && clipTo->GetSafeHwnd()) {
        clipTo->GetClientRect(&clip);
        MapWindowPoints(clipTo->GetSafeHwnd(), h, reinterpret_cast<POINT *>(&clip), 2);
        clipping = true;
    }
    SetCapture(h);
    BOOL done = FALSE, cancelled = FALSE;
    MSG msg;
    while (!done && !cancelled) {
        if (!GetMessageA(&msg, HWND(), 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            cancelled = TRUE;
            break;
        }
        if (GetCapture() != h) {
            cancelled = TRUE;
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            int dx = GET_X_LPARAM(msg.lParam) - start.x;
            int dy = GET_Y_LPARAM(msg.lParam) - start.y;
            RECT r = original;
            switch (hit) {
            case hitMiddle:
                r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
                break;
            case hitTopLeft:
                r.left += dx, r.top += dy;
                break;
            case hitTopRight:
                r.right += dx, r.top += dy;
                break;
            case hitBottomRight:
                r.right += dx, r.bottom += dy;
                break;
            case hitBottomLeft:
                r.left += dx, r.bottom += dy;
                break;
            case hitTop:
                r.top += dy;
                break;
            case hitRight:
                r.right += dx;
                break;
            case hitBottom:
                r.bottom += dy;
                break;
            case hitLeft:
                r.left += dx;
                break;
            default:
                break;
            }
            if (!allowInvert)
                r = Normalized(r);
            // Not smaller than the least size (sizing only).
            if (hit != hitMiddle) {
                RECT n = Normalized(r);
                if (n.right - n.left < minSize.cx || n.bottom - n.top < minSize.cy)
                    break;
            }
            if (clipping) {
                RECT n = Normalized(r);
                int w = n.right - n.left, ht = n.bottom - n.top;
                if (hit == hitMiddle) {
                    int x = std::clamp(static_cast<int>(n.left), static_cast<int>(clip.left),
                                       std::max(static_cast<int>(clip.left), static_cast<int>(clip.right) - w));
                    int y = std::clamp(static_cast<int>(n.top), static_cast<int>(clip.top),
                                       std::max(static_cast<int>(clip.top), static_cast<int>(clip.bottom) - ht));
                    r = {x, y, x + w, y + ht};
                } else {
                    r.left = std::clamp(r.left, clip.left, clip.right);
                    r.right = std::clamp(r.right, clip.left, clip.right);
                    r.top = std::clamp(r.top, clip.top, clip.bottom);
                    r.bottom = std::clamp(r.bottom, clip.top, clip.bottom);
                }
            }
            AdjustRect(hit, &r);
            rect = r;
            if (msg.message == WM_LBUTTONUP)
                done = TRUE;
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                cancelled = TRUE;
            break;
        case WM_RBUTTONDOWN:
            cancelled = TRUE;
            break;
        default:
            DispatchMessageA(&msg);
            break;
        }
    }
    if (GetCapture() == h)
        ReleaseCapture();
    if (cancelled) {
        rect = original;
        return FALSE;
    }
    return TRUE;
}

void FwRectTracker::Draw(HDC dc) const {
    if (!dc)
        return;
    RECT r = Normalized(rect);
    if (style & (solidLine | dottedLine)) {
        HPEN pen = CreatePen((style & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    if (HasHandles()) {
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        for (int hit = hitTopLeft; hit <= hitLeft; ++hit) {
            RECT h = HandleRect(hit);
            FillRect(dc, &h, black);
        }
        DeleteObject(black);
    }
}
