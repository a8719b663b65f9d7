// The format painter's style: what it takes from its source and what a
// target takes from it.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/object.h"
#include "kestrane/styles/fast_format.h"
#include "kestrane/styles/style_object.h"

namespace {

// Bound fields and field formats of the test's objects.
struct Binding {
    uint32_t field = 0;
    uint32_t format = 0;
};
std::map<const DesignObject *, Binding> &Bindings() {
    static std::map<const DesignObject *, Binding> bindings;
    return bindings;
}

ObjectResult BoundProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    Binding &b = Bindings()[o];
    if (message == ObjMsgFieldRef && (flags & kMsgQuery))
        return b.field;
    if (message == kObjMsgFieldFormat && (flags & kMsgSet)) {
        b.format = uint32_t(data);
        return 1;
    }
    if (message == kObjMsgFieldFormat && (flags & kMsgQuery))
        return b.format;
    return DefaultObjectProc(o, message, flags, data);
}

// Fields 1 and 3 hold text (type 1), field 2 a number (type 2).
int32_t TypeOf(AJoin *, uint32_t field) {
    switch (field) {
    case 1:
    case 3:
        return 1;
    case 2:
        return 2;
    default:
        return kNoSourceField;
    }
}

class FastFormatStyle : public ::testing::Test {
  protected:
    void SetUp() override {
        for (DesignObject *o : {&source_, &target_}) {
            o->proc = BoundProc;
            o->styleRef = kNoStyle;
            o->style.lineWidth = 320;
        }
        source_.style.fillColour = 0x0000FF;
        target_.style.fillColour = 0x00FF00;
    }
    void TearDown() override { Bindings().clear(); }
    void Bind(const DesignObject &o, uint32_t field, uint32_t format) { Bindings()[&o] = {field, format}; }
    DesignObject source_{};
    DesignObject target_{};
};

TEST_F(FastFormatStyle, PickedUpFromAnObjectItKeepsTheSourceFieldsTypeAndFormat) {
    Bind(source_, 2, 77);
    AFastFormatTempStyle style(&source_, nullptr, TypeOf);
    EXPECT_STREQ(style.ClassName(), "AFastFormatTempStyle");
    EXPECT_EQ(style.sourceFieldType, 2);
    EXPECT_EQ(style.sourceFieldFormat, 77u);
    EXPECT_EQ(style.object1.fill, 0x0000FFu);

    Bind(source_, 0, 5);
    EXPECT_EQ(AFastFormatTempStyle(&source_, nullptr, TypeOf).sourceFieldType, kNoSourceField);
}

// The target always takes the look; its field format only when its field
// has the source's type.
TEST_F(FastFormatStyle, ATargetTakesTheFieldFormatOnlyForTheSameFieldType) {
    struct Case {
        const char *what;
        uint32_t sourceField, targetField;
        uint32_t formatAfter;
    } cases[] = {
        {"same type, another field", 1, 3, 77}, {"same field", 2, 2, 77},          {"another type", 1, 2, 9},
        {"target bound to none", 1, 0, 9},      {"source bound to none", 0, 3, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        target_.style.fillColour = 0x00FF00;
        Bind(source_, c.sourceField, 77);
        Bind(target_, c.targetField, 9);
        const AFastFormatTempStyle style(&source_, nullptr, TypeOf);
        const AFastFormatTempStyle old(&target_, nullptr, TypeOf);
        style.ApplyToObject(&target_, old, nullptr, TypeOf);
        EXPECT_EQ(target_.style.fillColour, 0x0000FFu);
        EXPECT_EQ(Bindings()[&target_].format, c.formatAfter);
    }
}

TEST_F(FastFormatStyle, UnderANamedOldStyleOrFromAnAreaNoFormatTravels) {
    Bind(source_, 1, 77);
    Bind(target_, 3, 9);
    const AFastFormatTempStyle style(&source_, nullptr, TypeOf);
    AStyleSheet named = StyleFromObject(&target_);
    style.ApplyToObject(&target_, named);
    EXPECT_EQ(target_.style.fillColour, 0x0000FFu);
    EXPECT_EQ(Bindings()[&target_].format, 9u);

    auto area = std::make_unique<PanelContainer>();
    *area = PanelContainer{};
    area->style.fillColour = 0x123456;
    area->styleRef = kNoStyle;
    const AFastFormatTempStyle fromArea(*area);
    EXPECT_EQ(fromArea.sourceFieldType, kNoSourceField);
    EXPECT_EQ(fromArea.object2.fill, 0x123456u);
    fromArea.ApplyToObject(&target_, AFastFormatTempStyle(&target_, nullptr, TypeOf), nullptr, TypeOf);
    EXPECT_EQ(Bindings()[&target_].format, 9u);
}

// The style picked up from an area goes on to containers and panel entries
// as every style does: a fill that still shows the old style's colour takes
// the new one, a fill the target changed since stays; no old style (null)
// takes every fill. The reference is kept.
TEST_F(FastFormatStyle, AnAreasStyleReachesContainersAndEntries) {
    auto source = std::make_unique<PanelContainer>();
    *source = PanelContainer{};
    source->style.fillColour = 0x123456;
    source->styleRef = kNoStyle;
    const AFastFormatTempStyle style(*source);
    AStyleSheet old = style;
    old.object2.fill = 0x00FF00;
    struct Case {
        uint32_t fill;
        bool withOld;
        uint32_t after;
    } cases[] = {{0x00FF00, true, 0x123456}, {0x0000FF, true, 0x0000FF}, {0x0000FF, false, 0x123456}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fill << " " << c.withOld);
        auto container = std::make_unique<PanelContainer>();
        *container = PanelContainer{};
        container->style.fillColour = c.fill;
        container->styleRef = 7;
        PanelEntry entry{};
        entry.style.fillColour = c.fill;
        entry.styleRef = 7;
        style.ApplyToContainer(container.get(), c.withOld ? &old : nullptr);
        style.ApplyToEntry(&entry, c.withOld ? &old : nullptr);
        EXPECT_EQ(container->style.fillColour, c.after);
        EXPECT_EQ(entry.style.fillColour, c.after);
        EXPECT_EQ(container->styleRef, 7);
        EXPECT_EQ(entry.styleRef, 7);
    }
}

} // namespace
