// The grid view window: messages, keys and the current cell.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/cell_drag.h"
#include "kestrane/grid/view/field_drop.h"
#include "kestrane/grid/view/grid_drop.h"
#include "kestrane/grid/view/view_formats.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kModePrintLayout = 0x0040;

// Whether the row's record is a new record or none at all.
bool RowIsNewOrEmpty(VPos *row) {
    auto *position = row && row->AxisKind() == kKindRecordAxis ? static_cast<VRecordPos *>(row) : nullptr;
    AJoinRecord *record = position ? position->GetViewRecordBuffer() : nullptr;
    return record && (JoinRecordIsNew(record) || JoinRecordIsEmpty(record));
}

bool ButtonHeld() { return (GetKeyState(VK_LBUTTON) & 0x8000) || (GetKeyState(VK_RBUTTON) & 0x8000); }
bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

bool IsMouseOrKey(uint32_t m) {
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || (m >= 160 && m <= 169) ||
           (m >= WM_KEYDOWN && m <= WM_DEADCHAR) || m == WM_NCHITTEST;
}

} // namespace

void mmViewWin::RemoveChildObject(mmBaseWin *child) {
    if (!children_ || !child)
        return;
    children_->erase(std::remove(children_->begin(), children_->end(), child), children_->end());
}

void mmViewWin::RetirePane(mmBaseWin *pane) {
    if (!pane)
        return;
    if (messageDepth > 0)
        retiredPanes.emplace_back(pane);
    else
        delete pane;
}

void mmViewWin::BroadcastSelectionChange(const VCellCorners &range, uint32_t which) {
    changingRange = &range;
    MessageRecord record{0, which, kGridMsgSelectionChanged, HostWindow()};
    HandleMessage(record);
    changingRange = nullptr;
}

void mmViewWin::ChangeSelection(VCellCorners &range, uint32_t which) {
    DropSelectionFormatCache(this);
    if (range.startX && range.endX && range.startX->IsGreater(*range.endX))
        std::swap(range.startX, range.endX);
    if (range.startY && range.endY && range.startY->IsGreater(*range.endY))
        std::swap(range.startY, range.endY);
    BroadcastSelectionChange(range, which);
    if (!selection)
        return;
    VCellCorners &c = selection->corners;
    for (auto [held, from] : {std::pair{&c.startX, range.startX}, std::pair{&c.startY, range.startY},
                              std::pair{&c.endX, range.endX}, std::pair{&c.endY, range.endY}}) {
        delete *held;
        *held = range.startX ? ClonePosition(from) : nullptr;
    }
}

int32_t mmViewWin::HandleMessage(MessageRecord &record) {
    if ((renderFlags & kRenderRecalcPending) && IsMouseOrKey(record.message))
        return 0;
    ++messageDepth;
    const int32_t answer = mmRootWin::HandleMessage(record);
    if (--messageDepth == 0)
        retiredPanes.clear();
    // A paint is always handled here.
    return record.message == WM_PAINT && !answer ? 1 : answer;
}

int32_t mmViewWin::OnMessage(MessageRecord &record) { return WindowMessage(record); }

int32_t mmViewWin::WindowMessage(MessageRecord &record) {
    switch (record.message) {
    case WM_SIZE:
        if (!(renderFlags & kRenderLayoutFrozen))
            LayoutViewWindow(this);
        return 0;
    case WM_SETFOCUS:
        SetFocus(HostWindow());
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_CANCELMODE: {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(HostWindow(), &p);
        PostMessageA(HostWindow(), WM_LBUTTONUP, 0, LPARAM(uint32_t(uint16_t(p.x)) | uint32_t(uint16_t(p.y)) << 16));
        return 0;
    }
    case WM_KEYDOWN:
        return OnKeyDown(record);
    case WM_CHAR:
        return OnChar(record);
    case WM_COMMAND:
    case kMsgProgramCommand:
        return HandleCommand(record.window, record.wParam & 0xFFFF, record.lParam, record.wParam >> 16);
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const HWND bar = HWND::FromValue(record.lParam);
        int id = bar ? GetDlgCtrlID(bar) : (record.message == WM_HSCROLL ? 0 : 2);
        VHeaderPane *header = nullptr;
        if (id == 0 || id == 1)
            header = columnHeaders[id];
        else if (id == 2 || id == 3)
            header = rowHeaders[id - 2];
        if (header) {
            header->OnScroll(record);
            UpdateScrollBars(this, 0, 1);
        }
        return 0;
    }
    case kMsgRedraw:
        return 1;
    case kGridMsgResendKey:
        if (GetRecordAxis() && activePane && activePane->IsDataPane()) {
            if (cellEditor && !activePane->EndCellEdit(0))
                return 0;
            editFlags &= uint16_t(~kEditCellOpen);
            if (LeaveGridRecord(this, 0, 0))
                SendMessageA(HostWindow(), WM_KEYDOWN, record.wParam, 0);
        }
        return 0;
    case kGridMsgSelectionChanged:
        keepFlags = record.wParam & 4;
        return 0;
    case kGridMsgDroppedTable:
        return PasteDroppedTable(this);
    case WM_TIMER:
        return record.wParam == kDragPendingTimer ? OnDragPendingTimer(this, record.window) : 0;
    default:
        return 0;
    }
}

