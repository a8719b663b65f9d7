// The clipping bracket of one element: clipped inside, restored after.
#include <gtest/gtest.h>

#include "chart/draw/element_clip.h"
#include "platform/gdi/gdi.h"

TEST(ChartElementClip, ClipsToTheElementAndRestores) {
    HDC mem = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateCompatibleBitmap(mem, 100, 80);
    HGDIOBJ old = SelectObject(mem, bitmap);
    const intptr_t dc = intptr_t(mem.Value());
    RECT box{};
    GetClipBox(mem, &box);
    EXPECT_EQ(box.right, 100);

    ChtClipState state{};
    ASSERT_EQ(chBeginElementClip(dc, &state, {10, 20, 50, 40}), 0);
    GetClipBox(mem, &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.bottom, 40);
    chEndElementClip(&state);
    GetClipBox(mem, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 80);

    ASSERT_EQ(chBeginPolygonClip(dc, &state, {5, 5, 30, 25}, false), 0);
    GetClipBox(mem, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 25);
    chEndElementClip(&state);
    chEndElementClip(&state); // a second end restores nothing more
    GetClipBox(mem, &box);
    EXPECT_EQ(box.right, 100);

    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
}
