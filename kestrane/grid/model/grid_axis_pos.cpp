#include "kestrane/grid/model/grid_axis_pos.h"

#include <iterator>
#include <unordered_set>
#include <vector>

#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"

namespace {

// The ordinal of a list position in its list (past the end: the size).
int32_t Ordinal(const VListPos *p) {
    VListAxis *list = p ? p->ListAxis() : nullptr;
    if (!list)
        return 0;
    if (!p->hasNode)
        return static_cast<int32_t>(list->items.size());
    int32_t n = 0;
    for (auto it = list->items.begin(); it != list->items.end() && it != p->node; ++it)
        ++n;
    return n;
}

bool SameNode(const VListPos *a, const VListPos *b) {
    if (!a || !b)
        return a == b;
    return a->axis == b->axis && a->hasNode == b->hasNode && (!a->hasNode || a->node == b->node);
}

int32_t Sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

} // namespace

namespace {
// The positions alive, so that an item never follows a link to a position
// that is gone (positions are often clones that outlive the walk, and may
// outlive their axis).
std::unordered_set<const AGridAxisPos *> &LivePositions() {
    static std::unordered_set<const AGridAxisPos *> live;
    return live;
}
} // namespace

AGridAxisPos::AGridAxisPos(AGridAxis *owner) : VPos(owner) { LivePositions().insert(this); }

AGridAxisPos::AGridAxisPos(const AGridAxisPos &other) : VPos(other.axis) {
    LivePositions().insert(this);
    flags = other.flags;
    index = other.index;
    CopyLevelsFrom(other, 0);
    depth = other.depth;
    totalLevel = other.totalLevel;
}

AGridAxisPos::~AGridAxisPos() { LivePositions().erase(this); }

bool AGridAxisPos::IsLive(const AGridAxisPos *p) { return p && LivePositions().count(p) != 0; }

AGridAxis *AGridAxisPos::GridAxis() const {
    return axis && axis->Kind() == kKindGridAxis ? static_cast<AGridAxis *>(axis) : nullptr;
}

VPos *AGridAxisPos::Assign(const VPos &other) {
    if (other.AxisKind() != AxisKind() || !other.AcceptsKind(kKindGridAxis))
        return nullptr;
    if (&other == this)
        return this;
    const auto &o = static_cast<const AGridAxisPos &>(other);
    axis = o.axis;
    flags = o.flags;
    index = o.index;
    for (Entry &e : entries)
        e.position.reset();
    CopyLevelsFrom(o, 0);
    depth = o.depth;
    totalLevel = o.totalLevel;
    return this;
}

void AGridAxisPos::CopyLevelsFrom(const AGridAxisPos &other, int32_t first) {
    for (int32_t l = first < 0 ? 0 : first; l < kGridAxisLevels; ++l) {
        const Entry &from = other.entries[l];
        Entry &to = entries[l];
        if (!from.position)
            to.position.reset();
        else if (!to.position || !to.position->Assign(*from.position))
            to.position.reset(static_cast<VListPos *>(from.position->Clone()));
        to.valueIndex = from.valueIndex;
    }
}

AGridAxisItem *AGridAxisPos::EntryItem(int32_t level) const {
    AGridAxis *a = GridAxis();
    if (!a || level < 0 || level >= kGridAxisLevels || !entries[level].position)
        return nullptr;
    VListAxis *list = a->Level(level);
    VListPos *p = entries[level].position.get();
    // An entry made before the levels moved names another list: none.
    if (!list || p->axis != list || !p->hasNode)
        return nullptr;
    return AGridAxis::AsAxisItem(list->ItemAt(p));
}

int32_t AGridAxisPos::EntryValueCount(int32_t level) const {
    AGridAxisItem *item = EntryItem(level);
    if (!item || CrosstabNoDataState())
        return 1;
    item->positionLink = const_cast<AGridAxisPos *>(this);
    const int32_t n = item->IsVisible();
    return n > 0 ? n : 1;
}

