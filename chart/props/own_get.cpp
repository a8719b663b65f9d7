// The getter's own switch: what chGetProperties answers for a request that
// no handler took, the computed and read-only properties included.
#include <cstring>

#include "chart/core/property_ids.h"
#include "chart/data/chart_links.h"
#include "chart/data/data_block.h"
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/data/data_sheet.h"
#include "chart/data/param_props.h"
#include "chart/model/designator.h"
#include "chart/data/host_ranges.h"
#include "chart/data/item_links.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/object_text_props.h"
#include "chart/props/own_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"
#include "chart/store/number_format.h"
#include "chart/store/object_formats.h"
#include "chart/store/record_io.h"

namespace {

constexpr char kVersion[] = "2.2.9810.1400";
constexpr uint8_t kSeriesHiddenInTable = 0x80;
constexpr uint16_t kRowHeaders = 0x4000, kColumnHeaders = 0x2000, kTableShown = 0x8000;
constexpr uint16_t kGridlineFlags[4] = {0x0800, 0x0400, 0x0200, 0x0100};
constexpr uint16_t kTotalsBits[2] = {0x40, 0x80};
constexpr uint32_t kFrameHundredths = 10000;
constexpr uint32_t kGridRect = 30;
constexpr uint8_t kRotate90 = 64, kRotate270 = 128;
constexpr uint8_t kAxisFlat = 0x01;
constexpr uint16_t kSelectionWhole = 0xFFFF;
constexpr int32_t kCellBytes = 1024;

bool Pie(const ChtInstance *chart) { return chart->kind == CHT_KIND_PIE; }
bool SeparateX(const ChtInstance *chart) {
    return chart->kind == CHT_KIND_SCATTER && (chart->stacking & CHT_STACK_SEPARATE_X);
}

ChtSeriesRecord *SeriesAt(ChtInstance *chart, uint32_t index) {
    return index < CHT_SERIES_COUNT && index < chart->series.count
               ? static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, index))
               : nullptr;
}

ChtPropStatus Answer(int32_t *number, int32_t value) {
    *number = value;
    return CHT_PROP_DONE;
}

ChtPropStatus GetVisible(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r, int32_t *number,
                         int32_t *keep) {
    if (Pie(chart)) {
        const ChtPropStatus pie = chGetPieProperty(chart, t->designator, r);
        if (pie != CHT_PROP_NOT_MINE) {
            *keep = 1;
            return pie;
        }
    }
    const uint16_t grid = chOwnGridFlags(chart);
    switch (t->type) {
    case ChtObjTitle:
        return Answer(number, (chart->frame_flags & CHT_SHOW_TITLE) ? 1 : 0);
    case ChtObjLegend:
        return Answer(number, (chart->frame_flags & CHT_SHOW_LEGEND) ? 1 : 0);
    case ChtObjNote:
        return Answer(number, (chart->frame_flags & CHT_SHOW_NOTE) ? 1 : 0);
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis: {
        int32_t shown = 0;
        const ChtPropStatus status = chAxisPartVisible(chart, t->axis, t->type, t->index, 0, true, &shown);
        *number = shown;
        return status;
    }
    case ChtObjSeries: {
        const uint32_t index = SeparateX(chart) ? 2u * t->index : t->index;
        const ChtSeriesRecord *s = SeriesAt(chart, index);
        if (!s)
            return CHT_PROP_NOT_MINE;
        return Answer(number, (s->flags & CHT_SERIES_HIDDEN) ? 0 : 1);
    }
    case ChtObjPlot:
        return Answer(number, 1);
    case ChtObjTableSeries: {
        const ChtSeriesRecord *s = SeriesAt(chart, t->index);
        if (!s)
            return CHT_PROP_NOT_MINE;
        return Answer(number, (s->flags & kSeriesHiddenInTable) ? 0 : 1);
    }
    case ChtObjTableHeaders:
        if (t->index == 0)
            return Answer(number, (grid & kRowHeaders) ? 1 : 0);
        if (t->index == 1 && chart->kind != CHT_KIND_SCATTER)
            return Answer(number, (grid & kColumnHeaders) ? 1 : 0);
        return CHT_PROP_NOT_MINE;
    case ChtObjTableGridlines:
        if (t->index > 3)
            return CHT_PROP_NOT_MINE;
        return Answer(number, (grid & kGridlineFlags[t->index]) ? 1 : 0);
    case ChtObjTable:
        return Answer(number, (grid & kTableShown) ? 1 : 0);
    case ChtObjGridTotals:
        if (t->index > 1)
            return CHT_PROP_NOT_MINE;
        return Answer(number, (grid & kTotalsBits[t->index]) ? 1 : 0);
    case ChtObjStackedTotals:
        if (chart->kind != CHT_KIND_STACKED_BARS || chOwnThreeD(chart))
            return CHT_PROP_NOT_MINE;
        return Answer(number, (ch3DFlags(chart) & CHT_3D_TOTALS) ? 1 : 0);
    case ChtObjZAxis:
        return Answer(number, chart->z_axis_flags & 1);
    default: {
        // A radar axis of a chart whose spokes have scales of their own:
        // the axis-part rule on the spoke's record. Series labels and every
        // other object are not ours.
        if (t->type < ChtObjRadarAxis || t->type > CHT_LAST_RADAR_AXIS || !chOwnRadarIndependent(chart) || !t->axis)
            return CHT_PROP_NOT_MINE;
        int32_t shown = 0;
        const ChtPropStatus status = chAxisPartVisible(chart, t->axis, t->type, t->index, 0, true, &shown);
        *number = shown;
        return status;
    }
    }
}

