// A view page's collected text items (view_text_items.h, collected with
// edges) as one HTML table, and the index page of a published page set.
//
// The table's column and row boundaries are the distinct edges of the
// items; each item becomes one cell spanning the columns and rows between
// its edges. Every text, title and attribute value is escaped (&, <, >,
// "), link targets are quoted, and spans are at least 1.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/base/types.h"

struct TextItem;

// The publishing options, in the order the web options record keeps them
// (settings 38371-38375).
struct WebOptions {
    int32_t linkIndex = 0; // the navigation line also links the index page; an index page is made
    int32_t border = 0;    // "<table border>"
    int32_t navigationTop = 0;
    int32_t navigationBottom = 1;
    std::string note; // written after the table when not empty
};

// Formats of the language module the writers fill (at most 500 bytes each).
enum : int32_t {
    kHtmlIndexHead = 38383,       // the view name
    kHtmlIndexTail = 38384,       // the first and the last page file
    kHtmlNavigation = 38385,      // first, previous, next, last page file
    kHtmlNavigationIndex = 38386, // the same and the index file
    kHtmlNote = 38387,            // the note, twice
    kHtmlPageTail = 38388,
};
constexpr size_t kHtmlFormatSize = 500;
// Links of the index page in one table row.
constexpr int32_t kHtmlLinksPerRow = 15;

// The links name the page files of base without directory (PageFileName,
// html_pages.h).
//
// Page pageNumber of the collected items into a new movable block (*out):
// the text's length, or 0 and no block when there are no items or edges or
// no memory.
int32_t BuildHtmlTablePage(HGLOBAL *out, const char *base, int32_t pageNumber, const WebOptions &options);
// The index page of pageCount pages into a new movable block (*out): its
// length, or 0 and no block when the options make no index page.
int32_t BuildHtmlIndexPage(int32_t pageCount, const char *base, HGLOBAL *out, const WebOptions &options);
// One item's cell appended to out (spans at least 1); the cell's length is
// kept in the item.
void WriteHtmlCell(TextItem *item, std::string *out, int32_t columnSpan, int32_t rowSpan);

// The FONT SIZE (1-7) of a text of points points.
int HtmlFontSize(int32_t points);
// text with &, <, > and " written as entities.
std::string HtmlEscape(const std::string &text);
// A format of the language module filled with texts (printf's %s each, a
// %d taking the next as text too); at most kHtmlFormatSize - 1 bytes.
std::string FormatHtmlText(int32_t formatId, std::initializer_list<std::string> args);
