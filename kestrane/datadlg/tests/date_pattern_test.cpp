// The date pattern model: patterns taken apart into their parts and order,
// patterns the parts cannot hold, and the parts put together again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/datadlg/date_pattern.h"
#include "kestrane/datadlg/format_choices.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/datadlg/tests/format_fixture.h"
#include "kestrane/dialogs/format_eval.h"
#include "platform/base/byteio.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/app_services.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

LRESULT CALLBACK DatePatternPlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

class DatePatternTest : public datadlg_test::FormatLibraryTest {
  protected:
    void TearDown() override {
        if (dialog_ && IsWindow(dialog_))
            DestroyWindow(dialog_);
        FormatLibraryTest::TearDown();
    }
    HWND Control(const char *cls, int id, DWORD style) {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100, dialog_,
                               HMENU::FromValue(uint32_t(id)), HINSTANCE(), nullptr);
    }
    // A stand-in of the dialog's date controls.
    void MakeDateControls() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DatePatternPlainProc;
        wc.lpszClassName = "DatePatternTestWindow";
        RegisterClassA(&wc);
        dialog_ = CreateWindowExA(0, "DatePatternTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
        Control("BUTTON", kDateKindRadio, BS_AUTORADIOBUTTON);
        for (int id = kDateOrderDayMonthYear; id <= kDatePatternMode; ++id)
            Control("BUTTON", id, BS_AUTORADIOBUTTON);
        const int entries[] = {3, 5, 3, 3}; // weekday, month, day, year
        for (int i = 0; i < 4; ++i) {
            HWND box = Control("COMBOBOX", kWeekdayBox + i, CBS_DROPDOWNLIST);
            for (int e = 0; e < entries[i]; ++e)
                SendMessageA(box, CB_ADDSTRING, 0, LPARAM(std::to_string(e).c_str()));
        }
        for (int i = 0; i < 3; ++i)
            Control("EDIT", kWeekdaySeparator + i, 0);
        Control("COMBOBOX", kDatePatternBox, CBS_DROPDOWN);
        Control("LISTBOX", kDatePatternList, 0);
    }
    int Entry(int id) { return int(SendDlgItemMessageA(dialog_, id, CB_GETCURSEL, 0, 0)); }
    std::string TextOf(int id) {
        char text[128] = "";
        GetDlgItemTextA(dialog_, id, text, sizeof text);
        return text;
    }
    HWND dialog_ = HWND();
};

} // namespace

TEST_F(DatePatternTest, PatternsDecomposeIntoPartsAndOrder) {
    struct Case {
        const char *pattern;
        int weekday, month, day, year, order;
        std::vector<std::string> separators;
        const char *assembled; // separators quoted with the locale's quote
    };
    const Case cases[] = {
        {"DDDD, MMMM D, YYYY", 2, 4, 1, 2, kDateOrderMonthDayYear, {", ", " ", ", "}, "DDDD\", \"MMMM\" \"D\", \"YYYY"},
        {"YY/MM/DD", 0, 2, 2, 1, kDateOrderYearMonthDay, {"", "/", "/"}, "YY\"/\"MM\"/\"DD"},
        {"MMMM YYYY", 0, 4, 0, 2, kDateOrderMonthDayYear, {"", " ", ""}, "MMMM\" \"YYYY"},
        {"ddd d.m.yy", 1, 1, 1, 1, kDateOrderDayMonthYear, {" ", ".", "."}, "DDD\" \"D\".\"M\".\"YY"},
        {"D'. 'MMMM", 0, 4, 1, 0, kDateOrderDayMonthYear, {"", ". ", ""}, "D\". \"MMMM"},
        {"DD-YYYY", 0, 0, 2, 2, kDateOrderDayMonthYear, {"", "-", ""}, "DD\"-\"YYYY"},
        // Only three separator and part pairs are read.
        {"MM/DD/YY 4", 0, 2, 2, 1, kDateOrderMonthDayYear, {"", "/", "/"}, "MM\"/\"DD\"/\"YY"},
    };
    for (const Case &c : cases) {
        DatePatternParts p;
        ASSERT_TRUE(DecomposeDatePattern(c.pattern, false, &p)) << c.pattern;
        EXPECT_EQ(p.weekday, c.weekday) << c.pattern;
        EXPECT_EQ(p.month, c.month) << c.pattern;
        EXPECT_EQ(p.day, c.day) << c.pattern;
        EXPECT_EQ(p.year, c.year) << c.pattern;
        EXPECT_EQ(p.order, c.order) << c.pattern;
        EXPECT_EQ((std::vector<std::string>{p.separators[0], p.separators[1], p.separators[2]}), c.separators)
            << c.pattern;
        EXPECT_EQ(AssembleDatePattern(p), c.assembled) << c.pattern;
    }
}

