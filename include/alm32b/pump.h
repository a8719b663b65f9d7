// The book's event engine: one engine per window takes the window's
// messages and the module's own events (events.h) and delivers them to
// registered handlers: handlers of an event number, of a menu command id, of
// a control id, of one object of the engine's object tree or of every object
// of a class. The engine also keeps the object tree (painting, hit tests,
// lookups), the selection by record and the focus.
//
// Handler results: 0 failure (the chain stops and the failure goes up),
// 1 go on, 2 dealt with (the chain stops, nothing after it runs); object and
// class handlers also answer 3: do not pass the event to the children.
//
// Records that the Parts of the book share with the section-type libraries
// are declared here with named members of native width: a context word or an
// object word may hold a pointer (a handler record, an object, a record
// handle of the record store). None of them is ever stored as bytes.
//
// Every operation runs on the window's thread. Dispatch is re-entrant:
// handlers raise events, add and remove handlers and objects while lists run;
// hold counts and removal marks keep every running record alive until its
// run ends.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

#define PUMP_API KST_API

// ---- Results, flags and limits ------------------------------------------------

#define PUMP_FAILED 0
#define PUMP_CONTINUE 1
#define PUMP_HANDLED 2
#define PUMP_NO_CHILDREN 3 // object and class handlers only

// PumpCreate flags.
#define PUMP_CREATE_SEPARATE_POOLS 0x1u
#define PUMP_CREATE_SELECT_STACK 0x20u

// Registration position: PUMP_POS_END appends, anything else puts the
// handler first.
#define PUMP_POS_FRONT 0
#define PUMP_POS_END 1

// Lists of an object (PumpAddObjectEvent): A runs before the class handlers
// and the children, B after the children.
#define PUMP_LIST_A 0
#define PUMP_LIST_B 1

// PumpGetObject relations.
#define PUMP_REL_FIRSTCHILD 0
#define PUMP_REL_NEXT 1
#define PUMP_REL_PREV 2
#define PUMP_REL_PREV2 3
#define PUMP_REL_NEXT2 4
#define PUMP_REL_LASTCHILD 5

// Raises nest at most this deep; a deeper raise fails with error 86 instead
// of running a self-raising chain into a stack overflow.
#define PUMP_MAX_RAISE_DEPTH 256

// Object flags (the high bits of the object's flag word; the low 16 bits
// belong to the object's class).
#define OBJ_HIDDEN 0x10000u
#define OBJ_SELECTED 0x80000u
#define OBJ_FOCUSED 0x100000u
#define OBJ_SELECTBYRECORD 0x200000u
#define OBJ_FOCUSABLE 0x400000u
#define OBJ_CUTCHILDREN 0x1000000u
#define OBJ_TRANSPARENT 0x2000000u
#define OBJ_SHAPED 0x4000000u
#define OBJ_CUTSIBLINGS 0x8000000u
#define OBJ_NOHIT 0x10000000u
#define OBJ_CLIPCHILDREN 0x20000000u
#define OBJ_OWNSHAPE 0x40000000u
#define OBJ_HEADINGBOUND 0x80000000u

// Node flags.
#define NODE_REMOVEPENDING 0x1u
#define NODE_NEVERPAINTED 0x2u
#define NODE_INVALIDPENDING 0x4u

// Handler record flags.
#define PUMP_REC_REMOVEPENDING 0x1u

// Object classes the engine's foundation uses.
#define PUMP_CLASS_PLAIN 0u

// ---- Records ----------------------------------------------------------------

typedef struct _tagPUMPINST PUMPINST, *PPUMPINST;
typedef struct _tagOBJECTTREE OBJECTTREE, *POBJECTTREE;
typedef struct _tagPUMPHANDLER PUMPHANDLER, *PPUMPHANDLER;
typedef struct _tagPUMPOBJHANDLER PUMPOBJHANDLER, *PPUMPOBJHANDLER;
typedef struct _tagEVENTHASHLIST EVENTHASHLIST, *PEVENTHASHLIST;
typedef struct _tagCLASSHASHLIST CLASSHASHLIST, *PCLASSHASHLIST;
typedef struct _tagSELECTSTACK SELECTSTACK, *PSELECTSTACK;
typedef struct _tagSELECTENTRY SELECTENTRY, *PSELECTENTRY;
typedef struct _tagMEMREC MEMREC;

