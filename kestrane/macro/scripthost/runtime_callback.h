// What the scripting runtime asks of the program (its host callback): the
// objects of a document for its browser, event-handler bookkeeping, name
// lists, the script streams, the stop request, messages, and the brackets
// around every run, which disable the main frame while a script runs.
//
// The IDE's requests (21, 32-59) go to the IDE through its hook, but for 43
// (a script template into the editor); every other request not served here
// answers 0 and does nothing.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "zscript/runtime.h"

enum : uint32_t {
    kRuntimeNameList = 8,      // object, out: a new name list
    kRuntimeNextName = 9,      // list, out: its next entry (null at the end)
    kRuntimeDestroyNames = 10, // list
    kRuntimeDescribeFile = 11, // file name, object record
    kRuntimeStopRequest = 17,  // -, out (int32_t *): 1 stop now, 0 go on
    // out (int32_t *, may be null): 1 when the current document's data is
    // ready; else 0 after a box with the record's text (RuntimeTextRecord).
    kRuntimeCheckedMessage = 19,
    kRuntimeInsertName = 24,     // list, record {word, word, text}
    kRuntimeInsertTemplate = 43, // the template chooser; the text goes to the module's editor
};
// The answer of a write that failed.
constexpr int32_t kRuntimeWriteFailed = 1024;

// Request 19's record (20's is the runtime's ZsrtMessageRecord, alike).
struct RuntimeTextRecord {
    const char *text;
};
// Request 24's record.
struct RuntimeNameRecord {
    uint32_t word1;
    uint32_t word2;
    const char *text;
};

// (runtime, module: the join of the document asked about, request in the
// low byte, argument, record) -> answer.
int32_t ScriptRuntimeCallback(ZsRuntime *runtime, void *module, uint32_t request, intptr_t argument, void *record);

// Loads the object table of every page of view, then makes the page
// current again that was current before; nothing for the current view when
// it is not a form.
void LoadAllViewPages(HGLOBAL view);

// The run flags: a run is active, a debug run is active.
bool ScriptRunActive();
bool ScriptDebugRunActive();
// The nested flag: while set, a run's start leaves the main frame enabled
// (the IDE passes a state change to the runtime under it).
void SetScriptRunNested(bool nested);
