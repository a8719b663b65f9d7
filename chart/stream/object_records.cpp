// The object section of the chart stream: the chart, its frame objects,
// grids, axes, series, category labels and the records that travel as data,
// written in their fixed order and read back by type (sections.h).
//
// Each fixed record is written from the body the chart keeps
// (stored_objects.h) with the fields the instance holds laid over it, and
// read into that body field by field under the rules of its length, the
// stream version and the style-file mode: a field a short record does not
// hold keeps its value.
#include <cstring>

#include "chart/data/data_sheet.h"
#include "chart/style/default_styles.h"
#include "chart/draw/frame_objects.h"
#include "chart/draw/plot_area.h"
#include "chart/draw/colour_use.h"
#include "chart/core/engine.h"
#include "chart/props/axis_props.h"
#include "chart/props/pie_props.h"
#include "chart/stream/chart_stream.h"
#include "chart/store/picture_store.h"
#include "chart/store/record_io.h"
#include "chart/stream/sections.h"
#include "chart/store/stored_objects.h"
#include "platform/base/check.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr uint32_t kVersionWide = 20;   // texts UCS-2, axis values at their places
constexpr uint32_t kVersionLayout = 21; // chart layout words, axis flag byte 3
constexpr uint32_t kVersionWords = 211; // chart layout words 3 and 4
constexpr uint8_t kHlcoMaskValid = 0x04;
// The plot record's flag byte: the plot flags, and the two bits of the 3D
// flags word it carries (bit 7 <-> 0x8000, bit 6 <-> 0x80).
constexpr uint8_t kPlotFlagBits = 0x3F;
constexpr uint16_t kOptionPlotHigh = 0x8000;
constexpr uint16_t kOptionPlotLow = 0x80;
// The stacked totals switch of the 3D flags word (record 10910's first word).
constexpr uint16_t kOptionStackedTotals = 0x08;
constexpr uint32_t kAllSeries = 0x3FFFFFFFu;
constexpr uint8_t kFrameFollows = 0x10;
constexpr uint8_t kLegendFrameFollows = 0x30;
constexpr uint32_t kItemGridText1 = 227;
constexpr uint32_t kItemGridText2 = 228;
constexpr uint32_t kItemCategoryLabels = 233;
constexpr uint32_t kItemSeriesName = 121;
constexpr uint32_t kLabelsBodyLimit = 2044;
constexpr uint32_t kTextBytes = CHT_SHEET_MAX_TEXT + 1;
constexpr uint32_t kObjectNone = 0xFFFFFFFFu;
constexpr uint32_t kSettingOptionLow = 66; // the compatibility setting of the option word's low byte
// The chart's object-presence byte: title, note and legend shown and boxed.
// A chart record leaves only kPresenceChart (and the plot border, which no
// record carries); the title, note and legend records set their own bits.
constexpr uint8_t kPresenceTitle = 0x02, kPresenceNote = 0x04, kPresenceLegend = 0x08;
constexpr uint8_t kPresenceChart = 0x10;
// A text record's byte 0: the object's two presence bits (shown, boxed).
constexpr uint8_t kTextShown = 0x10, kTextBoxed = 0x20;
// The chart flags word's bit that asks for the default element styles.
constexpr uint16_t kFlagsDefaultStyles = 0x0400;
// The scale type byte of an axis record: bit 0x10 is the axis flag word's
// bit 0x100, the rest the axis's scale kind.
constexpr uint8_t kScaleTypeFlagBit = 0x10;
// An axis record: the flag word bits a style file leaves (flag byte 1),
// the automatic bits a style file brings (flag byte 2) and the two that
// axis 2 takes from axis 1; the rotation bits in the top of the
// tick-label placement byte; the placement byte (labels on their own side:
// 16 when an old stream lacks it); the layout bits a style file brings,
// those it leaves, the subtitle-manual and laid-out-horizontally bits.
constexpr uint8_t kPartsKept = 0x40;
constexpr uint8_t kAutoFromStyle = 0x90, kAutoTopBits = 0xC0, kAutoLabelOffset = 0x40;
constexpr uint8_t kLayoutFlat = 0x01;      // axis flag byte 3: the axis lies flat
constexpr uint16_t kOption3DBits = 0x0003; // the 3D flags word: depth, 3D
constexpr uint8_t kLabelRotationBits = 0xC0;
constexpr uint32_t kAxisPlacementByte = 50, kAxisLayoutByte = 235;
constexpr uint8_t kAxisPlacementOld = 16;
constexpr uint8_t kLayoutFromStyle = 0xEA, kLayoutKept = 0x35, kLayoutSubtitleManual = 0x10;
// The series record's marker byte: the style element that decides its +3.
constexpr int16_t kMarkerElement = 21;
// The series record's option byte (the data labels' placement) and flag
// byte. The flag byte joins the series' flags (bit 0 second value axis,
// bit 3, bits 6-7 hidden and hidden in the table) with the drawing's
// settings bits: bit 1 draw the line, bit 2 draw markers, and on scatter
// charts bit 4 the line and bit 5 the markers; those five bits live in the
// series' first attribute byte, the others in its flags. A style file
// keeps the series' second-axis bit.
constexpr uint32_t kSeriesOptionByte = 30, kSeriesFlagByte = 31;
constexpr uint8_t kSeriesSettingsBits = 0x37, kSeriesSecondAxis = 0x01;
constexpr uint8_t kNumberGridKind = 11;

// The rectangle a 10500 fills: title, note, legend, plot.
enum Target : int32_t { kTargetNone = -1, kTargetTitle = 0, kTargetNote, kTargetLegend, kTargetPlot };

struct Reader {
    ChtInstance *chart;
    ChtStoredObjects *stored;
    int32_t style_file;
    uint32_t version;
    int32_t target;
    uint32_t current; // axis or series number of the last 10200 or 10210
    bool current_is_axis;
    uint32_t series_read;
    uint32_t series_mask;
    bool radar_axis; // the current axis is one of the radar settings' (kept raw)
    // The colour record of a colour-table record read while the host has no
    // colour table: installed once the section is read, so that the styles
    // of the records after it are remapped too.
    bool colours_pending = false;
    uint8_t colour_record[CHT_COLOUR_RECORD_BYTES] = {};
};

ChtSeriesRecord *Series(ChtInstance *chart, uint32_t index) {
    return index < chart->series.count ? static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, index)) : nullptr;
}

// A style number from a record: taken only while the chart's styles are set
// up (the destination keeps its value otherwise).
void TakeStyle(const Reader &r, uint16_t *place, const uint8_t *p) {
    if (r.chart->styles_created)
        *place = chGet16(p);
}

// Copies the bytes of [from, to) that the record holds into the kept body.
void Keep(uint8_t *kept, const uint8_t *body, uint16_t length, uint32_t from, uint32_t to) {
    if (length <= from)
        return;
    const uint32_t end = length < to ? length : to;
    std::memcpy(kept + from, body + from, end - from);
}

