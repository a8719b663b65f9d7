// Finding or making the worksheet view that belongs to the current view.
#include "kestrane/grid/data/table_view.h"

#include <cstring>
#include <string>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/objects/containers.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/res/kestrane_form_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/grid_state.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"

namespace {

constexpr uint32_t kViewHidden = 0x10; // viewFlags2: not a view to hand out
// The mode the new view is made in: records shown as a list.
constexpr uint16_t kMakingMode = kModeListLayout | kModeDesign;

uint16_t RootTable(const ViewData *v) {
    const auto *root = v ? static_cast<const PanelContainer *>(v->rootContainer) : nullptr;
    return root ? root->tableNumber : 0;
}

// The worksheet named by the view, when it may be handed out.
HGLOBAL NamedTableView(const ViewData *v, AJoin *join) {
    if (!v->secondText || v->secondText->empty())
        return HGLOBAL();
    const HGLOBAL found = FindViewInDocument(v->secondText->c_str(), join);
    kst::Locked<ViewData> f(found);
    return f && !(f->viewFlags2 & kViewHidden) ? found : HGLOBAL();
}

// The grid of the fields the current view's grid shows, else of every
// field of the join.
AGridData *GridOfShownFields() {
    mmViewWin *shown = CurrentGridView();
    if (auto *columns = shown ? dynamic_cast<VListAxis *>(shown->xAxis) : nullptr) {
        AFieldIDArray fields;
        for (const VItem *item : columns->items) {
            const FieldID field = item ? item->GetFieldId() : 0;
            if (field && field != kNoFieldId)
                fields.Add(field);
        }
        if (fields.GetSize() > 0)
            return AGridData::FromFieldList(fields);
    }
    return AGridData::FromViewFields();
}

// The first other view of the join over the same table.
HGLOBAL OtherViewOfTable(const ViewData *v, AJoin *join) {
    const HGLOBAL self = AppState().currentViewDataHandle;
    const int32_t n = JoinGetViewCount(join);
    for (int32_t i = 1; i <= n; ++i) {
        const HGLOBAL h = HGLOBAL::FromValue(uint32_t(JoinGetView(join, i)));
        if (h == self)
            continue;
        kst::Locked<ViewData> other(h);
        if (other && RootTable(other.get()) == RootTable(v))
            return h;
    }
    return HGLOBAL();
}

} // namespace

HGLOBAL GetOrCreateTableView(void *chartData) {
    ViewData *v = View();
    AJoin *join = CurrentJoin();
    auto *doc = Doc();
    if (!v || !join || !doc)
        return HGLOBAL();
    if (HGLOBAL named = NamedTableView(v, join))
        return named;
    // The readiness of the current view's data (a state query: flags 0,
    // nothing is asked or shown).
    const ViewServiceHooks &services = ViewServices();
    if (services.checkDataReady && !services.checkDataReady(AppState().currentViewDataHandle, 0)) {
        if (HGLOBAL other = OtherViewOfTable(v, join))
            return other;
        ShowMessageById(-int32_t(0x10000 - IDS_NO_TABLE_VIEW), MB_ICONEXCLAMATION);
        return HGLOBAL();
    }
    // Chart views would show their chart data's fields; there are no
    // chart data objects in this program yet.
    if (v->viewFlags & kViewKindChart) {
        (void)chartData;
        return HGLOBAL();
    }
    const HWND window = AppState().currentViewWindow;
    const HGLOBAL document = GetWindowDocumentData(window);
    char name[kViewNameSize] = "";
    if (!document || !UniquifyViewNameBuffer(join, kViewKindWorksheet, name))
        return HGLOBAL();
    AGridData *grid = GridOfShownFields();
    if (!grid)
        return HGLOBAL();
    const HGLOBAL before = doc->currentView;
    const uint16_t mode = doc->modeWord;
    const uint16_t table = RootTable(v) ? RootTable(v) : 1;
    const HGLOBAL made = CreateViewData(join, kViewKindWorksheet, nullptr);
    if (!made) {
        delete grid;
        return made;
    }
    *v->secondText = name;
    SetViewName(made, name);
    doc->modeWord = kMakingMode;
    // The new view is made current for its design (the current view's
    // block may be locked anew: v is not used past this point).
    SetDocumentView(document, made, 1);
    if (ViewData *sheet = View()) {
        AFoundSet *set = DocumentFoundSet(join, TableID(table));
        MakeWorksheetDesign(kViewKindWorksheet, grid);
        if (auto *root = static_cast<PanelContainer *>(sheet->rootContainer))
            root->tableNumber = uint16_t(set ? set->mainTable : table);
        sheet->pageCount = 1;
    } else {
        delete grid;
    }
    if (auto *d = Doc())
        d->modeWord = mode;
    if (before)
        SetDocumentView(document, before, 1);
    return made;
}
