// Script events of the program's objects and the named procedures of a
// document's scripts.
//
// An event of an object whose script object has a handler for it waits in
// the object model's event queue until the engine accepts events (the idle
// step delivers it); an object without a script object, or without that
// handler, raises nothing. Only with a runtime handle is an event passed to
// the runtime at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zscript/runtime.h"
#include "zscript/value.h"

struct AJoin;

// The event of native (an object of document) with count arguments; the two
// words travel with it. 0.
int32_t RaiseScriptEvent(ZsRuntime *runtime, AJoin *document, void *native, void *handle, int32_t event, uint16_t count,
                         ZsValue *arguments, intptr_t extra1, intptr_t extra2);

// Typed raisers: the event of native in the current document, its
// arguments packed into values. RaiseScriptEvent's answer.
int32_t RaiseScriptEventString(ZsRuntime *runtime, void *native, int32_t event, const char *text, intptr_t extra1 = 0,
                               intptr_t extra2 = 0);
// The script may set the Long (it starts at 0); *out receives it when the
// event ran at once. A queued event's Long is its own.
int32_t RaiseScriptEventStringLong(ZsRuntime *runtime, void *native, int32_t event, const char *text, int32_t *out,
                                   intptr_t extra1 = 0, intptr_t extra2 = 0);
int32_t RaiseScriptEventLongs(ZsRuntime *runtime, void *native, int32_t event, int32_t a, int32_t b, int32_t c,
                              intptr_t extra1 = 0, intptr_t extra2 = 0);
int32_t RaiseScriptEventTwoLongs(ZsRuntime *runtime, void *native, int32_t event, int32_t a, int32_t b,
                                 intptr_t extra1 = 0, intptr_t extra2 = 0);
int32_t RaiseScriptEventTwoIntegers(ZsRuntime *runtime, void *native, int32_t event, int16_t a, int16_t b,
                                    intptr_t extra1 = 0, intptr_t extra2 = 0);
// Nothing (0) when object has no script object.
int32_t RaiseScriptEventObject(ZsRuntime *runtime, void *native, int32_t event, void *object, intptr_t extra1 = 0,
                               intptr_t extra2 = 0);

// Before the document is saved: the runtime compiles again every object
// whose script it wrote since the last check. 1 when the user stopped the
// check (the document's event 4 is raised), else 0.
int32_t CheckChangedScripts(AJoin *join);

// Tells the runtime of every open document (402 with its Application
// object).
void SyncScriptDocuments();

// After the current document shows another view: when the runtime has the
// document loaded and the document has a registered document object, the
// object is taken out of the runtime and added again (its current object
// kept). The runtime's state of the document (313), or value without a
// current document.
int32_t RefileDocumentObject(int32_t value);

// Runs the public procedure name of the document's Globals module: 0, or -2
// when there is no Globals object, no name or no such procedure.
int32_t RunScriptProcedure(AJoin *join, const char *name);
// Whether the Globals module has the public procedure (exact name); true
// also without a Globals object.
bool ScriptProcedureExists(AJoin *join, const char *name);
// Takes the Globals module's public procedures as the document's procedure
// list; macros naming a procedure by index follow it by name (the first
// procedure of the same name, else -1). 0, or 1 with nothing to refresh.
int32_t RefreshScriptProcedureNames(AJoin *join);
// The first of base1 .. base99 (base: string 11053) not in the document's
// procedure list: 2; 0 when all are taken; 1 without a list (buffer =
// base).
int32_t NewScriptProcedureName(AJoin *join, char *buffer, size_t size);
