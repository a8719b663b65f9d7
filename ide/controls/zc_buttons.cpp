// The button windows: a command button as a push button, an option button
// as a radio button that selects itself, a check box as a three-state box
// that only the click handler toggles; each with its button peer, which turns
// the window's click into the button's Click, and the render of each kind.
#include "ide/controls/zc_buttons.h"

#include "ide/controls/button_caption.h"
#include "ide/controls/buttons.h"
#include "ide/controls/dialog.h"
#include "ide/controls/zc_dialog.h"
#include "platform/user/user.h"

namespace zorva {

namespace zc_buttons_detail {

enum : int32_t { kCommandIcon = 9203, kCheckIcon = 9205, kOptionIcon = 9206 };

} // namespace zc_buttons_detail

ZCButtonPeer::ZCButtonPeer(SOMObject *o, IWindow *w) : ZCControl(o, w, true) { mouse.leaveButtonClicks = true; }

// A click reaches the button's listeners as one Click; it counts as an event
// of the dialog too, so that a handler closing the dialog leaves its windows
// until the click has been handled.
void ZCButtonPeer::handleWindowNotification(INotification what) {
    if (what != INotification::buttonClicked) {
        ZCControl::handleWindowNotification(what);
        return;
    }
    ZorvaControlObject *c = LiveControl(object);
    SOMObject *dialog = c && c->parent && somIsObj(c->parent) ? c->parent : nullptr;
    CallFresh(dialog, "DoEnterEvent");
    CallFresh(object, "ButtonClicked");
    CallFresh(dialog, "DoExitEvent"); // the peer may be gone after this
}

ZCButtonWindow::ZCButtonWindow(Kind k, int id, ZCDialogClient *client, ZorvaButtonObject *control, const IRectangle &r)
    : kind(k) {
    switch (kind) {
    case Kind::command:
        window = std::make_unique<IPushButton>(id, client, r);
        break;
    case Kind::option:
        window = std::make_unique<IRadioButton>(id, client, r);
        break;
    case Kind::check:
        window = std::make_unique<ICheckBox>(id, client, r);
        break;
    }
    keys.owner = this;
    click.owner = this;
    if (kind == Kind::command)
        keys.handleEventsFor(window.get());
    peer = std::make_unique<ZCButtonPeer>(control, window.get());
    uint8_t run = 0, events = 0;
    CallFresh(control, "isRunMode", nullptr, &run);
    CallFresh(control, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
}

ZCButtonWindow::~ZCButtonWindow() {
    keys.stopHandlingEventsFor(window.get());
    click.stopHandlingEventsFor(window.get());
    peer.reset();
}

void ZCButtonWindow::setRunMode(bool run) {
    if (kind == Kind::command) {
        keys.runMode = run;
        peer->setRunMode(run);
        return;
    }
    peer->setRunMode(run);
    if (run) {
        click.handleEventsFor(window.get());
        click.enable(peer->eventsEnabled);
    } else {
        click.stopHandlingEventsFor(window.get());
    }
}

void ZCButtonWindow::setEventsEnabled(bool enabled) {
    if (kind == Kind::command) {
        keys.enable(true);
        peer->setEventsEnabled(enabled);
        return;
    }
    peer->setEventsEnabled(enabled);
    click.enable(enabled);
}

int16_t ZCButtonWindow::optionValue() const {
    auto *r = dynamic_cast<IRadioButton *>(window.get());
    return r && r->isSelected() ? 1 : 0;
}

// A value a script sets fires no click of the window.
void ZCButtonWindow::setOptionValue(int16_t value) {
    auto *r = dynamic_cast<IRadioButton *>(window.get());
    if (!r)
        return;
    const bool notifying = r->isNotificationEnabled();
    r->disableNotification();
    r->select(value == 1);
    if (notifying)
        r->enableNotification();
}

int16_t ZCButtonWindow::checkValue() const {
    auto *c = dynamic_cast<ICheckBox *>(window.get());
    return c ? static_cast<int16_t>(c->checkState()) : 0;
}

void ZCButtonWindow::setCheckValue(int16_t value) {
    auto *c = dynamic_cast<ICheckBox *>(window.get());
    if (!c || value < 0 || value > 2)
        return;
    const bool notifying = c->isNotificationEnabled();
    c->disableNotification();
    const bool clicking = click.isEnabled();
    click.disable();
    c->setCheckState(0);
    if (value != 0)
        c->setCheckState(value);
    click.enable(clicking);
    if (notifying)
        c->enableNotification();
}

void ZCButtonWindow::press() {
    if (auto *p = dynamic_cast<IPushButton *>(window.get()))
        p->click();
    else if (auto *r = dynamic_cast<IRadioButton *>(window.get()))
        r->click();
    else if (auto *c = dynamic_cast<ICheckBox *>(window.get()))
        c->click();
}

// Option button: the window selected itself; nothing more. Check box: a
// click turns a checked or third-state box off, an unchecked one on.
bool ZCButtonWindow::ClickHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message != IWM_BUTTON_CLICK)
        return false;
    if (owner->kind == Kind::check) {
        auto *c = dynamic_cast<ICheckBox *>(owner->window.get());
        const bool notifying = c->isNotificationEnabled();
        c->disableNotification();
        disable();
        c->setCheckState(c->checkState() != 0 ? 0 : 1);
        enable();
        if (notifying)
            c->enableNotification();
    }
    event.result = 1;
    return true;
}

