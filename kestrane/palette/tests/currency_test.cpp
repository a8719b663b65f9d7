// Currencies and picture texts: the pictures and names of the pinned
// locales of the international-services module, the currency lists, and
// the parts of picture texts the hidden display-format dialog defines.
#include "kestrane/palette/currency.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/datadlg/format_kinds.h"
#include "kestrane/datadlg/formatcode.h"
#include "zvsqry01/xapi.h"
#include "kestrane/palette/picture_text.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/shell/intl.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

using namespace palette_fixture;

namespace {

class CurrencyTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("zvsiso11.so"));
        ReleaseQisBinding();
        IntlSettings().Load(nullptr);
        ASSERT_TRUE(EnsurePaletteState());
        InstallCurrencyTableFill();
        ClearCurrencyTable();
    }
    void TearDown() override {
        if (dialog_ && IsWindow(dialog_))
            DestroyWindow(dialog_);
        ClearCurrencyTable();
        CurrencyTableHooks().fillEntry = nullptr;
        ReleaseQisBinding();
        IntlSettings().Load(nullptr);
        PaletteTest::TearDown();
    }
    HWND Control(const char *cls, int id, DWORD style) {
        return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 100, 100, dialog_, HMENU::FromValue(uint32_t(id)),
                               HINSTANCE(), nullptr);
    }
    // A stand-in of the hidden display-format dialog: kind radios 104 and
    // 105, number box 108, currency box 114 and the name list 151.
    void MakeFormatDialog() {
        dialog_ = CreateWindowExA(0, "PaletteTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
        Control("BUTTON", kFormatNumberRadio, BS_AUTORADIOBUTTON);
        Control("BUTTON", kFormatCurrencyRadio, BS_AUTORADIOBUTTON);
        number_ = Control("COMBOBOX", kNumberPictureBox, CBS_DROPDOWN);
        for (const char *p : {"0", "#,##0;(#,##0)", "#,##0", "0%", "#", "0.00", "0.00e+00"})
            SendMessageA(number_, CB_ADDSTRING, 0, LPARAM(p));
        currency_ = Control("COMBOBOX", kCurrencyPictureBox, CBS_DROPDOWNLIST);
        Control("LISTBOX", kCurrencyNameList, 0);
        PaletteStateBlock()->formatDialog = dialog_;
    }
    void Kind(int radio, int numberEntry = -1) {
        CheckDlgButton(dialog_, kFormatNumberRadio, radio == kFormatNumberRadio ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog_, kFormatCurrencyRadio, radio == kFormatCurrencyRadio ? BST_CHECKED : BST_UNCHECKED);
        SendMessageA(number_, CB_SETCURSEL, WPARAM(numberEntry), 0);
    }
    static std::string Picture(uint16_t locale, int *result = nullptr) {
        char out[kPictureBufferSize] = "";
        const int r = BuildCurrencyPicture(locale, out);
        if (result)
            *result = r;
        return out;
    }
    HWND dialog_ = HWND(), number_ = HWND(), currency_ = HWND();
};

} // namespace

TEST_F(CurrencyTest, EveryPinnedLocaleHasItsCurrencyPicture) {
    struct Case {
        uint16_t locale;
        const char *picture;
    };
    // The separators are the program's (here the United States'); the
    // symbol and its places are the locale's. 0x0413 is not pinned and
    // takes the language module's currency.
    const Case cases[] = {
        {0x0409, "\"$\"#,##0.00;(\"$\"#,##0.00)"},        {0x0809, "\"\xA3\"#,##0.00;-\"\xA3\"#,##0.00"},
        {0x0407, "#,##0.00\" \x80\";-#,##0.00\" \x80\""}, {0x040C, "#,##0.00\" \x80\";-#,##0.00\" \x80\""},
        {0x0410, "\"\x80 \"#,##0.00;-\"\x80 \"#,##0.00"}, {0x0C0A, "#,##0.00\" \x80\";-#,##0.00\" \x80\""},
        {0x0413, "\"$\"#,##0.00;(\"$\"#,##0.00)"},
    };
    for (const Case &c : cases) {
        int result = 0;
        EXPECT_EQ(Picture(c.locale, &result), c.picture) << std::hex << c.locale;
        EXPECT_EQ(result, 2) << std::hex << c.locale;
    }
}

