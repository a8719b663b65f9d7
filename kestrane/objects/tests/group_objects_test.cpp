#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <deque>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/shape_objects.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/heap.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/testkit/testkit.h"

namespace {

// A stand-in check box: kind 14, bound to the field held in kindData; its
// look (message 117) is its macro slot 0.
ObjectResult FakeCheckBoxProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return ObjCheckBox;
    if (message == 117) {
        if (flags & kMsgQuery)
            *reinterpret_cast<int32_t *>(data) = o->macroSlot[0];
        else if (flags & kMsgSet)
            o->macroSlot[0] = uint16_t(data);
        return 1;
    }
    if (message == ObjMsgFieldRef && flags == 0x4000)
        return ObjectResult(o->kindData);
    return DefaultObjectProc(o, message, flags, data);
}

std::deque<DesignObject> *gTable;

// A rectangle that notes messages 44 and 122: the object, flags and data.
std::vector<std::vector<uintptr_t>> gNoted;
ObjectResult NotingProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgTabStop || message == 122)
        gNoted.push_back({reinterpret_cast<uintptr_t>(o), message, flags, data});
    return RectObjectProc(o, message, flags, data);
}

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

// The kinds a stored or copied member list may hold here.
ObjectProc TestKindProc(uint16_t kind) {
    switch (kind) {
    case ObjRect:
        return RectObjectProc;
    case ObjEllipse:
        return EllipseObjectProc;
    case ObjGroup:
    case ObjCheckGroup:
        return GroupObjectProc;
    default:
        return DefaultObjectProc;
    }
}

// Members read into a second table (index = position), which the slot
// hooks fill: gLimit slots at most.
size_t gLimit = 16;

class GroupStorageTest : public GroupObjectTest {
  protected:
    void SetUp() override {
        GroupObjectTest::SetUp();
        ObjectServices().kindProc = TestKindProc;
        ObjectServices().storedHeaderWords = [](uint16_t index, uint16_t *tab, uint16_t *word) {
            *tab = uint16_t(index * 10);
            *word = uint16_t(0x8000 | index); // the flow bit and a container position
        };
        ObjectServices().nextLoadSlot = [](uint16_t *index) {
            if (*index + 1u >= gLimit)
                return 0;
            ++*index;
            return 1;
        };
        ObjectServices().claimObjectSlot = [](uint16_t wanted) -> uint16_t {
            for (uint16_t i = 1; i < gLimit && i < gTable->size(); ++i)
                if ((wanted == 0 || wanted == i) && !(*gTable)[i].proc)
                    return i;
            return 0;
        };
        ObjectServices().releaseObjectSlot = [](uint16_t index) { (*gTable)[index] = DesignObject{}; };
        gLimit = 16;
    }
    void TearDown() override {
        for (std::deque<DesignObject> *t : {&table_, &copy_})
            for (DesignObject &o : *t)
                FreeHeapBlock(o.name);
        GroupObjectTest::TearDown();
    }
    // Slot 1: a group over a rectangle (2), a group (3) of two ellipses (4,
    // 5) and a rectangle (6), the members chained as a closed group holds
    // them. Styles, flags and names set so that they can be compared.
    DesignObject *NestedGroup() {
        table_.resize(1);
        uint16_t g = Add(RECT{100, 100, 900, 700}, GroupObjectProc);
        uint16_t a = Add(RECT{100, 100, 300, 200}, RectObjectProc);
        uint16_t inner = Add(RECT{100, 300, 600, 500}, GroupObjectProc);
        uint16_t e1 = Add(RECT{100, 300, 200, 400}, EllipseObjectProc);
        uint16_t e2 = Add(RECT{500, 400, 600, 500}, EllipseObjectProc);
        uint16_t b = Add(RECT{700, 600, 900, 700}, RectObjectProc);
        auto link = [this](uint16_t x, uint16_t prev, uint16_t next) {
            table_[x].prevObject = prev;
            table_[x].nextObject = next;
        };
        link(a, 0, inner);
        link(inner, a, b);
        link(b, inner, 0);
        link(e1, 0, e2);
        link(e2, e1, 0);
        table_[g].kindData = a | uintptr_t(b) << 16;
        table_[g].flags = kGroupClosed | kGroupCheckBoxes;
        table_[inner].kindData = e1 | uintptr_t(e2) << 16;
        table_[inner].flags = kGroupClosed;
        for (uint16_t i = 2; i <= 6; ++i) {
            table_[i].style.fillColour = 0x00010203u * i;
            table_[i].flags2 = kObj2NoHandles;
            table_[i].area.code = uint16_t(i == e1 ? 3 : kAreaContainerBody);
        }
        table_[e2].name = static_cast<char *>(AllocZeroedHeapBlock(8));
        std::strcpy(table_[e2].name, "oval");
        return &table_[g];
    }
    // The member list of a group in table t, nested lists flattened: kind,
    // index and rectangle of each.
    static std::vector<std::vector<int32_t>> Flatten(std::deque<DesignObject> &t, const DesignObject *g) {
        std::deque<DesignObject> *saved = gTable;
        gTable = &t;
        std::vector<std::vector<int32_t>> out;
        for (const GroupMember &m : GroupMembers(g)) {
            const RECT r = m.object->rect;
            out.push_back({int32_t(SendObjectMessage(m.object, ObjMsgGetKind, 0, 0)), m.index, r.left, r.top, r.right,
                           r.bottom, int32_t(m.object->style.fillColour), m.object->selected});
            if (out.back()[0] == ObjGroup)
                for (const auto &inner : Flatten(t, m.object))
                    out.push_back(inner);
        }
        gTable = saved;
        return out;
    }
    std::deque<DesignObject> copy_;
};

