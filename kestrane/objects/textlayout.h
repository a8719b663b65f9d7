// Plain text layout: breaks a single-byte text into lines that fit a
// rectangle (device units) and draws, measures or counts them. Line spacing
// does not change with the zoom: the line height is the 100 % font height
// scaled by the zoom, while widths are measured with the font at the zoom.
// A rectangle narrower than one character still takes one character per
// line, so the layout always ends.
#pragma once

#include <cstdint>

#include "kestrane/viewsvc/drawstyle.h"
#include "platform/base/types.h"

// Flag word.
enum : uint32_t {
    kLayoutCount = 0x8000,    // stop after the lines that fit; the count is the result
    kLayoutCountAll = 0x4000, // with kLayoutCount: measure beyond them
    kLayoutOutput = 0x0020,   // printing: empty lines are not drawn, clips end at the text
    kLayoutNotPassedOn = 0xC062,
};
// Alignment bits of FontSpec::fontFlags.
enum : uint16_t { kAlignLeft = 0x0010, kAlignCentre = 0x0020, kAlignRight = 0x0040 };
constexpr uint16_t kLayoutTextEnded = 0x8000;
constexpr int32_t kRightMarginDocUnits = 320;

// Drawing (measure null): 1 when the whole text was drawn, nothing skipped
// and nothing cut off. Measuring: the number of lines; measure gets left
// and top, the right of the first line (or the rectangle's right for more
// lines) and the bottom of the last line that fits. Count mode: the lines
// placed, with 0x8000 when the text ended.
uint16_t LayOutPlainText(const char *text, const RECT &rect, RECT *measure, uint32_t flags,
                         const ObjectDrawStyle &style, int32_t skipLines);
// Half an inch of the view in device units; with inDialogUnits, in dialog
// units (four times that width over the dialog base width).
int32_t TextIndentUnit(int inDialogUnits);
