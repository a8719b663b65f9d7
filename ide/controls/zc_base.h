// The window layer's common parts: the peer that binds a dialog object to a
// ZVOCO30 window (ZCBase), the generic control peer (ZCControl) and the input
// handlers every peer carries (mouse, keyboard, focus), with the key-code and
// pointer tables the scripts see.
#pragma once

#include <cstdint>
#include <functional>

#include "ide/controls/object.h"
#include "outside/zvoco30/iwindow.h"

namespace zorva {

// A call on object in a fresh environment that is freed afterwards; what it
// raised is dropped. values appends the arguments after the target and the
// environment.
void CallFresh(SOMObject *object, const char *method, const std::function<void(SomArgWriter &)> &values = nullptr,
               void *result = nullptr);

// The script's key code of a platform virtual key (the library's key table;
// keys outside it give 252; a key with no library number answers -1).
int32_t ScriptKeyCode(UINT vk, bool shift);
// The library's virtual-key number of a platform key (-1: none).
int32_t LibraryKeyNumber(UINT vk, bool shift);
int32_t KeyCodeOfLibraryKey(int32_t key);

// The pointer of a MousePointer value; use_default tells whether the value
// asks for the window's own pointer. 99 answers current.
HCURSOR SelectPointer(int32_t value, HCURSOR current, bool *use_default);

class ZCBase : public INotificationObserver {
  public:
    ZCBase(SOMObject *object, IWindow *window, bool announce_view);
    ~ZCBase() override;
    ZCBase(const ZCBase &) = delete;
    ZCBase &operator=(const ZCBase &) = delete;

    void handleNotification(IWindow &, INotification what) override { handleWindowNotification(what); }
    virtual void handleWindowNotification(INotification what);
    virtual void setEventsEnabled(bool flag);
    virtual void setRunMode(bool flag);
    void doSelect(int32_t button, int32_t shift, int32_t x, int32_t y);
    void doDblClick();

    SOMObject *object;
    IWindow *window;
    bool eventsEnabled = false;
    bool runMode = true;
    bool reportChanges = true;
    bool announceView;
    bool observing = false;
};

class ZCMouseHandler : public IHandler {
  public:
    explicit ZCMouseHandler(ZCBase *owner);
    bool dispatchHandlerEvent(IEvent &event) override;
    void setRunPointer(int32_t value);
    void setEditPointer(int32_t value);

    bool useDefaultPointer = true;
    HCURSOR runPointer = nullptr;
    HCURSOR editPointer = nullptr;
    ZCBase *owner;
    bool runMode = true;
    bool eventsEnabled = false;
    int32_t x = 0, y = 0, shift = 0, button = 0;
    bool clickRaised = false;
    // A button's peer: presses reach the script as the button's Click, not
    // as mouse events.
    bool leaveButtonClicks = false;
};

class ZCKeyHandler : public IHandler {
  public:
    explicit ZCKeyHandler(ZCBase *owner);
    bool dispatchHandlerEvent(IEvent &event) override;

    ZCBase *owner;
    bool runMode = true;
    int32_t keyCode = 0, keyAscii = 0, shift = 0;
    bool keyIsDown = false;
};

class ZCFocusHandler : public IHandler {
  public:
    explicit ZCFocusHandler(ZCBase *owner);
    bool dispatchHandlerEvent(IEvent &event) override;

    ZCBase *owner;
    bool runMode = false;
};

// Draws a one-pixel outline round the window after its own paint.
class ZCBorderPainter : public IHandler {
  public:
    bool dispatchHandlerEvent(IEvent &event) override;
};

class ZCControl : public ZCBase {
  public:
    ZCControl(SOMObject *object, IWindow *window, bool announce_view);
    ~ZCControl() override;
    void setEventsEnabled(bool flag) override;
    void setRunMode(bool flag) override;
    virtual void setBorder(bool flag);

    ZCBorderPainter border;
    ZCMouseHandler mouse;
    ZCKeyHandler keys;
    ZCFocusHandler focus;
};

// A key the control's own window uses (a list's vertical arrows): the
// script hears it through the peer's key handler, then the window's own
// processing moves; the dialog's navigation never sees it. Handled.
bool KeepOwnKey(ZCControl *peer, IEvent &event);

// The message that carries a focus change to the script.
enum : UINT { kFocusMessage = 0x1000 };

// Mouse event details: the modifier sum (1 shift, 2 control, 4 alt) and
// the script's button number of a platform button message.
int32_t ShiftState(WPARAM mouse_keys);

} // namespace zorva
