// The header and entries of the object transfer format, and which objects
// a copy takes.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/formview/design_clipformat.h"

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

} // namespace
