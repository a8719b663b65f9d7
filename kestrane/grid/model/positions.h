// Positions on a grid view's axes, cell addresses and the root of the cell
// ranges.
//
// VPos knows its axis, a state word and an ordinal. VRecordPos stands on a
// record of the found set (a composite record of the join) and steps
// through it. The list-axis position is VListPos (axes.h). VRange pairs a
// column and a row position into a cell address; VCellCorners holds the
// four corner positions of a block; VCellRangeBase is the current cell and
// the selected block (VCellRange derives from it).
//
// Summary rows: a record position passes through one summary row per
// summary level that breaks between two records. The record axis has no
// summary levels yet (the summary plan is empty), so no summary row ever
// appears; summaryLevel stays 0 and summaryRecord null.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/grid/model/grid_state.h"

class VAxis;
class VDisplayItem;
class VCellFormat;
struct AJoinRecord;

// VPos::flags.
enum : uint16_t {
    kPosAtStart = 0x0001,
    kPosAtEnd = 0x0002,
    kPosEstimated = 0x0010,   // the index is estimated (the axis count is not exact)
    kPosLastReached = 0x0040, // moved to, or ran into, the last record
    kPosCheckCache = 0x0080,  // check the record cache before reading on
    kPosGridFirst = 0x1000,   // set and cleared by grid-axis positions
    kPosGridSecond = 0x2000,
};

class VPos {
  public:
    explicit VPos(VAxis *owner = nullptr) : axis(owner) {}
    virtual ~VPos() = default;

    virtual VPos *Clone() const { return nullptr; }
    // Copies axis and flags from a position of the same axis kind; null
    // (nothing copied) for another kind.
    virtual VPos *Assign(const VPos &other);
    virtual uint16_t AxisKind() const;
    virtual int32_t AcceptsKind(uint16_t) const { return 0; }
    // A position of this class for axis (a clone when it accepts the
    // axis's kind, else a new one of the axis's own class); null for
    // other kinds.
    virtual VPos *MakeForAxis(VAxis *owner) const;
    virtual int32_t IsEqual(VPos &other);
    virtual int32_t IsLess(VPos &other);
    virtual int32_t IsGreater(VPos &other);
    virtual int32_t IsLessOrEqual(VPos &other);
    virtual int32_t IsGreaterOrEqual(VPos &other);
    virtual int32_t GetIndex() const { return 0; }
    virtual void Resync() {}
    virtual void Next() {}
    virtual void Previous() {}
    virtual int32_t Forward(int32_t n);
    virtual int32_t Back(int32_t n);
    virtual int32_t NextLevel() { return 0; }
    virtual int32_t PreviousLevel(const VPos *) { return 0; }
    virtual int32_t GetLevel() const { return 0; }
    virtual void SetLevel(int32_t) {}
    virtual void First() {}
    virtual void Last() {}
    virtual int32_t AtStart() const { return flags & kPosAtStart; }
    virtual int32_t AtEnd() const { return flags & kPosAtEnd; }
    virtual int32_t IsLast();
    virtual int32_t SameSubPosition(const VPos &) const { return 0; }
    virtual int32_t SameItem(const VPos &) const { return 0; }
    virtual void CopyItem(const VPos &) {}
    // The marker bits kPosGridFirst and kPosGridSecond (grid-axis positions).
    virtual void SetFirstMarker() {}
    virtual void ClearFirstMarker() {}
    virtual void SetSecondMarker() {}
    virtual void ClearSecondMarker() {}

    VAxis *axis;
    uint16_t flags = 0;
    int32_t index = 0;
};

class VRecordPos : public VPos {
  public:
    explicit VRecordPos(VAxis *owner = nullptr);
    ~VRecordPos() override;
    VRecordPos(const VRecordPos &) = delete;
    VRecordPos &operator=(const VRecordPos &) = delete;

