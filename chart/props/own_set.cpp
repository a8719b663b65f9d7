// The setter's own switch: what chSetProperties does with a request that no
// handler took. Component-level properties, Visible, Text, number formats,
// position and size, data links and ranges, selecting, data point values,
// rotation, style files and the chart-state commands.
#include <cstdlib>
#include <cstring>

#include "chart/core/property_ids.h"
#include "chart/core/upper_hooks.h"
#include "chart/data/chart_links.h"
#include "chart/data/data_block.h"
#include "chart/data/param_props.h"
#include "chart/layout/radar_layout.h"
#include "chart/draw/colour_use.h"
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/data/data_sheet.h"
#include "chart/model/designator.h"
#include "chart/data/host_ranges.h"
#include "chart/data/item_links.h"
#include "chart/props/chart_style.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/object_text_props.h"
#include "chart/props/own_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"
#include "chart/store/number_format.h"
#include "chart/store/object_formats.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr uint8_t kSeriesHiddenInTable = 0x80;
constexpr uint8_t kLabelsValue = 0x02, kLabelsPercent = 0x04;
constexpr uint32_t kSeriesFlagByte = 31;
constexpr uint8_t kLegendEntriesHidden = 0x40;
constexpr uint16_t kRowHeaders = 0x4000, kColumnHeaders = 0x2000, kTableShown = 0x8000;
constexpr uint16_t kGridLayoutBit6 = 0x0040;
constexpr uint16_t kGridlineFlags[4] = {2048, 1024, 512, 256};
constexpr uint16_t kGridlineStyles[4] = {3, 48, 12, 192};
constexpr uint16_t kTotalsBits[2] = {64, 128};
constexpr int32_t kMinPlotExtent = 6553; // about 20 % of the frame
constexpr uint32_t kFrameHundredths = 10000;
constexpr uint8_t kRotate90 = 64, kRotate270 = 128, kRotationBits = kRotate90 | kRotate270;
constexpr uint8_t kAxisFlat = 0x01; // layout bits: laid out horizontally
constexpr uint32_t kRegressionNoteWord = 25;
constexpr int32_t kTextBytes = 512;
constexpr uint32_t kDefaultCurrencyString = 11190;

bool Number(const ChtPropRequest *r) { return chPropIsNumber(r->id, r->value); }

bool Pie(const ChtInstance *chart) { return chart->kind == CHT_KIND_PIE; }
bool SeparateX(const ChtInstance *chart) {
    return chart->kind == CHT_KIND_SCATTER && (chart->stacking & CHT_STACK_SEPARATE_X);
}

// Nothing changed: the request records nothing and tells nobody.
void Unchanged(ChtSetFlags *flags) { chPropQuiet(flags); }

// A series flag byte changed in the record and in the kept body the
// stream writes.
void SetSeriesFlags(ChtInstance *chart, uint32_t index, ChtSeriesRecord *series, uint8_t flags) {
    series->flags = flags;
    if (uint8_t *body = chSeriesBody(chart, index))
        body[kSeriesFlagByte] = flags;
}

ChtSeriesRecord *SeriesAt(ChtInstance *chart, uint32_t index) {
    return index < CHT_SERIES_COUNT && index < chart->series.count
               ? static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, index))
               : nullptr;
}

// A grid bit set or cleared; false when it already was so.
bool ChangeGrid(ChtInstance *chart, uint16_t flag_bits, uint16_t second_bits, bool on) {
    const uint8_t *grid = chOwnGridBody(chart);
    if (!grid)
        return false;
    const uint16_t f = chOwnGridFlags(chart), s = chGet16(grid + 4);
    const uint16_t nf = on ? uint16_t(f | flag_bits) : uint16_t(f & ~flag_bits);
    const uint16_t ns = on ? uint16_t(s | second_bits) : uint16_t(s & ~second_bits);
    if (nf == f && ns == s)
        return false;
    chOwnSetGridFlags(chart, nf, ns);
    return true;
}

// A display-flag bit; false when it already was so.
bool ChangeDisplay(ChtInstance *chart, uint8_t bit, bool on) {
    const uint8_t next = on ? uint8_t(chart->frame_flags | bit) : uint8_t(chart->frame_flags & ~bit);
    if (next == chart->frame_flags)
        return false;
    chart->frame_flags = next;
    return true;
}

