// Moving the caret into the previous or next control of a chain when a
// motion meets this control's edge, and a Shift-click that extends a
// selection across the controls of a chain.
#include <algorithm>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kMaxChainSteps = 4096;

struct NeighbourRow {
    int codes[2];
    bool next;        // the target is the next control (else the previous)
    int first;        // motion in this control first (0 none)
    bool clickOrigin; // click at (0, 0) or (goal, 0)
    bool clickCorner; // click at the target's bottom-right corner
    bool clickLast;   // click at (goal, middle of its last line)
    bool goalX;       // the click's x is the goal column
    bool shift;       // MK_SHIFT with the click
    UINT key;         // posted afterwards (0 none)
};

const NeighbourRow kRows[] = {
    {{1, 0}, true, 0, true, false, false, false, false, 0},
    {{2, 0}, true, 0, true, false, false, false, true, 0},
    {{3, 0}, false, 0, false, true, false, false, false, 0},
    {{19, 0}, false, 0, false, true, false, false, false, VK_LEFT},
    {{4, 0}, false, 0, false, true, false, false, true, 0},
    {{20, 0}, false, 0, false, true, false, false, true, VK_LEFT},
    {{5, 17}, true, 11, true, false, false, true, false, 0},
    {{6, 18}, true, 12, true, false, false, true, true, 0},
    {{7, 0}, false, 9, false, false, true, true, false, 0},
    {{8, 0}, false, 10, false, false, true, true, true, 0},
    {{13, 14}, true, 0, false, false, false, false, false, VK_END},
    {{15, 16}, false, 0, false, false, false, false, false, VK_HOME},
};

const NeighbourRow *RowOf(int code) {
    for (const NeighbourRow &r : kRows)
        if (r.codes[0] == code || r.codes[1] == code)
            return &r;
    return nullptr;
}

// The vertical middle of a control's last stored line, in its logical units.
LONG LastLineMiddle(HWND target) {
    HLOCAL h = TxDataHandle(target);
    auto *cd = h ? static_cast<TXControlData *>(LocalLock(h)) : nullptr;
    if (!cd)
        return 0;
    LONG y = 0;
    TxStores st;
    TxLineTable t;
    if (TxReadStores(cd, &st) && TxReadLineTable(cd, st, &t) && !t.lines.empty())
        y = t.lines.back().top + t.lines.back().height / 2;
    LocalUnlock(h);
    return y;
}

bool SelectionEmpty(HWND w) {
    const LRESULT sel = SendMessageA(w, TXM_GETSEL, 0, 0);
    return LOWORD(sel) == HIWORD(sel);
}

void SendClick(HWND target, POINT device, WPARAM keys) {
    const LPARAM at = MAKELPARAM(static_cast<WORD>(device.x), static_cast<WORD>(device.y));
    SendMessageA(target, WM_LBUTTONDOWN, keys | kSyntheticClick, at);
    SendMessageA(target, WM_LBUTTONUP, keys | kSyntheticClick, at);
}

} // namespace

uint32_t TxMoveIntoNeighbour(HWND window, TXControlData *cd, int code, LPARAM keyData) {
    constexpr int kDragCode = 22, kTextEndExtend = 14, kTextStartExtend = 16;
    uint32_t result = 1;
    HWND target;
    const NeighbourRow *row = RowOf(code);
    if (code == kDragCode) {
        target = GetCapture();
        if (target != cd->nextControl && target != cd->prevControl)
            target = HWND();
        const int first = target == cd->nextControl ? kTextEndExtend : kTextStartExtend;
        if (TxMoveCaret(window, cd, nullptr, first) >= 2)
            result = 2;
    } else if (row) {
        target = row->next ? cd->nextControl : cd->prevControl;
        if (row->first && TxMoveCaret(window, cd, nullptr, row->first) >= 2)
            result = 2;
        if (row->key == VK_END || row->key == VK_HOME)
            result = 2;
    }
    if (!target)
        return result;
    const bool next = target == cd->nextControl;
    if (code == kDragCode) {
        const uint16_t mode = cd->styleFlags & (kStyleLineSelection | kStyleWordSelection);
        HLOCAL h = TxDataHandle(target);
        if (auto *t = h ? static_cast<TXControlData *>(LocalLock(h)) : nullptr) {
            t->styleFlags |= mode;
            LocalUnlock(h);
        }
    }
    TxNotify(window, next ? TXN_FOCUSNEXT : TXN_FOCUSPREV, true);
    if (SelectionEmpty(target))
        SendMessageA(target, TXM_SETSEL, 0, next ? 0 : -1);
    if (row && (row->clickOrigin || row->clickCorner || row->clickLast)) {
        POINT p{0, 0};
        const LONG goal = std::max<LONG>(0, TxState().goalX);
        if (row->clickOrigin) {
            p = POINT{row->goalX ? goal : 0, 0};
        } else if (row->clickLast) {
            p = POINT{goal, LastLineMiddle(target)};
        }
        if (!row->clickCorner) {
            HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
            LPtoDP(dc, &p, 1);
            ReleaseDC(window, dc);
        } else {
            RECT r{};
            GetWindowRect(target, &r);
            p = POINT{r.right - r.left, r.bottom - r.top};
        }
        SendClick(target, p, row->shift ? MK_SHIFT : 0);
    }
    SetFocus(target);
    if (row && row->key)
        PostMessageA(target, WM_KEYDOWN, row->key, keyData);
    return result;
}

void TxShiftClickAcrossChain(HWND window, TXControlData *cd, HWND focus) {
    const bool focusBefore = static_cast<bool>(TxChainQuery(window, cd, kChainIsBefore, focus));
    RECT r{};
    GetWindowRect(focus, &r);
    if (focusBefore) {
        SendMessageA(focus, WM_LBUTTONDOWN, MK_SHIFT,
                     MAKELPARAM(static_cast<WORD>(r.right - r.left), static_cast<WORD>(r.bottom - r.top)));
        // Every control between: all selected when it had no selection.
        HWND w = HWND::FromValue(static_cast<uint32_t>(SendMessageA(focus, TXM_CHAINQUERY, kChainNext, 0)));
        for (int i = 0; w && w != window && i < kMaxChainSteps; i++) {
            const LRESULT length = SendMessageA(w, WM_GETTEXTLENGTH, 0, 0);
            const WORD end = static_cast<WORD>(length);
            SendMessageA(w, TXM_SETSEL, 0, SelectionEmpty(w) ? MAKELPARAM(end, 0) : MAKELPARAM(end, end));
            w = HWND::FromValue(static_cast<uint32_t>(SendMessageA(w, TXM_CHAINQUERY, kChainNext, 0)));
        }
    } else {
        SendMessageA(focus, WM_LBUTTONDOWN, MK_SHIFT, 0);
        HWND w = HWND::FromValue(static_cast<uint32_t>(SendMessageA(focus, TXM_CHAINQUERY, kChainPrev, 0)));
        for (int i = 0; w && w != window && i < kMaxChainSteps; i++) {
            const WORD end = static_cast<WORD>(SendMessageA(w, WM_GETTEXTLENGTH, 0, 0));
            SendMessageA(w, TXM_SETSEL, 0, SelectionEmpty(w) ? MAKELPARAM(0, end) : MAKELPARAM(0, 0));
            w = HWND::FromValue(static_cast<uint32_t>(SendMessageA(w, TXM_CHAINQUERY, kChainPrev, 0)));
        }
    }
}

} // namespace tx
