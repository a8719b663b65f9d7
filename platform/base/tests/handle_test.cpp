#include "platform/base/types.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// The idioms of the original code must compile and mean what they meant.
static_assert(sizeof(HWND) == 4 && sizeof(HGLOBAL) == 4, "handles fit 32-bit words");
static_assert(std::is_convertible_v<HPEN, HGDIOBJ>, "a pen is a GDI object");
static_assert(std::is_convertible_v<HGLOBAL, HANDLE>, "a global handle is a handle");
static_assert(!std::is_convertible_v<HGDIOBJ, HPEN>, "the other way needs a cast");
static_assert(!std::is_convertible_v<HWND, HDC>, "kinds do not mix by accident");
static_assert(!std::is_convertible_v<uint32_t, HWND>, "a number is not a handle by accident");
static_assert(std::is_same_v<HINSTANCE, HMODULE>);

TEST(Handle, NullAndCasts) {
    HWND none = NULL;
    HWND also_none = nullptr;
    EXPECT_EQ(none, also_none);
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == NULL);
    EXPECT_TRUE(none == 0);

    HWND w = HWND::FromValue(0x10002);
    LPARAM packed = (LPARAM)w;
    EXPECT_EQ(packed, 0x10002);
    EXPECT_EQ((HWND)packed, w);
    EXPECT_EQ(w.Value(), 0x10002u);

    HPEN pen = HPEN::FromValue(7);
    HGDIOBJ obj = pen;
    EXPECT_EQ((HPEN)obj, pen);
    EXPECT_EQ(INVALID_HANDLE_VALUE.Value(), 0xFFFFFFFFu);
}

TEST(Handle, Macros) {
    EXPECT_EQ(LOWORD(0x12345678), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678), 0x1234);
    EXPECT_EQ((DWORD)MAKELONG(0xFFFF, 0x8000), 0x8000FFFFu);
    EXPECT_TRUE(IS_INTRESOURCE(MAKEINTRESOURCE(500)));
    EXPECT_FALSE(IS_INTRESOURCE("NAME"));
}

} // namespace
