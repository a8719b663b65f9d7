// The check-box and radio-button value dialog: its value grid kept with a
// blank last row, rows inserted and deleted, the field's own values taken
// again, and OK refused while no row holds text. On OK the rows with text
// are left in the state for the caller to turn into buttons.
#pragma once

#include <string>
#include <vector>

#include "kestrane/dialogs/check_radio_grid.h"

// Dialog messages: keep a blank last row; cancel as the Cancel button.
constexpr UINT kCheckRadioKeepBlankRow = 4096;
constexpr UINT kCheckRadioCancel = 4099;
// Commands of the dialog's buttons.
constexpr int kCheckRadioInsertRow = 190;
constexpr int kCheckRadioDeleteRow = 191;
constexpr int kCheckRadioFieldValues = 192;

struct ACheckRadioDefinition {
    HWND dialog{};
    bool checkBoxes = false;
    std::string fieldName;           // shown in the title, cut at 14 characters
    std::vector<std::string> values; // the field's list values
    ACheckRadioGrid grid;
    std::vector<ACheckRadioRow> rows; // on OK, the rows with text
};

// The dialog procedure; the state comes as the creation parameter.
INT_PTR CALLBACK CheckRadioDefinitionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
