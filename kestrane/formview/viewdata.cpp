// View data life.
#include "kestrane/formview/viewdata.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr uint8_t kBrowseFromPanels = 0x01;
constexpr uint8_t kLabelsNarrow = 0x01;
constexpr uint16_t kStripCount = 4;
constexpr int kCaptionMax = 2 * kViewNameSize + MAX_PATH;
constexpr UINT kAskStyle = MB_YESNO | MB_ICONQUESTION;
constexpr uint16_t kRootLayout = kLayoutMadeByProgram;
constexpr uint16_t kRootTable = 1;

struct ViewDataState {
    char caption[kCaptionMax + 1] = "";
};
ViewDataState &State() {
    static ViewDataState state;
    return state;
}

const ViewLifeHooks &Hooks() { return ViewLifeServices(); }
AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }
HGLOBAL HandleOf(JoinViewHandle v) { return HGLOBAL::FromValue(uint32_t(v)); }

// Locks a view block for a scope.
class LockedView {
  public:
    explicit LockedView(HGLOBAL handle)
        : handle_(handle), view_(handle ? static_cast<ViewData *>(GlobalLock(handle)) : nullptr) {}
    ~LockedView() {
        if (view_)
            GlobalUnlock(handle_);
    }
    LockedView(const LockedView &) = delete;
    LockedView &operator=(const LockedView &) = delete;
    ViewData *get() const { return view_; }
    ViewData *operator->() const { return view_; }
    explicit operator bool() const { return view_ != nullptr; }

  private:
    HGLOBAL handle_;
    ViewData *view_;
};

void CopyName(char *to, const char *from) {
    const char *name = from ? from : "";
    const size_t length = strnlen(name, kViewNameSize - 1);
    std::memset(to, 0, kViewNameSize);
    std::memcpy(to, name, length);
}

// The current join's view of that name; null when none.
HGLOBAL FindViewNamed(const char *name) {
    AJoin *join = CurrentJoin();
    if (!join || !name)
        return HGLOBAL();
    for (int32_t k = 1; k <= JoinGetViewCount(join); ++k) {
        HGLOBAL handle = HandleOf(JoinGetView(join, k));
        LockedView v(handle);
        if (v && std::strcmp(v->name, name) == 0)
            return handle;
    }
    return HGLOBAL();
}

// Makes a view the current view of the current document and of the
// app-state block (locked while current).
void MakeCurrentView(HGLOBAL handle) {
    AppStateBlock &st = AppState();
    if (st.currentViewDataHandle == handle)
        return;
    if (st.currentViewDataHandle)
        GlobalUnlock(st.currentViewDataHandle);
    st.currentViewDataHandle = handle;
    st.currentViewData = handle ? GlobalLock(handle) : nullptr;
    if (!st.currentViewData)
        st.currentViewDataHandle = HGLOBAL();
    if (DocumentData *d = Doc())
        d->currentView = st.currentViewDataHandle;
}

void ShowView(HGLOBAL handle) {
    if (Hooks().switchToView)
        Hooks().switchToView(handle);
    else
        MakeCurrentView(handle);
}

PanelContainer *NewStripContainers(const PanelContainer *root) {
    auto *strips = new PanelContainer[kStripCount]{};
    for (uint16_t k = 0; k < kStripCount; ++k) {
        strips[k].style = root->style;
        strips[k].frameSides = root->frameSides;
        strips[k].styleRef = root->styleRef;
    }
    return strips;
}

void FreeStripContainers(PanelContainer *strips) {
    if (!strips)
        return;
    for (uint16_t k = 0; k < kStripCount; ++k)
        SetContainerName(&strips[k], nullptr);
    delete[] strips;
}

void GeometryFromSetup(ViewData *view, const LabelLayout &s) {
    view->printerSetup = s.devMode;
    view->labelPaperKind = s.paperCode;
    const bool label = (view->viewFlags & kViewKindLabelSheet) == kViewKindLabelSheet;
    if (s.kind == kLabelKindWholePage || label) {
        if (s.kind == kLabelKindWholePage)
            view->viewFlags |= kViewKeepPage;
        if (label && s.labelWidth < s.labelHeight)
            view->viewFlags3 |= kLabelsNarrow;
        const int32_t left = SetupUnitsToDoc(s.leftMargin, s.unit);
        const int32_t top = SetupUnitsToDoc(s.topMargin, s.unit);
        const int32_t w = SetupUnitsToDoc(s.gapX + s.labelWidth, s.unit) * (int32_t(s.columnsLess1) + 1);
        const int32_t h = SetupUnitsToDoc(s.gapY + s.labelHeight, s.unit) * int32_t(s.rows);
        view->pageRect = view->printableRect = RECT{left, top, left + w, top + h};
        if (label && s.devMode) {
            if (auto *m = static_cast<DEVMODEA *>(GlobalLock(s.devMode))) {
                SetDevModePaperSize(m, int16_t(s.paperCode), SetupUnitsToDoc(s.labelWidth, s.unit),
                                    SetupUnitsToDoc(s.labelHeight, s.unit));
                GlobalUnlock(s.devMode);
            }
        }
    }
}

