// The table-choice dialog: the user picks one table among those offered,
// e.g. the table whose records a new view shows (template 26507).
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/res/kestrane_assist_ids.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

class TableChoiceDialog {
  public:
    // Offers the tables the join knows a name of (in order; the others are
    // left out) with preselected selected, nothing when it is not listed.
    // A null parent is the message parent window.
    TableChoiceDialog(uint16_t preselected, std::vector<uint16_t> tables, AJoin *join,
                      int32_t templateId = IDD_MAIN_TABLE, HWND parent = HWND{});

    // Runs the dialog modally. OK, a double click and Cancel all end it
    // with the table chosen in the list: the view needs one, and Cancel
    // (or OK with nothing selected) leaves the preselected table chosen.
    // The dialog's result (IDOK, IDCANCEL).
    int32_t RunModal();
    // The table the dialog ended with.
    uint16_t Table() const { return table_; }

  private:
    friend struct TableChoiceDialogAccess;
    uint16_t table_;
    std::vector<uint16_t> tables_;
    AJoin *join_;
    int32_t templateId_;
    HWND parent_;
};
