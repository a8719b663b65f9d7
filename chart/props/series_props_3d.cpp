// The handlers of the 3D settings, the radar settings, series pictures and
// the data table or number grid. These settings are stored, read, saved
// and loaded here; the drawing that reads them comes with the 3D, radar,
// picture and table drawing.
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/props/picture_paste.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/props/chart_style.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"
#include "chart/props/series_props.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "platform/user/clipboard.h"

namespace {

constexpr int32_t kElevationLast = 85;
constexpr int32_t kRotationFirst = 5, kRotationLast = 85, kRotationLastMixed = 10;
constexpr uint8_t kLightLeft = 16, kLightRight = 32;
constexpr uint8_t kLightBits = 0xF0, kPlatformBits = 0x0F;

// Series record body: picture layout, units, number.
constexpr uint32_t kPictureLayout = 13, kPictureUnits = 14, kPictureNumber = 22;
constexpr uint32_t kPlotPicture = 6;
constexpr uint8_t kLayoutStretched = 1, kLayoutIsoStacked = 2, kLayoutStacked = 4;

// Grid block words (in the grid record body) and their bits.
constexpr uint32_t kGridFlags = 2, kGridSecond = 4;
constexpr uint16_t kCornerBit2 = 0x0400, kCornerBit3 = 0x0800, kArrangement = 0x4000;
constexpr uint16_t kRowHeaders = 0x4000, kColumnHeaders = 0x2000, kTableShown = 0x8000;
constexpr uint16_t kTableOnFlags = 0xCF00, kTableOnSecond = 0xF0FF;
constexpr uint16_t kGridlineBits[4] = {0x0800, 0x0400, 0x0200, 0x0100};
constexpr uint8_t kDataAreaBits[4] = {2, 32, 8, 128};
constexpr uint8_t kHeaderAreaBits[4] = {1, 16, 4, 64};
constexpr uint32_t kItemCorner = 228, kItemCornerSecond = 227;
constexpr int32_t kTextBytes = 256;
constexpr uint8_t kRecomputeScales = 0x0E; // the layout flags that have the axes scaled again

int32_t Refuse(ChtInstance *chart) {
    chPaletteRefresh(chart);
    return CHT_PROP_DONE;
}

int32_t Stored(ChtInstance *chart) {
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

// A nonzero value pastes the clipboard's picture onto the designated bar
// series or plot, or deletes its picture; zero does nothing.
int32_t PictureAction(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, bool paste) {
    ChtSeriesRecord *series = nullptr;
    if (!chPictureTarget(chart, designator, &series))
        return CHT_PROP_NOT_MINE;
    if (chPropWord(request) == 0)
        return CHT_PROP_DONE;
    const int32_t result = paste ? chPastePicture(chart, series) : chDeletePicture(chart, series);
    return result == 0 ? Stored(chart) : CHT_PROP_BAD_VALUE;
}

bool RowGapApplies(const ChtInstance *chart) {
    const uint16_t flags = chChartFlags(chart);
    if (flags & CHT_FLAGS_BARS_IN_ROWS)
        return false;
    return !((flags & CHT_FLAGS_STACKING) && chart->kind != CHT_KIND_MIXED);
}

bool HasPicture(const uint8_t *body, uint32_t at) { return chGet32(body + at) != 0; }

uint8_t *GridBody(ChtInstance *chart) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return nullptr;
    return stored->grids[chart->kind == CHT_KIND_NUMBER_GRID ? 1 : 0];
}

// A corner cell's text read or written (the size needed counts two end
// bytes; twice the characters under the Unicode flag).
int32_t CornerText(ChtInstance *chart, ChtPropRequest *request, uint32_t item, int32_t reading) {
    if (reading) {
        char text[kTextBytes] = "";
        chSheetGetCellText(chart->data_sheet, item, 0, text, sizeof text, 1);
        const size_t length = std::strlen(text);
        const size_t needed = chart->text_in_unicode ? 2 * length + 2 : length + 2;
        const bool buffer = chPropPointer(request) != nullptr;
        if (!buffer || needed > request->size) {
            request->size = uint16_t(needed);
            return buffer ? CHT_PROP_TOO_SMALL : CHT_PROP_MISSING;
        }
        return chPropWriteText(chart, request, text);
    }
    char text[kTextBytes] = "";
    const ChtPropStatus status = chPropReadText(chart, request, text, sizeof text);
    if (status != CHT_PROP_DONE)
        return status;
    chSheetSetCellText(chart->data_sheet, item, 0, text, 1);
    return Stored(chart);
}

void ShowDataTable(ChtInstance *chart, uint8_t *grid, bool on) {
    if (on) {
        chPut16(grid + kGridSecond, kTableOnSecond);
        chPut16(grid + kGridFlags, kTableOnFlags);
        chart->table_flags |= CHT_TABLE_UNDER_PLOT;
    } else {
        chPut16(grid + kGridSecond, 0);
        chPut16(grid + kGridFlags, 0);
        chart->table_flags &= uint8_t(~CHT_TABLE_UNDER_PLOT);
        chart->layout_flags |= kRecomputeScales;
    }
}

int32_t Gridline(ChtPropRequest *request, uint8_t *grid, uint32_t type, uint32_t index, const uint8_t *areas,
                 int32_t reading) {
    if (type != ChtObjTableGridlines || index > 3) {
        chPropAnswer(request, 0);
        return CHT_PROP_NOT_MINE;
    }
    uint16_t flags = chGet16(grid + kGridFlags);
    uint16_t second = chGet16(grid + kGridSecond);
    if (reading)
        return chPropAnswer(request, ((second & areas[index]) && (flags & kGridlineBits[index])) ? 1 : 0);
    if (int32_t(chPropWord(request))) {
        second |= areas[index];
        flags |= kGridlineBits[index];
    } else {
        second &= uint16_t(~areas[index]);
    }
    chPut16(grid + kGridFlags, flags);
    chPut16(grid + kGridSecond, second);
    return CHT_PROP_DONE;
}

} // namespace