void ComputeGeometry(ViewData *view, const LabelLayout *setup) {
    POINT dpi{}, extent{};
    int useDevMode = 0;
    if (!setup) {
        view->printerSetup = HGLOBAL();
        GetPrinterDevMode(&view->printerSetup);
    } else {
        GeometryFromSetup(view, *setup);
        useDevMode = 1;
    }
    ComputeViewPageMetrics(view->viewFlags, &view->printerSetup, view->screenDpiX, view->screenDpiY, &dpi,
                           &view->pageRect, &extent, &view->printableRect, useDevMode);
    view->printerDpiX = dpi.x;
    view->printerDpiY = dpi.y;
    view->browsePageWidth = extent.x;
    view->pageHeight = extent.y;

    const RECT &page = view->pageRect, &printable = view->printableRect;
    const int32_t dx = std::max(printable.left - page.left, page.right - printable.right);
    const int32_t dy = std::max(printable.top - page.top, page.bottom - printable.bottom);
    view->bodyRect = RECT{page.left + dx, page.top + dy, page.right - dx, page.bottom - dy};
    view->columnStarts[0] = view->bodyRect.left;
    view->columnLines = 0;
    view->columnStarts[1] = view->bodyRect.right;
    const RECT &b = view->bodyRect;
    view->areaRect[0] = view->areaRect[2] = RECT{b.left, b.top, b.right, b.top};
    view->areaRect[1] = view->areaRect[3] = RECT{b.left, b.bottom, b.right, b.bottom};
}

void ReadScreenResolution(ViewData *view) {
    HWND frame = AppState().mainFrame;
    HDC dc = GetDC(frame);
    view->screenDpiX = GetDeviceCaps(dc, LOGPIXELSX);
    view->screenDpiY = GetDeviceCaps(dc, LOGPIXELSY);
    view->labelPaperKind = 0;
    ReleaseDC(frame, dc);
}

} // namespace

uint16_t InitialViewGrid() {
    auto grid = uint16_t(ReadIniInt(IDK_DEFAULTS_6, 0));
    if (grid == 0)
        grid = IntlSettings().MeasuringSystem() ? kGridInches : kGridMetric;
    return grid;
}

namespace {

// "Copy of <name>", then "Copy <n> of <name>" from 2 while taken.
void NameCopy(const char *source, char *out) {
    char pattern[kViewNameSize * 2] = "";
    char text[kViewNameSize * 2] = "";
    LoadResString(IDS_VIEW_COPY_NAME, pattern, sizeof pattern);
    MsgArg one[] = {MsgArg(source)};
    FormatMessageText(pattern, one, 1, text, sizeof text);
    if (FindViewNamed(text)) {
        LoadResString(IDS_VIEW_COPY_NAME_COUNTED, pattern, sizeof pattern);
        for (int32_t n = 2;; ++n) {
            if (n >= kNameCounterEnd) {
                LoadResString(IDS_VIEW_COPY_NAME, pattern, sizeof pattern);
                FormatMessageText(pattern, one, 1, text, sizeof text);
                break;
            }
            MsgArg two[] = {MsgArg(n), MsgArg(source)};
            FormatMessageText(pattern, two, 2, text, sizeof text);
            if (!FindViewNamed(text))
                break;
        }
    }
    CopyName(out, text);
}

} // namespace

