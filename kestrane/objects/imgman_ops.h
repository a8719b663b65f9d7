// Images of the image manager: a handle to a small movable block, the
// image record, that keeps the filter reading the image and what has been
// read (the bitmap's bits). Every operation checks the handle's signature,
// leaves a status code for the calling thread (imgman.h) and, on failure,
// the error text. Rectangles are (left, top, right, bottom) inclusive with
// row 0 the picture's top row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kestrane/objects/imgman.h"
#include "platform/base/types.h"
#include "platform/kernel/locked_block.h"

// The largest pixel area one load may take; above it a load answers status
// 18 (a copy then reads the image in bands).
constexpr uint64_t kImgMaxPixelBytes = 0xF90000;
constexpr uint32_t kImgSourceCopy = 0xCC0020;

// A progress procedure: the image, the percentage done, its data.
using ImgStatusProc = int32_t (*)(intptr_t image, int32_t percent, intptr_t data);

struct ImageRecord {
    char signature[4]; // "IM20"
    HGLOBAL header;    // information header and colour table
    uint32_t flags;    // zvsim::kImgFilterDraws ... kImgFromMemory
    int32_t width, height;
    intptr_t filterHandle;
    int32_t filterRow; // -1: made from memory
    HGLOBAL bits;      // header, colour table, rows bottom-up; null when not loaded
    HBITMAP deviceBitmap;
    HMETAFILE metafile;
    int32_t boundingBox[4];
    uint32_t rop;
    zvsim::ImgStream *sourceStream;
    void *ownedStream; // the stream made over a picture block, closed with the image
    intptr_t statusProc;
    intptr_t statusData;
    intptr_t statusParam;
    int32_t pageCount;
    int32_t currentPage;
};

// The locked record of an image handle, unlocked when it goes; null (status
// 8 and its text) for a handle whose block is no image record.
class LockedImage {
  public:
    explicit LockedImage(HGLOBAL image);
    ImageRecord *operator->() const { return record_; }
    ImageRecord *get() const { return record_; }
    explicit operator bool() const { return record_ != nullptr; }

  private:
    kst::Locked<ImageRecord> lock_;
    ImageRecord *record_ = nullptr;
};

// Bytes of one row of width pixels at bitCount bits, padded to 4.
uint32_t ImgStride(int64_t width, int bitCount);
// The colours of an information header's table (its used-colours count, or
// 2, 16, 256 for 1, 4, 8 bits, else none).
uint32_t ImgColourCount(const uint8_t *info);

// A new bits block of width x height (zero pixels) with the header and
// colour table of info; null (status 6) when it cannot be had.
HGLOBAL ImgNewBitsBlock(const uint8_t *info, int32_t width, int32_t height);

// Opens an image from a stream at offset (type: the extension whose filter
// reads it; null: the name's).
HGLOBAL ImgOpenStream(const char *sourceName, zvsim::ImgStream *stream, int32_t offset, const char *type);
// Opens the picture of the picture block whose handle is at block.
HGLOBAL ImgOpenSolo(const HGLOBAL *block, const char *type);
HGLOBAL ImgOpenEmbedded(const HGLOBAL *block, int32_t offset, int32_t length, const char *type);

// The information header (owned by the image) and the flags.
const uint8_t *ImgGetInfo(HGLOBAL image, uint32_t *flags);
bool ImgGetInfoCopy(HGLOBAL image, uint8_t *header40, uint32_t *flags);
// Loads a rectangle (null: the whole image) when nothing is loaded; given
// a rectangle, the image becomes that rectangle.
int32_t ImgLoadPixels(HGLOBAL image, const RECT *rect);
// copy 0: the image's own bits (loaded when needed); otherwise a new block
// of the rectangle (null: the whole image) for the caller.
HGLOBAL ImgGetDIB(HGLOBAL image, bool copy, const RECT *rect);
int32_t ImgDrawForScreen(HGLOBAL image, HDC dc, const RECT *dest, const RECT *source);
HGLOBAL ImgFromDIB(HGLOBAL bits);
bool ImgClose(HGLOBAL image);
bool ImgUnload(HGLOBAL image, bool bits, bool deviceBitmap, bool metafile);
bool ImgStatusFunc(HGLOBAL image, intptr_t proc, intptr_t param, intptr_t data);
bool ImgGetPage(HGLOBAL image, int32_t *page);
bool ImgGetPageCount(HGLOBAL image, int32_t *count);
int32_t ImgSetPage(HGLOBAL image, int32_t page);
uint32_t ImgGetROP(HGLOBAL image);
bool ImgSetROP(HGLOBAL image, uint32_t rop);
bool ImgInvert(HGLOBAL image);
HGLOBAL DuplicateGlobalBlock(HGLOBAL block);

// Loads the rows of rect (whole width of the rectangle) through the
// image's filter into a new bits block; null with the status set.
HGLOBAL LoadImageRect(ImageRecord *record, HGLOBAL image, const RECT &rect);

