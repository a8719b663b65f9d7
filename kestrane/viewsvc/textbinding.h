// The formatted-text control's library ("KSTRCHTX.DLL") as the program
// reaches it: bound once, on first use, from the program directory by its
// plain name (never through a search path), and kept until shut-down. The
// binding is read and written under its own lock. With no binding, text
// objects draw their plain text and cannot be edited.
//
// The shared measuring control is one hidden control of the main frame
// (child 11111): every conversion, measurement and rich drawing outside an
// edit goes through it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/user/messages.h"

constexpr char kTextControlLibraryName[] = "KSTRCHTX.DLL";
// The file the library's name maps to in the program directory: the
// library is loaded from there (and attached) like any module, never
// found through a search path or as a library linked with the program.
std::string TextControlLibraryFile();
constexpr uint16_t kTextControlId = 11111;
// The layout box of a control before it is sized: 32000 pixels high and
// 3,200,000/144,000 inches wide (2133 pixels at 96 dpi).
constexpr int32_t kTextLayoutHeight = 32000;
int32_t TextLayoutWidth(HDC dc);

// The binding's lock, made at start-up and deleted at exit (a lock never
// made works as well, for code that runs without the program).
void InitTextControlLock();
void DeleteTextControlLock();
// Loads the library when no binding exists; always 0. A missing library or
// entry leaves nothing bound (and nothing loaded).
int BindTextControlLibrary();
// 1 when the binding exists.
int IsTextControlLibraryBound();
// Frees the library and the binding (at exit); the shared control goes first.
void UnbindTextControlLibrary();
// The library's pending error, 0 when unbound.
uint32_t GetTextControlError();

// Binds the library when the shared control does not exist yet.
void EnsureTextControlLibrary();
// A new control (binding first when needed); when the library refuses, its
// error is read and the control asked for once more. Null when that fails.
HWND CreateTextControlWindow(HWND parent, uint16_t id, const RECT &rect);
// The shared control made as child 11111 of the main frame over the
// screen, hidden, with its options set; when it exists, emptied and
// resized to the layout box. Null when the library is unbound or refuses.
HWND CreateSharedTextControl();
// The shared control: bound first when bind is set; made (or emptied and
// resized to the layout box) when create is set. Null when there is none.
HWND GetSharedTextControl(bool bind, bool create);
// The control class's own procedure, remembered when the shared control is
// made (subclassing procedures pass what they do not handle to it).
WNDPROC TextControlClassProc();
