// Keyboard and mouse input: cursor keys and clicks become caret motions
// (followed by an update pass that only places the caret and the
// highlight), typed characters go through the text store and a full update
// pass, WM_CLEAR deletes forward, and hot spots are guarded and reported.
// A double click selects its word when timer 1 fires, unless a third click
// selected the line first. Moves into a neighbouring control are in
// neighbour.cpp.
#include <algorithm>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kClickCode = 21, kDragCode = 22, kShiftClickCode = 23, kWordCode = 24, kLineCode = 25;
constexpr int kDownCode = 5;
constexpr uint32_t kHandled = 1, kMoved = 2, kNeighbour = 3;
constexpr int kOutsideQuery = 31, kSelStartLine = 28;
constexpr char kBackspace = 8;
constexpr uint16_t kErrNoTextStore = 768;
constexpr uint16_t kStateCleared = 0xC0;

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

bool Down(int vk) { return GetKeyState(vk) & 0x8000; }
bool Editable(const TXControlData *cd) { return !(cd->editFlags & kEditReadOnly); }

POINT LogicalPoint(HWND window, TXControlData *cd, LPARAM lParam) {
    HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
    POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    DPtoLP(dc, &p, 1);
    ReleaseDC(window, dc);
    return p;
}

POINT DevicePoint(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

// Runs one motion; a move places the caret and the highlight (mode 0).
uint32_t Motion(HWND window, TXControlData *cd, const POINT *p, int code, LPARAM keyData) {
    uint32_t r = TxMoveCaret(window, cd, p, code);
    if (r == 0)
        return kHandled;
    if (r == kNeighbour)
        return TxMoveIntoNeighbour(window, cd, code, keyData);
    return kMoved;
}

void Settle(HWND window, TXControlData *cd, uint32_t r) {
    if (LOWORD(r) != kMoved)
        return;
    cd->stateFlags |= kStateReportCaret;
    TxRelayout(window, cd, kModeCaret);
}

// The chain's neighbours drop their selections after a collapsing move.
void ClearNeighbourSelections(HWND window, TXControlData *cd) {
    for (HWND n : {cd->prevControl, cd->nextControl})
        if (n)
            PostMessageA(n, TXM_CHAINCLEARSEL, static_cast<WPARAM>(window.Value()), 0);
}

uint32_t OnKey(HWND window, TXControlData *cd, WPARAM key, LPARAM keyData) {
    if (!cd->text)
        return 0;
    const bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL);
    const int code = KeyMotion(key, shift, ctrl);
    if (!code)
        return kHandled;
    const bool collapses = !shift && cd->selCaret != cd->selAnchor;
    uint32_t r = Motion(window, cd, nullptr, code, keyData);
    if (collapses && r == kMoved)
        ClearNeighbourSelections(window, cd);
    return r;
}

// The drag while the pointer leaves a chained control for a neighbour that
// takes over the capture.
bool DragIntoNeighbour(HWND window, TXControlData *cd, POINT device) {
    if (!cd->prevControl && !cd->nextControl)
        return false;
    POINT screen = device;
    ClientToScreen(window, &screen);
    RECT own{};
    GetWindowRect(window, &own);
    if (PtInRect(&own, screen))
        return false;
    HWND target;
    RECT r{};
    if (cd->nextControl && GetWindowRect(cd->nextControl, &r) && PtInRect(&r, screen) &&
        SendMessageA(cd->nextControl, WM_GETTEXTLENGTH, 0, 0) > 0)
        target = cd->nextControl;
    else if (cd->prevControl && GetWindowRect(cd->prevControl, &r) && PtInRect(&r, screen))
        target = cd->prevControl;
    if (!target)
        return false;
    if (GetCapture() == window)
        ReleaseCapture();
    SetFocus(target);
    SetCapture(target);
    return true;
}

