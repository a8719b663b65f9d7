// The rich-edit document alone: what its RTF reader makes of each
// construct, its bounds, the writer read back, and the edits' paragraphs.
#include <gtest/gtest.h>

#include <string>

#include "outside/pgriched/richdoc.h"
#include "pgriched/richedit.h"

namespace {

using pgriched::CharFormat;
using pgriched::Document;
using pgriched::ParaFormat;

bool Read(Document *doc, const std::string &rtf, size_t room = 29999) {
    return doc->InsertRtf(0, doc->Length(), reinterpret_cast<const uint8_t *>(rtf.data()), rtf.size(), room);
}

TEST(RichDocument, TextOfEachConstruct) {
    const struct {
        const char *rtf;
        const char *text;
    } cases[] = {
        {"{\\rtf1 plain}", "plain"},
        {"{\\rtf1 a\\par b\\line c\\tab d}", "a\rb\rc\td"},
        {"{\\rtf1 caf\\'e9 \\{x\\} \\\\}", "caf\xe9 {x} \\"},
        {"{\\rtf1 x\\u233?y\\uc2\\u8364\\'80Ez}", "x\xe9y\x80z"},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red1\\green2\\blue3;}{\\*\\unknown gone}{\\info{\\title T}}A}",
         "A"},
        {"{\\rtf1{\\pntext\\'95\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}item}", "item"},
        {"{\\rtf1 a\\bin3 }}}b}", "ab"},
        {"{\\rtf1 cut short", "cut short"},
    };
    for (const auto &c : cases) {
        Document doc;
        ASSERT_TRUE(Read(&doc, c.rtf)) << c.rtf;
        EXPECT_EQ(doc.Text(), c.text) << c.rtf;
    }
}

TEST(RichDocument, FormatsOfEachConstruct) {
    Document doc;
    ASSERT_TRUE(Read(&doc, "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset2 Symbol;}}"
                           "{\\colortbl ;\\red255\\green0\\blue0;}"
                           "\\pard\\qc\\li720\\fi-360\\ri100\\tx2000\\tx1000 n\\b b\\i i\\b0\\i0\\ul u\\ulnone"
                           "\\strike s\\strike0\\fs48 h\\fs20\\f1 f\\f0\\cf1 c\\cf0\\up4 o\\plain p\\par"
                           "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}\\qr r}"));
    ASSERT_EQ(doc.Text(), "nbiushfcop\rr");
    EXPECT_FALSE(doc.CharAt(0).bold);
    EXPECT_TRUE(doc.CharAt(1).bold && !doc.CharAt(1).italic);
    EXPECT_TRUE(doc.CharAt(2).bold && doc.CharAt(2).italic);
    EXPECT_TRUE(doc.CharAt(3).underline && !doc.CharAt(3).bold);
    EXPECT_TRUE(doc.CharAt(4).strike && !doc.CharAt(4).underline);
    EXPECT_EQ(doc.CharAt(5).height, 480);
    EXPECT_EQ(doc.CharAt(6).face, "Symbol");
    EXPECT_EQ(doc.CharAt(6).charset, 2);
    EXPECT_EQ(doc.CharAt(6).height, 200);
    EXPECT_FALSE(doc.CharAt(7).autoColour);
    EXPECT_EQ(doc.CharAt(7).colour, 0x0000FFu);
    EXPECT_EQ(doc.CharAt(7).face, "Arial");
    EXPECT_EQ(doc.CharAt(8).offset, 40);
    EXPECT_TRUE(doc.CharAt(9) == doc.CharAt(0)); // \plain: the default size in the default font
    const ParaFormat &p = doc.ParaAt(0);
    EXPECT_EQ(p.align, pgriched::kAlignCentre);
    EXPECT_EQ(p.start, 360); // \li + \fi
    EXPECT_EQ(p.offset, 360);
    EXPECT_EQ(p.right, 100);
    EXPECT_EQ(p.tabs, (std::vector<int32_t>{1000, 2000}));
    EXPECT_EQ(p.numbering, 0);
    const ParaFormat &q = doc.ParaAt(11);
    EXPECT_EQ(q.align, pgriched::kAlignRight);
    EXPECT_EQ(q.numbering, PFN_BULLET);
    EXPECT_EQ(q.start, 0);
}

