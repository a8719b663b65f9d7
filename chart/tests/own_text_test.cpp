// Texts through the dispatchers' own switches under the Unicode flag, as
// the engine's own callers exchange them: 16-bit characters, twice the
// characters plus 2 needed, never more written than the buffer holds.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "chart/tests/engine_fixture.h"

namespace {

class OwnTexts : public charttest::CurrentOwnDataChart {
  protected:
    uint32_t TitleLine() const { return chMakeDesignator(ChtObjTitle, 1, 0); }
};

TEST_F(OwnTexts, SixteenBitTextsUnderTheUnicodeFlag) {
    chart->text_in_unicode = 1;
    const uint16_t sales[] = {'S', 'a', 'l', 'e', 's', 0};
    ChtPropRequest set[2] = {{CHT_PROP_TEXT, 0, 0, 0, reinterpret_cast<intptr_t>(sales)}, {}};
    chSetProperties(TitleLine(), set, 0);
    ASSERT_EQ(set[0].state, CHT_PROP_DONE);

    uint16_t wide[8];
    std::memset(wide, 0xAB, sizeof wide);
    ChtPropRequest get[2] = {{CHT_PROP_TEXT, 10, 0, 0, reinterpret_cast<intptr_t>(wide)}, {}};
    chGetProperties(TitleLine(), get);
    EXPECT_EQ(get[0].state, CHT_PROP_TOO_SMALL);
    EXPECT_EQ(get[0].size, 12);
    EXPECT_EQ(wide[0], 0xABAB);
    // One byte short of the terminator: still short, nothing written.
    get[0] = {CHT_PROP_TEXT, 11, 0, 0, reinterpret_cast<intptr_t>(wide)};
    chGetProperties(TitleLine(), get);
    EXPECT_EQ(get[0].state, CHT_PROP_TOO_SMALL);
    EXPECT_EQ(wide[0], 0xABAB);
    get[0] = {CHT_PROP_TEXT, 12, 0, 0, reinterpret_cast<intptr_t>(wide)};
    chGetProperties(TitleLine(), get);
    EXPECT_EQ(get[0].state, CHT_PROP_DONE);
    const uint16_t want[7] = {'S', 'a', 'l', 'e', 's', 0, 0xABAB};
    EXPECT_EQ(std::memcmp(wide, want, sizeof want), 0);

    // The same text as 8-bit characters without the flag.
    chart->text_in_unicode = 0;
    char text[8] = {};
    get[0] = {CHT_PROP_TEXT, sizeof text, 0, 0, reinterpret_cast<intptr_t>(text)};
    chGetProperties(TitleLine(), get);
    EXPECT_EQ(get[0].state, CHT_PROP_DONE);
    EXPECT_STREQ(text, "Sales");
}

} // namespace
