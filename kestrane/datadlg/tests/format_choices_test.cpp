// The ready choices of the display-format dialog: the locale's number
// pictures by its negative currency format, the language module's pictures
// with the locale's separators, and the time samples of both clocks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kestrane/datadlg/format_choices.h"
#include "kestrane/datadlg/tests/format_fixture.h"
#include "kestrane/shell/intl.h"
#include "platform/base/byteio.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

std::map<std::pair<uint16_t, intptr_t>, uint8_t> &Flags() {
    static std::map<std::pair<uint16_t, intptr_t>, uint8_t> flags;
    return flags;
}

LRESULT CALLBACK ChoicesPlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

class FormatChoicesTest : public datadlg_test::FormatLibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FormatLibraryTest::SetUp());
        IntlSettings().Load(nullptr);
        Flags().clear();
        FormatChoiceFlags().reset = [](uint16_t kind) {
            for (auto it = Flags().begin(); it != Flags().end();)
                it = it->first.first == kind ? Flags().erase(it) : std::next(it);
        };
        FormatChoiceFlags().set = [](uint16_t kind, intptr_t choice, uint8_t flags) {
            Flags()[{kind, choice}] = flags;
        };
        WNDCLASSA wc{};
        wc.lpfnWndProc = ChoicesPlainProc;
        wc.lpszClassName = "FormatChoicesTestWindow";
        RegisterClassA(&wc);
        dialog_ = CreateWindowExA(0, "FormatChoicesTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
        box_ = Control("COMBOBOX", kNumberChoiceBox, CBS_DROPDOWN);
        list_ = Control("LISTBOX", kNumberDescriptionList, 0);
        times_ = Control("COMBOBOX", kTimeStyleBox, CBS_DROPDOWNLIST);
        samples_ = Control("LISTBOX", kTimeSampleList, 0);
        Control("BUTTON", kClock24Radio, BS_AUTORADIOBUTTON);
        Control("BUTTON", kClock12Radio, BS_AUTORADIOBUTTON);
        for (int id : {kSuffixFirstEdit, kSuffixSecondEdit, kTimeSeparatorEdit})
            Control("EDIT", id, 0);
    }
    void TearDown() override {
        DestroyWindow(dialog_);
        FormatChoiceFlags() = FormatChoiceFlagHooks{};
        IntlSettings().Load(nullptr);
        FormatLibraryTest::TearDown();
    }
    HWND Control(const char *cls, int id, DWORD style) {
        return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 100, 100, dialog_, HMENU::FromValue(uint32_t(id)),
                               HINSTANCE(), nullptr);
    }
    static void Locale(char thousands, char decimal, uint16_t digits, uint16_t negative) {
        DriverIntlSettings v = IntlSettings().Values();
        v.thousandsSeparator = thousands;
        v.decimalSeparator = decimal;
        v.currencyDigits = digits;
        v.negativeCurrency = negative;
        uint8_t block[kDriverIntlSize];
        EncodeDriverIntl(v, block);
        IntlSettings().Load(block);
    }
    static std::vector<std::string> Entries(HWND box, bool combo) {
        std::vector<std::string> out;
        const LRESULT n = SendMessageA(box, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[128] = "";
            SendMessageA(box, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(i), LPARAM(text));
            out.push_back(text);
        }
        return out;
    }
    HWND dialog_, box_, list_, times_, samples_;
};

} // namespace

TEST_F(FormatChoicesTest, LocalePicturesFollowTheNegativeCurrencyFormat) {
    struct Case {
        uint16_t digits, negative;
        const char *first, *second;
    };
    const Case cases[] = {
        {2, 0, "#,##0;(#,##0)", "#,##0.00;(#,##0.00)"},
        {0, 1, "#,##0;-#,##0", "#,##0.;-#,##0."},
        {2, 3, "#,##0;#,##0-", "#,##0.00;#,##0.00-"},
        {2, 11, "#,##0;#,##0", "#,##0.00;#,##0.00"},
    };
    for (const Case &c : cases) {
        Locale(',', '.', c.digits, c.negative);
        FillLocaleNumberPictures(box_, list_);
        EXPECT_EQ(Entries(box_, true), (std::vector<std::string>{c.first, c.second})) << c.negative;
        EXPECT_EQ(SendMessageA(list_, LB_GETITEMDATA, 1, 0), 2);
        EXPECT_EQ(SendMessageA(box_, CB_GETITEMDATA, 1, 0), 2);
    }
    EXPECT_EQ((Flags()[{kFormatNumberKindRadio, 0}]), 17);
    EXPECT_EQ((Flags()[{kFormatNumberKindRadio, 1}]), 1);
    EXPECT_EQ((Flags()[{kFormatNumberKindRadio, 2}]), 17);
    EXPECT_EQ(Entries(list_, false)[0], LoadTextString(kLocalePictureDescription));
}

