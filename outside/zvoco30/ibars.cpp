// ZVOCO30's page control, tool bars, menus, accelerators and the pointer
// over the platform's windows (ibars.h).
#include "outside/zvoco30/ibars.h"

#include <algorithm>
#include <map>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

namespace {

int32_t ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// The client height of a window (the screen's for null).
int32_t SpaceOf(const IWindow *w) { return w ? w->clientHeight() : ScreenHeight(); }

HWND HandleOf(const IWindow *w) { return w ? w->handle() : HWND(); }

// Menu ids the library knows its platform menus by.
std::map<uint32_t, uint32_t> &MenuIds() {
    static std::map<uint32_t, uint32_t> ids;
    return ids;
}

} // namespace

// ---- The pointer ----------------------------------------------------------------------------

IPoint IPointerPosition() {
    POINT p{};
    GetCursorPos(&p);
    return IPoint{p.x, ScreenHeight() - 1 - p.y};
}

void IMovePointerTo(const IPoint &screen) { SetCursorPos(screen.x, ScreenHeight() - 1 - screen.y); }

IPoint IMapPoint(const IPoint &p, const IWindow *from, const IWindow *to) {
    POINT q{p.x, SpaceOf(from) - 1 - p.y};
    MapWindowPoints(HandleOf(from), HandleOf(to), &q, 1);
    return IPoint{q.x, SpaceOf(to) - 1 - q.y};
}

void IConfinePointerTo(const IWindow *window) {
    if (!window || !window->isValid()) {
        ClipCursor(nullptr);
        return;
    }
    RECT rc{};
    GetClientRect(window->handle(), &rc);
    POINT p[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    MapWindowPoints(window->handle(), HWND(), p, 2);
    RECT clip{p[0].x, p[0].y, p[1].x, p[1].y};
    ClipCursor(&clip);
}

bool IIsPointerConfined() {
    RECT rc{};
    GetClipCursor(&rc);
    return !(rc.left == 0 && rc.top == 0 && rc.right == GetSystemMetrics(SM_CXSCREEN) && rc.bottom == ScreenHeight());
}

IWindow *IPointerCapture() {
    HWND w = GetCapture();
    return w ? IWindow::windowWithHandle(w) : nullptr;
}

bool IHasPointerCapture() { return GetCapture() != HWND(); }

void ICapturePointer(IWindow *window) {
    if (window && window->isValid())
        SetCapture(window->handle());
}

void IReleasePointer() { ReleaseCapture(); }

void IEnableUpdate(IWindow *window, bool on) {
    if (!window || !window->isValid())
        return;
    SendMessageA(window->handle(), WM_SETREDRAW, on ? TRUE : FALSE, 0);
    if (on)
        InvalidateRect(window->handle(), nullptr, TRUE);
}

// ---- The page control -------------------------------------------------------------------------

namespace {

const char kPageClass[] = "ZVOCO30PageControl";
const char kBarClass[] = "ZVOCO30ToolBar";
const char kFlyOverClass[] = "ZVOCO30FlyOver";

// The fly-over window: its text on the fly-over colour, framed.
LRESULT CALLBACK FlyOverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r{};
    GetClientRect(window, &r);
    HBRUSH ground = CreateSolidBrush(IToolBar::kFlyOverColour);
    FillRect(dc, &r, ground);
    DeleteObject(ground);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNTEXT));
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &ps);
    return 0;
}

void RegisterBarClasses() {
    static const bool done = [] {
        for (const char *name : {kPageClass, kBarClass}) {
            WNDCLASSA wc{};
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = &DefWindowProcA;
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            wc.lpszClassName = name;
            RegisterClassA(&wc);
        }
        WNDCLASSA fly{};
        fly.lpfnWndProc = &FlyOverProc;
        fly.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        fly.lpszClassName = kFlyOverClass;
        RegisterClassA(&fly);
        return true;
    }();
    (void)done;
}

} // namespace

IPageControl::IPageControl(int id, IWindow *parent, const IRectangle &r) {
    RegisterBarClasses();
    create(kPageClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, parent, HWND(), r, id);
}

