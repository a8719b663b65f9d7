// Field boxes (design-object kind 13) and the layer every field-bound kind
// shares.
//
// A field-bound object's kindData is a block of the join's sub-heap: a
// 16-byte run-time prefix (never stored) and then the stored part, whose
// first six bytes are the field ID and the display-format word. A field
// box's stored part is the FieldBoxData layout below; its words are read and
// written little-endian through the accessors, never by overlaying a struct.
//
// Geometry of a field box: the object's rectangle holds the label and the
// value. The inner rectangle (message 5, flags 2) is the value area, the
// label rectangle (flags 4) the strip on the label's side, as wide (left,
// right) or as high (above, below) as the measured label.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

typedef uint32_t FieldID;

// The run-time prefix and the stored part's offsets (from the start of the
// stored part).
constexpr uint32_t kFieldDataPrefix = 16;
constexpr uint32_t kPrefixControlWindow = 0;
constexpr uint32_t kPrefixListBoxWindow = 12;
enum : uint32_t {
    kFbFieldId = 0,
    kFbDisplayFormat = 4,
    kFbLabelStyle = 6,
    kFbValueList = 36,
    kFbLabelWidth = 40,
    kFbLabelHeight = 44,
    kFbBaseline = 48,
    kFbLineCount = 52,
    kFbListFieldIds = 53,
    kFbLabel = 69,
};
constexpr uint32_t kStoredStyleSize = 30;
// Kind data of a new field box: the label's length plus this.
constexpr uint32_t kFieldBoxDataExtra = 87;
constexpr FieldID kNoField = 0xAAAAAAAAu;
constexpr uint32_t kNewVariableField = 0xAAAABBBBu;

// Kind bits of DesignObject::flags.
enum : uint16_t {
    kFieldFrameSides = 0x000F,
    kFieldRuled = 0x0010,
    kFieldLabelShown = 0x0020,
    kFieldLabelPlace = 0x00C0,
    kFieldLabelAbove = 0x0000,
    kFieldLabelBelow = 0x0040,
    kFieldLabelLeft = 0x0080,
    kFieldLabelRight = 0x00C0,
    kFieldListKind = 0x0300,
    kFieldListCombo = 0x0100,
    kFieldListBox = 0x0200,
    kFieldValueBlock = 0x0400,
    kFieldCounted = 0x0800,
};
// Bits of DesignObject::flags2 of field boxes.
enum : uint32_t {
    kField2FrameHasLabel = 0x00000002u,
    kField2DropDown = 0x00000004u,
    kField2ListFromField = 0x00000008u,
};

// Field-box messages beyond the common ones of object.h.
enum : uint16_t {
    ObjMsgControlColours = 23,
    ObjMsgNotify = 24,
    ObjMsgEditCommand = 33,
    ObjMsgDisplayFormat = 46,
    ObjMsgMeasureRecord = 53,
    ObjMsgFieldScrollBar = 64,
    ObjMsgHideControl = 65,
    ObjMsgShowControl = 66,
    ObjMsgListFields = 69,
    ObjMsgRemapField = 70,
    ObjMsgFieldBound = 71,
    ObjMsgUsageCount = 72,
    ObjMsgRemapFormat = 73,
    ObjMsgLabelText = 63,
    ObjMsgLabelStyle = 95,
    ObjMsgFrameHasLabel = 96,
    ObjMsgInsertText = 86,
    ObjMsgGetText = 87,
    ObjMsgSetText = 88,
    ObjMsgExport = 119,
    ObjMsgPaintHeading = 122,
    ObjMsgHeadingHeight = 125,
    ObjMsgListChoice = 127,
};

// Message 69 (the list fields: value, shown, limit and its source) with
// this flag includes the value field; without it that slot reads as none.
constexpr uint32_t kListFieldsWithAll = 0x40;

// The create record of message 1 (flags: the value's width in characters;
// 0 keeps the record's rectangle as it is).
struct FieldBoxCreateSpec {
    FieldID field = kNoField;
    uint16_t formatWord = 0;     // the display-format word
    const char *text = nullptr;  // the label; null: the field's display name
    RECT rect{};                 // absolute document units
    uint16_t flags = 0;          // the object's flags word
    int32_t displayFormat = -1;  // the named style to take (message 77), -1 none
    uint32_t labelBits = 0xFFFF; // label bits to set (message 42), 0xFFFF: leave
    uint16_t lines = 1;          // lines of value the box shows (a memo's text wraps over several)
};

// Kind-data access (stored-part offsets; 0 for an object without kind data).
uint8_t *FieldData(const DesignObject *object);
uint32_t FieldDataWord(const DesignObject *object, uint32_t offset);
void SetFieldDataWord(DesignObject *object, uint32_t offset, uint32_t value);
uint16_t FieldDataShort(const DesignObject *object, uint32_t offset);
void SetFieldDataShort(DesignObject *object, uint32_t offset, uint16_t value);
const char *FieldBoxLabel(const DesignObject *object);
// A style's 30 stored bytes (kStoredStyleSize), little-endian.
ObjectDrawStyle DecodeStoredStyle(const uint8_t *bytes);
void EncodeStoredStyle(uint8_t *bytes, const ObjectDrawStyle &style);
// The label style, decoded from and encoded into its 30 stored bytes.
ObjectDrawStyle FieldLabelStyle(const DesignObject *object);
void SetFieldLabelStyle(DesignObject *object, const ObjectDrawStyle &style);
// The run-time prefix words.
uint32_t FieldPrefixWord(const DesignObject *object, uint32_t offset);
void SetFieldPrefixWord(DesignObject *object, uint32_t offset, uint32_t value);

