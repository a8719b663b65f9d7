// The list box's window: a list box whose selection handler, in run mode,
// reports the user's choice to the list box object as its pick.
#pragma once

#include <cstdint>
#include <memory>

#include "ide/controls/list_data.h"
#include "ide/controls/zc_base.h"

namespace zorva {

class ZCDialogClient;
class ZorvaListBoxObject;

class ZCListBoxWindow : public ZCViewPeer, public ZCItemWindow {
  public:
    ZCListBoxWindow(int id, ZCDialogClient *client, ZorvaListBoxObject *control, const IRectangle &r, DWORD style);
    ~ZCListBoxWindow() override;

    void setRunMode(bool run) override;
    void setEventsEnabled(bool enabled) override;
    void destroyWhenIdle() override {}

    bool isListBox() const override { return true; }
    void addAsLast(const std::string &text) override { window->addAsLast(text); }
    void insertAt(int32_t index, const std::string &text) override { window->insertAt(index, text); }
    void removeAt(int32_t index) override { window->removeAt(index); }
    void removeAll() override { window->removeAll(); }
    void setItemText(int32_t index, const std::string &text) override;
    void select(int32_t index, bool on) override { window->select(index, on); }
    void deselectAll() override { window->selectAll(false); }
    void selectAll() override { window->selectAll(true); }
    int32_t selection() const override { return window->selection(); }
    bool isSelected(int32_t index) const override { return window->isSelected(index); }
    int32_t top() const override { return window->top(); }
    void setTop(int32_t index) override { window->setTop(index); }

    // Reports a changed selection to the list box as its pick.
    struct SelectionHandler : IHandler {
        ZCListBoxWindow *owner = nullptr;
        int32_t last = -1;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    // The list's own keys (vertical arrows, Home, End, the page keys) move
    // its selection, not the dialog's focus.
    struct OwnKeys : IHandler {
        ZCListBoxWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    ZorvaListBoxObject *control;
    std::unique_ptr<IListBox> window;
    std::unique_ptr<ZCControl> peer;
    SelectionHandler selection_handler;
    OwnKeys own_keys;
};

ZCListBoxWindow *ListBoxWindowOf(ZorvaObject *o);

} // namespace zorva
