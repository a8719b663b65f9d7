#include "platform/fw/wnd.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/fw/exception.h"
#include "platform/fw/frame.h"
#include "platform/fw/fw_private.h"
#include "platform/fw/menu.h"

using kst::fw::Thread;

FW_IMPLEMENT_RUNTIME_CLASS(FwWnd, FwObject, 0xFFFF, FW_CREATABLE(FwWnd))

namespace {

// The head of a WM_NOTIFY record (its first three members).
struct NotifyHead {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

WNDPROC CurrentProc(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)); }

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    auto &ts = Thread();
    const auto *cwp = reinterpret_cast<const CWPSTRUCT *>(lParam);
    // Only a new window is told WM_NCCREATE: other windows that hear from
    // the creation (the MDI client, a parent) are never taken for it.
    if (code >= 0 && ts.creating && cwp && cwp->message == WM_NCCREATE) {
        FwWnd *obj = ts.creating;
        if (!obj->GetSafeHwnd() && !FwWnd::FromHandlePermanent(cwp->hwnd)) {
            ts.creating = nullptr;
            obj->Attach(cwp->hwnd);
            obj->PreSubclassWindow();
            if (CurrentProc(cwp->hwnd) != FwWndProc) {
                WNDPROC *cell = obj->GetSuperWndProcAddr();
                *cell = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtrA(cwp->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FwWndProc)));
            }
        }
    }
    return CallNextHookEx(ts.createHook, code, wParam, lParam);
}

bool classesRegistered = false;

// A main window that goes is no longer its thread's (nor the
// application's); when its window ended, the thread's message loop ends too.
void ForgetMainWindow(FwWnd *obj, bool windowEnded) {
    FwThread *thread = FwThread::Current();
    if (thread && thread->mainWnd == obj) {
        thread->mainWnd = nullptr;
        if (windowEnded)
            PostQuitMessage(0);
    }
    FwApp *app = FwGetApp();
    if (app && app != thread && app->mainWnd == obj)
        app->mainWnd = nullptr;
}

void RegisterOne(LPCSTR name, UINT style, HBRUSH background) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = &FwWndProc;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

void EnsureClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterOne("FwWnd", CS_DBLCLKS, HBRUSH::FromValue(COLOR_WINDOW + 1));
        RegisterOne("FwFrame", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, HBRUSH::FromValue(COLOR_WINDOW + 1));
        RegisterOne("FwMdiFrame", CS_DBLCLKS, HBRUSH());
        RegisterOne("FwMdiChild", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, HBRUSH::FromValue(COLOR_WINDOW + 1));
        RegisterOne("FwControlBar", CS_DBLCLKS, HBRUSH::FromValue(COLOR_BTNFACE + 1));
        classesRegistered = true;
    });
}

} // namespace

LPCSTR FwWndClassName() { return EnsureClasses(), "FwWnd"; }
LPCSTR FwFrameClassName() { return EnsureClasses(), "FwFrame"; }
LPCSTR FwMdiFrameClassName() { return EnsureClasses(), "FwMdiFrame"; }
LPCSTR FwMdiChildClassName() { return EnsureClasses(), "FwMdiChild"; }
LPCSTR FwControlBarClassName() { return EnsureClasses(), "FwControlBar"; }

HWND FwFindChild(HWND parent, int id) {
    if (!parent)
        return HWND();
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(c) == id)
            return c;
    }
    return HWND();
}

// ---------------------------------------------------------------- the procedure

LRESULT CALLBACK FwWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FwWnd *obj = FwWnd::FromHandlePermanent(window);
    if (!obj) {
        // A window of a framework class made outside CreateEx, one whose
        // object let go of it, or one being made that is not yet bound (its
        // first messages come before WM_NCCREATE): the window system's
        // default.
        return DefWindowProcA(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    try {
        result = obj->WindowProc(message, wParam, lParam);
    } catch (const FwUserException &) {
        // The user was told already; the message counts as refused.
        result = message == WM_CREATE ? -1 : 0;
    } catch (const FwException &) {
        result = message == WM_CREATE ? -1 : 0;
    }
    if (message == WM_NCDESTROY && FwWnd::FromHandlePermanent(window) == obj) {
        // The window is gone: put its old procedure back when ours is still
        // the one on top, unbind, and let the object end itself.
        WNDPROC *cell = obj->GetSuperWndProcAddr();
        if (*cell && CurrentProc(window) == &FwWndProc)
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*cell));
        *cell = nullptr;
        obj->Detach();
        ForgetMainWindow(obj, true);
        obj->PostNcDestroy();
    }
    return result;
}

// ---------------------------------------------------------------- the object

FwWnd::FwWnd() = default;

