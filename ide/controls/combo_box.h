// ZorvaComboBox: an entry field with a list of items on a script dialog. Its
// items are a ZCListData, its text and selection a ZCTextState (the text is
// the control's caption); it fires DropDown and pick to its drop-down
// listeners and Change to its edit listeners, keeps its closed height at
// what one line of text needs, and saves its items with the dialog. The
// window is in zc_combo.cpp.
#pragma once

#include <cstdint>
#include <memory>

#include "ide/controls/control.h"
#include "ide/controls/list_data.h"
#include "ide/controls/text_state.h"

namespace zorva {

class ZorvaComboBoxObject : public ZorvaControlObject {
  public:
    // Style: 0 a drop-down combo, 1 a simple combo (the list always shown),
    // 2 a drop-down list (no entry field; the text is the selected item).
    enum : int32_t { kDropDown = 0, kSimple = 1, kDropDownList = 2 };

    ZorvaComboBoxObject();
    ~ZorvaComboBoxObject() override { DeleteView(); }
    void Setup() override;
    void SetDefaultColors() override;
    void MakeWindow() override;
    void ModeChanged(bool run) override;
    ZCListData *Items() override { return list.get(); }

    int32_t style = kDropDown;
    bool integral_height = true;
    uint8_t sorted = 0;
    int16_t last_list_index = -1;
    std::unique_ptr<ZCListData> list;
    std::unique_ptr<ZCTextState> text;
};

inline ZorvaComboBoxObject *AsComboBox(SOMObject *o) { return o ? dynamic_cast<ZorvaComboBoxObject *>(o) : nullptr; }

SOMObject *NewComboBoxObject();
void AddComboBoxMethods(SOMClass *cls);

} // namespace zorva
