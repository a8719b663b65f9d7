// Selecting and dragging with the mouse (mouse.h).
#include "chart/host/mouse.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/core/palette_requests.h"
#include "chart/core/resolution.h"
#include "chart/core/element_kinds.h"
#include "chart/core/property_ids.h"
#include "chart/core/rect.h"
#include "chart/draw/drag_geometry.h"
#include "chart/draw/object_select.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/frame_objects.h"
#include "chart/draw/mapping.h"
#include "chart/draw/pie_draw.h"
#include "chart/draw/plot_area.h"
#include "chart/draw/primitives.h"
#include "chart/draw/series_points.h"
#include "chart/core/engine.h"
#include "chart/host/commands.h"
#include "chart/host/paint.h"
#include "chart/props/picture_paste.h"
#include "chart/host/text_edit.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/pie_labels.h"
#include "chart/layout/pie_layout.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/radar_layout.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "platform/gdi/gdi.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr uint32_t kButtonDown = 513;
constexpr double kPi = 3.14159265358979323846;
constexpr uint16_t kThreeD = 0x03;
constexpr int32_t kFrameHundredths = 10000;
constexpr int32_t kLimitInset = 5;
constexpr int32_t kLimitRoom = 10;
constexpr uint32_t kPieSliceFlagNoPull = CHT_SLICE_OTHER; // the other slice stays in its pie
constexpr uint32_t kPieSetOneSlice = 0x10;                // pulling moves only the pressed pie's slice
constexpr int32_t kArcStep = 50;                          // tenths of a degree between the points of a feedback arc

// Cursors: the language library's cursor resources by number (15: none,
// the cursor stays as it is).
constexpr uint16_t kCursorIds[] = {4100, 4125, 4113, 4124, 4110, 4114, 4112, 4103, 4104, 4105, 4106, 4107, 4108, 4109};
constexpr int kCursorDiagonal = 2, kCursorOtherDiagonal = 3, kCursorAcross = 4, kCursorUpDown = 5;
constexpr int kCursorEditing = 6, kCursorDragging = 15, kCursorFirst = 1;

// One slice being pulled (device units).
struct PullItem {
    ChtPullItem geometry;
    int16_t pie;   // series
    int16_t slice; // slice record
    int32_t rx, ry;
    int32_t start, sweep; // tenths of a degree
    int32_t press_percent;
    bool doughnut;
};
// The pulling record: the slices moved together (one, or that slice of
// every pie), the pressed slice's explosion at the press and now.
constexpr int kPullItems = CHT_SERIES_COUNT;
struct PullRecord {
    int32_t count;
    int32_t start_percent;
    int32_t percent;
    PullItem items[kPullItems];
};

ChtDragState g_drag = {};
HCURSOR g_cursors[sizeof kCursorIds / sizeof kCursorIds[0]] = {};
HCURSOR g_saved_cursor{};

PullRecord *Pull() { return static_cast<PullRecord *>(g_drag.pull); }

void FreePull() {
    chPieFree(g_drag.pull);
    g_drag.pull = nullptr;
    chDragOrigin().pull = nullptr;
}

ChtPoint32 PointOf(const ChtMessageRecord *m) {
    const uint32_t word = uint32_t(m->lparam);
    return {int16_t(word & 0xFFFF), int16_t(word >> 16)};
}

bool Shift(const ChtMessageRecord *m) { return m->wparam & CHT_KEY_SHIFT; }
bool Control(const ChtMessageRecord *m) { return m->wparam & CHT_KEY_CONTROL; }

bool ThreeD(const ChtInstance *chart) { return chart->option_word & kThreeD; }

// Shows cursor n (1-14); 15 and cursors the language library lacks leave
// the cursor as it is.
void ShowDragCursor(int n) {
    if (n < kCursorFirst || n > int(sizeof kCursorIds / sizeof kCursorIds[0]))
        return;
    HCURSOR &c = g_cursors[n - 1];
    if (!c && chModule().language_library)
        c = LoadCursorA(HINSTANCE(chModule().language_library), MAKEINTRESOURCEA(kCursorIds[n - 1]));
    if (c)
        SetCursor(c);
}

int CursorOfHandle(int32_t code) {
    switch (code) {
    case 17:
    case 34:
        return kCursorDiagonal;
    case 18:
    case 33:
        return kCursorOtherDiagonal;
    case 1:
    case 2:
        return kCursorAcross;
    case 16:
    case 32:
        return kCursorUpDown;
    default:
        return kCursorFirst;
    }
}

// The element kind whose handles a selected object type shows.
uint8_t HandleKindOf(uint8_t type) {
    switch (type) {
    case ChtObjTitle:
        return CHT_KIND_TITLE;
    case ChtObjLegend:
        return CHT_KIND_LEGEND;
    case ChtObjNote:
        return CHT_KIND_NOTE;
    case ChtObjPlot:
        return CHT_KIND_PLOT;
    case ChtObjTableSeries:
    case ChtObjTableHeaders:
    case ChtObjTableGridlines:
    case ChtObjTable:
    case ChtObjGridTotals:
        return 77;
    default:
        return 0;
    }
}

