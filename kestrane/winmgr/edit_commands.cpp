// The Edit, Window and Help menus' commands of the main frame.
//
// Edit acts on the edit control that has the focus (a field being edited,
// a dialog's text box): the control itself undoes, cuts, copies, pastes,
// clears and selects; without one the entries are grey. Window arranges
// the document windows of the MDI client (its list of windows is the MDI
// client's own). Help > About names the program and its version.
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/file_commands.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

bool HasSelection(HWND edit) {
    DWORD from = 0, to = 0;
    SendMessageA(edit, EM_GETSEL, WPARAM(&from), LPARAM(&to));
    return from != to;
}

bool EditEnabled(UINT id) {
    HWND edit = FocusEditControl();
    if (!edit)
        return false;
    const bool readOnly = GetWindowLongA(edit, GWL_STYLE) & ES_READONLY;
    switch (id) {
    case IDM_EDIT_UNDO:
        return !readOnly && SendMessageA(edit, EM_CANUNDO, 0, 0) != 0;
    case IDM_EDIT_CUT:
    case IDM_EDIT_CLEAR:
        return !readOnly && HasSelection(edit);
    case IDM_EDIT_COPY:
        return HasSelection(edit);
    case IDM_EDIT_PASTE:
        return !readOnly && IsClipboardFormatAvailable(CF_TEXT);
    case IDM_EDIT_SELECT_ALL:
        return GetWindowTextLengthA(edit) > 0;
    default:
        return false;
    }
}

void EditCommand(UINT id, LPARAM) {
    HWND edit = FocusEditControl();
    if (!edit)
        return;
    switch (id) {
    case IDM_EDIT_UNDO:
        SendMessageA(edit, WM_UNDO, 0, 0);
        break;
    case IDM_EDIT_CUT:
        SendMessageA(edit, WM_CUT, 0, 0);
        break;
    case IDM_EDIT_COPY:
        SendMessageA(edit, WM_COPY, 0, 0);
        break;
    case IDM_EDIT_PASTE:
        SendMessageA(edit, WM_PASTE, 0, 0);
        break;
    case IDM_EDIT_CLEAR:
        SendMessageA(edit, WM_CLEAR, 0, 0);
        break;
    case IDM_EDIT_SELECT_ALL:
        SendMessageA(edit, EM_SETSEL, 0, -1);
        break;
    default:
        break;
    }
}

bool HasDocumentWindows(UINT) {
    HWND client = AppState().mdiClient;
    return client && GetWindow(client, GW_CHILD);
}

void WindowCommand(UINT id, LPARAM) {
    HWND client = AppState().mdiClient;
    if (!client)
        return;
    if (id == IDM_WINDOW_CASCADE)
        SendMessageA(client, WM_MDICASCADE, 0, 0);
    else if (id == IDM_WINDOW_TILE)
        SendMessageA(client, WM_MDITILE, 0, 0);
    else
        SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
}

void AboutCommand(UINT, LPARAM) { ShowMessageById(IDS_ABOUT_TEXT, MB_OK | MB_ICONINFORMATION, KESTRANE_VERSION_TEXT); }

} // namespace

// The field edits of form views are edit controls of classes of their own
// built on the window system's: they answer as edit controls do.
HWND FocusEditControl() {
    HWND focus = GetFocus();
    if (focus && (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        return focus;
    return HWND();
}

void RegisterEditCommands() {
    for (UINT id = IDM_EDIT_UNDO; id <= IDM_EDIT_SELECT_ALL; ++id)
        RegisterCommand(id, {EditCommand, EditEnabled, nullptr});
    for (UINT id : {IDM_WINDOW_CASCADE, IDM_WINDOW_TILE, IDM_WINDOW_ARRANGE})
        RegisterCommand(id, {WindowCommand, HasDocumentWindows, nullptr});
    // The Window popup itself (its id makes the MDI client list the windows
    // in it) is always open to the user.
    RegisterCommand(IDM_WINDOW_MENU, {[](UINT, LPARAM) {}, nullptr, nullptr});
    // So is an ordinary menu: its id only marks its kind.
    RegisterCommand(IDM_ORDINARY_MENU, {[](UINT, LPARAM) {}, nullptr, nullptr});
    RegisterCommand(IDM_HELP_ABOUT, {AboutCommand, nullptr, nullptr});
}
