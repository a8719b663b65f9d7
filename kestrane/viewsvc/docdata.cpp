// Document data and view data records.
#include "kestrane/viewsvc/docdata.h"

#include "kestrane/dbcore/join_views.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/fw/mdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

// Locks a DocumentData block for the length of a scope.
class LockedData {
  public:
    explicit LockedData(HGLOBAL handle)
        : handle_(handle), data_(handle ? static_cast<DocumentData *>(GlobalLock(handle)) : nullptr) {}
    ~LockedData() {
        if (data_)
            GlobalUnlock(handle_);
    }
    LockedData(const LockedData &) = delete;
    LockedData &operator=(const LockedData &) = delete;
    DocumentData *operator->() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }

  private:
    HGLOBAL handle_;
    DocumentData *data_;
};

AHandleList &OpenDocuments() {
    AppStateBlock &st = AppState();
    if (!st.openDocuments)
        st.openDocuments = new AHandleList;
    return *st.openDocuments;
}

uint16_t InitialDisplayFlags() {
    uint16_t flags = 0;
    if (ReadIniInt(IDK_VIEW_SHOW_FRAMES, 1))
        flags |= kDisplaySetting585;
    if (ReadIniInt(IDK_VIEW_SNAP_TO_GRID, 0))
        flags |= kDisplaySnapToGrid;
    if (ReadIniInt(IDK_VIEW_SHOW_MARGINS, 1))
        flags |= kDisplaySetting583;
    if (ReadIniInt(IDK_VIEW_SHOW_RULERS, 0))
        flags |= kDisplayRulers;
    if (!ReadIniInt(IDK_VIEW_DESIGN_DATA, 1))
        flags |= kDisplayDesignWithoutData;
    if (ReadIniInt(IDK_VIEW_SHOW_BOUNDARIES, 1))
        flags |= kDisplaySetting319;
    return flags;
}

HGLOBAL HandleOfItem(AHandleList::Item item) { return HGLOBAL::FromValue(static_cast<uint32_t>(item)); }

} // namespace

HGLOBAL CreateDocumentData(HWND window) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DocumentData));
    if (!handle)
        return HGLOBAL();
    {
        LockedData d(handle);
        if (!d) {
            GlobalFree(handle);
            return HGLOBAL();
        }
        d->join = nullptr;
        d->window = window;
        d->currentView = HGLOBAL();
        d->zoomDivisor = kZoomHundredPercent;
        d->modeWord = kModeRecordsShown;
        d->editState.record = nullptr;
        d->currentPage = 1;
        d->pagePositionWord = 0;
        d->displayFlags = InitialDisplayFlags();
        d->gridSpacingX = kInitialGridSpacing;
        d->gridSpacingY = kInitialGridSpacing;
        d->currentFormPage = 1;
        d->scrollPages = kInitialScrollPages;
        d->printCopies = 1;
        d->shownRecordNumber = -1;
        // The preferences dialog sets the option word; until a user has
        // chosen otherwise the status bar shows the record counts.
        d->optionWord = kOptionShowCounts;
    }
    SetPropA(window, kDocumentDataProperty, HANDLE(handle));
    OpenDocuments().AddTail(handle.Value());
    if (ViewServices().createWindowScriptObject)
        ViewServices().createWindowScriptObject(window, handle, static_cast<AJoin *>(AppState().currentJoin));
    return handle;
}

void FreeDocumentData(HGLOBAL handle) {
    if (!handle)
        return;
    HWND window;
    {
        LockedData d(handle);
        if (!d)
            return;
        // The composite record belongs to the record code, which frees it
        // with the window; only the reference is dropped here.
        d->editState.record = nullptr;
        window = d->window;
        if (ViewServices().freeDocumentUndo)
            ViewServices().freeDocumentUndo(d.operator->());
        if (ViewServices().freeRecordPages)
            ViewServices().freeRecordPages(d.operator->());
        if (ViewServices().freeFormatPainter)
            ViewServices().freeFormatPainter(d.operator->());
        if (ViewServices().freeHeldSelectionFormats)
            ViewServices().freeHeldSelectionFormats(d.operator->());
    }
    ReleaseCurrentDocument();
    OpenDocuments().FindAndRemoveHandle(handle.Value());
    if (window && IsWindow(window) && GetPropA(window, kDocumentDataProperty) == HANDLE(handle))
        RemovePropA(window, kDocumentDataProperty);
    if (ViewServices().releaseWindowScriptObject)
        ViewServices().releaseWindowScriptObject(window, handle);
    GlobalFree(handle);
}