void AGridAxisPos::ResetEntry(int32_t level) {
    AGridAxis *a = GridAxis();
    Entry &e = entries[level];
    e.valueIndex = 0;
    if (!a || level >= a->levelCount || !a->Level(level)) {
        e.position.reset();
        return;
    }
    VListAxis *list = a->Level(level);
    auto fresh = std::make_unique<VListPos>(list);
    fresh->index = 0;
    if (list->items.empty()) {
        fresh->flags = kPosAtStart | kPosAtEnd;
    } else {
        fresh->hasNode = true;
        fresh->node = list->items.begin();
        fresh->flags = kPosAtStart;
    }
    e.position = std::move(fresh);
}

void AGridAxisPos::LastEntry(int32_t level) {
    AGridAxis *a = GridAxis();
    ResetEntry(level);
    if (!a || level >= a->levelCount)
        return;
    VListAxis *list = a->Level(level);
    VListPos *p = entries[level].position.get();
    if (!p || list->items.empty())
        return;
    p->node = std::prev(list->items.end());
    p->index = static_cast<int32_t>(list->items.size()) - 1;
    p->flags = p->index == 0 ? static_cast<uint16_t>(kPosAtStart) : uint16_t(0);
    entries[level].valueIndex = EntryValueCount(level) - 1;
}

bool AGridAxisPos::EntryAtFirst(int32_t level) const {
    AGridAxis *a = GridAxis();
    const VListPos *p = entries[level].position.get();
    if (!a || !p || !p->hasNode)
        return true;
    VListAxis *list = a->Level(level);
    return list->items.empty() || p->node == list->items.begin();
}

AGridAxisItem *AGridAxisPos::FindTotalLevel() {
    flags &= static_cast<uint16_t>(~(kPosInTotal | kPosFieldTotal));
    totalLevel = -1;
    AGridAxis *a = GridAxis();
    if (!a)
        return nullptr;
    AGridAxisItem *last = nullptr;
    const int32_t lowest = a->hasSummaryLevel ? 1 : 0;
    for (int32_t l = a->levelCount - 1; l >= lowest; --l) {
        last = EntryItem(l);
        if (last && last->IsTotal()) {
            totalLevel = l;
            flags |= kPosInTotal;
            if (!last->IsSummary())
                flags |= kPosFieldTotal;
        }
    }
    return last;
}

int32_t AGridAxisPos::CompareLevel(const AGridAxisPos &other, int32_t level) const {
    const VListPos *a = entries[level].position.get();
    const VListPos *b = other.entries[level].position.get();
    if (SameNode(a, b))
        return entries[level].valueIndex - other.entries[level].valueIndex;
    return Ordinal(a) < Ordinal(b) ? -1 : 1;
}

int32_t AGridAxisPos::Compare(const AGridAxisPos &other) const {
    AGridAxis *a = GridAxis();
    if (!a)
        return 0;
    const int32_t d = depth > other.depth ? depth : other.depth;
    const int32_t lowest = d > 0 ? d - 1 : 0;
    for (int32_t l = a->levelCount - 1; l >= lowest; --l)
        if (int32_t c = CompareLevel(other, l))
            return c;
    return 0;
}

void AGridAxisPos::First() {
    AGridAxis *a = GridAxis();
    for (int32_t l = 0; l < kGridAxisLevels; ++l)
        ResetEntry(l);
    FindTotalLevel();
    flags &= static_cast<uint16_t>(~(kPosAtStart | kPosAtEnd));
    flags |= kPosAtStart;
    if (!a || a->IsLevelEmpty(0))
        flags |= kPosAtEnd;
    index = 0;
    depth = 0;
}

