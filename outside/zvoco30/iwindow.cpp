// ZVOCO30's windows over the platform's: each wrapper subclasses its window,
// offers every message to its handlers (the last attached first), passes
// keys a child leaves alone to its parents' handlers, reports button clicks
// and frame moves and activations to its observers, and paints its colours.
#include "outside/zvoco30/iwindow.h"

#include <algorithm>
#include <unordered_map>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/thread.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

std::unordered_map<uint32_t, IWindow *> &Windows() {
    static std::unordered_map<uint32_t, IWindow *> map;
    return map;
}

// The platform's text of a library text: "~" marks the mnemonic, "&" is
// literal.
std::string PlatformText(const char *text) {
    std::string out;
    for (const char *p = text ? text : ""; *p; ++p) {
        if (*p == '~')
            out += '&';
        else if (*p == '&')
            out += "&&";
        else
            out += *p;
    }
    return out;
}

std::string LibraryText(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (text[i] == '&') {
            out += '~';
        } else {
            out += text[i];
        }
    }
    return out;
}

bool IsKeyMessage(UINT m) {
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP ||
           m == WM_SYSCHAR;
}

// The height of the space a window's rectangle is measured in: its parent's
// client area, or the screen.
int32_t SpaceHeight(HWND window) {
    HWND parent = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : HWND();
    if (!parent)
        return GetSystemMetrics(SM_CYSCREEN);
    RECT rc{};
    GetClientRect(parent, &rc);
    return rc.bottom - rc.top;
}

bool RegisterOnce(const char *name, bool erase) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = erase ? GetSysColorBrush(COLOR_BTNFACE) : HBRUSH();
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

const char kPlainClass[] = "ZVOCO30Plain";
const char kFrameClass[] = "ZVOCO30Frame";

void RegisterClasses() {
    static const bool done = RegisterOnce(kPlainClass, true) && RegisterOnce(kFrameClass, true);
    (void)done;
}

// Windows whose wrapper went while messages of the library's windows were
// being dispatched: the platform window is hidden and destroyed once the
// dispatch that was running when it went has returned (the platform's own
// code may still be using it).
struct PendingDestroy {
    HWND window;
    int depth;
};
std::vector<PendingDestroy> &Pending() {
    static std::vector<PendingDestroy> list;
    return list;
}
int &Depth() {
    static int depth = 0;
    return depth;
}

void DestroyPending(int level) {
    std::vector<PendingDestroy> &list = Pending();
    for (size_t i = 0; i < list.size();) {
        if (list[i].depth > level) {
            HWND w = list[i].window;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            if (IsWindow(w))
                DestroyWindow(w);
        } else {
            ++i;
        }
    }
}

void DestroySoon(HWND w) {
    if (Depth() == 0) {
        DestroyWindow(w);
        return;
    }
    ShowWindow(w, SW_HIDE);
    Pending().push_back({w, Depth()});
}

} // namespace

LRESULT CALLBACK IWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = Windows().find(hwnd.Value());
    if (it == Windows().end())
        return DefWindowProcA(hwnd, message, wParam, lParam);
    ++Depth();
    LRESULT answer = it->second->Dispatch(message, wParam, lParam);
    --Depth();
    DestroyPending(Depth());
    return answer;
}

// ---- Handlers --------------------------------------------------------------------------------

IHandler::~IHandler() {
    std::vector<IWindow *> windows = windows_;
    for (IWindow *w : windows)
        stopHandlingEventsFor(w);
}

IHandler &IHandler::handleEventsFor(IWindow *window) {
    if (window && !isAttachedTo(window)) {
        windows_.push_back(window);
        window->handlers_.push_back(this);
    }
    return *this;
}

IHandler &IHandler::stopHandlingEventsFor(IWindow *window) {
    if (!window)
        return *this;
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    auto &h = window->handlers_;
    h.erase(std::remove(h.begin(), h.end(), this), h.end());
    return *this;
}

IHandler &IHandler::enable(bool on) {
    enabled_ = on;
    return *this;
}

bool IHandler::isAttachedTo(const IWindow *window) const {
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

bool IFrameHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message != WM_CLOSE)
        return false;
    if (!closed(event))
        return false;
    event.result = 0;
    return true;
}

// ---- Pointers --------------------------------------------------------------------------------

