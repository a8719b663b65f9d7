// Draggy buttons, draggers, selection drags and drop targets.
//
// The drag context is a registration context: word 1 the drag cursor, word 2
// the dragged object's data, word 3 the event offset k (0 selection drag, 4
// dragger drag), word 4 the dragged object. Every registration of a drag gets
// a copy; drop queries and drops receive the running copy as lParam.
#include <cstdlib>

#include "book/engine/fm_private.h"
#include "book/engine/pump_private.h"
#include "platform/gdi/gdi.h"
#include "platform/pm/keyboard.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kOffsetDragger = 4;
constexpr UINT kShift = 16, kCtrl = 17;
constexpr BYTE kKeyDown = 0x80;

bool WithinSlop(int32_t x, int32_t y) {
    const POINT &down = FmGlobals().down;
    return std::abs(x - down.x) <= FM_DRAG_SLOP && std::abs(y - down.y) <= FM_DRAG_SLOP;
}

void ShowCursorValue(uintptr_t cursor) { SetCursor(HCURSOR::FromValue(static_cast<uint32_t>(cursor))); }

// Ends the competing gestures of the same press.
bool EndPending(HWND window) {
    for (uint32_t e : {PE_ENDPENDINGDRAG, PE_BUTTONLEAVE, PE_ENDBUTTON, PE_ENDGESTURE})
        if (FmRaise(window, e) == PUMP_FAILED)
            return false;
    return true;
}

// ---- Draggy buttons -----------------------------------------------------------

RECT Shifted(const RECT &r, int32_t left, int32_t top) {
    return RECT{left, top, left + (r.right - r.left), top + (r.bottom - r.top)};
}

void FocusMark(HWND window, const RECT &r) {
    if (HDC dc = GetDC(window)) {
        DrawFocusRect(dc, &r);
        ReleaseDC(window, dc);
    }
}

int32_t CALLBACK MouseDownMoveDraggy(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto node = reinterpret_cast<POBJECTTREE>(data->word2);
    POBJECTDATA d = PumpObjectAttributes(node);
    if (!d)
        return PUMP_FAILED;
    POINT grab = FmUnpack(static_cast<uint32_t>(data->word4));
    POINT last = FmUnpack(FmDragPoint(d));
    FocusMark(block->hwnd, Shifted(d->rect, last.x - grab.x, last.y - grab.y));
    FocusMark(block->hwnd, Shifted(d->rect, block->x - grab.x, block->y - grab.y));
    FmSetDragPoint(d, FmPack(block->x, block->y));
    return PUMP_HANDLED;
}

int32_t CALLBACK MouseUpDraggy(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto node = reinterpret_cast<POBJECTTREE>(data->word2);
    POBJECTDATA d = PumpObjectAttributes(node);
    if (!d)
        return PUMP_FAILED;
    POINT grab = FmUnpack(static_cast<uint32_t>(data->word4));
    POINT last = FmUnpack(FmDragPoint(d));
    RECT moved = Shifted(d->rect, last.x - grab.x, last.y - grab.y);
    FocusMark(window, moved);
    PumpInvalidateObject(window, node);
    RECT client{};
    GetClientRect(window, &client);
    // Right and bottom first, then left and top: an object wider than the
    // client area ends at its left or top edge.
    if (moved.right > client.right)
        moved = Shifted(moved, client.right - (moved.right - moved.left), moved.top);
    if (moved.bottom > client.bottom)
        moved = Shifted(moved, moved.left, client.bottom - (moved.bottom - moved.top));
    if (moved.left < client.left)
        moved = Shifted(moved, client.left, moved.top);
    if (moved.top < client.top)
        moved = Shifted(moved, moved.left, client.top);
    d->rect = moved;
    PumpInvalidateObject(window, node);
    return PUMP_CONTINUE;
}

