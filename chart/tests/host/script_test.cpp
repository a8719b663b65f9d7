// Script requests through the test host (LibGenPurpose 1004-1009): paths,
// properties read and set by member id and read back through LibProperty,
// methods, collections, class names and descriptions, and the
// property-change notices the host receives when it asks for them.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "chart/core/property_ids.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/testkit/testkit.h"
#include "zvcher22/chart_script.h"

namespace {

constexpr uint32_t kNone = 255;

uint32_t D(uint32_t type, uint32_t index, uint32_t item, uint32_t facet = 0) {
    return (item << 16) | (index << 8) | type | (facet << 29);
}

ChtScriptValue Number(uint16_t tag, int32_t value) {
    ChtScriptValue v = {};
    v.tag = tag;
    v.value = value;
    return v;
}
ChtScriptValue Real(double value) {
    ChtScriptValue v = {};
    v.tag = CHT_VALUE_DOUBLE;
    std::memcpy(&v.value, &value, sizeof value);
    return v;
}
ChtScriptValue Text(const char *text) {
    ChtScriptValue v = {};
    v.tag = CHT_VALUE_TEXT;
    v.value = reinterpret_cast<intptr_t>(text);
    return v;
}
double RealOf(const ChtScriptValue &v) {
    double d = 0;
    std::memcpy(&d, &v.value, sizeof d);
    return d;
}

class ScriptTest : public charttest::HostChartProps {
  protected:
    int32_t Request(uint32_t code, uint32_t designator, uint32_t member, void *arguments, uint32_t *out = nullptr) {
        ChtScriptRequest r = {code, designator, member, arguments};
        intptr_t result = 0;
        const int32_t status = host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, 1004,
                                                        reinterpret_cast<intptr_t>(&r), 0, 0, 0, 0, &result);
        if (out)
            *out = r.designator;
        return status;
    }
    int32_t General(int32_t code, intptr_t a, intptr_t b = 0, intptr_t c = 0) {
        intptr_t result = 0;
        return host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, code, a, b, c, 0, 0, &result);
    }
    uint32_t Path(const char *path, int32_t *status = nullptr) {
        ChtScriptValue v = Text(path);
        ChtScriptArguments a = {&v, 1};
        uint32_t d = 0;
        const int32_t rc = Request(CHT_SCRIPT_PARSE_PATH, 0, 0, &a, &d);
        if (status)
            *status = rc;
        return d;
    }
    int32_t GetValue(uint32_t d, uint16_t id, ChtScriptValue *out) {
        ChtScriptArguments a = {out, 1};
        return Request(CHT_SCRIPT_GET, d, id, &a);
    }
    int32_t SetValue(uint32_t d, uint16_t id, ChtScriptValue v) {
        ChtScriptArguments a = {&v, 1};
        return Request(CHT_SCRIPT_SET, d, id, &a);
    }
    int32_t Call(uint32_t d, uint16_t id, ChtScriptValue *values = nullptr, uint16_t count = 0) {
        ChtScriptArguments a = {values, count};
        return Request(CHT_SCRIPT_CALL, d, id, &a);
    }
    // The element of a collection by its index (271); 255 when not found.
    uint32_t Element(uint32_t collection, ChtScriptValue index) {
        ChtScriptValue result = {};
        ChtScriptItemArguments a = {&result, &index, 7};
        EXPECT_EQ(Request(CHT_SCRIPT_ITEM, collection, CHT_METHOD_ITEM, &a), 0);
        return a.found ? uint32_t(result.value) : kNone;
    }
    std::string GetText(uint16_t id) {
        char buffer[64] = {};
        ChtPropertyRecord list[2] = {{id, 64, 0, 0, reinterpret_cast<intptr_t>(buffer)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        EXPECT_EQ(list[0].state, CHT_STATE_DONE);
        return buffer;
    }
    double GetDouble(uint16_t id) {
        double v = -1;
        ChtPropertyRecord list[2] = {{id, 0, 0, 0, reinterpret_cast<intptr_t>(&v)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        return v;
    }
};

TEST_F(ScriptTest, PathsNameObjectsFromTheChart) {
    const std::string long_name(41, 'A');
    const struct {
        const char *path;
        uint32_t designator;
    } cases[] = {
        {"Title.Font", D(1, 0, 8191, 1)},
        {" title . font ", D(1, 0, 8191, 1)},
        {"\tYAxis .Scale", D(4, 255, 8191, 7)},
        {"Series", D(6, 255, 8191)},
        {"Series.Item", kNone}, // a method's step reaches no node
        {"Series(2)", kNone},
        {"Title.Visible", kNone}, // a value property has no node
        {"Title.Fontx", kNone},
        {"Title..Font", kNone},
        {"Title.Font.", kNone},
        {"Title.Font extra", kNone},
        {"Title;Font", kNone},
        {"", kNone},
        {long_name.c_str(), kNone},
    };
    for (const auto &c : cases) {
        int32_t status = -1;
        EXPECT_EQ(Path(c.path, &status), c.designator) << c.path;
        EXPECT_EQ(status, c.designator == kNone ? 1 : 0) << c.path;
    }
}

// The title's text and the value axis's maximum set by script and read back
// through LibProperty, and read back by script.
TEST_F(ScriptTest, PropertiesSetAndReadByMemberId) {
    const uint32_t line = Element(Path("Title.Lines"), Number(CHT_VALUE_SHORT, 1));
    ASSERT_EQ(line, D(1, 1, 8191));
    ASSERT_EQ(SetValue(line, CHT_PROP_TEXT, Text("Revenue")), 0);
    Select(1, 1);
    EXPECT_EQ(GetText(CHT_PROP_TEXT), "Revenue");
    ChtScriptValue v = {};
    ASSERT_EQ(GetValue(line, CHT_PROP_TEXT, &v), 0);
    EXPECT_EQ(v.tag, CHT_VALUE_TEXT);
    EXPECT_STREQ(reinterpret_cast<const char *>(v.value), "Revenue");
    // Into the caller's buffer; a short one is the dispatcher's status 7.
    char buffer[16] = {};
    v = {reinterpret_cast<intptr_t>(buffer), sizeof buffer, CHT_VALUE_BUFFER, 0, 0};
    ASSERT_EQ(GetValue(line, CHT_PROP_TEXT, &v), 0);
    EXPECT_EQ(v.tag, CHT_VALUE_TEXT);
    EXPECT_EQ(v.value, reinterpret_cast<intptr_t>(buffer));
    EXPECT_STREQ(buffer, "Revenue");
    v = {reinterpret_cast<intptr_t>(buffer), 4, CHT_VALUE_BUFFER, 0, 0};
    EXPECT_EQ(GetValue(line, CHT_PROP_TEXT, &v), CHT_STATE_TOO_SMALL);

    const uint32_t scale = Path("YAxis.Scale");
    ASSERT_EQ(SetValue(scale, CHT_PROP_MAXIMUM, Real(250.0)), 0);
    Select(4);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_MAXIMUM), 250.0);
    EXPECT_EQ(Get(CHT_PROP_MAXIMUM_IS_MANUAL), 1);
    ASSERT_EQ(GetValue(scale, CHT_PROP_MAXIMUM, &v), 0);
    EXPECT_EQ(v.tag, CHT_VALUE_DOUBLE);
    EXPECT_DOUBLE_EQ(RealOf(v), 250.0);
    // A short record converts to a double property.
    ASSERT_EQ(SetValue(scale, CHT_PROP_MAXIMUM, Number(CHT_VALUE_SHORT, 90)), 0);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_MAXIMUM), 90.0);

    const uint32_t title = Path("Title");
    ASSERT_EQ(GetValue(title, CHT_PROP_VISIBLE, &v), 0);
    EXPECT_EQ(v.tag, CHT_VALUE_SHORT);
    EXPECT_EQ(v.value, 1);
    // An object-valued property gives the object and its class.
    ASSERT_EQ(GetValue(title, CHT_PROP_TEXT_FONT, &v), 0);
    EXPECT_EQ(v.tag, CHT_VALUE_OBJECT);
    EXPECT_EQ(uint32_t(v.value), D(1, 0, 8191, 1));
    ASSERT_NE(v.second, 0);
    EXPECT_EQ(reinterpret_cast<const ChtClassId *>(v.second)->data1, 0x29133013u);
}