// Removes the blanks around a text, in place.
void Trim(char *text) {
    size_t n = std::strlen(text);
    while (n && text[n - 1] == ' ')
        text[--n] = 0;
    size_t first = 0;
    while (text[first] == ' ')
        ++first;
    if (first)
        std::memmove(text, text + first, n - first + 1);
}

// A text copied into the caller's buffer: a missing buffer answers 6; a
// text whose length (twice its length under the Unicode flag) is not below
// the buffer's size answers 7 with the size needed.
ChtPropStatus CopyText(const ChtInstance *chart, ChtPropRequest *r, const char *text) {
    if (!chPropPointer(r))
        return CHT_PROP_MISSING;
    const size_t length = std::strlen(text);
    const size_t units = chart->text_in_unicode ? 2 * length : length;
    if (units >= r->size) {
        r->size = uint16_t(units + 2 > 0xFFFF ? 0xFFFF : units + 2);
        return CHT_PROP_TOO_SMALL;
    }
    return chPropWriteText(chart, r, text);
}

ChtPropStatus GetText(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r) {
    uint32_t item = t->item;
    if (t->designator == CHT_DESIGNATOR_SELECTION && t->type == ChtObjXAxis && item != CHT_ITEM_NONE)
        item += 1;
    const ChtTextItem place = chTextDataItem(chart, t->type, t->index, item);
    uint32_t data = place.item, cell = place.cell;
    bool ask_host = false;
    if (!data) {
        const bool grid_texts = chart->kind == CHT_KIND_NUMBER_GRID || (chOwnGridFlags(chart) & kTableShown);
        if (t->type == ChtObjSeries && t->index < CHT_SERIES_COUNT) {
            const uint32_t series = SeparateX(chart) ? 2u * t->index : t->index;
            if (series >= CHT_SERIES_COUNT)
                return CHT_PROP_NOT_FOUND;
            if (item == CHT_ITEM_NONE) {
                data = CHT_DATA_SERIES_NAMES + series;
                ask_host = true;
            } else {
                data = 31 + series;
                cell = item + 1;
            }
        } else if (grid_texts && t->type == ChtObjTableSeries && t->index < CHT_SERIES_COUNT) {
            data = CHT_DATA_SERIES_NAMES + t->index;
            ask_host = true;
        } else if (grid_texts && t->type == ChtObjGridTotals) {
            data = t->index == 3 ? 228 : 227;
            ask_host = true;
        } else {
            return CHT_PROP_NOT_FOUND;
        }
    }
    char text[kCellBytes] = "";
    chSheetGetCellText(chart->data_sheet, data, cell, text, sizeof text, 1);
    text[kCellBytes - 1] = 0;
    if ((t->type == ChtObjXAxis && t->index == 3) || t->type == ChtObjPieTitles)
        Trim(text);
    const ChtPropStatus status = CopyText(chart, r, text);
    // A name or table text of data the host keeps: the host says whether
    // it has one.
    if (status == CHT_PROP_DONE && ask_host && !(chart->sheet_flags & CHT_SHEET_OWN_DATA) &&
        chCallHost(chart, CHT_HOST_NAME_LINKS, 0, 0) == 0)
        return CHT_PROP_NOT_MINE;
    return status;
}

