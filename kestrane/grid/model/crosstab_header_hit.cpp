// Hit-testing a crosstab header: which part of a header cell (or of a cell
// nested inside an outer item's span) a point lies in, and the queries on
// an item's place in its level that the test and the boundaries use.
#include "kestrane/grid/model/crosstab_header_walk.h"
#include "kestrane/grid/model/grid_state.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"

using namespace crosstab_header;

namespace {

// Pixels around a cell that still hit its boundary: along a column band
// (and across a row band) 5, the other way 3.
constexpr int32_t kHitSlack = 5;
constexpr int32_t kHitSlackVertical = 3;

} // namespace

uint16_t AGridAxisItem::HitTest(CrosstabHeaderHost *pane, POINT origin, POINT point, uint16_t mode) {
    if (!pane)
        return 0;
    const bool column = IsColumnBand(pane);
    const int32_t pixel = ZoomDivisor();
    const LONG a = column ? point.x : point.y;
    const LONG b = column ? point.y : point.x;
    RECT r{origin.x, origin.y, origin.x, origin.y};
    FarAlong(r, column) += GetDrawSize(pane);
    FarAcross(r, column) += GetHeaderExtent(pane);
    const LONG slack = kHitSlack * pixel;
    if (a < NearAlong(r, column) - slack || a >= FarAlong(r, column) + slack)
        return 0;
    uint16_t code = PtInRect(&r, point) ? kAxisHitInside : 0;

    AGridAxisPos *link = Link();
    AGridAxis *axis = link ? link->GridAxis() : nullptr;
    if (!code && link && axis && link->depth > 1) {
        LinkRestore restore(this);
        if (std::unique_ptr<AGridAxisPos> cursor = NestedCursor(*this, *axis, *link, pane)) {
            POINT corner = origin;
            (column ? corner.y : corner.x) = FarAcross(r, column);
            while (!cursor->AtEnd()) {
                LONG &nearAlong = column ? corner.x : corner.y;
                // Cells further on start beyond the point's reach.
                if (a < nearAlong - slack)
                    break;
                AGridAxisItem *item = AGridAxis::AsAxisItem(axis->ItemAt(cursor.get()));
                const int32_t size = item ? item->GetDrawSize(pane) : 0;
                if (size > 0) {
                    const uint16_t nested = item->HitTest(pane, corner, point, mode);
                    cursor->flags &= static_cast<uint16_t>(~kPosGridFirst);
                    if (nested)
                        return nested;
                    nearAlong += size;
                }
                cursor->Next();
            }
        }
    }

    const bool w = link && axis && link->depth == 1 && axis->hasSummaryLevel;
    RECT zone = r;
    InflateRect(&zone, kHitSlack * pixel, kHitSlackVertical * pixel);
    RECT shrunk = r;
    InflateRect(&shrunk, -slack, -slack);
    if (PtInRect(&zone, point) && !PtInRect(&shrunk, point)) {
        if (mode & kAxisHitInsertMode)
            code |= kAxisHitBoundary;
        if (a >= FarAlong(shrunk, column)) {
            code = kAxisHitBoundary;
            const bool innerGroupEnds = (pane->GridFlags() & kGridFlagInnerGroupEnds) && link && link->depth > 1 &&
                                        axis && (axis->hasSummaryLevel || !IsTotal());
            if (!innerGroupEnds && IsLastOfLevel())
                code |= kAxisHitGroupEnd;
        }
        if (!(code & kAxisHitBoundary) && b >= FarAcross(shrunk, column))
            code = kAxisHitBoundary | kAxisHitAcross;
    }
    if (code) {
        const LONG nearAcross = NearAcross(r, column), farAcross = FarAcross(r, column);
        if (mode & kAxisHitInsertMode) {
            code = kAxisHitBoundary;
            if (b - nearAcross < farAcross - b)
                code |= kAxisHitOuterThird;
            else if (w)
                code = 0;
        } else if (((code & (kAxisHitInside | kAxisHitEdgeBits)) || (IsEdgeValue(true) && !IsFirstOfLevel())) && !w) {
            if ((b - nearAcross) * 3 < farAcross - nearAcross)
                code |= kAxisHitOuterThird;
        }
    }
    if (code && link)
        pane->RecordHit(this, *link);
    return code;
}

bool AGridAxisItem::IsLastOfLevel() const {
    const AGridAxisPos *link = Link();
    return link && link->AtLastOfLevel(link->depth > 0 ? link->depth - 1 : 0);
}

bool AGridAxisItem::IsFirstOfLevel() const {
    const AGridAxisPos *link = Link();
    return link && link->AtFirstOfLevel(link->depth > 0 ? link->depth - 1 : 0);
}

bool AGridAxisItem::IsEdgeValue(bool first) const {
    if (IsVisible() <= 1)
        return true;
    const AGridAxisPos *link = Link();
    if (!link)
        return false;
    const int32_t level = link->depth > 0 ? link->depth - 1 : 0;
    const int32_t index = link->entries[level].valueIndex;
    return first ? index == 0 : index == link->EntryValueCount(level) - 1;
}
