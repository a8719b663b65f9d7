// The icon toolbar on the running book, with the icon-bar manager
// "zvicno72.dll", its icon library and the book's bar files in the program
// folder: the bar shows at the top and the pages start below it; a click on
// its new-address icon opens the entry dialog; hiding and showing, the
// place commands, the context of a notes page, the floating rectangle, the
// bar list's bound and the help stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "alm32b/glyphbar.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "book/tests/address_util.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace glyphbartest {

namespace fs = std::filesystem;

typedef int32_t (*DescribeFn)(HWND, char *, int32_t);
typedef int32_t (*PressFn)(HWND, int32_t, int32_t, int32_t);

constexpr int32_t kNotifyFloatPlace = 16, kNotifyVisibility = 20;

// One bar as the manager describes it.
struct BarLine {
    int32_t id = 0, visible = 0, dock = 0;
    RECT rect{};
    std::vector<int32_t> buttons;
};

class Glyphbar : public AddressBookTest {
  protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        for (const char *f : {"zvicno72.so", "falmiven.res", "falmi8en.res"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        fs::create_directories(fs::path(testkit::ProgramDir()) / "ALMBARS");
        for (const char *f : {"ALMBARS/macro.tbl", "ALMBARS/macro.smi"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
    }
    void TearDown() override {
        // The next tests of the program run without a toolbar.
        std::error_code ec;
        for (const char *f : {"zvicno72.so", "falmiven.res", "falmi8en.res"})
            fs::remove(fs::path(testkit::ProgramDir()) / f, ec);
        fs::remove_all(fs::path(testkit::ProgramDir()) / "ALMBARS", ec);
        fs::remove_all(fs::path(testkit::ProgramDir()) / "Icons", ec);
        AddressBookTest::TearDown();
    }
    static std::vector<BarLine> Bars(HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        auto describe = reinterpret_cast<DescribeFn>(GetProcAddress(inst->hGlyphLibrary, "IconBarTestDescribe"));
        std::vector<BarLine> bars;
        if (!describe)
            return bars;
        char text[8192] = "";
        describe(inst->hwndGlyphManager, text, sizeof text);
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind, skip;
            words >> kind;
            if (kind == "bar") {
                BarLine b;
                int l = 0, t = 0, r = 0, bt = 0;
                words >> b.id >> skip >> skip >> b.visible >> skip >> b.dock >> skip >> l >> t >> r >> bt;
                b.rect = RECT{l, t, r, bt};
                bars.push_back(b);
            } else if (kind == "button" && !bars.empty()) {
                int32_t bar = 0, command = 0;
                words >> bar >> command;
                bars.back().buttons.push_back(command);
            }
        }
        return bars;
    }
    static int32_t Press(HWND window, int32_t bar, int32_t command) {
        PBOOKINST inst = BookGetInstance(window);
        auto press = reinterpret_cast<PressFn>(GetProcAddress(inst->hGlyphLibrary, "IconBarTestPress"));
        return press ? press(inst->hwndGlyphManager, bar, command, 1) : 0;
    }
    static RECT RootRect(HWND window) { return PumpObjectAttributes(PumpGetRootObject(window))->rect; }
};

TEST_F(Glyphbar, TheBarShowsAtTheTopAndThePagesStartBelowIt) {
    Run([](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst->fGlyphReady);
        std::vector<BarLine> bars = Bars(window);
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_EQ(bars[0].visible, 1);
        EXPECT_EQ(bars[0].dock, GLYPH_PLACE_TOP);
        EXPECT_GT(bars[0].buttons.size(), 10u);
        EXPECT_EQ(RootRect(window).top, bars[0].rect.bottom);
        int32_t listed[GLYPH_MAX_BARS] = {};
        ASSERT_EQ(GlyphbarTestBars(listed, GLYPH_MAX_BARS), 1);
        EXPECT_EQ(listed[0], bars[0].id);
        // The icons folder received the bar files.
        EXPECT_TRUE(fs::exists(fs::path(inst->szGlyphFolder) / "macro.tbl")) << inst->szGlyphFolder;
    });
}

TEST_F(Glyphbar, TheNewAddressIconOpensTheEntryDialog) {
    Run([](HWND window) {
        std::vector<BarLine> bars = Bars(window);
        ASSERT_EQ(bars.size(), 1u);
        std::string caption;
        testkit::Respond("the new entry dialog", [&caption] {
            char text[128] = "";
            GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
            caption = text;
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Press(window, bars[0].id, 11022), 1);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(caption, "New Address");
    });
}

TEST_F(Glyphbar, PlaceIconsDockAndFloatTheBar) {
    Run([](HWND window) {
        const int32_t bar = Bars(window).at(0).id;
        PBOOKINST inst = BookGetInstance(window);
        // On the top already: nothing to do, go on.
        inst->nGlyphBar = bar;
        EXPECT_EQ(SendMessageA(window, WM_COMMAND, 11003, LPARAM(bar)), 0);
        EXPECT_EQ(Bars(window).at(0).dock, GLYPH_PLACE_TOP);
        // Left: the pages start right of the bar.
        ASSERT_EQ(Press(window, bar, 11001), 1);
        testkit::PumpUntilIdle();
        BarLine left = Bars(window).at(0);
        EXPECT_EQ(left.dock, GLYPH_PLACE_LEFT);
        EXPECT_EQ(RootRect(window).left, left.rect.right);
        EXPECT_EQ(RootRect(window).top, 0);
        // 11000 floats a docked bar, then docks it where it was docked last.
        ASSERT_EQ(Press(window, bar, 11000), 1);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Bars(window).at(0).dock, GLYPH_PLACE_FLOATING);
        EXPECT_EQ(RootRect(window).left, 0);
        ASSERT_EQ(Press(window, bar, 11000), 1);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Bars(window).at(0).dock, GLYPH_PLACE_LEFT);
    });
}

