// The pages of the current form (formpages.h).
#include "kestrane/formview/formpages.h"

#include <algorithm>

#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/continued_text.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/user/paint.h"

namespace {

// Object message 112 with this flag tells an object the number of the page
// it now lies on.
constexpr uint16_t kObjMsgPageNumber = 112;
constexpr uint32_t kPageNumberSet = 8192;
// The status bar's pane of the page shown.
constexpr int kPagePane = 18;
// The mode bits that tell browse (records shown alone) from the others.
constexpr uint16_t kPageModeBits = kModeDesign | kModeRecordsShown | kModeFind | kModePreview;
// Message 65's flags when a page is left, message 66's when one is shown.
constexpr uint32_t kPageLeftEndEdit = 0;
constexpr uint32_t kPageShownRecord = 0x1000;

bool ShowsRecords(const DocumentData *d) { return (d->modeWord & kPageModeBits) == kModeRecordsShown; }

// The field boxes of the page shown get message with the current record.
void SendToPageFieldBoxes(ViewData *view, uint16_t message, uint32_t flags, void *record) {
    ObjectTableDescriptor *table = view->objectTable;
    for (uint16_t i = table ? table->firstObject : 0; i && i < table->records.size(); i = table->records[i].nextObject)
        if (SendObjectMessage(&table->records[i], ObjMsgGetKind, 0, 0) == ObjField)
            SendObjectMessage(&table->records[i], message, flags, reinterpret_cast<uintptr_t>(record));
}

void ShowPagePane() {
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(kPagePane);
}

// The page records of slot from moved to slot to (0-based).
void MovePageRecord(ViewData *view, uint16_t from, uint16_t to) {
    view->pageTables[to] = view->pageTables[from];
    view->pageStored[to] = view->pageStored[from];
    view->pagePosition[to] = view->pagePosition[from];
    view->pageLength[to] = view->pageLength[from];
}

void ClearPageRecord(ViewData *view, uint16_t slot) {
    view->pageTables[slot] = nullptr;
    view->pageStored[slot] = 0;
    view->pagePosition[slot] = 0;
    view->pageLength[slot] = 0;
}

// Pages last down to first learn their numbers (each selected in turn).
void RenumberPageObjects(ViewData *view, uint16_t first) {
    for (uint16_t page = view->pageCount; page >= first && page >= 1; --page) {
        SelectViewPage(view, page);
        ObjectTableDescriptor *table = view->pageTables[page - 1];
        if (!table)
            continue;
        for (uint16_t i = table->firstObject; i && i < table->records.size(); i = table->records[i].nextObject)
            SendObjectMessage(&table->records[i], kObjMsgPageNumber, kPageNumberSet, page);
    }
}

// The page n of the view becomes the one shown, drawn afresh, and the
// join is marked changed.
void ShowChangedPage(DocumentData *d, ViewData *view, uint16_t n) {
    SelectViewPage(view, n);
    d->currentFormPage = n;
    if (d->window)
        InvalidateRect(d->window, nullptr, TRUE);
    const FormViewHooks &h = FormViewServices();
    if (h.requestCommandStateUpdate)
        h.requestCommandStateUpdate();
    if (h.markJoinChanged)
        h.markJoinChanged();
    ShowPagePane();
}

// A form of one page has no page to turn to: its page button goes (the
// first object of that kind on the page).
void DeletePageButton(ViewData *view) {
    SelectViewPage(view, 1);
    ObjectTableDescriptor *table = view->pageTables[0];
    for (uint16_t i = table ? table->firstObject : 0; i && i < table->records.size(); i = table->records[i].nextObject)
        if (SendObjectMessage(&table->records[i], ObjMsgGetKind, 0, 0) == ObjPageButton) {
            DeleteDesignObject(i, 0, 1);
            return;
        }
}

bool HasForm(DocumentData *d, ViewData *view) { return d && view && IsFormView(view); }

// The view's current page (a script may have selected one for its call),
// else the document's.
uint16_t ShownPage(const DocumentData *d, const ViewData *view) {
    const uint16_t page = view->currentPage ? view->currentPage : d->currentFormPage;
    return std::clamp<uint16_t>(page, 1, std::max<uint16_t>(view->pageCount, 1));
}

// A form of several pages holding one text that flows across them.
bool MultiPageForm(const ViewData *view) {
    return (view->viewFlags & (kViewKindForm | kViewMultiPageBit)) == (kViewKindForm | kViewMultiPageBit);
}

} // namespace

