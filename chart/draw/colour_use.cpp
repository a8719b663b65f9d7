// The colours a chart uses and the host-palette colours remapped
// (colour_use.h).
#include "chart/draw/colour_use.h"

#include "chart/core/engine.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/series_records.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/record_io.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

namespace {

// The colour elements of a style by its kind.
constexpr int16_t kTextColours[] = {14, 15};
constexpr int16_t kEdgeColours[] = {18, 19};
constexpr int16_t kFillColours[] = {22, 23};
constexpr int16_t kFrameColours[] = {18, 19, 22, 23, 25, 26};
constexpr int16_t kCellColours[] = {14, 15, 18, 19, 22, 23};

struct Elements {
    const int16_t *first;
    int count;
};

template <int N> constexpr Elements Of(const int16_t (&list)[N]) { return {list, N}; }

Elements ColoursOf(uint16_t style) {
    switch (style >> 12) {
    case WSM_CHUNK_TEXT:
        return Of(kTextColours);
    case WSM_CHUNK_EDGE:
        return Of(kEdgeColours);
    case WSM_CHUNK_FILL:
        return Of(kFillColours);
    case WSM_CHUNK_FRAME:
        return Of(kFrameColours);
    case WSM_CHUNK_CELL:
        return Of(kCellColours);
    default:
        return {nullptr, 0};
    }
}

// The record's first two bytes come before the replacement list.
constexpr uint32_t kReplacementsAt = 2;
constexpr int kStoredSlots = int(CHT_COLOUR_RECORD_BYTES - kReplacementsAt) / 2;

// The shades the drawing context derives from a palette colour: two rows of
// the 16-column palette lighter or darker, within its 15 rows; the system
// colours above them have none.
constexpr uint32_t kPaletteColumns = 16;
constexpr uint32_t kShadedColours = 240;
constexpr uint32_t kShadeRows = 2;
uint32_t Lighter(uint32_t colour) {
    return colour < kShadeRows * kPaletteColumns ? colour % kPaletteColumns : colour - kShadeRows * kPaletteColumns;
}
uint32_t Darker(uint32_t colour) {
    const uint32_t last_row = kShadedColours - kPaletteColumns;
    const uint32_t down = colour + kShadeRows * kPaletteColumns;
    return down >= kShadedColours ? last_row + colour % kPaletteColumns : down;
}

struct Walk {
    ChtColourVisitFn visit;
    void *context;
};

bool Place(const Walk &w, uint16_t *place, bool shades = false) {
    if (!*place)
        return true; // no style
    const Elements e = ColoursOf(*place);
    for (int i = 0; i < e.count; ++i)
        if (!w.visit(place, e.first[i], shades, w.context))
            return false;
    return true;
}

template <int N> bool Places(const Walk &w, uint16_t (&places)[N]) {
    for (uint16_t &p : places)
        if (!Place(w, &p))
            return false;
    return true;
}

// The chart's own places: frame objects, plot, stack totals, the tables
// and the axes.
bool ChartList(const Walk &w, ChtInstance *chart) {
    ChtChartStyles &s = chart->styles;
    uint16_t *single[] = {&s.legend_text,  &s.standalone_text, &s.chart_frame,      &s.title_frame, &s.note_frame,
                          &s.legend_frame, &s.plot_fill,       &s.plot_edge,        &s.grid_fill,   &s.grid_edge,
                          &s.table_fill,   &s.table_edge,      &s.stack_totals_text};
    for (uint16_t *p : single)
        if (!Place(w, p))
            return false;
    if (!Places(w, s.title_text) || !Places(w, s.title_work) || !Places(w, s.note_text) || !Places(w, s.extra_fill) ||
        !Places(w, s.extra_edge) || !Places(w, s.grid_text) || !Places(w, s.table_text) || !Places(w, s.grid_lines) ||
        !Places(w, s.table_lines))
        return false;
    for (ChtAxisRecord &a : chart->axes) {
        ChtAxisStyles &st = a.styles;
        for (uint16_t *p : {&st.line, &st.major_tick, &st.minor_tick, &st.major_grid, &st.minor_grid, &st.label_text,
                            &st.title_text, &st.subtitle_text, &st.frame})
            if (!Place(w, p))
                return false;
    }
    return true;
}

bool PieList(const Walk &w, ChtInstance *chart) {
    ChtPieSet *set = chPieSetOf(chart);
    if (!set)
        return true;
    return Place(w, &set->edge_style) && Place(w, &set->fill_style) && Places(w, set->title_styles) &&
           Places(w, set->label_styles);
}

// The faces of a 3D plot, taken out of the kept record and put back.
bool FaceList(const Walk &w, ChtInstance *chart) {
    uint16_t faces[CHT_3D_FACE_STYLES];
    if (!ch3DFaceStyles(chart, faces))
        return true;
    const bool done = Places(w, faces);
    chSet3DFaceStyles(chart, faces);
    return done;
}

// A series' area, line and marker styles and its texts; the marker's fill
// with its shades.
bool SeriesList(const Walk &w, ChtSeriesRecord *r) {
    ChtSeriesStyles &st = r->styles;
    for (uint16_t *p :
         {&st.fill, &st.line_edge, &st.border_edge, &st.marker_edge, &st.text, &st.label_text, &st.label_work})
        if (!Place(w, p))
            return false;
    return Place(w, &st.marker_fill, true);
}

bool Overrides(const Walk &w, ChtArray *array) {
    for (uint32_t i = 0; i < array->count; ++i)
        if (!Place(w, &static_cast<ChtLabelRecord *>(chArrayAt(array, i))->style))
            return false;
    return true;
}

struct Remap {
    ChtInstance *chart;
    bool all_set;
};

bool RemapOne(uint16_t *place, int16_t element, bool, void *context) {
    auto *r = static_cast<Remap *>(context);
    uintptr_t colour = 0;
    WSMSElemQuery(r->chart->style_pool, *place, element, &colour);
    if (colour < CHT_COLOUR_SLOT_FIRST || colour > CHT_COLOUR_SLOT_LAST)
        return true;
    const uint16_t mapped = r->chart->colour_mapping[colour - CHT_COLOUR_SLOT_FIRST];
    if (mapped != colour && WSMSElemSet(r->chart->style_pool, place, element, mapped, 1) != 0)
        r->all_set = false;
    return true;
}

struct Gather {
    WSMStylePool *pool;
    uint8_t *used;
};

bool MarkOne(uint16_t *place, int16_t element, bool shades, void *context) {
    auto *g = static_cast<Gather *>(context);
    uintptr_t colour = 0;
    WSMSElemQuery(g->pool, *place, element, &colour);
    if (colour >= uintptr_t(CHT_PALETTE_COLOURS))
        return true;
    g->used[colour] = 1;
    if (shades && colour < kShadedColours) {
        g->used[Lighter(uint32_t(colour))] = 1;
        g->used[Darker(uint32_t(colour))] = 1;
    }
    return true;
}

} // namespace

