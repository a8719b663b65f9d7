// The join kind dialog: a link between two tables shown three times, once
// beside each of the three kinds of join (every pair of the link a line
// between the two tables' field lists), and the kind the user picks stored
// in the link. Template 31021.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "zvsqry01/join.h"

constexpr uint16_t kJoinKindTemplate = 31021;
enum : int {
    kJoinKindFirstRadio = 566, // kinds 1, 2, 3: 566, 567, 568
    kJoinKindFirstList = 569,  // the first side's lists 569, 571, 573; the second's 570, 572, 574
    kJoinKindFirstLabel = 669, // their labels 669-674
};

// Runs the dialog (AJoinKindDialog) over link (its first field on the link's first side) and
// stores the kind it ends with. Always 0.
int32_t RunJoinKindDialog(HWND parent, AJoin *join, int32_t link, FieldID first, FieldID second);
INT_PTR CALLBACK JoinKindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