ChtPropStatus SetSeriesVisible(ChtInstance *chart, const ChtPropTarget *t, bool on, ChtSetFlags *flags) {
    uint32_t index = t->index;
    if (SeparateX(chart)) {
        if (index > 14)
            return CHT_PROP_NOT_MINE;
        index *= 2;
    }
    ChtSeriesRecord *s = SeriesAt(chart, index);
    if (!s)
        return CHT_PROP_NOT_MINE;
    const bool hidden = s->flags & CHT_SERIES_HIDDEN;
    if (on != hidden) {
        Unchanged(flags);
        return CHT_PROP_DONE;
    }
    SetSeriesFlags(chart, index, s,
                   on ? uint8_t(s->flags & ~CHT_SERIES_HIDDEN) : uint8_t(s->flags | CHT_SERIES_HIDDEN));
    if (on && chart->kind == CHT_KIND_COMBINATION)
        for (uint32_t i = 0; i < 2; ++i)
            if (ChtSeriesRecord *first = SeriesAt(chart, i))
                SetSeriesFlags(chart, i, first, uint8_t(first->flags & ~kSeriesHiddenInTable));
    return CHT_PROP_DONE;
}

// Visible (0x4804) by object type.
ChtPropStatus SetVisible(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r, int32_t undo,
                         ChtSetFlags *flags) {
    if (Pie(chart)) {
        const ChtPropStatus pie = chSetPieProperty(chart, t->designator, r, undo, flags);
        if (pie != CHT_PROP_NOT_MINE)
            return pie;
    }
    if (!Number(r))
        return CHT_PROP_BAD_VALUE;
    const bool on = chPropWord(r) != 0;
    bool changed = true;
    ChtPropStatus status = CHT_PROP_DONE;
    switch (t->type) {
    case ChtObjTitle:
    case ChtObjNote: {
        const bool title = t->type == ChtObjTitle;
        if (on)
            chKeepMark(chart, title ? CHT_BIT_KEEP_TITLE : CHT_BIT_KEEP_NOTE);
        changed = ChangeDisplay(chart, title ? CHT_SHOW_TITLE : CHT_SHOW_NOTE, on);
        break;
    }
    case ChtObjLegend:
        if (chart->kind == CHT_KIND_NUMBER_GRID) {
            const uint8_t *grid = chOwnGridBody(chart);
            const bool bit6 = grid && (chGet16(grid + 4) & kGridLayoutBit6);
            changed = ChangeGrid(chart, bit6 ? kRowHeaders : kColumnHeaders, 0, on);
            break;
        }
        // Bit 6 of the legend's flags byte, its entries hidden, is also the
        // legend's InsidePlot switch: setting Visible clears it.
        chKeepMark(chart, CHT_BIT_KEEP_LEGEND);
        changed = ChangeDisplay(chart, CHT_SHOW_LEGEND, on);
        if (chart->legend_placement & kLegendEntriesHidden) {
            chart->legend_placement &= uint8_t(~kLegendEntriesHidden);
            changed = true;
        }
        break;
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis: {
        int32_t shown = 0;
        const bool known =
            t->index <= 7 && chAxisPartVisible(chart, t->axis, t->type, t->index, 0, true, &shown) == CHT_PROP_DONE;
        status = chAxisPartVisible(chart, t->axis, t->type, t->index, on, false, nullptr);
        changed = t->index <= 7 && (!known || bool(shown) != on);
        break;
    }
    case ChtObjSeries:
        status = SetSeriesVisible(chart, t, on, flags);
        changed = flags->modified != 0;
        break;
    case ChtObjSeriesLabels: {
        // Whatever the value, the value and percent labels go: as the
        // setting has always done (reading answers 1 all the same).
        ChtSeriesRecord *s = SeriesAt(chart, t->index);
        if (!s)
            return CHT_PROP_NOT_MINE;
        const uint8_t next = uint8_t(s->show_labels & ~(kLabelsValue | kLabelsPercent));
        changed = next != s->show_labels;
        s->show_labels = next;
        break;
    }
    case ChtObjTableSeries: {
        ChtSeriesRecord *s = SeriesAt(chart, t->index);
        if (!s)
            return CHT_PROP_NOT_MINE;
        const uint8_t next = on ? uint8_t(s->flags & ~kSeriesHiddenInTable) : uint8_t(s->flags | kSeriesHiddenInTable);
        changed = next != s->flags;
        SetSeriesFlags(chart, t->index, s, next);
        break;
    }
    case ChtObjTableHeaders:
        if (t->index > 1)
            return CHT_PROP_NOT_MINE;
        changed = ChangeGrid(chart, t->index == 0 ? kRowHeaders : kColumnHeaders, 0, on);
        break;
    case ChtObjTableGridlines:
        if (t->index > 3)
            return CHT_PROP_NOT_MINE;
        changed = ChangeGrid(chart, kGridlineFlags[t->index], kGridlineStyles[t->index], on);
        break;
    case ChtObjTable:
        changed = ChangeGrid(chart, kTableShown, 0, on);
        break;
    case ChtObjGridTotals:
        if (t->index > 1)
            return CHT_PROP_NOT_MINE;
        changed = ChangeGrid(chart, kTotalsBits[t->index], 0, on);
        break;
    case ChtObjStackedTotals: {
        if (chart->kind != CHT_KIND_STACKED_BARS || chOwnThreeD(chart))
            return CHT_PROP_NOT_MINE;
        changed = bool(ch3DFlags(chart) & CHT_3D_TOTALS) != on;
        chChange3DFlags(chart, CHT_3D_TOTALS, on);
        break;
    }
    case ChtObjZAxis: {
        if (!chOwnThreeD(chart))
            return CHT_PROP_NOT_MINE;
        const uint8_t next = on ? uint8_t(chart->z_axis_flags | 1) : uint8_t(chart->z_axis_flags & ~1);
        changed = next != chart->z_axis_flags;
        chart->z_axis_flags = next;
        break;
    }
    default: {
        // A radar axis of a chart whose spokes have scales of their own:
        // the axis-part rule on the spoke's record, its flags kept with the
        // chart's radar axis records. Every other object is not ours.
        if (t->type < ChtObjRadarAxis || t->type > CHT_LAST_RADAR_AXIS || !chOwnRadarIndependent(chart) || !t->axis)
            return CHT_PROP_NOT_MINE;
        int32_t shown = 0;
        const bool known =
            t->index <= 7 && chAxisPartVisible(chart, t->axis, t->type, t->index, 0, true, &shown) == CHT_PROP_DONE;
        status = chAxisPartVisible(chart, t->axis, t->type, t->index, on, false, nullptr);
        changed = t->index <= 7 && (!known || bool(shown) != on);
        if (status == CHT_PROP_DONE &&
            chKeepRadarAxisFlags(chart, t->type - ChtObjRadarAxis, t->axis->layout.text_shown) != CHT_OK)
            return CHT_PROP_BAD_VALUE;
        break;
    }
    }
    if (status != CHT_PROP_DONE)
        return status;
    if (!changed)
        Unchanged(flags);
    else
        flags->refresh = 2;
    return CHT_PROP_DONE;
}

