// The script layer's parts in the test program: values converted into the
// dispatchers' types and back, object paths written from designators, the
// owner of a member group, and notices held back while suspended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/model/script.h"
#include "chart/model/member_groups.h"
#include "chart/script/script_requests.h"
#include "chart/tests/engine_fixture.h"
#include "platform/user/clipboard.h"

namespace {

ChtScriptValue Record(uint16_t tag, intptr_t value) {
    ChtScriptValue v = {};
    v.tag = tag;
    v.value = value;
    return v;
}
template <typename T> ChtScriptValue RealRecord(uint16_t tag, T value) {
    ChtScriptValue v = {};
    v.tag = tag;
    std::memcpy(&v.value, &value, sizeof value);
    return v;
}

// Each tag into each type: the status, and the number (or the double the
// pointer leads to).
TEST(ChartScriptValues, IntoTheDispatchersTypes) {
    ChtInstance chart = {};
    const char *text = "Sales";
    const struct {
        ChtScriptValue record;
        uint32_t type;
        int32_t status;
        double value; // numbers, and doubles behind the pointer
    } cases[] = {
        {Record(CHT_VALUE_SHORT, -2), CHT_TYPE_SHORT, 0, -2},
        {Record(CHT_VALUE_SHORT, 0x1FFFF), CHT_TYPE_LONG, 0, -1}, // 16 bits of it
        {Record(CHT_VALUE_SHORT, 7), CHT_TYPE_DOUBLE, 0, 7.0},
        {Record(CHT_VALUE_SHORT, 7), CHT_TYPE_TEXT, 0, 0},
        {Record(CHT_VALUE_LONG, 70000), CHT_TYPE_SHORT, 2, 0},
        {Record(CHT_VALUE_LONG, 70000), CHT_TYPE_LONG, 0, 70000},
        {Record(CHT_VALUE_LONG, -3), CHT_TYPE_DOUBLE, 0, -3.0},
        {RealRecord(CHT_VALUE_SINGLE, -2.75f), CHT_TYPE_SHORT, 2, 0},
        {RealRecord(CHT_VALUE_SINGLE, -2.75f), CHT_TYPE_LONG, 0, -2},
        {RealRecord(CHT_VALUE_SINGLE, -2.75f), CHT_TYPE_DOUBLE, 0, -2.75},
        {RealRecord(CHT_VALUE_DOUBLE, 9.99), CHT_TYPE_LONG, 0, 9},
        {RealRecord(CHT_VALUE_DOUBLE, 1e300), CHT_TYPE_LONG, 0, 0},
        {RealRecord(CHT_VALUE_DOUBLE, 0.125), CHT_TYPE_DOUBLE, 0, 0.125},
        {RealRecord(CHT_VALUE_DOUBLE, 0.125), CHT_TYPE_TEXT, 0, 0},
        {Record(CHT_VALUE_TEXT, intptr_t(text)), CHT_TYPE_SHORT, 0, 0},
        {Record(CHT_VALUE_BUFFER, intptr_t(text)), CHT_TYPE_DOUBLE, 0, 0},
        {Record(CHT_VALUE_ENUM, 0x305), 0x103, 0, 5},
        {Record(CHT_VALUE_ENUM, 0x305), CHT_TYPE_SHORT, 2, 0},
        {Record(CHT_VALUE_SHORT, 1), CHT_TYPE_OBJECT | (16u << 16), 2, 0},
        {Record(CHT_VALUE_OBJECT, 1), CHT_TYPE_SHORT, 2, 0},
        {Record(1, 1), CHT_TYPE_LONG, 2, 0},
    };
    for (const auto &c : cases) {
        ChtScriptArea area;
        intptr_t out = 99;
        ASSERT_EQ(chValueFromRecord(&chart, &c.record, c.type, &area, &out), c.status)
            << c.record.tag << " into " << c.type;
        if (c.status)
            continue;
        const bool text_record = c.record.tag == CHT_VALUE_TEXT || c.record.tag == CHT_VALUE_BUFFER;
        if (c.type == CHT_TYPE_DOUBLE && !text_record) {
            ASSERT_EQ(out, reinterpret_cast<intptr_t>(area.bytes));
            double d = 0;
            std::memcpy(&d, area.bytes, sizeof d);
            EXPECT_DOUBLE_EQ(d, c.value) << c.record.tag;
        } else if (c.type != CHT_TYPE_TEXT && !text_record) {
            EXPECT_EQ(out, intptr_t(c.value)) << c.record.tag << " into " << c.type;
        } else {
            EXPECT_EQ(out, 0);
        }
    }
    // A text is copied with its end, cut to the area.
    ChtScriptArea area;
    intptr_t out = 0;
    const std::string long_text(600, 'x');
    const ChtScriptValue t = Record(CHT_VALUE_TEXT, intptr_t(long_text.c_str()));
    ASSERT_EQ(chValueFromRecord(&chart, &t, CHT_TYPE_TEXT, &area, &out), 0);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char *>(out)), CHT_SCRIPT_AREA_BYTES - 1);
}

