// The record commands of form view windows and the view's command handler.
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/textscan.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/formview/fieldcodes.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/tabmove.h"
#include "kestrane/formview/viewmouse.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kModeCallerRepaints = kModeNoMacroRecording;
// The zoom step a find run from preview goes back to (divisor 19).
constexpr int kZoomStepPreview = 2;

void InvalidateView() {
    if (HWND w = AppState().currentViewWindow)
        InvalidateRect(w, nullptr, TRUE);
}

bool Available(UINT id) { return !ViewServices().isCommandAvailable || ViewServices().isCommandAvailable(id); }

} // namespace

void RequestViewRefreshes() {
    if (ViewServices().requestPaletteRefresh)
        ViewServices().requestPaletteRefresh();
    if (ViewServices().requestMenuBarRebuild)
        ViewServices().requestMenuBarRebuild();
}

namespace {

// Find mode: the request is committed with its find run and left; a view
// that was in preview before the find goes back to preview.
void EnterFindRequest(HWND window) {
    NoteFindCommitted(false);
    if (!CommitCurrentRecord(1, 1) || !LeaveCurrentRecord())
        return;
    DocumentData *d = Doc();
    if (!d)
        return;
    const RecordViewHooks &h = RecordViewServices();
    const uint16_t saved = SavedFindModeWord();
    if (saved & kModePreview) {
        d->zoomDivisor = GetZoomDivisor(kZoomStepPreview);
        d->modeWord |= kModePreview;
    }
    if (FindLeftUnchanged()) {
        // Nothing was found anew (no condition, nothing found, cancelled):
        // the record shown before find mode comes back with its found set.
        ShowRecordBeforeFind(window);
        return;
    }
    ForgetRecordBeforeFind();
    RefreshViewDisplay();
    InvalidateView();
    d = Doc();
    const uint16_t mode = d ? d->modeWord : 0;
    if (ViewServices().selectIconSet)
        ViewServices().selectIconSet(mode);
    if (h.notifyViewModeChange)
        h.notifyViewModeChange(mode, window);
}

// Every record of the main table becomes the found set again, and the
// found set's derived data is rebuilt.
void ListAllRecords(DocumentData *d) {
    if (RecordViewServices().findAllRecords)
        RecordViewServices().findAllRecords();
    else if (auto *set = static_cast<AFoundSet *>(d->foundSet))
        FoundSetLoadAll(set);
    if (RecordViewServices().rebuildFoundSet)
        RecordViewServices().rebuildFoundSet();
}

} // namespace

int EnterRecordCommand(HWND window) {
    DocumentData *d = Doc();
    if (!d)
        return 0;
    if (d->modeWord & kModeFind) {
        EnterFindRequest(window);
    } else if (CommitCurrentRecord(0, 0)) {
        if (AJoinRecord *current = CurrentRecord(); current && RecordViewServices().notifyOleItems)
            RecordViewServices().notifyOleItems(current);
    }
    RequestViewRefreshes();
    return 0;
}

int ShowAllRecordsCommand(HWND window) {
    DocumentData *d = Doc();
    if (!d)
        return 0;
    if ((d->modeWord & kModeFind) && window)
        SendMessageA(window, WM_CHAR, VK_ESCAPE, 0); // the request being edited is dropped
    d = Doc();
    if (!d || !CommitCurrentRecord(1, 2))
        return 0;
    // The record on screen (written by now) is shown again among all.
    AJoinRecord *kept = CopyOfRecord(CurrentRecord());
    ListAllRecords(Doc());
    RefreshViewDisplay();
    InvalidateView();
    if (kept && IsFormView(View()) && DisplayRecord(kept, 0))
        if (DocumentData *now = Doc())
            now->shownRecordNumber = -1;
    FreeIfSet(kept);
    return 0;
}