// Conventions a picture cannot show are taken as the usual ones: 9 digits
// as 2 (not 8), a positive pattern 4 and a negative pattern 16 as 0.
TEST(CurrencyConventionsTest, OutOfRangeConventionsAreTakenAsTheUsualOnes) {
    struct Case {
        CurrencyConventions asked, bounded;
    };
    const Case cases[] = {
        {{9, 4, 16}, {2, 0, 0}},
        {{8, 3, 15}, {8, 3, 15}},
        {{0, 1, 8}, {0, 1, 8}},
        {{65535, 65535, 65535}, {2, 0, 0}},
    };
    for (const Case &c : cases) {
        const CurrencyConventions b = BoundCurrencyConventions(c.asked);
        EXPECT_EQ(b.digits, c.bounded.digits) << c.asked.digits;
        EXPECT_EQ(b.positive, c.bounded.positive) << c.asked.positive;
        EXPECT_EQ(b.negative, c.bounded.negative) << c.asked.negative;
    }
}

TEST_F(CurrencyTest, ThePictureFollowsTheProgramsSeparatorsAndIsKeptOncePerLocale) {
    DriverIntlSettings v = IntlSettings().Values();
    v.thousandsSeparator = 0;
    v.decimalSeparator = ',';
    uint8_t block[kDriverIntlSize];
    EncodeDriverIntl(v, block);
    IntlSettings().Load(block);
    EXPECT_EQ(Picture(0x0409), "\"$\"##0,00;(\"$\"##0,00)");
    PaletteState *s = PaletteStateBlock();
    ASSERT_TRUE(s->blockMap);
    ASSERT_EQ(s->blockMap->count(0x0409), 1u);
    const size_t kept = s->blockMap->size();
    const CurrencyCacheRecord *first = s->blockMap->at(0x0409);
    Picture(0x0409);
    EXPECT_EQ(s->blockMap->size(), kept);
    const CurrencyCacheRecord &r = *s->blockMap->at(0x0409);
    EXPECT_EQ(&r, first);
    EXPECT_EQ(r.decimal[0], ',');
    EXPECT_EQ(r.thousands[0], 0);
    EXPECT_STREQ(r.symbol, "\"$\"");
    EXPECT_EQ(r.negative, 0);
}

TEST_F(CurrencyTest, EqualNamesAreToldApartByTheirSecondName) {
    LoadCurrencyTable();
    struct Case {
        uint16_t locale;
        const char *name;
    };
    const Case cases[] = {
        {0x0409, "US Dollar"},     {0x0809, "British Pound"}, {0x0407, "Euro - Germany"},
        {0x040C, "Euro - France"}, {0x0410, "Euro - Italy"},  {0x0C0A, "Euro - Spain "},
    };
    for (const Case &c : cases) {
        const CurrencyEntry *e = LookupCurrencyEntry(c.locale);
        ASSERT_NE(e, nullptr) << std::hex << c.locale;
        EXPECT_EQ(e->name, c.name);
        EXPECT_EQ(e->picture, Picture(c.locale));
    }
    char out[kPictureBufferSize] = "kept";
    EXPECT_EQ(GetCurrencyLocaleName(0x409, 0x0413, out), 0);
    EXPECT_STREQ(out, "kept");
}

