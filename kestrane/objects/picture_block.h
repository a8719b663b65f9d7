// Picture blocks: every picture the program keeps (a picture object's
// picture, a picture field's value, a picture on its way to or from a file)
// travels as one movable global block that starts with a 23-byte header
// naming the picture's kind, followed by the picture's bytes. The bytes are
// stored in documents and field values, so every offset is fixed
// (little-endian):
//
//   0  totalSize (4)   the picture's size, header included
//   4  headerSize (2)  always 23
//   6  tag (4)         kPlainPicture, kPictureWithDrawing, kDrawingPicture
//   10 typeName (4)    "WMF", "BMP", "OLE" or an image file's extension
//   14 reserved (1)
//   15 mapMode, metaExtentX, metaExtentY (2 each, signed): metafiles only
//   21 reserved (2)
//
// A picture with a drawing holds the picture (its totalSize covering only
// itself) followed by a second block of tag kDrawingPicture and type "WMF";
// an empty drawing is a lone 23-byte header of tag 0 and an empty type.
// Every reader here is bounded by the block's or the file's real size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/metafile.h"

constexpr uint32_t kPictureHeaderSize = 23;
constexpr uint32_t kPlainPicture = 0xABCD;
constexpr uint32_t kPictureWithDrawing = 0xABCE;
constexpr uint32_t kDrawingPicture = 0xABCF;
// The metafile type (also the metafile file extension) and the bitmap type.
constexpr const char kMetafileType[] = "WMF";
constexpr const char kBitmapType[] = "BMP";
constexpr const char kOleType[] = "OLE";
// Default size of a metafile without extents, in 1/1440 inch.
constexpr int32_t kDefaultPictureExtent = 5760;

// Messages of the picture file writer.
enum : int32_t {
    kMsgPictureFileInUse = 32940,   // "%s": the file is in use
    kMsgPictureFileCreate = -9998,  // "%s": the file cannot be made
    kMsgPictureBlockLocked = 33088, // the picture cannot be reached
    kMsgPictureFileReplace = -9975, // "%s": the old file cannot be replaced
};

// The header's fields as read from (and written to) the first 23 bytes.
struct PictureBlock {
    uint32_t totalSize = 0;
    uint16_t headerSize = kPictureHeaderSize;
    uint32_t tag = 0;
    char typeName[4] = {};
    int16_t mapMode = 0;
    int16_t metaExtentX = 0;
    int16_t metaExtentY = 0;
};

// False when fewer than 23 bytes are given or the header's sizes do not fit
// inside size (headerSize below 23, totalSize beyond size or below
// headerSize). The type name always ends in a NUL.
bool ReadPictureHeader(const uint8_t *bytes, size_t size, PictureBlock *out);
void WritePictureHeader(const PictureBlock &header, uint8_t *bytes);

// Header bytes 15-22 and the 32-bit metafile picture: 16-bit values
// sign-extended on the way in, the handle word written as 0.
void MetafilePict16To32(const uint8_t *bytes, METAFILEPICT *out);
void MetafilePict32To16(const METAFILEPICT &pict, uint8_t *bytes);

// A clipboard METAFILEPICT block (moveable, MM_ANISOTROPIC) handing over
// mf with the extent given (hundredths of a millimetre); null when the block
// cannot be had, mf then deleted.
HGLOBAL NewMetafilePictBlock(HMETAFILE mf, LONG xExt, LONG yExt);

// A new block of the metafile's bits (tag kDrawingPicture when drawing is
// set, else kPlainPicture), or null.
HGLOBAL PackMetafileBlock(const METAFILEPICT *pict, bool drawing);
// A new metafile made from a "WMF" block; out (may be null) receives the
// header's picture with it. With drawing: the drawing part of a block (the
// second header of a picture with a drawing). Null for other blocks.
HMETAFILE MetafileFromBlock(HGLOBAL block, METAFILEPICT *out, bool drawing);
// A new block of the picture followed by the drawing (only its 23-byte
// header, tag 0, when the drawing's metafile holds no objects); tag
// kPictureWithDrawing when the whole drawing was appended. When the new
// block cannot be had, the picture block itself comes back.
HGLOBAL AppendDrawingBlock(HGLOBAL picture, HGLOBAL drawing, uint32_t *outSize);
// Type "OLE" with some data behind the header.
bool IsOleBlock(const uint8_t *bytes, size_t size);

