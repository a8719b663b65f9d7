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
#include "platform/user/dialog.h"
#include "platform/user/user.h"

DragDataObject::~DragDataObject() {
    if (block)
        GlobalFree(block);
}

HGLOBAL GetDataFromDataObject(const DragDataObject *object, UINT format) {
    if (!object || !object->block || object->format != format)
        return HGLOBAL();
    const SIZE_T size = GlobalSize(object->block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    const void *from = GlobalLock(object->block);
    void *to = copy ? GlobalLock(copy) : nullptr;
    if (from && to)
        std::memcpy(to, from, size);
    if (to)
        GlobalUnlock(copy);
    if (from)
        GlobalUnlock(object->block);
    if (copy && (!from || !to)) {
        GlobalFree(copy);
        return HGLOBAL();
    }
    return copy;
}

void InvertWindowBorder(HWND window, int32_t width) {
    RECT r{};
    if (!window || !GetClientRect(window, &r))
        return;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    // In pixels, whatever mapping the window's own context keeps.
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    // Top and bottom across the whole width, the sides between them.
    PatBlt(dc, r.left, r.top, w, width, DSTINVERT);
    PatBlt(dc, r.left, r.bottom - width, w, width, DSTINVERT);
    PatBlt(dc, r.left, r.top + width, width, h - 2 * width, DSTINVERT);
    PatBlt(dc, r.right - width, r.top + width, width, h - 2 * width, DSTINVERT);
    RestoreDC(dc, saved);
    ReleaseDC(window, dc);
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
        InvertWindowBorder(window, kDropFrameWidth);
        return 1;
    }
    case kDropStepLeave:
        if (drop->table)
            InvertWindowBorder(window, kDropFrameWidth);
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
        InvertWindowBorder(window, kDropFrameWidth);
        // A message word holds no pointer: the view keeps the table until
        // its message comes.
        view->droppedTable = std::move(drop->table);
        PostMessageA(window, kGridMsgDroppedTable, 0, 0);
    }
    return 1;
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