ChtRect32 Device(const ChtInstance *chart, const ChtUnitRect &r) {
    return chUnitsRectToDevice({r.x, r.y}, {r.w, r.h}, chart->element_list.frame);
}

// The bounds of every pie of the chart, device units.
bool PieBounds(ChtInstance *chart, ChtRect32 *box) {
    ChtPieSet *set = chPieSetOf(chart);
    if (!set || !set->records)
        return false;
    const ChtRect32 plot = Device(chart, chart->plot_rect);
    const int32_t rx = chUnitsPerInch(chart, 0);
    const int32_t ry = chUnitsPerInch(chart, 1);
    bool any = false;
    for (int32_t i = 0; i < set->record_count; ++i) {
        const ChtPieRecord &r = set->records[i];
        if (r.hidden & CHT_PIE_NOT_SHOWN)
            continue;
        const int32_t cx = plot.left + chPieDevice(r.cell.left + r.centre_x, rx);
        const int32_t cy = plot.top + chPieDevice(r.cell.top + r.centre_y, ry);
        const int32_t ex = chPieDevice(r.radius_x, rx), ey = chPieDevice(r.radius_y, ry);
        const ChtRect32 b = {cx - ex, cy - ey, cx + ex, cy + ey};
        *box = any ? chUnionRect(*box, b) : b;
        any = true;
    }
    return any;
}

// ---- Feedback -------------------------------------------------------------

struct FeedbackPen {
    HDC dc;
    HPEN pen{};
    HGDIOBJ old_pen{}, old_brush{};
    int old_rop = 0;
    explicit FeedbackPen(HDC d) : dc(d) {
        pen = CreatePen(PS_DOT, 1, 0x00FFFFFF);
        old_pen = SelectObject(dc, pen);
        old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        old_rop = SetROP2(dc, R2_XORPEN);
    }
    ~FeedbackPen() {
        SetROP2(dc, old_rop);
        SelectObject(dc, old_brush);
        SelectObject(dc, old_pen);
        DeleteObject(pen);
    }
};

HDC FeedbackDc(const ChtDeviceInfo &device) { return HDC(device.output_dc); }

// Drawn twice, the feedback box is gone again.
void DrawBox(const ChtDeviceInfo &device, const ChtRect32 &box) {
    const HDC dc = FeedbackDc(device);
    if (!dc)
        return;
    FeedbackPen pen(dc);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
}

ChtPoint32 OnEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t angle) {
    const double t = angle * kPi / 1800.0;
    return {cx + chPieInt(rx * std::sin(t)), cy - chPieInt(ry * std::cos(t))};
}

// The outline of each pulled slice at the percent: the arc and its two
// radii (for a doughnut, the hole's arc in place of the centre).
void DrawSlices(const ChtDeviceInfo &device, int32_t percent) {
    const HDC dc = FeedbackDc(device);
    const PullRecord *pull = Pull();
    if (!dc || !pull)
        return;
    FeedbackPen pen(dc);
    for (int32_t i = 0; i < pull->count; ++i) {
        const PullItem &it = pull->items[i];
        const int32_t cx = it.geometry.centre.x + percent * it.geometry.direction.x / 100;
        const int32_t cy = it.geometry.centre.y + percent * it.geometry.direction.y / 100;
        const double hole = it.doughnut ? std::max(chDoughnutHoleRatio(), 1.0) : 0;
        POINT points[2 * (3600 / kArcStep) + 8];
        int n = 0;
        auto arc = [&](int32_t rx, int32_t ry, bool back) {
            const int32_t steps = std::max<int32_t>(1, it.sweep / kArcStep);
            for (int32_t s = 0; s <= steps; ++s) {
                const int32_t a = it.start + (back ? steps - s : s) * it.sweep / steps;
                const ChtPoint32 p = OnEllipse(cx, cy, rx, ry, a);
                points[n++] = {p.x, p.y};
            }
        };
        if (hole > 0)
            arc(int32_t(it.rx / hole), int32_t(it.ry / hole), true);
        else
            points[n++] = {cx, cy};
        arc(it.rx, it.ry, false);
        points[n++] = points[0];
        Polyline(dc, points, n);
    }
}

