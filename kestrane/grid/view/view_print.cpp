// Page set-up and printing of a worksheet view.
#include "kestrane/grid/view/view_print.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/data/field_widths.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/data/table_paint.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/page_setup.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

int32_t mmViewWin::SetUpPage(int32_t printerChange, HGLOBAL devMode) {
    return SetUpGridViewPage(this, printerChange, devMode);
}

int32_t SetUpGridViewPage(mmViewWin *view, int32_t printerChange, HGLOBAL devMode) {
    if (!view || !View()) {
        if (devMode)
            GlobalFree(devMode);
        return 0;
    }
    // Asked while the view prints (the print dialog chose another printer
    // or paper): the document's own view takes the change, and the print
    // goes on over a layout made for it, entered as deep as before.
    const int32_t printing = (devMode || printerChange) ? view->renderNesting : 0;
    if (printing) {
        if (ViewData *lv = View(); lv && AppState().currentViewDataHandle == view->printLayout)
            lv->gridObject = nullptr;
        while (view->renderNesting)
            LeaveRenderContext(view, false);
    }
    // A view showing its pages leaves them for the set-up and shows them
    // again afterwards (in the resting mode, without touching the
    // document's mode word), from a layout made for the new page.
    const bool inMode = view->renderMode != 0;
    if (inMode)
        LeaveGridViewMode(view, false);
    ViewData *v = View();
    if (!v)
        return 0;
    int changed = 0, printer = printerChange ? 1 : 0;
    if (devMode || printerChange) {
        // Given data (none for a printer change alone) replaces the view's.
        if (v->printerSetup && v->printerSetup != devMode)
            GlobalFree(v->printerSetup);
        v->printerSetup = devMode;
        changed = 1;
    } else {
        DocumentData *d = Doc();
        const uint16_t held = d ? uint16_t(d->stateFlags & kStateRedrawHeld) : 0;
        if (d && inMode)
            d->stateFlags |= kStateRedrawHeld;
        HGLOBAL mode = v->printerSetup;
        changed = RunPageSetup(&mode, &printer);
        if ((d = Doc()) != nullptr && inMode)
            d->stateFlags = uint16_t((d->stateFlags & ~kStateRedrawHeld) | held);
        if ((v = View()) == nullptr)
            return 0;
        // The dialog answers the device mode it leaves (the same block, a
        // new one, or none for a printer without one).
        if (changed)
            v->printerSetup = mode;
        if (HWND host = view->HostWindow())
            InvalidateRect(host, nullptr, TRUE);
    }
    if (changed) {
        if (printer)
            RelayoutAllDocuments(HGLOBAL());
        else
            UpdateViewPageMetrics();
        DropGridPrintLayout(view);
    }
    if (inMode)
        EnterGridViewMode(view, kRenderModeLayout, false);
    if (printing) {
        if (!view->printLayout)
            view->printLayout = MakeGridPrintLayout(view, HGLOBAL());
        for (int32_t i = 0; i < printing; ++i)
            EnterRenderContext(view, false);
        // The pages are laid out anew for the new layout.
        if (DocumentData *d = Doc()) {
            d->modeWord &= uint16_t(~kModeDesign);
            TruncatePageCache(d, 0);
        }
        if (ViewData *lv = View(); lv && view->printLayout && AppState().currentViewDataHandle == view->printLayout)
            lv->gridObject = view;
    }
    return changed ? 1 : 0;
}

int32_t CallViewPageSetUp(mmViewWin *view, int32_t printerChange, HGLOBAL devMode) {
    if (view)
        return SetUpGridViewPage(view, printerChange, devMode);
    if (devMode)
        GlobalFree(devMode);
    return 0;
}

