// The database pages of the preferences dialog: passwords (page kind 1),
// database settings (kind 0, a sub-page per table by its kind) and indexes
// (kind 2). Each page lists the join's tables (combo 101) and keeps what
// the user chooses in one entry per table; OK applies every entry through
// the table drivers and the table descriptors. Nothing reaches a table or
// the document before that.
//
// Passwords are compared, never shown: a set password is shown as eight
// blanks, and a placeholder left as it is never changes the stored
// password.
#pragma once

#include <cstdint>

#include "kestrane/dialogs/preferences.h"

// Sub-pages by table kind: file tables, tables with secondary indexes,
// server tables and tables of a driver that takes the page options.
constexpr uint16_t kFileTableSubPage = 0x7FFF, kIndexedTableSubPage = 26486, kServerTableSubPage = 26482,
                   kOptionsTableSubPage = 26489;
// The host word of a driver's description that holds its page-options
// value: 1 when its tables take the page's options A-C (option A being
// their read-only option).
constexpr int kDriverPageOptionsWord = 4;
// Controls of the pages and sub-pages.
enum : int {
    kOptionACheck = 81,
    kOptionCCheck = 82,
    kOptionBCheck = 83,
    kTableList = 101,
    kDocumentPasswordEdit = 103,
    kSecondaryPasswordEdit = 106,
    kPrimaryPasswordEdit = 111,
    kReadOnlyCheck = 115,
    kOemRadio = 120,
    kAnsiRadio = 121,
    kCompactButton = 125,
    kDocumentPasswordCheck = 190,
    kPrimaryPasswordCheck = 191,
    kSecondaryPasswordCheck = 192,
    kOptionDOn = 210,
    kOptionDOff = 211,
    kPrivilegesButton = 300,
};
// Settings of page kind 0: options A-C in section 39003, option D in the
// program's section.
constexpr int32_t kOptionAKey = 39000, kOptionBKey = 39001, kOptionCKey = 39002, kOptionsSection = 39003,
                  kOptionDKey = 9650;
// Messages of the apply pass.
constexpr int32_t kMsgTablePasswordRefused = 32954, kMsgPasswordFailed = -9999, kMsgOptionDChanged = -9880,
                  kMsgCompactFailed = -9897;
// A driver that reports a wrong password.
constexpr int32_t kBadPasswordStatus = -5000;
// The eight blanks that stand for a password that is set.
constexpr const char *kPasswordPlaceholder = "        ";

class ADatabasePrefsPage : public APrefsPage {
  public:
    ADatabasePrefsPage(uint16_t templateId, HWND parent, PreferencesState *state, ADatabasePageState *pageState,
                       int32_t passwordFlag);
    ~ADatabasePrefsPage() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    ADatabasePageState *pageState;
    int32_t passwordFlag; // 1 for the password page itself
};

// Makes a page (or a table's sub-page) and its window, modeless, under
// parent; the object becomes the record's page object when it has none.
// The password page's privileges button is disabled while the privileges
// dialog runs. The window (the object in *object), or null.
HWND CreateDatabasePrefsPage(ADatabasePrefsPage **object, HWND parent, PreferencesState *state, uint16_t templateId,
                             ADatabasePageState *pageState, int32_t passwordFlag);
// The dialog procedure of the pages and sub-pages: picks the messages the
// page handles and passes them to its message handler.
INT_PTR CALLBACK DatabasePageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The message handler of a page object: the password page's or the one of
// the other pages and every sub-page. WM_INITDIALOG carries the page's
// record in lParam.
INT_PTR DatabasePageMessage(ADatabasePrefsPage *page, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PasswordPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR DatabasePageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The command handler of the three pages and their sub-pages; control 1
// applies the page (ending it only when control is given).
void OnDatabasePageCommand(ADatabasePageState *state, int id, HWND control, int notification);
void RefreshDatabasePage(ADatabasePageState *state);
// The pane's controls into the current table's entry; -1 when memory ran
// out, else 0.
int StoreTableControls(ADatabasePageState *state);
// A table's sub-page from its template, a child of the page's window:
// its window (the object in *object), or null.
HWND CreateTableSubPage(uint16_t templateId, ADatabasePageState *state, ADatabasePrefsPage **object);
void EnsureTableSubPage(ADatabasePageState *state, int index);
// Confirms a typed password (1 accepted or nothing to check, 0 refused).
int CheckPasswordEdit(ADatabasePageState *state);
void FreeDatabasePageEntries(ADatabasePageState *state);
