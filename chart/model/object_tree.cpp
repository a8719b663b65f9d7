// The script object tree: constant nodes, found by designator, and the
// designators of children and parents.
#include "chart/model/object_tree.h"

#include "chart/core/property_ids.h"
#include "chart/model/designator.h"

namespace {

// The nodes in list order (the order matters where two nodes of a type
// share a template): class, reaching property (0: Item), parent (-1: none),
// template type, index, item, facet, mask, path from the chart.
// clang-format off
constexpr ChtObjectNode kNodes[] = {
    {9, 0x0000, -1, 0, 255, 8191, 0, 0x00000000, "Chart"},
    {10, CHT_PROP_CHART_DATA_LINK, 0, 0, 255, 8191, 5, 0x00000000, "Chart.DataLink"},
    {10, CHT_PROP_SERIES_DATA_LINK, 0, 0, 255, 8191, 6, 0x00000000, "Chart.SeriesDataLink"},
    {10, CHT_PROP_CHART_TEXT_LABELS_LINK, 0, 0, 255, 8191, 7, 0x00000000, "Chart.TextLabelsLink"},
    {6, CHT_PROP_STACKED_TOTALS_FORMAT, 0, 0, 255, 8191, 4, 0x00000000, "Chart.StackedTotalsFormat"},
    {16, CHT_PROP_CHART_TITLE, 0, 1, 0, 8191, 0, 0x00000000, "Title"},
    {5, CHT_PROP_TEXT_FONT, 5, 1, 0, 8191, 1, 0x00000000, "Title.Font"},
    {3, CHT_PROP_FILL, 5, 1, 0, 8191, 2, 0x00000000, "Title.Fill"},
    {4, CHT_PROP_EDGE, 5, 1, 0, 8191, 3, 0x00000000, "Title.Edge"},
    {15, CHT_PROP_LINES, 5, 1, 255, 8191, 6, 0x00000000, "Title.Lines"},
    {10, CHT_PROP_TITLE_BOX_DATA_LINK, 5, 1, 0, 8191, 5, 0x00000000, "Title.DataLink"},
    {14, 0x0000, 9, 1, 253, 8191, 0, 0x0000FF00, "Title.Lines.Item"},
    {10, CHT_PROP_TEXT_DATA_LINK, 11, 1, 253, 8191, 5, 0x0000FF00, "Title.Lines.Item.DataLink"},
    {5, CHT_PROP_TEXT_FONT, 11, 1, 253, 8191, 1, 0x0000FF00, "Title.Lines.Item.Font"},
    {23, CHT_PROP_LEGEND, 0, 2, 0, 8191, 0, 0x00000000, "Legend"},
    {5, CHT_PROP_TEXT_FONT, 14, 2, 0, 8191, 1, 0x00000000, "Legend.Font"},
    {3, CHT_PROP_FILL, 14, 2, 0, 8191, 2, 0x00000000, "Legend.Fill"},
    {4, CHT_PROP_EDGE, 14, 2, 0, 8191, 3, 0x00000000, "Legend.Edge"},
    {24, CHT_PROP_ENTRIES, 14, 2, 1, 8191, 0, 0x00000000, "Legend.Entries"},
    {10, CHT_PROP_LEGEND_DATA_LINK, 14, 2, 0, 8191, 5, 0x00000000, "Legend.DataLink"},
    {13, 0x0000, 18, 2, 1, 252, 0, 0x1FFF0000, "Legend.Entries.Item"},
    {10, CHT_PROP_TEXT_DATA_LINK, 20, 2, 1, 252, 5, 0x1FFF0000, "Legend.Entries.Item.DataLink"},
    {17, CHT_PROP_X_AXIS, 0, 3, 255, 8191, 0, 0x00000000, "XAxis"},
    {4, CHT_PROP_LINE_EDGE, 22, 3, 255, 8191, 3, 0x00000000, "XAxis.Edge"},
    {6, CHT_PROP_AXIS_FORMAT, 22, 3, 255, 8191, 4, 0x00000000, "XAxis.Format"},
    {18, CHT_PROP_SCALE, 22, 3, 255, 8191, 7, 0x00000000, "XAxis.Scale"},
    {22, CHT_PROP_MAJOR_TICKMARKS, 22, 3, 4, 8191, 0, 0x00000000, "XAxis.MajorTickmarks"},
    {4, CHT_PROP_LINE_EDGE, 26, 3, 4, 8191, 3, 0x00000000, "XAxis.MajorTickmarks.Edge"},
    {22, CHT_PROP_MINOR_TICKMARKS, 22, 3, 6, 8191, 0, 0x00000000, "XAxis.MinorTickmarks"},
    {4, CHT_PROP_LINE_EDGE, 28, 3, 6, 8191, 3, 0x00000000, "XAxis.MinorTickmarks.Edge"},
    {12, CHT_PROP_AXIS_TICK_LABELS, 22, 3, 3, 8191, 0, 0x00000000, "XAxis.TickLabels"},
    {5, CHT_PROP_TEXT_FONT, 30, 3, 3, 8191, 1, 0x00000000, "XAxis.TickLabels.Font"},
    {10, CHT_PROP_TEXT_DATA_LINK, 30, 3, 3, 8191, 5, 0x00000000, "XAxis.TickLabels.DataLink"},
    {10, CHT_PROP_TICK_LABELS_LINK, 22, 3, 255, 8191, 5, 0x00000000, "XAxis.TickLabelsLink"},
    {46, CHT_PROP_AXIS_TITLE, 22, 3, 0, 8191, 0, 0x00000000, "XAxis.Title"},
    {10, CHT_PROP_TEXT_DATA_LINK, 34, 3, 0, 8191, 5, 0x00000000, "XAxis.Title.DataLink"},
    {5, CHT_PROP_TEXT_FONT, 34, 3, 0, 8191, 1, 0x00000000, "XAxis.Title.Font"},
    {46, CHT_PROP_SUBTITLE, 22, 3, 1, 8191, 0, 0x00000000, "XAxis.Subtitle"},
    {10, CHT_PROP_TEXT_DATA_LINK, 37, 3, 1, 8191, 5, 0x00000000, "XAxis.Subtitle.DataLink"},
    {5, CHT_PROP_TEXT_FONT, 37, 3, 1, 8191, 1, 0x00000000, "XAxis.Subtitle.Font"},
    {21, CHT_PROP_MAJOR_GRIDLINES, 22, 3, 5, 8191, 0, 0x00000000, "XAxis.MajorGridlines"},
    {4, CHT_PROP_LINE_EDGE, 40, 3, 5, 8191, 3, 0x00000000, "XAxis.MajorGridlines.Edge"},
    {22, CHT_PROP_MINOR_GRIDLINES, 22, 3, 7, 8191, 0, 0x00000000, "XAxis.MinorGridlines"},
    {4, CHT_PROP_LINE_EDGE, 42, 3, 7, 8191, 3, 0x00000000, "XAxis.MinorGridlines.Edge"},
    {8, 0x0000, 30, 3, 3, 252, 0, 0x1FFF0000, "XAxis.TickLabels.Item"},
    {20, 0x0000, 40, 3, 5, 252, 0, 0x1FFF0000, "XAxis.MajorGridlines.Item"},
    {4, CHT_PROP_LINE_EDGE, 45, 3, 5, 252, 3, 0x1FFF0000, "XAxis.MajorGridlines.Item.Edge"},
    {17, CHT_PROP_Y_AXIS, 0, 4, 255, 8191, 0, 0x00000000, "YAxis"},
    {4, CHT_PROP_LINE_EDGE, 47, 4, 255, 8191, 3, 0x00000000, "YAxis.Edge"},
    {6, CHT_PROP_AXIS_FORMAT, 47, 4, 255, 8191, 4, 0x00000000, "YAxis.Format"},
    {18, CHT_PROP_SCALE, 47, 4, 255, 8191, 7, 0x00000000, "YAxis.Scale"},
    {22, CHT_PROP_MAJOR_TICKMARKS, 47, 4, 4, 8191, 0, 0x00000000, "YAxis.MajorTickmarks"},
    {4, CHT_PROP_LINE_EDGE, 51, 4, 4, 8191, 3, 0x00000000, "YAxis.MajorTickmarks.Edge"},
    {22, CHT_PROP_MINOR_TICKMARKS, 47, 4, 6, 8191, 0, 0x00000000, "YAxis.MinorTickmarks"},
    {4, CHT_PROP_LINE_EDGE, 53, 4, 6, 8191, 3, 0x00000000, "YAxis.MinorTickmarks.Edge"},
    {12, CHT_PROP_AXIS_TICK_LABELS, 47, 4, 3, 8191, 0, 0x00000000, "YAxis.TickLabels"},
    {5, CHT_PROP_TEXT_FONT, 55, 4, 3, 8191, 1, 0x00000000, "YAxis.TickLabels.Font"},
    {10, CHT_PROP_TEXT_DATA_LINK, 55, 4, 3, 8191, 5, 0x00000000, "YAxis.TickLabels.DataLink"},
    {10, CHT_PROP_TICK_LABELS_LINK, 47, 4, 255, 8191, 5, 0x00000000, "YAxis.TickLabelsLink"},
    {46, CHT_PROP_AXIS_TITLE, 47, 4, 0, 8191, 0, 0x00000000, "YAxis.Title"},
    {10, CHT_PROP_TEXT_DATA_LINK, 59, 4, 0, 8191, 5, 0x00000000, "YAxis.Title.DataLink"},
    {5, CHT_PROP_TEXT_FONT, 59, 4, 0, 8191, 1, 0x00000000, "YAxis.Title.Font"},
    {46, CHT_PROP_SUBTITLE, 47, 4, 1, 8191, 0, 0x00000000, "YAxis.Subtitle"},
    {10, CHT_PROP_TEXT_DATA_LINK, 62, 4, 1, 8191, 5, 0x00000000, "YAxis.Subtitle.DataLink"},
    {5, CHT_PROP_TEXT_FONT, 62, 4, 1, 8191, 1, 0x00000000, "YAxis.Subtitle.Font"},
    {21, CHT_PROP_MAJOR_GRIDLINES, 47, 4, 5, 8191, 0, 0x00000000, "YAxis.MajorGridlines"},
    {4, CHT_PROP_LINE_EDGE, 65, 4, 5, 8191, 3, 0x00000000, "YAxis.MajorGridlines.Edge"},
    {22, CHT_PROP_MINOR_GRIDLINES, 47, 4, 7, 8191, 0, 0x00000000, "YAxis.MinorGridlines"},
    {4, CHT_PROP_LINE_EDGE, 67, 4, 7, 8191, 3, 0x00000000, "YAxis.MinorGridlines.Edge"},
    {8, 0x0000, 55, 4, 3, 252, 0, 0x1FFF0000, "YAxis.TickLabels.Item"},
    {20, 0x0000, 65, 4, 5, 252, 0, 0x1FFF0000, "YAxis.MajorGridlines.Item"},
    {4, CHT_PROP_LINE_EDGE, 70, 4, 5, 252, 3, 0x1FFF0000, "YAxis.MajorGridlines.Item.Edge"},
    {17, CHT_PROP_SECOND_Y_AXIS, 0, 5, 255, 8191, 0, 0x00000000, "SecondYAxis"},
    {4, CHT_PROP_LINE_EDGE, 72, 5, 255, 8191, 3, 0x00000000, "SecondYAxis.Edge"},
    {6, CHT_PROP_AXIS_FORMAT, 72, 5, 255, 8191, 4, 0x00000000, "SecondYAxis.Format"},
    {18, CHT_PROP_SCALE, 72, 5, 255, 8191, 7, 0x00000000, "SecondYAxis.Scale"},
    {22, CHT_PROP_MAJOR_TICKMARKS, 72, 5, 4, 8191, 0, 0x00000000, "SecondYAxis.MajorTickmarks"},
    {4, CHT_PROP_LINE_EDGE, 76, 5, 4, 8191, 3, 0x00000000, "SecondYAxis.MajorTickmarks.Edge"},
    {22, CHT_PROP_MINOR_TICKMARKS, 72, 5, 6, 8191, 0, 0x00000000, "SecondYAxis.MinorTickmarks"},
    {4, CHT_PROP_LINE_EDGE, 78, 5, 6, 8191, 3, 0x00000000, "SecondYAxis.MinorTickmarks.Edge"},
    {12, CHT_PROP_AXIS_TICK_LABELS, 72, 5, 3, 8191, 0, 0x00000000, "SecondYAxis.TickLabels"},
    {5, CHT_PROP_TEXT_FONT, 80, 5, 3, 8191, 1, 0x00000000, "SecondYAxis.TickLabels.Font"},
    {10, CHT_PROP_TEXT_DATA_LINK, 80, 5, 3, 8191, 5, 0x00000000, "SecondYAxis.TickLabels.DataLink"},
    {10, CHT_PROP_TICK_LABELS_LINK, 72, 5, 255, 8191, 5, 0x00000000, "SecondYAxis.TickLabelsLink"},
    {46, CHT_PROP_AXIS_TITLE, 72, 5, 0, 8191, 0, 0x00000000, "SecondYAxis.Title"},
    {10, CHT_PROP_TEXT_DATA_LINK, 84, 5, 0, 8191, 5, 0x00000000, "SecondYAxis.Title.DataLink"},
    {5, CHT_PROP_TEXT_FONT, 84, 5, 0, 8191, 1, 0x00000000, "SecondYAxis.Title.Font"},
    {46, CHT_PROP_SUBTITLE, 72, 5, 1, 8191, 0, 0x00000000, "SecondYAxis.Subtitle"},
    {10, CHT_PROP_TEXT_DATA_LINK, 87, 5, 1, 8191, 5, 0x00000000, "SecondYAxis.Subtitle.DataLink"},
    {5, CHT_PROP_TEXT_FONT, 87, 5, 1, 8191, 1, 0x00000000, "SecondYAxis.Subtitle.Font"},
    {21, CHT_PROP_MAJOR_GRIDLINES, 72, 5, 5, 8191, 0, 0x00000000, "SecondYAxis.MajorGridlines"},
    {4, CHT_PROP_LINE_EDGE, 90, 5, 5, 8191, 3, 0x00000000, "SecondYAxis.MajorGridlines.Edge"},
    {22, CHT_PROP_MINOR_GRIDLINES, 72, 5, 7, 8191, 0, 0x00000000, "SecondYAxis.MinorGridlines"},
    {4, CHT_PROP_LINE_EDGE, 92, 5, 7, 8191, 3, 0x00000000, "SecondYAxis.MinorGridlines.Edge"},
    {8, 0x0000, 80, 5, 3, 252, 0, 0x1FFF0000, "SecondYAxis.TickLabels.Item"},
    {20, 0x0000, 90, 5, 5, 252, 0, 0x1FFF0000, "SecondYAxis.MajorGridlines.Item"},
    {4, CHT_PROP_LINE_EDGE, 95, 5, 5, 252, 3, 0x1FFF0000, "SecondYAxis.MajorGridlines.Item.Edge"},
    {28, CHT_PROP_SERIES, 0, 6, 255, 8191, 0, 0x00000000, "Series"},
    {27, 0x0000, 97, 6, 252, 8191, 0, 0x0000FF00, "Series.Item"},
    {3, CHT_PROP_FILL, 98, 6, 252, 8191, 2, 0x0000FF00, "Series.Item.Fill"},
    {4, CHT_PROP_EDGE, 98, 6, 252, 8191, 3, 0x0000FF00, "Series.Item.Edge"},
    {10, CHT_PROP_CHART_SERIES_DATA_LINK, 98, 6, 252, 8191, 5, 0x0000FF00, "Series.Item.DataLink"},
    {10, CHT_PROP_CHART_SERIES_TEXT_LABELS_LINK, 98, 6, 252, 8191, 6, 0x0000FF00, "Series.Item.TextLabelsLink"},
    {10, CHT_PROP_X_VALUE_LINK, 98, 6, 252, 8191, 7, 0x0000FF00, "Series.Item.XValueLink"},
    {30, CHT_PROP_DATA_POINTS, 98, 6, 252, 8191, 1, 0x0000FF00, "Series.Item.DataPoints"},
    {31, CHT_PROP_REGRESSION, 98, 6, 252, 8191, 4, 0x0000FF00, "Series.Item.Regression"},
    {4, CHT_PROP_LINE_EDGE, 105, 6, 252, 8191, 3, 0x0000FF00, "Series.Item.Regression.Edge"},
    {29, 0x0000, 104, 6, 250, 252, 0, 0x1FFFFF00, "Series.Item.DataPoints.Item"},
    {3, CHT_PROP_FILL, 107, 6, 250, 252, 2, 0x1FFFFF00, "Series.Item.DataPoints.Item.Fill"},
    {4, CHT_PROP_EDGE, 107, 6, 250, 252, 3, 0x1FFFFF00, "Series.Item.DataPoints.Item.Edge"},
    {32, CHT_PROP_DATA_LABELS, 98, 7, 252, 8191, 0, 0x0000FF00, "Series.Item.DataLabels"},
    {5, CHT_PROP_TEXT_FONT, 110, 7, 252, 8191, 1, 0x0000FF00, "Series.Item.DataLabels.Font"},
    {25, CHT_PROP_PLOT, 0, 8, 255, 8191, 0, 0x00000000, "Plot"},
    {3, CHT_PROP_FILL, 112, 8, 255, 8191, 2, 0x00000000, "Plot.Fill"},
    {4, CHT_PROP_EDGE, 112, 8, 255, 8191, 3, 0x00000000, "Plot.Edge"},
    {26, CHT_PROP_LEFT_WALL, 112, 8, 1, 8191, 0, 0x00000000, "Plot.LeftWall"},
    {3, CHT_PROP_FILL, 115, 8, 1, 8191, 2, 0x00000000, "Plot.LeftWall.Fill"},
    {4, CHT_PROP_EDGE, 115, 8, 1, 8191, 3, 0x00000000, "Plot.LeftWall.Edge"},
    {26, CHT_PROP_RIGHT_WALL, 112, 8, 2, 8191, 0, 0x00000000, "Plot.RightWall"},
    {3, CHT_PROP_FILL, 118, 8, 2, 8191, 2, 0x00000000, "Plot.RightWall.Fill"},
    {4, CHT_PROP_EDGE, 118, 8, 2, 8191, 3, 0x00000000, "Plot.RightWall.Edge"},
    {26, CHT_PROP_PLATFORM_TOP_FACE, 112, 8, 5, 8191, 0, 0x00000000, "Plot.PlatformTopFace"},
    {3, CHT_PROP_FILL, 121, 8, 5, 8191, 2, 0x00000000, "Plot.PlatformTopFace.Fill"},
    {4, CHT_PROP_EDGE, 121, 8, 5, 8191, 3, 0x00000000, "Plot.PlatformTopFace.Edge"},
    {26, CHT_PROP_PLATFORM_FRONT_FACE, 112, 8, 3, 8191, 0, 0x00000000, "Plot.PlatformFrontFace"},
    {3, CHT_PROP_FILL, 124, 8, 3, 8191, 2, 0x00000000, "Plot.PlatformFrontFace.Fill"},
    {4, CHT_PROP_EDGE, 124, 8, 3, 8191, 3, 0x00000000, "Plot.PlatformFrontFace.Edge"},
    {26, CHT_PROP_PLATFORM_RIGHT_FACE, 112, 8, 4, 8191, 0, 0x00000000, "Plot.PlatformRightFace"},
    {3, CHT_PROP_FILL, 127, 8, 4, 8191, 2, 0x00000000, "Plot.PlatformRightFace.Fill"},
    {4, CHT_PROP_EDGE, 127, 8, 4, 8191, 3, 0x00000000, "Plot.PlatformRightFace.Edge"},
    {16, CHT_PROP_NOTE, 0, 9, 0, 8191, 0, 0x00000000, "Note"},
    {5, CHT_PROP_TEXT_FONT, 130, 9, 0, 8191, 1, 0x00000000, "Note.Font"},
    {3, CHT_PROP_FILL, 130, 9, 0, 8191, 2, 0x00000000, "Note.Fill"},
    {4, CHT_PROP_EDGE, 130, 9, 0, 8191, 3, 0x00000000, "Note.Edge"},
    {15, CHT_PROP_LINES, 130, 9, 255, 8191, 6, 0x00000000, "Note.Lines"},
    {10, CHT_PROP_TITLE_BOX_DATA_LINK, 130, 9, 0, 8191, 5, 0x00000000, "Note.DataLink"},
    {14, 0x0000, 134, 9, 253, 8191, 0, 0x0000FF00, "Note.Lines.Item"},
    {10, CHT_PROP_TEXT_DATA_LINK, 136, 9, 253, 8191, 5, 0x0000FF00, "Note.Lines.Item.DataLink"},
    {5, CHT_PROP_TEXT_FONT, 136, 9, 253, 8191, 1, 0x0000FF00, "Note.Lines.Item.Font"},
    {32, CHT_PROP_TEXT_LABELS, 213, 10, 255, 8191, 0, 0x00000000, "Pies.TextLabels"},
    {5, CHT_PROP_TEXT_FONT, 139, 10, 255, 8191, 1, 0x00000000, "Pies.TextLabels.Font"},
    {32, CHT_PROP_VALUE_LABELS, 213, 11, 255, 8191, 0, 0x00000000, "Pies.ValueLabels"},
    {5, CHT_PROP_TEXT_FONT, 141, 11, 255, 8191, 1, 0x00000000, "Pies.ValueLabels.Font"},
    {6, CHT_PROP_VALUE_LABEL_FORMAT, 213, 11, 255, 8191, 4, 0x00000000, "Pies.ValueLabelFormat"},
    {32, CHT_PROP_PERCENT_LABELS, 213, 12, 255, 8191, 0, 0x00000000, "Pies.PercentLabels"},
    {5, CHT_PROP_TEXT_FONT, 144, 12, 255, 8191, 1, 0x00000000, "Pies.PercentLabels.Font"},
    {6, CHT_PROP_PERCENT_LABEL_FORMAT, 213, 12, 255, 8191, 4, 0x00000000, "Pies.PercentLabelFormat"},
    {43, CHT_PROP_SERIES_DATA, 185, 16, 255, 8191, 0, 0x00000000, "Table.SeriesData"},
    {5, CHT_PROP_TEXT_FONT, 147, 16, 255, 8191, 1, 0x00000000, "Table.SeriesData.Font"},
    {6, CHT_PROP_TABLE_SERIES_FORMAT, 147, 16, 255, 8191, 4, 0x00000000, "Table.SeriesData.Format"},
    {43, CHT_PROP_SERIES_DATA, 188, 16, 255, 8191, 0, 0x00000000, "NumberGrid.SeriesData"},
    {5, CHT_PROP_TEXT_FONT, 150, 16, 255, 8191, 1, 0x00000000, "NumberGrid.SeriesData.Font"},
    {6, CHT_PROP_TABLE_SERIES_FORMAT, 150, 16, 255, 8191, 4, 0x00000000, "NumberGrid.SeriesData.Format"},
    {12, 0x0000, 147, 16, 252, 8191, 0, 0x0000FF00, "Table.SeriesData.Item"},
    {5, CHT_PROP_TEXT_FONT, 153, 16, 252, 8191, 1, 0x0000FF00, "Table.SeriesData.Item.Font"},
    {10, CHT_PROP_TEXT_DATA_LINK, 153, 16, 252, 8191, 5, 0x0000FF00, "Table.SeriesData.Item.DataLink"},
    {12, 0x0000, 150, 16, 252, 8191, 0, 0x0000FF00, "NumberGrid.SeriesData.Item"},
    {5, CHT_PROP_TEXT_FONT, 156, 16, 252, 8191, 1, 0x0000FF00, "NumberGrid.SeriesData.Item.Font"},
    {10, CHT_PROP_TEXT_DATA_LINK, 156, 16, 252, 8191, 5, 0x0000FF00, "NumberGrid.SeriesData.Item.DataLink"},
    {8, 0x0000, 153, 16, 250, 252, 0, 0x1FFFFF00, "Table.SeriesData.Item.Item"},
    {8, 0x0000, 156, 16, 250, 252, 0, 0x1FFFFF00, "NumberGrid.SeriesData.Item.Item"},
    {32, CHT_PROP_ROW_HEADERS, 185, 17, 0, 8191, 0, 0x00000000, "Table.RowHeaders"},
    {5, CHT_PROP_TEXT_FONT, 161, 17, 0, 8191, 1, 0x00000000, "Table.RowHeaders.Font"},
    {32, CHT_PROP_COLUMN_HEADERS, 185, 17, 1, 8191, 0, 0x00000000, "Table.ColumnHeaders"},
    {5, CHT_PROP_TEXT_FONT, 163, 17, 1, 8191, 1, 0x00000000, "Table.ColumnHeaders.Font"},
    {32, CHT_PROP_ROW_HEADERS, 188, 17, 0, 8191, 0, 0x00000000, "NumberGrid.RowHeaders"},
    {5, CHT_PROP_TEXT_FONT, 165, 17, 0, 8191, 1, 0x00000000, "NumberGrid.RowHeaders.Font"},
    {32, CHT_PROP_COLUMN_HEADERS, 188, 17, 1, 8191, 0, 0x00000000, "NumberGrid.ColumnHeaders"},
    {5, CHT_PROP_TEXT_FONT, 167, 17, 1, 8191, 1, 0x00000000, "NumberGrid.ColumnHeaders.Font"},
    {44, CHT_PROP_FIRST_HORIZONTAL, 185, 18, 0, 8191, 0, 0x00000000, "Table.FirstHorizontal"},
    {4, CHT_PROP_LINE_EDGE, 169, 18, 0, 8191, 3, 0x00000000, "Table.FirstHorizontal.Edge"},
    {45, CHT_PROP_INTERIOR_HORIZONTALS, 185, 18, 1, 8191, 0, 0x00000000, "Table.InteriorHorizontals"},
    {4, CHT_PROP_LINE_EDGE, 171, 18, 1, 8191, 3, 0x00000000, "Table.InteriorHorizontals.Edge"},
    {44, CHT_PROP_FIRST_VERTICAL, 185, 18, 2, 8191, 0, 0x00000000, "Table.FirstVertical"},
    {4, CHT_PROP_LINE_EDGE, 173, 18, 2, 8191, 3, 0x00000000, "Table.FirstVertical.Edge"},
    {45, CHT_PROP_INTERIOR_VERTICALS, 185, 18, 3, 8191, 0, 0x00000000, "Table.InteriorVerticals"},
    {4, CHT_PROP_LINE_EDGE, 175, 18, 3, 8191, 3, 0x00000000, "Table.InteriorVerticals.Edge"},
    {44, CHT_PROP_FIRST_HORIZONTAL, 188, 18, 0, 8191, 0, 0x00000000, "NumberGrid.FirstHorizontal"},
    {4, CHT_PROP_LINE_EDGE, 177, 18, 0, 8191, 3, 0x00000000, "NumberGrid.FirstHorizontal.Edge"},
    {45, CHT_PROP_INTERIOR_HORIZONTALS, 188, 18, 1, 8191, 0, 0x00000000, "NumberGrid.InteriorHorizontals"},
    {4, CHT_PROP_LINE_EDGE, 179, 18, 1, 8191, 3, 0x00000000, "NumberGrid.InteriorHorizontals.Edge"},
    {44, CHT_PROP_FIRST_VERTICAL, 188, 18, 2, 8191, 0, 0x00000000, "NumberGrid.FirstVertical"},
    {4, CHT_PROP_LINE_EDGE, 181, 18, 2, 8191, 3, 0x00000000, "NumberGrid.FirstVertical.Edge"},
    {45, CHT_PROP_INTERIOR_VERTICALS, 188, 18, 3, 8191, 0, 0x00000000, "NumberGrid.InteriorVerticals"},
    {4, CHT_PROP_LINE_EDGE, 183, 18, 3, 8191, 3, 0x00000000, "NumberGrid.InteriorVerticals.Edge"},
    {41, CHT_PROP_TABLE, 0, 19, 255, 8191, 0, 0x00000000, "Table"},
    {3, CHT_PROP_FILL, 185, 19, 255, 8191, 2, 0x00000000, "Table.Fill"},
    {4, CHT_PROP_EDGE, 185, 19, 255, 8191, 3, 0x00000000, "Table.Edge"},
    {42, CHT_PROP_NUMBER_GRID, 0, 19, 255, 8191, 0, 0x00000000, "NumberGrid"},
    {3, CHT_PROP_FILL, 188, 19, 255, 8191, 2, 0x00000000, "NumberGrid.Fill"},
    {4, CHT_PROP_EDGE, 188, 19, 255, 8191, 3, 0x00000000, "NumberGrid.Edge"},
    {32, CHT_PROP_ROW_TOTALS, 188, 20, 0, 8191, 0, 0x00000000, "NumberGrid.RowTotals"},
    {5, CHT_PROP_TEXT_FONT, 191, 20, 0, 8191, 1, 0x00000000, "NumberGrid.RowTotals.Font"},
    {32, CHT_PROP_COLUMN_TOTALS, 188, 20, 1, 8191, 0, 0x00000000, "NumberGrid.ColumnTotals"},
    {5, CHT_PROP_TEXT_FONT, 193, 20, 1, 8191, 1, 0x00000000, "NumberGrid.ColumnTotals.Font"},
    {11, CHT_PROP_ROW_TOTALS_HEADER, 188, 20, 2, 8191, 0, 0x00000000, "NumberGrid.RowTotalsHeader"},
    {5, CHT_PROP_DATA_LABEL_FONT, 195, 20, 2, 8191, 1, 0x00000000, "NumberGrid.RowTotalsHeader.Font"},
    {11, CHT_PROP_COLUMN_TOTALS_HEADER, 188, 20, 3, 8191, 0, 0x00000000, "NumberGrid.ColumnTotalsHeader"},
    {5, CHT_PROP_DATA_LABEL_FONT, 197, 20, 3, 8191, 1, 0x00000000, "NumberGrid.ColumnTotalsHeader.Font"},
    {32, CHT_PROP_STACKED_TOTALS_LABELS, 0, 21, 255, 8191, 0, 0x00000000, "StackedTotalsLabels"},
    {5, CHT_PROP_TEXT_FONT, 199, 21, 255, 8191, 1, 0x00000000, "StackedTotalsLabels.Font"},
    {19, CHT_PROP_Z_AXIS, 0, 22, 255, 8191, 0, 0x00000000, "ZAxis"},
    {5, CHT_PROP_TEXT_FONT, 201, 22, 255, 8191, 1, 0x00000000, "ZAxis.Font"},
    {12, CHT_PROP_Z_AXIS_TICK_LABELS, 201, 22, 3, 8191, 0, 0x00000000, "ZAxis.TickLabels"},
    {5, CHT_PROP_TEXT_FONT, 203, 22, 3, 8191, 1, 0x00000000, "ZAxis.TickLabels.Font"},
    {10, CHT_PROP_TEXT_DATA_LINK, 203, 22, 3, 8191, 5, 0x00000000, "ZAxis.TickLabels.DataLink"},
    {8, 0x0000, 203, 22, 3, 252, 0, 0x1FFF0000, "ZAxis.TickLabels.Item"},
    {39, CHT_PROP_PIE_SLICES, 0, 23, 255, 8191, 0, 0x00000000, "PieSlices"},
    {38, 0x0000, 207, 23, 252, 8191, 0, 0x0000FF00, "PieSlices.Item"},
    {3, CHT_PROP_SLICE_FILL, 208, 23, 252, 8191, 2, 0x0000FF00, "PieSlices.Item.Fill"},
    {39, CHT_PROP_SLICES, 214, 23, 255, 252, 0, 0x1FFF0000, "Pies.Item.Slices"},
    {38, 0x0000, 210, 23, 252, 250, 0, 0x1FFFFF00, "Pies.Item.Slices.Item"},
    {3, CHT_PROP_SLICE_FILL, 211, 23, 252, 250, 2, 0x1FFFFF00, "Pies.Item.Slices.Item.Fill"},
    {34, CHT_PROP_PIES, 0, 24, 255, 8191, 0, 0x00000000, "Pies"},
    {33, 0x0000, 213, 24, 255, 252, 0, 0x1FFF0000, "Pies.Item"},
    {10, CHT_PROP_TEXT_DATA_LINK, 214, 24, 255, 252, 5, 0x1FFF0000, "Pies.Item.DataLink"},
    {35, CHT_PROP_TITLES, 213, 25, 0, 8191, 0, 0x00000000, "Pies.Titles"},
    {10, CHT_PROP_TEXT_DATA_LINK, 216, 25, 0, 8191, 5, 0x00000000, "Pies.Titles.DataLink"},
    {5, CHT_PROP_TEXT_FONT, 216, 25, 0, 8191, 1, 0x00000000, "Pies.Titles.Font"},
    {35, CHT_PROP_SUBTITLES, 213, 25, 1, 8191, 0, 0x00000000, "Pies.Subtitles"},
    {10, CHT_PROP_TEXT_DATA_LINK, 219, 25, 1, 8191, 5, 0x00000000, "Pies.Subtitles.DataLink"},
    {5, CHT_PROP_TEXT_FONT, 219, 25, 1, 8191, 1, 0x00000000, "Pies.Subtitles.Font"},
    {13, 0x0000, 216, 25, 0, 252, 0, 0x1FFF0000, "Pies.Titles.Item"},
    {10, CHT_PROP_TEXT_DATA_LINK, 222, 25, 0, 252, 5, 0x1FFF0000, "Pies.Titles.Item.DataLink"},
    {13, 0x0000, 219, 25, 1, 252, 0, 0x1FFF0000, "Pies.Subtitles.Item"},
    {10, CHT_PROP_TEXT_DATA_LINK, 224, 25, 1, 252, 5, 0x1FFF0000, "Pies.Subtitles.Item.DataLink"},
    {12, CHT_PROP_RADAR_AXIS_TITLES, 0, 64, 255, 8191, 0, 0x00000000, "RadarAxisTitles"},
    {5, CHT_PROP_TEXT_FONT, 226, 64, 255, 8191, 1, 0x00000000, "RadarAxisTitles.Font"},
    {8, 0x0000, 226, 64, 255, 252, 0, 0x1FFF0000, "RadarAxisTitles.Item"},
    {10, CHT_PROP_TEXT_DATA_LINK, 226, 64, 255, 8191, 5, 0x00000000, "RadarAxisTitles.DataLink"},
};
// clang-format on
constexpr int32_t kNodeCount = int32_t(sizeof kNodes / sizeof kNodes[0]);

constexpr uint32_t kFromParent = 250; // and 251
constexpr uint32_t kArgMinusOne = 252;
constexpr uint32_t kArg = 253;
constexpr uint32_t kItemCodeFirst = 250;

bool Coded(uint32_t field) { return field >= kFromParent && field <= kArg; }

uint32_t Template(const ChtObjectNode &n) { return chMakeDesignator(n.type, n.index, n.item, n.facet); }

// Types with nodes: 0-25, and 64 (the radar axis titles).
bool HasNodes(uint32_t type) { return type <= ChtObjPieTitles || type == ChtObjRadarAxis; }

// An Item argument as a zero-based or one-based field value, or -1 when out
// of range for the field and the object type.
int32_t ArgumentField(uint32_t code, int32_t argument, uint32_t type, bool index_field) {
    int32_t limit = index_field ? CHT_ITEM_ARG_INDEX_MAX : CHT_ITEM_ARG_ITEM_MAX;
    if (type == ChtObjTitle || type == ChtObjNote)
        limit = 3;
    else if (type == ChtObjLegend)
        limit = 30;
    if (argument < 1 || argument > limit)
        return -1;
    const int32_t value = code == kArgMinusOne ? argument - 1 : argument;
    // The item field holds 13 bits and 8191 means no item: a larger item
    // is refused, never wrapped into another one.
    if (!index_field && value >= int32_t(CHT_ITEM_NONE))
        return -1;
    if (index_field && value >= int32_t(CHT_INDEX_NONE))
        return -1;
    return value;
}

} // namespace

