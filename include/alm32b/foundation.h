// The engine's foundation: the stock behaviour every engine window gets when
// PumpCreate installs it (mouse machine, buttons, drags and drops, paint and
// size handlers), and the handlers and paint procedures that objects of the
// book borrow for their own use.
//
// The foundation's gesture state is process-wide and belongs to the window
// holding the mouse capture; everything runs on the windows' UI thread.
#pragma once

#include <cstdint>

#include "alm32b/pump.h"

// Creation flags of PumpCreate that choose what the foundation installs.
#define FM_BUTTONCURSOR 0x1u // buttons answer the cursor query with the hand (with FM_BUTTONS)
#define FM_BUTTONS 0x10u     // push, check, radio, film and draggy buttons
#define FM_SELECTION 0x20u   // selection, sizing start, focus and keys
#define FM_DRAGGERS 0x40u    // dragger objects
#define FM_COMMANDS 0x100u   // menu items follow command enable, disable and query
#define FM_SIZING 0x1000u    // sizing cursors
#define FM_RUBBERBAND 0x2000u

// Stock object classes.
#define FM_CLASS_BUTTON 4097u
#define FM_CLASS_CHECKBOX 4098u
#define FM_CLASS_RADIO 4099u
#define FM_CLASS_DRAGGER 4100u
#define FM_CLASS_FILMBUTTON 4101u
#define FM_CLASS_DRAGGERBUTTON 4102u
#define FM_CLASS_DRAGGYBUTTON 4103u
#define FM_CLASS_FILMONCE 4104u

// Flag bits of a stock object's data.
#define FMF_PRESSED 0x100u
#define FMF_CHECKED 0x200u // check box or radio checked; film running
#define FMF_DISABLED 0x400u
#define FMF_REPEAT 0x800u
#define FMF_SHAREDBITMAP 0x1000u
#define FMF_COMMAND 0x2000u
#define FMF_FILMDONE 0x4000u
#define FMF_SELECTED OBJ_SELECTED
#define FMF_FOCUSED OBJ_FOCUSED

// Timers on the engine window.
#define FM_TIMER_REPEAT 100u
#define FM_TIMER_FILM 101u
#define FM_REPEAT_FIRST_MS 245u
#define FM_REPEAT_NEXT_MS 55u
#define FM_FILM_TICK_MS 110u
#define FM_FILM_FRAMES 12u
#define FM_FILM_HOLD_MS 5000u

// Pointer travel (in each axis) that a press tolerates before a drag starts.
#define FM_DRAG_SLOP 2

// Cursor resources of the resource module.
#define FM_CURSOR_NODROP 10u
#define FM_CURSOR_MULTIDRAG 11u
#define FM_CURSOR_HAND_SWAPPED 21u
#define FM_CURSOR_HAND 22u
#define FM_CURSOR_SIZEWE 31u

// Quick-repaint change flags.
#define FM_CHANGE_PRESS 256u
#define FM_CHANGE_RADIO 512u

// Edge bits: in an object's flags the edges it may be sized by; also the
// edges under the pointer.
#define SZ_TOP 0x100u
#define SZ_BOTTOM 0x200u
#define SZ_RIGHT 0x400u
#define SZ_LEFT 0x800u
#define SZ_EDGES (SZ_TOP | SZ_BOTTOM | SZ_RIGHT | SZ_LEFT)

// What PE_SIZETRACK and PE_SIZEEND carry as lParam.
typedef struct _tagFMSIZENOTICE {
    uint32_t edges;
    POBJECTTREE object;
    POBJECTDATA data;
    POBJECTTREE container;
    int32_t x, y; // the tracking point
    HDC dc;       // for feedback drawing, held from the press to the release
    RECT rect;    // the rectangle being tracked
} FMSIZENOTICE, *PFMSIZENOTICE;

// One sizing gesture.
typedef struct _tagFMSIZEREC {
    int32_t pressX, pressY;
    int32_t grabDx, grabDy;
    FMSIZENOTICE notice;
} FMSIZEREC, *PFMSIZEREC;

// One rubber band: what PE_BANDTRACK and PE_BANDEND carry as lParam.
typedef struct _tagFMBAND {
    POBJECTTREE container;
    POBJECTDATA containerData;
    int32_t anchorX, anchorY;
    POBJECTTREE current;
    POBJECTDATA currentData;
    int32_t currentX, currentY;
    HDC dc;
    RECT band;
} FMBAND, *PFMBAND;

// The edges of a point in a rectangle: a border band of at most 4 pixels,
// with corner zones up to 12 pixels along each edge.
PUMP_API uint32_t PumpFMEdgeZones(const RECT *rect, int32_t x, int32_t y);

