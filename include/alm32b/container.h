// Page containers: the page object that stands for one entry (or one fixed
// area such as a cover picture). A container carries the entry's record and
// a list of elements; when it is made it builds one child object per element,
// places the children with a flow layout and shrinks itself to their
// bounding box. Section libraries describe their entry layouts as element
// lists; the paint procedures the children get are in the second half of
// this header.
//
// The element list is an in-memory interface between modules of ours: the
// text pointer, the element callback and the paint procedure are members of
// native width, never stored as bytes.
#pragma once

#include <cstdint>

#include "alm32b/pump.h"
#include "platform/base/api.h"
#include "platform/base/types.h"

#ifndef BOOK_API
#define BOOK_API KST_API
#endif

// Object classes: a container and the default class of its children.
#define BOOK_CLASS_CONTAINER 13u
#define BOOK_CLASS_CONTAINED 14u
// Classes derived from the contained class: a link and a fold widget.
#define BOOK_CLASS_LINK 19u
#define BOOK_CLASS_FOLD 23u
#define BOOK_CLASS_RICHTEXT 26u // a rich-text field with its own editor

// Object-data flags of containers and their children (the class's low bits).
#define CONTAINER_MEASURE 0x200u    // the object takes its size from its content
#define CONTAINER_NOTOWNER 0x1000u  // the container does not own its record
#define CONTAINER_FLOWTEXT 0x2000u  // the text flows on from the previous object
#define CONTAINER_EMPTYLINE 0x4000u // an empty text still takes one line

// Element kinds (the low byte of the kind word).
#define CK_FIELD 0
#define CK_STOCKPICTURE 2
#define CK_RECT 3
#define CK_RECORDNUMBER 4
#define CK_SEPARATOR 5
#define CK_SKIP 6
#define CK_TEXT 7
#define CK_CUSTOM 8
#define CK_LINK 9
#define CK_FOLD 10
#define CK_DOTTEDLINE 12
#define CK_LABELTEXT 13
#define CK_LABELDATE 14
#define CK_RICHTEXT 16
#define CK_CONFLICT 17

// Value types of a field (the low byte), and the list bits.
#define CV_BYTE 1
#define CV_WORD 2
#define CV_DWORD 3
#define CV_BOOL 5
#define CV_TEXT 6
#define CV_DATE 8
#define CV_PICTURE 9
#define CV_LIST 0x400u
#define CV_LISTITEM 0x4400u

// Layout flags.
#define CL_NEWLINE 0x1u
#define CL_NEWCOLUMN 0x2u
#define CL_RIGHT 0x10u
#define CL_HCENTRE 0x40u
#define CL_BOTTOM 0x80u
#define CL_VCENTRE 0x100u

// Size flags.
#define CSZ_XCONTAINER 0x1u
#define CSZ_YCONTAINER 0x2u
#define CSZ_WCONTAINER 0x4u
#define CSZ_HCONTAINER 0x8u
#define CSZ_XFLOW 0x10u
#define CSZ_YFLOW 0x20u
#define CSZ_WFLOW 0x40u
#define CSZ_HFLOW 0x80u
#define CSZ_WCONTENT 0x100u
#define CSZ_HCONTENT 0x200u
#define CSZ_NOFLOW 0x8000u

// Drawing flags.
#define CD_TEXTCOLOUR 0x1u
#define CD_BACKCOLOUR 0x2u
#define CD_BACKMODE 0x4u
#define CD_STRIKEOUT 0x8u

// Measures: a coordinate or size below is taken as device units unless it
// is one of these codes.
#define CM_2LINEWIDTH (-20000)
#define CM_2LINEHEIGHT (-20001)
#define CM_LINEWIDTH (-20002)
#define CM_2LINEWIDTH_B (-20003)
#define CM_LINEHEIGHT (-20004)
#define CM_2LINEHEIGHT_B (-20005)
#define CM_SPACEWIDTH (-20006)
#define CM_SPACEHEIGHT (-20007)
#define CM_4LINEWIDTH (-20008)
#define CM_4LINEHEIGHT (-20009)
#define CM_8LINEWIDTH (-20010)
#define CM_8LINEHEIGHT (-20011)
#define CM_16LINEWIDTH (-20012)
#define CM_16LINEHEIGHT (-20013)

typedef struct _tagCONTAINERCREATE CONTAINERCREATE, *PCONTAINERCREATE;

// Called before an element's child is made: -1 fails the creation, 0 skips
// the element, anything else goes on.
typedef int32_t(CALLBACK *CONTAINERCALLBACK)(HWND window, PCONTAINERCREATE element, POBJECTDATA container);

// One element of a list; the list ends with an element whose field is -1.
struct _tagCONTAINERCREATE {
    int32_t field;      // the record field shown; -1 ends the list
    uint32_t kind;      // CK_* in the low byte
    uint32_t valueType; // CV_* for CK_FIELD
    int32_t x, y;       // offset in the reference rectangle (measures)
    int32_t width, height;
    uint16_t layout;   // CL_*
    uint16_t size;     // CS_*
    OBJECTDATA object; // copied into the child; class 0 means 14, its id is the child's
    int32_t font;      // stock object index (fonts; pictures and brushes for some kinds)
    uint32_t textFlags;
    int32_t param1;      // lines, date format, line style or picture id
    uintptr_t param2;    // line-count flags, printf format, date flags, colour, text or string id
    PUMPPAINTPROC paint; // kind 8's painter; for kind 0 it replaces the chosen one
    uintptr_t paintData;
    uint32_t reserved;
    CONTAINERCALLBACK callback;
    uint32_t drawFlags; // CD_*
    COLORREF textColour, backColour;
    int32_t backMode;
    int32_t margins[4]; // left, top, right, bottom (measures)
};