// The outline box of the current selection and the limit box of its drag.
void StartBoxDrag(ChtInstance *chart, const ChtRect32 &box, int32_t handle) {
    g_drag.feedback = g_drag.press_box = box;
    if (handle) {
        g_drag.state = CHT_DRAG_HANDLE_PRESSED;
        g_drag.handle = handle;
        ShowDragCursor(CursorOfHandle(handle));
        return;
    }
    g_drag.state = CHT_DRAG_PRESSED;
    // The box cannot leave the frame: the point keeps its distance to the
    // box's edges from the frame's.
    const ChtPoint32 p = g_drag.press;
    ChtRect32 limit = {g_drag.limit.left + std::max(0, p.x - box.left), g_drag.limit.top + std::max(0, p.y - box.top),
                       g_drag.limit.right - std::max(0, box.right - p.x),
                       g_drag.limit.bottom - std::max(0, box.bottom - p.y)};
    chIntersectBox(&limit, chart->element_list.frame);
    g_drag.limit = limit;
}

} // namespace

// Makes the pulling record of a pressed slice; false when the slice cannot
// be pulled (the record is then gone).
bool chPreparePull(ChtInstance *chart, int16_t pie, int16_t slice, bool one) {
    ChtPieSet *set = chPieSetOf(chart);
    if (!set || !set->records)
        return false;
    auto *pull = static_cast<PullRecord *>(chPieAlloc(sizeof(PullRecord)));
    if (!pull)
        return false;
    std::memset(pull, 0, sizeof *pull);
    g_drag.pull = pull;
    const ChtRect32 plot = Device(chart, chart->plot_rect);
    const int32_t res_x = chUnitsPerInch(chart, 0);
    const int32_t res_y = chUnitsPerInch(chart, 1);
    const bool doughnut = chIsDoughnutChart(chart);
    int32_t pressed_percent = -1;
    bool pressed_ok = false;
    for (int32_t i = 0; i < set->record_count && pull->count < kPullItems; ++i) {
        const ChtPieRecord &r = set->records[i];
        if ((r.hidden & CHT_PIE_NOT_SHOWN) || slice >= r.slice_count || !r.slices)
            continue;
        if (one && r.series != pie)
            continue;
        const ChtSliceRecord &s = r.slices[slice];
        if (s.flags & kPieSliceFlagNoPull) {
            if (r.series == pie)
                break;
            continue;
        }
        PullItem &it = pull->items[pull->count++];
        it.pie = r.series;
        it.slice = slice;
        it.doughnut = doughnut;
        it.start = s.start;
        it.sweep = s.sweep;
        it.rx = chPieDevice(r.radius_x, res_x);
        it.ry = chPieDevice(r.radius_y, res_y);
        const ChtPoint32 centre = {plot.left + chPieDevice(r.cell.left + r.centre_x, res_x),
                                   plot.top + chPieDevice(r.cell.top + r.centre_y, res_y)};
        // The direction of the slice's middle, the vertical flattened by
        // the elevation as the pie is.
        const double m = s.middle * kPi / 1800.0;
        const ChtPoint32 d = {chPieInt(it.rx * std::sin(m)), chPieInt(-it.ry * std::cos(m))};
        const int64_t length = std::llround(std::sqrt(double(d.x) * d.x + double(d.y) * d.y));
        it.geometry.centre = centre;
        it.geometry.direction = d;
        it.geometry.length = int32_t(length);
        const int32_t own = std::max<int32_t>(s.explosion, 0);
        if (length > 0) {
            const int64_t dot = int64_t(g_drag.press.x - centre.x) * d.x + int64_t(g_drag.press.y - centre.y) * d.y;
            it.press_percent = int32_t(dot * 100 / length / length);
        }
        it.geometry.lowest = it.press_percent - own;
        it.geometry.highest = it.geometry.lowest + 100;
        if (r.series == pie) {
            pressed_percent = own;
            pressed_ok = length > 0;
            // The pressed pie's slice leads the pull.
            std::swap(pull->items[0], it);
        }
    }
    if (!pressed_ok) {
        FreePull();
        return false;
    }
    pull->start_percent = pull->percent = pressed_percent;
    chDragOrigin().pull = &pull->items[0].geometry;
    return true;
}

namespace {

// The designator of a hit element; a handle's element stands for its
// element kind with the handle code aside.
uint32_t Designate(ChtInstance *chart, ChtObjectRecord element, int32_t *handle) {
    *handle = 0;
    if (chIsHandleKind(element.kind)) {
        *handle = element.item;
        element.kind = uint8_t(element.kind - 127);
        element.item = 0;
    }
    return chElementToDesignator(chart, &element, nullptr);
}

void DropSelection(ChtInstance *chart) {
    if (chElementCount() == 0 && chart->selected_kind == ChtObjChart)
        return;
    // The marks taken away (inverted again) before the selection goes.
    if (chart->redraw_enable && !chart->redraw_hold)
        chEraseSelectionMarks();
    chResetSelectionList();
    chInvalidate(chart, 0);
}

} // namespace

