// The selection frame of the design surface (selection_frame.h).
#include "ide/dialog/surface/selection_frame.h"

#include <algorithm>
#include <cstdlib>

#include "ide/dialog/metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace zsdo {

int32_t floorToMultiple(int32_t v, int32_t g) {
    int32_t f = g * (v / g);
    if (v < 0 && v % g != 0)
        f -= g;
    return f;
}

int32_t snapValue(int32_t v, int32_t g) {
    if (g <= 0)
        return v;
    const int32_t f = floorToMultiple(v, g);
    return v - f > g / 2 ? f + g : f;
}

void snapToGrid(SurfaceRect *r, uint32_t flags, int32_t gx, int32_t gy) {
    const int32_t x0 = r->x, y0 = r->y;
    if (flags & kSnapX)
        r->x = snapValue(r->x, gx);
    if (flags & kSnapY)
        r->y = snapValue(r->y, gy);
    if (flags & kSnapKeepFarEdges) {
        r->w += x0 - r->x;
        r->h += y0 - r->y;
    }
    if (flags & kSnapWidth)
        r->w = snapValue(r->w, gx);
    if (flags & kSnapHeight)
        r->h = snapValue(r->h, gy);
}

IPoint handleOrigin(int index, const SurfaceRect &r, int32_t hw, int32_t hh) {
    switch (index) {
    case 0:
        return {r.x - hw, r.y - hh};
    case 1:
        return {r.x + r.w / 2 - hw / 2, r.y - hh};
    case 2:
        return {r.x + r.w, r.y - hh};
    case 3:
        return {r.x + r.w, r.y + r.h / 2 - hh / 2};
    case 4:
        return {r.x + r.w, r.y + r.h};
    case 5:
        return {r.x + r.w / 2 - hw / 2, r.y + r.h};
    case 6:
        return {r.x - hw, r.y + r.h};
    default:
        return {r.x - hw, r.y + r.h / 2 - hh / 2};
    }
}

bool resizedRectangle(int32_t id, const SurfaceRect &c, const IPoint &h, int32_t hw, int32_t hh, SurfaceRect *out,
                      uint32_t *flags) {
    SurfaceRect n = c;
    // The edge opposite the handle stays; no edge passes the opposite one.
    auto leftEdge = [&] {
        n.x = std::min(h.x + hw, c.x + c.w);
        n.w = c.x + c.w - n.x;
    };
    auto lowerEdge = [&] {
        n.y = std::min(h.y + hh, c.y + c.h);
        n.h = c.y + c.h - n.y;
    };
    auto rightEdge = [&] { n.w = std::max(0, h.x - c.x); };
    auto upperEdge = [&] { n.h = std::max(0, h.y - c.y); };
    switch (id) {
    case 2000:
        leftEdge();
        lowerEdge();
        *flags = kSnapX | kSnapY;
        break;
    case 2001:
        lowerEdge();
        *flags = kSnapY;
        break;
    case 2002:
        lowerEdge();
        rightEdge();
        *flags = kSnapY | kSnapWidth;
        break;
    case 2003:
        rightEdge();
        *flags = kSnapWidth;
        break;
    case 2004:
        rightEdge();
        upperEdge();
        *flags = kSnapWidth | kSnapHeight;
        break;
    case 2005:
        upperEdge();
        *flags = kSnapHeight;
        break;
    case 2006:
        leftEdge();
        upperEdge();
        *flags = kSnapX | kSnapHeight;
        break;
    case 2007:
        leftEdge();
        *flags = kSnapX;
        break;
    default:
        return false;
    }
    *out = n;
    return true;
}

namespace {

// The four sizing pointers by handle index (0 and 4, 1 and 5, 2 and 6, 3
// and 7 are alike), made once.
HCURSOR HandlePointer(int index) {
    static const HCURSOR pointers[4] = {ISystemPointer(4), ISystemPointer(5), ISystemPointer(6), ISystemPointer(7)};
    return pointers[index % 4];
}

IPoint PointOf(LPARAM lParam, int32_t height) {
    return IPoint{static_cast<int16_t>(LOWORD(lParam)), height - 1 - static_cast<int16_t>(HIWORD(lParam))};
}

} // namespace

