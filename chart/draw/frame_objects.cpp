// The title, note and legend frame objects (frame_objects.h).
#include "chart/draw/frame_objects.h"

#include <algorithm>

#include "chart/core/resolution.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/frame_geometry.h"
#include "chart/draw/legend.h"
#include "chart/draw/legend_layout.h"
#include "chart/draw/text_boxes.h"
#include "chart/draw/text_items.h"
#include "chart/core/engine.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"

namespace {

constexpr uint8_t kPlacementMask = 0x0F;
constexpr int kLines = 3;
constexpr int32_t kTwipsPerPoint = 20;
constexpr int32_t kMatteParts = 64;

int32_t MatteToDevice(int32_t value, bool vertical) {
    const int32_t twips = int32_t(int64_t(value) * kTwipsPerPoint / kMatteParts);
    return vertical ? chTwipsToDeviceY(twips) : chTwipsToDeviceX(twips);
}

struct FrameTexts {
    char text[kLines][CHT_ITEM_TEXT_BYTES];
};

// The three texts of a block, each on one line.
void ReadTexts(ChtInstance *chart, uint32_t first_item, FrameTexts *out) {
    for (int i = 0; i < kLines; ++i) {
        out->text[i][0] = 0;
        chItemText(chart, first_item + uint32_t(i), out->text[i], CHT_ITEM_TEXT_BYTES);
        out->text[i][CHT_ITEM_TEXT_BYTES - 1] = 0;
        chFlattenLineBreaks(out->text[i]);
    }
}

// The size of a title or note block in its fonts, layout units.
ChtPoint32 MeasureTextFrame(ChtInstance *chart, uint32_t area, const FrameTexts &texts, const uint16_t fonts[kLines]) {
    int32_t widest = 0, gap = 0, height = 0, present = 0;
    for (int i = 0; i < kLines; ++i) {
        if (!texts.text[i][0])
            continue;
        ChtTextMeasure m;
        chMeasureText(texts.text[i], fonts[i], &m);
        widest = std::max(widest, m.width);
        gap = std::max(gap, m.leading);
        height += m.height;
        ++present;
    }
    if (present == 0)
        return {0, 0};
    height += (present - 1) * gap;
    // The box's borders, matte and shadow around the lines.
    const bool boxed = chart->frame_flags & (area == CHT_AREA_NOTE ? CHT_FRAME_NOTE_BOX : CHT_FRAME_TITLE_BOX);
    if (boxed) {
        const uint16_t style = area == CHT_AREA_NOTE ? chart->styles.note_frame : chart->styles.title_frame;
        const ChtRect32 room = chFrameRoom(style);
        widest += room.left + room.right;
        height += room.top + room.bottom;
    }
    const ChtUnitPoint u = chDeviceToUnits({widest, height}, chart->element_list.frame);
    return {u.x, u.y};
}

int32_t DrawTitle(ChtInstance *chart, const ChtRect32 &box, uint16_t frame, uint8_t) {
    return chDrawFrameObject(chart, box, ChtObjTitle, CHT_KIND_TITLE, frame, 1);
}
int32_t DrawNote(ChtInstance *chart, const ChtRect32 &box, uint16_t frame, uint8_t) {
    return chDrawFrameObject(chart, box, ChtObjNote, CHT_KIND_NOTE, frame, 1);
}
int32_t DrawLegendObject(ChtInstance *chart, const ChtRect32 &box, uint16_t frame, uint8_t, uint8_t) {
    return chDrawFrameObject(chart, box, ChtObjLegend, CHT_KIND_LEGEND, frame, 1);
}

} // namespace

uint8_t chTitleAlignment(uint8_t placement) {
    switch (placement & kPlacementMask) {
    case 0:
    case 3:
        return CHT_ALIGN_NEAR;
    case 2:
    case 4:
        return CHT_ALIGN_FAR;
    default:
        return CHT_ALIGN_CENTRE;
    }
}

uint8_t chNoteAlignment(uint8_t placement) {
    switch (placement & kPlacementMask) {
    case 5:
        return CHT_ALIGN_NEAR;
    case 7:
        return CHT_ALIGN_FAR;
    default:
        return CHT_ALIGN_CENTRE;
    }
}