TEST_F(GroupStorageTest, StoredMembersComeBackWithTheirSlotsAndHeaders) {
    DesignObject *g = NestedGroup();
    const ObjectResult size = SendObjectMessage(g, ObjMsgStoredSize, 0, 0);
    // The default's size + 2, plus each member's size + 8 (the nested
    // group's own members within its size).
    ObjectResult expected = DefaultObjectProc(g, ObjMsgStoredSize, 0, 0) + 2;
    for (uint16_t i : {2, 3, 6})
        expected += SendObjectMessage(&table_[i], ObjMsgStoredSize, 0, 0) + 8;
    EXPECT_EQ(size, expected);
    EXPECT_EQ(SendObjectMessage(&table_[3], ObjMsgStoredSize, 0, 0),
              DefaultObjectProc(&table_[3], ObjMsgStoredSize, 0, 0) + 2 +
                  SendObjectMessage(&table_[4], ObjMsgStoredSize, 0, 0) + 8 +
                  SendObjectMessage(&table_[5], ObjMsgStoredSize, 0, 0) + 8);

    DocStream *w = DocStreamCreateWriter();
    ASSERT_EQ(StreamBeginRecord(w, uint32_t(size), 4), 0);
    ASSERT_EQ(SendObjectMessage(g, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(w)), 1);
    ASSERT_EQ(DocStreamFinish(w), 0);
    size_t length = 0;
    const uint8_t *bytes = DocStreamData(w, &length);

    copy_.resize(16);
    gTable = &copy_;
    DocStream *r = DocStreamOpenMemory(bytes, length);
    uint32_t body = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(r, &body, &tag), 0);
    uint16_t slot = 1;
    std::vector<uint8_t> positions;
    ObjectLoadContext ctx{r, kDocFormatCurrent, -1, &slot, &positions};
    copy_[1].proc = GroupObjectProc;
    ASSERT_EQ(SendObjectMessage(&copy_[1], ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx)), 1);
    EXPECT_EQ(StreamRecordRemaining(r), 0u) << "the stored size is what was written";
    EXPECT_EQ(slot, 6) << "the members took the slots after the group's";
    DocStreamFree(r);
    DocStreamFree(w);

    EXPECT_EQ(copy_[1].kindData, table_[1].kindData);
    EXPECT_EQ(copy_[1].flags, kGroupClosed | kGroupCheckBoxes);
    EXPECT_EQ(copy_[3].flags & kGroupClosed, kGroupClosed);
    std::vector<std::vector<int32_t>> want = Flatten(table_, &table_[1]);
    for (auto &row : want)
        row.back() = 1; // read members are marked selected
    EXPECT_EQ(Flatten(copy_, &copy_[1]), want);
    ASSERT_EQ(positions.size(), 7u);
    for (uint16_t i = 2; i <= 6; ++i) {
        EXPECT_EQ(positions[i], i) << i;
        EXPECT_EQ(copy_[i].areaWord, 0x8000) << i;
        EXPECT_EQ(copy_[i].nextTab, i * 10) << i;
        EXPECT_EQ(copy_[i].prevTab, kNotInTabOrder) << i;
        EXPECT_TRUE(copy_[i].flags2 & kObj2NoHandles) << i;
        EXPECT_EQ(copy_[i].area.code, table_[i].area.code) << i;
    }
    EXPECT_EQ(copy_[6].nextObject, 0);
    ASSERT_NE(copy_[5].name, nullptr);
    EXPECT_STREQ(copy_[5].name, "oval");
}