TEST_F(DatePatternTest, PatternsThePartsCannotHoldStayPatterns) {
    for (const char *pattern : {"YYY-MM-DD", "DD-YY-MM", "MM-YY-DD", "YY-DD-MM", "D.M.Y", "D:MMMMM", "DD.MM.DD",
                                "D'sixsix'M", "D 'of' M", "D2M", "MM/2/YY"}) {
        DatePatternParts p;
        p.order = kDateOrderYearMonthDay;
        EXPECT_FALSE(DecomposeDatePattern(pattern, false, &p)) << pattern;
        EXPECT_EQ(p.order, kDateOrderYearMonthDay) << pattern; // untouched
    }
}

TEST_F(DatePatternTest, InternalCodesDecomposeAndNonePartsDropTheirSeparators) {
    const char internal[] = {2, 2, 7, '/', 7, 1, 1, 7, '/', 7, 3, 3, 3, 3, 0};
    DatePatternParts p;
    ASSERT_TRUE(DecomposeDatePattern(internal, true, &p));
    EXPECT_EQ(p.day, 2);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.year, 2);
    EXPECT_EQ(p.separators[1], "/");
    p.weekday = 0;
    p.separators[0] = ", ";
    p.day = 0;
    EXPECT_EQ(AssembleDatePattern(p), "MM\"/\"YYYY");
    // Quotes in a separator: apostrophes doubled, double quotes left out.
    p.separators[1] = "it\"s'";
    p.day = 1;
    EXPECT_EQ(AssembleDatePattern(p), "D\"its''\"MM\"/\"YYYY");
}

TEST_F(DatePatternTest, WithoutItsTemplateTheDateFormatLeavesTheRecord) {
    std::vector<uint8_t> record(kFormatRecordSize, 0x5A);
    ASSERT_GT(CompileFormulaWithArgument(kFormulaDate, record.data(), "DD.MM.YYYY"), kFormatRecordHead);
    const std::vector<uint8_t> built = record;
    FreeLanguageModule();
    EXPECT_EQ(CompileFormulaWithArgument(kFormulaDate, record.data(), "YYYY"), 0);
    EXPECT_EQ(record, built);
    ASSERT_TRUE(LoadLanguageModule());
}

TEST_F(DatePatternTest, ThePartControlsShowAndMakeThePattern) {
    MakeDateControls();
    SetDatePatternControls(dialog_, "DDDD, MMMM D, YYYY", false);
    EXPECT_EQ(Entry(kWeekdayBox), 2);
    EXPECT_EQ(Entry(kMonthBox), 4);
    EXPECT_EQ(Entry(kDayBox), 1);
    EXPECT_EQ(Entry(kYearBox), 2);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, kDateOrderMonthDayYear), UINT(BST_CHECKED));
    EXPECT_EQ(TextOf(kWeekdaySeparator), ", ");
    EXPECT_EQ(TextOf(kWeekdaySeparator + 1), " ");
    EXPECT_EQ(TextOf(kDatePatternBox), "DDDD\", \"MMMM\" \"D\", \"YYYY");
    EXPECT_EQ(BuildDatePatternFromParts(dialog_), TextOf(kDatePatternBox));
    std::vector<uint8_t> parts(kFormatRecordSize, 0);
    EXPECT_GT(BuildDateFormat(dialog_, parts.data()), kFormatRecordHead);
    // A pattern the parts cannot hold turns to the pattern box.
    SetDatePatternControls(dialog_, "YYY-MM-DD", false);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, kDatePatternMode), UINT(BST_CHECKED));
    EXPECT_EQ(TextOf(kDatePatternBox), "YYY-MM-DD");
    std::vector<uint8_t> box(kFormatRecordSize, 0);
    EXPECT_GT(BuildDateFormat(dialog_, box.data()), kFormatRecordHead);
    EXPECT_NE(box, parts);
    ShowDatePartControls(dialog_, false);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog_, kDayBox), GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_NE(GetWindowLongA(GetDlgItem(dialog_, kDatePatternBox), GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kDatePatternBox)));
}

