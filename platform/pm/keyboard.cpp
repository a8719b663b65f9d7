// The keyboard state table over the thread's key state.
#include "platform/pm/keyboard.h"

#include "platform/user/input.h"

BOOL WinSetKeyboardStateTable(HWND, BYTE *pKeyStateTable, BOOL fSet) {
    if (!pKeyStateTable)
        return FALSE;
    return fSet ? SetKeyboardState(pKeyStateTable) : GetKeyboardState(pKeyStateTable);
}
