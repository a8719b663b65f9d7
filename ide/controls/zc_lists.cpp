// The list box's window and its selection handler.
#include "ide/controls/zc_lists.h"

#include "ide/controls/dialog.h"
#include "ide/controls/list_box.h"
#include "ide/controls/zc_dialog.h"
#include "platform/user/user.h"

namespace zorva {

ZCListBoxWindow::ZCListBoxWindow(int id, ZCDialogClient *client, ZorvaListBoxObject *c, const IRectangle &r,
                                 DWORD style)
    : control(c) {
    window = std::make_unique<IListBox>(id, client, r, style);
    peer = std::make_unique<ZCControl>(c, window.get(), true);
    selection_handler.owner = this;
    own_keys.owner = this;
    own_keys.handleEventsFor(window.get());
    uint8_t run = 0, events = 0;
    CallFresh(c, "isRunMode", nullptr, &run);
    CallFresh(c, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
}

ZCListBoxWindow::~ZCListBoxWindow() {
    if (control->list && control->list->window == this)
        control->list->window = nullptr;
    selection_handler.stopHandlingEventsFor(window.get());
    own_keys.stopHandlingEventsFor(window.get());
    peer.reset();
}

void ZCListBoxWindow::setRunMode(bool run) {
    peer->setRunMode(run);
    if (run) {
        selection_handler.handleEventsFor(window.get());
        selection_handler.enable(peer->eventsEnabled);
    } else {
        selection_handler.stopHandlingEventsFor(window.get());
    }
}

void ZCListBoxWindow::setEventsEnabled(bool enabled) {
    peer->setEventsEnabled(enabled);
    selection_handler.enable(enabled);
}

// The entry keeps its place and its selection.
void ZCListBoxWindow::setItemText(int32_t index, const std::string &text) {
    const bool selected = window->isSelected(index);
    window->removeAt(index);
    window->insertAt(index, text);
    if (selected)
        window->select(index, true);
}

// The pick runs as an event of the dialog, so that a handler closing it
// leaves its windows until the pick has been handled.
bool ZCListBoxWindow::SelectionHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message != IWM_SELECTION_CHANGE)
        return false;
    const int32_t now = owner->window->selection();
    if (now != last || owner->window->isMultipleSelect()) {
        last = now;
        ZorvaListBoxObject *c = owner->control;
        SOMObject *dialog = c->parent && somIsObj(c->parent) ? c->parent : nullptr;
        CallFresh(dialog, "DoEnterEvent");
        CallFresh(c, "pick");
        CallFresh(dialog, "DoExitEvent"); // the window may be gone after this
    }
    event.result = 0;
    return true;
}

bool ZCListBoxWindow::OwnKeys::dispatchHandlerEvent(IEvent &event) {
    if (event.message != WM_KEYDOWN || !owner->peer->runMode)
        return false;
    const WPARAM vk = event.wParam;
    if (vk != VK_UP && vk != VK_DOWN && vk != VK_HOME && vk != VK_END && vk != VK_PRIOR && vk != VK_NEXT)
        return false;
    return KeepOwnKey(owner->peer.get(), event);
}

ZCListBoxWindow *ListBoxWindowOf(ZorvaObject *o) {
    return o && o->peer ? dynamic_cast<ZCListBoxWindow *>(o->peer.get()) : nullptr;
}

} // namespace zorva