// The layout state of one container while its children are placed.
typedef struct _tagSIZEINFO {
    RECT container; // fixed
    RECT flow;      // where the next object goes
    RECT line;      // right/bottom: the furthest reached on the line; left/top for the other directions
    RECT bounds;    // the container's top-left corner to the furthest edges reached
} SIZEINFO, *PSIZEINFO;

// The words of a container's (and its children's) object data.
inline PCONTAINERCREATE ContainerElement(const OBJECTDATA *d) { return reinterpret_cast<PCONTAINERCREATE>(d->owner9); }
inline void ContainerSetElement(OBJECTDATA *d, PCONTAINERCREATE e) { d->owner9 = reinterpret_cast<uintptr_t>(e); }
inline uintptr_t ContainerParameter(const OBJECTDATA *d) { return d->owner10; }
inline uintptr_t ContainerContext1(const OBJECTDATA *d) { return d->owner11; }
inline uintptr_t ContainerContext2(const OBJECTDATA *d) { return d->owner13; }
inline uintptr_t ContainerSection(const OBJECTDATA *d) { return d->owner17; }
// The first line's offsets of a flowing text.
inline int32_t ContainerFlowX(const OBJECTDATA *d) { return static_cast<int32_t>(d->owner18 & 0xFFFFFFFFu); }
inline int32_t ContainerFlowY(const OBJECTDATA *d) { return static_cast<int32_t>(d->owner18 >> 32); }
inline void ContainerSetFlow(OBJECTDATA *d, int32_t x, int32_t y) {
    d->owner18 = (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x);
}

// ---- Containers --------------------------------------------------------------------------

BOOK_API int32_t CALLBACK Book_OnContainerObjectCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnContainerObjectSize(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnContainerObjectDestroy(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnContainedObjectCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnContainedObjectSize(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL Container_Regenerate(HWND window, POBJECTTREE container);
BOOK_API BOOL Book_SetChildContainerObjectSizeToParent(HWND window, POBJECTTREE container, uint32_t child);
// print: the print definition, null on screen (the line width and height are 1).
BOOK_API BOOL SetObjectPosition(HWND window, const void *print, PCONTAINERCREATE element, PSIZEINFO size,
                                POBJECTDATA data, BOOL final);
BOOK_API BOOL ContainerMarginAdjust(HWND window, const void *print, RECT *rect, PCONTAINERCREATE element, BOOL grow,
                                    BOOL framed);
// A measure in device units.
BOOK_API int32_t Container_ScaleUnit(HWND window, const void *print, PCONTAINERCREATE element, int32_t measure);
// The painter an element's child gets.
BOOK_API PUMPPAINTPROC Container_GetPaintProc(PCONTAINERCREATE element);
// Registers the handlers of the container classes (the book's deferred start).
BOOK_API BOOL Containers_InstallHandlers(HWND window);

// ---- Painting ----------------------------------------------------------------------------

// The drawing attributes an element changed, given back afterwards.
typedef struct _tagSAVEDDC {
    COLORREF textColour, backColour;
    int32_t backMode;
} SAVEDDC, *PSAVEDDC;

BOOK_API int32_t ContainerSetupDC(HDC dc, PCONTAINERCREATE element, PSAVEDDC saved);
BOOK_API int32_t ContainerResetDC(HDC dc, PCONTAINERCREATE element, PSAVEDDC saved);
BOOK_API int32_t ContainerSetupDCEx(HDC dc, PCONTAINERCREATE element, PSAVEDDC saved, POBJECTTREE node,
                                    POBJECTDATA data);
BOOK_API int32_t ContainerResetDCEx(HDC dc, PCONTAINERCREATE element, PSAVEDDC saved, POBJECTTREE node,
                                    POBJECTDATA data);
BOOK_API HFONT Book_CreateStrikeoutFont(HWND window, int32_t font);
// The height of the text; a measuring call (0x400) sets rect's bottom.
BOOK_API int32_t BookDrawText(HDC dc, LPCSTR text, int32_t length, RECT *rect, uint32_t flags, BOOL keepEmptyLine);

BOOK_API BOOL CALLBACK Book_OnFieldStringPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnFieldRichTextPlainPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnFieldStringListIndexPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnFieldStringListPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnFieldDateTimePaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnFieldBytePaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnFieldWordPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnFieldDWordPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnStaticRecordNumberPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnStaticTextPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnFieldBoolPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnStaticBitmapPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnStaticLinkPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnStaticRectPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_OnStaticRecordSeparatorPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
// A stored picture field, drawn into the object with magenta transparent (no
// value: nothing).
BOOK_API BOOL CALLBACK Book_OnFieldBitmapPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
// The page-fold widget: the bitmap in the second context word, cyan
// transparent.
BOOK_API BOOL CALLBACK Book_OnStaticFoldWidgetPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
// A dotted grey line one unit high along the top (line style 2 in
// parameter 1; any other style fails with code 1).
BOOK_API BOOL CALLBACK Book_OnStaticLinePaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
// The language module's picture of parameter 1, then the field's text (the
// date with the style of parameter 2); no drawing attributes.
BOOK_API BOOL CALLBACK Book_LabelledTextPaintProc(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_LabelledDatePaintProc(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