const IPageControl::Page *IPageControl::Find(uint32_t id) const {
    for (const Page &p : pages_) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

uint32_t IPageControl::addLastPage(IWindow *page, const char *tabText, const char *statusText) {
    if (!page || !page->isValid() || !isValid() || GetParent(page->handle()) != handle())
        return 0;
    const uint32_t id = next_id_++;
    pages_.push_back(Page{id, page, tabText ? tabText : "", statusText ? statusText : ""});
    page->hide();
    Layout();
    refresh();
    return id;
}

void IPageControl::removePage(uint32_t id) {
    auto it = std::find_if(pages_.begin(), pages_.end(), [id](const Page &p) { return p.id == id; });
    if (it == pages_.end())
        return;
    const size_t at = static_cast<size_t>(it - pages_.begin());
    pages_.erase(it);
    if (top_ == id) {
        top_ = 0;
        // The page after it comes to the top, or the one before at the end.
        if (!pages_.empty())
            turnToPage(pages_[std::min(at, pages_.size() - 1)].id);
    }
    refresh();
}

uint32_t IPageControl::firstPage() const { return pages_.empty() ? 0 : pages_.front().id; }
uint32_t IPageControl::lastPage() const { return pages_.empty() ? 0 : pages_.back().id; }

uint32_t IPageControl::nextPage(uint32_t id) const {
    for (size_t i = 0; i + 1 < pages_.size(); ++i) {
        if (pages_[i].id == id)
            return pages_[i + 1].id;
    }
    return 0;
}

uint32_t IPageControl::previousPage(uint32_t id) const {
    for (size_t i = 1; i < pages_.size(); ++i) {
        if (pages_[i].id == id)
            return pages_[i - 1].id;
    }
    return 0;
}

void IPageControl::turnToPage(uint32_t id) {
    const Page *p = Find(id);
    if (!p || top_ == id)
        return;
    top_ = id;
    for (const Page &q : pages_) {
        if (q.window && q.window->isValid() && q.id != id)
            q.window->hide();
    }
    Layout();
    if (p->window && p->window->isValid())
        p->window->show();
    refresh();
    offerOwnMessage(IWM_PAGE_SELECTED, id, 0);
}

IWindow *IPageControl::pageWindow(uint32_t id) const {
    const Page *p = Find(id);
    return p ? p->window : nullptr;
}

std::string IPageControl::tabText(uint32_t id) const {
    const Page *p = Find(id);
    return p ? p->tab : std::string();
}

void IPageControl::setTabText(uint32_t id, const char *text) {
    for (Page &p : pages_) {
        if (p.id == id)
            p.tab = text ? text : "";
    }
    refresh();
}

std::string IPageControl::statusText(uint32_t id) const {
    const Page *p = Find(id);
    return p ? p->status : std::string();
}

void IPageControl::setStatusText(uint32_t id, const char *text) {
    for (Page &p : pages_) {
        if (p.id == id)
            p.status = text ? text : "";
    }
}

RECT IPageControl::tabRect(uint32_t id) const {
    HDC dc = GetDC(handle());
    int32_t x = 2;
    RECT found{};
    for (const Page &p : pages_) {
        SIZE size{};
        GetTextExtentPoint32A(dc, p.tab.c_str(), static_cast<int>(p.tab.size()), &size);
        const int32_t w = size.cx + 16;
        if (p.id == id)
            found = RECT{x, 2, x + w, kTabHeight};
        x += w;
    }
    ReleaseDC(handle(), dc);
    return found;
}

void IPageControl::Layout() {
    const IRectangle area{0, 0, clientWidth(), std::max(0, clientHeight() - kTabHeight)};
    for (const Page &p : pages_) {
        if (p.window && p.window->isValid())
            p.window->moveSizeTo(area);
    }
}

void IPageControl::Paint(HDC dc) {
    RECT client{};
    GetClientRect(handle(), &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    for (const Page &p : pages_) {
        RECT r = tabRect(p.id);
        if (p.id != top_)
            r.top += 2;
        Rectangle(dc, r.left, r.top, r.right, r.bottom + (p.id == top_ ? 1 : 0));
        RECT text = r;
        DrawTextA(dc, p.tab.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

LRESULT IPageControl::processMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        Layout();
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle(), &ps);
        Paint(dc);
        EndPaint(handle(), &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        for (const Page &p : pages_) {
            RECT r = tabRect(p.id);
            if (PtInRect(&r, at)) {
                turnToPage(p.id);
                return 0;
            }
        }
        break;
    }
    default:
        break;
    }
    return IWindow::processMessage(message, wParam, lParam);
}

// ---- Tool bars --------------------------------------------------------------------------------

IToolBar::IToolBar(int id, IFrameWindow *frame) : frame_(frame) {
    RegisterBarClasses();
    create(kBarClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, frame, HWND(), IRectangle{0, 0, 0, 0}, id);
    if (frame_)
        frame_->addToolBar(this);
}

IToolBar::~IToolBar() {
    fly_timer_.stop();
    if (fly_ && IsWindow(fly_))
        DestroyWindow(fly_);
    if (frame_)
        frame_->removeToolBar(this);
    // The bar's window goes before its floating frame.
    if (isValid() && frame_ && frame_->isValid())
        SetParent(handle(), frame_->handle());
}

bool IToolBar::addAsLast(const Button &b) {
    if (b.id == 0 || button(b.id))
        return false;
    buttons_.push_back(b);
    buttons_.back().latched = false;
    Relayout();
    return true;
}

bool IToolBar::remove(int32_t id) {
    auto it = std::find_if(buttons_.begin(), buttons_.end(), [id](const Button &b) { return b.id == id; });
    if (it == buttons_.end())
        return false;
    buttons_.erase(it);
    Relayout();
    return true;
}

const IToolBar::Button *IToolBar::button(int32_t id) const {
    for (const Button &b : buttons_) {
        if (b.id == id)
            return &b;
    }
    return nullptr;
}

bool IToolBar::latch(int32_t id) {
    const Button *b = button(id);
    if (!b || !b->latchable)
        return false;
    for (Button &o : buttons_)
        o.latched = o.id == id;
    refresh();
    return true;
}

int32_t IToolBar::latchedId() const {
    for (const Button &b : buttons_) {
        if (b.latched)
            return b.id;
    }
    return -1;
}

std::vector<RECT> IToolBar::Places() const {
    std::vector<RECT> out;
    const int32_t columns = kind_ == 2 ? std::max(1, line_ + 1) : 1;
    int32_t along = 0;
    int32_t index = 0;
    for (const Button &b : buttons_) {
        RECT r{};
        if (kind_ == 2) {
            const int32_t row = index / columns, col = index % columns;
            r = RECT{col * kButtonSize, row * kButtonSize, (col + 1) * kButtonSize, (row + 1) * kButtonSize};
        } else {
            if (b.groupStart && index > 0)
                along += kGroupGap;
            if (line_ == 0)
                r = RECT{along, 0, along + kButtonSize, kButtonSize};
            else
                r = RECT{0, along, kButtonSize, along + kButtonSize};
            along += kButtonSize;
        }
        out.push_back(r);
        ++index;
    }
    return out;
}

ISize IToolBar::neededSize() const {
    ISize s{kButtonSize, kButtonSize};
    for (const RECT &r : Places()) {
        s.width = std::max<int32_t>(s.width, r.right);
        s.height = std::max<int32_t>(s.height, r.bottom);
    }
    return s;
}

int32_t IToolBar::buttonAt(int32_t x, int32_t y) const {
    const std::vector<RECT> places = Places();
    for (size_t i = 0; i < places.size(); ++i) {
        if (PtInRect(&places[i], POINT{x, y}))
            return buttons_[i].id;
    }
    return 0;
}

RECT IToolBar::buttonRect(int32_t id) const {
    const std::vector<RECT> places = Places();
    for (size_t i = 0; i < places.size(); ++i) {
        if (buttons_[i].id == id)
            return places[i];
    }
    return RECT{};
}

void IToolBar::setArrangement(int32_t kind, int32_t line) {
    kind_ = kind;
    line_ = line;
    Relayout();
}

void IToolBar::setFloatingPosition(const IPoint &screen) {
    floating_at_ = screen;
    if (floater_) {
        const IRectangle r = floater_->rect();
        floater_->moveSizeTo(IRectangle{screen.x, screen.y, screen.x + r.width(), screen.y + r.height()});
    }
}

void IToolBar::setLocation(Location where) {
    if (where < aboveClient || where > hidden)
        return;
    location_ = where;
    if (where == floating) {
        if (!floater_) {
            floater_ = std::make_unique<IFrameWindow>(0, frame_ ? frame_->handle() : HWND(), IRectangle{},
                                                      WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, "");
        }
        SetParent(handle(), floater_->handle());
    } else if (frame_ && frame_->isValid()) {
        SetParent(handle(), frame_->handle());
    }
    Relayout();
    if (where == hidden) {
        hide();
        if (floater_)
            floater_->hide();
    } else {
        show();
        if (floater_ && where == floating)
            floater_->show();
        else if (floater_)
            floater_->hide();
    }
    if (frame_)
        frame_->layoutClient();
    offerOwnMessage(IWM_TOOLBAR_LOCATION, static_cast<WPARAM>(where), 0);
}

void IToolBar::Relayout() {
    if (!isValid())
        return;
    const ISize need = neededSize();
    if (location_ == floating && floater_) {
        const int32_t caption = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER);
        const int32_t edge = 2 * GetSystemMetrics(SM_CXBORDER);
        floater_->moveSizeTo(IRectangle{floating_at_.x, floating_at_.y, floating_at_.x + need.width + edge,
                                        floating_at_.y + need.height + caption});
        SetWindowPos(handle(), HWND(), 0, 0, need.width, need.height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (frame_) {
        frame_->layoutClient();
    }
    refresh();
}

void IToolBar::HideFlyOver() {
    fly_timer_.stop();
    if (fly_ && IsWindow(fly_))
        ShowWindow(fly_, SW_HIDE);
}

void IToolBar::ShowFlyOver() {
    fly_timer_.stop();
    const Button *b = button(fly_button_);
    if (!b || b->flyOverText.empty() || !isValid())
        return;
    if (!fly_ || !IsWindow(fly_)) {
        fly_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kFlyOverClass, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                               handle(), HMENU(), HINSTANCE(), nullptr);
    }
    SetWindowTextA(fly_, b->flyOverText.c_str());
    HDC dc = GetDC(fly_);
    SIZE size{};
    GetTextExtentPoint32A(dc, b->flyOverText.c_str(), static_cast<int>(b->flyOverText.size()), &size);
    ReleaseDC(fly_, dc);
    // Below the button, at its left edge.
    const RECT r = buttonRect(fly_button_);
    POINT at{r.left, r.bottom + 2};
    ClientToScreen(handle(), &at);
    SetWindowPos(fly_, HWND_TOPMOST, at.x, at.y, size.cx + 8, size.cy + 4, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

std::string IToolBar::flyOverShown() const {
    if (!fly_ || !IsWindow(fly_) || !IsWindowVisible(fly_))
        return std::string();
    char text[256] = {};
    GetWindowTextA(fly_, text, sizeof text);
    return text;
}

void IToolBar::press(int32_t id) {
    const Button *b = button(id);
    if (!b)
        return;
    if (b->latchable && b->latched)
        return; // a latched tool stays latched and sends nothing
    if (b->latchable)
        latch(id);
    LRESULT r = 0;
    if (offerOwnMessage(WM_COMMAND, static_cast<WPARAM>(id), 0, &r))
        return;
    if (frame_ && frame_->isValid())
        SendMessageA(frame_->handle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
}

LRESULT IToolBar::processMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle(), &ps);
        RECT client{};
        GetClientRect(handle(), &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        const std::vector<RECT> places = Places();
        HDC mem = CreateCompatibleDC(dc);
        for (size_t i = 0; i < places.size(); ++i) {
            const RECT &r = places[i];
            const Button &b = buttons_[i];
            FillRect(dc, &r, GetSysColorBrush(b.latched ? COLOR_BTNSHADOW : COLOR_BTNFACE));
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNTEXT));
            if (b.bitmap) {
                BITMAP bm{};
                GetObjectA(b.bitmap, sizeof bm, &bm);
                HGDIOBJ old = SelectObject(mem, b.bitmap);
                BitBlt(dc, r.left + (kButtonSize - bm.bmWidth) / 2, r.top + (kButtonSize - bm.bmHeight) / 2, bm.bmWidth,
                       bm.bmHeight, mem, 0, 0, SRCCOPY);
                SelectObject(mem, old);
            } else if (b.icon) {
                DrawIcon(dc, r.left + (kButtonSize - 16) / 2, r.top + (kButtonSize - 16) / 2, b.icon);
            } else if (!b.flyOverText.empty()) {
                // Without a picture the button shows its text's first letters.
                RECT t = r;
                SetBkMode(dc, TRANSPARENT);
                DrawTextA(dc, b.flyOverText.c_str(), std::min<int>(2, static_cast<int>(b.flyOverText.size())), &t,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
        DeleteDC(mem);
        EndPaint(handle(), &ps);
        return 0;
    }
    case WM_MOUSEMOVE: {
        const int32_t id = buttonAt(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
        if (id != fly_button_) {
            HideFlyOver();
            fly_button_ = id;
            if (id)
                fly_timer_.start([this] { ShowFlyOver(); }, kFlyOverDelayMs);
        }
        break;
    }
    case WM_LBUTTONDOWN: {
        HideFlyOver();
        const int32_t id = buttonAt(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
        if (id)
            press(id);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        const int32_t id = buttonAt(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
        if (id)
            offerOwnMessage(IWM_TOOL_DOUBLE_CLICK, static_cast<WPARAM>(id), 0);
        return 0;
    }
    default:
        break;
    }
    return IWindow::processMessage(message, wParam, lParam);
}

void IFrameWindow::addToolBar(IToolBar *bar) {
    if (bar && std::find(bars_.begin(), bars_.end(), bar) == bars_.end())
        bars_.push_back(bar);
}

void IFrameWindow::removeToolBar(IToolBar *bar) {
    bars_.erase(std::remove(bars_.begin(), bars_.end(), bar), bars_.end());
    layoutClient();
}

void IFrameWindow::layoutClient() {
    if (!isValid())
        return;
    // Platform coordinates of the room left for the client.
    RECT room{0, 0, clientWidth(), clientHeight()};
    for (IToolBar *bar : bars_) {
        if (!bar->isValid() || bar->location() > IToolBar::rightOfClient)
            continue;
        const ISize need = bar->neededSize();
        RECT r{};
        switch (bar->location()) {
        case IToolBar::aboveClient:
            r = RECT{room.left, room.top, room.right, room.top + need.height};
            room.top += need.height;
            break;
        case IToolBar::belowClient:
            r = RECT{room.left, room.bottom - need.height, room.right, room.bottom};
            room.bottom -= need.height;
            break;
        case IToolBar::leftOfClient:
            r = RECT{room.left, room.top, room.left + need.width, room.bottom};
            room.left += need.width;
            break;
        default:
            r = RECT{room.right - need.width, room.top, room.right, room.bottom};
            room.right -= need.width;
            break;
        }
        SetWindowPos(bar->handle(), HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (client_ && client_->isValid()) {
        SetWindowPos(client_->handle(), HWND(), room.left, room.top, std::max<LONG>(0, room.right - room.left),
                     std::max<LONG>(0, room.bottom - room.top), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---- Menus ----------------------------------------------------------------------------------

IPopupMenu::IPopupMenu(IWindow *owner, uint32_t menuId) : owner_(owner), id_(menuId), menu_(CreatePopupMenu()) {
    if (menu_)
        MenuIds()[menu_.Value()] = menuId;
}

IPopupMenu::~IPopupMenu() {
    if (menu_) {
        MenuIds().erase(menu_.Value());
        DestroyMenu(menu_);
    }
}

void IPopupMenu::addText(uint16_t command, const char *text) {
    AppendMenuA(menu_, MF_STRING, command, text ? text : "");
}

void IPopupMenu::addSeparator() { AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr); }

std::vector<uint16_t> IPopupMenu::items() const {
    std::vector<uint16_t> out;
    const int n = GetMenuItemCount(menu_);
    for (int i = 0; i < n; ++i) {
        const UINT id = GetMenuItemID(menu_, i);
        out.push_back(id == static_cast<UINT>(-1) ? 0 : static_cast<uint16_t>(id));
    }
    return out;
}

void IPopupMenu::show(const IPoint &at, IWindow *target) {
    if (!owner_ || !owner_->isValid())
        return;
    const IPoint screen = IMapPoint(at, owner_, nullptr);
    HWND window = target && target->isValid() ? target->handle() : owner_->handle();
    TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, ScreenHeight() - 1 - screen.y, 0, window, nullptr);
}

uint32_t IPopupMenu::idOfMenu(HMENU menu) {
    auto it = MenuIds().find(menu.Value());
    return it == MenuIds().end() ? 0 : it->second;
}

namespace {

void CollectPullDowns(HMENU menu, std::vector<HMENU> &out) {
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (sub) {
            out.push_back(sub);
            CollectPullDowns(sub, out);
        }
    }
}

} // namespace

IMenuBar::IMenuBar(const IResourceLibrary &library, uint32_t resourceId, IFrameWindow *frame, uint32_t firstPullDown)
    : frame_(frame) {
    menu_ = library.handle() ? LoadMenuA(library.handle(), MAKEINTRESOURCEA(resourceId)) : HMENU();
    if (!menu_)
        throw IAccessError(("menu " + std::to_string(resourceId) + " not found").c_str(), resourceId);
    CollectPullDowns(menu_, pulls_);
    for (size_t i = 0; i < pulls_.size(); ++i)
        MenuIds()[pulls_[i].Value()] = firstPullDown + static_cast<uint32_t>(i);
    if (frame_ && frame_->isValid())
        SetMenu(frame_->handle(), menu_);
}

IMenuBar::~IMenuBar() {
    for (HMENU m : pulls_)
        MenuIds().erase(m.Value());
    if (frame_ && frame_->isValid() && GetMenu(frame_->handle()) == menu_)
        SetMenu(frame_->handle(), HMENU());
    if (menu_ && IsMenu(menu_))
        DestroyMenu(menu_);
}

HMENU IMenuBar::pullDown(uint32_t id) const {
    for (HMENU m : pulls_) {
        if (IPopupMenu::idOfMenu(m) == id)
            return m;
    }
    return HMENU();
}

void IEnableMenuItem(HMENU menu, uint16_t command, bool on) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void ICheckMenuItem(HMENU menu, uint16_t command, bool on) {
    CheckMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void ISetMenuItemText(HMENU menu, uint16_t command, const char *text) {
    const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1))
        return;
    ModifyMenuA(menu, command, MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), command,
                text ? text : "");
}

bool IIsMenuItemEnabled(HMENU menu, uint16_t command) {
    const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

bool IIsMenuItemChecked(HMENU menu, uint16_t command) {
    const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

// ---- Accelerators ---------------------------------------------------------------------------

IAcceleratorHandler::IAcceleratorHandler(const IResourceLibrary &library, uint32_t resourceId, IFrameWindow *frame)
    : frame_(frame) {
    if (library.handle())
        table_ = LoadAcceleratorsA(library.handle(), MAKEINTRESOURCEA(resourceId));
}

bool IAcceleratorHandler::dispatchHandlerEvent(IEvent &event) {
    if (!table_ || !frame_ || !frame_->isValid())
        return false;
    if (event.message != WM_KEYDOWN && event.message != WM_SYSKEYDOWN)
        return false;
    MSG m{};
    m.hwnd = event.window ? event.window->handle() : frame_->handle();
    m.message = event.message;
    m.wParam = event.wParam;
    m.lParam = event.lParam;
    if (TranslateAcceleratorA(frame_->handle(), table_, &m) == 0)
        return false;
    event.result = 0;
    return true;
}
