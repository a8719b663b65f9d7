// What the dialog manager's files share: the record kept for each dialog,
// and creating a dialog from a template record (the message box builds one
// itself).
#pragma once

#include <memory>

#include "platform/user/dialog.h"
#include "platform/user/dialog_template.h"
#include "platform/user/user.h"

namespace kst::user {

struct DialogInfo {
    DLGPROC proc = nullptr;
    HFONT font;            // the dialog's font (null: the system font)
    bool own_font = false; // created from the template: deleted with the dialog
    int base_x = 0, base_y = 0;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND owner; // the owner a modal dialog disabled
    bool owner_disabled = false;
    HWND focus; // the control that had the focus last
    UINT def_id = IDOK;
};

std::shared_ptr<DialogInfo> FindDialog(HWND dlg);

// Creates the dialog, its controls and sends WM_INITDIALOG; shows it when
// the template asks (or modal is set: the modal loop shows it). Null when
// the window or (without DS_NOFAILCREATE) a control cannot be created.
HWND CreateDialogFromTemplate(HINSTANCE inst, const DlgTemplate &t, HWND owner, DLGPROC proc, LPARAM param, bool modal);
// Runs the modal loop of a dialog made with modal set, destroys it and
// answers its result.
INT_PTR RunModalDialog(HWND dlg);

// Gives a control the focus as the dialog manager does: an edit control's
// text is selected, and the default push button follows the focus.
void DialogSetFocus(HWND dlg, HWND ctl);

// The dialog manager's base units of a font (null: the system font).
void FontBaseUnits(HFONT font, int *x, int *y);

} // namespace kst::user