// Text (0x4900): the text of a title line, label or name, written into its
// data-sheet cell.
ChtPropStatus SetText(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r, ChtSetFlags *flags) {
    flags->undo_action = CHT_UNDO_TEXT;
    char text[kTextBytes];
    const ChtPropStatus read = chPropReadText(chart, r, text, sizeof text);
    if (read != CHT_PROP_DONE)
        return read;
    uint32_t item = t->item;
    if (t->designator == CHT_DESIGNATOR_SELECTION && t->type == ChtObjXAxis && item != CHT_ITEM_NONE)
        item += 1;
    const ChtTextItem place = chTextDataItem(chart, t->type, t->index, item);
    uint32_t data = place.item, cell = place.cell;
    if (data) {
        if (!chConfirmDataItem(chart, data) || !chSheetSetCellText(chart->data_sheet, data, cell, text, 1))
            return CHT_PROP_NOT_MINE;
        switch (t->type) {
        case ChtObjNote:
            if (chart->kind == CHT_KIND_SCATTER)
                if (ChtStoredObjects *stored = chStoredObjects(chart))
                    for (auto &regression : stored->regressions)
                        chPut16(regression + kRegressionNoteWord, 0);
            chart->frame_flags |= CHT_SHOW_NOTE;
            flags->refresh = 1;
            break;
        case ChtObjTitle:
            chart->frame_flags |= CHT_SHOW_TITLE;
            flags->refresh = 1;
            break;
        case ChtObjXAxis:
        case ChtObjYAxis:
        case ChtObjSecondYAxis:
            if (t->index == 1) {
                // A subtitle given by the user is manual, as SubtitleIsManual
                // makes it.
                ChtPropRequest manual[2] = {{CHT_PROP_SUBTITLE_IS_MANUAL, 0, 0, 0, 1}, {}};
                chSetProperties(chMakeDesignator(t->type, 1, CHT_ITEM_NONE), manual, 0);
            }
            if (t->index == 0 || t->index == 1)
                flags->refresh = 1;
            break;
        default:
            break;
        }
        return CHT_PROP_DONE;
    }
    const uint32_t grid_texts = chart->kind == CHT_KIND_NUMBER_GRID || (chOwnGridFlags(chart) & kTableShown);
    if (t->type == ChtObjSeries && t->index < CHT_SERIES_COUNT) {
        const uint32_t series = SeparateX(chart) ? 2u * t->index : t->index;
        if (series >= CHT_SERIES_COUNT)
            return CHT_PROP_NOT_MINE;
        if (item == CHT_ITEM_NONE) {
            data = CHT_DATA_SERIES_NAMES + series;
        } else {
            data = 31 + series;
            cell = item + 1;
        }
    } else if (grid_texts && t->type == ChtObjTableSeries && t->index < CHT_SERIES_COUNT) {
        data = CHT_DATA_SERIES_NAMES + t->index;
    } else if (grid_texts && t->type == ChtObjGridTotals) {
        data = t->index == 3 ? 228 : 227;
    } else {
        return CHT_PROP_NOT_MINE;
    }
    return chSheetSetCellText(chart->data_sheet, data, cell, text, 1) ? CHT_PROP_DONE : CHT_PROP_NOT_MINE;
}

