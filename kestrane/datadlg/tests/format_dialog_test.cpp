// The display-format dialog run modally: how stored formats reopen, which
// kinds a kind word offers, typing a picture, and the kind word after OK.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/datadlg/format_kinds.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/datadlg/tests/format_fixture.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "platform/base/byteio.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

constexpr const char *kMoney = "\"$\"#,##0.00;(\"$\"#,##0.00)";

class FormatDialogTest : public datadlg_test::FormatLibraryTest {
  protected:
    static std::vector<uint8_t> Compiled(const char *formula) {
        std::vector<uint8_t> record(kFormatRecordSize, 0);
        EXPECT_GT(CompileFormulaText(formula, record.data()), kFormatRecordHead) << formula;
        return record;
    }
    static bool IsChecked(int id) { return IsDlgButtonChecked(testkit::ActiveDialog(), id) == BST_CHECKED; }
    static bool IsEnabled(int id) { return IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), id)); }
};

} // namespace

TEST_F(FormatDialogTest, AnEmptyRecordOpensAsNoFormatAndOkHandsBackItsWord) {
    std::vector<uint8_t> record(kFormatRecordSize, 0);
    uint16_t kind = 0x0002; // a text field, box 140 not offered
    bool asked = false;
    testkit::Respond("no format", [&] {
        asked = true;
        EXPECT_TRUE(IsChecked(kKindRadioNone));
        EXPECT_EQ(testkit::ControlText(kFormatSampleText), LoadTextString(8951));
        EXPECT_FALSE(LoadTextString(8951).empty());
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunDisplayFormatDialog(record.data(), &kind), 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(kind, 0xFFFF); // bit 15 was clear: exactly the kind's value
    EXPECT_EQ(kst::LoadLE16(record.data()), 0);
}

// The clock and suffixes a new format starts with follow the locale: a
// 24-hour locale its clock's own suffix (the time samples of both clocks
// end on it), a 12-hour one its AM and PM texts; a click on the 24-hour
// radio gives that clock's suffix.
TEST_F(FormatDialogTest, TheClockAndSuffixesStartAsTheLocales) {
    const DriverIntlSettings saved = IntlSettings().Values();
    for (const bool clock24 : {true, false}) {
        DriverIntlSettings v = saved;
        v.clock24 = clock24;
        std::strcpy(v.amText, "vm");
        std::strcpy(v.pmText, "nm");
        uint8_t block[kDriverIntlSize];
        EncodeDriverIntl(v, block);
        IntlSettings().Load(block);
        std::vector<uint8_t> record(kFormatRecordSize, 0);
        uint16_t kind = 0x000F;
        bool asked = false;
        testkit::Respond("clock", [&] {
            asked = true;
            EXPECT_EQ(IsChecked(kClock24Radio), clock24);
            EXPECT_EQ(IsChecked(kClock12Radio), !clock24);
            EXPECT_EQ(testkit::ControlText(kSuffixFirstEdit), clock24 ? " " + LoadTextString(848) : " vm");
            EXPECT_EQ(testkit::ControlText(kSuffixSecondEdit), clock24 ? " " : " nm");
            testkit::PressButton(kClock24Radio);
            EXPECT_EQ(testkit::ControlText(kSuffixFirstEdit), " " + LoadTextString(848));
            EXPECT_EQ(testkit::ControlText(kSuffixSecondEdit), " ");
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(RunDisplayFormatDialog(record.data(), &kind), 0);
        EXPECT_TRUE(asked);
    }
    uint8_t block[kDriverIntlSize];
    EncodeDriverIntl(saved, block);
    IntlSettings().Load(block);
}

TEST_F(FormatDialogTest, StoredFormatsReopenInTheirKind) {
    std::vector<uint8_t> currency(kFormatRecordSize, 0);
    ASSERT_GT(CompileFormulaWithArgument(kFormulaNumber, currency.data(), kMoney), 8);
    std::vector<uint8_t> number = currency;
    kst::StoreLE32(currency.data() + 4, 0x409);
    struct Case {
        const char *what;
        std::vector<uint8_t> record;
        int radio;
        int box; // the control showing the format, 0 none
        std::string text;
    };
    const Case cases[] = {
        {"currency", currency, kKindRadioCurrency, 114, kMoney},
        {"same picture, no currency", number, kKindRadioNumber, 108, kMoney},
        // The parts of string 466 with the hyphen in both places; string 470
        // as it stands (its last separator).
        {"date style 3", Compiled("DateText(Value, 3, '-')"), kKindRadioDate, 130, "-"},
        {"date style 3", Compiled("DateText(Value, 3, '-')"), kKindRadioDate, 131, "-"},
        {"date style 7", Compiled("DateText(Value, 7, '-')"), kKindRadioDate, 131, ", "},
        {"24-hour time", Compiled("TimeText(Value, 2, 1, ' h', ' x', '.')"), kKindRadioTime, 112, " x"},
        {"lower case", Compiled("Lower(Value)"), kKindRadioText, 109, LoadTextString(135)},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> record = c.record;
        uint16_t kind = 0x0003;
        testkit::Respond(c.what, [&] {
            EXPECT_TRUE(IsChecked(c.radio)) << c.what;
            EXPECT_EQ(testkit::ControlText(c.box), c.text) << c.what;
            if (c.radio == kKindRadioTime) {
                EXPECT_TRUE(IsChecked(110));
                EXPECT_EQ(testkit::ControlText(113), "");
                EXPECT_EQ(testkit::ControlText(118), ".");
            }
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(RunDisplayFormatDialog(record.data(), &kind), 0) << c.what;
        EXPECT_EQ(record, c.record) << c.what << ": Cancel leaves the record";
    }
}

TEST_F(FormatDialogTest, AKindWordOffersItsKinds) {
    struct Case {
        uint16_t kind;
        bool offered[6]; // 101-106
    };
    const Case cases[] = {
        {1u << 2, {true, true, false, false, false, false}},
        {1u << 1, {true, true, true, true, true, true}},
        {1u << 0, {true, false, false, true, true, false}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> record(kFormatRecordSize, 0);
        uint16_t kind = c.kind;
        testkit::Respond("kinds", [&] {
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(IsEnabled(kKindRadioNone + i), c.offered[i]) << c.kind << " radio " << 101 + i;
            testkit::PressButton(IDCANCEL);
        });
        RunDisplayFormatDialog(record.data(), &kind);
    }
}

TEST_F(FormatDialogTest, TypingAPictureUpdatesBoxRecordAndSample) {
    std::vector<uint8_t> record(kFormatRecordSize, 0);
    ASSERT_GT(CompileFormulaWithArgument(kFormulaNumber, record.data(), "0"), 8);
    uint16_t kind = 0x8001; // a number field, box 140 offered
    testkit::Respond("type a picture", [&] {
        ASSERT_TRUE(IsChecked(kKindRadioNumber));
        testkit::TypeInto(kFormatCodeEdit, "0.000");
        EXPECT_EQ(testkit::ControlText(108), "0.000");
        EXPECT_EQ(testkit::ControlText(kFormatSampleText), "1.234");
        const DecodedFormat d = DecodeDisplayFormat(record.data(), 0x3F);
        EXPECT_EQ(d.radio, kKindRadioNumber);
        EXPECT_EQ(d.pattern, "0.000");
        testkit::PressButton(kFormatFlagCheck);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunDisplayFormatDialog(record.data(), &kind), 1);
    EXPECT_EQ(kind, 3 | 0x4000);
    EXPECT_EQ(DecodeDisplayFormat(record.data(), 0x3F).pattern, "0.000");
}

TEST_F(FormatDialogTest, ChoosingAKindBuildsItsFormatOnOk) {
    struct Case {
        int radio;
        uint16_t word;
    };
    const Case cases[] = {{kKindRadioDate, 6}, {kKindRadioTime, 10}, {kKindRadioText, 2}};
    for (const Case &c : cases) {
        std::vector<uint8_t> record(kFormatRecordSize, 0);
        uint16_t kind = 0x0002;
        testkit::Respond("choose", [&] {
            testkit::PressButton(c.radio);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(RunDisplayFormatDialog(record.data(), &kind), 1) << c.radio;
        EXPECT_EQ(kind, c.word) << c.radio;
        EXPECT_EQ(DecodeDisplayFormat(record.data(), 0x3F).radio, c.radio) << c.radio;
    }
}

TEST_F(FormatDialogTest, EditingAFormatOfTheTableAddsOnlyAChange) {
    InstallDisplayFormatTable(); // the join's release of its table
    AJoin *join = CreateDocumentJoin("Formats", 0);
    ASSERT_NE(join, nullptr);
    const std::vector<uint8_t> upper = Compiled("Upper(Value)");
    ASSERT_EQ(JoinAddDisplayFormat(join, upper.data()), 1);
    struct Case {
        const char *what;
        uint16_t format;
        int press; // a kind radio to choose, 0 none
        int button;
        int32_t changed;
        uint16_t number;
    };
    const Case cases[] = {
        {"unchanged", 1, 0, IDOK, 0, 99},
        {"cancelled", 1, kKindRadioTime, IDCANCEL, 0, 99},
        {"to no format", 1, kKindRadioNone, IDOK, 1, 0},
        {"new, left empty", 0, 0, IDOK, 0, 99},
        {"beyond the table: new", 40, kKindRadioTime, IDOK, 1, 2},
    };
    for (const Case &c : cases) {
        uint16_t number = 99, kind = 0x0002;
        testkit::Respond(c.what, [&] {
            if (c.press)
                testkit::PressButton(c.press);
            testkit::PressButton(c.button);
        });
        EXPECT_EQ(EditDisplayFormat(join, &number, c.format, &kind), c.changed) << c.what;
        EXPECT_EQ(number, c.number) << c.what;
    }
    EXPECT_EQ(DecodeDisplayFormat(JoinDisplayFormat(join, 2), 0x3F).radio, kKindRadioTime);
    JoinFree(join, 1);
    JoinHooks() = JoinHostHooks{};
}

TEST_F(FormatDialogTest, ACurrencyFormatReopensWithItsCurrency) {
    // Two currencies with the same picture: the record's identifier picks.
    DisplayFormatDialogHooks().fillCurrencies = [](HWND dialog) {
        HWND box = GetDlgItem(dialog, 114);
        for (const uint32_t locale : {0x409u, 0x1009u}) {
            const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, LPARAM(kMoney));
            SendMessageA(box, CB_SETITEMDATA, WPARAM(at), LPARAM(locale));
        }
        return 0;
    };
    std::vector<uint8_t> record(kFormatRecordSize, 0);
    ASSERT_GT(CompileFormulaWithArgument(kFormulaNumber, record.data(), kMoney), 8);
    kst::StoreLE32(record.data() + 4, 0x1009);
    uint16_t kind = 0x0001;
    testkit::Respond("currency", [&] {
        EXPECT_TRUE(IsChecked(kKindRadioCurrency));
        HWND box = GetDlgItem(testkit::ActiveDialog(), 114);
        EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 1);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunDisplayFormatDialog(record.data(), &kind), 1);
    DisplayFormatDialogHooks() = FormatDialogHooks{};
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(kst::LoadLE32(record.data() + 4), 0x1009u); // OK keeps the chosen currency
    EXPECT_EQ(DecodeDisplayFormat(record.data(), 0x3F).radio, kKindRadioCurrency);
}