uint16_t *TextStyles(ChtInstance *chart, int object, int slot) {
    ChtChartStyles &s = chart->styles;
    if (slot == 0)
        return object == 1 ? &s.title_frame : &s.note_frame;
    return object == 1 ? &s.title_text[slot - 1] : &s.note_text[slot - 1];
}

uint16_t *AxisStyle(ChtAxisRecord &axis, int slot) {
    ChtAxisStyles &s = axis.styles;
    uint16_t *places[] = {&s.line,       &s.major_tick, &s.minor_tick,    &s.major_grid, &s.minor_grid,
                          &s.label_text, &s.title_text, &s.subtitle_text, &s.frame};
    return places[slot];
}

uint16_t *SeriesStyle(ChtSeriesRecord &series, int slot) {
    ChtSeriesStyles &s = series.styles;
    uint16_t *places[] = {&s.line_edge,   &s.border_edge, &s.fill,      &s.text,
                          &s.marker_edge, &s.marker_fill, &s.label_work};
    return places[slot];
}

// The frame rectangle a 10500 fills and the writer writes: the object's own
// rectangle, which the layout places a manually placed object by.
ChtUnitRect *TargetRect(ChtInstance *chart, int32_t target) {
    switch (target) {
    case kTargetTitle:
        return &chart->title_rect;
    case kTargetNote:
        return &chart->note_rect;
    case kTargetLegend:
        return &chart->legend_rect;
    case kTargetPlot:
        return &chart->plot_rect;
    default:
        return nullptr;
    }
}

uint8_t *TextPlacement(ChtInstance *chart, int object) {
    return object == 1 ? &chart->title_placement : &chart->note_placement;
}

// The presence bits of a text object: shown, boxed.
uint8_t TextShownBit(int object) { return object == 1 ? kPresenceTitle : kPresenceNote; }
uint8_t TextBoxBit(int object) { return object == 1 ? CHT_FRAME_TITLE_BOX : CHT_FRAME_NOTE_BOX; }

void RectToBody(const ChtUnitRect &rect, uint8_t *body) {
    chPut16(body, uint32_t(rect.x));
    chPut16(body + 2, uint32_t(rect.y));
    chPut16(body + 4, uint32_t(rect.x + rect.w));
    chPut16(body + 6, uint32_t(rect.y + rect.h));
    body[8] = 0;
}

// ---- Writing -----------------------------------------------------------------------

struct Writer {
    ChtStream *stream;
    ChtInstance *chart;
    ChtStoredObjects *stored;
    int32_t style_file;
    uint8_t buffer[CHT_RECORD_BUFFER_BYTES];
    int32_t result;

    uint8_t *body() { return buffer + 4; }
    void Write(uint16_t type, uint32_t length) {
        KST_ASSERT(length <= CHT_RECORD_MAX_BODY);
        if (result == 0)
            result = chWriteRecord(stream, type, buffer, uint16_t(length));
    }
    void WriteCopy(uint16_t type, const uint8_t *bytes, uint32_t length) {
        // Kept records came from the reader's buffer: they fit the writer's.
        KST_ASSERT(length <= CHT_RECORD_MAX_BODY);
        std::memcpy(body(), bytes, length);
        Write(type, length);
    }
    void WriteKept(ChtKeptGroup group) {
        ChtVarList &list = stored->kept[group];
        for (uint32_t i = 0; i < list.count && result == 0; ++i) {
            const auto *item = static_cast<const uint8_t *>(chVarListItem(&list, i));
            // Each kept item is its type word and the body behind it.
            KST_ASSERT(chVarListItemSize(&list, i) >= 2);
            WriteCopy(chGet16(item), item + 2, chVarListItemSize(&list, i) - 2);
        }
    }
    void WriteRect(const ChtUnitRect &rect) {
        RectToBody(rect, body());
        Write(CHT_REC_FRAME_RECT, CHT_BODY_FRAME_RECT);
    }
    // The overrides of the items of one axis or series (the chart's first
    // or second label array), key and style.
    void WriteExtraStyles(const ChtArray &labels, uint32_t owner, uint16_t type) {
        for (uint32_t i = 0; i < labels.count && result == 0; ++i) {
            const auto *e = reinterpret_cast<const ChtLabelRecord *>(labels.data + i * labels.item_size);
            if (e->object != owner)
                continue;
            chPut16(body(), uint16_t(e->item));
            chPut16(body() + 2, e->style);
            Write(type, 4);
        }
    }
    // The radar settings' axes as they came, each with the overrides of its
    // items.
    void WriteRadarAxes() {
        ChtVarList &list = stored->kept[CHT_KEPT_RADAR_AXES];
        for (uint32_t i = 0; i < list.count && result == 0; ++i) {
            const auto *item = static_cast<const uint8_t *>(chVarListItem(&list, i));
            const uint32_t size = chVarListItemSize(&list, i) - 2;
            if (chGet16(item) != CHT_REC_AXIS || size < 1)
                continue;
            WriteCopy(CHT_REC_AXIS, item + 2, size);
            WriteExtraStyles(chart->labels_a, item[2], CHT_REC_AXIS_STYLE);
        }
    }
};

// The marker byte: the shape spread over sixes, plus 3 when the series'
// border edge style has element 21 at 0.
uint8_t MarkerByte(ChtInstance *chart, const ChtSeriesRecord &series) {
    const uint8_t shape = series.styles.marker_symbol;
    uintptr_t element = 1;
    if (chart->style_pool)
        WSMSElemQuery(chart->style_pool, series.styles.border_edge, kMarkerElement, &element);
    return uint8_t(shape % 3 + 6 * (shape / 3) + (element == 0 ? 3 : 0));
}

uint8_t SeriesFlagByte(const ChtSeriesRecord &series) {
    return uint8_t((series.flags & ~kSeriesSettingsBits) | (series.attrs[0] & kSeriesSettingsBits));
}

uint32_t SeriesMask(ChtInstance *chart) {
    uint32_t mask = 0;
    for (uint32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
        const ChtSeriesRecord *s = Series(chart, i);
        if (s && s->has_data)
            mask |= 1u << i;
    }
    return mask;
}

void WriteChart(Writer &w) {
    ChtInstance *c = w.chart;
    uint8_t *b = w.body();
    std::memcpy(b, w.stored->chart, CHT_BODY_CHART);
    b[0] = c->variant < 256 ? uint8_t(c->variant) : 0;
    chPut16(b + 1, c->variant >= 256 ? uint32_t(c->variant - 255) : 0);
    b[3] = 0;
    chPut16(b + 4, c->style_flags);
    b[7] = c->bar_overlap;
    b[8] = c->bar_gap;
    b[9] = uint8_t(c->series_draw.series_lines | kHlcoMaskValid);
    chPut32(b + 11, SeriesMask(c));
    w.Write(CHT_REC_CHART, CHT_BODY_CHART);
}

