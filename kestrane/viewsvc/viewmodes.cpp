// View modes and view switching.
#include "kestrane/viewsvc/viewmodes.h"

#include <strings.h>

#include <cstring>

#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kModeBrowseMask = 0x43; // design, records shown, preview
constexpr uint16_t kModeRecordsOrFind = kModeRecordsShown | kModeFind;
constexpr uint16_t kViewListOrChart = 0x0060;
constexpr int kRestoreBrowse = 2;
constexpr uint16_t kModeRestoreDesign = 1;
constexpr uint16_t kModeRestoreNoBrowse = 0x42;

bool Ready(HGLOBAL view, int flags) {
    return !ViewServices().checkDataReady || ViewServices().checkDataReady(view, flags);
}

void SelectIcons(uint16_t mode) {
    if (ViewServices().selectIconSet)
        ViewServices().selectIconSet(mode);
}

void Call(void (*hook)()) {
    if (hook)
        hook();
}

uint16_t ViewFlagsOf(HGLOBAL view) {
    kst::Locked<ViewData> v(view);
    return v ? v->viewFlags : 0;
}

bool HasLayoutKind(uint16_t viewFlags) { return viewFlags & kViewGridKinds; }

// Reactivates window (the current one on entry) so that the application
// state's current view is the document's current view again.
void Reactivate(HWND window) {
    ReleaseCurrentDocument();
    if (window && IsWindow(window))
        ActivateDocumentWindow(window);
}

// The properties palette is a design tool: leaving design for another
// mode hides an open palette and remembers it in kDisplayPaletteReopen
// (cleared when none was open); entering design with the flag set has the
// main frame open the palette again.
void ReopenOrHidePalette(DocumentData *d, uint16_t old, uint16_t mode) {
    if (!d)
        return;
    if ((mode & kModeDesign) && !(old & kModeDesign)) {
        if (!(d->displayFlags & kDisplayPaletteReopen))
            return;
        if (HWND main = AppState().mainFrame)
            PostMessageA(main, kMsgProgramCommand, IDM_PALETTE, LPARAM(GetDlgItem(main, IDM_PALETTE).Value()));
    } else if ((old & kModeDesign) && !(mode & kModeDesign)) {
        const HWND palette = ViewServices().propertiesPaletteWindow ? ViewServices().propertiesPaletteWindow() : HWND();
        if (palette) {
            d->displayFlags |= kDisplayPaletteReopen;
            Call(ViewServices().hidePropertiesPalette);
        } else {
            d->displayFlags &= uint16_t(~kDisplayPaletteReopen);
        }
    }
}

// The mode change itself, on the document d and its current view v (null
// when the document shows none), once the record has left the old mode.
void ChangeMode(DocumentData &d, ViewData *v, uint16_t old, uint16_t mode) {
    d.modeWord = mode;
    if (v && HasLayoutKind(v->viewFlags))
        d.modeWord |= kModeListLayout;
    Call(ViewServices().requestViewBarUpdate);
    if (!(mode & kModeDesign)) {
        if (mode & kModePreview)
            d.zoomDivisor = kPreviewZoom;
        if ((old & kModePreview) && !(mode & kModePreview) && (d.displayFlags & kDisplayPreviewCommand)) {
            if (HWND main = AppState().mainFrame)
                SendMessageA(main, WM_COMMAND, IDM_TOGGLE_PREVIEW, 0);
        } else {
            if (!(mode & kModePreview)) {
                d.displayFlags &= uint16_t(~kDisplayTemporaryTables);
                if (d.join)
                    EndTemporaryTableSet(d.join);
            }
            if (v && HasLayoutKind(v->viewFlags)) {
                if (HWND w = AppState().currentViewWindow)
                    SendMessageA(w, kMsgProgramCommand, IDM_VIEWS, 1);
            } else {
                Call(ViewServices().refreshViewDisplay);
            }
        }
    } else {
        if (v)
            v->pageHeight = v->pageRect.bottom + kDesignPageExtra;
        SetViewScrollOffset(nullptr, 1);
        if (!(d.displayFlags & kDisplayDesignWithoutData))
            d.modeWord |= kModeRecordsShown;
        Call(ViewServices().refreshViewDisplay);
        if (d.displayFlags & kDisplayDesignWithoutData)
            d.displayFlags &= uint16_t(~kDisplayRootContainerData);
        if (ViewServices().broadcastObjectsEnter)
            ViewServices().broadcastObjectsEnter(1);
        Call(ViewServices().recomputeViewLayout);
        d.modeWord &= uint16_t(~kModePreview);
    }
}

} // namespace

