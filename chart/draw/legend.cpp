// The legend drawn (legend.h).
#include "chart/draw/legend.h"

#include <algorithm>

#include "chart/data/host_ranges.h"
#include "chart/data/range_cursor.h"
#include "chart/style/default_styles.h"
#include "chart/draw/element_list.h"
#include "chart/style/element_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/frame_objects.h"
#include "chart/draw/legend_high_low.h"
#include "chart/draw/legend_layout.h"
#include "chart/draw/picture_draw.h"
#include "chart/draw/primitives.h"
#include "chart/draw/scatter_series.h"
#include "chart/draw/series_elements.h"
#include "chart/draw/series_points.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "chart/store/picture_store.h"
#include "chart/layout/series_records.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint16_t k3DBits = 0x0003;
constexpr uint16_t kLineOverride = 0x8000; // option word: lines keep line samples
constexpr uint32_t kLegendIteration = 18;
constexpr uint16_t kWholeObject = 255;
// The high and low series (0, 1), then close (2) and open.
constexpr int32_t kLowSeries = 1;
constexpr int32_t kCloseSeries = 2;
constexpr int16_t kEntryItem = 1;
constexpr uint16_t kStyleKindMask = 0xF000; // the pool's chunk of a style id

WSMStylePool *Pool() { return chModule().engine.style_pool; }

// A series' per-point colours and patterns come from the host's ranges of
// these items (+ the series number); the own data sheet holds none.
constexpr uint32_t kColourItems = 61;
constexpr uint32_t kPatternItems = 91;

// A style refined for a sample from the series' colour and pattern ranges,
// their first cells giving the codes; gives back the use it may hold.
class RangeStyle {
  public:
    RangeStyle(ChtInstance *chart, int32_t s, uint16_t style, bool wanted = true) : id(style) {
        // Only painting shows colours; a scatter chart's items there hold
        // its X values and sizes.
        if (!wanted || chWalkState().mode != CHT_WALK_PAINT || chart->kind == CHT_KIND_SCATTER)
            return;
        ChtRangeCursor colours = {}, patterns = {};
        const bool c = Open(chart, kColourItems + uint32_t(s), &colours);
        const bool p = Open(chart, kPatternItems + uint32_t(s), &patterns);
        if (c || p) {
            uint8_t flags = 0;
            rc = chPointStyleFromRanges(chart, s, -1, &id, c ? &colours : nullptr, p ? &patterns : nullptr, true,
                                        &flags);
            held_ = (flags & CHT_POINT_STYLE_HELD) != 0;
        }
        if (c)
            end_range_cursor(&colours);
        if (p)
            end_range_cursor(&patterns);
    }
    ~RangeStyle() {
        if (held_ && Pool())
            WSMSSubscribe(Pool(), id, -1);
    }
    RangeStyle(const RangeStyle &) = delete;
    RangeStyle &operator=(const RangeStyle &) = delete;
    uint16_t id;
    int32_t rc = 0;

  private:
    static bool Open(ChtInstance *chart, uint32_t item, ChtRangeCursor *cursor) {
        return chItemAvailable(chart, item) && init_range_cursor(item, 0, 0, cursor);
    }
    bool held_ = false;
};

bool ThreeD(const ChtInstance *chart) { return chart->option_word & k3DBits; }

// The selected part is the whole legend (its box) rather than its names.
bool WholeSelected(const ChtInstance *chart) {
    return chart->selection[1] == kWholeObject || chart->selection[1] == 0xFFFF;
}

int32_t EdgeWidth(uint16_t style) {
    uintptr_t w = 0;
    if (Pool() && WSMSElemQuery(Pool(), style, SE_EDGE_WIDTH, &w) != 0)
        return 0;
    return int32_t(w);
}

// The element of series s's name in the legend, drawn within box.
ChtElementSpec LegendNameSpec(int32_t s, const ChtRect32 &box) {
    ChtElementSpec spec;
    spec.kind = CHT_KIND_LEGEND_NAME;
    spec.item = kEntryItem;
    spec.index = s;
    spec.bounds = box;
    spec.bounds_test = 1;
    return spec;
}

// The name of entry k: its lines as the block wrapped them, drawn from the
// cell's left edge (or centred over a sample under it).
int32_t DrawEntryName(ChtInstance *chart, const ChtTextBlock &block, int32_t k, int32_t s, const ChtRect32 &cell,
                      const char *name, bool centred) {
    return chWalkElementWith(LegendNameSpec(s, cell), [&]() -> int32_t {
        ChtTextItem item;
        int32_t rc = chInitTextItem(&item, name, chart->styles.legend_text);
        if (rc == 0 && block.line_sets && k < block.item_count) {
            chLoadItemLines(&item, &block.line_sets[k], false);
            const ChtPoint32 at = chPointToTwips({centred ? (cell.left + cell.right) / 2 : cell.left, cell.top});
            rc = chDrawTextItem(&item, at.x, at.y, centred ? 2 : 0);
            // The lines stay the block's.
            item.lines = ChtLineSet{1, nullptr, 0, 0};
        }
        chFreeTextItem(&item);
        return rc;
    });
}

