// Header panes: construction, messages, the current item and its mark.
#include "kestrane/grid/panes/header_pane.h"

#include <cstring>

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kSortCommands[] = {IDM_SORT_ASCENDING, IDM_SORT_DESCENDING, IDM_SORT_DIALOG};
constexpr int kRecordStatusPane = 12;
constexpr uint32_t kAlignSetFlag = 0x10;
constexpr uint32_t kAlignBits = 0x70;
// Size of the drawn menu arrow of the current-item mark, in pixels.
constexpr int32_t kMarkArrowWidth = 4;
constexpr int32_t kMarkArrowHeight = 7;

// The position along this header of a cell address or corners.
const VPos *Along(const VHeaderPane &h, const VRange &cell) { return h.orientation ? cell.first : cell.second; }

} // namespace

void SetSpan(VAxisSpan *span, const VPos *start, const VPos *end) {
    span->start.reset(start ? start->Clone() : nullptr);
    span->end.reset(end ? end->Clone() : nullptr);
}

VHeaderPane::VHeaderPane(mmViewWin *owner, RECT *geometry, int32_t o) : VPane(owner, geometry), orientation(o) {}

void VHeaderPane::SetAllPositions(const VPos *position) {
    firstPosition.reset(position ? position->Clone() : nullptr);
    walkPosition.reset(position ? position->Clone() : nullptr);
    hotPosition.reset(position ? position->Clone() : nullptr);
    axis = position ? position->axis : nullptr;
}

int32_t VHeaderPane::LengthTwips() const {
    const RECT r = PaneRectTwips(*this);
    return orientation ? r.right : r.bottom;
}

bool VHeaderPane::ShowsMarks() const {
    if (!axis)
        return false;
    return orientation ? axis->Kind() == kKindRecordAxis : axis->Kind() != kKindGridAxis;
}

int32_t VHeaderPane::OnMessage(MessageRecord &record) {
    if (record.message == WM_COMMAND) {
        for (uint32_t id : kSortCommands)
            if ((record.wParam & 0xFFFF) == id && axis && axis->Kind() == kKindRecordAxis)
                SetAllPositions(axis->FirstPosition());
        return VPane::OnMessage(record);
    }
    if (record.message == kGridMsgSelectionChanged) {
        OnSelectionChanged(view->changingRange, int32_t(record.wParam & (orientation ? 2u : 1u)));
        return 0;
    }
    return VPane::OnMessage(record);
}

int32_t VHeaderPane::GetCurrentCellRect(HDC dc, RECT *rect) {
    if (!axis || !axis->extraPosition)
        return 0;
    VAxisSpan span;
    SetSpan(&span, axis->extraPosition.get(), axis->extraPosition.get());
    if (!GetRangeExtent(dc, span, rect))
        return 0;
    const POINT o = GetOriginInRoot();
    const int32_t p = TwipsPerPixel();
    OffsetRect(rect, o.x * p, o.y * p);
    return 1;
}

VCellFormat *VHeaderPane::GetCellAlignment(int32_t *code, VCellFormat *) {
    if (!axis || !axis->extraPosition)
        return nullptr;
    VItem *item = axis->ItemAt(axis->extraPosition.get());
    VCellFormat *f = item && item->GetHeaderFormat() ? item->GetHeaderFormat() : &axis->headerFormat;
    const uint32_t bits = (f->flags & kAlignSetFlag) ? (f->style.font.fontFlags & kAlignBits) : kAlignSetFlag;
    if (code)
        *code = bits == 0x10 ? 0 : bits == 0x20 ? 1 : 2;
    return f;
}

int32_t VHeaderPane::GetCurrentText(char *buffer, std::string *text) {
    if (!axis || !axis->extraPosition)
        return 0;
    VItem *item = axis->ItemAt(axis->extraPosition.get());
    if (!item)
        return 0;
    const char *heading = item->GetHeading() ? item->GetHeading() : "";
    if (text) {
        *text = heading;
        return 0;
    }
    if (buffer) {
        std::strcpy(buffer, heading);
        return 0;
    }
    return item->IsActiveObject();
}

int32_t VHeaderPane::SetCurrentText(const char *text) {
    if (!axis || !axis->extraPosition)
        return 0;
    if (VItem *item = axis->ItemAt(axis->extraPosition.get()))
        item->SetHeading(text);
    return 1;
}