// A document of format 0x80000006 stores 4-byte member headers (kind and
// tab position) behind a common part without flags2, names or style
// references.
TEST_F(GroupStorageTest, OldDocumentsCarryShortMemberHeaders) {
    DocStream *w = DocStreamCreateWriter();
    ASSERT_EQ(StreamBeginRecord(w, 49 + 2 + 2 * (4 + 49), 4), 0);
    auto common = [w](int32_t left, int32_t top, uint16_t flags) {
        for (int32_t v : {left, top, left + 100, top + 100})
            StreamWriteLong(w, v);
        for (int k = 0; k < 4; ++k)
            StreamWriteDword(w, 0);
        StreamWriteWord(w, 1);
        StreamWriteLong(w, 0);
        StreamWriteLong(w, 24);
        StreamWriteWord(w, 0);
        StreamWriteWord(w, 0);
        StreamWriteWord(w, flags);
        StreamWriteByte(w, 0); // the one macro slot of old documents
    };
    common(0, 0, kGroupClosed);
    StreamWriteWord(w, 2);
    for (int n = 0; n < 2; ++n) {
        StreamWriteWord(w, ObjRect);
        StreamWriteWord(w, uint16_t(n + 1));
        common(500 * n, 40, 0);
    }
    ASSERT_EQ(DocStreamFinish(w), 0);
    size_t length = 0;
    const uint8_t *bytes = DocStreamData(w, &length);
    copy_.resize(16);
    gTable = &copy_;
    DocStream *r = DocStreamOpenMemory(bytes, length);
    uint32_t body = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(r, &body, &tag), 0);
    uint16_t slot = 1;
    ObjectLoadContext ctx{r, 0x80000006, -1, &slot, nullptr};
    copy_[1].proc = GroupObjectProc;
    ASSERT_EQ(SendObjectMessage(&copy_[1], ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx)), 1);
    EXPECT_EQ(StreamRecordRemaining(r), 0u);
    EXPECT_EQ(copy_[1].kindData, 2u | 3u << 16);
    EXPECT_EQ(copy_[3].rect.left, 500);
    EXPECT_EQ(copy_[3].nextTab, 2);
    EXPECT_EQ(copy_[3].area.code, 0);
    DocStreamFree(r);
    DocStreamFree(w);
}

// Damaged or oversized member lists: the read stops with what it has, and
// discarding the group takes its members along.
TEST_F(GroupStorageTest, MemberListsAreBoundedByTheRecordAndTheTable) {
    DesignObject *g = NestedGroup();
    DocStream *w = DocStreamCreateWriter();
    const auto size = uint32_t(SendObjectMessage(g, ObjMsgStoredSize, 0, 0));
    ASSERT_EQ(StreamBeginRecord(w, size, 4), 0);
    ASSERT_EQ(SendObjectMessage(g, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(w)), 1);
    ASSERT_EQ(DocStreamFinish(w), 0);
    size_t length = 0;
    const uint8_t *saved = DocStreamData(w, &length);
    const size_t countAt = length - size + size_t(DefaultObjectProc(g, ObjMsgStoredSize, 0, 0));
    const size_t kindAt = countAt + 2;
    struct Case {
        const char *what;
        size_t at; // the word changed (0: none)
        uint16_t value;
        size_t limit;
        uint16_t slotAfter;
        uintptr_t kindData; // what the group holds when the read stops
    } cases[] = {
        {"a count beyond the record", countAt, 9000, 16, 1, 0},
        {"a member of an unknown kind", kindAt, 0x7777, 16, 2, 0},
        {"a full table", 0, 0, 4, 3, 2u | 2u << 16}, // the nested group finds no slot
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes(saved, saved + length);
        if (c.at) {
            ASSERT_LT(c.at + 1, bytes.size());
            bytes[c.at] = uint8_t(c.value);
            bytes[c.at + 1] = uint8_t(c.value >> 8);
        }
        gLimit = c.limit;
        copy_.assign(16, DesignObject{});
        gTable = &copy_;
        DocStream *r = DocStreamOpenMemory(bytes.data(), bytes.size());
        uint32_t body = 0;
        uint16_t tag = 0;
        ASSERT_EQ(StreamReadRecordHeader(r, &body, &tag), 0);
        uint16_t slot = 1;
        ObjectLoadContext ctx{r, kDocFormatCurrent, -1, &slot, nullptr};
        copy_[1].proc = GroupObjectProc;
        EXPECT_EQ(SendObjectMessage(&copy_[1], ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx)), 0) << c.what;
        EXPECT_EQ(slot, c.slotAfter) << c.what;
        EXPECT_EQ(copy_[1].kindData, c.kindData) << c.what;
        DocStreamFree(r);
        DiscardLoadedObject(1);
        for (size_t i = 1; i < copy_.size(); ++i)
            EXPECT_EQ(copy_[i].proc, nullptr) << c.what << ": slot " << i;
        gTable = &table_;
    }
    DocStreamFree(w);
}