TEST_F(ScriptTest, RefusedRequestsChangeNothing) {
    const uint32_t title = Path("Title");
    const uint32_t series = Element(Path("Series"), Number(CHT_VALUE_SHORT, 1));
    ASSERT_EQ(series, D(6, 0, 8191));
    const uint32_t axis = Path("YAxis");
    const int changed = host.count(CHT_HOST_CHANGED);
    ChtScriptValue result = {};
    const struct {
        const char *what;
        uint32_t code, designator, member;
        ChtScriptValue value;
        int32_t status;
    } cases[] = {
        {"unknown property", CHT_SCRIPT_GET, title, 0xA1FF, {}, 1},
        {"property of another class", CHT_SCRIPT_GET, title, CHT_PROP_SERIES_INDEX, {}, 1},
        {"read-only", CHT_SCRIPT_SET, series, CHT_PROP_SERIES_INDEX, Number(CHT_VALUE_SHORT, 3), 1},
        {"object-valued", CHT_SCRIPT_SET, title, CHT_PROP_TEXT_FONT, Number(CHT_VALUE_SHORT, 0), 1},
        {"long for a short", CHT_SCRIPT_SET, title, CHT_PROP_VISIBLE, Number(CHT_VALUE_LONG, 0), 2},
        {"double for a short", CHT_SCRIPT_SET, title, CHT_PROP_VISIBLE, Real(0.0), 2},
        {"unknown tag", CHT_SCRIPT_SET, title, CHT_PROP_VISIBLE, Number(99, 0), 2},
        {"no class", CHT_SCRIPT_GET, 0x77, CHT_PROP_VISIBLE, {}, 1},
        {"no class for a set", CHT_SCRIPT_SET, 0x77, CHT_PROP_VISIBLE, Number(CHT_VALUE_SHORT, 0), 1},
        {"method of another class", CHT_SCRIPT_CALL, axis, CHT_METHOD_REVERT_LAYOUT, {}, 1},
        {"unknown method", CHT_SCRIPT_CALL, title, 0x46FF, {}, 1},
        {"not supported", 257, title, CHT_PROP_VISIBLE, {}, 1},
        {"not supported either", 258, title, CHT_PROP_VISIBLE, {}, 1},
        {"accepted, nothing done", 261, title, CHT_PROP_VISIBLE, {}, 0},
        {"accepted too", 274, title, CHT_PROP_VISIBLE, {}, 0},
        {"accepted only with a class", 274, 0x77, CHT_PROP_VISIBLE, {}, 1},
    };
    for (const auto &c : cases) {
        ChtScriptValue v = c.code == CHT_SCRIPT_GET ? result : c.value;
        ChtScriptArguments a = {&v, 1};
        EXPECT_EQ(Request(c.code, c.designator, c.member, &a), c.status) << c.what;
    }
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed);
    Select(1);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 1);
}

