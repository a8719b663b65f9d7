// What the control shows, against a golden image, and the palette a pass
// selects in the contexts it draws into.
#include <cstdio>

#include "platform/testkit/golden.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

// Three paragraphs, "bold" in bold, "Second" selected in the focused
// control. Regenerate with KESTRANE_UPDATE_GOLDENS=1 (platform/testkit/golden.h).
TEST_F(TextControlTest, ThreeParagraphsWithABoldRunAndASelectionMatchTheGolden) {
    ParentBrush() = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HWND c = Create(10, 10, 240, 90);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    SendMessageA(c, TXM_SETOPTIONS, 0x0001, 0); // opaque
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("First paragraph\nSecond is bold\nThird"));
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(30, 26));
    uint32_t words[2] = {};
    SendMessageA(c, TXM_APPLYMODULEFONT, KSTRCHFM_STYLE_BOLD | (KSTRCHFM_STYLE_BOLD << 8),
                 reinterpret_cast<LPARAM>(words));
    SetFocus(c);
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(22, 16));
    InvalidateRect(c, nullptr, TRUE);
    testkit::PumpUntilIdle();
    HideCaret(c);
    HDC dc = GetDC(c);
    EXPECT_TRUE(testkit::MatchesGolden(dc, std::string(KST_TEXTCTL_TEST_DATA) + "/three_paragraphs.png"));
    ReleaseDC(c, dc);
    ParentBrush() = HBRUSH();
}

// Counts pixels of a strong green (the palette's entry 1).
int GreenPixels(HDC dc) {
    const std::string png = testkit::TempDir() + "/palette.png";
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    if (!testkit::Screenshot(dc, png) || !testkit::ReadPng(png, &w, &h, &px))
        return -1;
    int n = 0;
    for (uint32_t p : px)
        n += ((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) > 120 && (p & 0xFF) < 60;
    return n;
}

TEST_F(TextControlTest, ASetPaletteColoursTheDrawingInTheWindowAndInAForeignContext) {
    HWND c = Create(10, 10, 200, 60);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("WWWWWW"));
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(6, 0));
    SendMessageA(c, TXM_SETCOLOR, 0, PALETTEINDEX(1));
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(0, 0));
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } pal{};
    pal.head.palVersion = 0x300;
    pal.head.palNumEntries = 2;
    pal.head.palPalEntry[0] = PALETTEENTRY{0, 0, 0, 0};
    pal.more[0] = PALETTEENTRY{0, 200, 0, 0};
    HPALETTE palette = CreatePalette(&pal.head);
    ASSERT_TRUE(palette);
    // Without the palette, entry 1 of the default palette is not green.
    InvalidateRect(c, nullptr, TRUE);
    testkit::PumpUntilIdle();
    HDC dc = GetDC(c);
    EXPECT_EQ(GreenPixels(dc), 0);
    SendMessageA(c, TXM_SETPALETTE, static_cast<WPARAM>(palette.Value()), 0);
    InvalidateRect(c, nullptr, TRUE);
    testkit::PumpUntilIdle();
    EXPECT_GT(GreenPixels(dc), 10);
    ReleaseDC(c, dc);
    // Drawn into a context of the host's: selected there, then taken out.
    HDC mem = CreateCompatibleDC(HDC());
    HBITMAP bmp = CreateCompatibleBitmap(GetDC(HWND()), 200, 60);
    SelectObject(mem, bmp);
    PatBlt(mem, 0, 0, 200, 60, WHITENESS);
    SetMapMode(mem, MM_ANISOTROPIC); // the host's scale: the rectangle onto 200 x 60 pixels
    SetViewportExtEx(mem, 200, 60, nullptr);
    HGDIOBJ before = GetCurrentObject(mem, OBJ_PAL);
    const LONG whole[6] = {200, 60, 0, 0, 200, 60};
    EXPECT_EQ(SendMessageA(c, TXM_DRAWTODC, static_cast<WPARAM>(mem.Value()), reinterpret_cast<LPARAM>(whole)), 1);
    EXPECT_EQ(GetCurrentObject(mem, OBJ_PAL), before);
    SetMapMode(mem, MM_TEXT);
    EXPECT_GT(GreenPixels(mem), 10);
    DeleteDC(mem);
    DeleteObject(bmp);
    DestroyWindow(c);
    DeleteObject(palette);
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

// Two linked controls: a paragraph with a centred picture below it, and
// text that flows on from the first control into the second. Regenerate
// with KESTRANE_UPDATE_GOLDENS=1.
TEST_F(TextControlTest, TwoLinkedControlsWithACentredPictureMatchTheGolden) {
    ASSERT_TRUE(testkit::CopyFromBuild("ic.so"));
    ParentBrush() = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // A white panel of its own holds the two.
    WNDCLASSA wc{};
    GetClassInfoA(HINSTANCE(), "TxTestParent", &wc);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "TxTestPanel";
    RegisterClassA(&wc);
    HWND panel = CreateWindowExA(0, "TxTestPanel", "panel", WS_POPUP | WS_VISIBLE, 0, 0, 350, 140, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    ASSERT_TRUE(panel);
    const RECT left{10, 10, 170, 130}, right{180, 10, 340, 130};
    HWND a = CreateTextControl(panel, 1, &left, nullptr, HWND());
    HWND b = CreateTextControl(panel, 2, &right, nullptr, HWND());
    ASSERT_TRUE(a && b);
    for (HWND c : {a, b}) {
        ShowWindow(c, SW_SHOWNA);
        SendMessageA(c, TXM_SETOPTIONS, 0x0001, 0); // opaque
    }
    ASSERT_EQ(SendMessageA(a, TXM_LINKNEXT, static_cast<WPARAM>(b.Value()), 0), 2);
    SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("A picture below."));
    SendMessageA(a, TXM_SETSEL, 0, MAKELPARAM(16, 16));
    Fm(KSTRCHFM_TEST_ANSWER, KSTRCHFM_PICTURE, 8); // centred
    const std::string picture = std::string(KST_TEXTCTL_TEST_DATA) + "/picture_96dpi.bmp";
    ASSERT_EQ(SendMessageA(a, TXM_INSERTPICTURE, 0, reinterpret_cast<LPARAM>(picture.c_str())), 2);
    SendMessageA(a, TXM_REPLACESEL, 0,
                 reinterpret_cast<LPARAM>("Then the text goes on and on, and it flows from this box into the "
                                          "next one, where it ends."));
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Text(b).empty());
    InvalidateRect(panel, nullptr, TRUE);
    testkit::PumpUntilIdle();
    SetFocus(panel);
    HDC dc = GetDC(panel);
    EXPECT_TRUE(testkit::MatchesGolden(dc, std::string(KST_TEXTCTL_TEST_DATA) + "/linked_with_picture.png",
                                       testkit::GoldenTolerance{8, 40}));
    ReleaseDC(panel, dc);
    DestroyWindow(panel);
    UnregisterClassA("TxTestPanel", HINSTANCE());
    ParentBrush() = HBRUSH();
}

} // namespace
} // namespace txtest