// The transfer form: copied as new objects the members take free slots,
// restored they go back into the slots named, which must be free.
TEST_F(GroupStorageTest, TransferFormReadsMembersIntoFreeOrNamedSlots) {
    DesignObject *g = NestedGroup();
    MemStream s;
    ASSERT_EQ(SendObjectMessage(g, ObjMsgWrite, 0, reinterpret_cast<uintptr_t>(&s)), 1);
    const std::vector<std::vector<int32_t>> source = Flatten(table_, &table_[1]);
    struct Case {
        uint32_t mode;
        uint16_t occupied; // a slot taken before the read (0: none)
        ObjectResult result;
        std::vector<int32_t> slots;
    } cases[] = {
        // A nested group's members take their slots before the group does.
        {1, 0, 1, {1, 4, 2, 3, 5}},
        {1, 2, 1, {1, 5, 3, 4, 6}},
        {2, 0, 1, {2, 3, 4, 5, 6}},
        {2, 5, 0, {}},
    };
    for (const Case &c : cases) {
        copy_.assign(16, DesignObject{});
        if (c.occupied)
            copy_[c.occupied].proc = RectObjectProc;
        gTable = &copy_;
        MemStream in(s.Bytes().data(), s.Bytes().size());
        DesignObject templ{};
        templ.proc = GroupObjectProc;
        EXPECT_EQ(SendObjectMessage(&templ, ObjMsgRead, c.mode, reinterpret_cast<uintptr_t>(&in)), c.result);
        if (c.result) {
            std::vector<std::vector<int32_t>> got = Flatten(copy_, &templ);
            ASSERT_EQ(got.size(), source.size());
            for (size_t k = 0; k < got.size(); ++k) {
                EXPECT_EQ(got[k][1], c.slots[k]) << c.mode << " " << k;
                got[k][1] = source[k][1];
                got[k].back() = source[k].back();
            }
            EXPECT_EQ(got, source) << c.mode;
            EXPECT_EQ(templ.flags & kGroupClosed, kGroupClosed);
            EXPECT_EQ(copy_[c.slots[0]].area.code, 0) << "no area until the group is placed";
        }
        SendObjectMessage(&templ, ObjMsgDestroy, kGroupKeepTabOrder, 0);
        FreeHeapBlock(templ.name);
        for (size_t i = 1; i < copy_.size(); ++i)
            if (i != c.occupied) {
                EXPECT_EQ(copy_[i].proc, nullptr) << "slot " << i << " of mode " << c.mode;
            }
        gTable = &table_;
    }
}

