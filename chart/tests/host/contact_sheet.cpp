// The contact sheet of every chart style (contact_sheet.h).
#include "chart/tests/host/contact_sheet.h"

#include <cstdio>

#include "chart/core/instance.h"
#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"

namespace charttest {

namespace {

// What each style shows, by number.
constexpr const char *kNames[kSheetStyles] = {
    "bars",
    "stacked bars",
    "100% stacked bars",
    "horizontal bars",
    "horiz. stacked bars",
    "bars, depth",
    "stacked bars, depth",
    "100% stacked, depth",
    "horiz. bars, depth",
    "horiz. stacked, depth",
    "lines",
    "areas",
    "bars and lines",
    "pie",
    "multiple pies",
    "lines, depth",
    "areas, depth",
    "bars and lines, depth",
    "3D pie",
    "3D multiple pies",
    "3D bars",
    "3D lines",
    "3D areas",
    "3D bars and lines",
    "(no style)",
    "high-low-close-open",
    "radar",
    "scatter",
    "number grid",
    "(no style)",
    "groups",
    "groups",
    "groups",
    "groups",
    "3D groups",
    "3D stacked bars",
    "3D 100% stacked bars",
    "horiz. 100% stacked",
    "horiz. 100%, depth",
    "candlestick",
    "stacked radar",
    "doughnut",
    "multiple doughnuts",
    "3D doughnut",
    "3D multiple doughnuts",
};

} // namespace

std::string SheetLabel(int style) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %s", style, style >= 0 && style < kSheetStyles ? kNames[style] : "?");
    return text;
}

bool PaintContactSheet(ChartTestHost &host, HDC sheet, std::string *failures) {
    failures->clear();
    // A white sheet, the labels in black on it.
    const RECT all = {0, 0, kSheetWidth, kSheetHeight};
    FillRect(sheet, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetBkMode(sheet, TRANSPARENT);
    SetTextColor(sheet, RGB(0, 0, 0));
    for (int style = 0; style < kSheetStyles; ++style) {
        const int x = style % kSheetColumns * kSheetCellWidth;
        const int y = style / kSheetColumns * (kSheetCellHeight + kSheetLabelHeight);
        const std::string label = SheetLabel(style);
        TextOutA(sheet, x + 4, y + 2, label.c_str(), int(label.size()));
        uintptr_t handle = 0;
        ChtInstance *chart = CreateSampleChart(host, &handle);
        if (!chart) {
            *failures += label + ": no chart\n";
            continue;
        }
        chart->selected_kind = ChtObjChart;
        chart->selection[0] = chart->selection[1] = 0;
        ChtPropertyRecord set{CHT_PROP_CHART_STYLE, 0, 0, 0, style};
        const bool applied = host.lib().LibPropertySet(chart, &set) == CHT_LIB_OK && set.state == CHT_STATE_DONE;
        HeadlessDevice cell(kSheetCellWidth, kSheetCellHeight);
        const int32_t painted = host.lib().LibPaint(chart, &cell.device, &cell.geometry, 1);
        host.Destroy(handle, chart);
        // Styles without a look of their own (24, 29) and the groups that
        // are not applied (32, 33) keep the chart as it was: still drawn.
        if (!applied && style != 24 && style != 29 && style != 32 && style != 33)
            *failures += label + ": not applied\n";
        if (painted != 0) {
            *failures += label + ": painting answered " + std::to_string(painted) + "\n";
            continue;
        }
        BitBlt(sheet, x, y + kSheetLabelHeight, kSheetCellWidth, kSheetCellHeight, cell.dc, 0, 0, SRCCOPY);
        // The cell's frame, so neighbouring charts stay apart.
        const RECT frame = {x, y + kSheetLabelHeight, x + kSheetCellWidth, y + kSheetLabelHeight + kSheetCellHeight};
        FrameRect(sheet, &frame, HBRUSH(GetStockObject(GRAY_BRUSH)));
    }
    return failures->empty();
}

} // namespace charttest
