// The grid window's rows, columns, selection, cell item and panes.
#include <algorithm>
#include <cstring>

#include "kestrane/grid/window/grid_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewwin/cell_editor.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kAlignLeftOnly = 0x0010;
// Auto-scroll start of a data pane's mouse selection.
constexpr UINT_PTR kSelectionTimer = kAutoScrollDelayTimer;

// A header's hit code as the grid's style allows it: no item hits without
// the select style, no boundaries without the resize style, and a press
// inside the selected band does nothing without the band-press style.
int32_t FilterHeaderHit(VHeaderPane *h, int32_t code, uint32_t style, bool column) {
    const uint32_t select = column ? kGridColumnSelect : kGridRowSelect;
    const uint32_t resize = column ? kGridColumnResize : kGridRowResize;
    const uint32_t band = column ? kGridColumnBandPress : kGridRowBandPress;
    int32_t low = code & 0xFF & ~(kHitOuterThird | 0x20);
    if (!(style & select))
        low &= ~kHitInside;
    if (!(style & resize))
        low &= ~kHitBoundary;
    code = (code & 0xFF00) | low;
    if ((style & band) || code != kHitInside)
        return code;
    if (!h->axis)
        return kHitInside;
    const VAxisSpan &s = h->axis->span;
    if (s.start && s.end && h->hotPosition && !h->hotPosition->IsLess(*s.start) && !h->hotPosition->IsGreater(*s.end))
        return 0;
    return kHitInside;
}

} // namespace

// ---------------------------------------------------------------------------
// Rows

AGridWinRow::AGridWinRow(AGridWinRowAxis *owner, uint16_t cells)
    : VItem(0), cellCount(cells), texts(cells), data(cells, 0), axis(owner) {}

int32_t AGridWinRow::IsFieldObject() const {
    return axis && (axis->style & (kGridRowSelect | kGridRowBandPress)) ? 1 : 0;
}

int32_t AGridWinRow::GetDrawSize() const {
    if (printHeight && axis && axis->grid && (axis->grid->renderFlags & kRenderOtherDevice))
        return printHeight;
    return axis ? axis->rowHeight : 0;
}

void AGridWinRow::OfferPrintHeight(int32_t needed) {
    if (printHeight < needed)
        printHeight = needed;
}

void AGridWinRow::SetSize(int32_t n) {
    // One height for every row.
    if (axis)
        axis->rowHeight = n;
}

const char *AGridWinRow::Text(int32_t column) const {
    if (column < 0 || column >= cellCount || !texts[size_t(column)])
        return "";
    return texts[size_t(column)]->c_str();
}

uint32_t AGridWinRow::Data(int32_t column) const {
    return column >= 0 && column < cellCount ? data[size_t(column)] : 0;
}

int32_t AGridWinRow::SetCellTextAt(int32_t column, const char *text) {
    if (column < 0 || column >= cellCount)
        return 0;
    texts[size_t(column)] = text ? std::make_unique<std::string>(text) : nullptr;
    return 1;
}

int32_t AGridWinRow::SetCellDataAt(int32_t column, uint32_t value) {
    if (column < 0 || column >= cellCount)
        return 0;
    data[size_t(column)] = value;
    return 1;
}

// ---------------------------------------------------------------------------
// Columns

int32_t AGridWinColumn::PaintHeader(HDC dc, const RECT &rect, VAxis *owner, GridViewHost *view, int32_t orientation,
                                    VPos *position) {
    RECT r = rect;
    const auto *grid = dynamic_cast<AGridWindow *>(view);
    if (grid && grid->headerClip.right > grid->headerClip.left) {
        r.left = std::max(r.left, grid->headerClip.left);
        r.right = std::min(r.right, grid->headerClip.right);
    }
    return VColumn::PaintHeader(dc, r, owner, view, orientation, position);
}

// ---------------------------------------------------------------------------
// The selection and the cell item

VDisplayItem *AGridWinSelection::DisplayItemAt(VPos *rowPosition, VPos *columnPosition) {
    auto assign = [](std::unique_ptr<VPos> &held, VPos *from) {
        if (!from)
            held.reset();
        else if (!held || !held->Assign(*from))
            held.reset(from->Clone());
    };
    assign(cell.row, rowPosition);
    assign(cell.column, columnPosition);
    auto *row = dynamic_cast<AGridWinRow *>(rowPosition && rowPosition->axis ? rowPosition->axis->ItemAt(rowPosition)
                                                                             : nullptr);
    const int32_t c = columnPosition ? columnPosition->GetIndex() : -1;
    cell.data = row ? row->Data(c) : 0;
    cell.text = row ? row->Text(c) : "";
    return &cell;
}

int32_t AGridWinCellItem::IsActiveObject() const {
    auto *col = column && column->axis ? dynamic_cast<AGridWinColumn *>(column->axis->ItemAt(column.get())) : nullptr;
    auto *r = row && row->axis ? dynamic_cast<AGridWinRow *>(row->axis->ItemAt(row.get())) : nullptr;
    if ((col && col->readOnly) || (r && r->readOnly))
        return 0;
    if (!col || !col->valueSet || !col->value || !text || !text[0])
        return 1;
    // A text that begins the column's value (Y, Ye, Yes of "Yes") is fixed.
    return std::strncmp(text, col->value, std::strlen(text)) == 0 ? 0 : 1;
}

