// The design surface's selection frame: the eight sizing handles a selected
// control (or the dialog itself) carries, the move drag that moves every
// selected control together (a 50 ms pointer poll, invertible outlines, the
// pointer held inside the surface), the resize drag through one handle and
// the snapping of positions and sizes to the grid.
//
// Coordinates are pixels of the surface in the class library's orientation:
// origin at the surface's lower-left corner, y up; a control's rectangle is
// its lower-left corner and its size.
//
// The frame is abstract: the design-time dialog and control nodes derive the
// concrete frames and answer the hooks (change notifications, applying a
// rectangle, the grid).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "outside/zvoco30/ibars.h"
#include "outside/zvoco30/iwindow.h"

namespace zsdo {

struct SurfaceRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const SurfaceRect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Snap flags: which coordinates are brought onto the grid.
enum : uint32_t {
    kSnapX = 1,
    kSnapHeight = 2,
    kSnapWidth = 4,
    kSnapY = 8,
    kSnapKeepFarEdges = 16, // the size takes up what the position moved
};

// The multiple of g at or below v (g > 0).
int32_t floorToMultiple(int32_t v, int32_t g);
// The nearest multiple of g; at an exact half the lower one. A spacing of 0
// or less leaves v as it is.
int32_t snapValue(int32_t v, int32_t g);
void snapToGrid(SurfaceRect *r, uint32_t flags, int32_t gx, int32_t gy);

// Handle identifiers 2000-2007, counter-clockwise from the lower-left corner.
constexpr int32_t kFirstHandleId = 2000;
constexpr int kHandleCount = 8;
constexpr int32_t kHandleSize = 7;
// The one colour of handle frames, handle fill and drag outlines.
constexpr uint32_t kHandleColour = 0x00000000;
// The move drag's poll period.
constexpr uint32_t kDragPollMs = 50;

// Where handle `index` of a control's rectangle sits.
IPoint handleOrigin(int index, const SurfaceRect &r, int32_t hw, int32_t hh);
// The rectangle a handle drag gives: the handle's new origin h, the current
// rectangle and the handle size; false for an identifier that is no handle.
// *flags: the snap flags of the handle.
bool resizedRectangle(int32_t id, const SurfaceRect &current, const IPoint &h, int32_t hw, int32_t hh, SurfaceRect *out,
                      uint32_t *flags);

class ZSSelectionFrame;

class ZSSizingHandle : public IPlainWindow {
  public:
    ZSSizingHandle(int index, IWindow *surface, ZSSelectionFrame *frame, int32_t hw, int32_t hh, uint32_t colour);
    int index() const { return index_; }
    // (0, 0) when no drag is under way.
    IPoint grabOffset() const { return grab_; }

  protected:
    LRESULT processMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // The handle's new origin in the surface for a pointer at (px, py) of
    // the handle (platform coordinates).
    IPoint NewOrigin(LPARAM point) const;
    int index_;
    IWindow *surface_;
    ZSSelectionFrame *frame_;
    uint32_t colour_;
    IPoint grab_{};
};

// How moveSelection works: outlines while dragging, the move at the end,
// or only erasing the outlines.
enum class MoveMode { live, final, eraseOnly };

class ZSSelectionFrame : public IHandler {
  public:
    // Builds the handles, records the control's rectangle, joins the
    // selection list (which the frame leaves when it goes).
    ZSSelectionFrame(IWindow *surface, IWindow *control, int32_t hw, int32_t hh, uint32_t colour,
                     std::vector<ZSSelectionFrame *> *selection);
    // A concrete frame calls destroy() first in its own destructor, while
    // its hooks are still there.
    ~ZSSelectionFrame() override;
    void destroy();

    void beginMoveDrag();
    void endMoveDrag(bool cancel);
    bool isDragging() const { return dragging_; }
    void placeHandles();
    // The timer tick of a move drag (the timer calls it).
    void tick();
    // A resize through handle id to the handle origin h (surface pixels).
    bool resizeByHandle(int32_t id, const IPoint &h);
    void moveSelection(const IPoint &p, MoveMode mode);

    IWindow *surface() const { return surface_; }
    IWindow *control() const { return control_; }
    const SurfaceRect &savedRectangle() const { return saved_; }
    bool outlineDrawn() const { return outline_drawn_; }
    const SurfaceRect &lastOutline() const { return outline_; }
    ZSSizingHandle *handle(int index) const { return handles_[static_cast<size_t>(index)].get(); }

    // Hooks of the concrete frames.
    virtual void beginChange(int32_t n) = 0;
    virtual void endChange(int32_t n) = 0;
    virtual void applyRectangle(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
    virtual bool isSnapToGrid() = 0;
    // The grid spacing in surface pixels.
    virtual IPoint gridSize() = 0;

    bool dispatchHandlerEvent(IEvent &event) override;

  private:
    SurfaceRect ControlRect() const;
    IPoint ClampedPointer();
    void DrawOutline(const SurfaceRect &r);
    void EraseOutlines();
    void SuspendChildren(bool suspend);
    IWindow *surface_;
    IWindow *control_;
    IPoint move_origin_{};
    IPoint grab_{};
    bool style_was_off_ = false;
    bool moved_ = false;
    bool destroying_ = false;
    bool destroyed_ = false;
    bool dragging_ = false;
    std::array<std::unique_ptr<ZSSizingHandle>, kHandleCount> handles_;
    int32_t hw_, hh_;
    SurfaceRect saved_{};
    SurfaceRect outline_{};
    bool outline_drawn_ = false;
    ITimer timer_;
    std::vector<ZSSelectionFrame *> *selection_;
};

} // namespace zsdo
