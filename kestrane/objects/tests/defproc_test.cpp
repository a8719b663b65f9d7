// The default object procedure: creation, the stored and transfer forms,
// borders, hit-testing, handles, flags, commands, alignment and fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/heap.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/testkit/testkit.h"

namespace {

constexpr int32_t kPixelUnit = 15; // twips per pixel at 96 dpi
constexpr uint16_t kTag = 44;

struct StreamDeleter {
    void operator()(DocStream *ds) const { DocStreamFree(ds); }
};
using Stream = std::unique_ptr<DocStream, StreamDeleter>;

// Objects on a current document at 100 % with the area origin at (1000, 2000).
class DefaultProcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        doc_.zoomDivisor = 16;
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
        AppState().twipsPerPixel = kPixelUnit;
        ObjectServices() = ObjectServiceHooks{};
        POINT origin{1000, 2000};
        SetAreaOrigin(&origin);
    }
    void TearDown() override {
        for (DesignObject &o : objects_)
            if (o.proc)
                DefaultObjectProc(&o, ObjMsgDestroy, 0, 0);
        AppState().currentDocumentData = nullptr;
        AppState().currentViewData = nullptr;
        ObjectServices() = ObjectServiceHooks{};
    }
    // A created rectangle at absolute (left, top, right, bottom).
    DesignObject *Make(RECT r, uint32_t fill = 0x00FFFFFF) {
        objects_.emplace_back();
        DesignObject *o = &objects_.back();
        o->proc = DefaultObjectProc;
        CreateRecord record = ProcessCreateRecord();
        record.rect = r;
        EXPECT_EQ(SendObjectMessage(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record)), 1);
        o->style.fillColour = fill;
        o->style.lineColour = 0;
        o->style.shadowColour = kColourNone;
        return o;
    }
    RECT Bounds(DesignObject *o, uint32_t flags) {
        RECT r{};
        SendObjectMessage(o, ObjMsgGetBounds, flags, reinterpret_cast<uintptr_t>(&r));
        return r;
    }
    static uintptr_t Point(int x, int y) { return uintptr_t(uint16_t(x)) | uintptr_t(uint16_t(y)) << 16; }

    DocumentData doc_{};
    ViewData view_{};
    std::vector<DesignObject> objects_;
};

TEST_F(DefaultProcTest, CreationTakesTheJoinsDefaultStyleOnlyInAJoin) {
    objects_.reserve(4);
    DesignObject *loose = Make(RECT{1100, 2100, 1500, 2400});
    EXPECT_EQ(loose->styleRef, kNoStyleRef);
    EXPECT_EQ(loose->rect.left, 100); // relative to the area origin
    EXPECT_EQ(GetObjectRect(loose).bottom, 2400);
    view_.join = reinterpret_cast<AJoin *>(uintptr_t(0x1000));
    DesignObject *joined = Make(RECT{0, 0, 10, 10});
    EXPECT_EQ(joined->styleRef, kDefaultStyleRef);
    EXPECT_EQ(SendObjectMessage(joined, ObjMsgGetKind, 0, 0), 0);
    EXPECT_EQ(SendObjectMessage(joined, 200, 0, 0), 0); // unknown messages answer 0
}

