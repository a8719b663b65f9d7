// The script object tree: constant nodes, found by designator, and the
// designators of children and parents.
#include "chart/model/object_tree.h"

#include "chart/model/designator.h"

namespace {

// The nodes in list order (the order matters where two nodes of a type
// share a template): class, reaching property (0: Item), parent (-1: none),
// template type, index, item, facet, mask, path from the chart.
// clang-format off
constexpr ChtObjectNode kNodes[] = {
    {9, 0x0000, -1, 0, 255, 8191, 0, 0x00000000, "Chart"},
    {10, 0xA501, 0, 0, 255, 8191, 5, 0x00000000, "Chart.DataLink"},
    {10, 0xA502, 0, 0, 255, 8191, 6, 0x00000000, "Chart.SeriesDataLink"},
    {10, 0xA503, 0, 0, 255, 8191, 7, 0x00000000, "Chart.TextLabelsLink"},
    {6, 0xD70A, 0, 0, 255, 8191, 4, 0x00000000, "Chart.StackedTotalsFormat"},
    {16, 0xD700, 0, 1, 0, 8191, 0, 0x00000000, "Title"},
    {5, 0xCF00, 5, 1, 0, 8191, 1, 0x00000000, "Title.Font"},
    {3, 0xCD00, 5, 1, 0, 8191, 2, 0x00000000, "Title.Fill"},
    {4, 0xCD01, 5, 1, 0, 8191, 3, 0x00000000, "Title.Edge"},
    {15, 0xD900, 5, 1, 255, 8191, 6, 0x00000000, "Title.Lines"},
    {10, 0xD901, 5, 1, 0, 8191, 5, 0x00000000, "Title.DataLink"},
    {14, 0x0000, 9, 1, 253, 8191, 0, 0x0000FF00, "Title.Lines.Item"},
    {10, 0xD200, 11, 1, 253, 8191, 5, 0x0000FF00, "Title.Lines.Item.DataLink"},
    {5, 0xCF00, 11, 1, 253, 8191, 1, 0x0000FF00, "Title.Lines.Item.Font"},
    {23, 0xD702, 0, 2, 0, 8191, 0, 0x00000000, "Legend"},
    {5, 0xCF00, 14, 2, 0, 8191, 1, 0x00000000, "Legend.Font"},
    {3, 0xCD00, 14, 2, 0, 8191, 2, 0x00000000, "Legend.Fill"},
    {4, 0xCD01, 14, 2, 0, 8191, 3, 0x00000000, "Legend.Edge"},
    {24, 0xDA00, 14, 2, 1, 8191, 0, 0x00000000, "Legend.Entries"},
    {10, 0xDA01, 14, 2, 0, 8191, 5, 0x00000000, "Legend.DataLink"},
    {13, 0x0000, 18, 2, 1, 252, 0, 0x1FFF0000, "Legend.Entries.Item"},
    {10, 0xD200, 20, 2, 1, 252, 5, 0x1FFF0000, "Legend.Entries.Item.DataLink"},
    {17, 0xD704, 0, 3, 255, 8191, 0, 0x00000000, "XAxis"},
    {4, 0xCE00, 22, 3, 255, 8191, 3, 0x00000000, "XAxis.Edge"},
    {6, 0xA201, 22, 3, 255, 8191, 4, 0x00000000, "XAxis.Format"},
    {18, 0xDB00, 22, 3, 255, 8191, 7, 0x00000000, "XAxis.Scale"},
    {22, 0xDB01, 22, 3, 4, 8191, 0, 0x00000000, "XAxis.MajorTickmarks"},
    {4, 0xCE00, 26, 3, 4, 8191, 3, 0x00000000, "XAxis.MajorTickmarks.Edge"},
    {22, 0xDB02, 22, 3, 6, 8191, 0, 0x00000000, "XAxis.MinorTickmarks"},
    {4, 0xCE00, 28, 3, 6, 8191, 3, 0x00000000, "XAxis.MinorTickmarks.Edge"},
    {12, 0xDB03, 22, 3, 3, 8191, 0, 0x00000000, "XAxis.TickLabels"},
    {5, 0xCF00, 30, 3, 3, 8191, 1, 0x00000000, "XAxis.TickLabels.Font"},
    {10, 0xD200, 30, 3, 3, 8191, 5, 0x00000000, "XAxis.TickLabels.DataLink"},
    {10, 0xDB04, 22, 3, 255, 8191, 5, 0x00000000, "XAxis.TickLabelsLink"},
    {46, 0xDC00, 22, 3, 0, 8191, 0, 0x00000000, "XAxis.Title"},
    {10, 0xD200, 34, 3, 0, 8191, 5, 0x00000000, "XAxis.Title.DataLink"},
    {5, 0xCF00, 34, 3, 0, 8191, 1, 0x00000000, "XAxis.Title.Font"},
    {46, 0xDC01, 22, 3, 1, 8191, 0, 0x00000000, "XAxis.Subtitle"},
    {10, 0xD200, 37, 3, 1, 8191, 5, 0x00000000, "XAxis.Subtitle.DataLink"},
    {5, 0xCF00, 37, 3, 1, 8191, 1, 0x00000000, "XAxis.Subtitle.Font"},
    {21, 0xDC02, 22, 3, 5, 8191, 0, 0x00000000, "XAxis.MajorGridlines"},
    {4, 0xCE00, 40, 3, 5, 8191, 3, 0x00000000, "XAxis.MajorGridlines.Edge"},
    {22, 0xDC03, 22, 3, 7, 8191, 0, 0x00000000, "XAxis.MinorGridlines"},
    {4, 0xCE00, 42, 3, 7, 8191, 3, 0x00000000, "XAxis.MinorGridlines.Edge"},
    {8, 0x0000, 30, 3, 3, 252, 0, 0x1FFF0000, "XAxis.TickLabels.Item"},
    {20, 0x0000, 40, 3, 5, 252, 0, 0x1FFF0000, "XAxis.MajorGridlines.Item"},
    {4, 0xCE00, 45, 3, 5, 252, 3, 0x1FFF0000, "XAxis.MajorGridlines.Item.Edge"},
    {17, 0xD705, 0, 4, 255, 8191, 0, 0x00000000, "YAxis"},
    {4, 0xCE00, 47, 4, 255, 8191, 3, 0x00000000, "YAxis.Edge"},
    {6, 0xA201, 47, 4, 255, 8191, 4, 0x00000000, "YAxis.Format"},
    {18, 0xDB00, 47, 4, 255, 8191, 7, 0x00000000, "YAxis.Scale"},
    {22, 0xDB01, 47, 4, 4, 8191, 0, 0x00000000, "YAxis.MajorTickmarks"},
    {4, 0xCE00, 51, 4, 4, 8191, 3, 0x00000000, "YAxis.MajorTickmarks.Edge"},
    {22, 0xDB02, 47, 4, 6, 8191, 0, 0x00000000, "YAxis.MinorTickmarks"},
    {4, 0xCE00, 53, 4, 6, 8191, 3, 0x00000000, "YAxis.MinorTickmarks.Edge"},
    {12, 0xDB03, 47, 4, 3, 8191, 0, 0x00000000, "YAxis.TickLabels"},
    {5, 0xCF00, 55, 4, 3, 8191, 1, 0x00000000, "YAxis.TickLabels.Font"},
    {10, 0xD200, 55, 4, 3, 8191, 5, 0x00000000, "YAxis.TickLabels.DataLink"},
    {10, 0xDB04, 47, 4, 255, 8191, 5, 0x00000000, "YAxis.TickLabelsLink"},
    {46, 0xDC00, 47, 4, 0, 8191, 0, 0x00000000, "YAxis.Title"},
    {10, 0xD200, 59, 4, 0, 8191, 5, 0x00000000, "YAxis.Title.DataLink"},
    {5, 0xCF00, 59, 4, 0, 8191, 1, 0x00000000, "YAxis.Title.Font"},
    {46, 0xDC01, 47, 4, 1, 8191, 0, 0x00000000, "YAxis.Subtitle"},
    {10, 0xD200, 62, 4, 1, 8191, 5, 0x00000000, "YAxis.Subtitle.DataLink"},
    {5, 0xCF00, 62, 4, 1, 8191, 1, 0x00000000, "YAxis.Subtitle.Font"},
    {21, 0xDC02, 47, 4, 5, 8191, 0, 0x00000000, "YAxis.MajorGridlines"},
    {4, 0xCE00, 65, 4, 5, 8191, 3, 0x00000000, "YAxis.MajorGridlines.Edge"},
    {22, 0xDC03, 47, 4, 7, 8191, 0, 0x00000000, "YAxis.MinorGridlines"},
    {4, 0xCE00, 67, 4, 7, 8191, 3, 0x00000000, "YAxis.MinorGridlines.Edge"},
    {8, 0x0000, 55, 4, 3, 252, 0, 0x1FFF0000, "YAxis.TickLabels.Item"},
    {20, 0x0000, 65, 4, 5, 252, 0, 0x1FFF0000, "YAxis.MajorGridlines.Item"},
    {4, 0xCE00, 70, 4, 5, 252, 3, 0x1FFF0000, "YAxis.MajorGridlines.Item.Edge"},
    {17, 0xD706, 0, 5, 255, 8191, 0, 0x00000000, "SecondYAxis"},
    {4, 0xCE00, 72, 5, 255, 8191, 3, 0x00000000, "SecondYAxis.Edge"},
    {6, 0xA201, 72, 5, 255, 8191, 4, 0x00000000, "SecondYAxis.Format"},
    {18, 0xDB00, 72, 5, 255, 8191, 7, 0x00000000, "SecondYAxis.Scale"},
    {22, 0xDB01, 72, 5, 4, 8191, 0, 0x00000000, "SecondYAxis.MajorTickmarks"},
    {4, 0xCE00, 76, 5, 4, 8191, 3, 0x00000000, "SecondYAxis.MajorTickmarks.Edge"},
    {22, 0xDB02, 72, 5, 6, 8191, 0, 0x00000000, "SecondYAxis.MinorTickmarks"},
    {4, 0xCE00, 78, 5, 6, 8191, 3, 0x00000000, "SecondYAxis.MinorTickmarks.Edge"},
    {12, 0xDB03, 72, 5, 3, 8191, 0, 0x00000000, "SecondYAxis.TickLabels"},
    {5, 0xCF00, 80, 5, 3, 8191, 1, 0x00000000, "SecondYAxis.TickLabels.Font"},
    {10, 0xD200, 80, 5, 3, 8191, 5, 0x00000000, "SecondYAxis.TickLabels.DataLink"},
    {10, 0xDB04, 72, 5, 255, 8191, 5, 0x00000000, "SecondYAxis.TickLabelsLink"},
    {46, 0xDC00, 72, 5, 0, 8191, 0, 0x00000000, "SecondYAxis.Title"},
    {10, 0xD200, 84, 5, 0, 8191, 5, 0x00000000, "SecondYAxis.Title.DataLink"},
    {5, 0xCF00, 84, 5, 0, 8191, 1, 0x00000000, "SecondYAxis.Title.Font"},
    {46, 0xDC01, 72, 5, 1, 8191, 0, 0x00000000, "SecondYAxis.Subtitle"},
    {10, 0xD200, 87, 5, 1, 8191, 5, 0x00000000, "SecondYAxis.Subtitle.DataLink"},
    {5, 0xCF00, 87, 5, 1, 8191, 1, 0x00000000, "SecondYAxis.Subtitle.Font"},
    {21, 0xDC02, 72, 5, 5, 8191, 0, 0x00000000, "SecondYAxis.MajorGridlines"},
    {4, 0xCE00, 90, 5, 5, 8191, 3, 0x00000000, "SecondYAxis.MajorGridlines.Edge"},
    {22, 0xDC03, 72, 5, 7, 8191, 0, 0x00000000, "SecondYAxis.MinorGridlines"},
    {4, 0xCE00, 92, 5, 7, 8191, 3, 0x00000000, "SecondYAxis.MinorGridlines.Edge"},
    {8, 0x0000, 80, 5, 3, 252, 0, 0x1FFF0000, "SecondYAxis.TickLabels.Item"},
    {20, 0x0000, 90, 5, 5, 252, 0, 0x1FFF0000, "SecondYAxis.MajorGridlines.Item"},
    {4, 0xCE00, 95, 5, 5, 252, 3, 0x1FFF0000, "SecondYAxis.MajorGridlines.Item.Edge"},
    {28, 0xD708, 0, 6, 255, 8191, 0, 0x00000000, "Series"},
    {27, 0x0000, 97, 6, 252, 8191, 0, 0x0000FF00, "Series.Item"},
    {3, 0xCD00, 98, 6, 252, 8191, 2, 0x0000FF00, "Series.Item.Fill"},
    {4, 0xCD01, 98, 6, 252, 8191, 3, 0x0000FF00, "Series.Item.Edge"},
    {10, 0xBD00, 98, 6, 252, 8191, 5, 0x0000FF00, "Series.Item.DataLink"},
    {10, 0xBD01, 98, 6, 252, 8191, 6, 0x0000FF00, "Series.Item.TextLabelsLink"},
    {10, 0xBD02, 98, 6, 252, 8191, 7, 0x0000FF00, "Series.Item.XValueLink"},
    {30, 0xE000, 98, 6, 252, 8191, 1, 0x0000FF00, "Series.Item.DataPoints"},
    {31, 0xE001, 98, 6, 252, 8191, 4, 0x0000FF00, "Series.Item.Regression"},
    {4, 0xCE00, 105, 6, 252, 8191, 3, 0x0000FF00, "Series.Item.Regression.Edge"},
    {29, 0x0000, 104, 6, 250, 252, 0, 0x1FFFFF00, "Series.Item.DataPoints.Item"},
    {3, 0xCD00, 107, 6, 250, 252, 2, 0x1FFFFF00, "Series.Item.DataPoints.Item.Fill"},
    {4, 0xCD01, 107, 6, 250, 252, 3, 0x1FFFFF00, "Series.Item.DataPoints.Item.Edge"},
    {32, 0xE002, 98, 7, 252, 8191, 0, 0x0000FF00, "Series.Item.DataLabels"},
    {5, 0xCF00, 110, 7, 252, 8191, 1, 0x0000FF00, "Series.Item.DataLabels.Font"},
    {25, 0xD703, 0, 8, 255, 8191, 0, 0x00000000, "Plot"},
    {3, 0xCD00, 112, 8, 255, 8191, 2, 0x00000000, "Plot.Fill"},
    {4, 0xCD01, 112, 8, 255, 8191, 3, 0x00000000, "Plot.Edge"},
    {26, 0xDF00, 112, 8, 1, 8191, 0, 0x00000000, "Plot.LeftWall"},
    {3, 0xCD00, 115, 8, 1, 8191, 2, 0x00000000, "Plot.LeftWall.Fill"},
    {4, 0xCD01, 115, 8, 1, 8191, 3, 0x00000000, "Plot.LeftWall.Edge"},
    {26, 0xDF01, 112, 8, 2, 8191, 0, 0x00000000, "Plot.RightWall"},
    {3, 0xCD00, 118, 8, 2, 8191, 2, 0x00000000, "Plot.RightWall.Fill"},
    {4, 0xCD01, 118, 8, 2, 8191, 3, 0x00000000, "Plot.RightWall.Edge"},
    {26, 0xDF02, 112, 8, 5, 8191, 0, 0x00000000, "Plot.PlatformTopFace"},
    {3, 0xCD00, 121, 8, 5, 8191, 2, 0x00000000, "Plot.PlatformTopFace.Fill"},
    {4, 0xCD01, 121, 8, 5, 8191, 3, 0x00000000, "Plot.PlatformTopFace.Edge"},
    {26, 0xDF03, 112, 8, 3, 8191, 0, 0x00000000, "Plot.PlatformFrontFace"},
    {3, 0xCD00, 124, 8, 3, 8191, 2, 0x00000000, "Plot.PlatformFrontFace.Fill"},
    {4, 0xCD01, 124, 8, 3, 8191, 3, 0x00000000, "Plot.PlatformFrontFace.Edge"},
    {26, 0xDF04, 112, 8, 4, 8191, 0, 0x00000000, "Plot.PlatformRightFace"},
    {3, 0xCD00, 127, 8, 4, 8191, 2, 0x00000000, "Plot.PlatformRightFace.Fill"},
    {4, 0xCD01, 127, 8, 4, 8191, 3, 0x00000000, "Plot.PlatformRightFace.Edge"},
    {16, 0xD701, 0, 9, 0, 8191, 0, 0x00000000, "Note"},
    {5, 0xCF00, 130, 9, 0, 8191, 1, 0x00000000, "Note.Font"},
    {3, 0xCD00, 130, 9, 0, 8191, 2, 0x00000000, "Note.Fill"},
    {4, 0xCD01, 130, 9, 0, 8191, 3, 0x00000000, "Note.Edge"},
    {15, 0xD900, 130, 9, 255, 8191, 6, 0x00000000, "Note.Lines"},
    {10, 0xD901, 130, 9, 0, 8191, 5, 0x00000000, "Note.DataLink"},
    {14, 0x0000, 134, 9, 253, 8191, 0, 0x0000FF00, "Note.Lines.Item"},
    {10, 0xD200, 136, 9, 253, 8191, 5, 0x0000FF00, "Note.Lines.Item.DataLink"},
    {5, 0xCF00, 136, 9, 253, 8191, 1, 0x0000FF00, "Note.Lines.Item.Font"},
    {32, 0xBE03, 213, 10, 255, 8191, 0, 0x00000000, "Pies.TextLabels"},
    {5, 0xCF00, 139, 10, 255, 8191, 1, 0x00000000, "Pies.TextLabels.Font"},
    {32, 0xBE04, 213, 11, 255, 8191, 0, 0x00000000, "Pies.ValueLabels"},
    {5, 0xCF00, 141, 11, 255, 8191, 1, 0x00000000, "Pies.ValueLabels.Font"},
    {6, 0xBE06, 213, 11, 255, 8191, 4, 0x00000000, "Pies.ValueLabelFormat"},
    {32, 0xBE05, 213, 12, 255, 8191, 0, 0x00000000, "Pies.PercentLabels"},
    {5, 0xCF00, 144, 12, 255, 8191, 1, 0x00000000, "Pies.PercentLabels.Font"},
    {6, 0xBE07, 213, 12, 255, 8191, 4, 0x00000000, "Pies.PercentLabelFormat"},
    {43, 0xE202, 185, 16, 255, 8191, 0, 0x00000000, "Table.SeriesData"},
    {5, 0xCF00, 147, 16, 255, 8191, 1, 0x00000000, "Table.SeriesData.Font"},
    {6, 0xD100, 147, 16, 255, 8191, 4, 0x00000000, "Table.SeriesData.Format"},
    {43, 0xE202, 188, 16, 255, 8191, 0, 0x00000000, "NumberGrid.SeriesData"},
    {5, 0xCF00, 150, 16, 255, 8191, 1, 0x00000000, "NumberGrid.SeriesData.Font"},
    {6, 0xD100, 150, 16, 255, 8191, 4, 0x00000000, "NumberGrid.SeriesData.Format"},
    {12, 0x0000, 147, 16, 252, 8191, 0, 0x0000FF00, "Table.SeriesData.Item"},
    {5, 0xCF00, 153, 16, 252, 8191, 1, 0x0000FF00, "Table.SeriesData.Item.Font"},
    {10, 0xD200, 153, 16, 252, 8191, 5, 0x0000FF00, "Table.SeriesData.Item.DataLink"},
    {12, 0x0000, 150, 16, 252, 8191, 0, 0x0000FF00, "NumberGrid.SeriesData.Item"},
    {5, 0xCF00, 156, 16, 252, 8191, 1, 0x0000FF00, "NumberGrid.SeriesData.Item.Font"},
    {10, 0xD200, 156, 16, 252, 8191, 5, 0x0000FF00, "NumberGrid.SeriesData.Item.DataLink"},
    {8, 0x0000, 153, 16, 250, 252, 0, 0x1FFFFF00, "Table.SeriesData.Item.Item"},
    {8, 0x0000, 156, 16, 250, 252, 0, 0x1FFFFF00, "NumberGrid.SeriesData.Item.Item"},
    {32, 0xE200, 185, 17, 0, 8191, 0, 0x00000000, "Table.RowHeaders"},
    {5, 0xCF00, 161, 17, 0, 8191, 1, 0x00000000, "Table.RowHeaders.Font"},
    {32, 0xE201, 185, 17, 1, 8191, 0, 0x00000000, "Table.ColumnHeaders"},
    {5, 0xCF00, 163, 17, 1, 8191, 1, 0x00000000, "Table.ColumnHeaders.Font"},
    {32, 0xE200, 188, 17, 0, 8191, 0, 0x00000000, "NumberGrid.RowHeaders"},
    {5, 0xCF00, 165, 17, 0, 8191, 1, 0x00000000, "NumberGrid.RowHeaders.Font"},
    {32, 0xE201, 188, 17, 1, 8191, 0, 0x00000000, "NumberGrid.ColumnHeaders"},
    {5, 0xCF00, 167, 17, 1, 8191, 1, 0x00000000, "NumberGrid.ColumnHeaders.Font"},
    {44, 0xE203, 185, 18, 0, 8191, 0, 0x00000000, "Table.FirstHorizontal"},
    {4, 0xCE00, 169, 18, 0, 8191, 3, 0x00000000, "Table.FirstHorizontal.Edge"},
    {45, 0xE204, 185, 18, 1, 8191, 0, 0x00000000, "Table.InteriorHorizontals"},
    {4, 0xCE00, 171, 18, 1, 8191, 3, 0x00000000, "Table.InteriorHorizontals.Edge"},
    {44, 0xE205, 185, 18, 2, 8191, 0, 0x00000000, "Table.FirstVertical"},
    {4, 0xCE00, 173, 18, 2, 8191, 3, 0x00000000, "Table.FirstVertical.Edge"},
    {45, 0xE206, 185, 18, 3, 8191, 0, 0x00000000, "Table.InteriorVerticals"},
    {4, 0xCE00, 175, 18, 3, 8191, 3, 0x00000000, "Table.InteriorVerticals.Edge"},
    {44, 0xE203, 188, 18, 0, 8191, 0, 0x00000000, "NumberGrid.FirstHorizontal"},
    {4, 0xCE00, 177, 18, 0, 8191, 3, 0x00000000, "NumberGrid.FirstHorizontal.Edge"},
    {45, 0xE204, 188, 18, 1, 8191, 0, 0x00000000, "NumberGrid.InteriorHorizontals"},
    {4, 0xCE00, 179, 18, 1, 8191, 3, 0x00000000, "NumberGrid.InteriorHorizontals.Edge"},
    {44, 0xE205, 188, 18, 2, 8191, 0, 0x00000000, "NumberGrid.FirstVertical"},
    {4, 0xCE00, 181, 18, 2, 8191, 3, 0x00000000, "NumberGrid.FirstVertical.Edge"},
    {45, 0xE206, 188, 18, 3, 8191, 0, 0x00000000, "NumberGrid.InteriorVerticals"},
    {4, 0xCE00, 183, 18, 3, 8191, 3, 0x00000000, "NumberGrid.InteriorVerticals.Edge"},
    {41, 0xD70E, 0, 19, 255, 8191, 0, 0x00000000, "Table"},
    {3, 0xCD00, 185, 19, 255, 8191, 2, 0x00000000, "Table.Fill"},
    {4, 0xCD01, 185, 19, 255, 8191, 3, 0x00000000, "Table.Edge"},
    {42, 0xD70F, 0, 19, 255, 8191, 0, 0x00000000, "NumberGrid"},
    {3, 0xCD00, 188, 19, 255, 8191, 2, 0x00000000, "NumberGrid.Fill"},
    {4, 0xCD01, 188, 19, 255, 8191, 3, 0x00000000, "NumberGrid.Edge"},
    {32, 0xE300, 188, 20, 0, 8191, 0, 0x00000000, "NumberGrid.RowTotals"},
    {5, 0xCF00, 191, 20, 0, 8191, 1, 0x00000000, "NumberGrid.RowTotals.Font"},
    {32, 0xE301, 188, 20, 1, 8191, 0, 0x00000000, "NumberGrid.ColumnTotals"},
    {5, 0xCF00, 193, 20, 1, 8191, 1, 0x00000000, "NumberGrid.ColumnTotals.Font"},
    {11, 0xE302, 188, 20, 2, 8191, 0, 0x00000000, "NumberGrid.RowTotalsHeader"},
    {5, 0xCA00, 195, 20, 2, 8191, 1, 0x00000000, "NumberGrid.RowTotalsHeader.Font"},
    {11, 0xE303, 188, 20, 3, 8191, 0, 0x00000000, "NumberGrid.ColumnTotalsHeader"},
    {5, 0xCA00, 197, 20, 3, 8191, 1, 0x00000000, "NumberGrid.ColumnTotalsHeader.Font"},
    {32, 0xD709, 0, 21, 255, 8191, 0, 0x00000000, "StackedTotalsLabels"},
    {5, 0xCF00, 199, 21, 255, 8191, 1, 0x00000000, "StackedTotalsLabels.Font"},
    {19, 0xD707, 0, 22, 255, 8191, 0, 0x00000000, "ZAxis"},
    {5, 0xCF00, 201, 22, 255, 8191, 1, 0x00000000, "ZAxis.Font"},
    {12, 0xDD00, 201, 22, 3, 8191, 0, 0x00000000, "ZAxis.TickLabels"},
    {5, 0xCF00, 203, 22, 3, 8191, 1, 0x00000000, "ZAxis.TickLabels.Font"},
    {10, 0xD200, 203, 22, 3, 8191, 5, 0x00000000, "ZAxis.TickLabels.DataLink"},
    {8, 0x0000, 203, 22, 3, 252, 0, 0x1FFF0000, "ZAxis.TickLabels.Item"},
    {39, 0xD70C, 0, 23, 255, 8191, 0, 0x00000000, "PieSlices"},
    {38, 0x0000, 207, 23, 252, 8191, 0, 0x0000FF00, "PieSlices.Item"},
    {3, 0xCC00, 208, 23, 252, 8191, 2, 0x0000FF00, "PieSlices.Item.Fill"},
    {39, 0xE100, 214, 23, 255, 252, 0, 0x1FFF0000, "Pies.Item.Slices"},
    {38, 0x0000, 210, 23, 252, 250, 0, 0x1FFFFF00, "Pies.Item.Slices.Item"},
    {3, 0xCC00, 211, 23, 252, 250, 2, 0x1FFFFF00, "Pies.Item.Slices.Item.Fill"},
    {34, 0xD70B, 0, 24, 255, 8191, 0, 0x00000000, "Pies"},
    {33, 0x0000, 213, 24, 255, 252, 0, 0x1FFF0000, "Pies.Item"},
    {10, 0xD200, 214, 24, 255, 252, 5, 0x1FFF0000, "Pies.Item.DataLink"},
    {35, 0xBE01, 213, 25, 0, 8191, 0, 0x00000000, "Pies.Titles"},
    {10, 0xD200, 216, 25, 0, 8191, 5, 0x00000000, "Pies.Titles.DataLink"},
    {5, 0xCF00, 216, 25, 0, 8191, 1, 0x00000000, "Pies.Titles.Font"},
    {35, 0xBE02, 213, 25, 1, 8191, 0, 0x00000000, "Pies.Subtitles"},
    {10, 0xD200, 219, 25, 1, 8191, 5, 0x00000000, "Pies.Subtitles.DataLink"},
    {5, 0xCF00, 219, 25, 1, 8191, 1, 0x00000000, "Pies.Subtitles.Font"},
    {13, 0x0000, 216, 25, 0, 252, 0, 0x1FFF0000, "Pies.Titles.Item"},
    {10, 0xD200, 222, 25, 0, 252, 5, 0x1FFF0000, "Pies.Titles.Item.DataLink"},
    {13, 0x0000, 219, 25, 1, 252, 0, 0x1FFF0000, "Pies.Subtitles.Item"},
    {10, 0xD200, 224, 25, 1, 252, 5, 0x1FFF0000, "Pies.Subtitles.Item.DataLink"},
    {12, 0xD70D, 0, 64, 255, 8191, 0, 0x00000000, "RadarAxisTitles"},
    {5, 0xCF00, 226, 64, 255, 8191, 1, 0x00000000, "RadarAxisTitles.Font"},
    {8, 0x0000, 226, 64, 255, 252, 0, 0x1FFF0000, "RadarAxisTitles.Item"},
    {10, 0xD200, 226, 64, 255, 8191, 5, 0x00000000, "RadarAxisTitles.DataLink"},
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
