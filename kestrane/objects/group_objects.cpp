#include "kestrane/objects/group_objects.h"

#include <algorithm>
#include <cstdint>

#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kGroupMsgFormPageChange = 112;
constexpr uint16_t kGroupMsgAttr46 = 46; // passed on to the members like 47 and 50-52
constexpr uint16_t kGroupMsgSecondStyle = 95;
constexpr uint32_t kGroupStyleAgreement = 0x0100;
constexpr uint32_t kGroupActivateFromClick = 0x08;
constexpr uint16_t kGroupMsgInArea = 122;
constexpr uint16_t kGroupMsgArrange = 76;
constexpr uint16_t kGroupMsgLook = 117;
constexpr uint32_t kGroupFieldRefQuery = 0x4000;
constexpr uint32_t kGroupHitInsideRect = 2;
constexpr uint32_t kGroupOpenOnly = 0x10;
constexpr uint32_t kGroupDeselect = 0x40;
constexpr uint32_t kGroupTabRemove = 4;

uint16_t GroupFirstMember(const DesignObject *g) { return uint16_t(g->kindData & 0xFFFF); }
uint16_t GroupLastMember(const DesignObject *g) { return uint16_t((g->kindData >> 16) & 0xFFFF); }
bool GroupIsClosed(const DesignObject *g) { return g->flags & kGroupClosed; }

// Member origins are made current only where the record data is shown, or
// when the design view draws the layout alone.
bool GroupMemberOriginsApply() {
    DocumentData *d = Doc();
    return !d || !(d->modeWord & kModeDesign) || (d->displayFlags & kDisplayDesignWithoutData);
}

// Saves the area origin and puts it back when it goes out of scope.
class GroupSavedOrigin {
  public:
    GroupSavedOrigin() : point_(*GetAreaOrigin()), set_(IsAreaOriginSet()) {}
    ~GroupSavedOrigin() {
        if (!keep_)
            SetAreaOrigin(set_ ? &point_ : nullptr);
    }
    void Keep() { keep_ = true; }

  private:
    POINT point_;
    bool set_;
    bool keep_ = false;
};

void GroupMakeMemberOriginCurrent(const DesignObject *member) {
    const ObjectServiceHooks &h = ObjectServices();
    if (h.setAreaOriginFromRef)
        h.setAreaOriginFromRef(member->area);
}

// Paint, invalidate and form-page changes: every member of a closed group.
ObjectResult GroupForwardToMembers(DesignObject *g, uint16_t message, uint32_t flags, uintptr_t data) {
    if (!GroupIsClosed(g))
        return 0;
    GroupSavedOrigin saved;
    bool origins = GroupMemberOriginsApply();
    ObjectResult any = 0;
    for (const GroupMember &gm : GroupMembers(g)) {
        DesignObject *m = gm.object;
        if (origins)
            GroupMakeMemberOriginCurrent(m);
        if (SendObjectMessage(m, message, flags, data))
            any = 1;
    }
    return any;
}

ObjectResult GroupHitTest(DesignObject *g, uint32_t flags, uintptr_t data) {
    if (flags == kGroupHitInsideRect)
        return DefaultObjectProc(g, ObjMsgHitTest, flags, data);
    DocumentData *d = Doc();
    if (!GroupIsClosed(g) && !(d && (d->modeWord & kModeDesign)))
        return 0;
    GroupSavedOrigin saved;
    bool origins = GroupMemberOriginsApply();
    std::vector<GroupMember> members = GroupMembers(g);
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (origins)
            GroupMakeMemberOriginCurrent(it->object);
        if (SendObjectMessage(it->object, ObjMsgHitTest, flags, data)) {
            saved.Keep();
            return 1;
        }
    }
    return 0;
}

// Phase 4 accepts the new frame only when it holds a 3000 x 4000 cell for
// every member.
ObjectResult GroupTrackResize(DesignObject *g, uint32_t flags, uintptr_t data) {
    ObjectResult r = DefaultObjectProc(g, ObjMsgTrackResize, flags, data);
    if ((flags & kTrackPhaseMask) != kTrackEnd || !r)
        return r;
    const RECT *rect = reinterpret_cast<const RECT *>(r);
    int64_t cells =
        int64_t((rect->right - rect->left) / kGroupCellWidth) * ((rect->bottom - rect->top) / kGroupCellHeight);
    return cells >= int64_t(GroupMembers(g).size()) ? r : 0;
}