TEST_F(CurrencyTest, HexNumbersAndTheDisplayLanguage) {
    struct Case {
        const char *text;
        uint32_t value;
    };
    const Case cases[] = {{"409", 0x409}, {"0x409", 0x409}, {"40g", 0}, {"C0A", 0xC0A}, {"409h", 0x4090}, {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ParseHexNumber(c.text), c.value) << c.text;
    EXPECT_EQ(GetDisplayLocaleId(), 0x409);
}

TEST_F(CurrencyTest, TheCurrencyListsOfferEveryLocaleWithTheDisplayLanguagesChosen) {
    MakeFormatDialog();
    EXPECT_EQ(GetFormatChoiceFlags(kFormatCurrencyRadio, 0), 0xFF);
    const int chosen = FillCurrencyLists(dialog_);
    const LRESULT count = SendMessageA(currency_, CB_GETCOUNT, 0, 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(SendMessageA(currency_, CB_GETITEMDATA, WPARAM(chosen), 0), 0x409);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT locale = SendMessageA(currency_, CB_GETITEMDATA, WPARAM(i), 0);
        EXPECT_EQ(GetFormatChoiceFlags(kFormatCurrencyRadio, locale), 0x11) << locale;
    }
    EXPECT_EQ(GetFormatChoiceFlags(kFormatCurrencyRadio, 0), 0x11);
    EXPECT_EQ(GetFormatChoiceFlags(kFormatNumberRadio, 0), 0xFF);
    // The name list is sorted, each name valued by its locale.
    HWND list = GetDlgItem(dialog_, kCurrencyNameList);
    std::vector<std::string> names;
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        char name[kPictureBufferSize] = "";
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(name));
        names.push_back(name);
        const CurrencyEntry *e = LookupCurrencyEntry(uint16_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)));
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->name, name);
    }
    EXPECT_EQ(names.size(), 6u);
    EXPECT_EQ(names.front(), "British Pound");
    EXPECT_EQ(names.back(), "US Dollar");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // A picture of the name list's entry goes to a combo box.
    SendMessageA(currency_, CB_RESETCONTENT, 0, 0);
    AddCurrencyPictureToCombo(0, list, currency_);
    char text[kPictureBufferSize] = "";
    SendMessageA(currency_, CB_GETLBTEXT, 0, LPARAM(text));
    const LRESULT locale = SendMessageA(list, LB_GETITEMDATA, 0, 0);
    EXPECT_EQ(text, Picture(uint16_t(locale)));
}

TEST_F(CurrencyTest, PicturePartsFollowTheHiddenDialogsKind) {
    // No dialog: nothing is found and the point is the locale's.
    EXPECT_EQ(FindPictureSectionMark("#,##0;(#,##0)"), nullptr);
    EXPECT_EQ(GetCurrencyDecimalPoint(), '.');
    MakeFormatDialog();
    Picture(0x0409);
    SendMessageA(currency_, CB_ADDSTRING, 0, LPARAM("en-US"));
    SendMessageA(currency_, CB_SETITEMDATA, 0, 0x409);
    SendMessageA(currency_, CB_SETCURSEL, 0, 0);
    Kind(kFormatCurrencyRadio);
    const char *money = "$#,##0.00;($#,##0.00)";
    EXPECT_EQ(FindPictureSectionMark(money), money + 9);
    EXPECT_EQ(FindNegativeDigitsEnd(money), money + 20);
    EXPECT_EQ(CountNegativeDecimals(money), 2);
    EXPECT_EQ(FindDecimalPlacesEnd(money), money + 9);
    EXPECT_EQ(CountPictureDecimals(money), 2);
    EXPECT_EQ(FindPictureDecimalPoint("#.##"), nullptr);
    EXPECT_EQ(GetCurrencyDecimalPoint(), '.');
    Kind(kFormatNumberRadio, 3);
    EXPECT_EQ(FindPictureSectionMark(money), nullptr);
    EXPECT_STREQ(FindPictureSectionMark("0.00%"), "%");
}

// The digits of a currency picture's negative section end where its
// negative pattern puts the sign, the parenthesis or the symbol; a quoted
// symbol is found without its quotes.
TEST_F(CurrencyTest, NegativeDigitsEndWhereTheNegativePatternSays) {
    MakeFormatDialog();
    Kind(kFormatCurrencyRadio);
    PaletteState *s = PaletteStateBlock();
    // Every pinned locale's own picture counts its negative places as its
    // positive ones, whatever its pattern.
    for (uint16_t locale : {0x0409, 0x0809, 0x0407, 0x040C, 0x0410, 0x0C0A}) {
        const std::string picture = Picture(locale);
        SendMessageA(currency_, CB_RESETCONTENT, 0, 0);
        SendMessageA(currency_, CB_ADDSTRING, 0, LPARAM(picture.c_str()));
        SendMessageA(currency_, CB_SETITEMDATA, 0, locale);
        SendMessageA(currency_, CB_SETCURSEL, 0, 0);
        EXPECT_EQ(CountNegativeDecimals(picture.c_str()), 2) << picture;
    }
    // A made-up currency: the symbol Fr. kept quoted, each pattern with its
    // picture and where the digits end (an offset; -1 none).
    constexpr uint16_t kFranc = 0x0100C;
    struct Case {
        uint16_t pattern;
        const char *picture;
        int end;
    };
    const Case cases[] = {
        {8, "#,##0.00\" Fr.\";-#,##0.00\" Fr.\"", 24}, {15, "#,##0.00\" Fr.\";(#,##0.00\" Fr.\")", 24},
        {5, "#,##0.00\"Fr.\";-#,##0.00\"Fr.\"", 23},   {3, "\"Fr.\"#,##0.00;\"Fr.\"#,##0.00-", 27},
        {1, "\"Fr.\"#,##0.00;-\"Fr.\"#,##0.00", 28},   {16, "\"Fr.\"#,##0.00;(\"Fr.\"#,##0.00)", -1},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(s->blockMap);
        CurrencyCacheRecord *&r = (*s->blockMap)[kFranc];
        if (!r)
            r = new CurrencyCacheRecord;
        r->decimal[0] = '.';
        r->thousands[0] = ',';
        std::strcpy(r->symbol, "\"Fr.\"");
        r->negative = c.pattern;
        SendMessageA(currency_, CB_RESETCONTENT, 0, 0);
        SendMessageA(currency_, CB_ADDSTRING, 0, LPARAM(c.picture));
        SendMessageA(currency_, CB_SETITEMDATA, 0, kFranc);
        SendMessageA(currency_, CB_SETCURSEL, 0, 0);
        const char *end = FindNegativeDigitsEnd(c.picture);
        EXPECT_EQ(end ? int(end - c.picture) : -1, c.end) << c.pattern;
        EXPECT_EQ(CountNegativeDecimals(c.picture), c.end < 0 ? 0 : 2) << c.pattern;
    }
    delete (*s->blockMap)[kFranc];
    s->blockMap->erase(kFranc);
}

