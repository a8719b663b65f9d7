// ZorvaImage: a control showing a picture (a StdPicture it owns), loaded
// from a file or taken from another picture, scaled to the control
// (Stretch) or giving the control its size; the picture's bitmap travels in
// the control's record. Its window (ZCImageWindow) paints the picture.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ide/controls/control.h"
#include "ide/controls/std_picture.h"
#include "ide/controls/zc_base.h"

namespace zorva {

constexpr size_t kPictureHeaderSize = 21;
// The stored picture header of a new image: 0, the class identifier of the
// standard picture object, the picture stream's signature.
constexpr std::array<uint8_t, kPictureHeaderSize> kDefaultPictureHeader = {0x00, 0x04, 0x52, 0xE3, 0x0B, 0x91, 0x8F,
                                                                           0xCE, 0x11, 0x9D, 0xE3, 0x00, 0xAA, 0x00,
                                                                           0x4B, 0xB8, 0x51, 0x6C, 0x74, 0x00, 0x00};
// The size of an image without a picture, in twips.
constexpr int32_t kEmptyImageWidth = 1215, kEmptyImageHeight = 495;

class ZorvaImageObject : public ZorvaControlObject {
  public:
    ZorvaImageObject() { Setup(); }
    ~ZorvaImageObject() override;
    void Setup() override;
    void MakeWindow() override;

    bool stretch = false;
    StdPictureObject *picture = nullptr;
    std::unique_ptr<std::string> file_name;
    std::array<uint8_t, kPictureHeaderSize> picture_header = kDefaultPictureHeader;
    uint32_t picture_size = 0;
    int16_t v3_value = 0;
    bool v3_flag = false;
    bool sizing = false; // the picture sets the control's size now
};

// The image's view: a plain window painted here and the generic control
// peer.
class ZCImageWindow : public ZCViewPeer {
  public:
    ZCImageWindow(int id, IWindow *client, ZorvaImageObject *control, const IRectangle &r, bool stretch);
    ~ZCImageWindow() override;
    void setRunMode(bool run) override { peer->setRunMode(run); }
    void setEventsEnabled(bool enabled) override { peer->setEventsEnabled(enabled); }
    void destroyWhenIdle() override {}

    void setStretch(bool flag);
    void setPicture(StdPictureObject *p);
    // Paints the whole window into dc (client coordinates).
    void paint(HDC dc);

    struct Peer : ZCControl {
        Peer(SOMObject *o, IWindow *w, ZCImageWindow *i) : ZCControl(o, w, true), image(i) {}
        void setBorder(bool flag) override;
        ZCImageWindow *image;
    };
    struct Painter : IHandler {
        ZCImageWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    ZorvaImageObject *control;
    std::unique_ptr<IPlainWindow> window;
    std::unique_ptr<Peer> peer;
    Painter painter;
    StdPictureObject *picture = nullptr; // not owned
    bool stretch = false;
    bool border = false;
};

inline ZorvaImageObject *AsImage(SOMObject *o) { return o ? dynamic_cast<ZorvaImageObject *>(o) : nullptr; }
ZCImageWindow *ImageWindowOf(ZorvaObject *o);

SOMObject *NewImageObject();
void AddImageMethods(SOMClass *cls);

} // namespace zorva