void WriteText(Writer &w, int object) {
    ChtInstance *c = w.chart;
    uint8_t *b = w.body();
    std::memcpy(b, w.stored->texts[object - 1], CHT_BODY_TEXT);
    b[0] = uint8_t((b[0] & ~(0x0F | kTextShown | kTextBoxed)) | object);
    if (c->frame_flags & TextShownBit(object))
        b[0] |= kTextShown;
    if (c->frame_flags & TextBoxBit(object))
        b[0] |= kTextBoxed;
    b[1] = *TextPlacement(c, object);
    for (int slot = 0; slot < 4; ++slot)
        chPut16(b + 2 + 2 * slot, *TextStyles(c, object, slot));
    const bool frame = b[1] & kFrameFollows;
    w.Write(CHT_REC_TEXT, CHT_BODY_TEXT);
    if (frame)
        w.WriteRect(*TargetRect(c, object == 1 ? kTargetTitle : kTargetNote));
}

void WriteFrameObjects(Writer &w) {
    ChtInstance *c = w.chart;
    WriteText(w, 1);
    WriteText(w, 2);
    uint8_t *b = w.body();
    std::memcpy(b, w.stored->legend, CHT_BODY_LEGEND);
    b[0] = c->legend_placement;
    b[1] = (c->frame_flags & kPresenceLegend) ? 1 : 0;
    chPut16(b + 2, c->styles.legend_frame);
    chPut16(b + 4, c->styles.legend_text);
    const bool legend_frame = b[0] & kLegendFrameFollows;
    w.Write(CHT_REC_LEGEND, CHT_BODY_LEGEND);
    if (legend_frame)
        w.WriteRect(c->legend_rect);
    std::memcpy(b, w.stored->plot, CHT_BODY_PLOT);
    chPut16(b, c->styles.plot_fill);
    chPut16(b + 2, c->styles.plot_edge);
    // The plot flags, and two bits of the 3D flags word.
    b[4] = uint8_t((c->plot_placement & kPlotFlagBits) | ((c->option_word & kOptionPlotHigh) ? 0x80 : 0) |
                   ((c->option_word & kOptionPlotLow) ? 0x40 : 0));
    b[5] = 0;
    const bool plot_frame = b[4] & kFrameFollows;
    w.Write(CHT_REC_PLOT, CHT_BODY_PLOT);
    if (plot_frame)
        w.WriteRect(c->plot_rect);
}

// The eleven styles of a grid record, kept in the grid's block from offset
// 6 (set up with the chart's default styles, chGiveGridsTheirStyles).
constexpr uint32_t kGridStyleAt = 6;
constexpr uint32_t kGridStyles = 11;

void WriteGrids(Writer &w) {
    uint8_t *b = w.body();
    std::memcpy(b, w.stored->grids[0], CHT_BODY_GRID);
    chPut16(b, 2);
    w.Write(CHT_REC_GRID, CHT_BODY_GRID);
    std::memcpy(b, w.stored->grids[1], CHT_BODY_GRID);
    chPut16(b, 1);
    uint32_t length = CHT_BODY_GRID;
    char text[kTextBytes];
    for (uint32_t item : {kItemGridText1, kItemGridText2}) {
        if (chSheetGetCellText(w.chart->data_sheet, item, 0, text, sizeof text, 1) && text[0])
            length += chPutRecordText(b + length, CHT_RECORD_MAX_BODY - length, text);
        KST_ASSERT(length <= CHT_RECORD_MAX_BODY);
    }
    w.Write(CHT_REC_GRID, length);
}

void WriteAxis(Writer &w, uint32_t index) {
    KST_ASSERT(index < CHT_AXIS_COUNT);
    ChtAxisRecord &axis = w.chart->axes[index];
    uint8_t *b = w.body();
    std::memcpy(b, w.stored->axes[index], CHT_BODY_AXIS);
    b[0] = uint8_t(index);
    b[1] = axis.layout.text_shown;
    b[2] = uint8_t((b[2] & kScaleTypeFlagBit) | (axis.scale.scale_kind & ~kScaleTypeFlagBit));
    b[3] = axis.scale.auto_flags;
    b[4] = uint8_t((axis.major_mark & 0x0F) | (axis.minor_mark << 4));
    b[5] = uint8_t((b[5] & ~kLabelRotationBits) | (axis.label_rotation & kLabelRotationBits));
    if (index != 0)
        chPut16(b + 6, axis.layout.user_label_skip);
    for (int slot = 0; slot < 9; ++slot)
        chPut16(b + 8 + 2 * slot, *AxisStyle(axis, slot));
    chPutReal(b + 26, axis.cross_value);
    chPutReal(b + 34, axis.scale.user_major_step);
    chPutReal(b + 42, axis.scale.user_minor_step);
    chPutReal(b + 51, axis.scale.user_maximum);
    chPutReal(b + 59, axis.scale.user_minimum);
    b[kAxisPlacementByte] = axis.byte_16;
    b[kAxisLayoutByte] = chAxisLayoutBits(axis);
    w.Write(CHT_REC_AXIS, CHT_BODY_AXIS);
    w.WriteExtraStyles(w.chart->labels_a, index, CHT_REC_AXIS_STYLE);
}

void WriteSeries(Writer &w, uint32_t index) {
    KST_ASSERT(index < CHT_SERIES_COUNT);
    ChtSeriesRecord *series = Series(w.chart, index);
    uint8_t *b = w.body();
    std::memcpy(b, w.stored->series[index], CHT_BODY_SERIES);
    b[0] = uint8_t(index);
    if (series) {
        b[1] = series->plot_kind;
        b[12] = MarkerByte(w.chart, *series);
        b[kSeriesOptionByte] = series->label_place;
        b[kSeriesFlagByte] = SeriesFlagByte(*series);
        for (int slot = 0; slot < 5; ++slot)
            chPut16(b + 2 + 2 * slot, *SeriesStyle(*series, slot));
        chPut16(b + 26, *SeriesStyle(*series, 5));
        chPut16(b + 28, *SeriesStyle(*series, 6));
    }
    w.Write(CHT_REC_SERIES, CHT_BODY_SERIES);
    std::memcpy(b, w.stored->series_labels[index], CHT_BODY_SERIES_LABELS);
    if (series) {
        chPut16(b, series->styles.label_text);
        b[2] = series->show_labels;
        chPut32(b + 3, uint32_t(series->label_angle));
    }
    w.Write(CHT_REC_SERIES_LABELS, CHT_BODY_SERIES_LABELS);
    if (w.stored->regressions[index][0])
        w.WriteCopy(CHT_REC_REGRESSION, w.stored->regressions[index], CHT_BODY_REGRESSION);
    char name[kTextBytes];
    if (chSheetGetCellText(w.chart->data_sheet, kItemSeriesName + index, 0, name, sizeof name, 1) && name[0])
        w.Write(CHT_REC_SERIES_NAME, chPutRecordText(b, CHT_RECORD_MAX_BODY, name));
    w.WriteExtraStyles(w.chart->labels_b, index, CHT_REC_SERIES_STYLE);
}

