// The foundation's installer, its cursors, the capture and hover tracker,
// the window size and paint handlers, and the small exported handlers.
#include <utility>
#include <vector>

#include "book/engine/fm_private.h"
#include "book/engine/pump_private.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

// The message shown once when painting fails.
constexpr UINT kPaintFailedString = 13999;

// Update regions of paints that arrived while another paint held the guard:
// validated at once (so that a nested message loop does not get them again
// and again) and invalidated again when the outer paint ends.
std::vector<std::pair<HWND, HRGN>> &DeferredPaints() {
    static std::vector<std::pair<HWND, HRGN>> list;
    return list;
}

int32_t CALLBACK MouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

int32_t CALLBACK MouseUpMove(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    POINT pt{block->x, block->y};
    if (FmRaiseAt(window, PE_MOUSEHOVER, pt, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    EVENTPARMBLOCK query{};
    if (FmRaiseAt(window, PE_QUERYCURSOR, pt, &query) == PUMP_FAILED)
        FmReport(window);
    else if (query.result)
        SetCursor(HCURSOR::FromValue(static_cast<uint32_t>(query.result)));
    return PUMP_CONTINUE;
}

int32_t CALLBACK MouseUp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    SetCursor(HCURSOR::FromValue(static_cast<uint32_t>(data->word1)));
    ReleaseCapture();
    if (!FmTransient(window, PE_LBUTTONDOWN, MouseDown, PE_LBUTTONDOWN) ||
        !FmTransient(window, PE_MOUSEMOVE, MouseUpMove, PE_LBUTTONDOWN))
        return PUMP_FAILED;
    return PUMP_CONTINUE;
}

int32_t CALLBACK MouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    STATICEVENTDATA ctx{};
    ctx.word1 = GetCursor().Value();
    if (!FmTransient(window, PE_LBUTTONUP, MouseUp, PE_LBUTTONUP, &ctx))
        return PUMP_FAILED;
    SetCapture(window);
    FmGlobals().down = POINT{block->x, block->y};
    return PUMP_CONTINUE;
}

int32_t CALLBACK RootQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    if (data)
        block->result = static_cast<LRESULT>(data->cursor.Value());
    return PUMP_CONTINUE;
}

int32_t CALLBACK StopChain(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_HANDLED; }

int32_t CALLBACK WndMainSize(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PPUMPHANDLER stop = PumpAddEventEvent(window, WM_SIZE, PUMP_POS_FRONT, nullptr, StopChain, nullptr);
    if (!stop)
        return PUMP_FAILED;
    int32_t result = PUMP_CONTINUE;
    POBJECTTREE root = PumpGetRootObject(window);
    POBJECTDATA data = root ? PumpObjectAttributes(root) : nullptr;
    if (!root) {
        result = PlReportError(PUMP_ERR_INTERNAL, "root object");
    } else if (!data) {
        result = PUMP_FAILED;
    } else {
        GetClientRect(window, &data->rect);
        if (PumpRaiseObjectEvent(window, PE_WINDOWSIZED, block->wParam, block->lParam, nullptr, nullptr) == PUMP_FAILED)
            result = PUMP_FAILED;
    }
    PumpRemoveEventEvent(window, WM_SIZE, stop);
    return result;
}

// One paint of the tree; the retry in paint mode 0 for want of resources.
bool PaintTree(HWND window, HDC dc, HRGN accumulation, HRGN update) {
    if (PumpPaintObjectTree(window, dc, accumulation, update))
        return true;
    uint32_t code = PlGetPendingError();
    if (code != PUMP_ERR_NO_DC && code != PUMP_ERR_DEVICE)
        return false;
    PlClearError();
    g.paintMode = 0;
    SelectClipRgn(dc, HRGN());
    return PumpPaintObjectTree(window, dc, accumulation, update) != FALSE;
}

