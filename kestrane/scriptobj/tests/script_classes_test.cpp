// The script classes: descriptors and identifiers, the registration order,
// the acceptance test and what the control procedures forward.
#include <gtest/gtest.h>

#include <cstring>

#include "kestrane/macro/scripthost/class_hooks.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/scriptobj/script_classes.h"
#include "kestrane/scriptobj/script_object.h"

namespace {

class Counted : public AScriptObject {
  public:
    ~Counted() override { ++Freed(); }
    static int &Freed() {
        static int n = 0;
        return n;
    }
    uint16_t GetClassNumber() override { return 29; }
};

class ScriptClassesTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallScriptClasses(); }
    void TearDown() override {
        EmptyScriptObjectRegistry();
        ScriptHooks() = ScriptHostHooks{};
    }
    // The control procedure of a class, as the runtime reaches it.
    static ZsClassProc Procedure(uint16_t number) { return GetScriptClassProcedure(0, kScriptClassMessage, 0, number); }
    static ZsValue Cell(void *object) {
        ZsValue cell{};
        cell.type = ZS_TYPE_OBJECT;
        cell.value.object = object;
        return cell;
    }
    int engine_ = 0;
};

TEST_F(ScriptClassesTest, DescriptorsAndIdentifiers) {
    struct Case {
        uint16_t number;
        const char *name;
        uint32_t numbers, kind, flags, help;
    };
    const Case cases[] = {
        {1, "Window", 1, 2, 0, 62043},
        // The property count shares the kind word (14 for DocWindow).
        {2, "DocWindow", 0x10002, 14u << 16 | 2, 0, 62015},
        {4, "View", 4, 10u << 16, 0, 62042},
        {28, "Collection", 0x23001C, 1, 0x801, 62009},
        {30, "Color", 30, 10u << 16, 0x801, 62010},
        {35, "BaseCollection", 35, 1u << 16 | 1, 0x801, 62003},
        {47, "FindTopLowest", 47, 2, 0, 62049},
        {25, "BodyPanel", 0x150019, 2u << 16 | 2, 0, 62004},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZsClassDescriptor *d = ScriptClassDescriptor(c.number);
        ASSERT_TRUE(d);
        EXPECT_STREQ(d->name, c.name);
        EXPECT_EQ(d->numbers, c.numbers);
        EXPECT_EQ(d->object_type, 9u);
        EXPECT_EQ(d->kind_and_properties, c.kind);
        EXPECT_EQ(d->flags, c.flags);
        EXPECT_EQ(d->help, c.help);
        EXPECT_EQ(ScriptClassIds()[c.number].data1, 0x1AAF5D60u + c.number);
    }
    EXPECT_FALSE(ScriptClassDescriptor(0));
    EXPECT_FALSE(ScriptClassDescriptor(48));
    const ZsClassId zero{};
    EXPECT_EQ(std::memcmp(&ScriptClassIds()[0], &zero, sizeof zero), 0);
}

TEST_F(ScriptClassesTest, TheRegistrationOrder) {
    int count = 0;
    const ScriptClassRow *rows = ScriptClassRows(&count);
    ASSERT_EQ(count, 47);
    EXPECT_EQ(rows[0].number, 27);
    EXPECT_EQ(rows[1].number, 26);
    EXPECT_EQ(rows[18].number, 1);
    EXPECT_EQ(rows[46].number, 47);
    bool seen[48] = {};
    for (int i = 0; i < count; ++i) {
        EXPECT_FALSE(seen[rows[i].number]) << rows[i].number;
        seen[rows[i].number] = true;
        EXPECT_EQ(rows[i].descriptor, ScriptClassDescriptor(rows[i].number));
        EXPECT_TRUE(rows[i].proc);
    }
    EXPECT_EQ(ScriptHooks().classCount, 47);
}