VCellEditor *AGridWinCellItem::CreateEditor(GridViewHost *, CellEditSite *site, VItem *, VItem *columnItem, uint32_t) {
    auto *col = dynamic_cast<AGridWinColumn *>(columnItem);
    if (col && col->editor)
        return new VListEditor(site, col->editor, col->editorKind == kGwEditorCombo ? kEditorCombo : kEditorListBox);
    // The plain in-place edit: the cell takes its text as it stands.
    auto *editor = new VCellEditor(site, HWND(), kEditorText);
    if (col && col->textLimit)
        editor->textLimit = col->textLimit;
    return editor;
}

int32_t AGridWinCellItem::GetCellText(VItem *rowItem, VItem *columnItem, const VCellFormat *) {
    (void)columnItem;
    auto *r = dynamic_cast<AGridWinRow *>(rowItem);
    const int32_t c = ColumnIndex();
    SetCellTextBuffer(r ? r->Text(c) : (text ? text : ""));
    SetCurrentTextBlock(HGLOBAL());
    return 1;
}

int32_t AGridWinCellItem::GetEditText(VItem *rowItem, VItem *columnItem, char *buffer, int32_t bufferSize, int32_t,
                                      std::string *holder) {
    if (!buffer && !holder)
        return IsActiveObject();
    GetCellText(rowItem, columnItem, nullptr);
    if (holder)
        *holder = CellTextBuffer();
    else if (bufferSize > 0) {
        std::strncpy(buffer, CellTextBuffer(), size_t(bufferSize));
        buffer[bufferSize - 1] = '\0';
    }
    return 1;
}

uint16_t AGridWinCellItem::DefaultAlignment(VItem *columnItem) {
    if (columnItem && columnItem->GetCellFormat())
        return columnItem->GetCellFormat()->style.font.fontFlags & kAlignMask;
    if (grid && (grid->renderFlags & (kRenderOtherDevice | kRenderMeasuring)))
        return kAlignLeftOnly;
    return kAlignDefaultText;
}

const VCellFormat *AGridWinCellItem::GetEffectiveFormat(GridViewHost *view, VItem *, VItem *columnItem, VCellFormat *) {
    if (columnItem && columnItem->GetCellFormat())
        return columnItem->GetCellFormat();
    return view ? view->DefaultCellFormat() : nullptr;
}

