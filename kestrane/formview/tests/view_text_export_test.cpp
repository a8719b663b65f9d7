// A view page's texts written out: the collector's reading order and edge
// lists, the plain-text page, and the rich-text document read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kestrane/formview/objtable.h"
#include "kestrane/formview/rtf_writer.h"
#include "kestrane/formview/view_text_items.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/rich_text_hooks.h"
#include "kestrane/objects/tests/text_family_fixture.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/zoom.h"
#include "outside/tx_rtf/txnative.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"

namespace {

// What a reader of the written document sees: the font and colour tables
// and the text runs with their font and colour numbers.
struct ReadRtf {
    struct Run {
        int font = 0, colour = 0;
        std::string text;
    };
    std::map<int, std::string> fonts;
    std::vector<std::array<int, 3>> colours; // entry 0 is the automatic colour
    std::vector<Run> runs;
    std::vector<std::string> words; // every control word with its number
    bool balanced = false;
};

ReadRtf ParseRtf(const std::string &s) {
    ReadRtf rtf;
    enum Dest { kBody, kFonts, kColours };
    struct State {
        Dest dest = kBody;
        int font = 0, colour = 0;
    };
    std::vector<State> stack{State{}};
    int fontId = 0;
    std::string fontName;
    std::array<int, 3> colour{};
    bool breakRun = true;
    auto text = [&](char c) {
        State &st = stack.back();
        if (st.dest == kFonts) {
            if (c == ';')
                rtf.fonts[fontId] = fontName, fontName.clear();
            else if (!(c == ' ' && fontName.empty()))
                fontName += c;
            return;
        }
        if (st.dest == kColours) {
            if (c == ';')
                rtf.colours.push_back(colour), colour = {};
            return;
        }
        if (breakRun || rtf.runs.empty() || rtf.runs.back().font != st.font || rtf.runs.back().colour != st.colour)
            rtf.runs.push_back(ReadRtf::Run{st.font, st.colour, ""});
        breakRun = false;
        rtf.runs.back().text += c;
    };
    size_t i = 0;
    int depth = 0;
    bool sawEnd = false;
    while (i < s.size()) {
        const char c = s[i++];
        if (c == '{') {
            stack.push_back(stack.back());
            depth++;
        } else if (c == '}') {
            if (stack.size() > 1)
                stack.pop_back();
            if (--depth == 0)
                sawEnd = i == s.size();
        } else if (c == '\r' || c == '\n') {
        } else if (c != '\\') {
            text(c);
        } else if (i < s.size() && (s[i] == '\\' || s[i] == '{' || s[i] == '}')) {
            text(s[i++]);
        } else if (i + 2 < s.size() && s[i] == '\'') {
            text(char(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
            i += 3;
        } else {
            std::string word;
            while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
                word += s[i++];
            std::string digits;
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-'))
                digits += s[i++];
            if (i < s.size() && s[i] == ' ')
                i++;
            rtf.words.push_back(word + digits);
            const int n = digits.empty() ? 0 : std::stoi(digits);
            State &st = stack.back();
            if (word == "fonttbl")
                st.dest = kFonts;
            else if (word == "colortbl")
                st.dest = kColours;
            else if (word == "f" && st.dest == kFonts)
                fontId = n;
            else if (word == "f")
                st.font = n;
            else if (word == "cf")
                st.colour = n;
            else if (word == "red")
                colour[0] = n;
            else if (word == "green")
                colour[1] = n;
            else if (word == "blue")
                colour[2] = n;
            else if (word == "tab")
                text('\t');
            else if (word == "line")
                text('\n');
            else if (word == "par" || word == "pard")
                breakRun = true;
        }
    }
    rtf.balanced = depth == 0 && sawEnd;
    return rtf;
}

std::string BlockText(HGLOBAL block) {
    std::string text;
    if (const char *p = block ? static_cast<const char *>(GlobalLock(block)) : nullptr) {
        text.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
    }
    return text;
}

// A font record of the formatted-text control.
std::array<uint8_t, txnative::kFontSize> FontRecord(const char *face, int32_t height, int32_t weight, bool italic) {
    std::array<uint8_t, txnative::kFontSize> f{};
    kst::StoreLE32(f.data() + txnative::kFontHeight, uint32_t(height));
    kst::StoreLE32(f.data() + txnative::kFontWeight, uint32_t(weight));
    f[txnative::kFontItalic] = italic ? 1 : 0;
    std::strncpy(reinterpret_cast<char *>(f.data() + txnative::kFontFace), face, txnative::kFontFaceSize - 1);
    return f;
}

// A paragraph format: alignment word and tab stops (kind, position).
std::array<uint8_t, txnative::kFormatSize> FormatRecord(uint16_t align,
                                                        const std::vector<std::pair<uint8_t, uint16_t>> &tabs) {
    std::array<uint8_t, txnative::kFormatSize> f{};
    kst::StoreLE16(f.data(), align);
    kst::StoreLE32(f.data() + 2, 360); // left indent
    kst::StoreLE16(f.data() + 22, 100);
    for (size_t i = 0; i < tabs.size(); i++) {
        f[24 + 3 * i] = tabs[i].first;
        kst::StoreLE16(f.data() + 24 + 3 * i + 1, tabs[i].second);
    }
    return f;
}

std::vector<uint8_t> Formatted(const std::string &text, const txnative::Section &section) {
    std::vector<uint8_t> bytes, out;
    txnative::EncodeSection(section, &bytes);
    txnative::EncodeStream(text, bytes, &out);
    return out;
}

// One run of one font over text, one paragraph of format align.
txnative::Section OneRun(const std::string &text, uint16_t align) {
    txnative::Section s;
    s.runs.push_back(txnative::Run{1, 1, uint16_t(text.size()), 0, txnative::kAutomaticColour});
    s.fonts.push_back(FontRecord("Liberation Sans", 240, 400, false));
    s.paras.push_back(txnative::ParaRun{1, 1, uint16_t(text.size())});
    s.formats.push_back(FormatRecord(align, {}));
    return s;
}

class ViewTextExportTest : public text_family_test::TextFamilyTest<TextObjectProc> {
  protected:
    void SetUp() override {
        TextFamilyTest::SetUp();
        ASSERT_TRUE(GetPrinterInfoDC());
        saved_ = ObjectServices();
        savedExport_ = FormViewServices().exportObject;
        InstallTextCollector();
        SetTextItemTolerance(kDefaultItemTolerance);
        ClearCollectedItems(1);
        Doc().zoomDivisor = 16;
    }
    void TearDown() override {
        ClearCollectedItems(1);
        ObjectServices() = saved_;
        FormViewServices().exportObject = savedExport_;
        TextFamilyTest::TearDown();
    }
    static TextItem Item(int32_t left, int32_t top, const char *text) {
        TextItem item;
        item.rect = RECT{left, top, left + 200, top + 100};
        item.text = text;
        return item;
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const TextItem &item : CollectedItems())
            texts.push_back(item.text);
        return texts;
    }
    int32_t Face(const char *name) {
        const int32_t face = FindFaceName(name);
        EXPECT_GE(face, 0) << name;
        return face;
    }
    ObjectServiceHooks saved_{};
    ObjectResult (*savedExport_)(DesignObject *, uint32_t, void *) = nullptr;
};

// Items are kept row by row from the top, left to right within a row
// (tops within 25 of each other), the later of equal keys first.
TEST_F(ViewTextExportTest, ItemsAreKeptInReadingOrder) {
    const struct {
        const char *name;
        std::vector<TextItem> items; // in collection order
        std::vector<std::string> order;
    } cases[] = {
        {"tops 20 apart share a row", {Item(1000, 0, "right"), Item(0, 20, "left")}, {"left", "right"}},
        {"tops 30 apart are two rows", {Item(0, 30, "low"), Item(1000, 0, "high")}, {"high", "low"}},
        {"equal keys: the later first", {Item(0, 0, "first"), Item(0, 0, "second")}, {"second", "first"}},
        {"rows then columns",
         {Item(500, 400, "d"), Item(900, 0, "b"), Item(0, 410, "c"), Item(0, 10, "a")},
         {"a", "b", "c", "d"}},
    };
    for (const auto &c : cases) {
        ClearCollectedItems(0);
        for (const TextItem &item : c.items)
            CollectTextItem(item, 0);
        EXPECT_EQ(Texts(), c.order) << c.name;
    }
}

// Edges go in ascending, unless one already lies within the tolerance;
// clearing with edges empties them, without edges keeps them.
TEST_F(ViewTextExportTest, EdgeListsKeepOneEdgePerTolerance) {
    CollectTextItem(Item(1000, 500, "b"), 1); // columns 1000 1200, rows 500 600
    CollectTextItem(Item(20, 0, "a"), 1);     // 20 220, 0 100
    CollectTextItem(Item(1010, 590, "c"), 1); // 1010, 1210, 590 fall in; 690 is new
    EXPECT_EQ(ColumnEdges(), (std::vector<int32_t>{20, 220, 1000, 1200}));
    EXPECT_EQ(RowEdges(), (std::vector<int32_t>{0, 100, 500, 600, 690}));
    ClearCollectedItems(0);
    EXPECT_TRUE(CollectedItems().empty());
    EXPECT_EQ(ColumnEdges().size(), 4u);
    ClearCollectedItems(1);
    EXPECT_TRUE(ColumnEdges().empty());
    EXPECT_TRUE(RowEdges().empty());
}

// Text objects export through message 119 into the collector, and the page
// comes out as tab-separated rows.
TEST_F(ViewTextExportTest, TextObjectsOfAPageBecomePlainTextRows) {
    // Zoom 16: 16 document units per device unit; 20 device units apart.
    DesignObject *total = Make(RECT{48000, 1600, 64000, 4800}, "Total");
    DesignObject *address = Make(RECT{1600, 9600, 30000, 12800}, "Address");
    DesignObject *name = Make(RECT{1600, 1600 + 20 * 16, 30000, 4800}, "Name");
    for (DesignObject *o : {total, address, name})
        EXPECT_EQ(SendObjectMessage(o, kTextExportMessage, 0, 0), 0);
    ASSERT_EQ(Texts(), (std::vector<std::string>{"Name", "Total", "Address"}));
    EXPECT_EQ(CollectedItems()[0].rect.top, DocRectToDevice(name->rect).top);
    EXPECT_EQ(CollectedItems()[0].fontNumber, name->style.font.typeface);
    HGLOBAL page{};
    const std::string expected = "Name\tTotal\t\r\nAddress\t\r\n";
    EXPECT_EQ(BuildPlainTextPage(&page), int32_t(expected.size() + 4));
    EXPECT_EQ(BlockText(page), expected);
    GlobalFree(page);
    // No collector installed: the export collects nothing.
    ClearCollectedItems(0);
    ObjectServices().collectTextItem = nullptr;
    SendObjectMessage(name, kTextExportMessage, 0, 0);
    EXPECT_TRUE(CollectedItems().empty());
}

// A page of a plain item and a formatted text object written as a whole
// document and read back: the fonts, colours and runs a reader finds.
TEST_F(ViewTextExportTest, AWrittenDocumentReadsBackWithItsFontsColoursAndRuns) {
    const int32_t sans = Face("Liberation Sans"), serif = Face("Liberation Serif"), mono = Face("Liberation Mono");
    HGLOBAL header{};
    const int32_t headerLength = BuildRtfHeader(&header);
    ASSERT_GT(headerLength, 0);
    TextItem plain = Item(1440, 720, "");
    plain.text = "Total {1}\\ due\nnow";
    plain.fontNumber = uint16_t(sans);
    plain.fontHeight = 240;
    plain.textStyle = kItemBold | kItemAlignRight;
    plain.drawStyle.textColour = 0x0000FF; // red
    CollectTextItem(plain, 0);

    txnative::Section section;
    const std::string text = "Dear\tfriend\xe9\rBye";
    section.runs.push_back(txnative::Run{1, 1, 13, 0, 0x0000FF});
    section.runs.push_back(txnative::Run{2, 14, 3, -60, 0xFF0000}); // blue
    section.fonts.push_back(FontRecord("Liberation Serif", 280, 700, false));
    section.fonts.push_back(FontRecord("Liberation Mono", 200, 400, true));
    section.paras.push_back(txnative::ParaRun{1, 1, 13});
    section.paras.push_back(txnative::ParaRun{1, 14, 16});
    section.formats.push_back(FormatRecord(0xC000, {{1, 720}, {2, 4000}, {1, 1440}}));
    const std::vector<uint8_t> data = Formatted(text, section);
    // The rich-text body fuzz target's seed.
    if (const char *dir = std::getenv("KST_FORMVIEW_WRITE_SEEDS")) {
        if (FILE *f = std::fopen((std::string(dir) + "/letter").c_str(), "wb")) {
            std::fwrite(data.data(), 1, data.size(), f);
            std::fclose(f);
        }
    }
    DesignObject *letter = Make(RECT{1600, 16000, 40000, 24000}, "x");
    AddTextObjectItem(letter, data.data(), uint32_t(data.size()), 0);
    ASSERT_EQ(CollectedItems().size(), 2u);

    HGLOBAL body{};
    const int32_t bodyLength = BuildRtfPageBody(&body, 0);
    ASSERT_GT(bodyLength, 0);
    const std::string joined = BlockText(header) + BlockText(body);
    EXPECT_EQ(joined.size(), size_t(headerLength + bodyLength - 4));
    GlobalFree(header);
    GlobalFree(body);
    HGLOBAL document = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, joined.size() + 20);
    std::memcpy(GlobalLock(document), joined.data(), joined.size());
    GlobalUnlock(document);
    ASSERT_EQ(FillRtfColorTable(document, int32_t(joined.size())), 1);
    const std::string written = BlockText(document);
    GlobalFree(document);

    const ReadRtf rtf = ParseRtf(written);
    EXPECT_TRUE(rtf.balanced) << written.substr(written.size() - 40);
    EXPECT_EQ(written.rfind("{\\rtf1\\ansi", 0), 0u);
    EXPECT_EQ(rtf.fonts.at(sans), "Liberation Sans");
    EXPECT_EQ(rtf.fonts.at(serif), "Liberation Serif");
    EXPECT_EQ(rtf.fonts.size(), size_t(TypefaceFilledCount()));
    ASSERT_EQ(rtf.colours.size(), size_t(1 + kColourKeysMax));
    EXPECT_EQ(rtf.colours[1], (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(rtf.colours[2], (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(rtf.colours[3], (std::array<int, 3>{0, 0, 0})) << "unused entries stay black";

    struct Seen {
        std::string text, font;
        std::array<int, 3> colour;
    };
    std::vector<Seen> seen;
    for (const ReadRtf::Run &r : rtf.runs)
        seen.push_back(Seen{r.text, rtf.fonts.at(r.font), rtf.colours.at(size_t(r.colour))});
    ASSERT_EQ(seen.size(), 3u) << written;
    EXPECT_EQ(seen[0].text, "Total {1}\\ due\nnow");
    EXPECT_EQ(seen[0].font, "Liberation Sans");
    EXPECT_EQ(seen[0].colour, (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(seen[1].text, "Dear\tfriend\xe9");
    EXPECT_EQ(seen[1].font, "Liberation Serif");
    EXPECT_EQ(seen[1].colour, (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(seen[2].text, "Bye");
    EXPECT_EQ(seen[2].font, "Liberation Mono");
    EXPECT_EQ(seen[2].colour, (std::array<int, 3>{0, 0, 255}));

    // The words around the texts: frames, paragraph and character formats.
    auto has = [&](const std::vector<std::string> &run) {
        return std::search(rtf.words.begin(), rtf.words.end(), run.begin(), run.end()) != rtf.words.end();
    };
    const RECT at = DocRectToDevice(letter->rect);
    EXPECT_TRUE(
        has({"posx1440", "posy720", "absh100", "absw200", "qr", "b", "f" + std::to_string(sans), "fs24", "cf1"}));
    EXPECT_TRUE(has({"posx" + std::to_string(at.left), "posy" + std::to_string(at.top)}));
    EXPECT_TRUE(has({"deftab720", "qj", "fi0", "li360", "ri0", "sb0", "sa0", "sl280", "tx720", "tqr", "tx4000",
                     "f" + std::to_string(serif), "fs28", "b", "i0", "ul0", "strike0", "cf1"}))
        << written;
    EXPECT_TRUE(has({"f" + std::to_string(mono), "fs20", "b0", "i", "ul0", "strike0", "cf2", "dn6"}));
    EXPECT_FALSE(has({"tx1440"})) << "stops after the last own one are defaults";
}

// Characters, alignment words and data the rich-text body takes or leaves.
TEST_F(ViewTextExportTest, TheRichTextBodyWritesCharactersAndAlignments) {
    const struct {
        std::string text;
        uint16_t align;
        const char *expected;
    } cases[] = {
        {"a\x80", 0x0000, "\\ql "},
        {"\x81"
         "b",
         0x4000, "\\'81b"},
        {"x\x01y", 0x8000, "\\qc "},
        {"{c}", 0xC000, "\\{c\\}"},
        {"l\vm", 0xC000, "l\\line m"},
    };
    for (const auto &c : cases) {
        const std::vector<uint8_t> data = Formatted(c.text, OneRun(c.text, c.align));
        std::string out;
        ASSERT_TRUE(RtfFromFormattedText(data.data(), uint32_t(data.size()), RECT{0, 0, 10, 10}, &out)) << c.text;
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.text << " -> " << out;
    }
    std::string out;
    const std::vector<uint8_t> a80 = Formatted("a\x80", OneRun("a\x80", 0));
    ASSERT_TRUE(RtfFromFormattedText(a80.data(), uint32_t(a80.size()), RECT{}, &out));
    EXPECT_NE(out.find("a\x80}\\par "), std::string::npos) << "0x80 written as itself";
    const std::vector<uint8_t> control = Formatted("x\x01y", OneRun("x\x01y", 0));
    ASSERT_TRUE(RtfFromFormattedText(control.data(), uint32_t(control.size()), RECT{}, &out));
    EXPECT_NE(out.find("xy}"), std::string::npos) << "control characters dropped";
    // Older formats and cut data write nothing.
    std::vector<uint8_t> old = a80;
    kst::StoreLE16(old.data(), 211);
    EXPECT_FALSE(RtfFromFormattedText(old.data(), uint32_t(old.size()), RECT{}, &out));
    EXPECT_FALSE(RtfFromFormattedText(a80.data(), uint32_t(a80.size() - 5), RECT{}, &out));
}

// Runs that overlap, leave gaps or point past the text, and paragraphs of
// missing formats, still give every character once and balanced groups.
TEST_F(ViewTextExportTest, RunsThatDoNotAddUpStillBalance) {
    const std::string text = "abcdefghij";
    txnative::Section s = OneRun(text, 0);
    s.runs = {txnative::Run{1, 1, 10, INT32_MIN, 0}, txnative::Run{1, 5, 2, 0, 0}, txnative::Run{9, 8, 9, 0, 0},
              txnative::Run{1, 40, 3, 0, 0}, txnative::Run{1, 3, 0, 0, 0}};
    s.paras = {txnative::ParaRun{7, 1, 4}, txnative::ParaRun{1, 5, 3}, txnative::ParaRun{1, 0, 2}};
    const std::vector<uint8_t> data = Formatted(text, s);
    std::string out;
    ASSERT_TRUE(RtfFromFormattedText(data.data(), uint32_t(data.size()), RECT{}, &out));
    const ReadRtf rtf = ParseRtf("{" + out + "}");
    EXPECT_TRUE(rtf.balanced) << out;
    std::string seen;
    for (const ReadRtf::Run &r : rtf.runs)
        seen += r.text;
    EXPECT_EQ(seen, text) << out;
    EXPECT_NE(out.find("\\dn214748364 "), std::string::npos) << "the lowest offset lowers";
}

// The colour table numbers 256 colours; later ones are written as 0, and
// every numbered colour lands in the table.
TEST_F(ViewTextExportTest, TheColourTableNumbersAtMost256Colours) {
    HGLOBAL header{};
    ASSERT_GT(BuildRtfHeader(&header), 0);
    for (uint32_t i = 0; i < 300; i++)
        EXPECT_EQ(RegisterColourKey(i << 8), i < 256 ? int(i + 1) : 0) << i;
    EXPECT_EQ(RegisterColourKey(5u << 8), 6) << "a known colour keeps its number";
    const int32_t length = int32_t(BlockText(header).size());
    ASSERT_EQ(FillRtfColorTable(header, length), 1);
    const ReadRtf rtf = ParseRtf(BlockText(header));
    GlobalFree(header);
    ASSERT_EQ(rtf.colours.size(), 257u);
    EXPECT_EQ(rtf.colours[256], (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(rtf.colours[2], (std::array<int, 3>{0, 1, 0}));
    EXPECT_TRUE(rtf.balanced) << "a document without pages is closed too";
    HGLOBAL again{};
    ASSERT_GT(BuildRtfHeader(&again), 0);
    EXPECT_TRUE(ColourKeys().empty()) << "a new header starts a new table";
    GlobalFree(again);
}

// A picture page: margins from the body, the picture at its own size while
// it fits the body less two inches, else scaled to that height with its
// aspect; the metafile's bytes follow in hex.
TEST_F(ViewTextExportTest, APicturePageScalesThePictureToTheBody) {
    HDC recorder = CreateMetaFileA(nullptr);
    ASSERT_TRUE(recorder);
    MoveToEx(recorder, 0, 0, nullptr);
    LineTo(recorder, 100, 50);
    HMETAFILE metafile = CloseMetaFile(recorder);
    ASSERT_TRUE(metafile);
    std::vector<uint8_t> bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    ASSERT_EQ(GetMetaFileBitsEx(metafile, UINT(bits.size()), bits.data()), bits.size());
    std::string hex;
    for (uint8_t b : bits) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    const RECT body{1440, 1440, 10800, 15000}, page{0, 0, 12240, 15840}; // 10680 high less two inches
    const struct {
        LONG xExt, yExt;
        const char *goal;
    } cases[] = {
        {2540, 1270, "\\picwgoal1440\\pichgoal720 "},
        {2540, 25400, "\\picwgoal1068\\pichgoal10680 "},
    };
    for (const auto &c : cases) {
        std::string out;
        ASSERT_TRUE(RtfPicturePage(METAFILEPICT{MM_ANISOTROPIC, c.xExt, c.yExt, metafile}, body, page, &out));
        const std::string head = "\\margl1440\\margt1440\\margr1440\\margb840{\\pict\\wmetafile8\\picw" +
                                 std::to_string(c.xExt) + "\\pich" + std::to_string(c.yExt) + c.goal;
        EXPECT_EQ(out, head + hex + "}\\par\\pard\\page\\par");
    }
    std::string out;
    EXPECT_FALSE(RtfPicturePage(METAFILEPICT{MM_ANISOTROPIC, 2540, 0, metafile}, body, page, &out));
    DeleteMetaFile(metafile);
    // Nothing answers for the page's picture: no picture page.
    HGLOBAL none{};
    EXPECT_EQ(BuildRtfPageBody(&none, 1), 0);
    EXPECT_FALSE(none);
}

} // namespace