// ---- Sizing handles -------------------------------------------------------------------------------

ZSSizingHandle::ZSSizingHandle(int index, IWindow *surface, ZSSelectionFrame *frame, int32_t hw, int32_t hh,
                               uint32_t colour)
    : IPlainWindow(kFirstHandleId + index, surface, IRectangle{0, 0, hw, hh}), index_(index), surface_(surface),
      frame_(frame), colour_(colour) {
    setPointer(HandlePointer(index));
    positionOnSiblings();
}

IPoint ZSSizingHandle::NewOrigin(LPARAM point) const {
    const IPoint inside = PointOf(point, clientHeight());
    const IPoint at = IMapPoint(inside, this, surface_);
    return IPoint{at.x - grab_.x, at.y - grab_.y};
}

LRESULT ZSSizingHandle::processMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle(), &ps);
        if (!IsRectEmpty(&ps.rcPaint)) {
            RECT all{0, 0, clientWidth(), clientHeight()};
            HBRUSH fill = CreateSolidBrush(colour_);
            HBRUSH edge = CreateSolidBrush(kHandleColour);
            FillRect(dc, &all, fill);
            FrameRect(dc, &all, edge);
            DeleteObject(fill);
            DeleteObject(edge);
        }
        EndPaint(handle(), &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        frame_->beginChange(1);
        ICapturePointer(this);
        grab_ = PointOf(lParam, clientHeight());
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == handle()) {
            const IPoint h = NewOrigin(lParam);
            if (h.x >= 0 && h.x < surface_->clientWidth() && h.y >= 0 && h.y < surface_->clientHeight())
                frame_->resizeByHandle(kFirstHandleId + index_, h);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (GetCapture() == handle()) {
            const IPoint h = NewOrigin(lParam);
            const bool result = frame_->resizeByHandle(kFirstHandleId + index_, h);
            IReleasePointer();
            frame_->endChange(1);
            grab_ = IPoint{};
            return result ? 1 : 0;
        }
        break;
    default:
        break;
    }
    return IPlainWindow::processMessage(message, wParam, lParam);
}

// ---- The selection frame ------------------------------------------------------------------------

ZSSelectionFrame::ZSSelectionFrame(IWindow *surface, IWindow *control, int32_t hw, int32_t hh, uint32_t colour,
                                   std::vector<ZSSelectionFrame *> *selection)
    : surface_(surface), control_(control), hw_(hw), hh_(hh), selection_(selection) {
    for (int i = 0; i < kHandleCount; ++i)
        handles_[static_cast<size_t>(i)] = std::make_unique<ZSSizingHandle>(i, surface, this, hw, hh, colour);
    placeHandles();
    saved_ = ControlRect();
    if (selection_)
        selection_->push_back(this);
    // The handles, siblings of the control, stay visible over it.
    if (control_ && control_->isValid()) {
        const LONG style = GetWindowLongA(control_->handle(), GWL_STYLE);
        if (!(style & WS_CLIPSIBLINGS)) {
            style_was_off_ = true;
            SetWindowLongA(control_->handle(), GWL_STYLE, style | WS_CLIPSIBLINGS);
        }
    }
    handleEventsFor(control_);
    surface_->refresh();
}

ZSSelectionFrame::~ZSSelectionFrame() { destroy(); }

void ZSSelectionFrame::destroy() {
    if (destroyed_)
        return;
    destroying_ = true;
    endMoveDrag(true);
    stopHandlingEventsFor(control_);
    if (style_was_off_ && control_ && control_->isValid()) {
        SetWindowLongA(control_->handle(), GWL_STYLE, GetWindowLongA(control_->handle(), GWL_STYLE) & ~WS_CLIPSIBLINGS);
    }
    for (auto &h : handles_)
        h.reset();
    if (selection_)
        selection_->erase(std::remove(selection_->begin(), selection_->end(), this), selection_->end());
    if (surface_ && surface_->isValid())
        surface_->refresh();
    timer_.stop();
    destroyed_ = true;
}

