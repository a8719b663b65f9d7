// Rendering a grid view elsewhere than its window, and its text output.
#include "kestrane/grid/view/view_render.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/grid/model/cell_range.h"
#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/panes/crosstab_pane.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

// The largest extent a rendering reports, per direction, in twips.
constexpr int32_t kExtentCap = 0x3FFF;
constexpr uint32_t kTvTextSeparators = 0x0400;

// A write the stream cannot take spoils the whole text: the rest would
// stand in the wrong cells.
void WriteBytes(mmViewWin *view, const char *bytes, size_t n) {
    if (view && view->textStream && n && !view->textStream->Write(bytes, n))
        view->textStreamFailed = true;
}

// What a rendering changes on the view, put back whatever happened.
struct SavedRenderState {
    explicit SavedRenderState(mmViewWin *v) : view(v) {
        columnFirst.reset(ClonePosition(view->columnHeaders[0]->firstPosition.get()));
        rowFirst.reset(ClonePosition(view->rowHeaders[0]->firstPosition.get()));
        const VCellCorners &c = view->selection->corners;
        for (auto [to, from] : {std::pair{&corners[0], c.startX}, std::pair{&corners[1], c.startY},
                                std::pair{&corners[2], c.endX}, std::pair{&corners[3], c.endY}})
            to->reset(ClonePosition(from));
        splitX = view->splitX;
        splitY = view->splitY;
        showScrollBars = view->showScrollBars;
        for (int i = 0; i < 2; ++i)
            SetSpan(&spans[i], Part(i)->span.start.get(), Part(i)->span.end.get());
    }
    VAxis *Part(int i) const { return i ? view->yAxis : view->xAxis; }
    void RestoreSpans() {
        for (int i = 0; i < 2; ++i)
            SetSpan(&Part(i)->span, spans[i].start.get(), spans[i].end.get());
    }
    void RestoreCorners() {
        VCellCorners &c = view->selection->corners;
        VPos **held[4] = {&c.startX, &c.startY, &c.endX, &c.endY};
        for (int i = 0; i < 4; ++i) {
            delete *held[i];
            *held[i] = ClonePosition(corners[i].get());
        }
    }
    void RestoreLayout() {
        view->splitX = splitX;
        view->splitY = splitY;
        view->showScrollBars = showScrollBars;
        if (columnFirst)
            view->columnHeaders[0]->SetAllPositions(columnFirst.get());
        if (rowFirst)
            view->rowHeaders[0]->SetAllPositions(rowFirst.get());
        LayoutViewWindow(view);
    }

    mmViewWin *view;
    std::unique_ptr<VPos> columnFirst, rowFirst, corners[4];
    VAxisSpan spans[2]; // the column and the row part's selected spans
    int32_t splitX, splitY, showScrollBars;
};

void SetCorner(VPos **held, const VPos *to) {
    delete *held;
    *held = ClonePosition(to);
}

} // namespace

UINT TvTextFormat() { return RegisterClipboardFormatA(kTvTextFormatName); }

bool RenderModeSet(const char *name) {
    HWND window = AppState().currentViewWindow;
    if (!window || !name)
        return false;
    const uintptr_t value = uintptr_t(GetPropA(window, name));
    return std::strcmp(name, "CellixQuery") == 0 ? value == 1 : value != 0;
}

void mmViewWin::OutputText(const char *text) {
    if (stringTable && stringTable->RowCount() > 0) {
        if (text) {
            const int row = stringTable->RowCount() - 1;
            AString cell;
            stringTable->CellText(row, stringColumn, &cell);
            stringTable->SetText(row, stringColumn, (std::string(cell.c_str()) + text).c_str());
        }
        return;
    }
    WriteText(this, text);
}

void BeginTextOutput(mmViewWin *view, uint32_t format) {
    if (!view)
        return;
    if (view->textStream)
        GlobalFree(EndTextOutput(view));
    view->textStream = MemStreamCreate(0);
    view->textStreamFailed = false;
    view->renderFlags |= kRenderTextOutput;
    if (format != CF_TEXT)
        view->renderFlags |= kTvTextSeparators;
}

HGLOBAL EndTextOutput(mmViewWin *view) {
    if (!view)
        return HGLOBAL();
    view->renderFlags &= ~(uint32_t(kRenderTextOutput) | kTvTextSeparators);
    MemStream *stream = view->textStream;
    view->textStream = nullptr;
    if (!stream)
        return HGLOBAL();
    // The terminating zero; a text that could not be written whole is
    // given up.
    const bool whole = !view->textStreamFailed && stream->Write("", 1);
    view->textStreamFailed = false;
    HGLOBAL block = whole ? stream->Detach() : HGLOBAL();
    delete stream;
    return block;
}