    VPos *Clone() const override;
    VPos *Assign(const VPos &other) override;
    int32_t AcceptsKind(uint16_t kind) const override { return kind == kKindRecordAxis; }
    int32_t IsEqual(VPos &other) override;
    int32_t IsLess(VPos &other) override;
    int32_t IsGreater(VPos &other) override;
    int32_t IsLessOrEqual(VPos &other) override;
    int32_t IsGreaterOrEqual(VPos &other) override;
    int32_t GetIndex() const override { return index; }
    void Next() override;
    void Previous() override;
    int32_t Forward(int32_t n) override;
    int32_t Back(int32_t n) override;
    void First() override;
    void Last() override;
    int32_t SameSubPosition(const VPos &other) const override;

    // Seats the position on a copy of recordData (null: no record).
    void SetRecord(const AJoinRecord *recordData);
    // When the position stands on recordData: Assign(other) when given,
    // else SetRecord(newRecordData); answers this. Else null.
    VRecordPos *UpdateIfOnRecord(AJoinRecord *recordData, const AJoinRecord *newRecordData, const VPos *other);
    // The position's record, read first (at start) or last (last reached)
    // when it has none yet.
    AJoinRecord *GetViewRecordBuffer();
    int32_t StepForward();
    int32_t StepBack();
    // Signed distance of a after b (corrects an estimated index from the
    // known side).
    static int32_t Compare(VRecordPos &a, VRecordPos &b);

    AJoinRecord *record = nullptr; // owned
    uint16_t word = 0;
    void *summaryRecord = nullptr; // work record of a summary row (none yet)
    int32_t rowNumber = 0;
    uint16_t summaryLevel = 0;

  private:
    void NotifyAxis();
};

// A cell address: first the column position, second the row position.
class VRange {
  public:
    VRange() = default;
    VRange(const VPos *x, const VPos *y);
    ~VRange();
    VRange(const VRange &) = delete;
    VRange &operator=(const VRange &) = delete;
    // With x: each held position assigned from (or replaced by a clone of)
    // the given one; without: both deleted.
    void Set(const VPos *x, const VPos *y);
    int32_t Matches(const VRange &other) const;

    VPos *first = nullptr;
    VPos *second = nullptr;
};

class VCellCorners {
  public:
    VCellCorners() = default;
    virtual ~VCellCorners();
    VCellCorners(const VCellCorners &) = delete;
    VCellCorners &operator=(const VCellCorners &) = delete;

    VPos *startX = nullptr;
    VPos *startY = nullptr;
    VPos *endX = nullptr;
    VPos *endY = nullptr;
};

// The root of the cell ranges (kind 263). Its stored form is empty; the
// derived ranges add theirs.
class VCellRangeBase : public ATypedObject {
  public:
    VCellRangeBase() = default;
    // The anchor on (x, y), the block from x to x and y to y, the
    // reference positions clones of x and y.
    VCellRangeBase(const VPos *x, const VPos *y);
    ~VCellRangeBase() override;
    VCellRangeBase(const VCellRangeBase &) = delete;
    VCellRangeBase &operator=(const VCellRangeBase &) = delete;

    virtual void Reserved0() {}
    virtual VCellRangeBase *Clone() const { return nullptr; }
    virtual VDisplayItem *SharedDisplayItem() { return nullptr; }
    virtual VDisplayItem *DisplayItemAt(VPos *, VPos *) { return nullptr; }
    virtual void AddDisplayItem(VDisplayItem *) {}
    virtual void GatherFormat(GridViewHost *, VCellFormat *, void *, uint16_t *) {}
    virtual void ApplyFormat(GridViewHost *, const VCellFormat *, const void *, uint16_t) {}
    virtual uint16_t Kind() const { return kKindCellRangeBase; }
    virtual void Notify(int32_t, void *) {}

    uint16_t TypedTag() const override { return Kind(); }
    int32_t Write(ATypedArchive &ar) const override { return ar.Status(); }

    // Puts the anchor, the block and the reference positions on (x, y).
    void SetCell(const VPos *x, const VPos *y);

    VRange anchor;
    VCellCorners corners;
    VPos *refX = nullptr;
    VPos *refY = nullptr;
};
