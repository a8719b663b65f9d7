// The chart instance: one per embedded chart, zero-filled at creation, and
// the records inside it that the host interface and the layout's start-up
// use. Fields that belong to later parts of the engine join this record as
// those parts are built; the instance block is always sizeof(ChtInstance).
#pragma once

#include <cstdint>

#include "chart/core/containers.h"
#include "zvcher22/chart_component.h"

struct WGLContext;
struct WSMStylePool;
struct ChtPointList;
struct ChtDataSheet;
struct ChtDataBlock;
struct ChtStoredObjects;
struct ChtPictureStore;

// Chart kinds: how the layout draws a chart (the chart styles name them;
// a new chart is of the bar kind until a style is applied).
constexpr uint8_t CHT_KIND_LINES = 0;
constexpr uint8_t CHT_KIND_BARS = 1;
constexpr uint8_t CHT_KIND_SCATTER = 2;
constexpr uint8_t CHT_KIND_STACKED_BARS = 3;
constexpr uint8_t CHT_KIND_PIE = 4;
constexpr uint8_t CHT_KIND_COMBINATION = 5; // high-low-close-open with bars and lines
constexpr uint8_t CHT_KIND_MIXED = 7;
constexpr uint8_t CHT_KIND_GROUPS = 9; // the styles 30-34
constexpr uint8_t CHT_KIND_RADAR = 10;
constexpr uint8_t CHT_KIND_NUMBER_GRID = 11;
constexpr uint8_t CHT_KIND_NONE = 255; // styles 24 and 29

constexpr uint16_t CHT_STACK_SEPARATE_X = 0x0004;

constexpr int CHT_AXIS_COUNT = 3; // category, value, second value
constexpr int CHT_SERIES_SLOTS = 31;
constexpr int CHT_SERIES_COUNT = 30;
constexpr uint32_t CHT_FRAME_UNITS = 32767; // layout units across the chart frame
constexpr int CHT_COLOUR_SLOTS = 129;       // host-palette slots 256-384

// ---- Number formats (the formatting: chart/store/number_format.h) ----------

// Number-format kinds.
constexpr uint8_t CHT_NF_GENERAL = 0;
constexpr uint8_t CHT_NF_NUMBER = 1;
constexpr uint8_t CHT_NF_CUSTOM = 2;
constexpr uint8_t CHT_NF_DATE = 3;
constexpr uint8_t CHT_NF_TIME = 6;
constexpr uint32_t CHT_NF_RECORD_BYTES = 21;
// The capacity callers give the formatter.
constexpr uint32_t CHT_NF_TEXT_CAPACITY = 30;

struct ChtNumberFormat {
    uint8_t kind;
    int16_t sub; // currency index (kind 1), date or time sub-format (3, 6)
    int32_t thousands;
    int32_t parentheses;
    int32_t scientific;
    int32_t percent;
    int16_t decimals;
};

// ---- Axis scales (the computation: chart/layout/axis_scale.h) --------------

// Scale kinds of an axis.
constexpr uint8_t CHT_SCALE_LINEAR = 0;
constexpr uint8_t CHT_SCALE_CATEGORY = 1;
constexpr uint8_t CHT_SCALE_PERCENT = 2;
constexpr uint8_t CHT_SCALE_LOG = 4;

// Automatic flags: a clear bit means the user's value is used.
constexpr uint8_t CHT_AUTO_MAXIMUM = 0x01;
constexpr uint8_t CHT_AUTO_MINIMUM = 0x02;
constexpr uint8_t CHT_AUTO_MAJOR = 0x04;
constexpr uint8_t CHT_AUTO_MINOR = 0x08;
constexpr uint8_t CHT_AUTO_ALL = 0x0F;
constexpr uint8_t CHT_AXIS_FIXED_EXPONENT = 0x04;

// The scale settings and results of one axis.
struct ChtAxisScale {
    uint32_t axis_number; // 0 category, 1 value, 2 second value
    uint8_t auto_flags;
    uint8_t axis_flags;
    double user_minimum; // on a logarithmic axis the power of ten
    double user_maximum;
    uint8_t scale_kind;
    double user_minor_step;
    double minor_step;
    int32_t minor_tick_count;
    double user_major_step;
    double major_step; // decades on a logarithmic axis
    int32_t major_tick_count;
    ChtNumberFormat label_format; // its kind decides the exponent and scaling
    int16_t user_exponent;
    double scale_minimum; // log10 on a logarithmic axis
    double scale_maximum;
    double scale_range;
};

