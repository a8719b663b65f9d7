// The style table, the gallery and the choice of a style from the chart's
// shape.
#include "chart/props/chart_style.h"

#include "chart/core/instance.h"
#include "chart/store/chart_style_fields.h"

namespace {

// style, Type, kind, series, horizontal, depth, 100 %
constexpr ChtStyleRecord kStyles[CHT_STYLE_COUNT] = {
    {0, 1, 1, 2, 0, 0, 0},    {1, 1, 3, 2, 0, 0, 0},    {2, 1, 3, 2, 0, 0, 1},   {3, 1, 1, 2, 1, 0, 0},
    {4, 1, 3, 2, 1, 0, 0},    {5, 1, 1, 2, 0, 1, 0},    {6, 1, 3, 2, 0, 1, 0},   {7, 1, 3, 2, 0, 1, 1},
    {8, 1, 1, 2, 1, 1, 0},    {9, 1, 3, 2, 1, 1, 0},    {10, 0, 0, 1, 0, 0, 0},  {11, 2, 0, 4, 0, 0, 0},
    {12, 5, 7, 2, 0, 0, 0},   {13, 6, 4, 2, 0, 0, 0},   {14, 7, 4, 2, 0, 0, 0},  {15, 0, 0, 1, 0, 1, 0},
    {16, 2, 0, 4, 0, 1, 0},   {17, 5, 7, 2, 0, 1, 0},   {18, 6, 4, 2, 0, 2, 0},  {19, 7, 4, 2, 0, 2, 0},
    {20, 1, 1, 2, 0, 2, 0},   {21, 0, 0, 1, 0, 2, 0},   {22, 2, 0, 4, 0, 2, 0},  {23, 5, 7, 2, 0, 2, 0},
    {24, 1, 255, 2, 0, 0, 0}, {25, 4, 5, 8, 0, 0, 0},   {26, 8, 10, 1, 0, 0, 0}, {27, 3, 2, 1, 0, 0, 0},
    {28, 9, 11, 2, 0, 0, 0},  {29, 1, 255, 2, 0, 0, 0}, {30, 1, 9, 2, 0, 0, 0},  {31, 1, 9, 2, 0, 0, 0},
    {32, 1, 9, 2, 0, 0, 0},   {33, 1, 9, 2, 0, 0, 0},   {34, 0, 9, 4, 0, 2, 0},  {35, 1, 3, 2, 0, 2, 0},
    {36, 1, 3, 2, 0, 2, 1},   {37, 1, 3, 2, 1, 0, 1},   {38, 1, 3, 2, 1, 1, 1},  {39, 4, 5, 8, 0, 0, 0},
    {40, 8, 10, 4, 0, 0, 0},  {41, 10, 4, 2, 0, 0, 0},  {42, 11, 4, 2, 0, 0, 0}, {43, 10, 4, 2, 0, 2, 0},
    {44, 11, 4, 2, 0, 2, 0},
};

constexpr int8_t kGallery[CHT_GALLERY_FAMILIES][CHT_GALLERY_VARIANTS] = {
    {0, 3, 5, 8, 20, -1},     // bar
    {1, 4, 6, 9, 35, -1},     // stacked bar
    {2, 37, 7, 38, 36, -1},   // 100 % stacked bar
    {10, -1, 15, -1, 21, -1}, // line
    {11, -1, 16, -1, 22, -1}, // area
    {13, 14, 18, 19, -1, -1}, // pie
    {25, 39, -1, -1, -1, -1}, // HLCO
    {27, -1, -1, -1, -1, -1}, // scatter
    {26, 40, -1, -1, -1, -1}, // radar
    {12, -1, 17, -1, 23, -1}, // mixed
    {28, -1, -1, -1, -1, -1}, // number grid
    {41, 42, 43, 44, -1, -1}, // doughnut
};

int32_t Pick(bool three_d, bool depth, int32_t with_3d, int32_t with_depth, int32_t flat) {
    return three_d ? with_3d : depth ? with_depth : flat;
}

} // namespace

