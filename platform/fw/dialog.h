// The dialog object: a window object for a dialog made from a template
// (a resource of the framework's resource module, or a template in memory).
//
// DoModal runs the dialog box with the object bound to its window from its
// first message on; OnInitDialog runs on WM_INITDIALOG, and OK and Cancel
// (WM_COMMAND IDOK and IDCANCEL with notification 0) reach OnOK and OnCancel.
// A dialog may be given a dialog procedure of its own; the framework's
// handling then comes after that procedure, for what it leaves (answers 0
// to).
#pragma once

#include <vector>

#include "platform/fw/wnd.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"

class KST_EXPORT FwDialog : public FwWnd {
    FW_DECLARE_RUNTIME_CLASS(FwDialog)
  public:
    FwDialog();
    // A dialog from the template of that id (or name) in module (null: the
    // framework's resource module, FwGetResourceModule).
    explicit FwDialog(UINT templateId, FwWnd *parent = nullptr);
    FwDialog(LPCSTR templateName, FwWnd *parent = nullptr);

    // ---- virtual operations behind the window's
    // Runs the dialog box; answers the result given to EndDialog, or -1
    // when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Answers whether the system sets the focus (TRUE) or the dialog did.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // A modeless dialog from the template; false when it was not made.
    BOOL Create(FwWnd *parent = nullptr);
    // A modeless dialog from a template in memory; proc (or null) is the
    // dialog's own procedure and param its creation parameter (this
    // object when 0).
    BOOL CreateIndirect(LPCDLGTEMPLATEA dialogTemplate, FwWnd *parent, DLGPROC proc = nullptr, LPARAM param = 0);
    // A modal dialog box from a template in memory.
    INT_PTR DoModalIndirect(LPCDLGTEMPLATEA dialogTemplate, DLGPROC proc = nullptr, LPARAM param = 0);
    void EndDialog(INT_PTR result);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG *msg) override;

    HINSTANCE module;
    LPCSTR templateName = nullptr; // an id made with MAKEINTRESOURCEA, or a name
    FwWnd *parentWnd = nullptr;
    // The dialog's own procedure (null: none).
    DLGPROC dialogProc = nullptr;
    // The creation parameter given to the dialog's own procedure.
    LPARAM initParam = 0;

  private:
    friend INT_PTR CALLBACK FwDlgProc(HWND, UINT, WPARAM, LPARAM);
    bool modal_ = false;
};

// The dialog procedure of framework dialogs: a dialog with a procedure of
// its own gets each message there first (WM_INITDIALOG with initParam, and
// only there); otherwise WM_INITDIALOG runs OnInitDialog.
KST_EXPORT INT_PTR CALLBACK FwDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The system's open and save file dialogs through an object: the record is
// filled from the constructor's arguments and can be changed before
// DoModal; the chosen path is read back afterwards.
class KST_EXPORT FwFileDialog : public FwDialog {
    FW_DECLARE_RUNTIME_CLASS(FwFileDialog)
  public:
    // open: the open dialog (else the save dialog); defaultExt: added to a
    // name typed without one (not copied: it must outlive the dialog);
    // fileName: the initial name (cut to 259 characters); filter: pairs of
    // "description|pattern|", "|" standing for the record's NUL.
    FwFileDialog(BOOL open, LPCSTR defaultExt = nullptr, LPCSTR fileName = nullptr,
                 DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                 FwWnd *parent = nullptr);

    // IDOK when a file was chosen; IDCANCEL when the user cancelled or the
    // dialog failed (CommDlgExtendedError tells which).
    INT_PTR DoModal() override;

    FwString GetPathName() const;
    // The name without its directory.
    FwString GetFileName() const;
    // The extension without its dot ("" for none).
    FwString GetFileExt() const;

    OPENFILENAMEA ofn{};

  private:
    BOOL open_;
    std::vector<char> filter_;
    char file_[MAX_PATH] = {0};
    char title_[64] = {0};
};
