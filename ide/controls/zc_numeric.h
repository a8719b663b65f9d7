// The windows of the numeric controls: the progress bar (drawn here on a
// plain window, 11 blocks growing from the left) and the spin button (a
// canvas with two owner-drawn arrow buttons that repeat while held). Values
// always come from the owning script object.
#pragma once

#include <cstdint>
#include <memory>

#include "ide/controls/zc_base.h"

namespace zorva {

class ZCDialogClient;
class ZorvaControlObject;

// The colours the numeric windows draw with: the bar (and a slider's
// range band), the sunken edge's dark and light lines, the outline.
enum : uint32_t {
    kNumericBarColor = 0x800000,   // dark blue (0x00BBGGRR)
    kNumericEdgeDark = 0x808080,   // grey
    kNumericEdgeLight = 0xFFFFFF,  // white
    kNumericOutline = 0x000000,    // black
    kNumericArrowColor = 0x000000, // the spin arrows
};

// What one drawing of the bar changes: the span [from, to) of the bar
// area's x (relative to its left edge), and whether it is filled (else
// erased). Run mode; min, max, value and last as the object reads them
// (last -1: nothing drawn yet).
struct ProgressSpan {
    int32_t from = 0, to = 0;
    bool fill = true;
};
ProgressSpan ProgressSpanFor(int16_t min, int16_t max, int16_t value, int16_t last, int32_t width);
// A range whose ends meet is one wider, and a value at its old top is at
// the new one; a value clamped to a range.
void ProgressWidenRange(int16_t min, int16_t *max, int16_t *value);
int16_t ProgressClamp(int16_t v, int16_t min, int16_t max);

class ZCProgressBarWindow : public ZCViewPeer {
  public:
    ZCProgressBarWindow(int id, ZCDialogClient *client, ZorvaControlObject *control, const IRectangle &r);
    ~ZCProgressBarWindow() override;

    void setRunMode(bool run) override { peer->setRunMode(run); }
    void setEventsEnabled(bool enabled) override { peer->setEventsEnabled(enabled); }
    void destroyWhenIdle() override {}

    // Draws the bar into the window now, changing only what differs from
    // the last drawing.
    void refreshBar();

    struct Peer : ZCControl {
        Peer(SOMObject *o, IWindow *w, ZCProgressBarWindow *b) : ZCControl(o, w, true), bar(b) {}
        void setBorder(bool flag) override;
        ZCProgressBarWindow *bar;
    };
    struct Painter : IHandler {
        ZCProgressBarWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    ZorvaControlObject *control;
    std::unique_ptr<IPlainWindow> window;
    std::unique_ptr<Peer> peer;
    Painter painter;
    int16_t lastValue = -1;
    bool border = false;

  private:
    void Draw(HDC dc);
};

ZCProgressBarWindow *ProgressBarWindowOf(ZorvaObject *o);

// The slider's window: the library's slider with the generic control
// peer. It reports the arm's movement (moving while dragged, scroll once
// placed), moves the arm by the keys, shows a selected range as a band in
// its shaft between two detents, and keeps a value set while the user
// drags until the arm is placed.
class ZCSliderWindow : public ZCViewPeer {
  public:
    ZCSliderWindow(int id, ZCDialogClient *client, ZorvaControlObject *control, const IRectangle &r, DWORD style);
    ~ZCSliderWindow() override;

    void setRunMode(bool run) override;
    void setEventsEnabled(bool enabled) override;
    void destroyWhenIdle() override {}

    // The value under the arm (a pending value first).
    int16_t currentValue();
    // Moves the arm to value (kept pending while the user drags).
    bool setValue(int16_t value);
    // Removes the range marks; with show, marks SelStart to SelStart +
    // SelLength.
    void showSelectRange(bool show);
    // The scale: count positions, a tick every frequency increments.
    bool setTicks(int16_t frequency, int32_t count);
    // The pixel of value on a track of length + 1 positions.
    int32_t valueToPixel(int16_t value, int32_t length);

    // Moving and placing the arm.
    struct MoveHandler : IHandler {
        ZCSliderWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    // The shaft with the selected range (while range marks are shown).
    struct ShaftHandler : IHandler {
        ZCSliderWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    // Page and arrow keys move the arm by LargeChange and SmallChange.
    struct KeyHandler : IHandler {
        ZCSliderWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    ZorvaControlObject *control;
    std::unique_ptr<ISlider> window;
    std::unique_ptr<ZCControl> peer;
    MoveHandler moves;
    ShaftHandler shaft;
    KeyHandler keys;
    bool rangeShown = false;
    int32_t firstMark = 0, secondMark = 0;
    bool valuePending = false;
    int16_t pendingValue = 0;
};

ZCSliderWindow *SliderWindowOf(ZorvaObject *o);

class ZCSpinButtonWindow : public ZCViewPeer {
  public:
    enum : int { kUpArrow = 6661, kDownArrow = 6662 };
    static constexpr int16_t kDefaultDelay = 250;

    ZCSpinButtonWindow(int id, ZCDialogClient *client, ZorvaControlObject *control, const IRectangle &r, bool vertical);
    ~ZCSpinButtonWindow() override;

    void setRunMode(bool run) override;
    void setEventsEnabled(bool enabled) override { peer->setEventsEnabled(enabled); }
    void destroyWhenIdle() override {}

    // Stores the orientation and places the arrows.
    void setOrientation(bool vertical_arrows);
    void layout();
    // A timer tick while an arrow is held.
    void repeat(bool up);

    // Draws the arrows, and starts or ends the repeat as an arrow is drawn
    // pressed or released.
    struct DrawHandler : IHandler {
        ZCSpinButtonWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };
    // In edit mode the arrows never press: a press selects the control.
    struct ArrowHandler : IHandler {
        ZCSpinButtonWindow *owner = nullptr;
        bool dispatchHandlerEvent(IEvent &event) override;
    };

    ZorvaControlObject *control;
    std::unique_ptr<IPlainWindow> window;
    std::unique_ptr<ZCControl> peer;
    std::unique_ptr<IPushButton> up, down;
    DrawHandler draw;
    ArrowHandler arrows;
    ITimer timer;
    bool timerUp = true;
    int16_t delay = kDefaultDelay;
    bool vertical = true;
};

ZCSpinButtonWindow *SpinButtonWindowOf(ZorvaObject *o);

} // namespace zorva
