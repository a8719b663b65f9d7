// The relation dialog's table lists (see relation_lists.h).
#include "kestrane/chrome/relation_lists.h"

#include <cstdlib>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/propatoms.h"
#include "platform/gdi/gdi.h"
#include "platform/pm/presparam.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

constexpr int kAtomX = 17, kAtomY = 19, kAtomActiveList = 1;
constexpr int kDragCursor = 7, kTargetCursor = 13, kNoTargetCursor = 16;
constexpr int kControlAlias = 110;
constexpr int kTitleBarId = 32771; // the title-bar child of a list's frame

// One drag at a time, on the user-interface thread.
struct DragState {
    int phase = 0;
    HWND source, parent;
    LRESULT sourceSelection = -1;
    POINT anchor{}, end{};
    HDC dc;
    HWND target;
    LRESULT targetItem = -1;
    bool highlighted = false;
    HWND lastActive, previousActive;
};
DragState g_drag;

LRESULT CallClass(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = RelationListClassProc();
    return proc ? CallWindowProcA(proc, list, message, wParam, lParam) : DefWindowProcA(list, message, wParam, lParam);
}

POINT ParentScroll(HWND parent) { return POINT{GetScrollPos(parent, SB_HORZ), GetScrollPos(parent, SB_VERT)}; }

void SetCursorFromLanguage(int id) {
    HCURSOR cursor = LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(id));
    SetCursor(cursor ? cursor : LoadCursorA(HINSTANCE(), IDC_ARROW));
}

// The title bar of a list's frame (the frame is in the list's user data).
HWND TitleBarOf(HWND list) {
    HWND frame = HWND::FromValue(uint32_t(GetWindowLongPtrA(list, GWLP_USERDATA)));
    return frame && IsWindow(frame) ? GetDlgItem(frame, kTitleBarId) : HWND();
}

// The active list's frame keeps the active title colours while the focus
// is elsewhere in the dialog.
struct TitleColour {
    ULONG param;
    LONG sysColor;
};
constexpr TitleColour kTitleColours[] = {{PP_INACTIVETEXTFGNDCOLOR, SYSCLR_ACTIVETITLETEXT},
                                         {PP_INACTIVETEXTBGNDCOLOR, SYSCLR_ACTIVETITLETEXTBGND},
                                         {PP_INACTIVECOLOR, SYSCLR_ACTIVETITLE}};

void SetTitleColours(HWND list) {
    if (HWND title = TitleBarOf(list))
        for (const TitleColour &c : kTitleColours) {
            const LONG colour = WinQuerySysColor(HWND_DESKTOP, c.sysColor, 0);
            WinSetPresParam(title, c.param, sizeof colour, &colour);
        }
}

void RemoveTitleColours(HWND list) {
    if (HWND title = TitleBarOf(list))
        for (const TitleColour &c : kTitleColours)
            WinRemovePresParam(title, c.param);
}

// Activating a list: it comes to the front, the other lists of the parent
// lose their activation, and the parent hears of it.
void ActivateRelationList(HWND list) {
    BringWindowToTop(list);
    SetTitleColours(list);
    HWND parent = GetParent(list);
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        SendMessageA(w, WM_NCACTIVATE, w == list ? TRUE : FALSE, 0);
    PostMessageA(parent, kRelListActivated, 0, LPARAM(list.Value()));
}

void XorLine(POINT from, POINT to) {
    if (!g_drag.dc)
        return;
    MoveToEx(g_drag.dc, from.x, from.y, nullptr);
    LineTo(g_drag.dc, to.x, to.y);
}

LRESULT ItemUnder(HWND list, POINT client) {
    const LRESULT height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    if (height <= 0 || client.y < 0)
        return -1;
    const LRESULT item = SendMessageA(list, LB_GETTOPINDEX, 0, 0) + client.y / height;
    return item < SendMessageA(list, LB_GETCOUNT, 0, 0) ? item : -1;
}

void ClearTarget() {
    if (g_drag.highlighted && g_drag.target && IsWindow(g_drag.target))
        SendMessageA(g_drag.target, LB_SETCURSEL, WPARAM(-1), 0);
    g_drag.highlighted = false;
    g_drag.target = HWND();
    g_drag.targetItem = -1;
}