TEST_F(DefaultProcTest, TheStoredFormRoundTripsAndOlderFormatsReadTheirFields) {
    objects_.reserve(4);
    DesignObject *o = Make(RECT{1100, 2100, 1500, 2400});
    o->flags = 0x8003;
    o->flags2 = 0x80F00001;
    o->macroSlot[1] = 7;
    o->styleRef = 0x00020003;
    EXPECT_EQ(SendObjectMessage(o, ObjMsgStoredSize, 0, 0), 64); // no name
    Stream w(DocStreamCreateWriter());
    ASSERT_EQ(StreamBeginRecord(w.get(), 64, kTag), 0);
    ASSERT_EQ(SendObjectMessage(o, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(w.get())), 1);
    ASSERT_EQ(DocStreamFinish(w.get()), 0);
    size_t size = 0;
    const uint8_t *bytes = DocStreamData(w.get(), &size);
    ASSERT_EQ(size, 6u + 64u);

    auto load = [&](const uint8_t *data, size_t n, uint32_t version, DesignObject *into) {
        Stream r(DocStreamOpenMemory(data, n));
        uint32_t length;
        uint16_t tag;
        EXPECT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
        ObjectLoadContext ctx{r.get(), version, 0x00050005};
        return SendObjectMessage(into, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx));
    };
    DesignObject back{};
    back.proc = DefaultObjectProc;
    ASSERT_EQ(load(bytes, size, kDocFormatCurrent, &back), 1);
    EXPECT_EQ(back.rect.right, 500);
    EXPECT_EQ(back.flags2, 0x80F00001u);
    EXPECT_EQ(back.macroSlot[1], 7);
    EXPECT_EQ(back.styleRef, 0x00020003);
    EXPECT_EQ(back.name, nullptr); // an empty name reads back as none

    // A record cut short fails part-way: the caller drops the object.
    std::vector<uint8_t> cut(bytes, bytes + size);
    cut[0] = uint8_t(6 + 30);
    DesignObject half{};
    half.proc = DefaultObjectProc;
    EXPECT_EQ(load(cut.data(), cut.size(), kDocFormatCurrent, &half), 0);

    // Format 0x80000028: flags2 masked, one byte of slot; format 0x80000049:
    // the stored style reference is read and replaced.
    const struct {
        uint32_t version;
        uint32_t flags2;
        uint16_t slots[3];
        int32_t styleRef;
    } cases[] = {{kFormatFlags2, 0x80000001u, {0, 0, 9}, 0x00050005},
                 {kFormatStyleRefIgnored, 0x80F00001u, {1, 2, 3}, 0x00050005},
                 {0x80000009, 0, {0, 0, 9}, 0x00050005}};
    for (const auto &c : cases) {
        Stream old(DocStreamCreateWriter());
        ASSERT_EQ(StreamBeginRecord(old.get(), 200, kTag), 0);
        for (int32_t v : {1, 2, 3, 4})
            StreamWriteLong(old.get(), v);
        for (int k = 0; k < 4; ++k)
            StreamWriteDword(old.get(), 0);
        StreamWriteWord(old.get(), 0);
        StreamWriteLong(old.get(), 0);
        StreamWriteLong(old.get(), 241); // font height
        StreamWriteWord(old.get(), 0);
        StreamWriteWord(old.get(), 0);
        StreamWriteWord(old.get(), 0x0001); // flags
        if (c.version >= kFormatFlags2)
            StreamWriteDword(old.get(), 0x80F00001u);
        if (c.version >= kFormatMacroSlots) {
            for (uint16_t s : c.slots)
                StreamWriteWord(old.get(), s);
        } else {
            StreamWriteByte(old.get(), 9);
        }
        if (c.version == kFormatStyleRefIgnored)
            StreamWriteLong(old.get(), 0x00090009);
        ASSERT_EQ(DocStreamFinish(old.get()), 0);
        const uint8_t *ob = DocStreamData(old.get(), &size);
        DesignObject got{};
        got.proc = DefaultObjectProc;
        ASSERT_EQ(load(ob, size, c.version, &got), 1) << std::hex << c.version;
        EXPECT_EQ(got.flags2, c.flags2) << std::hex << c.version;
        EXPECT_EQ(got.macroSlot[2], c.slots[2]) << std::hex << c.version;
        EXPECT_EQ(got.styleRef, c.styleRef) << std::hex << c.version;
        EXPECT_EQ(got.style.font.height, c.version < kFormatHalfHeights ? 120 : 241) << std::hex << c.version;
    }
}

TEST_F(DefaultProcTest, TheTransferFormKeepsTheAbsoluteRectangleAndTheName) {
    objects_.reserve(4);
    DesignObject *o = Make(RECT{1100, 2100, 1500, 2400});
    ObjectServices().areaStyleRef = [](const AreaRef &) { return int32_t(0x00010004); };
    o->styleRef = 0x00010004;
    SendObjectMessage(o, ObjMsgName, kMsgSet | kMsgSetVariant, reinterpret_cast<uintptr_t>("Total"));
    MemStream m;
    ASSERT_EQ(SendObjectMessage(o, ObjMsgWrite, 0, reinterpret_cast<uintptr_t>(&m)), 1);
    EXPECT_EQ(m.Bytes().size(), 64u + 5u);
    DesignObject back{};
    back.proc = DefaultObjectProc;
    m.Rewind();
    ASSERT_EQ(SendObjectMessage(&back, ObjMsgRead, 0, reinterpret_cast<uintptr_t>(&m)), 1);
    EXPECT_EQ(back.rect.left, 1100); // absolute, unchanged
    EXPECT_EQ(uint32_t(back.styleRef), 0x40010004u);
    ASSERT_NE(back.name, nullptr);
    EXPECT_STREQ(back.name, "Total");

    // Cut short inside the name: 0, and the name stays as it was.
    MemStream cut(m.Bytes().data(), m.Bytes().size() - 2);
    DesignObject half{};
    half.proc = DefaultObjectProc;
    EXPECT_EQ(SendObjectMessage(&half, ObjMsgRead, 0, reinterpret_cast<uintptr_t>(&cut)), 0);
    EXPECT_EQ(half.name, nullptr);
    DefaultObjectProc(&back, ObjMsgDestroy, 0, 0);
    EXPECT_EQ(back.proc, nullptr);
}