void GroupPlaceMember(DesignObject *m, const RECT &r) {
    PlaceRequest q{&r, m->area};
    SendObjectMessage(m, ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&q));
}

// One edge mapped from the old span into the new one; an empty old span
// only shifts. Worked in extended precision and kept within 32 bits, so
// that far-off rectangles (read from outside bytes) cannot overflow.
int32_t GroupMapEdge(int32_t edge, int32_t oldStart, int32_t oldSpan, int32_t newStart, int32_t newSpan) {
    const long double offset = static_cast<long double>(edge) - oldStart;
    const long double mapped = oldSpan == 0 ? offset + newStart : offset * newSpan / oldSpan + newStart;
    return int32_t(std::clamp<long double>(mapped, INT32_MIN, INT32_MAX));
}

void GroupRearrangeMembers(DesignObject *g, uint32_t flags, const RECT &to) {
    std::vector<GroupMember> members = GroupMembers(g);
    int32_t width = to.right - to.left, height = to.bottom - to.top;
    if (flags & kGroupGrid) {
        int32_t rows = height / kGroupCellHeight, columns = width / kGroupCellWidth;
        int32_t count = int32_t(members.size());
        if (count == 0 || int64_t(rows) * columns < count)
            return;
        rows = std::min(rows, count);
        columns = (count + rows - 1) / rows;
        int32_t cellW = width / columns, cellH = height / rows;
        for (int32_t i = 0; i < count; ++i) {
            int32_t c = i / rows, row = i % rows;
            RECT r{to.left + c * cellW, to.top + row * cellH, 0, 0};
            r.right = r.left + cellW - 300;
            r.bottom = r.top + cellH - 300;
            GroupPlaceMember(members[size_t(i)].object, r);
        }
        return;
    }
    // Each frame absolute, against its own area's origin (the caller may
    // have made the new area's current).
    GroupSavedOrigin saved;
    GroupMakeMemberOriginCurrent(g);
    RECT from = GetObjectRect(g);
    int32_t oldW = from.right - from.left, oldH = from.bottom - from.top;
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        GroupMakeMemberOriginCurrent(it->object);
        RECT m = GetObjectRect(it->object);
        RECT r{GroupMapEdge(m.left, from.left, oldW, to.left, width),
               GroupMapEdge(m.top, from.top, oldH, to.top, height),
               GroupMapEdge(m.right, from.left, oldW, to.left, width),
               GroupMapEdge(m.bottom, from.top, oldH, to.top, height)};
        GroupPlaceMember(it->object, r);
    }
}

ObjectResult GroupSetRect(DesignObject *g, uint32_t flags, uintptr_t data) {
    const RECT *to = reinterpret_cast<const RECT *>(data);
    if ((flags & kGroupRearrange) && to) {
        DocumentData *d = Doc();
        bool wasSet = d && (d->displayFlags & kDisplayDesignWithoutData);
        if (d)
            d->displayFlags |= kDisplayDesignWithoutData;
        RECT target = *to;
        GroupRearrangeMembers(g, flags, target);
        if (d && !wasSet)
            d->displayFlags &= uint16_t(~kDisplayDesignWithoutData);
        return DefaultObjectProc(g, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&target));
    }
    return DefaultObjectProc(g, ObjMsgSetRect, flags, data);
}

ObjectResult GroupOffset(DesignObject *g, uint32_t flags, uintptr_t data) {
    DefaultObjectProc(g, ObjMsgOffset, flags, data);
    if (GroupIsClosed(g))
        for (const GroupMember &m : GroupMembers(g))
            SendObjectMessage(m.object, ObjMsgOffset, flags, data);
    return 0;
}

