// Focus by press and release, and the focus keys (Tab, arrows, Home, End).
#include "book/engine/fm_private.h"
#include "book/engine/pump_private.h"
#include "platform/user/input.h"
#include "vyiso32/vyiso32.h"

namespace {

// PE_FINDNEXTFOCUS directions.
constexpr WPARAM kDirHome = 0, kDirEnd = 1, kDirLeft = 2, kDirRight = 3, kDirUp = 4, kDirDown = 5;
constexpr WPARAM kDirBackTab = 10, kDirTab = 11, kDirFirst = 13, kDirLast = 14;

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }
bool ShiftDown() { return KeyDown(VK_SHIFT); }
bool CtrlDown() { return KeyDown(VK_CONTROL); }

bool IsHeading(POBJECTTREE node) {
    POBJECTDATA d = PumpObjectAttributes(node);
    return d && d->heading;
}

bool HeadingFocused(HWND window) {
    PPUMPFOCUS f = PumpGetFocusObject(window);
    return f && f->heading;
}

bool SelectRecordOf(HWND window, POBJECTTREE node, uintptr_t record) {
    POBJECTDATA d = PumpObjectAttributes(node);
    if (!d || d->record != record || !record)
        return true;
    return PumpSelectRecord(window, reinterpret_cast<MEMREC *>(record), d->recordTag) != FALSE;
}

bool Flush(HWND window) {
    PPUMPINST inst = PumpFindInstance(window);
    return !inst || !inst->currentStack || PumpObjectSelectFlush(window, inst->currentStack);
}

int32_t CALLBACK FocusMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA);
int32_t CALLBACK FocusMouseUp(PEVENTPARMBLOCK block, PSTATICEVENTDATA);

// Arms the other half of the press, then focuses the object under the mouse
// when its selection is the one this half acts on.
int32_t FocusPressHalf(PEVENTPARMBLOCK block, uint32_t next, PUMPEVENTPROC handler, bool wantSelected) {
    HWND window = block->hwnd;
    if (!FmTransient(window, next, handler, next))
        return PUMP_FAILED;
    EVENTPARMBLOCK hit{};
    if (FmRaiseAt(window, PE_FOCUSHITTEST, POINT{block->x, block->y}, &hit) == PUMP_FAILED) {
        FmReport(window);
        return PUMP_CONTINUE;
    }
    auto node = reinterpret_cast<POBJECTTREE>(hit.result);
    POBJECTDATA d = node ? PumpObjectAttributes(node) : nullptr;
    if (d && ((d->flags & FMF_SELECTED) != 0) == wantSelected)
        return PumpFMFocusObject(window, node, ShiftDown(), CtrlDown()) ? PUMP_CONTINUE : PUMP_FAILED;
    return PUMP_CONTINUE;
}

int32_t CALLBACK FocusMouseUp(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return FocusPressHalf(block, PE_LBUTTONDOWN, FocusMouseDown, true);
}

int32_t CALLBACK FocusMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return FocusPressHalf(block, PE_LBUTTONUP, FocusMouseUp, false);
}