struct ChtPoint32 {
    int32_t x, y;
};

// A rectangle as origin and extent in layout units of the chart frame.
struct ChtUnitRect {
    int32_t x, y, w, h;
};

// The style slots of an axis (ids of the chart's style pool).
struct ChtAxisStyles {
    uint16_t line;
    uint16_t major_tick, minor_tick;
    uint16_t major_grid, minor_grid;
    uint16_t label_text;
    uint16_t title_text;
    uint16_t subtitle_text;
    uint16_t frame;
};

// What the axis frame layout reads and writes of an axis (layout units).
struct ChtAxisLayout {
    ChtPoint32 title_extent;
    ChtPoint32 caption_extent;
    ChtPoint32 label_band;
    // A 3D chart's category labels: how far along (first) and down
    // (second) the box's front edge they stand off their ticks.
    int32_t label_offset[2];
    ChtPoint32 first_overhang;
    ChtPoint32 available_length;
    ChtPoint32 data_length;
    uint16_t user_label_skip; // 0 or 1: automatic
    uint16_t label_char_width;
    uint8_t label_orientation; // 0 flat, 1 staggered, 2 quarter turn, 4 slanted, 5 three quarters
    uint8_t label_turn;        // the layout's turn of automatic labels (a 3D chart's crowded ones), 0 none
    int32_t widest_label;      // of the last measuring, 0: not known
    uint8_t text_shown;        // bit 4 tick labels, bit 5 title, bit 6 caption
    uint8_t title_across;      // the title and caption stand across the axis, beside its labels
    uint8_t caption_placement; // 2: the caption takes no band of its own
    // The plot-dependent rectangles: axis frame, labels, caption, title.
    ChtUnitRect frame_rect, label_rect, caption_rect, title_rect;
};

// Reference lines of an axis: up to 19 values across the plot.
constexpr int CHT_REF_LINE_SLOTS = 19;
struct ChtRefLines {
    uint8_t flags; // bit 0 lines shown, bit 1 their labels, bit 2 defaults given
    uint8_t count; // 1..19 once set
    double values[CHT_REF_LINE_SLOTS];
};

// Where an axis stands on the device once its ends are placed: the line
// from axis unit 0 to unit 32767 (device units of the drawing context).
struct ChtAxisDevice {
    ChtPoint32 start, end;
    int32_t length;
};

// The running sums of the stacked series of one plot kind on a value axis:
// k entries per category in series order (chart/draw/bar_series.h).
struct ChtStackTable {
    int32_t count;         // k, stacked series of the kind
    int32_t categories;    // m
    double *values;        // k x m running sums (-1e308: missing)
    ChtPoint32 *positions; // bars: the device corner of each segment
};
constexpr int CHT_STACK_KINDS = 3; // lines, bars, areas

// The layout bit of an axis (its first attribute byte) whose scale runs
// the usual way: without it a flat chart's category axis runs from its far
// end, and a radar axis places its values from the rim inward.
constexpr uint8_t CHT_AXIS_ATTR_ASCENDING = 0x40;

struct ChtAxisRecord {
    uint8_t number;
    uint16_t code;
    uint8_t attr[2];
    double cross_value;
    int32_t cross_position; // 0..32767
    uint8_t scale_kind;     // 1 category, 0 linear
    uint16_t field_a, field_b;
    uint8_t flag_a, flag_b;
    uint16_t field_14;
    uint8_t byte_0;
    uint16_t field_2;
    uint16_t field_1;
    uint16_t field_0;
    uint8_t byte_16;    // the placement byte: 16 own side, bit 5 opposite side, 48 both sides
    ChtAxisScale scale; // the scale settings and what the layout computed
    ChtAxisStyles styles;
    ChtAxisLayout layout;
    ChtRefLines ref_lines;
    uint8_t major_mark, minor_mark; // tick placement: 1 inside, 2 across, others outside
    uint8_t second_flags;           // bit 7: base lines where the category axis crosses
    ChtAxisDevice device;
    // The stacks of the series drawn against a value axis, by kind.
    ChtStackTable stacks[CHT_STACK_KINDS];
    int32_t negative_totals; // the negative stack of a category shows its total too
    int16_t highest_area;    // the highest-numbered area series, -1: none
    // The axis properties' own state: the current manual gridline (1-based,
    // 0 none) and the placement bits of the title (bit 0: beside the axis)
    // and the subtitle (bit 7: adjacent).
    uint8_t current_gridline;
    uint8_t title_bits;
    // The rotation of the tick labels (bit 6: a quarter turn, bit 7: three
    // quarters), kept in the top bits of the record's tick-label placement.
    uint8_t label_rotation;
};