int32_t CALLBACK MouseDownMoveNoDraggy(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (WithinSlop(block->x, block->y))
        return PUMP_HANDLED;
    HWND window = block->hwnd;
    STATICEVENTDATA ctx = *data;
    if (!EndPending(window))
        return PUMP_FAILED;
    auto node = reinterpret_cast<POBJECTTREE>(ctx.word4);
    POBJECTDATA d = PumpObjectAttributes(node);
    if (!d)
        return PUMP_FAILED;
    const POINT &down = FmGlobals().down;
    STATICEVENTDATA move{};
    move.word2 = reinterpret_cast<uintptr_t>(node);
    move.word4 = FmPack(down.x - d->rect.left, down.y - d->rect.top);
    FmSetDragPoint(d, FmPack(down.x, down.y));
    FocusMark(window, d->rect);
    if (!FmTransient(window, PE_MOUSEMOVE, MouseDownMoveDraggy, PE_LBUTTONUP, &move) ||
        !FmTransient(window, PE_LBUTTONUP, MouseUpDraggy, PE_LBUTTONUP, &move))
        return PUMP_FAILED;
    return PUMP_HANDLED;
}

int32_t CALLBACK DraggyMouseUp(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (FmRaise(window, PE_ENDDROPTARGET) == PUMP_FAILED || FmRaise(window, PE_ENDPENDINGDRAG) == PUMP_FAILED)
        return PUMP_FAILED;
    return FmTransient(window, PE_LBUTTONDOWN, FmDraggyMouseDown, PE_LBUTTONDOWN) ? PUMP_CONTINUE : PUMP_FAILED;
}

// ---- Drops ----------------------------------------------------------------------

