// The focus field of a browse or find view: the one field object of the
// current record instance that holds the keyboard. Its object procedure
// shows an edit control over it while it has the focus (object message
// 15); this file starts that edit for a field that a click, a tab move or a
// new record hit, places the control again after scrolling, and ends the
// edit so that the record can be committed or the focus moved.
//
// The focus state lives in the document (DocumentData::focusObject and the
// focus members beside it). A field that will not end its edit (its text
// is not accepted) keeps the focus and its text: every caller that must
// move the focus stops then.
#pragma once

#include <cstdint>

#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/object.h"
#include "platform/base/types.h"

// Object message 15's flags (the focus field's edit); its data is the
// document's current record (AJoinRecord *).
enum : uint32_t {
    kEditBegin = 0x11,
    kEditBeginFind = 0x211,
    kEditNoSelect = 0x100, // added on request: the selection is left (a click places the caret)
    kEditEnd = 0x84,
    kEditEndDrop = 0x1084, // the typed text is thrown away
    kEditShowAgain = 0x80,
    kEditShowAfterPaint = 0x180,
};

enum : uint32_t { kPlaceShow = 16, kPlaceHide = 20 };

// The field of the hit instance takes the focus: the focus edit is ended,
// a current record that is not the hit's is committed, the field is
// prepared for its change (the document core may refuse with its message),
// scrolled into sight and told to begin editing (option: kEditNoSelect or
// 0). 1 when the field took the focus (also when it refused the edit and
// shows its control again), 0 when the focus stayed where it was.
int ActivateFieldAtHit(RecordInstance *hit, uint32_t option);
// The object at index (null without one) with the area origin at its
// focus instance: its own area in a form; on a report's page the instance
// in the row of the document's placement.
DesignObject *FocusTarget(uint16_t index);
// Ends the focus field's edit (drop: its typing thrown away). 1 when it
// ended, 2 when it ended and the current record has a pending change, 0
// when the field keeps its edit (its control shown again).
int EndFocusFieldEdit(int drop);
// Ends the focus field's edit of the current view and scrolls the field
// into sight: 0 when the field keeps its edit (a caller about to change
// the record gives up then), else 1.
int ShowFocusField();
// Shows the focus field's edit control at its object's place again when
// the object lies in the view window's client area, else hides it. The
// status of the placing message.
int PlaceFocusEditControl();
// Tells an object that it is the tab stop with the focus (message 37, then
// 114); buttons (kind 18) and field boxes (kind 13) draw their own focus.
void NotifyTabStopFocus(uint16_t index);

// The current record instance of a form view: the document's current
// record, the view's root container (or the focus container) and the
// instance's placement. The record is the document's own (not a copy).
RecordInstance CurrentRecordInstance();