int32_t AGridAxisPos::AdvanceFromLevel(int32_t level) {
    AGridAxis *a = GridAxis();
    if (!a)
        return 0;
    const bool noData = CrosstabNoDataState();
    for (int32_t l = level < 0 ? 0 : level; l < a->levelCount; ++l) {
        Entry &e = entries[l];
        const int32_t count = EntryValueCount(l);
        ++e.valueIndex;
        if (!noData && e.valueIndex < count)
            return count;
        e.valueIndex = 0;
        VListAxis *list = a->Level(l);
        if (e.position && e.position->hasNode)
            list->NextItem(e.position.get());
        if (e.position && e.position->hasNode) {
            FindTotalLevel();
            return EntryValueCount(l);
        }
        // Carry: back to the level's first item, on to the next level (the
        // levels inside a total of a summary axis are passed over).
        const bool jump = l == 0 && a->hasSummaryLevel && InTotal() && totalLevel > 0;
        const int32_t jumpTo = totalLevel;
        ResetEntry(l);
        if (jump) {
            for (int32_t inner = 1; inner <= jumpTo; ++inner)
                ResetEntry(inner);
            l = jumpTo;
        }
        FindTotalLevel();
    }
    flags |= kPosAtEnd;
    return 0;
}

void AGridAxisPos::Next() {
    AGridAxis *a = GridAxis();
    if (!a || a->IsLevelEmpty(0) || (flags & kPosAtEnd))
        return;
    ++index;
    flags &= static_cast<uint16_t>(~kPosAtStart);
    if (depth > 0) {
        const int32_t l = depth - 1;
        // A band the axis does not have: nothing to walk.
        if (l >= a->levelCount) {
            flags |= kPosAtEnd;
            return;
        }
        Entry &e = entries[l];
        ++e.valueIndex;
        if (!CrosstabNoDataState() && e.valueIndex < EntryValueCount(l))
            return;
        e.valueIndex = 0;
        if (e.position && e.position->hasNode)
            a->Level(l)->NextItem(e.position.get());
        if (!e.position || !e.position->hasNode)
            flags |= kPosAtEnd;
        return;
    }
    const int32_t start = !a->hasSummaryLevel && InTotal() && totalLevel > 0 ? totalLevel : 0;
    AdvanceFromLevel(start);
}

void AGridAxisPos::Previous() {
    AGridAxis *a = GridAxis();
    if (!a || a->IsLevelEmpty(0) || (flags & kPosAtStart))
        return;
    --index;
    flags &= static_cast<uint16_t>(~kPosAtEnd);
    if (depth > 0) {
        const int32_t l = depth - 1;
        if (l >= a->levelCount) {
            flags |= kPosAtStart;
            return;
        }
        Entry &e = entries[l];
        if (e.valueIndex > 0) {
            --e.valueIndex;
        } else if (!EntryAtFirst(l)) {
            a->Level(l)->PreviousItem(e.position.get());
            e.valueIndex = EntryValueCount(l) - 1;
        }
        if (EntryAtFirst(l) && e.valueIndex == 0)
            flags |= kPosAtStart;
        return;
    }
    int32_t start = 0;
    std::vector<int32_t> wrapped;
    if (!a->hasSummaryLevel && InTotal() && totalLevel > 0) {
        // The levels inside a total row do not count: they stand on their
        // last cell when the step leaves the total.
        start = totalLevel;
        for (int32_t l = 0; l < start; ++l) {
            LastEntry(l);
            wrapped.push_back(l);
        }
    }
    bool moved = false;
    for (int32_t l = start; l < a->levelCount && !moved; ++l) {
        Entry &e = entries[l];
        if (e.valueIndex > 0) {
            --e.valueIndex;
            moved = true;
        } else if (!EntryAtFirst(l)) {
            a->Level(l)->PreviousItem(e.position.get());
            FindTotalLevel();
            e.valueIndex = EntryValueCount(l) - 1;
            moved = true;
        } else {
            // Borrow: the level goes to its last item, the next outer
            // level is tried (over the levels inside a summary axis's
            // total, which stand on their last cell too).
            const bool jump = l == 0 && a->hasSummaryLevel && InTotal() && totalLevel > 0;
            const int32_t jumpTo = totalLevel;
            LastEntry(l);
            entries[l].valueIndex = 0;
            wrapped.push_back(l);
            if (jump) {
                for (int32_t inner = 1; inner < jumpTo; ++inner) {
                    LastEntry(inner);
                    wrapped.push_back(inner);
                }
                l = jumpTo - 1;
            }
        }
    }
    if (!moved) {
        First();
        return;
    }
    FindTotalLevel();
    // Wrapped levels take their item's last value, outermost first (a
    // value count may depend on the values outside it).
    for (auto it = wrapped.rbegin(); it != wrapped.rend(); ++it)
        entries[*it].valueIndex = EntryValueCount(*it) - 1;
    // Inside a total the inner levels do not count: they stand on their
    // first cell, as the forward walk leaves them.
    const int32_t lowest = a->hasSummaryLevel ? 1 : 0;
    for (int32_t l = a->levelCount - 1; l > lowest; --l) {
        AGridAxisItem *item = EntryItem(l);
        if (item && item->IsTotal()) {
            for (int32_t inner = lowest; inner < l; ++inner)
                ResetEntry(inner);
            break;
        }
    }
    FindTotalLevel();
    bool atFirst = true;
    for (int32_t l = 0; l < a->levelCount && atFirst; ++l)
        atFirst = EntryAtFirst(l) && entries[l].valueIndex == 0;
    if (atFirst) {
        flags |= kPosAtStart;
        index = 0;
    }
}

