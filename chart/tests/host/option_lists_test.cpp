// Property option lists through the test host: the lists of a bar chart and
// a pie chart for their selections, the header and the entries as the host
// reads them, buffers too small or missing, lists that do not apply.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/testkit/testkit.h"
#include "zvcher22/chart_options.h"

namespace {

struct Entry {
    std::string name; // the UTF-16 name, ASCII here
    uint32_t words[5];
};
struct List {
    uint16_t status = 0;
    uint16_t size = 0;
    uint32_t header[9] = {};
    std::vector<Entry> entries;
};

class OptionListsTest : public charttest::HostChartProps {
  protected:
    // One request with a buffer of size bytes (none for 0); the buffer's
    // bytes past size must stay as they were.
    List Options(uint16_t id, uint16_t size = 4000) {
        std::vector<uint8_t> buffer(size + 64u, 0xCD);
        ChtOptionRequest requests[2] = {{id, size, 0, 0, size ? buffer.data() : nullptr}, {}};
        EXPECT_EQ(host.lib().LibPropertyOptions(chart, requests), 0);
        for (size_t i = size; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xCD) << "written past the buffer at " << i;
        List list;
        list.status = requests[0].status;
        list.size = requests[0].size;
        if (list.status != CHT_OPTIONS_DONE)
            return list;
        std::memcpy(list.header, buffer.data(), sizeof list.header);
        size_t at = sizeof list.header;
        for (uint32_t n = 0; n < list.header[CHT_OPTIONS_COUNT]; ++n) {
            Entry e;
            for (uint16_t c; std::memcpy(&c, &buffer[at], 2), at += 2, c;)
                e.name += char(c);
            std::memcpy(e.words, &buffer[at], sizeof e.words);
            at += sizeof e.words;
            list.entries.push_back(e);
        }
        return list;
    }
    // The names and values of a text list.
    static std::string Names(const List &list) {
        std::string out;
        for (const Entry &e : list.entries)
            out += (out.empty() ? "" : ", ") + e.name + "=" + std::to_string(e.words[0]);
        return out;
    }
};

TEST_F(OptionListsTest, TextListsOfABarChart) {
    struct Case {
        uint16_t id;
        uint8_t selection;
        const char *names;
    };
    const Case cases[] = {
        {CHT_PROP_TICK_LABEL_PLACEMENT, ChtObjXAxis, "Automatic=0, Staggered=1, Slanted=4, Rotated=2"},
        // A vertical chart: the X axis goes bottom or top, a value axis left or right.
        {CHT_PROP_AXIS_PLACEMENT, ChtObjXAxis, "Bottom=16, Top=32, Both Sides=48"},
        {CHT_PROP_AXIS_PLACEMENT, ChtObjYAxis, "Left=16, Right=32, Both Sides=48"},
        {CHT_PROP_PIES_SCALE_TYPE, ChtObjChart, "Unscaled=0, Scaled by Area=1"},
        {CHT_PROP_LINK_SLOT_KIND, ChtObjChart,
         "Whole Data Range=0, Series Data=1, X Axis Labels=5, Series Names=2, Title Lines=3, X Axis Titles=4, "
         "Y Axis Titles=6, Secondary Y Axis Titles=7, Note Lines=8, Series Text Labels=9"},
        {CHT_PROP_SELECTION_TYPE, ChtObjSeries,
         "Chart=0, Title=1, Legend=2, X Axis=3, Y Axis=4, Series=6, Series Labels=7, Plot=8, Note=9, Table=16"},
    };
    Paint();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Select(c.selection);
        const List list = Options(c.id);
        ASSERT_EQ(list.status, CHT_OPTIONS_DONE);
        EXPECT_EQ(Names(list), c.names);
        const uint32_t n = uint32_t(list.entries.size());
        const uint32_t current = c.id == CHT_PROP_SELECTION_TYPE ? c.selection : 0;
        const uint32_t header[9] = {0, current, n, 1, 0, 0, 0, 0, n};
        EXPECT_EQ(std::memcmp(list.header, header, sizeof header), 0);
    }
}

