// The keyboard state table over the thread's key state.
#include "platform/pm/keyboard.h"

#include "platform/user/input.h"

namespace {
constexpr uint16_t kKeyDown = 0x8000;
} // namespace

BOOL WinSetKeyboardStateTable(HWND, BYTE *pKeyStateTable, BOOL fSet) {
    if (!pKeyStateTable)
        return FALSE;
    return fSet ? SetKeyboardState(pKeyStateTable) : GetKeyboardState(pKeyStateTable);
}

SHORT WinGetPhysKeyState(HWND, LONG sc) {
    int vk = 0;
    if (sc == KST_PM_KEY_CTRL)
        vk = VK_CONTROL;
    else if (sc == KST_PM_KEY_ESC)
        vk = VK_ESCAPE;
    else
        return 0;
    return (GetAsyncKeyState(vk) & kKeyDown) ? static_cast<SHORT>(kKeyDown) : SHORT(0);
}