// Message 1: the default's record over the bounds, then every selected
// object of the drawing order leaves it and joins the member chain.
ObjectResult GroupCreate(DesignObject *g, uintptr_t data) {
    if (!DefaultObjectProc(g, ObjMsgCreate, 0, data))
        return 0;
    const ObjectServiceHooks &h = ObjectServices();
    std::vector<uint16_t> picked = SelectedViewObjects();
    std::erase_if(picked, [&h, g](uint16_t i) { return h.objectAt(i) == g; });
    uint16_t prev = 0;
    for (uint16_t i : picked) {
        if (h.deleteDesignObject)
            h.deleteDesignObject(i, 0, 0);
        DesignObject *m = h.objectAt(i);
        m->flags2 |= kObj2NoHandles;
        m->prevObject = prev;
        m->nextObject = 0;
        if (prev)
            h.objectAt(prev)->nextObject = i;
        prev = i;
    }
    g->kindData = picked.empty() ? 0 : uintptr_t(picked.front()) | uintptr_t(picked.back()) << 16;
    g->flags = uint16_t((g->flags & ~kGroupVariantBits) | kGroupClosed | CheckGroupVariant(g));
    return 1;
}

// Message 32 with flags 0 or 0x10: the member chain goes back into the
// drawing order right behind the group (data: the group's index); flags 0
// also deletes the group and answers first member + 65536 x member count.
// Message 8: a drawn group keeps its variant through the tracking and is
// not kept as drawn; a button group asks at the end for its field and
// values, whose buttons then stand in its place. Always 0.
ObjectResult GroupTrackCreate(DesignObject *g, uint32_t flags, uintptr_t data) {
    const uint16_t kept = g->flags;
    DefaultObjectProc(g, ObjMsgTrackCreate, flags, data);
    g->flags = kept;
    g->kindData = 0;
    g->flags2 = 0;
    const auto *request = reinterpret_cast<const TrackingRequest *>(data);
    const ObjectServiceHooks &h = ObjectServices();
    if ((g->flags & kGroupVariantBits) && (flags & kTrackEnd) && request && h.defineDrawnButtonGroup &&
        h.defineDrawnButtonGroup(g, request->area))
        if (DocumentData *d = Doc())
            d->displayFlags &= uint16_t(~kDisplayRootContainerData);
    return 0;
}

ObjectResult GroupOpen(DesignObject *g, uint32_t flags, uintptr_t data) {
    const ObjectServiceHooks &h = ObjectServices();
    std::vector<GroupMember> members = GroupMembers(g);
    uint16_t self = uint16_t(data);
    if (!members.empty() && GroupIsClosed(g)) {
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            if (flags == 0)
                it->object->flags2 &= ~kObj2NoHandles;
            if (flags & kGroupDeselect)
                it->object->selected = 0;
        }
        DesignObject *first = members.front().object, *last = members.back().object;
        first->prevObject = self;
        last->nextObject = g->nextObject;
        if (DesignObject *after = g->nextObject ? h.objectAt(g->nextObject) : nullptr)
            after->prevObject = members.back().index;
        else if (h.setLastViewObject)
            h.setLastViewObject(members.back().index);
        g->nextObject = members.front().index;
    }
    g->flags &= uint16_t(~kGroupClosed);
    if (flags & kGroupOpenOnly)
        return ObjectResult(data);
    uint16_t firstIndex = members.empty() ? 0 : members.front().index;
    g->kindData = 0;
    if (h.deleteDesignObject)
        h.deleteDesignObject(self, 0, 1);
    return ObjectResult(firstIndex) + 65536 * ObjectResult(members.size());
}

// Message 2: a closed group destroys its members, from the last to the
// first, and frees their slots.
ObjectResult GroupDestroy(DesignObject *g, uint32_t flags, uintptr_t data) {
    const ObjectServiceHooks &h = ObjectServices();
    std::vector<GroupMember> members = GroupMembers(g);
    for (const GroupMember &m : members)
        m.object->flags2 &= ~kObj2NoHandles;
    if (GroupIsClosed(g)) {
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            if (!(flags & kGroupKeepTabOrder))
                SendObjectMessage(it->object, ObjMsgTabOrder, kGroupTabRemove, it->index);
            void *view = AppState().currentViewData;
            HGLOBAL viewHandle = AppState().currentViewDataHandle;
            SendObjectMessage(it->object, ObjMsgDestroy, flags, data);
            AppState().currentViewData = view;
            AppState().currentViewDataHandle = viewHandle;
            it->object->area = AreaRef{};
            if (h.releaseObjectSlot)
                h.releaseObjectSlot(it->index);
        }
    }
    g->kindData = 0;
    return DefaultObjectProc(g, ObjMsgDestroy, flags, data);
}

