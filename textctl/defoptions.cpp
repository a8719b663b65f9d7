// Rows of the default handler that set the control's options, zoom,
// rotation, read-only state and line limit, hand it a text block, or ask
// where its caret, lines and editable range are.
#include <algorithm>
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr uint16_t kErrZoomRange = 897;
constexpr int kZoomMin = 10, kZoomMax = 250;
constexpr LONG kCoordMax = 32767;
constexpr int64_t kGrowLimit = 3200000;
constexpr int64_t kTwipsPerInchWide = 144000; // 1440 twips × 100 %
constexpr int kExtentPad = 3;
constexpr int kOutsideQuery = 31, kIntoView = 30;
constexpr WPARAM kReadOnlyOn = 0x0001, kReadOnlyOff = 0x8000;
constexpr uint16_t kNoLineLimit = 0xFFFE;

// One option row: the styleFlags bit, the wParam bit that clears it.
struct OptionRow {
    uint16_t bit;
    uint16_t clear;
};
constexpr OptionRow kOvertypeRow{kOptionOvertype, 0x2000};
constexpr OptionRow kKeepSelectionRow{kOptionKeepSelection, 0x4000};
constexpr uint16_t kAutoGrowClear = 0x0200;
constexpr OptionRow kShowSelectionRow{kOptionShowSelection, 0x0400};
constexpr OptionRow kMarksRow{kOptionMarks, 0x0800};
constexpr OptionRow kOpaqueRow{kOptionOpaque, 0x8000};
constexpr OptionRow kFrameRow{kOptionSystemFrame, 0x1000};

HDC WindowContext(HWND window, TXControlData *cd) { return TxSetZoomMapping(GetDC(window), cd->zoom); }

// 1 set, -1 clear, 0 no change asked (or already so).
int Change(const TXControlData *cd, WPARAM w, OptionRow row) {
    if ((w & row.bit) && !(cd->styleFlags & row.bit))
        return 1;
    if ((w & row.clear) && (cd->styleFlags & row.bit))
        return -1;
    return 0;
}

void Apply(TXControlData *cd, OptionRow row, int change) {
    if (change > 0)
        cd->styleFlags |= row.bit;
    else if (change < 0)
        cd->styleFlags &= static_cast<uint16_t>(~row.bit);
}

// The parent repaints the control's frame: its window rectangle less the
// client area.
void RepaintFrame(HWND window) {
    HWND parent = GetParent(window);
    if (!parent)
        return;
    RECT wr{}, cr{};
    GetWindowRect(window, &wr);
    GetClientRect(window, &cr);
    POINT c[2] = {{wr.left, wr.top}, {wr.right, wr.bottom}};
    POINT in[2] = {{0, 0}, {cr.right, cr.bottom}};
    ClientToScreen(window, &in[0]);
    ClientToScreen(window, &in[1]);
    for (POINT *p : {&c[0], &c[1], &in[0], &in[1]})
        ScreenToClient(parent, p);
    HRGN frame = CreateRectRgn(c[0].x, c[0].y, c[1].x, c[1].y);
    HRGN inner = CreateRectRgn(in[0].x, in[0].y, in[1].x, in[1].y);
    CombineRgn(frame, frame, inner, RGN_DIFF);
    InvalidateRgn(parent, frame, TRUE);
    DeleteObject(inner);
    DeleteObject(frame);
}

