// ZVOCO30's page control, tool bars, menus and accelerators, and the pointer:
// a tabbed page control whose pages are windows of their own, tool-bar
// windows docked at a side of a frame, floating in a frame of their own or
// hidden, pop-up menus and a frame's menu bar loaded from a resource
// library, an accelerator handler, and the pointer's position, capture and
// confinement in the library's coordinates (origin bottom left, y up).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/zvoco30/iwindow.h"
#include "outside/zvoco30/zvoco30.h"

struct IPoint {
    int32_t x = 0, y = 0;
    bool operator==(const IPoint &o) const { return x == o.x && y == o.y; }
};

// ---- The pointer ----------------------------------------------------------------------------

// The pointer's position on the screen (library coordinates).
KST_API IPoint IPointerPosition();
KST_API void IMovePointerTo(const IPoint &screen);
// A point mapped from one window's client area to another's (null: the
// screen), library coordinates on both sides.
KST_API IPoint IMapPoint(const IPoint &p, const IWindow *from, const IWindow *to);
// Confines the pointer to a window's client area (null: frees it).
KST_API void IConfinePointerTo(const IWindow *window);
KST_API bool IIsPointerConfined();
// The pointer capture: the window that holds it (null: none, or not one of
// the library's), taking it for a window and giving it up.
KST_API IWindow *IPointerCapture();
KST_API bool IHasPointerCapture();
KST_API void ICapturePointer(IWindow *window);
KST_API void IReleasePointer();
// Switches a window's repainting off and on (on repaints it).
KST_API void IEnableUpdate(IWindow *window, bool on);

// ---- The page control -------------------------------------------------------------------------

// The message a page control's own handlers get when a page became the top
// page (wParam: the page's id); what they answer does not matter.
enum : UINT { IWM_PAGE_SELECTED = 0x0400 + 0x7A7 };

// A tabbed page control: a row of tabs along its top and one page window
// shown below it. The pages are windows the caller makes as children of the
// control; their ids (from 1, never reused in one control) are the
// control's. Clicking a tab turns to its page.
class KST_EXPORT IPageControl : public IWindow {
  public:
    IPageControl(int id, IWindow *parent, const IRectangle &r);
    // Adds the page after the last; the answer is its id (0 when the window
    // is not a child of the control).
    uint32_t addLastPage(IWindow *page, const char *tabText, const char *statusText);
    // The page leaves the control (its window is the caller's).
    void removePage(uint32_t id);
    uint32_t numberOfPages() const { return static_cast<uint32_t>(pages_.size()); }
    // 0 when there is none (or no such neighbour).
    uint32_t topPage() const { return top_; }
    uint32_t firstPage() const;
    uint32_t lastPage() const;
    uint32_t nextPage(uint32_t id) const;
    uint32_t previousPage(uint32_t id) const;
    // Shows that page and tells the control's handlers (not when it is on
    // top already).
    void turnToPage(uint32_t id);
    IWindow *pageWindow(uint32_t id) const;
    std::string tabText(uint32_t id) const;
    void setTabText(uint32_t id, const char *text);
    std::string statusText(uint32_t id) const;
    void setStatusText(uint32_t id, const char *text);
    // The height of the tab row; the pages fill the rest.
    static constexpr int32_t kTabHeight = 22;
    // The tab's rectangle in the control (platform coordinates); empty for
    // an unknown page.
    RECT tabRect(uint32_t id) const;

  protected:
    LRESULT processMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    struct Page {
        uint32_t id;
        IWindow *window;
        std::string tab, status;
    };
    const Page *Find(uint32_t id) const;
    void Layout();
    void Paint(HDC dc);
    std::vector<Page> pages_;
    uint32_t top_ = 0;
    uint32_t next_id_ = 1;
};

// ---- Tool bars --------------------------------------------------------------------------------

// What a tool bar's own handlers get: a button double-clicked (wParam: its
// id), and a change of the bar's location (wParam: the new location).
enum : UINT { IWM_TOOL_DOUBLE_CLICK = 0x0400 + 0x7A8, IWM_TOOLBAR_LOCATION = 0x0400 + 0x7A9 };

// A tool bar of a frame: a row or a column of buttons docked at a side of
// the frame's client area, floating in a small frame of its own, or hidden.
// A button's command goes to the bar's own handlers as WM_COMMAND (wParam:
// the id) and, when none takes it, to the frame. A latchable button stays
// latched until another is; pressing a latched one again does nothing.
class KST_EXPORT IToolBar : public IWindow {
  public:
    enum Location : int32_t {
        aboveClient = 0,
        belowClient = 1,
        leftOfClient = 2,
        rightOfClient = 3,
        floating = 4,
        hidden = 5
    };
    struct Button {
        int32_t id = 0;
        HBITMAP bitmap{};
        HICON icon{}; // drawn when there is no bitmap
        std::string flyOverText;
        bool latchable = false;
        bool groupStart = false;
        bool latched = false;
    };
    static constexpr int32_t kButtonSize = 25;
    static constexpr int32_t kGroupGap = 6;

    // Made hidden (location 5) in frame.
    IToolBar(int id, IFrameWindow *frame);
    ~IToolBar() override;

