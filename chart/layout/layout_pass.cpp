// The layout pass and the composition of the frame objects (layout_pass.h).
#include "chart/core/data_items.h"
#include "chart/layout/layout_pass.h"

#include <algorithm>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/style/default_styles.h"
#include "chart/layout/axis_frame.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/pie_layout.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/data_table.h"
#include "chart/layout/radar_layout.h"
#include "chart/layout/series_records.h"
#include "chart/layout/view3d.h"

namespace {

constexpr uint32_t kOpMask = 0x000F;
constexpr uint32_t kCoordMask = 0x00F0;
constexpr uint32_t kVertical = 0x0010;
constexpr uint32_t kMeasure = 0x0020;
constexpr uint32_t kModeMask = 0x0F00;
constexpr uint32_t kModeBefore = 0x000;
constexpr uint32_t kModeCentre = 0x100;
constexpr uint32_t kModeAfter = 0x200;
constexpr uint32_t kModeLegend = 0x400;
constexpr uint32_t kFarEdge = 0x1000;
constexpr int kAlignShift = 12;
constexpr uint8_t kPlacementMask = 0x0F;
constexpr int32_t kFitsPercent = 95;
constexpr int32_t kMaxRules = CHT_RECIPE_RULES;

ChtUnitRect *Scratch(ChtInstance *) { return static_cast<ChtUnitRect *>(chModule().engine.layout_scratch); }

int32_t &Coord(ChtUnitRect &r, bool y) { return y ? r.y : r.x; }
int32_t &Extent(ChtUnitRect &r, bool y) { return y ? r.h : r.w; }

// Writes a coordinate or extent into an area's rectangle and its slot.
void SetCoord(ChtInstance *chart, uint32_t area, bool y, int32_t value) {
    if (ChtUnitRect *r = chAreaRect(chart, area))
        Coord(*r, y) = value;
    if (ChtUnitRect *s = chScratchSlot(chart, area))
        Coord(*s, y) = value;
}
void SetExtent(ChtInstance *chart, uint32_t area, bool y, int32_t value) {
    if (ChtUnitRect *r = chAreaRect(chart, area))
        Extent(*r, y) = value;
    if (ChtUnitRect *s = chScratchSlot(chart, area))
        Extent(*s, y) = value;
}

// The mode of a rule that follows the legend's placement p.
uint32_t LegendMode(uint32_t coordinate, uint8_t p, uint32_t *far) {
    if (p >= 8)
        return kModeBefore;
    if (coordinate == 0) {
        if (p == 0 || p == 3 || p == 5)
            return kModeAfter;
        if (p == 1 || p == 6)
            return kModeCentre;
    } else {
        if (p <= 2)
            return kModeAfter;
        if (p <= 4)
            return kModeCentre;
    }
    *far = kFarEdge;
    return kModeBefore;
}

void Measure(ChtInstance *chart, uint32_t target, uint32_t op_word, uint32_t mode, ChtPoint32 limit) {
    const ChtLayoutHooks &hooks = chLayoutHooks();
    const uint8_t p = chart->legend_placement & kPlacementMask;
    if (target == CHT_AREA_LEGEND && chart->kind == CHT_KIND_COMBINATION && (p == 1 || p == 6))
        limit = {chPercentToUnits(100), chPercentToUnits(30)};
    if (mode == kModeCentre) {
        const ChtUnitRect &d = chart->data_rect;
        limit = {int32_t(int64_t(limit.x) * d.w / CHT_UNITS), int32_t(int64_t(limit.y) * d.h / CHT_UNITS)};
    }
    const uint8_t align = uint8_t((op_word >> kAlignShift) & 0xF);
    ChtPoint32 size = {0, 0};
    if (chart->frame_flags & target) {
        if (target == CHT_AREA_TITLE) {
            chart->alignments[0] = align;
            if (hooks.size_text_frame)
                size = hooks.size_text_frame(chart, CHT_AREA_TITLE, CHT_ITEM_TITLE_LINES, limit);
        } else if (target == CHT_AREA_NOTE) {
            chart->alignments[1] = align;
            if (hooks.size_text_frame)
                size = hooks.size_text_frame(chart, CHT_AREA_NOTE, CHT_ITEM_NOTE_LINES, limit);
        } else if (target == CHT_AREA_LEGEND) {
            chart->alignments[2] = align;
            if (hooks.size_legend)
                size = hooks.size_legend(chart, limit);
        }
    }
    // A measurer that answers more than it was allowed is held to the limit.
    size.x = std::clamp(size.x, 0, std::max(limit.x, 0));
    size.y = std::clamp(size.y, 0, std::max(limit.y, 0));
    SetExtent(chart, target, false, size.x);
    SetExtent(chart, target, true, size.y);
}

bool HasExtent(ChtInstance *chart, uint32_t targets, bool y) {
    for (uint32_t bit = CHT_AREA_TITLE; bit <= CHT_AREA_DATA; bit <<= 1)
        if (targets & bit)
            if (ChtUnitRect *r = chAreaRect(chart, bit); r && Extent(*r, y) > 0)
                return true;
    return false;
}

int32_t LowestArea(uint32_t mask) {
    for (uint32_t bit = 1; bit <= CHT_AREA_DATA; bit <<= 1)
        if (mask & bit)
            return int32_t(bit);
    return 0;
}

} // namespace