TEST_F(ScriptTest, MethodsOfObjects) {
    // RevertLayout puts a hand-placed plot back and tells the host; the
    // title's class has no such method.
    chart->plot_placement |= 0x30;
    chart->title_placement |= 0x30;
    const int changed = host.count(CHT_HOST_CHANGED);
    EXPECT_EQ(Call(Path("Plot"), CHT_METHOD_REVERT_LAYOUT), 0);
    EXPECT_EQ(chart->plot_placement & 0x30, 0);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed + 1);
    EXPECT_EQ(Call(Path("Title"), CHT_METHOD_REVERT_LAYOUT), 1);
    EXPECT_EQ(chart->title_placement & 0x30, 0x30);

    EXPECT_EQ(Call(Path("Legend"), CHT_METHOD_SELECT), 0);
    EXPECT_EQ(chart->selected_kind, 2);

    // Item as a method: the first record is the result slot; no node of the
    // tree is reached by a method.
    ChtScriptValue item[2] = {{}, Number(CHT_VALUE_SHORT, 1)};
    EXPECT_EQ(Call(Path("Series"), CHT_METHOD_ITEM, item, 2), 0);
    EXPECT_EQ(item[0].tag, CHT_VALUE_OBJECT);
    EXPECT_EQ(uint32_t(item[0].value), kNone);

    // The chart's style saved to a file and applied from it.
    const uint32_t top = Path("Title");
    ASSERT_NE(top, kNone);
    const std::string file = testkit::TempDir() + "/script_style.cht";
    std::remove(file.c_str());
    ChtScriptValue name = Text(file.c_str()), empty = Text("");
    EXPECT_EQ(Call(0x1FFFFF00, CHT_METHOD_SAVE_CHART_STYLE, &empty, 1), 2);
    ASSERT_EQ(Call(0x1FFFFF00, CHT_METHOD_SAVE_CHART_STYLE, &name, 1), 0);
    EXPECT_TRUE(std::ifstream(file).good());
    ChtScriptValue missing = Text("/no/such/dir/style.cht");
    EXPECT_EQ(Call(0x1FFFFF00, CHT_METHOD_APPLY_CHART_STYLE, &missing, 1), 2);
    const int before = host.count(CHT_HOST_CHANGED);
    ASSERT_EQ(Call(0x1FFFFF00, CHT_METHOD_APPLY_CHART_STYLE, &name, 1), 0);
    EXPECT_EQ(std::string(chart->style_settings.file_path), file);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), before + 1);
    EXPECT_FALSE(Paint().empty());
    std::remove(file.c_str());
}

