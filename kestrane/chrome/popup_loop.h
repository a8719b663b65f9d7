// The message loop of a control that runs modally on its own (a popup list,
// an in-place edit): messages go to the progress gauge, the MDI system keys
// and the program's accelerators before they are dispatched; the program's
// loop-ending messages end it and are left for the loop outside.
#pragma once

#include <functional>

#include "platform/user/user.h"

// Whether msg ends the program's modal loops (WM_QUIT, WM_CLOSE, 1013,
// 1014, command 4321, the close command).
bool EndsProgramLoops(const MSG &msg);

struct PopupLoop {
    std::function<bool()> open;   // the loop runs while this answers true
    std::function<void()> cancel; // an accelerator or MDI key took a message
    HWND keepCapture = HWND();    // takes the capture back after each message
    bool menuEnds = false;        // WM_INITMENUPOPUP ends the loop too
};

// Runs the loop. True when a message ended it: the message in *ending, not
// dispatched.
bool RunPopupLoop(const PopupLoop &loop, MSG *ending);
// Posts an ending message again for the loop outside (WM_QUIT as a quit).
void RepostEndingMessage(const MSG &msg);
