// Command prompts over the main frame's title: while the user moves through
// a menu or rests on a button, one line describing the command is painted
// over the caption (white on dark grey) until the menu closes, the pointer
// leaves or five seconds pass (the frame's timer 2).
//
// The band is painted on the frame's window DC over the caption rectangle
// the window layer reports (KstUserCaptionRect); clearing sends the frame
// WM_NCACTIVATE (1, 0), which draws the caption afresh.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The prompt's string id of a menu item (the WM_MENUSELECT item, flags and
// menu): the command itself, 8010 + position for a popup of the bar, the
// system commands' texts, 0 for separators and inner popups.
uint16_t MenuPromptId(UINT item, UINT flags, HMENU menu);
// Paints the prompt of the command (or the given text); 1 when painted.
int ShowCommandPrompt(UINT id, const char *text);
// Removes the prompt; 1.
int ClearCommandPrompt();
int IsCommandPromptShown();
// A button's prompt: the same command again only restarts the five-second
// timer; the timer's result.
UINT_PTR ShowButtonPrompt(UINT id, const char *text);
// The main frame's WM_MENUSELECT: flags 0xFFFF without a menu clears, a
// highlighted item shows its prompt.
void CommandPromptMenuSelect(UINT item, UINT flags, HMENU menu);
// The text the last prompt painted (tests).
const char *CommandPromptText();