int32_t chObjectNodeCount(void) { return kNodeCount; }

const ChtObjectNode *chObjectNodeAt(int32_t node) { return node >= 0 && node < kNodeCount ? &kNodes[node] : nullptr; }

int32_t chObjectNodeOf(uint32_t designator) {
    const uint32_t d = designator == 0 ? CHT_DESIGNATOR_CHART : designator;
    const uint32_t type = chDesignatorType(d);
    if (!HasNodes(type))
        return CHT_NO_NODE;
    for (int32_t i = 0; i < kNodeCount; ++i) {
        const ChtObjectNode &n = kNodes[i];
        if (n.type == type && ((d ^ Template(n)) & ~n.mask) == 0)
            return i;
    }
    return CHT_NO_NODE;
}

int32_t chObjectChild(int32_t node, uint16_t reach_id) {
    if (!chObjectNodeAt(node))
        return CHT_NO_NODE;
    for (int32_t i = 0; i < kNodeCount; ++i)
        if (kNodes[i].parent == node && kNodes[i].reach_id == reach_id)
            return i;
    return CHT_NO_NODE;
}

uint32_t chChildDesignator(int32_t child, uint32_t parent_designator, int32_t argument) {
    const ChtObjectNode *n = chObjectNodeAt(child);
    if (!n)
        return CHT_DESIGNATOR_NONE;
    const uint32_t parent = parent_designator == 0 ? CHT_DESIGNATOR_CHART : parent_designator;
    uint32_t index = n->index;
    uint32_t item = n->item;
    bool index_set = false;
    bool item_set = false;
    if (n->reach_id == 0) {
        if (index == kArgMinusOne || index == kArg) {
            const int32_t v = ArgumentField(index, argument, n->type, true);
            if (v < 0)
                return CHT_DESIGNATOR_NONE;
            index = uint32_t(v);
            index_set = true;
        }
        if (item == kArgMinusOne || item == kArg) {
            const int32_t v = ArgumentField(item, argument, n->type, false);
            if (v < 0)
                return CHT_DESIGNATOR_NONE;
            item = uint32_t(v);
            item_set = true;
        }
    }
    if (!index_set && Coded(index))
        index = chDesignatorIndex(parent);
    if (!item_set && item >= kItemCodeFirst && item <= kArg)
        item = chDesignatorItem(parent);
    return chMakeDesignator(n->type, index, item, n->facet);
}