FwWnd::~FwWnd() {
    if (temporary_)
        return;
    ForgetMainWindow(this, false);
    if (!hwnd_)
        return;
    HWND window = hwnd_;
    if (FromHandlePermanent(window) == this) {
        WNDPROC *cell = GetSuperWndProcAddr();
        if (*cell && CurrentProc(window) == &FwWndProc) {
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*cell));
            *cell = nullptr;
        }
        Detach();
        if (IsWindow(window))
            ::DestroyWindow(window);
    }
}

LRESULT FwWnd::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    LRESULT answer = 0;
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, record->lParam)) {
            record->handled = TRUE;
            record->result = 0;
        }
        break;
    case WM_NOTIFY:
        if (OnNotify(wParam, record->lParam, &answer)) {
            record->handled = TRUE;
            record->result = answer;
        }
        break;
    case WM_DRAWITEM: {
        auto *item = reinterpret_cast<DRAWITEMSTRUCT *>(record->lParam);
        if (!item)
            break;
        if (item->CtlType == ODT_MENU) {
            FwMenu *menu = FwMenu::FromHandlePermanent(HMENU::FromValue(item->hwndItem.Value()));
            if (menu) {
                menu->DrawItem(item);
                record->handled = TRUE;
                record->result = TRUE;
            }
        } else if (FwWnd *child = FromHandlePermanent(item->hwndItem)) {
            if (child->OnChildNotify(message, wParam, record->lParam, &answer)) {
                record->handled = TRUE;
                record->result = answer;
            }
        }
        break;
    }
    case WM_MEASUREITEM: {
        auto *item = reinterpret_cast<MEASUREITEMSTRUCT *>(record->lParam);
        if (!item)
            break;
        if (item->CtlType == ODT_MENU) {
            if (FwMenu *menu = FwMenu::FindByItem(item->itemID)) {
                menu->MeasureItem(item);
                record->handled = TRUE;
                record->result = TRUE;
            }
        } else if (FwWnd *child = FromHandlePermanent(FwFindChild(hwnd_, static_cast<int>(item->CtlID)))) {
            if (child->OnChildNotify(message, wParam, record->lParam, &answer)) {
                record->handled = TRUE;
                record->result = answer;
            }
        }
        break;
    }
    case WM_COMPAREITEM:
    case WM_DELETEITEM: {
        // Both records hold the control's id second and its window third.
        struct Head {
            UINT CtlType;
            UINT CtlID;
        };
        auto *head = reinterpret_cast<const Head *>(record->lParam);
        if (!head)
            break;
        if (FwWnd *child = FromHandlePermanent(FwFindChild(hwnd_, static_cast<int>(head->CtlID)))) {
            if (child->OnChildNotify(message, wParam, record->lParam, &answer)) {
                record->handled = TRUE;
                record->result = answer;
            }
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

BOOL FwWnd::PreTranslateMessage(MSG *) { return FALSE; }

LRESULT FwWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    FwMsgRecord record{wParam, lParam, 0, FALSE, 0};
    OnMessage(message, wParam, &record);
    if (record.handled)
        return record.result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT FwWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC super = *GetSuperWndProcAddr();
    if (super)
        return CallWindowProcA(super, hwnd_, message, wParam, lParam);
    return ::DefWindowProcA(hwnd_, message, wParam, lParam);
}

WNDPROC *FwWnd::GetSuperWndProcAddr() { return &superProc_; }

BOOL FwWnd::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT *result) {
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

void FwWnd::DrawItem(DRAWITEMSTRUCT *) {}
void FwWnd::MeasureItem(MEASUREITEMSTRUCT *) {}

BOOL FwWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND control = HWND(static_cast<uint32_t>(lParam));
    if (control) {
        FwWnd *child = FromHandlePermanent(control);
        LRESULT answer = 0;
        if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, &answer))
            return TRUE;
    }
    // Without a control the high word says where the command came from (0 a
    // menu, 1 an accelerator): either way it is a command to run.
    const int code = control ? static_cast<int>(HIWORD(wParam)) : FW_CN_COMMAND;
    return OnCmdMsg(LOWORD(wParam), code, nullptr);
}

BOOL FwWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT *result) {
    auto *head = reinterpret_cast<NotifyHead *>(lParam);
    if (!head)
        return FALSE;
    if (FwWnd *child = FromHandlePermanent(head->hwndFrom)) {
        if (child->OnChildNotify(WM_NOTIFY, head->idFrom, lParam, result))
            return TRUE;
    }
    return OnCmdMsg(static_cast<UINT>(head->idFrom), static_cast<int>(head->code), head);
}

BOOL FwWnd::OnCmdMsg(UINT, int, void *) { return FALSE; }

BOOL FwWnd::DestroyWindow() {
    if (!hwnd_)
        return FALSE;
    return ::DestroyWindow(hwnd_);
}