void DragStep(HWND list, POINT client) {
    POINT screen = client;
    ClientToScreen(list, &screen);
    if (g_drag.phase == 1) {
        RECT w{};
        GetWindowRect(list, &w);
        const LRESULT selection = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (PtInRect(&w, screen) || selection < 0)
            return;
        const LRESULT height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
        const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
        g_drag.anchor = POINT{screen.x < (w.left + w.right) / 2 ? w.left : w.right,
                              LONG(w.top + height * (selection - top) + height / 2)};
        g_drag.parent = GetParent(list);
        ScreenToClient(g_drag.parent, &g_drag.anchor);
        g_drag.phase = 2;
        g_drag.source = list;
        g_drag.sourceSelection = selection;
        g_drag.dc = GetDC(g_drag.parent);
        SetROP2(g_drag.dc, R2_NOT);
        g_drag.end = screen;
        ScreenToClient(g_drag.parent, &g_drag.end);
        XorLine(g_drag.anchor, g_drag.end);
        SetCursorFromLanguage(kDragCursor);
        return;
    }
    XorLine(g_drag.anchor, g_drag.end);
    HWND under = WindowFromPoint(screen);
    POINT end = screen;
    ScreenToClient(g_drag.parent, &end);
    if (under == g_drag.source) {
        SetCursorFromLanguage(kDragCursor);
    } else if (under && GetParent(under) == g_drag.parent &&
               GetWindowLongPtrA(under, GWLP_WNDPROC) == LONG_PTR(RelationListProc)) {
        POINT inList = screen;
        ScreenToClient(under, &inList);
        const LRESULT item = ItemUnder(under, inList);
        if (item >= 0) {
            if (g_drag.target != under)
                ClearTarget();
            SendMessageA(under, LB_SETCURSEL, WPARAM(item), 0);
            g_drag.target = under;
            g_drag.targetItem = item;
            g_drag.highlighted = true;
            RECT w{}, r{};
            GetWindowRect(under, &w);
            SendMessageA(under, LB_GETITEMRECT, WPARAM(item), LPARAM(&r));
            POINT edge{std::abs(w.left - screen.x) < std::abs(w.right - screen.x) ? w.left : w.right,
                       w.top + (r.top + r.bottom) / 2};
            ScreenToClient(g_drag.parent, &edge);
            end = edge;
        }
        SetCursorFromLanguage(kTargetCursor);
    } else {
        ClearTarget();
        SetCursorFromLanguage(kNoTargetCursor);
    }
    g_drag.end = end;
    XorLine(g_drag.anchor, g_drag.end);
}

void DragEnd(HWND list) {
    XorLine(g_drag.anchor, g_drag.end);
    ReleaseDC(g_drag.parent, g_drag.dc);
    g_drag.dc = HDC();
    SetCursor(LoadCursorA(HINSTANCE(), IDC_ARROW));
    if (g_drag.highlighted) {
        const LRESULT current = SendMessageA(list, LB_GETCURSEL, 0, 0);
        SendMessageA(list, LB_SETCURSEL, WPARAM(current >= 0 ? current : g_drag.sourceSelection), 0);
        ActivateRelationList(list);
        PostMessageA(GetParent(g_drag.parent), WM_COMMAND, kRelateCommand, 0);
    }
    g_drag.highlighted = false;
    g_drag.target = HWND();
}

} // namespace

WNDPROC &RelationListProcedure() {
    static WNDPROC procedure = nullptr;
    return procedure;
}

RelationSelectionProc &RelationSelectionTest() {
    static RelationSelectionProc test = nullptr;
    return test;
}

WNDPROC &RelationListClassProc() {
    static WNDPROC procedure = nullptr;
    return procedure;
}

int RelationDragPhase() { return g_drag.phase; }

void SubclassRelationList(HWND list) {
    const auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWLP_WNDPROC, LONG_PTR(RelationListProc)));
    if (old != RelationListProc)
        RelationListClassProc() = old;
    // The position the list had when it was made.
    RECT w{};
    GetWindowRect(list, &w);
    POINT at{w.left, w.top};
    HWND parent = GetParent(list);
    ScreenToClient(parent, &at);
    const POINT scroll = ParentScroll(parent);
    SetPropA(list, MAKEINTATOM(PropertyAtomByValue(kAtomX)), HANDLE::FromValue(uint32_t(at.x + scroll.x)));
    SetPropA(list, MAKEINTATOM(PropertyAtomByValue(kAtomY)), HANDLE::FromValue(uint32_t(at.y + scroll.y)));
}

