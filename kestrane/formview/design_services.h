// Small services of the design view: scrolling it by its bars, the drop
// point of the next inserted object, placements moved onto their page,
// and parenthesis counting for text scans.
#pragma once

#include <cstdint>

#include "kestrane/viewsvc/scrolling.h"
#include "platform/base/types.h"

// Scroll-bar codes 0 line up, 1 line down, 2 page up, 3 page down, 4 thumb,
// 6 top, 7 bottom. A line is a sixth of the window's page; a scroll that
// cannot move (at a limit, or a step of 0) does nothing; a move takes the
// editor of a text being typed along. 1 when it moved. The vertical scroll
// message moves through the height, the y offset and the y limit; the
// horizontal one through the width, the x offset and the x limit.
int ScrollDesignVertically(HWND window, int code, int32_t thumb);
int ScrollDesignHorizontally(HWND window, int code, int32_t thumb);
// The design view's size message: the default handling first (an MDI
// child's when the window's parent is the MDI client, else a plain
// window's), its answer in *result; then, for the current view window, the
// document is made current and its bars updated and laid out for the new
// client size; a restored or maximised size (types 0 and 2) also brings
// the scroll position back inside the new limits. The status panes follow.
void SizeDesignView(HWND window, WPARAM type, LPARAM size, LRESULT *result);
// Marks the client area below the content rectangle (document units), then
// the part to its right, as painted: a scroll does not repaint them.
void ValidateOutsideContent(HWND window, const RECT &content);
// The drop point of the next inserted object: 1 and the point, 0 for none.
int GetPastePoint(POINT *out);
void SetPastePoint(const POINT &point);
// Moves a placement whose y lies outside its page onto the page that holds
// it; above page 1 it ends on page 1 at y 0. y equal to the page height
// stays on its page.
PagePosition *NormalizePlacement(PagePosition *placement, int32_t pageHeight);
// "(" deepens, ")" shallows; returns the character's address.
const char *CountParenthesis(const char *character, int *depth);