DesignObject *FindContinuedTextObject(ViewData *view, uint16_t page) {
    if (!view || page == 0 || page > view->pageCount || page > kViewPageMax)
        return nullptr;
    ObjectTableDescriptor *table = page == 1 && !view->pageTables[0] ? view->objectTable : view->pageTables[page - 1];
    if (!table)
        return nullptr;
    for (uint16_t i = table->firstObject; i && i < table->records.size(); i = table->records[i].nextObject)
        if (SendObjectMessage(&table->records[i], ObjMsgGetKind, 0, 0) == ObjContinuedText)
            return &table->records[i];
    return nullptr;
}

bool IsViewPageAvailable(ViewData *view, uint16_t n) {
    if (!view)
        return false;
    if (!MultiPageForm(view))
        return true;
    if (n == 0 || n > view->pageCount)
        return false;
    // A later page exists only while the text on page 1 reaches its control.
    DesignObject *first = FindContinuedTextObject(view, 1);
    if (!first)
        return true;
    return n == 1 || ContinuedPageTextLength(first, n) > 0;
}

bool CanShowViewPage(ViewData *view, uint16_t n) {
    return view && n < 6 && MultiPageForm(view) && IsViewPageAvailable(view, n);
}

bool PageHasText(ViewData *view, uint16_t n) {
    DesignObject *first = view && n < 6 ? FindContinuedTextObject(view, 1) : nullptr;
    return first && (ContinuedTextBeingEdited(first) || ContinuedPageTextLength(first, n) > 0);
}

void InstallContinuedTextServices() {
    ObjectServiceHooks &h = ObjectServices();
    h.continuedTextObject = [](uint16_t page) { return FindContinuedTextObject(View(), page); };
    h.selectViewPage = [](uint16_t page) {
        if (ViewData *view = View())
            SelectViewPage(view, page);
    };
    h.addPageObject = [](uint16_t page, const DesignObject &templ) -> DesignObject * {
        ViewData *view = View();
        if (!view || page == 0 || page > kViewPageMax)
            return nullptr;
        if (page > view->pageCount) {
            if (!InitObjectTable(&view->pageTables[page - 1], 0))
                return nullptr;
            view->pageCount = page;
        }
        SelectViewPage(view, page);
        const uint16_t index = AddDesignObject(templ, 0, AreaRef{kAreaBody, nullptr});
        return index ? ObjectAt(index) : nullptr;
    };
    h.showFormPage = GoToFormPage;
    h.editMarkerFormat = [](uint16_t *format, uint32_t types) {
        const auto &edit = FormViewServices().editDisplayFormat;
        uint16_t number = *format, kind = uint16_t(types);
        if (!edit || !edit(&number, *format, &kind))
            return 0;
        *format = number;
        return 1;
    };
    h.editPageObject = [](DesignObject *o) {
        ViewData *view = View();
        ObjectTableDescriptor *table = view ? view->objectTable : nullptr;
        for (uint16_t i = table ? table->firstObject : 0; i && i < table->records.size();
             i = table->records[i].nextObject)
            if (&table->records[i] == o) {
                BeginObjectEdit(i);
                return;
            }
    };
}

uint16_t CountAvailablePages(ViewData *view) {
    if (!view || view->pageCount == 0 || !IsViewPageAvailable(view, 1))
        return 0;
    uint16_t n = 1;
    while (n < view->pageCount && IsViewPageAvailable(view, uint16_t(n + 1)))
        ++n;
    return n;
}

