// The default message handler: the rows creation needs (WM_CREATE and
// WM_GETMINMAXINFO). The rest of its messages come with their parts.
#include <algorithm>

#include "platform/base/byteio.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int64_t kTrackLimit = 32000;

// Until line layout answers, the empty text's extent: no width, one line of
// the first font.
BOOL EmptyTextExtent(HWND, TXControlData *cd, HDC, SIZE *size) {
    *size = SIZE{0, cd->caretHeight};
    return TRUE;
}

} // namespace

BOOL TxTextExtent(HWND window, TXControlData *cd, HDC ref, SIZE *size) {
    TxTextExtentFn fn = TxState().textExtent ? TxState().textExtent : EmptyTextExtent;
    return fn(window, cd, ref, size);
}

LRESULT TxOnDefault(HWND window, UINT message, WPARAM, LPARAM lParam, TXControlData *cd) {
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
    default:
        break;
    }
    if (tempRef && ref)
        DeleteDC(ref);
    ReleaseDC(window, dc);
    return result;
}

} // namespace tx