ChtLayoutHooks &chLayoutHooks() { return chModule().engine.layout_hooks; }

ChtUnitRect *chScratchSlot(ChtInstance *chart, uint32_t code) {
    if (!chart)
        return nullptr;
    if (code == CHT_AREA_PLOT)
        return &chart->plot_rect;
    if (code == CHT_AREA_DATA)
        return &chart->data_rect;
    ChtUnitRect *scratch = Scratch(chart);
    if (!scratch)
        return nullptr;
    const uint32_t big = code & 0x1000;
    const uint32_t bits = code & (big ? 0x0FFF : 0x003F);
    if (!bits)
        return nullptr;
    int32_t b = 0;
    while (!(bits & (1u << b)))
        ++b;
    const int32_t slot = big ? 6 + b : b;
    return slot < CHT_SCRATCH_SLOTS ? &scratch[slot] : nullptr;
}

ChtUnitRect *chAreaRect(ChtInstance *chart, uint32_t code) {
    if (!chart)
        return nullptr;
    switch (code) {
    case CHT_AREA_FRAME:
        return Scratch(chart);
    case CHT_AREA_TITLE:
        return &chart->title_rect;
    case CHT_AREA_NOTE:
        return &chart->note_rect;
    case CHT_AREA_LEGEND:
        return &chart->legend_rect;
    case CHT_AREA_PLOT:
        return &chart->plot_rect;
    case CHT_AREA_DATA:
        return &chart->data_rect;
    case 6:
    case 10:
    case 12:
    case 14:
        switch (chart->selected_kind) {
        case 1:
            return &chart->title_rect;
        case 2:
            return &chart->legend_rect;
        case 3:
        case 4:
        case 5:
            return &chart->axes[chart->selected_kind - 3].layout.title_rect;
        case 6:
        case 7:
            return &chart->plot_rect;
        case 8:
            return &chart->table_rect;
        case 9:
            return &chart->note_rect;
        default:
            return (code & CHT_AREA_LEGEND) ? &chart->legend_rect : &chart->title_rect;
        }
    default:
        return nullptr;
    }
}