int32_t DrawEntries(ChtInstance *chart, const ChtRect32 &box, const ChtLegendSpacing &sp, uint8_t samples) {
    ChtTextBlock block;
    int32_t rc = chLayoutLegendBlock(chart, chart->legend_room, &block);
    if (rc)
        return rc;
    ChtSeriesIter iter;
    if (!chIterBegin(chart, &iter, kLegendIteration)) {
        chFreeTextBlock(&block);
        return CHT_ERR_NO_MEMORY;
    }
    // The block centred in the box when the box is larger.
    const ChtPoint32 size = chTextBlockSize(&block);
    ChtPoint32 origin = {box.left, box.top};
    if (box.right - box.left > size.x)
        origin.x += (box.right - box.left - size.x) / 2;
    if (box.bottom - box.top > size.y)
        origin.y += (box.bottom - box.top - size.y) / 2;
    const bool redraw = chart->element_list.redraw_busy;
    const uint32_t align = sp.sample_under ? CHT_CELL_CENTRE : 0;
    int32_t k = 0;
    bool more = true;
    const int32_t columns = int32_t(chTextBlockColumns(&block) & 0xFFFF);
    for (int32_t c = 0; c < columns && more && rc == 0; ++c) {
        const ChtRect32 column = chColumnRect(&block, c, origin);
        const int32_t n = chColumnItemCount(&block, c);
        for (int32_t placed = 0; placed < n && rc == 0;) {
            const char *name = nullptr;
            int32_t s = 0;
            if (!chIterNext(&iter, &name, &s)) {
                more = false;
                break;
            }
            if (!name || !*name)
                continue; // a name-less entry takes no cell
            const ChtRect32 cell = chItemCellRect(&block, k, origin, align);
            if (samples && !redraw) {
                ChtRect32 q = {column.left, cell.top, column.left + sp.sample_width, cell.top + sp.sample_height};
                if (sp.sample_under)
                    q = chOffsetRect(q, (column.right - column.left - sp.sample_width) / 2,
                                     sp.below_gap + cell.bottom - cell.top);
                else
                    q = chOffsetRect(q, -(sp.side_gap + sp.sample_width), 0);
                rc = iter.by_slice ? chDrawPieLegendSample(chart, s, iter.fill, q) : chDrawLegendSample(chart, s, q);
            }
            if (rc == 0) {
                if (chLegendNamesHandled(chart))
                    chDrawCornerHandles(CHT_KIND_LEGEND_NAME, cell);
                else
                    rc = DrawEntryName(chart, block, k, s, cell, name, sp.sample_under);
            }
            if (chWalkPoll(chart))
                rc = CHT_ERR_STOPPED;
            ++placed;
            ++k;
        }
    }
    chIterEnd(&iter);
    chFreeTextBlock(&block);
    return rc;
}

} // namespace

