// Links between the join's tables and the path table built from them.
#include <cstring>
#include <utility>
#include <vector>

#include "dataobj/join/join_internal.h"

using namespace joincore;

static bool LinkHasValidPair(AJoin *join, const JoinLink *l);

// Appends a pair (a on end 0, b on end 1), growing both field arrays by 4.
bool joincore::AppendLinkPair(AJoin *join, JoinLink *link, FieldID a, FieldID b) {
    const FieldID pair[2] = {a, b};
    for (int side = 0; side < 2; ++side) {
        JoinLinkEnd &e = link->ends[side];
        if (e.fieldCount == e.fieldRoom) {
            if (e.fieldRoom > 0xFFFF - 4)
                return false;
            const uint16_t room = static_cast<uint16_t>(e.fieldRoom + 4);
            auto *arr = static_cast<FieldID *>(HeapAlloc(join->subHeap, room * sizeof(FieldID)));
            if (!arr)
                return false;
            if (e.fields) {
                std::memcpy(arr, e.fields, e.fieldCount * sizeof(FieldID));
                HeapFree(e.fields);
            }
            e.fields = arr;
            e.fieldRoom = room;
        }
    }
    for (int side = 0; side < 2; ++side) {
        JoinLinkEnd &e = link->ends[side];
        e.fields[e.fieldCount++] = pair[side];
        e.field = e.fields[0];
    }
    return true;
}

JOIN_API JoinLink *JoinAddLink(AJoin *join, FieldID fa, FieldID fb, uint32_t indexA, uint32_t indexB) {
    const TableID a = FieldTable(fa), b = FieldTable(fb);
    if (!join || a == b || IsPseudoTable(a) || IsPseudoTable(b) || !JoinGetField(join, fa) || !JoinGetField(join, fb) ||
        JoinGetLinkBetween(join, a, b))
        return nullptr;
    auto *link = static_cast<JoinLink *>(HeapAlloc(join->subHeap, sizeof(JoinLink)));
    if (!link)
        return nullptr;
    link->ends[0].table = a;
    link->ends[0].index = indexA;
    link->ends[1].table = b;
    link->ends[1].index = indexB;
    link->kind = 1;
    if (!AppendLinkPair(join, link, fa, fb)) {
        HeapFree(link);
        return nullptr;
    }
    // Appended, so that link numbers stay as they were.
    JoinLink **at = &join->links;
    while (*at)
        at = &(*at)->next;
    *at = link;
    ++join->linkCount;
    join->changed = 1;
    return link;
}

JOIN_API JoinLink *JoinGetLinkBetween(AJoin *join, TableID a, TableID b) {
    if (!join)
        return nullptr;
    for (JoinLink *l = join->links; l; l = l->next)
        if ((l->ends[0].table == a && l->ends[1].table == b) || (l->ends[0].table == b && l->ends[1].table == a))
            return l;
    return nullptr;
}

JOIN_API JoinLinkEnd *JoinLinkEndBetween(AJoin *join, TableID b, TableID a) {
    JoinLink *l = JoinGetLinkBetween(join, a, b);
    if (!l)
        return nullptr;
    return l->ends[0].table == b ? &l->ends[0] : &l->ends[1];
}

JOIN_API KeyExpression *JoinLinkEndKey(AJoin *join, JoinLinkEnd *end) {
    if (!end)
        return nullptr;
    if (end->key)
        return end->key;
    AFieldEntry *e = JoinGetField(join, end->field);
    return e ? e->key : nullptr;
}

JOIN_API int32_t JoinFindLink(AJoin *join, TableID a, TableID b) {
    if (!join)
        return 0;
    int32_t n = 1;
    for (JoinLink *l = join->links; l; l = l->next, ++n)
        if ((l->ends[0].table == a && l->ends[1].table == b) || (l->ends[0].table == b && l->ends[1].table == a))
            return n;
    return 0;
}

JOIN_API void JoinReleaseLinkKeys(AJoin *join, int32_t linkNumber) {
    if (!join || linkNumber < 1)
        return;
    JoinLink *l = join->links;
    for (int32_t n = 1; l && n < linkNumber; ++n)
        l = l->next;
    if (!l)
        return;
    for (JoinLinkEnd &e : l->ends) {
        DeleteKey(e.key);
        e.key = nullptr;
    }
}

