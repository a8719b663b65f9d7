// Text objects: blocks checked and upgraded, creation, the stored form,
// the style messages and the command states.
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/continued_text.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/tests/text_family_fixture.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kstrchtx/kstrchtx.h"
#include "outside/kstrchfm/kstrchfm.h"
#include "kestrane/viewsvc/zoom.h"
#include "outside/tx_rtf/txnative.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/base/byteio.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

using drawing_test::DrawingTest;

constexpr uint16_t kTag = 44;

// Native content of one text: runs, fonts and paragraph formats as given,
// written in revision 301 (or in 300's layout: counts-only table header
// and 18-byte runs, as older documents hold it).
std::vector<uint8_t> Native(const std::string &text, const txnative::Section &s, uint16_t revision = 301,
                            uint32_t recordedLength = 0xFFFFFFFF) {
    std::vector<uint8_t> table;
    if (revision == 301) {
        txnative::EncodeSection(s, &table);
    } else {
        kst::ByteWriter w(&table);
        for (size_t n : {s.runs.size(), s.fonts.size(), s.slots.size(), s.paras.size(), s.formats.size(), size_t(0)})
            w.U16(uint16_t(n));
        for (const txnative::Run &r : s.runs) {
            w.U16(r.font);
            w.U16(r.start);
            w.U16(r.length);
            w.I32(r.offset);
            w.U32(r.color);
            w.U16(r.slot);
            w.U16(r.hotSpot);
        }
        for (const auto &f : s.fonts)
            w.Bytes(f.data(), f.size());
        for (const txnative::ParaRun &p : s.paras) {
            w.U16(p.format);
            w.U16(p.first);
            w.U16(p.last);
        }
        for (const auto &f : s.formats)
            w.Bytes(f.data(), f.size());
    }
    std::vector<uint8_t> out;
    kst::ByteWriter w(&out);
    w.U16(revision);
    w.U32(recordedLength == 0xFFFFFFFF ? uint32_t(text.size()) : recordedLength);
    w.Bytes(text.data(), text.size());
    w.U8(0);
    w.U32(uint32_t(table.size()));
    w.Bytes(table.data(), table.size());
    return out;
}

std::array<uint8_t, txnative::kFormatSize> DefaultParagraph(uint16_t firstWord = 0) {
    std::array<uint8_t, txnative::kFormatSize> f{};
    kst::StoreLE16(f.data(), firstWord);
    kst::StoreLE16(f.data() + 22, 100);
    for (int i = 0; i < 14; i++) {
        f[size_t(24 + 3 * i)] = 1;
        kst::StoreLE16(f.data() + 24 + 3 * i + 1, uint16_t(720 * (i + 1)));
    }
    return f;
}

txnative::Section OneRun(uint16_t length) {
    txnative::Section s;
    txnative::Run r;
    r.font = 1;
    r.start = 1;
    r.length = length;
    s.runs.push_back(r);
    s.fonts.emplace_back();
    s.paras.push_back(txnative::ParaRun{1, 0, 0});
    s.formats.push_back(DefaultParagraph());
    return s;
}

TEST(TextBlock, BlocksFromDocumentsAreCheckedAndBroughtToTheCurrentRevision) {
    txnative::Section runs = OneRun(6);
    txnative::Run second;
    second.font = 1;
    second.start = 3;
    second.length = 3;
    runs.runs.push_back(second);
    txnative::Section late = runs;
    late.runs[1].start = 9; // behind the text: dropped
    txnative::Section longRun = runs;
    longRun.runs[0].length = 8; // two past the end: dropped with the run after it
    std::vector<uint8_t> countsPast = Native("hello", runs);
    countsPast[countsPast.size() - 1] = 0;
    countsPast.resize(countsPast.size() - 70); // the table ends inside its records

    const TextBlockHeader rich{kTextRich | kTextManyFormats | kTextFieldMarkers, 100, 50};
    const struct {
        const char *name;
        std::vector<uint8_t> in;
        bool kept;
        uint16_t flags;
        size_t runsAfter; // rich results only
        std::string text;
    } cases[] = {
        {"plain", MakePlainTextBlock("Dear", TextBlockHeader{kTextHasTab, 3, 4}), true, kTextHasTab, 0, "Dear"},
        {"plain without its zero", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 'b'}, true, 0, 0, "ab"},
        {"shorter than a header", {1, 0, 0x10, 0}, false, 0, 0, ""},
        {"rich", MakeRichTextBlock(Native("hello", runs), rich), true, rich.textFlags, 2, "hello"},
        {"run behind the text", MakeRichTextBlock(Native("hello", late), rich), true, rich.textFlags, 1, "hello"},
        {"run past the end", MakeRichTextBlock(Native("hello", longRun), rich), true, rich.textFlags, 0, "hello"},
        {"revision 300", MakeRichTextBlock(Native("hello", runs, 300), rich), true, rich.textFlags, 2, "hello"},
        {"length differs", MakeRichTextBlock(Native(std::string("he\0lo", 5), runs), rich), true, kTextFieldMarkers, 0,
         "he"},
        {"table cut short", MakeRichTextBlock(countsPast, rich), false, 0, 0, ""},
        {"text length past the block", MakeRichTextBlock(Native("hello", runs, 301, 4000), rich), false, 0, 0, ""},
        {"unknown revision", MakeRichTextBlock(Native("hello", runs, 250), rich), false, 0, 0, ""},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> block = c.in;
        EXPECT_EQ(NormalizeTextBlock(&block), c.kept) << c.name;
        ASSERT_GE(block.size(), kTextHeaderSize + 1) << c.name;
        if (!c.kept) {
            EXPECT_EQ(block, MakeEmptyTextBlock()) << c.name;
            EXPECT_EQ(block.size(), 18u) << c.name;
        }
        const TextBlockHeader h = ReadTextBlockHeader(block.data());
        EXPECT_EQ(h.textFlags, c.flags) << c.name;
        if (c.kept) {
            EXPECT_EQ(TextBlockSize(block.data()), block.size()) << c.name;
        }
        EXPECT_EQ(TextBlockText(block.data()), c.text) << c.name;
        if (h.textFlags & kTextRich) {
            EXPECT_EQ(kst::LoadLE16(block.data() + kTextHeaderSize), kTextNativeRevision) << c.name;
            txnative::Stream st;
            txnative::Section sec;
            ASSERT_EQ(txnative::DecodeStream(block.data() + kTextHeaderSize, block.size() - kTextHeaderSize, &st), 0)
                << c.name;
            ASSERT_TRUE(txnative::DecodeSection(st.section.data(), st.section.size(), st.version, &sec)) << c.name;
            EXPECT_EQ(sec.runs.size(), c.runsAfter) << c.name;
            EXPECT_EQ(sec.fonts.size(), 1u) << c.name;
        }
    }
}

// Native content in the oldest layouts: 205 with 16-bit lengths, 210 with
// 32-bit ones; both with 14-byte runs (font, start, length, offset, hot
// spot, flags) and no fonts or paragraph records.
std::vector<uint8_t> OldNative(const std::string &text, uint16_t revision, uint16_t runStart, uint16_t runLength) {
    std::vector<uint8_t> table;
    kst::ByteWriter t(&table);
    for (uint16_t n : {1, 0, 0, 0, 0, 0})
        t.U16(n);
    if (revision == 210) {
        t.U8(0);
        for (int i = 0; i < 7; i++)
            t.U8(0);
    }
    t.U16(1);
    t.U16(runStart);
    t.U16(runLength);
    t.I32(0);
    t.U16(0);
    t.U8(0);
    t.U8(0);
    std::vector<uint8_t> out;
    kst::ByteWriter w(&out);
    w.U16(revision);
    auto length = [&](size_t n) { revision <= 205 ? w.U16(uint16_t(n)) : w.U32(uint32_t(n)); };
    length(text.size());
    w.Bytes(text.data(), text.size());
    w.U8(0);
    length(table.size());
    w.Bytes(table.data(), table.size());
    return out;
}

TEST(TextBlock, EachUpgradeReadsItsOwnRevisionsAndWrites301) {
    using Upgrade = TextUpgrade (*)(std::vector<uint8_t> *);
    const TextBlockHeader rich{kTextRich | kTextFieldMarkers, 7, 8};
    const std::vector<uint8_t> r301 = MakeRichTextBlock(Native("hello", OneRun(6)), rich);
    const std::vector<uint8_t> r300 = MakeRichTextBlock(Native("hello", OneRun(6), 300), rich);
    const std::vector<uint8_t> r210 = MakeRichTextBlock(OldNative("hello", 210, 1, 6), rich);
    const std::vector<uint8_t> r205 = MakeRichTextBlock(OldNative("hello", 205, 1, 6), rich);
    const std::vector<uint8_t> r205Late = MakeRichTextBlock(OldNative("hello", 205, 7, 1), rich);
    std::vector<uint8_t> r205Cut = r205;
    r205Cut.resize(r205Cut.size() - 5); // the run record ends past the bytes
    const std::vector<uint8_t> plain = MakePlainTextBlock("hello", TextBlockHeader{});
    constexpr auto N = TextUpgrade::NotRead, K = TextUpgrade::Kept, E = TextUpgrade::Emptied;
    const struct {
        const char *name;
        Upgrade upgrade;
        const std::vector<uint8_t> &in;
        TextUpgrade result;
        size_t runsAfter;
    } cases[] = {
        {"runs: 301", UpgradeRichTextRuns, r301, K, 1},
        {"runs: 300 is not its own", UpgradeRichTextRuns, r300, N, 0},
        {"runs: plain", UpgradeRichTextRuns, plain, N, 0},
        {"block: 300", UpgradeRichTextBlock, r300, K, 1},
        {"block: 301 is not its own", UpgradeRichTextBlock, r301, N, 0},
        {"block: 210 is not its own", UpgradeRichTextBlock, r210, N, 0},
        {"old runs: 300", UpgradeRichTextRunsOld, r300, K, 1},
        {"old runs: 205 is not its own", UpgradeRichTextRunsOld, r205, N, 0},
        {"old block: 210", UpgradeRichTextBlockOld, r210, K, 1},
        {"old block: 205", UpgradeRichTextBlockOld, r205, K, 1},
        {"old block: 205 run behind the text", UpgradeRichTextBlockOld, r205Late, K, 0},
        {"old block: 205 cut short", UpgradeRichTextBlockOld, r205Cut, E, 0},
        {"old block: 300 is not its own", UpgradeRichTextBlockOld, r300, N, 0},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> block = c.in;
        EXPECT_EQ(c.upgrade(&block), c.result) << c.name;
        if (c.result == N) {
            EXPECT_EQ(block, c.in) << c.name;
            continue;
        }
        if (c.result == E) {
            EXPECT_EQ(block, MakeEmptyTextBlock()) << c.name;
            continue;
        }
        EXPECT_EQ(ReadTextBlockHeader(block.data()).textFlags, rich.textFlags) << c.name;
        EXPECT_EQ(ReadTextBlockHeader(block.data()).extentX, 7) << c.name;
        EXPECT_EQ(kst::LoadLE16(block.data() + kTextHeaderSize), kTextNativeRevision) << c.name;
        EXPECT_EQ(TextBlockText(block.data()), "hello") << c.name;
        EXPECT_EQ(TextBlockSize(block.data()), block.size()) << c.name;
        txnative::Stream st;
        txnative::Section sec;
        ASSERT_EQ(txnative::DecodeStream(block.data() + kTextHeaderSize, block.size() - kTextHeaderSize, &st), 0)
            << c.name;
        ASSERT_TRUE(txnative::DecodeSection(st.section.data(), st.section.size(), st.version, &sec)) << c.name;
        EXPECT_EQ(sec.runs.size(), c.runsAfter) << c.name;
        // What an upgrade wrote, the check of the current revision keeps.
        std::vector<uint8_t> again = block;
        EXPECT_EQ(UpgradeRichTextRuns(&again), K) << c.name;
        EXPECT_EQ(again, block) << c.name;
    }
    // A document's block of an old revision is read as the upgrade reads it.
    std::vector<uint8_t> loaded = r205;
    std::vector<uint8_t> upgraded = r205;
    EXPECT_TRUE(NormalizeTextBlock(&loaded));
    UpgradeRichTextBlockOld(&upgraded);
    EXPECT_EQ(loaded, upgraded);
}