SurfaceRect ZSSelectionFrame::ControlRect() const {
    const IRectangle r = control_ ? control_->rect() : IRectangle{};
    return SurfaceRect{r.x1, r.y1, r.width(), r.height()};
}

void ZSSelectionFrame::placeHandles() {
    const SurfaceRect r = ControlRect();
    for (int i = 0; i < kHandleCount; ++i) {
        ZSSizingHandle *h = handles_[static_cast<size_t>(i)].get();
        if (!h)
            continue;
        const IPoint at = handleOrigin(i, r, hw_, hh_);
        h->moveSizeTo(IRectangle{at.x, at.y, at.x + hw_, at.y + hh_});
    }
}

void ZSSelectionFrame::SuspendChildren(bool suspend) {
    if (!surface_ || !surface_->isValid())
        return;
    for (HWND child = GetWindow(surface_->handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageA(child, WM_SETREDRAW, suspend ? FALSE : TRUE, 0);
        if (!suspend)
            InvalidateRect(child, nullptr, TRUE);
    }
}

void ZSSelectionFrame::beginMoveDrag() {
    if (!control_ || !control_->isValid() || dragging_)
        return;
    if (GetCapture() == control_->handle())
        return;
    if (GetCapture())
        ReleaseCapture();
    ICapturePointer(control_);
    dragging_ = true;
    IConfinePointerTo(surface_);
    SuspendChildren(true);
    const SurfaceRect r = ControlRect();
    move_origin_ = IPoint{r.x, r.y};
    const IPoint pointer = IPointerPosition();
    const IPoint corner = IMapPoint(IPoint{r.x, r.y}, surface_, nullptr);
    grab_ = IPoint{pointer.x - corner.x, pointer.y - corner.y};
    if (grab_.x < 0 || grab_.x >= r.w || grab_.y < 0 || grab_.y >= r.h)
        grab_ = IPoint{r.w / 2, r.h / 2};
    moved_ = false;
    SetCursor(ISystemPointer(3));
    timer_.start([this] { tick(); }, kDragPollMs);
}

IPoint ZSSelectionFrame::ClampedPointer() {
    IPoint p = IMapPoint(IPointerPosition(), nullptr, surface_);
    p.x = std::clamp(p.x, 0, surface_->clientWidth());
    p.y = std::clamp(p.y, 0, surface_->clientHeight());
    IMovePointerTo(IMapPoint(p, surface_, nullptr));
    return p;
}

void ZSSelectionFrame::tick() {
    if (!dragging_)
        return;
    const IPoint c = ClampedPointer();
    moveSelection(IPoint{c.x - grab_.x, c.y - grab_.y}, MoveMode::live);
    moved_ = true;
}

void ZSSelectionFrame::endMoveDrag(bool cancel) {
    // The drag ends on every path: its capture, confinement and timer go
    // even when the capture was already taken away.
    if (!dragging_)
        return;
    dragging_ = false;
    timer_.stop();
    if (moved_) {
        const IPoint c = ClampedPointer();
        moveSelection(IPoint{c.x - grab_.x, c.y - grab_.y}, cancel ? MoveMode::eraseOnly : MoveMode::final);
    }
    IConfinePointerTo(nullptr);
    if (control_ && control_->isValid() && GetCapture() == control_->handle())
        ReleaseCapture();
    SuspendChildren(false);
}

void ZSSelectionFrame::DrawOutline(const SurfaceRect &r) {
    if (!surface_ || !surface_->isValid())
        return;
    HDC dc = GetDC(surface_->handle());
    const int32_t hs = surface_->clientHeight();
    const int old_rop = SetROP2(dc, R2_NOT);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int32_t top = hs - r.y - r.h;
    // One pixel wide, spanning (w - 1, h - 1) from the upper-left corner.
    Rectangle(dc, r.x, top, r.x + std::max(1, r.w - 1) + 1, top + std::max(1, r.h - 1) + 1);
    SelectObject(dc, old_brush);
    SetROP2(dc, old_rop);
    ReleaseDC(surface_->handle(), dc);
    outline_ = r;
}

void ZSSelectionFrame::moveSelection(const IPoint &p0, MoveMode mode) {
    IPoint p = p0;
    IPoint d = mode == MoveMode::final ? IPoint{p.x - move_origin_.x, p.y - move_origin_.y}
                                       : IPoint{p.x - saved_.x, p.y - saved_.y};
    const DisplayMetrics &m = displayMetrics();
    const int32_t tx = 15 * m.resolution_x / 1440, ty = 15 * m.resolution_y / 1440;
    if (std::abs(d.x) <= tx && std::abs(d.y) <= ty) {
        // Nothing moves; outlines of an earlier, longer drag must not stay.
        if (mode != MoveMode::live)
            EraseOutlines();
        return;
    }
    const int32_t n = selection_ ? static_cast<int32_t>(selection_->size()) : 1;
    if (!destroying_ && mode != MoveMode::eraseOnly) {
        if (mode == MoveMode::final)
            beginChange(n);
        if (isSnapToGrid()) {
            const IPoint g = gridSize();
            SurfaceRect r{p.x, p.y, 0, 0};
            snapToGrid(&r, kSnapX | kSnapY, g.x, g.y);
            p = IPoint{r.x, r.y};
        }
    }
    d = IPoint{p.x - saved_.x, p.y - saved_.y};
    if (mode == MoveMode::live && d.x == 0 && d.y == 0)
        return;
    std::vector<ZSSelectionFrame *> frames = selection_ ? *selection_ : std::vector<ZSSelectionFrame *>{this};
    for (ZSSelectionFrame *f : frames) {
        if (f->outline_drawn_) {
            f->DrawOutline(f->outline_);
            f->outline_drawn_ = false;
        }
        if (mode == MoveMode::final) {
            IEnableUpdate(surface_, false);
            f->applyRectangle(f->saved_.x + d.x, f->saved_.y + d.y, f->saved_.w, f->saved_.h);
            IEnableUpdate(surface_, true);
            if (f->control_)
                f->control_->refresh();
        } else if (mode == MoveMode::live) {
            const SurfaceRect now = f->ControlRect();
            f->DrawOutline(SurfaceRect{f->saved_.x + d.x, f->saved_.y + d.y, now.w, now.h});
            f->outline_drawn_ = true;
        }
    }
    if (mode == MoveMode::final)
        endChange(n);
}

void ZSSelectionFrame::EraseOutlines() {
    std::vector<ZSSelectionFrame *> frames = selection_ ? *selection_ : std::vector<ZSSelectionFrame *>{this};
    for (ZSSelectionFrame *f : frames) {
        if (f->outline_drawn_) {
            f->DrawOutline(f->outline_);
            f->outline_drawn_ = false;
        }
    }
}

bool ZSSelectionFrame::resizeByHandle(int32_t id, const IPoint &h) {
    SurfaceRect r{};
    uint32_t flags = 0;
    if (!resizedRectangle(id, ControlRect(), h, hw_, hh_, &r, &flags))
        return true;
    if (isSnapToGrid()) {
        const IPoint g = gridSize();
        snapToGrid(&r, flags | kSnapKeepFarEdges, g.x, g.y);
    }
    applyRectangle(r.x, r.y, r.w, r.h);
    if (surface_)
        surface_->refresh();
    const SurfaceRect now = ControlRect();
    saved_.x = now.x;
    saved_.y = now.y;
    return true;
}

bool ZSSelectionFrame::dispatchHandlerEvent(IEvent &event) {
    switch (event.message) {
    case WM_MOVE:
    case WM_SIZE: {
        placeHandles();
        const SurfaceRect now = ControlRect();
        saved_.x = now.x;
        saved_.y = now.y;
        return false;
    }
    case WM_LBUTTONUP:
        if (dragging_) {
            endMoveDrag(false);
            event.result = 0;
            return true;
        }
        return false;
    case WM_MOUSEMOVE:
        if (dragging_)
            SetCursor(ISystemPointer(3));
        return false;
    case WM_KEYDOWN:
        if (dragging_ && event.wParam == VK_ESCAPE) {
            endMoveDrag(true);
            return true;
        }
        return false;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
        if (dragging_)
            endMoveDrag(true);
        return false;
    default:
        return false;
    }
}

} // namespace zsdo
