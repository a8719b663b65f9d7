// The chart's side of its links: the link list the chart's own sheet
// keeps, the forwarding callback through which linked values reach the
// sheet, the stored form of link texts, the link section of the chart
// stream, and the link operations of the chart's requests and properties.
#pragma once

#include <cstdint>

#include "chart/data/link_manager.h"

struct ChtDataSheet;

// Bytes of the stored text field of a link record: UCS-2, little-endian,
// its terminator inside (so at most 249 characters).
constexpr uint32_t CHT_LINK_STORED_TEXT_BYTES = 500;

// The link list of the chart's own sheet, made when make is set and the
// sheet has none (with the link server's OLE context while a data-sheet
// block holds the service table bound); null without a sheet (or memory).
ChtLinkList *chChartLinks(ChtInstance *chart, bool make);
// Frees a sheet's link list (the sheet is freed).
void chFreeSheetLinks(ChtDataSheet *sheet);
// Frees the link list of the chart's sheet (the sheet is about to be
// replaced); the data block no longer names it.
void chFreeChartLinks(ChtInstance *chart);

// The forwarding callback of the chart's links: every call goes on to the
// link store callback (lm_stor) with the link's client context; the begin
// and end of a read arrive as its kinds 2 and 3.
int chLinkForward(int code, void *context, int two, ImportCell *cell);

// Link texts between the form in memory (ANSI) and the stored form: into
// at most size bytes, 0 on success, 1 when the text does not fit or the
// stored text has no terminator inside its field.
int32_t chLinkTextToStored(char *destination, uint32_t size, const char *source);
int32_t chLinkTextFromStored(char *destination, uint32_t size, const char *source);

// The link section of the chart stream: written from the sheet's list (1
// when it cannot be), read into a new list of the sheet and refreshed (1
// when the section breaks its rules).
int32_t chChartLinksSave(ChtStream *stream, ChtInstance *chart);
int32_t chChartLinksLoad(ChtStream *stream, ChtInstance *chart);

// A new external link of a data item from a UCS-2 link text (active,
// automatic, connected at once); none for an empty or bad text.
ChtLink *chCreateLinkFromText(ChtInstance *chart, uint32_t item, const uint16_t *text);

// The 16-bit state of a data item's link (its client word; 0 without one).
uint16_t chLinkState(ChtLinkList *list, uint32_t item);
void chSetLinkState(ChtLinkList *list, uint32_t item, uint16_t state);
// The list's automatic-update setting; setting it switches every link to
// automatic or manual.
int32_t chLinksAutomatic(const ChtLinkList *list);
void chSetLinksAutomatic(ChtLinkList *list, int32_t on);
// Connects and reads every active link again (one read per server).
void chUpdateAllLinks(ChtLinkList *list, int32_t display);
