// Texts, links, data items and number formats of chart objects
// (object_text_props.h).
#include "chart/props/object_text_props.h"

#include <cstring>

#include "chart/core/engine.h"
#include "chart/data/data_sheet.h"
#include "chart/data/item_links.h"
#include "chart/draw/element_walk.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/props/chart_type_props.h"
#include "platform/kernel/file.h"

namespace {

constexpr uint32_t kCellTextBytes = 1024;
constexpr uint32_t kAxisItems = 231; // X axis title; Y axis 235, second Y axis 239
constexpr uint32_t kAxisStride = 4;
constexpr uint32_t kLines = 3;
constexpr uint32_t kXValuesSeries = CHT_SERIES_COUNT; // the record after the thirty series
// An axis's layout bits: its number format follows the data.
constexpr uint8_t kFormatFollowsData = 0x20;

// Label kinds of text-bearing layout elements.
constexpr uint8_t kTitleLine = 22, kNoteLine = 26, kLegendEntry = 30, kPieLabel = 37, kAxisTitle = 50,
                  kScatterLabel = 65, kAxisSubtitle = 71, kSeriesName = 89;

bool Pie(const ChtInstance *chart) { return chart->kind == CHT_KIND_PIE; }

// A scatter chart whose series carry X values of their own.
bool SeparateX(const ChtInstance *chart) {
    return chart->kind == CHT_KIND_SCATTER && (chart->stacking & CHT_STACK_SEPARATE_X);
}

// The chart keeps an extra series for its X values (the record after the
// thirty series has data).
bool ExtraXSeries(const ChtInstance *chart) {
    const ChtSeriesRecord *x = chSeriesAt(const_cast<ChtInstance *>(chart), int32_t(kXValuesSeries));
    return x && x->has_data;
}

bool AxisType(uint32_t type) { return type >= ChtObjXAxis && type <= ChtObjSecondYAxis; }
bool RadarAxis(uint32_t type) { return type >= ChtObjRadarAxis && type <= 104; }

} // namespace

bool chTextRecord(const ChtInstance *chart, const ChtObjectRecord &record, uint32_t *data_item) {
    uint8_t kind = record.kind;
    const uint32_t index = uint32_t(record.index);
    if (Pie(chart) && (kind == kLegendEntry || kind == kScatterLabel))
        kind = kPieLabel;
    uint32_t item = 0;
    if (kind >= kTitleLine && kind < kTitleLine + kLines)
        item = CHT_DATA_TITLE_LINE + (kind - kTitleLine);
    else if (kind >= kNoteLine && kind < kNoteLine + kLines)
        item = CHT_DATA_NOTE_LINE + (kind - kNoteLine);
    else if (kind == kLegendEntry && index < CHT_SERIES_COUNT)
        item = CHT_DATA_SERIES_NAMES + index;
    else if (kind == kPieLabel)
        item = CHT_DATA_PIE_LABELS;
    else if (kind >= kAxisTitle && kind < kAxisTitle + kLines)
        item = kAxisItems + kAxisStride * (kind - kAxisTitle);
    else if (kind >= kScatterLabel && kind < kScatterLabel + kLines)
        item = kAxisItems + 1 + kAxisStride * (kind - kScatterLabel);
    else if (kind >= kAxisSubtitle && kind < kAxisSubtitle + kLines)
        item = kAxisItems + 2 + kAxisStride * (kind - kAxisSubtitle);
    else if (kind == kSeriesName && index < CHT_SERIES_COUNT)
        item = CHT_DATA_SERIES_NAMES + index;
    if (data_item)
        *data_item = item;
    return item != 0;
}

