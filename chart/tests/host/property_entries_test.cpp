// The property entries through the test host: LibPropertyType from the type
// table, LibProperty and LibPropertySet reaching the dispatchers with
// numbers and pointers, the Unicode flag cleared for their call only.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"

namespace {

// The sample chart, with the property requests and the stream round trip.
class ChartPropertyEntries : public charttest::HostChartProps {
  protected:
    ChtInstance *MakeChart() override { return charttest::CreateSampleChart(host, &handle); }
};

} // namespace

// The types come from the table whatever the instance: none, the chart,
// and the chart after it went through the stream.
TEST_F(ChartPropertyEntries, TypesFromTheTable) {
    const struct {
        uint16_t id, state;
        intptr_t value;
    } want[] = {{CHT_PROP_CHART_TYPE, 2, 1},
                {CHT_PROP_NAME, 2, 6},
                {CHT_PROP_CROSS_POINT, 2, 4},
                {CHT_PROP_X, 2, 2},
                {CHT_PROP_CHART_TITLE, 2, 0x209},
                {CHT_PROP_CHART_STYLE, 1, 0},
                {0x0F00, 1, 0}};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round == 2) {
            ASSERT_NO_FATAL_FAILURE(Reload());
        }
        ChtPropertyRecord list[std::size(want) + 1] = {};
        for (size_t i = 0; i < std::size(want); ++i)
            list[i] = {want[i].id, 0, 0, 0, 0};
        EXPECT_EQ(host.lib().LibPropertyType(round == 0 ? nullptr : chart, list), CHT_LIB_OK);
        for (size_t i = 0; i < std::size(want); ++i) {
            EXPECT_EQ(list[i].state, want[i].state) << i;
            if (want[i].state == 2) {
                EXPECT_EQ(list[i].value, want[i].value) << i;
            }
        }
    }
}

TEST_F(ChartPropertyEntries, NumbersAndPointersBothPassAndTheUnicodeFlagComesBack) {
    chart->text_in_unicode = 1;
    char text[32] = "x";
    // A pointer whose low 16 bits would read as a nonzero flag.
    const intptr_t flag_pointer =
        reinterpret_cast<intptr_t>(text) + ((reinterpret_cast<intptr_t>(text) & 0xFFFF) ? 0 : 1);
    struct Case {
        uint16_t id;
        intptr_t value;
        uint16_t state;
    } cases[] = {
        {49, 0, CHT_STATE_NO_BUFFER},                               // the colour table needs a pointer
        {CHT_PROP_GRIDLINE_VALUE, 7, CHT_STATE_NO_BUFFER},          // a double needs one too
        {CHT_PROP_CHART_TYPE, reinterpret_cast<intptr_t>(text), 5}, // a short number needs a number
        {CHT_PROP_3D_FLAG_BIT7, flag_pointer, 5},                   // so does an unchecked one of a handler
        {0x0F00, reinterpret_cast<intptr_t>(text), CHT_STATE_UNKNOWN},
        {0x0F00, -2, CHT_STATE_UNKNOWN},
    };
    const uint16_t style = chart->variant;
    const uint16_t three_d = chart->option_word;
    for (const Case &c : cases) {
        ChtPropertyRecord r = {c.id, sizeof text, 0, 0, c.value};
        EXPECT_EQ(host.lib().LibPropertySet(chart, &r), CHT_LIB_OK);
        EXPECT_EQ(r.state, c.state) << std::hex << c.id << " " << c.value;
        EXPECT_EQ(chart->text_in_unicode, 1u);
    }
    // No pointer was taken for a number.
    EXPECT_EQ(chart->variant, style);
    EXPECT_EQ(chart->option_word, three_d);
    ChtPropertyRecord get[] = {{0x0F00, sizeof text, 0, 0, reinterpret_cast<intptr_t>(text)}, {}};
    EXPECT_EQ(host.lib().LibProperty(chart, get), CHT_LIB_OK);
    EXPECT_EQ(get[0].state, CHT_STATE_UNKNOWN);
    EXPECT_EQ(get[0].value, reinterpret_cast<intptr_t>(text)); // a failed read leaves the buffer's address
    EXPECT_EQ(chart->text_in_unicode, 1u);
    EXPECT_STREQ(text, "x");
    // Nothing refused reached the stream.
    ASSERT_NO_FATAL_FAILURE(Reload());
    Select(0);
    EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), style);
    EXPECT_EQ(chart->option_word, three_d);
    EXPECT_EQ(Get(CHT_PROP_3D_FLAG_BIT7), (three_d >> 7) & 1);
}

