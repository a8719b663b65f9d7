// The numeric controls of a script dialog: ZorvaProgressBar (a value shown
// between Min and Max; no events) and ZorvaSpinButton (two arrows that fire
// SpinUp and SpinDown, repeating while held). Their windows are in
// zc_numeric.cpp.
#pragma once

#include <cstdint>

#include "ide/controls/control.h"

namespace zorva {

class ZorvaProgressBarObject : public ZorvaControlObject {
  public:
    ZorvaProgressBarObject() { Setup(); }
    ~ZorvaProgressBarObject() override { DeleteView(); }
    void Setup() override;
    void MakeWindow() override;
    void ModeChanged(bool run) override;

    int16_t max = 100;
    int16_t min = 1;
    int16_t value = 0;
};

class ZorvaSpinButtonObject : public ZorvaControlObject {
  public:
    ZorvaSpinButtonObject() { Setup(); }
    ~ZorvaSpinButtonObject() override { DeleteView(); }
    void Setup() override;
    void MakeWindow() override;

    int16_t delay = 250;
    int16_t orientation = 1;
};

class ZorvaSliderObject : public ZorvaControlObject {
  public:
    ZorvaSliderObject() { Setup(); }
    ~ZorvaSliderObject() override { DeleteView(); }
    void Setup() override;
    void MakeWindow() override;

    int16_t large_change = 10;
    int16_t max = 10;
    int16_t min = 0;
    int16_t orientation = 0;
    int16_t select_range = 0;
    int16_t sel_length = 0;
    int16_t sel_start = 0;
    int16_t small_change = 1;
    int16_t tick_frequency = 1;
    int16_t tick_style = 0;
    int16_t value = 0;
};

inline ZorvaSliderObject *AsSlider(SOMObject *o) { return o ? dynamic_cast<ZorvaSliderObject *>(o) : nullptr; }
inline ZorvaProgressBarObject *AsProgressBar(SOMObject *o) {
    return o ? dynamic_cast<ZorvaProgressBarObject *>(o) : nullptr;
}
inline ZorvaSpinButtonObject *AsSpinButton(SOMObject *o) {
    return o ? dynamic_cast<ZorvaSpinButtonObject *>(o) : nullptr;
}

SOMObject *NewProgressBarObject();
SOMObject *NewSpinButtonObject();
SOMObject *NewSliderObject();
void AddSliderMethods(SOMClass *cls);
void AddProgressBarMethods(SOMClass *cls);
void AddSpinButtonMethods(SOMClass *cls);

} // namespace zorva
