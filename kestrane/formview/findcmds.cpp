// The find and sort commands of form view windows: entering find mode with
// a new request (4401, 4423), changing the view's stored find (4414),
// leaving find mode by Escape with the browse record shown again, and sorting by the focus field (4398 ascending, 4399 descending) or
// through the sort dialog (4408).
// The finds and sorts themselves are the find subsystem's (its slots in
// RecordViewServices).
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/user/user.h"

namespace {

// Messages of a find refused on a preview whose panels are all empty.
constexpr int32_t kFindEmptyPreviewMessage = 55600;

// What find mode keeps of the browse view it began in: the mode word and a
// copy of the record shown (shown again when the requests are dropped).
struct FindModeMemory {
    uint16_t savedMode = 0;
    AJoinRecord *browseRecord = nullptr;
    bool leftUnchanged = false; // the last commit of requests found nothing new
};
FindModeMemory &Memory() {
    static FindModeMemory memory;
    return memory;
}

bool InPreview(const DocumentData *d) { return (d->stateFlags & kStatePreview) || (d->modeWord & kModePreview); }

void TellModeChange(HWND window) {
    DocumentData *d = Doc();
    const uint16_t mode = d ? d->modeWord : 0;
    if (ViewServices().selectIconSet)
        ViewServices().selectIconSet(mode);
    if (RecordViewServices().notifyViewModeChange)
        RecordViewServices().notifyViewModeChange(mode, window);
}

void InvalidateView(HWND window) {
    HWND w = AppState().currentViewWindow ? AppState().currentViewWindow : window;
    if (w)
        InvalidateRect(w, nullptr, TRUE);
}

} // namespace

uint16_t SavedFindModeWord() {
    const RecordViewHooks &h = RecordViewServices();
    return h.savedModeWord ? h.savedModeWord() : Memory().savedMode;
}

int FindCommand(HWND window, UINT command) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v)
        return 0;
    const bool wasFind = d->modeWord & kModeFind;
    ClearMarkedRecords(1);
    if (!wasFind) {
        Memory().savedMode = d->modeWord;
        Memory().browseRecord = static_cast<AJoinRecord *>(FreeIfSet(Memory().browseRecord));
        Memory().browseRecord = CopyOfRecord(CurrentRecord());
    }
    if (InPreview(d) && !wasFind) {
        if (ViewHasOnlyEmptyPanels(v)) {
            ShowMessageById(kFindEmptyPreviewMessage + (command == IDM_FIND ? 0 : 1), MB_ICONHAND);
            TellModeChange(window);
            return 0;
        }
        d->zoomDivisor = kZoomHundredPercent;
        d->modeWord &= uint16_t(~kModePreview);
        d->stateFlags &= uint16_t(~kStatePreview);
    }
    if (!CommitCurrentRecord(1, 0))
        return 0;
    const RecordViewHooks &h = RecordViewServices();
    if (command == IDM_FIND_STORED && h.editViewFind) {
        const int32_t how = h.editViewFind();
        if (how != 1) {
            // The assistant left find mode alone: nothing to show again.
            ForgetRecordBeforeFind();
            RefreshViewDisplay();
            InvalidateView(window);
            TellModeChange(window);
            return how ? 1 : 0;
        }
    } else if (!h.addFindRequest || !h.addFindRequest()) {
        return 0;
    }
    RefreshViewDisplay();
    InvalidateView(window);
    if (wasFind)
        GoToLastRecord();
    TellModeChange(window);
    return 1;
}

void ShowRecordBeforeFind(HWND window) {
    DocumentData *d = Doc();
    if (!d)
        return;
    if (SavedFindModeWord() & kModePreview)
        d->modeWord |= kModePreview;
    RefreshViewDisplay();
    AJoinRecord *kept = Memory().browseRecord;
    Memory().browseRecord = nullptr;
    if (kept && DisplayRecord(kept, 0))
        SetShownRecordNumber(-1);
    FreeIfSet(kept);
    InvalidateView(window);
    TellModeChange(window);
}

void NoteFindCommitted(bool unchanged) { Memory().leftUnchanged = unchanged; }
bool FindLeftUnchanged() { return Memory().leftUnchanged; }

void ForgetRecordBeforeFind() { Memory().browseRecord = static_cast<AJoinRecord *>(FreeIfSet(Memory().browseRecord)); }

uint32_t FocusFieldOfView() {
    DocumentData *d = Doc();
    if (!d || !d->focusObject)
        return 0;
    DesignObject *o = ObjectAt(d->focusObject);
    return o && o->proc ? uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) : 0;
}

int SortCommand(HWND window, UINT command, uint32_t field) {
    ClearMarkedRecords(1);
    if (!CommitCurrentRecord(1, 1))
        return 0;
    const RecordViewHooks &h = RecordViewServices();
    bool sorted = false;
    if (command == IDM_SORT_DIALOG)
        sorted = h.runSortDialog && h.runSortDialog();
    else
        sorted = h.sortByField && h.sortByField(field, command == IDM_SORT_ASCENDING);
    RefreshViewDisplay();
    InvalidateView(window);
    return sorted ? 1 : 0;
}
