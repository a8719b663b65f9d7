// What the application keeps for the subsystems, and the small window and
// drawing helpers.
#include <atomic>

#include "kestrane/winmgr/app_services.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/winmgr/helpers.h"
#include "kestrane/viewsvc/relief_text.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"

namespace {

using winmgr_test::ProgramTest;

std::string IniPath() { return testkit::SettingsDir() + "/KESTRANE.INI"; }

TEST_F(ProgramTest, DatePatternsAreReadOnceAndKept) {
    ASSERT_TRUE(testkit::WriteFile(IniPath(), "[Preferences]\nShortDatePattern= dd.MM.yy\nLongDatePattern=  \n"));
    Start({});
    ResetDatePatterns();
    ASSERT_NE(GetShortDatePattern(), nullptr);
    EXPECT_STREQ(GetShortDatePattern(), "dd.MM.yy");
    EXPECT_EQ(DefaultDatePattern1(), GetShortDatePattern());
    EXPECT_EQ(GetLongDatePattern(), nullptr); // blank and no international module: none

    // Kept: a changed setting is seen only after the patterns are forgotten.
    ASSERT_TRUE(testkit::WriteFile(IniPath(), "[Preferences]\nShortDatePattern=yyyy-MM-dd\n"));
    EXPECT_STREQ(GetShortDatePattern(), "dd.MM.yy");
    ResetDatePatterns();
    EXPECT_STREQ(GetShortDatePattern(), "yyyy-MM-dd");
    ResetDatePatterns();
}

TEST_F(ProgramTest, CurrencyTableKeepsTheLocalesThatGetAName) {
    Start({});
    static std::vector<uint16_t> displayLanguages;
    displayLanguages.clear();
    CurrencyTableHooks().fillEntry = [](uint16_t locale, CurrencyEntry *entry, uint16_t display) {
        displayLanguages.push_back(display);
        if (locale == 0x040C)
            return 0; // no name: removed
        entry->name = "L" + std::to_string(locale);
        entry->picture = "#,##0.00";
        return 1;
    };
    ClearCurrencyTable();
    EXPECT_EQ(LoadCurrencyTable(), 6);
    EXPECT_EQ(displayLanguages, std::vector<uint16_t>(6, kDefaultDisplayLanguage));
    std::vector<uint16_t> seen;
    uint32_t position = CurrencyTableStart();
    uint16_t locale = 0;
    while (position) {
        const CurrencyEntry *entry = CurrencyTableNext(&position, &locale);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->name, "L" + std::to_string(locale));
        seen.push_back(locale);
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{0x0407, 0x0409, 0x0410, 0x0809, 0x0C0A}));
    EXPECT_FALSE(LookupCurrencyEntry(0x040C));
    EXPECT_EQ(RemoveCurrencyEntry(0x0407), 1);
    EXPECT_EQ(RemoveCurrencyEntry(0x0407), 0);
    // Without the naming service every locale goes.
    CurrencyTableHooks() = CurrencyHooks{};
    ClearCurrencyTable();
    EXPECT_EQ(LoadCurrencyTable(), 6);
    EXPECT_EQ(CurrencyTableStart(), 0u);
}

TEST(ApplicationServices, NameMapIgnoresCaseAndWelcomeFlagIsOneShot) {
    ClearNameMap();
    EXPECT_FALSE(IsNameRegistered("Work"));
    RegisterName("Work");
    RegisterName("");
    for (const char *name : {"WORK", "work", "WoRk"})
        EXPECT_TRUE(IsNameRegistered(name)) << name;
    for (const char *name : {"Works", "", static_cast<const char *>(nullptr)})
        EXPECT_FALSE(IsNameRegistered(name));
    ClearNameMap();
    EXPECT_FALSE(IsNameRegistered("work"));

    TakeSkipWelcomeOnce();
    EXPECT_FALSE(SuppressNextWelcome());
    EXPECT_TRUE(SuppressNextWelcome());
    EXPECT_TRUE(GetSkipWelcomeOnce());
    EXPECT_TRUE(TakeSkipWelcomeOnce());
    EXPECT_FALSE(TakeSkipWelcomeOnce());
    EXPECT_FALSE(GetSkipWelcomeOnce());

    const ADialogHelperMessages &m = GetDialogHelperMessages();
    EXPECT_EQ(m.help, RegisterWindowMessageA("ZVSDLG_HELP"));
    EXPECT_EQ(m.setFont, RegisterWindowMessageA("zvsdlg_setfont"));
    EXPECT_NE(m.subclassWindow, m.setFont);
}

