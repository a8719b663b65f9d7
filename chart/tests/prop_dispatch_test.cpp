// The property dispatchers and what they share with every handler: value
// classification, the type checks, texts and doubles through the caller's
// buffer, the handler table, and lists that fail request by request.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"
#include "chart/model/member_groups.h"
#include "chart/tests/engine_fixture.h"

namespace {

using charttest::CurrentOwnDataChart;

intptr_t P(void *p) { return reinterpret_cast<intptr_t>(p); }

} // namespace

TEST(ChartPropValue, NumbersAndPointers) {
    struct Case {
        uint16_t id;
        intptr_t value;
        bool number;
    } cases[] = {
        {CHT_PROP_CHART_TYPE, 0, true},
        {CHT_PROP_CHART_TYPE, 65535, true},
        {CHT_PROP_CHART_TYPE, -1, true},
        {CHT_PROP_CHART_TYPE, -65536, true},
        {CHT_PROP_CHART_TYPE, 65536, false},
        {CHT_PROP_CHART_TYPE, -65537, false},
        {CHT_PROP_CHART_TYPE, intptr_t(0x100000000), false},
        {CHT_PROP_BORDER_FORE_COLOR_INDEX, 0x30004, true}, // colours of groups 3, 4 and 6 are numbers
        {CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 0x20010, true},
        {CHT_PROP_FRAME_EDGE_FORE_COLOR_INDEX, 0x30001, true},
        {CHT_PROP_FONT_SIZE, 0x10000, true},
        {CHT_PROP_FONT_SIZE_ALIAS, 0x10000, true},
        {CHT_PROP_FONT_FACE_NAME, 0x10000, false}, // the face name is a pointer
        {CHT_PROP_TEXT, 0x10000, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chPropIsNumber(c.id, c.value), c.number) << std::hex << c.id << " " << c.value;

    ChtPropRequest r = {CHT_PROP_LABEL_ANGLE, 0, 0, 0, -30};
    EXPECT_EQ(chPropShort(&r), -30);
    EXPECT_EQ(chPropWord(&r), 0xFFE2u);
    EXPECT_EQ(chPropPointer(&r), nullptr);
}

TEST(ChartPropValue, DoublesNeedAPointer) {
    double d = 2.5;
    ChtPropRequest r = {CHT_PROP_CROSS_POINT, 0, 0, 0, P(&d)};
    double out = 0;
    EXPECT_EQ(chPropReadDouble(&r, &out), CHT_PROP_DONE);
    EXPECT_EQ(out, 2.5);
    EXPECT_EQ(chPropWriteDouble(&r, -7.25), CHT_PROP_DONE);
    EXPECT_EQ(d, -7.25);
    r.value = 12; // a small number is no pointer
    EXPECT_EQ(chPropReadDouble(&r, &out), CHT_PROP_MISSING);
    EXPECT_EQ(chPropWriteDouble(&r, 1.0), CHT_PROP_MISSING);
}

TEST(ChartPropValue, TextsKeepToTheGivenSize) {
    ChtInstance chart = {};
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    ChtPropRequest r = {CHT_PROP_TEXT, 5, 0, 0, P(buffer)};
    // Exactly the text's length is one short: the terminator counts.
    EXPECT_EQ(chPropWriteText(&chart, &r, "Sales"), CHT_PROP_TOO_SMALL);
    EXPECT_EQ(r.size, 6);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(chPropWriteText(&chart, &r, "Sales"), CHT_PROP_DONE);
    EXPECT_STREQ(buffer, "Sales");
    EXPECT_EQ(buffer[6], 'x');
    // Unicode: twice the characters plus 2.
    chart.text_in_unicode = 1;
    r.size = 11;
    EXPECT_EQ(chPropWriteText(&chart, &r, "Sales"), CHT_PROP_TOO_SMALL);
    EXPECT_EQ(r.size, 12);
    EXPECT_EQ(chPropWriteText(&chart, &r, "Sales"), CHT_PROP_DONE);
    EXPECT_EQ(buffer[0], 'S');
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(buffer[10], 0);
    EXPECT_EQ(buffer[11], 0);
    EXPECT_EQ(buffer[12], 'x');
    // No buffer: the size needed is told all the same.
    r.value = 0;
    r.size = 40;
    EXPECT_EQ(chPropWriteText(&chart, &r, "Sales"), CHT_PROP_MISSING);
    EXPECT_EQ(r.size, 12);

    // Reading: 0 is the empty text; a long text is cut to the room given.
    char in[4];
    EXPECT_EQ(chPropReadText(&chart, &r, in, sizeof in), CHT_PROP_DONE);
    EXPECT_STREQ(in, "");
    chart.text_in_unicode = 0;
    char source[] = "Quarterly";
    r.value = P(source);
    EXPECT_EQ(chPropReadText(&chart, &r, in, sizeof in), CHT_PROP_DONE);
    EXPECT_STREQ(in, "Qua");
}

TEST(ChartPropTable, EveryListedIdAndNothingBeyond) {
    chInitPropHandlers();
    struct Case {
        uint16_t id;
        ChtPropHandler handler;
    } cases[] = {
        {CHT_PROP_CHART_TYPE, chPropChartType},
        {CHT_PROP_CHART_STYLE, chPropChartStyle},
        {CHT_PROP_CHART_ORIENTATION, chPropChartOrientation},
        {0xA014, nullptr},
        {CHT_PROP_3D_FLAG_BIT7, chPropChartFlags},
        {0xA019, nullptr},
        {CHT_PROP_SERIES_OBJECT_INDEX, chPropObjectIndex},
        {0xA109, nullptr},
        {CHT_PROP_AXIS_FORMAT, nullptr},
        {CHT_PROP_AXIS_OBJECT_INDEX, chPropObjectIndex},
        {CHT_PROP_START_ANGLE, nullptr},
        {CHT_PROP_THREE_D_ROW_GAP_PERCENT, chPropThreeD},
        {0xA405, nullptr},
        {CHT_PROP_RANGE_PARSE_BIT2, chPropChartFlags},
        {CHT_PROP_STYLE_PREVIEW, nullptr},
        {0xA512, nullptr},
        {CHT_PROP_PLACEMENT_OBJECT_INDEX, chPropObjectIndex},
        {0xAA01, nullptr},
        {CHT_PROP_CORNER_TEXT_SECOND, chPropTableGrid},
        {CHT_PROP_PLACE_IN_NOTE, chPropRegressionNote},
        {CHT_PROP_IS_NUMERIC, nullptr},
        {CHT_PROP_SCALE_UNITS, chPropScaleUnits},
        {0xB30F, nullptr},
        {CHT_PROP_GRIDLINE_INDEX, nullptr},
        {CHT_PROP_GRIDLINE_VALUE, chPropGridlines},
        {0xBD04, nullptr},
        {0xBD08, chPropSeriesSource},
        {CHT_PROP_RADAR_HAS_POLYGONAL_BOUNDARY, chPropRadar},
        {0xC301, nullptr},
        {CHT_PROP_SIZE_IS_MANUAL, chPropBoxFlags},
        {CHT_PROP_DATA_LABEL_FONT, nullptr},
        {CHT_PROP_ROTATION, nullptr},
        {0x9FFF, nullptr},
        {CHT_PROP_VISIBLE, nullptr},
        {0xFFFF, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chPropHandlerFor(c.id), c.handler) << std::hex << c.id;
}

TEST(ChartPropTypes, TheTableAndTheDefaults) {
    struct Case {
        uint16_t id;
        int32_t type;     // LibPropertyType's answer, -1 unknown
        uint32_t checked; // the setter's type
    } cases[] = {
        {CHT_PROP_CHART_TYPE, 1, 1},
        {CHT_PROP_NAME, 6, 6},
        {CHT_PROP_CROSS_POINT, 4, 4},
        {CHT_PROP_NUMBER_FORMAT_LIST_SELECTION, 2, 2},
        {CHT_PROP_X, 2, 2},
        {CHT_PROP_AXIS_FORMAT, 0x209, 0x209},
        {CHT_PROP_TEXT, 6, 6},
        {CHT_PROP_GRIDLINE_VALUE, 4, 4},
        {CHT_PROP_CHART_STYLE, -1, 2},
        {49, -1, 6},
        {CHT_PROP_LINK_SLOT_SOURCE, -1, 6},
        {CHT_PROP_SERIES_NAME_SOURCE, -1, 6},
        {0x1234, -1, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(chPropertyType(c.id), c.type) << std::hex << c.id;
        EXPECT_EQ(chPropValueType(c.id), c.checked) << std::hex << c.id;
    }
    const ChtPropertyInfo *index = chFindPropertyInfo(CHT_PROP_SERIES_INDEX);
    ASSERT_NE(index, nullptr);
    EXPECT_STREQ(index->name, "Index");
    EXPECT_EQ(index->flags, CHT_PROP_READ_ONLY);
    EXPECT_EQ(index->help, 5011u);
    // Methods by id over all groups: a method may share a property's id.
    const ChtMethodInfo *paste = chFindMethodInfo(CHT_METHOD_PASTE_PICTURE);
    ASSERT_NE(paste, nullptr);
    EXPECT_STREQ(paste->name, "PastePicture");
    EXPECT_EQ(paste->argument_count, 1);
    EXPECT_EQ(chFindMethodInfo(CHT_PROP_SERIES_INDEX), nullptr);
    int32_t properties = 0;
    for (int32_t g = 0; g < CHT_MEMBER_GROUPS; ++g) {
        const ChtMemberGroup *group = chMemberGroupAt(g);
        ASSERT_NE(group, nullptr);
        for (uint16_t i = 0; i < group->property_count; ++i)
            EXPECT_EQ(group->properties[i].id >> 8, group->key) << group->properties[i].name;
        properties += group->property_count;
    }
    EXPECT_EQ(chMemberGroupAt(CHT_MEMBER_GROUPS), nullptr);
    EXPECT_EQ(properties, 240);
}

class ChartPropDispatch : public CurrentOwnDataChart {};

TEST_F(ChartPropDispatch, AnEmptyListChangesNothing) {
    ChtPropRequest list[1] = {};
    const uint16_t changes = chart->change_counter;
    EXPECT_EQ(chSetProperties(CHT_DESIGNATOR_SELECTION, list, 1), 0);
    EXPECT_EQ(chGetProperties(CHT_DESIGNATOR_SELECTION, list), 0);
    EXPECT_EQ(chart->change_counter, changes);
    EXPECT_EQ(chart->needs_layout, 0u);
}

TEST_F(ChartPropDispatch, TypeChecksRequestByRequest) {
    double d = 1.0;
    char text[8] = "abc";
    ChtPropRequest list[] = {
        {49, 0, 0, 0, 0},                        // the colour table needs its pointer
        {CHT_PROP_GRIDLINE_VALUE, 0, 0, 0, 5},   // a double needs a pointer
        {CHT_PROP_CHART_TYPE, 0, 0, 0, P(&d)},   // a short needs a number
        {CHT_PROP_NAME, 0, 0, 0, 7},             // a text needs a pointer
        {CHT_PROP_LINK_SLOT_SOURCE, 0, 0, 0, 0}, // 0 is no string: checked, then decided by the switch
        {0x1234, 0, 0, 0, P(text)},              // unknown everywhere
        {},
    };
    // The link slot names no object: the switch answers 1 for 0xA507.
    chart->link_slot_kind = 3;
    chart->link_slot_index = 9;
    chSetProperties(CHT_DESIGNATOR_SELECTION, list, 0);
    EXPECT_EQ(list[0].state, CHT_PROP_MISSING);
    EXPECT_EQ(list[1].state, CHT_PROP_MISSING);
    EXPECT_EQ(list[2].state, CHT_PROP_BAD_VALUE);
    EXPECT_EQ(list[3].state, CHT_PROP_MISSING);
    EXPECT_NE(list[4].state, CHT_PROP_MISSING);
    EXPECT_EQ(list[5].state, CHT_PROP_NOT_MINE);
    // Nothing failed into a change.
    EXPECT_EQ(chart->needs_layout, 0u);
}

TEST_F(ChartPropDispatch, SeriesBeyondThirtyAnswerOneForEveryRequest) {
    ChtPropRequest list[] = {{CHT_PROP_USE_2Y_AXIS, 0, 0, 0, 1},
                             {CHT_PROP_VISIBLE, 0, 0, 0, 1},
                             {CHT_PROP_BORDER_FORE_COLOR_INDEX, 0, 0, 0, 5},
                             {}};
    const uint32_t d = chMakeDesignator(ChtObjSeries, 30, CHT_ITEM_NONE);
    chSetProperties(d, list, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list[i].state, CHT_PROP_NOT_MINE) << i;
    ChtPropRequest get[] = {{CHT_PROP_USE_2Y_AXIS, 0, 0, 0, 77}, {CHT_PROP_VISIBLE, 0, 0, 0, 77}, {}};
    chGetProperties(chMakeDesignator(ChtObjSeriesLabels, 31, CHT_ITEM_NONE), get);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(get[i].state, CHT_PROP_NOT_MINE) << i;
        EXPECT_EQ(get[i].value, 77) << i;
    }
}

TEST_F(ChartPropDispatch, AxisScalesNeedAnAxis) {
    double d = 10.0;
    ChtPropRequest list[] = {{CHT_PROP_MAXIMUM, 0, 0, 0, P(&d)}, {CHT_PROP_MAJOR_TICKMARK_PLACEMENT, 0, 0, 0, 1}, {}};
    chSetProperties(chMakeDesignator(ChtObjTitle, 0, CHT_ITEM_NONE), list, 0);
    EXPECT_EQ(list[0].state, CHT_PROP_NOT_MINE);
    EXPECT_EQ(list[1].state, CHT_PROP_NOT_MINE);
}

TEST_F(ChartPropDispatch, UndoNeedsTheOldValue) {
    // With undo on, the old value is read first: a property that cannot be
    // read is not set, and the getter's answer is the request's.
    chart->undo_setting = 1;
    ChtPropRequest list[] = {{0x1234, 0, 0, 0, 3}, {}};
    chSetProperties(CHT_DESIGNATOR_SELECTION, list, 1);
    EXPECT_EQ(list[0].state, CHT_PROP_NOT_MINE);
    EXPECT_EQ(chart->needs_layout, 0u);
}

TEST_F(ChartPropDispatch, OneRecordThroughTheHostSeam) {
    ChtPropertyRecord record = {0x1234, 0, 0, 0, 9};
    chPropertySet(chart, &record, CHT_DESIGNATOR_SELECTION, 0);
    EXPECT_EQ(record.state, CHT_PROP_NOT_MINE);
    record.state = 0;
    chPropertyGet(chart, &record, CHT_DESIGNATOR_SELECTION);
    EXPECT_EQ(record.state, CHT_PROP_NOT_MINE);
    EXPECT_EQ(record.value, 9);
}

// The language module holds the undo descriptions of the setter's actions
// (each with its redo text at the next id) and the style file pattern.
TEST_F(ChartPropDispatch, UndoDescriptionsAndTheStyleFilePatternAreThere) {
    for (uint32_t id = CHT_UNDO_TEXT; id <= CHT_UNDO_OTHER + 1; ++id) {
        char text[128] = "";
        EXPECT_GT(chLoadResString(id, text, sizeof text), 0) << id;
        EXPECT_NE(text[0], 0) << id;
    }
    char pattern[64] = "";
    chLoadResString(353, pattern, sizeof pattern);
    EXPECT_EQ(pattern[0], '*');
}
