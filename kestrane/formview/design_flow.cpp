// The flow list and its operations.
#include "kestrane/formview/design_flow.h"

#include <algorithm>

#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kContainerFlowFlag = 0x4000; // of the body container's flag word
constexpr uint16_t kFlowStripTop = 1, kFlowStripBottom = 2;
constexpr uint32_t kFlowKeepSelected = 0x8000;
constexpr uint32_t kFlowInvalidate = 0x100;
constexpr uint32_t kFlowSetRect = 0x108;
constexpr uint32_t kFlowPlaceRect = 0x900;

PanelContainer *FlowBody() {
    ViewData *v = View();
    return v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
}

// The area an operation works in: the body container's own space by
// default (the top strip stands for it in a flowing body); null for others.
bool FlowArea(const AreaRef *area, AreaRef *out) {
    PanelContainer *body = FlowBody();
    if (!body)
        return false;
    if (!area || (area->code == kFlowStripTop && (body->layout & kContainerFlowFlag))) {
        *out = AreaRef{kAreaContainerBody, body};
        return true;
    }
    if (area->code != kAreaContainerBody)
        return false;
    *out = *area;
    return true;
}

uint16_t FlowAreaCodeOf(const FlowEntry &e) {
    const DesignObject *o = ObjectAt(e.index);
    return o ? o->area.code : 0;
}

int32_t FlowSelectedOf(const FlowEntry &e) {
    const DesignObject *o = ObjectAt(e.index);
    return o ? o->selected : 0;
}

// The column around the object takes the rectangle's right edge; the
// columns after it move by the change.
int32_t ResizeColumn(FlowList *list, uint16_t object, const RECT *rect) {
    size_t at = 0;
    while (at < list->entries.size() && list->entries[at].index != object)
        ++at;
    DesignObject *o = ObjectAt(object);
    if (at == list->entries.size() || !o || !rect)
        return 0;
    SetAreaOriginFromRef(o->area);
    const RECT old = GetObjectRect(o);
    const int32_t change = rect->right - old.right;
    size_t first = at, last = at + 1;
    while (first > 0 && list->entries[first - 1].rect.left >= old.left - kFlowColumnTolerance)
        --first;
    while (last < list->entries.size() && list->entries[last].rect.right <= old.right + kFlowColumnTolerance)
        ++last;
    for (size_t k = first; k < last; ++k) {
        FlowEntry &e = list->entries[k];
        DesignObject *member = ObjectAt(e.index);
        if (!member || !member->proc)
            continue;
        SetAreaOriginFromRef(member->area);
        RECT r = GetObjectRect(member);
        if (r.right <= rect->right && !IsWithinBandTolerance(r.right, old.right))
            continue;
        r.right = rect->right;
        r.left = std::min(r.left, r.right);
        SendObjectMessage(member, ObjMsgSetRect, kFlowSetRect, reinterpret_cast<uintptr_t>(&r));
        e.rect.right = r.right;
    }
    if (change)
        ShiftFlowEntries(list, change, last, list->entries.size(), 0);
    return change;
}

