// Edit masks: dates, times, numbers and patterns shown from values, plain
// values read back, and the formatted edit window typed into.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/editmask.h"
#include "kestrane/viewsvc/fieldedit.h"
#include "kestrane/viewsvc/hooks.h"
#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/text.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace {

constexpr uint16_t kNumber = 0, kText = 1, kDate = 2, kTime = 3;

// A display-format record: the 8-byte header, then the code.
std::vector<uint8_t> FormatRecord(const std::vector<uint8_t> &code) {
    std::vector<uint8_t> r(8, 0);
    r.insert(r.end(), code.begin(), code.end());
    r[0] = uint8_t(r.size());
    r[1] = uint8_t(r.size() >> 8);
    return r;
}
// A number format: the typed picture compiled in place.
std::vector<uint8_t> NumberFormat(const char *typed) {
    std::string picture = typed;
    EXPECT_EQ(ConvNumFmtTo(picture.data()), 0);
    std::vector<uint8_t> code = {25, 23, uint8_t(picture.size())};
    code.insert(code.end(), picture.begin(), picture.end());
    code.insert(code.end(), {0, 15, 91, 0, 2, 0, 0});
    return FormatRecord(code);
}
void AppendNumber(std::vector<uint8_t> *code, double d) {
    uint8_t bytes[8];
    std::memcpy(bytes, &d, 8);
    code->push_back(16);
    code->insert(code->end(), bytes, bytes + 8);
}
void AppendText(std::vector<uint8_t> *code, const char *text) {
    code->push_back(17);
    code->push_back(uint8_t(std::strlen(text)));
    code->insert(code->end(), text, text + std::strlen(text));
    code->push_back(0);
}
std::vector<uint8_t> TimeFormat(double kind, double clock24, const char *am, const char *pm) {
    std::vector<uint8_t> code = {25};
    AppendNumber(&code, kind);
    AppendNumber(&code, clock24);
    AppendText(&code, am);
    AppendText(&code, pm);
    code.insert(code.end(), {15, 80, 0, 5, 0, 0});
    return FormatRecord(code);
}

EditMaskIntl Intl(uint16_t order, bool fourDigits) {
    EditMaskIntl intl;
    intl.dateOrder = order;
    intl.fourDigitYear = fourDigits;
    return intl;
}

// A state as CreateFieldEditControl makes it, with fixed settings.
FieldEditState State(uint16_t type, uint16_t width, const uint8_t *format, const EditMaskIntl &intl,
                     uint16_t decimals = 0xFFFF) {
    FieldEditState s{};
    s.fieldType = type;
    s.fieldDecimals = decimals;
    s.maxLength = width;
    s.format = format;
    s.fittingPlaces = -1;
    s.nowTime = 0xFFFFFFFFu;
    s.intl = intl;
    PrepareEditFormat(&s);
    return s;
}
std::string Shown(FieldEditState *s) {
    RebuildShownText(s);
    return s->shown;
}
std::string Plain(const FieldEditState &s) {
    char out[kEditShownRoom];
    GetPlainValue(&s, out);
    return out;
}

TEST(EditMask, DatesAreHeldAsDigitsInTheOrderOfTheSettings) {
    struct Case {
        uint16_t order;
        bool four;
        const char *value, *shown;
    } cases[] = {
        {0, false, "031224", "03/12/24"},
        {1, false, "120324", "12/03/24"},
        {2, true, "20240312", "2024/03/12"},
        {0, true, "03122024", "03/12/2024"},
    };
    for (const Case &c : cases) {
        FieldEditState s = State(kDate, 8, nullptr, Intl(c.order, c.four));
        EXPECT_EQ(s.mode & (kEditModeDate | kEditModePositions), kEditModeDate | kEditModePositions);
        DateToValueText(&s, "3/12/2024");
        EXPECT_STREQ(s.value, c.value) << c.shown;
        EXPECT_EQ(Shown(&s), c.shown);
        EXPECT_EQ(Plain(s), c.shown);
    }
}