TEST(TextBlock, SummaryTellsWhatKeepsATextRich) {
    txnative::Section plain = OneRun(5);
    txnative::Section twoFonts = plain;
    twoFonts.fonts.emplace_back();
    txnative::Section coloured = plain;
    coloured.runs.push_back(coloured.runs[0]);
    coloured.runs[1].color = 0xFF;
    txnative::Section indented = plain;
    kst::StoreLE32(indented.formats[0].data() + 2, 720);
    txnative::Section noDefault = plain;
    noDefault.formats[0] = DefaultParagraph(0xC000);
    const struct {
        const char *name;
        std::vector<uint8_t> native;
        bool many, paragraph, tab;
    } cases[] = {
        {"one run, one font, default paragraph", Native("hello", plain), false, false, false},
        {"two fonts", Native("hello", twoFonts), true, false, false},
        {"two colours", Native("hello", coloured), true, false, false},
        {"an indent", Native("hello", indented), false, true, false},
        {"a first word that is no default", Native("hello", noDefault), false, true, false},
        {"a tab", Native("he\tlo", plain), false, false, true},
    };
    for (const auto &c : cases) {
        TextNativeSummary s;
        ASSERT_TRUE(SummarizeTextNative(c.native, &s)) << c.name;
        EXPECT_EQ(s.runs > 1 || s.fonts > 1 || s.colours > 1 || s.formats > 1, c.many) << c.name;
        EXPECT_EQ(s.paragraphSet, c.paragraph) << c.name;
        EXPECT_EQ(s.hasTab, c.tab) << c.name;
    }
    TextNativeSummary s;
    EXPECT_FALSE(SummarizeTextNative({1, 2, 3}, &s));
}

TEST(TextEditorSpans, AControlClickTakesTheSpanBetweenDelimiters) {
    const struct {
        const char *text;
        size_t at, from, to;
    } cases[] = {
        {"Hello, big world", 9, 7, 10},
        {"Hello, big world", 0, 0, 5},
        {"Hello, big world", 16, 11, 16},
        {"a-b c", 0, 0, 1},
        {"", 0, 0, 0},
        {"word", 99, 0, 4},
    };
    for (const auto &c : cases) {
        const auto [from, to] = DelimitedSpan(c.text, c.at, " .,;:!?()-/\\");
        EXPECT_EQ(from, c.from) << c.text << " " << c.at;
        EXPECT_EQ(to, c.to) << c.text << " " << c.at;
    }
}

struct StreamDeleter {
    void operator()(DocStream *ds) const { DocStreamFree(ds); }
};
using Stream = std::unique_ptr<DocStream, StreamDeleter>;

class TextObjectTest : public text_family_test::TextFamilyTest<TextObjectProc> {
  protected:
    // The object saved and read back into a new one.
    DesignObject *SaveAndReopen(DesignObject *o, uint32_t version = kDocFormatCurrent) {
        return SaveAndReopenAs(o, version, TextObjectProc);
    }
    DesignObject *SaveAndReopenAs(DesignObject *o, uint32_t version, ObjectProc proc) {
        const auto size = uint32_t(SendObjectMessage(o, ObjMsgStoredSize, 0, 0));
        Stream w(DocStreamCreateWriter());
        DocStreamSetVersion(w.get(), version);
        EXPECT_EQ(StreamBeginRecord(w.get(), size, kTag), 0);
        EXPECT_EQ(SendObjectMessage(o, ObjMsgSave, 0, uintptr_t(w.get())), 1);
        EXPECT_EQ(DocStreamFinish(w.get()), 0);
        size_t n = 0;
        const uint8_t *bytes = DocStreamData(w.get(), &n);
        Stream r(DocStreamOpenMemory(bytes, n));
        uint32_t length = 0;
        uint16_t tag = 0;
        EXPECT_EQ(StreamReadRecordHeader(r.get(), &length, &tag), 0);
        EXPECT_EQ(length, size);
        ObjectLoadContext ctx{r.get(), version, -1};
        DesignObject *back = NewObject();
        back->proc = proc;
        EXPECT_EQ(SendObjectMessage(back, ObjMsgLoad, 0, uintptr_t(&ctx)), 1);
        return back;
    }
    static std::vector<uint8_t> Bytes(const DesignObject *o) {
        const uint8_t *b = TextBlockOf(o);
        return b ? std::vector<uint8_t>(b, b + TextBlockSize(b)) : std::vector<uint8_t>();
    }
    // A record being laid out, as the form view's hook finds its rectangle:
    // words 8 to 11 of twelve.
    static RECT *LaidOutRect(uintptr_t words) {
        return reinterpret_cast<RECT *>(reinterpret_cast<int32_t *>(words) + 8);
    }
    void TearDown() override {
        ObjectServices().laidOutRecordRect = nullptr;
        text_family_test::TextFamilyTest<TextObjectProc>::TearDown();
    }
};

TEST_F(TextObjectTest, AnObjectWithoutTextMustHoldTheLetterW) {
    SelectDrawStyle(ObjectDrawStyle{0, 0, 0, 0, 0, 0, FontSpec{240, uint16_t(DefaultFaceIndex()), 0}}, kSelectFont);
    SIZE w{};
    GetTextExtentPoint32A(AppState().measuringDC ? AppState().measuringDC : AppState().viewDC, "W", 1, &w);
    ASSERT_GT(w.cx, 1);
    const int32_t z = CurrentZoomDivisor();
    const struct {
        const char *name;
        RECT rect;
        const char *text;
        ObjectResult created;
    } cases[] = {
        {"large enough", RECT{0, 0, w.cx * z, w.cy * z}, nullptr, 1},
        {"narrower than W", RECT{0, 0, (w.cx - 1) * z, w.cy * z}, nullptr, 0},
        {"lower than W", RECT{0, 0, w.cx * z, (w.cy - 1) * z}, nullptr, 0},
        {"small with a text", RECT{0, 0, z, z}, "x", 1},
    };
    for (const auto &c : cases) {
        ObjectResult r = -1;
        DesignObject *o = Make(c.rect, c.text, &r);
        EXPECT_EQ(r, c.created) << c.name;
        if (r) {
            EXPECT_EQ(SendObjectMessage(o, ObjMsgGetKind, 0, 0), ObjText) << c.name;
            EXPECT_EQ(TextBlockText(TextBlockOf(o)), c.text ? c.text : "") << c.name;
        }
    }
    // An empty initial text makes the object one line of its font high.
    DesignObject *empty = Make(RECT{0, 0, 20000, 9000}, "");
    EXPECT_EQ(GetObjectRect(empty).bottom, ReferenceFontMetrics().tmHeight * z);
}

TEST_F(TextObjectTest, ADraggedTextTakesWholeLinesAndAtLeastOneCharacter) {
    // The rubber band's result stands in for the mouse: the rectangle the
    // tracker would leave in the create record.
    static RECT dragged;
    ObjectServices().trackRubberBand = [](DesignObject *, uint32_t, uintptr_t) -> ObjectResult {
        ProcessCreateRecord().rect = dragged;
        return 1;
    };
    DesignObject *probe = NewObject();
    SelectDrawStyle(probe->style, kSelectFont);
    const int32_t z = CurrentZoomDivisor();
    const int32_t line = ReferenceFontMetrics().tmHeight * z;
    const int32_t average = ReferenceFontMetrics().tmAveCharWidth * z;
    ASSERT_GT(line, 0);
    ASSERT_GT(average, 0);
    const struct {
        const char *name;
        int32_t width, height;
        int32_t lines, wantWidth;
    } cases[] = {
        {"1.4 lines", 40 * average, line * 14 / 10, 1, 40 * average},
        {"1.5 lines", 40 * average, line * 15 / 10, 2, 40 * average},
        {"no height", 40 * average, 0, 1, 40 * average},
        {"narrower than a character", average - 1, line, 1, 10 * average},
    };
    for (const auto &c : cases) {
        dragged = RECT{800, 1600, 800 + c.width, 1600 + c.height};
        DesignObject *o = NewObject();
        EXPECT_EQ(SendObjectMessage(o, ObjMsgTrackCreate, 0x04, 0), 1) << c.name;
        const RECT r = GetObjectRect(o);
        EXPECT_EQ(r.bottom - r.top, c.lines * line) << c.name;
        EXPECT_EQ(r.right - r.left, c.wantWidth) << c.name;
        EXPECT_EQ(TextBlockText(TextBlockOf(o)), "") << c.name;
    }
    DesignObject *moving = NewObject();
    EXPECT_EQ(SendObjectMessage(moving, ObjMsgTrackCreate, 0x02, 0), 0) << "only the release creates";
    ObjectServices().trackRubberBand = nullptr;
}