ChtPropStatus GetFormat(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r, int32_t *number) {
    ChtNumberFormat f = {};
    if (r->id == CHT_PROP_NUMBER_FORMAT_STRING || !chOwnNumberFormat(chart, t->type, t->index, &f))
        return CHT_PROP_NOT_MINE;
    switch (r->id) {
    case CHT_PROP_NUMBER_FORMAT_TYPE:
        switch (f.kind) {
        case CHT_NF_GENERAL:
            return Answer(number, 0);
        case CHT_NF_DATE:
            return Answer(number, 3);
        case CHT_NF_TIME:
            return Answer(number, 5);
        case CHT_NF_NUMBER:
            if (f.sub > 0)
                return Answer(number, 10);
            if (f.sub < 0)
                return Answer(number, 11);
            if (f.thousands)
                return Answer(number, 8);
            if (f.scientific)
                return Answer(number, 6);
            if (f.percent)
                return Answer(number, 9);
            return Answer(number, 7);
        default: // a format string of its own
            return Answer(number, 2);
        }
    case CHT_PROP_NUMBER_FORMAT_LIST_SELECTION:
        if (f.kind == CHT_NF_NUMBER)
            return Answer(number, f.sub > 0 ? f.sub - 1 : f.sub < 0 ? -f.sub - 1 : 0);
        if (f.kind == CHT_NF_DATE || f.kind == CHT_NF_TIME)
            return Answer(number, f.sub);
        return CHT_PROP_NOT_MINE;
    case CHT_PROP_NUMBER_FORMAT_PARENTHESES:
        return Answer(number, f.parentheses ? 1 : 0);
    default: // 0x4A04
        if (f.kind == CHT_NF_GENERAL || f.kind == CHT_NF_DATE || f.kind == CHT_NF_TIME)
            return CHT_PROP_NOT_MINE;
        return Answer(number, f.decimals);
    }
}

ChtPropStatus GetPlace(ChtInstance *chart, const ChtPropTarget *t, uint16_t id, int32_t *number) {
    ChtUnitRect rect;
    if (chart->kind == CHT_KIND_NUMBER_GRID && t->type >= ChtObjTableSeries && t->type <= ChtObjGridTotals) {
        // The number grid's rectangle in its block: x, y, width, height.
        const uint8_t *grid = chOwnGridBody(chart);
        if (!grid)
            return CHT_PROP_NOT_MINE;
        rect = {int16_t(chGet16(grid + kGridRect)), int16_t(chGet16(grid + kGridRect + 2)),
                int16_t(chGet16(grid + kGridRect + 4)), int16_t(chGet16(grid + kGridRect + 6))};
    } else if (!chOwnFrameRect(chart, t->type, &rect)) {
        return CHT_PROP_NOT_MINE;
    }
    const int32_t v = id == CHT_PROP_X ? rect.x : id == CHT_PROP_Y ? rect.y : id == CHT_PROP_WIDTH ? rect.w : rect.h;
    return Answer(number, (v * int32_t(kFrameHundredths) + 16383) / int32_t(CHT_FRAME_UNITS));
}

ChtPropStatus GetSource(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r) {
    const uint32_t item = chLinkDataItem(chart, t->type, t->index, t->item, t->facet);
    if (!item || !chLinkApplicable(t->type, t->index))
        return CHT_PROP_NOT_MINE;
    void *buffer = chPropPointer(r);
    uint16_t size = r->size;
    const int32_t status = chGetLinkStr(chart, item, buffer, &size, int32_t(chart->text_in_unicode));
    r->size = size;
    return status;
}

// The type of the selection as the user sees it.
int32_t SelectionType(ChtInstance *chart) {
    const uint8_t type = chart->selected_kind;
    if (chart->selection[1] == kSelectionWhole) {
        if (type >= ChtObjPieTextLabels && type <= ChtObjPiePercentLabels)
            return ChtObjPieLabels;
        if (type >= ChtObjTableHeaders && type <= ChtObjGridTotals)
            return chart->kind == CHT_KIND_NUMBER_GRID ? ChtObjTable : ChtObjTableSeries;
        if (chart->kind == CHT_KIND_RADAR && (type == ChtObjYAxis || (type >= ChtObjRadarAxis && type <= 104)))
            return ChtObjYAxis;
    }
    return type;
}

