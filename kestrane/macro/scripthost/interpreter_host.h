// What the interpreter asks of the program while scripts run (its host
// callback): the break poll, message pumping, error texts, context objects,
// constants by name, message boxes and names of objects; and the program's
// way of reporting script errors and running a script file's Main.
#pragma once

#include <cstdint>

#include "kestrane/macro/scripthost/script_object.h"
#include "zscript/interpreter.h"

// Ids 11000-12999 are error texts of the language module.
constexpr int32_t kScriptErrorTextFirst = 11000;
constexpr int32_t kScriptErrorTextLast = 12999;
constexpr int32_t kScriptErrorNoObject = 11007;
constexpr int32_t IDS_SCRIPT_COMPILE_CAPTION = 11048; // "%d": the line
// Polls between two looks at the keyboard and the message queue.
constexpr int32_t kScriptPollsBetweenPumps = 150;

// The interpreter's host callback: (instance, request, argument, record).
int32_t InterpreterHostCallback(ZsInstance *instance, uint16_t request, intptr_t argument, void *record);

// Raises script error id: below 11000 the interpreter's own (its text), else
// with the language module's text. 1.
int32_t ReportScriptError(int32_t id);

// The object a name means seen from object: its own names (a document's
// views first), its parent's, its ancestors by name, the Application.
ScriptObjectNode *ResolveObjectName(ScriptObjectNode *object, const char *name);

// Compiles the script file and runs its Main (compile errors shown in a
// message box each, captioned with the line); false when nothing ran.
bool RunScriptFileMain(const char *path);