    // False (and nothing added) for id 0 or an id the bar holds.
    bool addAsLast(const Button &button);
    bool remove(int32_t id);
    const std::vector<Button> &buttons() const { return buttons_; }
    const Button *button(int32_t id) const;
    // Latches the button (unlatching the others); false for an unknown or
    // not latchable one.
    bool latch(int32_t id);
    // The first latched button in order, -1 when none.
    int32_t latchedId() const;

    Location location() const { return location_; }
    void setLocation(Location where);
    // Shown: not hidden.
    bool isShown() const { return location_ != hidden; }
    bool isExpanded() const { return expanded_; }
    // The floating frame's lower-left corner on the screen.
    IPoint floatingPosition() const { return floating_at_; }
    void setFloatingPosition(const IPoint &screen);
    // The floating frame (null while docked or hidden).
    IWindow *floatingFrame() const { return floater_.get(); }
    // The arrangement of the buttons: kind 1 one line (across when line is 0,
    // down when 1); kind 2 a block of line + 1 columns.
    void setArrangement(int32_t kind, int32_t line);
    // The size the bar needs in its arrangement.
    ISize neededSize() const;
    // The button under a point of the bar (platform coordinates), 0 for none.
    int32_t buttonAt(int32_t x, int32_t y) const;
    RECT buttonRect(int32_t id) const;
    // Presses a button as a click would.
    void press(int32_t id);
    // The fly-over text shown now (empty when none is): a button's text
    // appears 100 ms after the pointer came onto it, on a pale yellow
    // ground, and goes when the pointer leaves the button or presses.
    std::string flyOverShown() const;
    static constexpr uint32_t kFlyOverDelayMs = 100;
    static constexpr uint32_t kFlyOverColour = 0x0080FFFF; // red 255, green 255, blue 128

  protected:
    LRESULT processMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    friend class IFrameWindow;
    std::vector<RECT> Places() const;
    void Relayout();
    void HideFlyOver();
    void ShowFlyOver();
    HWND fly_{};
    ITimer fly_timer_;
    int32_t fly_button_ = 0;
    IFrameWindow *frame_;
    std::vector<Button> buttons_;
    Location location_ = hidden;
    bool expanded_ = true;
    IPoint floating_at_{50, 50};
    std::unique_ptr<IFrameWindow> floater_;
    int32_t kind_ = 1, line_ = 0;
};

// ---- Menus ----------------------------------------------------------------------------------

// A pop-up menu of an owner window with an id of its own. Shown, it sends
// the owner WM_INITMENUPOPUP (the owner may enable, check and retitle
// items) and the command chosen as WM_COMMAND.
class KST_EXPORT IPopupMenu {
  public:
    IPopupMenu(IWindow *owner, uint32_t menuId);
    ~IPopupMenu();
    IPopupMenu(const IPopupMenu &) = delete;
    IPopupMenu &operator=(const IPopupMenu &) = delete;

    uint32_t menuId() const { return id_; }
    HMENU handle() const { return menu_; }
    IWindow *owner() const { return owner_; }
    void addText(uint16_t command, const char *text);
    void addSeparator();
    // The commands of the items in order (0 for a separator).
    std::vector<uint16_t> items() const;
    // Shows the menu at a point of the owner (library coordinates) and
    // waits until an item is chosen or the menu is dismissed. The target
    // (the owner when null) hears WM_INITMENUPOPUP and gets the command.
    void show(const IPoint &at, IWindow *target = nullptr);

    // The menu id registered for a platform menu (a pop-up's own, or a menu
    // bar's pull-down), 0 for none.
    static uint32_t idOfMenu(HMENU menu);

  private:
    IWindow *owner_;
    uint32_t id_;
    HMENU menu_;
};

// A frame's menu bar loaded from a MENU resource of a library; its
// pull-downs carry the ids firstPullDown, firstPullDown + 1, ... in the
// order the bar and its sub-menus are walked (depth first).
class KST_EXPORT IMenuBar {
  public:
    IMenuBar(const IResourceLibrary &library, uint32_t resourceId, IFrameWindow *frame, uint32_t firstPullDown);
    ~IMenuBar();
    IMenuBar(const IMenuBar &) = delete;
    IMenuBar &operator=(const IMenuBar &) = delete;
    HMENU handle() const { return menu_; }
    // The pull-down of that id (null for none).
    HMENU pullDown(uint32_t id) const;

  private:
    IFrameWindow *frame_;
    HMENU menu_{};
    std::vector<HMENU> pulls_;
};

// Setting items of a platform menu by command.
KST_API void IEnableMenuItem(HMENU menu, uint16_t command, bool on);
KST_API void ICheckMenuItem(HMENU menu, uint16_t command, bool on);
KST_API void ISetMenuItemText(HMENU menu, uint16_t command, const char *text);
KST_API bool IIsMenuItemEnabled(HMENU menu, uint16_t command);
KST_API bool IIsMenuItemChecked(HMENU menu, uint16_t command);

// An accelerator table of a library attached to a frame: keys pressed in
// the frame or any window in it that match the table reach the frame as
// WM_COMMAND.
class KST_EXPORT IAcceleratorHandler : public IHandler {
  public:
    IAcceleratorHandler(const IResourceLibrary &library, uint32_t resourceId, IFrameWindow *frame);
    bool isLoaded() const { return table_ != HACCEL(); }
    bool dispatchHandlerEvent(IEvent &event) override;

  private:
    IFrameWindow *frame_;
    HACCEL table_{};
};