int RefreshDataCommand(HWND) {
    DocumentData *d = Doc();
    if (!d)
        return 0;
    AJoinRecord *kept = nullptr;
    const bool browse = !(d->modeWord & (kModeDesign | kModeFind));
    if (browse && CurrentRecord()) {
        kept = CopyOfRecord(CurrentRecord());
        if (IsFormView(View()) && !JoinRecordIsNew(CurrentRecord()))
            CountShownRecordNumber();
    }
    if (!LeaveCurrentRecord()) {
        FreeIfSet(kept);
        return 0;
    }
    d = Doc();
    if (d && d->join)
        ReopenJoinTables(d->join);
    RefreshViewDisplay();
    InvalidateView();
    if (kept && RereadCurrentRecord(kept)) {
        DisplayRecord(kept, 0);
        if (IsFormView(View())) {
            int32_t n = GetCurrentRecordNumber(kept);
            int32_t count = -1;
            GetFoundSetCount(kept->foundSet, &count, 0);
            if (count >= 0 && count < n)
                n = -1;
            SetShownRecordNumber(n != 0 && n != -1 ? n : -1);
        }
    } else if (kept) {
        // The record can no longer be read: the rebuilt display stands, its
        // number unknown.
        SetShownRecordNumber(-1);
    }
    FreeIfSet(kept);
    return 0;
}

int GoToRecordCommand(HWND) {
    DocumentData *d = Doc();
    if (!d || (d->modeWord & (kModeCallerRepaints | kModeFind)))
        return 0;
    if (!RecordViewServices().runNumberDialog)
        return 0;
    if (!IsFormView(View()) && DocumentInPreview(d)) {
        // A report's preview goes to a page: no maximum is offered.
        const uint32_t page = RecordViewServices().runNumberDialog(uint32_t(-1), IDD_NUMBER_WITHOUT_MAXIMUM);
        if (page && page <= 0x7FFFFFFFu)
            GoToRecordNumber(int32_t(page), 0);
        return 0;
    }
    int32_t count = -1;
    if (AJoinRecord *current = CurrentRecord())
        GetFoundSetCount(current->foundSet, &count, 0);
    else if (d->foundSet)
        GetFoundSetCount(static_cast<AFoundSet *>(d->foundSet), &count, 0);
    const uint32_t n = RecordViewServices().runNumberDialog(uint32_t(count), IDD_NUMBER_WITH_MAXIMUM);
    if (n && n <= 0x7FFFFFFFu)
        MoveToRecordNumber(int32_t(n));
    return 0;
}