int32_t mmViewWin::OnKeyDown(MessageRecord &record) {
    if (ButtonHeld())
        return 0;
    switch (record.wParam) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (activePane) {
            if (cellEditor && !activePane->EndCellEdit(0))
                return 1;
            const bool horizontal = record.wParam == VK_LEFT || record.wParam == VK_RIGHT;
            const bool forward = record.wParam == VK_RIGHT || record.wParam == VK_DOWN;
            activePane->MoveCurrentCell(horizontal, forward, 0, 0);
        }
        return 1;
    case VK_DELETE:
        if (GridCommandEnabled(this, IDM_CLEAR))
            DeleteSelectedItems();
        return 1;
    case VK_NEXT:
    case VK_PRIOR: {
        // Page Down and Page Up page the rows as a click in the vertical
        // bar's track does (Ctrl with them is the document's page keys).
        if ((GetKeyState(VK_CONTROL) & 0x8000) || !rowHeaders[0])
            return 0;
        if (cellEditor && activePane && !activePane->EndCellEdit(0))
            return 1;
        MessageRecord page = record;
        page.message = WM_VSCROLL;
        page.wParam = record.wParam == VK_NEXT ? kScrollPageForward : kScrollPageBack;
        page.lParam = 0;
        rowHeaders[0]->OnScroll(page);
        UpdateScrollBars(this, 0, 1);
        return 1;
    }
    default:
        return 0;
    }
}

int32_t mmViewWin::OnChar(MessageRecord &record) {
    if (ButtonHeld())
        return 0;
    const uint32_t ch = record.wParam;
    DocumentData *d = Doc();
    switch (ch) {
    case '\t':
    case '\n':
    case '\r': {
        if (ch == '\r' && d && (d->modeWord & kModeFind)) {
            HandleCommand(HostWindow(), IDM_ENTER_RECORD, 0, 0);
            return 1;
        }
        const bool horizontal = ch == '\t';
        const bool forward = !ShiftHeld();
        if (activePane && (!activePane->IsDataPane() || HasCurrentCell())) {
            if (cellEditor && !activePane->EndCellEdit(0))
                return 0;
            if (ch == '\r' && GetRecordAxis() && !LeaveGridRecord(this, 0, 0))
                return 0;
            activePane->MoveCurrentCell(horizontal, forward, 1, 0);
        } else if (ch == '\t' && forward && xAxis && yAxis && selection) {
            VRange first(xAxis->FirstPosition(), yAxis->FirstPosition());
            SetActivePane(panes[0], first, 1, 0);
        }
        return 1;
    }
    case 27:
        CancelGridEdit(this);
        return 1;
    case ' ':
        // A formula column's dialog has ended its edit by the time it
        // answers: no edit stays open then.
        if (!cellEditor && (editFlags & kEditSpaceStarts) && activePane && activePane->BeginCellEdit(2) && cellEditor)
            editFlags |= kEditCellOpen;
        return 1;
    default:
        if (activePane && activePane->BeginCellEdit(3)) {
            if (!cellEditor)
                return 1;
            editFlags |= kEditCellOpen;
            // The character that opened the editor is its first.
            if (cellEditor->Window())
                SendMessageA(cellEditor->Window(), WM_CHAR, ch, record.lParam);
            return 1;
        }
        return 0;
    }
}

namespace {

// The heading of the current cell's column ("" for none).
const char *CurrentColumnHeading(mmViewWin *view) {
    VPos *column = view->selection ? view->selection->anchor.first : nullptr;
    VItem *item = column && view->xAxis ? view->xAxis->ItemAt(column) : nullptr;
    const char *heading = item ? item->GetHeading() : nullptr;
    return heading ? heading : "";
}

} // namespace

