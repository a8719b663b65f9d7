// What the dispatchers' own switches share (own_props.h).
#include "chart/props/own_props.h"

#include <cstring>

#include "chart/data/data_block.h"
#include "chart/data/param_props.h"
#include "chart/style/default_styles.h"
#include "chart/draw/frame_geometry.h"
#include "chart/core/instance.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"
#include "chart/model/designator.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/number_format.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "zglo11/zglo11_elements.h"

namespace {

// Part n of an axis and its bit of the part flags.
constexpr uint8_t kPartBits[8] = {0x20, 0x40, 0x80, 0x10, 0x01, 0x04, 0x02, 0x08};
constexpr uint32_t kPartTitle = 0, kPartSubtitle = 1, kPartLine = 2, kPartLabels = 3, kPartMajorGrid = 5,
                   kPartMinorGrid = 7;

// The grid block's words in its kept record body, and the header bits.
constexpr uint32_t kGridFlags = 2, kGridSecond = 4;
constexpr uint16_t kRowHeaders = 0x4000, kColumnHeaders = 0x2000;
constexpr uint16_t kGridLayoutBit6 = 0x0040;

// The boxed objects' rectangles and placement bytes (bit 4 placed, bit 5
// sized by the user); the stream writes the rectangle of a placed box.
struct Box {
    ChtUnitRect *rect;
    uint8_t *placement;
};

bool BoxOf(ChtInstance *chart, uint32_t type, Box *box) {
    switch (type) {
    case ChtObjTitle:
        *box = {&chart->title_rect, &chart->title_placement};
        return true;
    case ChtObjNote:
        *box = {&chart->note_rect, &chart->note_placement};
        return true;
    case ChtObjLegend:
        *box = {&chart->legend_rect, &chart->legend_placement};
        return true;
    case ChtObjPlot:
        *box = {&chart->plot_rect, &chart->plot_placement};
        return true;
    default:
        return false;
    }
}

} // namespace

bool chOwnThreeD(const ChtInstance *chart) { return (ch3DFlags(chart) & CHT_3D_MODE) != 0; }

bool chOwnRadarIndependent(ChtInstance *chart) {
    if (chart->kind != CHT_KIND_RADAR)
        return false;
    const uint8_t *radar = chRadarSettings(chart, false);
    return radar && (chGet16(radar) & CHT_RADAR_INDEPENDENT);
}

ChtPropStatus chAxisPartVisible(ChtInstance *chart, ChtAxisRecord *axis, uint32_t type, uint32_t part, int32_t value,
                                bool reading, int32_t *shown) {
    if (!axis)
        return CHT_PROP_NOT_MINE;
    if (part > 7)
        return CHT_PROP_DONE;
    const uint8_t bit = kPartBits[part];
    const bool radar = chart->kind == CHT_KIND_RADAR;
    if (reading) {
        if (part == kPartLine && radar)
            return CHT_PROP_NOT_MINE;
        if (part == kPartMajorGrid && chOwnRadarIndependent(chart))
            return CHT_PROP_NOT_MINE;
        if (part == kPartMinorGrid && ((type == ChtObjXAxis && chOwnThreeD(chart)) || chOwnRadarIndependent(chart)))
            return CHT_PROP_NOT_MINE;
        *shown = (axis->layout.text_shown & bit) ? 1 : 0;
        return CHT_PROP_DONE;
    }
    const uint32_t number = type >= ChtObjXAxis && type <= ChtObjSecondYAxis ? type - ChtObjXAxis : 1;
    switch (part) {
    case kPartTitle:
    case kPartSubtitle:
    case kPartLine:
        // The axis (its title) marked as set by the user.
        chKeepMark(chart, CHT_BIT_KEEP_X_TITLE + number);
        break;
    case kPartLabels:
        if (type == ChtObjXAxis) {
            chKeepMark(chart, CHT_BIT_KEEP_X_LABELS);
            if (chart->kind == CHT_KIND_NUMBER_GRID) {
                const uint16_t flags = chOwnGridFlags(chart);
                const uint8_t *grid = chOwnGridBody(chart);
                const uint16_t second = grid ? chGet16(grid + kGridSecond) : 0;
                const uint16_t header = (second & kGridLayoutBit6) ? kColumnHeaders : kRowHeaders;
                chOwnSetGridFlags(chart, value ? uint16_t(flags | header) : uint16_t(flags & ~header), second);
            }
        }
        break;
    default:
        break;
    }
    axis->layout.text_shown = value ? uint8_t(axis->layout.text_shown | bit) : uint8_t(axis->layout.text_shown & ~bit);
    return CHT_PROP_DONE;
}

uint8_t *chOwnGridBody(ChtInstance *chart) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    return stored ? stored->grids[chart->kind == CHT_KIND_NUMBER_GRID ? 1 : 0] : nullptr;
}

uint16_t chOwnGridFlags(ChtInstance *chart) {
    const uint8_t *grid = chOwnGridBody(chart);
    return grid ? chGet16(grid + kGridFlags) : 0;
}

