// The engine's own records and the helpers its files share. Not for callers
// outside book/engine: they see the records through alm32b/pump.h only.
//
// Invariants kept by every file here:
// - A record (handler, object handler, object node) whose hold count is above
//   0 is never freed: a removal only marks it, and whoever lowers the count
//   to 0 finishes the removal.
// - An object node is never freed while any node of its subtree is held; a
//   removal then marks the subtree's top and the last release removes it.
// - Every exported call that may run a handler keeps an InstanceUse on the
//   instance, so PumpDestroy from inside a handler only finishes when the
//   outermost call returns.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/pump.h"
#include "platform/base/check.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

#define PUMP_HASH_SIZE 256
#define PUMP_POOL_COUNT 8

// Pool slots, in the instance's order.
enum PumpPool {
    kPoolGeneral = 0,
    kPoolObjects = 1,
    kPoolSpare = 2,
    kPoolObjectHandlers = 3,
    kPoolCommands = 4,
    kPoolControls = 5,
    kPoolStateChange = 6,
    kPoolHeadings = 7,
};

// A list head: first and last member. Members begin with prev and next.
template <class T> struct PumpList {
    T *first;
    T *last;
};

typedef struct _tagSTATECHANGELOG STATECHANGELOG, *PSTATECHANGELOG;

struct _tagPUMPHANDLER {
    PPUMPHANDLER prev, next;
    PSTATECHANGELOG log; // the log entry of this registration, or null
    uint16_t flags;      // PUMP_REC_REMOVEPENDING
    uint32_t hold;       // runs in progress
    STATICEVENTDATA data;
    PUMPEVENTPROC handler;
    PUMPCLEANUPPROC cleanup;
    PPUMPHANDLER partner; // a transient pair's other record
};

struct _tagEVENTHASHLIST {
    PEVENTHASHLIST prev, next;
    uint32_t event;
    uint32_t objectCount; // object and class handlers registered for the event
    PumpList<PUMPHANDLER> handlers;
};

// Command and control entries share this layout.
typedef struct _tagCOMMANDHASHLIST {
    struct _tagCOMMANDHASHLIST *prev, *next;
    uint32_t id; // low 16 bits of the command or control id
    PumpList<PUMPHANDLER> handlers;
} COMMANDHASHLIST, *PCOMMANDHASHLIST;

struct _tagPUMPOBJHANDLER {
    PPUMPOBJHANDLER prev, next;
    uint16_t flags;
    uint32_t hold;
    uint32_t event;
    PUMPOBJEVENTPROC handler;
};

struct _tagCLASSHASHLIST {
    PCLASSHASHLIST prev, next;
    uint32_t dwClass;
    PumpList<PUMPOBJHANDLER> handlers;
    uint32_t base; // 0 none
};

struct _tagSTATECHANGELOG {
    PSTATECHANGELOG prev, next;
    uint32_t level;
    uint8_t kind;
    PPUMPHANDLER record;
    uint32_t key;
};

// Internal node flag: the node is inside a subtree being destroyed; further
// removals of it are no-ops.
#define NODE_DYING 0x8u

struct _tagOBJECTTREE {
    POBJECTTREE prev, next; // siblings: prev towards the bottom, next towards the top
    POBJECTTREE parent;
    POBJECTTREE firstChild, lastChild;
    POBJECTDATA data; // points into the same block, just after the node
    PUMPPAINTPROC paint;
    PUMPFASTPAINTPROC fastPaint;
    PumpList<PUMPOBJHANDLER> listA, listB;
    uint16_t nodeFlags;
    uint32_t hold;
};

// One object node and its data in one block.
struct PumpObjectBlock {
    OBJECTTREE node;
    OBJECTDATA data;
};

struct _tagSELECTENTRY {
    PSELECTENTRY prev, next;
    SELECTDATA data;
    uint32_t frozenMember;
    uint32_t deselectPending;
};

struct _tagSELECTSTACK {
    PSELECTSTACK prev, next;
    uintptr_t pool;
    PumpList<SELECTENTRY> entries; // newest first
    PSELECTENTRY cursor;
    uint32_t frozen;
    PSELECTENTRY boundary;
};

typedef struct _tagPUMPWINDOW {
    struct _tagPUMPWINDOW *prev, *next;
    HWND hwnd;
    PPUMPINST inst;
} PUMPWINDOW, *PPUMPWINDOW;

