// Rendering a grid view into another device context and writing its cells
// as text: the whole grid (or, for a copy, its selected block) laid out
// regardless of the window's size and scroll position, painted and
// measured, then everything put back.
#pragma once

#include <cstdint>

#include "kestrane/grid/view/view_window.h"

// The registered clipboard format of tables of cells: cells end at byte 3,
// data rows at byte 11, header rows at byte 12.
constexpr const char *kTvTextFormatName = "TV Text";
UINT TvTextFormat();

// Separators of the two dialects of text output.
constexpr char kTvTextCellEnd = 3;
constexpr char kTvTextRowEnd = 11;
constexpr char kTvTextHeaderRowEnd = 12;

// Whether a render-mode property is set on the current view window:
// nonzero, "CellixQuery" only with the value 1.
bool RenderModeSet(const char *name);

// Starts the text output in format (CF_TEXT: tabs and CR LF; else "TV
// Text" separators), dropping one that was running.
void BeginTextOutput(mmViewWin *view, uint32_t format);
// Ends it: the written text as a zero-terminated global block (the
// caller's), or null when none was running or the text could not grow.
HGLOBAL EndTextOutput(mmViewWin *view);
void WriteCellSeparator(mmViewWin *view);
void WriteRowEnd(mmViewWin *view);
void WriteHeaderRowEnd(mmViewWin *view);
// Appends text without its terminating zero (nothing for an empty text).
void WriteText(mmViewWin *view, const char *text);

// Writes the cells of the selected block into the running text output: each
// cell's text as painted in text mode, a cell separator between the cells
// of a row and a row end after each row (no header rows). Nothing without a
// block or outside text output.
void WriteSelectedTableText(mmViewWin *view);

// Draws the grid into dc (in text mode: into the text output), the whole
// grid unless "CopyViewRender" asks for the selected block alone; the
// extent of what was drawn in twips into *extent (each direction at most
// 16383, the column header's height added). 0 without a selection.
int32_t RenderGridByMode(mmViewWin *view, HDC dc, SIZE *extent);

// The grid as text in format (CF_TEXT or "TV Text"): a global block (the
// caller's), or null for another format or a grid that cannot be written.
HGLOBAL RenderGridText(mmViewWin *view, uint32_t format);

// The quick view of a grid (the picture the document save and the OLE
// rendering ask the view window for, message 0x407): CF_METAFILEPICT, a
// metafile of the whole grid (in a 12000 x 10000 twips frame whose
// SetWindowExt records are rewritten to the grid's extent, given in
// HIMETRIC; "QuickViewRender" keeps the grid's own units; "AllowResize"
// with "IPExtentLogW"/"IPExtentLogH" sets the extent and is removed), or
// the grid as text (CF_TEXT, "TV Text"). A global block (the caller's), or
// null before the document's display is built, for another format, or
// when memory fails.
HGLOBAL RenderQuickView(mmViewWin *view, uint32_t format);

// Edit > Copy of the grid: the selected block (the whole grid when nothing
// or everything is selected) goes to the clipboard as "TV Text" and as
// plain text. 1 when the clipboard took it.
int32_t CopyGridToClipboard(mmViewWin *view);

// The render context: the view's print layout stands in for the document's
// current view while a grid view prints or previews. Only the outermost
// enter puts the document's view, mode word and state word aside (the depth
// is counted on the view), and only the last leave puts them back. A
// checked call does nothing for a view without a print layout or outside a
// render mode.
void EnterRenderContext(mmViewWin *view, bool checked);
void LeaveRenderContext(mmViewWin *view, bool checked);

// The print-layout mode of a grid view (render mode 64 of command 4349):
// the document shows the view's print layout as pages in its window. Enter
// makes a fresh layout (the grid's scroll bars and an open edit end); with
// update the document's mode word takes the mode and the preview zoom.
// Leave commits the current record; with restore the document is back in
// browse with the grid laid out again and the layout dropped.
constexpr uint16_t kRenderModeLayout = 64;
void EnterGridViewMode(mmViewWin *view, uint16_t mode, bool update);
void LeaveGridViewMode(mmViewWin *view, bool restore);
// Leaves the pages for the grid (LeaveGridViewMode with restore), ending
// the pages' table set unless a crosstab keeps it.
void LeaveGridPages(mmViewWin *view);
// While it lives, the current document keeps its found set through display
// rebuilds made for a grid's pages (kDocumentKeepsFoundSet), unless the
// join's view kind brings the found set along anyway or the bit is set
// already; the bit it set is cleared at the end of its scope.
class FoundSetKept {
  public:
    explicit FoundSetKept(bool wanted = true);
    ~FoundSetKept();
    FoundSetKept(const FoundSetKept &) = delete;
    FoundSetKept &operator=(const FoundSetKept &) = delete;

  private:
    bool set_ = false;
};
// A message to the document's view window while it shows the print layout
// of its grid: printing, page set-up, leaving for another mode and the
// grid's own commands go to the grid; the rest (painting, scrolling,
// paging) is the document's handling of the layout. 0 when the document
// does not show a grid's print layout (nothing done), else 1 and the
// answer in *out.
int32_t GridViewModeMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, intptr_t *out);
