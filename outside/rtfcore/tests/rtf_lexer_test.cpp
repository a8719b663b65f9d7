// The shared RTF tokeniser: the tokens of each construct, and its bounds.
#include <gtest/gtest.h>

#include <string>

#include "outside/rtfcore/rtf_lexer.h"
#include "outside/rtfcore/rtf_tables.h"

namespace {

// The tokens of a document, one letter each: { } ! (too deep), w<word>[param]
// s<symbol>, c<char>.
std::string Tokens(const std::string &rtf) {
    rtfcore::Lexer lexer(reinterpret_cast<const uint8_t *>(rtf.data()), rtf.size());
    std::string out;
    for (;;) {
        const rtfcore::Token t = lexer.Next();
        switch (t.kind) {
        case rtfcore::TokenKind::kEnd:
            return out;
        case rtfcore::TokenKind::kTooDeep:
            return out + "!";
        case rtfcore::TokenKind::kGroupOpen:
            out += "{";
            break;
        case rtfcore::TokenKind::kGroupClose:
            out += "}";
            break;
        case rtfcore::TokenKind::kWord:
            out += "w" + t.word + (t.hasParam ? std::to_string(t.param) : "") + " ";
            if (t.word == "bin")
                lexer.SkipBinary(t.param);
            break;
        case rtfcore::TokenKind::kSymbol:
            out += "s" + std::string(1, static_cast<char>(t.byte));
            break;
        case rtfcore::TokenKind::kChar:
            out += "c" + std::string(1, static_cast<char>(t.byte));
            break;
        }
    }
}

TEST(RtfLexer, TokensOfEachConstruct) {
    const struct {
        const char *rtf;
        const char *tokens;
    } cases[] = {
        {"{\\rtf1 ab}", "{wrtf1 cacb}"},
        {"{\\b0\\fs-20 x}", "{wb0 wfs-20 cx}"},
        {"{\\'e9\\'4}", "{c\xe9"
                        "c4}"}, // a broken escape: its digit stays text
        {"{\\\\\\{\\}}", "{c\\c{c}}"},
        {"{\\*\\~\\-}", "{s*s~s-}"},
        {"{a\r\nb}", "{cacb}"},
        {"{\\par\nx}", "{wpar cx}"},
        // The document ends where its outer group closes.
        {"{a}b", "{ca}"},
        // \bin data is never text, even when it looks like groups.
        {"{\\bin3 }{x}", "{wbin3 }"},
        {"{\\bin99 ab", "{wbin99 "},
        // A word too long, or with too many digits, is dropped whole.
        {"{\\abcdefghijklmnopqrstuvwxyzabcdefg x}", "{cx}"},
        {"{\\fs12345678901 x}", "{cx}"},
        {"{\\fs2147483648 x}", "{wfs2147483647 cx}"},
        // A backslash at the very end.
        {"{a\\", "{ca"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tokens(c.rtf), c.tokens) << c.rtf;
}

TEST(RtfLexer, DepthIsBounded) {
    std::string ok(rtfcore::kMaxGroupDepth, '{');
    EXPECT_EQ(Tokens(ok).back(), '{');
    EXPECT_EQ(Tokens(ok + "{").back(), '!');
}

TEST(RtfLexer, MarkerAndHelpers) {
    const struct {
        const char *bytes;
        bool rtf;
    } cases[] = {{"{\\rtf1}", true}, {"{\\rtf", true}, {" {\\rtf1}", false}, {"{\\rt", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(rtfcore::Lexer::IsRtf(reinterpret_cast<const uint8_t *>(c.bytes), std::string(c.bytes).size()), c.rtf)
            << c.bytes;
    EXPECT_EQ(rtfcore::UnicodeToAnsi(233), '\xe9');
    EXPECT_EQ(rtfcore::UnicodeToAnsi(8364), '\x80');
    EXPECT_EQ(rtfcore::UnicodeToAnsi(-3913), '?');
    EXPECT_TRUE(rtfcore::IsSkippedDestination("fldinst"));
    EXPECT_FALSE(rtfcore::IsSkippedDestination("fldrslt"));
}

} // namespace

namespace {

// The tables as a reader fills them: fonts by number with the default font
// to fall back on, faces cut to their record, colours by index with 0 and
// unset entries automatic.
TEST(RtfTables, FontsAndColoursByNumber) {
    rtfcore::Tables t(8);
    t.SetDefaultFont(1);
    t.FontWord("f", true, 1);
    t.FontWord("froman", false, 0);
    for (char c : std::string("Times New Roman  ;"))
        t.FontChar(static_cast<uint8_t>(c));
    t.FontWord("f", true, 2);
    t.FontWord("fcharset", true, 999);
    for (char c : std::string("Sym"))
        t.FontChar(static_cast<uint8_t>(c));
    t.EndFontGroup(); // a name without its ';'
    ASSERT_TRUE(t.Font(2));
    EXPECT_EQ(t.Font(2)->face, "Sym");
    EXPECT_EQ(t.Font(2)->charset, 255);
    ASSERT_TRUE(t.Font(-1));
    EXPECT_EQ(t.Font(-1)->face, "Times N"); // seven characters of a face record of 8
    t.FontWord("f", true, 3);
    for (char c : std::string("Bodoni MT;"))
        t.FontChar(static_cast<uint8_t>(c));
    ASSERT_TRUE(t.Font(3));
    EXPECT_EQ(t.Font(3)->face, "Bodoni"); // the cut falls after a blank: the blank goes too
    EXPECT_EQ(t.Font(-1)->family, 0x10);
    EXPECT_EQ(t.Font(7), t.Font(1)); // an unknown number: the default font
    t.ColourChar(';');               // entry 0: automatic
    t.ColourWord("red", 255);
    t.ColourWord("blue", 300);
    t.ColourChar(';');
    t.ColourChar(';'); // entry 2: unset
    uint32_t rgb = 0;
    EXPECT_FALSE(t.Colour(0, &rgb));
    EXPECT_TRUE(t.Colour(1, &rgb));
    EXPECT_EQ(rgb, 0xFF00FFu);
    EXPECT_FALSE(t.Colour(2, &rgb));
    EXPECT_FALSE(t.Colour(3, &rgb));
    EXPECT_FALSE(t.Colour(-1, &rgb));
}

} // namespace
