// The chart-level fields of the style properties, in the instance and in
// the stream bodies the chart keeps.
#include "chart/store/chart_style_fields.h"

#include <cstring>

#include "chart/core/instance.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"

namespace {

// Places in the kept bodies.
constexpr uint32_t kChartFlagsWord = 4;
constexpr uint32_t kChartTotalsValue = 6;
constexpr uint32_t kChartHlco = 9;
constexpr uint8_t kHlcoStreamBits = 0x04; // the writer's own bit of the HLCO byte
constexpr uint32_t kPlotFlags = 4;
constexpr uint8_t kPlotMixed2DLines = 0x80; // 3D flags bit 15
constexpr uint8_t kPlot3DBit7 = 0x40;       // 3D flags bit 7
constexpr uint32_t kSettingOptionLow = 66;  // compatibility setting: the 3D flags' low byte
constexpr uint32_t kRadarBody = 2;

// A new chart's 3D settings: elevation 15, rotation 30, light from the
// left (16) and a medium platform (2), no row gap.
constexpr uint8_t k3DDefaults[CHT_3D_BODY] = {15, 30, 16 | 2};

// The body of the first kept record of a group, grown to the given length
// (the bytes a short record lacked read 0); made from defaults when asked.
uint8_t *KeptBody(ChtInstance *chart, ChtKeptGroup group, uint16_t type, uint32_t length, const uint8_t *defaults,
                  bool make) {
    ChtStoredObjects *stored = make ? chStoredObjects(chart) : chart->stored_objects;
    if (!stored)
        return nullptr;
    ChtVarList &list = stored->kept[group];
    for (uint32_t i = 0; i < list.count; ++i) {
        auto *item = static_cast<uint8_t *>(chVarListItem(&list, i));
        if (chGet16(item) != type)
            continue;
        const uint32_t size = chVarListItemSize(&list, i);
        if (size >= length + 2)
            return item + 2;
        item = static_cast<uint8_t *>(chVarListResizeItem(&list, i, length + 2));
        if (!item)
            return nullptr;
        std::memset(item + size, 0, length + 2 - size);
        return item + 2;
    }
    if (!make)
        return nullptr;
    uint8_t body[CHT_3D_BODY] = {};
    if (length > sizeof body)
        return nullptr;
    if (defaults)
        std::memcpy(body, defaults, length);
    if (chKeepRecord(stored, group, type, body, uint16_t(length)) != 0)
        return nullptr;
    return static_cast<uint8_t *>(chVarListItem(&list, list.count - 1)) + 2;
}

} // namespace

uint16_t chChartFlags(const ChtInstance *chart) { return chart->style_flags; }

void chSetChartFlags(ChtInstance *chart, uint16_t flags) {
    chart->style_flags = flags;
    if (ChtStoredObjects *stored = chStoredObjects(chart))
        chPut16(stored->chart + kChartFlagsWord, flags);
}

uint16_t ch3DFlags(const ChtInstance *chart) { return chart->option_word; }

void chSet3DFlags(ChtInstance *chart, uint16_t flags) {
    chart->option_word = flags;
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return;
    uint8_t &plot = stored->plot[kPlotFlags];
    plot =
        uint8_t((plot & ~(kPlotMixed2DLines | kPlot3DBit7)) |
                ((flags & CHT_3D_MIXED_2D_LINES) ? kPlotMixed2DLines : 0) | ((flags & CHT_3D_BIT7) ? kPlot3DBit7 : 0));
    chPut32(stored->stacked_totals, (flags & CHT_3D_TOTALS) ? 1 : 0);
    stored->settings[kSettingOptionLow] = uint8_t(flags);
}

uint8_t chHlcoByte(const ChtInstance *chart) {
    uint8_t value = chart->series_draw.series_lines;
    if (chart->stored_objects)
        value |= chart->stored_objects->chart[kChartHlco] & uint8_t(~kHlcoStreamBits);
    return value;
}

void chSetHlcoByte(ChtInstance *chart, uint8_t value) {
    chart->series_draw.series_lines = value;
    if (ChtStoredObjects *stored = chStoredObjects(chart))
        stored->chart[kChartHlco] = uint8_t((stored->chart[kChartHlco] & kHlcoStreamBits) | value);
}

uint8_t chStackedTotalsValue(const ChtInstance *chart) {
    return chart->stored_objects ? chart->stored_objects->chart[kChartTotalsValue] : 0;
}

void chSetStackedTotalsValue(ChtInstance *chart, uint8_t value) {
    if (ChtStoredObjects *stored = chStoredObjects(chart))
        stored->chart[kChartTotalsValue] = value;
}

void chChangeChartFlags(ChtInstance *chart, uint16_t bits, bool on) {
    chSetChartFlags(chart, on ? uint16_t(chart->style_flags | bits) : uint16_t(chart->style_flags & ~bits));
}

void chChange3DFlags(ChtInstance *chart, uint16_t bits, bool on) {
    chSet3DFlags(chart, on ? uint16_t(chart->option_word | bits) : uint16_t(chart->option_word & ~bits));
}

void chChangeHlcoByte(ChtInstance *chart, uint8_t bits, bool on) {
    const uint8_t value = chHlcoByte(chart);
    chSetHlcoByte(chart, on ? uint8_t(value | bits) : uint8_t(value & ~bits));
}

bool chYAxisIsPercent(const ChtInstance *chart) { return chart->axes[1].scale.scale_kind & CHT_SCALE_PERCENT; }

uint8_t *ch3DSettings(ChtInstance *chart, bool make) {
    return KeptBody(chart, CHT_KEPT_3D, CHT_REC_3D, CHT_3D_BODY, k3DDefaults, make);
}

bool ch3DFaceStyles(ChtInstance *chart, uint16_t out[CHT_3D_FACE_STYLES]) {
    const uint8_t *body = ch3DSettings(chart, false);
    for (int i = 0; i < CHT_3D_FACE_STYLES; ++i)
        out[i] = body ? chGet16(body + CHT_3D_FACE_FILLS + 2 * i) : 0;
    return body != nullptr;
}

void chSet3DFaceStyles(ChtInstance *chart, const uint16_t styles[CHT_3D_FACE_STYLES]) {
    if (uint8_t *body = ch3DSettings(chart, false))
        for (int i = 0; i < CHT_3D_FACE_STYLES; ++i)
            chPut16(body + CHT_3D_FACE_FILLS + 2 * i, styles[i]);
}

uint8_t *chRadarSettings(ChtInstance *chart, bool make) {
    return KeptBody(chart, CHT_KEPT_RADAR, CHT_REC_RADAR, kRadarBody, nullptr, make);
}

uint8_t *chSeriesBody(ChtInstance *chart, uint32_t series) {
    ChtStoredObjects *stored = series < CHT_SERIES_COUNT ? chStoredObjects(chart) : nullptr;
    return stored ? stored->series[series] : nullptr;
}

uint8_t *chPlotBody(ChtInstance *chart) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    return stored ? stored->plot : nullptr;
}
