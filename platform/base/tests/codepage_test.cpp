#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/error.h"

namespace {

// Restores the default OEM page after a test that changes it.
struct OemPage {
    explicit OemPage(UINT page) { EXPECT_TRUE(kst::SetOemCodePage(page)); }
    ~OemPage() { kst::SetOemCodePage(850); }
};

WCHAR ToWide(UINT page, BYTE b) {
    char c = static_cast<char>(b);
    WCHAR w = 0;
    EXPECT_EQ(MultiByteToWideChar(page, 0, &c, 1, &w, 1), 1);
    return w;
}

// True when the character has an exact place in the page.
bool HasExact(UINT page, WCHAR w) {
    char c;
    BOOL used = TRUE;
    return WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, &w, 1, &c, 1, nullptr, &used) == 1 && !used;
}

} // namespace

TEST(CodePage, ChartsMatchPublishedPoints) {
    struct Point {
        UINT page;
        BYTE byte;
        WCHAR unicode;
    } const points[] = {
        {1252, 0x41, 0x0041}, {1252, 0x80, 0x20AC}, {1252, 0x81, 0x0081}, {1252, 0x8A, 0x0160}, {1252, 0x9F, 0x0178},
        {1252, 0xE9, 0x00E9}, {1252, 0xFF, 0x00FF}, {850, 0x80, 0x00C7},  {850, 0x9F, 0x0192},  {850, 0xD5, 0x0131},
        {850, 0xF0, 0x00AD},  {850, 0xFF, 0x00A0},  {437, 0x80, 0x00C7},  {437, 0xB3, 0x2502},  {437, 0xE1, 0x00DF},
        {437, 0xFE, 0x25A0},  {437, 0x7F, 0x007F},  {850, 0x0A, 0x000A},
    };
    for (const Point &p : points)
        EXPECT_EQ(ToWide(p.page, p.byte), p.unicode) << p.page << " byte " << int(p.byte);
}

// Every byte of every page converts; where the character exists on both
// sides the conversion is exact and comes back unchanged.
TEST(CodePage, AnsiOemOverAllBytesRoundTripWhereDefined) {
    struct Case {
        UINT page;
        int exact; // bytes whose character the other page also has
    } const cases[] = {{850, 225}, {437, 182}};
    for (const Case &c : cases) {
        OemPage oem(c.page);
        char ansi[256], oem_bytes[256], back[256];
        for (int b = 0; b < 256; ++b)
            ansi[b] = static_cast<char>(b);
        ASSERT_TRUE(CharToOemBuffA(ansi, oem_bytes, 256));
        ASSERT_TRUE(OemToCharBuffA(oem_bytes, back, 256));
        int exact = 0;
        for (int b = 0; b < 256; ++b) {
            WCHAR w = ToWide(1252, static_cast<BYTE>(b));
            if (HasExact(c.page, w)) {
                ++exact;
                EXPECT_EQ(ToWide(c.page, static_cast<BYTE>(oem_bytes[b])), w) << c.page << " ansi " << b;
                EXPECT_EQ(static_cast<BYTE>(back[b]), b) << c.page << " ansi " << b;
            }
        }
        EXPECT_EQ(exact, c.exact) << c.page;

        // And from the OEM side.
        char from_oem[256], again[256];
        ASSERT_TRUE(OemToCharBuffA(ansi, from_oem, 256));
        ASSERT_TRUE(CharToOemBuffA(from_oem, again, 256));
        exact = 0;
        for (int b = 0; b < 256; ++b) {
            if (HasExact(1252, ToWide(c.page, static_cast<BYTE>(b)))) {
                ++exact;
                EXPECT_EQ(static_cast<BYTE>(again[b]), b) << c.page << " oem " << b;
            }
        }
        EXPECT_EQ(exact, c.exact) << c.page;
    }
}