void WriteCellSeparator(mmViewWin *view) {
    const char tab = (view && (view->renderFlags & kTvTextSeparators)) ? kTvTextCellEnd : '\t';
    WriteBytes(view, &tab, 1);
}

void WriteRowEnd(mmViewWin *view) {
    if (view && (view->renderFlags & kTvTextSeparators))
        WriteBytes(view, &kTvTextRowEnd, 1);
    else
        WriteBytes(view, "\r\n", 2);
}

void WriteHeaderRowEnd(mmViewWin *view) {
    if (view && (view->renderFlags & kTvTextSeparators))
        WriteBytes(view, &kTvTextHeaderRowEnd, 1);
    else
        WriteBytes(view, "\r\n", 2);
}

void WriteText(mmViewWin *view, const char *text) {
    if (text)
        WriteBytes(view, text, std::strlen(text));
}

int32_t RenderGridByMode(mmViewWin *view, HDC dc, SIZE *extent) {
    if (!view || !view->HasParts() || !view->columnHeaders[0] || !view->rowHeaders[0] || !view->panes[0])
        return 0;
    VCellRangeBase *range = view->selection;
    const bool text = view->renderFlags & kRenderTextOutput;
    const bool copy = RenderModeSet("CopyViewRender") && range->corners.startX && !RenderModeSet("QuickViewRender") &&
                      !RenderModeSet("ZEVSmartRender") && !RenderModeSet("CellixQuery");
    HCURSOR oldCursor = SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
    HWND host = view->HostWindow();
    if (host)
        SendMessageA(host, WM_SETREDRAW, FALSE, 0);
    SavedRenderState saved(view);
    VCellCorners &c = range->corners;
    if (!copy) {
        SetCorner(&c.startX, view->xAxis->FirstPosition());
        SetCorner(&c.startY, view->yAxis->FirstPosition());
        SetCorner(&c.endX, view->xAxis->LastPosition());
        SetCorner(&c.endY, view->yAxis->LastPosition());
    }
    if (c.startX && c.startY) {
        view->columnHeaders[0]->SetAllPositions(c.startX);
        view->rowHeaders[0]->SetAllPositions(c.startY);
    }
    // A crosstab's text is its table of headings and values, unless a
    // selected block is copied (or a query asks): then its panes write it.
    const bool crosstab = view->IsSelectionInComposite();
    const bool query = RenderModeSet("CellixQuery");
    const bool blockOrQuery = (copy && (view->xAxis->span.start || view->yAxis->span.start)) || query;
    // What is rendered is what is selected while it paints: each part's
    // span runs over the range along it.
    if (!text || (crosstab && blockOrQuery) || query) {
        SetSpan(&view->xAxis->span, c.startX, c.endX);
        SetSpan(&view->yAxis->span, c.startY, c.endY);
    }
    // One pane shows the whole rendering: no split, no scroll bars.
    view->splitX = view->splitY = 0;
    view->showScrollBars = 0;
    LayoutViewWindow(view);
    view->renderFlags |= kRenderCopy;
    HDC target = dc ? dc : AppState().viewDC;
    if (text && crosstab && !blockOrQuery)
        WriteCrosstabText(view);
    else if (target || text)
        view->PaintWholeView(target);
    view->renderFlags &= ~kRenderCopy;
    RECT drawn{};
    if (c.startX)
        view->panes[0]->GetRangeRect(c, &drawn, 1, 0);
    if (!copy)
        saved.RestoreCorners();
    if (extent) {
        extent->cx =
            std::min<int32_t>(drawn.right - drawn.left, kExtentCap) + (crosstab ? view->yAxis->HeaderSize() : 0);
        extent->cy = std::min<int32_t>(drawn.bottom - drawn.top, kExtentCap) + view->xAxis->HeaderSize();
    }
    saved.RestoreSpans();
    saved.RestoreLayout();
    if (host)
        SendMessageA(host, WM_SETREDRAW, TRUE, 0);
    SetCursor(oldCursor);
    return 1;
}