TEST_F(TextObjectTest, TheMinimumSizeIsOneLineWithItsFrame) {
    DesignObject *o = Make(RECT{0, 0, 9000, 4000}, "x");
    ASSERT_TRUE(SetTextBlock(o, MakePlainTextBlock("x", TextBlockHeader{0, 3200, 500})));
    SelectDrawStyle(o->style, kSelectFont);
    const int32_t z = CurrentZoomDivisor();
    const int32_t line = (ReferenceFontMetrics().tmHeight + ReferenceFontMetrics().tmExternalLeading + 4) * z;
    const struct {
        int32_t lineStyle;
        uint16_t lineWidth;
        int32_t frame;
    } cases[] = {{kLineSolid, 30, 30}, {kLineRaised, 30, 4 * z}, {kLineDouble, 30, 3 * z}, {kLineDash, 30, z}};
    for (const auto &c : cases) {
        o->style.lineStyle = c.lineStyle;
        o->style.lineWidth = c.lineWidth;
        RECT m{};
        EXPECT_EQ(SendObjectMessage(o, ObjMsgMinimumSize, 10, uintptr_t(&m)), 1) << c.lineStyle;
        EXPECT_EQ(m.bottom - m.top, c.frame + line) << c.lineStyle;
        EXPECT_EQ(m.right - m.left, 3200 / 16) << c.lineStyle;
    }
}

TEST_F(TextObjectTest, WithoutARecordOrFieldMarkersNothingAsksForARepaint) {
    DesignObject *o = Make(RECT{0, 0, 9000, 4000}, "Name: ");
    void *visit[1] = {nullptr};
    EXPECT_EQ(SendObjectMessage(o, ObjMsgVisit, 0, uintptr_t(visit)), 0) << "no marker, no record";
    ASSERT_EQ(SendObjectMessage(o, ObjMsgFieldRef, 0x0001, 0x1A), 1);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgVisit, 0, uintptr_t(visit)), 0) << "no record";
    EXPECT_EQ(SendObjectMessage(o, ObjMsgVisit, 0, 0), 0);
}

TEST_F(TextObjectTest, PlainRichAndVerticalBlocksComeBackByteForByte) {
    const TextBlockHeader rich{kTextRich | kTextManyFormats, 1234, 567};
    const TextBlockHeader vertical{kTextRich | kTextVertical, 10, 20};
    const struct {
        const char *name;
        std::vector<uint8_t> block;
    } cases[] = {
        {"plain", MakePlainTextBlock("Dear customer", TextBlockHeader{0, 300, 200})},
        {"plain with accents", MakePlainTextBlock("caf\xE9 \xFC", TextBlockHeader{})},
        {"rich", MakeRichTextBlock(Native("hello", OneRun(6)), rich)},
        {"vertical", MakeRichTextBlock(Native("up", OneRun(3)), vertical)},
    };
    for (const auto &c : cases) {
        DesignObject *o = Make(RECT{100, 200, 9000, 4000}, "x");
        ASSERT_TRUE(SetTextBlock(o, c.block)) << c.name;
        DesignObject *back = SaveAndReopen(o);
        EXPECT_EQ(Bytes(back), c.block) << c.name;
        EXPECT_EQ(back->rect.right, 9000) << c.name;
        EXPECT_EQ(SendObjectMessage(back, kTextVerticalQuery, 0, 0), c.name == std::string("vertical") ? 1 : 0)
            << c.name;
    }
}

TEST_F(TextObjectTest, ContinuedTextPagesComeBackWithAndWithoutTheirText) {
    DesignObject *first = NewObject();
    first->proc = ContinuedTextObjectProc;
    CreateRecord record = ProcessCreateRecord();
    record.rect = RECT{0, 0, 9000, 9000};
    ASSERT_EQ(SendObjectMessage(first, ObjMsgCreate, 0, uintptr_t(&record)), 1);
    EXPECT_EQ(SendObjectMessage(first, ObjMsgGetKind, 0, 0), ObjContinuedText);
    EXPECT_EQ(TextBlockText(TextBlockOf(first)), "");
    EXPECT_EQ(ReadTextBlockHeader(TextBlockOf(first)).textFlags, 0);
    const std::vector<uint8_t> letter = MakeRichTextBlock(Native("Sehr geehrte \xC4rztin", OneRun(20)),
                                                          TextBlockHeader{kTextRich | kTextManyFormats, 900, 400});
    ASSERT_TRUE(SetTextBlock(first, letter));
    DesignObject *later = NewObject();
    later->proc = ContinuedTextObjectProc;
    ASSERT_EQ(DefaultObjectProc(later, ObjMsgCreate, 0, uintptr_t(&record)), 1);
    for (uint32_t version : {kDocFormatCurrent, uint32_t(0x80000120)}) {
        DesignObject *back = SaveAndReopenAs(first, version, ContinuedTextObjectProc);
        EXPECT_EQ(Bytes(back), letter) << std::hex << version;
        DesignObject *page2 = SaveAndReopenAs(later, version, ContinuedTextObjectProc);
        EXPECT_EQ(TextBlockOf(page2), nullptr) << std::hex << version;
        EXPECT_EQ(SendObjectMessage(page2, ObjMsgGetKind, 0, 0), ObjContinuedText);
    }
}

TEST_F(TextObjectTest, OlderDocumentsLoadWithTheirRunsUpgraded) {
    // A document of format 0x80000100 holding revision-300 content, its
    // line colour and frame options as stored then.
    DesignObject *o = Make(RECT{0, 0, 9000, 4000}, "x");
    txnative::Section s = OneRun(6);
    s.runs.push_back(s.runs[0]);
    s.runs[1].start = 20; // behind the text
    ASSERT_TRUE(SetTextBlock(o, MakeRichTextBlock(Native("hello", s, 300), TextBlockHeader{kTextRich, 0, 0})));
    o->style.lineColour = 0x00112233;
    DesignObject *back = SaveAndReopen(o, 0x80000100);
    const std::vector<uint8_t> bytes = Bytes(back);
    ASSERT_GT(bytes.size(), kTextHeaderSize + 2);
    EXPECT_EQ(kst::LoadLE16(bytes.data() + kTextHeaderSize), kTextNativeRevision);
    EXPECT_EQ(bytes, MakeRichTextBlock(Native("hello", OneRun(6)), TextBlockHeader{kTextRich, 0, 0}));
    EXPECT_EQ(back->style.lineColour, 0x00112233u);
}

TEST_F(TextObjectTest, TheDeviceFrameEndsWhereTheTextEnds) {
    const RECT rect{1600, 1600, 48000, 30000};
    const RECT device = DocRectToDevice(rect);
    const struct {
        const char *text;
        uint32_t flags;
        ObjectResult result;
    } cases[] = {
        {"Dear", 0x2000, 1},
        {"Dear\nfriend\nof mine", 0x4000, 1},
        {"Dear", 0, 0},
    };
    ObjectServices().laidOutRecordRect = LaidOutRect;
    int32_t oneLine = 0;
    for (const auto &c : cases) {
        DesignObject *o = Make(rect, c.text);
        int32_t words[12] = {};
        ASSERT_EQ(SendObjectMessage(o, 53, c.flags, uintptr_t(words)), c.result) << c.text;
        EXPECT_EQ(std::vector<int32_t>(words, words + 8), std::vector<int32_t>(8, 0)) << c.text;
        if (!c.result)
            continue;
        EXPECT_EQ(words[8], device.left) << c.text;
        EXPECT_EQ(words[9], device.top) << c.text;
        EXPECT_GT(words[10], device.left) << c.text;
        EXPECT_LE(words[10], device.right) << c.text;
        const int32_t height = words[11] - words[9];
        EXPECT_GT(height, 0) << c.text;
        if (!oneLine) {
            oneLine = height;
        } else {
            EXPECT_GE(height, 3 * oneLine - 2) << "three lines";
        }
    }
    ObjectServices().laidOutRecordRect = nullptr;
    int32_t words[12] = {};
    EXPECT_EQ(SendObjectMessage(Make(rect, "Dear"), 53, 0x4000, uintptr_t(words)), 0) << "no record being laid out";
    EXPECT_EQ(std::vector<int32_t>(words, words + 12), std::vector<int32_t>(12, 0));
}

TEST_F(TextObjectTest, OldDocumentsGetTheirMarkersAndHeightsUpgraded) {
    const std::string old = "Dear <<DATE>>\r\nto\t<<1a-1-0>>";
    const struct {
        uint32_t version;
        std::string text;
        uint16_t flags;
    } cases[] = {
        {0x80000010, "Dear <<7eee0000\t1\t3>>\nto\t<<1a\t1\t0>>", kTextAnyMarkers | kTextFieldMarkers | kTextHasTab},
        {0x80000016, "Dear <<7eee0000\t1\t3>>\r\nto\t<<1a\t1\t0>>", 0},
        {0x80000040, "Dear <<DATE>>\r\nto\t<<1a\t1\t0>>", 0},
        {0x80000050, old, 0},
    };
    for (const auto &c : cases) {
        DesignObject *o = Make(RECT{0, 0, 9000, 4000}, old.c_str());
        o->flags = 3; // the date format of legacy keywords
        DesignObject *back = SaveAndReopen(o, c.version);
        EXPECT_EQ(TextBlockText(TextBlockOf(back)), c.text) << std::hex << c.version;
        EXPECT_EQ(ReadTextBlockHeader(TextBlockOf(back)).textFlags, c.flags) << std::hex << c.version;
    }
    // Objects lower than their font grow to one line of it in documents up
    // to 0x80000019; taller ones keep their height.
    const struct {
        uint32_t version;
        int32_t height;
        bool grows;
    } heights[] = {{0x80000019, 10, true}, {0x8000001A, 10, false}, {0x80000010, 4000, false}};
    int32_t grown = 0;
    for (const auto &h : heights) {
        DesignObject *low = Make(RECT{0, 0, 9000, 4000}, "x");
        low->rect.bottom = low->rect.top + h.height;
        const int32_t top = low->rect.top;
        DesignObject *back = SaveAndReopen(low, h.version);
        const int32_t height = back->rect.bottom - top;
        if (h.grows) {
            EXPECT_GT(height, 20 * h.height) << std::hex << h.version;
            grown = height;
        } else {
            EXPECT_EQ(height, h.height) << std::hex << h.version;
        }
    }
    EXPECT_LT(grown, 4000) << "one line";
}

