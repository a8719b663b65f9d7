// The palette's setters of the selection: which message, flags word and
// data each selected object receives, the objects left alone, and the
// selected area's flag word when nothing is selected.
#include <cstdint>
#include <map>
#include <vector>

#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/tests/palette_fixture.h"

using namespace palette_fixture;

namespace {

struct Received {
    uint16_t message;
    uint32_t flags;
    uintptr_t data;
};
std::map<const DesignObject *, std::vector<Received>> g_received;
std::map<const DesignObject *, int> g_redrawn;

// An object that keeps what it is sent, counting its redraws apart.
ObjectResult KeepingProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return o->kindWords[0];
    if (message == ObjMsgInvalidate) {
        ++g_redrawn[o];
        return 0;
    }
    g_received[o].push_back(Received{message, flags, data});
    return 1;
}

class SelectionSettersTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        g_received.clear();
        g_redrawn.clear();
    }
    void TearDown() override {
        FreeViewAreaList(data_);
        data_->rootContainer = nullptr;
        PaletteTest::TearDown();
    }
    uint16_t Keeping(bool selected) {
        const uint16_t n = Add(kKindRectangle, selected);
        data_->objectTable->records[n].proc = KeepingProc;
        return n;
    }
    const DesignObject *At(uint16_t n) { return &data_->objectTable->records[n]; }
    // The root container's own space, selected as the view's area.
    void SelectRootArea() {
        data_->rootContainer = &root_;
        ASSERT_GE(AppendViewAreaEntry(data_, RECT{0, 0, 100, 100}, kEdgesAll, kAreaContainerBody), 0);
        data_->areaList->entries.back().container = &root_;
        data_->selectedArea = uint16_t(data_->areaList->entries.size());
    }
    PanelContainer root_{};
};

} // namespace

TEST_F(SelectionSettersTest, EachSetterSendsItsMessageToTheSelectedObjectsOnly) {
    struct Case {
        const char *name;
        void (*run)(uint16_t start);
        uint16_t message;
        uint32_t flags;
        uintptr_t data;
    };
    const Case cases[] = {
        {"72 takes the value whole", [](uint16_t s) { SetSelectionProperty72(0x12345, s); }, 72, 0x2000, 0x12345},
        {"96 without the mask bit", [](uint16_t s) { SetSelectionProperty96(0xFF, 0, s); }, 96, 0x2000, 0x02},
        {"96 with the mask bit", [](uint16_t s) { SetSelectionProperty96(0x02, 0x03, s); }, 96, 0x22000, 0x02},
        {"96 clearing", [](uint16_t s) { SetSelectionProperty96(0x01, 0x02, s); }, 96, 0x22000, 0x00},
        {"41 five bits", [](uint16_t s) { SetSelectionFlags41(0xFFF5, 0x0033, s); }, 41, 0x132000, 0x15},
        {"41 no mask", [](uint16_t s) { SetSelectionFlags41(0x0010, 0, s); }, 41, 0x2000, 0x10},
        {"42 label bits", [](uint16_t s) { SetSelectionFlags42(0x01A5, 0x0060, s); }, 42, 0x602000, 0xA0},
        {"42 all label bits", [](uint16_t s) { SetSelectionFlags42(0x00E0, 0x00E0, s); }, 42, 0xE02000, 0xE0},
    };
    const uint16_t first = Keeping(true), skipped = Keeping(false), last = Keeping(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_received.clear();
        g_redrawn.clear();
        c.run(data_->objectTable->lastObject);
        for (uint16_t n : {first, last}) {
            const std::vector<Received> &got = g_received[At(n)];
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].message, c.message);
            EXPECT_EQ(got[0].flags, c.flags);
            EXPECT_EQ(got[0].data, c.data);
            EXPECT_EQ(g_redrawn[At(n)], 2);
        }
        EXPECT_TRUE(g_received[At(skipped)].empty());
        EXPECT_EQ(g_redrawn[At(skipped)], 0);
    }
    // A walk from an earlier object leaves the later ones alone.
    g_received.clear();
    SetSelectionFlags42(0x20, 0x20, skipped);
    EXPECT_EQ(g_received[At(first)].size(), 1u);
    EXPECT_TRUE(g_received[At(last)].empty());
}

TEST_F(SelectionSettersTest, FrameSidesWithNothingSelectedGoToTheSelectedArea) {
    const uint16_t alone = Keeping(false);
    root_.layout = 0xABCD00F5;
    SelectRootArea();
    struct Case {
        uint16_t value, mask;
        uint32_t layout;
    };
    // The area takes four bits at most; a mask without any of them means
    // all four.
    const Case cases[] = {
        {0x000A, 0x0003, 0xABCD00F6},
        {0x001A, 0x0000, 0xABCD00FA},
        {0x001A, 0x0010, 0xABCD00FA},
        {0x0000, 0x001F, 0xABCD00F0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        root_.layout = 0xABCD00F5;
        SetSelectionFlags41(c.value, c.mask, data_->objectTable->lastObject);
        EXPECT_EQ(root_.layout, c.layout);
    }
    EXPECT_TRUE(g_received[At(alone)].empty());
}

TEST_F(SelectionSettersTest, AStyleGoesToTheSelectionOrWithoutOneToTheSelectedArea) {
    const uint16_t a = Keeping(true), b = Keeping(true);
    ObjectDrawStyle style{};
    style.fillColour = 0x00123456;
    style.lineColour = 0x00654321;
    ApplyStyleMaskToSelection(style, kCopyFillColour, data_->objectTable->lastObject, 95);
    for (uint16_t n : {a, b}) {
        const std::vector<Received> &got = g_received[At(n)];
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, 95);
        EXPECT_EQ(got[0].flags, 0x2000u | uint32_t(kCopyFillColour) << 16);
        EXPECT_EQ(got[0].data, reinterpret_cast<uintptr_t>(&style));
    }
    // Nothing selected: the area's style takes the fill only.
    data_->objectTable->records[a].selected = data_->objectTable->records[b].selected = 0;
    data_->selectionCount = 0;
    g_received.clear();
    root_.style.fillColour = 1;
    root_.style.lineColour = 2;
    SelectRootArea();
    ApplyStyleMaskToSelection(style, kCopyFillColour, data_->objectTable->lastObject, ObjMsgDrawStyle);
    EXPECT_EQ(root_.style.fillColour, 0x00123456u);
    EXPECT_EQ(root_.style.lineColour, 2u);
    EXPECT_TRUE(g_received.empty());
}