JOIN_API int32_t JoinBuildPathTable(AJoin *join) {
    if (!join)
        return -1;
    const uint16_t n = join->tableCount;
    HeapFree(join->paths);
    join->paths = nullptr;
    join->pathCount = 0;
    if (n == 0)
        return 0;
    auto *paths = static_cast<uint16_t *>(HeapAlloc(join->subHeap, sizeof(uint16_t) * n * n));
    if (!paths)
        return kDbNoMemory;
    // Links without a pair of existing fields are marked and left out.
    for (JoinLink *l = join->links; l; l = l->next)
        l->unlinked = !LinkHasValidPair(join, l);
    // Row a: breadth-first from table a over the links; each table reached
    // records the table it was reached from (its next hop toward a).
    std::vector<TableID> queue;
    for (TableID a = 1; a <= n; ++a) {
        uint16_t *row = paths + (a - 1) * n;
        row[a - 1] = a;
        queue.assign(1, a);
        for (size_t q = 0; q < queue.size(); ++q) {
            const TableID from = queue[q];
            for (JoinLink *l = join->links; l; l = l->next) {
                if (l->unlinked)
                    continue;
                TableID other = 0;
                if (l->ends[0].table == from)
                    other = l->ends[1].table;
                else if (l->ends[1].table == from)
                    other = l->ends[0].table;
                if (other == 0 || other > n || row[other - 1] != 0)
                    continue;
                row[other - 1] = from;
                queue.push_back(other);
            }
        }
    }
    join->paths = paths;
    join->pathCount = n;
    return 0;
}

JOIN_API TableID JoinNextTableOnPath(AJoin *join, TableID a, TableID b) {
    if (!join || b == 0 || b > 255 || b > join->tableCount)
        return b;
    if (!join->paths || a == 0 || a > join->pathCount || b > join->pathCount)
        return 0;
    return join->paths[(a - 1) * join->pathCount + (b - 1)];
}

// ---------------------------------------------------------------------------
// Links by number, their field pairs, kinds and flags.

JOIN_API JoinLink *JoinGetLink(AJoin *join, int32_t linkNumber) {
    if (!join || linkNumber < 1)
        return nullptr;
    JoinLink *l = join->links;
    for (int32_t n = 1; l && n < linkNumber; ++n)
        l = l->next;
    return l;
}

JOIN_API int32_t JoinLinkCount(const AJoin *join) { return join ? join->linkCount : 0; }

// The table a field belongs to for linking: a calculated field counts as a
// field of the table its formula reads.
static TableID LinkTableOf(AJoin *join, FieldID f) {
    const TableID t = FieldTable(f);
    return t == kTableCalc ? GetFieldTableId(join, f) : t;
}

JOIN_API JoinLink *JoinNewLink(AJoin *join, TableID a, TableID b, uint16_t kind) {
    if (!join || a == b || a == 0 || b == 0 || a > join->tableCount || b > join->tableCount ||
        JoinGetLinkBetween(join, a, b) || kind < 1 || kind > 3)
        return nullptr;
    auto *link = static_cast<JoinLink *>(HeapAlloc(join->subHeap, sizeof(JoinLink)));
    if (!link)
        return nullptr;
    link->ends[0].table = a;
    link->ends[1].table = b;
    link->ends[0].field = link->ends[1].field = kFieldNone;
    link->kind = kind;
    JoinLink **at = &join->links;
    while (*at)
        at = &(*at)->next;
    *at = link;
    ++join->linkCount;
    join->changed = 1;
    return link;
}

JOIN_API int32_t JoinLinkAddFieldPair(AJoin *join, int32_t linkNumber, FieldID f1, FieldID f2) {
    JoinLink *l = JoinGetLink(join, linkNumber);
    if (!l || !JoinGetField(join, f1) || !JoinGetField(join, f2))
        return -1;
    const TableID t1 = LinkTableOf(join, f1), t2 = LinkTableOf(join, f2);
    // Ordered to the link's sides.
    if (t1 == l->ends[1].table && t2 == l->ends[0].table)
        std::swap(f1, f2);
    else if (!(t1 == l->ends[0].table && t2 == l->ends[1].table))
        return -1;
    if (!AppendLinkPair(join, l, f1, f2))
        return kDbNoMemory;
    join->changed = 1;
    return 0;
}

