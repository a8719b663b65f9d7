// The view bar of document frames: its window, the tab box of the views,
// switching, renaming and reordering views.
#include "kestrane/dialogs/view_bar.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/app.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr uint16_t kJoinViewTabsOff = 0x100;
constexpr uint16_t kViewModeOnlyFlag = 0x10;
constexpr uint16_t kModeRenameAllowed = 0x01;
constexpr uint16_t kTabBoxBarStyle = 0x1851;
constexpr int kFaceText = IDS_ASSIST_STEP_FACE; // 643: the bar's font face
constexpr int kFontPoints = 8;
constexpr int kRenameMinWidth = 200;
constexpr int kRenameTextMax = 79;

// The windows every operation works on; null members end it.
struct Bar {
    HWND view, frame, bar, box;
};

Bar FindBar() {
    Bar b{};
    b.view = AppState().currentViewWindow;
    if (!b.view || !IsWindow(b.view))
        return Bar{};
    ActivateDocumentWindow(b.view);
    b.frame = FrameOfViewWindow(b.view);
    if (!b.frame || !IsWindow(b.frame))
        return Bar{};
    b.bar = GetDlgItem(b.frame, kViewBarId);
    if (!b.bar || !IsWindow(b.bar))
        return Bar{};
    b.box = GetDlgItem(b.bar, kViewTabBoxId);
    if (!b.box || !IsWindow(b.box))
        return Bar{};
    return b;
}

AJoin *ViewBarJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

bool DocumentShown(const Bar &b) {
    return ViewBarJoin() && AppState().currentViewData && GetWindowDocumentData(b.view);
}

// The bar's font: face text 643, 8 points; false when the text is missing.
bool BarLogFont(LOGFONTA *lf) {
    const std::string face = LoadTextString(kFaceText);
    if (face.empty())
        return false;
    HDC screen = GetDC(HWND());
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(HWND(), screen);
    *lf = LOGFONTA{};
    lf->lfHeight = -(kFontPoints * dpi) / 72;
    std::strncpy(lf->lfFaceName, face.c_str(), 31);
    return true;
}

int Extent(HWND box, bool withTabs) {
    int extent = GetSystemMetrics(SM_CYHSCROLL) + 6;
    if (withTabs && box)
        extent = std::max(extent, TabBoxTabHeight(box) + 3);
    return extent;
}

HGLOBAL TabView(HWND box, int index) {
    const LRESULT data = SendMessageA(box, LB_GETITEMDATA, WPARAM(index), 0);
    return data == LB_ERR ? HGLOBAL() : HGLOBAL::FromValue(uint32_t(data));
}

bool ShowsArrows(HWND box) {
    return (SendMessageA(box, kTabGetStyle, 0, 0) & (kTabAlwaysArrows | kTabArrowsWhenWide)) != 0;
}

// The view's name is the text already: nothing for the script model to do.
bool SameName(HGLOBAL view, const std::string &name) {
    kst::Locked<ViewData> v(view);
    return v && name == v->name;
}

// The bar's own visibility (its style): a frame hidden as a whole does not
// make the bar count as hidden, which would ask for a layout at every idle
// moment.
bool BarShown(HWND bar) { return (GetWindowLongA(bar, GWL_STYLE) & WS_VISIBLE) != 0; }

void Activate(const Bar &b) {
    if (ViewBarServices().activateViewWindow)
        ViewBarServices().activateViewWindow(b.frame, 0, 1);
}

} // namespace

HFONT CreateViewBarFont() {
    LOGFONTA lf;
    return BarLogFont(&lf) ? CreateFontIndirectA(&lf) : HFONT();
}

ViewBarHooks &ViewBarServices() {
    static ViewBarHooks hooks{};
    return hooks;
}

int RegisterTabBarClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE(), kTabBarClassName, &wc))
        return 1;
    wc = WNDCLASSA{};
    wc.lpfnWndProc = TabBarWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH::FromValue(uint32_t(COLOR_BTNFACE + 1));
    wc.lpszClassName = kTabBarClassName;
    return RegisterClassA(&wc) ? 1 : 0;
}

HWND CreateTabBar(HWND frame) {
    RECT client{};
    GetClientRect(frame, &client);
    return CreateWindowExA(0, kTabBarClassName, "", WS_CHILD, client.left, client.top, client.right,
                           GetViewTabListExtent(), frame, HMENU(kViewBarId), AppState().programInstance, nullptr);
}

int GetViewTabListExtent() {
    const Bar b = FindBar();
    if (!b.view || !b.frame)
        return Extent(HWND(), false);
    if (DocumentShown(b) && (ViewBarJoin()->optionWord & kJoinViewTabsOff))
        return 0;
    return Extent(b.box, b.box != HWND());
}