// The shared procedure of field-bound kinds; then DefaultObjectProc.
ObjectResult BoundFieldObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
// The procedure of kind 13.
ObjectResult FieldBoxObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
// The procedure of kind 105, a field box standing for the cells of a grid
// column: it answers its own kind to message 25 and is a field box in
// everything else.
ObjectResult TableFieldObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);

// Measures the label into the kind data; the baseline (document units).
int32_t MeasureFieldLabel(DesignObject *object, int countLines);
// The room of one character of a value in the selected font: the average
// character or a digit, whichever is wider (device units).
int32_t CharacterCellWidth();
// Fits rect (absolute) to a value of characters characters (each the
// character cell width) on lines lines, the label added, the width rounded
// on the snap grid.
void FitFieldBox(DesignObject *object, uint32_t characters, RECT *rect, uint16_t lines = 1);
// Message 1: makes the kind data from spec and sizes the object.
ObjectResult CreateFieldBoxForField(DesignObject *object, uint32_t characters, const FieldBoxCreateSpec &spec);
// The rectangle variants of message 5: 1 or 0x20 the whole object, 2 the
// value area, 4 the label strip; with 0x40 in device units.
RECT FieldBoxRect(DesignObject *object, uint32_t flags);
// A rectangle of FieldBoxRect (flags without 0x40) in the view window's
// client pixels, where child windows over the object are placed: device
// units are the view DC's logical units, not pixels.
RECT FieldBoxClientRect(DesignObject *object, uint32_t flags);
// Message 3 (data: the RecordInstance painted, or null). In output passes
// and while a temporary table set is in force outside find mode a growing
// box with frame sides or a fill has its frame fitted to the record.
ObjectResult PaintFieldBox(DesignObject *object, uint32_t flags, uintptr_t data);
// Message 53: the value of a growing (flags 0x1000-0x4000) or field-bound
// box measured for the record being laid out: the value area with the
// laid-out text's height (0 for an empty value) goes to the record's device
// rectangle. 1 when measured; 0 for other boxes and without a record.
struct RecordInstance;
ObjectResult MeasureFieldForRecord(DesignObject *object, uint32_t flags, RecordInstance *record);
// Message 8: a field box drawn with the field tool takes the first field of
// the view's table and its fitted width, at least the dragged rectangle.
ObjectResult CreateFieldBoxByDrag(DesignObject *object, uint32_t flags, uintptr_t data);
// Message 122: a box whose label is hidden paints the label as its column
// heading in the strip above its area (headingHeight view DC units high);
// 1, or 0 when the label is shown or there is no kind data.
ObjectResult PaintFieldBoxHeading(DesignObject *object, int32_t headingHeight);
// Message 10 with 0x0100: a box with a hidden label in a repeating
// container also invalidates its column heading above the area.
void InvalidateFieldBoxHeading(DesignObject *object, int32_t headingHeight);
// Message 86: text typed into the box's control (a combo's edit part)
// replaces its selection; a list box never takes it, a drop-down list
// only in find mode.
ObjectResult InsertFieldBoxText(DesignObject *object, HWND control, const char *text);
// Messages 55 and 56 for the label's font (the value's go to the default).
void RemapFieldLabelTypeface(DesignObject *object, const struct WordMap *map);
void CountFieldLabelTypeface(DesignObject *object, uint16_t *counts);
// Message 79: setting a line sets the label's too (with flags 0x0400 only
// the label's); a query with 0x0400 reads the label's. *handled false: the
// object's own line goes on to the default.
ObjectResult FieldBoxLabelLine(DesignObject *object, uint32_t flags, uintptr_t data, bool *handled);
// Message 48: with flags 0x0400 the label's font (a label above or below
// moves the bottom by the change of its line height), else the value's
// through own.
ObjectResult SetFieldBoxFont(DesignObject *object, uint32_t flags, uintptr_t data,
                             ObjectResult (*own)(DesignObject *, uint32_t, uintptr_t));
// A field box's value list: its list kind (the flag bits 0x0300) when the
// object has a list, with 0x8000 when it comes from the field, else 0 (an
// object without a list, of another kind or without kind data). ids (four
// words) receive the list's fields: the value field, the field shown
// instead, the limit field and the source of the limit value (kNoField for
// none); list receives the object's own counted block as it is (the object
// keeps it) or null. Either may be null. Value lists of fields are not kept
// yet, so only an object's own list counts.
uint32_t GetFieldObjectValueList(DesignObject *object, uint32_t *ids, HGLOBAL *list);
// The same word without the outputs.
uint32_t GetFieldObjectListKind(DesignObject *object);
// Gives a field box its own value list: ids (four words as above; null: no
// list fields) and list (a counted block the object takes over, or null).
// The block the object had goes. A list of a field's values is then made
// readable (the field services' buildFieldValueList: its answer, 0 when the
// fields' index cannot be made); 1 for a fixed list or none; 0 for an
// object without kind data (list is left to the caller).
int32_t SetFieldObjectValueList(DesignObject *object, const uint32_t *ids, HGLOBAL list);
// Message 20: a mouse message handed on to the object's open control (its
// edit-window word), the point mapped into it. 1 when it had one. A press
// on the drop-down button of a combo kind (0x0100, 0x0300) opens the
// combo's list instead (0).
ObjectResult PassMouseToControl(DesignObject *object, const struct EditMouseMessage *message);
// The drop-down button at the right end of a value rectangle, a vertical
// scroll bar wide (times unit, the rectangle's units per pixel): with a
// point, 1 when the point lies on it; without, the button is drawn (the
// button face, a raised edge and the arrow) and 0 returned.
int DropDownButton(HDC dc, const RECT &valueRect, const POINT *point, int32_t unit);
// The next identifier of a field's scroll bar: 15001 ... 15100, 15000, ...
int32_t NextFieldScrollBarId();