HGLOBAL CreateViewData(AJoin *join, uint16_t flags, const LabelLayout *setup, ViewListing listing) {
    HGLOBAL handle;
    bool reused = false;
    if (join && (join->flags & kJoinFlagDisplayWait) && JoinGetView(join, 1)) {
        handle = HandleOf(JoinGetView(join, 1));
        reused = true;
    } else {
        handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewData));
    }
    if (!handle)
        return HGLOBAL();
    {
        LockedView v(handle);
        if (!v) {
            if (!reused)
                GlobalFree(handle);
            return HGLOBAL();
        }
        ViewData *view = v.get();
        view->gridSetting = InitialViewGrid();
        view->markerWord = 1;
        view->join = join;
        view->counterWord = 0;
        view->selectedArea = 0;
        view->viewFlags = flags;
        if ((flags & kViewKindForm) && (flags & kViewKindMultiPage) != kViewKindMultiPage &&
            (flags & kViewKindLabelSheet) != kViewKindLabelSheet)
            view->viewFlags2 |= kBrowseFromPanels;
        if (Hooks().uniqueViewName)
            Hooks().uniqueViewName(join, kDefaultNameKind, view->name);
        view->name[kViewNameSize - 1] = 0;
        view->pageCount = 1;
        view->currentPage = 0;
        SelectViewPage(view, 1);
        view->columnCount = 0;
        ReadScreenResolution(view);
        ComputeGeometry(view, setup);
        PanelContainer *root = CreateContainerObject(kRootTable, kRootLayout, nullptr, &view->bodyRect);
        view->rootContainer = root;
        if (root)
            view->areaContainers = NewStripContainers(root);
        view->menuName = new std::string(DefaultMenuName());
        view->secondText = new std::string;
        view->flagWord = 1;
        view->ownedFieldList = nullptr;
        RecomputeViewLayout(view);
    }
    if (listing == ViewListing::Listed) {
        if (!reused)
            JoinAddView(join, handle.Value());
        if (Hooks().createViewPartScriptObjects)
            Hooks().createViewPartScriptObjects(handle);
    }
    return handle;
}

HGLOBAL CreateViewInWindow(HWND window, const char *name, uint16_t flags, int fieldCount, const void *fields) {
    HGLOBAL view = CreateViewData(CurrentJoin(), flags, nullptr);
    if (!view)
        return view;
    SetViewName(view, name);
    if (HGLOBAL data = GetWindowDocumentData(window)) {
        if (auto *d = static_cast<DocumentData *>(GlobalLock(data))) {
            d->currentView = view;
            GlobalUnlock(data);
        }
    }
    ReleaseCurrentDocument();
    ActivateDocumentWindow(window);
    RecomputeViewLayout(nullptr);
    if (Hooks().generateViewDesign)
        Hooks().generateViewDesign(flags, fieldCount, fields);
    if (window)
        InvalidateRect(window, nullptr, TRUE);
    return view;
}

HGLOBAL DuplicateView(HGLOBAL source, int keepUnlisted, int freshLayout) {
    AppStateBlock &st = AppState();
    if (!source)
        source = st.currentViewDataHandle;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewData));
    if (!copy)
        return HGLOBAL();
    const HGLOBAL entry = st.currentViewDataHandle;
    {
        LockedView from(source);
        LockedView to(copy);
        if (!from || !to) {
            GlobalFree(copy);
            return HGLOBAL();
        }
        PanelContainer *root = freshLayout
                                   ? CreateContainerObject(kRootTable, kRootLayout, nullptr, &from->bodyRect)
                                   : CloneContainerObject(static_cast<PanelContainer *>(from->rootContainer), nullptr);
        *to.get() = *from.get();
        ViewData *view = to.get();
        view->rootContainer = root;
        view->join = CurrentJoin() ? CurrentJoin() : from->join;
        // Nothing the source owns is shared: each owned part is copied or
        // starts empty.
        view->areaContainers = nullptr;
        if (from->areaContainers) {
            view->areaContainers = new PanelContainer[kStripCount]{};
            for (uint16_t k = 0; k < kStripCount; ++k) {
                view->areaContainers[k] = from->areaContainers[k];
                view->areaContainers[k].name = nullptr;
                SetContainerName(&view->areaContainers[k], from->areaContainers[k].name);
            }
        }
        view->currentPage = 0;
        view->objectTable = nullptr;
        for (uint16_t p = 0; p < kViewPageMax; ++p) {
            view->pageTables[p] = nullptr;
            view->pageStored[p] = 0;
        }
        if (!keepUnlisted)
            NameCopy(from->name, view->name);
        view->menuName = new std::string(from->menuName ? *from->menuName : std::string());
        view->counterWord = 0;
        view->selectedArea = 0;
        view->areaList = nullptr;
        view->areaCount = 0;
        view->markerWord = 1;
        view->printerSetup = HGLOBAL();
        view->flagWord = 1;
        view->secondText = new std::string(from->secondText ? *from->secondText : std::string());
        view->description = from->description ? new std::string(*from->description) : nullptr;
        view->ownedFieldList =
            from->ownedFieldList && Hooks().copyFieldList ? Hooks().copyFieldList(from->ownedFieldList) : nullptr;
        view->gridObject = nullptr;
        view->viewFlags &= uint16_t(~kViewObjectsEntered);
        if (!freshLayout)
            GetPrinterDevMode(&view->printerSetup);
    }
    if (!keepUnlisted) {
        JoinAddView(CurrentJoin(), copy.Value());
        if (Hooks().createViewPartScriptObjects)
            Hooks().createViewPartScriptObjects(copy);
    }
    if (freshLayout) {
        LockedView to(copy);
        SelectViewPage(to.get(), 1);
    } else {
        uint16_t pages;
        void *grid = nullptr;
        {
            LockedView from(source);
            pages = from->pageCount;
            grid = from->gridObject;
        }
        DocumentData *d = Doc();
        const uint16_t documentPage = d ? d->currentFormPage : 1;
        for (uint16_t p = 1; p <= pages && p <= kViewPageMax; ++p) {
            // The main part, then the objects of areas 3 and 4.
            for (uint32_t selector : {1u, 2u}) {
                MakeCurrentView(source);
                if (d)
                    d->currentFormPage = p;
                SelectViewPage(static_cast<ViewData *>(st.currentViewData), p);
                HGLOBAL block = Hooks().copyPageObjects ? Hooks().copyPageObjects(selector) : HGLOBAL();
                MakeCurrentView(copy);
                SelectViewPage(static_cast<ViewData *>(st.currentViewData), p);
                if (block) {
                    if (Hooks().pastePageObjects)
                        Hooks().pastePageObjects(block);
                    GlobalFree(block);
                }
            }
        }
        if (grid && Hooks().copyGrid) {
            LockedView to(copy);
            if (to->viewFlags & kViewKindWorksheet)
                to->gridObject = Hooks().copyGrid(grid);
        }
        if (d)
            d->currentFormPage = documentPage;
    }
    MakeCurrentView(entry);
    {
        LockedView to(copy);
        RecomputeViewLayout(to.get());
    }
    if (auto *current = static_cast<ViewData *>(st.currentViewData); current && Doc())
        SelectViewPage(current, Doc()->currentFormPage);
    return copy;
}