// An apostrophe in a separator shows as one, whether the pattern comes
// from the part controls or from the pattern box.
TEST_F(DatePatternTest, AnApostropheSeparatorShowsOnce) {
    MakeDateControls();
    const auto sample = [](const uint8_t *record) {
        uint8_t value[5] = {};
        kst::StoreLE32(value + 1, kDatePatternSampleDay);
        char text[64] = "";
        int32_t length = sizeof text;
        EXPECT_EQ(EvaluateExpressionToText({2, 4}, record, value, &length, text), 0);
        return std::string(text);
    };
    // Month "06", the separator, year "57"; no weekday, no day.
    for (int id : {kWeekdayBox, kDayBox})
        SendDlgItemMessageA(dialog_, id, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageA(dialog_, kMonthBox, CB_SETCURSEL, 2, 0);
    SendDlgItemMessageA(dialog_, kYearBox, CB_SETCURSEL, 1, 0);
    CheckRadioButton(dialog_, kDateOrderDayMonthYear, kDatePatternMode, kDateOrderMonthDayYear);
    SetDlgItemTextA(dialog_, kWeekdaySeparator, "");
    SetDlgItemTextA(dialog_, kWeekdaySeparator + 1, "'");
    SetDlgItemTextA(dialog_, kWeekdaySeparator + 2, "");
    std::vector<uint8_t> parts(kFormatRecordSize, 0);
    ASSERT_GT(BuildDateFormat(dialog_, parts.data()), kFormatRecordHead);
    EXPECT_EQ(sample(parts.data()), "06'57");
    // The same pattern typed into the box.
    CheckRadioButton(dialog_, kDateOrderDayMonthYear, kDatePatternMode, kDatePatternMode);
    SetDlgItemTextA(dialog_, kDatePatternBox, "MM\"'\"YY");
    std::vector<uint8_t> box(kFormatRecordSize, 0);
    ASSERT_GT(BuildDateFormat(dialog_, box.data()), kFormatRecordHead);
    EXPECT_EQ(sample(box.data()), "06'57");
}

namespace {

struct PatternFlag {
    uint16_t kind;
    intptr_t choice;
    uint8_t flags;
};
std::vector<PatternFlag> g_patternFlags;
std::vector<uint16_t> g_patternResets;

} // namespace

// The ready patterns of the language module fill the pattern box, each
// described by the sample date through it (a marked one without its marker
// in the box, with it after its description) and flagged for the palette;
// the program's default patterns are there once.
TEST_F(DatePatternTest, TheReadyPatternsFillTheBoxWithTheirDescriptions) {
    MakeDateControls();
    g_patternFlags.clear();
    g_patternResets.clear();
    FormatChoiceFlags().reset = [](uint16_t kind) { g_patternResets.push_back(kind); };
    FormatChoiceFlags().set = [](uint16_t kind, intptr_t choice, uint8_t flags) {
        g_patternFlags.push_back(PatternFlag{kind, choice, flags});
    };
    SendDlgItemMessageA(dialog_, kDatePatternBox, CB_ADDSTRING, 0, LPARAM("left over"));
    FillDateFormatControls(dialog_);
    FormatChoiceFlags() = FormatChoiceFlagHooks{};

    HWND box = GetDlgItem(dialog_, kDatePatternBox), list = GetDlgItem(dialog_, kDatePatternList);
    const LRESULT count = SendMessageA(box, CB_GETCOUNT, 0, 0);
    ASSERT_GE(count, 9);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), count);
    EXPECT_EQ(SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("left over")), CB_ERR);
    const auto text = [](HWND w, UINT get, LRESULT i) {
        char t[128] = "";
        SendMessageA(w, get, WPARAM(i), LPARAM(t));
        return std::string(t);
    };
    // The box's entry and the description valued by its position.
    const auto description = [&](const char *pattern) {
        const LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(pattern));
        if (at < 0)
            return std::string("(no entry)");
        EXPECT_EQ(SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0), at + 1) << pattern;
        for (LRESULT i = 0; i < count; ++i)
            if (SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) == at + 1)
                return text(list, LB_GETTEXT, i);
        return std::string("(no description)");
    };
    const std::string marker = LoadTextString(kDatePatternMarker);
    ASSERT_FALSE(marker.empty());
    struct Case {
        const char *pattern, *description;
    };
    const Case cases[] = {
        {"M/D/YY", "6/23/57"},
        {"DD.MM.YYYY", "23.06.1957"},
        {"YYYY-MM-DD", "1957-06-23 (ISO)"},
        {"DDDD, MMMM D, YYYY", "Sunday, June 23, 1957"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(description(c.pattern), c.description) << c.pattern;
    EXPECT_EQ(text(box, CB_GETLBTEXT, 0), "M/D/YY") << "the first resource first";
    // Every pattern once; the program's default short and long patterns too.
    for (LRESULT i = 0; i < count; ++i)
        EXPECT_EQ(SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text(box, CB_GETLBTEXT, i).c_str())), i);
    for (const char *pattern : {GetShortDatePattern(), GetLongDatePattern()}) {
        if (pattern) {
            EXPECT_GE(SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(pattern)), 0) << pattern;
        }
    }
    // The palette's flags: a fresh list under the date radio, 1 for each.
    EXPECT_EQ(g_patternResets, std::vector<uint16_t>{kDateKindRadio});
    ASSERT_EQ(g_patternFlags.size(), size_t(count));
    for (size_t i = 0; i < g_patternFlags.size(); ++i) {
        EXPECT_EQ(g_patternFlags[i].kind, kDateKindRadio);
        EXPECT_EQ(g_patternFlags[i].choice, intptr_t(i + 1));
        EXPECT_EQ(g_patternFlags[i].flags, 1);
    }
    // The part boxes, the separators and the pattern mode.
    EXPECT_EQ(Entry(kWeekdayBox), 0);
    EXPECT_EQ(Entry(kDayBox), 1);
    EXPECT_EQ(Entry(kMonthBox), 3);
    EXPECT_EQ(Entry(kYearBox), 2);
    EXPECT_EQ(text(GetDlgItem(dialog_, kMonthBox), CB_GETLBTEXT, 4), "February");
    EXPECT_EQ(TextOf(kWeekdaySeparator + 2), ",");
    EXPECT_EQ(IsDlgButtonChecked(dialog_, kDatePatternMode), UINT(BST_CHECKED));
}