TEST(EditMask, AnEmptyOrHalfTypedDateReadsWithoutItsEmptyPlaces) {
    FieldEditState s = State(kDate, 8, nullptr, Intl(0, false));
    DateToValueText(&s, "");
    EXPECT_STREQ(s.value, "______");
    EXPECT_EQ(Shown(&s), "__/__/__");
    EXPECT_EQ(Plain(s), "");
    std::strcpy(s.value, "031___");
    s.valueLength = 6;
    EXPECT_EQ(Shown(&s), "03/1_/__");
    EXPECT_EQ(Plain(s), "03/1");
    // A separator of the settings stands in the mask.
    EditMaskIntl dots = Intl(1, false);
    dots.dateSeparator = '.';
    FieldEditState d = State(kDate, 8, nullptr, dots);
    DateToValueText(&d, "");
    EXPECT_EQ(Shown(&d), "__.__.__");
}

TEST(EditMask, TimesFromFormatsAndSettings) {
    // 00:05 in 12-hour form to minutes: 12:05 and the AM text.
    std::vector<uint8_t> minutes = TimeFormat(3, 0, "AM", "PM");
    FieldEditState s = State(kTime, 11, minutes.data(), EditMaskIntl{});
    TimeToValueText(&s, "00:05");
    EXPECT_STREQ(s.value, "1205AM");
    EXPECT_EQ(Shown(&s), "12:05 AM");
    // 24-hour, to hundredths, no suffix: the hundredths behind the decimal separator.
    std::vector<uint8_t> hundredths = TimeFormat(1, 1, "", "");
    FieldEditState h = State(kTime, 11, hundredths.data(), EditMaskIntl{});
    TimeToValueText(&h, "13:45:07.25");
    EXPECT_STREQ(h.value, "13450725");
    EXPECT_EQ(Shown(&h), "13:45:07.25");
    EXPECT_EQ(Plain(h), "13:45:07.25");
    // Without a format: seconds, the settings' clock and suffixes.
    EditMaskIntl intl;
    intl.clock24 = true;
    intl.amText[0] = intl.pmText[0] = 0;
    FieldEditState p = State(kTime, 8, nullptr, intl);
    EXPECT_EQ(p.timeKind, 2);
    TimeToValueText(&p, "");
    EXPECT_EQ(Shown(&p), "__:__:__");
}

TEST(EditMask, NumbersGroupAndSignAsTheirFormatSays) {
    struct Case {
        const char *picture, *value, *endsWith;
        uint16_t mode;
    } cases[] = {
        {"#,##0", "1234567", "1,234,567", kEditModeNumber},
        {"0.00", "-12.5", "12.5_", kEditModeNumber},         // no negative section: a leading '-'
        {"0.00;(0.00)", "-12.5", "12.5_)", kEditModeNumber}, // the negative section's literals
        {"0%", "25", "25%", kEditModeNumber},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> f = NumberFormat(c.picture);
        FieldEditState s = State(kNumber, 12, f.data(), EditMaskIntl{});
        EXPECT_EQ(s.mode & (kEditModeNumber | kEditModePositions), c.mode) << c.picture;
        std::strcpy(s.value, c.value);
        s.valueLength = uint16_t(std::strlen(c.value));
        const std::string shown = Shown(&s);
        ASSERT_GE(shown.size(), std::strlen(c.endsWith)) << c.picture;
        EXPECT_EQ(shown.substr(shown.size() - std::strlen(c.endsWith)), c.endsWith) << c.picture << ": " << shown;
        EXPECT_EQ(shown[0] == '-', std::strcmp(c.picture, "0.00") == 0) << c.picture << ": " << shown;
    }
}

TEST(EditMask, PatternsAndCaseConversions) {
    std::vector<uint8_t> phone = NumberFormat("(###) ###-####");
    FieldEditState s = State(kText, 14, phone.data(), EditMaskIntl{});
    EXPECT_TRUE(s.mode & kEditModePositions);
    std::strcpy(s.value, "55512");
    s.valueLength = 5;
    EXPECT_EQ(Shown(&s), "(555) 12_-____");
    EXPECT_EQ(s.decimalPosition, 1) << "the first place is the caret's home";

    std::vector<uint8_t> upper = FormatRecord({25, 21, 1, 1, 0, 0, 0, 10, 0, 15, kFormatKindUpper, 0, 1, 0, 0});
    FieldEditState u = State(kText, 10, upper.data(), EditMaskIntl{});
    EXPECT_EQ(u.mode, kEditModeCase);
    std::strcpy(u.value, "kestrel");
    u.valueLength = 7;
    EXPECT_EQ(Shown(&u), "KESTREL");
}

