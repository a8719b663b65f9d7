// Slice labels of pies: each slice's text, value and percent label measured,
// the kinds that stand inside a slice chosen per slice, the outside labels
// placed in a left and a right column around each pie so that they do not
// overlap, the room labels take around a pie, and the label fonts shrunk
// when the pie grid is crowded. Lengths are twips relative to the pie's
// centre, y growing downward; angles tenths of a degree.
#pragma once

#include <cstdint>

#include "chart/layout/pie_set.h"

// Font measures of the three label styles (text, value, percent): ascent,
// descent, widest character, external leading; and the width of a blank.
struct ChtLabelFontMeasures {
    int32_t font[3][4];
    int32_t blank[3];
};
void chMeasureLabelFonts(const ChtInstance *chart, const uint16_t styles[3], ChtLabelFontMeasures *out);

struct ChtLabelArrangement {
    int32_t lines;
    uint8_t kinds;
    uint8_t line_kinds[3];
};

// Kinds (CHT_PIE_LABEL_* bits) shown outside or inside by the set, and by
// one slice.
uint8_t chPieLabelKinds(const ChtInstance *chart, const ChtPieSet *set, bool outside);
uint8_t chSliceLabelKinds(const ChtInstance *chart, const ChtSliceRecord *slice, bool outside);
int32_t chLabelKindCount(uint8_t kinds);
void chSetInsideKinds(ChtSliceRecord *slice, uint8_t kinds);
void chArrangeLabelLines(const ChtPieSet *set, uint8_t kinds, ChtLabelArrangement *out);
int32_t chLabelArrangements(const ChtPieSet *set, uint8_t kinds, ChtLabelArrangement table[3]);

// The three label texts of a slice (each at most 255 characters); a value
// text wider than a quarter of width_limit (twips) becomes asterisks.
constexpr uint32_t CHT_LABEL_TEXT_BYTES = 256;
void chSliceLabelTexts(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, const ChtPieSlice &slice,
                       const uint16_t styles[3], int32_t width_limit, char text[CHT_LABEL_TEXT_BYTES],
                       char value[CHT_LABEL_TEXT_BYTES], char percent[CHT_LABEL_TEXT_BYTES]);
void chSliceLabelStyles(const ChtInstance *chart, const ChtPieSet *set, int16_t series, int16_t point,
                        uint16_t styles[3], const ChtLabelFontMeasures &base, ChtLabelFontMeasures *out);
int32_t chMeasureSliceLabels(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, int32_t width_limit,
                             const ChtLabelFontMeasures &measures);
// Width and height of a slice's label block of `kinds`; with boxes, each
// kind's box within the block (text, value, percent).
ChtPoint32 chMeasureLabelBlock(const ChtPieSet *set, const ChtSliceRecord *slice, uint8_t kinds,
                               const ChtLabelFontMeasures &measures, ChtRect32 boxes[3]);
ChtRect32 chLabelBlockRect(int32_t middle, uint32_t flags, int32_t x, int32_t y, int32_t w, int32_t h);
int32_t chSliceEdgePoint(const ChtPieRecord *pie, const ChtSliceRecord *slice, ChtPoint32 *out);
int32_t chNearestSlice(const ChtPieRecord *pie, int32_t angle);
bool chAngleBetween(int32_t a, int32_t low, int32_t high);
// The label distance of the measures (at least 72; 0 with no kind).
int32_t chLabelDistanceOf(const ChtLabelFontMeasures &measures, uint8_t kinds);
// The least room between two outside labels of a column for a label
// distance: two fifths of it, at least 1.
int32_t chLabelGap(int32_t distance);

void chPlaceOutsideLabels(ChtInstance *chart, ChtPieSet *set, uint8_t kinds, const ChtLabelFontMeasures &measures,
                          ChtRect32 *extents);
void chPieLabelBox(const ChtPieSet *set, const ChtPieRecord *pie, uint8_t kinds, const ChtLabelFontMeasures &measures,
                   ChtRect32 *box);
void chFitInsideLabels(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, const ChtLabelFontMeasures &measures,
                       int32_t count, const ChtLabelArrangement *arrangements);
void chInsideFit(const ChtInstance *chart, const ChtPieSet *set, ChtSliceRecord *slice, int32_t count,
                 const ChtPoint32 *sizes);
double chEdgeProjection(int32_t sign, bool sine_form, bool add, int32_t w, int32_t h, int32_t theta, double phi);
void chPlaceInsideLabels(ChtInstance *chart, ChtPieSet *set, int32_t count, const ChtLabelArrangement *arrangements);
void chPlaceInsideLabel(const ChtInstance *chart, ChtPieRecord *pie, ChtSliceRecord *slice, int32_t count,
                        const ChtLabelArrangement *arrangements);
// 1 when a label font was made smaller for the crowding level (1 or 2).
int32_t chShrinkLabelFonts(ChtInstance *chart, ChtPieSet *set, int32_t level);
// The turned angle of a slice edge on the tilted ellipse.
int32_t chProjectedAngle(int32_t angle, int32_t elevation);
void chCorrectSliceAngles(int32_t *start, int32_t *sweep, int32_t elevation);
// Twips of a device length and back, at a resolution (96 when unknown).
int32_t chPieTwips(int32_t device, int32_t resolution);
int32_t chPieDevice(int32_t twips, int32_t resolution);