int RefreshViewTabList() {
    const Bar b = FindBar();
    if (!b.box || !DocumentShown(b))
        return 0;
    HGLOBAL docHandle = GetWindowDocumentData(b.view);
    kst::Locked<DocumentData> d(docHandle);
    if (!d)
        return 0;
    AJoin *join = ViewBarJoin();
    JoinDocumentPart *part = JoinDocument(join);
    if (!part)
        return 0;
    const LRESULT top = SendMessageA(b.box, LB_GETTOPINDEX, 0, 0);
    const LRESULT offset = SendMessageA(b.box, kTabGetScrollOffset, 0, 0);
    SendMessageA(b.box, WM_SETREDRAW, 0, 0);
    SendMessageA(b.box, LB_RESETCONTENT, 0, 0);
    while (part->views.GetNext()) {
    }
    const bool anyMode = (d->modeWord & kModeRenameAllowed) != 0;
    const HGLOBAL current = d->currentView;
    HGLOBAL first;
    int currentIndex = -1;
    for (AHandleList::Node *n = part->views.Head(); n; n = n->next) {
        HGLOBAL h = HGLOBAL::FromValue(uint32_t(n->item));
        kst::Locked<ViewData> v(h);
        if (!v || (v->viewFlags & kViewHiddenFlag))
            continue;
        const bool restricted = !ViewPermitted(join, h);
        if ((restricted || (v->viewFlags3 & kViewModeOnlyFlag)) && !anyMode)
            continue;
        const LRESULT at = SendMessageA(b.box, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(v->name));
        if (at < 0)
            continue;
        SendMessageA(b.box, LB_SETITEMDATA, WPARAM(at), LPARAM(h.Value()));
        if (!first)
            first = h;
        if (h == current)
            currentIndex = int(at);
    }
    if (currentIndex < 0) {
        kst::Locked<ViewData> cur(current);
        const bool shownBefore = cur && !(cur->viewFlags & kViewHiddenFlag);
        if (shownBefore && first) {
            // The box paints again whether or not the switch is taken.
            SendMessageA(b.box, LB_SETCURSEL, 0, 0);
            SendMessageA(b.box, WM_SETREDRAW, 1, 0);
            return SwitchToView(0, first, 0);
        }
    }
    SendMessageA(b.box, LB_SETCURSEL, WPARAM(currentIndex), 0);
    SendMessageA(b.box, WM_SETREDRAW, 1, 0);
    SendMessageA(b.box, WM_SIZE, 0, 0);
    const LRESULT count = SendMessageA(b.box, LB_GETCOUNT, 0, 0);
    if (top >= 0 && top < count) {
        SendMessageA(b.box, LB_SETTOPINDEX, WPARAM(top), 0);
        SendMessageA(b.box, kTabSetScrollOffset, WPARAM(offset), 0);
    }
    const int extent = GetViewTabListExtent();
    const bool shown = BarShown(b.bar);
    if ((extent > 0) != shown) {
        PostMessageA(b.frame, WM_SIZE, 0, 0);
        InvalidateRect(b.frame, nullptr, TRUE);
    } else if (shown) {
        InvalidateRect(b.bar, nullptr, TRUE);
        UpdateWindow(b.bar);
        ScrollSelectedViewTabIntoView();
    }
    return 1;
}

int IdleRefreshViewTabList() { return RefreshViewTabList(); }

void InvalidateViewBar() {
    const Bar b = FindBar();
    if (!b.box)
        return;
    InvalidateRect(b.bar, nullptr, TRUE);
    InvalidateRect(b.box, nullptr, TRUE);
}

void EnableViewTabDrag(int flag) {
    const Bar b = FindBar();
    if (!b.box)
        return;
    const LRESULT style = SendMessageA(b.box, kTabGetStyle, 0, 0);
    SendMessageA(b.box, kTabSetStyle, 0, flag ? (style | kTabDraggable) : (style & ~LRESULT(kTabDraggable)));
}