int32_t chApplyCompositionRule(ChtInstance *chart, const ChtCompositionRule &rule) {
    const uint32_t target = rule.target, word = rule.operation, refs = rule.references;
    const int32_t margin = int32_t(rule.margin);
    const uint32_t op = word & kOpMask, coordinate = word & kCoordMask;
    uint32_t mode = word & kModeMask, far = word & kFarEdge;
    if (coordinate == kMeasure) {
        if (op <= 1)
            Measure(chart, target, word, mode, {int32_t(refs), margin});
        return CHT_OK;
    }
    if (mode == kModeLegend) {
        far = 0;
        mode = LegendMode(coordinate, chart->legend_placement & kPlacementMask, &far);
    }
    const bool y = coordinate == kVertical;
    if (op == 5)
        return target == CHT_AREA_PLOT ? chLayoutByKind(chart) : CHT_OK;
    if (op > 5)
        return CHT_OK;

    // The reference position.
    int32_t p = 0;
    if (mode == kModeBefore || mode == kModeAfter) {
        if (op == 1 || op == 4) {
            p = mode == kModeBefore ? CHT_UNITS : 0;
            for (uint32_t bit = 1; bit <= CHT_AREA_DATA; bit <<= 1) {
                ChtUnitRect *r = (refs & bit) ? chScratchSlot(chart, bit) : nullptr;
                if (!r)
                    continue;
                const int32_t c = Coord(*r, y) + (far ? Extent(*r, y) : 0);
                p = mode == kModeBefore ? std::min(p, c) : std::max(p, c);
            }
        } else if (ChtUnitRect *r = chScratchSlot(chart, uint32_t(LowestArea(refs)))) {
            p = Coord(*r, y) + (far ? Extent(*r, y) : 0);
        }
        if (target == CHT_AREA_PLOT || target == CHT_AREA_DATA || HasExtent(chart, target, y))
            p = mode == kModeBefore ? p - margin : p + margin;
    }

    if (op == 0 || op == 1) {
        ChtUnitRect *r = chAreaRect(chart, target);
        if (r)
            SetExtent(chart, target, y, std::max(0, p - Coord(*r, y)));
        return CHT_OK;
    }
    if (op == 2 || op == 4) {
        ChtUnitRect *r = chAreaRect(chart, target);
        if (!r)
            return CHT_OK;
        const int32_t e = Extent(*r, y);
        if (mode == kModeBefore) {
            SetCoord(chart, target, y, std::max(0, p - e));
        } else if (mode == kModeAfter) {
            SetCoord(chart, target, y, p);
        } else if (mode == kModeCentre) {
            ChtUnitRect *ref = chScratchSlot(chart, uint32_t(LowestArea(refs)));
            // A target wider than the data area is centred on the frame.
            if (ref && refs == CHT_AREA_DATA && int64_t(e) * 100 > int64_t(Extent(*ref, y)) * kFitsPercent)
                ref = chScratchSlot(chart, CHT_AREA_FRAME);
            if (ref)
                SetCoord(chart, target, y, chClampToFrame(Coord(*ref, y) + Extent(*ref, y) / 2, e / 2, e));
        }
        return CHT_OK;
    }
    // Operation 3: every target of the mask in a band as wide as the widest.
    int32_t widest = 0;
    for (uint32_t bit = CHT_AREA_TITLE; bit <= CHT_AREA_LEGEND; bit <<= 1)
        if (ChtUnitRect *r = (target & bit) ? chAreaRect(chart, bit) : nullptr)
            widest = std::max(widest, Extent(*r, y));
    ChtUnitRect *ref = chScratchSlot(chart, uint32_t(LowestArea(refs)));
    for (uint32_t bit = CHT_AREA_TITLE; bit <= CHT_AREA_LEGEND; bit <<= 1) {
        ChtUnitRect *r = (target & bit) ? chAreaRect(chart, bit) : nullptr;
        if (!r)
            continue;
        const int32_t e = Extent(*r, y);
        int32_t c;
        if (mode == kModeCentre)
            c = ref ? chClampToFrame(Coord(*ref, y) + Extent(*ref, y) / 2, e / 2, e) : Coord(*r, y);
        else
            c = (mode == kModeBefore ? std::max(0, p - widest) : p) + (widest - e) / 2;
        SetCoord(chart, bit, y, c);
    }
    return CHT_OK;
}

ChtPoint32 chPlaceManualObject(ChtInstance *chart, uint32_t area, int32_t slot) {
    ChtPoint32 moved = {0, 0};
    ChtUnitRect *r = chAreaRect(chart, area);
    ChtUnitRect *scratch = Scratch(chart);
    if (!r || !scratch || slot < 0 || slot >= CHT_SCRATCH_SLOTS)
        return moved;
    const ChtUnitRect stored = scratch[slot];
    for (bool y : {false, true}) {
        const int32_t e = Extent(*r, y), s = Extent(const_cast<ChtUnitRect &>(stored), y);
        const int32_t p = y ? stored.y : stored.x;
        int32_t c = s >= e ? p + (s - e) / 2 : std::max(0, p - (e - s) / 2);
        if (e < CHT_UNITS)
            c = std::min(c, CHT_UNITS - e);
        (y ? moved.y : moved.x) = c - Coord(*r, y);
        SetCoord(chart, area, y, c);
    }
    return moved;
}

int32_t chLayoutByKind(ChtInstance *chart) {
    ChtUnitRect *scratch = Scratch(chart);
    const bool keep =
        (chart->plot_placement & (CHT_PLACE_MANUAL | CHT_PLACE_KEEP)) == (CHT_PLACE_MANUAL | CHT_PLACE_KEEP);
    const ChtUnitRect saved = chart->plot_rect;
    if (keep && scratch)
        chart->plot_rect = scratch[CHT_SLOT_MANUAL_PLOT];
    int32_t result = CHT_OK;
    switch (chart->kind) {
    case CHT_KIND_PIE:
        // The pies are laid out within the plot, which is their data area.
        chart->data_rect = chart->plot_rect;
        result = chLayoutPies(chart);
        break;
    case CHT_KIND_RADAR:
        // The radar square within the plot becomes the data area.
        chart->data_rect = chart->plot_rect;
        result = chLayoutRadar(chart);
        break;
    case CHT_KIND_NUMBER_GRID:
        result = chLayoutNumberGrid(chart);
        break;
    default:
        result = chLayoutAxisChart(chart);
        break;
    }
    if (keep && scratch)
        chart->plot_rect = saved;
    return result;
}