HCURSOR ISystemPointer(int32_t which) {
    LPCSTR name = IDC_ARROW;
    switch (which) {
    case 1:
        name = IDC_CROSS;
        break;
    case 2:
        name = IDC_IBEAM;
        break;
    case 3:
        name = IDC_SIZEALL;
        break;
    case 4:
        name = IDC_SIZENESW;
        break;
    case 5:
        name = IDC_SIZENS;
        break;
    case 6:
        name = IDC_SIZENWSE;
        break;
    case 7:
        name = IDC_SIZEWE;
        break;
    case 10:
        name = IDC_WAIT;
        break;
    case 13:
        name = IDC_NO;
        break;
    default:
        break;
    }
    return LoadCursorA(nullptr, name);
}

// ---- The window ------------------------------------------------------------------------------

IWindow::~IWindow() {
    *alive_ = false;
    std::vector<IHandler *> handlers = handlers_;
    for (IHandler *h : handlers)
        h->stopHandlingEventsFor(this);
    if (hwnd_ && IsWindow(hwnd_)) {
        // The window's own procedure sees its destruction.
        if (previous_)
            SetWindowLongPtrA(hwnd_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        Windows().erase(hwnd_.Value());
        if (auto_destroy_)
            DestroySoon(hwnd_);
    } else if (hwnd_) {
        Windows().erase(hwnd_.Value());
    }
    if (brush_)
        DeleteObject(brush_);
}

bool IWindow::isValid() const { return hwnd_ && IsWindow(hwnd_); }

IWindow *IWindow::windowWithHandle(HWND window) {
    auto it = Windows().find(window.Value());
    return it == Windows().end() ? nullptr : it->second;
}

void IWindow::create(const char *cls, const char *text, DWORD style, DWORD ex_style, IWindow *parent, HWND owner,
                     const IRectangle &r, int id) {
    RegisterClasses();
    HWND parent_window = parent ? parent->handle() : owner;
    int32_t space = parent && parent->isValid() ? parent->clientHeight() : GetSystemMetrics(SM_CYSCREEN);
    std::string t = PlatformText(text);
    hwnd_ = CreateWindowExA(ex_style, cls, t.c_str(), style, r.x1, space - r.y2, r.width(), r.height(), parent_window,
                            (style & WS_CHILD) ? HMENU::FromValue(static_cast<uint32_t>(id)) : HMENU(), HINSTANCE(),
                            nullptr);
    if (!hwnd_)
        return;
    if (!(style & WS_CHILD))
        SetWindowLongA(hwnd_, GWL_ID, id);
    Windows()[hwnd_.Value()] = this;
    previous_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&IWindowProcedure)));
}

void IWindow::adopt(HWND window) {
    if (!window || !IsWindow(window))
        return;
    hwnd_ = window;
    Windows()[hwnd_.Value()] = this;
    previous_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&IWindowProcedure)));
}

void IWindow::Forget() {
    Windows().erase(hwnd_.Value());
    hwnd_ = HWND();
}

bool IWindow::OfferToHandlers(IEvent &event, const std::shared_ptr<bool> &alive) {
    std::vector<IHandler *> handlers = handlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        IHandler *h = *it;
        if (std::find(handlers_.begin(), handlers_.end(), h) == handlers_.end() || !h->isEnabled())
            continue;
        bool handled = h->dispatchHandlerEvent(event);
        if (!*alive)
            return true;
        if (handled)
            return true;
    }
    return false;
}

LRESULT IWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<bool> alive = alive_;
    IEvent event{this, message, wParam, lParam, 0};
    if (OfferToHandlers(event, alive))
        return *alive ? event.result : 0;
    // Keys a child's handlers leave alone go to its parents' handlers before
    // the child's own processing.
    if (IsKeyMessage(message) && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD)) {
        for (IWindow *p = parent(); p; p = p->parent()) {
            std::shared_ptr<bool> parent_alive = p->alive_;
            IEvent up{p, message, wParam, lParam, 0};
            bool handled = p->OfferToHandlers(up, parent_alive);
            if (!*alive)
                return 0;
            if (handled)
                return up.result;
            if (!*parent_alive || !(GetWindowLongA(p->hwnd_, GWL_STYLE) & WS_CHILD))
                break;
        }
    }
    LRESULT answer = processMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY && *alive)
        Forget();
    return answer;
}

