// The axis title and caption bands (axis_bands.h).
#include "chart/layout/axis_bands.h"

#include <algorithm>

#include "chart/layout/axis_frame.h"

namespace {

constexpr uint8_t kNoCaptionBand = 2;

struct Bands {
    int32_t title = 0, caption = 0; // across the side
    int32_t caption_along = 0;      // of a caption stacked with its title
    int32_t between = 0;            // gap between title and caption
    int32_t gap = 0;                // between the label area and the first band
    bool stacked = false;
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

bool VerticalSide(ChtBandSide side) { return side == CHT_BAND_LEFT || side == CHT_BAND_RIGHT; }

Bands Measure(const ChtInstance *chart, const ChtAxisRecord *a, bool vertical_side, const ChtBandGaps &gaps) {
    Bands b;
    if (!a || !chart->axis_shown[a->number % CHT_AXIS_COUNT])
        return b;
    const bool title = HasTitle(a), caption = HasCaption(a);
    if (!title && !caption)
        return b;
    const auto across = [&](ChtPoint32 p) { return vertical_side ? p.x : p.y; };
    const auto along = [&](ChtPoint32 p) { return vertical_side ? p.y : p.x; };
    if (title)
        b.title = across(a->layout.title_extent);
    if (caption) {
        b.caption = across(a->layout.caption_extent);
        b.caption_along = along(a->layout.caption_extent);
    }
    b.gap = std::max(0, vertical_side ? gaps.gap.x : gaps.gap.y);
    b.stacked = title && caption && (a->scale.auto_flags & CHT_AUTO_STACK_BLOCKS);
    b.between = title && caption && !b.stacked ? b.gap / 2 : 0;
    b.room = b.gap + (b.stacked ? std::max(b.title, b.caption) : b.title + b.between + b.caption);
    return b;
}

// A band `across` thick whose inner edge is `inner` on a side, over
// [start, start + length) along the side.
ChtUnitRect Band(ChtBandSide side, int32_t inner, int32_t across, int32_t start, int32_t length) {
    switch (side) {
    case CHT_BAND_BOTTOM:
        return {start, inner, length, across};
    case CHT_BAND_TOP:
        return {start, inner - across, length, across};
    case CHT_BAND_LEFT:
        return {inner - across, start, across, length};
    case CHT_BAND_RIGHT:
    default:
        return {inner, start, across, length};
    }
}

// The data area gives up the room on one side; what it could give.
int32_t Shrink(ChtUnitRect &data, ChtBandSide side, int32_t room) {
    room = std::min(room, VerticalSide(side) ? data.w : data.h);
    switch (side) {
    case CHT_BAND_BOTTOM:
        data.h -= room;
        break;
    case CHT_BAND_TOP:
        data.y += room;
        data.h -= room;
        break;
    case CHT_BAND_LEFT:
        data.x += room;
        data.w -= room;
        break;
    case CHT_BAND_RIGHT:
        data.w -= room;
        break;
    }
    return room;
}

// The label area keeps its place against the data area's edge and spans it.
void FollowDataEdge(ChtAxisLayout &l, ChtBandSide side, int32_t room, const ChtUnitRect &data) {
    switch (side) {
    case CHT_BAND_BOTTOM:
        l.label_rect.y -= room;
        break;
    case CHT_BAND_TOP:
        l.label_rect.y += room;
        break;
    case CHT_BAND_LEFT:
        l.label_rect.x += room;
        break;
    case CHT_BAND_RIGHT:
        l.label_rect.x -= room;
        break;
    }
    if (VerticalSide(side)) {
        l.label_rect.y = data.y;
        l.label_rect.h = data.h;
    } else {
        l.label_rect.x = data.x;
        l.label_rect.w = data.w;
    }
}

// Outward from the label area: gap, title, half a gap, caption; a stacked
// caption shares the title's strip at the far end along the axis.
void PlaceBands(ChtAxisLayout &l, ChtBandSide side, const Bands &b) {
    const bool vertical = VerticalSide(side);
    const ChtUnitRect &labels = l.label_rect;
    const int32_t start = vertical ? labels.y : labels.x;
    const int32_t length = vertical ? labels.h : labels.w;
    const bool outward_positive = side == CHT_BAND_BOTTOM || side == CHT_BAND_RIGHT;
    const int32_t sign = outward_positive ? 1 : -1;
    int32_t edge = side == CHT_BAND_BOTTOM ? labels.y + labels.h
                   : side == CHT_BAND_TOP  ? labels.y
                   : side == CHT_BAND_LEFT ? labels.x
                                           : labels.x + labels.w;
    edge += sign * b.gap;
    l.title_rect = l.caption_rect = {0, 0, 0, 0};
    if (b.stacked) {
        const int32_t caption = std::min(b.caption_along, length);
        l.title_rect = Band(side, edge, b.title, start, length - caption);
        l.caption_rect = Band(side, edge, b.caption, start + length - caption, caption);
        return;
    }
    if (b.title) {
        l.title_rect = Band(side, edge, b.title, start, length);
        edge += sign * (b.title + b.between);
    }
    if (b.caption)
        l.caption_rect = Band(side, edge, b.caption, start, length);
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
    struct Side {
        ChtAxisRecord *axis;
        ChtBandSide side;
        Bands bands;
        int32_t room;
    };
    Side sides[] = {{x_axis, CHT_BAND_BOTTOM, {}, 0},
                    {y_axis, CHT_BAND_LEFT, {}, 0},
                    {third, CHT_BAND_RIGHT, {}, 0},
                    {fourth, CHT_BAND_TOP, {}, 0}};
    ChtUnitRect &data = chart->data_rect;
    for (Side &s : sides) {
        s.bands = Measure(chart, s.axis, VerticalSide(s.side), gaps);
        s.room = Shrink(data, s.side, s.bands.room);
    }
    // With every side's room taken, the label areas span the final data
    // area and the bands lie outside them.
    for (Side &s : sides) {
        if (!s.axis || !chart->axis_shown[s.axis->number % CHT_AXIS_COUNT])
            continue;
        FollowDataEdge(s.axis->layout, s.side, s.room, data);
        if (s.bands.room)
            PlaceBands(s.axis->layout, s.side, s.bands);
    }
}
