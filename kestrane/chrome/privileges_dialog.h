// The privileges dialog (template 26504, main command 1029) and its entry
// editor (template 26503, pages 26502 tables, 26501 views, 26500 rights).
//
// The dialog works on its own copy of the current document's privilege
// set; nothing reaches the document before its OK, which checks the copy
// (entries without a password, some entry with design rights and some with
// the right to change privileges) and then hands it to the document. The
// editor changes the copy directly; the dialog keeps a backup of the copy
// while the editor runs and puts it back when the editor is cancelled.
//
// Passwords are only ever compared: the editor's password edit shows eight
// question marks for a set password, never the password, and a typed text
// is checked against the other entries' stored forms before it is stored.
#pragma once

#include <cstdint>

#include "kestrane/chrome/privileges_command.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dialogs/dialog_classes.h"

class ACheckList;

constexpr uint16_t kPrivilegesTemplate = 26504, kPrivilegeEditorTemplate = 26503, kPrivilegeTablesPage = 26502,
                   kPrivilegeViewsPage = 26501, kPrivilegeRightsPage = 26500;
// The privileges dialog's controls.
constexpr int kPrivModify = 1004, kPrivNew = 1005, kPrivCopy = 1006, kPrivDelete = 1007, kPrivList = 1008;
// The editor's controls and its pages'.
constexpr int kPrivName = 1001, kPrivPassword = 1003, kPrivTabBox = 1009, kPrivPageFrame = 1010, kPrivPreferences = 300,
              kPrivTableList = 1024, kPrivEditRecords = 1019, kPrivViewList = 1018, kPrivDesign = 1013,
              kPrivOwner = 1014;
constexpr int kPrivilegePageCount = 3;
// Messages.
enum : int32_t {
    kMsgNoDesignEntry = 33625,
    kMsgNoOwnerEntry = 33626,
    kMsgDeleteEntries = 33627,
    kMsgPasswordInUse = 33628,
    kMsgNameInUse = 33629,
    kMsgEmptyName = 33630,
    kMsgEntriesWithoutPassword = 33631,
};

class APrivilegesDialog : public AModalDialog {
  public:
    explicit APrivilegesDialog(HWND parent);
    ~APrivilegesDialog() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Command 1004 (modify entry), 1005 (a new entry) or 1006 (a copy of
    // entry): edits it in the editor, restoring the working set as it was
    // when the editor is cancelled; then refills the list.
    void EditEntry(int command, int32_t entry);
    void RefillList();
    void UpdateButtons();

    PrivilegeSet *working = nullptr;
    PrivilegeSet *backup = nullptr;
};

class APrivilegePage;

class APrivilegeEditor : public ASuperDialog {
  public:
    APrivilegeEditor(PrivilegeSet *set, int32_t index, HWND owner);
    ~APrivilegeEditor() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void ShowEntry(int32_t index);
    // Takes the pages' and edits' state into the shown entry; false (with
    // its message shown) when the name or the password is refused.
    bool StoreEntry();
    void EntryChosen();
    void NameEdited();
    void SelectPage();

    PrivilegeSet *set;
    int32_t shown;
    APrivilegePage *pages[kPrivilegePageCount] = {};
    HWND pageWindows[kPrivilegePageCount] = {};
    int currentPage = 0;
};

// A page of the editor: the tables and views pages keep their check list.
class APrivilegePage : public ASubDialog {
  public:
    APrivilegePage(uint16_t templateId, int listId, HWND parent);
    ~APrivilegePage() override;
    BOOL OnInitDialog() override;
    void OnOK() override {}

    int listId; // 0: the rights page
    ACheckList *checks = nullptr;
};

// 0 when the main frame already runs the dialog (or there is none or no
// document), else 1 (OK) or 2 (Cancel).
uint16_t RunPrivilegesDialog(HWND frame);
// Runs the editor on entry index of set: its result (2 cancelled).
uint16_t RunPrivilegeSubDialog(PrivilegeSet *set, int32_t index);
// The running dialog and editor (null when none runs).
APrivilegesDialog *CurrentPrivilegesDialog();
APrivilegeEditor *CurrentPrivilegeEditor();
// Whether main command 1029 is offered: a document open, and its logged-in
// entry may change privileges (or, without one, its data is ready).
bool PrivilegesCommandEnabled();
