// The hatch window (ole_hatch.h).
#include "kestrane/ole/ole_hatch.h"

#include <cmath>
#include <map>

#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_server_private.h"
#include "kestrane/shell/appstate.h"
#include "platform/fw/tracker.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/profile.h"
#include "platform/user/dialog.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr char kBorderSection[] = "windows";
constexpr char kBorderKey[] = "OleInPlaceBorderWidth";
constexpr int32_t kDefaultBorder = 4;
constexpr double kRatioTolerance = 0.01;
constexpr UINT kPlaceFlags = SWP_NOZORDER | SWP_NOACTIVATE;

// The records of the hatch windows by window (a window's extra words keep
// 32 bits, never a pointer).
std::map<uint32_t, AOleHatchWindow *> &Records() {
    static std::map<uint32_t, AOleHatchWindow *> records;
    return records;
}

AOleHatchWindow *RecordOf(HWND window) {
    auto it = Records().find(window.Value());
    return it == Records().end() ? nullptr : it->second;
}

// The hatched strips of width w around r.
void DrawHatchBorder(HDC dc, const RECT &r, int32_t w) {
    static const WORD pattern[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH brush = CreatePatternBrush(bits);
    HGDIOBJ old = SelectObject(dc, brush);
    const int width = r.right - r.left, height = r.bottom - r.top;
    PatBlt(dc, r.left, r.top, width, w, 0xA000C9);
    PatBlt(dc, r.left, r.bottom - w, width, w, 0xA000C9);
    PatBlt(dc, r.left, r.top + w, w, height - 2 * w, 0xA000C9);
    PatBlt(dc, r.right - w, r.top + w, w, height - 2 * w, 0xA000C9);
    SelectObject(dc, old);
    DeleteObject(brush);
    DeleteObject(bits);
}

// The eight handles of size s inside r, black.
void DrawSizingHandles(HDC dc, const RECT &r, int32_t s) {
    HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH).Value());
    const int cx = (r.left + r.right - s) / 2, cy = (r.top + r.bottom - s) / 2;
    const POINT at[8] = {
        {r.left, r.top},        {cx, r.top},        {r.right - s, r.top},       {r.left, cy}, {r.right - s, cy},
        {r.left, r.bottom - s}, {cx, r.bottom - s}, {r.right - s, r.bottom - s}};
    for (const POINT &p : at) {
        RECT h{p.x, p.y, p.x + s, p.y + s};
        FillRect(dc, &h, black);
    }
}

} // namespace

bool RescaleExtents(int32_t *width, int32_t *height, const RECT &old, const RECT &now) {
    const int32_t ow = old.right - old.left, oh = old.bottom - old.top;
    const int32_t nw = now.right - now.left, nh = now.bottom - now.top;
    if (!*width || !*height || ow <= 0 || oh <= 0 || nw <= 0 || nh <= 0)
        return false;
    const double oldRatio = double(ow) / oh, newRatio = double(nw) / nh;
    if (std::fabs(newRatio - oldRatio) < kRatioTolerance)
        return false;
    if (std::fabs(newRatio - double(*width) / *height) < kRatioTolerance)
        return false;
    *width = int32_t(int64_t(*width) * nw / ow);
    *height = int32_t(int64_t(*height) * nh / oh);
    return true;
}

AOleHatchWindow::AOleHatchWindow(HINSTANCE instance) : instance_(instance) {
    border_ = int32_t(GetProfileIntA(kBorderSection, kBorderKey, kDefaultBorder));
}

AOleHatchWindow::~AOleHatchWindow() {
    if (window_)
        Records().erase(window_.Value());
    if (window_ && IsWindow(window_))
        DestroyWindow(window_);
}

bool AOleHatchWindow::Create(HWND parent, int childId, HWND owner) {
    RegisterHatchWindowClass(instance_);
    window_ = CreateWindowExA(WS_EX_NOPARENTNOTIFY, kHatchWindowClass, kHatchWindowClass,
                              WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 100, 100, parent,
                              HMENU::FromValue(uint32_t(childId)), instance_, this);
    childId_ = childId;
    owner_ = owner;
    return bool(window_);
}

HWND AOleHatchWindow::SetOwnerWindow(HWND window) {
    const HWND previous = owner_;
    owner_ = window;
    return previous;
}

void AOleHatchWindow::SetViewWindow(HWND window) {
    view_ = window;
    if (window) {
        SetParent(window, window_);
        ShowWindow(window, SW_SHOW);
    }
}

int32_t AOleHatchWindow::SetHandles(int32_t shown) {
    const int32_t previous = handles_;
    handles_ = shown;
    if (previous != shown && window_)
        InvalidateRect(window_, nullptr, TRUE);
    return previous;
}

void AOleHatchWindow::SetObjectRects(const RECT *position, const RECT *clip, const RECT *adjustment) {
    if (!position)
        return;
    const RECT old = position_;
    position_ = *position;
    RECT work = *position;
    if (adjustment) {
        work.left += adjustment->left;
        work.top += adjustment->top;
        work.right += adjustment->right;
        work.bottom += adjustment->bottom;
    }
    RECT hatch{work.left - border_, work.top - border_, work.right + border_, work.bottom + border_};
    if (clip)
        IntersectRect(&hatch, &hatch, clip);
    if (window_)
        SetWindowPos(window_, HWND(), hatch.left, hatch.top, hatch.right - hatch.left, hatch.bottom - hatch.top,
                     kPlaceFlags);
    if (view_) {
        MoveWindow(view_, work.left - hatch.left, work.top - hatch.top, work.right - work.left, work.bottom - work.top,
                   TRUE);
        if (GetPropA(view_, serverprop::kPosRectChange)) {
            int32_t w = PropValue(view_, serverprop::kExtentW), h = PropValue(view_, serverprop::kExtentH);
            RescaleExtents(&w, &h, old, *position);
            SetPropValue(view_, serverprop::kExtentW, w);
            SetPropValue(view_, serverprop::kExtentH, h);
            SetPropValue(view_, serverprop::kAllowResize, 1);
            RemovePropA(view_, serverprop::kPosRectChange);
        }
    }
}