TEST_F(TextObjectTest, FieldMarkersAreRemappedAndReported) {
    DesignObject *o = Make(RECT{0, 0, 9000, 4000}, "x");
    ASSERT_EQ(SendObjectMessage(o, ObjMsgFieldRef, 0x0001, 0x1a), 1);
    ASSERT_EQ(SendObjectMessage(o, ObjMsgFieldRef, 0x0001, 0x1b), 1);
    MarkerFieldSource remap;
    remap.mapId = [](uint32_t id, uint32_t *to) {
        *to = id + 0x100;
        return id == 0x1a;
    };
    remap.mapFormat = [](uint32_t, uint16_t, uint16_t *to) {
        *to = 9;
        return true;
    };
    std::vector<uint32_t> reported;
    remap.report = [&reported](uint32_t id, uint16_t, uint16_t) { reported.push_back(id); };
    SendObjectMessage(o, 70, 0, uintptr_t(&remap));
    EXPECT_EQ(TextBlockText(TextBlockOf(o)), "x<<11a\t1\t0>>\n<<1b\t1\t0>>\n");
    SendObjectMessage(o, 73, 0, uintptr_t(&remap));
    EXPECT_EQ(TextBlockText(TextBlockOf(o)), "x<<11a\t1\t9>>\n<<1b\t1\t9>>\n");
    SendObjectMessage(o, 85, 0, uintptr_t(&remap));
    EXPECT_EQ(reported, (std::vector<uint32_t>{0x11a, 0x1b}));
    DesignObject *none = Make(RECT{0, 0, 9000, 4000}, "<<1a\t1\t0>>");
    SendObjectMessage(none, 70, 0, uintptr_t(&remap));
    EXPECT_EQ(TextBlockText(TextBlockOf(none)), "<<1a\t1\t0>>") << "a text without the marker flags is left alone";
}

std::vector<std::pair<UINT, WPARAM>> g_controlMessages;
LRESULT CALLBACK RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_HSCROLL || m == WM_VSCROLL || m == 1174 || m == 1176 || m == WM_ACTIVATEAPP)
        g_controlMessages.emplace_back(m, wp);
    return DefWindowProcA(w, m, wp, lp);
}

TEST_F(TextObjectTest, CaretNotificationsScrollAndExtentsTurnIntoMillimetres) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "TextScrollRecorder";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "TextScrollRecorder", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    const struct {
        uint32_t command;
        LRESULT result;
        UINT message;
        WPARAM code;
    } cases[] = {
        {1792, 0, WM_HSCROLL, 2}, {1793, 0, WM_VSCROLL, 0}, {1794, 0, WM_HSCROLL, 3},
        {1795, 0, WM_VSCROLL, 1}, {1800, 8, 0, 0},          {1700, -92, 0, 0},
    };
    for (const auto &c : cases) {
        g_controlMessages.clear();
        EXPECT_EQ(ScrollTextControl(w, c.command), c.result) << c.command;
        if (c.message) {
            ASSERT_EQ(g_controlMessages.size(), 1u) << c.command;
            EXPECT_EQ(g_controlMessages[0], std::make_pair(c.message, c.code)) << c.command;
        } else {
            EXPECT_TRUE(g_controlMessages.empty()) << c.command;
        }
    }
    DestroyWindow(w);
    HDC dc = AppState().measuringDC ? AppState().measuringDC : AppState().viewDC;
    ASSERT_TRUE(dc);
    const int32_t ppi = GetDeviceCaps(dc, LOGPIXELSX);
    // An inch at 100 % is 25.4 mm (tenths dropped); at 200 % half of that.
    for (int32_t zoom : {100, 200}) {
        POINT p[2] = {{ppi, ppi * 2}, {0, ppi / 2}};
        ScaleTextExtents(dc, p, 2, zoom);
        EXPECT_EQ(p[0].x, 254 / (10 * zoom / 100)) << zoom;
        EXPECT_EQ(p[1].x, 0) << zoom;
        EXPECT_GT(p[0].y, p[0].x) << zoom;
    }
}

TEST_F(TextObjectTest, StyleGoesThroughMessage95OnlyForRootContainerObjects) {
    DesignObject *o = Make(RECT{0, 0, 9000, 4000}, "x");
    const struct {
        bool rootData, rootArea, marked;
        ObjectResult seven, ninetyFive;
    } cases[] = {
        {false, false, false, 1, 0}, {true, true, true, 0, 1},  {true, true, false, 1, 0},
        {true, false, true, 1, 0},   {false, true, true, 1, 0},
    };
    for (const auto &c : cases) {
        Doc().displayFlags = c.rootData ? kDisplayRootContainerData : 0;
        o->area.code = c.rootArea ? 1 : kAreaBody;
        o->areaWord = c.marked ? 0x8000 : 0;
        ObjectDrawStyle style{};
        EXPECT_EQ(SendObjectMessage(o, ObjMsgDrawStyle, kMsgQuery, uintptr_t(&style)), c.seven);
        EXPECT_EQ(SendObjectMessage(o, kTextRootStyleMessage, kMsgQuery, uintptr_t(&style)), c.ninetyFive);
    }
    Doc().displayFlags = 0;
}

// Message 48: the font record read from the text and set on it (1);
// a set grows the object to its text's height, never shrinks it, and goes
// no further than its area's bottom; other requests answer 1.
TEST_F(TextObjectTest, AFontSetGrowsTheObjectToItsText) {
    DesignObject *o = Make(RECT{0, 0, 20000, 1000}, "one\ntwo\nthree\nfour");
    const uint32_t face = uint32_t(DefaultFaceIndex());
    uint32_t words[2] = {480, face | 0x0020u << 16};
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFont, kMsgSet, uintptr_t(words)), 1);
    const int32_t grown = GetObjectRect(o).bottom;
    EXPECT_GT(grown, 4 * 480) << "four lines of 24 points";
    uint32_t got[2] = {};
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFont, kMsgQuery, uintptr_t(got)), 1);
    EXPECT_EQ(got[0], words[0]);
    EXPECT_EQ(got[1], words[1]);
    words[0] = 160;
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFont, kMsgSet, uintptr_t(words)), 1);
    EXPECT_EQ(GetObjectRect(o).bottom, grown) << "never shrinks";
    EXPECT_EQ(o->style.font.height, 160);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFont, 0, 0), 1);
    // Near its area's bottom it stops there.
    ViewData view{};
    view.bodyRect = RECT{600, 1000, 30000, 4000};
    void *saved = AppState().currentViewData;
    AppState().currentViewData = &view;
    DesignObject *low = Make(RECT{0, 1500, 20000, 2000}, "one\ntwo\nthree\nfour");
    low->area.code = kAreaBody;
    words[0] = 480;
    EXPECT_EQ(SendObjectMessage(low, ObjMsgFont, kMsgSet, uintptr_t(words)), 1);
    const int32_t bottom = GetObjectRect(low).bottom;
    AppState().currentViewData = saved;
    EXPECT_EQ(bottom, 3000);
}

TEST_F(TextObjectTest, CommandStatesFollowTheTable) {
    DocumentEditState open{};
    const struct {
        uint32_t command;
        ObjectResult idle, editing;
    } cases[] = {
        {IDM_SELECTION_853, 1, 0},
        {IDM_SELECTION_4800, 1, 0},
        {854, 1, 1},
        {5056, 1, 1},
        {5538, 1, 1},
        {855, 0, 0},
        {5528, 0, 0},
        {5543, 0, 0},
        {4608, 0, 1},
        {4610, 0, 1},
        {4614, 0, 1},
        {5544, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextCommandState(c.command, nullptr), c.idle) << c.command;
        EXPECT_EQ(TextCommandState(c.command, &open), c.editing) << c.command;
    }
}

} // namespace

namespace {

// Editing in place through the formatted-text control of the build.
class TextEditTest : public TextObjectTest {
  protected:
    void SetUp() override {
        TextObjectTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
        ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
        ASSERT_TRUE(AppState().currentViewWindow);
        Doc().modeWord = kModeDesign;
    }
    void TearDown() override {
        UnbindTextControlLibrary();
        TextObjectTest::TearDown();
    }
    uintptr_t State() { return uintptr_t(&Doc().editState); }
    // Begins an edit of o, replaces the editor's text, ends the edit.
    ObjectResult EditTo(DesignObject *o, const char *text, bool vertical = false) {
        EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 1);
        HWND editor = TextEditorOf(&Doc().editState);
        EXPECT_TRUE(editor);
        if (!editor)
            return -1;
        SetWindowTextA(editor, text);
        if (vertical)
            SendMessageA(editor, TXM_SETROTATION, 2700, 0);
        return SendObjectMessage(o, ObjMsgEdit, 0x04, State());
    }
};

TEST_F(TextEditTest, AnEditStoresPlainTextUnlessItsFormatsNeedRich) {
    const struct {
        const char *name;
        const char *typed;
        bool vertical;
        uint16_t flags;
    } cases[] = {
        {"plain", "Dear friend", false, 0},
        {"a tab", "Name:\tvalue", false, kTextRich | kTextHasTab},
        {"vertical", "Upwards", true, kTextRich | kTextVertical},
    };
    for (const auto &c : cases) {
        DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "Dear");
        ASSERT_EQ(EditTo(o, c.typed, c.vertical), 1) << c.name;
        EXPECT_FALSE(TextEditorOf(&Doc().editState)) << c.name;
        EXPECT_EQ(Doc().editState.activeEditor, 0u) << c.name;
        const std::vector<uint8_t> block = Bytes(o);
        ASSERT_FALSE(block.empty()) << c.name;
        const TextBlockHeader h = ReadTextBlockHeader(block.data());
        EXPECT_EQ(h.textFlags & (kTextRich | kTextHasTab | kTextVertical), c.flags) << c.name;
        EXPECT_EQ(TextBlockText(block.data()), c.typed) << c.name;
        if (!(h.textFlags & kTextRich)) {
            EXPECT_EQ(block.size(), std::strlen(c.typed) + 17) << c.name;
        }
        EXPECT_GT(h.extentX, 0) << c.name;
    }
}

TEST_F(TextEditTest, WhileEditingTheTextLivesInTheEditor) {
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "Dear");
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x11, State()), 0); // refused
    Doc().modeWord = kModeRecordsShown;
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 0); // browse: no edit
    Doc().modeWord = kModeDesign;
    ASSERT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 1);
    HWND editor = TextEditorOf(&Doc().editState);
    ASSERT_TRUE(editor);
    EXPECT_EQ(GetParent(editor), AppState().currentViewWindow);
    EXPECT_TRUE(IsWindowVisible(editor));
    char text[16] = {};
    GetWindowTextA(editor, text, sizeof text);
    EXPECT_STREQ(text, "Dear");
    EXPECT_EQ(TextBlockOf(o), nullptr);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 0) << "one editor at a time";
    EXPECT_EQ(TextCommandState(IDM_SELECTION_853, &Doc().editState), 0);
    SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(0, 4));
    EXPECT_EQ(TextCommandState(IDM_COPY, &Doc().editState), 1);
    SendMessageA(editor, TXM_SETSEL, 0, 0);
    EXPECT_EQ(TextCommandState(IDM_COPY, &Doc().editState), 0);
    // Emptied, the edit ends with 0: the caller removes the object.
    SetWindowTextA(editor, "");
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x04, State()), 0);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(TextBlockText(TextBlockOf(o)), "");
}

