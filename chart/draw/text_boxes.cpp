// Text boxes (text_boxes.h).
#include "chart/draw/text_boxes.h"

#include <algorithm>
#include <cstring>

#include "chart/style/element_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/frame_geometry.h"
#include "chart/draw/primitives.h"
#include "chart/core/engine.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr int16_t kTextItem = 1;

WGLContext *Ctx() { return chDrawState().context; }
WSMStylePool *Pool() { return chModule().engine.style_pool; }

bool Empty(const char *text) { return !text || !*text; }

int32_t Width(const ChtRect32 &r) { return r.right - r.left; }
int32_t Height(const ChtRect32 &r) { return r.bottom - r.top; }

// The box with the frame style: its edge and fill; 0.
int32_t DrawFrame(const ChtRect32 &box, uint16_t frame) {
    chDrawFrameRect(box, frame, CHT_NO_STYLE);
    return 0;
}

// Pushes a text element's record over box; once the walk enters it, the
// record is described, and when the walk draws it (and drawn is set) draw
// runs. draw's result.
template <class F>
int32_t TextElement(const ChtRect32 &box, uint8_t kind, int32_t index, uint8_t bounds_test, bool drawn, F &&draw) {
    int32_t result = 0;
    chPushElement();
    chSetElementBounds(box);
    if (chWalkEnter()) {
        chSetElementKind(kind);
        chSetElementItem(kTextItem);
        chSetElementIndex(index);
        chSetElementBoundsTest(bounds_test);
        if (drawn && chWalkDraw()) {
            result = draw();
            chWalkAfterDraw();
        }
        chWalkLeave();
    }
    chPopElement();
    return result;
}

// Pushes a box record and, when the walk draws it, the frame; the result.
int32_t FrameElement(const ChtRect32 &box, uint16_t frame, bool framed, uint8_t kind, int32_t index) {
    return TextElement(box, kind, index, chStyleHasFill(Pool(), frame) ? 1 : 0, framed,
                       [&] { return DrawFrame(box, frame); });
}

} // namespace

int32_t chTextAt(const char *text, uint16_t style) {
    if (!Empty(text) && Ctx())
        WGLSTextAt(Ctx(), text, chDrawState().pen.x, chDrawState().pen.y, style);
    return 0;
}

int32_t chDrawTextLines(const ChtRect32 &box, uint16_t frame, bool framed, uint8_t box_kind,
                        const ChtBlockLine lines[3], uint8_t align) {
    ChtTextMeasure m[3];
    bool present[3];
    int32_t widest = 0, gap = 0;
    for (int i = 0; i < 3; ++i) {
        chMeasureText(lines[i].text, lines[i].style, &m[i]);
        present[i] = !Empty(lines[i].text);
        widest = std::max(widest, m[i].width);
        gap = std::max(gap, m[i].leading);
    }
    if (!present[0] && !present[1] && !present[2])
        return 0;
    int32_t total = m[0].height + m[1].height + m[2].height;
    if (present[0] && present[1])
        total += gap;
    if (present[2] && (present[0] || present[1]))
        total += gap;
    const int32_t result = FrameElement(box, frame, framed, box_kind, 0);
    if (result != 0)
        return result;

    const int32_t margin = framed ? (Width(box) - widest) / 2 : 0;
    int32_t y = box.top + (Height(box) - total) / 2;
    for (int i = 0; i < 3; ++i) {
        int32_t x = box.left + margin;
        if (align == CHT_ALIGN_CENTRE) {
            const int32_t offset = (Width(box) - m[i].width) / 2;
            x = offset > 0 ? box.left + offset : box.left;
        } else if (align == CHT_ALIGN_FAR) {
            x = box.right - m[i].width - margin;
        }
        if (present[i] && m[i].height != 0) {
            chPushElement();
            chSetElementBounds({x, y, x + m[i].width, y + m[i].height});
            if (chWalkEnter()) {
                chSetElementKind(lines[i].kind);
                chSetElementItem(kTextItem);
                chSetElementBoundsTest(1);
                if (chWalkDraw()) {
                    chMoveTo(x, y);
                    chTextAt(lines[i].text, lines[i].style);
                    chWalkAfterDraw();
                }
                chWalkLeave();
            }
            chPopElement();
        }
        if (present[i])
            y += m[i].height + gap;
    }
    return 0;
}

