// Axes of a grid view: the base class VAxis, the explicit item list
// VListAxis (the columns of a worksheet or table object) with its position
// VListPos, and the record axis VRecordAxis (one row per record of the
// found set, all sharing one record item).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/grid/model/cell_format.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/model/positions.h"

class AFieldIDArray;
class VListAxis;

// The selected span of an axis: none when start is null.
class VAxisSpan {
  public:
    virtual ~VAxisSpan() = default;
    std::unique_ptr<VPos> start;
    std::unique_ptr<VPos> end;
};

// Header size of the base and record axes, in pixels.
constexpr int32_t kAxisHeaderPixels = 22;
// Pixels added to a measured heading.
constexpr int32_t kHeadingPadPixels = 6;
// Record counts: the estimate before the count is known, and its growth.
constexpr int32_t kRecordCountEstimate = 100;
constexpr int32_t kSummaryItemRoom = 8;

class VAxis : public ATypedObject {
  public:
    VAxis();
    VAxis(const VAxis &other);
    VAxis &operator=(const VAxis &) = delete;
    ~VAxis() override = default;

    uint16_t TypedTag() const override { return Kind(); }
    int32_t Write(ATypedArchive &ar) const override { return WriteToArchive(ar); }

    virtual uint16_t Kind() const { return 0; }
    virtual int32_t CellCount() { return 0; }
    virtual int32_t IsLevelEmpty(int32_t) { return 1; }
    virtual VItem *FirstItem() { return nullptr; }
    virtual VItem *LastItem() { return nullptr; }
    virtual int32_t LevelCount() { return 1; }
    virtual VAxis *LevelAt(int32_t i) { return i == 0 ? this : nullptr; }
    virtual VPos *InsertInnermost(VItem *) { return nullptr; }
    virtual VPos *AppendOutermost(VItem *) { return nullptr; }
    virtual void RemoveAll() {}
    virtual VPos *FirstPosition() { return nullptr; }
    virtual VPos *LastPosition() { return nullptr; }
    virtual VItem *NextItem(VPos *) { return nullptr; }
    virtual VItem *PreviousItem(VPos *) { return nullptr; }
    virtual VPos *PositionAt(int32_t index);
    virtual void PositionResync(VPos *) {}
    virtual void PositionNext(VPos *) {}
    virtual void PositionPrevious(VPos *) {}
    virtual int32_t PositionForward(VPos *, int32_t) { return 0; }
    virtual VItem *ItemAt(VPos *) { return nullptr; }
    virtual void SetItemAt(VPos *, VItem *) {}
    virtual VItem *RemoveAt(VPos *) { return nullptr; }
    virtual VPos *InsertBefore(VPos *, VItem *) { return nullptr; }
    virtual VPos *InsertAfter(VPos *, VItem *) { return nullptr; }
    virtual VPos *InsertAtPosition(VItem *, VPos *) { return nullptr; }
    virtual int32_t LevelSize(int32_t) { return 0; }
    virtual int32_t HeaderSize() { return kAxisHeaderPixels * ZoomDivisor(); }
    // Gives the item at position size (not a change); see axes.cpp.
    virtual void Layout(VPos *position, int32_t newSize, GridViewHost *view);
    // Changes the thickness of the header band at position (crosstabs).
    virtual void ResizeAtPosition(VPos *, int32_t) {}
    virtual int32_t IsInSelection(VPos *position, int32_t mode);
    virtual AFieldIDArray *SelectedFieldIds(AFieldIDArray *array) { return array; }
    virtual void Broadcast(int32_t code, void *argument);
    virtual int32_t WriteToArchive(ATypedArchive &ar) const;
    virtual VAxis *CreateEmpty() const { return nullptr; }
    virtual VAxis *Clone() const { return nullptr; }
    virtual void DeleteAllItems() {}
    // Whether every field of level could head a crosstab level (1 unless
    // the axis says otherwise); report shows why not.
    virtual int32_t CheckFieldsUsable(int32_t, int32_t) { return 1; }
    virtual int32_t RowItemSize() { return 0; }
    virtual int32_t CountIsKnown() { return 1; }
    // Lets every item bring its formats up to date with its values.
    virtual void RefreshItems() {}
    // A position of this axis has moved (a record axis looks at its count).
    virtual void PositionMoved(VPos *) {}

    // Reads the axis part (after the tag).
    int32_t ReadAxisPart(ATypedArchive &ar);

    VCellFormat headerFormat{true};
    VCellFormat cellFormat;
    VAxisSpan span;
    uint16_t extraWord = 0;
    std::unique_ptr<VPos> extraPosition;
};

class VListPos : public VPos {
  public:
    using Node = std::list<VItem *>::iterator;
    explicit VListPos(VListAxis *owner = nullptr);

    VPos *Clone() const override;
    VPos *Assign(const VPos &other) override;
    int32_t AcceptsKind(uint16_t kind) const override { return kind == kKindListAxis; }
    int32_t GetIndex() const override { return index; }
    void Resync() override;
    void Next() override;
    void Previous() override;
    void First() override;
    void Last() override;
    int32_t AtStart() const override;
    int32_t AtEnd() const override;
    int32_t SameSubPosition(const VPos &other) const override { return SameItem(other); }
    int32_t SameItem(const VPos &other) const override;
    void CopyItem(const VPos &other) override;

    VListAxis *ListAxis() const;
    bool hasNode = false;
    Node node{};
};