HGLOBAL DuplicateCurrentView(HGLOBAL source) {
    DocumentData *d = Doc();
    const bool drawing = d && (d->stateFlags & kStateDesignDrawing);
    if (!drawing && Hooks().sendViewCommand)
        Hooks().sendViewCommand(IDM_VIEW_REDRAW, 0);
    HGLOBAL copy = DuplicateView(source, 0, 0);
    if (!drawing && Hooks().sendViewCommand)
        Hooks().sendViewCommand(IDM_VIEW_REDRAW, 1);
    if (copy)
        ShowView(copy);
    return copy;
}

int DeleteCurrentView() {
    AppStateBlock &st = AppState();
    AJoin *join = CurrentJoin();
    const HGLOBAL handle = st.currentViewDataHandle;
    if (!join || !handle)
        return 0;
    if (JoinGetViewCount(join) > 1 && Hooks().viewRemoved)
        Hooks().viewRemoved(handle);
    const JoinViewHandle next = JoinRemoveView(join, handle.Value());
    if (!next)
        return 0;
    if (auto *view = static_cast<ViewData *>(st.currentViewData)) {
        switch (view->viewFlags & kViewKindMask) {
        case kViewKindForm:
        case kViewKindMultiPage:
        case kViewKindColumns:
        case kViewKindReport:
        case kViewKindLabelSheet:
            if (auto *root = static_cast<PanelContainer *>(view->rootContainer)) {
                if (Hooks().releaseAreaScriptObjects)
                    Hooks().releaseAreaScriptObjects(view, AreaRef{kAreaContainerBody, root});
                SetContainerName(root, nullptr);
            }
            if ((view->viewFlags & kViewKindMask) == kViewKindReport && Hooks().releaseAreaScriptObjects)
                for (uint16_t code = 1; code <= kStripCount; ++code)
                    Hooks().releaseAreaScriptObjects(view, AreaRef{code, nullptr});
            break;
        default:
            break;
        }
    }
    if (Hooks().unregisterViewScriptObject)
        Hooks().unregisterViewScriptObject(handle);
    ShowView(HandleOf(next));
    DestroyViewData(handle);
    return 1;
}

int ConfirmDeleteView() {
    ViewData *view = View();
    if (!view)
        return 0;
    if (Hooks().deselectAllObjects)
        Hooks().deselectAllObjects();
    const bool named = Hooks().macroUsesView && Hooks().macroUsesView(view->name);
    char name[kViewNameSize];
    CopyName(name, view->name);
    if (ShowMessageById(named ? IDS_DELETE_VIEW_MACRO : IDS_DELETE_VIEW, kAskStyle, name) != IDYES)
        return 0;
    const int deleted = DeleteCurrentView();
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    if (ViewServices().markJoinChanged)
        ViewServices().markJoinChanged();
    if (Hooks().notifyOleDocumentChanged)
        Hooks().notifyOleDocumentChanged();
    return deleted;
}

