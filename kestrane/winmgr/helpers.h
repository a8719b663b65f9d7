// Window helpers of the shell: the owner of message boxes, centring,
// mapping points, titles.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/user/window.h"

// The owner of the program's message boxes: the active window unless it is
// the main frame or the second kept top-level window, else the active view
// window, else the main frame.
HWND GetMessageParentWindow();

// Centres window over other (or, when other is null or hidden, over its
// first visible ancestor, else the screen), kept on the screen.
void CenterWindowOver(HWND window, HWND other);
inline void CenterWindow(HWND window, HWND other) { CenterWindowOver(window, other); }

// Maps count points (a rectangle is two) between windows; null is the
// screen.
void MapPointsBetweenWindows(HWND from, HWND to, POINT *points, uint16_t count);
void MapPointsFromScreen(HWND to, POINT *points, uint16_t count);
void MapPointsToScreen(HWND from, POINT *points, uint16_t count);

constexpr int kWindowTextCompareMax = 256;
// Sets the window's text when it differs (case-sensitive; the first 256
// characters compared). True when it was set.
bool ResetWindowTextIfDiffers(HWND window, const char *text);

// The default handling of a message for the kinds of the program's
// windows: 1 a frame with an MDI client (DefFrameProcA over client), 2 an
// MDI child (DefMDIChildProcA), 3 a subclassed window (its previous
// procedure), 4 a plain window (DefWindowProcA; also for a kind 3 without a
// previous procedure).
enum : int { kDefaultFrame = 1, kDefaultMdiChild = 2, kDefaultSubclassed = 3, kDefaultPlain = 4 };
LRESULT DefaultWindowProc(int kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam, HWND client = HWND(),
                          WNDPROC previous = nullptr);

// The class name of the program's document child frames: "FFchild" and the
// program instance's number in upper-case hexadecimal.
std::string GetDocumentChildClassName();

// Message boxes through the platform's MessageBoxA over
// GetMessageParentWindow, the wait cursor dropped meanwhile; undone by the
// second call.
void InstallWindowedMessageHooks();
void RemoveWindowedMessageHooks();

// The edit child of a combo box (the platform's edit class "Edit"), or 0.
HWND FindComboEditChild(HWND combo);

// Dispatches messages until (*flags & bits) == wanted. Answers false when a
// WM_QUIT ended the wait first (it is posted again for the outer loop).
bool WaitForMessageFlags(const volatile uint32_t *flags, uint32_t bits, uint32_t wanted);

// Fills rc with background and draws the text (one line, centred) in the
// system grey-text colour, or light grey when that equals the background:
// the label of a disabled button.
constexpr COLORREF kGrayTextColor = 0x808080;
constexpr COLORREF kLightGrayTextColor = 0xC0C0C0;
void DrawGrayedText(HDC dc, const char *text, int length, const RECT *rc, COLORREF background);

// Draws cell (cellX, cellY, cellWidth, cellHeight) of bitmap stretched into
// (x, y, width, height) of dc, leaving the pixels of the transparent colour
// out (the check-box faces use 0x808000).
void DrawTransparentBitmapCell(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, COLORREF transparent,
                               int cellX, int cellY, int cellWidth, int cellHeight);
