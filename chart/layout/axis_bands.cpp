// The axis title and caption bands (axis_bands.h).
#include "chart/layout/axis_bands.h"

#include <algorithm>

#include "chart/layout/axis_frame.h"
#include "chart/layout/axis_position.h"

namespace {

constexpr uint8_t kNoCaptionBand = 2;

struct Bands {
    int32_t title = 0, caption = 0; // across the side
    int32_t title_along = 0, caption_along = 0;
    int32_t between = 0; // gap between title and caption
    int32_t room = 0;
};

bool HasTitle(const ChtAxisRecord *a) {
    return (a->layout.text_shown & CHT_AXIS_TITLE_SHOWN) && a->layout.title_extent.x > 0 &&
           a->layout.title_extent.y > 0;
}

bool HasCaption(const ChtAxisRecord *a) {
    return (a->layout.text_shown & CHT_AXIS_CAPTION_SHOWN) && a->layout.caption_placement != kNoCaptionBand &&
           a->layout.caption_extent.x > 0 && a->layout.caption_extent.y > 0;
}

// A text's size across its side and along it: a title that runs along its
// axis is as thick as its height, one standing across the axis as its width.
void AcrossAlong(ChtPoint32 extent, bool across_axis, int32_t *across, int32_t *along) {
    *across = across_axis ? extent.x : extent.y;
    *along = across_axis ? extent.y : extent.x;
}

Bands Measure(const ChtInstance *chart, const ChtAxisRecord *a, bool vertical_side, const ChtBandGaps &gaps) {
    Bands b;
    if (!a || !chart->axis_shown[a->number % CHT_AXIS_COUNT])
        return b;
    const bool title = HasTitle(a), caption = HasCaption(a);
    if (!title && !caption)
        return b;
    const bool across = a->layout.title_across != 0;
    if (title)
        AcrossAlong(a->layout.title_extent, across, &b.title, &b.title_along);
    if (caption)
        AcrossAlong(a->layout.caption_extent, across, &b.caption, &b.caption_along);
    const int32_t gap = std::max(0, vertical_side ? gaps.gap.x : gaps.gap.y);
    b.between = title && caption ? gap / 2 : 0;
    b.room = gap + b.title + b.between + b.caption;
    return b;
}

// A band `across` thick whose inner edge is `inner` on a side, centred
// along the label area.
ChtUnitRect Band(ChtBandSide side, const ChtUnitRect &labels, int32_t inner, int32_t across, int32_t along) {
    switch (side) {
    case CHT_BAND_BOTTOM:
        return {chCentreSpan(labels.x, labels.w, along), inner, along, across};
    case CHT_BAND_TOP:
        return {chCentreSpan(labels.x, labels.w, along), inner - across, along, across};
    case CHT_BAND_LEFT:
        return {inner - across, chCentreSpan(labels.y, labels.h, along), across, along};
    case CHT_BAND_RIGHT:
    default:
        return {inner, chCentreSpan(labels.y, labels.h, along), across, along};
    }
}

void Place(ChtInstance *chart, ChtAxisRecord *a, ChtBandSide side, const ChtBandGaps &gaps) {
    const bool vertical_side = side == CHT_BAND_LEFT || side == CHT_BAND_RIGHT;
    const Bands b = Measure(chart, a, vertical_side, gaps);
    if (b.room == 0)
        return;
    ChtUnitRect &data = chart->data_rect;
    ChtAxisLayout &l = a->layout;
    const int32_t room = std::min(b.room, vertical_side ? data.w : data.h);
    // The data area gives up the room on this side; the label area follows
    // its edge.
    switch (side) {
    case CHT_BAND_BOTTOM:
        data.h -= room;
        l.label_rect.y -= room;
        break;
    case CHT_BAND_TOP:
        data.y += room;
        data.h -= room;
        l.label_rect.y += room;
        break;
    case CHT_BAND_LEFT:
        data.x += room;
        data.w -= room;
        l.label_rect.x += room;
        break;
    case CHT_BAND_RIGHT:
        data.w -= room;
        l.label_rect.x -= room;
        break;
    }
    // Outward from the label area: gap, title, half a gap, caption.
    const int32_t gap = b.room - b.title - b.between - b.caption;
    const bool outward_positive = side == CHT_BAND_BOTTOM || side == CHT_BAND_RIGHT;
    const int32_t sign = outward_positive ? 1 : -1;
    const ChtUnitRect &labels = l.label_rect;
    int32_t edge = side == CHT_BAND_BOTTOM ? labels.y + labels.h
                   : side == CHT_BAND_TOP  ? labels.y
                   : side == CHT_BAND_LEFT ? labels.x
                                           : labels.x + labels.w;
    edge += sign * gap;
    l.title_rect = l.caption_rect = {0, 0, 0, 0};
    if (b.title) {
        l.title_rect = Band(side, labels, edge, b.title, b.title_along);
        edge += sign * (b.title + b.between);
    }
    if (b.caption)
        l.caption_rect = Band(side, labels, edge, b.caption, b.caption_along);
}

} // namespace

int32_t chAxisBandRoom(const ChtInstance *chart, const ChtAxisRecord *axis, bool vertical_side,
                       const ChtBandGaps &gaps) {
    return Measure(chart, axis, vertical_side, gaps).room;
}

void chLayoutAxisBands(ChtInstance *chart, ChtAxisRecord *x_axis, ChtAxisRecord *y_axis, ChtAxisRecord *third,
                       ChtAxisRecord *fourth, const ChtBandGaps &gaps) {
    if (!chart)
        return;
    Place(chart, x_axis, CHT_BAND_BOTTOM, gaps);
    Place(chart, y_axis, CHT_BAND_LEFT, gaps);
    Place(chart, third, CHT_BAND_RIGHT, gaps);
    Place(chart, fourth, CHT_BAND_TOP, gaps);
}
