// A field box's own value list through the value-list definition dialog:
// read into a definition record, stored back on the box.
//
// A box keeps a fixed list as its counted value block (it owns the block)
// and a list of a field's values as its list-field slots: the value field,
// the field shown instead (none: the value field), then the limit field
// and the source of the limit value, which are the dialog's lookup pair
// (both set, or neither).
#pragma once

#include <cstdint>

#include "kestrane/chrome/value_list_dialog.h"

struct DesignObject;

// The record for box: its field, and its list (a fixed list's block is a
// copy, so that a cancelled dialog leaves the box's alone).
void ReadFieldBoxValueList(DesignObject *box, ValueListRecord *record);
// The record's list stored on box (SetFieldObjectValueList); a fixed
// list's block passes to the box (the record's slot is cleared). With no
// list the box's list kind goes; a box given a list without a list kind
// shows it as a combo box. 0 when nothing could be stored or a list of a
// field's values cannot be read (it is stored all the same), else 1.
int32_t StoreFieldBoxValueList(DesignObject *box, ValueListRecord *record);
// Runs the dialog over box's list: 1 when it was changed (OK), -1 when it
// was changed to a list of a field's values that cannot be read (the
// fields' index cannot be made), 0 when cancelled.
int RunFieldBoxValueListDialog(DesignObject *box);
// Appends to list the values object offers: its own value list, else the
// distinct values of its list field (the empty entry that ends a filled
// list left out).
void FillListFromObjectValues(DesignObject *object, HWND list);