// ---- copy, crop and scaling --------------------------------------------------

// Combine flags of 1-bit reductions.
constexpr uint32_t kImgCombineAll = 2; // a destination bit is set when all its sources are
constexpr uint32_t kImgCombineAny = 4; // ... when any is
// Above this many bytes of source rows a scaled copy reads the image in
// bands of at most this many bytes.
constexpr uint32_t kImgBandBytes = 0xFFFFF;

// Which source columns feed each destination column, built once per copy.
struct ScalerTable {
    int bitsPerPixel = 0;
    int32_t firstColumn = 0;
    int32_t sourceWidth = 0, destinationWidth = 0;
    uint32_t sourceStride = 0;
    uint32_t sourceSpanBytes = 0;
    uint32_t destinationRowBytes = 0;
    uint32_t combineFlags = 0;
    // Enlarging: how often each source column repeats. Reducing (or equal):
    // the first source column of each destination column's group (from
    // firstColumn) and the group's width.
    std::vector<int32_t> repeats;
    std::vector<int32_t> groupStart;
    std::vector<int32_t> groupWidth;
};

ScalerTable *BuildScaler(int32_t sourceWidth, int32_t destinationWidth, int bitsPerPixel, uint32_t sourceStride,
                         int32_t firstColumn, uint32_t combineFlags);
void FreeScaler(ScalerTable *table);
// Writes destinationRows rows from sourceRows rows (both areas bottom-up,
// the first skip source rows passed over).
void ScaleRows(const uint8_t *source, uint8_t *destination, int32_t sourceRows, int32_t destinationRows, int32_t skip,
               const ScalerTable &table);
// One destination bit per source group: set when all (any) of its bits are.
void MergeBilevelAll(const uint8_t *row, uint8_t *destination, const ScalerTable &table);
void MergeBilevelAny(const uint8_t *row, uint8_t *destination, const ScalerTable &table);
// Copies rect's rows, top to bottom, from the bits whose header is
// sourceHeader and whose top stored row (the picture's row 0) starts at
// sourceTopRow, into rows from destinationTopRow down.
void CopyDibRect(const uint8_t *sourceHeader, const uint8_t *sourceTopRow, uint8_t *destinationTopRow,
                 const RECT &rect);
// The rows of one band of a copy in bands: source rows (a band holds at
// most kImgBandBytes) and the destination rows they make.
void ImgBandRows(uint32_t sourceStride, int32_t sourceRows, int32_t destinationRows, int32_t *perBand,
                 int32_t *destinationPerBand);
// A new image of newWidth x newHeight (0: the image's own) from rect (null:
// the whole image): a copy, a crop or a scaled copy.
HGLOBAL ImgCopy(HGLOBAL image, int32_t newWidth, int32_t newHeight, const RECT *rect, uint32_t combineFlags);

// ---- keyword blocks -------------------------------------------------------

// A new block holding text (upper-cased), or an empty one of 53 bytes' room.
HGLOBAL KeywordBlockCreate(const char *text);
// 0 with the key's value (at most room - 1 characters), 1 when the key is
// not there. A key matches only at the start of an entry.
int KeywordBlockGet(HGLOBAL block, const char *key, char *value, size_t room);
// Removes the key's entry and, with a value, appends a new one; the block
// (grown and perhaps moved) comes back.
HGLOBAL KeywordBlockSet(HGLOBAL block, const char *key, const char *value);
void KeywordBlockFree(HGLOBAL block);

// ---- palettes, metafiles, printing ----------------------------------------

// The logical palette of the colour table; null without one.
HPALETTE ImgGetPalette(HGLOBAL image);
// An image of a metafile (owned by the image from then on) whose picture
// lies in rect.
HGLOBAL ImgFromWMF(HMETAFILE metafile, const RECT &rect);
// A vector image's metafile (read through its filter when needed), still
// the image's; box (may be null) receives its bounding box.
HMETAFILE ImgGetWMF(HGLOBAL image, RECT *box);
// Plays a vector image's metafile so that source (in picture units from
// the bounding box) fills dest.
int32_t ImgDrawMetafile(const ImageRecord &record, HDC dc, const RECT &dest, const RECT &source);
bool ImgDrawForPrinter(HGLOBAL image, HDC dc, const RECT *dest, const RECT *source);
// Builds the image's device bitmap: from its bits, or its metafile played
// into width x height.
int32_t ImgMakeDeviceBitmap(HGLOBAL image, HDC dc, int32_t width, int32_t height);
// A new device bitmap of the image for the caller.
HBITMAP ImgGetDDB(HGLOBAL image, HDC dc);
// Puts the image's bits (format 8) or metafile picture (format 3) on the
// clipboard, which is not emptied first; 19 when it refuses them.
int32_t ImgToClipboard(HGLOBAL image);
// An image of the clipboard's bits, else of its metafile picture.
HGLOBAL ImgFromClipboard();
// The entries the manager does not offer answer 0.
int ImgUnsupported(HGLOBAL image);