HGLOBAL ViewNamed(AJoin *join, const char *name) {
    if (!join || !name)
        return HGLOBAL();
    const int32_t n = JoinGetViewCount(join);
    for (int32_t i = 1; i <= n; ++i) {
        HGLOBAL h = HGLOBAL::FromValue(uint32_t(JoinGetView(join, i)));
        kst::Locked<ViewData> v(h);
        if (v && strcasecmp(v->name, name) == 0)
            return h;
    }
    return HGLOBAL();
}

void ApplyViewGridSpacing(HGLOBAL document, int toggleSnap) {
    kst::Locked<DocumentData> d(document);
    if (!d)
        return;
    kst::Locked<ViewData> v(d->currentView);
    const uint16_t measure = v ? v->measureFlags : 0;
    int32_t unit = (measure & kMeasureUnitMask) ? kInchUnits : kCentimetreUnits;
    if (const uint16_t divisions = measure & kGridDivisionMask)
        unit /= divisions;
    d->gridSpacingX = unit;
    d->gridSpacingY = unit;
    if (toggleSnap)
        d->displayFlags ^= kDisplaySnapToGrid;
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
}

int SetDocumentView(HGLOBAL document, HGLOBAL view, int retitle) {
    const HWND saved = AppState().currentViewWindow;
    HWND window;
    {
        kst::Locked<DocumentData> d(document);
        if (!d)
            return 0;
        window = d->window;
        uint16_t page = 1;
        if (kst::Locked<ViewData> v(view); v && v->savedFormPage)
            page = v->savedFormPage;
        d->currentFormPage = page;
        d->currentView = view;
    }
    ApplyViewGridSpacing(document, 0);
    if (retitle && view && ViewServices().setTitleFromView)
        ViewServices().setTitleFromView(window, view);
    if (retitle && ViewServices().requestViewBarUpdate)
        ViewServices().requestViewBarUpdate();
    AppState().chartSelected = 0;
    if (HWND frame = HWND(GetPropA(window, kViewWindowProperty)))
        if (HWND hidden = HWND(GetPropA(frame, "hIDE")); hidden && IsWindow(hidden))
            SendMessageA(hidden, kHiddenWindowViewChanged, 0, 0);
    // The current view's words (228/229) follow the document's new view.
    Reactivate(saved ? saved : window);
    return 1;
}

AddFieldViewHookTable &AddFieldViewHooks() {
    static AddFieldViewHookTable hooks{};
    return hooks;
}

int SetDocumentViewMode(uint16_t mode, int force) {
    const HWND entry = AppState().currentViewWindow;
    DocumentData *d = Doc();
    if (!d)
        return 0;
    const uint16_t old = d->modeWord;
    const bool sameSide = (old & kModeDesign) == (mode & kModeDesign);
    int result = 1;
    bool ran = false;
    if (!sameSide || force) {
        bool refused = false;
        if (!force) {
            if ((mode & kModeDesign) && !(old & kModeDesign) && !Ready(AppState().currentViewDataHandle, 1))
                refused = true;
            if (!refused && (old & kModeRecordsOrFind) && ViewServices().commitCurrentRecord &&
                !ViewServices().commitCurrentRecord(1, 2))
                refused = true;
        }
        if (refused) {
            result = 0;
        } else {
            ran = true;
            WaitCursorOn();
            const bool leavingDesign = (old & kModeDesign) && !(mode & kModeDesign);
            if (leavingDesign) {
                if (HWND main = AppState().mainFrame)
                    SendMessageA(main, WM_CANCELMODE, 0, 0);
                // The tab order's display ends with design.
                Call(ViewServices().hideTabOrder);
                Call(ViewServices().refreshObjectWindowsForMode);
                Call(ViewServices().deselectAllObjects);
                Call(ViewServices().clearUndoState);
            }
            if ((old & kModeRecordsOrFind) && (old & kModeRecordsOrFind) != (mode & kModeRecordsOrFind) &&
                ViewServices().leaveCurrentRecord)
                ViewServices().leaveCurrentRecord();
            // Leaving the record may have closed the document: then there
            // is no mode left to change.
            d = Doc();
            ViewData *v = View();
            if (d)
                ChangeMode(*d, v, old, mode);
            else
                result = 0;
            WaitCursorOff();
            // Into or out of design: the rulers come or go beside the view.
            if (HWND w = AppState().currentViewWindow; w && !sameSide)
                LayoutViewInFrame(FrameOfViewWindow(w), w);
            if (HWND w = AppState().currentViewWindow)
                InvalidateRect(w, nullptr, TRUE);
            UpdateViewScrollBars(1);
            Call(ViewServices().requestMenuBarRebuild);
            if (d)
                SelectIcons(d->modeWord);
            if (!v || !(v->viewFlags & kViewMultiPageBit))
                Call(AddFieldViewHooks().refresh);
            ReopenOrHidePalette(Doc(), old, mode);
        }
    }
    if (!ran) {
        if (DocumentData *now = Doc())
            SelectIcons(now->modeWord);
    }
    // A mode without design of a plain view hides the add-field window (the
    // refresh above would only leave it as it is); a refused change that
    // stays in design keeps it.
    if (DocumentData *now = Doc(); now && !(mode & kModeDesign) && !(now->modeWord & kModeDesign)) {
        const ViewData *shown = View();
        if (!shown || !HasLayoutKind(shown->viewFlags))
            Call(AddFieldViewHooks().hide);
    }
    if (entry && entry != AppState().currentViewWindow)
        Reactivate(entry);
    Call(ViewServices().requestPaletteRefresh);
    return result;
}