// The category labels, packed into records of at most 2044 body bytes.
void WriteCategoryLabels(Writer &w) {
    ChtDataSheet *sheet = w.chart->data_sheet;
    const int32_t points = chSheetQuery(sheet, CHT_SQ_POINTS);
    uint8_t *b = w.body();
    char text[kTextBytes];
    uint8_t wide[2 * kTextBytes + 2];
    int32_t first = 0;
    uint32_t length = 4;
    for (int32_t i = 0; i < points && w.result == 0; ++i) {
        chSheetGetCellText(sheet, kItemCategoryLabels, uint32_t(i + 1), text, sizeof text, 1);
        const uint32_t size = chPutRecordText(wide, sizeof wide, text);
        if (length + size > kLabelsBodyLimit && i > first) {
            chPut16(b, uint32_t(first));
            chPut16(b + 2, uint32_t(i - 1));
            w.Write(CHT_REC_CATEGORY_LABELS, length);
            first = i;
            length = 4;
        }
        KST_ASSERT(length + size <= CHT_RECORD_MAX_BODY);
        std::memcpy(b + length, wide, size);
        length += size;
    }
    if (points > 0) {
        chPut16(b, uint32_t(first));
        chPut16(b + 2, uint32_t(points - 1));
        w.Write(CHT_REC_CATEGORY_LABELS, length);
    }
}

// Host attributes of a style file (request 65528 over a list of 19 entries).
constexpr uint16_t kHostAttributes[18] = {1553, 1542, 1545, 1544, 1543, 1546, 1547, 1548, 1537,
                                          1538, 1536, 1551, 1539, 1540, 1541, 1549, 1550, 1552};
constexpr uint32_t kHostAttributesBody = 144;
struct HostAttributeEntry {
    uint32_t number;
    int32_t kind;
    intptr_t value;
};
constexpr int32_t kAttributePresent = 2;

void WriteHostAttributes(Writer &w) {
    HostAttributeEntry list[19] = {};
    for (int i = 0; i < 18; ++i)
        list[i] = {kHostAttributes[i], -1, 0};
    bool any = false;
    if (chCallHost(w.chart, CHT_HOST_ATTRIBUTE, reinterpret_cast<intptr_t>(list), 0) == 0)
        for (int i = 0; i < 18; ++i)
            any = any || list[i].kind == kAttributePresent;
    if (!any) {
        // The attributes a style file brought along travel on unchanged.
        w.WriteKept(CHT_KEPT_HOST_ATTRIBUTES);
        return;
    }
    uint8_t *b = w.body();
    for (int i = 0; i < 18; ++i) {
        chPut32(b + 8 * i, list[i].kind == kAttributePresent ? 1 : 0);
        chPut32(b + 8 * i + 4, uint32_t(list[i].value));
    }
    w.Write(CHT_REC_HOST_ATTRIBUTES, kHostAttributesBody);
}

void WriteTail(Writer &w, const uint8_t *colours) {
    ChtInstance *c = w.chart;
    uint8_t *b = w.body();
    uint16_t type = 0;
    for (uint32_t i = 0; w.result == 0; ++i) {
        const uint32_t length = chPieRecord(c, i, b, CHT_RECORD_MAX_BODY, &type);
        if (length == 0)
            break;
        w.Write(type, length);
    }
    w.WriteKept(CHT_KEPT_RADAR);
    w.WriteKept(CHT_KEPT_3D);
    if (w.result == 0)
        w.result = chWritePictures(c, w.stream);
    if (w.style_file)
        WriteHostAttributes(w);
    if (colours) {
        std::memset(b, 0, CHT_BODY_COLOR_TABLE);
        std::memcpy(b, colours, 128);
        w.Write(CHT_REC_COLOR_TABLE, CHT_BODY_COLOR_TABLE);
    }
    w.WriteKept(CHT_KEPT_UNKNOWN);
    std::memcpy(b, w.stored->stacked_totals, CHT_BODY_STACKED_TOTALS);
    chPut32(b, (c->option_word & kOptionStackedTotals) ? 1 : 0);
    chPut16(b + 4, c->styles.stack_totals_text);
    chEncodeNumberFormat(c->series_draw.total_format, b + 6);
    chPut32(b + 27, uint32_t(c->series_draw.total_angle));
    w.Write(CHT_REC_STACKED_TOTALS, CHT_BODY_STACKED_TOTALS);
    // The stand-alone text slot and its two flag bytes.
    std::memcpy(b, w.stored->label_skip, CHT_BODY_LABEL_SKIP);
    chPut16(b, c->styles.standalone_text);
    b[2] = c->styles.standalone_flags[0];
    b[3] = c->styles.standalone_flags[1];
    w.Write(CHT_REC_LABEL_SKIP, CHT_BODY_LABEL_SKIP);
    w.Write(CHT_REC_SECTION_END, 0);
}

// ---- Reading -----------------------------------------------------------------------

// The chart type code of an old chart record: from the chart kind and the
// 3D and depth bits of the chart option word.
uint16_t TypeCodeFromKind(uint8_t kind, uint8_t options) {
    if (options & 0x02) {
        const uint16_t codes[] = {21, 20, 20, 20, 18, 20, 20, 23};
        return kind < 8 ? codes[kind] : 0;
    }
    if (options & 0x01) {
        switch (kind) {
        case 0:
            return 15;
        case 3:
            return 6;
        case 6:
            return 8;
        case 7:
            return 17;
        default:
            return 5;
        }
    }
    const uint16_t codes[] = {10, 0, 27, 1, 13, 25, 4, 12, 0, 0, 26};
    return kind < 11 ? codes[kind] : 0;
}

int32_t ReadChart(Reader &r, const uint8_t *b, uint16_t length) {
    ChtInstance *c = r.chart;
    uint8_t *kept = r.stored->chart;
    const uint8_t old_flags_low = kept[4], old_flags_high = kept[5], old_hlco = kept[9];
    Keep(kept, b, length, 0, 15);
    if (length > 3 && b[3] && !r.style_file)
        c->kind = b[3];
    if (r.style_file) {
        // Only the style-file bits of the flags word and the HLCO byte.
        const uint16_t old_word = uint16_t(old_flags_low | old_flags_high << 8);
        const uint16_t word = length > 5 ? uint16_t((chGet16(b + 4) & 0x9500) | (old_word & 0x6AFF)) : old_word;
        chPut16(kept + 4, word);
        if (length > 9)
            kept[9] = uint8_t(((b[9] & ~0x02) | (old_hlco & 0x02)) & ~0x60);
    }
    // The chart flags word and the HLCO byte as the record leaves them (a
    // style file takes only its own bits of them).
    if (length > 5)
        c->style_flags = chGet16(kept + 4);
    if (length > 9)
        c->series_draw.series_lines = uint8_t(kept[9] & ~kHlcoMaskValid);
    if (length > 7)
        c->bar_overlap = b[7];
    if (length > 8)
        c->bar_gap = b[8];
    r.series_mask = kAllSeries;
    if (!r.style_file && length > 14 && (kept[9] & kHlcoMaskValid))
        r.series_mask = chGet32(b + 11);
    r.series_read = 0;
    // A chart that asks for its default element styles gets them in the
    // pool the record arrived with (nothing when they are set up already).
    if (c->style_flags & kFlagsDefaultStyles)
        chSetDefaultStyles();
    if (length > 15)
        Keep(kept, b, length, 15, 17);
    else if (!r.style_file)
        chPut16(kept + 15, TypeCodeFromKind(c->kind, r.stored->settings[kSettingOptionLow]));
    // The title, note and legend records that follow set their own bits.
    c->frame_flags = uint8_t(kPresenceChart | (c->frame_flags & CHT_FRAME_PLOT_BORDER));
    if (r.version < kVersionLayout)
        return 0;
    Keep(kept, b, length, 17, 22);
    if (length > 22)
        Keep(kept, b, length, 22, 106);
    if (r.version >= kVersionWords)
        Keep(kept, b, length, 106, CHT_BODY_CHART);
    return 0;
}