void chOwnSetGridFlags(ChtInstance *chart, uint16_t flags, uint16_t second) {
    if (uint8_t *grid = chOwnGridBody(chart)) {
        chPut16(grid + kGridFlags, flags);
        chPut16(grid + kGridSecond, second);
    }
}

bool chOwnFrameManual(ChtInstance *chart, uint32_t type, bool size) {
    Box box;
    if (!BoxOf(chart, type, &box))
        return false;
    return (*box.placement & (size ? CHT_PLACE_KEEP : CHT_PLACE_MANUAL)) != 0;
}

bool chOwnFrameRect(ChtInstance *chart, uint32_t type, ChtUnitRect *rect) {
    Box box;
    if (!BoxOf(chart, type, &box))
        return false;
    *rect = *box.rect;
    return true;
}

void chOwnSetFrameRect(ChtInstance *chart, uint32_t type, const ChtUnitRect &rect, bool size) {
    Box box;
    if (!BoxOf(chart, type, &box))
        return;
    *box.rect = rect;
    // A size of the title, the note or the plot keeps the box where it
    // stands: it is placed too (the legend's record keeps both bits).
    uint8_t bits = size ? CHT_PLACE_KEEP : CHT_PLACE_MANUAL;
    if (size && type != ChtObjLegend)
        bits |= CHT_PLACE_MANUAL;
    *box.placement |= bits;
}

uint16_t *chOwnBoxStyle(ChtInstance *chart, uint32_t type) {
    switch (type) {
    case ChtObjTitle:
        return &chart->styles.title_frame;
    case ChtObjNote:
        return &chart->styles.note_frame;
    default:
        return nullptr;
    }
}

void chSetBoxSize(ChtInstance *chart, uint32_t type, uint16_t *style, int32_t *width, int32_t *height) {
    ChtUnitRect old;
    const ChtRect32 &frame = chart->element_list.frame;
    if (!style || !*style || !chart->style_pool || !chOwnFrameRect(chart, type, &old) || frame.right <= frame.left ||
        frame.bottom <= frame.top)
        return;
    // Half the change on each side, in device units, then in the matte's
    // points (72 to the inch).
    const ChtUnitPoint half = chUnitsToDevice(false, {(*width - old.w) / 2, (*height - old.h) / 2}, frame);
    const ChtFrameStyle f = chReadFrameStyle(chart->style_pool, *style);
    struct Side {
        int32_t *extent;
        int32_t old, device, dpi, stored;
        int16_t element;
        bool vertical;
    };
    const Side sides[2] = {{width, old.w, half.x, chart->metrics.dpi_x, f.matte_x, CHT_ELEM_MATTE_X, false},
                           {height, old.h, half.y, chart->metrics.dpi_y, f.matte_y, CHT_ELEM_MATTE_Y, true}};
    for (const Side &side : sides) {
        if (*side.extent == side.old || side.dpi <= 0)
            continue;
        // The drawing takes a matte of at least the minimum.
        const int32_t from = side.stored < CHT_MATTE_MINIMUM ? CHT_MATTE_MINIMUM : side.stored;
        const int32_t points = (side.device * 72 + (side.device < 0 ? -side.dpi : side.dpi) / 2) / side.dpi;
        const int32_t to = from + points < CHT_MATTE_MINIMUM ? CHT_MATTE_MINIMUM : from + points;
        WSMSElemSet(chart->style_pool, style, side.element, uintptr_t(to), 1);
        // The extent the box will have: twice the matte's change.
        const int32_t moved = 2 * (to - from) * side.dpi / 72;
        const ChtUnitPoint u = chDeviceToUnits({side.vertical ? 0 : moved, side.vertical ? moved : 0}, frame);
        *side.extent = side.old + (side.vertical ? u.y : u.x);
    }
}

int32_t chSelectDesignated(ChtInstance *chart, uint32_t designator, int32_t undo) {
    return chSelectObject(chart, designator, undo) == 0 ? 0 : CHT_PROP_BAD_VALUE;
}

ChtPropStatus chCheckBuffer(uint32_t needed, ChtPropRequest *request) {
    const bool missing = chPropPointer(request) == nullptr;
    if (missing || request->size < needed) {
        request->size = uint16_t(needed > 0xFFFF ? 0xFFFF : needed);
        return missing ? CHT_PROP_MISSING : CHT_PROP_TOO_SMALL;
    }
    return CHT_PROP_DONE;
}

ChtParamPropertyRecord chOwnSeriesValueRecord(const ChtPropTarget *target, const ChtPropRequest *request, bool x) {
    // Request 51 and its sub-requests 8 (value) and 9 (X value).
    return {CHT_PARAM_DATA,
            request->size,
            0,
            0,
            request->value,
            x ? CHT_DATA_SERIES_X : CHT_DATA_SERIES_VALUE,
            int32_t(uint32_t(target->index) << 16 | target->item)};
}
