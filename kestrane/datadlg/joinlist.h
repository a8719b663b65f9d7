// The join list: the tree of a join's tables that the join dialog edits and
// its canvas draws. Entry k stands for table k; entry 0 is the root of the
// forest, whose child chain lists the root tables. Each table hangs below
// its parent by the join link between them. This file holds the tree and its
// measures; the canvas (joincanvas.h) owns the windows of the entries.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "zvsqry01/join.h"

enum : uint8_t {
    kJoinEntryInitial = 0x01, // the table was in the join when the list was built
    kJoinEntryRemoved = 0x02, // removed in the dialog: its windows are hidden
};

// Field-list filters of the tables' lists: memo, boolean, picture and
// variable fields are never listed; calculated fields only when the
// calculated-fields setting is on (and then those reading the table).
constexpr uint32_t kJoinListFields = 752;
constexpr uint32_t kJoinListFieldsWithCalc = 1648;

struct JoinListEntry {
    HWND listBox = nullptr; // the table's field list, null before it is created
    HWND frame = nullptr;   // the caption window above the list
    int16_t link = 0;       // the link to the parent; 0 for a root
    TableID parent = 0;
    TableID firstChild = 0;
    TableID nextSibling = 0;
    int32_t width = 0;  // in character cells
    int32_t height = 0; // in rows: listable fields + 2
    int32_t treeWidth = 0;
    int32_t treeHeight = 0;
    uint8_t flags = 0;
};

struct JoinList {
    std::vector<JoinListEntry> entries; // entries[k] for table k; entry 0 the forest's root
    uint32_t fieldFilter = kJoinListFields;

    TableID Count() const { return static_cast<TableID>(entries.size()); }
    bool Shown(TableID k) const { return k > 0 && k < Count() && !(entries[k].flags & kJoinEntryRemoved); }
};

// Hangs table k at the end of parent's child chain with link, and measures
// it: height = listable fields + 2, width = the longer of the name + 3 and
// the longest field name (memo and picture fields left out).
void AttachJoinListEntry(AJoin *join, JoinList *list, TableID k, TableID parent, int16_t link);
// Unhooks table k from its parent's child chain; its parent and next
// sibling become 0.
void DetachJoinListEntry(JoinList *list, TableID k);
// Makes k the root of its tree by turning the chain of parents above it
// around; k ends up below entry 0 with link 0.
void ReRootJoinTree(JoinList *list, TableID k);
// 1 when exactly one root table is shown (removed roots do not count).
int32_t IsJoinConnected(const JoinList &list);
int32_t CountShownTables(const JoinList &list);
// The root of table k's tree (k itself for a root).
TableID JoinListRoot(const JoinList &list, TableID k);

// Tree widths and heights of every table, and of entry 0 (the forest).
void MeasureJoinForest(JoinList *list);
// Cell positions of the tables (column, row), roots left to right from
// column 3, children to the right of their parent stacked downward; removed
// tables take no room. Indexed by table; entry 0 and removed tables stay
// at (0, 0).
struct JoinCell {
    int32_t column = 0, row = 0;
};
std::vector<JoinCell> LayoutJoinForest(const JoinList &list);
// The pixel position of table k: the join's stored position unless both
// coordinates are 0 (or -1, never placed) or either lies outside
// -16000..16000, else from its cell (centred in its tree's height).
POINT JoinTablePlacement(AJoin *join, const JoinList &list, TableID k, const JoinCell &cell, int32_t cellWidth,
                         int32_t cellHeight);

// The 1-based index of the pair of link joining the two fields in either
// order among the pairs above the link's mark; 0 when none.
int32_t FindLinkPair(AJoin *join, int32_t link, FieldID a, FieldID b);
// Copies table k's link pairs above its mark for the dialog to edit: the
// working options from the committed ones, the mark at the old pair count,
// each valid pair appended again. 1 when a copied pair holds a calculated
// field.
int32_t DuplicateLinkPairs(AJoin *join, const JoinList &list, TableID k);
// Fills the list from the join: each table below its chain parent toward
// main (with the link between them), every entry marked initial; with
// duplicate set, each link's pairs copied (DuplicateLinkPairs). 1 when a
// copied pair holds a calculated field.
int32_t FillJoinList(AJoin *join, JoinList *list, TableID main, bool duplicate);