// Attribute changes (46, 47, 50-52, 105): a closed group's members first,
// then the group's own record.
ObjectResult GroupForwardThenDefault(DesignObject *g, uint16_t message, uint32_t flags, uintptr_t data) {
    if (GroupIsClosed(g))
        for (const GroupMember &m : GroupMembers(g))
            SendObjectMessage(m.object, message, flags, data);
    return DefaultObjectProc(g, message, flags, data);
}

// Message 111: nested groups pass it on; other members leave the tab order
// (flags other than 1) or return to it (flags 1).
ObjectResult GroupTabExclusion(DesignObject *g, uint32_t flags, uintptr_t data) {
    for (const GroupMember &m : GroupMembers(g)) {
        if (SendObjectMessage(m.object, ObjMsgGetKind, 0, 0) == ObjGroup)
            SendObjectMessage(m.object, ObjMsgTabExclusion, flags, data);
        else if (flags == 1)
            m.object->flags2 &= ~kObj2NoTabOrder;
        else
            m.object->flags2 |= kObj2NoTabOrder;
    }
    return DefaultObjectProc(g, ObjMsgTabExclusion, flags, data);
}

// Message 32 with flags 0x08: nested groups close first (each member is
// sent the message with its own index), then the members behind the group
// leave the drawing order and chain only among themselves (data: the
// group's index). A closed or empty group, or one whose members do not
// stand right behind it, stays as it is.
ObjectResult GroupClose(DesignObject *g, uint32_t flags, uintptr_t data) {
    const ObjectServiceHooks &h = ObjectServices();
    const auto self = uint16_t(data);
    const uint16_t first = GroupFirstMember(g), last = GroupLastMember(g);
    if (GroupIsClosed(g) || !g->kindData || !h.objectAt || h.objectAt(self) != g || g->nextObject != first)
        return ObjectResult(data);
    std::vector<bool> seen(0x10000, false);
    bool reachedLast = false;
    for (uint16_t i = first; i && !seen[i];) {
        seen[i] = true;
        DesignObject *m = h.objectAt(i);
        if (!m)
            break;
        SendObjectMessage(m, ObjMsgEnterPage, flags, i);
        if (i == last) {
            reachedLast = true;
            break;
        }
        i = h.objectAt(i)->nextObject;
    }
    g = h.objectAt(self);
    if (!reachedLast)
        return ObjectResult(data);
    DesignObject *firstMember = h.objectAt(first), *lastMember = h.objectAt(last);
    const uint16_t after = lastMember->nextObject;
    firstMember->prevObject = 0;
    lastMember->nextObject = 0;
    g->nextObject = after;
    if (DesignObject *a = after ? h.objectAt(after) : nullptr)
        a->prevObject = self;
    g->flags |= kGroupClosed;
    if (flags & kGroupDeselect)
        for (const GroupMember &m : GroupMembers(g))
            m.object->selected = 1;
    return ObjectResult(data);
}

// Message 29 without a rectangle: every member finds the area its own
// rectangle stands in; one that finds none is tried again with its
// top-left corner on the group's, and then goes to the body container's
// space. The members end up selected; the group then places itself.
ObjectResult GroupPlaceMembers(DesignObject *g, PlaceRequest *q) {
    GroupSavedOrigin saved;
    GroupMakeMemberOriginCurrent(g);
    const RECT frame = GetObjectRect(g);
    for (const GroupMember &gm : GroupMembers(g)) {
        DesignObject *m = gm.object;
        GroupMakeMemberOriginCurrent(m);
        RECT r = GetObjectRect(m);
        PlaceRequest mq{&r, m->area};
        bool placed = SendObjectMessage(m, ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&mq)) != 0;
        if (!placed) {
            OffsetRect(&r, frame.left - r.left, frame.top - r.top);
            mq = PlaceRequest{&r, m->area};
            placed = SendObjectMessage(m, ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&mq)) != 0;
        }
        if (!placed) {
            ViewData *v = View();
            mq.area = AreaRef{kAreaContainerBody, v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr};
        }
        SendObjectMessage(m, ObjMsgAreaRef, kMsgSet, reinterpret_cast<uintptr_t>(&mq.area));
        m->area = mq.area;
        if (!placed) {
            GroupMakeMemberOriginCurrent(m);
            SetObjectRect(m, r);
        }
        m->selected = 1;
    }
    GroupMakeMemberOriginCurrent(g);
    RECT own = GetObjectRect(g);
    PlaceRequest gq{&own, q->area};
    ObjectResult r = DefaultObjectProc(g, ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&gq));
    q->area = gq.area;
    return r;
}

