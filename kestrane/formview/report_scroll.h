// Moving through the pages of a report view in browse: Page Down and Page
// Up, and the vertical scroll bar's moves, show the page cache's pages one
// screen at a time (the page shown is the document's current page). The
// vertical bar spans the pages in scrollPages slices: the page estimate
// follows the page cache (the last page once known, else from the found
// set's count) and a thumb position names the page of its slice.
#pragma once

#include <cstdint>

struct AJoinRecord;
struct PagePosition;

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
// Prepares the page shown and sets the bar's page estimate (scrollPages);
// when the bars' ranges or the estimate changed, or force is set, the bar
// is placed again at the current page. Nothing without report pages.
void UpdatePageScrollRange(bool force);
// Makes record, found on a report page at placement (the page and the
// row's top-left in document units), the current record. When it moves
// there (another place or another record) and commitFirst is set, the
// current record is committed first (a refusal: 0, nothing moves); the
// marks go. The record pane is refreshed. 1 when shown.
int ShowRecordAtPlacement(AJoinRecord *record, const PagePosition &placement, int commitFirst);
// After records left a report: the page cache starts again, the page shown
// stays within the pages there are, and neighbour (null: none) is shown on
// its row when it lies on the pages around the one shown; else the display
// is rebuilt.
void ShowRecordAfterDeletion(AJoinRecord *neighbour);
