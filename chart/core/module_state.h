// The chart engine's process-wide state: one struct, zero at load.
//
// It holds the engine state block of the layout (current and active chart
// and the pointers loaded on activation), the current-chart stack, the
// state of the drawing and the element walk (drawing_state.h), and the
// module words of the host interface: language library, shared services,
// default instance, code-page state and the rest. The records of the parts
// above are declared here (or in drawing_state.h) so that the one struct
// can hold them; each part works on its own. Unguarded: the engine serves
// one chart operation at a time on the host's thread.
#pragma once

#include <cstdint>

#include "chart/core/drawing_state.h"
#include "chart/core/font_list.h"
#include "chart/core/instance.h"
#include "chart/core/upper_hooks.h"
#include "platform/base/types.h"

struct ChtCodePageState;

constexpr int CHT_STACK_SLOTS = 6;

// ---- The layout (chart/layout) -----------------------------------------------

// One rule of the composition rules (chart/layout/composition_rules.h).
struct ChtCompositionRule {
    uint32_t target;
    uint32_t operation;
    uint32_t references; // a measuring rule: the width limit
    uint32_t margin;     // a measuring rule: the height limit
};

// The layout's measuring, filled by the text and legend code; without
// them every measured size is 0 (layout units of the chart frame).
struct ChtLayoutHooks {
    // A text frame (area 2 title, 4 note) whose first text cell is `cell`.
    ChtPoint32 (*size_text_frame)(ChtInstance *chart, uint32_t area, uint32_t cell, ChtPoint32 limit);
    ChtPoint32 (*size_legend)(ChtInstance *chart, ChtPoint32 limit);
    // Tick label `tick` of an axis.
    ChtPoint32 (*label_size)(ChtInstance *chart, const ChtAxisRecord *axis, int32_t tick);
    // An axis's title block (which 0) or caption block (which 1).
    ChtPoint32 (*axis_text_size)(ChtInstance *chart, const ChtAxisRecord *axis, int32_t which);
    // The texts of the number table under the plot; 0 or an error.
    int32_t (*build_table_text)(ChtInstance *chart);
};

// ---- The international items (chart/store/number_format.h) ---------------------

// The international items (0-14) and their cache.
enum ChtIntlItem : int32_t {
    CHT_INTL_DECIMAL = 0,
    CHT_INTL_THOUSANDS = 1,
    CHT_INTL_MONEY_DECIMAL = 3,
    CHT_INTL_MONEY_THOUSANDS = 4,
    CHT_INTL_HOUR_ZERO = 6,
    CHT_INTL_TIME_SEPARATOR = 7,
    CHT_INTL_MORNING = 8,
    CHT_INTL_AFTERNOON = 9,
    CHT_INTL_MONTHS = 10,
    CHT_INTL_DATE_SEPARATOR = 11,
    CHT_INTL_DATE_ORDER = 12,
    CHT_INTL_IMPORT = 13,
    CHT_INTL_LOCALE = 14,
    CHT_INTL_ITEMS = 15,
};
constexpr uint32_t CHT_INTL_CACHE_BYTES = 126;
constexpr uint16_t CHT_LOCALE_JAPANESE = 1041;

struct ChtIntlCache {
    bool loaded;
    bool message_shown;
    uint8_t bytes[CHT_INTL_CACHE_BYTES];
    uint16_t offset[CHT_INTL_ITEMS];
    uint16_t length[CHT_INTL_ITEMS];
    char months[12][16];
};

// ---- Undo (the records: chart/host/undo.h) -------------------------------------

constexpr uint32_t CHT_UNDO_DESCRIPTION_BYTES = 256;
struct ChtUndoLink;

// The module words of undo (shared by all instances): the undo context (0
// while the user acts; 1 while a record made in context 0 is applied, and
// back), the open group's sequence counter and action code, the last
// description block, and the records handed out and not yet freed.
struct ChtUndoState {
    uint32_t context;
    uint16_t sequence;
    uint16_t action;
    char description[CHT_UNDO_DESCRIPTION_BYTES];
    ChtUndoLink *live;
};

struct ChtEngineState {
    void *series_table;
    ChtInstance *current_chart;
    void *layout_scratch;
    ChtInstance *active_chart;
    uint16_t scratch_word;
    void *pending_object;
    ChtElementList *element_list;
    uint8_t output_mode;
    uint16_t current_element_index;
    uint8_t layout_pending;
    WGLContext *drawing_context;
    WSMStylePool *style_pool;
    int32_t last_alloc_error;
    // The composition rules (built with the first instance) and recipes.
    ChtCompositionRule *rule_table;
    const uint8_t *recipe_table;
    // The layout's measuring (zero sizes until the text code fills it).
    ChtLayoutHooks layout_hooks;
    // The scratch style of the drawing and its flag.
    uint8_t style_cache_flag;
    uint16_t scratch_style;
    // Set by the data sheet: the plot keeps to its limits.
    uint8_t plot_limit;
    // The fit text setting: a legend or title block too big for the room
    // the layout offers shrinks its font step by step.
    uint8_t fit_text;
};

struct ChtChartStack {
    ChtInstance *charts[CHT_STACK_SLOTS];
    int32_t counts[CHT_STACK_SLOTS];
    int32_t top; // -1 when empty
};