bool chForEachColourRef(ChtInstance *chart, bool shown_series, ChtColourVisitFn visit, void *context) {
    const Walk w = {visit, context};
    if (!ChartList(w, chart) || !PieList(w, chart) || !FaceList(w, chart))
        return false;
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
        ChtSeriesRecord *r = chSeriesAt(chart, i);
        if (!r)
            break;
        if (shown_series && (!chSeriesExists(chart, i) || (r->flags & CHT_SERIES_HIDDEN)))
            continue;
        if (!SeriesList(w, r))
            return false;
    }
    return Overrides(w, &chart->labels_a) && Overrides(w, &chart->labels_b);
}

bool chRemapColours(ChtInstance *chart) {
    if (!chart || !chart->style_pool || !chart->styles_created)
        return true;
    Remap remap = {chart, true};
    chForEachColourRef(chart, false, &RemapOne, &remap);
    return remap.all_set;
}

bool chInstallColourMapping(ChtInstance *chart, const uint8_t *record) {
    if (!chart || !record)
        return true;
    for (int k = 0; k < CHT_COLOUR_SLOTS; ++k) {
        uint16_t mapped = uint16_t(CHT_COLOUR_SLOT_FIRST + k); // beyond the record: kept
        if (k < kStoredSlots) {
            mapped = chGet16(record + kReplacementsAt + 2 * k);
            if (mapped >= CHT_PALETTE_COLOURS)
                mapped = 0; // shown as colour 0
        }
        chart->colour_mapping[k] = mapped;
    }
    if (chart->drawing_context && chart->style_pool)
        WGLSSetStyleMgr(chart->drawing_context, chart->style_pool);
    return chRemapColours(chart);
}

int32_t chGatherColours(ChtInstance *chart, uint8_t *used) {
    if (!chart || !used)
        return 1;
    // The host's block is only asked for and given back: the chart's own
    // style places are the ones gathered.
    intptr_t block = 0;
    if (chCallHost(chart, CHT_HOST_COLOR_BLOCK, reinterpret_cast<intptr_t>(&block), 0) && block)
        chCallHost(chart, CHT_HOST_RELEASE_COLORS, block, 0);
    if (!chart->style_pool || !chart->styles_created)
        return 0;
    Gather gather = {chart->style_pool, used};
    chForEachColourRef(chart, true, &MarkOne, &gather);
    return 0;
}

namespace {
// The drawing colour table last installed through chSetColourTable.
ChtColourTable g_drawing_colour_table;
} // namespace

ChtColourTable chSetColourTable(WGLContext *context, ChtColourTable table) {
    const ChtColourTable previous = g_drawing_colour_table;
    if (!table.table)
        table.size = 0;
    WGLSSetColorTab(context, table.table, table.size);
    g_drawing_colour_table = table;
    return previous;
}