int32_t ReadText(Reader &r, const uint8_t *b, uint16_t length) {
    if (length < 1)
        return 0;
    const int object = b[0] & 0x0F;
    if (object != 1 && object != 2)
        return 0;
    Keep(r.stored->texts[object - 1], b, length, 0, CHT_BODY_TEXT);
    // Both presence bits set, then each cleared unless the record has it.
    ChtInstance *c = r.chart;
    c->frame_flags |= uint8_t(TextShownBit(object) | TextBoxBit(object));
    if (!(b[0] & kTextShown))
        c->frame_flags &= uint8_t(~TextShownBit(object));
    if (!(b[0] & kTextBoxed))
        c->frame_flags &= uint8_t(~TextBoxBit(object));
    if (length > 1)
        *TextPlacement(c, object) = b[1];
    for (int slot = 0; slot < 4; ++slot)
        if (length >= 4 + 2 * slot)
            TakeStyle(r, TextStyles(r.chart, object, slot), b + 2 + 2 * slot);
    r.target = object == 1 ? kTargetTitle : kTargetNote;
    return 0;
}

int32_t ReadLegend(Reader &r, const uint8_t *b, uint16_t length) {
    Keep(r.stored->legend, b, length, 0, CHT_BODY_LEGEND);
    ChtInstance *c = r.chart;
    if (length > 0)
        c->legend_placement = b[0];
    c->frame_flags |= CHT_FRAME_LEGEND_BOX;
    if (length > 1 && b[1])
        c->frame_flags |= kPresenceLegend;
    if (r.style_file && c->kind == kNumberGridKind)
        c->frame_flags &= uint8_t(~(kPresenceLegend | CHT_FRAME_LEGEND_BOX));
    if (length >= 4)
        TakeStyle(r, &r.chart->styles.legend_frame, b + 2);
    if (length >= 6)
        TakeStyle(r, &r.chart->styles.legend_text, b + 4);
    r.target = kTargetLegend;
    return 0;
}

int32_t ReadPlot(Reader &r, const uint8_t *b, uint16_t length) {
    Keep(r.stored->plot, b, length, 0, length > 7 ? CHT_BODY_PLOT : 6);
    if (length >= 2)
        TakeStyle(r, &r.chart->styles.plot_fill, b);
    if (length >= 4)
        TakeStyle(r, &r.chart->styles.plot_edge, b + 2);
    if (length >= 5) {
        // Byte 4: the plot flags (bits 0-5) and two bits of the 3D flags word.
        ChtInstance *c = r.chart;
        c->plot_placement = uint8_t(b[4] & kPlotFlagBits);
        c->option_word = uint16_t((c->option_word & ~(kOptionPlotHigh | kOptionPlotLow)) |
                                  ((b[4] & 0x80) ? kOptionPlotHigh : 0) | ((b[4] & 0x40) ? kOptionPlotLow : 0));
    }
    r.target = kTargetPlot;
    return 0;
}

int32_t ReadFrameRect(Reader &r, const uint8_t *b, uint16_t length) {
    if (r.target == kTargetNone || length < 8)
        return 0;
    ChtUnitRect &rect = *TargetRect(r.chart, r.target);
    const int32_t left = int16_t(chGet16(b)), top = int16_t(chGet16(b + 2));
    const int32_t right = int16_t(chGet16(b + 4)), bottom = int16_t(chGet16(b + 6));
    rect = {left, top, right - left, bottom - top};
    return 0;
}

int32_t ReadGrid(Reader &r, const uint8_t *b, uint16_t length) {
    if (length < 2)
        return 0;
    const uint16_t number = chGet16(b);
    if (number != 1 && number != 2)
        return 0;
    uint8_t *kept = r.stored->grids[number == 1 ? 1 : 0];
    Keep(kept, b, length, 0, kGridStyleAt);
    if (r.chart->styles_created)
        Keep(kept, b, length, kGridStyleAt, kGridStyleAt + 2 * kGridStyles);
    Keep(kept, b, length, 30, CHT_BODY_GRID);
    if (number != 1 || length <= CHT_BODY_GRID || r.style_file)
        return 0;
    char first[kTextBytes], second[kTextBytes];
    const uint32_t size = chGetRecordText(b + CHT_BODY_GRID, length - CHT_BODY_GRID, true, first, sizeof first);
    const bool both = size + CHT_BODY_GRID < length;
    if (both && (chGet16(b + 2) & 0x40)) {
        chGetRecordText(b + CHT_BODY_GRID + size, length - CHT_BODY_GRID - size, true, second, sizeof second);
        chSheetSetCellText(r.chart->data_sheet, kItemGridText1, 0, first, 1);
        chSheetSetCellText(r.chart->data_sheet, kItemGridText2, 0, second, 1);
    } else {
        chSheetSetCellText(r.chart->data_sheet, kItemGridText2, 0, first, 1);
    }
    return 0;
}