TEST_F(OptionListsTest, TheGalleryFamilies) {
    Select(ChtObjYAxis);
    const List list = Options(CHT_PROP_GALLERY_FAMILY);
    ASSERT_EQ(list.status, CHT_OPTIONS_DONE);
    ASSERT_EQ(list.entries.size(), 12u);
    EXPECT_EQ(list.header[CHT_OPTIONS_CURRENT], ChtObjYAxis);
    EXPECT_EQ(list.header[CHT_OPTIONS_COLUMNS], 12u);
    EXPECT_EQ(list.entries[0].name, "Bar");
    EXPECT_EQ(list.entries[2].name, "100% Stacked Bar");
    const Entry &doughnut = list.entries[11];
    EXPECT_EQ(doughnut.name, "Pie");
    EXPECT_EQ(doughnut.words[0], 11u);  // the family
    EXPECT_EQ(doughnut.words[1], 428u); // its icon
    EXPECT_NE(doughnut.words[3], 0u);   // the language library
    EXPECT_EQ(doughnut.words[4], 1u);
}

TEST_F(OptionListsTest, SeriesAndRangeChoices) {
    // Three series of data; the other slots unused.
    List series = Options(CHT_PROP_SERIES_OBJECT_INDEX);
    ASSERT_EQ(series.status, CHT_OPTIONS_DONE);
    ASSERT_EQ(series.entries.size(), 30u);
    EXPECT_EQ(series.entries[1].name, "Beta");
    EXPECT_EQ(series.entries[1].words[0], 1u);
    EXPECT_EQ(series.entries[4].name, "(Series 5) (unused)");
    EXPECT_EQ(series.entries[29].words[0], 29u);

    struct Case {
        uint16_t kind;
        const char *names; // the first entries
    };
    const Case cases[] = {
        {3, "Title Line 1=0, Title Line 2=1, Title Line 3=2, Title Line 4=3"},
        {4, "X Axis Title=0, X Axis Subtitle=1"},
        {0, "Whole Range=0"},
        {1, "All Series=0, Alpha=1, Beta=2, Gamma=3, (Series 4) (unused)=4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        chart->link_slot_kind = c.kind;
        const List list = Options(CHT_PROP_LINK_SLOT_INDEX);
        ASSERT_EQ(list.status, CHT_OPTIONS_DONE);
        EXPECT_EQ(Names(list).substr(0, std::strlen(c.names)), c.names);
    }
    chart->link_slot_kind = 1;
    EXPECT_EQ(Options(CHT_PROP_LINK_SLOT_INDEX).entries.size(), 31u);
}

TEST_F(OptionListsTest, ListsThatDoNotApplyOrFindNoRoom) {
    struct Case {
        uint16_t id;
        uint16_t size;
        uint16_t status;
        int32_t needed; // the size reported, -1: the size given stays
    };
    const Case cases[] = {
        {CHT_PROP_SLICE_SORT, 4000, CHT_OPTIONS_NONE, -1}, // slice sort: not a pie chart
        {0x1234, 4000, CHT_OPTIONS_NONE, -1},
        {CHT_PROP_PRESET, 100, CHT_OPTIONS_TOO_SMALL, 162},
        {CHT_PROP_STYLE_PREVIEW, 56, CHT_OPTIONS_TOO_SMALL, 57},
        // The four tick label places: 36 + 4 entries of 20 bytes and a name.
        {CHT_PROP_TICK_LABEL_PLACEMENT, 60, CHT_OPTIONS_TOO_SMALL, 36 + 4 * 20 + 2 * (10 + 10 + 8 + 8)},
        {CHT_PROP_TICK_LABEL_PLACEMENT, 0, CHT_OPTIONS_NO_BUFFER, 36 + 4 * 20 + 2 * (10 + 10 + 8 + 8)},
        {CHT_PROP_LINK_SLOT_KIND, 0, CHT_OPTIONS_NO_BUFFER, -2},
        {CHT_PROP_SELECTION_TYPE, 0, CHT_OPTIONS_TOO_SMALL, -2},
    };
    Select(ChtObjXAxis);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const List list = Options(c.id, c.size);
        EXPECT_EQ(list.status, c.status);
        if (c.needed == -1)
            EXPECT_EQ(list.size, c.size);
        else if (c.needed > 0)
            EXPECT_EQ(list.size, c.needed);
        else
            EXPECT_GT(list.size, 36);
        if (c.needed > 0 && c.status == CHT_OPTIONS_TOO_SMALL && c.id == CHT_PROP_TICK_LABEL_PLACEMENT) {
            EXPECT_EQ(Options(c.id, list.size).status, CHT_OPTIONS_DONE); // the size asked for is enough
        }
    }
    // The style gallery in a buffer of the size it needs: six picture cells.
    const List gallery = Options(CHT_PROP_PRESET, 162);
    ASSERT_EQ(gallery.status, CHT_OPTIONS_DONE);
    EXPECT_EQ(gallery.header[CHT_OPTIONS_STYLE], CHT_OPTIONS_PICTURES);
    EXPECT_EQ(gallery.header[CHT_OPTIONS_COUNT], 6u);

    // The variants of the chart's family: a grid of six cells, each with a
    // two-byte empty name.
    const List variants = Options(CHT_PROP_GALLERY_VARIANT);
    ASSERT_EQ(variants.status, CHT_OPTIONS_DONE);
    EXPECT_EQ(variants.header[CHT_OPTIONS_STYLE], CHT_OPTIONS_PICTURES);
    EXPECT_EQ(variants.header[CHT_OPTIONS_COLUMNS], 3u);
    EXPECT_EQ(variants.header[CHT_OPTIONS_ROWS], 2u);
    ASSERT_EQ(variants.entries.size(), 6u);
    EXPECT_EQ(variants.entries[5].words[0], 5u);
    EXPECT_EQ(Options(CHT_PROP_GALLERY_VARIANT, 36 + 6 * 22 - 1).size, 36 + 6 * 22);

    // A list ended at once touches nothing.
    ChtOptionRequest none[1] = {{0, 77, 55, 0, nullptr}};
    EXPECT_EQ(host.lib().LibPropertyOptions(chart, none), 0);
    EXPECT_EQ(none[0].status, 55);
    EXPECT_EQ(none[0].size, 77);
}

