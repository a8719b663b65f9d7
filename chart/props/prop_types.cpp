// The property records of the 69 member groups of the chart's object
// model: name, id, type code and flags of every property. The dispatchers,
// LibPropertyType and the script layer read the same table.
#include "chart/props/prop_types.h"

#include "chart/host/seam_model.h"
#include "chart/props/prop_dispatch.h"

namespace {

constexpr uint32_t kHelp = 5011;
constexpr uint32_t kShort = CHT_TYPE_SHORT;
constexpr uint32_t kLong = CHT_TYPE_LONG;
constexpr uint32_t kDouble = CHT_TYPE_DOUBLE;
constexpr uint32_t kText = CHT_TYPE_TEXT;
constexpr uint32_t kRO = CHT_PROP_READ_ONLY;
// An object of class n.
constexpr uint32_t Obj(uint32_t n) { return (n << 16) | CHT_TYPE_OBJECT; }

constexpr ChtPropertyInfo kGroupA0[] = {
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
constexpr ChtPropertyInfo kGroupA1[] = {
    {"Index", 0xA100, kShort, kRO, kHelp},       {"Use2YAxis", 0xA101, kShort, 0, kHelp},
    {"ConnectPoints", 0xA102, kShort, 0, kHelp}, {"MarkerSymbol", 0xA103, kShort, 0, kHelp},
    {"Type", 0xA104, kShort, 0, kHelp},          {"MarkerVisible", 0xA105, kShort, 0, kHelp},
    {"Name", 0xA106, kText, kRO, kHelp},         {"HasData", 0xA107, kShort, kRO, kHelp},
};
constexpr ChtPropertyInfo kGroupA2[] = {
    {"AxisPlacement", 0xA200, kShort, 0, kHelp},    {"Format", 0xA201, Obj(6), 0, kHelp},
    {"TitlePlacement", 0xA202, kShort, 0, kHelp},   {"SubtitlePlacement", 0xA203, kShort, 0, kHelp},
    {"SubtitleIsManual", 0xA204, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupA3[] = {
    {"StartAngle", 0xA300, kShort, 0, kHelp},     {"SliceDirection", 0xA301, kShort, 0, kHelp},
    {"SliceExplosion", 0xA302, kShort, 0, kHelp}, {"SliceSort", 0xA303, kShort, 0, kHelp},
    {"LayoutIsManual", 0xA304, kShort, 0, kHelp}, {"LayoutRowCount", 0xA305, kShort, 0, kHelp},
    {"ScaleType", 0xA306, kShort, 0, kHelp},      {"UseBRange", 0xA307, kShort, 0, kHelp},
    {"UseCRange", 0xA308, kShort, 0, kHelp},      {"UseSeparateLabelRanges", 0xA309, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupA4[] = {
    {"ThreeDElevation", 0xA400, kShort, 0, kHelp},     {"ThreeDLateralRotation", 0xA401, kShort, 0, kHelp},
    {"ThreeDLightSource", 0xA402, kShort, 0, kHelp},   {"ThreeDPlatform", 0xA403, kShort, 0, kHelp},
    {"ThreeDRowGapPercent", 0xA404, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupA5[] = {
    {"SeriesParse", 0xA500, kShort, 0, kHelp},
    {"DataLink", 0xA501, Obj(10), 0, kHelp},
    {"SeriesDataLink", 0xA502, Obj(10), 0, kHelp},
    {"TextLabelsLink", 0xA503, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupA6[] = {
    {"Elevation", 0xA600, kShort, 0, kHelp},  {"ShadowPlacement", 0xA601, kShort, 0, kHelp},
    {"ShadowSize", 0xA602, kShort, 0, kHelp}, {"DepthPercent", 0xA603, kShort, 0, kHelp},
    {"LightAngle", 0xA604, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupA7[] = {
    {"InsidePlot", 0xA700, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupA8[] = {
    {"Placement", 0xA800, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupA9[] = {
    {"LabelPlacement", 0xA900, kShort, 0, kHelp},  {"ShowTextLabels", 0xA901, kShort, 0, kHelp},
    {"ShowValueLabels", 0xA902, kShort, 0, kHelp}, {"ShowPercentLabels", 0xA903, kShort, 0, kHelp},
    {"LabelAngle", 0xA904, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupAA[] = {
    {"DefaultPosition", 0xAA00, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupAB[] = {
    {"ExplodePercent", 0xAB00, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupAC[] = {
    {"RadarUseIndependentScales", 0xAC00, kShort, 0, kHelp},
    {"RadarLabelEachAxis", 0xAC01, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupAD[] = {
    {"ShowUpperLeft", 0xAD03, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupAF[] = {
    {"UseTintwiseColors", 0xAF00, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupB1[] = {
    {"PictureLayout", 0xB100, kShort, 0, kHelp},
    {"PictureUnits", 0xB101, kDouble, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupB2[] = {
    {"Type", 0xB200, kShort, 0, kHelp},          {"RSquared", 0xB201, kDouble, kRO, kHelp},
    {"Slope", 0xB202, kDouble, kRO, kHelp},      {"YIntercept", 0xB203, kDouble, kRO, kHelp},
    {"StartPoint", 0xB204, kShort, 0, kHelp},    {"EndPoint", 0xB205, kShort, 0, kHelp},
    {"XAxisMaximum", 0xB206, kDouble, 0, kHelp}, {"XAxisMinimum", 0xB207, kDouble, 0, kHelp},
    {"PlaceInNote", 0xB208, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupB3[] = {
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
constexpr ChtPropertyInfo kGroupB4[] = {
    {"TickLabelCharWidth", 0xB400, kShort, 0, kHelp},
    {"TickLabelWidthIsManual", 0xB401, kShort, 0, kHelp},
    {"TickLabelSkip", 0xB402, kShort, 0, kHelp},
    {"TickLabelPlacement", 0xB403, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupB5[] = {
    {"MajorTickmarkPlacement", 0xB500, kShort, 0, kHelp},
    {"MinorTickmarkPlacement", 0xB501, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupB6[] = {
    {"Value", 0xB600, kDouble, 0, kHelp},
    {"XValue", 0xB601, kDouble, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupB7[] = {
    {"Source", 0xB700, kText, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupBB[] = {
    {"Index", 0xBB00, kShort, kRO, kHelp},
    {"Value", 0xBB01, kDouble, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupBC[] = {
    {"GridlineCount", 0xBC00, kShort, 0, kHelp},
    {"AreValuesManual", 0xBC01, kShort, 0, kHelp},
    {"ShowLabels", 0xBC02, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupBD[] = {
    {"DataLink", 0xBD00, Obj(10), 0, kHelp},
    {"TextLabelsLink", 0xBD01, Obj(10), 0, kHelp},
    {"XValueLink", 0xBD02, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupBE[] = {
    {"SubtitlesAreManual", 0xBE00, kShort, 0, kHelp}, {"Titles", 0xBE01, Obj(35), 0, kHelp},
    {"Subtitles", 0xBE02, Obj(35), 0, kHelp},         {"TextLabels", 0xBE03, Obj(32), 0, kHelp},
    {"ValueLabels", 0xBE04, Obj(32), 0, kHelp},       {"PercentLabels", 0xBE05, Obj(32), 0, kHelp},
    {"ValueLabelFormat", 0xBE06, Obj(6), 0, kHelp},   {"PercentLabelFormat", 0xBE07, Obj(6), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupC0[] = {
    {"Placement", 0xC000, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupC1[] = {
    {"SlicesBeforeOther", 0xC100, kShort, 0, kHelp},
    {"OtherSliceText", 0xC101, kText, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupC2[] = {
    {"LabelPlacement", 0xC200, kShort, 0, kHelp},
    {"ValueLabelPlacement", 0xC201, kShort, 0, kHelp},
    {"PercentLabelPlacement", 0xC202, kShort, 0, kHelp},
    {"TextLabelPlacement", 0xC203, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupC3[] = {
    {"RadarHasPolygonalBoundary", 0xC300, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupC4[] = {
    {"HasPicture", 0xC400, kShort, kRO, kHelp},
};
constexpr ChtPropertyInfo kGroupC5[] = {
    {"TickLabelSkip", 0xC500, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupC6[] = {
    {"PlacementIsManual", 0xC600, kShort, 0, kHelp},
    {"DataArrangement", 0xC601, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupC7[] = {
    {"Visible", 0xC700, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupC8[] = {
    {"ShowInDataArea", 0xC800, kShort, 0, kHelp},
    {"ShowInHeaderArea", 0xC801, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupC9[] = {
    {"PlacementIsManual", 0xC900, kShort, 0, kHelp},
    {"SizeIsManual", 0xC901, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupCA[] = {
    {"Font", 0xCA00, Obj(5), 0, kHelp},
    {"Rotation", 0xCA01, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroupCC[] = {
    {"Fill", 0xCC00, Obj(3), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupCD[] = {
    {"Fill", 0xCD00, Obj(3), 0, kHelp},
    {"Edge", 0xCD01, Obj(4), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupCE[] = {
    {"Edge", 0xCE00, Obj(4), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupCF[] = {
    {"Font", 0xCF00, Obj(5), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupD1[] = {
    {"Format", 0xD100, Obj(6), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupD2[] = {
    {"DataLink", 0xD200, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupD7[] = {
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
constexpr ChtPropertyInfo kGroupD9[] = {
    {"Lines", 0xD900, Obj(15), 0, kHelp},
    {"DataLink", 0xD901, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupDA[] = {
    {"Entries", 0xDA00, Obj(24), 0, kHelp},
    {"DataLink", 0xDA01, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupDB[] = {
    {"Scale", 0xDB00, Obj(18), 0, kHelp},          {"MajorTickmarks", 0xDB01, Obj(22), 0, kHelp},
    {"MinorTickmarks", 0xDB02, Obj(22), 0, kHelp}, {"TickLabels", 0xDB03, Obj(12), 0, kHelp},
    {"TickLabelsLink", 0xDB04, Obj(10), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupDC[] = {
    {"Title", 0xDC00, Obj(46), 0, kHelp},
    {"Subtitle", 0xDC01, Obj(46), 0, kHelp},
    {"MajorGridlines", 0xDC02, Obj(21), 0, kHelp},
    {"MinorGridlines", 0xDC03, Obj(22), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupDD[] = {
    {"TickLabels", 0xDD00, Obj(12), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupDE[] = {
    {"TextLabel", 0xDE00, Obj(8), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupDF[] = {
    {"LeftWall", 0xDF00, Obj(26), 0, kHelp},          {"RightWall", 0xDF01, Obj(26), 0, kHelp},
    {"PlatformTopFace", 0xDF02, Obj(26), 0, kHelp},   {"PlatformFrontFace", 0xDF03, Obj(26), 0, kHelp},
    {"PlatformRightFace", 0xDF04, Obj(26), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupE0[] = {
    {"DataPoints", 0xE000, Obj(30), 0, kHelp},
    {"Regression", 0xE001, Obj(31), 0, kHelp},
    {"DataLabels", 0xE002, Obj(32), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupE1[] = {
    {"Slices", 0xE100, Obj(39), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupE2[] = {
    {"RowHeaders", 0xE200, Obj(32), 0, kHelp},          {"ColumnHeaders", 0xE201, Obj(32), 0, kHelp},
    {"SeriesData", 0xE202, Obj(43), 0, kHelp},          {"FirstHorizontal", 0xE203, Obj(44), 0, kHelp},
    {"InteriorHorizontals", 0xE204, Obj(45), 0, kHelp}, {"FirstVertical", 0xE205, Obj(44), 0, kHelp},
    {"InteriorVerticals", 0xE206, Obj(45), 0, kHelp},
};
constexpr ChtPropertyInfo kGroupE3[] = {
    {"RowTotals", 0xE300, Obj(32), 0, kHelp},
    {"ColumnTotals", 0xE301, Obj(32), 0, kHelp},
    {"RowTotalsHeader", 0xE302, Obj(11), 0, kHelp},
    {"ColumnTotalsHeader", 0xE303, Obj(11), 0, kHelp},
};
constexpr ChtPropertyInfo kGroup03[] = {
    {"Width", 0x0300, kShort, 0, kHelp},          {"Pattern", 0x0301, kShort, 0, kHelp},
    {"ForeColorIndex", 0x0302, kShort, 0, kHelp}, {"BackColorIndex", 0x0303, kShort, 0, kHelp},
    {"Style", 0x0304, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroup04[] = {
    {"Pattern", 0x0400, kShort, 0, kHelp},
    {"ForeColorIndex", 0x0401, kShort, 0, kHelp},
    {"BackColorIndex", 0x0402, kShort, 0, kHelp},
    {"Shape", 0x0403, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroup05[] = {
    {"Size", 0x0501, kShort, 0, kHelp},           {"FaceName", 0x0502, kText, 0, kHelp},
    {"Plain", 0x0503, kShort, 0, kHelp},          {"Bold", 0x0504, kShort, 0, kHelp},
    {"Italic", 0x0505, kShort, 0, kHelp},         {"Underline", 0x0506, kShort, 0, kHelp},
    {"Align", 0x050B, kShort, 0, kHelp},          {"ForeColorIndex", 0x050C, kShort, 0, kHelp},
    {"BackColorIndex", 0x050D, kShort, 0, kHelp}, {"StrikeThrough", 0x0517, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroup06[] = {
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
constexpr ChtPropertyInfo kGroup48[] = {
    {"Visible", 0x4804, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroup49[] = {
    {"Text", 0x4900, kText, 0, kHelp},
};
constexpr ChtPropertyInfo kGroup4A[] = {
    {"Type", 0x4A00, kShort, 0, kHelp},         {"String", 0x4A01, kText, 0, kHelp},
    {"ListSelection", 0x4A02, kLong, 0, kHelp}, {"Parentheses", 0x4A03, kShort, 0, kHelp},
    {"Precision", 0x4A04, kShort, 0, kHelp},
};
constexpr ChtPropertyInfo kGroup4E[] = {
    {"X", 0x4E00, kLong, 0, kHelp},
    {"Y", 0x4E01, kLong, 0, kHelp},
    {"Width", 0x4E02, kLong, 0, kHelp},
    {"Height", 0x4E03, kLong, 0, kHelp},
};

constexpr ChtMemberGroup kGroups[] = {
    {0xA0, 15, kGroupA0}, {0xA1, 8, kGroupA1},  {0xA2, 5, kGroupA2},  {0xA3, 10, kGroupA3}, {0xA4, 5, kGroupA4},
    {0xA5, 4, kGroupA5},  {0xA6, 5, kGroupA6},  {0xA7, 1, kGroupA7},  {0xA8, 1, kGroupA8},  {0xA9, 5, kGroupA9},
    {0xAA, 1, kGroupAA},  {0xAB, 1, kGroupAB},  {0xAC, 2, kGroupAC},  {0xAD, 1, kGroupAD},  {0xAF, 1, kGroupAF},
    {0xB1, 2, kGroupB1},  {0xB2, 9, kGroupB2},  {0xB3, 14, kGroupB3}, {0xB4, 4, kGroupB4},  {0xB5, 2, kGroupB5},
    {0xB6, 2, kGroupB6},  {0xB7, 1, kGroupB7},  {0xB8, 0, nullptr},   {0xBB, 2, kGroupBB},  {0xBC, 3, kGroupBC},
    {0xBD, 3, kGroupBD},  {0xBE, 8, kGroupBE},  {0xBF, 0, nullptr},   {0xC0, 1, kGroupC0},  {0xC1, 2, kGroupC1},
    {0xC2, 4, kGroupC2},  {0xC3, 1, kGroupC3},  {0xC4, 1, kGroupC4},  {0xC5, 1, kGroupC5},  {0xC6, 2, kGroupC6},
    {0xC7, 1, kGroupC7},  {0xC8, 2, kGroupC8},  {0xC9, 2, kGroupC9},  {0xCA, 2, kGroupCA},  {0xCC, 1, kGroupCC},
    {0xCD, 2, kGroupCD},  {0xCE, 1, kGroupCE},  {0xCF, 1, kGroupCF},  {0xD1, 1, kGroupD1},  {0xD2, 1, kGroupD2},
    {0xD3, 0, nullptr},   {0xD7, 16, kGroupD7}, {0xD9, 2, kGroupD9},  {0xDA, 2, kGroupDA},  {0xDB, 5, kGroupDB},
    {0xDC, 4, kGroupDC},  {0xDD, 1, kGroupDD},  {0xDE, 1, kGroupDE},  {0xDF, 5, kGroupDF},  {0xE0, 3, kGroupE0},
    {0xE1, 1, kGroupE1},  {0xE2, 7, kGroupE2},  {0xE3, 4, kGroupE3},  {0xE4, 0, nullptr},   {0x03, 5, kGroup03},
    {0x04, 4, kGroup04},  {0x05, 10, kGroup05}, {0x06, 18, kGroup06}, {0x46, 0, nullptr},   {0x48, 1, kGroup48},
    {0x49, 1, kGroup49},  {0x4A, 5, kGroup4A},  {0x4E, 4, kGroup4E},  {0x91, 0, nullptr},
};
static_assert(sizeof kGroups / sizeof kGroups[0] == CHT_MEMBER_GROUPS);

} // namespace

const ChtMemberGroup *chMemberGroupAt(int32_t n) {
    if (n < 0 || n >= CHT_MEMBER_GROUPS)
        return nullptr;
    return &kGroups[n];
}

const ChtPropertyInfo *chFindPropertyInfo(uint16_t id) {
    for (const ChtMemberGroup &group : kGroups) {
        if (group.key != uint32_t(id >> 8))
            continue;
        for (uint16_t i = 0; i < group.property_count; ++i)
            if (group.properties[i].id == id)
                return &group.properties[i];
    }
    return nullptr;
}

int32_t chPropertyType(uint16_t id) {
    const ChtPropertyInfo *info = chFindPropertyInfo(id);
    return info ? int32_t(info->type & CHT_TYPE_CODE_MASK) : -1;
}

uint32_t chPropValueType(uint16_t id) {
    if (const ChtPropertyInfo *info = chFindPropertyInfo(id))
        return info->type & CHT_TYPE_CODE_MASK;
    switch (id) {
    case 49:
    case 0xA507:
    case 0xAD04:
    case 0xAD08:
    case 0xBD06:
        return CHT_TYPE_TEXT;
    case 0xBB01:
        return CHT_TYPE_DOUBLE;
    default:
        return CHT_TYPE_LONG;
    }
}