int32_t ReadAxis(Reader &r, const uint8_t *b, uint16_t length, uint16_t type) {
    if (length < 1)
        return 0;
    const uint32_t index = b[0];
    r.current = index;
    r.current_is_axis = true;
    r.target = kTargetNone;
    r.radar_axis = index >= 3;
    if (r.radar_axis) {
        // The axes of the radar settings travel as data (at most 40).
        if (index >= 3 + CHT_COMPAT_RADAR_AXES || r.style_file)
            return 0;
        return chKeepRecord(r.stored, CHT_KEPT_RADAR_AXES, type, b, length);
    }
    ChtAxisRecord &axis = r.chart->axes[index];
    uint8_t *kept = r.stored->axes[index];
    // The part flags (flag byte 1), the automatic bits (flag byte 2), the
    // label rotation, the placement byte and the layout bits (flag byte 3)
    // live in the axis; the kept body follows them.
    const uint8_t old_parts = axis.layout.text_shown, old_scale = kept[2], old_auto = axis.scale.auto_flags;
    const uint8_t old_layout = chAxisLayoutBits(axis);
    Keep(kept, b, length, 0, 8);
    if (length > 1)
        axis.layout.text_shown = r.style_file ? uint8_t((b[1] & ~kPartsKept) | (old_parts & kPartsKept)) : b[1];
    if (r.style_file)
        kept[2] = old_scale;
    else if (length > 2)
        axis.scale.scale_kind = uint8_t(b[2] & ~kScaleTypeFlagBit);
    if (length > 3)
        axis.scale.auto_flags = r.style_file ? uint8_t((b[3] & kAutoFromStyle) | (old_auto & ~kAutoFromStyle)) : b[3];
    if (length > 4) {
        axis.major_mark = b[4] & 0x0F;
        axis.minor_mark = uint8_t(b[4] >> 4);
    }
    if (length > 5) {
        axis.label_rotation = b[5] & kLabelRotationBits;
        kept[5] = uint8_t(b[5] & ~kLabelRotationBits);
    }
    if (length > 7 && index != 0)
        axis.layout.user_label_skip = chGet16(b + 6);
    for (int slot = 0; slot < 9; ++slot)
        if (length >= 10 + 2 * slot)
            TakeStyle(r, AxisStyle(axis, slot), b + 8 + 2 * slot);
    if (!r.style_file) {
        if (r.version >= kVersionWide) {
            Keep(kept, b, length, 26, 50);
        } else {
            // Older streams: cross point and intervals ten bytes apart.
            for (uint32_t k = 0; k < 3; ++k)
                if (length >= 26 + 10 * k + 8)
                    std::memcpy(kept + 26 + 8 * k, b + 26 + 10 * k, 8);
        }
    }
    if (r.version >= kVersionWide) {
        if (length > kAxisPlacementByte)
            axis.byte_16 = b[kAxisPlacementByte];
        if (!r.style_file) {
            Keep(kept, b, length, 51, 235);
            if (r.version <= kVersionLayout && length >= 231 && chGet32(kept + 227) != 0)
                chPut32(kept + 227, chGet32(kept + 227) | 2);
        }
    } else {
        axis.byte_16 = kAxisPlacementOld;
    }
    if (r.version >= kVersionLayout && length > kAxisLayoutByte) {
        const uint8_t bits = b[kAxisLayoutByte];
        chSetAxisLayoutBits(axis,
                            r.style_file ? uint8_t((bits & kLayoutFromStyle) | (old_layout & kLayoutKept)) : bits);
        if (r.style_file && (chAxisLayoutBits(axis) & kLayoutSubtitleManual))
            axis.layout.label_orientation = 1;
    }
    if (!r.style_file && length >= 34)
        axis.cross_value = chGetReal(kept + 26);
    if (!r.style_file && (r.version >= kVersionWide || length >= 56)) {
        axis.scale.user_major_step = chGetReal(kept + 34);
        axis.scale.user_minor_step = chGetReal(kept + 42);
    }
    if (!r.style_file && r.version >= kVersionWide && length >= 67) {
        axis.scale.user_maximum = chGetReal(kept + 51);
        axis.scale.user_minimum = chGetReal(kept + 59);
    }
    if (index == 2 && r.version >= kVersionLayout)
        axis.scale.auto_flags =
            uint8_t((axis.scale.auto_flags & ~kAutoTopBits) | (r.chart->axes[1].scale.auto_flags & kAutoTopBits));
    // Axis 0 of a chart with depth or 3D: its label offset bit follows
    // whether it lies flat.
    if (index == 0 && (r.chart->option_word & kOption3DBits))
        axis.scale.auto_flags = (chAxisLayoutBits(axis) & kLayoutFlat)
                                    ? uint8_t(axis.scale.auto_flags | kAutoLabelOffset)
                                    : uint8_t(axis.scale.auto_flags & ~kAutoLabelOffset);
    kept[1] = axis.layout.text_shown;
    kept[3] = axis.scale.auto_flags;
    kept[kAxisPlacementByte] = axis.byte_16;
    kept[kAxisLayoutByte] = chAxisLayoutBits(axis);
    chAxisSettingsLoaded(r.chart, index);
    return 0;
}

// An override of an item of the current axis (first label array) or series
// (second), the key sign-extended to the item.
int32_t ReadExtraStyle(Reader &r, const uint8_t *b, uint16_t length) {
    if (r.style_file || length < 4 || r.current == kObjectNone)
        return 0;
    if (r.current_is_axis && r.current >= 3 + CHT_COMPAT_RADAR_AXES)
        return 0;
    ChtArray &labels = r.current_is_axis ? r.chart->labels_a : r.chart->labels_b;
    auto *e = static_cast<ChtLabelRecord *>(chArrayAppend(&labels));
    if (!e)
        return CHT_STREAM_NO_MEMORY;
    e->item = uint32_t(int32_t(int16_t(chGet16(b))));
    e->object = r.current;
    e->style = r.chart->styles_created ? chGet16(b + 2) : 0;
    return 0;
}

// The flag byte into the series: the settings bits to its first attribute
// byte, the others (with the second-axis bit, which both hold) to its flags.
void TakeSeriesFlagByte(ChtSeriesRecord &series, uint8_t byte) {
    series.flags = uint8_t(byte & ~(kSeriesSettingsBits & ~kSeriesSecondAxis));
    series.attrs[0] = uint8_t((series.attrs[0] & ~kSeriesSettingsBits) | (byte & kSeriesSettingsBits));
}

// A bar series' label placement fitted to the category axis: on a flat
// axis above (4) or below (2), on an upright one right (1) or left (3).
uint8_t BarLabelPlace(const ChtInstance *chart, uint8_t place) {
    const bool inner = place == 2 || place == 3;
    if (chAxisLayoutBits(chart->axes[0]) & 0x01)
        return inner ? 2 : 4;
    return inner ? 3 : 1;
}

int32_t ReadSeries(Reader &r, const uint8_t *b, uint16_t length) {
    if (length < 1 || b[0] >= CHT_SERIES_COUNT)
        return 0;
    const uint32_t index = b[0];
    r.current = index;
    r.current_is_axis = false;
    r.target = kTargetNone;
    ++r.series_read;
    ChtSeriesRecord *series = Series(r.chart, index);
    uint8_t *kept = r.stored->series[index];
    const uint8_t old_axis_bit =
        series ? series->attrs[0] & kSeriesSecondAxis : kept[kSeriesFlagByte] & kSeriesSecondAxis;
    if (!r.style_file && series && (r.series_mask & (1u << index))) {
        series->number = uint16_t(index);
        series->has_data = 1;
    }
    Keep(kept, b, length, 0, 13);
    if (length > 15)
        Keep(kept, b, length, 13, kSeriesOptionByte);
    if (length > kSeriesOptionByte) {
        Keep(kept, b, length, kSeriesOptionByte, 32);
        if (r.style_file)
            kept[kSeriesFlagByte] = uint8_t((b[kSeriesFlagByte] & ~kSeriesSecondAxis) | old_axis_bit);
    }
    if (length > 32)
        Keep(kept, b, length, 32, CHT_BODY_SERIES);
    if (!series)
        return 0;
    if (length > kSeriesOptionByte)
        TakeSeriesFlagByte(*series, kept[kSeriesFlagByte]);
    if (!r.style_file && length > 1)
        series->plot_kind = b[1];
    if (length > kSeriesOptionByte) {
        const uint8_t place = kept[kSeriesOptionByte];
        series->label_place = series->plot_kind == CHT_PLOT_BAR ? BarLabelPlace(r.chart, place) : place;
    }
    if (length > 12)
        series->styles.marker_symbol = uint8_t(b[12] / 6 * 3 + b[12] % 3);
    for (int slot = 0; slot < 5; ++slot)
        if (length >= 4 + 2 * slot)
            TakeStyle(r, SeriesStyle(*series, slot), b + 2 + 2 * slot);
    if (length > 15) {
        TakeStyle(r, SeriesStyle(*series, 5), b + 26);
        TakeStyle(r, SeriesStyle(*series, 6), b + 28);
    }
    series->show_labels = 0;
    series->label_angle = 0;
    return 0;
}

