#include "kestrane/dialogs/check_radio_dialog.h"

#include <cstdio>
#include <map>

#include "kestrane/grid/window/grid_window.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/user/dialog.h"

namespace {

// The state of each open dialog, by its window (handles are 32-bit words,
// too narrow for a pointer).
std::map<uint32_t, ACheckRadioDefinition *> &OpenDialogs() {
    static std::map<uint32_t, ACheckRadioDefinition *> open;
    return open;
}

ACheckRadioDefinition *StateOf(HWND dialog) {
    const auto at = OpenDialogs().find(uint32_t(dialog.Value()));
    return at == OpenDialogs().end() ? nullptr : at->second;
}

void Repaint(const ACheckRadioDefinition &d) { InvalidateRect(d.grid.grid, nullptr, TRUE); }

void Initialise(HWND dialog, ACheckRadioDefinition &d) {
    OpenDialogs()[uint32_t(dialog.Value())] = &d;
    d.dialog = dialog;
    if (!d.grid.rowHeight)
        d.grid.rowHeight = 16;
    if (!CreateCheckRadioGrid(dialog, d.grid, d.checkBoxes)) {
        EndDialog(dialog, 0);
        return;
    }
    AppendCheckRadioValues(d.grid, d.values);
    const std::string format = LoadTextString(d.checkBoxes ? IDS_CHECK_VALUES_TITLE : IDS_RADIO_VALUES_TITLE);
    char title[256] = {};
    std::snprintf(title, sizeof title, format.c_str(), d.fieldName.substr(0, 14).c_str());
    SetDlgItemTextA(dialog, 3, title);
    for (int id : {102, 132, 660}) {
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
        EnableWindow(GetDlgItem(dialog, id), FALSE);
    }
    SendMessageA(dialog, kCheckRadioKeepBlankRow, 0, 0);
    SendMessageA(d.grid.grid, kGwHome, 0, 0);
    SendMessageA(d.grid.grid, kGwEndEdit, 0, 0);
    SetFocus(d.grid.grid);
}

void Command(HWND dialog, ACheckRadioDefinition &d, int id) {
    switch (id) {
    case kCheckRadioInsertRow:
        SendMessageA(d.grid.grid, kGwInsertRow, d.grid.rowHeight, 0);
        SendMessageA(d.grid.grid, kGwShowCurrent, 1, 0);
        Repaint(d);
        break;
    case kCheckRadioDeleteRow:
        SendMessageA(d.grid.grid, kGwEndEdit, 0, 0);
        SendMessageA(d.grid.grid, kGwDeleteRow, 0, 0);
        SendMessageA(dialog, kCheckRadioKeepBlankRow, 0, 0);
        Repaint(d);
        break;
    case kCheckRadioFieldValues:
        RefillCheckRadioValues(d.grid, d.values);
        SendMessageA(dialog, kCheckRadioKeepBlankRow, 0, 0);
        Repaint(d);
        break;
    case IDCANCEL:
        EndDialog(dialog, 0);
        break;
    case IDOK:
        SendMessageA(d.grid.grid, kGwEndEdit, 0, 0);
        d.rows = ReadCheckRadioRows(d.grid);
        if (d.rows.empty()) {
            ShowMessageById(int32_t(CheckRadioEmptyMessage(d.checkBoxes)), MB_ICONSTOP);
            Repaint(d);
            break;
        }
        EndDialog(dialog, 1);
        break;
    default:
        break;
    }
}

} // namespace

INT_PTR CALLBACK CheckRadioDefinitionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (auto *d = reinterpret_cast<ACheckRadioDefinition *>(lParam))
            Initialise(dialog, *d);
        return FALSE;
    }
    ACheckRadioDefinition *d = StateOf(dialog);
    if (!d)
        return 0;
    switch (message) {
    case WM_DESTROY:
        OpenDialogs().erase(uint32_t(dialog.Value()));
        return 0;
    case WM_COMMAND:
        Command(dialog, *d, int(LOWORD(wParam)));
        return 1;
    case kCheckRadioKeepBlankRow:
        KeepBlankCheckRadioRow(d->grid);
        return 1;
    case kCheckRadioCancel:
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, LPARAM(GetDlgItem(dialog, IDCANCEL).Value()));
        return 1;
    case 4097:
    case 4105:
        return 1;
    default:
        return 0;
    }
}
