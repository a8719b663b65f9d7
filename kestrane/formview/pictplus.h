// PicturePlus field objects (design-object kind 15): a field-bound object
// that shows the picture kept in its field of the current record, and
// takes pictures from files into the field and writes them out again.
//
// The kind data is the bound layer's block (a 16-byte run-time prefix, then
// the stored part): a fixed part of kPictureFieldFixedPart bytes whose first
// word is the field ID, then one NUL-ended text (message 67).
//
// A field value is a picture block (picture_block.h) stored as it stands
// (the record layer's kFieldValueBytes): a metafile or an image, with or
// without a drawing over it, or a bare drawing. "OLE" values paint nothing
// (no OLE item exists for them); "VRTF" values (rich text) are painted by
// the rich-text hooks (rich_text_hooks.h), which also see every message of
// an object on a rich-text field (IsRichTextField).
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"
#include "platform/gdi/metafile.h"

struct AJoin;
struct AJoinRecord;
typedef uint32_t FieldID;

// The field type whose values the object shows.
constexpr uint16_t kPicturePlusFieldType = 6;
// The size a new object gets when it has none (document units).
constexpr int32_t kPicturePlusDefaultSize = 28800;
// The offset of the record's text in the stored part.
constexpr uint32_t kPpText = 22;

// Messages of PicturePlus objects beyond the common ones.
enum : uint16_t {
    ObjMsgExportPicture = 49, // data: a PictureImport naming the file; 1 when it was written
    ObjMsgRecordText = 67,
    ObjMsgPastePicture = 109, // flags: the clipboard format whose picture goes into the field
};
// Message 67's flags: copy the text out, or store the data's text.
enum : uint32_t { kPpTextCopy = 0x4000, kPpTextStore = 0x2000 };
// Bits of message 3 beyond the common ones: draw the field's value of the
// record (data: a RecordInstance), output, leave out style and frame.
enum : uint32_t { kPpPaintValue = 0x10, kPpPaintOutput = 0x20, kPpPaintNoStyle = 0x40 };

// The create record of message 1.
struct PicturePlusCreateSpec {
    FieldID field = 0xAAAAAAAAu;
    RECT rect{};           // absolute document units
    uint16_t flags = 0;    // the object's flags word (picture_object.h bits)
    int32_t styleRef = -1; // the named style (message 77); -1 none
};

// Messages 45 (import) and 49 (export) take a PictureImport (object.h)
// naming the file; the picture goes into or comes from the object's field
// of the document's current record (its edit state's record).

// Whether the object's field is a rich-text picture field (its entry's
// kFieldOptRichPicture option).
bool IsRichTextField(const DesignObject *object);
// The first field of table of the picture field type; kNoField (0xAAAAAAAA)
// when it has none. A picture field made with the picture tool takes it.
FieldID FirstPictureField(AJoin *join, uint16_t table);
// The picture block of the object's field in record (a block the caller
// hands back with ReleaseFieldValueHandle), or null.
HGLOBAL PicturePlusValue(DesignObject *object, AJoinRecord *record, uint32_t *size);
// Stores a picture block into the object's field of record: the record then
// owns it. False when refused (the block stays the caller's).
bool StorePicturePlusValue(DesignObject *object, AJoinRecord *record, HGLOBAL block);
// Draws a picture value into the device rectangle frame of dc, as the
// object's flags fit and align it: metafiles through DrawPictureBlock,
// images through the image manager. The drawing over the picture follows
// when the object allows drawing and withDrawing is set.
void PaintPicturePlusValue(DesignObject *object, HDC dc, HGLOBAL value, const RECT &frame, bool printing,
                           bool withDrawing = true);

// Message 15's flags: begin editing (a drawing window over an object that
// allows drawing), end it (the strokes stored as the drawing over the
// picture), end without storing.
// With kPpEditFrame the edit frame is drawn (inverting) around the object,
// with kPpEditRepaintWindow the drawing window is repainted too.
enum : uint32_t {
    kPpEditBegin = 0x1,
    kPpEditEnd = 0x4,
    kPpEditFrame = 0x80,
    kPpEditRepaintWindow = 0x100,
    kPpEditDiscard = 0x1000
};

// The picture drawing window ("FSPict"), the object's while it is edited.
// A quick second press after the first one of a fresh window, or a double
// click, sends a space to the view window; tab, enter and escape go to the
// focus mover.
constexpr const char *kPictureDrawingClass = "FSPict";
constexpr int kPictureDrawingWindowBytes = 28;
// The window's creation parameters: the drawing so far (or null), and the
// size the strokes are recorded in: the object's size in pixels at 100 %,
// whatever the zoom, so that the strokes of every edit share one scale and
// replay into the next edit's recording where they were drawn.
// The object's script hears the window's mouse events: mousedown (from the
// second press on), mousemove (pressed or not), mouseup then click.
struct PictureDrawingParams {
    HMETAFILE earlier;
    SIZE extent;
    uint16_t objectIndex = 0; // the object being drawn on; 0: no events
};
constexpr int kPictureDrawingWindowId = 11111;
LRESULT CALLBACK PictureDrawingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool RegisterPictureDrawingClass(HINSTANCE instance);
// Closes the window's recording and hands its metafile to the caller (null
// when there is none); *hasDrawing tells whether strokes were drawn.
HMETAFILE TakePictureDrawing(HWND window, bool *hasDrawing);
// Whether the window's recording holds strokes the user drew.
bool PictureDrawingMade(HWND window);
// The window's strokes so far as a metafile of the caller's (null when
// none); the recording goes on.
HMETAFILE CopyPictureDrawing(HWND window);
// The object's open drawing window, or null.
HWND PictureDrawingWindow(const DesignObject *object);

// Whether the current document's edited object is a picture field that
// takes strokes (drawing allowed): the command handler's question for a
// document that shows records.
bool IsDrawingEditAllowed();

ObjectResult PicturePlusObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