TEST_F(TextEditTest, MarkersAreStoredAndShownAgainInDisplayForm) {
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "x");
    ASSERT_EQ(EditTo(o, "On <<Date>>, page <<Page>>; <<NOBODY>>"), 1);
    const std::vector<uint8_t> block = Bytes(o);
    const TextBlockHeader h = ReadTextBlockHeader(block.data());
    EXPECT_EQ(h.textFlags & (kTextRich | kTextFieldMarkers | kTextAnyMarkers),
              kTextRich | kTextFieldMarkers | kTextAnyMarkers);
    EXPECT_EQ(TextBlockText(block.data()), "On <<7eee0000\t1\tffff>>, page <<#>>; <<NOBODY>>");
    ASSERT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 1);
    char text[64] = {};
    GetWindowTextA(TextEditorOf(&Doc().editState), text, sizeof text);
    EXPECT_STREQ(text, "On <<Date>>, page <<Page>>; <<NOBODY>>");
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x04, State()), 1);
    EXPECT_EQ(Bytes(o), block) << "an edit that changes nothing keeps the block";
}

TEST_F(TextEditTest, TheEditorFollowsItsObjectKeepingItsSize) {
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "Dear");
    ASSERT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 1);
    HWND editor = TextEditorOf(&Doc().editState);
    RECT before{};
    GetWindowRect(editor, &before);
    RECT r = GetObjectRect(o);
    OffsetRect(&r, 1600, 3200); // as a scroll of the view would move it
    SetObjectRect(o, r);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgPlaceEdit, 0, State()), 0);
    RECT after{};
    GetWindowRect(editor, &after);
    EXPECT_GT(after.left, before.left);
    EXPECT_GT(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x04, State()), 1);
}

TEST_F(TextEditTest, ControlDoubleClickSelectsThePhraseAroundTheCaret) {
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "Hello, big world");
    ASSERT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 1);
    HWND editor = TextEditorOf(&Doc().editState);
    SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(9, 9));
    SendMessageA(editor, WM_LBUTTONDBLCLK, MK_CONTROL, 0);
    const LRESULT selection = SendMessageA(editor, TXM_GETSEL, 0, 0);
    EXPECT_EQ(HIWORD(selection), 7);
    EXPECT_EQ(LOWORD(selection), 10);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x04, State()), 1);
}

TEST_F(TextEditTest, AFontSetReachesARichText) {
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "x");
    ASSERT_EQ(EditTo(o, "Dear <<Date>>"), 1);
    ASSERT_TRUE(ReadTextBlockHeader(TextBlockOf(o)).textFlags & kTextRich);
    auto fontHeight = [&] {
        const uint8_t *b = TextBlockOf(o);
        txnative::Stream st;
        txnative::Section sec;
        EXPECT_EQ(txnative::DecodeStream(b + kTextHeaderSize, TextBlockSize(b) - kTextHeaderSize, &st), 0);
        EXPECT_TRUE(txnative::DecodeSection(st.section.data(), st.section.size(), st.version, &sec));
        return sec.fonts.empty() ? 0 : int32_t(kst::LoadLE32(sec.fonts[0].data() + txnative::kFontHeight));
    };
    const int32_t before = fontHeight();
    uint32_t words[2] = {480, uint32_t(DefaultFaceIndex())};
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFont, kMsgSet | 0x0400, uintptr_t(words)), 0) << "not a root object";
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFont, kMsgSet, uintptr_t(words)), 1);
    EXPECT_EQ(o->style.font.height, int32_t(words[0]));
    EXPECT_NE(fontHeight(), before);
    EXPECT_EQ(std::abs(fontHeight()), int32_t(words[0])) << "twips";
    EXPECT_EQ(ReadTextBlockHeader(TextBlockOf(o)).textFlags & kTextAnyMarkers, kTextAnyMarkers);
    EXPECT_EQ(TextBlockText(TextBlockOf(o)), "Dear <<7eee0000\t1\tffff>>");
}

// Message 119 hands the text to the export collector with its markers
// merged: a plain text as its characters, a formatted one as the control's
// content; the HTML form on flag 0x10000; nothing from a browse-hidden text
// in browse mode.
TEST_F(TextEditTest, ExportHandsTheTextToTheCollector) {
    struct Collected {
        std::string text;
        std::vector<uint8_t> content;
        int html = -1;
        int calls = 0;
    };
    static Collected got;
    ObjectServiceHooks &h = ObjectServices();
    const ObjectServiceHooks saved = h;
    h.collectTextItem = [](DesignObject *, const char *text, int html) {
        got.text = text;
        got.html = html;
        ++got.calls;
    };
    h.collectTextObjectItem = [](DesignObject *, const uint8_t *content, uint32_t size, int html) {
        got.content.assign(content, content + size);
        got.html = html;
        ++got.calls;
    };
    DesignObject *plain = Make(RECT{1600, 1600, 48000, 9600}, "Dear friend");
    const struct {
        uint32_t flags;
        int html;
    } forms[] = {{0, 0}, {0x10000, 1}};
    for (const auto &f : forms) {
        got = Collected{};
        EXPECT_EQ(SendObjectMessage(plain, kTextExportMessage, f.flags, 0), 0);
        EXPECT_EQ(got.calls, 1);
        EXPECT_EQ(got.text, "Dear friend");
        EXPECT_EQ(got.html, f.html);
    }
    DesignObject *rich = Make(RECT{1600, 1600, 48000, 9600}, "x");
    ASSERT_EQ(EditTo(rich, "Dear <<Date>>"), 1);
    ASSERT_TRUE(ReadTextBlockHeader(TextBlockOf(rich)).textFlags & kTextRich);
    got = Collected{};
    EXPECT_EQ(SendObjectMessage(rich, kTextExportMessage, 0, 0), 0);
    ASSERT_EQ(got.calls, 1);
    HWND control = GetSharedTextControl(true, true);
    ASSERT_TRUE(control);
    SendMessageA(control, TXM_LOADMEMORY, WPARAM(got.content.size()), reinterpret_cast<LPARAM>(got.content.data()));
    const std::string merged = TextControlText(control);
    SetWindowTextA(control, "");
    EXPECT_EQ(merged.rfind("Dear ", 0), 0u) << merged;
    EXPECT_EQ(merged.find("<<"), std::string::npos) << merged;
    EXPECT_GT(merged.size(), std::string("Dear ").size()) << "the date merged";
    EXPECT_EQ(TextBlockText(TextBlockOf(rich)), "Dear <<7eee0000\t1\tffff>>") << "the stored text stays";
    // Browse-hidden in browse mode: nothing.
    plain->flags2 |= kObj2BrowseHidden;
    Doc().modeWord = kModeRecordsShown;
    got = Collected{};
    SendObjectMessage(plain, kTextExportMessage, 0, 0);
    Doc().modeWord = kModeDesign;
    EXPECT_EQ(got.calls, 0);
    h = saved;
}

// The marker at a control's selection is read from what the control
// holds, from the selection's start.
TEST_F(TextEditTest, TheMarkerAtTheSelectionComesFromTheControl) {
    HWND control = GetSharedTextControl(true, true);
    ASSERT_TRUE(control);
    SetWindowTextA(control, "Dear <<NAME>>, <<Time>>");
    const struct {
        uint32_t from, to;
        int kind;
        size_t end;
        std::string marker;
    } cases[] = {
        {5, 13, kMarkerField, 13, "<<NAME>>"}, {13, 5, kMarkerField, 13, "<<NAME>>"}, // a selection made backwards
        {5, 12, kMarkerNone, 0, ""},           {15, 23, kMarkerTime, 23, "<<Time>>"}, {0, 23, kMarkerNone, 0, ""},
    };
    for (const auto &c : cases) {
        SendMessageA(control, TXM_SETSEL, 0, LPARAM(MAKELONG(uint16_t(c.to), uint16_t(c.from))));
        size_t start = 99, end = 0;
        std::string marker;
        EXPECT_EQ(GetMarkerAtSelection(control, &start, &end, &marker), c.kind) << c.from << "-" << c.to;
        EXPECT_EQ(start, std::min(c.from, c.to)) << c.from << "-" << c.to;
        EXPECT_EQ(end, c.end) << c.from << "-" << c.to;
        EXPECT_EQ(marker, c.marker) << c.from << "-" << c.to;
    }
    SetWindowTextA(control, "");
}

// A text colour set by the colour message reaches a rich text's own
// colours (the style read back says so); fill colours go on as for any
// object. The control-colours message sets a DC up with the colour the
// given control's text has, else with the object's.
TEST_F(TextEditTest, ColourMessagesReachTheTextsOwnColours) {
    DesignObject *e = Make(RECT{1600, 1600, 48000, 9600}, "x");
    ASSERT_EQ(EditTo(e, "Name:\tvalue"), 1);
    ASSERT_TRUE(ReadTextBlockHeader(TextBlockOf(e)).textFlags & kTextRich);
    ObjectDrawStyle blue = e->style;
    blue.textColour = 0xFF0000;
    SendObjectMessage(e, ObjMsgDrawStyle, kMsgSet | (uint32_t(kCopyTextColour) << 16), uintptr_t(&blue));
    const auto shown = [e] {
        ObjectDrawStyle out{};
        EXPECT_EQ(SendObjectMessage(e, ObjMsgDrawStyle, 0, uintptr_t(&out)), 1);
        return out;
    };
    ASSERT_EQ(shown().textColour, 0xFF0000u);
    const struct {
        uint32_t flags, value, text, fill;
    } cases[] = {
        {kMsgSet | 0x0004, 0x00FF00, 0x00FF00, e->style.fillColour}, // text alone
        {kMsgSet | 0x0001, 0x0000FF, 0x00FF00, 0x0000FF},            // fill alone
        {kMsgSet | 0x0005, 0x00FFFF, 0x00FFFF, 0x00FFFF},            // both
    };
    for (const auto &c : cases) {
        SendObjectMessage(e, ObjMsgColours, c.flags, c.value);
        EXPECT_EQ(shown().textColour, c.text) << std::hex << c.flags;
        EXPECT_EQ(e->style.textColour, c.text) << std::hex << c.flags;
        EXPECT_EQ(e->style.fillColour, c.fill) << std::hex << c.flags;
    }
    // The text's colour from a control that holds it, over the object's.
    HDC dc = AppState().viewDC;
    ASSERT_TRUE(dc);
    HWND control = GetSharedTextControl(true, true);
    ASSERT_TRUE(control);
    const uint8_t *block = TextBlockOf(e);
    SendMessageA(control, TXM_LOADMEMORY, WPARAM(TextBlockSize(block) - kTextHeaderSize),
                 reinterpret_cast<LPARAM>(block + kTextHeaderSize));
    e->style.textColour = 0x123456;
    SendObjectMessage(e, 23, uint32_t(dc.Value()), uintptr_t(control.Value()));
    EXPECT_EQ(GetTextColor(dc) & 0xFFFFFF, 0x00FFFFu);
    SendObjectMessage(e, 23, uint32_t(dc.Value()), 0);
    EXPECT_EQ(GetTextColor(dc) & 0xFFFFFF, 0x123456u);
    SetWindowTextA(control, "");
}