// Bits of a series' first attribute byte: the second value axis, the line
// drawn, the markers drawn.
constexpr uint8_t CHT_SERIES_SECOND_AXIS = 0x01;
constexpr uint8_t CHT_SERIES_DRAW_LINE = 0x02;
constexpr uint8_t CHT_SERIES_MARKERS = 0x04;
// Bits of the chart's option word: 3D view, connect missing points,
// markers in 3D view too.
constexpr uint16_t CHT_OPTION_3D = 0x0003;
constexpr uint16_t CHT_OPTION_CONNECT_MISSING = 0x0080;
constexpr uint16_t CHT_OPTION_3D_MARKERS = 0x8000;

// Plot kind codes of a series.
constexpr uint8_t CHT_PLOT_LINE = 1;
constexpr uint8_t CHT_PLOT_BAR = 2;
constexpr uint8_t CHT_PLOT_AREA = 4;
constexpr uint8_t CHT_PLOT_HIGH_LOW = 8;
constexpr uint8_t CHT_SERIES_HIDDEN = 0x40;

// A series' style block (style ids) and its default data settings.
struct ChtSeriesStyles {
    uint16_t line_edge, border_edge, fill, text;
    uint16_t marker_edge, marker_fill;
    uint8_t marker_symbol;
    uint16_t label_text, label_work;
};

// The geometry a series keeps between paints (chart/draw/line_series.h):
// its polyline, the list before lone points were dropped, its area polygon
// and its runs (polylines split at missing values).
struct ChtSeriesGeometry {
    ChtPointList *polyline;
    ChtPointList *full_list;
    ChtPointList *area;
    int32_t run_limit; // 0: not split into runs
    int32_t run_count;
    int32_t *runs; // run_limit + 1 point counts
    int32_t marker_count;
    int32_t rank; // 1-based place within its cluster or stack
};

// What the last regression fit of a series found (the missing value: none;
// points used 32768 while a fit found no count). Zeroed, as a new series
// has it, it means no fit has run: every result none.
struct ChtRegressionResults {
    uint8_t fitted;
    double r_squared, slope, intercept;
    int32_t points_used;
};

struct ChtSeriesRecord {
    uint16_t number; // i
    uint16_t next;   // i + 1
    uint8_t attrs[3];
    uint16_t reserved[4];
    // A name or at least one number: the series is in use (the stream's
    // series-in-use mask and the readers of "in use" take this word).
    uint16_t has_data;
    uint8_t plot_kind;
    uint8_t flags; // bit 6: hidden
    uint8_t label_place;
    uint8_t show_labels;
    uint8_t value_axis; // 1 value axis, 2 second value axis
    ChtSeriesStyles styles;
    // Default data settings.
    uint8_t setting_byte;
    int32_t setting_words[2];
    double limits[2]; // the missing value until set
    uint16_t setting_short;
    double setting_double;
    int32_t label_angle; // degrees: 0, 45, 90, 270 or 315
    ChtSeriesGeometry geometry;
    ChtRegressionResults regression;
};

// The chart-wide style slots.
struct ChtChartStyles {
    uint16_t title_text[3], title_work[3]; // lines 1-3 and their working copies
    uint16_t note_text[3];
    uint16_t legend_text;
    uint16_t standalone_text;
    uint8_t standalone_flags[2];
    uint16_t chart_frame, title_frame, note_frame, legend_frame;
    uint16_t plot_fill, plot_edge;
    uint16_t stack_totals_text;
    uint16_t extra_fill[2], extra_edge[2];
    uint16_t grid_text[5], table_text[5];
    uint16_t grid_lines[4], table_lines[4];
    uint16_t grid_fill, grid_edge, table_fill, table_edge;
};

// A style of one item (a data point, a slice, a legend entry) overriding its
// object's: in the first label array for kinds whose items keep their styles
// there, in the second for the items of series.
struct ChtLabelRecord {
    uint32_t item;
    uint32_t object;
    uint16_t style;
};
constexpr uint32_t CHT_ANY_OBJECT = 0xFFFFFFFFu; // an override for every series

// The styles of the selection as the host's style controls show them.
struct ChtCurrentStyle {
    uint16_t fill, line, text, marker;
};