TEST(ChartScriptValues, OutOfTheDispatchersTypes) {
    ChtInstance chart = {};
    ChtScriptArea area;
    const double real = -1.5;
    const struct {
        uint32_t type;
        intptr_t value;
        uint16_t tag;
        intptr_t stored;
    } numbers[] = {
        {CHT_TYPE_SHORT, -1, CHT_VALUE_SHORT, 0xFFFF},
        {CHT_TYPE_LONG, -70000, CHT_VALUE_LONG, -70000},
        {0x1A5, 0x1234, CHT_VALUE_SHORT, 0xA534},
    };
    for (const auto &c : numbers) {
        ChtScriptValue v = {};
        ASSERT_EQ(chValueToRecord(&chart, c.type, c.value, &v, &area), 0);
        EXPECT_EQ(v.tag, c.tag);
        EXPECT_EQ(v.value, c.stored);
    }
    ChtScriptValue v = {};
    ASSERT_EQ(chValueToRecord(&chart, CHT_TYPE_DOUBLE, reinterpret_cast<intptr_t>(&real), &v, &area), 0);
    EXPECT_EQ(v.tag, CHT_VALUE_DOUBLE);
    double d = 0;
    std::memcpy(&d, &v.value, sizeof d);
    EXPECT_EQ(d, real);
    ASSERT_EQ(chValueToRecord(&chart, CHT_TYPE_SINGLE, reinterpret_cast<intptr_t>(&real), &v, &area), 0);
    EXPECT_EQ(v.tag, CHT_VALUE_SINGLE);
    float f = 0;
    std::memcpy(&f, &v.value, sizeof f);
    EXPECT_EQ(f, -1.5f);
    EXPECT_EQ(chValueToRecord(&chart, CHT_TYPE_NONE, 0, &v, &area), 2);
    EXPECT_EQ(chValueToRecord(&chart, CHT_TYPE_DOUBLE, 0, &v, &area), 2);

    // Texts: the pointer itself, or a copy into the caller's buffer, cut
    // to its size.
    const char *text = "Quarterly";
    v = {};
    ASSERT_EQ(chValueToRecord(&chart, CHT_TYPE_TEXT, reinterpret_cast<intptr_t>(text), &v, &area), 0);
    EXPECT_EQ(v.tag, CHT_VALUE_TEXT);
    EXPECT_EQ(v.value, reinterpret_cast<intptr_t>(text));
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    v = {reinterpret_cast<intptr_t>(buffer), 6, CHT_VALUE_BUFFER, 0, 0};
    ASSERT_EQ(chValueToRecord(&chart, CHT_TYPE_TEXT, reinterpret_cast<intptr_t>(text), &v, &area), 0);
    EXPECT_EQ(v.tag, CHT_VALUE_TEXT);
    EXPECT_STREQ(buffer, "Quart");
    EXPECT_EQ(buffer[6], '#');
}

TEST(ChartScriptPaths, WrittenFromDesignators) {
    const struct {
        uint32_t designator;
        int32_t status;
        const char *path;
    } cases[] = {
        {chMakeDesignator(6, 1, 4, 2), 0, "Series(2).DataPoints(5).Fill"},
        {chMakeDesignator(1, 0, CHT_ITEM_NONE, 1), 0, "Title.Font"},
        {chMakeDesignator(1, 2, CHT_ITEM_NONE), 0, "Title.Lines(2)"},
        {chMakeDesignator(16, 1, 2), 0, "Table.SeriesData(2)(3)"},
        {CHT_DESIGNATOR_CHART, 0, ""},
        {0x77, 1, ""},
    };
    for (const auto &c : cases) {
        char out[64] = "untouched";
        EXPECT_EQ(chObjectPath(c.designator, out, sizeof out), c.status) << c.path;
        EXPECT_STREQ(out, c.path);
    }
    char small[6];
    EXPECT_EQ(chObjectPath(chMakeDesignator(1, 0, CHT_ITEM_NONE, 1), small, sizeof small), 1);
    // The parser takes the path of an object reached by properties only.
    EXPECT_EQ(chParseObjectPath("Title.Font"), chMakeDesignator(1, 0, CHT_ITEM_NONE, 1));
    EXPECT_EQ(chParseObjectPath("Series(2).DataPoints(5).Fill"), CHT_DESIGNATOR_NONE);
}