namespace {

// One step up: the parent's designator from a node's, and the node's Item
// argument when it is reached by Item (else 0).
uint32_t StepUp(const ChtObjectNode &n, uint32_t designator, int32_t *argument) {
    const ChtObjectNode &p = kNodes[n.parent];
    uint32_t index = p.index;
    uint32_t item = p.item;
    if (Coded(index))
        index = chDesignatorIndex(designator);
    if (Coded(item))
        item = chDesignatorItem(designator);
    *argument = 0;
    if (n.reach_id == 0) {
        if (n.index == kArgMinusOne || n.index == kArg)
            *argument = int32_t(chDesignatorIndex(designator)) + (n.index == kArgMinusOne ? 1 : 0);
        else if (n.item == kArgMinusOne || n.item == kArg)
            *argument = int32_t(chDesignatorItem(designator)) + (n.item == kArgMinusOne ? 1 : 0);
    }
    return chMakeDesignator(p.type, index, item, p.facet);
}

} // namespace

int32_t chParentDesignator(uint32_t designator, uint32_t *parent, int32_t arguments[2], int32_t *argument_count) {
    *argument_count = 0;
    const int32_t node = chObjectNodeOf(designator);
    if (node < 0 || kNodes[node].parent < 0)
        return CHT_NO_NODE;
    const ChtObjectNode &n = kNodes[node];
    int32_t argument = 0;
    uint32_t up = StepUp(n, designator == 0 ? CHT_DESIGNATOR_CHART : designator, &argument);
    int32_t result = n.parent;
    if (n.reach_id == 0) {
        arguments[(*argument_count)++] = argument;
        const ChtObjectNode &p = kNodes[n.parent];
        // A collection's element inside another element reached by Item
        // (table cells, the slices of one pie, data points): one more step.
        if (p.reach_id == 0 && p.parent >= 0) {
            int32_t outer = 0;
            up = StepUp(p, up, &outer);
            arguments[1] = arguments[0];
            arguments[0] = outer;
            *argument_count = 2;
            result = p.parent;
        }
    }
    *parent = up;
    return result;
}
