// The script host's start and end, and the three process-wide words every
// other script part reads (start state, busy state, break flag).
//
// The start (InitScriptHost) runs once per process, on a worker thread of
// the lowest priority (StartScriptHost) or inline; it binds the services,
// creates the interpreter, registers the classes, the constants and the
// context objects, binds the runtime's entries and creates and starts the
// runtime instance with the main frame as its parent (the frame exists
// before the start begins). ScriptHostLock serialises it; the state word is
// published with release and read with acquire, so the interpreter, the
// runtime and the registry the worker filled are whole for any thread that
// reads 1. Until then a caller treats the host as absent.
//
// The options word 0x300, the language options (1, or 81 for "JA") and the
// value 0x1B8209 of "CurrentDocument" go to the runtime unchanged (it
// records them in its journal).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/messages.h"
#include "zscript/interpreter.h"
#include "zscript/runtime.h"

class APropertiesPaletteBase;

// ScriptHostState.
enum : int32_t {
    kScriptHostNeverStarted = 0,
    kScriptHostRunning = 1,
    kScriptHostStartingOrFailed = 2,
};
// ScriptBusyState.
enum : int32_t {
    kScriptIdle = 0,
    kScriptChecking = 1,
    kScriptStopRefused = 2,
    kScriptProcedureRuns = 3,
    kScriptStopRequested = 4,
};

constexpr UINT kScriptBreakCommand = 1360;
constexpr char kScriptFrameClass[] = "ScrFrameWindow";

// The start: the state when the lock is left (1 running, 2 failed).
int32_t InitScriptHost(void *parameter);
// Starts InitScriptHost on a worker thread; 1 at once.
int32_t StartScriptHost();
// InitScriptHost(0) == 1: waits for a start in progress.
bool StartScriptHostInline();
// The start as the program's start asks for it (its hook).
bool StartScriptHostAsAsked(bool inlineStart);
// Once, when the main frame is destroyed: waits for a start still running,
// then destroys the runtime, releases the interpreter and everything the
// start took. The host is then as never started. Nothing when no start was
// ever begun.
void ShutdownScriptHost();

// The published state (acquire), the interpreter and the runtime: null
// while the state is not 1.
int32_t ScriptHostState();
ZsInstance *ScriptInterpreter();
ZsRuntime *ScriptRuntime();
int32_t &ScriptBusyState();

bool ScriptBreakFlag();
void SetScriptBreakFlag();
void ClearScriptBreakFlag();
// The help file name ("QRSO50" + language code + ".HLP") and the IDE menus.
const char *ScriptHelpFileName();
HMENU ScriptIdeMenu(int which);

// The service objects the host is lent by the program's subsystems: the
// palette slot holds the properties palette's connection object while the
// palette module is bound (null otherwise).
struct HostServiceTable {
    APropertiesPaletteBase *palette = nullptr;
};
HostServiceTable &ScriptHostServiceTable();
// The host's services for a component that asks for them by four-letter
// id: for each id of ids up to its 0 word, "INFO" gives the palette slot
// and the other ids of the script services' table their service (null
// where none is bound); an id of neither leaves its place in out alone.
void GetScriptPrivateServices(const uint32_t *ids, void **out);

// A document-level event (ordinal 403) under the busy state 3, with the
// wait cursor; a stop asked for meanwhile beeps. 1.
int32_t RunScriptEngineEntry(ZsRuntime *runtime, void *object, int32_t n);
// The module check (ordinal 301) under the busy state 1. 1.
int32_t RunScriptCheck(ZsRuntime *runtime, void *module);
// Ctrl+Break with Control down sets the break flag and wakes the main loop
// (command 1360); true for the Break key messages it consumes.
bool ScriptBreakKeyFilter(const MSG *message);