int32_t DefaultCurrency() {
    char text[16] = "";
    chLoadResString(kDefaultCurrencyString, text, sizeof text);
    const long index = std::strtol(text, nullptr, 10);
    return index > 0 && index < CHT_CURRENCY_COUNT ? int32_t(index) : 0;
}

// Number format (0x4A00-0x4A04) of the designated object.
ChtPropStatus SetFormat(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r, ChtSetFlags *flags) {
    ChtNumberFormat f = {};
    if (r->id == CHT_PROP_NUMBER_FORMAT_STRING || !chOwnNumberFormat(chart, t->type, t->index, &f))
        return CHT_PROP_NOT_MINE;
    if (!Number(r))
        return CHT_PROP_BAD_VALUE;
    const int32_t v = chPropShort(r);
    switch (r->id) {
    case CHT_PROP_NUMBER_FORMAT_TYPE: {
        f.kind = CHT_NF_NUMBER;
        f.sub = 0;
        f.thousands = f.scientific = f.percent = 0;
        const int32_t currency = DefaultCurrency();
        switch (v) {
        case 0:
            f.kind = CHT_NF_GENERAL;
            break;
        case 3:
            f.kind = CHT_NF_DATE;
            break;
        case 5:
            f.kind = CHT_NF_TIME;
            break;
        case 6:
            f.scientific = 1;
            break;
        case 8:
            f.thousands = 1;
            break;
        case 9:
            f.percent = 1;
            break;
        case 10:
        case 11:
            f.sub = int16_t(v == 10 ? currency : -currency);
            f.decimals = int16_t(chCurrency(currency).decimals);
            break;
        default: // 1, 2, 4, 7: Fixed
            break;
        }
        chClearFormatAuto(chart, t->type);
        break;
    }
    case CHT_PROP_NUMBER_FORMAT_LIST_SELECTION:
        if (f.kind == CHT_NF_NUMBER) {
            // The list's entry v is currency v + 1 (0 is no currency).
            if (v < 0 || v + 1 >= CHT_CURRENCY_COUNT)
                return CHT_PROP_BAD_VALUE;
            f.sub = int16_t(f.sub < 0 ? -(v + 1) : v + 1);
            f.decimals = int16_t(chCurrency(v + 1).decimals);
        } else if (f.kind == CHT_NF_DATE || f.kind == CHT_NF_TIME) {
            f.sub = int16_t(v);
        } else {
            return CHT_PROP_NOT_MINE;
        }
        flags->refresh = 1;
        break;
    case CHT_PROP_NUMBER_FORMAT_PARENTHESES:
        f.parentheses = v != 0;
        chClearFormatAuto(chart, t->type);
        break;
    case CHT_PROP_NUMBER_FORMAT_PRECISION:
        if (f.kind == CHT_NF_GENERAL)
            return CHT_PROP_NOT_MINE;
        if (chPropWord(r) > 15) {
            chPaletteNotify(chart, CHT_PROP_NUMBER_FORMAT_PRECISION);
            return CHT_PROP_BAD_VALUE;
        }
        f.decimals = int16_t(v);
        break;
    default:
        return CHT_PROP_NOT_MINE;
    }
    chOwnStoreNumberFormat(chart, t->type, t->index, f);
    return CHT_PROP_DONE;
}

