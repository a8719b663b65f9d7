// The stored form (messages 26-28) and the transfer form (34-35) of a
// group's members, behind the group's own common part.
//
// Both readers take outside bytes: the member count is checked against what
// the stream still holds before any slot is taken, every member's kind must
// have a procedure of its own, and a member that fails to read ends the list
// with the members read so far (the caller then discards the group, which
// takes them along).
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"

namespace {

constexpr uint32_t kLongMemberHeader = 8;
constexpr uint32_t kShortMemberHeader = 4;
constexpr uint32_t kTransferMemberEntry = 12;
constexpr uint16_t kContainerPositionMask = 0x00FF;
constexpr uint32_t kTransferRestore = 2; // message 35's flags: back into the slots the copy names

bool IsGroupKind(uint16_t kind) { return kind == ObjGroup || kind == ObjCheckGroup; }

// The procedure of a stored kind; null for a kind this program cannot read.
ObjectProc MemberProc(uint16_t kind) {
    const ObjectServiceHooks &h = ObjectServices();
    ObjectProc proc = h.kindProc ? h.kindProc(kind) : nullptr;
    return proc == DefaultObjectProc ? nullptr : proc;
}

void MakeOriginCurrent(const AreaRef &area) {
    if (ObjectServices().setAreaOriginFromRef)
        ObjectServices().setAreaOriginFromRef(area);
}

// The group record again after a slot was taken (the table may have moved);
// a group outside the table stays where it is.
class GroupHandle {
  public:
    GroupHandle(DesignObject *group, uint16_t slot) : group_(group), slot_(slot) {
        const ObjectServiceHooks &h = ObjectServices();
        inTable_ = slot && h.objectAt && h.objectAt(slot) == group;
    }
    DesignObject *Get() const { return inTable_ ? ObjectServices().objectAt(slot_) : group_; }

  private:
    DesignObject *group_;
    uint16_t slot_;
    bool inTable_ = false;
};

// Appends the member in slot index to the group's chain.
void AppendMember(const GroupHandle &group, uint16_t *first, uint16_t *previous, uint16_t index) {
    const ObjectServiceHooks &h = ObjectServices();
    DesignObject *m = h.objectAt(index);
    m->prevObject = *previous;
    m->nextObject = 0;
    m->flags2 |= kObj2NoHandles;
    m->selected = 1;
    if (*previous)
        h.objectAt(*previous)->nextObject = index;
    else
        *first = index;
    *previous = index;
    group.Get()->kindData = uintptr_t(*first) | uintptr_t(index) << 16;
}

} // namespace

uint32_t CurrentJoinIdentity() {
    // The join's address folded to 32 bits: only ever compared.
    const auto join = reinterpret_cast<uintptr_t>(AppState().currentJoin);
    return uint32_t(join ^ (uint64_t(join) >> 32));
}

ObjectResult ReadGroupMembers(DesignObject *group, const ObjectLoadContext *ctx) {
    const ObjectServiceHooks &h = ObjectServices();
    if (!ctx || !ctx->stream)
        return 0;
    DocStream *ds = ctx->stream;
    group->kindData = 0;
    group->flags |= kGroupClosed;
    uint16_t count = 0;
    if (StreamReadWord(ds, &count) != kDocOk)
        return 0;
    if (count == 0)
        return 1;
    const uint32_t headerSize = ctx->version >= kFormatLongObjectHeader ? kLongMemberHeader : kShortMemberHeader;
    // Each member holds at least its header: a count beyond the record is
    // refused before any slot is taken.
    if (uint64_t(count) * headerSize > StreamReadable(ds))
        return 0;
    if (!ctx->slot || !h.nextLoadSlot || !h.objectAt)
        return 0;
    const GroupHandle handle(group, *ctx->slot);
    uint16_t first = 0, previous = 0;
    for (uint16_t n = 0; n < count; ++n) {
        if (!h.nextLoadSlot(ctx->slot))
            return 0;
        const uint16_t index = *ctx->slot;
        uint16_t kind = 0, tab = 0, containerWord = 0, areaCode = 0;
        int32_t rc = StreamReadWord(ds, &kind);
        if (rc == kDocOk)
            rc = StreamReadWord(ds, &tab);
        if (rc == kDocOk && headerSize == kLongMemberHeader) {
            rc = StreamReadWord(ds, &containerWord);
            if (rc == kDocOk)
                rc = StreamReadWord(ds, &areaCode);
        }
        ObjectProc proc = rc == kDocOk ? MemberProc(kind) : nullptr;
        DesignObject *m = h.objectAt(index);
        if (!proc || !m)
            return 0;
        *m = DesignObject{};
        m->proc = proc;
        m->area = AreaRef{areaCode, nullptr};
        m->areaWord = uint16_t(containerWord & ~kContainerPositionMask);
        m->prevObject = previous;
        m->styleRef = kNoStyleRef;
        if (ctx->containerPositions) {
            if (ctx->containerPositions->size() <= index)
                ctx->containerPositions->resize(size_t(index) + 1);
            (*ctx->containerPositions)[index] = uint8_t(containerWord & kContainerPositionMask);
        }
        if (!SendObjectMessage(m, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(ctx))) {
            DiscardLoadedObject(index);
            return 0;
        }
        AppendMember(handle, &first, &previous, index);
        m = h.objectAt(index);
        m->nextTab = tab;
        m->prevTab = kNotInTabOrder;
        if (!IsGroupKind(kind) && h.createScriptObject)
            h.createScriptObject(index);
    }
    return 1;
}

