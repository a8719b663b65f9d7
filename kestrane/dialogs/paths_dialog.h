// The directory paths dialog (template 26481): the work directory (edit
// 193) and the secondary data directory (edit 194) of a general
// preferences page. Each edit checks its directory when it loses the focus;
// OK hands both texts back to the page, which stores them when the
// preferences dialog applies it.
//
// The process's current directory is never changed: a work directory that
// is accepted becomes the program's data directory (SetDataDirectory), the
// directory relative table and document names start from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/dialogs/dialog_classes.h"

class AGeneralPrefsPage;
class APathEdit;
struct DbErrorRecord;

constexpr uint16_t kPathsDialogTemplate = 26481;
constexpr int kWorkDirectoryEdit = 193, kSecondaryDirectoryEdit = 194;
// Room of a path: 260 characters and the terminating zero.
constexpr size_t kPathRoom = 261;
// Directory errors (ReportDbError).
constexpr int32_t kPathOnCdRom = -9843, kPathOnRemovable = -9844, kPathRegisteredName = -9845, kPathMissing = -9846;

// The system's paths take both separators.
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

class APathsDialog : public ADialog {
  public:
    APathsDialog(AGeneralPrefsPage *page, HWND parent);
    ~APathsDialog() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    AGeneralPrefsPage *generalPage;
    APathEdit *workEdit = nullptr;
    APathEdit *secondaryEdit = nullptr;
    int32_t cancelling = 0;
};

// An edit of the paths dialog, subclassed so that losing the focus checks
// its directory. The work-directory edit also makes an existing directory
// the data directory.
class APathEdit {
  public:
    APathEdit(HWND edit, APathsDialog *dialog, bool workDirectory);
    ~APathEdit();
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window;
    APathsDialog *dialog;
    bool workDirectory;
    WNDPROC former = nullptr;
};

// Runs the dialog over the page's two strings (the page's parent, the
// preferences dialog, disabled meanwhile); the focus then goes to button
// 500, or to the page.
INT_PTR RunPathsDialog(AGeneralPrefsPage *page);
// The edit's text, at most 260 characters, without one trailing separator
// unless it follows a colon or stands alone (a root keeps it). False (and
// an empty buffer) when the text is longer than 260 characters: a path is
// never cut.
bool ReadPathEditText(HWND edit, char *buffer, size_t size);
// 1 acceptable (empty, Cancel pressed, a fixed drive), 2 an existing
// directory, 0 an error (code and path in the record).
int CheckDirectoryPath(APathEdit *edit, char *text, DbErrorRecord *record);
INT_PTR CALLBACK PathsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