// The selected columns (bounds sel) move to rect's left: within their own
// place the columns right of them follow by the same offset (and undo can
// shift them back); to another place the columns between make room.
int32_t MoveColumns(FlowList *list, const RECT &sel, const RECT &rect) {
    std::vector<FlowEntry> &en = list->entries;
    const size_t n = en.size();
    size_t group = 0;
    while (group < n && !(FlowSelectedOf(en[group]) && FlowAreaCodeOf(en[group]) == kAreaContainerBody))
        ++group;
    if (group == n)
        return 0;
    const int32_t width = sel.right - sel.left;
    int32_t target = rect.left;
    size_t insert = 0;
    int32_t lastSelected = 0;
    for (; insert < n; ++insert) {
        const FlowEntry &e = en[insert];
        if (FlowAreaCodeOf(e) != kAreaContainerBody)
            continue;
        lastSelected = FlowSelectedOf(e);
        if (e.rect.left + (e.rect.right - e.rect.left) / 2 > rect.left) {
            if (!lastSelected && e.rect.left < rect.left)
                target = e.rect.left;
            break;
        }
        if (!lastSelected && e.rect.right > rect.left)
            target = e.rect.right;
    }
    // The group: its first entry, back over entries starting within the
    // tolerance before it, on to the last entry ending within it after the
    // selection's right.
    size_t first = group, last = group;
    while (first > 0 && en[first - 1].rect.left >= en[group].rect.left - kFlowColumnTolerance)
        --first;
    while (last + 1 < n && en[last + 1].rect.right <= sel.right + kFlowColumnTolerance &&
           en[last + 1].rect.left < sel.right)
        ++last;
    const bool atEnd = insert >= n;
    const bool lastColumn = last + 1 >= n;
    const bool reorder = !(insert == group || (lastColumn && atEnd) || lastSelected);
    int32_t offset = 0;
    if (!reorder) {
        offset = target - sel.left;
        if (!offset)
            return 0;
        SetFlowUndo(-offset);
    } else if (atEnd || target > sel.left) {
        target -= width;
    }
    // The gap at the old place.
    size_t after = group;
    while (after < n && IsWithinBandTolerance(en[after].rect.left, sel.left))
        ++after;
    if (after < n && en[after].rect.left >= sel.right - kFlowColumnTolerance)
        ShiftFlowEntries(list, reorder ? -width : offset, after, n, 0);
    if (reorder)
        ShiftFlowEntries(list, width, std::min(insert, n), n, 0);
    // The group keeps its shape at the target.
    const int32_t dx = target - en[first].rect.left;
    for (size_t k = first; k <= last; ++k) {
        FlowEntry &e = en[k];
        DesignObject *o = ObjectAt(e.index);
        if (!o || !o->proc)
            continue;
        SetAreaOriginFromRef(o->area);
        RECT r = GetObjectRect(o);
        OffsetRect(&r, dx, 0);
        SendObjectMessage(o, ObjMsgSetRect, kFlowPlaceRect, reinterpret_cast<uintptr_t>(&r));
        OffsetRect(&e.rect, dx, 0);
    }
    return reorder ? width : offset;
}

// 1009: a new field, selected, takes its place among the columns of its
// area at rect's left (the midpoint rule of a column move); the first
// unselected column from there on, and all after it, move right as far as
// the field would overlap it. The field's top goes to the area's top.
int32_t MakeRoomForField(FlowList *list, const RECT &sel, uint16_t object, const RECT *given, const AreaRef &where) {
    DesignObject *o = ObjectAt(object);
    if (!o || !o->proc)
        return 0;
    SetAreaOriginFromRef(o->area);
    const RECT own = GetObjectRect(o);
    const RECT rect = given ? *given : own;
    std::vector<FlowEntry> &en = list->entries;
    const size_t n = en.size();
    const auto candidate = [&en, &where](size_t k) {
        const DesignObject *x = ObjectAt(en[k].index);
        return x && !FlowSelectedOf(en[k]) && x->area.code == where.code && x->area.container == where.container;
    };
    int32_t target = sel.left;
    size_t insert = 0;
    for (; insert < n; ++insert) {
        if (!candidate(insert))
            continue;
        const RECT &e = en[insert].rect;
        if (e.left + (e.right - e.left) / 2 > rect.left) {
            if (e.left < rect.left)
                target = e.left;
            break;
        }
        if (e.right > rect.left)
            target = e.right;
    }
    size_t next = insert;
    while (next < n && !candidate(next))
        ++next;
    const int32_t right = target + (own.right - own.left);
    if (next < n && right > en[next].rect.left)
        ShiftFlowEntries(list, right - en[next].rect.left, next, n, kFlowKeepSelected);
    RECT r = own;
    OffsetRect(&r, target - own.left, -o->rect.top);
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgSetRect, kFlowPlaceRect, reinterpret_cast<uintptr_t>(&r));
    return 0;
}

} // namespace