// Metafile extents in 1/1440 inch: in mapping modes 7 and 8 zero extents
// give the defaults and negative ones the largest size of their aspect that
// fits the defaults (less one); other extents are 0.01 mm. True for modes 7
// and 8.
bool GetPictureExtents(int32_t *width, int32_t *height, const METAFILEPICT &pict, int32_t defaultWidth,
                       int32_t defaultHeight);
// Ends a "WMF" block's metafile before its trailing delete-object records.
void TrimTrailingDeleteObjects(HGLOBAL block);

// Bitmap information headers: colours of the colour table, its size.
uint32_t DibColorCount(const uint8_t *info, size_t size);
uint32_t DibColorTableSize(const uint8_t *info, size_t size);

// What the image operations answer for the other picture types: whether an
// extension has a filter (empty: the image manager's registry); the size of
// an image held in memory (false when it cannot be opened; empty: no image
// type but "WMF" can be measured).
struct PictureImageHooks {
    bool (*hasFilter)(const char *extension); // filled by nobody yet
    bool (*measure)(const char *type, const uint8_t *bytes, size_t size, int32_t *width,
                    int32_t *height); // filled by nobody yet
};
PictureImageHooks &PictureImages();

bool IsSupportedImageType(const char *extension);
// True when the block is sound; rect (may be null) receives (0, 0, width,
// height): a metafile's extents in 1/1440 inch, an image's pixels. A
// metafile's trailing delete-object records are trimmed.
bool ValidatePictureBlock(HGLOBAL block, RECT *rect);

// The picture file readers: a "WMF" file (placeable or plain) as a metafile
// block, any other supported type as its bytes unchanged. Null on failure.
HGLOBAL ReadMetafileFile(const char *name, uint32_t *outSize);
HGLOBAL ReadPictureFile(const char *name, uint32_t *outSize);
// Writes the picture to the file (a placeable header in front of a
// metafile): through a new file in the same folder that replaces the old
// one only when it is complete, so a failed write keeps the user's file.
// Shows the messages above on failure.
bool WritePictureBlockToFile(const char *name, HGLOBAL block);

// A "BMP" block of a device bitmap: a bitmap file image (file header,
// information header of bitCount bits, or the bitmap's own depth for 0, the
// colour table, the bits) read through the screen with palette selected
// (null: the default palette).
HGLOBAL MakeBitmapBlock(HBITMAP bitmap, uint32_t compression, int bitCount, HPALETTE palette);
// A block of clipboard data: format 3 a metafile picture (a global block
// holding a METAFILEPICT; the metafile is copied) as a plain picture, 0 a
// bare metafile as a drawing (mapping mode 8, no extents), 2 a bitmap.
// Null for other formats; outSize (may be null) receives the block's size.
HGLOBAL MakePictureBlock(UINT format, HANDLE data, uint32_t *outSize);
// The metafile picture of a block for the clipboard: a metafile of the
// picture, with its drawing played over it when it has one (both scaled
// into the larger extents). False for "OLE" and non-metafile blocks; out's
// metafile belongs to the caller.
bool BlockMetafilePicture(HGLOBAL block, METAFILEPICT *out);

// One picture type of the import dialog.
struct ImageTypeRow {
    char extension[6];
    char description[41];
    char filter[81];
};
// The picture types whose texts load and whose extension has a reader, in
// the order of the program's table.
int BuildImageTypeList(std::vector<ImageTypeRow> *rows);
