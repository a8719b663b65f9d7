// The script type information through the test host: the descriptor, and
// classes, properties, methods, events, enumerations and their members
// looked up by number and by name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/core/property_ids.h"
#include "chart/tests/host/host_fixture.h"
#include "zvcher22/chart_typeinfo.h"

namespace {

constexpr int kNoClass = -1;
constexpr intptr_t kUntouched = -77;

class ChartTypeInfoTest : public charttest::HostChart {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HostChart::SetUp());
        const ChtTypeInfo *got = nullptr;
        ASSERT_EQ(Class(CHT_TYPEINFO_GET, reinterpret_cast<intptr_t>(&got)), 0);
        ASSERT_NE(got, nullptr);
        info = got;
    }
    int32_t Class(int32_t code, intptr_t a1, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0, void *out = nullptr) {
        return host.lib().LibClassGenPurpose(code, a1, a2, a3, a4, reinterpret_cast<intptr_t>(out));
    }
    // The identifier of class n as the host finds it in the descriptor.
    intptr_t Id(int n) const { return n == kNoClass ? 0 : reinterpret_cast<intptr_t>(info->class_ids[n]); }
    // A lookup whose result is a record: its status, *out the record.
    int32_t Lookup(int32_t code, uint8_t selector, intptr_t scope, intptr_t key, const void **out) {
        *out = reinterpret_cast<const void *>(kUntouched);
        return Class(code, reinterpret_cast<intptr_t>(info), scope, 0x7700 | selector, key, out);
    }

    const ChtTypeInfo *info = nullptr;
};

TEST_F(ChartTypeInfoTest, TheDescriptor) {
    EXPECT_EQ(info->class_count, 47u);
    EXPECT_EQ(info->group_count, 69u);
    EXPECT_EQ(info->enum_count, 39u);
    EXPECT_EQ(Class(CHT_TYPEINFO_RELEASE, reinterpret_cast<intptr_t>(info)), 0);
    // The same descriptor every time.
    const ChtTypeInfo *again = nullptr;
    EXPECT_EQ(Class(CHT_TYPEINFO_GET, reinterpret_cast<intptr_t>(&again)), 0);
    EXPECT_EQ(again, info);
    // Identifiers: class 0 all zeros, the others one first part each and the
    // shared rest.
    const uint8_t tail[8] = {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7};
    const ChtClassId zero = {};
    EXPECT_EQ(std::memcmp(info->class_ids[0], &zero, sizeof zero), 0);
    const ChtClassId *chart_id = info->class_ids[9];
    EXPECT_EQ(chart_id->data1, 0x29131C03u);
    EXPECT_EQ(chart_id->data2, 0x2EED);
    EXPECT_EQ(chart_id->data3, 0x1069);
    EXPECT_EQ(std::memcmp(chart_id->data4, tail, 8), 0);
    EXPECT_EQ(info->class_ids[46]->data1, 0x29131C2Eu);

    // Classes: the top object, a collection of objects, the one with index
    // type 0, a derived class.
    struct ClassCase {
        int n;
        const char *name;
        uint16_t base;
        uint32_t collection, top, element, index;
        uint16_t groups;
    };
    const ClassCase classes[] = {
        {9, "ChartBase", 1, 0, 1, 0xA, 0xA, 7},
        {12, "ChartTextLabels", 2, 1, 0, 0x00088209, 1, 4},
        {28, "ChartSeriesCollection", 2, 1, 0, 0x001B8209, 0, 0},
        {46, "ChartAxisTitle", 14, 0, 0, 0xA, 0xA, 1},
    };
    for (const ClassCase &c : classes) {
        SCOPED_TRACE(c.name);
        const ChtClassInfo &r = info->classes[c.n];
        EXPECT_STREQ(r.name, c.name);
        EXPECT_EQ(r.number, c.n);
        EXPECT_EQ(r.base, c.base);
        EXPECT_EQ(r.collection, c.collection);
        EXPECT_EQ(r.top_object, c.top);
        EXPECT_EQ(r.element_type, c.element);
        EXPECT_EQ(r.index_type, c.index);
        EXPECT_EQ(r.group_count, c.groups);
    }
    EXPECT_EQ(info->classes[9].groups[1]->key, 0xA0u);
    // Every group listed in the descriptor holds members of its own key only.
    for (uint32_t g = 0; g < info->group_count; ++g) {
        const ChtMemberGroup *group = info->groups[g];
        for (uint16_t i = 0; i < group->method_count; ++i)
            EXPECT_EQ(group->methods[i].id >> 8, group->key) << group->methods[i].name;
        for (uint16_t i = 0; i < group->event_count; ++i)
            EXPECT_EQ(group->events[i].id >> 8, group->key) << group->events[i].name;
    }
}