// The parameter block every handler receives.
typedef struct _tagEVENTPARMBLOCK {
    HWND hwnd;
    uint32_t event; // the event number (the message number for messages)
    WPARAM wParam;
    LPARAM lParam;
    int32_t x, y;        // client coordinates: cursor, raise point or object point
    LRESULT result;      // the answer for messages; an out word for raised events
    int32_t callDefault; // non-zero: pass the message on to the previous procedure
    void *current;       // the handler record now running
    void *appData;       // the portability layer's application record
} EVENTPARMBLOCK, *PEVENTPARMBLOCK;

// The registrant's five context words, copied into the handler record; the
// handler gets a pointer to that copy and may keep state in it. The engine
// reads words three and four of transient companions only.
typedef struct _tagSTATICEVENTDATA {
    uintptr_t word1, word2, word3, word4, word5;
} STATICEVENTDATA, *PSTATICEVENTDATA;

// A heading: a reference-counted name shown by objects.
typedef struct _tagHEADING {
    struct _tagHEADING *prev, *next;
    uintptr_t key;
    char *name;
    uint32_t refs;
} HEADING, *PHEADING;

// The object data: eighteen words supplied by the creator and copied into
// the node.
typedef struct _tagOBJECTDATA {
    uint32_t dwClass;
    uint32_t id;
    uintptr_t record; // a MEMREC handle, or a number for heading-bound objects; 0 none
    uint32_t flags;   // OBJ_* in the high bits
    RECT rect;        // client coordinates, right and bottom exclusive
    uintptr_t owner9, owner10, owner11;
    HCURSOR cursor;
    uintptr_t owner13;
    uintptr_t headingKey;
    uintptr_t recordTag; // copied into a selection entry when selected by record
    PHEADING heading;
    uintptr_t owner17, owner18;
} OBJECTDATA, *POBJECTDATA;