ChtPropStatus GetRotation(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r, int32_t *number,
                          int32_t *keep) {
    if (t->type < ChtObjXAxis || t->type > ChtObjSecondYAxis)
        return Answer(number, 0);
    const uint32_t axis = t->type - ChtObjXAxis;
    if (t->type == ChtObjXAxis && (chart->axes[0].attr[0] & kAxisFlat)) {
        r->value = 90;
        *keep = 1;
        return CHT_PROP_NOT_MINE;
    }
    const uint8_t bits = chart->axes[axis].label_rotation;
    return Answer(number, (bits & kRotate90) ? 90 : (bits & kRotate270) ? 270 : 0);
}

ChtPropStatus GetComponent(ChtInstance *chart, uint16_t id, int32_t *number) {
    int32_t fixed = 0;
    if (chFixedAnswer(CHT_COMPONENT_ANSWERS, id, &fixed))
        return Answer(number, fixed);
    switch (id) {
    case CHT_PROP_HOST_COLOUR_TABLE:
    case CHT_PROP_HOST_WINDOW_UPDATE:
        return Answer(number, 0);
    case CHT_PROP_NOTIFY_PROPERTIES:
        return Answer(number, chart->notify_properties);
    case CHT_PROP_UNDO_SETTING:
        return Answer(number, chart->undo_setting);
    case CHT_PROP_CHANGE_COUNTER:
        return Answer(number, chart->change_counter);
    default:
        return CHT_PROP_NOT_MINE;
    }
}

// The style directory of the chart's style file, with its last separator.
ChtPropStatus GetStyleDirectory(ChtInstance *chart, ChtPropRequest *r) {
    char directory[CHT_STYLE_PATH_BYTES] = "";
    if (!chStyleDirectory(chart, directory, sizeof directory))
        return CHT_PROP_NOT_MINE;
    const ChtPropStatus check = chCheckBuffer(uint32_t(std::strlen(directory) + 1), r);
    if (check != CHT_PROP_DONE)
        return check;
    return chPropWriteText(nullptr, r, directory);
}

} // namespace