TEST_F(ChartTypeInfoTest, MembersByNumberAndByName) {
    enum Kind { kClassRecord, kProperty, kMethod, kEvent, kEnum };
    struct Case {
        int32_t code;
        uint8_t selector;
        int scope; // a class number, or kNoClass
        intptr_t key;
        const char *name;  // the key for 1003
        const char *found; // the record's name, or null when the lookup fails
        uint32_t id;       // the member's id or the enumeration's
        uint32_t type;     // a property's type code
        uint32_t flags;
    };
    const Case cases[] = {
        // Through the bases: ChartAxisTitle has group 48 of its own and
        // reaches CF through ChartTextEntry, but DC nowhere.
        {1002, 1, 46, 0xDC00, nullptr, nullptr, 0, 0, 0},
        {1002, 1, 46, 0xCF00, nullptr, "Font", 0xCF00, 0x00058209, 0},
        {1002, 1, 46, CHT_PROP_VISIBLE, nullptr, "Visible", CHT_PROP_VISIBLE, 1, 0},
        {1003, 1, 17, 0, "visible", "Visible", CHT_PROP_VISIBLE, 1, 0},
        {1003, 1, 17, 0, "VISIBLEX", nullptr, 0, 0, 0},
        {1002, 1, 27, 0xA106, nullptr, "Name", 0xA106, 6, CHT_PROP_READ_ONLY},
        {1002, 1, 31, 0xB201, nullptr, "RSquared", 0xB201, 4, CHT_PROP_READ_ONLY},
        {1002, 1, 9, 0x4E00, nullptr, nullptr, 0, 0, 0}, // the chart has no group 4E
        {1002, 1, 23, 0x4E00, nullptr, "X", 0x4E00, 2, 0},
        // Without a class: the 69 groups, those of no class among them.
        {1002, 1, kNoClass, 0x0608, nullptr, "Width", 0x0608, 1, 0},
        {1003, 1, kNoClass, 0, "SizeIsManual", "SizeIsManual", 0xC901, 1, 0},
        {1002, 1, kNoClass, 0x12345, nullptr, nullptr, 0, 0, 0},
        // Methods and events, a property sharing a method's id.
        {1002, 2, 25, 0xC400, nullptr, "PastePicture", 0xC400, 0, 0},
        {1002, 1, 25, 0xC400, nullptr, "HasPicture", 0xC400, 1, CHT_PROP_READ_ONLY},
        {1003, 2, 9, 0, "applychartstyle", "ApplyChartStyle", 0xAF01, 0, 0},
        {1003, 2, 9, 0, "PastePicture", nullptr, 0, 0, 0},
        {1003, 2, kNoClass, 0, "Cancel", "Cancel", 0xB802, 0, 0},
        {1002, 3, 46, 0x4601, nullptr, "OnDeselect", 0x4601, 0, 0},
        {1003, 3, 17, 0, "onselect", "OnSelect", 0x4600, 0, 0},
        {1002, 3, 18, 0x4600, nullptr, nullptr, 0, 0, 0}, // the axis scale has no group 46
        // Classes by name; enumerations by id and name.
        {1003, 0, kNoClass, 0, "chartpieslices", "ChartPieSlices", 0, 0, 0},
        {1003, 0, kNoClass, 0, "Chart", nullptr, 0, 0, 0},
        {1003, 4, kNoClass, 0, "fillpattern", "FillPattern", 0x33, 0, 0},
        {1003, 4, kNoClass, 0, "ShadowSize", "ShadowSize", 0x39, 0, 0},
        {1003, 4, kNoClass, 0, "NoSuchEnum", nullptr, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.selector) + " " +
                     (c.name ? c.name : std::to_string(c.key)));
        const void *out = nullptr;
        const intptr_t key = c.name ? reinterpret_cast<intptr_t>(c.name) : c.key;
        ASSERT_EQ(Lookup(c.code, c.selector, Id(c.scope), key, &out), c.found ? 0 : 1);
        if (!c.found) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        switch (c.selector) {
        case kClassRecord:
            EXPECT_STREQ(static_cast<const ChtClassInfo *>(out)->name, c.found);
            break;
        case kProperty: {
            const auto *p = static_cast<const ChtPropertyInfo *>(out);
            EXPECT_STREQ(p->name, c.found);
            EXPECT_EQ(p->id, c.id);
            EXPECT_EQ(p->type, c.type);
            EXPECT_EQ(p->flags, c.flags);
            EXPECT_EQ(p->help, 5011u);
            break;
        }
        case kMethod:
        case kEvent: {
            const auto *m = static_cast<const ChtMethodInfo *>(out);
            EXPECT_STREQ(m->name, c.found);
            EXPECT_EQ(m->id, c.id);
            EXPECT_EQ(m->types[1], CHT_TYPE_ANY_OBJECT);
            EXPECT_EQ(m->help, 5011u);
            break;
        }
        default: {
            const auto *e = static_cast<const ChtEnumInfo *>(out);
            EXPECT_STREQ(e->name, c.found);
            EXPECT_EQ(e->id, c.id);
        }
        }
    }
}