ObjectResult SaveGroupMembers(DesignObject *group, DocStream *ds) {
    const ObjectServiceHooks &h = ObjectServices();
    const std::vector<GroupMember> members = GroupMembers(group);
    if (StreamWriteWord(ds, uint16_t(members.size())) != kDocOk)
        return 0;
    for (const GroupMember &gm : members) {
        DesignObject *m = gm.object;
        MakeOriginCurrent(m->area);
        uint16_t tab = 0, containerWord = 0;
        if (h.storedHeaderWords)
            h.storedHeaderWords(gm.index, &tab, &containerWord);
        const auto kind = uint16_t(SendObjectMessage(m, ObjMsgGetKind, 0, 0));
        if (StreamWriteWord(ds, kind) != kDocOk || StreamWriteWord(ds, tab) != kDocOk ||
            StreamWriteWord(ds, containerWord) != kDocOk || StreamWriteWord(ds, m->area.code) != kDocOk)
            return 0;
        if (!SendObjectMessage(m, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(ds)))
            return 0;
    }
    return 1;
}

ObjectResult GroupStoredSize(DesignObject *group) {
    ObjectResult size = DefaultObjectProc(group, ObjMsgStoredSize, 0, 0) + 2;
    for (const GroupMember &gm : GroupMembers(group))
        size += SendObjectMessage(gm.object, ObjMsgStoredSize, 0, 0) + kLongMemberHeader;
    return size;
}

ObjectResult WriteGroupTransfer(DesignObject *group, MemStream *s) {
    const std::vector<GroupMember> members = GroupMembers(group);
    s->WriteValue(uint16_t(members.size()));
    s->WriteValue(CurrentJoinIdentity());
    for (const GroupMember &gm : members) {
        DesignObject *m = gm.object;
        MakeOriginCurrent(m->area);
        s->WriteValue(uint16_t(SendObjectMessage(m, ObjMsgGetKind, 0, 0)));
        s->WriteValue(gm.index);
        s->WriteValue(m->nextObject);
        s->WriteValue(m->prevObject);
        s->WriteValue(m->nextTab);
        s->WriteValue(m->prevTab);
        SendObjectMessage(m, ObjMsgWrite, 0, reinterpret_cast<uintptr_t>(s));
    }
    return 1;
}

ObjectResult ReadGroupTransfer(DesignObject *group, MemStream *s, uint32_t mode) {
    const ObjectServiceHooks &h = ObjectServices();
    group->kindData = 0;
    group->flags |= kGroupClosed;
    uint16_t count = 0;
    uint32_t join = 0;
    if (!s || !s->ReadValue(&count) || !s->ReadValue(&join))
        return 0;
    if (count == 0)
        return 1;
    if (!s->Reserve(size_t(count) * kTransferMemberEntry, false) || !h.claimObjectSlot || !h.objectAt)
        return 0;
    const GroupHandle handle(group, 0);
    uint16_t first = 0, previous = 0;
    for (uint16_t n = 0; n < count; ++n) {
        uint16_t entry[6] = {};
        for (uint16_t &w : entry)
            if (!s->ReadValue(&w))
                return 0;
        DesignObject templ{};
        templ.proc = MemberProc(entry[0]);
        if (!templ.proc)
            return 0;
        // A nested group's own members take their slots while it is read.
        // A rectangle beyond any document's coordinates is refused, so that
        // no later sum of coordinates overflows.
        if (!SendObjectMessage(&templ, ObjMsgRead, mode, reinterpret_cast<uintptr_t>(s)) ||
            !RectInDocumentRange(templ.rect)) {
            SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
            return 0;
        }
        const uint16_t index = h.claimObjectSlot(mode == kTransferRestore ? entry[1] : 0);
        DesignObject *m = index ? h.objectAt(index) : nullptr;
        if (!m) {
            SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
            return 0;
        }
        // The rectangle read is absolute: the member has no area until the
        // group is placed (message 29), so it is kept against the origin of
        // "no area".
        const RECT absolute = templ.rect;
        *m = templ;
        m->area = AreaRef{};
        m->areaWord = 0;
        m->nextTab = 0;
        m->prevTab = kNotInTabOrder;
        MakeOriginCurrent(m->area);
        SetObjectRect(m, absolute);
        AppendMember(handle, &first, &previous, index);
        if (!IsGroupKind(entry[0]) && h.createScriptObject)
            h.createScriptObject(index);
    }
    return 1;
}

void DiscardLoadedObject(uint16_t index) {
    const ObjectServiceHooks &h = ObjectServices();
    DesignObject *o = h.objectAt ? h.objectAt(index) : nullptr;
    if (!o)
        return;
    // A group read in part takes the members it holds along (they are in
    // no tab order yet, and their slots are freed); any other half-read
    // record is only cleared, as its read stops before it owns anything.
    if (o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjGroup && o->kindData) {
        o->flags |= kGroupClosed;
        SendObjectMessage(o, ObjMsgDestroy, kGroupKeepTabOrder, 0);
        o = h.objectAt(index);
    }
    if (o)
        *o = DesignObject{};
}