LRESULT SetOptions(HWND window, TXControlData *cd, WPARAM w, LPARAM l) {
    bool repaint = false, refused = false;
    Apply(cd, kOvertypeRow, Change(cd, w, kOvertypeRow));
    Apply(cd, kKeepSelectionRow, Change(cd, w, kKeepSelectionRow));
    if (w & kAutoGrowClear)
        cd->styleFlags &= static_cast<uint16_t>(~kOptionAutoGrow);
    if ((w & kOptionAutoGrow) && !(cd->styleFlags & kOptionAutoGrow)) {
        if (cd->nextControl) {
            refused = true;
        } else {
            cd->styleFlags |= kOptionAutoGrow;
            if (l) {
                HDC dc = GetDC(window);
                const int64_t perInchY = kTwipsPerInch / TxVerticalDivisor();
                const int64_t wideMax = GetDeviceCaps(dc, LOGPIXELSX) * kGrowLimit / kTwipsPerInchWide;
                const int64_t highMax = std::min<int64_t>(
                    GetDeviceCaps(dc, LOGPIXELSY) * kGrowLimit / (kZoomDefault * perInchY), kMaxExtent);
                ReleaseDC(window, dc);
                const LONG width = cd->windowRect.right - cd->windowRect.left;
                const LONG height = cd->windowRect.bottom - cd->windowRect.top;
                cd->maxWidth = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(LOWORD(l), wideMax), width));
                cd->maxHeight = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(HIWORD(l), highMax), height));
            }
        }
    }
    if (!refused) {
        const int c = Change(cd, w, kShowSelectionRow);
        if (c < 0 && (cd->nextControl || cd->prevControl)) {
            refused = true;
        } else if (c) {
            Apply(cd, kShowSelectionRow, c);
            if (GetFocus() != window)
                TxInvertSelection(window, cd); // drawn on, or removed
        }
    }
    if (!refused) {
        for (OptionRow row : {kMarksRow, kOpaqueRow}) {
            const int c = Change(cd, w, row);
            Apply(cd, row, c);
            repaint = repaint || c;
        }
        const int c = Change(cd, w, kFrameRow);
        if (c) {
            Apply(cd, kFrameRow, c);
            RepaintFrame(window);
        }
    }
    LRESULT r = refused ? 0 : 1;
    if (repaint) {
        const int shown = TxInvalidate(window, cd);
        if (!refused)
            r = shown;
    }
    return r;
}

LRESULT SetZoom(HWND window, TXControlData *cd, WPARAM w) {
    const int zoom = std::clamp<int>(static_cast<int>(w), kZoomMin, kZoomMax);
    RECT scaled = cd->windowRect;
    for (LONG *v : {&scaled.left, &scaled.top, &scaled.right, &scaled.bottom}) {
        const int64_t z = static_cast<int64_t>(*v) * zoom / kZoomDefault;
        if (z > kCoordMax || z < -kCoordMax) {
            TxReportError(window, kErrZoomRange);
            return 0;
        }
        *v = static_cast<LONG>(z);
    }
    const uint16_t e = TxZoomPictures(window, zoom);
    if (e) {
        TxReportError(window, e);
        return 0;
    }
    cd->zoom = static_cast<uint16_t>(zoom);
    cd->styleFlags |= kStyleZooming;
    SetWindowPos(window, HWND(), scaled.left, scaled.top, scaled.right - scaled.left, scaled.bottom - scaled.top,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    cd->styleFlags &= static_cast<uint16_t>(~kStyleZooming);
    HDC dc = WindowContext(window, cd);
    TxPlaceCaret(window, dc, kModeChanged, cd);
    ReleaseDC(window, dc);
    return 1;
}

LRESULT SetRotation(HWND window, TXControlData *cd, WPARAM w) {
    const uint16_t angle = static_cast<uint16_t>(w);
    if (angle == cd->rotation)
        return 1;
    const uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
    cd->selAnchor = 0;
    cd->selCaret = cd->textLength;
    TxFontModule(KSTRCHFM_COMMAND14, angle, 0);
    cd->rotation = angle;
    cd->selCaret = caret;
    cd->selAnchor = anchor;
    cd->caretLine = 1;
    cd->stateFlags |= kStateRelayAll;
    TxRelayout(window, cd, kModeHidden);
    return 2;
}

LRESULT SetLineLimit(HWND window, TXControlData *cd, WPARAM w, LPARAM l) {
    const uint16_t limit = static_cast<uint16_t>(std::clamp<WPARAM>(w, 1, kNoLineLimit));
    cd->lineLimit = static_cast<uint16_t>(limit + 1);
    if (!l || !IsWindowVisible(window))
        return 1;
    const int shown = TxInvalidate(window, cd);
    if (shown) {
        cd->caretLine = 1;
        cd->stateFlags |= kStateRelayAll;
        TxMoveCaret(window, cd, nullptr, kIntoView);
        TxRelayout(window, cd, kModeHidden);
    }
    return shown;
}

LRESULT QueryRange(HWND window, TXControlData *cd, LPARAM l) {
    const uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
    uint16_t ends[2] = {std::min<uint16_t>(LOWORD(l), cd->textLength), std::min<uint16_t>(HIWORD(l), cd->textLength)};
    uint16_t low = 0, high = 1;
    for (int i = 0; i < 2; i++) {
        cd->selCaret = cd->selAnchor = ends[i];
        const uint32_t answer = TxMoveCaret(window, cd, nullptr, kOutsideQuery);
        if (answer == 0)
            low = static_cast<uint16_t>(low | (1 << i));
        if (answer == 2 || !cd->lines)
            high = 0;
    }
    cd->selCaret = caret;
    cd->selAnchor = anchor;
    return MAKELONG(low, high);
}

LRESULT Extent(HWND window, TXControlData *cd) {
    const uint16_t line = cd->caretLine;
    cd->caretLine = 1;
    SIZE size{};
    TxTextExtent(window, cd, TxState().refContext, &size);
    cd->caretLine = line;
    if (cd->textLength) {
        size.cx = std::max<LONG>(size.cx, TxWidestLine(cd));
        size.cy = std::max<LONG>(size.cy, TxTextBottom(cd));
    }
    HDC dc = WindowContext(window, cd);
    POINT p[2] = {{0, 0}, {size.cx, size.cy}};
    LPtoDP(dc, p, 2);
    ReleaseDC(window, dc);
    return MAKELONG(static_cast<uint16_t>(p[1].x - p[0].x + kExtentPad),
                    static_cast<uint16_t>(p[1].y - p[0].y + kExtentPad));
}

LRESULT LineFromPoint(HWND window, TXControlData *cd, LPARAM l) {
    const auto *pt = reinterpret_cast<const POINT *>(l);
    TxStores st;
    TxLineTable t;
    if (!pt || !TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t) || t.lines.empty())
        return 0;
    HDC dc = WindowContext(window, cd);
    POINT p = *pt;
    DPtoLP(dc, &p, 1);
    ReleaseDC(window, dc);
    size_t n = 1;
    while (n < t.lines.size() && p.y >= t.lines[n].top)
        n++;
    return static_cast<LRESULT>(n);
}

