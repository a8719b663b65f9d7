// The property dispatchers: every request of a list located, its value
// classified and checked, its old value read for undo, handed to its handler
// or to the own switches, and the chart repainted once at the end.
#include "chart/props/prop_dispatch.h"

#include <cstring>

#include "chart/core/element_kinds.h"
#include "chart/core/property_ids.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/pie_draw.h"
#include "chart/core/engine.h"
#include "chart/layout/radar_layout.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/model/script.h"
#include "chart/props/chart_style.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/prop_handlers.h"
#include "chart/model/member_groups.h"
#include "chart/props/series_props.h"

namespace {

constexpr uint16_t kDoubleOldBytes = 8;
constexpr uint16_t kTextOldBytes = 512;

uint32_t GroupOf(uint16_t id) { return uint32_t(id) >> 8; }

bool StyleGroup(uint16_t id) {
    const uint32_t g = GroupOf(id);
    return g == 3 || g == 4 || g == 6;
}

bool FontId(uint16_t id) { return GroupOf(id) == 5 || id == CHT_PROP_FONT_SIZE_ALIAS; }

bool PieGroup(uint16_t id) {
    switch (GroupOf(id)) {
    case 0xA3:
    case 0xA6:
    case 0xAB:
    case 0xC0:
    case 0xC1:
    case 0xC2:
        return true;
    default:
        return false;
    }
}

bool TableId(uint16_t id) { return id >= CHT_PROP_CHART_TYPE && id <= CHT_PROP_DATA_LABEL_FONT; }

bool SeriesType(uint32_t type) { return type == ChtObjSeries || type == ChtObjSeriesLabels; }

// The designator's fields, the current selection's for 255, and the object
// that holds the request's property.
ChtPropTarget Locate(ChtInstance *chart, uint32_t designator) {
    ChtPropTarget t = {};
    t.designator = designator;
    const uint32_t d = designator == CHT_DESIGNATOR_SELECTION ? chSelectionDesignator(chart) : designator;
    t.type = uint8_t(chDesignatorType(d));
    t.index = uint8_t(chDesignatorIndex(d));
    t.item = uint16_t(chDesignatorItem(d));
    t.facet = uint8_t(designator == CHT_DESIGNATOR_SELECTION ? 0 : chDesignatorFacet(d));
    switch (t.type) {
    case ChtObjTitle:
    case ChtObjLegend:
    case ChtObjNote:
    case ChtObjPlot:
        t.found = true;
        break;
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis:
        t.axis = &chart->axes[t.type - ChtObjXAxis];
        t.found = true;
        break;
    case ChtObjSeries:
    case ChtObjSeriesLabels:
    case ChtObjTableSeries:
        if (t.index < CHT_SERIES_COUNT)
            t.series = chSeriesAt(chart, t.index);
        t.found = t.series != nullptr || (t.type == ChtObjTableSeries && t.index == CHT_INDEX_NONE);
        break;
    case ChtObjTableHeaders:
    case ChtObjTableGridlines:
    case ChtObjTable:
    case ChtObjGridTotals:
        t.found = true;
        break;
    default:
        // A radar axis: the own record of its spoke (scales of their own).
        if (t.type >= ChtObjRadarAxis && t.type <= CHT_LAST_RADAR_AXIS) {
            t.axis = chRadarSpokeAxis(chart, t.type - ChtObjRadarAxis);
            t.found = t.axis != nullptr;
        }
        break;
    }
    return t;
}

// Series and series labels beyond the thirty series exist for no request.
bool SeriesOutOfRange(const ChtPropTarget &t) {
    return SeriesType(t.type) && t.index >= CHT_SERIES_COUNT && t.index != CHT_INDEX_NONE;
}

// Step 6 of setting: the value checked against the property's type.
ChtPropStatus CheckValue(uint16_t id, uint32_t type, bool number, intptr_t value, uint16_t *old_bytes) {
    *old_bytes = 0;
    if ((type >> 8) == 8 || type == 1)
        return number ? CHT_PROP_DONE : CHT_PROP_BAD_VALUE;
    if (type == 2)
        return CHT_PROP_DONE;
    if (type == 3 || type == 4) {
        *old_bytes = kDoubleOldBytes;
        return number ? CHT_PROP_MISSING : CHT_PROP_DONE;
    }
    *old_bytes = kTextOldBytes;
    if (!number)
        return CHT_PROP_DONE;
    // A zero value is no string, accepted except for the colour table (49).
    return value == 0 && id != 49 ? CHT_PROP_DONE : CHT_PROP_MISSING;
}

// The designator the property-change notice names: the selection's for 255;
// series labels' data links name their series; a handler's change of a
// series' labels, a gridline or the gridlines names what the script sees.
uint32_t NoticeDesignator(ChtInstance *chart, uint32_t designator, const ChtPropRequest *r, bool handled) {
    const uint32_t d = designator == CHT_DESIGNATOR_SELECTION ? chSelectionDesignator(chart) : designator;
    if (!handled && GroupOf(r->id) != 0xB7)
        return d;
    switch (GroupOf(r->id)) {
    case 0xA9:
        return chMakeDesignator(ChtObjSeries, chDesignatorIndex(d), chDesignatorItem(d));
    case 0xBC:
        return chMakeDesignator(chDesignatorType(d), 5, CHT_ITEM_NONE);
    case 0xBB: {
        const uint32_t type = chDesignatorType(d);
        uint32_t last = CHT_ITEM_NONE;
        if (type >= ChtObjXAxis && type <= ChtObjSecondYAxis) {
            const ChtRefLines &lines = chart->axes[type - ChtObjXAxis].ref_lines;
            last = lines.count ? lines.count - 1u : 0u;
        }
        return chMakeDesignator(type, 5, last);
    }
    case 0xB7:
        if (chDesignatorType(d) == ChtObjSeriesLabels)
            return chMakeDesignator(ChtObjSeries, chDesignatorIndex(d), chDesignatorItem(d));
        return d;
    default:
        return d;
    }
}

// The repaint of one element: its resolved rectangle, the chart's when it
// has none.
// The element's rectangle: the stored one its designator names, else (a
// data point, a legend entry) where the last layout put the element, else
// the chart's.
void RepaintElement(ChtInstance *chart, uint32_t designator) {
    ChtObjectRecord record = {};
    ChtRect32 r = chart->chart_rect;
    const uint32_t d = designator == CHT_DESIGNATOR_SELECTION ? chSelectionDesignator(chart) : designator;
    if (chResolveDesignator(chart, d, &record)) {
        ChtRect32 laid_out = {};
        if (record.bounds.right > record.bounds.left && record.bounds.bottom > record.bounds.top)
            r = record.bounds;
        else if (record.kind && !chart->needs_layout) {
            // A pie-slices designator names the slice by its index and the
            // pie by its item; the laid-out slice the other way round.
            if (chDesignatorType(d) == ChtObjPieSlices && record.kind == CHT_KIND_SLICE && record.item >= 0) {
                const int32_t slice = record.index;
                record.index = record.item;
                record.item = int16_t(slice);
            }
            if (chLaidOutBounds(chart, record, &laid_out))
                r = laid_out;
        }
    }
    chCallHost(chart, CHT_HOST_INVALIDATE, 0, reinterpret_cast<intptr_t>(&r));
}

// The fill of a series drawn with a picture has no meaning on a flat chart
// whose series are drawn as bars (not high-low, radar or pie charts).
bool PictureFillHidden(ChtInstance *chart, const ChtPropTarget &t, uint16_t id) {
    if (id < CHT_PROP_BACKGROUND_PATTERN || id > CHT_PROP_BACKGROUND_BACK_COLOR_INDEX || t.type != ChtObjSeries ||
        !t.series)
        return false;
    if (ch3DFlags(chart) & CHT_3D_MODE)
        return false;
    if (chart->kind == CHT_KIND_COMBINATION || chart->kind == CHT_KIND_RADAR || chart->kind == CHT_KIND_PIE)
        return false;
    return chPropSeriesShowsPicture(chart, t.index);
}

struct ListState {
    bool relayout = false;
    bool modified = false;
    int32_t refresh = 0;
};

// A table part's series requests (0xA108, 0xAD01, 0xAD02) name their table
// row by the low byte of the value: that row becomes the selection first.
void SelectTableRow(ChtInstance *chart, uint32_t designator, const ChtPropRequest *r) {
    if (r->id != CHT_PROP_SERIES_OBJECT_INDEX && r->id != CHT_PROP_SERIES_SHOWN && r->id != CHT_PROP_SHOWN_IN_TABLE)
        return;
    const uint32_t d = designator == CHT_DESIGNATOR_SELECTION ? chSelectionDesignator(chart) : designator;
    const uint32_t type = chDesignatorType(d);
    if (type < ChtObjTableHeaders || type > ChtObjGridTotals || !chPropIsNumber(r->id, r->value))
        return;
    chSelectObject(chart, chMakeDesignator(ChtObjTableSeries, chPropWord(r) & 0xFF, CHT_ITEM_NONE), 0);
}

// Steps 3-11 of setting for one request.
void SetOne(ChtInstance *chart, uint32_t designator, ChtPropRequest *r, int32_t undo, ListState *list) {
    SelectTableRow(chart, designator, r);
    ChtPropTarget target = Locate(chart, designator);
    if (SeriesOutOfRange(target)) {
        r->state = CHT_PROP_NOT_MINE;
        return;
    }
    const bool record = undo && chart->undo_setting;
    ChtSetFlags flags = {chart->notify_properties ? 1 : 0, 1, 1, 0, 0, 0, CHT_UNDO_OTHER};

    const bool number = chPropIsNumber(r->id, r->value);
    uint16_t old_bytes = 0;
    ChtPropStatus status = CheckValue(r->id, chPropValueType(r->id), number, r->value, &old_bytes);

    // The old value, read through the getter: a property that cannot be
    // read cannot be set with undo.
    alignas(double) unsigned char old_buffer[kTextOldBytes] = {};
    ChtPropRequest old[2] = {*r, {}};
    if (record && status == CHT_PROP_DONE) {
        old[0].state = 0;
        old[0].size = old_bytes;
        old[0].value = old_bytes ? reinterpret_cast<intptr_t>(old_buffer) : 0;
        chGetProperties(designator, old);
        status = old[0].state;
    }
    if (status == CHT_PROP_DONE && !target.found && GroupOf(r->id) >= 0xB3 && GroupOf(r->id) <= 0xB5)
        status = CHT_PROP_NOT_MINE;

    bool handled = false;
    if (status == CHT_PROP_DONE) {
        status = CHT_PROP_NOT_MINE;
        if (StyleGroup(r->id)) {
            if (record) {
                chBeginUndoGroup(chart);
                flags.group_opened = 1;
            }
            flags.undo_action = CHT_UNDO_STYLE;
            status = chSetStyleProperty(chart, designator, r, record, &flags.element_redraw, &flags.refresh);
        } else if (FontId(r->id)) {
            flags.undo_action = CHT_UNDO_STYLE;
            status = chSetSelectionFont(chart, designator, r, record, &flags);
        } else if (chart->kind == CHT_KIND_PIE && PieGroup(r->id)) {
            status = chSetPieProperty(chart, designator, r, record, &flags);
        } else if (TableId(r->id)) {
            if (ChtPropHandler handler = chPropHandlerFor(r->id)) {
                // The handlers take an unchecked value as a number: a
                // pointer given there is the wrong kind of value.
                status = !number && chPropValueType(r->id) == CHT_TYPE_LONG ? CHT_PROP_BAD_VALUE
                                                                            : handler(chart, designator, r, record, 0);
                if (status != CHT_PROP_NOT_MINE) {
                    handled = true;
                    if (r->id == CHT_PROP_SERIES_OBJECT_INDEX || r->id == CHT_PROP_AXIS_OBJECT_INDEX ||
                        r->id == CHT_PROP_PLACEMENT_OBJECT_INDEX)
                        chPropQuiet(&flags);
                    // A preset's sets make their own undo group; its number
                    // given back would apply the earlier preset over them.
                    if (r->id == CHT_PROP_PRESET)
                        flags.record_undo = 0;
                }
            }
        }
        if (status == CHT_PROP_NOT_MINE)
            status = chSetOwnProperty(chart, &target, r, record, &flags);
    }

    // Completion.
    r->state = uint16_t(status);
    // Only a done request changed the chart: a refused one records nothing
    // and neither lays out again nor tells the host of a change.
    if (status != CHT_PROP_DONE)
        flags.record_undo = flags.modified = flags.element_redraw = 0;
    if (status == CHT_PROP_DONE && flags.notify)
        chNotifyPropertySet(chart, NoticeDesignator(chart, designator, r, handled), r);
    if (status == CHT_PROP_DONE && record && flags.record_undo)
        chRecordPropertyUndo(chart, flags.undo_action, designator, &old[0]);
    if (flags.group_opened)
        chEndUndoGroup(chart);
    if (flags.refresh > list->refresh)
        list->refresh = flags.refresh;
    if (handled)
        return; // the handler asked for its own repaint

    // Repaint decision.
    if (flags.element_redraw && !list->relayout)
        RepaintElement(chart, designator);
    else if (flags.modified)
        list->relayout = true;
    if (flags.modified)
        list->modified = true;
}

} // namespace