namespace {

// Heights of the page header with the title and of the page footer with
// the date or page number, in document units.
constexpr int32_t kTitleHeaderHeight = 8960;
constexpr int32_t kDateFooterHeight = 5120;
// Grid flags: a title in the page header, the date and the page number in
// the footer.
constexpr uint16_t kGridFlagTitle = 0x0001;
constexpr uint16_t kGridFlagDate = 0x0004;
constexpr uint16_t kGridFlagPageNumber = 0x0008;
constexpr uint16_t kLayoutSecondFlag = 0x0002;
constexpr uint32_t kLayoutPaper = 0xFFFFFF; // the root panel's colour
constexpr AreaRef kPageHeader{1, nullptr};
constexpr AreaRef kPageFooter{2, nullptr};
constexpr int32_t kPartMarginPixels = 4;
constexpr int kPageFormatRoom = 64;
constexpr const char *kPageMarker = "<<#>>";

// A copy of a device mode block (null for none or without memory).
HGLOBAL CopyDevMode(HGLOBAL mode) {
    if (!mode)
        return HGLOBAL();
    const size_t size = GlobalSize(mode);
    HGLOBAL copy = size ? GlobalAlloc(GMEM_MOVEABLE, size) : HGLOBAL();
    const void *from = copy ? GlobalLock(mode) : nullptr;
    void *to = from ? GlobalLock(copy) : nullptr;
    if (to)
        std::memcpy(to, from, size);
    if (to)
        GlobalUnlock(copy);
    if (from)
        GlobalUnlock(mode);
    if (copy && !to) {
        GlobalFree(copy);
        return HGLOBAL();
    }
    return copy;
}

// Adds templ (made) to area marked as generated; false when refused.
bool AddGenerated(DesignObject &templ, const AreaRef &area) {
    templ.area = area;
    const uint16_t index = AddDesignObject(templ, 0, area);
    DesignObject *o = index ? ObjectAt(index) : nullptr;
    if (!o) {
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
        return false;
    }
    o->areaWord |= kGeneratedObjectMark;
    return true;
}

// A field box of field at rect (absolute) in the body, without a label.
// How wide a column's box must be on paper: the widest of its values in
// the first records, measured in the box's own font on the font reference
// (the printer's), in document units, with the box's frame and one
// character's room. A column sized on the screen can be narrower than its
// values printed, and a printed box cuts what passes its edge.
int32_t PrintedValueWidth(DesignObject *box, FieldID field) {
    constexpr uint32_t kOuterBounds = 1, kInnerBounds = 2;
    SelectDrawStyle(box->style, kSelectFont);
    const int32_t character = CharacterCellWidth();
    const std::vector<int32_t> widest = MeasureFieldWidths(&field, 1, false, kMeasuredRecords, character);
    const RECT outer = FieldBoxRect(box, kOuterBounds), inner = FieldBoxRect(box, kInnerBounds);
    const int32_t frame = (outer.right - outer.left) - (inner.right - inner.left);
    return (widest.empty() ? 0 : widest[0] + character) * kZoomHundredPercent + std::max(frame, 0);
}

// A column's field box at rect (absolute) in the body, widened to its
// printed values; its width, 0 when it could not be made.
int32_t AddColumnField(FieldID field, const RECT &rect, const AreaRef &body) {
    DesignObject templ{};
    SetAreaOriginFromRef(body);
    if (!SetObjectKindProc(ObjField, &templ) || !templ.proc)
        return 0;
    FieldBoxCreateSpec spec;
    spec.field = field;
    spec.rect = rect;
    spec.labelBits = 0;
    if (!SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)))
        return 0;
    RECT placed = rect;
    placed.right = placed.left + std::max<int32_t>(rect.right - rect.left, PrintedValueWidth(&templ, field));
    SetObjectRect(&templ, placed);
    return AddGenerated(templ, body) ? placed.right - placed.left : 0;
}

// A heading text at rect (absolute) in the page header.
bool AddColumnHeading(const char *text, const RECT &rect) {
    DesignObject templ{};
    SetAreaOriginFromRef(kPageHeader);
    if (!SetObjectKindProc(ObjText, &templ) || !templ.proc)
        return false;
    CreateRecord record = ProcessCreateRecord();
    record.rect = rect;
    TextCreate create{&record, text ? text : ""};
    if (!SendObjectMessage(&templ, ObjMsgCreate, kTextCreateWithText, reinterpret_cast<uintptr_t>(&create)))
        return false;
    return AddGenerated(templ, kPageHeader);
}