void WriteSelectedTableText(mmViewWin *view) {
    if (!view || !view->HasParts() || !view->textStream)
        return;
    WaitCursorOn();
    HWND host = view->HostWindow();
    if (host)
        SendMessageA(host, WM_SETREDRAW, FALSE, 0);
    // Each cell of the block paints itself in text mode into the table.
    TextTable table;
    view->stringTable = &table;
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    const uint32_t flags = view->renderFlags;
    std::unique_ptr<VPos> column, row;
    int32_t lastRow = -1, rowAt = -1;
    // A crosstab's first data pane writes its selected block with the
    // block's row and column labels as it would draw its selection.
    auto *crosstabPane = dynamic_cast<ACrosstabPane *>(view->panes[0]);
    if (crosstabPane && dc) {
        view->renderFlags |= kRenderTextOutput;
        crosstabPane->DrawSelection(dc);
    }
    for (VDisplayItem *cell = crosstabPane ? nullptr : NextCellInRange(view->selection, &column, &row, true);
         cell && dc; cell = NextCellInRange(view->selection, &column, &row, false)) {
        if (rowAt < 0 || row->GetIndex() != lastRow) {
            ++rowAt;
            view->stringColumn = 0;
        } else {
            ++view->stringColumn;
        }
        lastRow = row->GetIndex();
        table.SetText(rowAt, view->stringColumn, "");
        VItem *rowItem = view->yAxis->ItemAt(row.get());
        VItem *columnItem = view->xAxis->ItemAt(column.get());
        if (rowItem && columnItem)
            cell->Paint(dc, view, 0, 0, rowItem, columnItem);
    }
    view->renderFlags = flags;
    if (dc)
        view->GiveViewDC(dc, taken);
    view->stringTable = nullptr;
    view->stringColumn = 0;
    AString text;
    for (int r = 0; r < table.RowCount(); ++r) {
        for (int k = 0; k < table.ColumnCount(); ++k) {
            if (k)
                WriteCellSeparator(view);
            table.CellText(r, k, &text);
            WriteText(view, text.c_str());
        }
        WriteRowEnd(view);
    }
    if (host)
        SendMessageA(host, WM_SETREDRAW, TRUE, 0);
    WaitCursorOff();
}

HGLOBAL RenderGridText(mmViewWin *view, uint32_t format) {
    if (!view || (format != CF_TEXT && format != TvTextFormat()))
        return HGLOBAL();
    BeginTextOutput(view, format);
    RenderGridByMode(view, HDC(), nullptr);
    return EndTextOutput(view);
}

namespace {

// The logical frame a quick-view metafile is drawn in (twips).
constexpr int32_t kQuickFrameWidth = 12000, kQuickFrameHeight = 10000;
constexpr uint16_t kMetaSetWindowExt = 0x020C;

// The metafile with every SetWindowExt record set to extent (the record's
// parameters are the height, then the width). The old metafile is deleted;
// null when it cannot be read back.
HMETAFILE RewriteWindowExtents(HMETAFILE mf, SIZE extent) {
    const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
    std::vector<uint8_t> bits(size);
    if (size < 18 || GetMetaFileBitsEx(mf, size, bits.data()) != size) {
        DeleteMetaFile(mf);
        return HMETAFILE();
    }
    DeleteMetaFile(mf);
    size_t at = size_t(uint16_t(bits[2] | bits[3] << 8)) * 2; // the header's size in words
    while (at + 6 <= bits.size()) {
        const uint32_t words = uint32_t(bits[at]) | uint32_t(bits[at + 1]) << 8 | uint32_t(bits[at + 2]) << 16 |
                               uint32_t(bits[at + 3]) << 24;
        const uint16_t function = uint16_t(bits[at + 4] | bits[at + 5] << 8);
        if (words < 3 || words > (bits.size() - at) / 2 || function == 0)
            break;
        if (function == kMetaSetWindowExt && words >= 5) {
            const auto height = uint16_t(int16_t(extent.cy)), width = uint16_t(int16_t(extent.cx));
            bits[at + 6] = uint8_t(height);
            bits[at + 7] = uint8_t(height >> 8);
            bits[at + 8] = uint8_t(width);
            bits[at + 9] = uint8_t(width >> 8);
        }
        at += size_t(words) * 2;
    }
    return SetMetaFileBitsEx(size, bits.data());
}

int32_t PropertyValue(HWND window, const char *name) {
    return window ? int32_t(uintptr_t(GetPropA(window, name).Value())) : 0;
}

LONG Magnitude(LONG v) { return v == -32768 ? 32767 : (v < 0 ? -v : v); }

// An embedded document shown in place takes the in-place extent: the
// active view window has a document whose join lives in a container, and
// OLE reports its in-place frame active.
bool EmbeddedInPlace() {
    constexpr uint16_t kJoinInContainer = 0x1000;
    const HWND active = AppState().activeViewWindow;
    DocumentData *d = Doc();
    if (!active || !GetWindowDocumentData(active) || !d || !d->join || !(d->join->optionWord & kJoinInContainer))
        return false;
    return IsOleDocumentInPlaceActive(d->join) != 0;
}

} // namespace