// What the series drawing keeps between paints: the stale words (set by the
// layout: rebuild the cached geometry), the plot origin of the last drawing,
// the stack totals' settings.
struct ChtSeriesDrawState {
    uint32_t line_stale, area_stale, bar_stale;
    ChtPoint32 origin;
    uint8_t series_lines; // bit 0: lines join the stacked bars' corners
    ChtPoint32 last_corner;
    int32_t total_angle; // degrees
    ChtNumberFormat total_format;
};

struct ChtItemRecord {
    uint32_t id;
    uint32_t flags;
    void *data;
};

// The chart's frame and its selected elements (chart/draw/element_list.h).
struct ChtElementList {
    ChtRect32 frame; // device coordinates
    uint32_t count;  // equal to elements.count
    uint32_t current;
    uint8_t redraw_busy; // 1 while an element is drawn again
    ChtArray elements;   // ChtElementRecord, oldest first
};

// The instance states and flags of the host interface.
constexpr uint16_t CHT_IFLAG_POOL_NOT_OWNED = 0x0002;
constexpr uint16_t CHT_IFLAG_PALETTE_FROM_HOST = 0x0004;
constexpr uint8_t CHT_SHEET_OWN_DATA = 0x01;
constexpr uint8_t CHT_SHEET_LAYOUT_DECIDED = 0x04;
constexpr uint8_t CHT_SHEET_HOST_LAYOUT = 0x08;
constexpr uint16_t CHT_RANGES_WANTED = 0x0001;
constexpr uint16_t CHT_RANGES_CREATED = 0x0002;
constexpr uint16_t CHT_RANGES_HOST_DECIDES = 0x0004;
constexpr uint16_t CHT_RANGES_WHOLE_HELD = 0x0008;

constexpr uint32_t CHT_HOST_KIND_NONE = 0;
constexpr uint32_t CHT_HOST_KIND_SCRIVANE = 0x10000;
constexpr uint32_t CHT_HOST_KIND_KESTRANE = 0x20000;
constexpr uint32_t CHT_HOST_KIND_OTHER = 0x100000;

constexpr uint32_t CHT_FINAL_WORD = 9;
constexpr int CHT_CLASS_NAME_BYTES = 32;
// The chart's style settings: the style file a new chart takes its look
// from (a full path, empty for none), the subtype the style dialogs show and
// whether the chart's styles follow the host's colours.
constexpr int CHT_STYLE_PATH_BYTES = 525;
// The dialog subtype's mark of a style dialog at work: the another-style
// dialog, or the style file chooser of the chart command.
constexpr uint16_t CHT_STYLE_DIALOG_BUSY = 0x8000;
struct ChtStyleSettings {
    char file_path[CHT_STYLE_PATH_BYTES];
    uint16_t dialog_subtype;
    uint16_t host_colours;
};

// The engine's dialogs open on a chart (each flag set while its dialog is
// up), and the paste options by check-box number (1 checked).
struct ChtDialogState {
    uint16_t type_open;
    uint16_t set_default_open;
    uint16_t file_dialog_open;
    uint32_t paste_open;
    uint8_t paste_options[4]; // boxes 115, 116, 119, 121
};

// The mapping of the device a chart was last painted on.
struct ChtDeviceMetrics {
    ChtPoint32 window_origin, window_extent;
    ChtPoint32 viewport_origin, viewport_extent;
    int32_t dpi_x, dpi_y; // logical pixels per inch
};

// One series entry of the older chart form: mode bits (bits 0-1 the type
// code, bit 2 the picture flag), option bits (bit 0, bits 1-2 the label
// code, bit 6 no colour), a value, and two style numbers (the second the
// fill). The series record of the same index takes copies of the mode and
// option bytes as its type and flag byte.
constexpr int CHT_LEGACY_SERIES = 6;
constexpr uint8_t CHT_LEGACY_TYPE_CODE = 0x03;
constexpr uint8_t CHT_LEGACY_PICTURE = 0x04;
constexpr uint8_t CHT_LEGACY_OPTION_BIT0 = 0x01;
constexpr uint8_t CHT_LEGACY_NO_COLOUR = 0x40;
struct ChtLegacySeries {
    uint8_t mode;
    uint8_t options;
    uint8_t value;
    uint16_t styles[2];
};

// The menu-state word's palette-refreshed mark (the other bits:
// chart/host/menus.h).
constexpr uint32_t CHT_MENU_PALETTE_REFRESHED = 0x020;