TEST_F(OptionListsTest, SeriesLabelPlacesByStyle) {
    struct Case {
        int32_t style;
        const char *names;
    };
    const Case cases[] = {
        {0, "Above=4, Below=2"},
        {3, "Left=3, Right=1"},
        {4, ""}, // none for this style: an empty list
        {27, "Above=4, Below=2, Centre=0, Left=3, Right=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, c.style), CHT_STATE_DONE);
        Select(ChtObjSeries, 0);
        const List list = Options(CHT_PROP_SERIES_LABEL_PLACEMENT);
        ASSERT_EQ(list.status, CHT_OPTIONS_DONE);
        EXPECT_EQ(Names(list), c.names);
        EXPECT_EQ(list.header[CHT_OPTIONS_COUNT], list.entries.size());
    }
    Select(ChtObjSeries, 7); // a series without data
    EXPECT_EQ(Options(CHT_PROP_SERIES_LABEL_PLACEMENT).status, CHT_OPTIONS_NONE);
}

TEST_F(OptionListsTest, PieChartLists) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 13), CHT_STATE_DONE); // a pie
    Paint();
    const List sorts = Options(CHT_PROP_SLICE_SORT);
    ASSERT_EQ(sorts.status, CHT_OPTIONS_DONE);
    EXPECT_EQ(Names(sorts), "Unsorted=0, Sort Each Pie=1, Sort by First Pie=2, Sort by Last Pie=3");
    const List chooser = Options(CHT_PROP_SELECTION_TYPE);
    ASSERT_EQ(chooser.status, CHT_OPTIONS_DONE);
    EXPECT_EQ(Names(chooser), "Chart=0, Title=1, Legend=2, Plot=8, Pies=24, Pie Titles=25, Slices=23, "
                              "Pie Labels=13, Note=9");
    // The slices as the legend lists them; the header counts exactly the
    // entries whatever the selection.
    for (uint8_t selection : {ChtObjChart, ChtObjPieSlices}) {
        Select(selection);
        const List slices = Options(CHT_PROP_SELECT_SLICE);
        ASSERT_EQ(slices.status, CHT_OPTIONS_DONE);
        EXPECT_EQ(Names(slices), "Q1=0, Q2=1, Q3=2, Q4=3");
        EXPECT_EQ(slices.header[CHT_OPTIONS_COUNT], 4u);
    }
    Select(ChtObjChart);
    const List ranges = Options(CHT_PROP_LINK_SLOT_KIND);
    EXPECT_EQ(Names(ranges), "Whole Data Range=0, Series Data=1, Series Names=5, Pie Titles=2, Title Lines=3, "
                             "Note Lines=8, Series Text Labels=9");
}