// In edit mode the space bar does not press the button; in run mode the
// push button presses itself (its click then reaches the script once).
bool ZCButtonWindow::KeyHandler::dispatchHandlerEvent(IEvent &event) {
    if (runMode)
        return false;
    const UINT m = event.message;
    if ((m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR) && event.wParam == VK_SPACE) {
        event.result = 0;
        return true;
    }
    return false;
}

ZCButtonWindow *ButtonWindowOf(ZorvaObject *o) {
    return o && o->peer ? dynamic_cast<ZCButtonWindow *>(o->peer.get()) : nullptr;
}

// The common state of a control pushed into its new window: caption,
// colours, enabled and visible, border, pointer.
void ApplyControlWindowState(ZorvaControlObject *c, IWindow *w, ZCControl *peer) {
    Environment *ev = SOM_CreateLocalEnvironment();
    std::string caption = c->caption ? c->caption->str() : std::string();
    const char *text = caption.c_str();
    CallSomWith(c, ev, "_set_Caption", tk_string, text);
    somExceptionFree(ev);
    SOM_DestroyLocalEnvironment(ev);
    PushControlWindowState(c, w, peer);
}

void PushControlWindowState(ZorvaControlObject *c, IWindow *w, ZCControl *peer) {
    const ZorvaRectangle &pixels = c->PixelRectangle();
    IRectangle r{pixels.left, pixels.top, pixels.right, pixels.bottom};
    if (!(w->rect() == r))
        w->moveSizeTo(r);
    if (c->colors_set) {
        w->setForegroundColor(c->fore);
        w->setBackgroundColor(c->back);
    }
    w->enable(c->enabled);
    w->show(c->visible);
    peer->setBorder(c->border_style == 1);
    peer->mouse.setRunPointer(c->mouse_pointer);
    c->window_handle = w->handle().Value();
}

void ZorvaButtonObject::MakeWindow() {
    using namespace zc_buttons_detail;
    ZCDialogClient *client = ClientOf(LiveDialog(parent));
    const StockKind *k = StockKindOf(somGetClass());
    if (!client || !k)
        return;
    ZCButtonWindow::Kind kind;
    if (k->icon == kCommandIcon)
        kind = ZCButtonWindow::Kind::command;
    else if (k->icon == kOptionIcon)
        kind = ZCButtonWindow::Kind::option;
    else if (k->icon == kCheckIcon)
        kind = ZCButtonWindow::Kind::check;
    else
        return;
    // Events are off while the window is made: the new window's state
    // fires no click.
    const bool events = events_enabled;
    if (events) {
        events_enabled = false;
        if (peer)
            peer->setEventsEnabled(false);
    }
    if (ZCButtonWindow *old = ButtonWindowOf(this)) {
        if (kind == ZCButtonWindow::Kind::option)
            value = old->optionValue();
        else if (kind == ZCButtonWindow::Kind::check)
            value = old->checkValue();
    }
    DeleteView();
    const ZorvaRectangle &pixels = PixelRectangle();
    auto *w =
        new ZCButtonWindow(kind, id, client, this, IRectangle{pixels.left, pixels.top, pixels.right, pixels.bottom});
    ZorvaAttachView(this, w);
    if (kind == ZCButtonWindow::Kind::command) {
        auto *push = static_cast<IPushButton *>(w->window.get());
        push->setDefault(default_button != 0);
        push->setCancel(cancel != 0);
    } else if (kind == ZCButtonWindow::Kind::option) {
        w->setOptionValue(value);
    } else {
        w->setCheckValue(value);
    }
    ApplyControlWindowState(this, w->window.get(), w->peer.get());
    if (events) {
        events_enabled = true;
        w->setEventsEnabled(true);
    }
}

} // namespace zorva
