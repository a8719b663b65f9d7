// Note window classes: "KSP_SUNKEN_STATIC", a static drawn as a sunken
// panel, and "KSP_YELLOWSTICKY", a static drawn as a yellow note with a
// drop shadow, a bold title and a word-wrapped body (the window text
// "title\body"). Both copy the standard static class and pass what they do
// not handle to its procedure. AYellowSticky builds the same note from five
// child statics whose title and body can be changed afterwards; the notes
// are kept in a table keyed by the note's parent window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/user/messages.h"

constexpr const char *kSunkenStaticClass = "KSP_SUNKEN_STATIC";
constexpr const char *kYellowStickyClass = "KSP_YELLOWSTICKY";
// Sent to a sunken static: it gives way to a plain static (answer -1).
constexpr UINT kMsgReplaceByStatic = 2498;
// Posted to a note window: build its note object (lParam: a heap
// rectangle or 0, freed by the receiver).
constexpr UINT kMsgCreateSticky = 2497;
// The note's face and the shadow's grey.
constexpr COLORREF kStickyYellow = 0x00C0FFFF; // RGB 255, 255, 192
constexpr COLORREF kStickyGrey = 0x00808080;
// Ids of the note object's children.
enum : int { kStickyShadowId = 10, kStickyFrameId, kStickyFaceId, kStickyTitleId, kStickyTextId };
// The face of the painted note's fonts (when the text is missing: "Helv").
constexpr int32_t kIdsStickyFace = 9959;

// The class atom, or 0. The standard procedure found first stays.
ATOM RegisterSunkenStaticClass(HINSTANCE instance);
ATOM RegisterYellowStickyClass(HINSTANCE instance);
void UnregisterSunkenStaticClass(HINSTANCE instance);
void UnregisterYellowStickyClass(HINSTANCE instance);
LRESULT CALLBACK SunkenStaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK YellowStickyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The depth of the painted note's shadow for a client width: 7 % of it, at
// least 5.
int32_t StickyShadowDepth(int32_t width);
// Paints the note of window (inside its WM_PAINT).
void PaintYellowSticky(HWND window);
// 1 when text holds a backslash: the title before the first, the body
// after it (later backslashes stay in the body); else 0 and both empty.
int32_t SplitStickyText(const char *text, std::string *title, std::string *body);

// The note object over window: its five children laid out over the
// rectangle given (null: the window's own, in its parent's coordinates).
// A given rectangle is a heap block (new RECT) this function deletes. 1.
int32_t CreateStickyFor(HWND window, RECT *rect);
// Posts kMsgCreateSticky to window with a heap rectangle from the
// creation record's position and size (none without a record). 1.
int32_t PostStickyCreate(HWND window, const CREATESTRUCTA *create);
// The title or body of the note of parent's note: 1, or 0 without a
// parent, a text or a note.
int32_t SetStickyTitle(HWND parent, const char *text);
int32_t SetStickyText(HWND parent, const char *text);
// The note window's WM_DESTROY: its note object (when its parent has one)
// goes and the window gets back its procedure; then the standard static
// procedure sees WM_DESTROY.
LRESULT OnStickyDestroy(HWND window);
// The first child of window of the yellow-note class, or none.
HWND FindFirstStickyChild(HWND window);
// The child of the note of parent with id (10-14), or none.
HWND StickyChild(HWND parent, int id);
