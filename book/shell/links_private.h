// What the link menu and the Links dialog share: how the far end of a link
// looks in a list (its text and its picture).
#pragma once

#include <string>

#include "alm32b/links.h"
#include "alm32b/pump.h"
#include "platform/gdi/gdi.h"

// Bitmaps of the language module used by link lists.
constexpr UINT kLinkRowBitmap = 118;     // its size: the picture column and the least row height
constexpr UINT kLinkFileBitmap = 120;    // a file link
constexpr UINT kLinkNetBitmap = 122;     // an internet link
constexpr UINT kLinkLaterBitmap = 190;   // an entry of another book
constexpr UINT kLinkAttachBitmap = 1910; // an attached file
// Strings of far ends that are no record: "More", cannot be opened, in another book.
constexpr UINT kLinkStrMore = 1706, kLinkStrUnopenable = 1711, kLinkStrLater = 1712;
// Conditions the link lists report, the private measure-item message and
// the size of a far end's text.
constexpr uint32_t kLinkErrNoMemory = 3, kLinkErrUnexpected = 1, kLinkErrNoLinks = 122;
constexpr UINT kLinkMeasureItem = 1162;
constexpr size_t kLinkTextSize = 260;
// Text of the lists' rows: one line, centred, no prefixes, unclipped.
constexpr UINT kLinkTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;

// The far end's text: an entry's link description (event 5453, kind 2), a
// file link's description or path, an internet link's description or
// address, an attached file's name; the strings above for the rest.
std::string LinkFarEndText(HWND window, uint32_t kind, MEMREC *record, MEMLINK *link);

// Draws the far end's picture at the left of row (clear where it has the
// colour of its top-left pixel) and answers where the text starts; the
// row's left edge when the far end has no picture, -1 when drawing failed.
int32_t LinkDrawFarEndPicture(HWND window, HDC dc, const RECT &row, uint32_t kind, MEMREC *record);

// Breaks the link from source to a far end after ending the undo group
// (event 5359): an attached file's link is removed (with its bytes), an
// entry's link broken with its undo step (far: the far record).
bool LinkBreakFarEnd(HWND window, MEMREC *source, uint32_t kind, MEMREC *far, MEMLINK *link);

// Records the removal of an attached file (before its link is removed):
// an undo attaches the file again, name and bytes, and a redo removes it.
BOOL Undo_AddRemovedAttachment(HWND window, MEMREC *record, MEMLINK *link);

// The size of a bitmap of a module; {0, 0} when it is missing.
SIZE LinkBitmapSize(HINSTANCE module, UINT id);

// An object's owner-drawn menu (the link menu, the conflict menu). Begin ends
// a menu left from before and registers, until BE_ENDLINKMENU, the menu's
// measure, draw and init handlers in front of the window's own; *stop gets
// the handler that stops a BE_ENDLINKMENU raised while the menu is tracked.
// Answers whether every registration took.
bool BeginObjectMenu(HWND window, PUMPEVENTPROC measure, PUMPEVENTPROC draw, PUMPEVENTPROC initPopup,
                     PPUMPHANDLER *stop);
// Tracks popup under the object once the press has ended, then ends the
// menu's registrations (after a chosen cell's command) and destroys popup.
// ok: whether the menu may be shown; answers whether it was.
bool TrackObjectMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data, HMENU popup, PPUMPHANDLER stop,
                     bool ok);