TEST_F(Glyphbar, HidingAndShowingAgainShowsTheBarsThatShowed) {
    Run([](HWND window) {
        const int32_t bar = Bars(window).at(0).id;
        SendMessageA(window, WM_COMMAND, BOOK_CMD_HIDETOOLBAR, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Bars(window).at(0).visible, 0);
        EXPECT_FALSE(BookGetInstance(window)->fToolbarVisible);
        EXPECT_EQ(RootRect(window).top, 0);
        SendMessageA(window, WM_COMMAND, BOOK_CMD_SHOWTOOLBAR, 0);
        testkit::PumpUntilIdle();
        BarLine shown = Bars(window).at(0);
        EXPECT_EQ(shown.id, bar);
        EXPECT_EQ(shown.visible, 1);
        EXPECT_TRUE(BookGetInstance(window)->fToolbarVisible);
    });
}

TEST_F(Glyphbar, ANotesPageSelectsTheNotepadContext) {
    Run([](HWND window) {
        EXPECT_EQ(GlyphbarCurrentContext(), 0);
        PSECTIONINST notes = nullptr;
        for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
            if (s->dwSectionType == DBID_LINKEDTEXT)
                notes = s;
        ASSERT_TRUE(notes);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION | BOOK_TURN_NORECORD, notes, 0, 0));
        testkit::PumpUntilIdle();
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst->pRightSection == notes || inst->pLeftSection == notes);
        EXPECT_EQ(GlyphbarCurrentContext(), 1);
        // The bar shows the notepad definition: the time and date icons.
        std::vector<int32_t> buttons = Bars(window).at(0).buttons;
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), 11045), buttons.end());
    });
}

TEST_F(Glyphbar, TheFloatingRectangleFallsBackWithoutFourNumbers) {
    Run([](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        for (const char *stored : {"", "1,2,3", "x"}) {
            BookWriteProfileString(window, ::g.pszSettingsKey, "GlyphbarRect", *stored ? stored : nullptr,
                                   PL_STORE_USER);
            RECT r{};
            EXPECT_EQ(Glyphbar_MessageProc(window, inst->hwndGlyphManager, 0, kNotifyFloatPlace,
                                           reinterpret_cast<intptr_t>(&r), nullptr),
                      1);
            EXPECT_EQ(r.left, 100) << stored;
            EXPECT_EQ(r.top, 100) << stored;
            EXPECT_EQ(r.right, 400) << stored;
            EXPECT_EQ(r.bottom, 400) << stored;
        }
        // Kept as top, left, bottom, right.
        BookWriteProfileString(window, ::g.pszSettingsKey, "GlyphbarRect", "20,10,220,310", PL_STORE_USER);
        RECT r{};
        Glyphbar_MessageProc(window, inst->hwndGlyphManager, 0, kNotifyFloatPlace, reinterpret_cast<intptr_t>(&r),
                             nullptr);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.right, 310);
        EXPECT_EQ(r.bottom, 220);
        BookWriteProfileString(window, ::g.pszSettingsKey, "GlyphbarRect", nullptr, PL_STORE_USER);
    });
}