class VListAxis : public VAxis {
  public:
    VListAxis();
    VListAxis(const VListAxis &other);
    // A column per field the current join can name, sized to its name.
    explicit VListAxis(const std::vector<FieldID> &fields);
    ~VListAxis() override;

    uint16_t Kind() const override { return kKindListAxis; }
    int32_t CellCount() override { return static_cast<int32_t>(items.size()); }
    int32_t IsLevelEmpty(int32_t) override { return items.empty(); }
    VItem *FirstItem() override { return items.empty() ? nullptr : items.front(); }
    VItem *LastItem() override { return items.empty() ? nullptr : items.back(); }
    VPos *InsertInnermost(VItem *item) override;
    VPos *AppendOutermost(VItem *item) override;
    void RemoveAll() override { items.clear(); }
    VPos *FirstPosition() override;
    VPos *LastPosition() override;
    VItem *NextItem(VPos *p) override;
    VItem *PreviousItem(VPos *p) override;
    void PositionResync(VPos *p) override {
        if (p)
            p->Resync();
    }
    void PositionNext(VPos *p) override {
        if (p)
            p->Next();
    }
    void PositionPrevious(VPos *p) override {
        if (p)
            p->Previous();
    }
    int32_t PositionForward(VPos *p, int32_t n) override { return p ? p->Forward(n) : 0; }
    VItem *ItemAt(VPos *p) override;
    void SetItemAt(VPos *p, VItem *item) override;
    VItem *RemoveAt(VPos *p) override;
    VPos *InsertBefore(VPos *p, VItem *item) override;
    VPos *InsertAfter(VPos *p, VItem *item) override;
    VPos *InsertAtPosition(VItem *item, VPos *p) override;
    int32_t LevelSize(int32_t) override { return HeaderSize(); }
    int32_t HeaderSize() override;
    AFieldIDArray *SelectedFieldIds(AFieldIDArray *array) override;
    void Broadcast(int32_t code, void *argument) override;
    int32_t WriteToArchive(ATypedArchive &ar) const override;
    VAxis *CreateEmpty() const override { return new VListAxis(); }
    VAxis *Clone() const override { return new VListAxis(*this); }
    void DeleteAllItems() override;
    // Sizes every item to its heading (horizontal) or its header extent.
    void FitToHeadings(bool horizontal);
    int32_t DefaultHeaderExtent();

    static int32_t Read(ATypedArchive &ar, VListAxis **out);

    std::list<VItem *> items; // owned
    VListPos position;
};

class VRecordAxis : public VAxis {
  public:
    explicit VRecordAxis(int32_t rowSize = 0);
    VRecordAxis(const VRecordAxis &other);
    ~VRecordAxis() override;

    uint16_t Kind() const override { return kKindRecordAxis; }
    int32_t CellCount() override { return recordCount; }
    int32_t IsLevelEmpty(int32_t) override { return 0; }
    VPos *FirstPosition() override;
    VPos *LastPosition() override;
    VItem *NextItem(VPos *p) override;
    VItem *PreviousItem(VPos *p) override;
    void PositionResync(VPos *p) override {
        if (p)
            p->Resync();
    }
    void PositionNext(VPos *p) override {
        if (p)
            p->Next();
    }
    void PositionPrevious(VPos *p) override {
        if (p)
            p->flags |= kPosAtEnd;
    }
    int32_t PositionForward(VPos *p, int32_t) override {
        if (p)
            p->First();
        return 0;
    }
    VItem *ItemAt(VPos *p) override;
    void Layout(VPos *position, int32_t newSize, GridViewHost *view) override;
    int32_t WriteToArchive(ATypedArchive &ar) const override;
    VAxis *Clone() const override { return new VRecordAxis(*this); }
    int32_t RowItemSize() override { return recordItem.GetDrawSize() & 0xFFFF; }
    int32_t CountIsKnown() override { return countKnown; }
    void PositionMoved(VPos *p) override { UpdateRecordCount(p); }

    // Refreshes an unknown count from the found set or by reading on.
    void UpdateRecordCount(VPos *p);
    // -1: unknown (100); else exact.
    void SetRecordCount(int32_t n);
    // Re-seats the positions on the current found set.
    void Reset();
    // The summary levels of the axis (none: the summary plan is empty).
    int32_t SummaryLevelCount() const { return 0; }

    static int32_t Read(ATypedArchive &ar, VRecordAxis **out);

    int32_t recordCount = kRecordCountEstimate;
    int32_t countKnown = 0;
    VRecordPos position;
    VRecordItem recordItem;
    std::vector<VItem *> summaryItems; // owned, by summary level
};

// Width of text on dc in its logical units (0 without a dc or text).
int32_t GridTextWidth(HDC dc, const char *text);

// The raised look of an axis's default header format: silver fill, white
// left and top borders, grey right and bottom borders.
void SetRaisedHeaderLook(VCellFormat *format);

// Services over any axis.
void SpanDescription(VAxis *axis, char *buffer, int32_t length);
int32_t FindItemByFieldId(VAxis *axis, FieldID field, VPos *position);
int32_t FindItemByHeading(VAxis *axis, const char *heading, VPos *position);
void SetExtraPosition(VAxis *axis, const VPos *position);
// Row heights from the fonts of the cells: every row item of axis not
// marked resized gets the tallest line of its cells.
void FitItemSizes(VAxis *axis, GridViewHost *view);
