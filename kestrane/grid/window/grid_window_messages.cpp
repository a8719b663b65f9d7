// The grid window's message protocol: the private messages its owner sends,
// the window messages it answers itself, and the subclass procedure of the
// editor controls attached to its columns.
#include <algorithm>
#include <cstring>

#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kEditorProcProperty = "SuperProc";
constexpr int32_t kPointTwips = 20;
constexpr int kFaceRoom = 64;

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// The font of 0x474 and 0x475: points and flags, the default face.
FontSpec FontFromMessage(uint32_t lParam) {
    char face[kFaceRoom] = {};
    LoadResString(IDS_FACE_SWISS_1, face, sizeof face);
    const int32_t index = FindFaceForFont(face, 0, 0);
    return FontSpec{int32_t(lParam & 0xFFFF) * kPointTwips, uint16_t(index < 0 ? 0 : index), uint16_t(lParam >> 16)};
}

// Subclasses an attached editor control: its procedure is kept as a
// property and the grid's takes its place.
void SubclassEditor(HWND control) {
    if (GetPropA(control, kEditorProcProperty))
        return;
    // The 32-bit procedure id, which CallWindowProcA takes.
    SetPropA(control, kEditorProcProperty, HANDLE::FromValue(uint32_t(GetWindowLongA(control, GWL_WNDPROC))));
    SetWindowLongPtrA(control, GWL_WNDPROC, LONG_PTR(&GridCellEditorProc));
}

} // namespace

void AGridWindow::RemoveBand(bool rows, int32_t first, int32_t last) {
    VAxis *axis = rows ? yAxis : xAxis;
    VHeaderPane *header = rows ? rowHeaders[0] : columnHeaders[0];
    VRange &a = selection->anchor;
    const int32_t keepX = a.first ? a.first->GetIndex() : -1;
    const int32_t keepY = a.second ? a.second->GetIndex() : -1;
    {
        std::unique_ptr<VPos> from(ClonePosition(axis->PositionAt(first)));
        std::unique_ptr<VPos> to(ClonePosition(axis->PositionAt(last)));
        SetSpan(&axis->span, from.get(), to.get());
    }
    // The header takes the band out (and tells the parent, 0x1008); the
    // current cell of the selection comes back by its place.
    header->RemoveSelectedItems(0);
    if (keepX >= 0 && keepY >= 0 && !xAxis->IsLevelEmpty(0) && !yAxis->IsLevelEmpty(0)) {
        a.first = xAxis->PositionAt(std::min(keepX, xAxis->CellCount() - 1))->Clone();
        a.second = yAxis->PositionAt(std::min(keepY, yAxis->CellCount() - 1))->Clone();
        SetCornersToCell(&selection->corners, a.first, a.second);
    }
    ReseatPositions();
}

bool AGridWindow::EditsCell(int32_t column, int32_t row) const {
    if (!cellEditor || activePane != panes[0] || !selection || !selection->anchor.first || !selection->anchor.second)
        return false;
    return selection->anchor.first->GetIndex() == column && selection->anchor.second->GetIndex() == row;
}

std::string AGridWindow::CellText(int32_t column, int32_t row) {
    std::unique_ptr<VPos> r(yAxis->PositionAt(row)->Clone());
    auto *item = dynamic_cast<AGridWinRow *>(yAxis->ItemAt(r.get()));
    std::unique_ptr<VPos> c(xAxis->PositionAt(column)->Clone());
    auto *col = dynamic_cast<AGridWinColumn *>(xAxis->ItemAt(c.get()));
    if (col && !col->editor && EditsCell(column, row) && cellEditor->Window()) {
        char buffer[kGwEditTextRoom] = {};
        SendMessageA(cellEditor->Window(), WM_GETTEXT, kGwEditTextRoom, LPARAM(buffer));
        return buffer;
    }
    return item ? item->Text(column) : "";
}

