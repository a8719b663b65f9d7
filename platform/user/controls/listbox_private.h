// Between the list box and the combo box that holds one.
#pragma once

#include "platform/base/types.h"

namespace kst::user::ctl {

// The list of a combo box tells the combo box that the mouse button went up
// over it (an item chosen in a dropped list), as WM_COMMAND with this code.
constexpr int KST_LBN_COMBO_CHOSEN = 0x7F01;
// ... or was pressed outside it (the dropped list closes unchosen).
constexpr int KST_LBN_COMBO_CANCEL = 0x7F02;

// The list box's procedure; in_combo: the list of a combo box, whose handle
// came as the creation parameter.
LRESULT ListBoxMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool in_combo);

} // namespace kst::user::ctl
