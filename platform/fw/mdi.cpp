#include "platform/fw/mdi.h"

FW_IMPLEMENT_RUNTIME_CLASS(FwMDIFrameWnd, FwFrameWnd, 0xFFFF, FW_CREATABLE(FwMDIFrameWnd))
FW_IMPLEMENT_RUNTIME_CLASS(FwMDIChildWnd, FwFrameWnd, 0xFFFF, FW_CREATABLE(FwMDIChildWnd))

// ---------------------------------------------------------------- frame

FwMDIFrameWnd::FwMDIFrameWnd() = default;

BOOL FwMDIFrameWnd::PreCreateWindow(CREATESTRUCTA &cs) {
    if (!cs.lpszClass)
        cs.lpszClass = FwMdiFrameClassName();
    return TRUE;
}

BOOL FwMDIFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, HMENU menu, HMENU windowMenu,
                           UINT idFirstChild) {
    pendingWindowMenu_ = windowMenu;
    idFirstChild_ = idFirstChild;
    BOOL made = FwFrameWnd::Create(className, title, style, rect, nullptr, menu);
    pendingWindowMenu_ = HMENU();
    return made && client_;
}

BOOL FwMDIFrameWnd::CreateClient(const CREATESTRUCTA *, HMENU windowMenu) {
    CLIENTCREATESTRUCT ccs{windowMenu, idFirstChild_};
    RECT r;
    GetClientRect(&r);
    client_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                              WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL, 0, 0,
                              r.right, r.bottom, GetSafeHwnd(), HMENU::FromValue(FW_IDW_PANE_FIRST), HINSTANCE(), &ccs);
    return client_ ? TRUE : FALSE;
}

LRESULT FwMDIFrameWnd::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    if (message == WM_CREATE && !client_) {
        if (!CreateClient(reinterpret_cast<const CREATESTRUCTA *>(record->lParam), pendingWindowMenu_)) {
            record->handled = TRUE;
            record->result = -1;
            return 0;
        }
    } else if (message == WM_NCDESTROY) {
        client_ = HWND();
    }
    return FwFrameWnd::OnMessage(message, wParam, record);
}

namespace {

// A class registered with the window system's plain default procedure
// leaves the MDI defaults to the framework.
bool OwnDefault(WNDPROC super) { return super && super != &::DefWindowProcA; }

} // namespace

LRESULT FwMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC super = *GetSuperWndProcAddr();
    if (OwnDefault(super))
        return CallWindowProcA(super, GetSafeHwnd(), message, wParam, lParam);
    // DefFrameProcA sizes the client itself on WM_SIZE; the frame's own
    // layout has placed it already, so it gets no second say.
    if (message == WM_SIZE)
        return ::DefWindowProcA(GetSafeHwnd(), message, wParam, lParam);
    return DefFrameProcA(GetSafeHwnd(), client_, message, wParam, lParam);
}

BOOL FwMDIFrameWnd::PreTranslateMessage(MSG *msg) {
    if (client_ && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateMDISysAccel(client_, msg))
        return TRUE;
    return FwFrameWnd::PreTranslateMessage(msg);
}

BOOL FwMDIFrameWnd::OnCmdMsg(UINT id, int code, void *extra) {
    BOOL maximized = FALSE;
    FwWnd *active = MDIGetActive(&maximized);
    if (active && !active->IsTemporary() && active->OnCmdMsg(id, code, extra))
        return TRUE;
    return FwFrameWnd::OnCmdMsg(id, code, extra);
}

FwWnd *FwMDIFrameWnd::MDIGetActive(BOOL *maximized) const {
    BOOL max = FALSE;
    HWND active =
        client_
            ? HWND(static_cast<uint32_t>(::SendMessageA(client_, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max))))
            : HWND();
    if (maximized)
        *maximized = active ? max : FALSE;
    return FromHandle(active);
}

namespace {

WPARAM Handle(const FwWnd *w) { return w ? static_cast<WPARAM>(w->GetSafeHwnd().Value()) : 0; }

} // namespace

