// Moving through the pages of a report view in browse: Page Down and Page
// Up, and the vertical scroll bar's moves, show the page cache's pages one
// screen at a time (the page shown is the document's current page). The
// vertical bar spans the pages in scrollPages slices: the page estimate
// follows the page cache (the last page once known, else from the found
// set's count) and a thumb position names the page of its slice.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct AJoinRecord;
struct DocumentData;
struct PagePosition;
struct PanelContainer;
struct RecordInstance;

// Whether the current view shows report pages (a report in browse whose
// page cache can be had).
bool ReportPagesShown();
// Shows page (from 1) when it can be laid out: 1; else 0 and the page
// shown stays (beyond the last page, or no report pages).
int ShowReportPage(uint32_t page);
// A vertical scroll code on report pages: next or previous page (line and
// page moves alike), the first or last page, or the page a thumb position
// names. 1 when the view shows report pages (whether the page changed or
// not: there is nothing past the ends), else 0.
int ScrollReportPages(int code, int32_t position);
// Lays out the pages after page one by one until the last one; that last
// page (page itself when none follows).
uint32_t LayOutPagesToTheEnd(DocumentData *d, uint32_t page);
// Prepares the page shown and sets the bar's page estimate (scrollPages);
// when the bars' ranges or the estimate changed, or force is set, the bar
// is placed again at the current page. Nothing without report pages.
void UpdatePageScrollRange(bool force);
// The record moves of page views: the current record's copy moves to the
// next, previous, first or last record of the found set, is found on its
// page (the pages laid out as far as needed; for Last every page) and shown
// there with ShowRecordAtPlacement; the shown record number follows. The
// caller has committed the current record. 1 when it moved; 0 at either
// end (Previous then shows the number 1) or without report pages.
enum class PageMove { Next, Previous, First, Last };
int MoveOnReportPages(PageMove move);
// Shows record (of the found set) on its row, looked for from page from on
// in the direction of step (1 on, -1 back), the pages laid out as they are
// reached; the current record is not committed first. 1 when shown.
int ShowRecordOnReportPages(AJoinRecord *record, uint32_t from, int step);
// The record offset records after the first one of page (the page laid out
// under the wait cursor) shown on its row. 1 when shown; 0 beyond the last
// page or the records.
int ShowPageRecord(uint32_t page, int32_t offset);
// Makes a record instance (its record, the container it is shown in, its
// placement and area code) the current record:
// - it moves there unless the current record is that record in that
//   container at that placement. Moving with commitFirst set commits the
//   current record first (a refusal: 0, nothing moves); when the commit wrote
//   the record, the display is rebuilt and an instance of the same record
//   takes the written values (one in a panel is drawn again);
// - a move clears the marks, takes the current-record frame from the old
//   place to the new one (page views; the page of the placement is shown),
//   and installs the record: a form copies it into the current record when it
//   comes from a repeating panel (the panels on its path drawn again), else
//   shows it whole; the container, placement and area code become the
//   current record's;
// - without a move the record and area code are copied into the current
//   record.
// The record pane is refreshed. 1 when shown.
int ShowRecordAtPlacement(const RecordInstance &instance, int commitFirst);
// Whether the current record is the instance's record (on the table of its
// container) shown in that container at that placement.
bool IsCurrentInstance(const RecordInstance &instance);
// The same for a record of the view's root container shown in its body.
int ShowRecordAtPlacement(AJoinRecord *record, const PagePosition &placement, int commitFirst);
// One pixel of the window in the DC's units (at least 1).
int32_t PixelInUnits(HDC dc);
// The current-record frame of page views: a blue frame drawn inverted, so
// drawing it twice removes it, around the record's row on its page (the
// container's body moved to the placement when the row is not laid out),
// widened by a pixel. Null arguments stand for the current record,
// its placement and container. Nothing in a form, or when the placement's
// page is not the one shown.
void ToggleCurrentRecordFrame(AJoinRecord *record, const PagePosition *placement, PanelContainer *container);
// The current record's frame: shown or not (toggled when it is not so
// yet). The document remembers which, and a repaint of its page draws the
// frame again where it painted over it (RedrawCurrentRecordFrame with the
// painted rectangle, view-DC units). A rebuilt display starts without it
// (ForgetCurrentRecordFrame: the whole window is drawn again).
void ShowCurrentRecordFrame(bool shown);
void ForgetCurrentRecordFrame();
void RedrawCurrentRecordFrame(const RECT &painted);
// The frames of the marked records' rows on page, drawn again within the
// painted rectangle (view-DC units) after a repaint; the current record's
// row is left to its own frame.
void RedrawMarkedRecordFrames(uint32_t page, const RECT &painted);
// Where that frame is drawn, in the units of the view's DC (zoomed document
// units; the window's pixels without a view DC); empty when it is not
// drawn. The current record's frame in the window's pixels.
RECT CurrentRecordFrameRect(AJoinRecord *record, const PagePosition *placement, PanelContainer *container);
RECT CurrentRecordFrameClientRect();
// The record instance of the report row under the view-DC point (x, y) on
// the page of placement (the page shown when 0): a new copy of the row's
// record (the caller frees it), the root container (the only one a report
// row shows: another container finds nothing), the row's placement and
// device rectangle and the body's area code. 1 on a hit.
int FindInstanceAtPoint(PanelContainer *container, const PagePosition &placement, int32_t x, int32_t y,
                        RecordInstance *out);
// A press on a report row that no object took (view-DC point): the row's
// record becomes the current record; with Shift or Ctrl (keys) it is
// marked or unmarked instead and its frame toggled. The current record is
// committed first (a refusal: 0). A press on the current record's own row
// changes nothing (1). 0 when no row lies under the point.
int PickReportRow(int32_t x, int32_t y, WPARAM keys);
// After records left a report: the page cache starts again, the page shown
// stays within the pages there are, and neighbour (null: none) is shown on
// its row when it lies on the pages around the one shown; else the display
// is rebuilt.
void ShowRecordAfterDeletion(AJoinRecord *neighbour);