bool ViewPermitted(AJoin *join, HGLOBAL view, uint16_t *table) {
    if (table)
        *table = 0;
    {
        kst::Locked<ViewData> v(view);
        if (!join || !v || !CheckPrivilege(join, v->name))
            return false;
    }
    const uint16_t found = ViewServices().restrictedTableOfView ? ViewServices().restrictedTableOfView(view) : 0;
    if (table)
        *table = found;
    return found == 0;
}

HGLOBAL PermittedViewFrom(AJoin *join, HGLOBAL preferred) {
    const int32_t count = join ? JoinGetViewCount(join) : 0;
    const int32_t start = preferred ? JoinGetViewIndex(join, preferred.Value()) : 0;
    uint16_t firstTable = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t n = start > 0 ? (start - 1 + k) % count + 1 : k + 1;
        const HGLOBAL view = HGLOBAL::FromValue(uint32_t(JoinGetView(join, n)));
        uint16_t table = 0;
        if (ViewPermitted(join, view, &table))
            return view;
        if (!firstTable)
            firstTable = table;
    }
    if (firstTable)
        ShowMessageById(IDS_TABLE_RESTRICTED, MB_ICONEXCLAMATION, JoinGetTableName(join, firstTable));
    return HGLOBAL();
}

int SwitchToNamedView(const char *name) {
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join || !name)
        return 1;
    HGLOBAL view = ViewNamed(join, name);
    if (!view)
        return 1;
    return SwitchToView(0, view, 0);
}

