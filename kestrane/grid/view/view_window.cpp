// The grid view window: construction, destruction and small services.
#include "kestrane/grid/view/view_window.h"

#include <new>

#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/view_formats.h"
#include "kestrane/grid/view/view_print.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/shell/containers.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"
#include "platform/user/scroll.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

// Command-state refresh of the main frame: private message 1058 with this
// wParam and the frame's child 1540.
constexpr uint32_t kRefreshStatesWParam = 0x10604;
constexpr uint32_t kScrollBarStyleH = WS_CHILD | SBS_HORZ;
constexpr uint32_t kScrollBarStyleV = WS_CHILD | SBS_VERT;

GridViewHooks &Hooks() {
    static GridViewHooks hooks;
    return hooks;
}

} // namespace

GridViewHooks &GridViewServices() { return Hooks(); }

bool FastFormatPending(mmViewWin *view) {
    return view && !view->IsStandalone() && Hooks().fastFormatPending && Hooks().fastFormatPending();
}

mmViewWin::mmViewWin(HWND window) : mmRootWin(window) { InitViewWindow(); }

mmViewWin::mmViewWin(HWND window, AGridData *grid) : mmRootWin(window) {
    InitViewWindow();
    gridData = grid;
    if (window)
        PostMessageA(window, kMsgProgramCommand, IDM_VIEWS, 1);
}

mmViewWin::mmViewWin(HWND window, AGridData *grid, int32_t takeOver) : mmRootWin(window) {
    InitViewWindow();
    if (takeOver)
        gridData = grid;
    else
        LoadGridIntoView(this, grid, nullptr);
}

void mmViewWin::InitViewWindow() {
    editFlags = kEditSpaceStarts;
    if (ReadIniInt(IDK_GRID_EDIT_8798, 1))
        editFlags |= kEditSetting8798;
    if (ReadIniInt(IDK_GRID_EDIT_8799, 1))
        editFlags |= kEditSetting8799;
    crosstabFlags = 3;
    levelCells.resize(kSummaryMatrixCells);
    hScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    vScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    // Scroll bars: their windows are made by the layout.
    for (int i = 0; i < 4; ++i)
        scrollBars[i] = new mmControlWin(this, nullptr, nullptr, i < 2 ? kScrollBarStyleH : kScrollBarStyleV, 0, 0, 0,
                                         0, HWND(), uintptr_t(i), HINSTANCE(), nullptr);
    const RECT whole = Geometry();
    columnHeaders[0] = new VColumnHeaderPane(this, new RECT(whole));
    rowHeaders[0] = new VRowHeaderPane(this, new RECT(whole));
    columnHeaders[1] = new VColumnHeaderPane(this, new RECT{});
    rowHeaders[1] = new VRowHeaderPane(this, new RECT{});
    // Band sizes in units, turned into pixels for the first rectangles
    // (the layout sets them again).
    const int32_t unit = TwipsPerPixel();
    const int32_t height = xAxis ? xAxis->HeaderSize() + 3 * unit : kBandWithoutAxis * unit;
    const int32_t width = yAxis ? yAxis->HeaderSize() : kBandWithoutAxis * unit;
    const int32_t h = height / unit, w = width / unit;
    for (VHeaderPane *c : columnHeaders) {
        RECT g = c->Geometry();
        g.bottom = h;
        c->SetGeometry(g);
    }
    for (VHeaderPane *r : rowHeaders) {
        RECT g = r->Geometry();
        g.right = w;
        r->SetGeometry(g);
    }
    cornerBox = new VCornerBox(this, new RECT{0, 0, w, h});
    RECT first = whole;
    first.left = w;
    first.top = h;
    panes[0] = new AGridPane(this, new RECT(first), 0);
    for (int i = 1; i < 4; ++i)
        panes[i] = new AGridPane(this, new RECT{}, i);
    activePane = panes[0];
    LinkGridPanes(this);
}