struct ChtInstance {
    // Layout and chart settings.
    uint8_t kind;
    uint16_t variant;
    uint16_t style_flags;
    uint16_t stacking; // bit 2: a scatter chart's series have X values of their own
    uint8_t label_margin;
    uint16_t option_word;
    uint8_t option_byte2;
    uint8_t option_byte3;
    uint8_t axis_shown[CHT_AXIS_COUNT];
    uint8_t frame_flags;
    ChtPoint32 frame_origin;
    ChtPoint32 frame_extent;
    uint8_t title_placement, note_placement, legend_placement;
    uint8_t axis_draw_state[6];
    ChtAxisRecord axes[CHT_AXIS_COUNT];
    uint8_t table_flags;
    // The measurements of the data table (0) and of the number grid (1)
    // (chart/layout/data_table.h); null until a layout builds them.
    void *table_layouts[2];
    uint8_t layout_state; // bit 1: the last layout failed; bit 6: an axis scale failed
    uint8_t layout_state_next[2];
    uint8_t layout_flags;   // bit 0: compose the frame objects; bits 1-3 recompute
    uint16_t layout_word;   // bit 0: missing-point options in use; bit 2: paired series
    uint8_t plot_placement; // bit 4 manual, bit 5 keep the stored rectangle
    uint8_t selected_kind;
    uint8_t settings_3d;  // bit 0: the depth projection narrows the plot
    uint8_t legend_order; // bit 0: legend in plot-kind groups
    intptr_t host_data_handle;
    // Frame objects in layout units: title, note, legend, plot, the plot's
    // data area and the number table under the plot.
    ChtUnitRect title_rect, note_rect, legend_rect, plot_rect, data_rect, table_rect;
    uint8_t alignments[3];  // title, note, legend
    ChtPoint32 legend_room; // the room the legend was last laid out in
    // Category spacing (units of the data area).
    int32_t category_count;
    int32_t category_width, bar_width, first_category_pos, bars_across;
    uint8_t bar_overlap, bar_gap; // percentages
    int32_t category_margin;
    uint8_t label_skip[CHT_AXIS_COUNT];
    uint8_t y_axis_choice; // anchored values: 1 the value axis, 0 the second value axis
    uint16_t overlap_counter, bar_count;
    ChtChartStyles styles;
    ChtArray series;
    ChtArray labels_a;
    ChtArray labels_b;
    ChtArray small_records;
    ChtArray item_table;
    void *text_store;
    uint8_t text_store_flags;
    void *view3d;
    void *radar_data;
    void *pie_settings; // ChtPieSet (chart/layout/pie_set.h)
    // Pie label flags: bits 0-1 B range, bit 2 C range, 0x08 value, 0x10
    // percent and 0x20 text labels shown, 0x40 a label style was set, 0x80
    // several pies.
    uint8_t pie_label_flags;
    ChtElementList element_list;
    ChtSeriesDrawState series_draw;
    ChtDataSheet *data_sheet;
    ChtDataBlock *data_block;
    uint16_t sheet_extents[2]; // the sheet's highest index in its two directions
    uint16_t analysis_done;
    uint16_t pending_notice;
    uint8_t sheet_format;
    uint8_t palette_request;
    int32_t resolution[2]; // horizontal, vertical
    uint16_t styles_created;
    void *layout_scratch;
    uint16_t scratch_word;
    intptr_t (*notify_callback)(uintptr_t host);

