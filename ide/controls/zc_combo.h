// The combo box's window: the library's combo box with the generic control
// peer, turning the combo's activity into the script's events: Change (the
// entry text changed), pick (an item chosen) and DropDown (the list opens).
// The list is sized when it opens, the typed text is located in it, and
// selection events stay quiet while the list is closed; a timer notices the
// list closing. In edit mode the entry field is inert: clicks select the
// control.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ide/controls/list_data.h"
#include "ide/controls/zc_base.h"
#include "ide/controls/zc_edit.h"

namespace zorva {

class ZCDialogClient;
class ZorvaComboBoxObject;

// The combo's private messages: after the list was shown (0x1000, no
// parameters), after a key moved a drop-down list's selection (0x1001).
enum : UINT { kComboListOpened = 0x1000, kComboKeySelected = 0x1001 };

class ZCComboBoxWindow : public ZCViewPeer, public ZCItemWindow {
  public:
    ZCComboBoxWindow(int id, ZCDialogClient *client, ZorvaComboBoxObject *control, const IRectangle &r, DWORD style);
    ~ZCComboBoxWindow() override;

    void setRunMode(bool run) override;
    void setEventsEnabled(bool enabled) override;
    void destroyWhenIdle() override {}

    bool isComboBox() const override { return true; }
    void addAsLast(const std::string &text) override { window->addAsLast(text); }
    void insertAt(int32_t index, const std::string &text) override { window->insertAt(index, text); }
    void removeAt(int32_t index) override { window->removeAt(index); }
    void removeAll() override { window->removeAll(); }
    void setItemText(int32_t index, const std::string &text) override;
    void select(int32_t index, bool on) override;
    void deselectAll() override { window->deselect(); }
    int32_t selection() const override { return window->selection(); }
    bool isSelected(int32_t index) const override { return index >= 0 && window->selection() == index; }
    int32_t top() const override { return window->top(); }
    void setTop(int32_t index) override { window->setTop(index); }

    // Sizes the dropped list for rows items (6 to 12 rows).
    void setDropSize(int32_t rows);

    // The edit handler's routine: the entry text changed.
    void edit();
    // The list is about to be shown.
    void listShown();
    // The list opened (the private message came back).
    void listOpened();
    // Every 100 ms while the list is open: whether it closed.
    void pollListClosed();
    // An item was selected while the list was open.
    void itemSelected();

    // The combo draws its own edges: a border style changes nothing.
    struct Peer : ZCControl {
        using ZCControl::ZCControl;
        void setBorder(bool) override {}
        // A changed text keeps a selection length the script set.
        void handleWindowNotification(INotification what) override;
        ZCComboBoxWindow *owner = nullptr;
    };
    struct Handler : IHandler {
        ZCComboBoxWindow *owner = nullptr;
    };
    struct ListHandler : Handler {
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    struct ComboHandler : Handler {
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    struct SelectionHandler : Handler {
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    struct KeySelectHandler : Handler {
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    // Paints the combo's rectangle in its parent's background colour
    // before the combo's own painting.
    struct BackgroundPainter : Handler {
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    // Lets the peer's focus handler report gaining the focus only.
    struct FocusFilter : Handler {
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    struct EditHandler : ZCEditHandler {
        EditHandler(ZCComboBoxWindow *o, IWindow *w) : ZCEditHandler(w, IWM_TEXT_CHANGE), owner(o) {}
        bool isComboBox() const override { return true; }
        ZCBase *base() const override { return owner->peer.get(); }
        void edit() override { owner->edit(); }
        ZCComboBoxWindow *owner;
    };

    ZorvaComboBoxObject *control;
    std::unique_ptr<IComboBox> window;
    std::unique_ptr<ZCControl> peer;
    ListHandler list_handler;
    ComboHandler combo_handler;
    SelectionHandler selection_handler;
    std::unique_ptr<EditHandler> edit_handler;
    KeySelectHandler key_select;
    FocusFilter focus_filter;
    BackgroundPainter paintBackground;
    HWND entry_wrapped; // the entry field made inert in edit mode
    int32_t dropWidth = 0, dropHeight = 0;
    ITimer listTimer;
    bool editable = false;
    int32_t lastIndex = -1;
    std::string lastText;
    bool editEvents = false;
    bool eventsOn = false;
    bool needsResize = true;

  private:
    void WrapEntry(bool on);
    void Pick(int32_t index);
};

ZCComboBoxWindow *ComboBoxWindowOf(ZorvaObject *o);

// Whether text matches pattern ("*" any run of characters, "?" any one).
bool TextLike(const std::string &text, const std::string &pattern);

} // namespace zorva