int32_t chDrawRotatedText(const char *text, const ChtRect32 &box, uint16_t style, uint8_t direction, int16_t angle) {
    if (Empty(text) || !Ctx())
        return 0;
    const bool down = direction == CHT_TURN_DOWN;
    WGLSTextRotated(Ctx(), text, down ? box.right : box.left, down ? box.top : box.bottom, style, angle);
    return 0;
}

int32_t chDrawTextInBox(const ChtRect32 &box, const char *text, uint16_t style, int32_t width, int32_t height,
                        bool rotate, uint8_t direction, uint8_t h_align, uint8_t v_align, int32_t index, uint8_t kind) {
    return TextElement(box, kind, index, 1, true, [&] {
        if (rotate)
            return chDrawRotatedText(text, box, style, direction,
                                     direction == CHT_TURN_DOWN ? CHT_ANGLE_DOWN : CHT_ANGLE_UP);
        // Any other alignment code puts the text at 0 on that axis.
        const int32_t x = h_align == CHT_ALIGN_NEAR     ? box.left
                          : h_align == CHT_ALIGN_CENTRE ? box.left + (Width(box) - width) / 2
                          : h_align == CHT_ALIGN_FAR    ? box.right - width
                                                        : 0;
        const int32_t y = v_align == CHT_ALIGN_NEAR     ? box.top
                          : v_align == CHT_ALIGN_CENTRE ? box.top + (Height(box) - height) / 2
                          : v_align == CHT_ALIGN_FAR    ? box.bottom - height
                                                        : 0;
        chMoveTo(x, y);
        return chTextAt(text, style);
    });
}

int32_t chDrawTurnedText(const ChtRect32 &box, const char *text, uint16_t style, int32_t width, int32_t height, int32_t,
                         bool rotate, uint8_t direction, uint8_t h_align, uint8_t v_align, int32_t index,
                         uint8_t kind) {
    return chDrawTextInBox(box, text, style, width, height, rotate, direction, h_align, v_align, index, kind);
}

ChtRect32 chInsetByFrame(const ChtRect32 &box, uint16_t frame) {
    int32_t resolution = 0, unused = 0;
    if (Ctx())
        WGLSGetResolution(Ctx(), &unused, &resolution);
    const ChtRect32 e = chFrameExtents(chReadFrameStyle(Pool(), frame), resolution, nullptr);
    return {box.left + e.left, box.top + e.top, box.right - e.right, box.bottom - e.bottom};
}

int32_t chDrawFramedText(const ChtRect32 &box, uint16_t frame, bool framed, const char *text, uint16_t style,
                         bool rotate, uint8_t direction, uint8_t h_align, uint8_t v_align, int32_t index,
                         uint8_t box_kind, uint8_t text_kind) {
    ChtTextMeasure m;
    chMeasureText(text, style, &m);
    int32_t result = 0;
    ChtRect32 inner = box;
    chPushElement();
    chSetElementBounds(box);
    if (chWalkEnter()) {
        chSetElementKind(box_kind);
        chSetElementItem(kTextItem);
        chSetElementIndex(index);
        chSetElementBoundsTest(chStyleHasFill(Pool(), frame) ? 1 : 0);
        if (framed) {
            if (chWalkDraw()) {
                result = DrawFrame(box, frame);
                chWalkAfterDraw();
            }
            inner = chInsetByFrame(box, frame);
        }
        if (result == 0)
            result = chDrawTurnedText(inner, text, style, m.width, m.height, m.ascent, rotate, direction, h_align,
                                      v_align, index, text_kind);
        chWalkLeave();
    }
    chPopElement();
    return result;
}
