// Moving the focus between the fields of a browse or find view: Tab and
// Shift+Tab (handed on by the field edit windows, or WM_NEXTDLGCTL) follow
// the view page's tab order (taborder.h) from one tab stop to the next.
// Past the end of the order the move goes on to the next (or previous)
// record and starts again at the first (last) stop; Tab past the last stop
// of a new record starts another new record (command 4405). In a repeating
// panel Tab past the last stop of a row goes to the first stop of the row
// below (the empty row after the related records included), Shift+Tab
// before the first to the last stop of the row above.
//
// A tab stop is an object of the order in a container's own space (in find
// mode also in a panel) whose field, in browse mode, is neither calculated
// nor an alias field and may be changed in the current record. A field
// that will not end its edit, a refused commit or a failed record move
// leaves the focus where it was.
#pragma once

#include <cstdint>

#include "kestrane/formview/viewwalk.h"

struct PanelContainer;

void TabToNextField();
void TabToPreviousField();

// The next (previous) tab stop after (before) object; object 0 starts from
// the first (last) object of the order. container, when given, keeps the
// search inside it. 0 when there is none (also for an object that was
// never placed in the order). In find mode a stop whose field may not be
// changed sets *readOnly, and when no object of the order is a changeable
// field the result is 0.
uint16_t NextTabStop(uint16_t object, const PanelContainer *container, bool *readOnly);
uint16_t PreviousTabStop(uint16_t object, const PanelContainer *container, bool *readOnly);
// True when every object of the order is a field that may not be changed
// (an object without a field gives false; an empty order true).
bool AllTabStopsReadOnly();

// How deep a container lies below root: 0 for none, 1 for root itself, one
// more per level of child container.
int ContainerDepth(const PanelContainer *root, const PanelContainer *container);
// 0 when a and b lie equally deep (both none too); when only one is none,
// 1 if it is a, -1 if it is b; otherwise 1 when a lies shallower than b,
// -1 when deeper.
int CompareContainerDepth(const PanelContainer *root, const PanelContainer *a, const PanelContainer *b);

// Gives the object the focus in the instance's record (ActivateFieldAtHit).
// 1 when it took it.
int FocusTabStop(const RecordInstance &instance, uint16_t object);