TEST_F(ScriptClassesTest, TheAcceptanceTest) {
    Counted table;
    ZsValue cell = Cell(&table);
    ZsValue empty{};
    EXPECT_FALSE(AcceptScriptMessage(nullptr, ZS_MSG_ADD_REF, &cell));
    EXPECT_FALSE(AcceptScriptMessage(&engine_, ZS_MSG_ADD_REF, nullptr));
    EXPECT_TRUE(AcceptScriptMessage(&engine_, ZS_MSG_BIND_NAME, &empty));
    EXPECT_TRUE(AcceptScriptMessage(&engine_, ZS_MSG_CREATE, &empty));
    EXPECT_FALSE(AcceptScriptMessage(&engine_, ZS_MSG_PROP_GET, &cell)) << "not registered";
    RegisterScriptObject(&table, 1);
    EXPECT_TRUE(AcceptScriptMessage(&engine_, ZS_MSG_PROP_GET, &cell));
    // A 263 with no cell answers 0 and leaves the record alone.
    ZsPropertyRecord untouched{nullptr, 12345, nullptr};
    EXPECT_EQ(Procedure(29)(&engine_, ZS_MSG_PROP_GET, nullptr, &untouched), 0);
    EXPECT_EQ(untouched.member_id, 12345);
    UnregisterScriptObject(&table, 1);
}

// A detached object still counts its references, answers nothing else, and
// goes with the last reference.
TEST_F(ScriptClassesTest, ADetachedObjectOnlyCountsAndIsFreedAtZero) {
    Counted::Freed() = 0;
    auto *table = new Counted;
    RegisterScriptObject(table, 1);
    ZsValue cell = Cell(table);
    ZsClassProc procedure = Procedure(29);
    procedure(&engine_, ZS_MSG_ADD_REF, &cell, nullptr);
    procedure(&engine_, ZS_MSG_ADD_REF, &cell, nullptr);
    EXPECT_EQ(table->scriptRefs, 2);
    ReleaseScriptObject(table, 1);
    ASSERT_EQ(Counted::Freed(), 0);
    EXPECT_TRUE(table->flags & kScriptObjectDetached);
    ZsValue result{};
    ZsPropertyRecord get{&result, 801, nullptr};
    EXPECT_EQ(procedure(&engine_, ZS_MSG_PROP_GET, &cell, &get), 0);
    EXPECT_FALSE(AcceptScriptMessage(&engine_, ZS_MSG_PROP_GET, &cell));
    procedure(&engine_, ZS_MSG_DROP_REF, &cell, nullptr);
    EXPECT_EQ(table->scriptRefs, 1);
    EXPECT_EQ(Counted::Freed(), 0);
    procedure(&engine_, ZS_MSG_DROP_REF, &cell, nullptr);
    EXPECT_EQ(Counted::Freed(), 1);
}

