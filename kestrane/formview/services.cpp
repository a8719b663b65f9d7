// The form view's hooks into the lower layers.
#include "kestrane/formview/services.h"

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/design_view.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/frameops.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/view_restrictions.h"
#include "kestrane/formview/view_text_items.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/formview/viewwindow.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/winhooks.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

void SelectPageOfView(HGLOBAL handle, uint16_t page) {
    auto *view = handle ? static_cast<ViewData *>(GlobalLock(handle)) : nullptr;
    if (!view)
        return;
    SelectViewPage(view, page);
    GlobalUnlock(handle);
}

bool DesignDrawing() {
    auto *d = Doc();
    return d && (d->stateFlags & kStateDesignDrawing);
}

// The frame's title: the document's file name, the view's name and where
// the user is.
void SetTitleFromView(HWND window, HGLOBAL view) {
    HWND frame = HWND(GetPropA(window, kViewWindowProperty));
    if (!frame)
        frame = window;
    RefreshViewTitle(frame, view);
}

void EndEdit() { EndActiveObjectEdit(); }

void RecomputeCurrentLayout() { RecomputeViewLayout(nullptr); }

// A found set being freed: the current document and its record stop
// moving through it.
void ForgetFoundSet(AFoundSet *set) {
    DocumentData *d = Doc();
    if (!d)
        return;
    if (d->foundSet == set)
        d->foundSet = nullptr;
    auto *record = static_cast<AJoinRecord *>(d->editState.record);
    if (record && record->foundSet == set)
        JoinRecordSetFoundSet(record, nullptr);
}

void DeselectAll() {
    if (ViewLifeServices().deselectAllObjects)
        ViewLifeServices().deselectAllObjects();
}

} // namespace

void InstallFormViewServices() {
    InstallObjectTableServices();
    InstallViewAreaServices();
    InstallTrackingServices();
    InstallDesignViewServices();
    InstallContinuedTextServices();
    InstallTextCollector();
    FieldListHooks().raiseEvent = RaiseFieldListEvent;
    ObjectServices().applySelectionScrollRatio = ApplySelectionScrollRatio;
    ObjectServices().storedHeaderWords = StoredObjectHeaderWords;
    FormViewServices().isDesignDrawing = DesignDrawing;
    // Design changes (objects added or removed, display formats, the tab
    // order) mark the document for saving through the view services' mark.
    FormViewServices().markJoinChanged = [] {
        if (ViewServices().markJoinChanged)
            ViewServices().markJoinChanged();
    };
    ViewServiceHooks &v = ViewServices();
    v.selectViewPage = SelectPageOfView;
    v.updateViewPageMetrics = UpdateViewPageMetrics;
    v.viewChildProc = ViewChildWndProc;
    v.frameProc = ChildFrameProc;
    v.viewChildClosing = ViewChildClosing;
    v.prepareViewSwitch = PrepareViewSwitch;
    v.restrictedTableOfView = RestrictedTableOfView;
    v.setTitleFromView = SetTitleFromView;
    v.recomputeViewLayout = RecomputeCurrentLayout;
    v.deselectAllObjects = DeselectAll;
    v.endActiveObjectEdit = EndEdit;
    v.broadcastObjectsEnter = BroadcastObjectsEnter;
    v.hideTabOrder = HideTabOrder;
    v.refreshObjectWindowsForMode = RefreshObjectWindowsForMode;
    v.refreshViewDisplay = RefreshViewDisplay;
    v.displayKeptRecord = [](void *record, int32_t number) {
        if (DisplayRecord(static_cast<AJoinRecord *>(record), 0) && number > 0)
            SetShownRecordNumber(number);
    };
    v.commitCurrentRecord = CommitCurrentRecord;
    v.leaveCurrentRecord = LeaveCurrentRecord;
    ViewLifeServices().viewCommand = ViewCommand;
    RecordViewServices().endFocusFieldEdit = EndFocusFieldEdit;
    InstallColumnMapping();
    ObjectServices().recordDataObjectRect = RecordDataObjectRect;
    ViewLifeServices().paintViewObjects = WalkObjectsForDrawing;
    FoundSetHooksTable().forget = ForgetFoundSet;
    // Back from a dialog the keyboard returns to the field being edited.
    WindowHooks().focusDocumentWindow = [](HWND, HWND view) {
        const DocumentData *d = Doc();
        if (view && view == AppState().currentViewWindow && d && d->focusObject && d->focusEditWindow &&
            IsWindow(d->focusEditWindow) && IsWindowVisible(d->focusEditWindow))
            SetFocus(d->focusEditWindow);
    };
}
