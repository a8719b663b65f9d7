// A chart's start-up and tear-down on the layout side: its growable arrays,
// the new-chart defaults (with the connect-missing-points setting of the
// registry), the axis and series defaults, and the release of its arrays and
// layout-side objects.
#include <cstring>

#include "chart/core/data_items.h"
#include "chart/core/element_kinds.h"
#include "chart/style/default_styles.h"
#include "chart/draw/series_points.h"
#include "chart/core/engine.h"
#include "chart/host/chart_init.h"
#include "chart/data/data_sheet.h"
#include "chart/host/seam_layout.h"
#include "chart/host/seam_model.h"
#include "chart/layout/data_table.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/radar_layout.h"
#include "chart/layout/text_scale.h"
#include "chart/store/picture_store.h"
#include "chart/store/stored_objects.h"
#include "platform/kernel/registry.h"

namespace {

constexpr uint32_t kArrayGrowth = 10;
constexpr uint32_t kItemTableRoom = 10;
constexpr int kTextCellsCleared[] = {212, 213, 214, 215, 216};
constexpr int kTextCellsEmpty[] = {239, 232, 236, 240};
constexpr uint32_t kItemAxisTitle1 = 231;
constexpr uint32_t kItemAxisTitle2 = 235;

constexpr uint16_t kOptionDefault = 0x0a00;
constexpr uint16_t kOptionDefaultTexts = 0x0e00;
constexpr uint16_t kOptionConnectMissing = 0x0080;
constexpr uint16_t kStyleNewChart = 0x0020;
constexpr uint8_t kOptionByte2New = 0x81;
constexpr uint8_t kOptionByte3New = 0x10;
constexpr uint8_t kLabelMarginNew = 20;
constexpr uint8_t kTextStoreFlagsNew = 9;
constexpr uint8_t kFrameFlagsNew = 243;
constexpr uint8_t kValueAxisShownNew = 2;
// Tick labels, title and caption of a new axis are shown, with major tick
// marks; the value axes also draw their line and major grid lines, and the
// category axis its base line where it crosses the value axis.
constexpr uint8_t kAxisTextsShown = 0x70;
constexpr uint8_t kCategoryAxisDrawn = kAxisTextsShown | 0x01;
constexpr uint8_t kValueAxisDrawn = kAxisTextsShown | 0x85;
constexpr uint8_t kCategoryBaseLine = 0x80;
constexpr ChtRect32 kElementFrameNew = {60, 25, 435, 225};
// At most this many bytes of the registry value are read.
constexpr DWORD kConnectValueBytes = 8;

// Stores a language string (or an empty text) as a data-sheet text cell.
void SetDefaultText(ChtInstance *chart, uint32_t item, uint32_t string_id, int32_t default_texts) {
    char text[256] = "";
    if (default_texts)
        chLoadResString(string_id, text, sizeof text);
    chSheetSetCellText(chart->data_sheet, item, 0, text, 1);
}

// Bit 7 of the option word from the host-named registry value: cleared when
// the value is there and does not begin with "y" or "Y". The key is closed
// after the read.
void ReadConnectMissingPoints(ChtInstance *chart) {
    char name[CHT_HOST_NAME_BYTES] = "";
    chCallHost(chart, CHT_HOST_NAME, reinterpret_cast<intptr_t>(name), 0);
    name[CHT_HOST_NAME_BYTES - 1] = 0;
    HKEY key{};
    if (RegOpenKeyA(HKEY_CURRENT_USER, kChtConnectMissingKey, &key) != ERROR_SUCCESS)
        return;
    char value[kConnectValueBytes + 1] = {};
    DWORD size = kConnectValueBytes;
    DWORD type = 0;
    const LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(value), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return;
    if (value[0] != 'y' && value[0] != 'Y')
        chart->option_word &= uint16_t(~kOptionConnectMissing);
}

} // namespace