// Font sizes scaled in a control's content: by a factor, and from the
// zoom a control was laid out with to another (its selection kept).
TEST_F(TextEditTest, FontSizesScaleInTheContentAndTheControl) {
    HWND control = GetSharedTextControl(true, true);
    ASSERT_TRUE(control);
    const auto points = [control] {
        SendMessageA(control, TXM_SETSEL, 0, LPARAM(0xFFFF0000u));
        SendMessageA(control, TXM_QUERYFONTMODULE, 0, 0);
        KstrchfmFaceQuery face{};
        SendMessageA(control, TXM_FONTMODULEREQUEST, 0, reinterpret_cast<LPARAM>(&face));
        return face.points;
    };
    const auto native = [control] {
        std::vector<uint8_t> bytes(size_t(SendMessageA(control, TXM_GETSAVESIZE, 0, 0)));
        EXPECT_TRUE(SendMessageA(control, TXM_SAVEMEMORY, 0, reinterpret_cast<LPARAM>(bytes.data())));
        return bytes;
    };
    SetWindowTextA(control, "Dear friend");
    SendMessageA(control, TXM_SETSEL, 0, LPARAM(0xFFFF0000u));
    SendMessageA(control, TXM_SETFACE, 12, reinterpret_cast<LPARAM>(""));
    ASSERT_EQ(points(), 12);
    const std::vector<uint8_t> twelve = native();
    const struct {
        int32_t numerator, denominator;
        bool scaled;
        int expected;
    } cases[] = {{16, 4, true, 48}, {2, 3, true, 8}, {0, 4, false, 12}, {4, -1, false, 12}};
    for (const auto &c : cases) {
        std::vector<uint8_t> bytes = twelve;
        EXPECT_EQ(ScaleFontSizesInBlock(&bytes, c.numerator, c.denominator), c.scaled) << c.numerator;
        SendMessageA(control, TXM_LOADMEMORY, WPARAM(bytes.size()), reinterpret_cast<LPARAM>(bytes.data()));
        EXPECT_EQ(points(), c.expected) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(TextControlText(control), "Dear friend") << c.numerator;
    }
    std::vector<uint8_t> broken(twelve.begin(), twelve.begin() + 7);
    EXPECT_FALSE(ScaleFontSizesInBlock(&broken, 2, 1));
    EXPECT_EQ(broken.size(), 7u) << "left as it was";

    SendMessageA(control, TXM_LOADMEMORY, WPARAM(twelve.size()), reinterpret_cast<LPARAM>(twelve.data()));
    EXPECT_FALSE(RescaleTextControl(control, 8)) << "no zoom recorded";
    SetPropA(control, "SCL", HANDLE::FromValue(16u));
    SendMessageA(control, TXM_SETSEL, 0, LPARAM(MAKELONG(5, 2)));
    ASSERT_TRUE(RescaleTextControl(control, 8));
    EXPECT_EQ(uint32_t(SendMessageA(control, TXM_GETSEL, 0, 0)), uint32_t(MAKELONG(5, 2))) << "the selection stays";
    EXPECT_EQ(GetPropA(control, "SCL").Value(), 8u);
    EXPECT_EQ(TextControlText(control), "Dear friend");
    EXPECT_EQ(points(), 24);
    RemovePropA(control, "SCL");
    SetWindowTextA(control, "");
}

// The object follows a live control only; without one, or without an
// object procedure, nothing changes and null comes back.
TEST_F(TextEditTest, TheObjectFollowsOnlyALiveControl) {
    DesignObject *e = Make(RECT{1600, 1600, 48000, 9600}, "x");
    ASSERT_EQ(SendObjectMessage(e, ObjMsgEdit, 0x01, State()), 1);
    HWND editor = TextEditorOf(&Doc().editState);
    ASSERT_TRUE(editor);
    EXPECT_EQ(SyncObjectRectFromWindow(e, editor), e);
    const RECT before = GetObjectRect(e);
    EXPECT_EQ(SyncObjectRectFromWindow(nullptr, editor), nullptr);
    EXPECT_EQ(SyncObjectRectFromWindow(e, HWND()), nullptr);
    ObjectProc proc = e->proc;
    e->proc = nullptr;
    EXPECT_EQ(SyncObjectRectFromWindow(e, editor), nullptr);
    e->proc = proc;
    EXPECT_EQ(SendObjectMessage(e, ObjMsgEdit, 0x04, State()), 1);
    EXPECT_FALSE(IsWindow(editor)) << "the editor goes when the edit ends";
    EXPECT_EQ(SyncObjectRectFromWindow(e, editor), nullptr);
    const RECT after = GetObjectRect(e);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

// A mouse message handed to a text being edited reaches its editor, the
// point mapped from the window it came from: a press at the text's end
// puts the caret there.
TEST_F(TextEditTest, AMouseMessageReachesTheEditor) {
    DesignObject *e = Make(RECT{1600, 1600, 48000, 9600}, "x");
    ASSERT_EQ(EditTo(e, "Dear friend"), 1);
    ASSERT_EQ(SendObjectMessage(e, ObjMsgEdit, 0x01, State()), 1);
    HWND editor = TextEditorOf(&Doc().editState);
    ASSERT_TRUE(editor);
    SendMessageA(editor, TXM_SETSEL, 0, 0);
    RECT r{};
    GetWindowRect(editor, &r);
    POINT far{r.right - 2, r.top + 4};
    HWND parent = GetParent(editor);
    ScreenToClient(parent, &far);
    EditMouseMessage press{parent, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(far.x, far.y)};
    EXPECT_EQ(SendObjectMessage(e, ObjMsgEditMouse, 0, uintptr_t(&press)), 0);
    EditMouseMessage release{parent, WM_LBUTTONUP, 0, MAKELPARAM(far.x, far.y)};
    SendObjectMessage(e, ObjMsgEditMouse, 0, uintptr_t(&release));
    const auto selection = uint32_t(SendMessageA(editor, TXM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), std::string("Dear friend").size());
    EXPECT_EQ(SendObjectMessage(e, ObjMsgEdit, 0x04, State()), 1);
    EditMouseMessage none{HWND(), WM_LBUTTONDOWN, MK_LBUTTON, 0};
    EXPECT_EQ(SendObjectMessage(e, ObjMsgEditMouse, 0, uintptr_t(&none)), 0) << "no editor: nothing";
}

TEST_F(TextEditTest, CharacterFormatsGoToTheTextAndComeBack) {
    constexpr uint16_t kBold = 0x0380, kItalic = 0x0002, kWeight = 0x0780;
    auto read = [](DesignObject *o) {
        TextCharFormat f;
        EXPECT_EQ(SendObjectMessage(o, 74, 0, uintptr_t(&f)), 1);
        EXPECT_EQ(SendObjectMessage(o, 91, 0, uintptr_t(&f)), 1);
        return f;
    };
    // A plain text answers from its style.
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "Dear friend");
    TextCharFormat f = read(o);
    EXPECT_EQ(f.size, o->style.font.height);
    EXPECT_EQ(f.typeface, o->style.font.typeface);
    EXPECT_EQ(f.valid, kCharFormatReadMask);
    EXPECT_EQ(f.lineSpacing, 100);
    const struct {
        const char *name;
        uint16_t style, valid, spacing;
        bool rich;
    } cases[] = {
        {"bold keeps a plain text plain", kBold, kWeight, 0, false},
        {"a line spacing makes it rich", kBold | kItalic, kWeight | kItalic, 150, true},
        {"justified is rich too", 0x2000, 0x2070, 0, true},
    };
    for (const auto &c : cases) {
        DesignObject *t = Make(RECT{1600, 1600, 48000, 9600}, "Dear friend");
        TextCharFormat set;
        set.style = c.style;
        set.valid = c.valid;
        set.lineSpacing = c.spacing;
        EXPECT_EQ(SendObjectMessage(t, 57, 0, uintptr_t(&set)), 0) << c.name;
        EXPECT_EQ(t->style.font.fontFlags & c.valid, c.style) << c.name;
        const TextBlockHeader h = ReadTextBlockHeader(TextBlockOf(t));
        EXPECT_EQ((h.textFlags & kTextRich) != 0, c.rich) << c.name;
        EXPECT_EQ(TextBlockText(TextBlockOf(t)), "Dear friend") << c.name;
        const TextCharFormat back = read(t);
        EXPECT_EQ(back.style & c.valid, c.style) << c.name;
        if (c.spacing) {
            EXPECT_EQ(back.lineSpacing, c.spacing) << c.name;
        }
    }
    // While editing, the format reaches the editor's selection and is read
    // from it; a text colour set through the style reaches a rich text.
    DesignObject *e = Make(RECT{1600, 1600, 48000, 9600}, "x");
    ASSERT_EQ(EditTo(e, "Name:\tvalue"), 1);
    ASSERT_TRUE(ReadTextBlockHeader(TextBlockOf(e)).textFlags & kTextRich);
    ObjectDrawStyle colour = e->style;
    colour.textColour = 0x0000FF;
    EXPECT_EQ(SendObjectMessage(e, ObjMsgDrawStyle, kMsgSet | (uint32_t(kCopyTextColour) << 16), uintptr_t(&colour)),
              1);
    ObjectDrawStyle out{};
    EXPECT_EQ(SendObjectMessage(e, ObjMsgDrawStyle, 0, uintptr_t(&out)), 1);
    EXPECT_EQ(out.textColour, 0x0000FFu);
    ASSERT_EQ(SendObjectMessage(e, ObjMsgEdit, 0x01, State()), 1);
    HWND editor = TextEditorOf(&Doc().editState);
    SendMessageA(editor, TXM_SETSEL, 0, LPARAM(0xFFFF0000u));
    TextCharFormat italic;
    italic.style = kItalic;
    italic.valid = kItalic;
    EXPECT_EQ(SendObjectMessage(e, 57, 0, uintptr_t(&italic)), 0);
    EXPECT_EQ(read(e).style & kItalic, kItalic);
    EXPECT_EQ(SendObjectMessage(e, ObjMsgEdit, 0x04, State()), 1);
    EXPECT_EQ(read(e).style & kItalic, kItalic) << "kept when the edit ended";
}