// The point a resize drags to: held to the box's proportions by a corner
// with Shift, then to the limit box; the dragged edges go to it (swapping
// with the opposite edge when they pass it).
ChtRect32 chResizeBox(ChtPoint32 p, bool shift) {
    ChtRect32 b = g_drag.press_box;
    const int32_t code = g_drag.handle;
    const bool corner = (code & 0x3) && (code & 0x30);
    if (corner && shift) {
        const ChtPoint32 anchor = {(code & 1) ? b.right : b.left, (code & 16) ? b.bottom : b.top};
        const int32_t w = b.right - b.left, h = b.bottom - b.top;
        const int32_t dx = p.x - anchor.x, dy = p.y - anchor.y;
        if (w > 0 && h > 0) {
            if (w > h)
                p.y = anchor.y + (dy < 0 ? -1 : 1) * std::abs(dx) * h / w;
            else
                p.x = anchor.x + (dx < 0 ? -1 : 1) * std::abs(dy) * w / h;
        }
    }
    chClampPoint(&p, g_drag.limit, p.x, p.y);
    if (code & 1)
        b.left = p.x;
    if (code & 2)
        b.right = p.x;
    if (code & 16)
        b.top = p.y;
    if (code & 32)
        b.bottom = p.y;
    return chNormaliseRect(b);
}

namespace {

int32_t ToHundredths(int32_t units) { return (units * kFrameHundredths + CHT_FRAME_UNITS / 2) / CHT_FRAME_UNITS; }

} // namespace

// The feedback box written into the selection's place and size; true when
// something changed.
bool chApplyPlacement(ChtInstance *chart, bool resizing) {
    const ChtRect32 &o = g_drag.press_box, &f = g_drag.feedback;
    const bool left = o.left != f.left, right = o.right != f.right, top = o.top != f.top, bottom = o.bottom != f.bottom;
    if (!left && !right && !top && !bottom)
        return false;
    ChtUnitPoint origin, extent;
    chRectToUnits(f, chart->element_list.frame, &origin, &extent);
    ChtPropRequest list[5] = {};
    int n = 0;
    if (left)
        list[n++] = {CHT_PROP_X, 0, 0, 0, ToHundredths(origin.x)};
    if (top)
        list[n++] = {CHT_PROP_Y, 0, 0, 0, ToHundredths(origin.y)};
    if (resizing && (left || right))
        list[n++] = {CHT_PROP_WIDTH, 0, 0, 0, ToHundredths(extent.x)};
    if (resizing && (top || bottom))
        list[n++] = {CHT_PROP_HEIGHT, 0, 0, 0, ToHundredths(extent.y)};
    if (n == 0)
        return false;
    chBeginUndoGroup(chart);
    chSetProperties(CHT_DESIGNATOR_SELECTION, list, 1);
    chEndUndoGroup(chart);
    return true;
}

namespace {

// A limit box held within the coordinates every output takes (the 16-bit
// device space of metafiles), whatever size the host's window has.
ChtRect32 HeldToDeviceReach(const ChtRect32 &r) {
    const auto held = [](int32_t v) { return std::clamp(v, -CHT_MARKER_LIMIT, CHT_MARKER_LIMIT); };
    return {held(r.left), held(r.top), held(r.right), held(r.bottom)};
}

void ReleaseMouse() {
    // Idle before the capture goes: giving it up tells the host window,
    // whose capture-loss notice then finds no drag to cancel.
    const bool captured = g_drag.captured;
    g_drag.state = CHT_DRAG_IDLE;
    g_drag.captured = false;
    if (captured)
        ReleaseCapture();
    if (g_drag.cursor_changed) {
        SetCursor(g_saved_cursor ? g_saved_cursor : LoadCursorA(HINSTANCE(), IDC_ARROW));
        g_drag.cursor_changed = false;
    }
    g_drag.state = CHT_DRAG_IDLE;
    g_drag.handle = 0;
    g_drag.constrain = 0;
}

// Hover: over a handle of the selected frame object the cursor shows which
// way the handle drags.
void Hover(ChtInstance *chart, ChtPoint32 p) {
    if (!HandleKindOf(chart->selected_kind))
        return;
    if (chHitTestElements(chart, p.x, p.y) != CHT_OK)
        return;
    const ChtObjectRecord *hit = chHitElement();
    if (!hit || !chIsHandleKind(hit->kind) || uint8_t(hit->kind - 127) != HandleKindOf(chart->selected_kind))
        return;
    ShowDragCursor(CursorOfHandle(hit->item));
}

// The selected plot's sizing handles, found by a hit test.
void MarkPlotSelection(ChtInstance *chart) {
    if (chart->kind != CHT_KIND_PIE && !ThreeD(chart))
        chDrawObjectHandles(CHT_KIND_PLOT, 0, Device(chart, chart->plot_rect));
}

// Everything the walk needs to hit-test the chart outside a paint.
void InstallDrawers() {
    chInstallPlotDrawers();
    chInstallFrameDrawers();
    ChtWalkDrawers &d = chWalkDrawers();
    if (!d.mark_plot_selection)
        d.mark_plot_selection = &MarkPlotSelection;
}

} // namespace