ChtTextItem chTextDataItem(const ChtInstance *chart, uint32_t type, uint32_t index, uint32_t item) {
    switch (type) {
    case ChtObjTitle:
        return {index >= 1 && index <= kLines ? CHT_DATA_TITLE_LINE + index - 1 : 0, 0};
    case ChtObjLegend:
        // The legend as a whole has no text cell.
        if (item == CHT_ITEM_NONE)
            return {0, 0};
        if (Pie(chart))
            return {CHT_DATA_PIE_LABELS, item + 1};
        if (item >= CHT_SERIES_COUNT)
            return {0, 0};
        if (chart->kind == CHT_KIND_SCATTER) {
            if (index != 1)
                return {0, 0};
            return {CHT_DATA_SERIES_NAMES + (SeparateX(chart) ? 2 * item : item), 0};
        }
        return {CHT_DATA_SERIES_NAMES + item, 0};
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis: {
        const uint32_t part = index == 0 ? 0 : index == 1 ? 1 : index == 3 ? 2 : 3;
        if (part == 3)
            return {0, 0};
        return {CHT_DATA_CATEGORIES + kAxisStride * type + part, part == 2 ? item : 0};
    }
    case ChtObjSeriesLabels:
        if (index >= CHT_SERIES_COUNT)
            return {0, 0};
        return {CHT_DATA_SERIES_TEXT + (SeparateX(chart) ? 2 * index : index), item};
    case ChtObjNote:
        return {index >= 1 && index <= kLines ? CHT_DATA_NOTE_LINE + index - 1 : 0, 0};
    case ChtObjRadarAxis:
        return {CHT_DATA_PIE_LABELS, 0};
    default:
        return {0, 0};
    }
}

uint32_t chLinkDataItem(const ChtInstance *chart, uint32_t type, uint32_t index, uint32_t item, uint32_t facet) {
    switch (type) {
    case ChtObjChart:
        return facet == 6 ? CHT_DATA_ALL_SERIES : facet == 7 ? CHT_DATA_CATEGORIES : CHT_DATA_WHOLE_RANGE;
    case ChtObjTitle:
        return index == 0 ? CHT_DATA_TITLE : index <= kLines ? CHT_DATA_TITLE_LINE + index - 1 : 0;
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis:
        return kAxisItems + kAxisStride * (type - ChtObjXAxis) + (index == 0 ? 0 : index == 1 ? 1 : 2);
    case ChtObjSeries:
        if (facet == 6)
            return index == CHT_INDEX_NONE ? CHT_DATA_CATEGORIES : CHT_DATA_SERIES_TEXT + index;
        if (facet == 7 && index == CHT_INDEX_NONE)
            return CHT_DATA_PIE_LABELS;
        if (facet == 7 && SeparateX(chart))
            return 2 * index + (ExtraXSeries(chart) ? 1 : 0);
        if (index == CHT_INDEX_NONE)
            return CHT_DATA_ALL_SERIES;
        if (SeparateX(chart))
            return 2 * index + 2 - (ExtraXSeries(chart) ? 0 : 1);
        return index + 1;
    case ChtObjSeriesLabels:
        if (index == CHT_INDEX_NONE)
            return CHT_DATA_CATEGORIES;
        return chTextDataItem(chart, type, index, item).item;
    case ChtObjNote:
        return index == 0 ? CHT_DATA_NOTE : index <= kLines ? CHT_DATA_NOTE_LINE + index - 1 : 0;
    case ChtObjPieTextLabels:
    case ChtObjPieValueLabels:
    case ChtObjPiePercentLabels:
    case ChtObjPieLabels:
        // Pie labels read from the category cells, or with each pie's labels
        // from a range of their own, from the pie's.
        return Pie(chart) && chPieNamesPerPie(chart) ? CHT_DATA_SERIES_TEXT + item : CHT_DATA_PIE_LABELS;
    case ChtObjTableSeries:
        return index == CHT_INDEX_NONE ? CHT_DATA_ALL_SERIES : index + 1;
    case ChtObjPies:
        return index + 1;
    case ChtObjPieTitles:
        if (index <= 1)
            return item == CHT_ITEM_NONE ? CHT_DATA_LEGEND : CHT_DATA_SERIES_NAMES + item;
        return 0;
    case ChtObjLegend:
        if ((index == 0 || index == CHT_INDEX_NONE) && !Pie(chart))
            return CHT_DATA_LEGEND;
        return chTextDataItem(chart, type, index, item).item;
    default:
        return chTextDataItem(chart, type, index, item).item;
    }
}