ChtInstance *chSetAxisDefaults(ChtInstance *chart) {
    static constexpr uint16_t kCodes[CHT_AXIS_COUNT] = {224, 244, 212};
    static constexpr int32_t kCross[CHT_AXIS_COUNT] = {0, 0, int32_t(CHT_FRAME_UNITS)};
    for (int i = 0; i < CHT_AXIS_COUNT; ++i) {
        ChtAxisRecord &a = chart->axes[i];
        a.number = uint8_t(i);
        a.code = kCodes[i];
        a.attr[0] = 111;
        a.attr[1] = i == 0 ? 33 : uint8_t(33 | 0x20);
        a.cross_value = 0.0;
        a.cross_position = kCross[i];
        a.scale_kind = i == 0 ? 1 : 0;
        a.scale.scale_kind = a.scale_kind; // the scale's copy, saved with the axis
        a.field_a = 4096;
        a.field_b = 4096;
        a.flag_a = 1;
        a.flag_b = 1;
        a.field_14 = 14;
        a.byte_0 = 0;
        a.field_2 = 2;
        a.field_1 = 1;
        a.field_0 = 0;
        a.byte_16 = 16;
        // The tick marks are drawn with the default edge until styled.
        a.styles.major_tick = a.styles.minor_tick = CHT_STYLE_EDGE;
        a.layout.text_shown = i == 0 ? kCategoryAxisDrawn : kValueAxisDrawn;
        a.second_flags = i == 0 ? kCategoryBaseLine : 0;
        // A new axis scales itself to the data drawn against it.
        a.scale.auto_flags = CHT_AUTO_ALL;
    }
    return chart;
}

int32_t chSetNewChartDefaults(ChtInstance *chart, int32_t default_texts) {
    SetDefaultText(chart, CHT_ITEM_TITLE_LINES, CHT_STR_DEFAULT_TITLE, default_texts);
    for (int item : kTextCellsCleared)
        chSheetSetCellText(chart->data_sheet, uint32_t(item), 0, "", 1);
    SetDefaultText(chart, kItemAxisTitle1, CHT_STR_DEFAULT_AXIS1, default_texts);
    SetDefaultText(chart, kItemAxisTitle2, CHT_STR_DEFAULT_AXIS2, default_texts);
    for (int item : kTextCellsEmpty)
        chSheetSetCellText(chart->data_sheet, uint32_t(item), 0, "", 1);

    chSetAxisDefaults(chart);
    std::memset(chart->axis_draw_state, 0, sizeof chart->axis_draw_state);
    chart->frame_origin = {0, 0};
    chart->element_list.frame = kElementFrameNew;
    // The frame's extent in layout units of itself.
    chart->frame_extent = {int32_t(CHT_FRAME_UNITS), int32_t(CHT_FRAME_UNITS)};

    chart->frame_flags = kFrameFlagsNew;
    chart->title_placement = 1;
    chart->note_placement = 6;
    chart->legend_placement = 4;

    chart->option_word = default_texts ? kOptionDefaultTexts : kOptionDefault;
    chart->option_word |= kOptionConnectMissing;
    chart->style_flags |= kStyleNewChart;
    chart->variant = 0;
    chart->kind = CHT_KIND_BARS;
    chart->text_store_flags = kTextStoreFlagsNew;
    chart->option_byte2 = kOptionByte2New;
    chart->z_axis_label_step = 1;
    chart->label_margin = kLabelMarginNew;
    // The default text sizes (81, 56 and 43 points) are those of the
    // largest step: a new chart is designed there, and its texts shrink with
    // the size it is painted at.
    chart->design_text_step = CHT_TEXT_STEP_LAST;

    ReadConnectMissingPoints(chart);

    chart->option_byte3 |= kOptionByte3New;
    chart->axis_shown[1] = kValueAxisShownNew;
    chart->y_axis_choice = 1;
    return CHT_OK;
}

int32_t chSetSeriesDefaults(ChtInstance *chart, int32_t default_texts) {
    int32_t result = CHT_OK;
    for (uint32_t i = 0; i < CHT_SERIES_COUNT && i < chart->series.count; ++i) {
        auto *series = static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, i));
        series->attrs[0] = 2;
        series->attrs[1] = 34;
        series->attrs[2] = 4;
        // An empty text empties the name cell; the sheet answers 1 for a done write.
        if (default_texts)
            result =
                chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES + i, 0, "", 1) ? CHT_OK : CHT_ERR_NO_MEMORY;
    }
    return result;
}

