// What the module state keeps for the drawing of charts: the drawing
// state of the primitives, the element walk's records and state, and the
// hook tables the walk, the selection redraw and the plot entry call. The
// drawing parts (chart/draw) fill the hooks and keep the protocols; the
// records sit here so that the one module state can hold them.
#pragma once

#include <cstdint>

#include "chart/core/rect.h"
#include "platform/base/types.h"
#include "zvcher22/chart_component.h"

struct ChtInstance;
struct ChtElementRecord;
struct ChtPlotPass;
struct WGLContext;

// ---- The drawing primitives' state (chart/draw/primitives.h) ----------------

// A point list from the chart heap: count, bounding rectangle, points.
struct ChtPointList {
    uint16_t count;
    uint16_t capacity;
    ChtRect32 bounds;
    ChtPoint points[1]; // capacity of them
};

// The module's drawing state.
struct ChtDrawState {
    WGLContext *context;
    ChtPoint pen;
    ChtPointList *capture;
    bool painting; // gradients are drawn only while painting
    intptr_t dc;   // the output DC while a paint draws (clipping brackets)
    // The process's "ConnectMissingPoints" setting (the link manager reads
    // it with the link-error settings): 1 (the start) or 0.
    uint8_t connect_missing_points;
};
// The module's drawing state (chart/core/chart_stack.cpp).
ChtDrawState &chDrawState();
// Sets the process's "ConnectMissingPoints" setting: any non-zero value 1.
void chSetConnectMissingPoints(int32_t on);
// Whether a line through a series' missing points joins the points on
// either side: the chart's own option decides, and the process's setting
// set to 0 turns it off for every chart.
bool chConnectsMissingPoints(const ChtInstance *chart);

// ---- The element walk (chart/draw/element_walk.h) ----------------------------

constexpr int CHT_RECORD_SLOTS = 10; // the base record and nine nested ones

// One element as the walk sees it. The same layout serves a laid-out
// element found again by a designator.
struct ChtObjectRecord {
    ChtRect32 bounds; // device units of the drawing context
    ChtRect32 second; // a second rectangle (the data point's anchor)
    uint8_t kind;     // element kind
    int16_t item;
    int32_t index;
    uint8_t bounds_test; // 0: the element kind decides pixel or rectangle hit test
    uint8_t selectable;  // 0: never recorded as a hit
    uint16_t reuse;      // while not 0, a pop decreases it instead of removing
    uint8_t hit_test;    // 0: the point test accepts without testing
};

struct ChtRecordStack {
    uint16_t count; // nested records above the base record
    ChtObjectRecord records[CHT_RECORD_SLOTS];
};

// A hook of the current mode; it looks at the record on top of the stack.
typedef int32_t (*ChtWalkHook)(void);

// What the walk calls to draw the chart's objects, filled by the parts that
// draw them; an empty slot draws nothing and answers 0. Each answers 0, 777
// (stopped) or an error, and follows the hook protocol for what it draws.
struct ChtWalkDrawers {
    // The plot of a two-dimensional chart (plot area, gridlines, axes,
    // series) and of a three-dimensional one.
    int32_t (*plot_2d)(ChtInstance *chart);
    int32_t (*plot_3d)(ChtInstance *chart);
    // Chart kinds with their own plot: scatter (kind 2), pies (kind 4, the
    // parts mask, pie and slice filters; -1 all), radar (10), number grid (11).
    int32_t (*scatter)(ChtInstance *chart);
    int32_t (*pies)(ChtInstance *chart, uint8_t parts, int32_t pie, int32_t slice);
    int32_t (*radar)(ChtInstance *chart);
    int32_t (*number_grid)(ChtInstance *chart);
    // The data table under the plot, walked after the plot (the drawer
    // looks whether the chart shows one).
    int32_t (*data_table)(ChtInstance *chart);
    // The title, note and legend boxes (box in device units, the frame
    // style, the module's selection flags of the object).
    int32_t (*title)(ChtInstance *chart, const ChtRect32 &box, uint16_t frame, uint8_t flag);
    int32_t (*note)(ChtInstance *chart, const ChtRect32 &box, uint16_t frame, uint8_t flag);
    int32_t (*legend)(ChtInstance *chart, const ChtRect32 &box, uint16_t frame, uint8_t flag, uint8_t flag2);
    // A pie chart whose pie set names its slices per pie has no legend.
    bool (*legend_per_pie)(ChtInstance *chart);
    // Stack total labels, called when the chart kind has them; the drawer
    // reads the chart's own flag.
    int32_t (*stacked_totals)(ChtInstance *chart);
    // Marks the plot's selection rectangle when the plot is selected.
    void (*mark_plot_selection)(ChtInstance *chart);
    // Frees the cached blocks of the value axes after a walk.
    void (*release_axis_caches)(ChtInstance *chart);
};