void AGridAxisPos::Last() {
    AGridAxis *a = GridAxis();
    if (!a || a->IsLevelEmpty(0) || (flags & kPosAtEnd))
        return;
    AGridAxisPos ahead(*this);
    ahead.Next();
    while (!ahead.AtEnd()) {
        Next();
        ahead.Next();
    }
    FindTotalLevel();
    flags &= static_cast<uint16_t>(~kPosAtStart);
}

int32_t AGridAxisPos::AtStart() const {
    AGridAxis *a = GridAxis();
    if ((flags & kPosAtStart) || !a || a->IsLevelEmpty(0))
        return 1;
    return a->ItemLevelOf(*this) < 0 ? 1 : 0;
}

int32_t AGridAxisPos::AtEnd() const {
    AGridAxis *a = GridAxis();
    return !a || a->IsLevelEmpty(0) || (flags & kPosAtEnd) ? 1 : 0;
}

void AGridAxisPos::Resync() {
    AGridAxis *a = GridAxis();
    if (!a)
        return;
    for (Entry &e : entries)
        if (e.position)
            e.position->index = Ordinal(e.position.get());
    AGridAxisPos walk(a);
    walk.First();
    int32_t n = 0;
    while (!walk.AtEnd() && walk.Compare(*this) < 0) {
        walk.Next();
        ++n;
    }
    index = n;
}

int32_t AGridAxisPos::NextLevel() {
    ++depth;
    AGridAxis *a = GridAxis();
    return a && depth < a->levelCount ? 1 : 0;
}

int32_t AGridAxisPos::PreviousLevel(const VPos *other) {
    if (depth > 0)
        --depth;
    if (depth == 0)
        return 0;
    AGridAxis *a = GridAxis();
    const auto *o = other && other->AcceptsKind(kKindGridAxis) && other->axis == axis
                        ? static_cast<const AGridAxisPos *>(other)
                        : nullptr;
    if (!a)
        return 0;
    bool notGreater = o != nullptr;
    for (int32_t l = a->levelCount - 1; l >= 0; --l) {
        const int32_t c = o ? CompareLevel(*o, l) : 1;
        if (l < depth) {
            if (notGreater) {
                Entry &to = entries[l];
                const Entry &from = o->entries[l];
                if (!from.position)
                    to.position.reset();
                else if (!to.position || !to.position->Assign(*from.position))
                    to.position.reset(static_cast<VListPos *>(from.position->Clone()));
                to.valueIndex = from.valueIndex;
            } else {
                ResetEntry(l);
            }
        }
        notGreater = notGreater && c <= 0;
    }
    index = 0;
    return 1;
}

