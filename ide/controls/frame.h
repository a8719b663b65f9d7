// ZorvaFrame: the captioned box that groups the controls set into it (its
// children); arrow keys move the focus among the group's controls. Its
// window (ZCFrame) lies behind its siblings and paints itself: the etched
// group line and the caption over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

// The frame's view: a plain window painted here and the generic control
// peer.
class ZCFrame : public ZCViewPeer {
  public:
    ZCFrame(int id, IWindow *client, ZorvaFrameObject *control, const IRectangle &r);
    ~ZCFrame() override;
    void setRunMode(bool run) override { peer->setRunMode(run); }
    void setEventsEnabled(bool enabled) override { peer->setEventsEnabled(enabled); }
    void destroyWhenIdle() override {}

    // Keeps its own copy of the text; an empty text is no caption.
    void setCaption(const std::string &text);
    // Paints the whole window into dc (client coordinates).
    void paint(HDC dc);

    struct Peer : ZCControl {
        Peer(SOMObject *o, IWindow *w, ZCFrame *f) : ZCControl(o, w, true), frame(f) {}
        void setBorder(bool flag) override;
        ZCFrame *frame;
    };
    struct Painter : IHandler {
        ZCFrame *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    ZorvaFrameObject *control;
    std::unique_ptr<IPlainWindow> window;
    std::unique_ptr<Peer> peer;
    Painter painter;
    std::string caption;
    bool border = false;
};

inline ZorvaFrameObject *AsFrame(SOMObject *o) { return o ? dynamic_cast<ZorvaFrameObject *>(o) : nullptr; }
ZCFrame *FrameWindowOf(ZorvaObject *o);

SOMObject *NewFrameObject();
void AddFrameMethods(SOMClass *cls);

} // namespace zorva