// The program's own three classes carry their members; every other class
// waits for its own with empty tables.
TEST_F(ScriptClassesTest, TheApplicationClassesMemberTables) {
    struct Case {
        uint16_t number;
        uint32_t properties, methods, events;
        int32_t low, high; // the property ids' range
    };
    const Case cases[] = {{1, 0, 5, 0, 0, 0}, {3, 2, 5, 0, 56000, 56001}, {26, 19, 7, 7, 50000, 50020}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const ZsClassDescriptor *d = ScriptClassDescriptor(c.number);
        EXPECT_EQ(d->kind_and_properties, c.properties << 16 | 2);
        EXPECT_EQ(d->method_count, c.methods);
        EXPECT_EQ(d->event_count, c.events);
        for (uint32_t i = 0; i < c.properties; ++i) {
            const ZsPropertyEntry &p = d->properties[i];
            EXPECT_GE(p.id, c.low) << p.name;
            EXPECT_LE(p.id, c.high) << p.name;
            // Hidden exactly where there is no help topic.
            EXPECT_EQ((p.flags & 0x8000) != 0, (p.flags >> 16) == 0) << p.name;
        }
        for (uint32_t i = 0; i < c.methods; ++i) {
            const ZsMethodEntry &m = d->methods[i];
            EXPECT_EQ(m.method >> 16, 0x0400u) << m.name;
            EXPECT_EQ(m.types[1], 0xFFFF8209u) << m.name << ": the object itself";
            // Every argument is passed by value.
            for (uint32_t a = 2; a <= (m.counts & 0xFFFF); ++a)
                EXPECT_TRUE(m.types[a] & ZS_DT_BYVAL) << m.name;
        }
    }
    const ZsClassDescriptor *application = ScriptClassDescriptor(26);
    const ZsMethodEntry &open = application->methods[4];
    EXPECT_STREQ(open.name, "OpenDocument");
    EXPECT_EQ(open.method, 0x0400C353u);
    EXPECT_EQ(open.counts, 7u);
    EXPECT_EQ(open.types[0], 0x1B8209u);
    EXPECT_STREQ(open.arg_names[5], "MakeVisible");
    EXPECT_EQ(open.types[7], uint32_t(ZS_DT_VARIANT | ZS_DT_BYVAL | ZS_DT_OPTIONAL));
    EXPECT_EQ(application->methods[0].counts >> 16, 0x8000u) << "CloseWindow is hidden";
    EXPECT_EQ(application->properties[13].id, 50014);
    EXPECT_EQ(application->properties[13].flags, 60456u << 16 | 1) << "Name: read-only with its help";
    EXPECT_EQ(application->events[2].counts, 61018u << 16 | 1) << "DocumentCreated";
    // FindTopLowest has its NEW and GetAt and no properties.
    const ZsClassDescriptor *later = ScriptClassDescriptor(47);
    EXPECT_EQ(later->properties, nullptr);
    EXPECT_EQ(later->method_count, 2u);
    EXPECT_STREQ(later->methods[1].name, "GetAt");
    // Display lists its 17 properties and 6 methods; the shapes their
    // style members, which the Display code carries out.
    const ZsClassDescriptor *display = ScriptClassDescriptor(5);
    EXPECT_EQ(display->kind_and_properties >> 16, 17u);
    EXPECT_STREQ(display->properties[4].name, "Name");
    EXPECT_EQ(display->properties[6].flags & 1, 1u) << "Page is read-only";
    EXPECT_EQ(display->method_count, 6u);
    const ZsClassDescriptor *ellipse = ScriptClassDescriptor(38);
    EXPECT_EQ(ellipse->kind_and_properties >> 16, 5u);
    EXPECT_EQ(ellipse->properties[1].id, 118) << "Border";
}

TEST_F(ScriptClassesTest, TheDocumentClassesMemberTables) {
    struct Case {
        uint16_t number;
        uint32_t properties, methods, events;
        const char *firstMethod;
        uint32_t firstWord;
    };
    const Case cases[] = {
        {2, 14, 32, 6, "FillField", 0x0400D8D1u},
        {27, 25, 4, 0, "Activate", 0x04009C40u},
        {29, 8, 12, 0, "CreateResultSet", 0x0400AFC8u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const ZsClassDescriptor *d = ScriptClassDescriptor(c.number);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->kind_and_properties >> 16, c.properties);
        EXPECT_EQ(d->method_count, c.methods);
        EXPECT_EQ(d->event_count, c.events);
        EXPECT_STREQ(d->methods[0].name, c.firstMethod);
        EXPECT_EQ(d->methods[0].method, c.firstWord);
    }
    const ZsClassDescriptor *window = ScriptClassDescriptor(2);
    EXPECT_STREQ(window->methods[8].name, "CopyView") << "after the first eight, in id order";
    EXPECT_EQ(window->methods[0].types[3], uint32_t(ZS_DT_STRING | ZS_DT_BYVAL)) << "FillValue";
    EXPECT_EQ(window->events[5].id, 55501) << "ViewSwitch";
}

// The procedures of Window, View, Display and Panel forward without the
// test; a cell without an object answers 0.
TEST_F(ScriptClassesTest, PlainProceduresForwardWithoutTheTest) {
    Counted loose;
    ZsValue cell = Cell(&loose);
    Procedure(5)(&engine_, ZS_MSG_ADD_REF, &cell, nullptr);
    EXPECT_EQ(loose.scriptRefs, 1) << "Display forwards an unregistered object";
    Procedure(29)(&engine_, ZS_MSG_ADD_REF, &cell, nullptr);
    EXPECT_EQ(loose.scriptRefs, 1) << "Table refuses it";
    ZsValue empty{};
    EXPECT_EQ(Procedure(1)(&engine_, ZS_MSG_ADD_REF, &empty, nullptr), 0);
}

} // namespace
