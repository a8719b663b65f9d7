// TX_WndProc: the control's own pre-processing, WM_CREATE and WM_DESTROY,
// and the dispatch of every message to the handler of its group.
//
// Groups whose handlers are not built yet hand their messages to the default
// window procedure (so WM_PAINT validates).
#include <new>

#include "platform/base/check.h"
#include "platform/user/controls/controls.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr UINT kTimerCaret = 1;
constexpr UINT kVkMinus = 189;

bool InList(UINT m, std::initializer_list<UINT> list) {
    for (UINT x : list)
        if (x == m)
            return true;
    return false;
}

bool IsCharFormatMessage(UINT m) {
    return InList(m, {TXM_QUERYFONTMODULE, TXM_FONTMODULEREQUEST, TXM_APPLYMODULEFONT, TXM_SETOFFSET, TXM_SETFACE,
                      TXM_SETCOLOR, TXM_FONTMODULEAPPLY, TXM_FONTDIALOG});
}

bool IsQuery(UINT m) {
    return InList(m, {WM_MOVE,           WM_GETTEXT,           WM_GETTEXTLENGTH, WM_NCPAINT,        TXM_GETALIGNMENT,
                      TXM_GETTEXTHANDLE, TXM_GETCARETLINECOL,  TXM_GETOPTIONS,   TXM_GETWINDOWRECT, TXM_GETSEL,
                      TXM_GETLIMITS,     TXM_GETTEXTLENGTH,    TXM_GETOFFSET,    TXM_GETLINECOUNT,  TXM_LINEINDEX,
                      TXM_LINEFROMCHAR,  TXM_GETCHILDCARETPOS, TXM_GETROTATION,  TXM_GETZOOM,       TXM_GETLINERECT,
                      TXM_GETSELCOLOR,   TXM_GETREADONLY,      TXM_GETTEXTCOLOR, TXM_SETLIMITTEXT,  TXM_SETPALETTE});
}

// Rows of the default handler; those that need native blocks or the
// clipboard answer 0 until they exist.
bool IsDefaultRow(UINT m) {
    return InList(m, {TXM_SETOPTIONS,
                      TXM_SETZOOM,
                      TXM_SETROTATION,
                      TXM_SETREADONLY,
                      TXM_SETLINELIMIT,
                      TXM_QUERYRANGE,
                      TXM_GETEXTENT,
                      TXM_LINEFROMPOINT,
                      TXM_GETCARETHEIGHT,
                      TXM_GETCARETSCREENPOS,
                      TXM_SETTEXTHANDLE,
                      WM_CUT,
                      WM_COPY,
                      WM_PASTE,
                      TXM_REPLACESEL,
                      TXM_LOADFILE,
                      TXM_LOADMEMORY,
                      TXM_DEVICECHANGED,
                      TXM_REINSERTCLEARED,
                      TXM_CLIPBOARDDEVICECHANGED,
                      TXM_SAVEMEMORY,
                      TXM_GETSAVESIZE,
                      TXM_SAVEFILE});
}

// Messages during which the focused control shows the wait cursor.
bool WantsWaitCursor(UINT m, const TXControlData *cd) {
    if (InList(m, {WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR}))
        return !(cd->editFlags & kEditReadOnly);
    return InList(m, {1154, 1161, 1162, 1163, 1164, 1165, 1168, 1175, 1176, 1177,
                      1178, 1182, 1185, 1186, 1187, 1193, 1229, 1326, 2026, 2029});
}

LRESULT OnCreate(HWND window, WPARAM wParam, LPARAM lParam) {
    TxLibState &s = TxState();
    if (!s.refContext) {
        HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        bool ok = TxReferenceContext();
        SetCursor(old);
        if (!ok)
            return 0;
    }
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(TXControlData));
    if (!h)
        return 0;
    auto *cd = new (LocalLock(h)) TXControlData();
    cd->zoom = kZoomDefault;
    cd->window = window;
    SetWindowLongA(window, 0, static_cast<LONG>(h.Value()));
    TxOnDefault(window, WM_CREATE, wParam, lParam, cd);
    LocalUnlock(h);
    return 0;
}

void OnDestroyed(HWND window, HLOCAL h, TXControlData *cd) {
    TxDropPostedTransfers(window);
    TxReleaseControl(cd);
    // A double-click window this control opened closes with it.
    TxLibState &state = TxState();
    if (state.doubleClickOpen && KillTimer(window, kTimerDoubleClick))
        state.doubleClickOpen = state.tripleSeen = false;
    cd->~TXControlData();
    LocalUnlock(h);
    LocalFree(h);
    SetWindowLongA(window, 0, 0);
    TxLibState &s = TxState();
    if (s.fontCount == 0) {
        TxFontModule(KSTRCHFM_CLOSE, 0, 0);
        TxDeleteReferenceContext();
        if (s.clearedBlock)
            GlobalFree(s.clearedBlock);
        s.clearedBlock = nullptr;
    }
}