uint32_t chLinkSlotDesignator(const ChtInstance *chart, uint32_t kind, uint32_t index) {
    const auto make = [](uint32_t type, uint32_t i, uint32_t item, uint32_t facet = 0) {
        return chMakeDesignator(type, i, item, facet);
    };
    switch (kind) {
    case 0:
        return make(ChtObjChart, 0, 0, 5);
    case 1:
        if (index == 0)
            return make(ChtObjChart, 0, 0, 6);
        return index <= CHT_SERIES_COUNT ? make(ChtObjSeries, index - 1, CHT_ITEM_NONE) : 0;
    case 2:
        if (Pie(chart))
            return index == 0 ? make(ChtObjPieTitles, 0, CHT_ITEM_NONE) : make(ChtObjPieTitles, 0, index - 1);
        return index == 0 ? make(ChtObjLegend, 0, 0) : index <= CHT_SERIES_COUNT ? make(ChtObjLegend, 1, index - 1) : 0;
    case 3:
        return index <= kLines ? make(ChtObjTitle, index, 0) : 0;
    case 4:
        return index <= 1 ? make(ChtObjXAxis, index, 0) : 0;
    case 5:
        return index == 0 ? make(ChtObjXAxis, 3, 0) : 0;
    case 6:
        return index <= 1 ? make(ChtObjYAxis, index, 0) : 0;
    case 7:
        return index <= 1 ? make(ChtObjSecondYAxis, index, 0) : 0;
    case 8:
        return index <= kLines ? make(ChtObjNote, index, 0) : 0;
    case 9:
        if (index == 0)
            return make(ChtObjChart, 0, 0, 7);
        return index <= CHT_SERIES_COUNT ? make(ChtObjSeriesLabels, index - 1, CHT_ITEM_NONE) : 0;
    default:
        return 0;
    }
}

bool chLinkApplicable(uint32_t type, uint32_t index) {
    return !((type == ChtObjYAxis || type == ChtObjSecondYAxis) && index == 3);
}

int32_t chConfirmDataItem(ChtInstance *chart, uint32_t data_item) {
    ChtLinkList *links = chChartLinks(chart, false);
    ChtLink *link = chLinkFind(links, data_item);
    if (!link || !(LMQueryStatus(link) & CHT_LINK_ACTIVE) || !(chart->sheet_flags & CHT_SHEET_OWN_DATA))
        return 1;
    chCallHost(chart, CHT_HOST_DIALOG_OPENING, 0, 0);
    const int32_t answer = chConfirmLinkBreak(nullptr, chart->host_window);
    chCallHost(chart, CHT_HOST_DIALOG_CLOSED, 0, 0);
    if (answer == 2)
        for (ChtLink *l = EnumLinks(links, nullptr); l; l = EnumLinks(links, l))
            LMSetLinkActive(l, 0);
    return answer == 1 || answer == 2 ? 1 : 0;
}

bool chHasNumberFormat(uint32_t type, uint32_t index, uint8_t chart_kind) {
    const bool part = index == 1 || index == 3 || index == CHT_INDEX_NONE;
    switch (type) {
    case ChtObjXAxis:
        return chart_kind == CHT_KIND_SCATTER && part;
    case ChtObjYAxis:
    case ChtObjSecondYAxis:
        return part;
    case ChtObjPieValueLabels:
    case ChtObjPieLabels:
    case ChtObjPieSlices:
    case ChtObjPies:
    case ChtObjPieTitles:
        return chart_kind == CHT_KIND_PIE;
    case ChtObjTableSeries:
    case ChtObjGridTotals:
    case ChtObjStackedTotals:
    case ChtObjZAxis:
        return true;
    default:
        return RadarAxis(type) && chart_kind == CHT_KIND_RADAR && part;
    }
}

