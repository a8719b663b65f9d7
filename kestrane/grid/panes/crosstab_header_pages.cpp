// Crosstab header bands: construction, what the band answers to the items
// that paint in it, the length of a group, the walk that repeats a
// selection group by group, and the layout of whole groups per page.
#include <algorithm>
#include <memory>

#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/crosstab_header.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewwin/window_tree.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"

bool SelectsAllLevels(const mmViewWin *view) { return view && (view->gridFlags & kGridFlagAllLevels); }

AGridAxisPos *AsGridAxisPos(VPos *p) {
    return p && p->AcceptsKind(kKindGridAxis) ? static_cast<AGridAxisPos *>(p) : nullptr;
}

VCrosstabHeaderPane::VCrosstabHeaderPane(mmViewWin *owner, RECT *geometry, int32_t o)
    : VHeaderPane(owner, geometry, o) {}

VCrosstabHeaderPane::~VCrosstabHeaderPane() = default;

AGridAxis *VCrosstabHeaderPane::GridAxis() const {
    return axis && axis->Kind() == kKindGridAxis ? static_cast<AGridAxis *>(axis) : nullptr;
}

int32_t VCrosstabHeaderPane::LevelCount() const { return axis ? axis->LevelCount() : 0; }

int32_t VCrosstabHeaderPane::MinimumGroupLevel() const {
    const AGridAxis *a = GridAxis();
    if (a && a->hasSummaryLevel && (!(a->axisFlags & kAxisSummaryBand) || a->Level(0)->items.size() == 1))
        return 2;
    return 1;
}

GridViewHost *VCrosstabHeaderPane::View() { return view; }
uint16_t VCrosstabHeaderPane::GridFlags() { return view->gridFlags; }
RECT VCrosstabHeaderPane::PaintRect() { return view->paintRect; }
int32_t VCrosstabHeaderPane::ShowScrollBars() { return view->showScrollBars; }
bool VCrosstabHeaderPane::SelectionInComposite() { return view->IsSelectionInComposite() != 0; }
bool VCrosstabHeaderPane::IsTableObjectView() { return view->UsesPlainHeaders() != 0; }

void VCrosstabHeaderPane::RecordHit(AGridAxisItem *item, const AGridAxisPos &position) {
    hitItem = item;
    hotPosition.reset(position.Clone());
}

int32_t VCrosstabHeaderPane::GroupLength(const VPos *p) {
    AGridAxis *a = GridAxis();
    if (!a || !p || p->AtEnd())
        return 0;
    std::unique_ptr<VPos> at(p->Clone());
    auto *item = AGridAxis::AsAxisItem(a->ItemAt(at.get()));
    if (!item)
        return 0;
    const int32_t depth = at->GetLevel();
    // A cell, or a total whose inner levels do not count: its own size.
    if (depth <= 1 || (item->IsTotal() && !a->hasSummaryLevel))
        return std::max(item->GetDrawSize(), 0);
    // A total of a summary axis holds the summary cells only.
    const int32_t target = item->IsTotal() ? 1 : depth - 1;
    while (at->GetLevel() > target)
        at->PreviousLevel(firstPosition.get());
    int32_t sum = 0;
    while (!at->AtEnd()) {
        sum += GroupLength(at.get());
        at->Next();
    }
    return sum;
}

bool VCrosstabHeaderPane::SelectionRepeats(int32_t depth) {
    return GridAxis() && depth != 0 && depth != LevelCount() && !SelectsAllLevels(view);
}

void VCrosstabHeaderPane::AlignToFirstGroup(VPos *p, int32_t depth) {
    AGridAxisPos *g = AsGridAxisPos(p);
    AGridAxisPos *first = AsGridAxisPos(firstPosition.get());
    if (!g || !first)
        return;
    g->CopyLevelsFrom(*first, depth);
    g->flags &= uint16_t(~(kPosAtStart | kPosAtEnd));
    g->FindTotalLevel();
    g->Resync();
}

void VCrosstabHeaderPane::StepGroup(VPos *p, int32_t depth) {
    AGridAxisPos *g = AsGridAxisPos(p);
    if (!g || g->AtEnd())
        return;
    g->AdvanceFromLevel(depth);
    // Comparisons of cell positions go by their index.
    if (!g->AtEnd())
        g->Resync();
}