void VHeaderPane::OnCurrentCellMoved(VPane *pane, const VCellCorners &range) {
    if (!ShowsMarks() || !view->selection)
        return;
    const bool newOnPane = range.startX && pane && pane->IsDataPane();
    const VRange &cursor = view->selection->anchor;
    const bool hadCurrent =
        cursor.first && (view->IsStandalone() || (view->activePane && view->activePane->IsDataPane()));
    VPos *old = orientation ? cursor.first : cursor.second;
    VPos *next = orientation ? range.startX : range.startY;
    const bool moved = newOnPane && hadCurrent && old && next && !old->IsEqual(*next);
    DocumentData *d = Doc();
    if (d && !(d->modeWord & kModeFind) && newOnPane && !view->IsStandalone() && range.startY) {
        VPos *row = range.startY;
        if (axis && !axis->CountIsKnown() &&
            ((row->flags & kPosLastReached) || row->GetIndex() == axis->CellCount() - 1))
            row->flags |= kPosEstimated;
        d->shownRecordNumber = (row->flags & kPosEstimated) ? -1 : row->GetIndex() + 1;
        if (GridViewServices().updateStatusPane)
            GridViewServices().updateStatusPane(kRecordStatusPane);
    }
    if (hadCurrent && (!newOnPane || moved))
        RedrawItem(old, 0, 0);
    if (newOnPane && (!hadCurrent || moved))
        RedrawItem(next, 1, 0);
}

void VHeaderPane::RedrawItem(VPos *position, int32_t mark, int32_t) {
    if (!position || !ShowsMarks())
        return;
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    VAxisSpan span;
    SetSpan(&span, position, position);
    RECT extent{};
    if (!GetRangeExtent(dc, span, &extent)) {
        view->GiveViewDC(dc, taken);
        return;
    }
    const POINT o = GetOriginInRoot();
    const int32_t p = TwipsPerPixel();
    OffsetRect(&extent, o.x * p, o.y * p);
    const RECT pane = GetRectInRoot();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, pane.left * p, pane.top * p, pane.right * p, pane.bottom * p);
    if (mark) {
        DrawCurrentItemMark(dc, extent);
    } else {
        RECT device{extent.left / p, extent.top / p, extent.right / p, extent.bottom / p + 1};
        InvalidateRect(HostWindow(), &device, TRUE);
        // The item repaints without its mark: the cursor is put aside for
        // the paint.
        VRange &cursor = view->selection->anchor;
        VPos *x = cursor.first, *y = cursor.second;
        cursor.first = cursor.second = nullptr;
        UpdateWindow(HostWindow());
        cursor.first = x;
        cursor.second = y;
    }
    RestoreDC(dc, saved);
    view->GiveViewDC(dc, taken);
}

void VHeaderPane::DrawCurrentItemMark(HDC dc, const RECT &rect) {
    DrawLabelBox(dc, rect, nullptr);
    // The menu arrow: a small black triangle pointing right, centred.
    const int32_t p = TwipsPerPixel();
    const int32_t cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    POINT tip[3] = {{cx - kMarkArrowWidth / 2 * p, cy - kMarkArrowHeight / 2 * p},
                    {cx - kMarkArrowWidth / 2 * p, cy + kMarkArrowHeight / 2 * p},
                    {cx + (kMarkArrowWidth - kMarkArrowWidth / 2) * p, cy}};
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, tip, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void VHeaderPane::RefreshRecordWindow() {
    DocumentData *d = Doc();
    if (axis && axis->Kind() == kKindRecordAxis && d && (d->stateFlags & kStateRecordNumberShown))
        PrefetchRecords(1);
}

void VColumnHeaderPane::SetCurrentCell(const VRange &cell) {
    if (!axis)
        return;
    SetSpan(&axis->span, Along(*this, cell), Along(*this, cell));
}

void VRowHeaderPane::SetCurrentCell(const VRange &cell) {
    if (!axis)
        return;
    SetSpan(&axis->span, Along(*this, cell), Along(*this, cell));
}

int32_t VCornerBox::DrawContents(HDC dc) {
    if ((view->renderFlags & (uint32_t(kRenderNoChrome) | uint32_t(kRenderOtherDevice))) || view->UsesPlainHeaders())
        return 0;
    if ((view->renderFlags & kRenderCopy) && !view->IsSelectionInComposite())
        return 0;
    RECT box = PaneRectTwips(*this);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &box, face);
    DeleteObject(face);
    const int32_t p = TwipsPerPixel();
    box.left += p;
    box.top += p;
    DrawLabelBox(dc, box, nullptr);
    return 0;
}

int32_t VCornerBox::OnButtonDown(MessageRecord &record) {
    if (record.message == WM_RBUTTONDOWN)
        return VPane::OnButtonDown(record);
    // The whole grid of the view's own document.
    if (HWND host = HostWindow(); host && !view->IsStandalone())
        ActivateDocumentWindow(host);
    SelectAll(view);
    return 1;
}