TEST_F(DefaultProcTest, BorderWidthsFollowTheLineThickness) {
    objects_.reserve(4);
    DesignObject *o = Make(RECT{0, 0, 1600, 1600});
    const int32_t uz = kPixelUnit * 16;
    RECT out = Bounds(o, 0x100);
    EXPECT_EQ(out.left + out.top + out.right + out.bottom, 0);
    RECT in = Bounds(o, 0x200);
    EXPECT_EQ(in.left, uz);
    EXPECT_EQ(in.bottom, uz);
    o->style.lineWidth = 3 * kPixelUnit * 16; // three pixels
    out = Bounds(o, 0x100);
    EXPECT_EQ(out.left, uz);
    EXPECT_EQ(out.right, uz);
    in = Bounds(o, 0x200);
    EXPECT_EQ(in.left, 2 * uz);
    EXPECT_EQ(in.right, 2 * uz);
    o->style.lineStyle = kLineRaised;
    EXPECT_EQ(Bounds(o, 0x80).right, 5 * uz);
    // Inner bounds narrow only objects with border bits.
    RECT plain = Bounds(o, 0);
    RECT inner = Bounds(o, 2);
    EXPECT_EQ(inner.left, plain.left);
    o->flags = 0x0001;
    EXPECT_GT(Bounds(o, 2).left, plain.left);
}

TEST_F(DefaultProcTest, TransparentObjectsAreHitOnlyOnTheirFrame) {
    objects_.reserve(4);
    // (0,0)-(1600,1600) relative to (1000,2000): device (62,125)-(162,225).
    DesignObject *o = Make(RECT{1000, 2000, 2600, 3600}, kColourNone);
    o->flags = 0x0001; // a frame: the inner rectangle lies inside the border
    EXPECT_EQ(SendObjectMessage(o, ObjMsgHitTest, 0, Point(64, 126)), 1);  // on the frame band
    EXPECT_EQ(SendObjectMessage(o, ObjMsgHitTest, 0, Point(110, 170)), 0); // interior
    EXPECT_EQ(SendObjectMessage(o, ObjMsgHitTest, 0, Point(300, 300)), 0);
    o->style.fillColour = 0x00FFFFFF;
    EXPECT_EQ(SendObjectMessage(o, ObjMsgHitTest, 0, Point(110, 170)), 1);
    RECT around{0, 0, 5000, 5000};
    EXPECT_EQ(SendObjectMessage(o, ObjMsgHitTest, 2, reinterpret_cast<uintptr_t>(&around)), 1);
    SetAreaOrigin(nullptr);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgHitTest, 0, Point(110, 170)), 0);
    EXPECT_EQ(GetAreaOrigin()->x, 1000); // kept
    POINT origin{1000, 2000};
    SetAreaOrigin(&origin);
    o->flags2 |= kObj2BrowseHidden;
    doc_.modeWord = kModeRecordsShown;
    EXPECT_EQ(SendObjectMessage(o, ObjMsgHitTest, 0, Point(110, 170)), 0);
}

TEST_F(DefaultProcTest, HandlesOfASmallObjectAnswerTheFirstInOrder) {
    AppState().selectionHandle = RECT{-40, -40, 40, 40};
    objects_.reserve(4);
    DesignObject *o = Make(RECT{1000, 2000, 1000 + 16 * 20, 2000 + 16 * 20}); // 20 device units
    // A point between the two top handles lies in both: top-left wins.
    int x = 62 + 10, y = 125 - 15;
    EXPECT_EQ(SendObjectMessage(o, ObjMsgHitHandle, 0, Point(x, y)), 1);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgHitHandle, 0, Point(62 + 20 + 15 + 39, y)), 2);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgHitHandle, 0, Point(400, 400)), 0);
}