void FwMDIFrameWnd::MDIActivate(FwWnd *child) const { ::SendMessageA(client_, WM_MDIACTIVATE, Handle(child), 0); }
void FwMDIFrameWnd::MDINext(BOOL previous) const { ::SendMessageA(client_, WM_MDINEXT, 0, previous); }
void FwMDIFrameWnd::MDITile(UINT how) const { ::SendMessageA(client_, WM_MDITILE, how, 0); }
void FwMDIFrameWnd::MDICascade(UINT how) const { ::SendMessageA(client_, WM_MDICASCADE, how, 0); }
void FwMDIFrameWnd::MDIIconArrange() const { ::SendMessageA(client_, WM_MDIICONARRANGE, 0, 0); }
void FwMDIFrameWnd::MDIMaximize(FwWnd *child) const { ::SendMessageA(client_, WM_MDIMAXIMIZE, Handle(child), 0); }
void FwMDIFrameWnd::MDIRestore(FwWnd *child) const { ::SendMessageA(client_, WM_MDIRESTORE, Handle(child), 0); }

// ---------------------------------------------------------------- child

FwMDIChildWnd::FwMDIChildWnd() = default;

BOOL FwMDIChildWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, FwMDIFrameWnd *frame,
                           LPARAM param) {
    if (GetSafeHwnd() || !frame || !frame->GetClientWindow())
        return FALSE;
    MDICREATESTRUCTA mcs{};
    mcs.szClass = className ? className : FwMdiChildClassName();
    mcs.szTitle = title;
    mcs.x = rect.left;
    mcs.y = rect.top;
    mcs.cx = rect.right == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    mcs.cy = rect.bottom == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    mcs.style = style;
    mcs.lParam = param;
    HWND client = frame->GetClientWindow();
    HWND made = RunCreation([&] {
        return HWND(static_cast<uint32_t>(::SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
    });
    return made && made == GetSafeHwnd();
}

BOOL FwMDIChildWnd::CreateDirect(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, FwMDIFrameWnd *frame,
                                 LPARAM param) {
    if (GetSafeHwnd() || !frame || !frame->GetClientWindow())
        return FALSE;
    LPCSTR cls = className ? className : FwMdiChildClassName();
    int cx = rect.right == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    int cy = rect.bottom == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    HWND client = frame->GetClientWindow();
    HWND made = RunCreation([&] {
        return CreateWindowExA(WS_EX_MDICHILD, cls, title, style, rect.left, rect.top, cx, cy, client, HMENU(),
                               HINSTANCE(), reinterpret_cast<LPVOID>(param));
    });
    return made && made == GetSafeHwnd();
}

void FwMDIChildWnd::OnMDIActivate(BOOL, HWND, HWND) {}

LRESULT FwMDIChildWnd::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    if (message == WM_MDIACTIVATE) {
        HWND deactivated(static_cast<uint32_t>(wParam));
        HWND activated(static_cast<uint32_t>(record->lParam));
        OnMDIActivate(activated == GetSafeHwnd(), activated, deactivated);
    }
    return FwFrameWnd::OnMessage(message, wParam, record);
}

LRESULT FwMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC super = *GetSuperWndProcAddr();
    if (OwnDefault(super))
        return CallWindowProcA(super, GetSafeHwnd(), message, wParam, lParam);
    return DefMDIChildProcA(GetSafeHwnd(), message, wParam, lParam);
}

FwMDIFrameWnd *FwMDIChildWnd::GetMDIFrame() const {
    HWND client = ::GetParent(GetSafeHwnd());
    HWND frame = client ? ::GetParent(client) : HWND();
    FwWnd *obj = FromHandlePermanent(frame);
    return obj && obj->IsKindOf(FW_RUNTIME_CLASS(FwMDIFrameWnd)) ? static_cast<FwMDIFrameWnd *>(obj) : nullptr;
}

BOOL FwMDIChildWnd::DestroyWindow() {
    if (!GetSafeHwnd())
        return FALSE;
    MDIDestroy();
    return TRUE;
}

void FwMDIChildWnd::MDIActivate() const {
    HWND client = ::GetParent(GetSafeHwnd());
    if (client)
        ::SendMessageA(client, WM_MDIACTIVATE, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
}

void FwMDIChildWnd::MDIDestroy() {
    HWND me = GetSafeHwnd();
    HWND client = me ? ::GetParent(me) : HWND();
    if (client)
        ::SendMessageA(client, WM_MDIDESTROY, static_cast<WPARAM>(me.Value()), 0);
}

void FwMDIChildWnd::MDIMaximize() const {
    HWND client = ::GetParent(GetSafeHwnd());
    if (client)
        ::SendMessageA(client, WM_MDIMAXIMIZE, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
}

void FwMDIChildWnd::MDIRestore() const {
    HWND client = ::GetParent(GetSafeHwnd());
    if (client)
        ::SendMessageA(client, WM_MDIRESTORE, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
}