// Position and size (0x4E00-0x4E03) in 1/10000 of the chart frame.
ChtPropStatus SetPlace(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r, int32_t undo,
                       ChtSetFlags *flags) {
    ChtUnitRect rect;
    if (!chOwnFrameRect(chart, t->type, &rect))
        return CHT_PROP_NOT_MINE;
    if (!Number(r))
        return CHT_PROP_BAD_VALUE;
    const int32_t units = (chPropShort(r) * int32_t(CHT_FRAME_UNITS) + 5000) / int32_t(kFrameHundredths);
    const bool size = r->id == CHT_PROP_WIDTH || r->id == CHT_PROP_HEIGHT;
    const int32_t least = t->type == ChtObjPlot ? kMinPlotExtent : 0;
    switch (r->id) {
    case CHT_PROP_X:
        rect.x = units;
        break;
    case CHT_PROP_Y:
        rect.y = units;
        break;
    case CHT_PROP_WIDTH:
        rect.w = units < least ? least : units;
        break;
    default:
        rect.h = units < least ? least : units;
        break;
    }
    flags->undo_action = size ? CHT_UNDO_SIZE : CHT_UNDO_POSITION;
    // The first manual place or size can be taken back to the automatic one.
    if (undo && (r->id == CHT_PROP_X || size) && !chOwnFrameManual(chart, t->type, size)) {
        const ChtPropRequest back = {size ? CHT_PROP_SIZE_IS_MANUAL : CHT_PROP_PLACEMENT_IS_MANUAL, 0, CHT_PROP_DONE, 0,
                                     0};
        chRecordPropertyUndo(chart, flags->undo_action, t->designator, &back);
    }
    // A title's or note's size is that of its text and frame: the frame's
    // matte takes the change.
    if (size)
        chSetBoxSize(chart, t->type, chOwnBoxStyle(chart, t->type), &rect.w, &rect.h);
    chOwnSetFrameRect(chart, t->type, rect, size);
    flags->refresh = 1;
    return CHT_PROP_DONE;
}

// Source (0xB700): the range text of the designated data item.
ChtPropStatus SetSource(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r, ChtSetFlags *flags) {
    const uint32_t item = chLinkDataItem(chart, t->type, t->index, t->item, t->facet);
    if (!item || !chLinkApplicable(t->type, t->index))
        return CHT_PROP_NOT_MINE;
    char text[kTextBytes];
    const ChtPropStatus read = chPropReadText(chart, r, text, sizeof text);
    if (read != CHT_PROP_DONE)
        return read;
    if (!chSetItemText(chart, item, text, 0)) {
        Unchanged(flags);
        return CHT_PROP_BAD_VALUE;
    }
    return CHT_PROP_DONE;
}

