// The RTF filter: what the reader makes of each feature, its bounds, and the
// two entries of the loaded module over blocks and files.
#include <gtest/gtest.h>

#include <cstring>

#include "outside/tx_rtf/rtf.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"

namespace {

txnative::Piece Read(const std::string &rtf, uint16_t *status = nullptr) {
    txnative::Piece p;
    const uint16_t s = txrtf::ReadRtf(reinterpret_cast<const uint8_t *>(rtf.data()), rtf.size(), &p);
    if (status)
        *status = s;
    else
        EXPECT_EQ(s, txrtf::kStatusOk) << rtf;
    return p;
}

// The font record of the run holding position pos (1-based).
const uint8_t *FontAt(const txnative::Piece &p, size_t pos, const txnative::Run **run = nullptr) {
    for (const txnative::Run &r : p.section.runs)
        if (pos >= r.start && pos < r.start + r.length) {
            if (run)
                *run = &r;
            return p.section.fonts.at(r.font - 1u).data();
        }
    ADD_FAILURE() << "no run at " << pos;
    return p.section.fonts.at(0).data();
}

int32_t Le32(const uint8_t *p) { return static_cast<int32_t>(kst::LoadLE32(p)); }

TEST(RtfReader, TextOfEachFeature) {
    const struct {
        const char *rtf;
        const char *text;
    } cases[] = {
        {"{\\rtf1 plain}", "plain"},
        {"{\\rtf1 a\\par b\\line c\\tab d}", "a\nb\vc\td"},
        {"{\\rtf1 caf\\'e9 \\{x\\} \\\\}", "caf\xe9 {x} \\"},
        // \u with its fallback skipped; \uc2 skips two, a \'hh counts as one.
        {"{\\rtf1 x\\u233?y}", "x\xe9y"},
        {"{\\rtf1\\uc2 x\\u8364\\'80Ey\\uc0\\u233 z}", "x\x80y\xe9z"},
        {"{\\rtf1 \\u-3913?}", "?"}, // a unit with no place in 1252
        // Hidden text is left out; a group ends it.
        {"{\\rtf1 see{\\v hidden} this\\v  not\\v0 !}", "see this!"},
        // Skipped destinations: \*, pictures (with binary data), the
        // stylesheet, the document information, field instructions.
        {"{\\rtf1{\\*\\generator me;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}A"
         "{\\pict\\wmetafile8\\bin4 }}}}}B{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}",
         "ABlink"},
        {"{\\rtf1{\\field{\\fldinst PAGE}{\\fldrslt 3}} of}", "3 of"},
        // Unknown words are skipped, their text kept; the document ends
        // where its group closes.
        {"{\\rtf1\\fancyword12 ok\\~\\-\\_}trailing", "ok\xa0\x1f-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read(c.rtf).text, c.text) << c.rtf;
}

TEST(RtfReader, CharacterFormats) {
    const txnative::Piece p =
        Read("{\\rtf1\\deff1{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
             "{\\f1\\fswiss\\fprq2 Arial;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
             "d{\\f0\\fs40\\b\\i\\ul\\strike B}{\\cf2 C}{\\super S}{\\fs20\\sub s}{\\up4 U}{\\dn3 D}"
             "{\\b\\b0\\ul\\ulnone n}{\\up400 h}}");
    ASSERT_EQ(p.text, "dBCSsUDnh"); // the last raised only as far as the control goes
    const uint8_t *d = FontAt(p, 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(d + txnative::kFontFace), "Arial"); // \deff1
    EXPECT_EQ(d[txnative::kFontPitchFamily], 0x22);
    EXPECT_EQ(Le32(d + txnative::kFontHeight), 240);
    EXPECT_EQ(Le32(d + txnative::kFontWeight), 400);
    const uint8_t *b = FontAt(p, 2);
    EXPECT_STREQ(reinterpret_cast<const char *>(b + txnative::kFontFace), "Times New Roman");
    EXPECT_EQ(b[txnative::kFontPitchFamily], 0x10);
    EXPECT_EQ(Le32(b + txnative::kFontHeight), 400);
    EXPECT_EQ(Le32(b + txnative::kFontWeight), 700);
    EXPECT_EQ(b[txnative::kFontItalic], 1);
    EXPECT_EQ(b[txnative::kFontUnderline], 1);
    EXPECT_EQ(b[txnative::kFontStrikeOut], 1);
    const txnative::Run *r = nullptr;
    FontAt(p, 3, &r);
    EXPECT_EQ(r->color, 0x800000u); // RGB(0, 0, 128)
    FontAt(p, 1, &r);
    EXPECT_EQ(r->color, txnative::kAutomaticColour);
    // Super- and subscript move by a third of the size; \up and \dn by
    // half points.
    const struct {
        size_t pos;
        int32_t offset;
    } offsets[] = {{4, 80}, {5, -66}, {6, 40}, {7, -30}, {8, 0}, {9, 960}};
    for (const auto &o : offsets) {
        FontAt(p, o.pos, &r);
        EXPECT_EQ(r->offset, o.offset) << o.pos;
    }
    EXPECT_EQ(FontAt(p, 8), d); // bold and underline switched off again: the first font
}

TEST(RtfReader, ParagraphFormats) {
    const txnative::Piece p = Read("{\\rtf1\\pard\\qc\\li720\\ri360\\fi-240\\sb120\\sa60\\sl360\\slmult1 one\\par"
                                   "\\pard\\qj\\sl-300\\tx1440\\tqr\\tx4320 two\\par\\pard\\qr three}");
    ASSERT_EQ(p.text, "one\ntwo\nthree");
    const auto &s = p.section;
    ASSERT_EQ(s.paras.size(), 3u);
    EXPECT_EQ(s.paras[0].first, 1);
    EXPECT_EQ(s.paras[0].last, 4);
    EXPECT_EQ(s.paras[2].last, 14); // the text end plus one
    const uint8_t *one = s.formats.at(s.paras[0].format - 1u).data();
    EXPECT_EQ(kst::LoadLE16(one), 0x8000); // centred
    EXPECT_EQ(Le32(one + 2), 720);
    EXPECT_EQ(Le32(one + 6), 360);
    EXPECT_EQ(Le32(one + 10), -240);
    EXPECT_EQ(Le32(one + 14), 120);
    EXPECT_EQ(Le32(one + 18), 60);
    EXPECT_EQ(kst::LoadLE16(one + 22), 150); // one and a half lines
    EXPECT_EQ(one[24], 1);                   // default stops every 2 cm
    EXPECT_EQ(kst::LoadLE16(one + 25), 1134);
    const uint8_t *two = s.formats.at(s.paras[1].format - 1u).data();
    EXPECT_EQ(kst::LoadLE16(two), 0xC000);
    EXPECT_EQ(kst::LoadLE16(two + 22), 0x8000 | 300); // exactly 300 twips
    EXPECT_EQ(two[24], 1);
    EXPECT_EQ(kst::LoadLE16(two + 25), 1440);
    EXPECT_EQ(two[27], 2);
    EXPECT_EQ(kst::LoadLE16(two + 28), 4320);
    EXPECT_EQ(two[30], 0); // no more stops
    EXPECT_EQ(kst::LoadLE16(s.formats.at(s.paras[2].format - 1u).data()), 0x4000);
}

TEST(RtfReader, BoundsAndDamage) {
    uint16_t status = 0;
    Read("plain text", &status);
    EXPECT_EQ(status, txrtf::kStatusNotRtf);
    Read("{\\rtf1" + std::string(200, '{') + "x", &status);
    EXPECT_EQ(status, txrtf::kStatusNotRtf);
    Read("{\\rtf1 " + std::string(70000, 'x') + "}", &status);
    EXPECT_EQ(status, txrtf::kStatusTooLong);
    // Each character in a format of its own: a section past 64 KB.
    std::string many = "{\\rtf1 ";
    for (int i = 0; i < 4000; i++)
        many += (i % 2 ? "\\b0 x" : "\\b x");
    Read(many + "}", &status);
    EXPECT_EQ(status, txrtf::kStatusTooLong);
    // A \bin longer than the data, a word or a parameter too long, a \'
    // cut short, an unclosed group: the text read so far, nothing more.
    EXPECT_EQ(Read("{\\rtf1 a\\bin99999999 xyz").text, "a");
    EXPECT_EQ(Read("{\\rtf1 a\\" + std::string(40, 'q') + " b\\fs123456789012 c}").text, "abc");
    EXPECT_EQ(Read("{\\rtf1 a\\'4").text, "a4");
    EXPECT_EQ(Read("{\\rtf1\\f99\\cf77 a{\\colortbl;\\red1;}").text, "a");
    // An empty document is one empty run.
    const txnative::Piece empty = Read("{\\rtf1}");
    EXPECT_EQ(empty.text, "");
    ASSERT_EQ(empty.section.runs.size(), 1u);
    EXPECT_EQ(empty.section.runs[0].length, 0);
}

TEST(RtfWriter, WritesWhatTheReaderReadsBack) {
    const std::string source = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                               "{\\colortbl;\\red0\\green128\\blue0;}"
                               "\\pard\\qc\\li567 {\\b bold} {\\i\\f1\\fs32 it} {\\ul\\cf1 u}\\par"
                               "\\pard\\qr\\ri100\\fi-50\\sb20\\sa40\\tx2000 {\\up6 x}\\{\\'e9\\}\\tab\\line z}";
    const txnative::Piece p = Read(source);
    std::string rtf;
    txrtf::WriteRtf({p}, &rtf);
    const txnative::Piece q = Read(rtf);
    EXPECT_EQ(q.text, p.text);
    EXPECT_EQ(q.section.fonts, p.section.fonts);
    EXPECT_EQ(q.section.formats, p.section.formats);
    ASSERT_EQ(q.section.runs.size(), p.section.runs.size());
    for (size_t i = 0; i < p.section.runs.size(); i++) {
        EXPECT_EQ(q.section.runs[i].start, p.section.runs[i].start);
        EXPECT_EQ(q.section.runs[i].color, p.section.runs[i].color);
        EXPECT_EQ(q.section.runs[i].offset, p.section.runs[i].offset);
    }
    EXPECT_NE(rtf.find("\\'e9"), std::string::npos);
    EXPECT_NE(rtf.find("\\{"), std::string::npos);
}

// The module loaded as the control loads it, over blocks and files.
class RtfModule : public ::testing::Test {
  protected:
    typedef uint16_t (*Entry)(uint32_t, LPARAM, uint32_t *);
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("tx_rtf.so"));
        module_ = LoadLibraryA((testkit::ProgramDir() + "/TX_RTF.DLL").c_str());
        ASSERT_TRUE(module_);
        import_ = reinterpret_cast<Entry>(GetProcAddress(module_, MAKEINTRESOURCEA(1)));
        export_ = reinterpret_cast<Entry>(GetProcAddress(module_, MAKEINTRESOURCEA(2)));
        ASSERT_TRUE(import_ && export_);
    }
    void TearDown() override {
        if (module_)
            FreeLibrary(module_);
    }
    static HGLOBAL Block(const std::string &bytes) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        return h;
    }
    static std::string Bytes(uint32_t handle) {
        HGLOBAL h = HGLOBAL::FromValue(handle);
        const char *p = static_cast<const char *>(GlobalLock(h));
        std::string s(p, GlobalSize(h));
        GlobalUnlock(h);
        return s;
    }
    HMODULE module_;
    Entry import_ = nullptr, export_ = nullptr;
};