const ChtDragState &chDragState(void) { return g_drag; }

// ---- Host window and feedback ---------------------------------------------

void chClipToChart(uint32_t dc, const ChtRect32 &box) {
    if (!dc)
        return;
    ChtRect32 r = box;
    if (const ChtInstance *chart = chCurrentChart(); chart && chWorksInLogicalUnits(chart))
        chRectHostToEngine(&r, box);
    r = chNormaliseRect(r);
    // A region is in device units whatever mapping the context has.
    const HRGN region = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    ExtSelectClipRgn(HDC(dc), region, RGN_AND);
    DeleteObject(region);
}

namespace {
// The drawing state as it was before a feedback bracket.
ChtDrawState g_kept_draw_state = {};
} // namespace

int32_t chBeginFeedback(ChtInstance *chart, ChtDeviceInfo *device) {
    *device = {};
    const uint32_t window = chHostWindow(chart);
    if (!window)
        return 0;
    const HDC dc = GetDC(HWND(window));
    if (!dc)
        return 0;
    device->output_dc = uint32_t(uintptr_t(dc.Value()));
    device->reference_dc = device->output_dc;
    device->words[0] = GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE ? 0 : SaveDC(dc);
    if (chart->drawing_context) {
        WGLSSetNativeContext(chart->drawing_context, dc);
        WGLSBeginRender(chart->drawing_context);
    }
    g_kept_draw_state = chDrawState();
    chBindDrawingContext(chart->drawing_context);
    chClipToChart(device->output_dc, chart->chart_rect);
    return 1;
}

void chEndFeedback(ChtInstance *chart, ChtDeviceInfo *device) {
    if (!device->output_dc)
        return;
    const HDC dc = HDC(device->output_dc);
    if (chart->drawing_context) {
        WGLSEndRender(chart->drawing_context);
        WGLSResetNativeContext(chart->drawing_context);
    }
    if (device->words[0])
        RestoreDC(dc, int32_t(device->words[0]));
    ReleaseDC(HWND(chHostWindow(chart)), dc);
    chDrawState() = g_kept_draw_state;
    *device = {};
}

int32_t chUseHostColours(ChtInstance *chart, ChtHostColours *save) {
    *save = {};
    // The host writes its block into the word; its answer only says whether
    // it did.
    intptr_t block = 0;
    if (!chCallHost(chart, CHT_HOST_COLOR_BLOCK, reinterpret_cast<intptr_t>(&block), 0) || !block)
        return 0;
    save->block = block;
    save->previous = chSetColourTable(chart->drawing_context,
                                      {reinterpret_cast<const uint8_t *>(block), CHT_HOST_COLOUR_TABLE_BYTES});
    return 1;
}

void chRestoreColours(ChtInstance *chart, const ChtHostColours &saved) {
    if (!saved.block)
        return;
    chSetColourTable(chart->drawing_context, saved.previous);
    chCallHost(chart, CHT_HOST_RELEASE_COLORS, saved.block, 0);
}

// ---- The selection --------------------------------------------------------

bool chSelectionOutline(ChtInstance *chart, ChtRect32 *box) {
    switch (chart->selected_kind) {
    case ChtObjTitle:
        *box = Device(chart, chart->title_rect);
        return true;
    case ChtObjLegend:
        *box = Device(chart, chart->legend_rect);
        return true;
    case ChtObjNote:
        *box = Device(chart, chart->note_rect);
        return true;
    case ChtObjPlot:
        if (chart->kind == CHT_KIND_PIE || ThreeD(chart))
            return false;
        *box = Device(chart, chart->plot_rect);
        return true;
    case ChtObjPieSlices:
    case ChtObjSeries:
        return chart->kind == CHT_KIND_PIE && PieBounds(chart, box);
    default:
        return false;
    }
}

int32_t chSelectionHasVisibility(ChtInstance *chart) {
    ChtChartScope scope(chart);
    ChtPropRequest list[2] = {{CHT_PROP_VISIBLE, 0, 0, 0, 0}, {}};
    chGetProperties(CHT_DESIGNATOR_SELECTION, list);
    return list[0].state == CHT_PROP_DONE ? 1 : 0;
}

// ---- Mouse messages -------------------------------------------------------