ObjectResult GroupPlaceInArea(DesignObject *g, uint32_t flags, uintptr_t data) {
    auto *q = reinterpret_cast<PlaceRequest *>(data);
    if (!q || q->rect || flags)
        return DefaultObjectProc(g, ObjMsgPlaceInArea, flags, data);
    return GroupPlaceMembers(g, q);
}

// Message 62: a closed group's members resolve their own areas first.
ObjectResult GroupResolveContainer(DesignObject *g, uint32_t flags, uintptr_t data) {
    if (!GroupIsClosed(g))
        return 0;
    for (const GroupMember &m : GroupMembers(g))
        SendObjectMessage(m.object, ObjMsgResolveContainer, flags, reinterpret_cast<uintptr_t>(&m.object->area));
    return DefaultObjectProc(g, ObjMsgResolveContainer, flags, data);
}

// Message 17: a check group's query answers its first member's field;
// otherwise the first member gets the message as sent and every later one
// the first member's field afterwards.
ObjectResult GroupFieldRef(DesignObject *g, uint32_t flags, uintptr_t data) {
    std::vector<GroupMember> members = GroupMembers(g);
    if (members.empty())
        return 0;
    if ((g->flags & kGroupVariantBits) && flags == kGroupFieldRefQuery)
        return SendObjectMessage(members.front().object, ObjMsgFieldRef, flags, data);
    ObjectResult any = SendObjectMessage(members.front().object, ObjMsgFieldRef, flags, data) ? 1 : 0;
    const ObjectResult field = SendObjectMessage(members.front().object, ObjMsgFieldRef, kGroupFieldRefQuery, 0);
    for (size_t k = 1; k < members.size(); ++k)
        if (SendObjectMessage(members[k].object, ObjMsgFieldRef, flags, uintptr_t(field)))
            any = 1;
    return any;
}

// The attribute queries (flags 0x4000) of a closed group: what its members
// agree on (the form view walks them from the last); an open or empty
// group answers 0. A setting (0x2000) goes to every member; other flags
// answer 0, or are passed on where forwardOthers says so.
ObjectResult GroupCommonAttribute(DesignObject *g, uint16_t message, uint32_t flags, uintptr_t data,
                                  bool forwardOthers) {
    if (flags & kMsgQuery) {
        const ObjectServiceHooks &h = ObjectServices();
        if (!GroupIsClosed(g) || !g->kindData || !h.commonValueFrom)
            return 0;
        return h.commonValueFrom(GroupLastMember(g), message, flags, data);
    }
    if (flags & kMsgSet || forwardOthers) {
        ObjectResult any = 0;
        for (const GroupMember &m : GroupMembers(g))
            if (SendObjectMessage(m.object, message, flags, data))
                any = 1;
        return any;
    }
    return 0;
}

// Messages 7 and 95: reading (flags 0, or 0x0100 for the agreement record)
// answers the members' common style; other flags go to every member.
ObjectResult GroupDrawStyle(DesignObject *g, uint16_t message, uint32_t flags, uintptr_t data) {
    if (flags != 0 && flags != kGroupStyleAgreement)
        return GroupForwardToMembers(g, message, flags, data);
    const ObjectServiceHooks &h = ObjectServices();
    if (!GroupIsClosed(g) || !g->kindData || !h.commonValueFrom)
        return 0;
    return h.commonValueFrom(GroupLastMember(g), message, flags, data);
}

// Message 48, closed groups only: a setting goes to every member (1); a
// query answers the members' common font and its agreement (2).
ObjectResult GroupFont(DesignObject *g, uint32_t flags, uintptr_t data) {
    if (!GroupIsClosed(g) || !g->kindData)
        return 0;
    if (flags & kMsgSet) {
        for (const GroupMember &m : GroupMembers(g))
            SendObjectMessage(m.object, ObjMsgFont, flags, data);
        return 1;
    }
    if (flags & kMsgQuery) {
        const ObjectServiceHooks &h = ObjectServices();
        return h.commonValueFrom ? h.commonValueFrom(GroupLastMember(g), ObjMsgFont, flags, data) : 0;
    }
    return 0;
}