void chClearFormatAuto(ChtInstance *chart, uint32_t type) {
    if (AxisType(type))
        chart->axes[type - ChtObjXAxis].attr[0] &= uint8_t(~kFormatFollowsData);
}

uint32_t chCellTextLength(ChtDataSheet *sheet, uint32_t data_item, uint32_t cell) {
    if (!sheet)
        return 0;
    const ChtSheetPlace place = chSheetMapItem(sheet, data_item, cell);
    if (!place.store)
        return 0;
    char text[kCellTextBytes] = "";
    if (place.store == sheet->series) {
        // Numbers read as their general text.
        if (!chSheetGetGridText(sheet, place.column, place.row, text, sizeof text))
            return 0;
        return uint32_t(strnlen(text, sizeof text));
    }
    ChtCellValue value = {};
    value.text = reinterpret_cast<uint8_t *>(text);
    return chCellStoreGetCell(place.store, place.column, place.row, &value, sizeof text - 1);
}

char *chStyleDirectory(const ChtInstance *chart, char *buffer, size_t size) {
    if (!chart || !buffer || size == 0)
        return nullptr;
    const char *path = chart->style_settings.file_path;
    const char *slash = std::strrchr(path, '\\');
    const char *other = std::strrchr(path, '/');
    if (!slash || (other && other > slash))
        slash = other;
    if (!slash)
        return nullptr;
    char directory[CHT_STYLE_PATH_BYTES] = "";
    std::memcpy(directory, path, size_t(slash - path + 1));
    char full[CHT_STYLE_PATH_BYTES] = "";
    const DWORD n = GetFullPathNameA(directory, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return nullptr;
    char *cut = std::strrchr(full, '\\');
    char *other_cut = std::strrchr(full, '/');
    if (!cut || (other_cut && other_cut > cut))
        cut = other_cut;
    if (!cut || size_t(cut - full + 2) > size)
        return nullptr;
    cut[1] = 0;
    std::memcpy(buffer, full, size_t(cut - full + 2));
    return buffer;
}

uint32_t chCountTextLines(const char *text) {
    if (!text)
        return 0;
    uint32_t lines = 0;
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '\r':
            if (p[1] == '\n')
                ++p;
            ++lines;
            break;
        case '\n':
        case '\v':
        case '\f':
            ++lines;
            break;
        default:
            break;
        }
    }
    return lines;
}

uint8_t *chObjectFlags(ChtInstance *chart, uint32_t designator) {
    switch (chDesignatorType(chPropDesignated(chart, designator))) {
    case ChtObjTitle:
        return &chart->title_placement;
    case ChtObjLegend:
        return &chart->legend_placement;
    case ChtObjPlot:
        return &chart->plot_placement;
    case ChtObjNote:
        return &chart->note_placement;
    default:
        // The number grid's placement comes with the table layout, which
        // keeps no flags byte of its own here.
        return nullptr;
    }
}

ChtSeriesRecord *chSeriesRecord(ChtInstance *chart, uint32_t designator) {
    const uint32_t d = chPropDesignated(chart, designator);
    const uint32_t type = chDesignatorType(d);
    const bool series =
        type == ChtObjSeries || type == ChtObjSeriesLabels || (type >= ChtObjTableSeries && type <= ChtObjGridTotals);
    if (!series)
        return nullptr;
    const uint32_t index = chDesignatorIndex(d);
    return index < CHT_SERIES_COUNT ? chSeriesAt(chart, int32_t(index)) : nullptr;
}

uint32_t chGridMask(uint32_t type, uint32_t index) {
    switch (type) {
    case ChtObjTableHeaders:
        return index == 0 ? 0x4000 : index == 1 ? 0x2000 : 0;
    case ChtObjTableGridlines:
        return index <= 3 ? 2048u >> index : 0;
    case ChtObjTable:
        return 0x8000;
    case ChtObjGridTotals:
        return index == 0 ? 64 : index == 1 ? 128 : 0;
    default:
        return 0;
    }
}
