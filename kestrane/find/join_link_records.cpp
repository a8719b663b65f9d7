// New link records and the chain parents of the join's tables (see
// join_link_records.h).
#include "kestrane/find/join_link_records.h"

#include "zvsqry01/join_support.h"

namespace {

using joincore::HeapAlloc;
using joincore::HeapFree;

constexpr uint16_t kPairRoom = 4;
constexpr uint16_t kNewLinkFlags = 1;
constexpr uint16_t kPlainJoin = 1;

} // namespace

int32_t AddJoinLinkRecord(AJoin *join) {
    if (!join || join->linkCount == 0xFFFE)
        return kNoLinkRecord;
    auto *link = static_cast<JoinLink *>(HeapAlloc(join->subHeap, sizeof(JoinLink)));
    if (!link)
        return kNoLinkRecord;
    FieldID *arrays[2] = {};
    for (FieldID *&a : arrays) {
        a = static_cast<FieldID *>(HeapAlloc(join->subHeap, kPairRoom * sizeof(FieldID)));
        if (!a) {
            HeapFree(arrays[0]);
            HeapFree(link);
            return kNoLinkRecord;
        }
    }
    for (int side = 0; side < 2; ++side) {
        JoinLinkEnd &e = link->ends[side];
        e.field = kFieldNone;
        e.fields = arrays[side];
        e.fieldRoom = kPairRoom;
    }
    link->flags = kNewLinkFlags;
    // A plain join until the user chooses another kind: documents store
    // kinds 1 to 3 only.
    link->kind = kPlainJoin;
    JoinLink **at = &join->links;
    while (*at)
        at = &(*at)->next;
    *at = link;
    ++join->linkCount;
    join->changed = 1;
    return join->linkCount;
}

TableID JoinGetChainParent(AJoin *join, TableID main, TableID table) {
    if (!join || !join->paths || table == main || table == 0 || main == 0)
        return 0;
    return JoinNextTableOnPath(join, main, table);
}
