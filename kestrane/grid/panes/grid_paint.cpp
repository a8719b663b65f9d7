// Data panes: painting the cells, the grid lines, the area beyond the last
// row and column, and the selection by inversion.
#include "kestrane/grid/panes/grid_pane.h"

#include <algorithm>
#include <memory>

#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/panes/crosstab_header.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/view/view_formats.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr COLORREF kGridLineColour = 0x02C0C0C0;
constexpr DWORD kPatCopy = 0x00F00021;
constexpr int32_t kFrameWidth = 3; // pixels
// The window property that lets a rendering paint unclipped (value 1).
constexpr const char *kSmartRenderProperty = "RUVSmartRender";

bool Visible(const RECT &r) { return r.right > r.left && r.bottom > r.top; }

// The cell edge marks a cell object leaves in the view's drawing state:
// bits 0-1 ask for a band along the cell's top edge, bits 2-3 along its
// left edge (the borders of its format).
constexpr uint16_t kTopEdgeMarks = 0x0003;
constexpr uint16_t kLeftEdgeMarks = 0x000C;

// The grid lines left of and above the cell at (x, y) of w × h twips (with
// lines), or in their place the edge bands its marks ask for, two pixels
// wide in the view's edge-band brushes.
void DrawEdges(HDC dc, const CellDrawState &state, int32_t x, int32_t y, int32_t w, int32_t h, bool lines,
               HBRUSH grid) {
    const int32_t p = TwipsPerPixel();
    const uint16_t marks = state.drawFlags;
    const bool left = marks & kLeftEdgeMarks, top = marks & kTopEdgeMarks;
    if (!lines && !left && !top)
        return;
    SelectObject(dc, grid);
    if (lines && !left)
        PatBlt(dc, x - p, y, p, h, kPatCopy);
    if (lines && !top)
        PatBlt(dc, x, y - p, left ? w - 2 * p : w, p, kPatCopy);
    if (left) {
        SelectObject(dc, state.firstBrush ? state.firstBrush : grid);
        PatBlt(dc, x - 2 * p, y - p, 2 * p, h + p, kPatCopy);
    }
    if (top) {
        SelectObject(dc, state.secondBrush ? state.secondBrush : grid);
        PatBlt(dc, x, y - 2 * p, w, 2 * p, kPatCopy);
    }
    if (left || top)
        SelectObject(dc, grid);
}

// A crosstab with no summary level on either axis: nothing to summarise.
bool SummarylessCrosstab(mmViewWin *view) {
    if (!view->IsSelectionInComposite())
        return false;
    const auto *across = dynamic_cast<const AGridAxis *>(view->xAxis);
    const auto *down = dynamic_cast<const AGridAxis *>(view->yAxis);
    return across && down && !across->hasSummaryLevel && !down->hasSummaryLevel;
}

// The last cell of the page header shows, when the cells stop there: a
// crosstab laid out without scroll bars (printed or previewed) ends each
// page at its bands' last whole group, not at the pane's edge.
VPos *PageLimit(mmViewWin *view, VHeaderPane *header, bool copy) {
    if (view->showScrollBars || copy || !view->IsSelectionInComposite())
        return nullptr;
    auto *band = dynamic_cast<VCrosstabHeaderPane *>(header);
    return band ? band->LimitPosition() : nullptr;
}

int32_t ItemSize(VAxis *axis, VPos *at) {
    VItem *item = axis ? axis->ItemAt(at) : nullptr;
    return item ? item->GetDrawSize() : 0;
}

} // namespace

void InvertCellMark(HDC dc, RECT r) {
    const int32_t p = TwipsPerPixel();
    r.left += p;
    r.top += p;
    r.right -= 3 * p;
    r.bottom -= 3 * p;
    if (Visible(r))
        InvertRect(dc, &r);
}

