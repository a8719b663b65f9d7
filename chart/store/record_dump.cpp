// The chart stream listed record by record (record_dump.h).
#include "chart/store/record_dump.h"

#include <cstdio>

#include "chart/store/record_io.h"

namespace {

// A field of a known body: its offset, its kind and its name.
enum Kind : uint8_t { kByte, kWord, kSigned, kLong, kReal, kWide };
struct Field {
    uint16_t offset;
    Kind kind;
    const char *name;
};
struct Layout {
    uint16_t type;
    const char *name;
    const Field *fields;
    uint32_t count;
};

constexpr Field kChartHeader[] = {
    {0, kWord, "version"}, {2, kWord, "word"}, {4, kWord, "flags"}, {6, kWord, "radar_axes"}};
constexpr Field kFileHeader[] = {{0, kLong, "first"}};
constexpr Field kTextScale[] = {{0, kLong, "size_high"}, {4, kLong, "zero"}};
constexpr Field kCompatFormat[] = {{0, kWord, "index"}};
constexpr Field kCompatSettings[] = {{0, kByte, "style"},
                                     {44, kByte, "kind"},
                                     {106, kLong, "format0"},
                                     {110, kLong, "format1"},
                                     {114, kLong, "format2"}};
constexpr Field kCompatText[] = {{0, kByte, "style"}, {1, kByte, "index"}, {2, kWide, "text"}};
constexpr Field kChart[] = {{0, kByte, "style"},      {4, kWord, "flags"},    {7, kByte, "overlap"},
                            {8, kByte, "gap"},        {9, kByte, "hlco"},     {11, kLong, "series_mask"},
                            {15, kWord, "type_code"}, {18, kWord, "layout1"}, {20, kWord, "layout2"}};
constexpr Field kText[] = {{0, kByte, "object"}, {1, kByte, "flags"},  {2, kWord, "style1"},
                           {4, kWord, "style2"}, {6, kWord, "style3"}, {8, kWord, "style4"}};
constexpr Field kLegend[] = {
    {0, kByte, "flags"}, {1, kByte, "option"}, {2, kWord, "style1"}, {4, kWord, "style2"}, {6, kByte, "value"}};
constexpr Field kPlot[] = {{0, kWord, "style1"}, {2, kWord, "style2"}, {4, kByte, "flags"}, {6, kLong, "picture"}};
constexpr Field kFrameRect[] = {
    {0, kSigned, "left"}, {2, kSigned, "top"}, {4, kSigned, "right"}, {6, kSigned, "bottom"}};
constexpr Field kGrid[] = {{0, kWord, "grid"}, {2, kWord, "flags"}, {4, kWord, "word"}, {39, kWide, "text"}};
constexpr Field kAxis[] = {{0, kByte, "index"},    {1, kByte, "flags1"},   {2, kByte, "scale"},
                           {3, kByte, "flags2"},   {4, kByte, "ticks"},    {6, kWord, "skip"},
                           {26, kReal, "cross"},   {34, kReal, "major"},   {42, kReal, "minor"},
                           {51, kReal, "maximum"}, {59, kReal, "minimum"}, {235, kByte, "flags3"}};
constexpr Field kExtraStyle[] = {{0, kSigned, "key"}, {2, kWord, "style"}};
constexpr Field kSeries[] = {{0, kByte, "index"},           {1, kByte, "type"},    {2, kWord, "style1"},
                             {12, kByte, "marker"},         {30, kByte, "option"}, {31, kByte, "flags"},
                             {13, kByte, "picture_layout"}, {22, kLong, "picture"}};
constexpr Field kPicture[] = {{0, kWord, "marker"}, {12, kLong, "size"}, {16, kByte, "kind"}, {20, kLong, "number"}};
constexpr Field kPictureData[] = {{0, kWord, "marker"}, {2, kByte, "last"}};
constexpr Field kSeriesLabels[] = {{0, kWord, "style"}, {2, kByte, "flags"}, {3, kLong, "angle"}};
constexpr Field kSeriesName[] = {{0, kWide, "name"}};
constexpr Field kCategoryLabels[] = {{0, kWord, "first"}, {2, kWord, "last"}, {4, kWide, "text"}};
constexpr Field kRegression[] = {{0, kByte, "type"}, {1, kLong, "start"}, {5, kLong, "end"}};
constexpr Field kPieSet[] = {{0, kSigned, "value2"}, {2, kWord, "edge"}, {6, kByte, "flag"}, {10, kWord, "flags"}};
constexpr Field kPieSetLabels[] = {
    {0, kByte, "count"}, {1, kByte, "label"}, {2, kByte, "angle"}, {3, kSigned, "distance"}};
constexpr Field kPieSliceLabel[] = {{0, kWord, "slice"}, {2, kSigned, "value"}, {4, kByte, "pie"}, {5, kByte, "flags"}};
constexpr Field kPieSliceOption[] = {{0, kWord, "slice"},  {2, kByte, "pie"},    {3, kWord, "flags"},
                                     {5, kWord, "style1"}, {7, kWord, "style2"}, {9, kWord, "style3"}};
constexpr Field kPieOption[] = {{0, kByte, "pie"}, {1, kByte, "value"}, {2, kByte, "flags"}};
constexpr Field kPieText[] = {{0, kByte, "pie"}, {1, kWide, "text"}};
constexpr Field kRadar[] = {{0, kWord, "flags"}};
constexpr Field k3D[] = {{0, kByte, "elevation"}, {1, kByte, "rotation"}, {3, kByte, "gap"}};
constexpr Field kStackedTotals[] = {{0, kLong, "visible"}, {4, kWord, "style"}, {27, kLong, "angle"}};
constexpr Field kLabelSkip[] = {{0, kWord, "value"}, {2, kByte, "flags"}, {3, kByte, "count"}};
constexpr Field kSheetHeader[] = {{0, kWord, "version"}, {2, kWord, "value"}};
constexpr Field kSheetCell[] = {{0, kWord, "column"}, {2, kWord, "row"}};

#define LAYOUT(type, name, fields)                                                                                     \
    { type, name, fields, sizeof fields / sizeof fields[0] }
constexpr Layout kLayouts[] = {
    {CHT_REC_STYLE, "style", nullptr, 0},
    LAYOUT(CHT_REC_COMPAT_SETTINGS, "compat-settings", kCompatSettings),
    LAYOUT(CHT_REC_COMPAT_TEXT, "compat-text", kCompatText),
    LAYOUT(CHT_REC_COMPAT_FORMAT, "compat-format", kCompatFormat),
    {CHT_REC_FILE_END, "file-end", nullptr, 0},
    LAYOUT(CHT_REC_FILE_HEADER, "file-header", kFileHeader),
    LAYOUT(CHT_REC_PICTURE, "picture", kPicture),
    LAYOUT(CHT_REC_PICTURE_DATA, "picture-data", kPictureData),
    LAYOUT(CHT_REC_CHART, "chart", kChart),
    LAYOUT(CHT_REC_TEXT_SCALE, "text-scale", kTextScale),
    LAYOUT(CHT_REC_TEXT, "text", kText),
    LAYOUT(CHT_REC_LEGEND, "legend", kLegend),
    LAYOUT(CHT_REC_SERIES_NAME, "series-name", kSeriesName),
    LAYOUT(CHT_REC_PLOT, "plot", kPlot),
    LAYOUT(CHT_REC_AXIS, "axis", kAxis),
    LAYOUT(CHT_REC_AXIS_STYLE, "axis-style", kExtraStyle),
    LAYOUT(CHT_REC_SERIES, "series", kSeries),
    {CHT_REC_SERIES_OPTIONS, "series-options", nullptr, 0},
    LAYOUT(CHT_REC_SERIES_STYLE, "series-style", kExtraStyle),
    LAYOUT(CHT_REC_SERIES_LABELS, "series-labels", kSeriesLabels),
    LAYOUT(CHT_REC_PIE_SET, "pie-set", kPieSet),
    LAYOUT(CHT_REC_PIE_SLICE_LABEL, "pie-slice-label", kPieSliceLabel),
    LAYOUT(CHT_REC_PIE_TEXT, "pie-text", kPieText),
    LAYOUT(CHT_REC_PIE_OPTION, "pie-option", kPieOption),
    LAYOUT(CHT_REC_3D, "3d", k3D),
    LAYOUT(CHT_REC_PIE_SET_LABELS, "pie-set-labels", kPieSetLabels),
    LAYOUT(CHT_REC_PIE_SLICE_OPTION, "pie-slice-option", kPieSliceOption),
    LAYOUT(CHT_REC_RADAR, "radar", kRadar),
    {CHT_REC_HOST_ATTRIBUTES, "host-attributes", nullptr, 0},
    LAYOUT(CHT_REC_FRAME_RECT, "frame-rect", kFrameRect),
    LAYOUT(CHT_REC_CATEGORY_LABELS, "category-labels", kCategoryLabels),
    LAYOUT(CHT_REC_LABEL_SKIP, "label-skip", kLabelSkip),
    LAYOUT(CHT_REC_REGRESSION, "regression", kRegression),
    LAYOUT(CHT_REC_GRID, "grid", kGrid),
    {CHT_REC_COLOR_TABLE, "color-table", nullptr, 0},
    LAYOUT(CHT_REC_STACKED_TOTALS, "stacked-totals", kStackedTotals),
    {CHT_REC_CHART_END, "chart-end", nullptr, 0},
    LAYOUT(CHT_REC_CHART_HEADER, "chart-header", kChartHeader),
    {CHT_REC_SECTION_END, "section-end", nullptr, 0},
    LAYOUT(CHT_REC_GRID_OLD, "grid-old", kGrid),
    LAYOUT(CHT_REC_REGRESSION_OLD, "regression-old", kRegression),
    LAYOUT(10989, "sheet-header", kSheetHeader),
    LAYOUT(10987, "series-text", kSheetCell),
    LAYOUT(10986, "series-number", kSheetCell),
    LAYOUT(10985, "extras-text", kSheetCell),
    LAYOUT(10984, "extras-number", kSheetCell),
    {10988, "sheet-end", nullptr, 0},
};
#undef LAYOUT

const Layout *Find(uint16_t type) {
    for (const Layout &l : kLayouts)
        if (l.type == type)
            return &l;
    return nullptr;
}

// One field of a body, or nothing when the body does not hold it.
void AppendField(const Field &f, const uint8_t *body, uint32_t length, std::string *out) {
    static constexpr uint32_t kWidth[] = {1, 2, 2, 4, 8, 2};
    if (uint32_t(f.offset) + kWidth[f.kind] > length)
        return;
    const uint8_t *p = body + f.offset;
    char text[96];
    switch (f.kind) {
    case kByte:
        std::snprintf(text, sizeof text, " %s=%u", f.name, p[0]);
        break;
    case kWord:
        std::snprintf(text, sizeof text, " %s=%u", f.name, chGet16(p));
        break;
    case kSigned:
        std::snprintf(text, sizeof text, " %s=%d", f.name, int16_t(chGet16(p)));
        break;
    case kLong:
        std::snprintf(text, sizeof text, " %s=0x%08X", f.name, chGet32(p));
        break;
    case kReal:
        std::snprintf(text, sizeof text, " %s=%g", f.name, chGetReal(p));
        break;
    case kWide: {
        // The first text, its characters below 128 as they are, others as '?'.
        std::string s;
        for (uint32_t at = f.offset; at + 1 < length && chGet16(body + at) && s.size() < 40; at += 2) {
            const uint16_t c = chGet16(body + at);
            s += c >= 32 && c < 127 ? char(c) : '?';
        }
        std::snprintf(text, sizeof text, " %s=\"%s\"", f.name, s.c_str());
        break;
    }
    }
    *out += text;
}

} // namespace

const char *chRecordName(uint16_t type) {
    const Layout *l = Find(type);
    return l ? l->name : "";
}

uint32_t chDumpRecords(const uint8_t *bytes, size_t size, std::string *out) {
    size_t at = 0;
    uint32_t records = 0;
    char line[96];
    while (at < size) {
        if (size - at < 4) {
            std::snprintf(line, sizeof line, "%8zu  cut header (%zu bytes)\n", at, size - at);
            *out += line;
            break;
        }
        const uint16_t type = chGet16(bytes + at), length = chGet16(bytes + at + 2);
        const Layout *l = Find(type);
        std::snprintf(line, sizeof line, "%8zu  %5u %-16s %5u", at, type, l ? l->name : "?", length);
        *out += line;
        if (size - at - 4 < length) {
            *out += "  cut body\n";
            break;
        }
        const uint8_t *body = bytes + at + 4;
        for (uint32_t i = 0; l && i < l->count; ++i)
            AppendField(l->fields[i], body, length, out);
        *out += '\n';
        at += 4 + size_t(length);
        ++records;
    }
    return records;
}