TEST_F(ProgramTest, ComboEditChildAndWaitingOnFlags) {
    Start({});
    HWND frame = AppState().mainFrame;
    HWND dropDown = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, 120, frame, HMENU(1),
                                    HINSTANCE(), nullptr);
    HWND dropList = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 120, frame, HMENU(2),
                                    HINSTANCE(), nullptr);
    HWND edit = FindComboEditChild(dropDown);
    ASSERT_TRUE(edit);
    char name[16] = {};
    GetClassNameA(edit, name, sizeof name);
    EXPECT_STREQ(name, "Edit");
    EXPECT_FALSE(FindComboEditChild(dropList));
    EXPECT_FALSE(FindComboEditChild(HWND()));
    DestroyWindow(dropDown);
    DestroyWindow(dropList);

    // The flag is set by a message that is still queued: the wait dispatches
    // it and stops there.
    static volatile uint32_t flags = 0;
    flags = 0x10;
    static UINT seen = 0;
    seen = 0;
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND w, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_APP) {
            ++seen;
            flags = flags | 0x3;
            return 0;
        }
        return DefWindowProcA(w, message, wParam, lParam);
    };
    wc.lpszClassName = "WaitFlagsTest";
    RegisterClassA(&wc);
    HWND target = CreateWindowExA(0, "WaitFlagsTest", "", WS_CHILD, 0, 0, 1, 1, frame, HMENU(3), HINSTANCE(), nullptr);
    PostMessageA(target, WM_APP, 0, 0);
    EXPECT_TRUE(WaitForMessageFlags(&flags, 0x3, 0x3));
    EXPECT_EQ(seen, 1u);
    EXPECT_TRUE(WaitForMessageFlags(&flags, 0x10, 0x10)); // already so: no wait
    DestroyWindow(target);
}

TEST(WindowHelpers, GrayedTextFillsAndAvoidsTheBackgroundColour) {
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rc{0, 0, 80, 20};
    struct Case {
        COLORREF background, text;
    } cases[] = {{RGB(255, 255, 255), kGrayTextColor}, {kGrayTextColor, kLightGrayTextColor}};
    for (const Case &c : cases) {
        DrawGrayedText(dc, "WWWW", 4, &rc, c.background);
        EXPECT_EQ(GetPixel(dc, 0, 0), c.background);
        bool textSeen = false;
        for (int x = 0; x < 80 && !textSeen; ++x)
            for (int y = 0; y < 20 && !textSeen; ++y)
                textSeen = GetPixel(dc, x, y) == c.text;
        EXPECT_TRUE(textSeen) << std::hex << c.background;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
}

TEST(WindowHelpers, TransparentBitmapCellLeavesTheTransparentColourOut) {
    HDC screen = GetDC(HWND());
    // A strip of two 4x4 cells: cell 1 is red with a transparent centre.
    HDC source = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, 8, 4);
    HGDIOBJ oldStrip = SelectObject(source, strip);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y)
            SetPixel(source, x, y, x < 4 ? RGB(0, 0, 255) : RGB(255, 0, 0));
    constexpr COLORREF kClear = RGB(0, 128, 128); // 0x808000
    for (int x = 5; x < 7; ++x)
        for (int y = 1; y < 3; ++y)
            SetPixel(source, x, y, kClear);
    SelectObject(source, oldStrip);
    DeleteDC(source);

    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 20, 20};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    DrawTransparentBitmapCell(dc, strip, 2, 2, 8, 8, kClear, 4, 0, 4, 4); // cell 1 at twice its size
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));                        // the cell's corner, red
    EXPECT_EQ(GetPixel(dc, 9, 9), RGB(255, 0, 0));                        // its far corner
    EXPECT_EQ(GetPixel(dc, 6, 6), RGB(255, 255, 255));                    // the centre let through
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));                  // nothing outside
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteObject(strip);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
}

TEST(WindowHelpers, ReliefTextDrawsLightAndDarkCopiesOnlyForReliefFonts) {
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 30);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF grey = RGB(128, 128, 128), blue = RGB(0, 0, 255);
    auto draw = [&](uint16_t flags) {
        RECT all{0, 0, 60, 30};
        HBRUSH brush = CreateSolidBrush(grey);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SetTextColor(dc, blue);
        SetBkColor(dc, grey);
        FontSpec font{-1, kNoTypeface, flags};
        EXPECT_TRUE(ExtTextOutWithRelief(dc, &font, 10, 5, ETO_CLIPPED, &all, "WWW", 3));
        EXPECT_EQ(GetTextColor(dc), blue); // the text colour is put back
        int counts[3] = {};
        for (int x = 0; x < 60; ++x)
            for (int y = 0; y < 30; ++y) {
                COLORREF p = GetPixel(dc, x, y);
                counts[0] += p == RGB(255, 255, 255);
                counts[1] += p == RGB(0, 0, 0);
                counts[2] += p == blue;
            }
        return std::vector<int>(counts, counts + 3);
    };
    std::vector<int> plain = draw(0);
    EXPECT_EQ(plain[0], 0);
    EXPECT_EQ(plain[1], 0);
    EXPECT_GT(plain[2], 0);
    for (uint16_t flags : {kReliefRaised, kReliefSunken}) {
        std::vector<int> relief = draw(flags);
        EXPECT_GT(relief[0], 0) << flags;
        EXPECT_GT(relief[1], 0) << flags;
        EXPECT_GT(relief[2], 0) << flags;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
}

} // namespace