int32_t chMouseDown(ChtInstance *chart, const ChtMessageRecord *message) {
    if (!chart || !message)
        return 0;
    ChtChartScope scope(chart);
    if (message->hwnd && !chart->host_window)
        chart->host_window = message->hwnd;
    ChtDeviceInfo device;
    if (!chBeginFeedback(chart, &device))
        return 0;
    ReleaseMouse();
    FreePull();
    g_drag.window = chHostWindow(chart);
    g_drag.press = g_drag.last = PointOf(message);
    chDragOrigin().press = g_drag.press;
    ChtHostColours colours;
    chUseHostColours(chart, &colours);
    InstallDrawers();

    const ChtObjectRecord *hit =
        chHitTestElements(chart, g_drag.press.x, g_drag.press.y) == CHT_OK ? chHitElement() : nullptr;
    // The limit box: the frame, its far edges moved in a little.
    ChtRect32 limit = chart->element_list.frame;
    if (limit.right > limit.left + kLimitRoom)
        limit.right -= kLimitInset;
    if (limit.bottom > limit.top + kLimitRoom)
        limit.bottom -= kLimitInset;
    g_drag.limit = HeldToDeviceReach(limit);

    if (!hit) {
        DropSelection(chart);
    } else {
        ChtObjectRecord element = *hit;
        int32_t handle = 0;
        // A handle of a slice counts as the slice it marks (its parent).
        const ChtRecordStack *stack = chBestHitStack();
        if (chIsHandleKind(element.kind) && element.kind - 127 == CHT_KIND_SLICE && stack->count > 1 &&
            stack->records[stack->count - 1].kind == CHT_KIND_SLICE)
            element = stack->records[stack->count - 1];
        if (element.kind == CHT_KIND_SLICE && element.item >= 0) {
            const int16_t slice = element.item, pie = int16_t(element.index);
            uint32_t d = chMakeDesignator(ChtObjPieSlices, uint32_t(slice), uint32_t(pie));
            const bool again = chIsCurrentSelection(d);
            if (!again)
                d = chWidenDesignator(chart, d, Control(message) ? 1 : 0);
            chSelectObject(chart, d, 0);
            const ChtPieSet *set = chPieSetOf(chart);
            const bool one =
                Control(message) || (set && (set->flags & kPieSetOneSlice)) || (again && !chIsMultiplePie(chart));
            if (chPreparePull(chart, pie, slice, one)) {
                g_drag.state = CHT_DRAG_SLICE_PRESSED;
                g_drag.limit = HeldToDeviceReach(chart->chart_rect);
            }
        } else {
            uint32_t d = Designate(chart, element, &handle);
            if (d != CHT_DESIGNATOR_NONE) {
                if (!chIsCurrentSelection(d))
                    d = chWidenDesignator(chart, d, Control(message) ? 1 : 0);
                chSelectObject(chart, d, 0);
            }
            g_drag.object_kind = chart->selected_kind;
            ChtRect32 box;
            const uint8_t own = chIsHandleKind(element.kind) ? uint8_t(element.kind - 127) : element.kind;
            if (own != CHT_KIND_LEGEND_SAMPLE && chSelectionOutline(chart, &box))
                StartBoxDrag(chart, box, handle);
        }
    }
    if (message->message == kButtonDown && g_drag.state != CHT_DRAG_IDLE) {
        SetCapture(HWND(g_drag.window));
        g_drag.captured = true;
    }
    chRestoreColours(chart, colours);
    chEndFeedback(chart, &device);
    return 1;
}

int32_t chMouseMove(ChtInstance *chart, const ChtMessageRecord *message) {
    if (!chart || !message)
        return 0;
    ChtChartScope scope(chart);
    if (chTextEditOpen(chart)) {
        ShowDragCursor(kCursorEditing);
        return 0;
    }
    if (!chart->opened || chart->needs_layout)
        return 0;
    ChtPoint32 p = PointOf(message);
    const ChtRect32 &box = chart->chart_rect;
    const bool inside = p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom;
    if (!g_drag.captured && !inside)
        return 1;
    ChtDeviceInfo device;
    if (!chBeginFeedback(chart, &device))
        return 0;
    InstallDrawers();
    if (!g_drag.captured) {
        Hover(chart, p);
        chEndFeedback(chart, &device);
        return 1;
    }
    if (chart->open_mode == 1)
        MessageBeep(0);
    switch (g_drag.state) {
    case CHT_DRAG_PRESSED:
    case CHT_DRAG_HANDLE_PRESSED:
    case CHT_DRAG_SLICE_PRESSED: {
        // A drag starts when the mouse left the square of a sixteenth of an
        // inch round the press point.
        const int32_t sx = std::max(1, chart->metrics.dpi_x / 16), sy = std::max(1, chart->metrics.dpi_y / 16);
        if (std::abs(p.x - g_drag.press.x) <= sx && std::abs(p.y - g_drag.press.y) <= sy)
            break;
        if (!g_drag.cursor_changed) {
            g_saved_cursor = GetCursor();
            g_drag.cursor_changed = true;
        }
        ShowDragCursor(kCursorDragging);
        g_drag.state = uint8_t(g_drag.state + 1);
        if (g_drag.state == CHT_DRAG_PULLING)
            DrawSlices(device, Pull()->percent);
        else
            DrawBox(device, g_drag.feedback);
        [[fallthrough]];
    }
    case CHT_DRAG_MOVING:
    case CHT_DRAG_RESIZING:
    case CHT_DRAG_PULLING:
        if (g_drag.state == CHT_DRAG_MOVING) {
            DrawBox(device, g_drag.feedback);
            if (Shift(message)) {
                if (!g_drag.constrain)
                    g_drag.constrain = chDragDirection(p.x, p.y);
                chConstrainPoint(g_drag.constrain, &p);
            } else {
                g_drag.constrain = 0;
            }
            chClampPoint(&p, g_drag.limit, p.x, p.y);
            g_drag.feedback = chOffsetRect(g_drag.feedback, p.x - g_drag.last.x, p.y - g_drag.last.y);
            chIntersectBox(&g_drag.feedback, chart->element_list.frame);
            DrawBox(device, g_drag.feedback);
        } else if (g_drag.state == CHT_DRAG_RESIZING) {
            DrawBox(device, g_drag.feedback);
            g_drag.feedback = chResizeBox(p, Shift(message));
            DrawBox(device, g_drag.feedback);
        } else if (g_drag.state == CHT_DRAG_PULLING) {
            PullRecord *pull = Pull();
            DrawSlices(device, pull->percent);
            const int32_t d = chConstrainPoint(CHT_DRAG_PULL, &p);
            pull->percent = std::clamp(std::max(0, pull->start_percent) + d - pull->items[0].press_percent, 0, 100);
            DrawSlices(device, pull->percent);
        }
        break;
    default:
        break;
    }
    g_drag.last = p;
    chEndFeedback(chart, &device);
    return 1;
}