int32_t ReadSeriesLabels(Reader &r, const uint8_t *b, uint16_t length) {
    if (r.current_is_axis || r.current >= CHT_SERIES_COUNT)
        return 0;
    Keep(r.stored->series_labels[r.current], b, length, 0, CHT_BODY_SERIES_LABELS);
    ChtSeriesRecord *series = Series(r.chart, r.current);
    if (!series)
        return 0;
    if (length >= 2)
        TakeStyle(r, &series->styles.label_text, b);
    if (length > 2)
        series->show_labels = b[2];
    if (length > 6)
        series->label_angle = int32_t(chGet32(b + 3));
    return 0;
}

int32_t ReadSeriesText(Reader &r, const uint8_t *b, uint16_t length) {
    if (r.style_file || r.current_is_axis || r.current >= CHT_SERIES_COUNT)
        return 0;
    char name[kTextBytes];
    chGetRecordText(b, length, r.version >= kVersionWide, name, sizeof name);
    chSheetSetCellText(r.chart->data_sheet, kItemSeriesName + r.current, 0, name, 1);
    return 0;
}

int32_t ReadCategoryLabels(Reader &r, const uint8_t *b, uint16_t length) {
    if (r.style_file || length < 4)
        return 0;
    const uint32_t first = chGet16(b), last = chGet16(b + 2);
    if (first > last || last >= CHT_SHEET_MAX_INDEX)
        return 0;
    uint32_t at = 4;
    char text[kTextBytes];
    for (uint32_t i = first; i <= last && at < length; ++i) {
        at += chGetRecordText(b + at, length - at, r.version >= kVersionWide, text, sizeof text);
        chSheetSetCellText(r.chart->data_sheet, kItemCategoryLabels, i + 1, text, 1);
    }
    return 0;
}

int32_t ReadStackedTotals(Reader &r, const uint8_t *b, uint16_t length) {
    ChtInstance *c = r.chart;
    Keep(r.stored->stacked_totals, b, length, 0, CHT_BODY_STACKED_TOTALS);
    if (length >= 4)
        c->option_word =
            uint16_t(chGet32(b) ? c->option_word | kOptionStackedTotals : c->option_word & ~kOptionStackedTotals);
    if (length >= 6)
        c->styles.stack_totals_text = chGet16(b + 4);
    if (length >= 27)
        chDecodeNumberFormat(b + 6, CHT_NF_RECORD_BYTES, &c->series_draw.total_format);
    if (length >= 31)
        c->series_draw.total_angle = int32_t(chGet32(b + 27));
    return 0;
}

int32_t ReadHostAttributes(Reader &r, const uint8_t *b, uint16_t length) {
    if (!r.style_file)
        return 0;
    const int32_t kept = chKeepRecord(r.stored, CHT_KEPT_HOST_ATTRIBUTES, CHT_REC_HOST_ATTRIBUTES, b, length);
    if (kept != 0)
        return kept;
    struct Pair {
        uint32_t number;
        intptr_t value;
    } pairs[19] = {};
    int n = 0;
    for (int i = 0; i < 18 && uint32_t(8 * i + 8) <= length; ++i)
        if (chGet32(b + 8 * i) == 1)
            pairs[n++] = {kHostAttributes[i], intptr_t(int32_t(chGet32(b + 8 * i + 4)))};
    chCallHost(r.chart, CHT_HOST_GIVE_ATTRIBUTE, reinterpret_cast<intptr_t>(pairs), 0);
    return 0;
}

// 10900: the stored colours apply only when the host has no colour table
// of its own; a table the host hands over is given back.
int32_t ReadColourTable(Reader &r, const uint8_t *b, uint16_t length) {
    uint8_t *table = nullptr;
    if (chCallHost(r.chart, CHT_HOST_COLOR_BLOCK, reinterpret_cast<intptr_t>(&table), 0) && table) {
        chCallHost(r.chart, CHT_HOST_RELEASE_COLORS, reinterpret_cast<intptr_t>(table), 0);
        return 0;
    }
    if (length >= CHT_COLOUR_RECORD_BYTES) {
        std::memcpy(r.colour_record, b, CHT_COLOUR_RECORD_BYTES);
        r.colours_pending = true;
    }
    return 0;
}

// One record of the section; 1 at the section end.
int32_t ReadObjectRecord(Reader &r, uint16_t type, const uint8_t *b, uint16_t length) {
    ChtStoredObjects *s = r.stored;
    switch (type) {
    case CHT_REC_CHART:
        return ReadChart(r, b, length);
    case CHT_REC_TEXT:
        return ReadText(r, b, length);
    case CHT_REC_LEGEND:
        return ReadLegend(r, b, length);
    case CHT_REC_PLOT:
        return ReadPlot(r, b, length);
    case CHT_REC_FRAME_RECT:
        return ReadFrameRect(r, b, length);
    case CHT_REC_GRID:
    case CHT_REC_GRID_OLD:
        return ReadGrid(r, b, length);
    case CHT_REC_AXIS:
        return ReadAxis(r, b, length, type);
    case CHT_REC_AXIS_STYLE:
    case CHT_REC_SERIES_STYLE:
        return ReadExtraStyle(r, b, length);
    case CHT_REC_SERIES:
        return ReadSeries(r, b, length);
    case CHT_REC_SERIES_LABELS:
        return ReadSeriesLabels(r, b, length);
    case CHT_REC_REGRESSION:
    case CHT_REC_REGRESSION_OLD:
        if (!r.current_is_axis && r.current < CHT_SERIES_COUNT)
            Keep(s->regressions[r.current], b, length, 0, CHT_BODY_REGRESSION);
        return 0;
    case CHT_REC_SERIES_NAME:
        return ReadSeriesText(r, b, length);
    case CHT_REC_SERIES_OPTIONS:
        // Both bytes as they stand, without the bar conversion.
        if (!r.current_is_axis && r.current < CHT_SERIES_COUNT) {
            ChtSeriesRecord *series = Series(r.chart, r.current);
            if (length > 0)
                s->series[r.current][kSeriesOptionByte] = b[0];
            if (length > 1)
                s->series[r.current][kSeriesFlagByte] = b[1];
            if (series && length > 0)
                series->label_place = b[0];
            if (series && length > 1)
                TakeSeriesFlagByte(*series, b[1]);
        }
        return 0;
    case CHT_REC_CATEGORY_LABELS:
        return ReadCategoryLabels(r, b, length);
    case CHT_REC_PIE_SET:
    case CHT_REC_PIE_SET_LABELS:
    case CHT_REC_PIE_SLICE_LABEL:
    case CHT_REC_PIE_SLICE_OPTION:
    case CHT_REC_PIE_OPTION:
    case CHT_REC_PIE_TEXT:
        return chReadPieRecord(r.chart, type, b, length, r.style_file);
    case CHT_REC_RADAR:
        return chKeepRecord(s, CHT_KEPT_RADAR, type, b, length);
    case CHT_REC_3D:
        return chKeepRecord(s, CHT_KEPT_3D, type, b, length);
    case CHT_REC_PICTURE:
    case CHT_REC_PICTURE_DATA:
        return chReadPictureRecord(r.chart, b, length);
    case CHT_REC_HOST_ATTRIBUTES:
        return ReadHostAttributes(r, b, length);
    case CHT_REC_COLOR_TABLE:
        return ReadColourTable(r, b, length);
    case CHT_REC_STACKED_TOTALS:
        return ReadStackedTotals(r, b, length);
    case CHT_REC_LABEL_SKIP:
        Keep(s->label_skip, b, length, 0, CHT_BODY_LABEL_SKIP);
        if (length >= 2)
            TakeStyle(r, &r.chart->styles.standalone_text, b);
        for (uint16_t i = 0; i < 2 && 2 + i < length; ++i)
            r.chart->styles.standalone_flags[i] = b[2 + i];
        return 0;
    case CHT_REC_SECTION_END:
        return 1;
    default:
        return chKeepRecord(s, CHT_KEPT_UNKNOWN, type, b, length);
    }
}

