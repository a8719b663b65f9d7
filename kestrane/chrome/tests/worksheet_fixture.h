// A record view's document switched to a new worksheet view, for tests of
// what reaches a worksheet's grid.
#pragma once

#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/testkit/user_kit.h"

// The grid of the new worksheet view of the document shown in `view`
// (null when the view could not be made or shown).
inline mmViewWin *SwitchToNewWorksheet(HWND view) {
    RegisterGridDataRecords(); // the tests' program starts without its menu system
    constexpr uint16_t kWorksheet = 0x0800;
    ActivateDocumentWindow(view);
    HGLOBAL sheet = CreateViewInWindow(view, "Sheet", kWorksheet, 0, nullptr);
    if (!sheet)
        return nullptr;
    ActivateDocumentWindow(view);
    if (SwitchToView(0, sheet, 1) != 1)
        return nullptr;
    testkit::PumpUntilIdle();
    ActivateDocumentWindow(view);
    mmViewWin *grid = CurrentGridView();
    return grid && grid->HasParts() ? grid : nullptr;
}