TEST_F(ChartTypeInfoTest, MethodTypeLists) {
    const void *out = nullptr;
    ASSERT_EQ(Lookup(1002, 2, Id(2), 0xE400, &out), 0); // Item of BaseCollection
    const auto *item = static_cast<const ChtMethodInfo *>(out);
    EXPECT_EQ(item->argument_count, 2);
    EXPECT_EQ(item->types[0], 0x00018209u); // a BaseObject
    EXPECT_EQ(item->types[2], CHT_TYPE_SHORT);
    EXPECT_STREQ(item->argument_names[0], "Index");
    ASSERT_EQ(Lookup(1002, 2, Id(9), 0xAF00, &out), 0);
    const auto *save = static_cast<const ChtMethodInfo *>(out);
    EXPECT_EQ(save->types[0], CHT_TYPE_NONE);
    EXPECT_EQ(save->types[2], CHT_TYPE_TEXT);
    EXPECT_STREQ(save->argument_names[0], "FileName");
    ASSERT_EQ(Lookup(1002, 2, Id(9), 0x4600, &out), 0);
    EXPECT_EQ(static_cast<const ChtMethodInfo *>(out)->argument_names, nullptr);
}

TEST_F(ChartTypeInfoTest, EnumerationsAndTheirMembers) {
    struct ById {
        uint32_t id;
        const char *name;
    };
    // An id shared by two enumerations gives the first in table order.
    const ById by_id[] = {{0x39, "NumericFormatType"}, {0xBA, "ChartSliceValueLabelPlacement"}, {0xA2, "ChartType"}};
    for (const ById &c : by_id) {
        SCOPED_TRACE(c.name);
        const void *out = nullptr;
        ASSERT_EQ(Lookup(1002, 4, reinterpret_cast<intptr_t>(&c.id), 0, &out), 0);
        EXPECT_STREQ(static_cast<const ChtEnumInfo *>(out)->name, c.name);
    }
    const uint32_t unknown = 0x77;
    const void *out = nullptr;
    EXPECT_EQ(Lookup(1002, 4, reinterpret_cast<intptr_t>(&unknown), 0, &out), 1);
    EXPECT_EQ(out, nullptr);

    // Names of values (1002) and values of names (1003).
    constexpr uint32_t kAny = 0xFFFFFFFF; // no id: every enumeration
    struct Member {
        uint32_t id;
        int value;
        const char *name;
        bool found;
    };
    const Member members[] = {
        {0xAF, 2, "ShadowFront", true},     // counted from 1
        {0xAF, 0, nullptr, false},          // below the first
        {0xA3, 255, "DefaultMarker", true}, // from the value list
        {0x33, 64, "GradVertFG2BG", true},  //
        {0x33, 35, nullptr, false},         // a gap in the list
        {0x33, 5, "DoubleCoarseRightHatch", true},
        {0x39, 11, "ISO Currency", true}, // NumericFormatType, never ShadowSize
        {0xA0, 9, nullptr, false},        // past the end
        {kAny, 3, "West", true},          // the first enumeration answers
        {0xCD, 1, "", true},              // ChartResetLayout's names are empty
        {0x14, 0, nullptr, false},        // TextFont has no members
    };
    for (const Member &m : members) {
        SCOPED_TRACE(std::to_string(m.id) + " " + std::to_string(m.value));
        const intptr_t scope = m.id == kAny ? 0 : reinterpret_cast<intptr_t>(&m.id);
        const void *name = nullptr;
        ASSERT_EQ(Lookup(1002, 5, scope, m.value, &name), m.found ? 0 : 1);
        if (m.found)
            EXPECT_STREQ(static_cast<const char *>(name), m.name);
        else
            EXPECT_EQ(name, nullptr);
    }

    struct Value {
        uint32_t id;
        const char *name;
        int32_t status;
        uint16_t value;
    };
    const Value values[] = {
        {0xAF, "shadowfront", 0, 2},
        {0xA3, "DefaultMarker", 0, 255},
        {0x33, "DoubleCoarseRightHatch", 0, 3}, // the first of the two
        {0xB1, "Clockwise", 0, 2},
        {0xBA, "LabelsInside", 0, 1},
        {0x39, "ThickShadow", 1, 0}, // only the first record with the id is searched
        {kAny, "ThickShadow", 0, 2},
        {kAny, "LabelsBelow", 0, 2},
        {0xA2, "Nowhere", 1, 0},
    };
    for (const Value &v : values) {
        SCOPED_TRACE(v.name);
        const intptr_t scope = v.id == kAny ? 0 : reinterpret_cast<intptr_t>(&v.id);
        uint16_t value = 0x7777;
        EXPECT_EQ(Class(1003, reinterpret_cast<intptr_t>(info), scope, 5, reinterpret_cast<intptr_t>(v.name), &value),
                  v.status);
        EXPECT_EQ(value, v.value);
    }
}