int32_t chLayoutWithTable(ChtInstance *chart) {
    ChtUnitRect &plot = chart->plot_rect, &table = chart->table_rect;
    const int32_t b = plot.h, tenth = b / 10, h = tenth / 2;
    table.h = b / 3 - h;
    plot.h = b - b / 3 - h;
    table.y = plot.y + plot.h + tenth;
    int32_t result = chLayoutByKind(chart);
    if (result == CHT_OK)
        result = chLayoutHooks().build_table_text ? chLayoutHooks().build_table_text(chart) : chBuildTableLayout(chart);
    if (result != CHT_OK)
        return result;
    table.x = plot.x;
    table.w = plot.w;
    // The data area's categories are spaced again with the plain margin.
    const ChtAxisMargins margins = [&] {
        ChtAxisMargins m{};
        chDefaultAxisMargins(chart, &m);
        return m;
    }();
    chCategorySpacing(chart, false, chart->bars_across, margins.square[0].x);
    return CHT_OK;
}

void chDefaultAxisMargins(const ChtInstance *chart, ChtAxisMargins *m) {
    // Gaps in hundredths of a percent of the frame: 1 % by 0.15 %, and 1 %
    // by 0.35 % before a label band.
    m->title_gap = {chHundredthsToUnits(100), chHundredthsToUnits(15)};
    m->label_gap = {chHundredthsToUnits(100), chHundredthsToUnits(35)};
    const ChtUnitPoint a = chSquareMargin(2, chart->element_list.frame);
    const ChtUnitPoint b = chSquareMargin(3, chart->element_list.frame);
    m->square[0] = {a.x, a.y};
    m->square[1] = {b.x, b.y};
}

void chAssignAxisSides(ChtInstance *chart, ChtAxisSides *sides) {
    std::memset(sides, 0, sizeof *sides);
    enum { L, R, B, T };
    const bool flat = chart->axes[0].attr[0] & 1; // categories along the bottom
    constexpr uint8_t kOwn = 0x10, kOpposite = 0x20;
    const auto place = [&](int axis, int own, int opposite) {
        ChtAxisRecord *a = &chart->axes[axis];
        const uint8_t p = a->byte_16;
        int first = (p & kOwn) || !(p & kOpposite) ? own : opposite;
        if (!sides->side[first]) {
            sides->side[first] = a;
        } else if (!sides->side[first == own ? opposite : own]) {
            first = first == own ? opposite : own;
            sides->side[first] = a;
        }
        if ((p & (kOwn | kOpposite)) == (kOwn | kOpposite)) {
            const int second = first == own ? opposite : own;
            if (sides->side[second])
                return;
            for (int k = 0; k < 2; ++k)
                if (!sides->copies[k]) {
                    auto *copy = static_cast<ChtAxisRecord *>(chMEM_ALLOC(sizeof(ChtAxisRecord)));
                    if (!copy)
                        return;
                    *copy = *a;
                    copy->byte_16 = kOpposite;
                    sides->copies[k] = copy;
                    sides->originals[k] = a;
                    sides->side[second] = copy;
                    return;
                }
        }
    };
    const int cat_own = flat ? B : L, cat_opp = flat ? T : R;
    const int val_own = flat ? L : B, val_opp = flat ? R : T;
    if (chart->axis_shown[0])
        place(0, cat_own, cat_opp);
    const bool both = chart->axis_shown[1] && chart->axis_shown[2];
    if (chart->axis_shown[1])
        place(1, val_own, val_opp);
    if (chart->axis_shown[2]) {
        if (both) // the second value axis takes the other side
            place(2, val_opp, val_own);
        else
            place(2, val_own, val_opp);
    }
}

void chReleaseAxisCopies(ChtAxisSides *sides) {
    for (int k = 0; k < 2; ++k) {
        if (!sides->copies[k])
            continue;
        sides->originals[k]->layout.label_rect = sides->copies[k]->layout.label_rect;
        sides->originals[k]->layout.title_rect = sides->copies[k]->layout.title_rect;
        chMEM_FREE(sides->copies[k]);
        sides->copies[k] = nullptr;
    }
}

