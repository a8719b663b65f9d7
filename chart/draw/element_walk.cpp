// The element walk (element_walk.h): modes and their hooks, the record
// stack, the hit test and the top-level walk of a chart.
#include "chart/draw/element_walk.h"

#include <algorithm>
#include <cstring>

#include "chart/draw/element_list.h"
#include "chart/draw/frame_geometry.h"
#include "chart/draw/primitives.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_context.h"

namespace {

constexpr uint8_t kFrameTitle = 0x02;
constexpr uint8_t kFrameNote = 0x04;
constexpr uint8_t kFrameLegend = 0x08;
constexpr uint8_t kPiePartsAll = 255;
constexpr uint8_t kSelectionPlot = 8;
constexpr uint32_t kRectangleHitTest = 0x800000; // kind attribute: hit by its bounds
constexpr int kHitBytes = 14;                    // seven 16-bit rows
constexpr int kHitCentre = CHT_HIT_REACH;
constexpr int kSelTitle = 0, kSelNote = 1, kSelLegend = 2;

ChtWalkState &W() { return chModule().walk; }

ChtObjectRecord &Top() {
    ChtWalkState &w = W();
    return w.stack.records[w.stack.count];
}

// While a push is refused the setters write to a record of their own, so
// that the records below are left as they were.
ChtObjectRecord &Target() {
    ChtWalkState &w = W();
    return w.refused ? w.refused_record : Top();
}

bool Closed(int32_t v, int32_t a, int32_t b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// ---- Hooks ---------------------------------------------------------------------

int32_t Refuse() { return 0; }
int32_t Accept() { return 1; }
int32_t Nothing() { return 0; }

int32_t PointTest() {
    const ChtObjectRecord &r = Top();
    if (!r.hit_test)
        return 1;
    const ChtRect32 g = chNormaliseRect(chGrowRect(r.bounds, CHT_HIT_REACH, CHT_HIT_REACH));
    const ChtWalkState &w = W();
    return Closed(w.hit_x, g.left, g.right) && Closed(w.hit_y, g.top, g.bottom) ? 1 : 0;
}

// An element is drawn (or its bounds stored) when it meets the area to
// repaint.
int32_t ClipTest() { return chRectsOverlap(chNormaliseRect(Top().bounds), chNormaliseRect(W().clip)) ? 1 : 0; }

int32_t StoreBounds() {
    chUpdateElementBounds(Top());
    return 0;
}

// The outline walk of chLaidOutBounds: besides what it stores for the
// selection, the records of the element looked for are joined.
int32_t StoreAndSeek() {
    ChtWalkState &w = W();
    const ChtObjectRecord &r = Top();
    chUpdateElementBounds(r);
    if (w.sought && r.kind == w.sought->kind && r.index == w.sought->index && r.item == w.sought->item) {
        const ChtRect32 b = chNormaliseRect(r.bounds);
        ChtRect32 &u = w.sought_bounds;
        if (!w.sought_found)
            u = b;
        u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
             std::max(u.bottom, b.bottom)};
        w.sought_found = true;
    }
    return 0;
}

int32_t ContainmentTest() {
    const ChtRect32 &b = Top().bounds;
    const ChtRect32 &r = W().rect;
    const bool tl = Closed(b.left, r.left, r.right) && Closed(b.top, r.top, r.bottom);
    const bool br = Closed(b.right, r.left, r.right) && Closed(b.bottom, r.top, r.bottom);
    return tl && br ? 1 : 0;
}

// A hit of the top record at distance d; by the rectangle rule a distance
// below 2 counts as 1, so that a drawn pixel as near still wins.
void RecordHit(int32_t d, bool pixel_rule) {
    ChtWalkState &w = W();
    if (!Top().selectable || d > w.best_distance)
        return;
    w.best = w.stack;
    w.best_distance = pixel_rule ? d : (d < 2 ? 1 : d);
}

int32_t HitDrawTest() {
    const ChtObjectRecord &r = Top();
    if (!r.bounds_test && !(chKindAttributes(r.kind) & kRectangleHitTest))
        return 1;
    const ChtWalkState &w = W();
    // Normalised, as for the point test: a rectangle given right to left
    // still contains the points between its edges.
    const ChtRect32 b = chNormaliseRect(r.bounds);
    const int32_t dx = b.right < w.hit_x ? w.hit_x - b.right : (w.hit_x < b.left ? b.left - w.hit_x : 0);
    const int32_t dy = b.bottom < w.hit_y ? w.hit_y - b.bottom : (w.hit_y < b.top ? b.top - w.hit_y : 0);
    RecordHit(std::max(dx, dy), false);
    return 0;
}

void ClearHitBits() {
    uint8_t bits[kHitBytes];
    std::memset(bits, 0xFF, sizeof bits);
    SetBitmapBits(W().bitmap, sizeof bits, bits);
}

// Whether a pixel inside the square of distance d around the centre was
// drawn (its bit cleared).
bool DrawnWithin(const uint8_t *bits, int32_t d) {
    for (int y = kHitCentre - d; y <= kHitCentre + d; ++y)
        for (int x = kHitCentre - d; x <= kHitCentre + d; ++x)
            if (!(bits[y * 2 + x / 8] & (0x80 >> (x % 8))))
                return true;
    return false;
}

int32_t PixelHit() {
    ChtWalkState &w = W();
    uint8_t bits[kHitBytes];
    if (GetBitmapBits(w.bitmap, sizeof bits, bits) != kHitBytes)
        return 0;
    if (!DrawnWithin(bits, w.best_distance))
        return 0;
    int32_t d = w.best_distance;
    while (d > 0 && DrawnWithin(bits, d - 1))
        --d;
    RecordHit(d, true);
    ClearHitBits();
    return 0;
}

WGLContext *Context() { return chDrawState().context; }

int32_t HitBegin() {
    ChtWalkState &w = W();
    if (!w.memory_dc)
        chWalkInit();
    w.best.count = 0;
    w.best_distance = CHT_HIT_REACH;
    w.rect = {w.hit_x - CHT_HIT_REACH, w.hit_y - CHT_HIT_REACH, w.hit_x + CHT_HIT_REACH + 1,
              w.hit_y + CHT_HIT_REACH + 1};
    WGLContext *c = Context();
    w.saved_dc = c ? WGLGetNativeContext(c) : HDC();
    if (c) {
        WGLSResetNativeContext(c);
        WGLSSetNativeContext(c, w.memory_dc);
        // Binding applies the context's own draw mode to the bitmap's DC;
        // drawing black makes every drawn pixel count whatever its colour.
        w.saved_draw_mode = WGLSSetDrawMode(c, R2_BLACK);
    }
    SetMapMode(w.memory_dc, w.saved_dc ? GetMapMode(w.saved_dc) : MM_TEXT);
    SetWindowOrgEx(w.memory_dc, w.rect.left, w.rect.top, nullptr);
    ClearHitBits();
    return CHT_OK;
}

int32_t HitEnd() {
    ChtWalkState &w = W();
    WGLContext *c = Context();
    if (c) {
        WGLSSetDrawMode(c, w.saved_draw_mode);
        WGLSResetNativeContext(c);
        // A context that had no DC (between paints) is detached again.
        if (w.saved_dc)
            WGLSSetNativeContext(c, w.saved_dc);
        else
            WGLSetNativeContext(c, HDC());
    }
    w.saved_dc = HDC();
    return CHT_OK;
}

int32_t NoHandler() { return CHT_OK; }

struct ModeRow {
    ChtWalkHook enter, leave, draw, after;
    int32_t (*begin)();
    int32_t (*end)();
};

// Modes 0-4: nothing, hit test, paint, containment, outline.
const ModeRow kModes[CHT_WALK_MODES] = {
    {Refuse, Nothing, Refuse, Nothing, nullptr, nullptr},
    {PointTest, Nothing, HitDrawTest, PixelHit, HitBegin, HitEnd},
    {ClipTest, StoreBounds, Accept, Nothing, nullptr, nullptr},
    {Refuse, ContainmentTest, Refuse, Nothing, NoHandler, NoHandler},
    {ClipTest, StoreBounds, Refuse, Nothing, nullptr, nullptr},
};

void DebugOutline() {
    const ChtWalkState &w = W();
    if (w.debug_outline)
        chOutlineRect(Top().bounds, w.debug_style);
}

bool ThreeD(const ChtInstance *chart) { return chart->option_word & CHT_OPTION_3D; }

ChtRect32 ToDevice(const ChtInstance *chart, const ChtUnitRect &r) {
    return chUnitsRectToDevice({r.x, r.y}, {r.w, r.h}, chart->element_list.frame);
}

int32_t WalkPlotContents(ChtInstance *chart) {
    const ChtWalkDrawers &d = W().drawers;
    switch (chart->kind) {
    case CHT_KIND_SCATTER:
        return d.scatter ? d.scatter(chart) : 0;
    case CHT_KIND_PIE:
        if (chWalkDraw())
            chWalkAfterDraw();
        return d.pies ? d.pies(chart, kPiePartsAll, -1, -1) : 0;
    case CHT_KIND_RADAR:
        return d.radar ? d.radar(chart) : 0;
    case CHT_KIND_NUMBER_GRID:
        return d.number_grid ? d.number_grid(chart) : 0;
    default:
        if (ThreeD(chart))
            return chart->view3d && d.plot_3d ? d.plot_3d(chart) : 0;
        return d.plot_2d ? d.plot_2d(chart) : 0;
    }
}

bool KindHasStackTotals(uint8_t kind) {
    return kind != CHT_KIND_NUMBER_GRID && kind != CHT_KIND_PIE && kind != CHT_KIND_RADAR && kind != CHT_KIND_SCATTER &&
           kind != CHT_KIND_COMBINATION;
}

// A whole walk in one mode.
int32_t Walk(ChtInstance *chart, uint8_t mode) {
    ChtChartScope scope(chart);
    chWalkBegin(mode);
    const int32_t result = chWalkChart(chart);
    chWalkEnd();
    return result;
}

} // namespace

