// The text engine's state and steps, shared by the text files (and their
// tests): one state per call, lines broken, positioned and rendered.
#pragma once

#include <cstdint>
#include <vector>

#include "zglo11/zglo11_styles.h"
#include "zglo11/zglo11_text.h"

namespace zgl {

struct TextState {
    WGLContext *context = nullptr;
    const char *text = nullptr;
    int32_t length = 0;
    WSMsStyleData attrs{}; // the copy the call kind has changed
    TEXTMETRICA metrics{};
    WGLRect frame{}; // device units
    WGLRect clip{};
    uint16_t flags = 0;
    int32_t kind = WGP_CALL_ZONE;
    int32_t wrap_width = WGP_WRAP_NONE;
    int32_t angle = 0; // degrees, orientation 6
    double sin = 0, cos = 1;
    int32_t printer_line_height = 0; // a print preview's printer line height in preview pixels, else 0
    int32_t across_step = 0, down_step = 0;
    std::vector<WGPTextLine> lines;

    uint32_t HAlign() const { return attrs.text_align; }
    uint32_t VAlign() const { return attrs.text_code_d; }
    uint32_t Orientation() const { return attrs.text_orientation; }
    uint32_t WrapMode() const { return attrs.text_code_e; }
    bool Stacked() const { return attrs.text_orientation == WGP_ORIENT_STACKED; }
    bool Turned() const { return attrs.text_orientation == 3 || attrs.text_orientation == 4; }
    bool Decorated() const { return (attrs.text_face & WGP_ATTR_DECORATED) != 0; }
};

// Starts a state: copies the attributes and makes the call kind's changes.
void BeginText(TextState &s, WGLContext *c, const WSMsStyleData *attrs, const char *text, int32_t length, int32_t kind);
// Selects the font for measuring, reads its metrics and sets the wrap width.
void CalcWrapParms(TextState &s, bool printer_pass);
// Breaks the text into lines (a print preview breaks where its printer does).
void BreakLines(TextState &s);
// Positions the lines; returns the height of all lines (device units).
int32_t PositionLines(TextState &s);
// The size of the laid-out block (device units).
SIZE BlockSize(const TextState &s);
// Breaks, positions and draws; returns the height of all lines.
int32_t TextOut(TextState &s);
// The line height in force (the font's, or a preview's printer line height when smaller).
int32_t LineHeight(const TextState &s);
// The device data's width of a run, from the width table.
int32_t RunWidth(WGLContext *c, const WSMsStyleData *attrs, const char *text, int32_t count);

// Even justification of one line: the extra advances of spaces and other characters.
void CalcEvenJustify(TextState &s, const char *text, int32_t count, int32_t width, int32_t *space_extra,
                     int32_t *char_extra, int32_t overhang);
// Draws a decorated line's underlines and strikeout.
void DrawDecorations(TextState &s, const WGPTextLine &line, uint32_t native_align);

} // namespace zgl
