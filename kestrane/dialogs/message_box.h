// The program's message box: a modal dialog of the language module laid
// out at run time to fit the text, with the program's icons, a Help button
// leading to the message's topic, and optional labels for the Yes/No (or
// OK) buttons. Results are the system message box's button ids.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

// A help id that means "no Help button".
constexpr uint32_t kNoHelpId = 55675;

// The templates by buttons (IDD_BOX_*) and their controls (IDC_BOX_*): kestrane_ids.h.
// The module's own icons (information, stop, exclamation, question).
constexpr uint16_t kIconInformation = 29981, kIconStop = 29982, kIconExclamation = 29983, kIconQuestion = 29984;

int ShowAppMessageBox(HWND owner, const char *text, const char *caption, UINT style, uint32_t helpId);
// A box as a script asks for it: no Help button, and no icon when the
// style names none (the program's own boxes always show one).
int ShowPlainStyleMessageBox(HWND owner, const char *text, const char *caption, UINT style);
int RunMessageDialog(HWND owner, const char *text, const char *caption, UINT style, uint32_t helpId,
                     const char *firstLabel, const char *secondLabel, bool helpAllowed);
// The program's three-button question: the text of string textId, the
// first two buttons labelled with strings firstLabelId and secondLabelId,
// the third Cancel, the caption string captionId. Answers 1 or 2 for the
// first two buttons, 0 for Cancel, Escape or a box that could not be shown.
int ShowComposedMessageBox(int32_t textId, int32_t firstLabelId, int32_t secondLabelId, int32_t captionId);
INT_PTR CALLBACK MessageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The template the box uses for a style and help flag.
uint16_t MessageBoxTemplate(UINT style, bool help);
// The help-context answer for a help id: the id when it has a topic of its
// own, else the general topic.
uint32_t MessageBoxHelpAnswer(uint32_t helpId);
// The text with every "&" doubled.
std::string DoubleAmpersands(const char *text);
