// The grid window: its class and window procedure, construction, the
// current cell and the notifications to the parent, the first show.
#include "kestrane/grid/window/grid_window.h"

#include <cstdio>
#include <map>
#include <new>

#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

constexpr int kGridWindowBytes = 4;
constexpr int kClassNameRoom = 32;
constexpr int kClassNameRead = 128;
constexpr int32_t kFullZoom = 16;

struct GridWindowState {
    char className[kClassNameRoom] = {};
    int32_t registered = 0;
    // Window word 0 is 32 bits: it holds a number of this table, never the
    // object's address.
    std::map<uint32_t, AGridWindow *> objects;
    uint32_t lastId = 0;
};

GridWindowState &State() {
    static GridWindowState state;
    return state;
}

bool IsGridWindowHook(HWND window) { return IsGridWindow(window); }

AGridWindow *ObjectOf(HWND window) {
    const auto id = uint32_t(GetWindowLongA(window, 0));
    auto it = State().objects.find(id);
    return id && it != State().objects.end() ? it->second : nullptr;
}

void SetObjectOf(HWND window, AGridWindow *object) {
    GridWindowState &s = State();
    if (const auto old = uint32_t(GetWindowLongA(window, 0)))
        s.objects.erase(old);
    uint32_t id = 0;
    if (object) {
        do
            id = ++s.lastId;
        while (!id || s.objects.count(id));
        s.objects[id] = object;
    }
    SetWindowLongA(window, 0, LONG(id));
}

// The twips mapping of a grid window's context.
void MapTwips(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
}

void SetTwipsPerPixelFrom(HDC dc) {
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    if (dpi > 0)
        AppState().twipsPerPixel = 1440 / dpi;
}

} // namespace

// ---------------------------------------------------------------------------
// Class and procedure

const char *GridWindowClassName() { return State().className; }

int32_t RegisterGridWindowClass() {
    GridWindowState &s = State();
    std::snprintf(s.className, sizeof s.className, "tvGrid%x", unsigned(AppState().programInstance.Value()));
    if (!s.registered) {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS | CS_OWNDC;
        wc.lpfnWndProc = GridWindowProc;
        wc.cbWndExtra = kGridWindowBytes;
        wc.hInstance = AppState().programInstance;
        wc.hbrBackground = HBRUSH::FromValue(uint32_t(COLOR_BTNFACE + 1));
        wc.lpszClassName = s.className;
        if (RegisterClassA(&wc))
            s.registered = 1;
        // Field edits inside a grid ask whether their parent is one.
        if (s.registered && !ViewServices().isGridWindow)
            ViewServices().isGridWindow = IsGridWindowHook;
    }
    return s.registered;
}

HWND CreateGridWindow(HWND parent, const RECT &rect, uint32_t style) {
    if (HDC dc = GetDC(parent)) {
        if (!Doc())
            SetTwipsPerPixelFrom(dc);
        ::ReleaseDC(parent, dc);
    }
    if (!State().registered && !RegisterGridWindowClass())
        return HWND();
    ResetDrawingObjects();
    return CreateWindowExA(0, GridWindowClassName(), "", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, HMENU(), AppState().programInstance, nullptr);
}

bool IsGridWindow(HWND window) {
    if (!window || !IsWindow(window) || !State().className[0])
        return false;
    char name[kClassNameRead + 1] = {};
    GetClassNameA(window, name, kClassNameRead);
    return lstrcmpiA(name, State().className) == 0;
}

bool IsCtrlTab(uint32_t key) { return key == VK_TAB && GetKeyState(VK_CONTROL) < 0; }

AGridWindow *GridWindowObject(HWND window) {
    if (!IsGridWindow(window))
        return nullptr;
    return ObjectOf(window);
}

