// The Unicode helpers over the conversion library: language class, sets
// opened once, the import set, bounded conversions, language resources.
#include <cstring>

#include "chart/tests/engine_fixture.h"
#include "outside/zvscmo10/zvscmo10.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"

using charttest::EngineParts;

namespace {

class Unicode : public EngineParts {
  protected:
    Unicode() { init_code_pages = false; }
    uint32_t OpenSets() {
        auto count =
            reinterpret_cast<uint32_t (*)(void)>(GetProcAddress(chModule().conversion_library, "CSMOpenSetCount"));
        return count ? count() : 0xFFFFFFFF;
    }
};

const uint16_t kWideE[] = {'a', 0xE9, 0};

} // namespace

TEST_F(Unicode, TheDefaultLanguageUsesTheProcessCodePage) {
    ASSERT_EQ(UNIInitCodePages(), 1);
    EXPECT_EQ(UNIGetLanguageClass(), 1);
    char ansi[8];
    EXPECT_EQ(UNIStrcpyUniToAnsi(ansi, kWideE), 2);
    EXPECT_STREQ(ansi, "a\xE9");
    uint16_t wide[8];
    UNIStrcpyAnsiToUni(wide, "a\xE9");
    EXPECT_EQ(wide[1], 0xE9);
    EXPECT_EQ(UNIstrlen(wide), 2);
    // A second start opens nothing more.
    const uint32_t sets = OpenSets();
    EXPECT_EQ(sets, 2u);
    ASSERT_EQ(UNIInitCodePages(), 1);
    EXPECT_EQ(OpenSets(), sets);
}

TEST_F(Unicode, JapaneseInAnyCaseSelectsItsAnsiSet) {
    ASSERT_TRUE(WriteProfileStringA("intl", "sLanguage", "jpn"));
    ASSERT_EQ(UNIInitCodePages(), 1);
    EXPECT_EQ(UNIGetLanguageClass(), 30);
    char ansi[8];
    UNIStrcpyUniToAnsi(ansi, kWideE);
    EXPECT_STREQ(ansi, "a?"); // set 18: no table in the stand-in, so not 1252
}

TEST_F(Unicode, NullAndEmptyTextsAndBoundedCopies) {
    ASSERT_EQ(UNIInitCodePages(), 1);
    const uint16_t empty[] = {0};
    EXPECT_EQ(UNIstrlen(nullptr), 0);
    EXPECT_EQ(UNIstrlen(empty), 0);
    char ansi[4] = "xyz";
    EXPECT_EQ(UNIStrcpyUniToAnsi(ansi, nullptr), 0);
    EXPECT_STREQ(ansi, "");
    std::strcpy(ansi, "xyz");
    EXPECT_EQ(UNIStrcpyImpDataToAnsi(ansi, ""), 0);
    EXPECT_STREQ(ansi, "");

    // The size-carrying forms cut at a character and terminate.
    uint16_t small[3] = {9, 9, 9};
    const uint16_t hello[] = {'h', 'e', 'l', 'l', 'o', 0};
    chUniCopy(small, sizeof small, hello);
    EXPECT_EQ(small[1], 'e');
    EXPECT_EQ(small[2], 0);
    char narrow[3];
    chUniToAnsi(narrow, sizeof narrow, hello);
    EXPECT_STREQ(narrow, "he");
    uint16_t copy[8];
    UNIstrncpy(copy, hello, 3);
    EXPECT_EQ(copy[2], 'l');
    EXPECT_EQ(copy[3], 0);
    EXPECT_EQ(UNIDbcsByteCount("abcdef", 3), 3);
    EXPECT_EQ(UNIDbcsByteCount("ab", 5), 2);
}

TEST_F(Unicode, TheImportSetIsReplacedAndClosedAtTheEnd) {
    ASSERT_EQ(UNIInitCodePages(), 1);
    const uint32_t base = OpenSets();
    EXPECT_EQ(UNIOpenImpDataStrHandle(CSM_SET_CP850), 1);
    EXPECT_EQ(OpenSets(), base + 1);
    EXPECT_EQ(UNIOpenImpDataStrHandle(CSM_SET_CP437), 1);
    EXPECT_EQ(OpenSets(), base + 1);
    // 0x82 is é in the OEM page 437.
    char ansi[8];
    EXPECT_EQ(UNIStrcpyImpDataToAnsi(ansi, "\x82"), 1);
    EXPECT_STREQ(ansi, "\xE9");
    HMODULE library = chModule().conversion_library;
    auto count = reinterpret_cast<uint32_t (*)(void)>(GetProcAddress(library, "CSMOpenSetCount"));
    LoadLibraryA("ZVSCMO10.DLL"); // keep it loaded to look at it afterwards
    UNITermCodePages();
    EXPECT_EQ(chModule().code_pages, nullptr);
    EXPECT_EQ(count(), 0u);
    FreeLibrary(library);
}

TEST_F(Unicode, LanguageResourcesAreCopiedOnlyWhenTheyFit) {
    char buffer[32] = {};
    EXPECT_EQ(chLoadLanguageResource(HMODULE(), 1, "EN", buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "en-US");
    char small[4] = "abc";
    EXPECT_EQ(chLoadLanguageResource(HMODULE(), 1, "EN", small, sizeof small), 0);
    EXPECT_STREQ(small, "abc");
    // The library loaded for the call was freed again.
    EXPECT_FALSE(bool(GetModuleHandleA("ZCHN22EN.DLL")));
    EXPECT_EQ(chLoadLanguageResource(HMODULE(), 1, "FR", buffer, sizeof buffer), 0);
}
