// The book's drawing and settings services on a headless book window: the
// stock object cache and its flushes, font sizes from the size setting, the
// window height and the minimum font size, settings writes announcing
// themselves, the module directory and the search for the book window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "book/common/tests/book_test_window.h"

namespace {

constexpr uint32_t kBookFlags = 0x3171; // the book window's engine flags
std::vector<std::string> g_changedKeys;

int32_t CALLBACK SeeChange(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    g_changedKeys.emplace_back(reinterpret_cast<LPCSTR>(b->lParam));
    return PUMP_CONTINUE;
}

class BookStock : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterBookTestClass();
        Open(400, 300);
    }
    void TearDown() override {
        Close();
        PlClearError();
    }
    void Open(int width, int height) {
        window_ = CreateBookTestWindow(WS_POPUP | WS_VISIBLE, width, height);
        ASSERT_TRUE(window_);
        ASSERT_TRUE(BookAttachInstance(window_, &inst_));
        ASSERT_TRUE(PumpCreate(window_, kBookFlags));
    }
    void Close() {
        BookFlushStockObjects(window_, TRUE);
        BookDetachInstance(window_);
        EXPECT_EQ(BookGetInstance(window_), nullptr);
        DestroyWindow(window_);
        PumpDestroy(window_);
    }
    // The point size of a stock font, from its height on this screen.
    int Points(uint32_t index) {
        HGDIOBJ font = BookGetStockObject(window_, index);
        EXPECT_TRUE(font);
        LOGFONTA lf{};
        GetObjectA(font, sizeof lf, &lf);
        HDC dc = GetDC(HWND());
        int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(HWND(), dc);
        return MulDiv(-lf.lfHeight, 72, dpi);
    }
    BOOKINST inst_{};
    HWND window_{};
};

TEST_F(BookStock, ObjectsAreMadeOnceAndAgainAfterAFlush) {
    HGDIOBJ brush = BookGetStockObject(window_, 17);
    ASSERT_TRUE(brush);
    EXPECT_EQ(BookGetStockObject(window_, 17), brush);
    EXPECT_EQ(BookGetStockObject(window_, 4), GetStockObject(4));
    HGDIOBJ kept = BookGetStockObject(window_, 59);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(BookGetStockObject(window_, BOOK_STOCK_FONT_TEXT));
    BookFlushStockObjects(window_, FALSE);
    EXPECT_EQ(inst_.stockObjects[17], HGDIOBJ());
    EXPECT_EQ(inst_.stockObjects[48], HGDIOBJ());
    EXPECT_EQ(inst_.stockObjects[59], kept);
    EXPECT_TRUE(BookGetStockObject(window_, 17));
    BookFlushStockObjects(window_, TRUE);
    EXPECT_EQ(inst_.stockObjects[59], HGDIOBJ());
}

TEST_F(BookStock, IndicesWithoutAnEntryAreErrorOne) {
    for (uint32_t index : {29u, 47u, 66u, 146u, 205u, 229u, 100000u}) {
        SCOPED_TRACE(index);
        PlClearError();
        EXPECT_EQ(BookGetStockObject(window_, index), HGDIOBJ());
        EXPECT_EQ(PlGetPendingError(), 1u);
    }
    PlClearError();
    EXPECT_EQ(BookGetTextMetrics(window_, 78), nullptr);
    EXPECT_EQ(PlGetPendingError(), 1u);
}

TEST_F(BookStock, FontSizesFollowTheSizeSetting) {
    struct Case {
        int32_t setting;
        uint32_t index;
        int points;
    } cases[] = {{0, 48, 8}, {1, 48, 10}, {2, 65, 24}, {2, 52, 9}, {0, 56, 10}, {1, 57, 9}, {2, 53, 14}, {2, 63, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + " " + std::to_string(c.index));
        BookFlushStockFonts(window_);
        inst_.fontSizeSetting = c.setting;
        EXPECT_EQ(Points(c.index), c.points);
    }
}

TEST_F(BookStock, TheSymbolFontDrawsPicturesNotLetters) {
    HGDIOBJ symbol = BookGetStockObject(window_, 62);
    ASSERT_TRUE(symbol);
    LOGFONTA lf{};
    GetObjectA(symbol, sizeof lf, &lf);
    EXPECT_STREQ(lf.lfFaceName, "Wingbats");
    HDC dc = GetDC(window_);
    HGDIOBJ old = SelectObject(dc, symbol);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    // The face stands in for the name (an unknown name answers the family
    // fontconfig fell back to), and its narrow "i" is a picture as wide as
    // the others.
    EXPECT_STREQ(face, "Wingbats");
    SIZE pictureI{}, letterI{};
    GetTextExtentPoint32A(dc, "iiii", 4, &pictureI);
    LOGFONTA text = lf;
    std::strcpy(text.lfFaceName, "DejaVu Sans");
    text.lfCharSet = ANSI_CHARSET;
    HFONT letters = CreateFontIndirectA(&text);
    SelectObject(dc, letters);
    GetTextExtentPoint32A(dc, "iiii", 4, &letterI);
    EXPECT_GT(pictureI.cx, 2 * letterI.cx);
    SelectObject(dc, old);
    DeleteObject(letters);
    ReleaseDC(window_, dc);
}

