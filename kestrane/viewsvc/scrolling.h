// Scrolling of the current document's view window and its usable client
// area.
//
// The view window (child 666) carries its own bars: 667 vertical, 668
// horizontal, and the box 669 between them. One bar step is 320 document
// units; a position is (offset + 160) / 320. In browse mode the vertical
// bar spans the pages in DocumentData::scrollPages slices. The bars take
// their thumb share through the packed-pair message (1000, thousandths),
// which the view's bars show as their page.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kScrollUnit = 320;
constexpr int32_t kScrollShareScale = 1000;
constexpr int32_t kSmallShare = 30;    // a list-like view's thumb when everything fits
constexpr int32_t kLargestShare = 750; // and at most this otherwise
constexpr int kScrollLayoutPasses = 5;
// Styles of the view's bars.
constexpr DWORD kScrollBarHorizontal = 0x0000;
constexpr DWORD kScrollBarVertical = 0x0001;
constexpr DWORD kScrollBarRightAlign = 0x0004;
constexpr DWORD kScrollBarBottomAlign = 0x0004;

// A page position: the page and the offsets of the window's top-left in it.
struct PagePosition {
    uint16_t page;
    uint16_t word;
    int32_t x, y;
};

// Sets the bars' ranges, visibility and thumbs from the current document;
// 1 when a bar's range end changed.
int UpdateViewScrollBars(int redraw);
// Sets the page position (null: page 1 at (0, 0)) and the bar positions.
void ScrollViewToPage(const PagePosition *position, int force, int redraw);
// A bar position to document units (into pagePos when given, else point);
// 1 when position is the end of the bar's range.
int ScrollPosToPagePosition(POINT *point, PagePosition *pagePos, int32_t position, int horizontal);
// Sets the page offsets (null: (0, 0)) and the bar positions.
void SetViewScrollOffset(const POINT *point, int redraw);
void SetDocumentWindowOffset(int32_t x, int32_t y);
// The usable client rectangle of the current view window (view-DC units):
// without visible bars and, with records shown in a list-like view, without
// the fixed header and footer areas.
void GetViewClientRect(RECT *rect);

// The bars' own range ends (the platform's bar extends its range by the
// thumb's page); the thumb share as page.
void SetBarRange(HWND bar, int32_t end, BOOL redraw);
int32_t BarEnd(HWND bar);
void SetBarThumbShare(HWND bar, int32_t scale, int32_t share);
void RemoveBarEnd(HWND bar);