void FwWnd::PostNcDestroy() {
    // A window that dies while it is being made leaves its object to the
    // creator, who learns of the failure from CreateEx.
    if (autoDelete_ && !inCreation_)
        delete this;
}

void FwWnd::PreSubclassWindow() {}

BOOL FwWnd::PreCreateWindow(CREATESTRUCTA &cs) {
    if (!cs.lpszClass)
        cs.lpszClass = FwWndClassName();
    return TRUE;
}

BOOL FwWnd::Attach(HWND window) {
    if (hwnd_ || !window || !IsWindow(window))
        return FALSE;
    auto &ts = Thread();
    if (ts.windows.count(window))
        return FALSE;
    // A temporary wrapper of the window goes: the permanent object answers
    // from now on.
    auto temp = ts.tempWindows.find(window);
    if (temp != ts.tempWindows.end()) {
        temp->second->hwnd_ = nullptr;
        delete temp->second;
        ts.tempWindows.erase(temp);
    }
    ts.windows[window] = this;
    hwnd_ = window;
    return TRUE;
}

HWND FwWnd::Detach() {
    HWND window = hwnd_;
    if (window) {
        auto &ts = Thread();
        auto it = ts.windows.find(window);
        if (it != ts.windows.end() && it->second == this)
            ts.windows.erase(it);
    }
    hwnd_ = nullptr;
    return window;
}

BOOL FwWnd::SubclassWindow(HWND window) {
    if (!Attach(window))
        return FALSE;
    PreSubclassWindow();
    WNDPROC *cell = GetSuperWndProcAddr();
    WNDPROC old = CurrentProc(window);
    if (old != &FwWndProc) {
        *cell =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FwWndProc)));
    }
    return TRUE;
}

BOOL FwWnd::SubclassDlgItem(UINT id, FwWnd *parent) {
    if (!parent || !parent->hwnd_)
        return FALSE;
    HWND control = FwFindChild(parent->hwnd_, static_cast<int>(id));
    return control ? SubclassWindow(control) : FALSE;
}

HWND FwWnd::UnsubclassWindow() {
    if (!hwnd_)
        return nullptr;
    WNDPROC *cell = GetSuperWndProcAddr();
    if (*cell && IsWindow(hwnd_))
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*cell));
    *cell = nullptr;
    return Detach();
}

BOOL FwWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, FwWnd *parent,
                     UINT id, LPVOID param) {
    if (hwnd_)
        return FALSE;
    CREATESTRUCTA cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = parent ? parent->hwnd_ : HWND();
    cs.hMenu = HMENU::FromValue(id);
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs))
        return FALSE;
    if (!cs.lpszClass)
        cs.lpszClass = FwWndClassName();

    HWND window = RunCreation([&] {
        return CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                               cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    });
    if (!window)
        return FALSE;
    if (!hwnd_ && IsWindow(window) && !FromHandlePermanent(window))
        SubclassWindow(window); // a window that took no message while it was made
    return hwnd_ == window;
}

HWND FwWnd::RunCreation(const std::function<HWND()> &make) {
    auto &ts = Thread();
    FwWnd *outer = ts.creating;
    HHOOK outerHook = ts.createHook;
    ts.creating = this;
    ts.createHook = SetWindowsHookExA(WH_CALLWNDPROC, &CreationHook, HINSTANCE(), GetCurrentThreadId());
    inCreation_ = true;
    HWND window = make();
    inCreation_ = false;
    UnhookWindowsHookEx(ts.createHook);
    ts.createHook = outerHook;
    ts.creating = outer;
    return window;
}

BOOL FwWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, FwWnd *parent, UINT id) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

FwWnd *FwWnd::FromHandle(HWND window) {
    if (!window || !IsWindow(window))
        return nullptr;
    if (FwWnd *obj = FromHandlePermanent(window))
        return obj;
    auto &ts = Thread();
    auto it = ts.tempWindows.find(window);
    if (it != ts.tempWindows.end())
        return it->second;
    auto *temp = new FwWnd;
    temp->hwnd_ = window;
    temp->temporary_ = true;
    ts.tempWindows[window] = temp;
    return temp;
}

FwWnd *FwWnd::FromHandlePermanent(HWND window) {
    if (!window)
        return nullptr;
    auto &ts = Thread();
    auto it = ts.windows.find(window);
    return it == ts.windows.end() ? nullptr : it->second;
}

void FwWnd::DeleteTempMap() {
    auto &ts = Thread();
    auto windows = std::move(ts.tempWindows);
    ts.tempWindows.clear();
    for (auto &entry : windows) {
        entry.second->hwnd_ = nullptr;
        delete entry.second;
    }
    auto menus = std::move(ts.tempMenus);
    ts.tempMenus.clear();
    for (auto &entry : menus)
        delete entry.second; // a temporary wrapper leaves its menu alone
}