bool IsWithinBandTolerance(int32_t a, int32_t b) {
    return int64_t(a) - b <= kFlowColumnTolerance && int64_t(b) - a <= kFlowColumnTolerance;
}

bool FlowLayoutActive() {
    const DocumentData *d = Doc();
    return d && (d->stateFlags & kStateFlowLayout);
}

FlowList *BuildFlowList(const AreaRef *area, bool force) {
    if (!force && !FlowLayoutActive())
        return nullptr;
    AreaRef where{};
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || !FlowArea(area, &where))
        return nullptr;
    auto *list = new FlowList;
    for (uint16_t i = t->firstObject, guard = 0; i && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->proc && IsContainerFlowObject(i)) {
            SetAreaOriginFromRef(o->area);
            const FlowEntry e{i, GetObjectRect(o)};
            auto at = std::upper_bound(list->entries.begin(), list->entries.end(), e.rect.left,
                                       [](int32_t left, const FlowEntry &x) { return left < x.rect.left; });
            list->entries.insert(at, e);
        }
        i = o->nextObject;
    }
    // Headings stand over (or under) a field of the container's space.
    for (size_t k = 0; k < list->entries.size();) {
        FlowEntry &e = list->entries[k];
        const uint16_t code = FlowAreaCodeOf(e);
        if (code != kFlowStripTop && code != kFlowStripBottom) {
            ++k;
            continue;
        }
        auto fieldBeside = [&](size_t n) {
            return n < list->entries.size() && FlowAreaCodeOf(list->entries[n]) == kAreaContainerBody &&
                   IsWithinBandTolerance(list->entries[n].rect.left, e.rect.left);
        };
        if (k > 0 && fieldBeside(k - 1)) {
            e.rect.left = list->entries[k - 1].rect.left;
            ++k;
        } else if (fieldBeside(k + 1)) {
            e.rect.left = list->entries[k + 1].rect.left;
            ++k;
        } else {
            ObjectAt(e.index)->areaWord &= uint16_t(~kFlowObjectBit);
            list->entries.erase(list->entries.begin() + long(k));
        }
    }
    return list;
}

void FreeFlowList(FlowList *list) { delete list; }

void ShiftFlowEntries(FlowList *list, int32_t offset, size_t from, size_t to, uint32_t flags) {
    if (!list)
        return;
    const DocumentData *d = Doc();
    to = std::min(to, list->entries.size());
    for (size_t k = from; k < to; ++k) {
        FlowEntry &e = list->entries[k];
        DesignObject *o = ObjectAt(e.index);
        if (!o || !o->proc || (o->selected && (flags & kFlowKeepSelected)))
            continue;
        SetAreaOriginFromRef(o->area);
        RECT r = GetObjectRect(o);
        OffsetRect(&r, offset, 0);
        const bool drawn = d && (d->stateFlags & kStateDesignDrawing);
        if (drawn)
            SendObjectMessage(o, ObjMsgInvalidate, kFlowInvalidate, 0);
        SetObjectRect(o, r);
        if (drawn)
            SendObjectMessage(o, ObjMsgInvalidate, kFlowInvalidate, 0);
        OffsetRect(&e.rect, offset, 0);
    }
}

