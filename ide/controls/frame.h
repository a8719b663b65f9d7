// ZorvaFrame: the captioned box that groups the controls set into it (its
// children); arrow keys move the focus among the group's controls. Its
// window is a group box behind its siblings.
#pragma once

#include <cstdint>
#include <memory>

#include "ide/controls/control.h"
#include "ide/controls/zc_base.h"

namespace zorva {

class ZorvaFrameObject : public ZorvaControlObject {
  public:
    ZorvaFrameObject() { Setup(); }
    ~ZorvaFrameObject() override { DeleteView(); }
    void Setup() override;
    void MakeWindow() override;

    int16_t clip_controls = 1;
};

// The frame's view: the group box and the generic control peer.
class ZCFrameWindow : public ZCViewPeer {
  public:
    ZCFrameWindow(int id, IWindow *client, ZorvaFrameObject *control, const IRectangle &r);
    ~ZCFrameWindow() override { peer.reset(); }
    void setRunMode(bool run) override { peer->setRunMode(run); }
    void setEventsEnabled(bool enabled) override { peer->setEventsEnabled(enabled); }
    void destroyWhenIdle() override {}

    std::unique_ptr<IGroupBox> window;
    std::unique_ptr<ZCControl> peer;
};

inline ZorvaFrameObject *AsFrame(SOMObject *o) { return o ? dynamic_cast<ZorvaFrameObject *>(o) : nullptr; }
ZCFrameWindow *FrameWindowOf(ZorvaObject *o);

SOMObject *NewFrameObject();
void AddFrameMethods(SOMClass *cls);

} // namespace zorva