struct _tagPUMPINST {
    HINSTANCE hInstance;
    HWND hwnd;
    uint32_t flags;
    HGLOBAL ownBlock;
    uintptr_t pools[PUMP_POOL_COUNT];
    WNDPROC prevProc;
    PumpList<EVENTHASHLIST> eventHash[PUMP_HASH_SIZE];
    POBJECTTREE root;
    PumpList<SELECTSTACK> stacks;
    PSELECTSTACK currentStack;
    PumpList<CLASSHASHLIST> classHash[PUMP_HASH_SIZE];
    PumpList<COMMANDHASHLIST> commandHash[PUMP_HASH_SIZE];
    PumpList<COMMANDHASHLIST> controlHash[PUMP_HASH_SIZE];
    uint32_t stateDepth;
    PumpList<STATECHANGELOG> log; // newest first
    POBJECTTREE focusedObject;
    MEMREC *focusedRecord;
    PHEADING focusedHeading;
    MEMREC *anchorRecord;
    PumpList<HEADING> headingHash[PUMP_HASH_SIZE];
    void *appData;
    uint32_t paintingPass;
    // Exported calls now running on this instance, and a PumpDestroy that
    // waits for them to return.
    uint32_t uses;
    uint32_t destroyPending;
};

// The engine's process-wide state.
struct PumpState {
    PUMPTRACEPROC trace;    // null: lines are dropped
    uint32_t raiseDepth;    // nesting of PumpRaiseObjectEvent
    int32_t deferSelChange; // above 0: 13723 is held back
    PUMPFOCUS focusAnswer;  // what PumpGetFocusObject answers
    uintptr_t nextPool;     // nominal pool handles
};
PumpState &PumpGlobals();

// Keeps an instance alive while an exported call runs handlers; the last one
// out finishes a destruction that was asked for meanwhile.
class InstanceUse {
  public:
    explicit InstanceUse(PPUMPINST inst);
    ~InstanceUse();
    InstanceUse(const InstanceUse &) = delete;
    InstanceUse &operator=(const InstanceUse &) = delete;

  private:
    PPUMPINST inst_;
};

// ---- pump.cpp --------------------------------------------------------------
PPUMPINST PumpFindInstance(HWND window);
void *PumpAlloc(PPUMPINST inst, PumpPool pool, size_t size); // zero-filled; error 3 on failure
void PumpFree(PPUMPINST inst, PumpPool pool, void *block);
void PumpTrace(const char *format, ...);
// Runs an event, command or control handler list. kind is PUMP_LOG_* and key
// the entry's event number or id (used to finish deferred removals).
int32_t PumpRunHandlerList(PPUMPINST inst, PumpList<PUMPHANDLER> *list, PEVENTPARMBLOCK block, uint8_t kind,
                           uint32_t key);
void PumpFillBlock(PPUMPINST inst, PEVENTPARMBLOCK block, uint32_t event, WPARAM wParam, LPARAM lParam);
// Raises 13723 (unless deferred) or 13724; the raise's result.
int32_t PumpRaise(PPUMPINST inst, uint32_t event);

// List links (the bodies are at the end of this file). A record linked next
// to itself, or unlinked while in no list, reports error 69 and fails:
// PumpLinkCheck answers false (after the report) when item equals neighbour.
bool PumpLinkCheck(const void *item, const void *neighbour);

// ---- pump_register.cpp --------------------------------------------------------
PCOMMANDHASHLIST PumpFindCommand(PumpList<COMMANDHASHLIST> *table, uint32_t id);
BOOL PumpRemoveEventRecord(PPUMPINST inst, uint32_t event, PPUMPHANDLER record);
BOOL PumpRemoveCommandRecord(PPUMPINST inst, uint32_t command, PPUMPHANDLER record);
BOOL PumpRemoveControlRecord(PPUMPINST inst, uint32_t control, PPUMPHANDLER record);
void PumpFreeHeadings(PPUMPINST inst);
PHEADING PumpAddHeadingTo(PPUMPINST inst, uintptr_t key, LPCSTR name);
void PumpReleaseHeading(PPUMPINST inst, PHEADING heading);
// The heading name of a heading-bound object without one: its record word in
// decimal, or "1"; out holds PUMP_RECORD_NAME_SIZE characters.
#define PUMP_RECORD_NAME_SIZE 24
void PumpDefaultHeadingName(uintptr_t record, char *out);