HGLOBAL GetWindowDocumentData(HWND window) {
    if (!window || !IsWindow(window))
        return HGLOBAL();
    HANDLE data = GetPropA(window, kDocumentDataProperty);
    if (data)
        return HGLOBAL(data);
    HWND view = HWND(GetPropA(window, kViewWindowProperty));
    if (view && IsWindow(view))
        return HGLOBAL(GetPropA(view, kDocumentDataProperty));
    return HGLOBAL();
}

int WindowHasDocumentView(HWND window) {
    LockedData d(GetWindowDocumentData(window));
    return d && d->join && d->currentView ? 1 : 0;
}

HGLOBAL CopyDocumentDataToWindow(HGLOBAL source, HWND window) {
    HGLOBAL handle = CreateDocumentData(window);
    if (!handle)
        return handle;
    {
        LockedData from(source);
        LockedData to(handle);
        if (from && to) {
            // The source's own join: the application's current join can
            // name another document's join once this one was released.
            to->join = from->join;
            to->currentView = from->currentView;
            to->modeWord = from->modeWord;
            to->currentFormPage = from->currentFormPage;
            to->displayFlags = from->displayFlags;
            to->foundSet = from->foundSet;
        }
    }
    if (ViewServices().rebuildFoundSet)
        ViewServices().rebuildFoundSet(handle);
    if (ViewServices().assignWindowScriptName)
        ViewServices().assignWindowScriptName(window);
    return handle;
}

void BindDocumentData(AJoin *join, HWND window, HGLOBAL view, HGLOBAL handle) {
    {
        LockedData d(handle);
        if (!d)
            return;
        d->join = join;
        d->window = window;
        d->currentView = view;
    }
    if (view && ViewServices().setTitleFromView)
        ViewServices().setTitleFromView(window, view);
    if (ViewServices().registerDropTarget)
        ViewServices().registerDropTarget(window);
}

HGLOBAL FindDocumentOfView(HGLOBAL view) {
    if (!view)
        return HGLOBAL();
    AHandleList &list = OpenDocuments();
    list.ResetIteration();
    HGLOBAL found;
    for (AHandleList::Item item = list.GetNext(); item; item = list.GetNext()) {
        LockedData d(HandleOfItem(item));
        if (d && d->join && JoinGetViewIndex(d->join, view.Value()) > 0) {
            found = HandleOfItem(item);
            break;
        }
    }
    list.ResetIteration();
    return found;
}

HWND FindDocumentWindow(HWND window, uint32_t direction) {
    if (!window || !IsWindow(window))
        return HWND();
    HWND next = GetWindow(window, direction);
    const uint32_t step = direction == kStepLast ? kStepPrevious : kStepNext;
    while (next && !WindowHasDocumentView(next))
        next = GetWindow(next, step);
    return next;
}

uint16_t GetViewMeasureUnit(HWND window) {
    LockedData d(GetWindowDocumentData(window));
    if (!d || !d->currentView)
        return kMeasureUnitInches;
    auto *view = static_cast<ViewData *>(GlobalLock(d->currentView));
    if (!view)
        return kMeasureUnitInches;
    uint16_t unit = view->measureFlags & kMeasureUnitMask;
    GlobalUnlock(d->currentView);
    return unit;
}

uint16_t FindObjectOrderIndex(uint16_t objectIndex) {
    auto *d = Doc();
    if (!d || !d->objectOrder)
        return 0;
    uint16_t i = 0;
    while (i < d->objectOrderCount && d->objectOrder[i].index != objectIndex)
        ++i;
    return i;
}

int IsMainViewWindow(HWND window) {
    if (!window)
        return 0;
    HWND recorded = AppState().activeViewWindow;
    return recorded && recorded == window ? 1 : 0;
}

int CountDocumentsOfJoin(AJoin *join) {
    if (!join)
        return 0;
    AHandleList &list = OpenDocuments();
    list.ResetIteration();
    int n = 0;
    for (AHandleList::Item item = list.GetNext(); item; item = list.GetNext()) {
        LockedData d(HandleOfItem(item));
        if (d && d->join == join)
            ++n;
    }
    list.ResetIteration();
    return n;
}

std::string DefaultMenuName() { return LoadTextString(IDS_MENU_DEFAULT_NAME); }