// Message 22: from a click (flags 0x08) the group's script object is told
// and the properties palette brought up to date; 1 in every case.
ObjectResult GroupActivate(DesignObject *g, uint32_t flags) {
    if (flags & kGroupActivateFromClick) {
        const ObjectServiceHooks &h = ObjectServices();
        if (h.activateScriptObject)
            h.activateScriptObject(g);
        if (HWND frame = AppState().mainFrame)
            SendMessageA(frame, kMsgProgramCommand, IDM_PALETTE, LPARAM(GetDlgItem(frame, IDM_PALETTE).Value()));
    }
    return 1;
}

// Message 44: a closed group's members each get the message with their
// own index, their area origin current.
ObjectResult GroupTabStop(DesignObject *g, uint32_t flags) {
    if (!GroupIsClosed(g))
        return 0;
    GroupSavedOrigin saved;
    for (const GroupMember &m : GroupMembers(g)) {
        GroupMakeMemberOriginCurrent(m.object);
        SendObjectMessage(m.object, ObjMsgTabStop, flags, m.index);
    }
    return 0;
}

// Message 122 (closed groups; data: a container's own space): the members
// standing in that area, and nested groups, get it too.
ObjectResult GroupInArea(DesignObject *g, uint32_t flags, uintptr_t data) {
    const auto *area = reinterpret_cast<const AreaRef *>(data);
    if (!GroupIsClosed(g) || !area || area->code != kAreaContainerBody || !area->container)
        return 0;
    GroupSavedOrigin saved;
    for (const GroupMember &m : GroupMembers(g)) {
        const bool inArea = m.object->area.code == area->code && m.object->area.container == area->container;
        if (inArea || SendObjectMessage(m.object, ObjMsgGetKind, 0, 0) == ObjGroup)
            SendObjectMessage(m.object, kGroupMsgInArea, flags, data);
    }
    return 1;
}

// Message 76: the members stacked in columns from the first member's
// top-left corner, in the area under it: each as high as the first member,
// half that height apart, moved into the area; a member whose top would
// lie below the area starts the next column (one column width to the
// right); every column's members end on its largest right edge. The group
// takes the bounds; once they are as wide as the area nothing more moves.
ObjectResult GroupArrange(DesignObject *g) {
    const ObjectServiceHooks &h = ObjectServices();
    GroupSavedOrigin saved;
    const std::vector<GroupMember> members = GroupMembers(g);
    GroupMakeMemberOriginCurrent(members.empty() ? g : members.front().object);
    const RECT first = GetObjectRect(members.empty() ? g : members.front().object);
    const POINT start{first.left, first.top};
    AreaRef area{};
    if (h.hitTestViewAreas)
        h.hitTestViewAreas(start, &area);
    const RECT space = GetAreaRect(area);
    RECT bounds{start.x, start.y, start.x, start.y};
    int32_t columnLeft = start.x, columnRight = start.x, cursor = start.y, unit = -1;
    std::vector<DesignObject *> column;
    auto closeColumn = [&] {
        for (DesignObject *m : column) {
            GroupMakeMemberOriginCurrent(m);
            RECT r = GetObjectRect(m);
            r.right = columnRight;
            SendObjectMessage(m, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
            bounds.right = std::max(bounds.right, r.right);
        }
        column.clear();
    };
    for (size_t k = 0; k < members.size();) {
        DesignObject *m = members[k].object;
        GroupMakeMemberOriginCurrent(m);
        const RECT r = GetObjectRect(m);
        if (unit < 0)
            unit = r.bottom - r.top;
        const bool columnFirst = column.empty();
        const int32_t top = columnFirst ? cursor : cursor + unit / 2;
        if (!columnFirst && top > space.bottom) {
            const int32_t width = columnRight - columnLeft;
            closeColumn();
            columnLeft = columnRight;
            columnRight = columnLeft + width;
            cursor = start.y;
            continue; // placed again as the next column's first
        }
        RECT placed{columnLeft, top, columnLeft + (r.right - r.left), top + unit};
        AreaRef into = area;
        SendObjectMessage(m, ObjMsgAreaRef, kMsgSet, reinterpret_cast<uintptr_t>(&into));
        m->area = area;
        GroupMakeMemberOriginCurrent(m);
        SendObjectMessage(m, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&placed));
        UnionRect(&bounds, &bounds, &placed);
        cursor = placed.bottom;
        columnRight = std::max(columnRight, placed.right);
        column.push_back(m);
        ++k;
        if (bounds.right - bounds.left >= space.right - space.left) {
            column.clear();
            break;
        }
    }
    closeColumn();
    GroupMakeMemberOriginCurrent(g);
    SetObjectRect(g, bounds);
    return 0;
}