int32_t chCreateChartArrays(ChtInstance *chart) {
    if (chArrayInit(&chart->series, sizeof(ChtSeriesRecord), CHT_SERIES_SLOTS, kArrayGrowth, kArrayGrowth) != CHT_OK)
        return CHT_ERR_NO_MEMORY;
    for (uint32_t i = chart->series.count; i < CHT_SERIES_SLOTS; ++i) {
        auto *series = static_cast<ChtSeriesRecord *>(chArrayAppend(&chart->series));
        if (!series)
            return CHT_ERR_NO_MEMORY;
        series->number = uint16_t(i);
        series->next = uint16_t(i + 1);
    }
    if (chArrayInit(&chart->labels_a, sizeof(ChtLabelRecord), -1, kArrayGrowth, kArrayGrowth) != CHT_OK ||
        chArrayInit(&chart->labels_b, sizeof(ChtLabelRecord), -1, kArrayGrowth, kArrayGrowth) != CHT_OK ||
        chArrayInit(&chart->small_records, sizeof(uint32_t), -1, kArrayGrowth, kArrayGrowth) != CHT_OK ||
        chArrayInit(&chart->item_table, sizeof(ChtItemRecord), kItemTableRoom, kArrayGrowth, kArrayGrowth) != CHT_OK)
        return CHT_ERR_NO_MEMORY;
    return chArrayAppend(&chart->item_table) ? CHT_OK : CHT_ERR_NO_MEMORY;
}

int32_t chFreeChartArrays(ChtInstance *chart) {
    chFreeChartGeometry(chart);
    chArrayFree(&chart->series);
    chArrayFree(&chart->labels_a);
    chArrayFree(&chart->labels_b);
    chArrayFree(&chart->small_records);
    chArrayFree(&chart->element_list.elements);
    chart->element_list.count = 0;
    const int32_t result = chFreeItemTableData(chart, 1);
    chArrayFree(&chart->item_table);
    chFreeStoredObjects(chart);
    chReleasePictures(chart, true);
    chFreePieSet(chart);
    chFreeTableLayouts(chart);
    return result;
}

int32_t chInitChart(int32_t default_texts, int32_t clear) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    if (clear) {
        chFreeStoredObjects(chart);
        chFreeTableLayouts(chart);
        chReleasePictures(chart, true);
        std::memset(static_cast<void *>(chart), 0, sizeof *chart);
    }
    int32_t result = chCreateChartArrays(chart);
    if (result == CHT_OK)
        result = chSetNewChartDefaults(chart, default_texts);
    if (result == CHT_OK)
        result = chSetSeriesDefaults(chart, default_texts);
    if (result == CHT_OK)
        result = chEnsureDefaultStyles(chart);
    if (result == CHT_OK)
        result = chGiveGridsTheirStyles(chart);
    if (result != CHT_OK)
        chFreeChartArrays(chart);
    return result;
}

void chDestroyChart(void) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return;
    {
        ChtChartScope scope(chart);
        chFreeChartArrays(chart);
        if (chart->text_store)
            chFreeTextStore(chart);
        if (chart->view3d) {
            chMEM_FREE(chart->view3d);
            chart->view3d = nullptr;
        }
        if (chart->radar_data)
            chFreeRadarData(chart);
    }
    chFreeTextPairs(chart);
}

intptr_t chReleasePendingObject(void) {
    ChtEngineState &e = chModule().engine;
    if (!e.pending_object)
        return 0;
    // The layout's pending objects are heap blocks until the series layout
    // gives them a release operation of their own.
    chMEM_FREE(e.pending_object);
    e.pending_object = nullptr;
    return 0;
}

intptr_t chPollHost(ChtInstance *chart) {
    if (chart && chart->notify_callback)
        return chart->notify_callback(chart->host_value);
    return 0;
}
