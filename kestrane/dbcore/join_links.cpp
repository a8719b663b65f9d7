// Links between the join's tables and the path table built from them.
#include <cstring>
#include <vector>

#include "kestrane/dbcore/join_internal.h"

using namespace joincore;

JOIN_API JoinLink *JoinAddLink(AJoin *join, FieldID fa, FieldID fb, uint32_t indexA, uint32_t indexB) {
    const TableID a = FieldTable(fa), b = FieldTable(fb);
    if (!join || a == b || IsPseudoTable(a) || IsPseudoTable(b) || !JoinGetField(join, fa) ||
        !JoinGetField(join, fb) || JoinGetLinkBetween(join, a, b))
        return nullptr;
    auto *link = static_cast<JoinLink *>(HeapAlloc(join->subHeap, sizeof(JoinLink)));
    if (!link)
        return nullptr;
    link->ends[0] = JoinLinkEnd{a, fa, nullptr, indexA};
    link->ends[1] = JoinLinkEnd{b, fb, nullptr, indexB};
    link->kind = 1;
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
