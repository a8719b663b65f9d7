// A report-like view (every kind but forms) rendered page by page into two
// movable blocks: a rich-text document of positioned frames (rtf_writer.h)
// and the plain text of the same items, one page after the other.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Shown when the walk gave no rich text at all.
constexpr int32_t kMsgNoRtfRendered = 33459;

// 1 when the walk ran (*text and *rtf then hold the caller's blocks, either
// may be null), 0 for a form view (nothing changed) or when the rich-text
// header could not be built (no blocks). picturePages asks the writer for
// each page as a picture (BuildRtfPageBody). The view's drawing, preview,
// zoom and scroll origin are restored on every way out.
int RenderViewAsRtf(HGLOBAL *text, HGLOBAL *rtf, int picturePages);
// True while RenderViewAsRtf walks the view.
bool RtfRenderingInProgress();

// Joins piece (pieceLength bytes, the last two closing its text) onto
// *total (*totalLength bytes): the first piece becomes the total; a further
// one is copied over the total's last two bytes (the total grows to hold
// it, with 20 bytes to spare), the piece is freed and the length grows by
// pieceLength - 2. 0 when the block cannot grow or be locked (the piece
// and the total are then the caller's to free).
int AppendMemoryBlock(HGLOBAL piece, HGLOBAL *total, int32_t *totalLength, int32_t pieceLength);
