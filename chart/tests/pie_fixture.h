// A pie chart on the memory DC of the drawing fixture: kind 4, style 13 (a
// flat pie), the plot the whole 500 x 375 frame at 96 dots per inch (the
// resolution values ten times that, texts scaled as painting that frame
// scales them), and series filled straight into the own data sheet.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/series_records.h"
#include "chart/layout/text_scale.h"
#include "chart/tests/drawing_fixture.h"
#include "zglo11/zglo11_context.h"

namespace charttest {

class PieChart : public ChartOnMemoryDc {
  protected:
    static constexpr uint16_t kResolution = 960;
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        WGLSSetResolution(context, 0, kResolution);
        chart->kind = CHT_KIND_PIE;
        chart->variant = 13;
        chart->resolution[0] = chart->resolution[1] = kResolution;
        ChtGeometry frame = {};
        frame.object = {0, 0, kWidth, kHeight};
        frame.resolution_x = frame.resolution_y = kResolution;
        // The scale set on the fixture's context, the one texts measure in,
        // for a chart designed where new charts are.
        chart->design_text_step = CHT_TEXT_STEP_LAST;
        WGLContext *own = chart->drawing_context;
        chart->drawing_context = context;
        chSetTextScale(chart, &frame);
        chart->drawing_context = own;
        chart->element_list.frame = {0, 0, kWidth, kHeight};
        chart->plot_rect = {0, 0, 32767, 32767};
        chart->data_rect = chart->plot_rect;
    }
    void TearDown() override {
        chFailPieAllocAfter(-1);
        chFreePieSet(chart);
        ChartOnMemoryDc::TearDown();
    }
    // Series s (0-based) with its values, one point per value.
    void Series(int32_t s, const std::vector<double> &values) {
        chSheetClearItem(s + 1);
        for (size_t p = 0; p < values.size(); ++p)
            chSheetSetCellNumber(chart->data_sheet, uint32_t(s) + 1, uint32_t(p) + 1, values[p]);
        ChtSeriesRecord *r = chSeriesAt(chart, s);
        r->has_data = 1;
        r->plot_kind = CHT_PLOT_BAR;
        chMarkPiesStale(chart, CHT_PIE_STALE_ALL);
    }
    void chSheetClearItem(int32_t item) {
        for (uint32_t p = 1; p <= 64; ++p)
            if (chSheetHasCell(chart->data_sheet, uint32_t(item), p))
                chSheetSetCellText(chart->data_sheet, uint32_t(item), p, "", 1);
    }
};

} // namespace charttest