int ViewCommand(HWND window, UINT id, HWND control, UINT code, LRESULT *result) {
    *result = 0;
    if (id == UINT(kFieldListControlId) && code == kListChosenNotification && control)
        return ChooseFromFieldListBox(window, control);
    // A find operator goes into the request's field being edited.
    if (id >= IDM_FIND_OP_ANY_CHARACTERS && id <= IDM_FIND_OP_FORMULA) {
        if (Available(id))
            *result = InsertCodeIntoField(id);
        if (ViewServices().requestPaletteRefresh)
            ViewServices().requestPaletteRefresh();
        return 1;
    }
    if (id == IDM_INSERT_DATE || id == IDM_INSERT_TIME) {
        DocumentData *d = Doc();
        if (!d || (d->modeWord & kModeDesign))
            return 0; // design puts markers into texts
        DesignObject *o = d->focusObject ? FocusTarget(d->focusObject) : nullptr;
        if (o && Available(id) && InsertDateTimeIntoField(o, id) == 2)
            TabToNextField();
        return 1;
    }
    switch (id) {
    case IDM_ENTER_RECORD:
    case IDM_SHOW_ALL_RECORDS:
    case IDM_SHOW_ALL_RECORDS_2:
    case IDM_REFRESH_DATA:
    case IDM_NEXT_RECORD:
    case IDM_PREVIOUS_RECORD:
    case IDM_FIRST_RECORD:
    case IDM_LAST_RECORD:
    case IDM_GO_TO_RECORD:
    case IDM_NEW_RECORD:
    case IDM_NEW_RECORD_2:
    case IDM_DUPLICATE_RECORD:
    case IDM_DELETE_RECORD:
    case IDM_DELETE_RECORD_DONE:
    case IDM_DELETE_RECORD_2:
    case IDM_DELETE_FOUND_RECORDS:
    case IDM_FIND:
    case IDM_FIND_STORED:
    case IDM_FIND_NEW:
    case IDM_SELECT_ALL:
    case IDM_IMPORT_RECORDS:
    case IDM_EXPORT_RECORDS:
    case IDM_FIND_REPLACE:
        break;
    case IDM_SORT_ASCENDING:
    case IDM_SORT_DESCENDING: {
        // The focus field decides; without a valid one the command is not
        // the view's.
        const uint32_t field = FocusFieldOfView();
        if (field == 0 || field == 0xAAAAAAAAu)
            return 0;
        if (!Available(id))
            return 1;
        *result = SortCommand(window, id, field);
        if (ViewServices().requestPaletteRefresh)
            ViewServices().requestPaletteRefresh();
        return 1;
    }
    case IDM_SORT_DIALOG:
        if (Available(id))
            *result = SortCommand(window, id, 0);
        return 1;
    default:
        return 0; // not a record command: the view window's own handling
    }
    if (!Available(id)) {
        if (ViewServices().requestPaletteRefresh)
            ViewServices().requestPaletteRefresh();
        return 1;
    }
    if (id >= IDM_NEXT_RECORD && id <= IDM_LAST_RECORD)
        if (HWND active = AppState().activeViewWindow; active && IsWindow(active))
            ActivateDocumentWindow(active);
    switch (id) {
    case IDM_ENTER_RECORD:
        EnterRecordCommand(window);
        break;
    case IDM_SHOW_ALL_RECORDS:
    case IDM_SHOW_ALL_RECORDS_2:
        ShowAllRecordsCommand(window);
        break;
    case IDM_REFRESH_DATA:
        RefreshDataCommand(window);
        break;
    case IDM_NEXT_RECORD:
        *result = GoToNextRecord();
        break;
    case IDM_PREVIOUS_RECORD:
        *result = GoToPreviousRecord();
        break;
    case IDM_FIRST_RECORD:
        *result = GoToFirstRecord();
        break;
    case IDM_LAST_RECORD:
        *result = GoToLastRecord();
        break;
    case IDM_GO_TO_RECORD:
        GoToRecordCommand(window);
        break;
    case IDM_NEW_RECORD:
    case IDM_NEW_RECORD_2:
    case IDM_DUPLICATE_RECORD:
        NewRecordCommand(window, id, uintptr_t(control.Value()));
        break;
    case IDM_DELETE_RECORD:
    case IDM_DELETE_RECORD_DONE:
    case IDM_DELETE_RECORD_2:
        *result = DeleteRecords(id, 0);
        break;
    case IDM_DELETE_FOUND_RECORDS:
        *result = ConfirmDeleteFoundSet(window, 0);
        break;
    case IDM_FIND:
    case IDM_FIND_STORED:
    case IDM_FIND_NEW:
        *result = FindCommand(window, id);
        break;
    case IDM_IMPORT_RECORDS:
        *result = ImportRecordsCommand(window);
        break;
    case IDM_EXPORT_RECORDS:
        *result = ExportFoundSetCommand(window);
        break;
    case IDM_FIND_REPLACE:
        // From the form's fields (the field editor among them).
        if (FormViewServices().runTextScanDialog)
            FormViewServices().runTextScanDialog(kScanBrowse);
        break;
    case IDM_SELECT_ALL:
        // The field being edited selects its text; otherwise every record
        // is marked.
        if (DocumentData *d = Doc(); d && d->focusEditWindow && IsWindow(d->focusEditWindow))
            SendMessageA(d->focusEditWindow, EM_SETSEL, 0, -1);
        else
            *result = MarkRecordCommand(window);
        break;
    default:
        break;
    }
    if (ViewServices().requestPaletteRefresh)
        ViewServices().requestPaletteRefresh();
    return 1;
}

namespace {

constexpr int32_t kMsgNoImportInPreview = 55604, kMsgNoExportInPreview = 55605;

// What the two commands share: false when they may not run now.
bool ReadyToExchange(bool import) {
    DocumentData *d = Doc();
    if (!d || !d->join)
        return false;
    ClearMarkedRecords(1);
    if (!CommitCurrentRecord(import ? 0 : 1, 2))
        return false;
    if (DocumentInPreview(d) && !(d->modeWord & kModeFind)) {
        ShowMessageById(import ? kMsgNoImportInPreview : kMsgNoExportInPreview, MB_ICONSTOP);
        return false;
    }
    return true;
}

} // namespace

int ImportRecordsCommand(HWND window) {
    if (!ReadyToExchange(true))
        return 0;
    const int32_t done = ImportRecords(Doc()->join, nullptr, 0);
    if (done)
        ShowAllRecordsCommand(window);
    return done;
}

