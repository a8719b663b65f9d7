// Rows of text dropped on a worksheet.
#include "kestrane/grid/view/grid_drop.h"

#include <cstring>

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/item_drop.h"
#include "kestrane/grid/view/view_paste.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/ole/com_object.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

// One global block as one format; each request gets a copy.
class BlockDataObject final : public kst::ole::ComObject<IDataObject, &IID_IDataObject> {
  public:
    BlockDataObject(UINT format, HGLOBAL block) : format_(format), block_(block) {}
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override {
        if (!format || !medium)
            return E_INVALIDARG;
        if (HRESULT hr = QueryGetData(format); hr != S_OK)
            return hr;
        const SIZE_T size = GlobalSize(block_);
        HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
        if (!copy)
            return E_OUTOFMEMORY;
        if (size) {
            std::memcpy(GlobalLock(copy), GlobalLock(block_), size);
            GlobalUnlock(copy);
            GlobalUnlock(block_);
        }
        *medium = STGMEDIUM{};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *format) override {
        if (!format)
            return E_INVALIDARG;
        if (format->cfFormat != format_)
            return DV_E_FORMATETC;
        return (format->tymed & TYMED_HGLOBAL) && format->dwAspect == DVASPECT_CONTENT ? S_OK : DV_E_TYMED;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *out) override {
        if (out)
            out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **out) override {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA **out) override {
        if (out)
            *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    ~BlockDataObject() override { GlobalFree(block_); }
    UINT format_;
    HGLOBAL block_;
};

} // namespace

IDataObject *CreateBlockDataObject(UINT format, HGLOBAL block) {
    if (!block)
        return nullptr;
    return new BlockDataObject(format, block);
}

GridDropRecord::GridDropRecord() = default;
GridDropRecord::~GridDropRecord() = default;

namespace {

// The data pane under the screen point and its cell under the point (the
// pane's hot cell): null when the point is over no cell.
AGridPane *CellAtScreenPoint(mmViewWin *view, POINT screen) {
    POINT client = screen;
    ScreenToClient(view->HostWindow(), &client);
    VPane *pane = PaneAtPoint(view, client, false, false);
    if (!pane || !pane->IsDataPane())
        return nullptr;
    auto *grid = static_cast<AGridPane *>(pane);
    const RECT r = grid->GetRectInRoot();
    const int32_t p = TwipsPerPixel();
    const POINT inPane{(client.x - r.left) * p, (client.y - r.top) * p};
    grid->hotCell.Set(view->xAxis->FirstPosition(), view->yAxis->FirstPosition());
    return grid->HitTest(inPane, 0) ? grid : nullptr;
}

} // namespace

int32_t GridDropStep(mmViewWin *view, GridDropRecord *drop) {
    if (!view || !drop || !view->HasParts() || !view->HostWindow() || drop->target != view->HostWindow())
        return 0;
    HWND window = view->HostWindow();
    switch (drop->step) {
    case kDropStepEnter: {
        HGLOBAL text = GetDataFromDataObject(drop->dataObject, CF_TEXT);
        drop->table.reset(text ? TextTable::FromText(text) : nullptr);
        if (text)
            GlobalFree(text);
        if (!drop->table || !drop->table->IsUsable()) {
            drop->table.reset();
            return 0;
        }
        UpdateWindow(window);
        InvertWindowBorder(window);
        return 1;
    }
    case kDropStepLeave:
        if (drop->table)
            InvertWindowBorder(window);
        return 1;
    case kDropStepOver:
    case kDropStepDrop:
        break;
    default:
        return 0;
    }
    if (!drop->table)
        return 0;
    if (!view->IsStandalone()) {
        ActivateDocumentWindow(window);
        // What is dropped goes to this view.
        if (drop->step == kDropStepDrop)
            view->MakeActiveView();
    }
    AGridPane *pane = CellAtScreenPoint(view, drop->point);
    if (!pane)
        return 0;
    const VRange &cell = pane->hotCell;
    const int32_t columns = view->xAxis->CellCount() - cell.first->GetIndex();
    if (columns < drop->table->ColumnCount())
        return 0;
    if (drop->step == kDropStepDrop) {
        const VRange at(cell.first, cell.second);
        view->SetActivePane(pane, at, 0, 0);
        VCellCorners corners;
        SetCornersToCell(&corners, at.first, at.second);
        view->ChangeSelection(corners, 0);
        InvertWindowBorder(window);
        // A message word holds no pointer: the view keeps the table until
        // its message comes.
        view->droppedTable = std::move(drop->table);
        PostMessageA(window, kGridMsgDroppedTable, 0, 0);
    }
    return 1;
}

int32_t OnOleDropMessage(mmViewWin *view, OleDropRecord *record) {
    if (!view || !record)
        return 0;
    GridDropRecord drop;
    drop.step = record->step;
    drop.point = POINT{record->x, record->y};
    drop.dataObject = record->dataObject;
    drop.target = record->window;
    // The table made at the enter lives with the view until the drag
    // leaves or drops.
    if (drop.step != kDropStepEnter)
        drop.table = std::move(view->dragTable);
    const int32_t answer = GridDropStep(view, &drop);
    // A drop that found no cell takes the frame away as leaving does.
    if (drop.step == kDropStepDrop && drop.table) {
        drop.step = kDropStepLeave;
        GridDropStep(view, &drop);
        drop.step = kDropStepDrop;
    }
    if (drop.step == kDropStepEnter || drop.step == kDropStepOver)
        view->dragTable = std::move(drop.table);
    else
        view->dragTable.reset();
    return answer == 1 && drop.step != kDropStepLeave ? kOleDropAnswerCopy : 0;
}

int32_t PasteDroppedTable(mmViewWin *view) {
    if (!view)
        return 1;
    std::unique_ptr<TextTable> table = std::move(view->droppedTable);
    if (!table)
        return 1;
    if (table->RowCount() > 1 && ShowMessageById(IDS_GRID_PASTE_ROWS, MB_YESNO | MB_ICONSTOP) != IDYES)
        return 1;
    RenderCopyView(view, 0, table.get());
    if (!view->IsStandalone()) {
        mmViewWin::RefreshCommandStates();
        if (ViewServices().requestMenuBarRebuild)
            ViewServices().requestMenuBarRebuild();
    }
    return 1;
}
