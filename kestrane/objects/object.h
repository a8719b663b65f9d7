// The design-object record and the object messages.
//
// Every object on a view page is a DesignObject in the page's object table,
// addressed by its 16-bit index (0 = none). A record has no class: its proc
// is the procedure of its kind, and every operation is a numbered message
// sent to it. A kind handles what it cares about and passes the rest to the
// layer below; DefaultObjectProc is the last layer and answers 0 to what it
// does not know.
//
// Message data is pointer-sized: a message that carries a record passes its
// address; results are pointer-sized for the one message that answers a
// pointer (120, the name).
#pragma once

#include <cstdint>

#include "kestrane/viewsvc/drawstyle.h"
#include "platform/base/types.h"

struct DesignObject;
struct PanelContainer;

using ObjectResult = intptr_t;
using ObjectProc = ObjectResult (*)(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);

// The area an object stands in: its code and the panel container.
struct AreaRef {
    uint16_t code;
    PanelContainer *container;
};
constexpr uint16_t kAreaBody = 5;
constexpr uint16_t kAreaContainerBody = 16;
constexpr uint16_t kAreaRowBlock = 17;

constexpr int32_t kNoStyleRef = -1;
constexpr int32_t kDefaultStyleRef = 0x00010000; // style 0 of array 1
constexpr uint32_t kStyleRefFromArea = 0x40000000u;

struct DesignObject {
    ObjectProc proc;    // 0 marks a free slot
    uintptr_t kindData; // the kind's own data (handle or pointer)
    RECT rect;          // document units, relative to the area origin
    ObjectDrawStyle style;
    uint16_t flags; // bits 0-11 the kind's, 12-15 the common attributes
    uint32_t flags2;
    uint16_t macroSlot[3]; // 0 none, else macro number + 1
    char *name;            // own block of the program heap, or null
    int32_t styleRef;      // AStyleRef; -1 none
    uint8_t kindWords[8];  // run-time only
    uint16_t nextObject;   // drawing order, back to front; 0 last
    uint16_t prevObject;   // 0 first
    uint16_t nextTab;      // 0 last
    uint16_t prevTab;      // 0xFFFF not in the tab order
    int32_t selected;
    AreaRef area;
    uint16_t areaWord; // stored area word's high byte while a page is read; bit 15 a layout mark
};

constexpr uint16_t kNotInTabOrder = 0xFFFF;

// Common attribute bits of flags.
enum : uint16_t {
    kObjOutputExcluded = 0x8000,
    kObjAttr4000 = 0x4000,
    kObjAttr2000 = 0x2000,
    kObjAttr1000 = 0x1000,
    kObjAltOriginBits = 0x7000,
    kObjBorderBits = 0x000F,
};

// Bits of flags2.
enum : uint32_t {
    kObj2PreviewShown = 0x80000000u,
    kObj2FieldBound = 0x40000000u,
    kObj2NoHandles = 0x20000000u,
    kObj2BrowseHidden = 0x10000000u,
    kObj2NoTabOrder = 0x08000000u,
    kObj2Mark = 0x04000000u,
    kObj2Disabled = 0x00800000u,
};

// Message flag conventions.
enum : uint32_t {
    kMsgQuery = 0x4000,
    kMsgSet = 0x2000,
    kMsgClear = 0x1000,
    kMsgSetVariant = 0x8000,
};

// The flag word of ObjMsgPaint (wParam).
enum : uint32_t {
    kPaintDesign = 0x08, // design: the object's frame and layout, no record data
    kPaintRecord = 0x10, // the current record's values
    kPaintOutput = 0x20, // as printed: preview, print, and design without data
};

// The flag word of ObjMsgInvalidate (wParam).
enum : uint32_t {
    kInvalidateOuter = 0x100, // the object's outer bounds, shadow included
};

