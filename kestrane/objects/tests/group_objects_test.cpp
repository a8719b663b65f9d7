#include <gtest/gtest.h>

#include <deque>

#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/testkit/testkit.h"

namespace {

// A stand-in check box: kind 14, bound to the field held in kindData.
ObjectResult FakeCheckBoxProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return ObjCheckBox;
    if (message == ObjMsgFieldRef && flags == 0x4000)
        return ObjectResult(o->kindData);
    return DefaultObjectProc(o, message, flags, data);
}

std::deque<DesignObject> *gTable;

// A hit-test point in device pixels (15 units each).
uintptr_t DevicePoint(int x, int y) { return uintptr_t(uint16_t(x)) | uintptr_t(uint16_t(y)) << 16; }

// Objects of one table, index = position (index 0 unused), at 100 % with
// the area origin at (0, 0); every area hit answers code 1.
class GroupObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        doc_.zoomDivisor = 16;
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
        AppState().twipsPerPixel = 15;
        ObjectServices() = ObjectServiceHooks{};
        gTable = &table_;
        ObjectServices().objectAt = [](uint16_t i) { return i < gTable->size() ? &(*gTable)[i] : nullptr; };
        ObjectServices().hitTestViewAreas = [](POINT, AreaRef *area) -> uint16_t {
            area->code = 1;
            return 1;
        };
        POINT origin{0, 0};
        SetAreaOrigin(&origin);
        table_.emplace_back();
    }
    void TearDown() override {
        AppState().currentDocumentData = nullptr;
        AppState().currentViewData = nullptr;
        ObjectServices() = ObjectServiceHooks{};
        gTable = nullptr;
    }
    uint16_t Add(RECT r, ObjectProc proc = DefaultObjectProc) {
        table_.emplace_back();
        DesignObject &o = table_.back();
        o.proc = proc;
        o.rect = r;
        o.prevTab = kNotInTabOrder;
        return uint16_t(table_.size() - 1);
    }
    // A closed group over members first..last chained in index order.
    DesignObject *Group(uint16_t first, uint16_t last, RECT frame) {
        for (uint16_t i = first; i <= last; ++i) {
            table_[i].nextObject = i < last ? uint16_t(i + 1) : 0;
            table_[i].prevObject = i > first ? uint16_t(i - 1) : 0;
        }
        uint16_t g = Add(frame, GroupObjectProc);
        table_[g].kindData = uintptr_t(first) | uintptr_t(last) << 16;
        table_[g].flags = kGroupClosed;
        return &table_[g];
    }

    DocumentData doc_{};
    ViewData view_{};
    std::deque<DesignObject> table_;
};

TEST_F(GroupObjectTest, CheckGroupVariantNeedsOneFieldOneAreaOneStyle) {
    struct Case {
        uint16_t flags[3];
        uintptr_t fields[3];
        uint16_t areaCodes[3];
        uint16_t want;
    };
    const Case cases[] = {
        {{1, 1, 1}, {7, 7, 7}, {1, 1, 1}, kGroupCheckBoxes},
        {{0, 0, 0}, {7, 7, 7}, {1, 1, 1}, kGroupRadioButtons},
        {{1, 0, 1}, {7, 7, 7}, {1, 1, 1}, 0}, // a check box with a radio button
        {{1, 1, 1}, {7, 8, 7}, {1, 1, 1}, 0},
        {{1, 1, 1}, {7, 7, 7}, {1, 2, 1}, 0},
    };
    for (const Case &c : cases) {
        table_.resize(1);
        for (int i = 0; i < 3; ++i) {
            uint16_t m = Add(RECT{0, i * 300, 200, i * 300 + 200}, FakeCheckBoxProc);
            table_[m].flags = c.flags[i];
            table_[m].kindData = c.fields[i];
            table_[m].area.code = c.areaCodes[i];
        }
        EXPECT_EQ(CheckGroupVariant(Group(1, 3, RECT{0, 0, 200, 800})), c.want);
    }
    // A plain object among them is no check group either.
    table_.resize(1);
    Add(RECT{0, 0, 10, 10}, FakeCheckBoxProc);
    Add(RECT{0, 0, 10, 10});
    EXPECT_EQ(CheckGroupVariant(Group(1, 2, RECT{0, 0, 10, 10})), 0);
}

TEST_F(GroupObjectTest, ResizeEndNeedsACellPerMember) {
    for (int i = 0; i < 5; ++i)
        Add(RECT{0, 0, 100, 100});
    DesignObject *g = Group(1, 5, RECT{0, 0, 100, 100});
    static RECT tracked;
    ObjectServices().trackResize = [](DesignObject *, uint32_t, uintptr_t) {
        return reinterpret_cast<ObjectResult>(&tracked);
    };
    tracked = RECT{0, 0, 8999, 7999}; // 2 x 1 cells
    EXPECT_EQ(SendObjectMessage(g, ObjMsgTrackResize, kTrackEnd, 0), 0);
    tracked = RECT{0, 0, 9000, 8000}; // 3 x 2 cells
    EXPECT_EQ(SendObjectMessage(g, ObjMsgTrackResize, kTrackEnd, 0), reinterpret_cast<ObjectResult>(&tracked));
    // Other phases are the default's.
    tracked = RECT{0, 0, 10, 10};
    EXPECT_EQ(SendObjectMessage(g, ObjMsgTrackResize, kTrackMove, 0), reinterpret_cast<ObjectResult>(&tracked));
}

