// Property ids of the chart engine: one name for each number the host, the
// script type information and the engine's own switches use. The names of
// the script's properties are their type-information names (Visible,
// IsHorizontal, ...) in capitals; where two groups give a property the same
// name, the object it belongs to comes first (CHT_PROP_CHART_TYPE,
// CHT_PROP_SERIES_TYPE). An id's high byte is its member group; the ids the
// type information does not list are the engine's own. The methods and
// events of the script objects count in a numbering of their own
// (CHT_METHOD_*, CHT_EVENT_*).
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Component-level properties (1-51) -------------------------------------------

constexpr uint16_t CHT_PROP_NOTIFY_PROPERTIES = 11; // the property-change notices are sent
constexpr uint16_t CHT_PROP_UNDO_SETTING = 14;      // 0 no undo, 1 records, 2 and up also reverses
constexpr uint16_t CHT_PROP_VERSION_TEXT = 19;      // class property: the version text
constexpr uint16_t CHT_PROP_CHANGE_COUNTER = 23;
constexpr uint16_t CHT_PROP_DEFERRED = 48;          // the engine's own deferred text request
constexpr uint16_t CHT_PROP_HOST_COLOUR_TABLE = 49; // the host's colour table for the drawing context
constexpr uint16_t CHT_PROP_HOST_WINDOW_UPDATE = 50;
// The parametric requests of LibParamProperty: help information, the
// language texts 15-18, the edit state, the text walk and the data sheet.
constexpr uint16_t CHT_PARAM_HELP_INFO = 13;
constexpr uint16_t CHT_PARAM_LANGUAGE_TEXT_FIRST = 15;
constexpr uint16_t CHT_PARAM_LANGUAGE_TEXT_LAST = 18;
constexpr uint16_t CHT_PARAM_EDIT_STATE = 20;
constexpr uint16_t CHT_PARAM_NEXT_TEXT = 47;
constexpr uint16_t CHT_PARAM_DATA = 51;

// Component-level ids answered with a fixed value: asked of the class
// (LibProperty without an instance) or of a chart; and two asked of the
// class only.
struct ChtFixedProperty {
    uint16_t id;
    int32_t value;
};
constexpr ChtFixedProperty CHT_COMPONENT_ANSWERS[] = {{2, 1}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 0}, {8, 1}, {9, 1}};
constexpr ChtFixedProperty CHT_CLASS_ONLY_ANSWERS[] = {{35, 0}, {37, 1}};
// A fixed answer of the table for id: true and *value, or false.
template <size_t N> constexpr bool chFixedAnswer(const ChtFixedProperty (&table)[N], uint16_t id, int32_t *value) {
    for (const ChtFixedProperty &e : table)
        if (e.id == id) {
            *value = e.value;
            return true;
        }
    return false;
}

// ---- Element style properties (groups 3-6) -------------------------------------

