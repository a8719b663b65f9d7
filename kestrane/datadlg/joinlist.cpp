// The join list's tree and measures (see joinlist.h).
#include "kestrane/datadlg/joinlist.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dialogs/field_lists.h"
#include "kestrane/find/join_link_records.h"

namespace {

constexpr int32_t kForestCells = 3; // entry 0's width and height, the gap between tables
constexpr int32_t kPositionLimit = 16000;
constexpr uint16_t kTypeMemo = 4;
constexpr FieldID kLastRealField = 0x7FFEFFFF; // IDs above belong to the calculated-field table

TableID *ChainLink(JoinList *list, TableID parent) { return &list->entries[parent].firstChild; }

void Measure(JoinList *list, TableID t) {
    JoinListEntry &e = list->entries[t];
    int32_t widest = 0, rows = 0;
    for (TableID c = e.firstChild; c; c = list->entries[c].nextSibling) {
        Measure(list, c);
        widest = std::max(widest, list->entries[c].treeWidth);
        rows += list->entries[c].treeHeight;
    }
    e.treeWidth = e.width + kForestCells + widest;
    e.treeHeight = std::max(e.height + kForestCells, rows);
}

void Place(const JoinList &list, TableID t, int32_t column, int32_t row, std::vector<JoinCell> *cells) {
    (*cells)[t] = {column, row};
    const JoinListEntry &e = list.entries[t];
    for (TableID c = e.firstChild; c; c = list.entries[c].nextSibling) {
        if (list.entries[c].flags & kJoinEntryRemoved)
            continue;
        Place(list, c, column + e.width + kForestCells, row, cells);
        row += list.entries[c].treeHeight;
    }
}

bool ValidField(AJoin *join, FieldID f) { return f != kFieldNone && f != 0 && JoinGetField(join, f) != nullptr; }

// A calculated or summary field whose formula was never compiled cannot
// take part in a link the dialog shows.
bool Uncompiled(AJoin *join, FieldID f) {
    const CompiledExpressionRecord *rec = JoinGetCalcFieldInfo(join, f);
    return rec && !rec->code;
}

} // namespace

void AttachJoinListEntry(AJoin *join, JoinList *list, TableID k, TableID parent, int16_t link) {
    JoinListEntry &e = list->entries[k];
    e.parent = parent;
    e.link = link;
    e.nextSibling = 0;
    TableID *at = ChainLink(list, parent);
    while (*at)
        at = &list->entries[*at].nextSibling;
    *at = k;
    e.height = CountListableFields(join, k, list->fieldFilter) + 2;
    const char *name = JoinGetTableName(join, k);
    int32_t width = static_cast<int32_t>(name ? std::strlen(name) : 0) + 3;
    const uint16_t count = JoinGetFieldCount(join, k);
    for (uint16_t n = 1; n <= count; ++n) {
        const AFieldEntry *f = JoinGetField(join, MakeFieldID(k, n));
        if (!f)
            continue;
        const uint16_t type = JoinGetFieldType(join, MakeFieldID(k, n));
        if (type == kTypeMemo || type == kJoinTypePicture)
            continue;
        width = std::max(width, static_cast<int32_t>(strnlen(f->desc.name, sizeof f->desc.name)));
    }
    e.width = width;
}

void DetachJoinListEntry(JoinList *list, TableID k) {
    JoinListEntry &e = list->entries[k];
    TableID *at = ChainLink(list, e.parent);
    while (*at && *at != k)
        at = &list->entries[*at].nextSibling;
    if (*at == k)
        *at = e.nextSibling;
    e.parent = 0;
    e.nextSibling = 0;
}

void ReRootJoinTree(JoinList *list, TableID k) {
    const TableID p = list->entries[k].parent;
    if (p == 0)
        return;
    if (list->entries[p].parent != 0)
        ReRootJoinTree(list, p);
    // p is a root now; k hangs below it with its old link.
    const int16_t link = list->entries[k].link;
    DetachJoinListEntry(list, k);
    DetachJoinListEntry(list, p);
    JoinListEntry &pe = list->entries[p], &ke = list->entries[k];
    pe.parent = k;
    pe.link = link;
    TableID *at = ChainLink(list, k);
    while (*at)
        at = &list->entries[*at].nextSibling;
    *at = p;
    ke.link = 0;
    at = ChainLink(list, 0);
    while (*at)
        at = &list->entries[*at].nextSibling;
    *at = k;
}

int32_t IsJoinConnected(const JoinList &list) {
    if (list.entries.empty())
        return 0;
    TableID r = list.entries[0].firstChild;
    while (r && (list.entries[r].flags & kJoinEntryRemoved))
        r = list.entries[r].nextSibling;
    if (!r)
        return 0;
    for (TableID s = list.entries[r].nextSibling; s; s = list.entries[s].nextSibling)
        if (!(list.entries[s].flags & kJoinEntryRemoved))
            return 0;
    return 1;
}

