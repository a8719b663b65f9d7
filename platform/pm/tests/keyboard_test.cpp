// The keyboard state table over the thread's key state.
#include <gtest/gtest.h>

#include "platform/pm/keyboard.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

bool Down(int vk) { return GetKeyState(vk) < 0; }

TEST(PmKeyboard, AWrittenTableChangesWhatTheThreadReads) {
    HWND w =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    SetFocus(w);
    testkit::KeyDown(VK_SHIFT);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Down(VK_SHIFT));

    // Read, make Shift read as it was before its key-down, write back.
    BYTE table[kKstPmKeyTableSize] = {};
    ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, table, FALSE));
    EXPECT_TRUE(table[VK_SHIFT] & 0x80);
    table[VK_SHIFT] &= ~0x80;
    ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, table, TRUE));
    EXPECT_FALSE(Down(VK_SHIFT));
    BYTE again[kKstPmKeyTableSize] = {};
    ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, again, FALSE));
    EXPECT_EQ(again[VK_SHIFT] & 0x80, 0);

    // And its new state put back.
    again[VK_SHIFT] |= 0x80;
    ASSERT_TRUE(WinSetKeyboardStateTable(w, again, TRUE));
    EXPECT_TRUE(Down(VK_SHIFT));

    EXPECT_FALSE(WinSetKeyboardStateTable(HWND_DESKTOP, nullptr, FALSE));
    EXPECT_FALSE(WinSetKeyboardStateTable(HWND_DESKTOP, nullptr, TRUE));
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    DestroyWindow(w);
}

} // namespace
