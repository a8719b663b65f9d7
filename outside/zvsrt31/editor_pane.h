// The script editor pane inside the host's IDE frame (zscript/editor.h):
// what the rest of the module asks of it.
#pragma once

#include <cstdint>

#include "platform/kernel/module.h"
#include "zscript/editor.h"
#include "zscript/services.h"

struct ZsRuntime;

namespace zvsrt31 {

// The pane's entry of an ordinal, or fallback when the pane serves none.
void *EditorEntry(uint16_t ordinal, void *fallback);
// Fills the instance's operation slots the pane serves (11, 80).
void SetEditorOperations(VKEInterfaceEntry *slots);
// Whether the document's editor is open.
bool EditorOpen(ZsRuntime *rt, void *key);
// Text in at the caret of the document's editor; false when it is not open.
bool InsertIntoEditor(ZsRuntime *rt, void *key, const char *text);
// Writes the editor's changed modules to their streams (source and
// compiled), compiles them and shows the first error through the host: 0,
// or the compile's error number.
int32_t WriteEditorChanges(ZsRuntime *rt, void *key);
// Drops every pane of the instance (it is being destroyed).
void ForgetEditors(ZsRuntime *rt);

} // namespace zvsrt31
