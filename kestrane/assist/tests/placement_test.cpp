// Assistant core: units per grid cell, placement in the body, the part
// list's searches and copies.
#include <gtest/gtest.h>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/placement.h"
#include "kestrane/shell/exceptions.h"

namespace {

TEST(AssistPlacement, UnitsNeverZero) {
    int32_t x = 0, y = 0;
    ComputeGridUnits(RECT{0, 0, 500, 300}, RECT{0, 0, 1000, 1000}, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    ComputeGridUnits(RECT{100, 0, 9700, 4800}, RECT{0, 0, 40, 20}, &x, &y);
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 240);
    ComputeGridUnits(RECT{0, 0, 100, 100}, RECT{}, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
}

TEST(AssistPlacement, PartsAreCutToTheBodyAndSnapped) {
    const RECT body{0, 0, 9600, 4800};
    struct Case {
        RECT in;
        int32_t spacing;
        RECT out;
    } cases[] = {
        // Inside, grid off: unchanged.
        {{100, 200, 3000, 900}, 0, {100, 200, 3000, 900}},
        // Partly outside: cut to the body.
        {{9000, 4000, 12000, 6000}, 0, {9000, 4000, 9600, 4800}},
        // Wholly outside: an empty rectangle on the body's edge.
        {{10000, 100, 12000, 900}, 0, {9600, 100, 9600, 900}},
        // Grid on: the top-left corner snaps, the bottom-right stays.
        {{1000, 1900, 5000, 2345}, 1920, {1920, 1920, 5000, 2345}},
        {{900, 100, 5000, 2345}, 1920, {0, 0, 5000, 2345}},
    };
    for (const Case &c : cases) {
        RECT r = PlaceInBounds(c.in, body, c.spacing, c.spacing);
        EXPECT_EQ(r.left, c.out.left) << c.in.left;
        EXPECT_EQ(r.top, c.out.top) << c.in.left;
        EXPECT_EQ(r.right, c.out.right) << c.in.left;
        EXPECT_EQ(r.bottom, c.out.bottom) << c.in.left;
    }
    RECT scaled = ScalePartRect(RECT{1, 2, 3, 4}, 240, 100);
    EXPECT_EQ(scaled.left, 240);
    EXPECT_EQ(scaled.bottom, 400);
}

class CountingPart : public APartAssistant {
  public:
    using APartAssistant::APartAssistant;
    std::unique_ptr<APartAssistant> Clone() const override { return std::make_unique<CountingPart>(*this); }
};

TEST(AssistPlacement, PartListSearchesAndDeepCopies) {
    AAssistant a(nullptr);
    EXPECT_EQ(a.GetFitToScreen(), 0);
    EXPECT_EQ(a.letterTextIndex, -1);
    EXPECT_EQ(a.mainTable, 0xFFFF);
    EXPECT_THROW(a.parts.FindKind(1, 0), ABoundaryException);
    RECT r{1, 1, 5, 5};
    a.parts.Add(std::make_unique<CountingPart>(1, &a, &r, 0, 0, 0));
    a.parts.Add(std::make_unique<CountingPart>(27, &a, nullptr, 0, 0, 0));
    a.parts.Add(std::make_unique<CountingPart>(1, &a, nullptr, 0, 0, 0));
    EXPECT_EQ(a.parts.FindKind(1, 0), 0);
    EXPECT_EQ(a.parts.FindKind(1, 1), 2);
    EXPECT_EQ(a.parts.FindKind(27, 2), 1);
    EXPECT_EQ(a.parts.FindKind(30, 1), -1);
    EXPECT_EQ(a.parts.FindByKind(30, 0), nullptr);
    EXPECT_THROW(a.parts.GetByKind(30, 0), ABoundaryException);
    EXPECT_THROW(a.parts.GetAt(3), ABoundaryException);

    AAssistant copy(a);
    ASSERT_EQ(copy.parts.GetSize(), 3);
    EXPECT_NE(copy.parts.GetAt(0), a.parts.GetAt(0));
    EXPECT_EQ(copy.parts.GetAt(0)->gridRect.right, 5);
    EXPECT_EQ(copy.parts.GetAt(1)->kind, 27);

    a.CollectTables({0x00010003u, 0x00020001u, 0x00010001u, 0x7FFF0001u, 0x0000FFFFu});
    ASSERT_EQ(a.tables.size(), 2u);
    EXPECT_EQ(a.tables[0], 1);
    EXPECT_EQ(a.tables[1], 2);
}

} // namespace