bool IWindow::offerOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    std::shared_ptr<bool> alive = alive_;
    IEvent event{this, message, wParam, lParam, 0};
    const bool handled = OfferToHandlers(event, alive) && *alive;
    if (handled && result)
        *result = event.result;
    return handled;
}

LRESULT IWindow::defaultProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    if (previous_)
        return CallWindowProcA(previous_, hwnd_, message, wParam, lParam);
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT IWindow::processMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        HWND from = HWND::FromValue(static_cast<uint32_t>(lParam));
        IWindow *child = from ? windowWithHandle(from) : nullptr;
        if (child && dynamic_cast<IListBox *>(child) && HIWORD(wParam) == LBN_SELCHANGE) {
            std::shared_ptr<bool> child_alive = child->alive_;
            IEvent change{child, IWM_SELECTION_CHANGE, 0, 0, 0};
            child->OfferToHandlers(change, child_alive);
            return 0;
        }
        if (child && dynamic_cast<IComboBox *>(child)) {
            const WORD code = HIWORD(wParam);
            const UINT to = code == CBN_SELCHANGE    ? IWM_SELECTION_CHANGE
                            : code == CBN_DROPDOWN   ? IWM_LIST_SHOWN
                            : code == CBN_EDITCHANGE ? IWM_TEXT_CHANGE
                                                     : 0;
            if (to) {
                std::shared_ptr<bool> child_alive = child->alive_;
                IEvent change{child, to, 0, 0, 0};
                child->OfferToHandlers(change, child_alive);
                if (to == IWM_TEXT_CHANGE && *child_alive && child->notify_ && !child->text().empty())
                    child->notifyObservers(INotification::textChanged);
            }
            return 0;
        }
        if (child && (dynamic_cast<IMultiLineEdit *>(child) || dynamic_cast<IEntryField *>(child))) {
            if (HIWORD(wParam) == EN_CHANGE) {
                std::shared_ptr<bool> child_alive = child->alive_;
                IEvent change{child, IWM_TEXT_CHANGE, 0, 0, 0};
                child->OfferToHandlers(change, child_alive);
                if (*child_alive && child->notify_ && !child->text().empty())
                    child->notifyObservers(INotification::textChanged);
            }
            return 0;
        }
        if (child && HIWORD(wParam) == BN_CLICKED) {
            std::shared_ptr<bool> child_alive = child->alive_;
            IEvent click{child, IWM_BUTTON_CLICK, 0, 0, 0};
            child->OfferToHandlers(click, child_alive);
            if (*child_alive && child->notify_)
                child->notifyObservers(INotification::buttonClicked);
            return 0;
        }
        break;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        HWND from = HWND::FromValue(static_cast<uint32_t>(lParam));
        IWindow *child = from ? windowWithHandle(from) : nullptr;
        if (child && child->colors_set_ && child->brush_) {
            HDC dc = HDC::FromValue(static_cast<uint32_t>(wParam));
            SetTextColor(dc, child->fore_);
            SetBkColor(dc, child->back_);
            return static_cast<LRESULT>(child->brush_.Value());
        }
        break;
    }
    case WM_ERASEBKGND:
        if (colors_set_ && brush_) {
            RECT rc{};
            GetClientRect(hwnd_, &rc);
            FillRect(HDC::FromValue(static_cast<uint32_t>(wParam)), &rc, brush_);
            return 1;
        }
        break;
    case WM_SETFONT: {
        // The observers hear of a new font once the window has it.
        std::shared_ptr<bool> alive = alive_;
        LRESULT r = defaultProcedure(message, wParam, lParam);
        if (*alive && notify_)
            notifyObservers(INotification::fontChanged);
        return r;
    }
    case WM_SETCURSOR:
        if (pointer_ && HWND::FromValue(static_cast<uint32_t>(wParam)) == hwnd_) {
            SetCursor(pointer_);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return defaultProcedure(message, wParam, lParam);
}

void IWindow::show(bool on) {
    if (isValid())
        ShowWindow(hwnd_, on ? SW_SHOW : SW_HIDE);
}

bool IWindow::isVisible() const { return isValid() && IsWindowVisible(hwnd_); }

void IWindow::enable(bool on) {
    if (isValid())
        EnableWindow(hwnd_, on ? TRUE : FALSE);
}

bool IWindow::isEnabled() const { return isValid() && IsWindowEnabled(hwnd_); }