ChtWalkState &chWalkState() { return W(); }
ChtWalkDrawers &chWalkDrawers() { return W().drawers; }
ChtRedrawHooks &chRedrawHooks() { return W().redraw; }

void chWalkInit(void) {
    ChtWalkState &w = W();
    w.hit_x = w.hit_y = 0;
    w.rect = {};
    w.enter = w.leave = w.draw = w.after = nullptr;
    w.mode = CHT_WALK_NONE;
    w.stack.count = 0;
    if (!w.bitmap)
        w.bitmap = CreateBitmap(CHT_HIT_SIDE, CHT_HIT_SIDE, 1, 1, nullptr);
    if (!w.memory_dc) {
        w.memory_dc = CreateCompatibleDC(HDC());
        if (w.memory_dc) {
            w.old_bitmap = SelectObject(w.memory_dc, w.bitmap);
            // Whatever colour an element is drawn in, its pixels turn black
            // in the hit bitmap and so count as drawn.
            SetROP2(w.memory_dc, R2_BLACK);
        }
    }
    ClearHitBits();
}

void chWalkFree(void) {
    ChtWalkState &w = W();
    if (w.memory_dc) {
        SelectObject(w.memory_dc, w.old_bitmap);
        DeleteDC(w.memory_dc);
    }
    if (w.bitmap)
        DeleteObject(w.bitmap);
    w.memory_dc = HDC();
    w.bitmap = HBITMAP();
    w.old_bitmap = HGDIOBJ();
}

