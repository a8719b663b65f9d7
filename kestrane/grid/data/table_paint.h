// Painting static table objects: a table object that holds a grid of its
// own (a crosstab printed through its print layout, a table on a form or
// report) has no view window of its own. One painting view, over a hidden
// window of class "tvu%x" made at the first paint and kept for the
// process, is loaded with the object's grid each time an object paints,
// laid out at the object's size and painted whole into the drawing
// context at the object's place.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/user/user.h"

class AGridData;
class mmViewWin;

// Paint flags of a table object: the outline only (nothing of the grid);
// output (a printed or previewed page).
constexpr uint32_t kTablePaintOutline = 0x0008;
constexpr uint32_t kTablePaintOutput = 0x0020;
// The page query of a table object: the extent it needs printed in pages.
constexpr uint16_t kObjMsgPageQuery = 53;
// Document units per logical unit (twip).
constexpr int32_t kUnitsPerTwip = 16;

// Message 3 of a static table object holding grid: the grid painted into
// the current view DC over the object's rectangle (its first rows and
// columns, as many as fit), laid out at 100 % and drawn scaled to the
// document's zoom. On an output page a crosstab taller than the
// page's content shows the page's rows: the object's part from the
// content's top, the row band moved on by the pages above (whole groups
// per page). A page across (the horizontal page number, the app-state page
// word's low 16 bits, above 1) shows the column band moved on by the pages
// before it, the row names again at its left. 0 always.
ObjectResult PaintStaticTable(DesignObject *object, const AGridData *grid, uint32_t flags, uintptr_t data);
// The table objects' window: one hidden window of class "tvu%x" (the
// program instance in hexadecimal; own twips-mapped context, double clicks,
// the button-face background), 10 x 10 pixels, a child of parent (none: a
// window of its own). Its view (made at WM_CREATE over grid, loaded at once
// and still the caller's; none: empty) shows no scroll bars and gets every
// message of the window; WM_DESTROY deletes it. The view, or null when the
// window or its view cannot be made. A second call replaces the first
// window's view: there is one.
mmViewWin *CreateTableObjectWindow(HWND parent, AGridData *grid);
LRESULT CALLBACK TableObjectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The shared painting view (the table objects' window made, a child of the
// main frame, when missing; null when no window can be had), and its end
// (the window and the view go; the next paint makes them again).
mmViewWin *TablePaintingView();
// The table objects' window made at the first message a table object gets:
// once (until ReleaseTablePaintingView; a window that went with its frame
// is made again only by a paint).
void MakeTableObjectWindowOnce();
void ReleaseTablePaintingView();
// Whether window is of the table objects' window class (the activation of
// document windows takes it for a grid window).
bool IsTableObjectWindow(HWND window);
// The page query (message 53) of a static table object holding grid,
// answered only on output pages (flags kTablePaintOutput): the extent the
// grid needs printed in pages of the object's width and the page content's
// height (cached in the grid's print width and height, measured when
// either is 0); the current view data gets the number of pages across,
// data (a RECT) the object's rectangle as tall as the grid printed. 1 when
// answered.
ObjectResult QueryStaticTablePages(DesignObject *object, AGridData *grid, uint32_t flags, uintptr_t data);
// The extents (twips) a crosstab shown in view needs printed in pages of
// page's size (twips): a width of 0 becomes the column band's, a height of
// 0 the row band's, whole groups on every page. Both 0 and 0 for a view
// that is not a crosstab; else 1.
int32_t MeasureGridPrintExtent(mmViewWin *view, const RECT &page, int32_t *width, int32_t *height);
// The height (twips) a crosstab grid needs printed in pages of width x
// pageHeight twips, the row band repeating the column headings on every
// page and never cutting a group; 0 for a grid that is not a crosstab.
int32_t MeasureTablePrintHeight(const AGridData *grid, int32_t width, int32_t pageHeight);
