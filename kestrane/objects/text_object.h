// Text objects (kind 6): free text on a view, plain or rich, held in a text
// block (text_block.h) of the document's sub-heap. Plain text is drawn with
// the plain text layout; rich text is drawn, measured and edited by the
// formatted-text control (bound through kestrane/viewsvc/textbinding.h).
//
// The stored form is the block (16-bit length, then its bytes) followed by
// the common record of the default procedure; the transfer form is the
// block as a sub-heap block, then the common part.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/objects/object.h"
#include "kestrane/objects/text_block.h"
#include "platform/base/types.h"
#include "platform/user/messages.h"

struct CreateRecord;
struct DocumentEditState;
struct MarkerFieldSource;
class MarkerOccurrenceTable;

// Message 1 with kTextCreateWithText: the data is a TextCreate (an initial
// text, possibly empty); otherwise the data is the create record alone.
constexpr uint32_t kTextCreateWithText = 0x0800;
struct TextCreate {
    const CreateRecord *record;
    const char *initialText;
};

// Messages of the kind: 95 the style of a root-container object (instead
// of 7), 103 vertical text (set or cleared with kMsgSet, else asked), 57
// and 74 set and get the text's character format (a TextCharFormat).
constexpr uint16_t kTextRootStyleMessage = 95;
constexpr uint16_t kTextVerticalQuery = 103;
constexpr uint16_t kTextSetCharFormat = 57, kTextGetCharFormat = 74;
// Message 119: the text handed to the view writers' export collector (the
// hooks' collect entries), with its markers merged for the record the
// visit (data) starts with; flag 0x10000 the HTML form. Answers 0.
constexpr uint16_t kTextExportMessage = 119;

// The object's block (null while it has none).
const uint8_t *TextBlockOf(const DesignObject *object);
// Replaces the object's block by a copy of bytes in the current join's
// sub-heap; false (the object unchanged) when there is no room.
bool SetTextBlock(DesignObject *object, const std::vector<uint8_t> &bytes);

// Message 39 of text objects: the command's state, with editState the
// document's edit state (or null).
ObjectResult TextCommandState(uint32_t command, const DocumentEditState *editState);

