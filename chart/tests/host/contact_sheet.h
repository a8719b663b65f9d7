// The contact sheet: every chart style painted over the sample chart's
// data, one labelled cell each in a grid of 9 x 5, so that every kind of
// chart can be seen at once (chartdump --sheet writes it; the test program
// holds it against its golden).
#pragma once

#include <string>

#include "chart/tests/host/chart_test_host.h"

namespace charttest {

constexpr int kSheetStyles = 45;
constexpr int kSheetColumns = 9;
constexpr int kSheetCellWidth = 240, kSheetCellHeight = 180, kSheetLabelHeight = 18;
constexpr int kSheetWidth = kSheetColumns * kSheetCellWidth;
constexpr int kSheetHeight =
    (kSheetStyles + kSheetColumns - 1) / kSheetColumns * (kSheetCellHeight + kSheetLabelHeight);

// The label of a style's cell: its number and what it shows.
std::string SheetLabel(int style);

// Paints the sheet into `sheet` (kSheetWidth x kSheetHeight), each style
// on a sample chart of its own made by `host` (loaded). The styles that
// could not be applied or painted are listed in *failures (empty when all
// were); true when every cell was painted.
bool PaintContactSheet(ChartTestHost &host, HDC sheet, std::string *failures);

} // namespace charttest