TEST_F(ChartTypeInfoTest, RefusedLookupsLeaveTheResult) {
    const ChtTypeInfo other = {};
    struct Case {
        int32_t code;
        intptr_t descriptor;
        intptr_t selector;
    };
    const Case cases[] = {
        {1002, reinterpret_cast<intptr_t>(&other), 1}, {1003, 0, 0}, {1002, 0, 0}, {1002, -1, 6}, {1003, -1, 0xFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const intptr_t descriptor = c.descriptor == -1 ? reinterpret_cast<intptr_t>(info) : c.descriptor;
        intptr_t out = kUntouched;
        EXPECT_EQ(Class(c.code, descriptor, Id(9), c.selector, reinterpret_cast<intptr_t>("Type"), &out), 1);
        EXPECT_EQ(out, kUntouched);
    }
    // A class identifier that no class has finds nothing.
    ChtClassId stranger = *info->class_ids[9];
    stranger.data1 = 0x12345678;
    const void *out = nullptr;
    EXPECT_EQ(Lookup(1002, 0, reinterpret_cast<intptr_t>(&stranger), 0, &out), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Lookup(1002, 1, reinterpret_cast<intptr_t>(&stranger), 0xA000, &out), 1);
    EXPECT_EQ(out, nullptr);
    // The zero identifier is class 0's.
    const ChtClassId zero = {};
    ASSERT_EQ(Lookup(1002, 0, reinterpret_cast<intptr_t>(&zero), 0, &out), 0);
    EXPECT_STREQ(static_cast<const ChtClassInfo *>(out)->name, "Null");
}

} // namespace
