// The axis frame layout: the plot rectangle divided between the text of
// the axes on its four sides (tick label bands, title and caption blocks)
// and the data area in the middle; the spacing of categories and bars; the
// label skip that thins crowded tick labels out.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

struct ChtAxisMargins;

constexpr uint8_t CHT_AXIS_LABELS_SHOWN = 0x10;
constexpr uint8_t CHT_AXIS_TITLE_SHOWN = 0x20;
constexpr uint8_t CHT_AXIS_CAPTION_SHOWN = 0x40;
constexpr uint8_t CHT_AUTO_STACK_BLOCKS = 0x80;
constexpr int32_t CHT_FIT_PASSES = 8; // a skip only rises, so a few passes settle

// Fits the axes standing on the plot's left, right, bottom and top (any may
// be none); 0 or an error.
int32_t chFitAxisFrame(ChtInstance *chart, ChtAxisRecord *const sides[4], const ChtAxisMargins &margins);
int32_t chMeasureAxisTitle(ChtInstance *chart, ChtAxisRecord *axis);
int32_t chMeasureAxisCaption(ChtInstance *chart, ChtAxisRecord *axis);
// The widest tick label (every skip-th) into the band's width; the tallest.
int32_t chMeasureLabelsAlong(ChtInstance *chart, ChtAxisRecord *axis);
// The tallest tick label into the band's height, the first and last labels'
// half widths as the overhang; the widest label.
int32_t chMeasureLabelsAcross(ChtInstance *chart, ChtAxisRecord *axis, int32_t limit);
// The category spacing of the data area along x (or y when vertical) for
// k bars side by side and margin m (layout units).
void chCategorySpacing(ChtInstance *chart, bool vertical, int32_t bars, int32_t margin);
// The label skip for labels w wide along `length` units: 1 when they fit.
int32_t chLabelSkip(int32_t ticks, int32_t length, int32_t widest);
