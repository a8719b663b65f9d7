// Picture objects (kind 100): a design object whose whole content is one
// picture block held in its kind data, and the drawing of picture blocks
// that picture objects and picture fields share.
//
// Flags word bits (the same for picture fields): kPictDrawingAllowed,
// kPictShrinkToFit, kPictStretchToFit, the horizontal (bits 4-5) and
// vertical (bits 6-7) alignment codes 0 start, 1 centre, 2 end.
//
// The stored form of a picture object is its block (32-bit length, then
// the bytes) followed by the common record of the default procedure.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"
#include "platform/gdi/metafile.h"

constexpr uint16_t kPictDrawingAllowed = 0x0001;
constexpr uint16_t kPictShrinkToFit = 0x0004;
constexpr uint16_t kPictStretchToFit = 0x0008;
constexpr uint16_t kPictAlignBits = 0x00F0;
constexpr int kPictAlignHShift = 4;
constexpr int kPictAlignVShift = 6;

// Message 1 of a picture object: the clipboard format (3 metafile picture,
// 0 bare metafile, 2 bitmap) and its data; with flag kPictCreateFromBlock
// the handle already is a picture block, which the object then owns.
struct PictureCreateRecord {
    uint16_t format;
    HANDLE handle;
};
constexpr uint32_t kPictCreateFromBlock = 0x800;
// Message 80 with this flag replaces the alignment bits.
constexpr uint32_t kPictAlignSet = 0x2000;
// The offset of a picture created without an insertion point, from the
// area origin in both directions.
constexpr int32_t kPictDefaultOffset = 960;

// Fits a picture of size picture into a frame of size frame: an empty
// picture takes the frame's size; a picture larger than the frame in
// either direction with kPictShrinkToFit, or not larger with
// kPictStretchToFit, takes the largest size of its proportions that fits.
// Answers (0, 0, width - 1, height - 1).
RECT FitExtent(const RECT &picture, const RECT &frame, uint16_t flags);
// Moves the frame's left and top edges by the alignment codes of flags
// (half the difference of the sizes per step, rounded toward zero); right
// and bottom stay.
void AlignPictureInFrame(uint16_t flags, RECT *frame, const RECT &picture);

// Prepares dc to play metafile pict into width x height logical units
// (1/1440 inch), converted to pixels through reference.
void SetMetafileMapping(HDC dc, const METAFILEPICT &pict, int32_t width, int32_t height, HDC reference);
// Plays a metafile record by record: palette selections are skipped and
// the text of text records is converted from the workbook code page for
// the play (the record is put back afterwards). Answers 1.
int PlayMetafileConverted(HDC dc, HMETAFILE metafile);
// Whether a metafile picture's mapping mode lets it be scaled (isotropic
// or anisotropic).
bool IsScalableMapMode(const METAFILEPICT &pict);
// Plays a metafile with each set-window-origin record replaced by an
// offset of the viewport origin by the record's x and y. Answers 1.
int PlayMetafileOffsetOrigin(HDC dc, HMETAFILE metafile);
// Draws a metafile block (with drawing: its drawing part) into the device
// rectangle target of dc, at zoom divisor zoom (16 is 100 %): the natural
// size follows the zoom, is fitted to the target by the fit bits and, for a
// picture field, placed by the alignment bits. Clipped to the target.
// False when the block holds no metafile.
bool DrawPictureBlock(HDC dc, HGLOBAL block, const RECT &target, uint16_t flags, uint16_t kind, int32_t zoom,
                      bool drawing);

// Bitmaps of pictures; rectangles in device pixels of the DC drawn on.
// A white bitmap of the rectangle's size, compatible with the mapping DC or
// (compatible false) monochrome.
HBITMAP CreateBlankBitmap(const RECT &rect, bool compatible);
// Keeps a bitmap at least as large as rect; otherwise replaces it by a
// blank one of rect's size holding the old content at its top-left.
bool EnsureBitmapSize(HBITMAP *bitmap, const RECT &rect, bool compatible);
// Copies the bitmap to the target's top-left corner when it has the
// target's size or exact is set, else stretches it into the target.
void DrawBitmapToDC(HDC dc, HBITMAP bitmap, const RECT &target, bool exact);
// A metafile block (with drawing: its drawing) drawn into a bitmap of the
// object's size at 100 % (a new one when bitmap is null).
HBITMAP RenderBlockToBitmap(HBITMAP bitmap, const DesignObject *object, HGLOBAL block, bool drawing);
// The bitmap of a block: an image's bits, or a metafile rendered with its
// drawing when the object allows drawing (a bare drawing of an object that
// does not: none).
HBITMAP BitmapFromBlock(HGLOBAL block, const DesignObject *object);

// A bitmap file (file header, information header with its colour table,
// the bits) as a bitmap compatible with the mapping DC; null when the file
// cannot be read or is not a sound bitmap file.
HBITMAP DibFileToBitmap(const char *path);

// The creation of a picture object's place: the view's pending insertion
// point (absolute document units), and the size of the view's body area.
struct PicturePlaceHooks {
    bool (*insertionPoint)(POINT *out);                // filled in formview/design_paste.cpp
    bool (*bodySize)(int32_t *width, int32_t *height); // filled in formview/design_paste.cpp
};
PicturePlaceHooks &PicturePlaces();

// Messages 80-83 of picture objects and picture fields: the alignment bits
// (read, or replaced with kPictAlignSet), shrink to fit, stretch to fit and
// drawing allowed (read, or set / cleared with kMsgSet). *handled false for
// other messages.
ObjectResult PictureOptionMessage(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data,
                                  bool *handled);

ObjectResult PictureObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
