// The window-object tree: painting, routing and the process-wide state.
#include "kestrane/viewwin/window_tree.h"

#include <algorithm>
#include <map>

#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

namespace {

// The tree's process-wide state (one UI thread, no locks).
struct WindowTreeState {
    mmBaseWin *capture = nullptr;
    PAINTSTRUCT paint{};
    POINT keptOrigin{};
    bool originKept = false; // BeginObjectDrawing is open
    HCURSOR arrow = nullptr;
    std::map<HWND, mmBaseWin *> hosted;
    HDC geometryDC; // converts rectangles in place of the painted context
};
WindowTreeState &Tree() {
    static WindowTreeState s;
    return s;
}

HCURSOR ArrowCursor() {
    WindowTreeState &t = Tree();
    if (!t.arrow)
        t.arrow = LoadCursorA(nullptr, IDC_ARROW);
    return t.arrow;
}

bool IsMouseMessage(uint32_t m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }

POINT RecordPoint(const MessageRecord &r) {
    return POINT{static_cast<int16_t>(r.lParam & 0xFFFF), static_cast<int16_t>(r.lParam >> 16)};
}
void SetRecordPoint(MessageRecord &r, POINT p) {
    r.lParam =
        (static_cast<uint32_t>(static_cast<uint16_t>(p.x))) | (static_cast<uint32_t>(static_cast<uint16_t>(p.y)) << 16);
}

bool RectEmpty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

// The root of an object's tree.
const mmBaseWin *RootOf(const mmBaseWin *o) {
    while (o->Parent())
        o = o->Parent();
    return o;
}

} // namespace

const std::vector<mmBaseWin *> mmBaseWin::kNoChildren;

mmBaseWin::mmBaseWin(mmBaseWin *parent, RECT *geometry)
    : geometry_(geometry ? geometry : new RECT{}), parent_(parent) {}

mmBaseWin::~mmBaseWin() {
    WindowTreeState &t = Tree();
    if (t.capture == this) {
        ReleaseCapture();
        t.capture = nullptr;
    }
    mmBaseWin::InvalidateOwnRect(TRUE);
    DestroyChildren();
}

int32_t mmBaseWin::SetGeometry(const RECT &rect) {
    *geometry_ = rect;
    return 1;
}

int32_t mmBaseWin::MoveGeometryTo(POINT topLeft) {
    RECT r = *geometry_;
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    r.left = topLeft.x;
    r.top = topLeft.y;
    r.right = topLeft.x + w;
    r.bottom = topLeft.y + h;
    SetGeometry(r);
    return 1;
}

int32_t mmBaseWin::DrawContents(HDC) { return 0; }

int32_t mmBaseWin::Paint(HDC dc, RECT clip) {
    if (!IsShown())
        return 0;
    const RECT r = MapRectToRoot(dc);
    RECT v{};
    if (!IntersectRect(&v, &clip, &r) || RectEmpty(v))
        return 0;
    POINT saved{};
    OffsetWindowOrgEx(dc, -r.left, -r.top, &saved);
    DrawContents(dc);
    if (children_ && !children_->empty()) {
        OffsetRect(&v, -r.left, -r.top);
        // Oldest first: the tail of the list is painted first.
        const std::vector<mmBaseWin *> kids = *children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (!*it)
                continue;
            if (int32_t answer = (*it)->Paint(dc, v)) {
                SetWindowOrgEx(dc, saved.x, saved.y, nullptr);
                return answer;
            }
        }
    }
    SetWindowOrgEx(dc, saved.x, saved.y, nullptr);
    return 0;
}

int32_t mmBaseWin::OnMouseEvent(MessageRecord &record) {
    if (!IsShown())
        return 0;
    const uint32_t savedPos = record.lParam;
    POINT p = RecordPoint(record);
    p.x -= geometry_->left;
    p.y -= geometry_->top;
    SetRecordPoint(record, p);
    bool underChild = false;
    if (children_ && !children_->empty() && !Tree().capture) {
        const std::vector<mmBaseWin *> kids = *children_;
        for (mmBaseWin *child : kids) {
            if (!child)
                continue;
            const RECT &g = child->Geometry();
            if (p.x < g.left || p.x >= g.right || p.y < g.top || p.y >= g.bottom)
                continue;
            underChild = true;
            if (int32_t answer = child->OnMouseEvent(record)) {
                record.lParam = savedPos;
                return answer;
            }
        }
    }
    int32_t answer = 0;
    switch (record.message) {
    case WM_MOUSEMOVE:
        if (!underChild)
            SetCursor(cursor_ ? cursor_ : ArrowCursor());
        answer = OnMouseMove(record);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        answer = OnButtonUp(record);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        answer = OnButtonDown(record);
        break;
    default:
        break;
    }
    record.lParam = savedPos;
    return answer;
}