int32_t chLayoutAxisChart(ChtInstance *chart) {
    ChtAxisSides sides;
    chAssignAxisSides(chart, &sides);
    ChtAxisMargins margins;
    chDefaultAxisMargins(chart, &margins);
    // The categories' inset: none when a value axis carries bars or bare areas.
    const auto carries = [&](uint8_t bits) { return (chart->axis_shown[1] | chart->axis_shown[2]) & bits; };
    const bool no_inset = carries(0x02) || (carries(0x04) && !carries(0x18));
    margins.square[0] = no_inset ? ChtPoint32{0, 0} : [&] {
        const ChtUnitPoint m = chSquareMargin(5, chart->element_list.frame);
        return ChtPoint32{m.x, m.y};
    }();
    // Labels are measured as they are stored; a 3D chart's fit may turn
    // them again.
    for (ChtAxisRecord &a : chart->axes)
        a.layout.label_turn = 0;
    int32_t result = chFitAxisFrame(chart, sides.side, margins);
    chReleaseAxisCopies(&sides);
    if (result == CHT_OK)
        result = chLayout3DView(chart);
    return result;
}

bool chMissingPointOptionsInUse(ChtInstance *chart) {
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        const ChtSeriesRecord *r = chSeriesAt(chart, s);
        if (!r || !r->has_data || (r->flags & CHT_SERIES_HIDDEN))
            continue;
        const uint8_t k = chSeriesPlotKind(chart, r);
        if (((k & CHT_PLOT_BAR) && (chart->option_word & 0x40)) ||
            ((k & CHT_PLOT_LINE) && (chart->option_word & 0x80)) ||
            ((k & CHT_PLOT_AREA) && (chart->option_word & 0x20)))
            return true;
    }
    return false;
}

void chScaleRadarSpoke(ChtInstance *chart, int axis, double maximum, double minimum) {
    ChtAxisRecord &a = chart->axes[axis];
    if (maximum < 0.0 && (chart->variant == 40 || (a.attr[0] & 0x02)))
        maximum = 0.0;
    if ((a.scale.scale_kind & 0x04) && minimum <= 0.0)
        minimum = 1.0;
    chComputeChartAxisScale(chart, axis, minimum, maximum, 0);
    const int32_t n = a.scale.major_tick_count - 1;
    if (n >= 8)
        chComputeChartAxisScale(chart, axis, minimum, maximum, n < 14 ? (n + 2) / 2 : (n + 4) / 3);
}

