// What the system tables' sources share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "alm32b/book.h"

#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"

// Creates a system table, opens it and defines its fields. The open table,
// or null: -1 from the open is taken as already reported; a table that
// cannot be opened, or fields that are not all accepted, report
// missingError. A table opened here and failing later is closed again.
MEMTABLE *TablesCreate(MEMFILE *file, LPCSTR name, uint32_t type, const FIELDDEF *fields, uint32_t count,
                       uint32_t missingError);
// Creates and closes at once; 1 or 0.
int32_t TablesCreateClosed(MEMFILE *file, LPCSTR name, uint32_t type, const FIELDDEF *fields, uint32_t count,
                           uint32_t missingError);
// Opens a system table of a book into *slot. 1; 0 with *slot null when the
// open failed (-1: already reported; none: missingError reported).
int32_t TablesOpen(MEMFILE *file, LPCSTR name, uint32_t missingError, MEMTABLE **slot);
// Closes *slot when it holds a table (a -1 left by a failed open is only
// cleared) and clears it.
void TablesClose(MEMTABLE **slot);

// The default-new frame (handlers of event 5331): runs create on the
// block's DEFAULTNEWINFO inside an update batch of its new file, ended with
// create's result.
template <typename Create> int32_t TablesInNewFileBatch(PEVENTPARMBLOCK block, Create create) {
    auto *info = reinterpret_cast<PDEFAULTNEWINFO>(block->lParam);
    if (!info || !info->file || !RsBeginFileUpdate(info->file, 0))
        return 0;
    int32_t result = create(info);
    RsEndFileUpdate(info->file, result == 1);
    return result;
}
// The same for a creator that takes only the new file.
inline int32_t TablesDefaultNew(PEVENTPARMBLOCK block, int32_t (*create)(MEMFILE *file)) {
    return TablesInNewFileBatch(block, [create](PDEFAULTNEWINFO info) { return create(info->file); });
}

// The book instance of a window (the book window's, for a window acting for
// it), or null.
PBOOKINST TablesInstance(HWND window);

// The state records of a dialog procedure's open dialogs (one may run
// inside another), found by their dialog window (T has a member dialog).
template <typename T> struct OpenDialogList {
    std::vector<T *> open;
    T *Of(HWND dialog) const {
        for (T *r : open)
            if (r->dialog == dialog)
                return r;
        return nullptr;
    }
    void Remove(T *r) { open.erase(std::remove(open.begin(), open.end(), r), open.end()); }
    // Runs the modal dialog of the language module with the record listed
    // meanwhile (the record is the WM_INITDIALOG parameter).
    INT_PTR Run(T *r, LPCSTR name, HWND owner, DLGPROC proc) {
        open.push_back(r);
        const INT_PTR result = DialogBoxParamA(g.hResources, name, owner, proc, reinterpret_cast<LPARAM>(r));
        Remove(r);
        return result;
    }
};

// The book window a window acts for (the window itself when it is none).
HWND TablesBookWindowOf(HWND window);
// Answers the help message of a dialog: the book's help file, at topic.
INT_PTR TablesAnswerHelp(HWND dialog, LPARAM lParam, LONG topic);
// What a modal run of a dialog comes to: 0 (failed or not shown), 2 or 1.
int32_t TablesDialogResult(INT_PTR result);
// Ends any mode of the book in progress before a command opens a dialog: 1
// when the command may go on, else what the command answers.
int32_t TablesEndBookMode(HWND window);
// Shows the error a failed command left pending.
void TablesShowPendingError(HWND window);

// A command of the book that opens a modal dialog on a fresh record T (T
// has members dialog and owner): the book's mode ended first, the pending
// error shown when the dialog could not run.
template <typename T>
int32_t TablesShowBookDialog(PEVENTPARMBLOCK block, OpenDialogList<T> &list, LPCSTR name, DLGPROC proc) {
    HWND window = TablesBookWindowOf(block->hwnd);
    const int32_t ended = TablesEndBookMode(window);
    if (ended != 1)
        return ended;
    T state;
    state.owner = window;
    const int32_t result = TablesDialogResult(list.Run(&state, name, window, proc));
    if (result == 0)
        TablesShowPendingError(window);
    return result;
}

// A dialog's system-menu Close: the dialog ends as cancelled.
inline void TablesCloseAsCancel(HWND dialog, WPARAM wParam) {
    if ((wParam & 0xFFF0) == SC_CLOSE)
        EndDialog(dialog, IDCANCEL);
}

// A dialog's system-menu Close taken as its Cancel button: true when it was.
inline bool TablesCancelOnClose(HWND dialog, WPARAM wParam) {
    if ((wParam & 0xFFF0) != SC_CLOSE)
        return false;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return true;
}

// Error codes of the portability layer these sources report.
constexpr uint32_t kTablesErrFailed = 1;
constexpr uint32_t kTablesErrMemory = 3;
constexpr uint32_t kTablesErrDialog = 5;
constexpr uint32_t kTablesErrMissing = 86;

// A string of the language module, freed when it goes (null when the
// module lacks it).
struct TablesFreeString {
    void operator()(char *s) const { BookFreeString(s); }
};
using TablesString = std::unique_ptr<char, TablesFreeString>;
inline TablesString TablesLoadString(UINT id) { return TablesString(BookLoadString(g.hResources, id)); }

// The message a modal dialog sends its owner while it waits for input.
constexpr UINT kTablesEnterIdle = 0x0121;