// Closing takes an open group's members (nested groups first) out of the
// drawing order; opening splices them back behind the group.
TEST_F(GroupStorageTest, ClosingAndOpeningMoveMembersInAndOutOfTheChain) {
    DesignObject *g = NestedGroup();
    uint16_t before = Add(RECT{0, 0, 10, 10}), after = Add(RECT{0, 0, 10, 10});
    table_[before].nextObject = 1;
    g->prevObject = before;
    g->nextObject = after;
    table_[after].prevObject = 1;
    auto chain = [this](uint16_t from) {
        std::vector<uint16_t> out;
        for (uint16_t i = from; i && out.size() < 20; i = table_[i].nextObject)
            out.push_back(i);
        return out;
    };
    EXPECT_EQ(SendObjectMessage(g, ObjMsgEnterPage, 0x10, 1), 1);
    EXPECT_EQ(chain(before), (std::vector<uint16_t>{before, 1, 2, 3, 6, after}));
    EXPECT_EQ(SendObjectMessage(&table_[3], ObjMsgEnterPage, 0x10, 3), 3);
    EXPECT_EQ(chain(before), (std::vector<uint16_t>{before, 1, 2, 3, 4, 5, 6, after}));
    EXPECT_EQ(g->flags & kGroupClosed, 0);
    EXPECT_EQ(table_[3].flags & kGroupClosed, 0);

    EXPECT_EQ(SendObjectMessage(g, ObjMsgEnterPage, kGroupClose, 1), 1);
    EXPECT_EQ(chain(before), (std::vector<uint16_t>{before, 1, after}));
    EXPECT_EQ(table_[after].prevObject, 1);
    EXPECT_EQ(chain(2), (std::vector<uint16_t>{2, 3, 6}));
    EXPECT_EQ(chain(4), (std::vector<uint16_t>{4, 5}));
    EXPECT_EQ(table_[2].prevObject, 0);
    EXPECT_EQ(table_[4].prevObject, 0);
    EXPECT_EQ(g->flags & kGroupClosed, kGroupClosed);
    EXPECT_EQ(table_[3].flags & kGroupClosed, kGroupClosed);
    // Closing a closed group changes nothing.
    EXPECT_EQ(SendObjectMessage(g, ObjMsgEnterPage, kGroupClose, 1), 1);
    EXPECT_EQ(chain(before), (std::vector<uint16_t>{before, 1, after}));
}

// Message 29 without a rectangle: the members find their areas (here every
// hit answers code 1) and are selected; the group places itself.
TEST_F(GroupStorageTest, PlacingTheGroupPlacesEveryMember) {
    DesignObject *g = NestedGroup();
    for (uint16_t i = 2; i <= 6; ++i)
        table_[i].area = AreaRef{};
    PlaceRequest q{nullptr, AreaRef{}};
    EXPECT_EQ(SendObjectMessage(g, ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&q)), 1);
    EXPECT_EQ(q.area.code, 1);
    for (uint16_t i : {2, 3, 6}) {
        EXPECT_EQ(table_[i].area.code, 1) << i;
        EXPECT_EQ(table_[i].selected, 1) << i;
    }
    EXPECT_EQ(table_[6].rect.right, 900) << "rectangles kept";
}

