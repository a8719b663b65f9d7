// ZorvaWrapper: a window made elsewhere, bound by its handle to a control of
// a script dialog (or, without a handle, an empty placeholder window), with
// an opaque block of bytes, its OLE data, saved after the control's record
// and read back unchanged. The wrapper never destroys a window it did not
// create.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ide/controls/control.h"
#include "ide/controls/zc_base.h"

namespace zorva {

class ZorvaWrapperObject;

// The wrapper's view: the window object (the wrapped window's or the
// placeholder) and its peer. With the placeholder the border painter
// fills the window, outlines it when the border flag is set and shows the
// control's caption centred.
class ZCWrapperWindow : public ZCViewPeer {
  public:
    // owned: the window object when it was made for the wrapper (else the
    // library's own object for the window is used and kept).
    ZCWrapperWindow(ZorvaWrapperObject *control, IWindow *window, std::unique_ptr<IWindow> owned, bool placeholder);
    ~ZCWrapperWindow() override;
    void setRunMode(bool run) override { peer->setRunMode(run); }
    void setEventsEnabled(bool enabled) override { peer->setEventsEnabled(enabled); }
    void destroyWhenIdle() override {}

    struct Peer : ZCControl {
        Peer(SOMObject *o, IWindow *w) : ZCControl(o, w, true) {}
        void setBorder(bool flag) override { border = flag; }
        bool border = false;
    };
    struct Painter : IHandler {
        ZCWrapperWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    ZorvaWrapperObject *control;
    IWindow *window;
    std::unique_ptr<IWindow> owned;
    std::unique_ptr<Peer> peer;
    Painter painter;
    bool placeholder;
};

class ZorvaWrapperObject : public ZorvaControlObject {
  public:
    ZorvaWrapperObject() { Setup(); }
    ~ZorvaWrapperObject() override { DeleteView(); }
    void Setup() override;
    void MakeWindow() override;

    uint32_t wrapped = 0; // the handle given to createFromHwnd
    std::vector<uint8_t> ole_data;
};

inline ZorvaWrapperObject *AsWrapper(SOMObject *o) { return o ? dynamic_cast<ZorvaWrapperObject *>(o) : nullptr; }
ZCWrapperWindow *WrapperWindowOf(ZorvaObject *o);

SOMObject *NewWrapperObject();
void AddWrapperMethods(SOMClass *cls);

} // namespace zorva