constexpr uint16_t CHT_PROP_BORDER_WIDTH = 0x0300;
constexpr uint16_t CHT_PROP_BORDER_PATTERN = 0x0301;
constexpr uint16_t CHT_PROP_BORDER_FORE_COLOR_INDEX = 0x0302;
constexpr uint16_t CHT_PROP_BORDER_BACK_COLOR_INDEX = 0x0303;
constexpr uint16_t CHT_PROP_BORDER_STYLE = 0x0304;
constexpr uint16_t CHT_PROP_BACKGROUND_PATTERN = 0x0400;
constexpr uint16_t CHT_PROP_BACKGROUND_FORE_COLOR_INDEX = 0x0401;
constexpr uint16_t CHT_PROP_BACKGROUND_BACK_COLOR_INDEX = 0x0402;
constexpr uint16_t CHT_PROP_BACKGROUND_SHAPE = 0x0403;
constexpr uint16_t CHT_PROP_FONT_NUMBER = 0x0500; // the font by number
constexpr uint16_t CHT_PROP_FONT_SIZE = 0x0501;
constexpr uint16_t CHT_PROP_FONT_FACE_NAME = 0x0502;
constexpr uint16_t CHT_PROP_FONT_PLAIN = 0x0503;
constexpr uint16_t CHT_PROP_FONT_BOLD = 0x0504;
constexpr uint16_t CHT_PROP_FONT_ITALIC = 0x0505;
constexpr uint16_t CHT_PROP_FONT_UNDERLINE = 0x0506;
constexpr uint16_t CHT_PROP_FONT_FACE_0008 = 0x0507; // face bit 0x0008
constexpr uint16_t CHT_PROP_FONT_ALIGN = 0x050B;
constexpr uint16_t CHT_PROP_FONT_FORE_COLOR_INDEX = 0x050C;
constexpr uint16_t CHT_PROP_FONT_BACK_COLOR_INDEX = 0x050D;
constexpr uint16_t CHT_PROP_FONT_STRIKE_THROUGH = 0x0517;
constexpr uint16_t CHT_PROP_FONT_SIZE_ALIAS = 0x059A; // read and set as the font Size
constexpr uint16_t CHT_PROP_FRAME_SHADOW_PATTERN = 0x0600;
constexpr uint16_t CHT_PROP_FRAME_SHADOW_FORE_COLOR_INDEX = 0x0601;
constexpr uint16_t CHT_PROP_FRAME_SHADOW_BACK_COLOR_INDEX = 0x0602;
constexpr uint16_t CHT_PROP_FRAME_HORIZ_MATTE = 0x0603;
constexpr uint16_t CHT_PROP_FRAME_VERT_MATTE = 0x0604;
constexpr uint16_t CHT_PROP_FRAME_SHAPE = 0x0605;
constexpr uint16_t CHT_PROP_FRAME_EDGE_BACK_COLOR_INDEX = 0x0606;
constexpr uint16_t CHT_PROP_FRAME_EDGE_PATTERN = 0x0607;
constexpr uint16_t CHT_PROP_FRAME_WIDTH = 0x0608;
constexpr uint16_t CHT_PROP_FRAME_LINE_STYLE = 0x0609;
constexpr uint16_t CHT_PROP_FRAME_FORE_COLOR_INDEX = 0x060A;
constexpr uint16_t CHT_PROP_FRAME_BACK_COLOR_INDEX = 0x060B;
constexpr uint16_t CHT_PROP_FRAME_FILL_PATTERN = 0x060C;
constexpr uint16_t CHT_PROP_FRAME_INNER_BORDER = 0x060D;
constexpr uint16_t CHT_PROP_FRAME_OUTER_BORDER = 0x060E;
constexpr uint16_t CHT_PROP_FRAME_SHADOW_SIZE = 0x060F;
constexpr uint16_t CHT_PROP_FRAME_NORMAL = 0x0610;
constexpr uint16_t CHT_PROP_FRAME_EDGE_FORE_COLOR_INDEX = 0x0611;

// ---- Properties common to many objects --------------------------------------------

constexpr uint16_t CHT_PROP_VISIBLE = 0x4804;
constexpr uint16_t CHT_PROP_TEXT = 0x4900;
constexpr uint16_t CHT_PROP_NUMBER_FORMAT_TYPE = 0x4A00;
constexpr uint16_t CHT_PROP_NUMBER_FORMAT_STRING = 0x4A01;
constexpr uint16_t CHT_PROP_NUMBER_FORMAT_LIST_SELECTION = 0x4A02;
constexpr uint16_t CHT_PROP_NUMBER_FORMAT_PARENTHESES = 0x4A03;
constexpr uint16_t CHT_PROP_NUMBER_FORMAT_PRECISION = 0x4A04;
constexpr uint16_t CHT_PROP_X = 0x4E00;
constexpr uint16_t CHT_PROP_Y = 0x4E01;
constexpr uint16_t CHT_PROP_WIDTH = 0x4E02;
constexpr uint16_t CHT_PROP_HEIGHT = 0x4E03;

// ---- Properties of the object classes, by member group ------------------------------

