// The tab box: a row of file-card tabs, the window class "TabBoxKestrane",
// a superclass of the platform's "LISTBOX". The list box keeps the tab
// texts; the tab box answers the selection, position and item-data messages
// itself, so code written for list boxes (LB_ADDSTRING, LB_GETCURSEL,
// LB_GETITEMDATA ...) drives it unchanged, and it paints the entries side
// by side as tabs. A row wider than the window scrolls sideways (message
// 0x192); the selected tab may be dragged (style 0x8000), the row scrolling
// by itself while the pointer stays near either end. Notifications go to
// the parent as WM_COMMAND (control id, code).
//
// The tab box's own state (top index, scroll offset, selection, tab height,
// style flags and one record per tab) is kept by the tab box per window,
// not in window words; the list box's own scroll bar is never shown (the
// scroll styles are taken off at creation).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr const char *kTabBoxClassName = "TabBoxKestrane";

// Messages of the tab box beyond the list box's.
enum : UINT {
    kTabScroll = 0x192,          // wParam: signed distance in pixels (negative towards tab 0)
    kTabGetScrollOffset = 0x193, // pixels of the top tab scrolled out at the left
    kTabSetScrollOffset = 0x194,
    kTabEnable = 0x1A9,    // wParam index, lParam nonzero: enabled
    kTabIsEnabled = 0x1AA, // 1 enabled, 0 disabled
    kTabSetText = 0x1AB,   // wParam index, lParam the new text
    kTabGetStyle = 0x400,
    kTabSetStyle = 0x401, // lParam: the style flags (low 16 bits)
};

// Style flags.
enum : uint16_t {
    kTabNotify = 0x1,           // notifications go to the parent
    kTabNoRedraw = 0x4,         // kept by WM_SETREDRAW
    kTabAlwaysArrows = 0x200,   // the scroll arrows always
    kTabArrowsWhenWide = 0x800, // the scroll arrows while the tabs are wider than the window
    kTabFrame = 0x1000,         // a frame, the tabs 2 pixels lower
    kTabDraggable = 0x8000,     // the selected tab may be dragged to another place
    kTabDefaultStyle = 0x801,
};

// Notification codes (HIWORD of the WM_COMMAND wParam).
enum : UINT {
    kTabSelected = 1, // the user selected another tab
    kTabDoubleClicked = 2,
    kTabRightButton = 3,
    kTabGotFocus = 4,
    kTabLostFocus = 5,
    kTabDroppedCode = 111, // a dragged tab released over the box; lParam (release x, 111)
};

// The longest tab text is one below this.
constexpr int kTabTextLimit = 90;

// Registers the class from the platform's "LISTBOX" (once; later calls
// answer true at once). true when it is registered.
bool RegisterTabBoxClass(HINSTANCE instance);
LRESULT CALLBACK TabBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The height of the tallest tab, pixels (0 for none).
int TabBoxTabHeight(HWND window);
// The size of a tab's edge piece: the large set's when window's font is a
// large one, the small set's (bitmap 27743) without a window.
SIZE TabBoxEdgeSize(HWND window);
