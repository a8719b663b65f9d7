// Texts, help numbers and small helpers the spell check's dialogs share.
#pragma once

#include <cstdint>

#include "kestrane/shell/appstate.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace spell_ui {

constexpr int32_t kMsgEntryMissing = 33647;
constexpr int32_t kMsgMainDictionary = 33648;
constexpr int32_t kMsgUserDictionary = 33649;
constexpr int32_t kMsgUserWord = 33650;
constexpr int32_t kLanguageNameBase = 35749;
constexpr int32_t kLanguageNameFormat = 8658;
constexpr uint16_t kHelpCommand = 2007;
constexpr UINT kHelpContextQuery = 1997;
constexpr uint16_t kHelpButton = 11;

inline void Enable(HWND dialog, int id, bool on) {
    if (HWND control = GetDlgItem(dialog, id))
        EnableWindow(control, on ? TRUE : FALSE);
}

// Centred over the parent (the main frame when it has none).
inline void CentreOverParent(HWND dialog) {
    HWND parent = GetParent(dialog);
    if (!parent)
        parent = AppState().mainFrame;
    RECT over{}, own{};
    if (!parent || !GetWindowRect(parent, &over) || !GetWindowRect(dialog, &own))
        return;
    const int w = own.right - own.left, h = own.bottom - own.top;
    SetWindowPos(dialog, HWND(), over.left + ((over.right - over.left) - w) / 2,
                 over.top + ((over.bottom - over.top) - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The help command to the main frame.
inline void SendHelp() {
    if (HWND frame = AppState().mainFrame)
        PostMessageA(frame, WM_COMMAND, kHelpCommand, 0);
}

} // namespace spell_ui
