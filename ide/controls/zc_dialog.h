// A script dialog's windows: the frame (ZCDialogFrame, the dialog's view),
// its client (the controls' parent: colours, the design grid, keyboard
// navigation between controls) and, in edit mode, the overlay that turns
// clicks into selections.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ide/controls/zc_base.h"

namespace zorva {

class ZorvaDialogObject;
class ZCDialogFrame;

// Window ids and the first-focus message.
enum : int {
    kFrameWindowId = 1000,
    kClientWindowId = 0x8008,
};
enum : UINT { kFirstFocusMessage = 0xFFE2 };

// The style words of a dialog's frame (run mode, ControlBox, BorderStyle).
struct FrameStyle {
    DWORD style;
    DWORD ex_style;
};
FrameStyle DialogFrameStyle(bool run_mode, bool control_box, int32_t border_style);

class ZCDialogClient : public IPlainWindow {
  public:
    explicit ZCDialogClient(ZCDialogFrame *frame);
    ~ZCDialogClient() override;

    void setForegroundColor(uint32_t rgb) override;
    void setBackgroundColor(uint32_t rgb) override;
    void setGrid(int32_t x_twips, int32_t y_twips);
    void setRunMode(bool flag);
    // The keyboard navigation between controls (the library's key numbers);
    // true when the key was acted on.
    bool navigate(int32_t key);
    void firstFocus();

    struct GridPainter : IHandler {
        ZCDialogClient *client = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    struct Navigation : IHandler {
        ZCDialogClient *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    struct ClientBase : ZCBase {
        ClientBase(SOMObject *o, IWindow *w) : ZCBase(o, w, true) {}
        ZCDialogClient *client = nullptr;
        void setEventsEnabled(bool flag) override;
    };

    GridPainter grid;
    ClientBase base;
    ZCMouseHandler mouse;
    ZCKeyHandler keys;
    ZCFocusHandler focus;
    Navigation navigation;
    int32_t gridX = 0, gridY = 0;
    HBITMAP gridBitmap = nullptr;
    IRectangle gridRect;
    ZCDialogFrame *frame;
    int32_t grid_images = 0; // how many grid images were made (tests)
};

// The transparent window over the frame that takes clicks in the editor.
class ZCEditOverlay : public IPlainWindow {
  public:
    ZCEditOverlay(ZorvaDialogObject *dialog, IWindow *over);
    struct OverlayBase : ZCBase {
        OverlayBase(SOMObject *o, IWindow *w) : ZCBase(o, w, true) {}
        ZCEditOverlay *overlay = nullptr;
        void setEventsEnabled(bool flag) override;
        void setRunMode(bool flag) override;
    };
    OverlayBase base;
    ZCMouseHandler mouse;
    ZCFocusHandler focus;
    ZorvaDialogObject *dialog;
};

class ZCDialogFrame : public IFrameWindow, public ZCViewPeer {
  public:
    ZCDialogFrame(ZorvaDialogObject *dialog, HWND owner, const IRectangle &r, const FrameStyle &style,
                  const char *caption);
    ~ZCDialogFrame() override;

    // The dialog's view.
    void setRunMode(bool run) override;
    void setEventsEnabled(bool enabled) override;
    void destroyWhenIdle() override {}

    // A close request (2 from a script, 3 from the user): true when the
    // dialog's view went.
    bool requestClose(int16_t reason);
    SOMObject *itemAt(size_t position) const;
    ZCDialogClient *clientWindow() const { return client.get(); }

    struct Closer : IFrameHandler {
        ZCDialogFrame *frame = nullptr;
        bool closed(IEvent &event) override;
    };
    struct FrameBase : ZCBase {
        FrameBase(SOMObject *o, IWindow *w) : ZCBase(o, w, true) {}
        ZCDialogFrame *frame = nullptr;
        void handleWindowNotification(INotification what) override;
    };

    ZorvaDialogObject *dialog;
    Closer closer;
    FrameBase base;
    ZCKeyHandler keys;
    ZCFocusHandler focus;
    std::vector<ZCBase *> peers;
    std::unique_ptr<ZCDialogClient> client;
    std::unique_ptr<ZCEditOverlay> overlay;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The dialog's frame, or null.
ZCDialogFrame *FrameOf(ZorvaDialogObject *dialog);
ZCDialogClient *ClientOf(ZorvaDialogObject *dialog);

} // namespace zorva
