// View names: finding a view of a document by its name (letter case does
// not count), by the source name of a view built from an outside form, or
// by its position, and making a proposed name unique (or proposing the
// default name of a new view of a kind). Beside them, the tests of a view's
// body panels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct AJoin;
struct ViewData;

// The view of join named name (letter case not counting); null when none.
HGLOBAL FindViewInDocument(const char *name, AJoin *join);
HGLOBAL FindViewByName(const char *name); // the current join's
// The current join's view whose source name is text (exactly); null when none.
HGLOBAL FindViewBySourceName(const char *text);
// Copies the name of the view at 0-based index of the current join into
// *name: 1, or 0 when there is no such view.
int GetViewName(int32_t index, std::string *name);
// Makes *name usable as the name of a view of kind in join: 1 when it is,
// 0 when no name can be made (text missing, counter exhausted). A name
// that only the current view of the current document has in otherJoin
// counts as free there. An empty name for a kind outside the default-name
// table is refused (0): no view is left unnamed.
int MakeUniqueViewName(AJoin *join, uint16_t kind, std::string *name, AJoin *otherJoin);
// The same on a buffer of at least 80 bytes.
int UniquifyViewNameBuffer(AJoin *join, uint16_t kind, char *buffer);

// Body tests (views of flag 0x20 with a root container).
int IsBodyPanelEmpty(const ViewData *view);
int ViewHasOnlyEmptyPanels(const ViewData *view);
int ViewHasAnyPanel(const ViewData *view);
