// The chart styles: the 45 styles a chart can take, each fixing the public
// chart Type, the layout's chart kind, the series' default representation,
// orientation, depth mode and 100 % stacking; the style gallery of families
// and variants; the choice of a style from the chart-level properties and
// its application to a chart.
//
// Type, IsHorizontal, IsStacked, Is3D and IsDepthEffect are not stored apart:
// setting one picks a new style from the others and applies it.
#pragma once

#include <cstdint>

struct ChtInstance;

// Public chart types.
enum ChtChartType : int32_t {
    CHT_TYPE_LINE = 0,
    CHT_TYPE_BAR = 1,
    CHT_TYPE_AREA = 2,
    CHT_TYPE_SCATTER = 3,
    CHT_TYPE_HLCO = 4,
    CHT_TYPE_MIXED = 5,
    CHT_TYPE_PIE = 6,
    CHT_TYPE_MULTIPLE_PIE = 7,
    CHT_TYPE_RADAR = 8,
    CHT_TYPE_NUMBER_GRID = 9,
    CHT_TYPE_DOUGHNUT = 10,
    CHT_TYPE_MULTIPLE_DOUGHNUT = 11,
};

// Depth modes: bit 0 depth effect, bit 1 true 3D.
constexpr int32_t CHT_DEPTH_EFFECT = 1;
constexpr int32_t CHT_DEPTH_3D = 2;

struct ChtStyleRecord {
    uint8_t style;
    uint8_t type; // ChtChartType
    uint8_t kind;
    uint8_t series; // default representation: 1 line, 2 bar, 4 area, 8 high-low
    uint8_t horizontal;
    uint8_t depth; // 0 flat, 1 depth effect, 2 3D
    uint8_t percent;
};

constexpr int32_t CHT_STYLE_COUNT = 45;
constexpr int32_t CHT_STYLE_NONE = -1;
constexpr int32_t CHT_STYLE_HLCO = 25;
constexpr int32_t CHT_STYLE_CANDLESTICK = 39;
constexpr int32_t CHT_STYLE_SCATTER = 27;
constexpr int32_t CHT_STYLE_MIXED = 12;
constexpr int32_t CHT_STYLE_MIXED_DEPTH = 17;
constexpr int32_t CHT_STYLE_MIXED_3D = 23;

// The record of a style number; null when there is none.
const ChtStyleRecord *chStyleRecord(int32_t style);
// The chart's own style record; null when its style number has none.
const ChtStyleRecord *chChartStyleRecord(const ChtInstance *chart);
// Whether a style can be applied (24, 29, 32 and 33 never are).
bool chStyleApplies(int32_t style);

// The style of a type with the given orientation, stacking and depth mode;
// CHT_STYLE_NONE for a type above 11.
int32_t chStyleFor(ChtInstance *chart, int32_t type, int32_t horizontal, int32_t stacked, int32_t depth_mode);

// Picks the style of the chart's current Type with the given shape and
// applies it; 0 when no style fits (the chart is left unchanged), else 1.
int32_t chSetChartShape(ChtInstance *chart, int32_t horizontal, int32_t stacked, int32_t depth_mode, int32_t undo);

// Applies a style to the chart (nothing for a style that has no record or
// is never applied); answers 1.
int32_t chApplyStyle(ChtInstance *chart, uint32_t designator, int32_t style, int32_t undo);

// The default representation of a series under the chart's style.
uint8_t chSeriesFormDefault(const ChtInstance *chart, int32_t series);

// After a style change: the property-change notices of the chart-level
// properties that changed with it.
void chStyleNotify(ChtInstance *chart, const ChtStyleRecord *old_record, const ChtStyleRecord *new_record);

// The style gallery: 12 families of up to 6 variants.
constexpr int32_t CHT_GALLERY_FAMILIES = 12;
constexpr int32_t CHT_GALLERY_VARIANTS = 6;
// The style at a family and variant; CHT_STYLE_NONE when there is none.
int32_t chGalleryStyle(int32_t family, int32_t variant);
// Where a style stands in the gallery; false when it is in no family.
bool chGalleryPlace(int32_t style, int32_t *family, int32_t *variant);

// The chart's shape as the chart-level properties read it.
bool chChartIsHorizontal(const ChtInstance *chart);
bool chChartIsStacked(const ChtInstance *chart);
int32_t chChartDepthMode(const ChtInstance *chart);