// Editing in place (message 15, design mode only): flags 0x01 begins
// (the editor made over the object, the block kept aside), 0x04 ends (the
// block rebuilt from the editor, rich only when its formats need it; when
// that cannot be read the previous block stays; 0 for an empty text),
// 0x80 redraws the editor, 0x10 refuses.
ObjectResult BeginEndTextEdit(DesignObject *object, uint32_t flags, DocumentEditState *editState);
// Messages 18 and 128: the open editor moves to the object's place in the
// view (after a scroll), at the view's zoom, keeping its size.
ObjectResult PlaceTextEditor(DesignObject *object, const DocumentEditState *editState);
// The span around position at that holds none of the delimiters (a
// control-click's word or phrase in the editor): [first, second).
std::pair<size_t, size_t> DelimitedSpan(const std::string &text, size_t at, const char *delimiters);
// The editor's handling of window messages (own: the control class's
// procedure): its frame, the ordered selection (176, 177), the style bar
// told when the format at the caret changed (273 and 1058 with the palette
// command, after a key or the button goes up), the view's context menu on
// the right button, the selection timer (1234, 100 ms on the view) while
// the button is down, control-clicks selecting the span around the caret.
LRESULT TextEditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC own);
// Tells the style bar (1058 with 0xFFFF0604 to the main frame) when the
// character format, colour or selected markers' format at the editor's
// caret differ from what it was last told.
void CheckTextStyleBar(HWND editor);
// The type mask of the display markers inside the editor's selection
// (date 4, time 8, a field of type t: 1 << t) and in format the format they
// share (0 when none or they differ).
uint32_t GetSelectedMarkersFormat(HWND editor, uint16_t *format);
// The display marker that begins at the control's selection start and
// ends inside its selection: its kind (0 none); start takes the
// selection's start, end the marker's end and marker its text.
int GetMarkerAtSelection(HWND control, size_t *start, size_t *end, std::string *marker);
// A caret notification of a control turned into scrolling: 1792 and 1794
// page left and right, 1793 and 1795 a line up and down (0); other
// commands answer their distance from 1792.
LRESULT ScrollTextControl(HWND control, uint32_t command);
// Points measured at zoomPercent turned into millimetres of the DC's
// resolution (for rendering into a metafile).
void ScaleTextExtents(HDC dc, POINT *points, int count, int32_t zoomPercent);
// A setting change told to the controls: the "windows" section reloads
// the shared control's settings; another section, nothing; no section, a
// device mode change and any other message reload its settings and its
// device, and the device of the open editor (in design mode with an
// edited object); 28 reaches both unchanged.
void ForwardSettingChange(UINT message, WPARAM word, const char *text);
// Command 5544 on the editor: the display-format dialog on the selected
// markers' shared format; when a format is chosen, each selected marker
// takes it (its occurrence number rewritten where that changes); 1 then.
ObjectResult MarkerFormatCommand(HWND editor);
void ApplyStyleToSelectedMarkers(HWND editor, uint16_t format);
// The occurrence numbers of the markers of the text being edited.
MarkerOccurrenceTable &TextEditOccurrences();
// The plain text a control holds.
std::string TextControlText(HWND control);
// The open editor of the edit state, or null.
HWND TextEditorOf(const DocumentEditState *editState);
// A notification of the open editor of the edit state (control) to its
// view window: grown wider or taller, the object the editor belongs to
// takes the editor's rectangle; an error notification fetches (and so
// clears) the library's error code. 1 when control is that editor.
ObjectResult TextEditorNotify(const DocumentEditState *editState, HWND control, uint32_t code);
// A rich block of the control's whole content (revision 301, flags from
// its formats, extents from its content size); false when none came.
bool ReadTextBlockFromControl(HWND control, std::vector<uint8_t> *block);
// The font sizes of a control's content scaled from the zoom divisor it
// was laid out with ("SCL") to zoomDivisor, which it then records; the
// selection stays. False (nothing changed) without a recorded divisor or
// content.
bool RescaleTextControl(HWND control, int32_t zoomDivisor);
// The object's font, alignment and colour on a control; single spacing.
void ApplyStyleToTextControl(const DesignObject *object, HWND control);
// 14 left tab stops every half inch (a centimetre in centimetre views).
void SetDefaultTabStops(HWND control);

// The current document's fields for marker conversions (their values from
// record when one is given).
MarkerFieldSource DocumentMarkerSource(void *record);
// Converts the markers of the text a control holds, in place (the
// control's formats of the text around them stay); the flags of the
// conversion.
uint16_t ConvertControlMarkers(HWND control, int mode, const MarkerFieldSource &source,
                               const MarkerOccurrenceTable *table);

// Marker insertion while editing: message 93 puts the display form of the
// marker of id (a field, the date or the time) at the editor's selection;
// message 43 inserts by command (4608 page number, 4609 date, 4614 time,
// 4610 the fields the chooser gives, one a line; others an empty marker),
// 1 for a date, a time or chosen fields.
ObjectResult InsertMarkerInEditor(uint32_t id);
ObjectResult InsertTextMarkerCommand(uint32_t command);
// The field chooser of command 4610 (the fields chosen; false: cancelled).
using MarkerFieldChooser = bool (*)(std::vector<uint32_t> *fields);
MarkerFieldChooser &TextMarkerFieldChooser();
// Message 17: with flags 0x4040 the field-marker flag of the block; with
// flag 0x0001 the stored marker of field data (occurrence 1, format 0)
// and a line feed appended to a plain text.
ObjectResult AppendFieldMarker(DesignObject *object, uint32_t flags, uint32_t field);

ObjectResult TextObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
// The character-format record the style palette exchanges with a text
// (24 bytes): the size in twentieths of a point (-1 none) and the
// typeface, each with its valid flag; the style word in the bits of
// FontSpec::fontFlags (weight, italic, underline, strike-out, relief,
// alignment) with the mask of the bits that hold; the line spacing in per
// cent (0 none); the rotation in tenths of a degree (kNoRotation none).
struct TextCharFormat {
    int32_t size = -1;
    uint16_t sizeValid = 0;
    uint16_t typeface = 0;
    uint16_t typefaceValid = 0;
    uint16_t style = 0;
    uint16_t valid = 0;
    uint16_t lineSpacing = 0;
    uint16_t rotation = 3600;
    uint16_t reserved[3] = {};
};
static_assert(sizeof(TextCharFormat) == 24);
constexpr uint16_t kCharFormatReadMask = 0xC78F;
constexpr uint16_t kNoRotation = 3600, kVerticalRotation = 2700;

