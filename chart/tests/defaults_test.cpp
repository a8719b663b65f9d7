// A new chart's start-up: arrays, default texts, axis and series defaults,
// the connect-missing-points setting of the registry.
#include <cstring>
#include <string>

#include "chart/core/element_kinds.h"
#include "chart/host/chart_init.h"
#include "chart/data/data_sheet.h"
#include "chart/tests/engine_fixture.h"
#include "platform/kernel/registry.h"

using charttest::EngineParts;

namespace {

const char *g_value_name = "Kestrane";
intptr_t NamingHost(uintptr_t, uint16_t code, intptr_t a, intptr_t) {
    if (code == CHT_HOST_NAME) {
        std::strcpy(reinterpret_cast<char *>(a), g_value_name);
        return 1;
    }
    return 0;
}

class NewChart : public EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chart = new ChtInstance();
        chart->palette_registration = -1; // not registered with a palette
        chart->host_callback = &NamingHost;
        ASSERT_TRUE(chSheetCreate(&chart->data_sheet));
    }
    void TearDown() override {
        {
            ChtChartScope scope(chart);
            chFreeChartArrays(chart);
            chSheetDiscard(chart->data_sheet);
        }
        delete chart;
        EngineParts::TearDown();
    }
    int32_t Init(int32_t default_texts) {
        ChtChartScope scope(chart);
        return chInitChart(default_texts, 0);
    }
    std::string Cell(uint32_t item) {
        char text[256];
        chSheetGetCellText(chart->data_sheet, item, 0, text, sizeof text, 1);
        return text;
    }
    std::string String(uint32_t id) {
        char text[256];
        chLoadResString(id, text, sizeof text);
        return text;
    }
    void SetConnectValue(const char *value) {
        HKEY key{};
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kChtConnectMissingKey, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, g_value_name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                                 DWORD(std::strlen(value) + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    ChtInstance *chart = nullptr;
};

} // namespace

TEST_F(NewChart, DefaultTextsComeFromTheLanguageLibrary) {
    ASSERT_EQ(Init(1), CHT_OK);
    EXPECT_EQ(Cell(211), String(CHT_STR_DEFAULT_TITLE));
    EXPECT_EQ(Cell(231), String(CHT_STR_DEFAULT_AXIS1));
    EXPECT_EQ(Cell(235), String(CHT_STR_DEFAULT_AXIS2));
    EXPECT_FALSE(Cell(211).empty());
    EXPECT_FALSE(chSheetHasCell(chart->data_sheet, 216, 0)); // an empty text empties the cell
    EXPECT_EQ(chart->option_word & 0x0e00, 0x0e00);
}

TEST_F(NewChart, WithoutTheFlagTheTextsAreEmptyAndTheRecordsAreSet) {
    ASSERT_EQ(Init(0), CHT_OK);
    EXPECT_EQ(Cell(211), "");
    EXPECT_EQ(Cell(231), "");
    EXPECT_EQ(chart->kind, CHT_KIND_BARS);
    EXPECT_EQ(chart->frame_flags, 243);
    EXPECT_EQ(chart->frame_extent.x, 32767);
    EXPECT_EQ(chart->element_list.frame.right, 435);
    EXPECT_EQ(chart->axes[2].cross_position, 32767);
    EXPECT_EQ(chart->axes[1].code, 244);
    EXPECT_EQ(chart->axis_shown[1], 2);
    EXPECT_EQ(chart->option_word, 0x0a80);
    // 31 series records numbered i and i + 1, the first 30 with their bytes.
    ASSERT_EQ(chart->series.count, 31u);
    auto *series = reinterpret_cast<ChtSeriesRecord *>(chart->series.data);
    EXPECT_EQ(series[30].number, 30);
    EXPECT_EQ(series[30].next, 31);
    EXPECT_EQ(series[29].attrs[1], 34);
    EXPECT_EQ(series[30].attrs[1], 0);
    EXPECT_EQ(chart->item_table.count, 1u);
}

TEST_F(NewChart, TheRegistryValueDecidesWhetherMissingPointsConnect) {
    struct Case {
        const char *value; // null: no value
        bool connected;
    };
    const Case cases[] = {{nullptr, true}, {"y", true}, {"Yes", true}, {"No", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        if (c.value)
            SetConnectValue(c.value);
        ChtChartScope scope(chart);
        chFreeChartArrays(chart);
        chart->option_word = 0;
        ASSERT_EQ(Init(0), CHT_OK);
        EXPECT_EQ((chart->option_word & 0x80) != 0, c.connected);
    }
}
