// A fixture for tests of the engine's parts compiled into the test program:
// the engine's modules copied into the program directory, the language
// library loaded and the shared services bound, and everything given back
// (and the module state reset) at the end.
#pragma once

#include <gtest/gtest.h>

#include "chart/data/data_sheet.h"
#include "chart/data/link_dde.h"
#include "chart/core/engine.h"
#include "chart/host/chart_init.h"
#include "chart/core/unicode.h"
#include "chart/host/upper_hooks.h"
#include "chart/tests/host/chart_test_host.h"
#include "platform/testkit/testkit.h"

namespace charttest {

class EngineParts : public ::testing::Test {
  protected:
    void SetUp() override {
        chResetModuleState();
        chInstallUpperHooks();
        ASSERT_TRUE(CopyEngineFiles(files));
        ChtModuleState &m = chModule();
        m.language_library = chLoadDLL(HMODULE(), "ZCHR22EN.DLL");
        ASSERT_TRUE(bool(m.language_library));
        if (bind_services) {
            ASSERT_EQ(chBindSharedServices(0, &chNullHostCallback), 1);
            if (init_code_pages) {
                ASSERT_EQ(UNIInitCodePages(), 1);
            }
        }
    }
    void TearDown() override {
        chLinkDdeRelease();
        UNITermCodePages();
        chFreeUiLibrary();
        chFreeLanguageLibrary();
        chFreeSharedServices();
        chResetModuleState();
    }

    EngineFiles files;
    bool bind_services = true;
    bool init_code_pages = true;
};

// A new chart with default axes and its own data sheet, as a chart stands
// before anything is set in it; null when it cannot be made.
inline ChtInstance *MakeOwnDataChart() {
    auto *chart = new ChtInstance();
    chart->palette_registration = -1; // not registered with a palette
    if (chCreateChartArrays(chart) != CHT_OK) {
        delete chart;
        return nullptr;
    }
    if (chSheetCreate(&chart->data_sheet) != 1) {
        chFreeChartArrays(chart);
        delete chart;
        return nullptr;
    }
    chSetAxisDefaults(chart);
    chart->sheet_flags = CHT_SHEET_OWN_DATA;
    chart->kind = CHT_KIND_BARS;
    return chart;
}

inline void FreeOwnDataChart(ChtInstance *chart) {
    if (!chart)
        return;
    chFreeChartArrays(chart);
    chSheetRelease(chart->data_sheet);
    delete chart;
}

// The engine's parts with a new own-data chart made the current one.
class CurrentOwnDataChart : public EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chart = MakeOwnDataChart();
        ASSERT_TRUE(chart);
        ASSERT_EQ(chPushChart(chart), CHT_OK);
    }
    void TearDown() override {
        if (chart)
            chPopChart();
        FreeOwnDataChart(chart);
        EngineParts::TearDown();
    }

    ChtInstance *chart = nullptr;
};

} // namespace charttest
