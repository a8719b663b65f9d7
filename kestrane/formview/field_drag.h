// The record a field drag hands its targets: the add-field window's list
// sends it, by address, with the field-drag message to the windows under
// the pointer; the design view places the fields it carries.
#pragma once

#include <cstdint>

#include "kestrane/dbcore/join_arrays.h"
#include "platform/base/types.h"

class ADragImage;

struct FieldDragRecord {
    AFieldIDArray fields; // the selected entries' field IDs, in list order
    int32_t x = 0;        // pointer in the receiving window's client coordinates
    int32_t y = 0;
    ADragImage *image = nullptr; // while the pointer moves; null in the drop
    // The targets' own words, kept across the refill made for the drop
    // (word 0 is cleared at each press). The design view keeps the area it
    // framed last (document units) in the four and whether the frame shows
    // in the last.
    int32_t targetWords[4] = {};
    uint32_t targetWord = 0;
};

// The field-drag message: wParam a FieldDragCode, lParam the record.
enum : UINT { kMsgFieldDrag = 1041 };
enum FieldDragCode : WPARAM {
    kFieldDragLeave = 0, // the pointer moved on to another window
    kFieldDragQuery = 1, // may the fields be dropped at x, y? (non-zero: yes)
    kFieldDragDrop = 2,  // drop them at x, y
    kFieldDragEnd = 3,   // to the current view window: the drag ended
};