TEST_F(FormatChoicesTest, LanguagePicturesTakeTheLocalesSeparators) {
    Locale('.', ',', 2, 8);
    char picture[kNumberPictureRoom];
    EXPECT_EQ(LoadNumberPicture(kNumberPictureFirst + 5, picture, sizeof picture), 8);
    EXPECT_STREQ(picture, "#.##0,00");
    EXPECT_EQ(LoadNumberPicture(9999, picture, sizeof picture), 0);
    FillLocaleNumberPictures(box_, list_);
    ASSERT_TRUE(AddResourceNumberPictures(box_, list_));
    const std::vector<std::string> entries = Entries(box_, true);
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[3], "0,00%");
    EXPECT_EQ(SendMessageA(box_, CB_GETITEMDATA, 7, 0), 8);
    EXPECT_EQ(SendMessageA(list_, LB_GETITEMDATA, 7, 0), 8);
    EXPECT_EQ((Flags()[{kFormatNumberKindRadio, 8}]), 0x11);
}

TEST_F(FormatChoicesTest, ChangingASuffixRefillsTheStylesAndKeepsTheChoice) {
    uint8_t time[5] = {0};
    kst::StoreLE32(time + 1, ((13 * 60 + 45) * 60 + 30) * 100);
    CheckDlgButton(dialog_, kClock12Radio, BST_CHECKED);
    ResetTimeSuffixes(dialog_, false);
    SetDlgItemTextA(dialog_, kTimeSeparatorEdit, ":");
    FillTimeStyleList(dialog_, time);
    const std::vector<std::string> before = Entries(times_, true);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_NE(before[0].find("PM"), std::string::npos) << before[0];
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kSuffixSecondEdit)));
    SendMessageA(times_, CB_SETCURSEL, 2, 0);
    SetDlgItemTextA(dialog_, kSuffixSecondEdit, " pm");
    FillTimeStyleList(dialog_, time);
    const std::vector<std::string> after = Entries(times_, true);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_NE(after[0].find("pm"), std::string::npos) << after[0];
    EXPECT_EQ(SendMessageA(times_, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(FormatChoicesTest, SamplesOfBothClocksEndOnTheClockTheyStartedWith) {
    CheckDlgButton(dialog_, kClock24Radio, BST_CHECKED);
    SetDlgItemTextA(dialog_, kTimeSeparatorEdit, ":");
    FillTimeSampleList(dialog_);
    const std::vector<std::string> samples = Entries(samples_, false);
    ASSERT_EQ(samples.size(), 8u);
    EXPECT_NE(samples[0].find("5"), std::string::npos) << samples[0];
    EXPECT_NE(samples[0], samples[4]); // 12-hour first, then 24-hour
    EXPECT_EQ(SendMessageA(samples_, LB_GETITEMDATA, 5, 0), LRESULT(6 << 16 | 2));
    EXPECT_EQ(IsDlgButtonChecked(dialog_, kClock24Radio), UINT(BST_CHECKED));
    char suffix[16] = "";
    GetDlgItemTextA(dialog_, kSuffixSecondEdit, suffix, sizeof suffix);
    EXPECT_STREQ(suffix, " ");
    const LPARAM first12 = LPARAM(1 << 16 | 1), first24 = LPARAM(5 << 16 | 1);
    EXPECT_EQ((Flags()[{kFormatTimeRadio, first12}]), 1);
    EXPECT_EQ((Flags()[{kFormatTimeRadio, first24}]), 3);
}