TEST_F(ScriptTest, CollectionsStepThroughTheirElements) {
    const uint32_t series = Path("Series");
    ChtScriptStepArguments step = {};
    ASSERT_EQ(Request(CHT_SCRIPT_FIRST, series, CHT_METHOD_ITEM, &step), 0);
    ASSERT_EQ(step.found, 1);
    EXPECT_EQ(step.position, 1);
    EXPECT_EQ(uint32_t(step.result.value), D(6, 0, 8191));
    for (int32_t position = 2; position <= 3; ++position) {
        ASSERT_EQ(Request(CHT_SCRIPT_NEXT, series, CHT_METHOD_ITEM, &step), 0);
        ASSERT_EQ(step.found, 1);
        EXPECT_EQ(step.position, position);
        EXPECT_EQ(uint32_t(step.result.value), D(6, uint32_t(position - 1), 8191));
    }
    // Three series: the fourth is not there.
    EXPECT_EQ(Request(CHT_SCRIPT_NEXT, series, CHT_METHOD_ITEM, &step), 0);
    EXPECT_EQ(step.found, 0);
    EXPECT_EQ(step.position, 3);

    const struct {
        ChtScriptValue index;
        uint32_t element;
    } cases[] = {
        {Number(CHT_VALUE_SHORT, 2), D(6, 1, 8191)},
        {Number(CHT_VALUE_LONG, 3), D(6, 2, 8191)},
        {Real(1.9), D(6, 0, 8191)},
        {Number(CHT_VALUE_SHORT, 4), kNone},
        {Number(CHT_VALUE_SHORT, 0), kNone},
        {Text("2"), kNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Element(series, c.index), c.element);
    // Points of a series: Item reaches them by their 1-based number.
    const uint32_t points = D(6, 1, 8191, 1);
    EXPECT_EQ(Element(points, Number(CHT_VALUE_SHORT, 5)), D(6, 1, 4));
}

// A chart whose one series has neither a name nor a number has no series to
// step through.
TEST_F(ScriptTest, ACollectionWithoutElements) {
    host.Destroy(handle, chart);
    const char *const names[] = {"", "Q1"};
    const double values[] = {-1e308};
    chart = charttest::CreateDataChart(host, &handle, 1, 1, names, values);
    ASSERT_NE(chart, nullptr);
    ChtScriptStepArguments step = {};
    step.found = 7;
    EXPECT_EQ(Request(CHT_SCRIPT_FIRST, Path("Series"), CHT_METHOD_ITEM, &step), 0);
    EXPECT_EQ(step.found, 0);
    EXPECT_EQ(step.position, 0);
}

TEST_F(ScriptTest, ClassesAndDescriptions) {
    char name[32] = {};
    ChtScriptClassName cn = {D(1, 0, 8191, 1), {}, name, sizeof name};
    ASSERT_EQ(General(1006, reinterpret_cast<intptr_t>(&cn)), 0);
    EXPECT_STREQ(name, "Font");
    EXPECT_EQ(cn.id.data1, 0x29133013u);
    EXPECT_EQ(cn.id.data2, 0x2EED);
    EXPECT_EQ(cn.id.data4[7], 0xB7);
    cn.size = 4;
    EXPECT_EQ(General(1006, reinterpret_cast<intptr_t>(&cn)), 1);
    cn = {0x77, {}, name, sizeof name};
    EXPECT_EQ(General(1006, reinterpret_cast<intptr_t>(&cn)), 1);

    const struct {
        uint32_t designator, key;
        int32_t has;
    } groups[] = {{D(1, 0, 8191), 0xCF, 1},
                  {D(1, 0, 8191), 0xA0, 0},
                  {D(4, 0, 8191), 0x49, 1}, // the axis title, through its bases
                  {0, 0xD7, 1}};
    for (const auto &g : groups) {
        int32_t out = 7;
        EXPECT_EQ(General(1005, g.designator, g.key, reinterpret_cast<intptr_t>(&out)), 0);
        EXPECT_EQ(out, g.has) << std::hex << g.designator << " " << g.key;
    }

    char class_name[32], member_name[32];
    const struct {
        uint32_t designator;
        int32_t status;
        uint32_t parent;
        const char *parent_class;
        uint32_t flags, member;
        const char *member_name;
        int32_t first, second;
    } cases[] = {
        {D(1, 0, 8191, 1), 0, D(1, 0, 8191), "ChartTitleBox", 0, CHT_PROP_TEXT_FONT, "Font", 0, 0},
        {D(6, 1, 8191, 2), 0, D(6, 1, 8191), "ChartSeries", 0, CHT_PROP_FILL, "Fill", 0, 0},
        {D(6, 1, 4), 0, D(6, 1, 8191), "ChartSeries", 1, CHT_PROP_DATA_POINTS, "DataPoints", 5, 0},
        {D(6, 1, 8191), 0, 0x1FFFFF00, "ChartBase", 1, CHT_PROP_SERIES, "Series", 2, 0},
        {D(16, 1, 2), 0, D(19, 255, 8191), "ChartTable", 2, CHT_PROP_SERIES_DATA, "SeriesData", 2, 3},
        {0x1FFFFF00, 0, 0, "", 0, 0, "", 0, 0},
        {0x77, 1, 0, "", 0, 0, "", 0, 0},
    };
    for (const auto &c : cases) {
        std::memset(class_name, 0, sizeof class_name);
        std::memset(member_name, 0, sizeof member_name);
        ChtScriptDescription d = {};
        std::memset(&d, 0x5A, sizeof d);
        d.class_name = class_name;
        d.class_name_size = sizeof class_name;
        d.member_name = member_name;
        d.member_name_size = sizeof member_name;
        EXPECT_EQ(General(1007, c.designator, reinterpret_cast<intptr_t>(&d)), c.status) << std::hex << c.designator;
        EXPECT_EQ(d.parent, c.parent) << std::hex << c.designator;
        EXPECT_STREQ(class_name, c.parent_class);
        EXPECT_EQ(d.flags, c.flags);
        EXPECT_EQ(d.member, c.member);
        EXPECT_STREQ(member_name, c.member_name);
        EXPECT_EQ(d.first, c.first);
        EXPECT_EQ(d.second, c.second);
        EXPECT_EQ(d.cleared[15], 0);
        EXPECT_EQ(d.class_name, class_name);
        EXPECT_EQ(d.member_name_size, sizeof member_name);
    }
    // A member name that does not fit: 1, the class name already there.
    ChtScriptDescription d = {};
    d.class_name = class_name;
    d.class_name_size = sizeof class_name;
    d.member_name = member_name;
    d.member_name_size = 4;
    EXPECT_EQ(General(1007, D(1, 0, 8191, 1), reinterpret_cast<intptr_t>(&d)), 1);
    EXPECT_STREQ(class_name, "ChartTitleBox");

    int32_t out = 7;
    EXPECT_EQ(General(1008, 0), 0);
    EXPECT_EQ(General(1009, reinterpret_cast<intptr_t>(&out)), 0);
    EXPECT_EQ(out, 0);
}

// Property-change notices reach the host only while it asks for them.
TEST_F(ScriptTest, NoticesWhenAskedFor) {
    const uint32_t title = Path("Title");
    const uint32_t scale = Path("YAxis.Scale");
    ASSERT_EQ(SetValue(title, CHT_PROP_VISIBLE, Number(CHT_VALUE_SHORT, 0)), 0);
    EXPECT_EQ(Call(Path("Legend"), CHT_METHOD_SELECT), 0);
    EXPECT_TRUE(host.notices.empty());

    ASSERT_EQ(Set(CHT_PROP_NOTIFY_PROPERTIES, 1), CHT_STATE_DONE);
    EXPECT_TRUE(host.notices.empty()); // the setting itself is quiet
    ASSERT_EQ(SetValue(title, CHT_PROP_VISIBLE, Number(CHT_VALUE_SHORT, 1)), 0);
    ASSERT_EQ(host.notices.size(), 1u);
    const auto &visible = host.notices[0];
    EXPECT_EQ(visible.record.kind, CHT_NOTICE_PROPERTY);
    EXPECT_EQ(visible.record.designator, title);
    EXPECT_EQ(visible.record.owner, title);
    EXPECT_EQ(visible.record.member, CHT_PROP_VISIBLE);
    EXPECT_EQ(visible.class_name, "ChartTitleBox");
    EXPECT_EQ(visible.record.class_name_length, 14u);
    EXPECT_EQ(visible.record.owner_class.data1, 0x29131C0Au);
    EXPECT_EQ(visible.value.tag, CHT_VALUE_SHORT);
    EXPECT_EQ(visible.value.value, 1);

    ASSERT_EQ(SetValue(scale, CHT_PROP_MAXIMUM, Real(300.0)), 0);
    ASSERT_EQ(host.notices.size(), 2u);
    EXPECT_EQ(host.notices[1].record.owner, scale);
    EXPECT_EQ(host.notices[1].class_name, "ChartAxisScale");
    EXPECT_EQ(host.notices[1].value.tag, CHT_VALUE_DOUBLE);
    EXPECT_DOUBLE_EQ(RealOf(host.notices[1].value), 300.0);

    // The host's own property set on a title line: the owner is the line.
    Select(1, 1);
    char sales[] = "Sales";
    ASSERT_EQ(Set(CHT_PROP_TEXT, reinterpret_cast<intptr_t>(sales)), CHT_STATE_DONE);
    ASSERT_EQ(host.notices.size(), 3u);
    EXPECT_EQ(host.notices[2].record.owner, D(1, 1, 8191));
    EXPECT_EQ(host.notices[2].class_name, "ChartTextEntry");
    EXPECT_EQ(host.notices[2].text, "Sales");

    // A refused set tells nothing.
    EXPECT_EQ(SetValue(title, CHT_PROP_VISIBLE, Number(CHT_VALUE_LONG, 0)), 2);
    EXPECT_EQ(host.notices.size(), 3u);

    // Methods: a selection, and a style saved with its file name.
    ASSERT_EQ(Call(title, CHT_METHOD_SELECT), 0);
    ASSERT_EQ(host.notices.size(), 4u);
    EXPECT_EQ(host.notices[3].record.kind, CHT_NOTICE_METHOD);
    EXPECT_EQ(host.notices[3].record.member, CHT_METHOD_SELECT);
    EXPECT_EQ(host.notices[3].record.owner, title);
    EXPECT_EQ(host.notices[3].record.values, nullptr);
    const std::string file = testkit::TempDir() + "/script_notice.cht";
    ChtScriptValue name = Text(file.c_str());
    ASSERT_EQ(Call(0x1FFFFF00, CHT_METHOD_SAVE_CHART_STYLE, &name, 1), 0);
    ASSERT_EQ(host.notices.size(), 5u);
    EXPECT_EQ(host.notices[4].record.kind, CHT_NOTICE_METHOD);
    EXPECT_EQ(host.notices[4].class_name, "ChartBase");
    EXPECT_EQ(host.notices[4].text, file);
    std::remove(file.c_str());

    ASSERT_EQ(Set(CHT_PROP_NOTIFY_PROPERTIES, 0), CHT_STATE_DONE);
    ASSERT_EQ(SetValue(title, CHT_PROP_VISIBLE, Number(CHT_VALUE_SHORT, 0)), 0);
    EXPECT_EQ(host.notices.size(), 5u);
}

} // namespace