int32_t CALLBACK AddDrop(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK OnDropKey(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

int32_t CALLBACK RemoveDrop(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    STATICEVENTDATA ctx = *data;
    if (FmRaise(window, PE_ENDDROPTARGET) == PUMP_FAILED ||
        !FmTransient(window, PE_DROPTARGETENTER, AddDrop, PE_ENDDROPTARGET, &ctx))
        return PUMP_FAILED;
    FmState &st = FmGlobals();
    if (st.dropTarget)
        PumpFMObjectRespondedToDrop(window, st.dropTarget, &ctx, FALSE);
    st.dropTarget = nullptr;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Drop(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    FmState &st = FmGlobals();
    POBJECTTREE target = st.dropTarget;
    if (!target)
        return PUMP_CONTINUE;
    PumpFMObjectRespondedToDrop(window, target, data, FALSE);
    uint32_t event = PE_DROP + static_cast<uint32_t>(data->word3);
    if (PumpPerformObjectEvent(window, event, 0, reinterpret_cast<LPARAM>(data), target, nullptr) == PUMP_FAILED)
        FmReport(window);
    else
        st.dropTarget = nullptr;
    return PUMP_CONTINUE;
}

int32_t CALLBACK AddDrop(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    STATICEVENTDATA ctx = *data;
    if (FmRaise(window, PE_ENDDROPTARGET) == PUMP_FAILED ||
        !FmTransient(window, PE_DROPTARGETLEAVE, RemoveDrop, PE_ENDDROPTARGET, &ctx) ||
        !FmTransient(window, PE_LBUTTONUP, Drop, PE_ENDDROPTARGET, &ctx))
        return PUMP_FAILED;
    if (POBJECTTREE target = FmGlobals().dropTarget)
        PumpFMObjectRespondedToDrop(window, target, &ctx, TRUE);
    return PUMP_CONTINUE;
}

// One watch per modifier: on its release when it is down now, else on its
// press; all end with PE_ENDKEYWATCH.
bool WatchKeys(HWND window, const STATICEVENTDATA &context) {
    for (UINT key : {kShift, kCtrl}) {
        STATICEVENTDATA ctx = context;
        ctx.word3 = key;
        UINT message = (GetKeyState(static_cast<int>(key)) & 0x8000) ? WM_KEYUP : WM_KEYDOWN;
        if (!FmTransient(window, message, OnDropKey, PE_ENDKEYWATCH, &ctx))
            return false;
    }
    return true;
}

int32_t CALLBACK OnDropKey(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (block->wParam != data->word3)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    STATICEVENTDATA ctx = *data;
    UINT key = static_cast<UINT>(block->wParam);
    if (FmRaise(window, PE_ENDKEYWATCH) == PUMP_FAILED || !WatchKeys(window, ctx))
        return PUMP_FAILED;
    // The target's feedback goes under the old modifier state: the key reads
    // as it did before this message while the leave runs.
    // The key's new state goes back whatever the leave answered, so that
    // the key never keeps reading wrong after this message.
    BYTE keys[kKstPmKeyTableSize];
    WinSetKeyboardStateTable(HWND_DESKTOP, keys, FALSE);
    BYTE now = keys[key];
    keys[key] = block->event == WM_KEYDOWN ? static_cast<BYTE>(now & ~kKeyDown) : static_cast<BYTE>(now | kKeyDown);
    WinSetKeyboardStateTable(HWND_DESKTOP, keys, TRUE);
    int32_t left = FmRaise(window, PE_DROPTARGETLEAVE);
    WinSetKeyboardStateTable(HWND_DESKTOP, keys, FALSE);
    keys[key] = now;
    WinSetKeyboardStateTable(HWND_DESKTOP, keys, TRUE);
    if (left != PUMP_FAILED) {
        POINT pt{};
        GetCursorPos(&pt);
        ScreenToClient(window, &pt);
        PostMessageA(window, WM_MOUSEMOVE, 0, static_cast<LPARAM>(FmPack(pt.x, pt.y)));
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK MouseDownMoveDrag(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    FmState &st = FmGlobals();
    uint32_t k = static_cast<uint32_t>(data->word3);
    POINT pt{block->x, block->y};
    auto context = reinterpret_cast<LPARAM>(data);
    if (FmRaiseAt(window, PE_DRAGMOVE + k, pt, nullptr) == PUMP_FAILED)
        FmReport(window);
    auto dragged = reinterpret_cast<POBJECTTREE>(data->word4);
    if (k == 0) {
        POBJECTTREE over = PumpMouseInSelectedObject(window, pt.x, pt.y);
        if (over == reinterpret_cast<POBJECTTREE>(-1))
            return PUMP_FAILED;
        if (over) {
            EVENTPARMBLOCK q{};
            if (FmRaiseAt(window, PE_QUERYDROPONSOURCE, pt, &q, 0, context) == PUMP_FAILED) {
                FmReport(window);
            } else if (!q.result) {
                if (FmRaise(window, PE_DROPTARGETLEAVE) == PUMP_FAILED)
                    return PUMP_FAILED;
                ShowCursorValue(data->word1);
                return PUMP_CONTINUE;
            }
        }
    } else {
        EVENTPARMBLOCK q{};
        POBJECTDATA d = dragged ? PumpObjectAttributes(dragged) : nullptr;
        if (FmRaiseAt(window, PE_QUERYDROPONSOURCE, pt, &q, 0, context) == PUMP_FAILED) {
            FmReport(window);
        } else if (!q.result && d && FmInside(d->rect, pt.x, pt.y)) {
            ShowCursorValue(data->word1);
            return PUMP_CONTINUE;
        }
    }
    POINT screen = pt;
    ClientToScreen(window, &screen);
    if (!ChildWindowFromPoint(window, pt) || (WindowFromPoint(screen) != window && !GetActiveWindow())) {
        if (PumpRaiseObjectEvent(window, PE_DRAGOUTSIDE, block->wParam, block->lParam, &pt, block) == PUMP_FAILED)
            FmReport(window);
        return PUMP_CONTINUE;
    }
    EVENTPARMBLOCK q{};
    if (FmRaiseAt(window, PE_QUERYDROP + k, pt, &q, 0, context) == PUMP_FAILED) {
        FmReport(window);
        return PUMP_CONTINUE;
    }
    if (q.result) {
        auto target = reinterpret_cast<POBJECTTREE>(q.result);
        if (target != st.dropTarget && FmRaise(window, PE_DROPTARGETLEAVE) == PUMP_FAILED)
            return PUMP_FAILED;
        st.dropTarget = target;
        if (FmRaise(window, PE_DROPTARGETENTER) == PUMP_FAILED)
            return PUMP_FAILED;
        ShowCursorValue(q.wParam ? static_cast<uintptr_t>(q.wParam) : data->word1);
    } else {
        if (FmRaise(window, PE_DROPTARGETLEAVE) == PUMP_FAILED)
            return PUMP_FAILED;
        SetCursor(st.noDrop);
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK MouseDownMoveNoDrag(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    POINT pt{block->x, block->y};
    if (WithinSlop(pt.x, pt.y)) {
        EVENTPARMBLOCK q{};
        if (FmRaiseAt(window, PE_QUERYCURSOR, pt, &q) == PUMP_FAILED)
            FmReport(window);
        else if (q.result)
            ShowCursorValue(static_cast<uintptr_t>(q.result));
        return PUMP_CONTINUE;
    }
    STATICEVENTDATA ctx = *data;
    if (!EndPending(window))
        return PUMP_FAILED;
    uint32_t k = static_cast<uint32_t>(ctx.word3);
    EVENTPARMBLOCK q{};
    if (FmRaiseAt(window, PE_QUERYDRAG + k, FmGlobals().down, &q) == PUMP_FAILED) {
        FmReport(window);
        return PUMP_CONTINUE;
    }
    if (!q.result)
        return PUMP_CONTINUE;
    ctx.word1 = static_cast<uintptr_t>(q.result);
    STATICEVENTDATA up = ctx;
    up.word3 = PE_ENDKEYWATCH;
    if (!FmTransient(window, PE_DROPTARGETENTER, AddDrop, PE_ENDDROPTARGET, &ctx) ||
        !FmTransient(window, PE_MOUSEMOVE, MouseDownMoveDrag, PE_LBUTTONUP, &ctx) ||
        !FmTransient(window, PE_LBUTTONUP, PumpFMTranslateEvent, PE_LBUTTONUP, &up) || !WatchKeys(window, ctx))
        return PUMP_FAILED;
    ShowCursorValue(ctx.word1);
    return PUMP_CONTINUE;
}

int32_t CALLBACK DraggerMouseUp(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (FmRaise(window, PE_ENDDROPTARGET) == PUMP_FAILED || FmRaise(window, PE_ENDPENDINGDRAG) == PUMP_FAILED)
        return PUMP_FAILED;
    return FmTransient(window, PE_LBUTTONDOWN, FmDraggerMouseDown, PE_LBUTTONDOWN) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK DraggerAnswer(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (data && !(data->flags & FMF_DISABLED))
        block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_CONTINUE;
}

// More than one object selected: the selection drag shows the multiple-drag
// cursor instead of the one answered.
int32_t CALLBACK MultiSelectOverride(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    if (!block->result || PumpCountSelectedObjects(block->hwnd) <= 1)
        return PUMP_CONTINUE;
    HCURSOR cursor = AlmeronLoadCursor(g.hResources, FM_CURSOR_MULTIDRAG);
    if (!cursor)
        return PlReportError(PUMP_ERR_NO_DC, "cursor");
    block->result = static_cast<LRESULT>(cursor.Value());
    return PUMP_CONTINUE;
}

int32_t CALLBACK DraggerCreate(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_CONTINUE; }

// Asks which object lies under a press. PUMP_CONTINUE with *node null when
// none does (or the question failed and was reported); PUMP_FAILED when the
// object has no data.
int32_t HitObject(PEVENTPARMBLOCK block, uint32_t hitEvent, POBJECTTREE *node, POBJECTDATA *d) {
    HWND window = block->hwnd;
    EVENTPARMBLOCK hit{};
    if (FmRaiseAt(window, hitEvent, POINT{block->x, block->y}, &hit) == PUMP_FAILED) {
        FmReport(window);
        return PUMP_CONTINUE;
    }
    if (!hit.result)
        return PUMP_CONTINUE;
    auto found = reinterpret_cast<POBJECTTREE>(hit.result);
    *d = PumpObjectAttributes(found);
    if (!*d)
        return PUMP_FAILED;
    *node = found;
    return PUMP_CONTINUE;
}

// A press looking for something to drag: ctx word 2 the data, word 4 the object.
int32_t HitAndWatch(PEVENTPARMBLOCK block, uint32_t hitEvent, uint32_t k) {
    HWND window = block->hwnd;
    POBJECTTREE node = nullptr;
    POBJECTDATA d = nullptr;
    int32_t found = HitObject(block, hitEvent, &node, &d);
    if (found == PUMP_FAILED || !node)
        return found;
    return FmStartPendingDrag(window, node, d, k) ? PUMP_CONTINUE : PUMP_FAILED;
}

} // namespace

BOOL FmStartPendingDrag(HWND window, POBJECTTREE node, POBJECTDATA data, uint32_t k) {
    STATICEVENTDATA ctx{};
    ctx.word2 = reinterpret_cast<uintptr_t>(data);
    ctx.word3 = k;
    ctx.word4 = reinterpret_cast<uintptr_t>(node);
    return FmTransient(window, PE_MOUSEMOVE, MouseDownMoveNoDrag, PE_ENDPENDINGDRAG, &ctx);
}

int32_t CALLBACK FmDraggyMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!FmTransient(window, PE_LBUTTONUP, DraggyMouseUp, PE_LBUTTONUP))
        return PUMP_FAILED;
    POBJECTTREE node = nullptr;
    POBJECTDATA d = nullptr;
    int32_t found = HitObject(block, PE_DRAGGYHITTEST, &node, &d);
    if (found == PUMP_FAILED || !node)
        return found;
    STATICEVENTDATA ctx{};
    ctx.word2 = reinterpret_cast<uintptr_t>(d);
    ctx.word4 = reinterpret_cast<uintptr_t>(node);
    return FmTransient(window, PE_MOUSEMOVE, MouseDownMoveNoDraggy, PE_ENDPENDINGDRAG, &ctx) ? PUMP_CONTINUE
                                                                                             : PUMP_FAILED;
}

int32_t CALLBACK FmDraggerMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (!FmTransient(block->hwnd, PE_LBUTTONUP, DraggerMouseUp, PE_LBUTTONUP))
        return PUMP_FAILED;
    return HitAndWatch(block, PE_DRAGGERHITTEST, kOffsetDragger);
}

BOOL FmInstallMultiSelectOverride(HWND window) {
    return PumpAddObjectClassEvent(window, PUMP_CLASS_PLAIN, PUMP_POS_END, PE_QUERYDRAG, MultiSelectOverride) !=
           nullptr;
}

BOOL FmInstallDraggers(HWND window) {
    return FmTransient(window, PE_LBUTTONDOWN, FmDraggerMouseDown, PE_LBUTTONDOWN) &&
           PumpAddObjectClassEvent(window, FM_CLASS_DRAGGER, PUMP_POS_END, PE_OBJECTCREATED, DraggerCreate) &&
           PumpAddObjectClassEvent(window, FM_CLASS_DRAGGER, PUMP_POS_END, PE_OBJECTPURGE, PumpFMButtonPurge) &&
           PumpAddObjectClassEvent(window, FM_CLASS_DRAGGER, PUMP_POS_END, PE_DRAGGERHITTEST, DraggerAnswer) &&
           PumpDeriveClass(window, FM_CLASS_BUTTON, FM_CLASS_DRAGGERBUTTON) &&
           PumpAddObjectClassEvent(window, FM_CLASS_DRAGGERBUTTON, PUMP_POS_END, PE_DRAGGERHITTEST, DraggerAnswer);
}
