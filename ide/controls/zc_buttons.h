// The windows of the three button kinds and their peer.
#pragma once

#include <cstdint>
#include <memory>

#include "ide/controls/zc_base.h"

namespace zorva {

class ZCDialogClient;
class ZorvaButtonObject;
class ZorvaControlObject;

// A button's peer: the window's click becomes the button's Click (the mouse
// handler leaves presses alone in run mode).
class ZCButtonPeer : public ZCControl {
  public:
    ZCButtonPeer(SOMObject *object, IWindow *window);
    void handleWindowNotification(INotification what) override;
};

// A button's view: its window, peer and extra handler (the command button's
// key handler, the option button's and check box's click handler).
class ZCButtonWindow : public ZCViewPeer {
  public:
    enum class Kind { command, option, check };
    ZCButtonWindow(Kind kind, int id, ZCDialogClient *client, ZorvaButtonObject *control, const IRectangle &r);
    ~ZCButtonWindow() override;

    void setRunMode(bool run) override;
    void setEventsEnabled(bool enabled) override;
    void destroyWhenIdle() override {}

    // The value operations: option 1 selected, else 0; check 0, 1 or 2 (the
    // third state); a script's change fires no click.
    int16_t optionValue() const;
    void setOptionValue(int16_t value);
    int16_t checkValue() const;
    void setCheckValue(int16_t value);
    // Presses the button as a click would.
    void press();

    struct ClickHandler : IHandler {
        ZCButtonWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    struct KeyHandler : IHandler {
        ZCButtonWindow *owner = nullptr;
        bool runMode = true;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    Kind kind;
    std::unique_ptr<IWindow> window;
    std::unique_ptr<ZCButtonPeer> peer;
    ClickHandler click;
    KeyHandler keys;
};

ZCButtonWindow *ButtonWindowOf(ZorvaObject *o);
// The control's state given to its new window: the caption, then what
// PushControlWindowState gives.
void ApplyControlWindowState(ZorvaControlObject *c, IWindow *w, ZCControl *peer);
// Position and size, colours (when set), enabled and visible, border and
// pointer.
void PushControlWindowState(ZorvaControlObject *c, IWindow *w, ZCControl *peer);

} // namespace zorva
