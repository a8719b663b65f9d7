// The legend's measures and text block (legend_layout.h).
#include "chart/draw/legend_layout.h"

#include <algorithm>

#include "chart/draw/frame_objects.h"
#include "chart/draw/legend_high_low.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"

namespace {

constexpr uint8_t kPlacementMask = 0x0F;
constexpr uint16_t k3DBits = 0x0003;
// The legend's walk over the series (names of shown series, legend order).
constexpr uint32_t kLegendIteration = 18;
// The share of the frame a legend may take: across the chart above or below
// the plot, down the chart beside it.
constexpr int32_t kRowShare = 90;
constexpr int32_t kColumnShare = 75;

bool RowPlacement(uint8_t placement) {
    const uint8_t p = placement & kPlacementMask;
    return p == 1 || p == 6;
}

struct Entries {
    ChtSeriesIter iter;
    bool started;
    uint16_t font;
    ChtItemSize minimum;
};

// Hands out the series names in legend order, each with the sample's room.
int32_t NextEntry(void *user, const char **text, uint16_t *style, ChtItemSize *minimum) {
    auto *e = static_cast<Entries *>(user);
    const char *name = nullptr;
    int32_t series = 0;
    if (!e->started || !chIterNext(&e->iter, &name, &series))
        return 0;
    *text = name;
    *style = e->font;
    *minimum = e->minimum;
    return 0;
}

// The room of a legend: the layout's limit, and a share of the frame.
ChtPoint32 LegendRoom(const ChtInstance *chart, ChtPoint32 limit) {
    if (RowPlacement(chart->legend_placement))
        return {std::min(limit.x, chPercentToUnits(kRowShare)), limit.y};
    return {limit.x, std::min(limit.y, chPercentToUnits(kColumnShare))};
}

// The legend's size in layout units (not held to its room); 0 or an error.
int32_t MeasureLegend(ChtInstance *chart, ChtPoint32 limit, ChtPoint32 *size) {
    ChtPoint32 device = {0, 0};
    if (chart->kind == CHT_KIND_COMBINATION) {
        ChtHighLowLayout hl;
        chLayoutLegendColumns(chart, &hl);
        device = {hl.width, hl.height};
    } else {
        ChtTextBlock block;
        const int32_t rc = chLayoutLegendBlock(chart, limit, &block);
        if (rc)
            return rc;
        device = chTextBlockSize(&block);
        chFreeTextBlock(&block);
    }
    const ChtUnitPoint u = chDeviceToUnits({device.x, device.y}, chart->element_list.frame);
    *size = {u.x, u.y};
    return 0;
}

int32_t Twips(int32_t device, bool y) { return y ? chDeviceToTwipsY(device) : chDeviceToTwipsX(device); }

} // namespace

bool chLegendShowsLine(ChtInstance *chart) {
    if (chart->option_word & k3DBits)
        return false;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        const ChtSeriesRecord *r = chSeriesAt(chart, s);
        if (r && r->has_data && !(r->flags & CHT_SERIES_HIDDEN) && (chSeriesPlotKind(chart, r) & CHT_PLOT_LINE))
            return true;
    }
    return false;
}

void chLegendSpacing(ChtInstance *chart, int32_t a, int32_t d, ChtLegendSpacing *out) {
    *out = ChtLegendSpacing{};
    const bool line = chLegendShowsLine(chart);
    out->row_layout = RowPlacement(chart->legend_placement) ? 1 : 0;
    out->sample_under = chart->kind == CHT_KIND_COMBINATION || (line && !out->row_layout);
    if (out->sample_under) {
        out->sample_width = 5 * a / 2;
        out->sample_height = (3 * a + 2) / 4;
        out->below_gap = d;
        out->cell_inset[1] = (d + 1) / 2;
        out->cell_inset[3] = (d + 1) / 2 + out->sample_height + out->below_gap;
    } else {
        out->sample_width = line ? 2 * a : a;
        out->sample_height = a;
        out->side_gap = a / 2;
        out->cell_inset[0] = out->side_gap + out->sample_width;
        out->cell_inset[1] = (d + 1) / 2;
    }
    if (chart->kind == CHT_KIND_COMBINATION) {
        out->role_sample_width = 3 * a / 2;
        out->role_sample_height = a;
        out->role_gap = 3 * a / 5;
        out->role_quarter = a / 4;
    }
}

int32_t chLayoutLegendBlock(ChtInstance *chart, ChtPoint32 limit, ChtTextBlock *block) {
    chInitTextBlock(block);
    const uint16_t font = chart->styles.legend_text;
    ChtTextMetrics m = {};
    chTextMetrics(font, &m);
    ChtLegendSpacing sp;
    chLegendSpacing(chart, m.ascent, m.descent, &sp);
    const ChtPoint32 room = LegendRoom(chart, limit);
    const ChtUnitPoint device = chUnitsToDevice(false, {room.x, room.y}, chart->element_list.frame);
    // The box's borders inside the room, and half a character around the
    // entries; a sample stands before each column's names (or under each
    // name), and the gaps between rows and columns leave room for them.
    const ChtRect32 frame =
        (chart->frame_flags & CHT_FRAME_LEGEND_BOX) ? chFrameRoom(chart->styles.legend_frame) : ChtRect32{0, 0, 0, 0};
    const int32_t pad = m.ascent / 2;
    ChtTextBlockBounds b = {};
    b.preferred_width = b.maximum_width = Twips(device.x, false);
    b.preferred_height = b.maximum_height = Twips(device.y, true);
    b.left = Twips(frame.left + pad + sp.cell_inset[0], false);
    b.top = Twips(frame.top + sp.cell_inset[1], true);
    b.right = Twips(frame.right + pad + sp.cell_inset[2], false);
    b.bottom = Twips(frame.bottom + sp.cell_inset[3], true);
    b.column_gap = Twips(sp.cell_inset[0] + m.ascent, false);
    b.row_gap = Twips(sp.cell_inset[1] + sp.cell_inset[3], true);
    Entries e = {};
    e.font = font;
    e.minimum =
        sp.sample_under ? ChtItemSize{Twips(sp.sample_width, false), 0} : ChtItemSize{0, Twips(sp.sample_height, true)};
    e.started = chIterBegin(chart, &e.iter, kLegendIteration);
    if (!e.started)
        return CHT_ERR_NO_MEMORY;
    const int32_t rc = chLayoutTextBlock(e.iter.count, &NextEntry, &e, b, block);
    chIterEnd(&e.iter);
    return rc;
}

ChtPoint32 chSizeLegend(ChtInstance *chart, ChtPoint32 limit) {
    chart->legend_room = limit;
    if (!chLegendHasText(chart))
        return {0, 0};
    // A high-low legend keeps to the layout's limit; others to their share.
    const ChtPoint32 room = chart->kind == CHT_KIND_COMBINATION ? limit : LegendRoom(chart, limit);
    uint16_t *const font[] = {&chart->styles.legend_text};
    ChtPoint32 size = {0, 0};
    do {
        if (MeasureLegend(chart, limit, &size) != 0)
            return {0, 0};
    } while (chShrinkToFit(size, room, font, 1));
    return {std::min(size.x, limit.x), std::min(size.y, limit.y)};
}