int32_t chBeginElementGroup(uint8_t mode) {
    ChtWalkState &w = W();
    if (mode >= CHT_WALK_MODES)
        mode = CHT_WALK_NONE;
    w.mode = mode;
    ++w.serial;
    w.stack.count = 0;
    w.refused = 0;
    w.error = 0;
    ChtObjectRecord &base = w.stack.records[0];
    base = ChtObjectRecord{};
    if (ChtInstance *chart = chCurrentChart())
        base.bounds = chart->element_list.frame;
    base.selectable = 1;
    base.hit_test = 1;
    const ModeRow &row = kModes[mode];
    w.enter = row.enter;
    w.leave = row.leave;
    w.draw = row.draw;
    w.after = row.after;
    return row.begin ? row.begin() : CHT_OK;
}

int32_t chEndElementGroup(void) {
    ChtWalkState &w = W();
    const auto end = kModes[w.mode].end;
    const int32_t result = end ? end() : CHT_OK;
    w.mode = CHT_WALK_NONE;
    return result;
}

void chWalkBegin(uint8_t mode) { chBeginElementGroup(mode); }
void chWalkEnd(void) { chEndElementGroup(); }

ChtObjectRecord *chPushElement(void) {
    ChtWalkState &w = W();
    if (w.refused || w.stack.count + 1 >= CHT_RECORD_SLOTS) {
        w.refused += 1;
        w.error = CHT_ERR_WALK_TOO_DEEP;
        w.refused_record = ChtObjectRecord{};
        return &w.refused_record;
    }
    const ChtRect32 parent = Top().bounds;
    w.stack.count += 1;
    ChtObjectRecord &r = Top();
    r = ChtObjectRecord{};
    r.bounds = parent;
    r.selectable = 1;
    r.hit_test = 1;
    return &r;
}

