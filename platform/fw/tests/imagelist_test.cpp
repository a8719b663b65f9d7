// Image lists: adding strips with a mask colour, drawing with the styles,
// and wrappers that share a list without owning it.
#include <gtest/gtest.h>

#include "platform/fw/gdiobj.h"
#include "platform/fw/imagelist.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0), kWhite = RGB(255, 255, 255);

// Two 4 x 4 images: red, and blue with a green top-left pixel.
HBITMAP MakeStrip(HDC screen) {
    HBITMAP strip = CreateCompatibleBitmap(screen, 8, 4);
    FwDC dc;
    dc.CreateCompatibleDC(screen);
    HGDIOBJ old = dc.SelectObject(strip);
    dc.FillSolidRect(RECT{0, 0, 4, 4}, kRed);
    dc.FillSolidRect(RECT{4, 0, 8, 4}, kBlue);
    SetPixel(dc, 4, 0, kGreen);
    dc.SelectObject(old);
    return strip;
}

} // namespace

TEST(FwImageList, MaskedImagesDrawWithTheirStyles) {
    FwClientDC screen(nullptr);
    FwImageList list;
    ASSERT_TRUE(list.Create(4, 4, FW_ILC_COLORDDB | FW_ILC_MASK, 1, 3));
    HBITMAP strip = MakeStrip(screen);
    EXPECT_EQ(list.Add(strip, kGreen), 0);
    EXPECT_EQ(list.Add(strip, kGreen), 2); // grows past the initial room
    DeleteObject(strip);
    EXPECT_EQ(list.GetImageCount(), 4);
    EXPECT_EQ(list.GetImageSize().cx, 4);

    FwDC target;
    target.CreateCompatibleDC(screen);
    FwBitmap canvas;
    canvas.CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = target.SelectObject(canvas);
    target.FillSolidRect(RECT{0, 0, 8, 8}, kWhite);

    // Transparent pixels leave what is behind (no background colour).
    EXPECT_TRUE(list.Draw(target, 1, POINT{0, 0}, FW_ILD_NORMAL));
    EXPECT_EQ(GetPixel(target, 1, 1), kBlue);
    EXPECT_EQ(GetPixel(target, 0, 0), kWhite);
    // With a background colour they take it, unless drawn transparent.
    list.SetBkColor(kRed);
    list.Draw(target, 3, POINT{4, 4}, FW_ILD_NORMAL);
    EXPECT_EQ(GetPixel(target, 4, 4), kRed);
    target.FillSolidRect(RECT{0, 0, 8, 8}, kWhite);
    list.Draw(target, 3, POINT{4, 4}, FW_ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(target, 4, 4), kWhite);
    // The focus style blends a quarter of the highlight colour in.
    list.Draw(target, 0, POINT{0, 0}, FW_ILD_FOCUS);
    COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF got = GetPixel(target, 2, 2);
    EXPECT_EQ(GetRValue(got), (255 * 75 + GetRValue(hl) * 25) / 100);
    EXPECT_EQ(GetBValue(got), (GetBValue(hl) * 25) / 100);
    EXPECT_FALSE(list.Draw(target, 4, POINT{0, 0}, 0)); // no such image
    target.SelectObject(old);
}

TEST(FwImageList, AWrapperAttachedToAListOnlyLetsGo) {
    FwImageList owner;
    ASSERT_TRUE(owner.Create(16, 16, FW_ILC_MASK, 0, 3));
    uint32_t handle = owner.GetSafeHandle();
    {
        FwImageList borrowed;
        ASSERT_TRUE(borrowed.Attach(handle));
        EXPECT_EQ(borrowed.GetImageSize().cy, 16);
    }
    EXPECT_TRUE(FwImageList::IsImageList(handle)); // still there
    {
        FwImageList taken;
        taken.Attach(owner.Detach());
        EXPECT_EQ(owner.GetSafeHandle(), 0u);
        EXPECT_TRUE(taken.DeleteImageList());
    }
    EXPECT_FALSE(FwImageList::IsImageList(handle));
    FwImageList bad;
    EXPECT_FALSE(bad.Create(0, 16, 0, 1, 1));
    EXPECT_FALSE(bad.Attach(handle));
    EXPECT_EQ(bad.Add(HBITMAP(), RGB(0, 0, 0)), -1);
}