int32_t AGridWinCellItem::Paint(HDC dc, GridViewHost *view, int32_t x, int32_t y, VItem *rowItem, VItem *columnItem) {
    if (!view || !(view->RenderFlags() & kRenderMeasuring))
        return VDisplayItem::Paint(dc, view, x, y, rowItem, columnItem);
    auto *r = dynamic_cast<AGridWinRow *>(rowItem);
    if (!dc || !r || !columnItem)
        return 0;
    VCellFormat scratch;
    const VCellFormat *f = GetEffectiveFormat(view, rowItem, columnItem, &scratch);
    SelectDrawStyle((f ? f : &scratch)->style, kSelectFont);
    GetCellText(rowItem, columnItem, f);
    const int32_t pixel = ZoomDivisor();
    const int32_t inset = kCellTextInset * pixel;
    // The row's own height, not what an earlier cell of it offered.
    const int32_t height = r->axis ? r->axis->rowHeight : 0;
    RECT block{x + inset, y, x + columnItem->GetDrawSize() - pixel - inset, y + height};
    DrawTextA(dc, CellTextBuffer(), -1, &block, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    r->OfferPrintHeight(block.bottom - block.top + height - tm.tmHeight);
    return 0;
}

int32_t AGridWinCellItem::SetCellText(VItem *rowItem, VItem *, const char *value) {
    auto *r = dynamic_cast<AGridWinRow *>(rowItem);
    if (!r || !r->SetCellTextAt(ColumnIndex(), value))
        return 0;
    text = r->Text(ColumnIndex());
    return 1;
}

int32_t AGridWinCellItem::SetCellData(VItem *rowItem, VItem *columnItem, uint32_t value) {
    auto *r = dynamic_cast<AGridWinRow *>(rowItem);
    if (!r || !r->SetCellDataAt(ColumnIndex(), value))
        return 0;
    data = value;
    auto *col = dynamic_cast<AGridWinColumn *>(columnItem);
    if (col && col->editorKind == kGwEditorCombo && col->editor) {
        // The text of the entry carrying the value, "" when none does.
        std::string entry;
        const LRESULT count = SendMessageA(col->editor, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            if (uint32_t(SendMessageA(col->editor, CB_GETITEMDATA, WPARAM(i), 0)) != value)
                continue;
            const LRESULT length = SendMessageA(col->editor, CB_GETLBTEXTLEN, WPARAM(i), 0);
            if (length > 0) {
                entry.assign(size_t(length) + 1, '\0');
                SendMessageA(col->editor, CB_GETLBTEXT, WPARAM(i), LPARAM(entry.data()));
                entry.resize(std::strlen(entry.c_str()));
            }
            break;
        }
        SetCellText(rowItem, columnItem, entry.c_str());
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Panes

AGridWinPane::AGridWinPane(AGridWindow *owner, int32_t index) : AGridPane(owner, new RECT{}, index) {}

int32_t AGridWinPane::OnButtonDown(MessageRecord &record) {
    const int32_t answer = AGridPane::OnButtonDown(record);
    auto *grid = static_cast<AGridWindow *>(view);
    if (!(grid->standalone & kGridDragSelect))
        KillTimer(HostWindow(), kSelectionTimer);
    return answer;
}

int32_t AGridWinPane::OnMouseMove(MessageRecord &record) {
    auto *grid = static_cast<AGridWindow *>(view);
    return (grid->standalone & kGridDragSelect) ? AGridPane::OnMouseMove(record) : 0;
}

AGridWinColumnHeader::AGridWinColumnHeader(AGridWindow *owner) : VColumnHeaderPane(owner, new RECT{}) {}

int32_t AGridWinColumnHeader::DrawContents(HDC dc) {
    auto *grid = static_cast<AGridWindow *>(view);
    const RECT outer = grid->headerClip;
    grid->headerClip = PaneRectTwips(*this);
    const int32_t answer = DrawHeadings(dc);
    grid->headerClip = outer;
    return answer;
}

int32_t AGridWinColumnHeader::DrawHeadings(HDC dc) {
    // Printed headings are left-aligned and underlined, without lines.
    VAxis *a = axis;
    if (!a || !(view->renderFlags & kRenderOtherDevice))
        return VColumnHeaderPane::DrawContents(dc);
    const uint16_t flags = a->headerFormat.style.font.fontFlags;
    const uint32_t line = a->headerFormat.style.lineColour;
    a->headerFormat.style.font.fontFlags = uint16_t((flags & ~0x0070u) | 0x0010u | 0x0004u);
    a->headerFormat.style.lineColour = 0xFF000000u;
    const int32_t answer = VColumnHeaderPane::DrawContents(dc);
    a->headerFormat.style.font.fontFlags = flags;
    a->headerFormat.style.lineColour = line;
    return answer;
}

int32_t AGridWinColumnHeader::HitTest(POINT point, int32_t selectMode, int32_t insertMode) {
    const int32_t code = VColumnHeaderPane::HitTest(point, selectMode, insertMode);
    hitCode = uint16_t(FilterHeaderHit(this, code, uint32_t(view->standalone), true));
    return hitCode;
}

void AGridWinColumnHeader::OnScrolled(HDC dc, VPos *, int32_t) {
    VPos *last = axis ? axis->LastPosition() : nullptr;
    if (!last || !firstPosition || firstPosition->AtEnd())
        return;
    VAxisSpan rest;
    rest.start.reset(firstPosition->Clone());
    rest.end.reset(last->Clone());
    RECT r{};
    if (!GetRangeExtent(dc, rest, &r))
        return;
    const int32_t p = TwipsPerPixel();
    const POINT o = GetOriginInRoot();
    RECT device{r.left / p + o.x, r.top / p + o.y, r.right / p + o.x, r.bottom / p + o.y};
    InvalidateRect(HostWindow(), &device, TRUE);
}

int32_t AGridWinColumnHeader::GetRangeExtent(HDC dc, const VAxisSpan &span, RECT *rect) {
    if (!VColumnHeaderPane::GetRangeExtent(dc, span, rect))
        return 0;
    const RECT pane = PaneRectTwips(*this);
    rect->left = std::max(rect->left, pane.left);
    rect->right = std::min(rect->right, pane.right);
    return 1;
}

AGridWinRowHeader::AGridWinRowHeader(AGridWindow *owner) : VRowHeaderPane(owner, new RECT{}) {}

int32_t AGridWinRowHeader::HitTest(POINT point, int32_t selectMode, int32_t insertMode) {
    const int32_t code = VRowHeaderPane::HitTest(point, selectMode, insertMode);
    hitCode = uint16_t(FilterHeaderHit(this, code, uint32_t(view->standalone), false));
    return hitCode;
}

int32_t AGridWinRowHeader::DrawContents(HDC dc) {
    if (!view->showScrollBars)
        return 0;
    // Blank raised boxes, one per row.
    RECT r = MapRectToRoot(dc);
    const bool other = view->renderFlags & kRenderOtherDevice;
    const int saved = SaveDC(dc);
    if (other)
        OffsetRect(&r, -r.left, -r.top);
    else
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    HGDIOBJ oldBrush = SelectObject(dc, face);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (axis && firstPosition) {
        std::unique_ptr<VPos> walk(firstPosition->Clone());
        int32_t top = r.top;
        while (!walk->AtEnd() && top < r.bottom) {
            VItem *item = axis->ItemAt(walk.get());
            const int32_t h = item ? item->GetDrawSize() : 0;
            if (h > 0) {
                DrawLabelBox(dc, RECT{r.left, top, r.right, top + h}, "");
                top += h;
            }
            walk->Next();
        }
    }
    RestoreDC(dc, saved);
    return 0;
}
