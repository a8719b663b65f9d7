// A form shown as a modal dialog: the form's view window inside a dialog
// sized to the form's objects, with one tab per page above it when the
// form has several pages. Macros and scripts open it (RunFormAsDialog); the
// application's key pre-translation asks IsFormDialogKeyBlocked.
#pragma once

#include <cstdint>

#include "kestrane/dialogs/dialog_classes.h"
#include "platform/base/types.h"

struct AFoundSet;
struct AJoinRecord;
struct DocumentData;

// What the form dialog asks of the script model and OLE (filled by the
// program; an empty slot does nothing: no event, no in-place activation).
struct FormDialogHooks {
    // The close event of the view's script object.
    void (*raiseCloseEvent)(HGLOBAL view); // filled in program/program.cpp
    // The current document is an in-place active OLE document.
    bool (*inPlaceActive)(); // filled by nobody yet
    // In-place activation of the OLE items in the window's document ends.
    void (*endInPlaceActivation)(HWND view); // filled in program/program.cpp
    // The program's map of script objects by window: while the dialog is
    // open, the window it came from answers with the script object of the
    // dialog's own view window; a null standIn gives the window its own
    // object back.
    void (*standInForWindow)(HWND window, HWND standIn); // filled in program/program.cpp
};
FormDialogHooks &FormDialogServices();

// A tab box ("TabBoxKestrane") driven as a control object: the tab
// operations are the list box's messages.
class ATabBoxControl {
  public:
    ATabBoxControl() = default;
    ~ATabBoxControl() { Destroy(); }
    ATabBoxControl(const ATabBoxControl &) = delete;
    ATabBoxControl &operator=(const ATabBoxControl &) = delete;

    // Makes the window (no title); it takes an 8-point font of the face
    // text 643 when that text exists. false when no window was made.
    bool Create(DWORD style, const RECT &rect, HWND parent, int id);
    LRESULT AddTab(const char *text);
    LRESULT InsertTab(int index, const char *text);
    LRESULT SetCurSel(int index);
    LRESULT GetCurSel();
    LRESULT DeleteAllTabs();
    // The window goes, then its font.
    void Destroy();

    HWND window;
    HFONT font;
};

class AFormDlg : public ASuperDialog {
    FW_DECLARE_RUNTIME_CLASS(AFormDlg)
  public:
    // record: the record to show once open (0 or -1: the current one).
    // joinRecord (or null): a copy becomes the pending join record. A form
    // over other tables than the current view's gets a found set of its own.
    AFormDlg(uint16_t templateId, HWND parent, HGLOBAL view, int32_t record, const AJoinRecord *joinRecord = nullptr);
    // The dialog's found set is released; the document that is current gets
    // a copy of the pending join record when it holds none, and the pending
    // record is freed.
    ~AFormDlg() override;
    BOOL OnInitDialog() override;
    bool PreTranslateMessage(MSG *msg) override;
    // WM_CLOSE: the close event, the main frame enabled again, the clean-up,
    // the dialog ended.
    void Close();
    // What the dialog borrowed goes back: the document that was current,
    // the active view window; the dialog's document data is freed.
    void CleanUp();

    HWND savedActiveViewWindow;
    HGLOBAL view;
    HWND savedViewWindow;
    HFONT font;
    ATabBoxControl *tabBox = nullptr;
    HWND viewWindow;
    int32_t recordNumber = 0;
    // The found set made for a form over other tables (the join keeps it
    // until the dialog releases it); null for a form over the same tables.
    AFoundSet *foundSet = nullptr;
};

// The composite record held between the form dialog and the document: the
// record a caller gave the dialog, then the record the dialog's document
// held when it closed. Null when none is held.
const AJoinRecord *FormDialogPendingRecord();

INT_PTR CALLBACK AFormDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog's size for the current form (its view current): the client
// rectangle its pages' objects and containers need, in pixels from the
// form's origin, at least 50 x 25.
RECT MeasureFormDialogContent();

// Shows the form of view (its two open-as-dialog flags set) as a modal
// dialog over parent, moved to record when that is a record number. 1 when
// it ran; 0 without a current join, with the join's flag 8, without a view
// or its flags, or while the current document is in-place active.
// joinRecord (or null): the record shown by a form over other tables.
int RunFormAsDialog(HWND parent, HGLOBAL view, int32_t record, const AJoinRecord *joinRecord);

// The view window of the form dialog open now (null: none).
HWND FormDialogViewWindow();

// The program's key pre-translation: a key message (256-258) with Ctrl
// down, for the document shown in the form dialog, is kept from the
// program's keys (unless the directory-listing look is on).
bool IsFormDialogKeyBlocked(const DocumentData *document, const MSG *msg);