// Reads a 16-bit style from a kept body into the pool's subscriptions.
// A style a kept body holds is used: its count becomes 1 when it is not
// above 0, however many places hold it (as for the chart's own places).
void Subscribe(WSMStylePool *pool, const uint8_t *p) { WSMUsing(pool, chGet16(p)); }

} // namespace

int32_t chWriteObjectSection(ChtStream *stream, ChtInstance *chart, int32_t style_file, const uint8_t *colours) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return CHT_STREAM_NO_MEMORY;
    auto *w = static_cast<Writer *>(chMEM_ALLOC(sizeof(Writer)));
    if (!w)
        return CHT_STREAM_NO_MEMORY;
    w->stream = stream;
    w->chart = chart;
    w->stored = stored;
    w->style_file = style_file;
    w->result = 0;
    ChtChartScope scope(chart);
    WriteChart(*w);
    WriteFrameObjects(*w);
    WriteGrids(*w);
    for (uint32_t i = 0; i < CHT_AXIS_COUNT; ++i)
        WriteAxis(*w, i);
    if (!style_file && chRadarAxisCount(chart, 0))
        w->WriteRadarAxes();
    for (uint32_t i = 0; i < CHT_SERIES_COUNT; ++i)
        WriteSeries(*w, i);
    if (!style_file && chart->data_sheet && chSheetQuery(chart->data_sheet, CHT_SQ_POINTS) > 0)
        WriteCategoryLabels(*w);
    WriteTail(*w, colours);
    const int32_t result = w->result;
    chMEM_FREE(w);
    return result;
}

int32_t chReadObjectSection(ChtStream *stream, ChtInstance *chart, int32_t style_file) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return CHT_STREAM_NO_MEMORY;
    auto *buffer = static_cast<uint8_t *>(chMEM_ALLOC(CHT_RECORD_BUFFER_BYTES));
    if (!buffer)
        return CHT_STREAM_NO_MEMORY;
    chClearKeptRecords(stored);
    chForgetPictureTarget(chart);
    ChtChartScope scope(chart);
    if (chart->styles_created && chart->drawing_context)
        WGLSSetStyleMgr(chart->drawing_context, chart->style_pool);
    Reader r = {chart, stored, style_file, stored->version, kTargetNone, kObjectNone, false, 0, kAllSeries, false};
    int32_t result = 0;
    for (;;) {
        uint16_t length = 0, type = 0;
        result = chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type);
        if (result != 0)
            break;
        result = ReadObjectRecord(r, type, buffer + 4, length);
        if (result != 0)
            break;
    }
    chMEM_FREE(buffer);
    if (result != 1)
        return result;
    if (r.colours_pending)
        chInstallColourMapping(chart, r.colour_record);
    if (!(stored->chart[9] & kHlcoMaskValid) && r.series_read < CHT_SERIES_COUNT)
        chSetSeriesStyles(chart, int32_t(r.series_read), CHT_SERIES_COUNT);
    if (!style_file)
        chPieSettingsLoaded(chart);
    return 0;
}

uint16_t chRadarAxisCount(ChtInstance *chart, int32_t style_file) {
    ChtStoredObjects *s = chart ? chart->stored_objects : nullptr;
    if (style_file || !s || chart->kind != CHT_KIND_RADAR)
        return 0;
    ChtVarList &radar = s->kept[CHT_KEPT_RADAR];
    if (radar.count == 0)
        return 0;
    const auto *item = static_cast<const uint8_t *>(chVarListItem(&radar, radar.count - 1));
    if (chVarListItemSize(&radar, radar.count - 1) < 2 + CHT_BODY_RADAR || !(item[2] & 1))
        return 0;
    uint16_t count = 0;
    ChtVarList &axes = s->kept[CHT_KEPT_RADAR_AXES];
    for (uint32_t i = 0; i < axes.count; ++i)
        if (chGet16(static_cast<const uint8_t *>(chVarListItem(&axes, i))) == CHT_REC_AXIS)
            ++count;
    return count;
}

void chSubscribeKeptStyles(ChtInstance *chart) {
    ChtStoredObjects *s = chart->stored_objects;
    WSMStylePool *pool = chart->style_pool;
    if (!s || !pool)
        return;
    for (const auto &grid : s->grids)
        for (uint32_t off = kGridStyleAt; off < kGridStyleAt + 2 * kGridStyles; off += 2)
            Subscribe(pool, grid + off);
    chSubscribePieStyles(chart, pool);
    for (ChtVarList *list : {&s->kept[CHT_KEPT_RADAR_AXES], &s->kept[CHT_KEPT_3D]}) {
        for (uint32_t i = 0; i < list->count; ++i) {
            const auto *item = static_cast<const uint8_t *>(chVarListItem(list, i));
            const uint32_t size = chVarListItemSize(list, i) - 2;
            const uint8_t *b = item + 2;
            switch (chGet16(item)) {
            case CHT_REC_AXIS:
                for (uint32_t off = 8; off + 2 <= size && off < 26; off += 2)
                    Subscribe(pool, b + off);
                break;
            case CHT_REC_3D:
                for (uint32_t off = 4; off + 2 <= size && off < 16; off += 2)
                    Subscribe(pool, b + off);
                break;
            default:
                break;
            }
        }
    }
}