// A part's text object: made in area from the text (its markers merged
// when shown), then sized by place from the text's width in the object's
// font (document units, the layout is made at 100 %); not marked generated,
// so a refresh of the columns keeps it.
template <class Place>
bool AddPartText(const std::string &text, uint16_t markerFlags, const AreaRef &area, Place place) {
    DesignObject templ{};
    SetAreaOriginFromRef(area);
    if (!SetObjectKindProc(ObjText, &templ) || !templ.proc)
        return false;
    CreateRecord record = ProcessCreateRecord();
    record.rect = GetAreaRect(area);
    TextCreate create{&record, text.c_str()};
    if (!SendObjectMessage(&templ, ObjMsgCreate, kTextCreateWithText, reinterpret_cast<uintptr_t>(&create)))
        return false;
    TextBlockHeader header;
    header.textFlags = markerFlags;
    bool made = !markerFlags || SetTextBlock(&templ, MakePlainTextBlock(text, header));
    SelectDrawStyle(templ.style, kSelectFont);
    HDC dc = AppState().measuringDC ? AppState().measuringDC : AppState().viewDC;
    SIZE size{};
    if (dc && !text.empty())
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    const int32_t width = (size.cx + 2 * kPartMarginPixels) * kZoomHundredPercent;
    const int32_t line = (std::max<int32_t>(size.cy, tm.tmHeight) + 2) * kZoomHundredPercent;
    templ.area = area;
    if (made) {
        SetObjectRect(&templ, place(GetAreaRect(area), width, line));
        made = AddDesignObject(templ, 0, area) != 0;
    }
    if (!made)
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
    return made;
}

// The "Page <<#>>" text of the page-number part: the page format with the
// page marker in its number's place (after the format without one).
std::string PageNumberText() {
    char format[kPageFormatRoom] = "";
    if (!LoadResString(IDS_GRID_PAGE_FORMAT, format, sizeof format))
        format[0] = 0;
    std::string text = format;
    const size_t at = text.find("%d");
    if (at == std::string::npos)
        return text + (text.empty() ? "" : " ") + kPageMarker;
    return text.replace(at, 2, kPageMarker);
}

// The title centred across the page header's top, the date at the left of
// the page footer and the page number at its right, each one line of text
// in the middle of the area's height.
void MakeLayoutPart(uint16_t part, const AreaRef &area, const char *title) {
    auto line = [](const RECT &b, int32_t height) {
        const int32_t top = b.top + std::max<int32_t>(0, (b.bottom - b.top - height) / 2);
        return RECT{b.left, top, b.right, std::min<int32_t>(b.bottom, top + height)};
    };
    if (part == kGridFlagTitle && title && *title) {
        AddPartText(title, 0, area, [&](const RECT &b, int32_t width, int32_t height) {
            RECT r = line(b, height);
            width = std::min<int32_t>(width, b.right - b.left);
            r.left = b.left + (b.right - b.left - width) / 2;
            r.right = r.left + width;
            return r;
        });
    } else if (part == kGridFlagDate) {
        AddPartText(StoredMarkerText(DateMarkerId, 1, 0), kTextFieldMarkers | kTextAnyMarkers, area,
                    [&](const RECT &b, int32_t, int32_t height) {
                        RECT r = line(b, height);
                        r.right = b.left + (b.right - b.left) / 2;
                        return r;
                    });
    } else if (part == kGridFlagPageNumber) {
        // Room for a number of five digits in place of the marker.
        AddPartText(PageNumberText(), kTextAnyMarkers, area, [&](const RECT &b, int32_t width, int32_t height) {
            RECT r = line(b, height);
            r.left = b.right - std::min<int32_t>(width, (b.right - b.left) / 2);
            return r;
        });
    }
}

