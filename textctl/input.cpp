// Keyboard and mouse input: cursor keys and clicks become caret motions
// (followed by an update pass that only places the caret and the
// highlight), typed characters go through the text store and a full update
// pass, and WM_CLEAR deletes forward. Chains, hot spots and the cleared
// block across chained controls come with their parts.
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kClickCode = 21, kDragCode = 22, kShiftClickCode = 23, kWordCode = 24;
constexpr uint32_t kMoved = 2;
constexpr int kOutsideQuery = 31, kSelStartLine = 28;

// Motion codes by key and shift state (none, Shift, Ctrl, Shift+Ctrl).
int KeyMotion(WPARAM key, bool shift, bool ctrl) {
    struct Row {
        WPARAM key;
        int codes[4];
    };
    static const Row rows[] = {
        {VK_END, {11, 12, 13, 14}}, {VK_HOME, {9, 10, 15, 16}}, {VK_LEFT, {3, 4, 19, 20}},
        {VK_RIGHT, {1, 2, 17, 18}}, {VK_UP, {7, 8, 0, 0}},      {VK_DOWN, {5, 6, 0, 0}},
    };
    for (const Row &r : rows)
        if (r.key == key)
            return r.codes[(shift ? 1 : 0) + (ctrl ? 2 : 0)];
    return 0;
}

POINT LogicalPoint(HWND window, TXControlData *cd, LPARAM lParam) {
    HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
    POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    DPtoLP(dc, &p, 1);
    ReleaseDC(window, dc);
    return p;
}

uint32_t Motion(HWND window, TXControlData *cd, const POINT *p, int code) {
    uint32_t r = TxMoveCaret(window, cd, p, code);
    if (r == 0)
        return 1;
    // A move into a neighbouring control waits for linked controls.
    if (r == 3)
        return 1;
    cd->stateFlags |= kStateReportCaret;
    TxRelayout(window, cd, kModeCaret);
    return kMoved;
}

uint32_t DeleteForward(HWND window, TXControlData *cd) {
    if (!cd->text)
        return Result(0, 768);
    if (cd->selCaret == cd->selAnchor) {
        if (cd->selCaret >= cd->textLength)
            return 0;
        const uint16_t caret = cd->selCaret;
        cd->selCaret = static_cast<uint16_t>(caret + 1);
        if (TxMoveCaret(window, cd, nullptr, kOutsideQuery) != 0) {
            cd->selCaret = caret;
            MessageBeep(0);
            return 0;
        }
    } else if (cd->selCaret < cd->selAnchor) {
        std::swap(cd->selCaret, cd->selAnchor);
    }
    const uint32_t line = TxMoveCaret(window, cd, nullptr, kSelStartLine);
    cd->caretLine = static_cast<uint16_t>(line ? line : 1);
    cd->stateFlags |= kStateDeleted;
    const int n = cd->selCaret - cd->selAnchor;
    const uint16_t e = TxReplaceText(cd, -n, nullptr, false);
    cd->selAnchor = cd->selCaret;
    return Result(e ? 0 : 2, e);
}

} // namespace

LRESULT TxOnInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    TxLibState &s = TxState();
    if (message != WM_MOUSEMOVE && message != WM_TIMER)
        cd->styleFlags &= static_cast<uint16_t>(~(kStyleLineSelection | kStyleWordSelection));
    uint32_t r = 0;
    switch (message) {
    case WM_KEYDOWN: {
        if (wParam != VK_UP && wParam != VK_DOWN)
            s.goalX = -1;
        const int code = KeyMotion(wParam, GetKeyState(VK_SHIFT) & 0x8000, GetKeyState(VK_CONTROL) & 0x8000);
        r = code ? Motion(window, cd, nullptr, code) : 1;
        break;
    }
    case WM_CHAR: {
        s.goalX = -1;
        r = TxInsertChar(cd, static_cast<char>(wParam));
        if (LOWORD(r) == 2) {
            cd->stateFlags |= kStateReportCaret;
            TxRelayout(window, cd);
            TxNotify(window, TXN_CHANGE, true);
        }
        break;
    }
    case WM_LBUTTONDOWN: {
        s.goalX = -1;
        SetFocus(window);
        SetCapture(window);
        POINT p = LogicalPoint(window, cd, lParam);
        r = Motion(window, cd, &p, (wParam & MK_SHIFT) ? kShiftClickCode : kClickCode);
        break;
    }
    case WM_MOUSEMOVE:
        if (GetCapture() == window && (wParam & MK_LBUTTON)) {
            POINT p = LogicalPoint(window, cd, lParam);
            r = Motion(window, cd, &p, kDragCode);
        }
        break;
    case WM_LBUTTONUP:
        if (GetCapture() == window)
            ReleaseCapture();
        r = 1;
        break;
    case WM_LBUTTONDBLCLK: {
        s.goalX = -1;
        POINT p = LogicalPoint(window, cd, lParam);
        r = Motion(window, cd, &p, kWordCode);
        break;
    }
    case WM_CLEAR:
        r = DeleteForward(window, cd);
        if (LOWORD(r) == 2) {
            TxRelayout(window, cd);
            TxNotify(window, TXN_CHANGE, true);
        }
        break;
    default:
        break;
    }
    TxReportError(window, ErrorOf(r));
    return ErrorOf(r) ? 0 : LOWORD(r);
}

} // namespace tx
