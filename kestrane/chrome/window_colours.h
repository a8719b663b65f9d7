// Colours given to single controls of a dialog by a colour kind: the
// control keeps its kind (text or background) and the dialog's answer to
// the control's colour request applies it.
#pragma once

#include "platform/base/types.h"

// Colour kinds: 0 dark grey, 1 yellow, 2 black, 3 white, any other red.
COLORREF ColourOfKind(int kind);
// Gives window a text colour (background false) or a background colour of
// kind, kept with the window until it is destroyed.
void SetWindowColorIndex(HWND window, int kind, bool background);
// A dialog's WM_CTLCOLOR* message: a control given a colour is drawn with
// it (the answer is the brush to fill with); 0 for any other control or
// message, which keeps the default colours.
INT_PTR AnswerWindowColour(UINT message, WPARAM wParam, LPARAM lParam);
