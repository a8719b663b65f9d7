// The label's window: a static text whose mnemonic, in run mode, moves the
// focus to the next control after the label in tab order.
#include "ide/controls/zc_labels.h"

#include <cctype>
#include <string>

#include "ide/controls/dialog.h"
#include "ide/controls/labels.h"
#include "ide/controls/zc_dialog.h"
#include "platform/user/controls/controls.h"

namespace zorva {

ZCLabelWindow::ZCLabelWindow(int id, ZCDialogClient *client, ZorvaLabelObject *control, const IRectangle &r,
                             DWORD style)
    : label(control) {
    window = std::make_unique<IStaticText>(id, client, r, style | SS_NOTIFY);
    mnemonic.owner = this;
    peer = std::make_unique<ZCControl>(control, window.get(), true);
    uint8_t run = 0, events = 0;
    CallFresh(control, "isRunMode", nullptr, &run);
    CallFresh(control, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
}

ZCLabelWindow::~ZCLabelWindow() {
    peer.reset();
    mnemonic.stopHandlingEventsFor(window.get());
}

void ZCLabelWindow::setRunMode(bool run) {
    peer->setRunMode(run);
    if (run)
        mnemonic.handleEventsFor(window.get());
    else
        mnemonic.stopHandlingEventsFor(window.get());
}

void ZCLabelWindow::setEventsEnabled(bool enabled) {
    peer->setEventsEnabled(enabled);
    mnemonic.enable(enabled);
}

void ZCLabelWindow::autoSize() {
    const ISize text = window->textSize();
    const IRectangle now = window->rect();
    int32_t lines = text.height != 0 ? now.height() / text.height : 1;
    if (lines < 2)
        lines = 1;
    // The top edge stays where it is (the library's y goes up).
    window->moveSizeTo(IRectangle{now.x1, now.y2 - text.height, now.x1 + text.width / lines, now.y2});
}

bool ZCLabelWindow::MnemonicHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message != IWM_MNEMONIC_MATCH)
        return false;
    event.result = 0;
    ZorvaLabelObject *l = owner->label;
    int16_t use = 0;
    CallFresh(l, "_get_UseMnemonic", nullptr, &use);
    const char marked = use ? LabelMnemonic(l->caption ? l->caption->str() : std::string()) : 0;
    const char typed = static_cast<char>(std::toupper(static_cast<unsigned char>(event.wParam & 0xFF)));
    SOMObject *dialog = nullptr;
    CallFresh(l, "_get_Parent", nullptr, &dialog);
    if (marked == 0 || marked != typed || !LiveDialog(dialog))
        return true;
    int16_t index = 0;
    CallFresh(l, "_get_TabIndex", nullptr, &index);
    SOMObject *next = nullptr;
    CallFresh(
        dialog, "findNextCtrlFromIndex",
        [index](SomArgWriter &w) {
            w.Append(tk_short, &index);
            uint8_t on = 1;
            for (int i = 0; i < 3; ++i)
                w.Append(tk_boolean, &on);
        },
        &next);
    if (next && somIsObj(next)) {
        CallFresh(next, "SetFocus");
        event.result = 1;
    }
    return true;
}

ZCLabelWindow *LabelWindowOf(ZorvaObject *o) {
    return o && o->peer ? dynamic_cast<ZCLabelWindow *>(o->peer.get()) : nullptr;
}

} // namespace zorva