TEST(RichDocument, WrittenRtfReadsBackEqual) {
    Document doc;
    ASSERT_TRUE(Read(&doc,
                     "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
                     "{\\colortbl ;\\red0\\green128\\blue0;}\\pard\\li1440\\fi-720\\tx3000 "
                     "A\\b B\\i C{\\f1\\fs36\\cf1 D}\\'e9\\{\\}\\\\\\tab E\\par\\pard\\qc{\\*\\pn\\pnlvlblt} F}"));
    const std::string rtf = doc.ToRtf();
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    Document again;
    ASSERT_TRUE(Read(&again, rtf)) << rtf;
    ASSERT_EQ(again.Text(), doc.Text());
    for (size_t i = 0; i <= doc.Length(); i++) {
        EXPECT_TRUE(again.CharAt(i) == doc.CharAt(i)) << i;
        EXPECT_TRUE(again.ParaAt(i) == doc.ParaAt(i)) << i;
    }
}

TEST(RichDocument, BoundsOfTheReader) {
    Document doc;
    // Not RTF, or nested past the tokeniser's depth: refused, the text kept.
    doc.Replace(0, 0, "kept", doc.Default());
    EXPECT_FALSE(Read(&doc, " {\\rtf1 x}"));
    EXPECT_FALSE(Read(&doc, "{\\rtf1" + std::string(200, '{') + "x}"));
    EXPECT_EQ(doc.Text(), "kept");
    // The room given is all the text that is read.
    ASSERT_TRUE(Read(&doc, "{\\rtf1 abcdef\\par ghi}", 4));
    EXPECT_EQ(doc.Text(), "abcd");
    // Sizes and indents beyond what a format holds are clamped.
    ASSERT_TRUE(Read(&doc, "{\\rtf1\\li99999999\\fs999999 x}"));
    EXPECT_EQ(doc.CharAt(0).height, pgriched::kMaxHeight);
    EXPECT_EQ(doc.ParaAt(0).start, pgriched::kMaxMeasure);
}

TEST(RichDocument, EditsKeepParagraphsAndSettledParts) {
    Document doc;
    CharFormat bold = doc.Default();
    bold.bold = true;
    doc.Replace(0, 0, "one\r\ntwo\nthree", doc.Default());
    EXPECT_EQ(doc.Text(), "one\rtwo\rthree");
    EXPECT_EQ(doc.PlainText(), "one\r\ntwo\r\nthree");
    ParaFormat centred;
    centred.align = pgriched::kAlignCentre;
    doc.ApplyPara(5, 5, PFM_ALIGNMENT, centred); // the second paragraph only
    EXPECT_EQ(doc.ParaAt(0).align, pgriched::kAlignLeft);
    EXPECT_EQ(doc.ParaAt(4).align, pgriched::kAlignCentre);
    EXPECT_EQ(doc.ParaAt(8).align, pgriched::kAlignLeft);
    // Joining the first two paragraphs keeps the format of the one the
    // range ends in; splitting copies the format to both halves.
    doc.Replace(3, 4, "", doc.Default());
    EXPECT_EQ(doc.Text(), "onetwo\rthree");
    EXPECT_EQ(doc.ParaAt(0).align, pgriched::kAlignCentre);
    doc.Replace(3, 3, "\r", doc.Default());
    EXPECT_EQ(doc.ParaAt(0).align, pgriched::kAlignCentre);
    EXPECT_EQ(doc.ParaAt(5).align, pgriched::kAlignCentre);
    // A range that mixes bold and plain has bold unsettled.
    doc.ApplyChar(0, 2, CFM_BOLD, bold);
    CharFormat f;
    EXPECT_EQ(doc.CharSettled(0, 4, &f) & CFM_BOLD, 0u);
    EXPECT_NE(doc.CharSettled(0, 2, &f) & CFM_BOLD, 0u);
    EXPECT_TRUE(f.bold);
    EXPECT_NE(doc.CharSettled(0, 4, &f) & CFM_ITALIC, 0u);
}

} // namespace
