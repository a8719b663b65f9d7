// The window part of the test kit: pumping messages, synthesised input, and
// the responder queue that answers modal loops.
//
//   HWND w = CreateWindowExA(...);
//   testkit::PumpUntilIdle();                 // creation, showing, painting
//   testkit::Click(w, 10, 10);                // client coordinates
//   testkit::PumpUntilIdle();
//
//   testkit::Respond("press OK", [] { testkit::KeyPress(VK_RETURN); });
//   DialogBoxParamA(...);                     // its loop goes idle: the answer runs
//
// A modal loop (any GetMessageA or WaitMessage that would wait) that goes idle
// with no answer queued fails the test with a dump of the window tree and is
// sent WM_QUIT, instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/testkit/virtual_clock.h"
#include "platform/user/user_hooks.h"

namespace testkit {

// Dispatches the calling thread's posted and input messages, due timers and
// paints until none is left; returns how many it dispatched. Timers fall due
// by the clock as it was when the pump began. A pump still busy after limit
// messages fails the test. A WM_QUIT is left in the queue for its loop.
int PumpUntilIdle(int limit = 10000);

// Moves the clock ms milliseconds forward, stopping at each timer on the way
// to pump what falls due.
void AdvanceAndPump(VirtualClock &clock, uint64_t ms);

// Input, queued as real input would be (PumpUntilIdle delivers it). Points are
// screen coordinates unless a window is given, then its client coordinates.
void MouseMove(int x, int y);
void MouseDown(int x, int y, KstMouseButton button = KstMouseButton::Left);
void MouseUp(int x, int y, KstMouseButton button = KstMouseButton::Left);
void Click(HWND window, int x, int y, KstMouseButton button = KstMouseButton::Left);
void DoubleClick(HWND window, int x, int y);
void KeyDown(UINT vk);
void KeyUp(UINT vk);
void KeyPress(UINT vk);
// Key presses (with shift where needed) that type the text on a US keyboard.
void TypeText(const std::string &text);

// Switches the keyboard layout as a user would: sends window (the focus
// window when null) WM_INPUTLANGCHANGEREQUEST with the layout, makes it the
// current layout, then sends WM_INPUTLANGCHANGE with charset and the layout.
void ChangeKeyboardLayout(HWND window, HKL layout, BYTE charset = 0);

// Queues an answer for the next modal loop that goes idle. Answers are used
// in order, one per idle moment; what describes it in failure reports.
void Respond(const std::string &what, std::function<void()> action);
size_t PendingResponses();
void ClearResponses();
// When set, an idle loop with no answer queued but a timer pending moves this
// clock to the timer instead of failing (null: never).
void SetIdleClock(VirtualClock *clock);

// Answers for dialogs (modal ones from a Respond action, modeless ones
// directly). Each acts on the active window (the dialog in front) and, like
// the input calls above, queues real input: the dialog sees what a user's
// keys and clicks would give it. Each first runs the input queued before
// it through the dialog (IsDialogMessageA), so that several of them in one
// answer take effect in order.
HWND ActiveDialog();
// Clicks the button with this id.
void PressButton(int id);
// Gives the control with this id the focus, selects its text and types
// text into it.
void TypeInto(int id, const std::string &text);
// Clicks the item with this text (case-insensitive, whole) of the list box
// or combo box with this id; a drop-down combo box is dropped first.
// Fails the test when there is no such item.
void ChooseItem(int id, const std::string &text);
// Types the path into the file name field of an open or save dialog and
// presses OK.
void ChooseFile(const std::string &path);
// The text of the control with this id (a message box's text is id 0xFFFF).
std::string ControlText(int id);

// The window tree, for failure messages.
std::string WindowTree();

} // namespace testkit
