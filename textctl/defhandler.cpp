// The default message handler: WM_CREATE, WM_GETMINMAXINFO and WM_SIZE. The
// rest of its messages come with their parts.
#include <algorithm>

#include "platform/base/byteio.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int64_t kTrackLimit = 32000;

// The laid-out text's extent: the widest line and the text's bottom (one
// line of the caret's font before the first layout).
BOOL LaidOutExtent(HWND, TXControlData *cd, HDC, SIZE *size) {
    *size = SIZE{TxWidestLine(cd), std::max(TxTextBottom(cd), cd->caretHeight)};
    return TRUE;
}

constexpr int kPercent = 100;

} // namespace

BOOL TxTextExtent(HWND window, TXControlData *cd, HDC ref, SIZE *size) {
    TxTextExtentFn fn = TxState().textExtent ? TxState().textExtent : LaidOutExtent;
    return fn(window, cd, ref, size);
}

LRESULT TxOnDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    TxLibState &s = TxState();
    HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
    bool tempRef = !s.refContext;
    HDC ref = tempRef ? TxSetZoomMapping(TxMakeDeviceContext(3), kZoomDefault) : s.refContext;
    LRESULT result = 0;
    switch (message) {
    case WM_CREATE: {
        uint32_t r = TxInitControl(window, cd, reinterpret_cast<const CREATESTRUCTA *>(lParam), dc, ref);
        TxReportError(window, ErrorOf(r));
        result = ErrorOf(r) ? 0 : LOWORD(r);
        break;
    }
    case WM_GETMINMAXINFO: {
        auto *mmi = reinterpret_cast<MINMAXINFO *>(lParam);
        SIZE extent{};
        if (!mmi || !TxTextExtent(window, cd, ref, &extent)) {
            result = 0;
            break;
        }
        SIZE margins = TxParagraphMargins(cd);
        POINT p[2] = {{0, 0}, {extent.cx + margins.cx, extent.cy + margins.cy}};
        LPtoDP(dc, p, 2);
        mmi->ptMinTrackSize.x = p[1].x - p[0].x + 2 * GetSystemMetrics(SM_CXBORDER) + 3;
        mmi->ptMinTrackSize.y = p[1].y - p[0].y + 2 * GetSystemMetrics(SM_CYBORDER) + 3;
        int64_t maxX = static_cast<int64_t>(cd->zoom) * GetDeviceCaps(dc, LOGPIXELSX) * kTrackLimit / 144000;
        int64_t maxY = static_cast<int64_t>(cd->zoom) * GetDeviceCaps(dc, LOGPIXELSY) * kTrackLimit /
                       (100 * (kTwipsPerInch / TxVerticalDivisor()));
        mmi->ptMaxTrackSize.x = static_cast<LONG>(std::min<int64_t>({mmi->ptMaxTrackSize.x, maxX, kTrackLimit}));
        mmi->ptMaxTrackSize.y = static_cast<LONG>(std::min<int64_t>({mmi->ptMaxTrackSize.y, maxY, kTrackLimit}));
        result = 1;
        break;
    }
    case WM_SIZE: {
        result = 1;
        if (wParam != SIZE_RESTORED || (cd->styleFlags & kStyleZooming))
            break;
        POINT p[2] = {{0, 0}, {LOWORD(lParam), HIWORD(lParam)}};
        DPtoLP(dc, p, 2);
        cd->formatRect = RECT{0, 0, p[1].x - p[0].x, p[1].y - p[0].y};
        RECT wr{};
        GetWindowRect(window, &wr);
        POINT c[2] = {{wr.left, wr.top}, {wr.right, wr.bottom}};
        HWND parent = GetParent(window);
        if (parent) {
            ScreenToClient(parent, &c[0]);
            ScreenToClient(parent, &c[1]);
        }
        const int zoom = cd->zoom ? cd->zoom : kPercent;
        cd->windowRect.right = c[1].x * kPercent / zoom;
        cd->windowRect.bottom = c[1].y * kPercent / zoom;
        if (cd->textLength == 0)
            break; // one empty line: nothing moves
        cd->caretLine = 1;
        cd->cachedLine = 0;
        cd->stateFlags |= kStateDeleted;
        if (!cd->nextControl)
            cd->stateFlags |= kStateRelayAll;
        if (cd->styleFlags & kStyleOwnResize)
            break;
        result = 2;
        // The whole control is laid out again and painted afresh.
        TxRelayout(window, cd, kModeHidden);
        InvalidateRect(window, nullptr, FALSE);
        break;
    }
    default:
        break;
    }
    if (tempRef && ref)
        DeleteDC(ref);
    ReleaseDC(window, dc);
    return result;
}

} // namespace tx
