// The pie set of a pie-kind chart (pie, multiple pies, doughnut, multiple
// doughnuts): the rebuild of the pie and slice records from the data, the
// three option lists (per pie, per slice label, per slice), the slice
// iteration in the set's order, the texts of titles, subtitles and the other
// slice, and the small slice geometry routines the layout and the drawing
// share. The records themselves: chart/store/pie_set_records.h.
//
// Lengths in the records are twips (1440 per inch); angles tenths of a
// degree, 0 at twelve o'clock and growing clockwise.
#pragma once

#include <cstdint>

#include "chart/core/data_items.h"
#include "chart/core/containers.h"
#include "chart/core/instance.h"
#include "chart/store/number_format.h"
#include "chart/store/pie_set_records.h"

// Results beside 0: no memory, no such pie, stopped by the host.
constexpr int32_t CHT_PIE_NO_MEMORY = 333;
constexpr int32_t CHT_PIE_NO_SUCH = 444;
constexpr int32_t CHT_PIE_STOPPED = 777;

// Strings of the language library.
constexpr uint32_t CHT_STR_PIE_TITLE = 110;
constexpr uint32_t CHT_STR_PIE_LABEL = 111;
constexpr uint32_t CHT_STR_DOUGHNUT_TITLE = 115;
constexpr uint32_t CHT_STR_PIE_TOTAL = 219;
constexpr uint32_t CHT_STR_PIE_OTHER = 220;
constexpr uint32_t CHT_STR_PIE_PATTERN = 221;
constexpr uint32_t CHT_STR_PIE_MARKER = 222;

// Creates and initialises the chart's pie set when it has none; 0 or 333.
int32_t chGetPieSet(ChtInstance *chart);
void chFreePieSet(ChtInstance *chart);
void chMarkPiesStale(ChtInstance *chart, uint8_t bits);
// Pies the chart shows (0 for a chart not of the pie kind).
int32_t chPieCount(ChtInstance *chart);
// Rebuilds the pie records from the data; 0, 333 or 444.
int32_t chRebuildPies(ChtInstance *chart);

// Whether the chart style number is a doughnut's (41-44).
bool chIsDoughnutStyle(int32_t style);
bool chIsDoughnutChart(const ChtInstance *chart);
// The chart shows several pies.
bool chIsMultiplePie(const ChtInstance *chart);
bool chPieNamesPerPie(const ChtInstance *chart);
bool chPieThreeD(const ChtInstance *chart);

// Pie records.
ChtPieRecord *chFindPie(ChtPieSet *set, int32_t series);
int32_t chReferencePie(const ChtPieSet *set);
int32_t chPieColumns(const ChtPieSet *set, int32_t wanted);

// Option lists. Add or update merges flags and values into the entry of the
// same key (else appends; a key outside the pies or slices is refused: 2);
// removing flag bits drops an entry whose flags become 0. 0, 2 or 333.
int32_t chSetPieOption(ChtPieSet *set, int16_t pie, uint32_t flags, int32_t value, int32_t value2);
int32_t chClearPieOption(ChtPieSet *set, int16_t pie, uint32_t flags);
const ChtPieOption *chPieOptionOf(const ChtPieSet *set, int16_t pie);
int32_t chSetSliceLabelOption(ChtPieSet *set, int16_t pie, int16_t slice, uint16_t flags, int32_t second,
                              uint8_t value);
int32_t chClearSliceLabelOption(ChtPieSet *set, int16_t pie, int16_t slice, uint16_t flags);
int32_t chSetSliceOption(ChtPieSet *set, int16_t pie, int16_t slice, uint16_t flags, const uint16_t values[3]);
int32_t chClearSliceOption(ChtPieSet *set, int16_t pie, int16_t slice, uint16_t flags);
// The merged options of (pie, slice): the entries for every pie or slice
// first, the specific one second.
ChtPieOption chMergedPieOption(const ChtPieSet *set, int16_t pie);
ChtSliceLabelOption chMergedSliceLabel(const ChtPieSet *set, int16_t pie, int16_t slice);
ChtSliceOption chMergedSliceOption(const ChtPieSet *set, int16_t pie, int16_t slice);
// A slice's own explosion (-1 none) and setting it; clearing every slice's.
int32_t chSliceExplosionOf(const ChtPieSet *set, int16_t pie, int16_t slice);
int32_t chSetSliceExplosion(ChtPieSet *set, int16_t pie, int16_t slice, int32_t percent);
void chClearSliceExplosions(ChtPieSet *set);