TEST_F(CurrencyTest, DecimalPlacesOfANumberPicture) {
    MakeFormatDialog();
    struct Case {
        int entry;
        const char *before;
        int count;
        const char *after;
    };
    const Case cases[] = {
        {1, "#,##0;(#,##0)", 2, "#,##0.00;(#,##0.00)"},
        {1, "#,##0.000;(#,##0.000)", 1, "#,##0.0;(#,##0.0)"},
        {1, "#,##0.000;(#,##0.000)", 0, "#,##0.;(#,##0.)"},
        {2, "#,##0", 2, "#,##0"}, // no section mark: left unchanged
    };
    for (const Case &c : cases) {
        Kind(kFormatNumberRadio, c.entry);
        char text[kPictureBufferSize];
        std::strcpy(text, c.before);
        SetPictureDecimals(text, '.', c.count);
        EXPECT_STREQ(text, c.after) << c.before << " " << c.count;
    }
    // A currency picture keeps its symbol around the new places.
    Kind(kFormatCurrencyRadio);
    Picture(0x0409);
    SendMessageA(currency_, CB_ADDSTRING, 0, LPARAM("en-US"));
    SendMessageA(currency_, CB_SETITEMDATA, 0, 0x409);
    SendMessageA(currency_, CB_SETCURSEL, 0, 0);
    char money[kPictureBufferSize] = "$#,##0.00;($#,##0.00)";
    SetPictureDecimals(money, '.', 3);
    EXPECT_STREQ(money, "$#,##0.000;($#,##0.000)");
    // A picture filling the buffer is not written past its end.
    char full[kPictureBufferSize];
    std::memset(full, '#', sizeof full - 2);
    std::memcpy(full + sizeof full - 8, "0;(#0)", 6);
    full[sizeof full - 2] = 0;
    Kind(kFormatNumberRadio, 1);
    SetPictureDecimals(full, '.', 8);
    EXPECT_LT(std::strlen(full), sizeof full);
}

TEST_F(CurrencyTest, TextStepsStayInTheirBuffer) {
    char text[kPictureBufferSize] = "#,##0";
    WrapInParentheses(text);
    EXPECT_STREQ(text, "(#,##0)");
    PrependText(text, "-");
    AppendText(text, "!");
    EXPECT_STREQ(text, "-(#,##0)!");
    DeleteFirstCharacter(text);
    InsertFirstCharacter('+', text);
    EXPECT_STREQ(text, "+(#,##0)!");
    std::memset(text, 'x', sizeof text - 1);
    text[sizeof text - 1] = 0;
    AppendText(text, "yy");
    EXPECT_EQ(std::strlen(text), sizeof text - 1);
    GetDefaultCurrencyPicture(text);
    EXPECT_STREQ(text, "$#,##0.00;($#,##0.00)");
}

