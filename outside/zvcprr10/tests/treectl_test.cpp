// The module's image lists and tree control, loaded by name: images added
// from a strip and drawn with their transparent colour left out; the tree's
// items, expansion, the walk between items, selection by keys and clicks
// (each change told to the parent), removal with the children.
#include <gtest/gtest.h>

#include <vector>

#include "outside/zvcprr10/zvtree.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

std::vector<std::pair<ZVTREEITEM, ZVTREEITEM>> g_changes; // (old, new) told to the parent

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        auto *n = reinterpret_cast<const ZVTREENOTIFY *>(lParam);
        if (n && n->hdr.code == ZV_TREEN_SELCHANGED)
            g_changes.push_back({n->oldItem, n->newItem});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class Tree : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        module_ = LoadLibraryA("zvcprr10.dll");
        ASSERT_TRUE(module_);
        create_ = reinterpret_cast<ImageListCreateFn>(GetProcAddress(module_, "ImageList_Create"));
        add_ = reinterpret_cast<ImageListAddExFn>(GetProcAddress(module_, "ImageList_AddEx"));
        destroy_ = reinterpret_cast<ImageListDestroyFn>(GetProcAddress(module_, "ImageList_Destroy"));
        count_ = reinterpret_cast<ImageListGetImageCountFn>(GetProcAddress(module_, "ImageList_GetImageCount"));
        draw_ = reinterpret_cast<ImageListDrawFn>(GetProcAddress(module_, "ImageList_Draw"));
        ASSERT_TRUE(create_ && add_ && destroy_ && count_ && draw_);
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "TreeTestParent";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "TreeTestParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(parent_);
        tree_ = CreateWindowExA(0, ZV_TREE_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, parent_,
                                HMENU::FromValue(303), HINSTANCE(), nullptr);
        ASSERT_TRUE(tree_);
        g_changes.clear();
    }
    void TearDown() override {
        DestroyWindow(parent_);
        UnregisterClassA("TreeTestParent", HINSTANCE());
        FreeLibrary(module_);
    }
    ZVTREEITEM Insert(ZVTREEITEM parent, const char *text, uintptr_t data) {
        ZVTREEINSERT in{parent, text, -1, data};
        return static_cast<ZVTREEITEM>(SendMessageA(tree_, ZV_TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
    ZVTREEITEM Next(UINT code, ZVTREEITEM from) {
        return static_cast<ZVTREEITEM>(SendMessageA(tree_, ZV_TVM_GETNEXTITEM, code, static_cast<LPARAM>(from)));
    }
    uintptr_t Data(ZVTREEITEM item) {
        ZVTREEITEMINFO info{};
        info.item = item;
        return SendMessageA(tree_, ZV_TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info)) ? info.data : 0;
    }

    HMODULE module_{};
    HWND parent_{}, tree_{};
    ImageListCreateFn create_{};
    ImageListAddExFn add_{};
    ImageListDestroyFn destroy_{};
    ImageListGetImageCountFn count_{};
    ImageListDrawFn draw_{};
};

TEST_F(Tree, ImagesComeFromAStripAndDrawWithoutTheirClearColour) {
    EXPECT_EQ(create_(0, 16, ZV_ILC_MASK, 4, 4), nullptr);
    HIMAGELIST list = create_(32, 16, ZV_ILC_MASK, 20, 180);
    ASSERT_TRUE(list);
    HDC screen = CreateCompatibleDC(HDC());
    HBITMAP strip = CreateBitmap(64, 16, 1, 32, nullptr); // two images: red with a cyan column, then blue
    HGDIOBJ old = SelectObject(screen, strip);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 16; ++y)
            SetPixel(screen, x, y, x == 5 ? RGB(0, 255, 255) : x < 32 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    SelectObject(screen, old);
    EXPECT_EQ(add_(list, strip, RGB(0, 255, 255)), 0);
    EXPECT_EQ(count_(list), 2);
    HBITMAP narrow = CreateBitmap(16, 16, 1, 32, nullptr);
    EXPECT_EQ(add_(list, narrow, RGB(0, 255, 255)), -1);

    HBITMAP target = CreateBitmap(40, 20, 1, 32, nullptr);
    old = SelectObject(screen, target);
    RECT all{0, 0, 40, 20};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(screen, &all, green);
    EXPECT_TRUE(draw_(list, 0, screen, 2, 2, 0));
    EXPECT_EQ(GetPixel(screen, 3, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, 7, 3), RGB(0, 255, 0));  // column 5 of the image: clear
    EXPECT_EQ(GetPixel(screen, 36, 3), RGB(0, 255, 0)); // right of the image
    EXPECT_FALSE(draw_(list, 2, screen, 0, 0, 0));
    SelectObject(screen, old);
    DeleteObject(green);
    DeleteObject(target);
    DeleteObject(narrow);
    DeleteObject(strip);
    DeleteDC(screen);
    EXPECT_TRUE(destroy_(list));
    EXPECT_FALSE(destroy_(list));
    EXPECT_EQ(count_(list), 0);
}

TEST_F(Tree, ItemsWalkExpandSelectAndGo) {
    ZVTREEITEM a = Insert(ZV_TREE_ROOT, "A", 10), b = Insert(ZV_TREE_ROOT, "B", 20);
    ZVTREEITEM a1 = Insert(a, "A1", 11), a2 = Insert(a, "A2", 12);
    ASSERT_TRUE(a && b && a1 && a2);
    EXPECT_EQ(Insert(999, "orphan", 0), 0u);
    EXPECT_EQ(SendMessageA(tree_, ZV_TVM_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(Next(ZV_TVGN_ROOT, 0), a);
    EXPECT_EQ(Next(ZV_TVGN_NEXT, a), b);
    EXPECT_EQ(Next(ZV_TVGN_NEXT, b), 0u);
    EXPECT_EQ(Next(ZV_TVGN_CHILD, a), a1);
    EXPECT_EQ(Next(ZV_TVGN_PREVIOUS, a2), a1);
    EXPECT_EQ(Next(ZV_TVGN_PARENT, a2), a);
    EXPECT_EQ(Next(ZV_TVGN_PARENT, a), 0u);
    EXPECT_EQ(Next(ZV_TVGN_CARET, 0), 0u);
    EXPECT_EQ(Data(a2), 12u);
    char text[2] = "";
    ZVTREEITEMINFO info{};
    info.item = a2;
    info.text = text;
    info.textMax = sizeof text;
    ASSERT_TRUE(SendMessageA(tree_, ZV_TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_STREQ(text, "A"); // cut to the buffer
    for (UINT m = 8198; m <= 8200; ++m)
        EXPECT_EQ(SendMessageA(tree_, m, 0, 0), 0);

    // Keys walk the rows shown: A's children only once it is expanded.
    SetFocus(tree_);
    testkit::KeyPress(VK_DOWN); // nothing selected: the first row
    testkit::KeyPress(VK_DOWN);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Next(ZV_TVGN_CARET, 0), b);
    ASSERT_TRUE(SendMessageA(tree_, ZV_TVM_EXPAND, ZV_TVE_EXPAND, static_cast<LPARAM>(a)));
    testkit::KeyPress(VK_UP);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Next(ZV_TVGN_CARET, 0), a2);
    std::vector<std::pair<ZVTREEITEM, ZVTREEITEM>> want{{0, a}, {a, b}, {b, a2}};
    EXPECT_EQ(g_changes, want);

    // A click on the second row selects it.
    RECT r{};
    r.left = static_cast<LONG>(a1);
    ASSERT_TRUE(SendMessageA(tree_, ZV_TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
    testkit::Click(tree_, r.left + 4, (r.top + r.bottom) / 2);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Next(ZV_TVGN_CARET, 0), a1);

    // Removing A takes its children and the selection inside it.
    EXPECT_TRUE(SendMessageA(tree_, ZV_TVM_DELETEITEM, 0, static_cast<LPARAM>(a)));
    EXPECT_FALSE(SendMessageA(tree_, ZV_TVM_DELETEITEM, 0, static_cast<LPARAM>(a1)));
    EXPECT_EQ(SendMessageA(tree_, ZV_TVM_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(Next(ZV_TVGN_CARET, 0), 0u);
    EXPECT_TRUE(SendMessageA(tree_, ZV_TVM_SELECTITEM, ZV_TVGN_CARET, static_cast<LPARAM>(b)));
    EXPECT_EQ(g_changes.back(), std::make_pair(ZVTREEITEM(0), b));
    EXPECT_FALSE(SendMessageA(tree_, ZV_TVM_SELECTITEM, ZV_TVGN_CARET, static_cast<LPARAM>(a)));
}

} // namespace
