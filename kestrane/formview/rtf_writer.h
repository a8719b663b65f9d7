// Rich Text Format output of a view: the document header with its font
// and colour tables, a page body of absolutely placed frames (one per
// collected text item, view_text_items.h), the rich-text body of a
// formatted text object and the completion of the colour table.
//
// An export runs BuildRtfHeader once; per page the objects collect their
// items, BuildRtfPageBody (and BuildPlainTextPage) write them, then
// ClearCollectedItems; at the end FillRtfColorTable on the joined text.
// The colour table lives from one header to the next. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/gdi/metafile.h"

// The end of every page body; FillRtfColorTable closes the document over
// the last one.
constexpr const char *kRtfPageBreak = "\\pard\\page\\par";

// The header into a new movable block (*out, 20 bytes more than the text):
// its length + 2, or 0 (no block). Empties the colour table.
int32_t BuildRtfHeader(HGLOBAL *out);
// The collected items as frames into a new movable block (*out), the page
// break last: length + 2, or 0 when there is no item or no memory. Each
// item keeps its frame as its cached rich text. A picture page asks the
// current document's view window (kViewMsgPagePicture) for a picture of
// the page and writes it instead (RtfPicturePage); 0 when none comes.
int32_t BuildRtfPageBody(HGLOBAL *out, int picturePage);
// The view window's answer to this message (wParam kPagePictureMetafile):
// a movable block holding a METAFILEPICT of the page, or null. The caller
// releases the metafile and the block.
constexpr UINT kViewMsgPagePicture = 1031;
constexpr WPARAM kPagePictureMetafile = 3;
// A page holding one picture: margins from the body within the page, the
// picture scaled to at most the body's height less two inches, its
// metafile's bytes in hex, the page break last (rectangles in twips,
// extents in hundredths of a millimetre). False when the metafile cannot
// be read or an extent is not positive.
bool RtfPicturePage(const METAFILEPICT &picture, const RECT &body, const RECT &page, std::string *out);
// Writes the colours of the table over the header's placeholders of the
// joined text in block (length characters) and closes the document over
// the last page break: 1, or 0 when the block cannot be locked or holds
// no colour table.
int FillRtfColorTable(HGLOBAL block, int32_t length);
// The frame of a formatted text object (the formatted-text control's saved
// form, format 300 or later) placed at rect (twips) with its rich-text
// body, into *out; false for other data or text that does not decode.
bool RtfFromFormattedText(const uint8_t *data, uint32_t size, const RECT &rect, std::string *out);
// The colour table is the one the rich-text library shares
// (RegisterColourKey); fonts are numbered by FindTypefaceByName.
