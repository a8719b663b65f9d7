// The image-list calls on a framework image list: the cell of an image,
// drawing it, and the background colour; missing lists and images refused.
#include <gtest/gtest.h>

#include "outside/kstrdax/imagelist.h"
#include "platform/fw/imagelist.h"
#include "platform/gdi/gdi.h"

TEST(KstrdaxImageList, InfoDrawAndBackgroundOnAFrameworkList) {
    HDC screen = CreateCompatibleDC(HDC());
    HBITMAP strip = CreateBitmap(24, 10, 1, 32, nullptr); // two 12 x 10 images
    HDC paint = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(paint, strip);
    RECT left{0, 0, 12, 10}, right{12, 0, 24, 10};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(paint, &left, red);
    FillRect(paint, &right, blue);
    SelectObject(paint, old);
    DeleteDC(paint);

    FwImageList images;
    ASSERT_TRUE(images.Create(12, 10, FW_ILC_COLORDDB | FW_ILC_MASK, 2, 2));
    ASSERT_EQ(images.Add(strip, RGB(0, 255, 0)), 0);
    HIMAGELIST list = ImageListHandle(images.GetSafeHandle());

    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
    EXPECT_EQ(info.rcImage.left, 12);
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 12);
    EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 10);
    EXPECT_FALSE(ImageList_GetImageInfo(list, 2, &info));
    EXPECT_FALSE(ImageList_GetImageInfo(ImageListHandle(0xBAD), 0, &info));

    const COLORREF before = ImageList_SetBkColor(list, RGB(1, 2, 3));
    EXPECT_EQ(images.GetBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(ImageList_SetBkColor(list, before), RGB(1, 2, 3));
    EXPECT_EQ(ImageList_SetBkColor(ImageListHandle(0xBAD), 0), CLR_NONE);

    HBITMAP target = CreateBitmap(20, 20, 1, 32, nullptr);
    HGDIOBJ kept = SelectObject(screen, target);
    EXPECT_TRUE(ImageList_Draw(list, 1, screen, 4, 5, ILD_NORMAL));
    EXPECT_EQ(GetPixel(screen, 4, 5), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(screen, 15, 14), RGB(0, 0, 255));
    EXPECT_FALSE(ImageList_Draw(list, 5, screen, 0, 0, ILD_NORMAL));
    EXPECT_TRUE(images.GetSafeHandle()); // the calls let go without destroying
    SelectObject(screen, kept);
    DeleteObject(target);
    DeleteObject(strip);
    DeleteObject(red);
    DeleteObject(blue);
    DeleteDC(screen);
}