// The object_read fuzz target's group seeds: the nested group stored (mode
// byte 0x52: the group's procedure, the current format), the same with the
// inner group's header naming kind 103, and its transfer form read as new
// objects (0x53).
TEST_F(GroupStorageTest, WritesTheObjectReadGroupSeeds) {
    const char *dir = std::getenv("KST_OBJECTS_WRITE_SEEDS");
    if (!dir)
        GTEST_SKIP() << "KST_OBJECTS_WRITE_SEEDS not set";
    DesignObject *g = NestedGroup();
    const auto size = uint32_t(SendObjectMessage(g, ObjMsgStoredSize, 0, 0));
    DocStream *w = DocStreamCreateWriter();
    ASSERT_EQ(StreamBeginRecord(w, size, 4), 0);
    ASSERT_EQ(SendObjectMessage(g, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(w)), 1);
    ASSERT_EQ(DocStreamFinish(w), 0);
    size_t length = 0;
    const uint8_t *bytes = DocStreamData(w, &length);
    std::vector<uint8_t> stored(bytes, bytes + length);
    DocStreamFree(w);
    // The inner group's header: behind the record header, the group's common
    // part, the count, the first member's header and record.
    const size_t inner = length - size + size_t(DefaultObjectProc(g, ObjMsgStoredSize, 0, 0)) + 2 + 8 +
                         size_t(SendObjectMessage(&table_[2], ObjMsgStoredSize, 0, 0));
    ASSERT_EQ(stored[inner] | stored[inner + 1] << 8, ObjGroup);
    std::vector<uint8_t> check = stored;
    check[inner] = uint8_t(ObjCheckGroup);
    MemStream s;
    ASSERT_EQ(SendObjectMessage(g, ObjMsgWrite, 0, reinterpret_cast<uintptr_t>(&s)), 1);
    const std::vector<uint8_t> transfer(s.Bytes().begin(), s.Bytes().end());
    const struct {
        const char *name;
        char mode;
        const std::vector<uint8_t> &bytes;
    } seeds[] = {
        {"stored_group", 0x52, stored}, {"stored_check_group", 0x52, check}, {"transfer_group", 0x53, transfer}};
    for (const auto &seed : seeds) {
        std::ofstream f(std::string(dir) + "/" + seed.name, std::ios::binary);
        f.put(seed.mode);
        f.write(reinterpret_cast<const char *>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
    }
}

// The attribute queries of a closed group go to the form view's agreement
// walk from its last member; an open group answers 0. Settings reach the
// members and leave the group's own flags alone; the named-style query
// answers -1 once two members differ.
TEST_F(GroupStorageTest, AttributeQueriesAskAboutTheMembers) {
    static std::vector<std::vector<uintptr_t>> calls;
    calls.clear();
    ObjectServices().commonValueFrom = [](uint16_t start, uint16_t message, uint32_t flags, uintptr_t data) {
        calls.push_back({start, message, flags, data});
        return ObjectResult(0x1234);
    };
    DesignObject *g = NestedGroup();
    const uint16_t flagsBefore = g->flags;
    const struct {
        uint16_t message;
        uint32_t flags;
        uintptr_t data;
    } queries[] = {{ObjMsgFlags, kMsgQuery, 1},    {ObjMsgFlags2, kMsgQuery, 0},
                   {ObjMsgBorderSides, 0x4100, 0}, {ObjMsgEnabled, kMsgQuery, 0},
                   {ObjMsgMacroSlot, 0x4100, 2},   {ObjMsgDrawStyle, 0, 0},
                   {ObjMsgDrawStyle, 0x100, 0},    {95, 0, 0},
                   {ObjMsgFont, kMsgQuery, 0}};
    for (const auto &q : queries) {
        EXPECT_EQ(SendObjectMessage(g, q.message, q.flags, q.data), 0x1234) << q.message;
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), (std::vector<uintptr_t>{6, q.message, q.flags, q.data})) << q.message;
    }
    g->flags = 0; // open: no answer, no walk
    calls.clear();
    EXPECT_EQ(SendObjectMessage(g, ObjMsgFlags, kMsgQuery, 0), 0);
    EXPECT_TRUE(calls.empty());
    g->flags = flagsBefore;

    EXPECT_EQ(SendObjectMessage(g, ObjMsgFlags, kMsgSet, 0x0020), 1);
    EXPECT_EQ(g->flags, flagsBefore) << "the group's own bits stay";
    for (uint16_t i : {2, 4, 5, 6}) // the nested group passes it on
        EXPECT_EQ(table_[i].flags & 0x0020, 0x0020) << i;
    EXPECT_EQ(table_[3].flags, kGroupClosed);

    for (uint16_t i : {2, 3, 6})
        table_[i].styleRef = 0x00010002;
    table_[4].styleRef = table_[5].styleRef = 0x00010002;
    for (uint16_t i = 2; i <= 6; ++i)
        table_[i].selected = 1;
    EXPECT_EQ(int32_t(SendObjectMessage(g, ObjMsgStyleRef, kMsgQuery, 0)), 0x00010002);
    table_[6].styleRef = 0x00010003;
    EXPECT_EQ(int32_t(SendObjectMessage(g, ObjMsgStyleRef, kMsgQuery, 0)), -1);
}