// The data item whose link 0xA50A (the object's) or 0xA50B (a series
// name's) switches; 0 when there is none or it is not applicable.
uint32_t LinkSwitchItem(ChtInstance *chart, const ChtPropTarget *t, uint16_t id) {
    if (id == CHT_PROP_NAME_LINK_ACTIVE) {
        const uint32_t series = t->type == ChtObjPieLabels || t->type == ChtObjPieTitles
                                    ? (t->item == CHT_ITEM_NONE ? 0 : t->item)
                                    : t->index;
        return series < CHT_SERIES_COUNT ? CHT_DATA_SERIES_NAMES + series : 0;
    }
    if ((t->type == ChtObjYAxis || t->type == ChtObjSecondYAxis) && t->index == 3)
        return 0;
    return chLinkDataItem(chart, t->type, t->index, t->item, t->facet);
}

// Selecting an object by its type (0xAE01).
ChtPropStatus SelectByType(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r, int32_t undo) {
    if (!Number(r))
        return CHT_PROP_BAD_VALUE;
    const uint32_t type = chPropWord(r) & 0xFF;
    uint32_t d;
    switch (type) {
    case ChtObjTitle:
    case ChtObjNote:
        d = chMakeDesignator(type, CHT_INDEX_NONE, CHT_ITEM_NONE);
        break;
    case ChtObjYAxis:
        d = chOwnRadarIndependent(chart) ? chMakeDesignator(ChtObjYAxis, 3, CHT_ITEM_NONE)
                                         : chMakeDesignator(type, CHT_INDEX_NONE, CHT_ITEM_NONE);
        break;
    case ChtObjPieLabels:
        d = chMakeDesignator(type, CHT_INDEX_NONE, t->item);
        break;
    case ChtObjPieSlices:
    case ChtObjPieTitles:
        d = chMakeDesignator(type, t->index, t->item);
        break;
    case ChtObjSeriesLabels:
        d = chMakeDesignator(type, t->index, CHT_ITEM_NONE);
        break;
    default:
        d = chMakeDesignator(type, CHT_INDEX_NONE, CHT_ITEM_NONE);
        break;
    }
    return chSelectDesignated(chart, d, undo);
}

// Rotation (0xCA01) of axis labels: 0, 90 or 270 degrees.
ChtPropStatus SetRotation(ChtInstance *chart, const ChtPropTarget *t, ChtPropRequest *r, ChtSetFlags *flags) {
    flags->refresh = 1;
    if (t->type < ChtObjXAxis || t->type > ChtObjSecondYAxis)
        return CHT_PROP_DONE;
    const uint32_t test = t->type == ChtObjXAxis ? 0 : 1;
    if (chart->axes[test].attr[0] & kAxisFlat)
        return CHT_PROP_NOT_MINE;
    if (!Number(r))
        return CHT_PROP_BAD_VALUE;
    const int32_t degrees = chPropShort(r);
    const uint8_t bits = degrees == 90 ? kRotate90 : degrees == 270 ? kRotate270 : 0;
    for (uint32_t axis = test; axis <= (test ? 2u : 0u); ++axis) {
        uint8_t &rotation = chart->axes[axis].label_rotation;
        rotation = uint8_t((rotation & ~kRotationBits) | bits);
    }
    if (t->type == ChtObjXAxis && degrees == 90)
        chPaletteNotify(chart, CHT_PROP_SUBTITLE_PLACEMENT);
    return CHT_PROP_DONE;
}

ChtPropStatus SetComponent(ChtInstance *chart, ChtPropRequest *r, ChtSetFlags *flags) {
    switch (r->id) {
    case CHT_PROP_NOTIFY_PROPERTIES:
        chart->notify_properties = uint16_t(chPropWord(r));
        chPropQuiet(flags);
        return CHT_PROP_DONE;
    case CHT_PROP_UNDO_SETTING:
        chart->undo_setting = uint16_t(chPropWord(r));
        chPropQuiet(flags);
        return CHT_PROP_DONE;
    case CHT_PROP_DEFERRED:
        if (chart->deferred_count > 0)
            chart->deferred_count -= 1;
        flags->notify = 0;
        return CHT_PROP_DONE;
    case CHT_PROP_HOST_COLOUR_TABLE: {
        const auto *table = static_cast<const uint8_t *>(chPropPointer(r));
        if (!table)
            return CHT_PROP_MISSING;
        if (chart->drawing_context)
            chSetColourTable(chart->drawing_context, {table, CHT_HOST_COLOUR_TABLE_BYTES});
        chPropQuiet(flags);
        return CHT_PROP_DONE;
    }
    case CHT_PROP_HOST_WINDOW_UPDATE:
        // The host window is brought up to date at the next paint.
        chInvalidateAndRelayout(chart, 0);
        chPropQuiet(flags);
        return CHT_PROP_DONE;
    default:
        return CHT_PROP_NOT_MINE;
    }
}

} // namespace