int ExportFoundSetCommand(HWND) {
    if (!ReadyToExchange(false))
        return 0;
    return ExportFoundSet(Doc()->join, nullptr, 0);
}

void ViewEnterKey(HWND window, LPARAM lParam) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (!control && ReadSettingInt(IDK_ENTER_NEXT_FIELD, 0) != 0) {
        SendMessageA(window, WM_CHAR, '\t', lParam);
        return;
    }
    HWND child = GetDlgItem(window, int(IDM_ENTER_RECORD));
    SendMessageA(window, WM_COMMAND, IDM_ENTER_RECORD, LPARAM(child.Value()));
}

int FocusFieldCommandState(UINT id) {
    DocumentData *d = Doc();
    if (!d || !d->focusObject || (d->modeWord & kModeDesign))
        return 0;
    DesignObject *o = FocusTarget(d->focusObject);
    return o && o->proc && SendObjectMessage(o, ObjMsgCommandState, id, 0) > 0 ? 1 : 0;
}

int RecordCommandEnabled(UINT id) {
    DocumentData *d = Doc();
    if (!d || (d->modeWord & kModeDesign))
        return 0;
    // Page views find as forms do: a request is typed into the fields of
    // every panel (each request breaks for all of them) and performed.
    const bool find = id == IDM_FIND || id == IDM_FIND_STORED || id == IDM_SHOW_ALL_RECORDS ||
                      id == IDM_SHOW_ALL_RECORDS_2 || id == IDM_ENTER_RECORD;
    if (find && IsPageView(View()))
        return 1;
    if (!IsFormView(View())) {
        // Report pages move their current record from row to row, and
        // delete (or read again) it with the marked rows, as forms do; the
        // other record commands are forms' alone.
        const bool move = id == IDM_NEXT_RECORD || id == IDM_PREVIOUS_RECORD || id == IDM_FIRST_RECORD ||
                          id == IDM_LAST_RECORD || id == IDM_GO_TO_RECORD;
        const bool rows = id == IDM_DELETE_RECORD || id == IDM_DELETE_RECORD_DONE || id == IDM_DELETE_RECORD_2 ||
                          id == IDM_SELECT_ALL;
        if (!(move || rows) || !ReportPagesShown())
            return 0;
        // A preview has no current record: Last and Go To turn its pages.
        if (move && !CurrentRecord())
            return DocumentInPreview(d) && (id == IDM_LAST_RECORD || id == IDM_GO_TO_RECORD) ? 1 : 0;
        if (move)
            return 1;
    }
    switch (id) {
    case IDM_NEXT_RECORD:
    case IDM_PREVIOUS_RECORD:
    case IDM_FIRST_RECORD:
    case IDM_LAST_RECORD:
    case IDM_GO_TO_RECORD:
        return CurrentRecord() ? 1 : 0;
    case IDM_NEW_RECORD:
    case IDM_NEW_RECORD_2:
        return !(d->modeWord & kModeFind) && !(d->stateFlags & kStatePreview) && !(d->modeWord & kModePreview);
    case IDM_DUPLICATE_RECORD: {
        // A stored record on screen is duplicated.
        AJoinRecord *current = CurrentRecord();
        return !(d->modeWord & kModeFind) && !DocumentInPreview(d) && current && !JoinRecordIsEmpty(current) &&
               !JoinRecordIsNew(current);
    }
    case IDM_DELETE_RECORD:
    case IDM_DELETE_RECORD_DONE:
    case IDM_DELETE_RECORD_2: {
        // A find request or a new record is dropped; a stored one deleted.
        if (d->modeWord & kModeFind)
            return 1;
        AJoinRecord *current = CurrentRecord();
        return !DocumentInPreview(d) && current && !JoinRecordIsEmpty(current);
    }
    case IDM_SELECT_ALL: {
        AJoinRecord *current = CurrentRecord();
        return !(d->modeWord & kModeFind) && !DocumentInPreview(d) && current && !JoinRecordIsEmpty(current);
    }
    case IDM_DELETE_FOUND_RECORDS: {
        if (DocumentInPreview(d))
            return 0;
        int32_t count = -1;
        AJoinRecord *current = CurrentRecord();
        GetFoundSetCount(current ? current->foundSet : static_cast<AFoundSet *>(d->foundSet), &count, 0);
        return count != 0;
    }
    default:
        return 1;
    }
}