// The states of LibProperty: 2 done, 1 unknown, 6 no buffer and 7 a short
// buffer, both with the size needed; a buffer exactly as long as the text is
// short by its terminator. Texts come as 8-bit characters whatever the
// instance's Unicode flag.
TEST_F(ChartPropertyEntries, TextStatesAndTheSizeNeeded) {
    chart->text_in_unicode = 1;
    chart->selected_kind = 1; // the title: "Title"
    chart->selection[0] = 0;
    chart->selection[1] = 0xFFFF;
    char exact[5];
    std::memset(exact, 'x', sizeof exact);
    char room[16] = {};
    ChtPropertyRecord list[] = {
        {CHT_PROP_SELECTION_NAME, sizeof room, 0, 0, reinterpret_cast<intptr_t>(room)},
        {CHT_PROP_SELECTION_NAME, sizeof exact, 0, 0, reinterpret_cast<intptr_t>(exact)},
        {CHT_PROP_SELECTION_NAME, 3, 0, 0, 0},
        {0x0F00, 0, 0, 0, 0},
        {},
    };
    EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_EQ(list[0].state, CHT_STATE_DONE);
    EXPECT_STREQ(room, "Title");
    EXPECT_EQ(list[1].state, CHT_STATE_TOO_SMALL);
    EXPECT_EQ(list[1].size, 6);
    EXPECT_EQ(exact[0], 'x'); // nothing copied
    EXPECT_EQ(list[2].state, CHT_STATE_NO_BUFFER);
    EXPECT_EQ(list[2].size, 6);
    EXPECT_EQ(list[3].state, CHT_STATE_UNKNOWN);
    EXPECT_EQ(chart->text_in_unicode, 1u);
    // The reloaded chart names its title alike, into a buffer just long
    // enough.
    ASSERT_NO_FATAL_FAILURE(Reload());
    Select(1, 0, 0xFFFF);
    char again[6];
    std::memset(again, 'x', sizeof again);
    ChtPropertyRecord reread[] = {{CHT_PROP_SELECTION_NAME, sizeof again, 0, 0, reinterpret_cast<intptr_t>(again)}, {}};
    EXPECT_EQ(host.lib().LibProperty(chart, reread), CHT_LIB_OK);
    EXPECT_EQ(reread[0].state, CHT_STATE_DONE);
    EXPECT_STREQ(again, "Title");
}

namespace {

class ChartEntriesOnTheBarChart : public charttest::HostChartProps {};

constexpr uint8_t kChart = 0, kTitle = 1, kYAxis = 4, kSeries = 6, kSeriesLabels = 7;

} // namespace

// A list of only the terminator: LibProperty answers 0 and nothing changes,
// nor is a repaint asked for.
TEST_F(ChartEntriesOnTheBarChart, AListOfOnlyTheTerminatorChangesNothing) {
    Select(kSeries, 1);
    const std::vector<uint8_t> before = Save();
    const size_t invalidated = host.invalidated.size();
    ChtPropertyRecord list[] = {{}};
    EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_EQ(list[0].state, 0);
    EXPECT_EQ(host.invalidated.size(), invalidated);
    EXPECT_EQ(chart->selected_kind, kSeries);
    charttest::ExpectSameStream(Save(), before);
    Reload();
}