bool chPropSeriesShowsPicture(ChtInstance *chart, uint32_t index) {
    const ChtSeriesRecord *s = chPropSeriesRecord(chart, index);
    const uint8_t *body = s ? chSeriesBody(chart, index) : nullptr;
    return body && chSeriesPlotKind(chart, s) == CHT_PLOT_BAR && HasPicture(body, kPictureNumber);
}

int32_t chPropThreeD(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo, int32_t reading) {
    (void)designator;
    (void)undo;
    uint8_t *settings = ch3DSettings(chart, false);
    if (!settings)
        return CHT_PROP_NOT_MINE;
    const int32_t value = int32_t(chPropWord(request));
    switch (request->id) {
    case CHT_PROP_THREE_D_ELEVATION: // ThreeDElevation
        if (reading)
            return chPropAnswer(request, settings[CHT_3D_ELEVATION]);
        if (value > kElevationLast)
            return Refuse(chart);
        settings[CHT_3D_ELEVATION] = uint8_t(value);
        return Stored(chart);
    case CHT_PROP_THREE_D_LATERAL_ROTATION: { // ThreeDLateralRotation
        if (reading)
            return chPropAnswer(request, settings[CHT_3D_ROTATION]);
        const int32_t last = (ch3DFlags(chart) & CHT_3D_MIXED_2D_LINES) ? kRotationLastMixed : kRotationLast;
        if (value < kRotationFirst || value > last)
            return Refuse(chart);
        settings[CHT_3D_ROTATION] = uint8_t(value);
        return Stored(chart);
    }
    case CHT_PROP_THREE_D_LIGHT_SOURCE: { // ThreeDLightSource
        uint8_t &light = settings[CHT_3D_LIGHT_PLATFORM];
        if (reading)
            return chPropAnswer(request, (light & kLightBits) == kLightLeft ? 0 : 1);
        light = uint8_t((light & kPlatformBits) | (value ? kLightRight : kLightLeft));
        return Stored(chart);
    }
    case CHT_PROP_THREE_D_PLATFORM: { // ThreeDPlatform
        uint8_t &platform = settings[CHT_3D_LIGHT_PLATFORM];
        if (reading)
            return chPropAnswer(request, platform & kPlatformBits);
        if (value > kPlatformBits)
            return CHT_PROP_BAD_VALUE;
        platform = uint8_t((platform & kLightBits) | value);
        return Stored(chart);
    }
    case CHT_PROP_THREE_D_ROW_GAP_PERCENT: // ThreeDRowGapPercent
        if (!RowGapApplies(chart))
            return CHT_PROP_NOT_MINE;
        if (reading)
            return chPropAnswer(request, settings[CHT_3D_ROW_GAP]);
        if (value > 100)
            return Refuse(chart);
        settings[CHT_3D_ROW_GAP] = uint8_t(value);
        return Stored(chart);
    default:
        return CHT_PROP_NOT_MINE;
    }
}