int32_t chDrawTextFrame(ChtInstance *chart, const ChtRect32 &box, uint16_t box_style, bool boxed, uint8_t block_kind,
                        uint32_t first_item, const uint16_t fonts[3], uint8_t align) {
    int32_t result = 0;
    // A container without a kind of its own; the block and its lines are
    // elements inside it.
    chPushElement();
    chSetElementBounds(box);
    chSetElementBoundsTest(0);
    chSetElementSelectable(0);
    if (chWalkEnter()) {
        if (chWalkDraw())
            chWalkAfterDraw();
        FrameTexts texts;
        ReadTexts(chart, first_item, &texts);
        ChtBlockLine lines[kLines];
        for (int i = 0; i < kLines; ++i)
            lines[i] = {texts.text[i], fonts[i], uint8_t(block_kind + 1 + i)};
        result = chDrawTextLines(box, box_style, boxed, block_kind, lines, align);
        chWalkLeave();
    }
    chPopElement();
    return result;
}

int32_t chDrawFrameObject(ChtInstance *chart, const ChtRect32 &box, uint16_t type, uint8_t kind, uint16_t box_style,
                          uint8_t samples) {
    int32_t result = 0;
    switch (type) {
    case ChtObjTitle:
        result =
            chDrawTextFrame(chart, box, box_style, chart->frame_flags & CHT_FRAME_TITLE_BOX, kind, CHT_ITEM_TITLE_LINES,
                            chart->styles.title_text, chTitleAlignment(chart->title_placement));
        break;
    case ChtObjNote:
        result = chDrawTextFrame(chart, box, box_style, chart->frame_flags & CHT_FRAME_NOTE_BOX, kind,
                                 CHT_ITEM_NOTE_LINES, chart->styles.note_text, chNoteAlignment(chart->note_placement));
        break;
    case ChtObjLegend:
        result = chDrawLegend(chart, box, samples);
        break;
    default:
        return 0;
    }
    // The selected object's eight sizing handles: found by a hit test,
    // drawn while the selection is marked, nothing in a paint.
    if (result == 0 && chart->selected_kind == type)
        chDrawObjectHandles(kind, box_style, box);
    return result;
}

ChtPoint32 chSizeTextFrame(ChtInstance *chart, uint32_t area, uint32_t first_item, ChtPoint32 limit) {
    FrameTexts texts;
    ReadTexts(chart, first_item, &texts);
    // The fonts of the lines that show shrink together while the block is
    // too big for its room (and the fit text setting is on).
    uint16_t *fonts = area == CHT_AREA_NOTE ? chart->styles.note_text : chart->styles.title_text;
    uint16_t *shown[kLines] = {};
    for (int i = 0; i < kLines; ++i)
        if (texts.text[i][0])
            shown[i] = &fonts[i];
    ChtPoint32 size;
    do
        size = MeasureTextFrame(chart, area, texts, fonts);
    while (chShrinkToFit(size, limit, shown, kLines));
    return {std::min(size.x, limit.x), std::min(size.y, limit.y)};
}

ChtRect32 chFrameRoom(uint16_t style) {
    const ChtInstance *chart = chCurrentChart();
    const int32_t resolution = chResolutionOf(chart, 0);
    return chFrameExtents(chReadFrameStyle(chModule().engine.style_pool, style), resolution, &MatteToDevice);
}

void chDrawCornerHandles(uint8_t kind, const ChtRect32 &box) {
    // Marks only: these corners size nothing, so they carry no edge code,
    // and each box lies inside the marked rectangle.
    chDrawHandle(box.left, box.top, 1, 1, kind, 0);
    chDrawHandle(box.right, box.top, -1, 1, kind, 0);
    chDrawHandle(box.left, box.bottom, 1, -1, kind, 0);
    chDrawHandle(box.right, box.bottom, -1, -1, kind, 0);
}

void chInstallFrameDrawers(void) {
    ChtWalkDrawers &d = chWalkDrawers();
    if (!d.title)
        d.title = &DrawTitle;
    if (!d.note)
        d.note = &DrawNote;
    if (!d.legend)
        d.legend = &DrawLegendObject;
    // A selected set of entry names is marked by the legend walked again
    // without its samples and box.
    ChtRedrawHooks &r = chRedrawHooks();
    if (!r.legend)
        r.legend = [](ChtInstance *chart) {
            chDrawFrameObject(chart, chUnitRectToDevice(chart, chart->legend_rect), ChtObjLegend, CHT_KIND_LEGEND,
                              chart->styles.legend_frame, 0);
        };
    ChtLayoutHooks &h = chLayoutHooks();
    if (!h.size_text_frame)
        h.size_text_frame = &chSizeTextFrame;
    if (!h.size_legend)
        h.size_legend = &chSizeLegend;
}
