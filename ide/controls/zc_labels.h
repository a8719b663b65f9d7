// The label's window: a static text with the mnemonic handler that moves the
// focus to the control after the label, and the fitting to its text.
#pragma once

#include <cstdint>
#include <memory>

#include "ide/controls/zc_base.h"

namespace zorva {

class ZCDialogClient;
class ZorvaLabelObject;

class ZCLabelWindow : public ZCViewPeer {
  public:
    // style: the platform's static text styles the label's properties give.
    ZCLabelWindow(int id, ZCDialogClient *client, ZorvaLabelObject *control, const IRectangle &r, DWORD style);
    ~ZCLabelWindow() override;

    void setRunMode(bool run) override;
    void setEventsEnabled(bool enabled) override;
    void destroyWhenIdle() override {}

    // Fits the window to its text: as many lines as the window's height
    // holds (at least one), the text's width shared between them.
    void autoSize();

    // Answers the mnemonic match: 1 when the typed character is the
    // caption's mnemonic and the focus moved to the next control.
    struct MnemonicHandler : IHandler {
        ZCLabelWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    ZorvaLabelObject *label;
    std::unique_ptr<IStaticText> window;
    std::unique_ptr<ZCControl> peer;
    MnemonicHandler mnemonic;
};

ZCLabelWindow *LabelWindowOf(ZorvaObject *o);

} // namespace zorva