TEST_F(GroupObjectTest, GridLayoutFillsColumnsTopToBottom) {
    for (int i = 0; i < 3; ++i)
        Add(RECT{0, 0, 100, 100});
    DesignObject *g = Group(1, 3, RECT{0, 0, 100, 300});
    RECT frame{1000, 2000, 7000, 10000}; // 6000 x 8000: 2 rows, 2 columns
    SendObjectMessage(g, ObjMsgSetRect, kGroupRearrange | kGroupGrid, reinterpret_cast<uintptr_t>(&frame));
    auto at = [&](uint16_t i) { return GetObjectRect(&table_[i]); };
    EXPECT_EQ(at(1).left, 1000);
    EXPECT_EQ(at(1).top, 2000);
    EXPECT_EQ(at(1).right, 1000 + 3000 - 300);
    EXPECT_EQ(at(1).bottom, 2000 + 4000 - 300);
    EXPECT_EQ(at(2).top, 6000);
    EXPECT_EQ(at(2).left, 1000);
    EXPECT_EQ(at(3).left, 4000); // the third starts column two
    EXPECT_EQ(at(3).top, 2000);
    EXPECT_EQ(GetObjectRect(g).right, 7000);
    // Too small for the members: nobody moves, the frame still changes.
    RECT small{0, 0, 5999, 7999};
    SendObjectMessage(g, ObjMsgSetRect, kGroupRearrange | kGroupGrid, reinterpret_cast<uintptr_t>(&small));
    EXPECT_EQ(at(3).left, 4000);
    EXPECT_EQ(GetObjectRect(g).right, 5999);
}

TEST_F(GroupObjectTest, RearrangingScalesMembersProportionally) {
    Add(RECT{100, 100, 200, 200});
    Add(RECT{300, 100, 500, 300});
    DesignObject *g = Group(1, 2, RECT{100, 100, 500, 300});
    RECT frame{1000, 1000, 1800, 1200}; // twice as wide, as high
    SendObjectMessage(g, ObjMsgSetRect, kGroupRearrange, reinterpret_cast<uintptr_t>(&frame));
    RECT a = GetObjectRect(&table_[1]), b = GetObjectRect(&table_[2]);
    EXPECT_EQ(a.left, 1000);
    EXPECT_EQ(a.right, 1200);
    EXPECT_EQ(a.bottom, 1100);
    EXPECT_EQ(b.left, 1400);
    EXPECT_EQ(b.right, 1800);
    EXPECT_EQ(b.bottom, 1200);
    EXPECT_EQ(doc_.displayFlags & kDisplayDesignWithoutData, 0); // restored
}

TEST_F(GroupObjectTest, HitOnAMemberAnswersOneAndOffsetsMoveMembers) {
    Add(RECT{0, 0, 100, 100});
    Add(RECT{500, 500, 600, 600});
    DesignObject *g = Group(1, 2, RECT{0, 0, 600, 600});
    EXPECT_EQ(SendObjectMessage(g, ObjMsgGetKind, 0, 0), ObjGroup);
    EXPECT_EQ(SendObjectMessage(g, ObjMsgHitTest, 0, DevicePoint(37, 37)), 1);
    EXPECT_EQ(SendObjectMessage(g, ObjMsgHitTest, 0, DevicePoint(20, 20)), 0);
    g->flags = 0; // open, outside design: no hit
    EXPECT_EQ(SendObjectMessage(g, ObjMsgHitTest, 0, DevicePoint(37, 37)), 0);
    g->flags = kGroupClosed;
    POINT d{10, 20};
    SendObjectMessage(g, ObjMsgOffset, 0, reinterpret_cast<uintptr_t>(&d));
    EXPECT_EQ(GetObjectRect(&table_[2]).left, 510);
    EXPECT_EQ(GetObjectRect(&table_[1]).top, 20);
    EXPECT_EQ(GetObjectRect(g).left, 10);
}

TEST_F(GroupObjectTest, TabExclusionReachesNestedMembers) {
    Add(RECT{0, 0, 10, 10});
    Add(RECT{0, 0, 10, 10});
    Group(1, 2, RECT{0, 0, 10, 10});
    uint16_t innerIndex = uint16_t(table_.size() - 1);
    uint16_t plain = Add(RECT{0, 0, 10, 10});
    table_[innerIndex].nextObject = plain;
    table_[plain].nextObject = 0;
    DesignObject *outer = &table_[Add(RECT{0, 0, 10, 10}, GroupObjectProc)];
    outer->kindData = innerIndex | uintptr_t(plain) << 16;
    outer->flags = kGroupClosed;
    SendObjectMessage(outer, ObjMsgTabExclusion, 0, 0);
    EXPECT_TRUE(table_[1].flags2 & kObj2NoTabOrder);
    EXPECT_TRUE(table_[2].flags2 & kObj2NoTabOrder);
    EXPECT_TRUE(table_[plain].flags2 & kObj2NoTabOrder);
    SendObjectMessage(outer, ObjMsgTabExclusion, 1, 0);
    EXPECT_FALSE(table_[2].flags2 & kObj2NoTabOrder);
    EXPECT_FALSE(table_[plain].flags2 & kObj2NoTabOrder);
}

TEST_F(GroupObjectTest, EmptyOrLoopingMemberListsStayBounded) {
    DesignObject *empty = Group(1, 0, RECT{0, 0, 10, 10});
    empty->kindData = 0;
    EXPECT_TRUE(GroupMembers(empty).empty());
    EXPECT_EQ(SendObjectMessage(empty, ObjMsgPaint, 0, 0), 0);
    Add(RECT{0, 0, 10, 10});
    Add(RECT{0, 0, 10, 10});
    DesignObject *g = Group(2, 3, RECT{0, 0, 10, 10});
    table_[3].nextObject = 2; // a loop that never reaches the last index
    g->kindData = 2 | uintptr_t(9) << 16;
    EXPECT_EQ(GroupMembers(g).size(), 2u);
    EXPECT_EQ(SendObjectMessage(g, ObjMsgLoad, 0, 0), 0);
}

} // namespace