int32_t CountShownTables(const JoinList &list) {
    int32_t n = 0;
    for (TableID k = 1; k < list.Count(); ++k)
        n += list.Shown(k) ? 1 : 0;
    return n;
}

TableID JoinListRoot(const JoinList &list, TableID k) {
    for (int guard = 0; k && list.entries[k].parent && guard < list.Count(); ++guard)
        k = list.entries[k].parent;
    return k;
}

void MeasureJoinForest(JoinList *list) {
    if (list->entries.empty())
        return;
    JoinListEntry &forest = list->entries[0];
    forest.width = forest.height = forest.treeWidth = forest.treeHeight = kForestCells;
    for (TableID r = forest.firstChild; r; r = list->entries[r].nextSibling) {
        Measure(list, r);
        forest.treeWidth += list->entries[r].treeWidth;
        forest.treeHeight = std::max(forest.treeHeight, list->entries[r].treeHeight);
    }
}

std::vector<JoinCell> LayoutJoinForest(const JoinList &list) {
    std::vector<JoinCell> cells(list.entries.size());
    if (list.entries.empty())
        return cells;
    int32_t column = kForestCells;
    for (TableID r = list.entries[0].firstChild; r; r = list.entries[r].nextSibling) {
        if (list.entries[r].flags & kJoinEntryRemoved)
            continue;
        Place(list, r, column, kForestCells, &cells);
        column += list.entries[r].treeWidth;
    }
    return cells;
}

POINT JoinTablePlacement(AJoin *join, const JoinList &list, TableID k, const JoinCell &cell, int32_t cellWidth,
                         int32_t cellHeight) {
    int32_t x = 0, y = 0;
    JoinGetTablePosition(join, k, &x, &y);
    const auto inside = [](int32_t v) { return v >= -kPositionLimit && v <= kPositionLimit; };
    // (-1, -1) is the join's mark of a table never placed.
    const bool placed = (x != 0 || y != 0) && (x != -1 || y != -1);
    if (placed && inside(x) && inside(y))
        return POINT{x, y};
    const JoinListEntry &e = list.entries[k];
    return POINT{(cell.column + 1) * cellWidth, (cell.row + (e.treeHeight - e.height) / 2) * cellHeight};
}

int32_t FindLinkPair(AJoin *join, int32_t link, FieldID a, FieldID b) {
    const int32_t mark = JoinLinkGetFlags(join, link);
    for (int32_t p = JoinLinkPairCount(join, link); p > mark; --p) {
        FieldID f1 = kFieldNone, f2 = kFieldNone;
        if (JoinLinkGetFieldPair(join, link, p - 1, &f1, &f2) != 0)
            continue;
        if ((f1 == a && f2 == b) || (f1 == b && f2 == a))
            return p;
    }
    return 0;
}

int32_t DuplicateLinkPairs(AJoin *join, const JoinList &list, TableID k) {
    const int32_t link = list.entries[k].link;
    if (link <= 0 || !JoinGetLink(join, link))
        return 0;
    const JoinLink *l = JoinGetLink(join, link);
    for (int side = 0; side < 2; ++side)
        JoinLinkSetSideOptions(join, link, side, l->ends[side].committedOptions, 0);
    const int32_t count = JoinLinkPairCount(join, link);
    JoinLinkSetFlags(join, link, static_cast<uint16_t>(count));
    int32_t calculated = 0;
    for (int32_t p = 0; p < count; ++p) {
        FieldID f1 = kFieldNone, f2 = kFieldNone;
        if (JoinLinkGetFieldPair(join, link, p, &f1, &f2) != 0 || !ValidField(join, f1) || !ValidField(join, f2))
            continue;
        if (Uncompiled(join, f1) || Uncompiled(join, f2))
            continue;
        JoinLinkAddFieldPair(join, link, f1, f2);
        if (f1 > kLastRealField || f2 > kLastRealField)
            calculated = 1;
    }
    return calculated;
}

int32_t FillJoinList(AJoin *join, JoinList *list, TableID main, bool duplicate) {
    const TableID count = join ? join->tableCount : 0;
    list->entries.assign(static_cast<size_t>(count) + 1, JoinListEntry{});
    int32_t calculated = 0;
    for (TableID k = 1; k <= count; ++k) {
        const TableID parent = JoinGetChainParent(join, main, k);
        const int32_t link = parent ? JoinFindLink(join, parent, k) : 0;
        AttachJoinListEntry(join, list, k, parent, static_cast<int16_t>(link));
        list->entries[k].flags |= kJoinEntryInitial;
        if (duplicate && DuplicateLinkPairs(join, *list, k))
            calculated = 1;
    }
    return calculated;
}