HGLOBAL RenderQuickView(mmViewWin *view, uint32_t format) {
    DocumentData *d = Doc();
    if (!view || !view->HasParts() || !d || !(d->stateFlags & kStateRecordNumberShown))
        return HGLOBAL();
    AppStateBlock &s = AppState();
    HWND window = s.currentViewWindow ? s.currentViewWindow : view->HostWindow();
    if (window)
        UpdateWindow(window);
    if (format == CF_TEXT || format == TvTextFormat()) {
        // A crosstab's text is plain text only.
        const bool crosstab = view->IsSelectionInComposite();
        if (crosstab && format != CF_TEXT)
            return HGLOBAL();
        s.alternateDC = s.viewDC;
        // A crosstab band selected with its block is written as that
        // block's table of cells; anything else as the rendering's text.
        const uint32_t shape = GetGridSelectionShape(view);
        if (crosstab && shape != 31 && !(shape & 0x08) && (shape & 0x03)) {
            BeginTextOutput(view, format);
            WriteSelectedTableText(view);
            return EndTextOutput(view);
        }
        return RenderGridText(view, format);
    }
    if (format != CF_METAFILEPICT)
        return HGLOBAL();
    const bool quick = window && GetPropA(window, "QuickViewRender");
    const bool smart = window && GetPropA(window, "RUVSmartRender");
    const bool resize = window && GetPropA(window, "AllowResize");
    const int32_t w = PropertyValue(window, "IPExtentLogW"), h = PropertyValue(window, "IPExtentLogH");
    // The grid is drawn into a memory metafile standing in for the view DC.
    ResetDrawingObjects();
    HDC meta = CreateMetaFileA(nullptr);
    if (!meta)
        return HGLOBAL();
    const HDC viewDC = s.viewDC;
    const HWND current = s.currentViewWindow;
    s.alternateDC = viewDC;
    s.viewDC = meta;
    if (!quick) {
        SetMapMode(meta, MM_ANISOTROPIC);
        SetWindowExtEx(meta, kQuickFrameWidth, kQuickFrameHeight, nullptr);
    }
    SIZE extent{};
    RenderGridByMode(view, meta, &extent);
    HMETAFILE mf = CloseMetaFile(meta);
    s.viewDC = viewDC;
    s.currentViewWindow = current;
    ResetDrawingObjects();
    if (!mf)
        return HGLOBAL();
    RECT client{};
    if (smart && window && GetClientRect(window, &client)) {
        POINT size{client.right - client.left, client.bottom - client.top};
        if (s.referenceDC)
            DPtoLP(s.referenceDC, &size, 1);
        extent = SIZE{size.x, size.y};
    }
    if (!quick) {
        if (resize && w && h)
            extent = SIZE{LONG(int64_t(w) * 144 / 254), LONG(int64_t(h) * 144 / 254)};
        mf = RewriteWindowExtents(mf, extent);
        if (!mf)
            return HGLOBAL();
    }
    int64_t cx = extent.cx, cy = extent.cy;
    if (!quick) {
        // Twips to hundredths of a millimetre.
        cx = cx * 254 / 144;
        cy = cy * 254 / 144;
    }
    // An in-place extent: for a smart rendering, with "AllowResize", or for
    // an embedded document that is active in place.
    if (smart || resize || EmbeddedInPlace()) {
        if (w && h) {
            cx = w;
            cy = h;
        }
        if (resize)
            RemovePropA(window, "AllowResize");
    }
    return NewMetafilePictBlock(mf, Magnitude(LONG(std::clamp<int64_t>(cx, -32768, 32767))),
                                Magnitude(LONG(std::clamp<int64_t>(cy, -32768, 32767))));
}