    // The host interface.
    uint32_t activated;
    uint32_t opened;
    uint16_t open_mode;
    uint32_t activation_words[2];
    uint32_t second_window;
    uint16_t in_place;
    // The host window's activation state as its last message 6 gave it.
    uint32_t window_active;
    uint32_t change_flags[4];
    uint32_t needs_layout;
    uint32_t creating_ranges;
    ChtRect32 chart_rect;
    ChtRect32 previous_rect;
    int32_t extent[2];
    ChtRect32 paint_rect;
    uint16_t device_technology;
    uint16_t range_counts[3];
    uint16_t range_flags;
    uint8_t sheet_flags;
    uintptr_t host_value;
    ChtHostCallback host_callback;
    uint32_t host_menu;
    intptr_t host_dc[2];
    intptr_t second_host_handle;
    WGLContext *drawing_context;
    WSMStylePool *style_pool;
    uint16_t instance_flags;
    intptr_t host_storage;
    uint32_t host_kind;
    int16_t palette_registration;
    uintptr_t memory_handle;
    uint32_t host_window;
    int32_t metric_scale[4]; // scaled viewport width, height, window width, height
    ChtDeviceMetrics metrics;
    int32_t pixel_scale[2];
    uint8_t device_description[CHT_DEVICE_DESCRIPTION_BYTES];
    int32_t font_capability; // of the reference DC at the last paint
    uint8_t host_class_read;
    char host_window_class[CHT_CLASS_NAME_BYTES + 1];
    uint16_t change_counter;
    uint8_t palette_flags[2];
    uint16_t selection[3];
    // Drawing a newly selected element at once: allowed while redraw_enable
    // is set and redraw_hold is 0; its bounds are kept as the last selection.
    uint8_t redraw_enable;
    uint16_t redraw_hold;
    ChtRect32 last_selection;
    // While set (and no text of the chart is being edited), selecting
    // refreshes the style shown for the selection.
    uint8_t style_watch;
    uint8_t editing;
    ChtCurrentStyle current_style;
    uint16_t deferred_count;
    uint16_t deferred_id;
    uint32_t deferred_designator;
    ChtStyleSettings style_settings;
    uint32_t dialog_window;
    uint32_t text_in_unicode;
    // 1 while the properties palette's callback serves a request; the help
    // id of the palette's last help request.
    uint32_t palette_in_progress;
    uint16_t help_context;
    ChtSvcAbortFn abort_check;
    // The text scale steps (chart/layout/text_scale.h): the step the chart
    // was designed at (the last in a new chart) and the step of the last geometry.
    uint16_t design_text_step;
    uint16_t current_text_step;
    uint32_t final_word;
    // The chart stream's record bodies kept between a load and the next save
    // (chart/store/stored_objects.h); null until first needed.
    ChtStoredObjects *stored_objects;
    // The chart's pictures (chart/store/picture_store.h); null until the
    // first is read.
    ChtPictureStore *picture_store;
    // Component properties 11 and 14: property-change notices are sent;
    // undo records are made (0 none, 1 made, 2 applying one records its reverse).
    uint16_t notify_properties;
    uint16_t undo_setting;
    // Undo groups open on this instance (chart/host/undo.h), 0 when none.
    uint16_t undo_group_depth;
    // The chart preset last applied (chart/props/presets.h), 0 after a
    // style is applied.
    uint16_t current_preset;
    // An error kept for the next paint while there was no host window to
    // show it over (chart/host/error_report.h), 0 when none.
    uint16_t pending_error;
    // The data-link slot the link properties name (kind, index), and the Z
    // axis's flags (bit 0: shown).
    uint16_t link_slot_kind;
    uint16_t link_slot_index;
    uint8_t z_axis_flags;
    // The scatter series (bit 1 << series) with a point whose X value was
    // missing or off the X axis's scale when last drawn.
    uint32_t scatter_out_of_range;
    // The scatter series with a point whose X or Y value was missing when
    // last drawn.
    uint32_t scatter_missing;
    // The depth labels' text style (0: the category labels' style) and
    // their step: every step-th depth row is labelled (0: none).
    uint16_t z_axis_label_style;
    uint8_t z_axis_label_step;
    // The selection help (0xAE00): help mode bits 1 and 2 and the show help
    // once flag (each answered once, then cleared), and the radar axis index
    // whose help text was last added, plus 1 (0: none).
    uint8_t help_mode;
    uint8_t help_once;
    uint8_t help_radar_last;
    // The palette colour each host-palette slot colour (256-384) becomes
    // when the chart's colours are remapped (chart/host/colour_use.h).
    uint16_t colour_mapping[CHT_COLOUR_SLOTS];
    // The series entries of the older chart form, one per series 1-6 (the
    // compatibility section carries them; zero in a new chart).
    ChtLegacySeries legacy_series[CHT_LEGACY_SERIES];
    // The chart menu (chart/host/menus.h): the menu-state word (bits 0-4
    // and 6-8 of the menu shown, bit 5 the palette-refreshed mark), the
    // host's command ids of cut, copy, paste and clear (the edit messages'
    // numbers until a host gives its own), and the text walk's done flag.
    uint32_t menu_state;
    uint16_t edit_commands[4];
    uint16_t text_walk_done;
    // The engine's own dialogs (chart/host/dialogs.h): which one is open,
    // and the options the paste-special dialog chose.
    ChtDialogState dialogs;
};

// The series record at an index of the chart's series array; null outside
// the array (or without a chart).
ChtSeriesRecord *chSeriesAt(ChtInstance *chart, int32_t series);
