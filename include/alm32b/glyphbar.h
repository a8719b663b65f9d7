// The book's icon toolbar: the icon-bar manager of "zvicno72.dll" (a window
// of class "MgrZVS72_C") runs the bars; the book loads the library, makes
// the manager window, answers its notifications, turns its icon clicks into
// book commands, keeps the pages clear of docked bars and stores the bar
// settings. The commands behind the icons that have no menu item are here
// too.
#pragma once

#include <array>
#include <cstdint>

#include "alm32b/pump.h"
#include "platform/base/types.h"

#ifndef BOOK_API
#define BOOK_API KST_API
#endif

// Commands of the toolbar's menu items.
#define BOOK_CMD_USERSETUP 1011
#define BOOK_CMD_TOOLBAR 1012 // the manager's configuration dialog
#define BOOK_CMD_HIDETOOLBAR 3006
#define BOOK_CMD_SHOWTOOLBAR 3007
// The command an icon without a command id sends: the user's own program.
#define BOOK_CMD_CUSTOMAPP 21000

// Bar places (the manager's docking numbers).
#define GLYPH_PLACE_LEFT 1
#define GLYPH_PLACE_TOP 2
#define GLYPH_PLACE_RIGHT 3
#define GLYPH_PLACE_BOTTOM 4
#define GLYPH_PLACE_FLOATING 5

// At most this many bars are recorded (a further one is left alone).
#define GLYPH_MAX_BARS 20

// A stack of words that grows by five when full. Pop and Peek answer 0 when
// it is empty.
class KST_EXPORT CAlmStack {
  public:
    explicit CAlmStack(int32_t capacity);
    ~CAlmStack();
    CAlmStack(const CAlmStack &) = delete;
    CAlmStack &operator=(const CAlmStack &) = delete;
    void Push(uintptr_t word);
    uintptr_t Pop();
    uintptr_t Peek() const;
    int32_t Capacity() const { return capacity_; }
    int32_t Top() const { return top_; }

  private:
    int32_t top_ = -1;
    int32_t capacity_ = 0;
    HLOCAL block_;
};

// The book's colour palette: 240 colours, then the first 16 again.
struct KST_EXPORT CColorPalette {
    static const std::array<std::array<uint8_t, 3>, 240> cTriples;
    static const uint16_t cQuickColors[16];
    static HPALETTE CreateColorPalette();
};

// Starts the toolbar (1) or fails (0, with the error reported: 38 when
// "zvicno72.dll" cannot be loaded); the book goes on without it.
BOOK_API BOOL GlyphbarStart(HWND window);
// Takes the manager window down and frees the icon library; 1.
BOOK_API BOOL GlyphbarStop(HWND window);
// The manager's notification callback.
BOOK_API int32_t Glyphbar_MessageProc(HWND window, HWND manager, int32_t bar, uint16_t code, intptr_t argument,
                                      void *result);
// Commands 3006 and 3007: 1 something hidden or shown, 2 nothing to do, 0
// the manager refused.
BOOK_API int32_t CALLBACK Glyphbar_OnHide(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Glyphbar_OnShow(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Command 1012.
BOOK_API int32_t CALLBACK Glyphbar_OnConfiguration(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Event 13725: the page area made clear of the docked bars.
BOOK_API int32_t CALLBACK Glyphbar_OnSize(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Event 5430 (lParam the section opened): the bars' context follows it.
BOOK_API int32_t CALLBACK Glyphbar_SwitchContext(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Narrows rect by the docked bars that show; stores it back into the
// book's root object and invalidates the window over it.
BOOK_API void Glyphbar_SetPos(HWND window, RECT *rect);

// The toolbar commands.
BOOK_API int32_t CALLBACK Glyphbar_MenulessIcons(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Glyphbar_LaunchApp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Glyphbar_CustomLaunchApp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Glyphbar_OnTranslateEditMenuEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Glyphbar_OnRMMAlarm(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Glyphbar_OnRMMRepeat(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Registers the icons without a menu item for an open book, until 5338.
BOOK_API BOOL Glyphbar_RegisterMenulessIcons(HWND window);
// Registers the program-starting commands (1021, 11010-11019, 11028,
// 11060-11062, 21000).
BOOL Glyphbar_RegisterLaunchers(HWND window);

// What the tests look at: the recorded bars, the help stack's depth and
// capacity, the current context.
BOOK_API int32_t GlyphbarTestBars(int32_t *out, int32_t capacity);
KST_EXPORT CAlmStack *GlyphbarHelpStack();
BOOK_API int32_t GlyphbarCurrentContext(void);