JOIN_API int32_t JoinLinkPairCount(AJoin *join, int32_t linkNumber) {
    JoinLink *l = JoinGetLink(join, linkNumber);
    return l ? l->ends[0].fieldCount : 0;
}

JOIN_API int32_t JoinLinkGetFieldPair(AJoin *join, int32_t linkNumber, int32_t pair, FieldID *f1, FieldID *f2) {
    JoinLink *l = JoinGetLink(join, linkNumber);
    if (!l || pair < 0 || pair >= l->ends[0].fieldCount) {
        if (f1)
            *f1 = kFieldNone;
        if (f2)
            *f2 = kFieldNone;
        return 1;
    }
    const FieldID a = l->ends[0].fields[pair], b = l->ends[1].fields[pair];
    if (f1)
        *f1 = a;
    if (f2)
        *f2 = b;
    return (a == kFieldNone || b == kFieldNone) ? 1 : 0;
}

JOIN_API int32_t JoinLinkClearFieldPair(AJoin *join, int32_t linkNumber, int32_t pair) {
    JoinLink *l = JoinGetLink(join, linkNumber);
    if (!l || pair < 0 || pair >= l->ends[0].fieldCount)
        return 1;
    for (JoinLinkEnd &e : l->ends) {
        e.fields[pair] = kFieldNone;
        e.field = e.fields[0];
    }
    join->changed = 1;
    return 0;
}

JOIN_API uint16_t JoinLinkGetFlags(AJoin *join, int32_t linkNumber) {
    JoinLink *l = JoinGetLink(join, linkNumber);
    return l ? l->flags : 0;
}

JOIN_API void JoinLinkSetFlags(AJoin *join, int32_t linkNumber, uint16_t flags) {
    if (JoinLink *l = JoinGetLink(join, linkNumber))
        l->flags = flags;
}

JOIN_API int32_t JoinLinkGetInfo(AJoin *join, int32_t linkNumber, TableID *a, TableID *b, uint16_t *kind) {
    JoinLink *l = JoinGetLink(join, linkNumber);
    if (!l)
        return 1;
    if (a)
        *a = l->ends[0].table;
    if (b)
        *b = l->ends[1].table;
    if (kind)
        *kind = l->kind;
    return 0;
}

JOIN_API uint16_t JoinLinkGetKind(AJoin *join, int32_t linkNumber) {
    JoinLink *l = JoinGetLink(join, linkNumber);
    return l ? l->kind : 0;
}

JOIN_API uint16_t JoinLinkSetKind(AJoin *join, int32_t linkNumber, uint16_t kind) {
    JoinLink *l = JoinGetLink(join, linkNumber);
    if (!l || kind < 1 || kind > 3)
        return 0;
    const uint16_t old = l->kind;
    l->kind = kind;
    join->changed = 1;
    return old;
}

JOIN_API void JoinLinkSetSideOptions(AJoin *join, int32_t linkNumber, int32_t side, uint16_t options, int32_t commit) {
    JoinLink *l = JoinGetLink(join, linkNumber);
    if (!l || side < 0 || side > 1)
        return;
    l->ends[side].options = options;
    if (commit)
        l->ends[side].committedOptions = options;
}

JOIN_API int32_t JoinLinkSetTables(AJoin *join, int32_t linkNumber, TableID a, TableID b) {
    JoinLink *l = JoinGetLink(join, linkNumber);
    if (!l || a == b || a == 0 || b == 0 || a > join->tableCount || b > join->tableCount)
        return 1;
    JoinLink *other = JoinGetLinkBetween(join, a, b);
    if (other && other != l)
        return 1;
    if (l->ends[0].table == b && l->ends[1].table == a)
        std::swap(l->ends[0], l->ends[1]);
    else if (l->ends[0].table != a || l->ends[1].table != b) {
        // Other tables: the pairs no longer apply.
        for (JoinLinkEnd &e : l->ends) {
            DeleteKey(e.key);
            e.key = nullptr;
            e.fieldCount = 0;
            e.field = kFieldNone;
            e.index = 0;
        }
        l->ends[0].table = a;
        l->ends[1].table = b;
    }
    join->changed = 1;
    return 0;
}

// Whether a link has at least one pair of two existing fields.
static bool LinkHasValidPair(AJoin *join, const JoinLink *l) {
    for (uint16_t i = 0; i < l->ends[0].fieldCount; ++i)
        if (JoinGetField(join, l->ends[0].fields[i]) && JoinGetField(join, l->ends[1].fields[i]))
            return true;
    return false;
}