int32_t AGridWindow::MessageHandler(MessageRecord &m) {
    const uint32_t w = m.wParam;
    const uint32_t l = m.lParam;
    const int32_t index = int32_t(w);
    switch (m.message) {
    case kGwAddColumn: {
        const int32_t tpp = TwipsPerPixel();
        RECT client{};
        GetClientRect(HostWindow(), &client);
        int32_t pixels = index;
        if (w == 0xFFFFFFFFu || w == 0xFFFF) {
            if (xAxis->IsLevelEmpty(0)) {
                pixels = client.right - kGwFillMarginEmpty;
            } else {
                // Summed in twips in a 16-bit word, as the layout always did.
                int16_t sum = 0;
                for (VItem *item : Columns()->items)
                    sum = int16_t(sum + item->GetDrawSize() - kGwColumnGap * tpp);
                pixels = client.right - vScrollWidth - sum / tpp - kGwFillMargin;
            }
        }
        auto *column = new AGridWinColumn(pixels * tpp, ParamPointer<const char>());
        Columns()->AppendOutermost(column);
        SetCurrentColumn(xAxis->CellCount() - 1);
        SetCurrentRow(0);
        return 1;
    }
    case kGwAddRow:
    case kGwInsertRow: {
        const bool wasEmpty = yAxis->IsLevelEmpty(0);
        if (w)
            Rows()->rowHeight = int32_t(w) * TwipsPerPixel();
        auto *row = new AGridWinRow(Rows(), uint16_t(xAxis->CellCount()));
        if (m.message == kGwAddRow || !HasCell() || !CurrentRowItem()) {
            Rows()->AppendOutermost(row);
            SetCurrentRow(yAxis->CellCount() - 1);
            SetCurrentColumn(0);
        } else {
            const int32_t at = CurrentRowIndex();
            Rows()->InsertBefore(currentRow.get(), row);
            ReseatPositions();
            SetCurrentRow(at);
            if (rowHeaders[0]->firstPosition && at <= rowHeaders[0]->firstPosition->GetIndex()) {
                rowHeaders[0]->SetAllPositions(currentRow.get());
                InvalidateRect(HostWindow(), nullptr, TRUE);
            }
        }
        if (wasEmpty)
            rowHeaders[0]->SetAllPositions(yAxis->FirstPosition());
        if (m.message == kGwInsertRow || (l & 0xFFFF) != 1)
            Redraw();
        return 1;
    }
    case kGwCount:
        return w ? xAxis->CellCount() : yAxis->CellCount();
    case kGwHome:
        SetCurrentRow(0);
        SetCurrentColumn(0);
        return 0;
    case kGwNextCell:
        if (currentColumn->IsLast() || currentColumn->AtEnd()) {
            if (currentRow->IsLast() || currentRow->AtEnd())
                return 0;
            SetCurrentRow(CurrentRowIndex() + 1);
            SetCurrentColumn(0);
            return 1;
        }
        SetCurrentColumn(CurrentColumnIndex() + 1);
        return 1;
    case kGwNextRow:
        if (currentRow->IsLast() || currentRow->AtEnd())
            return 0;
        SetCurrentRow(CurrentRowIndex() + 1);
        return 1;
    case kGwColumn:
    case kGwRow: {
        const bool columns = m.message == kGwColumn;
        VAxis *axis = columns ? xAxis : yAxis;
        if (index == -2)
            return columns ? CurrentColumnIndex() : CurrentRowIndex();
        if (index < 0) {
            VPos *p = selection ? (columns ? selection->anchor.first : selection->anchor.second) : nullptr;
            return p ? p->GetIndex() : -1;
        }
        if (index >= axis->CellCount())
            return 0; // past the end: the current cell stays
        if (columns)
            SetCurrentColumn(index);
        else
            SetCurrentRow(index);
        if ((l & 0xFFFF) != 1)
            Redraw();
        return 1;
    }
    case kGwGetText: {
        auto *out = ParamPointer<std::string>();
        if (out)
            *out = CellText(int32_t(w & 0xFFFF), int32_t(w >> 16));
        return 1;
    }
    case kGwSetText: {
        AGridWinRow *row = CurrentRowItem();
        if (!row || !CurrentColumnItem())
            return 0;
        const int32_t c = CurrentColumnIndex();
        const int32_t answer = row->SetCellTextAt(c, ParamPointer<const char>());
        VCellCorners cell;
        SetCornersToCell(&cell, currentColumn.get(), currentRow.get());
        RECT r{};
        if (panes[0]->GetRangeRect(cell, &r, 0, 0)) {
            const int32_t tpp = TwipsPerPixel();
            RECT px{r.left / tpp, r.top / tpp, r.right / tpp, r.bottom / tpp};
            const RECT origin = panes[0]->GetRectInRoot();
            OffsetRect(&px, origin.left, origin.top);
            InvalidateRect(HostWindow(), &px, FALSE);
        }
        return answer;
    }
    case kGwCopyText: {
        auto *buffer = ParamPointer<char>();
        if (!buffer || index <= 0)
            return 1;
        std::memset(buffer, 0, size_t(index));
        const std::string text = HasCell() ? CellText(CurrentColumnIndex(), CurrentRowIndex()) : std::string();
        std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), size_t(index) - 1));
        return 1;
    }
    case kGwSetEditor: {
        AGridWinColumn *column = CurrentColumnItem();
        HWND control = HWND::FromValue(l);
        if (!column || !control)
            return 0;
        column->editor = control;
        column->editorKind = w == 1 ? kGwEditorCombo : kGwEditorControl;
        if (w != kGwEditorKeepParent)
            SetParent(control, HostWindow());
        SubclassEditor(control);
        return 0;
    }
    case kGwGetEditor: {
        AGridWinColumn *column = CurrentColumnItem();
        return column ? int32_t(column->editor.Value()) : 0;
    }
    case kGwHeadingFont: {
        const FontSpec font = FontFromMessage(l);
        headerFormat.style.font = font;
        for (VAxis *a : {xAxis, yAxis})
            a->headerFormat.style.font = font;
        return 0;
    }
    case kGwCellFont:
        cellFormat.style.font = FontFromMessage(l);
        return 0;
    case kGwGetData: {
        AGridWinRow *row = CurrentRowItem();
        AGridWinColumn *column = CurrentColumnItem();
        if (!row || !column)
            return 0;
        if (column->editorKind == kGwEditorCombo && column->editor) {
            const std::string text = CellText(CurrentColumnIndex(), CurrentRowIndex());
            const LRESULT at = SendMessageA(column->editor, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text.c_str()));
            return at == CB_ERR ? 0 : int32_t(SendMessageA(column->editor, CB_GETITEMDATA, WPARAM(at), 0));
        }
        return int32_t(row->Data(CurrentColumnIndex()));
    }
    case kGwSetData: {
        AGridWinRow *row = CurrentRowItem();
        AGridWinColumn *column = CurrentColumnItem();
        if (!row || !column)
            return 0;
        auto *s = static_cast<AGridWinSelection *>(selection);
        s->DisplayItemAt(currentRow.get(), currentColumn.get());
        return s->cell.SetCellData(row, column, l);
    }
    case kGwEndEdit:
        if (cellEditor && activePane && !activePane->EndCellEdit(index))
            return 0;
        return mmViewWin::OnMessage(m);
    case kGwEditAgain:
        if (cellEditor && activePane && !activePane->BeginCellEdit(0))
            return 0;
        if (cellEditor && activePane && !activePane->EndCellEdit(index))
            return 0;
        return 0;
    case kGwColumnValue: {
        AGridWinColumn *column = CurrentColumnItem();
        if (!column)
            return 0;
        if (standalone & kGridColumnValues) {
            column->value = ParamPointer<const char>();
            column->valueSet = 1;
        } else {
            column->readOnly = 1;
        }
        return 1;
    }
    case kGwMarkColumn:
        if (AGridWinColumn *column = CurrentColumnItem())
            column->readOnly = 1;
        return 1;
    case kGwMarkRow:
        if (AGridWinRow *row = CurrentRowItem())
            row->readOnly = 1;
        return 1;
    case kGwTextLimit:
        if (AGridWinColumn *column = CurrentColumnItem())
            column->textLimit = uint16_t(w);
        return 0;
    case kGwDeleteRow: {
        if (yAxis->IsLevelEmpty(0))
            return 0;
        const bool last = w == kGwLastRow;
        if (!last && cellEditor && activePane)
            activePane->EndCellEdit(0);
        const int32_t count = yAxis->CellCount();
        const int32_t target = last ? count - 1 : CurrentRowIndex();
        if (target < 0 || target >= count)
            return 0;
        const int32_t current = CurrentRowIndex();
        RemoveBand(true, target, target);
        if (!last) {
            // The previous row when the last went, else the next one, which
            // takes over the index.
            SetCurrentRow(target == count - 1 ? target - 1 : target);
        } else {
            SetCurrentRow(current == target ? std::max(target - 1, 0) : current);
        }
        InvalidateRect(HostWindow(), nullptr, TRUE);
        if (!last)
            Redraw();
        return 1;
    }
    case kGwDeleteColumn: {
        if (!CurrentColumnItem())
            return 0;
        if (cellEditor && activePane)
            activePane->EndCellEdit(0);
        const int32_t at = CurrentColumnIndex();
        RemoveBand(false, at, at);
        SetCurrentColumn(std::min(at, std::max(xAxis->CellCount() - 1, 0)));
        InvalidateRect(HostWindow(), nullptr, TRUE);
        return 1;
    }
    case kGwDeleteRows: {
        VAxisSpan &span = yAxis->span;
        if (!span.start || !span.end) {
            if (!activePane)
                return 1;
            return int32_t(SendMessageA(HostWindow(), kGwDeleteRow, 0, 0));
        }
        if (cellEditor && activePane)
            activePane->EndCellEdit(0);
        const int32_t first = span.start->GetIndex();
        const int32_t end = span.end->GetIndex();
        const int32_t count = yAxis->CellCount();
        RemoveBand(true, first, end);
        SetCurrentRow(end >= count - 1 ? std::max(first - 1, 0) : first);
        InvalidateRect(HostWindow(), nullptr, TRUE);
        Redraw();
        return 1;
    }
    case kGwScrollRange:
        for (mmControlWin *bar : scrollBars)
            if (bar && bar->ControlWindow())
                SetScrollRange(bar->ControlWindow(), SB_CTL, 0, index, FALSE);
        return 1;
    case kGwPaneSize: {
        LayoutViewWindow(this);
        const RECT &g = panes[0]->Geometry();
        return int32_t(GridMakeLong(g.right - g.left, g.bottom - g.top));
    }
    case kGwClear: {
        VRange none;
        mmViewWin::SetActivePane(panes[0], none, 0, 0);
        if (cellEditor) {
            delete cellEditor;
            cellEditor = nullptr;
        }
        for (AGridPane *p : panes)
            p->hotCell.Set(nullptr, nullptr);
        // The rows go; the columns only with wParam 0 (their headers keep
        // their place otherwise).
        for (VHeaderPane *h : {rowHeaders[0], rowHeaders[1]})
            h->SetAllPositions(nullptr);
        if (w == 0)
            for (VHeaderPane *h : {columnHeaders[0], columnHeaders[1]})
                h->SetAllPositions(nullptr);
        currentRow.reset();
        currentColumn.reset();
        delete selection;
        selection = nullptr;
        if (w == 0) {
            Columns()->DeleteAllItems();
        }
        const int32_t height = Rows()->rowHeight;
        Rows()->DeleteAllItems();
        delete yAxis;
        auto *rows = new AGridWinRowAxis(this, uint32_t(standalone));
        rows->rowHeight = height;
        yAxis = rows;
        selection = new AGridWinSelection(this, xAxis->FirstPosition(), yAxis->FirstPosition());
        SetCurrentRow(0);
        SetCurrentColumn(0);
        for (int i = 0; i < 2; ++i) {
            if (w == 0)
                columnHeaders[i]->SetAllPositions(xAxis->FirstPosition());
            rowHeaders[i]->SetAllPositions(yAxis->FirstPosition());
        }
        InvalidateRect(HostWindow(), nullptr, TRUE);
        return 1;
    }
    case kGwShowCurrent: {
        VRange cell(currentColumn.get(), currentRow.get());
        CommitEditBeforeLeaving(cell);
        mmViewWin::SetActivePane(panes[0], cell, int32_t(w), 0);
        VCellCorners range;
        SetCornersToCell(&range, currentColumn.get(), currentRow.get());
        BroadcastSelectionChange(range, 3);
        return 1;
    }
    case kGwVisibleRows: {
        RECT client{};
        GetClientRect(HostWindow(), &client);
        const int32_t row = Rows()->rowHeight / TwipsPerPixel();
        return row > 0 ? client.bottom / row : 0;
    }
    case kGwTextExtent: {
        HDC dc = TakeDC(HDC());
        SelectDrawStyle(w ? cellFormat.style : headerFormat.style, kSelectFont);
        const char *text = ParamPointer<const char>();
        SIZE size{};
        if (text)
            GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
        ReleaseDC(0);
        return int32_t(GridMakeLong(size.cx, size.cy));
    }
    case kGwScrollTo: {
        const int32_t c = int32_t(l & 0xFFFF), r = int32_t(l >> 16);
        if (c >= xAxis->CellCount() || r >= yAxis->CellCount())
            return 0;
        columnHeaders[0]->SetAllPositions(xAxis->PositionAt(c));
        rowHeaders[0]->SetAllPositions(yAxis->PositionAt(r));
        InvalidateRect(HostWindow(), nullptr, TRUE);
        UpdateScrollBars(this, 0, 1);
        return 1;
    }
    case kGwFirstVisible: {
        const int32_t r = rowHeaders[0]->firstPosition ? rowHeaders[0]->firstPosition->GetIndex() : 0;
        const int32_t c = columnHeaders[0]->firstPosition ? columnHeaders[0]->firstPosition->GetIndex() : 0;
        return int32_t(GridMakeLong(r, c));
    }
    case kGwNothingEditable:
        if (!activePane)
            return 0;
        return activePane->GetCurrentText(nullptr, nullptr) == 0 ? 1 : 0;
    case kGwPrint: {
        HDC printer = HDC::FromValue(w);
        RECT before{};
        GetWindowRect(HostWindow(), &before);
        MapWindowPoints(HWND(), ParentWindow(), reinterpret_cast<POINT *>(&before), 2);
        renderFlags |= kRenderOtherDevice;
        showScrollBars = 0;
        const char *heading = ParamPointer<const char>();
        title = heading ? heading : "";
        const int32_t answer = Print(printer);
        renderFlags &= ~kRenderOtherDevice;
        showScrollBars = 1;
        const HDC view = AppState().viewDC;
        AppState().viewDC = AppState().alternateDC;
        SetWindowPos(HostWindow(), HWND(), before.left, before.top, before.right - before.left,
                     before.bottom - before.top, SWP_NOZORDER | SWP_NOREDRAW | SWP_SHOWWINDOW);
        AppState().viewDC = view;
        return answer;
    }
    case WM_SHOWWINDOW:
        if (w && l == 0)
            FirstShow();
        return 0;
    case WM_GETDLGCODE:
        return kGwDialogCode;
    case WM_CTLCOLOREDIT:
        // A cell editor's control shows its cell's fill colour.
        if (HBRUSH fill = FieldEditFillBrush(HWND::FromValue(uint32_t(l)), HDC::FromValue(w)))
            return int32_t(fill.Value());
        return mmViewWin::OnMessage(m);
    case WM_KEYDOWN:
        if (IsCtrlTab(w)) {
            if (cellEditor && activePane)
                activePane->EndCellEdit(0);
            if (HWND parent = ParentWindow())
                if (HWND next = GetNextDlgTabItem(parent, HostWindow(), ShiftDown()))
                    SetFocus(next);
        }
        return mmViewWin::OnMessage(m);
    case WM_CHAR: {
        if (w == '\t') {
            const uint32_t where =
                selection && selection->anchor.first && selection->anchor.second
                    ? GridMakeLong(selection->anchor.first->GetIndex(), selection->anchor.second->GetIndex())
                    : 0;
            HWND parent = ParentWindow();
            const HWND self = HostWindow();
            if (!parent || !SendMessageA(parent, kGwnAllowTab, ShiftDown() ? kGwShiftTab : 0, LPARAM(where)))
                return 1;
            (void)self;
        }
        const int32_t answer = mmViewWin::OnMessage(m);
        if (w == 27)
            if (HWND parent = ParentWindow())
                PostMessageA(parent, kGwnEscape, WPARAM(HostWindow().Value()), 0);
        return answer;
    }
    case WM_COMMAND: {
        const uint32_t code = w >> 16;
        // A list editor's choice goes to the owner: a change, and the
        // closing of an open list (where the choice was made) with its end.
        if (code == CBN_SELCHANGE || code == CBN_SELENDOK || code == CBN_CLOSEUP) {
            if (HWND parent = ParentWindow())
                SendMessageA(parent, WM_COMMAND, WPARAM(GridMakeLong(int32_t(w & 0xFFFF), int32_t(code))), LPARAM(l));
        } else if (code == EN_CHANGE) {
            Notify(kGwnEditChanged, 0);
        } else if (code == EN_KILLFOCUS) {
            Notify(kGwnEditLostFocus, 0);
        }
        return 0;
    }
    default:
        return mmViewWin::OnMessage(m);
    }
}