TEST(CodePage, BestFitIsTheDocumentedRule) {
    struct Case {
        UINT page;
        bool to_oem;
        BYTE from;
        char to;
    } const cases[] = {
        {850, true, 0x8A, 'S'},  {850, true, 0x80, 'E'},  {850, true, 0x91, '\''}, {850, true, 0x93, '"'},
        {850, true, 0x96, '-'},  {850, true, 0x9C, 'o'},  {850, true, 0x81, '?'},  {850, true, 0x85, '.'},
        {437, true, 0xC0, 'A'},  {437, true, 0xF5, 'o'},  {437, true, 0xD8, 'O'},  {437, true, 0xA9, 'C'},
        {850, false, 0xB3, '|'}, {850, false, 0xC4, '-'}, {850, false, 0xC5, '+'}, {850, false, 0xB0, '#'},
        {850, false, 0xD5, 'i'}, {437, false, 0xE3, 'p'}, {437, false, 0xEC, '8'}, {437, false, 0xFB, 'v'},
    };
    for (const Case &c : cases) {
        OemPage oem(c.page);
        char src[2] = {static_cast<char>(c.from), 0}, dst[2] = {};
        ASSERT_TRUE(c.to_oem ? CharToOemA(src, dst) : OemToCharA(src, dst));
        EXPECT_EQ(dst[0], c.to) << c.page << (c.to_oem ? " to oem " : " to ansi ") << int(c.from);
    }
}

TEST(CodePage, StringFormsConvertInPlaceAndStopAtNul) {
    char text[] = "Gr\xFC\xDF"
                  "e\0\xE9";
    ASSERT_TRUE(CharToOemA(text, text));
    EXPECT_EQ(std::string(text, 7), std::string("Gr\x81\xE1"
                                                "e\0\xE9",
                                                7)); // byte after the NUL untouched
    ASSERT_TRUE(OemToCharA(text, text));
    EXPECT_STREQ(text, "Gr\xFC\xDF"
                       "e");
    EXPECT_FALSE(CharToOemA(nullptr, text));
    EXPECT_FALSE(OemToCharBuffA(text, nullptr, 1));
    EXPECT_FALSE(IsDBCSLeadByte(0x81));
}

TEST(CodePage, OemPageSelection) {
    EXPECT_EQ(kst::OemCodePage(), 850u);
    EXPECT_FALSE(kst::SetOemCodePage(1252));
    EXPECT_EQ(kst::OemCodePage(), 850u);
    char c = static_cast<char>(0x9E);
    WCHAR w = 0;
    ASSERT_EQ(MultiByteToWideChar(CP_OEMCP, 0, &c, 1, &w, 1), 1);
    EXPECT_EQ(w, 0x00D7); // multiplication sign in 850
    char ansi[2] = {static_cast<char>(0xD7), 0}, oem_bytes[2];
    CharToOemA(ansi, oem_bytes);
    EXPECT_EQ(oem_bytes[0], c);
    OemPage oem(437);
    ASSERT_EQ(MultiByteToWideChar(CP_OEMCP, 0, &c, 1, &w, 1), 1);
    EXPECT_EQ(w, 0x20A7); // peseta sign in 437
    CharToOemA(ansi, oem_bytes);
    EXPECT_EQ(oem_bytes[0], 'x');
}

TEST(CodePage, MultiByteToWideCharSizesAndErrors) {
    WCHAR out[8];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, out, 8), 3);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, out, 8), 4);
    EXPECT_EQ(out[3], 0);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, out, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", -1, out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0x100, "abc", -1, out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 0, out, 8), 0);
}

TEST(CodePage, WideCharToMultiByteDefaultsAndBestFit) {
    const WCHAR text[] = {'a', 0x0160, 0x4E2D, 0xD83D, 0xDE00, 'z', 0};
    char out[16] = {};
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text, -1, nullptr, 0, nullptr, nullptr), 6);
    ASSERT_EQ(WideCharToMultiByte(1252, 0, text, -1, out, 16, nullptr, &used), 6);
    EXPECT_STREQ(out, "a\x8A??z"); // S caron exists in 1252; the pair is one character
    EXPECT_TRUE(used);
    ASSERT_EQ(WideCharToMultiByte(850, 0, text, 2, out, 16, "#", &used), 2);
    EXPECT_EQ(std::string(out, 2), "aS");
    EXPECT_FALSE(used);
    ASSERT_EQ(WideCharToMultiByte(850, WC_NO_BEST_FIT_CHARS, text, 2, out, 16, "#", &used), 2);
    EXPECT_EQ(std::string(out, 2), "a#");
    EXPECT_TRUE(used);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text, -1, out, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}