const ChtStyleRecord *chStyleRecord(int32_t style) {
    for (const ChtStyleRecord &r : kStyles)
        if (r.style == style)
            return &r;
    return nullptr;
}

const ChtStyleRecord *chChartStyleRecord(const ChtInstance *chart) { return chStyleRecord(chart->variant); }

bool chStyleApplies(int32_t style) {
    return chStyleRecord(style) && style != 24 && style != 29 && style != 32 && style != 33;
}

int32_t chStyleFor(ChtInstance *chart, int32_t type, int32_t horizontal, int32_t stacked, int32_t depth_mode) {
    const bool depth = depth_mode & CHT_DEPTH_EFFECT;
    const bool three_d = depth_mode & CHT_DEPTH_3D;
    switch (type) {
    case CHT_TYPE_LINE:
        return Pick(three_d, depth, 21, 15, 10);
    case CHT_TYPE_AREA:
        return Pick(three_d, depth, 22, 16, 11);
    case CHT_TYPE_MIXED:
        return Pick(three_d, depth, 23, 17, 12);
    case CHT_TYPE_PIE:
        return three_d ? 18 : 13;
    case CHT_TYPE_MULTIPLE_PIE:
        return three_d ? 19 : 14;
    case CHT_TYPE_DOUGHNUT:
        return three_d ? 43 : 41;
    case CHT_TYPE_MULTIPLE_DOUGHNUT:
        return three_d ? 44 : 42;
    case CHT_TYPE_SCATTER:
        return CHT_STYLE_SCATTER;
    case CHT_TYPE_NUMBER_GRID:
        return 28;
    case CHT_TYPE_HLCO:
        return (chHlcoByte(chart) & CHT_HLCO_CANDLESTICK) ? CHT_STYLE_CANDLESTICK : CHT_STYLE_HLCO;
    case CHT_TYPE_RADAR:
        return stacked ? 40 : 26;
    case CHT_TYPE_BAR: {
        const bool percent = chYAxisIsPercent(chart);
        if (horizontal && stacked)
            return percent ? (depth ? 38 : 37) : (depth ? 9 : 4);
        if (horizontal)
            return depth ? 8 : 3;
        if (stacked) {
            if (three_d)
                return percent ? 36 : 35;
            return percent ? (depth ? 7 : 2) : (depth ? 6 : 1);
        }
        return Pick(three_d, depth, 20, 5, 0);
    }
    default:
        return CHT_STYLE_NONE;
    }
}

int32_t chGalleryStyle(int32_t family, int32_t variant) {
    if (family < 0 || family >= CHT_GALLERY_FAMILIES || variant < 0 || variant >= CHT_GALLERY_VARIANTS)
        return CHT_STYLE_NONE;
    return kGallery[family][variant];
}

bool chGalleryPlace(int32_t style, int32_t *family, int32_t *variant) {
    for (int32_t f = 0; f < CHT_GALLERY_FAMILIES; ++f)
        for (int32_t v = 0; v < CHT_GALLERY_VARIANTS; ++v)
            if (kGallery[f][v] >= 0 && kGallery[f][v] == style) {
                *family = f;
                *variant = v;
                return true;
            }
    return false;
}

uint8_t chSeriesFormDefault(const ChtInstance *chart, int32_t series) {
    const ChtStyleRecord *r = chChartStyleRecord(chart);
    if (!r)
        return CHT_PLOT_BAR;
    if (r->style == CHT_STYLE_MIXED)
        return series < 2 ? CHT_PLOT_BAR : CHT_PLOT_LINE;
    if (r->style == CHT_STYLE_HLCO)
        return series < 4 ? CHT_PLOT_HIGH_LOW : series == 4 ? CHT_PLOT_BAR : CHT_PLOT_LINE;
    return r->series;
}