TEST(ChartScriptNotices, OwnersFoundByWidening) {
    const struct {
        uint32_t designator, key, owner;
    } cases[] = {
        {chMakeDesignator(1, 0, CHT_ITEM_NONE), 0x48, chMakeDesignator(1, 0, CHT_ITEM_NONE)},
        // The title's font is reached from the title: its child owns group 05.
        {chMakeDesignator(1, 0, CHT_ITEM_NONE), 0x05, chMakeDesignator(1, 0, CHT_ITEM_NONE, 1)},
        // A title line named with an item: the item dropped.
        {chMakeDesignator(1, 1, 0), 0x49, chMakeDesignator(1, 1, CHT_ITEM_NONE)},
        // A series' point owns Value; the series' own group from a point.
        {chMakeDesignator(6, 2, 7), 0xB6, chMakeDesignator(6, 2, 7)},
        {chMakeDesignator(6, 2, 7), 0xA1, chMakeDesignator(6, 2, CHT_ITEM_NONE)},
        // The chart's groups, from anywhere.
        {chMakeDesignator(4, 255, CHT_ITEM_NONE, 7), 0xA0, CHT_DESIGNATOR_CHART},
        {0, 0xD7, CHT_DESIGNATOR_CHART},
        // A group no class lists.
        {chMakeDesignator(1, 0, CHT_ITEM_NONE), 0xB8, CHT_DESIGNATOR_NONE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chMemberOwner(c.designator, c.key), c.owner) << std::hex << c.designator << " " << c.key;
}

std::vector<ChtScriptNotice> g_notices;

intptr_t Listen(uintptr_t, uint16_t code, intptr_t, intptr_t b) {
    if (code == CHT_HOST_SCRIPT_NOTICE)
        g_notices.push_back(*reinterpret_cast<const ChtScriptNotice *>(b));
    return 0;
}

TEST(ChartScriptNotices, HeldBackWhileSuspended) {
    ChtInstance chart = {};
    chart.host_callback = &Listen;
    chart.notify_properties = 1;
    g_notices.clear();
    const ChtPropRequest visible = {CHT_PROP_VISIBLE, 0, 0, 0, 1};
    const uint32_t title = chMakeDesignator(1, 0, CHT_ITEM_NONE);
    chNotifyPropertySet(&chart, title, &visible);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].kind, CHT_NOTICE_PROPERTY);

    EXPECT_EQ(chSuspendNotifications(1), 0);
    EXPECT_EQ(chSuspendNotifications(1), 0);
    chNotifyPropertySet(&chart, title, &visible);
    EXPECT_EQ(chSuspendNotifications(0), 1);
    chNotifyPropertySet(&chart, title, &visible);
    EXPECT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(chSuspendNotifications(0), 0);
    EXPECT_EQ(chSuspendNotifications(0), 0); // never below 0
    chNotifyPropertySet(&chart, title, &visible);
    EXPECT_EQ(g_notices.size(), 2u);

    // Nothing for an object of type 255, or a property its owner lacks.
    chNotifyPropertySet(&chart, CHT_DESIGNATOR_NONE, &visible);
    const ChtPropRequest unknown = {0x48FF, 0, 0, 0, 1};
    chNotifyPropertySet(&chart, title, &unknown);
    EXPECT_EQ(g_notices.size(), 2u);
}

// Texts cross as 8-bit text; the dispatchers take and give 16-bit ones
// while the instance keeps Unicode.
using ChartScriptUnicode = charttest::EngineParts;

