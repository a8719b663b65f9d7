// A position on a crosstab axis: one row (or column) of the crosstab, or,
// with a depth, one entry of a header band.
//
// The position is a mixed-radix counter over the axis's levels: for each
// level it keeps a position in the level's item list and, for a field
// item, the index of the current value. Level 0 is the least significant
// digit; summary and total items count once. A depth d above 0 makes a
// header band position that moves level d - 1 only.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/grid/model/axes.h"

class AGridAxis;
class AGridAxisItem;

constexpr int32_t kGridAxisLevels = 5;

// AGridAxisPos flags (beside kPosAtStart and kPosAtEnd).
enum : uint16_t {
    kPosNewLevel = 0x0100,     // an insertion here makes a new level
    kPosInTotal = 0x0200,      // inside a total
    kPosFieldTotal = 0x0400,   // the total of a grouping field
    kPosPartialPaint = 0x0800, // paint only the header items matching the first such position
    kPosInvalidate = 0x4000,   // invalidate the header item's area instead of painting it
};

class AGridAxisPos : public VPos {
  public:
    struct Entry {
        std::unique_ptr<VListPos> position; // in the level's item list; may be none
        int32_t valueIndex = 0;
    };

    explicit AGridAxisPos(AGridAxis *owner = nullptr);
    AGridAxisPos(const AGridAxisPos &other);
    AGridAxisPos &operator=(const AGridAxisPos &) = delete;
    ~AGridAxisPos() override;
    // Whether p is a position that still exists (items keep a link to the
    // last position that asked for them, which may be gone since).
    static bool IsLive(const AGridAxisPos *p);

    VPos *Clone() const override { return new AGridAxisPos(*this); }
    VPos *Assign(const VPos &other) override;
    int32_t AcceptsKind(uint16_t kind) const override { return kind == kKindGridAxis; }
    int32_t IsEqual(VPos &other) override;
    int32_t IsLess(VPos &other) override;
    int32_t IsGreater(VPos &other) override;
    int32_t IsLessOrEqual(VPos &other) override;
    int32_t IsGreaterOrEqual(VPos &other) override;
    int32_t GetIndex() const override { return index; }
    void Resync() override;
    void Next() override;
    void Previous() override;
    int32_t NextLevel() override;
    int32_t PreviousLevel(const VPos *other) override;
    int32_t GetLevel() const override { return depth; }
    void SetLevel(int32_t d) override { depth = static_cast<uint16_t>(d); }
    void First() override;
    void Last() override;
    int32_t AtStart() const override;
    int32_t AtEnd() const override;
    int32_t SameSubPosition(const VPos &) const override { return 1; }
    void SetFirstMarker() override { flags |= kPosGridFirst; }
    void ClearFirstMarker() override { flags &= static_cast<uint16_t>(~kPosGridFirst); }
    void SetSecondMarker() override { flags |= kPosGridSecond; }
    void ClearSecondMarker() override { flags &= static_cast<uint16_t>(~kPosGridSecond); }

    // Finds the innermost level standing on a total item (flags 0x0200,
    // plus 0x0400 for a grouping field's total); answers the last item
    // looked at.
    AGridAxisItem *FindTotalLevel();
    // Same item: this value index less the other's; else -1 / 1 by the
    // items' order in the level.
    int32_t CompareLevel(const AGridAxisPos &other, int32_t level) const;
    // The first non-zero CompareLevel from the outermost level in.
    int32_t Compare(const AGridAxisPos &other) const;
    // One advance starting at level: the value count that stopped it, 0 at
    // the end.
    int32_t AdvanceFromLevel(int32_t level);
    // The summed cell sizes of the span of the item at this position, seen
    // at depth (at most limit). mode 1 and 3: from here to the end of the
    // span (bit 0x02: from the span's start); 0: from the span's start up
    // to and including this cell.
    int32_t CountSpan(int32_t depth, int32_t mode, int32_t limit) const;
    // Levels from first up take the other's entries and value indices.
    void CopyLevelsFrom(const AGridAxisPos &other, int32_t first);

    AGridAxis *GridAxis() const;
    // The item the level's entry stands on (null when none).
    AGridAxisItem *EntryItem(int32_t level) const;
    bool InTotal() const { return flags & kPosInTotal; }
    // The value count of the entry's item (1 in the no-data state).
    int32_t EntryValueCount(int32_t level) const;
    // The level's entry stands on the first item of its list at value 0;
    // on the last item at its last value.
    bool AtFirstOfLevel(int32_t level) const;
    bool AtLastOfLevel(int32_t level) const;
    // From the level's entry outwards only summary and total items follow
    // to the end of the axis.
    bool OnlyTotalsFollow(int32_t level) const;

    Entry entries[kGridAxisLevels];
    uint16_t depth = 0;
    int32_t totalLevel = -1;

  private:
    void ResetEntry(int32_t level);
    void LastEntry(int32_t level);
    bool EntryAtFirst(int32_t level) const;
};
