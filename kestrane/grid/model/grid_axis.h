// One axis (the rows or the columns) of a crosstab: a stack of at most five
// levels, each a list of axis items. Level 0 is the innermost (its items
// change fastest from one cell to the next). A grouping level holds one
// field item, which expands to one cell per distinct value of its field,
// and may end with a total item; the summary level, always level 0, holds
// the summary items. The axis answers the collection interface of VAxis
// for the whole stack; its positions are AGridAxisPos.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/grid_axis_item.h"
#include "kestrane/grid/model/grid_axis_pos.h"

// AGridAxis::axisFlags.
enum : uint16_t {
    kAxisSummaryBand = 0x0001,   // the summary level has a header band of its own
    kAxisLevelsChanged = 0x0002, // levels changed since the last size computation
};
// Cell counts are capped here.
constexpr int32_t kAxisCellCountCap = 0x7fff;
// Crosstabs with more cells are refused.
constexpr double kCrosstabCellLimit = 50000000.0;
// MeasureItems flags.
enum : uint32_t {
    kMeasureRecordBound = 0x0100,  // bound the product by a record count
    kMeasureTableRecords = 0x0200, // that of the main table, not the found set
};
// Texts: the heading of a total item, the unusable-field message.
constexpr int32_t kTotalHeadingText = 8789;
constexpr int32_t kUnusableFieldText = 33603;
constexpr int32_t kTotalHeadingRoom = 40;
// The size of a new total item; the default summary kind when none is given.
constexpr int32_t kTotalItemSize = 1080;
constexpr int32_t kDefaultSummaryKind = 2;

class AGridAxis : public VAxis {
  public:
    AGridAxis();
    AGridAxis(const AGridAxis &other);
    ~AGridAxis() override;

    // Builds a crosstab axis: the summary fields fill the summary level,
    // each grouping field a level of its own (the last the innermost),
    // each followed by a total item with withTotals.
    static AGridAxis *BuildFromFields(const FieldID *groupFields, int32_t groupCount, const FieldID *summaryFields,
                                      int32_t summaryCount, bool withTotals, const int32_t *summaryKinds,
                                      const char *totalHeading, int32_t totalVariant);
    AGridAxisItem *MakeTotalItem(const char *heading);

    // Level stack operations.
    void PushSummaryLevel(VListAxis *level);
    VListAxis *PopSummaryLevel();
    int32_t FieldLevelCount() const { return levelCount - (hasSummaryLevel ? 1 : 0); }
    AGridAxisItem *FirstFieldItem(int32_t level) const;
    // mode 0: the first plain field item; kAxisItemTotal: the first total.
    AGridAxisItem *FindItemInLevel(int32_t level, uint16_t mode) const;
    int32_t CountSummaryItems() const;

    uint16_t Kind() const override { return kKindGridAxis; }
    int32_t CellCount() override;
    int32_t IsLevelEmpty(int32_t level) override;
    VItem *FirstItem() override { return nullptr; }
    VItem *LastItem() override { return nullptr; }
    int32_t LevelCount() override { return levelCount; }
    VAxis *LevelAt(int32_t i) override { return i >= 0 && i < levelCount ? levels[i].get() : nullptr; }
    VPos *InsertInnermost(VItem *item) override;
    VPos *AppendOutermost(VItem *item) override;
    void RemoveAll() override {}
    VPos *FirstPosition() override;
    VPos *LastPosition() override;
    VItem *NextItem(VPos *p) override;
    VItem *PreviousItem(VPos *p) override;
    VPos *PositionAt(int32_t index) override;
    void PositionResync(VPos *p) override;
    void PositionNext(VPos *p) override;
    void PositionPrevious(VPos *p) override;
    int32_t PositionForward(VPos *p, int32_t n) override;
    VItem *ItemAt(VPos *p) override;
    // The level whose entry gives the item at p (-1: no item there).
    int32_t ItemLevelOf(const AGridAxisPos &p) const;
    void SetItemAt(VPos *, VItem *) override {}
    VItem *RemoveAt(VPos *p) override;
    // Removes level (1-based; 0 the first) when it is empty; null otherwise.
    VAxis *RemoveLevel(int32_t level);
    VPos *InsertBefore(VPos *p, VItem *item) override;
    VPos *InsertAfter(VPos *p, VItem *item) override;
    VPos *InsertAtPosition(VItem *, VPos *) override { return nullptr; }
    int32_t LevelSize(int32_t level) override;
    int32_t HeaderSize() override;
    void Layout(VPos *position, int32_t newSize, GridViewHost *view) override;
    void ResizeAtPosition(VPos *position, int32_t newExtent) override;
    int32_t IsInSelection(VPos *position, int32_t mode) override;
    AFieldIDArray *SelectedFieldIds(AFieldIDArray *) override { return nullptr; }
    void Broadcast(int32_t code, void *argument) override;
    int32_t WriteToArchive(ATypedArchive &ar) const override;
    VAxis *CreateEmpty() const override { return new AGridAxis(); }
    VAxis *Clone() const override { return new AGridAxis(*this); }
    void DeleteAllItems() override {}
    int32_t CheckFieldsUsable(int32_t level, int32_t report) override;
    int32_t RowItemSize() override { return 0; }
    int32_t CountIsKnown() override { return 1; }
    void RefreshItems() override;

    // Sizing: measures every item over the value source whose break
    // fields are given (0 when the crosstab would be too large), fits the
    // levels to each other, scales one level.
    int32_t MeasureItems(const FieldID *breakFields, int32_t breakCount, const void *source, bool measure,
                         bool columnAxis, uint32_t measureFlags);
    void RecomputeSizes(int32_t start, bool grow);
    int32_t ScaleLevelSizes(int32_t level, int32_t total, bool grow);

    static int32_t Read(ATypedArchive &ar, AGridAxis **out);

    // The level's items as axis items (levels hold only these).
    VListAxis *Level(int32_t i) const { return levels[i].get(); }
    static AGridAxisItem *AsAxisItem(VItem *item);

    AGridAxisPos position;
    uint16_t levelCount = 0;
    uint16_t hasSummaryLevel = 0;
    uint16_t axisFlags = kAxisSummaryBand | kAxisLevelsChanged;
    std::unique_ptr<VListAxis> levels[kGridAxisLevels];
    int32_t defaultSummaryKind = -1;

  private:
    // Inserts list as level at, the levels from there moving up (the fifth
    // list deleted).
    void InsertLevel(int32_t at, std::unique_ptr<VListAxis> list);
    // Removes level at, the levels above moving down, a new empty list in
    // the fifth place.
    std::unique_ptr<VListAxis> TakeLevel(int32_t at);
    VPos *InsertAround(VPos *p, VItem *item, bool after);
    // p when it is a position of this axis with an item (its level in
    // level), else null.
    AGridAxisPos *OwnPosition(VPos *p, int32_t *level) const;
};