// What the selection redraw calls to draw an element kind again, filled by
// the parts that draw those kinds; an empty slot draws nothing. Axes are
// numbered 0 category, 1 value, 2 second value. Pie elements are drawn
// again through the walk's pie drawer (one part of one pie).
struct ChtRedrawHooks {
    void (*grid_lines)(ChtInstance *chart, int32_t axis, bool major);
    void (*ref_lines)(ChtInstance *chart, int32_t axis);
    // The category axis's ticks may be drawn a second time at an offset.
    void (*tick_marks)(ChtInstance *chart, int32_t axis, bool major, bool second_pass, int32_t offset);
    void (*tick_labels)(ChtInstance *chart, int32_t axis, uint8_t side);
    void (*ref_line_labels)(ChtInstance *chart, int32_t axis);
    void (*legend)(ChtInstance *chart);
    // The plot drawing entry in a mode for a series; a scatter chart's
    // series range [first, end).
    void (*plot)(ChtInstance *chart, uint8_t mode, int32_t series);
    void (*series_range)(ChtInstance *chart, uint8_t mode, int32_t first, int32_t end);
    void (*table_part)(ChtInstance *chart, const ChtElementRecord &element);
    // Radar kinds (spoke -1: every spoke) and three-dimensional parts.
    void (*radar_part)(ChtInstance *chart, const ChtElementRecord &element, int32_t spoke);
    void (*three_d_part)(ChtInstance *chart, const ChtElementRecord &element, int32_t pass);
    // One selection handle's box, in place of its being emitted as an
    // element or drawn inverted (a test looks at the handles this way).
    void (*handle)(const ChtRect32 &box, uint8_t kind, int32_t code);
    // The style kept for an object type refreshed for the selection (added:
    // whether the selection gained an element).
    void (*style_of_object)(ChtInstance *chart, uint8_t type, bool added);
};

// The walk's module state.
struct ChtWalkState {
    uint8_t mode;
    uint32_t serial; // counts the walks begun
    ChtRecordStack stack;
    ChtRecordStack best;            // the stack as it was at the best hit so far
    uint16_t refused;               // pushes refused while the stack was full
    ChtObjectRecord refused_record; // what the setters write meanwhile
    int32_t error;                  // CHT_ERR_WALK_TOO_DEEP after a refused push
    ChtWalkHook enter, leave, draw, after;
    int32_t hit_x, hit_y;  // the hit point
    ChtRect32 rect;        // the hit square, or the containment rectangle
    ChtRect32 clip;        // painting and outlining look only at what meets it
    int32_t best_distance; // of the hit test
    HDC saved_dc;          // the chart's DC while a hit test draws into the bitmap
    HDC memory_dc;
    HBITMAP bitmap; // 7 x 7, one bit per pixel; a clear bit is a drawn pixel
    HGDIOBJ old_bitmap;
    uint32_t saved_draw_mode; // the drawing context's, while a hit test draws black
    bool debug_outline;       // outline every drawn element's bounds
    uint16_t debug_style;
    uint8_t selection_flags[3]; // title, note, legend
    // While chLaidOutBounds walks: the element looked for and the union of
    // the bounds of the records that match it.
    const ChtObjectRecord *sought;
    ChtRect32 sought_bounds;
    bool sought_found;
    ChtWalkDrawers drawers;
    ChtRedrawHooks redraw;
};

// ---- The plot drawing entry (chart/draw/plot_entry.h) ------------------------

// The drawers of the series, filled by the series drawing; each answers 0,
// 777 or an error.
struct ChtPlotDrawers {
    int32_t (*open_cursors)(ChtInstance *chart, ChtPlotPass *pass);
    void (*close_cursors)(ChtInstance *chart, ChtPlotPass *pass);
    int32_t (*build_stack_tables)(ChtInstance *chart, ChtPlotPass *pass);
    void (*free_stack_tables)(ChtInstance *chart, ChtPlotPass *pass);
    int32_t (*lines_and_areas)(ChtInstance *chart, ChtPlotPass *pass, uint8_t kind);
    int32_t (*stacked_bars)(ChtInstance *chart, ChtPlotPass *pass);
    int32_t (*clustered_bars)(ChtInstance *chart, ChtPlotPass *pass);
    int32_t (*line_series)(ChtInstance *chart, ChtPlotPass *pass);
    int32_t (*data_labels)(ChtInstance *chart, ChtPlotPass *pass);
    int32_t (*stack_totals)(ChtInstance *chart, ChtPlotPass *pass);
    // One category of a 3D or high-low chart: ranges, coordinate, values
    // and the category pass.
    int32_t (*category_pass)(ChtInstance *chart, ChtPlotPass *pass, int32_t category);
    // The series range drawing of a scatter chart (mode, first, end).
    int32_t (*series_range)(ChtInstance *chart, int32_t mode, int32_t first, int32_t end);
};
