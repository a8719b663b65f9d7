// The header and entries of the object transfer format, and which objects
// a copy takes.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/formview/design_clipformat.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

TEST(ObjectClipFormat, HeaderAndEntryLayout) {
    MemStream m;
    ObjectClipHeader h;
    h.process = 0x11223344;
    h.sizeEstimate = 130;
    h.count = 2;
    h.sourceDocument = 0xA0B0C0D0;
    ASSERT_TRUE(WriteObjectClipHeader(&m, h));
    ObjectClipEntry e;
    e.kind = 3;
    e.index = 7;
    e.next = 8;
    e.prev = 6;
    e.tabNext = 9;
    e.areaCode = 5;
    e.container = 0x01020304;
    e.flowFlags = 0x8001;
    ASSERT_TRUE(WriteObjectClipEntry(&m, e));
    ASSERT_EQ(m.Bytes().size(), 20u + kObjectClipEntrySize);
    const std::vector<uint8_t> want = {
        0, 0, 0x44, 0x33, 0x22, 0x11, 130, 0, 0, 0, 2,    0,    0xD0, 0xC0, 0xB0, 0xA0, 0xFF, 0xFF, 0xFF, 0xFF, //
        3, 0, 7,    0,    8,    0,    6,   0, 9, 0, 0xFF, 0xFF, 5,    0,    4,    3,    2,    1,    0x01, 0x80};
    EXPECT_EQ(std::vector<uint8_t>(m.Bytes().begin(), m.Bytes().end()), want);

    m.Rewind();
    ObjectClipHeader rh;
    ObjectClipEntry re;
    ASSERT_TRUE(ReadObjectClipHeader(&m, &rh));
    ASSERT_TRUE(ReadObjectClipEntry(&m, &re));
    EXPECT_EQ(rh.process, h.process);
    EXPECT_EQ(rh.count, 2);
    EXPECT_EQ(rh.sourceDocument, h.sourceDocument);
    EXPECT_EQ(rh.flowValue, kNoFlowValue);
    EXPECT_EQ(re.tabPrev, kNotInTabOrder);
    EXPECT_EQ(re.container, e.container);
    EXPECT_EQ(re.flowFlags, 0x8001);
}

TEST(ObjectClipFormat, ReaderSkipsExtraLengthAndStopsAtTheEnd) {
    // Extra length 3: those bytes are skipped before the process number.
    const uint8_t withExtra[] = {3, 0, 0xEE, 0xEE, 0xEE, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 5, 0, 0, 0};
    MemStream s(withExtra, sizeof withExtra);
    ObjectClipHeader h;
    ASSERT_TRUE(ReadObjectClipHeader(&s, &h));
    EXPECT_EQ(h.process, 1u);
    EXPECT_EQ(h.count, 4);
    EXPECT_EQ(h.flowValue, 5);

    // An extra length past the end, and a header cut short: refused, and
    // what the caller holds stays as it was.
    const uint8_t pastEnd[] = {0xFF, 0x7F, 1, 2, 3};
    MemStream p(pastEnd, sizeof pastEnd);
    ObjectClipHeader untouched;
    untouched.count = 9;
    EXPECT_FALSE(ReadObjectClipHeader(&p, &untouched));
    EXPECT_EQ(untouched.count, 9);
    MemStream cut(withExtra, sizeof withExtra - 1);
    EXPECT_FALSE(ReadObjectClipHeader(&cut, &untouched));
    EXPECT_EQ(untouched.count, 9);
    ObjectClipEntry e;
    MemStream shortEntry(withExtra, kObjectClipEntrySize - 1);
    EXPECT_FALSE(ReadObjectClipEntry(&shortEntry, &e));
}

TEST(ObjectClipFormat, SelectorChoosesObjects) {
    struct Case {
        int32_t selected;
        uint16_t area;
        uint32_t selector;
        bool chosen;
    };
    const Case cases[] = {
        {1, 3, kCopySelection, true},   {0, 5, kCopySelection, false}, {0, 5, kCopyMainPart, true},
        {0, 3, kCopyMainPart, false},   {1, 4, kCopyMainPart, true},   {0, 4, kCopyAreas3And4, true},
        {0, 5, kCopyAreas3And4, false}, {1, 5, kCopyAreas3And4, true},
    };
    for (const Case &c : cases) {
        DesignObject o{};
        o.selected = c.selected;
        o.area.code = c.area;
        EXPECT_EQ(ObjectChosenForCopy(o, c.selector), c.chosen) << c.selected << " " << c.area << " " << c.selector;
    }
}

class ObjectCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ObjectServices() = ObjectServiceHooks{};
        FormViewServices() = FormViewHooks{};
        InstallObjectTableServices();
        view_.objectTable = CreateObjectTable();
        AppState().currentViewData = &view_;
    }
    void TearDown() override {
        FreeObjectTable(view_.objectTable);
        AppState().currentViewData = nullptr;
        ObjectServices() = ObjectServiceHooks{};
    }
    uint16_t Add(int32_t left) {
        DesignObject templ{};
        SetObjectKindProc(ObjRect, &templ);
        templ.rect = RECT{left, 0, left + 100, 100};
        return AddDesignObject(templ, 0, AreaRef{kAreaBody, nullptr});
    }
    ViewData view_{};
};

TEST_F(ObjectCopyTest, ChosenObjectsGoOutInDrawingOrder) {
    ObjectClipHeader head;
    head.process = 77;
    EXPECT_EQ(WriteChosenObjects(kCopySelection, head), nullptr); // nothing selected
    uint16_t a = Add(10);
    Add(20);
    uint16_t c = Add(30);
    ASSERT_EQ(SendObjectToBack(c), 1);
    ObjectAt(a)->selected = 1;
    ObjectAt(c)->selected = 1;
    HGLOBAL block = WriteChosenObjects(kCopySelection, head);
    ASSERT_NE(block, nullptr);
    MemStream *s = MemStreamOpen(block);
    ObjectClipHeader h;
    ASSERT_TRUE(ReadObjectClipHeader(s, &h));
    EXPECT_EQ(h.process, 77u);
    EXPECT_EQ(h.count, 2);
    const uint32_t one = uint32_t(SendObjectMessage(ObjectAt(a), ObjMsgStoredSize, 0, 0));
    EXPECT_EQ(h.sizeEstimate, 2 * (one + 2));
    // c was sent to the back, so it leads; b, not selected, is left out.
    const uint16_t expected[] = {c, a};
    for (uint16_t index : expected) {
        ObjectClipEntry e;
        ASSERT_TRUE(ReadObjectClipEntry(s, &e));
        EXPECT_EQ(e.index, index);
        EXPECT_EQ(e.kind, ObjRect);
        EXPECT_EQ(e.next, ObjectAt(index)->nextObject);
        EXPECT_EQ(e.areaCode, kAreaBody);
        // Then exactly the bytes the object writes for itself.
        MemStream own;
        ASSERT_EQ(SendObjectMessage(ObjectAt(index), ObjMsgWrite, 0, reinterpret_cast<uintptr_t>(&own)), 1);
        std::vector<uint8_t> copied(own.Bytes().size());
        ASSERT_TRUE(s->Read(copied.data(), copied.size()));
        EXPECT_EQ(copied, std::vector<uint8_t>(own.Bytes().begin(), own.Bytes().end()));
    }
    EXPECT_EQ(MemStreamDetach(s), block);
    GlobalFree(block);
}

} // namespace