int g_styleBarTold = 0, g_selectionTicks = 0, g_contextMenus = 0;
WNDPROC g_frameProc = nullptr, g_viewProc = nullptr;
LRESULT CALLBACK CountingFrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == 1058 && wp == 0xFFFF0604u)
        ++g_styleBarTold;
    return CallWindowProcA(g_frameProc, w, m, wp, lp);
}
LRESULT CALLBACK CountingViewProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_TIMER && wp == 1234)
        ++g_selectionTicks;
    return CallWindowProcA(g_viewProc, w, m, wp, lp);
}

TEST_F(TextEditTest, TheEditorAnswersSelectionsTellsTheStyleBarAndTimesPresses) {
    static DesignObject *edited = nullptr;
    edited = Make(RECT{1600, 1600, 48000, 9600}, "Dear friend");
    const auto keptObjectAt = ObjectServices().objectAt;
    ObjectServices().objectAt = [](uint16_t i) { return i == 1 ? edited : nullptr; };
    const auto keptMenu = WindowHooks().showViewContextMenu;
    WindowHooks().showViewContextMenu = [] { ++g_contextMenus; };
    Doc().editState.editObjectIndex = 1;
    ASSERT_EQ(SendObjectMessage(edited, ObjMsgEdit, 0x01, State()), 1);
    HWND editor = TextEditorOf(&Doc().editState);
    ASSERT_TRUE(editor);
    // Selections come back ordered.
    const struct {
        WPARAM from;
        LPARAM to;
    } selections[] = {{2, 7}, {7, 2}, {0, 0}};
    for (const auto &c : selections) {
        SendMessageA(editor, 177, c.from, c.to);
        uint32_t start = 99, end = 99;
        const auto r = uint32_t(SendMessageA(editor, 176, WPARAM(&start), LPARAM(&end)));
        EXPECT_EQ(start, std::min<uint32_t>(uint32_t(c.from), uint32_t(c.to)));
        EXPECT_EQ(end, std::max<uint32_t>(uint32_t(c.from), uint32_t(c.to)));
        EXPECT_EQ(r, MAKELONG(start, end));
    }
    // The style bar hears of a format only when it changed.
    HWND frame = AppState().mainFrame;
    g_frameProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame, GWLP_WNDPROC));
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingFrameProc));
    g_styleBarTold = 0;
    SendMessageA(editor, 1058, 1540, 0);
    EXPECT_EQ(g_styleBarTold, 1) << "first report";
    SendMessageA(editor, WM_COMMAND, 1540, 0);
    SendMessageA(editor, WM_KEYUP, 'A', 0);
    EXPECT_EQ(g_styleBarTold, 1) << "nothing changed";
    SendMessageA(editor, 177, 0, 4);
    TextCharFormat italic;
    italic.style = 0x0002;
    italic.valid = 0x0002;
    SendObjectMessage(edited, 57, 0, uintptr_t(&italic));
    SendMessageA(editor, WM_KEYUP, 'A', 0);
    EXPECT_EQ(g_styleBarTold, 2) << "italic at the caret";
    SendMessageA(editor, WM_KEYUP, 'A', 0);
    EXPECT_EQ(g_styleBarTold, 2);
    InsertTextMarkerCommand(4609);
    SendMessageA(editor, 177, 0, 0xFFFF);
    SendMessageA(editor, WM_KEYUP, 'A', 0);
    EXPECT_EQ(g_styleBarTold, 3) << "a date marker selected";
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
    // The selection timer ticks on the view while the button is down.
    HWND view = GetParent(editor);
    g_viewProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(view, GWLP_WNDPROC));
    SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingViewProc));
    {
        testkit::VirtualClock clock;
        g_selectionTicks = 0;
        SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        testkit::AdvanceAndPump(clock, 350);
        EXPECT_GE(g_selectionTicks, 3);
        SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        const int ticks = g_selectionTicks;
        testkit::AdvanceAndPump(clock, 500);
        EXPECT_EQ(g_selectionTicks, ticks);
    }
    SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_viewProc));
    // The right button brings the view's context menu.
    g_contextMenus = 0;
    EXPECT_EQ(SendMessageA(editor, WM_RBUTTONDOWN, MK_RBUTTON, 0), 0);
    EXPECT_EQ(SendMessageA(editor, WM_RBUTTONUP, 0, 0), 0);
    EXPECT_EQ(g_contextMenus, 1);
    EXPECT_EQ(SendObjectMessage(edited, ObjMsgEdit, 0x04, State()), 1);
    Doc().editState.editObjectIndex = 0;
    ObjectServices().objectAt = keptObjectAt;
    WindowHooks().showViewContextMenu = keptMenu;
}

TEST_F(TextEditTest, ARichTextsDeviceFrameIsItsContentsExtent) {
    DesignObject *o = Make(RECT{1600, 1600, 48000, 30000}, "x");
    ASSERT_EQ(EditTo(o, "Name:\tvalue\nCity:\tthere"), 1);
    ASSERT_TRUE(ReadTextBlockHeader(TextBlockOf(o)).textFlags & kTextRich);
    const RECT device = DocRectToDevice(GetObjectRect(o));
    ObjectServices().laidOutRecordRect = LaidOutRect;
    int32_t words[12] = {};
    ASSERT_EQ(SendObjectMessage(o, 53, 0x4000, uintptr_t(words)), 1);
    EXPECT_EQ(words[8], device.left);
    EXPECT_EQ(words[9], device.top);
    EXPECT_GT(words[10], device.left);
    EXPECT_GT(words[11], device.top);
    EXPECT_LT(words[11] - words[9], device.bottom - device.top) << "two lines, not the whole box";
    EXPECT_EQ(GetWindowTextLengthA(GetSharedTextControl(false, false)), 0) << "the shared control is left empty";
    // Zoomed in, the frame grows with the zoom: twice as tall at divisor 8,
    // four times at divisor 4.
    const int32_t kept = Doc().zoomDivisor;
    const int32_t atHundred = words[11] - words[9];
    for (const auto &[divisor, times] : {std::pair{8, 2}, std::pair{4, 4}}) {
        Doc().zoomDivisor = divisor;
        int32_t zoomed[12] = {};
        ASSERT_EQ(SendObjectMessage(o, 53, 0x4000, uintptr_t(zoomed)), 1);
        EXPECT_EQ(zoomed[11] - zoomed[9], times * atHundred) << divisor;
        EXPECT_EQ(zoomed[10] - zoomed[8], times * (words[10] - words[8])) << divisor;
    }
    Doc().zoomDivisor = kept;
}

TEST_F(TextEditTest, SettingChangesReachTheSharedControlAndTheEditor) {
    HWND shared = GetSharedTextControl(true, true);
    ASSERT_TRUE(shared);
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "Dear");
    Doc().editState.editObjectIndex = 1;
    ASSERT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 1);
    HWND editor = TextEditorOf(&Doc().editState);
    ASSERT_TRUE(editor);
    // Both subclassed to record what they are told.
    static WNDPROC sharedProc, editorProc;
    static std::vector<std::string> heard;
    sharedProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(shared, GWLP_WNDPROC));
    editorProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(editor, GWLP_WNDPROC));
    SetWindowLongPtrA(shared, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) {
                          if (m == 1174 || m == 1176 || m == WM_ACTIVATEAPP)
                              heard.push_back("shared " + std::to_string(m));
                          return CallWindowProcA(sharedProc, w, m, wp, lp);
                      }));
    SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) {
                          if (m == 1174 || m == 1176 || m == WM_ACTIVATEAPP)
                              heard.push_back("editor " + std::to_string(m));
                          return CallWindowProcA(editorProc, w, m, wp, lp);
                      }));
    const struct {
        UINT message;
        const char *section;
        std::vector<std::string> heard;
    } cases[] = {
        {WM_SETTINGCHANGE, "Windows", {"shared 1174"}},
        {WM_SETTINGCHANGE, "intl", {}},
        {WM_SETTINGCHANGE, nullptr, {"shared 1174", "shared 1176", "editor 1176"}},
        {WM_DEVMODECHANGE, "PDF Printer", {"shared 1174", "shared 1176", "editor 1176"}},
        {WM_ACTIVATEAPP, nullptr, {"shared 28", "editor 28"}},
    };
    for (const auto &c : cases) {
        heard.clear();
        ForwardSettingChange(c.message, 0, c.section);
        EXPECT_EQ(heard, c.heard) << c.message << " " << (c.section ? c.section : "-");
    }
    // Outside design mode the editor is not told.
    Doc().modeWord = kModeRecordsShown;
    heard.clear();
    ForwardSettingChange(WM_DEVMODECHANGE, 0, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"shared 1174", "shared 1176"}));
    Doc().modeWord = kModeDesign;
    SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editorProc));
    SetWindowLongPtrA(shared, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sharedProc));
    // The marker format command is enabled by selected markers.
    EXPECT_EQ(TextCommandState(5544, &Doc().editState), 0);
    InsertTextMarkerCommand(4609);
    SendMessageA(editor, TXM_SETSEL, 0, LPARAM(0xFFFF0000u));
    EXPECT_EQ(TextCommandState(5544, &Doc().editState), 4) << "a date";
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x04, State()), 1);
    EXPECT_EQ(TextCommandState(5544, &Doc().editState), 0);
    Doc().editState.editObjectIndex = 0;
}

