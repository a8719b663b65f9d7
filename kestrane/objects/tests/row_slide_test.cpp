// Slide-left and slide-up of a rendered row's objects.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/objects/row_slide.h"

namespace {

constexpr int32_t kPixel = 15;

SlideItem Sliding(RECT design, RECT current, bool left, bool up) {
    SlideItem item;
    item.design = design;
    item.current = current;
    item.slidesLeft = left;
    item.slidesUp = up;
    return item;
}
SlideItem Fixed(RECT r) { return Sliding(r, r, false, false); }

struct Case {
    const char *name;
    std::vector<SlideItem> items;
    RECT expected; // the last item's rectangle afterwards
};

TEST(RowSlide, ObjectsCloseTheGapsEarlierSlidingObjectsLeft) {
    const Case cases[] = {
        {"left by what the neighbour lost",
         {Sliding({0, 0, 1000, 200}, {0, 0, 400, 200}, true, false),
          Sliding({1100, 0, 1500, 200}, {1100, 0, 1500, 200}, true, false)},
         {500, 0, 900, 200}},
        {"never past a nearer object's right edge",
         {Sliding({0, 0, 1000, 200}, {0, 0, 100, 200}, true, false), Fixed({200, 0, 300, 200}),
          Sliding({1100, 0, 1500, 200}, {1100, 0, 1500, 200}, true, false)},
         {300, 0, 700, 200}},
        {"a fixed neighbour holds it",
         {Fixed({0, 0, 1000, 200}), Sliding({1100, 0, 1500, 200}, {1100, 0, 1500, 200}, true, false)},
         {1100, 0, 1500, 200}},
        {"no vertical overlap",
         {Sliding({0, 0, 1000, 100}, {0, 0, 400, 100}, true, false),
          Sliding({1100, 500, 1500, 600}, {1100, 500, 1500, 600}, true, false)},
         {1100, 500, 1500, 600}},
        {"overlapping by less than 3 pixels",
         {Sliding({0, 0, 1000, 540}, {0, 0, 400, 540}, true, false),
          Sliding({1100, 500, 1500, 600}, {1100, 500, 1500, 600}, true, false)},
         {1100, 500, 1500, 600}},
        {"a neighbour that grew never pushes it right",
         {Sliding({0, 0, 1000, 200}, {0, 0, 1300, 200}, true, false),
          Sliding({1100, 0, 1500, 200}, {1100, 0, 1500, 200}, true, false)},
         {1100, 0, 1500, 200}},
        {"up by what the object above moved",
         {Sliding({0, 0, 1000, 1000}, {0, 0, 1000, 400}, false, true),
          Sliding({0, 1050, 1000, 1200}, {0, 1050, 1000, 1200}, false, true)},
         {0, 450, 1000, 600}},
        {"the object above shrank to nothing",
         {Sliding({0, 0, 1000, 1000}, {0, 0, 1000, 0}, false, true),
          Sliding({0, 1050, 1000, 1200}, {0, 1050, 1000, 1200}, false, true)},
         {0, 0, 1000, 150}},
        {"a lower fixed object above holds it",
         {Sliding({0, 0, 500, 1000}, {0, 0, 500, 400}, false, true), Fixed({600, 0, 1000, 1020}),
          Sliding({0, 1050, 1000, 1200}, {0, 1050, 1000, 1200}, false, true)},
         {0, 1050, 1000, 1200}},
        {"more than 5 pixels below is not above it",
         {Sliding({0, 0, 1000, 1200}, {0, 0, 1000, 400}, false, true),
          Sliding({0, 1050, 1000, 1300}, {0, 1050, 1000, 1300}, false, true)},
         {0, 1050, 1000, 1300}},
        {"an object that does not slide stays",
         {Sliding({0, 0, 1000, 1000}, {0, 0, 1000, 400}, false, true), Fixed({0, 1050, 1000, 1200})},
         {0, 1050, 1000, 1200}},
    };
    for (const Case &c : cases) {
        std::vector<SlideItem> items = c.items;
        SlideItems(items, kPixel);
        const RECT &r = items.back().current;
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int32_t>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.name;
        EXPECT_EQ(items.back().moved, r.left != c.items.back().current.left || r.top != c.items.back().current.top)
            << c.name;
    }
}

TEST(RowSlide, SlidesFollowEachOtherAcrossAndDown) {
    // Three in a line: each closes up on the one before it after it moved.
    std::vector<SlideItem> line = {Sliding({0, 0, 1000, 200}, {0, 0, 200, 200}, true, false),
                                   Sliding({1000, 0, 2000, 200}, {1000, 0, 1300, 200}, true, false),
                                   Sliding({2000, 0, 2400, 200}, {2000, 0, 2400, 200}, true, false)};
    SlideItems(line, kPixel);
    EXPECT_EQ(line[1].current.left, 200);
    EXPECT_EQ(line[1].current.right, 500);
    EXPECT_EQ(line[2].current.left, 500);
    EXPECT_FALSE(line[0].moved);
}

} // namespace