int32_t AGridAxisPos::IsEqual(VPos &other) {
    if (!other.AcceptsKind(kKindGridAxis))
        return VPos::IsEqual(other);
    auto &o = static_cast<AGridAxisPos &>(other);
    if (depth == o.depth)
        return depth == 0 ? index == o.index : CompareLevel(o, depth - 1) == 0;
    if (depth > 0 && o.depth > 0)
        return 0;
    return Compare(o) == 0;
}

int32_t AGridAxisPos::IsLess(VPos &other) {
    if (!other.AcceptsKind(kKindGridAxis))
        return VPos::IsLess(other);
    auto &o = static_cast<AGridAxisPos &>(other);
    if (depth == o.depth)
        return index < o.index;
    if (depth > 0 && o.depth > 0)
        return 0;
    return Compare(o) < 0;
}

namespace {
// The sign of this against other under the rules of the comparisons.
template <class Test> int32_t CompareBy(AGridAxisPos &self, AGridAxisPos &o, Test test) {
    if (self.depth == o.depth)
        return test(self.depth == 0 ? Sign(self.index - o.index) : Sign(self.CompareLevel(o, self.depth - 1)));
    if (self.depth > 0 && o.depth > 0)
        return 0;
    return test(Sign(self.Compare(o)));
}
} // namespace

int32_t AGridAxisPos::IsGreater(VPos &other) {
    if (!other.AcceptsKind(kKindGridAxis))
        return VPos::IsGreater(other);
    return CompareBy(*this, static_cast<AGridAxisPos &>(other), [](int32_t s) { return s > 0 ? 1 : 0; });
}

int32_t AGridAxisPos::IsLessOrEqual(VPos &other) {
    if (!other.AcceptsKind(kKindGridAxis))
        return VPos::IsLessOrEqual(other);
    return CompareBy(*this, static_cast<AGridAxisPos &>(other), [](int32_t s) { return s <= 0 ? 1 : 0; });
}

int32_t AGridAxisPos::IsGreaterOrEqual(VPos &other) {
    if (!other.AcceptsKind(kKindGridAxis))
        return VPos::IsGreaterOrEqual(other);
    return CompareBy(*this, static_cast<AGridAxisPos &>(other), [](int32_t s) { return s >= 0 ? 1 : 0; });
}

bool AGridAxisPos::AtFirstOfLevel(int32_t level) const {
    if (level < 0 || level >= kGridAxisLevels || !entries[level].position)
        return false;
    return entries[level].position->AtStart() && entries[level].valueIndex == 0;
}

bool AGridAxisPos::AtLastOfLevel(int32_t level) const {
    AGridAxis *a = GridAxis();
    if (!a || level < 0 || level >= a->levelCount || !EntryItem(level))
        return false;
    const VListPos *p = entries[level].position.get();
    return std::next(p->node) == a->Level(level)->items.end() &&
           entries[level].valueIndex == EntryValueCount(level) - 1;
}

bool AGridAxisPos::OnlyTotalsFollow(int32_t level) const {
    AGridAxis *a = GridAxis();
    if (!a || level < 0 || level >= a->levelCount || !EntryItem(level))
        return false;
    for (int32_t l = level; l < a->levelCount; ++l) {
        AGridAxisItem *item = EntryItem(l);
        if (!item)
            return false;
        // More values of an outer field bring the level's fields again.
        if (l > level && item->IsFieldItem() && entries[l].valueIndex < EntryValueCount(l) - 1)
            return false;
        VListAxis *list = a->Level(l);
        for (auto it = std::next(entries[l].position->node); it != list->items.end(); ++it) {
            AGridAxisItem *after = AGridAxis::AsAxisItem(*it);
            if (!after || after->IsFieldItem())
                return false;
        }
    }
    return true;
}