TEST_F(TextEditTest, TheMarkerFormatCommandGivesTheSelectedMarkersTheirFormat) {
    static int dialogs = 0;
    static uint32_t typesAsked = 0;
    static uint16_t answer = 0;
    ObjectServices().editMarkerFormat = [](uint16_t *format, uint32_t types) {
        ++dialogs;
        typesAsked = types;
        if (!answer)
            return 0; // cancelled
        *format = answer;
        return 1;
    };
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "");
    const struct {
        uint16_t answer;
        const char *stored;
    } cases[] = {
        {0, "<<7eee0000\t1\t0>> <<7eee0000\t1\t0>>"},
        {5, "<<7eee0000\t2\t5>> <<7eee0000\t1\t0>>"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(SetTextBlock(o, MakePlainTextBlock("", TextBlockHeader{})));
        ASSERT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 1);
        HWND editor = TextEditorOf(&Doc().editState);
        InsertTextMarkerCommand(4609);
        SendMessageA(editor, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(" "));
        InsertTextMarkerCommand(4609);
        dialogs = 0;
        answer = c.answer;
        SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(0, 0));
        EXPECT_EQ(SendObjectMessage(o, 24, 5544, 0), 0) << "nothing selected";
        EXPECT_EQ(dialogs, 0);
        SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(8, 0)); // the first date
        EXPECT_EQ(SendObjectMessage(o, 24, 5544, 0), c.answer ? 1 : 0);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(typesAsked, 4u) << "a date";
        ASSERT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x04, State()), 1);
        EXPECT_EQ(TextBlockText(TextBlockOf(o)), c.stored) << c.answer;
    }
    ObjectServices().editMarkerFormat = nullptr;
}

TEST_F(TextEditTest, TheTextIsReadAndSplicedThroughTheTextMessages) {
    auto read = [](DesignObject *o, uint32_t flags, FieldTextRequest *r) {
        EXPECT_EQ(SendObjectMessage(o, 87, flags, uintptr_t(r)), 1);
        std::string text(static_cast<const char *>(GlobalLock(r->text)));
        GlobalUnlock(r->text);
        EXPECT_EQ(r->owned, 1);
        EXPECT_EQ(r->length, int32_t(text.size() + 1));
        GlobalFree(r->text);
        return text;
    };
    auto splice = [](DesignObject *o, int32_t from, int32_t to, const char *with) {
        FieldTextRequest r{};
        r.replaceStart = from;
        r.replaceEnd = to;
        r.replacement = with;
        EXPECT_EQ(SendObjectMessage(o, 88, 0, uintptr_t(&r)), 1);
        GlobalFree(r.text);
    };
    DesignObject *plain = Make(RECT{1600, 1600, 48000, 9600}, "Hello world");
    splice(plain, 6, 11, "there");
    FieldTextRequest r{};
    EXPECT_EQ(read(plain, 0, &r), "Hello there");
    splice(plain, 0, INT32_MAX, "All\tnew");
    EXPECT_EQ(read(plain, 0, &r), "All\tnew");
    EXPECT_TRUE(ReadTextBlockHeader(TextBlockOf(plain)).textFlags & kTextHasTab);

    DesignObject *rich = Make(RECT{1600, 1600, 48000, 9600}, "x");
    ASSERT_EQ(EditTo(rich, "Dear <<Date>>"), 1);
    EXPECT_EQ(read(rich, 0x40000, &r), "Dear <<Date>>");
    EXPECT_EQ(read(rich, 0, &r), "Dear <<7eee0000\t1\tffff>>");
    splice(rich, 0, 4, "Hi");
    EXPECT_EQ(read(rich, 0x40000, &r), "Hi <<Date>>");
    EXPECT_EQ(ReadTextBlockHeader(TextBlockOf(rich)).textFlags & (kTextRich | kTextAnyMarkers),
              kTextRich | kTextAnyMarkers);

    // While edited, the editor's text and selection.
    ASSERT_EQ(SendObjectMessage(plain, ObjMsgEdit, 0x01, State()), 1);
    SendMessageA(TextEditorOf(&Doc().editState), TXM_SETSEL, 0, MAKELONG(3, 0));
    FieldTextRequest e{};
    EXPECT_EQ(read(plain, 0, &e), "All\tnew");
    EXPECT_EQ(e.selectionStart, 0);
    EXPECT_EQ(e.selectionEnd, 3);
    EXPECT_EQ(e.selectionLength, 3);
    EXPECT_EQ(SendObjectMessage(plain, ObjMsgEdit, 0x04, State()), 1);
}

// Message 63 reads and replaces the whole text only where message 95
// answers (a letter view's root-container text marked for it); elsewhere it
// answers 0 and changes nothing. A rich text keeps its markers flag.
TEST_F(TextEditTest, TheTextValueIsAnsweredOnlyWhereTheRootStyleIs) {
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "Our reference");
    const struct {
        bool rootData, rootArea, marked;
    } cases[] = {
        {true, true, true}, {false, true, true}, {true, false, true}, {true, true, false}, {false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rootData << c.rootArea << c.marked);
        const bool answers = c.rootData && c.rootArea && c.marked;
        Doc().displayFlags = c.rootData ? kDisplayRootContainerData : 0;
        o->area.code = c.rootArea ? 1 : kAreaBody;
        o->areaWord = c.marked ? 0x8000 : 0;
        const std::string before = TextBlockText(TextBlockOf(o));
        EXPECT_EQ(SendObjectMessage(o, 63, 0, 0), answers ? ObjectResult(before.size() + 1) : 0);
        char copy[64] = "untouched";
        EXPECT_EQ(SendObjectMessage(o, 63, kMsgQuery, uintptr_t(copy)), answers ? 1 : 0);
        EXPECT_STREQ(copy, answers ? before.c_str() : "untouched");
        EXPECT_EQ(SendObjectMessage(o, 63, kMsgSet, uintptr_t("Your reference")), answers ? 1 : 0);
        EXPECT_EQ(TextBlockText(TextBlockOf(o)), answers ? "Your reference" : before);
        SendObjectMessage(o, 63, kMsgSet, uintptr_t("Our reference"));
    }
    // A null value empties the text.
    Doc().displayFlags = kDisplayRootContainerData;
    o->area.code = 1;
    o->areaWord = 0x8000;
    EXPECT_EQ(SendObjectMessage(o, 63, kMsgSet, 0), 1);
    EXPECT_EQ(SendObjectMessage(o, 63, 0, 0), 1);
    EXPECT_EQ(TextBlockText(TextBlockOf(o)), "");

    DesignObject *rich = Make(RECT{1600, 1600, 48000, 9600}, "x");
    ASSERT_EQ(EditTo(rich, "Dear <<Date>>"), 1);
    rich->area.code = 1;
    rich->areaWord = 0x8000;
    char copy[64] = {};
    EXPECT_EQ(SendObjectMessage(rich, 63, kMsgQuery, uintptr_t(copy)), 1);
    EXPECT_STREQ(copy, "Dear <<7eee0000\t1\tffff>>");
    EXPECT_EQ(SendObjectMessage(rich, 63, kMsgSet, uintptr_t("Hello")), 1);
    EXPECT_EQ(TextBlockText(TextBlockOf(rich)), "Hello");
    EXPECT_TRUE(ReadTextBlockHeader(TextBlockOf(rich)).textFlags & kTextRich);
    Doc().displayFlags = 0;
}

TEST_F(TextEditTest, TheEditorTakesInsertedTextAndSelectsAll) {
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "Dear ");
    EXPECT_GT(SendObjectMessage(o, 107, 0, 0), 0) << "a line of the font";
    ASSERT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 1);
    HWND editor = TextEditorOf(&Doc().editState);
    SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(5, 5));
    EXPECT_EQ(SendObjectMessage(o, 86, 0, uintptr_t("friend")), 0);
    char text[32] = {};
    GetWindowTextA(editor, text, sizeof text);
    EXPECT_STREQ(text, "Dear friend");
    SendObjectMessage(o, 24, 4205, 0);
    const LRESULT selection = SendMessageA(editor, TXM_GETSEL, 0, 0);
    EXPECT_EQ(std::abs(int(LOWORD(selection)) - int(HIWORD(selection))), 11);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x04, State()), 1);
}

TEST_F(TextEditTest, MarkersAreInsertedAtTheSelection) {
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "Dear ");
    EXPECT_EQ(SendObjectMessage(o, 43, 4609, 0), 0) << "no edit open";
    ASSERT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, State()), 1);
    HWND editor = TextEditorOf(&Doc().editState);
    const struct {
        uint16_t message;
        uint32_t flags;
        ObjectResult result;
        const char *text;
    } steps[] = {
        {43, 4609, 1, "Dear <<Date>>"},
        {93, DateMarkerId, 0, "Dear <<Date>><<Date>>"}, // the same format: the same occurrence
        {43, 4614, 1, "Dear <<Date>><<Date>><<Time>>"},
        {43, 4608, 0, "Dear <<Date>><<Date>><<Time>><<Page>>"},
        {43, 4610, 0, "Dear <<Date>><<Date>><<Time>><<Page>>"}, // no field chooser
        {43, 4999, 0, "Dear <<Date>><<Date>><<Time>><<Page>><<>>"},
    };
    for (const auto &s : steps) {
        const auto end = uint16_t(GetWindowTextLengthA(editor));
        SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(end, end));
        EXPECT_EQ(SendObjectMessage(o, s.message, s.flags, 0), s.result) << s.text;
        char text[80] = {};
        GetWindowTextA(editor, text, sizeof text);
        EXPECT_STREQ(text, s.text);
    }
    ASSERT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x04, State()), 1);
    EXPECT_EQ(TextBlockText(TextBlockOf(o)), "Dear <<7eee0000\t1\t0>><<7eee0000\t1\t0>><<7eef0000\t1\t0>><<#>><<>>");
}

TEST_F(TextObjectTest, AFieldMarkerIsAppendedToAPlainText) {
    DesignObject *o = Make(RECT{0, 0, 9000, 4000}, "Name: ");
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFieldRef, 0x4040, 0), 0);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFieldRef, 0x0001, 0x1A), 1);
    EXPECT_EQ(TextBlockText(TextBlockOf(o)), "Name: <<1a\t1\t0>>\n");
    EXPECT_EQ(SendObjectMessage(o, ObjMsgFieldRef, 0x4040, 0), kTextFieldMarkers);
    EXPECT_FALSE(ReadTextBlockHeader(TextBlockOf(o)).textFlags & kTextRich);
}

TEST_F(TextObjectTest, WithoutTheControlLibraryNoEditStartsAndTheTextStays) {
    std::remove((testkit::ProgramDir() + "/" + TextControlLibraryFile()).c_str());
    UnbindTextControlLibrary();
    Doc().modeWord = kModeDesign;
    DesignObject *o = Make(RECT{1600, 1600, 48000, 9600}, "Dear");
    const std::vector<uint8_t> before = Bytes(o);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x01, uintptr_t(&Doc().editState)), 0);
    EXPECT_EQ(Doc().editState.activeEditor, 0u);
    EXPECT_EQ(Bytes(o), before);
    EXPECT_FALSE(FindWindowExA(AppState().currentViewWindow, HWND(), "KSTRCHTX", nullptr));
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, 0x04, uintptr_t(&Doc().editState)), 0);
    EXPECT_EQ(Bytes(o), before);
    Doc().modeWord = 0;
}

} // namespace
