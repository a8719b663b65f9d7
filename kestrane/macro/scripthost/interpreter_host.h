// What the interpreter asks of the program while scripts run (its host
// callback): the break poll, message pumping, error texts, context objects,
// constants by name, message boxes and names of objects; and the program's
// way of reporting script errors and running a script file's Main.
#pragma once

#include <cstdint>

#include "kestrane/macro/scripthost/script_object.h"
#include "zscript/host.h"
#include "zscript/interpreter.h"

// Ids 11000-12999 are error texts of the language module.
constexpr int32_t kScriptErrorTextFirst = 11000;
constexpr int32_t kScriptErrorTextLast = 12999;
constexpr int32_t kScriptErrorNoObject = 11007;
constexpr int32_t IDS_SCRIPT_COMPILE_CAPTION = 11048; // "%d": the line
// Requests of the interpreter the runtime's own header does not name.
enum : uint16_t {
    kScriptRequestEmptyText = 5,     // -, ZsTextRequest (out: the empty text)
    kScriptRequestInstance = 6,      // -, uint32_t (out: the program instance)
    kScriptRequestConstantName = 7,  // -, ZsValue (a value; out: its constant's name)
    kScriptRequestObjectLookup = 28, // -, ScriptObjectLookupRecord
    kScriptRequestExtension = 36,    // name (const char *), ZsxHandle * (out)
};
// Answers of request 36 beyond 0.
constexpr int32_t kScriptExtensionNoName = 37;
constexpr int32_t kScriptExtensionFailed = 12;

// Request 28: an object by name (null: the runtime's current object). When
// one is found, found points to the registry's request buffer (the object
// and its class identifier) and the two words are cleared; else the record
// stays as it was.
struct ScriptObjectLookupRecord {
    const char *name;
    void *found;
    uint32_t word3;
    uint32_t word4;
};

// Polls between two looks at the keyboard and the message queue.
constexpr int32_t kScriptPollsBetweenPumps = 150;
// The message loop went idle (or the user answered a script's box): the
// time a run may keep the program busy before it is offered to stop
// ("The script is still running. Stop it?", after 10 s) starts again.
void NoteScriptHostIdle();

// The interpreter's host callback: (instance, request, argument, record).
int32_t InterpreterHostCallback(ZsInstance *instance, uint16_t request, intptr_t argument, void *record);

// Raises script error id: below 11000 the interpreter's own (its text), else
// with the language module's text. 1.
int32_t RaiseScriptError(int32_t id);

// The object a name means seen from object: its own names (a document's
// views first), its parent's, its ancestors by name, the Application.
ScriptObjectNode *ResolveObjectName(ScriptObjectNode *object, const char *name);

// A text value of the interpreter (null without one); the receiver owns it.
ZsString *MakeScriptText(const char *text);

// A one-dimension array of n values (bounds 0 to n - 1) made by the
// interpreter's array operation into result: its status.
int16_t MakeScriptArrayBound(uint16_t n, const ZsValue *values, ZsValue *result);

// Request 25: the input dialog (template 26392) over the main frame, at x
// and y; a coordinate of -1 is the main frame window's left or top. 1 on
// OK (the field's text into result), 0 on Cancel (the empty text).
int32_t RunInputDialog(ZsInputBoxRequest *request);

// Request 36: an extension module by bare name from the program directory
// or a registered component directory, loaded once and told the
// interpreter. 0 (handle in *out), 37 without a name, 12 when refused.
int32_t LoadExtensionOnDemand(ZsInstance *instance, const char *name, ZsxHandle **out);

// The script file that KESTRANE_RUN_SCRIPT names, read once after the
// command line was processed: its Main runs (the host started first).
void RunStartupScript();

// Compiles the script file and runs its Main (compile errors shown in a
// message box each, captioned with the line); false when nothing ran.
bool RunScriptFileMain(const char *path);
