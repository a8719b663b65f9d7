// The text box's windows: creation with the peer and the edit handler, the
// mode and event switches, Change, the keys of the multi-line edit and the
// selection kept across a focus change.
#include "ide/controls/zc_text.h"

#include "ide/controls/dialog.h"
#include "ide/controls/text_box.h"
#include "ide/controls/text_state.h"
#include "ide/controls/zc_dialog.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace zorva {

namespace zc_text_detail {

// The keys that move inside the text: the dialog's navigation never takes
// them from a multi-line edit.
bool MovesInText(WPARAM vk) {
    return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END ||
           vk == VK_PRIOR || vk == VK_NEXT;
}

// The script hears the key; nothing else happens.
bool Consume(ZCControl *peer, IEvent &event) {
    if (peer->keys.isEnabled() && peer->keys.isAttachedTo(event.window))
        peer->keys.dispatchHandlerEvent(event);
    event.result = 0;
    return true;
}

// Enter handed to the dialog: its default button is pressed.
void PressDefaultButton(ZorvaTextBoxObject *c) {
    ZorvaDialogObject *d = LiveDialog(c->parent);
    if (!d || !d->controls)
        return;
    SOMObject *button = nullptr;
    CallFresh(d->controls, "getDefaultButton", nullptr, &button);
    if (button && somIsObj(button))
        CallFresh(button, "DoClick");
}

} // namespace zc_text_detail

ZCTextBoxWindow::ZCTextBoxWindow(bool entry_field, int id, ZCDialogClient *client, ZorvaTextBoxObject *c,
                                 const IRectangle &r, DWORD style)
    : control(c), entry(entry_field) {
    if (entry)
        window = std::make_unique<IEntryField>(id, client, r, style);
    else
        window = std::make_unique<IMultiLineEdit>(id, client, r, style);
    verticalBar = !entry && (style & WS_VSCROLL) != 0;
    peer = std::make_unique<Peer>(c, window.get(), true);
    edit_handler = std::make_unique<EditHandler>(this, window.get());
    keys.owner = this;
    focus.owner = this;
    focus.handleEventsFor(window.get());
    if (!entry)
        keys.handleEventsFor(window.get());
    uint8_t run = 0, events = 0;
    CallFresh(c, "isRunMode", nullptr, &run);
    CallFresh(c, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
}

ZCTextBoxWindow::~ZCTextBoxWindow() {
    if (control->text && control->text->window == edit_handler.get())
        control->text->window = nullptr;
    edit_handler->stopHandlingEventsFor(window.get());
    keys.stopHandlingEventsFor(window.get());
    focus.stopHandlingEventsFor(window.get());
    peer.reset();
}

// The edit handler listens in run mode only: nothing fires in design.
void ZCTextBoxWindow::setRunMode(bool run) {
    peer->setRunMode(run);
    if (run) {
        if (!edit_handler->isAttachedTo(window.get()))
            edit_handler->handleEventsFor(window.get());
        edit_handler->enable(peer->eventsEnabled);
    } else {
        edit_handler->stopHandlingEventsFor(window.get());
    }
    focus.enable(run);
    keys.enable(run);
}

void ZCTextBoxWindow::setEventsEnabled(bool enabled) {
    peer->setEventsEnabled(enabled);
    edit_handler->enable(enabled);
}

bool ZCTextBoxWindow::isFull() const {
    auto *m = dynamic_cast<IMultiLineEdit *>(window.get());
    if (!m || singleLine || verticalBar)
        return false;
    const int32_t line = m->fontHeight();
    return line > 0 && m->numberOfLines() >= m->visibleHeight() / line;
}

void ZCTextBoxWindow::edit() {
    ZorvaTextBoxObject *c = control;
    SOMObject *dialog = c->parent && somIsObj(c->parent) ? c->parent : nullptr;
    CallFresh(dialog, "DoEnterEvent");
    CallFresh(c, "edit");
    CallFresh(dialog, "DoExitEvent");
}

bool ZCTextBoxWindow::KeyHandler::dispatchHandlerEvent(IEvent &event) {
    using namespace zc_text_detail;
    ZCTextBoxWindow *o = owner;
    if (event.message == WM_CHAR && (event.wParam == '\r' || event.wParam == '\n') && swallowReturn) {
        swallowReturn = false;
        event.result = 0;
        return true;
    }
    if (event.message != WM_KEYDOWN)
        return false;
    swallowReturn = false;
    const WPARAM vk = event.wParam;
    if (vk == VK_ESCAPE)
        return Consume(o->peer.get(), event);
    if (vk == VK_RETURN) {
        if (o->singleLine) {
            swallowReturn = true;
            Consume(o->peer.get(), event);
            PressDefaultButton(o->control);
            return true;
        }
        if (o->isFull()) {
            swallowReturn = true;
            return Consume(o->peer.get(), event);
        }
        return false;
    }
    if (MovesInText(vk) && !(o->singleLine && (vk == VK_UP || vk == VK_DOWN)))
        return KeepOwnKey(o->peer.get(), event);
    return false;
}

bool ZCTextBoxWindow::FocusHandler::dispatchHandlerEvent(IEvent &event) {
    ZCTextBoxWindow *o = owner;
    if (event.message == WM_KILLFOCUS) {
        o->edit_handler->setCursor(0);
    } else if (event.message == WM_SETFOCUS) {
        ZCTextState *state = o->control->text.get();
        if (state && state->keptLength() != 0) {
            const int32_t start = state->keptStart(), length = state->keptLength();
            const int32_t end = length < 0 ? o->edit_handler->textLength() - 1 : start + length - 1;
            o->edit_handler->selectRange(start, end);
        }
    }
    return false;
}

ZCTextBoxWindow *TextBoxWindowOf(ZorvaObject *o) {
    return o && o->peer ? dynamic_cast<ZCTextBoxWindow *>(o->peer.get()) : nullptr;
}

} // namespace zorva