int32_t CALLBACK Paint(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    FmState &st = FmGlobals();
    if (st.painting) {
        HRGN pending = CreateRectRgn(0, 0, 0, 0);
        if (pending && GetUpdateRgn(window, pending, FALSE) != ERROR) {
            ValidateRgn(window, pending);
            DeferredPaints().emplace_back(window, pending);
        } else {
            if (pending)
                DeleteObject(pending);
            ValidateRect(window, nullptr);
            DeferredPaints().emplace_back(window, HRGN());
        }
        return PUMP_CONTINUE;
    }
    st.painting = 1;
    uint8_t mode = g.paintMode;
    PumpSetResetNeverPainted(window, TRUE);
    HRGN accumulation = CreateRectRgn(0, 0, 0, 0);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    if (update && GetUpdateRgn(window, update, FALSE) == ERROR) {
        DeleteObject(update);
        update = HRGN();
    }
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    bool ok = dc && PumpRaiseObjectEvent(window, PE_BEGINPAINT, dc.Value(), reinterpret_cast<LPARAM>(&ps), nullptr,
                                         nullptr) != PUMP_FAILED;
    if (!dc)
        PlReportError(PUMP_ERR_NO_DC);
    ok = ok && PaintTree(window, dc, accumulation, update);
    if (ok) {
        PumpResetDirtyFlags(window, PumpGetRootObject(window));
        ok = PumpRaiseObjectEvent(window, PE_ENDPAINT, dc.Value(), reinterpret_cast<LPARAM>(&ps), nullptr, nullptr) !=
             PUMP_FAILED;
    }
    EndPaint(window, &ps);
    if (accumulation)
        DeleteObject(accumulation);
    if (update)
        DeleteObject(update);
    g.paintMode = mode;
    PumpSetResetNeverPainted(window, FALSE);
    if (!ok) {
        if (st.paintReported) {
            PlClearError();
        } else {
            PlReportErrorWithContext(g.hResources, kPaintFailedString);
            PlShowPendingError(window);
            st.paintReported = 1;
        }
    } else {
        st.paintReported = 0;
    }
    st.painting = 0;
    // Paints held back meanwhile come again now.
    std::vector<std::pair<HWND, HRGN>> deferred;
    deferred.swap(DeferredPaints());
    for (auto &[w, rgn] : deferred) {
        if (IsWindow(w))
            InvalidateRgn(w, rgn, FALSE);
        if (rgn)
            DeleteObject(rgn);
    }
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

struct Translation {
    uint32_t message;
    uint32_t event;
};
constexpr Translation kTranslations[] = {
    {WM_LBUTTONDOWN, PE_LBUTTONDOWN}, {WM_MOUSEMOVE, PE_MOUSEMOVE}, {WM_LBUTTONUP, PE_LBUTTONUP},
    {WM_RBUTTONDOWN, PE_RBUTTONDOWN}, {WM_RBUTTONUP, PE_RBUTTONUP},
};

bool Install(HWND window, uint32_t flags) {
    PumpAddFoundationEventsCursors(window);
    FmGlobals().ibeam = LoadCursorA(HINSTANCE(), IDC_IBEAM);
    if (!PumpAddEventEvent(window, WM_SIZE, PUMP_POS_END, nullptr, WndMainSize, nullptr) ||
        !PumpAddEventEvent(window, WM_PAINT, PUMP_POS_END, nullptr, Paint, nullptr))
        return false;
    for (const Translation &t : kTranslations) {
        STATICEVENTDATA ctx{};
        ctx.word3 = t.event;
        if (!PumpAddEventEvent(window, t.message, PUMP_POS_END, &ctx, PumpFMTranslateEvent, nullptr))
            return false;
    }
    if (!FmTransient(window, PE_MOUSEMOVE, MouseUpMove, PE_LBUTTONDOWN) ||
        !FmTransient(window, PE_LBUTTONDOWN, MouseDown, PE_LBUTTONDOWN))
        return false;
    if (GetClassLongA(window, GCL_HCURSOR) == 0) {
        POBJECTTREE root = PumpGetObjectFromID(window, 0);
        if (!root || !PumpAddObjectEvent(window, root, PUMP_LIST_A, PUMP_POS_END, PE_QUERYCURSOR, RootQueryCursor))
            return false;
    }
    if ((flags & FM_BUTTONS) && !FmInstallButtons(window, flags))
        return false;
    if ((flags & FM_DRAGGERS) && !FmInstallDraggers(window))
        return false;
    if ((flags & FM_SELECTION) &&
        (!FmInstallMultiSelectOverride(window) || !FmInstallSizeSelect(window) || !FmInstallSelection(window)))
        return false;
    if ((flags & FM_COMMANDS) && !FmInstallCommands(window))
        return false;
    if ((flags & FM_SIZING) && !PumpAddSizedFoundationEvents(window))
        return false;
    return true;
}

} // namespace