LRESULT CALLBACK RelationListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(list);
    const ATOM atomX = PropertyAtomByValue(kAtomX), atomY = PropertyAtomByValue(kAtomY);
    switch (message) {
    case WM_CREATE: {
        const auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        const POINT scroll = ParentScroll(parent);
        SetPropA(list, MAKEINTATOM(atomX), HANDLE::FromValue(uint32_t(cs->x + scroll.x)));
        SetPropA(list, MAKEINTATOM(atomY), HANDLE::FromValue(uint32_t(cs->y + scroll.y)));
        break;
    }
    case WM_DESTROY:
        RemovePropA(list, MAKEINTATOM(atomX));
        RemovePropA(list, MAKEINTATOM(atomY));
        if (g_drag.source == list)
            g_drag = DragState{};
        break;
    case WM_MOVE: {
        const POINT scroll = ParentScroll(parent);
        const auto x = int32_t(int16_t(LOWORD(lParam))) + scroll.x, y = int32_t(int16_t(HIWORD(lParam))) + scroll.y;
        const auto storedX = int32_t(GetPropA(list, MAKEINTATOM(atomX)).Value());
        const auto storedY = int32_t(GetPropA(list, MAKEINTATOM(atomY)).Value());
        // A move that only reflects a scroll of the parent keeps its place.
        if (x != storedX || y != storedY) {
            RECT client{};
            GetClientRect(parent, &client);
            SendMessageA(parent, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
            SetPropA(list, MAKEINTATOM(atomX), HANDLE::FromValue(uint32_t(x)));
            SetPropA(list, MAKEINTATOM(atomY), HANDLE::FromValue(uint32_t(y)));
            InvalidateRect(parent, nullptr, TRUE);
        }
        break;
    }
    case WM_KILLFOCUS:
        RemoveTitleColours(list);
        break;
    case LB_SETCURSEL:
        if (RelationSelectionTest())
            RelationSelectionTest()(parent, list, int(wParam));
        break;
    case WM_SHOWWINDOW:
        if (wParam)
            ActivateRelationList(list);
        break;
    case WM_SETCURSOR:
        if (g_drag.phase == 2)
            return 1;
        break;
    case WM_NCACTIVATE:
        if (wParam) {
            if (g_drag.lastActive != list) {
                if (g_drag.previousActive && g_drag.previousActive != list && IsWindow(g_drag.previousActive))
                    CallClass(g_drag.previousActive, LB_SETCURSEL, WPARAM(-1), 0);
                g_drag.previousActive = g_drag.lastActive;
            }
            g_drag.lastActive = list;
            SetPropA(parent, MAKEINTATOM(PropertyAtomByValue(kAtomActiveList)), HANDLE::FromValue(list.Value()));
            if (HWND alias = GetDlgItem(GetParent(parent), kControlAlias))
                EnableWindow(alias, TRUE);
        }
        break;
    case WM_NCLBUTTONDOWN:
        ActivateRelationList(list);
        break;
    case WM_MOUSEMOVE:
        // While pressed, the list's own tracking is left out: the move
        // either starts or carries the line.
        if (g_drag.phase != 0) {
            DragStep(list, POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        ActivateRelationList(list);
        g_drag.phase = 1;
        if (LOWORD(SendMessageA(parent, kRelSelectedLink, 0, 0)) != 0)
            SendMessageA(parent, kRelSelectLink, 0, 0);
        const LRESULT item = ItemUnder(list, POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
        if (item >= 0)
            SendMessageA(list, LB_SETCURSEL, WPARAM(item), 0);
        SetCapture(list);
        const LRESULT result = CallClass(list, message, wParam, lParam);
        SetTitleColours(list);
        return result;
    }
    case WM_LBUTTONUP: {
        if (g_drag.phase == 2)
            DragEnd(list);
        g_drag.phase = 0;
        ReleaseCapture();
        break;
    }
    default:
        break;
    }
    return CallClass(list, message, wParam, lParam);
}