int32_t chSetProperties(uint32_t designator, ChtPropRequest *requests, int32_t undo) {
    ChtInstance *chart = chCurrentChart();
    if (!chart || !requests || requests->id == 0)
        return 0;
    ListState list;
    for (ChtPropRequest *r = requests; r->id; ++r)
        SetOne(chart, designator, r, undo, &list);
    if (list.relayout)
        chInvalidateAndRelayout(chart, 0);
    if (list.modified) {
        chCallHost(chart, CHT_HOST_CHANGED, 0, 0);
        chart->change_counter = uint16_t(chart->change_counter + 1);
    }
    if (list.refresh) {
        if (list.refresh == 2)
            chRefreshSelection(chart, designator);
        chPaletteRefresh(chart);
    }
    return 0;
}

int32_t chGetProperties(uint32_t designator, ChtPropRequest *requests) {
    ChtInstance *chart = chCurrentChart();
    if (!chart || !requests)
        return 0;
    const ChtPropTarget target = Locate(chart, designator);
    if (SeriesOutOfRange(target)) {
        for (ChtPropRequest *r = requests; r->id; ++r)
            r->state = CHT_PROP_NOT_MINE;
        return 0;
    }
    for (ChtPropRequest *r = requests; r->id; ++r) {
        if (TableId(r->id)) {
            if (ChtPropHandler handler = chPropHandlerFor(r->id)) {
                const ChtPropStatus status = handler(chart, designator, r, 0, 1);
                if (status != CHT_PROP_NOT_MINE) {
                    r->state = uint16_t(status);
                    continue;
                }
            }
        }
        int32_t number = int32_t(r->value);
        int32_t keep = 0;
        ChtPropStatus status;
        const uint32_t group = GroupOf(r->id);
        if ((group >= 3 && group <= 6) || r->id == CHT_PROP_FONT_SIZE_ALIAS) {
            status = chGetStyleProperty(chart, designator, r);
            number = int32_t(r->value);
            switch (r->id) {
            case CHT_PROP_BORDER_FORE_COLOR_INDEX:
            case CHT_PROP_BORDER_BACK_COLOR_INDEX:
            case CHT_PROP_BACKGROUND_FORE_COLOR_INDEX:
            case CHT_PROP_BACKGROUND_BACK_COLOR_INDEX:
            case CHT_PROP_FONT_FORE_COLOR_INDEX:
            case CHT_PROP_FONT_FACE_NAME:
            case CHT_PROP_FRAME_SHADOW_FORE_COLOR_INDEX:
            case CHT_PROP_FRAME_SHADOW_BACK_COLOR_INDEX:
            case CHT_PROP_FRAME_EDGE_BACK_COLOR_INDEX:
            case CHT_PROP_FRAME_FORE_COLOR_INDEX:
            case CHT_PROP_FRAME_BACK_COLOR_INDEX:
            case CHT_PROP_FRAME_EDGE_FORE_COLOR_INDEX:
                keep = 1;
                break;
            default:
                break;
            }
            if (PictureFillHidden(chart, target, r->id))
                status = CHT_PROP_NOT_MINE;
        } else if (chart->kind == CHT_KIND_PIE && PieGroup(r->id)) {
            status = chGetPieProperty(chart, designator, r);
            number = int32_t(r->value);
            keep = r->id == CHT_PROP_OTHER_SLICE_TEXT;
        } else {
            status = chGetOwnProperty(chart, &target, r, &number, &keep);
        }
        r->state = uint16_t(status);
        // A number answer is 16 bits, zero-extended; a failed request leaves
        // the caller's value (perhaps a buffer's address) alone.
        if (status == CHT_PROP_DONE && !keep)
            r->value = intptr_t(uint32_t(number) & 0xFFFF);
    }
    return 0;
}