int32_t mmBaseWin::DispatchMessageTable(MessageRecord &record) {
    if (!table_)
        return 0;
    for (const MessageTableEntry *e = table_; e->handler; ++e)
        if (e->message == record.message)
            return e->handler(this, record);
    return 0;
}

int32_t mmBaseWin::ForwardToChildren(MessageRecord &record) {
    if (!children_)
        return 0;
    const std::vector<mmBaseWin *> kids = *children_;
    for (mmBaseWin *child : kids)
        if (child)
            if (int32_t answer = child->HandleMessage(record))
                return answer;
    return 0;
}

int32_t mmBaseWin::RouteMouse(MessageRecord &record) {
    mmBaseWin *capture = Tree().capture;
    if (!capture)
        return OnMouseEvent(record);
    // Into the coordinates of the capture object's parent.
    const uint32_t savedPos = record.lParam;
    POINT p = RecordPoint(record);
    for (const mmBaseWin *a = capture->Parent(); a; a = a->Parent()) {
        p.x -= a->Geometry().left;
        p.y -= a->Geometry().top;
    }
    SetRecordPoint(record, p);
    const int32_t answer = capture->OnMouseEvent(record);
    record.lParam = savedPos;
    return answer;
}

int32_t mmBaseWin::PaintHostWindow(bool eraseFirst) {
    WindowTreeState &t = Tree();
    HDC dc = BeginPaint(host_, &t.paint);
    if (!dc)
        return 0;
    const RECT r = MapRectToRoot(dc);
    RECT v{};
    const bool meets = IntersectRect(&v, &t.paint.rcPaint, &r) && !RectEmpty(v);
    if (eraseFirst && t.paint.fErase && meets) {
        HBRUSH brush = nullptr;
        if (HWND owner = GetParent(host_))
            brush = HBRUSH::FromValue(static_cast<uint32_t>(
                SendMessageA(owner, WM_CTLCOLORSTATIC, WPARAM(dc.Value()), LPARAM(host_.Value()))));
        if (brush) {
            FillRect(dc, &v, brush);
        } else {
            HBRUSH solid = CreateSolidBrush(kTreeEraseColour);
            FillRect(dc, &v, solid);
            DeleteObject(solid);
        }
    }
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    if (meets)
        Paint(dc, v);
    SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
    EndPaint(host_, &t.paint);
    t.paint.hdc = nullptr;
    return 0;
}

int32_t mmBaseWin::HandleMessage(MessageRecord &record) {
    if (record.message == WM_SIZE) {
        RECT g = *geometry_;
        g.right = g.left + static_cast<int16_t>(record.lParam & 0xFFFF);
        g.bottom = g.top + static_cast<int16_t>(record.lParam >> 16);
        SetGeometry(g);
    } else if (record.message == WM_PAINT && !parent_) {
        return PaintHostWindow(true);
    } else if (IsMouseMessage(record.message)) {
        return RouteMouse(record);
    }
    if (int32_t answer = DispatchMessageTable(record))
        return answer;
    if (int32_t answer = ForwardToChildren(record))
        return answer;
    return OnMessage(record);
}

void mmBaseWin::InvalidateOwnRect(BOOL erase) {
    if (!host_)
        return;
    const RECT r = GetRectInRoot();
    InvalidateRect(host_, &r, erase);
}

void mmBaseWin::RedrawHost() {
    if (!host_)
        return;
    InvalidateRect(host_, nullptr, TRUE);
    UpdateWindow(host_);
}

RECT mmBaseWin::GetRectInRoot() const {
    RECT r = *geometry_;
    for (const mmBaseWin *a = parent_; a; a = a->parent_)
        OffsetRect(&r, a->geometry_->left, a->geometry_->top);
    return r;
}

POINT mmBaseWin::GetOriginInRoot() const {
    POINT p{0, 0};
    for (const mmBaseWin *a = this; a; a = a->parent_) {
        p.x += a->geometry_->left;
        p.y += a->geometry_->top;
    }
    return p;
}

