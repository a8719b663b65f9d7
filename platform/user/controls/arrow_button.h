// The program's bitmap button of two parts: a child window that shows a
// normal image with a part image on each half (a pair of scroll arrows).
// Pressing a half sends the parent WM_COMMAND (control id, notification 0)
// and remembers that half's bitmap id; the pressed half is drawn sunk until
// the button is let go. The images are bitmaps of the given module, drawn
// with light grey (0xC0C0C0) as their transparent colour.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

// The window style of the button (WS_CHILD | WS_VISIBLE and its own kind).
constexpr DWORD kArrowButtonStyle = 0x5000000B;
constexpr const char *kArrowButtonClass = "KstArrowButton";

// The button object; its owner destroys it (DestroyArrowButton).
class KST_EXPORT ArrowButton {
  public:
    ArrowButton(const ArrowButton &) = delete;
    ArrowButton &operator=(const ArrowButton &) = delete;
    // Destroys the button's window.
    virtual ~ArrowButton() = default;
    // The button's window (null once it was destroyed with its parent).
    virtual HWND Window() const = 0;
    // The bitmap id of the part pressed last (0 while none was).
    virtual int Pressed() const = 0;

  protected:
    ArrowButton() = default;
};

// Creates the button over (x, y, width, height) of parent with control id
// id: normalImage covers the button, firstPart and secondPart (bitmap ids
// of module) its left and right halves. null when the window cannot be
// made.
KST_EXPORT ArrowButton *CreateArrowButton(HINSTANCE module, HWND parent, int id, int normalImage, int x, int y,
                                          int width, int height, int firstPart, int secondPart);
// Destroys the button and its window (null passes).
KST_EXPORT void DestroyArrowButton(ArrowButton *button);
// The bitmap id of the part pressed last; 0 for null.
KST_EXPORT int GetArrowButtonPressed(const ArrowButton *button);
