// The script type information's tables: the property, method and event
// records of the 69 member groups, the 47 classes with their identifiers,
// the 39 enumerations and the descriptor that hands them to the host. The
// dispatchers, LibPropertyType, the script requests and the type-information
// requests all read these tables.
#include <iterator>

#include "chart/core/property_ids.h"
#include "chart/model/script_classes.h"
#include "chart/model/member_groups.h"

namespace {

constexpr uint32_t kHelp = CHT_MEMBER_HELP;
constexpr uint32_t kShort = CHT_TYPE_SHORT;
constexpr uint32_t kLong = CHT_TYPE_LONG;
constexpr uint32_t kDouble = CHT_TYPE_DOUBLE;
constexpr uint32_t kText = CHT_TYPE_TEXT;
constexpr uint32_t kNone = CHT_TYPE_NONE;
constexpr uint32_t kRO = CHT_PROP_READ_ONLY;
// An object of class n.
constexpr uint32_t Obj(uint32_t n) { return (n << 16) | CHT_TYPE_OBJECT; }

// Properties.
constexpr ChtPropertyInfo kPropsA0[] = {
    {"Type", CHT_PROP_CHART_TYPE, kShort, 0, kHelp},
    {"IsHorizontal", CHT_PROP_IS_HORIZONTAL, kShort, 0, kHelp},
    {"IsStacked", CHT_PROP_IS_STACKED, kShort, 0, kHelp},
    {"Is3D", CHT_PROP_IS_3D, kShort, 0, kHelp},
    {"IsDepthEffect", CHT_PROP_IS_DEPTH_EFFECT, kShort, 0, kHelp},
    {"ConnectStackedBarLines", CHT_PROP_CONNECT_STACKED_BAR_LINES, kShort, 0, kHelp},
    {"UseCandlestickForHLCO", CHT_PROP_USE_CANDLESTICK_FOR_HLCO, kShort, 0, kHelp},
    {"InsetLinesFromFrame", CHT_PROP_INSET_LINES_FROM_FRAME, kShort, 0, kHelp},
    {"BarPlacement", CHT_PROP_BAR_PLACEMENT, kShort, 0, kHelp},
    {"LinkUpdateMethod", CHT_PROP_LINK_UPDATE_METHOD, kShort, 0, kHelp},
    {"BarOverlapPercent", CHT_PROP_BAR_OVERLAP_PERCENT, kShort, 0, kHelp},
    {"BarClusterGapPercent", CHT_PROP_BAR_CLUSTER_GAP_PERCENT, kShort, 0, kHelp},
    {"ScatterUseSeparateXValues", CHT_PROP_SCATTER_USE_SEPARATE_X_VALUES, kShort, 0, kHelp},
    {"StackedTotalsAngle", CHT_PROP_STACKED_TOTALS_ANGLE, kShort, 0, kHelp},
    {"Chart3DMixed2DLines", CHT_PROP_CHART_3D_MIXED_2D_LINES, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA1[] = {
    {"Index", CHT_PROP_SERIES_INDEX, kShort, kRO, kHelp},
    {"Use2YAxis", CHT_PROP_USE_2Y_AXIS, kShort, 0, kHelp},
    {"ConnectPoints", CHT_PROP_CONNECT_POINTS, kShort, 0, kHelp},
    {"MarkerSymbol", CHT_PROP_MARKER_SYMBOL, kShort, 0, kHelp},
    {"Type", CHT_PROP_SERIES_TYPE, kShort, 0, kHelp},
    {"MarkerVisible", CHT_PROP_MARKER_VISIBLE, kShort, 0, kHelp},
    {"Name", CHT_PROP_NAME, kText, kRO, kHelp},
    {"HasData", CHT_PROP_HAS_DATA, kShort, kRO, kHelp},
};
constexpr ChtPropertyInfo kPropsA2[] = {
    {"AxisPlacement", CHT_PROP_AXIS_PLACEMENT, kShort, 0, kHelp},
    {"Format", CHT_PROP_AXIS_FORMAT, Obj(6), 0, kHelp},
    {"TitlePlacement", CHT_PROP_TITLE_PLACEMENT, kShort, 0, kHelp},
    {"SubtitlePlacement", CHT_PROP_SUBTITLE_PLACEMENT, kShort, 0, kHelp},
    {"SubtitleIsManual", CHT_PROP_SUBTITLE_IS_MANUAL, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA3[] = {
    {"StartAngle", CHT_PROP_START_ANGLE, kShort, 0, kHelp},
    {"SliceDirection", CHT_PROP_SLICE_DIRECTION, kShort, 0, kHelp},
    {"SliceExplosion", CHT_PROP_SLICE_EXPLOSION, kShort, 0, kHelp},
    {"SliceSort", CHT_PROP_SLICE_SORT, kShort, 0, kHelp},
    {"LayoutIsManual", CHT_PROP_LAYOUT_IS_MANUAL, kShort, 0, kHelp},
    {"LayoutRowCount", CHT_PROP_LAYOUT_ROW_COUNT, kShort, 0, kHelp},
    {"ScaleType", CHT_PROP_PIES_SCALE_TYPE, kShort, 0, kHelp},
    {"UseBRange", CHT_PROP_USE_B_RANGE, kShort, 0, kHelp},
    {"UseCRange", CHT_PROP_USE_C_RANGE, kShort, 0, kHelp},
    {"UseSeparateLabelRanges", CHT_PROP_USE_SEPARATE_LABEL_RANGES, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA4[] = {
    {"ThreeDElevation", CHT_PROP_THREE_D_ELEVATION, kShort, 0, kHelp},
    {"ThreeDLateralRotation", CHT_PROP_THREE_D_LATERAL_ROTATION, kShort, 0, kHelp},
    {"ThreeDLightSource", CHT_PROP_THREE_D_LIGHT_SOURCE, kShort, 0, kHelp},
    {"ThreeDPlatform", CHT_PROP_THREE_D_PLATFORM, kShort, 0, kHelp},
    {"ThreeDRowGapPercent", CHT_PROP_THREE_D_ROW_GAP_PERCENT, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA5[] = {
    {"SeriesParse", CHT_PROP_SERIES_PARSE, kShort, 0, kHelp},
    {"DataLink", CHT_PROP_CHART_DATA_LINK, Obj(10), 0, kHelp},
    {"SeriesDataLink", CHT_PROP_SERIES_DATA_LINK, Obj(10), 0, kHelp},
    {"TextLabelsLink", CHT_PROP_CHART_TEXT_LABELS_LINK, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA6[] = {
    {"Elevation", CHT_PROP_ELEVATION, kShort, 0, kHelp},
    {"ShadowPlacement", CHT_PROP_SHADOW_PLACEMENT, kShort, 0, kHelp},
    {"ShadowSize", CHT_PROP_PIES_SHADOW_SIZE, kShort, 0, kHelp},
    {"DepthPercent", CHT_PROP_DEPTH_PERCENT, kShort, 0, kHelp},
    {"LightAngle", CHT_PROP_LIGHT_ANGLE, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA7[] = {
    {"InsidePlot", CHT_PROP_INSIDE_PLOT, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA8[] = {
    {"Placement", CHT_PROP_BOX_PLACEMENT, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA9[] = {
    {"LabelPlacement", CHT_PROP_SERIES_LABEL_PLACEMENT, kShort, 0, kHelp},
    {"ShowTextLabels", CHT_PROP_SHOW_TEXT_LABELS, kShort, 0, kHelp},
    {"ShowValueLabels", CHT_PROP_SHOW_VALUE_LABELS, kShort, 0, kHelp},
    {"ShowPercentLabels", CHT_PROP_SHOW_PERCENT_LABELS, kShort, 0, kHelp},
    {"LabelAngle", CHT_PROP_LABEL_ANGLE, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsAA[] = {
    {"DefaultPosition", CHT_PROP_DEFAULT_POSITION, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsAB[] = {
    {"ExplodePercent", CHT_PROP_EXPLODE_PERCENT, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsAC[] = {
    {"RadarUseIndependentScales", CHT_PROP_RADAR_USE_INDEPENDENT_SCALES, kShort, 0, kHelp},
    {"RadarLabelEachAxis", CHT_PROP_RADAR_LABEL_EACH_AXIS, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsAD[] = {
    {"ShowUpperLeft", CHT_PROP_SHOW_UPPER_LEFT, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsAF[] = {
    {"UseTintwiseColors", CHT_PROP_USE_TINTWISE_COLORS, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB1[] = {
    {"PictureLayout", CHT_PROP_PICTURE_LAYOUT, kShort, 0, kHelp},
    {"PictureUnits", CHT_PROP_PICTURE_UNITS, kDouble, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB2[] = {
    {"Type", CHT_PROP_REGRESSION_TYPE, kShort, 0, kHelp},
    {"RSquared", CHT_PROP_R_SQUARED, kDouble, kRO, kHelp},
    {"Slope", CHT_PROP_SLOPE, kDouble, kRO, kHelp},
    {"YIntercept", CHT_PROP_Y_INTERCEPT, kDouble, kRO, kHelp},
    {"StartPoint", CHT_PROP_START_POINT, kShort, 0, kHelp},
    {"EndPoint", CHT_PROP_END_POINT, kShort, 0, kHelp},
    {"XAxisMaximum", CHT_PROP_X_AXIS_MAXIMUM, kDouble, 0, kHelp},
    {"XAxisMinimum", CHT_PROP_X_AXIS_MINIMUM, kDouble, 0, kHelp},
    {"PlaceInNote", CHT_PROP_PLACE_IN_NOTE, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB3[] = {
    {"ScaleType", CHT_PROP_AXIS_SCALE_TYPE, kShort, 0, kHelp},
    {"CrossPointIsManual", CHT_PROP_CROSS_POINT_IS_MANUAL, kShort, 0, kHelp},
    {"CrossPoint", CHT_PROP_CROSS_POINT, kDouble, 0, kHelp},
    {"IsAscending", CHT_PROP_IS_ASCENDING, kShort, 0, kHelp},
    {"Exponent", CHT_PROP_EXPONENT, kShort, 0, kHelp},
    {"Maximum", CHT_PROP_MAXIMUM, kDouble, 0, kHelp},
    {"MaximumIsManual", CHT_PROP_MAXIMUM_IS_MANUAL, kShort, 0, kHelp},
    {"Minimum", CHT_PROP_MINIMUM, kDouble, 0, kHelp},
    {"MinimumIsManual", CHT_PROP_MINIMUM_IS_MANUAL, kShort, 0, kHelp},
    {"MajorInterval", CHT_PROP_MAJOR_INTERVAL, kDouble, 0, kHelp},
    {"MajorIntervalIsManual", CHT_PROP_MAJOR_INTERVAL_IS_MANUAL, kShort, 0, kHelp},
    {"MinorInterval", CHT_PROP_MINOR_INTERVAL, kDouble, 0, kHelp},
    {"MinorIntervalIsManual", CHT_PROP_MINOR_INTERVAL_IS_MANUAL, kShort, 0, kHelp},
    {"IsNumeric", CHT_PROP_IS_NUMERIC, kShort, kRO, kHelp},
};
constexpr ChtPropertyInfo kPropsB4[] = {
    {"TickLabelCharWidth", CHT_PROP_TICK_LABEL_CHAR_WIDTH, kShort, 0, kHelp},
    {"TickLabelWidthIsManual", CHT_PROP_TICK_LABEL_WIDTH_IS_MANUAL, kShort, 0, kHelp},
    {"TickLabelSkip", CHT_PROP_AXIS_TICK_LABEL_SKIP, kShort, 0, kHelp},
    {"TickLabelPlacement", CHT_PROP_TICK_LABEL_PLACEMENT, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB5[] = {
    {"MajorTickmarkPlacement", CHT_PROP_MAJOR_TICKMARK_PLACEMENT, kShort, 0, kHelp},
    {"MinorTickmarkPlacement", CHT_PROP_MINOR_TICKMARK_PLACEMENT, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB6[] = {
    {"Value", CHT_PROP_DATA_POINT_VALUE, kDouble, 0, kHelp},
    {"XValue", CHT_PROP_X_VALUE, kDouble, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB7[] = {
    {"Source", CHT_PROP_SOURCE, kText, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsBB[] = {
    {"Index", CHT_PROP_GRIDLINE_INDEX, kShort, kRO, kHelp},
    {"Value", CHT_PROP_GRIDLINE_VALUE, kDouble, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsBC[] = {
    {"GridlineCount", CHT_PROP_GRIDLINE_COUNT, kShort, 0, kHelp},
    {"AreValuesManual", CHT_PROP_ARE_VALUES_MANUAL, kShort, 0, kHelp},
    {"ShowLabels", CHT_PROP_SHOW_LABELS, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsBD[] = {
    {"DataLink", CHT_PROP_CHART_SERIES_DATA_LINK, Obj(10), 0, kHelp},
    {"TextLabelsLink", CHT_PROP_CHART_SERIES_TEXT_LABELS_LINK, Obj(10), 0, kHelp},
    {"XValueLink", CHT_PROP_X_VALUE_LINK, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsBE[] = {
    {"SubtitlesAreManual", CHT_PROP_SUBTITLES_ARE_MANUAL, kShort, 0, kHelp},
    {"Titles", CHT_PROP_TITLES, Obj(35), 0, kHelp},
    {"Subtitles", CHT_PROP_SUBTITLES, Obj(35), 0, kHelp},
    {"TextLabels", CHT_PROP_TEXT_LABELS, Obj(32), 0, kHelp},
    {"ValueLabels", CHT_PROP_VALUE_LABELS, Obj(32), 0, kHelp},
    {"PercentLabels", CHT_PROP_PERCENT_LABELS, Obj(32), 0, kHelp},
    {"ValueLabelFormat", CHT_PROP_VALUE_LABEL_FORMAT, Obj(6), 0, kHelp},
    {"PercentLabelFormat", CHT_PROP_PERCENT_LABEL_FORMAT, Obj(6), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC0[] = {
    {"Placement", CHT_PROP_PIE_TITLES_PLACEMENT, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC1[] = {
    {"SlicesBeforeOther", CHT_PROP_SLICES_BEFORE_OTHER, kShort, 0, kHelp},
    {"OtherSliceText", CHT_PROP_OTHER_SLICE_TEXT, kText, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC2[] = {
    {"LabelPlacement", CHT_PROP_PIES_LABEL_PLACEMENT, kShort, 0, kHelp},
    {"ValueLabelPlacement", CHT_PROP_VALUE_LABEL_PLACEMENT, kShort, 0, kHelp},
    {"PercentLabelPlacement", CHT_PROP_PERCENT_LABEL_PLACEMENT, kShort, 0, kHelp},
    {"TextLabelPlacement", CHT_PROP_TEXT_LABEL_PLACEMENT, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC3[] = {
    {"RadarHasPolygonalBoundary", CHT_PROP_RADAR_HAS_POLYGONAL_BOUNDARY, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC4[] = {
    {"HasPicture", CHT_PROP_HAS_PICTURE, kShort, kRO, kHelp},
};
constexpr ChtPropertyInfo kPropsC5[] = {
    {"TickLabelSkip", CHT_PROP_Z_AXIS_TICK_LABEL_SKIP, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC6[] = {
    {"PlacementIsManual", CHT_PROP_GRID_PLACEMENT_IS_MANUAL, kShort, 0, kHelp},
    {"DataArrangement", CHT_PROP_DATA_ARRANGEMENT, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC7[] = {
    {"Visible", CHT_PROP_TABLE_VISIBLE, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC8[] = {
    {"ShowInDataArea", CHT_PROP_SHOW_IN_DATA_AREA, kShort, 0, kHelp},
    {"ShowInHeaderArea", CHT_PROP_SHOW_IN_HEADER_AREA, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC9[] = {
    {"PlacementIsManual", CHT_PROP_PLACEMENT_IS_MANUAL, kShort, 0, kHelp},
    {"SizeIsManual", CHT_PROP_SIZE_IS_MANUAL, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsCA[] = {
    {"Font", CHT_PROP_DATA_LABEL_FONT, Obj(5), 0, kHelp},
    {"Rotation", CHT_PROP_ROTATION, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsCC[] = {
    {"Fill", CHT_PROP_SLICE_FILL, Obj(3), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsCD[] = {
    {"Fill", CHT_PROP_FILL, Obj(3), 0, kHelp},
    {"Edge", CHT_PROP_EDGE, Obj(4), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsCE[] = {
    {"Edge", CHT_PROP_LINE_EDGE, Obj(4), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsCF[] = {
    {"Font", CHT_PROP_TEXT_FONT, Obj(5), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsD1[] = {
    {"Format", CHT_PROP_TABLE_SERIES_FORMAT, Obj(6), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsD2[] = {
    {"DataLink", CHT_PROP_TEXT_DATA_LINK, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsD7[] = {
    {"Title", CHT_PROP_CHART_TITLE, Obj(16), 0, kHelp},
    {"Note", CHT_PROP_NOTE, Obj(16), 0, kHelp},
    {"Legend", CHT_PROP_LEGEND, Obj(23), 0, kHelp},
    {"Plot", CHT_PROP_PLOT, Obj(25), 0, kHelp},
    {"XAxis", CHT_PROP_X_AXIS, Obj(17), 0, kHelp},
    {"YAxis", CHT_PROP_Y_AXIS, Obj(17), 0, kHelp},
    {"SecondYAxis", CHT_PROP_SECOND_Y_AXIS, Obj(17), 0, kHelp},
    {"ZAxis", CHT_PROP_Z_AXIS, Obj(19), 0, kHelp},
    {"Series", CHT_PROP_SERIES, Obj(28), 0, kHelp},
    {"StackedTotalsLabels", CHT_PROP_STACKED_TOTALS_LABELS, Obj(32), 0, kHelp},
    {"StackedTotalsFormat", CHT_PROP_STACKED_TOTALS_FORMAT, Obj(6), 0, kHelp},
    {"Pies", CHT_PROP_PIES, Obj(34), 0, kHelp},
    {"PieSlices", CHT_PROP_PIE_SLICES, Obj(39), 0, kHelp},
    {"RadarAxisTitles", CHT_PROP_RADAR_AXIS_TITLES, Obj(12), 0, kHelp},
    {"Table", CHT_PROP_TABLE, Obj(41), 0, kHelp},
    {"NumberGrid", CHT_PROP_NUMBER_GRID, Obj(42), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsD9[] = {
    {"Lines", CHT_PROP_LINES, Obj(15), 0, kHelp},
    {"DataLink", CHT_PROP_TITLE_BOX_DATA_LINK, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDA[] = {
    {"Entries", CHT_PROP_ENTRIES, Obj(24), 0, kHelp},
    {"DataLink", CHT_PROP_LEGEND_DATA_LINK, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDB[] = {
    {"Scale", CHT_PROP_SCALE, Obj(18), 0, kHelp},
    {"MajorTickmarks", CHT_PROP_MAJOR_TICKMARKS, Obj(22), 0, kHelp},
    {"MinorTickmarks", CHT_PROP_MINOR_TICKMARKS, Obj(22), 0, kHelp},
    {"TickLabels", CHT_PROP_AXIS_TICK_LABELS, Obj(12), 0, kHelp},
    {"TickLabelsLink", CHT_PROP_TICK_LABELS_LINK, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDC[] = {
    {"Title", CHT_PROP_AXIS_TITLE, Obj(46), 0, kHelp},
    {"Subtitle", CHT_PROP_SUBTITLE, Obj(46), 0, kHelp},
    {"MajorGridlines", CHT_PROP_MAJOR_GRIDLINES, Obj(21), 0, kHelp},
    {"MinorGridlines", CHT_PROP_MINOR_GRIDLINES, Obj(22), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDD[] = {
    {"TickLabels", CHT_PROP_Z_AXIS_TICK_LABELS, Obj(12), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDE[] = {
    {"TextLabel", CHT_PROP_TEXT_LABEL, Obj(8), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDF[] = {
    {"LeftWall", CHT_PROP_LEFT_WALL, Obj(26), 0, kHelp},
    {"RightWall", CHT_PROP_RIGHT_WALL, Obj(26), 0, kHelp},
    {"PlatformTopFace", CHT_PROP_PLATFORM_TOP_FACE, Obj(26), 0, kHelp},
    {"PlatformFrontFace", CHT_PROP_PLATFORM_FRONT_FACE, Obj(26), 0, kHelp},
    {"PlatformRightFace", CHT_PROP_PLATFORM_RIGHT_FACE, Obj(26), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsE0[] = {
    {"DataPoints", CHT_PROP_DATA_POINTS, Obj(30), 0, kHelp},
    {"Regression", CHT_PROP_REGRESSION, Obj(31), 0, kHelp},
    {"DataLabels", CHT_PROP_DATA_LABELS, Obj(32), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsE1[] = {
    {"Slices", CHT_PROP_SLICES, Obj(39), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsE2[] = {
    {"RowHeaders", CHT_PROP_ROW_HEADERS, Obj(32), 0, kHelp},
    {"ColumnHeaders", CHT_PROP_COLUMN_HEADERS, Obj(32), 0, kHelp},
    {"SeriesData", CHT_PROP_SERIES_DATA, Obj(43), 0, kHelp},
    {"FirstHorizontal", CHT_PROP_FIRST_HORIZONTAL, Obj(44), 0, kHelp},
    {"InteriorHorizontals", CHT_PROP_INTERIOR_HORIZONTALS, Obj(45), 0, kHelp},
    {"FirstVertical", CHT_PROP_FIRST_VERTICAL, Obj(44), 0, kHelp},
    {"InteriorVerticals", CHT_PROP_INTERIOR_VERTICALS, Obj(45), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsE3[] = {
    {"RowTotals", CHT_PROP_ROW_TOTALS, Obj(32), 0, kHelp},
    {"ColumnTotals", CHT_PROP_COLUMN_TOTALS, Obj(32), 0, kHelp},
    {"RowTotalsHeader", CHT_PROP_ROW_TOTALS_HEADER, Obj(11), 0, kHelp},
    {"ColumnTotalsHeader", CHT_PROP_COLUMN_TOTALS_HEADER, Obj(11), 0, kHelp},
};
constexpr ChtPropertyInfo kProps03[] = {
    {"Width", CHT_PROP_BORDER_WIDTH, kShort, 0, kHelp},
    {"Pattern", CHT_PROP_BORDER_PATTERN, kShort, 0, kHelp},
    {"ForeColorIndex", CHT_PROP_BORDER_FORE_COLOR_INDEX, kShort, 0, kHelp},
    {"BackColorIndex", CHT_PROP_BORDER_BACK_COLOR_INDEX, kShort, 0, kHelp},
    {"Style", CHT_PROP_BORDER_STYLE, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps04[] = {
    {"Pattern", CHT_PROP_BACKGROUND_PATTERN, kShort, 0, kHelp},
    {"ForeColorIndex", CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, kShort, 0, kHelp},
    {"BackColorIndex", CHT_PROP_BACKGROUND_BACK_COLOR_INDEX, kShort, 0, kHelp},
    {"Shape", CHT_PROP_BACKGROUND_SHAPE, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps05[] = {
    {"Size", CHT_PROP_FONT_SIZE, kShort, 0, kHelp},
    {"FaceName", CHT_PROP_FONT_FACE_NAME, kText, 0, kHelp},
    {"Plain", CHT_PROP_FONT_PLAIN, kShort, 0, kHelp},
    {"Bold", CHT_PROP_FONT_BOLD, kShort, 0, kHelp},
    {"Italic", CHT_PROP_FONT_ITALIC, kShort, 0, kHelp},
    {"Underline", CHT_PROP_FONT_UNDERLINE, kShort, 0, kHelp},
    {"Align", CHT_PROP_FONT_ALIGN, kShort, 0, kHelp},
    {"ForeColorIndex", CHT_PROP_FONT_FORE_COLOR_INDEX, kShort, 0, kHelp},
    {"BackColorIndex", CHT_PROP_FONT_BACK_COLOR_INDEX, kShort, 0, kHelp},
    {"StrikeThrough", CHT_PROP_FONT_STRIKE_THROUGH, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps06[] = {
    {"ShadowPattern", CHT_PROP_FRAME_SHADOW_PATTERN, kShort, 0, kHelp},
    {"ShadowForeColorIndex", CHT_PROP_FRAME_SHADOW_FORE_COLOR_INDEX, kShort, 0, kHelp},
    {"ShadowBackColorIndex", CHT_PROP_FRAME_SHADOW_BACK_COLOR_INDEX, kShort, 0, kHelp},
    {"HorizMatte", CHT_PROP_FRAME_HORIZ_MATTE, kShort, 0, kHelp},
    {"VertMatte", CHT_PROP_FRAME_VERT_MATTE, kShort, 0, kHelp},
    {"Shape", CHT_PROP_FRAME_SHAPE, kShort, 0, kHelp},
    {"EdgeBackColorIndex", CHT_PROP_FRAME_EDGE_BACK_COLOR_INDEX, kShort, 0, kHelp},
    {"EdgePattern", CHT_PROP_FRAME_EDGE_PATTERN, kShort, 0, kHelp},
    {"Width", CHT_PROP_FRAME_WIDTH, kShort, 0, kHelp},
    {"LineStyle", CHT_PROP_FRAME_LINE_STYLE, kShort, 0, kHelp},
    {"ForeColorIndex", CHT_PROP_FRAME_FORE_COLOR_INDEX, kShort, 0, kHelp},
    {"BackColorIndex", CHT_PROP_FRAME_BACK_COLOR_INDEX, kShort, 0, kHelp},
    {"FillPattern", CHT_PROP_FRAME_FILL_PATTERN, kShort, 0, kHelp},
    {"InnerBorder", CHT_PROP_FRAME_INNER_BORDER, kShort, 0, kHelp},
    {"OuterBorder", CHT_PROP_FRAME_OUTER_BORDER, kShort, 0, kHelp},
    {"ShadowSize", CHT_PROP_FRAME_SHADOW_SIZE, kShort, 0, kHelp},
    {"Normal", CHT_PROP_FRAME_NORMAL, kShort, 0, kHelp},
    {"EdgeForeColorIndex", CHT_PROP_FRAME_EDGE_FORE_COLOR_INDEX, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps48[] = {
    {"Visible", CHT_PROP_VISIBLE, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps49[] = {
    {"Text", CHT_PROP_TEXT, kText, 0, kHelp},
};
constexpr ChtPropertyInfo kProps4A[] = {
    {"Type", CHT_PROP_NUMBER_FORMAT_TYPE, kShort, 0, kHelp},
    {"String", CHT_PROP_NUMBER_FORMAT_STRING, kText, 0, kHelp},
    {"ListSelection", CHT_PROP_NUMBER_FORMAT_LIST_SELECTION, kLong, 0, kHelp},
    {"Parentheses", CHT_PROP_NUMBER_FORMAT_PARENTHESES, kShort, 0, kHelp},
    {"Precision", CHT_PROP_NUMBER_FORMAT_PRECISION, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps4E[] = {
    {"X", CHT_PROP_X, kLong, 0, kHelp},
    {"Y", CHT_PROP_Y, kLong, 0, kHelp},
    {"Width", CHT_PROP_WIDTH, kLong, 0, kHelp},
    {"Height", CHT_PROP_HEIGHT, kLong, 0, kHelp},
};

// Methods and events.
constexpr uint32_t kNoArguments[] = {kNone, CHT_TYPE_ANY_OBJECT};
constexpr uint32_t kFileArgument[] = {kNone, CHT_TYPE_ANY_OBJECT, CHT_TYPE_TEXT};
constexpr uint32_t kItemTypes[] = {Obj(1), CHT_TYPE_ANY_OBJECT, kShort};
constexpr const char *kFileName[] = {"FileName"};
constexpr const char *kIndexName[] = {"Index"};

constexpr ChtMethodInfo kMethods46[] = {{"Select", CHT_METHOD_SELECT, kNoArguments, nullptr, 1, 0, 0, kHelp}};
constexpr ChtMethodInfo kMethodsA0[] = {
    {"UpdateLinks", CHT_METHOD_UPDATE_LINKS, kNoArguments, nullptr, 1, 0, 0, kHelp}};
constexpr ChtMethodInfo kMethodsAA[] = {
    {"RevertLayout", CHT_METHOD_REVERT_LAYOUT, kNoArguments, nullptr, 1, 0, 0, kHelp}};
constexpr ChtMethodInfo kMethodsAF[] = {
    {"SaveChartStyle", CHT_METHOD_SAVE_CHART_STYLE, kFileArgument, kFileName, 2, 0, 0, kHelp},
    {"ApplyChartStyle", CHT_METHOD_APPLY_CHART_STYLE, kFileArgument, kFileName, 2, 0, 0, kHelp},
};
constexpr ChtMethodInfo kMethodsB8[] = {
    {"Open", CHT_METHOD_OPEN, kNoArguments, nullptr, 1, 0, 0, kHelp},
    {"Close", CHT_METHOD_CLOSE, kNoArguments, nullptr, 1, 0, 0, kHelp},
    {"Cancel", CHT_METHOD_CANCEL, kNoArguments, nullptr, 1, 0, 0, kHelp},
};
constexpr ChtMethodInfo kMethodsC4[] = {
    {"PastePicture", CHT_METHOD_PASTE_PICTURE, kNoArguments, nullptr, 1, 0, 0, kHelp},
    {"DeletePicture", CHT_METHOD_DELETE_PICTURE, kNoArguments, nullptr, 1, 0, 0, kHelp},
};
constexpr ChtMethodInfo kMethodsE4[] = {{"Item", CHT_METHOD_ITEM, kItemTypes, kIndexName, 2, 0, 0, kHelp}};
constexpr ChtMethodInfo kMethods4A[] = {
    {"SetNumericFormat", CHT_METHOD_SET_NUMERIC_FORMAT, kNoArguments, nullptr, 1, 0, 0, kHelp}};
constexpr ChtMethodInfo kMethods91[] = {
    {"Cut", CHT_METHOD_CUT, kNoArguments, nullptr, 1, 0, 0, kHelp},
    {"Copy", CHT_METHOD_COPY, kNoArguments, nullptr, 1, 0, 0, kHelp},
};

constexpr ChtMethodInfo kEvents46[] = {
    {"OnSelect", CHT_EVENT_ON_SELECT, kNoArguments, nullptr, 1, 0, 0, kHelp},
    {"OnDeselect", CHT_EVENT_ON_DESELECT, kNoArguments, nullptr, 1, 0, 0, kHelp},
};

// The member groups, in the order the descriptor lists them.
#define PROPS(p) uint16_t(std::size(p)), 0, p
#define METHODS(m) uint16_t(std::size(m)), 0, m
#define NONE 0, 0, nullptr
constexpr ChtMemberGroup kGroupA0 = {0xA0, 0, PROPS(kPropsA0), METHODS(kMethodsA0), NONE};
constexpr ChtMemberGroup kGroupA1 = {0xA1, 0, PROPS(kPropsA1), NONE, NONE};
constexpr ChtMemberGroup kGroupA2 = {0xA2, 0, PROPS(kPropsA2), NONE, NONE};
constexpr ChtMemberGroup kGroupA3 = {0xA3, 0, PROPS(kPropsA3), NONE, NONE};
constexpr ChtMemberGroup kGroupA4 = {0xA4, 0, PROPS(kPropsA4), NONE, NONE};
constexpr ChtMemberGroup kGroupA5 = {0xA5, 0, PROPS(kPropsA5), NONE, NONE};
constexpr ChtMemberGroup kGroupA6 = {0xA6, 0, PROPS(kPropsA6), NONE, NONE};
constexpr ChtMemberGroup kGroupA7 = {0xA7, 0, PROPS(kPropsA7), NONE, NONE};
constexpr ChtMemberGroup kGroupA8 = {0xA8, 0, PROPS(kPropsA8), NONE, NONE};
constexpr ChtMemberGroup kGroupA9 = {0xA9, 0, PROPS(kPropsA9), NONE, NONE};
constexpr ChtMemberGroup kGroupAA = {0xAA, 0, PROPS(kPropsAA), METHODS(kMethodsAA), NONE};
constexpr ChtMemberGroup kGroupAB = {0xAB, 0, PROPS(kPropsAB), NONE, NONE};
constexpr ChtMemberGroup kGroupAC = {0xAC, 0, PROPS(kPropsAC), NONE, NONE};
constexpr ChtMemberGroup kGroupAD = {0xAD, 0, PROPS(kPropsAD), NONE, NONE};
constexpr ChtMemberGroup kGroupAF = {0xAF, 0, PROPS(kPropsAF), METHODS(kMethodsAF), NONE};
constexpr ChtMemberGroup kGroupB1 = {0xB1, 0, PROPS(kPropsB1), NONE, NONE};
constexpr ChtMemberGroup kGroupB2 = {0xB2, 0, PROPS(kPropsB2), NONE, NONE};
constexpr ChtMemberGroup kGroupB3 = {0xB3, 0, PROPS(kPropsB3), NONE, NONE};
constexpr ChtMemberGroup kGroupB4 = {0xB4, 0, PROPS(kPropsB4), NONE, NONE};
constexpr ChtMemberGroup kGroupB5 = {0xB5, 0, PROPS(kPropsB5), NONE, NONE};
constexpr ChtMemberGroup kGroupB6 = {0xB6, 0, PROPS(kPropsB6), NONE, NONE};
constexpr ChtMemberGroup kGroupB7 = {0xB7, 0, PROPS(kPropsB7), NONE, NONE};
constexpr ChtMemberGroup kGroupB8 = {0xB8, 0, NONE, METHODS(kMethodsB8), NONE};
constexpr ChtMemberGroup kGroupBB = {0xBB, 0, PROPS(kPropsBB), NONE, NONE};
constexpr ChtMemberGroup kGroupBC = {0xBC, 0, PROPS(kPropsBC), NONE, NONE};
constexpr ChtMemberGroup kGroupBD = {0xBD, 0, PROPS(kPropsBD), NONE, NONE};
constexpr ChtMemberGroup kGroupBE = {0xBE, 0, PROPS(kPropsBE), NONE, NONE};
constexpr ChtMemberGroup kGroupBF = {0xBF, 0, NONE, NONE, NONE};
constexpr ChtMemberGroup kGroupC0 = {0xC0, 0, PROPS(kPropsC0), NONE, NONE};
constexpr ChtMemberGroup kGroupC1 = {0xC1, 0, PROPS(kPropsC1), NONE, NONE};
constexpr ChtMemberGroup kGroupC2 = {0xC2, 0, PROPS(kPropsC2), NONE, NONE};
constexpr ChtMemberGroup kGroupC3 = {0xC3, 0, PROPS(kPropsC3), NONE, NONE};
constexpr ChtMemberGroup kGroupC4 = {0xC4, 0, PROPS(kPropsC4), METHODS(kMethodsC4), NONE};
constexpr ChtMemberGroup kGroupC5 = {0xC5, 0, PROPS(kPropsC5), NONE, NONE};
constexpr ChtMemberGroup kGroupC6 = {0xC6, 0, PROPS(kPropsC6), NONE, NONE};
constexpr ChtMemberGroup kGroupC7 = {0xC7, 0, PROPS(kPropsC7), NONE, NONE};
constexpr ChtMemberGroup kGroupC8 = {0xC8, 0, PROPS(kPropsC8), NONE, NONE};
constexpr ChtMemberGroup kGroupC9 = {0xC9, 0, PROPS(kPropsC9), NONE, NONE};
constexpr ChtMemberGroup kGroupCA = {0xCA, 0, PROPS(kPropsCA), NONE, NONE};
constexpr ChtMemberGroup kGroupCC = {0xCC, 0, PROPS(kPropsCC), NONE, NONE};
constexpr ChtMemberGroup kGroupCD = {0xCD, 0, PROPS(kPropsCD), NONE, NONE};
constexpr ChtMemberGroup kGroupCE = {0xCE, 0, PROPS(kPropsCE), NONE, NONE};
constexpr ChtMemberGroup kGroupCF = {0xCF, 0, PROPS(kPropsCF), NONE, NONE};
constexpr ChtMemberGroup kGroupD1 = {0xD1, 0, PROPS(kPropsD1), NONE, NONE};
constexpr ChtMemberGroup kGroupD2 = {0xD2, 0, PROPS(kPropsD2), NONE, NONE};
constexpr ChtMemberGroup kGroupD3 = {0xD3, 0, NONE, NONE, NONE};
constexpr ChtMemberGroup kGroupD7 = {0xD7, 0, PROPS(kPropsD7), NONE, NONE};
constexpr ChtMemberGroup kGroupD9 = {0xD9, 0, PROPS(kPropsD9), NONE, NONE};
constexpr ChtMemberGroup kGroupDA = {0xDA, 0, PROPS(kPropsDA), NONE, NONE};
constexpr ChtMemberGroup kGroupDB = {0xDB, 0, PROPS(kPropsDB), NONE, NONE};
constexpr ChtMemberGroup kGroupDC = {0xDC, 0, PROPS(kPropsDC), NONE, NONE};
constexpr ChtMemberGroup kGroupDD = {0xDD, 0, PROPS(kPropsDD), NONE, NONE};
constexpr ChtMemberGroup kGroupDE = {0xDE, 0, PROPS(kPropsDE), NONE, NONE};
constexpr ChtMemberGroup kGroupDF = {0xDF, 0, PROPS(kPropsDF), NONE, NONE};
constexpr ChtMemberGroup kGroupE0 = {0xE0, 0, PROPS(kPropsE0), NONE, NONE};
constexpr ChtMemberGroup kGroupE1 = {0xE1, 0, PROPS(kPropsE1), NONE, NONE};
constexpr ChtMemberGroup kGroupE2 = {0xE2, 0, PROPS(kPropsE2), NONE, NONE};
constexpr ChtMemberGroup kGroupE3 = {0xE3, 0, PROPS(kPropsE3), NONE, NONE};
constexpr ChtMemberGroup kGroupE4 = {0xE4, 0, NONE, METHODS(kMethodsE4), NONE};
constexpr ChtMemberGroup kGroup03 = {0x03, 0, PROPS(kProps03), NONE, NONE};
constexpr ChtMemberGroup kGroup04 = {0x04, 0, PROPS(kProps04), NONE, NONE};
constexpr ChtMemberGroup kGroup05 = {0x05, 0, PROPS(kProps05), NONE, NONE};
constexpr ChtMemberGroup kGroup06 = {0x06, 0, PROPS(kProps06), NONE, NONE};
constexpr ChtMemberGroup kGroup46 = {0x46, 0, NONE, METHODS(kMethods46), METHODS(kEvents46)};
constexpr ChtMemberGroup kGroup48 = {0x48, 0, PROPS(kProps48), NONE, NONE};
constexpr ChtMemberGroup kGroup49 = {0x49, 0, PROPS(kProps49), NONE, NONE};
constexpr ChtMemberGroup kGroup4A = {0x4A, 0, PROPS(kProps4A), METHODS(kMethods4A), NONE};
constexpr ChtMemberGroup kGroup4E = {0x4E, 0, PROPS(kProps4E), NONE, NONE};
constexpr ChtMemberGroup kGroup91 = {0x91, 0, NONE, METHODS(kMethods91), NONE};

constexpr const ChtMemberGroup *kGroups[CHT_MEMBER_GROUPS] = {
    &kGroupA0, &kGroupA1, &kGroupA2, &kGroupA3, &kGroupA4, &kGroupA5, &kGroupA6, &kGroupA7, &kGroupA8, &kGroupA9,
    &kGroupAA, &kGroupAB, &kGroupAC, &kGroupAD, &kGroupAF, &kGroupB1, &kGroupB2, &kGroupB3, &kGroupB4, &kGroupB5,
    &kGroupB6, &kGroupB7, &kGroupB8, &kGroupBB, &kGroupBC, &kGroupBD, &kGroupBE, &kGroupBF, &kGroupC0, &kGroupC1,
    &kGroupC2, &kGroupC3, &kGroupC4, &kGroupC5, &kGroupC6, &kGroupC7, &kGroupC8, &kGroupC9, &kGroupCA, &kGroupCC,
    &kGroupCD, &kGroupCE, &kGroupCF, &kGroupD1, &kGroupD2, &kGroupD3, &kGroupD7, &kGroupD9, &kGroupDA, &kGroupDB,
    &kGroupDC, &kGroupDD, &kGroupDE, &kGroupDF, &kGroupE0, &kGroupE1, &kGroupE2, &kGroupE3, &kGroupE4, &kGroup03,
    &kGroup04, &kGroup05, &kGroup06, &kGroup46, &kGroup48, &kGroup49, &kGroup4A, &kGroup4E, &kGroup91,
};
#undef PROPS
#undef METHODS
#undef NONE

// The classes' own member groups.
constexpr const ChtMemberGroup *kG2[] = {&kGroupE4};
constexpr const ChtMemberGroup *kG3[] = {&kGroup04};
constexpr const ChtMemberGroup *kG4[] = {&kGroup03};
constexpr const ChtMemberGroup *kG5[] = {&kGroup05};
constexpr const ChtMemberGroup *kG6[] = {&kGroup4A};
constexpr const ChtMemberGroup *kG7[] = {&kGroup46, &kGroupCE};
constexpr const ChtMemberGroup *kG8[] = {&kGroup46, &kGroup49};
constexpr const ChtMemberGroup *kG9[] = {&kGroup46, &kGroupA0, &kGroupA5, &kGroupAF, &kGroupAC, &kGroupA4, &kGroupD7};
constexpr const ChtMemberGroup *kG10[] = {&kGroupB7};
constexpr const ChtMemberGroup *kG11[] = {&kGroup46, &kGroupCA};
constexpr const ChtMemberGroup *kG12[] = {&kGroup48, &kGroup46, &kGroupCF, &kGroupD2};
constexpr const ChtMemberGroup *kG13[] = {&kGroupD2};
constexpr const ChtMemberGroup *kG14[] = {&kGroupCF};
constexpr const ChtMemberGroup *kG16[] = {&kGroup48, &kGroup46, &kGroup4E, &kGroupA8, &kGroupCF, &kGroupCD, &kGroupD9};
constexpr const ChtMemberGroup *kG17[] = {&kGroup48, &kGroup46, &kGroupCE, &kGroupA2,
                                          &kGroupB4, &kGroupB5, &kGroupDB, &kGroupDC};
constexpr const ChtMemberGroup *kG18[] = {&kGroupB3};
constexpr const ChtMemberGroup *kG19[] = {&kGroup48, &kGroupCF, &kGroupC5, &kGroupDD};
constexpr const ChtMemberGroup *kG20[] = {&kGroupBB};
constexpr const ChtMemberGroup *kG21[] = {&kGroup48, &kGroup46, &kGroupCE, &kGroupBC};
constexpr const ChtMemberGroup *kG22[] = {&kGroup46, &kGroup48, &kGroupCE};
constexpr const ChtMemberGroup *kG23[] = {&kGroup48, &kGroup46, &kGroup4E, &kGroupA8,
                                          &kGroupA7, &kGroupCF, &kGroupCD, &kGroupDA};
constexpr const ChtMemberGroup *kG25[] = {&kGroup48, &kGroup46, &kGroup4E, &kGroupAA,
                                          &kGroupC3, &kGroupC4, &kGroupCD, &kGroupDF};
constexpr const ChtMemberGroup *kG26[] = {&kGroup46, &kGroup04, &kGroupCD};
constexpr const ChtMemberGroup *kG27[] = {&kGroup48, &kGroup46, &kGroupCD, &kGroupA1, &kGroupA9,
                                          &kGroupC4, &kGroupB1, &kGroupBD, &kGroupE0};
constexpr const ChtMemberGroup *kG29[] = {&kGroup46, &kGroupB6, &kGroupCD, &kGroup49};
constexpr const ChtMemberGroup *kG31[] = {&kGroup46, &kGroup48, &kGroupB2, &kGroupCE};
constexpr const ChtMemberGroup *kG32[] = {&kGroup48, &kGroup46, &kGroupCF};
constexpr const ChtMemberGroup *kG33[] = {&kGroup48, &kGroup46, &kGroupC1, &kGroupE1, &kGroupD2};
constexpr const ChtMemberGroup *kG34[] = {&kGroup46, &kGroup4E, &kGroupA3, &kGroupA6, &kGroupC2, &kGroupBE, &kGroupBF};
constexpr const ChtMemberGroup *kG35[] = {&kGroup48, &kGroup46, &kGroupD2, &kGroupCF, &kGroupC0};
constexpr const ChtMemberGroup *kG36[] = {&kGroup48, &kGroup46, &kGroupCC, &kGroupAB};
constexpr const ChtMemberGroup *kG38[] = {&kGroup48, &kGroup46, &kGroupCC, &kGroupAB, &kGroup49};
constexpr const ChtMemberGroup *kG40[] = {&kGroup46, &kGroupCD, &kGroupAD, &kGroupE2};
constexpr const ChtMemberGroup *kG41[] = {&kGroupC7};
constexpr const ChtMemberGroup *kG42[] = {&kGroup4E, &kGroupC6, &kGroupE3};
constexpr const ChtMemberGroup *kG43[] = {&kGroupCF, &kGroupD1};
constexpr const ChtMemberGroup *kG44[] = {&kGroup48, &kGroupC8};
constexpr const ChtMemberGroup *kG46[] = {&kGroup48};

#define GROUPS(g) uint16_t(std::size(g)), 0, g
#define NO_GROUPS 0, 0, nullptr
#define PLAIN kNone, kNone
#define LIST(n) Obj(n), kShort

// clang-format off
constexpr ChtClassInfo kClasses[CHT_CLASS_COUNT] = {
    {"Null", 0, 0, 0, 0, 0, NO_GROUPS, PLAIN, 0},
    {"BaseObject", 1, 0, 0, 0, 0, NO_GROUPS, PLAIN, 0},
    {"BaseCollection", 2, 0, 0, 0, 0, GROUPS(kG2), PLAIN, 0},
    {"Background", 3, 0, 0, 0, 0, GROUPS(kG3), PLAIN, 0},
    {"Border", 4, 0, 0, 0, 0, GROUPS(kG4), PLAIN, 0},
    {"Font", 5, 0, 0, 0, 0, GROUPS(kG5), PLAIN, 0},
    {"NumberFormat", 6, 0, 0, 0, 0, GROUPS(kG6), PLAIN, 0},
    {"ChartGridline", 7, 1, 0, 0, 0, GROUPS(kG7), PLAIN, 0},
    {"ChartTextLabel", 8, 1, 0, 0, 0, GROUPS(kG8), PLAIN, 0},
    {"ChartBase", 9, 1, 0, 0, 1, GROUPS(kG9), PLAIN, 0},
    {"ChartDataSource", 10, 1, 0, 0, 0, GROUPS(kG10), PLAIN, 0},
    {"ChartDataLabel", 11, 1, 0, 0, 0, GROUPS(kG11), PLAIN, 0},
    {"ChartTextLabels", 12, 2, 0, 1, 0, GROUPS(kG12), LIST(8), 0},
    {"ChartTextLabelLinked", 13, 8, 0, 0, 0, GROUPS(kG13), PLAIN, 0},
    {"ChartTextEntry", 14, 13, 0, 0, 0, GROUPS(kG14), PLAIN, 0},
    {"ChartTextEntries", 15, 2, 0, 1, 0, NO_GROUPS, LIST(14), 0},
    {"ChartTitleBox", 16, 1, 0, 0, 0, GROUPS(kG16), PLAIN, 0},
    {"ChartAxis", 17, 1, 0, 0, 0, GROUPS(kG17), PLAIN, 0},
    {"ChartAxisScale", 18, 1, 0, 0, 0, GROUPS(kG18), PLAIN, 0},
    {"ChartZAxis", 19, 1, 0, 0, 0, GROUPS(kG19), PLAIN, 0},
    {"ChartMajorGridline", 20, 7, 0, 0, 0, GROUPS(kG20), PLAIN, 0},
    {"ChartMajorGridlines", 21, 2, 0, 1, 0, GROUPS(kG21), LIST(20), 0},
    {"ChartGridlines", 22, 1, 0, 0, 0, GROUPS(kG22), PLAIN, 0},
    {"ChartLegend", 23, 1, 0, 0, 0, GROUPS(kG23), PLAIN, 0},
    {"ChartLegendEntries", 24, 2, 0, 1, 0, NO_GROUPS, LIST(13), 0},
    {"ChartPlot", 25, 1, 0, 0, 0, GROUPS(kG25), PLAIN, 0},
    {"ChartPlotWall", 26, 1, 0, 0, 0, GROUPS(kG26), PLAIN, 0},
    {"ChartSeries", 27, 1, 0, 0, 0, GROUPS(kG27), PLAIN, 0},
    {"ChartSeriesCollection", 28, 2, 0, 1, 0, NO_GROUPS, Obj(27), 0, 0},
    {"ChartDataPoint", 29, 1, 0, 0, 0, GROUPS(kG29), PLAIN, 0},
    {"ChartDataPoints", 30, 2, 0, 1, 0, NO_GROUPS, LIST(29), 0},
    {"ChartRegression", 31, 1, 0, 0, 0, GROUPS(kG31), PLAIN, 0},
    {"ChartDataLabels", 32, 1, 0, 0, 0, GROUPS(kG32), PLAIN, 0},
    {"ChartPie", 33, 1, 0, 0, 0, GROUPS(kG33), PLAIN, 0},
    {"ChartPies", 34, 2, 0, 1, 0, GROUPS(kG34), LIST(33), 0},
    {"ChartPieTitles", 35, 2, 0, 1, 0, GROUPS(kG35), LIST(13), 0},
    {"ChartPieSliceGroup", 36, 1, 0, 0, 0, GROUPS(kG36), PLAIN, 0},
    {"ChartPieSliceGroups", 37, 2, 0, 1, 0, NO_GROUPS, LIST(36), 0},
    {"ChartPieSlice", 38, 1, 0, 0, 0, GROUPS(kG38), PLAIN, 0},
    {"ChartPieSlices", 39, 2, 0, 1, 0, NO_GROUPS, LIST(38), 0},
    {"ChartTableBase", 40, 1, 0, 0, 0, GROUPS(kG40), PLAIN, 0},
    {"ChartTable", 41, 40, 0, 0, 0, GROUPS(kG41), PLAIN, 0},
    {"ChartNumberGrid", 42, 40, 0, 0, 0, GROUPS(kG42), PLAIN, 0},
    {"ChartTableSeriesCollection", 43, 2, 0, 1, 0, GROUPS(kG43), LIST(12), 0},
    {"ChartTableGridline", 44, 7, 0, 0, 0, GROUPS(kG44), PLAIN, 0},
    {"ChartTableGridlines", 45, 22, 0, 0, 0, GROUPS(kG44), PLAIN, 0},
    {"ChartAxisTitle", 46, 14, 0, 0, 0, GROUPS(kG46), PLAIN, 0},
};
// clang-format on

#undef GROUPS
#undef NO_GROUPS
#undef PLAIN
#undef LIST

// Class identifiers: the first part per class, the rest shared; class 0's is
// all zeros.
#define ID(first)                                                                                                      \
    {                                                                                                                  \
        first, 0x2EED, 0x1069, { 0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7 }                                      \
    }
constexpr ChtClassId kClassIds[CHT_CLASS_COUNT] = {
    {0, 0, 0, {}},  ID(0x29133027), ID(0x29133004), ID(0x29133003), ID(0x29133005), ID(0x29133013), ID(0x29133080),
    ID(0x29131C00), ID(0x29131C02), ID(0x29131C03), ID(0x29131C04), ID(0x29131C05), ID(0x29131C06), ID(0x29131C1D),
    ID(0x29131C07), ID(0x29131C08), ID(0x29131C0A), ID(0x29131C0B), ID(0x29131C0C), ID(0x29131C0D), ID(0x29131C0E),
    ID(0x29131C0F), ID(0x29131C10), ID(0x29131C11), ID(0x29131C12), ID(0x29131C13), ID(0x29131C14), ID(0x29131C15),
    ID(0x29131C16), ID(0x29131C17), ID(0x29131C18), ID(0x29131C19), ID(0x29131C1A), ID(0x29131C1B), ID(0x29131C1C),
    ID(0x29131C1E), ID(0x29131C1F), ID(0x29131C20), ID(0x29131C21), ID(0x29131C22), ID(0x29131C25), ID(0x29131C26),
    ID(0x29131C27), ID(0x29131C28), ID(0x29131C29), ID(0x29131C2A), ID(0x29131C2E),
};
#undef ID

constexpr const ChtClassId *kClassIdPointers[CHT_CLASS_COUNT] = {
    &kClassIds[0],  &kClassIds[1],  &kClassIds[2],  &kClassIds[3],  &kClassIds[4],  &kClassIds[5],  &kClassIds[6],
    &kClassIds[7],  &kClassIds[8],  &kClassIds[9],  &kClassIds[10], &kClassIds[11], &kClassIds[12], &kClassIds[13],
    &kClassIds[14], &kClassIds[15], &kClassIds[16], &kClassIds[17], &kClassIds[18], &kClassIds[19], &kClassIds[20],
    &kClassIds[21], &kClassIds[22], &kClassIds[23], &kClassIds[24], &kClassIds[25], &kClassIds[26], &kClassIds[27],
    &kClassIds[28], &kClassIds[29], &kClassIds[30], &kClassIds[31], &kClassIds[32], &kClassIds[33], &kClassIds[34],
    &kClassIds[35], &kClassIds[36], &kClassIds[37], &kClassIds[38], &kClassIds[39], &kClassIds[40], &kClassIds[41],
    &kClassIds[42], &kClassIds[43], &kClassIds[44], &kClassIds[45], &kClassIds[46],
};

// Enumerations.
constexpr const char *kNamesChartTextBoxPlacement[] = {"Northwest", "North", "Northeast", "West",           "East",
                                                       "Southwest", "South", "Southeast", "CustomPlacement"};
constexpr const char *kNamesChartMarkerPlacement[] = {"InRows", "Stacked", "Overlapped", "Clustered"};
constexpr const char *kNamesChartType[] = {"Line",  "Bar",        "Area",     "Scatter",
                                           "HLCO",  "Mixed",      "Pie",      "MultiplePie",
                                           "Radar", "NumberGrid", "Doughnut", "MultipleDoughnut"};
constexpr const char *kNamesChartMarkerStyle[] = {
    "SquareMarker",   "DiamondMarker",  "TriangleMarker",  "CircleMarker",   "StarMarker",      "DTriangleMarker",
    "XSquareMarker",  "CSquareMarker",  "ASquareMarker",   "UYSquareMarker", "HLSquareMarker",  "VSquareMarker",
    "HSquareMarker",  "HDiamondMarker", "HTriangleMarker", "HCircleMarker",  "HStarMarker",     "HDTriangleMarker",
    "XMarker",        "CrossMarker",    "AsteriskMarker",  "UYMarker",       "HorizLineMarker", "VertLineMarker",
    "HSCircleMarker", "RBulletMarker",  "CCircleMarker",   "SCircleMarker",  "EscapedMarker",   "DefaultMarker"};
constexpr uint16_t kValuesChartMarkerStyle[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,
                                                15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 254, 255};
constexpr const char *kNamesChartAxisScaleType[] = {"LinearScale", "PercentScale", "LogScale"};
constexpr const char *kNamesChartAxisLabelPlacement[] = {"Automatic", "Staggered", "Rotated", "Skip",
                                                         "Slant",     "Scaled",    "Down"};
constexpr const char *kNamesChartAxisTickmarkPlacement[] = {"TicksInside", "TicksOutside", "TicksAcross", "NoTicks"};
constexpr const char *kNamesChartAxisTitlePlacement[] = {"TitleParallel", "TitlePerpendicular"};
constexpr const char *kNamesChartAxisSubtitlePlacement[] = {"SubtitleBeneath", "SubtitleAdjacent"};
constexpr const char *kNamesChartSeriesLabelPlacement[] = {"LabelsCenter", "LabelsRight", "LabelsBelow", "LabelsLeft",
                                                           "LabelsAbove"};
constexpr const char *kNamesChartRegressionType[] = {"NoRegression", "LinearRegression", "ExponentialRegression",
                                                     "LogRegression", "PowerRegression"};
constexpr const char *kNamesChartSeriesPictureScaling[] = {"IsoStackedPicture", "StretchedPicture", "StackedPicture"};
constexpr const char *kNamesChartLightSource[] = {"LightLeft", "LightRight"};
constexpr const char *kNamesChart3DPlatform[] = {"NoFloor", "SmallFloor", "MediumFloor", "LargeFloor"};
constexpr const char *kNamesChartShadowPlacement[] = {"ShadowNone", "ShadowFront", "ShadowRight", "ShadowLeft"};
constexpr const char *kNamesChartShadowSize[] = {"ShortShadow", "MediumShadow", "LongShadow"};
constexpr const char *kNamesChartAngleOrientation[] = {"CounterClockwise", "Clockwise"};
constexpr const char *kNamesChartSliceSort[] = {"Unsorted", "SortIndividually", "SortByFirst", "SortByLast"};
constexpr const char *kNamesChartPieScale[] = {"Unscaled", "ScaleByArea", "ScaleByHeight"};
constexpr const char *kNamesChartPieTitlePlacement[] = {"TitleAbove", "TitleBelow", "TitleCenter"};
constexpr const char *kNamesChartSliceLabelPlacement[] = {"LabelsOutside", "LabelsInside"};
constexpr const char *kNamesChartTableGridlineExtension[] = {"HeaderArea", "DataArea", "HeaderAndDataAreas"};
constexpr const char *kNamesChartDataParse[] = {"ByColumns", "ByRows", "Individually"};
constexpr const char *kNamesChartSubobject[] = {
    "AllSeries",        "Series",           "Title",       "TitleLine",  "Note",
    "NoteLine",         "XAxisTitle",       "XAxisLabels", "YAxisTitle", "YAxisLabels",
    "SecondYAxisTitle", "SecondYAxisLabels"};
constexpr const char *kNamesChartRangeType[] = {"DataRange", "NameRange", "ColorRange", "LabelsRange", "TextRange"};
constexpr const char *kNamesChartSliceValueLabelPlacement[] = {"LabelsOutside", "LabelsInside"};
constexpr const char *kNamesChartSlicePercentLabelPlacement[] = {"LabelsOutside", "LabelsInside"};
constexpr const char *kNamesChartSliceTextLabelPlacement[] = {"LabelsOutside", "LabelsInside"};
constexpr const char *kNamesChartResetLayout[] = {"", ""};
constexpr const char *kNamesChartLinkOptions[] = {"LinkManual", "LinkAutomatic"};
constexpr const char *kNamesLineStyle[] = {"Solid",
                                           "Dash",
                                           "Dot",
                                           "LongDash",
                                           "DashDotDot",
                                           "DashDot",
                                           "DotDot",
                                           "DashDashDash",
                                           "DashDotDotDot",
                                           "SpacedDash",
                                           "DashDash",
                                           "DashDashShortShort",
                                           "LongDashDash",
                                           "DashShortDash",
                                           "DashShortShortShort",
                                           "LongLongDashShort",
                                           "SpacedLongDash",
                                           "SpacedDashShort",
                                           "DashDotDotDash",
                                           "ExtraLongDash",
                                           "ShortLongDash",
                                           "DashDashSpace",
                                           "DotShortDashDashLong",
                                           "DoubleLine",
                                           "SpacedDot",
                                           "Invisible",
                                           "Escape",
                                           "DefaultLineStyle"};
constexpr uint16_t kValuesLineStyle[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                         14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31};
constexpr const char *kNamesFillPattern[] = {"NoFill",
                                             "SolidForeground",
                                             "SolidBackground",
                                             "DoubleCoarseRightHatch",
                                             "TripleCoarseRightHatch",
                                             "DoubleCoarseRightHatch",
                                             "SingleCoarseRightHatch",
                                             "SingleRightHatch",
                                             "BroadRightHatch",
                                             "VertHatch",
                                             "VertCoarseHatch",
                                             "DoubleLeftHatch",
                                             "TripleLeftHatch",
                                             "DoubleCoarseLeftHatch",
                                             "SingleCoarseLeftHatch",
                                             "HorizHatch",
                                             "HorizCoarseHatch",
                                             "CrossHatch",
                                             "CoarseCrossHatch",
                                             "WideCrossHatch",
                                             "FineCrossHatch",
                                             "SquareHatch",
                                             "CoarseSquareHatch",
                                             "DottedSquareHatch",
                                             "WideSquareHatch",
                                             "DarkestGray",
                                             "SecondDarkestGray",
                                             "ThirdDarkestGray",
                                             "FourthDarkestGray",
                                             "FifthDarkestGray",
                                             "FifthLightestGray",
                                             "FourthLightestGray",
                                             "ThirdLightestGray",
                                             "SecondLightestGray",
                                             "LightestGray",
                                             "Checkers",
                                             "FineCheckers",
                                             "BroadLeftHatch",
                                             "SingleLeftHatch",
                                             "GradVertFG2BG",
                                             "GradVertBG2FG",
                                             "GradHorizFG2BG",
                                             "GradHorizBG2FG",
                                             "GradFSlashFG2BG",
                                             "GradFSlashBG2FG",
                                             "GradBSlashFG2BG",
                                             "GradBSlashBG2FG"};
constexpr uint16_t kValuesFillPattern[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                           16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                           32, 33, 34, 45, 46, 49, 50, 64, 65, 66, 67, 68, 69, 70, 71};
constexpr const char *kNamesNumericFormatType[] = {"General", "Number",  "Custom",     "Date",
                                                   "String",  "Time",    "Scientific", "Fixed",
                                                   "Comma",   "Percent", "Currency",   "ISO Currency"};
constexpr const char *kNamesTextAlign[] = {"DefaultAlign", "LeftAlign", "RightAlign", "CenterAlign", "Justify"};
constexpr const char *kNamesTextVertAlign[] = {"DefaultVertAlign", "TopAlign", "MiddleAlign", "BottomAlign"};
constexpr const char *kNamesFrameShape[] = {"Square", "SlightlyRounded", "Rounded", "GreatlyRounded"};
constexpr const char *kNamesFrameBorderWidth[] = {"NoBorder", "ThinBorder", "ThickBorder"};
constexpr const char *kNamesShadowSize[] = {"NoShadow", "ThinShadow", "ThickShadow"};

constexpr ChtEnumInfo kEnums[CHT_ENUM_COUNT] = {
    {0xA0, 0, "ChartTextBoxPlacement", 9, kNamesChartTextBoxPlacement, nullptr, 0},
    {0xA1, 0, "ChartMarkerPlacement", 4, kNamesChartMarkerPlacement, nullptr, 0},
    {0xA2, 0, "ChartType", 12, kNamesChartType, nullptr, 0},
    {0xA3, 0, "ChartMarkerStyle", 30, kNamesChartMarkerStyle, kValuesChartMarkerStyle, 0},
    {0xA4, 0, "ChartAxisScaleType", 3, kNamesChartAxisScaleType, nullptr, 0},
    {0xA6, 0, "ChartAxisLabelPlacement", 7, kNamesChartAxisLabelPlacement, nullptr, 0},
    {0xA7, 0, "ChartAxisTickmarkPlacement", 4, kNamesChartAxisTickmarkPlacement, nullptr, 0},
    {0xA8, 0, "ChartAxisTitlePlacement", 2, kNamesChartAxisTitlePlacement, nullptr, 0},
    {0xA9, 0, "ChartAxisSubtitlePlacement", 2, kNamesChartAxisSubtitlePlacement, nullptr, 0},
    {0xAA, 0, "ChartSeriesLabelPlacement", 5, kNamesChartSeriesLabelPlacement, nullptr, 0},
    {0xAB, 0, "ChartRegressionType", 5, kNamesChartRegressionType, nullptr, 0},
    {0xAC, 0, "ChartSeriesPictureScaling", 3, kNamesChartSeriesPictureScaling, nullptr, 0},
    {0xAD, 0, "ChartLightSource", 2, kNamesChartLightSource, nullptr, 0},
    {0xAE, 0, "Chart3DPlatform", 4, kNamesChart3DPlatform, nullptr, 0},
    {0xAF, 1, "ChartShadowPlacement", 4, kNamesChartShadowPlacement, nullptr, 0},
    {0xB0, 0, "ChartShadowSize", 3, kNamesChartShadowSize, nullptr, 0},
    {0xB1, 1, "ChartAngleOrientation", 2, kNamesChartAngleOrientation, nullptr, 0},
    {0xB2, 0, "ChartSliceSort", 4, kNamesChartSliceSort, nullptr, 0},
    {0xB3, 0, "ChartPieScale", 3, kNamesChartPieScale, nullptr, 0},
    {0xB4, 0, "ChartPieTitlePlacement", 3, kNamesChartPieTitlePlacement, nullptr, 0},
    {0xB5, 0, "ChartSliceLabelPlacement", 2, kNamesChartSliceLabelPlacement, nullptr, 0},
    {0xB6, 0, "ChartTableGridlineExtension", 3, kNamesChartTableGridlineExtension, nullptr, 0},
    {0xB7, 0, "ChartDataParse", 3, kNamesChartDataParse, nullptr, 0},
    {0xB8, 0, "ChartSubobject", 12, kNamesChartSubobject, nullptr, 0},
    {0xB9, 0, "ChartRangeType", 5, kNamesChartRangeType, nullptr, 0},
    {0xBA, 0, "ChartSliceValueLabelPlacement", 2, kNamesChartSliceValueLabelPlacement, nullptr, 0},
    {0xBA, 0, "ChartSlicePercentLabelPlacement", 2, kNamesChartSlicePercentLabelPlacement, nullptr, 0},
    {0xBA, 0, "ChartSliceTextLabelPlacement", 2, kNamesChartSliceTextLabelPlacement, nullptr, 0},
    {0xCD, 0, "ChartResetLayout", 2, kNamesChartResetLayout, nullptr, 0},
    {0xD9, 0, "ChartLinkOptions", 2, kNamesChartLinkOptions, nullptr, 0},
    {0x32, 0, "LineStyle", 28, kNamesLineStyle, kValuesLineStyle, 0},
    {0x33, 0, "FillPattern", 47, kNamesFillPattern, kValuesFillPattern, 0},
    {0x14, 0, "TextFont", 0, nullptr, nullptr, 0},
    {0x39, 0, "NumericFormatType", 12, kNamesNumericFormatType, nullptr, 0},
    {0x34, 0, "TextAlign", 5, kNamesTextAlign, nullptr, 0},
    {0x35, 0, "TextVertAlign", 4, kNamesTextVertAlign, nullptr, 0},
    {0x36, 0, "FrameShape", 4, kNamesFrameShape, nullptr, 0},
    {0x38, 0, "FrameBorderWidth", 3, kNamesFrameBorderWidth, nullptr, 0},
    {0x39, 0, "ShadowSize", 3, kNamesShadowSize, nullptr, 0},
};

constexpr ChtTypeInfo kTypeInfo = {
    0, CHT_CLASS_COUNT, kClasses, CHT_MEMBER_GROUPS, kGroups, CHT_ENUM_COUNT, kEnums, kClassIdPointers,
};

} // namespace

const ChtTypeInfo *chTypeInfo(void) { return &kTypeInfo; }

const ChtClassInfo *chClassAt(int32_t n) { return n >= 0 && n < CHT_CLASS_COUNT ? &kClasses[n] : nullptr; }

const ChtClassId *chClassIdAt(int32_t n) { return n >= 0 && n < CHT_CLASS_COUNT ? &kClassIds[n] : nullptr; }

const ChtMemberGroup *chMemberGroupAt(int32_t n) { return n >= 0 && n < CHT_MEMBER_GROUPS ? kGroups[n] : nullptr; }

const ChtEnumInfo *chEnumAt(int32_t n) { return n >= 0 && n < CHT_ENUM_COUNT ? &kEnums[n] : nullptr; }