int32_t chMouseUp(ChtInstance *chart, const ChtMessageRecord *message) {
    if (!chart || !message)
        return 0;
    ChtChartScope scope(chart);
    ChtDeviceInfo device;
    const bool window = chBeginFeedback(chart, &device) != 0;
    bool changed = false;
    if (g_drag.state == CHT_DRAG_MOVING || g_drag.state == CHT_DRAG_RESIZING) {
        DrawBox(device, g_drag.feedback);
        changed = chApplyPlacement(chart, g_drag.state == CHT_DRAG_RESIZING);
    } else if (g_drag.state == CHT_DRAG_PULLING) {
        const PullRecord *pull = Pull();
        DrawSlices(device, pull->percent);
        // Each pulled slice of its own pie.
        chBeginUndoGroup(chart);
        for (int32_t i = 0; i < pull->count; ++i) {
            const PullItem &it = pull->items[i];
            ChtPropRequest list[2] = {{CHT_PROP_EXPLODE_PERCENT, 0, 0, 0, pull->percent}, {}};
            chSetProperties(chMakeDesignator(ChtObjPieSlices, uint32_t(it.slice), uint32_t(it.pie)), list, 1);
        }
        chEndUndoGroup(chart);
        changed = true;
    }
    FreePull();
    ReleaseMouse();
    if (window)
        chEndFeedback(chart, &device);
    if (changed)
        chInvalidateAndRelayout(chart, 0);
    return window ? 1 : 0;
}

int32_t chMouseCancel(ChtInstance *chart) {
    if (!chart || g_drag.state == CHT_DRAG_IDLE)
        return 0;
    ChtChartScope scope(chart);
    ChtDeviceInfo device;
    const bool window = chBeginFeedback(chart, &device) != 0;
    // The feedback is drawn inverted: drawn once more, it is gone and the
    // object shows where it stood, its placement never touched.
    if (window && (g_drag.state == CHT_DRAG_MOVING || g_drag.state == CHT_DRAG_RESIZING))
        DrawBox(device, g_drag.feedback);
    else if (window && g_drag.state == CHT_DRAG_PULLING)
        DrawSlices(device, Pull()->percent);
    FreePull();
    ReleaseMouse();
    if (window)
        chEndFeedback(chart, &device);
    return 1;
}

// ---- Commands ---------------------------------------------------------------

