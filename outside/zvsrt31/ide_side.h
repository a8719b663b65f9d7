// The runtime's IDE side: the host, engine, services and document site the
// dialog editor (ZVSDO31) connects to, and when the runtime connects it,
// opens and closes its documents and lets it go (zscript/ide.h).
//
// The editor's callback stands in front of the runtime's requests to its
// host: while an editor is connected, every request of the runtime goes
// through the host's callback cell, and what the editor does not answer
// reaches the program's host callback as before.
#pragma once

#include <cstdint>

#include "zscript/ide.h"
#include "zscript/runtime.h"

namespace zvsrt31 {

struct IdeSide;

// A runtime was made (212) for the program's frame window.
void IdeCreated(ZsRuntime *rt, HWND frame);
// At the start (203): connects the editor when its library lies in the
// program directory; a start that does not run on the thread of the
// program's frame window leaves the connection to the first load of a
// document's modules, which does.
void IdeStart(ZsRuntime *rt);
// A document's modules were loaded (403): the editor opens the document.
void IdeDocumentLoaded(ZsRuntime *rt, void *key);
// The document's Globals object goes: the editor closes the document.
void IdeDocumentClosed(ZsRuntime *rt, void *key);
// Before the runtime goes (201): the editor is let go.
void IdeEnd(ZsRuntime *rt);
// A request of the runtime to its host, through the IDE host's callback cell
// while an editor is connected; false when none is (the caller asks its
// host directly).
IdeSide *Side(ZsRuntime *rt);
bool IdeAsk(ZsRuntime *rt, void *key, uint32_t request, intptr_t argument, void *record, int32_t *answer);

} // namespace zvsrt31