// The interface table of the shared services: tags and interfaces.
constexpr int CHT_SERVICE_SLOTS = 2; // "MEM ", "INFO"
struct ChtServiceTable {
    uint32_t tags[CHT_SERVICE_SLOTS + 1]; // zero-ended
    void *interfaces[CHT_SERVICE_SLOTS];
};

// The engine's own palette object: table pointer and reference count.
struct ChtOwnPalette {
    const ChtInterfaceEntry *table;
    int16_t references;
};

// The error queue of the data sheet and its readers: up to eight errors,
// oldest first, with their texts in one 1024-byte area.
constexpr int CHT_ERROR_SLOTS = 8;
constexpr int CHT_ERROR_TEXTS = 4;
constexpr uint32_t CHT_ERROR_AREA_BYTES = 1024;
struct ChtErrorEntry {
    uint16_t kind; // only the high byte is kept
    uint16_t id;
    uint8_t text_count;
    uint16_t texts[CHT_ERROR_TEXTS]; // offsets into the text area
};
struct ChtErrorQueue {
    uint16_t count;
    ChtErrorEntry entries[CHT_ERROR_SLOTS];
    char area[CHT_ERROR_AREA_BYTES];
    uint16_t fill;
    uint32_t (*owner_hook)(void);
};

// The data sheet's service table: bound with the first data-sheet block,
// unbound with the last; the link server's handle: the OLE context
// (ChtOleContext) the charts' link lists are made with (0: none).
struct ChtSheetServices {
    int32_t bound;
    int32_t use_count;
    intptr_t link_server;
};

// The one in-place text edit of the module (chart/host/text_edit.h); all 0
// while no edit is open.
struct ChtTextEditState {
    uint32_t window;       // the edit window; every test whether an edit is open reads it
    ChtInstance *instance; // the chart whose text is edited
    void *control_proc;    // the edit window's own procedure, called for what the engine passes on
    uint32_t font;         // the edit font
    uint32_t designator;   // the edited object, kept from the start to the commit
    uint8_t control_held, shift_held;
    ChtRect32 saved_rect; // the window's rectangle in its parent's client area, as last placed
};

// The properties palette's close timer: the chart whose unregistration
// waits, the timer, and nonzero while one is pending.
struct ChtPaletteTimer {
    ChtInstance *instance;
    uintptr_t timer;
    uint16_t pending;
};

struct ChtModuleState {
    ChtEngineState engine;
    ChtUpperHooks upper_hooks;
    ChtDrawState draw;
    ChtWalkState walk;
    ChtChartStack stack;
    ChtPlotDrawers plot_drawers;

    // Module start.
    HMODULE runtime_module;
    HMODULE own_module;
    HMODULE window_owner;
    uint16_t window_class_atom;
    uint32_t stack_check_bytes;
    uint8_t *stack_fill_start;

    // Default instance.
    ChtInstance *default_instance;
    HGLOBAL default_instance_memory;
    uint16_t default_instance_flag;

    // Shared services and heap.
    ChtServiceTable services;
    ChtOwnPalette own_palette;
    uint16_t palette_from_host;
    ChtPaletteTimer palette_timer;
    ChtFontList font_list;
    ChtFontCache font_cache;
    HMODULE shared_services_module;
    void *service_entry;
    uint32_t heap_error_reports;
    uint32_t debug_value;
    uint16_t debug_flag;
    uint16_t debug_read;
    bool shareable_allocations;

    HMODULE language_library;
    HMODULE unicode_edit_library;
    ChtTextEditState text_edit;
    HMODULE ui_library;
    void *ui_request;
    uint16_t first_instance_steps[2];
    uint32_t native_clipboard_format;
    char native_format_name[64];
    char picture_format_name[64];
    // The native format as a transfer format (LibGenPurpose 14, 15, 25).
    ChtTransferFormat transfer_format;

    int32_t graphics_config_count;
    uint16_t instance_count;
    char host_language[3];

    ChtErrorQueue errors;
    ChtSheetServices sheet_services;
    ChtIntlCache intl;

    // Code pages.
    ChtCodePageState *code_pages;
    HMODULE conversion_library;
    uint16_t country_code;
    char language_text[256];
    bool intl_read;
    int32_t language_class; // 0 until computed

    // Undo: the context, the open group's words, the live records.
    ChtUndoState undo;

    // The chart menu inserted in a host; the help viewer opened by the
    // engine; the help contents shown (the next F1 opens nothing); a text
    // of the text walk delivered.
    uint8_t menu_inserted;
    uint8_t help_open;
    uint8_t contents_shown;
    uint8_t text_delivered;

    // The data sheet's two windows (0 while none is open), whose controls
    // the animation request places; the second is cleared after every
    // data-sheet editing session.
    uint32_t sheet_windows[2];

    // The chart dialogs: the style directory the last style list was filled
    // from (ending in its separator once filled), and the link block the
    // set-default dialog hands the properties palette with its page (0 while
    // the dialog is not open).
    char style_directory[CHT_STYLE_PATH_BYTES];
    uintptr_t set_default_page;
};

ChtModuleState &chModule();
// Resets the whole state to its values at load (tests of the engine's parts
// compiled into a test program use it between tests).
void chResetModuleState();