int GoToFormPage(uint16_t n) {
    DocumentData *d = Doc();
    ViewData *view = View();
    if (!HasForm(d, view) || n == 0 || n > view->pageCount || n > kViewPageMax)
        return 0;
    // In browse the page left ends its fields' edits and the page shown
    // shows the current record; the selection and the undo state go.
    const bool records = ShowsRecords(d);
    if (records)
        SendToPageFieldBoxes(view, ObjMsgEndEdit, kPageLeftEndEdit, d->editState.record);
    // With the tab order shown the objects' windows follow the page.
    const auto refreshWindows = (d->modeWord & kModeTabOrder) ? ViewServices().refreshObjectWindowsForMode : nullptr;
    if (refreshWindows)
        refreshWindows();
    DeselectAllObjects();
    ClearUndoState();
    GoToViewPage(d, view, n);
    if (refreshWindows)
        refreshWindows();
    RequestPaletteUpdate(kPaletteForced, false);
    if (RecordViewServices().showCurrentStatusBar)
        RecordViewServices().showCurrentStatusBar();
    if (records)
        SendToPageFieldBoxes(view, ObjMsgShowRecord, kPageShownRecord, d->editState.record);
    ShowPagePane();
    return 1;
}

int GoToNextFormPage() {
    DocumentData *d = Doc();
    ViewData *view = View();
    if (!HasForm(d, view) || d->currentFormPage >= view->pageCount ||
        (MultiPageForm(view) && !CanShowViewPage(view, uint16_t(d->currentFormPage + 1))))
        return 0;
    return GoToFormPage(uint16_t(d->currentFormPage + 1));
}

int GoToPreviousFormPage() {
    DocumentData *d = Doc();
    return d && d->currentFormPage > 1 ? GoToFormPage(uint16_t(d->currentFormPage - 1)) : 0;
}

int InsertFormPage() {
    DocumentData *d = Doc();
    ViewData *view = View();
    if (!HasForm(d, view) || view->pageCount >= kViewPageMax)
        return 0;
    const uint16_t current = ShownPage(d, view);
    // The slot after the current page is freed for the new page.
    for (uint16_t slot = view->pageCount; slot > current; --slot)
        MovePageRecord(view, uint16_t(slot - 1), slot);
    ClearPageRecord(view, current);
    if (!InitObjectTable(&view->pageTables[current], 0)) {
        for (uint16_t slot = current; slot < view->pageCount; ++slot)
            MovePageRecord(view, uint16_t(slot + 1), slot);
        ClearPageRecord(view, view->pageCount);
        return 0;
    }
    if (auto *root = static_cast<PanelContainer *>(view->rootContainer))
        for (uint16_t i = 0; i < root->childCount && i < kContainerChildMax; ++i)
            if (root->children[i] && root->children[i]->pageNumber > current)
                ++root->children[i]->pageNumber;
    ++view->pageCount;
    const uint16_t added = uint16_t(current + 1);
    RenumberPageObjects(view, uint16_t(added + 1));
    ShowChangedPage(d, view, added);
    return 1;
}

AJoin *DeleteCurrentFormPage() {
    DocumentData *d = Doc();
    ViewData *view = View();
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!HasForm(d, view) || view->pageCount == 0)
        return join;
    const uint16_t gone = ShownPage(d, view);
    SelectViewPage(view, gone);
    DestroyViewObjects(view->pageTables[gone - 1]);
    view->objectTable = nullptr;
    view->currentPage = 0;
    for (uint16_t slot = gone; slot < view->pageCount; ++slot)
        MovePageRecord(view, slot, uint16_t(slot - 1));
    ClearPageRecord(view, uint16_t(view->pageCount - 1));
    if (auto *root = static_cast<PanelContainer *>(view->rootContainer)) {
        // The page's containers go (their script objects first, so that no
        // script keeps a part that is freed); the later ones move up a page.
        for (uint16_t i = root->childCount; i-- > 0;) {
            PanelContainer *child = i < kContainerChildMax ? root->children[i] : nullptr;
            if (!child || child->pageNumber != gone)
                continue;
            if (ViewLifeServices().releaseAreaScriptObjects)
                ViewLifeServices().releaseAreaScriptObjects(view, AreaRef{kAreaContainerBody, child});
            DestroyContainer(child);
        }
        for (uint16_t i = 0; i < root->childCount && i < kContainerChildMax; ++i)
            if (root->children[i] && root->children[i]->pageNumber > gone)
                --root->children[i]->pageNumber;
    }
    if (--view->pageCount == 0) {
        view->pageCount = 1;
        InitObjectTable(&view->pageTables[0], 0);
    } else if (view->pageCount == 1) {
        DeletePageButton(view);
    }
    const uint16_t shown = std::min(gone, view->pageCount);
    RenumberPageObjects(view, shown);
    ShowChangedPage(d, view, shown);
    return join;
}
