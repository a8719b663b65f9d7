// The script type information's tables: the property, method and event
// records of the 69 member groups, the 47 classes with their identifiers,
// the 39 enumerations and the descriptor that hands them to the host. The
// dispatchers, LibPropertyType, the script requests and the type-information
// requests all read these tables.
#include <iterator>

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
    {"Type", 0xA000, kShort, 0, kHelp},
    {"IsHorizontal", 0xA001, kShort, 0, kHelp},
    {"IsStacked", 0xA002, kShort, 0, kHelp},
    {"Is3D", 0xA003, kShort, 0, kHelp},
    {"IsDepthEffect", 0xA004, kShort, 0, kHelp},
    {"ConnectStackedBarLines", 0xA005, kShort, 0, kHelp},
    {"UseCandlestickForHLCO", 0xA006, kShort, 0, kHelp},
    {"InsetLinesFromFrame", 0xA007, kShort, 0, kHelp},
    {"BarPlacement", 0xA008, kShort, 0, kHelp},
    {"LinkUpdateMethod", 0xA009, kShort, 0, kHelp},
    {"BarOverlapPercent", 0xA00A, kShort, 0, kHelp},
    {"BarClusterGapPercent", 0xA00B, kShort, 0, kHelp},
    {"ScatterUseSeparateXValues", 0xA00C, kShort, 0, kHelp},
    {"StackedTotalsAngle", 0xA00D, kShort, 0, kHelp},
    {"Chart3DMixed2DLines", 0xA017, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA1[] = {
    {"Index", 0xA100, kShort, kRO, kHelp},       {"Use2YAxis", 0xA101, kShort, 0, kHelp},
    {"ConnectPoints", 0xA102, kShort, 0, kHelp}, {"MarkerSymbol", 0xA103, kShort, 0, kHelp},
    {"Type", 0xA104, kShort, 0, kHelp},          {"MarkerVisible", 0xA105, kShort, 0, kHelp},
    {"Name", 0xA106, kText, kRO, kHelp},         {"HasData", 0xA107, kShort, kRO, kHelp},
};
constexpr ChtPropertyInfo kPropsA2[] = {
    {"AxisPlacement", 0xA200, kShort, 0, kHelp},    {"Format", 0xA201, Obj(6), 0, kHelp},
    {"TitlePlacement", 0xA202, kShort, 0, kHelp},   {"SubtitlePlacement", 0xA203, kShort, 0, kHelp},
    {"SubtitleIsManual", 0xA204, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA3[] = {
    {"StartAngle", 0xA300, kShort, 0, kHelp},     {"SliceDirection", 0xA301, kShort, 0, kHelp},
    {"SliceExplosion", 0xA302, kShort, 0, kHelp}, {"SliceSort", 0xA303, kShort, 0, kHelp},
    {"LayoutIsManual", 0xA304, kShort, 0, kHelp}, {"LayoutRowCount", 0xA305, kShort, 0, kHelp},
    {"ScaleType", 0xA306, kShort, 0, kHelp},      {"UseBRange", 0xA307, kShort, 0, kHelp},
    {"UseCRange", 0xA308, kShort, 0, kHelp},      {"UseSeparateLabelRanges", 0xA309, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA4[] = {
    {"ThreeDElevation", 0xA400, kShort, 0, kHelp},     {"ThreeDLateralRotation", 0xA401, kShort, 0, kHelp},
    {"ThreeDLightSource", 0xA402, kShort, 0, kHelp},   {"ThreeDPlatform", 0xA403, kShort, 0, kHelp},
    {"ThreeDRowGapPercent", 0xA404, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA5[] = {
    {"SeriesParse", 0xA500, kShort, 0, kHelp},
    {"DataLink", 0xA501, Obj(10), 0, kHelp},
    {"SeriesDataLink", 0xA502, Obj(10), 0, kHelp},
    {"TextLabelsLink", 0xA503, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA6[] = {
    {"Elevation", 0xA600, kShort, 0, kHelp},  {"ShadowPlacement", 0xA601, kShort, 0, kHelp},
    {"ShadowSize", 0xA602, kShort, 0, kHelp}, {"DepthPercent", 0xA603, kShort, 0, kHelp},
    {"LightAngle", 0xA604, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA7[] = {
    {"InsidePlot", 0xA700, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA8[] = {
    {"Placement", 0xA800, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsA9[] = {
    {"LabelPlacement", 0xA900, kShort, 0, kHelp},  {"ShowTextLabels", 0xA901, kShort, 0, kHelp},
    {"ShowValueLabels", 0xA902, kShort, 0, kHelp}, {"ShowPercentLabels", 0xA903, kShort, 0, kHelp},
    {"LabelAngle", 0xA904, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsAA[] = {
    {"DefaultPosition", 0xAA00, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsAB[] = {
    {"ExplodePercent", 0xAB00, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsAC[] = {
    {"RadarUseIndependentScales", 0xAC00, kShort, 0, kHelp},
    {"RadarLabelEachAxis", 0xAC01, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsAD[] = {
    {"ShowUpperLeft", 0xAD03, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsAF[] = {
    {"UseTintwiseColors", 0xAF00, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB1[] = {
    {"PictureLayout", 0xB100, kShort, 0, kHelp},
    {"PictureUnits", 0xB101, kDouble, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB2[] = {
    {"Type", 0xB200, kShort, 0, kHelp},          {"RSquared", 0xB201, kDouble, kRO, kHelp},
    {"Slope", 0xB202, kDouble, kRO, kHelp},      {"YIntercept", 0xB203, kDouble, kRO, kHelp},
    {"StartPoint", 0xB204, kShort, 0, kHelp},    {"EndPoint", 0xB205, kShort, 0, kHelp},
    {"XAxisMaximum", 0xB206, kDouble, 0, kHelp}, {"XAxisMinimum", 0xB207, kDouble, 0, kHelp},
    {"PlaceInNote", 0xB208, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB3[] = {
    {"ScaleType", 0xB300, kShort, 0, kHelp},
    {"CrossPointIsManual", 0xB301, kShort, 0, kHelp},
    {"CrossPoint", 0xB302, kDouble, 0, kHelp},
    {"IsAscending", 0xB303, kShort, 0, kHelp},
    {"Exponent", 0xB304, kShort, 0, kHelp},
    {"Maximum", 0xB305, kDouble, 0, kHelp},
    {"MaximumIsManual", 0xB306, kShort, 0, kHelp},
    {"Minimum", 0xB307, kDouble, 0, kHelp},
    {"MinimumIsManual", 0xB308, kShort, 0, kHelp},
    {"MajorInterval", 0xB309, kDouble, 0, kHelp},
    {"MajorIntervalIsManual", 0xB30A, kShort, 0, kHelp},
    {"MinorInterval", 0xB30B, kDouble, 0, kHelp},
    {"MinorIntervalIsManual", 0xB30C, kShort, 0, kHelp},
    {"IsNumeric", 0xB30D, kShort, kRO, kHelp},
};
constexpr ChtPropertyInfo kPropsB4[] = {
    {"TickLabelCharWidth", 0xB400, kShort, 0, kHelp},
    {"TickLabelWidthIsManual", 0xB401, kShort, 0, kHelp},
    {"TickLabelSkip", 0xB402, kShort, 0, kHelp},
    {"TickLabelPlacement", 0xB403, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB5[] = {
    {"MajorTickmarkPlacement", 0xB500, kShort, 0, kHelp},
    {"MinorTickmarkPlacement", 0xB501, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB6[] = {
    {"Value", 0xB600, kDouble, 0, kHelp},
    {"XValue", 0xB601, kDouble, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsB7[] = {
    {"Source", 0xB700, kText, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsBB[] = {
    {"Index", 0xBB00, kShort, kRO, kHelp},
    {"Value", 0xBB01, kDouble, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsBC[] = {
    {"GridlineCount", 0xBC00, kShort, 0, kHelp},
    {"AreValuesManual", 0xBC01, kShort, 0, kHelp},
    {"ShowLabels", 0xBC02, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsBD[] = {
    {"DataLink", 0xBD00, Obj(10), 0, kHelp},
    {"TextLabelsLink", 0xBD01, Obj(10), 0, kHelp},
    {"XValueLink", 0xBD02, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsBE[] = {
    {"SubtitlesAreManual", 0xBE00, kShort, 0, kHelp}, {"Titles", 0xBE01, Obj(35), 0, kHelp},
    {"Subtitles", 0xBE02, Obj(35), 0, kHelp},         {"TextLabels", 0xBE03, Obj(32), 0, kHelp},
    {"ValueLabels", 0xBE04, Obj(32), 0, kHelp},       {"PercentLabels", 0xBE05, Obj(32), 0, kHelp},
    {"ValueLabelFormat", 0xBE06, Obj(6), 0, kHelp},   {"PercentLabelFormat", 0xBE07, Obj(6), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC0[] = {
    {"Placement", 0xC000, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC1[] = {
    {"SlicesBeforeOther", 0xC100, kShort, 0, kHelp},
    {"OtherSliceText", 0xC101, kText, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC2[] = {
    {"LabelPlacement", 0xC200, kShort, 0, kHelp},
    {"ValueLabelPlacement", 0xC201, kShort, 0, kHelp},
    {"PercentLabelPlacement", 0xC202, kShort, 0, kHelp},
    {"TextLabelPlacement", 0xC203, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC3[] = {
    {"RadarHasPolygonalBoundary", 0xC300, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC4[] = {
    {"HasPicture", 0xC400, kShort, kRO, kHelp},
};
constexpr ChtPropertyInfo kPropsC5[] = {
    {"TickLabelSkip", 0xC500, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC6[] = {
    {"PlacementIsManual", 0xC600, kShort, 0, kHelp},
    {"DataArrangement", 0xC601, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC7[] = {
    {"Visible", 0xC700, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC8[] = {
    {"ShowInDataArea", 0xC800, kShort, 0, kHelp},
    {"ShowInHeaderArea", 0xC801, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsC9[] = {
    {"PlacementIsManual", 0xC900, kShort, 0, kHelp},
    {"SizeIsManual", 0xC901, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsCA[] = {
    {"Font", 0xCA00, Obj(5), 0, kHelp},
    {"Rotation", 0xCA01, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kPropsCC[] = {
    {"Fill", 0xCC00, Obj(3), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsCD[] = {
    {"Fill", 0xCD00, Obj(3), 0, kHelp},
    {"Edge", 0xCD01, Obj(4), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsCE[] = {
    {"Edge", 0xCE00, Obj(4), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsCF[] = {
    {"Font", 0xCF00, Obj(5), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsD1[] = {
    {"Format", 0xD100, Obj(6), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsD2[] = {
    {"DataLink", 0xD200, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsD7[] = {
    {"Title", 0xD700, Obj(16), 0, kHelp},
    {"Note", 0xD701, Obj(16), 0, kHelp},
    {"Legend", 0xD702, Obj(23), 0, kHelp},
    {"Plot", 0xD703, Obj(25), 0, kHelp},
    {"XAxis", 0xD704, Obj(17), 0, kHelp},
    {"YAxis", 0xD705, Obj(17), 0, kHelp},
    {"SecondYAxis", 0xD706, Obj(17), 0, kHelp},
    {"ZAxis", 0xD707, Obj(19), 0, kHelp},
    {"Series", 0xD708, Obj(28), 0, kHelp},
    {"StackedTotalsLabels", 0xD709, Obj(32), 0, kHelp},
    {"StackedTotalsFormat", 0xD70A, Obj(6), 0, kHelp},
    {"Pies", 0xD70B, Obj(34), 0, kHelp},
    {"PieSlices", 0xD70C, Obj(39), 0, kHelp},
    {"RadarAxisTitles", 0xD70D, Obj(12), 0, kHelp},
    {"Table", 0xD70E, Obj(41), 0, kHelp},
    {"NumberGrid", 0xD70F, Obj(42), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsD9[] = {
    {"Lines", 0xD900, Obj(15), 0, kHelp},
    {"DataLink", 0xD901, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDA[] = {
    {"Entries", 0xDA00, Obj(24), 0, kHelp},
    {"DataLink", 0xDA01, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDB[] = {
    {"Scale", 0xDB00, Obj(18), 0, kHelp},          {"MajorTickmarks", 0xDB01, Obj(22), 0, kHelp},
    {"MinorTickmarks", 0xDB02, Obj(22), 0, kHelp}, {"TickLabels", 0xDB03, Obj(12), 0, kHelp},
    {"TickLabelsLink", 0xDB04, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDC[] = {
    {"Title", 0xDC00, Obj(46), 0, kHelp},
    {"Subtitle", 0xDC01, Obj(46), 0, kHelp},
    {"MajorGridlines", 0xDC02, Obj(21), 0, kHelp},
    {"MinorGridlines", 0xDC03, Obj(22), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDD[] = {
    {"TickLabels", 0xDD00, Obj(12), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDE[] = {
    {"TextLabel", 0xDE00, Obj(8), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsDF[] = {
    {"LeftWall", 0xDF00, Obj(26), 0, kHelp},          {"RightWall", 0xDF01, Obj(26), 0, kHelp},
    {"PlatformTopFace", 0xDF02, Obj(26), 0, kHelp},   {"PlatformFrontFace", 0xDF03, Obj(26), 0, kHelp},
    {"PlatformRightFace", 0xDF04, Obj(26), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsE0[] = {
    {"DataPoints", 0xE000, Obj(30), 0, kHelp},
    {"Regression", 0xE001, Obj(31), 0, kHelp},
    {"DataLabels", 0xE002, Obj(32), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsE1[] = {
    {"Slices", 0xE100, Obj(39), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsE2[] = {
    {"RowHeaders", 0xE200, Obj(32), 0, kHelp},          {"ColumnHeaders", 0xE201, Obj(32), 0, kHelp},
    {"SeriesData", 0xE202, Obj(43), 0, kHelp},          {"FirstHorizontal", 0xE203, Obj(44), 0, kHelp},
    {"InteriorHorizontals", 0xE204, Obj(45), 0, kHelp}, {"FirstVertical", 0xE205, Obj(44), 0, kHelp},
    {"InteriorVerticals", 0xE206, Obj(45), 0, kHelp},
};
constexpr ChtPropertyInfo kPropsE3[] = {
    {"RowTotals", 0xE300, Obj(32), 0, kHelp},
    {"ColumnTotals", 0xE301, Obj(32), 0, kHelp},
    {"RowTotalsHeader", 0xE302, Obj(11), 0, kHelp},
    {"ColumnTotalsHeader", 0xE303, Obj(11), 0, kHelp},
};
constexpr ChtPropertyInfo kProps03[] = {
    {"Width", 0x0300, kShort, 0, kHelp},          {"Pattern", 0x0301, kShort, 0, kHelp},
    {"ForeColorIndex", 0x0302, kShort, 0, kHelp}, {"BackColorIndex", 0x0303, kShort, 0, kHelp},
    {"Style", 0x0304, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps04[] = {
    {"Pattern", 0x0400, kShort, 0, kHelp},
    {"ForeColorIndex", 0x0401, kShort, 0, kHelp},
    {"BackColorIndex", 0x0402, kShort, 0, kHelp},
    {"Shape", 0x0403, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps05[] = {
    {"Size", 0x0501, kShort, 0, kHelp},           {"FaceName", 0x0502, kText, 0, kHelp},
    {"Plain", 0x0503, kShort, 0, kHelp},          {"Bold", 0x0504, kShort, 0, kHelp},
    {"Italic", 0x0505, kShort, 0, kHelp},         {"Underline", 0x0506, kShort, 0, kHelp},
    {"Align", 0x050B, kShort, 0, kHelp},          {"ForeColorIndex", 0x050C, kShort, 0, kHelp},
    {"BackColorIndex", 0x050D, kShort, 0, kHelp}, {"StrikeThrough", 0x0517, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps06[] = {
    {"ShadowPattern", 0x0600, kShort, 0, kHelp},
    {"ShadowForeColorIndex", 0x0601, kShort, 0, kHelp},
    {"ShadowBackColorIndex", 0x0602, kShort, 0, kHelp},
    {"HorizMatte", 0x0603, kShort, 0, kHelp},
    {"VertMatte", 0x0604, kShort, 0, kHelp},
    {"Shape", 0x0605, kShort, 0, kHelp},
    {"EdgeBackColorIndex", 0x0606, kShort, 0, kHelp},
    {"EdgePattern", 0x0607, kShort, 0, kHelp},
    {"Width", 0x0608, kShort, 0, kHelp},
    {"LineStyle", 0x0609, kShort, 0, kHelp},
    {"ForeColorIndex", 0x060A, kShort, 0, kHelp},
    {"BackColorIndex", 0x060B, kShort, 0, kHelp},
    {"FillPattern", 0x060C, kShort, 0, kHelp},
    {"InnerBorder", 0x060D, kShort, 0, kHelp},
    {"OuterBorder", 0x060E, kShort, 0, kHelp},
    {"ShadowSize", 0x060F, kShort, 0, kHelp},
    {"Normal", 0x0610, kShort, 0, kHelp},
    {"EdgeForeColorIndex", 0x0611, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps48[] = {
    {"Visible", 0x4804, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps49[] = {
    {"Text", 0x4900, kText, 0, kHelp},
};
constexpr ChtPropertyInfo kProps4A[] = {
    {"Type", 0x4A00, kShort, 0, kHelp},         {"String", 0x4A01, kText, 0, kHelp},
    {"ListSelection", 0x4A02, kLong, 0, kHelp}, {"Parentheses", 0x4A03, kShort, 0, kHelp},
    {"Precision", 0x4A04, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kProps4E[] = {
    {"X", 0x4E00, kLong, 0, kHelp},
    {"Y", 0x4E01, kLong, 0, kHelp},
    {"Width", 0x4E02, kLong, 0, kHelp},
    {"Height", 0x4E03, kLong, 0, kHelp},
};

// Methods and events.
constexpr uint32_t kNoArguments[] = {kNone, CHT_TYPE_ANY_OBJECT};
constexpr uint32_t kFileArgument[] = {kNone, CHT_TYPE_ANY_OBJECT, CHT_TYPE_TEXT};
constexpr uint32_t kItemTypes[] = {Obj(1), CHT_TYPE_ANY_OBJECT, kShort};
constexpr const char *kFileName[] = {"FileName"};
constexpr const char *kIndexName[] = {"Index"};

constexpr ChtMethodInfo kMethods46[] = {{"Select", 0x4600, kNoArguments, nullptr, 1, 0, 0, kHelp}};
constexpr ChtMethodInfo kMethodsA0[] = {{"UpdateLinks", 0xA000, kNoArguments, nullptr, 1, 0, 0, kHelp}};
constexpr ChtMethodInfo kMethodsAA[] = {{"RevertLayout", 0xAA00, kNoArguments, nullptr, 1, 0, 0, kHelp}};
constexpr ChtMethodInfo kMethodsAF[] = {
    {"SaveChartStyle", 0xAF00, kFileArgument, kFileName, 2, 0, 0, kHelp},
    {"ApplyChartStyle", 0xAF01, kFileArgument, kFileName, 2, 0, 0, kHelp},
};
constexpr ChtMethodInfo kMethodsB8[] = {
    {"Open", 0xB800, kNoArguments, nullptr, 1, 0, 0, kHelp},
    {"Close", 0xB801, kNoArguments, nullptr, 1, 0, 0, kHelp},
    {"Cancel", 0xB802, kNoArguments, nullptr, 1, 0, 0, kHelp},
};
constexpr ChtMethodInfo kMethodsC4[] = {
    {"PastePicture", 0xC400, kNoArguments, nullptr, 1, 0, 0, kHelp},
    {"DeletePicture", 0xC401, kNoArguments, nullptr, 1, 0, 0, kHelp},
};
constexpr ChtMethodInfo kMethodsE4[] = {{"Item", 0xE400, kItemTypes, kIndexName, 2, 0, 0, kHelp}};
constexpr ChtMethodInfo kMethods4A[] = {{"SetNumericFormat", 0x4A00, kNoArguments, nullptr, 1, 0, 0, kHelp}};
constexpr ChtMethodInfo kMethods91[] = {
    {"Cut", 0x9100, kNoArguments, nullptr, 1, 0, 0, kHelp},
    {"Copy", 0x9101, kNoArguments, nullptr, 1, 0, 0, kHelp},
};

constexpr ChtMethodInfo kEvents46[] = {
    {"OnSelect", 0x4600, kNoArguments, nullptr, 1, 0, 0, kHelp},
    {"OnDeselect", 0x4601, kNoArguments, nullptr, 1, 0, 0, kHelp},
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