int32_t mmViewWin::SetActivePane(VPane *pane, const VRange &cell, int32_t editMode, int32_t) {
    if (!selection)
        return 0;
    DropSelectionFormatCache(this);
    if (!IsStandaloneView() && HostWindow())
        UpdateWindow(HostWindow());
    const bool cellChanges = !cell.Matches(selection->anchor) && xAxis && !xAxis->IsLevelEmpty(0);
    // A heading being edited ends before another pane becomes active.
    if (cellEditor && activePane && activePane->IsHeaderPane() && pane != activePane && !activePane->EndCellEdit(0))
        return 0;
    std::optional<std::string> leftColumn;
    if (GetRecordAxis() && activePane && activePane->IsDataPane() && HasCurrentCell()) {
        const bool recordChanges =
            !pane || !pane->IsDataPane() || !cell.first || !SamePosition(cell.second, selection->anchor.second);
        // The column of the cell left, for the scripts once the move is done.
        if (cellChanges && !IsStandaloneView())
            leftColumn = CurrentColumnHeading(this);
        if (cellEditor && !activePane->EndCellEdit(0))
            return 0;
        // Moving onto a new record (or the empty row of an empty found set)
        // leaves nothing: the new record's change stays pending.
        if (recordChanges && !RowIsNewOrEmpty(cell.second) && !LeaveGridRecord(this, 0, 0))
            return 0;
    }
    bool taken = false;
    HDC dc = TakeViewDC(&taken);
    const bool current = HostWindow() == AppState().currentViewWindow || taken;
    for (AGridPane *p : panes) {
        if (!p)
            continue;
        if (current)
            p->DrawSelection(dc);
        p->SetCurrentPane(p == pane);
    }
    for (VHeaderPane *h : {columnHeaders[0], columnHeaders[1], rowHeaders[0], rowHeaders[1]}) {
        if (!h)
            continue;
        h->active = h == pane ? 1 : 0;
        h->OnSelectionChanged(nullptr, 0);
    }
    for (VAxis *a : {xAxis, yAxis})
        if (a) {
            a->span.start.reset();
            a->span.end.reset();
        }
    VCellCorners moved;
    SetCornersToCell(&moved, cell.first, cell.second);
    for (VHeaderPane *h : {columnHeaders[0], columnHeaders[1], rowHeaders[0], rowHeaders[1]})
        if (h)
            h->OnCurrentCellMoved(pane, moved);
    if (pane)
        pane->SetCurrentCell(cell);
    else
        selection->anchor.Set(nullptr, nullptr);
    // An edit that ended while it opened (a formula column's dialog) leaves
    // no cell being edited.
    bool endedAtOpen = false;
    for (AGridPane *p : panes)
        if (p) {
            if (current)
                p->DrawSelection(dc);
            if (editMode && p->BeginCellEdit(editMode) && !cellEditor)
                endedAtOpen = true;
        }
    GiveViewDC(dc, taken);
    activePane = pane;
    if (pane && pane->IsHeaderPane())
        pane->BeginCellEdit(0);
    if (editMode && !endedAtOpen)
        editFlags |= kEditCellOpen;
    else
        editFlags &= uint16_t(~kEditCellOpen);
    if (!IsStandaloneView() && pane) {
        if (GetRecordAxis() && pane->IsDataPane())
            SetDocumentRecordFrom(selection->anchor.second);
        // Script events run the newest first: the cell left is heard
        // before the cell taken.
        if (cellChanges)
            RaiseViewScriptEvent(kScriptEventCellGotFocus, CurrentColumnHeading(this));
    }
    if (leftColumn)
        RaiseViewScriptEvent(kScriptEventCellLostFocus, leftColumn->c_str());
    return 1;
}

void mmViewWin::RedrawHeaderBands() {
    if (keepFlags || !xAxis || !yAxis || (!xAxis->span.start && !yAxis->span.start))
        return;
    bool taken = false;
    HDC dc = TakeViewDC(&taken);
    VHeaderPane *order[] = {columnHeaders[0], rowHeaders[0], columnHeaders[1], rowHeaders[1]};
    for (VHeaderPane *h : order)
        if (h)
            h->DrawSelection(dc);
    keepFlags = 1;
    for (VHeaderPane *h : order)
        if (h)
            h->DrawSelection(dc);
    GiveViewDC(dc, taken);
}

int32_t RouteGridViewMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, intptr_t *out) {
    // The quick view asked of the view window (the document save, the
    // rendering of views): the picture or text block, the asker's.
    constexpr uint32_t kMsgRenderQuickView = WM_USER + 7;
    if (message == kMsgRenderQuickView) {
        mmViewWin *view = CurrentGridView();
        const HGLOBAL block = view ? RenderQuickView(view, uint32_t(wParam)) : HGLOBAL();
        if (out)
            *out = intptr_t(block.Value());
        return view ? 1 : 0;
    }
    // Over the pages every message but Escape (which the grid itself
    // takes) is the print layout's.
    DocumentData *d = Doc();
    const bool escape = message == WM_CHAR && wParam == VK_ESCAPE;
    if (d && (d->modeWord & kModePrintLayout) && !(d->modeWord & kModeFind) && !escape)
        return GridViewModeMessage(window, message, wParam, lParam, out);
    mmViewWin *view = CurrentGridView();
    if (!view)
        return 0;
    // A field drag hands its record by address: it never goes into a
    // message record (32-bit words).
    if (message == kMsgFieldDrag) {
        if (view->HostWindow() != window)
            return 0;
        const int32_t answer = FieldListDrop(view, wParam, reinterpret_cast<const FieldDragRecord *>(lParam));
        if (out)
            *out = answer;
        return 1;
    }
    // So does an OLE drag's step.
    if (message == kMsgOleDrop) {
        if (view->HostWindow() != window)
            return 0;
        const int32_t answer = OnOleDropMessage(view, reinterpret_cast<OleDropRecord *>(lParam));
        if (out)
            *out = answer;
        return 1;
    }
    MessageRecord record{uint32_t(lParam), uint32_t(wParam), message, window};
    const int32_t answer = view->HandleMessage(record);
    if (out)
        *out = answer;
    return answer;
}
