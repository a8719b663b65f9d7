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

// The widest sum of the three horizontal measures and the tallest of the two
// vertical ones over all paragraphs, the latter in vertical units.
SIZE ParagraphMargins(const TXControlData *cd) {
    SIZE m{0, 0};
    for (const TxParaRun &p : TxReadParaRuns(cd)) {
        uint8_t f[kParaFormatSize];
        if (!TxParagraphFormatData(p.format, f))
            continue;
        auto v = [&](int at) { return static_cast<int32_t>(kst::LoadLE32(f + at)); };
        m.cx = std::max(m.cx, v(2) + v(6) + v(10));
        m.cy = std::max(m.cy, (v(14) + v(18)) / TxVerticalDivisor());
    }
    return m;
}

} // namespace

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
        TxTextExtentFn fn = s.textExtent ? s.textExtent : EmptyTextExtent;
        if (!mmi || !fn(window, cd, ref, &extent)) {
            result = 0;
            break;
        }
        SIZE margins = ParagraphMargins(cd);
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