uint32_t MouseMotion(HWND window, TXControlData *cd, UINT message, WPARAM wParam, LPARAM lParam) {
    TxLibState &s = TxState();
    switch (message) {
    case WM_LBUTTONDBLCLK:
        if (s.doubleClickOpen)
            return kHandled;
        SetTimer(window, kTimerDoubleClick, kDoubleClickMs, nullptr);
        s.doubleClickOpen = true;
        s.tripleSeen = false;
        s.doubleClickPoint = LogicalPoint(window, cd, lParam);
        return kHandled;
    case WM_TIMER: {
        uint32_t r = kHandled;
        if (s.doubleClickOpen && !s.tripleSeen)
            r = Motion(window, cd, &s.doubleClickPoint, kWordCode, 0);
        s.doubleClickOpen = false;
        s.tripleSeen = false;
        KillTimer(window, kTimerDoubleClick);
        return r;
    }
    case WM_LBUTTONDOWN: {
        const POINT p = LogicalPoint(window, cd, lParam);
        if (s.doubleClickOpen) {
            s.tripleSeen = true;
            return Motion(window, cd, &p, kLineCode, 0);
        }
        return Motion(window, cd, &p, (wParam & MK_SHIFT) ? kShiftClickCode : kClickCode, 0);
    }
    case WM_MOUSEMOVE: {
        if (s.doubleClickOpen)
            return kHandled;
        if (DragIntoNeighbour(window, cd, DevicePoint(lParam)))
            return TxMoveIntoNeighbour(window, cd, kDragCode, 0);
        const POINT p = LogicalPoint(window, cd, lParam);
        if (p.y <= cd->formatRect.top && cd->selCaret == 0)
            return kHandled;
        if (p.y >= cd->formatRect.bottom && cd->selCaret == cd->textLength)
            return kHandled;
        return Motion(window, cd, &p, kDragCode, 0);
    }
    default:
        return 0;
    }
}

uint32_t OnMouseMove(HWND window, TXControlData *cd, WPARAM wParam, LPARAM lParam) {
    HCURSOR cursor = LoadCursorA(nullptr, Editable(cd) ? IDC_IBEAM : IDC_ARROW);
    uint32_t r = 0;
    if (GetFocus() == window && (GetAsyncKeyState(VK_LBUTTON) & 0x8000) && Editable(cd)) {
        r = MouseMotion(window, cd, WM_MOUSEMOVE, wParam, lParam);
        Settle(window, cd, r);
    } else if (cd->hotSpotCount && TxHotSpotAtPoint(window, cd, DevicePoint(lParam))) {
        cursor = LoadCursorA(nullptr, IDC_UPARROW);
    }
    SetCursor(cursor);
    return r;
}

uint32_t OnButton(HWND window, TXControlData *cd, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool down = message == WM_LBUTTONDOWN;
    if (down && Editable(cd)) {
        if (cd->prevControl && cd->textLength == 0) {
            // An empty follower: the caret goes to the end of the chain's text.
            HWND end = TxChainQuery(window, cd, kChainTextEnd, HWND());
            if (end && end != window) {
                if (GetFocus() != end)
                    SetFocus(end);
                SendMessageA(end, TXM_SETSEL, 0, -1);
                return kHandled;
            }
        }
        HWND focus = GetFocus();
        if (focus != window && !(wParam & kSyntheticClick)) {
            if ((wParam & MK_SHIFT) && (cd->prevControl || cd->nextControl) && focus)
                TxShiftClickAcrossChain(window, cd, focus);
            SetFocus(window);
        }
    }
    if (cd->hotSpotCount) {
        const uint16_t id = TxHotSpotAtPoint(window, cd, DevicePoint(lParam));
        if (id) {
            cd->hotSpot = id;
            TxNotify(window, down ? TXN_HOTSPOTDOWN : TXN_HOTSPOTDBLCLK);
        }
    }
    if (GetFocus() != window || !Editable(cd) || (!down && (wParam & MK_SHIFT)))
        return kHandled;
    SetCapture(window);
    uint32_t r = MouseMotion(window, cd, message, wParam, lParam);
    Settle(window, cd, r);
    return r;
}