constexpr uint16_t CHT_PROP_CHART_TYPE = 0xA000;
constexpr uint16_t CHT_PROP_IS_HORIZONTAL = 0xA001;
constexpr uint16_t CHT_PROP_IS_STACKED = 0xA002;
constexpr uint16_t CHT_PROP_IS_3D = 0xA003;
constexpr uint16_t CHT_PROP_IS_DEPTH_EFFECT = 0xA004;
constexpr uint16_t CHT_PROP_CONNECT_STACKED_BAR_LINES = 0xA005;
constexpr uint16_t CHT_PROP_USE_CANDLESTICK_FOR_HLCO = 0xA006;
constexpr uint16_t CHT_PROP_INSET_LINES_FROM_FRAME = 0xA007;
constexpr uint16_t CHT_PROP_BAR_PLACEMENT = 0xA008;
constexpr uint16_t CHT_PROP_LINK_UPDATE_METHOD = 0xA009;
constexpr uint16_t CHT_PROP_BAR_OVERLAP_PERCENT = 0xA00A;
constexpr uint16_t CHT_PROP_BAR_CLUSTER_GAP_PERCENT = 0xA00B;
constexpr uint16_t CHT_PROP_SCATTER_USE_SEPARATE_X_VALUES = 0xA00C;
constexpr uint16_t CHT_PROP_STACKED_TOTALS_ANGLE = 0xA00D;
constexpr uint16_t CHT_PROP_CHART_STYLE = 0xA00E;       // the chart style (0-44)
constexpr uint16_t CHT_PROP_CHART_ORIENTATION = 0xA00F; // horizontal or vertical
constexpr uint16_t CHT_PROP_SELECTION_NAME = 0xA010;    // the selection's display name
constexpr uint16_t CHT_PROP_PRESET = 0xA011;            // the chart preset (1-5), 0 after a style
constexpr uint16_t CHT_PROP_STACKED_TOTALS_SHOWN = 0xA012;
constexpr uint16_t CHT_PROP_STACKED_TOTALS_VALUE = 0xA013;
constexpr uint16_t CHT_PROP_GALLERY_FAMILY = 0xA015;  // the style gallery's family
constexpr uint16_t CHT_PROP_GALLERY_VARIANT = 0xA016; // the style gallery's variant
constexpr uint16_t CHT_PROP_CHART_3D_MIXED_2D_LINES = 0xA017;
constexpr uint16_t CHT_PROP_3D_FLAG_BIT7 = 0xA018; // bit 7 of the 3D flags word
constexpr uint16_t CHT_PROP_SERIES_INDEX = 0xA100;
constexpr uint16_t CHT_PROP_USE_2Y_AXIS = 0xA101;
constexpr uint16_t CHT_PROP_CONNECT_POINTS = 0xA102;
constexpr uint16_t CHT_PROP_MARKER_SYMBOL = 0xA103;
constexpr uint16_t CHT_PROP_SERIES_TYPE = 0xA104;
constexpr uint16_t CHT_PROP_MARKER_VISIBLE = 0xA105;
constexpr uint16_t CHT_PROP_NAME = 0xA106;
constexpr uint16_t CHT_PROP_HAS_DATA = 0xA107;
constexpr uint16_t CHT_PROP_SERIES_OBJECT_INDEX = 0xA108; // the selected series (table row), from 0
constexpr uint16_t CHT_PROP_AXIS_PLACEMENT = 0xA200;
constexpr uint16_t CHT_PROP_AXIS_FORMAT = 0xA201;
constexpr uint16_t CHT_PROP_TITLE_PLACEMENT = 0xA202;
constexpr uint16_t CHT_PROP_SUBTITLE_PLACEMENT = 0xA203;
constexpr uint16_t CHT_PROP_SUBTITLE_IS_MANUAL = 0xA204;
constexpr uint16_t CHT_PROP_AXIS_OBJECT_INDEX = 0xA205; // the selected axis
constexpr uint16_t CHT_PROP_SUBTITLE_MODE = 0xA206;     // the subtitle's placement mode
constexpr uint16_t CHT_PROP_START_ANGLE = 0xA300;
constexpr uint16_t CHT_PROP_SLICE_DIRECTION = 0xA301;
constexpr uint16_t CHT_PROP_SLICE_EXPLOSION = 0xA302;
constexpr uint16_t CHT_PROP_SLICE_SORT = 0xA303;
constexpr uint16_t CHT_PROP_LAYOUT_IS_MANUAL = 0xA304;
constexpr uint16_t CHT_PROP_LAYOUT_ROW_COUNT = 0xA305;
constexpr uint16_t CHT_PROP_PIES_SCALE_TYPE = 0xA306;
constexpr uint16_t CHT_PROP_USE_B_RANGE = 0xA307;
constexpr uint16_t CHT_PROP_USE_C_RANGE = 0xA308;
constexpr uint16_t CHT_PROP_USE_SEPARATE_LABEL_RANGES = 0xA309;
constexpr uint16_t CHT_PROP_PIE_LABEL_RANGES = 0xA30A; // which label ranges the pies use
constexpr uint16_t CHT_PROP_PIE_TEXT_LABELS_SHOWN = 0xA30B;
constexpr uint16_t CHT_PROP_PIE_VALUE_LABELS_SHOWN = 0xA30C;
constexpr uint16_t CHT_PROP_PIE_PERCENT_LABELS_SHOWN = 0xA30D;
constexpr uint16_t CHT_PROP_THREE_D_ELEVATION = 0xA400;
constexpr uint16_t CHT_PROP_THREE_D_LATERAL_ROTATION = 0xA401;
constexpr uint16_t CHT_PROP_THREE_D_LIGHT_SOURCE = 0xA402;
constexpr uint16_t CHT_PROP_THREE_D_PLATFORM = 0xA403;
constexpr uint16_t CHT_PROP_THREE_D_ROW_GAP_PERCENT = 0xA404;
constexpr uint16_t CHT_PROP_SERIES_PARSE = 0xA500;
constexpr uint16_t CHT_PROP_CHART_DATA_LINK = 0xA501;
constexpr uint16_t CHT_PROP_SERIES_DATA_LINK = 0xA502;
constexpr uint16_t CHT_PROP_CHART_TEXT_LABELS_LINK = 0xA503;
constexpr uint16_t CHT_PROP_RANGE_PARSE_BIT4 = 0xA504; // bits 4, 3 and 2 of the chart flags' range parse
constexpr uint16_t CHT_PROP_RANGE_PARSE_BIT3 = 0xA505;
constexpr uint16_t CHT_PROP_LINK_SLOT_KIND = 0xA506;    // the data-link slot the link properties name
constexpr uint16_t CHT_PROP_LINK_SLOT_SOURCE = 0xA507;  // the Source of the object in that slot
constexpr uint16_t CHT_PROP_LINKS_AUTO_UPDATE = 0xA508; // the link list's automatic update
constexpr uint16_t CHT_PROP_LINK_STATE = 0xA509;        // a data item's link state
constexpr uint16_t CHT_PROP_LINK_ACTIVE = 0xA50A;       // a data item's link on or off
constexpr uint16_t CHT_PROP_NAME_LINK_ACTIVE = 0xA50B;  // a series name's link on or off
constexpr uint16_t CHT_PROP_LINK_SLOT_INDEX = 0xA50C;
constexpr uint16_t CHT_PROP_LINK_RESERVED = 0xA50D;        // kept by no link
constexpr uint16_t CHT_PROP_RANGE_OPTIONS_DIALOG = 0xA50E; // the range-options dialog
constexpr uint16_t CHT_PROP_RANGE_PARSE_BIT2 = 0xA50F;
constexpr uint16_t CHT_PROP_RANGE_RESERVED = 0xA510; // answered 0
constexpr uint16_t CHT_PROP_STYLE_PREVIEW = 0xA511;  // the preview picture of the chart style
constexpr uint16_t CHT_PROP_ELEVATION = 0xA600;
constexpr uint16_t CHT_PROP_SHADOW_PLACEMENT = 0xA601;
constexpr uint16_t CHT_PROP_PIES_SHADOW_SIZE = 0xA602;
constexpr uint16_t CHT_PROP_DEPTH_PERCENT = 0xA603;
constexpr uint16_t CHT_PROP_LIGHT_ANGLE = 0xA604;
constexpr uint16_t CHT_PROP_INSIDE_PLOT = 0xA700;
constexpr uint16_t CHT_PROP_INSIDE_PLOT_OBJECT_INDEX = 0xA701; // the selected box by index
constexpr uint16_t CHT_PROP_BOX_PLACEMENT = 0xA800;
constexpr uint16_t CHT_PROP_PLACEMENT_OBJECT_INDEX = 0xA801; // the selected box by index
constexpr uint16_t CHT_PROP_SERIES_LABEL_PLACEMENT = 0xA900;
constexpr uint16_t CHT_PROP_SHOW_TEXT_LABELS = 0xA901;
constexpr uint16_t CHT_PROP_SHOW_VALUE_LABELS = 0xA902;
constexpr uint16_t CHT_PROP_SHOW_PERCENT_LABELS = 0xA903;
constexpr uint16_t CHT_PROP_LABEL_ANGLE = 0xA904;
constexpr uint16_t CHT_PROP_DEFAULT_POSITION = 0xAA00;
constexpr uint16_t CHT_PROP_EXPLODE_PERCENT = 0xAB00;
constexpr uint16_t CHT_PROP_SELECT_SLICE = 0xAB01; // the slice made the selection
constexpr uint16_t CHT_PROP_RADAR_USE_INDEPENDENT_SCALES = 0xAC00;
constexpr uint16_t CHT_PROP_RADAR_LABEL_EACH_AXIS = 0xAC01;
constexpr uint16_t CHT_PROP_RADAR_LABEL_SIDE = 0xAC02;
constexpr uint16_t CHT_PROP_RADAR_COUNTERCLOCKWISE = 0xAC03;
constexpr uint16_t CHT_PROP_TABLE_CORNER_SHOWN = 0xAD00; // the table's corner cell
constexpr uint16_t CHT_PROP_SERIES_SHOWN = 0xAD01;       // a series not hidden
constexpr uint16_t CHT_PROP_SHOWN_IN_TABLE = 0xAD02;     // a series shown in the table
constexpr uint16_t CHT_PROP_SHOW_UPPER_LEFT = 0xAD03;
constexpr uint16_t CHT_PROP_CORNER_TEXT = 0xAD04;              // the corner cell's texts
constexpr uint16_t CHT_PROP_TABLE_OBJECT_INDEX_FIRST = 0xAD05; // the table parts' indexes, 0xAD05-0xAD07
constexpr uint16_t CHT_PROP_TABLE_OBJECT_INDEX_LAST = 0xAD07;
constexpr uint16_t CHT_PROP_CORNER_TEXT_SECOND = 0xAD08;
constexpr uint16_t CHT_PROP_SELECTION_HELP = 0xAE00; // the selection's help record
constexpr uint16_t CHT_PROP_SELECTION_TYPE = 0xAE01; // the selection's object type (the object chooser)
constexpr uint16_t CHT_PROP_SELECTION = 0xAE02;      // the selection as a designator
constexpr uint16_t CHT_PROP_USE_TINTWISE_COLORS = 0xAF00;
constexpr uint16_t CHT_PROP_STYLE_RESERVED_1 = 0xAF01; // answered 0, nothing set
constexpr uint16_t CHT_PROP_APPLY_STYLE_FILE = 0xAF02; // the named style file applied
constexpr uint16_t CHT_PROP_STYLE_RESERVED_3 = 0xAF03; // answered 0, nothing set
constexpr uint16_t CHT_PROP_ANOTHER_STYLE = 0xAF04;    // the another-style dialog, the chart saved as a style
constexpr uint16_t CHT_PROP_STYLE_FILES = 0xAF05;      // the style file chosen (the style files' list)
constexpr uint16_t CHT_PROP_STYLE_DIRECTORY = 0xAF06;  // the style files' directory
constexpr uint16_t CHT_PROP_STYLE_FILE_LIST = 0xAF07;  // the style files' pictures
constexpr uint16_t CHT_PROP_PICTURE_LAYOUT = 0xB100;
constexpr uint16_t CHT_PROP_PICTURE_UNITS = 0xB101;
constexpr uint16_t CHT_PROP_PICTURE_UNIT_TEXT = 0xB102; // the value axis's unit text (the axis scale's)
constexpr uint16_t CHT_PROP_PASTE_PICTURE = 0xB103;     // a picture pasted from the clipboard
constexpr uint16_t CHT_PROP_DELETE_PICTURE = 0xB104;    // the picture deleted
constexpr uint16_t CHT_PROP_PLOT_PICTURE = 0xB105;      // the plot's picture
constexpr uint16_t CHT_PROP_REGRESSION_TYPE = 0xB200;
constexpr uint16_t CHT_PROP_R_SQUARED = 0xB201;
constexpr uint16_t CHT_PROP_SLOPE = 0xB202;
constexpr uint16_t CHT_PROP_Y_INTERCEPT = 0xB203;
constexpr uint16_t CHT_PROP_START_POINT = 0xB204;
constexpr uint16_t CHT_PROP_END_POINT = 0xB205;
constexpr uint16_t CHT_PROP_X_AXIS_MAXIMUM = 0xB206;
constexpr uint16_t CHT_PROP_X_AXIS_MINIMUM = 0xB207;
constexpr uint16_t CHT_PROP_PLACE_IN_NOTE = 0xB208;
constexpr uint16_t CHT_PROP_AXIS_SCALE_TYPE = 0xB300;
constexpr uint16_t CHT_PROP_CROSS_POINT_IS_MANUAL = 0xB301;
constexpr uint16_t CHT_PROP_CROSS_POINT = 0xB302;
constexpr uint16_t CHT_PROP_IS_ASCENDING = 0xB303;
constexpr uint16_t CHT_PROP_EXPONENT = 0xB304;
constexpr uint16_t CHT_PROP_MAXIMUM = 0xB305;
constexpr uint16_t CHT_PROP_MAXIMUM_IS_MANUAL = 0xB306;
constexpr uint16_t CHT_PROP_MINIMUM = 0xB307;
constexpr uint16_t CHT_PROP_MINIMUM_IS_MANUAL = 0xB308;
constexpr uint16_t CHT_PROP_MAJOR_INTERVAL = 0xB309;
constexpr uint16_t CHT_PROP_MAJOR_INTERVAL_IS_MANUAL = 0xB30A;
constexpr uint16_t CHT_PROP_MINOR_INTERVAL = 0xB30B;
constexpr uint16_t CHT_PROP_MINOR_INTERVAL_IS_MANUAL = 0xB30C;
constexpr uint16_t CHT_PROP_IS_NUMERIC = 0xB30D;
constexpr uint16_t CHT_PROP_SCALE_UNITS = 0xB30E; // the units the axis's exponent names
constexpr uint16_t CHT_PROP_TICK_LABEL_CHAR_WIDTH = 0xB400;
constexpr uint16_t CHT_PROP_TICK_LABEL_WIDTH_IS_MANUAL = 0xB401;
constexpr uint16_t CHT_PROP_AXIS_TICK_LABEL_SKIP = 0xB402;
constexpr uint16_t CHT_PROP_TICK_LABEL_PLACEMENT = 0xB403;
constexpr uint16_t CHT_PROP_MAJOR_TICKMARK_PLACEMENT = 0xB500;
constexpr uint16_t CHT_PROP_MINOR_TICKMARK_PLACEMENT = 0xB501;
constexpr uint16_t CHT_PROP_TICKMARKS_OF_INDEX = 0xB502; // the tick marks of one axis part
constexpr uint16_t CHT_PROP_DATA_POINT_VALUE = 0xB600;
constexpr uint16_t CHT_PROP_X_VALUE = 0xB601;
constexpr uint16_t CHT_PROP_SOURCE = 0xB700;
constexpr uint16_t CHT_PROP_GRIDLINE_INDEX = 0xBB00;
constexpr uint16_t CHT_PROP_GRIDLINE_VALUE = 0xBB01;
constexpr uint16_t CHT_PROP_GRIDLINE_COUNT = 0xBC00;
constexpr uint16_t CHT_PROP_ARE_VALUES_MANUAL = 0xBC01;
constexpr uint16_t CHT_PROP_SHOW_LABELS = 0xBC02;
constexpr uint16_t CHT_PROP_CURRENT_GRIDLINE = 0xBC03; // the current manual gridline
constexpr uint16_t CHT_PROP_CHART_SERIES_DATA_LINK = 0xBD00;
constexpr uint16_t CHT_PROP_CHART_SERIES_TEXT_LABELS_LINK = 0xBD01;
constexpr uint16_t CHT_PROP_X_VALUE_LINK = 0xBD02;
constexpr uint16_t CHT_PROP_SERIES_NAME_SOURCE = 0xBD06; // the Source of a series' name
constexpr uint16_t CHT_PROP_SUBTITLES_ARE_MANUAL = 0xBE00;
constexpr uint16_t CHT_PROP_TITLES = 0xBE01;
constexpr uint16_t CHT_PROP_SUBTITLES = 0xBE02;
constexpr uint16_t CHT_PROP_TEXT_LABELS = 0xBE03;
constexpr uint16_t CHT_PROP_VALUE_LABELS = 0xBE04;
constexpr uint16_t CHT_PROP_PERCENT_LABELS = 0xBE05;
constexpr uint16_t CHT_PROP_VALUE_LABEL_FORMAT = 0xBE06;
constexpr uint16_t CHT_PROP_PERCENT_LABEL_FORMAT = 0xBE07;
constexpr uint16_t CHT_PROP_PIE_TITLES_PLACEMENT = 0xC000;
constexpr uint16_t CHT_PROP_SELECT_PIE_TITLE = 0xC001; // the pie title made the selection
constexpr uint16_t CHT_PROP_SLICES_BEFORE_OTHER = 0xC100;
constexpr uint16_t CHT_PROP_OTHER_SLICE_TEXT = 0xC101;
constexpr uint16_t CHT_PROP_SELECT_PIE = 0xC102; // the pie made the selection
constexpr uint16_t CHT_PROP_PIES_LABEL_PLACEMENT = 0xC200;
constexpr uint16_t CHT_PROP_VALUE_LABEL_PLACEMENT = 0xC201;
constexpr uint16_t CHT_PROP_PERCENT_LABEL_PLACEMENT = 0xC202;
constexpr uint16_t CHT_PROP_TEXT_LABEL_PLACEMENT = 0xC203;
constexpr uint16_t CHT_PROP_RADAR_HAS_POLYGONAL_BOUNDARY = 0xC300;
constexpr uint16_t CHT_PROP_HAS_PICTURE = 0xC400;
constexpr uint16_t CHT_PROP_Z_AXIS_TICK_LABEL_SKIP = 0xC500;
constexpr uint16_t CHT_PROP_GRID_PLACEMENT_IS_MANUAL = 0xC600;
constexpr uint16_t CHT_PROP_DATA_ARRANGEMENT = 0xC601;
constexpr uint16_t CHT_PROP_DATA_ARRANGEMENT_ON = 0xC602;
constexpr uint16_t CHT_PROP_TABLE_VISIBLE = 0xC700;
constexpr uint16_t CHT_PROP_SHOW_IN_DATA_AREA = 0xC800;
constexpr uint16_t CHT_PROP_SHOW_IN_HEADER_AREA = 0xC801;
constexpr uint16_t CHT_PROP_PLACEMENT_IS_MANUAL = 0xC900;
constexpr uint16_t CHT_PROP_SIZE_IS_MANUAL = 0xC901;
constexpr uint16_t CHT_PROP_DATA_LABEL_FONT = 0xCA00;
constexpr uint16_t CHT_PROP_ROTATION = 0xCA01;
constexpr uint16_t CHT_PROP_SLICE_FILL = 0xCC00;
constexpr uint16_t CHT_PROP_FILL = 0xCD00;
constexpr uint16_t CHT_PROP_EDGE = 0xCD01;
constexpr uint16_t CHT_PROP_LINE_EDGE = 0xCE00;
constexpr uint16_t CHT_PROP_TEXT_FONT = 0xCF00;
constexpr uint16_t CHT_PROP_TABLE_SERIES_FORMAT = 0xD100;
constexpr uint16_t CHT_PROP_TEXT_DATA_LINK = 0xD200;
constexpr uint16_t CHT_PROP_DATA_EDITOR = 0xD300; // the data editors
constexpr uint16_t CHT_PROP_DATA_EDITOR_SECOND = 0xD301;
constexpr uint16_t CHT_PROP_VERSION = 0xD302;        // the engine's version text
constexpr uint16_t CHT_PROP_STATE_RESERVED = 0xD303; // answered 0, nothing set
constexpr uint16_t CHT_PROP_CHART_TITLE = 0xD700;
constexpr uint16_t CHT_PROP_NOTE = 0xD701;
constexpr uint16_t CHT_PROP_LEGEND = 0xD702;
constexpr uint16_t CHT_PROP_PLOT = 0xD703;
constexpr uint16_t CHT_PROP_X_AXIS = 0xD704;
constexpr uint16_t CHT_PROP_Y_AXIS = 0xD705;
constexpr uint16_t CHT_PROP_SECOND_Y_AXIS = 0xD706;
constexpr uint16_t CHT_PROP_Z_AXIS = 0xD707;
constexpr uint16_t CHT_PROP_SERIES = 0xD708;
constexpr uint16_t CHT_PROP_STACKED_TOTALS_LABELS = 0xD709;
constexpr uint16_t CHT_PROP_STACKED_TOTALS_FORMAT = 0xD70A;
constexpr uint16_t CHT_PROP_PIES = 0xD70B;
constexpr uint16_t CHT_PROP_PIE_SLICES = 0xD70C;
constexpr uint16_t CHT_PROP_RADAR_AXIS_TITLES = 0xD70D;
constexpr uint16_t CHT_PROP_TABLE = 0xD70E;
constexpr uint16_t CHT_PROP_NUMBER_GRID = 0xD70F;
constexpr uint16_t CHT_PROP_LINES = 0xD900;
constexpr uint16_t CHT_PROP_TITLE_BOX_DATA_LINK = 0xD901;
constexpr uint16_t CHT_PROP_ENTRIES = 0xDA00;
constexpr uint16_t CHT_PROP_LEGEND_DATA_LINK = 0xDA01;
constexpr uint16_t CHT_PROP_SCALE = 0xDB00;
constexpr uint16_t CHT_PROP_MAJOR_TICKMARKS = 0xDB01;
constexpr uint16_t CHT_PROP_MINOR_TICKMARKS = 0xDB02;
constexpr uint16_t CHT_PROP_AXIS_TICK_LABELS = 0xDB03;
constexpr uint16_t CHT_PROP_TICK_LABELS_LINK = 0xDB04;
constexpr uint16_t CHT_PROP_AXIS_TITLE = 0xDC00;
constexpr uint16_t CHT_PROP_SUBTITLE = 0xDC01;
constexpr uint16_t CHT_PROP_MAJOR_GRIDLINES = 0xDC02;
constexpr uint16_t CHT_PROP_MINOR_GRIDLINES = 0xDC03;
constexpr uint16_t CHT_PROP_Z_AXIS_TICK_LABELS = 0xDD00;
constexpr uint16_t CHT_PROP_TEXT_LABEL = 0xDE00;
constexpr uint16_t CHT_PROP_LEFT_WALL = 0xDF00;
constexpr uint16_t CHT_PROP_RIGHT_WALL = 0xDF01;
constexpr uint16_t CHT_PROP_PLATFORM_TOP_FACE = 0xDF02;
constexpr uint16_t CHT_PROP_PLATFORM_FRONT_FACE = 0xDF03;
constexpr uint16_t CHT_PROP_PLATFORM_RIGHT_FACE = 0xDF04;
constexpr uint16_t CHT_PROP_DATA_POINTS = 0xE000;
constexpr uint16_t CHT_PROP_REGRESSION = 0xE001;
constexpr uint16_t CHT_PROP_DATA_LABELS = 0xE002;
constexpr uint16_t CHT_PROP_SLICES = 0xE100;
constexpr uint16_t CHT_PROP_ROW_HEADERS = 0xE200;
constexpr uint16_t CHT_PROP_COLUMN_HEADERS = 0xE201;
constexpr uint16_t CHT_PROP_SERIES_DATA = 0xE202;
constexpr uint16_t CHT_PROP_FIRST_HORIZONTAL = 0xE203;
constexpr uint16_t CHT_PROP_INTERIOR_HORIZONTALS = 0xE204;
constexpr uint16_t CHT_PROP_FIRST_VERTICAL = 0xE205;
constexpr uint16_t CHT_PROP_INTERIOR_VERTICALS = 0xE206;
constexpr uint16_t CHT_PROP_ROW_TOTALS = 0xE300;
constexpr uint16_t CHT_PROP_COLUMN_TOTALS = 0xE301;
constexpr uint16_t CHT_PROP_ROW_TOTALS_HEADER = 0xE302;
constexpr uint16_t CHT_PROP_COLUMN_TOTALS_HEADER = 0xE303;

