// The program's combo box class: entries selected and read by their 32-bit
// item data; and three functions on a combo box given by its window.
#pragma once

#include <cstdint>

#include "kestrane/shell/containers.h"
#include "platform/fw/controls.h"

class AComboBox : public FwComboBox {
    FW_DECLARE_RUNTIME_CLASS(AComboBox)
  public:
    AComboBox() = default;
    ~AComboBox() override = default;

    // The item data of the selected entry; -1 without a selection.
    int32_t GetSelectedItemData() const;
    // force 0 with data -1 clears the selection; otherwise selects entry 0,
    // then the last entry whose item data equals data.
    void SelectItemByData(int32_t data, int force) const;
    // The index of the entry holding data; -3 when none does.
    int32_t FindItemByData(int32_t data) const;
};

// A new string with the text of the selected entry (empty without one);
// the caller owns it.
AString *GetComboSelectionText(HWND combo);
// Selects the first entry after start whose whole text equals text (case
// ignored), or clears the selection when there is none; answers the index
// (negative when not found).
int SelectComboItemByText(HWND combo, int start, const AString &text);
// Selects the first entry after start whose text begins with text; the
// control's answer.
int SelectComboString(HWND combo, int start, const AString &text);