ChtPropStatus chSetOwnProperty(ChtInstance *chart, const ChtPropTarget *target, ChtPropRequest *request, int32_t undo,
                               ChtSetFlags *flags) {
    const uint16_t id = request->id;
    if (id < CHT_PROP_VISIBLE)
        return SetComponent(chart, request, flags);
    switch (id) {
    case CHT_PROP_VISIBLE:
        return SetVisible(chart, target, request, undo, flags);
    case CHT_PROP_TEXT:
        return SetText(chart, target, request, flags);
    case CHT_PROP_NUMBER_FORMAT_TYPE:
    case CHT_PROP_NUMBER_FORMAT_STRING:
    case CHT_PROP_NUMBER_FORMAT_LIST_SELECTION:
    case CHT_PROP_NUMBER_FORMAT_PARENTHESES:
    case CHT_PROP_NUMBER_FORMAT_PRECISION:
        return SetFormat(chart, target, request, flags);
    case CHT_PROP_X:
    case CHT_PROP_Y:
    case CHT_PROP_WIDTH:
    case CHT_PROP_HEIGHT:
        return SetPlace(chart, target, request, undo, flags);
    case CHT_PROP_LINK_SLOT_KIND:
        chart->link_slot_kind = uint16_t(chPropWord(request));
        chart->link_slot_index = 0;
        chPropQuiet(flags);
        return CHT_PROP_DONE;
    case CHT_PROP_LINK_SLOT_SOURCE: {
        chPropQuiet(flags);
        const uint32_t d = chLinkSlotDesignator(chart, chart->link_slot_kind, chart->link_slot_index);
        if (!d)
            return CHT_PROP_NOT_MINE;
        ChtPropRequest one[2] = {{CHT_PROP_SOURCE, request->size, 0, 0, request->value}, {}};
        chSetProperties(d, one, undo);
        return one[0].state;
    }
    case CHT_PROP_LINK_SLOT_INDEX:
        chart->link_slot_index = uint16_t(chPropWord(request));
        chPaletteNotify(chart, CHT_PROP_LINK_SLOT_SOURCE);
        chPropQuiet(flags);
        return CHT_PROP_DONE;
    case CHT_PROP_LINK_ACTIVE:
    case CHT_PROP_NAME_LINK_ACTIVE: {
        // A data item without a link: off stays off, on cannot be made.
        chPropQuiet(flags);
        const uint32_t item = LinkSwitchItem(chart, target, id);
        if (!item)
            return CHT_PROP_NOT_MINE;
        const int32_t on = chPropWord(request) ? 1 : 0;
        ChtItemLink link{};
        link_init(&link, chart, chChartLinks(chart, false), uint16_t(item));
        ChtPropStatus status = CHT_PROP_DONE;
        if (link_is_active(&link) != on) {
            if (!link_set_active(&link, on)) {
                status = on ? CHT_PROP_BAD_VALUE : CHT_PROP_DONE;
            } else if (on && id == CHT_PROP_NAME_LINK_ACTIVE) {
                chCallHost(chart, CHT_HOST_CHANGED, 0, 0);
                // From the host's ranges: the name the range now names.
                if (!(chart->sheet_flags & CHT_SHEET_OWN_DATA))
                    chReadHostNameCell(chart, uint16_t(item));
            }
        }
        link_release(&link);
        return status;
    }
    case CHT_PROP_LINKS_AUTO_UPDATE: {
        ChtLinkList *links = chChartLinks(chart, false);
        flags->notify = 0;
        if (!links)
            return CHT_PROP_NOT_MINE;
        const int32_t on = chPropWord(request) ? 1 : 0;
        chSetLinksAutomatic(links, on);
        if (on)
            chUpdateAllLinks(links, 1);
        return CHT_PROP_DONE;
    }
    case CHT_PROP_LINK_STATE: {
        const uint32_t item = chLinkDataItem(chart, target->type, target->index, target->item, target->facet);
        flags->notify = 0;
        if (!item || !chLinkFind(chChartLinks(chart, false), item))
            return CHT_PROP_NOT_MINE;
        chSetLinkState(chChartLinks(chart, false), item, uint16_t(chPropWord(request)));
        return CHT_PROP_DONE;
    }
    case CHT_PROP_LINK_RESERVED:
        flags->notify = 0;
        return CHT_PROP_NOT_MINE;
    case CHT_PROP_RANGE_OPTIONS_DIALOG: // the range options dialog, which sets SeriesParse itself
        chPropQuiet(flags);
        if (const auto dialog = chUpperHooks().range_options_dialog)
            dialog(chart);
        return CHT_PROP_DONE;
    case CHT_PROP_SELECTION_TYPE: {
        chPropQuiet(flags);
        return SelectByType(chart, target, request, undo);
    }
    case CHT_PROP_SELECTION: {
        chPropQuiet(flags);
        const int32_t status = chSelectDesignated(chart, uint32_t(request->value), undo);
        chInvalidateAndRelayout(chart, 0);
        return status;
    }
    case CHT_PROP_SOURCE:
        return SetSource(chart, target, request, flags);
    case CHT_PROP_DATA_POINT_VALUE:
    case CHT_PROP_X_VALUE: {
        ChtParamPropertyRecord p = chOwnSeriesValueRecord(target, request, id == CHT_PROP_X_VALUE);
        chDataRequestSet(chart, &p);
        return p.state;
    }
    case CHT_PROP_ROTATION:
        return SetRotation(chart, target, request, flags);
    case CHT_PROP_USE_TINTWISE_COLORS: {
        if (!chCallHost(chart, CHT_HOST_EXTENDED_COLORS, 0, 0))
            return CHT_PROP_NOT_MINE;
        if (!chart->style_settings.file_path[0])
            chart->style_settings.host_colours = 1;
        chart->style_settings.host_colours = uint16_t(chPropWord(request) & 0xFF);
        chPaletteNotify(chart, CHT_PROP_STYLE_FILE_LIST);
        flags->modified = 0;
        return CHT_PROP_DONE;
    }
    case CHT_PROP_STYLE_RESERVED_1:
    case CHT_PROP_STYLE_RESERVED_3:
    case CHT_PROP_VERSION:
    case CHT_PROP_STATE_RESERVED:
        flags->modified = flags->record_undo = 0;
        return CHT_PROP_DONE;
    case CHT_PROP_STYLE_FILES:
        chPropQuiet(flags);
        return chPickStyleFile(chart, chPropShort(request));
    case CHT_PROP_APPLY_STYLE_FILE: // applying a style file
    case CHT_PROP_ANOTHER_STYLE:    // the make another style dialog, then the style saved
        chPropQuiet(flags);
        if (const auto dialog = chUpperHooks().make_another_style)
            return dialog(chart);
        return CHT_PROP_BAD_VALUE;
    case CHT_PROP_STYLE_DIRECTORY:
    case CHT_PROP_DATA_EDITOR: // the data editors
    case CHT_PROP_DATA_EDITOR_SECOND:
        flags->notify = 0;
        return CHT_PROP_NOT_MINE;
    default:
        flags->notify = 0;
        return CHT_PROP_NOT_MINE;
    }
}

// Visible of the object type, index and item, on the current chart; the
// data sheet calls it for the objects its data show or hide.
void fv_visible(int32_t value, intptr_t, int32_t type, int32_t index, int32_t item) {
    ChtPropRequest list[2] = {{CHT_PROP_VISIBLE, 0, 0, 0, value}, {}};
    chSetProperties(chMakeDesignator(uint32_t(type), uint32_t(index), uint32_t(item)), list, 1);
}