TEST_F(DefaultProcTest, FlagsSlotsNamesAndCommandStates) {
    objects_.reserve(4);
    DesignObject *o = Make(RECT{0, 0, 10, 10});
    o->flags = kObjOutputExcluded;
    EXPECT_NE(SendObjectMessage(o, ObjMsgOutputExcluded, kMsgSet, 0), 0); // the old bit
    EXPECT_EQ(o->flags & kObjOutputExcluded, 0);
    SendObjectMessage(o, ObjMsgMacroSlot, kMsgSet, (3u << 16) | 5);
    EXPECT_EQ(o->macroSlot[0] + o->macroSlot[1] + o->macroSlot[2], 0);
    SendObjectMessage(o, ObjMsgMacroSlot, kMsgSet, (2u << 16) | 5);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgMacroSlot, kMsgQuery, 2), 5);
    const struct {
        uint32_t command;
        uintptr_t data;
        ObjectResult result;
    } commands[] = {{5056, 1, 0}, {5056, 0, 1}, {6000, 77, 1}, {4201, 0, 0}, {9999, 0, 0}};
    for (const auto &c : commands)
        EXPECT_EQ(SendObjectMessage(o, ObjMsgCommandState, c.command, c.data), c.result) << c.command;
    char *taken = static_cast<char *>(AllocZeroedHeapBlock(kNameBlockMinimum));
    std::strcpy(taken, "Mine");
    SendObjectMessage(o, ObjMsgName, kMsgSet, reinterpret_cast<uintptr_t>(taken));
    EXPECT_EQ(reinterpret_cast<char *>(SendObjectMessage(o, ObjMsgName, 0, 0)), taken); // freed with the object
    // Messages that need a record refuse to run without one.
    for (uint16_t m : {ObjMsgDrawStyle, ObjMsgLine, ObjMsgRemapTypeface, ObjMsgCountTypeface})
        EXPECT_EQ(SendObjectMessage(o, m, 0, 0), 0) << m;
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFont, kMsgSet, 0), 0);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgColours, 1, 0), 0);
    SendObjectMessage(o, ObjMsgToggleMark, 0, 0);
    EXPECT_NE(SendObjectMessage(o, ObjMsgTestMark, 0, 0), 0);
    SendObjectMessage(o, ObjMsgTabExclusion, 0, 0);
    EXPECT_TRUE(o->flags2 & kObj2NoTabOrder);
    SendObjectMessage(o, ObjMsgTabExclusion, 1, 0);
    EXPECT_FALSE(o->flags2 & kObj2NoTabOrder);
}

TEST_F(DefaultProcTest, AlignmentPlacesIntoTheRequest) {
    objects_.reserve(4);
    DesignObject *o = Make(RECT{1100, 2100, 1500, 2400});
    AlignRequest q{};
    q.refRect = RECT{0, 0, 5000, 5000};
    q.alignWord = 0x0040;
    q.gapX = 30;
    q.outRect = RECT{0, 0, 800, 0};
    SendObjectMessage(o, ObjMsgAlign, 0, reinterpret_cast<uintptr_t>(&q));
    EXPECT_EQ(q.outRect.left, 1100); // first of the run: unchanged
    q.runIndex = 1;
    q.outRect = RECT{0, 0, 800, 0};
    SendObjectMessage(o, ObjMsgAlign, 0, reinterpret_cast<uintptr_t>(&q));
    EXPECT_EQ(q.outRect.left, 830);
    EXPECT_EQ(q.outRect.right, 830 + 400);
    q.alignWord = 0x2000 | 0x0008 | 0x0100; // two position bits: nothing moves
    SendObjectMessage(o, ObjMsgAlign, 0, reinterpret_cast<uintptr_t>(&q));
    EXPECT_EQ(q.outRect.left, 1100);
    EXPECT_EQ(q.outRect.top, 2100);
    // Inner left edges: with no border anywhere the inner left lands on the
    // reference's left.
    o->selected = 1;
    static DesignObject *only;
    only = o;
    ObjectServices().objectAt = [](uint16_t i) { return i == 1 ? only : nullptr; };
    q.alignWord = 0x2000 | 0x0008;
    q.refRect = RECT{700, 0, 5000, 5000};
    SendObjectMessage(o, ObjMsgAlign, 0, reinterpret_cast<uintptr_t>(&q));
    EXPECT_EQ(q.outRect.left, 700);
    EXPECT_EQ(GetObjectRect(o).left, 1100); // the object itself does not move
}

TEST_F(DefaultProcTest, AFontChangeFromHeightZeroKeepsTheRectangle) {
    objects_.reserve(4);
    DesignObject *o = Make(RECT{1100, 2100, 1500, 2400});
    uint32_t words[2] = {240, 0xFFFFu | 0x0200u << 16};
    ASSERT_EQ(SendObjectMessage(o, ObjMsgFont, kMsgSet, reinterpret_cast<uintptr_t>(words)), 1);
    EXPECT_EQ(o->style.font.height, 240);
    EXPECT_EQ(o->style.font.fontFlags, 0x0200);
    EXPECT_EQ(GetObjectRect(o).bottom, 2400);
    uint32_t got[2] = {0, 0};
    SendObjectMessage(o, ObjMsgFont, kMsgQuery, reinterpret_cast<uintptr_t>(got));
    EXPECT_EQ(got[0], 240u);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFont, 0x0400, reinterpret_cast<uintptr_t>(got)), 0);
    SendObjectMessage(o, ObjMsgDoubleFontHeight, 0, 0);
    EXPECT_EQ(o->style.font.height, 480);
}

} // namespace