TEST_F(BookStock, ScaledFontsGrowWithTheWindow) {
    HDC dc = GetDC(HWND());
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(HWND(), dc);
    Close();
    // A client area 648 points high.
    Open(400, 648 * dpi / 72);
    RECT client{};
    GetClientRect(window_, &client);
    ASSERT_EQ((dpi / 2 + client.bottom * 72) / dpi, 648);
    inst_.fontSizeSetting = 1;
    inst_.scaleFonts = 1;
    EXPECT_EQ(Points(48), 20);
    EXPECT_EQ(Points(53), 14); // never scaled
}

TEST_F(BookStock, AProfileWriteAnnouncesItsKey) {
    ASSERT_TRUE(PumpAddEventEvent(window_, BE_PROFILECHANGE, PUMP_POS_END, nullptr, SeeChange, nullptr));
    g_changedKeys.clear();
    const char key[] = "Software\\Zorva\\Almerind\\97.1\\Settings";
    EXPECT_EQ(BookWriteProfileInt(window_, key, "TestNumber", 42, PL_STORE_USER), 0);
    EXPECT_EQ(BookWriteProfileString(window_, key, "TestText", "abc", PL_STORE_USER), 0);
    EXPECT_EQ(g_changedKeys, (std::vector<std::string>{key, key}));
    EXPECT_EQ(BookGetProfileInt(key, "TestNumber", 0, PL_STORE_USER), 42);
    char text[16] = {};
    BookGetProfileString(key, "TestText", "", text, sizeof text, PL_STORE_USER);
    EXPECT_STREQ(text, "abc");
}

// The minimum is read once per process, at the first font made: earlier tests
// of this program have made fonts already, so the case runs in a fresh copy
// of the program (a re-executed child that runs only this test).
bool MinimumRaisesSmallSizesOnly() {
    if (!PlWriteSettingInt("Software\\Zorva\\Almerind\\97.1\\UserSetup", "Grief", 12, g.pszIniFile, 1))
        return false;
    HDC dc = GetDC(HWND());
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(HWND(), dc);
    struct Case {
        int32_t size;
        LONG height;
    } cases[] = {{8, -MulDiv(12, dpi, 72)}, {14, -MulDiv(14, dpi, 72)}, {-20, -20}};
    bool ok = true;
    for (const Case &c : cases) {
        HFONT font = BookCreateFont(HDC(), "DejaVu Sans", c.size, 0, FALSE);
        LOGFONTA lf{};
        ok = ok && font && GetObjectA(font, sizeof lf, &lf) && lf.lfHeight == c.height;
        DeleteObject(font);
    }
    // Read once: a later change of the setting is not seen in this process.
    PlWriteSettingInt("Software\\Zorva\\Almerind\\97.1\\UserSetup", "Grief", 0, g.pszIniFile, 1);
    HFONT font = BookCreateFont(HDC(), "DejaVu Sans", 8, 0, FALSE);
    LOGFONTA lf{};
    ok = ok && font && GetObjectA(font, sizeof lf, &lf) && lf.lfHeight == -MulDiv(12, dpi, 72);
    DeleteObject(font);
    return ok;
}

TEST_F(BookStock, TheMinimumFontSizeRaisesSmallPointSizesOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(MinimumRaisesSmallSizesOnly() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(BookStock, TheBookWindowIsFoundFromItsDialogsButNotFromAnotherThread) {
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, window_, HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(BookGetBookWindow(dialog), window_);
    EXPECT_EQ(BookGetBookWindow(HWND()), window_);
    DestroyWindow(dialog);
    HWND found = window_;
    uint32_t error = 0;
    std::thread other([&] {
        PlClearError();
        found = BookGetBookWindow(HWND());
        error = PlGetPendingError();
        PlClearError();
    });
    other.join();
    EXPECT_EQ(found, HWND());
    EXPECT_EQ(error, 1u);
}

TEST_F(BookStock, TheDirectoryIsCutToTheBuffer) {
    char full[MAX_PATH + 1] = {};
    uint32_t n = BookGetDirectory(full, MAX_PATH);
    ASSERT_GT(n, 3u);
    EXPECT_EQ(std::strlen(full), n);
    EXPECT_NE(full[n - 1], '/');
    char cut[8];
    std::memset(cut, 'x', sizeof cut);
    EXPECT_EQ(BookGetDirectory(cut, 3), 3u);
    EXPECT_EQ(std::string(cut, 4), std::string(full, 3) + '\0');
    EXPECT_EQ(cut[4], 'x');
}

TEST_F(BookStock, ColoursComeFromTheTable) {
    BookFillColor(window_);
    EXPECT_EQ(BookGetColor(window_, 1), 0xFFFFFFu);
    EXPECT_EQ(BookGetColor(window_, 16), 0xC0FFFFu);
    EXPECT_EQ(BookGetColor(window_, 20), 0u);
}

} // namespace