int32_t chPropRadar(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo, int32_t reading) {
    (void)designator;
    (void)undo;
    uint8_t *radar = chRadarSettings(chart, false);
    if (!radar)
        return CHT_PROP_NOT_MINE;
    uint16_t bit = 0;
    switch (request->id) {
    case CHT_PROP_RADAR_USE_INDEPENDENT_SCALES:
        bit = CHT_RADAR_INDEPENDENT;
        break;
    case CHT_PROP_RADAR_LABEL_EACH_AXIS:
        if (radar[0] & CHT_RADAR_INDEPENDENT)
            return CHT_PROP_NOT_MINE;
        bit = CHT_RADAR_LABEL_EACH;
        break;
    case CHT_PROP_RADAR_LABEL_SIDE:
        bit = CHT_RADAR_DISPLAY_A;
        break;
    case CHT_PROP_RADAR_COUNTERCLOCKWISE:
        bit = CHT_RADAR_DISPLAY_B;
        break;
    case CHT_PROP_RADAR_HAS_POLYGONAL_BOUNDARY:
        bit = CHT_RADAR_POLYGONAL;
        break;
    default:
        // The current radar axis lives with the radar axes, not built yet.
        return CHT_PROP_NOT_MINE;
    }
    const uint16_t flags = chGet16(radar);
    if (reading)
        return chPropAnswer(request, (flags & bit) ? 1 : 0);
    chPut16(radar, int32_t(chPropWord(request)) ? uint16_t(flags | bit) : uint16_t(flags & ~bit));
    if (bit == CHT_RADAR_INDEPENDENT)
        chart->layout_flags |= kRecomputeScales;
    return Stored(chart);
}

int32_t chPropPicture(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo, int32_t reading) {
    (void)undo;
    if (chart->kind == CHT_KIND_PIE)
        return CHT_PROP_NOT_MINE;
    designator = chPropDesignated(chart, designator);
    const uint16_t id = request->id;
    const bool flat = !(ch3DFlags(chart) & CHT_3D_MODE);
    if (id == CHT_PROP_PASTE_PICTURE) {
        if (!reading)
            return PictureAction(chart, designator, request, true);
        return flat && IsClipboardFormatAvailable(CF_BITMAP) ? chPropAnswer(request, 0) : CHT_PROP_NOT_MINE;
    }
    if (id == CHT_PROP_PLOT_PICTURE || (id == CHT_PROP_HAS_PICTURE && chDesignatorType(designator) == ChtObjPlot)) {
        const uint8_t *plot = chPlotBody(chart);
        const bool has = plot && HasPicture(plot, kPlotPicture);
        if (id == CHT_PROP_HAS_PICTURE)
            return reading ? chPropAnswer(request, has ? 1 : 0) : CHT_PROP_NOT_MINE;
        if (!reading) // the plot's picture, whatever object is designated
            return PictureAction(chart, chMakeDesignator(ChtObjPlot, CHT_INDEX_NONE, CHT_ITEM_NONE), request, false);
        return has && flat ? chPropAnswer(request, 0) : CHT_PROP_NOT_MINE;
    }
    uint32_t index = 0;
    ChtSeriesRecord *s = chPropDesignatedSeries(chart, designator, &index);
    uint8_t *body = s ? chSeriesBody(chart, index) : nullptr;
    if (!s || !body || chSeriesPlotKind(chart, s) != CHT_PLOT_BAR)
        return CHT_PROP_NOT_MINE;
    const bool has = HasPicture(body, kPictureNumber);
    switch (id) {
    case CHT_PROP_PICTURE_LAYOUT: { // PictureLayout
        if (reading) {
            if (!has)
                return CHT_PROP_NOT_MINE;
            const uint8_t layout = body[kPictureLayout];
            return chPropAnswer(request, layout == kLayoutStretched ? 1 : layout == kLayoutStacked ? 2 : 0);
        }
        static constexpr uint8_t kLayouts[3] = {kLayoutIsoStacked, kLayoutStretched, kLayoutStacked};
        const int32_t value = int32_t(chPropWord(request));
        if (value > 2)
            return CHT_PROP_BAD_VALUE;
        body[kPictureLayout] = kLayouts[value];
        return Stored(chart);
    }
    case CHT_PROP_PICTURE_UNITS: { // PictureUnits
        if (reading)
            return has ? chPropWriteDouble(request, chGetReal(body + kPictureUnits)) : CHT_PROP_NOT_MINE;
        double units = 0.0;
        const ChtPropStatus status = chPropReadDouble(request, &units);
        if (status != CHT_PROP_DONE)
            return status;
        if (units == 0.0) {
            const int axis = (s->attrs[0] & 1) ? 2 : 1;
            units = chart->axes[axis].scale.major_step;
            if (units == 0.0)
                units = 1.0;
        }
        chPutReal(body + kPictureUnits, units);
        body[kPictureLayout] = kLayoutStacked;
        chPaletteRefresh(chart);
        return Stored(chart);
    }
    case CHT_PROP_DELETE_PICTURE:
        if (!reading)
            return PictureAction(chart, designator, request, false);
        return has ? chPropAnswer(request, 0) : CHT_PROP_NOT_MINE;
    case CHT_PROP_HAS_PICTURE:
        return reading ? chPropAnswer(request, has ? 1 : 0) : CHT_PROP_NOT_MINE;
    default: // 0xB102: the value axis's unit text comes with the axis scale properties
        return CHT_PROP_NOT_MINE;
    }
}