ChtPropStatus chGetOwnProperty(ChtInstance *chart, const ChtPropTarget *target, ChtPropRequest *request,
                               int32_t *number, int32_t *keep_value) {
    const uint16_t id = request->id;
    if (id < CHT_PROP_VISIBLE)
        return GetComponent(chart, id, number);
    switch (id) {
    case CHT_PROP_VISIBLE:
        return GetVisible(chart, target, request, number, keep_value);
    case CHT_PROP_TEXT:
        *keep_value = 1;
        return GetText(chart, target, request);
    case CHT_PROP_NUMBER_FORMAT_TYPE:
    case CHT_PROP_NUMBER_FORMAT_STRING:
    case CHT_PROP_NUMBER_FORMAT_LIST_SELECTION:
    case CHT_PROP_NUMBER_FORMAT_PARENTHESES:
    case CHT_PROP_NUMBER_FORMAT_PRECISION:
        return GetFormat(chart, target, request, number);
    case CHT_PROP_X:
    case CHT_PROP_Y:
    case CHT_PROP_WIDTH:
    case CHT_PROP_HEIGHT:
        return GetPlace(chart, target, id, number);
    case CHT_PROP_LINK_SLOT_KIND:
        return Answer(number, chart->link_slot_kind);
    case CHT_PROP_LINK_SLOT_SOURCE: {
        *keep_value = 1;
        const uint32_t d = chLinkSlotDesignator(chart, chart->link_slot_kind, chart->link_slot_index);
        if (!d)
            return CHT_PROP_NOT_MINE;
        ChtPropRequest one[2] = {{CHT_PROP_SOURCE, request->size, 0, 0, request->value}, {}};
        chGetProperties(d, one);
        request->size = one[0].size;
        return one[0].state;
    }
    case CHT_PROP_LINK_SLOT_INDEX:
        return Answer(number, chart->link_slot_index);
    case CHT_PROP_LINKS_AUTO_UPDATE:
        return Answer(number, chLinksAutomatic(chChartLinks(chart, false)));
    case CHT_PROP_LINK_STATE: {
        const uint32_t item = chLinkDataItem(chart, target->type, target->index, target->item, target->facet);
        if (!item)
            return CHT_PROP_NOT_MINE;
        return Answer(number, chLinkState(chChartLinks(chart, false), item));
    }
    case CHT_PROP_LINK_ACTIVE:
    case CHT_PROP_NAME_LINK_ACTIVE: {
        const bool name = id == CHT_PROP_NAME_LINK_ACTIVE;
        const uint32_t series = target->type == ChtObjPieLabels || target->type == ChtObjPieTitles
                                    ? (target->item == CHT_ITEM_NONE ? 0 : target->item)
                                    : target->index;
        const uint32_t item = name ? (series < CHT_SERIES_COUNT ? CHT_DATA_SERIES_NAMES + series : 0)
                              : chLinkApplicable(target->type, target->index)
                                  ? chLinkDataItem(chart, target->type, target->index, target->item, target->facet)
                                  : 0;
        if (!item)
            return CHT_PROP_NOT_MINE;
        ChtItemLink link{};
        link_init(&link, chart, chChartLinks(chart, false), uint16_t(item));
        const int32_t active = link_is_active(&link);
        link_release(&link);
        return Answer(number, active);
    }
    case CHT_PROP_RANGE_OPTIONS_DIALOG:
    case CHT_PROP_RANGE_RESERVED:
    case CHT_PROP_STYLE_PREVIEW:
        return Answer(number, 0);
    case CHT_PROP_SOURCE:
        *keep_value = 1;
        return GetSource(chart, target, request);
    case CHT_PROP_DATA_POINT_VALUE:
    case CHT_PROP_X_VALUE: {
        *keep_value = 1;
        ChtParamPropertyRecord p = chOwnSeriesValueRecord(target, request, id == CHT_PROP_X_VALUE);
        chDataRequest(chart, &p);
        return p.state;
    }
    case CHT_PROP_SELECTION_TYPE:
        return Answer(number, SelectionType(chart));
    case CHT_PROP_SELECTION:
        // The whole designator: item, index and type.
        *keep_value = 1;
        request->value = intptr_t(chSelectionDesignator(chart) & 0x1FFFFFFF);
        return CHT_PROP_DONE;
    case CHT_PROP_SELECTION_HELP:
        *keep_value = 1;
        return chSelectionHelp(chart, reinterpret_cast<ChtSelectionHelp *>(chPropPointer(request)));
    case CHT_PROP_USE_TINTWISE_COLORS:
        if (!chCallHost(chart, CHT_HOST_EXTENDED_COLORS, 0, 0))
            return CHT_PROP_NOT_MINE;
        return Answer(number, chart->style_settings.host_colours);
    case CHT_PROP_STYLE_RESERVED_1:
    case CHT_PROP_APPLY_STYLE_FILE:
    case CHT_PROP_STYLE_RESERVED_3:
    case CHT_PROP_ANOTHER_STYLE:
    case CHT_PROP_STYLE_FILE_LIST:
    case CHT_PROP_STATE_RESERVED:
        return Answer(number, 0);
    case CHT_PROP_STYLE_FILES:
        return Answer(number, chStyleFilePosition(chart));
    case CHT_PROP_STYLE_DIRECTORY:
        *keep_value = 1;
        return GetStyleDirectory(chart, request);
    case CHT_PROP_ROTATION:
        return GetRotation(chart, target, request, number, keep_value);
    case CHT_PROP_DATA_EDITOR:
    case CHT_PROP_DATA_EDITOR_SECOND: {
        const bool in_use = chart->sheet_flags & CHT_SHEET_OWN_DATA;
        const bool filling = chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_LOADING) != 0;
        return Answer(number, in_use && !filling && !chart->editing ? 1 : 0);
    }
    case CHT_PROP_VERSION: {
        *keep_value = 1;
        const ChtPropStatus check = chCheckBuffer(sizeof kVersion, request);
        if (check != CHT_PROP_DONE)
            return check;
        request->size = sizeof kVersion;
        std::memcpy(chPropPointer(request), kVersion, sizeof kVersion);
        return CHT_PROP_DONE;
    }
    default:
        // 0xA509 (no link has a state), 0xA50D, 0xA50F and every id
        // nobody knows.
        return CHT_PROP_NOT_MINE;
    }
}