// Object messages.
enum ObjectMessage : uint16_t {
    ObjMsgCreate = 1,
    ObjMsgDestroy = 2,
    ObjMsgPaint = 3,
    ObjMsgHitTest = 4,
    ObjMsgGetBounds = 5,
    ObjMsgTrackMove = 6,
    ObjMsgDrawStyle = 7,
    ObjMsgTrackCreate = 8,
    ObjMsgTrackResize = 9,
    ObjMsgInvalidate = 10,
    ObjMsgDrawHandles = 11,
    ObjMsgHitHandle = 12,
    ObjMsgDrawOutline = 13,
    ObjMsgSetRect = 14,
    ObjMsgEdit = 15,
    ObjMsgFieldRef = 17,
    ObjMsgPlaceEdit = 18, // the open edit control shown at the object's place or hidden (kPlaceShow, kPlaceHide)
    ObjMsgEditSetup = 19, // the open edit control set up and given the keyboard focus
    ObjMsgEditMouse = 20, // data: an EditMouseMessage for the edit control
    ObjMsgVisit = 21,     // data: the visitor of a walk over the object and what it holds
    ObjMsgActivate = 22,
    ObjMsgGetKind = 25,
    ObjMsgLoad = 26,
    ObjMsgSave = 27,
    ObjMsgStoredSize = 28,
    ObjMsgPlaceInArea = 29,
    ObjMsgIsTransparent = 30,
    ObjMsgAlign = 31,
    ObjMsgEnterPage = 32, // flags 0x08 entering the page's objects, 0x10 leaving
    ObjMsgWrite = 34,
    ObjMsgRead = 35,
    ObjMsgRunMacro = 36,  // the object's enter handler (flags 1, 2: a click completed)
    ObjMsgDrawFocus = 37, // drawn focus or pressed state (1 on, 0 off)
    ObjMsgMacroSlot = 38,
    ObjMsgCommandState = 39,
    ObjMsgFlags = 40,
    ObjMsgBorderSides = 41, // the frame's sides
    ObjMsgLabelBits = 42,
    ObjMsgTabStop = 44,
    ObjMsgImportPicture = 45, // data: a PictureImport; 1 when the file's picture was taken
    ObjMsgOutputExcluded = 47,
    ObjMsgFont = 48,
    ObjMsgAttr4000 = 50,
    ObjMsgAttr2000 = 51,
    ObjMsgAttr1000 = 52,
    ObjMsgGetFlags = 54,
    ObjMsgRemapTypeface = 55,
    ObjMsgCountTypeface = 56,
    ObjMsgTabOrder = 58,
    ObjMsgOffset = 59,
    ObjMsgMinimumSize = 61,
    ObjMsgResolveContainer = 62,
    ObjMsgEndEdit = 65,    // the record's edit of the object ends
    ObjMsgShowRecord = 66, // data: the record shown
    ObjMsgOption1 = 72,    // the first style option (an object with it set takes no record clicks)
    ObjMsgPartStyle = 75,  // see PartStyleRecord (text objects: a character format)
    ObjMsgStyleRef = 77,
    ObjMsgColours = 78,
    ObjMsgLine = 79,
    ObjMsgPicture = 80,
    ObjMsgOption2 = 81,
    ObjMsgOption3 = 82,
    ObjMsgOption4 = 83,
    ObjMsgDoubleFontHeight = 84,
    ObjMsgReportFields = 85, // data: a MarkerFieldSource whose report gets every field the object refers to
    ObjMsgRectAdjust = 90,
    ObjMsgObjectOption1 = 96,
    ObjMsgFlags2 = 97,
    ObjMsgObjectOption2 = 103,
    ObjMsgApplyStyle = 105,
    ObjMsgAreaRef = 106,
    ObjMsgTabExclusion = 111,
    ObjMsgToggleMark = 114,
    ObjMsgTestMark = 115,
    ObjMsgName = 120,
    ObjMsgChangeKind = 123,
    ObjMsgEnabled = 124,
};

// A mouse message handed to an object's edit window (object message 20):
// the window whose client coordinates lParam's point is in (none: the
// object's own), the message and its parameters.
struct EditMouseMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Message 75 to the field object edited in place while records are shown:
// the members of the part's drawing style chosen by the mask in the flags'
// high word (as for message 7) change; a picture field takes them into its
// view's drawing pen. Text objects read the message as a character format.
struct DocumentEditState;
struct PartStyleRecord {
    const ObjectDrawStyle *style;
    DocumentEditState *part; // the document's edit state: which part is edited
};

// Message 45: the picture of a file, placed with its top left corner at
// left, top (absolute document units) and sized to the picture.
struct PictureImport {
    int32_t left;
    int32_t top;
    const char *path; // at most 260 characters
};

// Messages 87 and 88 of objects that hold text (field boxes, text
// objects): the text read, and a text spliced into it.
struct AJoinRecord;
struct FieldTextRequest {
    AJoinRecord *record = nullptr; // the composite record to read
    void *paintContext = nullptr;
    HWND editor;                // an open editor to read instead
    HGLOBAL text;               // out: the text
    int32_t length = 0;         // out: its length + 1
    int owned = 0;              // out: 1 the caller frees text, 0 the record's block (ReleaseFieldValueHandle)
    int32_t selectionStart = 0; // out, from an editor other than the edited object's
    int32_t selectionEnd = 0;
    int32_t selectionLength = 0;
    int32_t replaceStart = 0; // message 88: the range replaced, in the value's text
    int32_t replaceEnd = 0;
    const char *replacement = nullptr;
};

// Sends a message to an object through its procedure; 0 for a free slot.
inline ObjectResult SendObjectMessage(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data) {
    return object && object->proc ? object->proc(object, message, flags, data) : 0;
}
