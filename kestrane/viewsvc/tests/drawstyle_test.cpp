// The drawing cache, control colours, style copies and the default style.
#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"

namespace {

using drawing_test::Boxes;
using drawing_test::DrawingTest;

ObjectDrawStyle Style(uint32_t line, uint32_t fill, uint16_t width, int32_t lineStyle) {
    ObjectDrawStyle s{};
    s.lineColour = line;
    s.fillColour = fill;
    s.textColour = 0;
    s.shadowColour = kColourNone;
    s.lineWidth = width;
    s.lineStyle = lineStyle;
    s.font = FontSpec{240, uint16_t(DefaultFaceIndex()), 0x0200};
    return s;
}

LOGPEN PenOf(uintptr_t word) {
    LOGPEN lp{};
    GetObjectA(HPEN::FromValue(uint32_t(word)), sizeof lp, &lp);
    return lp;
}

using DrawStyleTest = DrawingTest;

TEST_F(DrawStyleTest, TheSameStyleTwiceMakesNothingAndAZoomChangeRemakesPenAndFont) {
    OpenDocument();
    ObjectDrawStyle s = Style(0x000000FF, 0x00FFFFFF, 320, kLineSolid);
    SelectDrawStyle(s, kSelectFont);
    uintptr_t pen = DrawingCacheWord(kWordPen), brush = DrawingCacheWord(kWordBrush);
    uintptr_t font = DrawingCacheWord(kWordFont);
    ASSERT_NE(pen, 0u);
    ASSERT_NE(brush, 0u);
    ASSERT_NE(font, 0u);
    EXPECT_EQ(PenOf(pen).lopnWidth.x, 20); // 320 / 16
    SelectDrawStyle(s, kSelectFont);
    EXPECT_EQ(DrawingCacheWord(kWordPen), pen);
    EXPECT_EQ(DrawingCacheWord(kWordBrush), brush);
    EXPECT_EQ(DrawingCacheWord(kWordFont), font);
    EXPECT_EQ(CachedFontUseCount(HFONT::FromValue(uint32_t(font))), 1);

    Doc().zoomDivisor = 32;
    SelectDrawStyle(s, kSelectFont);
    EXPECT_NE(DrawingCacheWord(kWordPen), pen);
    EXPECT_EQ(PenOf(DrawingCacheWord(kWordPen)).lopnWidth.x, 10);
    EXPECT_NE(DrawingCacheWord(kWordFont), font);
    EXPECT_EQ(DrawingCacheWord(kWordBrush), brush); // fills do not scale
    EXPECT_EQ(CachedFontUseCount(HFONT::FromValue(uint32_t(font))), 0);
}

TEST_F(DrawStyleTest, StyledLinesAreOneUnitWideAtEveryZoom) {
    OpenDocument();
    for (int32_t z : {8, 16, 64}) {
        Doc().zoomDivisor = z;
        SelectDrawStyle(Style(0, kColourNone, 300, kLineDot), 0);
        LOGPEN lp = PenOf(DrawingCacheWord(kWordPen));
        EXPECT_EQ(lp.lopnStyle, UINT(PS_DOT)) << z;
        EXPECT_EQ(lp.lopnWidth.x, 1) << z;
    }
    SelectDrawStyle(Style(kColourNone, kColourNone, 0, kLineSolid), 0);
    EXPECT_EQ(DrawingCacheWord(kWordPen), 0u); // the stock null pen
}

TEST_F(DrawStyleTest, ChangingTheDrawingOrReferenceDCDropsTheCache) {
    OpenDocument();
    SelectDrawStyle(Style(0x000000FF, 0x00FFFFFF, 0, kLineSolid), kSelectFont);
    ASSERT_NE(DrawingCacheWord(kWordPen), 0u);
    HWND other = OpenDocument(); // another window becomes current
    EXPECT_TRUE(other);
    for (int w : {kWordPen, kWordBrush, kWordFont, kWordShadowBrush})
        EXPECT_EQ(DrawingCacheWord(w), 0u) << w;
    EXPECT_EQ(DrawingCacheWord(kWordFillColour), 0xFFFFFFFFu);
}

TEST_F(DrawStyleTest, ANewPrinterReferenceContextDropsTheCache) {
    OpenDocument();
    HDC before = AppState().measuringDC;
    ASSERT_EQ(before, GetPrinterInfoDC());
    SelectDrawStyle(Style(0x000000FF, 0x00FFFFFF, 0, kLineSolid), kSelectFont);
    ASSERT_NE(DrawingCacheWord(kWordFont), 0u);
    SetUpPrinterDC(1);
    EXPECT_EQ(DrawingCacheWord(kWordFont), 0u);
    EXPECT_EQ(AppState().measuringDC, GetPrinterInfoDC()); // never the deleted one
    EXPECT_NE(AppState().measuringDC, before);
}

TEST_F(DrawStyleTest, TheStockPenCannotOutliveAReset) {
    // Without a document the zoom memo does not force a new pen: the reset
    // must forget the colour, so the same red style gets a red pen again.
    ObjectDrawStyle red = Style(0x000000FF, kColourNone, 0, kLineSolid);
    HDC dc = CreateCompatibleDC(HDC());
    AppState().viewDC = dc;
    SelectDrawStyle(red, 0);
    ASSERT_NE(DrawingCacheWord(kWordPen), 0u);
    ResetDrawingObjects();
    EXPECT_EQ(DrawingCacheWord(kWordPen), 0u);
    SelectDrawStyle(red, 0);
    ASSERT_NE(DrawingCacheWord(kWordPen), 0u);
    EXPECT_EQ(PenOf(DrawingCacheWord(kWordPen)).lopnColor, 0x000000FFu);
    HGDIOBJ selected = GetCurrentObject(dc, OBJ_PEN);
    EXPECT_EQ(selected.Value(), uint32_t(DrawingCacheWord(kWordPen)));
    ResetDrawingObjects();
    AppState().viewDC = HDC();
    DeleteDC(dc);
}

TEST_F(DrawStyleTest, ControlColoursFollowTheTextWhenTheFillIsNone) {
    HDC dc = CreateCompatibleDC(HDC());
    const struct {
        uint32_t fill, text, background;
    } cases[] = {
        {kColourNone, 0x00800000, 0x00FFFFFF}, // dark blue text: white
        {kColourNone, 0x0000FFFF, 0x00000000}, // yellow text: black
        {0x00123456, 0x00000000, 0x00123456},  // a fill is the background
    };
    for (const auto &c : cases) {
        ObjectDrawStyle s = Style(0, c.fill, 0, 0);
        s.textColour = c.text;
        HBRUSH brush = SetControlColors(dc, s);
        EXPECT_TRUE(brush);
        EXPECT_EQ(GetBkColor(dc), c.background) << std::hex << c.text;
        LOGBRUSH lb{};
        GetObjectA(brush, sizeof lb, &lb);
        EXPECT_EQ(lb.lbColor, c.background);
    }
    DeleteDC(dc);
}

TEST_F(DrawStyleTest, CopiesTakeOnlyTheMaskedParts) {
    ObjectDrawStyle source = Style(kColourNone, 0xFF00FF00, 77, 5);
    source.textColour = 0x00ABCDEF;
    ObjectDrawStyle t = Style(1, 2, 3, 4);
    CopyStyleAttributes(&t, source, 0x0003);
    EXPECT_EQ(t.lineColour, kColourNone); // none markers kept
    EXPECT_EQ(t.fillColour, 0xFF00FF00u);
    EXPECT_EQ(t.lineWidth, 3);
    t = Style(1, 2, 3, 4);
    CopyStyleAttributes(&t, source, 0x8004);
    EXPECT_EQ(t.lineColour, 1u);
    EXPECT_EQ(t.lineWidth, 77);
    EXPECT_EQ(t.lineStyle, 5);
    CopyStyleAttributes(&t, source, 0x000B); // stripped with 0x0008
    EXPECT_EQ(t.fillColour, 0x0300FF00u);
    EXPECT_EQ(t.lineColour, kColourNone & kColourMask);
}

TEST_F(DrawStyleTest, LineWidthOrStyleGoesToTheSelectionElseToTheViewDefault) {
    static int selectionCalls, updates, changes;
    static bool selected;
    selectionCalls = updates = changes = 0;
    selected = false;
    ViewServices().applyStyleToSelection = [](const ObjectDrawStyle &style, uint16_t mask) {
        ++selectionCalls;
        EXPECT_TRUE(mask == kCopyLineStyle || (mask == kCopyLineWidth && style.lineWidth == 640));
        return selected;
    };
    ViewServices().requestCommandStateUpdate = [] { ++updates; };
    ViewServices().markJoinChanged = [] { ++changes; };
    ObjectDrawStyle viewDefault = Style(0, 0, 20, 0);
    ApplyLineWidthOrStyle(&viewDefault, -3, 1); // -3: line style 3
    EXPECT_EQ(viewDefault.lineStyle, 3);
    ApplyLineWidthOrStyle(&viewDefault, -9, 1); // out of range: solid
    EXPECT_EQ(viewDefault.lineStyle, 0);
    selected = true;
    ApplyLineWidthOrStyle(&viewDefault, 640, 0);
    EXPECT_EQ(viewDefault.lineWidth, 20); // the selection took it
    EXPECT_EQ(selectionCalls, 3);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(changes, 3);
}

TEST_F(DrawStyleTest, AnOutOfRangeFontSizeIsReportedOnceAndRewritten) {
    ASSERT_TRUE(WriteIniInt(IDK_DEFAULT_FONT_SIZE, 0));
    ASSERT_TRUE(WriteIniInt(IDK_DEFAULT_LABEL_SIZE, 401));
    ASSERT_TRUE(WriteIniInt(IDK_DEFAULT_FONT_FLAGS, 1));
    DefaultStyleRecord r{};
    ReadDefaultStyle(&r);
    EXPECT_EQ(r.font.height, 12 * 20);
    EXPECT_EQ(r.labelFont.height, 10 * 20);
    EXPECT_EQ(r.font.fontFlags, 0x0381); // bold from bit 0
    EXPECT_EQ(r.labelFont.fontFlags, 0x0210);
    EXPECT_EQ(r.fillColour, 0x00FFFFFFu);
    EXPECT_EQ(r.shadowColour, kColourNone);
    EXPECT_EQ(r.lineWidth, 320);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(ReadIniInt(IDK_DEFAULT_FONT_SIZE, -1), 12);
    EXPECT_EQ(ReadIniInt(IDK_DEFAULT_LABEL_SIZE, -1), 10);
    ReadDefaultStyle(&r);
    EXPECT_EQ(Boxes().size(), 2u); // rewritten: not reported again
}

} // namespace