// ---- pumpobj.cpp ---------------------------------------------------------------
POBJECTTREE PumpCreateRoot(PPUMPINST inst);
BOOL PumpRemoveTree(PPUMPINST inst, POBJECTTREE node);
void PumpHoldNode(POBJECTTREE node);
// Lowers the hold and finishes a removal that waited for it.
void PumpReleaseNode(PPUMPINST inst, POBJECTTREE node);
int32_t PumpDispatchToObject(PPUMPINST inst, POBJECTTREE node, PEVENTPARMBLOCK block, BOOL descend);
int32_t PumpRunClassHandlers(PPUMPINST inst, uint32_t dwClass, POBJECTTREE node, PEVENTPARMBLOCK block);
int32_t PumpPerform(PPUMPINST inst, uint32_t event, WPARAM wParam, LPARAM lParam, POBJECTTREE node,
                    PEVENTPARMBLOCK block);
bool PumpVisibleRect(POBJECTTREE node, RECT *rect);
bool PumpNodeVisible(POBJECTTREE node);

// ---- pumpobj2.cpp --------------------------------------------------------------
BOOL PumpInvalidate(PPUMPINST inst, POBJECTTREE node);
BOOL PumpShow(PPUMPINST inst, POBJECTTREE node);
BOOL PumpHide(PPUMPINST inst, POBJECTTREE node);
void PumpDropObjectHandlers(PPUMPINST inst, POBJECTTREE node, PumpList<PUMPOBJHANDLER> *list);
BOOL PumpRemoveClassRecord(PPUMPINST inst, uint32_t dwClass, PPUMPOBJHANDLER record);
PEVENTHASHLIST PumpCountObjectEvent(PPUMPINST inst, uint32_t event, int delta);

// ---- pumpsel.cpp ---------------------------------------------------------------
PSELECTSTACK PumpNewStack(PPUMPINST inst);
BOOL PumpDestroyStack(PPUMPINST inst, PSELECTSTACK stack);
BOOL PumpRestoreFocusAndSelection(PPUMPINST inst, POBJECTTREE node);
// Drops every selection item of a node that is going away.
void PumpForgetSelectedNode(PPUMPINST inst, POBJECTTREE node);
void PumpReleaseFocus(PPUMPINST inst);
BOOL PumpFastSelect(PPUMPINST inst, POBJECTTREE node, uint32_t state);

// ---- pumppaint.cpp -------------------------------------------------------------
BOOL PumpIntersectObjectRect(PPUMPINST inst, HDC dc, POBJECTTREE node, HRGN accumulation, HRGN update);

// Error codes of the portability layer the engine reports.
#define PUMP_ERR_INTERNAL PL_ERROR_INTERNAL
#define PUMP_ERR_NO_MEMORY PL_ERROR_NO_MEMORY
#define PUMP_ERR_NO_GLOBAL PL_ERROR_NO_GLOBAL
#define PUMP_ERR_NO_DC PL_ERROR_PLATFORM
#define PUMP_ERR_DEVICE PL_ERROR_DEVICE
#define PUMP_ERR_FREE PL_ERROR_FREE
#define PUMP_ERR_LIST PL_ERROR_LIST
#define PUMP_ERR_ARGUMENT PL_ERROR_NO_ENTRY // a bad argument

template <class T> bool PumpListInsertAfter(PumpList<T> *list, T *after, T *item) {
    if (!after)
        after = list->last;
    if (!PumpLinkCheck(item, after))
        return false;
    T *next = after ? after->next : list->first;
    item->prev = after;
    item->next = next;
    if (after)
        after->next = item;
    else
        list->first = item;
    if (next)
        next->prev = item;
    else
        list->last = item;
    return true;
}

template <class T> bool PumpListInsertBefore(PumpList<T> *list, T *before, T *item) {
    if (!before)
        before = list->first;
    if (!PumpLinkCheck(item, before))
        return false;
    T *prev = before ? before->prev : list->last;
    item->next = before;
    item->prev = prev;
    if (before)
        before->prev = item;
    else
        list->last = item;
    if (prev)
        prev->next = item;
    else
        list->first = item;
    return true;
}

template <class T> bool PumpListUnlink(PumpList<T> *list, T *item) {
    if (!item || (!item->prev && !item->next && list->first != item))
        return PumpLinkCheck(item, item);
    if (item->prev)
        item->prev->next = item->next;
    else
        list->first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        list->last = item->prev;
    item->prev = item->next = nullptr;
    return true;
}
