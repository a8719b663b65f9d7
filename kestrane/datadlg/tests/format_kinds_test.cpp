// Stored display formats as the display-format dialog shows them, the kinds
// a kind word offers, the kind word OK hands back and the preview number of
// a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/datadlg/format_kinds.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/datadlg/tests/format_fixture.h"
#include "platform/base/byteio.h"

namespace {

class FormatKindsTest : public datadlg_test::FormatLibraryTest {
  protected:
    static std::vector<uint8_t> Text(const char *formula) {
        std::vector<uint8_t> record(kFormatRecordSize);
        EXPECT_GT(CompileFormulaText(formula, record.data()), kFormatRecordHead) << formula;
        return record;
    }
    static constexpr uint16_t kAll = 0x7F;
};

} // namespace

TEST_F(FormatKindsTest, StoredFormatsReopenAsTheirKind) {
    std::vector<uint8_t> empty(kFormatRecordSize, 0);
    EXPECT_EQ(DecodeDisplayFormat(empty.data(), OfferedKinds(kAll)).radio, kKindRadioNone);

    std::vector<uint8_t> money(kFormatRecordSize);
    ASSERT_GT(CompileFormulaWithArgument(kFormulaNumber, money.data(), "\"$\"#,##0.00;(\"$\"#,##0.00)"), 8);
    DecodedFormat d = DecodeDisplayFormat(money.data(), OfferedKinds(kAll));
    EXPECT_EQ(d.radio, kKindRadioNumber); // no currency: a number
    EXPECT_EQ(d.pattern, "\"$\"#,##0.00;(\"$\"#,##0.00)");
    kst::StoreLE32(money.data() + 4, 0x409);
    d = DecodeDisplayFormat(money.data(), OfferedKinds(kAll));
    EXPECT_EQ(d.radio, kKindRadioCurrency);
    EXPECT_EQ(d.currency, 0x409u);
    EXPECT_EQ(d.pattern, "\"$\"#,##0.00;(\"$\"#,##0.00)");

    d = DecodeDisplayFormat(Text("TimeText(Value, 2, 1, ' h', ' ', '.')").data(), OfferedKinds(kAll));
    EXPECT_EQ(d.radio, kKindRadioTime);
    EXPECT_EQ(d.timeStyle, 2);
    EXPECT_EQ(d.clock24, 1);
    EXPECT_EQ(d.texts[0], " h");
    EXPECT_EQ(d.texts[2], ".");

    struct Case {
        const char *formula;
        int radio, entry;
    };
    const Case texts[] = {{"Upper(Value)", kKindRadioText, 0},
                          {"Lower(Value)", kKindRadioText, 1},
                          {"Proper(Value)", kKindRadioText, 2},
                          {"Capital(Value)", kKindRadioText, 3}};
    for (const Case &c : texts) {
        d = DecodeDisplayFormat(Text(c.formula).data(), OfferedKinds(kAll));
        EXPECT_EQ(d.radio, c.radio) << c.formula;
        EXPECT_EQ(d.textEntry, c.entry) << c.formula;
    }
}

TEST_F(FormatKindsTest, DateStylesShowTheirPatternWithTheSeparator) {
    struct Case {
        const char *formula;
        std::string pattern;
    };
    const Case cases[] = {
        {"DateText(Value, 3, '-')", "DD-MM-YYYY"}, // string 466, the hyphen twice
        {"DateText(Value, 7, '-')", LoadTextString(470)},
    };
    for (const Case &c : cases) {
        const DecodedFormat d = DecodeDisplayFormat(Text(c.formula).data(), OfferedKinds(kAll));
        EXPECT_EQ(d.radio, kKindRadioDate) << c.formula;
        EXPECT_EQ(d.pattern, c.pattern) << c.formula;
    }
    EXPECT_EQ(LoadTextString(470), "DDDD, MMMM D, YYYY");
    // A style outside the style patterns, or a separator with a format
    // sequence, is taken as text only.
    EXPECT_EQ(DecodeDisplayFormat(Text("DateText(Value, 40, '-')").data(), OfferedKinds(kAll)).radio, kKindRadioNone);
    EXPECT_EQ(DecodeDisplayFormat(Text("DateText(Value, 1, '%n')").data(), OfferedKinds(kAll)).pattern, "MM%nDD%nYY");
    // A date field offers no format and date only: a time format shows as
    // no format there.
    const uint16_t dateOnly = OfferedKinds(1u << 2);
    EXPECT_EQ(dateOnly, (1u << 0) | (1u << 1));
    EXPECT_EQ(DecodeDisplayFormat(Text("Upper(Value)").data(), dateOnly).radio, kKindRadioNone);
    EXPECT_EQ(DecodeDisplayFormat(Text("DateText(Value, 3, '-')").data(), dateOnly).radio, kKindRadioDate);
    EXPECT_EQ(OfferedKinds(1u << 1), 0x3F); // a text field: every kind
}

TEST_F(FormatKindsTest, KindWordAfterOkAndThePreviewNumber) {
    struct Case {
        int radio;
        uint16_t incoming;
        bool checked;
        uint16_t word;
    };
    const Case cases[] = {
        {kKindRadioNone, 0x0001, true, 0xFFFF},
        {kKindRadioDate, 0x0004, true, 6},
        {kKindRadioTime, 0x0008, false, 10},
        {kKindRadioNumber, 0x8001, true, 3 | 0x4000},
        {kKindRadioCurrency, 0x8001, false, 3},
        {kKindRadioText, 0x8040, true, 2}, // no type of 0-3: no box
        {kKindRadioNone, 0x8002, false, 0xFFFF & ~0x4000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KindWordAfterOk(c.radio, c.incoming, c.checked), c.word) << c.radio << " " << c.incoming;
    EXPECT_DOUBLE_EQ(SampleNumberFromPicture("#,##0.00", '.'), 1234.56);
    EXPECT_DOUBLE_EQ(SampleNumberFromPicture("0.000", '.'), 1.234);
    EXPECT_DOUBLE_EQ(SampleNumberFromPicture("\"No. 0\"00;(00)", '.'), 12);
}
