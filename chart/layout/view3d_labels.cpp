// The category labels of a 3D chart fitted to the box (view3d.h).
#include <algorithm>

#include "chart/core/engine.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/text_scale.h"
#include "chart/layout/tick_marks.h"
#include "chart/layout/view3d.h"
#include "chart/style/default_styles.h"
#include "chart/style/text_measure.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr int32_t kMeasurePoints = 10;   // the labels are measured at this size
constexpr uint8_t kKeepLabelSize = 0x01; // label flags: measure in the style's own size
constexpr uint8_t kPlacementAuto = 0;

// The height a line of labels takes: the font's external leading and
// ascent, as "ABC" measures.
int32_t LineHeight(uint16_t style) {
    ChtTextMeasure m = {};
    chMeasureText("ABC", style, &m);
    return m.leading + m.ascent;
}

// The measuring size, then reduction steps while a line of labels stands
// taller than one slot's rise and a step changes something.
uint16_t MeasuringStyle(ChtInstance *chart, const Cht3DSettings &v, int32_t ys, int64_t n) {
    WSMStylePool *pool = chart->style_pool ? chart->style_pool : chStylePool();
    uint16_t style = chart->axes[0].styles.label_text;
    if (v.label_flags & kKeepLabelSize)
        return style;
    if (pool)
        WSMSElemSet(pool, &style, CHT_ELEM_TEXT_SIZE, uintptr_t(chUnscaledTextSize(kMeasurePoints)), 0);
    while (LineHeight(style) > ys / n && chLabelShrinkStep(chart, &style)) {
    }
    return style;
}

} // namespace

bool chLabelShrinkStep(ChtInstance *, uint16_t *) { return false; }

int32_t chFit3DCategoryLabels(ChtInstance *chart, int32_t number) {
    Cht3DSettings *v = ch3DView(chart);
    if (!v || number < 0 || number >= CHT_AXIS_COUNT)
        return CHT_OK;
    const int64_t n = chCategorySlotCount(*v);
    if (n == 0)
        return CHT_OK;
    const ChtRect32 &frame = chart->element_list.frame;
    ChtAxisLayout &layout = chart->axes[number].layout;
    if (number != 0) {
        // A value axis's labels stand along the walls.
        layout.label_band.y = chDeviceToUnits({0, v->wall_height}, frame).y;
        return CHT_OK;
    }
    // The slots' extent on the device: along and up.
    const int64_t gap = int64_t(v->gap) + 100;
    const int32_t xs = int32_t(int64_t(v->category_step_x) * n * gap / 800);
    const int32_t ys = int32_t(int64_t(v->category_step_y) * n * gap / 800);
    const ChtUnitPoint band = chDeviceToUnits({xs, ys}, frame);
    layout.label_band = {band.x, band.y};
    layout.label_offset[0] = band.x;
    layout.label_offset[1] = 0;
    v->label_overhang = 0;
    if (v->depth_effect)
        return CHT_OK;
    layout.label_offset[1] = band.y;

    // The labels' style at the measuring size.
    uint16_t style = MeasuringStyle(chart, *v, ys, n);
    v->depth_label_style = style;
    const int32_t line = LineHeight(style);

    // The overhang of each slot's label past the room before the box's
    // far side, and whether automatic labels must turn.
    const ChtAxisRecord &axis = chart->axes[0];
    const int64_t step = chLabelStep(chart, axis);
    const int64_t per = std::max(v->categories_per_slot, 1);
    int32_t overhang = 0;
    bool turn = false;
    for (int64_t i = 0; i < n; ++i) {
        char text[CHT_LABEL_BYTES];
        chCategoryLabelText(chart, int32_t(i * per + 1), text, sizeof text, 0);
        ChtTextMeasure m = {};
        chMeasureText(text, style, &m);
        const int64_t room = (2 * (n - i) - 1) * ys / (2 * n);
        if (m.width > room)
            overhang = std::max(overhang, int32_t(m.width - room));
        if (m.width > step * xs / n && xs / n < ys && line > ys / n)
            turn = true;
    }
    // More than one slot: the labels' line rises by a line of text.
    if (n > 1)
        layout.label_offset[1] += chDeviceToUnits({0, line}, frame).y;
    layout.label_turn = 0;
    if (turn && layout.label_orientation == kPlacementAuto && !v->horizontal)
        layout.label_turn = CHT_LABEL_QUARTER;
    if (!chLabelTurned(chLabelPlacement(axis)))
        return CHT_OK;
    const ChtRect32 data =
        chUnitsRectToDevice({chart->data_rect.x, chart->data_rect.y}, {chart->data_rect.w, chart->data_rect.h}, frame);
    v->label_overhang = std::min(overhang, (data.bottom - data.top) * 3 / 5);
    const int32_t depth = v->label_overhang + ys;
    const ChtUnitPoint d = chDeviceToUnits({depth, depth}, frame);
    layout.label_band = {d.x, d.y};
    return CHT_OK;
}