uint32_t DeleteForward(HWND window, TXControlData *cd) {
    if (!cd->text)
        return Result(0, kErrNoTextStore);
    if (cd->selCaret == cd->selAnchor) {
        if (cd->selCaret >= cd->textLength) {
            if (cd->nextControl && SendMessageA(cd->nextControl, WM_GETTEXTLENGTH, 0, 0) > 0) {
                // The next control's text is pulled back instead.
                cd->separator = 0;
                cd->styleFlags |= kStylePendingReflow;
                HLOCAL h = TxDataHandle(cd->nextControl);
                if (auto *n = h ? static_cast<TXControlData *>(LocalLock(h)) : nullptr) {
                    n->styleFlags |= kStylePendingReflow;
                    LocalUnlock(h);
                }
                PostMessageA(window, TXM_CHAINREFLOW, static_cast<WPARAM>(cd->nextControl.Value()), 0);
            }
            return 0;
        }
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
    if (cd->styleFlags & kStyleClearInChain) {
        cd->caretLine = 1;
    } else {
        const uint32_t line = TxMoveCaret(window, cd, nullptr, kSelStartLine);
        cd->caretLine = static_cast<uint16_t>(line ? line : 1);
    }
    cd->stateFlags |= kStateDeleted;
    const int n = cd->selCaret - cd->selAnchor;
    const uint16_t e = TxReplaceText(cd, -n, nullptr, false);
    cd->selAnchor = cd->selCaret;
    return Result(e ? 0 : 2, e);
}

// The focused picture of this control goes from its paragraph; the text
// stays.
bool ClearFocusedPicture(HWND window, TXControlData *cd) {
    HWND focus = GetFocus();
    TxPicture p;
    const uint16_t id = focus && GetParent(focus) == window ? TxPictureOfWindow(focus, &p) : 0;
    if (!id || !TxCaretToPicture(cd, id))
        return false;
    SetFocus(window);
    const uint32_t r = TxApplyParagraphFormat(cd, kParaKindPicture, nullptr, 0);
    TxReportError(window, ErrorOf(r));
    cd->caretLine = 1;
    cd->stateFlags |= kStateCleared;
    TxRelayout(window, cd);
    TxNotify(window, TXN_CHANGE, true);
    return true;
}

uint32_t OnClear(HWND window, TXControlData *cd) {
    if (ClearFocusedPicture(window, cd))
        return kMoved;
    HWND last = TxChainQuery(window, cd, kChainSelLast, HWND());
    if (cd->nextControl && last && last != window) {
        // A selection over several controls is cleared from its end back.
        PostMessageA(last, WM_CLEAR, 0, 0);
        return kHandled;
    }
    std::vector<uint16_t> ids;
    if (cd->hotSpotCount) {
        const uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
        const uint16_t first = static_cast<uint16_t>(lo + 1), lastPos = lo == hi ? first : hi;
        if (!TxProtectedRangeTest(cd, first, lastPos, &ids)) {
            MessageBeep(0);
            return kHandled;
        }
    }
    // The cleared text is kept for TXM_REINSERTCLEARED until the next key or
    // mouse message.
    TxLibState &s = TxState();
    if (!s.clearedBlock && cd->selCaret != cd->selAnchor) {
        uint16_t e = 0;
        s.clearedBlock =
            TxBuildNativeBlock(cd, std::min(cd->selCaret, cd->selAnchor), std::max(cd->selCaret, cd->selAnchor), &e);
    }
    const bool inChain = GetFocus() != window;
    if (inChain)
        cd->styleFlags |= kStyleClearInChain;
    uint32_t r = DeleteForward(window, cd);
    if (cd->styleFlags & kStyleClearInChain) {
        cd->styleFlags &= static_cast<uint16_t>(~kStyleClearInChain);
        if (!ErrorOf(r))
            r = kHandled;
    }
    if (ErrorOf(r))
        return r;
    if (LOWORD(r) == kMoved || inChain) {
        cd->stateFlags |= kStateCleared;
        TxRelayout(window, cd);
        TxNotify(window, TXN_CHANGE, true);
    }
    TxReportDeletedHotSpots(window, cd, ids);
    HWND first = TxChainQuery(window, cd, kChainSelFirst, HWND());
    if (cd->prevControl && first && first != window) {
        if (GetFocus() != cd->prevControl)
            SetFocus(cd->prevControl);
        PostMessageA(cd->prevControl, WM_CLEAR, 0, 0);
        HLOCAL h = TxDataHandle(cd->prevControl);
        if (auto *p = h ? static_cast<TXControlData *>(LocalLock(h)) : nullptr) {
            p->separator = 0;
            LocalUnlock(h);
        }
    }
    return r;
}

uint32_t OnChar(HWND window, TXControlData *cd, char ch) {
    uint16_t before = 0;
    std::vector<uint16_t> ids;
    if (cd->hotSpotCount) {
        const uint32_t at = TxHotSpotAtCaret(cd, false);
        if (HIWORD(at) & kHotProtectText) {
            MessageBeep(0);
            return kHandled;
        }
        before = LOWORD(at);
        const uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
        bool deletes = false;
        uint16_t first = 0, last = 0;
        if (lo != hi && !(cd->styleFlags & kOptionKeepSelection)) {
            deletes = true;
            first = static_cast<uint16_t>(lo + 1);
            last = hi;
        } else if (ch == kBackspace && lo == hi && lo > 0) {
            deletes = true;
            first = last = lo; // the character before the caret
        }
        if (!TxProtectedRangeTest(cd, deletes ? first : 1, deletes ? last : 0, &ids)) {
            MessageBeep(0);
            return kHandled;
        }
        // Typing right after a hot spot protected against change does not
        // extend it.
        const uint32_t ending = TxHotSpotAtCaret(cd, true);
        if (ch != kBackspace && lo == hi && LOWORD(ending) && (HIWORD(ending) & kHotProtectText) && !before)
            TxSetTypingFormat(cd, nullptr, TX_OFFSET_UNCHANGED, TX_COLOR_UNCHANGED, 0, 0, TX_ID_UNCHANGED, nullptr);
    }
    TxState().goalX = -1;
    uint32_t r = TxInsertChar(cd, ch);
    if (LOWORD(r) != kMoved)
        return r;
    cd->stateFlags |= kStateReportCaret;
    TxRelayout(window, cd);
    // The text flowed on past this control's last line: the caret follows.
    if (cd->nextControl && TxMoveCaret(window, cd, nullptr, kOutsideQuery) == 2) {
        if (TxMoveIntoNeighbour(window, cd, kDownCode, 0) == kMoved) {
            cd->stateFlags |= kStateReportCaret;
            TxRelayout(window, cd, kModeCaret);
        }
    }
    if (before && TxHotSpotExists(cd, before)) {
        cd->hotSpot = before;
        TxNotify(window, TXN_HOTSPOTCHANGE);
    }
    TxNotify(window, TXN_CHANGE, true);
    TxReportDeletedHotSpots(window, cd, ids);
    return r;
}

} // namespace