TEST_F(ChartScriptUnicode, TextsConvertedForAUnicodeInstance) {
    ChtInstance chart = {};
    chart.text_in_unicode = 1;
    ChtScriptArea area;
    intptr_t out = 0;
    const ChtScriptValue in = Record(CHT_VALUE_TEXT, intptr_t("Abc"));
    ASSERT_EQ(chValueFromRecord(&chart, &in, CHT_TYPE_TEXT, &area, &out), 0);
    const uint16_t *wide = reinterpret_cast<const uint16_t *>(out);
    EXPECT_EQ(wide[0], 'A');
    EXPECT_EQ(wide[2], 'c');
    EXPECT_EQ(wide[3], 0);

    const uint16_t xyz[] = {'X', 'y', 'z', 0};
    ChtScriptValue v = {};
    ASSERT_EQ(chValueToRecord(&chart, CHT_TYPE_TEXT, reinterpret_cast<intptr_t>(xyz), &v, &area), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(v.value), "Xyz");
    char buffer[3];
    v = {reinterpret_cast<intptr_t>(buffer), sizeof buffer, CHT_VALUE_BUFFER, 0, 0};
    ASSERT_EQ(chValueToRecord(&chart, CHT_TYPE_TEXT, reinterpret_cast<intptr_t>(xyz), &v, &area), 0);
    EXPECT_STREQ(buffer, "Xy");
}

std::vector<uint16_t> g_codes;

intptr_t Codes(uintptr_t, uint16_t code, intptr_t, intptr_t) {
    g_codes.push_back(code);
    return 0;
}

// The chart's own methods on the current chart, by object type.
using ChartScriptMethods = charttest::CurrentOwnDataChart;

TEST_F(ChartScriptMethods, RevertLayoutAndMethodsWithoutTheirParts) {
    chart->host_callback = &Codes;
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    CloseClipboard();
    const struct {
        uint32_t designator;
        uint16_t method;
        int32_t status;
        bool changed;
    } cases[] = {
        {chMakeDesignator(1, 0, CHT_ITEM_NONE), CHT_METHOD_REVERT_LAYOUT, 0, true},    // the title
        {chMakeDesignator(2, 0, CHT_ITEM_NONE), CHT_METHOD_REVERT_LAYOUT, 0, true},    // the legend
        {chMakeDesignator(19, 255, CHT_ITEM_NONE), CHT_METHOD_REVERT_LAYOUT, 0, true}, // the data table
        {chMakeDesignator(4, 255, CHT_ITEM_NONE), CHT_METHOD_REVERT_LAYOUT, 2, false}, // an axis
        {chMakeDesignator(23, 0, 0), CHT_METHOD_REVERT_LAYOUT, 2, false},              // a slice
        {CHT_DESIGNATOR_CHART, CHT_METHOD_UPDATE_LINKS, 1, false},                     // no link list
        {chMakeDesignator(8, 255, CHT_ITEM_NONE), CHT_METHOD_PASTE_PICTURE, 0, false}, // nothing to paste
        {chMakeDesignator(8, 255, CHT_ITEM_NONE), 0xC401, 0, false},                   // no picture
        {chMakeDesignator(2, 0, CHT_ITEM_NONE), CHT_METHOD_PASTE_PICTURE, 2, false},
        {chMakeDesignator(6, 40, CHT_ITEM_NONE), CHT_METHOD_PASTE_PICTURE, 2, false}, // no such series
        {CHT_DESIGNATOR_CHART, CHT_METHOD_SAVE_CHART_STYLE, 2, false},                // no file name
        {CHT_DESIGNATOR_CHART, CHT_METHOD_APPLY_CHART_STYLE, 2, false},
        {CHT_DESIGNATOR_CHART, 0x9100, 2, false}, // not the engine's
    };
    for (const auto &c : cases) {
        chart->title_placement = chart->legend_placement = 0x32;
        chart->needs_layout = 0;
        g_codes.clear();
        const uint16_t count = chart->change_counter;
        EXPECT_EQ(chInvokeObjectMethod(chart, c.designator, c.method, nullptr, 0), c.status)
            << std::hex << c.designator << " " << c.method;
        const int changes = int(std::count(g_codes.begin(), g_codes.end(), CHT_HOST_CHANGED));
        EXPECT_EQ(changes, c.changed ? 1 : 0) << std::hex << c.designator;
        EXPECT_EQ(chart->change_counter, uint16_t(count + (c.changed ? 1 : 0)));
        EXPECT_EQ(chart->needs_layout, c.changed ? 1u : 0u);
        const uint32_t type = chDesignatorType(c.designator);
        EXPECT_EQ(chart->title_placement, c.changed && type == 1 ? 0x02 : 0x32);
        EXPECT_EQ(chart->legend_placement, c.changed && type == 2 ? 0x02 : 0x32);
    }
}

} // namespace