bool VCrosstabHeaderPane::GroupWalkDone(VPos *start, bool text) {
    if (!start || start->AtEnd())
        return true;
    if (text)
        return false;
    // Without a partly shown group the band ends with its page.
    VPos *last = lastShown ? lastShown.get() : pageEnd.get();
    AGridAxisPos *s = AsGridAxisPos(start), *l = AsGridAxisPos(last);
    return s && l && s->CompareLevel(*l, LevelCount() - 1) > 0;
}

void VCrosstabHeaderPane::ComputePage() {
    const RECT &g = Geometry();
    if (g.right <= g.left || g.bottom <= g.top || (view->renderFlags & kRenderRecalcPending))
        return;
    lastShown.reset();
    pageEnd.reset();
    remainingExtent = -1;
    AGridAxis *a = GridAxis();
    if (!a || !firstPosition || a->IsLevelEmpty(0))
        return;
    const int32_t n = LevelCount();
    std::unique_ptr<VPos> w(firstPosition->Clone());
    w->SetLevel(n);
    // Pages are measured on the device they go to: with the printing DC
    // while the view paints for the printer.
    RECT band = PaneRectTwips(*this);
    const HDC printing = AppState().printDC;
    if (printing && printing == AppState().viewDC && (view->renderFlags & kRenderOtherDevice)) {
        band = TreeRectToLogical(printing, GetRectInRoot());
        OffsetRect(&band, -band.left, -band.top);
    }
    const int32_t limit = orientation ? band.right : band.bottom;
    // Whole groups from the outermost level in: a group that does not fit
    // is entered and its inner groups tried, down to the innermost cells.
    int32_t start = 0, largest = 0;
    bool fitted = false, partial = false, cut = false;
    while (!w->AtEnd()) {
        const int32_t end = start + GroupLength(w.get());
        if (end < limit) {
            largest = std::max(largest, end);
            fitted = true;
            w->Next();
            start = end;
            continue;
        }
        if (w->GetLevel() <= 1) {
            // A single cell wider than the whole page (nothing before it
            // fitted, so it is the page's first): the page holds it alone,
            // cut at the page's edge, and the cells after it go on over
            // the next pages.
            cut = !fitted;
            break;
        }
        if (w->GetLevel() > MinimumGroupLevel())
            partial = true;
        w->PreviousLevel(firstPosition.get());
    }
    if (cut) {
        largest = limit;
        fitted = true;
    }
    if (!w->AtEnd()) {
        // The page ends on the cell before the first that did not fit, or
        // on the cell cut (unless the band ends with it).
        std::unique_ptr<VPos> end(w->Clone());
        while (end->GetLevel() > 0)
            end->PreviousLevel(firstPosition.get());
        AsGridAxisPos(end.get())->FindTotalLevel();
        end->Resync();
        std::unique_ptr<VPos> after(cut ? end->Clone() : nullptr);
        if (after)
            after->Next();
        else
            end->Previous();
        if (!after || !after->AtEnd())
            pageEnd = std::move(end);
    }
    remainingExtent = fitted ? limit - largest : -1;
    if (partial) {
        w->SetLevel(n);
        w->flags |= kPosLastShown;
        lastShown = std::move(w);
    }
}

void VCrosstabHeaderPane::ScrollPages(int32_t count) {
    for (int32_t i = 0; i < count && pageEnd; ++i) {
        std::unique_ptr<VPos> next(pageEnd->Clone());
        next->Next();
        firstPosition = std::move(next);
        ComputePage();
    }
}

int32_t VCrosstabHeaderPane::MeasurePages(int32_t pageExtent) {
    if (!axis || !firstPosition)
        return pageExtent;
    std::unique_ptr<VPos> kept(firstPosition->Clone());
    firstPosition.reset(ClonePosition(axis->FirstPosition()));
    ComputePage();
    int32_t total = pageExtent;
    while (pageEnd && remainingExtent != -1) {
        ScrollPages(1);
        total += pageExtent;
    }
    const int32_t left = std::max(remainingExtent, 0);
    firstPosition = std::move(kept);
    ComputePage();
    return total - left;
}