TEST_F(OptionListsTest, TheObjectsToChooseByChart) {
    struct Case {
        int32_t style;
        const char *names;
    };
    const Case cases[] = {
        {20, "Chart=0, Title=1, Legend=2, X Axis=3, Y Axis=4, Z Axis=22, Series=6, Plot=8, Note=9, Table=16"}, // 3D
        {1, "Chart=0, Title=1, Legend=2, X Axis=3, Y Axis=4, Series=6, Series Labels=7, Plot=8, Note=9, Table=16, "
            "Stacked Totals=21"},
        {26, "Chart=0, Title=1, Legend=2, Plot=8, Radar Category Labels=3, Radar Value Axes=4, Series=6, "
             "Series Labels=7, Note=9"},
        {28, "Chart=0, Table=19, Series=16, Title=1, Note=9"}, // the number grid
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, c.style), CHT_STATE_DONE);
        Paint();
        const List list = Options(CHT_PROP_SELECTION_TYPE);
        ASSERT_EQ(list.status, CHT_OPTIONS_DONE);
        EXPECT_EQ(Names(list), c.names);
    }
}

TEST_F(OptionListsTest, PiesOfAMultiplePieChart) {
    EXPECT_EQ(Options(CHT_PROP_SELECT_PIE).status, CHT_OPTIONS_NONE); // not a pie chart
    EXPECT_EQ(Options(CHT_PROP_SELECT_SLICE).status, CHT_OPTIONS_NONE);
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 14), CHT_STATE_DONE); // several pies
    Paint();
    const List pies = Options(CHT_PROP_SELECT_PIE);
    ASSERT_EQ(pies.status, CHT_OPTIONS_DONE);
    EXPECT_EQ(Names(pies), "Pie 1=0, Pie 2=1, Pie 3=2");
}

TEST_F(OptionListsTest, NumberFormatsOfTheSelection) {
    struct Case {
        int32_t type;      // NumberFormat.Type of the Y axis
        const char *first; // the first entry, or null for an empty list
    };
    const Case cases[] = {
        {0, nullptr}, // general
        {3, "31-Dec-98=0, 31-Dec=1, Dec-98=2, 12/31/98=3, 12/31=4, 31-Dec-1998=5, Dec-1998=6, 12/31/1998=7"},
        {5, "4:30:00 PM=0, 4:30 PM=1, 16:30:00=2, 16:30=3"},
        {10, "US Dollar=0, Canadian Dollar=1, French Franc=2"}, // currencies, from the first named one
    };
    Paint();
    Select(ChtObjYAxis, 3); // its tick labels
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(Set(CHT_PROP_NUMBER_FORMAT_TYPE, c.type), CHT_STATE_DONE);
        const List list = Options(CHT_PROP_NUMBER_FORMAT_LIST_SELECTION);
        ASSERT_EQ(list.status, CHT_OPTIONS_DONE);
        if (!c.first) {
            const uint32_t zero[9] = {};
            EXPECT_EQ(std::memcmp(list.header, zero, sizeof zero), 0);
            continue;
        }
        ASSERT_FALSE(list.entries.empty());
        EXPECT_EQ(Names(list).substr(0, std::strlen(c.first)), c.first) << Names(list);
        EXPECT_EQ(list.header[CHT_OPTIONS_COUNT], list.entries.size());
    }
}

TEST_F(OptionListsTest, StyleFiles) {
    const std::string dir = testkit::TempDir() + "/option_styles";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    std::snprintf(chart->style_settings.file_path, sizeof chart->style_settings.file_path, "%s/none.kcs", dir.c_str());
    List list = Options(CHT_PROP_STYLE_FILES);
    ASSERT_EQ(list.status, CHT_OPTIONS_DONE);
    EXPECT_EQ(list.header[CHT_OPTIONS_COUNT], 0u);
    for (const char *name : {"alpha.kcs", "be.ta.kcs", "notes.txt"})
        std::ofstream(dir + "/" + name) << "x";
    list = Options(CHT_PROP_STYLE_FILES);
    ASSERT_EQ(list.status, CHT_OPTIONS_DONE);
    const std::string names = Names(list);
    EXPECT_TRUE(names == "alpha=0, be.ta=1" || names == "be.ta=0, alpha=1") << names;
    EXPECT_EQ(Options(CHT_PROP_STYLE_FILES, 0).status, CHT_OPTIONS_NO_BUFFER);
}

} // namespace