ChtPropStatus chPropTableGrid(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading) {
    designator = chPropDesignated(chart, designator);
    (void)undo;
    uint8_t *grid = GridBody(chart);
    if (!grid)
        return CHT_PROP_NOT_MINE;
    const uint16_t flags = chGet16(grid + kGridFlags);
    const uint16_t second = chGet16(grid + kGridSecond);
    const bool on = int32_t(chPropWord(request)) != 0;
    const auto set_second = [&](uint16_t bit, bool value) {
        chPut16(grid + kGridSecond, value ? uint16_t(second | bit) : uint16_t(second & ~bit));
    };
    switch (request->id) {
    case CHT_PROP_TABLE_CORNER_SHOWN:
        if (reading)
            return chPropAnswer(request, (second & kCornerBit3) ? 0 : 1);
        set_second(kCornerBit3, !on);
        return Stored(chart);
    case CHT_PROP_SHOW_UPPER_LEFT: { // ShowUpperLeft
        const bool headers = (flags & kRowHeaders) && (flags & kColumnHeaders);
        if (reading) {
            chPropAnswer(request, (second & kCornerBit2) ? 0 : 1);
            return headers ? CHT_PROP_DONE : CHT_PROP_NOT_MINE;
        }
        set_second(kCornerBit2, !on);
        Stored(chart);
        return headers ? CHT_PROP_DONE : CHT_PROP_NOT_MINE;
    }
    case CHT_PROP_CORNER_TEXT:
        return CornerText(chart, request, kItemCorner, reading);
    case CHT_PROP_CORNER_TEXT_SECOND:
        return CornerText(chart, request, kItemCornerSecond, reading);
    case CHT_PROP_DATA_ARRANGEMENT: // DataArrangement
        if (reading)
            return chPropAnswer(request, (second & kArrangement) ? 1 : 0);
        set_second(kArrangement, int32_t(chPropWord(request)) == 1);
        return Stored(chart);
    case CHT_PROP_DATA_ARRANGEMENT_ON:
        if (reading)
            return chPropAnswer(request, (second & kArrangement) ? 1 : 0);
        set_second(kArrangement, on);
        return Stored(chart);
    case CHT_PROP_TABLE_VISIBLE: // Visible: the table bit of the grid's flags word
        if (reading)
            return chPropAnswer(request, (flags & kTableShown) ? 1 : 0);
        ShowDataTable(chart, grid, on);
        return Stored(chart);
    case CHT_PROP_SHOW_IN_DATA_AREA:     // ShowInDataArea
    case CHT_PROP_SHOW_IN_HEADER_AREA: { // ShowInHeaderArea
        const uint8_t *areas = request->id == CHT_PROP_SHOW_IN_DATA_AREA ? kDataAreaBits : kHeaderAreaBits;
        const int32_t rc =
            Gridline(request, grid, chDesignatorType(designator), chDesignatorIndex(designator), areas, reading);
        if (!reading && rc == CHT_PROP_DONE)
            Stored(chart);
        return rc;
    }
    default: // 0xC600: the table's placement comes with the table layout
        return CHT_PROP_NOT_MINE;
    }
}
