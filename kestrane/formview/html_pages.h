// The current view published as a set of HTML files: one file per page (a
// form page, or a report page), an index page linking them all and a
// closing "Last Page" file, each named from one base name.
//
// The view is walked at 100 % from the origin, in preview (view_export.h),
// its objects handing their texts to the collector (view_text_items.h, with
// edges); html_writer.h turns each page's collection into a table.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct WebOptions;

// Page numbers of the closing page and of the index for PageFileName.
constexpr int32_t kHtmlLastPage = -1;
constexpr int32_t kHtmlIndexPage = -2;
// At most this many report pages are laid out for one publishing.
constexpr int32_t kHtmlPageLimit = 32000;

// Writes the pages; the number of the page after the last one written (1
// when none was), 0 without a base name. Files that cannot be created are
// skipped (the others are still written) and counted in *failedFiles
// (may be null).
int32_t WriteViewHtmlPages(const char *base, const WebOptions &options, int32_t *failedFiles = nullptr);

// The file name of page (0 and 1 the first, -1 the closing page, -2 the
// index) for base: "name.ext", "name_n.ext", "name_last.ext",
// "name_index.ext", where ext is the text after the last "." that follows
// every separator ("\", "/" or ":"); a base without one ends in ".". With
// strip the directory part is left out (for links).
std::string PageFileName(const char *base, int32_t page, int strip);

// Creates (or empties) file and writes the first length bytes of block: 1
// when written, 0 when an argument is missing, the block cannot be locked
// or the file cannot be created or written whole.
int WriteBlockToFile(const char *file, HGLOBAL block, int32_t length);