void chPropChartChanged(ChtInstance *chart) {
    chInvalidateAndRelayout(chart, 0);
    chCallHost(chart, CHT_HOST_CHANGED, 0, 0);
    chart->change_counter = uint16_t(chart->change_counter + 1);
}

int32_t chRecordCurrentValue(ChtInstance *chart, int32_t action, uint32_t designator, uint16_t id, bool real) {
    double value = 0;
    ChtPropertyRecord list[2] = {
        {id, uint16_t(real ? sizeof value : 0), 0, 0, real ? reinterpret_cast<intptr_t>(&value) : 0}, {}};
    chGetProperties(designator, list);
    if (list[0].state != CHT_PROP_DONE)
        return CHT_UNDO_OK;
    return chRecordPropertyUndo(chart, action, designator, &list[0]);
}

// A change made without a request (a chart style's properties): the notice
// carries the value read back.
void chNotifyPropertyChange(ChtInstance *chart, uint32_t designator, uint16_t id) {
    if (!chart || chNotificationsSuspended() > 0)
        return;
    const uint32_t type = chPropValueType(id);
    ChtScriptArea area;
    ChtPropRequest list[2] = {};
    list[0].id = id;
    if (type == CHT_TYPE_TEXT || type == CHT_TYPE_DOUBLE) {
        list[0].value = reinterpret_cast<intptr_t>(area.bytes);
        list[0].size = uint16_t(sizeof area.bytes);
    }
    chGetProperties(designator, list);
    if (list[0].state == CHT_PROP_DONE)
        chNotifyPropertySet(chart, designator, &list[0]);
}