void chPopElement(void) {
    ChtWalkState &w = W();
    if (w.refused) {
        w.refused -= 1;
        return;
    }
    ChtObjectRecord &r = Top();
    if (r.reuse)
        r.reuse -= 1;
    else if (w.stack.count)
        w.stack.count -= 1;
}

ChtObjectRecord *chTopElement(void) { return &Target(); }
uint8_t chSetElementKind(uint8_t kind) { return Target().kind = kind; }
int16_t chSetElementItem(int16_t item) { return Target().item = item; }
int32_t chSetElementIndex(int32_t index) { return Target().index = index; }
uint8_t chSetElementBoundsTest(uint8_t flag) { return Target().bounds_test = flag; }
uint8_t chSetElementSelectable(uint8_t flag) { return Target().selectable = flag; }
uint8_t chSetElementHitTest(uint8_t flag) { return Target().hit_test = flag; }
const ChtRect32 &chSetElementBounds(const ChtRect32 &bounds) { return Target().bounds = bounds; }
const ChtRect32 &chSetElementSecond(const ChtRect32 &second) { return Target().second = second; }
void chOffsetTopElement(int32_t dx, int32_t dy) { Target().bounds = chOffsetRect(Target().bounds, dx, dy); }

int32_t chWalkEnter(void) {
    const ChtWalkState &w = W();
    return w.refused || !w.enter ? 0 : w.enter();
}
int32_t chWalkLeave(void) {
    const ChtWalkState &w = W();
    return w.refused || !w.leave ? 0 : w.leave();
}
int32_t chWalkDraw(void) {
    const ChtWalkState &w = W();
    const int32_t accepted = w.refused || !w.draw ? 0 : w.draw();
    if (accepted)
        DebugOutline();
    return accepted;
}
int32_t chWalkAfterDraw(void) {
    const ChtWalkState &w = W();
    return w.refused || !w.after ? 0 : w.after();
}

int32_t chWalkElement(const ChtElementSpec &spec, ChtElementDrawer draw, void *context) {
    chPushElement();
    chSetElementBounds(spec.bounds);
    chSetElementKind(spec.kind);
    chSetElementItem(spec.item);
    chSetElementIndex(spec.index);
    chSetElementSecond(spec.second);
    chSetElementBoundsTest(spec.bounds_test);
    chSetElementSelectable(spec.selectable);
    chSetElementHitTest(spec.hit_test);
    int32_t result = 0;
    if (chWalkEnter()) {
        if (chWalkDraw()) {
            if (draw)
                result = draw(context);
            chWalkAfterDraw();
        }
        chWalkLeave();
    }
    chPopElement();
    return result;
}

int32_t chWalkPoll(ChtInstance *chart) {
    if (chart && chart->abort_check && chart->abort_check(chart->host_value))
        return CHT_ERR_STOPPED;
    return CHT_OK;
}

ChtObjectRecord *chHitElement(void) {
    ChtRecordStack &best = W().best;
    return best.count ? &best.records[best.count] : nullptr;
}

ChtRecordStack *chBestHitStack(void) { return &W().best; }

int32_t chWalkPlot(ChtInstance *chart) {
    ChtRect32 box = ToDevice(chart, chart->plot_rect);
    if (chart->kind != CHT_KIND_PIE) {
        const int32_t grow = ThreeD(chart) ? chReadFrameStyle(chart->style_pool, chart->styles.plot_edge).width : 1;
        box.right += grow;
        box.bottom += grow;
    }
    chPushElement();
    chSetElementKind(CHT_KIND_PLOT_AREA);
    chSetElementBounds(box);
    chSetElementBoundsTest(1);
    chSetElementSelectable(0);
    int32_t result = 0;
    if (chWalkEnter()) {
        if (chWalkDraw())
            chWalkAfterDraw();
        result = WalkPlotContents(chart);
        if (result == CHT_OK && chart->selected_kind == kSelectionPlot && W().drawers.mark_plot_selection)
            W().drawers.mark_plot_selection(chart);
        chWalkLeave();
    }
    chPopElement();
    return result;
}

