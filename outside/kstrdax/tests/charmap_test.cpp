#include "outside/kstrdax/charmap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Map(std::string text, int32_t mode) {
    EXPECT_EQ(MapAnsiiAsciiCodePage(text.data(), mode), 0);
    return std::string(text.c_str());
}

char MapByte(int b, int32_t mode) {
    char text[2] = {static_cast<char>(b), 0};
    EXPECT_EQ(MapAnsiiAsciiCodePage(text, mode), 0);
    return text[0];
}

} // namespace

// ANSI -> WK1 -> ANSI gives every ANSI character back that WK1 text has;
// the others become look-alikes or '?', never a NUL.
TEST(MapAnsiiAsciiCodePage, Wk1RoundTripsWhereDefined) {
    int round_trips = 0;
    for (int b = 1; b < 256; ++b) {
        char wk1 = MapByte(b, KSTRDAX_ANSI_TO_WK1);
        ASSERT_NE(wk1, '\0') << b;
        char back = MapByte(static_cast<uint8_t>(wk1), KSTRDAX_WK1_TO_ANSI);
        if (static_cast<uint8_t>(back) == b)
            ++round_trips;
        else
            EXPECT_TRUE(static_cast<uint8_t>(wk1) < 0x80) << "ANSI " << b << " lost in a WK1 byte";
    }
    // 127 ASCII bytes, and 0x80-0xFF less the 35 ANSI characters WK1 lacks
    // (no-break space, broken bar, not sign, soft hyphen, registered sign,
    // macron, cedilla, three quarters, multiplication sign, and all of
    // 0x80-0x9F but the low quotes, f-hook, OE, oe and trade mark).
    EXPECT_EQ(round_trips, 127 + 93);

    // WK1 -> ANSI -> WK1 over the WK1 bytes that have a character of their own.
    for (int b = 1; b < 256; ++b) {
        char ansi = MapByte(b, KSTRDAX_WK1_TO_ANSI);
        ASSERT_NE(ansi, '\0') << b;
        bool accent_copy = (b >= 0x80 && b <= 0x84) || (b >= 0x90 && b <= 0x94);
        bool no_character = (b >= 0x85 && b <= 0x8F) || (b >= 0x96 && b <= 0x9F);
        if (no_character) {
            EXPECT_EQ(ansi, '?') << b;
        } else if (!accent_copy && b != 0x95 && b != 0xA6 && b != 0xAC && b != 0xAD && b != 0xAE && b != 0xBE) {
            EXPECT_EQ(static_cast<uint8_t>(MapByte(static_cast<uint8_t>(ansi), KSTRDAX_ANSI_TO_WK1)), b) << b;
        }
    }
}

TEST(MapAnsiiAsciiCodePage, Wk1Table) {
    struct Case {
        int ansi;
        int wk1;
    } const exact[] = {
        {0xE9, 0xE9}, {0x8C, 0xD7}, {0x9C, 0xF7}, {0xF7, 0xAF}, {0x99, 0xB8},
        {0x83, 0xA0}, {0x84, 0xA4}, {0x82, 0xB4}, {0xA4, 0xA8}, {0xB4, 0x81},
    };
    for (const Case &c : exact) {
        EXPECT_EQ(static_cast<uint8_t>(MapByte(c.ansi, KSTRDAX_ANSI_TO_WK1)), c.wk1) << c.ansi;
        EXPECT_EQ(static_cast<uint8_t>(MapByte(c.wk1, KSTRDAX_WK1_TO_ANSI)), c.ansi) << c.wk1;
    }
    EXPECT_EQ(Map("\x8A\x93\x96\x80\xD7", KSTRDAX_ANSI_TO_WK1), "S\"-Ex");
    EXPECT_EQ(Map("\xAC\xAD\x95\xAE", KSTRDAX_WK1_TO_ANSI), "?pi>"); // delta, pi, dotless i, >=
}

TEST(MapAnsiiAsciiCodePage, Wk3TextDecodesItsSequences) {
    struct Case {
        std::string wk3;
        std::string ansi;
    } const cases[] = {
        {"plain", "plain"},
        {"\x82t\x82", "\xE9t\xE9"}, // 850 bytes
        {"A\x01\x82", "A\xE9"},     // 850 prefix
        {"\x01"
         "A",
         "?"}, // prefix before ASCII: no character
        {"\x14\x20\xAC"
         "5",
         "\x80"
         "5"},                 // UTF-16, high byte first: euro
        {"\x14\x22\x64", "<"}, // less-or-equal: look-alike
        {"a\x0F\x29"
         "b",
         "a\tb"},            // control group
        {"\x0F\x20", "?"},   // would be a NUL
        {"\x05\x41z", "?z"}, // one-byte script group
        {"\x10\x88\x9F"
         "x",
         "?x"},                // two-byte script group
        {"ab\x14\x20", "ab?"}, // cut short
        {"\x13", "?"},
        {"\xB3\xC4", "|-"}, // 850 box drawing
    };
    for (const Case &c : cases)
        EXPECT_EQ(Map(c.wk3, KSTRDAX_WK3_TO_ANSI), c.ansi) << c.wk3;
}

TEST(MapAnsiiAsciiCodePage, WorkbookTextIsAnsiAndBadArgumentsFail) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Map(all, KSTRDAX_WORKBOOK_TO_ANSI), all);
    EXPECT_EQ(Map(all, KSTRDAX_ANSI_TO_WORKBOOK), all);
    char text[] = "abc";
    EXPECT_EQ(MapAnsiiAsciiCodePage(text, 5), -1);
    EXPECT_EQ(MapAnsiiAsciiCodePage(text, -1), -1);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(MapAnsiiAsciiCodePage(nullptr, 2), -1);
}