LRESULT CALLBACK GridWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AppStateBlock &st = AppState();
    const HWND previous = st.currentViewWindow;
    // A whole view painted into another device keeps the state alone.
    const bool nested = st.viewDC && st.viewDC == st.printDC;
    DocumentData *doc = Doc();
    int32_t keptZoom = 0;
    if (!nested) {
        ResetDrawingObjects();
        if (doc) {
            SetCurrentDrawingWindow(window);
            keptZoom = doc->zoomDivisor;
            doc->zoomDivisor = kFullZoom;
        } else {
            ActivateDocumentWindow(window);
        }
    }
    AGridWindow *grid = ObjectOf(window);
    LRESULT result = 0;
    if (grid) {
        if (message == WM_DESTROY) {
            SetObjectOf(window, nullptr);
            delete grid;
        } else {
            MessageRecord record{uint32_t(lParam), uint32_t(wParam), message, window};
            const LPARAM outer = grid->messageParam;
            const int32_t outerNesting = grid->nesting;
            grid->messageParam = lParam;
            result = grid->HandleMessage(record);
            // A message may have destroyed the grid. What it took of the
            // drawing context and kept is given back now (an outer
            // message's acquisitions stay).
            if (ObjectOf(window) == grid) {
                grid->messageParam = outer;
                while (grid->nesting > outerNesting)
                    grid->ReleaseDC(0);
            }
        }
    } else if (message == WM_CREATE) {
        HDC dc = GetDC(window);
        if (!doc && dc) {
            SetTwipsPerPixelFrom(dc);
            st.viewDC = st.referenceDC = st.measuringDC = dc;
            ResetDrawingObjects();
        }
        if (dc)
            MapTwips(dc);
        const auto *create = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        auto *made = new (std::nothrow) AGridWindow(window, create ? uint32_t(create->style) : 0);
        SetObjectOf(window, made);
        if (!made)
            result = -1;
        if (!doc)
            st.viewDC = st.referenceDC = st.measuringDC = HDC();
        if (dc)
            ::ReleaseDC(window, dc);
    }
    if (result == 0)
        result = DefWindowProcA(window, message, wParam, lParam);
    if (!nested) {
        ResetDrawingObjects();
        if ((message == WM_DESTROY || message == WM_NCDESTROY || message == WM_CLOSE) && window == previous) {
            // Never switch back to a window that is going.
            ReleaseCurrentDocument();
        } else if (doc && Doc() == doc) {
            SetCurrentDrawingWindow(previous);
            doc->zoomDivisor = keptZoom;
        } else if (previous != window) {
            ActivateDocumentWindow(previous);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Construction

AGridWindow::AGridWindow(HWND window, uint32_t style) : mmViewWin(window) {
    standalone = int32_t(style);
    cellFormat.style.fillColour = GetSysColor(COLOR_WINDOW);
    editFlags = kEditCellOpen;
    splitBoxSize = (style & kGridSplitBoxes) ? kSplitBoxSize : 0;
    if (!(style & kGridHorzScroll))
        hScrollHeight = 0;
    if (!(style & kGridVertScroll))
        vScrollWidth = 0;
    if (style & kGridSmallScroll) {
        hScrollHeight = hScrollHeight * 3 / 4;
        vScrollWidth = vScrollWidth * 3 / 4;
    }
    // The grid's own headers and data panes take the places of the view's.
    for (int i = 0; i < 2; ++i) {
        for (VHeaderPane **h : {&columnHeaders[i], &rowHeaders[i]}) {
            RemoveChildObject(*h);
            delete *h;
        }
        gridColumnHeaders[i] = new AGridWinColumnHeader(this);
        gridRowHeaders[i] = new AGridWinRowHeader(this);
        columnHeaders[i] = gridColumnHeaders[i];
        rowHeaders[i] = gridRowHeaders[i];
    }
    for (int i = 0; i < 4; ++i) {
        RemoveChildObject(panes[i]);
        delete panes[i];
        panes[i] = new AGridWinPane(this, i);
    }
    LinkGridPanes(this);
    xAxis = new VListAxis();
    yAxis = new AGridWinRowAxis(this, style);
    for (int i = 0; i < 2; ++i) {
        columnHeaders[i]->SetAllPositions(xAxis->FirstPosition());
        rowHeaders[i]->SetAllPositions(yAxis->FirstPosition());
    }
    panes[0]->SetCurrentPane(1);
    selection = new AGridWinSelection(this, xAxis->FirstPosition(), yAxis->FirstPosition());
    currentRow.reset(yAxis->FirstPosition()->Clone());
    currentColumn.reset(xAxis->FirstPosition()->Clone());
}

AGridWindow::~AGridWindow() {
    delete cellEditor;
    cellEditor = nullptr;
    currentRow.reset();
    currentColumn.reset();
    nextPage.reset();
    // The view's parts hold positions on the axes: they go first.
    for (AGridPane *p : panes)
        if (p)
            p->hotCell.Set(nullptr, nullptr);
    for (VHeaderPane *h : {columnHeaders[0], columnHeaders[1], rowHeaders[0], rowHeaders[1]})
        if (h)
            h->SetAllPositions(nullptr);
    delete selection;
    selection = nullptr;
    if (auto *columns = Columns())
        columns->DeleteAllItems();
    if (auto *rows = Rows())
        rows->DeleteAllItems();
}

// ---------------------------------------------------------------------------
// Drawing contexts

int32_t AGridWindow::Paint(HDC dc, RECT clip) {
    if (!standalone)
        return mmViewWin::Paint(dc, clip);
    const int32_t outer = painting;
    painting = 1;
    const int32_t answer = mmViewWin::Paint(dc, clip);
    painting = outer;
    return answer;
}

HDC AGridWindow::TakeDC(HDC given) {
    AppStateBlock &st = AppState();
    if (painting)
        return st.viewDC;
    const bool fresh = !cachedDC;
    HDC dc = given;
    if (!given || explicitDC) {
        if (!cachedDC)
            cachedDC = GetDC(HostWindow());
        dc = cachedDC;
    }
    DocumentData *doc = Doc();
    if (!explicitDC && nesting == 0) {
        savedZoom = doc ? doc->zoomDivisor : 0;
        savedViewDC = st.viewDC;
        savedReferenceDC = st.referenceDC;
        savedMeasuringDC = st.measuringDC;
        keptState = true;
    }
    if (given || fresh)
        MapTwips(dc);
    st.viewDC = st.referenceDC = st.measuringDC = dc;
    if (doc)
        doc->zoomDivisor = kFullZoom;
    if (given && !explicitDC)
        explicitDC = dc;
    else
        ++nesting;
    return dc;
}

void AGridWindow::ReleaseDC(int32_t isExplicit) {
    if (painting)
        return;
    AppStateBlock &st = AppState();
    if (isExplicit)
        explicitDC = HDC();
    else if (nesting > 0)
        --nesting;
    if (nesting == 0 && !explicitDC && keptState) {
        st.viewDC = savedViewDC;
        st.referenceDC = savedReferenceDC;
        st.measuringDC = savedMeasuringDC;
        if (DocumentData *doc = Doc())
            doc->zoomDivisor = savedZoom;
        keptState = false;
    } else if (nesting == 0 && explicitDC) {
        // Back from a plain acquisition inside an explicit one: the
        // caller's DC is the view's again.
        st.viewDC = st.referenceDC = st.measuringDC = explicitDC;
    }
    if (!isExplicit && nesting == 0 && cachedDC) {
        ::ReleaseDC(HostWindow(), cachedDC);
        cachedDC = HDC();
    }
}

HDC AGridWindow::TakeViewDC(bool *taken) {
    *taken = !painting;
    return TakeDC(HDC());
}

void AGridWindow::GiveViewDC(HDC, bool taken) {
    if (taken)
        ReleaseDC(0);
}

// ---------------------------------------------------------------------------
// Current cell and notifications

HWND AGridWindow::ParentWindow() const { return GetParent(HostWindow()); }

int32_t AGridWindow::Notify(uint32_t message, uint32_t lParam) {
    HWND parent = ParentWindow();
    return parent ? int32_t(SendMessageA(parent, message, WPARAM(HostWindow().Value()), LPARAM(lParam))) : 0;
}

AGridWinRow *AGridWindow::CurrentRowItem() const {
    return yAxis && currentRow ? dynamic_cast<AGridWinRow *>(yAxis->ItemAt(currentRow.get())) : nullptr;
}

AGridWinColumn *AGridWindow::CurrentColumnItem() const {
    return xAxis && currentColumn ? dynamic_cast<AGridWinColumn *>(xAxis->ItemAt(currentColumn.get())) : nullptr;
}

void AGridWindow::SetCurrentRow(int32_t index) { currentRow.reset(yAxis->PositionAt(index)->Clone()); }

void AGridWindow::SetCurrentColumn(int32_t index) { currentColumn.reset(xAxis->PositionAt(index)->Clone()); }

void AGridWindow::Redraw() {
    VRange cell(currentColumn.get(), currentRow.get());
    mmViewWin::SetActivePane(panes[0], cell, 0, 0);
}

void AGridWindow::CommitEditBeforeLeaving(const VRange &cell) {
    if (cellEditor && activePane && selection && !cell.Matches(selection->anchor))
        activePane->EndCellEdit(0);
}

void AGridWindow::ReseatPositions() {
    auto reseat = [](std::unique_ptr<VPos> &p, VAxis *axis) {
        const int32_t at = p ? p->GetIndex() : 0;
        const int32_t last = axis->CellCount() - 1;
        p.reset(axis->PositionAt(at > last ? (last < 0 ? 0 : last) : at)->Clone());
    };
    for (VHeaderPane *h : {columnHeaders[0], columnHeaders[1]})
        if (h && h->firstPosition) {
            std::unique_ptr<VPos> p(h->firstPosition->Clone());
            reseat(p, xAxis);
            h->SetAllPositions(p.get());
        }
    for (VHeaderPane *h : {rowHeaders[0], rowHeaders[1]})
        if (h && h->firstPosition) {
            std::unique_ptr<VPos> p(h->firstPosition->Clone());
            reseat(p, yAxis);
            h->SetAllPositions(p.get());
        }
    for (AGridPane *p : panes)
        if (p)
            p->hotCell.Set(nullptr, nullptr);
    VCellRangeBase *s = selection;
    auto seatHeld = [](VPos **held, VAxis *axis) {
        if (!*held)
            return;
        std::unique_ptr<VPos> p(*held);
        const int32_t at = p->GetIndex();
        const int32_t last = axis->CellCount() - 1;
        *held = axis->PositionAt(at > last ? (last < 0 ? 0 : last) : at)->Clone();
    };
    seatHeld(&s->anchor.first, xAxis);
    seatHeld(&s->anchor.second, yAxis);
    seatHeld(&s->corners.startX, xAxis);
    seatHeld(&s->corners.endX, xAxis);
    seatHeld(&s->corners.startY, yAxis);
    seatHeld(&s->corners.endY, yAxis);
    for (VAxis *a : {xAxis, yAxis}) {
        a->span.start.reset();
        a->span.end.reset();
    }
}

int32_t AGridWindow::SetActivePane(VPane *pane, const VRange &cell, int32_t editMode, int32_t commandId) {
    const bool hadCell = HasCell();
    if (hadCell)
        Notify(kGwnCellMoved, GridMakeLong(CurrentColumnIndex(), CurrentRowIndex()));
    if (cellEditor && cell.first && cell.second && selection && selection->anchor.first && selection->anchor.second &&
        SamePosition(cell.first, selection->anchor.first) && SamePosition(cell.second, selection->anchor.second))
        return activePane ? activePane->EndCellEdit(0) : 0;
    CommitEditBeforeLeaving(cell);
    POINT cursor{};
    GetCursorPos(&cursor);
    const int32_t base = mmViewWin::SetActivePane(pane, cell, editMode, commandId);
    if (cell.second)
        currentRow.reset(cell.second->Clone());
    if (cell.first)
        currentColumn.reset(cell.first->Clone());
    int32_t agreed = 1;
    if (HasCell()) {
        agreed = Notify(kGwnCellMoved, GridMakeLong(CurrentColumnIndex(), CurrentRowIndex()));
        if (!agreed && activePane) {
            // The parent refused the move: a mouse selection stops here.
            ReleaseCapture();
            ReleaseMouseCapture();
            ScreenToClient(HostWindow(), &cursor);
            PostMessageA(HostWindow(), WM_LBUTTONUP, 0, LPARAM(GridMakeLong(cursor.x, cursor.y)));
        }
    }
    return base && agreed ? 1 : 0;
}

void AGridWindow::NotifyParentTriple(int32_t flag, uint16_t a, uint16_t b, uint16_t c) {
    uint16_t values[3] = {a, b, c};
    HWND parent = ParentWindow();
    if (parent)
        SendMessageA(parent, flag ? kGwnTripleFlagged : kGwnTriple, WPARAM(HostWindow().Value()), LPARAM(values));
}

void AGridWindow::NotifyParentFlag(int32_t flag) { Notify(flag ? kGwnFlagSet : kGwnFlag, 0); }

void AGridWindow::NotifyParentCell(uint16_t, uint16_t a, uint16_t b) { Notify(kGwnCell, GridMakeLong(a, b)); }

void AGridWindow::ForEachCell(HDC dc) {
    renderFlags |= kRenderMeasuring;
    std::unique_ptr<VPos> row(yAxis->FirstPosition()->Clone());
    for (; !row->AtEnd(); row->Next()) {
        auto *r = dynamic_cast<AGridWinRow *>(yAxis->ItemAt(row.get()));
        if (r)
            r->printHeight = 0;
        std::unique_ptr<VPos> column(xAxis->FirstPosition()->Clone());
        for (; !column->AtEnd(); column->Next()) {
            VDisplayItem *cell = selection->DisplayItemAt(row.get(), column.get());
            if (cell && r)
                cell->Paint(dc, this, 0, 0, r, xAxis->ItemAt(column.get()));
        }
    }
    renderFlags &= ~kRenderMeasuring;
}

void AGridWindow::SetPageBreak(const VPos *position) {
    if (!position) {
        nextPage.reset();
        return;
    }
    if (!nextPage || !nextPage->Assign(*position))
        nextPage.reset(position->Clone());
}

// ---------------------------------------------------------------------------
// First show

void AGridWindow::FirstShow() {
    if (xAxis->IsLevelEmpty(0) || yAxis->IsLevelEmpty(0))
        return;
    for (int i = 0; i < 2; ++i) {
        columnHeaders[i]->SetAllPositions(xAxis->FirstPosition());
        rowHeaders[i]->SetAllPositions(yAxis->FirstPosition());
    }
    const int32_t tpp = TwipsPerPixel();
    if (!Rows()->rowHeight) {
        HDC dc = GetDC(HostWindow());
        SelectDrawStyle(cellFormat.style, kSelectFont);
        TEXTMETRICA tm{};
        GetTextMetricsA(AppState().viewDC ? AppState().viewDC : dc, &tm);
        Rows()->rowHeight = tpp * ((tpp / 2 + tm.tmHeight) / tpp);
        ::ReleaseDC(HostWindow(), dc);
    }
    if ((standalone & kGridFitRows) && Rows()->rowHeight > 0) {
        RECT r{};
        GetWindowRect(HostWindow(), &r);
        const int32_t row = Rows()->rowHeight / tpp;
        const int32_t height = r.bottom - r.top;
        const int32_t rows = row > 0 ? (height + 2) / row : 0;
        SetWindowPos(HostWindow(), HWND(), 0, 0, r.right - r.left, rows * row + hScrollHeight - 3,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
    }
    LayoutViewWindow(this);
}