void ScrollSelectedViewTabIntoView() {
    const Bar b = FindBar();
    if (!b.box || !IsWindowVisible(b.bar) || !IsWindowVisible(b.box))
        return;
    const LRESULT count = SendMessageA(b.box, LB_GETCOUNT, 0, 0);
    const LRESULT selected = SendMessageA(b.box, LB_GETCURSEL, 0, 0);
    if (count <= 0 || selected < 0)
        return;
    RECT client{};
    GetClientRect(b.box, &client);
    int visible = client.right - client.left;
    if (ShowsArrows(b.box))
        visible -= GetSystemMetrics(SM_CXVSCROLL);
    if (visible <= 0)
        return;
    RECT sel{}, first{}, last{};
    SendMessageA(b.box, LB_GETITEMRECT, WPARAM(selected), reinterpret_cast<LPARAM>(&sel));
    SendMessageA(b.box, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageA(b.box, LB_GETITEMRECT, WPARAM(count - 1), reinterpret_cast<LPARAM>(&last));
    if (last.right - first.left < visible)
        SendMessageA(b.box, LB_SETTOPINDEX, 0, 0);
    else if (sel.left < 0)
        SendMessageA(b.box, kTabScroll, WPARAM(sel.left), 0);
    else if (sel.right > visible)
        SendMessageA(b.box, kTabScroll, WPARAM(sel.right - visible), 0);
}

void ShowOrHideViewBar() {
    const Bar b = FindBar();
    if (!b.box)
        return;
    if (GetViewTabListExtent() < 1) {
        if (BarShown(b.bar))
            ShowWindow(b.bar, SW_HIDE);
    } else if (!BarShown(b.bar)) {
        ShowWindow(b.bar, SW_SHOWNOACTIVATE);
        InvalidateViewBar();
    }
}

void LayoutViewBar(int repaint) {
    const Bar b = FindBar();
    if (!b.box)
        return;
    RECT client{};
    GetClientRect(b.frame, &client);
    HWND main = AppState().mainFrame;
    if (main && (GetWindowLongA(main, GWL_STYLE) & WS_MINIMIZE))
        return;
    MoveWindow(b.bar, client.left, client.top, client.right, GetViewTabListExtent(), repaint);
    ShowOrHideViewBar();
    if (IsWindowVisible(b.bar) && !IsRectEmpty(&client) && !IsIconic(b.frame))
        ScrollSelectedViewTabIntoView();
}

void MoveViewByTabDrop(HWND bar, int x) {
    HWND box = GetDlgItem(bar, kViewTabBoxId);
    if (!box)
        return;
    const LRESULT s = SendMessageA(box, LB_GETCURSEL, 0, 0);
    if (s < 0)
        return;
    // The tab under the drop: its rectangle holds (x, 10).
    const LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
    LRESULT t = -1;
    for (LRESULT i = 0; i < count && t < 0; ++i) {
        RECT r{};
        SendMessageA(box, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
        if (x >= r.left && x < r.right && 10 >= r.top && 10 < r.bottom)
            t = i;
    }
    bool after = false;
    if (t < 0) {
        RECT client{};
        GetClientRect(box, &client);
        if (x < client.left || x >= client.right || count <= 0)
            return;
        t = count - 1;
        after = true;
    }
    if (t == s)
        return;
    HGLOBAL dragged = TabView(box, int(s)), target = TabView(box, int(t));
    JoinDocumentPart *part = JoinDocument(ViewBarJoin());
    if (!dragged || !target || !part)
        return;
    HWND frame = GetParent(bar);
    if (ViewBarServices().activateViewWindow)
        ViewBarServices().activateViewWindow(frame, 0, 1);
    part = JoinDocument(ViewBarJoin());
    if (!part)
        return;
    AHandleList::Node *from = part->views.FindNode(dragged.Value());
    AHandleList::Node *to = part->views.FindNode(target.Value());
    if (!from || !to)
        return;
    if (after)
        part->views.InsertAfter(to, dragged.Value());
    else
        part->views.InsertBefore(to, dragged.Value());
    part->views.RemoveNode(from);
    RefreshViewTabList();
    GetApplication()->RequestCommandStateUpdate();
    ViewBarJoin()->changed = 1;
}

int RenameViewTab(HWND box, int index) {
    const LRESULT width = SendMessageA(box, LB_GETITEMHEIGHT, WPARAM(index), 0);
    SendMessageA(box, LB_SETITEMHEIGHT, WPARAM(index), std::max<LRESULT>(width, kRenameMinWidth));
    RECT tab{};
    if (SendMessageA(box, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&tab)) == LB_ERR)
        return 0;
    if (index == 0)
        OffsetRect(&tab, 3, 0);
    // The edit sits inside the tab's edges (the small set's width).
    const LONG edge = TabBoxEdgeSize(HWND()).cx;
    RECT edit{tab.left + edge / 2, tab.top + 6, tab.right - edge, tab.bottom};
    RECT client{};
    GetClientRect(box, &client);
    LONG limit = client.right - 1;
    if (ShowsArrows(box))
        limit -= GetSystemMetrics(SM_CXVSCROLL);
    edit.right = std::min(edit.right, limit);
    char text[kRenameTextMax + 1] = {};
    SendMessageA(box, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    LOGFONTA font;
    const bool withFont = BarLogFont(&font);
    const ViewBarHooks &h = ViewBarServices();
    // The floating properties palette waits while the name is typed.
    const int32_t palette = EnablePaletteWindow(0);
    const bool accepted = h.editText && h.editText(box, edit, text, sizeof text, withFont ? &font : nullptr);
    EnablePaletteWindow(palette);
    HWND bar = IsWindow(box) ? GetParent(box) : HWND();
    HWND frame = bar ? GetParent(bar) : HWND();
    HWND kept = AppState().currentViewWindow;
    HWND frameView = frame && IsWindow(frame) ? GetDlgItem(frame, kViewWindowId) : HWND();
    if (accepted && frameView && GetWindowDocumentData(frameView)) {
        ActivateDocumentWindow(frameView);
        std::string name = text;
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        AJoin *join = ViewBarJoin();
        HGLOBAL view = TabView(box, index);
        if (join && AppState().currentViewData && !name.empty() && index < SendMessageA(box, LB_GETCOUNT, 0, 0) &&
            view) {
            HGLOBAL other = ViewNamed(join, name.c_str());
            if (other && other != view) {
                ShowMessageById(IDS_VIEW_NAME_TAKEN, MB_ICONINFORMATION, name.c_str());
            } else if (SameName(view, name) || (h.renameView ? h.renameView(view, name.c_str()) : -1) == 0) {
                GetApplication()->RequestCommandStateUpdate();
                join->changed = 1;
                ReleaseCurrentDocument();
                if (kept && IsWindow(kept))
                    ActivateDocumentWindow(kept);
                return 1;
            }
        }
    }
    if (kept && IsWindow(kept))
        ActivateDocumentWindow(kept);
    if (IsWindow(box) && index < SendMessageA(box, LB_GETCOUNT, 0, 0))
        SendMessageA(box, LB_SETITEMHEIGHT, WPARAM(index), width);
    return 0;
}

LRESULT CALLBACK TabBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        RECT client{};
        GetClientRect(window, &client);
        HWND box = CreateWindowExA(0, kTabBoxClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                   GetViewTabListExtent(), window, HMENU(kViewTabBoxId),
                                   HINSTANCE::FromValue(uint32_t(GetWindowLongA(window, GWL_HINSTANCE))), nullptr);
        if (box) {
            const LRESULT style = SendMessageA(box, kTabGetStyle, 0, 0);
            SendMessageA(box, kTabSetStyle, 0, style | kTabBoxBarStyle);
            if (HFONT font = CreateViewBarFont()) {
                SendMessageA(box, WM_SETFONT, WPARAM(font.Value()), 0);
                SetWindowLongA(window, 0, LONG(font.Value()));
            }
        }
        return 0;
    }
    case WM_DESTROY:
        if (HFONT font = HFONT::FromValue(uint32_t(GetWindowLongA(window, 0))))
            DeleteObject(font);
        SetWindowLongA(window, 0, 0);
        return 0;
    case WM_SIZE: {
        RECT client{};
        GetClientRect(window, &client);
        if (HWND box = GetDlgItem(window, kViewTabBoxId))
            MoveWindow(box, 0, 0, client.right, GetViewTabListExtent(), TRUE);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 1;
    }
    case WM_COMMAND: {
        if (LOWORD(wParam) != kViewTabBoxId)
            return 0;
        HWND box = GetDlgItem(window, kViewTabBoxId);
        HWND frame = GetParent(window);
        const UINT code = HIWORD(wParam);
        const LRESULT selected = box ? SendMessageA(box, LB_GETCURSEL, 0, 0) : -1;
        if (code == kTabSelected && selected >= 0) {
            HGLOBAL view = TabView(box, int(selected));
            Activate(Bar{HWND(), frame, window, box});
            if (JoinDocumentPart *part = JoinDocument(ViewBarJoin()))
                part->views.ResetIteration();
            if (!SwitchToView(0, view, 1))
                RefreshViewTabList();
        } else if (code == kTabDoubleClicked && selected >= 0) {
            Activate(Bar{HWND(), frame, window, box});
            const auto *d = static_cast<const DocumentData *>(AppState().currentDocumentData);
            if (d && (d->modeWord & kModeRenameAllowed))
                RenameViewTab(box, int(selected));
        } else if (code == kTabDroppedCode) {
            MoveViewByTabDrop(window, GET_X_LPARAM(lParam));
        }
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
