// The selection highlight (an inversion, updated by the difference only),
// the caret's placement, and the notices that tell the parent the caret
// lies outside the visible part.
#include <algorithm>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kNullRegion = 1;
constexpr int kAxisY = 2;

int32_t BottomOf(const TXControlData *cd, const TxLineTable &t, int32_t top) {
    for (const TxLine &l : t.lines)
        if (l.top == top)
            return std::min<int32_t>(l.top + l.height, cd->formatRect.bottom);
    return top;
}

void Invert(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b) {
    if (r <= l || b <= t)
        return;
    RECT rc{l, t, r, b};
    InvertRect(dc, &rc);
}

} // namespace

void TxInvertSpan(HDC dc, TXControlData *cd, const TxLineTable &t, int32_t x1, int32_t top1, int32_t x2, int32_t top2) {
    if (top2 < top1 || (top1 == top2 && x2 < x1)) {
        std::swap(x1, x2);
        std::swap(top1, top2);
    }
    const int32_t left = cd->formatRect.left, right = cd->formatRect.right;
    if (top1 == top2) {
        Invert(dc, x1, top1, x2, BottomOf(cd, t, top1));
        return;
    }
    Invert(dc, x1, top1, right, BottomOf(cd, t, top1));
    for (const TxLine &l : t.lines)
        if (l.top > top1 && l.top < top2)
            Invert(dc, left, l.top, right, std::min<int32_t>(l.top + l.height, cd->formatRect.bottom));
    Invert(dc, left, top2, x2, BottomOf(cd, t, top2));
}

void TxInvertLineSelection(HDC dc, TXControlData *cd, const TxStores &st, const TxLine &line,
                           const std::vector<int32_t> &advances) {
    const uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
    const uint16_t last = TxLineLastPosition(st, line);
    if (lo == hi || hi < line.first || lo > last)
        return;
    auto within = [&](uint16_t p) { return p >= line.first && p <= last; };
    const int32_t xa = within(lo) ? TxXOfPosition(line, advances, std::max(lo, line.visFirst)) : cd->formatRect.left;
    const int32_t xb = within(hi) ? TxXOfPosition(line, advances, std::min(hi, line.visEnd)) : cd->formatRect.right;
    if (within(lo)) {
        cd->selCaret == lo ? (cd->caretX = xa, cd->caretLineTop = line.top)
                           : (cd->anchorX = xa, cd->anchorLineTop = line.top);
    }
    if (within(hi)) {
        cd->selCaret == hi ? (cd->caretX = xb, cd->caretLineTop = line.top)
                           : (cd->anchorX = xb, cd->anchorLineTop = line.top);
    }
    Invert(dc, xa, line.top, xb, std::min<int32_t>(line.top + line.height, cd->formatRect.bottom));
}

void TxPlaceCaret(HWND window, HDC dc, int mode, TXControlData *cd) {
    TxLibState &s = TxState();
    POINT p{cd->caretX, cd->caretLineTop + cd->caretOffset};
    SIZE size{0, cd->caretHeight};
    TxSwapForRotation(cd->rotation, &size);
    TxRotatePoint(cd->rotation, cd->formatRect.right, cd->formatRect.bottom, &p);
    if (cd->stateFlags & kStateReportCaret) {
        TxReportCaretOutside(window, cd, dc);
        cd->stateFlags &= ~kStateReportCaret;
    }
    if (GetFocus() != window)
        return;
    LPtoDP(dc, &p, 1);
    const LONG h = TxLogicalToDevice(dc, size.cy, kAxisY);
    const LONG w = size.cx ? TxLogicalToDevice(dc, size.cx, 1) : 0;
    RECT client{};
    GetClientRect(window, &client);
    p.x = std::min<LONG>(p.x, client.right - 1);
    if (mode == kModeCaret) {
        SetCaretPos(p.x, p.y);
        return;
    }
    if (s.resizing && p.x == 0) {
        PostMessageA(window, TXM_SHOWCARETAT, MAKEWPARAM(w, h), MAKELPARAM(p.x, p.y));
        return;
    }
    CreateCaret(window, HBITMAP(), static_cast<int>(w), static_cast<int>(h));
    SetCaretPos(p.x, p.y);
    ShowCaret(window);
}

void TxReportCaretOutside(HWND window, TXControlData *cd, HDC dc) {
    if (GetFocus() != window || !IsWindowVisible(window))
        return;
    RECT box{};
    if (GetClipBox(dc, &box) == kNullRegion) {
        TxNotify(window, TXN_CARETHIDDEN, true);
        return;
    }
    const int32_t x = cd->caretX, top = cd->caretLineTop + cd->caretOffset, bottom = top + cd->caretHeight;
    const RECT &f = cd->formatRect;
    if (x < box.left && x > f.left)
        TxNotify(window, TXN_CARETLEFT, true);
    if (x > box.right && x < f.right)
        TxNotify(window, TXN_CARETRIGHT, true);
    if (top < box.top && top > f.top)
        TxNotify(window, TXN_CARETABOVE, true);
    if (bottom > box.bottom && bottom < f.bottom)
        TxNotify(window, TXN_CARETBELOW, true);
}

} // namespace tx
