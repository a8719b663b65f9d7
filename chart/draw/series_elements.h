// The leaves of every series drawer: one data point turned into an element
// of the walk (a bar, a marker, a line segment, a data label of up to three
// lines) and drawn when the walk wants it, with the shapes of markers and
// the placement of label boxes.
#pragma once

#include <cstdint>

#include "chart/draw/element_walk.h"
#include "chart/draw/primitives.h"
#include "chart/core/instance.h"

constexpr int CHT_LABEL_LINES = 3;
constexpr uint32_t CHT_LABEL_LINE_BYTES = 256;
// Marker kinds: 0-5 filled, 6-11 none, 12-17 hollow, 18-23 strokes.
constexpr uint8_t CHT_MARKER_LAST = 23;

// A bar from two corners: at least 2 units thick across the category
// direction (its edge dropped then); item is the category, reference the
// data reference (0: the series number). 0 or the walk's answer.
int32_t chEmitBar(ChtInstance *chart, const ChtRect32 &corners, const ChtSeriesRecord *series, uint16_t area,
                  uint16_t edge, int32_t item, int32_t reference);
// The marker of point item of a series at a device point.
int32_t chEmitMarker(ChtInstance *chart, ChtPoint point, const ChtSeriesRecord *series, int32_t item, uint16_t area,
                     uint16_t edge);
// The box of a marker at a point: the point's unit square grown by the
// marker size (the line style's edge width) at the chart's resolution.
ChtRect32 chSeriesMarkerBox(const ChtInstance *chart, ChtPoint point, const ChtSeriesRecord *series);
// A marker drawn without an element (the legend's sample too): the point's
// override style or area, filled solid and outlined in its own colour.
void chDrawMarker(ChtInstance *chart, const ChtRect32 &box, uint8_t marker_kind, int32_t point, int32_t series,
                  uint16_t area, uint16_t edge);
// A polygon marker (1 diamond, 2 triangle up, 4 star, 5 triangle down)
// traced into a list of at most 11 points; the count, 0 for other kinds.
int32_t chMarkerShape(uint8_t marker_kind, const ChtRect32 &box, int32_t inset, ChtPoint out[11]);
// A piece of a series drawn as one element of kind `kind` (a bar, a 3D
// column or band, an area piece, an open-close box): data point `point` of
// the series, hit anywhere inside its bounds; `draw` when the walk wants it.
template <class F>
int32_t chEmitPiece(uint8_t kind, const ChtSeriesRecord *series, int32_t point, const ChtRect32 &bounds, F &&draw) {
    ChtElementSpec spec;
    spec.kind = kind;
    spec.item = int16_t(point);
    spec.index = series->number;
    spec.bounds = bounds;
    spec.second = bounds;
    spec.bounds_test = 1;
    return chWalkElementWith(spec, draw);
}
// A line segment between two points of a series; item is the caller's
// number plus 1 (the element gets item - 1).
int32_t chEmitSegment(ChtInstance *chart, const ChtSeriesRecord *series, uint16_t style, ChtPoint from, ChtPoint to,
                      int32_t item);

// A data label: up to three lines (empty ones skipped), its text style and
// angle, the data point it belongs to.
struct ChtDataLabel {
    char lines[CHT_LABEL_LINES][CHT_LABEL_LINE_BYTES];
    uint16_t style;
    int32_t angle; // degrees: 0, 45, 90, 270, 315
};
struct ChtLabelSize {
    int32_t width, height; // of the text: widest line, tallest line x lines
    int32_t lines;         // the non-empty ones
};
ChtLabelSize chLabelTextSize(const ChtDataLabel &label);
// The label box at the origin: cut to the plot frame, turned by the angle.
ChtPoint chLabelBoxSize(const ChtLabelSize &text, int32_t angle, const ChtRect32 &plot);
// Where line j of n of a label box is drawn from (its reference point).
ChtPoint chLabelLineAnchor(const ChtRect32 &box, int32_t angle, int32_t j, int32_t n, int32_t text_height);
// A start held within a frame: alignment 0 before the point (start =
// point - (length + gap)), 1 centred, 2 after (point + gap); then at least
// the frame's start and at most its end - length.
int32_t chClampSpan(int32_t point, int32_t length, int32_t gap, int32_t frame_start, int32_t frame_end,
                    uint8_t alignment);
// A bar label's anchor moved from the bar's corner to the middle of its
// thickness.
ChtPoint chHalfBarOffset(const ChtInstance *chart, ChtPoint point);
// The placed box of a label of a series at a data point (neg: the value
// lies below the axis base).
ChtRect32 chPlaceDataLabel(const ChtInstance *chart, const ChtSeriesRecord *series, ChtPoint point, bool neg,
                           ChtPoint box_size, const ChtRect32 &plot);
// The label element (item: the point number): 0 when no line has a text,
// else the walk's answer.
int32_t chEmitDataLabel(ChtInstance *chart, ChtPoint point, bool neg, const ChtDataLabel &label, const ChtRect32 &plot,
                        const ChtSeriesRecord *series, int32_t item);
// A double shift turned into an integer; 0 for a non-number or one beyond
// 4294967295 either way.
int32_t chShiftToInteger(double shift);