// Requests the dispatchers turn away by their object, one record at a time
// through LibPropertySet and LibProperty on the selection: a series or its
// labels at index 30 or more, and the axis scale, tick label and tick mark
// groups on an object without an axis. Nothing of it reaches the chart.
TEST_F(ChartEntriesOnTheBarChart, RequestsTurnedAwayByTheirObject) {
    double limit = 10.0;
    const intptr_t limit_pointer = reinterpret_cast<intptr_t>(&limit);
    const struct {
        const char *what;
        uint8_t type;
        uint16_t index;
        bool set;
        uint16_t id;
        intptr_t value;
        uint16_t state;
    } cases[] = {
        {"series 30: Use2YAxis set", kSeries, 30, true, CHT_PROP_USE_2Y_AXIS, 1, CHT_STATE_UNKNOWN},
        {"series 30: Use2YAxis read", kSeries, 30, false, CHT_PROP_USE_2Y_AXIS, 0, CHT_STATE_UNKNOWN},
        {"series 30: Visible read", kSeries, 30, false, CHT_PROP_VISIBLE, 0, CHT_STATE_UNKNOWN},
        {"series 31: its label angle set", kSeries, 31, true, CHT_PROP_LABEL_ANGLE, 90, CHT_STATE_UNKNOWN},
        {"labels of series 30: Visible set", kSeriesLabels, 30, true, CHT_PROP_VISIBLE, 0, CHT_STATE_UNKNOWN},
        {"series 29: Use2YAxis read", kSeries, 29, false, CHT_PROP_USE_2Y_AXIS, 0, CHT_STATE_DONE},
        {"title: a scale limit set", kTitle, 0, true, CHT_PROP_MAXIMUM, limit_pointer, CHT_STATE_UNKNOWN},
        {"title: the scale type read", kTitle, 0, false, CHT_PROP_AXIS_SCALE_TYPE, 0, CHT_STATE_UNKNOWN},
        {"chart: the scale type set", kChart, 255, true, CHT_PROP_AXIS_SCALE_TYPE, 0, CHT_STATE_UNKNOWN},
        {"title: a tick label setting set", kTitle, 0, true, CHT_PROP_TICK_LABEL_CHAR_WIDTH, 1, CHT_STATE_UNKNOWN},
        {"title: a tick mark setting set", kTitle, 0, true, CHT_PROP_MAJOR_TICKMARK_PLACEMENT, 1, CHT_STATE_UNKNOWN},
        {"Y axis: the scale type read", kYAxis, 3, false, CHT_PROP_AXIS_SCALE_TYPE, 0, CHT_STATE_DONE},
    };
    Paint();
    const std::vector<uint8_t> before = Save();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.type, c.index, 0xFFFF);
        uint16_t state = 0;
        if (c.set)
            state = Set(c.id, c.value);
        else
            Get(c.id, &state);
        EXPECT_EQ(state, c.state);
    }
    EXPECT_EQ(limit, 10.0);
    charttest::ExpectSameStream(Save(), before);
    Reload();
    for (const uint16_t series : {0, 1, 2}) {
        Select(kSeries, series);
        EXPECT_EQ(Get(CHT_PROP_USE_2Y_AXIS), 0) << series;
        EXPECT_EQ(Get(CHT_PROP_VISIBLE), 1) << series;
    }
}

// Selecting by designator (0xAE02) through LibPropertySet: the selection
// takes the designator's type, index and item, and reading 0xAE02 gives the
// whole designator back; a designator that names nothing answers 5 and
// keeps the selection. The selection is not part of the saved chart.
TEST_F(ChartEntriesOnTheBarChart, SelectingByDesignator) {
    const auto designator = [](uint32_t type, uint32_t index, uint32_t item) {
        return intptr_t(item << 16 | index << 8 | type);
    };
    const struct {
        const char *what;
        intptr_t value;
        uint16_t state;
        uint8_t type;
        uint16_t index, item;
        intptr_t read;
    } cases[] = {
        {"the chart", designator(0, 255, 8191), 0, kChart, 255, 0xFFFF, 0x1FFFFF00},
        {"series 2", designator(6, 1, 8191), 0, kSeries, 1, 0xFFFF, designator(6, 1, 8191)},
        {"point 5 of series 2", designator(6, 1, 4), 0, kSeries, 1, 4, designator(6, 1, 4)},
        {"the Y axis", designator(4, 3, 8191), 0, kYAxis, 3, 0xFFFF, designator(4, 3, 8191)},
        {"series 31: nothing", designator(6, 30, 4), 5, kYAxis, 3, 0xFFFF, designator(4, 3, 8191)},
        {"labels of series 31: nothing", designator(7, 30, 8191), 5, kYAxis, 3, 0xFFFF, designator(4, 3, 8191)},
        {"the title", designator(1, 0, 8191), 0, kTitle, 0, 0xFFFF, designator(1, 0, 8191)},
        {"designator 0: the chart", 0, 0, kChart, 255, 0xFFFF, 0x1FFFFF00},
    };
    Paint();
    Select(kSeries, 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Set(CHT_PROP_SELECTION, c.value), c.state);
        EXPECT_EQ(chart->selected_kind, c.type);
        EXPECT_EQ(chart->selection[0], c.index);
        EXPECT_EQ(chart->selection[1], c.item);
        EXPECT_EQ(Get(CHT_PROP_SELECTION), c.read);
        Paint();
    }
    const std::vector<uint8_t> before = Save();
    Set(CHT_PROP_SELECTION, designator(6, 2, 8191));
    charttest::ExpectSameStream(Save(), before);
    Reload();
    Paint();
    EXPECT_EQ(Set(CHT_PROP_SELECTION, designator(6, 1, 4)), 0);
    EXPECT_EQ(Get(CHT_PROP_SELECTION), designator(6, 1, 4));
}
