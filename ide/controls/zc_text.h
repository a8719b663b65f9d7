// The text box's windows: the library's multi-line edit (every text box
// without a password character, single-line ones included) or its entry
// field (a password character set), each with the generic control peer and
// an edit handler that turns the change of text into the script's Change.
// The multi-line edit keeps its own keys from the dialog's navigation and
// decides what Enter does.
#pragma once

#include <cstdint>
#include <memory>

#include "ide/controls/zc_base.h"
#include "ide/controls/zc_edit.h"

namespace zorva {

class ZCDialogClient;
class ZorvaTextBoxObject;

class ZCTextBoxWindow : public ZCViewPeer {
  public:
    // entry: an entry field (style: ES_ styles); else a multi-line edit
    // (style: ES_ and WS_ scroll-bar styles).
    ZCTextBoxWindow(bool entry, int id, ZCDialogClient *client, ZorvaTextBoxObject *control, const IRectangle &r,
                    DWORD style);
    ~ZCTextBoxWindow() override;

    void setRunMode(bool run) override;
    void setEventsEnabled(bool enabled) override;
    void destroyWhenIdle() override {}

    bool isEntryField() const { return entry; }
    // Whether a multi-line box without a vertical bar shows as many lines as
    // its height holds.
    bool isFull() const;
    // The text changed (the edit handler's routine).
    void edit();

    // The window carries its border as a creation style.
    struct Peer : ZCControl {
        using ZCControl::ZCControl;
        void setBorder(bool) override {}
    };
    struct EditHandler : ZCEditHandler {
        EditHandler(ZCTextBoxWindow *o, IWindow *w) : ZCEditHandler(w, IWM_TEXT_CHANGE), owner(o) {}
        bool isMultiLineEdit() const override { return !owner->entry; }
        bool isEntryField() const override { return owner->entry; }
        ZCBase *base() const override { return owner->peer.get(); }
        void edit() override { owner->edit(); }
        ZCTextBoxWindow *owner;
    };
    // Enter, Escape and the keys that move inside the text.
    struct KeyHandler : IHandler {
        ZCTextBoxWindow *owner = nullptr;
        bool swallowReturn = false;
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    // Gaining the focus selects the state's selection again; losing it
    // collapses the selection to the start.
    struct FocusHandler : IHandler {
        ZCTextBoxWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    ZorvaTextBoxObject *control;
    bool entry;
    bool singleLine = false;
    bool verticalBar = false;
    std::unique_ptr<IWindow> window;
    std::unique_ptr<Peer> peer;
    std::unique_ptr<EditHandler> edit_handler;
    KeyHandler keys;
    FocusHandler focus;
};

ZCTextBoxWindow *TextBoxWindowOf(ZorvaObject *o);

} // namespace zorva
