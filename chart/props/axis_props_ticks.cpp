// The handlers of an axis's tick marks, tick labels, manual gridlines,
// subtitle and title placement.
#include <algorithm>
#include <cmath>

#include "chart/core/engine.h"
#include "chart/core/property_ids.h"
#include "chart/draw/axis_draw.h"
#include "chart/draw/axis_geometry.h"
#include "chart/core/instance.h"
#include "chart/layout/axis_frame.h"
#include "chart/model/designator.h"
#include "chart/props/axis_props.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"

namespace {

constexpr int32_t kNoTicks = 3;     // TickmarkPlacement: no tick marks
constexpr uint8_t kMinorIndex = 6;  // 0xB502: the designator index of minor tick marks
constexpr uint32_t kAnyIndex = 255; // 0xB502 passes requests on with these
constexpr uint32_t kAnyItem = 8191;
constexpr int32_t kSkipLast = 9999;   // TickLabelSkip: 1..9999
constexpr int32_t kPlacementDown = 6; // TickLabelPlacement Down, stored as 5
constexpr uint8_t kStoredDown = 5;
constexpr int32_t kPlacementLast = 4;      // 0-4 stored as they are
constexpr int32_t kWidthLimit = 256;       // TickLabelCharWidth: below 256
constexpr uint8_t kFixedLabelWidth = 0x02; // the axis scale's flags: the width is manual
constexpr uint8_t kLaidOutFlat = 0x01;     // an axis's layout bits (attr[0])
constexpr uint8_t kSubtitleManual = 0x10;  // an axis's layout bits (attr[0])
constexpr uint8_t kTitleBeside = 0x01;     // title_bits: the title's placement bit
constexpr uint8_t kSubtitleAdjacent = 0x80;
constexpr int32_t kMostGridlines = CHT_GRIDLINE_VALUES;

// Tick placements: the property's 0 inside, 1 outside, 2 across; the
// drawing's codes are 1 inside, 2 across, anything else outside.
uint8_t MarkOf(int32_t placement) {
    static constexpr uint8_t kMarks[] = {CHT_MARK_INSIDE, 0, CHT_MARK_ACROSS};
    return kMarks[placement];
}
int32_t PlacementOf(uint8_t mark) {
    if (mark == CHT_MARK_INSIDE)
        return 0;
    return mark == CHT_MARK_ACROSS ? 2 : 1;
}

bool IsAxisObject(ChtInstance *chart, uint32_t designator) {
    const uint32_t type = chDesignatorType(chPropDesignated(chart, designator));
    return type >= ChtObjXAxis && type <= ChtObjSecondYAxis;
}

ChtPropStatus Changed(ChtInstance *chart) {
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

// The gridline values taken from an axis scale: the major tick values from
// the scale's minimum on, none beyond its maximum.
void FillFromScale(const ChtAxisRecord &source, ChtGridlineSet *set) {
    const ChtAxisScale &s = source.scale;
    const bool log = s.scale_kind & CHT_SCALE_LOG;
    const double top = std::max(s.scale_minimum, s.scale_maximum);
    for (int i = 0; i < CHT_GRIDLINE_VALUES; ++i) {
        double v = s.scale_minimum + (s.major_step > 0.0 ? i * s.major_step : 0.0);
        if (!std::isfinite(v) || v > top)
            v = top;
        set->values[i] = log ? std::pow(10.0, v) : v;
    }
}

// The axis whose scale gives a type's gridline values: the X axis for the
// X axis, the Y axis for both value axes.
const ChtAxisRecord &ScaleSource(ChtInstance *chart, uint32_t designator) {
    return chDesignatorType(chPropDesignated(chart, designator)) == ChtObjXAxis ? chart->axes[0] : chart->axes[1];
}

ChtPropStatus GridlinesChanged(ChtInstance *chart) {
    chInvalidateAndRelayout(chart, 0);
    chPaletteRefresh(chart);
    return CHT_PROP_DONE;
}

} // namespace

ChtPropStatus chPropTickmarks(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading) {
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    if (request->id == CHT_PROP_TICKMARKS_OF_INDEX) {
        // Passed on as the major or minor placement of the whole axis.
        const uint32_t d = chPropDesignated(chart, designator);
        const bool minor = chDesignatorIndex(d) == kMinorIndex;
        ChtPropRequest one[2] = {*request, {}};
        one[0].id = minor ? CHT_PROP_MINOR_TICKMARK_PLACEMENT : CHT_PROP_MAJOR_TICKMARK_PLACEMENT;
        one[0].state = 0;
        const uint32_t whole = chMakeDesignator(chDesignatorType(d), kAnyIndex, kAnyItem);
        if (reading)
            chGetProperties(whole, one);
        else
            chSetProperties(whole, one, undo);
        request->value = one[0].value;
        return one[0].state;
    }
    if (chart->kind == CHT_KIND_RADAR)
        return CHT_PROP_NOT_MINE;
    const bool major = request->id == CHT_PROP_MAJOR_TICKMARK_PLACEMENT;
    const uint8_t shown_bit = major ? CHT_AXIS_MAJOR_TICKS : CHT_AXIS_MINOR_TICKS;
    uint8_t &mark = major ? axis->major_mark : axis->minor_mark;
    uint8_t &shown = axis->layout.text_shown;
    if (reading)
        return chPropAnswer(request, (shown & shown_bit) ? PlacementOf(mark) : kNoTicks);
    const int32_t v = chPropShort(request);
    if (v < 0 || v > kNoTicks)
        return CHT_PROP_BAD_VALUE;
    if (v == kNoTicks) {
        shown &= uint8_t(~shown_bit);
        mark = kNoTicks; // saved so that a load hides them again
    } else {
        shown |= shown_bit;
        mark = MarkOf(v);
    }
    chRefreshSelection(chart, designator);
    chPropChartChanged(chart);
    chPaletteRefresh(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropTickLabels(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading) {
    (void)undo;
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    const bool placement = request->id == CHT_PROP_TICK_LABEL_PLACEMENT;
    if (!IsAxisObject(chart, designator) || (placement && chart->kind == CHT_KIND_SCATTER)) {
        if (placement)
            request->value = 0;
        return CHT_PROP_NOT_MINE;
    }
    const int32_t v = chPropShort(request);
    if (!placement) {
        if (reading)
            return chPropAnswer(request, axis->layout.user_label_skip);
        if (v < 1 || v > kSkipLast)
            return CHT_PROP_BAD_VALUE;
        axis->layout.user_label_skip = uint16_t(v);
        return Changed(chart);
    }
    if (chart->kind == CHT_KIND_RADAR || (axis->number == 0 && !(axis->attr[0] & kLaidOutFlat)))
        return CHT_PROP_NOT_MINE;
    if (reading) {
        const uint8_t stored = axis->layout.label_orientation;
        return chPropAnswer(request, stored == kStoredDown ? kPlacementDown : stored);
    }
    if (v != kPlacementDown && (v < 0 || v > kPlacementLast))
        return CHT_PROP_BAD_VALUE;
    chSetAxisLabelPlacement(chart, axis, v == kPlacementDown ? kStoredDown : uint8_t(v));
    return Changed(chart);
}

ChtPropStatus chPropTickLabelWidth(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                   int32_t reading) {
    if (request->id != CHT_PROP_TICK_LABEL_CHAR_WIDTH && request->id != CHT_PROP_TICK_LABEL_WIDTH_IS_MANUAL)
        return CHT_PROP_NOT_MINE; // the number grid's label skip is decided elsewhere
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    uint8_t &flags = axis->scale.axis_flags;
    const bool manual = flags & kFixedLabelWidth;
    if (request->id == CHT_PROP_TICK_LABEL_WIDTH_IS_MANUAL) {
        if (reading)
            return chPropAnswer(request, manual ? 1 : 0);
        flags = chPropShort(request) ? uint8_t(flags | kFixedLabelWidth) : uint8_t(flags & ~kFixedLabelWidth);
        return Changed(chart);
    }
    if (reading)
        return chPropAnswer(request, axis->layout.label_char_width);
    const uint32_t width = chPropWord(request);
    if (width >= uint32_t(kWidthLimit)) {
        chPaletteRefresh(chart);
        return CHT_PROP_BAD_VALUE;
    }
    if (undo && !manual) {
        chBeginUndoGroup(chart);
        chRecordAxisNumber(chart, designator, CHT_PROP_TICK_LABEL_WIDTH_IS_MANUAL, 0);
        chRecordAxisNumber(chart, designator, CHT_PROP_TICK_LABEL_CHAR_WIDTH, axis->layout.label_char_width);
        chEndUndoGroup(chart);
    }
    axis->layout.label_char_width = uint16_t(width);
    flags |= kFixedLabelWidth;
    return Changed(chart);
}

ChtPropStatus chPropGridlines(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading) {
    (void)undo;
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    ChtGridlineSet set = chAxisGridlines(chart, axis);
    if (set.count > uint32_t(kMostGridlines))
        set.count = 0;
    uint8_t &current = axis->current_gridline;
    const int32_t v = chPropShort(request);
    switch (request->id) {
    case CHT_PROP_GRIDLINE_VALUE: {
        if (reading) {
            if (const ChtPropStatus s = chPropWriteDouble(request, 0.0); s != CHT_PROP_DONE)
                return s;
            if (set.count == 0)
                return CHT_PROP_NOT_MINE;
            if (current < 1 || current > set.count)
                return CHT_PROP_DONE;
            return chPropWriteDouble(request, set.values[current - 1]);
        }
        double value = 0.0;
        if (const ChtPropStatus s = chPropReadDouble(request, &value); s != CHT_PROP_DONE)
            return s;
        const double m = std::fabs(value);
        if (std::isnan(value) || (m < 2.225e-308 && value != 0.0) || m > 1.78e308 || current < 1 ||
            current > set.count) {
            chPaletteRefresh(chart);
            return CHT_PROP_DONE;
        }
        set.values[current - 1] = value;
        break;
    }
    case CHT_PROP_GRIDLINE_COUNT:
        if (reading)
            return chPropAnswer(request, int32_t(set.count));
        if (v < 0 || v > kMostGridlines)
            return GridlinesChanged(chart); // ignored
        if (set.count == 0 && v > 0)
            FillFromScale(ScaleSource(chart, designator), &set);
        set.count = uint32_t(v);
        if (current > set.count)
            current = uint8_t(set.count);
        break;
    case CHT_PROP_ARE_VALUES_MANUAL:
        if (reading)
            return chPropAnswer(request, (set.flags & CHT_GRIDLINES_MANUAL) ? 1 : 0);
        if (v)
            set.flags |= CHT_GRIDLINES_MANUAL | CHT_GRIDLINES_LABELS;
        else
            set.flags &= ~uint32_t(CHT_GRIDLINES_MANUAL | CHT_GRIDLINES_LABELS);
        FillFromScale(ScaleSource(chart, designator), &set);
        break;
    case CHT_PROP_SHOW_LABELS:
        if (reading)
            return chPropAnswer(request, (set.flags & CHT_GRIDLINES_LABELS) ? 1 : 0);
        if (v)
            set.flags |= CHT_GRIDLINES_LABELS;
        else
            set.flags &= ~uint32_t(CHT_GRIDLINES_LABELS);
        break;
    case CHT_PROP_CURRENT_GRIDLINE:
        if (set.count == 0)
            return CHT_PROP_NOT_MINE;
        if (reading)
            return chPropAnswer(request, current ? current : 1);
        if (v >= 0 && uint32_t(v) <= set.count)
            current = uint8_t(v);
        return GridlinesChanged(chart);
    default:
        return CHT_PROP_NOT_MINE;
    }
    chSetAxisGridlines(chart, axis, set);
    return GridlinesChanged(chart);
}

ChtPropStatus chPropAxisTitle(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading) {
    (void)undo;
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    if (chart->kind == CHT_KIND_RADAR)
        return CHT_PROP_NOT_MINE;
    uint8_t &shown = axis->layout.text_shown;
    uint8_t &bits = axis->attr[0];
    uint8_t &mode = axis->layout.caption_placement;
    const bool present = shown & CHT_AXIS_CAPTION_SHOWN;
    const int32_t v = chPropShort(request);
    switch (request->id) {
    case CHT_PROP_SUBTITLE_PLACEMENT:
        if (reading)
            return present ? chPropAnswer(request, (axis->title_bits & kSubtitleAdjacent) ? 1 : 0) : CHT_PROP_NOT_MINE;
        axis->title_bits =
            v == 1 ? uint8_t(axis->title_bits | kSubtitleAdjacent) : uint8_t(axis->title_bits & ~kSubtitleAdjacent);
        break;
    case CHT_PROP_SUBTITLE_IS_MANUAL:
        if (reading)
            return present ? chPropAnswer(request, (bits & kSubtitleManual) ? 1 : 0) : CHT_PROP_NOT_MINE;
        if (v) {
            shown |= CHT_AXIS_CAPTION_SHOWN;
            bits |= kSubtitleManual;
            mode = 1;
        } else {
            mode = 0;
            bits &= uint8_t(~kSubtitleManual);
            chPaletteRefresh(chart);
        }
        break;
    case CHT_PROP_SUBTITLE_MODE: {
        // The property's 0, 1, 2 are the modes 2, 1, 0.
        if (reading)
            return chPropAnswer(request, mode == 0 ? 2 : (mode == 1 ? 1 : 0));
        if (v < 0 || v > 2)
            return CHT_PROP_BAD_VALUE;
        mode = uint8_t(2 - v);
        if (v == 1)
            chPaletteNotify(chart, CHT_PROP_TEXT);
        chRefreshSelection(chart, designator);
        break;
    }
    default:
        return CHT_PROP_NOT_MINE;
    }
    return Changed(chart);
}

ChtPropStatus chPropTitlePlacement(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                   int32_t reading) {
    (void)undo;
    ChtAxisRecord *axis = chAxisRecord(chart, designator);
    if (!axis)
        return chNoAxisStatus(chart, designator);
    if (reading)
        return chPropAnswer(request, (axis->title_bits & kTitleBeside) ? 0 : 1);
    axis->title_bits = chPropShort(request) == 1 ? uint8_t(axis->title_bits & ~kTitleBeside)
                                                 : uint8_t(axis->title_bits | kTitleBeside);
    return Changed(chart);
}