typedef int32_t(CALLBACK *PUMPEVENTPROC)(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
typedef BOOL(CALLBACK *PUMPCLEANUPPROC)(HWND window, PSTATICEVENTDATA data);
typedef int32_t(CALLBACK *PUMPOBJEVENTPROC)(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
typedef BOOL(CALLBACK *PUMPPAINTPROC)(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
// what 0 on a shaped object asks for its shape region (the region's handle
// value); otherwise the state bits to paint (0 after the children, or
// OBJ_SELECTED / OBJ_FOCUSED feedback). Non-zero is success.
typedef uintptr_t(CALLBACK *PUMPFASTPAINTPROC)(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data, uint32_t what);
typedef BOOL(CALLBACK *PUMPENUMPROC)(HWND window, POBJECTTREE node, void *user);
// Receives each trace line of the engine (registrations, removals, purges,
// state-change clean-ups). The default sink discards them.
typedef void (*PUMPTRACEPROC)(const char *line);

// Where PumpGetFocusObject answers.
typedef struct _tagPUMPFOCUS {
    POBJECTTREE object;
    MEMREC *record;
    PHEADING heading;
} PUMPFOCUS, *PPUMPFOCUS;

// ---- Instance and dispatch --------------------------------------------------

PUMP_API BOOL PumpCreate(HWND window, uint32_t flags);
PUMP_API BOOL PumpEngage(HWND window);
PUMP_API BOOL PumpDisengage(HWND window);
// Called from inside a handler, it takes down what it can and finishes when
// the last running handler of the window returns.
PUMP_API BOOL PumpDestroy(HWND window);
PUMP_API LRESULT CALLBACK PumpWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PUMP_API int32_t PumpRaiseObjectEvent(HWND window, uint32_t event, WPARAM wParam, LPARAM lParam, const POINT *point,
                                      PEVENTPARMBLOCK block);
PUMP_API BOOL PumpIsDebugOn(void);
PUMP_API PEVENTHASHLIST PumpGetEventHash(PPUMPINST inst, uint32_t event);
PUMP_API PEVENTHASHLIST PumpNewHashElement(PPUMPINST inst, uint32_t event);
PUMP_API BOOL PumpPurgeHashElement(PPUMPINST inst, PEVENTHASHLIST entry);
// Installs the foundation's stock behaviour for the creation flags (FM_*,
// foundation.h); PumpCreate calls it.
PUMP_API BOOL PumpAddFoundationEvents(HWND window, uint32_t flags);
PUMP_API void PumpSetTraceProc(PUMPTRACEPROC proc);
// The instance of a window, or null.
PUMP_API PPUMPINST PumpGetInstance(HWND window);

// ---- Registrations, state changes, headings ---------------------------------

PUMP_API PPUMPHANDLER PumpAddEventEvent(HWND window, uint32_t event, uint8_t position, const STATICEVENTDATA *data,
                                        PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup);
PUMP_API BOOL PumpAddTransientEventEvent(HWND window, uint32_t event, uint8_t position, const STATICEVENTDATA *data,
                                         PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup, uint32_t endEvent);
PUMP_API BOOL PumpRemoveEventEvent(HWND window, uint32_t event, PPUMPHANDLER record);
PUMP_API PPUMPHANDLER PumpAddCommandEvent(HWND window, uint32_t command, uint8_t position, const STATICEVENTDATA *data,
                                          PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup);
PUMP_API BOOL PumpAddTransientCommandEvent(HWND window, uint32_t command, uint8_t position, const STATICEVENTDATA *data,
                                           PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup, uint32_t endCommand);
PUMP_API BOOL PumpAddEventTransientCommandEvent(HWND window, uint32_t command, uint8_t position,
                                                const STATICEVENTDATA *data, PUMPEVENTPROC handler,
                                                PUMPCLEANUPPROC cleanup, uint32_t endEvent);
PUMP_API BOOL PumpRemoveCommandEvent(HWND window, uint32_t command, PPUMPHANDLER record);
PUMP_API BOOL PumpIsCommandEnabled(HWND window, uint32_t command);
PUMP_API PPUMPHANDLER PumpAddControlNotifyEvent(HWND window, uint32_t control, uint8_t position,
                                                const STATICEVENTDATA *data, PUMPEVENTPROC handler,
                                                PUMPCLEANUPPROC cleanup);
PUMP_API BOOL PumpAddEventTransientControlNotifyEvent(HWND window, uint32_t control, uint8_t position,
                                                      const STATICEVENTDATA *data, PUMPEVENTPROC handler,
                                                      PUMPCLEANUPPROC cleanup, uint32_t endEvent);
PUMP_API BOOL PumpRemoveControlNotifyEvent(HWND window, uint32_t control, PPUMPHANDLER record);
PUMP_API int32_t CALLBACK PumpFMUnboltAndSelfDestruct(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
PUMP_API int32_t CALLBACK PumpFMUnboltCommandAndSelfDestruct(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
PUMP_API int32_t CALLBACK PumpFMUnboltCommandAndSelfDestructEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
PUMP_API int32_t CALLBACK PumpFMUnboltControlNotifyAndSelfDestructEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// Kinds of a state-change log entry.
#define PUMP_LOG_EVENT 0
#define PUMP_LOG_COMMAND 1
#define PUMP_LOG_CONTROL 2
// What PumpStateChange logs.
typedef struct _tagSTATECHANGETEMPLATE {
    uint8_t kind;
    PPUMPHANDLER record;
    uint32_t key;
} STATECHANGETEMPLATE;
PUMP_API BOOL PumpPrepareForStateChange(HWND window);
PUMP_API void PumpFinishedStateChange(HWND window, BOOL success);
PUMP_API BOOL PumpStateChange(HWND window, const STATECHANGETEMPLATE *entry);

PUMP_API PHEADING PumpAddHeading(HWND window, uintptr_t key, LPCSTR name);
PUMP_API BOOL PumpBumpHeadingReferenceCount(HWND window, PHEADING heading);
PUMP_API BOOL PumpRemoveHeading(HWND window, PHEADING heading);
PUMP_API BOOL PumpGetHeadingInfo(HWND window, PHEADING heading, uintptr_t *key, LPCSTR *name);

// ---- Object tree, dispatch to objects, painting, lookup -----------------------

PUMP_API POBJECTTREE PumpAppendChildObject(HWND window, POBJECTTREE parent, POBJECTDATA data, PUMPPAINTPROC paint,
                                           PUMPFASTPAINTPROC fastPaint);
PUMP_API BOOL PumpRemoveObjectTree(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpRemoveObjectChildren(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpRemoveObjectsOfClass(HWND window, POBJECTTREE node, uint32_t dwClass);
PUMP_API BOOL PumpIsObjectPendingDelete(POBJECTTREE node);
PUMP_API int32_t PumpRunObjectTree(PPUMPINST inst, POBJECTTREE node, PEVENTPARMBLOCK block, BOOL descend);
PUMP_API int32_t PumpPerformObjectEvent(HWND window, uint32_t event, WPARAM wParam, LPARAM lParam, POBJECTTREE node,
                                        PEVENTPARMBLOCK block);
PUMP_API BOOL PumpPaintObjectTree(HWND window, HDC dc, HRGN accumulation, HRGN update);
PUMP_API BOOL PumpPaintObjectTreeIntoDC(HWND window, HDC dc, POBJECTTREE node);
PUMP_API BOOL PumpObjectPaint(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpResetDirtyFlags(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpSetResetNeverPainted(HWND window, BOOL flag);
PUMP_API BOOL IntersectObjectRect(HWND window, HDC dc, POBJECTTREE node, HRGN accumulation, HRGN update);
PUMP_API POBJECTTREE PumpGetObjectFromID(HWND window, uint32_t id);
PUMP_API POBJECTTREE PumpGetObjectFromHID(HWND window, PHEADING heading);
PUMP_API BOOL PumpGetObjectRect(HWND window, uint32_t id, RECT *rect);
PUMP_API POBJECTTREE PumpObjectFromID(PPUMPINST inst, POBJECTTREE first, uint32_t id);
PUMP_API POBJECTTREE PumpObjectFromHID(PPUMPINST inst, POBJECTTREE first, PHEADING heading);
PUMP_API BOOL PumpGetLargestBoundingRect(HWND window, POBJECTTREE node, RECT *rect);
PUMP_API BOOL PumpIsObjectVisible(POBJECTTREE node);
// The root object of a window's tree, or null.
PUMP_API POBJECTTREE PumpGetRootObject(HWND window);

// ---- Attributes, geometry, object and class handlers, z-order, enumeration -----

PUMP_API POBJECTDATA PumpObjectAttributes(POBJECTTREE node);
PUMP_API BOOL PumpSetObjectPaintProc(HWND window, POBJECTTREE node, PUMPPAINTPROC paint);
PUMP_API POBJECTTREE PumpGetObjectParent(HWND window, POBJECTTREE node);
PUMP_API POBJECTTREE PumpGetChildObjectFromID(HWND window, POBJECTTREE parent, uint32_t id);
PUMP_API POBJECTTREE PumpGetObject(HWND window, POBJECTTREE node, uint32_t relation);
PUMP_API POBJECTTREE PumpGetObjectFromRecord(HWND window, uintptr_t record, uint32_t required, uint32_t excluded);
PUMP_API POBJECTTREE PumpLocateChildFromPoint(HWND window, POBJECTTREE node, int32_t x, int32_t y, BOOL vertical,
                                              uint32_t required);
PUMP_API BOOL PumpMoveObjectTree(HWND window, POBJECTTREE node, int32_t dx, int32_t dy, BOOL invalidate);
PUMP_API BOOL PumpMoveObjectChildren(HWND window, POBJECTTREE node, int32_t dx, int32_t dy, BOOL invalidate);
PUMP_API int32_t PumpChangeObjectSize(HWND window, POBJECTTREE node, const RECT *rect, PEVENTPARMBLOCK block);
PUMP_API BOOL PumpInvalidateObject(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpValidateObject(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpShowObject(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpHideObject(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpBringObjectToTop(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpSendObjectToBottom(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpSendObjectToBottomNoPaint(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpEnumerateObjectChildren(HWND window, POBJECTTREE node, PUMPENUMPROC callback, void *user);
PUMP_API BOOL PumpEnumObjectChildrenBack(HWND window, POBJECTTREE node, PUMPENUMPROC callback, void *user);
PUMP_API BOOL PumpEnumerateObjectsOfClass(HWND window, POBJECTTREE node, uint32_t dwClass, PUMPENUMPROC callback,
                                          void *user);
PUMP_API PPUMPOBJHANDLER PumpAddObjectEvent(HWND window, POBJECTTREE node, uint32_t list, uint8_t position,
                                            uint32_t event, PUMPOBJEVENTPROC handler);
PUMP_API BOOL PumpRemoveObjectEvent(HWND window, POBJECTTREE node, uint32_t list, PPUMPOBJHANDLER record);
PUMP_API PPUMPOBJHANDLER PumpAddObjectClassEvent(HWND window, uint32_t dwClass, uint8_t position, uint32_t event,
                                                 PUMPOBJEVENTPROC handler);
PUMP_API BOOL PumpRemoveObjectClassEvent(HWND window, uint32_t dwClass, PPUMPOBJHANDLER record);
PUMP_API BOOL PumpDeriveClass(HWND window, uint32_t base, uint32_t dwClass);
PUMP_API uint32_t PumpGetBaseClass(HWND window, uint32_t dwClass);
PUMP_API PCLASSHASHLIST PumpGetClassEventHash(PPUMPINST inst, uint32_t dwClass);

// ---- Selection stacks and focus ---------------------------------------------

PUMP_API PSELECTSTACK PumpCreateObjectStack(HWND window);
PUMP_API BOOL PumpDestroyObjectStack(HWND window, PSELECTSTACK stack);
PUMP_API PSELECTSTACK PumpSwapCurrentSelectStack(HWND window, PSELECTSTACK stack);
PUMP_API BOOL PumpSelectRecord(HWND window, MEMREC *record, uintptr_t recordTag);
PUMP_API BOOL PumpDeselectRecord(HWND window, MEMREC *record);
PUMP_API BOOL PumpExtendSelection(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpObjectSelectFlush(HWND window, PSELECTSTACK stack);
PUMP_API BOOL PumpFreezeObjectSelectStack(HWND window, PSELECTSTACK stack);
PUMP_API BOOL PumpThawObjectSelectStack(HWND window, PSELECTSTACK stack);
PUMP_API BOOL PumpIsRecordSelected(HWND window, MEMREC *record);
PUMP_API int32_t PumpCountSelectedObjects(HWND window);

// What the entry queries answer: the entry's object list, record and record
// tag, in that order.
typedef struct _tagSELECTITEM SELECTITEM, *PSELECTITEM;
typedef struct _tagSELECTDATA {
    PSELECTITEM objects;
    MEMREC *record;
    uintptr_t recordTag;
} SELECTDATA, *PSELECTDATA;
// One object of an entry.
struct _tagSELECTITEM {
    PSELECTITEM prev, next;
    POBJECTTREE node;
};
PUMP_API PSELECTDATA PumpQueryObjectSelectFirstEx(HWND window, PSELECTSTACK stack, PSELECTENTRY *cursor);
PUMP_API PSELECTDATA PumpQueryObjectSelectLastEx(HWND window, PSELECTSTACK stack, PSELECTENTRY *cursor);
PUMP_API PSELECTDATA PumpQueryObjectSelectNextEx(HWND window, PSELECTSTACK stack, PSELECTENTRY *cursor);
PUMP_API PSELECTDATA PumpQueryObjectSelectPrevEx(HWND window, PSELECTSTACK stack, PSELECTENTRY *cursor);
PUMP_API PSELECTDATA PumpQueryObjectSelectFirst(HWND window, PSELECTSTACK stack);
PUMP_API PSELECTDATA PumpQueryObjectSelectLast(HWND window, PSELECTSTACK stack);
PUMP_API PSELECTDATA PumpQueryObjectSelectNext(HWND window, PSELECTSTACK stack);
PUMP_API PSELECTDATA PumpQueryObjectSelectPrev(HWND window, PSELECTSTACK stack);
PUMP_API POBJECTTREE PumpMouseInSelectedObject(HWND window, int32_t x, int32_t y);
PUMP_API BOOL PumpFocusObject(HWND window, POBJECTTREE node);
PUMP_API BOOL PumpFocusRecord(HWND window, MEMREC *record);
PUMP_API PPUMPFOCUS PumpGetFocusObject(HWND window);
PUMP_API BOOL PumpSetDeferSelChangeMessage(HWND window, BOOL flag);
PUMP_API BOOL PumpObjectFastSelect(HWND window, POBJECTTREE node, uint32_t state);
PUMP_API BOOL PumpInspRegisterEventName(void);
PUMP_API BOOL PumpStartInspector(void);