mmViewWin::~mmViewWin() {
    retiredPanes.clear();
    DropGridPrintLayout(this);
    ReleaseCellDrawState(this);
    if (textStream)
        GlobalFree(EndTextOutput(this));
    undoRecord.reset();
    delete cellEditor;
    cellEditor = nullptr;
    ReleaseViewParts(this);
    delete gridData;
    gridData = nullptr;
}

int32_t mmViewWin::PaintWholeView(HDC dc) {
    const uint32_t saved = renderFlags;
    renderFlags |= kRenderOtherDevice;
    const int32_t answer = Paint(dc, RECT{-32768, -32768, 32767, 32767});
    renderFlags = saved;
    return answer;
}

int32_t mmViewWin::IsSelectionInComposite() const {
    return xAxis && yAxis && (xAxis->Kind() == kKindGridAxis || yAxis->Kind() == kKindGridAxis);
}

VAxis *mmViewWin::GetRecordAxis() const {
    if (yAxis && yAxis->Kind() == kKindRecordAxis)
        return yAxis;
    if (xAxis && xAxis->Kind() == kKindRecordAxis)
        return xAxis;
    return nullptr;
}

VAxis *mmViewWin::GetOtherAxis() const {
    VAxis *records = GetRecordAxis();
    if (!records)
        return nullptr;
    return records == xAxis ? yAxis : xAxis;
}

HDC mmViewWin::TakeViewDC(bool *taken) {
    *taken = false;
    if (HostWindow() && HostWindow() == AppState().currentViewWindow && AppState().viewDC)
        return AppState().viewDC;
    *taken = true;
    return GetDC(HostWindow());
}

void mmViewWin::GiveViewDC(HDC dc, bool taken) {
    if (taken && dc)
        ReleaseDC(HostWindow(), dc);
}

void mmViewWin::RefreshCommandStates() {
    HWND main = AppState().mainFrame;
    if (main)
        PostMessageA(main, kMsgProgramCommand, kRefreshStatesWParam, LPARAM(GetDlgItem(main, IDM_PALETTE).Value()));
}

bool mmViewWin::CommandStatesRefreshWaiting() {
    HWND main = AppState().mainFrame;
    if (!main)
        return false;
    for (const UINT message : {UINT(WM_COMMAND), UINT(kMsgProgramCommand)}) {
        MSG waiting{};
        if (PeekMessageA(&waiting, main, message, message, PM_NOREMOVE) && waiting.wParam == kRefreshStatesWParam)
            return true;
    }
    return false;
}

void mmViewWin::MakeActiveView() {
    HWND window = HostWindow();
    if (IsStandaloneView() || !window || !WindowHooks().activateViewWindow)
        return;
    const HWND focus = GetFocus();
    WindowHooks().activateViewWindow(window, 0, 1);
    if (focus && (focus == window || IsChild(window, focus)) && GetFocus() != focus)
        SetFocus(focus);
}

mmViewWin *CreateViewWindowObject(HWND window, void *data, uint32_t flags) {
    if (flags & kViewObjectFromGrid)
        return new (std::nothrow) mmViewWin(window, static_cast<AGridData *>(data), 1);
    AGridData *grid = nullptr;
    if (const auto *list = static_cast<const int32_t *>(data))
        grid = AGridData::FromViewFields(reinterpret_cast<const FieldID *>(list + 1), list[0]);
    else
        grid = AGridData::FromViewFields();
    return new (std::nothrow) mmViewWin(window, grid);
}

mmViewWin *CurrentGridView() {
    auto *v = View();
    if (!v || !(v->viewFlags & kViewGridKinds))
        return nullptr;
    if (!v->gridObject && Hooks().tableObjectGrid) {
        // A grid read with its page belongs to the view's table object; it
        // is shown in the current view window.
        if (mmViewWin *grid = Hooks().tableObjectGrid()) {
            grid->SetHostWindow(AppState().currentViewWindow);
            v->gridObject = grid;
        }
    }
    return static_cast<mmViewWin *>(v->gridObject);
}