int32_t chLayoutChart(ChtInstance *chart, int32_t) {
    if (!chart)
        return CHT_OK;
    ChtChartScope scope(chart);
    const ChtRect32 &frame = chart->element_list.frame;
    if (frame.right == frame.left && frame.bottom == frame.top)
        return CHT_OK;
    chart->layout_state &= 0x01;
    int32_t result = chEnsureDefaultStyles(chart);
    chart->host_data_handle = 0;
    if (!(chart->sheet_flags & CHT_SHEET_OWN_DATA) && chart->kind == CHT_KIND_SCATTER)
        chart->host_data_handle = chCallHost(chart, CHT_HOST_DATA_HANDLE, 0, 0);
    if (result == CHT_OK) {
        chart->layout_word &= uint16_t(~1u);
        if (chMissingPointOptionsInUse(chart))
            chart->layout_word |= 1;
        chart->layout_flags = 15;
        chart->layout_state = 0;
        chart->layout_state_next[0] = chart->layout_state_next[1] = 0;
        result = chRefreshSeriesHasData(chart);
    }
    double minimum[CHT_AXIS_COUNT] = {}, maximum[CHT_AXIS_COUNT] = {};
    if (result == CHT_OK && chart->kind != CHT_KIND_PIE)
        result = chGatherSeriesData(chart, minimum, maximum);
    if (result == CHT_OK && chart->layout_state <= 1 && chart->kind != CHT_KIND_PIE) {
        const int32_t n = chart->category_count;
        chComputeChartAxisScale(chart, 0, minimum[0], maximum[0],
                                chart->kind == CHT_KIND_SCATTER ? 0 : (n == 0 ? 1 : n));
        if (chart->kind == CHT_KIND_RADAR)
            chScaleRadarSpoke(chart, 1, maximum[1], minimum[1]);
        else
            chComputeChartAxisScale(chart, 1, minimum[1], maximum[1], n == 0 ? 1 : 0);
        chComputeChartAxisScale(chart, 2, minimum[2], maximum[2],
                                n == 0 ? 1 : (chart->kind == CHT_KIND_COMBINATION ? 3 : 0));
    }
    if (result == CHT_OK && chart->layout_state < 2) {
        auto *scratch = static_cast<ChtUnitRect *>(chMEM_ALLOC(sizeof(ChtUnitRect) * CHT_SCRATCH_SLOTS));
        if (!scratch) {
            result = CHT_ERR_NO_MEMORY;
        } else {
            ChtEngineState &e = chModule().engine;
            e.layout_scratch = scratch;
            scratch[0] = {chart->frame_origin.x, chart->frame_origin.y, chart->frame_extent.x, chart->frame_extent.y};
            const bool manual_plot = chart->plot_placement & CHT_PLACE_MANUAL;
            if (manual_plot)
                scratch[CHT_SLOT_MANUAL_PLOT] = chart->plot_rect;
            struct Manual {
                uint8_t placement;
                ChtUnitRect *rect;
                uint32_t area;
                int32_t slot;
            };
            const Manual manual[3] = {
                {chart->title_placement, &chart->title_rect, CHT_AREA_TITLE, CHT_SLOT_MANUAL_TITLE},
                {chart->note_placement, &chart->note_rect, CHT_AREA_NOTE, CHT_SLOT_MANUAL_NOTE},
                {chart->legend_placement, &chart->legend_rect, CHT_AREA_LEGEND, CHT_SLOT_MANUAL_LEGEND}};
            if (chart->layout_flags & 1) {
                // A pie's legend names the slices of its first pie: the pies
                // are made before the legend is asked for (without memory
                // the legend stays empty and the pie layout says so).
                if (chart->kind == CHT_KIND_PIE)
                    chRebuildPies(chart);
                for (const Manual &m : manual)
                    if (m.placement & CHT_PLACE_MANUAL)
                        scratch[m.slot] = *m.rect;
                const int32_t row = chRecipeIndex(chart->note_placement, chart->title_placement,
                                                  chart->legend_placement, chLegendHasText(chart));
                uint8_t rules[kMaxRules];
                const int32_t n = chRecipeRules(row, rules);
                for (int32_t i = 0; i < n && result == CHT_OK; ++i)
                    if (const ChtCompositionRule *rule = chRule(rules[i]))
                        result = chApplyCompositionRule(chart, *rule);
                for (const Manual &m : manual)
                    if (m.placement & CHT_PLACE_MANUAL)
                        chPlaceManualObject(chart, m.area, m.slot);
                const uint8_t k = chart->kind;
                if (result == CHT_OK && (chart->table_flags & CHT_TABLE_UNDER_PLOT) && k != CHT_KIND_NUMBER_GRID &&
                    k != CHT_KIND_PIE && k != CHT_KIND_COMBINATION && k != CHT_KIND_SCATTER && k != CHT_KIND_RADAR)
                    result = chLayoutWithTable(chart);
            } else {
                result = chLayoutByKind(chart);
            }
            if (manual_plot) {
                if (chart->plot_placement & CHT_PLACE_KEEP) {
                    chart->plot_rect = scratch[CHT_SLOT_MANUAL_PLOT];
                } else {
                    const ChtPoint32 d = chPlaceManualObject(chart, CHT_AREA_PLOT, CHT_SLOT_MANUAL_PLOT);
                    const auto shift = [&](ChtUnitRect &r) {
                        r.x += d.x;
                        r.y += d.y;
                    };
                    for (ChtAxisRecord &a : chart->axes) {
                        shift(a.layout.frame_rect);
                        shift(a.layout.label_rect);
                        shift(a.layout.caption_rect);
                        shift(a.layout.title_rect);
                    }
                    shift(chart->table_rect);
                    shift(chart->data_rect);
                }
            }
            e.layout_scratch = nullptr;
            chMEM_FREE(scratch);
        }
    }
    if (result != CHT_OK)
        chart->layout_state |= CHT_LAYOUT_FAILED;
    // Data, scales or the plot may have changed: the series rebuild their
    // cached geometry at the next drawing.
    chart->series_draw.line_stale = chart->series_draw.area_stale = chart->series_draw.bar_stale = 1;
    chart->layout_flags = 0;
    chart->layout_state &= uint8_t(~1u);
    chart->layout_state_next[0] = chart->layout_state_next[1] = 0;
    return CHT_OK;
}