// The page header stands inside the page's body at its top and the footer
// at its bottom, each keeping its height: the records' rows are laid out
// between them, so every part of the page lies on the printed page.
void PlaceStripsInsideBody() {
    ViewData *v = View();
    if (!v)
        return;
    const RECT body = v->bodyRect;
    RECT &header = v->areaRect[0];
    RECT &footer = v->areaRect[1];
    const int32_t room = std::max<int32_t>(0, body.bottom - body.top);
    const int32_t headerHeight = std::clamp<int32_t>(header.bottom - header.top, 0, room);
    const int32_t footerHeight = std::clamp<int32_t>(footer.bottom - footer.top, 0, room - headerHeight);
    header = RECT{body.left, body.top, body.right, body.top + headerHeight};
    footer = RECT{body.left, body.bottom - footerHeight, body.right, body.bottom};
    RecomputeViewLayout(nullptr);
}

// The layout made current for its making: the document at 100 % in
// design; the current view, zoom, mode and state words and the join's
// changed byte as they were afterwards.
class LayoutEditing {
  public:
    LayoutEditing(mmViewWin *view, HGLOBAL layout)
        : view_(view), doc_(Doc()), kept_(view->printLayout), changed_(doc_ && doc_->join ? doc_->join->changed : 0),
          zoom_(doc_ ? doc_->zoomDivisor : kZoomHundredPercent) {
        view_->printLayout = layout;
        EnterRenderContext(view_, false);
        if (doc_) {
            doc_->zoomDivisor = kZoomHundredPercent;
            doc_->modeWord = uint16_t((doc_->modeWord & ~kModeRecordsShown) | kModeDesign);
        }
        ResetDrawingObjects();
    }
    ~LayoutEditing() {
        LeaveRenderContext(view_, false);
        view_->printLayout = kept_;
        if (doc_) {
            doc_->zoomDivisor = zoom_;
            if (doc_->join && !changed_)
                doc_->join->changed = 0;
        }
        ResetDrawingObjects();
    }
    LayoutEditing(const LayoutEditing &) = delete;
    LayoutEditing &operator=(const LayoutEditing &) = delete;

  private:
    mmViewWin *view_;
    DocumentData *doc_;
    HGLOBAL kept_;
    uint8_t changed_;
    int32_t zoom_;
};

void MakePrintPart(uint16_t part, const AreaRef &area, const char *title) {
    const GridViewHooks &h = GridViewServices();
    if (part == kGridFlagTitle && h.ATitlePartAssistant)
        h.ATitlePartAssistant(area, title);
    else if (part == kGridFlagDate && h.ADatePartAssistant)
        h.ADatePartAssistant(area);
    else if (part == kGridFlagPageNumber && h.APageNoPartAssistant)
        h.APageNoPartAssistant(area);
    else
        MakeLayoutPart(part, area, title);
}

// The band of a crosstab's layout: docked at the top of the body, shown
// once at the start of the pages (a fixed band of the whole table).
constexpr uint16_t kCrosstabBand = kPanelFixedBand | kPanelTop;

// The static table object of a crosstab's layout (the first there is).
DesignObject *LayoutTableObject() {
    ObjectTableDescriptor *table = CurrentObjectTable();
    for (uint16_t i = 1; table && i <= table->highestIndex && i != 0; ++i)
        if (DesignObject *o = ObjectAt(i); o && StaticTableGrid(o))
            return o;
    return nullptr;
}

// The room of a page between the page header and footer, less a pixel.
int32_t CrosstabBandRoom() {
    const RECT header = GetAreaRect(kPageHeader), footer = GetAreaRect(kPageFooter);
    return std::max<int32_t>(footer.top - header.bottom - kUnitsPerTwip * PixelTwips(), 0);
}