// What a film button owns.
typedef struct _tagFMFILM {
    PPUMPHANDLER tick; // its PE_FILMTICK registration
    uint32_t lastFlags;
    uint32_t elapsed; // ms since the film (re)started
    uint32_t frame;   // 0-11
} FMFILM, *PFMFILM;

// What a command button owns.
typedef struct _tagFMCOMMANDREGS {
    PPUMPHANDLER command; // radio buttons only
    PPUMPHANDLER enable;
    PPUMPHANDLER disable;
} FMCOMMANDREGS, *PFMCOMMANDREGS;

// The stock objects keep their own fields in the object data's owner words
// (in the data's order): cell origin in words 9 and 10, the film record in
// 11, the cell bitmap in the cursor word (stock objects answer cursor queries
// from the gesture state, never from that word), the command registrations in
// 13, the raster operation in the heading-key word and the drag point in the
// record-tag word (stock objects are never heading-bound nor selected by
// record).
inline int32_t FmCellX(const OBJECTDATA *d) { return static_cast<int32_t>(d->owner9); }
inline int32_t FmCellY(const OBJECTDATA *d) { return static_cast<int32_t>(d->owner10); }
inline void FmSetCell(OBJECTDATA *d, int32_t x, int32_t y) {
    d->owner9 = static_cast<uintptr_t>(static_cast<uint32_t>(x));
    d->owner10 = static_cast<uintptr_t>(static_cast<uint32_t>(y));
}
inline PFMFILM FmFilm(const OBJECTDATA *d) { return reinterpret_cast<PFMFILM>(d->owner11); }
inline void FmSetFilm(OBJECTDATA *d, PFMFILM film) { d->owner11 = reinterpret_cast<uintptr_t>(film); }
inline HBITMAP FmBitmap(const OBJECTDATA *d) { return HBITMAP(d->cursor); }
inline void FmSetBitmap(OBJECTDATA *d, HBITMAP bitmap) { d->cursor = HCURSOR(bitmap); }
inline PFMCOMMANDREGS FmCommandRegs(const OBJECTDATA *d) { return reinterpret_cast<PFMCOMMANDREGS>(d->owner13); }
inline void FmSetCommandRegs(OBJECTDATA *d, PFMCOMMANDREGS regs) { d->owner13 = reinterpret_cast<uintptr_t>(regs); }
inline uint32_t FmRop(const OBJECTDATA *d) { return static_cast<uint32_t>(d->headingKey); }
inline void FmSetRop(OBJECTDATA *d, uint32_t rop) { d->headingKey = rop; }
inline uint32_t FmDragPoint(const OBJECTDATA *d) { return static_cast<uint32_t>(d->recordTag); }
inline void FmSetDragPoint(OBJECTDATA *d, uint32_t point) { d->recordTag = point; }

// ---- Installation ------------------------------------------------------------
// PumpAddFoundationEvents is declared with the engine (pump.h).
PUMP_API BOOL PumpAddFoundationEventsCursors(HWND window);

// ---- Handlers and paint procedures for the book's objects ----------------------
PUMP_API int32_t CALLBACK PumpFMTranslateEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
PUMP_API int32_t CALLBACK PumpFMObjectReturn(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API int32_t CALLBACK PumpFMObjectReturnStopChain(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API int32_t CALLBACK PumpFMNULLReturn(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API int32_t CALLBACK PumpFMFilmButtonOn(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API int32_t CALLBACK PumpFMFilmButtonOff(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API int32_t CALLBACK PumpFMButtonPurge(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API int32_t CALLBACK PumpFMCommandButtonClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API uintptr_t CALLBACK PumpFMButtonFastPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data,
                                                  uint32_t change);
PUMP_API uintptr_t CALLBACK PumpFMFilmButtonFastPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data,
                                                      uint32_t change);
PUMP_API uintptr_t CALLBACK PumpFMFastSelectPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data,
                                                  uint32_t change);
PUMP_API int32_t CALLBACK PumpFMStopChain(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
PUMP_API int32_t CALLBACK PumpFMObjectStopChain(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API int32_t CALLBACK PumpFMHandQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API int32_t CALLBACK PumpFMIBeamQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API int32_t CALLBACK PumpFMSizeQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
PUMP_API BOOL PumpAddSizedFoundationEvents(HWND window);
// Moves the focus to the object (none: deselect all), extending the
// selection with Shift and adding the object's record with Ctrl.
PUMP_API BOOL PumpFMFocusObject(HWND window, POBJECTTREE node, BOOL shift, BOOL ctrl);
PUMP_API BOOL PumpFMObjectRespondedToDrop(HWND window, POBJECTTREE target, PSTATICEVENTDATA context, BOOL on);