LRESULT TxOnInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    TxLibState &s = TxState();
    if (message != WM_MOUSEMOVE && message != WM_TIMER)
        cd->styleFlags &= static_cast<uint16_t>(~(kStyleLineSelection | kStyleWordSelection));
    const bool vertical = message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN);
    if ((message == WM_KEYDOWN && !vertical) || message == WM_TIMER || message == WM_LBUTTONDOWN ||
        message == WM_LBUTTONDBLCLK)
        s.goalX = -1;
    uint32_t r = 0;
    switch (message) {
    case WM_KEYDOWN:
        r = OnKey(window, cd, wParam, lParam);
        Settle(window, cd, r);
        break;
    case WM_CHAR:
        r = OnChar(window, cd, static_cast<char>(wParam));
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        r = OnButton(window, cd, message, wParam, lParam);
        break;
    case WM_MOUSEMOVE:
        r = OnMouseMove(window, cd, wParam, lParam);
        break;
    case WM_TIMER:
        r = MouseMotion(window, cd, WM_TIMER, wParam, lParam);
        Settle(window, cd, r);
        break;
    case WM_LBUTTONUP:
        if (GetCapture() == window)
            ReleaseCapture();
        r = kHandled;
        break;
    case WM_CLEAR:
        r = OnClear(window, cd);
        break;
    default:
        break;
    }
    TxReportError(window, ErrorOf(r));
    return ErrorOf(r) ? 0 : LOWORD(r);
}

} // namespace tx
