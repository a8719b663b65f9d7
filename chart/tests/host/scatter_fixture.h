// A scatter chart through the test host, for the scatter tests: two series
// of five points ("Rise" and "Fall") over the X values 1, 2, 3.5, 5 and 7
// in the category row, the chart made a scatter chart through its Type
// property; with the requests those tests make (numbers, doubles and texts
// of the selection, X values written and series values read).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/data/param_props.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"

namespace charttest {

constexpr int kScatterPoints = 5;
constexpr double kScatterX[kScatterPoints] = {1, 2, 3.5, 5, 7};
constexpr double kRiseY[kScatterPoints] = {3.25, 4.75, 9.25, 7, 4};
constexpr double kFallY[kScatterPoints] = {5.5, 8.5, 9, 6.5, 2};

class ScatterChart : public HostChartProps {
  protected:
    ChtInstance *MakeChart() override {
        static constexpr const char *kNames[] = {"Rise", "Fall", "a", "b", "c", "d", "e"};
        // Category by category, a value of each series.
        static constexpr double kValues[] = {3.25, 5.5, 4.75, 8.5, 9.25, 9, 7, 6.5, 4, 2};
        return CreateDataChart(host, &handle, 2, kScatterPoints, kNames, kValues);
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HostChartProps::SetUp());
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_TYPE, 3), CHT_STATE_DONE);
        for (int p = 0; p < kScatterPoints; ++p)
            SetX(0, p + 1, kScatterX[p]);
    }
    // The X value of a point (from 1) of the series' X values.
    void SetX(int32_t series, int32_t point, double x) {
        ChtParamPropertyRecord r[2] = {
            {CHT_PARAM_DATA, 0, 0, 0, reinterpret_cast<intptr_t>(&x), CHT_DATA_SERIES_X, (series << 16) | point}, {}};
        EXPECT_EQ(host.lib().LibParamPropertySet(chart, r), CHT_LIB_OK);
    }
    uint16_t SetDouble(uint16_t id, double value) {
        double v = value;
        return Set(id, reinterpret_cast<intptr_t>(&v));
    }
    double GetDouble(uint16_t id, uint16_t *state = nullptr) {
        double v = -1.0;
        ChtPropertyRecord list[2] = {{id, 0, 0, 0, reinterpret_cast<intptr_t>(&v)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        if (state)
            *state = list[0].state;
        return v;
    }
    std::string GetText(uint16_t id, uint16_t *state = nullptr) {
        char buffer[64] = "?";
        ChtPropertyRecord list[2] = {{id, sizeof buffer, 0, 0, reinterpret_cast<intptr_t>(buffer)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        if (state)
            *state = list[0].state;
        return buffer;
    }
};

} // namespace charttest