namespace {

struct CommandTarget {
    uint16_t first, last;
    int16_t type; // -1 none, -2 the selection's type
    uint8_t index;
    uint8_t step; // the type grows by one from first to last
};

constexpr int16_t kNone = -1, kTheSelection = -2;
constexpr uint32_t kRadarTickLabels = 3; // the index of an axis's tick labels
constexpr CommandTarget kCommands[] = {
    {10000, 10001, ChtObjChart, 0, 0},
    {10002, 10002, kNone, 0, 0},
    {10003, 10003, kTheSelection, 0, 0},
    {10004, 10004, ChtObjTitle, 0, 0},
    {10005, 10005, ChtObjLegend, 0, 0},
    {10006, 10006, ChtObjYAxis, 0, 0},
    {10007, 10007, ChtObjSeries, 0, 0},
    {10008, 10008, ChtObjSeriesLabels, 0, 0},
    {10009, 10009, ChtObjPlot, 0, 0},
    {10010, 10010, ChtObjNote, 0, 0},
    {10011, 10011, ChtObjTable, 0, 0},
    {10012, 10012, ChtObjTableSeries, 0, 0},
    {10013, 10019, kNone, 0, 0},
    {10020, 10022, ChtObjXAxis, 3, 1},
    {10023, 10023, ChtObjZAxis, 0, 0},
    {10024, 10024, ChtObjPies, 0, 0},
    {10025, 10025, ChtObjPieSlices, 0, 0},
    {10026, 10026, ChtObjPieTitles, 0, 0},
    {10027, 10027, ChtObjPieLabels, 255, 0},
    {10028, 10028, ChtObjPies, 0, 0},
    {10029, 10029, ChtObjPieTitles, 0, 0},
    {10030, 10030, ChtObjPieLabels, 255, 0},
    {10058, 10060, ChtObjXAxis, 3, 1},
    {10061, 10061, ChtObjZAxis, 3, 0},
    {10062, 10063, ChtObjPies, 0, 0},
    {10064, 10064, ChtObjRadarAxis, 0, 0},
    {10065, 10067, ChtObjPieTextLabels, 0, 1},
};
constexpr uint8_t kCommandObjects[] = {ChtObjChart,        ChtObjTitle, ChtObjLegend, ChtObjSeries,
                                       ChtObjSeriesLabels, ChtObjPlot,  ChtObjNote,   ChtObjTableSeries};

} // namespace

int32_t chSelectByCommand(ChtInstance *chart, uint32_t command) {
    if (!chart)
        return 0;
    if (command == 10031)
        command = 10000;
    int32_t type = kNone;
    uint32_t index = 0;
    if (command >= 10050 && command <= 10057) {
        type = kCommandObjects[command - 10050];
    } else {
        for (const CommandTarget &c : kCommands) {
            if (command < c.first || command > c.last)
                continue;
            type = c.type < 0 ? c.type : c.type + int32_t(c.step * (command - c.first));
            index = c.index;
            break;
        }
    }
    if (type == kNone)
        return 0;
    // A radar whose spokes carry scales of their own has no one value
    // axis: the axes command takes the first spoke's tick labels.
    uint32_t item = CHT_ITEM_NONE;
    if (command == CHT_CMD_AXES && chRadarOwnScales(chart)) {
        type = ChtObjRadarAxis;
        index = kRadarTickLabels;
        item = CHT_RADAR_AXIS_ITEM;
    }
    if (type == kTheSelection)
        type = chart->selected_kind;
    if (uint32_t(type) == chart->selected_kind)
        index = chart->selection[0];
    ChtChartScope scope(chart);
    ChtDeviceInfo device;
    chBeginFeedback(chart, &device);
    const int32_t selected = chSelectObject(chart, chMakeDesignator(uint32_t(type), index, item), 0);
    chEndFeedback(chart, &device);
    if (selected != 0)
        return 0;
    // The palette shows the object the command chose.
    chPaletteRefresh(chart);
    return 1;
}

int32_t chEditCommand(ChtInstance *chart, uint32_t command) {
    if (!chart)
        return 0;
    if (chTextEditOpen(chart))
        return chTextEditCommand(chart, command);
    // The host's own numbers of the commands (the edit messages' numbers
    // until a host gives its own).
    const uint32_t paste = chart->edit_commands[2], clear = chart->edit_commands[3];
    if (!command || (command != paste && command != clear))
        return 0;
    if (command == paste) {
        // A picture pasted into the selected series drawn as bars or the
        // selected plot of a flat chart; the chart laid out again.
        ChtSeriesRecord *series = nullptr;
        if (chThreeD(chart) ||
            (!IsClipboardFormatAvailable(CF_BITMAP) && !IsClipboardFormatAvailable(CF_METAFILEPICT)) ||
            !chPictureTarget(chart, chSelectionDesignator(chart), &series))
            return 0;
        ChtChartScope scope(chart);
        chPastePicture(chart, series);
        chInvalidateAndRelayout(chart, 0);
        return 1;
    }
    // Clear.
    const uint32_t d = chSelectionDesignator(chart);
    const uint32_t type = chDesignatorType(d), line = chDesignatorIndex(d);
    ChtPropRequest list[2] = {};
    if ((type == ChtObjTitle || type == ChtObjNote) && line >= 1 && line <= 3) {
        list[0] = {CHT_PROP_TEXT, 0, 0, 0, reinterpret_cast<intptr_t>("")};
    } else if (type == ChtObjTable && chart->kind != CHT_KIND_NUMBER_GRID) {
        list[0] = {CHT_PROP_TABLE_VISIBLE, 0, 0, 0, 0};
    } else if (chElementCount() > 0 || chart->selected_kind != ChtObjChart) {
        list[0] = {CHT_PROP_VISIBLE, 0, 0, 0, 0};
    } else {
        return 0;
    }
    ChtChartScope scope(chart);
    chSetProperties(CHT_DESIGNATOR_SELECTION, list, 1);
    return 1;
}