int DestroyViewData(HGLOBAL handle) {
    if (!handle)
        return 0;
    AppStateBlock &st = AppState();
    auto *view = static_cast<ViewData *>(GlobalLock(handle));
    if (!view)
        return 1;
    void *previous = st.currentViewData;
    const HGLOBAL previousHandle = st.currentViewDataHandle;
    uint16_t previousKind = 0;
    if (previous && previous != view)
        previousKind = static_cast<ViewData *>(previous)->viewFlags;
    if (view->pageCount != 0) {
        st.currentViewData = view;
        st.currentViewDataHandle = handle;
        if (view->currentPage)
            BroadcastObjectsEnter(0);
        delete view->menuName;
        view->menuName = nullptr;
        delete view->secondText;
        view->secondText = nullptr;
        delete view->description;
        view->description = nullptr;
        for (uint16_t p = 0; p < kViewPageMax; ++p) {
            if (!view->pageTables[p])
                continue;
            view->objectTable = view->pageTables[p];
            view->currentPage = uint16_t(p + 1);
            DestroyViewObjects(view->pageTables[p]);
            view->pageTables[p] = nullptr;
        }
        view->objectTable = nullptr;
        view->currentPage = 0;
        DestroyContainer(static_cast<PanelContainer *>(view->rootContainer));
        view->rootContainer = nullptr;
        FreeStripContainers(view->areaContainers);
        view->areaContainers = nullptr;
        if (view->printerSetup)
            GlobalFree(view->printerSetup);
        view->printerSetup = HGLOBAL();
        FreeViewAreaList(view);
        if (view->gridObject) {
            if (Hooks().destroyGrid)
                Hooks().destroyGrid(view->gridObject);
            view->gridObject = nullptr;
            DocumentData *d = Doc();
            if (d && !d->editState.activeEditor && (previousKind & kViewGridKinds) != kViewKindWorksheet)
                d->editState.editObjectIndex = 0;
        }
        if (view->ownedFieldList && Hooks().destroyFieldList)
            Hooks().destroyFieldList(view->ownedFieldList);
        view->ownedFieldList = nullptr;
    }
    GlobalUnlock(handle);
    st.currentViewData = previous;
    st.currentViewDataHandle = previousHandle;
    if (previousHandle == handle) {
        GlobalUnlock(handle); // the lock held while it was current
        st.currentViewData = nullptr;
        st.currentViewDataHandle = HGLOBAL();
    }
    if (DocumentData *d = Doc(); d && d->currentView == handle)
        d->currentView = HGLOBAL();
    return GlobalFree(handle) ? 1 : 0;
}

void SetViewName(HGLOBAL handle, const char *name) {
    if (Hooks().setViewScriptName && Hooks().setViewScriptName(handle, name))
        return;
    LockedView v(handle);
    if (v)
        CopyName(v->name, name);
}

int32_t FindViewIndexByName(const char *name) {
    AJoin *join = CurrentJoin();
    if (!join || !name)
        return 0;
    for (int32_t k = 1; k <= JoinGetViewCount(join); ++k) {
        LockedView v(HandleOf(JoinGetView(join, k)));
        if (v && std::strcmp(v->name, name) == 0)
            return k - 1;
    }
    return 0;
}

int IsNewViewNameAvailable(char *name) {
    if (!name)
        return 0;
    TrimBlanks(name);
    return name[0] && !FindViewNamed(name) ? 1 : 0;
}

const char *GetViewCaption(HGLOBAL handle, const char *title, int withFileName) {
    char *out = State().caption;
    LockedView v(handle);
    if (v && (v->viewFlags & kViewGridKinds) && v->gridObject && Hooks().setGridTitle)
        Hooks().setGridTitle(v->gridObject, title);
    if (!withFileName)
        return out;
    out[0] = 0;
    AJoin *join = v ? v->join : nullptr;
    if (join) {
        std::strncpy(out, GetFileNamePart(join->name), kCaptionMax);
        out[kCaptionMax] = 0;
    }
    if (v && !(join && (join->flags & kJoinFileNameOnly))) {
        // A document not yet saved has no file name: its view's name alone.
        const size_t used = std::strlen(out);
        std::snprintf(out + used, kCaptionMax + 1 - used, used ? ":%s" : "%s", v->name);
    }
    return out;
}