// Activation from a click tells the script object; the style dialog's
// state follows data; tab stops reach every member with its own index;
// message 122 reaches the members in the given container space and nested
// groups.
TEST_F(GroupStorageTest, ActivationTabStopsAndAreaMessages) {
    static DesignObject *activated;
    activated = nullptr;
    ObjectServices().activateScriptObject = [](DesignObject *o) { activated = o; };
    DesignObject *g = NestedGroup();
    EXPECT_EQ(SendObjectMessage(g, ObjMsgActivate, 0, 0), 1);
    EXPECT_EQ(activated, nullptr);
    EXPECT_EQ(SendObjectMessage(g, ObjMsgActivate, 8, 0), 1);
    EXPECT_EQ(activated, g);
    EXPECT_EQ(SendObjectMessage(g, ObjMsgCommandState, 5549, 0), 0);
    EXPECT_EQ(SendObjectMessage(g, ObjMsgCommandState, 5549, 1), 1);

    for (uint16_t i : {2, 4, 6})
        table_[i].proc = NotingProc;
    gNoted.clear();
    EXPECT_EQ(SendObjectMessage(g, ObjMsgTabStop, 0x1000, 0), 0);
    // The nested group passes it on to its own members.
    EXPECT_EQ(gNoted, (std::vector<std::vector<uintptr_t>>{{uintptr_t(&table_[2]), ObjMsgTabStop, 0x1000, 2},
                                                           {uintptr_t(&table_[4]), ObjMsgTabStop, 0x1000, 4},
                                                           {uintptr_t(&table_[6]), ObjMsgTabStop, 0x1000, 6}}));

    PanelContainer *space = reinterpret_cast<PanelContainer *>(uintptr_t(0x1000));
    table_[2].area = AreaRef{kAreaContainerBody, space};
    table_[4].area = AreaRef{kAreaContainerBody, space};
    table_[6].area = AreaRef{kAreaContainerBody, nullptr};
    const AreaRef area{kAreaContainerBody, space};
    gNoted.clear();
    EXPECT_EQ(SendObjectMessage(g, 122, 0, reinterpret_cast<uintptr_t>(&area)), 1);
    EXPECT_EQ(gNoted.size(), 2u);
    if (gNoted.size() == 2) {
        EXPECT_EQ(gNoted[0][0], uintptr_t(&table_[2]));
        EXPECT_EQ(gNoted[1][0], uintptr_t(&table_[4])) << "through the nested group";
    }
    const AreaRef strip{1, nullptr};
    EXPECT_EQ(SendObjectMessage(g, 122, 0, reinterpret_cast<uintptr_t>(&strip)), 0);
    g->flags = 0;
    EXPECT_EQ(SendObjectMessage(g, 122, 0, reinterpret_cast<uintptr_t>(&area)), 0);
}

// Message 76: the members stacked from the first one's corner, as high as
// it and half that apart; the fifth no longer fits the area (bottom 1000)
// and starts a column one column width to the right; each column ends on
// its largest right edge and the group takes the bounds.
TEST_F(GroupObjectTest, ArrangingStacksMembersInColumns) {
    view_.areaRect[0] = RECT{0, 0, 5000, 1000};
    Add(RECT{100, 100, 400, 300});
    Add(RECT{900, 50, 1100, 90});
    Add(RECT{0, 0, 300, 10});
    Add(RECT{0, 0, 100, 10});
    Add(RECT{2000, 2000, 2250, 2010});
    DesignObject *g = Group(1, 5, RECT{0, 0, 10, 10});
    EXPECT_EQ(SendObjectMessage(g, 76, 0, 0), 0);
    auto at = [this](uint16_t i) {
        const RECT r = GetObjectRect(&table_[i]);
        return std::vector<int32_t>{r.left, r.top, r.right, r.bottom};
    };
    EXPECT_EQ(at(1), (std::vector<int32_t>{100, 100, 400, 300}));
    EXPECT_EQ(at(2), (std::vector<int32_t>{100, 400, 400, 600}));
    EXPECT_EQ(at(3), (std::vector<int32_t>{100, 700, 400, 900}));
    EXPECT_EQ(at(4), (std::vector<int32_t>{100, 1000, 400, 1200})) << "a top on the area's bottom still fits";
    EXPECT_EQ(at(5), (std::vector<int32_t>{400, 100, 700, 300}));
    EXPECT_EQ(at(6), (std::vector<int32_t>{100, 100, 700, 1200}));
    EXPECT_EQ(table_[2].area.code, 1);
}

