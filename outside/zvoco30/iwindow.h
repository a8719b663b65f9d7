// ZVOCO30's windows: a window wrapper over the platform's windows, handlers
// attached by subclassing, a notification observer, system pointers, a frame
// window with a client, push buttons, radio buttons and check boxes, and a
// modal loop on a frame.
//
// Coordinates are the library's: origin at the bottom left of the parent's
// client area (of the screen for a top-level window), y going up; a
// rectangle's x2 and y2 lie just outside it. In window texts "~" marks the
// mnemonic (it becomes the platform's marker); a literal "&" stays literal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/user/messages.h"

struct IRectangle {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t width() const { return x2 - x1; }
    int32_t height() const { return y2 - y1; }
    bool operator==(const IRectangle &o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};

class IWindow;
class IToolBar;

// The procedure every wrapped window is subclassed with.
LRESULT CALLBACK IWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// One message as a handler sees it; result is the window's answer when the
// handler reports the message handled.
struct IEvent {
    IWindow *window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
};

// The message a window's own handlers get when the platform reports that the
// button window was clicked (before its observers hear of it).
enum : UINT { IWM_BUTTON_CLICK = 0x0400 + 0x7A0 };
// The window system's mnemonic match: sent to the windows of a frame in its
// modal loop when a key is typed with Alt (wParam: the character); a window
// that takes it answers non-zero and the key goes no further.
enum : UINT { IWM_MNEMONIC_MATCH = 0x003D };
// The message a list's own handlers get when the platform reports that the
// user changed its selection (a list box's or a combo box's list).
enum : UINT { IWM_SELECTION_CHANGE = 0x0400 + 0x7A1 };
// The messages a combo box's own handlers get when its list is about to be
// shown, and when the user changed the text of its entry field.
enum : UINT { IWM_LIST_SHOWN = 0x0400 + 0x7A2, IWM_TEXT_CHANGE = 0x0400 + 0x7A3 };

// Something attached to windows that sees their messages first (the most
// recently attached first). A disabled handler sees nothing.
class KST_EXPORT IHandler {
  public:
    IHandler() = default;
    virtual ~IHandler();
    IHandler(const IHandler &) = delete;
    IHandler &operator=(const IHandler &) = delete;

    IHandler &handleEventsFor(IWindow *window);
    IHandler &stopHandlingEventsFor(IWindow *window);
    IHandler &enable(bool on = true);
    IHandler &disable() { return enable(false); }
    bool isEnabled() const { return enabled_; }
    bool isAttachedTo(const IWindow *window) const;
    // True: handled; the window answers event.result and nothing else sees
    // the message.
    virtual bool dispatchHandlerEvent(IEvent &event) = 0;

  private:
    friend class IWindow;
    std::vector<IWindow *> windows_;
    bool enabled_ = true;
};

// What a window tells its observers while its notifications are on.
enum class INotification {
    buttonClicked,
    moved,
    activated,
    deactivated,
    fontChanged,
    backgroundColorChanged,
    foregroundColorChanged,
    // An entry field's or a combo box's text changed (sent with its text
    // non-empty only).
    textChanged,
};

class KST_EXPORT INotificationObserver {
  public:
    virtual ~INotificationObserver() = default;
    virtual void handleNotification(IWindow &source, INotification what) = 0;
};

// The platform's standard pointers by the library's numbers (0 arrow,
// 1 cross, 2 I-beam, 3 move, 4 size NE-SW, 5 size N-S, 6 size NW-SE,
// 7 size W-E, 10 wait, 13 no); another number gives the arrow.
KST_API HCURSOR ISystemPointer(int32_t which);

class KST_EXPORT IWindow {
  public:
    virtual ~IWindow();
    IWindow(const IWindow &) = delete;
    IWindow &operator=(const IWindow &) = delete;

    HWND handle() const { return hwnd_; }
    // The platform window still exists.
    bool isValid() const;
    static IWindow *windowWithHandle(HWND window);

    void show(bool on = true);
    void hide() { show(false); }
    bool isVisible() const;
    void enable(bool on = true);
    void disable() { enable(false); }
    bool isEnabled() const;
    virtual void setForegroundColor(uint32_t rgb);
    virtual void setBackgroundColor(uint32_t rgb);
    uint32_t foregroundColor() const { return fore_; }
    uint32_t backgroundColor() const { return back_; }
    // Position and size in the library's coordinates.
    void moveSizeTo(const IRectangle &r);
    IRectangle rect() const;
    // The client area's size in pixels.
    int32_t clientWidth() const;
    int32_t clientHeight() const;
    void positionBehindSiblings();
    void positionOnSiblings();
    void refresh();
    void setText(const char *text);
    std::string text() const;
    void setFocus();
    bool hasFocus() const;
    IWindow *parent() const;
    // The pointer shown while the pointer is over the window (null: the
    // window's own).
    void setPointer(HCURSOR pointer) { pointer_ = pointer; }

