// Dropped files: the drop block's names, point and bounds; accepting drops.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/drop_kit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dropfiles.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"

namespace {

TEST(DropFiles, NamesCountPointAndCutBuffers) {
    HDROP drop = KstMakeDrop({"C:\\Books\\Diary.AL4", "b.al4"}, POINT{7, 9}, FALSE);
    ASSERT_TRUE(drop);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    char name[260];
    EXPECT_EQ(DragQueryFileA(drop, 0, name, sizeof name), 18u);
    EXPECT_STREQ(name, "C:\\Books\\Diary.AL4");
    EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 5u);
    char small[4];
    EXPECT_EQ(DragQueryFileA(drop, 1, small, sizeof small), 3u);
    EXPECT_STREQ(small, "b.a");
    EXPECT_EQ(DragQueryFileA(drop, 2, name, sizeof name), 0u);
    POINT pt{};
    EXPECT_TRUE(DragQueryPoint(drop, &pt));
    EXPECT_EQ(pt.x, 7);
    EXPECT_EQ(pt.y, 9);
    DragFinish(drop);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
}

TEST(DropFiles, BlocksThatDoNotReadGiveNoFiles) {
    // Offsets outside the block, a name running past its end, wide names, a
    // block shorter than the record.
    struct Case {
        const char *what;
        uint32_t offset;
        uint32_t wide;
        size_t size;
        bool terminate;
    } cases[] = {
        {"offset past the end", 4000, 0, 40, true}, {"offset inside the record", 4, 0, 40, true},
        {"unterminated name", 20, 0, 26, false},    {"wide names", 20, 1, 40, true},
        {"short block", 20, 0, 12, true},
    };
    for (const Case &c : cases) {
        HGLOBAL mem = GlobalAlloc(GHND, c.size);
        ASSERT_TRUE(mem);
        auto *b = static_cast<uint8_t *>(GlobalLock(mem));
        std::memset(b, 'x', c.size);
        if (c.size >= 20) {
            kst::StoreLE32(b, c.offset);
            kst::StoreLE32(b + 16, c.wide);
            if (c.terminate)
                b[c.size - 1] = b[c.size - 2] = 0;
        }
        GlobalUnlock(mem);
        HDROP drop = HDROP::FromValue(mem.Value());
        EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 0u) << c.what;
        char name[8] = "keep";
        EXPECT_EQ(DragQueryFileA(drop, 0, name, sizeof name), 0u) << c.what;
        DragFinish(drop);
    }
    EXPECT_EQ(DragQueryFileA(HDROP(), 0xFFFFFFFFu, nullptr, 0), 0u);
}

TEST(DropFiles, OnlyAWindowThatAcceptsIsSentTheDrop) {
    HWND w =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    EXPECT_FALSE(testkit::DropFiles(w, {"a.al4"}));
    DragAcceptFiles(w, TRUE);
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_TRUE(testkit::DropFiles(w, {"a.al4"}));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, w, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    HDROP drop = HDROP::FromValue(static_cast<uint32_t>(msg.wParam));
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 1u);
    DragFinish(drop);
    DragAcceptFiles(w, FALSE);
    EXPECT_FALSE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    DestroyWindow(w);
}

} // namespace