void SetTreeGeometryDC(HDC dc) { Tree().geometryDC = dc; }

RECT TreeRectToLogical(HDC dc, RECT rect) {
    if (!dc)
        return rect;
    POINT *corners = reinterpret_cast<POINT *>(&rect);
    HDC geometry = Tree().geometryDC;
    if (!geometry) {
        DPtoLP(dc, corners, 2);
        return rect;
    }
    POINT kept{}, origin{};
    SetWindowOrgEx(geometry, 0, 0, &kept);
    DPtoLP(geometry, corners, 2);
    SetWindowOrgEx(geometry, kept.x, kept.y, nullptr);
    GetWindowOrgEx(dc, &origin);
    OffsetRect(&rect, origin.x, origin.y);
    return rect;
}

RECT mmBaseWin::MapRectToRoot(HDC dc) const {
    POINT pts[2] = {{geometry_->left, geometry_->top}, {geometry_->right, geometry_->bottom}};
    auto convert = [&pts](HDC on) {
        POINT origin{};
        if (!SetWindowOrgEx(on, 0, 0, &origin))
            return false;
        const BOOL ok = DPtoLP(on, pts, 2);
        SetWindowOrgEx(on, origin.x, origin.y, nullptr);
        return ok != FALSE;
    };
    if (HDC geometry = Tree().geometryDC; geometry && convert(geometry))
        return RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    if (dc && convert(dc))
        return RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    if (HDC reference = AppState().referenceDC; reference && reference != dc && convert(reference))
        return RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    return RECT{};
}

int32_t mmBaseWin::RedrawNow() {
    if (!parent_) {
        RedrawHost();
        return 1;
    }
    HDC dc = BeginObjectDrawing(parent_);
    if (!dc)
        return 0;
    Paint(dc, MapRectToRoot(dc));
    EndObjectDrawing(parent_, dc);
    return 0;
}

void mmBaseWin::SetHostWindow(HWND window) {
    host_ = window;
    if (children_)
        for (mmBaseWin *child : *children_)
            if (child)
                child->SetHostWindow(window);
}

void mmBaseWin::DestroyChildren() {
    std::unique_ptr<std::vector<mmBaseWin *>> kids = std::move(children_);
    if (!kids)
        return;
    for (mmBaseWin *child : *kids)
        delete child;
}

void mmBaseWin::AddChild(mmBaseWin *child) {
    if (!child)
        return;
    if (!children_)
        children_ = std::make_unique<std::vector<mmBaseWin *>>();
    children_->insert(children_->begin(), child);
}

mmChildWin::mmChildWin(mmBaseWin *parent, RECT *geometry, uint32_t value) : mmBaseWin(parent, geometry), value_(value) {
    if (parent) {
        host_ = parent->HostWindow();
        parent->AddChild(this);
    }
}

mmRootWin::mmRootWin(HWND window) : mmBaseWin() {
    host_ = window;
    RECT client{};
    if (window)
        GetClientRect(window, &client);
    *geometry_ = client;
}

int32_t mmRootWin::HandleMessage(MessageRecord &record) {
    switch (record.message) {
    case WM_ACTIVATE:
        return 2;
    case WM_PAINT:
        return PaintHostWindow(false);
    default:
        break;
    }
    if (IsMouseMessage(record.message)) {
        if (host_ && GetWindowDocumentData(host_))
            ActivateDocumentWindow(host_);
        return RouteMouse(record);
    }
    return mmBaseWin::HandleMessage(record);
}

mmControlWin::mmControlWin(mmBaseWin *parent, const char *className, const char *windowName, DWORD style, int x, int y,
                           int width, int height, HWND parentWindow, uintptr_t childId, HINSTANCE instance, void *param)
    : mmChildWin(parent, new RECT{x, y, x + width, y + height}) {
    if (!parentWindow)
        parentWindow = host_;
    if (className)
        control_ = CreateWindowExA(0, className, windowName, style, x, y, width, height, parentWindow,
                                   HMENU(static_cast<uint32_t>(childId)), instance, param);
}

mmControlWin::mmControlWin(mmBaseWin *parent, HWND window) : mmChildWin(parent, new RECT{}), control_(window) {
    if (window)
        GetWindowRect(window, geometry_.get());
}

mmControlWin::~mmControlWin() {
    if (control_)
        DestroyWindow(control_);
    control_ = nullptr;
}

