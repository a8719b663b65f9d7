// Script events the program raises on its own objects wait in one queue
// while the engine is busy and are delivered, one after another, when the
// application is idle and the engine accepts events. The queue is a heap on
// a key of the priority (top four bits) and a rising sequence number, so
// the highest priority comes first and, within one, the newest.
//
// Also here: the two global functions the program adds to the language
// (RunKestraneMacro, KestraneDial) and the conversion of a minute count
// into a script date.
#pragma once

#include <cstdint>

#include "kestrane/macro/scripthost/script_object.h"
#include "platform/base/types.h"
#include "zscript/interpreter.h"
#include "zscript/runtime.h"

// The heap holds this many events; an event queued while it is full is
// dropped.
constexpr int32_t kScriptEventQueueSize = 1023;
constexpr uint32_t kQueuedEventPriority = 0x60000000;
constexpr int32_t kEventUserTimer = 30002;
constexpr int32_t kGlobalRunMacro = 21;
constexpr int32_t kGlobalDial = 22;

// Queues an event of object with a private copy of its arguments (a value
// by reference is copied with its target). false when it was dropped.
bool QueueScriptEvent(ZsRuntime *runtime, void *document, ScriptObjectNode *object, int32_t event, uint16_t count,
                      const ZsValue *arguments, intptr_t extra);
// An event whose handler's answer the program waits for (a key's
// overrideDefault): raised at once when the engine accepts events (its
// state asked first when the application holds events), so that the
// handler's by-reference arguments come back in the targets of arguments:
// true. While the engine is busy it is queued as any other: false.
bool RaiseScriptEventNow(ZsRuntime *runtime, void *document, ScriptObjectNode *object, int32_t event, uint16_t count,
                         ZsValue *arguments);
// The idle step: asks the engine's state when the application holds events,
// then fires queued events while the application accepts them.
void DeliverQueuedScriptEvents();
int32_t QueuedScriptEventCount();
// Drops the events of one document (it closes).
void DropQueuedScriptEvents(void *document);
// Drops every queued event (the program's end).
void ClearScriptEventQueue();

// The main frame's timer: raises UserTimer on the current view's object;
// true when it was queued.
bool RaiseUserTimer(UINT id);

// Registers RunKestraneMacro, then KestraneDial: 0, or the first failure.
int16_t RegisterScriptGlobalFunctions(ZsInstance *interpreter);
// A call of a global function (its id and call record); other ids do
// nothing.
void RunScriptGlobalFunction(intptr_t id, void *record);

// The minutes as a script date (day minutes / 1440, the rest the time of
// day) into out. 1.
int32_t MinutesToScriptDate(uint32_t minutes, ZsValue *out);
// A script date as minutes (its seconds dropped): false, and *minutes
// unchanged, for a date outside the years 100-9999 or one past what 32 bits
// of minutes hold.
bool ScriptDateToMinutes(double date, uint32_t *minutes);

// What the global functions reach of later subsystems (each may be null:
// no macro is found, the dialer does nothing).
struct ScriptGlobalHooks {
    // Runs the current document's macro of that name (any case).
    void (*runMacroByName)(void *join, const char *name); // filled in program/program.cpp
    void (*dial)(HWND owner, const char *number);         // filled by nobody yet
};
ScriptGlobalHooks &GlobalFunctionHooks();
