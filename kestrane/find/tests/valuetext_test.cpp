// Field value text: display text by type and through formats, parsing typed
// text into value blocks, and the default-format slots.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/find/hooks.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/join.h"

namespace {

AFieldEntry Field(uint32_t type, int32_t width, int32_t decimals, uint32_t valueSize) {
    AFieldEntry f{};
    f.desc.type = type;
    f.desc.width = width;
    f.desc.decimals = decimals;
    f.valueSize = valueSize;
    return f;
}

struct Hooked {
    int evaluations = 0;
    std::string lastBlock;
};
Hooked g_hooked;

class ValueTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        FindServices() = FindHooks{};
        g_hooked = Hooked{};
        for (uint16_t kind : {kFormatShortDate, kFormatLongDate, kFormatTime})
            SetDefaultDisplayFormat(kind, nullptr, 0);
    }
    void TearDown() override {
        FindServices() = FindHooks{};
        FreeLanguageModule();
    }
};

TEST_F(ValueTextTest, TextFieldTakesTenCharactersAndTrailingBlanks) {
    AFieldEntry f = Field(kFieldText, 10, -1, 11);
    uint8_t block[13];
    std::memset(block, 0xEE, sizeof block);
    block[0] = kValueBlockEmpty;
    int32_t changed = -1;
    EXPECT_EQ(ParseFieldValue(block, "ABCDEFGHIJ    ", &f, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(block[0], 0);
    EXPECT_STREQ(reinterpret_cast<char *>(block + 1), "ABCDEFGHIJ");
    EXPECT_EQ(block[12], 0xEE) << "nothing written past the value area";

    // The same text again is no change; eleven characters are refused and
    // leave the block as it was.
    EXPECT_EQ(ParseFieldValue(block, "ABCDEFGHIJ", &f, &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(ParseFieldValue(block, "ABCDEFGHIJK", &f, &changed), kMsgFieldNoFit);
    EXPECT_EQ(changed, 0);
    EXPECT_STREQ(reinterpret_cast<char *>(block + 1), "ABCDEFGHIJ");

    // Empty text empties a full block once.
    EXPECT_EQ(ParseFieldValue(block, "", &f, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(block[0], kValueBlockEmpty);
    EXPECT_EQ(ParseFieldValue(block, "", &f, &changed), 0);
    EXPECT_EQ(changed, 0);
}

TEST_F(ValueTextTest, BooleanChangesOnlyWithItsTruth) {
    AFieldEntry f = Field(kFieldBool, 1, -1, 2);
    uint8_t block[3] = {0, 0, 0}; // a stored false
    int32_t changed = -1;
    EXPECT_EQ(ParseFieldValue(block, "No", &f, &changed), 0);
    EXPECT_EQ(changed, 0);
    block[1] = 7; // a stored true (any nonzero word)
    EXPECT_EQ(ParseFieldValue(block, "No", &f, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(block[1] | block[2], 0);
}

TEST_F(ValueTextTest, MemoHasNoTextForm) {
    AFieldEntry f = Field(kFieldMemo, 10, -1, 4);
    uint8_t value[4] = {1, 0, 0, 0};
    char out[64];
    FormatFieldValue(out, sizeof out, value, &f, 0);
    EXPECT_EQ(std::string(out), LoadTextString(kTextNoValueText));
    EXPECT_FALSE(std::string(out).empty());
    uint8_t block[5] = {kValueBlockEmpty, 0, 0, 0, 0};
    int32_t changed = -1;
    EXPECT_EQ(ParseFieldValue(block, "x", &f, &changed), kMsgNoTextForm);
    EXPECT_EQ(changed, 0);
}

TEST_F(ValueTextTest, NumbersDatesAndTimesRoundTrip) {
    AFieldEntry number = Field(kFieldNumber, 10, -1, 8);
    uint8_t block[9] = {kValueBlockEmpty};
    int32_t changed = 0;
    EXPECT_EQ(ParseFieldValue(block, "12.5", &number, &changed), 0);
    EXPECT_EQ(changed, 1);
    char out[32];
    EXPECT_STREQ(FormatFieldValue(out, sizeof out, block + 1, &number, 0), "12.5");
    EXPECT_EQ(ParseFieldValue(block, "abc", &number, &changed), kMsgNotANumber);

    AFieldEntry date = Field(kFieldDate, 8, -1, 4);
    uint8_t dateBlock[5] = {kValueBlockEmpty};
    EXPECT_EQ(ParseFieldValue(dateBlock, "not a date", &date, &changed), kMsgNotADate);
    EXPECT_EQ(dateBlock[0], kValueBlockEmpty);
    AFieldEntry time = Field(kFieldTime, 8, -1, 4);
    uint8_t timeBlock[5] = {kValueBlockEmpty};
    EXPECT_EQ(ParseFieldValue(timeBlock, "noon-ish", &time, &changed), kMsgNotATime);
}

// The number text is cut to the room given; size 0 writes nothing and the
// byte at size - 1 is always the end.
TEST_F(ValueTextTest, FormattingNeverWritesPastSize) {
    AFieldEntry text = Field(kFieldText, 20, -1, 21);
    const char value[21] = "ABCDEFGHIJKLMNOPQRST";
    for (int32_t size : {0, 1, 2, 5, 21}) {
        std::vector<char> out(static_cast<size_t>(size) + 4, '#');
        FormatFieldValue(out.data(), size, value, &text, 0);
        for (size_t i = static_cast<size_t>(size); i < out.size(); ++i)
            EXPECT_EQ(out[i], '#') << "size " << size;
        if (size > 0) {
            EXPECT_EQ(std::strlen(out.data()), static_cast<size_t>(size - 1));
        }
    }
    AFieldEntry number = Field(kFieldNumber, 10, -1, 8);
    double d = 123456789.125;
    char small[6];
    std::memset(small, '#', sizeof small);
    FormatFieldValue(small, 4, &d, &number, 0);
    EXPECT_EQ(small[4], '#');
    EXPECT_EQ(small[3], 0);
    // No value: nothing.
    char empty[8] = "xxxxxxx";
    FormatFieldValue(empty, sizeof empty, nullptr, &text, 0);
    EXPECT_STREQ(empty, "");
}

void Evaluate(const uint8_t *, const uint8_t *block, const AFieldEntry *, char *out, int32_t size) {
    ++g_hooked.evaluations;
    g_hooked.lastBlock.assign(reinterpret_cast<const char *>(block), 1);
    std::snprintf(out, static_cast<size_t>(size), "formatted");
}
int32_t TwoFormats() { return 2; }
const uint8_t kTableFormat[4] = {4, 0, 1, 2};
const uint8_t *TableFormat(int32_t) { return kTableFormat; }

// Bit 15 keeps the number out of the table's range; 0x2000 without its
// default shows the value by type; a table number applies the format.
TEST_F(ValueTextTest, FormatNumbersChooseFormats) {
    FindServices().evaluateToText = Evaluate;
    FindServices().displayFormatCount = TwoFormats;
    FindServices().displayFormat = TableFormat;
    AFieldEntry text = Field(kFieldText, 10, -1, 11);
    const char value[11] = "Hello";
    char out[32];

    EXPECT_STREQ(FormatFieldValue(out, sizeof out, value, &text, 0x8001), "Hello");
    EXPECT_STREQ(FormatFieldValue(out, sizeof out, value, &text, kFormatShortDate), "Hello");
    EXPECT_EQ(g_hooked.evaluations, 0);
    EXPECT_STREQ(FormatFieldValue(out, sizeof out, value, &text, 2), "formatted");
    EXPECT_EQ(g_hooked.evaluations, 1);
    EXPECT_EQ(g_hooked.lastBlock[0], 0);
    FormatFieldValue(out, sizeof out, nullptr, &text, 1);
    EXPECT_EQ(static_cast<uint8_t>(g_hooked.lastBlock[0]), kValueBlockEmpty);

    // With the short-date default set, 0x2000 uses it.
    const uint8_t record[6] = {6, 0, 9, 9, 9, 9};
    ASSERT_EQ(SetDefaultDisplayFormat(kFormatShortDate, record, sizeof record), 1);
    EXPECT_STREQ(FormatFieldValue(out, sizeof out, value, &text, kFormatShortDate), "formatted");
    EXPECT_EQ(g_hooked.evaluations, 3);
}

// A compiled default is copied as long as its first word says, into a slot
// of 1,032 bytes: longer ones (or ones claiming more than they hold) stay
// unset.
TEST_F(ValueTextTest, DefaultFormatSlotHoldsAtMost1032Bytes) {
    std::vector<uint8_t> record(2000, 0xAB);
    record[0] = static_cast<uint8_t>(kDefaultFormatRoom & 0xFF);
    record[1] = static_cast<uint8_t>(kDefaultFormatRoom >> 8);
    EXPECT_EQ(SetDefaultDisplayFormat(kFormatTime, record.data(), record.size()), 1);
    ASSERT_NE(GetDefaultDisplayFormat(kFormatTime), nullptr);
    EXPECT_EQ(GetDefaultDisplayFormat(kFormatTime)[kDefaultFormatRoom - 1], 0xAB);

    record[0] = static_cast<uint8_t>((kDefaultFormatRoom + 1) & 0xFF);
    record[1] = static_cast<uint8_t>((kDefaultFormatRoom + 1) >> 8);
    EXPECT_EQ(SetDefaultDisplayFormat(kFormatTime, record.data(), record.size()), 0);
    EXPECT_EQ(GetDefaultDisplayFormat(kFormatTime), nullptr);
    EXPECT_EQ(SetDefaultDisplayFormat(kFormatLongDate, record.data(), 10), 0);
    EXPECT_EQ(GetDefaultDisplayFormat(0x1234), nullptr);
}

std::string g_compiled;
uint32_t Compile(const char *text, uint8_t *out, size_t room) {
    g_compiled = text;
    if (room < 8)
        return 0;
    std::memset(out, 0, 8);
    out[0] = 8;
    return 8;
}

// The pictures go through the template with their quotes turned; a compiler
// that is missing leaves every default unset.
TEST_F(ValueTextTest, InitBuildsDefaultsThroughTheTemplate) {
    InitDefaultDisplayFormats();
    EXPECT_EQ(GetDefaultDisplayFormat(kFormatShortDate), nullptr);
    FindServices().compileFormula = Compile;
    InitDefaultDisplayFormats();
    EXPECT_TRUE(g_compiled.empty()) << "no pictures without settings or the locale module";

    ASSERT_TRUE(WriteIniString(IDK_SHORT_DATE_PATTERN, "dd'.'MM"));
    InitDefaultDisplayFormats();
    std::string pattern = LoadTextString(kTextFormatTemplate);
    size_t at = pattern.find("%s");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(g_compiled, pattern.substr(0, at) + "dd\".\"MM" + pattern.substr(at + 2));
    EXPECT_NE(GetDefaultDisplayFormat(kFormatShortDate), nullptr);
    EXPECT_EQ(GetDefaultDisplayFormat(kFormatLongDate), nullptr);
    WriteIniString(IDK_SHORT_DATE_PATTERN, nullptr);
}

} // namespace
