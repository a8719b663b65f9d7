// Fields dropped from the field list onto the design view: while the drag
// moves over the view the area under the pointer is framed in red; the
// drop makes one field box per field with the field tool's press and
// release at the drop point, stacked downward (a quarter of the first
// box's height apart) or side by side in a container whose fields flow as
// columns, until one reaches below its area. Over a flowing container (of
// a document keeping its flow layout) the insertion line shows where the
// field would go, drawn inverted so that drawing it again removes it.
#pragma once

#include <cstdint>

#include "kestrane/formview/field_drag.h"
#include "platform/base/types.h"

// A bit of ViewData::viewFlags2: a field placed by a drop shows a
// calculated value its area changes, so the display is refreshed once the
// drop ends.
constexpr uint32_t kViewNeedsRefresh = 0x08;

// Phases of DesignViewFieldDrop.
enum : int { kFieldDropOver = 1, kFieldDrop = 2, kFieldDropLeft = 3 };

// 1 after kFieldDropOver when window is the active design view, else 0;
// *accept (over only) says whether the fields may be dropped there. The
// drop answers the number of fields placed.
int DesignViewFieldDrop(HWND window, int phase, FieldDragRecord *record, int *accept);

// The insertion line shown now (device units, zero width); false when none
// shows.
bool FieldDropLineShown(RECT *line);