// The control's style bits of font flags: the low four with bold from a
// weight of 700 or more, shifted left by 2; the relief above them.
uint32_t TextStyleBits(uint16_t fontFlags);
// The character format at the selection of control (an editor), or without
// one of the object's whole text (a plain text with no style wanted from
// the object's style alone); styleWanted gets the text's colour.
bool GetTextCharFormat(DesignObject *object, HWND control, TextCharFormat *out, ObjectDrawStyle *styleWanted);
// The valid parts of the format update the object's style, then the text:
// the editor's selection, or the whole block (a plain text stays plain
// unless justified, spaced or turned text is asked for); the text colour
// from style when given.
void SetTextCharFormat(DesignObject *object, HWND control, const TextCharFormat &format, const ObjectDrawStyle *style);
// A rich block rewritten with the object's font, alignment and colour; 0
// for a plain text or without the control.
ObjectResult RewriteTextObjectFont(DesignObject *object);
// A rich block rewritten after change ran on its whole text in the shared
// control (the markers flags kept); false for a plain text or without the
// control.
bool RewriteRichTextBlock(DesignObject *object, const std::function<void(HWND control)> &change);
// The markers of the object's text converted in place (mode and source as
// ConvertTextMarkers takes them): a plain text in its block, a rich text
// through the shared control. The conversion's flags.
uint16_t ConvertObjectMarkers(DesignObject *object, int mode, const MarkerFieldSource &source);

// The stored form (messages 26 and 27) and the painting (message 3) of a
// text object; continued: a page of a continued text, whose later pages
// hold no block and whose text is code-page converted in every format.
ObjectResult LoadTextObjectRecord(DesignObject *object, uint32_t flags, uintptr_t data, bool continued);
ObjectResult SaveTextObjectRecord(DesignObject *object, uint32_t flags, uintptr_t data, bool continued);
ObjectResult PaintTextObjectRecord(DesignObject *object, uint32_t flags, uintptr_t data);

// How the body of a text object is drawn: measured instead of drawn, or
// only its frame and fill.
enum : uint32_t {
    kBodyMeasure = 0x01,
    kBodyFrameOnly = 0x04,
};
// The object's frame and fill over device (a rectangle of the view DC's
// logical units), then its text: rich text through the formatted-text
// control, plain text laid out; markers merged with the paint's record
// (draw flag 0x10 with the record as data's first word), else shown as
// the editor shows them. With kBodyMeasure nothing is drawn: measured
// gets device's left and top and the right and bottom of the text. 1 when
// a text was drawn or measured.
ObjectResult DrawTextObjectBody(DesignObject *object, uint32_t drawFlags, uintptr_t data, uint32_t mode,
                                const RECT &device, RECT *measured);
// A rich text drawn over device: the block loaded into the shared control
// with its markers in markerMode, or a given control that holds the text
// already (a page of a continued text); the control is shown over the
// rectangle at the view's zoom, painted and hidden again (the shared one
// emptied and given back to the main frame). With measured, the content's
// extent at the zoom is measured from device's left and top instead.
ObjectResult DrawRichTextObject(const DesignObject *object, const RECT &device, int markerMode, void *record,
                                HWND control, RECT *measured);

// A block's text into a control at its selection: rich content imported,
// plain text with the object's style.
void PutTextBlockIntoControl(const uint8_t *block, const DesignObject *object, HWND control);
// The block of an edited control's whole content: its display markers
// turned back into stored ones with table, plain unless its formats need
// rich; false when the content cannot be read.
bool ReadEditedTextBlock(HWND control, const MarkerOccurrenceTable *table, std::vector<uint8_t> *block);
// The object takes the rectangle of a control laid over it (the area
// origin kept on the control when the edit began): the object, or null
// (nothing changed) without an object procedure or a live control.
DesignObject *SyncObjectRectFromWindow(DesignObject *object, HWND control);
// Properties of a control while it edits an object: the object's number,
// the zoom divisor and the area origin.
void SetTextEditProperties(HWND control, uint16_t objectIndex);
void RemoveTextEditProperties(HWND control);