int SwitchToView(int32_t viewNumber, HGLOBAL view, int keepRecord) {
    DocumentData *d = Doc();
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!d || !View() || !join)
        return 0;
    if (!view) {
        if (viewNumber < 1 || viewNumber > JoinGetViewCount(join))
            return 0;
        view = HGLOBAL::FromValue(uint32_t(JoinGetView(join, viewNumber)));
    }
    if (!view || JoinGetViewIndex(join, view.Value()) == 0)
        return 0;
    // The view must be one the user may see, by name or by number, and
    // show no field of a table the user may not use.
    if (view != d->currentView) {
        uint16_t table = 0;
        if (!ViewPermitted(join, view, &table)) {
            if (table)
                ShowMessageById(IDS_TABLE_RESTRICTED, MB_ICONEXCLAMATION, JoinGetTableName(join, table));
            return 0;
        }
    }
    const HWND window = AppState().currentViewWindow;
    const HGLOBAL document = GetWindowDocumentData(window);
    if (!document)
        return 0;
    const bool quick = GetPropA(window, kQuickViewSwitchProperty).Value() != 0;
    // The current record crosses the switch (a worksheet's current row
    // shown by the form, and back).
    AJoinRecord *kept = nullptr;
    int32_t keptNumber = -1;
    if (keepRecord && (d->modeWord & kModeRecordsShown) && d->editState.record) {
        auto *current = static_cast<AJoinRecord *>(d->editState.record);
        kept = AllocJoinRecord(current->join, current->kind);
        if (kept && kept->size == current->size)
            std::memcpy(kept, current, current->size);
        else
            kept = static_cast<AJoinRecord *>(FreeIfSet(kept));
        keptNumber = d->shownRecordNumber;
    }
    struct FreeKept {
        AJoinRecord *&record;
        ~FreeKept() { FreeIfSet(record); }
    } freeKept{kept};
    if (ViewServices().prepareViewSwitch && !ViewServices().prepareViewSwitch(2, 0, 0))
        return 0;

    // Leaving the old view may have closed the document: nothing to switch.
    d = Doc();
    if (!d)
        return 0;
    // A worksheet writes its new record as the switch leaves it: the record
    // kept is the one written.
    if (kept && JoinRecordIsNew(kept)) {
        auto *written = static_cast<AJoinRecord *>(d->editState.record);
        if (written && !JoinRecordIsNew(written) && written->size == kept->size)
            std::memcpy(kept, written, written->size);
    }
    const HGLOBAL current = d->currentView;
    const uint16_t targetFlags = ViewFlagsOf(view);
    int restore = -1;
    uint16_t noted = 0;
    if (view != current && !(join->flags2 & 0x01) && !(d->modeWord & kModeNoMacroRecording)) {
        if ((targetFlags & kViewListOrChart) && (d->modeWord & kModeBrowseMask) == kModeRecordsShown) {
            SetPropA(window, kRestoreModeProperty, HANDLE::FromValue(kRestoreBrowse));
            if (Ready(current, 0)) {
                noted = kModeRestoreDesign;
            } else {
                noted = kModePreview;
                SetPropA(window, kNoBrowseProperty, HANDLE::FromValue(1));
            }
        } else {
            if (!(targetFlags & 0x0800)) {
                if (HANDLE value = GetPropA(window, kRestoreModeProperty))
                    restore = int(value.Value());
                RemovePropA(window, kRestoreModeProperty);
            }
        }
    }
    if (!quick && current && current != view && JoinGetViewIndex(join, current.Value()) > 0) {
        kst::Locked<ViewData> left(current);
        if (left)
            left->savedFormPage = d->currentFormPage;
    }
    d->modeWord &= uint16_t(~kModeListLayout);
    SetDocumentView(document, view, 1);
    ActivateDocumentWindow(window);
    if (current != view && ViewServices().viewSwitched)
        ViewServices().viewSwitched(current, view);
    if (current != view && ViewServices().recordViewSwitch)
        ViewServices().recordViewSwitch();
    if (current != view && ViewServices().queueViewSwitchMacros) {
        uint16_t leaving = 0, entering = 0;
        if (current) {
            kst::Locked<ViewData> left(current);
            if (left)
                leaving = left->leaveMacro;
        }
        {
            kst::Locked<ViewData> entered(view);
            if (entered)
                entering = entered->enterMacro;
        }
        ViewServices().queueViewSwitchMacros(join, leaving, entering);
    }
    d = Doc();
    if (!d)
        return 0;
    if (restore >= 0) {
        if ((d->displayFlags & kDisplayTemporaryTables) && restore == kRestoreBrowse && !(targetFlags & 0x1000)) {
            d->displayFlags &= uint16_t(~kDisplayTemporaryTables);
            if (d->join)
                EndTemporaryTableSet(d->join);
        }
        if (restore == kRestoreBrowse || (targetFlags & 0x0800))
            d->zoomDivisor = kZoomHundredPercent;
        d->modeWord = uint16_t(restore);
    } else if (noted == kModeRestoreDesign) {
        d->modeWord = kModeDesign | ((d->displayFlags & kDisplayDesignWithoutData) ? 0 : kModeRecordsShown);
    } else if (noted == kModePreview) {
        d->modeWord = kModeRestoreNoBrowse;
    }
    if (!quick)
        InvalidateRect(window, nullptr, TRUE);
    if ((d->modeWord & kModeBrowseMask) == kModeRecordsShown && !HasLayoutKind(targetFlags)) {
        Call(ViewServices().refreshViewDisplay);
        if (kept && ViewServices().displayKeptRecord)
            ViewServices().displayKeptRecord(kept, keptNumber);
        d = Doc();
        if (!d)
            return 0;
    }
    if (restore >= 0) {
        SetDocumentViewMode(d->modeWord, 1);
    } else if (!(d->modeWord & kModeDesign)) {
        Call(ViewServices().requestViewBarUpdate);
    } else {
        SetDocumentViewMode(kModeDesign, 1);
    }
    d = Doc();
    // A worksheet view: grid mode, and its grid attached again.
    if (d && HasLayoutKind(targetFlags)) {
        d->modeWord |= kModeListLayout;
        SendMessageA(window, kMsgProgramCommand, IDM_VIEWS, 1);
        d = Doc();
    }
    if (d)
        SelectIcons(d->modeWord);
    if (targetFlags & kViewMultiPageBit)
        Call(AddFieldViewHooks().hide);
    UpdateViewScrollBars(1);
    Call(ViewServices().requestMenuBarRebuild);
    return 1;
}