// ---- Methods and events of the script objects ------------------------------------------

constexpr uint16_t CHT_METHOD_SELECT = 0x4600;
constexpr uint16_t CHT_METHOD_SET_NUMERIC_FORMAT = 0x4A00;
constexpr uint16_t CHT_METHOD_CUT = 0x9100;
constexpr uint16_t CHT_METHOD_COPY = 0x9101;
constexpr uint16_t CHT_METHOD_UPDATE_LINKS = 0xA000;
constexpr uint16_t CHT_METHOD_REVERT_LAYOUT = 0xAA00;
constexpr uint16_t CHT_METHOD_SAVE_CHART_STYLE = 0xAF00;
constexpr uint16_t CHT_METHOD_APPLY_CHART_STYLE = 0xAF01;
constexpr uint16_t CHT_METHOD_OPEN = 0xB800;
constexpr uint16_t CHT_METHOD_CLOSE = 0xB801;
constexpr uint16_t CHT_METHOD_CANCEL = 0xB802;
constexpr uint16_t CHT_METHOD_PASTE_PICTURE = 0xC400;
constexpr uint16_t CHT_METHOD_DELETE_PICTURE = 0xC401;
constexpr uint16_t CHT_METHOD_ITEM = 0xE400;
constexpr uint16_t CHT_EVENT_ON_SELECT = 0x4600;
constexpr uint16_t CHT_EVENT_ON_DESELECT = 0x4601;