// The control of this one's chain that holds the focus: keys queued for
// this control before the text (and the focus) flowed on go there, so that
// none is lost. Null when the focus is elsewhere.
HWND FocusedInChain(HWND window, HLOCAL h) {
    HWND focus = GetFocus();
    auto *cd = focus ? static_cast<TXControlData *>(LocalLock(h)) : nullptr;
    if (!cd)
        return HWND();
    const bool chained =
        TxChainQuery(window, cd, kChainIsBefore, focus) || TxChainQuery(window, cd, kChainIsAfter, focus);
    LocalUnlock(h);
    return chained ? focus : HWND();
}

LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HLOCAL h, TXControlData *cd) {
    if (message == TXM_GETPASTESIZE)
        return TxState().pasteLength;
    const bool readOnly = cd->editFlags & kEditReadOnly;
    if (InList(message, {WM_KEYDOWN, WM_CHAR, WM_TIMER, WM_LBUTTONUP, WM_CLEAR}) && readOnly)
        return 0;
    if (InList(message, {WM_CUT, WM_COPY, WM_PASTE}) && readOnly)
        return 0;
    if (InList(message,
               {WM_KEYDOWN, WM_CHAR, WM_TIMER, WM_LBUTTONUP, WM_CLEAR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}))
        return TxOnInput(window, message, wParam, lParam, cd);
    if (InList(message, {TXM_GETTABS, TXM_GETLINESPACING, TXM_GETINDENTS, TXM_SETALIGNMENT, TXM_SETTABS,
                         TXM_SETLINESPACING, TXM_SETINDENTS, TXM_PARAFORMATDIALOG}))
        return TxOnParagraphMessage(window, message, wParam, lParam, cd);
    if (IsCharFormatMessage(message))
        return TxOnCharFormatMessage(window, message, wParam, lParam, cd);
    if (message == TXM_CHAINQUERY)
        return static_cast<LRESULT>(
            TxChainQuery(window, cd, static_cast<int>(wParam), HWND::FromValue(static_cast<uint32_t>(lParam))).Value());
    if (message == WM_DESTROY) {
        OnDestroyed(window, h, cd);
        return 0;
    }
    if (message == WM_GETMINMAXINFO || message == WM_CREATE || message == WM_SIZE)
        return TxOnDefault(window, message, wParam, lParam, cd);
    if (message == WM_PAINT)
        return TxOnPaint(window, cd);
    if (message == TXM_DRAWTODC)
        return TxDrawToDC(window, cd, HDC::FromValue(static_cast<uint32_t>(wParam)),
                          reinterpret_cast<const LONG *>(lParam));
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
        return TxOnFocus(window, cd, message == WM_SETFOCUS);
    if (message == WM_SETTEXT)
        return TxOnSetText(window, cd, reinterpret_cast<const char *>(lParam));
    if (message == TXM_SETSEL)
        return TxOnSetSel(window, cd, lParam);
    if (message == TXM_SETCALLBACK) {
        cd->hyphenCallback = reinterpret_cast<TxHyphenCallback>(lParam);
        cd->styleFlags &= static_cast<uint16_t>(~kStyleHyphenate);
        if (wParam) {
            // Laid out again from the line before the selection's start.
            uint32_t line = TxMoveCaret(window, cd, nullptr, 28);
            cd->caretLine = static_cast<uint16_t>(line > 1 ? line - 1 : 1);
            cd->cachedLine = 0;
            cd->styleFlags |= kStyleHyphenate;
            cd->stateFlags |= kStateRelayAll;
            TxRelayout(window, cd);
            TxNotify(window, TXN_CHANGE, true);
        }
        return 2;
    }
    if (message == TXM_PRINT)
        return TxPrint(window, cd, HDC::FromValue(static_cast<uint32_t>(wParam)),
                       reinterpret_cast<const LONG *>(lParam));
    if (message == TXM_CHAINREFLOW)
        return TxOnChainReflow(window, cd, wParam);
    if (message == WM_COMMAND || message == TXM_INSERTPICTURE || message == TXM_RESIZEPICTURE)
        return TxOnPictureMessage(window, message, wParam, lParam, cd);
    if (message == TXM_LINKNEXT) {
        const uint32_t r = TxLinkNext(window, cd, HWND::FromValue(static_cast<uint32_t>(wParam)));
        TxReportError(window, ErrorOf(r));
        return LOWORD(r);
    }
    if (message == TXM_DELETERANGE)
        return TxOnDeleteRange(window, cd, lParam);
    if (message == TXM_CHAINCLEARSEL)
        return TxOnChainClearSel(window, cd, HWND::FromValue(static_cast<uint32_t>(wParam)));
    if (message == TXM_APPLYTRANSFER)
        return TxOnApplyTransfer(window, cd, wParam);
    if (message >= TXM_SETHOTSPOTTEXT && message <= TXM_SETHOTSPOTFLAGS)
        return TxOnHotSpotMessage(window, message, wParam, lParam, cd);
    if (IsQuery(message))
        return TxOnQuery(window, message, wParam, lParam, cd);
    if (InList(message, {WM_CUT, WM_COPY, WM_PASTE, TXM_REPLACESEL, TXM_REINSERTCLEARED, TXM_IMPORTFILTERDATA,
                         TXM_IMPORTFILTERSOURCE, TXM_EXPORTFILTER}))
        return TxOnClipboardMessage(window, message, wParam, lParam, cd);
    if (InList(message, {TXM_SAVEMEMORY, TXM_GETSAVESIZE, TXM_LOADMEMORY, TXM_SAVEFILE, TXM_LOADFILE}))
        return TxOnNativeMessage(window, message, wParam, lParam, cd);
    if (message == TXM_DEVICECHANGED || message == TXM_CLIPBOARDDEVICECHANGED)
        return TxOnDeviceMessage(window, message, lParam, cd);
    if (IsDefaultRow(message))
        return TxOnDefaultRow(window, message, wParam, lParam, cd);
    if (message == TXM_SHOWCARETAT) {
        CreateCaret(window, HBITMAP(), LOWORD(wParam), HIWORD(wParam));
        SetCaretPos(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
        ShowCaret(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

} // namespace tx

LRESULT TX_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace tx;
    if (message == WM_CREATE)
        return OnCreate(window, wParam, lParam);
    HLOCAL h = TxDataHandle(window);
    if (!h)
        return DefWindowProcA(window, message, wParam, lParam);
    const bool focused = GetFocus() == window;
    if ((message == WM_CHAR || message == WM_KEYDOWN) && !focused)
        if (HWND to = FocusedInChain(window, h))
            return SendMessageA(to, message, wParam, lParam);
    switch (message) {
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
        if (!focused)
            return DefWindowProcA(window, message, wParam, lParam);
        break;
    case WM_TIMER:
        if (!focused || wParam != kTimerCaret)
            return DefWindowProcA(window, message, wParam, lParam);
        break;
    case WM_COMMAND:
        if (!lParam || GetDlgCtrlID(HWND::FromValue(static_cast<uint32_t>(lParam))) != kPictureChildId)
            return 0;
        break;
    case WM_ERASEBKGND:
        return 0;
    case WM_ACTIVATEAPP:
        if (wParam)
            TxReferenceContext();
        else
            TxDeleteReferenceContext();
        return 0;
    case WM_GETDLGCODE:
        return kDlgCode;
    case EM_SETSEL:
        return SendMessageA(window, TXM_SETSEL, wParam, lParam);
    case WM_RBUTTONDOWN:
        SendMessageA(GetParent(window), message, wParam, lParam);
        return 0;
    case WM_INPUTLANGCHANGEREQUEST: {
        auto *cd = static_cast<TXControlData *>(LocalLock(h));
        if (cd)
            cd->langChangeRequested = 1;
        LocalUnlock(h);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_INPUTLANGCHANGE: {
        auto *cd = static_cast<TXControlData *>(LocalLock(h));
        if (cd && cd->langChangeRequested) {
            TxOnInputLangChange(window, cd, static_cast<uint32_t>(lParam));
            cd->langChangeRequested = 0;
        }
        LocalUnlock(h);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    default:
        break;
    }
    if (message == WM_KEYDOWN) {
        const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000, shift = GetKeyState(VK_SHIFT) & 0x8000;
        switch (wParam) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
            break;
        case VK_INSERT:
            if (ctrl)
                return SendMessageA(window, WM_COPY, 0, 0);
            if (shift)
                return SendMessageA(window, WM_PASTE, 0, 0);
            return 0;
        case VK_DELETE:
            return SendMessageA(window, shift ? WM_CUT : WM_CLEAR, 0, 0);
        case kVkMinus:
            if (ctrl)
                return SendMessageA(window, WM_CHAR, '-', 0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
        }
    }
    // The state block stays locked for the handler: it is the control's
    // current instance, and every further lock taken on it while the handler
    // runs (by the handler, or by a message it sends to this control) is
    // given back before the handler returns. WM_DESTROY frees it.
    const UINT outerLocks = LocalFlags(h) & LMEM_LOCKCOUNT;
    auto *cd = static_cast<TXControlData *>(LocalLock(h));
    if (!cd)
        return DefWindowProcA(window, message, wParam, lParam);
    HCURSOR previous;
    const bool wait = focused && WantsWaitCursor(message, cd);
    if (wait)
        previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    const bool destroying = message == WM_DESTROY;
    LRESULT r = Dispatch(window, message, wParam, lParam, h, cd);
    if (wait && message != TXM_FONTDIALOG && message != TXM_PARAFORMATDIALOG)
        SetCursor(previous);
    if (!destroying) {
        KST_ASSERT(TxDataHandle(window) != h || (LocalFlags(h) & LMEM_LOCKCOUNT) == outerLocks + 1);
        LocalUnlock(h);
    }
    const bool input =
        InList(message, {WM_KEYDOWN, WM_CHAR, WM_TIMER, WM_LBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    TxLibState &s = TxState();
    if (input && s.clearedBlock) {
        GlobalFree(s.clearedBlock);
        s.clearedBlock = nullptr;
    }
    return r;
}