// Message 117 (a check box's look) goes to every member; a query leaves
// at data the value every member answered, or -1 when they differ.
ObjectResult GroupLook(DesignObject *g, uint32_t flags, uintptr_t data) {
    auto *out = (flags & kMsgQuery) ? reinterpret_cast<int32_t *>(data) : nullptr;
    bool answered = false, differ = false;
    int32_t first = 0;
    for (const GroupMember &m : GroupMembers(g)) {
        SendObjectMessage(m.object, kGroupMsgLook, flags, data);
        if (!out)
            continue;
        if (!answered) {
            first = *out;
            answered = true;
        } else if (*out != first) {
            differ = true;
        }
    }
    if (out && differ)
        *out = -1;
    return 1;
}

// Message 77: a query answers the first member's named style when every
// later member has the same, else -1; settings (0x2000, 0x8000) go to
// every member.
ObjectResult GroupStyleRef(DesignObject *g, uint32_t flags, uintptr_t data) {
    if (flags & kMsgQuery) {
        std::vector<GroupMember> members = GroupMembers(g);
        if (!GroupIsClosed(g) || members.empty())
            return 0;
        const ObjectResult first = SendObjectMessage(members.front().object, ObjMsgStyleRef, flags, data);
        for (size_t k = 1; k < members.size(); ++k)
            if (members[k].object->selected &&
                SendObjectMessage(members[k].object, ObjMsgStyleRef, flags, data) != first)
                return ObjectResult(int32_t(-1));
        return first;
    }
    if (flags & (kMsgSet | kMsgSetVariant))
        return GroupCommonAttribute(g, ObjMsgStyleRef, flags, data, true);
    return 0;
}

} // namespace

std::vector<GroupMember> GroupMembers(const DesignObject *group) {
    std::vector<GroupMember> out;
    const ObjectServiceHooks &h = ObjectServices();
    if (!group->kindData || !h.objectAt)
        return out;
    uint16_t last = GroupLastMember(group);
    std::vector<bool> seen(0x10000, false);
    for (uint16_t i = GroupFirstMember(group); i && !seen[i];) {
        DesignObject *m = h.objectAt(i);
        if (!m || m == group)
            break;
        seen[i] = true;
        out.push_back(GroupMember{i, m});
        if (i == last)
            break;
        i = m->nextObject;
    }
    return out;
}

std::vector<uint16_t> SelectedViewObjects() {
    const ObjectServiceHooks &h = ObjectServices();
    std::vector<uint16_t> out;
    if (!h.objectAt || !h.firstViewObject)
        return out;
    std::vector<bool> seen(0x10000, false);
    for (uint16_t i = h.firstViewObject(); i && !seen[i];) {
        seen[i] = true;
        DesignObject *o = h.objectAt(i);
        if (!o)
            break;
        if (o->proc && o->selected)
            out.push_back(i);
        i = o->nextObject;
    }
    return out;
}

uint16_t CheckGroupVariant(const DesignObject *group) {
    std::vector<GroupMember> members = GroupMembers(group);
    if (members.empty())
        return 0;
    DesignObject *first = members.front().object;
    ObjectResult field = SendObjectMessage(first, ObjMsgFieldRef, kGroupFieldRefQuery, 0);
    bool boxes = first->flags & 1;
    for (const GroupMember &gm : members) {
        DesignObject *m = gm.object;
        if (SendObjectMessage(m, ObjMsgGetKind, 0, 0) != ObjCheckBox)
            return 0;
        if (SendObjectMessage(m, ObjMsgFieldRef, kGroupFieldRefQuery, 0) != field)
            return 0;
        if (m->area.code != first->area.code || m->area.container != first->area.container)
            return 0;
        if (bool(m->flags & 1) != boxes)
            return 0;
    }
    return boxes ? kGroupCheckBoxes : kGroupRadioButtons;
}