FmState &FmGlobals() {
    static FmState state;
    return state;
}

BOOL FmTransient(HWND window, uint32_t event, PUMPEVENTPROC handler, uint32_t endEvent, const STATICEVENTDATA *data) {
    STATICEVENTDATA none{};
    return PumpAddTransientEventEvent(window, event, PUMP_POS_FRONT, data ? data : &none, handler, nullptr, endEvent);
}

int32_t FmRaise(HWND window, uint32_t event) { return PumpRaiseObjectEvent(window, event, 0, 0, nullptr, nullptr); }

int32_t FmRaiseAt(HWND window, uint32_t event, POINT point, PEVENTPARMBLOCK block, WPARAM wParam, LPARAM lParam) {
    return PumpRaiseObjectEvent(window, event, wParam, lParam, &point, block);
}

void FmReport(HWND window) { PlShowPendingError(window); }

bool FmInside(const RECT &r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

POINT FmUnpack(uint32_t packed) {
    return POINT{static_cast<int16_t>(packed & 0xFFFFu), static_cast<int16_t>(packed >> 16)};
}

uint32_t FmPack(int32_t x, int32_t y) {
    return (static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16);
}

BOOL PumpAddFoundationEvents(HWND window, uint32_t flags) {
    if (!PumpPrepareForStateChange(window))
        return FALSE;
    bool ok = Install(window, flags);
    PumpFinishedStateChange(window, ok ? TRUE : FALSE);
    return ok ? TRUE : FALSE;
}

BOOL PumpAddFoundationEventsCursors(HWND) {
    FmState &st = FmGlobals();
    st.noDrop = AlmeronLoadCursor(g.hResources, FM_CURSOR_NODROP);
    st.hand =
        AlmeronLoadCursor(g.hResources, GetSystemMetrics(SM_SWAPBUTTON) ? FM_CURSOR_HAND_SWAPPED : FM_CURSOR_HAND);
    if (!st.noDrop)
        return PlReportError(PUMP_ERR_NO_DC, "cursor");
    return TRUE;
}

int32_t CALLBACK PumpFMTranslateEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    POINT pt{block->x, block->y};
    return PumpRaiseObjectEvent(block->hwnd, static_cast<uint32_t>(data->word3), block->wParam, block->lParam, &pt,
                                nullptr);
}

int32_t CALLBACK PumpFMObjectReturn(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_CONTINUE;
}

int32_t CALLBACK PumpFMObjectReturnStopChain(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_HANDLED;
}

int32_t CALLBACK PumpFMNULLReturn(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    block->result = 0;
    return PUMP_CONTINUE;
}

int32_t CALLBACK PumpFMFilmButtonOn(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA data) {
    if (!data)
        return PUMP_FAILED;
    data->flags |= FMF_CHECKED;
    return PUMP_CONTINUE;
}

int32_t CALLBACK PumpFMFilmButtonOff(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA data) {
    if (!data)
        return PUMP_FAILED;
    data->flags &= ~FMF_CHECKED;
    return PUMP_CONTINUE;
}

BOOL PumpFMObjectRespondedToDrop(HWND window, POBJECTTREE target, PSTATICEVENTDATA context, BOOL on) {
    if (PumpPerformObjectEvent(window, PE_DROPFEEDBACK, on ? 1 : 0, reinterpret_cast<LPARAM>(context), target,
                               nullptr) == PUMP_FAILED)
        FmReport(window);
    return TRUE;
}
