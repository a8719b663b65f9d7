// The copy-view options dialog: how a view is copied for an embedding
// container (through the view or the whole document, and what records go
// with it).
#pragma once

#include <cstdint>

#include "kestrane/dialogs/dialog_classes.h"

// Controls of the copy dialog's template (32420: the numbers 32419 and 32439 name macro step pages of this program).
enum : int {
    kCopyViewThroughView = 450, // radio: the copy shows the current view
    kCopyViewWholeDocument = 451,
    kCopyViewRecordsBox = 420,   // check: tables go with the copy
    kCopyViewRecordsCombo = 400, // which (texts 710-713)
};
// The tables that go with the copy (the texts of the document save
// choices; 709, the document alone, is never listed here).
enum : int32_t {
    IDS_COPY_TABLES_AS_STORED = 710,
    IDS_COPY_TABLES_COPIED = 711,
    IDS_COPY_TABLES_SHOWN = 712,
    IDS_COPY_TABLES_ALL = 713,
};

// What the dialog asks of the document code (each may be null: no
// current record, no detail fields).
struct CopyViewDialogHooks {
    // The current view shows fields of a table below its main table.
    bool (*viewShowsDetailFields)();
    // The document has a current record.
    bool (*hasCurrentRecord)();
};
CopyViewDialogHooks &CopyViewDialog();

class ACopyViewOptionsDialog : public AModalDialog {
  public:
    ACopyViewOptionsDialog(uint16_t templateId, HWND parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The combo is open exactly while the box is checked.
    void OnRecordsBox();

    int32_t result = 0;
};

// 0 without a current view and join or when cancelled; else
// (options << 16) | 1 (options: bit 15 through the view, bit 14 tables
// chosen, bits 0-2 which: 4 as stored, 3 copied, 2 shown, 1 all).
int32_t RunCopyViewOptionsDialog(uint16_t templateId, HWND parent);
// The combo's items for a mask (bit n lists text 714 - n, n from 1 to 5).
void FillListByStringMask(HWND combo, uint32_t mask);
