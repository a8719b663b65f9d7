// The hatch window of an object active in place: a thin child of the
// container's window that frames the view window with a hatched border
// and, while resizing is allowed, eight sizing handles.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class AOleServerObject;

constexpr char kHatchWindowClass[] = "KestraneHatchWin";
// The document's hatch window's child id.
constexpr int kHatchChildId = 10001;

class AOleHatchWindow {
  public:
    explicit AOleHatchWindow(HINSTANCE instance);
    ~AOleHatchWindow();
    AOleHatchWindow(const AOleHatchWindow &) = delete;
    AOleHatchWindow &operator=(const AOleHatchWindow &) = delete;

    // The window, a child of parent at 0,0 100 x 100; true when it exists.
    bool Create(HWND parent, int childId, HWND owner);
    HWND SetOwnerWindow(HWND window);
    // The view window goes into the hatch window and shows.
    void SetViewWindow(HWND window);
    // The previous value; a change redraws the whole window.
    int32_t SetHandles(int32_t shown);
    int32_t GetHandles() const { return handles_; }
    HWND GetOwnerWindow() const { return owner_; }
    HWND GetHatchWindow() const { return window_; }
    HWND ViewWindow() const { return view_; }
    int32_t BorderWidth() const { return border_; }
    const RECT &Position() const { return position_; }
    int32_t uiActive = 0;

    // Places the hatch and the view window for a new position (container
    // window coordinates), cut to clip; adjustment's four values added to
    // the position first (the stored position stays as given).
    void SetObjectRects(const RECT *position, const RECT *clip, const RECT *adjustment);
    // A resize by the user from point (hatch window coordinates): reported
    // to the container's in-place site of server.
    void TrackResize(POINT point, AOleServerObject *server);

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    int32_t handles_ = 0;
    int32_t border_ = 4;
    int childId_ = 0;
    HWND view_{};
    HWND owner_{};
    HINSTANCE instance_{};
    HWND window_{};
    RECT position_{};
};

// Registers the window class once: its atom.
uint16_t RegisterHatchWindowClass(HINSTANCE instance);

// Rescales the extents for an object rectangle that went from old to now:
// true when they changed (not for a move or a proportional scaling, nor
// when the new shape keeps the extents' own proportion).
bool RescaleExtents(int32_t *width, int32_t *height, const RECT &old, const RECT &now);