int32_t FlowLayoutChange(FlowList *list, int operation, uint16_t object, const RECT *rect, const AreaRef *area) {
    AreaRef where{};
    if (!list || !FlowArea(area, &where))
        return 0;
    SetAreaOriginFromRef(where);
    RECT bounds{};
    const bool selection = GetSelectionBounds(&bounds, nullptr, 0, &where) != 0;
    switch (operation) {
    case kFlowCloseGap:
    case kFlowMarkCarried:
    case kFlowClearCarried: {
        if (!selection)
            return -1;
        int32_t low = bounds.left, high = bounds.right;
        size_t remembered = list->entries.size(), k = 0;
        bool found = false;
        for (; k < list->entries.size() && list->entries[k].rect.left < high; ++k) {
            const FlowEntry &e = list->entries[k];
            if (FlowSelectedOf(e) || FlowAreaCodeOf(e) != kAreaContainerBody)
                continue;
            if (e.rect.right <= high) {
                low = std::max(low, e.rect.right);
            } else {
                high = e.rect.left;
                remembered = k;
                found = true;
            }
        }
        const int32_t width = low < high ? high - low : 0;
        if (operation == kFlowCloseGap) {
            if (width)
                ShiftFlowEntries(list, -width, found ? remembered : k, list->entries.size(), 0);
        } else {
            for (const FlowEntry &e : list->entries) {
                DesignObject *o = ObjectAt(e.index);
                if (!o || e.rect.left < low || e.rect.right > high)
                    continue;
                if (operation == kFlowMarkCarried && o->selected == 0)
                    o->selected = kFlowCarried;
                else if (operation == kFlowClearCarried && o->selected == kFlowCarried)
                    o->selected = 0;
            }
        }
        return width;
    }
    case kFlowShiftBy: {
        if (!rect || !selection)
            return 0;
        size_t k = 0;
        while (k < list->entries.size() && list->entries[k].rect.left < bounds.left)
            ++k;
        ShiftFlowEntries(list, rect->right, k, list->entries.size(), 0);
        return 0;
    }
    case kFlowResize:
    case kFlowResizeAlso:
        return ResizeColumn(list, object, rect);
    case kFlowMoveColumns:
        return selection && rect ? MoveColumns(list, bounds, *rect) : 0;
    case kFlowMakeRoom:
        return selection ? MakeRoomForField(list, bounds, object, rect, where) : 0;
    default:
        return 0;
    }
}

int32_t LowestCarriedBottom(const FlowList *list, const AreaRef &area) {
    int32_t lowest = 0;
    if (!list)
        return 0;
    for (const FlowEntry &e : list->entries) {
        const DesignObject *o = ObjectAt(e.index);
        if (o && o->selected == kFlowCarried && o->area.code == area.code && o->area.container == area.container)
            lowest = std::max(lowest, o->rect.bottom);
    }
    return lowest;
}

bool MoveFlowColumns(const RECT &rect) {
    FlowList *list = BuildFlowList(nullptr, false);
    if (!list)
        return false;
    const bool column = std::any_of(list->entries.begin(), list->entries.end(), [](const FlowEntry &e) {
        return FlowSelectedOf(e) && FlowAreaCodeOf(e) == kAreaContainerBody;
    });
    if (column) {
        ClearUndoState();
        // Only a move within the columns' own place can be undone (by its
        // offset); a reorder clears the entry.
        FlowLayoutChange(list, kFlowMoveColumns, 0, &rect, nullptr);
    }
    FreeFlowList(list);
    return column;
}

int FlowDropLine(const FlowList *list, int32_t x, const AreaRef &area, RECT *out) {
    if (!out)
        return 0;
    int32_t line = x;
    for (size_t k = 0; list && k < list->entries.size(); ++k) {
        const FlowEntry &e = list->entries[k];
        const DesignObject *o = ObjectAt(e.index);
        if (!o || o->area.code != area.code || o->area.container != area.container)
            continue;
        if ((e.rect.left + e.rect.right) / 2 > x) {
            if (e.rect.left < x)
                line = e.rect.left;
            break;
        }
        if (x < e.rect.right)
            line = e.rect.right;
    }
    RECT client{};
    if (HWND window = AppState().currentViewWindow)
        GetClientRect(window, &client);
    const RECT span = DeviceRectToDoc(client);
    *out = RECT{line, span.top, line, span.bottom};
    return 1;
}