TEST_F(Glyphbar, ATwentyFirstBarIsNotListed) {
    Run([](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        for (int32_t bar = 1000; bar < 1025; ++bar)
            Glyphbar_MessageProc(window, inst->hwndGlyphManager, bar, kNotifyVisibility, bar, nullptr);
        int32_t listed[GLYPH_MAX_BARS + 5] = {};
        EXPECT_EQ(GlyphbarTestBars(listed, GLYPH_MAX_BARS + 5), GLYPH_MAX_BARS);
        EXPECT_EQ(std::count(listed, listed + GLYPH_MAX_BARS, 1024), 0);
    });
}

TEST_F(Glyphbar, TheTimeAndDateIconsPasteIntoTheEditKeptLast) {
    Run([](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        HWND edit =
            CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, window, HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(edit);
        const HWND saved = inst->hwndFocusEdit;
        inst->hwndFocusEdit = edit;
        // Any command keeps the page's edit; the date icon then pastes there.
        SendMessageA(window, WM_COMMAND, 11999, 0);
        SendMessageA(window, WM_COMMAND, 11046, 0);
        DATETIME now{};
        ASSERT_TRUE(PlGetNow(&now));
        char date[64] = "", text[64] = "";
        PlFormatDate(&now, date, nullptr, PL_FORMAT_SHORT_DATE, sizeof date);
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, date);
        // The edit's own change notice kept it again: the time icon pastes
        // after the date.
        SendMessageA(window, WM_COMMAND, 11045, 0);
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_EQ(std::string(text).rfind(date, 0), 0u) << text;
        EXPECT_GT(std::strlen(text), std::strlen(date)) << text;
        inst->hwndFocusEdit = saved;
        DestroyWindow(edit);
    });
}

TEST(GlyphbarStack, ASixthPushGrowsTheStackAndAnEmptyPopGivesNothing) {
    CAlmStack stack(5);
    EXPECT_EQ(stack.Pop(), 0u);
    EXPECT_EQ(stack.Peek(), 0u);
    for (uintptr_t code = 31; code <= 36; ++code)
        stack.Push(code);
    EXPECT_EQ(stack.Capacity(), 10);
    EXPECT_EQ(stack.Peek(), 36u);
    for (uintptr_t code = 36; code >= 31; --code)
        EXPECT_EQ(stack.Pop(), code);
    EXPECT_EQ(stack.Pop(), 0u);
}

TEST(GlyphbarPalette, TheColourPaletteHasTheFixedEnds) {
    EXPECT_EQ(CColorPalette::cTriples[0][0], 255);
    EXPECT_EQ(CColorPalette::cTriples[1][1], 239);
    EXPECT_EQ(CColorPalette::cTriples[239][2], 0);
    EXPECT_EQ(CColorPalette::cQuickColors[15], 172);
}

// (This fixture's program directory lacks the manager's library.)
class GlyphbarMissing : public AddressBookTest {};

TEST_F(GlyphbarMissing, WithoutTheLibraryTheStartFailsWithError38AndTheBookGoesOn) {
    Run([](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        EXPECT_FALSE(inst->fGlyphReady);
        PlClearError();
        EXPECT_FALSE(GlyphbarStart(window));
        EXPECT_EQ(PlGetPendingError(), 38u);
        char detail[128] = "";
        PlGetErrorDetail(detail, sizeof detail);
        EXPECT_NE(std::string(detail).find("zvicno72"), std::string::npos) << detail;
        PlClearError();
        EXPECT_FALSE(inst->fGlyphReady);
        EXPECT_FALSE(inst->hGlyphLibrary);
        EXPECT_FALSE(PumpIsCommandEnabled(window, BOOK_CMD_HIDETOOLBAR));
        EXPECT_TRUE(IsWindow(window));
    });
}

} // namespace glyphbartest