// The crosstab's band as tall as its table printed page by page (the
// headings repeated on every page, no group cut), at least room.
void FitCrosstabBand(DesignObject *table, int32_t room) {
    AGridData *grid = StaticTableGrid(table);
    PanelEntry *band = grid ? FindContainerPanel(table->area.container, table->area.code) : nullptr;
    if (!band)
        return;
    // Measured afresh for this layout's pages; the page query also counts
    // the pages across.
    SetAreaOriginFromRef(table->area);
    grid->printWidth = grid->printHeight = 0;
    RECT r{};
    SendObjectMessage(table, kObjMsgPageQuery, kTablePaintOutput, reinterpret_cast<uintptr_t>(&r));
    const int32_t height = std::max<int32_t>(room, r.bottom - r.top);
    if (band->size == height)
        return;
    table->area.container->rect.bottom += height - band->size;
    band->size = height;
    RecomputeViewLayout(nullptr);
    SetAreaOriginFromRef(table->area);
    r = GetAreaRect(table->area);
    SetObjectRect(table, r);
}

// The crosstab's part of a new layout: below the page header, a band as
// tall as the room left above the footer (less a pixel, so that the rows
// of the records after it, which show nothing, stay on its page) holding
// the table object; the body of the rows has no height.
void LayOutCrosstabForPrint(mmViewWin *view, HGLOBAL layout) {
    ViewData *lv = View();
    auto *root = lv ? static_cast<PanelContainer *>(lv->rootContainer) : nullptr;
    if (!root)
        return;
    const RECT header = GetAreaRect(kPageHeader);
    const int32_t room = CrosstabBandRoom();
    root->rect.top = header.bottom;
    root->rect.bottom = header.bottom;
    PanelEntry band{};
    band.flags = kCrosstabBand;
    band.size = room;
    // No line, fill or shadow: the band shows the table object alone.
    band.style = AreaStyle{kNoColour, kNoColour, 0, kNoColour, 0, 0};
    band.styleRef = kNoStyleRef;
    AreaRef ref{kAreaContainerBody, root};
    if (!InsertContainerPanel(&ref, &band))
        return;
    RecomputeViewLayout(nullptr);
    if (const uint16_t index = AddGridTableObject(view, layout, ref))
        FitCrosstabBand(ObjectAt(index), room);
    RecomputeViewLayout(nullptr);
}

// The grid-view field of the view's layout while it is current (cleared
// before the layout goes: the layout never owns the view).
void SetLayoutGrid(mmViewWin *view, mmViewWin *grid) {
    if (ViewData *lv = View(); lv && view->printLayout && AppState().currentViewDataHandle == view->printLayout)
        lv->gridObject = grid;
}

} // namespace

int32_t LayOutTableColumnsForPrint(mmViewWin *view, HGLOBAL layout) {
    auto *list = view ? dynamic_cast<VListAxis *>(view->xAxis) : nullptr;
    ViewData *v = View();
    if (!list || !layout || !v || AppState().currentViewDataHandle != layout)
        return 0;
    const AreaRef body{kAreaContainerBody, static_cast<PanelContainer *>(v->rootContainer)};
    RECT bodyRect = GetAreaRect(body);
    const RECT header = GetAreaRect(kPageHeader);
    const int32_t rowHeight = kUnitsPerTwip * view->yAxis->RowItemSize();
    const int32_t headingHeight = kUnitsPerTwip * list->HeaderSize();
    int32_t x = bodyRect.left, placed = 0;
    // Every column is laid out, also past the body's right edge: the
    // printed page takes what fits, nothing is dropped.
    for (VItem *item : list->items) {
        int32_t width = item ? kUnitsPerTwip * item->GetDrawSize() : 0;
        if (width <= 0)
            continue;
        if (x + width > bodyRect.right) {
            // A column reaching past the body's right edge is kept: the
            // body is read again once its change is applied.
            ApplyViewHeightChange(v);
            bodyRect = GetAreaRect(body);
        }
        const RECT cell{x, bodyRect.top, x + width, bodyRect.top + rowHeight};
        // The box may come out wider than the column on the screen: the
        // heading and the next column follow its width.
        const int32_t printed = AddColumnField(item->GetFieldId(), cell, body);
        if (printed > width && x + printed > bodyRect.right && x + width <= bodyRect.right) {
            ApplyViewHeightChange(v);
            bodyRect = GetAreaRect(body);
        }
        width = std::max(width, printed);
        const RECT heading{x, header.bottom - headingHeight, x + width, header.bottom};
        if (printed && AddColumnHeading(item->GetHeading(), heading))
            ++placed;
        x += width;
    }
    RecomputeViewLayout(nullptr);
    return placed;
}

