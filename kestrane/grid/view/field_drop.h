// Fields dragged from the add-field window's list onto a grid view. While
// the list is dragged over the view, the header under the pointer shows
// where the fields would go; dropped on the header of the worksheet's
// columns they become new columns there (undoably), dropped on its record
// header they make the worksheet a crosstab grouped by them, and on a
// crosstab they go where the header places them, as dragged items do
// (item_drop.h).
#pragma once

#include <cstdint>

#include "kestrane/formview/field_drag.h"
#include "platform/base/types.h"

class mmViewWin;

// One step of a field drag over view (message kMsgFieldDrag; the record's
// point is in client pixels of the view's window). kFieldDragQuery: the
// pane under the point shows its drop mark when it takes the fields; the
// answer is whether it does. kFieldDragLeave and kFieldDragEnd: the mark
// is removed (0). kFieldDragDrop: the fields go into the pane under the
// point; 1 when they were taken. A drop that goes ahead on a view (not a
// stand-alone one) whose view data watches dropped fields (viewFlags3
// 0x20) marks it (0x80) when the join hides one of the fields.
int32_t FieldListDrop(mmViewWin *view, WPARAM code, const FieldDragRecord *record);
