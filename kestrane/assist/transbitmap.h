// The transparent-bitmap window (class "OS2TRANSBITMAP"): a child window
// that shows one bitmap of the language module at its own size, the
// pixels of the bitmap's transparent colour leaving its parent's drawing
// showing. ATransBitmap holds one such window.
#pragma once

#include "platform/base/types.h"

constexpr const char *kTransBitmapClass = "OS2TRANSBITMAP";

// Registers the window class (once; later calls find it registered).
// False when it cannot be registered.
bool RegisterTransBitmapClass();

class ATransBitmap {
  public:
    ATransBitmap() = default;
    ~ATransBitmap() { Destroy(); }
    ATransBitmap(const ATransBitmap &) = delete;
    ATransBitmap &operator=(const ATransBitmap &) = delete;

    // A child window of the class over rect of parent, with the id. True
    // when it was made.
    bool CreateTransBitmap(HWND parent, const RECT &rect, int id);
    // Shows the language module's bitmap with this id; the window takes its
    // size.
    void SetBitmap(int bitmapId);
    void Invalidate(bool erase);
    // The window's rectangle on the screen.
    void GetRect(RECT *rect) const;
    void Show(int command);
    void Destroy();
    HWND Window() const { return window_; }

  private:
    HWND window_{};
};
