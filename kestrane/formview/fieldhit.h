// Finding the field under a window point: which field object a click (or a
// dropped file) lands on, and in which record instance. Form views hand
// their root container and the current record to a callback that tries
// the container's row: its child containers first, then the objects of its
// body, topmost first. Page views (reports, labels) in find mode show one
// request with every panel: the topmost object drawn under the point is
// the hit, whatever panel it stands in. A report in browse shows a row per
// record: the objects of the row under the point are tried with the row's
// record (its body, its bands, its nested rows), topmost first, and the
// row's placement is the hit's; below the rows lie the objects of the top
// and bottom strip (in a preview those of the second pair too), hit with
// the current record and its placement and without a field. Other page
// views hit nothing here.
#pragma once

#include <cstdint>

#include "kestrane/formview/viewwalk.h"
#include "platform/base/types.h"

struct AJoinRecord;
struct PanelContainer;

// A point for object message 4 (the hit test): x and y as 16-bit words.
uintptr_t PackHitPoint(int32_t x, int32_t y);

// Start a search with RecordInstance::objectIndex set to this; a previous
// hit's index goes on below that object.
constexpr uint16_t kHitFromTop = 0xFFFF;

// Tries one container's row at a placement for the device point (x, y);
// fills hit and answers 1 on a hit.
using FieldHitCallback = int (*)(AJoinRecord *record, PanelContainer *container, const Placement &placement, int32_t x,
                                 int32_t y, RecordInstance *hit);

// The field under the device point (x, y) of window, through callback
// (HitFieldCallback when null). 1 on a hit: hit->record is a new copy of
// the record (the caller frees it), with the container, placement, object
// index, FieldID (0 for an object without a field), row and area code.
int HitTestFieldAt(HWND window, int32_t x, int32_t y, RecordInstance *hit, FieldHitCallback callback);
// The standard callback: the container's child containers, then the
// objects of its body, in reverse drawing order (after hit->objectIndex
// when that names a previous hit).
int HitFieldCallback(AJoinRecord *record, PanelContainer *container, const Placement &placement, int32_t x, int32_t y,
                     RecordInstance *hit);