// ---------------------------------------------------------------- helpers

LRESULT FwWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(hwnd_, message, wParam, lParam);
}
BOOL FwWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(hwnd_, message, wParam, lParam);
}

namespace {

void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
    // Collect first: a handler may destroy or add windows.
    std::vector<HWND> children;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    for (HWND c : children) {
        if (!IsWindow(c))
            continue;
        ::SendMessageA(c, message, wParam, lParam);
        if (deep && IsWindow(c))
            SendToDescendants(c, message, wParam, lParam, TRUE);
    }
}

} // namespace

void FwWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) const {
    if (hwnd_)
        SendToDescendants(hwnd_, message, wParam, lParam, deep);
}

BOOL FwWnd::ShowWindow(int cmd) const { return ::ShowWindow(hwnd_, cmd); }
BOOL FwWnd::EnableWindow(BOOL enable) const { return ::EnableWindow(hwnd_, enable); }
BOOL FwWnd::IsWindowVisible() const { return ::IsWindowVisible(hwnd_); }
BOOL FwWnd::IsWindowEnabled() const { return ::IsWindowEnabled(hwnd_); }

void FwWnd::GetWindowText(FwString &text) const {
    int length = GetWindowTextLengthA(hwnd_);
    char *buffer = text.GetBuffer(length);
    buffer[0] = '\0';
    if (length > 0)
        ::GetWindowTextA(hwnd_, buffer, length + 1);
    text.ReleaseBuffer();
}

void FwWnd::SetWindowText(LPCSTR text) const { ::SetWindowTextA(hwnd_, text); }

void FwWnd::GetClientRect(RECT *rect) const {
    if (!::GetClientRect(hwnd_, rect))
        *rect = RECT{};
}
void FwWnd::GetWindowRect(RECT *rect) const {
    if (!::GetWindowRect(hwnd_, rect))
        *rect = RECT{};
}
void FwWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) const {
    ::MoveWindow(hwnd_, x, y, width, height, repaint);
}
void FwWnd::MoveWindow(const RECT &rect, BOOL repaint) const {
    ::MoveWindow(hwnd_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}
void FwWnd::Invalidate(BOOL erase) const { InvalidateRect(hwnd_, nullptr, erase); }
FwWnd *FwWnd::GetParent() const { return FromHandle(::GetParent(hwnd_)); }
FwWnd *FwWnd::GetDlgItem(int id) const { return FromHandle(FwFindChild(hwnd_, id)); }
int FwWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(hwnd_); }
DWORD FwWnd::GetStyle() const { return hwnd_ ? static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)) : 0; }

FwFrameWnd *FwWnd::GetParentFrame() const {
    if (!hwnd_)
        return nullptr;
    for (HWND w = ::GetParent(hwnd_); w; w = ::GetParent(w)) {
        FwWnd *obj = FromHandlePermanent(w);
        if (obj && obj->IsKindOf(FW_RUNTIME_CLASS(FwFrameWnd)))
            return static_cast<FwFrameWnd *>(obj);
    }
    return nullptr;
}

FwFrameWnd *FwWnd::GetTopLevelFrame() const {
    FwFrameWnd *top = nullptr;
    if (IsKindOf(FW_RUNTIME_CLASS(FwFrameWnd)))
        top = const_cast<FwFrameWnd *>(static_cast<const FwFrameWnd *>(this));
    for (FwFrameWnd *f = GetParentFrame(); f; f = f->GetParentFrame())
        top = f;
    return top;
}

BOOL FwWnd::WalkPreTranslateTree(HWND stop, MSG *msg) {
    for (HWND w = msg->hwnd; w; w = ::GetParent(w)) {
        if (FwWnd *obj = FromHandlePermanent(w)) {
            if (obj->PreTranslateMessage(msg))
                return TRUE;
        } else if (::SendMessageA(w, FW_WM_PRETRANSLATE, reinterpret_cast<WPARAM>(msg), 0) == FW_WM_PRETRANSLATE) {
            return TRUE;
        }
        if (w == stop)
            break;
        if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD))
            break; // a top-level window ends the walk
    }
    return FALSE;
}

// ---------------------------------------------------------------- state

namespace kst::fw {

ThreadState::~ThreadState() {
    // Temporary wrappers leave their window and menu alone when deleted.
    for (auto &entry : tempWindows)
        delete entry.second;
    tempWindows.clear();
    for (auto &entry : tempMenus)
        delete entry.second;
    tempMenus.clear();
}

ThreadState &Thread() {
    thread_local ThreadState state;
    return state;
}

ProcessState &Process() {
    static ProcessState state;
    return state;
}

} // namespace kst::fw
