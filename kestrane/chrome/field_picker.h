// The field picker (template 32411): the user picks one or more fields of
// one table; the answer is a movable block of the chosen field IDs (32-bit,
// list order) ended by 0. While it runs the main frame carries the
// property of atom 14.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class FieldPickerDialog {
  public:
    FieldPickerDialog(HWND parent, int32_t templateId);
    virtual ~FieldPickerDialog();
    FieldPickerDialog(const FieldPickerDialog &) = delete;
    FieldPickerDialog &operator=(const FieldPickerDialog &) = delete;

    // The modal run; the dialog's answer (1 OK, 2 Cancel).
    virtual INT_PTR Run();
    // With keep: the selected entries into a new result block; without:
    // no result.
    virtual void Collect(int keep);
    virtual void Initialize();

    // Takes the result block (the caller frees it); null when none.
    HGLOBAL TakeResult();

    HGLOBAL result{};
    HWND window{};
    HWND parent{};
    int32_t templateId = 0;
    HWND ok{};
    HWND list{};
    HWND tables{};
};

// Runs the picker over the message parent: the result block after OK,
// null otherwise.
HGLOBAL PickFields();
