// The picture conversions of the image control: a bitmap file read into a
// memory block, stored bitmap bytes or a stored metafile turned into a
// device bitmap, and a bitmap turned back into bitmap-file bytes for a
// control's record. Every reader checks each size and offset against the
// bytes present; failures answer 0 (or a null handle) and leave nothing
// behind but the caller's block.
#pragma once

#include <cstdint>

#include "ide/controls/memory_block.h"
#include "platform/base/types.h"
#include "platform/som/som.h"

class IGBitmap;

namespace zorva {

// The 64-byte header a stored bitmap carries in its block.
constexpr uint32_t kExtendedHeaderSize = 64;
constexpr uint16_t kBitmapFileKey = 0x4D42; // "BM"
constexpr uint32_t kPlaceableMetafileKey = 0x9AC6CDD7u;

// The colours a header of the given bit count implies: 2, 16, 256, 2^24,
// else 0.
uint32_t ColoursForBitCount(uint32_t bits);

// The file less its 14-byte header into block; bitsOffset counts from the
// block's start. 1, or 0 for a missing, short or non-"BM" file.
int32_t readBitmapFile(const char *path, MemoryBlock &block, uint32_t *bitsOffset);
// A device bitmap from block (an information header of 12, 40 or 64 bytes,
// the colour table, the bits at bitsOffset, 0: right after the table); 0
// when anything does not fit.
HBITMAP bitmapFromDib(const MemoryBlock &block, uint32_t bitsOffset);
// A device bitmap of width x height pixels showing the metafile in block
// (its own window scaled to the whole bitmap); 0 when the bytes are no
// metafile or its window is empty.
HBITMAP bitmapFromMetafile(const MemoryBlock &block, int32_t width, int32_t height);
// The bitmap's 64-byte header, colour table and bits into block. 1 or 0.
int32_t dibFromBitmap(const IGBitmap *bitmap, MemoryBlock &block, uint32_t *colourBytes, uint32_t *imageBytes);
// The stored picture: a 4-byte total and a bitmap file, or the byte FF
// without image bytes. 1, the stream's status, or 8 for an empty block.
int32_t writeDibToStream(SOMObject *stream, const MemoryBlock &block, uint32_t colourBytes, uint32_t imageBytes);
// A stored bitmap file image at the stream's position into block. 1 or 0.
int32_t readDibFromStream(SOMObject *stream, MemoryBlock &block, uint32_t *bitsOffset);
// A stored metafile (placeable or not) at the stream's position into block
// (from its 18-byte header on). With a placeable header *placeable is 1 and
// the size in twips comes from its box and units per inch; else the three
// outputs stay as they were. 1 or 0.
int32_t readMetafileFromStream(SOMObject *stream, MemoryBlock &block, int32_t *placeable, int32_t *widthTwips,
                               int32_t *heightTwips);
// 1 when a byte other than FF comes next.
int32_t streamHasPicture(SOMObject *stream);

} // namespace zorva
