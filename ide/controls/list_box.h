// ZorvaListBox: a list of items on a script dialog (its item list is
// ZCListData), with Style, Columns, MultiSelect, IntegralHeight and Sorted,
// its Pick listeners, its record and its palette answers. The window is in
// zc_lists.cpp.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "ide/controls/control.h"
#include "ide/controls/list_data.h"

namespace zorva {

class ZorvaListBoxObject : public ZorvaControlObject {
  public:
    ZorvaListBoxObject();
    // The window goes while the item list it reaches still exists.
    ~ZorvaListBoxObject() override { DeleteView(); }
    void Setup() override;
    void SetDefaultColors() override;
    void MakeWindow() override;
    // Entering or leaving run mode refills the window in insertion order.
    void ModeChanged(bool run) override;
    ZCListData *Items() override { return list.get(); }

    int16_t style = 0;
    int16_t columns = 0;
    int16_t multi_select = 0;
    bool integral_height = true;
    bool sorted = false;
    std::unique_ptr<ZCListData> list;
};

inline ZorvaListBoxObject *AsListBox(SOMObject *o) { return o ? dynamic_cast<ZorvaListBoxObject *>(o) : nullptr; }

SOMObject *NewListBoxObject();
void AddListBoxMethods(SOMClass *cls);
// The item methods a list box and a combo box share (each reaches the
// control's item list), and their named initializer (withNameParent: name,
// then parent; the answer is what setParent answers).
void AddItemListMethods(SOMClass *cls);
// The palette-to-object callback the list box names to the palette: the
// object's palette connection answers (QPToAppCallback with request and
// data); 0 for anything but a live control with a connection.
using ZorvaPaletteCallback = int32_t(SOMObject *object, uint32_t request, void *data);
int32_t ZorvaPaletteToObject(SOMObject *object, uint32_t request, void *data);
// While the control is the palette's current site, its connection
// refreshes each of ids.
void RefreshOwnProperties(ZorvaControlObject *self, Environment *ev, std::initializer_list<int32_t> ids);

} // namespace zorva
