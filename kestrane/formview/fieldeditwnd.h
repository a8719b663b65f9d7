// Field edit windows: the "FSFld" class, a superclass of the window
// system's "Edit", in which the user types a field's value in browse and
// find mode.
//
// Its procedure adds to the edit control: the field's length limit with its
// message, the hand-over of Tab, Enter and Escape to the window that moves
// the focus, the selection kept across focus changes, a frame around the
// control, and word selection by Ctrl+click. The same procedure can be put
// on other edit-like windows by subclassing (the window's earlier procedure
// is then kept in its "SuperProc" property).
//
// Per-window values live in window properties under the program's integer
// property atoms (kFieldEditKey*).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/messages.h"

struct AJoin;

// Property-atom numbers the procedure reads.
enum : int {
    kFieldEditKeyFramed = 2,       // draw a frame around the client area
    kFieldEditKeyMaxLength = 7,    // maximum number of characters
    kFieldEditKeyDecimals = 8,     // decimal places of a number field
    kFieldEditKeyEnterLeaves = 16, // Enter leaves even a multi-line control
    kFieldEditKeySelStart = 21,
    kFieldEditKeySelEnd = 22,
    kFieldEditKeyArrowToParent = 23, // an arrow that does not move the caret goes to the parent
};
constexpr const char *kSuperProcProperty = "SuperProc";
constexpr int32_t kMsgFieldTooLong = 32989;
constexpr uint16_t kUnlimitedFieldLength = 8888;
// Sent to the parent with (virtual key, window) for an arrow that did not move.
constexpr UINT kMsgArrowAtEdge = 0x41E;
// The control's background colour (wParam; a colour marked none gives the
// window colour back). An edit control asks its parent for its background
// brush, so the parent answers WM_CTLCOLOREDIT with FieldEditFillBrush.
constexpr UINT kMsgFieldEditFillColour = 0x0967;

// The brush of control's background colour, with the colour set as dc's
// background colour; null when the control has none (the parent answers as
// it would otherwise). The brush belongs to the control.
HBRUSH FieldEditFillBrush(HWND control, HDC dc);

// Sets a property under the program's atom key on window (nothing when the
// atoms are not made).
void SetFieldEditKey(HWND window, int key, uint32_t value);

// Registers "FSFld" and the hidden host class ("FSHd%x") from the class of
// "Edit", and the check boxes' editor "FSChk". True when all are registered.
bool RegisterFieldEditClasses(HINSTANCE instance);
// The procedure of "FSFld" and of windows subclassed with it.
LRESULT CALLBACK FieldEditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FieldEditHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Key-down handling; with passOn 0 only the recording and the script event.
LRESULT FieldEditKeyDown(HWND window, WPARAM key, int passOn, int repeat, LPARAM keyFlags);
// Selects the run of text around the selection between break characters.
void SelectTextRun(HWND window, const char *breakCharacters);
bool IsDialogWindow(HWND window);
// The field's limits on window: its length (and a number's decimals);
// dates, times and other types get none.
void SetFieldEditLimits(HWND window, AJoin *join, uint32_t fieldId);
void SetFieldEditUnlimited(HWND window, AJoin *join, uint32_t fieldId);
// Takes the length and decimals limits off window again.
void ClearFieldEditLimits(HWND window);
// The published procedure address, null before registration and after
// ClearFieldEditProcAddress.
WNDPROC FieldEditProcAddress();
void ClearFieldEditProcAddress();

// Counts the calls per window: the first two only beep (the beep type from
// style), later ones show message id as ShowMessageById does. The answer of
// the box, or 0 for a beep.
int ShowRepeatedMessageById(HWND window, int32_t id, UINT style, const char *text, int32_t number);
