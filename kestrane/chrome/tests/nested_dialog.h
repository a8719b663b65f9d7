// What the tests of dialogs that run a second dialog share: the answer to
// the inner dialog, ended by OK or Cancel.
#pragma once

#include <functional>

#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace chrome_test {

// A press of the dialog's button id, as its command.
inline void Press(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, WPARAM(id), 0); }

// Queues the answer to the next modal dialog: act fills it in, then the
// window inner() gives (when there still is one) gets OK when act answered
// true, else Cancel.
inline void AnswerInner(std::function<bool()> act, std::function<HWND()> inner) {
    testkit::Respond("inner dialog", [act, inner] {
        const bool ok = act();
        if (HWND window = inner())
            SendMessageA(window, WM_COMMAND, WPARAM(ok ? IDOK : IDCANCEL), 0);
    });
}

} // namespace chrome_test
