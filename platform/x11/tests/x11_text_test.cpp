// Clipboard text between code page 1252 inside and UTF-8 outside.
#include "platform/x11/x11_text.h"

#include <gtest/gtest.h>

namespace {

TEST(X11Text, Utf8ToAnsiConvertsCharactersAndLineEnds) {
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac"
         "5",
         "Gr\xfc\xdf"
         "e \x80"
         "5"}, // u-umlaut, sharp s, euro
        {"a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd"},
        {"cut\0after", "cut"},
        {"\xce\xb1", "a"},                               // Greek alpha: best fit
        {"\xf0\x9f\x98\x80!", "?!"},                     // outside the basic plane
        {"\xc0\xaf|\xed\xa0\x80|\xe2\x82", "??|???|??"}, // overlong, surrogate, cut short
    };
    for (const Case &c : cases)
        EXPECT_EQ(KstX11TextFromUtf8(c.in.data(), c.in.size()), c.want) << c.in;
    EXPECT_EQ(KstX11TextFromUtf8(nullptr, 3), "");
}

TEST(X11Text, AnsiToUtf8AndLatin1) {
    std::string ansi = "Gr\xfc\xdf"
                       "e \x80"
                       "5\r\nnext\n";
    EXPECT_EQ(KstX11TextToUtf8(ansi.data(), ansi.size()), "Gr\xc3\xbc\xc3\x9f"
                                                          "e \xe2\x82\xac"
                                                          "5\nnext\n");
    EXPECT_EQ(KstX11TextToLatin1(ansi.data(), ansi.size()), "Gr\xfc\xdf"
                                                            "e ?5\nnext\n");
    std::string back = KstX11TextToUtf8(ansi.data(), ansi.size());
    EXPECT_EQ(KstX11TextFromUtf8(back.data(), back.size()), "Gr\xfc\xdf"
                                                            "e \x80"
                                                            "5\r\nnext\r\n");
}

} // namespace