int32_t CopyGridToClipboard(mmViewWin *view) {
    if (!view || !view->HasParts())
        return 0;
    HWND window = AppState().currentViewWindow ? AppState().currentViewWindow : view->HostWindow();
    const uint32_t shape = GetGridSelectionShape(view);
    // A block is copied as it stands; nothing or everything selected copies
    // the whole grid.
    const bool block = shape != 0 && shape != 31 && view->selection->corners.startX;
    if (block && window)
        SetPropA(window, "CopyViewRender", HANDLE(uintptr_t(1)));
    HGLOBAL tv = RenderGridText(view, TvTextFormat());
    HGLOBAL plain = RenderGridText(view, CF_TEXT);
    if (block && window)
        RemovePropA(window, "CopyViewRender");
    int32_t answer = 0;
    if (tv && plain && OpenClipboard(view->HostWindow())) {
        EmptyClipboard();
        // What the clipboard took is its own from then on.
        if (SetClipboardData(TvTextFormat(), tv))
            tv = HGLOBAL();
        if (SetClipboardData(CF_TEXT, plain))
            plain = HGLOBAL();
        answer = !tv && !plain ? 1 : 0;
        CloseClipboard();
    }
    if (tv)
        GlobalFree(tv);
    if (plain)
        GlobalFree(plain);
    return answer;
}

namespace {

// The mode bits an enter keeps of the low byte, and those it sets.
constexpr uint16_t kRenderKeptModeBits = 0xFF9C;
constexpr uint16_t kRenderModeBits = 0x42;

bool SkipsCheckedCall(const mmViewWin *view, bool checked) {
    return checked && (!view->printLayout || view->renderMode == 0);
}

} // namespace

namespace {

// A document's render context, held in its renderWord while it is
// entered: the depth over all of the document's grid views, and what the
// outermost enter put aside for the last leave to bring back.
struct DocumentRenderContext {
    uint16_t nesting = 0;
    void *savedView = nullptr;
    HGLOBAL savedViewHandle;
    uint16_t savedMode = 0;
    uint16_t savedState = 0;
    uint16_t savedEditObject = 0;
    HGLOBAL lockedLayout; // the print layout made current in its place
};

DocumentRenderContext *RenderContextOf(const DocumentData *d) {
    return d ? reinterpret_cast<DocumentRenderContext *>(d->renderWord) : nullptr;
}

} // namespace

void EnterRenderContext(mmViewWin *view, bool checked) {
    if (!view || SkipsCheckedCall(view, checked))
        return;
    ++view->renderNesting;
    // The depth that decides the swap is the document's: a second grid
    // view of the same document entering inside the first only counts.
    DocumentData *d = Doc();
    if (!d)
        return;
    if (DocumentRenderContext *c = RenderContextOf(d)) {
        ++c->nesting;
        return;
    }
    auto *c = new DocumentRenderContext;
    d->renderWord = reinterpret_cast<uintptr_t>(c);
    c->nesting = 1;
    AppStateBlock &s = AppState();
    c->savedView = s.currentViewData;
    c->savedViewHandle = d->currentView;
    c->savedMode = d->modeWord;
    c->savedState = d->stateFlags;
    c->savedEditObject = d->editState.editObjectIndex;
    c->lockedLayout = view->printLayout;
    if (view->printLayout) {
        s.currentViewData = GlobalLock(view->printLayout);
        s.currentViewDataHandle = view->printLayout;
        d->currentView = view->printLayout;
    }
    d->modeWord = uint16_t((d->modeWord & kRenderKeptModeBits) | kRenderModeBits);
    // Nothing of the layout is being edited.
    d->editState.editObjectIndex = 0;
}

void LeaveRenderContext(mmViewWin *view, bool checked) {
    if (!view || SkipsCheckedCall(view, checked) || view->renderNesting == 0)
        return;
    --view->renderNesting;
    DocumentData *d = Doc();
    DocumentRenderContext *c = RenderContextOf(d);
    if (!c || --c->nesting > 0)
        return;
    d->renderWord = 0;
    AppStateBlock &s = AppState();
    s.currentViewData = c->savedView;
    s.currentViewDataHandle = c->savedViewHandle;
    d->currentView = c->savedViewHandle;
    d->modeWord = c->savedMode;
    d->stateFlags = c->savedState;
    // The object edited before: the document's own view is current again,
    // whose object numbers are not the layout's.
    d->editState.editObjectIndex = c->savedEditObject;
    if (c->lockedLayout)
        GlobalUnlock(c->lockedLayout);
    delete c;
}