// The slice iteration over one pie, in the set's order. Modes: 0x02 fill
// style, 0x04 label distance, 0x10 name (and the other slice's text);
// 0x08 slices hidden by a slice option are delivered too, 0x20 cells with
// a missing, negative or zero value are delivered too (without a slice
// record: ordinal -1). Without 0x20 only slices with a record come, in the
// order of the records; cells left out of a sorted order come after the
// sorted ones, in data order. The slices merged into the other slice are
// never delivered on their own.
constexpr uint32_t CHT_PIE_ITER_STYLE = 0x02;
constexpr uint32_t CHT_PIE_ITER_DISTANCE = 0x04;
constexpr uint32_t CHT_PIE_ITER_HIDDEN = 0x08;
constexpr uint32_t CHT_PIE_ITER_NAME = 0x10;
constexpr uint32_t CHT_PIE_ITER_EXCLUDED = 0x20;
struct ChtPieSlice {
    int32_t point;   // data point number
    int32_t ordinal; // its slice record, -1 for a cell without one
    uint8_t flags;   // CHT_SV_*
    double value;
    int16_t colour, pattern;
    int32_t explosion;
    uint16_t fill_style;
    int32_t distance;
    char name[256];
};
struct ChtPieIteration {
    ChtInstance *chart;
    ChtPieSet *set;
    ChtPieRecord *pie;
    uint32_t mode;
    int32_t next;  // position in the set's order over every cell
    int32_t shown; // slices with a record passed so far
};
int32_t chOpenPieIteration(ChtInstance *chart, int32_t pie, ChtPieIteration *iteration, uint32_t mode);
// 1 while a slice is delivered.
int32_t chNextPieSlice(ChtPieIteration *iteration, ChtPieSlice *out);
void chClosePieIteration(ChtPieIteration *iteration);
// The label text of the next delivered slice: its trimmed name, or the
// label format filled with the slice number + 1 when the name is empty
// (the iteration opened with CHT_PIE_ITER_NAME); 1 while a slice is delivered.
int32_t chNextLabelText(ChtPieIteration *iteration, int32_t *number, char *out, uint32_t size);
// One text per delivered slice of a pie (at most count), each from the
// chart heap; 0, 333 (nothing left allocated) or the iteration's error.
// chFreePieLabelTexts frees them.
int32_t chPieLabelTexts(ChtInstance *chart, int32_t pie, int32_t count, char **out);
void chFreePieLabelTexts(char **texts, int32_t count);
// The number of slices an iteration of that mode delivers (0 for no pie).
int32_t chPieSliceCount(ChtInstance *chart, int32_t pie, uint32_t mode);

// Texts. A made text never holds more than CHT_PIE_TEXT_MAX characters.
// The template with the first occurrence of the value pattern replaced by
// the number (magnitude words from 10^3 on); the template unchanged when
// the result would be too long or has no pattern. 1 when substituted.
int32_t chSubstituteTemplate(const ChtPieSet *set, const char *templ, double number, char *out, uint32_t size);
int32_t chOtherSliceText(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, char *out, uint32_t size);
int32_t chPieSubtitleText(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, char *out, uint32_t size);
int32_t chPieTitleText(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, char *out, uint32_t size);
void chParenthesise(char *text, uint32_t size);
// The lines of a title (split at CR LF, CR or LF; at most `count`, each cut
// to the line size); their number.
constexpr int32_t CHT_PIE_TITLE_LINES = 8;
int32_t chPieTextLines(const char *text, char lines[][CHT_PIE_TEXT_MAX + 2], int32_t count);
void chTrimText(char *text);
int32_t chSliceLabelDistance(const ChtPieSet *set, int16_t pie, int16_t slice, bool flag);

// Geometry.
// The one conversion of a real to an integer: truncation toward zero; not
// a number or a magnitude beyond 4294967295 gives 0.
int32_t chPieInt(double value);
// The colour (or pattern) number of a cell of the colour range: above 99
// marks the slice exploded and 100 is taken off; then mod 15, 0 marking no
// colour; a negative number gives -1 (none).
int16_t chSliceColourNumber(double cell, uint8_t *flags);
ChtPoint32 chPolarPoint(int32_t angle, int32_t rx, int32_t ry);
struct ChtSliceArc {
    int32_t start, sweep, middle;
};
ChtSliceArc chSliceArc(int32_t from, int32_t to, bool reversed);
bool chAngleInSweep(int32_t a, int32_t from, int32_t to);
ChtPoint32 chShadowOffset(int32_t kind, int32_t depth, int32_t angle_code);
ChtPoint32 chLabelAnchor(int32_t angle, int32_t radius, int32_t height, bool rotated);
// The explode offset of a slice and its start and end points on the
// ellipse moved by it (relative to the pie centre).
// A slice's box relative to the pie centre: its centre and edge points,
// grown to the radius on each side whose extreme (0, 900, 1800, 2700) the
// arc crosses.
ChtRect32 chSliceEdgeBox(const ChtSliceRecord *slice, int32_t rx, int32_t ry);
void chSliceOffsets(const ChtPieRecord *pie, const ChtSliceRecord *slice, ChtPoint32 *offset, ChtPoint32 *start,
                    ChtPoint32 *end);

// Allocations of the pie code, with a switch that fails one on purpose
// after `successes` more (-1 never).
void *chPieAlloc(uint32_t bytes);
void chPieFree(void *block);
void chFailPieAllocAfter(int32_t successes);