LRESULT CaretPoint(HWND window, TXControlData *cd, bool screen) {
    HDC dc = WindowContext(window, cd);
    POINT p[2] = {{0, 0}, {0, cd->caretHeight}};
    if (screen)
        p[1] = POINT{cd->caretX, cd->caretLineTop + cd->caretOffset};
    LPtoDP(dc, p, 2);
    ReleaseDC(window, dc);
    POINT out = screen ? p[1] : POINT{0, p[1].y - p[0].y};
    if (screen)
        ClientToScreen(window, &out);
    return MAKELONG(static_cast<uint16_t>(out.x), static_cast<uint16_t>(out.y));
}

} // namespace

void TxClampCaretIntoLine(HWND window, TXControlData *cd) { TxMoveCaret(window, cd, nullptr, kIntoView); }

LRESULT TxOnDefaultRow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    switch (message) {
    case TXM_SETOPTIONS:
        return SetOptions(window, cd, wParam, lParam);
    case TXM_SETZOOM:
        return SetZoom(window, cd, wParam);
    case TXM_SETROTATION:
        return SetRotation(window, cd, wParam);
    case TXM_SETREADONLY:
        if (wParam & kReadOnlyOn) {
            cd->editFlags |= kEditReadOnly;
            if (GetFocus() == window)
                DestroyCaret();
        } else if (wParam & kReadOnlyOff) {
            cd->editFlags &= static_cast<uint16_t>(~kEditReadOnly);
            if (GetFocus() == window) {
                HDC dc = WindowContext(window, cd);
                TxPlaceCaret(window, dc, kModeChanged, cd);
                ReleaseDC(window, dc);
            }
        }
        return 1;
    case TXM_SETLINELIMIT:
        return SetLineLimit(window, cd, wParam, lParam);
    case TXM_QUERYRANGE:
        return QueryRange(window, cd, lParam);
    case TXM_GETEXTENT:
        return Extent(window, cd);
    case TXM_LINEFROMPOINT:
        return LineFromPoint(window, cd, lParam);
    case TXM_GETCARETHEIGHT:
        return CaretPoint(window, cd, false);
    case TXM_GETCARETSCREENPOS:
        return CaretPoint(window, cd, true);
    case TXM_SETTEXTHANDLE:
        return TxOnSetTextHandle(window, cd, HGLOBAL::FromValue(static_cast<uint32_t>(wParam)));
    default:
        // The clipboard, stored content and device rows answer 0 until
        // native blocks exist.
        return 0;
    }
}

} // namespace tx