TEST(EditMask, DamagedFormatCodeStaysInsideItsRecord) {
    // A picture whose length byte claims more than the record holds, and a
    // call cut short: both are read within the record only.
    std::vector<uint8_t> longPicture = FormatRecord({25, 23, 200, 10, 10});
    FieldEditState s = State(kNumber, 10, longPicture.data(), EditMaskIntl{});
    EXPECT_TRUE(s.mode & kEditModeNumber);
    std::vector<uint8_t> cut = FormatRecord({25, 15, 80});
    FieldEditState t = State(kText, 10, cut.data(), EditMaskIntl{});
    EXPECT_EQ(t.mode, kEditModeCase);
}

// The formatted window, typed into through its messages.
class FieldEditWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_ = CreateWindowExA(0, "Static", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, HWND(), HMENU(), HINSTANCE(),
                                  nullptr);
        ASSERT_TRUE(parent_);
    }
    void TearDown() override {
        DestroyWindow(parent_);
        ViewServices().displayFormatRecord = nullptr;
    }
    // A formatted edit over a field of the given type: made the way
    // CreateFieldEditControl makes one, with fixed settings.
    HWND Make(uint16_t type, uint16_t width, const uint8_t *format, const EditMaskIntl &intl) {
        HWND w =
            CreateFieldEditControl(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 34}, parent_, 11111, HINSTANCE(), 0, 0);
        EXPECT_TRUE(w);
        EXPECT_TRUE(AttachFieldEditState(w, type, width, 0xFFFF, format, &intl));
        FieldEditState *s = LockFieldEditState(w);
        EXPECT_TRUE(s);
        if (s)
            s->today = toDate(2026, 12, 14);
        ReleaseFieldEditState(w);
        return w;
    }
    static std::string Text(HWND w) {
        char buffer[64] = {};
        SendMessageA(w, WM_GETTEXT, sizeof buffer, LPARAM(buffer));
        return buffer;
    }
    // What the window shows (the mask), not what it answers.
    static std::string Window(HWND w) {
        FieldEditState *s = LockFieldEditState(w);
        std::string shown = s ? s->shown : "";
        ReleaseFieldEditState(w);
        return shown;
    }
    static void Type(HWND w, const char *text) {
        for (const char *p = text; *p; ++p)
            SendMessageA(w, WM_CHAR, uint8_t(*p), 1);
    }
    HWND parent_;
};

TEST_F(FieldEditWindowTest, ADateSeparatorInAnEmptyMonthFillsTheCurrentMonth) {
    HWND w = Make(kDate, 8, nullptr, Intl(0, false));
    SendMessageA(w, WM_SETTEXT, 0, LPARAM(""));
    EXPECT_EQ(Window(w), "__/__/__");
    Type(w, "/");
    EXPECT_EQ(Window(w), "12/__/__");
    Type(w, "3");
    EXPECT_EQ(Window(w), "12/3_/__");
    EXPECT_EQ(Text(w), "12/3");
    Type(w, "1");
    Type(w, "/");
    EXPECT_EQ(Window(w), "12/31/26") << "an empty year takes the current year";
    EXPECT_EQ(Text(w), "12/31/26");

    // With "FormatOff" the part stays empty and the caret moves on.
    HWND off = Make(kDate, 8, nullptr, Intl(0, false));
    SetPropA(off, "FormatOff", HANDLE::FromValue(1));
    SendMessageA(off, WM_SETTEXT, 0, LPARAM(""));
    Type(off, "/4");
    EXPECT_EQ(Window(off), "__/4_/__");
}