namespace {

// A script's Chart.Title.Text: the runtime holds the chart and walks to the
// title's first line (a path naming the chart itself, ending in a value
// property or left unfinished names nothing); its Text set by member id is
// read back, and the host hears the change once (the box itself has no
// Text: refused, nothing heard).
TEST_F(ScriptTest, TheTitlesTextSetByScriptIsHeardOnce) {
    for (const char *bad : {"Chart.Title", "Title.Lines.Text", "Title.", "Title(1", "Title..Lines"}) {
        SCOPED_TRACE(bad);
        int32_t status = 0;
        EXPECT_EQ(Path(bad, &status), kNone);
        EXPECT_EQ(status, 1);
    }
    const uint32_t line = Element(Path("Title.Lines"), Number(CHT_VALUE_SHORT, 1));
    ASSERT_NE(line, kNone);
    ASSERT_EQ(Set(CHT_PROP_NOTIFY_PROPERTIES, 1), CHT_STATE_DONE);
    EXPECT_EQ(SetValue(Path("Title"), CHT_PROP_TEXT, Text("Box")), 1);
    EXPECT_TRUE(host.notices.empty());
    ASSERT_EQ(SetValue(line, CHT_PROP_TEXT, Text("Sales")), 0);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].record.member, CHT_PROP_TEXT);
    EXPECT_EQ(host.notices[0].text, "Sales");
    ChtScriptValue out = {};
    ASSERT_EQ(GetValue(line, CHT_PROP_TEXT, &out), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(out.value), "Sales");
    EXPECT_EQ(host.notices.size(), 1u); // reading tells nothing
}

} // namespace