int32_t CALLBACK OnKeyDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    WPARAM key = block->wParam;
    if (key != VK_TAB && (key < VK_END || key > VK_DOWN))
        return PUMP_CONTINUE;
    bool shift = ShiftDown(), ctrl = CtrlDown();
    PPUMPFOCUS f = PumpGetFocusObject(window);
    POBJECTTREE focused = f ? f->object : nullptr;
    POBJECTTREE answer = nullptr;
    if (!focused && f && (f->record || f->heading)) {
        PUMPFOCUS copy = *f;
        if (PumpRaiseObjectEvent(window, PE_QUERYFOCUSOBJECT, 0, reinterpret_cast<LPARAM>(&copy), nullptr, nullptr) ==
            PUMP_FAILED)
            return PUMP_FAILED;
        f = PumpGetFocusObject(window);
        focused = f ? f->object : nullptr;
    }
    if (!focused) {
        EVENTPARMBLOCK q{};
        if (PumpRaiseObjectEvent(window, PE_FINDDEFAULTFOCUS, 0, 0, nullptr, &q) == PUMP_FAILED)
            return PUMP_FAILED;
        answer = reinterpret_cast<POBJECTTREE>(q.result);
        if (!answer)
            return PUMP_CONTINUE;
        return PumpFMFocusObject(window, answer, FALSE, FALSE) ? PUMP_CONTINUE : PUMP_FAILED;
    }
    WPARAM direction = kDirHome;
    switch (key) {
    case VK_DOWN:
        direction = kDirDown;
        break;
    case VK_UP:
        direction = kDirUp;
        break;
    case VK_LEFT:
        direction = kDirLeft;
        break;
    case VK_RIGHT:
        direction = kDirRight;
        break;
    case VK_TAB:
        direction = shift ? kDirBackTab : kDirTab;
        shift = ctrl = false;
        break;
    case VK_HOME:
        direction = ctrl ? kDirFirst : kDirHome;
        ctrl = false;
        break;
    default: // End
        direction = ctrl ? kDirLast : kDirEnd;
        ctrl = false;
        break;
    }
    if (key >= VK_LEFT && key <= VK_DOWN)
        ctrl = false;
    EVENTPARMBLOCK q{};
    if (PumpPerformObjectEvent(window, PE_FINDNEXTFOCUS, direction, 0, focused, &q) == PUMP_FAILED)
        return PUMP_FAILED;
    answer = reinterpret_cast<POBJECTTREE>(q.result);
    if (!answer) {
        POBJECTDATA d = PumpObjectAttributes(focused);
        EVENTPARMBLOCK at{};
        POINT corner{d ? d->rect.left : 0, d ? d->rect.top : 0};
        if (FmRaiseAt(window, PE_FINDNEXTFOCUS, corner, &at, direction) == PUMP_FAILED)
            return PUMP_FAILED;
        answer = reinterpret_cast<POBJECTTREE>(at.result);
    }
    if (!answer) {
        EVENTPARMBLOCK def{};
        if (PumpRaiseObjectEvent(window, PE_FINDDEFAULTFOCUS, 0, 0, nullptr, &def) == PUMP_FAILED)
            return PUMP_FAILED;
        answer = reinterpret_cast<POBJECTTREE>(def.result);
        shift = ctrl = false;
    }
    if (!answer || answer == focused)
        return PUMP_CONTINUE;
    return PumpFMFocusObject(window, answer, shift, ctrl) ? PUMP_CONTINUE : PUMP_FAILED;
}

} // namespace

BOOL FmInstallSelection(HWND window) {
    return FmTransient(window, PE_LBUTTONDOWN, FocusMouseDown, PE_LBUTTONDOWN) &&
           PumpAddEventEvent(window, WM_KEYDOWN, PUMP_POS_END, nullptr, OnKeyDown, nullptr);
}

BOOL PumpFMFocusObject(HWND window, POBJECTTREE node, BOOL shift, BOOL ctrl) {
    if (!node)
        return Flush(window) && PumpFocusObject(window, nullptr);
    POBJECTDATA d = PumpObjectAttributes(node);
    if (!d)
        return FALSE;
    bool heading = IsHeading(node);
    uintptr_t record = d->record;
    if (shift)
        return PumpFocusObject(window, node) && (heading || PumpExtendSelection(window, node));
    if (ctrl)
        return PumpFocusObject(window, node) && (heading || SelectRecordOf(window, node, record));
    if (heading) {
        if (!HeadingFocused(window) && !Flush(window))
            return FALSE;
        return PumpFocusObject(window, node);
    }
    if (HeadingFocused(window))
        return Flush(window) && PumpFocusObject(window, node) && SelectRecordOf(window, node, record);
    if (!Flush(window) || !PumpFocusObject(window, node))
        return FALSE;
    // A record that changed while the focus moved is not selected.
    return SelectRecordOf(window, node, record);
}