void AOleHatchWindow::TrackResize(POINT point, AOleServerObject *server) {
    if (!window_)
        return;
    HWND parent = GetParent(window_);
    RECT outer{};
    GetWindowRect(window_, &outer);
    POINT corner{outer.left, outer.top};
    if (parent)
        ScreenToClient(parent, &corner);
    const RECT before{corner.x, corner.y, corner.x + (outer.right - outer.left), corner.y + (outer.bottom - outer.top)};
    FwWnd wrapped, parentWrapped;
    parentWrapped.Attach(parent);
    FwRectTracker tracker(before, FwRectTracker::hatchedBorder | FwRectTracker::resizeInside);
    POINT start{point.x + before.left, point.y + before.top};
    const BOOL done = tracker.Track(&parentWrapped, start, FALSE, &parentWrapped);
    parentWrapped.Detach();
    OleServerState *s = server ? server->State() : nullptr;
    if (!done || !s || !s->inPlaceSite)
        return;
    RECT now = position_;
    now.left += tracker.rect.left - before.left;
    now.top += tracker.rect.top - before.top;
    now.right += tracker.rect.right - before.right;
    now.bottom += tracker.rect.bottom - before.bottom;
    int32_t w = PropValue(view_, serverprop::kExtentW), h = PropValue(view_, serverprop::kExtentH);
    if (!GetPropA(view_, serverprop::kExtentW) && !GetPropA(view_, serverprop::kExtentH)) {
        SIZEL size{};
        if (GetExtentFromMetafile(server, &size) == S_OK) {
            w = size.cx;
            h = size.cy;
            SetPropValue(view_, serverprop::kExtentW, w);
            SetPropValue(view_, serverprop::kExtentH, h);
        }
    }
    RECT client{};
    GetClientRect(view_, &client);
    RescaleExtents(&w, &h, client, now);
    SetPropValue(view_, serverprop::kPosRectChangeW, w);
    SetPropValue(view_, serverprop::kPosRectChangeH, h);
    SetPropValue(view_, serverprop::kPosRectChange, 1);
    s->inPlaceSite->OnPosRectChange(&now);
    RemovePropA(view_, serverprop::kPosRectChange);
    RemovePropA(view_, serverprop::kPosRectChangeW);
    RemovePropA(view_, serverprop::kPosRectChangeH);
}

LRESULT CALLBACK AOleHatchWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AOleHatchWindow *r = RecordOf(window);
    switch (message) {
    case WM_CREATE: {
        auto *create = reinterpret_cast<CREATESTRUCTA *>(lParam);
        if (create && create->lpCreateParams)
            Records()[window.Value()] = static_cast<AOleHatchWindow *>(create->lpCreateParams);
        return 0;
    }
    case WM_NCDESTROY: {
        Records().erase(window.Value());
        break;
    }
    case WM_SETFOCUS:
        if (r && r->view_ && IsWindow(r->view_))
            SetFocus(r->view_);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(window, &ps);
        if (r && r->uiActive) {
            RECT client{};
            GetClientRect(window, &client);
            DrawHatchBorder(dc, client, r->border_);
            if (r->handles_)
                DrawSizingHandles(dc, client, r->border_ + 1);
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_SETCURSOR:
        if (r && r->uiActive && r->handles_ && LOWORD(lParam) == HTCLIENT) {
            RECT client{};
            GetClientRect(window, &client);
            FwRectTracker tracker(client, FwRectTracker::hatchedBorder | FwRectTracker::resizeInside);
            FwWnd wrapped;
            wrapped.Attach(window);
            const BOOL set = tracker.SetCursor(&wrapped, HTCLIENT);
            wrapped.Detach();
            if (set)
                return 1;
        }
        break;
    case WM_LBUTTONDOWN:
        if (r && r->uiActive && r->handles_) {
            AOleDocument *document = FindOleDocument(static_cast<AJoin *>(AppState().currentJoin));
            AOleServerObject *server = document ? ServerOf(document, false) : nullptr;
            if (server && server->served)
                server = server->served;
            r->TrackResize(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}, server);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (r && r->owner_ && IsWindow(r->owner_))
            SendMessageA(r->owner_, WM_COMMAND, MAKEWPARAM(r->childId_, 1),
                         LPARAM(GetDlgItem(r->owner_, r->childId_).Value()));
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

uint16_t RegisterHatchWindowClass(HINSTANCE instance) {
    static uint16_t atom = 0;
    if (atom)
        return atom;
    WNDCLASSA wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = AOleHatchWindow::WindowProc;
    wc.cbWndExtra = 4;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH::FromValue(uint32_t(COLOR_WINDOW + 1));
    wc.lpszClassName = kHatchWindowClass;
    atom = RegisterClassA(&wc);
    return atom;
}