uint16_t AddGridTableObject(mmViewWin *view, HGLOBAL layout, const AreaRef &area) {
    if (!view || !layout || AppState().currentViewDataHandle != layout)
        return 0;
    SetAreaOriginFromRef(area);
    const RECT panel = GetAreaRect(area);
    DesignObject templ{};
    if (!SetObjectKindProc(ObjTable, &templ) || !templ.proc)
        return 0;
    // A copy of what the view shows: the object holds it (static).
    AGridData *grid = MakeGridDataFromView(view);
    if (!grid)
        return 0;
    if (!SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(grid))) {
        delete grid;
        return 0;
    }
    templ.area = area;
    SetObjectRect(&templ, panel);
    const uint16_t index = AddDesignObject(templ, 0, area);
    if (!index)
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
    return index;
}

HGLOBAL MakeGridPrintLayout(mmViewWin *view, HGLOBAL existing) {
    DocumentData *d = Doc();
    ViewData *current = View();
    if (!view || !view->HasParts() || !d || !current)
        return HGLOBAL();
    HGLOBAL layout = existing ? existing : CreateViewData(d->join, kViewKindReport, nullptr, ViewListing::Unlisted);
    if (!layout)
        return HGLOBAL();
    if (auto *lv = static_cast<ViewData *>(GlobalLock(layout))) {
        HGLOBAL setup = CopyDevMode(current->printerSetup);
        if (lv->printerSetup)
            GlobalFree(lv->printerSetup);
        lv->printerSetup = setup;
        lv->viewFlags2 |= kLayoutSecondFlag;
        lv->viewFlags = kViewKindReport;
        lv->gridObject = nullptr;
        // The pages run over the worksheet's table, on white.
        auto *root = static_cast<PanelContainer *>(lv->rootContainer);
        const auto *from = static_cast<const PanelContainer *>(current->rootContainer);
        if (root && from)
            root->tableNumber = from->tableNumber;
        if (root)
            root->style.fillColour = kLayoutPaper;
        GlobalUnlock(layout);
    }
    LayoutEditing editing(view, layout);
    // The pages are those of the set-up taken (its paper and orientation),
    // not of the printer's defaults the new block was made with.
    UpdateViewPageMetrics();
    if (view->gridFlags & kGridFlagTitle) {
        RECT r = GetAreaRect(kPageHeader);
        r.bottom = r.top + kTitleHeaderHeight;
        SetAreaRect(kPageHeader, r);
        MakePrintPart(kGridFlagTitle, kPageHeader, view->title.c_str());
    }
    if (view->gridFlags & (kGridFlagDate | kGridFlagPageNumber)) {
        RECT r = GetAreaRect(kPageFooter);
        r.top = r.bottom - kDateFooterHeight;
        SetAreaRect(kPageFooter, r);
        for (uint16_t part : {kGridFlagDate, kGridFlagPageNumber})
            if (view->gridFlags & part)
                MakePrintPart(part, kPageFooter, nullptr);
    }
    if (dynamic_cast<VListAxis *>(view->xAxis)) {
        // Room for the headings below what the header holds.
        const int32_t p = PixelTwips();
        RECT r = GetAreaRect(kPageHeader);
        r.bottom += kUnitsPerTwip * (view->xAxis->HeaderSize() + 3 * p);
        SetAreaRect(kPageHeader, r);
        PlaceStripsInsideBody();
        r = GetAreaRect(kPageHeader);
        // The body is one row high below the headings: the report repeats
        // it for every record.
        if (ViewData *lv = View(); lv && lv->rootContainer) {
            auto *root = static_cast<PanelContainer *>(lv->rootContainer);
            root->rect.top = r.bottom + kUnitsPerTwip * p;
            root->rect.bottom = root->rect.top + kUnitsPerTwip * view->yAxis->RowItemSize();
            RecomputeViewLayout(nullptr);
        }
        LayOutTableColumnsForPrint(view, layout);
    } else if (view->IsSelectionInComposite()) {
        PlaceStripsInsideBody();
        LayOutCrosstabForPrint(view, layout);
    }
    return layout;
}