    void enableNotification(bool on = true);
    void disableNotification() { enableNotification(false); }
    bool isNotificationEnabled() const { return notify_; }
    void addObserver(INotificationObserver *o);
    void removeObserver(INotificationObserver *o);
    void notifyObservers(INotification what);

    // Offers a message of the window's own to its handlers: whether one
    // took it (its answer in *result), false also when the window went.
    bool offerOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result = nullptr);
    // The window's own processing of a message (what it does when no
    // handler took it).
    LRESULT defaultProcedure(UINT message, WPARAM wParam, LPARAM lParam);

  protected:
    IWindow() = default;
    // Takes a window made elsewhere (subclassed like the library's own).
    void adopt(HWND window);
    // Whether the object's end destroys the platform window (on by default).
    void setAutoDestroy(bool on) { auto_destroy_ = on; }
    // Creates the platform window (class, text in the library's form,
    // styles, parent or null, owner, rectangle, id) and subclasses it.
    void create(const char *cls, const char *text, DWORD style, DWORD ex_style, IWindow *parent, HWND owner,
                const IRectangle &r, int id);
    // Called with each message after the handlers passed on it; the answer
    // goes back to the platform.
    virtual LRESULT processMessage(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    friend class IHandler;
    friend LRESULT CALLBACK IWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    bool OfferToHandlers(IEvent &event, const std::shared_ptr<bool> &alive);
    void Forget();

    HWND hwnd_;
    WNDPROC previous_ = nullptr;
    std::vector<IHandler *> handlers_;
    std::vector<INotificationObserver *> observers_;
    bool notify_ = false;
    uint32_t fore_ = 0, back_ = 0xFFFFFF;
    bool colors_set_ = false;
    HBRUSH brush_ = nullptr;
    HCURSOR pointer_ = nullptr;
    bool auto_destroy_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A window the library did not make: the object sees its messages while it
// lives and leaves the window alive when it goes.
class KST_EXPORT IWrappedWindow : public IWindow {
  public:
    explicit IWrappedWindow(HWND window) {
        adopt(window);
        setAutoDestroy(false);
    }
};

// A plain window (a client area, an overlay).
class KST_EXPORT IPlainWindow : public IWindow {
  public:
    // transparent: a window over its siblings that draws nothing (they
    // show through it).
    IPlainWindow(int id, IWindow *parent, const IRectangle &r, bool transparent = false);

  protected:
    LRESULT processMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    bool transparent_;
};

// A window that is never shown: it carries user events to the message
// loop. An event id travels as the message IWM_USER_EVENT_BASE + id.
enum : UINT { IWM_USER_EVENT_BASE = 0x0400 + 0x800 };
class KST_EXPORT IObjectWindow : public IWindow {
  public:
    IObjectWindow();
    // Posts user event id with its parameter; false when the window went.
    bool postEvent(uint32_t id, intptr_t parameter);
};

// A handler of an object window's user events.
class KST_EXPORT IUserEventHandler : public IHandler {
  public:
    // True: handled.
    virtual bool userEvent(uint32_t id, intptr_t parameter) = 0;
    bool dispatchHandlerEvent(IEvent &event) override;
};

// A top-level frame with a title, frame controls and a client window that
// fills its client area.
class KST_EXPORT IFrameWindow : public IWindow {
  public:
    // style: the platform's WS_ styles; owner may be null.
    IFrameWindow(int id, HWND owner, const IRectangle &r, DWORD style, DWORD ex_style, const char *title);
    ~IFrameWindow() override;

    void setClient(IWindow *client);
    IWindow *client() const { return client_; }
    // Whether the frame has a title bar; adding one remembers the styles
    // that restoreTitle puts back.
    bool hasTitleBar() const;
    void addTitleBar();
    void restoreTitleBar();
    // Shows the frame and runs its modal loop through the platform's
    // messages until dismiss or the window's end; the window that was
    // active before the frame (or when the loop began) is disabled
    // meanwhile and hears when the loop goes idle (WM_ENTERIDLE). The answer is dismiss's value (0 when
    // the window went).
    int32_t showModally();
    void dismiss(int32_t result);
    bool isModal() const { return modal_ != nullptr; }
    // The window inside the frame that has the focus, or, while the frame
    // is inactive, the one that had it when it was deactivated (or null).
    HWND focusWindow() const;
    // Tool bars docked at the sides of the client area take their room
    // first; the client fills the rest. A bar tells its frame when it goes.
    void addToolBar(IToolBar *bar);
    void removeToolBar(IToolBar *bar);
    void layoutClient();

  protected:
    LRESULT processMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    static bool OfferMnemonic(HWND frame, WPARAM character);
    struct ModalState {
        bool ended = false;
        int32_t result = 0;
    };
    IWindow *client_ = nullptr;
    std::vector<IToolBar *> bars_;
    std::shared_ptr<ModalState> modal_;
    DWORD saved_style_ = 0;
    bool title_added_ = false;
    HWND active_before_; // the window active when the frame was made
    HWND focus_;         // the control that had the focus at deactivation
};

// A close request of a frame (the system menu, the close box, Alt+F4):
// closed answers whether the request was handled; handled requests never
// close the frame by themselves.
class KST_EXPORT IFrameHandler : public IHandler {
  public:
    bool dispatchHandlerEvent(IEvent &event) override;

  protected:
    virtual bool closed(IEvent &event) = 0;
};

class KST_EXPORT IPushButton : public IWindow {
  public:
    // owner_draw: the parent draws the button (WM_DRAWITEM); no tab stop.
    IPushButton(int id, IWindow *parent, const IRectangle &r, bool owner_draw = false);
    void setDefault(bool on);
    bool isDefault() const { return default_; }
    void setCancel(bool on) { cancel_ = on; }
    bool isCancel() const { return cancel_; }
    // Presses the button as a click would.
    void click();

  private:
    bool default_ = false;
    bool cancel_ = false;
};

// A radio button that selects itself when clicked.
class KST_EXPORT IRadioButton : public IWindow {
  public:
    IRadioButton(int id, IWindow *parent, const IRectangle &r);
    void select(bool on = true);
    bool isSelected() const;
    void click();
};

// A three-state check box that does not check itself.
class KST_EXPORT ICheckBox : public IWindow {
  public:
    ICheckBox(int id, IWindow *parent, const IRectangle &r);
    // 0 unchecked, 1 checked, 2 the third state.
    void setCheckState(int32_t state);
    int32_t checkState() const;
    void click();
};

// A group box: a captioned outline drawn behind the controls it groups.
class KST_EXPORT IGroupBox : public IWindow {
  public:
    IGroupBox(int id, IWindow *parent, const IRectangle &r);
};

struct ISize {
    int32_t width = 0, height = 0;
};

// A static text. style: the platform's SS_ styles (the alignment, word
// break, prefix) added to a visible child's.
class KST_EXPORT IStaticText : public IWindow {
  public:
    IStaticText(int id, IWindow *parent, const IRectangle &r, DWORD style);
    // The library's alignments: 0 left, 2 centred, 3 right.
    void setAlignment(int32_t alignment);
    // What one line of the whole text needs in the window's font (the
    // mnemonic marker takes no room).
    ISize textSize() const;
};

// A list box. style: the platform's LBS_ styles added to a visible child
// list that tells its parent of selection changes. Indexes are 0-based; the
// index queries answer -1 for none.
class KST_EXPORT IListBox : public IWindow {
  public:
    IListBox(int id, IWindow *parent, const IRectangle &r, DWORD style);
    void addAsLast(const std::string &text);
    void insertAt(int32_t index, const std::string &text);
    void removeAt(int32_t index);
    void removeAll();
    int32_t count() const;
    std::string itemText(int32_t index) const;
    // Multiple or extended selection: each entry on its own; else the one
    // selected entry.
    bool isMultipleSelect() const;
    void select(int32_t index, bool on);
    void selectAll(bool on);
    bool isSelected(int32_t index) const;
    int32_t selection() const;
    int32_t top() const;
    void setTop(int32_t index);
};

// A combo box: the platform's combo box, with an entry field (the simple and
// drop-down kinds) or without one (the drop-down list). style: the
// platform's CBS_ styles added to a visible child that tells its parent of
// its changes. Indexes are 0-based; the index queries answer -1 for none.
class KST_EXPORT IComboBox : public IWindow {
  public:
    IComboBox(int id, IWindow *parent, const IRectangle &r, DWORD style);
    void addAsLast(const std::string &text);
    void insertAt(int32_t index, const std::string &text);
    void removeAt(int32_t index);
    void removeAll();
    int32_t count() const;
    std::string itemText(int32_t index) const;
    // Selecting shows the item's text in the entry field; deselecting
    // leaves the entry field's text as it is.
    void select(int32_t index);
    void deselect();
    int32_t selection() const;
    int32_t top() const;
    void setTop(int32_t index);
    // The text searches of the list, from the item after start (-1: the
    // first) round to start: kind 2 the item whose whole text is text,
    // kind 0 the first item starting with it; case counts when
    // caseSensitive. The answer is the item's index, or -1.
    int32_t locateText(const std::string &text, int32_t kind, bool caseSensitive, int32_t start = -1) const;
    bool isEditable() const;
    // The entry field (none for a drop-down list).
    HWND entryField() const;
    // Opens or closes the list (a simple combo's list is always shown).
    virtual void setListShown(bool on);
    bool isListShown() const;
    // The closed combo's own height (its entry field's).
    int32_t fieldHeight() const;
};

// The library's multi-line edit: the platform's edit control with the
// multi-line style. style: the platform's ES_ and WS_ styles added to a
// visible child (word wrap is the absence of ES_AUTOHSCROLL and WS_HSCROLL).
// The change of its text reaches its own handlers as IWM_TEXT_CHANGE.
class KST_EXPORT IMultiLineEdit : public IWindow {
  public:
    IMultiLineEdit(int id, IWindow *parent, const IRectangle &r, DWORD style);
    void setReadOnly(bool on);
    bool isReadOnly() const;
    int32_t numberOfLines() const;
    // The height of the text area in pixels (the client area's).
    int32_t visibleHeight() const { return clientHeight(); }
    // The line height of the window's font in pixels.
    int32_t fontHeight() const;
};

// The library's entry field: the platform's single-line edit. style: the
// platform's ES_ styles added to a visible child; ES_PASSWORD masks the
// text. The change of its text reaches its own handlers as IWM_TEXT_CHANGE.
class KST_EXPORT IEntryField : public IWindow {
  public:
    IEntryField(int id, IWindow *parent, const IRectangle &r, DWORD style);
    void setReadOnly(bool on);
    bool isReadOnly() const;
    bool isMasked() const;
};

// The library's slider: a shaft along the window with an arm the user
// drags, tick marks on one side or both, and detents (marks under the
// shaft). Positions are pixels along the track from its start (the left,
// or the top of a vertical slider), 0 to trackLength() - 1. While the arm is
// dragged the slider's own handlers get IWM_SLIDER_MOVING; when the user
// has placed it (the press ended), IWM_SLIDER_CHANGED. Before drawing its
// shaft it offers IWM_SLIDER_DRAW_SHAFT (wParam: the HDC, lParam: the
// shaft's RECT); a handler that takes it draws the shaft instead.
enum : UINT {
    IWM_SLIDER_MOVING = 0x0400 + 0x7A4,
    IWM_SLIDER_CHANGED = 0x0400 + 0x7A5,
    IWM_SLIDER_DRAW_SHAFT = 0x0400 + 0x7A6,
};
class KST_EXPORT ISlider : public IWindow {
  public:
    // style: vertical; the scale sides: A above a horizontal shaft (left of
    // a vertical one), B below it (right of it).
    enum : DWORD { vertical = 0x1, scaleA = 0x2, scaleB = 0x4 };
    ISlider(int id, IWindow *parent, const IRectangle &r, DWORD style);

    bool isVertical() const { return (style_ & vertical) != 0; }
    int32_t trackLength() const;
    int32_t armPosition() const { return arm_; }
    // Moves the arm (clamped to the track) and repaints; no notification.
    void moveArmTo(int32_t position);
    // The scale: increments ticks, each with its own length (0: none).
    void setScale(int32_t increments);
    int32_t scale() const { return static_cast<int32_t>(ticks_.size()) - 1; }
    void setTickLength(int32_t increment, int32_t length);
    int32_t tickLength(int32_t increment) const;
    // A detent at a track position; the answer identifies it.
    int32_t addDetent(int32_t position);
    void removeDetent(int32_t id);
    // Whether the user is dragging the arm.
    bool isDragging() const { return dragging_; }
    // The shaft in the window's pixels (platform coordinates).
    RECT shaftRect() const;

  protected:
    LRESULT processMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    int32_t TrackStart() const;
    int32_t PositionAt(LPARAM point) const;
    void Notify(UINT message);
    void Paint(HDC dc);
    DWORD style_;
    int32_t arm_ = 0;
    bool dragging_ = false;
    std::vector<int32_t> ticks_{0, 0};
    std::vector<std::pair<int32_t, int32_t>> detents_; // id, position
    int32_t next_detent_ = 1;
};

// A timer of the library: calls its function every period milliseconds
// (through the platform's timer messages) until stopped.
class KST_EXPORT ITimer {
  public:
    ITimer() = default;
    ~ITimer();
    ITimer(const ITimer &) = delete;
    ITimer &operator=(const ITimer &) = delete;

    void start(std::function<void()> tick, uint32_t period);
    void stop();
    bool isStarted() const { return id_ != 0; }

  private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
    std::function<void()> tick_;
    UINT_PTR id_ = 0;
};
