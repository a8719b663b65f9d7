// The selection help record (0xAE00) through the component interface: the
// language library and the help texts the current selection gets, with the
// host keeping names and links of its own and without; and the help texts
// themselves in the language library, none of them a text the engine loads
// for another purpose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/props/own_props.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/testkit/testkit.h"

namespace {

constexpr int32_t kStyleBar = 0, kStyleMultiplePie = 14, kStyleRadar = 26, kStyleScatter = 27, kStyleGrid = 28;

class OwnHelpTest : public charttest::HostChartProps {
  protected:
    uint16_t SetStyle(int32_t style) { return Set(CHT_PROP_CHART_STYLE, style); }
    // The help record of the current selection; the record's state.
    uint16_t Help(ChtSelectionHelp *help) {
        *help = {};
        ChtPropertyRecord list[2] = {{CHT_PROP_SELECTION_HELP, 0, 0, 0, reinterpret_cast<intptr_t>(help)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        EXPECT_EQ(list[0].value, reinterpret_cast<intptr_t>(help)) << "the value is left alone";
        return list[0].state;
    }
    // The help text of the selection (type, index) with the host's answer.
    uint16_t HelpId(uint8_t type, uint16_t index, intptr_t links, uint16_t *second = nullptr) {
        host.name_links = links;
        Select(type, index);
        ChtSelectionHelp help;
        EXPECT_EQ(Help(&help), CHT_STATE_DONE);
        if (second)
            *second = help.second_id;
        return help.string_id;
    }
};

// The record names the language library twice with both valid words set;
// a missing record answers 6. The host's answer picks the text.
TEST_F(OwnHelpTest, RecordNamesTheLanguageLibraryAndTheTexts) {
    Select(ChtObjTitle);
    ChtSelectionHelp help;
    ASSERT_EQ(Help(&help), CHT_STATE_DONE);
    const uintptr_t library = uintptr_t(GetModuleHandleA("ZCHR22EN.DLL").Value());
    ASSERT_NE(library, 0u);
    EXPECT_EQ(help.module, library);
    EXPECT_EQ(help.second_module, library);
    EXPECT_EQ(help.valid, 1);
    EXPECT_EQ(help.second_valid, 1);
    EXPECT_EQ(help.second_id, 0);

    ChtPropertyRecord list[2] = {{CHT_PROP_SELECTION_HELP, 0, 0, 0, 0}, {}};
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_EQ(list[0].state, CHT_STATE_NO_BUFFER);

    const uint16_t linked = HelpId(ChtObjTitle, 0, 1), plain = HelpId(ChtObjTitle, 0, 0);
    EXPECT_NE(linked, plain);
    EXPECT_NE(linked, 0);
    EXPECT_NE(plain, 0);
}

struct HelpCase {
    int32_t style;
    uint8_t type;
    uint16_t index;
    intptr_t links;
    uint16_t id;
    const char *what;
};
// The ids the selection help is fixed to.
constexpr HelpCase kCases[] = {
    {kStyleGrid, ChtObjTableSeries, 0, 1, 528, "grid row, linked"},
    {kStyleGrid, ChtObjTableSeries, 0, 0, 529, "grid row, plain"},
    {kStyleGrid, ChtObjTableHeaders, 0, 1, 1140, "grid headers"},
    {kStyleGrid, ChtObjTable, 0, 0, 1140, "grid table"},
    {kStyleBar, ChtObjTable, 0, 1, 225, "data table"},
    {kStyleRadar, ChtObjYAxis, 3, 1, 301, "radar axis labels"},
    {kStyleRadar, ChtObjYAxis, 5, 0, 272, "radar axis gridlines"},
    {kStyleRadar, ChtObjXAxis, 255, 1, 1141, "radar X axis, linked"},
    {kStyleRadar, ChtObjXAxis, 255, 0, 1142, "radar X axis, plain"},
    {kStyleScatter, ChtObjXAxis, 3, 1, 1166, "scatter X tick labels"},
    {kStyleScatter, ChtObjXAxis, 3, 0, 1150, "scatter X, plain"},
    {kStyleScatter, ChtObjYAxis, 5, 1, 1160, "scatter Y gridlines"},
    {kStyleMultiplePie, ChtObjPies, 0, 1, 261, "multiple pies, linked"},
    {kStyleMultiplePie, ChtObjPies, 0, 0, 519, "multiple pies, plain"},
    {kStyleBar, ChtObjSeries, 0, 1, 1172, "bar series"},
};

TEST_F(OwnHelpTest, TextsByObjectAndStyleSurviveAReload) {
    for (const HelpCase &c : kCases) {
        SCOPED_TRACE(c.what);
        if (chart->variant != c.style) {
            ASSERT_EQ(SetStyle(c.style), CHT_STATE_DONE);
        }
        chart->help_radar_last = 0;
        EXPECT_EQ(HelpId(c.type, c.index, c.links), c.id);
    }
    // A number grid answers the same after a save and a load.
    ASSERT_EQ(SetStyle(kStyleGrid), CHT_STATE_DONE);
    const uint16_t before = HelpId(ChtObjTableHeaders, 0, 1);
    Reload();
    EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), kStyleGrid);
    EXPECT_EQ(HelpId(ChtObjTableHeaders, 0, 1), before);
}

// On a radar chart the part's own text is added once, when the part differs
// from the last; the whole axis starts over. The help mode bits and the
// show help once flag each add their text once.
TEST_F(OwnHelpTest, SecondTextsAreGivenOnce) {
    ASSERT_EQ(SetStyle(kStyleRadar), CHT_STATE_DONE);
    uint16_t second = 0;
    HelpId(ChtObjYAxis, 5, 1, &second);
    EXPECT_EQ(second, 1160);
    HelpId(ChtObjYAxis, 5, 1, &second);
    EXPECT_EQ(second, 0);
    HelpId(ChtObjYAxis, 3, 1, &second);
    EXPECT_EQ(second, 1158);
    HelpId(ChtObjYAxis, 255, 1, &second);
    EXPECT_EQ(second, 0);
    HelpId(ChtObjYAxis, 3, 1, &second);
    EXPECT_EQ(second, 1158);

    ASSERT_EQ(SetStyle(kStyleBar), CHT_STATE_DONE);
    chart->help_mode = 0x02 | 0x04;
    HelpId(ChtObjChart, 0, 1, &second);
    EXPECT_EQ(second, 1100);
    EXPECT_EQ(chart->help_mode, 0);
    HelpId(ChtObjChart, 0, 1, &second);
    EXPECT_EQ(second, 0);
    chart->help_mode = 0x04;
    HelpId(ChtObjChart, 0, 0, &second);
    EXPECT_EQ(second, 1037);

    chart->help_once = 1;
    HelpId(ChtObjSeries, 1, 1, &second);
    EXPECT_EQ(second, 1128);
    HelpId(ChtObjSeries, 1, 1, &second);
    EXPECT_EQ(second, 0);
}

// Every selection of every style gets a help text.
TEST_F(OwnHelpTest, EverySelectionGetsAText) {
    constexpr uint8_t kTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    for (int32_t style : {kStyleBar, 10, 12, 13, 18, 25, kStyleRadar, kStyleScatter, kStyleGrid, 41, 43}) {
        ASSERT_EQ(SetStyle(style), CHT_STATE_DONE) << style;
        for (uint8_t type : kTypes)
            for (uint16_t index : {0, 3, 255})
                for (intptr_t links : {0, 1}) {
                    chart->help_radar_last = 0;
                    EXPECT_NE(HelpId(type, index, links), 0)
                        << "style " << style << " type " << int(type) << " index " << index;
                }
    }
}

// Every help text is in the language library, and none of them is a text
// the engine loads for something else (the other-slice and total texts of
// pies, the regression formats, the scale and unit names, ...).
TEST_F(OwnHelpTest, HelpTextsAreTheirOwnInTheLanguageLibrary) {
    std::vector<uint16_t> ids(512);
    const int32_t n = chSelectionHelpIds(ids.data(), int32_t(ids.size()));
    ASSERT_GT(n, 0);
    ASSERT_LE(n, int32_t(ids.size()));
    ids.resize(size_t(n));
    struct Range {
        uint16_t first, last;
    };
    constexpr Range kOtherTexts[] = {{100, 101}, {105, 111},   {115, 115},   {121, 130},   {150, 159},
                                     {170, 177}, {186, 200},   {219, 222},   {280, 288},   {300, 300},
                                     {332, 343}, {352, 355},   {374, 505},   {601, 603},   {710, 721},
                                     {999, 999}, {1002, 1035}, {4030, 4030}, {7721, 7721}, {10000, 10067}};
    const HMODULE library = GetModuleHandleA("ZCHR22EN.DLL");
    ASSERT_TRUE(bool(library));
    for (uint16_t id : ids) {
        SCOPED_TRACE(id);
        char text[256] = {};
        EXPECT_GT(LoadStringA(library, id, text, sizeof text), 0) << "no help text";
        for (const Range &r : kOtherTexts)
            EXPECT_FALSE(id >= r.first && id <= r.last) << "also the text of something else";
    }
}

} // namespace
