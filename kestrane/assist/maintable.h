// The main-table dialog (template 26507): the user picks the table whose
// records a new view shows, among the tables offered.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

class AMainTableDialog {
  public:
    // Offers tables (by name, in order) with preselected chosen at first
    // (the first table when it is not among them).
    AMainTableDialog(uint16_t preselected, std::vector<uint16_t> tables, AJoin *join);

    // Runs the dialog modally. OK, a double click and Cancel all end it
    // with the table chosen in the list: the view needs one, and Cancel
    // leaves the preselected table chosen unless another was picked.
    void RunModal();
    // The table the dialog ended with.
    uint16_t Table() const { return table_; }

  private:
    friend struct MainTableDialogAccess;
    uint16_t table_;
    std::vector<uint16_t> tables_;
    AJoin *join_;
};
