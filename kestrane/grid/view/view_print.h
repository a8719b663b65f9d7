// Printing a worksheet: its print layout, a report-like view block of its
// own that stands in for the document's view while the worksheet prints.
// A table grid's layout has one field box per column in the body and the
// column's heading above it in the page header (both marked as generated);
// the grid's flags size the page header for a title (8960 units) and the
// page footer for the date and page number (5120 units) and put those parts
// there: the part assistants of GridViewHooks when the program has them,
// else text objects with the title, the date marker and the page-number
// text. A crosstab's layout holds, below the page header, a band of the
// page's height shown once, with a static table object that shows a copy
// of the grid (a refresh gives it a new copy).
#pragma once

#include <cstdint>
#include <optional>

#include "kestrane/grid/view/view_render.h"
#include "kestrane/grid/view/view_window.h"

// Bit of a design object's area word marking what the layout generated.
constexpr uint16_t kGeneratedObjectMark = 0x8000;

// The layout made into existing (or a new block when none): its handle,
// none when it cannot be made. The document's current view, zoom, mode
// and state words and the join's changed byte are as they were after.
HGLOBAL MakeGridPrintLayout(mmViewWin *view, HGLOBAL existing);
// A static table object showing a copy of the view's grid, made in area of
// the layout (current) with the area's width and height: its index in the
// layout's object table, 0 when it cannot be made.
uint16_t AddGridTableObject(mmViewWin *view, HGLOBAL layout, const AreaRef &area);
// The field boxes and headings of the columns, with the layout current;
// the number of columns placed.
int32_t LayOutTableColumnsForPrint(mmViewWin *view, HGLOBAL layout);
// The generated objects of the view's print layout made again from the
// grid in the same block (the other objects stay). 0 without a layout.
int32_t RefreshGridPrintLayout(mmViewWin *view);
// Frees the view's print layout (none after).
void DropGridPrintLayout(mmViewWin *view);
// The page set-up of a grid view (its SetUpPage operation): with a device
// mode (taken over) or a printer change that is stored, else the page
// set-up dialog runs over the view's. A change lays the view (or, for
// another printer, every document) out again and drops the print layout.
// A view showing its pages leaves them meanwhile and shows them again in
// the resting mode (64) from a new layout. 1 when something changed.
int32_t SetUpGridViewPage(mmViewWin *view, int32_t printerChange, HGLOBAL devMode);
// Asked while the view prints (inside its render context) with a device
// mode or a printer change, the document's view takes the change and the
// context is entered again, as deep, over a layout made for it (the
// layout's grid-view field naming the view).
//
// The document printing's take-over of a printer or device mode chosen in
// its dialog for a grid's print layout: the grid's page set-up with them;
// nothing (0, the device mode freed) without a view.
int32_t CallViewPageSetUp(mmViewWin *view, int32_t printerChange, HGLOBAL devMode);
// Prints the grid through its print layout (PrintDocument's mode). A grid
// not showing its pages shows them for the print (command 4349, so they
// read through a table set as when shown) and the grid again afterwards.
int32_t PrintGridView(mmViewWin *view, uint16_t mode);

// The frame around printing or writing the pages a grid shows: the view's
// document made current, the render context entered, design off, the
// layout naming its grid, and the document keeping its found set while
// the pages are laid out (not under view kind 2); undone at the end of
// the scope.
class PagesOutputFrame {
  public:
    explicit PagesOutputFrame(mmViewWin *view);
    ~PagesOutputFrame();
    PagesOutputFrame(const PagesOutputFrame &) = delete;
    PagesOutputFrame &operator=(const PagesOutputFrame &) = delete;

  private:
    mmViewWin *view_;
    std::optional<FoundSetKept> keep_;
};
