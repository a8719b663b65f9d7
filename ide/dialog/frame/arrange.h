// The arithmetic of the editor's arrangement commands, in twips: aligning
// selected controls on the anchor (or the dialog), spacing them evenly,
// the nudge step, and where a new dialog's OK and Cancel buttons go. The
// commands apply the results to the design-time controls.
#pragma once

#include <cstdint>
#include <vector>

#include "ide/dialog/editor.h"

namespace zsdo {

struct ControlBox {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ControlBox &o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

// Alignment modes of commands 7403-7408, 7411, 7412.
enum : int32_t {
    kAlignLeft = 0,
    kAlignRight = 1,
    kAlignTop = 2,
    kAlignBottom = 3,
    kCenterVertically = 5,
    kCenterHorizontally = 6,
    kSpaceDown = 7,
    kSpaceAcross = 8,
    kSameWidth = 9,
    kSameHeight = 10,
};

// One control aligned on the reference box (the anchor's, or the dialog's
// (0, 0, width, height)); an unknown mode leaves it.
ControlBox alignBox(int32_t mode, const ControlBox &reference, const ControlBox &box);
// Even spacing of the selected controls (mode 8 across, 7 down): sorted by
// position, the first and last stay, the gaps between become equal (the
// remainder stays in the last gap). 2 and nothing changed for fewer than
// three; 0 done. The boxes come back in their own order.
int32_t spaceEvenly(int32_t mode, std::vector<ControlBox> *boxes);
// A nudge's step: a grid cell with snapping, else one pixel in twips.
struct TwipsStep {
    int32_t x = 0, y = 0;
};
TwipsStep nudgeStep(const GridSettings &grid);

// A new dialog's two buttons: the left of both, and the tops of the first
// and the second, from the dialog's width and the first button's size.
struct DefaultButtonPlaces {
    int32_t left = 0, firstTop = 0, secondTop = 0;
};
DefaultButtonPlaces defaultButtonPlaces(int32_t dialogWidth, int32_t buttonWidth, int32_t buttonHeight);

} // namespace zsdo