// The look of a group of check boxes: set on every member; a query gives
// their common look, or -1 once two differ.
TEST_F(GroupObjectTest, TheLookOfCheckBoxesIsTheirCommonOne) {
    for (int i = 0; i < 3; ++i)
        Add(RECT{0, i * 300, 200, i * 300 + 200}, FakeCheckBoxProc);
    DesignObject *g = Group(1, 3, RECT{0, 0, 200, 800});
    EXPECT_EQ(SendObjectMessage(g, 117, kMsgSet, 2), 1);
    int32_t look = 0;
    SendObjectMessage(g, 117, kMsgQuery, reinterpret_cast<uintptr_t>(&look));
    EXPECT_EQ(look, 2);
    table_[2].macroSlot[0] = 1;
    SendObjectMessage(g, 117, kMsgQuery, reinterpret_cast<uintptr_t>(&look));
    EXPECT_EQ(look, -1);
}

// Ungrouping (message 32, flags 0) a closed group of four answers its
// first member + 4 x 65536 and puts the members into the drawing order
// where the group stood.
TEST_F(GroupObjectTest, UngroupingAnswersFirstMemberAndCount) {
    for (int i = 0; i < 4; ++i)
        Add(RECT{0, 0, 10, 10});
    DesignObject *g = Group(1, 4, RECT{0, 0, 10, 10});
    const uint16_t self = uint16_t(table_.size() - 1);
    const uint16_t after = Add(RECT{0, 0, 10, 10});
    g = &table_[self];
    g->nextObject = after;
    table_[after].prevObject = self;
    for (uint16_t i = 1; i <= 4; ++i)
        table_[i].flags2 = kObj2NoHandles;
    EXPECT_EQ(SendObjectMessage(g, ObjMsgEnterPage, 0, self), ObjectResult(1 + 4 * 65536));
    std::vector<uint16_t> chain;
    for (uint16_t i = self; i && chain.size() < 10; i = table_[i].nextObject)
        chain.push_back(i);
    EXPECT_EQ(chain, (std::vector<uint16_t>{self, 1, 2, 3, 4, after}));
    EXPECT_EQ(table_[after].prevObject, 4);
    EXPECT_FALSE(table_[3].flags2 & kObj2NoHandles);
    EXPECT_EQ(g->kindData, 0u);
}

// A drawn group keeps its flags through the tracking and loses its kind
// data and second flags; only a button group at the end of the tracking
// asks for its values (in the area it was drawn in), and buttons made clear
// the record-data display bit. The group itself is never kept (0).
TEST_F(GroupObjectTest, ADrawnButtonGroupAsksForItsValuesAtTheEnd) {
    static int s_asked;
    static int s_answer;
    static uint16_t s_area;
    ObjectServices().trackRubberBand = [](DesignObject *o, uint32_t, uintptr_t) -> ObjectResult {
        o->flags = 0x0F0F;
        o->kindData = 77;
        o->flags2 = 5;
        return 0;
    };
    ObjectServices().defineDrawnButtonGroup = [](DesignObject *, const AreaRef &area) {
        ++s_asked;
        s_area = area.code;
        return s_answer;
    };
    struct Case {
        uint16_t flags;
        uint32_t phase;
        int answer;
        int asked;
        bool displayBitCleared;
    };
    const Case cases[] = {
        {kGroupRadioButtons, kTrackEnd, 1, 1, true},
        {kGroupCheckBoxes, kTrackEnd | 0x40, 1, 1, true},
        {kGroupRadioButtons, kTrackEnd, 0, 1, false},
        {kGroupRadioButtons, kTrackMove, 1, 0, false},
        {0, kTrackEnd, 1, 0, false},
    };
    for (const Case &c : cases) {
        s_asked = 0;
        s_answer = c.answer;
        s_area = 0;
        doc_.displayFlags = kDisplayRootContainerData;
        DesignObject g{};
        g.proc = GroupObjectProc;
        g.flags = c.flags;
        TrackingRequest request{};
        request.area.code = 16;
        EXPECT_EQ(SendObjectMessage(&g, ObjMsgTrackCreate, c.phase, reinterpret_cast<uintptr_t>(&request)), 0);
        EXPECT_EQ(g.flags, c.flags);
        EXPECT_EQ(g.kindData, 0u);
        EXPECT_EQ(g.flags2, 0u);
        EXPECT_EQ(s_asked, c.asked) << "flags " << c.flags << " phase " << c.phase;
        if (c.asked) {
            EXPECT_EQ(s_area, 16);
        }
        EXPECT_EQ((doc_.displayFlags & kDisplayRootContainerData) == 0, c.displayBitCleared);
    }
}

} // namespace