void IWindow::setForegroundColor(uint32_t rgb) {
    fore_ = rgb;
    if (!colors_set_) {
        colors_set_ = true;
        setBackgroundColor(back_);
    }
    refresh();
    if (notify_)
        notifyObservers(INotification::foregroundColorChanged);
}

void IWindow::setBackgroundColor(uint32_t rgb) {
    back_ = rgb;
    colors_set_ = true;
    if (brush_)
        DeleteObject(brush_);
    brush_ = CreateSolidBrush(rgb);
    refresh();
    if (notify_)
        notifyObservers(INotification::backgroundColorChanged);
}

void IWindow::moveSizeTo(const IRectangle &r) {
    if (!isValid())
        return;
    SetWindowPos(hwnd_, HWND(), r.x1, SpaceHeight(hwnd_) - r.y2, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

IRectangle IWindow::rect() const {
    IRectangle r;
    if (!isValid())
        return r;
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    HWND parent = (GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd_) : HWND();
    if (parent) {
        POINT p[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
        MapWindowPoints(HWND(), parent, p, 2);
        rc = {p[0].x, p[0].y, p[1].x, p[1].y};
    }
    int32_t space = SpaceHeight(hwnd_);
    r.x1 = rc.left;
    r.x2 = rc.right;
    r.y1 = space - rc.bottom;
    r.y2 = space - rc.top;
    return r;
}

int32_t IWindow::clientWidth() const {
    RECT rc{};
    if (isValid())
        GetClientRect(hwnd_, &rc);
    return rc.right - rc.left;
}

int32_t IWindow::clientHeight() const {
    RECT rc{};
    if (isValid())
        GetClientRect(hwnd_, &rc);
    return rc.bottom - rc.top;
}

void IWindow::positionBehindSiblings() {
    if (isValid())
        SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void IWindow::positionOnSiblings() {
    if (isValid())
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void IWindow::refresh() {
    if (isValid())
        InvalidateRect(hwnd_, nullptr, TRUE);
}

void IWindow::setText(const char *text) {
    if (isValid())
        SetWindowTextA(hwnd_, PlatformText(text).c_str());
}

std::string IWindow::text() const {
    if (!isValid())
        return {};
    char buffer[1024] = {};
    GetWindowTextA(hwnd_, buffer, sizeof buffer);
    return LibraryText(buffer);
}

void IWindow::setFocus() {
    if (isValid())
        SetFocus(hwnd_);
}

bool IWindow::hasFocus() const { return isValid() && GetFocus() == hwnd_; }

IWindow *IWindow::parent() const {
    if (!isValid() || !(GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD))
        return nullptr;
    return windowWithHandle(GetParent(hwnd_));
}

void IWindow::enableNotification(bool on) { notify_ = on; }

void IWindow::addObserver(INotificationObserver *o) {
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void IWindow::removeObserver(INotificationObserver *o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void IWindow::notifyObservers(INotification what) {
    std::shared_ptr<bool> alive = alive_;
    std::vector<INotificationObserver *> observers = observers_;
    for (INotificationObserver *o : observers) {
        if (!*alive)
            return;
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->handleNotification(*this, what);
    }
}

// ---- Plain windows and frames ----------------------------------------------------------------

IPlainWindow::IPlainWindow(int id, IWindow *parent, const IRectangle &r, bool transparent) : transparent_(transparent) {
    create(kPlainClass, "", WS_CHILD | WS_VISIBLE | (transparent ? 0 : WS_CLIPCHILDREN),
           transparent ? WS_EX_TRANSPARENT : 0, parent, HWND(), r, id);
}

LRESULT IPlainWindow::processMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (transparent_ && message == WM_ERASEBKGND)
        return 1;
    if (transparent_ && message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(handle(), &ps);
        EndPaint(handle(), &ps);
        return 0;
    }
    return IWindow::processMessage(message, wParam, lParam);
}

IFrameWindow::IFrameWindow(int id, HWND owner, const IRectangle &r, DWORD style, DWORD ex_style, const char *title)
    : active_before_(GetActiveWindow()) {
    create(kFrameClass, title, style & ~WS_CHILD, ex_style, nullptr, owner, r, id);
}

IFrameWindow::~IFrameWindow() {
    // A modal loop waiting for a message wakes up and ends.
    if (modal_) {
        modal_->ended = true;
        PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
    }
}

void IFrameWindow::setClient(IWindow *client) {
    client_ = client;
    layoutClient();
}

bool IFrameWindow::hasTitleBar() const {
    return isValid() && (GetWindowLongA(handle(), GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

void IFrameWindow::addTitleBar() {
    if (!isValid() || hasTitleBar())
        return;
    saved_style_ = static_cast<DWORD>(GetWindowLongA(handle(), GWL_STYLE));
    title_added_ = true;
    SetWindowLongA(handle(), GWL_STYLE, static_cast<LONG>(saved_style_ | WS_CAPTION));
    SetWindowPos(handle(), HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void IFrameWindow::restoreTitleBar() {
    if (!isValid() || !title_added_)
        return;
    title_added_ = false;
    SetWindowLongA(handle(), GWL_STYLE, static_cast<LONG>(saved_style_));
    SetWindowPos(handle(), HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

namespace {

// A typed mnemonic offered to the frame's windows in z-order, depth first;
// true when one of them took it.
bool OfferMnemonicBelow(HWND parent, WPARAM character) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IWindow::windowWithHandle(child) && SendMessageA(child, IWM_MNEMONIC_MATCH, character, 0) != 0)
            return true;
        if (OfferMnemonicBelow(child, character))
            return true;
    }
    return false;
}

} // namespace

bool IFrameWindow::OfferMnemonic(HWND frame, WPARAM character) {
    return IsWindow(frame) && OfferMnemonicBelow(frame, character);
}

int32_t IFrameWindow::showModally() {
    if (!isValid() || modal_)
        return 0;
    auto state = std::make_shared<ModalState>();
    modal_ = state;
    HWND self = handle();
    HWND before = GetActiveWindow();
    if (before == self || !before)
        before = active_before_;
    bool disabled = false;
    if (before && before != self && IsWindowEnabled(before)) {
        EnableWindow(before, FALSE);
        disabled = true;
    }
    // The window waiting behind the loop hears when the loop goes idle.
    HWND waiting = before && before != self ? before : GetWindow(self, GW_OWNER);
    ShowWindow(self, SW_SHOW);
    SetActiveWindow(self);
    UpdateWindow(self);
    MSG m;
    while (!state->ended && IsWindow(self)) {
        if (waiting && IsWindow(waiting) && !PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE))
            SendMessageA(waiting, WM_ENTERIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(self.Value()));
        BOOL got = GetMessageA(&m, HWND(), 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (got == -1)
            break;
        TranslateMessage(&m);
        if (m.message == WM_SYSCHAR && OfferMnemonic(self, m.wParam))
            continue;
        DispatchMessageA(&m);
        DestroyPending(Depth());
    }
    if (disabled && IsWindow(before))
        EnableWindow(before, TRUE);
    if (IsWindow(self) && windowWithHandle(self) == this)
        modal_.reset();
    if (before && IsWindow(before) && (!IsWindow(self) || !IsWindowVisible(self)))
        SetActiveWindow(before);
    return state->result;
}

HWND IFrameWindow::focusWindow() const {
    if (!isValid())
        return HWND();
    HWND focus = GetFocus();
    if (focus && IsChild(handle(), focus))
        return focus;
    return focus_ && IsWindow(focus_) && IsChild(handle(), focus_) ? focus_ : HWND();
}

void IFrameWindow::dismiss(int32_t result) {
    if (!modal_)
        return;
    modal_->ended = true;
    modal_->result = result;
    PostMessageA(handle(), WM_NULL, 0, 0);
}

LRESULT IFrameWindow::processMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        layoutClient();
        break;
    case WM_MOVE:
        if (isNotificationEnabled())
            notifyObservers(INotification::moved);
        break;
    case WM_ACTIVATE: {
        // Like a dialog, the frame gives the focus back to the control that
        // had it when the frame was last deactivated.
        const bool active = LOWORD(wParam) != WA_INACTIVE;
        HWND focus = GetFocus();
        if (!active && focus && IsChild(handle(), focus))
            focus_ = focus;
        LRESULT answer = IWindow::processMessage(message, wParam, lParam);
        if (active && focus_ && IsWindow(focus_) && IsChild(handle(), focus_))
            SetFocus(focus_);
        if (isNotificationEnabled())
            notifyObservers(active ? INotification::activated : INotification::deactivated);
        return answer;
    }
    case WM_NCDESTROY:
        if (modal_) {
            modal_->ended = true;
            PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
        }
        break;
    default:
        break;
    }
    return IWindow::processMessage(message, wParam, lParam);
}

// ---- Buttons ---------------------------------------------------------------------------------

IPushButton::IPushButton(int id, IWindow *parent, const IRectangle &r, bool owner_draw) {
    const DWORD kind = owner_draw ? BS_OWNERDRAW : WS_TABSTOP | BS_PUSHBUTTON;
    create("BUTTON", "", WS_CHILD | WS_VISIBLE | kind, 0, parent, HWND(), r, id);
}

void IPushButton::setDefault(bool on) {
    default_ = on;
    if (isValid())
        SendMessageA(handle(), BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void IPushButton::click() {
    if (isValid())
        SendMessageA(handle(), BM_CLICK, 0, 0);
}

IRadioButton::IRadioButton(int id, IWindow *parent, const IRectangle &r) {
    create("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, parent, HWND(), r, id);
}

void IRadioButton::select(bool on) {
    if (isValid())
        SendMessageA(handle(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool IRadioButton::isSelected() const { return isValid() && SendMessageA(handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void IRadioButton::click() {
    if (isValid())
        SendMessageA(handle(), BM_CLICK, 0, 0);
}

ICheckBox::ICheckBox(int id, IWindow *parent, const IRectangle &r) {
    create("BUTTON", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_3STATE, 0, parent, HWND(), r, id);
}

void ICheckBox::setCheckState(int32_t state) {
    if (isValid() && state >= 0 && state <= 2)
        SendMessageA(handle(), BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

int32_t ICheckBox::checkState() const {
    if (!isValid())
        return 0;
    LRESULT s = SendMessageA(handle(), BM_GETCHECK, 0, 0);
    return s == BST_INDETERMINATE ? 2 : s == BST_CHECKED ? 1 : 0;
}

void ICheckBox::click() {
    if (isValid())
        SendMessageA(handle(), BM_CLICK, 0, 0);
}

// ---- Static text -----------------------------------------------------------------------------

IGroupBox::IGroupBox(int id, IWindow *parent, const IRectangle &r) {
    create("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, parent, HWND(), r, id);
    positionBehindSiblings();
}

IStaticText::IStaticText(int id, IWindow *parent, const IRectangle &r, DWORD style) {
    create("STATIC", "", WS_CHILD | WS_VISIBLE | style, 0, parent, HWND(), r, id);
}

void IStaticText::setAlignment(int32_t alignment) {
    if (!isValid())
        return;
    const DWORD type = alignment == 3 ? SS_RIGHT : alignment == 2 ? SS_CENTER : SS_LEFTNOWORDWRAP;
    const DWORD style = static_cast<DWORD>(GetWindowLongA(handle(), GWL_STYLE));
    SetWindowLongA(handle(), GWL_STYLE, static_cast<LONG>((style & ~static_cast<DWORD>(SS_TYPEMASK)) | type));
    refresh();
}

ISize IStaticText::textSize() const {
    if (!isValid())
        return {};
    std::string shown;
    char buffer[1024] = {};
    GetWindowTextA(handle(), buffer, sizeof buffer);
    const bool prefix = (GetWindowLongA(handle(), GWL_STYLE) & SS_NOPREFIX) == 0;
    for (const char *p = buffer; *p; ++p) {
        if (prefix && *p == '&') {
            if (p[1] != '&')
                continue;
            ++p;
        }
        shown += *p;
    }
    HDC dc = GetDC(handle());
    HGDIOBJ font = HGDIOBJ(HFONT::FromValue(static_cast<uint32_t>(SendMessageA(handle(), WM_GETFONT, 0, 0))));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    SIZE size{};
    if (shown.empty()) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        size.cy = tm.tmHeight;
    } else {
        GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    }
    if (font)
        SelectObject(dc, old);
    ReleaseDC(handle(), dc);
    return {size.cx, size.cy};
}

// ---- List box --------------------------------------------------------------------------------

IListBox::IListBox(int id, IWindow *parent, const IRectangle &r, DWORD style) {
    create("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | style, 0, parent,
           HWND(), r, id);
}

void IListBox::addAsLast(const std::string &text) {
    if (isValid())
        SendMessageA(handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void IListBox::insertAt(int32_t index, const std::string &text) {
    if (isValid())
        SendMessageA(handle(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void IListBox::removeAt(int32_t index) {
    if (isValid())
        SendMessageA(handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void IListBox::removeAll() {
    if (isValid())
        SendMessageA(handle(), LB_RESETCONTENT, 0, 0);
}

int32_t IListBox::count() const {
    return isValid() ? static_cast<int32_t>(SendMessageA(handle(), LB_GETCOUNT, 0, 0)) : 0;
}

std::string IListBox::itemText(int32_t index) const {
    if (!isValid())
        return {};
    const LRESULT n = SendMessageA(handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n < 0)
        return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

bool IListBox::isMultipleSelect() const {
    return isValid() && (GetWindowLongA(handle(), GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

void IListBox::select(int32_t index, bool on) {
    if (!isValid())
        return;
    if (isMultipleSelect())
        SendMessageA(handle(), LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(index));
    else if (on)
        SendMessageA(handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    else if (selection() == index)
        SendMessageA(handle(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void IListBox::selectAll(bool on) {
    if (!isValid())
        return;
    if (isMultipleSelect())
        SendMessageA(handle(), LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(-1));
    else if (!on)
        SendMessageA(handle(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

bool IListBox::isSelected(int32_t index) const {
    return isValid() && SendMessageA(handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

int32_t IListBox::selection() const {
    if (!isValid())
        return -1;
    const LRESULT s = SendMessageA(handle(), LB_GETCURSEL, 0, 0);
    return s < 0 ? -1 : static_cast<int32_t>(s);
}

int32_t IListBox::top() const {
    return isValid() ? static_cast<int32_t>(SendMessageA(handle(), LB_GETTOPINDEX, 0, 0)) : -1;
}

void IListBox::setTop(int32_t index) {
    if (isValid())
        SendMessageA(handle(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

// ---- Slider --------------------------------------------------------------------------------

namespace {

// The arm's half breadth along the track: the track starts and ends that
// far in from the window's edges.
constexpr int32_t kSliderMargin = 6;
constexpr int32_t kSliderShaft = 4; // the shaft's breadth

void SliderLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

ISlider::ISlider(int id, IWindow *parent, const IRectangle &r, DWORD style) : style_(style) {
    RegisterClasses();
    create(kPlainClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, parent, HWND(), r, id);
}

int32_t ISlider::trackLength() const {
    const int32_t along = isVertical() ? clientHeight() : clientWidth();
    return std::max(1, along - 2 * kSliderMargin);
}

int32_t ISlider::TrackStart() const { return kSliderMargin; }

void ISlider::moveArmTo(int32_t position) {
    arm_ = std::clamp(position, 0, trackLength() - 1);
    if (isValid())
        InvalidateRect(handle(), nullptr, TRUE);
}

void ISlider::setScale(int32_t increments) {
    ticks_.assign(static_cast<size_t>(std::max(1, increments)) + 1, 0);
    if (isValid())
        InvalidateRect(handle(), nullptr, TRUE);
}

void ISlider::setTickLength(int32_t increment, int32_t length) {
    if (increment >= 0 && increment < static_cast<int32_t>(ticks_.size()))
        ticks_[static_cast<size_t>(increment)] = length;
}

int32_t ISlider::tickLength(int32_t increment) const {
    return increment >= 0 && increment < static_cast<int32_t>(ticks_.size()) ? ticks_[static_cast<size_t>(increment)]
                                                                             : 0;
}

int32_t ISlider::addDetent(int32_t position) {
    detents_.emplace_back(next_detent_, position);
    if (isValid())
        InvalidateRect(handle(), nullptr, TRUE);
    return next_detent_++;
}

void ISlider::removeDetent(int32_t id) {
    detents_.erase(std::remove_if(detents_.begin(), detents_.end(), [id](const auto &d) { return d.first == id; }),
                   detents_.end());
    if (isValid())
        InvalidateRect(handle(), nullptr, TRUE);
}

// The shaft lies across the middle of the window.
RECT ISlider::shaftRect() const {
    const int32_t w = clientWidth(), h = clientHeight();
    if (isVertical())
        return RECT{w / 2 - kSliderShaft / 2, kSliderMargin, w / 2 + kSliderShaft / 2, h - kSliderMargin};
    return RECT{kSliderMargin, h / 2 - kSliderShaft / 2, w - kSliderMargin, h / 2 + kSliderShaft / 2};
}

int32_t ISlider::PositionAt(LPARAM point) const {
    const int32_t at = isVertical() ? GET_Y_LPARAM(point) : GET_X_LPARAM(point);
    return std::clamp(at - TrackStart(), 0, trackLength() - 1);
}

void ISlider::Notify(UINT message) { offerOwnMessage(message, 0, 0); }

void ISlider::Paint(HDC dc) {
    const int32_t w = clientWidth(), h = clientHeight();
    RECT all{0, 0, w, h};
    HBRUSH back = CreateSolidBrush(backgroundColor());
    FillRect(dc, &all, back);
    DeleteObject(back);
    const RECT shaft = shaftRect();
    if (!offerOwnMessage(IWM_SLIDER_DRAW_SHAFT, static_cast<WPARAM>(dc.Value()), reinterpret_cast<LPARAM>(&shaft))) {
        SliderLine(dc, shaft.left, shaft.top, shaft.right, shaft.top, 0x808080);
        SliderLine(dc, shaft.left, shaft.top, shaft.left, shaft.bottom, 0x808080);
        SliderLine(dc, shaft.left, shaft.bottom - 1, shaft.right, shaft.bottom - 1, 0xFFFFFF);
        SliderLine(dc, shaft.right - 1, shaft.top, shaft.right - 1, shaft.bottom, 0xFFFFFF);
    }
    // Ticks: increment i of n at its share of the track, on the sides the
    // style names, as long as its length.
    const int32_t n = scale();
    const int32_t length = trackLength() - 1;
    const bool vert = isVertical();
    const int32_t middle = vert ? w / 2 : h / 2;
    for (int32_t i = 0; i <= n; ++i) {
        const int32_t tick = ticks_[static_cast<size_t>(i)];
        if (tick <= 0 || n <= 0)
            continue;
        const int32_t at = TrackStart() + static_cast<int32_t>(static_cast<int64_t>(length) * i / n);
        const int32_t gap = kSliderShaft / 2 + 6;
        if (style_ & scaleA) {
            if (vert)
                SliderLine(dc, middle - gap - tick, at, middle - gap, at, 0);
            else
                SliderLine(dc, at, middle - gap - tick, at, middle - gap, 0);
        }
        if (style_ & scaleB) {
            if (vert)
                SliderLine(dc, middle + gap, at, middle + gap + tick, at, 0);
            else
                SliderLine(dc, at, middle + gap, at, middle + gap + tick, 0);
        }
    }
    // Detents: short marks across the shaft.
    for (const auto &d : detents_) {
        const int32_t at = TrackStart() + d.second;
        if (vert)
            SliderLine(dc, shaft.left - 3, at, shaft.right + 3, at, 0);
        else
            SliderLine(dc, at, shaft.top - 3, at, shaft.bottom + 3, 0);
    }
    // The arm: a raised block across the shaft.
    const int32_t at = TrackStart() + arm_;
    RECT arm = vert ? RECT{middle - 8, at - 4, middle + 8, at + 5} : RECT{at - 4, middle - 8, at + 5, middle + 8};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &arm, face);
    DeleteObject(face);
    SliderLine(dc, arm.left, arm.bottom - 1, arm.left, arm.top, 0xFFFFFF);
    SliderLine(dc, arm.left, arm.top, arm.right - 1, arm.top, 0xFFFFFF);
    SliderLine(dc, arm.right - 1, arm.top, arm.right - 1, arm.bottom - 1, 0);
    SliderLine(dc, arm.right - 1, arm.bottom - 1, arm.left, arm.bottom - 1, 0);
}

LRESULT ISlider::processMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle(), &ps);
        Paint(dc);
        EndPaint(handle(), &ps);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        SetFocus(handle());
        SetCapture(handle());
        dragging_ = true;
        moveArmTo(PositionAt(lParam));
        Notify(IWM_SLIDER_MOVING);
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_) {
            const int32_t at = PositionAt(lParam);
            if (at != arm_) {
                moveArmTo(at);
                Notify(IWM_SLIDER_MOVING);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (dragging_) {
            dragging_ = false;
            ReleaseCapture();
            Notify(IWM_SLIDER_CHANGED);
        }
        return 0;
    case WM_CAPTURECHANGED:
        dragging_ = false;
        return 0;
    default:
        return IWindow::processMessage(message, wParam, lParam);
    }
}