int32_t RefreshGridPrintLayout(mmViewWin *view) {
    if (!view || !view->HasParts() || !view->printLayout || !Doc())
        return 0;
    LayoutEditing editing(view, view->printLayout);
    // What the layout generated goes and is made again; the rest (the
    // title, date and page-number parts) stays.
    ObjectTableDescriptor *table = CurrentObjectTable();
    for (uint16_t i = table ? uint16_t(table->highestIndex) : 0; i >= 1; --i)
        if (DesignObject *o = ObjectAt(i); o && o->proc && (o->areaWord & kGeneratedObjectMark))
            DeleteDesignObject(i, 0, 1);
    if (dynamic_cast<VListAxis *>(view->xAxis))
        LayOutTableColumnsForPrint(view, view->printLayout);
    // A crosstab's table object keeps its place and shows the grid as it
    // is now.
    if (DesignObject *table = view->IsSelectionInComposite() ? LayoutTableObject() : nullptr) {
        ReplaceStaticTableGrid(table, MakeGridDataFromView(view));
        FitCrosstabBand(table, CrosstabBandRoom());
    }
    return 1;
}

void DropGridPrintLayout(mmViewWin *view) {
    if (!view || !view->printLayout)
        return;
    if (auto *lv = static_cast<ViewData *>(GlobalLock(view->printLayout))) {
        if (lv->printerSetup)
            GlobalFree(lv->printerSetup);
        lv->printerSetup = HGLOBAL();
        GlobalUnlock(view->printLayout);
    }
    DestroyViewData(view->printLayout);
    view->printLayout = HGLOBAL();
}

PagesOutputFrame::PagesOutputFrame(mmViewWin *view) : view_(view) {
    if (HWND host = view->HostWindow())
        ActivateDocumentWindow(host);
    EnterRenderContext(view, false);
    if (DocumentData *d = Doc())
        d->modeWord &= uint16_t(~kModeDesign);
    keep_.emplace();
    // The layout names its grid meanwhile: a printer or paper chosen in the
    // print dialog is the grid's page set-up (CallViewPageSetUp).
    SetLayoutGrid(view, view);
}

PagesOutputFrame::~PagesOutputFrame() {
    keep_.reset();
    SetLayoutGrid(view_, nullptr);
    LeaveRenderContext(view_, false);
}

int32_t PrintGridView(mmViewWin *view, uint16_t mode) {
    if (!view || !view->HasParts())
        return 0;
    HWND host = view->HostWindow();
    if (view->cellEditor && view->activePane && !view->activePane->EndCellEdit(0))
        return 0;
    // The pages shown are the ones printed; a grid without them shows them
    // for the print and comes back afterwards, the table set installed and
    // ended (or kept by a crosstab) as the pages' own command does.
    const bool toggled = host && view->renderMode != kRenderModeLayout;
    if (toggled)
        SendMessageA(host, WM_COMMAND, IDM_TOGGLE_PREVIEW, 0);
    int32_t printed = 0;
    if (view->renderMode == kRenderModeLayout && view->printLayout) {
        PagesOutputFrame frame(view);
        // The document's page rows are laid out for the layout alone, and
        // for the document's own views again afterwards.
        if (DocumentData *d = Doc())
            TruncatePageCache(d, 0);
        printed = PrintDocument(host ? GetParent(host) : HWND(), mode, nullptr);
        if (DocumentData *d = Doc())
            TruncatePageCache(d, 0);
    }
    if (toggled && view->renderMode == kRenderModeLayout)
        SendMessageA(host, WM_COMMAND, IDM_TOGGLE_PREVIEW, 0);
    return printed;
}
