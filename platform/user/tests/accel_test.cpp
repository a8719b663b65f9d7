// Accelerators: tables from resources and arrays, and the translation of
// key messages into WM_COMMAND.
#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/testkit/user_kit.h"
#include "test_util.h"

using namespace usertest;

namespace {

// The table IDA_MAIN (1) of tests/data/user.rc.
constexpr WORD kSave = 101, kFind = 102, kRefresh = 103, kNext = 104;

struct KeyCase {
    const char *what;
    UINT msg;
    WPARAM key;
    std::vector<UINT> held; // keys held down meanwhile
    int command;            // expected WM_COMMAND id, 0 for none
};

void RunCases(HWND w, HACCEL table, const std::vector<KeyCase> &cases) {
    for (const KeyCase &c : cases) {
        for (UINT vk : c.held)
            KstUserInjectKey(vk, true);
        testkit::PumpUntilIdle();
        Log().clear();
        MSG m{};
        m.hwnd = w;
        m.message = c.msg;
        m.wParam = c.key;
        int took = TranslateAcceleratorA(w, table, &m);
        for (UINT vk : c.held)
            KstUserInjectKey(vk, false);
        testkit::PumpUntilIdle();
        std::vector<Rec> cmds;
        for (const Rec &r : Log())
            if (r.msg == WM_COMMAND)
                cmds.push_back(r);
        if (c.command == 0) {
            EXPECT_EQ(0, took) << c.what;
            EXPECT_TRUE(cmds.empty()) << c.what;
        } else {
            EXPECT_EQ(1, took) << c.what;
            ASSERT_EQ(1u, cmds.size()) << c.what;
            EXPECT_EQ(MAKEWPARAM(c.command, 1), cmds[0].wp) << c.what;
        }
    }
}

TEST(Accelerators, CompiledTableTurnsKeysIntoCommands) {
    RegisterClasses();
    HWND w = MakeTop("Accel");
    HACCEL table = LoadAcceleratorsA(HINSTANCE(), MAKEINTRESOURCEA(1));
    ASSERT_TRUE(table) << GetLastError();
    ACCEL entries[8];
    ASSERT_EQ(4, CopyAcceleratorTableA(table, nullptr, 0));
    ASSERT_EQ(4, CopyAcceleratorTableA(table, entries, 8));
    EXPECT_EQ(19, entries[0].key); // "^S"
    EXPECT_EQ(FVIRTKEY | FSHIFT | FCONTROL, entries[2].fVirt);

    RunCases(w, table,
             {
                 {"control-S as a character", WM_CHAR, 19, {}, kSave},
                 {"F3", WM_KEYDOWN, 0x72, {}, kFind},
                 {"F3 with shift: modifiers must match", WM_KEYDOWN, 0x72, {VK_SHIFT}, 0},
                 {"F5 with shift and control", WM_KEYDOWN, 0x74, {VK_SHIFT, VK_CONTROL}, kRefresh},
                 {"F5 with control only", WM_KEYDOWN, 0x74, {VK_CONTROL}, 0},
                 {"alt-n", WM_SYSCHAR, 'n', {}, kNext},
                 {"n without alt", WM_CHAR, 'n', {}, 0},
                 {"key up is no accelerator", WM_KEYUP, 0x72, {}, 0},
             });
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = 0x72;
    EXPECT_EQ(0, TranslateAcceleratorA(w, table, &m)); // a destroyed table
    EXPECT_FALSE(LoadAcceleratorsA(HINSTANCE(), MAKEINTRESOURCEA(99)));
    DestroyWindow(w);
}

TEST(Accelerators, GrayedMenuItemsSendNoCommand) {
    RegisterClasses();
    HWND w = MakeTop("Accel");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING | MF_GRAYED, 7, "&Go");
    SetMenu(w, bar);
    ACCEL keys[] = {{FVIRTKEY, VK_F2, 7}, {FVIRTKEY, VK_F3, 8}};
    HACCEL table = CreateAcceleratorTableA(keys, 2);
    RunCases(w, table,
             {
                 {"F3: no menu item", WM_KEYDOWN, VK_F3, {}, 8},
             });
    Log().clear();
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = VK_F2;
    EXPECT_EQ(1, TranslateAcceleratorA(w, table, &m)); // taken, though nothing is sent
    ASSERT_EQ(1u, Log().size());
    EXPECT_EQ(static_cast<UINT>(WM_INITMENU), Log()[0].msg); // no WM_COMMAND
    EnableMenuItem(bar, 7, MF_BYCOMMAND | MF_ENABLED);
    RunCases(w, table, {{"F2 enabled again", WM_KEYDOWN, VK_F2, {}, 7}});
    DestroyAcceleratorTable(table);
    DestroyWindow(w);
}

TEST(Accelerators, TableFromAnArray) {
    RegisterClasses();
    HWND w = MakeTop("Accel");
    ACCEL keys[] = {{FVIRTKEY | FALT, VK_RETURN, 7}, {0, 'x', 8}};
    HACCEL table = CreateAcceleratorTableA(keys, 2);
    ASSERT_TRUE(table);
    RunCases(w, table,
             {
                 {"alt-return", WM_SYSKEYDOWN, VK_RETURN, {}, 7},
                 {"return", WM_KEYDOWN, VK_RETURN, {}, 0},
                 {"x", WM_CHAR, 'x', {}, 8},
                 {"X: case matters", WM_CHAR, 'X', {}, 0},
             });
    EXPECT_FALSE(CreateAcceleratorTableA(keys, 0));
    DestroyAcceleratorTable(table);
    DestroyWindow(w);
}

} // namespace
