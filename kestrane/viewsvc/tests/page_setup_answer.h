// What a test answers in the page set-up dialog: the shown left margin is
// read, the A4 paper chosen and the button pressed.
#pragma once

#include <string>

#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

namespace page_setup_test {

// Arms the answer for the next page set-up dialog; *margin receives the
// left margin it shows.
inline void AnswerWithA4(int button, std::string *margin) {
    testkit::Respond("A4, then the button", [button, margin] {
        *margin = testkit::ControlText(edt4);
        HWND paper = GetDlgItem(testkit::ActiveDialog(), cmb2);
        const LRESULT n = SendMessageA(paper, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i)
            if (SendMessageA(paper, CB_GETITEMDATA, WPARAM(i), 0) == DMPAPER_A4)
                SendMessageA(paper, CB_SETCURSEL, WPARAM(i), 0);
        testkit::PressButton(button);
    });
}

} // namespace page_setup_test