ObjectResult GroupObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgGetKind:
        return ObjGroup;
    case ObjMsgCreate:
        return GroupCreate(object, data);
    case ObjMsgTrackCreate:
        return GroupTrackCreate(object, flags, data);
    case ObjMsgDestroy:
        return GroupDestroy(object, flags, data);
    case ObjMsgEnterPage:
        if (flags == 0 || (flags & kGroupOpenOnly))
            return GroupOpen(object, flags, data);
        if (flags & kGroupClose)
            return GroupClose(object, flags, data);
        return DefaultObjectProc(object, message, flags, data);
    case ObjMsgPlaceInArea:
        return GroupPlaceInArea(object, flags, data);
    case ObjMsgResolveContainer:
        return GroupResolveContainer(object, flags, data);
    case ObjMsgFieldRef:
        return GroupFieldRef(object, flags, data);
    case ObjMsgMacroSlot:
    case ObjMsgBorderSides:
    case ObjMsgLabelBits:
    case ObjMsgObjectOption1:
    case ObjMsgEnabled:
        return GroupCommonAttribute(object, message, flags, data, false);
    case ObjMsgFlags:
    case ObjMsgOption1:
    case ObjMsgFlags2:
        return GroupCommonAttribute(object, message, flags, data, true);
    case ObjMsgStyleRef:
        return GroupStyleRef(object, flags, data);
    case ObjMsgDrawStyle:
    case kGroupMsgSecondStyle:
        return GroupDrawStyle(object, message, flags, data);
    case ObjMsgFont:
        return GroupFont(object, flags, data);
    case ObjMsgActivate:
        return GroupActivate(object, flags);
    case ObjMsgCommandState:
        if (flags == IDM_STYLE_DIALOG)
            return data ? 1 : 0;
        return DefaultObjectProc(object, message, flags, data);
    case ObjMsgTabStop:
        return GroupTabStop(object, flags);
    case kGroupMsgInArea:
        return GroupInArea(object, flags, data);
    case kGroupMsgArrange:
        return GroupArrange(object);
    case kGroupMsgLook:
        return GroupLook(object, flags, data);
    case ObjMsgPaint:
    case ObjMsgInvalidate:
    case kGroupMsgFormPageChange:
        return GroupForwardToMembers(object, message, flags, data);
    case ObjMsgHitTest:
        return GroupHitTest(object, flags, data);
    case ObjMsgTrackResize:
        return GroupTrackResize(object, flags, data);
    case ObjMsgSetRect:
        return GroupSetRect(object, flags, data);
    case ObjMsgIsTransparent:
        return 0;
    case kGroupMsgAttr46:
    case ObjMsgOutputExcluded:
    case ObjMsgAttr4000:
    case ObjMsgAttr2000:
    case ObjMsgAttr1000:
    case ObjMsgApplyStyle:
        return GroupForwardThenDefault(object, message, flags, data);
    case ObjMsgTabExclusion:
        return GroupTabExclusion(object, flags, data);
    case ObjMsgOffset:
        return GroupOffset(object, flags, data);
    case ObjMsgTabOrder:
        for (const GroupMember &m : GroupMembers(object))
            SendObjectMessage(m.object, ObjMsgTabOrder, flags, m.index);
        return 0;
    case ObjMsgLoad:
        if (!DefaultObjectProc(object, message, flags, data))
            return 0;
        return ReadGroupMembers(object, reinterpret_cast<const ObjectLoadContext *>(data));
    case ObjMsgSave:
        if (!DefaultObjectProc(object, message, flags, data))
            return 0;
        return SaveGroupMembers(object, reinterpret_cast<DocStream *>(data));
    case ObjMsgStoredSize:
        return GroupStoredSize(object);
    case ObjMsgWrite:
        if (!DefaultObjectProc(object, message, flags, data))
            return 0;
        return WriteGroupTransfer(object, reinterpret_cast<MemStream *>(data));
    case ObjMsgRead:
        if (!DefaultObjectProc(object, message, flags, data))
            return 0;
        return ReadGroupTransfer(object, reinterpret_cast<MemStream *>(data), flags);
    default:
        return DefaultObjectProc(object, message, flags, data);
    }
}