TEST_F(FieldEditWindowTest, APercentFormatTypesAndReadsBack) {
    std::vector<uint8_t> f = NumberFormat("0%");
    HWND w = Make(kNumber, 10, f.data(), EditMaskIntl{});
    SendMessageA(w, WM_SETTEXT, 0, LPARAM("0.25"));
    const std::string shown = Window(w);
    EXPECT_EQ(shown.substr(shown.size() - 3), "25%");
    EXPECT_EQ(Text(w), "0.25");
}

TEST_F(FieldEditWindowTest, NumbersFillFromTheRightAndRefuseLetters) {
    std::vector<uint8_t> f = NumberFormat("#,##0.00");
    HWND w = Make(kNumber, 10, f.data(), EditMaskIntl{});
    SendMessageA(w, WM_SETTEXT, 0, LPARAM(""));
    UINT type = 0;
    const int before = KstUserBeeps(&type);
    Type(w, "1234x");
    EXPECT_EQ(KstUserBeeps(&type), before + 1) << "a letter is refused with a beep";
    Type(w, ".5");
    const std::string shown = Window(w);
    EXPECT_EQ(shown.substr(shown.size() - 8), "1,234.5_") << shown;
    EXPECT_EQ(Text(w), "1234.5");
    Type(w, "-");
    EXPECT_EQ(Text(w), "-1234.5");
}

TEST_F(FieldEditWindowTest, AReplacedSelectionAndAPasteTakeOnlyWhatFits) {
    HWND w = Make(kDate, 8, nullptr, Intl(0, false));
    SendMessageA(w, WM_SETTEXT, 0, LPARAM("03/12/24"));
    SendMessageA(w, EM_SETSEL, 0, -1);
    SendMessageA(w, EM_REPLACESEL, 0, LPARAM("07/04/25"));
    EXPECT_EQ(Text(w), "07/04/25");
    UINT type = 0;
    const int before = KstUserBeeps(&type);
    std::vector<uint8_t> f = NumberFormat("0");
    HWND n = Make(kNumber, 4, f.data(), EditMaskIntl{});
    SendMessageA(n, WM_SETTEXT, 0, LPARAM(""));
    SendMessageA(n, EM_REPLACESEL, 0, LPARAM("12ab34"));
    EXPECT_EQ(Text(n), "1234");
    EXPECT_EQ(KstUserBeeps(&type), before) << "fed characters never beep";
}

// Key sequences typed into formatted edits: '\b' is Backspace, '\x7f' the
// Delete key, '\x01' Home and '\x02' End.
TEST_F(FieldEditWindowTest, KeysEditTheValueInsideItsMask) {
    std::vector<uint8_t> money = NumberFormat("#,##0.00");
    struct Case {
        uint16_t type;
        const uint8_t *format;
        const char *set, *keys, *plain;
    } cases[] = {
        {kDate, nullptr, "03/12/24",
         "\x01"
         "0415",
         "04/15/24"},                                        // typing from Home moves through the parts
        {kDate, nullptr, "03/12/24", "\x01\x7f", "3/12/24"}, // Delete closes the month's run up
        {kDate, nullptr, "", "1/5", "1/5"},                  // a separator after one digit moves on
        {kNumber, money.data(), "1234.5", "\b", "123.5"},    // Backspace before the separator
        {kNumber, money.data(), "", "12.345", "12.34"},      // fraction places are a limit
        {kNumber, money.data(), "", "7-", "-7"},
    };
    for (const Case &c : cases) {
        HWND w = Make(c.type, 10, c.format, Intl(0, false));
        SendMessageA(w, WM_SETTEXT, 0, LPARAM(c.set));
        for (const char *k = c.keys; *k; ++k) {
            if (*k == '\x7f')
                SendMessageA(w, WM_KEYDOWN, VK_DELETE, 0);
            else if (*k == '\x01')
                SendMessageA(w, WM_KEYDOWN, VK_HOME, 0);
            else if (*k == '\x02')
                SendMessageA(w, WM_KEYDOWN, VK_END, 0);
            else
                SendMessageA(w, WM_CHAR, uint8_t(*k), 1);
        }
        EXPECT_EQ(Text(w), c.plain) << c.set << " + keys of case " << (&c - cases) << ", shown " << Window(w);
        DestroyWindow(w);
    }
}

} // namespace