TEST_F(RtfModule, ImportAndExportThroughBlocksAndFiles) {
    HGLOBAL rtf = Block("{\\rtf1 one\\par two}");
    uint32_t native = 0;
    ASSERT_EQ(import_(rtf.Value(), -1, &native), txrtf::kStatusOk);
    std::vector<txnative::Piece> pieces;
    const std::string block = Bytes(native);
    ASSERT_TRUE(txnative::DecodeClipboardBlock(reinterpret_cast<const uint8_t *>(block.data()), block.size(), &pieces));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, "one\ntwo");
    // Export through the cell: RTF ended by a zero.
    uint32_t out = 0;
    ASSERT_EQ(export_(native, -1, &out), txrtf::kStatusOk);
    const std::string text = Bytes(out);
    EXPECT_EQ(text.compare(0, 6, "{\\rtf1"), 0);
    EXPECT_EQ(text.back(), '\0');
    GlobalFree(HGLOBAL::FromValue(out));
    // Export to a file, import from it at its current position.
    const std::string path = testkit::TempDir() + "/out.rtf";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const LPARAM handle = static_cast<LPARAM>(file.Value());
    uint32_t cell = 0;
    EXPECT_EQ(export_(native, handle, &cell), txrtf::kStatusOk);
    EXPECT_EQ(cell, 1u);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    uint32_t again = 0;
    ASSERT_EQ(import_(0, handle, &again), txrtf::kStatusOk);
    EXPECT_EQ(Bytes(again), block);
    CloseHandle(file);
    // Damage: not a native block, not RTF, no cell.
    HGLOBAL junk = Block("junk");
    EXPECT_EQ(export_(junk.Value(), -1, &out), txrtf::kStatusBadBlock);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(import_(junk.Value(), -1, &out), txrtf::kStatusNotRtf);
    EXPECT_EQ(import_(rtf.Value(), -1, nullptr), txrtf::kStatusArguments);
    for (HGLOBAL h : {rtf, junk, HGLOBAL::FromValue(native), HGLOBAL::FromValue(again)})
        GlobalFree(h);
}

} // namespace
