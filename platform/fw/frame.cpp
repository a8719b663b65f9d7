#include "platform/fw/frame.h"

#include <algorithm>
#include <vector>

#include "platform/fw/menu.h"

FW_IMPLEMENT_RUNTIME_CLASS(FwFrameWnd, FwWnd, 0xFFFF, FW_CREATABLE(FwFrameWnd))
FW_IMPLEMENT_RUNTIME_CLASS(FwControlBar, FwWnd, 0xFFFF, FW_NOT_CREATABLE)

// ---------------------------------------------------------------- command states

void FwCmdUI::Enable(BOOL on) {
    if (menu) {
        menu->EnableMenuItem(index, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
    } else if (other) {
        other->EnableWindow(on);
    }
    enableChanged = TRUE;
}

void FwCmdUI::SetCheck(int check) {
    if (menu)
        menu->CheckMenuItem(index, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void FwCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }

void FwCmdUI::SetText(LPCSTR text) {
    if (menu) {
        UINT state = menu->GetMenuState(index, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        menu->ModifyMenu(index, MF_BYPOSITION | MF_STRING | state, id, text);
    } else if (other) {
        other->SetWindowText(text);
    }
}

void FwCmdUI::DoUpdate(FwWnd *target, BOOL disableIfNoHandler) {
    enableChanged = FALSE;
    if (target && target->OnCmdMsg(id, FW_CN_UPDATE_COMMAND_UI, this))
        return;
    if (!disableIfNoHandler || enableChanged)
        return;
    if (target && target->OnCmdMsg(id, FW_CN_HAS_HANDLER, nullptr))
        return;
    Enable(FALSE);
}

// ---------------------------------------------------------------- frame

FwFrameWnd::FwFrameWnd() { SetAutoDelete(true); }

BOOL FwFrameWnd::PreCreateWindow(CREATESTRUCTA &cs) {
    if (!cs.lpszClass)
        cs.lpszClass = FwFrameClassName();
    return TRUE;
}

BOOL FwFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, FwWnd *parent, HMENU menu,
                        DWORD exStyle) {
    return CreateEx(exStyle, className, title, style, rect, parent, menu.Value());
}

HWND FwFrameWnd::GetPaneWindow() { return FwFindChild(GetSafeHwnd(), FW_IDW_PANE_FIRST); }

void FwFrameWnd::ActivateFrame(int showCmd) {
    ShowWindow(showCmd == -1 ? SW_SHOW : showCmd);
    BringWindowToTop(GetSafeHwnd());
}

void FwFrameWnd::RecalcLayout(BOOL) {
    if (inLayout_ || !GetSafeHwnd())
        return;
    inLayout_ = true;
    RECT client;
    GetClientRect(&client);
    RepositionBars(client, GetPaneWindow());
    inLayout_ = false;
}

void FwFrameWnd::RepositionBars(const RECT &client, HWND pane) {
    FwLayoutRecord record{HANDLE(), client, SIZE{0, 0}, TRUE};
    std::vector<HWND> children;
    for (HWND c = GetWindow(GetSafeHwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    for (HWND c : children) {
        if (c != pane && IsWindow(c))
            ::SendMessageA(c, FW_WM_LAYOUT, 0, reinterpret_cast<LPARAM>(&record));
    }
    if (pane && IsWindow(pane)) {
        const RECT &r = record.remaining;
        int width = std::max(0, static_cast<int>(r.right - r.left));
        int height = std::max(0, static_cast<int>(r.bottom - r.top));
        ::MoveWindow(pane, r.left, r.top, width, height, TRUE);
    }
}

LRESULT FwFrameWnd::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    switch (message) {
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            RecalcLayout();
        break; // the default handling follows
    case FW_WM_SETPROMPT:
        promptId = static_cast<UINT>(wParam);
        record->handled = TRUE;
        record->result = 0;
        return 0;
    case FW_WM_IDLEUPDATE:
        record->handled = TRUE;
        record->result = 0;
        return 0;
    default:
        break;
    }
    return FwWnd::OnMessage(message, wParam, record);
}

// ---------------------------------------------------------------- control bar

FwControlBar::FwControlBar() = default;

BOOL FwControlBar::Create(FwWnd *parent, DWORD windowStyle, DWORD style, UINT id, int height) {
    barStyle = style;
    fixedExtent = height;
    RECT none{0, 0, 0, 0};
    return CreateEx(0, FwControlBarClassName(), nullptr, windowStyle | WS_CHILD, none, parent, id);
}

SIZE FwControlBar::CalcFixedLayout(BOOL, BOOL horizontal) {
    return horizontal ? SIZE{32767, fixedExtent} : SIZE{fixedExtent, 32767};
}

void FwControlBar::OnUpdateCmdUI(FwFrameWnd *, BOOL) {}

void FwControlBar::DoPaint(HDC) {}

LRESULT FwControlBar::OnLayoutRequest(FwLayoutRecord *record) {
    if (!record || !IsWindowVisible())
        return 0;
    RECT &r = record->remaining;
    bool horizontal = (barStyle & (FW_CBRS_ALIGN_LEFT | FW_CBRS_ALIGN_RIGHT)) == 0;
    SIZE need = CalcFixedLayout(record->stretch, horizontal);
    int x, y, width, height;
    if (horizontal) {
        width = std::max(0, static_cast<int>(r.right - r.left));
        if (!record->stretch)
            width = std::min(width, static_cast<int>(need.cx));
        height = std::max(0, std::min(static_cast<int>(need.cy), static_cast<int>(r.bottom - r.top)));
        x = r.left;
        if (barStyle & FW_CBRS_ALIGN_BOTTOM && !(barStyle & FW_CBRS_ALIGN_TOP)) {
            y = r.bottom - height;
            r.bottom -= height;
        } else {
            y = r.top;
            r.top += height;
        }
        record->total.cx = std::max(record->total.cx, static_cast<LONG>(width));
        record->total.cy += height;
    } else {
        height = std::max(0, static_cast<int>(r.bottom - r.top));
        if (!record->stretch)
            height = std::min(height, static_cast<int>(need.cy));
        width = std::max(0, std::min(static_cast<int>(need.cx), static_cast<int>(r.right - r.left)));
        y = r.top;
        if (barStyle & FW_CBRS_ALIGN_RIGHT && !(barStyle & FW_CBRS_ALIGN_LEFT)) {
            x = r.right - width;
            r.right -= width;
        } else {
            x = r.left;
            r.left += width;
        }
        record->total.cy = std::max(record->total.cy, static_cast<LONG>(height));
        record->total.cx += width;
    }
    SetWindowPos(GetSafeHwnd(), HWND(), x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT FwControlBar::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    switch (message) {
    case FW_WM_LAYOUT:
        record->result = OnLayoutRequest(reinterpret_cast<FwLayoutRecord *>(record->lParam));
        record->handled = TRUE;
        return 0;
    case FW_WM_IDLEUPDATE:
        if (IsWindowVisible())
            OnUpdateCmdUI(GetParentFrame(), static_cast<BOOL>(wParam));
        record->handled = TRUE;
        record->result = 0;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(GetSafeHwnd(), &ps);
        if (dc)
            DoPaint(dc);
        EndPaint(GetSafeHwnd(), &ps);
        record->handled = TRUE;
        record->result = 0;
        return 0;
    }
    default:
        break;
    }
    return FwWnd::OnMessage(message, wParam, record);
}