LRESULT CALLBACK GridCellEditorProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND grid = GetParent(control);
    const auto previous = reinterpret_cast<WNDPROC>(uintptr_t(GetPropA(control, kEditorProcProperty).Value()));
    if (message == WM_GETDLGCODE) {
        // The grid's keys; and every key the control itself asks for now
        // (an open drop-down list takes Return and Escape, which would
        // otherwise end the dialog).
        const LRESULT own = previous ? CallWindowProcA(previous, control, message, wParam, lParam) : 0;
        return LRESULT(kGwDialogCode) | (own & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE));
    }
    if (message == WM_CHAR && wParam == '\t' && grid) {
        int32_t column = int32_t(SendMessageA(grid, kGwColumn, WPARAM(-1), 0));
        int32_t row = int32_t(SendMessageA(grid, kGwRow, WPARAM(-1), 0));
        const int32_t rows = int32_t(SendMessageA(grid, kGwCount, 0, 0));
        const int32_t columns = int32_t(SendMessageA(grid, kGwCount, 1, 0));
        HWND dialog = GetParent(grid);
        const bool shift = ShiftDown();
        if (!dialog || !SendMessageA(dialog, kGwnAllowTab, shift ? kGwShiftTab : 0, LPARAM(GridMakeLong(column, row))))
            return 0;
        if (shift) {
            if (column > 0) {
                --column;
            } else if (row > 0) {
                --row;
                column = columns - 1;
            } else {
                SendMessageA(dialog, WM_NEXTDLGCTL, 1, 0);
                return 0;
            }
        } else if (column >= columns - 1) {
            if (row >= rows - 1) {
                SendMessageA(dialog, WM_NEXTDLGCTL, 0, 0);
                return 0;
            }
            ++row;
            column = 0;
        } else {
            ++column;
        }
        SendMessageA(grid, kGwColumn, WPARAM(column), 1);
        SendMessageA(grid, kGwRow, WPARAM(row), 1);
        SendMessageA(grid, kGwShowCurrent, 1, 0);
        SendMessageA(dialog, kGwnCellMoved, WPARAM(grid.Value()), LPARAM(GridMakeLong(column, row)));
        return 0;
    }
    if (!previous)
        return 0;
    const LRESULT answer = CallWindowProcA(previous, control, message, wParam, lParam);
    // Not while the grid is going (its object is gone before its children).
    if (grid && IsWindow(grid) && IsWindowVisible(grid) && GridWindowObject(grid))
        SetCurrentDrawingWindow(grid);
    return answer;
}
