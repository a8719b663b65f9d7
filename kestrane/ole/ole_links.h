// The links of the current document and the Edit Links dialog over them:
// a links container (the dialog's IOleUILinkContainerA) whose link keys are
// the 1-based places of the document's OLE items in its item list (a key
// is a 32-bit word: it never holds an address).
#pragma once

#include <cstdint>

#include "outside/zvouio14/zvouio14.h"

struct DocumentData;

// The container over document's items; its own reference (Release frees
// it).
IOleUILinkContainerA *CreateDocumentLinkContainer(DocumentData *document);
// Whether the current document has a linked object.
bool HasOleLinks();
// The Edit Links dialog on the current document (help context 32255), run
// as a modal dialog of the view window. 1 when it ran.
int32_t EditOleLinks();
