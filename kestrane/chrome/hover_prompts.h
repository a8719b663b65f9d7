// Hover prompts of button bars: resting on a button shows the command's
// prompt in a bubble (the bubble-help module, optional module 8) and, for
// bars that ask for it, in the frame's status line. One state machine for
// every bar of the process, driven by the messages the bars pre-translate
// and by each bar's timer 0xE000 (600 ms to the first prompt, 50 ms to the
// next button's, 200 ms polls while prompts follow the pointer).
//
// A bubble module that is missing, or lacks an entry, turns bubbles off
// until the program ends; status-line prompts go on.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/commdlg.h"

class AGlyphButtBar;

// The record of the prompt-text request (WM_NOTIFY, wParam the command).
constexpr UINT kPromptTextCode = UINT(-520);
struct BarPromptText {
    NMHDR header;
    const char *text;
    char buffer[80];
    HINSTANCE module;
    UINT flags;
};

// The pointer's place relative to a bar (ClassifyPointer).
enum : int {
    kPointerOnButton = 0,
    kPointerOnBar = -1,
    kPointerElsewhere = -2,
    kPointerCaptured = -3,
    kPointerInactive = -4,
    kPointerDisabled = -5,
    kPointerFocusInBar = -6,
};

// The bubble-help entries of one bar, bound by name, and the window they
// serve. Failures are told in a message box captioned "BubbleHelp".
class BubbleHelpBinding {
  public:
    // Loads the module once per process, binds the entries, registers the
    // window and sets the bubble font; false when bubbles are off.
    bool Bind(HWND window);
    ~BubbleHelpBinding(); // unregisters
    int Show(const char *text, int x, int y);
    int End();
    int SetFont(HFONT font);
    HFONT GetFont();
    int SetTextColor(COLORREF colour);
    HWND Window() const { return window_; }

  private:
    void *entries_[7] = {};
    HWND window_;
    bool bound_ = false;
};

int ClassifyPointer(const AGlyphButtBar *bar, POINT screen, int32_t *command);
void FilterPromptMessage(AGlyphButtBar *bar, UINT message, POINT screen);
void EndPrompt(AGlyphButtBar *bar, bool restoreStatus, bool stopTimer);
void ShowPrompt(AGlyphButtBar *bar, int32_t command, POINT screen);
// The button-down's pointer position (screen).
void SetLastPromptPosition(POINT screen);
// A bar that goes ends its prompt and is forgotten.
void EndBarPrompts(AGlyphButtBar *bar);
// The hover state, for tests: the command shown or pending (-1 none) and
// whether prompts follow the pointer quickly.
int32_t HoverCommand();
int HoverPromptMode();
// Bubbles are off for the rest of the run (module or entry missing).
bool BubblesUnavailable();