// The hidden display-format dialog: made hidden on first need and owned by
// the main frame, loaded again in place for the next format (the currency
// and number boxes keeping the decimal places their text had), destroyed
// with the palette's state.
TEST_F(CurrencyTest, TheHiddenFormatDialogIsLoadedAgainInPlace) {
    // The data-access library compiles and runs the formats.
    const DataLibrary library;
    ASSERT_EQ(library.started, 0);
    const std::string money = Picture(0x0409);
    std::vector<uint8_t> record(kFormatRecordSize, 0);
    ASSERT_GT(CompileFormulaWithArgument(kFormulaNumber, record.data(), money.c_str()), kFormatRecordHead);
    kst::StoreLE32(record.data() + 4, 0x0409);
    HWND dialog = LoadHiddenFormatDialog(record.data(), 0x0001);
    ASSERT_TRUE(dialog && IsWindow(dialog));
    EXPECT_EQ(PaletteStateBlock()->formatDialog, dialog);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), frame_);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kKindRadioCurrency), UINT(BST_CHECKED));
    char text[kPictureBufferSize] = "";
    GetDlgItemTextA(dialog, kCurrencyPictureBox, text, sizeof text);
    EXPECT_EQ(std::string(text), money);
    const LRESULT currency = SendDlgItemMessageA(dialog, kCurrencyPictureBox, CB_GETCURSEL, 0, 0);
    ASSERT_GE(currency, 0);
    // Three places in the currency box's text, then another format: the
    // same window, the boxes filled again, the places kept.
    std::strcpy(text, money.c_str());
    SetPictureDecimals(text, '.', 3);
    SetDlgItemTextA(dialog, kCurrencyPictureBox, text);
    const std::string kept = text;
    ASSERT_NE(kept, money);
    const size_t texts = size_t(SendDlgItemMessageA(dialog, 109, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(LoadHiddenFormatDialog(nullptr, 0x0001), dialog);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kKindRadioNone), UINT(BST_CHECKED));
    EXPECT_EQ(SendDlgItemMessageA(dialog, kCurrencyPictureBox, CB_GETCURSEL, 0, 0), currency);
    GetDlgItemTextA(dialog, kCurrencyPictureBox, text, sizeof text);
    EXPECT_EQ(std::string(text), kept);
    EXPECT_EQ(size_t(SendDlgItemMessageA(dialog, 109, CB_GETCOUNT, 0, 0)), texts) << "the text formats once";
    EXPECT_FALSE(IsWindowVisible(dialog));
    // The number box the same way: its entry of two places (with a section
    // mark) given three, kept over the next load.
    HWND numbers = GetDlgItem(dialog, kNumberPictureBox);
    char entry[kPictureBufferSize] = "";
    SendMessageA(numbers, CB_GETLBTEXT, 1, LPARAM(entry));
    ASSERT_NE(std::strchr(entry, ';'), nullptr) << entry;
    std::vector<uint8_t> number(kFormatRecordSize, 0);
    ASSERT_GT(CompileFormulaWithArgument(kFormulaNumber, number.data(), entry), kFormatRecordHead);
    ASSERT_EQ(LoadHiddenFormatDialog(number.data(), 0x0001), dialog);
    ASSERT_EQ(IsDlgButtonChecked(dialog, kKindRadioNumber), UINT(BST_CHECKED));
    ASSERT_EQ(SendMessageA(numbers, CB_GETCURSEL, 0, 0), 1);
    std::strcpy(text, entry);
    SetPictureDecimals(text, '.', 3);
    SetWindowTextA(numbers, text);
    const std::string three = text;
    ASSERT_NE(three, entry);
    LoadHiddenFormatDialog(nullptr, 0x0001);
    GetWindowTextA(numbers, text, sizeof text);
    EXPECT_EQ(std::string(text), three);
    FreePaletteState();
    EXPECT_FALSE(IsWindow(dialog));
}

// A locale the international services have no currency symbol for takes
// the symbol, digits and patterns of the language module (8095-8098).
TEST_F(CurrencyTest, ALocaleWithoutCurrencySymbolTakesTheLanguageModulesOne) {
    const std::string fallback = "\"" + LoadTextString(8095) + "\"#,##0.00;(\"" + LoadTextString(8095) + "\"#,##0.00)";
    ASSERT_EQ(LoadTextString(8096), "2");
    EXPECT_EQ(Picture(0x0413), fallback); // not among the pinned locales
    EXPECT_EQ(PaletteStateBlock()->blockMap->count(0x0413), 1u);
}