int32_t chWalkTitle(ChtInstance *chart, uint8_t flag) {
    const auto title = W().drawers.title;
    return title ? title(chart, ToDevice(chart, chart->title_rect), chart->styles.title_frame, flag) : 0;
}

int32_t chWalkNote(ChtInstance *chart, uint8_t flag) {
    const auto note = W().drawers.note;
    return note ? note(chart, ToDevice(chart, chart->note_rect), chart->styles.note_frame, flag) : 0;
}

int32_t chWalkLegend(ChtInstance *chart, uint8_t flag, uint8_t flag2) {
    const auto legend = W().drawers.legend;
    return legend ? legend(chart, ToDevice(chart, chart->legend_rect), chart->styles.legend_frame, flag, flag2) : 0;
}

int32_t chWalkChart(ChtInstance *chart) {
    if (!chart)
        return CHT_ERR_GENERIC;
    const ChtAxisScale &y = chart->axes[1].scale;
    if (chart->kind != CHT_KIND_PIE && y.scale_minimum == 0 && y.scale_maximum == 0)
        return CHT_ERR_GENERIC;
    if (chart->layout_state & ~1u)
        return CHT_OK;
    const int32_t pushed = chPushChart(chart);
    if (pushed != CHT_OK)
        return pushed;
    ChtWalkState &w = W();
    const ChtWalkDrawers &d = w.drawers;
    int32_t result = chWalkPlot(chart);
    if (result == CHT_OK)
        result = w.error;
    if (result == CHT_OK && d.data_table)
        result = d.data_table(chart);
    const bool legend_per_pie = chart->kind == CHT_KIND_PIE && d.legend_per_pie && d.legend_per_pie(chart);
    if ((chart->frame_flags & kFrameLegend) && result == CHT_OK && chLegendHasText(chart) &&
        chart->kind != CHT_KIND_NUMBER_GRID && !legend_per_pie)
        result = chWalkLegend(chart, w.selection_flags[kSelLegend], w.selection_flags[kSelLegend]);
    if ((chart->frame_flags & kFrameNote) && result == CHT_OK)
        result = chWalkNote(chart, w.selection_flags[kSelNote]);
    if ((chart->frame_flags & kFrameTitle) && result == CHT_OK)
        result = chWalkTitle(chart, w.selection_flags[kSelTitle]);
    if (result == CHT_OK && KindHasStackTotals(chart->kind) && d.stacked_totals)
        result = d.stacked_totals(chart);
    if (result == CHT_OK)
        result = w.error;
    if (result != CHT_OK && result != CHT_ERR_STOPPED)
        chart->layout_state |= CHT_LAYOUT_FAILED;
    if (d.release_axis_caches)
        d.release_axis_caches(chart);
    chPopChart(chart);
    return result;
}

int32_t chPaintElements(ChtInstance *chart, const ChtRect32 &clip) {
    W().clip = clip;
    const bool painting = chDrawState().painting;
    chDrawState().painting = true;
    const int32_t result = Walk(chart, CHT_WALK_PAINT);
    chDrawState().painting = painting;
    return result;
}

int32_t chOutlineElements(ChtInstance *chart, const ChtRect32 &clip) {
    W().clip = clip;
    return Walk(chart, CHT_WALK_OUTLINE);
}

bool chLaidOutBounds(ChtInstance *chart, const ChtObjectRecord &element, ChtRect32 *bounds) {
    ChtWalkState &w = W();
    if (!chart || !bounds || w.mode != CHT_WALK_NONE)
        return false;
    ChtChartScope scope(chart);
    chWalkBegin(CHT_WALK_OUTLINE);
    w.clip = chart->element_list.frame;
    w.leave = StoreAndSeek;
    w.sought = &element;
    w.sought_found = false;
    const int32_t result = chWalkChart(chart);
    w.sought = nullptr;
    chWalkEnd();
    if (result != CHT_OK || !w.sought_found)
        return false;
    *bounds = w.sought_bounds;
    return true;
}

int32_t chHitTestElements(ChtInstance *chart, int32_t x, int32_t y) {
    ChtWalkState &w = W();
    w.hit_x = x;
    w.hit_y = y;
    return Walk(chart, CHT_WALK_HIT);
}