int32_t chDrawLegendSample(ChtInstance *chart, int32_t s, const ChtRect32 &q) {
    const ChtSeriesRecord *r = chSeriesAt(chart, s);
    if (!r)
        return 0;
    uint8_t k = chSeriesPlotKind(chart, r);
    const bool three_d = ThreeD(chart);
    const bool scatter = chart->kind == CHT_KIND_SCATTER;
    const bool override_line = (k & CHT_PLOT_LINE) && (chart->option_word & kLineOverride);
    uint16_t style = r->styles.fill;
    if (k & CHT_PLOT_HIGH_LOW) {
        // High and low show the high series' line; open and close their
        // own line, or the box they draw.
        if (s <= kLowSeries) {
            const ChtSeriesRecord *high = chSeriesExists(chart, 0) ? chSeriesAt(chart, 0) : nullptr;
            style = (high ? high : r)->styles.line_edge;
        } else if (chart->series_draw.series_lines & CHT_OPEN_CLOSE_BOXES) {
            if (chart->variant == CHT_VARIANT_TWO_BOXES)
                style = chart->styles.extra_fill[s == kCloseSeries ? 1 : 0];
            k = CHT_PLOT_AREA;
        } else {
            style = r->styles.line_edge;
        }
    } else if ((!three_d && !(k & (CHT_PLOT_BAR | CHT_PLOT_AREA))) || scatter || override_line) {
        style = r->styles.line_edge;
    }
    // Painted, the sample shows the colours the series' first point takes
    // from its ranges, as the series itself does.
    const RangeStyle refined(chart, s, style);
    if (refined.rc)
        return refined.rc;
    style = refined.id;
    // A scatter series keeps its line and marker switches in bits of its own.
    const bool shows_line = scatter ? (r->attrs[0] & CHT_SCATTER_LINE) : (r->attrs[0] & CHT_SERIES_DRAW_LINE);
    const bool markers =
        scatter ? (r->attrs[0] & CHT_SCATTER_MARKERS) != 0 : (k & CHT_PLOT_LINE) && chShowsMarkers(chart, r);
    const RangeStyle marker_edge(chart, s, r->styles.marker_edge, markers);
    ChtElementSpec spec;
    spec.kind = CHT_KIND_LEGEND_SAMPLE;
    spec.item = int16_t(r->number);
    spec.index = s;
    spec.bounds = q;
    return chWalkElementWith(spec, [&]() -> int32_t {
        // A flat chart's bars drawn as a picture show it in their sample.
        if ((k & CHT_PLOT_BAR) && chBarShowsPicture(chart, r))
            return chDrawPicture(chSeriesPictureNumber(chart, r->number), q);
        // A fill style (not a line's) fills the sample, without an edge.
        if ((style & kStyleKindMask) == CHT_STYLE_FILL && chStyleHasFill(Pool(), style))
            chFillRect(q, style);
        const bool filled = (three_d || (k & (CHT_PLOT_BAR | CHT_PLOT_AREA))) && !scatter && !override_line;
        if (filled)
            chOutlineRect(q, r->styles.border_edge);
        if (!scatter && !(k & (CHT_PLOT_LINE | CHT_PLOT_HIGH_LOW)))
            return 0;
        if ((k & CHT_PLOT_HIGH_LOW) && s < CHT_ROLE_COUNT) {
            // A role's sample: the high-low line upright, a tick across.
            if (s <= kLowSeries) {
                const int32_t x = (q.left + q.right) / 2;
                chDrawLine(x, q.top, x, q.bottom, style);
            } else {
                const int32_t y = (q.top + q.bottom) / 2;
                chDrawLine(q.left, y, q.right, y, style);
            }
            return 0;
        }
        if (shows_line || (k & CHT_PLOT_HIGH_LOW)) {
            // A horizontal line through the middle, kept inside by half its width.
            const int32_t w = EdgeWidth(style);
            const int32_t y = (q.top + q.bottom) / 2;
            const int32_t right = q.right - w / 2 - (w % 2);
            chDrawLine(q.left + w / 2, y, right, y, style);
        }
        // A series that shows markers shows one at the sample's centre.
        if (markers) {
            const ChtPoint centre = {(q.left + q.right) / 2, (q.top + q.bottom) / 2};
            chDrawMarker(chart, chSeriesMarkerBox(chart, centre, r), r->styles.marker_symbol, -1, r->number,
                         r->styles.marker_fill, marker_edge.id);
        }
        return 0;
    });
}

int32_t chDrawPieLegendSample(ChtInstance *chart, int32_t slice, uint16_t fill, const ChtRect32 &q) {
    ChtElementSpec spec;
    spec.kind = CHT_KIND_LEGEND_SAMPLE;
    spec.item = -1;
    spec.index = slice;
    spec.bounds = q;
    const ChtPieSet *set = chPieSetOf(chart);
    const uint16_t edge = set ? set->edge_style : CHT_NO_STYLE;
    return chWalkElementWith(spec, [&]() -> int32_t {
        if ((fill & kStyleKindMask) == CHT_STYLE_FILL && chStyleHasFill(Pool(), fill))
            chFillRect(q, fill);
        if (edge)
            chOutlineRect(q, edge);
        return 0;
    });
}

int32_t chDrawLegendName(ChtInstance *chart, int32_t s, const ChtRect32 &box, const char *name) {
    return chWalkElementWith(LegendNameSpec(s, box), [&]() -> int32_t {
        chMoveTo(box.left, box.top);
        return chTextAt(name, chart->styles.legend_text);
    });
}

bool chLegendNamesHandled(const ChtInstance *chart) { return chart->element_list.redraw_busy && !WholeSelected(chart); }

int32_t chDrawLegend(ChtInstance *chart, const ChtRect32 &box, uint8_t samples) {
    if (!chLegendHasText(chart))
        return 0;
    const uint16_t frame = chart->styles.legend_frame;
    int32_t rc = 0;
    chPushElement();
    chSetElementKind(CHT_KIND_LEGEND);
    chSetElementItem(1);
    chSetElementIndex(0);
    chSetElementBounds(box);
    chSetElementBoundsTest(chStyleHasFill(Pool(), frame) ? 1 : 0);
    if (chWalkEnter()) {
        ChtTextMetrics m = {};
        chTextMetrics(chart->styles.legend_text, &m);
        ChtLegendSpacing sp;
        chLegendSpacing(chart, m.ascent, m.descent, &sp);
        const bool redraw = chart->element_list.redraw_busy;
        if ((chart->frame_flags & CHT_FRAME_LEGEND_BOX) && !redraw && chWalkDraw()) {
            chDrawFrameRect(box, frame, CHT_NO_STYLE);
            chWalkAfterDraw();
        }
        if (redraw && WholeSelected(chart))
            chDrawCornerHandles(CHT_KIND_LEGEND, box);
        rc = chart->kind == CHT_KIND_COMBINATION ? chDrawHighLowLegend(chart, box, samples)
                                                 : DrawEntries(chart, box, sp, samples);
        chWalkLeave();
    }
    chPopElement();
    return rc;
}