void DrawCellFrame(HDC dc, const RECT &r) {
    const int32_t p = TwipsPerPixel();
    HPEN pen = CreatePen(PS_SOLID, kFrameWidth * p, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int oldRop = SetROP2(dc, R2_NOTXORPEN);
    Rectangle(dc, r.left + p, r.top + p, r.right - p, r.bottom - p);
    SetROP2(dc, oldRop);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

int32_t AGridPane::DrawCells(HDC dc) {
    if (!view->HasParts() || !columnHeader || !rowHeader || !columnHeader->firstPosition || !rowHeader->firstPosition)
        return 0;
    const uint32_t render = view->renderFlags;
    const bool text = render & kRenderTextOutput;
    const RECT own = Geometry();
    // Text comes from a pane that shows something (the rendering shows one).
    if (text && (own.right <= own.left || own.bottom <= own.top))
        return 0;
    // A copy rendered while the current view window carries
    // "RUVSmartRender" is painted as the screen is (smart rendering): bound
    // by the pane and the paint rectangle, not only the selection.
    HWND current = AppState().currentViewWindow;
    const bool smart = (render & kRenderCopy) && current && GetPropA(current, kSmartRenderProperty);
    const bool copy = (render & kRenderCopy) && !smart;
    // A rendering stops at the selected block's far corner.
    const VCellCorners &block = view->selection->corners;
    const bool toBlockEnd = copy && block.endX && block.endY;
    VPos *const columnLimit = PageLimit(view, columnHeader, copy);
    VPos *const rowLimit = PageLimit(view, rowHeader, copy);
    // A grid window printing: the paint stops at the page's bottom and the
    // view hears where the next page begins; it prints no grid lines.
    const bool pagePrint = view->IsStandalone() && (render & kRenderOtherDevice);
    // A printed page of a table object: whole rows only, grid lines kept.
    const bool wholeRows = pagePrint || (render & kRenderPageRows);
    const bool lines = !view->UsesPlainHeaders() && !pagePrint;
    const bool noLines = render & kRenderNoChrome;
    view->renderFlags &= ~kRenderSharedStyleSelected;
    const int32_t p = TwipsPerPixel();
    const RECT r = PaneRectTwips(*this);
    RECT c = view->paintRect;
    if (!IsEverything(c) && !copy && !(render & (uint32_t(kRenderTextOutput) | uint32_t(kRenderOtherDevice)))) {
        const POINT o = GetOriginInRoot();
        c = RECT{(c.left - o.x) * p, (c.top - o.y) * p, (c.right - o.x) * p, (c.bottom - o.y) * p};
    } else {
        c = RECT{-kEverything, -kEverything, kEverything, kEverything};
    }
    RECT v = r;
    v.right = copy ? kRenderEdge : std::min<LONG>(r.right, c.right);
    v.bottom = copy ? kRenderEdge : std::min<LONG>(r.bottom, c.bottom);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // On the screen the cells are clipped to the pane and the paint
    // rectangle (not with "RUVSmartRender" 1 on the current view window);
    // the caller's clipping is put back afterwards.
    const bool clipped = !copy && !(render & kRenderOtherDevice);
    HRGN callerClip = HRGN();
    if (clipped) {
        callerClip = CreateRectRgn(0, 0, 0, 0);
        if (GetClipRgn(dc, callerClip) != 1) {
            DeleteObject(callerClip);
            callerClip = HRGN();
        }
        SelectClipRgn(dc, HRGN());
        if (!current || uintptr_t(GetPropA(current, kSmartRenderProperty)) != 1)
            IntersectClipRect(dc, v.left, v.top, v.right, v.bottom);
    }
    HBRUSH grid = CreateSolidBrush(kGridLineColour);
    VAxis *columns = view->xAxis;
    VAxis *rows = view->yAxis;
    std::unique_ptr<VPos> row(rowHeader->firstPosition->Clone());
    std::unique_ptr<VPos> column(columnHeader->firstPosition->Clone());
    int32_t x = v.left, y = v.top, lastX = v.left;
    // While the document's redraw is suspended the cells are left alone;
    // a crosstab whose axes have no summary level has none to show.
    const DocumentData *d = Doc();
    const bool suspended = d && (d->displayFlags & kDisplayRedrawSuspended);
    if ((r.top < v.bottom || text) && !row->AtEnd() && !suspended && !SummarylessCrosstab(view)) {
        while (true) {
            view->renderFlags |= kRenderRowCells;
            column.reset(columnHeader->firstPosition->Clone());
            const int32_t h = ItemSize(rows, row.get());
            VItem *rowItem = rows->ItemAt(row.get());
            if ((y + h >= c.top || text) && !column->AtEnd() && (x < v.right || text)) {
                bool firstInRow = true;
                while (true) {
                    const int32_t w = ItemSize(columns, column.get());
                    const int32_t x2 = w > 0 ? x + w : x;
                    if (text && w > 0 && rowItem) {
                        if (!firstInRow)
                            WriteCellSeparator(view);
                        firstInRow = false;
                    }
                    if (x2 >= c.left && w > 0 && rowItem) {
                        VItem *columnItem = columns->ItemAt(column.get());
                        VDisplayItem *cell = view->selection->DisplayItemAt(row.get(), column.get());
                        if (cell && columnItem)
                            cell->Paint(dc, view, x, y, rowItem, columnItem);
                        if (!noLines)
                            DrawEdges(dc, view->drawState, x, y, w, h, lines, grid);
                    }
                    view->renderFlags &= ~kRenderRowCells;
                    const bool lastOfBlock = (toBlockEnd && SamePosition(column.get(), block.endX)) ||
                                             (columnLimit && SamePosition(column.get(), columnLimit));
                    column->Next();
                    x = x2;
                    if (lastOfBlock || column->AtEnd() || (x >= v.right && !text))
                        break;
                }
            }
            if (text && rowItem)
                WriteRowEnd(view);
            lastX = x;
            y += std::max(h, 0);
            x = v.left;
            const bool lastRowOfBlock =
                (toBlockEnd && SamePosition(row.get(), block.endY)) || (rowLimit && SamePosition(row.get(), rowLimit));
            row->Next();
            if (lastRowOfBlock || (y >= v.bottom && !text) || row->AtEnd())
                break;
            if (wholeRows && y + ItemSize(rows, row.get()) > v.bottom)
                break;
        }
    }
    if (pagePrint && Visible(r))
        view->SetPageBreak(row.get());
    view->renderFlags &= ~kRenderRowCells;
    // The lines closing the last row and the last column.
    if (lines && !noLines) {
        SelectObject(dc, grid);
        if (y - p < v.bottom)
            PatBlt(dc, v.left, y - p, std::min<LONG>(lastX, v.right) - v.left, p, kPatCopy);
        if (lastX - p < v.right)
            PatBlt(dc, lastX - p, v.top, p, std::min<LONG>(y, v.bottom) - v.top, kPatCopy);
    }
    // The area beyond the last row and column.
    if (view->showScrollBars && !noLines) {
        HBRUSH empty = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        RECT below{v.left, y, v.right, v.bottom};
        RECT right{lastX, v.top, v.right, std::min<LONG>(y, v.bottom)};
        if (y < v.bottom)
            FillRect(dc, &below, empty);
        if (lastX < v.right && Visible(right))
            FillRect(dc, &right, empty);
        DeleteObject(empty);
    }
    // Both headers draw over the cells (a crosstab's group lines).
    if (!noLines && !text) {
        const RECT over{v.left, v.top, std::min<LONG>(lastX, v.right), std::min<LONG>(y, v.bottom)};
        columnHeader->DrawOverlay(dc, over);
        rowHeader->DrawOverlay(dc, over);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(grid);
    // The edge-band brushes and the borders the cells left go with the paint.
    ReleaseCellDrawState(view);
    if (clipped) {
        SelectClipRgn(dc, callerClip);
        if (callerClip)
            DeleteObject(callerClip);
    }
    view->renderFlags &= ~kRenderSharedStyleSelected;
    return 0;
}

bool AGridPane::IsSingleCell() const {
    VCellRangeBase *s = view->selection;
    if (!s || !s->anchor.first)
        return false;
    const VCellCorners &c = s->corners;
    return SamePosition(c.startX, s->anchor.first) && SamePosition(c.endX, s->anchor.first) &&
           SamePosition(c.startY, s->anchor.second) && SamePosition(c.endY, s->anchor.second);
}

int32_t AGridPane::CurrentCellHostRect(RECT *rect, int32_t retry) {
    VCellCorners cell;
    SetCornersToCell(&cell, view->selection->anchor.first, view->selection->anchor.second);
    if (!GetRangeRect(cell, rect, 0, retry))
        return 0;
    const POINT o = GetOriginInRoot();
    const int32_t p = TwipsPerPixel();
    OffsetRect(rect, o.x * p, o.y * p);
    return 1;
}

void AGridPane::InvertRange(HDC dc, const VCellCorners &range) {
    RECT r{};
    if (!GetRangeRect(range, &r, 0, 1))
        return;
    const POINT o = GetOriginInRoot();
    const int32_t p = TwipsPerPixel();
    OffsetRect(&r, (o.x - 2) * p, (o.y - 2) * p);
    r.right += 3 * p;
    r.bottom += 3 * p;
    InvertRect(dc, &r);
}

void AGridPane::ToggleCurrentCellMark(HDC dc) {
    const RECT &g = Geometry();
    if (!currentPane || !view->HasCurrentCell() || g.right <= g.left || g.bottom <= g.top)
        return;
    const int32_t p = TwipsPerPixel();
    const RECT pane = GetRectInRoot();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, pane.left * p, pane.top * p, pane.right * p, pane.bottom * p);
    RECT r{};
    if (CurrentCellHostRect(&r, 0))
        InvertCellMark(dc, r);
    RestoreDC(dc, saved);
}

void AGridPane::DrawSelection(HDC dc) {
    const RECT &g = Geometry();
    VCellRangeBase *s = view->selection;
    if (!s || g.right <= g.left || g.bottom <= g.top)
        return;
    const int32_t p = TwipsPerPixel();
    const RECT pane = GetRectInRoot();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, pane.left * p, pane.top * p, pane.right * p, pane.bottom * p);
    const bool single = IsSingleCell();
    RECT cell{};
    const bool cellShown = currentPane && s->anchor.first && CurrentCellHostRect(&cell, single ? 1 : 0);
    if (single) {
        if (cellShown)
            DrawCellFrame(dc, cell);
    } else if (s->corners.startX) {
        InvertRange(dc, s->corners);
        if (cellShown)
            InvertCellMark(dc, cell);
    }
    RestoreDC(dc, saved);
}

void AGridPane::OnSelectionChanged(const VCellCorners &next) {
    const RECT &g = Geometry();
    VCellRangeBase *s = view->selection;
    if (!s || g.right <= g.left || g.bottom <= g.top)
        return;
    const VCellCorners &old = s->corners;
    if (SamePosition(next.startX, old.startX) && SamePosition(next.startY, old.startY) &&
        SamePosition(next.endX, old.endX) && SamePosition(next.endY, old.endY))
        return;
    RECT o{}, n{};
    const bool oldShown = old.startX && GetRangeRect(old, &o, 0, 1);
    const bool newShown = next.startX && GetRangeRect(next, &n, 0, 1);
    if (oldShown && newShown && EqualRect(&o, &n))
        return;
    const int32_t p = TwipsPerPixel();
    const POINT origin = GetOriginInRoot();
    for (RECT *r : {&o, &n}) {
        OffsetRect(r, (origin.x - 2) * p, (origin.y - 2) * p);
        r->right += 3 * p;
        r->bottom += 3 * p;
    }
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    InvertDifference(dc, GetRectInRoot(), oldShown ? &o : nullptr, newShown ? &n : nullptr);
    view->GiveViewDC(dc, taken);
}