int32_t mmControlWin::SetGeometry(const RECT &rect) {
    *geometry_ = rect;
    if (control_) {
        const RECT r = GetRectInRoot();
        MoveWindow(control_, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    }
    return 1;
}

int32_t mmControlWin::DrawContents(HDC) {
    if (control_ && !Tree().paint.hdc) {
        InvalidateRect(control_, nullptr, TRUE);
        UpdateWindow(control_);
    }
    return 0;
}

mmBitmapWin::mmBitmapWin(mmBaseWin *parent, RECT *geometry, uint32_t bitmapId, HMODULE module)
    : mmChildWin(parent, geometry) {
    SetBitmap(bitmapId, module);
}

mmBitmapWin::~mmBitmapWin() {
    if (bitmap_)
        DeleteObject(bitmap_);
    bitmap_ = nullptr;
}

int32_t mmBitmapWin::SetBitmap(uint32_t id, HMODULE module) {
    if (id == bitmapId_ && bitmap_)
        return 1;
    HBITMAP loaded = LoadBitmapA(module, MAKEINTRESOURCEA(id & 0xFFFF));
    if (!loaded)
        return 0;
    if (bitmap_)
        DeleteObject(bitmap_);
    bitmap_ = loaded;
    bitmapId_ = id;
    BITMAP info{};
    GetObjectA(loaded, sizeof info, &info);
    geometry_->right = geometry_->left + info.bmWidth;
    geometry_->bottom = geometry_->top + info.bmHeight;
    return 1;
}

int32_t mmBitmapWin::DrawContents(HDC dc) {
    if (!bitmap_)
        return 1;
    const RECT r = MapRectToRoot(dc);
    BITMAP info{};
    GetObjectA(bitmap_, sizeof info, &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap_);
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // Pixel by pixel: the pictures are small, and every pixel of the
    // transparent colour is left out.
    for (LONG y = 0; y < h && info.bmHeight > 0; ++y) {
        const LONG sy = y * info.bmHeight / h;
        for (LONG x = 0; x < w && info.bmWidth > 0; ++x) {
            const COLORREF c = GetPixel(source, x * info.bmWidth / w, sy);
            if (c != kBitmapTransparent)
                SetPixelV(dc, x, y, c);
        }
    }
    SelectObject(source, old);
    DeleteDC(source);
    return 1;
}

int32_t mmBitmapWin::OnMessage(MessageRecord &record) { return record.message == WM_NCHITTEST ? HTCLIENT : 0; }

mmBaseWin *CaptureObject() { return Tree().capture; }

void TakeMouseCapture(mmBaseWin *object) {
    if (!object)
        return;
    SetCapture(object->HostWindow());
    Tree().capture = object;
}

void ReleaseMouseCapture() {
    if (!Tree().capture)
        return;
    Tree().capture = nullptr;
    ReleaseCapture();
}

const PAINTSTRUCT &CurrentPaintRecord() { return Tree().paint; }

HDC BeginObjectDrawing(mmBaseWin *object) {
    WindowTreeState &t = Tree();
    if (!object || t.originKept)
        return nullptr;
    HDC dc = GetDC(RootOf(object)->HostWindow());
    if (!dc)
        return nullptr;
    POINT sum = object->GetOriginInRoot();
    DPtoLP(dc, &sum, 1);
    OffsetWindowOrgEx(dc, -sum.x, -sum.y, &t.keptOrigin);
    t.originKept = true;
    return dc;
}

void EndObjectDrawing(mmBaseWin *object, HDC dc) {
    WindowTreeState &t = Tree();
    if (!dc || !t.originKept)
        return;
    SetWindowOrgEx(dc, t.keptOrigin.x, t.keptOrigin.y, nullptr);
    t.originKept = false;
    ReleaseDC(object ? RootOf(object)->HostWindow() : nullptr, dc);
}

void RegisterHostedControl(HWND window, mmBaseWin *object) {
    if (window && object)
        Tree().hosted[window] = object;
}
void UnregisterHostedControl(HWND window) { Tree().hosted.erase(window); }

LRESULT CALLBACK HostedControlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto &map = Tree().hosted;
    auto it = map.find(window);
    if (it == map.end())
        return 0;
    MessageRecord record{static_cast<uint32_t>(lParam), static_cast<uint32_t>(wParam), message, window};
    return it->second->HostedControlMessage(record);
}