JOIN_API int32_t CompactJoinLinks(AJoin *join) {
    if (!join)
        return 0;
    int32_t removed = 0;
    for (JoinLink **at = &join->links; *at;) {
        JoinLink *l = *at;
        // Drop cleared pairs, then links with none left.
        uint16_t kept = 0;
        for (uint16_t i = 0; i < l->ends[0].fieldCount; ++i) {
            if (l->ends[0].fields[i] == kFieldNone || l->ends[1].fields[i] == kFieldNone)
                continue;
            l->ends[0].fields[kept] = l->ends[0].fields[i];
            l->ends[1].fields[kept] = l->ends[1].fields[i];
            ++kept;
        }
        for (JoinLinkEnd &e : l->ends) {
            e.fieldCount = kept;
            e.field = kept ? e.fields[0] : kFieldNone;
        }
        if (kept == 0) {
            *at = l->next;
            for (JoinLinkEnd &e : l->ends) {
                DeleteKey(e.key);
                HeapFree(e.fields);
            }
            HeapFree(l);
            --join->linkCount;
            ++removed;
            continue;
        }
        at = &l->next;
    }
    if (removed)
        join->changed = 1;
    return removed;
}

JOIN_API int32_t JoinRemoveLink(AJoin *join, int32_t linkNumber) {
    if (!join || linkNumber < 1)
        return 1;
    JoinLink **at = &join->links;
    for (int32_t n = 1; *at && n < linkNumber; ++n)
        at = &(*at)->next;
    JoinLink *l = *at;
    if (!l)
        return 1;
    *at = l->next;
    for (JoinLinkEnd &e : l->ends) {
        DeleteKey(e.key);
        HeapFree(e.fields);
    }
    HeapFree(l);
    --join->linkCount;
    join->changed = 1;
    return 0;
}

JOIN_API int32_t JoinFindLinkEnds(AJoin *join, TableID t1, TableID t2, JoinLink **link, JoinLinkEnd **end1,
                                  JoinLinkEnd **end2) {
    JoinLink *l = JoinGetLinkBetween(join, t1, t2);
    if (link)
        *link = l;
    if (!l)
        return 0;
    const int first = l->ends[0].table == t1 ? 0 : 1;
    if (end1)
        *end1 = &l->ends[first];
    if (end2)
        *end2 = &l->ends[1 - first];
    return 1;
}

JOIN_API int32_t JoinIsTableOnPath(AJoin *join, TableID root, TableID t, TableID u) {
    if (!join || !join->paths)
        return 0;
    // Walk from u toward root; at most one step per table.
    for (uint16_t guard = 0; u && guard <= join->pathCount; ++guard) {
        if (u == t)
            return 1;
        if (u == root)
            return 0;
        const TableID next = JoinNextTableOnPath(join, root, u);
        if (next == u)
            return 0;
        u = next;
    }
    return 0;
}

JOIN_API int32_t RebuildJoinPaths(AJoin *join) {
    if (!join)
        return -1;
    const int32_t rc = JoinBuildPathTable(join);
    join->rebuildPaths = false;
    // The hint: 1 when a table cannot be reached from table 1 (views of the
    // unreachable tables need another main table).
    if (rc != 0)
        return rc;
    for (TableID t = 2; t <= join->tableCount; ++t)
        if (JoinNextTableOnPath(join, 1, t) == 0)
            return 1;
    return 0;
}

JOIN_API void JoinShareLinkMarks(AJoin *join) {
    if (!join)
        return;
    for (TableID id = 1; id <= join->tableCount; ++id) {
        ATableDescriptor *t = JoinGetTable(join, id);
        if (!t)
            continue;
        const TableID first = static_cast<TableID>(t->aliasWord >> 8);
        if (first == 0 || first == id || first > join->tableCount || !JoinGetTable(join, first))
            continue;
        for (uint16_t i = 0; i < t->fieldCount; ++i) {
            const AFieldEntry &e = t->fields[i];
            if (!(e.flagWord & kFieldFlagLinked) || !e.desc.name[0])
                continue;
            if (AFieldEntry *f = JoinGetField(join, JoinFindFieldByName(join, e.desc.name, first)))
                f->flagWord |= kFieldFlagLinked;
        }
    }
}
